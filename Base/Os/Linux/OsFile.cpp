// Thin wrappers over the system calls that take path text, and the file search.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Private/OsPathUtf8.h"
#include "Base/Rtl/RtlStr.h"

// Carries the program's wide-character file calls over to Linux system calls. Paths go in through
// OsPathToUtf8, which turns backslashes into slashes and a null path into an empty string, and
// come back through OsPathFromUtf8. Failure shows as false, 0, null or INVALID_FILE_ATTRIBUTES,
// mostly with the reason in errno. A search keeps its state in an OsFind: OsFindFirstFile opens it
// and delivers the first match, NextMatch moves it on, and OsFindClose must end it. Single lookups
// and searches share AttributesOf, so both describe a file alike.
std::string OsPathToUtf8(const wchar* path) {
    std::string out;
    if (!path)
        return out;
    char unit[4];
    for (const wchar* p = path; *p; ++p) {
        const wchar ch = *p == u'\\' ? u'/' : *p;
        const wchar one[2] = {ch, 0};
        const unsigned n = StrToUtf8(unit, one, sizeof(unit));
        out.append(unit, n);
    }
    return out;
}

unsigned OsPathFromUtf8(wchar* dst, const char* src, unsigned dstChars) {
    if (!dstChars)
        return 0;
    return StrFromUtf8(dst, src, dstChars);
}

u64 OsUnixToFileTime(i64 seconds, i64 nanoseconds) {
    // Converts to 100-nanosecond ticks counted from 1601, the constant being the ticks between
    // 1601 and 1970. One second and 250 nanoseconds add 10000002 ticks; the remainder below 100
    // nanoseconds is dropped.
    return (u64)(seconds * 10000000 + nanoseconds / 100) + 116444736000000000ull;
}

bool OsCreateDirectory(const wchar* path) {
    // Makes one level only, open to the owner alone. A missing parent and an existing folder both
    // give false.
    return mkdir(OsPathToUtf8(path).c_str(), 0700) == 0;
}

bool OsRemoveDirectory(const wchar* path) {
    // Fails on a folder that is not empty, which the directory steps of the installer rely on.
    return rmdir(OsPathToUtf8(path).c_str()) == 0;
}

bool OsDeleteFile(const wchar* path) {
    // Removes a link itself, not its target. A file still open or running loses its name, while
    // its data lasts until the last use ends.
    return unlink(OsPathToUtf8(path).c_str()) == 0;
}

bool OsMoveFile(const wchar* from, const wchar* to) {
    // MoveFile does not replace an existing file.
    return renameat2(AT_FDCWD, OsPathToUtf8(from).c_str(), AT_FDCWD, OsPathToUtf8(to).c_str(),
                     RENAME_NOREPLACE) == 0;
}

// Takes the status of a link's target together with isLink, so a link to a folder is both a
// directory and a reparse point.
static u32 AttributesOf(const struct stat& st, bool isLink, const char* name) {
    u32 attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Looks at the owner's write bit only, not at whether this process may write.
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (name && name[0] == '.' && strcmp(name, ".") && strcmp(name, ".."))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL stands only alone, when no other attribute applies.
    if (!attributes)
        attributes = FILE_ATTRIBUTE_NORMAL;
    return attributes;
}

// The result points into path, which must outlive it. "/a/.b" gives ".b", but "/a/.b/" gives an
// empty name, which does not count as hidden.
static const char* LastComponent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

u32 OsGetFileAttributes(const wchar* path) {
    const std::string name = OsPathToUtf8(path);
    struct stat st;
    struct stat lst;
    // lstat comes first so that a link whose target is gone still counts as existing; it is then
    // described by its own status.
    if (lstat(name.c_str(), &lst) != 0)
        return INVALID_FILE_ATTRIBUTES;
    const bool isLink = S_ISLNK(lst.st_mode);
    if (isLink && stat(name.c_str(), &st) != 0)
        st = lst;
    else if (!isLink)
        st = lst;
    return AttributesOf(st, isLink, LastComponent(name));
}

bool OsSetFileAttributes(const wchar* path, u32 attributes) {
    const std::string name = OsPathToUtf8(path);
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return false;
    // Drops the file type and keeps the permission and special bits. Setting read-only clears all
    // three write bits, while lifting it returns only the owner's: 0664 becomes 0444, then 0644.
    // Other attributes are ignored.
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return chmod(name.c_str(), mode) == 0;
}

