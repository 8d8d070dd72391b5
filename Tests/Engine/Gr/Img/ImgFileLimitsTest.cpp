// What image files may claim: small files that announce huge images are
// refused by every probe with a log line, while the same headers within the
// free size, and the densest files our own writer makes, still load.
#include "ImgFileTestUtil.h"

namespace {

using namespace imgtest;

void PutLe16(Bytes* b, std::size_t at, u32 v) {
    (*b)[at] = (u8)v;
    (*b)[at + 1] = (u8)(v >> 8);
}
void PutLe32(Bytes* b, std::size_t at, u32 v) {
    PutLe16(b, at, v);
    PutLe16(b, at + 2, v >> 16);
}
void PutBe32(Bytes* b, std::size_t at, u32 v) {
    for (u32 i = 0; i < 4; ++i)
        (*b)[at + i] = (u8)(v >> (24 - 8 * i));
}

// A DXT1 Qtex of one level whose file holds `bytes` bytes.
Bytes Qtex(u32 w, u32 h, u32 bytes) {
    Bytes b(bytes, 0);
    PutLe32(&b, 0, QTEX_MAGIC);
    std::memcpy(&b[4], "DXT1", 4);
    PutLe16(&b, 8, w);
    PutLe16(&b, 10, h);
    PutLe32(&b, 12, bytes - 12);  // the level
    return b;
}

// A grey run-length TGA with one byte of packets.
Bytes Tga(u32 w, u32 h) {
    Bytes b(19, 0);
    b[2] = 3 | 8;
    PutLe16(&b, 12, w);
    PutLe16(&b, 14, h);
    b[16] = 8;
    return b;
}

// A grey PSD header and nothing else.
Bytes Psd(u32 w, u32 h) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    b.resize(26, 0);
    PutBe32(&b, 14, h);
    PutBe32(&b, 18, w);
    b[23] = 8;
    b[25] = 1;
    return b;
}

// An 8-bit run-length BMP whose packets end the bitmap at once.
Bytes Bmp(u32 w, u32 h) {
    Bytes b(14 + 40 + 1024 + 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe32(&b, 2, (u32)b.size());
    PutLe32(&b, 10, 14 + 40 + 1024);
    PutLe32(&b, 14, 40);
    PutLe32(&b, 18, w);
    PutLe32(&b, 22, h);
    PutLe16(&b, 26, 1);
    PutLe16(&b, 28, 8);
    PutLe32(&b, 30, 1);
    PutLe32(&b, 34, 2);
    PutLe32(&b, 46, 256);
    b[b.size() - 1] = 1;  // end of bitmap
    return b;
}

// A grey PCX with the least data its probe asks for: one byte per row.
Bytes Pcx(u32 w, u32 h) {
    Bytes b(128 + h, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    PutLe16(&b, 8, w - 1);
    PutLe16(&b, 10, h - 1);
    b[65] = 1;
    PutLe16(&b, 66, w);
    PutLe16(&b, 68, 2);
    return b;
}

struct ClaimCase {
    const char* name;
    ProbeFn probe;
    Bytes file;
    bool accepted;
};

TEST(ImgFileLimitsTest, SmallFilesCannotClaimHugeImages) {
    constexpr u32 kFree = 2048;  // IMG_FILE_FREE_PIXELS, square
    static_assert(kFree * kFree == IMG_FILE_FREE_PIXELS);
    // 4096x4096 needs 16777216 / 768 = 21845.3 bytes.
    const u32 kDense = 16777216 / IMG_FILE_PIXELS_PER_BYTE + 1;
    const std::vector<ClaimCase> cases = {
        {"qtex 16384^2 in 21 bytes", ImgQtexProbe, Qtex(16384, 16384, 21), false},
        {"qtex free size in 21 bytes", ImgQtexProbe, Qtex(kFree, kFree, 21), true},
        {"qtex 4096^2 at the density limit", ImgQtexProbe, Qtex(4096, 4096, kDense), true},
        {"qtex 4096^2 a byte short", ImgQtexProbe, Qtex(4096, 4096, kDense - 1), false},
        {"tga 16384x8192", ImgTgaProbe, Tga(16384, 8192), false},
        {"tga free size", ImgTgaProbe, Tga(kFree, kFree), true},
        {"psd 16384x8192", ImgPsdProbe, Psd(16384, 8192), false},
        {"psd free size", ImgPsdProbe, Psd(kFree, kFree), true},
        {"bmp 16384x8192", ImgBmpProbe, Bmp(16384, 8192), false},
        {"bmp free size", ImgBmpProbe, Bmp(kFree, kFree), true},
        {"pcx 16384x8192", ImgPcxProbe, Pcx(16384, 8192), false},
        {"pcx free size", ImgPcxProbe, Pcx(kFree, kFree), true},
    };
    for (const ClaimCase& c : cases) {
        LogCapture log(u"outside the limits");
        GR_FORMAT format;
        ImgDims dims{};
        u32 levels = 0;
        EXPECT_EQ(c.probe(c.file.data(), (u32)c.file.size(), &format, &dims, &levels), c.accepted ? 1u : 0u)
            << c.name;
        EXPECT_EQ(log.Count(), c.accepted ? 0u : 1u) << c.name;
    }
}

// The densest file our writer makes, an all-transparent DXT1 level (runs of
// 18 blocks in 3 bits), stays within the limit at a size above the free one.
TEST(ImgFileLimitsTest, DensestQtexOfOurWriterLoads) {
    Image image;
    image.Alloc(GR_FORMAT_DXT1, {4096, 4096}, 1);
    const u32 bytes = ImgCalcFormatLevelSize(GR_FORMAT_DXT1, image.dims, 0);
    // colour0 0 below colour1 0xFFFF and every index 3: transparent.
    const u32 block[2] = {0xFFFF0000u, 0xFFFFFFFFu};
    for (u32 at = 0; at < bytes; at += 8)
        std::memcpy(image.bits[0] + at, block, 8);
    const Bytes file = Encode(ImgQtexEncode, image);
    // Within 1% of the limit: the rule leaves no real file much room.
    EXPECT_LT(file.size() * IMG_FILE_PIXELS_PER_BYTE, 4096u * 4096 / 100 * 101);
    GR_FORMAT format;
    ImgDims dims{};
    u32 levels = 0;
    ASSERT_EQ(ImgQtexProbe(file.data(), (u32)file.size(), &format, &dims, &levels), 1u);
    EXPECT_EQ(dims.x, 4096u);
    EXPECT_EQ(levels, 1u);
}

}  // namespace
