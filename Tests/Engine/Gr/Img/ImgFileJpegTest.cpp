// JPEG writer: a picture of gradients and noise decodes (stb_image) close to
// the original; only XRGB 8888 with one level is written.
#include "ImgFileTestUtil.h"

#include <cmath>

#if OV_HAVE_STB
#include <stb/stb_image.h>
#endif

namespace {

using namespace imgtest;

#if OV_HAVE_STB
// Encodes images in memory and judges the bytes by their start and end markers and by the pixel
// error after stb_image has decoded them. This first test is built only where stb is present; the
// second needs no outside decoder and covers refused input and appending. The fixed random seed
// gives the same noise, and so a repeatable error, on each run.
TEST(JpegTest, DecodesWithinThePsnrOfQuality95) {
    const u32 w = 200, h = 120;
    // Smooth gradients in each channel with noise of +-4.
    Argb picture(w * h);
    CRandom random;
    random.Seed(77);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            // Adds -4 to 4 and clamps to a byte: at x = 199 the base is 253, and 253 + 4 = 257
            // becomes 255.
            auto ch = [&](u32 base) {
                const int v = (int)base + (int)(random.Get() % 9) - 4;
                return (u32)(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            picture[y * w + x] = 0xFF000000u | ch(255 * x / w) << 16 | ch(255 * y / h) << 8 | ch(128 + (x + y) / 3);
        }
    }
    Image image;
    image.Alloc(GR_FORMAT_XRGB8888, {w, h}, 1);
    std::memcpy(image.bits[0], picture.data(), w * h * 4);
    u32 result = 0;
    const Bytes file = Encode(ImgJpegEncode, image, 1, &result);
    ASSERT_EQ(result, 1u);
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);

    int dw = 0, dh = 0, comp = 0;
    u8* rgb = stbi_load_from_memory(file.data(), (int)file.size(), &dw, &dh, &comp, 3);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ((u32)dw, w);
    ASSERT_EQ((u32)dh, h);
    double sse = 0;
    for (u32 i = 0; i < w * h; ++i) {
        for (u32 c = 0; c < 3; ++c) {
            // The shift is 16, 8 and 0 for c = 0, 1 and 2, matching the red, green, blue order of
            // stb_image.
            const double d = (double)rgb[3 * i + c] - (double)((picture[i] >> (16 - 8 * c)) & 0xFF);
            sse += d * d;
        }
    }
    stbi_image_free(rgb);
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / (sse / (w * h * 3)));
    // 38 dB allows a mean squared error of about 10.3, or roughly 3.2 steps per channel.
    EXPECT_GE(psnr, 38.0);
}
#endif

TEST(JpegTest, OnlyOneLevelOfXrgb8888IsWritten) {
    Image argb;
    argb.Alloc(GR_FORMAT_ARGB8888, {8, 8}, 1);
    Image xrgb;
    xrgb.Alloc(GR_FORMAT_XRGB8888, {8, 8}, 0);
    std::memset(xrgb.bits[0], 0x80, 256);
    u32 result = 1;
    EXPECT_TRUE(Encode(ImgJpegEncode, argb, 1, &result).empty());
    EXPECT_EQ(result, 0u);
    // Asking for two levels must fail, not quietly write the first one.
    Encode(ImgJpegEncode, xrgb, 2, &result);
    EXPECT_EQ(result, 0u);
    // The bytes are appended to what the file data holds.
    ImgFileData file;
    const u8 lead[3] = {1, 2, 3};
    file.Append(lead, 3);
    EXPECT_EQ(ImgJpegEncode(xrgb.bits, nullptr, GR_FORMAT_XRGB8888, {8, 8}, 1, &file), 1u);
    EXPECT_EQ(file[0], 1);
    // The start marker follows the three lead bytes, which must stay untouched.
    EXPECT_EQ(file[3], 0xFF);
    EXPECT_EQ(file[4], 0xD8);
}

}  // namespace
