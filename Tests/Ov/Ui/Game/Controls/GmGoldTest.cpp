// The gold display's numbers, coins and colours, the money limits, the gold
// edit's typing, spinning and notifications, the gold amount dialog, the
// stack split dialog and the spin buttons, on the frame tests' fixture with
// the text, item client and UI shell fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeText.h"
#include "GmCtlFixture.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Drives the gold and stack controls by sending them messages or imitating their child controls,
// then checks texts, colours, queries and notifications. The fixture creates a parent whose
// procedure writes notifications into one shared list, and controls are made under it with CODE
// unless a test needs several at once. Money and stacks live in the item client fake: a test
// changes the fake first and then broadcasts, and the controls react to the broadcast. Amounts are
// split by thousands, so 2500 is 2 platinum and 500 gold.
constexpr u32 OWNER_CODE = 40, CODE = 3;
constexpr u32 ITEM = 700;

// What the controls tell the owner: "<child> <code> <param>", and the word
// the dialogs hand over as data.
std::vector<std::string>& Notes() {
    // The list is static and outlives a test, which is why the fixture's SetUp empties it.
    static std::vector<std::string> s_notes;
    return s_notes;
}

// Records notifications from FRAME_NOTIFY_EX upwards, leaving out lower codes, and passes every
// message on to the default procedure. A line such as "3 7 7500" is control 3, code 7, parameter
// 7500.
int NoteProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code >= FRAME_NOTIFY_EX) {
            std::string line = std::to_string(notify.controlId) + " " + std::to_string(notify.code) + " " +
                               std::to_string(notify.notifyParam);
            // The data is read as one word just for CODE and the first extended code, the one the
            // dialogs confirm with. It is copied into the line during the call, so the pointer
            // need not outlive the notification.
            if (notify.controlId == CODE && notify.notifyData && notify.code == FRAME_NOTIFY_EX)
                line += " data " + std::to_string(*(const u32*)notify.notifyData);
            Notes().push_back(line);
        }
    }
    return FrameDefProc(hdr, msg, out);
}

// Expected numbers are built in coded form, because the tests compare a control's coded text and
// not the decoded words.
std::u16string Number(u32 value) {
    return TextFormat(4, TEXT_PARAM_NUM1, value, TEXT_PARAM_END);
}

