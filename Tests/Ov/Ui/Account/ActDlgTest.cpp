// The account dialogs under a parent that records what they tell the login
// front frame: what each button and link does, what goes to the network
// client, and how the requests' answers (posted net events) end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Private/ActNative.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "ActTestInput.h"

namespace {

// One notification as FrontProc heard it. data keeps the sender's pointer and copies nothing
// behind it, so a test that reads through it later relies on the dialog still holding that record.
struct Notified {
    u32 child, code, param;
    void* data;
};
// Shared by the whole file and filled in order of arrival. SetUp empties it, and tests that open
// several dialogs empty it again in between, so that index 0 is the first notice of the present
// step.
std::vector<Notified> s_notified;
// Copied while the notification is being handled, because Notified would keep just the pointer to
// the name.
std::u16string s_chosen;
constexpr u32 RESULT_NO_ACCOUNT_FOR_TEST = 11;  // no game account is linked to the platform

// Stands for the login front frame: it hears its dialogs.
int FrontProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Each child notification is answered with 1 here and never reaches FrameDefProc, whether it
    // is recorded or not.
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Codes below FRAME_NOTIFY_EX are swallowed unrecorded, so the tests' counts of notices
        // hold the dialogs' own codes alone.
        if (notify.code >= FRAME_NOTIFY_EX) {
            s_notified.push_back({notify.controlId, notify.code, notify.notifyParam, notify.notifyData});
            // The code is tested before the cast because notifyData means something else for other
            // dialogs: a record for some, a bare 1 or null for the platform link. 15 is the child
            // id under which the tests open the account choice.
            if (notify.controlId == 15 && notify.code == ACT_CHOOSE_ACCT_NOTIFY_CHOSEN)
                s_chosen = (const wchar*)notify.notifyData;
        }
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

using acttest::Post;
using acttest::PostResult;
using acttest::Press;
using acttest::Type;

// Sends the text control's link notification straight to the dialog without a mouse event. link is
// the number of the link inside the text, and most texts here need just the first.
void ClickLink(FrameId dialog, u32 child, u32 link = 1) {
    FrameNotifyParent(FrameGetChild(dialog, child), CTL_TEXTML_NOTIFY_LINK_CLICK, link, nullptr);
}

// The buffer starts zeroed, so a control that writes nothing reads as empty. It holds 127
// characters and a terminator, well above the longest text these tests type.
std::u16string EditText(FrameId dialog, u32 child) {
    wchar text[128] = {};
    CtlEditGetText(FrameGetChild(dialog, child), arrsize(text), text);
    return text;
}

bool Enabled(FrameId dialog, u32 child) {
    return FrameIsEnabled(FrameGetChild(dialog, child));
}

// Whether a text of that id waits to be shown.
bool Shows(TextId id) {
    // The id is turned into its coded form and looked for inside each pending request, so a text
    // that embeds this one among others counts as well.
    const std::u16string coded = TextFromId(id);
    for (const FakeTextRequest& request : FakeText().pending) {
        if (request.coded.find(coded) != std::u16string::npos)
            return true;
    }
    return false;
}

// Keeps the order of arrival, so one comparison against a list checks which codes came, how many
// and in what order.
std::vector<u32> Codes() {
    std::vector<u32> codes;
    for (const Notified& n : s_notified)
        codes.push_back(n.code);
    return codes;
}

class ActDlg : public frtest::FrInput {
protected:
    // The fakes, the preferences and the statics above outlive a test, so all are put back to a
    // known state before the front frame is made. A fixture that adds its own fake settings must
    // call this first, since the net client is replaced by an empty one here.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        PrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 0);
        s_notified.clear();
        s_chosen.clear();
        FakeNetGameClientGet() = {};
        FakeMissionCliGet().chapterMaskResets = 0;
        FakeUiGet().urlsOpened.clear();
        FakeCalls().clear();
        FakeTextReset();
        front = MakeAt(FrontProc, 0, {0, 0, 800, 600});
    }
    // The dialog as the front frame opens it: its child id, the chrome.
    FrameId Open(u32 childId, FrameProc proc, void* param, const wchar* name = nullptr) {
        // The dialog is made as a child of front, which is how its notifications arrive at
        // FrontProc under childId. The chrome is laid over the dialog's own proc after creation.
        const FrameId dialog = FrameCreate(front, 0, childId, proc, param, name);
        FrameSubclass(dialog, UiCtlDlgProc, 0);
        return dialog;
    }
    // Parent of the dialogs that Open makes, new for each test.
    FrameId front = 0;
};

// --- one-time password ---

TEST(ActOtpFilter, KeepsLettersAndDigitsUpToTheLimit) {
    struct Case {
        const wchar* typed;
        // In characters and with the terminator: a capacity of 4 leaves room for "123", and a
        // capacity of 1 for nothing but the terminator.
        u32 capacity;
        const wchar* sent;
    };
    // Two limits apply and the smaller one wins. Twenty digits with a capacity of 32 still stop at
    // 16, while six digits with a capacity of 4 stop at 3.
    const Case cases[] = {
        {u"123456", 17, u"123456"},
        {u"ab12CD", 17, u"ab12CD"},
        {u"12<3&4>\"5' 6", 17, u"123456"},  // what would change the portal's XML goes
        {u"\x00e9\x0661\xff11" u"7", 17, u"7"},  // letters and digits of other scripts too
        {u"", 17, u""},
        {u"12345678901234567890", 32, u"1234567890123456"},
        {u"123456", 4, u"123"},
        {u"123", 1, u""},
    };
    for (const Case& c : cases) {
        // Larger than the largest capacity in the table, 32, so the filter's own limits decide
        // where the text ends.
        wchar out[40];
        const u32 chars = ActOtpFilter(c.typed, out, c.capacity);
        EXPECT_EQ(std::u16string(out), std::u16string(c.sent)) << FakeNarrow(c.typed);
        // The returned count leaves the terminator out.
        EXPECT_EQ(chars, StrLen(c.sent));
    }
    wchar out[4];
    // A null input counts as an empty one: the result is 0 and the output is still terminated.
    EXPECT_EQ(ActOtpFilter(nullptr, out, 4), 0u);
    EXPECT_EQ(out[0], 0);
}

