// The network client's portal login on the scripted web gate, up to the
// login transaction with the auth server: the events it posts (14 and its
// results, 205), its log lines, the account list, the second factor, a
// remembered game account, cancellation and notifications of an earlier
// login.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fakes/FakeSspi.h"
#include "Fakes/FakeSteam.h"
#include "Fakes/FakeWeb.h"
#include "GcNet.h"
#include "GcPlatform.h"
#include "GcPortalLogin.h"
#include "GcPortalTestUtil.h"
#include "GcPortalWebState.h"
#include "GcTestFixture.h"
#include "GcTransKinds.h"

namespace {

S2cCharacter Character(u32 transId, const wchar* name, u8 idByte) {
    S2cCharacter rec{S2C_CHARACTER, transId, {idByte}, 0, {}, 0, {}};
    StrCopy(rec.name, name, arrsize(rec.name));
    return rec;
}

class GcPortalLoginTest : public GcFixture {
protected:
    void SetUp() override {
        GcFixture::SetUp();
        FakeWebReset();
        FakeSspiGet() = {};
        GcPortalWebInitialize(u"127.0.0.1:4443");
        // An active auth connection: a login transaction goes out at once.
        Activate(30);
        Events().clear();
    }
    void TearDown() override {
        GcPortalWebShutdown();
        GcFixture::TearDown();
    }