std::u16string Coded(FrameId text) {
    TGrowArray<wchar> coded;
    CtlTextGetCoded(text, &coded);
    // An empty array has no terminator to stop at, so it becomes an empty string without touching
    // its pointer.
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

u32 Color(FrameId text) {
    u32 color = 0;
    FrameSendMessage(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    return color;
}

std::u16string EditText(FrameId edit) {
    wchar text[32];
    CtlEditGetText(edit, 32, text);
    return text;
}

// Text in an edit as a paste leaves it, with the edit's notification.
void Enter(FrameId edit, const char16_t* text) {
    CtlEditSetText(edit, text);
    // The test sends the notification itself, under the edit's own name, so that the parent
    // control reads the new text as it would after typing.
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

void Click(FrameId button) {
    FrameNotifyParent(button, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
}

u32 Query(FrameId frame, u32 msg) {
    // A message nobody answers leaves 0xDEAD, which cannot be mistaken for a real answer of 0.
    u32 out = 0xDEAD;
    FrameSendMessage(frame, msg, nullptr, &out);
    return out;
}

void Send(FrameId frame, u32 msg, u32 value) {
    // The value travels in the message pointer itself; it is not an address and must not be read
    // through.
    FrameSendMessage(frame, msg, (const void*)(unsigned_ptr)value, nullptr);
}

// Whether a text was asked to decode: the buttons' labels go that way.
bool Decoding(const std::u16string& coded) {
    for (const FakeTextRequest& request : FakeText().pending) {
        if (request.coded == coded)
            return true;
    }
    return false;
}

// Base fixture for the controls that need a purse. The fakes are global, so SetUp puts them back
// to empty before it creates the parent that records notifications.
class Gold : public gmctltest::GmCtl {
protected:
    void SetUp() override {
        GmCtl::SetUp();
        // The dialogs' chrome reads the preferences; the local file is not read.
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        Notes().clear();
        FakeItemCliCommandsGet() = {};
        FakeItemCliItems().clear();
        FakeItemCliQuantities().clear();
        m_parent = FrameCreate(m_owner, 0, OWNER_CODE, NoteProc, nullptr, nullptr);
    }
    // Creates a control under the recording parent and lays it out at a fixed size. A second
    // control alive at the same time needs another code, since children are looked up by it.
    FrameId Make(FrameProc proc, u32 styles, u32 code = CODE) {
        const FrameId frame = FrameCreate(m_parent, styles, code, proc, nullptr, nullptr);
        FramePlace(frame, {0, 0}, {300, 200});
        FrameLayoutPass();
        return frame;
    }
    // Sets both purses in the fake before broadcasting, because listeners react during the
    // broadcast. The message carries the carried gold alone; the storage amount can be had from
    // the fake only.
    static void Purse(u32 carried, u32 storage = 0) {
        FakeItemCliCommandsGet().gold = carried;
        FakeItemCliCommandsGet().storageGold = storage;
        const u32 words[2] = {1, carried};
        FrameBroadcastMessage(ITEM_UI_GOLD, words, nullptr);
    }
    FrameId m_parent = 0;
};

FrameId Child(FrameId frame, u32 code) {
    return FrameGetChild(frame, code);
}

// From 1000 upwards the amount splits into quotient and remainder: 12345 shows 12 and 345. Below
// that the platinum part is hidden unless a style asks for it, as with 5 shown as 0 and 5.
TEST_F(Gold, TheDisplayShowsThousandsAsPlatinum) {
    const struct {
        u32 styles, amount;
        bool platinumShown;
        u32 platinum, gold;
    } cases[] = {
        {0, 999, false, 0, 999},
        {0, 1000, true, 1, 0},
        {0, 12345, true, 12, 345},
        {GM_GOLD_STYLE_PLATINUM, 5, true, 0, 5},
        {GM_GOLD_STYLE_LEFT, 1000000, true, 1000, 0},
    };
    for (const auto& c : cases) {
        const FrameId gold = Make(GmGoldProc, c.styles);
        Send(gold, GM_GOLD_MSG_SET, c.amount);
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(FrameIsShown(Child(gold, GM_GOLD_CHILD_PLATINUM)), c.platinumShown);
        EXPECT_EQ(FrameIsShown(Child(gold, GM_GOLD_CHILD_PLATINUM_ICON)), c.platinumShown);
        EXPECT_EQ(Coded(Child(gold, GM_GOLD_CHILD_PLATINUM)), Number(c.platinum));
        EXPECT_EQ(Coded(Child(gold, GM_GOLD_CHILD_GOLD)), Number(c.gold));
        EXPECT_FALSE(Child(gold, GM_GOLD_CHILD_LABEL));
        EXPECT_EQ(Color(Child(gold, GM_GOLD_CHILD_GOLD)), GM_GOLD_COLOR);
        // The next case creates its display under the same code, so this one has to go first.
        FrameDestroy(gold);
    }

    // One number with the label, never platinum.
    const FrameId label = Make(GmGoldProc, GM_GOLD_STYLE_LABEL);
    Send(label, GM_GOLD_MSG_SET, 12345);
    EXPECT_EQ(Coded(Child(label, GM_GOLD_CHILD_GOLD)), Number(12345));
    EXPECT_FALSE(FrameIsShown(Child(label, GM_GOLD_CHILD_PLATINUM)));
    EXPECT_EQ(Coded(Child(label, GM_GOLD_CHILD_LABEL)), FakeTextId(GM_GOLD_TEXT_LABEL));
}

// Both prices start one gold short: 500 against 499 carried, and 1500 against 499 carried plus
// 1000 stored. One more carried gold covers both, as having exactly the price is enough.
TEST_F(Gold, APriceTurnsRedWhileThePlayerCannotAffordIt) {
    Purse(499, 1000);
    const FrameId price = Make(GmGoldProc, GM_GOLD_STYLE_AFFORD);
    const FrameId account = Make(GmGoldProc, GM_GOLD_STYLE_AFFORD_ACCOUNT, CODE + 1);
    Send(price, GM_GOLD_MSG_SET, 500);
    Send(account, GM_GOLD_MSG_SET, 1500);
    EXPECT_EQ(Color(Child(price, GM_GOLD_CHILD_GOLD)), GM_GOLD_COLOR_SHORT);
    EXPECT_EQ(Color(Child(account, GM_GOLD_CHILD_GOLD)), GM_GOLD_COLOR_SHORT);
    EXPECT_EQ(Color(Child(account, GM_GOLD_CHILD_PLATINUM)), GM_GOLD_COLOR_SHORT);

    // The gold reaching the price recolours; the amount shown stays the price.
    Purse(500, 1000);
    EXPECT_EQ(Color(Child(price, GM_GOLD_CHILD_GOLD)), GM_GOLD_COLOR);
    EXPECT_EQ(Coded(Child(price, GM_GOLD_CHILD_GOLD)), Number(500));
    EXPECT_EQ(Color(Child(account, GM_GOLD_CHILD_GOLD)), GM_GOLD_COLOR);
}

TEST_F(Gold, TheDisplayFollowsTheCarriedGoldAndItsCoinsDragOnlyWhenThereIsSome) {
    // The purse is filled before the display exists, so this part checks that a new display picks
    // up the current gold without waiting for a broadcast.
    Purse(2500);
    const FrameId gold = Make(GmGoldProc, GM_GOLD_STYLE_CARRIED);
    EXPECT_EQ(Coded(Child(gold, GM_GOLD_CHILD_PLATINUM)), Number(2));
    Purse(40);
    EXPECT_EQ(Coded(Child(gold, GM_GOLD_CHILD_GOLD)), Number(40));
    EXPECT_FALSE(FrameIsShown(Child(gold, GM_GOLD_CHILD_PLATINUM)));
    EXPECT_TRUE(FrameIsEnabled(Child(gold, GM_GOLD_CHILD_GOLD_ICON)));

    // No gold: a press starts no drag.
    Purse(0);
    const FrameMouseEvent press = {{1}, 0, 0, 0, 1, 1, 0};
    gmctltest::SendFrameMsg(Child(gold, GM_GOLD_CHILD_GOLD_ICON), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_FALSE(FrameIsDragging());

    const FrameId still = Make(GmGoldProc, GM_GOLD_STYLE_CARRIED | GM_GOLD_STYLE_NO_DRAG, CODE + 1);
    EXPECT_FALSE(FrameIsEnabled(Child(still, GM_GOLD_CHILD_GOLD_ICON)));
}

// A deposit is the smaller of the carried gold and the room left below 1000000 in storage; a
// withdrawal is the smaller of the stored gold and the room left below 100000 carried. With 3000
// carried and 999999 stored, that gives a deposit of 1 and a withdrawal of 97000.
TEST(GmGoldRules, TheMoneyLimitsKeepBothPursesWithinTheirCaps) {
    const struct {
        u32 carried, storage, deposit, withdraw;
    } cases[] = {
        {99000, 5000, 99000, 1000},
        {99000, 500, 99000, 500},
        {100000, 5000, 100000, 0},
        {3000, 999999, 1, 97000},
        {0, 999999, 0, 100000},
        {3000, 1000000, 0, 97000},
        {100000, 1000000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GmGoldMaxDeposit(c.carried, c.storage), c.deposit) << c.carried << " " << c.storage;
        EXPECT_EQ(GmGoldMaxWithdraw(c.carried, c.storage), c.withdraw) << c.carried << " " << c.storage;
    }
}

// A leading zero does not mean octal, so "010" is 10, and "0x1F" stops at the x and gives 0. A
// number too large for 32 bits becomes 0xFFFFFFFF instead of wrapping, and null reads as 0.
TEST(GmGoldRules, TypedNumbersAreDecimalUpToTheFirstOtherCharacter) {
    const struct {
        const char16_t* text;
        u32 value;
    } cases[] = {{u"", 0},     {u"7", 7},     {u"010", 10},          {u"08", 8},
                 {u"0x1F", 0}, {u"12ab3", 12}, {u"4294967295", 0xFFFFFFFF}, {u"99999999999", 0xFFFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(GmGoldParseNumber(c.text), c.value);
    EXPECT_EQ(GmGoldParseNumber(nullptr), 0u);
}

TEST_F(Gold, TheEditTakesTypedNumbersWithinItsBounds) {
    const FrameId edit = Make(GmGoldEditProc, 0);
    const FrameId plat = Child(edit, GM_GOLD_EDIT_CHILD_PLATINUM), gold = Child(edit, GM_GOLD_EDIT_CHILD_GOLD);
    // The maximum goes in before the value, because a value is clamped to the bounds in force when
    // it is set.
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAX, 9000);
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 2500);
    EXPECT_EQ(EditText(plat), u"2");
    EXPECT_EQ(EditText(gold), u"500");
    EXPECT_TRUE(Notes().empty()) << "messages notify nothing";

    Enter(plat, u"7");
    // The typed platinum joins the gold already there: 7 * 1000 + 500.
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 7500u);
    Enter(gold, u"012");
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 7012u);
    // The edit writes the parsed number back, so the leading zero disappears from the text.
    EXPECT_EQ(EditText(gold), u"12");
    EXPECT_EQ(Notes(), (std::vector<std::string>{"3 7 7500", "3 7 7012"}));

    // Above the maximum: the value stays and both edits show it again.
    Enter(plat, u"9");
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 7012u);
    EXPECT_EQ(EditText(plat), u"7");
    EXPECT_EQ(EditText(gold), u"12");
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(Gold, SpinsStepByOneAndByAThousand) {
    const FrameId edit = Make(GmGoldEditProc, 0);
    const FrameId spinPlat = Child(edit, GM_GOLD_EDIT_CHILD_SPIN_PLATINUM);
    const FrameId spinGold = Child(edit, GM_GOLD_EDIT_CHILD_SPIN_GOLD);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAX, 5000);
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 400);

    // Down by more than the value: nothing, not even a notification.
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_DOWN, 0, nullptr);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 400u);
    EXPECT_TRUE(Notes().empty());
    FrameNotifyParent(spinGold, UI_SPIN_NOTIFY_DOWN, 0, nullptr);
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_UP, 0, nullptr);
    // One gold down and one platinum up: 400 - 1 + 1000.
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 1399u);
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_UP, 0, nullptr);
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_UP, 0, nullptr);
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_UP, 0, nullptr);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 4399u);
    // 4399 + 1000 is 5399, past the maximum of 5000.
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_UP, 0, nullptr);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 5000u) << "clamped to the maximum";

    // Up past the largest amount stops at the maximum.
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAX, 0xFFFFFFFF);
    // Adding 1000 here would wrap a 32-bit sum round to 989, so the step must notice the overflow
    // before it compares with the maximum.
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 0xFFFFFFFF - 10);
    FrameNotifyParent(spinPlat, UI_SPIN_NOTIFY_UP, 0, nullptr);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 0xFFFFFFFFu);
}

