// The character selection screen: the slot order it reads and writes, the
// PvP-first order, and the screen on the frame system with the scripted
// character list, its buttons and its requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"
#include "Tests/Ov/Ui/UiFrameTexts.h"

namespace {

// Builds one entry of the account's character list. The summary bytes go into the entry's own
// fixed buffer, with their count beside them, so a summary has to fit that buffer; the default
// gives a character with no summary at all.
CharacterInfo Info(const std::u16string& name, const std::vector<u8>& summary = {}, u32 status = 0) {
    CharacterInfo info{};
    StrCopy(info.characterName, name.c_str(), NET_CHARACTER_NAME_CHARS);
    info.summaryBytes = (u32)summary.size();
    std::copy(summary.begin(), summary.end(), info.summary);
    // The status decides whether the character may play: 0 lets it through, while
    // ACharacterThatMayNotPlayOpensTheRenameOrItsError passes other values to be refused.
    info.lastWord = status;
    return info;
}

// Makes the slot list as it is before any order is applied: each character carries slot -1,
// meaning not placed yet, and default entries pad the list up to the capacity. Names beyond the
// capacity are kept, not cut, and the names must come in already sorted, since the slot order goes
// by name.
UiChSelectSlots Slots(const std::vector<std::u16string>& names, u32 capacity) {
    UiChSelectSlots slots;
    for (const std::u16string& name : names)
        slots.push_back({-1, Info(name)});
    while (slots.size() < capacity)
        slots.push_back({});
    return slots;
}

// Encodes a summary that differs between callers in its PvP flag alone. The profession sits from
// bit 20 of the appearance up, so 3 << 20 is profession 3.
std::vector<u8> Summary(u32 pvp) {
    UiChSummary s;
    s.appearance = 3 << 20;
    s.pvp = pvp;
    std::vector<u8> bytes;
    s.Encode(&bytes);
    return bytes;
}

// The stored order has one character per game character, in name order, and its value is the slot
// plus one. With Ann and Bob, "\x2\x1" puts Ann in slot 1 and Bob in slot 0. The offset of one
// matters because the order is passed as a terminated string, where a 0 would end it.
TEST(UiChSelectSlots, TheSlotOrderPlacesTheCharactersAndIsRewrittenWhenItDoesNotFit) {
    struct Case {
        const char* name;
        std::u16string order;
        std::vector<i32> slots;  // of Ann, Bob and the free slot, in name order
        // What the resolver returns. An order that is empty or too short still counts as
        // consistent; a repeated value, a value outside the slots or a surplus one does not.
        bool consistent;
        std::u16string written;
    };
    // A character without a usable value takes the lowest slot left over, after the usable values
    // have been honoured. In "only the first", Ann's 3 gives slot 2 and Bob falls to slot 0. In
    // "past the slots", Ann's 9 is dropped, Bob keeps slot 0 from his 1, and Ann gets slot 1.
    const Case cases[] = {
        {"two, one", u"\x2\x1", {1, 0, 2}, true, u"\x2\x1"},
        {"a free slot between", u"\x1\x3", {0, 2, 1}, true, u"\x1\x3"},
        {"none yet", u"", {0, 1, 2}, true, u"\x1\x2"},
        {"only the first", u"\x3", {2, 0, 1}, true, u"\x3\x1"},
        {"a repeated byte", u"\x2\x2", {1, 0, 2}, false, u"\x2\x1"},
        {"past the slots", u"\x9\x1", {1, 0, 2}, false, u"\x2\x1"},
        {"a zero-based byte", u"\xFF\x1", {1, 0, 2}, false, u"\x2\x1"},
        {"longer than the list", u"\x2\x1\x3\x1", {1, 0, 2}, false, u"\x2\x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The resolver writes the slots through its pointer, so each case needs a fresh list.
        UiChSelectSlots slots = Slots({u"Ann", u"Bob"}, 3);
        EXPECT_EQ(UiChSelectResolveSlotOrder(c.order.c_str(), &slots), c.consistent);
        std::vector<i32> got;
        for (const UiChSelectSlot& s : slots)
            got.push_back(s.slot);
        EXPECT_EQ(got, c.slots);
        // The text is rebuilt from the resolved slots and covers the characters but not the free
        // slot, so it is two long here even when the order read was empty or had four values.
        EXPECT_EQ(UiChSelectSlotOrderText(slots), c.written);
    }
}

// The insert takes the old order, the existing names, the new name and the new slot. The position
// in the text comes from the name and the value from the slot, so the values already there stay as
// they are. Here A's value 2 goes in front of B's 1.
TEST(UiChSelectSlots, ANewCharacterTakesItsPlaceInTheNameOrder) {
    // B stands in slot 0; A, created in slot 1, sorts before it.
    EXPECT_EQ(UiChSelectSlotOrderInsert(u"\x1", {u"B"}, u"A", 1), u"\x2\x1");
    // C sorts after B, so the same value 2 is appended instead.
    EXPECT_EQ(UiChSelectSlotOrderInsert(u"\x1", {u"B"}, u"C", 1), u"\x1\x2");
    // With no characters yet, the new one's value is the whole order: slot 0 is written as 1.
    EXPECT_EQ(UiChSelectSlotOrderInsert(u"", {}, u"A", 0), u"\x1");
}

// The comparison answers whether a belongs after b. It has to be strict: two free slots, or a
// character against itself, must give false, or a sort built on it would have no valid order to
// work with.
TEST(UiChSelectSlots, PvpCharactersComeFirstAndFreeSlotsLast) {
    const UiChSelectSlot free{};
    const UiChSelectSlot pveAnn{-1, Info(u"Ann", Summary(0))};
    const UiChSelectSlot pveBob{-1, Info(u"Bob", Summary(0))};
    const UiChSelectSlot pvpCy{-1, Info(u"Cy", Summary(1))};
    std::vector<u8> newer = Summary(1);
    // Overwriting the first encoded byte gives a summary that does not decode. Al would come
    // before Bob by name, so the cases below show that decoding counts before the name.
    newer[0] = 9;
    const UiChSelectSlot brokenAl{-1, Info(u"Al", newer)};
    // The cases hold references, so the slots above must outlive the table.
    struct Case {
        const char* name;
        const UiChSelectSlot& a;
        const UiChSelectSlot& b;
        bool after;
    };
    const Case cases[] = {
        {"free after a character", free, pveAnn, true},
        {"a character before free", pveAnn, free, false},
        {"free among free", free, free, false},
        {"PvP first", pveAnn, pvpCy, true},
        {"PvP before PvE", pvpCy, pveBob, false},
        {"names within PvE", pveBob, pveAnn, true},
        {"a summary that does not decode after", brokenAl, pveBob, true},
        {"one that decodes before", pveBob, brokenAl, false},
        {"one character against itself", pveAnn, pveAnn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UiChSelectCompareSlots(c.a, c.b), c.after);
    }
}

// --- the screen ---

struct Note {
    // One notification the screen sent to its parent. The code says what kind it is and how param
    // and name are to be read; for a create request, param is the slot.
    u32 code;
    u32 param;
    std::string name;  // of a slot, a selection, a play or a removal
};

class UiChSelect : public UiFrameTest {
protected:
    // The fakes, the preferences and the notes live outside the fixture, so they are reset here or
    // one test would see the state left by another. The parent comes last, once everything it
    // could report into is empty.
    void SetUp() override {
        UiFrameTest::SetUp();
        FakeTextReset();
        FakeNetGameClientGet() = {};
        FakeMissionCliGet() = {};
        FakeCalls().clear();
        PrefInitialize();
        // Pins the sort to slot order with no stored order, so a test that sets neither gets its
        // characters in name order from slot 0.
        PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, UI_CH_SORT_SLOTS);
        PrefSetString(PREF_STRING_SLOT_ORDER, u"");
        Notes().clear();
        m_parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, ParentProc, nullptr, u"Pregame");
    }

