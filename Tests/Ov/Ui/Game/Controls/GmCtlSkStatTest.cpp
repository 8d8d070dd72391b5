// The skill properties the stat icons show, the card's choice of its four
// stat icons, the values and tooltips of each kind, the capture effect's fade
// and the skill progress's place.
#include <gtest/gtest.h>

#include <string>

#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeText.h"
#include "GmCtlSkTestSkills.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr u32 NONE = GM_SK_STAT_NONE;

std::u16string Coded(CodedString text) {
    return text ? std::u16string(text) : std::u16string();
}

class GmCtlSkStatTable : public ::testing::Test {
protected:
    void SetUp() override {
        FakeConstSkills().clear();
        FakeSkillTableInstall();
        AddSkillVariants();
    }
    void TearDown() override {
        FakeConstSkills().clear();
        TextReleaseBuffers();
    }
};

TEST_F(GmCtlSkStatTable, TheCardShowsEachStatOnlyWhereTheSkillHasIt) {
    struct Case {
        u32 skill;
        u32 kinds[GM_SK_CARD_STATS];  // cost, activation, recharge, upkeep
    };
    const Case cases[] = {
        {FAKE_SKILL_SPELL, {GM_SK_STAT_ENERGY, GM_SK_STAT_ACTIVATION, GM_SK_STAT_RECHARGE, NONE}},
        {FAKE_SKILL_SPECIAL, {NONE, GM_SK_STAT_ACTIVATION, GM_SK_STAT_RECHARGE, NONE}},
        {FAKE_SKILL_ADRENALINE, {GM_SK_STAT_ADRENALINE, GM_SK_STAT_ACTIVATION, GM_SK_STAT_RECHARGE, NONE}},
        // No recharge (0), and a recharge of the largest int, show none.
        {FAKE_SKILL_UPKEEP, {GM_SK_STAT_ENERGY, GM_SK_STAT_ACTIVATION, NONE, GM_SK_STAT_UPKEEP}},
        {FAKE_SKILL_SACRIFICE, {GM_SK_STAT_ENERGY, GM_SK_STAT_ACTIVATION, NONE, GM_SK_STAT_SACRIFICE}},
        {SKILL_EXTRA, {GM_SK_STAT_ENERGY, GM_SK_STAT_ACTIVATION, GM_SK_STAT_RECHARGE, GM_SK_STAT_EXTRA}},
        {SKILL_INSTANT, {GM_SK_STAT_ENERGY, NONE, GM_SK_STAT_RECHARGE, NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        u32 kinds[GM_SK_CARD_STATS];
        EXPECT_TRUE(GmCtlSkCardStatKinds(*ConstSkillGet(c.skill), kinds));
        for (u32 i = 0; i < GM_SK_CARD_STATS; ++i)
            EXPECT_EQ(kinds[i], c.kinds[i]) << i;
    }
}

TEST_F(GmCtlSkStatTable, TableDataThatBreaksTheCardsRulesShowsNeitherOfThePair) {
    u32 kinds[GM_SK_CARD_STATS];
    // Energy with adrenaline: no cost icon, the rest as usual.
    SkillData both = *ConstSkillGet(FAKE_SKILL_SPELL);
    both.adrenaline = 100;
    EXPECT_FALSE(GmCtlSkCardStatKinds(both, kinds));
    EXPECT_EQ(kinds[0], NONE);
    EXPECT_EQ(kinds[1], GM_SK_STAT_ACTIVATION);
    // An upkeep with a sacrifice: neither.
    SkillData upkeep = *ConstSkillGet(FAKE_SKILL_UPKEEP);
    upkeep.value13 |= 20u << 16;
    EXPECT_FALSE(GmCtlSkCardStatKinds(upkeep, kinds));
    EXPECT_EQ(kinds[0], GM_SK_STAT_ENERGY);
    EXPECT_EQ(kinds[3], NONE);
    // The extra stat needs the skill's flag bit 0; an energy code past the
    // energy table costs nothing.
    SkillData extra = *ConstSkillGet(SKILL_EXTRA);
    extra.flags &= ~1u;
    extra.value13 = (extra.value13 & ~0xFF00u) | 200u << 8;
    EXPECT_TRUE(GmCtlSkCardStatKinds(extra, kinds));
    EXPECT_EQ(kinds[0], NONE);
    EXPECT_EQ(kinds[3], NONE);
}

TEST_F(GmCtlSkStatTable, EachKindHasItsIconTooltipAndValueText) {
    struct Case {
        u32 kind, skill, image;
        TextId tip;
        std::u16string value;
    };
    const Case cases[] = {
        {GM_SK_STAT_PLAIN, FAKE_SKILL_SPELL, 8, 3, u"\x100" u"3"},
        // 150 adrenaline is 6 strikes; 6 rounds up to one.
        {GM_SK_STAT_ADRENALINE, FAKE_SKILL_ADRENALINE, 4, 905, u"\x100" u"4[1:6]"},
        {GM_SK_STAT_ADRENALINE, FAKE_SKILL_AXE_ATTACK, 4, 905, u"\x100" u"4[1:1]"},
        {GM_SK_STAT_FIVE, FAKE_SKILL_SPELL, 5, 906, u"\x100" u"858[10:\x100" u"4[1:5]]"},
        {GM_SK_STAT_ENERGY, FAKE_SKILL_SPELL_ELITE, 1, 907, u"\x100" u"4[1:3]"},
        {GM_SK_STAT_SACRIFICE, FAKE_SKILL_SACRIFICE, 7, 73188, u"\x100" u"858[10:\x100" u"4[1:17]]"},
        // 2.5 s: two whole seconds and a half; 0.75 s three quarters alone.
        {GM_SK_STAT_ACTIVATION, SKILL_SLOW, 2, 910, u"\x100" u"4[1:2]\x100" u"8[7:\x00BD]"},
        {GM_SK_STAT_ACTIVATION, FAKE_SKILL_SPELL, 2, 910, u"\x100" u"1\x100" u"8[7:\x00BE]"},
        {GM_SK_STAT_RECHARGE, FAKE_SKILL_SPECIAL_ELITE, 3, 908, u"\x100" u"4[1:45]"},
        {GM_SK_STAT_UPKEEP, FAKE_SKILL_UPKEEP, 0, 909, u"\x100" u"5[1:1]"},
        {GM_SK_STAT_PLAIN_ALT, FAKE_SKILL_SPELL, 6, 3, u"\x100" u"3"},
        {GM_SK_STAT_EXTRA, SKILL_EXTRA, 10, 3, u"\x100" u"4[1:3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " skill " << c.skill);
        EXPECT_EQ(GmCtlSkStatImage(c.kind), c.image);
        EXPECT_EQ(GmCtlSkStatTipText(c.kind), c.tip);
        EXPECT_EQ(Coded(GmCtlSkStatValueText(c.skill, c.kind)), c.value);
    }
}

TEST(GmCtlSkCaptureMath, TheRingsAreFullyVisibleFromThreeTenthsToTwoPointSevenSeconds) {
    struct Case {
        float t, alpha;
    };
    for (const Case& c : {Case{0, 0}, Case{0.15f, 0.5f}, Case{0.3f, 1}, Case{1.5f, 1}, Case{2.7f, 1},
                          Case{2.85f, 0.5f}, Case{3, 0}, Case{4, 0}})
        EXPECT_NEAR(GmCtlSkCaptureAlpha(c.t), c.alpha, 1e-5f) << c.t;
}

TEST(GmCtlSkProgressMath, TheBarGoesBesideAWideIconAndAboveOrBelowANarrowOne) {
    struct Case {
        const char* what;
        float w, h, bar;
        bool noIcon, lowerHalf;
        FrameRect icon, placed;
    };
    const Case cases[] = {
        // Aspect 1.2 and more: beside the icon, centred, no taller than the frame.
        {"wide", 200, 40, 16, false, false, {0, 0, 40, 40}, {40, 12, 200, 28}},
        {"just wide", 48, 40, 16, false, true, {0, 0, 40, 40}, {40, 12, 48, 28}},
        {"wide, tall bar", 200, 40, 60, false, false, {0, 0, 40, 40}, {40, 0, 200, 40}},
        {"wide, no icon", 200, 40, 16, true, false, {0, 40, 0, 40}, {0, 12, 200, 28}},
        // Below 1.2: as wide as the icon, its full height, past the icon's
        // near edge, or past its far edge in the screen's lower half.
        {"square", 40, 40, 12, false, false, {0, 0, 40, 40}, {0, -12, 40, 0}},
        {"square, lower half", 40, 40, 12, false, true, {0, 0, 40, 40}, {0, 40, 40, 52}},
        {"tall", 40, 60, 12, false, false, {0, 20, 40, 60}, {0, 8, 40, 20}},
        {"tall, lower half", 40, 60, 80, false, true, {0, 20, 40, 60}, {0, 60, 40, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GmSkProgressPlacement at = GmCtlSkProgressPlace(c.w, c.h, c.bar, c.noIcon, c.lowerHalf);
        EXPECT_EQ(at.icon.left, c.icon.left);
        EXPECT_EQ(at.icon.bottom, c.icon.bottom);
        EXPECT_EQ(at.icon.right, c.icon.right);
        EXPECT_EQ(at.icon.top, c.icon.top);
        EXPECT_EQ(at.bar.left, c.placed.left);
        EXPECT_EQ(at.bar.bottom, c.placed.bottom);
        EXPECT_EQ(at.bar.right, c.placed.right);
        EXPECT_EQ(at.bar.top, c.placed.top);
    }
}

}  // namespace
