// The views over the real agent simulation against the loopback game server
// playing the demo world, headless: the test owns the character agents
// (definition kind 1) and makes a view for each, as the character module's
// creation will; each frame the simulation and then the views move on. The
// peer and the client run on stepped clocks that move together.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "AvChar.h"
#include "AvManager.h"
#include "Ov/Net/Cli/GcPeerWorld.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeMap.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1;
constexpr u8 CHARACTER_ID[16] = {1, 2, 3, 4};
constexpr u32 STEP_MS = 50;
constexpr u32 CONNECT_STEP_MS = 10;
// The town square's rectangle, as its map file describes it.
constexpr float TOWN_HALF = 6144.0f;
// The NPCs that walk the town square's routes.
constexpr AgentId FIRST_NPC = 12;
constexpr AgentId LAST_NPC = 17;
constexpr float FOLLOW_DISTANCE = 25.0f;
// A view this fast runs forward (animation 24), slower it walks (17).
constexpr float RUN_SPEED = 150.0f;
constexpr u32 AV_CHAR_ANIM_RUN = 24;

bool s_viewsUp = false;
// Read on the driver thread through OnContext only.
u32 s_classes[AGENT_ID_LIMIT];
float s_farthest = 0;
// Frames of walkers on their way, and of those that played the walk (17)
// or the run (24) as their view's speed chose it.
u32 s_walkerFrames = 0;
u32 s_walkFrames = 0;
u32 s_runFrames = 0;
u32 s_wrongGait = 0;

// The agents of the test's own: a character view for each, as the
// character client's reports will make them.
void OnViewNotify(const AgentNotifyRecord& record) {
    if (!s_viewsUp)
        return;
    if (record.kind == AGENT_NOTIFY_CREATED)
        AvCharCreateAs(record.agent, s_classes[record.agent], 0, 0);
    else if (record.kind == AGENT_NOTIFY_DESTROYED)
        AvCharDestroy(record.agent);
}

void ViewFactory(AgentId agent, u32 classId, u32, AgentNotifyFunc* outNotify, void** outClientObject, float[3],
                 u32[3]) {
    if (agent < AGENT_ID_LIMIT)
        s_classes[agent] = classId;
    *outNotify = OnViewNotify;
    *outClientObject = nullptr;
}

// The game screen's part of the load: no map file, the fake map's rectangle
// and the agents' world sized to the town, the views started over it; the
// test takes the character agents from here on.
int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != MISSION_UI_MAP_PREPARE)
        return FrameDefProc(hdr, msg, out);
    const auto* prepare = (const MissionUiMapPrepare*)msg;
    FakeMapGet().rect = {-TOWN_HALF, -TOWN_HALF, TOWN_HALF, TOWN_HALF};
    AgentSetWorldDims({-TOWN_HALF, -TOWN_HALF, TOWN_HALF, TOWN_HALF});
    if (s_viewsUp)
        AvShutdown();
    AvInitialize();
    s_viewsUp = true;
    AgentRegisterDef(OV_AGENTDEF_CHAR, ViewFactory);
    *prepare->result = 1;
    return 1;
}

// How far the walkers' views stand from their agents after a frame, and
// what they play on their way.
void Measure() {
    for (AgentId id = FIRST_NPC; id <= LAST_NPC; ++id) {
        CAvChar* view = ManagerFindChar(id);
        if (!view || !AgentValidate(id))
            continue;
        Vec2 position, velocity;
        AgentGetPosition(&position, id);
        AgentGetVelocity(&velocity, id);
        const float d = std::hypot(view->m_position.x - position.x, view->m_position.y - position.y);
        s_farthest = d > s_farthest ? d : s_farthest;
        if (velocity.x == 0 && velocity.y == 0)
            continue;
        ++s_walkerFrames;
        const float speedSq = view->m_velocity.x * view->m_velocity.x + view->m_velocity.y * view->m_velocity.y;
        if (view->m_animation == AV_CHAR_ANIM_WALK) {
            ++s_walkFrames;
            s_wrongGait += speedSq >= RUN_SPEED * RUN_SPEED;
        } else if (view->m_animation == AV_CHAR_ANIM_RUN) {
            ++s_runFrames;
            s_wrongGait += speedSq < RUN_SPEED * RUN_SPEED;
        }
    }
}

// The frame: what the connections gathered goes out, the simulation moves
// on, then the views in the frame's order.
void OnTick(const EventInfo*, const void* data) {
    NetGameClientFlush();
    const u32 ms = *(const u32*)data;
    AgentUpdate((i32)ms);
    if (!s_viewsUp)
        return;
    TGrowArray<HandleRec*> models;
    AvUpdate((float)ms / 1000.0f);
    AvRender((float)ms / 1000.0f, &models, nullptr, nullptr);
    for (HandleRec* model : models)
        HandleClose(model);
    // A frame of no time leaves the views where they were, while the
    // simulation may still have put an agent right by the server's tick.
    if (ms)
        Measure();
}

void Create(const EventInfo*, const void*) {
    GcPeerCreateBase(OnTick);
    fr_test::UiLogStart(nullptr, 0, [](u32 msgId, const void*) { return fr_test::UiLogHead(msgId); });
    FrameRegisterMessage(FrameCreate(0, 0, 0, GameProc, nullptr, nullptr), MISSION_UI_MAP_PREPARE);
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

void StepClocks(u32 ms) {
    StepPeerClocks(ms, TOWN, STEP_MS);
}

void WalkersAndTheirViews() {
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepClocks(6000);
    OnContext([] {
        // The player and every walker have a view.
        CHECK(ManagerFindChar(1));
        for (AgentId id = FIRST_NPC; id <= LAST_NPC; ++id)
            CHECK(ManagerFindChar(id));
        CHECK(s_farthest <= FOLLOW_DISTANCE);
        // On their way the walkers walk or run by their views' speed.
        CHECK(s_walkerFrames > 0);
        CHECK(s_walkFrames > 0 && s_runFrames > 0);
        CHECK(s_wrongGait == 0);
        CHECK(s_walkFrames + s_runFrames >= s_walkerFrames / 2);
        // Every agent destroyed: no view stays, and the table is empty.
        AgentClearAll(1);
        CHECK(ManagerGetTableCount() == 0);
        for (AgentId id = FIRST_NPC; id <= LAST_NPC; ++id)
            CHECK(!ManagerFindAgent(id));
    });
}

TEST(AvPeer, WalkersViewsFollowThemAndGoWithThem) {
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(Create, WalkersAndTheirViews, End));
}

}  // namespace
