// The skill tooltip on the frame system: the stat icons each skill shows,
// where its parts stand, what rewrites the description and the hero hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCharCliSkillUse.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace gmtipskilltest {

constexpr PrefId PREF_CONCISE = 50;
constexpr u32 OWN = 7, OTHER = 9;
constexpr u32 NAME = 12, DESCRIPTION = 11;
// The stats from the right edge leftwards.
constexpr u32 STAT_ORDER[] = {6, 5, 1, 3, 9, 4, 7};
constexpr u32 SKILL_BARE = 60;   // no cost, time or recharge
constexpr u32 SKILL_EXTRA = 61;  // the spell with the extra stat and a sacrifice

std::u16string Coded(FrameId frame) {
    TGrowArray<wchar> text;
    CtlTextMlGetCoded(frame, &text);
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
}

class GmTipSkill : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        PrefSetFlag(PREF_CONCISE, 0);
        FakeConstSkills().clear();
        FakeSkillTableInstall();
        SkillData bare = FakeConstSkills()[FAKE_SKILL_SPECIAL];
        bare.id = SKILL_BARE;
        bare.timeA = 0;
        bare.recharge = 0;
        bare.value13 = 0;
        FakeConstSkills()[SKILL_BARE] = bare;
        SkillData extra = FakeConstSkills()[FAKE_SKILL_SPELL];
        extra.id = SKILL_EXTRA;
        extra.flags |= 1;
        extra.value13 |= 3 | 10u << 16;
        FakeConstSkills()[SKILL_EXTRA] = extra;
        FakeCharCliGet() = {};
        FakeCharCliGet().controlledAgent = OWN;
        FakeCharCliGet().attribs[{OWN, 14}] = {14, 4, 4, 0, 0};
        FakeCharCliGet().attribs[{OTHER, 14}] = {14, 9, 9, 0, 0};
        FakeCharCliSkillUseGet() = {};
        FakeMissionCliGet() = {};
    }
    void TearDown() override {
        for (FrameId tip : m_tips)
            FrameDestroy(tip);
        FakeConstSkills().clear();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
        FrInput::TearDown();
    }
    FrameId Tip(GmTipSkillRecord record) {
        const FrameId tip = FrameCreate(0, 0, m_nextCode++, GmTipSkillProc, &record, nullptr);
        m_tips.push_back(tip);
        return tip;
    }
    static std::vector<u32> Stats(FrameId tip) {
        std::vector<u32> stats;
        for (u32 code : STAT_ORDER)
            if (FrameGetChild(tip, code))
                stats.push_back(code);
        return stats;
    }
    static void AttributeChanged(u32 agent, u32 attribute) {
        const AttribRecord record = {attribute, 1, 1, 0, 0};
        const CharUiAttribRecordMsg msg = {agent, &record};
        FrameBroadcastMessage(CHAR_UI_ATTRIB_RECORD, &msg, nullptr);
    }
    // The tip's measure less its chrome's insets.
    static FramePoint Inner(FrameId tip, FramePoint outer) {
        const FrameRect insets = FrameGetInsets(tip);
        return {outer.x - insets.left - insets.right, outer.y - insets.bottom - insets.top};
    }
    std::vector<FrameId> m_tips;
};

TEST_F(GmTipSkill, EachSkillShowsTheStatsItHas) {
    struct Case {
        u32 skill;
        std::vector<u32> stats;  // right to left
    };
    const Case cases[] = {
        {FAKE_SKILL_SPELL, {6, 5, 3}},
        {FAKE_SKILL_UPKEEP, {5, 3, 7}},      // recharge 0: none
        {FAKE_SKILL_SACRIFICE, {5, 3, 4}},   // recharge of the largest int: none
        {FAKE_SKILL_ADRENALINE, {6, 5, 1}},
        {SKILL_EXTRA, {6, 5, 3, 9, 4}},
        {SKILL_BARE, {}},
        {SKILLS, {}},  // outside the table: a name and description of text 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        const FrameId tip = Tip({c.skill, 0, GM_TIP_SKILL_POWER_RANGE, 0, 0});
        EXPECT_EQ(Stats(tip), c.stats);
        const SkillData* skill = ConstSkillGet(c.skill);
        EXPECT_EQ(Coded(FrameGetChild(tip, NAME)), FakeTextId(skill ? skill->nameText : 3));
        EXPECT_EQ(Coded(FrameGetChild(tip, DESCRIPTION)), std::u16string(GmSkGetRangeDescription(c.skill)));
        // The tooltip never takes the pointer.
        for (u32 code : c.stats)
            EXPECT_EQ(FrameFromId(FrameGetChild(tip, code))->mouse.m_flags, 0u) << code;
    }
}

