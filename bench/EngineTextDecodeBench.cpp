// A cached decode of the coded string of "%str1% pays %num1% coin[s]." with
// the name "Ann" and the number 1234567 (the string fetched from the cache,
// both parameters substituted, digit separators and the plural fix-up) set
// against ICU's MessageFormat of the same sentence from "{0} pays
// {1,number,integer} {1,plural,one{coin} other{coins}}." with the same
// arguments. Both produce "Ann pays 1,234,567 coins." A window keeps its
// coded string and decodes it again, as ICU keeps its compiled pattern.
#include <benchmark/benchmark.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "BenchRatio.h"
#include "Engine/Text/Text.h"
#include "Tools/StringFile/StringFile.h"

namespace {

constexpr u32 STRINGS_PER_FILE = 4;
constexpr u32 ID_SENTENCE = 1;
constexpr u32 NUMBER = 1234567;
const char16_t kExpect[] = u"Ann pays 1,234,567 coins.";

void OnDownload(u32) {}

void OnText(void* param, const wchar* text) {
    *static_cast<std::u16string*>(param) = text;
}

// The string file lies in the file system; its path is its name.
std::u16string WriteStringFile() {
    char path[] = "/tmp/OvTextBenchXXXXXX";
    const int fd = mkstemp(path);
    const std::string bytes = StringFileJoin({StringRecordPacked(u""),
                                              StringRecordPacked(u"%str1% pays %num1% coin[s]."),
                                              StringRecordPacked(u""), StringRecordPacked(u"")});
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size() || close(fd))
        return {};
    return std::u16string(path, path + sizeof(path) - 1);
}

void DecodeOv(benchmark::State& state) {
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const std::u16string path = WriteStringFile();
    TextSetDownloadFunc(OnDownload, STRINGS_PER_FILE);
    const wchar* names[1] = {path.c_str()};
    TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, names);

    // The first decode reads the file; the timed ones find both strings cached.
    TGrowArray<wchar> coded;
    TextFormatTo(&coded, ID_SENTENCE, TEXT_PARAM_STR1, u"Ann", TEXT_PARAM_NUM1, NUMBER, 0);
    std::u16string text;
    TextDecodeAsync(coded.Ptr(), OnText, &text);
    for (u32 wait = 0; text.empty() && wait < 5000; ++wait) {
        usleep(1000);
        TextUpdate(1);
    }
    for (auto _ : state) {
        text.clear();
        TextDecodeAsync(coded.Ptr(), OnText, &text);
        benchmark::DoNotOptimize(text.data());
    }
    if (text != kExpect)
        state.SkipWithError("the decode did not come back from the cache");
    TextDecodeCancel(OnText, &text);
    TextReleaseBuffers();
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    std::remove(std::string(path.begin(), path.end()).c_str());
}

void DecodeIcu(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format(u"{0} pays {1,number,integer} {1,plural,one{coin} other{coins}}.", icu::Locale::getUS(),
                              status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no ICU message format");
        return;
    }
    icu::UnicodeString text;
    for (auto _ : state) {
        const icu::Formattable args[2] = {icu::Formattable(icu::UnicodeString(u"Ann")),
                                          icu::Formattable((int32_t)NUMBER)};
        text.remove();
        icu::FieldPosition position;
        format.format(args, 2, text, position, status);
        benchmark::DoNotOptimize(text.getBuffer());
    }
    if (U_FAILURE(status) || text != icu::UnicodeString(kExpect))
        state.SkipWithError("ICU wrote another text");
}

}  // namespace

int main(int argc, char** argv) {
    TextStaticInit();
    benchmark::RegisterBenchmark("CachedDecode/Ov", DecodeOv);
    benchmark::RegisterBenchmark("CachedDecode/Icu", DecodeIcu);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Icu"}));
}