    // Static because ParentProc is a plain callback with no fixture object to reach. The list
    // therefore outlives a test and is cleared in SetUp.
    static std::vector<Note>& Notes() {
        static std::vector<Note> s_notes;
        return s_notes;
    }
    // Plays the pregame's part. Notifications are recorded and answered with 1; other messages get
    // the default handling, so the frame still behaves as a normal parent.
    static int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return FrameDefProc(hdr, msg, out);
        const auto* notify = (const FrameMsgNotify*)msg;
        Note note{notify->code, notify->notifyParam, ""};
        // The type behind notifyData depends on the code, so it is read just for the codes named
        // here. The rest are noted with an empty name.
        switch (notify->code) {
            case PREGAME_SELECT_NOTIFY_ADD_SLOT: {
                const auto* add = (const PregameSlotAdd*)notify->notifyData;
                // A slot without a character is a free one and is noted as "-".
                note.name = add->character ? FakeNarrow(add->character->characterName) : "-";
                break;
            }
            case PREGAME_SELECT_NOTIFY_PLAY_CHARACTER:
                note.name = FakeNarrow(((const CharacterInfo*)notify->notifyData)->characterName);
                break;
            case PREGAME_SELECT_NOTIFY_SELECT:
            case PREGAME_SELECT_NOTIFY_REMOVE:
                // A selection with no name means that nothing is selected, which happens when a
                // free card is chosen.
                note.name = notify->notifyData ? FakeNarrow((const wchar*)notify->notifyData) : "-";
                break;
            default:
                break;
        }
        Notes().push_back(note);
        return 1;
    }

    // Scripts the account's characters; current is the zero-based index of the one the server
    // holds as selected. Call it before Open, as the screen builds its slots from this list.
    static void List(std::vector<CharacterInfo> characters, u32 current = 0) {
        FakeNetGameClientGet().characters = std::move(characters);
        FakeNetGameClientGet().currentCharacter = current;
    }
    // Opens the screen as a child of the recording parent. A test that opens it twice destroys the
    // first one before, since both use the same child code.
    FrameId Open() {
        m_screen = FrameCreate(m_parent, FRAME_STYLE_FILL_PARENT, PREGAME_CHILD_SELECT, UiChSelectProc, nullptr,
                               u"CharSelect");
        return m_screen;
    }
    // Gives 0 while the child does not exist, which is how the tests tell an open dialog from a
    // closed one.
    FrameId Child(u32 code) const { return FrameGetChild(m_screen, code); }
    // The slots as the pregame heard them, "-" for a free one.
    static std::vector<std::string> SlotsAdded() {
        std::vector<std::string> names;
        for (const Note& n : Notes()) {
            // A clear starts the list over, so the result is the latest fill. After a new sort
            // order the notes hold two fills, and the second is what comes back.
            if (n.code == PREGAME_SELECT_NOTIFY_CLEAR_SLOTS)
                names.clear();
            else if (n.code == PREGAME_SELECT_NOTIFY_ADD_SLOT)
                names.push_back(n.name);
        }
        return names;
    }
    static std::vector<Note> NotesOf(u32 code) {
        std::vector<Note> out;
        for (const Note& n : Notes())
            if (n.code == code)
                out.push_back(n);
        return out;
    }
    // Sends the button's notification to the screen directly, with no mouse input. It does not
    // look at the button's state, so a test that cares checks that the button is shown and enabled
    // first.
    void Click(u32 code) const { FrameNotifyParent(Child(code), FRAME_NOTIFY_EX, 0, nullptr); }
    // The byte count is passed on as given, so a test can post an event shorter than its struct.
    static void Net(u32 type, const void* data, u32 bytes) { EventTestPost(type, data, bytes); }
    // Shown and enabled, by button: "s" shown, "e" enabled.
    std::string Buttons() const {
        // Lists the buttons in a fixed order by child code. In "7se 8 10s", 7 is shown and
        // enabled, 8 is hidden, and 10 is shown but disabled.
        std::string out;
        for (u32 code : {UI_CH_SELECT_CHILD_PLAY, UI_CH_SELECT_CHILD_PLAY_NO_CHAR, UI_CH_SELECT_CHILD_CREATE,
                         UI_CH_SELECT_CHILD_CREATE_NO_CHAR, UI_CH_SELECT_CHILD_DELETE, UI_CH_SELECT_CHILD_RENAME,
                         UI_CH_SELECT_CHILD_STATUS_OVERRIDE}) {
            const FrameId child = Child(code);
            // A button faded to opacity 0 counts as hidden even while its frame is shown. The
            // enabled state of a hidden button is left out, so the expected strings do not depend
            // on it.
            const bool shown = FrameIsShown(child) && FrameGetOpacity(child) > 0;
            out += std::to_string(code) + (shown ? "s" : "") + (shown && FrameIsEnabled(child) ? "e" : "") + " ";
        }
        return out;
    }

    FrameId m_parent = 0;
    FrameId m_screen = 0;
};

