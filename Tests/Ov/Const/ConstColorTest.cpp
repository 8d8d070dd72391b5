// Team, guild and dye colour shifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Services/SvcColor.h"
#include "Ov/Const/Const.h"

namespace {

// A full turn of hue in radians. Record hue bytes count in 256ths of it, packed item hues in
// 31sts.
constexpr float TWO_PI = 6.2831855f;

// Shared by the file because the log handler is a plain function and has no other place to put
// what it receives.
std::vector<std::u16string> s_log;

void OnLog(int, const wchar* text) {
    s_log.emplace_back(text);
}

// Only tests that look at the log use this fixture. The handler is removed after each of them, so
// messages from other tests do not land in s_log.
class ConstColorTest : public testing::Test {
protected:
    void SetUp() override {
        s_log.clear();
        LogThrottleFlush();
        LogAddHandler(OnLog);
    }
    void TearDown() override { LogRemoveHandler(OnLog); }
};

// Compares with a tolerance of a few units in the last place. Expected values in braces follow the
// same order: brightness, amount, hue, saturation, value.
void ExpectShift(const ColorShift& actual, const ColorShift& expected) {
    EXPECT_FLOAT_EQ(actual.brightness, expected.brightness);
    EXPECT_FLOAT_EQ(actual.amount, expected.amount);
    EXPECT_FLOAT_EQ(actual.hue, expected.hue);
    EXPECT_FLOAT_EQ(actual.saturation, expected.saturation);
    EXPECT_FLOAT_EQ(actual.value, expected.value);
}

// The shift starts zeroed, so a field the call leaves unwritten reads as 0 and not as a random
// value.
ColorShift Unpack(u32 packed, u32 flags, u32 material = 0) {
    ColorShift shift{};
    ConstItemColorUnpack(packed, flags, material, &shift);
    return shift;
}

ColorShift RecordShift(const ColorRecord& record) {
    ColorShift shift{};
    ConstColorRecordToShift(record, &shift);
    return shift;
}

// The dye mix worked out step by step: the dyes' colours averaged by how much
// each takes from white, back to a record, then to a shift.
ColorShift ExpectedMix(const std::vector<u32>& dyes, u32 material) {
    u32 fromWhite[3] = {}, brightness = 0, amount = 0;
    for (u32 dye : dyes) {
        const ColorRecord& record = *ConstItemGetColorData(dye, material);
        u8 bgr[3];
        ConstColorRecordToRgb(record, bgr);
        for (u32 c = 0; c < 3; ++c)
            fromWhite[c] += 255 - bgr[c];
        brightness += record.bytes[0];
        amount += record.bytes[1];
    }
    // The dye list must not be empty, since n divides below. Each sum is divided before it is
    // taken from 255, and the division truncates: 127 and 128 away from white average to 127,
    // which gives a channel of 128.
    const u32 n = (u32)dyes.size();
    const u32 blue = 255 - fromWhite[0] / n, green = 255 - fromWhite[1] / n, red = 255 - fromWhite[2] / n;
    float h, s, l;
    ColorRgbToHsl(red / 255.0f, green / 255.0f, blue / 255.0f, &h, &s, &l);
    // Clamping comes before the cast, because 256 narrowed to a byte would become 0.
    auto byte = [](float v) { return (u8)std::min(255, std::max(0, MathRound(v))); };
    // Mixing adds 10 to the averaged amount and 0.1 to the saturation. A saturation of 1 gives 1.1
    // x 63.75 = 70.125, stored as 70; since 64 stands for 1, the shift's saturation is about 1.09.
    const ColorRecord mixed = {{(u8)(brightness / n), (u8)(10 + amount / n), byte(h * 255.0f),
                                byte((s + 0.1f) * 255.0f * 0.25f), byte(l * 255.0f)}};
    return RecordShift(mixed);
}

TEST(ConstColor, TeamColours) {
    const struct {
        u32 id, argb, pale, text;
        float hue, saturation, value;
    } cases[] = {
        {1, 0xFF0000FF, 0xFF99CCFF, 2174, 3.89f, 0.59f, 1},  {2, 0xFFFF0000, 0xFFFF9999, 2175, 0, 1.01f, 1},
        {3, 0xFFFFFF00, 0xFFFFFF99, 2176, 1.05f, 1.18f, 1.08f}, {5, 0xFFFF00FF, 0xFFFF99FF, 2178, 4.68f, 0.66f, 1.09f},
        {7, 0xFF606060, 0xFFCCCCCC, 2180, 0, 0, 1},          {9, 0xFF606060, 0xFFCCCCCC, 2180, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        u32 argb = 0;
        // The getter returns the pointer it was given, which is what lets the pale colour below be
        // read straight from the call.
        EXPECT_EQ(ConstColorGetTeamColor(&argb, c.id), &argb);
        EXPECT_EQ(argb, c.argb);
        EXPECT_EQ(*ConstColorGetTeamColorLight(&argb, c.id), c.pale);
        EXPECT_EQ(ConstColorGetTeamColorName(c.id), c.text);
        ExpectShift(*ConstColorGetTeamColorShift(c.id), {0, 1, c.hue, c.saturation, c.value});
    }
}

TEST(ConstColor, GuildColourBrightnessSpansItsRange) {
    // Levels 0 and 15 are the ends of the range. Colour 3 runs from -0.1 to 0.7 in brightness
    // while its hue stays at 0.96.
    const struct {
        u32 colorId, level;
        float brightness, hue;
    } cases[] = {{3, 15, 0.7f, 0.96f}, {3, 0, -0.1f, 0.96f}, {4, 0, -1, 1.41f}, {9, 15, 0, 3.84f}, {0, 15, 0.4f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorId << " " << c.level);
        const u32 packed = ConstColorGuildPack({c.colorId, c.level});
        // The level fills the low four bits: colour 3 at level 15 packs to 3 x 16 + 15 = 63.
        EXPECT_EQ(packed, c.colorId * 16 + c.level);
        EXPECT_EQ(ConstColorGuildUnpack(packed).colorId, c.colorId);
        EXPECT_EQ(ConstColorGuildUnpack(packed).brightness, c.level);
        ColorShift shift{}, fromByte{};
        ConstColorGetGuildShift({c.colorId, c.level}, &shift);
        ConstColorGetGuildShiftPacked(packed, &fromByte);
        EXPECT_FLOAT_EQ(shift.brightness, c.brightness);
        EXPECT_FLOAT_EQ(shift.hue, c.hue);
        // Both routes must agree to the last bit, so the bytes are compared and no tolerance
        // applies.
        EXPECT_EQ(0, memcmp(&shift, &fromByte, sizeof(shift)));
    }
}

TEST(ConstColor, RecordsToShiftAndRgb) {
    // The neutral record. Brightness is (byte - 128) / 255, amount and saturation are byte / 64,
    // hue is byte / 256 of a turn and value is byte / 128.
    ExpectShift(RecordShift({{128, 64, 0, 64, 128}}), {0, 1, 0, 1, 1});
    ExpectShift(RecordShift({{255, 128, 128, 32, 255}}), {127 / 255.0f, 2, TWO_PI / 2, 0.5f, 255 / 128.0f});
    ExpectShift(RecordShift({{0, 0, 64, 0, 0}}), {-128 / 255.0f, 0, TWO_PI / 4, 0, 0});

    // Blue, green, red in that order; grey when unsaturated.
    const struct {
        // The last byte moves lightness from 0.25 at 0 to 0.75 at 255, so the grey row with 255
        // gives 0.75 x 255 = 191.25, or 191.
        ColorRecord record;
        u8 bgr[3];
    } cases[] = {
        {{{128, 64, 0, 64, 0}}, {0, 0, 128}},    // red at lightness 0.25
        {{{128, 64, 0, 0, 0}}, {64, 64, 64}},    // 0.25 x 255 = 63.75
        {{{128, 64, 0, 0, 255}}, {191, 191, 191}},
        {{{128, 64, 0, 255, 0}}, {0, 0, 128}},   // saturation stops at 1
    };
    for (const auto& c : cases) {
        u8 bgr[3] = {1, 2, 3};
        ConstColorRecordToRgb(c.record, bgr);
        EXPECT_EQ(std::vector<u8>(bgr, bgr + 3), std::vector<u8>(c.bgr, c.bgr + 3));
    }
}

TEST(ConstColor, HueAndScales) {
    // All three bytes are signed. A negative hue gets 100 added once, so 0xFF is -1 and becomes
    // 99, in hundredths of a turn. The scales are 1 + byte / 100: 0x14 gives 1.2 and 0xF6, which
    // is -10, gives 0.9.
    const struct {
        u8 hue, a, b;
        float out[3];
    } cases[] = {
        {0xFF, 0, 0, {99 * 0.06283185f, 1, 1}},
        {0x10, 0x14, 0xF6, {16 * 0.06283185f, 1.2f, 0.9f}},
        {0x9C, 0x80, 0x7F, {0, -0.28f, 2.27f}},  // -100 wraps to 0
        {0x80, 0, 0, {-28 * 0.06283185f, 1, 1}},  // -128 + 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((u32)c.hue);
        float out[3];
        ConstColorHueScale(c.hue, c.a, c.b, out);
        for (u32 k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(out[k], c.out[k]) << k;
    }
}

TEST(ConstColor, PackedItemColourFields) {
    // 57400 is the default: all but a hair's breadth of saturation neutral.
    ExpectShift(Unpack(57400, 0), {0, 1, 0, 14 * 2.214f / 31, 1});
    // From the top bit down the fields are brightness (2 bits), amount (2), hue (5), saturation
    // (5) and value (2). 57400 splits into 3, 2, 0, 14 and 0. All zeros and all ones give the two
    // ends of each range.
    ExpectShift(Unpack(0, 0), {-0.25f, 0.5f, 0, 0, 1});
    ExpectShift(Unpack(0xFFFF, 0), {0, 1.25f, TWO_PI, 2.214f, 1.3f});
    // One step each of hue (bit 7) and brightness (bit 14), which pins down where those fields
    // begin.
    ExpectShift(Unpack(1u << 7 | 1u << 14, 0), {-0.25f + 0.25f / 3, 0.5f, TWO_PI / 31, 0, 1});
}

TEST_F(ConstColorTest, DyesAloneAndMixed) {
    // A single dye is its record; a material past the table is material 1.
    ExpectShift(Unpack(2, ITEM_COLOR_FLAG_DYE, 7), RecordShift(*ConstItemGetColorData(2, 7)));
    ExpectShift(Unpack(13, ITEM_COLOR_FLAG_DYE, 60), RecordShift(*ConstItemGetColorData(13, 1)));

    // Each hex digit is a dye, read from the lowest up, so 0x3C85 is 5, 8, 12, 3. Digits that name
    // no dye are skipped without ending the list. 0x00E2 still goes through the mixing steps,
    // unlike a plain 2, which gives the dye's record directly.
    const struct {
        u32 packed, material;
        std::vector<u32> dyes;
    } mixes[] = {
        {0x0012, 0, {2, 1}},
        {0x0021, 0, {2, 1}},
        {0x00E2, 0, {2}},  // 14 is not a dye
        {0x0F02, 0, {2}},  // nor are 15 and 0
        {0x3C85, 9, {5, 8, 12, 3}},
        {0x00D2, 3, {2, 13}},
    };
    for (const auto& m : mixes) {
        SCOPED_TRACE(m.packed);
        ExpectShift(Unpack(m.packed, ITEM_COLOR_FLAG_DYE, m.material), ExpectedMix(m.dyes, m.material));
    }
    EXPECT_TRUE(s_log.empty());
    // Mixing really moves away from both dyes.
    const ColorShift mixed = Unpack(0x0025, ITEM_COLOR_FLAG_DYE);
    EXPECT_NE(mixed.hue, Unpack(2, ITEM_COLOR_FLAG_DYE).hue);
    EXPECT_NE(mixed.hue, Unpack(5, ITEM_COLOR_FLAG_DYE).hue);
}

// Item data is outside input: a colour with five dyes takes the first four,
// one that names no dye keeps the neutral shift; both are logged.
TEST_F(ConstColorTest, DyeColoursFromBadItemDataAreLoggedNotFatal) {
    // The digits from the lowest up are 5, 4, 3, 2 and 1, so dye 1 is the one dropped.
    ExpectShift(Unpack(0x12345, ITEM_COLOR_FLAG_DYE, 4), ExpectedMix({5, 4, 3, 2}, 4));
    ASSERT_EQ(s_log.size(), 1u);
    EXPECT_NE(s_log[0].find(u"0x12345"), std::u16string::npos);

    const ColorShift neutral = RecordShift(*ConstItemGetColorData(0, 6));
    for (u32 packed : {0u, 14u, 15u, 0xFEu, 0xF0F0u}) {
        SCOPED_TRACE(packed);
        // Emptied for each value, because exactly one message per value is expected.
        s_log.clear();
        LogThrottleFlush();
        ExpectShift(Unpack(packed, ITEM_COLOR_FLAG_DYE, 6), neutral);
        EXPECT_EQ(s_log.size(), 1u);
    }
}

// What counts as default depends on the dye flag: 57400 without it, 0 with it. Another flag bit
// makes no difference.
TEST(ConstColor, DefaultColoursAndSlots) {
    const struct {
        u32 packed, flags;
        bool isDefault;
    } cases[] = {{57400, 0, true},
                 {0, ITEM_COLOR_FLAG_DYE, true},
                 {57400, ITEM_COLOR_FLAG_DYE, false},
                 {0, 0, false},
                 {57400, 0x10000000, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ConstItemColorIsDefault(c.packed, c.flags), c.isDefault) << c.packed << " " << c.flags;
    // Index 0 maps to slot 9, 1 to 7 map to the slot one higher, and 8 and 9 give 0.
    const u32 slots[] = {9, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    for (u32 index = 0; index < 10; ++index)
        EXPECT_EQ(ConstItemColorGetSlot(index), slots[index]) << index;
}

}  // namespace
