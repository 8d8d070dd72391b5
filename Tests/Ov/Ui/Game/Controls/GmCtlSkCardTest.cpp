// The skill card, the skill progress and the capture effect on the frame
// system: the card's texts, stat icons and what rewrites them; the progress
// bar's fill, the overlays and the tooltip; the capture's fade and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "GmCtlSkTestSkills.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr u32 USER = 77;
// The preference messages built by hand below repeat this number as a literal 50 and use 51 for a
// flag the card ignores; keep them in step.
constexpr PrefId PREF_CONCISE = 50;


class GmCtlSk : public frtest::FrInput {
protected:
    // The order matters in two places. The parameter flag comes before PrefInitialize, and the
    // skill table is emptied before it is installed and the variants are added. The call log is
    // cleared last, so a test starts without entries from the setup.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        // The card reads the concise-text flag; the local file is not read.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        // Starts each test with the full text, whatever the flag was before.
        PrefSetFlag(PREF_CONCISE, 0);
        FakeGrSceneReset();
        FakeConstSkills().clear();
        FakeSkillTableInstall();
        AddSkillVariants();
        FakeGmSkReset();
        FakeCalls().clear();
    }
    // The fakes and the parameter flag outlive a single test, so they are put back here, ahead of
    // the base fixture's own teardown.
    void TearDown() override {
        FakeConstSkills().clear();
        FakeGmSkReset();
        FakeCalls().clear();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
        FrInput::TearDown();
    }
    FrameId Card() { return MakeAt(GmCtlSkCardProc, 0, {100, 100, 340, 300}); }
    // The number is carried in the pointer value. The progress bar's start message takes the
    // address of a float instead and is therefore sent directly.
    static void Send(FrameId id, u32 msgId, u32 value) {
        FrameSendMessage(id, msgId, (const void*)(unsigned_ptr)value, nullptr);
    }
    // Reads the coded text, not the displayed one, so results compare with FakeTextId. An array
    // with no characters has no terminated string to build from and becomes an empty one.
    static std::u16string Name(FrameId card) {
        TGrowArray<wchar> text;
        CtlTextGetCoded(FrameGetChild(card, GM_SK_CARD_CHILD_NAME), &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // The description is a different kind of text control from the name and needs its own getter.
    static std::u16string Description(FrameId card) {
        TGrowArray<wchar> text;
        CtlTextMlGetCoded(FrameGetChild(card, GM_SK_CARD_CHILD_DESC), &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // Counts the logged description requests, which stand for rewrites of the card's text.
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The log keeps growing during a test; callers compare the count before and after a step.
    static u32 Descriptions() {
        return (u32)std::count_if(FakeCalls().begin(), FakeCalls().end(), [](const std::string& call) {
            return call.rfind("GmSkillGetDescription", 0) == 0;
        });
    }
    // Looks a stat up by the hash of its name rather than by its child code. The result is 0 when
    // the card has no such stat.
    static FrameId Stat(FrameId card, const wchar* name) { return FrameFindChildByName(card, StrHashI(name)); }
    // Broadcasts to the whole frame tree with the same length in both fields, so time passes
    // without the event loop.
    static void Tick(float seconds) {
        const FrameMsgTick tick = {seconds, seconds};
        FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
    }
    // Sends the message that advances the capture effect; its steps are driven from here instead
    // of by Tick.
    static void Prepare(float seconds) {
        const FrameMsgPrepare prepare = {seconds};
        FrameBroadcast(FRAME_MSG_PREPARE, &prepare, nullptr);
    }
};

TEST_F(GmCtlSk, ACardWithoutASkillShowsTextOneAndNoStats) {
    const FrameId card = Card();
    EXPECT_EQ(Name(card), FakeTextId(1));
    EXPECT_EQ(Description(card), FakeTextId(1));
    // The stat codes form one unbroken run from cost to upkeep, so the loop covers each possible
    // stat.
    for (u32 code = GM_SK_CARD_CHILD_STAT_COST; code <= GM_SK_CARD_CHILD_STAT_UPKEEP; ++code)
        EXPECT_EQ(FrameGetChild(card, code), 0u) << code;
    EXPECT_FALSE(FrameIsShown(FrameGetChild(card, GM_SK_CARD_CHILD_TAG)));
    // A skill, then none again: its stats go with it.
    Send(card, GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_SPELL);
    // Shows that the stat was really there, otherwise its absence after the skill is removed would
    // prove nothing.
    EXPECT_NE(FrameGetChild(card, GM_SK_CARD_CHILD_STAT_COST), 0u);
    Send(card, GM_SK_CARD_MSG_SET_SKILL, 0);
    EXPECT_EQ(Name(card), FakeTextId(1));
    for (u32 code = GM_SK_CARD_CHILD_STAT_COST; code <= GM_SK_CARD_CHILD_STAT_UPKEEP; ++code)
        EXPECT_EQ(FrameGetChild(card, code), 0u) << code;
    FrameDestroy(card);
}

TEST_F(GmCtlSk, TheCardsStatIconsFollowTheSkill) {
    struct Case {
        u32 skill;
        bool stat1, stat2, stat3, stat4;
    };
    // One card goes through all the rows, so a stat has to be removed as well as added: going from
    // the spell to the upkeep skill must bring "SkillStat1" and take "SkillStat4" away.
    const Case cases[] = {
        {FAKE_SKILL_SPELL, false, true, true, true},
        {FAKE_SKILL_UPKEEP, true, true, true, false},
        {SKILL_INSTANT, false, true, false, true},        // no activation: no "SkillStat3"
        {FAKE_SKILL_SACRIFICE, true, true, true, false},  // largest int: no "SkillStat4"
        {FAKE_SKILL_ADRENALINE, false, true, true, true},
    };
    const FrameId card = Card();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        Send(card, GM_SK_CARD_MSG_SET_SKILL, c.skill);
        EXPECT_EQ(Stat(card, u"SkillStat1") != 0, c.stat1);
        EXPECT_EQ(Stat(card, u"SkillStat2") != 0, c.stat2);
        EXPECT_EQ(Stat(card, u"SkillStat3") != 0, c.stat3);
        EXPECT_EQ(Stat(card, u"SkillStat4") != 0, c.stat4);
        EXPECT_EQ(Name(card), FakeTextId(ConstSkillGet(c.skill)->nameText));
    }
    // Each stat holds its kind's icon and value.
    Send(card, GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_SPELL_ELITE);
    // A stat is a frame with an image and a text as children, so both are reached through the cost
    // frame, while the tooltip belongs to the cost frame itself.
    const FrameId cost = FrameGetChild(card, GM_SK_CARD_CHILD_STAT_COST);
    u32 image = 0;
    FrameSendMessage(FrameGetChild(cost, GM_SK_STAT_CHILD_IMAGE), CTL_IMAGELIST_MSG_GET_INDEX, nullptr, &image);
    EXPECT_EQ(image, GmCtlSkStatImage(GM_SK_STAT_ENERGY));
    TGrowArray<wchar> value;
    CtlTextGetCoded(FrameGetChild(cost, GM_SK_STAT_CHILD_TEXT), &value);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the 4 would become part of the character.
    EXPECT_EQ(std::u16string(value.Ptr()), u"\x100" u"4[1:3]");
    EXPECT_TRUE(FrameHasTip(cost));
    FrameDestroy(card);
}

TEST_F(GmCtlSk, OnlyTheTagBitsOfTheFlagsRewriteTheTexts) {
    const FrameId card = Card();
    Send(card, GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_SPELL);
    // The baseline is taken after the skill is set, because setting it writes the texts too.
    const u32 written = Descriptions();
    Send(card, GM_SK_CARD_MSG_SET_FLAGS, 1);
    EXPECT_EQ(Descriptions(), written);
    Send(card, GM_SK_CARD_MSG_SET_FLAGS, 1);  // the same again: nothing
    EXPECT_EQ(Descriptions(), written);
    const FrameId tag = FrameGetChild(card, GM_SK_CARD_CHILD_TAG);
    struct Step {
        u32 flags;
        bool shown;
        u32 text;
    };
    // Bit 0x2 shows text 903 and bit 0x4 shows 904; with both set, as in 0x7, 903 wins. Each step
    // differs from the one before in at least one of these bits, so each must rewrite exactly
    // once. The last step clears both and hides the tag, and its text of 0 is not compared.
    for (const Step& s : {Step{0x3, true, 903}, Step{0x5, true, 904}, Step{0x7, true, 903}, Step{0x1, false, 0}}) {
        SCOPED_TRACE(s.flags);
        const u32 before = Descriptions();
        Send(card, GM_SK_CARD_MSG_SET_FLAGS, s.flags);
        EXPECT_EQ(Descriptions(), before + 1);
        EXPECT_EQ(FrameIsShown(tag), s.shown);
        if (s.shown) {
            TGrowArray<wchar> text;
            CtlTextGetCoded(tag, &text);
            EXPECT_EQ(std::u16string(text.Ptr()), FakeTextId(s.text));
        }
    }
    FrameDestroy(card);
}

TEST_F(GmCtlSk, TheDescriptionTakesTheUsersRankOrTheWholeRange) {
    // The rank is known before the card exists, but it counts only once the card is given this
    // user.
    FakeGmSk().ranks[USER] = 7;
    const FrameId card = Card();
    struct Step {
        u32 msgId, value;
        const char* call;
    };
    // The logged numbers are the skill, the lowest and highest rank, and the concise flag. Without
    // a user the range runs from 0 to the skill's top, 12 or 15 here. With the user both ends are
    // the rank, 7 and 7.
    const Step steps[] = {
        {GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_SPELL, "GmSkillGetDescription 9 0 12 0"},
        {GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_TITLE, "GmSkillGetDescription 17 0 15 0"},
        {GM_SK_CARD_MSG_SET_USER, USER, "GmSkillGetDescription 17 7 7 0"},
    };
    for (const Step& s : steps) {
        Send(card, s.msgId, s.value);
        ASSERT_FALSE(FakeCalls().empty());
        EXPECT_EQ(FakeCalls().back(), s.call);
    }
    // Both ends of the range appear as the text's arguments, so a known rank shows up twice.
    EXPECT_EQ(Description(card), FakeTextId(ConstSkillGet(FAKE_SKILL_TITLE)->descriptionText) + u"[1:7][2:7]");
    // The concise flag's change reaches the card and picks the concise text.
    PrefSetFlag(PREF_CONCISE, 1);
    // Nothing was sent to the card by the test: changing the preference alone made it ask again,
    // with the same skill and ranks and only the last number different.
    EXPECT_EQ(FakeCalls().back(), "GmSkillGetDescription 17 7 7 1");
    EXPECT_EQ(Description(card), FakeTextId(ConstSkillGet(FAKE_SKILL_TITLE)->shortDescriptionText) + u"[1:7][2:7]");
    FrameDestroy(card);
}

TEST_F(GmCtlSk, RanksTitlesAndTheConcisePreferenceRewriteTheCardOfTheirSkill) {
    const FrameId card = Card();
    Send(card, GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_SPELL);
    Send(card, GM_SK_CARD_MSG_SET_USER, USER);
    const u32 attribute = ConstSkillGet(FAKE_SKILL_SPELL)->attribute;
    // The messages point at this through a cast to AttribRecord, so the id has to stay first and
    // the words have to keep that type's layout.
    struct AttribRecordWords {
        u32 id;
        i32 words[4];
    };
    // The two records differ only in the attribute, so a difference in the outcome can come only
    // from the id.
    const AttribRecordWords mine = {attribute, {3, 3, 0, 1}}, other = {attribute + 1, {3, 3, 0, 1}};
    struct Step {
        u32 msgId;
        const void* msg;
        bool rewrites;
    };
    // To rewrite the card, a record must match both its user and its skill's attribute. The two
    // messages after this one each break one of these conditions.
    const CharUiAttribRecordMsg ofMine = {USER, (const AttribRecord*)&mine};
    const CharUiAttribRecordMsg ofOther = {USER, (const AttribRecord*)&other};
    const CharUiAttribRecordMsg ofSomeoneElse = {USER + 1, (const AttribRecord*)&mine};
    const PrefUiMsg concise = {50, 1}, otherFlag = {51, 1};
    const Step steps[] = {
        {CHAR_UI_ATTRIB_RECORD, &ofMine, true},
        {CHAR_UI_ATTRIB_RECORD, &ofOther, false},
        {CHAR_UI_ATTRIB_RECORD, &ofSomeoneElse, false},
        {UI_MSG_CHAR_TITLE, (const void*)(unsigned_ptr)ConstSkillGet(FAKE_SKILL_TITLE)->title, false},
        {PREF_UI_MSG_FLAG, &concise, true},
        {PREF_UI_MSG_FLAG, &otherFlag, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << s.msgId);
        // Taken anew for each message, so a rewrite that one step causes is not counted again in
        // the next.
        const u32 before = Descriptions();
        FrameBroadcastMessage(s.msgId, s.msg, nullptr);
        EXPECT_EQ(Descriptions(), before + (s.rewrites ? 1 : 0));
    }
    // The same title message that the spell's card ignored must now rewrite it, since the card
    // shows the skill that depends on this title. The count is taken after the change of skill,
    // which writes the texts itself.
    Send(card, GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_TITLE);
    const u32 before = Descriptions();
    const u32 title = ConstSkillGet(FAKE_SKILL_TITLE)->title;
    FrameBroadcastMessage(UI_MSG_CHAR_TITLE, (const void*)(unsigned_ptr)title, nullptr);
    EXPECT_EQ(Descriptions(), before + 1);
    FrameDestroy(card);
}

TEST_F(GmCtlSk, ProgressFillsOverTheGivenSecondsAtAThousandASecond) {
    const FrameId progress = MakeAt(GmCtlSkProgressProc, 0, {100, 100, 300, 140});
    const FrameId bar = FrameGetChild(progress, GM_SK_PROGRESS_CHILD_BAR);
    ASSERT_NE(bar, 0u);
    const float seconds = 2.5f;
    FrameSendMessage(progress, GM_SK_PROGRESS_MSG_START, &seconds, nullptr);
    // The bar counts in milliseconds: 2.5 s gives a maximum of 2500, and each tick of 1 s adds
    // 1000.
    EXPECT_EQ(CtlProgressGetMax(bar), 2500u);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), 0u);
    Tick(1.0f);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), 1000u);
    Tick(1.0f);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), 2000u);
    // Done: the bar stops where it is.
    Send(progress, GM_SK_PROGRESS_MSG_DONE, 0);
    // A further second after the end must not move the bar, which stays at 2000 of 2500 instead of
    // jumping to full.
    Tick(1.0f);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), 2000u);
    // A fraction of a millisecond rounds the maximum up.
    const float odd = 0.0015f;
    // 0.0015 s is 1.5 ms, which becomes 2.
    FrameSendMessage(progress, GM_SK_PROGRESS_MSG_START, &odd, nullptr);
    EXPECT_EQ(CtlProgressGetMax(bar), 2u);
    // Cancelled: full.
    Send(progress, GM_SK_PROGRESS_MSG_CANCEL, 0);
    // A cancelled bar is set to 1 of 1, which is full whatever length it had before.
    EXPECT_EQ(CtlProgressGetMax(bar), 1u);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), 1u);
    FrameDestroy(progress);
}

