// The portal web gate on the scripted HTTPS client: the requests it makes,
// byte for byte; how each reply is judged; the limits on what a reply may
// carry; aborts; and the integrated login on the scripted security package.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fakes/FakeSspi.h"
#include "Fakes/FakeWeb.h"
#include "GcPortalTestUtil.h"
#include "GcPortalWeb.h"

namespace {

struct Note {
    u32 code;
    GcPortalResult hdr;
    u32 authType = 0;
    std::vector<u8> token;
    std::vector<std::u16string> aliases;
};
std::vector<Note> s_notes;

void OnNotify(u32 code, const GcPortalResult* payload, void*) {
    Note note{code, *payload};
    if (code == PORTAL_NOTIFY_OTP)
        note.authType = ((const GcPortalOtpNotify*)payload)->authType;
    if (code == PORTAL_NOTIFY_TOKEN) {
        const u8* token = ((const GcPortalTokenNotify*)payload)->token;
        note.token.assign(token, token + 16);
    }
    if (code == PORTAL_NOTIFY_ACCOUNTS) {
        const auto* accounts = (const GcPortalAccountsNotify*)payload;
        for (u32 i = 0; i < accounts->count; ++i)
            note.aliases.emplace_back(accounts->aliases[i]);
    }
    s_notes.push_back(note);
}

class GcPortalWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeWebReset();
        FakeSspiGet() = {};
        s_notes.clear();
        GcPortalWebInitialize(u"127.0.0.1:4443");
        GcPortalWebSetNotify(OnNotify, nullptr);
    }
    void TearDown() override {
        GcPortalWebShutdown();
        EXPECT_EQ(FakeSspiGet().buffersOut, 0);
    }

    // A session opened by a portal login; its requests and notes forgotten.
    void OpenSession() {
        s_notes.clear();
        FakeWebGet().requests.clear();
        FakeWebGet().script = {SessionReply(), UserReply()};
        GcPortalWebLogin(u"user", u"pw");
        ASSERT_EQ(s_notes.size(), 1u);
        ASSERT_EQ(s_notes[0].hdr.result, 0u);
        s_notes.clear();
        FakeWebGet().requests.clear();
    }
    static const FakeWebRequest& Request(std::size_t i) { return FakeWebGet().requests.at(i); }
    // The one note, after the given replies to an account list request.
    static Note Accounts(const FakeWebReply& reply) {
        s_notes.clear();
        FakeWebGet().script = {reply};
        GcPortalWebGetAccounts(u"ov1");
        EXPECT_EQ(s_notes.size(), 1u);
        return s_notes.empty() ? Note{} : s_notes[0];
    }
};

