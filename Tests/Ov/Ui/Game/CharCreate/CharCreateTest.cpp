// The creation frame under a parent that stands for the game screen and a
// frame that stands for the pregame: the steps and their pages, Create's
// availability, the creation request with the slot order, and the created
// character made current and handed over, or dropped when its record is bad.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlStr.h"
#include "CrTestFixture.h"
#include "FrTestRoot.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Ov/Ui/UiFrameTexts.h"

namespace charcreate {

using crtest::Requests;

// GameProc keeps one of these for each notification it records. The name is copied into a string
// of its own, so it can be compared after the record behind the notification is gone. For codes
// other than UI_CHAR_CREATE_NOTIFY_PLAY, name and summaryBytes stay empty and 0.
struct Notified {
    u32 code;
    std::u16string name;
    u32 summaryBytes;
    u32 param;
};
std::vector<Notified> s_notified;
// The slot PregameProc gives when creation asks where the new character goes. SetUp puts it back
// to 1, so a test that changes it does not affect the next.
u32 s_slot = 1;
std::vector<u32> s_cameras;

// Stands in for the game screen. It answers child notifications itself and leaves every other
// message to the default procedure, so creation's way out can be read from s_notified.
int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Codes below FRAME_NOTIFY_EX are answered but not recorded. The tests compare exact
        // counts, and ordinary control traffic would upset them.
        if (notify.code < FRAME_NOTIFY_EX)
            return 1;
        Notified n{notify.code, u"", 0, notify.notifyParam};
        // Only this code has its notifyData read as a CharacterInfo; for any other code the
        // pointer is left alone.
        if (notify.code == UI_CHAR_CREATE_NOTIFY_PLAY) {
            const auto* info = (const CharacterInfo*)notify.notifyData;
            n.name = info->characterName;
            n.summaryBytes = info->summaryBytes;
        }
        s_notified.push_back(n);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Stands in for the pregame with the two messages the tests need: it hands out s_slot and logs
// each camera asked for, in order.
int PregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == PREGAME_MSG_GET_CREATE_SLOT) {
        *(u32*)out = s_slot;
        return 1;
    }
    if (hdr->msgId == PREGAME_MSG_SET_CAMERA) {
        // The camera number travels in the message pointer itself, not behind it, so it is cast
        // and never dereferenced: camera 2 arrives as the pointer value 2.
        s_cameras.push_back((u32)(unsigned_ptr)msg);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

CharacterInfo Listed(const char16_t* name) {
    CharacterInfo info{};
    StrCopy(info.characterName, name, NET_CHARACTER_NAME_CHARS);
    return info;
}

// Builds the server's answer with fixed marks (map 148) that a test can find again at the far end.
// summaryBytes is stored as given, even beyond the maximum, so that a bad record can be made.
MissionUiCharCreated Created(const char16_t* name, u32 summaryBytes) {
    MissionUiCharCreated created{};
    created.characterId[0] = 7;
    StrCopy(created.name, name, MISSION_CHAR_NAME_CHARS);
    created.startMap = 148;
    created.summaryBytes = summaryBytes;
    created.summary[0] = 9;
    return created;
}

// Each test gets fresh parents for the creation frame and empty logs. Open makes the frame and
// finds its context, and the other helpers work on the latest frame opened, so Open has to come
// first. A test that opens several frames destroys each one before the next Open, since all are
// made under the same parent with the same code.
class CharCreateTest : public crtest::CrTest {
protected:
    void SetUp() override {
        CrTest::SetUp();
        s_notified.clear();
        s_cameras.clear();
        s_slot = 1;
        game = FrameCreate(0, 0, 91, GameProc, nullptr, nullptr);
        pregame = FrameCreate(0, 0, 92, PregameProc, nullptr, nullptr);
    }
    void TearDown() override {
        // The frames go before the base fixture is torn down, the reverse of the order in SetUp.
        FrameDestroy(game);
        FrameDestroy(pregame);
        CrTest::TearDown();
    }
    void Open(bool pvp) {
        UiCharCreateParam param{pvp ? 1u : 0u, pregame};
        create = FrameCreate(game, 128, 3, UiCharCreateProc, &param, nullptr);
        // The context is reached through the user data of the doll child, which exists from the
        // start although it is not shown until the appearance step. A null context ends Open
        // before the next call dereferences it.
        context = (CrContext*)FrameGetUserData(FrameGetChild(create, CR_CHILD_DOLL));
        ASSERT_NE(context, nullptr);
        AnswerProfession(*context);
    }
    FrameId Child(u32 child) const { return FrameGetChild(create, child); }
    // A child that does not exist counts as not shown, so a false answer covers both a missing and
    // a hidden frame.
    bool Shown(u32 child) const { return Child(child) && FrameIsShown(Child(child)); }
    bool Enabled(u32 child) const { return Child(child) && FrameIsEnabled(Child(child)); }
    // Notifies the parent directly, as a pressed button would, without asking whether the button
    // is shown or enabled. That lets tests press hidden or disabled buttons and prove that the
    // handler itself refuses.
    void Click(u32 child) { FrameNotifyParent(Child(child), FRAME_NOTIFY_EX, 0, nullptr); }
    // Jumps straight to the name step. The edit field sits two levels below the page, inside its
    // child 1. Validity is set by hand after the text, so that a test can use a name as short as
    // "A".
    void ToName(const char16_t* name) {
        context->SetState(CR_STATE_NAME);
        CtlEditSetText(FrameGetChild(FrameGetChild(Child(CR_CHILD_NAME), 1), UI_NAME_CHILD_EDIT), name);
        context->SetNameValid(true);
    }
    // Plays the network's answer to a character selection. In these tests 0 leads to play, 1 to a
    // logout and 7 to an error.
    void Select(u32 result) {
        NetCharacterSelectEvent event{};
        event.result = result;
        EventTestPost(NET_EVENT_CHARACTER_SELECT, &event, sizeof(event));
    }
    u32 Ask(u32 msgId) {
        // 99 is neither of the answers the tests expect, so a message that nobody answers cannot
        // pass for a 0 or a 1.
        u32 answer = 99;
        FrameSendMessage(create, msgId, nullptr, &answer);
        return answer;
    }
    FrameId game = 0, pregame = 0, create = 0;
    CrContext* context = nullptr;
};

// Walks the whole wizard by its Next button. The camera list at the end has seven entries: one for
// the opening step, five for the Next presses and one for the step back from the name to the body.
// The extra Next in the last step adds none.
TEST_F(CharCreateTest, EachStepShowsItsPagesAndNextStopsAtTheName) {
    Open(false);
    EXPECT_EQ(context->GetState(), (u32)CR_STATE_CHAPTER);
    EXPECT_TRUE(Shown(CR_CHILD_CHAPTER));
    EXPECT_TRUE(Shown(CR_CHILD_CANCEL));
    EXPECT_TRUE(Shown(CR_CHILD_NEXT));
    EXPECT_FALSE(Shown(CR_CHILD_PREV));  // no Back in the first step
    EXPECT_FALSE(Shown(CR_CHILD_DOLL));
    EXPECT_TRUE(Shown(CR_CHILD_STATE));
    const u32 pages[] = {CR_CHILD_CHAPTER, CR_CHILD_PROFESSION, CR_CHILD_SEX, CR_CHILD_APPEARANCE,
                         CR_CHILD_BODY_SCALE, CR_CHILD_NAME};
    // The pages array is indexed by state, so its order must be that of the steps. At state 3, for
    // example, the appearance page has to be shown, the sex page hidden and the doll visible for
    // the first time.
    for (u32 state = 1; state < CREATE_STATES; ++state) {
        Click(CR_CHILD_NEXT);
        EXPECT_EQ(context->GetState(), state);
        EXPECT_TRUE(Shown(pages[state]));
        EXPECT_FALSE(Shown(pages[state - 1]));
        EXPECT_EQ(Shown(CR_CHILD_DOLL), state >= CR_STATE_APPEARANCE);
    }
    EXPECT_TRUE(Shown(CR_CHILD_CREATE));
    EXPECT_FALSE(Shown(CR_CHILD_NEXT));
    Click(CR_CHILD_NEXT);  // hidden, and it does nothing in the last step
    EXPECT_EQ(context->GetState(), (u32)CR_STATE_NAME);
    Click(CR_CHILD_PREV);
    EXPECT_EQ(context->GetState(), (u32)CR_STATE_BODY);
    // The pregame's camera: the overview, then the close-ups from the appearance on.
    EXPECT_EQ(s_cameras, (std::vector<u32>{0, 0, 0, 2, 1, 3, 1}));
    EXPECT_TRUE(s_notified.empty());
}

TEST_F(CharCreateTest, CancelInTheFirstStepLeavesCreation) {
    Open(false);
    EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_CANCELLING), 0u);
    Click(CR_CHILD_CANCEL);
    ASSERT_EQ(s_notified.size(), 1u);
    EXPECT_EQ(s_notified[0].code, (u32)UI_CHAR_CREATE_NOTIFY_CANCEL);
    // The frame still answers after its cancel notification, so cancelling does not destroy it;
    // only the answer changes, from 0 to 1.
    EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_CANCELLING), 1u);
}

