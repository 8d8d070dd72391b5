// The map road over a real connection, from a raw client's side: the test
// connects to the peer's game listener with the client's preamble, agrees
// the key, says its hellos and decodes every message the peer sends with
// the client's own descriptors (copied onto a channel of the test's). The
// peer runs on its stepped clock, so the ticks come only when the test
// steps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <functional>
#include <memory>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlProp.h"
#include "Net/Msg/Msg.h"
#include "Ov/Char/Char.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

constexpr u32 TEST_CHANNEL = 0x21;
constexpr int WAIT_MS = 10000;
constexpr u32 GAME_PREAMBLE_MAGIC = 0x000C0500;
// Client messages the raw client sends.
constexpr u32 SEND_IDS[] = {0,   1,   2,   3,   7,   10,  11,  12,  13,  107, 114, 124, 134, 136, 137,
                             138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 152, 153};
constexpr u32 C2S_HELLO = 10, C2S_HELLO_PLATFORM = 11, C2S_LAG_HIGH = 12, C2S_LAG_LOW = 13, C2S_MAP_FAILED = 0x8C,
              C2S_OBSERVE_REFRESH = 0x8F, C2S_READY = 0x91;
// Requests of the belongings, the party, the tournaments and the trade.
constexpr u32 C2S_EQUIP_BAG = 0x6B, C2S_MOVE = 0x72, C2S_PVP_ITEM = 0x86, C2S_STORAGE_GOLD = 0x7C, C2S_MATCHES = 0x96, C2S_LOCK = 152,
              C2S_UNLOCK = 153, C2S_TRADE_OPEN = 0, C2S_TRADE_CANCEL = 1, C2S_TRADE_OFFER = 2,
              C2S_TRADE_SUBMIT = 3, C2S_TRADE_ACCEPT = 7;

u32 Record(const u32* record, void* context);
u32 KeyAgreed(void* context, u32 code);

// The client channel's descriptors with the test's recording handler, and
// each received message's record size.
std::vector<u32> s_recvBytes;
void RegisterTestChannel() {
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannel* game = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    ASSERT_NE(game, nullptr);
    std::vector<MsgRecvDef> recv;
    for (u32 id = 0; id < 1024; ++id) {
        if (const MsgRecvDef* def = MsgChannelGetRecvDef(game, id)) {
            recv.push_back({def->cmds, def->count, Record});
            s_recvBytes.resize(id + 1);
            s_recvBytes[id] = MsgDescriptorMaxBytes(def->cmds, def->count, MSG_FIELD_LIMIT_RECV);
        }
    }
    std::vector<MsgSendDef> send;
    for (const u32 id : SEND_IDS)
        send.push_back(*MsgChannelGetSendDef(game, id));
    MsgChannelRelease(game);
    MsgChannelRegister(TEST_CHANNEL, 0, send.data(), u32(send.size()), recv.data(), u32(recv.size()));
}

struct RawClient;
RawClient* s_client;
std::mutex s_clientLock;  // guards s_client while a procedure takes its client

struct RawClient {
    u32 serial = 0;  // its socket's parameter: a late word of an earlier client's socket is not its
    std::recursive_mutex lock;
    std::condition_variable_any changed;
    ExeSocketHandle sock = nullptr;
    MsgConn* conn = nullptr;
    bool agreed = false;
    bool closed = false;
    bool failed = false;
    std::vector<std::vector<u8>> records;

    ~RawClient() {
        std::unique_lock<std::recursive_mutex> guard(lock);
        if (sock && !closed)
            IoSocketDisconnect(sock);
        changed.wait_for(guard, std::chrono::milliseconds(WAIT_MS), [&] { return closed || failed; });
        guard.unlock();
        std::lock_guard<std::mutex> current(s_clientLock);
        s_client = nullptr;
    }

    bool WaitFor(const std::function<bool()>& pred) {
        std::unique_lock<std::recursive_mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(WAIT_MS), pred);
    }

    // The message with zero fields (empty texts and runs) but the id.
    void Send(u32 id, const std::vector<u32>& words = {}) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (!conn) {
            ADD_FAILURE() << "message " << id << " without a connection";
            return;
        }
        MsgChannel* channel = MsgChannelAcquire(TEST_CHANNEL, nullptr);
        const MsgSendDef* def = MsgChannelGetSendDef(channel, id);
        // The struct form's size: the fields packed one after the other.
        u32 bytes = 4, varBytes = 0;
        for (u32 i = 1; i < def->count; ++i) {
            const u32 code = def->cmds[i], n = MSG_FIELD_COUNT_GET(code);
            switch (MSG_FIELD_TYPE_GET(code)) {
                case MSG_FIELD_VECTOR2: bytes += 8; break;
                case MSG_FIELD_VECTOR3: bytes += 12; break;
                case MSG_FIELD_BYTES: case MSG_FIELD_HASH: bytes += n; break;
                case MSG_FIELD_WSTRING: bytes += 2 * n; break;
                case MSG_FIELD_VAR_COUNT: bytes += 4; varBytes = n << MSG_FIELD_INDEX_GET(code); break;
                case MSG_FIELD_VAR: bytes += varBytes; break;
                default: bytes += 4; break;
            }
        }
        MsgChannelRelease(channel);
        std::vector<u8> record(bytes);
        std::memcpy(record.data(), &id, 4);
        // Leading 32-bit fields, as the test gives them.
        if (!words.empty())
            std::memcpy(record.data() + 4, words.data(), std::min<size_t>(4 * words.size(), bytes - 4));
        MsgConnSend(conn, bytes, record.data());
        MsgConnFlush(conn);
    }

    std::vector<u32> Ids() {
        std::lock_guard<std::recursive_mutex> guard(lock);
        std::vector<u32> ids;
        for (const std::vector<u8>& r : records)
            ids.push_back(Word(r, 0));
        return ids;
    }
    size_t Count() {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return records.size();
    }
    std::vector<u8> At(size_t i) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return records.at(i);
    }
    static u32 Word(const std::vector<u8>& r, size_t i) {
        u32 word = 0;
        if (r.size() >= 4 * (i + 1))
            std::memcpy(&word, r.data() + 4 * i, 4);
        return word;
    }
};

