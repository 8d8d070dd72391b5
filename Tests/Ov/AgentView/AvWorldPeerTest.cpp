// The town square's scene end to end, headless: the real mission client
// with its manifests, the character, gadget, item and cinematic clients and
// the agent views against the loopback game server playing the demo world.
// The game camera's part is the test's: while a cinematic plays each frame
// hands it the elapsed time. The peer and the client run on stepped clocks
// that move together; the downloader is the fake that has every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AvChar.h"
#include "AvManager.h"
#include "Ov/Net/Cli/GcPeerWorld.h"
#include "AvView.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeMap.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1;
constexpr u8 CHARACTER_ID[16] = {1, 2, 3, 4};
constexpr u32 STEP_MS = 50;
constexpr u32 CONNECT_STEP_MS = 10;
constexpr float TOWN_HALF = 6144.0f;
constexpr u32 C2S_TARGET = 193;
// The committed world's scene.
constexpr u32 ARCHER_A = 18, ARCHER_B = 19;
constexpr u32 CHEST = 40, DROP = 41, DROP_ITEM = 130;
constexpr u32 PLAYER_AGENT = 1;

bool s_viewsUp = false;
// Read on the driver thread through OnContext only.
u32 s_cinematicEnds = 0;  // updates that reported the end (out flag 1)

int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // A game left clears the views as the game screen does.
    if (hdr->msgId == MISSION_UI_GAME_LEFT) {
        AvClearAll();
        s_viewsUp = false;
        return 1;
    }
    if (hdr->msgId != MISSION_UI_MAP_PREPARE)
        return FrameDefProc(hdr, msg, out);
    const auto* prepare = (const MissionUiMapPrepare*)msg;
    FakeMapGet().rect = {-TOWN_HALF, -TOWN_HALF, TOWN_HALF, TOWN_HALF};
    AgentSetWorldDims({-TOWN_HALF, -TOWN_HALF, TOWN_HALF, TOWN_HALF});
    if (s_viewsUp)
        AvShutdown();
    AvInitialize();
    s_viewsUp = true;
    *prepare->result = 1;
    return 1;
}

// The frame: the connections' gatherings out, the simulation, the game
// camera's cinematic, then the views.
void OnTick(const EventInfo*, const void* data) {
    NetGameClientFlush();
    const u32 ms = *(const u32*)data;
    AgentUpdate((i32)ms);
    if (!s_viewsUp)
        return;
    if (CinematicCliIsPlaying()) {
        float position[3], lookAt[3], fov;
        u32 flags = 0;
        CinematicCliUpdate((float)ms / 1000.0f, position, lookAt, &fov, &flags);
        s_cinematicEnds += (flags & CIN_UPDATE_ENDED) ? 1 : 0;
    }
    TGrowArray<HandleRec*> models;
    AvUpdate((float)ms / 1000.0f);
    AvRender((float)ms / 1000.0f, &models, nullptr, nullptr);
    for (HandleRec* model : models)
        HandleClose(model);
}

// The character the creation made, as the server told it.
u8 s_createdId[16] = {};

// The cinematic's begin and end, and creation's messages.
std::string FormatUi(u32 msgId, const void* msg) {
    if (msgId == MISSION_UI_CHAR_CREATED && msg)
        std::memcpy(s_createdId, ((const MissionUiCharCreated*)msg)->characterId, sizeof(s_createdId));
    return fr_test::UiLogHead(msgId);
}

void Create(const EventInfo*, const void*) {
    GcPeerCreateBase(OnTick);
    static const u32 s_ui[] = {CIN_UI_BEGIN, CIN_UI_END, MISSION_UI_CHAR_CREATE_READY, MISSION_UI_CHAR_CREATED};
    fr_test::UiLogStart(s_ui, std::size(s_ui), FormatUi);
    const FrameId game = FrameCreate(0, 0, 0, GameProc, nullptr, nullptr);
    FrameRegisterMessage(game, MISSION_UI_MAP_PREPARE);
    FrameRegisterMessage(game, MISSION_UI_GAME_LEFT);
    MissionCliGameInit();
    MissionCliSetCharacterId(CHARACTER_ID);
}

