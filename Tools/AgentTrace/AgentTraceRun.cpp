// The trace's run: the loopback server on the stepped clock, the client's
// event context (the network client, the mission client, the agent
// simulation and the map), and the thread that steps the clock once the
// context has seen each step.
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "AgentTrace.h"
#include "AgentTraceItems.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Map/Map.h"
#include "Engine/Text/Text.h"
#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Channel/Channel.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

// Real time: how long a step may stay unseen on the road before the clock is
// nudged, how long the client may take from the map's load to map ready
// before it is, and the bound on a step in the map (a client that stopped,
// not a timing).
constexpr int ROAD_NUDGE_MS = 2;
constexpr int READY_WAIT_MS = 500;
// The road's bound on the clock: far past any time-out of the client's.
constexpr u32 ROAD_LIMIT_MS = 120000;
constexpr int STEP_WAIT_MS = 20000;
constexpr const char* OUT_OF_SYNC = "position out of sync with server";
constexpr const char* MISSION_PREFIX = "MissionCli: ";

struct Trace {
    std::mutex lock;  // the output and the summary
    std::mutex stepLock;  // a step of both clocks
    const std::function<void(const std::string&)>* out = nullptr;
    AgentTraceSummary summary;
    std::set<u32> agents;
    const DemoWorldMap* map = nullptr;
    ServerPeer* peer = nullptr;
    HArchive archive = nullptr;
    EventContext* context = nullptr;
    u32 runMs = 0;
    u32 endMs = ~0u;
    std::atomic<u32> startMs{0};  // the platform clock at the context's start
    std::atomic<u32> seenMs{0};  // the platform clock the context last saw
    std::atomic<u32> serverTime{0};
    std::atomic<bool> created{false};
    std::atomic<bool> mapReady{false};
    std::atomic<bool> prepared{false};  // the map loaded
    std::atomic<bool> failed{false};
    std::atomic<bool> done{false};
    bool linesStarted = false;
    u32 lastServerTime = 0;
    bool resumeSaved = false;
    bool ended = false;
    bool items = false;  // the items lines are still to come
    bool itemsBegun = false;
};

Trace* s_trace;

// The trace's time: the clock since the context started.
u32 NowMs() {
    return ExeTimeGetMs() - s_trace->startMs;
}

void Say(const std::string& text) {
    std::lock_guard<std::mutex> lock(s_trace->lock);
    (*s_trace->out)("t=" + std::to_string(NowMs()) + " " + text);
}

// Log lines may carry what the server sent: no control character reaches
// the terminal.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += *text >= 0x20 && *text < 0x7F ? char(*text) : '?';
    return out;
}

std::string Hex(u32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", (double)value);
    return text;
}

// The client's messages on the road, by the names the server knows them by.
const char* RoadMsgName(u32 id) {
    switch (id) {
        case AGENT_MSG_LAG_HIGH: return "lag high";
        case AGENT_MSG_LAG_LOW: return "lag low";
        case MISSION_SEND_MANIFEST_DONE: return "manifest done";
        case MISSION_SEND_OBSERVER_READY: return "observer ready";
        case MISSION_SEND_MAP_LOAD_FAILED: return "map load failed";
        case MISSION_SEND_MAP_LOADED: return "map loaded";
        case MISSION_SEND_READY: return "ready";
        case MISSION_SEND_LANGUAGE: return "language";
        case MISSION_SEND_ALT_LANGUAGE: return "audio language";
        default: return "mission message";
    }
}

void OnLog(int severity, const wchar* text) {
    const std::string line = Narrow(text);
    const bool outOfSync = line.find(OUT_OF_SYNC) != std::string::npos;
    if (severity >= LOG_ERROR || outOfSync) {
        {
            std::lock_guard<std::mutex> lock(s_trace->lock);
            s_trace->summary.errorsLogged += severity >= LOG_ERROR;
            s_trace->summary.outOfSync += outOfSync;
        }
        Say("log: " + line);
        return;
    }
    // The mission client's own account of its road.
    if (severity != LOG_DEBUG || line.rfind(MISSION_PREFIX, 0) != 0)
        return;
    const std::string step = line.substr(std::strlen(MISSION_PREFIX));
    Say("road: " + step);
    if (step.rfind("map ", 0) == 0 && step.size() > 6 && step.compare(step.size() - 6, 6, " ready") == 0) {
        {
            std::lock_guard<std::mutex> lock(s_trace->lock);
            s_trace->summary.mapReady = true;
        }
        // The run's time is the simulation's, from the server's start on.
        s_trace->endMs = NowMs() + s_trace->runMs;
        s_trace->mapReady = true;
    }
}

