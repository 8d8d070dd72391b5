// Byte access and limits shared by the image file codecs.
#pragma once

#include <cstring>

#include "Engine/Gr/Img/ImgFile.h"

// Little- and big-endian reads of file bytes; the caller has checked the range.
inline u32 ImgFileLe16(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8);
}
inline u32 ImgFileLe32(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}
inline u32 ImgFileBe16(const u8* p) {
    return ((u32)p[0] << 8) | (u32)p[1];
}
inline u32 ImgFileBe32(const u8* p) {
    return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | (u32)p[3];
}
inline void ImgFilePutLe16(u8* p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}
inline void ImgFilePutLe32(u8* p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    p[2] = (u8)(v >> 16);
    p[3] = (u8)(v >> 24);
}
inline void ImgFilePutBe16(u8* p, u32 v) {
    p[0] = (u8)(v >> 8);
    p[1] = (u8)v;
}
inline void ImgFilePutBe32(u8* p, u32 v) {
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}

// A four-character code as the files store it, and the codes of the DXT
// formats from GR_FORMAT_DXT1 on.
constexpr u32 ImgFileFourCc(const char* s) {
    return (u32)(u8)s[0] | ((u32)(u8)s[1] << 8) | ((u32)(u8)s[2] << 16) | ((u32)(u8)s[3] << 24);
}
constexpr u32 IMG_FILE_DXT_CODES[8] = {ImgFileFourCc("DXT1"), ImgFileFourCc("DXT2"), ImgFileFourCc("DXT3"),
                                       ImgFileFourCc("DXT4"), ImgFileFourCc("DXT5"), ImgFileFourCc("DXTA"),
                                       ImgFileFourCc("DXTL"), ImgFileFourCc("DXTN")};

// Bytes of one level computed without wrapping (dims of any size).
u64 ImgFileLevelBytes(GR_FORMAT format, const ImgDims& dims, u32 level);
// Bytes per texel of an uncompressed format.
inline u32 ImgFileBytesPerPixel(GR_FORMAT format) {
    return ImgFmtGetBitCount(format) / 8;
}
// max(1, v >> 1)
inline u32 ImgFileHalve(u32 v) {
    return v > 1 ? v >> 1 : 1;
}
