// The account wizards under a parent that stands for the game screen: which
// pages each state shows, the checks of the creation page, the requests that
// go to the network client's fake and how their answers (posted net events)
// end.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "ActTestInput.h"
#include "Tests/Ov/Ui/UiFrameTexts.h"

// Named: the test target builds its sources as one unit.
namespace actwizard {

std::vector<u32> s_codes;  // the wizard's notifications to the game screen

// Stands in for the game screen's frame proc. It answers each child notification itself with 1 and
// passes every other message to FrameDefProc, so the wizards under it are created, laid out and
// destroyed as under an ordinary frame.
int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Codes below FRAME_NOTIFY_EX are answered but not recorded. The tests compare s_codes as
        // a whole list, so any such code in it would break them.
        if (notify.code >= FRAME_NOTIFY_EX)
            s_codes.push_back(notify.code);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

using acttest::Post;
using acttest::PostResult;
using acttest::Press;
using acttest::Type;
using acttest::CollectTextIds;
using acttest::DescribedTextIds;

// False for a child that does not exist as well as for one that is hidden, so expecting false does
// not prove that the child was made. Where that matters, a test looks the child up with
// FrameGetChild.
bool Shown(FrameId parent, u32 child) {
    const FrameId frame = FrameGetChild(parent, child);
    return frame && FrameIsShown(frame);
}

// Like Shown, this is false for an absent child too.
bool Enabled(FrameId parent, u32 child) {
    const FrameId frame = FrameGetChild(parent, child);
    return frame && FrameIsEnabled(frame);
}

// Reads the image index beside each field of the creation page, in the order address, repeated
// address, password, repeated password. Index 1 marks a field that passes and 3 one that fails, so
// {1, 3, 1, 1} means that just the repeated address is wrong.
std::vector<u32> Marks(FrameId page) {
    std::vector<u32> marks;
    for (u32 i = 0; i < ACT_CR_CHECKS; ++i)
        marks.push_back(CtlQueryMsg<CTL_IMAGELIST_MSG_GET_INDEX>(FrameGetChild(page, ACT_CR_ERROR_IMAGE + i)));
    return marks;
}

// Fixture for the wizard tests: a 1024 by 768 game frame that records notifications, with the
// network, UI, call and text fakes emptied first. A test sets the account in the network fake,
// opens a wizard under game, drives it with Type, Press and posted events, then reads the frames
// and the fakes.
class ActWizard : public frtest::FrInput {
protected:
    explicit ActWizard(frtest::FrInputOptions options = {}) : FrInput(options) {}
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        // s_codes and the fakes live outside the fixture and would carry one test's calls into the
        // next. The tests compare whole lists and exact counts, so all of them are emptied before
        // the game frame is made.
        s_codes.clear();
        FakeNetGameClientGet() = {};
        FakeUiGet().urlsOpened.clear();
        FakeCalls().clear();
        FakeTextReset();
        game = MakeAt(GameProc, 0, {0, 0, 1024, 768});
    }
    // Opens the creation wizard under child code 1 and keeps its entry page in page, which
    // FillPage and the tests type into. The parameter points at a local, so it is good only while
    // FrameCreate runs; a proc that kept the pointer would read a dead variable later.
    FrameId OpenCreate() {
        const i32 territory = -1;
        const FrameId wizard = FrameCreate(game, 0, 1, ActCreateProc, (void*)&territory, nullptr);
        page = FrameGetChild(wizard, ACT_CREATE_CHILD_EMAIL);
        return wizard;
    }
    // Fills each field and its repetition alike; OpenCreate must have set page first. Type
    // notifies the page after each field, so the checks run four times and the marks are
    // meaningful only after the last one.
    void FillPage(const wchar* email, const wchar* password) {
        Type(page, ACT_CR_EMAIL_EDIT, email);
        Type(page, ACT_CR_EMAIL_VERIFY_EDIT, email);
        Type(page, ACT_CR_PASSWORD_EDIT, password);
        Type(page, ACT_CR_PASSWORD_VERIFY_EDIT, password);
    }
    FrameId game = 0;
    FrameId page = 0;
};

// --- account creation ---

