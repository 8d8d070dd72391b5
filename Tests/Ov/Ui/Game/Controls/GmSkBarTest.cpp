// The skill bar and its slots on the whole frame system of the frame tests'
// fixture, over the synthetic skill table and the character client's fake:
// the bar's grid and docking edge, and what each slot tells its skill image
// and asks the client when the client's broadcasts come, and when it is
// clicked, dragged and dropped on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Fakes/FakeAccountCli.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Char/Char.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

// The agent ids appear as plain numbers in the expected request strings: in "92 5 3 7 0" the 5 is
// PLAYER, and in "92 9 0 7 0" the 9 is HERO. Changing an id here means changing those strings too.
constexpr u32 PLAYER = 5, HERO = 9;

// A frame-system message straight to the frame, as the input layer sends it.
int SendFrameMsg(FrameId id, u32 msgId, const void* msg, void* out) {
    return FrameFromId(id)->msg.Send(msgId, msg, out);
}

// ---- The grid and the edge.

TEST(GmSkBarLayout, TheGridFollowsTheBarsShape) {
    // The expected size is the smaller of width per column and height per row. For 4 x 4 with 2
    // columns and 4 rows that is min(2, 1) = 1; for 5 x 16 with 1 column and 8 rows it is min(5,
    // 2) = 2.
    const struct {
        float w, h;
        bool singleRow, gamepad;
        u32 columns, rows;
        float size;
    } cases[] = {
        {8, 1, false, false, 8, 1, 1},
        {4, 2, false, false, 4, 2, 1},
        {4, 4, false, false, 2, 4, 1},     // 0.5 is nearer to 1 than 2 is
        {5, 16, false, false, 1, 8, 2},    // 0.3125 halfway: the tie keeps one column
        {100, 0, false, false, 8, 1, 0},   // no height: nothing to divide
        {86, 10, false, true, 8, 1, 10},   // the gap leaves (86 - 6) / 8 to each slot
        {166, 21, false, true, 8, 1, 20},  // the width binds, less the gap
        {10, 86, false, true, 1, 8, 10},   // one column loses the gap in its height
        {400, 100, true, false, 8, 1, 50}, // one row whatever the shape
        {400, 30, true, false, 8, 1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.gamepad ? " pad" : ""));
        // With the pad active, the gap comes off the long side before dividing: 166 wide gives
        // (166 - 6) / 8 = 20, which is under the height of 21 and so decides the size.
        const GmSkBarLayout layout = SkillBarComputeLayout(c.w, c.h, c.singleRow, c.gamepad);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_FLOAT_EQ(layout.size, c.size);
    }
}

TEST(GmSkBarLayout, TheBarDocksAtTheNearerEdge) {
    // The rectangle is x, y, width, height, then the size of the area it lies in. A wide bar
    // compares the room below and above: y 700 with height 50 in 800 leaves 700 below and 50
    // above, so it docks at the top. A tall bar compares left and right the same way. Equal room
    // goes to the top (375 and 375) or to the left (475 and 475).
    const struct {
        FrameMsgRectChanged rect;
        u32 edge;
    } cases[] = {
        {{0, 0, 400, 50, 1000, 800}, SKILL_BAR_MODE_EDGE_BOTTOM},
        {{0, 700, 400, 50, 1000, 800}, SKILL_BAR_MODE_EDGE_TOP},
        {{0, 375, 400, 50, 1000, 800}, SKILL_BAR_MODE_EDGE_TOP},    // centred, wide
        {{0, 0, 50, 400, 1000, 800}, SKILL_BAR_MODE_EDGE_LEFT},
        {{900, 0, 50, 400, 1000, 800}, SKILL_BAR_MODE_EDGE_RIGHT},
        {{475, 0, 50, 400, 1000, 800}, SKILL_BAR_MODE_EDGE_LEFT},   // centred, tall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << " " << c.rect.y << " " << c.rect.width);
        EXPECT_EQ(SkillBarComputeEdge(c.rect), c.edge);
    }
    // Each edge's art and mirror.
    EXPECT_EQ(SkillBarGetMode(SKILL_BAR_MODE_UNLOCKED, SKILL_BAR_MODE_EDGE_RIGHT).artFileId,
              (u32)GM_CTL_ART_SKILL_BAR_UNLOCKED_VERT);
    EXPECT_EQ(SkillBarGetMode(SKILL_BAR_MODE_LOCKED, SKILL_BAR_MODE_EDGE_BOTTOM).mirror, 2u);
}

