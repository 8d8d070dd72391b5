// The selection screen's dialogs and store offer under a parent that stands
// for the screen: what the buttons allow, what goes to the network client,
// how the results end, and which promotion the offer picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

// One notice that a child sent to the screen. The strings stay empty for a code that carries no
// name, such as a cancel.
struct Heard {
    u32 child, code;
    std::u16string first, second;  // the name, or the old and new names
};
// ScreenProc appends in order of arrival and the tests read it back by index. SetUp empties it, so
// a size counts from the start of one test. The names are copied out of the notice, which lets a
// test read them after the dialog has gone.
std::vector<Heard> s_heard;

// Stands for the selection screen.
int ScreenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Lower codes are answered as handled but not recorded, so the sizes the tests check count
        // only codes from FRAME_NOTIFY_EX up.
        if (notify.code < FRAME_NOTIFY_EX)
            return 1;
        Heard heard = {notify.controlId, notify.code, {}, {}};
        // The sending child decides what notifyData points to. The delete dialog passes a bare
        // string, the two rename dialogs a UiChRename.
        if (notify.code == UI_CH_DLG_NOTIFY_DONE && notify.controlId == 15)
            heard.first = (const wchar*)notify.notifyData;
        // 15 and 9 are CHILD_DELETE and CHILD_PURCHASE below. Any other child that reports done
        // has its data read as a UiChRename, so a new child with a different payload needs its own
        // branch here.
        if (notify.code == UI_CH_DLG_NOTIFY_DONE && notify.controlId != 15 && notify.controlId != 9) {
            const auto& rename = *(const UiChRename*)notify.notifyData;
            heard.first = rename.oldName;
            heard.second = rename.newName;
        }
        s_heard.push_back(heard);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The coded text with the fake text engine's 0x100 marks as "#".
std::string Spelt(FrameId text) {
    // Reading stops at the first zero or at the end of the array. 0x100 has to be tested before
    // the cast, because a char would cut it to zero. A mark followed by "469[7:Abc Def]" comes out
    // as "#469[7:Abc Def]".
    TGrowArray<wchar> coded;
    CtlTextGetCoded(text, &coded);
    std::string out;
    for (u32 i = 0; i < coded.Count() && coded[i]; ++i)
        out += coded[i] == 0x100 ? '#' : (char)coded[i];
    return out;
}

