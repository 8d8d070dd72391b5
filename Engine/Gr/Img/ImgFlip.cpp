// Image flips: every level mirrored in place, horizontally, vertically or
// both. Uncompressed texels are moved whole; compressed levels are moved by
// whole 4x4 blocks with the blocks' index fields permuted, so they stay
// lossless. Levels that neither cover whole blocks nor fit in one block take
// a round trip through ARGB 8888.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgMip.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cstring>
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlMath.h"

namespace {

// Flips run through a registry of flipper objects keyed by kind and direction. ImgFlipRegistryInit
// has to run first, then ImgFlipRegister, whose static flippers add themselves on construction;
// after that ImgFlip can look them up. ImgFlip walks the mip chain from large to small in up to
// three stages: the registered flipper, the field mirror inside one block, and the ARGB 8888 round
// trip. The kind is the bit count for uncompressed formats and an IMG_FLIP_KIND value for
// compressed ones.
struct ImgFlipKey {
    u32 kind, flipX, flipY;
};

// A horizontal and a vertical flip of one kind hash alike, since 1 + 0 equals 0 + 1; Equal tells
// them apart.
inline u32 ImgFlipHash(u32 kind, u32 flipX, u32 flipY) {
    const u32 h = kind < 8 ? 0 : MathHighBitPos(kind);
    return (flipX + flipY) ^ (kind * 4) ^ h;
}

class CImgFlipKeyTraits {
public:
    using Key = ImgFlipKey;
    static u32 Hash(Key key) { return ImgFlipHash(key.kind, key.flipX, key.flipY); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return ImgFlipHash(node->m_kind, node->m_flipX, node->m_flipY);
    }
    template <class N>
    static bool Equal(const N* node, Key key) {
        // The flags are compared by value, not by truth: flippers are registered with 1, so a
        // caller that passes 2 for "flip" finds nothing.
        return node->m_kind == key.kind && node->m_flipX == key.flipX && node->m_flipY == key.flipY;
    }
};

using ImgFlipRegistryT = HASH_DECLARE(CImgFlipper, CImgFlipKeyTraits, m_link);

TImgRegistry<ImgFlipRegistryT> s_flipRegistry;

// ---------------------------------------------------------------------------
// Uncompressed levels

template <u32 B>
inline void SwapTexels(u8* a, u8* b) {
    u8 t[B];
    std::memcpy(t, a, B);
    std::memcpy(a, b, B);
    std::memcpy(b, t, B);
}

// Swaps inward from both ends and leaves the middle texel of an odd width in place: width 5 swaps
// 0 with 4 and 1 with 3.
template <u32 B>
void MirrorRow(u8* row, u32 w) {
    // Besides skipping a single texel, this keeps w - 1 from wrapping around at width 0.
    if (w < 2)
        return;
    for (u8 *l = row, *r = row + (std::size_t)(w - 1) * B; l < r; l += B, r -= B)
        SwapTexels<B>(l, r);
}

// Swaps through a fixed stack buffer, 512 bytes at a time, so a row of any length needs no
// allocation. The two ranges must not overlap.
void SwapBytes(u8* a, u8* b, std::size_t n) {
    u8 t[512];
    while (n) {
        const std::size_t k = n < sizeof(t) ? n : sizeof(t);
        std::memcpy(t, a, k);
        std::memcpy(a, b, k);
        std::memcpy(b, t, k);
        a += k;
        b += k;
        n -= k;
    }
}

template <u32 B, u32 FX, u32 FY>
class CImgFlipperTexels final : public CImgFlipper {
public:
    CImgFlipperTexels() : CImgFlipper(B * 8, FX, FY) {}

