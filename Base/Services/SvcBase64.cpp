/*
 * Turns bytes into padded Base64 text and back, three bytes to four characters, using the alphabet
 * and digit table of the header. Both directions assert that the caller's buffer has the size the
 * header's helpers give, and then write without further checks.
 */
#include "Base/Services/SvcBase64.h"

#include "Base/Os/OsErr.h"

namespace {

constexpr u32 END_MARKER = BASE64_NOT_DIGIT;

u32 Value(char ch) {
    return ch == '-' ? 63 : Base64DigitValue((u8)ch);  // the URL-safe spelling of '/'
}

}  // namespace

u32 Base64Encode(u32 srcBytes, const void* src, u32 dstChars, char* dst) {
    ASSERTMSG(src, "srcData");
    ASSERT(srcBytes <= BASE64_MAX_SRC_BYTES);
    ASSERTMSG(dstChars >= Base64EncodeSize(srcBytes), "dstChars >= Base64EncodeSize(srcChars)");
    ASSERTMSG(dst, "dstData");
    const u8* in = static_cast<const u8*>(src);
    char* out = dst;
    u32 remain = srcBytes;
    for (; remain >= 3; remain -= 3, in += 3) {
        // The three bytes form one 24-bit number that is cut into four 6-bit digits: "Man" is
        // 0x4D616E, giving 19, 22, 5 and 46, or "TWFu".
        const u32 bits = (u32)in[0] << 16 | (u32)in[1] << 8 | in[2];
        *out++ = BASE64_ALPHABET[bits >> 18];
        *out++ = BASE64_ALPHABET[(bits >> 12) & 63];
        *out++ = BASE64_ALPHABET[(bits >> 6) & 63];
        *out++ = BASE64_ALPHABET[bits & 63];
    }
    // One byte left over fills two digits and two "=", two bytes fill three digits and one "=":
    // "M" becomes "TQ==".
    if (remain) {
        const u32 bits = (u32)in[0] << 16 | (remain == 2 ? (u32)in[1] << 8 : 0);
        *out++ = BASE64_ALPHABET[bits >> 18];
        *out++ = BASE64_ALPHABET[(bits >> 12) & 63];
        *out++ = remain == 2 ? BASE64_ALPHABET[(bits >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out++ = 0;
    return (u32)(out - dst);
}

u32 Base64Decode(u32 srcChars, const char* src, u32 dstBytes, void* dst) {
    ASSERTMSG(src, "srcData");
    ASSERTMSG(dstBytes >= Base64DecodeSize(srcChars), "dstChars >= Base64DecodeSize(srcChars)");
    ASSERTMSG(dst, "dstData");
    u8* out = static_cast<u8*>(dst);
    u8* const start = out;
    for (; srcChars >= 4; srcChars -= 4, src += 4) {
        const u32 v0 = Value(src[0]), v1 = Value(src[1]), v2 = Value(src[2]), v3 = Value(src[3]);
        *out++ = (u8)((v0 << 2) + ((v1 >> 4) & 3));
        // The bytes of a group are written as their digits prove present, so "TQ==" stops here
        // after one byte.
        if (v2 == END_MARKER)
            break;
        *out++ = (u8)((v1 << 4) + ((v2 >> 2) & 15));
        if (v3 == END_MARKER)
            break;
        *out++ = (u8)((v2 << 6) + v3);
    }
    return (u32)(out - start);
}