// Wherever the bar docks, its tips open toward the middle of the screen,
// clear of the bar (y grows upward).
TEST(GmSkBarLayout, TheTipOpensAwayFromTheDockedEdge) {
    const struct {
        u32 edge;
        u32 placement, anchor;
        FramePoint towards;  // the sign of the offset
    } cases[] = {
        {SKILL_BAR_MODE_EDGE_BOTTOM, FRAME_TIP_TOP, FRAME_TIP_BOTTOM, {0, 1}},
        {SKILL_BAR_MODE_EDGE_TOP, FRAME_TIP_BOTTOM, FRAME_TIP_TOP, {0, -1}},
        {SKILL_BAR_MODE_EDGE_LEFT, FRAME_TIP_RIGHT, FRAME_TIP_LEFT, {1, 0}},
        {SKILL_BAR_MODE_EDGE_RIGHT, FRAME_TIP_LEFT, FRAME_TIP_RIGHT, {-1, 0}},
    };
    // The lock state picks different art, so the tip rules are checked for both types on all four
    // edges.
    for (u32 type : {SKILL_BAR_MODE_LOCKED, SKILL_BAR_MODE_UNLOCKED})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " edge " << c.edge);
            const GmSkBarMode& mode = SkillBarGetMode(type, c.edge);
            // Placement and anchor are tested as bits, so a mode may carry further flags beside
            // the one named here.
            EXPECT_TRUE(mode.tipFlags & c.placement);
            EXPECT_TRUE(mode.tipAnchor & c.anchor);
            // The dot product keeps just the part of the offset that points to the middle of the
            // screen. At the top edge, towards is {0, -1}, so y has to be negative while x may be
            // anything. Zero fails too, since the tip would then not stand clear of the bar.
            EXPECT_GT(mode.tipOffset.x * c.towards.x + mode.tipOffset.y * c.towards.y, 0);
        }
}

// ---- The slots on a bar.

// What the slots tell their images: "<hot key> <message> <value>".
std::vector<std::string>& ImageLog() {
    // One log serves every test in the process, so it has to be cleared between them; SetUp and
    // MakeBar do that.
    static std::vector<std::string> s_log;
    return s_log;
}

// The message pointer is read in two ways. The charge, gain and recharge messages point to a
// record or a float, while the rest carry a small number in the pointer value itself and must not
// be dereferenced. A new message has to go in the right group.
std::string Describe(u32 msgId, const void* msg) {
    char text[96];
    switch (msgId) {
        case GM_CTL_SKILL_IMAGE_MSG_CHARGE:
            // A null record is a valid charge message, logged as "charge none"; it has to be
            // caught before the fields are read.
            if (!msg)
                return "charge none";
            std::snprintf(text, sizeof(text), "charge %u/%u", ((const GmCtlSkillImageCharge*)msg)->charge,
                          ((const GmCtlSkillImageCharge*)msg)->max);
            return text;
        case GM_CTL_SKILL_IMAGE_MSG_CHARGE_TIMER:
            std::snprintf(text, sizeof(text), "gain %g", *(const float*)msg);
            return text;
        case GM_CTL_SKILL_IMAGE_MSG_RECHARGE:
            // The time left is printed before the whole, the reverse of the order in which the
            // client's broadcast carries them.
            std::snprintf(text, sizeof(text), "recharge %g %g", ((const GmCtlSkillImageTime*)msg)->remaining,
                          ((const GmCtlSkillImageTime*)msg)->total);
            return text;
        default: break;
    }
    const char* name = "?";
    switch (msgId) {
        case GM_CTL_SKILL_IMAGE_MSG_CAPTURE: name = "flash"; break;
        case GM_CTL_SKILL_IMAGE_MSG_MARK_0: name = "disabled"; break;
        case GM_CTL_SKILL_IMAGE_MSG_GLOW: name = "pending"; break;
        case GM_CTL_SKILL_IMAGE_MSG_MARK_10: name = "activating"; break;
        case GM_CTL_SKILL_IMAGE_MSG_SELECTED: name = "drop"; break;
        case GM_CTL_SKILL_IMAGE_MSG_HOVER: name = "hover"; break;
        case GM_CTL_SKILL_IMAGE_MSG_SKILL: name = "skill"; break;
        case GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION: name = "key"; break;
        // An empty string means "not of interest". The recording procedure drops it, so the many
        // other frame messages an image gets stay out of the log.
        default: return "";
    }
    std::snprintf(text, sizeof(text), "%s %u", name, (u32)(unsigned_ptr)msg);
    return text;
}

// Put on a slot's image by MakeBar. It notes the message and then hands it on. The number at the
// start of the line is the child code of the image's parent, which is the slot, and a slot's child
// code is its hot key.
int RecordingImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const std::string line = Describe(hdr->msgId, msg);
    if (!line.empty())
        ImageLog().push_back(std::to_string(FrameGetChildCode(FrameGetParent(hdr->frameId))) + " " + line);
    return FrameDefProc(hdr, msg, out);
}

// A frame that answers the hero toggle key's question.
u32 s_toggleHeld;
// Stands in for whoever knows the key state. The asker passes an out pointer and reads the answer
// from it; a message without one is left unanswered.
int ToggleProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_HERO_SKILL_TOGGLE_HELD && out)
        *(u32*)out = s_toggleHeld;
    return FrameDefProc(hdr, msg, out);
}

