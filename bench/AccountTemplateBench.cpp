// Skill template codes: 1,000,000 templates encoded and decoded, against
// OpenSSL's base64 block coder on the same 12 packed bytes of each template.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace {

constexpr u32 TEMPLATES = 1000000;
constexpr u32 RECORD_BYTES = 12;

struct Set {
    std::vector<AccountTemplateDataSkill> templates;
    std::vector<u8> bytes;  // RECORD_BYTES of each template's code
};

// Templates without attributes whose skills fit 8 bits: their codes hold
// exactly 12 bytes, like the library's records.
const Set& Templates() {
    static const Set s_set = [] {
        static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const u32 skills[][2] = {{0, 0}, {2, 0}, {1, 1}, {115, 4}, {40, 5}, {180, 6}};
        std::mt19937 random(7);
        Set set;
        set.templates.resize(TEMPLATES);
        set.bytes.resize(TEMPLATES * RECORD_BYTES);
        std::vector<wchar> code;
        for (u32 i = 0; i < TEMPLATES; ++i) {
            AccountTemplateDataSkill& data = set.templates[i];
            data = {};
            data.profPrimary = 1 + random() % 10;
            data.profSecondary = random() % 11;
            for (u32& slot : data.skill) {
                const auto& row = skills[random() % std::size(skills)];
                if (!row[1] || row[1] == data.profPrimary || row[1] == data.profSecondary)
                    slot = row[0];
            }
            AccountTemplateSkillToCode(data, &code);
            u32 rack = 0, bits = 0, at = i * RECORD_BYTES;
            for (u32 c = 0; code[c]; ++c) {
                rack |= (u32)(std::strchr(ALPHABET, (char)code[c]) - ALPHABET) << bits;
                bits += 6;
                if (bits >= 8 && at < (i + 1) * RECORD_BYTES) {
                    set.bytes[at++] = (u8)rack;
                    rack >>= 8;
                    bits -= 8;
                }
            }
        }
        return set;
    }();
    return s_set;
}

void CodesOv(benchmark::State& state) {
    const Set& set = Templates();
    std::vector<wchar> code;
    AccountTemplateDataSkill back;
    for (auto _ : state) {
        u32 valid = 0;
        for (const AccountTemplateDataSkill& data : set.templates) {
            AccountTemplateSkillToCode(data, &code);
            valid += AccountTemplateSkillFromCode(code.data(), &back, nullptr);
        }
        if (valid != TEMPLATES)
            state.SkipWithError("a template did not decode");
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TEMPLATES);
}

void CodesOpenSsl(benchmark::State& state) {
    const Set& set = Templates();
    unsigned char text[RECORD_BYTES / 3 * 4 + 1];
    unsigned char back[RECORD_BYTES];
    for (auto _ : state) {
        u32 valid = 0;
        for (u32 i = 0; i < TEMPLATES; ++i) {
            const int chars = EVP_EncodeBlock(text, &set.bytes[i * RECORD_BYTES], RECORD_BYTES);
            valid += EVP_DecodeBlock(back, text, chars) == (int)RECORD_BYTES;
        }
        if (valid != TEMPLATES)
            state.SkipWithError("a record did not decode");
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * TEMPLATES);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::RegisterBenchmark("SkillTemplateCodes/Ov", CodesOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SkillTemplateCodes/OpenSSL", CodesOpenSsl)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter({"OpenSSL"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