TEST_F(ActDlg, OtpSubmitsTheFilteredCodeWithTheAllowFlag) {
    // The challenge's kind travels in the create parameter's pointer value, so there is nothing to
    // dereference. It picks the prompt: this kind asks for text 99707, while the null parameter in
    // the next test asks for 88922.
    const FrameId otp = Open(16, ActDlgOtpProc, (void*)(unsigned_ptr)NET_PORTAL_AUTH_EMAIL);
    EXPECT_TRUE(Shows(99707)) << "the e-mail challenge's prompt";
    u32 allow = 0;
    // The answer comes back through the last argument. It starts at 0, so an unanswered message
    // could not pass for a ticked box.
    FrameSendMessage(FrameGetChild(otp, ACT_OTP_CHILD_ALLOW), CTL_BTN_MSG_GET_CHECKED, nullptr, &allow);
    EXPECT_EQ(allow, 1u) << "starts on";

    // Nothing but marks: no request, the button stays.
    CtlEditSetText(FrameGetChild(otp, ACT_OTP_CHILD_EDIT), u"-");
    Press(otp, ACT_OTP_CHILD_LOGIN);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    EXPECT_TRUE(Enabled(otp, ACT_OTP_CHILD_LOGIN));

    // The space is dropped by the filter, so "12 34" goes out as "1234", and the box cleared on
    // the next line shows up as allow=0.
    CtlEditSetText(FrameGetChild(otp, ACT_OTP_CHILD_EDIT), u"12 34");
    CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(FrameGetChild(otp, ACT_OTP_CHILD_ALLOW), 0);
    Press(otp, ACT_OTP_CHILD_LOGIN);
    // The list holds one entry, which also shows that the earlier press with "-" left no request
    // behind.
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"otp 1234 allow=0"});
    // The button goes off once a code has been sent, so the same code cannot be submitted twice
    // while the login is running.
    EXPECT_FALSE(Enabled(otp, ACT_OTP_CHILD_LOGIN));
    EXPECT_TRUE(s_notified.empty()) << "the dialog waits for the login's end";
}

// Success and failure both end in the same notice, ACT_OTP_NOTIFY_DONE. What depends on the result
// is the Cancel button: it stays enabled for 42, 49, 241 and 244 and goes off for 0 and 8.
TEST_F(ActDlg, OtpEndsWithTheLoginResult) {
    struct Case {
        u32 result;
        bool cancelKept;
    };
    for (const Case c : {Case{0, false}, Case{42, true}, Case{49, true}, Case{241, true}, Case{244, true},
                         Case{8, false}}) {
        // Each round opens a new dialog, so the record must be emptied for the count of 1 further
        // down to hold.
        s_notified.clear();
        const FrameId otp = Open(16, ActDlgOtpProc, nullptr);
        EXPECT_TRUE(Shows(88922));
        PostResult(NET_EVENT_EMAIL_STATUS, 0);  // another event: nothing
        EXPECT_TRUE(s_notified.empty());
        NetLoginEvent login{};
        login.result = c.result;
        Post(NET_EVENT_LOGIN, &login, sizeof(login));
        ASSERT_EQ(s_notified.size(), 1u) << c.result;
        EXPECT_EQ(s_notified[0].child, 16u);
        EXPECT_EQ(s_notified[0].code, (u32)ACT_OTP_NOTIFY_DONE);
        EXPECT_EQ(Enabled(otp, ACT_OTP_CHILD_CANCEL), c.cancelKept) << c.result;
        // The finished dialog is taken down before the next round, so the next posted login event
        // finds just one dialog listening.
        FrameDestroy(otp);
    }
}

TEST_F(ActDlg, OtpCancelAndHelpLink) {
    // Two different links are clicked below, yet one address is opened: the dialog looks at the
    // link's number and does not react to every click alike.
    const FrameId otp = Open(16, ActDlgOtpProc, nullptr);
    ClickLink(otp, ACT_OTP_CHILD_LINK, 2);
    ClickLink(otp, ACT_OTP_CHILD_LINK);
    EXPECT_EQ(FakeUiGet().urlsOpened, std::vector<u32>{10});
    // A record too short to hold a result is dropped.
    Post(NET_EVENT_LOGIN, "ab", 2);
    EXPECT_TRUE(s_notified.empty());
    Press(otp, ACT_OTP_CHILD_CANCEL);
    EXPECT_FALSE(Enabled(otp, ACT_OTP_CHILD_CANCEL));
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_OTP_NOTIFY_DONE});
    // Cancelling is told to the front frame alone; the dialog itself asks nothing of the net
    // client.
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
}

// --- account choice ---

TEST_F(ActDlg, ChooseAccountListsSortedAndSendsOneChoice) {
    // Deliberately unsorted. The list shows Alder, Mistle, Yarrow, but an item's id is its place
    // in this array counted from 1: Yarrow 1, Alder 2, Mistle 3.
    FakeNetGameClientGet().portalAccounts = {u"Yarrow", u"Alder", u"Mistle"};
    const FrameId choose = Open(15, ActDlgChooseAcctProc, nullptr, u"ChooseAccount");
    const FrameId list = FrameGetChild(choose, ACT_CHOOSE_ACCT_CHILD_LIST);
    u32 selected = 0;
    ASSERT_TRUE(CtlFrameListGetSelection(list, &selected));
    EXPECT_EQ(selected, 2u) << "the first in sorted order";
    EXPECT_TRUE(Enabled(choose, ACT_CHOOSE_ACCT_CHILD_LOGIN));

    // Item 3 is Mistle by the client's order. Were the ids places in the sorted list, this would
    // pick Yarrow and the name checked below would differ.
    CtlFrameListSelectItem(list, 3);
    Press(choose, ACT_CHOOSE_ACCT_CHILD_LOGIN);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_CHOOSE_ACCT_NOTIFY_CHOSEN});
    EXPECT_EQ(s_chosen, u"Mistle");
    EXPECT_FALSE(Enabled(choose, ACT_CHOOSE_ACCT_CHILD_LOGIN));
    // A second press, or a double click, sends nothing more.
    Press(choose, ACT_CHOOSE_ACCT_CHILD_LOGIN);
    // The notice names item 1, not the item 3 already sent, so even a different entry must not
    // produce a second choice.
    CtlFrameListItemNotify twice{CtlFrameListGetItemFrameId(list, 1), 1, 9, 0, nullptr};
    FrameNotifyParent(list, CTL_FRAMELIST_NOTIFY_ITEM, 1, &twice);
    EXPECT_EQ(s_notified.size(), 1u);
}

