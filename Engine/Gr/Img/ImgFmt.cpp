// Pixel format facts and the conversion of one packed colour value.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include "Base/Os/OsErr.h"

namespace {

// Answers questions about pixel formats from constant tables indexed by GR_FORMAT, and converts a
// single packed colour from one format to another. The depth rows drive both the bit masks and the
// conversion: fields are walked from bit 0 upward, in plain or reversed order. Conversion widens
// the source fields to 8 bits, adjusts between colour and luminance, then narrows to the
// destination depths. The scaling uses one table of precomputed depth changes, filled at compile
// time and compared with separately written formulas by ImgPrecVerify.
enum : u32 { CH_BLUE = 0, CH_GREEN = 1, CH_RED = 2, CH_ALPHA = 3 };

// One entry per format, in GR_FORMAT order, as in the tables below. A new format needs an entry at
// the same index in each of them; a short initialiser would still compile and leave zeros at the
// end.
const u32 s_flags[GR_FORMATS] = {
    0x0B2, 0x012, 0x0B2, 0x072, 0x012, 0x012, 0x012, 0x100, 0x1A4, 0x1A4, 0x1A4, 0x104, 0x0A2, 0x078,
    0x400, 0x071, 0x0B1, 0x0B1, 0x0B1, 0x0B1, 0x0A1, 0x011, 0x201, 0x100, 0x8B2, 0x812, 0x400,
};
// Bits per pixel, averaged over the block for compressed formats: DXT1 has 4, so its block of 16
// pixels takes 8 bytes.
const u8 s_bits[GR_FORMATS] = {32, 32, 16, 16, 24, 16, 16, 32, 16, 8, 8, 8, 8, 8,
                               16, 4,  8,  8,  8,  8,  4,  8,  8,  32, 32, 24, 16};
// Not always the alpha depth of the rows below: AL 8 and DXT1 have no alpha field there but count
// 8 and 1 here.
const u8 s_alphaBits[GR_FORMATS] = {8, 8, 4, 1, 0, 0, 0, 0, 8, 4, 8, 0, 8, 1,
                                    0, 1, 4, 4, 4, 4, 4, 0, 0, 0, 8, 0, 0};
// Channel depths: blue, green, red, alpha.
const u8 s_depths[GR_FORMATS][4] = {
    {8, 8, 8, 8}, {8, 8, 8, 0}, {4, 4, 4, 4}, {5, 5, 5, 1}, {8, 8, 8, 0}, {5, 6, 5, 0}, {5, 5, 5, 0},
    {0, 0, 32, 0}, {0, 0, 8, 8}, {0, 0, 4, 4}, {0, 0, 8, 0}, {0, 0, 8, 0}, {0, 0, 0, 8}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {24, 8, 0, 0}, {8, 8, 8, 8}, {8, 8, 8, 0}, {8, 8, 0, 0},
};
const wchar* const s_names[GR_FORMATS] = {
    u"ARGB 8888", u"XRGB 8888", u"ARGB 4444", u"ARGB 1555", u"RGB 888", u"RGB 565", u"RGB 555",
    u"R 32F",     u"AL 88",     u"AL 44",     u"AL 8",      u"L 8",     u"A 8",     u"P 8",
    u"VU 88",     u"DXT1",      u"DXT2",      u"DXT3",      u"DXT4",    u"DXT5",    u"DXTA",
    u"DXTL",      u"DXTN",      u"INTZ",      u"ABGR 8888", u"BGR 888", u"UV 88",
};

// The order in which a format's fields lie from bit 0 upward.
const u32 s_fieldOrder[4] = {CH_BLUE, CH_GREEN, CH_RED, CH_ALPHA};
const u32 s_fieldOrderReversed[4] = {CH_RED, CH_GREEN, CH_BLUE, CH_ALPHA};

// Mask of the low depth bits: 5 gives 0x1F. Depth 32, as in the R 32F row, is handled apart
// because shifting a 32-bit value by 32 is undefined.
constexpr u32 Run(u32 depth) {
    return depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
}

inline void CheckFormat(GR_FORMAT format) {
    ASSERT(format < GR_FORMATS);
}

// Generic rules; the start-up check compares the table with the per-table formulas.
constexpr i32 EqUp(u32 to, u32 from, u32 a) {
    // Fills the freed low bits with the top bits of a, so that 0 stays 0 and the maximum stays the
    // maximum. From 5 to 8 bits, 19 gives 152 | 4 = 156 and 31 gives 248 | 7 = 255. The second
    // shift requires 2 * from >= to.
    return (i32)((a << (to - from)) | (a >> (2 * from - to)));
}
constexpr i32 EqDn(u32 to, u32 from, u32 a) {
    // Taking off a >> to before rounding keeps the top value in range: from 8 to 5 bits, 255 gives
    // (255 - 7 + 4) >> 3 = 31, while 255 + 4 alone would give 32 and spill into the next field.
    // 156 goes back to 19.
    return (i32)((a - (a >> to) + (1u << (from - to - 1))) >> (from - to));
}

struct PrecTable {
    i32 v[IMG_PREC_ENTRIES];
};
constexpr PrecTable BuildPrecTable() {
    PrecTable t{};
    struct Sub {
        u32 offset, count, to, from;
        bool up;
    };
    // count is 2 to the power of from, one entry for each source value. The offsets must leave
    // that much room, or one sub-table would overwrite another.
    const Sub subs[] = {
        {IMG_PREC_UP_5_4, 16, 5, 4, true},   {IMG_PREC_UP_6_4, 16, 6, 4, true},
        {IMG_PREC_UP_8_4, 16, 8, 4, true},   {IMG_PREC_DN_4_5, 32, 4, 5, false},
        {IMG_PREC_UP_6_5, 32, 6, 5, true},   {IMG_PREC_UP_8_5, 32, 8, 5, true},
        {IMG_PREC_DN_4_6, 64, 4, 6, false},  {IMG_PREC_DN_5_6, 64, 5, 6, false},
        {IMG_PREC_UP_8_6, 64, 8, 6, true},   {IMG_PREC_DN_4_8, 256, 4, 8, false},
        {IMG_PREC_DN_5_8, 256, 5, 8, false}, {IMG_PREC_DN_6_8, 256, 6, 8, false},
    };
    for (const Sub& s : subs) {
        for (u32 a = 0; a < s.count; ++a)
            t.v[s.offset + a] = s.up ? EqUp(s.to, s.from, a) : EqDn(s.to, s.from, a);
    }
    return t;
}
constexpr PrecTable s_precTable = BuildPrecTable();

}  // namespace