// Sends the button's notice to its parent directly, without mouse input. Nothing here looks at
// whether the button is enabled, so a test that cares checks Enabled as well.
void Press(FrameId dialog, u32 child) {
    FrameNotifyParent(FrameGetChild(dialog, child), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
}

// The text goes in before the notice, so a handler that reads the box on the change finds the new
// text.
void Type(FrameId edit, const wchar* text) {
    CtlEditSetText(edit, text);
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

// The edit box sits two levels down, inside the name control, so the change notice reaches that
// control first and not the dialog itself.
void TypeName(FrameId dialog, u32 creatorChild, const wchar* text) {
    Type(FrameGetChild(FrameGetChild(dialog, creatorChild), UI_NAME_CHILD_EDIT), text);
}

bool Enabled(FrameId dialog, u32 child) {
    return FrameIsEnabled(FrameGetChild(dialog, child));
}

// The index starts at 0, which is also what a child that leaves the message unanswered would give.
u32 Image(FrameId dialog, u32 child) {
    u32 index = 0;
    FrameSendMessage(FrameGetChild(dialog, child), CTL_IMAGELIST_MSG_GET_INDEX, nullptr, &index);
    return index;
}

// The free and the paid rename share one event layout, and type alone tells them apart. The event
// starts zeroed and each name is copied within the size of its array.
void PostRename(u32 type, u32 result, const wchar* oldName, const wchar* newName) {
    NetCharacterRenameEvent event{};
    event.result = result;
    StrCopy(event.oldName, oldName, arrsize(event.oldName));
    StrCopy(event.newName, newName, arrsize(event.newName));
    EventTestPost(type, &event, sizeof(event));
}

class UiChDialog : public frtest::FrInput {
protected:
    // The fake client and s_heard are global and outlive a test, so they are reset here. The
    // screen is made last, once the base fixture, the clock and the preferences are set up.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        FakeNetGameClientGet() = {};
        FakeTextReset();
        s_heard.clear();
        screen = MakeAt(ScreenProc, 0, {0, 0, 1000, 700});
    }

    // Makes the dialog a child of the screen, so its notices end in ScreenProc, and lays
    // UiCtlDlgProc over its own proc. The cast is needed only because FrameCreate takes a plain
    // void pointer.
    FrameId Open(u32 child, FrameProc proc, const void* param) {
        const FrameId dialog = FrameCreate(screen, 48, child, proc, const_cast<void*>(param), nullptr);
        FrameSubclass(dialog, UiCtlDlgProc, 0);
        return dialog;
    }

    FrameId screen = 0;
};

// ScreenProc writes 15 and 9 out as numbers, so a change here has to be made there too.
constexpr u32 CHILD_DELETE = 15, CHILD_PAID = 19, CHILD_RENAME = 20, CHILD_PURCHASE = 9;

// Case, outer spaces and the length of a run of spaces do not count, but a missing space does:
// "abc    DEF" matches "Abc Def" and "AbcDef" does not.
TEST_F(UiChDialog, DeleteWaitsForTheNormalisedName) {
    const FrameId dialog = Open(CHILD_DELETE, UiChDeleteProc, u"Abc Def");
    EXPECT_EQ(Spelt(FrameGetChild(dialog, UI_CH_DELETE_CHILD_TEXT)), "#469[7:Abc Def]");
    EXPECT_FALSE(Enabled(dialog, UI_CH_DELETE_CHILD_DELETE));
    EXPECT_TRUE(FrameHasFocus(FrameGetChild(dialog, UI_CH_DELETE_CHILD_EDIT)));
    const FrameId edit = FrameGetChild(dialog, UI_CH_DELETE_CHILD_EDIT);
    const struct {
        const char16_t* typed;
        bool enabled;
    } cases[] = {{u"abc    DEF", true}, {u"  abc def  ", true}, {u"Abc Deg", false}, {u"AbcDef", false},
                 {u"Abc Def", true}, {u"", false}};
    // All cases go through one edit box, so the button has to switch off again as well as on, as
    // it does from the fifth case to the empty sixth.
    for (const auto& c : cases) {
        Type(edit, c.typed);
        EXPECT_EQ(Enabled(dialog, UI_CH_DELETE_CHILD_DELETE), c.enabled) << FakeNarrow(c.typed);
    }
    // The loop left the box empty, so a matching name is typed again before the press.
    Type(edit, u"abc    DEF");
    Press(dialog, UI_CH_DELETE_CHILD_DELETE);
    ASSERT_EQ(s_heard.size(), 1u);
    EXPECT_EQ(s_heard[0].code, UI_CH_DLG_NOTIFY_DONE);
    // The notice carries the name the dialog was opened with, not the spelling the player typed.
    EXPECT_EQ(s_heard[0].first, u"Abc Def");
    EXPECT_FALSE(FrameIsValid(dialog));

    // The list is not cleared in between, so the cancel of the second dialog is entry 1.
    const FrameId again = Open(CHILD_DELETE, UiChDeleteProc, u"Abc Def");
    Press(again, UI_CH_DELETE_CHILD_CANCEL);
    ASSERT_EQ(s_heard.size(), 2u);
    EXPECT_EQ(s_heard[1].code, UI_CH_DLG_NOTIFY_CANCEL);
    EXPECT_FALSE(FrameIsValid(again));
}

TEST_F(UiChDialog, DeleteLaysOutOnlyWithASize) {
    // On the root, which the layout pass reaches.
    const FrameId dialog = FrameCreate(0, 48, CHILD_DELETE, UiChDeleteProc, (void*)u"Abc Def", nullptr);
    FramePlace(dialog, {100, 100}, {400, 200});
    FrameLayoutPass();
    const FrameRect edit = FrameGetFrameRect(FrameGetChild(dialog, UI_CH_DELETE_CHILD_EDIT));
    const FrameRect del = FrameGetFrameRect(FrameGetChild(dialog, UI_CH_DELETE_CHILD_DELETE));
    const FrameRect cancel = FrameGetFrameRect(FrameGetChild(dialog, UI_CH_DELETE_CHILD_CANCEL));
    // Y grows upwards here, so an edit box whose bottom is greater than the button's top sits
    // above the button.
    EXPECT_GT(edit.bottom, del.top);
    EXPECT_LE(del.right, cancel.left);  // Cancel outermost
    EXPECT_GE(cancel.right - cancel.left, 120);
    EXPECT_EQ(edit.right - edit.left, 400);
    // The proc gets a place message of zero size by a direct call. It must leave the earlier
    // layout alone, so the edit box keeps its left and right edges through the next pass.
    const FrameMsgHdr hdr = {dialog, FRAME_MSG_PLACE, nullptr, 0, 0, 0};
    const FrameMsgPlace zero = {0, 0, {0, 0, 0, 0}};
    UiChDeleteProc(&hdr, &zero, nullptr);
    FrameLayoutPass();
    const FrameRect after = FrameGetFrameRect(FrameGetChild(dialog, UI_CH_DELETE_CHILD_EDIT));
    EXPECT_EQ(after.left, edit.left);
    EXPECT_EQ(after.right, edit.right);
    EXPECT_GE(FrameMeasure(dialog, {0, 0}).x, 240);
}

// One dialog goes through the whole course: names it refuses, a request, foreign events, a
// refusal, a cancel and a success. The steps build on each other, so their order matters.
TEST_F(UiChDialog, RenameSendsANewNameAndReportsTheResult) {
    const FrameId dialog = Open(CHILD_RENAME, UiChRenameProc, u"Abe Lincoln");
    EXPECT_EQ(Spelt(FrameGetChild(dialog, UI_CH_RENAME_CHILD_TEXT)), "#446[7:Abe Lincoln]");
    EXPECT_FALSE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));
    TypeName(dialog, UI_CH_RENAME_CHILD_NAME, u"Abe Lincoln");
    EXPECT_FALSE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));  // the same name
    TypeName(dialog, UI_CH_RENAME_CHILD_NAME, u"Abe L1ncoln");
    EXPECT_FALSE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));  // refused by the rules
    TypeName(dialog, UI_CH_RENAME_CHILD_NAME, u"Abe Lincon");
    EXPECT_TRUE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));

    // The press sends the request, disables the dialog and puts up the wait child. All of that has
    // to hold until the matching result arrives.
    Press(dialog, UI_CH_RENAME_CHILD_RENAME);
    EXPECT_EQ(FakeNetGameClientGet().characterCalls, (std::vector<std::string>{"rename Abe Lincoln Abe Lincon"}));
    EXPECT_FALSE(FrameIsEnabled(dialog));
    EXPECT_FALSE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));
    EXPECT_TRUE(FrameGetChild(dialog, UI_CH_RENAME_CHILD_WAIT));

    // Others' events, a short one and another name's result change nothing.
    PostRename(NET_EVENT_CHARACTER_PAID_RENAME, 0, u"Abe Lincoln", u"Abe Lincon");
    EventTestPost(NET_EVENT_CHARACTER_RENAME, "\0\0", 2);
    // The old name decides whether a result belongs to this dialog. The new name here is the one
    // asked for, and the event is still ignored.
    PostRename(NET_EVENT_CHARACTER_RENAME, 0, u"Mary Todd", u"Abe Lincon");
    EXPECT_TRUE(FrameGetChild(dialog, UI_CH_RENAME_CHILD_WAIT));
    EXPECT_TRUE(s_heard.empty());

    // Refused: the reason shows, the player may try again.
    PostRename(NET_EVENT_CHARACTER_RENAME, 25, u"Abe Lincoln", u"Abe Lincon");
    EXPECT_FALSE(FrameGetChild(dialog, UI_CH_RENAME_CHILD_WAIT));
    EXPECT_TRUE(FrameGetChild(dialog, UI_CH_RENAME_CHILD_ERROR));
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_TRUE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));
    // The error child is removed by hand, so that the later check for no error child speaks about
    // the cancel and not about this refusal.
    FrameDestroy(FrameGetChild(dialog, UI_CH_RENAME_CHILD_ERROR));

    // Cancelled in the wait box: the transaction goes, the dialog stays.
    Press(dialog, UI_CH_RENAME_CHILD_RENAME);
    FrameNotifyParent(FrameGetChild(dialog, UI_CH_RENAME_CHILD_WAIT), UI_NET_WAIT_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{NET_TRANS_CHARACTER_RENAME});
    // Cancelling only asks the client to drop the transaction. The result still comes as an event,
    // and this code ends the wait without showing an error.
    PostRename(NET_EVENT_CHARACTER_RENAME, NET_ERR_USER_CANCELED, u"Abe Lincoln", u"Abe Lincon");
    EXPECT_TRUE(FrameIsValid(dialog));
    EXPECT_FALSE(FrameGetChild(dialog, UI_CH_RENAME_CHILD_ERROR));
    EXPECT_TRUE(FrameIsEnabled(dialog));

    Press(dialog, UI_CH_RENAME_CHILD_RENAME);
    PostRename(NET_EVENT_CHARACTER_RENAME, NET_SUCCESS, u"Abe Lincoln", u"Abe Lincon");
    // This is the only notice of the whole test: neither the refusal nor the cancelled wait told
    // the screen anything.
    ASSERT_EQ(s_heard.size(), 1u);
    EXPECT_EQ(s_heard[0].code, UI_CH_DLG_NOTIFY_DONE);
    EXPECT_EQ(s_heard[0].first, u"Abe Lincoln");
    EXPECT_EQ(s_heard[0].second, u"Abe Lincon");
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_EQ(FakeNetGameClientGet().counter, 0u);  // a free rename
}