// The trace owns every agent the server makes: it has no view of them.
void OnAgentNotify(const AgentNotifyRecord&) {}

void AgentFactory(AgentId, u32, u32, AgentNotifyFunc* outNotify, void** outClientObject, float[3], u32[3]) {
    *outNotify = OnAgentNotify;
    *outClientObject = nullptr;
}

// The game screen's part in the load: the map from the archive, and the
// agents' world sized to it.
void PrepareMap(const MissionUiMapPrepare& prepare) {
    const bool loaded = MapCreate(prepare.mapFileName, 0, nullptr, 0);
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldDims({rect.x0, rect.y0, rect.x1, rect.y1});
    *prepare.result = 1;
    {
        std::lock_guard<std::mutex> lock(s_trace->stepLock);
        s_trace->prepared = true;
    }
    Say("road: map " + std::to_string(prepare.mapId) + " prepared (" + (loaded ? "loaded" : "default map") +
        ", rect " + OneDecimal(rect.x0) + " " + OneDecimal(rect.y0) + " " + OneDecimal(rect.x1) + " " +
        OneDecimal(rect.y1) + ")");
}

int ScreenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case MISSION_UI_MAP_PREPARE:
            if (const auto* prepare = (const MissionUiMapPrepare*)msg; prepare && prepare->result && prepare->mapFileName)
                PrepareMap(*prepare);
            return 1;
        case MISSION_UI_MAP_LOAD_START:
            if (msg)
                Say("road: map load start (map " + std::to_string(((const u32*)msg)[0]) + ")");
            return 1;
        case MISSION_UI_CONNECT_RESULT:
            if (msg)
                Say("road: connect result " + std::to_string(((const u32*)msg)[0]));
            return 1;
        case MISSION_UI_GAME_LEFT:
            if (msg)
                Say("road: game left (" + std::to_string(((const u32*)msg)[0]) + ")");
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

// One line for each agent of the player's world.
void AgentLines() {
    for (u32 id = 1; id < DEMO_WORLD_AGENT_LIMIT; ++id) {
        if (!AgentValidate(id))
            continue;
        u32 kind = 0;
        void* object = nullptr;
        AgentGetDef(id, &kind, &object);
        Vec2 pos, velocity;
        AgentGetPosition(&pos, id);
        AgentGetVelocity(&velocity, id);
        const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
        bool npc = false;
        float off = 0.0f;
        const char* role = id == s_trace->map->playerAgent ? " player" : " other";
        for (const DemoWorldNpc& walker : s_trace->map->npcs) {
            if (walker.agent == id) {
                npc = true;
                role = " npc";
                off = AgentTraceRouteDistance(walker.route, pos.x, pos.y);
            }
        }
        {
            std::lock_guard<std::mutex> lock(s_trace->lock);
            AgentTraceSummary& summary = s_trace->summary;
            if (s_trace->agents.insert(id).second)
                ++summary.agentsSeen;
            ++summary.agentLines;
            if (npc && off > summary.npcFarthest)
                summary.npcFarthest = off;
        }
        Say("agent " + std::to_string(id) + " kind " + std::to_string(kind) + role + " at " +
            OneDecimal(pos.x) + " " + OneDecimal(pos.y) +
            (speed > 0.0f ? " moving speed " + OneDecimal(speed) : std::string(" standing")));
    }
}

void EndRun() {
    if (s_trace->ended)
        return;
    s_trace->ended = true;
    MissionCliGameShutdown();
    NetGameClientShutdown();
    AgentClearAll(1);
    if (MapIsCreated())
        MapDestroy();
    FrameSystemShutdown();
    s_trace->done = true;
    EventQuit();
}