// Both run inside the socket procedure, which holds the client and hands it
// over as the receive's context.
u32 Record(const u32* record, void* context) {
    auto* client = (RawClient*)context;
    const u32 bytes = record[0] < s_recvBytes.size() ? s_recvBytes[record[0]] : 4;
    client->records.emplace_back((const u8*)record, (const u8*)record + bytes);
    client->changed.notify_all();
    return 1;
}

u32 KeyAgreed(void* context, u32 code) {
    auto* client = (RawClient*)context;
    client->agreed = code == 0;
    client->changed.notify_all();
    return 1;
}

u32 ClientSocket(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    std::unique_lock<std::mutex> current(s_clientLock);
    RawClient* client = s_client;
    const u32 serial = code == IO_SOCKET_NOTIFY_CONNECTED || code == IO_SOCKET_NOTIFY_CONNECT_FAILED
                           ? ((const IoSocketConnectRec*)record)->param
                           : *param;
    if (!client || serial != client->serial) {
        if (code == IO_SOCKET_NOTIFY_DISCONNECTED)
            IoSocketDelete(sock);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(client->lock);
    current.unlock();
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECTED: {
            *param = serial;
            client->sock = sock;
            u32 kxBytes = 0;
            const u8* kxBlock = MsgKeyExchangeGetBlock(&kxBytes);
            const u8 seed[MSG_KEY_BYTES] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
            client->conn = MsgConnCreate(sock, TEST_CHANNEL, KeyAgreed, kxBytes, kxBlock, MSG_KEY_BYTES, seed);
            break;
        }
        case IO_SOCKET_NOTIFY_CONNECT_FAILED:
            client->failed = true;
            break;
        case IO_SOCKET_NOTIFY_READ: {
            auto* read = (IoSocketReadRec*)record;
            read->used = read->bytes;
            if (client->conn && !MsgConnReceive(client->conn, read->buffer, read->bytes, client))
                client->failed = true;
            break;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            client->closed = true;
            if (client->conn)
                MsgConnDestroy(client->conn, false, 0);
            client->conn = nullptr;
            IoSocketDelete(sock);
            client->changed.notify_all();
            return 0;
    }
    client->changed.notify_all();
    return 1;
}

class ServerPeerWire : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool s_started;
        if (!s_started)
            ExeInitialize();
        s_started = true;
        RegisterTestChannel();
    }

    // The committed world, or a copy of it with these lines under the town's
    // map line.
    void Start(ServerPeerScript script, bool stepped = true, const std::string& townLines = "") {
        auto world = std::make_shared<DemoWorld>();
        std::string error;
        if (townLines.empty()) {
            ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error)) << error;
        } else {
            std::ifstream file(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const size_t town = text.find("\nmap = 1 ");
            ASSERT_NE(town, std::string::npos);
            text.insert(text.find('\n', town + 1) + 1, townLines);
            ASSERT_TRUE(DemoWorldParse(text, world.get(), &error)) << error;
        }
        script.world = world;
        script.steppedClock = stepped;
        peer = std::make_unique<ServerPeer>(script);
        ASSERT_NE(peer->GamePort(), 0u);
    }

    // A connection to the map with the client's preamble, keyed, with its
    // hellos said unless the client said them on an earlier connection.
    void Connect(u32 gameType, u32 mapId, bool hellos = true) {
        static u32 s_serial;
        client = std::make_unique<RawClient>();
        client->serial = ++s_serial;
        {
            std::lock_guard<std::mutex> current(s_clientLock);
            s_client = client.get();
        }
        u32 preamble[16] = {GAME_PREAMBLE_MAGIC, ProgramGetBuild(), ProgramGetId(), gameType, mapId};
        std::memcpy((u8*)preamble + 40, peerCharacterId, 16);
        ExeAddress address{};
        const std::u16string server = peer->GameServer();
        ASSERT_TRUE(AddrFromString(&address, server.c_str(), peer->GamePort()));
        u32 cancel = 0;
        IoSocketConnect(&cancel, address, ClientSocket, client->serial, preamble, sizeof(preamble), WAIT_MS, 0, 0, 0,
                        0);
        const bool done = client->WaitFor([&] { return client->agreed || client->failed; });
        const ServerPeerSeen seen = peer->Seen();
        ASSERT_TRUE(done && client->agreed) << "connected " << (client->sock != nullptr) << ", failed "
                                            << client->failed << ", closed " << client->closed << "; the peer saw "
                                            << seen.gameSessions << " sessions, " << seen.gamePreamble.size()
                                            << " preamble words, bad " << seen.badPreamble << ", "
                                            << seen.disconnects << " disconnects";
        if (hellos)
            SayHellos();
    }
    void SayHellos() {
        client->Send(C2S_HELLO);
        client->Send(C2S_HELLO_PLATFORM);
    }

    // Waits until n messages have come, and gives their ids.
    std::vector<u32> Received(size_t n) {
        EXPECT_TRUE(client->WaitFor([&] { return client->records.size() >= n; })) << client->records.size();
        return client->Ids();
    }
    // Steps the peer's clock and waits until the messages that fell due have come.
    std::vector<u32> StepAndReceive(u32 ms) {
        const size_t before = client->Count();
        const u32 sentBefore = peer->Seen().ticksSent;
        peer->Step(ms);
        const u32 ticks = peer->Seen().ticksSent - sentBefore;
        // Every tick is a message; wait for them and whatever followed them.
        EXPECT_TRUE(client->WaitFor([&] {
            u32 seen = 0;
            for (size_t i = before; i < client->records.size(); ++i)
                seen += RawClient::Word(client->records[i], 0) == 0x1E;
            return seen >= ticks;
        }));
        std::vector<u32> ids = client->Ids();
        return std::vector<u32>(ids.begin() + before, ids.end());
    }

    std::unique_ptr<ServerPeer> peer;
    std::unique_ptr<RawClient> client;
    u8 peerCharacterId[16] = {1, 2, 3, 4};  // the peer's default character
};