    void Flip(u8* bits, const ImgDims* dims, u32 pitch) const override {
        const u32 w = dims->x, h = dims->y;
        if constexpr (FX && !FY) {
            for (u32 y = 0; y < h; ++y)
                MirrorRow<B>(bits + (std::size_t)y * pitch, w);
        } else if constexpr (FY && !FX) {
            // Only w * B bytes of each row move, so padding up to the pitch stays as it is. The
            // middle row of an odd height is its own mirror image.
            for (u32 y = 0; y < h / 2; ++y)
                SwapBytes(bits + (std::size_t)y * pitch, bits + (std::size_t)(h - 1 - y) * pitch, (std::size_t)w * B);
        } else {
            // Flipping both ways is a half turn: texel x of row y trades places with texel w - 1 -
            // x of row h - 1 - y. One pass over the upper half does both mirrors, with a running
            // forwards and b backwards.
            for (u32 y = 0; y < h / 2; ++y) {
                u8* a = bits + (std::size_t)y * pitch;
                u8* b = bits + (std::size_t)(h - 1 - y) * pitch + (std::size_t)(w - 1) * B;
                for (u32 x = 0; x < w; ++x, a += B, b -= B)
                    SwapTexels<B>(a, b);
            }
            // The middle row of an odd height pairs with itself, so swapping it over its full
            // width would undo the mirror; MirrorRow stops halfway.
            if (h & 1)
                MirrorRow<B>(bits + (std::size_t)(h / 2) * pitch, w);
        }
    }
};

// ---------------------------------------------------------------------------
// Texel fields of compressed blocks

// Colour indices: 2 bits per texel, one byte per row.
inline u32 ColorIndicesX(u32 v) {
    // Texels 0 and 3 trade places over 6 bits, texels 1 and 2 over 2 bits, in all four rows at
    // once. A row byte 0xE4 (indices 0, 1, 2, 3 from the low bits up) becomes 0x1B.
    return ((v & 0x03030303u) << 6) | ((v & 0x0C0C0C0Cu) << 2) | ((v >> 2) & 0x0C0C0C0Cu) | ((v >> 6) & 0x03030303u);
}
inline u32 ColorIndicesY(u32 v) {
    // With one byte per row, reversing the bytes reverses the rows.
    return __builtin_bswap32(v);
}
// Explicit alpha: 4 bits per texel, one 16-bit word per row.
inline u64 ExplicitX(u64 v) {
    // The outer texels move by 12 bits and the inner ones by 4, so a row word 0x3210 becomes
    // 0x0123.
    return ((v & 0x000F000F000F000Full) << 12) | ((v & 0x00F000F000F000F0ull) << 4) |
           ((v >> 4) & 0x00F000F000F000F0ull) | ((v >> 12) & 0x000F000F000F000Full);
}
inline u64 ExplicitY(u64 v) {
    return (v << 48) | ((v & 0xFFFF0000ull) << 16) | ((v >> 16) & 0xFFFF0000ull) | (v >> 48);
}
// Interpolated alpha: two endpoint bytes, then 3 bits per texel, 12 bits per row.
inline u64 InterpX(u64 v) {
    // The mask picks texel 0 of each 12-bit row; shifted left by 3 it picks texel 1. Outer texels
    // move by 9 bits and inner ones by 3, so a row of octal 3210 becomes 0123.
    const u64 m = 0x007007007007ull;
    const u64 c = v >> 16;
    const u64 r = ((c & m) << 9) | ((c & (m << 3)) << 3) | ((c >> 3) & (m << 3)) | ((c >> 9) & m);
    // The endpoint bytes go back unchanged: their order selects how the alpha palette is
    // interpolated, so swapping them would change what every index means.
    return (v & 0xFFFF) | (r << 16);
}
inline u64 InterpY(u64 v) {
    const u64 c = v >> 16;
    // Rows are 12 bits and straddle bytes, so a byte swap cannot reverse them: rows 0 and 3 move
    // by 36 bits, rows 1 and 2 by 12.
    const u64 r = ((c & 0xFFF) << 36) | ((c & 0xFFF000ull) << 12) | ((c >> 12) & 0xFFF000ull) | ((c >> 36) & 0xFFF);
    return (v & 0xFFFF) | (r << 16);
}

constexpr u32 BlockBytes(u32 kind) {
    return kind == IMG_FLIP_KIND_DXT1 || kind == IMG_FLIP_KIND_DXTA ? 8 : 16;
}

// Mirrors the texels within one block by moving index fields only. Alpha comes first where the
// layout has it; DXT1 goes straight to the colour part and DXTA has none.
template <u32 KIND, u32 FX, u32 FY>
inline void PermuteBlock(u8* b) {
    if constexpr (KIND == IMG_FLIP_KIND_DXT3) {
        u64 a = ImgLoad64(b);
        if constexpr (FX)
            a = ExplicitX(a);
        if constexpr (FY)
            a = ExplicitY(a);
        ImgStore64(b, a);
    } else if constexpr (KIND == IMG_FLIP_KIND_DXT5 || KIND == IMG_FLIP_KIND_DXTA) {
        u64 a = ImgLoad64(b);
        if constexpr (FX)
            a = InterpX(a);
        if constexpr (FY)
            a = InterpY(a);
        ImgStore64(b, a);
    }
    if constexpr (KIND != IMG_FLIP_KIND_DXTA) {
        // The colour part is the last 8 bytes of the block: offset 0 for DXT1, 8 for DXT3 and
        // DXT5. Its first 4 bytes are the endpoints, whose order can select the palette mode, so
        // only the indices after them change.
        u8* color = b + BlockBytes(KIND) - 8;
        u32 v = ImgLoad32(color + 4);
        if constexpr (FX)
            v = ColorIndicesX(v);
        if constexpr (FY)
            v = ColorIndicesY(v);
        ImgStore32(color + 4, v);
    }
}

// a and b must be different blocks. For one and the same block the two permutations would cancel
// out, which is why callers send a middle block to PermuteBlock instead.
template <u32 KIND, u32 FX, u32 FY>
inline void SwapPermute(u8* a, u8* b) {
    constexpr u32 BB = BlockBytes(KIND);
    u8 t[BB];
    std::memcpy(t, a, BB);
    std::memcpy(a, b, BB);
    std::memcpy(b, t, BB);
    PermuteBlock<KIND, FX, FY>(a);
    PermuteBlock<KIND, FX, FY>(b);
}

// Mirrors one row of bw blocks; fy also turns every block upside down.
template <u32 KIND, u32 FY>
void MirrorBlockRow(u8* row, u32 bw) {
    constexpr u32 BB = BlockBytes(KIND);
    for (u32 c = 0; c < bw / 2; ++c)
        SwapPermute<KIND, 1, FY>(row + (std::size_t)c * BB, row + (std::size_t)(bw - 1 - c) * BB);
    if (bw & 1)
        PermuteBlock<KIND, 1, FY>(row + (std::size_t)(bw / 2) * BB);
}

template <u32 KIND, u32 FX, u32 FY>
class CImgFlipperBlocks final : public CImgFlipper {
    static constexpr u32 BB = BlockBytes(KIND);

public:
    CImgFlipperBlocks() : CImgFlipper(KIND, FX, FY) {}

