// The network client against the loopback auth and game server over real
// sockets: preambles, key agreement, hellos, the login and play replies, the
// game connection and its own messages, both keystreams across bulk traffic,
// and the faults a server can commit, each scenario in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeSteam.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcNet.h"
#include "GcPeerSession.h"
#include "GcPlatform.h"
#include "GcScenario.h"
#include "GcSrv.h"
#include "GcTrans.h"
#include "Net/GameLib/GmRules.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

using namespace GcScenario;

constexpr u64 BULK_BYTES = 10u << 20;

u32 s_notices;          // bulk notices seen, each checked against its number
bool s_noticesInOrder = true;
bool s_withNet = true;  // the scenario starts the whole network client

bool TapNotice(u32 type, const void* data, u32 bytes) {
    if (type != NET_EVENT_NOTICE || bytes != sizeof(NetNoticeEvent))
        return false;
    const auto* notice = (const NetNoticeEvent*)data;
    const u32 n = s_notices++;
    if (notice->type != n || notice->value != ~n || notice->text[0] != char16_t(u'A' + n % 26) ||
        notice->text[255] != 0)
        s_noticesInOrder = false;
    return true;
}

void Create(const EventInfo*, const void*) {
    CreateBase();
    s_tap = TapNotice;
    if (!s_withNet)
        return;
    StartOnPeer();
}

void RunScenario(const ServerPeerScript& script, void (*scenario)()) {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeer peer(script);
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    Run(Create, scenario, s_withNet ? +[] { NetGameClientShutdown(); } : nullptr);
}

#define EXPECT_SCENARIO(script, scenario) EXPECT_SCENARIO_CHILD(120, RunScenario(script, scenario))

