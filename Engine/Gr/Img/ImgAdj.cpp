// Colour adjustment: builders of the affine colour matrix, and per-format
// adjusters that apply it in fixed point to every texel, or to the endpoints
// of DXT blocks without decoding them.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cmath>
#include <new>

#include "Base/Os/OsErr.h"

// The matrix times 65536, truncated toward zero.
struct ImgAdjFixed {
    i32 m[3][4];
};

// One adjuster per format; the objects are created by ImgAdjRegister and live
// until exit.
class CImgAdjuster {
public:
    explicit CImgAdjuster(GR_FORMAT format);
    CImgAdjuster(const CImgAdjuster&) = delete;
    CImgAdjuster& operator=(const CImgAdjuster&) = delete;

    // Rewrites one level of dims texels in place.
    virtual void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& matrix) const = 0;

    GR_FORMAT m_format;
    THashLink<CImgAdjuster> m_link;

protected:
    ~CImgAdjuster() = default;
};

namespace {

using ImgAdjRegistryT = HASH_DECLARE(CImgAdjuster, CImgFormatKeyTraits, m_link);

TImgRegistry<ImgAdjRegistryT> s_adjRegistry;

// The chroma axes and the grey axis of (blue, green, red), and back.
const ImgAdjMatrix ImgAdjToGreyAxis = {{
    {0.707107f, 0.0f, -0.707107f, 0.0f},
    {-0.408248f, 0.816497f, -0.408248f, 0.0f},
    {0.57735f, 0.57735f, 0.57735f, 0.0f},
}};
const ImgAdjMatrix ImgAdjFromGreyAxis = {{
    {0.707107f, -0.408248f, 0.57735f, 0.0f},
    {0.0f, 0.816497f, 0.57735f, 0.0f},
    {-0.707107f, -0.408248f, 0.57735f, 0.0f},
}};

i32 ToFixed(float v) {
    const double f = (double)v * 65536.0;
    if (!(f > -2147483648.0))  // NaN too
        return f != f ? 0 : INT32_MIN;
    if (f >= 2147483647.0)
        return INT32_MAX;
    return (i32)f;
}

inline u32 Channel(const i32* row, u32 b, u32 g, u32 r) {
    i64 v = (i64)row[0] * b + (i64)row[1] * g + (i64)row[2] * r + row[3];
    v = v < 0 ? 0 : v > 0xFFFFFF ? 0xFFFFFF : v;
    return (u32)(v >> 16);
}

// Blue, green, red (0 to 255) through the matrix, in place.
inline void AdjRgb(const ImgAdjFixed& f, u32* b, u32* g, u32* r) {
    const u32 nb = Channel(f.m[0], *b, *g, *r);
    const u32 ng = Channel(f.m[1], *b, *g, *r);
    const u32 nr = Channel(f.m[2], *b, *g, *r);
    *b = nb;
    *g = ng;
    *r = nr;
}

// The low 24 bits of an ARGB value through the matrix; the top byte stays.
inline u32 AdjArgb(const ImgAdjFixed& f, u32 px) {
    u32 b = px & 0xFF, g = (px >> 8) & 0xFF, r = (px >> 16) & 0xFF;
    AdjRgb(f, &b, &g, &r);
    return (px & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// New luminance of every 8-bit luminance: grey through the matrix, then weighed.
void BuildLuminanceTable(const ImgAdjFixed& f, u8 table[256]) {
    for (u32 l = 0; l < 256; ++l) {
        u32 b = l, g = l, r = l;
        AdjRgb(f, &b, &g, &r);
        table[l] = (u8)((14443 * r + 46649 * g + 4701 * b) >> 16);
    }
}

inline u32 AdjEndpoint(const ImgAdjFixed& f, u32 c) {
    u32 b = ImgUp5(c), g = ImgUp6(c >> 5), r = ImgUp5(c >> 11);
    AdjRgb(f, &b, &g, &r);
    return (ImgDn5(r) << 11) | (ImgDn6(g) << 5) | ImgDn5(b);
}

inline std::size_t Texels(const ImgDims& dims) {
    return (std::size_t)dims.x * dims.y;
}

class CImgAdj8888 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i)
            ImgStore32(bits + 4 * i, AdjArgb(f, ImgLoad32(bits + 4 * i)));
    }
};

class CImgAdj888 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i, bits += 3) {
            u32 b = bits[0], g = bits[1], r = bits[2];
            AdjRgb(f, &b, &g, &r);
            bits[0] = (u8)b;
            bits[1] = (u8)g;
            bits[2] = (u8)r;
        }
    }
};

class CImgAdj4444 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i) {
            const u32 px = ImgLoad16(bits + 2 * i);
            u32 b = ImgPrec(IMG_PREC_UP_8_4, px & 15), g = ImgPrec(IMG_PREC_UP_8_4, (px >> 4) & 15),
                r = ImgPrec(IMG_PREC_UP_8_4, (px >> 8) & 15);
            AdjRgb(f, &b, &g, &r);
            const u32 out = (px & 0xF000) | (ImgPrec(IMG_PREC_DN_4_8, r) << 8) | (ImgPrec(IMG_PREC_DN_4_8, g) << 4) |
                            ImgPrec(IMG_PREC_DN_4_8, b);
            ImgStore16(bits + 2 * i, (u16)out);
        }
    }
};