TEST_F(UiChDialog, RenameAcceptsACaseChangeAndCancels) {
    // The edit box capitalises what is typed; a name stored in another case
    // differs from it only by case.
    const FrameId dialog = Open(CHILD_RENAME, UiChRenameProc, u"ABE LINCOLN");
    TypeName(dialog, UI_CH_RENAME_CHILD_NAME, u"abe lincoln");
    // The typed text becomes "Abe Lincoln", which differs from "ABE LINCOLN" when case counts, so
    // it passes as a new name. The delete dialog's comparison, in contrast, ignores case.
    EXPECT_TRUE(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME));
    Press(dialog, UI_CH_RENAME_CHILD_CANCEL);
    ASSERT_EQ(s_heard.size(), 1u);
    EXPECT_EQ(s_heard[0].code, UI_CH_DLG_NOTIFY_CANCEL);
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_TRUE(FakeNetGameClientGet().characterCalls.empty());
}

class UiChPaidRename : public UiChDialog {
protected:
    // The counts are set before the dialog opens, because its mark and text for the renames left
    // are checked before anything is typed.
    FrameId OpenPaid(u32 bought, u32 used) {
        FakeNetGameClientGet().upgrades[UI_CH_UPGRADE_RENAMES] = bought;
        FakeNetGameClientGet().counter = used;
        return Open(CHILD_PAID, UiChPaidRenameProc, &param);
    }
    // A member and not a local of OpenPaid, so the address handed to the dialog stays good after
    // OpenPaid returns.
    UiChPaidRenameParam param = {u"Abe Lincoln"};
};