TEST_F(ActDlg, ChooseAccountLoginStaysOffWithoutANewChoice) {
    // No accounts.
    const FrameId empty = Open(15, ActDlgChooseAcctProc, nullptr);
    // With no accounts there is nothing to select, so Login stays off, while Cancel must still
    // give a way out.
    EXPECT_FALSE(Enabled(empty, ACT_CHOOSE_ACCT_CHILD_LOGIN));
    Press(empty, ACT_CHOOSE_ACCT_CHILD_CANCEL);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_CHOOSE_ACCT_NOTIFY_CANCEL});
    FrameDestroy(empty);

    // The account played already.
    FakeNetGameClientGet().portalAccounts = {u"Alder", u"Birch"};
    // Alder sorts first and is therefore preselected, but it is also the account in use. Login
    // stays off until another entry, here item 2, is selected.
    FakeNetGameClientGet().loginName = u"Alder";
    const FrameId choose = Open(15, ActDlgChooseAcctProc, nullptr);
    EXPECT_FALSE(Enabled(choose, ACT_CHOOSE_ACCT_CHILD_LOGIN));
    const FrameId list = FrameGetChild(choose, ACT_CHOOSE_ACCT_CHILD_LIST);
    CtlFrameListSelectItem(list, 2);
    EXPECT_TRUE(Enabled(choose, ACT_CHOOSE_ACCT_CHILD_LOGIN));
    // A double click on an entry presses the login button.
    s_notified.clear();
    CtlFrameListItemNotify twice{CtlFrameListGetItemFrameId(list, 2), 2, 9, 0, nullptr};
    FrameNotifyParent(list, CTL_FRAMELIST_NOTIFY_ITEM, 2, &twice);
    EXPECT_EQ(s_chosen, u"Birch");
}

// --- validation error ---

class ActDlgValidation : public ActDlg {
protected:
    // Opens the dialog on records held by the fixture, since the create parameter is an address.
    // m_notify points at m_login in turn, so both have to live as long as the dialog does.
    FrameId OpenValidation(u32 status = NET_MAIL_VALIDATION_REJECTED) {
        // The members have no initialiser, and this runs again whenever a test opens another
        // dialog, so the record is cleared before the one field that matters is filled.
        std::memset(&m_login, 0, sizeof(m_login));
        StrCopy(m_login.loginName, u"old@orvane.example", arrsize(m_login.loginName));
        m_notify = {&m_login, status, 0};
        return Open(14, ActDlgValidationErrorProc, &m_notify, u"ValidationError");
    }
    NetLoginEvent m_login;
    ActLoginDone m_notify;
};

TEST_F(ActDlgValidation, ChoicesTellTheFrontFrame) {
    const FrameId dialog = OpenValidation(NET_MAIL_VALIDATION_RETURNED);
    EXPECT_TRUE(Shows(334));
    // The texts' lists of links are no choice.
    FrameNotifyParent(FrameGetChild(dialog, ACT_VALIDATION_CHILD_CHANGE), CTL_TEXTML_NOTIFY_LINKS, 1, nullptr);
    EXPECT_TRUE(s_notified.empty());
    // All three choices are made on one dialog: it reports a choice and stays up, leaving it to
    // the front frame to close it.
    ClickLink(dialog, ACT_VALIDATION_CHILD_CHANGE);
    ClickLink(dialog, ACT_VALIDATION_CHILD_CONTINUE);
    Press(dialog, ACT_VALIDATION_CHILD_LEAVE);
    EXPECT_EQ(Codes(), (std::vector<u32>{ACT_VALIDATION_NOTIFY_CHANGE, ACT_VALIDATION_NOTIFY_CONTINUE,
                                         ACT_VALIDATION_NOTIFY_LEAVE}));
    // A status of 0 is not among those the dialog accepts and stops the program with a message
    // naming an accepted one. The statement runs in a child process, so the frames it makes do not
    // touch this test.
    EXPECT_DEATH(OpenValidation(0), "NET_MAIL_VALIDATION_REJECTED");
}

TEST_F(ActDlgValidation, ResendWaitsAndReportsItsResult) {
    // Three rounds on one dialog: an answer of "cancelled", a failure, then success. Each later
    // click also shows that the round before gave the dialog back.
    const FrameId dialog = OpenValidation();
    ClickLink(dialog, ACT_VALIDATION_CHILD_RESEND);
    EXPECT_EQ(FakeNetGameClientGet().accountCalls, std::vector<std::string>{"resend"});
    // The whole dialog is disabled while the request runs, and the waiting box is made as its
    // child.
    EXPECT_FALSE(FrameIsEnabled(dialog));
    ASSERT_TRUE(FrameGetChild(dialog, ACT_VALIDATION_CHILD_WAIT));

    // A cancelled request is not a failure to report: the waiting box goes, the dialog comes back
    // and the front frame hears nothing.
    PostResult(NET_EVENT_ACCOUNT_RESEND_EMAIL, NET_ERR_USER_CANCELED);
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_FALSE(FrameGetChild(dialog, ACT_VALIDATION_CHILD_WAIT));
    EXPECT_TRUE(s_notified.empty());

    ClickLink(dialog, ACT_VALIDATION_CHILD_RESEND);
    PostResult(NET_EVENT_ACCOUNT_RESEND_EMAIL, 300);
    EXPECT_TRUE(FrameGetChild(dialog, ACT_VALIDATION_CHILD_ERROR)) << "a failure shows the error box";
    // The error box tells its parent that it was closed, and it is the dialog that then enables
    // itself again.
    FrameNotifyParent(FrameGetChild(dialog, ACT_VALIDATION_CHILD_ERROR), UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(dialog));

    ClickLink(dialog, ACT_VALIDATION_CHILD_RESEND);
    PostResult(NET_EVENT_ACCOUNT_RESEND_EMAIL, NET_SUCCESS);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_VALIDATION_NOTIFY_SENT});
    // Three clicks made three requests, so none was lost or doubled over the rounds.
    EXPECT_EQ(FakeNetGameClientGet().accountCalls.size(), 3u);
}

TEST_F(ActDlgValidation, CancellingTheResendCancelsOnlyTheResend) {
    const FrameId dialog = OpenValidation();
    ClickLink(dialog, ACT_VALIDATION_CHILD_RESEND);
    ClickLink(dialog, ACT_VALIDATION_CHILD_RESEND);  // one at a time
    EXPECT_EQ(FakeNetGameClientGet().accountCalls.size(), 1u);
    const FrameId wait = FrameGetChild(dialog, ACT_VALIDATION_CHILD_WAIT);
    FrameNotifyParent(wait, UI_NET_WAIT_NOTIFY_CANCEL, 0, nullptr);
    // The number names the request being cancelled. It is 3 here, 2 for the change of e-mail and 1
    // for the manual login, so other requests are left alone.
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{3});
    // Cancelling just disables the waiting box. It is the request's answer that takes it down, as
    // the NET_ERR_USER_CANCELED round above shows.
    EXPECT_FALSE(FrameIsEnabled(wait));
}

// --- change of e-mail ---