TEST_F(Gold, BoundsClampTheValueAndAMaximumBelowTheMinimumGivesTheMinimum) {
    const FrameId edit = Make(GmGoldEditProc, 0);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAX, 800);
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 5000);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 800u);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MIN, 300);
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 10);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 300u);
    // The maximum is kept as given, 100, although it lies below the minimum of 300. The minimum
    // wins for the value, both at once and when the value is later set to the maximum.
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAX, 100);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 300u);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_MAX), 100u);
    FrameSendMessage(edit, GM_GOLD_EDIT_MSG_SET_TO_MAX, nullptr, nullptr);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 300u);
}

// When the purse shrinks, the edit clamps its value and reports it with code 7, then reports the
// new maximum with code 8. A parent that handles code 8 therefore already knows the clamped value.
TEST_F(Gold, TheMaximumFollowsTheMoneyAndTellsTheParentTheValueBeforeTheMaximum) {
    Purse(5000, 200);
    const FrameId edit = Make(GmGoldEditProc, GM_GOLD_EDIT_STYLE_CARRIED);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_MAX), 5000u);
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 4000);
    Send(edit, GM_GOLD_EDIT_MSG_SET_MIN, 1000);
    // Drops whatever the setup above recorded, so that the lists below start with the first purse
    // change.
    Notes().clear();

    Purse(3000, 200);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"3 7 3000", "3 8 3000"}));
    Purse(3000, 200);
    EXPECT_EQ(Notes().size(), 2u) << "an unchanged maximum tells nothing";
    // The maximum of 500 is now below the minimum of 1000. The value stops at 1000, the maximum is
    // still told as 500, and code 9 follows as a third notification.
    Purse(500, 200);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"3 7 3000", "3 8 3000", "3 7 1000", "3 8 500", "3 9 0"}))
        << "the value stops at the minimum";
    EXPECT_EQ(EditText(Child(edit, GM_GOLD_EDIT_CHILD_PLATINUM)), u"1");

    // The storage purses' edits: deposits and withdrawals.
    const FrameId withdraw = Make(GmGoldEditProc, GM_GOLD_EDIT_STYLE_WITHDRAW, CODE + 1);
    const FrameId deposit = Make(GmGoldEditProc, GM_GOLD_EDIT_STYLE_DEPOSIT, CODE + 2);
    // The carried purse has room for 1000 more and the storage for 1, which become the two
    // maximums.
    Purse(99000, 999999);
    EXPECT_EQ(Query(withdraw, GM_GOLD_EDIT_MSG_GET_MAX), 1000u);
    EXPECT_EQ(Query(deposit, GM_GOLD_EDIT_MSG_GET_MAX), 1u);
    Purse(100000, 1000000);
    EXPECT_EQ(Query(withdraw, GM_GOLD_EDIT_MSG_GET_MAX), 0u);
    EXPECT_EQ(Query(deposit, GM_GOLD_EDIT_MSG_GET_MAX), 0u);

    // Not listening, the maximum stays.
    Send(withdraw, GM_GOLD_EDIT_MSG_LISTEN, 0);
    Purse(99000, 999999);
    EXPECT_EQ(Query(withdraw, GM_GOLD_EDIT_MSG_GET_MAX), 0u);
    EXPECT_EQ(Query(deposit, GM_GOLD_EDIT_MSG_GET_MAX), 1u);
}

