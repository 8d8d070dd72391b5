// The login front frame, the login dialog and its control on the whole frame
// system with the real controls and the network client's fake: when a login
// is complete, the suffix and the remember boxes, the saved password, the
// order of the dialogs after a login, and a login from the start options to
// the parent's notification that leaves no password behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlPage.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeInstall.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "FrInputFixture.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiServices.h"
#include "Tests/Ov/Ui/UiDemoTexts.h"

namespace {

constexpr u32 SAVE_PASSWORD = 95;
constexpr const char16_t* PASSWORD = u"Tr0ub4dor&3";
constexpr u32 EULA_VERSION = 25;

struct Notified {
    u32 child, code;
    const void* data;
};
std::vector<Notified> s_notified;
std::vector<std::u16string> s_log;

void OnLog(int, const wchar* text) {
    s_log.push_back(text);
}

// The text each frame was last given, as the fake text engine decodes it:
// the text id, then its parameters.
std::map<FrameId, std::u16string> s_decoded;
// The UI messages a listener heard.
std::vector<u32> s_heard;

int DecodedSpyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DECODED_TEXT && msg && ((const FrameMsgDecodedText*)msg)->text)
        s_decoded[hdr->frameId] = ((const FrameMsgDecodedText*)msg)->text;
    return FrameDefProc(hdr, msg, out);
}

int UrlListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_OPEN_URL || hdr->msgId == UI_MSG_OPEN_URL_ASK || hdr->msgId == UI_MSG_OPTIONS) {
        s_heard.push_back(hdr->msgId);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The id a fake decoding starts with; ~0 for a literal.
u32 DecodedId(const std::u16string& decoded) {
    u32 id = 0;
    size_t i = 0;
    for (; i < decoded.size() && decoded[i] >= u'0' && decoded[i] <= u'9'; ++i)
        id = id * 10 + (decoded[i] - u'0');
    return i ? id : ~0u;
}

// The pregame frame's place: it hears what the front frame reports.
int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code >= FRAME_NOTIFY_EX)
            s_notified.push_back({notify.controlId, notify.code, notify.notifyData});
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A net event as the client posts it: every frame that waits hears it.
void Post(u32 type, const void* data, u32 bytes) {
    std::vector<u8> record(sizeof(EventPostHeader) + bytes);
    const EventPostHeader header{type, 0, bytes};
    std::memcpy(record.data(), &header, sizeof(header));
    if (bytes)
        std::memcpy(record.data() + sizeof(header), data, bytes);
    EventTestDispatch(EVENT_POSTED, (u32)record.size(), record.data());
    OsSecureZeroMemory(record.data(), record.size());
}

void PostResult(u32 type, u32 result) {
    Post(type, &result, sizeof(result));
}