TEST_F(UiChPaidRename, NeedsARenameLeftTheCurrentNameAndANewOne) {
    // matches is about the current name alone, while enabled needs all three: a rename left, the
    // right current name and an acceptable new one. Each row after the first breaks one of them.
    struct Case {
        u32 bought, used;
        const char16_t* current;
        const char16_t* name;
        bool matches, enabled;
    } cases[] = {
        {2, 0, u"abe   lincoln ", u"Abe Lincon", true, true},
        {1, 1, u"Abe Lincoln", u"Abe Lincon", true, false},   // none left
        {0, 3, u"Abe Lincoln", u"Abe Lincon", true, false},   // more used than bought
        {2, 0, u"Abe Lincon", u"Abe Lincon", false, false},   // not the current name
        {2, 0, u"Abe Lincoln", u"Abe Lincoln", true, false},  // the same name
        {2, 0, u"Abe Lincoln", u"Abe L1ncon", true, false},   // refused by the rules
    };
    for (const Case& c : cases) {
        const FrameId dialog = OpenPaid(c.bought, c.used);
        // Compared and not subtracted, as the counts are unsigned: 0 bought less 3 used would wrap
        // to a huge number and look like renames left.
        const bool left = c.bought > c.used;
        EXPECT_EQ(Image(dialog, UI_CH_PAID_RENAME_CHILD_LEFT_MARK), left ? UI_NAME_IMAGE_PASSED : UI_NAME_IMAGE_FAILED);
        EXPECT_EQ(Spelt(FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_LEFT_TEXT)), left ? "#87734" : "#87733");
        Type(FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_CURRENT), c.current);
        TypeName(dialog, UI_CH_PAID_RENAME_CHILD_NAME, c.name);
        EXPECT_EQ(Image(dialog, UI_CH_PAID_RENAME_CHILD_MATCH_MARK),
                  c.matches ? UI_NAME_IMAGE_PASSED : UI_NAME_IMAGE_FAILED)
            << FakeNarrow(c.current);
        EXPECT_EQ(Spelt(FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_MATCH_TEXT)), c.matches ? "#87736" : "#87735");
        EXPECT_EQ(Enabled(dialog, UI_CH_RENAME_CHILD_RENAME), c.enabled) << FakeNarrow(c.current) << " "
                                                                         << FakeNarrow(c.name);
        // Each case opens its dialog under the same child id, so the old one goes first.
        FrameDestroy(dialog);
    }
}

