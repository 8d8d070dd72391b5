// The agent label: its two texts for players, heroes, henchmen, gadgets,
// items and nobody, through the fake text engine's coded forms; what its
// styles leave out; the UI messages that refresh it and the freeze that
// holds it; and where its texts go and how wide it measures.
#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGadgetCli.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeText.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"

namespace {

// Drives real agent label frames over faked view, character, gadget and item clients, and compares
// the coded text held by the label's profession and name children. The fixture fills the fakes
// with one agent of each kind; a test then makes labels, points them at an agent by message,
// changes the fakes and broadcasts the UI message that should, or should not, make the label read
// them again. Changing a fake alone never reaches a label, so the order of change, message and
// check matters throughout. Only the last test needs delivered text, since it measures and places
// the children.
constexpr u32 VIEW_CHAR = 219, VIEW_GADGET = 512, VIEW_ITEM = 1024;
// PLAYER is a player number and PLAYER_AGENT the agent it leads to; likewise ITEM_AGENT is the
// agent lying on the ground and ITEM the item it stands for. Mixing up the two kinds of number
// finds nothing in the fakes.
constexpr u32 PLAYER = 4, PLAYER_AGENT = 40, HERO = 64, HENCHMAN = 70, GADGET = 80, ITEM_AGENT = 90, ITEM = 7;

// The fake text engine's coded forms: "\x100<id>" and "[kind:value]" a parameter.
std::u16string Num(u32 value) {
    // Num(20) gives "[1:20]". The digits are plain ASCII, so copying them char by char into UTF-16
    // is enough.
    const std::string digits = "[1:" + std::to_string(value) + "]";
    return std::u16string(digits.begin(), digits.end());
}
// Slot 0 gives a parameter opening with "[10:" and slot 1 one with "[11:", around the coded text
// of the abbreviation. The slot is written as one character, so it must stay below 10.
std::u16string Abbrev(u32 slot, u32 profession) {
    return u"[1" + std::u16string(1, (char16_t)(u'0' + slot)) + u":" + FakeTextId(ConstCharGetProfessionAbbrev(profession)) +
           u"]";
}
// A label with nothing to say holds this coded text, not a zero-length string, so a blanked child
// can be told from one that was never given a text.
const std::u16string EMPTY = FakeTextId(1);

// UI_MSG_CHAR_AGENT_NAME's record: the agent, then its new name.
struct NameMsg {
    u32 agent;
    const wchar* name;
};

class GmAgentLabelTest : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        FakeTextReset();
        FakeCharCliGet() = {};
        FakeAgentViewGet() = {};
        FakeGadgetCliGet() = {};
        FakeItemCliDescriptions().clear();
        // The demo's party: the player (profession 3/5, level 20), a hero
        // (one profession), a henchman (a character without a player), a
        // gate and a dropped sword.
        FakeCharCliGet().playerAgents[PLAYER] = PLAYER_AGENT;
        // The player's name differs from the name of the player's agent below, so a test can see
        // which of the two lookups a label used.
        FakeCharCliGet().playerNames[PLAYER] = u"\x100Player";
        auto& views = FakeAgentViewGet();
        for (u32 agent : {PLAYER_AGENT, HERO, HENCHMAN})
            views.types[agent] = VIEW_CHAR;
        views.types[GADGET] = VIEW_GADGET;
        views.types[ITEM_AGENT] = VIEW_ITEM;
        views.itemIds[ITEM_AGENT] = ITEM;
        views.chars[PLAYER_AGENT] = {.level = 20, .primary = 3, .secondary = 5};
        // The secondary profession is left at 0, which makes the hero the one character here whose
        // text takes the single-profession form.
        views.chars[HERO] = {.level = 15, .primary = 2};
        views.chars[HENCHMAN] = {.level = 10, .primary = 4, .secondary = 1};
        FakeCharCliGet().agentNames[PLAYER_AGENT] = u"\x100PlayerAgent";
        FakeCharCliGet().agentNames[HERO] = u"\x100Hero";
        FakeCharCliGet().agentNames[HENCHMAN] = u"\x100Henchman";
        FakeGadgetCliGet().agentNames[GADGET] = u"\x100Gate";
        FakeItemCliDescriptions()[ITEM] = u"\x100Sword";
    }
    // The labels are made without a parent, so nothing else in the test takes them down; they go
    // before the base fixture does.
    void TearDown() override {
        for (FrameId label : labels)
            FrameDestroy(label);
        UiFrameTest::TearDown();
    }
    // The third argument counts up from 10 with the labels made so far, so no two labels of a test
    // share it. The label is kept for TearDown to destroy.
    FrameId Make(u32 styles) {
        const FrameId label = FrameCreate(0, styles, 10 + (u32)labels.size(), GmAgentLabelProc, nullptr, nullptr);
        labels.push_back(label);
        return label;
    }
    // The number travels in the pointer itself, not behind it, so this suits only messages whose
    // parameter is a plain id or flag. Names and records are sent with FrameSendMessage directly.
    static void Send(FrameId label, u32 msgId, u32 value) {
        FrameSendMessage(label, msgId, (const void*)(unsigned_ptr)value, nullptr);
    }
    // Tells three states apart: "(none)" when the label has no such child, an empty string when
    // the child holds no coded text, and the text otherwise.
    static std::u16string Text(FrameId label, u32 code) {
        const FrameId child = FrameGetChild(label, code);
        if (!child)
            return u"(none)";
        TGrowArray<wchar> coded;
        CtlTextMlGetCoded(child, &coded);
        // The string is built up to its terminator, so an empty array must be caught by its count
        // before its pointer is read.
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    static std::u16string Profession(FrameId label) { return Text(label, GM_AGENT_LABEL_CHILD_PROFESSION); }
    static std::u16string Name(FrameId label) { return Text(label, GM_AGENT_LABEL_CHILD_NAME); }
    static void Broadcast(u32 msgId, const void* msg) { FrameBroadcastMessage(msgId, msg, nullptr); }
    std::vector<FrameId> labels;
};

