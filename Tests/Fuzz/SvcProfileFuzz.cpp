// Profile files from any bytes, read through the file layer as the program
// reads them; then every value through the getters, a save and a reload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Base/Os/OsInit.h"
#include "Base/Services/Services.h"
#include "Fuzz/FuzzInit.h"

namespace {

size_t s_touched;
volatile float s_floatSink;

void Walk(HProfile profile) {
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar* section = ProfileSectionEnumNext(sections)) {
        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
        while (const wchar* key = ProfileKeyEnumNext(keys)) {
            const u32 count = ProfileGetValueCount(profile, section, key);
            for (u32 i = 0; i < count && i < 64; ++i) {
                s_touched += StrLen(ProfileGetString(profile, section, key, u"", i));
                s_touched += (size_t)ProfileGetInt(profile, section, key, 0, i);
                s_touched += ProfileGetUint(profile, section, key, 0, i);
                s_floatSink = ProfileGetFloat(profile, section, key, 0, i);
            }
        }
        HandleClose(keys);
    }
    HandleClose(sections);
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of its own, removed at exit: saves go only into a folder no one else may write to.
    static char s_folder[] = "/tmp/OvSvcProfileFuzz.XXXXXX";
    static const std::string base = [] {
        if (!mkdtemp(s_folder))
            __builtin_trap();
        std::atexit([] { rmdir(s_folder); });
        return std::string(s_folder) + "/profile";
    }();
    const std::string input = base + ".in.ini", output = base + ".out.ini";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    HProfile profile = ProfileCreate();
    if (ProfileAddFile(profile, Wide(input).c_str())) {
        Walk(profile);
        if (ProfileSave(profile, Wide(output).c_str())) {
            HProfile reloaded = ProfileCreate();
            if (ProfileAddFile(reloaded, Wide(output).c_str()))
                Walk(reloaded);
            HandleClose(reloaded);
        }
    }
    HandleClose(profile);
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