// Every step as the player meets it: its title, its place on the strip and
// its buttons have their texts, and Back, Escape (through the input queue)
// and Next lead where they should: one step back, out of creation from the
// first step; one step on, none from the name, where Create stands.
TEST_F(CharCreateTest, EveryStepShowsItsTextsAndBackEscapeAndNextLeadWhereTheySay) {
    u32 identity[KEYS];
    // Each key is mapped to itself, so that the Escape sent below arrives as Escape.
    for (u32 i = 0; i < KEYS; ++i)
        identity[i] = i;
    FrameSetKeyRemap(KEYS, identity);
    struct Step {
        u32 title, label;
        std::vector<std::pair<u32, u32>> buttons;  // child, text
    };
    // One row for each step, in state order, with text codes rather than words. The first step's
    // Cancel and the later steps' Back share text 27.
    const Step steps[CREATE_STATES] = {
        {362, 348, {{CR_CHILD_CANCEL, 27}, {CR_CHILD_NEXT, 28}}},
        {364, 349, {{CR_CHILD_PREV, 27}, {CR_CHILD_NEXT, 28}}},
        {366, 351, {{CR_CHILD_PREV, 27}, {CR_CHILD_NEXT, 28}}},
        {360, 346, {{CR_CHILD_PREV, 27}, {CR_CHILD_NEXT, 28}}},
        {361, 347, {{CR_CHILD_PREV, 27}, {CR_CHILD_NEXT, 28}}},
        {365, 350, {{CR_CHILD_PREV, 27}, {CR_CHILD_CREATE, 447}}},
    };
    enum class Way { BACK, ESCAPE, NEXT };
    // No step has this number, so it cannot be mistaken for a state to go to.
    constexpr u32 LEFT = ~0u;  // creation was left
    for (u32 state = 0; state < CREATE_STATES; ++state) {
        for (const Way way : {Way::BACK, Way::ESCAPE, Way::NEXT}) {
            SCOPED_TRACE("step " + std::to_string(state) + " way " + std::to_string((int)way));
            s_notified.clear();
            // Every pairing of step and way gets its own frame, so no outcome carries over into
            // the next round.
            Open(false);
            context->SetState(state);
            const Step& step = steps[state];
            EXPECT_EQ(uitexts::Of(create, CR_CHILD_TITLE), uitexts::Coded(step.title));
            EXPECT_EQ(uitexts::Of(FrameGetChild(Child(CR_CHILD_STATE), state), 1), uitexts::Coded(step.label));
            for (const auto& [child, text] : step.buttons) {
                EXPECT_TRUE(Shown(child)) << child;
                EXPECT_EQ(uitexts::Of(create, child), uitexts::Coded(text)) << child;
            }
            if (way == Way::ESCAPE) {
                EventTestInput({OS_MSG_KEY_DOWN, 0, 0, OS_KEY_ESCAPE, 0, nullptr}, true);
                EventTestInput({OS_MSG_KEY_UP, 0, 0, OS_KEY_ESCAPE, 0, nullptr}, true);
            } else {
                // The first step has no Back button, so its way back is Cancel. In the name step
                // Next is hidden but is pressed all the same, to show that it leads nowhere.
                Click(way == Way::NEXT ? CR_CHILD_NEXT : state == CR_STATE_CHAPTER ? CR_CHILD_CANCEL : CR_CHILD_PREV);
            }
            // From step 3, for example, Back and Escape must give 2 and Next must give 4; from
            // step 0 back means leaving, and from the name step Next stays put.
            const u32 back = state == CR_STATE_CHAPTER ? LEFT : state - 1;
            const u32 next = state == CR_STATE_NAME ? state : state + 1;
            const u32 wanted = way == Way::NEXT ? next : back;
            if (wanted == LEFT) {
                // Leaving changes no step: the state stays as it was, and the single notification
                // carries the news.
                EXPECT_EQ(context->GetState(), state);
                ASSERT_EQ(s_notified.size(), 1u);
                EXPECT_EQ(s_notified[0].code, (u32)UI_CHAR_CREATE_NOTIFY_CANCEL);
                EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_CANCELLING), 1u) << "the game screen asks it once the game is left";
            } else {
                EXPECT_EQ(context->GetState(), wanted);
                EXPECT_TRUE(s_notified.empty());
                EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_CANCELLING), 0u);
            }
            FrameDestroy(create);
        }
    }
}