TEST_F(GmAgentLabelTest, ProfessionTextsForEveryMixOfProfessionsAndLevel) {
    struct Case {
        u32 primary, secondary;
        i32 level;
        std::u16string expected;
    };
    // A level of -1 leaves the level out, while 0 is a level and is shown. A secondary profession
    // alone still takes the two-profession form, with profession 0 in the first slot; the level
    // form is used only when both professions are 0.
    const Case cases[] = {
        {3, 5, 20, FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 3) + Abbrev(1, 5) + Num(20)},
        {3, 5, -1, FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 3) + Abbrev(1, 5)},
        {0, 5, 7, FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 0) + Abbrev(1, 5) + Num(7)},
        {10, 0, 0, FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 10) + Num(0)},
        {2, 0, -1, FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2)},
        {0, 0, 20, FakeTextId(GM_AGENT_TEXT_LEVEL) + Num(20)},
        {0, 0, -1, EMPTY},
        // Professions past the table come from the server: they read as unknown.
        {CHAR_PROFESSIONS, 0, 3, FakeTextId(GM_AGENT_TEXT_PROFESSION) + u"[10:" + FakeTextId(3) + u"]" + Num(3)},
        {1, 0xFFFF, -1, FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 1) + u"[11:" + FakeTextId(3) + u"]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(GmAgentProfessionText(c.primary, c.secondary, c.level)), c.expected)
            << c.primary << "/" << c.secondary << " level " << c.level;
    // These two look the professions up through the agent's view, and the flag decides on the
    // level: the hero's 15 is missing from the second text because the flag is false.
    EXPECT_EQ(std::u16string(GmAgentGetProfessionText(PLAYER_AGENT, true)),
              FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 3) + Abbrev(1, 5) + Num(20));
    EXPECT_EQ(std::u16string(GmAgentGetProfessionText(HERO, false)), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2));
}

