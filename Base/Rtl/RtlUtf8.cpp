// UTF-8 conversions of 16-bit text.
#include <cstdint>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "RtlStrUtf8.h"

unsigned StrToUtf8(char* dst, const wchar* src, unsigned dstBytes) {
    ASSERT(src);
    u64 written = 0;
    for (; *src; ++src) {
        // The length is tested before anything is encoded, so a sequence is written whole or not
        // at all. With dstBytes 4 and two bytes written, a two-byte unit no longer fits, as 2 + 2
        // + 1 > 4.
        const unsigned bytes = Utf8UnitBytes(*src);
        // One byte always stays free for the terminator.
        if (written + bytes + 1 > dstBytes)
            break;
        written += Utf8EncodeUnit(*src, dst + written);
    }
    // False only when dstBytes is 0, where not even the terminator may be written.
    if (written < dstBytes)
        dst[written] = 0;
    return (unsigned)written;
}

unsigned StrUtf8Bytes(const wchar* src, unsigned maxChars) {
    ASSERT(src);
    // Starts at 1 for the terminator, so the result can serve directly as dstBytes of StrToUtf8.
    unsigned bytes = 1;
    for (; maxChars && *src; --maxChars, ++src)
        bytes += Utf8UnitBytes(*src);
    return bytes;
}

static unsigned FromUtf8(wchar* dst, const char* src, unsigned dstChars, std::size_t srcBytes) {
    ASSERT(src);
    if (!dstChars)
        return 0;
    unsigned count = 0;
    wchar ch;
    // The room is tested first, so no unit is decoded that could not be stored.
    while (count + 1 < dstChars && Utf8DecodeUnit(src, srcBytes, &ch))
        dst[count++] = ch;
    dst[count] = 0;
    return count;
}

unsigned StrFromUtf8(wchar* dst, const char* src, unsigned dstChars) {
    return FromUtf8(dst, src, dstChars, SIZE_MAX);
}

unsigned StrFromUtf8N(wchar* dst, const char* src, unsigned dstChars, unsigned srcBytes) {
    return FromUtf8(dst, src, dstChars, srcBytes);
}

bool StrUtf8DecodeChar(const char** src, std::size_t* limit, u32* code, bool fourByte) {
    ASSERT(src && *src && limit && code);
    return Utf8DecodeChar(*src, *limit, code, fourByte);
}
