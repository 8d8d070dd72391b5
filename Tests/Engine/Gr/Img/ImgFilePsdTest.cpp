// PSD: documents from ImageMagick decode to its pixels, ours read back in
// it, channel and PackBits rules, raw files.
#include "ImgFileTestUtil.h"

namespace {

using namespace imgtest;

struct ToolCase {
    const char* name;
    std::vector<std::string> options;
    bool alpha;
    GR_FORMAT format;
    bool indexed;
};

// ImageMagick keeps the colour of partly transparent pixels of a PSD only
// approximately (it composes them over white): colours are compared where
// the pixel is opaque, alpha everywhere.
u32 MaxDiffOpaque(const Argb& a, const Argb& b) {
    if (a.size() != b.size())
        return 1000;
    Argb x = a, y = b;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if ((x[i] >> 24) != 255 || (y[i] >> 24) != 255) {
            x[i] &= 0xFF000000u;
            y[i] &= 0xFF000000u;
        }
    }
    return MaxDiff(x, y);
}

class PsdToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(PsdToolTest, ImageMagickFileDecodesToItsPixels) {
    REQUIRE_TOOL(kConvert);
    const ToolCase& c = GetParam();
    const u32 w = 36, h = 18;
    Argb picture = MakePicture(w, h, 90, c.alpha);
    for (u32 i = 0; i < w * h; ++i)
        if ((i / 6) % 2)
            picture[i] = picture[i / 6 * 6];
    const std::string in = TempPath(std::string("psd-in-") + c.name + ".pam");
    const std::string out = TempPath(std::string("psd-") + c.name + ".psd");
    ASSERT_TRUE(WriteFile(in, MakePam(picture, w, h, c.alpha)));
    std::vector<std::string> argv = {kConvert, in};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("PSD:" + out);
    u32 tw, th;
    Argb tool;
    if (c.indexed) {
        // ImageMagick does not read indexed documents back: the reference is
        // the reduced picture it wrote.
        const std::string reduced = TempPath("psd-reduced.pam");
        ASSERT_EQ(RunTool({kConvert, in, "-colors", "90", "PAM:" + reduced}), 0);
        ASSERT_TRUE(ParsePam(ReadFile(reduced), &tw, &th, &tool));
        argv[1] = reduced;
        ASSERT_EQ(RunTool(argv), 0);
    } else {
        ASSERT_EQ(RunTool(argv), 0);
        ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));
    }
    Image image;
    u32 result = 0;
    ASSERT_TRUE(Decode(ImgPsdProbe, ImgPsdDecode, ReadFile(out), &image, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(image.format, c.format);
    Argb ours = ToArgb(image);
    if (!c.alpha)
        for (u32& v : ours)
            v |= 0xFF000000u;
    EXPECT_EQ(MaxDiffOpaque(ours, tool), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PsdToolTest,
    ::testing::Values(ToolCase{"rgb", {}, false, GR_FORMAT_RGB888, false},
                      ToolCase{"rgbraw", {"-compress", "None"}, false, GR_FORMAT_RGB888, false},
                      ToolCase{"rgbrle", {"-compress", "RLE"}, false, GR_FORMAT_RGB888, false},
                      ToolCase{"rgbarle", {"-compress", "RLE"}, true, GR_FORMAT_ARGB8888, false},
                      ToolCase{"rgba", {}, true, GR_FORMAT_ARGB8888, false},
                      ToolCase{"grey", {"-colorspace", "Gray", "-type", "Grayscale"}, false, GR_FORMAT_L8, false},
                      ToolCase{"palette", {"-type", "Palette"}, false, GR_FORMAT_P8, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PsdTest, OurFilesReadBackInImageMagick) {
    REQUIRE_TOOL(kConvert);
    const u32 w = 20, h = 10;
    u32 palette[256];
    for (u32 i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (i * 0x050301u & 0xFFFFFF);
    u32 n = 0;
    // (ImageMagick does not read indexed documents; P 8 is checked by our reader.)
    for (GR_FORMAT format : {GR_FORMAT_ARGB8888, GR_FORMAT_RGB888, GR_FORMAT_L8, GR_FORMAT_P8}) {
        Argb picture = MakePicture(w, h, 95 + n, format == GR_FORMAT_ARGB8888);
        if (format == GR_FORMAT_P8)
            for (u32 i = 0; i < picture.size(); ++i)
                picture[i] = palette[(i * 5) & 255];
        Image image;
        FromArgb(&image, format, {w, h}, picture, palette);
        const Bytes file = Encode(ImgPsdEncode, image);
        EXPECT_EQ(file.size(), 40u + (format == GR_FORMAT_P8 ? 768u : 0u) + w * h * ImgFmtGetBitCount(format) / 8);
        const std::string path = TempPath("ours-" + std::to_string(n++) + ".psd");
        ASSERT_TRUE(WriteFile(path, file));
        if (format != GR_FORMAT_P8) {
            u32 tw, th;
            Argb tool;
            ASSERT_TRUE(ToolDecode(path, &tw, &th, &tool)) << format;
            Argb ours = ToArgb(image);
            if (format != GR_FORMAT_ARGB8888)
                for (u32& v : ours)
                    v |= 0xFF000000u;
            // Without layer records ImageMagick takes a fourth channel for an
            // extra channel, not alpha: the colours are compared.
            EXPECT_EQ(MaxDiff(ours, tool, format != GR_FORMAT_ARGB8888), 0u) << format;
        }
        Image back;
        ASSERT_TRUE(Decode(ImgPsdProbe, ImgPsdDecode, file, &back));
        EXPECT_EQ(back.format, format);
        EXPECT_EQ(ToArgb(back), ToArgb(image));
    }
}

// A document of `channels` planes of w x h; rle holds the PackBits rows.
Bytes Psd(u32 mode, u32 channels, u32 w, u32 h, u32 compression, const Bytes& data) {
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, (u8)channels, 0, 0, 0, (u8)h, 0, 0, 0, (u8)w,
               0, 8, 0, (u8)mode};
    b.insert(b.end(), 12, 0);  // colour mode data, resources, layers: empty
    b.insert(b.end(), {0, (u8)compression});
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(PsdTest, Channels) {
    // Five channels: the first four are decoded, the fourth is alpha.
    Bytes planes;
    for (u8 c = 0; c < 5; ++c)
        planes.insert(planes.end(), 2, (u8)(0x10 * (c + 1)));
    Image image;
    ASSERT_TRUE(Decode(ImgPsdProbe, ImgPsdDecode, Psd(3, 5, 2, 1, 0, planes), &image));
    EXPECT_EQ(image.format, GR_FORMAT_ARGB8888);
    EXPECT_EQ(ToArgb(image)[1], 0x40102030u);

    GR_FORMAT format;
    ImgDims dims;
    u32 levels;
    for (const auto& [mode, channels] : {std::pair{2u, 2u}, {1u, 2u}, {3u, 2u}, {4u, 4u}}) {
        const Bytes b = Psd(mode, channels, 2, 1, 0, Bytes(8, 0));
        EXPECT_EQ(ImgPsdProbe(b.data(), (u32)b.size(), &format, &dims, &levels), 0u) << mode << " " << channels;
    }
}

TEST(PsdTest, PackBits) {
    // One grey row of 4 after its 16-bit byte count: header 255 repeats the
    // next byte twice, header 0 copies one byte, header 128 does nothing
    // (ImageMagick ends every row with one).
    const std::vector<std::pair<const char*, Bytes>> good = {
        {"runs and copies", {0, 6, 255, 7, 0, 9, 0, 5}},
        {"no-op ending the row", {0, 7, 255, 7, 0, 9, 0, 5, 128}},
        {"no-ops between packets", {0, 9, 128, 255, 7, 128, 0, 9, 128, 0, 5}},
    };
    u32 result = 0;
    for (const auto& [name, rle] : good) {
        Image image;
        result = 0;
        ASSERT_TRUE(Decode(ImgPsdProbe, ImgPsdDecode, Psd(1, 1, 4, 1, 1, rle), &image, &result)) << name;
        EXPECT_EQ(result, 1u) << name;
        EXPECT_EQ(Bytes(image.bits[0], image.bits[0] + 4), (Bytes{7, 7, 9, 5})) << name;
    }

    // Rows that do not use up their bytes, unpack past the width, or lie past
    // the end of the data are errors.
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"row longer than its packets", {0, 7, 255, 7, 0, 9, 0, 5, 0}},
        {"past the width", {0, 4, 252, 7, 0, 9}},
        {"past the data", {0, 40, 255, 7}},
        {"table past the data", {0}},
    };
    for (const auto& [name, data] : bad) {
        Image back;
        result = 1;
        ASSERT_TRUE(Decode(ImgPsdProbe, ImgPsdDecode, Psd(1, 1, 4, 1, 1, data), &back, &result)) << name;
        EXPECT_EQ(result, 0u) << name;
    }
    // Sections that start past the data, compression 2, raw planes cut short.
    const Bytes whole = Psd(1, 1, 4, 1, 0, {});
    for (const Bytes& b : {Bytes(whole.begin(), whole.begin() + 32),
                           Psd(1, 1, 4, 1, 2, Bytes(4, 0)), Psd(1, 1, 4, 1, 0, Bytes(3, 0))}) {
        Image back;
        result = 1;
        ASSERT_TRUE(Decode(ImgPsdProbe, ImgPsdDecode, b, &back, &result));
        EXPECT_EQ(result, 0u);
    }
    // Dimensions beyond the limits are refused before anything is allocated.
    Bytes huge = Psd(3, 3, 1, 1, 0, {});
    huge[14] = huge[18] = 0x7F;
    GR_FORMAT format;
    ImgDims dims;
    u32 levels;
    EXPECT_EQ(ImgPsdProbe(huge.data(), (u32)huge.size(), &format, &dims, &levels), 0u);
}

TEST(PsdTest, RawFilesHoldLevelZero) {
    Image image;
    FromArgb(&image, GR_FORMAT_RGB565, {5, 3}, MakePicture(5, 3, 1, false));
    const Bytes raw = Encode(ImgRawEncode, image);
    ASSERT_EQ(raw.size(), 30u);
    EXPECT_EQ(std::memcmp(raw.data(), image.bits[0], 30), 0);
    Image p8;
    p8.Alloc(GR_FORMAT_P8, {4, 4}, 1);
    u32 result = 1;
    Encode(ImgRawEncode, p8, 1, &result);
    EXPECT_EQ(result, 0u);
    Encode(ImgRawEncode, image, 2, &result);
    EXPECT_EQ(result, 0u);
}

}  // namespace
