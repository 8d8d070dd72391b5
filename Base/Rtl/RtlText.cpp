// Text files as wide text: UTF-16 that begins with its byte-order mark, or UTF-8.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"

namespace {

bool HasMark(const u8* p, unsigned bytes, bool bigEndian) {
    return bytes >= 2 && p[0] == (bigEndian ? 0xFE : 0xFF) && p[1] == (bigEndian ? 0xFF : 0xFE);
}

}  // namespace

bool StrTextIsWide(const void* data, unsigned bytes) {
    return HasMark(static_cast<const u8*>(data), bytes, false);
}

void StrFromUtf16Bytes(wchar* dst, const void* src, unsigned units, bool bigEndian) {
    const u8* p = static_cast<const u8*>(src);
    const unsigned lo = bigEndian ? 1 : 0;
    for (unsigned i = 0; i < units; ++i, p += 2)
        dst[i] = (wchar)(p[lo] | p[lo ^ 1] << 8);
}

wchar* StrTextToWide(const void* data, unsigned bytes, unsigned* chars) {
    ASSERT(data || !bytes);
    ASSERT(chars);
    const u8* p = static_cast<const u8*>(data);
    wchar* text;
    if (HasMark(p, bytes, false) || HasMark(p, bytes, true)) {
        *chars = bytes / 2;
        text = static_cast<wchar*>(MEMALLOC(((std::size_t)*chars + 1) * sizeof(wchar), 0));
        StrFromUtf16Bytes(text, p, *chars, p[0] == 0xFE);
    } else {
        // At most one unit a byte, plus the mark and the terminator.
        text = static_cast<wchar*>(MEMALLOC(((std::size_t)bytes + 2) * sizeof(wchar), 0));
        text[0] = UNICODE_BOM;
        *chars = 1 + (bytes ? StrFromUtf8N(text + 1, reinterpret_cast<const char*>(p), bytes + 1, bytes) : 0);
    }
    text[*chars] = 0;
    return text;
}