// Built from constant expressions, so the values are in place before any start-up code runs. The
// macros only spell out the indices 0 to 1103.
const i32 g_imgPrecTable[IMG_PREC_ENTRIES] = {
#define P8(i) s_precTable.v[i], s_precTable.v[i + 1], s_precTable.v[i + 2], s_precTable.v[i + 3], \
              s_precTable.v[i + 4], s_precTable.v[i + 5], s_precTable.v[i + 6], s_precTable.v[i + 7]
#define P64(i) P8(i), P8(i + 8), P8(i + 16), P8(i + 24), P8(i + 32), P8(i + 40), P8(i + 48), P8(i + 56)
    P64(0),   P64(64),  P64(128), P64(192), P64(256), P64(320), P64(384), P64(448), P64(512),
    P64(576), P64(640), P64(704), P64(768), P64(832), P64(896), P64(960), P64(1024), P8(1088), P8(1096),
#undef P64
#undef P8
};
// If IMG_PREC_ENTRIES grew, the list above would still compile and leave zeros at the end of the
// array; this stops the build instead.
static_assert(16 * 64 + 80 == IMG_PREC_ENTRIES);

// Runs once from ImgStaticInit; the texts name the sub-table that is wrong.
void ImgPrecVerify() {
    struct Check {
        u32 offset, count;
        const char* text;
        i32 (*rule)(i32 a);
    };
    static const Check checks[] = {
        {IMG_PREC_UP_5_4, 16, "g_imgPrecTable[offset] == EQ_UP(5, 4, a)", [](i32 a) { return 2 * a + a / 8; }},
        {IMG_PREC_UP_6_4, 16, "g_imgPrecTable[offset] == EQ_UP(6, 4, a)", [](i32 a) { return 4 * a + a / 4; }},
        {IMG_PREC_UP_8_4, 16, "g_imgPrecTable[offset] == EQ_UP(8, 4, a)", [](i32 a) { return 17 * a; }},
        {IMG_PREC_DN_4_5, 32, "g_imgPrecTable[offset] == EQ_DN(4, 5, a)",
         [](i32 a) { return (a - a / 16 + 1) >> 1; }},
        {IMG_PREC_UP_6_5, 32, "g_imgPrecTable[offset] == EQ_UP(6, 5, a)", [](i32 a) { return 2 * a + a / 16; }},
        {IMG_PREC_UP_8_5, 32, "g_imgPrecTable[offset] == EQ_UP(8, 5, a)", [](i32 a) { return 8 * a + a / 4; }},
        {IMG_PREC_DN_4_6, 64, "g_imgPrecTable[offset] == EQ_DN(4, 6, a)",
         [](i32 a) { return (a - a / 16 + 2) >> 2; }},
        {IMG_PREC_DN_5_6, 64, "g_imgPrecTable[offset] == EQ_DN(5, 6, a)",
         [](i32 a) { return (a - a / 32 + 1) >> 1; }},
        {IMG_PREC_UP_8_6, 64, "g_imgPrecTable[offset] == EQ_UP(8, 6, a)", [](i32 a) { return 4 * a + a / 16; }},
        {IMG_PREC_DN_4_8, 256, "g_imgPrecTable[offset] == EQ_DN(4, 8, a)",
         [](i32 a) { return (a - a / 16 + 8) >> 4; }},
        {IMG_PREC_DN_5_8, 256, "g_imgPrecTable[offset] == EQ_DN(5, 8, a)",
         [](i32 a) { return (a - a / 32 + 4) >> 3; }},
        {IMG_PREC_DN_6_8, 256, "g_imgPrecTable[offset] == EQ_DN(6, 8, a)",
         [](i32 a) { return (a - a / 64 + 2) >> 2; }},
    };
    // The rules restate the formulas mostly with multiplication and division, so a slip in the
    // generic ones or in an offset shows up here. For UP_8_5 and a = 19 the rule gives 8 * 19 + 19
    // / 4 = 156, as the shifts do.
    for (const Check& c : checks) {
        for (u32 a = 0; a < c.count; ++a) {
            if (g_imgPrecTable[c.offset + a] != c.rule((i32)a))
                ErrFatal(c.text, __FILE__, __LINE__);
        }
    }
}

