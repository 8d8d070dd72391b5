// DDS: files written by ImageMagick decode to its pixels, ours read back in
// it, and the header rules (level fit, header sizes, cube maps, flags).
#include "ImgFileTestUtil.h"

namespace {

using namespace imgtest;

// Checks the DDS probe, both decoders and the writer, partly against ImageMagick and partly on
// files from our own writer with single fields overwritten. DdsProbe drops the kind output so that
// the probe fits the shared Decode helper; tests that look at the kind call ImgDdsProbe directly.
// The header tests start from WriteDds and patch its result with Put32, so they rely on the writer
// making a file that the probe accepts unpatched. The probe runs before a decoder, which needs the
// format, size and level count it reports.
u32 DdsProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    u32 kind;
    return ImgDdsProbe(data, bytes, format, dims, levels, &kind);
}

struct ToolCase {
    // Goes into the tool's dds:compression option and also keeps the temporary file names of the
    // cases apart.
    const char* compression;
    bool alpha;
    GR_FORMAT format;
    u32 tolerance;  // DXT endpoints and interpolation round differently
};

class DdsToolTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(DdsToolTest, ImageMagickFileDecodesToItsPixels) {
    REQUIRE_TOOL(kConvert);
    const ToolCase& c = GetParam();
    const u32 w = 64, h = 32;
    const std::string in = TempPath(std::string("dds-in-") + c.compression + ".pam");
    const std::string out = TempPath(std::string("dds-") + c.compression + ".dds");
    ASSERT_TRUE(WriteFile(in, MakePam(MakePicture(w, h, 21, c.alpha), w, h, c.alpha)));
    ASSERT_EQ(RunTool({kConvert, in, "-define", std::string("dds:compression=") + c.compression, "-define",
                       "dds:mipmaps=6", "DDS:" + out}),
              0);
    u32 tw, th;
    Argb tool;
    ASSERT_TRUE(ToolDecode(out, &tw, &th, &tool));