void End() {
    MissionCliGameShutdown();
    AgentClearAll(1);
    if (s_viewsUp)
        AvShutdown();
    s_viewsUp = false;
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

// The peer's scene lines that start with any of the prefixes, in order.
std::vector<std::string> SceneLines(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : s_peer->Seen().sceneLines) {
        for (const char* prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
    }
    return out;
}

// Steps the clocks until the peer logged the line (at most 1 s of them).
bool StepUntilScene(const std::string& line) {
    for (u32 ms = 0; ms < 1000; ms += STEP_MS) {
        const std::vector<std::string> lines = s_peer->Seen().sceneLines;
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            return true;
        StepPeerClocks(STEP_MS, TOWN, STEP_MS);
    }
    return false;
}

u32 TargetsSent() {
    const ServerPeerSeen seen = s_peer->Seen();
    return u32(std::count(seen.gameIds.begin(), seen.gameIds.end(), C2S_TARGET));
}

float Health(u32 agent) {
    AvCharStatInfo info{};
    AvCharGetHealth(agent, &info);
    return info.fraction;
}

void TheTownSquaresScene() {
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    // The manifests: the town's files are here (0x88); the versions bring a
    // request for each map's manifest in turn (0x93), and with both whole
    // the mask names them (0x92). The outpost's ready reported the mask as
    // it stood before, empty.
    CHECK(StepUntilScene("client 0x92 mask 1 2"));
    std::vector<std::string> manifests = SceneLines({"manifest", "client"});
    const auto empty = std::find(manifests.begin(), manifests.end(), "client 0x92 mask empty");
    CHECK(empty != manifests.end());
    manifests.erase(empty);
    CHECK(manifests == (std::vector<std::string>{"manifest type 0 map 1 version 3 files 5", "client 0x88 files here",
                                                 "manifest 0x19F versions 1:3 2:2", "client 0x93 map 1",
                                                 "manifest type 3 map 1 version 3 files 5", "client 0x93 map 2",
                                                 "manifest type 3 map 2 version 2 files 1", "client 0x92 mask 1 2"}));
    OnContext([] { CHECK(MissionManifestIsMapComplete(1) && MissionManifestIsMapComplete(2)); });

    // The cinematic began with the ready, and the archers and the chest stand.
    CHECK(SceneLines({"cinematic"}) == std::vector<std::string>{"cinematic start, 85 bytes"});
    OnContext([] {
        CHECK(CinematicCliIsPlaying());
        CHECK(ManagerFindChar(ARCHER_A) && ManagerFindChar(ARCHER_B));
        CHECK(ManagerFindAgent(CHEST) && ManagerFindAgent(CHEST)->m_kind == AV_TYPE_GADGET);
        CHECK(!ManagerFindAgent(DROP));
        CHECK(Health(ARCHER_B) == 1.0f);
    });
    std::vector<std::string> ui;
    OnContext([&] { ui = fr_test::UiLogTake(); });
    CHECK(ui == std::vector<std::string>{fr_test::UiLogHead(CIN_UI_BEGIN)});

    // The first arrow leaves at 1.5 s and strikes 0.7 s later: the foe's
    // view loses a fifth of its health.
    StepPeerClocks(2500, TOWN, STEP_MS);
    CHECK(SceneLines({"arrow"}) == std::vector<std::string>{"arrow 18 hits 19, health 0.80"});
    OnContext([] {
        CHECK(std::abs(Health(ARCHER_B) - 0.8f) < 1e-4f);
        CHECK(Health(ARCHER_A) == 1.0f);
    });

    // While the cinematic plays the views take no target.
    OnContext([] {
        AvSetTarget(ARCHER_B);
        NetGameClientFlush();
    });
    // The server ends the cinematic at 5 s; its last events are past, so the
    // next camera update reports the end, and the UI hears of it once.
    StepPeerClocks(2500, TOWN, STEP_MS);
    CHECK(SceneLines({"cinematic"}) ==
          (std::vector<std::string>{"cinematic start, 85 bytes", "cinematic end, its time is up"}));
    OnContext([] {
        CHECK(!CinematicCliIsPlaying());
        CHECK(s_cinematicEnds == 1);
    });
    OnContext([&] { ui = fr_test::UiLogTake(); });
    CHECK(ui == std::vector<std::string>{fr_test::UiLogHead(CIN_UI_END)});

    // Once it is over a selection change is told once (none came of the
    // target during the cinematic); the same target again sends nothing.
    const u32 targetsBefore = TargetsSent();
    CHECK(targetsBefore == 0);
    OnContext([] {
        AvSetTarget(ARCHER_B);
        NetGameClientFlush();
    });
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) {
        return std::count(seen.sceneLines.begin(), seen.sceneLines.end(), "target 19 mark 0") == 1;
    }, WAIT_MS));
    OnContext([] {
        AvSetTarget(ARCHER_B);
        AvSetTarget(ARCHER_A);
        NetGameClientFlush();
    });
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) {
        return std::count(seen.sceneLines.begin(), seen.sceneLines.end(), "target 18 mark 0") == 1;
    }, WAIT_MS));
    CHECK(TargetsSent() == targetsBefore + 2);

    // At 6 s the chest opens and lets out the draught as an item agent
    // (definition kind 4) with its item view.
    StepPeerClocks(1500, TOWN, STEP_MS);
    CHECK(SceneLines({"chest"}) == std::vector<std::string>{"chest 40 opens, item 130 as agent 41"});
    OnContext([] {
        CHECK(GadgetCliGetState(CHEST) & GADGET_STATE_ACTIVE);
        u32 kind = 0;
        void* object = nullptr;
        CHECK(AgentGetDef(DROP, &kind, &object) && kind == OV_AGENTDEF_ITEM);
        CAvAgent* item = ManagerFindAgent(DROP);
        CHECK(item && item->m_kind == AV_TYPE_ITEM);
        CHECK(AvItemGetItemId(DROP) == DROP_ITEM);
    });
    // The second archer's arrow came back at the first by 4.2 s, and the
    // first's second arrow struck at 6.2 s.
    CHECK(SceneLines({"arrow"}) == (std::vector<std::string>{"arrow 18 hits 19, health 0.80",
                                                             "arrow 19 hits 18, health 0.83",
                                                             "arrow 18 hits 19, health 0.60"}));
    OnContext([] {
        CHECK(std::abs(Health(ARCHER_A) - 0.83f) < 1e-4f);
        CHECK(std::abs(Health(ARCHER_B) - 0.6f) < 1e-4f);
    });
}