TEST_F(Gold, TheAmountDialogTellsTheChosenAmountOnlyWhenItIsNotZero) {
    Purse(2500);
    // The title is text 809 and the prompt text 808. The dialog becomes the parent's child under
    // CODE, which is how the test finds it again.
    GmGoldDlgOpen(m_parent, CODE, 809, 808);
    const FrameId dialog = Child(m_parent, CODE);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Decoding(FakeTextId(809))) << "the title";
    EXPECT_EQ(Coded(Child(dialog, GM_GOLD_SPLIT_CHILD_PROMPT)), FakeTextId(808));
    const FrameId edit = Child(dialog, GM_GOLD_SPLIT_CHILD_EDIT);
    const FrameId ok = Child(dialog, GM_GOLD_SPLIT_CHILD_OK);
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_MAX), 2500u);
    EXPECT_TRUE(Decoding(TextFormat(GM_GOLD_TEXT_MAX, TEXT_PARAM_CODED1, ItemCliFormatGold(2500, 0), TEXT_PARAM_END)));
    EXPECT_FALSE(FrameIsEnabled(ok));

    Enter(Child(edit, GM_GOLD_EDIT_CHILD_GOLD), u"30");
    EXPECT_TRUE(FrameIsEnabled(ok));
    Enter(Child(edit, GM_GOLD_EDIT_CHILD_GOLD), u"0");
    EXPECT_FALSE(FrameIsEnabled(ok)) << "0 gold is no amount";

    Click(Child(dialog, GM_GOLD_SPLIT_CHILD_MAX));
    EXPECT_EQ(Query(edit, GM_GOLD_EDIT_MSG_GET_VALUE), 2500u);
    EXPECT_TRUE(FrameIsEnabled(ok));
    Notes().clear();
    Click(ok);
    // OK reports the amount twice, as the parameter and as the word behind the data pointer, and
    // then the dialog closes.
    EXPECT_EQ(Notes(), (std::vector<std::string>{"3 7 2500 data 2500"}));
    EXPECT_FALSE(FrameIsValid(dialog));

    // Without gold Max still names its amount; Cancel tells nothing; losing
    // all gold below the minimum closes it.
    Purse(0);
    GmGoldDlgOpen(m_parent, CODE, 809, 808);
    EXPECT_TRUE(Decoding(TextFormat(GM_GOLD_TEXT_MAX, TEXT_PARAM_CODED1, ItemCliFormatGold(0, 0), TEXT_PARAM_END)));
    Purse(2500);
    Notes().clear();
    Click(Child(Child(m_parent, CODE), GM_GOLD_SPLIT_CHILD_CANCEL));
    EXPECT_FALSE(Child(m_parent, CODE));
    GmGoldDlgOpen(m_parent, CODE, 809, 808);
    // With a minimum of 100, carrying 50 leaves no amount that can be chosen, so the dialog closes
    // itself.
    Send(Child(Child(m_parent, CODE), GM_GOLD_SPLIT_CHILD_EDIT), GM_GOLD_EDIT_MSG_SET_MIN, 100);
    Purse(50);
    EXPECT_FALSE(Child(m_parent, CODE));
    // The list was last cleared before Cancel, so this covers both the cancelled dialog and the
    // one that closed by itself.
    EXPECT_TRUE(Notes().empty());
}