class ActDlgChangeEmail : public ActDlg {
protected:
    FrameId OpenChange() {
        // Set before the dialog opens, so that it is in place whenever the dialog reads it. It is
        // the address a new one must differ from.
        FakeNetGameClientGet().loginName = u"old@orvane.example";
        return Open(13, ActCtlChangeEmailProc, nullptr, u"Rename");
    }
    // The password comes last and is typed anew on each call, which the refusal loops need because
    // closing a box empties that field.
    static void Fill(FrameId dialog, const wchar* first, const wchar* second, const wchar* password) {
        Type(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL1, first);
        Type(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL2, second);
        Type(dialog, ACT_CHANGE_EMAIL_CHILD_PASS, password);
    }
};

TEST_F(ActDlgChangeEmail, SubmitWaitsForAllThreeFields) {
    const FrameId dialog = OpenChange();
    EXPECT_FALSE(Enabled(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT));
    Fill(dialog, u"new@orvane.example", u"new@orvane.example", u"");
    EXPECT_FALSE(Enabled(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT));
    Type(dialog, ACT_CHANGE_EMAIL_CHILD_PASS, u"secret1");
    EXPECT_TRUE(Enabled(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT));
    Press(dialog, ACT_CHANGE_EMAIL_CHILD_CANCEL);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_CHANGE_EMAIL_NOTIFY_CANCEL});
}

TEST_F(ActDlgChangeEmail, RefusedAddressesSendNothing) {
    struct Case {
        const wchar* first;
        const wchar* second;
        TextId text;
    };
    // Each row breaks one rule and keeps the others. The first pair matches but has no at sign;
    // the second is well formed and matches but equals the current login name; the third is well
    // formed and new, but its two addresses differ.
    const Case cases[] = {
        {u"no-at-sign", u"no-at-sign", 1276},
        {u"old@orvane.example", u"old@orvane.example", 317},
        {u"new@orvane.example", u"other@orvane.example", 316},
    };
    const FrameId dialog = OpenChange();
    for (const Case& c : cases) {
        // Without this a text asked for in an earlier round could still be pending and satisfy
        // Shows.
        FakeTextReset();
        Fill(dialog, c.first, c.second, u"secret1");
        Press(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT);
        EXPECT_TRUE(Shows(c.text)) << c.text;
        const FrameId box = FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_BOX);
        ASSERT_TRUE(box) << c.text;
        EXPECT_FALSE(FrameIsEnabled(dialog));
        // Closing the box clears the password and gives the dialog back.
        FrameNotifyParent(box, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
        EXPECT_FALSE(FrameIsValid(box));
        EXPECT_TRUE(FrameIsEnabled(dialog));
        EXPECT_EQ(EditText(dialog, ACT_CHANGE_EMAIL_CHILD_PASS), u"");
        // Follows from the emptied password: one of the three fields is blank again, so Submit
        // goes off until it is retyped.
        EXPECT_FALSE(Enabled(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT));
    }
    EXPECT_TRUE(FakeNetGameClientGet().accountCalls.empty());
}

// The dialog in words: its labels and button, and each box that refuses an
// address, are the demo's texts.
TEST_F(ActDlgChangeEmail, AsksOnlyForTextsTheDemoHolds) {
    const std::set<u32> described = acttest::DescribedTextIds();
    std::set<u32> asked;
    const FrameId dialog = OpenChange();
    // The ids are gathered right after opening for the labels, then again in each refused round,
    // because each box asks for its own text when it appears.
    acttest::CollectTextIds(&asked);
    const std::pair<const wchar*, const wchar*> refused[] = {{u"no-at-sign", u"no-at-sign"},
                                                             {u"old@orvane.example", u"old@orvane.example"},
                                                             {u"new@orvane.example", u"other@orvane.example"}};
    for (const auto& [first, second] : refused) {
        Fill(dialog, first, second, u"secret1");
        Press(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT);
        acttest::CollectTextIds(&asked);
        FrameNotifyParent(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_BOX), UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    }
    // Guards the loop below, which would pass without checking anything if the walk had collected
    // no ids. 33 must come from the dialog, 316 and 317 from two of the refusals.
    EXPECT_TRUE(asked.count(33) && asked.count(316) && asked.count(317)) << "the walk reached its texts";
    for (const u32 id : asked)
        EXPECT_TRUE(described.count(id)) << "text " << id;
}

TEST_F(ActDlgChangeEmail, ChangeReportsTheResultRecord) {
    const FrameId dialog = OpenChange();
    Fill(dialog, u"new@orvane.example", u"new@orvane.example", u"secret1");
    Press(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT);
    EXPECT_EQ(FakeNetGameClientGet().accountCalls, std::vector<std::string>{"change new@orvane.example password=yes"});
    ASSERT_TRUE(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_WAIT));
    FrameNotifyParent(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_WAIT), UI_NET_WAIT_NOTIFY_CANCEL, 0, nullptr);
    // The cancel is sent to the client, but the waiting box is expected to go only after the event
    // posted below.
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{2});

    // Failure: the error box; closing it gives the dialog back.
    NetAccountChangeNameEvent event{};
    // A cancel was asked for, yet the answer that arrives is 300, and the dialog goes by the
    // answer: it shows the error box.
    event.result = 300;
    Post(NET_EVENT_ACCOUNT_CHANGE_NAME, &event, sizeof(event));
    EXPECT_FALSE(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_WAIT));
    ASSERT_TRUE(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_BOX));
    FrameNotifyParent(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_BOX), UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_TRUE(s_notified.empty());

    // Only the password is typed again. Closing the error box emptied that field and kept both
    // addresses.
    Type(dialog, ACT_CHANGE_EMAIL_CHILD_PASS, u"secret1");
    Press(dialog, ACT_CHANGE_EMAIL_CHILD_SUBMIT);
    event.result = NET_SUCCESS;
    StrCopy(event.loginName, u"old@orvane.example", arrsize(event.loginName));
    // Filled here but left out by the posted length, which covers the 4 bytes before loginName and
    // loginName itself. The dialog's copy must therefore read as empty at newName and not hold
    // leftover bytes.
    StrCopy(event.newName, u"new@orvane.example", arrsize(event.newName));
    // A record cut short keeps the addresses it holds, the rest empty.
    Post(NET_EVENT_ACCOUNT_CHANGE_NAME, &event, 4 + sizeof(event.loginName));
    ASSERT_EQ(Codes(), std::vector<u32>{ACT_CHANGE_EMAIL_NOTIFY_DONE});
    // Read after the notification has returned, so this relies on the dialog keeping its copy of
    // the record.
    const auto* record = (const NetAccountChangeNameEvent*)s_notified[0].data;
    EXPECT_EQ(std::u16string(record->loginName), u"old@orvane.example");
    EXPECT_EQ(std::u16string(record->newName), u"");
}

