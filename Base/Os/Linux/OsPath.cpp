// Path operations of the whole program.
#include "Base/Os/OsPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Private/OsPathUtf8.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

static inline bool IsSlash(wchar ch) {
    return OsIsSlash(ch);
}

//============================================================================
// Full paths
//============================================================================
void PathGetModuleName(const void* module, wchar* dst, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    dst[0] = 0;
    wchar name[MAX_PATH];
    if (!OsGetModuleFileName(module, name, arrsize(name))) {
        LogMsg(LOG_ERROR, u"GetModuleName() failed %#x", errno);
        return;
    }
    const unsigned len = OsGetFullPathName(name, dstChars, dst, nullptr);
    if (!len || len >= dstChars) {
        LogMsg(LOG_ERROR, u"GetFullPathName() failed %#x", errno);
        dst[0] = 0;
    }
}

void PathGetProgramPath(wchar* dst, unsigned dstChars) {
    PathGetModuleName(nullptr, dst, dstChars);
}

bool PathFromString(wchar* dst, const wchar* src, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    // dst may be src.
    wchar full[MAX_PATH];
    const unsigned len = OsGetFullPathName(src, arrsize(full), full, nullptr);
    if (!len || len >= arrsize(full) || len >= dstChars) {
        dst[0] = 0;
        return false;
    }
    StrCopy(dst, full, dstChars);
    return true;
}

