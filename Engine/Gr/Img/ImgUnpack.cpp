// Unpacking of two 7-bit masks carried in one alpha channel: the low half
// (0 to 127) or the high half (128 to 255) is stretched to full range.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <new>

#include "Base/Os/OsErr.h"

// One unpacker per format and half; created by ImgUnpackRegister, they live
// until exit.
class CImgUnpacker {
public:
    CImgUnpacker(GR_FORMAT format, u32 lowHalf);
    CImgUnpacker(const CImgUnpacker&) = delete;
    CImgUnpacker& operator=(const CImgUnpacker&) = delete;

    // Rewrites the alpha of one level of dims texels in place.
    virtual void Unpack(u8* bits, const ImgDims& dims) const = 0;

    GR_FORMAT m_format;
    // Kept as exactly 0 or 1, because key comparison tests for equality, not truth.
    u32 m_lowHalf;
    THashLink<CImgUnpacker> m_link;

protected:
    ~CImgUnpacker() = default;
};

namespace {

struct UnpackKey {
    GR_FORMAT format;
    u32 lowHalf;
};

inline u32 UnpackHash(GR_FORMAT format, u32 lowHalf) {
    // Pairs may collide: format 1 low and format 2 high both hash to 2, so Equal has to compare
    // both fields.
    return lowHalf ? (u32)format << 1 : (u32)format;
}

class CImgUnpackKeyTraits {
public:
    using Key = UnpackKey;
    static u32 Hash(Key key) { return UnpackHash(key.format, key.lowHalf); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return UnpackHash(node->m_format, node->m_lowHalf);
    }
    template <class N>
    static bool Equal(const N* node, Key key) {
        return node->m_format == key.format && node->m_lowHalf == key.lowHalf;
    }
};

using ImgUnpackRegistryT = HASH_DECLARE(CImgUnpacker, CImgUnpackKeyTraits, m_link);

// Static storage starts zeroed, so the table pointer is null until Create runs.
TImgRegistry<ImgUnpackRegistryT> s_unpackRegistry;

template <bool lowHalf>
inline u32 MapAlpha(u32 a) {
    // Low half: 127 gives 254, and anything from 128 up saturates to 255. High half: 128 gives 0
    // and 255 gives 254, while anything below 128 gives 0.
    if (lowHalf)
        return a < 128 ? 2 * a : 255;
    return a >= 128 ? 2 * (a - 128) : 0;
}

template <bool lowHalf>
class CImgUnpack8888 final : public CImgUnpacker {
public:
    using CImgUnpacker::CImgUnpacker;
    void Unpack(u8* bits, const ImgDims& dims) const override {
        for (std::size_t i = 0, n = (std::size_t)dims.x * dims.y; i < n; ++i)
            bits[4 * i + 3] = (u8)MapAlpha<lowHalf>(bits[4 * i + 3]);
    }
};

template <bool lowHalf>
class CImgUnpackDxt5 final : public CImgUnpacker {
public:
    using CImgUnpacker::CImgUnpacker;
    void Unpack(u8* bits, const ImgDims& dims) const override {
        // Partial blocks count as whole ones: 5x5 texels take 2 x 2 = 4 blocks.
        const u32 blocks = ((dims.x + 3) / 4) * ((dims.y + 3) / 4);
        for (u32 i = 0; i < blocks; ++i, bits += 16) {
            if (!bits[0])
                continue;
            u32 pixels[16] = {};
            ImgDxtDecodeAlpha(pixels, bits);
            // The clamp makes the map non-linear, so remapping the two endpoints would not do.
            // With the low half, endpoints 100 and 200 become 200 and 255, yet a texel of 150
            // between them must become 255.
            for (u32 k = 0; k < 16; ++k)
                pixels[k] = MapAlpha<lowHalf>(pixels[k] >> 24) << 24;
            ImgDxtEncodeAlpha(bits, pixels);
        }
    }
};

}  // namespace

CImgUnpacker::CImgUnpacker(GR_FORMAT format, u32 lowHalf) : m_format(format), m_lowHalf(lowHalf) {
    ASSERT(!s_unpackRegistry->Find({format, lowHalf}));
    s_unpackRegistry->Add(this, UnpackHash(format, lowHalf));
}

void ImgUnpackRegister() {
    // Must come first, as the constructors below add themselves to this table. Each template
    // argument must match the key passed beside it: one picks the mapping, the other the lookup.
    s_unpackRegistry.Create();
    static CImgUnpack8888<true> s_argbLow(GR_FORMAT_ARGB8888, 1);
    static CImgUnpack8888<false> s_argbHigh(GR_FORMAT_ARGB8888, 0);
    static CImgUnpackDxt5<true> s_dxt5Low(GR_FORMAT_DXT5, 1);
    static CImgUnpackDxt5<false> s_dxt5High(GR_FORMAT_DXT5, 0);
}

void ImgUnpack(u8* const* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, u32 lowHalf) {
    // Any non-zero lowHalf becomes 1 to match the registered keys.
    const CImgUnpacker* unpack = s_unpackRegistry->Find({format, lowHalf ? 1u : 0u});
    ASSERT(unpack);
    ImgDims d = dims;
    for (u32 level = 0; level < levels; ++level) {
        unpack->Unpack(bits[level], d);
        // Each side stops at 1: 8x2, 4x1, 2x1, 1x1.
        d = {d.x > 1 ? d.x >> 1 : 1, d.y > 1 ? d.y >> 1 : 1};
    }
}