class ActLogin : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        FakeNetGameClientGet() = {};
        FakeDownloadGet() = {};
        FakeInstallGet() = {};
        FakeCalls().clear();
        s_notified.clear();
        s_log.clear();
        LogAddHandler(OnLog);
        ParamSetString(PARAM_STRING_EMAIL, u"");
        ParamSetString(PARAM_STRING_CHARACTER, u"");
        ParamSetFlag(PARAM_FLAG_AUTOLOGIN, 0);
        parent = MakeAt(ParentProc, 0, {0, 0, 1024, 768});
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        FrInput::TearDown();
    }

    FrameId CreateFront() {
        front = FrameCreate(parent, 0, 3, ActFrLoginProc, nullptr, u"ActFrLogin");
        return front;
    }
    FrameId Dialog(u32 dialog) const { return FrameGetChild(front, ACT_FR_LOGIN_DIALOG_CHILD + dialog); }
    FrameId Login() const { return Dialog(ACT_DLG_LOGIN); }
    FrameId Container() const { return FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_CONTROL); }
    FrameId Page() const {
        return CtlPageGetPageFrame(FrameGetChild(Container(), ACT_LOGIN_CONTAINER_CHILD_PAGES), ACT_LOGIN_PAGE);
    }
    FrameId Field(u32 code) const { return FrameGetChild(Page(), code); }
    u32 Complete() const {
        u32 complete = 0;
        FrameSendMessage(Container(), ACT_LOGIN_MSG_GET_COMPLETE, nullptr, &complete);
        return complete;
    }
    ActLoginCredentials Credentials() const {
        ActLoginCredentials credentials;
        FrameSendMessage(Container(), ACT_LOGIN_MSG_GET_CREDENTIALS, nullptr, &credentials);
        return credentials;
    }
    void Type(u32 field, const char16_t* text) const {
        CtlEditSetText(Field(field), text);
        FrameNotifyParent(Field(field), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    bool Checked(u32 code) const { return CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(Field(code)) != 0; }

    // A login result as the client posts it.
    void LoginResult(u32 result, u8 acceptedEula, u32 emailStatus = 1) {
        PostResult(NET_EVENT_EMAIL_STATUS, emailStatus);
        NetLoginEvent event{};
        event.result = result;
        event.flag = acceptedEula;
        StrCopy(event.loginName, u"player@orvane.example", arrsize(event.loginName));
        Post(NET_EVENT_LOGIN, &event, sizeof(event));
    }
    // Typed and submitted, without saving the password.
    void LogIn(u8 acceptedEula, u32 emailStatus = 1) {
        Type(ACT_LOGIN_CHILD_ACCOUNT, u"player@orvane.example");
        Type(ACT_LOGIN_CHILD_PASSWORD, PASSWORD);
        FrameSendMessage(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_PRESS, nullptr, nullptr);
        LoginResult(NET_SUCCESS, acceptedEula, emailStatus);
    }

    FrameId parent = 0;
    FrameId front = 0;
};

TEST_F(ActLogin, CompletenessNeedsAnAccountAndAPasswordOrADomain) {
    CreateFront();
    EXPECT_TRUE(FrameIsEnabled(Field(ACT_LOGIN_CHILD_ACCOUNT))) << "the login dialog's account can be typed";
    struct Case {
        const char16_t* account;
        const char16_t* password;
        u32 complete;
    };
    const Case cases[] = {
        {u"", u"", 0},
        {u"", u"pw", 0},
        {u"player@orvane.example", u"", 0},
        {u"player@orvane.example", u"pw", 1},
        {u"corp\\player", u"", 1},  // a domain login needs no password
    };
    for (const Case& c : cases) {
        Type(ACT_LOGIN_CHILD_ACCOUNT, c.account);
        Type(ACT_LOGIN_CHILD_PASSWORD, c.password);
        EXPECT_EQ(Complete(), c.complete) << FakeNarrow(c.account) << " / " << FakeNarrow(c.password);
        // The login button follows the control.
        EXPECT_EQ(FrameIsEnabled(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN)), c.complete == 1);
    }
    // The domain login goes out with its empty password.
    FrameSendMessage(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"login corp\\player password=yes -"});
}

TEST_F(ActLogin, SuffixOfTheChosenOperatorUnlessTheNameHasAnAtSign) {
    CreateFront();
    struct Case {
        u32 territoryIndex;
        const char16_t* typed;
        std::u16string sent;
    };
    const Case cases[] = {
        {0, u"player", u"player"},  // no operator: no suffix
        {1, u"player", u"player@qinglan"},
        {2, u"player", u"player@yunmai"},
        {1, u"player@orvane.example", u"player@orvane.example"},
    };
    for (const Case& c : cases) {
        FrameSendMessage(Container(), ACT_LOGIN_MSG_SET_TERRITORY, (const void*)(unsigned_ptr)c.territoryIndex,
                         nullptr);
        Type(ACT_LOGIN_CHILD_ACCOUNT, c.typed);
        EXPECT_EQ(std::u16string(Credentials().account), c.sent) << c.territoryIndex;
        EXPECT_EQ(FrameGetChild(Field(ACT_LOGIN_CHILD_ACCOUNT), ACT_LOGIN_ACCOUNT_CHILD_SUFFIX) != 0,
                  c.sent != c.typed);
    }
}

TEST_F(ActLogin, RememberBoxesTurnEachOther) {
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 0);
    PrefSetFlag(SAVE_PASSWORD, 0);
    CreateFront();
    // The password's box brings the account's along.
    FrameSendMessage(Field(ACT_LOGIN_CHILD_REMEMBER_PASSWORD), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    EXPECT_TRUE(Checked(ACT_LOGIN_CHILD_REMEMBER));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS), 1u);
    EXPECT_EQ(PrefGetFlag(SAVE_PASSWORD), 1u);
    // The account's box takes the password's down with it.
    FrameSendMessage(Field(ACT_LOGIN_CHILD_REMEMBER), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    EXPECT_FALSE(Checked(ACT_LOGIN_CHILD_REMEMBER_PASSWORD));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS), 0u);
    EXPECT_EQ(PrefGetFlag(SAVE_PASSWORD), 0u);
}

