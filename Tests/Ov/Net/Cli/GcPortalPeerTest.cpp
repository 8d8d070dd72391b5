// The portal login end to end: the real HTTPS client against the loopback
// portal over TLS, then the token's login at the loopback auth server, both
// serving one demo account read from its file as the tools read it. Each
// scenario runs in a child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"
#include "GcNet.h"
#include "GcPortalWeb.h"
#include "GcScenario.h"
#include "GcTransKinds.h"
#include "Ov/Net/Cli/Web/GcWeb.h"
#include "Ov/Param/Param.h"
#include "Tools/PortalPeer/PortalPeer.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

using namespace GcScenario;

// As ov.sh writes it, with ids in lower and upper case.
const char kAccountText[] =
    "# the loopback peers' account\n"
    "email = tester@orvane.example\n"
    "password = 9f3a77c01d2e4b65a8c0ffee\n"
    "alias = Tester\n"
    "user id = 8e1f2d3c-4b5a-4697-8877-66554433ab21\n"
    "token = C0FFEE12-3456-4789-ABCD-EF0123456789\n"
    "second factor = None\n"
    "character = Aria Quill\n"
    "character = Tobin Reed\n";

struct Peers {
    PortalPeerScript portal;
    u32 secondFactor = DEMO_SECOND_FACTOR_NONE;
    bool authTakesOtherToken = false;  // the auth server holds another token than the portal gives
};

DemoAccount s_account;
PortalPeer* s_portal;
ServerPeer* s_auth;

std::u16string Wide(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    wide.resize(StrFromUtf8(wide.data(), text.c_str(), u32(wide.size())));
    return std::u16string(wide.c_str());
}

// The account from a private file, as both peers' programs read theirs.
DemoAccount ReadAccount(u32 secondFactor) {
    const std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/PortalPeerAccount.txt";
    std::string text = kAccountText;
    if (secondFactor != DEMO_SECOND_FACTOR_NONE)
        text += std::string("second factor = ") + DemoSecondFactorName(secondFactor) + "\notp = 246810\n";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    CHECK(fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size()));
    close(fd);
    DemoAccount account;
    std::string error;
    CHECK(DemoAccountRead(path, &account, &error));
    return account;
}

void Create(const EventInfo*, const void*) {
    CreateBase();
    GcNetSetServerPort(s_auth->GamePort());
    NetGameClientSetAuthServer(s_auth->AuthServer().c_str());
    CHECK(NetGameClientStartup(nullptr));
}

void RunScenario(const Peers& peers, void (*scenario)()) {
    LogAddHandler(OnLog);
    ExeInitialize();
    setenv("no_proxy", "127.0.0.1", 1);
    s_account = ReadAccount(peers.secondFactor);
    ServerPeerScript authScript;
    ServerPeerTakeAccount(s_account, &authScript);
    if (peers.authTakesOtherToken)
        authScript.token[15] ^= 0x5A;
    ServerPeer auth(authScript);
    PortalPeer portal(peers.portal, s_account);
    CHECK(auth.AuthPort() && portal.Port());
    s_auth = &auth;
    s_portal = &portal;
    // The client trusts the loopback portal's test CA and is sent to it.
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    CHECK(key && OsRegSetString(key, GC_WEB_CA_FILE_SETTING, Wide(PortalPeer::CaFile()).c_str()));
    OsRegCloseKey(key);
    ParamSetString(PARAM_STRING_PORTAL, Wide(portal.Address()).c_str());
    Run(Create, scenario, [] { NetGameClientShutdown(); });
}

#define EXPECT_SCENARIO(peers, scenario) EXPECT_SCENARIO_CHILD(120, RunScenario(peers, scenario))

void Login() {
    OnContext([] {
        NetGameClientPortalLogin(Wide(s_account.email).c_str(), Wide(s_account.password).c_str(), nullptr);
    });
}

std::vector<std::string> Paths() {
    return s_portal->Seen().Paths();
}

// Nothing of the account's secrets, nor the portal's session, in any line.
void CheckNoSecretLogged() {
    std::vector<std::string> secrets = {s_account.password, DemoGuidText(s_account.token)};
    for (const PortalPeerRequest& request : s_portal->Seen().requests) {
        if (request.path != PORTAL_PATH_SESSION)
            secrets.push_back(request.authorization.substr(6));
    }
    std::lock_guard<std::mutex> lock(s_lock);
    for (const std::u16string& line : s_logs) {
        const std::string narrow(line.begin(), line.end());
        for (const std::string& secret : secrets) {
            if (!secret.empty() && narrow.find(secret) != std::string::npos) {
                std::fprintf(stderr, "a secret in the log: %s\n", narrow.c_str());
                g_scenarioFailed = true;
            }
        }
    }
}