// Adds one known item with a stack of 10, which the split dialog needs before it will open.
class Split : public Gold {
protected:
    void SetUp() override {
        Gold::SetUp();
        FakeItemCliItems()[ITEM] = {};
        FakeItemCliQuantities()[ITEM] = 10;
    }
    // Returns 0 when no dialog was opened, so callers can test the result directly.
    FrameId Open() {
        GmSplitDlgOpen(m_parent, CODE, 806, 807, ITEM);
        m_dialog = Child(m_parent, CODE);
        return m_dialog;
    }
    // Reads the count from the edit's text, so a blank edit counts as 0.
    u32 Count() const {
        return GmGoldParseNumber(EditText(Child(m_dialog, GM_ITEM_SPLIT_CHILD_EDIT)).c_str());
    }
    void Changed() {
        FrameBroadcastMessage(ITEM_UI_ITEM_CHANGED, &ITEM, nullptr);
    }
    FrameId m_dialog = 0;
};

TEST_F(Split, TypedCountsAreDecimalAndKeptWithinTheStack) {
    ASSERT_TRUE(Open());
    const FrameId edit = Child(m_dialog, GM_ITEM_SPLIT_CHILD_EDIT);
    const FrameId ok = Child(m_dialog, GM_ITEM_SPLIT_CHILD_OK);
    EXPECT_EQ(EditText(edit), u"1");
    EXPECT_TRUE(FrameIsEnabled(ok));
    EXPECT_TRUE(Decoding(TextFormat(GM_ITEM_SPLIT_TEXT_MAX, TEXT_PARAM_NUM1, 10, TEXT_PARAM_END)));

    const struct {
        const char16_t* typed;
        const char16_t* shown;
        bool okEnabled;
    } cases[] = {
        {u"010", u"10", true}, {u"08", u"8", true}, {u"0", u"", false}, {u"11", u"", false},
        {u"3", u"3", true},    {u"500", u"3", true}, {u"0010", u"10", true},
    };
    // The cases share one dialog, and a refused entry brings back the last accepted count. After
    // "0" that count is none, so "11" leaves the edit blank; after "3", "500" brings back 3.
    for (const auto& c : cases) {
        Enter(edit, c.typed);
        EXPECT_EQ(EditText(edit), c.shown) << "typed " << std::string(c.typed, c.typed + 3);
        EXPECT_EQ(FrameIsEnabled(ok), c.okEnabled);
    }
}

