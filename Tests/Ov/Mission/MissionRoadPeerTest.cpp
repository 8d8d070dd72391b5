// The mission client on the whole map road against the loopback game server
// playing the demo world, headless: the game screen's part of a map load is
// a frame that sizes the agents' world and reports the map loaded. The peer
// and the client run on stepped clocks that move together, so that the
// server's ticks and their silences fall where the scenario puts them.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeArchive.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionSummary.h"
#include "Ov/Net/Cli/GcPeerSession.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"

namespace {

using namespace GcScenario;

constexpr u32 C2S_AUTH_PLAY_TARGET = 37;
constexpr u32 C2S_AUTH_PLAY = 41;
// The game screen's line of a connect that succeeded.
const std::string CONNECTED = fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}";
constexpr u32 TOWN = 1;
constexpr u32 HARBOUR = 2;
// The peer's one character (its id as the peer's script names it).
constexpr u8 CHARACTER_ID[16] = {1, 2, 3, 4};
// The clocks move on together in steps this long.
constexpr u32 STEP_MS = 50;
constexpr u32 CONNECT_STEP_MS = 10;
// Whole minutes of TimeGetMinutes start at 2001-01-01, this many minutes
// into the file time's count.
constexpr u64 MINUTES_EPOCH = 210379680ull;
constexpr u64 FILE_TIME_PER_MINUTE = 600000000ull;
constexpr u64 FILE_TIME_PER_MS = 10000ull;

// The maps' rectangles as the map files describe them: 4 by 4 chunks for
// the town square, 2 by 2 for the harbour.
struct MapRectOf {
    u32 mapId;
    float half;
};
constexpr MapRectOf MAP_RECTS[] = {{TOWN, 6144.0f}, {HARBOUR, 3072.0f}};

HArchive s_archive;
std::vector<u32> s_prepared;  // the maps whose load the game screen was handed, in order
// A resume record the archive holds at the start (a restart's).
std::string s_startRecord;
// Where a first run leaves the resume record for the next.
std::string s_recordPath;
u32 s_minutesLater;  // of the restart after the first run's save
constexpr const char* RECORD_PATH_VARIABLE = "OV_MISSION_ROAD_RECORD";

std::shared_ptr<const DemoWorld> LoadWorld() {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    if (!DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    return world;
}

u32 Le32(const std::string& bytes, u32 at) {
    return (u32)(u8)bytes[at] | (u32)(u8)bytes[at + 1] << 8 | (u32)(u8)bytes[at + 2] << 16 |
           (u32)(u8)bytes[at + 3] << 24;
}

ExeFileArchive* Container() {
    return (ExeFileArchive*)FileGetContainer(s_archive);
}

// What the archive holds as file 11, on the context; empty for none.
std::string ResumeFile() {
    std::string bytes;
    OnContext([&] {
        if (FakeArchiveHas(Container(), MISSION_RESUME_FILE_ID, 0))
            bytes = FakeArchiveData(Container(), MISSION_RESUME_FILE_ID, 0);
    });
    return bytes;
}

// The game screen's answer to the map load: no map is loaded, the agents'
// world is the map's rectangle, and the load succeeded.
int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != MISSION_UI_MAP_PREPARE)
        return FrameDefProc(hdr, msg, out);
    const auto* prepare = (const MissionUiMapPrepare*)msg;
    for (const MapRectOf& rect : MAP_RECTS) {
        if (rect.mapId == prepare->mapId) {
            AgentSetWorldDims({-rect.half, -rect.half, rect.half, rect.half});
            *prepare->result = 1;
        }
    }
    s_prepared.push_back(prepare->mapId);
    return 1;
}

void OnNetPosted(const EventInfo*, const void* data) {
    const auto* header = (const EventPostHeader*)data;
    if (header->type != TYPE_RUN)
        OnNetEvent(header->type, header + 1, header->bytes);
}

// The frame's work of the game: what the connections gathered goes out,
// and the simulation moves on by the frame's time.
void OnTick(const EventInfo*, const void* data) {
    NetGameClientFlush();
    AgentUpdate((i32)*(const u32*)data);
}

// The game screen hears of connects and of games left: a connect's result
// word, a loss's reason.
std::string Format(u32 msgId, const void* msg) {
    return fr_test::UiLogWords(msgId, msg, 1);
}

std::vector<std::string> UiLines() {
    std::vector<std::string> lines;
    OnContext([&] { lines = fr_test::UiLog(); });
    return lines;
}