TEST_F(GmAgentLabelTest, LabelsOfAPlayerAHeroAHenchmanAGadgetAnItemAndNobody) {
    struct Case {
        const char* who;
        u32 msgId, id;
        std::u16string profession, name;
    };
    // Shared by the first two cases, because player number 4 has to lead to agent 40 for its
    // professions and level; only the name differs between them.
    const std::u16string player = FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 3) + Abbrev(1, 5) + Num(20);
    // 0x30000004 carries PLAYER's 4 in its low bits, so a label that merely masked off the top
    // bits would show the player instead of nobody.
    const Case cases[] = {
        {"player", GM_AGENT_LABEL_MSG_SET_PLAYER, PLAYER, player, u"\x100Player"},
        {"player's agent", GM_AGENT_LABEL_MSG_SET_AGENT, PLAYER_AGENT, player, u"\x100PlayerAgent"},
        {"hero", GM_AGENT_LABEL_MSG_SET_AGENT, HERO, FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2) + Num(15),
         u"\x100Hero"},
        {"henchman", GM_AGENT_LABEL_MSG_SET_AGENT, HENCHMAN,
         FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 4) + Abbrev(1, 1) + Num(10), u"\x100Henchman"},
        {"gadget", GM_AGENT_LABEL_MSG_SET_AGENT, GADGET, EMPTY, u"\x100Gate"},
        {"item", GM_AGENT_LABEL_MSG_SET_AGENT, ITEM_AGENT, EMPTY, u"\x100Sword"},
        {"agent 0", GM_AGENT_LABEL_MSG_SET_AGENT, 0, EMPTY, EMPTY},
        {"player 0", GM_AGENT_LABEL_MSG_SET_PLAYER, 0, EMPTY, EMPTY},
        // A player number with class bits comes from nowhere good: nobody.
        {"class bits", GM_AGENT_LABEL_MSG_SET_PLAYER, 0x30000004, EMPTY, EMPTY},
        // A gone agent keeps the name it had (none here) and no profession.
        {"gone", GM_AGENT_LABEL_MSG_SET_AGENT, 99, EMPTY, EMPTY},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh label that first shows the hero. For agent 0 or 99 the expected
        // EMPTY therefore proves that "Hero" and its profession were wiped, not just that nothing
        // was ever set.
        const FrameId label = Make(0);
        // What a label showed before goes with a new agent.
        Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HERO);
        Send(label, c.msgId, c.id);
        EXPECT_EQ(Profession(label), c.profession) << c.who;
        EXPECT_EQ(Name(label), c.name) << c.who;
    }
}

// A name the server sent as plain characters is no coded text: the label
// keeps the name it had, and the profession still shows.
TEST_F(GmAgentLabelTest, ANameThatIsNoCodedTextIsNotShown) {
    const FrameId label = Make(0);
    // The name lacks the leading \x100 that the coded names here carry. This label has shown no
    // earlier name, so what it keeps is EMPTY.
    FakeCharCliGet().agentNames[HERO] = u"Aldric Vane";
    Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HERO);
    EXPECT_EQ(Name(label), EMPTY);
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2) + Num(15));

    FakeCharCliGet().agentNames[HERO] = u"\x100Hero";
    Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HERO);
    FakeCharCliGet().agentNames[HERO] = u"Renamed";
    // The message and the client agree on the plain name, so neither source offers the label a
    // coded one and "Hero" has to stay.
    const NameMsg name = {HERO, u"Renamed"};
    Broadcast(UI_MSG_CHAR_AGENT_NAME, &name);
    EXPECT_EQ(Name(label), u"\x100Hero");
}