// The list arrives as Bob, Ann, but the order text goes by name: its first value is Ann's. So
// "\x2\x1" puts Ann in slot 1 and Bob in slot 0.
TEST_F(UiChSelect, TheSlotOrderPutsTheCharactersInTheirSlotsAndAnInconsistentOneIsRewritten) {
    List({Info(u"Bob"), Info(u"Ann")});
    FakeNetGameClientGet().upgrades[1] = 1;  // three slots
    PrefSetString(PREF_STRING_SLOT_ORDER, u"\x2\x1");
    Open();
    EXPECT_EQ(SlotsAdded(), (std::vector<std::string>{"Bob", "Ann", "-"}));
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"\x2\x1");
    FrameDestroy(m_screen);

    // Both values claim slot 2. Ann, first by name, gets it; Bob falls to the lowest free slot, 0,
    // and the corrected order "\x3\x1" is stored.
    PrefSetString(PREF_STRING_SLOT_ORDER, u"\x3\x3");
    Notes().clear();
    Open();
    EXPECT_EQ(SlotsAdded(), (std::vector<std::string>{"Bob", "-", "Ann"}));
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"\x3\x1");
}

// Two slots plus two upgrades give four, so one free card stays last under both orders. PvP first
// moves Bob ahead and leaves Ann and Cy in name order behind him.
TEST_F(UiChSelect, SortOrdersByNameAndPvpFirstFromTheChooser) {
    List({Info(u"Cy", Summary(0)), Info(u"Bob", Summary(1)), Info(u"Ann", Summary(0))});
    FakeNetGameClientGet().upgrades[1] = 2;
    PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, UI_CH_SORT_NAME);
    Open();
    EXPECT_EQ(SlotsAdded(), (std::vector<std::string>{"Ann", "Bob", "Cy", "-"}));
    // The chooser's notification carries the new order as its parameter. The screen must both
    // refill the slots and store the choice.
    FrameNotifyParent(Child(UI_CH_SELECT_CHILD_SORT), CTL_DROPLIST_NOTIFY_CHANGED, UI_CH_SORT_PVP, nullptr);
    EXPECT_EQ(SlotsAdded(), (std::vector<std::string>{"Bob", "Ann", "Cy", "-"}));
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER), (i32)UI_CH_SORT_PVP);
}