TEST_F(ActDlgChangeEmail, HidingTheAccountNameMasksTheAddressesAndKeepsThem) {
    const FrameId dialog = OpenChange();
    Type(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL1, u"new@orvane.example");
    // An unfinished address, to show that switching the mask keeps whatever was typed and not just
    // complete, matching entries.
    Type(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL2, u"new@orvane");
    // Changed while the dialog is open: the edits have to follow the preference at once, and both
    // of them, since each one would show the address.
    PrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 1);
    for (const u32 child : {ACT_CHANGE_EMAIL_CHILD_EMAIL1, ACT_CHANGE_EMAIL_CHILD_EMAIL2})
        EXPECT_TRUE(FrameTestStyles(FrameGetChild(dialog, child), CTL_EDIT_STYLE_PASSWORD)) << child;
    EXPECT_EQ(EditText(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL1), u"new@orvane.example");
    EXPECT_EQ(EditText(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL2), u"new@orvane");
    PrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 0);
    EXPECT_FALSE(FrameTestStyles(FrameGetChild(dialog, ACT_CHANGE_EMAIL_CHILD_EMAIL1), CTL_EDIT_STYLE_PASSWORD));
}

// --- platform account link ---

TEST_F(ActDlg, PlatformLinkAsksThePlatformAndReportsLinked) {
    // The link runs in two steps: the button asks the platform, and the posted event brings the
    // answer. Both buttons are off in between, so neither a second prompt nor the opposite choice
    // can cross the first.
    const FrameId dialog = Open(17, ActDlgPlatformLinkProc, nullptr, u"PlatformAccountLink");
    Press(dialog, ACT_PLATFORM_LINK_CHILD_LINK);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"NetGameClientSteamLinkPrompt"});
    EXPECT_FALSE(Enabled(dialog, ACT_PLATFORM_LINK_CHILD_LINK));
    EXPECT_FALSE(Enabled(dialog, ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK));
    // Left zeroed: a result of 0 counts as linked, while the next test sets an error code in the
    // same field.
    NetSteamLinkPromptEvent event{};
    Post(NET_EVENT_STEAM_LINK_PROMPT, &event, sizeof(event));
    EXPECT_EQ(FakeMissionCliGet().chapterMaskResets, 1u);
    ASSERT_EQ(Codes(), std::vector<u32>{ACT_PLATFORM_LINK_NOTIFY_DONE});
    // The outcome is the pointer's value itself, 1 for linked and null for not linked. There is no
    // record behind it.
    EXPECT_EQ(s_notified[0].data, (void*)1);
}

TEST_F(ActDlg, PlatformLinkRefusedOrDeclinedReportsNotLinked) {
    const FrameId dialog = Open(17, ActDlgPlatformLinkProc, nullptr);
    Press(dialog, ACT_PLATFORM_LINK_CHILD_LINK);
    NetSteamLinkPromptEvent event{};
    event.result = NET_ERR_STEAM_LINK;
    Post(NET_EVENT_STEAM_LINK_PROMPT, &event, sizeof(event));
    const FrameId error = FrameGetChild(dialog, ACT_PLATFORM_LINK_CHILD_ERROR);
    ASSERT_TRUE(error);
    // A refusal is not reported until the player has closed the error box.
    EXPECT_TRUE(s_notified.empty());
    FrameNotifyParent(error, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_PLATFORM_LINK_NOTIFY_DONE});
    EXPECT_EQ(s_notified[0].data, nullptr);
    // The chapter mask is reset after a successful link alone; the test above counts 1 for that
    // case.
    EXPECT_EQ(FakeMissionCliGet().chapterMaskResets, 0u);
    FrameDestroy(dialog);

    // Not linking asks first; only the confirmation answers.
    s_notified.clear();
    const FrameId again = Open(17, ActDlgPlatformLinkProc, nullptr);
    Press(again, ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK);
    const FrameId confirm = FrameGetChild(again, ACT_PLATFORM_LINK_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(FrameHasClass(confirm, UiCtlMsgBoxProc));
    EXPECT_TRUE(s_notified.empty());
    FrameNotifyParent(confirm, DLG_MSG_NOTIFY_ACCEPT, 0, nullptr);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_PLATFORM_LINK_NOTIFY_DONE});
    EXPECT_EQ(s_notified[0].param, 0u);
}

// --- matrix card ---

TEST_F(ActDlg, MatrixCardLabelsAndMarksTheChallengedCells) {
    // Indexes of cells on a card of 9 by 9, counted from 0 along the rows: the first, the middle
    // and the last of 81.
    ActMatrixChallenge challenge{{0, 40, 80}};
    const FrameId dialog = Open(12, ActDlgMatrixCardProc, &challenge, u"MatrixCard");
    const FrameId card = FrameGetChild(dialog, ACT_MATRIX_CHILD_CARD);
    ASSERT_TRUE(card);
    std::u16string labels, marks;
    // The grid has one more line each way than the card, for the labels, so card cell 40 (row 4,
    // column 4) sits at row 5, column 5, which is child 5 * 10 + 5 = 55.
    for (u32 i = 0; i < ACT_MATRIX_GRID_LINES * ACT_MATRIX_GRID_LINES; ++i) {
        ActMatrixCellState state{};
        ASSERT_TRUE(FrameSendMessage(FrameGetChild(card, i), ACT_MATRIX_CELL_MSG_GET, nullptr, &state)) << i;
        if (state.kind == ACT_MATRIX_CELL_LABEL)
            labels += state.character;
        else if (state.kind == ACT_MATRIX_CELL_CHALLENGED)
            marks += std::u16string(1, state.character) + u"@" + (char16_t)(u'0' + i / 10) + (char16_t)(u'0' + i % 10);
    }
    // In child order the letters along the top come first, then the digits down the side as each
    // row begins. The corner adds nothing.
    EXPECT_EQ(labels, u"ABCDEFGHI123456789");
    // Three marks run together: "1@11", "2@55" and "3@99". The character is the place in the
    // challenge, the two digits after @ the child's index.
    EXPECT_EQ(marks, u"1@112@553@99");
    // 81 is the first index past the last cell, and its neighbours are valid, so the check has to
    // look at the middle entry as well.
    ActMatrixChallenge bad{{0, 81, 2}};
    EXPECT_DEATH(Open(12, ActDlgMatrixCardProc, &bad), "index < MATRIX_CELLS");
}