//----------------------------------------------------------------------------
// A whole session
//----------------------------------------------------------------------------
void WholeSession() {
    ConnectGame();
    const ServerPeerSeen seen = s_peer->Seen();
    // The auth preamble, then the hello and the login in order.
    CHECK(seen.authPreamble == (std::vector<u32>{0x000C0400, ProgramGetBuild(), ProgramGetId(), 4}));
    CHECK(seen.authIds.size() >= 3 && seen.authIds[0] == 1 && seen.authIds[1] == 2);
    CHECK(!seen.badPreamble);
    // The game preamble: magic, build, program, value, map, first word,
    // account id, character id, second and third words.
    CHECK(seen.gamePreamble.size() == 16);
    if (seen.gamePreamble.size() == 16) {
        CHECK(seen.gamePreamble[0] == 0x000C0500 && seen.gamePreamble[1] == ProgramGetBuild());
        CHECK(seen.gamePreamble[3] == 5 && seen.gamePreamble[4] == 77 && seen.gamePreamble[5] == 1);
        CHECK(seen.gamePreamble[6] == 0xA2A1);  // the account id of the login's reply
        CHECK(seen.gamePreamble[14] == 2 && seen.gamePreamble[15] == 3);
    }
    // Both hellos once, with the same id and the platform's numbers.
    CHECK(seen.gameIds == (std::vector<u32>{GC_GAME_C2S_HELLO, GC_GAME_C2S_HELLO_PLATFORM}));
    OsSystemInfo info;
    OsGetSystemInfo(&info);
    if (seen.helloSystem.size() == 240 && seen.helloPlatform.size() == 324) {
        const u8* system = seen.helloSystem.data();
        const u8* platform = seen.helloPlatform.data();
        CHECK(std::memcmp(system + 4, platform + 4, 16) == 0);
        u32 processors, memoryMb, steamDeck;
        std::memcpy(&processors, system + 48, 4);
        std::memcpy(&memoryMb, platform + 28, 4);
        std::memcpy(&steamDeck, platform + 20, 4);
        CHECK(processors == info.processors && memoryMb == info.memoryMb && steamDeck == 0);
        const std::u16string platformName((const char16_t*)(platform + 36));
        const std::u16string agent((const char16_t*)(platform + 68));
        CHECK(platformName == u"Windows");
        const std::string build = std::to_string(ProgramGetBuild());
        CHECK(agent == u"Ov/" + std::u16string(build.begin(), build.end()) + u".0 (Win32)");
    }
    // The login's result carries what the replies said; its character is listed.
    const NetLoginEvent login = LastEvent<NetLoginEvent>(NET_EVENT_LOGIN);
    CHECK(login.result == NET_SUCCESS && login.emailStatus == 1 && login.accountId[0] == 0xA1);
    OnContext([] {
        CharacterInfo character{};
        CHECK(NetGameClientGetCharacter(0, &character));
        CHECK(std::u16string(character.characterName) == u"Peer Tester" && character.lastWord == 7);
        CHECK(GcGameGetConn() != nullptr && FakeAgentGet().conn == GcGameGetConn());
    });

    // Leaving the map: the leave message at once, the socket after the delay
    // on the stepped clock.
    ExeTimeTestSetManual(true);
    OnContext([] { GcGameCmdClose(false); });
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& s) { return s.gameIds.size() == 3 && s.gameIds[2] == 8; },
                          WAIT_MS));
    OnContext([] { CHECK(GcGameCmdIsConnecting() && GcGameCmdGetError() == GC_GAME_ERR_CLOSED); });
    ExeTimeTestStep(GC_GAME_CLOSE_DELAY_MS - 100);
    OnContext([] {});
    OnContext([] { CHECK(GcGameCmdIsConnecting()); });
    CHECK(s_peer->Seen().disconnects == 0);
    ExeTimeTestStep(200);
    CHECK(WaitOnContext([] { return !GcGameCmdIsConnecting(); }));
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& s) { return s.disconnects >= 1; }, WAIT_MS));
    OnContext([] { CHECK(GcGameGetConn() == nullptr && FakeAgentGet().conn == nullptr); });
    // The loss was reported with the client's own closing code.
    CHECK(WaitResult(NET_EVENT_GAME_LOST) == GC_GAME_ERR_CLOSED);

    // The next map's connection: connected, and no second hello in this process.
    const NetPlayEvent play = LastEvent<NetPlayEvent>(NET_EVENT_PLAY);
    OnContext([&] { NetGameClientGameConnect(5, 78, play.address, 1, 2, 3); });
    CHECK(WaitResult(NET_EVENT_GAME_CONNECT, 2) == NET_SUCCESS);
    // A message of its own after the connection's start: whatever the client
    // sent first has arrived before it.
    OnContext([] {
        const u32 perf[] = {GC_GAME_C2S_PERF, 0, 0};
        MsgConnSend(GcGameGetConn(), sizeof(perf), perf);
    });
    CHECK(WaitFor([] { return s_peer->Seen().perfReceived == 1; }));
    CHECK(s_peer->Seen().gameSessions == 2);
    CHECK(s_peer->Seen().gameIds ==
          (std::vector<u32>{GC_GAME_C2S_HELLO, GC_GAME_C2S_HELLO_PLATFORM, GC_GAME_C2S_LEAVE, GC_GAME_C2S_PERF}));
}

TEST(GcSession, LoginPlayAndGameConnection) {
    EXPECT_SCENARIO(ServerPeerScript{}, WholeSession);
}

//----------------------------------------------------------------------------
// A new account, asked for without a login
//----------------------------------------------------------------------------
void CreateAccounts() {
    OnContext([] { NetGameClientAccountCreate(u"new@orvane.example", u"secret77"); });
    CHECK(WaitResult(NET_EVENT_ACCOUNT_CREATE) == NET_SUCCESS);
    const NetAccountCreateEvent created = LastEvent<NetAccountCreateEvent>(NET_EVENT_ACCOUNT_CREATE);
    CHECK(std::u16string(created.email) == u"new@orvane.example");
    // The server gets the address and the digest, never the password.
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.accountsCreated.size() == 1);
    if (seen.accountsCreated.size() == 1) {
        u8 digest[GM_LOGIN_DIGEST_BYTES];
        GmLoginDigest(u"new@orvane.example", u"secret77", digest);
        CHECK(seen.accountsCreated[0].email == u"new@orvane.example");
        CHECK(std::memcmp(seen.accountsCreated[0].digest, digest, sizeof(digest)) == 0);
    }
    // An address the table holds, in any case, is refused; so is the second
    // creation of the new one.
    OnContext([] {
        NetGameClientAccountCreate(u"Taken@Orvane.example", u"secret77");
        NetGameClientAccountCreate(u"new@orvane.example", u"another1");
    });
    CHECK(WaitResult(NET_EVENT_ACCOUNT_CREATE, 2) == SERVER_PEER_ACCOUNT_EXISTS);
    CHECK(WaitResult(NET_EVENT_ACCOUNT_CREATE, 3) == SERVER_PEER_ACCOUNT_EXISTS);
    CHECK(s_peer->Seen().accountsCreated.size() == 1);
    CHECK(s_peer->Seen().authIds.back() == 57);
}

