// Path helpers over the OS path splitter and maker.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"

namespace {

// Holds a path's four parts in its own buffers. The split is finished before PathMake writes,
// which is why the functions below may take the same buffer as dst and src.
struct PathParts {
    wchar drive[MAX_PATH_PART];
    wchar dir[MAX_PATH_PART];
    wchar fname[MAX_PATH_PART];
    wchar ext[MAX_PATH_PART];

    explicit PathParts(const wchar* path) { PathSplit(path, drive, dir, fname, ext); }
};

}  // namespace

void PathJoin(wchar* dst, const wchar* dir, const wchar* file, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dir);
    ASSERT(file);
    ASSERT(dstChars);
    // PathMake writes into dst as it reads its parts, so none may be dst itself.
    wchar dirCopy[PATH_MAX_CHARS];
    wchar fileCopy[PATH_MAX_CHARS];
    // Only an exact match of the pointers triggers a copy, so dir and file must not point into the
    // middle of dst.
    if (dir == dst) {
        StrCopy(dirCopy, dir, arrsize(dirCopy));
        dir = dirCopy;
    }
    if (file == dst) {
        StrCopy(fileCopy, file, arrsize(fileCopy));
        file = fileCopy;
    }
    PathMake(dst, dstChars, nullptr, dir, file, nullptr);
}

void PathSetExtension(wchar* dst, const wchar* src, const wchar* ext, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    // ext goes to PathMake directly, without a copy, so it must not share the destination buffer.
    ASSERT(dst != ext);
    const PathParts parts(src);
    PathMake(dst, dstChars, parts.drive, parts.dir, parts.fname, ext);
}

void PathSetDefaultExtension(wchar* dst, const wchar* src, const wchar* ext, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    ASSERT(dst != ext);
    const PathParts parts(src);
    // An extension already present wins; ext is used only when the split found none.
    PathMake(dst, dstChars, parts.drive, parts.dir, parts.fname, parts.ext[0] ? parts.ext : ext);
}

void PathRemoveExtension(wchar* dst, const wchar* src, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    const PathParts parts(src);
    PathMake(dst, dstChars, parts.drive, parts.dir, parts.fname, nullptr);
}

void PathRemoveFilename(wchar* dst, const wchar* src, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    const PathParts parts(src);
    // Keeps the drive and the directory; the null arguments leave out the name and the extension.
    PathMake(dst, dstChars, parts.drive, parts.dir, nullptr, nullptr);
}

void PathGetFileNameExt(wchar* dst, const wchar* src, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(dstChars);
    const PathParts parts(src);
    PathMake(dst, dstChars, nullptr, nullptr, parts.fname, parts.ext);
}

void PathGetProgramDir(wchar* dst, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    // The full program path goes into a local buffer first, so dst only has to hold the directory.
    wchar path[PATH_MAX_CHARS];
    PathGetProgramPath(path, arrsize(path));
    PathRemoveFilename(dst, path, dstChars);
}