// The committed world's belongings at a map's start, before its map ready:
// the inventory, each bag (the satchel's item first), each placed item with
// its place, set 0 and gold; the party built and named the player's; the
// tournament batch.
const std::vector<u32> BELONGINGS = {0x144, 0x13F, 0x161, 0x13F, 0x13F, 0x13F, 0x161, 0x13E, 0x161, 0x13E,
                                     0x161, 0x13E, 0x161, 0x13E, 0x161, 0x13E, 0x161, 0x13E, 0x161, 0x13E,
                                     0x161, 0x13E, 0x161, 0x13E, 0x161, 0x13E, 0x161, 0x13E, 0x161, 0x13E,
                                     0x161, 0x13E, 0x161, 0x13E, 0x147, 0x148, 0x140, 0x141,
                                     0x1D2, 0x1CB, 0x1BF, 0x1C2, 0x1C2, 0x1D3, 0x1B2, 0x16F, 0x171, 0x171,
                                     0x171, 0x175, 0x170};
// The character's worn pieces after them: the five composite items of the
// knight's armour, then all nine equipment slots of the player's agent.
const std::vector<u32> DRESS = {0x161, 0x161, 0x161, 0x161, 0x161, 110};
// The two heroes' agents with the NPCs, each with its name: in the town in
// the figures of NPCs described before them, in the harbour described first.
const std::vector<u32> HEROES_TOWN = {0x20, 155, 0x20, 155};
const std::vector<u32> HEROES_HARBOUR = {86, 0x20, 155, 86, 0x20, 155};
// The skills after the dress: the player's professions and level, its
// heroes' professions, its attributes, its eight known skills, each hero's
// data, activation and level, and the three bars.
const std::vector<u32> SKILL_START = {183, 159, 183, 183, 55,  58,  220, 220, 220, 220, 220, 220, 220,
                                      220, 115, 114, 159, 115, 114, 159, 218, 218, 218};
// A map of the committed world as the road opens it: the map, its
// information, then its manifest (the phases of composites and files, each
// with its bytes, and the start).
const std::vector<u32> MAP_OPEN = {0x1A4, 0x199, 0x198, 0x196, 0x198, 0x196, 0x197};
// The town square's scene at the ready: the archers' classes, each archer
// with its health's maximum and gauge, the chest's kind, agent and state,
// and the cinematic: its script in one piece and the empty one, the player
// bound, the begin and track 1.
const std::vector<u32> TOWN_SCENE = {86,    86,    0x20,  159,   157,   0x20,  159,   157,
                                     0x107, 0x20,  0x115, 0x104, 0x104, 0x102, 0x103, 0x100};
// The town square's start: the agents with the player's join, the
// belongings, map ready, the scene.
const size_t TOWN_START =
    20 + HEROES_TOWN.size() + BELONGINGS.size() + DRESS.size() + SKILL_START.size() + 1 + TOWN_SCENE.size();

std::vector<u32> Joined(std::vector<u32> a, const std::vector<u32>& b, const std::vector<u32>& c = {}) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

float FloatAt(const std::vector<u8>& r, size_t word) {
    return std::bit_cast<float>(RawClient::Word(r, word));
}

