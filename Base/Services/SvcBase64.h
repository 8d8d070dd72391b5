// Standard Base64 text ("A-Z a-z 0-9 + /", "=" padding) for tokens and
// credentials of the web login.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Buffer sizes that always suffice: characters including the terminator, and bytes.
constexpr u32 Base64EncodeSize(u32 srcBytes) {
    return (u32)((u64)srcBytes * 4 / 3 + 4);
}
constexpr u32 Base64DecodeSize(u32 srcChars) {
    return (u32)((u64)srcChars * 3 / 4 + 3);
}
// The largest input whose encoded size fits in 32 bits.
constexpr u32 BASE64_MAX_SRC_BYTES = 0x3FFFFFFF;

// The 64 digits in value order, for coders that pack their bits in another
// order than Base64Encode (template codes: low bits first, no padding).
inline constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr u8 BASE64_NOT_DIGIT = 0xFF;

struct Base64DigitTable {
    u8 value[128];
    constexpr Base64DigitTable() : value() {
        for (u8& v : value)
            v = BASE64_NOT_DIGIT;
        for (u32 i = 0; i < 64; ++i)
            value[(u8)BASE64_ALPHABET[i]] = (u8)i;
    }
};
inline constexpr Base64DigitTable g_base64Digits;

// A character's value, or BASE64_NOT_DIGIT for any character outside the
// alphabet ("-" and "=" too). Above 127 it looks up DEL, which is no digit,
// so that the lookup takes no branch.
constexpr u32 Base64DigitValue(u32 ch) {
    return g_base64Digits.value[ch < 127 ? ch : 127];
}

// Returns the characters written including the terminating NUL.
u32 Base64Encode(u32 srcBytes, const void* src, u32 dstChars, char* dst);
// Decodes whole groups of 4 characters; a trailing part group is ignored and
// "=" (or any character outside the alphabet) in the third or fourth place
// ends the text. "-" reads as "/". Returns the bytes written.
u32 Base64Decode(u32 srcChars, const char* src, u32 dstBytes, void* dst);
