// Image files: probes, decoders and encoders of the texture and picture
// formats (Qtex, DDS, TGA, BMP, PCX, DCX, PSD, raw, JPEG).
//
// Every codec follows one contract:
// - Probe(data, bytes, &format, &dims, &levels) reads the header only and
//   returns 1 with the format, size and level count, or 0. Data of another
//   format is rejected quietly; a file of this format that is malformed or
//   larger than the limits below is rejected with a log line.
// - Decode(data, bytes, format, dims, levels, bits, palette) runs after a
//   successful probe on an image from ImgMemAlloc of the probed format and
//   dims with the full level chain; palette is the image's 256 entries for a
//   paletted format, else null. It fills the first `levels` levels and
//   returns 1, or 0 with a log line when the data turns out to be damaged
//   (the levels are then fully written, partly with zeros or fill values).
// - Encode(bits, palette, format, dims, levels, file) writes the whole file
//   into the emptied byte array and returns 1, or 0 for a format, size or
//   level count that it does not write.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/Img/Img.h"

using ImgFileData = TGrowArray<u8>;

// Limits on images read from files, which probes check before anything is
// allocated: each side at most IMG_FILE_MAX_DIM pixels, level 0 at most
// IMG_FILE_MAX_LEVEL_BYTES bytes, and an image of more than
// IMG_FILE_FREE_PIXELS pixels needs a byte of file data for every
// IMG_FILE_PIXELS_PER_BYTE pixels. No file this library writes packs pixels
// denser than that (Qtex, the densest, spends 3 bits on a run of 18 uniform
// 4x4 blocks), so only damaged or forged files fail the last rule, and
// run-length BMP files of other tools that leave most of a large picture to
// end-of-bitmap or delta codes. Without it a few bytes could claim
// gigabytes (the decoded image, then the ARGB 8888 chain of ImgQtexRebuild,
// eight times a DXT1 one). An image of up to 2048x2048 pixels (the largest
// square whose full chain one blit converts) loads from a file of any size.
enum : u32 {
    IMG_FILE_MAX_DIM = 16384,
    IMG_FILE_MAX_LEVEL_BYTES = 1u << 27,
    IMG_FILE_FREE_PIXELS = 2048 * 2048,
    IMG_FILE_PIXELS_PER_BYTE = 768,
};
// 1 when dims are non-zero and within the limits for a file image of format
// whose file holds `bytes` bytes.
u32 ImgFileCheckDims(GR_FORMAT format, const ImgDims& dims, u32 bytes);

// --- Qtex, the program's own DXT container ("QTEX"; "QTTX" for terrain) ---
enum : u32 {
    QTEX_MAGIC = 0x58455451,  // "QTEX"
    QTTX_MAGIC = 0x58545451,  // "QTTX"
    QTEX_FLAG_TRANSPARENT = 0x01,
    QTEX_FLAG_EXPLICIT_ALPHA = 0x02,
    QTEX_FLAG_INTERP_ALPHA = 0x04,
    QTEX_FLAG_COLOR = 0x08,
    QTEX_FLAG_TERRAIN = 0x10,
    TERRAIN_BORDERS = 0xC0000003,  // border columns and rows modulo 32
};
u32 ImgQtexProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels);
u32 ImgQtexDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  u8* const* bits, u32* palette);
u32 ImgQtexEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  ImgFileData* file);
u32 ImgQttxEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  ImgFileData* file);
u32 ImgQtexWrite(const u8* const* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, u32 magic,
                 ImgFileData* file);
// Gives a Qtex file of one level (or a DXTN file) its full mip chain: the
// levels the file lacks are scaled from the level above through ARGB 8888
// and the whole chain is written into file as "qtex". Without a holder all
// steps run in one call; with one, each call runs one step and returns 1,
// until the last step returns the result (1, or 0 when the data does not
// decode) and clears the holder.
struct QtexRebuildState;
u32 ImgQtexRebuild(u32 bytes, const void* data, ImgFileData* file, QtexRebuildState** holder);
// Rebuilds the border blocks of a 256x256 DXT2/DXT3 terrain level (64x64
// blocks of 16 bytes) by mirroring the blocks further inside their tile.
void ImgQtexFillTerrainBorders(u8* blocks, u32 blockCount);

// --- DDS ---
enum : u32 {
    IMG_DDS_KIND_PLAIN = 0,
    IMG_DDS_KIND_VOLUME = 1,
    IMG_DDS_KIND_CUBE = 2,
};
u32 ImgDdsProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels, u32* kind);
u32 ImgDdsDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette);
// Six faces of `levels` levels each, one after another.
u32 ImgDdsDecodeCube(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels,
                     u8* const* const faces[IMG_CUBE_FACES]);
u32 ImgDdsEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);

// --- TGA ---
u32 ImgTgaProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels);
u32 ImgTgaDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette);
u32 ImgTgaEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);
void ImgTgaReadColorMap(u32* palette, const u8* colorMap, u32 firstEntry, u32 entryCount, u32 entryBits);
// Packets of the rows from the last one up; the result is the bytes written,
// or the space given when the packets do not fit.
u32 ImgTgaEncodeRle(u8* out, u8* outEnd, const u8* lastRow, u32 bytesPerPixel, const ImgDims& dims);

// --- BMP ("bmp" plain, "rle" 8-bit run-length when smaller) ---
u32 ImgBmpProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels);
u32 ImgBmpDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette);
u32 ImgBmpEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);
u32 ImgBmpEncodeRle(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                    ImgFileData* file);
u32 ImgBmpWrite(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                bool runLength, ImgFileData* file);
// Decodes into an 8-bit image whose rows start at `lastRow` and go upwards
// by `pitch` (negative for bottom-up memory); 0 when the data ran out.
u32 ImgBmpDecodeRle8(u8* lastRow, i32 pitch, const u8* data, const u8* dataEnd, const ImgDims& dims);
// Bytes written, or the space given when the data does not fit.
u32 ImgBmpEncodeRle8(u8* out, u8* outEnd, const u8* lastRow, const ImgDims& dims);

// --- PCX and DCX (mip levels as PCX pages) ---
enum : u32 {
    DCX_MAGIC = 987654321,
    DCX_MAX_PAGES = 1024,
};
u32 ImgPcxProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels);
u32 ImgPcxDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette);
u32 ImgPcxEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);
u32 ImgDcxProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels);
u32 ImgDcxDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette);
u32 ImgDcxEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);

// --- PSD (flattened image) and raw level bytes ---
enum : u32 {
    PSD_COMP_RAW = 0,
    PSD_COMP_RLE = 1,
};
u32 ImgPsdProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels);
u32 ImgPsdDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette);
u32 ImgPsdEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);
u32 ImgRawEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file);

// --- JPEG (written only; XRGB 8888, one level, quality 95) ---
u32 ImgJpegEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                  ImgFileData* file);
// Appends count bytes to the file data; *written = count. Returns 0.
u32 ImgJpegStreamWrite(ImgFileData* file, const void* bytes, u32 count, u32* written);
