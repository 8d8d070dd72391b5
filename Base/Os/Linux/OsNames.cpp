// GUIDs, the computer and user names, the memory wipe and file rights.
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSys.h"

bool OsCreateGuid(u8* out16) {
    ASSERT(out16);
    std::size_t got = 0;
    while (got < 16) {
        const ssize_t n = getrandom(out16 + got, 16 - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            memset(out16, 0, 16);
            return false;
        }
        got += (std::size_t)n;
    }
    // Version 4 (random), RFC 4122 variant, as the system's GUID call makes them;
    // Data3 is little-endian in memory.
    out16[7] = (u8)((out16[7] & 0x0f) | 0x40);
    out16[8] = (u8)((out16[8] & 0x3f) | 0x80);
    return true;
}

void OsGetComputerName(unsigned chars, wchar* dst) {
    ASSERT(dst);
    ASSERT(chars);
    dst[0] = 0;
    char name[256];
    if (gethostname(name, sizeof(name)) != 0)
        return;
    name[sizeof(name) - 1] = 0;
    StrAnsiToUnicode(dst, name, chars);
}

void OsGetUserName(unsigned chars, wchar* dst) {
    ASSERT(dst);
    ASSERT(chars);
    dst[0] = 0;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? (std::size_t)size : 16384);
    struct passwd pw;
    struct passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result ||
        !result->pw_name)
        return;
    StrAnsiToUnicode(dst, result->pw_name, chars);
}

void OsSecureZeroMemory(void* buffer, std::size_t bytes) {
    volatile u8* p = static_cast<volatile u8*>(buffer);
    while (bytes--)
        *p++ = 0;
}

void OsFileGrantAll(const wchar* path) {
    // Elsewhere this opens the file to every user; here files stay private.
    (void)path;
}