TEST_F(Split, SpinsStayBetweenOneAndTheStackAndOkTellsTheCount) {
    ASSERT_TRUE(Open());
    const FrameId spin = Child(m_dialog, GM_ITEM_SPLIT_CHILD_SPIN);
    // The dialog opens with 1, the lowest count a spin can reach, so this step changes nothing.
    FrameNotifyParent(spin, UI_SPIN_NOTIFY_DOWN, 0, nullptr);
    EXPECT_EQ(Count(), 1u);
    FrameNotifyParent(spin, UI_SPIN_NOTIFY_UP, 0, nullptr);
    EXPECT_EQ(Count(), 2u);
    Click(Child(m_dialog, GM_ITEM_SPLIT_CHILD_MAX));
    EXPECT_EQ(Count(), 10u);
    FrameNotifyParent(spin, UI_SPIN_NOTIFY_UP, 0, nullptr);
    EXPECT_EQ(Count(), 10u);

    // The dialog keeps this pair of words for its opener and returns it unchanged when asked.
    const u32 slot[2] = {2, 5};
    FrameSendMessage(m_dialog, GM_ITEM_SPLIT_MSG_SET_SLOT, slot, nullptr);
    u32 back[2] = {};
    FrameSendMessage(m_dialog, GM_ITEM_SPLIT_MSG_GET_SLOT, nullptr, back);
    EXPECT_EQ(back[0], 2u);
    EXPECT_EQ(back[1], 5u);

    Click(Child(m_dialog, GM_ITEM_SPLIT_CHILD_OK));
    // The parameter is the count, 10, and the data word is the item, 700.
    EXPECT_EQ(Notes(), (std::vector<std::string>{"3 7 10 data 700"}));
    EXPECT_FALSE(FrameIsValid(m_dialog));
}