TEST_F(ActLogin, SavedPasswordStandsInUntilAFieldChanges) {
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
    PrefSetFlag(SAVE_PASSWORD, 1);
    PrefSetString(PREF_STRING_EMAIL, u"player@orvane.example");
    ParamSetFlag(PARAM_FLAG_AUTOLOGIN, 1);
    CreateFront();
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"NetGameClientCredentialRead"});
    EXPECT_FALSE(FrameIsEnabled(Field(ACT_LOGIN_CHILD_PASSWORD)));
    // Another account's credential is not taken.
    NetCredentialEvent saved{};
    StrCopy(saved.user, u"other@orvane.example", arrsize(saved.user));
    StrCopy(saved.password, PASSWORD, arrsize(saved.password));
    Post(NET_EVENT_CREDENTIAL_READ, &saved, sizeof(saved));
    EXPECT_EQ(Complete(), 0u);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    FrameDestroy(front);

    // The account's own: complete with an empty field, and with "autologin" it logs in at once.
    CreateFront();
    StrCopy(saved.user, u"player@orvane.example", arrsize(saved.user));
    Post(NET_EVENT_CREDENTIAL_READ, &saved, sizeof(saved));
    EXPECT_EQ(Complete(), 1u);
    EXPECT_EQ(std::u16string(Credentials().password), PASSWORD);
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"login player@orvane.example password=yes -"});
    // Typing drops it: the next login uses what was typed.
    FrameDestroy(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_WAIT));
    Type(ACT_LOGIN_CHILD_PASSWORD, u"typed");
    EXPECT_EQ(std::u16string(Credentials().password), u"typed");
    Type(ACT_LOGIN_CHILD_PASSWORD, u"");
    EXPECT_EQ(Complete(), 0u);
    // A short record is dropped with a log line, not read.
    const u32 truncated = 0;
    Post(NET_EVENT_CREDENTIAL_READ, &truncated, sizeof(truncated));
    OsSecureZeroMemory(&saved, sizeof(saved));
}