bool PathFromStringInDir(wchar* dst, const wchar* path, unsigned dstChars, const wchar* baseDir) {
    ASSERT(dst);
    ASSERT(dstChars);
    // Resolved against baseDir without changing the process's current directory,
    // so other threads resolving relative paths meanwhile are not affected.
    wchar base[MAX_PATH];
    struct stat st;
    if (!baseDir || !PathFromString(base, baseDir, arrsize(base)) ||
        stat(OsPathToUtf8(base).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        access(OsPathToUtf8(base).c_str(), X_OK) != 0) {
        dst[0] = 0;
        return false;
    }
    if (!path || !*path || OsIsSlash(path[0]))
        return PathFromString(dst, path, dstChars);
    std::u16string joined = base;
    if (!OsIsSlash(joined.back()))
        joined += u'/';
    joined += path;
    if (joined.size() >= MAX_PATH) {
        dst[0] = 0;
        return false;
    }
    return PathFromString(dst, joined.c_str(), dstChars);
}

//============================================================================
// Making and splitting
//============================================================================
namespace {
struct PathWriter {
    wchar* out;
    unsigned pos;
    unsigned limit;  // characters that may be written before the terminator

    void Put(wchar ch) {
        if (pos < limit)
            out[pos++] = ch == u'\\' ? u'/' : ch;
    }
    void Append(const wchar* text) {
        for (; *text; ++text)
            Put(*text);
    }
};
}  // namespace

void PathMake(wchar* path, unsigned pathChars, const wchar* drive, const wchar* dir,
              const wchar* fname, const wchar* ext) {
    ASSERT(path);
    ASSERT(pathChars);
    ASSERT(path != drive);
    ASSERT(path != dir);
    ASSERT(path != fname);
    ASSERT(path != ext);
    PathWriter w{path, 0, pathChars - 1};
    if (drive && *drive) {
        w.Append(drive);
        if (w.pos)
            ASSERTMSG(!IsSlash(w.out[w.pos - 1]), "!IsSlash(path[-1])");
    }
    if (dir && *dir) {
        w.Append(dir);
        if (!OsIsSlash(dir[StrLen(dir) - 1]))
            w.Put(u'/');
    }
    if (fname && *fname) {
        if (OsIsSlash(*fname))
            ++fname;
        w.Append(fname);
    }
    if (ext && *ext) {
        if (*ext != u'.')
            w.Put(u'.');
        w.Append(ext);
    }
    path[w.pos] = 0;
}

// Characters of the drive part: a UNC root \\server\share, or "X:".
static unsigned DrivePartLength(const wchar* path) {
    if (OsIsSlash(path[0]) && OsIsSlash(path[1])) {
        unsigned i = 2;
        while (path[i] && !OsIsSlash(path[i]))
            ++i;
        if (path[i]) {
            ++i;
            while (path[i] && !OsIsSlash(path[i]))
                ++i;
        }
        return i;
    }
    if (path[0] && path[1] == u':')
        return 2;
    return 0;
}

static void CopyPart(wchar* dst, const wchar* from, unsigned count) {
    if (!dst)
        return;
    if (count > MAX_PATH_PART - 1)
        count = MAX_PATH_PART - 1;
    for (unsigned i = 0; i < count; ++i)
        dst[i] = from[i];
    dst[count] = 0;
}

void PathSplit(const wchar* path, wchar* drive, wchar* dir, wchar* fname, wchar* ext) {
    ASSERT(path);
    ASSERT(path != drive);
    ASSERT(path != dir);
    ASSERT(path != fname);
    ASSERT(path != ext);
    const unsigned driveLen = DrivePartLength(path);
    CopyPart(drive, path, driveLen);
    const wchar* rest = path + driveLen;
    const wchar* name = rest;
    for (const wchar* p = rest; *p; ++p) {
        if (OsIsSlash(*p))
            name = p + 1;
    }
    CopyPart(dir, rest, (unsigned)(name - rest));
    const wchar* dot = nullptr;
    const wchar* end = name;
    for (; *end; ++end) {
        if (*end == u'.')
            dot = end;
    }
    if (!dot)
        dot = end;
    CopyPart(fname, name, (unsigned)(dot - name));
    CopyPart(ext, dot, (unsigned)(end - dot));
}

const wchar* PathGetFileName(const wchar* path) {
    ASSERT(path);
    const wchar* name = path + DrivePartLength(path);
    for (const wchar* p = name; *p; ++p) {
        if (OsIsSlash(*p) || *p == u':')
            name = p + 1;
    }
    return name;
}

wchar* PathGetFileName(wchar* path) {
    return const_cast<wchar*>(PathGetFileName(static_cast<const wchar*>(path)));
}

const wchar* PathGetExtension(const wchar* path) {
    const wchar* name = PathGetFileName(path);
    const wchar* dot = nullptr;
    for (; *name; ++name) {
        if (*name == u'.')
            dot = name;
    }
    return dot ? dot : name;
}

wchar* PathGetExtension(wchar* path) {
    return const_cast<wchar*>(PathGetExtension(static_cast<const wchar*>(path)));
}

bool PathIsRelative(const wchar* path) {
    ASSERT(path);
    if (!path[0])
        return true;
    return !OsIsSlash(path[0]) && path[1] != u':';
}

bool PathHasProgramExtension(const wchar* path) {
    if (!*PathGetFileName(path))
        return false;
    const wchar* extension = PathGetExtension(path);
    return !extension[0] || !StrCmpI(extension, u".exe");
}

//============================================================================
// Directories and files
//============================================================================
static void DropFileName(wchar* path) {
    wchar* name = PathGetFileName(path);
    *name = 0;
}

static void DropTrailingSlash(wchar* path) {
    unsigned len = StrLen(path);
    while (len > 1 && OsIsSlash(path[len - 1]))
        path[--len] = 0;
}

u32 PathCreateDirectory(const wchar* path, u32 flags) {
    wchar full[MAX_PATH];
    if (!PathFromString(full, path, arrsize(full))) {
        if (flags & PATH_CREATE_SYSTEM_ERROR)
            return errno ? (u32)errno : (u32)EINVAL;
        return PATH_CREATE_FAILED;
    }
    if (flags & PATH_IS_FILE)
        DropFileName(full);
    DropTrailingSlash(full);
    if (flags & PATH_CREATE_PARENTS) {
        // Past the leading separators and the first name, each prefix in turn.
        unsigned i = 0;
        while (full[i] && OsIsSlash(full[i]))
            ++i;
        while (full[i] && !OsIsSlash(full[i]))
            ++i;
        for (; full[i]; ++i) {
            if (!OsIsSlash(full[i]) || OsIsSlash(full[i - 1]))
                continue;
            full[i] = 0;
            OsCreateDirectory(full);
            full[i] = u'/';
        }
    }
    if (OsCreateDirectory(full))
        return PATH_CREATE_OK;
    const int err = errno;
    const u32 attributes = OsGetFileAttributes(full);
    if (flags & PATH_CREATE_SYSTEM_ERROR) {
        if (err == EEXIST && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(flags & PATH_CREATE_FAIL_EXISTS))
            return PATH_CREATE_OK;
        return (u32)err;
    }
    if (err == EACCES || err == EPERM)
        return PATH_CREATE_ACCESS_DENIED;
    if (err != EEXIST)
        return PATH_CREATE_FAILED;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PATH_CREATE_FAILED;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return (flags & PATH_CREATE_FAIL_EXISTS) ? PATH_CREATE_ALREADY_EXISTS : PATH_CREATE_OK;
    return PATH_CREATE_FILE_EXISTS;
}

static bool RemoveOneDirectory(const wchar* path) {
    const u32 attributes = OsGetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return OsRemoveDirectory(path);
}

bool PathRemoveDirectory(const wchar* path, u32 flags) {
    wchar full[MAX_PATH];
    if (!PathFromString(full, path, arrsize(full)))
        return false;
    if (flags & PATH_IS_FILE)
        DropFileName(full);
    DropTrailingSlash(full);
    if (!RemoveOneDirectory(full))
        return false;
    if (flags & PATH_CREATE_PARENTS) {
        for (;;) {
            wchar* name = PathGetFileName(full);
            if (name <= full + 1)
                break;
            name[-1] = 0;
            if (!RemoveOneDirectory(full))
                break;
        }
    }
    return true;
}

bool PathDeleteFile(const wchar* path) {
    ASSERT(path);
    return OsDeleteFile(path);
}

bool PathIsFile(const wchar* path) {
    ASSERT(path);
    const u32 attributes = OsGetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

//============================================================================
// Search
//============================================================================
static bool IsDotName(const wchar* name) {
    return name[0] == u'.' && (!name[1] || (name[1] == u'.' && !name[2]));
}

static bool Allowed(u32 attributes, u32 flags) {
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(flags & PATH_FIND_HIDDEN))
        return false;
    if ((attributes & FILE_ATTRIBUTE_SYSTEM) && !(flags & PATH_FIND_SYSTEM))
        return false;
    return true;
}

static bool Join(std::u16string* out, const std::u16string& folder, const wchar* name) {
    *out = folder;
    *out += name;
    return out->size() < MAX_PATH;
}

void PathFindFilesEnum(const wchar* pattern, u32 flags, PathFindFilesProc proc, void* param) {
    ASSERT(pattern);
    ASSERT(proc);
    std::u16string folder(pattern, PathGetFileName(pattern));
    for (auto& ch : folder) {
        if (ch == u'\\')
            ch = u'/';
    }
    const wchar* namePart = PathGetFileName(pattern);

    OsFindData data;
    if (OsFind* find = OsFindFirstFile(pattern, &data)) {
        do {
            PathFindFilesRecord record;
            record.attributes = 0;
            if (data.attributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!(flags & PATH_FIND_DIRS) || IsDotName(data.name))
                    continue;
                record.attributes |= PATH_ATTR_DIRECTORY;
            } else {
                if (!(flags & PATH_FIND_FILES))
                    continue;
                record.attributes |= PATH_ATTR_FILE;
            }
            if (!Allowed(data.attributes, flags))
                continue;
            if (data.attributes & FILE_ATTRIBUTE_HIDDEN)
                record.attributes |= PATH_ATTR_HIDDEN;
            if (data.attributes & FILE_ATTRIBUTE_SYSTEM)
                record.attributes |= PATH_ATTR_SYSTEM;
            record.size = data.size;
            record.lastWriteTime = data.lastWriteTime;
            std::u16string full;
            if (!Join(&full, folder, data.name))
                continue;
            StrCopy(record.path, full.c_str(), arrsize(record.path));
            proc(record, param);
        } while (OsFindNextFile(find, &data));
        OsFindClose(find);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        const int err = errno;
        LogMsg(LOG_ERROR, u"PathFindFiles(%s) failed %#x", pattern, err);
        errno = err;
    }

    if (!(flags & PATH_FIND_RECURSE) && !StrStr(pattern, u"**"))
        return;
    const std::u16string all = folder + u"*";
    OsFind* find = OsFindFirstFile(all.c_str(), &data);
    if (!find)
        return;
    do {
        if (!(data.attributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotName(data.name) ||
            !Allowed(data.attributes, flags))
            continue;
        std::u16string sub;
        // Paths that no longer fit end the walk there, which also ends link cycles.
        if (!Join(&sub, folder, data.name))
            continue;
        sub += u'/';
        sub += namePart;
        if (sub.size() >= MAX_PATH)
            continue;
        PathFindFilesEnum(sub.c_str(), flags, proc, param);
    } while (OsFindNextFile(find, &data));
    OsFindClose(find);
}

//============================================================================
// Relative paths
//============================================================================
static unsigned ComponentEnd(const wchar* path, unsigned i) {
    while (path[i] && !OsIsSlash(path[i]))
        ++i;
    return i;
}

static bool SameComponent(const wchar* a, const wchar* b, unsigned len) {
    for (unsigned i = 0; i < len; ++i) {
        wchar x = a[i];
        wchar y = b[i];
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

bool PathMakeRelative(wchar* dst, u32 fromFlags, const wchar* from, const wchar* to,
                      unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    ASSERT(from);
    ASSERT(to);
    dst[0] = 0;
    // From is a folder when flagged, else the folder of the file it names.
    std::u16string base(from);
    if (!(fromFlags & PATH_RELATIVE_FROM_IS_DIR)) {
        const size_t slash = base.find_last_of(u"\\/");
        base.erase(slash == std::u16string::npos ? 0 : slash);
    }
    const wchar* f = base.c_str();

    // The common prefix ends after the last equal component.
    unsigned prefix = 0;
    unsigned components = 0;
    unsigned i = 0;
    for (;;) {
        const unsigned endF = ComponentEnd(f, i);
        const unsigned endT = ComponentEnd(to, i);
        if (endF != endT || !SameComponent(f + i, to + i, endF - i))
            break;
        prefix = endF;
        ++components;
        if (!f[endF] || !to[endT])
            break;
        i = endF + 1;
    }
    if (!components)
        return false;
    // A prefix of just a drive or the root counts its separator too.
    if (components == 1 && OsIsSlash(f[prefix]) && OsIsSlash(to[prefix]) &&
        (prefix == 0 || (prefix == 2 && f[1] == u':')))
        ++prefix;
    if (!prefix)
        return false;

    std::u16string out;
    const wchar* rest = f + (prefix <= base.size() ? prefix : base.size());
    unsigned ups = 0;
    for (unsigned k = 0; rest[k];) {
        while (rest[k] && OsIsSlash(rest[k]))
            ++k;
        if (!rest[k])
            break;
        ++ups;
        k = ComponentEnd(rest, k);
    }
    if (!ups) {
        // Also for a lone separator: the result must stay relative.
        out.push_back(u'.');
    } else {
        for (unsigned k = 0; k < ups; ++k)
            out += k + 1 < ups ? u"../" : u"..";
    }
    if (to[prefix]) {
        unsigned prefixLength = prefix;
        if (!IsSlash(to[prefixLength])) {
            --prefixLength;
            ASSERT(IsSlash(to[prefixLength]));
        }
        for (const wchar* p = to + prefixLength; *p; ++p)
            out += *p == u'\\' ? u'/' : *p;
    }
    if (out.size() + 1 > dstChars)
        return false;
    StrCopy(dst, out.c_str(), dstChars);
    return true;
}

//============================================================================
// Well-known folders
//============================================================================
static bool UserFolder(const char* variable, const char* fallback, std::string* out) {
    const char* value = getenv(variable);
    if (value && value[0] == '/') {
        *out = value;
        return true;
    }
    const char* home = getenv("HOME");
    if (!home || home[0] != '/')
        return false;
    *out = std::string(home) + fallback;
    return true;
}

static void GetUserFolder(const char* variable, const char* fallback, const char* product,
                          bool trailing, wchar* dst, unsigned chars) {
    ASSERT(dst);
    ASSERT(chars>=MAX_PATH);
    const unsigned dstChars = chars;
    dst[0] = 0;
    std::string folder;
    if (!UserFolder(variable, fallback, &folder)) {
        LogMsg(LOG_ERROR, u"GetPersonalDir() failed %#x", ENOENT);
        return;
    }
    if (product)
        folder += std::string("/") + product;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    wchar wide[MAX_PATH + 1];
    const unsigned len = OsPathFromUtf8(wide, folder.c_str(), arrsize(wide));
    const u32 result = len + 2 > MAX_PATH ? (u32)ENAMETOOLONG
                                          : PathCreateDirectory(wide, PATH_CREATE_PARENTS |
                                                                          PATH_CREATE_SYSTEM_ERROR);
    if (result) {
        LogMsg(LOG_ERROR, u"GetPersonalDir() failed %#x", result);
        return;
    }
    StrCopy(dst, wide, dstChars);
    if (trailing)
        StrCat(dst, u"/", dstChars);
}

void PathGetPersonalDir(wchar* dst, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    GetUserFolder("XDG_DATA_HOME", "/.local/share", nullptr, false, dst, dstChars);
}

void PathGetDataDir(wchar* dst, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    GetUserFolder("XDG_DATA_HOME", "/.local/share", "Orvane", true, dst, dstChars);
}

void PathGetConfigDir(wchar* dst, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    GetUserFolder("XDG_CONFIG_HOME", "/.config", "Orvane", true, dst, dstChars);
}

void PathGetTempDir(wchar* dst, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    wchar temp[MAX_PATH];
    const unsigned len = OsGetTempPath(arrsize(temp), temp);
    if (!len || len >= arrsize(temp))
        StrCopy(temp, u"/tmp/", arrsize(temp));
    StrCopy(dst, temp, dstChars);
}

void PathSetCurrentToProgramDir() {
    wchar path[MAX_PATH];
    PathGetProgramPath(path, arrsize(path));
    if (!path[0])
        return;
    DropFileName(path);
    OsSetCurrentDirectory(path);
}

static void AddRecord(const PathFindFilesRecord& record, void* param) {
    static_cast<TGrowArray<PathFindFilesRecord>*>(param)->Add(record);
}

void PathFindFiles(TGrowArray<PathFindFilesRecord>* array, const wchar* pattern, u32 flags) {
    ASSERT(array);
    if (array->Chunk() < 64)
        array->SetChunk(64);
    PathFindFilesEnum(pattern, flags, AddRecord, array);
}

const wchar* OsGetCommandLine() {
    const wchar* commandLine = CmdGetProcessCommandLine();
    return commandLine ? commandLine : u"";
}