// Returns the whole flag word; callers test it against the IMG_FMT_ bits.
u32 ImgFmtClassify(GR_FORMAT format) {
    CheckFormat(format);
    return s_flags[format];
}

u32 ImgFmtGetBitCount(GR_FORMAT format) {
    CheckFormat(format);
    return s_bits[format];
}

u32 ImgFmtGetAlphaBits(GR_FORMAT format) {
    CheckFormat(format);
    return s_alphaBits[format];
}

ImgDims* ImgFmtGetBlockSize(ImgDims* blockSize, GR_FORMAT format) {
    CheckFormat(format);
    // With 1 for uncompressed formats the size formulas need no special case, as rounding up to a
    // multiple of 1 changes nothing.
    const u32 n = (s_flags[format] & IMG_FMT_COMPRESSED) ? 4 : 1;
    blockSize->x = n;
    blockSize->y = n;
    return blockSize;
}

const wchar* ImgFmtGetName(GR_FORMAT format) {
    CheckFormat(format);
    return s_names[format];
}

ImgFmtMasks* ImgFmtGetMasks(ImgFmtMasks* masks, GR_FORMAT format) {
    CheckFormat(format);
    // Luminance and alpha share the same 8 bits, which a depth row cannot express. Without this
    // case the masks would equal those of L 8, and ImgFmtFromMasks, which meets AL 8 first, would
    // return it for L 8.
    if (format == GR_FORMAT_AL8) {
        *masks = {0, 0, 0xFF, 0xFF};
        return masks;
    }
    // The depth row of VU 88 is all zeros, so its masks are written out.
    if (format == GR_FORMAT_VU88) {
        *masks = {0, 0xFF00, 0xFF, 0};
        return masks;
    }
    const u32* order = (s_flags[format] & IMG_FMT_REVERSED) ? s_fieldOrderReversed : s_fieldOrder;
    u32 out[4];
    u32 shift = 0;
    for (u32 i = 0; i < 4; ++i) {
        const u32 depth = s_depths[format][order[i]];
        // Each field starts where the one before it ended: RGB 565 gives 0x1F, 0x7E0 and 0xF800,
        // and 0 for its missing alpha. A shift by 32 or more would be undefined, hence the test.
        out[i] = depth && shift < 32 ? Run(depth) << shift : 0;
        shift += depth;
    }
    *masks = {out[0], out[1], out[2], out[3]};
    return masks;
}