// Fixture for the tests that need live slots. The usual course is to fill the fakes, call MakeBar,
// act through Broadcast, Click or Drop, and then compare ImageLog, Requests or the fakes' own call
// lists with what is expected.
class GmSkBar : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        FakeSkillTableInstall();
        // The fakes are reached through global accessors and would carry one test's state into the
        // next, so they are reset here before the agent and the hero are filled in below. Setting
        // those two earlier would have them wiped.
        FakeUiGet() = {};
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakeAccountCliGet() = {};
        FakeCommCliGet() = {};
        FakeGmSkReset();
        FakeCalls().clear();
        ImageLog().clear();
        s_toggleHeld = 0;
        FakeCharCliGet().controlledAgent = PLAYER;
        FakeCharCliGet().heroes.push_back({1, HERO, 0, 0, {}, 0});
    }
    // Makes a bar and shows it an agent, leaving both logs empty so that a test sees just what
    // happens afterwards. The client's fake should hold the agent's skills before this call. To
    // look at the first messages themselves, a test passes agent 0 and sends
    // SKILL_BAR_MSG_SET_AGENT itself.
    FrameId MakeBar(u32 agent, u32 mapKind, u32 styles = SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND) {
        FakeMissionCliGet().mapKind = mapKind;
        m_bar = MakeAt(GmSkBarProc, 0, {0, 0, 400, 50}, styles);
        // The images are hooked before the agent is set, or what the slots tell them at that
        // moment would be missed.
        for (u32 hotKey = 0; hotKey < GM_SKILL_BAR_HOTKEYS; ++hotKey)
            FrameSubclass(Image(hotKey), RecordingImageProc, 0);
        // The agent id travels in the pointer value, not behind it.
        FrameSendMessage(m_bar, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)agent, nullptr);
        ImageLog().clear();
        FakeCalls().clear();
        return m_bar;
    }
    FrameId Slot(u32 hotKey) const { return FrameGetChild(m_bar, hotKey); }
    FrameId Image(u32 hotKey) const { return FrameGetChild(Slot(hotKey), SKILL_SLOT_CHILD_IMAGE); }
    // The words must stand in the order the message's record has them, with floats put through
    // Word. The vector lives until the call returns, so receivers may read it during the broadcast
    // but not keep the pointer.
    static void Broadcast(u32 msgId, std::vector<u32> words) { FrameBroadcastMessage(msgId, words.data(), nullptr); }
    // Gives the bit pattern of the float, not its rounded value, so that a float field can stand
    // in a list of u32 words.
    static u32 Word(float value) {
        u32 word;
        std::memcpy(&word, &value, sizeof(word));
        return word;
    }
    // Sends the press alone, without a release: the slot acts on the button going down. On an
    // outpost map this may leave a drag running, which the test then has to end.
    void Click(u32 hotKey) {
        FrameMouseEvent click = {};
        click.button = 0;
        SendFrameMsg(Slot(hotKey), FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    }
    // A drag of record over and onto the slot; the drop target's answer.
    i32 Drop(u32 hotKey, const GmSkDragRecord& record) {
        // Stays -1 if the slot writes no answer.
        i32 result = -1;
        FrameDragEvent drag = {};
        drag.dragType = GM_SK_DRAG_SKILL;
        drag.data = &record;
        drag.resultOut = &result;
        // The drag passes over the slot before it is dropped, as with a real pointer. This lets
        // the slot put up its highlight ("drop 1") first and take it down ("drop 0") on the drop.
        SendFrameMsg(Slot(hotKey), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        SendFrameMsg(Slot(hotKey), FRAME_MSG_DROP, &drag, nullptr);
        return result;
    }
    // Picks the server requests out of the shared call log by their shape: a two-digit message
    // number and a space. "92 5 3 7 0" passes, while "CharCliHeroSkillUse 9 2 0" does not. A
    // request with a one-digit or three-digit number would be left out.
    static std::vector<std::string> Requests() {
        std::vector<std::string> requests;
        for (const std::string& call : FakeCalls()) {
            if (call.size() > 3 && call[2] == ' ' && isdigit((unsigned char)call[0]))
                requests.push_back(call);
        }
        return requests;
    }
    // The bar made last. Slot, Image, Click and Drop work on it, so a test that makes a second bar
    // destroys the first one beforehand.
    FrameId m_bar = 0;
};

// The real pointer: resting on a slot lights it and shows its skill's tip;
// a press on it reaches it too.
TEST_F(GmSkBar, ThePointerReachesTheSlots) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 2}] = FAKE_SKILL_HEX;
    MakeBar(PLAYER, MISSION_MAP_OUTPOST);
    Frame* slot = FrameFromId(Slot(2));
    // The rectangle is written by hand instead of running a layout pass. It is where slot 2 of a
    // 400 wide bar stands: 400 / 8 = 50 to a slot, so 100 to 150.
    slot->rect.frameRect = slot->rect.clientRect = slot->rect.visibleRect = {100, 0, 150, 50};
    slot->rect.link.Unlink();
    Input({OS_MSG_MOUSE_MOVE, Cx(125), Cy(25), 0, 0, nullptr});
    EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), "2 hover 1"), ImageLog().end());
    ASSERT_EQ(FakeGmSk().tips.size(), 1u);
    EXPECT_EQ(FakeGmSk().tips[0].skillId, FAKE_SKILL_HEX);
    i32 element = 0;
    // Both kinds of hit must find the slot itself and not the image lying over it, since it is the
    // slot that handles presses and drops.
    EXPECT_EQ(FrameHitTest({125, 25}, FRAME_MOUSE_LEFT, &element), slot);
    EXPECT_EQ(FrameHitTest({125, 25}, FRAME_MOUSE_DROP, &element), slot);
}

// The town's bar, whose slots are deck-builder buttons: with the real
// pointer, a press on a skill dragged to another slot swaps them; a press
// released where it began, or a click on an empty slot, opens the deck
// builder instead.
u32 s_deckBuilderAgent;
// Notes the agent for whom the deck builder is asked to open; here the message does point to the
// id.
int DeckBuilderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_DECK_BUILDER_OPEN && msg)
        s_deckBuilderAgent = *(const u32*)msg;
    return FrameDefProc(hdr, msg, out);
}

