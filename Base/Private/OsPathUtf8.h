// Wide paths to and from the UTF-8 the system calls take (OsPath, OsFile, OsInstance).
#pragma once

#include <string>

#include "Base/Rtl/RtlTypes.h"

// UTF-8 of a wide path with every '\' turned into '/'.
std::string OsPathToUtf8(const wchar* path);
// Widens src into dst (cut and terminated); characters written.
unsigned OsPathFromUtf8(wchar* dst, const char* src, unsigned dstChars);

inline bool OsIsSlash(wchar ch) {
    return ch == u'\\' || ch == u'/';
}