void OnTick(const EventInfo*, const void* data) {
    if (s_trace->ended)
        return;
    const u32 now = NowMs();
    // What the client gathered goes out once a pass, as in the game.
    NetGameClientFlush();
    if (data)
        AgentUpdate((i32) * (const u32*)data);
    if (!s_trace->resumeSaved && s_trace->mapReady && FileIdExists(nullptr, MISSION_RESUME_FILE_ID, 0)) {
        s_trace->resumeSaved = true;
        Say("road: resume record saved (file " + std::to_string(MISSION_RESUME_FILE_ID) + ")");
    }
    // The agents once in the map, then at each of the server's ticks: the
    // steps are laid on its ticks, so each line sees the same world every run.
    const u32 serverTime = AgentGetTime();
    if (s_trace->mapReady && (!s_trace->linesStarted || (serverTime != s_trace->lastServerTime &&
                                                         (serverTime - SERVER_PEER_START_TIME) % AGENT_TRACE_LINE_MS == 0))) {
        s_trace->linesStarted = true;
        AgentLines();
    }
    s_trace->lastServerTime = serverTime;
    s_trace->serverTime = serverTime;
    if (now >= s_trace->endMs && s_trace->items && !s_trace->failed) {
        // The clients as they hold things at the end; the run ends once the
        // lines' texts are decoded.
        if (!s_trace->itemsBegun) {
            s_trace->itemsBegun = true;
            AgentTraceItemsBegin(Say);
        }
        s_trace->items = !AgentTraceItemsPoll(AGENT_TRACE_STEP_MS);
    } else if (s_trace->items) {
        if (s_trace->mapReady)
            AgentTraceItemsAskRounds();
        TextUpdate(AGENT_TRACE_STEP_MS);
    }
    if ((now >= s_trace->endMs && !s_trace->items) || s_trace->failed)
        EndRun();
    s_trace->seenMs = ExeTimeGetMs();
}

void OnPosted(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header) || header.type != NET_EVENT_LOGIN)
        return;
    NetLoginEvent login;
    if (!EventPostedPayload(info, data, header, &login, sizeof(login), "AgentTrace"))
        return;
    if (login.result != NET_SUCCESS) {
        Say("road: the login failed with " + std::to_string(login.result));
        s_trace->failed = true;
        return;
    }
    Say("road: logged in");
    MissionCliConnectFirst(nullptr);
}

// Keeps the context due at every step, so that each step is seen by a pass.
void Pulse(const EventInfo*, const void*) {
    EventSetTimer(AGENT_TRACE_STEP_MS / 2000.0f, Pulse, 0);
}

void Create(const EventInfo*, const void*) {
    EventSetFrameRate(0);
    s_trace->startMs = ExeTimeGetMs();
    EventRegisterHandler(EVENT_TICK, OnTick, 0);
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    Pulse(nullptr, nullptr);
    PrefInitialize();
    if (s_trace->items)
        AgentTraceItemsTextInit();
    AgentRegisterDef(OV_AGENTDEF_CHAR, AgentFactory);
    FrameSystemInitHeadless();
    const FrameId screen = FrameCreate(0, 0, 0, ScreenProc, nullptr, nullptr);
    for (const u32 msgId : {MISSION_UI_MAP_PREPARE, MISSION_UI_MAP_LOAD_START, MISSION_UI_CONNECT_RESULT,
                            MISSION_UI_GAME_LEFT})
        FrameRegisterMessage(screen, msgId);
    MissionCliGameInit();
    NetGameClientSetServerPort(s_trace->peer->GamePort());
    NetGameClientSetAuthServer(s_trace->peer->AuthServer().c_str());
    if (!NetGameClientStartup(nullptr)) {
        Say("road: the network client did not start");
        s_trace->failed = true;
    } else {
        // The loopback server's first character.
        const std::u16string name = ServerPeerScript{}.characters[0].name;
        const u8 userId[16] = {0x11};
        const u8 token[16] = {0x22};
        NetGameClientTokenLogin(userId, token, u"tracer", name.c_str(), u"Portal");
    }
    s_trace->created = true;
}