TEST_F(GmSkBar, InTheTownAPressDragsTheSkillOrOpensTheDeckBuilder) {
    // In the first case the press at 125 is on slot 1 and the release at 275 on slot 4, so the two
    // skills are swapped. In the second the release at 130 is still on slot 1, so no request goes
    // out and the deck builder opens for PLAYER.
    struct Case {
        float pressX, releaseX;
        std::vector<std::string> requests;
        u32 deckBuilderAgent;
    };
    // Slot 1 spans 100-150, slot 4 250-300, slot 5 (empty) 300-350.
    const Case cases[] = {
        {125, 275, {"94 5 7 1 9 1"}, 0},
        {125, 130, {}, PLAYER},
        {325, 325, {}, PLAYER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressX);
        FakeCharCliGet().hotKeySkills = {{{PLAYER, 1}, FAKE_SKILL_HEX}, {{PLAYER, 4}, FAKE_SKILL_SPELL}};
        MakeBar(PLAYER, MISSION_MAP_OUTPOST,
                SKILL_SLOT_STYLE_USABLE | SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON | SKILL_BAR_STYLE_BACKGROUND);
        for (u32 hotKey : {1u, 4u, 5u}) {
            Frame* slot = FrameFromId(Slot(hotKey));
            const float left = 50.0f * hotKey + 50;
            slot->rect.frameRect = slot->rect.clientRect = slot->rect.visibleRect = {left, 0, left + 50, 50};
            slot->rect.link.Unlink();
        }
        const FrameId listener = FrameCreate(0, 0, 99, DeckBuilderProc, nullptr, nullptr);
        // Without registering, the listener would not hear the broadcast and the agent would stay
        // 0, which the first case expects but the others do not.
        FrameRegisterMessage(listener, UI_MSG_DECK_BUILDER_OPEN);
        s_deckBuilderAgent = 0;
        Input({OS_MSG_MOUSE_MOVE, Cx(c.pressX), Cy(25), 0, 0, nullptr});
        Input({OS_MSG_BUTTON_DOWN, Cx(c.pressX), Cy(25), OS_BUTTON_LEFT, 0, nullptr});
        // The pointer moves to y 24 after a press at y 25, so there is real movement between press
        // and release even in the last case, where x stays at 325.
        Input({OS_MSG_MOUSE_MOVE, Cx(c.releaseX), Cy(24), 0, 0, nullptr});
        Input({OS_MSG_BUTTON_UP, Cx(c.releaseX), Cy(24), OS_BUTTON_LEFT, 0, nullptr});
        EXPECT_FALSE(FrameIsDragging());
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(s_deckBuilderAgent, c.deckBuilderAgent);
        FrameDestroy(listener);
        FrameDestroy(m_bar);
        // Off the bar, for the next case's first move to be one.
        Input({OS_MSG_MOUSE_MOVE, Cx(900), Cy(700), 0, 0, nullptr});
    }
}

TEST_F(GmSkBar, SettingTheSameAgentTwiceTellsTheSlotsOnce) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 3}] = FAKE_SKILL_HEX;
    // Made without an agent, so that the messages caused by the first real one stay in the log.
    MakeBar(0, MISSION_MAP_GAME);
    FrameSendMessage(m_bar, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)PLAYER, nullptr);
    const size_t told = ImageLog().size();
    EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), "3 skill 7"), ImageLog().end());
    // The controlled character's own bar shows the keys.
    EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), "3 key 167"), ImageLog().end());
    FrameSendMessage(m_bar, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)PLAYER, nullptr);
    // The same agent again must not add a single line.
    EXPECT_EQ(ImageLog().size(), told);
}

// Pending use, activation and recharge name a skill and its copy, so a slot has to match agent,
// skill and copy together. The hot key flag names the slot directly, and the adrenaline broadcast
// carries just the agent, so the charge itself is read from the client.
TEST_F(GmSkBar, TheClientsBroadcastsBecomeImageMessages) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 2}] = FAKE_SKILL_HEX;
    FakeCharCliGet().hotKeySkills[{PLAYER, 4}] = FAKE_SKILL_SPELL;
    FakeCharCliGet().adrenaline[{PLAYER, 2}] = 50;
    MakeBar(PLAYER, MISSION_MAP_GAME);
    Broadcast(UI_MSG_ADRENALINE_GAIN, {PLAYER, Word(25.0f)});
    Broadcast(UI_MSG_ADRENALINE, {PLAYER});
    Broadcast(UI_MSG_HOTKEY_FLAG, {PLAYER, 2, 1});
    Broadcast(UI_MSG_PENDING_USE, {PLAYER, FAKE_SKILL_HEX, 1, 1});
    Broadcast(UI_MSG_HOTKEY_CURRENT, {PLAYER, FAKE_SKILL_HEX, 1, 1});
    // The words are the whole time and then the time left, 8 and 5.5, which the log shows as
    // "recharge 5.5 8".
    Broadcast(UI_MSG_RECHARGE, {PLAYER, FAKE_SKILL_HEX, 1, Word(8.0f), Word(5.5f)});
    // Another agent's, or another copy's, say nothing to these slots.
    Broadcast(UI_MSG_PENDING_USE, {HERO, FAKE_SKILL_HEX, 1, 1});
    Broadcast(UI_MSG_HOTKEY_CURRENT, {PLAYER, FAKE_SKILL_HEX, 2, 1});
    std::vector<std::string> slot2;
    // Hot keys run from 0 to 7, so one character tells the slot and two characters, digit and
    // space, are cut off.
    for (const std::string& line : ImageLog()) {
        if (line[0] == '2')
            slot2.push_back(line.substr(2));
    }
    // The full charge is the low 16 bits of the table's adrenaline field.
    const std::string charge = "charge 50/" + std::to_string(FakeConstSkills()[FAKE_SKILL_HEX].adrenaline & 0xFFFF);
    EXPECT_EQ(slot2, (std::vector<std::string>{"gain 25", charge, "disabled 1", "pending 1", "activating 1",
                                               "recharge 5.5 8"}));
    // The hot key flag is slot 2's alone.
    EXPECT_EQ(std::count_if(ImageLog().begin(), ImageLog().end(),
                            [](const std::string& line) { return line.find("disabled") != std::string::npos; }),
              1);
}

