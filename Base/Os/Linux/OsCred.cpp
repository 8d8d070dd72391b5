// The saved login credential: a private file (mode 0600) in the settings folder,
// named after the product title. Layout, little-endian: "OvCr", u32 version 1,
// u32 user name characters, u32 secret bytes, the user name (UTF-16), the secret
// (UTF-16, no terminator).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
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

// The credential file, or empty when the settings folder is missing. Reading
// and writing it go through the rule of private files, which refuses a folder
// where another user could swap the file.
std::u16string CredPath() {
    wchar folder[MAX_PATH];
    PathGetConfigDir(folder, MAX_PATH);
    if (!folder[0])
        return std::u16string();
    // The title is our own, but keep it to one path component all the same.
    std::u16string title = ProgramGetTitle();
    for (auto& ch : title) {
        if (OsIsSlash(ch))
            ch = u'_';
    }
    return folder + title + u".cred";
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

}  // namespace

int OsCredWrite(const wchar* userName, const wchar* secretText, OsCredResultProc callback,
                void* userData) {
    ASSERT(userName);
    ASSERT(secretText);
    const u32 userChars = StrLen(userName);
    const u32 secretChars = StrLen(secretText);
    bool written = false;
    const std::u16string path = CredPath();
    if (!path.empty() && userChars <= CRED_MAX_USER_CHARS && secretChars * 2 <= CRED_MAX_SECRET_BYTES) {
        std::vector<u8> bytes;
        bytes.reserve(CRED_HEADER_BYTES + (userChars + secretChars) * 2);
        bytes.insert(bytes.end(), {'O', 'v', 'C', 'r'});
        PutU32(&bytes, CRED_VERSION);
        PutU32(&bytes, userChars);
        PutU32(&bytes, secretChars * 2);
        PutText(&bytes, userName, userChars);
        PutText(&bytes, secretText, secretChars);
        written = OsWriteWholeFile(path.c_str(), bytes.data(), (u32)bytes.size());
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
    const std::u16string path = CredPath();
    // Only a file of the user's that no one else may read: a secret that others
    // could read, or could have written, is not used.
    constexpr u32 maxBytes = CRED_HEADER_BYTES + CRED_MAX_USER_CHARS * 2 + CRED_MAX_SECRET_BYTES;
    OsFileData file;
    if (path.empty() ||
        OsReadFileWhole(path.c_str(), OS_READ_NO_FOLLOW | OS_READ_PRIVATE, maxBytes, &file) != OS_READ_OK) {
        callback(nullptr, userData);
        return;
    }
    std::vector<wchar> user;
    std::vector<wchar> secret;
    const bool ok = OsCredDecode(file.data, file.bytes, &user, &secret);
    OsSecureZeroMemory(file.data, file.bytes);
    MemFree(file.data);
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
    const std::u16string path = CredPath();
    // Only where the file could have been written.
    const std::string name = OsPathToUtf8(path.c_str());
    const bool deleted = !path.empty() && OsFolderIsPrivate(name.substr(0, name.rfind('/')).c_str()) &&
                         unlink(name.c_str()) == 0;
    if (callback)
        return callback(deleted, userData);
    return deleted ? 1 : 0;
}
