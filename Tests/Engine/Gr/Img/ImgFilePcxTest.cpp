// PCX and DCX: files from ImageMagick and netpbm decode to their pixels,
// ours read back in ImageMagick, and the run-length and page rules.
#include "ImgFileTestUtil.h"

namespace {

using namespace imgtest;

constexpr const char* kPpmToPcx = "/usr/bin/ppmtopcx";

// Pixels are grouped by five along the flat index, and each odd group takes the colour of its
// first pixel: pixels 5 to 9 all become pixel 5. Even groups stay as MakePicture made them, so a
// file holds both runs and changing bytes. The groups ignore row ends, so a run may cross from one
// row to the next.
Argb PcxPicture(u32 w, u32 h, u32 seed) {
    Argb px = MakePicture(w, h, seed, false);
    for (u32 i = 0; i < w * h; ++i)
        if ((i / 5) % 2)
            px[i] = px[i / 5 * 5];  // runs
    return px;
}

struct ToolCase {
    const char* name;
    std::vector<std::string> options;
    GR_FORMAT format;
};

class PcxToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(PcxToolTest, ImageMagickFileDecodesToItsPixels) {
    REQUIRE_TOOL(kConvert);
    const ToolCase& c = GetParam();
    // The width is even so that a line needs no padding byte. The probe refuses lines longer than
    // the width, as the "padded lines" case below shows.
    const u32 w = 46, h = 21;
    const std::string in = TempPath(std::string("pcx-in-") + c.name + ".pam");
    const std::string out = TempPath(std::string("pcx-") + c.name + ".pcx");
    ASSERT_TRUE(WriteFile(in, MakePam(PcxPicture(w, h, 70), w, h, false)));
    std::vector<std::string> argv = {kConvert, in};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("PCX:" + out);
    ASSERT_EQ(RunTool(argv), 0);
    u32 tw, th;
    Argb tool;
    // The reference is ImageMagick's own reading of the PCX, not the picture that went in, because
    // "-colors 100" changes the pixels of the palette case.
    ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));
    Image image;
    u32 result = 0;
    ASSERT_TRUE(Decode(ImgPcxProbe, ImgPcxDecode, ReadFile(out), &image, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(image.format, c.format);
    Argb ours = ToArgb(image);
    for (u32& v : ours)
        v |= 0xFF000000u;
    EXPECT_EQ(MaxDiff(ours, tool), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PcxToolTest,
                         ::testing::Values(ToolCase{"rgb", {}, GR_FORMAT_RGB888},
                                           ToolCase{"palette", {"-colors", "100", "-type", "Palette"},
                                                    GR_FORMAT_P8}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PcxTest, NetpbmFileDecodesToItsPixels) {
    REQUIRE_TOOL(kPpmToPcx);
    const u32 w = 32, h = 9;
    const Argb picture = PcxPicture(w, h, 71);
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    Bytes file(ppm.begin(), ppm.end());
    // P6 data is red, green, blue for each pixel, top byte of the colour first; alpha is dropped.
    for (u32 v : picture)
        file.insert(file.end(), {(u8)(v >> 16), (u8)(v >> 8), (u8)v});
    const std::string in = TempPath("netpbm.ppm"), out = TempPath("netpbm.pcx");
    ASSERT_TRUE(WriteFile(in, file));
    // At most 174 of the 288 pixels differ in colour, which would fit a palette. "-24bit" makes
    // ppmtopcx write three planes all the same, as the RGB888 check needs.
    ASSERT_EQ(RunTool({kPpmToPcx, "-24bit", in}, out), 0);
    Image image;
    ASSERT_TRUE(Decode(ImgPcxProbe, ImgPcxDecode, ReadFile(out), &image));
    EXPECT_EQ(image.format, GR_FORMAT_RGB888);
    EXPECT_EQ(ToArgb(image), picture);
}

TEST(PcxTest, OurFilesReadBackInImageMagick) {
    REQUIRE_TOOL(kConvert);
    const u32 w = 26, h = 11;
    u32 palette[256];
    // The low byte of an entry is i itself, so no two entries are equal. The mask cuts what
    // overflows the red byte: entry 100 is 0x2BD2C64 before it and 0xFFBD2C64 at the end.
    for (u32 i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (i * 0x070301u & 0xFFFFFF);
    u32 n = 0;
    for (GR_FORMAT format : {GR_FORMAT_RGB888, GR_FORMAT_L8, GR_FORMAT_P8}) {
        Argb picture = PcxPicture(w, h, 80 + n);
        // The P 8 picture is drawn from the palette's own colours, so that indices can stand for
        // it exactly. Pixel i takes entry i / 3, which makes runs of three.
        if (format == GR_FORMAT_P8)
            for (u32 i = 0; i < picture.size(); ++i)
                picture[i] = palette[(i / 3) & 255];
        Image image;
        FromArgb(&image, format, {w, h}, picture, palette);
        const Bytes file = Encode(ImgPcxEncode, image);
        const std::string path = TempPath("ours-" + std::to_string(n++) + ".pcx");
        ASSERT_TRUE(WriteFile(path, file));
        u32 tw, th;
        Argb tool;
        ASSERT_TRUE(ToolDecode(path, &tw, &th, &tool)) << format;
        // Both readers are held against ToArgb(image), not against the picture, since L 8 has
        // already lost the colour by then.
        EXPECT_EQ(MaxDiff(ToArgb(image), tool), 0u) << format;
        Image back;
        ASSERT_TRUE(Decode(ImgPcxProbe, ImgPcxDecode, file, &back));
        EXPECT_EQ(ToArgb(back), ToArgb(image));
    }
}

TEST(PcxTest, RunLengthCoding) {
    // 100 equal bytes: runs of 63 and 37; a single 200 is the pair 193, 200.
    Image image;
    image.Alloc(GR_FORMAT_L8, {101, 1}, 1);
    std::memset(image.bits[0], 7, 100);
    image.bits[0][100] = 200;
    const Bytes file = Encode(ImgPcxEncode, image);
    // Cuts off the 128-byte header and the last 769 bytes, the palette marker and 256 entries of
    // three bytes. What is left is the coded row. A lone 200 needs a count byte because values
    // from 192 up would be read as counts.
    EXPECT_EQ(Bytes(file.begin() + 128, file.end() - 769), (Bytes{192 + 63, 7, 192 + 37, 7, 193, 200}));
    EXPECT_EQ(file[68], 2);

    // Decoding: a run past the row end is cut and the next plane starts
    // afresh; 192 (count 0) and its value produce nothing.
    Bytes rgb(file.begin(), file.begin() + 128);
    // The grey 101x1 header becomes that of a 4x1 picture with three planes: byte 65 is the plane
    // count, 8 and 9 hold the last x (3), 66 and 67 the bytes per line (4).
    rgb[65] = 3;
    rgb[8] = 3;  // width 4
    rgb[9] = 0;
    rgb[66] = 4;
    rgb[67] = 0;
    // 201 asks for nine bytes of 0x11, but the red row has room for four. If the other five were
    // carried over, green would start with 0x11 instead of 0x52.
    rgb.insert(rgb.end(), {192 + 9, 0x11, 192, 0x51, 0x52, 0x53, 0x54, 0x55, 0x21, 0x22, 0x23, 0x24});
    Image back;
    ASSERT_TRUE(Decode(ImgPcxProbe, ImgPcxDecode, rgb, &back));
    ASSERT_EQ(back.format, GR_FORMAT_RGB888);
    const u8* px = back.bits[0];
    for (u32 x = 0; x < 4; ++x) {
        EXPECT_EQ(px[3 * x + 2], 0x11);            // red plane: the cut run
        EXPECT_EQ(px[3 * x + 1], 0x52 + x);        // green plane after 192, 0x51
        EXPECT_EQ(px[3 * x + 0], 0x21 + x);        // blue plane
    }
}

TEST(PcxTest, DcxPagesAreLevels) {
    Image image;
    image.Alloc(GR_FORMAT_RGB888, {8, 4}, 0);
    // 8x4 has four levels: 8x4, 4x2, 2x1 and 1x1. Each gets its own fill value, so a page decoded
    // into the wrong level shows.
    for (u32 level = 0; level < 4; ++level)
        std::memset(image.bits[level], (int)(level + 1) * 0x10, ImgCalcFormatLevelSize(GR_FORMAT_RGB888, {8, 4}, level));
    const Bytes file = Encode(ImgDcxEncode, image, 4);
    EXPECT_EQ(Le32(file, 0), 987654321u);
    // The first page follows the magic, four offsets and the ending 0: 4 + 16 + 4 = 24. The ending
    // 0 is therefore at byte 20.
    EXPECT_EQ(Le32(file, 4), 24u);
    EXPECT_EQ(Le32(file, 20), 0u);
    Image back;
    ASSERT_TRUE(Decode(ImgDcxProbe, ImgDcxDecode, file, &back));
    EXPECT_EQ(back.levels, 4u);
    for (u32 level = 0; level < 4; ++level)
        EXPECT_EQ(back.bits[level][0], (level + 1) * 0x10);

    // One level: magic, one offset, the ending 0, one page.
    const Bytes single = Encode(ImgDcxEncode, image, 1);
    EXPECT_EQ(Le32(single, 4), 12u);
    EXPECT_EQ(Le32(single, 8), 0u);
    EXPECT_EQ(single[12], 10);

    GR_FORMAT format;
    ImgDims dims;
    u32 levels;
    auto probe = [&](const Bytes& b) { return ImgDcxProbe(b.data(), (u32)b.size(), &format, &dims, &levels); };
    Bytes swapped = file;
    std::swap_ranges(swapped.begin() + 8, swapped.begin() + 12, swapped.begin() + 12);
    EXPECT_EQ(probe(swapped), 0u);  // offsets do not rise
    Image other;
    other.Alloc(GR_FORMAT_RGB888, {8, 4}, 0);
    Bytes notHalf = Encode(ImgDcxEncode, other, 2);
    const Bytes bigger = Encode(ImgPcxEncode, other, 1);
    // The file is cut where its second page starts and a full 8x4 page is put there. The offset
    // table stays right, so only the page's size, 8x4 where 4x2 is due, can make the probe fail.
    notHalf.resize(Le32(notHalf, 8));
    notHalf.insert(notHalf.end(), bigger.begin(), bigger.end());
    EXPECT_EQ(probe(notHalf), 0u);  // second page not half the first
    Bytes tooMany = Encode(ImgDcxEncode, image, 4);
    // A fifth 1x1 page for a chain of four levels.
    Image one;
    one.Alloc(GR_FORMAT_RGB888, {1, 1}, 1);
    const Bytes page = Encode(ImgPcxEncode, one);
    Bytes table = {tooMany.begin(), tooMany.begin() + 24};
    // Four more zero bytes make room for a fifth offset in front of the ending 0. The table grows
    // from 24 to 28 bytes, so every old offset must move up by 4.
    table.insert(table.begin() + 20, 4, 0);
    for (u32 i = 0; i < 4; ++i) {
        const u32 o = Le32(table, 4 + 4 * i) + 4;
        std::memcpy(&table[4 + 4 * i], &o, 4);
    }
    // The extra page goes behind the old last page, at the old file size plus the 4 bytes the
    // table grew by. The offsets still rise.
    const u32 fifth = (u32)(tooMany.size() + 4);
    std::memcpy(&table[20], &fifth, 4);
    table.insert(table.end(), tooMany.begin() + 24, tooMany.end());
    table.insert(table.end(), page.begin(), page.end());
    EXPECT_EQ(probe(table), 0u);
}

TEST(PcxTest, MalformedFilesAreRejected) {
    Image image;
    image.Alloc(GR_FORMAT_L8, {16, 8}, 1);
    std::memset(image.bits[0], 3, 128);
    const Bytes good = Encode(ImgPcxEncode, image);
    // Each call changes a fresh copy of the good file, so the cases do not add up.
    auto with = [&](u32 offset, std::initializer_list<u8> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + offset);
        return b;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"padded lines", with(66, {18, 0})},
        {"huge dims", with(8, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"x max below x min", with(4, {9, 0})},
        {"two planes", with(65, {2})},
        {"version 4", with(1, {4})},
        {"short", Bytes(good.begin(), good.begin() + 127)},
        {"colour palette marker missing", [&] { Bytes b = with(68, {1}); b[b.size() - 769] = 0; return b; }()},
    };
    for (const auto& [name, bytes] : cases) {
        GR_FORMAT format;
        ImgDims dims;
        u32 levels;
        EXPECT_EQ(ImgPcxProbe(bytes.data(), (u32)bytes.size(), &format, &dims, &levels), 0u) << name;
    }
    // Run-length data that ends early: an error, the rest zero.
    Bytes cut = good;
    // The line size is set to 256 as well, or the probe would refuse the file before the decoder
    // ran. The 16 bytes kept can code at most 8 runs of 63, 504 bytes, while 8 rows need 2048.
    cut[8] = 0xFF;  // width 256: the data ends long before
    cut[66] = 0;
    cut[67] = 1;
    cut.resize(128 + 16);  // no palette needed for L 8
    Image back;
    // Starts at 1 so that the 0 below must come from the decoder.
    u32 result = 1;
    ASSERT_TRUE(Decode(ImgPcxProbe, ImgPcxDecode, cut, &back, &result));
    EXPECT_EQ(result, 0u);
}

}  // namespace