    void Flip(u8* bits, const ImgDims* dims, u32 pitch) const override {
        // Partly covered blocks at the edge count as whole ones: a width of 6 gives 2 blocks.
        const u32 bw = (dims->x + 3) / 4, bh = (dims->y + 3) / 4;
        if constexpr (FX && !FY) {
            for (u32 r = 0; r < bh; ++r)
                MirrorBlockRow<KIND, 0>(bits + (std::size_t)r * pitch, bw);
        } else if constexpr (FY && !FX) {
            // The permutation turns all four rows of a block. At height 6 the two padding rows of
            // the last block would end up at the top of the image.
            ASSERTMSG(!(dims->y % DXT_BLOCK_CY), "!(dims.y % DXT_BLOCK_CY)");
            for (u32 r = 0; r < bh / 2; ++r) {
                u8* a = bits + (std::size_t)r * pitch;
                u8* b = bits + (std::size_t)(bh - 1 - r) * pitch;
                for (u32 c = 0; c < bw; ++c)
                    SwapPermute<KIND, 0, 1>(a + (std::size_t)c * BB, b + (std::size_t)c * BB);
            }
            if (bh & 1) {
                u8* row = bits + (std::size_t)(bh / 2) * pitch;
                for (u32 c = 0; c < bw; ++c)
                    PermuteBlock<KIND, 0, 1>(row + (std::size_t)c * BB);
            }
        } else {
            ASSERTMSG(!(dims->x % DXT_BLOCK_CX), "!(dims.x % DXT_BLOCK_CX)");
            ASSERTMSG(!(dims->y % DXT_BLOCK_CY), "!(dims.y % DXT_BLOCK_CY)");
            // Block (c, r) trades places with block (bw - 1 - c, bh - 1 - r), and each is turned
            // both ways inside.
            for (u32 r = 0; r < bh / 2; ++r) {
                u8* a = bits + (std::size_t)r * pitch;
                u8* b = bits + (std::size_t)(bh - 1 - r) * pitch + (std::size_t)(bw - 1) * BB;
                for (u32 c = 0; c < bw; ++c, a += BB, b -= BB)
                    SwapPermute<KIND, 1, 1>(a, b);
            }
            if (bh & 1)
                MirrorBlockRow<KIND, 1>(bits + (std::size_t)(bh / 2) * pitch, bw);
        }
    }
};

// ---------------------------------------------------------------------------
// Levels inside one block: field f of texel (x, y) lies at bit base + row *
// y + width * x of `v`.

template <class T>
T MirrorFields(T v, u32 base, u32 row, u32 width, const ImgDims* dims, u32 flipX, u32 flipY) {
    const T mask = ((T)1 << width) - 1;
    // Fields are read from v and written to out, so no field is read after it was overwritten.
    // Starting from a copy keeps the endpoints and the texels outside dims. With base 16, row 12
    // and width 3, texel (1, 2) lies at bit 43.
    T out = v;
    for (u32 y = 0; y < dims->y; ++y) {
        const u32 sy = flipY ? dims->y - 1 - y : y;
        for (u32 x = 0; x < dims->x; ++x) {
            const u32 sx = flipX ? dims->x - 1 - x : x;
            const u32 to = base + row * y + width * x, from = base + row * sy + width * sx;
            out = (out & ~(mask << to)) | (((v >> from) & mask) << to);
        }
    }
    return out;
}

// True when the level changes at all.
bool CheckInBlock(const ImgDims* dims, u32 flipX, u32 flipY) {
    ASSERTMSG(dims->x, "dims.x");
    ASSERTMSG(dims->y, "dims.y");
    ASSERT(dims->x <= DXT_BLOCK_CX && dims->y <= DXT_BLOCK_CY);
    // A side of one texel is its own mirror image, so a 1x4 level flipped only horizontally needs
    // no work.
    return (flipX && dims->x > 1) || (flipY && dims->y > 1);
}

void MirrorColorIndices(u8* color, const ImgDims* dims, u32 flipX, u32 flipY) {
    ImgStore32(color + 4, MirrorFields<u32>(ImgLoad32(color + 4), 0, 8, 2, dims, flipX, flipY));
}

u32 RoundUp(u32 value, u32 multiple) {
    ASSERT(multiple);
    ASSERTMSG(ImgIsPow2(multiple), "MathIsPow2(multiple)");
    // The mask form works only for powers of two: 6 rounded to a multiple of 4 is 9 & ~3 = 8.
    return (value + multiple - 1) & ~(multiple - 1);
}

inline void HalveDims(ImgDims* dims) {
    // Sides stop at 1, as in a mip chain: 5, 2, 1, 1.
    dims->x = dims->x > 1 ? dims->x >> 1 : 1;
    dims->y = dims->y > 1 ? dims->y >> 1 : 1;
}

}  // namespace

