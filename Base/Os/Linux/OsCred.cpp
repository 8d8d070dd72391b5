// The saved login credential: a private file (mode 0600) in the settings folder,
// named after the product title. Layout, little-endian: "OvCr", u32 version 1,
// u32 user name characters, u32 secret bytes, the user name (UTF-16), the secret
// (UTF-16, no terminator).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSys.h"
#include "Base/Private/OsCredFormat.h"
#include "Base/Private/OsPathUtf8.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"

namespace {
constexpr u32 CRED_VERSION = 1;
constexpr unsigned CRED_HEADER_BYTES = 16;
constexpr u32 CRED_MAX_USER_CHARS = 512;
constexpr u32 CRED_MAX_SECRET_BYTES = 8192;

std::string CredPath() {
    wchar folder[MAX_PATH];
    PathGetConfigDir(folder, MAX_PATH);
    if (!folder[0])
        return std::string();
    std::string path = OsPathToUtf8(folder);
    // The title is our own, but keep it to one path component all the same.
    std::string title = OsPathToUtf8(ProgramGetTitle());
    for (auto& ch : title) {
        if (ch == '/')
            ch = '_';
    }
    return path + title + ".cred";
}

void PutU32(std::vector<u8>* out, u32 value) {
    for (int i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

u32 GetU32(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

void PutText(std::vector<u8>* out, const wchar* text, u32 chars) {
    for (u32 i = 0; i < chars; ++i) {
        out->push_back((u8)text[i]);
        out->push_back((u8)(text[i] >> 8));
    }
}

void Wipe(std::vector<u8>* bytes) {
    if (!bytes->empty())
        OsSecureZeroMemory(bytes->data(), bytes->size());
}

bool WriteAll(int fd, const u8* data, std::size_t bytes) {
    while (bytes) {
        const ssize_t n = write(fd, data, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        bytes -= (std::size_t)n;
    }
    return true;
}

bool WriteCredFile(const std::string& path, const std::vector<u8>& bytes) {
    const std::string temp = path + ".tmp";
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

// The whole file, or false when it is missing, not ours or too large.
bool ReadCredFile(const std::string& path, std::vector<u8>* bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    const std::size_t maxBytes = CRED_HEADER_BYTES + CRED_MAX_USER_CHARS * 2 + CRED_MAX_SECRET_BYTES;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (std::size_t)st.st_size > maxBytes) {
        close(fd);
        return false;
    }
    bytes->resize((std::size_t)st.st_size);
    std::size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (std::size_t)n;
    }
    close(fd);
    if (got != bytes->size()) {
        Wipe(bytes);
        return false;
    }
    return true;
}
}  // namespace

int OsCredWrite(const wchar* userName, const wchar* secretText, OsCredResultProc callback,
                void* userData) {
    ASSERT(userName);
    ASSERT(secretText);
    const u32 userChars = StrLen(userName);
    const u32 secretChars = StrLen(secretText);
    bool written = false;
    const std::string path = CredPath();
    if (!path.empty() && userChars <= CRED_MAX_USER_CHARS && secretChars * 2 <= CRED_MAX_SECRET_BYTES) {
        std::vector<u8> bytes;
        bytes.reserve(CRED_HEADER_BYTES + (userChars + secretChars) * 2);
        bytes.insert(bytes.end(), {'O', 'v', 'C', 'r'});
        PutU32(&bytes, CRED_VERSION);
        PutU32(&bytes, userChars);
        PutU32(&bytes, secretChars * 2);
        PutText(&bytes, userName, userChars);
        PutText(&bytes, secretText, secretChars);
        written = WriteCredFile(path, bytes);
        Wipe(&bytes);
    }
    if (!written)
        LogMsgA(LOG_ERROR, "Unable to save the login credential (%d)", errno);
    if (callback)
        return callback(written, userData);
    return written ? 1 : 0;
}

bool OsCredDecode(const u8* bytes, std::size_t size, std::vector<wchar>* user,
                  std::vector<wchar>* secret) {
    if (size < CRED_HEADER_BYTES || memcmp(bytes, "OvCr", 4) || GetU32(bytes + 4) != CRED_VERSION)
        return false;
    const u32 userChars = GetU32(bytes + 8);
    const u32 secretBytes = GetU32(bytes + 12);
    if (userChars > CRED_MAX_USER_CHARS || secretBytes > CRED_MAX_SECRET_BYTES || !secretBytes ||
        (secretBytes & 1) || size != CRED_HEADER_BYTES + (std::size_t)userChars * 2 + secretBytes)
        return false;
    user->assign(userChars + 1, 0);
    secret->assign(secretBytes / 2 + 1, 0);
    const u8* p = bytes + CRED_HEADER_BYTES;
    for (u32 i = 0; i < userChars; ++i, p += 2)
        (*user)[i] = (wchar)(p[0] | (p[1] << 8));
    for (u32 i = 0; i < secretBytes / 2; ++i, p += 2)
        (*secret)[i] = (wchar)(p[0] | (p[1] << 8));
    return true;
}

void OsCredRead(OsCredReadProc callback, void* userData) {
    ASSERT(callback);
    const std::string path = CredPath();
    std::vector<u8> bytes;
    if (path.empty() || !ReadCredFile(path, &bytes)) {
        callback(nullptr, userData);
        return;
    }
    std::vector<wchar> user;
    std::vector<wchar> secret;
    const bool ok = OsCredDecode(bytes.data(), bytes.size(), &user, &secret);
    Wipe(&bytes);
    if (!ok) {
        LogMsgA(LOG_ERROR, "The saved login credential is malformed and was ignored");
        callback(nullptr, userData);
        return;
    }
    const OsCred cred{user.data(), secret.data()};
    callback(&cred, userData);
    OsSecureZeroMemory(secret.data(), secret.size() * sizeof(wchar));
}

int OsCredDelete(OsCredResultProc callback, void* userData) {
    const std::string path = CredPath();
    const bool deleted = !path.empty() && unlink(path.c_str()) == 0;
    if (callback)
        return callback(deleted, userData);
    return deleted ? 1 : 0;
}