TEST_F(GcPortalWebTest, PortalLoginRequests) {
    LogCapture log;
    FakeWebGet().script = {SessionReply("S3ss10n"), UserReply()};
    GcPortalWebLogin(u"a&b<c>\"'", u"p\u00e4ss");
    ASSERT_EQ(FakeWebGet().requests.size(), 2u);

    const FakeWebRequest& session = Request(0);
    EXPECT_EQ(session.host, "127.0.0.1");
    EXPECT_TRUE(session.secure);
    EXPECT_EQ(session.port, 4443u);
    EXPECT_EQ(session.method, (u32)GC_WEB_GET);
    EXPECT_EQ(session.path, "/session/create.xml");
    EXPECT_EQ(session.headers.size(), 1u);
    EXPECT_EQ(session.Header("Authorization"), "Quill 0");
    EXPECT_EQ(session.body, "");

    const FakeWebRequest& login = Request(1);
    EXPECT_EQ(login.method, (u32)GC_WEB_POST);
    EXPECT_EQ(login.path, "/users/login.xml");
    EXPECT_EQ(login.Header("Authorization"), "Quill S3ss10n");
    EXPECT_EQ(login.body,
              "<Request>\n\t<GameCode>ov1</GameCode>\n\t<LoginName>a&amp;b&lt;c&gt;&quot;&apos;</LoginName>\n"
              "\t<Provider>Portal</Provider>\n\t<Password>" +
                  Base64("p\xC3\xA4ss") + "</Password>\n</Request>\n");

    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_SESSION);
    EXPECT_EQ(s_notes[0].hdr.result, 0u);
    u8 userId[16];
    GcPortalWebGetUserId(userId);
    EXPECT_EQ(std::vector<u8>(userId, userId + 16), kGuidBytes);
    EXPECT_FALSE(GcPortalWebIsBusy());

    // Host and path only; no secret.
    EXPECT_TRUE(LogCapture::Has("BeginRequest host 127.0.0.1 target /session/create.xml"));
    EXPECT_TRUE(LogCapture::Has("BeginRequest host 127.0.0.1 target /users/login.xml"));
    for (const std::string& line : LogCapture::Lines()) {
        for (const std::string& secret : {std::string("S3ss10n"), Base64("p\xC3\xA4ss"), kGuidText})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(GcPortalWebTest, PasswordAndPlatformForms) {
    // No backslash and no password: the portal's provider with an empty password.
    FakeWebGet().script = {SessionReply(), UserReply()};
    GcPortalWebLogin(u"plain", u"");
    EXPECT_EQ(Request(1).body,
              "<Request>\n\t<GameCode>ov1</GameCode>\n\t<LoginName>plain</LoginName>\n"
              "\t<Provider>Portal</Provider>\n\t<Password></Password>\n</Request>\n");

    // A password is cut to 202 bytes of UTF-8, never in the middle of a character.
    FakeWebGet().requests.clear();
    FakeWebGet().script = {SessionReply(), UserReply()};
    GcPortalWebLogin(u"user", std::u16string(101, u'\u00e9').c_str());
    std::string cut;
    for (int i = 0; i < 101; ++i)
        cut += "\xC3\xA9";
    EXPECT_NE(Request(1).body.find("<Password>" + Base64(cut.substr(0, 202)) + "</Password>"), std::string::npos);

    FakeWebGet().requests.clear();
    FakeWebGet().script = {SessionReply(), UserReply()};
    GcPortalWebLoginPlatform("Steam", u"76561", "0a1b2c", false);
    EXPECT_EQ(Request(1).body,
              "<Request>\n\t<GameCode>ov1</GameCode>\n\t<LoginName>76561</LoginName>\n"
              "\t<Provider>Steam</Provider>\n\t<Password>" +
                  Base64("0a1b2c") + "</Password>\n\t<NoCreate />\n\t<NoSync />\n</Request>\n");
    FakeWebGet().requests.clear();
    FakeWebGet().script = {SessionReply(), UserReply()};
    GcPortalWebLoginPlatform("Steam", u"76561", "0a1b2c", true);
    EXPECT_EQ(Request(1).body.find("<NoCreate />"), std::string::npos);
    EXPECT_NE(Request(1).body.find("<NoSync />"), std::string::npos);
}

struct StatusCase {
    const char* name;
    FakeWebReply reply;
    GcPortalResult expected;
};

TEST_F(GcPortalWebTest, ReplyStatusTable) {
    OpenSession();
    const std::string error = "<Error code=\"42\" server=\"3\" module=\"65535\" line=\"-2\"/>";
    const StatusCase cases[] = {
        {"200", AccountsReply({"A"}), {0, 0, 0, 0}},
        {"204 empty Reply", {GC_WEB_DONE, 204, "<Reply/>"}, {0, 0, 0, 0}},
        {"404", {GC_WEB_DONE, 404, error}, {52, 0, 0, 0}},
        {"403 with Error", {GC_WEB_DONE, 403, error}, {42, 3, 65535, 0xFFFE}},
        {"400 Error without code", {GC_WEB_DONE, 400, "<Error server=\"9\"/>"}, {243, 9, 0, 0}},
        {"400 Error code 0", {GC_WEB_DONE, 400, "<Error code=\"0\" line=\"5\"/>"}, {243, 0, 0, 5}},
        {"400 other body", {GC_WEB_DONE, 400, "<Reply><Error code=\"42\"/></Reply>"}, {243, 0, 0, 0}},
        {"400 no XML", {GC_WEB_DONE, 400, "Bad Request"}, {243, 0, 0, 0}},
        {"500", {GC_WEB_DONE, 500, error}, {48, 0, 0, 0}},
        {"302", {GC_WEB_DONE, 302, ""}, {243, 0, 0, 0}},
        {"101", {GC_WEB_DONE, 101, ""}, {243, 0, 0, 0}},
        {"transport failure", {GC_WEB_FAILED, 0, ""}, {58, 0, 0, 0}},
        {"transport code 2", {2, 0, ""}, {58, 0, 0, 0}},
        {"other transport code", {7, 0, ""}, {48, 0, 0, 0}},
        {"200 not a Reply", {GC_WEB_DONE, 200, "<Answer/>"}, {243, 0, 0, 0}},
        {"200 malformed", {GC_WEB_DONE, 200, "<Reply><Row>"}, {243, 0, 0, 0}},
        {"200 lower-case reply", {GC_WEB_DONE, 200, "<reply><Row><Alias>A</Alias></Row></reply>"}, {0, 0, 0, 0}},
    };
    for (const StatusCase& c : cases) {
        const Note note = Accounts(c.reply);
        EXPECT_EQ(note.code, (u32)PORTAL_NOTIFY_ACCOUNTS) << c.name;
        EXPECT_EQ(note.hdr.result, c.expected.result) << c.name;
        EXPECT_EQ(note.hdr.server, c.expected.server) << c.name;
        EXPECT_EQ(note.hdr.module, c.expected.module) << c.name;
        EXPECT_EQ(note.hdr.line, c.expected.line) << c.name;
        if (note.hdr.result) {
            EXPECT_TRUE(note.aliases.empty()) << c.name;
        }
    }
}

TEST_F(GcPortalWebTest, AccountListsAndTheirLimits) {
    OpenSession();
    const Note two = Accounts(AccountsReply({"First", "S&amp;cond \xC3\xA9"}));
    EXPECT_EQ(Request(0).path, "/my_account/game_accounts.xml");
    EXPECT_EQ(Request(0).Header("Authorization"), "Quill S3ss10n");
    EXPECT_EQ(Request(0).body, "<Request>\n\t<GameCode>ov1</GameCode>\n</Request>\n");
    EXPECT_EQ(two.hdr.result, 0u);
    EXPECT_EQ(two.aliases, (std::vector<std::u16string>{u"First", u"S&cond \u00e9"}));
    EXPECT_TRUE(Accounts(Ok("<Row><Id>1</Id></Row><Alias>NotInARow</Alias>")).aliases.empty());

    std::vector<std::string> many(PORTAL_ALIASES_MAX, "a");
    EXPECT_EQ(Accounts(AccountsReply(many)).aliases.size(), PORTAL_ALIASES_MAX);
    many.push_back("a");
    const std::string longest(PORTAL_ALIAS_CHARS, 'x');
    struct LimitCase {
        const char* name;
        FakeWebReply reply;
        u32 result;
    };
    const LimitCase limits[] = {
        {"64 characters", AccountsReply({longest}), 0},
        {"65 aliases", AccountsReply(many), 243},
        {"65 characters", AccountsReply({longest + "x"}), 243},
        {"an empty alias", AccountsReply({""}), 243},
        {"not UTF-8", AccountsReply({"a\xFF"}), 243},
        {"beyond 16 bits", AccountsReply({"\xF0\x9F\x98\x80"}), 243},
        {"markup in an alias", AccountsReply({"a<b/>"}), 243},
        {"a bad alias after a good one", AccountsReply({"Good", "&bad;"}), 243},
    };
    for (const LimitCase& c : limits) {
        const Note note = Accounts(c.reply);
        EXPECT_EQ(note.hdr.result, c.result) << c.name;
        EXPECT_EQ(note.aliases.size(), c.result ? 0u : 1u) << c.name;
    }
}

TEST_F(GcPortalWebTest, SessionLimits) {
    struct SessionCase {
        const char* name;
        FakeWebReply reply;
        bool taken;
    };
    const SessionCase cases[] = {
        {"128 bytes", SessionReply(std::string(PORTAL_SESSION_TEXT_MAX, 's')), true},
        {"129 bytes", SessionReply(std::string(PORTAL_SESSION_TEXT_MAX + 1, 's')), false},
        {"empty", SessionReply(""), false},
        {"line break", SessionReply("ab\r\nX-Injected: 1"), false},
        {"no Session", Ok("<Token>x</Token>"), false},
        {"not a Reply", {GC_WEB_DONE, 200, "<Session>abc</Session>"}, false},
    };
    for (const SessionCase& c : cases) {
        FakeWebGet().requests.clear();
        s_notes.clear();
        FakeWebGet().script = {c.reply, UserReply()};
        GcPortalWebLogin(u"user", u"pw");
        ASSERT_EQ(s_notes.size(), 1u) << c.name;
        EXPECT_EQ(s_notes[0].hdr.result, c.taken ? 0u : 243u) << c.name;
        // A refused session sends no login.
        EXPECT_EQ(FakeWebGet().requests.size(), c.taken ? 2u : 1u) << c.name;
        if (c.taken) {
            EXPECT_EQ(Request(1).Header("Authorization"), "Quill " + std::string(PORTAL_SESSION_TEXT_MAX, 's'));
        }
        FakeWebGet().script.clear();
    }
}

TEST_F(GcPortalWebTest, SecondFactorTypes) {
    const char* const names[] = {"None", "SMS", "Smartphone", "Vasco", "Email", "Totp"};
    for (u32 type = 0; type < PORTAL_AUTH_TYPES; ++type) {
        s_notes.clear();
        FakeWebGet().script = {SessionReply(), Ok(std::string("<AuthType>") + names[type] + "</AuthType>")};
        GcPortalWebLogin(u"user", u"pw");
        ASSERT_EQ(s_notes.size(), 1u);
        EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_OTP) << names[type];
        EXPECT_EQ(s_notes[0].hdr.result, 0u);
        EXPECT_EQ(s_notes[0].authType, type);
    }
    for (const char* other : {"Fax", "totp", ""}) {
        s_notes.clear();
        FakeWebGet().script = {SessionReply(), Ok(std::string("<AuthType>") + other + "</AuthType>")};
        GcPortalWebLogin(u"user", u"pw");
        ASSERT_EQ(s_notes.size(), 1u);
        EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_SESSION) << other;
        EXPECT_EQ(s_notes[0].hdr.result, 243u) << other;
    }
}

