// The download windows' embedded PNG and JPEG images (stb_image), and the
// controls that draw them: an image covering its rectangle and an image bar.
#include <stb/stb_image.h>

#include <algorithm>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Ov/Download/Private/DnDlg.h"

namespace {

constexpr u32 FRACTION_BITS = 16;  // source positions in 1/65536 texels
constexpr i64 HALF = 1 << (FRACTION_BITS - 1);
constexpr u32 WEIGHT_BITS = 8;     // bilinear weights in 1/256

// The texel at a source position, bilinear: colours weighted by their alpha,
// so that transparent texels lend no colour to the edge of what they border.
DnArgb Sample(const DnImagePixels& image, i64 u, i64 v) {
    const i64 maxU = (i64)(image.width - 1) << FRACTION_BITS;
    const i64 maxV = (i64)(image.height - 1) << FRACTION_BITS;
    u = std::clamp<i64>(u, 0, maxU);
    v = std::clamp<i64>(v, 0, maxV);
    const u32 x0 = (u32)(u >> FRACTION_BITS);
    const u32 y0 = (u32)(v >> FRACTION_BITS);
    const u32 x1 = std::min(x0 + 1, image.width - 1);
    const u32 y1 = std::min(y0 + 1, image.height - 1);
    const u32 one = 1u << WEIGHT_BITS;
    const u32 fx = (u32)(u >> (FRACTION_BITS - WEIGHT_BITS)) & (one - 1);
    const u32 fy = (u32)(v >> (FRACTION_BITS - WEIGHT_BITS)) & (one - 1);
    const u32 xs[4] = {x0, x1, x0, x1};
    const u32 ys[4] = {y0, y0, y1, y1};
    const u32 weights[4] = {(one - fx) * (one - fy), fx * (one - fy), (one - fx) * fy, fx * fy};
    u64 alpha = 0;
    u64 colour[3] = {};
    for (u32 i = 0; i < 4; ++i) {
        const u8* p = &image.rgba[((size_t)ys[i] * image.width + xs[i]) * 4];
        const u64 wa = (u64)weights[i] * p[3];
        alpha += wa;
        for (u32 c = 0; c < 3; ++c)
            colour[c] += wa * p[c];
    }
    if (!alpha)
        return 0;
    DnArgb out = (DnArgb)((alpha + (one * one / 2)) >> (2 * WEIGHT_BITS)) << 24;
    for (u32 c = 0; c < 3; ++c)
        out |= (DnArgb)((colour[c] + alpha / 2) / alpha) << (16 - 8 * c);  // red, green, blue
    return out;
}

// An image resampled for a control's size in pixels, kept until the size
// changes: the windows repaint on every step of a download, and resampling
// is most of a paint.
class Resampled {
public:
    template <class SampleAt>
    const DnArgb* For(i64 w, i64 h, SampleAt sampleAt) {
        if (w != m_width || h != m_height) {
            m_pixels.resize((size_t)(w * h));
            for (i64 y = 0; y < h; ++y)
                for (i64 x = 0; x < w; ++x)
                    m_pixels[(size_t)(y * w + x)] = sampleAt(x, y);
            m_width = w;
            m_height = h;
        }
        return m_pixels.data();
    }

private:
    i64 m_width = 0;
    i64 m_height = 0;
    std::vector<DnArgb> m_pixels;
};

// Scaled to cover the rectangle, centred; the overflow is cropped.
class Image final : public DnCtl {
public:
    DnImagePixels m_image;
    Resampled m_resampled;
    void Draw(DnCanvas& canvas) override {
        const OsRect r = canvas.ToPixels(m_rect);
        const i64 w = r.right - r.left;
        const i64 h = r.bottom - r.top;
        if (w <= 0 || h <= 0)
            return;
        // One step for both axes: the one of the side that fits exactly.
        const bool byWidth = w * m_image.height >= h * m_image.width;
        const i64 step = byWidth ? ((i64)m_image.width << FRACTION_BITS) / w
                                 : ((i64)m_image.height << FRACTION_BITS) / h;
        // Pixel centres around the image's centre, so both sides lose the same.
        const auto source = [&](i64 pixel, i64 pixels, u32 texels) {
            return ((i64)texels << (FRACTION_BITS - 1)) + (((2 * pixel + 1 - pixels) * step) >> 1) - HALF;
        };
        const DnArgb* pixels = m_resampled.For(w, h, [&](i64 x, i64 y) {
            return Sample(m_image, source(x, w, m_image.width), source(y, h, m_image.height));
        });
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < w; ++x)
                canvas.Blend((u32)(r.left + x), (u32)(r.top + y), pixels[y * w + x]);
    }
};

// The fill image stretched over the whole bar; the value uncovers its left part.
class ImageBar final : public DnCtl {
public:
    DnArgb colour = 0;
    DnImagePixels m_fillImage;
    Resampled m_resampled;  // the whole bar's; the value uncovers a part
    void Draw(DnCanvas& canvas) override {
        const OsRect r = canvas.ToPixels(m_rect);
        const i64 w = r.right - r.left;
        const i64 h = r.bottom - r.top;
        if (w <= 0 || h <= 0)
            return;
        canvas.Fill(r, colour);
        const u32 value = std::min(Value(), (u32)DN_PERCENT_MAX);
        const i64 filled = (value * w + DN_PERCENT_MAX / 2) / DN_PERCENT_MAX;
        const i64 stepX = ((i64)m_fillImage.width << FRACTION_BITS) / w;
        const i64 stepY = ((i64)m_fillImage.height << FRACTION_BITS) / h;
        const DnArgb* pixels = m_resampled.For(w, h, [&](i64 x, i64 y) {
            return Sample(m_fillImage, (((2 * x + 1) * stepX) >> 1) - HALF, (((2 * y + 1) * stepY) >> 1) - HALF);
        });
        for (i64 y = 0; y < h; ++y)
            for (i64 x = 0; x < filled; ++x)
                canvas.Blend((u32)(r.left + x), (u32)(r.top + y), pixels[y * w + x]);
    }
};

}  // namespace

DnImagePixels DnImageDecode(const DnImage& image) {
    int width = 0;
    int height = 0;
    int channels = 0;
    u8* pixels = stbi_load_from_memory(image.data, (int)image.bytes, &width, &height, &channels, 4);
    // The images are the program's own: one that does not decode is a broken build.
    ASSERT(pixels);
    DnImagePixels decoded;
    decoded.width = (u32)width;
    decoded.height = (u32)height;
    decoded.rgba.assign(pixels, pixels + (size_t)width * height * 4);
    stbi_image_free(pixels);
    return decoded;
}

const DnImage& DnImageGet(u32 image) {
    ASSERT(image < DN_IMAGES);
    return DN_IMAGE_DATA[image];
}

std::unique_ptr<DnCtl> DnCtlImage(u32 id, const OsRect& rect, const DnImage& image) {
    auto ctl = std::make_unique<Image>();
    ctl->m_id = id;
    ctl->m_rect = rect;
    ctl->m_image = DnImageDecode(image);
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlImageBar(u32 id, const OsRect& rect, DnArgb colour, const DnImage& fill) {
    auto ctl = std::make_unique<ImageBar>();
    ctl->m_id = id;
    ctl->m_rect = rect;
    ctl->colour = colour;
    ctl->m_fillImage = DnImageDecode(fill);
    return ctl;
}