TEST_F(ActDlg, MatrixKeypadTypesAtMostThirtyOneDigits) {
    ActMatrixChallenge challenge{{1, 2, 3}};
    const FrameId dialog = Open(12, ActDlgMatrixCardProc, &challenge);
    const FrameId keypad = FrameGetChild(dialog, ACT_MATRIX_CHILD_KEYPAD);
    const FrameId edit = FrameGetChild(dialog, ACT_MATRIX_CHILD_EDIT);
    EXPECT_FALSE(Enabled(dialog, ACT_MATRIX_CHILD_OK));
    // The digit pressed is the notification's parameter itself.
    FrameNotifyParent(keypad, ACT_MATRIX_KEYPAD_NOTIFY_DIGIT, 7, nullptr);
    EXPECT_EQ(EditText(dialog, ACT_MATRIX_CHILD_EDIT), u"7");
    EXPECT_TRUE(Enabled(dialog, ACT_MATRIX_CHILD_OK));
    FrameNotifyParent(keypad, ACT_MATRIX_KEYPAD_NOTIFY_CLEAR, 0, nullptr);
    EXPECT_EQ(EditText(dialog, ACT_MATRIX_CHILD_EDIT), u"");
    EXPECT_FALSE(Enabled(dialog, ACT_MATRIX_CHILD_OK));

    // Set directly to one short of the limit: the next digit makes 31 characters, and the one
    // after it is dropped without changing the text.
    CtlEditSetText(edit, std::u16string(30, u'1').c_str());
    FrameNotifyParent(keypad, ACT_MATRIX_KEYPAD_NOTIFY_DIGIT, 2, nullptr);
    EXPECT_EQ(EditText(dialog, ACT_MATRIX_CHILD_EDIT), std::u16string(30, u'1') + u"2");
    FrameNotifyParent(keypad, ACT_MATRIX_KEYPAD_NOTIFY_DIGIT, 3, nullptr);
    EXPECT_EQ(EditText(dialog, ACT_MATRIX_CHILD_EDIT).size(), 31u) << "31 characters take no more";

    Press(dialog, ACT_MATRIX_CHILD_OK);
    ASSERT_EQ(Codes(), std::vector<u32>{ACT_MATRIX_NOTIFY_ANSWER});
    EXPECT_EQ(EditText(dialog, ACT_MATRIX_CHILD_EDIT), u"") << "the answer is cleared once sent";
    Press(dialog, ACT_MATRIX_CHILD_CANCEL);
    EXPECT_EQ(Codes(), (std::vector<u32>{ACT_MATRIX_NOTIFY_ANSWER, ACT_MATRIX_NOTIFY_CANCEL}));
}

TEST_F(ActDlg, MatrixKeypadDigitsMoveAtEveryLayout) {
    // A fixed seed makes the shuffles the same on every run.
    RandomSeed(7, 11);
    const FrameId keypad = FrameCreate(0, 0, 77, ActMatrixKeypadProc, nullptr, nullptr);
    // Grows by one at each call of order(), so every call places the keypad at a new size and does
    // not repeat a layout already done.
    float width = 200;
    auto order = [&] {
        // Two layout passes follow, so that anything the first leaves over is settled before the
        // places are read. The result is indexed by digit, which makes two calls comparable.
        FramePlace(keypad, {0, 0}, {width++, 240});
        FrameLayoutPass();
        FrameLayoutPass();
        std::vector<std::pair<float, float>> places;
        for (u32 digit = 0; digit < 10; ++digit) {
            const FrameRect rect = FrameGetFrameRect(FrameGetChild(keypad, digit));
            places.push_back({rect.left, rect.top});
        }
        return places;
    };
    const auto first = order();
    // Sorted as a copy because std::unique finds equal neighbours only, while first must stay in
    // digit order for the comparison below.
    std::vector<std::pair<float, float>> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "every digit has its own place";
    bool moved = false;
    // A shuffle may by chance give the first order again, so up to four further layouts are tried
    // before the digits count as unmoved.
    for (int i = 0; i < 4 && !moved; ++i)
        moved = order() != first;
    EXPECT_TRUE(moved);
}

// --- platform-native login ---

class ActDlgNative : public ActDlg {
protected:
    void SetUp() override {
        // Must come first: it replaces the fake net client by an empty one, which would undo
        // platformActive. The preferences then describe a player with no remembered method or
        // answer.
        ActDlg::SetUp();
        FakeNetGameClientGet().platformActive = true;
        PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 0);
        // Flag 104 lets a platform login finish without the choice page, and flag 96 is set when
        // the link warning is told not to ask again. Both would skip steps the tests walk through.
        PrefSetFlag(104, 0);
        PrefSetFlag(96, 0);
    }
    FrameId OpenNative() { return Open(11, ActDlgLoginPlatformNativeProc, nullptr, u"Login"); }
    // Whatever page is open sits under this one child id, so the handle has to be fetched again
    // after a step that changes the page.
    static FrameId Page(FrameId dialog) { return FrameGetChild(dialog, ACT_NATIVE_CHILD_PAGE); }
    // The fields of the login-existing page's login control.
    static FrameId LoginFields(FrameId page) {
        // Goes down from the page through its login control to the set of pages inside it. Gives 0
        // if that set is not there.
        const FrameId pages = FrameGetChild(FrameGetChild(page, ACT_NATIVE_EXISTING_LOGIN), ACT_LOGIN_CONTAINER_CHILD_PAGES);
        return pages ? CtlPageGetPageFrame(pages, ACT_LOGIN_PAGE) : 0;
    }
    // Tells pages apart by their proc, since they share the same child id.
    static bool OnPage(FrameId dialog, FrameProc proc) { return FrameHasClass(Page(dialog), proc); }
    static void PostLogin(u32 result, const wchar* name = u"rowan@orvane.example") {
        NetLoginEvent login{};
        login.result = result;
        StrCopy(login.loginName, name, arrsize(login.loginName));
        Post(NET_EVENT_LOGIN, &login, sizeof(login));
    }
    // Counts over the whole test, including dialogs already destroyed, because the call list is
    // cleared in SetUp alone.
    static u32 Count(const char* call) {
        return (u32)std::count(FakeCalls().begin(), FakeCalls().end(), std::string(call));
    }
};

