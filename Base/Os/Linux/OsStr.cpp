// "ANSI" text is UTF-8 here: the conversions are those of the string module.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"

unsigned StrUnicodeToAnsi(char* dest, const wchar* src, unsigned destChars) {
    ASSERT(dest != NULL);
    ASSERT(destChars != (unsigned)-1);
    if (!destChars)
        return 0;
    return StrToUtf8(dest, src, destChars);
}

unsigned StrAnsiToUnicode(wchar* dest, const char* src, unsigned destChars) {
    ASSERT(dest != NULL);
    ASSERT(destChars != (unsigned)-1);
    if (!destChars)
        return 0;
    return StrFromUtf8(dest, src, destChars);
}