TEST_F(UiChSelect, ButtonsFollowTheSelectionTheCapacityAndTheChapters) {
    // Capacity 3 with one character: one filled and two free cards.
    List({Info(u"Ann")});
    FakeNetGameClientGet().upgrades[1] = 1;
    Open();
    EXPECT_EQ(SlotsAdded(), (std::vector<std::string>{"Ann", "-", "-"}));
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_SELECT).back().name, "Ann");  // the current character
    EXPECT_EQ(Buttons(), "7se 8 10se 11 12se 16 17se ");  // no renames bought: no Rename
    // A free card chosen: no selection, Create at once when activated.
    const UiChSelectorChosen free{nullptr, 1, 2};
    FrameNotifyParent(Child(UI_CH_SELECT_CHILD_SELECTOR), UI_CH_SELECTOR_NOTIFY_CHOSEN, 0, (void*)&free);
    // Play and Create give way to their counterparts without a character, 8 and 11. Delete and the
    // status choice stay visible but disabled, as they need a selected character.
    EXPECT_EQ(Buttons(), "7 8s 10 11se 12s 16 17s ");
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_CREATE).size(), 1u);
    // The parameter is the slot of the chosen card, so the new character lands where the player
    // clicked.
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_CREATE)[0].param, 2u);
    FrameDestroy(m_screen);

    // Full: Create is off.
    FakeNetGameClientGet().upgrades[1] = 0;
    List({Info(u"Ann"), Info(u"Bob")});
    FakeNetGameClientGet().upgrades[89] = 1;  // one rename bought, none used
    Open();
    // Two characters fill the two basic slots, so Create is shown but disabled. Rename appears
    // because one is bought and none is used.
    EXPECT_EQ(Buttons(), "7se 8 10s 11 12se 16se 17se ");
    // The one rename used: Rename goes.
    FakeNetGameClientGet().counter = 1;
    FakeNetGameClientGet().accessBits[NET_ACCESS_RECEIVED] = 1;
    // The screen works out the buttons again on this event, without being reopened: one rename
    // bought less one used leaves none.
    Net(NET_EVENT_RIGHTS_CHANGED, nullptr, 0);
    EXPECT_EQ(Buttons(), "7se 8 10s 11 12se 16 17se ");
    FakeNetGameClientGet().counter = 0;
    FrameDestroy(m_screen);

    // No chapter open: the restriction hint, and neither Create nor Play.
    FakeMissionCliGet().pveChapterMask = FakeMissionCliGet().pvpChapterMask = 0;
    Open();
    EXPECT_NE(Child(UI_CH_SELECT_CHILD_ACCT_RESTRICT), 0u);
    // Delete and Rename still work, since neither depends on an open chapter.
    EXPECT_EQ(Buttons(), "7s 8 10s 11 12se 16se 17s ");
}