TEST_F(GmSkBar, ARechargeWithoutEndIsAnEndlessSweep) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 0}] = FAKE_SKILL_SPELL;
    FakeCharCliGet().hotKeySkills[{PLAYER, 1}] = FAKE_SKILL_SACRIFICE;
    FakeCharCliGet().recharges[{PLAYER, 0}] = CHAR_RECHARGE_LEFT_HELD;
    FakeCharCliGet().recharges[{PLAYER, 1}] = 2500;
    MakeBar(0, MISSION_MAP_GAME);
    FrameSendMessage(m_bar, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)PLAYER, nullptr);
    const float inf = INFINITY;
    char endless[64];
    // The expected line is built with the same format as in Describe, so the test does not depend
    // on how the C library spells infinity.
    std::snprintf(endless, sizeof(endless), "0 recharge %g %g", inf, inf);
    EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), endless), ImageLog().end());
    // A skill recharging "forever" in the table: the time left is the whole.
    EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), "1 recharge 2.5 2.5"), ImageLog().end());
}

TEST_F(GmSkBar, ANewSkillFlashesOnlyOnAGameMap) {
    const struct {
        u32 mapKind, before, after;
        bool flash;
    } cases[] = {
        {MISSION_MAP_GAME, FAKE_SKILL_HEX, FAKE_SKILL_SPELL, true},
        {MISSION_MAP_GAME, 0, FAKE_SKILL_SPELL, true},
        {MISSION_MAP_GAME, FAKE_SKILL_HEX, 0, false},  // emptied
        {MISSION_MAP_GAME, FAKE_SKILL_HEX, FAKE_SKILL_HEX, false},
        {MISSION_MAP_OUTPOST, FAKE_SKILL_HEX, FAKE_SKILL_SPELL, false},
    };
    // The bar first reads "before"; then the fake is changed behind its back and the broadcast
    // makes the slots compare. The flash thus depends on the difference between the skill the slot
    // held and the one it finds.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapKind << ": " << c.before << " to " << c.after);
        FakeCharCliGet().hotKeySkills.clear();
        if (c.before)
            FakeCharCliGet().hotKeySkills[{PLAYER, 6}] = c.before;
        MakeBar(PLAYER, c.mapKind);
        if (c.after)
            FakeCharCliGet().hotKeySkills[{PLAYER, 6}] = c.after;
        else
            FakeCharCliGet().hotKeySkills.erase({PLAYER, 6});
        Broadcast(UI_MSG_SKILL_BAR, {PLAYER});
        EXPECT_EQ(std::count(ImageLog().begin(), ImageLog().end(), "6 flash 1"), c.flash ? 1 : 0);
        // The image is told the skill in every case, even when it is unchanged, and an emptied
        // slot is told 0.
        EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), "6 skill " + std::to_string(c.after)),
                  ImageLog().end());
        FrameDestroy(m_bar);
    }
}

TEST_F(GmSkBar, ASlotThatMissedAChangeReadsTheBarAgain) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 1}] = FAKE_SKILL_HEX;
    MakeBar(PLAYER, MISSION_MAP_GAME);
    // The bar changed without the client's broadcast; the next message the
    // slot hears finds it out and acts on what the bar holds now.
    FakeCharCliGet().hotKeySkills[{PLAYER, 1}] = FAKE_SKILL_SPELL;
    // The broadcast names the new skill while the slot last read the old one. Matched against what
    // it remembered, the message would be ignored and the pending mark lost.
    Broadcast(UI_MSG_PENDING_USE, {PLAYER, FAKE_SKILL_SPELL, 1, 1});
    EXPECT_NE(std::find(ImageLog().begin(), ImageLog().end(), "1 pending 1"), ImageLog().end());
}

TEST_F(GmSkBar, DraggingSlot2OntoSlot5SwapsThem) {
    const struct {
        u32 target;
        const char* request;
    } cases[] = {
        {5, "94 5 7 1 9 1"},  // two skills
        {6, "95 5 7 1 6"},    // onto an empty slot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        FakeCharCliGet().hotKeySkills = {{{PLAYER, 2}, FAKE_SKILL_HEX}, {{PLAYER, 5}, FAKE_SKILL_SPELL}};
        MakeBar(PLAYER, MISSION_MAP_GAME);
        // The record is skill, agent and the hot key it comes from. With two skills the request
        // names both with their copies, 7 copy 1 and 9 copy 1; onto an empty slot it names the one
        // skill and the target hot key 6.
        EXPECT_EQ(Drop(c.target, {FAKE_SKILL_HEX, PLAYER, 2}), GM_SK_DROP_SLOT);
        EXPECT_EQ(Requests(), (std::vector<std::string>{c.request}));
        // The highlight has to be taken down last, or the slot would stay lit after the drop.
        EXPECT_EQ(ImageLog().back(), std::to_string(c.target) + " drop 0");
        FrameDestroy(m_bar);
        FakeCalls().clear();
    }
}