TEST_F(UiChPaidRename, ConfirmsSendsAndCountsTheRenameUsed) {
    FrameId dialog = OpenPaid(2, 0);
    EXPECT_EQ(UiChPaidRenamesLeft(), 2u);
    Type(FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_CURRENT), u"Abe Lincoln");
    TypeName(dialog, UI_CH_PAID_RENAME_CHILD_NAME, u"Abe Lincon");
    // Unlike the free rename, this press sends nothing yet. It puts up a confirmation, and only
    // option A of that sends the request.
    Press(dialog, UI_CH_RENAME_CHILD_RENAME);
    const FrameId confirm = FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(FakeNetGameClientGet().characterCalls.empty());
    FrameNotifyParent(confirm, DLG_MSG_NOTIFY_OPTION_A, 0, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().characterCalls,
              (std::vector<std::string>{"paid-rename Abe Lincoln Abe Lincon"}));
    EXPECT_FALSE(FrameIsEnabled(dialog));

    // Refused: the count stays.
    PostRename(NET_EVENT_CHARACTER_PAID_RENAME, 232, u"Abe Lincoln", u"Abe Lincon");
    EXPECT_TRUE(FrameGetChild(dialog, UI_CH_RENAME_CHILD_ERROR));
    EXPECT_EQ(FakeNetGameClientGet().counter, 0u);
    // The free rename's result is not this dialog's.
    PostRename(NET_EVENT_CHARACTER_RENAME, NET_SUCCESS, u"Abe Lincoln", u"Abe Lincon");
    EXPECT_TRUE(FrameIsValid(dialog));

    // Rename is not pressed again. The second request comes from answering the confirmation child
    // once more.
    FrameNotifyParent(FrameGetChild(dialog, UI_CH_PAID_RENAME_CHILD_CONFIRM), DLG_MSG_NOTIFY_OPTION_A, 0, nullptr);
    PostRename(NET_EVENT_CHARACTER_PAID_RENAME, NET_SUCCESS, u"Abe Lincoln", u"Abe Lincon");
    ASSERT_EQ(s_heard.size(), 1u);
    EXPECT_EQ(s_heard[0].child, CHILD_PAID);
    EXPECT_EQ(s_heard[0].second, u"Abe Lincon");
    EXPECT_FALSE(FrameIsValid(dialog));
    // Only the accepted paid rename raises the counter, from 0 to 1, which leaves 2 - 1 = 1 of
    // those bought.
    EXPECT_EQ(FakeNetGameClientGet().counter, 1u);
    EXPECT_EQ(UiChPaidRenamesLeft(), 1u);
}