TEST_F(ActLogin, DialogOrderAfterALogin) {
    PrefSetFlag(SAVE_PASSWORD, 0);
    struct Case {
        const char* what;
        i32 accountTerritory;
        u8 acceptedEula;
        u32 emailStatus;
        u32 openDialog;  // ACT_DLGS: none, the parent heard 7
    };
    const Case cases[] = {
        {"current agreement taken", 0, EULA_VERSION, 1, ACT_DLGS},
        {"an older agreement", 0, EULA_VERSION - 1, 1, ACT_DLG_EULA},
        {"none taken yet", 2, 0, 1, ACT_DLG_EULA},
        {"no territory", -1, 0, 1, ACT_DLGS},
        {"a territory past the table", 40, 0, 1, ACT_DLGS},
        {"address rejected", 0, EULA_VERSION, 2, ACT_DLG_VALIDATION_ERROR},
        {"address returned", 0, EULA_VERSION, 3, ACT_DLG_VALIDATION_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_notified.clear();
        FakeNetGameClientGet().accountTerritory = c.accountTerritory;
        CreateFront();
        LogIn(c.acceptedEula, c.emailStatus);
        // Nothing is saved: the stored credential is deleted, and its answer lets the login go on.
        if (c.openDialog != ACT_DLG_VALIDATION_ERROR) {
            EXPECT_EQ(FakeCalls().back(), "NetGameClientCredentialDelete");
            PostResult(NET_EVENT_CREDENTIAL_DELETE, NET_SUCCESS);
        }
        for (u32 d = 0; d < ACT_DLGS; ++d) {
            if (d != ACT_DLG_LOGIN) {
                EXPECT_EQ(Dialog(d) != 0, d == c.openDialog) << d;
            }
        }
        if (c.openDialog == ACT_DLGS) {
            ASSERT_EQ(s_notified.size(), 1u);
            EXPECT_EQ(s_notified[0].code, ACT_FR_LOGIN_NOTIFY_DONE);
            EXPECT_FALSE(FrameIsEnabled(front));
        } else {
            EXPECT_TRUE(s_notified.empty());
            EXPECT_FALSE(FrameIsShown(Login()));
        }
        FrameDestroy(front);
    }
}

TEST_F(ActLogin, FailedStoreClearsSavePasswordAndGoesOn) {
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
    PrefSetFlag(SAVE_PASSWORD, 0);
    FakeNetGameClientGet().accountTerritory = -1;
    CreateFront();
    // An answer that no login of this screen waits for moves nothing.
    PostResult(NET_EVENT_CREDENTIAL_DELETE, NET_SUCCESS);
    EXPECT_TRUE(s_notified.empty());
    FrameSendMessage(Field(ACT_LOGIN_CHILD_REMEMBER_PASSWORD), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    LogIn(0);
    EXPECT_EQ(FakeNetGameClientGet().credentialPassword, PASSWORD);
    EXPECT_FALSE(FrameIsShown(Login())) << "waiting for the store";
    EXPECT_TRUE(s_notified.empty());
    PostResult(NET_EVENT_CREDENTIAL_WRITE, NET_ERR_CREDENTIAL_WRITE);
    EXPECT_EQ(PrefGetFlag(SAVE_PASSWORD), 0u);
    EXPECT_NE(std::find(s_log.begin(), s_log.end(), u"Failed to store credentials, resetting save password flag"),
              s_log.end());
    ASSERT_EQ(s_notified.size(), 1u);
    EXPECT_EQ(s_notified[0].code, ACT_FR_LOGIN_NOTIFY_DONE);
    // A second answer finishes nothing twice.
    PostResult(NET_EVENT_CREDENTIAL_WRITE, NET_SUCCESS);
    EXPECT_EQ(s_notified.size(), 1u);
}

// Without a saved password the delete finds nothing and says it failed: that
// is no failure unless a saved credential is still there.
TEST_F(ActLogin, FailedDeleteIsLoggedOnlyWhenACredentialStays) {
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
    FakeNetGameClientGet().accountTerritory = -1;
    struct Case {
        const char* what;
        u32 deleteResult;
        bool read;  // the frame asks whether a credential is left
        u32 readResult;
        bool logged;
    };
    const Case cases[] = {
        {"deleted", NET_SUCCESS, false, 0, false},
        {"nothing was saved", NET_ERR_CREDENTIAL_DELETE, true, NET_ERR_CREDENTIAL_NONE, false},
        {"a saved one stays", NET_ERR_CREDENTIAL_DELETE, true, NET_SUCCESS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefSetFlag(SAVE_PASSWORD, 0);
        s_notified.clear();
        s_log.clear();
        CreateFront();
        LogIn(0);
        ASSERT_EQ(FakeCalls().back(), "NetGameClientCredentialDelete");
        PostResult(NET_EVENT_CREDENTIAL_DELETE, c.deleteResult);
        EXPECT_EQ(FakeCalls().back() == "NetGameClientCredentialRead", c.read);
        if (c.read) {
            EXPECT_TRUE(s_notified.empty()) << "waiting for the check";
            NetCredentialEvent event{};
            event.result = c.readResult;
            if (c.readResult == NET_SUCCESS) {
                StrCopy(event.user, u"player@orvane.example", arrsize(event.user));
                StrCopy(event.password, PASSWORD, arrsize(event.password));
            }
            Post(NET_EVENT_CREDENTIAL_READ, &event, sizeof(event));
        }
        EXPECT_EQ(std::find(s_log.begin(), s_log.end(), u"Failed to store credentials, resetting save password flag") !=
                      s_log.end(),
                  c.logged);
        EXPECT_EQ(PrefGetFlag(SAVE_PASSWORD), 0u);
        ASSERT_EQ(s_notified.size(), 1u);
        EXPECT_EQ(s_notified[0].code, ACT_FR_LOGIN_NOTIFY_DONE);
        // A later answer moves nothing.
        Post(NET_EVENT_CREDENTIAL_READ, nullptr, 0);
        EXPECT_EQ(s_notified.size(), 1u);
        FrameDestroy(front);
    }
}

// The demo's road: the start options fill the account and the character, the
// pregame frame hands on the password, the credential is stored, the
// agreement is accepted, and the parent hears of the account.
TEST_F(ActLogin, StartOptionsLogInThroughTheAgreement) {
    PrefSetFlag(SAVE_PASSWORD, 1);
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
    ParamSetString(PARAM_STRING_EMAIL, u"player@orvane.example");
    ParamSetString(PARAM_STRING_CHARACTER, u"Aria Quill");
    FakeNetGameClientGet().accountTerritory = 0;
    CreateFront();
    NetCredentialEvent none{};
    none.result = NET_ERR_CREDENTIAL_NONE;
    Post(NET_EVENT_CREDENTIAL_READ, &none, sizeof(none));
    ActFrLoginSubmit(front, PASSWORD);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"NetGameClientCredentialRead", "FriendClear"}));
    EXPECT_EQ(FakeNetGameClientGet().portalCalls,
              std::vector<std::string>{"login player@orvane.example password=yes Aria Quill"});
    EXPECT_TRUE(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_WAIT));

    LoginResult(NET_SUCCESS, 0);
    EXPECT_FALSE(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_WAIT));
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD), 1u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"player@orvane.example");
    // The handed-in password is stored as a typed one would be.
    EXPECT_EQ(FakeCalls().back(), "NetGameClientCredentialWrite");
    EXPECT_EQ(FakeNetGameClientGet().credentialUser, u"player@orvane.example");
    EXPECT_EQ(FakeNetGameClientGet().credentialPassword, PASSWORD);
    PostResult(NET_EVENT_CREDENTIAL_WRITE, NET_SUCCESS);
    ASSERT_TRUE(Dialog(ACT_DLG_EULA));
    EXPECT_EQ(FrameGetUserData(Dialog(ACT_DLG_EULA)), 0u);
    FrameNotifyParent(Dialog(ACT_DLG_EULA), ACT_DLG_NOTIFY_OK, EULA_VERSION, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().eulasAccepted, std::vector<u32>{EULA_VERSION});
    EXPECT_FALSE(Dialog(ACT_DLG_EULA));
    ASSERT_EQ(s_notified.size(), 1u);
    EXPECT_EQ(s_notified[0].code, ACT_FR_LOGIN_NOTIFY_DONE);
    const auto* login = (const NetLoginEvent*)s_notified[0].data;
    ASSERT_TRUE(login);
    EXPECT_EQ(std::u16string(login->loginName), u"player@orvane.example");

    // No log line holds the password.
    const std::u16string password(PASSWORD);
    for (const std::u16string& line : s_log)
        EXPECT_EQ(line.find(password), std::u16string::npos) << FakeNarrow(line.c_str());
}

