// The game server's agent and character messages through the game channel's
// decoder, into the agent simulation and the character client: creates,
// moves, teleports, facings and the control of a player's agent, in pieces
// where the input says, between frames of the game camera and walking under
// any keys, clicks, stick and camera input; and the skill bars' messages
// (bars and their slots, flags, the current skill, recharges, adrenaline,
// pending uses, heroes joining with a bar) under the calls the bars' slots
// make on the player's and the heroes' bars (edits, uses, a hero's toggle,
// use and cancel), every slot read back as a bar reads it. Nothing asserts,
// every view the camera hands out is finite and so is every number of the
// movement requests walking sends, and skills are used on a game map only.
// Each input is a map of its own; the camera outlives it, as it outlives a
// map in the program.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/FuzzReader.h"
#include "Fuzz/GmViewServerFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

void GmViewServerFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();  // walking's double-tap timers and the preferences' flush
    GmAgentMsgStaticInit();
    CharCliMsgStaticInit();
    // Walking's throttles read the stepped clock.
    TimeUseContextClock();
}

namespace {

constexpr float WORLD = 4096;
// The hot keys of a skill bar.
constexpr u32 HOTKEYS = 8;

// The float words of the movement requests (bit i: word i): the direction
// move's point and motion, the point moves' and the position report's. (The
// turn's angle is infinite for a turn without end.)
u32 FloatWords(u32 msgId) {
    switch (msgId) {
    case 61: return 0x36;
    case 62:
    case 71:
    case 72: return 0x6;
    default: return 0;
    }
}

// The skill uses, the player's (70, 39) and a hero's (28, 29): the server
// takes them on a game map only.
bool IsSkillUse(u32 msgId) {
    return msgId == 70 || msgId == 39 || msgId == 28 || msgId == 29;
}

struct Reader : FuzzReader {
    bool More() const { return Left() > 0; }
    u32 Byte() { return Read(1); }
    float Bits() { return std::bit_cast<float>(Read(4)); }
    // Mostly a point of the map, sometimes any bit pattern.
    float Coord() {
        const u32 kind = Byte();
        return kind < 232 ? (float)(Read(2) % 4800) - 352.0f + (float)(kind & 7) * 0.125f : Bits();
    }
    // Mostly within -1.28 .. 1.27 (screen points, stick axes), sometimes any
    // bit pattern.
    float Unit() {
        const u32 kind = Byte();
        return kind < 240 ? ((float)Byte() - 128.0f) / 100.0f : Bits();
    }
    // The mouse's drags and wheel notches: small steps, sometimes large ones,
    // always numbers, as the frame system counts them.
    float Step() {
        const u32 kind = Byte();
        return kind < 240 ? ((float)Byte() - 128.0f) / 32.0f : (float)(i16)Read(2);
    }
};

// The agent views' fake stands for the real views: the character client's
// view calls say which agents have one and which one the views follow, and
// each view stands where the simulation has its agent, as a real view does
// every frame. The game view's answers to the real views' UI messages go to
// the camera here.
struct Views {
    std::set<u32> agents;
    float height = 100;