// The map after the hellos; after the ready the map's start in order, each
// decoded with the client's descriptors; then ticks only as the clock steps,
// with the NPCs' first moves; and the client's messages kept in order.
TEST_F(ServerPeerWire, RoadInOrder) {
    Start({});
    Connect(1, 1);
    ASSERT_EQ(Received(MAP_OPEN.size()), MAP_OPEN);
    {
        // {id, player, map, kind, district, language, observing, file, x, y, plane, facing, load, name...}
        const std::vector<u8> instance = client->At(0);
        EXPECT_EQ((std::vector<u32>{RawClient::Word(instance, 1), RawClient::Word(instance, 2),
                                    RawClient::Word(instance, 3), RawClient::Word(instance, 7)}),
                  (std::vector<u32>{1, 1, 0, 0x20001}));
        EXPECT_EQ(FloatAt(instance, 8), 2048.0f);
        EXPECT_EQ(FloatAt(instance, 9), 2048.0f);
        EXPECT_EQ(std::u16string((const char16_t*)(instance.data() + 4 * 13)), u"Peer Tester");
    }
    // Nothing more until the ready, however far the clock goes.
    peer->Step(1000);
    EXPECT_EQ(client->Count(), MAP_OPEN.size());

    client->Send(C2S_READY);
    const std::vector<u32> start = Received(MAP_OPEN.size() + TOWN_START);
    // The player joins with the look of its place in the list (89); each of
    // the seven NPCs' classes is described (86) before the NPC.
    EXPECT_EQ(std::vector<u32>(start.begin() + MAP_OPEN.size(), start.end()),
              Joined(Joined({0x1F, 0x185, 0x17C, 0x20, 0x22, 89, 86, 0x20, 86, 0x20, 86, 0x20, 86, 0x20, 86, 0x20, 86,
                             0x20, 86, 0x20},
                            HEROES_TOWN, BELONGINGS),
                     Joined(DRESS, SKILL_START, {0x18E}), TOWN_SCENE));
    {
        const std::vector<u8> player = client->At(MAP_OPEN.size() + 3);
        EXPECT_EQ((std::vector<u32>{RawClient::Word(player, 1), RawClient::Word(player, 2)}),
                  (std::vector<u32>{1, 0x30000001}));
        // {id, player, agent, appearance, ...}: the first character of the world, a knight.
        const std::vector<u8> join = client->At(MAP_OPEN.size() + 5);
        const u32 look = RawClient::Word(join, 3);
        EXPECT_EQ((std::vector<i32>{CharDataAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, look),
                                    CharDataAppearanceUnpack(CHAR_APPEARANCE_SEX, look),
                                    CharDataAppearanceUnpack(CHAR_APPEARANCE_HEIGHT, look)}),
                  (std::vector<i32>{3, 1, 2}));
        const std::vector<u8> traderClass = client->At(MAP_OPEN.size() + 6);
        EXPECT_EQ(RawClient::Word(traderClass, 1), 3u);
        const std::vector<u8> trader = client->At(MAP_OPEN.size() + 7);
        EXPECT_EQ((std::vector<u32>{RawClient::Word(trader, 1), RawClient::Word(trader, 2)}),
                  (std::vector<u32>{12, 0x20000003}));
        EXPECT_EQ(FloatAt(trader, 5), -2300.0f);
        EXPECT_EQ(FloatAt(trader, 6), 900.0f);
        // {id, agent, nine item ids}: the knight's hat, mail, surcoat,
        // gauntlets and boots in slots 2 to 6; the first piece told is the
        // hat, the world's composite item of file 44 in its own colours.
        const size_t equip = MAP_OPEN.size() + 20 + HEROES_TOWN.size() + BELONGINGS.size() + DRESS.size() - 1;
        const std::vector<u8> all = client->At(equip);
        ASSERT_EQ(all.size(), 44u);
        std::vector<u32> words;
        for (size_t w = 1; w < 11; ++w)
            words.push_back(RawClient::Word(all, w));
        EXPECT_EQ(words, (std::vector<u32>{1, 0, 0, 116, 113, 112, 114, 115, 0, 0}));
        const std::vector<u8> hat = client->At(equip - 5);
        EXPECT_EQ((std::vector<u32>{RawClient::Word(hat, 1), RawClient::Word(hat, 2)}), (std::vector<u32>{116, 44}));
        // {id, kind, agent, value} after the player's professions: the level
        // the character list shows the knight with.
        const std::vector<u8> level = client->At(equip + 2);
        EXPECT_EQ((std::vector<u32>{RawClient::Word(level, 0), RawClient::Word(level, 1), RawClient::Word(level, 2),
                                    RawClient::Word(level, 3)}),
                  (std::vector<u32>{159, 36, 1, 20}));
    }
    // The ticks come with the steps: none at 249 ms, one at 250, four more by 1250.
    EXPECT_TRUE(StepAndReceive(249).empty());
    std::vector<u32> due = StepAndReceive(1);
    ASSERT_FALSE(due.empty());
    EXPECT_EQ(due[0], 0x1E);
    due = StepAndReceive(1000);
    EXPECT_EQ(std::count(due.begin(), due.end(), 0x1E), 4);
    // The guard's pause is 1000 ms: by then he walks (0x2B, 0x29 for agent 15).
    bool guardWalks = false;
    for (size_t i = 0; i < client->Count(); ++i) {
        const std::vector<u8> r = client->At(i);
        guardWalks = guardWalks || (RawClient::Word(r, 0) == 0x29 && RawClient::Word(r, 1) == 15 &&
                                    FloatAt(r, 2) == 2900.0f && FloatAt(r, 3) == 1000.0f);
    }
    EXPECT_TRUE(guardWalks);

    // The client's road messages, in order.
    client->Send(C2S_LAG_HIGH);
    client->Send(C2S_LAG_LOW);
    client->Send(C2S_OBSERVE_REFRESH);
    ASSERT_TRUE(peer->WaitFor([](const ServerPeerSeen& seen) { return seen.roadIds.size() >= 4; }, WAIT_MS));
    const ServerPeerSeen seen = peer->Seen();
    EXPECT_EQ(seen.roadIds, (std::vector<u32>{C2S_READY, C2S_LAG_HIGH, C2S_LAG_LOW, C2S_OBSERVE_REFRESH}));
    EXPECT_EQ(seen.roadMaps, std::vector<u32>{1});
    ASSERT_EQ(seen.roadMsgs.size(), 4u);
    EXPECT_EQ(RawClient::Word(seen.roadMsgs[0], 0), C2S_READY);
    // The refresh is answered with the world's matches and the list's end.
    EXPECT_TRUE(client->WaitFor([&] {
        return !client->records.empty() && RawClient::Word(client->records.back(), 0) == 0x19E;
    }));
}