void Create(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    EventRegisterHandler(EVENT_POSTED, OnNetPosted, 0);
    EventRegisterHandler(EVENT_FRAME, OnFrame, 0);
    EventRegisterHandler(EVENT_TICK, OnTick, 0);
    StartOnPeer();
    NetGameClientSetFlushInterval(0);
    PrefInitialize();
    static constexpr u32 IDS[] = {MISSION_UI_CONNECT_RESULT, MISSION_UI_GAME_LEFT};
    fr_test::UiLogStart(IDS, std::size(IDS), Format);
    FrameRegisterMessage(FrameCreate(0, 0, 0, GameProc, nullptr, nullptr), MISSION_UI_MAP_PREPARE);
    MissionCliGameInit();
    MissionCliSetCharacterId(CHARACTER_ID);
}

void End() {
    MissionCliGameShutdown();
    fr_test::UiLogStop();
    AgentClearAll(1);
    NetGameClientShutdown();
}

// Freezes the OS clocks; the context's clock holds still once a pass has
// begun after the freeze.
void FreezeClocks() {
    ExeTimeTestSetManual(true);
    NextPassNudged();
}

u32 CountAtPeer(u32 id) {
    const std::vector<u32> ids = s_peer->Seen().roadIds;
    return (u32)std::count(ids.begin(), ids.end(), id);
}

bool SeenCount(const ServerPeerSeen& seen, u32 id, u32 count) {
    return (u32)std::count(seen.roadIds.begin(), seen.roadIds.end(), id) >= count;
}

// Waits, bounded, until the peer has seen the client message count times;
// the client sends what it gathered between looks.
bool PeerSees(u32 id, u32 count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] { NetGameClientFlush(); });
        if (s_peer->WaitFor([&](const ServerPeerSeen& seen) { return SeenCount(seen, id, count); }, 20))
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// The same while a connect runs: the network client's transactions and
// the game hello (which measures the machine by the clock, on the context's
// thread) move on by the client's clock, which steps meanwhile without
// waiting on the context. The peer's clock holds still, so that no tick
// falls due before the client is ready.
bool ConnectUntilPeerSees(u32 id, u32 count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!s_peer->WaitFor([&](const ServerPeerSeen& seen) { return SeenCount(seen, id, count); }, 2)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ExeTimeTestStep(CONNECT_STEP_MS);
    }
    return true;
}

void StepClocks(u32 ms, u32 mapId) {
    StepPeerClocks(ms, mapId, STEP_MS);
}

// Login, the first map change and its connect, up to the map ready on the
// town square.
void EnterTown() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    FreezeClocks();
    OnContext([] { MissionCliConnectFirst(nullptr); });
    if (!ConnectUntilPeerSees(MISSION_SEND_READY, 1) || !WaitLogged(u"map 1 ready")) {
        PrintLogs();
        CHECK(!"the town is ready");
    }
}

// The resume record as the map ready left it: its 73 bytes under zlib's
// CRC, and the connect it names.
void CheckRecord(const std::string& record) {
    CHECK(record.size() == MISSION_RESUME_BYTES);
    CHECK(Le32(record, 69) == (u32)crc32(0, (const Bytef*)record.data(), 69));
    CHECK((u8)record[0] == 1);
    CHECK(Le32(record, 9) == TOWN);
    CHECK(Le32(record, 13) == 1);  // an outpost
    CHECK(!std::memcmp(record.data() + 49, CHARACTER_ID, sizeof(CHARACTER_ID)));
}

void MapReady() {
    EnterTown();
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.roadMaps == std::vector<u32>{TOWN});
    // The ready is the client's first word on the road; at an outpost the
    // mission mask follows it, and may still be on its way.
    CHECK(!seen.roadIds.empty() && seen.roadIds[0] == MISSION_SEND_READY);
    CHECK(seen.roadIds.size() == 1 || (seen.roadIds.size() == 2 && seen.roadIds[1] == MISSION_SEND_MISSION_MASK));
    bool agents = false;
    OnContext([&] {
        CHECK(s_prepared == std::vector<u32>{TOWN});
        agents = AgentValidate(1);
        for (AgentId npc = 12; npc <= 17; ++npc)
            agents = agents && AgentValidate(npc);
    });
    CHECK(agents);
    CHECK(UiLines() == std::vector<std::string>{CONNECTED});
    const std::string record = ResumeFile();
    CheckRecord(record);
    if (!s_recordPath.empty()) {
        std::ofstream out(s_recordPath, std::ios::binary | std::ios::trunc);
        out.write(record.data(), (std::streamsize)record.size());
        CHECK(out.good());
    }
}

