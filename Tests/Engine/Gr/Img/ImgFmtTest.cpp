// Pixel format facts, single-value conversion and the constant tables.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Gr/Img/Img.h"

namespace {

// One expected row of facts per pixel format. Bits are counted per texel even for compressed
// formats: DXT1 has 4 bits and a block of side 4, so one block takes 4 * 16 / 8 = 8 bytes.
struct FormatRow {
    GR_FORMAT format;
    const char16_t* name;
    // The block value is a side length in texels and stands for both axes, so 1 means that texels
    // are stored singly. Alpha bits need not agree with the alpha mask: XRGB 8888 reports 8 here,
    // yet its alpha mask below is 0.
    u32 bits, alphaBits, flags, block;
};
// Rows follow the order of the GR_FORMAT enum because the test uses the row index as the format
// value. A format inserted in the middle of the enum needs its row at the same position.
const FormatRow kFormats[] = {
    {GR_FORMAT_ARGB8888, u"ARGB 8888", 32, 8, 0x0B2, 1}, {GR_FORMAT_XRGB8888, u"XRGB 8888", 32, 8, 0x012, 1},
    {GR_FORMAT_ARGB4444, u"ARGB 4444", 16, 4, 0x0B2, 1}, {GR_FORMAT_ARGB1555, u"ARGB 1555", 16, 1, 0x072, 1},
    {GR_FORMAT_RGB888, u"RGB 888", 24, 0, 0x012, 1},     {GR_FORMAT_RGB565, u"RGB 565", 16, 0, 0x012, 1},
    {GR_FORMAT_RGB555, u"RGB 555", 16, 0, 0x012, 1},     {GR_FORMAT_R32F, u"R 32F", 32, 0, 0x100, 1},
    {GR_FORMAT_AL88, u"AL 88", 16, 8, 0x1A4, 1},         {GR_FORMAT_AL44, u"AL 44", 8, 4, 0x1A4, 1},
    {GR_FORMAT_AL8, u"AL 8", 8, 8, 0x1A4, 1},            {GR_FORMAT_L8, u"L 8", 8, 0, 0x104, 1},
    {GR_FORMAT_A8, u"A 8", 8, 8, 0x0A2, 1},              {GR_FORMAT_P8, u"P 8", 8, 1, 0x078, 1},
    {GR_FORMAT_VU88, u"VU 88", 16, 0, 0x400, 1},         {GR_FORMAT_DXT1, u"DXT1", 4, 1, 0x071, 4},
    {GR_FORMAT_DXT2, u"DXT2", 8, 4, 0x0B1, 4},           {GR_FORMAT_DXT3, u"DXT3", 8, 4, 0x0B1, 4},
    {GR_FORMAT_DXT4, u"DXT4", 8, 4, 0x0B1, 4},           {GR_FORMAT_DXT5, u"DXT5", 8, 4, 0x0B1, 4},
    {GR_FORMAT_DXTA, u"DXTA", 4, 4, 0x0A1, 4},           {GR_FORMAT_DXTL, u"DXTL", 8, 0, 0x011, 4},
    {GR_FORMAT_DXTN, u"DXTN", 8, 0, 0x201, 4},           {GR_FORMAT_INTZ, u"INTZ", 32, 0, 0x100, 1},
    {GR_FORMAT_ABGR8888, u"ABGR 8888", 32, 8, 0x8B2, 1}, {GR_FORMAT_BGR888, u"BGR 888", 24, 0, 0x812, 1},
    {GR_FORMAT_UV88, u"UV 88", 16, 0, 0x400, 1},
};

TEST(ImgFmt, EveryFormatHasItsFacts) {
    // Ties the table to the enum at compile time. A format added without a row stops the build
    // here, and the loop below can't run past the end of the table.
    static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == GR_FORMATS);
    for (u32 i = 0; i < GR_FORMATS; ++i) {
        const FormatRow& row = kFormats[i];
        SCOPED_TRACE(i);
        // Catches rows out of enum order; without it, a swapped pair would show up as confusing
        // mismatches in the facts below.
        EXPECT_EQ(row.format, (GR_FORMAT)i);
        EXPECT_EQ(std::u16string(ImgFmtGetName(row.format)), std::u16string(row.name));
        EXPECT_EQ(ImgFmtGetBitCount(row.format), row.bits);
        EXPECT_EQ(ImgFmtGetAlphaBits(row.format), row.alphaBits);
        EXPECT_EQ(ImgFmtClassify(row.format), row.flags);
        ImgDims block;
        // The function fills the caller's struct and returns the same pointer, which lets calls be
        // nested in an expression, as the mask test does when it dereferences the result directly.
        EXPECT_EQ(ImgFmtGetBlockSize(&block, row.format), &block);
        EXPECT_EQ(block.x, row.block);
        EXPECT_EQ(block.y, row.block);
    }
}