// A silence of 2 s sends no tick; the next one carries the time that passed,
// and the ticks' times add up to the peer's server clock.
TEST_F(ServerPeerWire, SilenceAndClock) {
    Start({});
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    Received(MAP_OPEN.size() + TOWN_START);
    StepAndReceive(500);
    peer->SilenceTicks(2000);
    EXPECT_TRUE(StepAndReceive(1750).empty());
    const std::vector<u32> resumed = StepAndReceive(250);
    ASSERT_FALSE(resumed.empty());
    u32 total = 0, last = 0;
    for (size_t i = 0; i < client->Count(); ++i) {
        const std::vector<u8> r = client->At(i);
        if (RawClient::Word(r, 0) == 0x1E) {
            total += RawClient::Word(r, 1);
            last = RawClient::Word(r, 1);
        }
    }
    EXPECT_EQ(last, 2000u);
    EXPECT_EQ(total, 2500u);
    EXPECT_EQ(peer->ServerTime(1), SERVER_PEER_START_TIME + 2500);
    DemoWorldPoint at;
    EXPECT_TRUE(peer->NpcPoint(1, 12, SERVER_PEER_START_TIME, &at));
    EXPECT_EQ(at.x, -2300.0f);
    EXPECT_FALSE(peer->NpcPoint(2, 12, SERVER_PEER_START_TIME, &at));
}

// On real time (the demo's clock) the ticks come by themselves, each 250 ms
// of the server's time, once the client is ready.
TEST_F(ServerPeerWire, RealTimeTicks) {
    Start({}, false);
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    const auto ticks = [&] {
        u32 count = 0;
        for (const std::vector<u8>& r : client->records) {
            if (RawClient::Word(r, 0) == 0x1E) {
                EXPECT_EQ(RawClient::Word(r, 1), SERVER_PEER_TICK_MS);
                ++count;
            }
        }
        return count;
    };
    ASSERT_TRUE(client->WaitFor([&] { return ticks() >= 3; }));
    EXPECT_GE(peer->ServerTime(1), SERVER_PEER_START_TIME + 3 * SERVER_PEER_TICK_MS);
}

// A connect order to the harbour after the ready; the client's connection to
// it gets the harbour's road, with its teams and scores.
TEST_F(ServerPeerWire, ConnectOrderToTheHarbour) {
    ServerPeerScript script;
    script.connectOrderMap = 2;
    script.connectOrderAfterMs = 1000;
    Start(script);
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    Received(MAP_OPEN.size() + TOWN_START);
    StepAndReceive(1000);
    ASSERT_TRUE(client->WaitFor([&] { return RawClient::Word(client->records.back(), 0) == 0x1A5; }));
    const std::vector<u8> order = client->At(client->Count() - 1);
    // {id, address (24 bytes), game type, district, map, outpost flag, value}
    EXPECT_EQ((std::vector<u32>{RawClient::Word(order, 7), RawClient::Word(order, 9), RawClient::Word(order, 10)}),
              (std::vector<u32>{5, 2, 0}));

    // A client says its hellos once a process: the harbour comes without them.
    client.reset();
    Connect(5, 2, false);
    ASSERT_EQ(Received(MAP_OPEN.size()), MAP_OPEN);
    EXPECT_EQ(RawClient::Word(client->At(0), 2), 2u);
    client->Send(C2S_READY);
    const std::vector<u32> start = Received(MAP_OPEN.size() + 14 + HEROES_HARBOUR.size() + BELONGINGS.size() + 2 +
                                            DRESS.size() + SKILL_START.size() + 1);
    EXPECT_EQ(std::vector<u32>(start.begin() + MAP_OPEN.size(), start.end()),
              Joined(Joined({0x1F, 0x185, 0x17C, 0x20, 0x22, 89, 86, 0x20, 86, 0x20}, HEROES_HARBOUR,
                            {0x1AD, 0x1AD, 0x1A6, 0x1A6}),
                     BELONGINGS, Joined({0x180, 0x1A0}, DRESS, Joined(SKILL_START, {0x18E}))));
    EXPECT_EQ(peer->Seen().roadMaps, (std::vector<u32>{1, 2}));
    EXPECT_TRUE(peer->SendConnectOrder(1));
}