// The login's result: the provider, the account's name and its characters.
void CheckLoggedIn() {
    const NetLoginEvent event = LastEvent<NetLoginEvent>(NET_EVENT_LOGIN);
    CHECK(event.result == NET_SUCCESS);
    CHECK(std::u16string(event.provider) == u"Portal");
    CHECK(std::u16string(event.loginName) == Wide(s_account.email));
    CHECK(std::u16string(event.characterName) == u"Aria Quill");
    CHECK(s_auth->Seen().loginsRefused == 0);
    OnContext([] {
        CHECK(NetGameClientGetLoginProvider() == NET_LOGIN_PROVIDER_PORTAL);
        // The user id that the gate read from the portal's GUID text is the file's.
        u8 userId[16];
        GcPortalWebGetUserId(userId);
        CHECK(std::memcmp(userId, s_account.userId, 16) == 0);
        u32 count = 0;
        CharacterInfo character;
        for (; NetGameClientGetCharacter(count, &character); ++count) {
            CHECK(count < s_account.characters.size() &&
                  std::u16string(character.characterName) == s_account.characters[count].name);
        }
        CHECK(count == s_account.characters.size());
    });
    CheckNoSecretLogged();
}

//----------------------------------------------------------------------------
// Session, login, account list, token, then the auth server
//----------------------------------------------------------------------------
void WholeLogin() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    CheckLoggedIn();
    CHECK(Paths() == (std::vector<std::string>{PORTAL_PATH_SESSION, PORTAL_PATH_LOGIN, PORTAL_PATH_ACCOUNTS,
                                               PORTAL_PATH_TOKEN}));
    const PortalPeerSeen seen = s_portal->Seen();
    CHECK(seen.authRefused == 0 && seen.handshakeFailures == 0);
    CHECK(seen.connections == 1);  // kept open from request to request
}

TEST(GcPortalPeer, LoginThroughThePortalToTheAuthServer) {
    EXPECT_SCENARIO(Peers{}, WholeLogin);
}

void SecondFactor() {
    Login();
    CHECK(WaitResult(NET_EVENT_PORTAL_OTP) == NET_PORTAL_AUTH_TOTP);
    {
        std::lock_guard<std::mutex> lock(s_lock);
        CHECK(Count(NET_EVENT_LOGIN) == 0);
    }
    OnContext([] { NetGameClientPortalSubmitOtp(u"246810", false); });
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    CheckLoggedIn();
    CHECK(Paths() == (std::vector<std::string>{PORTAL_PATH_SESSION, PORTAL_PATH_LOGIN, PORTAL_PATH_UPGRADE,
                                               PORTAL_PATH_ACCOUNTS, PORTAL_PATH_TOKEN}));
}

TEST(GcPortalPeer, SecondFactorThenTheOneTimePassword) {
    Peers peers;
    peers.secondFactor = DEMO_SECOND_FACTOR_TOTP;
    EXPECT_SCENARIO(peers, SecondFactor);
}

//----------------------------------------------------------------------------
// Failures: the certificate, the game accounts and the token
//----------------------------------------------------------------------------
struct FailCase {
    const char* name;
    Peers peers;
    u32 result;
    const char16_t* line;            // logged by the client, or null
    std::vector<std::string> paths;  // what the portal saw
};
const FailCase* s_case;

void Fails() {
    Login();
    const u32 result = WaitResult(NET_EVENT_LOGIN);
    if (result != s_case->result)
        std::fprintf(stderr, "%s: result %u\n", s_case->name, result);
    CHECK(result == s_case->result);
    if (s_case->line && !WaitLogged(s_case->line)) {
        std::fprintf(stderr, "%s: no line with the expected text; lines:\n", s_case->name);
        PrintLogs();
        g_scenarioFailed = true;
    }
    CHECK(Paths() == s_case->paths);
    const bool refusedAtAuth = s_case->peers.authTakesOtherToken;
    CHECK(s_auth->Seen().loginsRefused == (refusedAtAuth ? 1u : 0u));
    OnContext([] {
        CharacterInfo character;
        CHECK(!NetGameClientGetCharacter(0, &character));
    });
    CheckNoSecretLogged();
}