TEST_F(ActLogin, DecliningTheAgreementLogsOutAndShowsTheLoginAgain) {
    PrefSetFlag(SAVE_PASSWORD, 0);
    CreateFront();
    LogIn(0);
    PostResult(NET_EVENT_CREDENTIAL_DELETE, NET_SUCCESS);
    ASSERT_TRUE(Dialog(ACT_DLG_EULA));
    FrameNotifyParent(Dialog(ACT_DLG_EULA), ACT_DLG_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_FALSE(Dialog(ACT_DLG_EULA));
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
    EXPECT_TRUE(FrameIsShown(Login()));
    EXPECT_TRUE(FakeNetGameClientGet().eulasAccepted.empty());
    EXPECT_TRUE(s_notified.empty());
}

// The login screen as the player sees it once the agreement was declined:
// every frame that shows a text shows the one the login dialog, its control
// and the front frame give, and the demo's texts hold it; the dialog's
// buttons and links lead where they should.
TEST_F(ActLogin, TheLoginShownAfterADeclineHasEveryTextAndEveryButtonLeadsOn) {
    PrefSetFlag(SAVE_PASSWORD, 0);
    CreateFront();
    LogIn(0);
    PostResult(NET_EVENT_CREDENTIAL_DELETE, NET_SUCCESS);
    ASSERT_TRUE(Dialog(ACT_DLG_EULA));
    FrameNotifyParent(Dialog(ACT_DLG_EULA), ACT_DLG_NOTIFY_CANCEL, 0, nullptr);
    ASSERT_TRUE(FrameIsShown(Login()));

    // Every frame of the screen watched for the text it is given.
    std::vector<FrameId> frames = {front};
    for (size_t i = 0; i < frames.size(); ++i)
        for (FrameId child = FrameEnumChild(frames[i], FRAME_ENUM_FIRST_CHILD, 0); child;
             child = FrameEnumChild(frames[i], FRAME_ENUM_NEXT_CHILD, child))
            frames.push_back(child);
    s_decoded.clear();
    for (const FrameId frame : frames)
        FrameSubclass(frame, DecodedSpyProc, 0);
    // The fake text engine decodes what the screen asked for as the test says.
    for (int round = 0; round < 4; ++round)
        FakeTextDeliverAll();

    struct Shown {
        const char* what;
        FrameId frame;
        TextId text;
    };
    const Shown shown[] = {
        {"account label", Field(ACT_LOGIN_CHILD_ACCOUNT_TEXT), 171},
        {"remember account", Field(ACT_LOGIN_CHILD_REMEMBER), 175},
        {"password label", Field(ACT_LOGIN_CHILD_PASSWORD_TEXT), 172},
        {"remember password", Field(ACT_LOGIN_CHILD_REMEMBER_PASSWORD), 79567},
        {"log-in button", FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN), 173},
        {"create link", FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_CREATE), 174},
        {"forgotten password link", FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_FORGOT), 177},
        {"network diagnostics link", FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_NET_DIAG), 82770},
        {"support link", FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_SUPPORT), 13},
        {"hide-interface box", FrameGetChild(front, ACT_FR_LOGIN_CHILD_HIDE_UI), 50513},
        {"options button", FrameGetChild(front, ACT_FR_LOGIN_CHILD_OPTIONS), 1345},
    };
    const std::vector<std::pair<u32, std::u16string>> demo = [] {
        std::vector<u32> ids, missing;
        for (const auto& [id, text] : UiDemoTexts())
            ids.push_back(id);
        return UiDemoTextsOf(ids, &missing);
    }();
    auto demoHas = [&](u32 id) {
        return id < 6 || std::any_of(demo.begin(), demo.end(), [&](const auto& t) { return t.first == id; });
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.frame);
        ASSERT_TRUE(s_decoded.count(s.frame));
        EXPECT_EQ(DecodedId(s_decoded[s.frame]), s.text);
        EXPECT_TRUE(demoHas(s.text)) << "the demo has no text " << s.text;
    }
    for (const auto& [frame, decoded] : s_decoded) {
        const u32 id = DecodedId(decoded);
        if (id != ~0u && FrameIsShown(frame)) {
            EXPECT_TRUE(demoHas(id)) << "the demo has no text " << id;
        }
    }

    // The links open their pages, the options button the options, the
    // create link the account creation.
    FrameId listener = MakeAt(UrlListenerProc, 0, {0, 0, 1, 1});
    FrameRegisterMessage(listener, UI_MSG_OPEN_URL);
    FrameRegisterMessage(listener, UI_MSG_OPEN_URL_ASK);
    FrameRegisterMessage(listener, UI_MSG_OPTIONS);
    UrlSetLanguage(0);  // as the shell's start sets it
    s_heard.clear();
    for (const u32 link : {ACT_DLG_LOGIN_CHILD_FORGOT, ACT_DLG_LOGIN_CHILD_SUPPORT})
        FrameNotifyParent(FrameGetChild(Login(), link), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    FrameNotifyParent(FrameGetChild(front, ACT_FR_LOGIN_CHILD_OPTIONS), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_EQ(s_heard, (std::vector<u32>{UI_MSG_OPEN_URL, UI_MSG_OPEN_URL, UI_MSG_OPTIONS}));
    FrameNotifyParent(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_CREATE), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    ASSERT_FALSE(s_notified.empty());
    // The front frame passes it to the pregame with the code the dialog used.
    EXPECT_EQ(s_notified.back().code, (u32)ACT_DLG_NOTIFY_CANCEL);

    // The log-in button logs in again with what was typed.
    FakeNetGameClientGet().portalCalls.clear();
    Type(ACT_LOGIN_CHILD_ACCOUNT, u"player@orvane.example");
    Type(ACT_LOGIN_CHILD_PASSWORD, PASSWORD);
    FrameSendMessage(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"login player@orvane.example password=yes -"});
    FrameDestroy(listener);
}

