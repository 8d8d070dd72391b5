// The files of an update: opening and writing program files, reading them
// back, and checking their signatures against the key setting.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "OsPatchInt.h"

namespace {

// The built-in key is a placeholder: its private half was thrown away when it
// was made, so nothing verifies until the key setting names the real one.
constexpr char DEFAULT_KEY[] = "e4a05e8fec1d31dfc8a8dca11a39270155a7a47115dda07cf506a5b221443ea5";
constexpr unsigned KEY_DIGITS = OS_PATCH_KEY_BYTES * 2;
constexpr unsigned MOVE_ASIDE_NAMES = 100;
constexpr unsigned SHARING_SLEEP_MS = 50;

void SleepMs(unsigned ms) {
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool ParseKey(const char* text, u8 key[OS_PATCH_KEY_BYTES]) {
    if (StrLenA(text) != KEY_DIGITS)
        return false;
    const char* cursor = text;
    return StrHexToBytesA(&cursor, OS_PATCH_KEY_BYTES, key, "") && !*cursor;
}

// The key setting, or the built-in key when there is none; false (logged)
// when the setting holds no key.
bool PatchKey(u8 key[OS_PATCH_KEY_BYTES]) {
    wchar text[KEY_DIGITS + 2] = {};
    if (HKEY reg = OsRegOpenKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY, KEY_READ)) {
        OsRegGetString(reg, OS_PATCH_KEY_SETTING_VALUE, arrsize(text), text);
        OsRegCloseKey(reg);
    }
    char narrow[KEY_DIGITS * 3 + 8];
    StrToUtf8(narrow, text, sizeof(narrow));
    if (!narrow[0])
        return ParseKey(DEFAULT_KEY, key);
    if (ParseKey(narrow, key))
        return true;
    LogMsgA(LOG_ERROR, "OsPatch: the %S setting is not a key of %u hexadecimal digits", OS_PATCH_KEY_SETTING_VALUE,
            KEY_DIGITS);
    return false;
}

// Moves an existing file to the first free set-aside name (".000" to ".099").
void MoveAside(const wchar* path) {
    for (unsigned i = 0; i < MOVE_ASIDE_NAMES; ++i) {
        wchar ext[8], aside[MAX_PATH];
        StrPrintf(ext, arrsize(ext), u".%03u", i);
        PathSetExtension(aside, path, ext, arrsize(aside));
        OsDeleteFile(aside);
        if (OsMoveFile(path, aside))
            return;
    }
}

}  // namespace

bool OsPatchVerify(const void* data, u32 bytes, const void* signature) {
    u8 key[OS_PATCH_KEY_BYTES];
    if (!signature || !PatchKey(key))
        return false;
    return OsPatchSigCheck(key, data, bytes, static_cast<const u8*>(signature));
}

bool OsPatchVerifyFile(const wchar* program) {
    wchar sigPath[MAX_PATH];
    StrPrintf(sigPath, arrsize(sigPath), u"%s.sig", program);
    OsFileData sig{}, image{};
    const u32 sigResult = OsReadFileWhole(sigPath, OS_READ_NO_FOLLOW, OS_PATCH_SIGNATURE_BYTES, &sig);
    if (sigResult != OS_READ_OK || sig.bytes != OS_PATCH_SIGNATURE_BYTES) {
        LogMsgA(LOG_ERROR, "OsPatch: %S has no signature; it is not started", program);
        MemFree(sig.data);
        return false;
    }
    bool ok = false;
    if (OsReadFileWhole(program, OS_READ_NO_FOLLOW, OS_PATCH_MAX_IMAGE_BYTES, &image) == OS_READ_OK)
        ok = OsPatchVerify(image.data, image.bytes, sig.data);
    if (!ok)
        LogMsgA(LOG_ERROR, "OsPatch: the signature of %S does not check; it is not started", program);
    MemFree(image.data);
    MemFree(sig.data);
    return ok;
}

int OsPatchOpen(const wchar* path, bool write, unsigned waitMs) {
    const std::string name = OsPatchUtf8(path);
    bool movedAside = false;
    for (;;) {
        // What is written goes through the rule of private files, which logs a refusal.
        const int fd = write ? OsCreatePrivateFile(name.c_str(), OS_CREATE_TRUNCATE)
                             : open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        if (!movedAside) {
            // A running program cannot be opened for writing (ETXTBSY): move it aside.
            movedAside = true;
            if (write && errno == ETXTBSY) {
                MoveAside(path);
                continue;
            }
        }
        if (errno != ETXTBSY || !waitMs)
            return -1;
        const unsigned ms = std::min(SHARING_SLEEP_MS, waitMs);
        SleepMs(ms);
        waitMs -= ms;
    }
}

u32 OsPatchWriteFile(const wchar* path, const void* data, u32 bytes, unsigned) {
    // Written beside the path and renamed over it: the old file stays whole
    // (and may go on running) until the new one is complete. A new name is
    // never busy, so there is nothing to wait for.
    if (OsReplacePrivateFile(OsPatchUtf8(path).c_str(), data, bytes, 0700))
        return 1;
    LogMsgA(LOG_ERROR, "OsPatch: write failed [%u]", (unsigned)errno);
    return 0;
}