TEST_F(GmTipSkill, TheNameTopLeftTheStatsTopRightTheDescriptionUnder) {
    const FrameId tip = Tip({FAKE_SKILL_ADRENALINE, 0, GM_TIP_SKILL_POWER_RANGE, 0, 0});
    FakeTextDeliverAll();
    const FramePoint outer = FrameMeasure(tip, {600, 600});
    FramePlace(tip, {0, 0}, outer);
    const FramePoint size = Inner(tip, outer);
    FrameLayoutPass();
    const FrameRect client = FrameGetClientRect(tip);
    const float width = client.right - client.left, height = client.top - client.bottom;
    const auto rect = [&](u32 code) {
        const FrameRect r = FrameGetFrameRect(FrameGetChild(tip, code));
        return FrameRect{r.left - client.left, r.bottom - client.bottom, r.right - client.left, r.top - client.bottom};
    };
    const FrameRect name = rect(NAME);
    EXPECT_FLOAT_EQ(name.left, 0);
    EXPECT_FLOAT_EQ(name.top, height);
    // Recharge at the right edge, then activation and adrenaline leftwards,
    // each at least 35 wide, all along the top.
    float right = width, statHeight = 0, statsWidth = 0;
    for (u32 code : {6u, 5u, 1u}) {
        SCOPED_TRACE(code);
        const FrameRect stat = rect(code);
        EXPECT_FLOAT_EQ(stat.right, right);
        EXPECT_GE(stat.right - stat.left, 35.0f);
        EXPECT_FLOAT_EQ(stat.top, height);
        right = stat.left;
        statHeight = std::max(statHeight, stat.top - stat.bottom);
        statsWidth += stat.right - stat.left;
    }
    // The description starts under the taller of the name and the stats
    // (which stand 4 into the name's line), 5 lower.
    const float line = std::max({name.top - name.bottom, statHeight - 4, 0.0f});
    EXPECT_FLOAT_EQ(rect(DESCRIPTION).top, height - line - 5);
    EXPECT_FLOAT_EQ(rect(DESCRIPTION).left, 0);
    // The measure: the top line's parts side by side, or the description at
    // 200 when that is wider; its height under the top line.
    const FramePoint nameSize = FrameMeasure(FrameGetChild(tip, NAME), {600, 600});
    const float top = nameSize.x + 2 + statsWidth;
    const float atLeast = top < 200 ? std::max(top, FrameMeasure(FrameGetChild(tip, DESCRIPTION), {200, 600}).x) : top;
    EXPECT_FLOAT_EQ(size.x, atLeast);
    EXPECT_FLOAT_EQ(size.y, line + 5 + FrameMeasure(FrameGetChild(tip, DESCRIPTION), {size.x, 600}).y);
}

TEST_F(GmTipSkill, ASkillWithoutStatsGivesTheNameTheWholeLine) {
    const FrameId tip = Tip({SKILL_BARE, 0, GM_TIP_SKILL_POWER_RANGE, 0, 0});
    FakeTextDeliverAll();
    const FramePoint size = Inner(tip, FrameMeasure(tip, {600, 600}));
    const FramePoint name = FrameMeasure(FrameGetChild(tip, NAME), {600, 600});
    const FramePoint description = FrameMeasure(FrameGetChild(tip, DESCRIPTION), {200, 600});
    EXPECT_FLOAT_EQ(size.x, std::max(name.x + 2, description.x));
    EXPECT_GT(description.x, name.x + 2);
}