TEST_F(Split, TheDialogFollowsItsStackAndClosesWhenTheItemLeaves) {
    ASSERT_TRUE(Open());
    Enter(Child(m_dialog, GM_ITEM_SPLIT_CHILD_EDIT), u"6");
    // The stack falls below the typed 6, so the count is cut to 4. When it grows to 9 the count
    // stays, as 4 still fits.
    FakeItemCliQuantities()[ITEM] = 4;
    Changed();
    EXPECT_EQ(Count(), 4u);
    EXPECT_TRUE(Decoding(TextFormat(GM_ITEM_SPLIT_TEXT_MAX, TEXT_PARAM_NUM1, 4, TEXT_PARAM_END)));
    FakeItemCliQuantities()[ITEM] = 9;
    Changed();
    EXPECT_EQ(Count(), 4u) << "a growing stack leaves the count";

    // Another item's removal leaves it; its own closes it without a word.
    const u32 other[4] = {1, ITEM + 1, 0, 3};
    FrameBroadcastMessage(ITEM_UI_ITEM_REMOVED, other, nullptr);
    EXPECT_TRUE(FrameIsValid(m_dialog));
    const u32 removed[4] = {1, ITEM, 0, 3};
    FrameBroadcastMessage(ITEM_UI_ITEM_REMOVED, removed, nullptr);
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(Split, NoDialogOpensForAStackOfOneOrAnUnknownItem) {
    // A stack of one has nothing to split off.
    FakeItemCliQuantities()[ITEM] = 1;
    EXPECT_FALSE(Open());
    // The quantity would now allow a split, but the item itself is gone from the client.
    FakeItemCliQuantities()[ITEM] = 5;
    FakeItemCliItems().clear();
    EXPECT_FALSE(Open());
}

TEST_F(Gold, SpinButtonsTellUpAndDownAndStackWhenVertical) {
    for (u32 styles : {(u32)UI_SPIN_STYLE_VERTICAL, 0u}) {
        const FrameId spin = Make(UiCtlSpinProc, styles);
        const UiCtlSpinRange range = {0, 1};
        FrameSendMessage(spin, UI_SPIN_MSG_SET_RANGE, &range, nullptr);
        FramePlace(spin, {0, 0}, {16, 32});
        // The buttons get their places in the layout pass, so it has to run before the placements
        // are read.
        FrameLayoutPass();
        FramePoint downPos, upPos, dims;
        FrameGetPlacement(Child(spin, UI_SPIN_CHILD_DOWN), &downPos, &dims, nullptr, nullptr);
        FrameGetPlacement(Child(spin, UI_SPIN_CHILD_UP), &upPos, &dims, nullptr, nullptr);
        if (styles) {
            EXPECT_EQ(FrameMeasure(spin, {0, 0}).y, 32);
            // The y axis points up, so the upper button has the larger y.
            EXPECT_GT(upPos.y, downPos.y) << "up over down";
        } else {
            EXPECT_EQ(FrameMeasure(spin, {0, 0}).x, 32);
            EXPECT_GT(upPos.x, downPos.x) << "up right of down";
        }
        Notes().clear();
        Click(Child(spin, UI_SPIN_CHILD_UP));
        Click(Child(spin, UI_SPIN_CHILD_DOWN));
        // The spin tells up as code 8 and down as code 7, in the order of the clicks.
        EXPECT_EQ(Notes(), (std::vector<std::string>{"3 8 0", "3 7 0"}));
        FrameDestroy(spin);
    }
}

}  // namespace
