// Template files from any bytes: listed, read as a skill and as an equipment
// template, never a fatal failure; a file read is a template or invalid data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Base/Rtl/RtlProp.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Tests/Ov/Account/Cli/AccountTemplateFuzzInit.h"
// After the header of its start-up function.
#include "Fuzz/FuzzInit.h"

namespace {

std::string s_root;
PropContext* s_context = nullptr;

void WriteTemplate(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size)
        __builtin_trap();
    std::fclose(file);
}

void Prepare() {
    if (!s_root.empty())
        return;
    char root[] = "/tmp/OvTemplateFuzz.XXXXXX";
    if (!mkdtemp(root))
        __builtin_trap();
    s_root = root;
    setenv("XDG_DATA_HOME", root, 1);
    std::filesystem::create_directories(s_root + "/Orvane/Templates/Skills");
    std::filesystem::create_directories(s_root + "/Orvane/Templates/Equipment");
    s_context = PropContextCreate(0);
    PropContextSet(s_context);
    // The property layer's own exit check wants the thread's context gone.
    std::atexit([] {
        PropContextSet(nullptr);
        PropContextDestroy(s_context);
        std::error_code ignored;
        std::filesystem::remove_all(s_root, ignored);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    Prepare();
    WriteTemplate(s_root + "/Orvane/Templates/Skills/Fuzz.txt", data, size);
    WriteTemplate(s_root + "/Orvane/Templates/Equipment/Fuzz.txt", data, size);
    for (u32 type = 0; type < ACCOUNT_TEMPLATE_TYPES; ++type) {
        AccountCliTemplateLoad(type);
        u32 id = 0;
        if (!AccountCliTemplateEnumInDir(type, u"", &id))
            __builtin_trap();
        u32 error = 0;
        bool read;
        if (type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
            AccountTemplateDataSkill skill;
            read = AccountCliTemplateGetSkill(id, &skill, &error);
        } else {
            AccountTemplateDataEquip equip;
            read = AccountCliTemplateGetEquip(id, &equip, &error);
        }
        if (error != (read ? ACCOUNT_TEMPLATE_ERROR_NONE : ACCOUNT_TEMPLATE_ERROR_DATA))
            __builtin_trap();
        AccountCliTemplateUnload(type);
    }
    return 0;
}