// The screen as the player meets it: every frame that shows a text has its
// text, and every button leads where it should: up to the pregame (log out,
// the account screen, creation in the chosen slot, play) or to its dialog.
TEST_F(UiChSelect, EveryControlShowsItsTextAndLeadsWhereItSays) {
    List({Info(u"Ann")});
    FakeNetGameClientGet().upgrades[1] = 1;   // three slots
    FakeNetGameClientGet().upgrades[89] = 1;  // a rename not used yet
    FakeNetGameClientGet().accountTerritory = -1;  // no store
    Open();
    struct Text {
        u32 child;
        u32 textId;
    };
    const Text texts[] = {
        {UI_CH_SELECT_CHILD_LOGOUT, 450},      {UI_CH_SELECT_CHILD_PLAY, 451},
        {UI_CH_SELECT_CHILD_PLAY_NO_CHAR, 451}, {UI_CH_SELECT_CHILD_CREATE, 447},
        {UI_CH_SELECT_CHILD_CREATE_NO_CHAR, 447}, {UI_CH_SELECT_CHILD_DELETE, 448},
        {UI_CH_SELECT_CHILD_EDIT_ACCOUNT, 449}, {UI_CH_SELECT_CHILD_RENAME, 87533},
    };
    for (const Text& t : texts)
        EXPECT_EQ(uitexts::Of(m_screen, t.child), uitexts::Coded(t.textId)) << "child " << t.child;
    // The count text carries its numbers after the text id, so just the beginning is compared.
    EXPECT_EQ(uitexts::Of(m_screen, UI_CH_SELECT_CHILD_SLOT_COUNT).rfind(uitexts::Coded(41843), 0), 0u);
    EXPECT_EQ(uitexts::Of(Child(UI_CH_SELECT_CHILD_SORT), 1), uitexts::Coded(36213));

    struct Lead {
        u32 button;
        u32 code;   // the pregame hears it; 0 for none
        u32 child;  // or the screen opens it; 0 for none
    };
    // Each button has either a notification for the pregame or a dialog of its own, and the other
    // field is 0.
    const Lead leads[] = {
        {UI_CH_SELECT_CHILD_LOGOUT, PREGAME_SELECT_NOTIFY_LOGOUT, 0},
        {UI_CH_SELECT_CHILD_EDIT_ACCOUNT, PREGAME_SELECT_NOTIFY_PLAY, 0},
        {UI_CH_SELECT_CHILD_PLAY, PREGAME_SELECT_NOTIFY_PLAY_CHARACTER, 0},
        {UI_CH_SELECT_CHILD_CREATE, PREGAME_SELECT_NOTIFY_CREATE, 0},
        {UI_CH_SELECT_CHILD_DELETE, 0, UI_CH_SELECT_CHILD_DELETE_DLG},
        {UI_CH_SELECT_CHILD_RENAME, 0, UI_CH_SELECT_CHILD_PAID_RENAME_DLG},
    };
    for (const Lead& lead : leads) {
        SCOPED_TRACE(lead.button);
        ASSERT_TRUE(FrameIsShown(Child(lead.button)) && FrameIsEnabled(Child(lead.button)));
        // Clearing first makes the count below exact: one click gives one notification, or none
        // when a dialog opens.
        Notes().clear();
        Click(lead.button);
        if (lead.code) {
            ASSERT_EQ(Notes().size(), 1u);
            EXPECT_EQ(Notes()[0].code, lead.code);
        } else {
            EXPECT_TRUE(Notes().empty());
        }
        if (lead.child) {
            EXPECT_NE(Child(lead.child), 0u);
            // The dialog is destroyed without sending its done notification, so the screen is
            // enabled by hand. Otherwise the next button might fail the check that it can be
            // clicked.
            FrameDestroy(Child(lead.child));
            FrameEnable(m_screen, true);
        }
        // Create clears the selection; the pregame gives it back.
        FrameSendMessage(m_screen, CHAR_SELECT_MSG_SELECTED, u"Ann", nullptr);
    }
}