TEST_F(UiChDialog, PurchaseOfferFollowsThePromotionRows) {
    // Each pair in upgrades is an upgrade id and the count owned. Some rows differ by one entry to
    // show a single rule: {27, 1} gives offer 50, and adding {29, 1} moves it to 51.
    struct Case {
        const char* what;
        u64 access, extended;
        std::vector<std::pair<u32, u32>> upgrades;
        u32 offer;
    } cases[] = {
        {"nothing owned", 0x1, 0, {}, 19},
        {"slots full", 0x2, 0, {{1, 5}}, 61},
        {"slots nearly full", 0x4, 0, {{1, 4}}, 19},
        {"no access at all", 0, 0, {}, UI_CH_PURCHASE_OFFER_NONE},
        {"after the packs", 0x1, 0, {{1, 5}, {90, 2}, {91, 2}, {93, 1}, {28, 1}}, 50},
        {"product 50 by upgrade 27", 0, 0, {{27, 1}}, 50},
        {"upgrade 29 hides product 50", 0, 0, {{27, 1}, {29, 1}}, 51},
        {"upgrade 15 hides 49 and 50", 0x1, 0, {{1, 5}, {90, 2}, {91, 2}, {93, 1}, {15, 1}}, UI_CH_PURCHASE_OFFER_NONE},
        {"extended access", 0, 0x20000, {}, 53},
    };
    for (const Case& c : cases) {
        // The client starts afresh for each row, or upgrades from earlier rows would carry over
        // and change the choice.
        FakeNetGameClientGet() = {};
        FakeNetGameClientGet().accessBits[NET_ACCESS_EFFECTIVE] = c.access;
        FakeNetGameClientGet().accessBitsEx[NET_ACCESS_EFFECTIVE] = c.extended;
        for (const auto& [id, count] : c.upgrades)
            FakeNetGameClientGet().upgrades[id] = count;
        EXPECT_EQ(UiChPurchaseChooseOffer(), c.offer) << c.what;
    }
}

TEST_F(UiChDialog, PurchaseWaitsForItsFlagsAndAsksForThePurchase) {
    FakeNetGameClientGet().accessBits[NET_ACCESS_EFFECTIVE] = 1;
    // Created directly and not through Open, so UiCtlDlgProc is not laid over it.
    const FrameId panel = FrameCreate(screen, 0, CHILD_PURCHASE, UiChPurchaseProc, nullptr, u"Purchase");
    EXPECT_EQ(Spelt(FrameGetChild(panel, UI_CH_PURCHASE_CHILD_TITLE)), "#82394");
    EXPECT_EQ(Spelt(FrameGetChild(panel, UI_CH_PURCHASE_CHILD_LINE)), "#82397");
    // Until the flags arrive the panel shows its first texts and measures less than 256 high.
    const FramePoint unset = FrameMeasure(panel, {0, 0});
    EXPECT_LT(unset.y, 256);

    CtlSendValue<UI_CH_PURCHASE_MSG_SET_BITS>(panel, 0x1 | 0x4);
    EXPECT_EQ(Spelt(FrameGetChild(panel, UI_CH_PURCHASE_CHILD_TITLE)), "#78771");
    EXPECT_EQ(Spelt(FrameGetChild(panel, UI_CH_PURCHASE_CHILD_LINE)), "#78769");
    EXPECT_EQ(FrameMeasure(panel, {0, 0}).x, 263);
    EXPECT_EQ(FrameMeasure(panel, {0, 0}).y, 392);
    // Flags can be set again on a live panel. Without 0x4 the width goes from 263 to 256 - 96 =
    // 160.
    CtlSendValue<UI_CH_PURCHASE_MSG_SET_BITS>(panel, 0x1);
    EXPECT_EQ(FrameMeasure(panel, {0, 0}).x, 256 - 2 * 48);

    // A mouse press on the panel itself, handed straight to its proc, asks for the purchase just
    // as the button does, hence two equal notices.
    const FrameMsgHdr hdr = {panel, FRAME_MSG_MOUSE_DOWN, nullptr, 0, 0, 0};
    FrameMouseEvent left = {};
    UiChPurchaseProc(&hdr, &left, nullptr);
    Press(panel, UI_CH_PURCHASE_CHILD_BUTTON);
    ASSERT_EQ(s_heard.size(), 2u);
    EXPECT_EQ(s_heard[0].code, UI_CH_PURCHASE_NOTIFY_OPEN);
    EXPECT_EQ(s_heard[1].code, UI_CH_PURCHASE_NOTIFY_OPEN);
}

}  // namespace