// The account dialogs' answers: each closes its dialog and either shows the
// login again or goes on with the login that succeeded.
TEST_F(ActLogin, AccountDialogsLeadBackOrOn) {
    PrefSetFlag(SAVE_PASSWORD, 0);
    const FrameId motd = [&] {
        CreateFront();
        return FrameGetChild(front, ACT_FR_LOGIN_CHILD_MOTD);
    }();
    ASSERT_TRUE(motd);

    // A one-time password is asked for: its dialog hides the login and the
    // message of the day; closing it cancels the login and shows them again.
    FrameNotifyParent(Login(), ACT_DLG_NOTIFY_OTP, NET_PORTAL_AUTH_EMAIL, nullptr);
    ASSERT_TRUE(Dialog(ACT_DLG_OTP));
    EXPECT_FALSE(FrameIsShown(Login()));
    EXPECT_FALSE(FrameIsShown(motd));
    FrameNotifyParent(Dialog(ACT_DLG_OTP), ACT_DLG_NOTIFY_OK, 0, nullptr);
    EXPECT_FALSE(Dialog(ACT_DLG_OTP));
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{1});
    EXPECT_TRUE(FrameIsShown(Login()) && FrameIsShown(motd));

    // A choice of game accounts: the chosen alias resumes the portal login.
    FrameNotifyParent(Login(), ACT_DLG_NOTIFY_RESENT, 0, nullptr);
    ASSERT_TRUE(Dialog(ACT_DLG_CHOOSE_ACCOUNT));
    FrameNotifyParent(Dialog(ACT_DLG_CHOOSE_ACCOUNT), ACT_DLG_NOTIFY_OK, 0, (void*)u"second");
    EXPECT_FALSE(Dialog(ACT_DLG_CHOOSE_ACCOUNT));
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"alias second"});
    EXPECT_TRUE(FrameIsShown(Login()));

    // A rejected address, then a change of it: logged out, the login shown
    // again with the old and new addresses in a box.
    LogIn(EULA_VERSION, 2);
    ASSERT_TRUE(Dialog(ACT_DLG_VALIDATION_ERROR));
    FrameNotifyParent(Dialog(ACT_DLG_VALIDATION_ERROR), ACT_DLG_NOTIFY_OK, 0, nullptr);
    ASSERT_TRUE(Dialog(ACT_DLG_RENAME));
    NetAccountChangeNameEvent change{};
    StrCopy(change.loginName, u"player@orvane.example", arrsize(change.loginName));
    StrCopy(change.newName, u"new@orvane.example", arrsize(change.newName));
    FrameNotifyParent(Dialog(ACT_DLG_RENAME), ACT_DLG_NOTIFY_OK, 0, &change);
    EXPECT_FALSE(Dialog(ACT_DLG_RENAME));
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
    EXPECT_TRUE(FrameIsShown(Login()));
    const FrameId changed = FrameGetChild(front, ACT_FR_LOGIN_CHILD_EMAIL_CHANGED);
    EXPECT_TRUE(changed && FrameHasClass(changed, UiErrorTextProc));
    EXPECT_TRUE(FrameGetChild(front, ACT_FR_LOGIN_CHILD_BOTTOM_BAR)) << "the bar keeps its code";
    EXPECT_TRUE(s_notified.empty());

    // The validation mail sent again: the login behind a notice, whose
    // closing goes on to the agreement without a second login.
    FakeNetGameClientGet().portalCalls.clear();
    LogIn(0, 3);
    const size_t logins = FakeNetGameClientGet().portalCalls.size();
    FrameNotifyParent(Dialog(ACT_DLG_VALIDATION_ERROR), ACT_DLG_NOTIFY_RESENT, 0, nullptr);
    EXPECT_FALSE(Dialog(ACT_DLG_VALIDATION_ERROR));
    EXPECT_TRUE(FrameIsShown(Login()));
    const FrameId notice = FrameGetChild(front, ACT_FR_LOGIN_CHILD_NOTICE);
    ASSERT_TRUE(notice);
    FrameNotifyParent(notice, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(Dialog(ACT_DLG_EULA));
    EXPECT_EQ(FakeNetGameClientGet().portalCalls.size(), logins);
}

