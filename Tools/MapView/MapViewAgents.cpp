// The townsfolk played on the map: the viewer speaks to the agent
// simulation as the game server does (its clock, the agents it makes, the
// moves it orders), keeps the character agents' kind for itself so that
// each agent gets its character view, and runs the views' frame.
#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentSim.h"
#include "Base/Rtl/RtlFile.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Gadget/GadgetMsgTable.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Item/ItemMsgTable.h"
#include "Tools/MapView/MapViewAgents.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

// The simulation's clock when the scene starts, in milliseconds.
constexpr u32 START_MS = 1000;
// The facing that follows the agent's movement.
constexpr u32 FACING_KIND = 1;
// A swing's attack interval: the figure's blow (0.45 s into its swing) lands
// at its own pace.
constexpr float SWING_SECONDS = 0.9f;
// An arrow leaves the bow at the draw's release, else this long after the cue.
constexpr float RELEASE_SECONDS = 1.0f;
constexpr u32 EVENT_RELEASE = 1;
constexpr u32 ANIM_DRAW = 44, ANIM_CAST = 36;
constexpr u32 ALLEGIANCE_TOWNSFOLK = 4;
constexpr u32 CLASS_FLAG_HENCHMAN = 0x10;
// Gadgets and items stand still, their size the simulation's.
constexpr float GADGET_RADIUS = 40, ITEM_RADIUS = 12;
constexpr u32 GADGET_SCALE_PERCENT = 100;
// A plain item of no composite, with the drop and pick-up sounds of its type.
constexpr u32 ITEM_TYPE = 9;

MapViewAgents* s_driver;

uintptr_t Bits(float value) {
    return std::bit_cast<u32>(value);
}

// A message of a client's table, its words as the server sends them and
// its strings empty.
template <typename Table>
void Deliver(const Table& handlers, u32 first, std::initializer_list<uintptr_t> words) {
    u32 record[64] = {};
    u32 n = 0;
    for (uintptr_t w : words)
        record[n++] = (u32)w;
    handlers[record[0] - first](record, nullptr);
}

// The simulation's messages.
void Send(std::initializer_list<uintptr_t> words) {
    Deliver(g_agentMsgHandlers, AGENT_MSG_RECV_FIRST, words);
}

// The gadget client's and the item client's.
void SendGadget(std::initializer_list<uintptr_t> words) {
    Deliver(g_gadgetMsgHandlers, GADGET_MSG_RECV_FIRST, words);
}

void SendItem(std::initializer_list<uintptr_t> words) {
    Deliver(g_itemMsgHandlers, ITEM_MSG_RECV_FIRST, words);
}

// An agent made as the server makes one: standing, at full speed when it moves.
void Create(u32 id, u32 defParam, u32 def, const Vec2& at, float facing, float radius) {
    const float fx = std::cos(facing), fy = std::sin(facing);
    Send({AGENT_MSG_CREATE, id, defParam, def, 0, Bits(at.x), Bits(at.y), 0, Bits(fx), Bits(fy), FACING_KIND,
          Bits(MAP_VIEW_SPEED_MAX), Bits(1.0f), Bits(radius), 0, Bits(radius), 0, 0, START_MS, 0, Bits(0.0f),
          Bits(0.0f), Bits(0.0f), Bits(0.0f), 0, 0, Bits(0.0f), Bits(0.0f), 0});
}

void Notify(const AgentNotifyRecord& record) {
    switch (record.kind) {
    case AGENT_NOTIFY_CREATED:
        // Townsfolk: same-team characters of no player.
        AvCharCreateAs(record.agent, (u32)(uintptr_t)record.clientObject, 0, ALLEGIANCE_TOWNSFOLK);
        break;
    case AGENT_NOTIFY_DESTROYED:
        AvCharDestroy(record.agent);
        break;
    case AGENT_NOTIFY_ARRIVED:
    case AGENT_NOTIFY_MOVE_STOPPED:
        if (s_driver)
            s_driver->Arrived(record.agent);
        break;
    default:
        break;
    }
}