    static std::vector<NetEvent> Of(u32 type) {
        std::vector<NetEvent> found;
        for (const NetEvent& event : Events()) {
            if (event.type == type)
                found.push_back(event);
        }
        return found;
    }
    // The one login event so far.
    static NetLoginEvent LoginEvent() {
        const std::vector<NetEvent> events = Of(NET_EVENT_LOGIN);
        EXPECT_EQ(events.size(), 1u);
        if (events.empty())
            return {};
        EXPECT_EQ(events[0].bytes.size(), 352u);
        return events[0].As<NetLoginEvent>();
    }
    static Gc::GcTransLogin* PendingLogin() {
        Gc::GcTrans* head = GcTransHead();
        return head && head->Type() == GC_TRANS_LOGIN ? static_cast<Gc::GcTransLogin*>(head) : nullptr;
    }
    static std::string Body(std::size_t i) { return FakeWebGet().requests.at(i).body; }
    // The auth server's replies to the pending login: the account, its
    // characters, and the values that end it.
    void AnswerLogin(const std::vector<const wchar*>& characters) {
        const u32 id = PendingLogin()->m_transId;
        S2cAccountInfo info{S2C_ACCOUNT_INFO, id, 4, 0x55, {1}, {2}, {0xAA}, {0xBB}, 6, 0, {}, 1, 42};
        Deliver(info);
        for (u32 i = 0; i < characters.size(); ++i)
            Deliver(Character(id, characters[i], u8(0x11 * (i + 1))));
        Deliver(S2cTwoValues{S2C_LOGIN_VALUES, id, 100, 200, 0});
        GcTransRun();
    }
};

TEST_F(GcPortalLoginTest, LoginEventLayout) {
    struct Field {
        std::size_t offset;
        std::size_t expected;
    };
    const Field fields[] = {
        {offsetof(NetLoginEvent, result), 0},        {offsetof(NetLoginEvent, provider), 4},
        {offsetof(NetLoginEvent, loginName), 68},    {offsetof(NetLoginEvent, characterName), 196},
        {offsetof(NetLoginEvent, address), 236},     {offsetof(NetLoginEvent, territory), 260},
        {offsetof(NetLoginEvent, portalError), 264}, {offsetof(NetLoginEvent, portalServer), 266},
        {offsetof(NetLoginEvent, portalModule), 268}, {offsetof(NetLoginEvent, portalLine), 270},
        {offsetof(NetLoginEvent, emailStatus), 272}, {offsetof(NetLoginEvent, word), 276},
        {offsetof(NetLoginEvent, accountType), 280}, {offsetof(NetLoginEvent, accountId), 284},
        {offsetof(NetLoginEvent, characterId), 300}, {offsetof(NetLoginEvent, maskA), 320},
        {offsetof(NetLoginEvent, maskB), 328},       {offsetof(NetLoginEvent, flag), 336},
        {offsetof(NetLoginEvent, counter), 340},     {offsetof(NetLoginEvent, values), 344},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.offset, field.expected);
    EXPECT_EQ(sizeof(NetLoginEvent), 352u);
}

TEST_F(GcPortalLoginTest, FromThePortalToTheAuthServer) {
    LogCapture log;
    GcAccountGet().characterName[0] = 0;
    FakeWebGet().script = {SessionReply(), UserReply(), AccountsReply({"Main"}), TokenReply()};
    NetGameClientPortalLogin(u"player@example", u"Secret-Pass-7", nullptr);

    ASSERT_EQ(FakeWebGet().requests.size(), 4u);
    EXPECT_EQ(FakeWebGet().requests[2].path, "/my_account/game_accounts.xml");
    EXPECT_EQ(Body(3), "<Request>\n\t<GameCode>ov1</GameCode>\n\t<AccountAlias>Main</AccountAlias>\n</Request>\n");
    Gc::GcTransLogin* login = PendingLogin();
    ASSERT_TRUE(login);
    ASSERT_EQ(login->m_state, (u32)GC_TRANS_SENT);
    EXPECT_EQ(std::vector<u8>(login->m_userId, login->m_userId + 16), kGuidBytes);
    EXPECT_EQ(std::vector<u8>(login->m_token, login->m_token + 16), kGuidBytes);
    EXPECT_TRUE(login->m_noCharacter);
    EXPECT_EQ(Narrow(login->m_portalLoginName), "player@example");

    AnswerLogin({u"Alpha One", u"Beta Two"});

    const NetLoginEvent event = LoginEvent();
    EXPECT_EQ(event.result, 0u);
    EXPECT_EQ(Narrow(event.provider), "Portal");
    EXPECT_EQ(Narrow(event.loginName), "player@example");
    EXPECT_EQ(Narrow(event.characterName), "Alpha One");  // none given: the first listed
    EXPECT_EQ(Narrow(GcAccountGet().characterName), "Alpha One");
    EXPECT_EQ(GcAccountGet().characters.size(), 2u);
    EXPECT_EQ(Of(NET_EVENT_LOGIN_STATE).size(), 1u);

    for (const std::string& line : LogCapture::Lines()) {
        for (const std::string& secret : {std::string("Secret-Pass-7"), std::string("U2VjcmV0LVBhc3MtNw"),
                                          std::string("S3ss10n"), kGuidText})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(GcPortalLoginTest, AccountListTable) {
    struct ListCase {
        const char* name;
        FakeWebReply reply;
        u32 result;
        const char* line;
    };
    const ListCase cases[] = {
        {"none", AccountsReply({}), NET_ERR_PORTAL_NO_ACCOUNT, "No Ov1 account associated with this portal account"},
        {"the request failed", {GC_WEB_DONE, 500, ""}, NET_ERR_PORTAL_ACCOUNTS_FAILED,
         "No Ov1 account associated with this portal account"},
        {"two", AccountsReply({"First", "Second"}), NET_ERR_PORTAL_TOO_MANY_ACCOUNTS,
         "Too many Ov1 accounts associated with this portal account (n=2)"},
    };
    for (const ListCase& c : cases) {
        LogCapture log;
        FakeWebReset();
        Events().clear();
        FakeWebGet().script = {SessionReply(), UserReply(), c.reply};
        NetGameClientPortalLogin(u"player", u"pw", nullptr);
        EXPECT_EQ(LoginEvent().result, c.result) << c.name;
        EXPECT_TRUE(LogCapture::Has(c.line)) << c.name;
        EXPECT_FALSE(PendingLogin()) << c.name;
    }

    // The player picks one of the two.
    NetPortalAccounts accounts;
    NetGameClientPortalGetAccounts(&accounts);
    ASSERT_EQ(accounts.count, 2u);
    EXPECT_EQ(Narrow(accounts.aliases[1]), "Second");
    FakeWebGet().script = {TokenReply()};
    NetGameClientPortalSelectAlias(accounts.aliases[1]);
    EXPECT_NE(FakeWebGet().requests.back().body.find("<AccountAlias>Second</AccountAlias>"), std::string::npos);
    ASSERT_TRUE(PendingLogin());
}

TEST_F(GcPortalLoginTest, NotifyCodesThatAreNotPartOfTheLogin) {
    NetGameClientPortalLogin(u"player", u"pw", nullptr);  // waits for its session
    void* const generation = IGcPortal::S().arg;
    const char* const names[] = {
        "PORTAL_NOTIFY_UNKNOWN_CODE",  // 3
        nullptr,
        "PORTAL_NOTIFY_MIGRATE_ACCOUNT",
        nullptr,  // 6: ignored
        "PORTAL_NOTIFY_AUTH_ASSOCIATE_DEVICE",
        "PORTAL_NOTIFY_AUTH_DISASSOCIATE_DEVICE",
        "PORTAL_NOTIFY_AUTH_PORTAL_ID",
        "PORTAL_NOTIFY_REGISTER_PHONE",
        "PORTAL_NOTIFY_AUTHZ_REQUEST",
        "PORTAL_NOTIFY_GRANT_AUTHZ",
        "PORTAL_NOTIFY_DENY_AUTHZ",
        "PORTAL_NOTIFY_WHITELIST_IP",
        "PORTAL_NOTIFY_PRESENCE_WHISPER",
        "PORTAL_NOTIFY_PRESENCE_CHANNEL_TALK",  // 16
        "PORTAL_NOTIFY_UNKNOWN_CODE",           // 17
    };
    for (u32 code = 3; code <= 17; ++code) {
        if (code == PORTAL_NOTIFY_ACCOUNTS)
            continue;
        LogCapture log;
        Events().clear();
        const GcPortalResult ok{};
        GcPortalLoginNotify(code, &ok, generation);
        const char* name = names[code - 3];
        if (!name) {
            EXPECT_TRUE(Events().empty()) << code;
            EXPECT_TRUE(LogCapture::Lines().empty()) << code;
            continue;
        }
        EXPECT_TRUE(LogCapture::Has(std::string("Unknown PortalNotify code = ") + name)) << code;
        EXPECT_EQ(LoginEvent().result, (u32)NET_ERR_PORTAL_FAILED) << code;
    }
}

TEST_F(GcPortalLoginTest, SecondFactor) {
    FakeWebGet().script = {SessionReply(), Ok("<AuthType>Email</AuthType>")};
    NetGameClientPortalLogin(u"player", u"pw", u"Hero");
    ASSERT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_PORTAL_OTP});
    EXPECT_EQ(Events()[0].As<u32>(), (u32)NET_PORTAL_AUTH_EMAIL);
    EXPECT_EQ(Narrow(GcAccountGet().characterName), "Hero");

    Events().clear();
    FakeWebGet().script = {UserReply(), AccountsReply({"Main"}), TokenReply()};
    NetGameClientPortalSubmitOtp(u"123456", false);
    Gc::GcTransLogin* login = PendingLogin();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->m_noCharacter);
    EXPECT_EQ(Narrow(login->m_event.characterName), "Hero");
    EXPECT_TRUE(Events().empty());