// A character of a campaign the account cannot play shows why; a summary
// of a profession past the table names no campaign.
TEST_F(UiChSelect, TheRestrictionTextNamesTheCampaignTheAccountLacks) {
    UiChSummary locked;
    locked.appearance = 3 << 20;
    locked.chapter = 2;
    UiChSummary stray = locked;
    stray.appearance = 13 << 20;
    stray.pvp = 1;
    std::vector<u8> a, b;
    locked.Encode(&a);
    stray.Encode(&b);
    List({Info(u"Ann", a), Info(u"Bob", b)});
    // The masks are indexed by chapter number: bit 1 opens chapter 1, while Ann's chapter 2 would
    // need bit 2.
    FakeMissionCliGet().pveChapterMask = 1u << 1;
    FakeMissionCliGet().pvpChapterMask = 0;
    Open();
    ASSERT_NE(Child(UI_CH_SELECT_CHILD_CHAR_RESTRICT), 0u);
    // Texts are decoded later than they are asked for, so the pending ones are delivered before
    // the label is read.
    FakeTextDeliverAll();
    TGrowArray<wchar> coded;
    CtlTextGetCoded(Child(UI_CH_SELECT_CHILD_CHAR_RESTRICT), &coded);
    EXPECT_EQ(coded[0], 0x100);  // a text by id, 459 with the campaign's name
    // Bob's summary is a copy with chapter 2 as well, but profession 13 has no entry in the table.
    // Selecting him must still work and leave Play enabled.
    FrameSendMessage(m_screen, CHAR_SELECT_MSG_SELECTED, u"Bob", nullptr);
    EXPECT_EQ(Buttons(), "7se 8 10s 11 12se 16 17se ");  // two of two slots taken
}

// List is not called, so the character list is the empty one from SetUp. The request names slot 0,
// the first one.
TEST_F(UiChSelect, AnAccountWithoutCharactersGoesStraightToCreation) {
    Open();
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_CREATE).size(), 1u);
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_CREATE)[0].param, 0u);
    FrameDestroy(m_screen);
    Notes().clear();
    FakeMissionCliGet().pveChapterMask = FakeMissionCliGet().pvpChapterMask = 0;
    Open();
    // With no chapter open there is nothing to create a character for, so the empty account stays
    // on the screen.
    EXPECT_TRUE(NotesOf(PREGAME_SELECT_NOTIFY_CREATE).empty());
}

TEST_F(UiChSelect, PlayingSelectsACharacterThatIsNotCurrentFirst) {
    List({Info(u"Ann"), Info(u"Bob")}, 0);
    FakeNetGameClientGet().accountTerritory = -1;  // no store
    Open();
    // The current one plays at once, with the first friend status.
    Click(UI_CH_SELECT_CHILD_PLAY);
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER).size(), 1u);
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER)[0].name, "Ann");
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER)[0].param, 1u);
    EXPECT_TRUE(FakeNetGameClientGet().characterCalls.empty());

    // Another waits for the server's selection.
    Notes().clear();
    // Bob is not the server's current character, so the screen asks for him, disables itself and
    // shows the wait. The play notification must not go out before the server has answered.
    FrameSendMessage(m_screen, CHAR_SELECT_MSG_PLAY, u"Bob", nullptr);
    EXPECT_EQ(FakeNetGameClientGet().characterCalls, (std::vector<std::string>{"select Bob"}));
    EXPECT_TRUE(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER).empty());
    EXPECT_FALSE(FrameIsEnabled(m_screen));
    EXPECT_NE(Child(UI_CH_SELECT_CHILD_WAIT_SELECT), 0u);
    // Cancelled: the screen comes back, nothing plays.
    NetCharacterSelectEvent event{};
    // A result other than 0 means that the selection did not go through.
    event.result = 1;
    Net(NET_EVENT_CHARACTER_SELECT, &event, sizeof(event));
    EXPECT_TRUE(FrameIsEnabled(m_screen));
    EXPECT_EQ(Child(UI_CH_SELECT_CHILD_WAIT_SELECT), 0u);
    EXPECT_TRUE(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER).empty());
    // A second try that succeeds plays; a stray result after it does nothing.
    Click(UI_CH_SELECT_CHILD_PLAY);
    event.result = 0;
    Net(NET_EVENT_CHARACTER_SELECT, &event, sizeof(event));
    // The first result ends the wait, so the repeated one finds nothing to play, and the count
    // below stays at one.
    Net(NET_EVENT_CHARACTER_SELECT, &event, sizeof(event));
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER).size(), 1u);
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER)[0].name, "Bob");
    // A result too short to read is dropped.
    Click(UI_CH_SELECT_CHILD_PLAY);
    Net(NET_EVENT_CHARACTER_SELECT, &event, 2);
    // The screen is still disabled, which shows that the short event was not taken as an answer
    // and the wait goes on.
    EXPECT_FALSE(FrameIsEnabled(m_screen));
}