TEST(GcPortalPeer, FailuresEndTheLogin) {
    const std::vector<std::string> none;
    const std::vector<std::string> toAccounts = {PORTAL_PATH_SESSION, PORTAL_PATH_LOGIN, PORTAL_PATH_ACCOUNTS};
    const std::vector<std::string> toToken = {PORTAL_PATH_SESSION, PORTAL_PATH_LOGIN, PORTAL_PATH_ACCOUNTS,
                                              PORTAL_PATH_TOKEN};
    Peers otherCa, wrongName, twoAliases, noAlias, otherToken;
    otherCa.portal.cert = PortalPeerCert::OTHER_CA;
    wrongName.portal.cert = PortalPeerCert::WRONG_NAME;
    twoAliases.portal.aliases = 2;
    noAlias.portal.aliases = 0;
    otherToken.authTakesOtherToken = true;
    const FailCase cases[] = {
        {"certificate of another CA", otherCa, NET_ERR_AUTH_NOT_REACHABLE, u"Web request invalid certificate", none},
        {"certificate of another name", wrongName, NET_ERR_AUTH_NOT_REACHABLE,
         u"Web request invalid certificate (invalid common name: 'CN = wrong.orvane.example')", none},
        {"two game accounts", twoAliases, NET_ERR_PORTAL_TOO_MANY_ACCOUNTS,
         u"Too many Ov1 accounts associated with this portal account (n=2)", toAccounts},
        {"no game account", noAlias, NET_ERR_PORTAL_NO_ACCOUNT, u"No Ov1 account associated with this portal account",
         toAccounts},
        {"a token the auth server refuses", otherToken, SERVER_PEER_LOGIN_REFUSED, nullptr, toToken},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        s_case = &c;
        EXPECT_SCENARIO(c.peers, Fails);
    }
}

//----------------------------------------------------------------------------
// An abort between the session's reply and the login request
//----------------------------------------------------------------------------
// The portal holds its reply to the session until ReleaseDelay.
Peers HoldingTheSession() {
    Peers peers;
    peers.portal.delayPath = PORTAL_PATH_SESSION;
    peers.portal.delayMs = 120000;
    return peers;
}

// A login whose session request the portal holds.
void LoginHeldAtTheSession() {
    Login();
    CHECK(s_portal->WaitFor([](const PortalPeerSeen& seen) { return !seen.requests.empty(); }, WAIT_MS));
}

void AbortAfterTheSession() {
    LoginHeldAtTheSession();
    OnContext([] { NetGameClientCancel(GC_TRANS_LOGIN); });
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_ERR_USER_CANCELED);
    // The held session goes out now, and reaches the client after the abort.
    s_portal->ReleaseDelay();
    CHECK(WaitLogged(u"Portal: a session that came after an abort is dropped; no login is sent"));
    CHECK(Paths() == std::vector<std::string>{PORTAL_PATH_SESSION});
    std::lock_guard<std::mutex> lock(s_lock);
    CHECK(Count(NET_EVENT_LOGIN) == 1);
}

TEST(GcPortalPeer, AbortBetweenSessionAndLoginSendsNoLogin) {
    EXPECT_SCENARIO(HoldingTheSession(), AbortAfterTheSession);
}

//----------------------------------------------------------------------------
// The shutdown with a portal request in flight
//----------------------------------------------------------------------------
bool NamedThreadRuns(const char16_t* name) {
    struct Look {
        const char16_t* name;
        bool found;
    } look{name, false};
    ExeThreadListVisit(
        [](const ExeThreadList& list, void* param) {
            auto* l = (Look*)param;
            for (const ExeThreadRecord* t = list.head; t; t = t->next)
                l->found = l->found || std::u16string(t->name) == l->name;
        },
        &look);
    return look.found;
}

void ShutdownInFlight() {
    OnContext([] { CHECK(NamedThreadRuns(u"GcWeb")); });
    LoginHeldAtTheSession();
    // The held reply does not hold the shutdown, which ends the web thread.
    OnContext([] { NetGameClientShutdown(); });
    CHECK(!NamedThreadRuns(u"GcWeb"));
    s_portal->ReleaseDelay();
    CHECK(Paths() == std::vector<std::string>{PORTAL_PATH_SESSION});
    std::lock_guard<std::mutex> lock(s_lock);
    CHECK(Count(NET_EVENT_LOGIN) == 0);
}

TEST(GcPortalPeer, ShutdownEndsTheWebThreadWithARequestInFlight) {
    EXPECT_SCENARIO(HoldingTheSession(), ShutdownInFlight);
}

}  // namespace

#undef EXPECT_SCENARIO
