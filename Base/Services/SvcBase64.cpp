#include "Base/Services/SvcBase64.h"

#include "Base/Os/OsErr.h"

namespace {

constexpr char s_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr u8 END_MARKER = 127;

struct DecodeTable {
    u8 value[128];
    constexpr DecodeTable() : value() {
        for (u8& v : value)
            v = END_MARKER;
        for (u32 i = 0; i < 64; ++i)
            value[(u8)s_alphabet[i]] = (u8)i;
        value[(u8)'-'] = 63;  // the URL-safe spelling of '/'
    }
};
constexpr DecodeTable s_decode;

u32 Value(char ch) {
    const u8 c = (u8)ch;
    return c < 128 ? s_decode.value[c] : END_MARKER;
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
        const u32 bits = (u32)in[0] << 16 | (u32)in[1] << 8 | in[2];
        *out++ = s_alphabet[bits >> 18];
        *out++ = s_alphabet[(bits >> 12) & 63];
        *out++ = s_alphabet[(bits >> 6) & 63];
        *out++ = s_alphabet[bits & 63];
    }
    if (remain) {
        const u32 bits = (u32)in[0] << 16 | (remain == 2 ? (u32)in[1] << 8 : 0);
        *out++ = s_alphabet[bits >> 18];
        *out++ = s_alphabet[(bits >> 12) & 63];
        *out++ = remain == 2 ? s_alphabet[(bits >> 6) & 63] : '=';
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
        if (v2 == END_MARKER)
            break;
        *out++ = (u8)((v1 << 4) + ((v2 >> 2) & 15));
        if (v3 == END_MARKER)
            break;
        *out++ = (u8)((v2 << 6) + v3);
    }
    return (u32)(out - start);
}