TEST(GcSession, AccountCreationWithoutALogin) {
    ServerPeerScript script;
    script.accounts.push_back({u"taken@orvane.example", {}});
    EXPECT_SCENARIO(script, CreateAccounts);
}

//----------------------------------------------------------------------------
// Both keystreams stay in step across 10 MB each way
//----------------------------------------------------------------------------
void Bulk() {
    ConnectGame();
    // The client's side: performance replies numbered in their first field.
    OnContext([] {
        struct {
            u32 id, frameMs, gamepad;
        } msg{GC_GAME_C2S_PERF, 0, 0};
        for (u64 sent = 0; sent < BULK_BYTES; sent += 10) {
            MsgConnSend(GcGameGetConn(), sizeof(msg), &msg);
            ++msg.frameMs;
            msg.gamepad = msg.frameMs & 1;
        }
        NetGameClientSetFlushInterval(0);
        NetGameClientFlush();
    });
    const u64 expected = (BULK_BYTES + 9) / 10;
    CHECK(s_peer->WaitFor([&](const ServerPeerSeen& s) { return s.perfReceived == expected; }, 60000));
    CHECK(s_peer->Seen().perfInOrder);
    // The server's side: the notices it streamed after the hellos.
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.bulkSent >= BULK_BYTES);
    const u32 notices = u32(seen.bulkSent / (2 + 4 + 4 + 2 * (2 + 2 * 255)));
    CHECK(WaitFor([&] { return s_notices == notices; }));
    {
        std::lock_guard<std::mutex> lock(s_lock);
        CHECK(s_noticesInOrder);
    }
    // A working connection that the server drops is reported as lost.
    s_peer->DisconnectGame();
    CHECK(WaitResult(NET_EVENT_GAME_LOST) == GC_GAME_ERR_LOST);
}

TEST(GcSession, KeystreamsStayInStepAcrossBulkTraffic) {
    ServerPeerScript script;
    script.bulkBytes = BULK_BYTES;
    EXPECT_SCENARIO(script, Bulk);
}

//----------------------------------------------------------------------------
// Faults of the server
//----------------------------------------------------------------------------
struct FaultCase {
    const char* name;
    ServerPeerFault fault;
    u32 loginResult;
    const char16_t* logPart;  // a line the client must have logged; null for a success
};

const FaultCase kFaults[] = {
    {"key reply split across reads", ServerPeerFault::SPLIT_HANDSHAKE, NET_SUCCESS, nullptr},
    {"error record", ServerPeerFault::ERROR_RECORD, 58, u"refused"},
    {"unknown message id", ServerPeerFault::UNKNOWN_ID, NET_ERR_DISCONNECTED, u"32767"},
    {"disconnect in mid-transaction", ServerPeerFault::DISCONNECT, NET_ERR_DISCONNECTED, u"Login server connection lost"},
    {"silent server", ServerPeerFault::SILENT, NET_ERR_DISCONNECTED, u"no reply"},
    {"garbage bytes", ServerPeerFault::GARBAGE, NET_ERR_DISCONNECTED, u"the stream is refused"},
};
const FaultCase* s_fault;

