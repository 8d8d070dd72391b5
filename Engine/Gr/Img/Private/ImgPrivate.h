// Internals of the image library shared by its source files.
#pragma once

#include <cstring>

#include "Engine/Gr/Img/Img.h"
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHash.h"

// ---------------------------------------------------------------------------
// Registries of per-format objects (converters, mip filters, flips, adjusters,
// unpackers): built once by ImgStaticInit and read without locks afterwards.
// They are never destroyed, so lookups stay valid while the process exits;
// the record has no constructor or destructor, so nothing runs at load or exit.
// ---------------------------------------------------------------------------
template <class Table>
struct TImgRegistry {
    void Create() {
        ASSERTMSG(!table, "!s_registry");
        table = new (storage) Table;
    }
    Table* operator->() const {
        ASSERTMSG(table, "s_registry");
        return table;
    }
    alignas(Table) u8 storage[sizeof(Table)];
    Table* table;
};

// Key traits of registries keyed by one format.
class CImgFormatKeyTraits {
public:
    using Key = GR_FORMAT;
    static u32 Hash(Key key) { return (u32)key; }
    template <class N>
    static u32 NodeHash(const N* node) {
        return (u32)node->m_format;
    }
    template <class N>
    static bool Equal(const N* node, Key key) {
        return node->m_format == key;
    }
};

// Start-up steps, in the order ImgStaticInit runs them.
void ImgPrecVerify();
void ImgAlphaVerify();
void ImgBltRegistryInit();
// Converter families; each creates its converter objects once.
void ImgConvExpandRegister();
void ImgConvNarrowRegister();
void ImgConvDxtRegister();
// Mip filters and flip routines: each registry, then its objects.
void ImgMipRegistryInit();
void ImgMipRegister();
void ImgMipDxtRegister();
void ImgFlipRegistryInit();
void ImgFlipRegister();
void ImgConvPlainRegister();
void ImgConvBlendRegister();
void ImgConvDxtDecodeRegister();
void ImgConvDxtBlendRegister();
// Colour adjusters and alpha unpackers, each family in its own registry.
void ImgAdjRegister();
void ImgUnpackRegister();

// A level's width or height: max(1, dim >> level).
inline u32 ImgLevelDim(u32 dim, u32 level) {
    const u32 d = level < 32 ? dim >> level : 0;
    return d ? d : 1;
}

inline bool ImgIsPow2(u32 v) {
    return v && !(v & (v - 1));
}

// Level data is only 4-byte aligned: wider or unaligned access goes through memcpy.
inline u32 ImgLoad32(const void* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void ImgStore32(void* p, u32 v) {
    std::memcpy(p, &v, 4);
}
inline u16 ImgLoad16(const void* p) {
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void ImgStore16(void* p, u16 v) {
    std::memcpy(p, &v, 2);
}
inline u64 ImgLoad64(const void* p) {
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void ImgStore64(void* p, u64 v) {
    std::memcpy(p, &v, 8);
}

// RGB 565 to ARGB 8888 (opaque) and back through the precision table.
inline u32 ImgExpand565(u32 c) {
    return 0xFF000000u | (ImgPrec(IMG_PREC_UP_8_5, (c >> 11) & 31) << 16) |
           (ImgPrec(IMG_PREC_UP_8_6, (c >> 5) & 63) << 8) | ImgPrec(IMG_PREC_UP_8_5, c & 31);
}
inline u32 ImgNarrow565(u32 argb) {
    return (ImgPrec(IMG_PREC_DN_5_8, (argb >> 16) & 0xFF) << 11) | (ImgPrec(IMG_PREC_DN_6_8, (argb >> 8) & 0xFF) << 5) |
           ImgPrec(IMG_PREC_DN_5_8, argb & 0xFF);
}

// One channel through the precision table: Up widens an n-bit field to 8 bits,
// Dn narrows an 8-bit channel to n bits.
inline u32 ImgUp4(u32 v) {
    return v * 17;
}
inline u32 ImgUp5(u32 v) {
    return ImgPrec(IMG_PREC_UP_8_5, v & 31);
}
inline u32 ImgUp6(u32 v) {
    return ImgPrec(IMG_PREC_UP_8_6, v & 63);
}
inline u32 ImgDn4(u32 v) {
    return ImgPrec(IMG_PREC_DN_4_8, v);
}
inline u32 ImgDn5(u32 v) {
    return ImgPrec(IMG_PREC_DN_5_8, v);
}
inline u32 ImgDn6(u32 v) {
    return ImgPrec(IMG_PREC_DN_6_8, v);
}

// ARGB and ABGR into each other.
inline u32 ImgSwapRB(u32 c) {
    return (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
}

// An ARGB 4444 texel as ARGB 8888.
inline u32 ImgRead4444(const u8* p) {
    const u32 v = ImgLoad16(p);
    return (ImgUp4(v >> 12) << 24) | (ImgUp4((v >> 8) & 15) << 16) | (ImgUp4((v >> 4) & 15) << 8) | ImgUp4(v & 15);
}

// Interpolated alpha values of an alpha block's two endpoints.
void ImgDxtBuildAlphaTable(u32 table[8], u32 a0, u32 a1);