// ARGB 1555 keeps bit 15; RGB 555 clears it.
template <bool keepTop>
class CImgAdj555 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i) {
            const u32 px = ImgLoad16(bits + 2 * i);
            u32 b = ImgUp5(px), g = ImgUp5(px >> 5), r = ImgUp5(px >> 10);
            AdjRgb(f, &b, &g, &r);
            const u32 out = (keepTop ? px & 0x8000 : 0) | (ImgDn5(r) << 10) | (ImgDn5(g) << 5) | ImgDn5(b);
            ImgStore16(bits + 2 * i, (u16)out);
        }
    }
};

class CImgAdj565 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i)
            ImgStore16(bits + 2 * i, (u16)AdjEndpoint(f, ImgLoad16(bits + 2 * i)));
    }
};

// AL 88: luminance in the low byte, alpha in the high byte.
class CImgAdjAL88 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        u8 table[256];
        BuildLuminanceTable(f, table);
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i)
            bits[2 * i] = table[bits[2 * i]];
    }
};

// AL 44: luminance in the low nibble, alpha in the high nibble.
class CImgAdjAL44 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        u8 table[256];
        BuildLuminanceTable(f, table);
        u8 nibble[16];
        for (u32 l = 0; l < 16; ++l)
            nibble[l] = (u8)ImgPrec(IMG_PREC_DN_4_8, table[17 * l]);
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i)
            bits[i] = (u8)((bits[i] & 0xF0) | nibble[bits[i] & 15]);
    }
};

// AL 8 and L 8: the single byte is the luminance.
class CImgAdjL8 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        u8 table[256];
        BuildLuminanceTable(f, table);
        for (std::size_t i = 0, n = Texels(dims); i < n; ++i)
            bits[i] = table[bits[i]];
    }
};

inline u32 BlockCount(const ImgDims& dims) {
    return ((dims.x + 3) / 4) * ((dims.y + 3) / 4);
}

// Colour half of a DXT1 block: the new endpoints keep the block's mode.
class CImgAdjDxt1 final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (u32 i = 0, n = BlockCount(dims); i < n; ++i, bits += 8) {
            const u32 ends = ImgLoad32(bits);
            const u32 c0 = ends & 0xFFFF, c1 = ends >> 16;
            const u32 e0 = AdjEndpoint(f, c0), e1 = AdjEndpoint(f, c1);
            u32 indices = ImgLoad32(bits + 4);
            const bool four = c0 > c1;
            u32 n0 = e0, n1 = e1;
            if (four ? e0 < e1 : e0 >= e1) {
                n0 = e1;
                n1 = e0;
                if (four)
                    indices ^= 0x55555555u;
                else
                    indices ^= ~(indices >> 1) & 0x55555555u;  // 0 and 1 exchange; 2 and 3 stay
            }
            if (four && e0 == e1)
                indices = 0;  // read in three-colour mode now: no texel may turn transparent
            ImgStore32(bits, n0 | (n1 << 16));
            ImgStore32(bits + 4, indices);
        }
    }
};

// Colour half (second 8 bytes) of DXT2 to DXT5 blocks: always four colours.
class CImgAdjDxtAlpha final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (u32 i = 0, n = BlockCount(dims); i < n; ++i, bits += 16) {
            u8* color = bits + 8;
            const u32 ends = ImgLoad32(color);
            u32 e0 = AdjEndpoint(f, ends & 0xFFFF), e1 = AdjEndpoint(f, ends >> 16);
            u32 indices = ImgLoad32(color + 4);
            if (e0 < e1) {
                const u32 t = e0;
                e0 = e1;
                e1 = t;
                indices ^= 0x55555555u;
            } else if (e0 == e1) {
                indices = 0;
            }
            ImgStore32(color, e0 | (e1 << 16));
            ImgStore32(color + 4, indices);
        }
    }
};