TEST_F(GcPortalWebTest, OneTimePassword) {
    FakeWebGet().script = {SessionReply(), Ok("<AuthType>Totp</AuthType>")};
    GcPortalWebLogin(u"user", u"pw");
    s_notes.clear();
    FakeWebGet().requests.clear();

    FakeWebGet().script = {UserReply()};
    GcPortalWebSubmitOtp(u"12<34", true);
    EXPECT_EQ(Request(0).path, "/my_account/upgrade_login.xml");
    EXPECT_EQ(Request(0).Header("Authorization"), "Quill S3ss10n");
    EXPECT_EQ(Request(0).body, "<Request>\n\t<Otp>12&lt;34</Otp>\n\t<AllowlistIp/>\n</Request>\n");
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_SESSION);
    EXPECT_EQ(s_notes[0].hdr.result, 0u);

    // Failures come back as the second factor's code.
    s_notes.clear();
    FakeWebGet().script = {{GC_WEB_DONE, 403, "<Error code=\"42\"/>"}};
    GcPortalWebSubmitOtp(u"000000", false);
    EXPECT_EQ(FakeWebGet().requests.back().body, "<Request>\n\t<Otp>000000</Otp>\n\t\n</Request>\n");
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_OTP);
    EXPECT_EQ(s_notes[0].hdr.result, 42u);
    s_notes.clear();
    FakeWebGet().script = {Ok("<UserId>not-a-guid</UserId>")};
    GcPortalWebSubmitOtp(u"000000", false);
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_OTP);
    EXPECT_EQ(s_notes[0].hdr.result, 243u);
}