    // A refused one-time password ends the login with the portal's code.
    GcTransShutdown();
    FakeWebGet().script = {SessionReply(), Ok("<AuthType>Totp</AuthType>")};
    NetGameClientPortalLogin(u"player", u"pw", u"Hero");
    Events().clear();
    FakeWebGet().script = {{GC_WEB_DONE, 403, "<Error code=\"42\" server=\"3\" module=\"4\" line=\"5\"/>"}};
    NetGameClientPortalSubmitOtp(u"000000", true);
    const NetLoginEvent event = LoginEvent();
    EXPECT_EQ(event.result, (u32)NET_ERR_PORTAL_CODE_42);
    EXPECT_EQ(event.portalError, 42u);
    EXPECT_EQ(event.portalServer, 3u);
    EXPECT_EQ(event.portalModule, 4u);
    EXPECT_EQ(event.portalLine, 5u);
}

TEST_F(GcPortalLoginTest, PortalFailuresEndTheLogin) {
    struct FailCase {
        const char* name;
        std::vector<FakeWebReply> script;
        u32 result;
        bool failureLine;
    };
    const FailCase cases[] = {
        {"session not found", {{GC_WEB_DONE, 404, ""}}, 52, false},
        {"login refused with code 42", {SessionReply(), {GC_WEB_DONE, 401, "<Error code=\"42\"/>"}}, 242, false},
        {"login refused with code 17", {SessionReply(), {GC_WEB_DONE, 401, "<Error code=\"17\"/>"}}, 17, false},
        {"no connection", {{GC_WEB_FAILED, 0, ""}}, 58, false},
        {"token without a GUID", {SessionReply(), UserReply(), AccountsReply({"M"}), Ok("<Token>x</Token>")}, 243,
         true},
        {"token server error", {SessionReply(), UserReply(), AccountsReply({"M"}), {GC_WEB_DONE, 503, ""}}, 48, true},
    };
    for (const FailCase& c : cases) {
        LogCapture log;
        FakeWebReset();
        Events().clear();
        FakeWebGet().script.assign(c.script.begin(), c.script.end());
        NetGameClientPortalLogin(u"player", u"pw", nullptr);
        EXPECT_EQ(LoginEvent().result, c.result) << c.name;
        EXPECT_EQ(LogCapture::Has("Portal login failure"), c.failureLine) << c.name;
        EXPECT_FALSE(PendingLogin()) << c.name;
    }

    // Integrated login where there is no security package.
    FakeWebReset();
    Events().clear();
    FakeSspiGet().noPackage = true;
    FakeWebGet().script = {SessionReply()};
    NetGameClientPortalLogin(u"DOM\\user", u"", nullptr);
    EXPECT_EQ(LoginEvent().result, (u32)NET_ERR_PORTAL_FAILED);

    // No web gate.
    GcPortalWebShutdown();
    Events().clear();
    NetGameClientPortalLogin(u"player", u"pw", nullptr);
    EXPECT_EQ(LoginEvent().result, (u32)NET_ERR_PORTAL_NOT_SET_UP);
}