// The ticks stop for 2 s from 1 s after the ready: the client tells the
// server once that it hears nothing (0x0C) and once that it hears the ticks
// again (0x0D).
void Silence() {
    EnterTown();
    StepClocks(1000, TOWN);
    CHECK(CountAtPeer(AGENT_MSG_LAG_HIGH) == 0);
    // The last tick came at 750 ms: 1250 ms on, at 2000, the client speaks.
    StepClocks(900, TOWN);
    CHECK(CountAtPeer(AGENT_MSG_LAG_HIGH) == 0);
    StepClocks(200, TOWN);
    CHECK(PeerSees(AGENT_MSG_LAG_HIGH, 1));
    StepClocks(850, TOWN);
    CHECK(CountAtPeer(AGENT_MSG_LAG_LOW) == 0);
    // The tick at 3000 carries the 2250 ms since the last.
    StepClocks(100, TOWN);
    CHECK(PeerSees(AGENT_MSG_LAG_LOW, 1));
    StepClocks(2000, TOWN);
    OnContext([] { NetGameClientFlush(); });
    const std::vector<u32> ids = s_peer->Seen().roadIds;
    std::vector<u32> lags;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(lags),
                 [](u32 id) { return id == AGENT_MSG_LAG_HIGH || id == AGENT_MSG_LAG_LOW; });
    CHECK(lags == (std::vector<u32>{AGENT_MSG_LAG_HIGH, AGENT_MSG_LAG_LOW}));
    // The NPCs walked on through the silence and its catch-up as the server has them.
    CHECK(!Logged(u"out of sync with server"));
}

// A connect order 1 s after the ready leads to the harbour: the client
// connects there, loads it and is ready on it; the harbour is no outpost, so
// the resume record goes.
void ConnectOrder() {
    EnterTown();
    CHECK(!ResumeFile().empty());
    StepClocks(1000, TOWN);
    if (!ConnectUntilPeerSees(MISSION_SEND_READY, 2) || !WaitLogged(u"map 2 ready")) {
        PrintLogs();
        CHECK(!"the harbour is ready");
        return;
    }
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.roadMaps == (std::vector<u32>{TOWN, HARBOUR}));
    CHECK(seen.gameSessions == 2);
    // The second connection names the harbour and its game type.
    CHECK(seen.gamePreamble.size() == 16 && seen.gamePreamble[3] == 5 && seen.gamePreamble[4] == HARBOUR);
    // The town's connection gives way to the harbour's: no game was left.
    CHECK(UiLines() == (std::vector<std::string>{CONNECTED, CONNECTED}));
    OnContext([] {
        CHECK(s_prepared == (std::vector<u32>{TOWN, HARBOUR}));
        CHECK(MissionCliGetMapId() == HARBOUR);
    });
    CHECK(ResumeFile().empty());
    // The harbour's clock is the one the client follows now.
    StepClocks(500, HARBOUR);
}

// A restart: the archive holds the first run's record, the clock stands
// s_minutesLater minutes after its save. A valid record connects straight
// to the town square, with no map change request; one too old connects
// nowhere.
void Restart() {
    FreezeClocks();
    const u32 saved = Le32(s_startRecord, 65);
    u64 now = 0;
    OnContext([&] { now = TimeGetFileTime(); });
    // One second into the minute, so that whole minutes are exact.
    const u64 target = (saved + s_minutesLater + MINUTES_EPOCH) * FILE_TIME_PER_MINUTE + 1000 * FILE_TIME_PER_MS;
    CHECK(target >= now);
    // A minute at a time: a pass takes in only so much of a jump of the clock.
    for (u64 left = (target - now) / FILE_TIME_PER_MS; left;) {
        const u32 step = (u32)std::min<u64>(left, 60000);
        ExeTimeTestStep(step);
        NextPassNudged();
        left -= step;
    }
    u32 minutes = 0;
    OnContext([&] { minutes = TimeGetMinutes(); });
    CHECK(minutes == saved + s_minutesLater);

    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    bool has = false, resumed = false;
    OnContext([&] {
        has = MissionCliHasResumeRecord(CHARACTER_ID);
        resumed = MissionCliResume();
    });
    const bool valid = s_minutesLater <= 10;
    CHECK(has == valid && resumed == valid);
    if (valid) {
        CHECK(ConnectUntilPeerSees(MISSION_SEND_READY, 1));
        CHECK(WaitLogged(u"map 1 ready"));
        OnContext([] { CHECK(MissionCliGetMapId() == TOWN && s_prepared == std::vector<u32>{TOWN}); });
        CheckRecord(ResumeFile());
    }
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.roadMaps == (valid ? std::vector<u32>{TOWN} : std::vector<u32>{}));
    CHECK(seen.gameSessions == (valid ? 1u : 0u));
    for (u32 id : seen.authIds)
        CHECK(id != C2S_AUTH_PLAY && id != C2S_AUTH_PLAY_TARGET);
}