// A client's first connection gets its map only once it said its hellos.
TEST_F(ServerPeerWire, TheFirstConnectionsMapWaitsForTheHellos) {
    Start({});
    Connect(1, 1, false);
    peer->Step(1000);
    EXPECT_TRUE(peer->Seen().roadMaps.empty());
    EXPECT_EQ(client->Count(), 0u);
    SayHellos();
    ASSERT_EQ(Received(MAP_OPEN.size()), MAP_OPEN);
    EXPECT_EQ(peer->Seen().roadMaps, std::vector<u32>{1});
}

// A failed load: the map names a file the data set lacks, no map information
// follows, and the client's word of the failure is kept. A disconnect with a
// reason tells it first (s2c 11).
TEST_F(ServerPeerWire, FailedLoadAndDisconnectReason) {
    ServerPeerScript script;
    script.failLoad = true;
    Start(script);
    Connect(1, 1);
    ASSERT_EQ(Received(1), std::vector<u32>{0x1A4});
    EXPECT_EQ(RawClient::Word(client->At(0), 7), SERVER_PEER_MISSING_FILE);
    client->Send(C2S_MAP_FAILED);
    ASSERT_TRUE(peer->WaitFor([](const ServerPeerSeen& seen) { return !seen.roadIds.empty(); }, WAIT_MS));
    EXPECT_EQ(peer->Seen().roadIds, std::vector<u32>{C2S_MAP_FAILED});
    EXPECT_EQ(client->Count(), 1u);

    peer->DisconnectGame(7);
    ASSERT_TRUE(client->WaitFor([&] { return client->closed; }));
    const std::vector<u8> last = client->At(client->Count() - 1);
    EXPECT_EQ((std::vector<u32>{RawClient::Word(last, 0), RawClient::Word(last, 1)}), (std::vector<u32>{11, 7}));
}

// The script's drop: the reason told, then the connection closed, at its
// time after the ready.
TEST_F(ServerPeerWire, ScriptedDisconnect) {
    ServerPeerScript script;
    script.disconnectAfterMs = 500;
    script.disconnectReason = 3;
    Start(script);
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    Received(MAP_OPEN.size() + TOWN_START);
    peer->Step(250);
    {
        std::lock_guard<std::recursive_mutex> guard(client->lock);
        EXPECT_FALSE(client->closed);
    }
    peer->Step(250);
    ASSERT_TRUE(client->WaitFor([&] { return client->closed; }));
    const std::vector<u8> last = client->At(client->Count() - 1);
    EXPECT_EQ((std::vector<u32>{RawClient::Word(last, 0), RawClient::Word(last, 1)}), (std::vector<u32>{11, 3}));
}