void Fault() {
    OnContext([] { GcTransSetTimeoutMs(30000); });
    Login();
    if (s_fault->fault == ServerPeerFault::SILENT) {
        CHECK(WaitFor([] {
            const ServerPeerSeen seen = s_peer->Seen();
            return !seen.authIds.empty() && seen.authIds.back() == 56;
        }));
        ExeTimeTestSetManual(true);
        ExeTimeTestStep(30000 + 100);
        OnContext([] { GcTransRun(); });
    }
    const u32 result = WaitResult(NET_EVENT_LOGIN);
    if (result != s_fault->loginResult)
        std::fprintf(stderr, "%s: login result %u\n", s_fault->name, result);
    CHECK(result == s_fault->loginResult);
    if (s_fault->logPart && !Logged(s_fault->logPart)) {
        std::fprintf(stderr, "%s: no log line with the expected text; lines:\n", s_fault->name);
        PrintLogs();
        g_scenarioFailed = true;
    }
    // A failed connection is closed: the peer sees its socket go.
    if (s_fault->loginResult != NET_SUCCESS)
        CHECK(s_peer->WaitFor([](const ServerPeerSeen& s) { return s.disconnects >= 1; }, WAIT_MS));
}

TEST(GcSession, ServerFaults) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        s_fault = &c;
        ServerPeerScript script;
        script.authFault = c.fault;
        EXPECT_SCENARIO(script, Fault);
    }
}

//----------------------------------------------------------------------------
// A server that connects and never answers the key exchange
//----------------------------------------------------------------------------
// The time-out runs from the context's time when the client took the
// connection; the clock stops soon after (well within the second of margin).
void SilentHandshake() {
    Login();
    // The client's key message arrives once its auth layer took the connection.
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& s) { return s.silentBytes > 0; }, WAIT_MS));
    ExeTimeTestSetManual(true);
    ExeTimeTestStep(GC_AUTH_HANDSHAKE_TIMEOUT_MS_DEFAULT - 1000);
    OnContext([] {});
    OnContext([] { CHECK(Gc::GcAuthCmdQueryServerError(nullptr) == NET_PENDING); });
    CHECK(s_peer->Seen().disconnects == 0);
    CHECK(Count(NET_EVENT_LOGIN) == 0);
    ExeTimeTestStep(2000);
    CHECK(WaitResult(NET_EVENT_LOGIN) == GC_CONN_QUERY_NOT_REACHABLE);
    CHECK(Logged(u"did not complete the handshake within 60000 ms"));
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& s) { return s.disconnects == 1; }, WAIT_MS));
    // The next request connects again, and this time the server answers.
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN, 2) == NET_SUCCESS);
    CHECK(s_peer->Seen().authSessions == 2);
}

TEST(GcSession, SilentHandshakeTimesOutAndTheNextRequestConnectsAgain) {
    ServerPeerScript script;
    script.authFault = ServerPeerFault::SILENT_HANDSHAKE;
    EXPECT_SCENARIO(script, SilentHandshake);
}

//----------------------------------------------------------------------------
// The game connection's own messages
//----------------------------------------------------------------------------
void Latency() {
    OnContext([] { FakeGrDevice().perfCounter = 50; });
    ConnectGame();
    CHECK(WaitFor([] { return Count(NET_EVENT_LATENCY) == 4; }));
    OnContext([] {
        u32 latest, average;
        NetGameClientGetLatency(&latest, &average);
        CHECK(latest == 20);
        CHECK(average == 30);
    });
    // The performance query is answered with the frame time and gamepad mode.
    CHECK(WaitFor([] { return s_peer->Seen().perfReceived == 1; }));
    CHECK(s_peer->Seen().lastPerf[0] == 1000 / 50 && s_peer->Seen().lastPerf[1] == 0);
    // The server's error becomes the connection's, and the loss reports it.
    OnContext([] { CHECK(GcGameCmdGetError() == 99); });
    s_peer->DisconnectGame();
    CHECK(WaitResult(NET_EVENT_GAME_LOST) == 99);
}

TEST(GcSession, LatencyHistoryPerformanceAndServerError) {
    ServerPeerScript script;
    // 6000 is reported (event 162) but not kept; 40, 30, 20 pushed in turn.
    script.gameMessages = {{GC_GAME_S2C_LATENCY, 40}, {GC_GAME_S2C_LATENCY, 30}, {GC_GAME_S2C_LATENCY, 6000},
                           {GC_GAME_S2C_LATENCY, 20}, {GC_GAME_S2C_PERF_QUERY}, {GC_GAME_S2C_ERROR, 99}};
    EXPECT_SCENARIO(script, Latency);
}