unsigned OsGetCurrentDirectory(unsigned chars, wchar* dst) {
    char buf[4096];
    if (!getcwd(buf, sizeof(buf)))
        return 0;
    wchar wide[MAX_PATH + 1];
    const unsigned len = OsPathFromUtf8(wide, buf, arrsize(wide));
    // A folder that does not fit gives 0 with ERANGE, not the needed size as OsGetTempPath does.
    if (len >= MAX_PATH || len + 1 > chars) {
        errno = ERANGE;
        return 0;
    }
    StrCopy(dst, wide, chars);
    return len;
}

bool OsSetCurrentDirectory(const wchar* dir) {
    ASSERT(dir);
    return chdir(OsPathToUtf8(dir).c_str()) == 0;
}

unsigned OsGetFullPathName(const wchar* path, unsigned chars, wchar* dst, wchar** filePart) {
    if (!path || !*path) {
        errno = ENOENT;
        return 0;
    }
    // Lexical, as the system's full-path call: the path need not exist.
    std::u16string base;
    if (!OsIsSlash(path[0])) {
        wchar cwd[MAX_PATH];
        if (!OsGetCurrentDirectory(MAX_PATH, cwd))
            return 0;
        base = cwd;
        base += u'/';
    }
    // The path is copied here and dst is written only at the end, so both may be the same buffer.
    base += path;
    std::u16string out;
    // Splitting into parts loses a final slash, so it is remembered and put back at the end.
    const bool trailing = OsIsSlash(base.back());
    size_t i = 0;
    while (i < base.size()) {
        while (i < base.size() && OsIsSlash(base[i]))
            ++i;
        size_t end = i;
        while (end < base.size() && !OsIsSlash(base[end]))
            ++end;
        const std::u16string part = base.substr(i, end - i);
        i = end;
        if (part.empty() || part == u".")
            continue;
        if (part == u"..") {
            // Drops the last part kept so far: "/a/b/../c" goes from "/a/b" to "/a" and ends as
            // "/a/c". At the root nothing is left to drop, so "/.." ends as "/". Links are not
            // resolved, so the result can differ from where the system would go.
            const size_t slash = out.find_last_of(u'/');
            out.erase(slash == std::u16string::npos ? 0 : slash);
            continue;
        }
        out += u'/';
        out += part;
    }
    if (out.empty() || trailing)
        out += u'/';
    // A short buffer gets the needed size with the terminator, a success the length without it.
    // "/a/c" returns 4 if it fits and 5 for a buffer of 4, so a result of at least chars means
    // that dst was not written.
    if (out.size() + 1 > chars) {
        errno = ERANGE;
        return (unsigned)out.size() + 1;
    }
    ASSERT(dst);
    memcpy(dst, out.c_str(), (out.size() + 1) * sizeof(wchar));
    if (filePart) {
        // A path ending in a slash has no file part, and the caller gets null.
        const size_t slash = out.find_last_of(u'/');
        *filePart = slash + 1 < out.size() ? dst + slash + 1 : nullptr;
    }
    return (unsigned)out.size();
}

unsigned OsGetModuleFileName(const void* module, wchar* dst, unsigned chars) {
    char buf[4096];
    if (!module) {
        // readlink writes no terminator, so one byte is held back for the zero set below.
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
        if (n <= 0)
            return 0;
        buf[n] = 0;
    } else {
        Dl_info info;
        // Here module may be an address inside a loaded object; dladdr finds the file it came
        // from.
        if (!dladdr(module, &info) || !info.dli_fname) {
            errno = ENOENT;
            return 0;
        }
        strncpy(buf, info.dli_fname, sizeof(buf) - 1);
        buf[sizeof(buf) - 1] = 0;
    }
    if (!chars)
        return 0;
    return OsPathFromUtf8(dst, buf, chars);
}

unsigned OsGetTempPath(unsigned chars, wchar* dst) {
    const char* tmp = getenv("TMPDIR");
    // TMPDIR counts only if it is absolute; a relative one would shift with the current folder.
    std::string dir = tmp && tmp[0] == '/' ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    wchar wide[MAX_PATH + 1];
    const unsigned len = OsPathFromUtf8(wide, dir.c_str(), arrsize(wide));
    // As in OsGetFullPathName, a result above chars is the size needed, and dst is untouched.
    if (len + 1 > chars)
        return len + 1;
    StrCopy(dst, wide, chars);
    return len;
}

u64 OsGetDiskFreeBytes(const wchar* path) {
    std::string name = OsPathToUtf8(path);
    // The slash makes the path resolve as a folder, so a plain file gives 0. An empty path asks
    // about the root.
    if (name.empty() || name.back() != '/')
        name += '/';
    struct statvfs sv;
    if (statvfs(name.c_str(), &sv) != 0)
        return 0;
    // The smaller of the bytes free for the caller and the bytes free in all.
    const u64 forCaller = (u64)sv.f_bavail * sv.f_frsize;
    const u64 inAll = (u64)sv.f_bfree * sv.f_frsize;
    return forCaller < inAll ? forCaller : inAll;
}