TEST_F(ActLogin, RatingNoticeFollowsTheTerritory) {
    FakeNetGameClientGet().serverTerritory = 1;
    CreateFront();
    const FrameId rating = FrameGetChild(front, ACT_FR_LOGIN_CHILD_RATING);
    EXPECT_TRUE(rating);
    EXPECT_TRUE(FrameGetChild(front, ACT_FR_LOGIN_CHILD_RATING_REASON));
    EXPECT_TRUE(FrameGetChild(front, ACT_FR_LOGIN_CHILD_RATING_TEXT));
    // The same territory again leaves the notice alone; another removes it.
    PostResult(NET_EVENT_AUTH_READY, 0);
    EXPECT_EQ(FrameGetChild(front, ACT_FR_LOGIN_CHILD_RATING), rating);
    FakeNetGameClientGet().serverTerritory = 0;
    PostResult(NET_EVENT_AUTH_READY, 0);
    EXPECT_FALSE(FrameGetChild(front, ACT_FR_LOGIN_CHILD_RATING));
    EXPECT_FALSE(FrameGetChild(front, ACT_FR_LOGIN_CHILD_RATING_TEXT));
}

TEST_F(ActLogin, FailuresShowTheErrorBox) {
    CreateFront();
    Type(ACT_LOGIN_CHILD_ACCOUNT, u"player@orvane.example");
    Type(ACT_LOGIN_CHILD_PASSWORD, PASSWORD);
    FrameSendMessage(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    LoginResult(8, 0);
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
    const FrameId box = FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_ERROR);
    ASSERT_TRUE(box);
    EXPECT_FALSE(FrameIsEnabled(Login()));
    FrameNotifyParent(box, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(Login()));
    EXPECT_EQ(CtlEditGetTextLength(Field(ACT_LOGIN_CHILD_PASSWORD)), 0u) << "the password is cleared";
    // A short result record is no login: an error box, nothing read past it.
    Type(ACT_LOGIN_CHILD_PASSWORD, PASSWORD);
    FrameSendMessage(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_LOGIN), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    const u32 result = 0;
    Post(NET_EVENT_LOGIN, &result, sizeof(result));
    EXPECT_TRUE(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_ERROR));
    EXPECT_TRUE(s_notified.empty());
    // A malformed name never reaches the network.
    FrameDestroy(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_ERROR));
    FakeNetGameClientGet().portalCalls.clear();
    Type(ACT_LOGIN_CHILD_ACCOUNT, u"pl<ay>er@orvane.example");
    FrameSendMessage(Login(), ACT_DLG_LOGIN_MSG_SUBMIT, PASSWORD, nullptr);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    EXPECT_TRUE(FrameGetChild(Login(), ACT_DLG_LOGIN_CHILD_ERROR));
}