CImgFlipper::CImgFlipper(u32 kind, u32 flipX, u32 flipY) : m_kind(kind), m_flipX(flipX), m_flipY(flipY) {
    // The registry must already exist here, and each combination of kind and direction may be
    // registered only once.
    ASSERT(!ImgFlipFind(kind, flipX, flipY));
    s_flipRegistry->Add(this, ImgFlipHash(kind, flipX, flipY));
}

void ImgFlipRegistryInit() {
    s_flipRegistry.Create();
}

const CImgFlipper* ImgFlipFind(u32 kind, u32 flipX, u32 flipY) {
    return s_flipRegistry->Find({kind, flipX, flipY});
}

namespace {

// One direction: the texel routines of the four bit counts, then the block
// routines of the four block layouts.
template <u32 FX, u32 FY>
void ImgFlipRegisterDirection() {
    // Function-local statics are built on the first call, which registers them, and live until the
    // program ends; a repeated call registers nothing twice.
    static CImgFlipperTexels<1, FX, FY> s_8;
    static CImgFlipperTexels<2, FX, FY> s_16;
    static CImgFlipperTexels<3, FX, FY> s_24;
    static CImgFlipperTexels<4, FX, FY> s_32;
    static CImgFlipperBlocks<IMG_FLIP_KIND_DXT1, FX, FY> s_dxt1;
    static CImgFlipperBlocks<IMG_FLIP_KIND_DXT3, FX, FY> s_dxt3;
    static CImgFlipperBlocks<IMG_FLIP_KIND_DXT5, FX, FY> s_dxt5;
    static CImgFlipperBlocks<IMG_FLIP_KIND_DXTA, FX, FY> s_dxtA;
}

}  // namespace