// Input as a player gives it, through the event queue: the pointer rests
// where Next will stand before the step shows, and the press comes with no
// move; then a press on the name field and the letters at once after it.
TEST_F(CharCreateTest, AClickWithoutAMoveCountsAndTheNameKeepsWhatIsTypedAtOnce) {
    constexpr float W = 1280, H = 720;
    EventTestInput({OS_MSG_SIZE, (i32)W, (i32)H, 0, 0, nullptr}, true);
    frtest::RootPlace(W, H);
    // Window pixels count from the top; the frames' y grows upward.
    const auto at = [&](u32 type, FrameRect r, u32 param) {
        const OsMsg msg = {type, (i32)((r.left + r.right) / 2), (i32)(H - 1 - (r.bottom + r.top) / 2), param, 0,
                           nullptr};
        EventTestInput(msg, true);
    };
    const auto place = frtest::PinRect;
    const FrameRect next = {1124, 18, 1264, 50};
    // The move is sent before the creation frame exists. No other move follows, so the press has
    // to find the button by the pointer's resting place alone.
    at(OS_MSG_MOUSE_MOVE, next, 0);
    Open(false);
    place(create, {0, 0, W, H});
    place(Child(CR_CHILD_NEXT), next);
    ASSERT_EQ(context->GetState(), (u32)CR_STATE_CHAPTER);
    at(OS_MSG_BUTTON_DOWN, next, OS_BUTTON_LEFT);
    at(OS_MSG_BUTTON_UP, next, OS_BUTTON_LEFT);
    EXPECT_EQ(context->GetState(), (u32)CR_STATE_PROFESSION);

    context->SetState(CR_STATE_NAME);
    const FrameId edit = FrameGetChild(FrameGetChild(Child(CR_CHILD_NAME), 1), UI_NAME_CHILD_EDIT);
    ASSERT_TRUE(edit);
    const FrameRect field = {465, 440, 713, 456};
    // The page and its child are stretched over the whole window so that the field lies within
    // both of them.
    place(Child(CR_CHILD_NAME), {0, 0, W, H});
    place(FrameGetChild(Child(CR_CHILD_NAME), 1), {0, 0, W, H});
    place(edit, field);
    at(OS_MSG_BUTTON_DOWN, field, OS_BUTTON_LEFT);
    at(OS_MSG_BUTTON_UP, field, OS_BUTTON_LEFT);
    // Each letter as the keyboard gives it: its key down, the character, its key up.
    for (const char16_t c : std::u16string(u"Tam Rook")) {
        // Setting bit 0x20 turns a capital into its small letter, so T and t both give 19 and the
        // key OS_KEY_A + 19. The space has to be handled apart, since it lies below the letters.
        const u32 key = c == u' ' ? (u32)OS_KEY_SPACE : (u32)OS_KEY_A + (u32)((c | 0x20) - u'a');
        EventTestInput({OS_MSG_KEY_DOWN, 0, 0, key, 0, nullptr}, true);
        EventTestInput({OS_MSG_CHAR, 0, 0, (u32)c, 0, nullptr}, true);
        EventTestInput({OS_MSG_KEY_UP, 0, 0, key, 0, nullptr}, true);
    }
    // The message carries no length, so the buffer is given the full CR_NAME_CHARS. Comparing the
    // whole name shows up a first letter lost to a late focus.
    wchar name[CR_NAME_CHARS] = {};
    FrameSendMessage(Child(CR_CHILD_NAME), CR_NAME_MSG_GET, nullptr, name);
    EXPECT_EQ(std::u16string(name), u"Tam Rook");
}