TEST_F(ActWizard, CreateShowsItsPageAndCreatesOnlyOnceTheFieldsPass) {
    const FrameId wizard = OpenCreate();
    for (const u32 child : {ACT_CREATE_CHILD_BOTTOM_BAR, ACT_CREATE_CHILD_EMAIL, ACT_CREATE_CHILD_CREATE,
                            ACT_CREATE_CHILD_PREV, ACT_CREATE_CHILD_TOP_BAR})
        EXPECT_TRUE(Shown(wizard, child)) << "child " << child;
    EXPECT_EQ(Marks(page), (std::vector<u32>{3, 3, 3, 3})) << "failed until the first check";
    EXPECT_FALSE(Enabled(wizard, ACT_CREATE_CHILD_CREATE));
    EXPECT_TRUE(FrameIsAncestor(page, FrameGetFocus()));

    // seven77 has seven characters, the fewest that pass: the table in
    // CreateChecksAllFourFieldsOnEveryChange has six fail and seven pass.
    FillPage(u"rowan@orvane.example", u"seven77");
    EXPECT_EQ(Marks(page), (std::vector<u32>{1, 1, 1, 1}));
    EXPECT_TRUE(Enabled(wizard, ACT_CREATE_CHILD_CREATE));
    // A field that fails again takes the button back.
    Type(page, ACT_CR_PASSWORD_VERIFY_EDIT, u"seven7");
    EXPECT_FALSE(Enabled(wizard, ACT_CREATE_CHILD_CREATE));
    // Press sends the button's notification straight to its parent and never looks at whether the
    // button is enabled. The wizard itself therefore has to refuse the request, which is what the
    // empty call list shows.
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    EXPECT_TRUE(FakeNetGameClientGet().accountCalls.empty()) << "a disabled button's click sends nothing";
}

// Each wizard is a whole screen: the game screen makes it with no size of
// its own, and it covers the game screen laid out over the whole root.
TEST_F(ActWizard, EveryWizardCoversTheGameScreen) {
    // The creation case holds a pointer to this variable, so it has to outlive the loop below.
    const i32 territory = -1;
    struct Case {
        const char* name;
        FrameProc proc;
        void* param;
    };
    const Case cases[] = {
        {"creation", ActCreateProc, (void*)&territory},
        {"management", ActEditProc, nullptr},
    };
    // With no parent and FRAME_STYLE_FILL_PARENT this frame takes the root's size, unlike the
    // fixture's game frame with its fixed 1024 by 768. A wizard that fills it can then be measured
    // against FrameGetRootSize.
    const FrameId laidOut = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 50, GameProc, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameId wizard = FrameCreate(laidOut, 0, 2, c.proc, c.param, nullptr);
        ASSERT_TRUE(wizard);
        // The wizard is created without a size, so its rectangle means something only after a
        // layout pass.
        FrameLayoutPass();
        const FrameRect rect = FrameGetClientRect(wizard);
        const FramePoint root = FrameGetRootSize();
        // Without this check a root of zero size would let a wizard of zero size pass the two
        // comparisons below.
        EXPECT_GT(root.x * root.y, 0);
        EXPECT_EQ(rect.right - rect.left, root.x);
        // Frame coordinates grow upwards, so the height is top minus bottom.
        EXPECT_EQ(rect.top - rect.bottom, root.y);
        FrameDestroy(wizard);
    }
    FrameDestroy(laidOut);
}

TEST_F(ActWizard, CreateChecksAllFourFieldsOnEveryChange) {
    struct Case {
        const wchar *email, *emailVerify, *password, *passwordVerify;
        std::vector<u32> marks;
    };
    // A repetition passes only if it equals the first field and the first field passes too. In the
    // first row 123456 is repeated exactly, yet both password marks are 3, and a@b fails together
    // with its equal repetition. Two empty passwords are equal as well and still give 3 and 3.
    const Case cases[] = {
        {u"a@b.cd", u"a@b.cd", u"123456", u"123456", {1, 1, 3, 3}},  // six characters are too few
        {u"a@b.cd", u"a@b.cd", u"1234567", u"1234567", {1, 1, 1, 1}},
        {u"a@b", u"a@b", u"1234567", u"1234568", {3, 3, 1, 3}},       // no dot; the repetition differs
        {u"a b@c.de", u"a b@c.de", u"", u"", {3, 3, 3, 3}},
        {u"a@b.cd", u"A@b.cd", u"1234567", u"1234567", {1, 3, 1, 1}},  // the repetition must match exactly
    };
    // One wizard serves all the rows, so each row starts with the previous row's texts in the
    // fields. The marks are compared only after all four fields are replaced.
    const FrameId wizard = OpenCreate();
    for (const Case& c : cases) {
        Type(page, ACT_CR_EMAIL_EDIT, c.email);
        Type(page, ACT_CR_EMAIL_VERIFY_EDIT, c.emailVerify);
        Type(page, ACT_CR_PASSWORD_EDIT, c.password);
        Type(page, ACT_CR_PASSWORD_VERIFY_EDIT, c.passwordVerify);
        EXPECT_EQ(Marks(page), c.marks) << FakeNarrow(c.email) << " " << FakeNarrow(c.password);
    }
    // Correcting the first address passes its repetition as well.
    Type(page, ACT_CR_EMAIL_VERIFY_EDIT, u"a@b.cd");
    Type(page, ACT_CR_EMAIL_EDIT, u"a@b.c");
    EXPECT_EQ(Marks(page)[1], 3u);
    Type(page, ACT_CR_EMAIL_EDIT, u"a@b.cd");
    EXPECT_EQ(Marks(page)[1], 1u);
    (void)wizard;
}