TEST_F(GmCtlSk, ProgressNamesItsSkillAndGivesTheIconTheSkillTooltip) {
    const FrameId progress = MakeAt(GmCtlSkProgressProc, 0, {100, 100, 300, 140});
    Send(progress, GM_SK_PROGRESS_MSG_SET_SKILL, FAKE_SKILL_SPELL_ELITE);
    u32 skill = 0;
    FrameSendMessage(progress, GM_SK_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
    EXPECT_EQ(skill, FAKE_SKILL_SPELL_ELITE);
    const FrameId icon = FrameGetChild(progress, GM_SK_PROGRESS_CHILD_ICON);
    ASSERT_NE(icon, 0u);
    // The tooltip sits on the icon child, not on the progress frame.
    EXPECT_TRUE(FrameHasTip(icon));
    // Without the icon: no child 0, no tooltip, the bar still named.
    const FrameId bare = MakeAt(GmCtlSkProgressProc, 0, {100, 200, 300, 240}, GM_SK_PROGRESS_STYLE_NO_ICON);
    EXPECT_EQ(FrameGetChild(bare, GM_SK_PROGRESS_CHILD_ICON), 0u);
    Send(bare, GM_SK_PROGRESS_MSG_SET_SKILL, FAKE_SKILL_SPELL_ELITE);
    FrameSendMessage(bare, GM_SK_PROGRESS_MSG_GET_SKILL, nullptr, &skill);
    EXPECT_EQ(skill, FAKE_SKILL_SPELL_ELITE);
    FrameDestroy(bare);
    FrameDestroy(progress);
}

TEST_F(GmCtlSk, TheEndOfASkillGlowsOverTheIconAndFades) {
    const FrameId progress = MakeAt(GmCtlSkProgressProc, 0, {100, 100, 300, 140});
    Send(progress, GM_SK_PROGRESS_MSG_DONE, 0);
    // The end of a skill makes pieces 1 and 2 and leaves piece 0 out; piece 0 appears only with
    // the interrupt at the end of this test.
    const FrameId second = FrameGetChild(progress, GM_SK_PROGRESS_CHILD_PIECE_FIRST + 1);
    const FrameId third = FrameGetChild(progress, GM_SK_PROGRESS_CHILD_PIECE_FIRST + 2);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(FrameGetChild(progress, GM_SK_PROGRESS_CHILD_PIECE_FIRST), 0u);
    EXPECT_EQ(FrameGetLayer(second), 3);
    EXPECT_EQ(FrameGetLayer(third), 2);
    FrameUpdateContents(0.1f);
    // The second piece rises over 0.2 s: half way after 0.1 s and full after another 0.1 s.
    EXPECT_NEAR(FrameGetOpacity(second), 0.5f, 1e-3f);
    FrameUpdateContents(0.1f);
    EXPECT_NEAR(FrameGetOpacity(second), 1.0f, 1e-3f);
    // Its fade-in over, its timer fades it out in 0.7 s; the afterglow is
    // still rising.
    const FrameMsgTimer timer = {1, 0.2f};
    // The timer message is handed to the piece directly rather than waited for, so the fade-out
    // starts at a known moment. After 0.35 of its 0.7 s the opacity is 0.5.
    FrameFromId(second)->msg.Send(FRAME_MSG_TIMER, &timer, nullptr);
    FrameUpdateContents(0.35f);
    EXPECT_NEAR(FrameGetOpacity(second), 0.5f, 1e-3f);
    FrameUpdateContents(0.35f);
    EXPECT_NEAR(FrameGetOpacity(second), 0.0f, 1e-3f);
    // After 0.9 s in all the third piece is still on its way up, so only a range is checked.
    EXPECT_GT(FrameGetOpacity(third), 0.0f);
    EXPECT_LT(FrameGetOpacity(third), 0.7f);
    Send(progress, GM_SK_PROGRESS_MSG_INTERRUPT, 0);
    EXPECT_NE(FrameGetChild(progress, GM_SK_PROGRESS_CHILD_PIECE_FIRST), 0u);
    FrameDestroy(progress);
}

TEST_F(GmCtlSk, TheCaptureFadesInHoldsFadesOutAndEndsAfterThreeSeconds) {
    const FrameId capture = MakeAt(GmCtlSkCaptureProc, 0, {100, 100, 164, 164});
    // An update of zero length fills the frame's content without advancing the effect, so the
    // model can be read at its starting colour of 0.
    FrameUpdateContents(0);
    // This refers to the frame's own content and is valid only while the capture exists, which is
    // why the test reads nothing from the model after the frame is gone.
    const TGrowArray<HGrModel>& layer = FrameFromId(capture)->content.layers[4];
    ASSERT_EQ(layer.Count(), 1u);
    const FakeGrModel* model = FakeGrModelOf(layer[0]);
    EXPECT_EQ(model->layer, 6u);
    EXPECT_EQ(model->color, 0u);
    struct Step {
        float elapsed;
        u32 color;
    };
    // All four channels fade together. The rise takes 0.3 s, so 0.15 s gives half, 0x80. The steps
    // add up to 2.875 s, and the fall over the last 0.3 s leaves 0.125 / 0.3 of 255, which is 106
    // or 0x6A.
    for (const Step& s : {Step{0.15f, 0x80808080}, Step{0.35f, 0xFFFFFFFF}, Step{1.0f, 0xFFFFFFFF},
                          Step{1.0f, 0xFFFFFFFF}, Step{0.375f, 0x6A6A6A6A}}) {
        Prepare(s.elapsed);
        EXPECT_EQ(model->color, s.color);
    }
    EXPECT_EQ(model->transforms % 3, 0u);  // one matrix a ring at each step
    Prepare(0.125f);  // 3 s: gone, and still there
    EXPECT_EQ(model->color, 0u);
    EXPECT_TRUE(FrameIsValid(capture));
    // Only a step beyond the 3 s removes the frame; reaching them just makes it invisible.
    Prepare(0.0625f);
    EXPECT_FALSE(FrameIsValid(capture));
}

}  // namespace