// There is no entry for "no flip", because ImgFlip returns before the lookup in that case.
void ImgFlipRegister() {
    ImgFlipRegisterDirection<1, 0>();
    ImgFlipRegisterDirection<0, 1>();
    ImgFlipRegisterDirection<1, 1>();
}

void ImgFlipBlockDxt1(u8* block, const ImgDims* dims, u32 flipX, u32 flipY) {
    if (CheckInBlock(dims, flipX, flipY))
        MirrorColorIndices(block, dims, flipX, flipY);
}

void ImgFlipBlockDxt3(u8* block, const ImgDims* dims, u32 flipX, u32 flipY) {
    if (!CheckInBlock(dims, flipX, flipY))
        return;
    // Explicit alpha fills the first 8 bytes from bit 0: 16 bits per row, 4 per texel.
    ImgStore64(block, MirrorFields<u64>(ImgLoad64(block), 0, 16, 4, dims, flipX, flipY));
    MirrorColorIndices(block + 8, dims, flipX, flipY);
}

void ImgFlipBlockDxt5(u8* block, const ImgDims* dims, u32 flipX, u32 flipY) {
    if (!CheckInBlock(dims, flipX, flipY))
        return;
    // Base 16 steps over the two alpha endpoint bytes.
    ImgStore64(block, MirrorFields<u64>(ImgLoad64(block), 16, 12, 3, dims, flipX, flipY));
    MirrorColorIndices(block + 8, dims, flipX, flipY);
}

void ImgFlipBlockDxtA(u8* block, const ImgDims* dims, u32 flipX, u32 flipY) {
    if (CheckInBlock(dims, flipX, flipY))
        ImgStore64(block, MirrorFields<u64>(ImgLoad64(block), 16, 12, 3, dims, flipX, flipY));
}