TEST_F(ActWizard, CreateRequestEndsByItsResult) {
    const FrameId wizard = OpenCreate();
    FillPage(u"rowan@orvane.example", u"seven77");
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    // The recorded call carries the address in full but shows just 7 for the password, which is
    // the number of characters in seven77.
    EXPECT_EQ(FakeNetGameClientGet().accountCalls, std::vector<std::string>{"create rowan@orvane.example password=7"});
    EXPECT_FALSE(Enabled(wizard, ACT_CREATE_CHILD_EMAIL));
    ASSERT_TRUE(FrameGetChild(wizard, ACT_CREATE_CHILD_WAIT));
    // The wait box is up, so this second press must not reach the client. The count of calls stays
    // at 1.
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    EXPECT_EQ(FakeNetGameClientGet().accountCalls.size(), 1u) << "one request at a time";

    // Cancelled from the wait box: the page comes back.
    FrameNotifyParent(FrameGetChild(wizard, ACT_CREATE_CHILD_WAIT), UI_NET_WAIT_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{ACT_CREATE_TRANSACTION});
    // Cancelling asks the client to drop the transaction, and this posted answer then ends the
    // request. The Create button is enabled again at once, so the fields still pass and need no
    // retyping.
    PostResult(NET_EVENT_ACCOUNT_CREATE, NET_ERR_USER_CANCELED);
    EXPECT_FALSE(FrameGetChild(wizard, ACT_CREATE_CHILD_WAIT));
    EXPECT_TRUE(Enabled(wizard, ACT_CREATE_CHILD_EMAIL));
    EXPECT_TRUE(Enabled(wizard, ACT_CREATE_CHILD_CREATE));

    // Refused: the error box, whose closing gives the page back.
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    PostResult(NET_EVENT_ACCOUNT_CREATE, 228);
    const FrameId error = FrameGetChild(wizard, ACT_CREATE_CHILD_ERROR);
    ASSERT_TRUE(error);
    // The page stays disabled under the error box, and only the box's closed notification brings
    // it back.
    EXPECT_FALSE(Enabled(wizard, ACT_CREATE_CHILD_EMAIL));
    FrameNotifyParent(error, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_FALSE(FrameGetChild(wizard, ACT_CREATE_CHILD_ERROR));
    EXPECT_TRUE(Enabled(wizard, ACT_CREATE_CHILD_EMAIL));

    // Made: the text box, and its closing ends the wizard and the connection.
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    PostResult(NET_EVENT_LOGIN, 0);  // another event changes nothing
    EXPECT_TRUE(FrameGetChild(wizard, ACT_CREATE_CHILD_WAIT));
    PostResult(NET_EVENT_ACCOUNT_CREATE, NET_SUCCESS);
    const FrameId done = FrameGetChild(wizard, ACT_CREATE_CHILD_DONE);
    ASSERT_TRUE(done);
    // Success alone does not end the wizard. The game screen hears of it when the player closes
    // the text box, and the logout is counted by then.
    EXPECT_TRUE(s_codes.empty());
    FrameNotifyParent(done, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_EQ(s_codes, std::vector<u32>{UI_ACCOUNT_NOTIFY_DONE});
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
    // Three requests in all: the cancelled one, the refused one and the successful one. The press
    // made during the first wait added none.
    EXPECT_EQ(FakeNetGameClientGet().accountCalls.size(), 3u);
}

TEST_F(ActWizard, CreateBackLeavesOnceAndAShortResultIsDropped) {
    const FrameId wizard = OpenCreate();
    FillPage(u"rowan@orvane.example", u"seven77");
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    // The result is read as a u32 of four bytes and this record has two. Its value of 0 must not
    // be taken for a result, so the wait box has to stay.
    const u16 shortRecord = 0;
    Post(NET_EVENT_ACCOUNT_CREATE, &shortRecord, sizeof(shortRecord));
    EXPECT_TRUE(FrameGetChild(wizard, ACT_CREATE_CHILD_WAIT)) << "still waiting";
    // Ends the wait with a proper answer, so that the Back presses below act on the page and not
    // on a running request.
    PostResult(NET_EVENT_ACCOUNT_CREATE, NET_ERR_USER_CANCELED);
    Press(wizard, ACT_CREATE_CHILD_PREV);
    Press(wizard, ACT_CREATE_CHILD_PREV);  // while it fades out
    EXPECT_EQ(s_codes, std::vector<u32>{UI_ACCOUNT_NOTIFY_DONE});
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
}

// --- account management ---

TEST_F(ActWizard, EditOpensAtTheMenuOfTheAccount) {
    // shown lists children that must be visible, not all that are. state is never read from the
    // wizard: it labels failures and tells whether the account name choice belongs to the menu,
    // which holds for the last row alone.
    struct Case {
        u32 styles, provider, type, state;
        std::vector<u32> shown;
    };
    const Case cases[] = {
        {ACT_EDIT_STYLE_RESET, NET_LOGIN_PROVIDER_OTHER, 8, ACT_EDIT_STATE_RESET,
         {ACT_EDIT_CHILD_PASSWORD_RESET, ACT_EDIT_CHILD_RESET, ACT_EDIT_CHILD_CANCEL}},
        {0, NET_LOGIN_PROVIDER_OTHER, 8, ACT_EDIT_STATE_MENU_PLATFORM,
         {ACT_EDIT_CHILD_TYPE_EXPLAIN, ACT_EDIT_CHILD_NEXT, ACT_EDIT_CHILD_PORT_EXPLAIN}},
        {0, NET_LOGIN_PROVIDER_PORTAL, 4, ACT_EDIT_STATE_MENU_COIN_B,
         {ACT_EDIT_CHILD_TYPE_PASSWORD, ACT_EDIT_CHILD_TYPE_ADDRESS}},
        {0, NET_LOGIN_PROVIDER_PORTAL, 13, ACT_EDIT_STATE_MENU_COIN_B, {ACT_EDIT_CHILD_TYPE_PASSWORD}},
        {0, NET_LOGIN_PROVIDER_PORTAL, 8, ACT_EDIT_STATE_MENU_PORT, {ACT_EDIT_CHILD_TYPE_ADDRESS}},
        {0, NET_LOGIN_PROVIDER_PORTAL, 9, ACT_EDIT_STATE_MENU_COIN_A, {ACT_EDIT_CHILD_TYPE_PASSWORD}},
        {0, NET_LOGIN_PROVIDER_PORTAL, 1, ACT_EDIT_STATE_MENU, {ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME}},
    };
    for (const Case& c : cases) {
        // Provider and type are set before FrameCreate because the wizard picks its menu as it
        // opens. The same type can lead to different menus: type 8 gives
        // ACT_EDIT_STATE_MENU_PLATFORM with the other provider and ACT_EDIT_STATE_MENU_PORT with
        // the portal.
        FakeNetGameClientGet().loginProvider = c.provider;
        FakeNetGameClientGet().accountType = c.type;
        const FrameId wizard = FrameCreate(game, c.styles, 2, ActEditProc, nullptr, nullptr);
        for (const u32 child : c.shown)
            EXPECT_TRUE(Shown(wizard, child)) << "state " << c.state << " child " << child;
        EXPECT_EQ(Shown(wizard, ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME), c.state == ACT_EDIT_STATE_MENU) << c.state;
        EXPECT_FALSE(Shown(wizard, ACT_EDIT_CHILD_PREV)) << "nothing to go back to";
        FrameDestroy(wizard);
    }
}

TEST_F(ActWizard, EditMenuChoicesOpenTheWebsite) {
    struct Case {
        u32 type;
        u32 button;
    };
    const Case cases[] = {{1, ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME}, {1, ACT_EDIT_CHILD_TYPE_PASSWORD},
                          {1, ACT_EDIT_CHILD_TYPE_ADDRESS},      {9, ACT_EDIT_CHILD_TYPE_PASSWORD},
                          {4, ACT_EDIT_CHILD_TYPE_ADDRESS},      {8, ACT_EDIT_CHILD_TYPE_ADDRESS}};
    // Every choice opens the same id, 17, whatever the account type. What the choice itself
    // changes here is that Next becomes enabled.
    for (const Case& c : cases) {
        FakeUiGet().urlsOpened.clear();
        FakeNetGameClientGet().loginProvider = NET_LOGIN_PROVIDER_PORTAL;
        FakeNetGameClientGet().accountType = c.type;
        const FrameId wizard = FrameCreate(game, 0, 2, ActEditProc, nullptr, nullptr);
        EXPECT_FALSE(Enabled(wizard, ACT_EDIT_CHILD_NEXT)) << "no choice yet";
        Press(wizard, c.button);
        EXPECT_TRUE(Enabled(wizard, ACT_EDIT_CHILD_NEXT));
        Press(wizard, ACT_EDIT_CHILD_NEXT);
        EXPECT_EQ(FakeUiGet().urlsOpened, std::vector<u32>{17}) << "type " << c.type << " button " << c.button;
        EXPECT_TRUE(Shown(wizard, c.button)) << "the menu stays";
        FrameDestroy(wizard);
    }
    // Cancel closes the wizard once.
    const FrameId wizard = FrameCreate(game, 0, 2, ActEditProc, nullptr, nullptr);
    Press(wizard, ACT_EDIT_CHILD_CANCEL);
    Press(wizard, ACT_EDIT_CHILD_CANCEL);
    // The list holds one code after two presses. It also shows that no wizard in the loop above
    // reported itself done, neither by opening the website nor by being destroyed.
    EXPECT_EQ(s_codes, std::vector<u32>{UI_ACCOUNT_NOTIFY_DONE});
}

// The management screen as Account opens it from the selection: it covers
// the game screen whose screen it replaces, every frame that shows text has
// its text, and each control leads where it should; Escape is Cancel.
class ActEditScreen : public ActWizard {
protected:
    ActEditScreen() : ActWizard({.identityKeys = true}) {}
    // Portal with type 1 is the account whose menu offers all three choices: name, password and
    // address. The wizard takes child code 2 under game, so a caller destroys the last one before
    // opening another.
    FrameId Open() {
        FakeNetGameClientGet().loginProvider = NET_LOGIN_PROVIDER_PORTAL;
        FakeNetGameClientGet().accountType = 1;
        return FrameCreate(game, 0, 2, ActEditProc, nullptr, nullptr);
    }
    // Sends the release right after the press, so no key is still held when the next case begins.
    static void Key(u32 key) {
        Input({OS_MSG_KEY_DOWN, 0, 0, key, 0, nullptr});
        Input({OS_MSG_KEY_UP, 0, 0, key, 0, nullptr});
    }
};

TEST_F(ActEditScreen, FillsTheScreenShowsItsTextsAndLeadsWhereItsControlsSay) {
    // Under a game screen laid out over the whole root, as the game's is.
    const FrameId laidOut = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 50, GameProc, nullptr, nullptr);
    const FrameId covering = FrameCreate(laidOut, 0, 2, ActEditProc, nullptr, nullptr);
    FrameLayoutPass();
    const FrameRect rect = FrameGetClientRect(covering);
    const FramePoint root = FrameGetRootSize();
    EXPECT_EQ(rect.right - rect.left, root.x);
    EXPECT_EQ(rect.top - rect.bottom, root.y);
    EXPECT_GT(root.x * root.y, 0);
    FrameDestroy(laidOut);

    const FrameId wizard = Open();

    struct Text {
        u32 child;
        u32 textId;
    };
    // The labels are compared as coded text ids and not as words, so the table holds whatever the
    // language or the wording of the texts.
    const Text texts[] = {
        {ACT_EDIT_CHILD_TOP_BAR, 149},          {ACT_EDIT_CHILD_TYPE_EXPLAIN, 136},
        {ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME, 137}, {ACT_EDIT_CHILD_TYPE_PASSWORD, 140},
        {ACT_EDIT_CHILD_TYPE_ADDRESS, 138},     {ACT_EDIT_CHILD_CANCEL, 24},
        {ACT_EDIT_CHILD_NEXT, 28},
    };
    for (const Text& t : texts)
        EXPECT_EQ(uitexts::Of(wizard, t.child), uitexts::Coded(t.textId)) << "child " << t.child;
    FrameDestroy(wizard);

    struct Lead {
        const char* name;
        std::vector<u32> presses;  // child ids; 0 is the Escape key
        std::vector<u32> urls;     // opened on the way
        std::vector<u32> codes;    // told the game screen
    };
    const Lead leads[] = {
        {"Next without a choice", {ACT_EDIT_CHILD_NEXT}, {}, {}},
        {"account name, then Next", {ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME, ACT_EDIT_CHILD_NEXT}, {17}, {}},
        {"password, then Next", {ACT_EDIT_CHILD_TYPE_PASSWORD, ACT_EDIT_CHILD_NEXT}, {17}, {}},
        {"address, then Next", {ACT_EDIT_CHILD_TYPE_ADDRESS, ACT_EDIT_CHILD_NEXT}, {17}, {}},
        {"Cancel", {ACT_EDIT_CHILD_CANCEL}, {}, {UI_ACCOUNT_NOTIFY_DONE}},
        {"Escape", {0}, {}, {UI_ACCOUNT_NOTIFY_DONE}},
        {"a choice, then Escape", {ACT_EDIT_CHILD_TYPE_PASSWORD, 0}, {}, {UI_ACCOUNT_NOTIFY_DONE}},
    };
    for (const Lead& lead : leads) {
        SCOPED_TRACE(lead.name);
        // Both lists are emptied for each row, as every row names the complete set of ids opened
        // and codes sent from its own wizard.
        FakeUiGet().urlsOpened.clear();
        s_codes.clear();
        const FrameId open = Open();
        for (const u32 child : lead.presses) {
            if (!child)
                Key(OS_KEY_ESCAPE);
            else if (Enabled(open, child))
                Press(open, child);
        }
        EXPECT_EQ(FakeUiGet().urlsOpened, lead.urls);
        EXPECT_EQ(s_codes, lead.codes);
        // Cancel and Escape make the wizard close itself, so it may be gone already. It is
        // destroyed here only if it still lives, which also frees its child code for the next row.
        if (FrameIdIsLive(open))
            FrameDestroy(open);
    }
}

// The creation screen in words: its page with the checks failed and passed,
// the wait while the request runs, and the notice that the account was made.
TEST_F(ActWizard, CreateAsksOnlyForTextsTheDemoHolds) {
    const std::set<u32> described = DescribedTextIds();
    std::set<u32> asked;
    const FrameId wizard = OpenCreate();
    // The ids are gathered after each step into one set, so a text that was asked for more than
    // once counts once.
    CollectTextIds(&asked);
    FillPage(u"rowan@orvane.example", u"seven77");
    CollectTextIds(&asked);
    Press(wizard, ACT_CREATE_CHILD_CREATE);
    CollectTextIds(&asked);
    PostResult(NET_EVENT_ACCOUNT_CREATE, NET_SUCCESS);
    ASSERT_TRUE(FrameGetChild(wizard, ACT_CREATE_CHILD_DONE));
    CollectTextIds(&asked);
    // The loop below would pass on an empty set. These ids make sure that the walk got far enough
    // to ask for its texts.
    EXPECT_TRUE(asked.count(54) && asked.count(297) && asked.count(298)) << "the walk reached its texts";
    for (const u32 id : asked)
        EXPECT_TRUE(described.count(id)) << "text " << id;
}

// The demo shows the management screen in words: every text it asks for, on
// each account's menu and on the way through a password reset, is one of
// the demo's texts.
TEST_F(ActWizard, EditAsksOnlyForTextsTheDemoHolds) {
    const std::set<u32> described = DescribedTextIds();

    std::set<u32> asked;
    struct Menu {
        u32 provider, type;
    };
    const Menu menus[] = {{NET_LOGIN_PROVIDER_OTHER, 8}, {NET_LOGIN_PROVIDER_PORTAL, 4},
                          {NET_LOGIN_PROVIDER_PORTAL, 8}, {NET_LOGIN_PROVIDER_PORTAL, 9},
                          {NET_LOGIN_PROVIDER_PORTAL, 1}};
    for (const Menu& menu : menus) {
        FakeNetGameClientGet().loginProvider = menu.provider;
        FakeNetGameClientGet().accountType = menu.type;
        const FrameId wizard = FrameCreate(game, 0, 2, ActEditProc, nullptr, nullptr);
        CollectTextIds(&asked);
        FrameDestroy(wizard);
    }

    // The reset page, a reset the website takes over, and one that was sent.
    FakeNetGameClientGet().loginProvider = NET_LOGIN_PROVIDER_PORTAL;
    for (const bool sent : {false, true}) {
        const FrameId wizard = FrameCreate(game, ACT_EDIT_STYLE_RESET, 2, ActEditProc, nullptr, nullptr);
        CollectTextIds(&asked);
        Type(FrameGetChild(wizard, ACT_EDIT_CHILD_PASSWORD_RESET), 1, u"rowan@orvane.example");
        Press(wizard, ACT_EDIT_CHILD_RESET);
        if (sent) {
            // A sent reset answers with the whole record, zeroed apart from the address. The
            // website case answers with the bare four-byte result instead.
            NetAccountResetPassEvent event{};
            StrCopy(event.email, u"rowan@orvane.example", arrsize(event.email));
            Post(NET_EVENT_ACCOUNT_RESET_PASS, &event, sizeof(event));
        } else {
            PostResult(NET_EVENT_ACCOUNT_RESET_PASS, ACT_EDIT_RESULT_RESET_ON_WEB);
        }
        CollectTextIds(&asked);
        FrameDestroy(wizard);
    }
    EXPECT_TRUE(asked.count(149) && asked.count(339) && asked.count(341)) << "the walk reached its pages";
    for (const u32 id : asked)
        EXPECT_TRUE(described.count(id)) << "text " << id;
}

TEST_F(ActWizard, EditPasswordResetRequestAndItsResults) {
    FakeNetGameClientGet().loginProvider = NET_LOGIN_PROVIDER_PORTAL;
    const FrameId wizard = FrameCreate(game, ACT_EDIT_STYLE_RESET, 2, ActEditProc, nullptr, nullptr);
    const FrameId reset = FrameGetChild(wizard, ACT_EDIT_CHILD_PASSWORD_RESET);
    ASSERT_TRUE(reset);
    EXPECT_FALSE(Enabled(wizard, ACT_EDIT_CHILD_RESET));
    // The button is disabled here, and Press notifies the wizard all the same, so it is the wizard
    // that must hold back the request.
    Press(wizard, ACT_EDIT_CHILD_RESET);
    EXPECT_TRUE(FakeNetGameClientGet().accountCalls.empty()) << "nothing with an empty field";
    // The address has no dot after the @ and fails, like a@b on the creation page. With .example
    // added it passes.
    Type(reset, 1, u"rowan@orvane");
    EXPECT_FALSE(Enabled(wizard, ACT_EDIT_CHILD_RESET));
    Type(reset, 1, u"rowan@orvane.example");
    EXPECT_TRUE(Enabled(wizard, ACT_EDIT_CHILD_RESET));
    Press(wizard, ACT_EDIT_CHILD_RESET);
    EXPECT_EQ(FakeNetGameClientGet().accountCalls, std::vector<std::string>{"reset rowan@orvane.example"});
    EXPECT_TRUE(FrameGetChild(wizard, ACT_EDIT_CHILD_WAIT_RESET));
    EXPECT_FALSE(Enabled(wizard, ACT_EDIT_CHILD_PASSWORD_RESET));

    // Failed: the error box; closing it gives the page back without a next state.
    PostResult(NET_EVENT_ACCOUNT_RESET_PASS, 31);
    EXPECT_FALSE(FrameGetChild(wizard, ACT_EDIT_CHILD_WAIT_RESET));
    const FrameId error = FrameGetChild(wizard, ACT_EDIT_CHILD_ERROR);
    ASSERT_TRUE(error);
    EXPECT_FALSE(Enabled(wizard, ACT_EDIT_CHILD_PASSWORD_RESET));
    FrameNotifyParent(error, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(Enabled(wizard, ACT_EDIT_CHILD_PASSWORD_RESET));
    // The page is back but its button is not: an address has to be typed again before another
    // reset can be sent, as the next step does.
    EXPECT_FALSE(Enabled(wizard, ACT_EDIT_CHILD_RESET));

    // Result 84: on to state 14 and from there to the website.
    Type(reset, 1, u"rowan@orvane.example");
    Press(wizard, ACT_EDIT_CHILD_RESET);
    PostResult(NET_EVENT_ACCOUNT_RESET_PASS, ACT_EDIT_RESULT_RESET_ON_WEB);
    // The whole list is compared, so the failed attempt before this one opened no website.
    EXPECT_EQ(FakeUiGet().urlsOpened, std::vector<u32>{17});
    EXPECT_TRUE(Shown(wizard, ACT_EDIT_CHILD_NEXT));
    EXPECT_FALSE(Shown(wizard, ACT_EDIT_CHILD_RESET));
    EXPECT_TRUE(Enabled(wizard, ACT_EDIT_CHILD_PASSWORD_RESET));

    // Sent: the text names the address.
    FakeTextReset();
    // The first wizard is still alive under code 2, so this one takes code 3.
    const FrameId again = FrameCreate(game, ACT_EDIT_STYLE_RESET, 3, ActEditProc, nullptr, nullptr);
    Type(FrameGetChild(again, ACT_EDIT_CHILD_PASSWORD_RESET), 1, u"rowan@orvane.example");
    Press(again, ACT_EDIT_CHILD_RESET);
    NetAccountResetPassEvent sent{};
    StrCopy(sent.email, u"rowan@orvane.example", arrsize(sent.email));
    Post(NET_EVENT_ACCOUNT_RESET_PASS, &sent, sizeof(sent));
    EXPECT_TRUE(FrameGetChild(again, ACT_EDIT_CHILD_DONE));
    // The page is already enabled beneath this box, whereas the error box keeps it disabled until
    // closed.
    EXPECT_TRUE(Enabled(again, ACT_EDIT_CHILD_PASSWORD_RESET));
}

TEST_F(ActWizard, EditEntryPagesHandOutOnlyCompleteFields) {
    // The password page: the new password only when typed the same twice.
    const FrameId password = FrameCreate(game, 0, 5, ActEdPasswordProc, nullptr, nullptr);
    Type(password, 1, u"old-secret");
    Type(password, 3, u"new-secret");
    // Differs from the first typing only in the case of its last letter, which is enough to
    // withhold the new password. The old password is handed out regardless.
    Type(password, 5, u"new-secreT");
    ActEditPasswordFields fields{};
    FrameSendMessage(password, ACT_EDIT_PAGE_MSG_GET_FIELDS, nullptr, &fields);
    EXPECT_EQ(std::u16string(fields.oldPassword), u"old-secret");
    EXPECT_EQ(fields.newPassword[0], 0) << "the typings differ";
    Type(password, 5, u"new-secret");
    FrameSendMessage(password, ACT_EDIT_PAGE_MSG_GET_FIELDS, nullptr, &fields);
    EXPECT_EQ(std::u16string(fields.newPassword), u"new-secret");
    // The address page: the address at its place in the record, then the password.
    const FrameId email = FrameCreate(game, 0, 6, ActEdEmailProc, nullptr, nullptr);
    Type(email, 1, u"new@orvane.example");
    Type(email, 3, u"secret7");
    ActEditEmailFields emailFields{};
    FrameSendMessage(email, ACT_EDIT_PAGE_MSG_GET_FIELDS, nullptr, &emailFields);
    // The record is read as plain 16-bit characters to pin its layout. The address starts at
    // character 36, which is byte 72, and the password at character 100, byte 200, leaving 64
    // characters for the address.
    const wchar* raw = (const wchar*)&emailFields;
    EXPECT_EQ(std::u16string(raw + 36), u"new@orvane.example");
    EXPECT_EQ(std::u16string(raw + 100), u"secret7");
    // One code for each Type call, in order: 8 while the page is incomplete and 7 once it is
    // complete. The password page gives 8 for the old password, 8 for the new one, 8 for the wrong
    // repetition and 7 for the right one. The address page gives 8 for the address alone and 7
    // once the password follows.
    EXPECT_EQ(s_codes, (std::vector<u32>{8, 8, 8, 7, 8, 7}));
}

}  // namespace actwizard