// The status is checked before anything else happens, so neither character produces a play
// notification or a selection request to the server, though Bob is not the current one.
TEST_F(UiChSelect, ACharacterThatMayNotPlayOpensTheRenameOrItsError) {
    List({Info(u"Ann", {}, UI_CH_STATUS_NEEDS_RENAME), Info(u"Bob", {}, 5)});
    FakeNetGameClientGet().accountTerritory = -1;
    Open();
    FrameSendMessage(m_screen, CHAR_SELECT_MSG_PLAY, u"Ann", nullptr);
    EXPECT_NE(Child(UI_CH_SELECT_CHILD_RENAME_DLG), 0u);
    FrameSendMessage(m_screen, CHAR_SELECT_MSG_PLAY, u"Bob", nullptr);
    EXPECT_NE(Child(UI_CH_SELECT_CHILD_ERROR), 0u);
    EXPECT_TRUE(NotesOf(PREGAME_SELECT_NOTIFY_PLAY_CHARACTER).empty());
    EXPECT_TRUE(FakeNetGameClientGet().characterCalls.empty());
}

TEST_F(UiChSelect, DeletingKeepsTheOtherSlotsAndTheLastStartsCreation) {
    List({Info(u"Ann"), Info(u"Bob")});
    FakeNetGameClientGet().upgrades[1] = 1;
    PrefSetString(PREF_STRING_SLOT_ORDER, u"\x1\x3");  // Ann in 0, Bob in 2
    FakeNetGameClientGet().accountTerritory = -1;
    Open();
    Click(UI_CH_SELECT_CHILD_DELETE);
    ASSERT_NE(Child(UI_CH_SELECT_CHILD_DELETE_DLG), 0u);
    // The dialog's done notification carries the name to delete. Just the request goes out at this
    // point; the slots change when the server's result arrives.
    FrameNotifyParent(Child(UI_CH_SELECT_CHILD_DELETE_DLG), UI_CH_DLG_NOTIFY_DONE, 0, (void*)u"Ann");
    EXPECT_EQ(FakeNetGameClientGet().characterCalls, (std::vector<std::string>{"delete Ann"}));
    EXPECT_FALSE(FrameIsEnabled(m_screen));
    // Set before the event is posted, because the screen reads the list again while handling the
    // result.
    FakeNetGameClientGet().characters[0].state = 3600;
    NetCharacterDeleteEvent event{};
    StrCopy(event.characterName, u"Ann", NET_CHARACTER_NAME_CHARS);
    Net(NET_EVENT_CHARACTER_DELETE, &event, sizeof(event));
    EXPECT_TRUE(FrameIsEnabled(m_screen));
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_REMOVE).back().name, "Ann");
    // Bob stays in slot 2.
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"\x3");
    // The slots keep their places: the one Ann leaves becomes free and Bob does not move up.
    EXPECT_EQ(SlotsAdded(), (std::vector<std::string>{"-", "-", "Bob"}));
    EXPECT_TRUE(NotesOf(PREGAME_SELECT_NOTIFY_CREATE).empty());

    // A failed delete shows its error and keeps the character.
    FrameSendMessage(m_screen, CHAR_SELECT_MSG_SELECTED, u"Bob", nullptr);
    Click(UI_CH_SELECT_CHILD_DELETE);
    FrameNotifyParent(Child(UI_CH_SELECT_CHILD_DELETE_DLG), UI_CH_DLG_NOTIFY_DONE, 0, (void*)u"Bob");
    event.result = 42;
    StrCopy(event.characterName, u"Bob", NET_CHARACTER_NAME_CHARS);
    Net(NET_EVENT_CHARACTER_DELETE, &event, sizeof(event));
    EXPECT_NE(Child(UI_CH_SELECT_CHILD_ERROR), 0u);
    // The one removal noted is still Ann's, so the failure took nothing away.
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_REMOVE).size(), 1u);

    // The last one deleted: creation in slot 0.
    FrameDestroy(Child(UI_CH_SELECT_CHILD_ERROR));
    FrameNotifyParent(Child(UI_CH_SELECT_CHILD_DELETE_DLG), UI_CH_DLG_NOTIFY_DONE, 0, (void*)u"Bob");
    FakeNetGameClientGet().characters[1].state = 3600;
    // The event is reused: its name is still Bob's, but the error from the failed try has to be
    // cleared for this one to count as a success.
    event.result = 0;
    Net(NET_EVENT_CHARACTER_DELETE, &event, sizeof(event));
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_CREATE).size(), 1u);
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_CREATE)[0].param, 0u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_SLOT_ORDER)), u"");
}