TEST_F(GcPortalLoginTest, NullPasswordUsesTheRememberedAccount) {
    FakeWebGet().script = {SessionReply(), UserReply(), AccountsReply({"Main"}), TokenReply()};
    NetGameClientPortalLogin(u"player", u"pw", nullptr);
    ASSERT_TRUE(PendingLogin());
    GcTransShutdown();

    FakeWebReset();
    FakeWebGet().script = {TokenReply()};
    NetGameClientPortalLogin(nullptr, nullptr, u"Hero");
    ASSERT_EQ(FakeWebGet().requests.size(), 1u);
    EXPECT_EQ(FakeWebGet().requests[0].path, "/my_account/token.xml");
    EXPECT_NE(Body(0).find("<AccountAlias>Main</AccountAlias>"), std::string::npos);
    Gc::GcTransLogin* login = PendingLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(Narrow(login->m_event.characterName), "Hero");
    EXPECT_EQ(Narrow(login->m_portalLoginName), "player");
    EXPECT_EQ(Narrow(login->m_event.provider), "Portal");
}

TEST_F(GcPortalLoginTest, CancelAndEarlierLogins) {
    // Cancelled while the session is asked for: the login request never leaves.
    NetGameClientPortalLogin(u"player", u"pw", nullptr);
    NetGameClientCancel(GC_TRANS_LOGIN);
    EXPECT_EQ(LoginEvent().result, (u32)NET_ERR_USER_CANCELED);
    FakeWebComplete(0, SessionReply());
    EXPECT_EQ(FakeWebGet().requests.size(), 1u);
    EXPECT_EQ(Events().size(), 1u);

    // A second login while the first runs: the first ends as cancelled.
    FakeWebReset();
    Events().clear();
    NetGameClientPortalLogin(u"first", u"pw", nullptr);
    NetGameClientPortalLogin(u"second", u"pw", nullptr);
    EXPECT_EQ(LoginEvent().result, (u32)NET_ERR_USER_CANCELED);
    FakeWebComplete(0, SessionReply());
    EXPECT_EQ(FakeWebGet().requests.size(), 2u);
    FakeWebGet().script = {UserReply(), AccountsReply({"Main"}), TokenReply()};
    FakeWebComplete(1, SessionReply());
    ASSERT_TRUE(PendingLogin());
    EXPECT_EQ(Narrow(PendingLogin()->m_portalLoginName), "second");

    // A posted notification of an earlier login, and posted records that
    // are not notifications, change nothing.
    GcTransShutdown();
    Events().clear();
    const u32 generation = (u32)(std::uintptr_t)IGcPortal::S().arg;
    u8 record[40] = {};
    std::memcpy(record + 4, &generation, 4);
    const u32 stale = generation - 1;
    u8 old[40] = {};
    std::memcpy(old + 4, &stale, 4);
    GcPortalLoginOnPosted(old, sizeof(old));
    GcPortalLoginOnPosted(record, 12);
    u32 count = 1;  // one alias announced, none there
    std::memcpy(record + 36, &count, 4);
    record[0] = PORTAL_NOTIFY_ACCOUNTS;
    GcPortalLoginOnPosted(record, sizeof(record));
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(PendingLogin());
}