TEST_F(GmAgentLabelTest, StylesLeaveOutTheLevelTheNameOrAllButTheLevel) {
    struct Case {
        u32 styles;
        std::u16string profession, name;
    };
    // Leaving out the level and asking for the level only cancel out, so that text becomes EMPTY.
    // NO_NAME is different in kind: the name child is not made at all, hence "(none)".
    const Case cases[] = {
        {GM_AGENT_LABEL_STYLE_NO_LEVEL, FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 3) + Abbrev(1, 5),
         u"\x100PlayerAgent"},
        {GM_AGENT_LABEL_STYLE_LEVEL_ONLY, FakeTextId(4) + Num(20), u"\x100PlayerAgent"},
        {GM_AGENT_LABEL_STYLE_LEVEL_ONLY | GM_AGENT_LABEL_STYLE_NO_LEVEL, EMPTY, u"\x100PlayerAgent"},
        {GM_AGENT_LABEL_STYLE_NO_NAME, FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 3) + Abbrev(1, 5) + Num(20),
         u"(none)"},
    };
    for (const Case& c : cases) {
        const FrameId label = Make(c.styles);
        Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, PLAYER_AGENT);
        EXPECT_EQ(Profession(label), c.profession) << std::hex << c.styles;
        EXPECT_EQ(Name(label), c.name) << std::hex << c.styles;
    }
}

TEST_F(GmAgentLabelTest, TheCharacterStyleNamesAnAgentWithoutAViewButNeverAnotherKindOfView) {
    // Only the view's type goes; the character data and the name stay in the fakes. The plain
    // label comes out empty because it cannot tell what the agent is, not because the data is
    // gone.
    FakeAgentViewGet().types.erase(HENCHMAN);  // its view is not made yet
    const FrameId plain = Make(0);
    const FrameId character = Make(GM_AGENT_LABEL_STYLE_CHARACTER);
    for (FrameId label : {plain, character})
        Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HENCHMAN);
    EXPECT_EQ(Name(plain), EMPTY);
    EXPECT_EQ(Profession(plain), EMPTY);
    EXPECT_EQ(Name(character), u"\x100Henchman");
    EXPECT_EQ(Profession(character), FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 4) + Abbrev(1, 1) + Num(10));
    // A gadget stays a gadget: the character client is never asked for it.
    FakeCharCliGet().agentNames[GADGET] = u"\x100NotThis";
    Send(character, GM_AGENT_LABEL_MSG_SET_AGENT, GADGET);
    EXPECT_EQ(Name(character), u"\x100Gate");
    EXPECT_EQ(Profession(character), EMPTY);
}

TEST_F(GmAgentLabelTest, UiMessagesRefreshOnlyTheirAgentsTexts) {
    const FrameId label = Make(0);
    const FrameId other = Make(0);
    const FrameId nameless = Make(GM_AGENT_LABEL_STYLE_NO_NAME);
    Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HERO);
    Send(other, GM_AGENT_LABEL_MSG_SET_AGENT, HENCHMAN);
    Send(nameless, GM_AGENT_LABEL_MSG_SET_AGENT, HERO);
    // Taken before any message goes out, to be compared at the end: everything broadcast below
    // concerns the hero, so the henchman's label must not change.
    const std::u16string henchman = Name(other);
    const std::u16string henchmanProfession = Profession(other);

    // The view is updated before the broadcast so that the view and the message agree on 16, and
    // the check holds whichever of them the label reads.
    FakeAgentViewGet().chars[HERO].level = 16;
    const AvCharLevelMsg level = {HERO, 16};
    Broadcast(AV_UI_MSG_CHAR_LEVEL, &level);
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2) + Num(16));
    EXPECT_EQ(Profession(nameless), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2) + Num(16));

    // Going from no secondary profession to 6 also moves the text from the single form to the
    // two-profession form.
    FakeAgentViewGet().chars[HERO].secondary = 6;
    const AvCharProfessionsMsg professions = {HERO, 2, 6};
    Broadcast(AV_UI_MSG_CHAR_PROFESSIONS, &professions);
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 2) + Abbrev(1, 6) + Num(16));

    // A level or profession change leaves the name; a name change the profession.
    FakeCharCliGet().agentNames[HERO] = u"\x100Renamed";
    // Repeats the level message while a new name waits in the character client; the label must not
    // pick the name up on the way.
    Broadcast(AV_UI_MSG_CHAR_LEVEL, &level);
    EXPECT_EQ(Name(label), u"\x100Hero");
    // The reverse trap: level 17 waits in the view while only a name message goes out, so the text
    // must still say 16. It appears with the created message further down.
    FakeAgentViewGet().chars[HERO].level = 17;
    const NameMsg name = {HERO, u"\x100Renamed"};
    Broadcast(UI_MSG_CHAR_AGENT_NAME, &name);
    EXPECT_EQ(Name(label), u"\x100Renamed");
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 2) + Abbrev(1, 6) + Num(16));

    // A view made anew refreshes both.
    FakeCharCliGet().agentNames[HERO] = u"\x100Again";
    // This message carries the agent id in the pointer itself, unlike the level, professions and
    // name messages, which point to records.
    Broadcast(AV_UI_MSG_CHAR_CREATED, (const void*)(unsigned_ptr)HERO);
    EXPECT_EQ(Name(label), u"\x100Again");
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSIONS) + Abbrev(0, 2) + Abbrev(1, 6) + Num(17));

    EXPECT_EQ(Name(other), henchman);
    EXPECT_EQ(Profession(other), henchmanProfession);
    // The name and created messages both reached this label too, and neither may make a name child
    // that its style left out.
    EXPECT_EQ(Name(nameless), u"(none)");
}