TEST_F(ActLogin, LastLoginMethodValues) {
    const PrefMapping* table = nullptr;
    u32 count = 0;
    ActFrLoginPrefRange(PREF_VALUE_LAST_LOGIN_METHOD, &table, &count);
    ASSERT_EQ(count, 3u);
    for (u32 i = 0; i < count; ++i)
        EXPECT_TRUE(table[i].clientValue == i && table[i].storedCode == i);
    ActFrLoginPrefRange(PREF_VALUE_PREGAME_SCENE, &table, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(table, nullptr);
}

// The error boxes' code 14 asks for the password again: its dialog logs the
// same account in, and its answer becomes the box's.
TEST_F(ActLogin, ReauthenticationBox) {
    FakeNetGameClientGet().loginName = u"player@orvane.example";
    PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, u"Aria Quill");
    UiErrorSetAuthDialog(ActDlgAuthProc);
    const FrameId box = UiErrorCreateCodeTextFrame(parent, 4, UI_ERROR_CODE_REAUTH);
    ASSERT_TRUE(FrameHasClass(box, UiErrorAuthProc));
    const FrameId dialog = FrameGetChild(box, 0);
    ASSERT_TRUE(dialog && FrameHasClass(dialog, ActDlgAuthProc));
    const FrameId container = FrameGetChild(dialog, ACT_DLG_AUTH_CHILD_CONTROL);
    const FrameId page =
        CtlPageGetPageFrame(FrameGetChild(container, ACT_LOGIN_CONTAINER_CHILD_PAGES), ACT_LOGIN_PAGE);
    // No current character: the kept name, the account fixed, no remember boxes.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, ACT_LOGIN_CHILD_ACCOUNT)));
    EXPECT_FALSE(FrameGetChild(page, ACT_LOGIN_CHILD_REMEMBER));
    CtlEditSetText(FrameGetChild(page, ACT_LOGIN_CHILD_PASSWORD), PASSWORD);
    FrameNotifyParent(FrameGetChild(page, ACT_LOGIN_CHILD_PASSWORD), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    FrameSendMessage(FrameGetChild(dialog, ACT_DLG_AUTH_CHILD_LOGIN), CTL_BTN_MSG_PRESS, nullptr, nullptr);
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"login player@orvane.example password=yes -"});
    NetLoginEvent event{};
    Post(NET_EVENT_LOGIN, &event, sizeof(event));
    EXPECT_FALSE(FrameIsValid(box));
    ASSERT_EQ(s_notified.size(), 1u);
    EXPECT_EQ(s_notified[0].child, 4u);
    EXPECT_EQ(s_notified[0].code, UI_ERROR_NOTIFY_YES);
    // Cancelled: the box answers as closed.
    s_notified.clear();
    const FrameId second = UiErrorCreateCodeTextFrame(parent, 4, UI_ERROR_CODE_REAUTH);
    FrameNotifyParent(FrameGetChild(FrameGetChild(second, 0), ACT_DLG_AUTH_CHILD_CANCEL), CTL_BTN_NOTIFY_ACTIVATED, 0,
                      nullptr);
    EXPECT_FALSE(FrameIsValid(second));
    ASSERT_EQ(s_notified.size(), 1u);
    EXPECT_EQ(s_notified[0].code, UI_ERROR_NOTIFY_CLOSED);
}

}  // namespace