// For a format like RGB 565 the four masks run blue, green, red, alpha. Luminance sits in the
// third slot, and AL 8 uses the same byte for its third and fourth masks. Block compressed and
// paletted formats report four zeros, as no bit range of a texel holds a channel.
TEST(ImgFmt, Masks) {
    struct Case {
        GR_FORMAT format;
        // Masks alone do not identify a format: ABGR 8888 reports the same four values as ARGB
        // 8888 would need, although the colour conversion test shows its red in the lowest byte.
        ImgFmtMasks masks;
    } cases[] = {
        {GR_FORMAT_ARGB1555, {0x1F, 0x3E0, 0x7C00, 0x8000}},
        {GR_FORMAT_AL88, {0, 0, 0xFF, 0xFF00}},
        {GR_FORMAT_XRGB8888, {0xFF, 0xFF00, 0xFF0000, 0}},
        {GR_FORMAT_RGB565, {0x1F, 0x7E0, 0xF800, 0}},
        {GR_FORMAT_ABGR8888, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
        {GR_FORMAT_BGR888, {0xFF, 0xFF00, 0xFF0000, 0}},
        {GR_FORMAT_AL8, {0, 0, 0xFF, 0xFF}},
        {GR_FORMAT_VU88, {0, 0xFF00, 0xFF, 0}},
        {GR_FORMAT_R32F, {0, 0, 0xFFFFFFFF, 0}},
        {GR_FORMAT_INTZ, {0xFFFFFF, 0xFF000000, 0, 0}},
        {GR_FORMAT_DXT5, {0, 0, 0, 0}},
        {GR_FORMAT_P8, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ImgFmtMasks m;
        EXPECT_EQ(*ImgFmtGetMasks(&m, c.format), c.masks);
    }
}

// The reverse lookup needs all four masks to fit a format; GR_FORMATS is the result when none
// does, as for the two-bit channels of the last case. Callers have to test for that value before
// using the result as a format.
TEST(ImgFmt, FromMasks) {
    struct Case {
        ImgFmtMasks masks;
        // Acts as a switch: the same masks {0, 0, 0xFF, 0} give L 8 with 1 and no match with 0.
        u32 luminance;
        GR_FORMAT expected;
    } cases[] = {
        {{0x1F, 0x7E0, 0xF800, 0}, 0, GR_FORMAT_RGB565},
        {{0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0, GR_FORMAT_ARGB8888},  // never the later ABGR 8888
        {{0xFF, 0xFF00, 0xFF0000, 0}, 0, GR_FORMAT_XRGB8888},
        {{0, 0, 0xFF, 0}, 1, GR_FORMAT_L8},
        {{0, 0, 0xFF, 0}, 0, GR_FORMATS},  // luminance masks only match when asked for
        {{0, 0, 0xF, 0xF0}, 1, GR_FORMAT_AL44},
        {{0, 0, 0, 0xFF}, 0, GR_FORMAT_A8},
        {{0x3, 0xC, 0x30, 0}, 0, GR_FORMATS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImgFmtFromMasks(c.masks, c.luminance), c.expected);
}

// Conversion goes channel by channel between depths and fills in what the source lacks: absent
// alpha becomes 255, and absent colour becomes white, as A 8 shows with 0x12 turning into
// 0x12FFFFFF. Colour to luminance gives the plain mean: 0x30, 0x60 and 0xC0 are 48, 96 and 192,
// and 336 / 3 = 112 = 0x70.
TEST(ImgFmt, ConvertColor) {
    struct Case {
        // Destination comes before source, in the same order as the call's arguments; both are the
        // same enum type, so swapping them would still compile.
        GR_FORMAT dest, source;
        u32 value, expected;
    } cases[] = {
        {GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0xFFFF0000, 0xF800},
        {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 0xF800, 0xFFFF0000},  // missing alpha reads as 255
        {GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0xFF3060C0, 0x70},
        {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0x80808080, 0x8888},
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB1555, 0x8000, 0xFF000000},  // one bit widens to 0 or 255
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x7FFFFFFF, 0x7FFF},
        {GR_FORMAT_ARGB8888, GR_FORMAT_AL8, 0x40, 0x40404040},  // one byte is luminance and alpha
        {GR_FORMAT_ARGB8888, GR_FORMAT_AL88, 0x8020, 0x80202020},
        {GR_FORMAT_AL44, GR_FORMAT_ARGB8888, 0x80FFFFFF, 0x8F},
        {GR_FORMAT_A8, GR_FORMAT_ARGB8888, 0x12345678, 0x12},
        {GR_FORMAT_ARGB8888, GR_FORMAT_A8, 0x12, 0x12FFFFFF},
        {GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0x80123456, 0x123456},
        // Reversed formats keep the colour's meaning: red lies lowest.
        {GR_FORMAT_ABGR8888, GR_FORMAT_ARGB8888, 0x80123456, 0x80563412},
        {GR_FORMAT_ARGB8888, GR_FORMAT_BGR888, 0x563412, 0xFF123456},
        {GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, 0x80123456, 0x123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest << " <- " << c.source << " " << std::hex << c.value);
        EXPECT_EQ(ImgFmtConvertColor(c.dest, c.source, c.value), c.expected);
    }
}

// Sub-table names give the result depth first and the source depth second. Widening rescales to
// the full range and rounds: 8 of 15 in five bits is 8 * 31 / 15 = 16.53, so 17. Narrowing from 8
// bits takes its first step at half a step's width: at 8 for four bits, 4 for five and 2 for six,
// which is why the cases check 7 against 8, 3 against 4 and 1 against 2.
TEST(ImgFmt, PrecisionTable) {
    struct Case {
        u32 subTable, a, expected;
    } cases[] = {
        {IMG_PREC_UP_5_4, 8, 17},   {IMG_PREC_UP_5_4, 15, 31},  {IMG_PREC_UP_6_4, 5, 21},   {IMG_PREC_UP_6_4, 15, 63},
        {IMG_PREC_UP_8_4, 1, 17},   {IMG_PREC_UP_8_4, 15, 255}, {IMG_PREC_DN_4_5, 1, 1},    {IMG_PREC_DN_4_5, 16, 8},
        {IMG_PREC_DN_4_5, 31, 15},  {IMG_PREC_UP_6_5, 16, 33},  {IMG_PREC_UP_6_5, 31, 63},  {IMG_PREC_UP_8_5, 16, 132},
        {IMG_PREC_UP_8_5, 31, 255}, {IMG_PREC_DN_4_6, 32, 8},   {IMG_PREC_DN_4_6, 63, 15},  {IMG_PREC_DN_5_6, 33, 16},
        {IMG_PREC_DN_5_6, 63, 31},  {IMG_PREC_UP_8_6, 32, 130}, {IMG_PREC_UP_8_6, 63, 255}, {IMG_PREC_DN_4_8, 7, 0},
        {IMG_PREC_DN_4_8, 8, 1},    {IMG_PREC_DN_4_8, 128, 8},  {IMG_PREC_DN_4_8, 255, 15}, {IMG_PREC_DN_5_8, 3, 0},
        {IMG_PREC_DN_5_8, 4, 1},    {IMG_PREC_DN_5_8, 128, 16}, {IMG_PREC_DN_5_8, 255, 31}, {IMG_PREC_DN_6_8, 1, 0},
        {IMG_PREC_DN_6_8, 2, 1},    {IMG_PREC_DN_6_8, 128, 32}, {IMG_PREC_DN_6_8, 255, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImgPrec(c.subTable, c.a), c.expected) << c.subTable << " " << c.a;
    // Zero has to stay zero in each sub-table, or black and fully transparent texels would gain a
    // faint value when their depth changes.
    for (u32 sub : {IMG_PREC_UP_5_4, IMG_PREC_UP_6_4, IMG_PREC_UP_8_4, IMG_PREC_DN_4_5, IMG_PREC_UP_6_5,
                    IMG_PREC_UP_8_5, IMG_PREC_DN_4_6, IMG_PREC_DN_5_6, IMG_PREC_UP_8_6, IMG_PREC_DN_4_8,
                    IMG_PREC_DN_5_8, IMG_PREC_DN_6_8})
        EXPECT_EQ(ImgPrec(sub, 0), 0u) << sub;
}

// The single lookups pin the middle and the top of the range; the top must map to the largest
// value of the new depth without running over it, as 255 does to 15, 31 and 63.
TEST(ImgFmt, PrecisionTableExamples) {
    EXPECT_EQ(ImgPrec(IMG_PREC_UP_8_4, 15), 255u);
    EXPECT_EQ(ImgPrec(IMG_PREC_UP_8_5, 16), 132u);
    EXPECT_EQ(ImgPrec(IMG_PREC_DN_4_8, 128), 8u);
    EXPECT_EQ(ImgPrec(IMG_PREC_DN_5_8, 128), 16u);
    EXPECT_EQ(ImgPrec(IMG_PREC_DN_6_8, 128), 32u);
    EXPECT_EQ(ImgPrec(IMG_PREC_DN_4_8, 255), 15u);
    EXPECT_EQ(ImgPrec(IMG_PREC_DN_5_8, 255), 31u);
    EXPECT_EQ(ImgPrec(IMG_PREC_DN_6_8, 255), 63u);
    // Narrowing a widened value gives the value back in every pair of depths.
    struct Pair {
        // The count is the number of values in the smaller depth, 16 for four bits, 32 for five
        // and 64 for six, so the loop below covers that depth completely.
        u32 up, down, count;
    } pairs[] = {{IMG_PREC_UP_8_4, IMG_PREC_DN_4_8, 16}, {IMG_PREC_UP_8_5, IMG_PREC_DN_5_8, 32},
                 {IMG_PREC_UP_8_6, IMG_PREC_DN_6_8, 64}, {IMG_PREC_UP_5_4, IMG_PREC_DN_4_5, 16},
                 {IMG_PREC_UP_6_4, IMG_PREC_DN_4_6, 16}, {IMG_PREC_UP_6_5, IMG_PREC_DN_5_6, 32}};
    // Going up and down again must lose nothing, or repeated conversions would drift. For example,
    // 16 in five bits widens to 132 in eight bits, and 132 narrows back to 16.
    for (const Pair& p : pairs) {
        for (u32 a = 0; a < p.count; ++a)
            EXPECT_EQ(ImgPrec(p.down, ImgPrec(p.up, a)), a) << p.up << " " << a;
    }
}

// A row of the blend table scales a byte by a fifteenth-based weight: 7 * 255 / 15 = 119 and 8 *
// 255 / 15 = 136.
TEST(ImgFmt, AlphaTables) {
    EXPECT_EQ(g_alphaBlendTable[7][255], 119u);
    EXPECT_EQ(g_alphaBlendTable[8][255], 136u);
    // Weight 15 returns the byte unchanged and weight 0 removes it. Complementary weights must add
    // up to the byte exactly, so that blending two equal values gives that value again; for v = 1,
    // the entries at weights 7 and 8 have to be one 0 and one 1.
    for (u32 v = 0; v < 256; ++v) {
        EXPECT_EQ(g_alphaBlendTable[15][v], v);
        EXPECT_EQ(g_alphaBlendTable[0][v], 0u);
        for (u32 a = 0; a < 16; ++a)
            ASSERT_EQ(g_alphaBlendTable[a][v] + g_alphaBlendTable[15 - a][v], v);
    }
    // The expand table puts a four-bit alpha into the top byte of a 32-bit texel by repeating its
    // digit, so 9 becomes 0x99, leaving the colour bits clear for a bitwise or.
    EXPECT_EQ(g_alphaExpandTable[0], 0u);
    EXPECT_EQ(g_alphaExpandTable[9], 0x99000000u);
}

// Each statement runs in a child process that has to end with a message matching the pattern,
// which is a regular expression; that is why the brackets, parentheses and bars are escaped.
TEST(ImgFmtDeathTest, BadFormatsStop) {
    // The value 27 equals GR_FORMATS, the first one past the valid range, so this also catches a
    // check written with <= in place of <.
    EXPECT_DEATH(ImgFmtClassify((GR_FORMAT)27), "format < GR_FORMATS");
    EXPECT_DEATH(ImgFmtGetName(GR_FORMATS), "format < GR_FORMATS");
    // Block compressed and paletted formats have no single texel value to convert. The two cases
    // put such a format on the destination and on the source side in turn, as each side has its
    // own check.
    EXPECT_DEATH(ImgFmtConvertColor(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 0),
                 "s_flags\\[destFormat\\] & \\(IMG_FMT_PACKED_COLOR \\| IMG_FMT_PACKED_LUMINANCE\\)");
    EXPECT_DEATH(ImgFmtConvertColor(GR_FORMAT_ARGB8888, GR_FORMAT_P8, 0),
                 "s_flags\\[sourceFormat\\] & \\(IMG_FMT_PACKED_COLOR \\| IMG_FMT_PACKED_LUMINANCE\\)");
}

}  // namespace
