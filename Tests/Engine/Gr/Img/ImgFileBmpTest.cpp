// BMP: files from ImageMagick and stb_image_write (plain, RLE8, masks,
// top-down) decode to their pixels, ours read back in ImageMagick, and the
// run-length and header rules.
#include "ImgFileTestUtil.h"

#if OV_HAVE_STB
#include <stb/stb_image_write.h>
#endif

namespace {

using namespace imgtest;

// Holds the BMP probe, decoder and two encoders against outside tools and against files built byte
// by byte. A ToolCase drives one converter run: the tool writes a BMP, reads it back itself, and
// its pixels are compared with ours, so no expected image has to be stored. The later tests build
// their input in memory with Bmp() and Palette(), which lets them set header fields that an
// ordinary writer would not. Pixel checks go through Decode, which takes both probe and decoder;
// the rejection test calls the probe alone.
struct ToolCase {
    const char* name;
    // Placed between input and output on the command line, so they act on the picture after it is
    // loaded.
    std::vector<std::string> options;
    const char* coder;
    bool alpha;
    GR_FORMAT format;
    // Expected compression field of the header: 0 plain rows, 1 RLE8, 3 channel masks. Checking it
    // shows that the tool really wrote the kind of file the case is meant to cover.
    u32 compression;
};

class BmpToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(BmpToolTest, ImageMagickFileDecodesToItsPixels) {
    REQUIRE_TOOL(kConvert);
    const ToolCase& c = GetParam();
    // A 24-bit row of 42 pixels is 126 bytes, padded to 128, so a decoder that ignores the padding
    // fails.
    const u32 w = 42, h = 20;
    Argb picture = MakePicture(w, h, 51, c.alpha);
    // Every third group of seven pixels takes the colour of its first one. A row holds exactly six
    // groups, so no run crosses a row end.
    for (u32 i = 0; i < w * h; ++i)
        if ((i / 7) % 3 == 0)
            picture[i] = picture[i / 7 * 7];  // runs for RLE8
    const std::string in = TempPath(std::string("bmp-in-") + c.name + ".pam");
    const std::string out = TempPath(std::string("bmp-") + c.name + ".bmp");
    ASSERT_TRUE(WriteFile(in, MakePam(picture, w, h, c.alpha)));
    std::vector<std::string> argv = {kConvert, in};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(std::string(c.coder) + ":" + out);
    ASSERT_EQ(RunTool(argv), 0);
    const Bytes file = ReadFile(out);
    ASSERT_GT(file.size(), 34u);
    EXPECT_EQ(Le32(file, 30), c.compression);
    u32 tw, th;
    Argb tool;
    // The reference is the tool's own reading of the BMP, not the source picture: reducing colours
    // or writing RGB 565 has already changed the pixels.
    ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));
    Image image;
    u32 result = 0;
    ASSERT_TRUE(Decode(ImgBmpProbe, ImgBmpDecode, file, &image, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(image.format, c.format);
    Argb ours = ToArgb(image);
    // Without alpha the top byte says nothing about the picture, so it is made opaque before the
    // comparison.
    if (!c.alpha)
        for (u32& v : ours)
            v |= 0xFF000000u;
    EXPECT_EQ(MaxDiff(ours, tool), 0u);

    if (c.compression == 0 && c.format == GR_FORMAT_RGB888) {
        // The same rows stored top row first, with a negative height.
        Bytes topDown = file;
        // Offset 10 holds the start of the pixels. The stride here is (126 + 3) & ~3 = 128.
        const u32 offset = Le32(file, 10), stride = (w * 3 + 3) & ~3u;
        // Reads from file and writes to its copy, so no row is overwritten before it is used: row
        // 0 comes from row 19, row 19 from row 0.
        for (u32 y = 0; y < h; ++y)
            std::memcpy(&topDown[offset + y * stride], &file[offset + (h - 1 - y) * stride], stride);
        // The cast comes before the minus, so the field at offset 22 gets a signed -20. The probe
        // has to report the height as plain 20 again.
        const i32 negative = -(i32)h;
        std::memcpy(&topDown[22], &negative, 4);
        Image flipped;
        ASSERT_TRUE(Decode(ImgBmpProbe, ImgBmpDecode, topDown, &flipped));
        EXPECT_EQ(flipped.dims.y, h);
        EXPECT_EQ(ToArgb(flipped), ToArgb(image));
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BmpToolTest,
    ::testing::Values(ToolCase{"plain24", {}, "BMP3", false, GR_FORMAT_RGB888, 0},
                      ToolCase{"argb32", {}, "BMP", true, GR_FORMAT_ARGB8888, 3},
                      ToolCase{"rgb565", {"-define", "bmp:subtype=RGB565"}, "BMP", false, GR_FORMAT_RGB565, 3},
                      ToolCase{"palette", {"-colors", "150", "-type", "Palette", "-compress", "None"}, "BMP3", false, GR_FORMAT_P8, 0},
                      ToolCase{"rle8", {"-colors", "40", "-type", "Palette", "-compress", "RLE"}, "BMP3", false,
                               GR_FORMAT_P8, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

#if OV_HAVE_STB
TEST(BmpTest, StbFileDecodesToItsPixels) {
    const u32 w = 33, h = 17;  // rows padded to 4 bytes
    const Argb picture = MakePicture(w, h, 12, false);
    Bytes rgb;
    // stb_image_write takes bytes in the order red, green, blue, so the ARGB words are split from
    // the high end, leaving out alpha.
    for (u32 v : picture)
        rgb.insert(rgb.end(), {(u8)(v >> 16), (u8)(v >> 8), (u8)v});
    const std::string path = TempPath("stb.bmp");
    ASSERT_TRUE(stbi_write_bmp(path.c_str(), (int)w, (int)h, 3, rgb.data()));
    Image image;
    ASSERT_TRUE(Decode(ImgBmpProbe, ImgBmpDecode, ReadFile(path), &image));
    EXPECT_EQ(image.format, GR_FORMAT_RGB888);
    Argb ours = ToArgb(image);
    EXPECT_EQ(ours, picture);
}
#endif

TEST(BmpTest, OurFilesReadBackInImageMagick) {
    REQUIRE_TOOL(kConvert);
    const u32 w = 30, h = 14;
    // The multiplier is odd, so all 256 colours differ even after the cut to 24 bits. The cut is
    // needed because 255 * 0x030507 runs past them and would disturb the alpha byte.
    u32 palette[256];
    for (u32 i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (i * 0x030507u & 0xFFFFFF);
    const struct {
        GR_FORMAT format;
        EncodeFn encode;
        // RGB 555 is the default layout of 16-bit files and needs no masks (0), while RGB 565 has
        // to state its own (3).
        u32 compression;
        u32 tolerance;  // widening 5 and 6-bit fields may round differently
    } cases[] = {{GR_FORMAT_XRGB8888, ImgBmpEncode, 3, 0}, {GR_FORMAT_RGB888, ImgBmpEncode, 0, 0},
                 {GR_FORMAT_RGB565, ImgBmpEncode, 3, 1},   {GR_FORMAT_RGB555, ImgBmpEncode, 0, 1},
                 {GR_FORMAT_P8, ImgBmpEncode, 0, 0},       {GR_FORMAT_P8, ImgBmpEncodeRle, 1, 0}};
    u32 n = 0;
    for (const auto& c : cases) {
        Argb picture = MakePicture(w, h, 60 + n, false);
        // Only palette colours are used, so turning the picture into indices loses nothing. Runs
        // of nine give the run-length writer something to shorten; 420 pixels use indices 0 to 46.
        if (c.format == GR_FORMAT_P8)
            for (u32 i = 0; i < picture.size(); ++i)
                picture[i] = palette[(i / 9) & 255];
        Image image;
        FromArgb(&image, c.format, {w, h}, picture, palette);
        const Bytes file = Encode(c.encode, image);
        ASSERT_GT(file.size(), 54u);
        EXPECT_EQ(Le32(file, 30), c.compression) << n;
        // n rises here, after its use as a message above, so the next case gets another file name
        // and another picture seed.
        const std::string path = TempPath("ours-" + std::to_string(n++) + ".bmp");
        ASSERT_TRUE(WriteFile(path, file));
        u32 tw, th;
        Argb tool;
        ASSERT_TRUE(ToolDecode(path, &tw, &th, &tool)) << c.format;
        Argb ours = ToArgb(image);
        for (u32& v : ours)
            v |= 0xFF000000u;
        EXPECT_LE(MaxDiff(ours, tool), c.tolerance) << c.format;
        Image back;
        ASSERT_TRUE(Decode(ImgBmpProbe, ImgBmpDecode, file, &back));
        EXPECT_EQ(back.format, c.format == GR_FORMAT_RGB555 ? GR_FORMAT_RGB555 : c.format);
        // No tolerance, even for the 16-bit formats: the file keeps the stored bits, so our own
        // round trip must be exact.
        EXPECT_EQ(ToArgb(back), ToArgb(image));
    }
}

// A BMP of the given header fields; extra follows the info header.
Bytes Bmp(u32 infoBytes, i32 w, i32 h, u32 bpp, u32 compression, const Bytes& extra, const Bytes& pixels,
          u32 imageSize = 0, u32 colorsUsed = 0) {
    // Starts zeroed, so header fields not set below read as 0.
    Bytes b(14 + infoBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Writes the low n bytes of v, or nothing if the field would end past the buffer. With a
    // 24-byte info header and four pixel bytes the file has 42 bytes, so the field at 46 is left
    // out.
    auto put = [&](u32 offset, u32 v, u32 n) {
        if (offset + n <= b.size())
            std::memcpy(&b[offset], &v, n);
    };
    b.insert(b.end(), extra.begin(), extra.end());
    // Taken before the pixels are appended: a 40-byte header with 256 palette entries gives 14 +
    // 40 + 1024 = 1078.
    const u32 offBits = (u32)b.size();
    b.insert(b.end(), pixels.begin(), pixels.end());
    put(2, (u32)b.size(), 4);
    put(10, offBits, 4);
    put(14, infoBytes, 4);
    put(18, (u32)w, 4);
    // The sign survives as a bit pattern, so a height of -4 marks a top-down file.
    put(22, (u32)h, 4);
    put(26, 1, 2);
    put(28, bpp, 2);
    put(30, compression, 4);
    put(34, imageSize, 4);
    put(46, colorsUsed, 4);
    return b;
}

// Entry i is the grey of value i in four bytes, the last one unused.
Bytes Palette(u32 entries) {
    Bytes p;
    for (u32 i = 0; i < entries; ++i)
        p.insert(p.end(), {(u8)i, (u8)i, (u8)i, 0});
    return p;
}

TEST(BmpTest, FormatsOfTheHeader) {
    GR_FORMAT format;
    ImgDims dims;
    u32 levels;
    auto probe = [&](const Bytes& b) { return ImgBmpProbe(b.data(), (u32)b.size(), &format, &dims, &levels); };
    // 32-bit uncompressed: RGB 888, the fourth byte dropped.
    const Bytes px32 = {1, 2, 3, 4, 5, 6, 7, 8};
    Image image;
    ASSERT_TRUE(Decode(ImgBmpProbe, ImgBmpDecode, Bmp(40, 2, 1, 32, 0, {}, px32), &image));
    EXPECT_EQ(image.format, GR_FORMAT_RGB888);
    EXPECT_EQ(Bytes(image.bits[0], image.bits[0] + 6), (Bytes{1, 2, 3, 5, 6, 7}));
    // Masks: XRGB 8888, ARGB 8888 with an alpha mask in a 56-byte header.
    const Bytes rgbMasks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    ASSERT_TRUE(probe(Bmp(40, 2, 1, 32, 3, rgbMasks, px32)));
    EXPECT_EQ(format, GR_FORMAT_XRGB8888);
    Bytes argbHeader = rgbMasks;
    argbHeader.insert(argbHeader.end(), {0, 0, 0, 0xFF});
    Bytes argb = Bmp(56, 2, 1, 32, 3, {}, px32);
    // Offset 54 is 14 + 40, where masks would follow a 40-byte header; here they lie inside the
    // larger one, which ends at 70.
    std::memcpy(&argb[54], argbHeader.data(), 16);
    ASSERT_TRUE(probe(argb));
    EXPECT_EQ(format, GR_FORMAT_ARGB8888);
    // 24-bit with masks: they match XRGB 8888, wider than the file.
    EXPECT_FALSE(probe(Bmp(40, 2, 1, 24, 3, rgbMasks, Bytes(8, 0))));
    // A short info header takes the default format whatever the compression.
    ASSERT_TRUE(probe(Bmp(24, 2, 1, 16, 7, {}, Bytes(4, 0))));
    EXPECT_EQ(format, GR_FORMAT_RGB555);
    // Four bytes do cover this row of four pixels, so the refusal is not for missing pixel data.
    EXPECT_FALSE(probe(Bmp(24, 4, 1, 8, 0, {}, Bytes(4, 0))));
}

TEST(BmpTest, RunLengthDecoding) {
    auto decode = [](u32 w, u32 h, const Bytes& rle, u32* result = nullptr) {
        // Decode has to succeed even for data that ends early; such an error shows in result
        // alone.
        auto image = std::make_unique<Image>();
        EXPECT_TRUE(Decode(ImgBmpProbe, ImgBmpDecode, Bmp(40, (i32)w, (i32)h, 8, 1, Palette(256), rle), image.get(),
                           result));
        return image;
    };
    // End of bitmap after two rows of ten: rows 3 to 10 are 255.
    auto ended = decode(4, 10, {4, 1, 0, 0, 4, 2, 0, 1});
    // The file stores the bottom row first, so its row y is image row 9 - y. The data reads: four
    // 1s, end of row, four 2s, end of bitmap.
    for (u32 y = 0; y < 10; ++y)
        EXPECT_EQ(ended->bits[0][(9 - y) * 4], y == 0 ? 1 : y == 1 ? 2 : 255) << y;
    // Delta (3, 1) from column 2 of a 16-wide image: 19 pixels set to 0, the
    // next pixel lands in column 5 of the next row.
    auto delta = decode(16, 3, {2, 7, 0, 2, 3, 1, 1, 9, 0, 1});
    // The first file row is the last of three image rows, hence the offset of 2 * 16.
    const u8* bottom = delta->bits[0] + 2 * 16;
    const u8* middle = delta->bits[0] + 16;
    EXPECT_EQ(bottom[1], 7);
    for (u32 x = 2; x < 16; ++x)
        EXPECT_EQ(bottom[x], 0) << x;
    for (u32 x = 0; x < 5; ++x)
        EXPECT_EQ(middle[x], 0) << x;
    EXPECT_EQ(middle[5], 9);
    // Pixels skipped by a delta become 0, but those after the end of the bitmap become 255.
    EXPECT_EQ(middle[6], 255);
    // A row with more pixels than the width keeps the first ones; an
    // absolute run pads to a word.
    auto wide = decode(4, 2, {6, 3, 0, 0, 0, 3, 5, 6, 7, 0, 0, 1});
    // The lower row drops two of its six 3s instead of spilling them upwards. The upper row takes
    // three literal bytes, skips the pad byte and is filled up with 255.
    EXPECT_EQ(Bytes(wide->bits[0], wide->bits[0] + 8), (Bytes{5, 6, 7, 255, 3, 3, 3, 3}));
    // Data that ends early: an error, the rest filled with 255.
    u32 result = 1;
    auto cut = decode(4, 3, {4, 8, 0, 0, 2}, &result);
    // The last byte is a run count of 2 without its value. result started at 1, so the 0 comes
    // from the decoder.
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(cut->bits[0][0], 255);
    // Index 8 is the start of the bottom row, which was complete before the cut and must be kept.
    EXPECT_EQ(cut->bits[0][8], 8);
}

TEST(BmpTest, RunLengthWriterFallsBackToRaw) {
    u32 palette[256] = {};
    Image noisy;
    noisy.Alloc(GR_FORMAT_P8, {8, 2}, 1);
    std::memcpy(noisy.palette, palette, sizeof palette);
    // No two neighbours are equal, so packets would take more room than the 16 raw bytes.
    for (u32 i = 0; i < 16; ++i)
        noisy.bits[0][i] = (u8)(i * 3);
    const Bytes file = Encode(ImgBmpEncodeRle, noisy);
    EXPECT_EQ(Le32(file, 30), 0u);
    // Headers and palette end at 1078; the raw file has two bytes more than that plus its pixels,
    // while the run-length data below starts right at 1078.
    EXPECT_EQ(file.size(), 1080u + 16u);
    Image flat;
    flat.Alloc(GR_FORMAT_P8, {100, 2}, 1);
    std::memcpy(flat.palette, palette, sizeof palette);
    std::memset(flat.bits[0], 4, 200);
    const Bytes rle = Encode(ImgBmpEncodeRle, flat);
    EXPECT_EQ(Le32(rle, 30), 1u);
    // One run and an end of row, then one run and the end of the bitmap, with no end of row before
    // it: 8 bytes instead of 200.
    EXPECT_EQ(Bytes(rle.begin() + 1078, rle.end()), (Bytes{100, 4, 0, 0, 100, 4, 0, 1}));
}

TEST(BmpTest, MalformedFilesAreRejected) {
    // A 24-bit row of ten pixels takes 32 bytes, so ten rows need 320: the first case holds 100,
    // the second holds 400 but states 20. The palette case claims 256 entries and has 4. The last
    // one grows by a byte after Bmp() has stored the file size.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"zero image size, rows missing", Bmp(40, 10, 10, 24, 0, {}, Bytes(100, 1), 0)},
        {"image size below the rows", Bmp(40, 10, 10, 24, 0, {}, Bytes(400, 1), 20)},
        {"huge dims", Bmp(40, 0x7FFFFFFF, 0x7FFFFFFF, 8, 1, Palette(256), {0, 1})},
        {"top-down run-length", Bmp(40, 4, -4, 8, 1, Palette(256), {0, 1})},
        {"zero width", Bmp(40, 0, 4, 8, 1, Palette(256), {0, 1})},
        {"palette too small", Bmp(40, 4, 1, 8, 0, Palette(4), Bytes(4, 0), 0, 256)},
        {"bits per pixel 4", Bmp(40, 8, 1, 4, 0, Palette(16), Bytes(4, 0))},
        {"compression 2", Bmp(40, 4, 1, 8, 2, Palette(256), Bytes(4, 0))},
        {"file size field", [] { Bytes b = Bmp(40, 1, 1, 24, 0, {}, Bytes(4, 0)); b.push_back(0); return b; }()},
    };
    for (const auto& [name, bytes] : cases) {
        GR_FORMAT format;
        ImgDims dims;
        u32 levels;
        EXPECT_EQ(ImgBmpProbe(bytes.data(), (u32)bytes.size(), &format, &dims, &levels), 0u) << name;
    }
}

}  // namespace