// The answers to the client's requests, each after the messages before it:
// a move into a free slot (one into a taken slot gets none), a bag item
// equipped as a carried bag under a new bag id, a deposit as two additions,
// a party lock, a round's matches and the round; and each request kept with
// its fields.
TEST_F(ServerPeerWire, AnswersTheRequests) {
    Start({});
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    size_t n = MAP_OPEN.size() + TOWN_START;
    Received(n);
    const auto answered = [&](size_t count) {
        const std::vector<u32> ids = Received(n + count);
        n += count;
        return std::vector<u32>(ids.end() - count, ids.end());
    };
    const auto words = [&](size_t fromEnd, size_t count) {
        const std::vector<u8> r = client->At(client->Count() - fromEnd);
        std::vector<u32> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(RawClient::Word(r, i));
        return out;
    };

    client->Send(C2S_MOVE, {104, 10, 5});  // the draughts to the pack's sixth slot
    ASSERT_EQ(answered(1), std::vector<u32>{0x14B});
    EXPECT_EQ(words(1, 5), (std::vector<u32>{0x14B, 1, 104, 10, 5}));
    client->Send(C2S_MOVE, {105, 10, 5});   // taken now
    client->Send(C2S_MOVE, {105, 12, 9});   // the equipment has slots 0 to 8
    client->Send(C2S_MOVE, {999, 10, 7});   // no such item
    client->Send(C2S_EQUIP_BAG, {111, 3});  // the sack into bag slot 2
    ASSERT_EQ(answered(1), std::vector<u32>{0x146});
    EXPECT_EQ(words(1, 6), (std::vector<u32>{0x146, 1, 2, 14, 8, 111}));
    client->Send(C2S_EQUIP_BAG, {111, 4});  // it forms a bag now
    client->Send(C2S_STORAGE_GOLD, {1000, 5100});  // more than there is
    client->Send(C2S_STORAGE_GOLD, {1000, 5050});  // 250 into storage
    ASSERT_EQ(answered(2), (std::vector<u32>{0x140, 0x141}));
    EXPECT_EQ(words(2, 3), (std::vector<u32>{0x140, 1, u32(-250)}));
    EXPECT_EQ(words(1, 3), (std::vector<u32>{0x141, 1, 250}));
    // {inventory, PvP item, unlock ids (a count, then four 16-bit slots), colour, equip slot, value}
    client->Send(C2S_PVP_ITEM, {1, 40, 2, 7 | 9 << 16, 0, 3, 1, 0});
    client->Send(C2S_LOCK);
    ASSERT_EQ(answered(1), std::vector<u32>{0x1B9});
    client->Send(C2S_MATCHES, {3, 1, 0});
    ASSERT_EQ(answered(5), (std::vector<u32>{0x178, 0x178, 0x178, 0x178, 0x179}));
    EXPECT_EQ(words(5, 2), (std::vector<u32>{0x178, 1}));
    EXPECT_EQ(std::u16string((const char16_t*)(client->At(client->Count() - 5).data() + 8)), u"Red Sails");
    EXPECT_EQ(words(1, 4), (std::vector<u32>{0x179, 3, 1, 1}));
    client->Send(C2S_MATCHES, {9, 1, 0});  // no such tournament
    client->Send(C2S_MATCHES, {3, 2, 0});  // a round with no matches yet
    ASSERT_EQ(answered(1), std::vector<u32>{0x179});
    EXPECT_EQ(words(1, 4), (std::vector<u32>{0x179, 3, 2, 1}));

    ASSERT_TRUE(peer->WaitFor([](const ServerPeerSeen& seen) { return seen.roadIds.size() >= 4; }, WAIT_MS));
    const ServerPeerSeen seen = peer->Seen();
    std::vector<u32> itemIds;
    for (const ServerPeerCharMsg& msg : seen.itemRequests)
        itemIds.push_back(msg.msgId);
    EXPECT_EQ(itemIds, (std::vector<u32>{C2S_MOVE, C2S_MOVE, C2S_MOVE, C2S_MOVE, C2S_EQUIP_BAG, C2S_EQUIP_BAG,
                                         C2S_STORAGE_GOLD, C2S_STORAGE_GOLD, C2S_PVP_ITEM}));
    EXPECT_EQ(seen.itemRequests[0].fields, "u32 104, u16 10, u8 5");
    EXPECT_EQ(seen.itemRequests[4].fields, "u32 111, u8 3");
    EXPECT_EQ(seen.itemRequests[8].fields, "u16 1, u16 40, a2[2] {7, 9}, u8 3, u8 1, u8 0");
    ASSERT_EQ(seen.partyRequests.size(), 1u);
    EXPECT_EQ(seen.partyRequests[0].msgId, C2S_LOCK);
    EXPECT_TRUE(seen.tradeRequests.empty());
}

// The town's trader asks for a trade 8 s after the ready; the client's answer
// opens it and the trader offers gold and the ring (told of first); each
// request is taken, and the acceptance ends the trade. Requests outside the
// trade get no answer.
TEST_F(ServerPeerWire, TradeWithThePartner) {
    Start({});
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    Received(MAP_OPEN.size() + TOWN_START);
    client->Send(C2S_TRADE_OPEN, {12});  // before the trader asked
    std::vector<u32> due = StepAndReceive(7750);
    EXPECT_EQ(std::count(due.begin(), due.end(), 0u), 0);
    peer->Step(250);
    ASSERT_TRUE(client->WaitFor([&] { return RawClient::Word(client->records.back(), 0) == 0; }));
    EXPECT_EQ(RawClient::Word(client->At(client->Count() - 1), 1), 12u);

    size_t n = client->Count();
    client->Send(C2S_TRADE_OPEN, {13});  // not the trader
    client->Send(C2S_TRADE_OPEN, {12});
    const std::vector<u32> offer = Received(n + 3);
    ASSERT_EQ(std::vector<u32>(offer.begin() + n, offer.end()), (std::vector<u32>{3, 0x161, 4}));
    EXPECT_EQ(RawClient::Word(client->At(n), 1), 150u);
    EXPECT_EQ(RawClient::Word(client->At(n + 1), 1), 120u);
    EXPECT_EQ((std::vector<u32>{RawClient::Word(client->At(n + 2), 1), RawClient::Word(client->At(n + 2), 2)}),
              (std::vector<u32>{120, 1}));
    n += 3;
    client->Send(C2S_TRADE_OFFER, {104, 2});
    client->Send(C2S_TRADE_SUBMIT, {40});
    client->Send(C2S_TRADE_ACCEPT);
    const std::vector<u32> ids = Received(n + 4);
    EXPECT_EQ(std::vector<u32>(ids.begin() + n, ids.end()), (std::vector<u32>{1, 1, 1, 9}));
    for (size_t i = n; i < n + 3; ++i)
        EXPECT_EQ(RawClient::Word(client->At(i), 1), SERVER_PEER_TRADE_TAKEN);
    n += 4;
    client->Send(C2S_TRADE_CANCEL);  // the trade is over
    client->Send(C2S_TRADE_OPEN, {12});  // and the trader does not trade again
    client->Send(C2S_UNLOCK);
    ASSERT_TRUE(peer->WaitFor([](const ServerPeerSeen& seen) { return !seen.partyRequests.empty(); }, WAIT_MS));
    EXPECT_EQ(client->Count(), n);
    std::vector<u32> tradeIds;
    for (const ServerPeerCharMsg& msg : peer->Seen().tradeRequests)
        tradeIds.push_back(msg.msgId);
    EXPECT_EQ(tradeIds, (std::vector<u32>{C2S_TRADE_OPEN, C2S_TRADE_OPEN, C2S_TRADE_OPEN, C2S_TRADE_OFFER,
                                          C2S_TRADE_SUBMIT, C2S_TRADE_ACCEPT, C2S_TRADE_CANCEL, C2S_TRADE_OPEN}));
    EXPECT_EQ(peer->Seen().tradeRequests[3].fields, "u32 104, u8 2");
}

