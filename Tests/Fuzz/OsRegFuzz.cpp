// The settings file from any bytes: reading it drops what is not a setting and
// never crashes; a value written back reads back the same.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"
#include "Fuzz/FuzzInit.h"

namespace {

std::string s_settings;

void WriteSettings(const uint8_t* data, size_t size) {
    if (s_settings.empty()) {
        char home[] = "/tmp/OvRegFuzz.XXXXXX";
        if (!mkdtemp(home))
            __builtin_trap();
        setenv("XDG_CONFIG_HOME", home, 1);
        const std::string folder = std::string(home) + "/Orvane";
        mkdir(folder.c_str(), 0700);
        s_settings = folder + "/Settings";
    }
    const int fd = open(s_settings.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, data, size) != (ssize_t)size)
        __builtin_trap();
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > OS_REG_SETTINGS_MAX_BYTES)
        return 0;
    WriteSettings(data, size);
    wchar text[64];
    u32 number = 0;
    if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, u"Software\\Quillfen\\Settings", KEY_READ)) {
        OsRegGetString(key, u"PatchKey", arrsize(text), text);
        OsRegGetDword(key, u"Port", &number);
        OsRegCloseKey(key);
    }
    OsRegGetProgramString(u"Quillfen", u"Src", text, arrsize(text));
    // Whatever else the file held, a value set now reads back.
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Fuzz", KEY_ALL_ACCESS);
    if (key && OsRegSetString(key, u"Name", u"a\tb\\c\nd")) {
        OsRegGetString(key, u"Name", arrsize(text), text);
        if (StrCmp(text, u"a\tb\\c\nd") != 0)
            __builtin_trap();
    }
    OsRegCloseKey(key);
    OsRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Fuzz");
    return 0;
}
