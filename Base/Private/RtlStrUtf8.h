// UTF-8 of single 16-bit units, shared by the converters and the formatter.
#pragma once

#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

// Bytes that the encoding of one unit takes.
inline unsigned Utf8UnitBytes(wchar ch) {
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
}

// Writes the 1 to 3 bytes of ch; returns how many.
inline unsigned Utf8EncodeUnit(wchar ch, char* out) {
    if (ch < 0x80) {
        out[0] = (char)ch;
        return 1;
    }
    if (ch < 0x800) {
        out[0] = (char)(0xC0 | (ch >> 6));
        out[1] = (char)(0x80 | (ch & 0x3F));
        return 2;
    }
    out[0] = (char)(0xE0 | (ch >> 12));
    out[1] = (char)(0x80 | ((ch >> 6) & 0x3F));
    out[2] = (char)(0x80 | (ch & 0x3F));
    return 3;
}

// Decodes the next character from src, reading at most `limit` bytes in all
// (src and limit advance together). Bytes that start nothing are skipped; a
// byte inside a sequence that is not a continuation is consumed without adding
// bits. A 4-byte lead starts nothing unless fourByte is set; then a sequence
// past U+10FFFF is skipped. Returns false at the terminator, at the limit, or
// when either cuts a sequence short; nothing past a zero byte is read.
inline bool Utf8DecodeChar(const char*& src, std::size_t& limit, u32* out, bool fourByte) {
    for (;;) {
        if (!limit)
            return false;
        const u8 lead = (u8)*src;
        if (!lead)
            return false;
        ++src;
        --limit;
        unsigned follow;
        u32 value;
        if (lead < 0x80) {
            *out = lead;
            return true;
        }
        if ((lead & 0xE0) == 0xC0) {
            follow = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2;
            value = lead & 0x0F;
        } else if (fourByte && (lead & 0xF8) == 0xF0) {
            follow = 3;
            value = lead & 0x07;
        } else {
            continue;  // stray continuation byte, or a lead that starts nothing
        }
        while (follow--) {
            if (!limit)
                return false;
            const u8 b = (u8)*src;
            if (!b)
                return false;
            ++src;
            --limit;
            if ((b & 0xC0) == 0x80)
                value = (value << 6) | (b & 0x3F);
        }
        if (fourByte && value > 0x10FFFF)
            continue;
        *out = value;
        return true;
    }
}

// One 16-bit unit: the string converters decode 1- to 3-byte sequences only.
inline bool Utf8DecodeUnit(const char*& src, std::size_t& limit, wchar* out) {
    u32 value;
    if (!Utf8DecodeChar(src, limit, &value, false))
        return false;
    *out = (wchar)value;
    return true;
}