bool OsWriteWholeFile(const wchar* path, const void* data, u32 bytes) {
    // Only the owner may read or write the result. The saved credential is written this way, and
    // its reader asks for a private file.
    return OsReplacePrivateFile(OsPathToUtf8(path).c_str(), data, bytes, 0600);
}

u64 OsGetFileTime(const wchar* path) {
    struct stat st;
    if (stat(OsPathToUtf8(path).c_str(), &st) != 0)
        return 0;
    return OsUnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

void OsGetErrorText(int code, unsigned chars, wchar* dst) {
    ASSERT(chars);
    char buf[256];
    // The GNU strerror_r may return a text of its own and leave buf unused, so only the returned
    // pointer is read.
    const char* text = strerror_r(code, buf, sizeof(buf));
    OsPathFromUtf8(dst, text, chars);
    for (wchar* p = dst; *p; ++p) {
        if (*p == u'\r' || *p == u'\n')
            *p = u' ';
    }
}

//============================================================================
// File search
//============================================================================
struct OsFind {
    DIR* dir;
    std::string folder;  // with its trailing '/', empty for the current folder
    std::string pattern;
};

// '*' any run, '?' one character; case-sensitive as the file system is.
static bool WildMatch(const char* pattern, const char* name) {
    // On a mismatch only the latest star is retried, its run one character longer; resume marks
    // where that run ends. "*.sig" on "a.s.sig" first matches ".s", fails at the second dot, then
    // moves on until ".sig" fits at the end.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' || (*pattern && *pattern != '*' && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which also match nothing, may remain: "a*" matches "a".
    while (*pattern == '*')
        ++pattern;
    return !*pattern;
}

static bool NextMatch(OsFind* find, OsFindData* data) {
    for (;;) {
        // readdir returns null both at the end and on error, and only errno tells them apart. A
        // plain end is reported as ENOENT.
        errno = 0;
        struct dirent* entry = readdir(find->dir);
        if (!entry) {
            if (!errno)
                errno = ENOENT;
            return false;
        }
        // The entries "." and ".." are not filtered out, so a caller searching with "*" must
        // expect them.
        if (!WildMatch(find->pattern.c_str(), entry->d_name))
            continue;
        const std::string full = find->folder + entry->d_name;
        struct stat lst;
        if (lstat(full.c_str(), &lst) != 0)
            continue;  // vanished meanwhile
        const bool isLink = S_ISLNK(lst.st_mode);
        struct stat st = lst;
        if (isLink && stat(full.c_str(), &st) != 0)
            st = lst;
        data->attributes = AttributesOf(st, isLink, entry->d_name);
        data->size = S_ISDIR(st.st_mode) ? 0 : (u64)st.st_size;
        data->lastWriteTime = OsUnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        OsPathFromUtf8(data->name, entry->d_name, arrsize(data->name));
        return true;
    }
}

OsFind* OsFindFirstFile(const wchar* pattern, OsFindData* data) {
    ASSERT(pattern);
    ASSERT(data);
    const std::string text = OsPathToUtf8(pattern);
    const size_t slash = text.find_last_of('/');
    OsFind* find = new OsFind;
    find->folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    find->pattern = slash == std::string::npos ? text : text.substr(slash + 1);
    // "*.*" is taken to mean every name, while WildMatch alone would demand a dot.
    if (find->pattern == "*.*")
        find->pattern.assign(1, '*');
    // Two stars mean one here; "**" only asks the caller to recurse.
    for (size_t pos; (pos = find->pattern.find("**")) != std::string::npos;)
        find->pattern.erase(pos, 1);
    find->dir = opendir(find->folder.empty() ? "." : find->folder.c_str());
    if (!find->dir) {
        const int err = errno;
        delete find;
        errno = err;
        return nullptr;
    }
    // The first match is fetched at once. If there is none, the search is closed here and null
    // returned, so the caller has nothing to close; errno is saved because closing may change it.
    if (!NextMatch(find, data)) {
        const int err = errno;
        OsFindClose(find);
        errno = err;
        return nullptr;
    }
    return find;
}

// False leaves the search open, so the caller still has to call OsFindClose.
bool OsFindNextFile(OsFind* find, OsFindData* data) {
    ASSERT(find);
    ASSERT(data);
    return NextMatch(find, data);
}

void OsFindClose(OsFind* find) {
    if (!find)
        return;
    closedir(find->dir);
    delete find;
}