TEST_F(GcPortalWebTest, TokenAndGuids) {
    OpenSession();
    FakeWebGet().script = {TokenReply()};
    GcPortalWebGetToken(u"ov1", u"M&in");
    EXPECT_EQ(Request(0).path, "/my_account/token.xml");
    EXPECT_EQ(Request(0).body,
              "<Request>\n\t<GameCode>ov1</GameCode>\n\t<AccountAlias>M&amp;in</AccountAlias>\n</Request>\n");
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_TOKEN);
    EXPECT_EQ(s_notes[0].hdr.result, 0u);
    EXPECT_EQ(s_notes[0].token, kGuidBytes);

    struct GuidCase {
        std::string text;
        bool taken;
    };
    const GuidCase guids[] = {
        {"00112233445566778899AABBCCDDEEFF", true},
        {"\n  " + kGuidText + "  \n", true},
        {"{" + kGuidText + "}", false},
        {kGuidText + "0", false},
        {kGuidText.substr(1), false},
        {kGuidText + " x", false},
        {"00112233-4455-6677-8899-aabbccddeefg", false},
        {"", false},
    };
    for (const GuidCase& g : guids) {
        s_notes.clear();
        FakeWebGet().script = {Ok("<Token>" + g.text + "</Token>")};
        GcPortalWebGetToken(u"ov1", u"Main");
        ASSERT_EQ(s_notes.size(), 1u);
        EXPECT_EQ(s_notes[0].hdr.result, g.taken ? 0u : 243u) << g.text;
    }
    s_notes.clear();
    FakeWebGet().script = {Ok("<UserId>" + kGuidText + "</UserId>")};
    GcPortalWebGetToken(u"ov1", u"Main");
    EXPECT_EQ(s_notes.at(0).hdr.result, 243u);  // no Token
}