TEST(AvWorldPeer, TheTownSquaresManifestsCinematicDuelChestAndTarget) {
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(Create, TheTownSquaresScene, End));
}

// The player's own agent wears on the map what the character list shows the
// character in: the world's first character, the knight, in her kettle hat,
// surcoat, gauntlets, mail and boots, each piece the world's item of it in
// the slot code of its equipment slot.
void TheKnightIsDressed() {
    // Chosen as the selection chooses her: the account then names her.
    if (!GcPeerEnterTown(CONNECT_STEP_MS, u"Aria Quill"))
        return;
    StepPeerClocks(500, TOWN, STEP_MS);
    OnContext([] {
        CAvChar* view = ManagerFindChar(PLAYER_AGENT);
        CHECK(view && view->m_composite && view->m_playerId);
        if (!view || !view->m_composite)
            return;
        std::vector<u32> slots;
        for (u32 code = 0; code < 9; ++code)
            slots.push_back(CompositeGetSlotItem(view->m_composite, code));
        // Codes 2 to 6: the head, the chest, the feet, the legs, the hands.
        CHECK(slots == (std::vector<u32>{0, 0, 116, 112, 115, 113, 114, 0, 0}));
        CHECK(ItemCliGetData(112) && ItemCliGetData(112)->fileId == 40);
    });
}

TEST(AvWorldPeer, ThePlayersAgentWearsWhatTheListShows) {
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(Create, TheKnightIsDressed, End, GcPeerUseEmptyArchive, nullptr,
                                                {{u"Aria Quill", {1, 2, 3, 4}, 0, {}}}));
}

// What a map's visit leaves alive in the simulation and the views.
struct Live {
    u32 agents = 0;
    u32 views = 0;
    u32 timers = 0;
    bool operator==(const Live&) const = default;
};

Live CountLive() {
    Live live;
    OnContext([&] {
        for (u32 id = 1; id < AGENT_ID_LIMIT; ++id)
            live.agents += AgentValidate(id);
        for (u32 id = 1; id < ManagerGetTableCount(); ++id)
            live.views += ManagerFindAgent(id) ? 1 : 0;
        live.timers = AgentTimerCount();
    });
    return live;
}

u32 CountLogged(const std::u16string& part) {
    std::lock_guard<std::mutex> lock(s_lock);
    return u32(std::count_if(s_logs.begin(), s_logs.end(),
                             [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; }));
}

// Steps the client's clock until holds(); the time is only a guard against
// a hang, after which the logs are printed.
template <class Pred>
bool StepClientUntil(Pred holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) {
            PrintLogs();
            return false;
        }
        ExeTimeTestStep(CONNECT_STEP_MS);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Connects to the town again and steps the client's clock until its ready
// has been told the n-th time.
bool EnterAgain(u32 entries) {
    OnContext([] { MissionCliConnectFirst(nullptr); });
    return StepClientUntil([entries] { return CountLogged(u"map 1 ready") >= entries; });
}

// The player's agent is there with its view and control, among the town's.
void CheckThePlayerIsIn() {
    OnContext([] {
        CHECK(AgentValidate(PLAYER_AGENT));
        CHECK(ManagerFindChar(PLAYER_AGENT));
        CHECK(CharCliAgentGetControlled() == PLAYER_AGENT);
        CHECK(ManagerFindChar(ARCHER_A) && ManagerFindChar(ARCHER_B));
    });
}