TEST_F(GmAgentLabelTest, AFrozenLabelKeepsItsTextsUntilItThaws) {
    const FrameId label = Make(0);
    Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HERO);
    // 0 freezes the label and 1 thaws it. The three broadcasts below would each change a live
    // label, so level 15 and the old name show that all of them were held off.
    Send(label, GM_AGENT_LABEL_MSG_SET_LIVE, 0);
    FakeAgentViewGet().chars[HERO].level = 30;
    FakeCharCliGet().agentNames[HERO] = u"\x100Renamed";
    const AvCharLevelMsg level = {HERO, 30};
    const NameMsg name = {HERO, u"\x100Renamed"};
    Broadcast(AV_UI_MSG_CHAR_LEVEL, &level);
    Broadcast(UI_MSG_CHAR_AGENT_NAME, &name);
    Broadcast(AV_UI_MSG_CHAR_CREATED, (const void*)(unsigned_ptr)HERO);
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2) + Num(15));
    EXPECT_EQ(Name(label), u"\x100Hero");
    // Thawing twice refreshes once; a thawed label follows again.
    Send(label, GM_AGENT_LABEL_MSG_SET_LIVE, 1);
    // No message is sent after the thaw: the label reads its agent again by itself, which brings
    // in the level and name missed while frozen.
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 2) + Num(30));
    EXPECT_EQ(Name(label), u"\x100Renamed");
    FakeCharCliGet().agentNames[HERO] = u"\x100Later";
    // The label is already live, so this must not count as a thaw; "Later" stays unread until a
    // message asks for it.
    Send(label, GM_AGENT_LABEL_MSG_SET_LIVE, 1);
    EXPECT_EQ(Name(label), u"\x100Renamed");
    // The record still says "Renamed", yet the label comes to show "Later": the message only says
    // that the name changed, and the text is taken from the character client.
    Broadcast(UI_MSG_CHAR_AGENT_NAME, &name);
    EXPECT_EQ(Name(label), u"\x100Later");
    // A new agent unfreezes the label.
    Send(label, GM_AGENT_LABEL_MSG_SET_LIVE, 0);
    Send(label, GM_AGENT_LABEL_MSG_SET_AGENT, HENCHMAN);
    EXPECT_EQ(Name(label), u"\x100Henchman");
    // The new agent's name alone would not prove the thaw, so a further change is made and
    // broadcast to show that the label follows again.
    FakeCharCliGet().agentNames[HENCHMAN] = u"\x100Followed";
    Broadcast(AV_UI_MSG_CHAR_CREATED, (const void*)(unsigned_ptr)HENCHMAN);
    EXPECT_EQ(Name(label), u"\x100Followed");
}