TEST_F(GmSkBar, ASkillListDropsOnlyInOutposts) {
    // The number is how many copies the character owns. With none, the drop in the outpost would
    // ask for nothing.
    FakeCharCliGet().knownSkills[FAKE_SKILL_HEX] = 1;
    MakeBar(PLAYER, MISSION_MAP_GAME);
    // From a list (no hot key): refused on a game map, no highlight.
    EXPECT_EQ(Drop(3, {FAKE_SKILL_HEX, PLAYER, GM_SK_DRAG_SKILL}), GM_SK_DROP_REFUSED);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(std::count(ImageLog().begin(), ImageLog().end(), "3 drop 1"), 0);
    FrameDestroy(m_bar);
    MakeBar(PLAYER, MISSION_MAP_OUTPOST);
    EXPECT_EQ(Drop(3, {FAKE_SKILL_HEX, PLAYER, GM_SK_DRAG_SKILL}), GM_SK_DROP_SLOT);
    // The request puts skill 7, copy 0, on hot key 3 of agent 5. The same request with skill 0
    // clears a hot key, as in "92 5 6 0 0".
    EXPECT_EQ(Requests(), (std::vector<std::string>{"92 5 3 7 0"}));
    // Another agent's skill is no drop for this bar.
    FakeCalls().clear();
    EXPECT_EQ(Drop(4, {FAKE_SKILL_SPELL, HERO, GM_SK_DRAG_SKILL}), GM_SK_DROP_REFUSED);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(GmSkBar, CopiesOnTheBarAndSkillsItCannotHold) {
    const struct {
        const char* name;
        // Both maps are keyed by agent and hot key; the first gives the skill there, the second
        // which copy of it.
        std::map<std::pair<u32, u32>, u32> bar, copies;
        u32 owned;
        std::vector<std::string> requests;
    } cases[] = {
        // Every copy is on the bar already: copy 0 moves here, the others stay.
        {"all copies", {{{PLAYER, 1}, FAKE_SKILL_HEX}, {{PLAYER, 6}, FAKE_SKILL_HEX}},
         {{{PLAYER, 1}, 1}, {{PLAYER, 6}, 0}}, 2, {"92 5 6 0 0", "92 5 3 7 0"}},
        // One copy of two is on: the next copy goes here, and as the skill
        // may not stand twice on a bar the other hot key is cleared first.
        {"next copy", {{{PLAYER, 6}, FAKE_SKILL_HEX}}, {{{PLAYER, 6}, 0}}, 2, {"92 5 6 0 0", "92 5 3 7 1"}},
        // Not owned: nothing.
        {"not owned", {}, {}, 0, {}},
        // The server's bar holds a skill the table lacks: it stays, and asks nothing of the rules.
        {"unknown skill on the bar", {{{PLAYER, 0}, 5000}}, {}, 1, {"92 5 3 7 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCharCliGet().hotKeySkills = c.bar;
        FakeCharCliGet().hotKeyCopies = c.copies;
        FakeCharCliGet().knownSkills = {{FAKE_SKILL_HEX, c.owned}};
        MakeBar(PLAYER, MISSION_MAP_OUTPOST);
        // In the first case copies 1 and 0 stand on hot keys 1 and 6. Copy 0 is chosen, so hot key
        // 6 is cleared before hot key 3 receives it. The order matters: the other way round, the
        // copy would be asked for in two places at once.
        Drop(3, {FAKE_SKILL_HEX, PLAYER, GM_SK_DRAG_SKILL});
        EXPECT_EQ(Requests(), c.requests);
        FrameDestroy(m_bar);
        FakeCalls().clear();
    }
}

TEST_F(GmSkBar, ALimitedSkillPushedOffTheBarIsNamedInTheChat) {
    FakeConstSkills()[FAKE_SKILL_HEX].flags |= SKILL_FLAG_LIMITED;
    FakeCharCliGet().hotKeySkills = {{{PLAYER, 0}, FAKE_SKILL_HEX}, {{PLAYER, 1}, FAKE_SKILL_SPELL}};
    FakeCharCliGet().hotKeyCopies = {{{PLAYER, 0}, 0}, {{PLAYER, 1}, 0}};
    FakeCharCliGet().knownSkills = {{FAKE_SKILL_HEX, 2}, {FAKE_SKILL_SPELL, 2}};
    MakeBar(PLAYER, MISSION_MAP_OUTPOST);
    Drop(3, {FAKE_SKILL_HEX, PLAYER, GM_SK_DRAG_SKILL});
    // Copy 0 is on hot key 0 and two are owned, so copy 1 goes to hot key 3. The old place is
    // cleared first, and that clearing is what the chat line reports.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"92 5 0 0 0", "92 5 3 7 1"}));
    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].commType, GM_SKILL_BAR_CONFLICT_CHANNEL);
    EXPECT_EQ(FakeCommCliGet().lines[0].codedText,
              std::u16string(TextFormat(GM_SKILL_BAR_TEXT_CONFLICT, TEXT_PARAM_NUM1, 3u, TEXT_PARAM_CODED1,
                                        TextFromId(FakeConstSkills()[FAKE_SKILL_HEX].nameText), TEXT_PARAM_END)));
    // A skill that is not limited goes quietly.
    FakeCommCliGet() = {};
    FakeCalls().clear();
    Drop(4, {FAKE_SKILL_SPELL, PLAYER, GM_SK_DRAG_SKILL});
    // The same course as for the limited skill, so the flag alone decides whether a line appears
    // in the chat.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"92 5 1 0 0", "92 5 4 9 1"}));
    EXPECT_TRUE(FakeCommCliGet().lines.empty());
}

TEST_F(GmSkBar, AHeroTakesOnlyUnlockedSkills) {
    MakeBar(HERO, MISSION_MAP_OUTPOST);
    // The slot accepts the drop although nothing is sent, so the answer alone does not prove that
    // the bar will change; the requests have to be checked as well.
    EXPECT_EQ(Drop(0, {FAKE_SKILL_HEX, HERO, GM_SK_DRAG_SKILL}), GM_SK_DROP_SLOT);
    EXPECT_TRUE(Requests().empty());
    // The unlock bits are indexed by skill id: skill 7 is bit 7 of the first word. No owned copies
    // are set in this test, so for a hero the unlock is enough.
    FakeAccountCliGet().skillUnlockBits = {1u << FAKE_SKILL_HEX};
    Drop(0, {FAKE_SKILL_HEX, HERO, GM_SK_DRAG_SKILL});
    EXPECT_EQ(Requests(), (std::vector<std::string>{"92 9 0 7 0"}));
}

TEST_F(GmSkBar, AHeroBarTogglesUsesAndCancels) {
    FakeCharCliGet().hotKeySkills[{HERO, 2}] = FAKE_SKILL_HEX;
    MakeBar(HERO, MISSION_MAP_GAME);
    const FrameId listener = FrameCreate(0, 0, 99, ToggleProc, nullptr, nullptr);
    FrameRegisterMessage(listener, UI_MSG_HERO_SKILL_TOGGLE_HELD);
    // The three presses on the same slot go three ways: with the toggle key held the hot key is
    // toggled, without it the skill is used, and once the skill is active the press cancels it.
    s_toggleHeld = 1;
    Click(2);
    s_toggleHeld = 0;
    Click(2);
    FakeCharCliGet().activeHotKeys.insert({HERO, 2});
    Click(2);
    // An empty slot does nothing.
    Click(3);
    // The whole call log is compared, so the press on the empty slot would show up here as a
    // fourth entry if it did anything.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CharCliSkillBarSendHotKey 9 2", "CharCliHeroSkillUse 9 2 0",
                                                     "CharCliHeroSkillCancel 9 2"}));
    FrameDestroy(listener);
}