TEST_F(CharCreateTest, CreateIsDisabledWhileTheNameIsInvalidOrARequestIsOutstanding) {
    Open(false);
    context->SetState(CR_STATE_NAME);
    EXPECT_FALSE(Enabled(CR_CHILD_CREATE));
    context->SetNameValid(true);
    EXPECT_TRUE(Enabled(CR_CHILD_CREATE));
    // Changing the campaign leaves a request open, so Create closes although the name is still
    // valid. Only the profession answer for the player's own agent opens it again; one for the
    // next agent number changes nothing.
    context->SetChapter(1);
    EXPECT_FALSE(Enabled(CR_CHILD_CREATE));
    const CharUiProfessionMsg other{FakeCharCliGet().controlledAgent + 1, 1, 0};
    FrameBroadcastMessage(CHAR_UI_PROFESSION, &other, nullptr);  // not the player's agent
    EXPECT_FALSE(Enabled(CR_CHILD_CREATE));
    const CharUiProfessionMsg mine{FakeCharCliGet().controlledAgent, 1, 0};
    FrameBroadcastMessage(CHAR_UI_PROFESSION, &mine, nullptr);
    EXPECT_TRUE(Enabled(CR_CHILD_CREATE));
    context->SetNameValid(false);
    EXPECT_FALSE(Enabled(CR_CHILD_CREATE));
    // Earlier requests are cleared so that the list shows just what this press causes. Click gets
    // past the disabled state, so the handler has to refuse by itself.
    FakeCalls().clear();
    Click(CR_CHILD_CREATE);
    EXPECT_TRUE(Requests().empty());
}