TEST_F(GmTipSkill, WhatRewritesTheDescription) {
    // Power type 0 follows the agent's own rank in the skill's attribute.
    const FrameId own = Tip({FAKE_SKILL_SPELL, 0, GM_TIP_SKILL_POWER_OWN, OWN, 0});
    const FrameId range = Tip({FAKE_SKILL_SPELL, 0, GM_TIP_SKILL_POWER_RANGE, OWN, 0});
    const FrameId ranked = Tip({FAKE_SKILL_SPELL, 0, GM_TIP_SKILL_POWER_RANK, OWN, 11});
    const FrameId title = Tip({FAKE_SKILL_TITLE, 0, GM_TIP_SKILL_POWER_OWN, OWN, 0});
    const auto text = [](FrameId tip) { return Coded(FrameGetChild(tip, DESCRIPTION)); };
    EXPECT_EQ(text(own), std::u16string(GmSkGetRankDescription(FAKE_SKILL_SPELL, 4)));
    EXPECT_EQ(text(range), std::u16string(GmSkGetRangeDescription(FAKE_SKILL_SPELL)));
    EXPECT_EQ(text(ranked), std::u16string(GmSkGetRankDescription(FAKE_SKILL_SPELL, 11)));
    FakeConstSkills()[FAKE_SKILL_SPELL].scale1[1] = 150;  // texts written now would differ
    const std::u16string before[] = {text(own), text(range), text(ranked)};
    // Another agent's attribute, and another attribute of the agent, change nothing.
    FakeCharCliGet().attribs[{OWN, 14}].value = 12;
    AttributeChanged(OTHER, 14);
    AttributeChanged(OWN, 15);
    EXPECT_EQ(text(own), before[0]);
    AttributeChanged(OWN, 14);
    EXPECT_EQ(text(own), std::u16string(GmSkGetRankDescription(FAKE_SKILL_SPELL, 12)));
    // Power types 1 and 2 ignore attribute and title changes.
    EXPECT_EQ(text(range), before[1]);
    EXPECT_EQ(text(ranked), before[2]);
    FrameBroadcastMessage(UI_MSG_CHAR_TITLE, (const void*)(unsigned_ptr)7, nullptr);
    EXPECT_EQ(text(range), before[1]);
    // A title's change rewrites the tooltips of its skills.
    FakeCharCliSkillUseGet().titleRanks[7] = {10, 30};
    FakeConstSkills()[FAKE_SKILL_TITLE].scale1[1] = 30;
    const std::u16string titleBefore = text(title);
    FrameBroadcastMessage(UI_MSG_CHAR_TITLE, (const void*)(unsigned_ptr)8, nullptr);
    EXPECT_EQ(text(title), titleBefore);
    FrameBroadcastMessage(UI_MSG_CHAR_TITLE, (const void*)(unsigned_ptr)7, nullptr);
    EXPECT_EQ(text(title), std::u16string(GmSkGetRankDescription(FAKE_SKILL_TITLE, 10)));
    // The concise preference rewrites every open tooltip at once.
    PrefSetFlag(PREF_CONCISE, 1);
    EXPECT_EQ(text(range), std::u16string(GmSkGetRangeDescription(FAKE_SKILL_SPELL)));
    EXPECT_EQ(text(ranked), std::u16string(GmSkillGetDescription(FAKE_SKILL_SPELL, 11, 11, true)));
    EXPECT_NE(text(range), before[1]);
}

TEST_F(GmTipSkill, TheHeroHintsNameTheKeyOfTheHeroSkillAction) {
    const auto text = [this](u32 flags) {
        return Coded(FrameGetChild(Tip({FAKE_SKILL_SPELL, flags, GM_TIP_SKILL_POWER_RANGE, 0, 0}), DESCRIPTION));
    };
    const std::u16string plain = GmSkGetRangeDescription(FAKE_SKILL_SPELL);
    const auto hint = [&](u32 hintText, const std::u16string& key) {
        return plain + FakeTextId(7) + FakeTextId(hintText) + u"[10:" + key + u"]";
    };
    // No key bound: the action names itself.
    constexpr u32 KEY = 40;
    u32 remap[KEYS];
    for (u32 i = 0; i < KEYS; ++i)
        remap[i] = i;
    FrameSetKeyRemap(KEYS, remap);
    EXPECT_EQ(text(GM_TIP_SKILL_FLAG_SHOW_KEY_HINT), hint(54515, std::u16string(ConstKeyGetName(208))));
    EXPECT_EQ(text(GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT), hint(56680, std::u16string(ConstKeyGetName(208))));
    // Both at once is no record the bars make: no hint.
    EXPECT_EQ(text(GM_TIP_SKILL_FLAG_SHOW_KEY_HINT | GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT), plain);
    // A bound key: its own name.
    remap[KEY] = 208;
    FrameSetKeyRemap(KEYS, remap);
    EXPECT_EQ(text(GM_TIP_SKILL_FLAG_SHOW_KEY_HINT), hint(54515, std::u16string(ConstKeyGetName(KEY))));
}

}  // namespace gmtipskilltest