    void TakeCalls() {
        for (const std::string& line : FakeCalls()) {
            unsigned agent = 0;
            if (std::sscanf(line.c_str(), "AvCharCreatePlayer %u", &agent) == 1 ||
                std::sscanf(line.c_str(), "AvCharCreate %u", &agent) == 1) {
                agents.insert(agent);
            } else if (std::sscanf(line.c_str(), "AvCharDestroy %u", &agent) == 1) {
                agents.erase(agent);
                FakeAgentViewGet().places.erase(agent);
                FakeAgentViewGet().velocities.erase(agent);
                GmCamOnAgentRemoved(agent);
            } else if (std::sscanf(line.c_str(), "AvSetViewAgent %u", &agent) == 1) {
                FakeAgentViewGet().viewAgent = agent;
                GmCamSetAgent(agent);
            }
        }
        FakeCalls().clear();
    }
    void Place() {
        TakeCalls();
        FakeAgentView& fake = FakeAgentViewGet();
        for (u32 agent : agents) {
            if (!AgentValidate(agent))
                continue;
            AgentPoint point;
            AgentGetPoint(&point, agent);
            Vec2 facing, velocity;
            AgentGetFacingDir(&facing, agent);
            AgentGetVelocity(&velocity, agent);
            FakeViewPlace& place = fake.places[agent];
            place.position[0] = point.x;
            place.position[1] = point.y;
            place.position[2] = FakeMapGroundZ(point.x, point.y, point.plane);
            place.height = height;
            place.facing[0] = facing.x;
            place.facing[1] = facing.y;
            fake.velocities[agent] = {velocity.x, velocity.y, 0};
        }
    }
};

Views s_views;

void CheckView(const Vec3& eye, const Vec3& target, float fov) {
    for (float v : {eye.x, eye.y, eye.z, target.x, target.y, target.z, fov}) {
        if (!std::isfinite(v))
            __builtin_trap();
    }
}

void Frame(float seconds) {
    const u32 ms = (u32)(seconds * 1000.0f);
    TimeContextAdvance(ms);
    AgentUpdate((i32)ms);
    s_views.Place();
    // The game view's frame: the camera's update, then walking's tick.
    Vec3 eye{}, target{};
    float fov = 0;
    if (GmCamUpdate(seconds, &eye, &target, &fov))
        CheckView(eye, target, fov);
    GmCamGetView(&eye, &target, &fov);
    CheckView(eye, target, fov);
    GmWalkUpdate(seconds);
    s_views.TakeCalls();
}

constexpr u32 WALK_KEYS[] = {GM_WALK_KEY_STRAFE_LEFT, GM_WALK_KEY_STRAFE_RIGHT, GM_WALK_KEY_TURN_LEFT,
                        GM_WALK_KEY_TURN_RIGHT,  GM_WALK_KEY_BACKWARD,     GM_WALK_KEY_FORWARD,
                        GM_WALK_KEY_TURN_AROUND, GM_WALK_KEY_AUTO_RUN,     100};

void Mouse(Reader& r) {
    switch (r.Byte() % 5) {
    case 0: GmWalkMouseDownAt({r.Unit(), r.Unit()}); break;
    case 1: GmWalkMouseDown(); break;
    case 2: GmWalkMouseMove({r.Unit(), r.Unit()}); break;
    case 3: GmWalkMouseButtons(r.Byte() & 7, r.Byte() & 1); break;
    default: GmWalkMouseUp(); break;
    }
}

void Camera(Reader& r) {
    switch (r.Byte() % 7) {
    case 0: GmCamSetMode(r.Byte() % GM_CAM_MODES, r.Byte() & 1); break;
    case 1: GmCamRotate(r.Byte() & 7, {r.Step() * 16, r.Step() * 16}); break;
    case 2: GmCamZoom(r.Step()); break;
    case 3: GmCamSetAgent(r.Byte() % 8); break;
    case 4: GmCamSetFreeLook(r.Byte() & 1); break;
    case 5: GmCamSetRotateInput({r.Step() / 4, r.Step() / 4}); break;
    default: GmCamSetFov((float)(50 + r.Byte() % 51)); break;  // the setting's range
    }
}

// The map's answers to walking: the ray under the pointer and the paths.
void MapAnswers(Reader& r) {
    FakeMap& map = FakeMapGet();
    map.rayHits = r.Byte() & 1;
    map.rayHit = {r.Coord(), r.Coord(), r.Coord()};
    map.rayPlane = r.Byte() % 3;
    map.path.clear();
    // A path search answers with points of its map.
    for (u32 n = r.Byte() % 4; n; --n)
        map.path.push_back({(float)(r.Read(2) % 40960) / 10, (float)(r.Read(2) % 40960) / 10, r.Byte() % 3, 0});
    map.pointValid = r.Byte() % 8 != 0;
}

void WalkCommand(Reader& r) {
    switch (r.Byte() % 6) {
    case 0: GmWalkSetDoubleTap(r.Byte() & 1); break;
    case 1: GmWalkStopKeys(); break;
    case 2: GmWalkStopAutoRun(); break;
    case 3: GmWalkMoveToPoint({r.Coord(), r.Coord(), r.Byte() % 3, 0}); break;
    case 4: GmWalkGoToScreenPoint({r.Unit(), r.Unit()}); break;
    default: GmWalkSetPlayer(r.Byte() % 4); break;
    }
}

// The skill bars' step bytes: the top of the range, which the other steps'
// seeds leave alone.
constexpr u32 BAR_STEPS = 224;

// The agent of a bar a slot would hold: the player's, a hero's or any small
// id; never 0, which no slot holds.
u32 BarAgent(Reader& r) {
    const u32 pick = r.Byte();
    if (pick % 4 == 0 && CharCliAgentGetControlled())
        return CharCliAgentGetControlled();
    if (pick % 4 == 1) {
        u32 iterator = 0;
        for (u32 n = pick >> 2 & 3;; --n) {
            const HeroActive* hero = CharCliHeroEnum(&iterator);
            if (!hero || !hero->agent)
                break;
            if (!n)
                return hero->agent;
        }
    }
    return 1 + pick % 8;
}

// Every slot of the bars the input can name, read as a bar's slots read them.
void ReadBars() {
    u32 agents[12] = {CharCliAgentGetControlled()};
    u32 count = 1;
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator)) {
        if (count == 4 || !hero->agent)
            break;
        agents[count++] = hero->agent;
    }
    for (u32 id = 1; id <= 8; ++id)
        agents[count++] = id;
    for (u32 i = 0; i < count; ++i) {
        const u32 agent = agents[i];
        if (!agent)
            continue;
        CharCliHeroFindByAgent(agent);
        for (u32 hotKey = 0; hotKey < HOTKEYS; ++hotKey) {
            u32 skill = 0, copy = 0;
            CharCliSkillBarGetHotKey(agent, hotKey, &skill, &copy);
            CharCliSkillBarGetRecharge(agent, hotKey);
            CharCliSkillBarGetHotKeyData(agent, hotKey);
            CharCliSkillBarTestHotKeyFlag(agent, hotKey);
            CharCliSkillBarIsHotKeyPending(agent, hotKey);
            CharCliSkillBarIsHotKeyActive(agent, hotKey);
        }
    }
}