// The wizard's buttons look alike: each draws the game button's face.
TEST_F(CharCreateTest, TheWizardButtonsOfTheNameStepWearTheButtonFace) {
    Open(false);
    context->SetState(CR_STATE_NAME);
    for (const u32 child : {CR_CHILD_CREATE, CR_CHILD_PREV}) {
        SCOPED_TRACE(child);
        const FrameId button = Child(child);
        ASSERT_TRUE(button);
        EXPECT_TRUE(FrameTestStyles(button, UI_BTN_STYLE_FACE));
    }
}

// With one character B at order 1 and the create slot at 1, the new A sorts before B and takes the
// value 2, which gives 2, 1. The appearance in the expected line is read from the context, so the
// test does not depend on a particular look.
TEST_F(CharCreateTest, CreateSendsNameAppearanceAndModesAndPlacesTheSlot) {
    FakeNetGameClientGet().characters = {Listed(u"B")};
    PrefSetString(PREF_STRING_SLOT_ORDER, u"\x01");
    Open(false);
    context->SetFlags(CR_FLAG_MODE_2 | CR_FLAG_MODE_1);
    ToName(u"A");
    FakeCalls().clear();
    Click(CR_CHILD_CREATE);
    char expected[80];
    std::snprintf(expected, sizeof(expected), "mission create character A 0x%08X 0 5", context->GetAppearance());
    EXPECT_EQ(Requests(), std::vector<std::string>{expected});
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"\x02\x01");
    // The request is now waiting, so the name page and Create are both disabled until an answer
    // comes.
    EXPECT_FALSE(Enabled(CR_CHILD_NAME));
    EXPECT_FALSE(Enabled(CR_CHILD_CREATE));
    // A second click while the request waits sends nothing.
    Click(CR_CHILD_CREATE);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(CharCreateTest, TheSlotOrderTakesTheNewNameAtItsPlace) {
    // The order string follows the names alphabetically, although the character list gives Cy
    // before Bo. Bo holds 1 and Cy holds 2, and the new name gets 3: Al goes in front, Bz between
    // the two and Dan at the end.
    const struct {
        const char16_t* name;
        const char16_t* order;
    } cases[] = {
        {u"Al", u"\x03\x01\x02"},
        {u"Bz", u"\x01\x03\x02"},
        {u"Dan", u"\x01\x02\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (char)c.name[0]);
        FakeNetGameClientGet().characters = {Listed(u"Cy"), Listed(u"Bo")};
        // Set anew in each round, because pressing Create rewrites the order.
        PrefSetString(PREF_STRING_SLOT_ORDER, u"\x01\x02");
        s_slot = 2;
        Open(false);
        ToName(c.name);
        Click(CR_CHILD_CREATE);
        EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), c.order);
        FrameDestroy(create);
    }
}

