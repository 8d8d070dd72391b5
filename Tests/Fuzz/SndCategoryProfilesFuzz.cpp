// The category and environment profiles from any bytes, read as the sound
// layer reads them; then the category limits at a few load scales.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Base/Os/OsInit.h"
#include "Engine/Sound/Sound.h"
#include "Fuzz/FuzzInit.h"
#include "SndInt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char s_folder[] = "/tmp/OvSndCategoryProfilesFuzz.XXXXXX";
    static const std::string path = [] {
        if (!mkdtemp(s_folder))
            __builtin_trap();
        std::atexit([] { rmdir(s_folder); });
        return std::string(s_folder) + "/profile.ini";
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::u16string name(path.begin(), path.end());

    SndLoadCategories(name.c_str());
    for (float scale : {1.0f, 0.5f, 0.0f})
        SndCategoryUpdateLimits(scale);
    SndCategoryFind(SndCategoryId(u"default"));
    SndCategoryDeleteAll();

    SndLoadEnvironments(name.c_str());
    SndFreeEnvironments();
    std::remove(path.c_str());
    return 0;
}