// On a Steam Deck the hello says so.
void SteamDeckHello() {
    ConnectGame();
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.helloPlatform.size() == 324);
    if (seen.helloPlatform.size() == 324) {
        u32 steamDeck;
        std::memcpy(&steamDeck, seen.helloPlatform.data() + 20, 4);
        CHECK(steamDeck == 1);
        CHECK(std::u16string((const char16_t*)(seen.helloPlatform.data() + 36)) == u"Steam Deck");
    }
}

TEST(GcSession, HelloOfASteamDeck) {
    FakeSteamGet().initResult = true;
    FakeSteamGet().steamDeck = true;
    EXPECT_SCENARIO(ServerPeerScript{}, SteamDeckHello);
    FakeSteamGet() = {};
}

//----------------------------------------------------------------------------
// The store against the auth server
//----------------------------------------------------------------------------
constexpr u64 STEAM_ID = 0x0110000100003039ull;

std::vector<ServerPeerShopItem> ShopItems(u32 count) {
    std::vector<ServerPeerShopItem> items(count);
    for (u32 i = 0; i < count; ++i) {
        items[i].value = 1000 + i;
        for (u32 b = 0; b < 16; ++b)
            items[i].bytes[b] = u8(i + b);
    }
    return items;
}

u32 s_shopItems;  // the catalog's items in the scenario's script

void Catalog() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { NetGameClientShopGetCatalog(); });
    const u32 result = WaitResult(NET_EVENT_SHOP_CATALOG);
    const NetShopCatalogEvent catalog = LastEvent<NetShopCatalogEvent>(NET_EVENT_SHOP_CATALOG);
    CHECK(catalog.itemCount == std::min<u32>(s_shopItems, NET_SHOP_ITEMS_MAX));
    if (s_shopItems > NET_SHOP_ITEMS_MAX) {
        CHECK(result == NET_ERR_REPLY_OVERFLOW);
    } else {
        CHECK(result == NET_SUCCESS);
        CHECK(catalog.generation == 9);
    }
    // Column-wise: the last item kept, its four words little-endian.
    const u32 last = catalog.itemCount - 1;
    CHECK(catalog.values[last] == 1000 + last);
    CHECK(catalog.words[0][last] == (last | (last + 1) << 8 | (last + 2) << 16 | u32(u8(last + 3)) << 24));
    CHECK(catalog.words[3][last] == (u8(last + 12) | u8(last + 13) << 8 | u8(last + 14) << 16 |
                                     u32(u8(last + 15)) << 24));
}

TEST(GcSession, StoreCatalogHoldsAtMost128Items) {
    for (u32 items : {u32(NET_SHOP_ITEMS_MAX), u32(NET_SHOP_ITEMS_MAX + 1)}) {
        SCOPED_TRACE(items);
        s_shopItems = items;
        ServerPeerScript script;
        script.shopItems = ShopItems(items);
        script.shopGeneration = 9;
        EXPECT_SCENARIO(script, Catalog);
    }
}

// Without the platform there is no Steam id: no store request goes out.
void StoreWithoutSteam() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] {
        CHECK(!GcPlatformIsRunning());
        const u32 items[] = {5};
        NetGameClientShopGetPromotionBits();
        NetGameClientShopCheckout(1, items, items, 0);
        CHECK(GcTransCount() == 0);
        // Its answer comes after whatever the peer took before it.
        NetGameClientShopGetCatalog();
    });
    CHECK(WaitResult(NET_EVENT_SHOP_CATALOG) == NET_SUCCESS);
    CHECK(Logged(u"Failed to initialize Steam - OV probably not launched from Steam"));
    CHECK(Logged(u"NetGameClientShopGetPromotionBits: No valid Steam ID found for promotion bits request - no "
                 u"store for you!"));
    CHECK(Logged(u"NetGameClientShopCheckout: No valid Steam ID found for checkout request"));
    CHECK(Count(NET_EVENT_SHOP_CHECKOUT) == 0 && Count(NET_EVENT_SHOP_PROMOTION_BITS) == 0);
    for (u32 id : s_peer->Seen().authIds)
        CHECK(id != 44 && id != 53);
}