// DXTL keeps the intensity in the alpha block: decode, adjust, encode again.
class CImgAdjDxtl final : public CImgAdjuster {
public:
    using CImgAdjuster::CImgAdjuster;
    void Adjust(u8* bits, const ImgDims& dims, const ImgAdjFixed& f) const override {
        for (u32 i = 0, n = BlockCount(dims); i < n; ++i, bits += 16) {
            u32 pixels[16];
            ImgDxtDecodeBlock(pixels, bits, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
            for (u32 k = 0; k < 16; ++k)
                pixels[k] = AdjArgb(f, pixels[k]);
            u32 words[4], count;
            ImgDxtEncodeBlock(words, &count, pixels, DXT_COLOR_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
            ASSERT(count == 4);
            for (u32 k = 0; k < 4; ++k)
                ImgStore32(bits + 4 * k, words[k]);
        }
    }
};

inline u32 LevelDim(u32 dim) {
    return dim > 1 ? dim >> 1 : 1;
}

}  // namespace

CImgAdjuster::CImgAdjuster(GR_FORMAT format) : m_format(format) {
    ASSERT(!s_adjRegistry->Find(format));
    s_adjRegistry->Add(this, (u32)format);
}

void ImgAdjRegister() {
    s_adjRegistry.Create();
    static CImgAdj8888 s_argb8888(GR_FORMAT_ARGB8888);
    static CImgAdj8888 s_xrgb8888(GR_FORMAT_XRGB8888);
    static CImgAdj4444 s_argb4444(GR_FORMAT_ARGB4444);
    static CImgAdj555<true> s_argb1555(GR_FORMAT_ARGB1555);
    static CImgAdj888 s_rgb888(GR_FORMAT_RGB888);
    static CImgAdj565 s_rgb565(GR_FORMAT_RGB565);
    static CImgAdj555<false> s_rgb555(GR_FORMAT_RGB555);
    static CImgAdjAL88 s_al88(GR_FORMAT_AL88);
    static CImgAdjAL44 s_al44(GR_FORMAT_AL44);
    static CImgAdjL8 s_al8(GR_FORMAT_AL8);
    static CImgAdjL8 s_l8(GR_FORMAT_L8);
    static CImgAdjDxt1 s_dxt1(GR_FORMAT_DXT1);
    static CImgAdjDxtAlpha s_dxt2(GR_FORMAT_DXT2);
    static CImgAdjDxtAlpha s_dxt3(GR_FORMAT_DXT3);
    static CImgAdjDxtAlpha s_dxt4(GR_FORMAT_DXT4);
    static CImgAdjDxtAlpha s_dxt5(GR_FORMAT_DXT5);
    static CImgAdjDxtl s_dxtl(GR_FORMAT_DXTL);
}

void ImgAdjMatrixIdentity(ImgAdjMatrix* m) {
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 4; ++j)
            m->m[i][j] = i == j ? 1.0f : 0.0f;
    }
}

void ImgAdjMatrixConcat(const ImgAdjMatrix& a, ImgAdjMatrix* m) {
    ImgAdjMatrix r;
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (u32 k = 0; k < 3; ++k)
                sum += a.m[i][k] * m->m[k][j];
            r.m[i][j] = j == 3 ? sum + a.m[i][3] : sum;
        }
    }
    *m = r;
}

void ImgAdjMatrixBrightnessContrastRgb(float blueBrightness, float greenBrightness, float redBrightness,
                                       float contrast, ImgAdjMatrix* m) {
    const float brightness[3] = {blueBrightness, greenBrightness, redBrightness};
    ImgAdjMatrix a;
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j)
            a.m[i][j] = i == j ? contrast : 0.0f;
        a.m[i][3] = (2.0f * brightness[i] + 1.0f - contrast) * 128.0f;
    }
    ImgAdjMatrixConcat(a, m);
}

void ImgAdjMatrixBrightnessContrast(float brightness, float contrast, ImgAdjMatrix* m) {
    ImgAdjMatrixBrightnessContrastRgb(brightness, brightness, brightness, contrast, m);
}

void ImgAdjMatrixScale(float blueGain, float greenGain, float redGain, ImgAdjMatrix* m) {
    const ImgAdjMatrix a = {{
        {blueGain, 0.0f, 0.0f, 0.0f},
        {0.0f, greenGain, 0.0f, 0.0f},
        {0.0f, 0.0f, redGain, 0.0f},
    }};
    ImgAdjMatrixConcat(a, m);
}

void ImgAdjMatrixHueSaturation(float angle, float saturation, float luminance, ImgAdjMatrix* m) {
    const float c = saturation * std::cos(angle), s = saturation * std::sin(angle);
    const ImgAdjMatrix rotate = {{
        {c, s, 0.0f, 0.0f},
        {-s, c, 0.0f, 0.0f},
        {0.0f, 0.0f, luminance, 0.0f},
    }};
    ImgAdjMatrixConcat(ImgAdjToGreyAxis, m);
    ImgAdjMatrixConcat(rotate, m);
    ImgAdjMatrixConcat(ImgAdjFromGreyAxis, m);
}

u32 ImgAdjCanApply(GR_FORMAT format) {
    const u32 kind = format < GR_FORMATS ? ImgFmtClassify(format) : 0;
    return (kind & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)) && !(kind & IMG_FMT_PALETTED) && s_adjRegistry->Find(format) ? 1
                                                                                                               : 0;
}

void ImgAdjApply(u8* const* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, const ImgAdjMatrix* matrix) {
    ASSERT(ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE));
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levels);
    ASSERT(matrix);
    const CImgAdjuster* adj = s_adjRegistry->Find(format);
    ASSERT(adj);
    ImgAdjFixed f;
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 4; ++j)
            f.m[i][j] = ToFixed(matrix->m[i][j]);
    }
    ImgDims d = dims;
    for (u32 level = 0; level < levels; ++level) {
        adj->Adjust(bits[level], d, f);
        d = {LevelDim(d.x), LevelDim(d.y)};
    }
}