namespace {

// The card's parent: answers whether the skill may be dragged off and how
// large, or destroys the card when it is asked.
struct DragHost {
    // The answer given to the card when it asks whether its skill may be dragged.
    u32 mayDrag = 1;
    // Takes precedence over mayDrag: the card is destroyed during its own question.
    bool destroyOnAsk = false;
    FrameId card = 0;
};
// Shared between the test, which fills it for each case, and the window procedure, which reads it
// when the card asks.
DragHost s_host;

// Answers the card's two questions and leaves everything else, other notifications included, to
// the default procedure.
int DragHostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code == GM_SK_CARD_NOTIFY_MAY_DRAG) {
            if (s_host.destroyOnAsk) {
                // The card disappears while its notification is still being handled. The answer is
                // nevertheless yes, so only the card noticing its own end can stop the drag.
                FrameDestroy(s_host.card);
                *(u32*)notify.notifyData = 1;
            } else {
                *(u32*)notify.notifyData = s_host.mayDrag;
            }
            // The result goes back through the notification's data; the return value only says
            // that the message was handled.
            return 1;
        }
        if (notify.code == GM_SK_CARD_NOTIFY_DRAG_SIZE) {
            *(FramePoint*)notify.notifyData = {40, 40};
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(GmCtlSk, ASkillDragsOffTheCardOnlyWhenTheParentAllowsIt) {
    const struct {
        u32 mayDrag;
        bool destroyOnAsk;
        bool drags;
    } cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
    // The third row allows the drag but destroys the card, and must end without a drag just like
    // the refusal in the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mayDrag) + (c.destroyOnAsk ? " destroyed" : ""));
        const FrameId host = MakeAt(DragHostProc, 0, {0, 0, 400, 400});
        // The host is made first because the card is its child, and the card's id is stored so
        // that the host can destroy it when asked.
        s_host = {c.mayDrag, c.destroyOnAsk, MakeAt(GmCtlSkCardProc, host, {100, 100, 340, 300})};
        Send(s_host.card, GM_SK_CARD_MSG_SET_SKILL, FAKE_SKILL_HEX);
        FrameMouseEvent mouse = {};
        mouse.button = 0;
        // The press goes straight to the card's handlers, and the question, the answer and the
        // start of the drag all happen before this call returns.
        FrameFromId(s_host.card)->msg.Send(FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
        EXPECT_EQ(c.drags, FrameIsDragging());
        // In the destroyed case the stored id must have become invalid, which confirms that the
        // host really was asked.
        EXPECT_EQ(!c.destroyOnAsk, FrameIsValid(s_host.card));
        if (FrameIsDragging())
            FrameCancelDrag();
        // Done for each case, after any drag has been cancelled, so that no drag frame is carried
        // into the next one.
        FrameDestroyDragFrame();
        FrameDestroy(host);
    }
}

}  // namespace