TEST(GcSession, StoreWithoutSteamIdSendsNothing) {
    EXPECT_SCENARIO(ServerPeerScript{}, StoreWithoutSteam);
}

// The checkout carries the platform's Steam id.
void Checkout() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] {
        CHECK(GcPlatformIsRunning());
        const u32 items[] = {11, 12, 13};
        const u32 second[] = {21, 22, 23};
        NetGameClientShopCheckout(3, items, second, 77);
    });
    CHECK(WaitResult(NET_EVENT_SHOP_CHECKOUT) == NET_SUCCESS);
    CHECK(LastEvent<NetShopCheckoutEvent>(NET_EVENT_SHOP_CHECKOUT).status == 6);
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.checkoutSteamId == STEAM_ID);
    CHECK(seen.checkoutWord == 77);
    CHECK(seen.checkoutItems == (std::vector<u32>{11, 12, 13}));
    CHECK(seen.checkoutSecondItems == (std::vector<u32>{21, 22, 23}));
    CHECK(Logged(u"GcAuthCmdSendShopCheckout transId"));
    CHECK(Logged(u"Gc::IGcApiAuth_RecvShopStatus trans"));
}

TEST(GcSession, StoreCheckoutCarriesTheSteamId) {
    FakeSteamGet().initResult = true;
    FakeSteamGet().steamId = STEAM_ID;
    ServerPeerScript script;
    script.shopStatus = 6;
    EXPECT_SCENARIO(script, Checkout);
    FakeSteamGet() = {};
}

//----------------------------------------------------------------------------
// Given an account, the auth peer takes only its user id and token
//----------------------------------------------------------------------------
struct AccountCase {
    const char* name;
    u8 userId;  // first bytes of the account's ids; the client sends 0x11 and 0x22
    u8 token;
    u32 loginResult;
};
const AccountCase* s_account;

void AccountLogin() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == s_account->loginResult);
    const bool taken = s_account->loginResult == NET_SUCCESS;
    CHECK(s_peer->Seen().loginsRefused == (taken ? 0u : 1u));
    // The account's characters, or none after a refusal.
    OnContext([taken] {
        CharacterInfo character{};
        CHECK(NetGameClientGetCharacter(0, &character) == taken);
        CHECK(!taken || std::u16string(character.characterName) == u"Aria Quill");
        CHECK(!NetGameClientGetCharacter(1, &character));
    });
}

TEST(GcSession, AnAccountTakesOnlyItsUserIdAndToken) {
    const AccountCase cases[] = {
        {"the account's ids", 0x11, 0x22, NET_SUCCESS},
        {"another user id", 0x12, 0x22, SERVER_PEER_LOGIN_REFUSED},
        {"another token", 0x11, 0x23, SERVER_PEER_LOGIN_REFUSED},
    };
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.name);
        s_account = &c;
        ServerPeerScript script;
        script.checkLogin = true;
        script.userId[0] = c.userId;
        script.token[0] = c.token;
        script.characters = {{u"Aria Quill", {0xC1}, 0}};
        EXPECT_SCENARIO(script, AccountLogin);
    }
}

//----------------------------------------------------------------------------
// The user agreement: the login reports the version accepted last, and an
// acceptance reaches the server as one byte that the next login reports
//----------------------------------------------------------------------------
void AcceptEula() {
    OnContext([] { CHECK(NetGameClientGetServerTerritory() == -1); });
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    CHECK(LastEvent<NetLoginEvent>(NET_EVENT_LOGIN).flag == 3);
    OnContext([] {
        CHECK(NetGameClientGetServerTerritory() == NetGameClientGetAccountTerritory());
        // Without the platform there is nothing to link.
        CHECK(!NetGameClientPlatformIsActive() && !NetGameClientPlatformNeedsLink());
        NetGameClientAcceptEula(25);
        NetGameClientSetFlushInterval(0);
        NetGameClientFlush();
    });
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) { return seen.eulasAccepted == std::vector<u32>{25}; },
                          WAIT_MS));
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN, 2) == NET_SUCCESS);
    CHECK(LastEvent<NetLoginEvent>(NET_EVENT_LOGIN).flag == 25);
}