TEST_F(GcPortalWebTest, OperationsWithoutASessionAnswerAtOnce) {
    GcPortalWebGetAccounts(u"ov1");
    GcPortalWebGetToken(u"ov1", u"Main");
    GcPortalWebSubmitOtp(u"1", false);
    EXPECT_TRUE(FakeWebGet().requests.empty());
    ASSERT_EQ(s_notes.size(), 3u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_ACCOUNTS);
    EXPECT_EQ(s_notes[1].code, (u32)PORTAL_NOTIFY_TOKEN);
    EXPECT_EQ(s_notes[2].code, (u32)PORTAL_NOTIFY_OTP);
    for (const Note& note : s_notes)
        EXPECT_EQ(note.hdr.result, 1u);
    EXPECT_FALSE(GcPortalWebIsBusy());
}

TEST_F(GcPortalWebTest, AbortDropsWhatIsOnItsWay) {
    // Between the session and the login: the login never leaves.
    GcPortalWebLogin(u"user", u"pw");
    ASSERT_EQ(FakeWebWaiting(), 1u);
    EXPECT_TRUE(GcPortalWebIsBusy());
    GcPortalWebAbort();
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_SESSION);
    EXPECT_EQ(s_notes[0].hdr.result, 1u);
    FakeWebComplete(0, SessionReply());
    EXPECT_EQ(FakeWebGet().requests.size(), 1u);
    EXPECT_EQ(s_notes.size(), 1u);
    EXPECT_FALSE(GcPortalWebIsBusy());
    GcPortalWebGetAccounts(u"ov1");  // the late session was not taken
    EXPECT_EQ(FakeWebGet().requests.size(), 1u);
    EXPECT_EQ(s_notes.back().hdr.result, 1u);

    // The session is gone with it, and an aborted list's late reply changes nothing.
    OpenSession();
    GcPortalWebGetAccounts(u"ov1");
    GcPortalWebAbort();
    FakeWebComplete(0, AccountsReply({"A"}));
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_ACCOUNTS);
    EXPECT_EQ(s_notes[0].hdr.result, 1u);
    GcPortalWebGetAccounts(u"ov1");
    EXPECT_EQ(FakeWebGet().requests.size(), 1u);
    EXPECT_EQ(s_notes.back().hdr.result, 1u);  // no session

    // Shutdown ends a running request without telling anyone.
    OpenSession();
    GcPortalWebGetAccounts(u"ov1");
    GcPortalWebShutdown();
    EXPECT_EQ(FakeWebWaiting(), 0u);
    EXPECT_TRUE(s_notes.empty());
    EXPECT_FALSE(GcPortalWebIsSetUp());
}

TEST_F(GcPortalWebTest, IntegratedLoginExchangesTokens) {
    FakeWebGet().script = {SessionReply(), Ok("<Session>S3ss10n</Session><KeyData>" + Base64("CHALLENGE") +
                                                  "</KeyData>"),
                           UserReply()};
    GcPortalWebLogin(u"DOM\\user;extra", u"");
    ASSERT_EQ(FakeWebGet().requests.size(), 3u);
    EXPECT_EQ(Request(1).body, "<Request>\n\t<GameCode>ov1</GameCode>\n\t<LoginName>DOM\\user;extra</LoginName>\n"
                               "\t<Provider>Ad</Provider>\n\t<KeyData>" +
                                   Base64("NEGOTIATE") + "</KeyData>\n</Request>\n");
    EXPECT_EQ(Request(2).path, "/my_account/upgrade_login.xml");
    EXPECT_EQ(Request(2).body, "<Request>\n\t<Session>S3ss10n</Session>\n\t<KeyData>" +
                                   Base64("AUTHENTICATE user CHALLENGE") + "</KeyData>\n</Request>\n");
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_SESSION);
    EXPECT_EQ(s_notes[0].hdr.result, 0u);
    EXPECT_EQ(FakeSspiGet().calls.front(), "acquire NTLM outbound domain=DOM user=user password=no");
    EXPECT_EQ(FakeSspiCount("free credentials"), 1u);
    EXPECT_EQ(FakeSspiCount("delete context"), 1u);
}