TEST_F(GmAgentLabelTest, TheOwnersNameAndProfessionsReachTheirTexts) {
    const FrameId label = Make(0);
    const FrameId nameless = Make(GM_AGENT_LABEL_STYLE_NO_NAME);
    // Primary 1, no secondary and level 3, so the expected text is the single-profession form with
    // Num(3).
    const GmAgentLabelProfessions professions = {1, 0, 3};
    for (FrameId l : {label, nameless}) {
        // Neither label was given an agent; the owner's texts stand by themselves. For the
        // nameless one the name message has no child to go to and must do no harm to the
        // professions sent next.
        FrameSendMessage(l, GM_AGENT_LABEL_MSG_SET_NAME, u"\x100Set", nullptr);
        FrameSendMessage(l, GM_AGENT_LABEL_MSG_SET_PROFESSIONS, &professions, nullptr);
    }
    EXPECT_EQ(Name(label), u"\x100Set");
    EXPECT_EQ(Profession(label), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 1) + Num(3));
    EXPECT_EQ(Profession(nameless), FakeTextId(GM_AGENT_TEXT_PROFESSION) + Abbrev(0, 1) + Num(3));
    // A null name clears the child to EMPTY and does not leave "Set" standing.
    FrameSendMessage(label, GM_AGENT_LABEL_MSG_SET_NAME, nullptr, nullptr);
    EXPECT_EQ(Name(label), EMPTY);
}

TEST_F(GmAgentLabelTest, ADimLabelIsHalfSeen) {
    EXPECT_FLOAT_EQ(FrameGetOpacity(Make(GM_AGENT_LABEL_STYLE_DIM)), 0.5f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Make(0)), 1.0f);
}

TEST_F(GmAgentLabelTest, TheNameGoesSixRightOfTheProfessionAndTheLabelMeasuresBoth) {
    const FrameId label = Make(0);
    const FrameId nameless = Make(GM_AGENT_LABEL_STYLE_NO_NAME);
    for (FrameId l : {label, nameless})
        Send(l, GM_AGENT_LABEL_MSG_SET_AGENT, PLAYER_AGENT);
    // The texts have to be delivered before the children have a size. The two ASSERT_GT checks
    // guard this, as widths of 0 would let much of the arithmetic below pass without meaning.
    FakeTextDeliverAll();
    const FrameId profession = FrameGetChild(label, GM_AGENT_LABEL_CHILD_PROFESSION);
    const FrameId name = FrameGetChild(label, GM_AGENT_LABEL_CHILD_NAME);
    const FramePoint professionDims = FrameMeasureUnbounded(profession);
    const FramePoint nameDims = FrameMeasureUnbounded(name);
    ASSERT_GT(professionDims.x, 0);
    ASSERT_GT(nameDims.x, 0);
    const FramePoint dims = FrameMeasureUnbounded(label);
    // The width adds up, profession, gap of 6, name, while the height is that of the taller child.
    EXPECT_FLOAT_EQ(dims.x, professionDims.x + 6 + nameDims.x);
    EXPECT_FLOAT_EQ(dims.y, std::max(professionDims.y, nameDims.y));
    // Without a name child the label still counts the gap after the profession, so it is 6 wider
    // than its one text.
    EXPECT_FLOAT_EQ(FrameMeasureUnbounded(nameless).x, FrameMeasureUnbounded(FrameGetChild(nameless, 1)).x + 6);

    FramePlace(label, {0, 0}, {400, 40});
    FrameLayoutPass();
    FramePoint at, size;
    FrameGetPlacement(profession, &at, &size, nullptr, nullptr);
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(size.x, professionDims.x);
    FramePoint nameAt;
    FrameGetPlacement(name, &nameAt, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(nameAt.x, professionDims.x + 6);
    // Both are centred in the line a pixel below the label's middle.
    EXPECT_FLOAT_EQ(at.y + size.y / 2, 19);

    // A hidden profession gives its place and its gap to the name.
    FrameShow(profession, false);
    // Here the gap goes along with the profession, so the label is exactly as wide as the name,
    // unlike the nameless label above, which keeps its 6.
    EXPECT_FLOAT_EQ(FrameMeasureUnbounded(label).x, nameDims.x);
    // One wider than the 400 used before, so this is a real change of size and not the same
    // placement repeated.
    FramePlace(label, {0, 0}, {401, 40});
    FrameLayoutPass();
    FrameGetPlacement(name, &nameAt, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(nameAt.x, 0);
}

}  // namespace