TEST_F(CharCreateTest, TheCreatedCharacterIsMadeCurrentAndHandedOver) {
    Open(false);
    ToName(u"A");
    Click(CR_CHILD_CREATE);
    FakeCalls().clear();

    // A summary one byte over the maximum drops the record: nothing is selected and no wait frame
    // appears. The request still counts as waiting, since the good record sent next is accepted.
    const MissionUiCharCreated tooLong = Created(u"A", NET_CHARACTER_SUMMARY_MAX + 1);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &tooLong, nullptr);
    EXPECT_TRUE(FakeNetGameClientGet().characterCalls.empty());
    EXPECT_FALSE(Child(CR_CHILD_WAIT));
    EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_PENDING), 0u);

    // A good record is selected by name and remembered in the preferences, and creation stays
    // pending behind the wait frame until the selection is answered.
    const MissionUiCharCreated created = Created(u"A", 3);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &created, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().characterCalls, std::vector<std::string>{"select A"});
    EXPECT_TRUE(Child(CR_CHILD_WAIT));
    EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_PENDING), 1u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME)), u"A");
    // Submitted: no further request goes out.
    context->RequestProfession(4);
    // Pump is called so that a request merely held back would show up as well.
    context->Pump();
    EXPECT_EQ(Requests().size(), 0u);

    Select(0);
    EXPECT_FALSE(Child(CR_CHILD_WAIT));
    EXPECT_EQ(Ask(UI_MSG_CHAR_CREATE_PENDING), 0u);
    ASSERT_EQ(s_notified.size(), 1u);
    EXPECT_EQ(s_notified[0].code, (u32)UI_CHAR_CREATE_NOTIFY_PLAY);
    EXPECT_EQ(s_notified[0].name, u"A");
    EXPECT_EQ(s_notified[0].summaryBytes, 3u);
    // The character enters the map it was made for.
    EXPECT_EQ(s_notified[0].param, 148u);
}

TEST_F(CharCreateTest, ASelectionThatFailsOrIsCancelledEndsCreation) {
    // Result 1 must send a logout and show no error frame; result 7 must do the opposite.
    const struct {
        u32 result;
        bool notified;
        bool error;
    } cases[] = {{1, true, false}, {7, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        s_notified.clear();
        Open(false);
        ToName(u"A");
        Click(CR_CHILD_CREATE);
        const MissionUiCharCreated created = Created(u"A", 0);
        FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &created, nullptr);
        Select(c.result);
        EXPECT_EQ(!s_notified.empty() && s_notified[0].code == UI_CHAR_CREATE_NOTIFY_LOGOUT, c.notified);
        EXPECT_EQ(Child(CR_CHILD_SELECT_ERROR) != 0, c.error);
        FrameDestroy(create);
    }
}

TEST_F(CharCreateTest, ARefusedCreationEnablesThePagesBehindTheNameError) {
    Open(false);
    // The name creator checks the name again as the pages come back.
    ToName(u"Testa Name");
    Click(CR_CHILD_CREATE);
    // The error code is passed by address, and the refusal ends the waiting request.
    const u32 error = 32;
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATE_FAILED, &error, nullptr);
    EXPECT_TRUE(Child(CR_CHILD_NAME_ERROR));
    EXPECT_TRUE(Enabled(CR_CHILD_NAME));
    EXPECT_TRUE(Enabled(CR_CHILD_CREATE));
    // An answer nobody asked for is dropped.
    const MissionUiCharCreated created = Created(u"A", 0);
    // The refusal has already closed the request, so this good record, accepted in the earlier
    // test, must now cause no call at all.
    FakeCalls().clear();
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &created, nullptr);
    EXPECT_TRUE(FakeCalls().empty());
}

}  // namespace charcreate