TEST(GcSession, AcceptedEulaVersionTravelsBothWays) {
    ServerPeerScript script;
    script.acceptedEula = 3;
    EXPECT_SCENARIO(script, AcceptEula);
}

void ExtraSlots() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { CHECK(NetGameClientGetUpgradeCount(1) == 3); });
}

TEST(GcSession, TheAccountsExtraCharacterSlotsComeWithTheLogin) {
    ServerPeerScript script;
    script.extraSlots = 3;
    EXPECT_SCENARIO(script, ExtraSlots);
}

//----------------------------------------------------------------------------
// The account's stored preferences: the login delivers them, a save in
// chunks replaces them whole, and the next login delivers the saved ones
//----------------------------------------------------------------------------
std::vector<u8> AuthData() {
    std::vector<u8> data(NET_AUTH_DATA_MAX);
    OnContext([&] {
        CHECK(!NetGameClientAuthDataIsPending());
        data.resize(NetGameClientAuthDataGet(data.data()));
    });
    return data;
}

void StoredPreferences() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    // Flag 79 alone: version 8, chunk 'f' of 12 mask bytes, present and set.
    std::vector<u8> flags = {8, 0, 'f', 25, 0, 12};
    for (int mask = 0; mask < 2; ++mask)
        flags.insert(flags.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0});
    CHECK(AuthData() == flags);
    // Longer than one chunk, so that the server joins two.
    static std::vector<u8> saved(700);
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] = u8(i * 7 + 1);
    OnContext([] {
        CHECK(NetGameClientAuthDataSave(u32(saved.size()), saved.data()));
        NetGameClientSetFlushInterval(0);
        NetGameClientFlush();
    });
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) { return seen.accountPrefsSaved == 1; }, WAIT_MS));
    CHECK(s_peer->Seen().accountPrefsRefused == 0);
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN, 2) == NET_SUCCESS);
    CHECK(AuthData() == saved);
}

TEST(GcSession, StoredPreferencesTravelBothWays) {
    ServerPeerScript script;
    script.accountPrefs = ServerPeerAccountFlags({79});
    EXPECT_SCENARIO(script, StoredPreferences);
}

//----------------------------------------------------------------------------
// The layers without the network: replayed events and closing before connect
//----------------------------------------------------------------------------
void Playback() {
    OnContext([] {
        GcTransInitialize(s_context);
        GcGameCmdInitialize();
        GcSrvInitialize();
    });
    // A replayed file's connected event carries no socket and no record.
    OnContext([] {
        ExeAddress address{};
        AddrFromString(&address, u"127.0.0.1", 9);
        GcGameCmdConnect(41, address, 0, nullptr);
        GcConnConnectedEvent event{};
        event.protocol = GC_CONN_PROTOCOL_GAME;
        event.key = 77;
        CHECK(EventPost(s_context, 0, NET_EVENT_CONNECTED, &event, sizeof(event)));
    });
    OnContext([] {
        CHECK(GcGameGetConn() != nullptr && GcGameCmdIsConnecting());
        CHECK(EventPost(s_context, 77, NET_EVENT_DISCONNECTED, nullptr, 0));
    });
    OnContext([] {});
    OnContext([] {
        CHECK(GcGameGetConn() == nullptr && !GcGameCmdIsConnecting());
        CHECK(GcGameCmdGetError() == GC_GAME_ERR_LOST);
        CHECK(!FakeAgentGet().connections.empty() && FakeAgentGet().connections.back() == nullptr);
        // Closing without a message connection: at once, no timer.
        GcGameCmdClose(false);
        CHECK(GcGameCmdGetError() == GC_GAME_ERR_LOST);
        GcSrvShutdown();
        GcGameCmdShutdown();
    });
}

TEST(GcSession, ReplayedConnectionRunsTheLayers) {
    s_withNet = false;
    EXPECT_SCENARIO(ServerPeerScript{}, Playback);
    s_withNet = true;
}

}  // namespace

#undef EXPECT_SCENARIO