// Polls (real time) until pred holds or the bound passes.
template <class Pred>
bool WaitUntil(int ms, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (s_trace->done || std::chrono::steady_clock::now() > end)
            return pred();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The road messages the server got since the last look.
void PeerLines(size_t* seen) {
    const ServerPeerSeen peerSeen = s_trace->peer->Seen();
    for (; *seen < peerSeen.roadIds.size(); ++*seen) {
        const u32 id = peerSeen.roadIds[*seen];
        Say("road: server got " + Hex(id) + " (" + RoadMsgName(id) + ")");
        if (id == MISSION_SEND_READY) {
            std::lock_guard<std::mutex> lock(s_trace->lock);
            s_trace->summary.readySent = true;
        }
    }
}

// The clock stands still while the client goes its road to the map; then it
// moves on one step at a time, each once the context has seen the last and
// the client has taken the server's ticks up to it.
void StepClock() {
    size_t peerSeen = 0;
    const u32 mapId = s_trace->map->id;
    u32 target = ExeTimeGetMs();
    // A step is whole on both clocks before the map's load may end.
    const auto step = [&](u32 ms, bool afterLoad) {
        std::lock_guard<std::mutex> lock(s_trace->stepLock);
        if (s_trace->prepared && !afterLoad)
            return;
        s_trace->peer->Step(ms);
        ExeTimeTestStep(ms);
        target = ExeTimeGetMs();
        EventWake(s_trace->context, target);
    };
    // On the road a pass may wait for the clock itself (the hello times the
    // processor): a step the context has not seen soon is followed by
    // another of a millisecond.
    while (!s_trace->done && !s_trace->mapReady) {
        PeerLines(&peerSeen);
        // Once the map is loaded the clock waits for the client's ready and
        // the server's start, which carries the server's clock: so the
        // client's clock stands as far from the server's every run.
        if (s_trace->prepared) {
            if (WaitUntil(READY_WAIT_MS, [&] {
                    PeerLines(&peerSeen);
                    return s_trace->mapReady.load();
                }))
                break;
            step(1, true);
            continue;
        }
        if (!WaitUntil(ROAD_NUDGE_MS, [&] { return s_trace->seenMs >= target || s_trace->mapReady; }))
            step(1, false);
        else if (!s_trace->mapReady)
            step(AGENT_TRACE_STEP_MS, false);
        if (s_trace->peer->NowMs() > ROAD_LIMIT_MS && !s_trace->failed) {
            Say("road: the client did not reach map ready");
            s_trace->failed = true;
        }
    }
    // In the map: the clock moves on by a millisecond up to the server's
    // first tick, then by whole steps, which land on its ticks; each step
    // once the context has seen the last, the server's ticks taken before the
    // client's clock moves past them.
    u32 stepMs = 1;
    while (!s_trace->done) {
        if (!WaitUntil(STEP_WAIT_MS, [&] { return s_trace->seenMs >= target; }) && !s_trace->done &&
            !s_trace->failed) {
            Say("road: the client stopped seeing the clock");
            s_trace->failed = true;
        }
        if (s_trace->done)
            break;
        PeerLines(&peerSeen);
        s_trace->peer->Step(stepMs);
        const u32 serverTime = s_trace->peer->ServerTime(mapId);
        if (serverTime != SERVER_PEER_START_TIME)
            stepMs = AGENT_TRACE_STEP_MS;
        WaitUntil(STEP_WAIT_MS, [&] { return s_trace->serverTime == serverTime; });
        ExeTimeTestStep(stepMs);
        target = ExeTimeGetMs();
        EventWake(s_trace->context, target);
    }
    PeerLines(&peerSeen);
}

// The archive the client reads: the world's first map, written by the map
// writer from its built-in description.
bool MakeArchive(const std::string& folder, const DemoWorldMap& map, std::string* error) {
    for (const char* name : {"TownSquare.txt", "Harbour.txt"}) {
        MapWriteDesc desc;
        if (!MapWriteBuiltIn(name, &desc, error))
            return false;
        if (MAP_WRITE_FILE_BASE + desc.map != map.fileId)
            continue;
        const std::string path = folder + "/trace.dat";
        if (!MapWriteArchive(path, map.fileId, MapWriteBuild(desc), error))
            return false;
        const std::u16string wide(path.begin(), path.end());
        s_trace->archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        if (!s_trace->archive) {
            *error = "cannot open the archive " + path;
            return false;
        }
        FileArchiveSetDefault(s_trace->archive);
        return !s_trace->items || AgentTraceItemsWriteStrings(s_trace->archive, error);
    }
    *error = "no demo map has file " + Hex(map.fileId);
    return false;
}

}  // namespace