TEST_F(ActDlgNative, AManualLastLoginOpensTheManualPageAndItsCancelAsksThePlatform) {
    // A remembered 1 skips the platform: no ticket is requested and the header stays hidden.
    // Cancel puts the value back to 0 and starts the platform login in the same dialog.
    PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 1);
    const FrameId dialog = OpenNative();
    EXPECT_TRUE(OnPage(dialog, ActNativeExistingProc));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(dialog, ACT_NATIVE_CHILD_HEADER)));
    EXPECT_EQ(Count("NetGameClientSteamRequestTicket"), 0u);
    Press(Page(dialog), ACT_NATIVE_EXISTING_CANCEL);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD), 0u);
    EXPECT_EQ(Count("NetGameClientSteamRequestTicket"), 1u);
    EXPECT_TRUE(FrameGetChild(dialog, ACT_NATIVE_CHILD_WAIT));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(dialog, ACT_NATIVE_CHILD_HEADER)));
}

TEST_F(ActDlgNative, WithoutAPlatformTheManualPageOpens) {
    FakeNetGameClientGet().platformActive = false;
    const FrameId dialog = OpenNative();
    EXPECT_TRUE(OnPage(dialog, ActNativeExistingProc));
    EXPECT_EQ(Count("NetGameClientSteamRequestTicket"), 0u);
}

TEST_F(ActDlgNative, AFirstPlatformLoginWaitsForTheChoiceAndFinishesWithoutASecondRequest) {
    const FrameId dialog = OpenNative();
    EXPECT_EQ(Count("NetGameClientSteamRequestTicket"), 1u);
    // A granted ticket leads straight on to the portal login, sent without a display name and with
    // create=0, so no account is made at this stage.
    PostResult(NET_EVENT_STEAM_TICKET, 0);
    EXPECT_FALSE(FrameGetChild(dialog, ACT_NATIVE_CHILD_WAIT));
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"steam - create=0"});
    // The mail status arrives before the login result, and the dialog has to keep it until the
    // front frame is told, where it appears as emailStatus.
    PostResult(NET_EVENT_EMAIL_STATUS, 1);
    PostLogin(NET_SUCCESS);
    EXPECT_TRUE(OnPage(dialog, ActNativeChooseProc)) << "held for the player's choice";
    EXPECT_TRUE(s_notified.empty());

    Press(Page(dialog), ACT_NATIVE_CHOOSE_PLATFORM);
    ASSERT_EQ(Codes(), std::vector<u32>{ACT_NATIVE_NOTIFY_LOGGED_IN});
    // The record and the login it points at are read after the notification, so both must still be
    // held by the dialog.
    const auto& done = *(const ActLoginDone*)s_notified[0].data;
    EXPECT_EQ(std::u16string(done.login->loginName), u"rowan@orvane.example");
    EXPECT_EQ(done.emailStatus, 1u);
    EXPECT_EQ(done.viaPlatform, 1u);
    EXPECT_EQ(FakeNetGameClientGet().portalCalls.size(), 1u) << "no second request";
    // 2 stands for the platform here, as a manual login leaves 1. Together with flag 104 this lets
    // the next platform login finish at once.
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD), 2u);
    EXPECT_EQ(PrefGetFlag(104), 1u);
    EXPECT_EQ(FakeMissionCliGet().chapterMaskResets, 1u);
}

TEST_F(ActDlgNative, ChoosingAnExistingAccountLogsTheHeldLoginOut) {
    const FrameId dialog = OpenNative();
    PostResult(NET_EVENT_STEAM_TICKET, 0);
    PostLogin(NET_SUCCESS);
    Press(Page(dialog), ACT_NATIVE_CHOOSE_EXISTING);
    // The login being held had already succeeded, so that session must be ended before the player
    // signs in with another account.
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
    EXPECT_TRUE(OnPage(dialog, ActNativeExistingProc));
    EXPECT_TRUE(s_notified.empty());
}

TEST_F(ActDlgNative, AnAutomaticPlatformLoginFinishesAtOnce) {
    PrefSetFlag(104, 1);
    OpenNative();
    PostResult(NET_EVENT_STEAM_TICKET, 0);
    PostLogin(NET_SUCCESS);
    EXPECT_EQ(Codes(), std::vector<u32>{ACT_NATIVE_NOTIFY_LOGGED_IN});
}

TEST_F(ActDlgNative, RefusedTicketAndCancelledTicketFallBackToTheManualPage) {
    const FrameId dialog = OpenNative();
    // A refused ticket does two things at once: it opens the manual page and puts the error box
    // over it.
    PostResult(NET_EVENT_STEAM_TICKET, NET_ERR_STEAM_NO_TICKET);
    EXPECT_TRUE(FrameGetChild(dialog, ACT_NATIVE_CHILD_BOX)) << "the refusal is shown";
    EXPECT_TRUE(OnPage(dialog, ActNativeExistingProc));
    FrameDestroy(dialog);

    const FrameId again = OpenNative();
    FrameNotifyParent(FrameGetChild(again, ACT_NATIVE_CHILD_WAIT), UI_NET_WAIT_NOTIFY_CANCEL, 0, nullptr);
    // A ticket is withdrawn by its own call and not through the numbered cancels. The count of 1
    // also shows that the first dialog, refused and destroyed, did not make that call.
    EXPECT_EQ(Count("NetGameClientSteamCancelTicket"), 1u);
    EXPECT_FALSE(FrameGetChild(again, ACT_NATIVE_CHILD_WAIT));
    EXPECT_TRUE(OnPage(again, ActNativeExistingProc));
    // A late ticket answer finds the manual page and changes nothing.
    PostResult(NET_EVENT_STEAM_TICKET, 0);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
}

