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

// Returns the characters written including the terminating NUL.
u32 Base64Encode(u32 srcBytes, const void* src, u32 dstChars, char* dst);
// Decodes whole groups of 4 characters; a trailing part group is ignored and
// "=" (or any character outside the alphabet) in the third or fourth place
// ends the text. "-" reads as "/". Returns the bytes written.
u32 Base64Decode(u32 srcChars, const char* src, u32 dstBytes, void* dst);