TEST_F(GmSkBar, APlayersClickUsesTheSkillOnGameMapsAndDragsItElsewhere) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 4}] = FAKE_SKILL_HEX;
    MakeBar(PLAYER, MISSION_MAP_GAME);
    Click(4);
    EXPECT_EQ(FakeGmDialogsGet().calls, (std::vector<std::string>{"GmSkUseHotKey 5 4"}));
    FrameDestroy(m_bar);
    MakeBar(PLAYER, MISSION_MAP_OUTPOST, SKILL_SLOT_STYLE_USABLE);
    FakeGmDialogsGet().calls.clear();
    Click(4);
    EXPECT_TRUE(FakeGmDialogsGet().calls.empty());
    EXPECT_TRUE(FrameIsDragging());
    // The drag belongs to the frame system and not to the bar, so it is ended here and does not
    // run on past the test.
    FrameCancelDrag();
}

TEST_F(GmSkBar, TheHeroTooltipNamesItsKeyOrItsAiHint) {
    FakeCharCliGet().hotKeySkills[{HERO, 0}] = FAKE_SKILL_HEX;
    FakeCharCliGet().hotKeySkills[{HERO, 1}] = FAKE_SKILL_SPELL;
    FakeCharCliGet().disabledHotKeys.insert({HERO, 1});
    MakeBar(HERO, MISSION_MAP_GAME);
    // Returns a copy of the tips, so clearing the list for the next slot leaves the earlier
    // results intact.
    const auto shown = [this](u32 hotKey) {
        FakeGmSk().tips.clear();
        ShowTipOnce(Slot(hotKey));
        return FakeGmSk().tips;
    };
    const std::vector<GmTipSkillRecord> enabled = shown(0), disabled = shown(1), empty = shown(2);
    ASSERT_EQ(enabled.size(), 1u);
    EXPECT_EQ(enabled[0].skillId, FAKE_SKILL_HEX);
    EXPECT_EQ(enabled[0].flags, GM_TIP_SKILL_FLAG_SHOW_KEY_HINT);
    EXPECT_EQ(enabled[0].powerType, GM_TIP_SKILL_POWER_OWN);
    EXPECT_EQ(enabled[0].agentId, HERO);
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_EQ(disabled[0].flags, GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT);
    // An empty slot shows no tip at all, rather than one for skill 0.
    EXPECT_TRUE(empty.empty());
    // The player's own bar asks for no hint.
    FrameDestroy(m_bar);
    FakeCharCliGet().hotKeySkills[{PLAYER, 0}] = FAKE_SKILL_HEX;
    MakeBar(PLAYER, MISSION_MAP_GAME);
    const std::vector<GmTipSkillRecord> own = shown(0);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].flags, 0u);
}