// Leaves the map and steps on while the connection closes; what is left
// alive then.
Live LeaveTheMap() {
    OnContext([] { MissionCliOnLeave(); });
    CHECK(WaitOnContext([] { return !s_viewsUp; }));
    // The server's ticks of the map go on while the connection closes;
    // none of them reaches the cleared agents and views.
    for (u32 ms = 0; ms < 1000; ms += STEP_MS) {
        s_peer->Step(STEP_MS);
        ExeTimeTestStep(STEP_MS);
        NextPass();
    }
    return CountLive();
}

void CheckNoAgentWentAstray() {
    CHECK(!Logged(u"in use"));
    CHECK(!Logged(u"out of sync"));
    CHECK(!Logged(u"without a view"));
    CHECK(!Logged(u"unknown agent"));
}

// The town entered, left and entered again, three times in one session:
// each entry finds the player's agent with its view and control as the
// first did, and each leave ends every agent, view and timer of the visit,
// so that the next visit's agents take their ids afresh.
void TheTownEnteredThreeTimes() {
    // Chosen as the selection chooses her: the server then gives her agent
    // to the player.
    if (!GcPeerEnterTown(CONNECT_STEP_MS, u"Aria Quill"))
        return;
    std::vector<Live> afterLeaving;
    for (u32 entry = 1; entry <= 3; ++entry) {
        if (entry > 1 && !EnterAgain(entry)) {
            CHECK(!"the town is ready again");
            return;
        }
        // Long enough for the archers' first arrows to fly.
        StepPeerClocks(2500, TOWN, STEP_MS);
        CheckThePlayerIsIn();
        afterLeaving.push_back(LeaveTheMap());
    }
    CHECK(afterLeaving[0] == Live{});
    CHECK(afterLeaving[1] == afterLeaving[0] && afterLeaving[2] == afterLeaving[0]);
    CheckNoAgentWentAstray();
}

TEST(AvWorldPeer, TheTownEnteredThreeTimesStartsCleanEachTime) {
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(Create, TheTownEnteredThreeTimes, End, GcPeerUseEmptyArchive,
                                                nullptr, {{u"Aria Quill", {1, 2, 3, 4}, 0, {}}}));
}

// Steps the client's clock until the UI has heard the message.
bool StepUntilUi(u32 msgId) {
    const std::string want = fr_test::UiLogHead(msgId);
    return StepClientUntil([&] {
        bool heard = false;
        OnContext([&] {
            const std::vector<std::string>& lines = fr_test::UiLog();
            heard = std::find(lines.begin(), lines.end(), want) != lines.end();
        });
        return heard;
    });
}

// The town left for a new character: the player logs out, creates one and
// plays her. The creation's agent and connection end with it, and the town
// entered as the new character finds her agent with its view and control,
// and leaves as little alive as the first visit did.
void TheTownEnteredAfterACreation() {
    if (!GcPeerEnterTown(CONNECT_STEP_MS, u"Aria Quill"))
        return;
    StepPeerClocks(2500, TOWN, STEP_MS);
    CheckThePlayerIsIn();
    const Live first = LeaveTheMap();
    CHECK(first == Live{});

    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN, 2) == NET_SUCCESS);
    OnContext([] { MissionCliRequestCharCreate(0); });
    CHECK(StepUntilUi(MISSION_UI_CHAR_CREATE_READY));
    OnContext([] {
        const u32 appearance[2] = {0x01020304, 0};
        MissionCliCreateCharacter(u"Nova Quill", appearance, 0);
    });
    CHECK(StepUntilUi(MISSION_UI_CHAR_CREATED));
    // Play, as creation's end does: the new character selected and named to
    // the mission client, then the map.
    OnContext([] { NetGameClientCharacterSelect(u"Nova Quill"); });
    CHECK(WaitResult(NET_EVENT_CHARACTER_SELECT, 2) == NET_SUCCESS);
    OnContext([] { MissionCliSetCharacterId(s_createdId); });
    if (!EnterAgain(2)) {
        CHECK(!"the town is ready for the new character");
        return;
    }
    StepPeerClocks(2500, TOWN, STEP_MS);
    CheckThePlayerIsIn();
    CHECK(LeaveTheMap() == first);
    CheckNoAgentWentAstray();
}

TEST(AvWorldPeer, TheTownEnteredAsANewCharacterStartsClean) {
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(Create, TheTownEnteredAfterACreation, End, GcPeerUseEmptyArchive,
                                                nullptr, {{u"Aria Quill", {1, 2, 3, 4}, 0, {}}}));
}

}  // namespace