TEST_F(ActDlgNative, NoLinkedAccountLeadsToTheChoiceAndADisplayNameWhenAsked) {
    const FrameId dialog = OpenNative();
    PostResult(NET_EVENT_STEAM_TICKET, 0);
    // This result is no error to the player: no box appears, and the choice page opens with no
    // login held, which is why the platform button next leads to the name page.
    PostLogin(RESULT_NO_ACCOUNT_FOR_TEST);
    ASSERT_TRUE(OnPage(dialog, ActNativeChooseProc));
    EXPECT_FALSE(FrameGetChild(dialog, ACT_NATIVE_CHILD_BOX));
    // Not holding: the platform account asks for a display name.
    Press(Page(dialog), ACT_NATIVE_CHOOSE_PLATFORM);
    ASSERT_TRUE(OnPage(dialog, ActNativeNameProc));
    const FrameId page = Page(dialog);
    // The name's bounds are 3 and 27 characters, spaces included: "Ro" has 2, "Row" 3, the name
    // ending in "Vale X" 27 and the one ending in "Vales X" 28.
    for (const auto& [name, enabled] : std::vector<std::pair<const wchar*, bool>>{
             {u"Ro", false}, {u"Row", true}, {u"Rowan Ashford of the Vale X", true},
             {u"Rowan Ashford of the Vales X", false}}) {
        Type(page, ACT_NATIVE_NAME_EDIT, name);
        EXPECT_EQ(Enabled(page, ACT_NATIVE_NAME_SUBMIT), enabled) << FakeNarrow(name);
    }
    Type(page, ACT_NATIVE_NAME_EDIT, u"Rowan");
    Press(page, ACT_NATIVE_NAME_SUBMIT);
    // The last entry is read because the ticket had already caused "steam - create=0". Now the
    // typed name goes along and an account is to be created.
    EXPECT_EQ(FakeNetGameClientGet().portalCalls.back(), "steam Rowan create=1");
    EXPECT_FALSE(Enabled(page, ACT_NATIVE_NAME_SUBMIT));
    // A failure shows the box; closing it gives the page back.
    PostLogin(300);
    ASSERT_TRUE(FrameGetChild(dialog, ACT_NATIVE_CHILD_BOX));
    FrameNotifyParent(FrameGetChild(dialog, ACT_NATIVE_CHILD_BOX), UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    // The page's handle is the one taken before the failure: the page survives the error and is
    // just enabled again.
    EXPECT_TRUE(Enabled(page, ACT_NATIVE_NAME_SUBMIT));
    Press(page, ACT_NATIVE_NAME_CANCEL);
    EXPECT_TRUE(OnPage(dialog, ActNativeChooseProc));
}

TEST_F(ActDlgNative, AnUnlinkedPlatformWarnsBeforeAnExistingAccount) {
    FakeNetGameClientGet().platformNeedsLink = true;
    const FrameId dialog = OpenNative();
    PostResult(NET_EVENT_STEAM_TICKET, 0);
    PostLogin(RESULT_NO_ACCOUNT_FOR_TEST);
    const FrameId page = Page(dialog);
    Press(page, ACT_NATIVE_CHOOSE_EXISTING);
    const FrameId warning = FrameGetChild(page, ACT_NATIVE_CHOOSE_WARNING_EXISTING);
    ASSERT_TRUE(warning);
    EXPECT_TRUE(OnPage(dialog, ActNativeChooseProc)) << "the warning answers first";
    // The tick travels as the pointer's value and has to be set before the accept, which is when
    // the dialog stores it in flag 96.
    FrameSendMessage(warning, DLG_MSG_MSG_SET_CHECKED, (const void*)1, nullptr);
    FrameNotifyParent(warning, DLG_MSG_NOTIFY_ACCEPT, 0, nullptr);
    EXPECT_EQ(PrefGetFlag(96), 1u) << "not asked again";
    EXPECT_TRUE(OnPage(dialog, ActNativeExistingProc));
}

TEST_F(ActDlgNative, AManualLoginRemembersTheMethodAndTellsTheFrontFrame) {
    FakeNetGameClientGet().platformActive = false;
    // With this flag on, a successful login also stores the address, which the last check of this
    // test reads back.
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
    const FrameId dialog = OpenNative();
    const FrameId page = Page(dialog);
    const FrameId login = LoginFields(page);
    EXPECT_FALSE(Enabled(page, ACT_NATIVE_EXISTING_SUBMIT));
    Type(login, ACT_LOGIN_CHILD_ACCOUNT, u"rowan@orvane.example");
    Type(login, ACT_LOGIN_CHILD_PASSWORD, u"secret1");
    EXPECT_TRUE(Enabled(page, ACT_NATIVE_EXISTING_SUBMIT));
    // The dialog is asked, not the page: it passes on what the fields of its current page hold.
    ActLoginCredentials credentials{};
    FrameSendMessage(dialog, ACT_NATIVE_MSG_GET_CREDENTIALS, nullptr, &credentials);
    EXPECT_EQ(std::u16string(credentials.account), u"rowan@orvane.example");
    EXPECT_EQ(std::u16string(credentials.password), u"secret1");

    Press(page, ACT_NATIVE_EXISTING_SUBMIT);
    EXPECT_EQ(FakeNetGameClientGet().portalCalls,
              std::vector<std::string>{"login rowan@orvane.example password=yes -"});
    EXPECT_TRUE(FrameGetChild(dialog, ACT_NATIVE_CHILD_WAIT));
    FrameNotifyParent(FrameGetChild(dialog, ACT_NATIVE_CHILD_WAIT), UI_NET_WAIT_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{1});
    PostLogin(NET_ERR_USER_CANCELED);
    EXPECT_FALSE(FrameGetChild(dialog, ACT_NATIVE_CHILD_BOX)) << "a cancel is no error";
    EXPECT_FALSE(Enabled(page, ACT_NATIVE_EXISTING_SUBMIT)) << "the password is asked again";

    // The account name was kept over the cancelled login; only the password has to be typed again.
    Type(login, ACT_LOGIN_CHILD_PASSWORD, u"secret1");
    Press(page, ACT_NATIVE_EXISTING_SUBMIT);
    // The portal's one-time code goes on to the front frame.
    PostResult(NET_EVENT_PORTAL_OTP, NET_PORTAL_AUTH_EMAIL);
    // The one-time code did not end the login. Its result comes as a separate event, so the front
    // frame hears the code's notice first and the login's second.
    PostLogin(NET_SUCCESS);
    EXPECT_EQ(Codes(), (std::vector<u32>{ACT_NATIVE_NOTIFY_OTP, ACT_NATIVE_NOTIFY_LOGGED_IN}));
    EXPECT_EQ(s_notified[0].param, (u32)NET_PORTAL_AUTH_EMAIL);
    EXPECT_EQ(((const ActLoginDone*)s_notified[1].data)->viaPlatform, 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD), 1u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"rowan@orvane.example");
}

TEST_F(ActDlgNative, ABadAccountNameIsShownAndNothingIsSent) {
    FakeNetGameClientGet().platformActive = false;
    const FrameId dialog = OpenNative();
    const FrameId page = Page(dialog);
    const FrameId login = LoginFields(page);
    // Without an at sign the name is refused with text 1276, the same one the change of e-mail
    // uses, before any waiting box or request.
    Type(login, ACT_LOGIN_CHILD_ACCOUNT, u"rowan");
    Type(login, ACT_LOGIN_CHILD_PASSWORD, u"secret1");
    Press(page, ACT_NATIVE_EXISTING_SUBMIT);
    EXPECT_TRUE(Shows(1276));
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    FrameNotifyParent(FrameGetChild(dialog, ACT_NATIVE_CHILD_BOX), UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    // Closing the box has to give the login fields back, otherwise the name could not be
    // corrected.
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, ACT_NATIVE_EXISTING_LOGIN)));
}

}  // namespace