//----------------------------------------------------------------------------
// The Steam login: the platform's ticket as the portal password
//----------------------------------------------------------------------------
class GcSteamLoginTest : public GcPortalLoginTest {
protected:
    static constexpr u64 STEAM_ID = 76561197960287930ull;
    void SetUp() override {
        GcPortalLoginTest::SetUp();
        FakeSteamGet() = {};
        FakeSteamGet().initResult = true;
        FakeSteamGet().steamId = STEAM_ID;
        bool needsElevation = false;
        ASSERT_TRUE(GcPlatformInitialize(&needsElevation, GcNetOnPlatformReport, nullptr));
    }
    void TearDown() override {
        GcPlatformShutdown();
        FakeSteamGet() = {};
        GcPortalLoginTest::TearDown();
    }
    // A ticket of the platform, as the login screen asks for one first.
    static void Ticket() {
        NetGameClientSteamRequestTicket();
        FakeSteamDeliverTicket(FakeSteamGet().nextTicket - 1, STEAM_RESULT_OK, {0x5A, 0x01, 0xC3});
        Events().clear();
    }
};

TEST_F(GcSteamLoginTest, TicketIsThePasswordOfTheSteamProvider) {
    const struct {
        bool allowCreate;
        const wchar* loginName;
        std::string name;   // sent as the login name
        bool noCreate;
    } cases[] = {
        {false, u"steam.player", "steam.player", true},
        {true, nullptr, std::to_string(STEAM_ID), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebReset();
        GcTransShutdown();
        Ticket();
        FakeWebGet().script = {SessionReply(), UserReply(), AccountsReply({"Main"}), TokenReply()};
        NetGameClientSteamLogin(c.allowCreate, c.loginName);
        ASSERT_EQ(FakeWebGet().requests.size(), 4u);
        const std::string body = Body(1);
        EXPECT_NE(body.find("<LoginName>" + c.name + "</LoginName>"), std::string::npos) << body;
        EXPECT_NE(body.find("\t<Provider>Steam</Provider>\n\t<Password>" + Base64("5a01c3") + "</Password>\n"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find("<NoSync />"), std::string::npos) << body;
        EXPECT_EQ(body.find("<NoCreate />") != std::string::npos, c.noCreate) << body;
        Gc::GcTransLogin* login = PendingLogin();
        ASSERT_TRUE(login);
        EXPECT_EQ(Narrow(login->m_event.provider), "Steam");
        EXPECT_EQ(Narrow(login->m_portalLoginName), c.name);
    }

    // The login ends as a portal login does, with the provider kind of a platform.
    AnswerLogin({u"Alpha One"});
    const NetLoginEvent event = LoginEvent();
    EXPECT_EQ(event.result, 0u);
    EXPECT_EQ(Narrow(event.provider), "Steam");
    EXPECT_EQ(NetGameClientGetLoginProvider(), (u32)NET_LOGIN_PROVIDER_OTHER);
    EXPECT_EQ(NetGameClientGetLoginProvider(), 2u);
}

TEST_F(GcSteamLoginTest, NeedsATicket) {
    EXPECT_DEATH(NetGameClientSteamLogin(true, nullptr), "authToken");
    GcPlatformShutdown();
    EXPECT_DEATH(NetGameClientSteamLogin(true, nullptr), "authToken");
}

}  // namespace