// The characters' kind: the agent's class rides as its client object.
void Factory(AgentId, u32 defParam, u32, AgentNotifyFunc* notify, void** object, float*, u32*) {
    *notify = Notify;
    *object = (void*)(uintptr_t)defParam;
}

}  // namespace

MapViewAgents::~MapViewAgents() {
    Stop();
}

void MapViewAgents::Start(const MapViewAgentScript& script) {
    Stop();
    m_script = script;
    m_time = 0;
    m_carry = 0;
    m_nextCue = 0;
    m_shots.clear();
    m_walking.clear();
    for (const MapViewAgentWalk& walk : m_script.walks)
        m_walking.push_back({&walk, 0, false, false, false});
    s_driver = this;
    m_running = true;
    AvInitialize();
    // An arrow flies only once its file is read: ask for it before the first shot.
    wchar arrow[FILE_ID_PATH_CHARS];
    FileIdToPath(MODEL_WRITE_ARROW, arrow);
    ModelPreload(arrow);
    AgentRegisterDef(OV_AGENTDEF_CHAR, Factory);
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldDims({rect.x0, rect.y0, rect.x1, rect.y1});
    Send({AGENT_MSG_CLOCK_RESET, START_MS});
    for (const MapViewAgent& a : m_script.agents)
        Create(a.id, a.classId, OV_AGENTDEF_CHAR, a.at, a.facing, a.radius);
    AgentUpdate(0);
    for (u32 agent : m_script.party)
        AvCharRefreshParty(agent);
    // The gadget table holds a kind for each model; the gadgets come with
    // their views, and a team's colour on them.
    std::vector<u32> kinds;
    for (const MapViewGadget& g : m_script.gadgets) {
        const auto at = std::find(kinds.begin(), kinds.end(), g.modelFile);
        const u32 index = (u32)(at - kinds.begin());
        if (at == kinds.end()) {
            kinds.push_back(g.modelFile);
            SendGadget({GADGET_MSG_GADGET_SET, index, g.modelFile, 0, GADGET_SCALE_PERCENT});
        }
        Create(g.id, index, OV_AGENTDEF_GADGET, g.at, g.facing, GADGET_RADIUS);
    }
    AgentUpdate(0);
    for (const MapViewGadget& g : m_script.gadgets)
        if (g.team)
            SendGadget({GADGET_MSG_SET_COLOR, g.id, g.team});
    // An item's record, the word that its gadget holds it, then its agent,
    // whose view waits in the gadget until it is opened.
    for (const MapViewItem& item : m_script.items) {
        SendItem({ITEM_MSG_GENERAL, item.id, item.modelFile, ITEM_TYPE, 0, 0, 0, 0, 0, 0});
        SendItem({ITEM_MSG_AGENT_EVENT, item.id, item.gadget});
        Create(item.id, item.id, OV_AGENTDEF_ITEM, item.at, 0, ITEM_RADIUS);
    }
    AgentUpdate(0);
}

void MapViewAgents::Stop() {
    if (!m_running)
        return;
    m_running = false;
    AgentClearAll(1);
    if (!m_script.items.empty())
        ItemCliReset();
    AvShutdown();
    s_driver = nullptr;
}

void MapViewAgents::Tick(u32 ms) {
    Send({AGENT_MSG_CLOCK_ADVANCE, ms});
    AgentUpdate((i32)ms);
}

void MapViewAgents::Arrived(u32 agent) {
    for (WalkState& w : m_walking)
        if (w.walk->agent == agent && w.started && !w.done)
            w.arrived = true;
}

void MapViewAgents::WalkNext(size_t index) {
    WalkState& w = m_walking[index];
    w.arrived = false;
    ++w.next;
    if (w.next == w.walk->points.size()) {
        if (!w.walk->loop) {
            w.done = true;
            return;
        }
        w.next = 0;
    }
    WalkOn(index);
}