GR_FORMAT ImgFmtFromMasks(const ImgFmtMasks& masks, u32 luminance) {
    const u32 wanted = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
    for (u32 f = 0; f < GR_FORMATS; ++f) {
        if (!(s_flags[f] & wanted))
            continue;
        ImgFmtMasks m;
        // All four masks must match, and the first match in enum order wins. XRGB 8888 and RGB 888
        // have equal masks and flags, so XRGB 8888 is returned for both.
        if (*ImgFmtGetMasks(&m, (GR_FORMAT)f) == masks)
            return (GR_FORMAT)f;
    }
    // GR_FORMATS means no match. It is not a valid index and trips CheckFormat, so callers must
    // test for it.
    return GR_FORMATS;
}

// Worked example: 0xF800 from RGB 565 to ARGB 8888 unpacks red 31 to 255, green and blue to 0 and
// the missing alpha to 255, then packs to 0xFFFF0000.
u32 ImgFmtConvertColor(GR_FORMAT destFormat, GR_FORMAT sourceFormat, u32 value) {
    ASSERT(destFormat < GR_FORMATS);
    ASSERT(sourceFormat < GR_FORMATS);
    ASSERTMSG(s_flags[destFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE),
              "s_flags[destFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)");
    ASSERTMSG(s_flags[sourceFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE),
              "s_flags[sourceFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)");

    // Unpack into 8-bit channels indexed B, G, R, A. A reversed format's
    // fields hold red, green, blue from bit 0 upward, and land in their own
    // channels so that the colour keeps its meaning.
    u32 ch[4];
    const u32* order = (s_flags[sourceFormat] & IMG_FMT_REVERSED) ? s_fieldOrderReversed : s_fieldOrder;
    u32 shift = 0;
    for (u32 i = 0; i < 4; ++i) {
        const u32 c = order[i];
        const u32 depth = s_depths[sourceFormat][c];
        const u32 field = depth ? (value >> shift) & Run(depth) : 0;
        switch (depth) {
        // A channel the format lacks reads as full, so a colour without alpha comes out opaque.
        case 0: ch[c] = 255; break;
        case 1: ch[c] = field ? 255 : 0; break;
        case 4: ch[c] = ImgPrec(IMG_PREC_UP_8_4, field); break;
        case 5: ch[c] = ImgPrec(IMG_PREC_UP_8_5, field); break;
        case 6: ch[c] = ImgPrec(IMG_PREC_UP_8_6, field); break;
        default: ch[c] = field & 0xFF; break;
        }
        shift += depth;
    }
    // The one stored byte is both luminance and alpha, but the depth row lists it as red only.
    if (sourceFormat == GR_FORMAT_AL8)
        ch[CH_ALPHA] = ch[CH_RED];

    const bool srcLum = s_flags[sourceFormat] & IMG_FMT_PACKED_LUMINANCE;
    const bool dstLum = s_flags[destFormat] & IMG_FMT_PACKED_LUMINANCE;
    // Luminance travels in the red channel. Between two formats of the same kind the channels pass
    // through unmixed.
    if (srcLum && !dstLum) {
        ch[CH_GREEN] = ch[CH_RED];
        ch[CH_BLUE] = ch[CH_RED];
    } else if (dstLum && !srcLum) {
        // Plain mean, rounded down: pure red gives 255 / 3 = 85, and a grey keeps its value.
        const u32 y = (ch[CH_RED] + ch[CH_GREEN] + ch[CH_BLUE]) / 3;
        ch[CH_RED] = ch[CH_GREEN] = ch[CH_BLUE] = y;
    }

    order = (s_flags[destFormat] & IMG_FMT_REVERSED) ? s_fieldOrderReversed : s_fieldOrder;
    u32 result = 0;
    shift = 0;
    for (u32 i = 0; i < 4; ++i) {
        const u32 c = order[i];
        const u32 depth = s_depths[destFormat][c];
        u32 field;
        switch (depth) {
        // This continues the for loop: no bits are written and shift stays, so the top byte of an
        // XRGB 8888 result is 0.
        case 0: continue;
        // Values of 128 and above set the bit.
        case 1: field = ch[c] >> 7; break;
        case 4: field = ImgPrec(IMG_PREC_DN_4_8, ch[c]); break;
        case 5: field = ImgPrec(IMG_PREC_DN_5_8, ch[c]); break;
        case 6: field = ImgPrec(IMG_PREC_DN_6_8, ch[c]); break;
        default: field = ch[c]; break;
        }
        result |= field << shift;
        shift += depth;
    }
    return result;
}