TEST_F(GmSkBar, TheGamepadShowsTheModifierHintsWithTheirGlyphs) {
    MakeBar(PLAYER, MISSION_MAP_GAME);
    EXPECT_EQ(FrameGetChild(m_bar, SKILL_BAR_CHILD_HINT_1), 0u);
    // The pad's cursor over a focusable area, and a touch of the stick.
    FrameEnableGamepad();
    const u32 dims[2] = {2, 2};
    const u32 hotSpot[2] = {0, 2};
    FrameSetGamepadCursorArt(u"Cursor.tga", dims, hotSpot, 8);
    const FrameId area = MakeAt(FrameDefProc, 0, {0, 300, 600, 500});
    FrameSetGamepadFlags(area, FRAME_GAMEPAD_FOCUSABLE, 0);
    FrameSetGamepadFocus(area);
    // The place in the array is the modifier's number, and the hints belong to modifiers 1 and 2.
    // That is why 301 and 302 are the actions looked for when the hints are drawn.
    const u32 modifierKeys[3] = {0, 301, 302};
    FrameSetGamepadModifierKeys(3, modifierKeys);
    const EventPadAxisRecord stick = {0, EVENT_PAD_AXIS_LEFT_STICK, 0, 0};
    // Input from the stick is what makes the pad active; the check below guards the rest of the
    // test, which would mean nothing without it.
    EventTestDispatch(EVENT_PAD_AXIS, sizeof(stick), &stick);
    ASSERT_TRUE(FrameIsGamepadActive());
    const FrameMsgGamepadActive on = {0, 1};
    SendFrameMsg(m_bar, FRAME_MSG_GAMEPAD_ACTIVE, &on, nullptr);
    const FrameId hint1 = FrameGetChild(m_bar, SKILL_BAR_CHILD_HINT_1);
    const FrameId hint2 = FrameGetChild(m_bar, SKILL_BAR_CHILD_HINT_2);
    ASSERT_NE(hint1, 0u);
    ASSERT_NE(hint2, 0u);
    // Laid out one row of eight: the hints over slots 0 and 4, and the second
    // four 6 units right of the first.
    FramePlace(m_bar, {0, 0}, {326, 40});
    // Placing the bar does not move its children by itself; the placements read below come from
    // this pass.
    FrameLayoutPass();
    FramePoint pos[3], size;
    FrameGetPlacement(Slot(0), &pos[0], &size, nullptr, nullptr);
    FrameGetPlacement(Slot(4), &pos[1], nullptr, nullptr, nullptr);
    FrameGetPlacement(hint2, &pos[2], nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(size.x, 40);
    EXPECT_FLOAT_EQ(pos[1].x - pos[0].x, 4 * 40 + SKILL_BAR_PAD_GAP);
    EXPECT_FLOAT_EQ(pos[2].x, pos[1].x);
    // Each hint draws the glyph of its modifier's button.
    FakeUiGet().actionsAsked.clear();
    FrameUpdateContents(0.016f);
    const std::vector<u32>& asked = FakeUiGet().actionsAsked;
    EXPECT_NE(std::find(asked.begin(), asked.end(), 301u), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), 302u), asked.end());
    const FrameMsgGamepadActive off = {-1, 0};
    SendFrameMsg(m_bar, FRAME_MSG_GAMEPAD_ACTIVE, &off, nullptr);
    // The hints exist just while the pad is active: they are destroyed when it goes idle, not
    // hidden.
    EXPECT_EQ(FrameGetChild(m_bar, SKILL_BAR_CHILD_HINT_1), 0u);
    EXPECT_EQ(FrameGetChild(m_bar, SKILL_BAR_CHILD_HINT_2), 0u);
    const u32 noKeys[3] = {0, 0, 0};
    // The modifier keys are kept by the frame system, so they are put back to none for the tests
    // that follow.
    FrameSetGamepadModifierKeys(3, noKeys);
}

// The end of a drag is told to the slot it started from, with the answer of the place it ended on.
// If another slot took the skill, that slot has already made its request, so the source must stay
// silent; GM_SK_DROP_REMOVE leaves the clearing to the source.
TEST_F(GmSkBar, ASkillDraggedOntoTheDeckBuilderLeavesTheBar) {
    FakeCharCliGet().hotKeySkills[{PLAYER, 6}] = FAKE_SKILL_HEX;
    MakeBar(PLAYER, MISSION_MAP_OUTPOST);
    FrameDragEvent end = {};
    end.dragType = GM_SK_DRAG_SKILL;
    end.result = GM_SK_DROP_SLOT;
    SendFrameMsg(Slot(6), FRAME_MSG_DRAG_END, &end, nullptr);
    EXPECT_TRUE(Requests().empty());
    end.result = GM_SK_DROP_REMOVE;
    SendFrameMsg(Slot(6), FRAME_MSG_DRAG_END, &end, nullptr);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"92 5 6 0 0"}));
}

}  // namespace