void MapViewAgents::WalkOn(size_t index) {
    const WalkState& w = m_walking[index];
    const u32 agent = w.walk->agent;
    const Vec2& to = w.walk->points[w.next];
    Send({AGENT_MSG_MAX_SPEED, agent, Bits(w.walk->speed)});
    Send({AGENT_MSG_SPEED_FACING, agent, Bits(1.0f), FACING_KIND});
    Send({AGENT_MSG_MOVE, agent, Bits(to.x), Bits(to.y), 0, 0});
}

void MapViewAgents::Fire(const MapViewCue& cue) {
    switch (cue.kind) {
    case MapViewCueKind::Swing:
        AvSceneAttack(cue.agent, cue.target, SWING_SECONDS);
        break;
    case MapViewCueKind::Shoot: {
        // Turned to the target, the bow drawn; the arrow leaves at the release.
        if (AgentValidate(cue.agent) && AgentValidate(cue.target)) {
            Vec2 from, to;
            AgentGetPosition(&from, cue.agent);
            AgentGetPosition(&to, cue.target);
            const float dx = to.x - from.x, dy = to.y - from.y, length = std::sqrt(dx * dx + dy * dy);
            if (length > 0)
                Send({AGENT_MSG_FACING, cue.agent, Bits(dx / length), Bits(dy / length), FACING_KIND});
        }
        if (!AvScenePlay(cue.agent, ANIM_DRAW))
            return;
        const float release = AvSceneEventTime(cue.agent, EVENT_RELEASE);
        m_shots.push_back({m_time + (std::isfinite(release) ? release : RELEASE_SECONDS), cue});
        break;
    }
    case MapViewCueKind::Cast:
        AvScenePlay(cue.agent, ANIM_CAST);
        break;
    case MapViewCueKind::Target:
        AvSetTarget(cue.agent);
        break;
    case MapViewCueKind::Hover:
        AvSelectHover(cue.agent);
        break;
    case MapViewCueKind::Open:
        SendGadget({GADGET_MSG_SET_STATE, cue.agent, GADGET_STATE_ACTIVE});
        break;
    }
}

void MapViewAgents::Step(float seconds) {
    if (!m_running || !(seconds > 0))
        return;
    m_time += seconds;
    // The simulation's clock moves in whole milliseconds; the rest waits for the next frame.
    const float ms = seconds * 1000 + m_carry;
    const u32 whole = (u32)std::min(ms, 250.0f);
    m_carry = ms - (float)whole;
    if (whole)
        Tick(whole);
    for (size_t i = 0; i < m_walking.size(); ++i)
        if (m_walking[i].arrived)
            WalkNext(i);
    for (size_t i = 0; i < m_walking.size(); ++i)
        if (!m_walking[i].started && m_time >= m_walking[i].walk->start) {
            m_walking[i].started = true;
            WalkOn(i);
        }
    while (m_nextCue < m_script.cues.size() && m_script.cues[m_nextCue].time <= m_time)
        Fire(m_script.cues[m_nextCue++]);
    for (size_t i = 0; i < m_shots.size();) {
        if (m_shots[i].at > m_time) {
            ++i;
            continue;
        }
        const MapViewCue& cue = m_shots[i].cue;
        AvSceneShoot(cue.agent, cue.target, MODEL_WRITE_ARROW, cue.flight, cue.streak);
        m_shots.erase(m_shots.begin() + (std::ptrdiff_t)i);
    }
}

void MapViewAgents::Collect(float seconds, const Vec3& eye, const Vec3& target, TGrowArray<HGrModel>* models) {
    if (!m_running)
        return;
    const float e[3] = {eye.x, eye.y, eye.z}, t[3] = {target.x, target.y, target.z};
    AvSetCamera(e, t);
    AvUpdate(seconds);
    AvRender(seconds, models, nullptr, nullptr);
}

std::array<u32, 8> MapViewClassWords(const MapViewAgentClass& c) {
    std::array<u32, 8> words = {};
    words[0] = c.modelFile;  // the model file
    words[4] = c.party ? CLASS_FLAG_HENCHMAN : 0;
    words[6] = c.level;      // the default level
    return words;
}