    Image image;
    u32 result = 0;
    ASSERT_TRUE(Decode(DdsProbe, ImgDdsDecode, ReadFile(out), &image, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(image.format, c.format);
    // The six mipmaps asked for come on top of the full-size level: widths 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(image.levels, 7u);
    EXPECT_LE(MaxDiff(ToArgb(image), tool, c.alpha), c.tolerance);
    // The smallest level holds about the mean of the picture: red for an
    // opaque one, alpha otherwise.
    const u32 shift = c.alpha ? 24 : 16;
    const Argb last = ToArgb(image, 6);
    double sum = 0, want = 0;
    for (u32 v : last)
        sum += (v >> shift) & 0xFF;
    for (u32 v : tool)
        want += (v >> shift) & 0xFF;
    // The wide margin allows for the tool's filter and for DXT rounding; the point is that the
    // last level was read from the right place in the file.
    EXPECT_NEAR(sum / last.size(), want / tool.size(), 12.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, DdsToolTest,
                         ::testing::Values(ToolCase{"dxt1", false, GR_FORMAT_DXT1, 3},
                                           ToolCase{"dxt5", true, GR_FORMAT_DXT5, 3},
                                           ToolCase{"none", true, GR_FORMAT_ARGB8888, 0}));

TEST(DdsTest, OurFilesReadBackInImageMagick) {
    REQUIRE_TOOL(kConvert);
    const u32 w = 32, h = 16;
    const struct {
        GR_FORMAT format;
        u32 tolerance;
    } cases[] = {{GR_FORMAT_ARGB8888, 0}, {GR_FORMAT_DXT1, 3}, {GR_FORMAT_DXT5, 3}};
    for (const auto& c : cases) {
        // DXT1 is tested as an opaque format here, so its picture is made without alpha and alpha
        // is left out of the comparison.
        const bool alpha = c.format != GR_FORMAT_DXT1;
        Image image;
        FromArgb(&image, c.format, {w, h}, MakePicture(w, h, 9, alpha));
        const std::string path = TempPath("ours-" + std::to_string(c.format) + ".dds");
        ASSERT_TRUE(WriteFile(path, Encode(ImgDdsEncode, image)));
        u32 tw, th;
        Argb tool;
        ASSERT_TRUE(ToolDecode(path, &tw, &th, &tool)) << c.format;
        EXPECT_EQ(tw, w);
        EXPECT_EQ(th, h);
        // Our side is the image after conversion, not the source picture, so what DXT compression
        // loses does not count, just how the two sides decode the same blocks.
        EXPECT_LE(MaxDiff(ToArgb(image), tool, alpha), c.tolerance) << c.format;
    }
}

// Fills level n with the byte 0x11 * (n + 1), so one decoded byte tells which level it came from:
// 0x11 for level 0, 0x77 for level 6. Beyond 15 levels the value would no longer fit a byte.
Bytes WriteDds(GR_FORMAT format, ImgDims dims, u32 levels) {
    Image image;
    image.Alloc(format, dims, levels);
    for (u32 level = 0; level < levels; ++level)
        std::memset(image.bits[level], (int)(0x11 * (level + 1)), ImgCalcFormatLevelSize(format, dims, level));
    return Encode(ImgDdsEncode, image, levels);
}

// The four bytes from offset on must lie inside the buffer; nothing is checked here.
void Put32(Bytes* b, u32 offset, u32 value) {
    std::memcpy(&(*b)[offset], &value, 4);
}

TEST(DdsTest, LevelsThatDoNotFitAreDropped) {
    // Announces 10 levels and holds the bytes of 7.
    Bytes file = WriteDds(GR_FORMAT_ARGB8888, {512, 512}, 10);
    // Starts at 128, the magic number of 4 bytes and the header of 124.
    u32 size7 = 128;
    for (u32 level = 0; level < 7; ++level)
        size7 += ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, {512, 512}, level);
    // The five extra bytes begin level 7, which needs 4 * 4 * 4 = 64, so a level present in part
    // must be dropped too.
    file.resize(size7 + 5);
    Image image;
    ASSERT_TRUE(Decode(DdsProbe, ImgDdsDecode, file, &image));
    EXPECT_EQ(image.levels, 7u);
    EXPECT_EQ(image.bits[6][0], 0x77);
}

TEST(DdsTest, HeaderSizes) {
    const Bytes good = WriteDds(GR_FORMAT_DXT1, {8, 8}, 1);
    for (u32 size : {120u, 121u, 123u, 124u}) {
        Bytes file = good;
        // Offset 4 is the header's own size field. The file keeps its length, so the stated size
        // alone decides.
        Put32(&file, 4, size);
        GR_FORMAT format;
        ImgDims dims;
        u32 levels, kind;
        EXPECT_EQ(ImgDdsProbe(file.data(), (u32)file.size(), &format, &dims, &levels, &kind),
                  size == 120 || size == 124 ? 1u : 0u)
            << size;
    }
}

TEST(DdsTest, CubeMaps) {
    Bytes file = WriteDds(GR_FORMAT_ARGB8888, {4, 4}, 1);
    // 4 * 4 pixels of 4 bytes.
    const u32 face = 64;
    // The writer's single level serves as face 0, filled with 0x11; faces 1 to 5 follow it, filled
    // with 0x21 to 0x25.
    for (u32 f = 1; f < 6; ++f)
        file.insert(file.end(), face, (u8)(0x20 + f));
    // Offset 112 holds the cube map flag 0x200 and one bit for each of the six faces, together
    // 0xFC00.
    Put32(&file, 112, 0x200 | 0xFC00);
    GR_FORMAT format;
    ImgDims dims;
    u32 levels, kind;
    ASSERT_TRUE(ImgDdsProbe(file.data(), (u32)file.size(), &format, &dims, &levels, &kind));
    EXPECT_EQ(kind, (u32)IMG_DDS_KIND_CUBE);
    Image image;
    ASSERT_TRUE(Decode(DdsProbe, ImgDdsDecode, file, &image));
    EXPECT_EQ(image.bits[0][0], 0x11);  // the first face

    ImgBits* faces = ImgMemAllocCube(GR_FORMAT_ARGB8888, {4, 4}, 1);
    EXPECT_EQ(ImgDdsDecodeCube(file.data(), (u32)file.size(), format, dims, 1, faces), 1u);
    // Indexed by face, level and byte. The last face has the right value only if the five before
    // it were stepped over by their exact size.
    EXPECT_EQ(faces[5][0][0], 0x25);
    // A cube whose data ends early is an error, not a read past the end.
    EXPECT_EQ(ImgDdsDecodeCube(file.data(), (u32)file.size() - 1, format, dims, 1, faces), 0u);
    // One call releases the faces, their level pointers and the pixels.
    MemFree(faces);

    Put32(&file, 112, 0x200 | 0x7C00);  // one face missing
    EXPECT_EQ(ImgDdsProbe(file.data(), (u32)file.size(), &format, &dims, &levels, &kind), 0u);
}

TEST(DdsTest, PixelFormatFlagsOfTheWriter) {
    const struct {
        GR_FORMAT format;
        // Expected pixel format flags at offset 80: 0x41 joins RGB (0x40) with the alpha bit
        // (0x1), and 0x4 says that a four-character code names the format.
        u32 flags;
        u32 alphaMask;
    } cases[] = {{GR_FORMAT_A8, 0x2, 0xFF}, {GR_FORMAT_L8, 0x20000, 0}, {GR_FORMAT_ARGB8888, 0x41, 0xFF000000},
                 {GR_FORMAT_VU88, 0x80000, 0}, {GR_FORMAT_DXT5, 0x4, 0}};
    for (const auto& c : cases) {
        const Bytes file = WriteDds(c.format, {8, 8}, 1);
        EXPECT_EQ(Le32(file, 80), c.flags) << c.format;
        EXPECT_EQ(Le32(file, 104), c.alphaMask) << c.format;
        Image image;
        ASSERT_TRUE(Decode(DdsProbe, ImgDdsDecode, file, &image)) << c.format;
        EXPECT_EQ(image.format, c.format);
    }
    Image p8;
    p8.Alloc(GR_FORMAT_P8, {4, 4}, 1);
    // Set to 1 so that the 0 below must come from the writer, which has to refuse palette images
    // and leave no bytes.
    u32 result = 1;
    EXPECT_TRUE(Encode(ImgDdsEncode, p8, 1, &result).empty());
    EXPECT_EQ(result, 0u);
}

TEST(DdsTest, MalformedHeadersAreRejected) {
    const Bytes good = WriteDds(GR_FORMAT_DXT1, {8, 8}, 4);
    // Patches a fresh copy, so the cases do not affect one another.
    auto with = [&](u32 offset, u32 value) {
        Bytes b = good;
        Put32(&b, offset, value);
        return b;
    };
    // The first case has 2^60 pixels, whose size would wrap in 32 bits and could look small
    // enough. An 8x8 DXT1 level is four blocks of 8 bytes, so 31 bytes cut it by one, and 127
    // bytes are one short of the header.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"level sizes beyond 32 bits", [&] { Bytes b = with(12, 0x40000000); Put32(&b, 16, 0x40000000); return b; }()},
        {"huge width", with(16, 0xFFFFFFFF)},
        {"zero height", with(12, 0)},
        {"mip count 0", with(28, 0)},
        {"no pixel format flag", with(8, 0x7)},
        {"pixel format size", with(76, 24)},
        {"code without flag", with(80, 0)},
        {"unknown code", with(84, 0x36545844)},
        {"first level cut", Bytes(good.begin(), good.begin() + 128 + 31)},
        {"short", Bytes(good.begin(), good.begin() + 127)},
    };
    for (const auto& [name, bytes] : cases) {
        GR_FORMAT format;
        ImgDims dims;
        u32 levels, kind;
        EXPECT_EQ(ImgDdsProbe(bytes.data(), (u32)bytes.size(), &format, &dims, &levels, &kind), 0u) << name;
    }
    // A mip count far above the chain is limited to it.
    Bytes many = with(28, 0xFFFFFFFF);
    GR_FORMAT format;
    ImgDims dims;
    u32 levels, kind;
    ASSERT_TRUE(ImgDdsProbe(many.data(), (u32)many.size(), &format, &dims, &levels, &kind));
    // An 8x8 image has the levels 8, 4, 2 and 1. Too high a count is cut down, whereas a count of
    // 0 is refused above.
    EXPECT_EQ(levels, 4u);
}

}  // namespace