// A call of a bar's slot on its agent's bar.
void BarCall(Reader& r, u32 step) {
    const u32 agent = BarAgent(r);
    const u32 hotKey = r.Byte() % HOTKEYS;
    switch (step % 8) {
    case 0: {
        // A skill of the demo's bars or any id, a small copy.
        const u32 pick = r.Read(2);
        CharCliSkillBarSetHotKey(agent, hotKey, pick & 0x8000 ? pick : 1001 + pick % 12, r.Byte() % 3);
        break;
    }
    case 1: CharCliSkillBarSwapHotKeys(agent, hotKey, r.Byte() % HOTKEYS); break;
    case 2: CharCliSkillUse(agent, hotKey, r.Byte() % 8, (u8)r.Byte()); break;
    case 3: CharCliSkillBarSendHotKey(agent, hotKey); break;
    case 4: CharCliHeroSkillUse(agent, hotKey, r.Byte() % 8); break;
    case 5: CharCliHeroSkillCancel(agent, hotKey); break;
    default: ReadBars(); break;
    }
}

// The simulation's context has no slot procedure to take it down: as in the
// program, it lives to the end, held here past the property context's.
void* s_agentContext = nullptr;

}  // namespace

// Walking's requests are read on their way into the connection.
extern "C" void __real__Z11MsgConnSendP7MsgConnjPKv(MsgConn* conn, u32 bytes, const void* record);
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn* conn, u32 bytes, const void* record) {
    const u32 count = (bytes & ~MSGCONN_NEW_BATCH) / 4;
    u32 words[8] = {};
    std::memcpy(words, record, std::min<size_t>(count, 8) * 4);
    const u32 floats = FloatWords(words[0]);
    for (u32 i = 1; i < count && i < 8; ++i) {
        if ((floats & (1u << i)) && !std::isfinite(std::bit_cast<float>(words[i])))
            __builtin_trap();
    }
    if (IsSkillUse(words[0]) && FakeMissionCliGet().mapKind != MISSION_MAP_GAME)
        __builtin_trap();
    __real__Z11MsgConnSendP7MsgConnjPKv(conn, bytes, record);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool first = MsgFuzzPropContext();
    // Each input's own stepped clock, from the same start.
    TimeContextDestroy(PropGet(PROP_SLOT_TIME));
    PropSet(PROP_SLOT_TIME, TimeContextCreate());
    TimeContextSet(1, 1000);
    if (first) {
        s_agentContext = PropGet(PROP_SLOT_AGENT);
        PrefInitialize();  // the character messages reach the preferences
    }
    FuzzLogBudget budget;
    Reader r{{data, size}};
    FakeCalls().clear();
    FakeAgentViewGet() = {};
    FakeMapGet() = {};
    FakeMapGet().rect = {0, 0, WORLD, WORLD};
    FakeMissionCliGet() = {};
    FakeMissionCliGet().mapKind = r.Byte() & 1 ? MISSION_MAP_GAME : MISSION_MAP_OUTPOST;
    FakeMissionCliGet().playerId = r.Byte() % 4;  // 0: no player yet
    s_views.height = (float)r.Byte();
    AgentSetWorldDims({0, 0, WORLD, WORLD});
    CharCliReset();
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    FakeNetGameClientGet().gameConn = pipe.conn;
    AgentSetConnection(pipe.conn);
    // The map's start sets the simulation's clocks, as the server does, so
    // that each input starts from the same time.
    const u8 timeSet[] = {31, 0, 0xE8, 0x03, 0, 0};
    if (!pipe.Feed(timeSet, sizeof(timeSet)))
        __builtin_trap();
    // The game view's start on a map.
    GmCamSetFov(75);
    GmCamReset();
    GmCamSetAgent(0);
    GmWalkClear();
    GmWalkSetPlayer(FakeMissionCliGet().playerId);

    bool refused = false;
    for (u32 steps = 0; r.More() && steps < 400; ++steps) {
        const u32 step = r.Byte();
        if (step >= BAR_STEPS) {
            BarCall(r, step);
            s_views.TakeCalls();
            continue;
        }
        switch (step % 14) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const std::vector<u8> piece = r.Take<u8>(r.Byte());
            if (!refused && !piece.empty())
                refused = !pipe.Feed(piece.data(), (u32)piece.size());
            s_views.Place();
            break;
        }
        case 4:
        case 5:
            // The frame system hands at most a second.
            Frame(std::fmin((float)r.Byte() / 128.0f, 1.0f));
            break;
        case 6:
        case 7: {
            u32 handled = 0;
            const u32 key = WALK_KEYS[r.Byte() % (sizeof(WALK_KEYS) / sizeof(WALK_KEYS[0]))];
            if (r.Byte() & 1)
                GmWalkKeyDown(key, &handled);
            else
                GmWalkKeyUp(key, &handled);
            break;
        }
        case 8: Mouse(r); break;
        case 9: GmWalkSetStick({r.Unit(), r.Unit()}); break;
        case 10: Camera(r); break;
        case 11: MapAnswers(r); break;
        default: WalkCommand(r); break;
        }
        s_views.TakeCalls();
    }
    Frame(0.016f);
    ReadBars();

    GmWalkClear();
    GmCamReset();
    AgentClearAll(1);
    AgentSetConnection(nullptr);
    FakeNetGameClientGet().gameConn = nullptr;
    CharCliReset();
    s_views = {};
    FakeCalls().clear();
    FakeAgentViewGet() = {};
    TextReleaseBuffers();
    return 0;
}
