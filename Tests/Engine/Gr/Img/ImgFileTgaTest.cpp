// TGA: files from ImageMagick and stb_image_write decode to their pixels,
// ours read back in ImageMagick, and the packet and header rules.
#include "ImgFileTestUtil.h"

#if OV_HAVE_STB
#include <stb/stb_image_write.h>
#endif

namespace {

using namespace imgtest;

// One ImageMagick conversion. The name goes into the temporary file names and the test name, so
// two cases must not share one. The options sit between input and output on the command line,
// alpha picks a four- or three-channel source picture, and format is what the probe must report
// for the result.
struct ToolCase {
    const char* name;
    std::vector<std::string> options;
    bool alpha;
    GR_FORMAT format;
};

class TgaToolTest : public ::testing::TestWithParam<ToolCase> {};

// ImageMagick's own decoding of the TGA is the reference, not the source picture: the grey and
// palette options change the pixels before they are written.
TEST_P(TgaToolTest, ImageMagickFileDecodesToItsPixels) {
    REQUIRE_TOOL(kConvert);
    const ToolCase& c = GetParam();
    const u32 w = 40, h = 24;
    const std::string in = TempPath(std::string("tga-in-") + c.name + ".pam");
    const std::string out = TempPath(std::string("tga-") + c.name + ".tga");
    ASSERT_TRUE(WriteFile(in, MakePam(MakePicture(w, h, 31, c.alpha), w, h, c.alpha)));
    std::vector<std::string> argv = {kConvert, in};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("TGA:" + out);
    ASSERT_EQ(RunTool(argv), 0);
    u32 tw, th;
    Argb tool;
    ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));
    Image image;
    u32 result = 0;
    // Decode returns true as soon as the probe accepts the file. Whether the pixels decoded is
    // known only from result, hence the separate check of it.
    ASSERT_TRUE(Decode(ImgTgaProbe, ImgTgaDecode, ReadFile(out), &image, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(image.format, c.format);
    // MaxDiff gives 1000 when the pixel counts differ, so a 0 also shows that both pictures have
    // the same number of pixels.
    EXPECT_EQ(MaxDiff(ToArgb(image), tool), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TgaToolTest,
    ::testing::Values(ToolCase{"plain32", {}, true, GR_FORMAT_ARGB8888},
                      ToolCase{"plain24", {}, false, GR_FORMAT_RGB888},
                      ToolCase{"rle32", {"-compress", "RLE"}, true, GR_FORMAT_ARGB8888},
                      ToolCase{"rle24", {"-compress", "RLE"}, false, GR_FORMAT_RGB888},
                      ToolCase{"grey", {"-colorspace", "Gray", "-type", "Grayscale"}, false, GR_FORMAT_L8},
                      ToolCase{"palette", {"-colors", "200", "-type", "Palette"}, false, GR_FORMAT_P8},
                      ToolCase{"palette-rle", {"-colors", "60", "-type", "Palette", "-compress", "RLE"}, false,
                               GR_FORMAT_P8}),
    [](const auto& testInfo) {
        // GoogleTest does not take a dash in a parameter name, so "palette-rle" becomes
        // "paletterle". Names must still be unique without their dashes.
        std::string n = testInfo.param.name;
        n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
        return n;
    });

#if OV_HAVE_STB
TEST(TgaTest, StbRunLengthFileDecodesToItsPixels) {
    const u32 w = 37, h = 19;
    // Flat stretches give the writer runs to find.
    Argb picture = MakePicture(w, h, 8, true);
    for (u32 i = 0; i < w * h; i += 3)
        picture[i] = picture[i / 9 * 9];
    // The writer takes bytes in the order R, G, B, A, while a picture word holds alpha in its top
    // byte and blue in its lowest, so each word is taken apart by shifts.
    Bytes rgba;
    for (u32 v : picture)
        rgba.insert(rgba.end(), {(u8)(v >> 16), (u8)(v >> 8), (u8)v, (u8)(v >> 24)});
    const std::string path = TempPath("stb.tga");
    // A global switch of stb_image_write, read during the write, so it has to be set before the
    // call.
    stbi_write_tga_with_rle = 1;
    ASSERT_TRUE(stbi_write_tga(path.c_str(), (int)w, (int)h, 4, rgba.data()));
    const Bytes file = ReadFile(path);
    // Byte 2 of a TGA header is the image type and its bit 3 marks the run-length kinds. This
    // makes sure that the packet path of the decoder is what gets tested.
    ASSERT_TRUE(file[2] & 8);
    Image image;
    ASSERT_TRUE(Decode(ImgTgaProbe, ImgTgaDecode, file, &image));
    EXPECT_EQ(ToArgb(image), picture);
}
#endif

TEST(TgaTest, OurFilesReadBackInImageMagick) {
    REQUIRE_TOOL(kConvert);
    const u32 w = 24, h = 12;
    u32 palette[256], alphaPalette[256];
    for (u32 i = 0; i < 256; ++i) {
        // The odd factor keeps all 256 colours distinct modulo 2^24. Entry 2 is 0xFF02060E here
        // and 0x0202060E in alphaPalette, where the index itself becomes the alpha.
        palette[i] = 0xFF000000u | (i * 0x010307u & 0xFFFFFF);
        alphaPalette[i] = palette[i] & ((i * 0x01000000u) | 0xFFFFFF);
    }
    const struct {
        GR_FORMAT format;
        const u32* palette;
        u32 tolerance;  // widening 5-bit fields may round differently
    } cases[] = {{GR_FORMAT_ARGB8888, nullptr, 0}, {GR_FORMAT_RGB888, nullptr, 0}, {GR_FORMAT_ARGB1555, nullptr, 1},
                 {GR_FORMAT_RGB555, nullptr, 1},   {GR_FORMAT_L8, nullptr, 0},     {GR_FORMAT_P8, palette, 0},
                 {GR_FORMAT_P8, alphaPalette, 0}};
    u32 n = 0;
    for (const auto& c : cases) {
        Argb picture = MakePicture(w, h, 40 + n, true);
        // Paletted pictures are built from palette entries only, so the conversion to indices can
        // be exact. Stepping by 7, which is odd, visits all 256 entries within the 288 pixels.
        if (c.format == GR_FORMAT_P8)
            for (u32 i = 0; i < picture.size(); ++i)
                picture[i] = c.palette[(i * 7) & 255];
        Image image;
        FromArgb(&image, c.format, {w, h}, picture, c.palette);
        const Bytes file = Encode(ImgTgaEncode, image);
        ASSERT_FALSE(file.empty());
        const std::string path = TempPath("ours-" + std::to_string(n++) + ".tga");
        ASSERT_TRUE(WriteFile(path, file));
        u32 tw, th;
        Argb tool;
        ASSERT_TRUE(ToolDecode(path, &tw, &th, &tool)) << c.format;
        EXPECT_EQ(tw, w);
        Argb ours = ToArgb(image);
        // These formats store no alpha, and ParsePam reports 255 for a picture without it, so our
        // side is made opaque before the comparison. ARGB1555 keeps its alpha bit and is compared
        // as it is.
        if (c.format == GR_FORMAT_RGB888 || c.format == GR_FORMAT_RGB555 || c.format == GR_FORMAT_L8)
            for (u32& v : ours)
                v |= 0xFF000000u;
        EXPECT_LE(MaxDiff(ours, tool), c.tolerance) << c.format << (c.palette == alphaPalette ? " alpha" : "");
        // Header byte 7 is the size of a colour map entry in bits: an opaque palette is written
        // with 24, one with varying alpha with 32.
        if (c.format == GR_FORMAT_P8) {
            EXPECT_EQ(file[7], c.palette == alphaPalette ? 32 : 24);
        }
        Image back;
        ASSERT_TRUE(Decode(ImgTgaProbe, ImgTgaDecode, file, &back));
        // Compared with a new conversion of the image, because the alpha in ours may have been
        // overwritten above.
        EXPECT_EQ(ToArgb(back), ToArgb(image));
    }
}

// Builds a TGA from an 18-byte header and the given bytes. Width and height are stored low byte
// first, and fields not set stay 0, so there is no ID text and no colour map. The pixel length is
// not checked against the size, which lets tests build files that are too short.
Bytes Tga(u32 type, u32 depth, u32 descriptor, u32 w, u32 h, const Bytes& pixels) {
    Bytes b(18 + pixels.size(), 0);
    b[2] = (u8)type;
    b[12] = (u8)w;
    b[13] = (u8)(w >> 8);
    b[14] = (u8)h;
    b[15] = (u8)(h >> 8);
    b[16] = (u8)depth;
    b[17] = (u8)descriptor;
    std::copy(pixels.begin(), pixels.end(), b.begin() + 18);
    return b;
}

TEST(TgaTest, OrientationAndSixteenBitKinds) {
    // Four 32-bit pixels in file order 1, 2, 3, 4 of a 2x2 image.
    Bytes px;
    // TGA stores 32-bit pixels as B, G, R, A, so the pixel's number lands in blue, the first byte
    // of each decoded texel, where the loop below reads it.
    for (u8 i = 1; i <= 4; ++i)
        px.insert(px.end(), {i, 0, 0, 0xFF});
    const struct {
        // The low four bits count the alpha bits, 0x10 means right to left and 0x20 top to bottom.
        // With neither set the first file row is the bottom one, so pixels 1 and 2 end up in the
        // second row in memory.
        u32 descriptor;
        u8 order[4];  // memory order of the file's pixels
    } cases[] = {{8, {3, 4, 1, 2}}, {8 | 0x20, {1, 2, 3, 4}}, {8 | 0x10, {4, 3, 2, 1}}, {8 | 0x30, {2, 1, 4, 3}}};
    for (const auto& c : cases) {
        Image image;
        ASSERT_TRUE(Decode(ImgTgaProbe, ImgTgaDecode, Tga(2, 32, c.descriptor, 2, 2, px), &image));
        EXPECT_EQ(image.format, GR_FORMAT_ARGB8888);
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(image.bits[0][4 * i], c.order[i]) << c.descriptor;
    }
    const Bytes two(8, 0x55);
    GR_FORMAT format;
    ImgDims dims;
    u32 levels;
    // Only the alpha bit count differs between the two headers: 1 selects ARGB1555, 0 selects
    // RGB555.
    Bytes f = Tga(2, 16, 1, 2, 2, two);
    ASSERT_TRUE(ImgTgaProbe(f.data(), (u32)f.size(), &format, &dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_ARGB1555);
    f = Tga(2, 16, 0, 2, 2, two);
    ASSERT_TRUE(ImgTgaProbe(f.data(), (u32)f.size(), &format, &dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_RGB555);
}

TEST(TgaTest, RunLengthPacketsOfTheWriter) {
    // One grey colour: runs of 128 across row ends, the last one shorter.
    Image flat;
    flat.Alloc(GR_FORMAT_L8, {100, 3}, 1);
    std::memset(flat.bits[0], 0x42, 300);
    Bytes file = Encode(ImgTgaEncode, flat);
    EXPECT_EQ(file[2], 3 | 8);
    const Bytes packets(file.begin() + 18, file.end() - 26);
    // A run packet is 0x80 plus the count less one, then the pixel. The 300 equal pixels split
    // into 128, 128 and 44, giving 0xFF, 0xFF and 0x80 | 43.
    EXPECT_EQ(packets, (Bytes{0xFF, 0x42, 0xFF, 0x42, 0x80 | 43, 0x42}));
    // No two neighbours equal: the run-length form is larger, so raw.
    Image noisy;
    noisy.Alloc(GR_FORMAT_L8, {16, 2}, 1);
    for (u32 i = 0; i < 32; ++i)
        noisy.bits[0][i] = (u8)i;
    file = Encode(ImgTgaEncode, noisy);
    EXPECT_EQ(file[2], 3);
    EXPECT_EQ(file.size(), 18u + 32u + 26u);
    EXPECT_EQ(file[18], 16);  // the bottom row first
}

TEST(TgaTest, MalformedFilesAreRejected) {
    Image image;
    Argb rows(30 * 20);
    // Each row has one colour that differs from its neighbours', so a row makes one packet of 4
    // bytes: a count and three colour bytes. The cut below keeps eight packets, which are the rows
    // 19 down to 12.
    for (u32 i = 0; i < rows.size(); ++i)
        rows[i] = 0xFF000000u | (i / 30 * 0x0A0B0C);
    FromArgb(&image, GR_FORMAT_RGB888, {30, 20}, rows);
    const Bytes rle = Encode(ImgTgaEncode, image);
    ASSERT_TRUE(rle[2] & 8);
    // Run-length data cut short: an error, the rest of the image cleared.
    Bytes cut(rle.begin(), rle.begin() + 18 + 4 * 8);
    Image back;
    u32 result = 1;
    // The probe still accepts the cut file; the missing packets are noticed only while decoding.
    ASSERT_TRUE(Decode(ImgTgaProbe, ImgTgaDecode, cut, &back, &result));
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(back.bits[0][0], 0);  // the top row: never reached
    // A row takes 30 * 3 = 90 bytes, and the blue of row 19 is 19 * 0x0C = 0xE4.
    EXPECT_EQ(back.bits[0][19 * 90], 0xE4);  // the bottom row: decoded

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"raw pixels missing", Tga(2, 24, 0, 30, 20, Bytes(100, 1))},
        {"huge dims", Tga(10, 32, 8, 0xFFFF, 0xFFFF, Bytes(64, 1))},
        {"zero width", Tga(2, 24, 0, 0, 20, Bytes(100, 1))},
        {"alpha bits above 8", Tga(2, 32, 9, 1, 1, Bytes(4, 1))},
        {"two alpha bits in 16", Tga(2, 16, 2, 1, 1, Bytes(2, 1))},
        {"mapped without map", Tga(1, 8, 0, 1, 1, Bytes(1, 1))},
        {"unknown kind", Tga(4, 8, 0, 1, 1, Bytes(1, 1))},
        {"footer offset inside the pixels", [&] {
             // The pixels take bytes 18 to 29, so the extension offset of 20 in the footer points
             // into them.
             Bytes b = Tga(2, 24, 0, 2, 2, Bytes(12, 1));
             const u8 footer[26] = {20, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                    'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
             b.insert(b.end(), footer, footer + 26);
             return b;
         }()},
    };
    for (const auto& [name, bytes] : cases) {
        GR_FORMAT format;
        ImgDims dims;
        u32 levels;
        // The refusal has to come from the probe, because Decode allocates from the reported size
        // right after it. For 0xFFFF x 0xFFFF at 4 bytes that size does not even fit in 32 bits.
        EXPECT_EQ(ImgTgaProbe(bytes.data(), (u32)bytes.size(), &format, &dims, &levels), 0u) << name;
    }
}

}  // namespace