void AgentTraceStaticInit() {
    EventStaticInit();
    MsgStaticInit();
    // The game channel's tables, which the server in the same process
    // shares; the client registers its other channels as it starts.
    ChannelGameStaticInit();
    TextStaticInit();
}

int AgentTraceRun(const AgentTraceOptions& options, const std::function<void(const std::string&)>& out,
                  AgentTraceSummary* summary) {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    if (!DemoWorldRead(options.worldPath, world.get(), &error)) {
        out(error);
        return AGENT_TRACE_EXIT_FAILED;
    }
    // The trace follows the walkers on their routes, headless: the maps'
    // scenes (the archers, the chests and the cinematic, which begins on a
    // graphics device) are left out.
    for (DemoWorldMap& map : world->maps) {
        map.archers.clear();
        map.chests.clear();
        map.hasCinematic = false;
    }
    Trace trace;
    s_trace = &trace;
    trace.out = &out;
    trace.map = &world->maps.front();
    trace.runMs = options.ms;
    trace.items = options.items;
    std::string folder = (std::filesystem::temp_directory_path() / "OvAgentTraceXXXXXX").string();
    if (!mkdtemp(folder.data())) {
        out("cannot make a temporary folder");
        return AGENT_TRACE_EXIT_FAILED;
    }
    if (!MakeArchive(folder, *trace.map, &error)) {
        out(error);
        std::filesystem::remove_all(folder);
        return AGENT_TRACE_EXIT_FAILED;
    }
    LogAddHandler(OnLog);
    ExeInitialize();
    ExeTimeTestSetManual(true);
    trace.startMs = ExeTimeGetMs();
    ServerPeerScript script;
    script.world = world;
    script.steppedClock = true;
    ServerPeer peer(script);
    trace.peer = &peer;
    if (!peer.AuthPort() || !peer.GamePort()) {
        out("cannot listen on 127.0.0.1");
        trace.failed = true;
    } else if (!(trace.context = EventContextCreate(Create, 0, nullptr, nullptr))) {
        out("cannot make the event context");
        trace.failed = true;
    } else {
        std::thread stepper(StepClock);
        ExeRun();
        trace.done = true;
        stepper.join();
    }
    LogRemoveHandler(OnLog);
    {
        std::lock_guard<std::mutex> lock(trace.lock);
        const AgentTraceSummary& s = trace.summary;
        out("t=" + std::to_string(NowMs()) + " summary: agents " + std::to_string(s.agentsSeen) +
            ", agent lines " + std::to_string(s.agentLines) + ", npc farthest from its route " +
            OneDecimal(s.npcFarthest) + ", ready " + (s.readySent ? "sent" : "not sent") + ", map " +
            (s.mapReady ? "ready" : "not ready") + ", errors logged " + std::to_string(s.errorsLogged) +
            ", out of sync " + std::to_string(s.outOfSync));
        if (summary)
            *summary = s;
    }
    if (trace.archive) {
        FileArchiveSetDefault(nullptr);
        HandleClose(trace.archive);
        trace.archive = nullptr;
    }
    std::filesystem::remove_all(folder);
    const bool ok = !trace.failed && trace.summary.mapReady;
    s_trace = nullptr;
    return ok ? AGENT_TRACE_EXIT_OK : AGENT_TRACE_EXIT_FAILED;
}