void ImgFlip(u8* const* bits, GR_FORMAT format, ImgDims dims, u32 levels, u32 flipX, u32 flipY) {
    if (!flipX && !flipY)
        return;
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    const u32 bitCount = ImgFmtGetBitCount(format);

    // Uncompressed formats use their bit count as the key, which must be 8, 16, 24 or 32 to match
    // a registered texel flipper.
    u32 kind = bitCount;
    void (*inBlock)(u8*, const ImgDims*, u32, u32) = nullptr;
    if (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) {
        switch (format) {
        case GR_FORMAT_DXT1:
            kind = IMG_FLIP_KIND_DXT1;
            inBlock = ImgFlipBlockDxt1;
            break;
        // DXT2 and DXT4 differ from DXT3 and DXT5 only in premultiplied colour, not in block
        // layout, so they share routines.
        case GR_FORMAT_DXT2:
        case GR_FORMAT_DXT3:
            kind = IMG_FLIP_KIND_DXT3;
            inBlock = ImgFlipBlockDxt3;
            break;
        case GR_FORMAT_DXT4:
        case GR_FORMAT_DXT5:
        case GR_FORMAT_DXTL:
            kind = IMG_FLIP_KIND_DXT5;
            inBlock = ImgFlipBlockDxt5;
            break;
        case GR_FORMAT_DXTA:
            kind = IMG_FLIP_KIND_DXTA;
            inBlock = ImgFlipBlockDxtA;
            break;
        default:
            ErrFatal("No valid case for switch variable 'format'", __FILE__, __LINE__);
        }
    }
    const CImgFlipper* fullFlip = ImgFlipFind(kind, flipX, flipY);
    ASSERT(fullFlip);

    u32 j = 0;
    for (; j < levels; ++j) {
        // Only a flipped axis has to cover whole blocks. A 16x16 DXT1 chain flipped both ways
        // leaves this loop at 2x2, after levels 16, 8 and 4.
        if ((flipX && dims.x % blockSize.x) || (flipY && dims.y % blockSize.y))
            break;
        // Levels are taken as tightly packed. For a DXT1 width of 6 this gives 8 * 4 * 4 / 8 = 16
        // bytes, two blocks per block row.
        const u32 pitch = RoundUp(dims.x, blockSize.x) * bitCount * blockSize.y / 8;
        fullFlip->Flip(bits[j], &dims, pitch);
        HalveDims(&dims);
    }
    if (j == levels)
        return;

    // Once a level fits in one block all smaller ones do too, so this loop then finishes the chain
    // without loss.
    for (; j < levels && dims.x <= blockSize.x && dims.y <= blockSize.y; ++j) {
        inBlock(bits[j], &dims, flipX, flipY);
        HalveDims(&dims);
    }
    if (j == levels)
        return;

    // Neither whole blocks nor one block: decode, flip and encode again.
    u8* buffer = (u8*)MemAlloc((std::size_t)dims.x * dims.y * 4, 0, __FILE__, __LINE__);
    // The buffer was sized for the first remaining level, the largest, and serves all later ones.
    // In a 24x24 DXT1 chain flipped both ways, 24 and 12 move by blocks, then 6, 3 and 1 all come
    // through here, although 3 would fit in a block.
    const CImgFlipper* bufferedFlip = ImgFlipFind(32, flipX, flipY);
    ASSERT(bufferedFlip);
    for (; j < levels; ++j) {
        u8* const level[1] = {bits[j]};
        u8* const scratch[1] = {buffer};
        ImgBlt(scratch, nullptr, GR_FORMAT_ARGB8888, nullptr, level, nullptr, format, nullptr, dims, 1, 0, nullptr);
        bufferedFlip->Flip(buffer, &dims, dims.x * 4);
        // Encoding again can lose quality, unlike the two stages before.
        ImgBlt(level, nullptr, format, nullptr, scratch, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0, nullptr);
        HalveDims(&dims);
    }
    MemFree(buffer);
}