TEST_F(GcPortalWebTest, IntegratedLoginFailures) {
    const FakeWebReply challenge = Ok("<Session>S3ss10n</Session><KeyData>" + Base64("CHALLENGE") + "</KeyData>");
    struct IntegratedCase {
        const char* name;
        void (*script)(const FakeWebReply& challenge);
        u32 result;
        std::size_t requests;
    };
    const IntegratedCase cases[] = {
        {"no package, as on this platform", [](const FakeWebReply&) { FakeSspiGet().noPackage = true; }, 243, 1},
        {"refused logon",
         [](const FakeWebReply& c) {
             FakeSspiGet().acceptedPassword = "other";
             FakeWebGet().script.push_back(c);
         },
         11, 2},
        {"KeyData that is no Base64",
         [](const FakeWebReply&) { FakeWebGet().script.push_back(Ok("<Session>S</Session><KeyData>@@@@</KeyData>")); },
         243, 2},
        {"no KeyData", [](const FakeWebReply&) { FakeWebGet().script.push_back(Ok("<Session>S</Session>")); }, 243,
         2},
        {"a token the package does not take",
         [](const FakeWebReply&) {
             FakeWebGet().script.push_back(Ok("<Session>S</Session><KeyData>" + Base64("OTHER") + "</KeyData>"));
         },
         48, 2},
    };
    for (const IntegratedCase& c : cases) {
        FakeWebReset();
        FakeSspiGet() = {};
        s_notes.clear();
        FakeWebGet().script = {SessionReply()};
        c.script(challenge);
        GcPortalWebLogin(u"DOM\\user", u"");
        ASSERT_EQ(s_notes.size(), 1u) << c.name;
        EXPECT_EQ(s_notes[0].code, (u32)PORTAL_NOTIFY_SESSION) << c.name;
        EXPECT_EQ(s_notes[0].hdr.result, c.result) << c.name;
        EXPECT_EQ(FakeWebGet().requests.size(), c.requests) << c.name;
        EXPECT_EQ(FakeSspiGet().buffersOut, 0) << c.name;
    }
}

TEST_F(GcPortalWebTest, PortalOption) {
    struct OptionCase {
        const wchar* text;
        bool setUp;
        const char* host;
        u32 port;
    };
    const OptionCase cases[] = {
        {u"localhost:8443", true, "localhost", 8443},
        {u"127.0.0.1", true, "127.0.0.1", 0},
        {u"[::1]:443", true, "[::1]", 443},
        {u"", true, PORTAL_HOST_DEFAULT, 0},
        {nullptr, true, PORTAL_HOST_DEFAULT, 0},
        {u"host:0", false, "", 0},
        {u"host:65536", false, "", 0},
        {u"host:", false, "", 0},
        {u":443", false, "", 0},
        {u"a/b:443", false, "", 0},
        {u"user@host", false, "", 0},
        {u"[::1", false, "", 0},
    };
    for (const OptionCase& c : cases) {
        GcPortalWebShutdown();
        GcPortalWebInitialize(c.text);
        GcPortalWebSetNotify(OnNotify, nullptr);
        EXPECT_EQ(GcPortalWebIsSetUp(), c.setUp) << (c.text ? Narrow(c.text) : "null");
        if (!c.setUp)
            continue;
        FakeWebGet().requests.clear();
        GcPortalWebLogin(u"user", u"pw");
        EXPECT_EQ(Request(0).host, c.host);
        EXPECT_EQ(Request(0).port, c.port);
        EXPECT_TRUE(Request(0).secure);
        GcPortalWebAbort();
    }
}

}  // namespace