// Each action of an event line reaches the client as its message, in the
// step its time after the ready falls in; a repeating one again each time.
TEST_F(ServerPeerWire, TimedEvents) {
    const std::string longText(200, 'x');
    Start({}, true,
          "event = after 1000 effect 2 0.4\n"
          "event = after 1250 every 1000 effect 0 0\n"
          "event = after 1500 error \"Not [here]\"\n"
          "event = after 1750 error \"" + longText + "\"\n"
          "event = after 2000 defeat\n"
          "event = after 2500 revive\n"
          "event = after 3000 heromode 2 1\n"
          "event = after 3500 gold 999\n"
          "event = after 4000 gold 5000\n"
          "event = after 4500 quantity 101 7\n");
    Connect(1, 1);
    Received(MAP_OPEN.size());
    client->Send(C2S_READY);
    Received(MAP_OPEN.size() + TOWN_START);
    const std::vector<u32> actionIds = {93, 94, 98, 107, 240, 0x139, 0x140, 0x14F};
    struct Seen {
        u32 ms;
        std::vector<u8> record;
    };
    std::vector<Seen> seen;
    for (u32 ms = 250; ms <= 5000; ms += 250) {
        const size_t before = client->Count();
        StepAndReceive(250);
        for (size_t i = before; i < client->Count(); ++i) {
            const std::vector<u8> r = client->At(i);
            if (std::count(actionIds.begin(), actionIds.end(), RawClient::Word(r, 0)))
                seen.push_back({ms, r});
        }
    }
    // The literal text's coded form: the literal template (8), its first
    // literal parameter, the characters with brackets escaped, the run's end.
    const std::u16string coded = u"\x108\x107Not \\[here\\]\x01";
    const std::u16string longCoded = u"\x108\x107" + std::u16string(200, u'x') + u"\x01";
    struct Expected {
        u32 ms;
        std::vector<u32> words;
        std::u16string text;  // a fragment's
    };
    const Expected expected[] = {
        {1000, {107, 2, 2}, {}},  // strength 0.4 in fifths, kind 2
        {1250, {107, 0, 0}, {}},
        {1500, {93}, coded},
        {1500, {94, 0, 7}, {}},  // the controlled player, the error channel
        {1750, {93}, longCoded.substr(0, 121)},
        {1750, {93}, longCoded.substr(121)},
        {1750, {94, 0, 7}, {}},
        {2000, {240, 1, 0x10}, {}},  // the player's agent dead
        {2250, {107, 0, 0}, {}},
        {2500, {240, 1, 0}, {}},
        {3000, {98, 65, 1}, {}},  // hero 2's agent
        {3250, {107, 0, 0}, {}},
        {3500, {0x14F, 1, 1250 - 999}, {}},
        {4000, {0x140, 1, 5000 - 999}, {}},
        {4250, {107, 0, 0}, {}},
        {4500, {0x139, 101, 7}, {}},
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(seen[i].ms, e.ms) << "message " << i;
        if (e.text.empty()) {
            std::vector<u32> words;
            for (size_t w = 0; w < e.words.size(); ++w)
                words.push_back(RawClient::Word(seen[i].record, w));
            EXPECT_EQ(words, e.words) << "message " << i;
        } else {
            EXPECT_EQ(RawClient::Word(seen[i].record, 0), 93u);
            const char16_t* text = (const char16_t*)(seen[i].record.data() + 4);
            EXPECT_EQ(std::u16string(text), e.text) << "message " << i;
        }
    }
    std::vector<std::string> lines;
    for (const std::string& line : peer->Seen().sceneLines) {
        if (line.rfind("event ", 0) == 0)
            lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "event effect at 1000 ms");
    EXPECT_EQ(lines[12], "event quantity at 4500 ms");
}

}  // namespace