// The character made current stands on the harbour, as its summary says:
// the play request takes it there, not to the world's first map.
void StartMap() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { NetGameClientCharacterSelect(u"Peer Tester"); });
    CHECK(WaitResult(NET_EVENT_CHARACTER_SELECT) == NET_SUCCESS);
    FreezeClocks();
    OnContext([] { MissionCliConnectFirst(nullptr); });
    if (!ConnectUntilPeerSees(MISSION_SEND_READY, 1) || !WaitLogged(u"map 2 ready")) {
        PrintLogs();
        CHECK(!"the harbour is ready");
        return;
    }
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.playedMaps == std::vector<u32>{HARBOUR});
    CHECK(seen.roadMaps == std::vector<u32>{HARBOUR});
    OnContext([] { CHECK(MissionCliGetMapId() == HARBOUR); });
}

ServerPeerScript OnTheHarbour() {
    MissionCharSummary summary{};
    summary.appearance = CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, 1);
    summary.level = 1;
    summary.map = HARBOUR;
    ServerPeerScript script;
    script.characters[0].value = 0;
    MissionCliPackCharSummary(summary, &script.characters[0].summary);
    return script;
}

void RunOnWorld(ServerPeerScript script, void (*scenario)()) {
    LogAddHandler(OnLog);
    ExeInitialize();
    script.world = LoadWorld();
    CHECK(script.world);
    script.steppedClock = true;
    ServerPeer peer(std::move(script));
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    // The default archive is the process's, set outside any context.
    u32 error = 0;
    s_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    CHECK(s_archive);
    FileArchiveSetDefault(s_archive);
    if (!s_startRecord.empty())
        FakeArchivePut(Container(), MISSION_RESUME_FILE_ID, 0, s_startRecord);
    Run(Create, scenario, End);
}

TEST(MissionRoadPeer, TheFirstMapIsReadyAndItsResumeRecordKept) {
    EXPECT_SCENARIO_CHILD(120, RunOnWorld({}, MapReady));
}

TEST(MissionRoadPeer, ThePlayedCharacterEntersTheMapItsSummaryNames) {
    EXPECT_SCENARIO_CHILD(120, RunOnWorld(OnTheHarbour(), StartMap));
}

TEST(MissionRoadPeer, ASilenceOfTheTicksIsToldOnceEachWay) {
    ServerPeerScript script;
    script.silenceAfterMs = 1000;
    script.silenceMs = 2000;
    EXPECT_SCENARIO_CHILD(120, RunOnWorld(script, Silence));
}

TEST(MissionRoadPeer, AConnectOrderLeadsToTheHarbour) {
    ServerPeerScript script;
    script.connectOrderMap = HARBOUR;
    script.connectOrderAfterMs = 1000;
    EXPECT_SCENARIO_CHILD(120, RunOnWorld(script, ConnectOrder));
}

// Two runs of the client share the archive's file 11 through a file on
// disk; each run has a peer of its own (the record's address names the
// loopback game server, whose port the client takes from its settings).
// Each scenario runs in a process started afresh, which runs this body up to
// its own scenario again: the file's path travels in the environment.
TEST(MissionRoadPeer, ARestartWithinTenMinutesResumesIntoTheTownSquare) {
    if (!getenv(RECORD_PATH_VARIABLE)) {
        char path[] = "/tmp/OvMissionRoadPeerXXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        setenv(RECORD_PATH_VARIABLE, path, 1);
    }
    s_recordPath = getenv(RECORD_PATH_VARIABLE);
    EXPECT_SCENARIO_CHILD(120, RunOnWorld({}, MapReady));
    {
        std::ifstream in(s_recordPath, std::ios::binary);
        s_startRecord.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(s_startRecord.size(), MISSION_RESUME_BYTES);
    if (s_startRecord.size() == MISSION_RESUME_BYTES) {
        EXPECT_EQ(Le32(s_startRecord, 69), (u32)crc32(0, (const Bytef*)s_startRecord.data(), 69));
    }
    const std::string path = s_recordPath;
    s_recordPath.clear();
    // 10 minutes after the save the record holds; 11 minutes after, it does not.
    for (const u32 minutes : {10u, 11u}) {
        SCOPED_TRACE(minutes);
        s_minutesLater = minutes;
        EXPECT_SCENARIO_CHILD(120, RunOnWorld({}, Restart));
    }
    s_startRecord.clear();
    std::remove(path.c_str());
    unsetenv(RECORD_PATH_VARIABLE);
}

}  // namespace