// The selection is kept by name, so a rename has to carry it over. If it stayed on "Ann", the
// refresh would look for a name that the list no longer has.
TEST_F(UiChSelect, ARenameMovesTheSelectionToTheNewName) {
    List({Info(u"Ann"), Info(u"Bob")});
    Open();
    FakeNetGameClientGet().characters[0] = Info(u"Amy");
    UiChRename rename{};
    StrCopy(rename.oldName, u"Ann", PREGAME_NAME_CHARS);
    StrCopy(rename.newName, u"Amy", PREGAME_NAME_CHARS);
    const UiChPaidRenameParam param = {u"Ann"};
    // The dialog is created by hand because no rename was bought here, which leaves the Rename
    // button hidden.
    FrameCreate(m_screen, 0, UI_CH_SELECT_CHILD_PAID_RENAME_DLG, UiChPaidRenameProc, (void*)&param, nullptr);
    FrameNotifyParent(Child(UI_CH_SELECT_CHILD_PAID_RENAME_DLG), UI_CH_DLG_NOTIFY_DONE, 0, &rename);
    ASSERT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_RENAME).size(), 1u);
    Notes().clear();
    FrameSendMessage(m_screen, CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
    EXPECT_EQ(NotesOf(PREGAME_SELECT_NOTIFY_SELECT).back().name, "Amy");
}

// The offer needs both bit 0 of the promotion bits and the store feature. The bits themselves are
// kept and answered in each case, whether or not the offer opens.
TEST_F(UiChSelect, PromotionBitsOpenTheStoreOfferOnlyWhenTheStoreIsWanted) {
    List({Info(u"Ann")});
    Open();
    EXPECT_EQ(FakeNetGameClientGet().characterCalls, (std::vector<std::string>{"promotion bits"}));
    struct Case {
        const char* name;
        u32 bits;
        bool feature;
        bool panel;
        u32 answer;
    };
    // The case that opens the panel stands last, since nothing closes it and an earlier place
    // would upset the checks that expect none.
    const Case cases[] = {
        {"no store bit", 0x2, true, false, 0x2},
        {"no store feature", 0x1, false, false, 0x1},
        {"wanted", 0x3, true, true, 0x3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDownloadGet().featureMask = c.feature ? 1u << 10 : 0u;
        const NetShopPromotionBitsEvent event{0, c.bits};
        Net(NET_EVENT_SHOP_PROMOTION_BITS, &event, sizeof(event));
        EXPECT_EQ(Child(UI_CH_SELECT_CHILD_PURCHASE) != 0, c.panel);
        // Filled with 9, which no case uses, so an answer that was never written cannot pass for a
        // right one.
        u32 answer[3] = {9, 9, 9};
        FrameSendMessage(m_screen, UI_MSG_PROMOTION_BITS, nullptr, answer);
        EXPECT_EQ(answer[1], c.answer);
    }
}

}  // namespace
