// The agent simulation as the other modules use it.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"

// The agent module's messages on the game-server channel.
enum : u32 {
    AGENT_MSG_CHANNEL = 0,
    // Client to server: the simulation lag rose to AGENT_LAG_LIMIT_MS or more, fell below it.
    AGENT_MSG_LAG_HIGH = 12,
    AGENT_MSG_LAG_LOW = 13,
    AGENT_MSG_SEND_COUNT = 2,
    // Server to client, ids 30 to 47.
    AGENT_MSG_CLOCK_ADVANCE = 30,
    AGENT_MSG_CLOCK_RESET = 31,
    AGENT_MSG_CREATE = 32,
    AGENT_MSG_DESTROY = 33,
    AGENT_MSG_SERVER_NOTIFY = 34,
    AGENT_MSG_CHECKSUM = 35,
    AGENT_MSG_DEF_PARAM = 36,
    AGENT_MSG_FACING = 37,
    AGENT_MSG_FLAGS = 38,
    AGENT_MSG_MAX_SPEED = 39,
    AGENT_MSG_HALT_MOVEMENT = 40,
    AGENT_MSG_MOVE = 41,
    AGENT_MSG_MOVE_TO_AGENT = 42,
    AGENT_MSG_SPEED_FACING = 43,
    AGENT_MSG_TELEPORT = 44,
    AGENT_MSG_HALT_ROTATION = 45,
    AGENT_MSG_ROTATE = 46,
    AGENT_MSG_TEAM_TOKEN = 47,
    AGENT_MSG_RECV_FIRST = 30,
    AGENT_MSG_RECV_COUNT = 18,
    AGENT_LAG_LIMIT_MS = 1250,
};

// The message layer lies above the engine: the game's start-up hands the
// agent what it needs of it, the layer's field codes and its channel
// registration, before AgentStaticInit.
using AgentMsgHandler = u32 (*)(const u32* record, void* context);
// A message's format words, its id word first; and its handler when received.
struct AgentMsgDef {
    const u32* format;
    u32 words;
    AgentMsgHandler handler;
};
struct MsgConn;
struct AgentMsgLayer {
    u32 fieldU32, fieldU16, fieldU8, fieldWord, fieldWord2, fieldPair, fieldPoint;
    void (*registerChannel)(u32 channel, const AgentMsgDef* send, u32 sendCount, const AgentMsgDef* recv,
                            u32 recvCount);
    // Sends a record of a registered send definition on the connection.
    void (*send)(MsgConn* conn, u32 bytes, const void* record);
};
void AgentSetMsgLayer(const AgentMsgLayer& layer);

// The module's start-up step: fills the receive formats in id order from the
// layer's field codes, then registers its definitions (AgentMsgRegister).
void AgentStaticInit();
// Registers the 2 send and 18 receive definitions on AGENT_MSG_CHANNEL.
void AgentMsgRegister();

struct MsgConn;
// The game server's message connection for the simulation's own messages;
// null when there is none.
void AgentSetConnection(MsgConn* conn);

// Advances the simulation by a tick's elapsed time.
void AgentTick(u32 elapsedMs);
void AgentShutdown(u32 reserved);

// Agent views: their preferences (0 shadow quality) and a nesting count of
// requests to stop drawing them.
enum : u32 {
    AV_PREF_SHADOW_QUALITY = 0,
};
u32 AvGetPref(u32 pref);
void AvSetPref(u32 pref, u32 value);
void AvEnable();
void AvDisable();

// The map's rectangle: the simulation's world is it grown by 1024 units on
// every side, and its spatial grids are sized to that.
void AgentSetWorldRect(float x0, float y0, float x1, float y1);
// Every agent-view module starts over for a new map; ClearAll removes the views.
void AvResetAll();
void AvClearAll();

// --- agents, their movement and the synchronous timer queue ---

// An agent's id: its index in each world's agent array; 0 is never an agent.
using AgentId = u32;
// A point of the simulation: plane is the walkable layer of the path map;
// reserved is 0 in every point the simulation builds. x = y = +infinity is
// no point (AGENT_INVALID_POSITION).
struct AgentPoint {
    float x, y;
    u32 plane;
    u32 reserved;
};
constexpr AgentPoint AGENT_INVALID_POSITION = {__builtin_inff(), __builtin_inff(), 0, 0};
inline bool AgentPointIsValid(const AgentPoint& point) {
    return point.x != __builtin_inff() || point.y != __builtin_inff();
}

// Public flags of an agent, set by the server.
enum : u32 {
    AGENT_FLAG_COLLIDE = 0x1,
    AGENT_FLAG_INVISIBLE = 0x2,
    AGENT_FLAG_ROTATE_WHILE_MOVING = 0x4,
    AGENT_FLAG_NO_ARRIVE_STOP = 0x8,
};

// What the simulation tells the client module that owns an agent.
enum : u32 {
    AGENT_NOTIFY_CREATED = 0,
    AGENT_NOTIFY_DESTROYED = 1,     // both copies are deleted once it is delivered
    AGENT_NOTIFY_SERVER = 2,        // param: the server's value
    AGENT_NOTIFY_TEAM_TOKEN = 3,    // param: the new token
    AGENT_NOTIFY_MOVE_STOPPED = 4,  // ended short of the target; param: the move's word
    AGENT_NOTIFY_ARRIVED = 5,       // other agent: the target agent when it blocked; param: the move's word
    AGENT_NOTIFY_ROTATE_STOPPED = 6,
    AGENT_NOTIFY_ROTATE_DONE = 7,   // param: the rotation's word
    AGENT_NOTIFY_KINDS = 8,
};
struct AgentNotifyRecord {
    u32 kind;
    AgentId agent;
    u32 agentDef;
    void* clientObject;
    AgentId otherAgent;  // 0 none
    u32 otherAgentDef;
    void* otherClientObject;
    u32 param;
};
using AgentNotifyFunc = void (*)(const AgentNotifyRecord& record);
// Called once per agent (for its server copy) by the definition registered
// for its kind: names the agent's notification function (never null) and its
// client object. The visibility radii arrive zeroed and stay so here.
using AgentClassFactory = void (*)(AgentId agent, u32 defParam, u32 reserved, AgentNotifyFunc* outNotify,
                                   void** outClientObject, float outVisibilityRadius[3],
                                   u32 outVisibilityDefMask[3]);


// Agent definitions 1 to AGENT_DEFS; the character client's is OV_AGENTDEF_CHAR.
enum : u32 {
    OV_AGENTDEF_CHAR = 1,
    AGENT_DEFS = 8,
};

// What the simulation tells the object of an agent.
struct AgentNotify {
    enum : u32 {
        NOTIFY_CREATE = 0,
        NOTIFY_DESTROY = 1,
        NOTIFY_CONTROL = 2,   // value: bit 0 taking over, bit 1 leaving
        NOTIFY_RELATION = 3,
        NOTIFY_PATH_RESET = 4,
        NOTIFY_PATH_STEP = 5,  // value: the move's sequence
    };
    u32 code;
    u32 targetAgent;
    void* targetObject;
    u32 value;
};
using AgentNotifyProc = void (*)(const AgentNotify& notify);
// Called for every agent of the definition it is registered for: makes the
// agent's object and names the procedure that takes its notifications. The
// object deletes itself on NOTIFY_DESTROY.
using AgentFactory = void (*)(u32 agent, u32 classId, AgentNotifyProc* notifyProc, void** object);
void AgentRegisterDefinition(u32 definition, AgentFactory factory);

// 1 with the definition and the object when the agent exists, else 0 with both 0.
u32 AgentGetDef(u32 agent, u32* definition, void** object);
// 1 when the agent exists and is not being destroyed.
u32 AgentValidate(u32 agent);
void AgentGetDirection(Vec2* out, u32 agent);
void AgentGetPoint(MapPoint* out, u32 agent);
void AgentGetPosition(Vec2* out, u32 agent);
// (0, 0) when the agent stands.
void AgentGetVelocity(Vec2* out, u32 agent);
// A four-character code.
u32 AgentGetTeamToken(u32 agent);
// The simulation time in milliseconds; it wraps.
u32 AgentGetTime();

// Starts a move to point (never an empty path entry, x or y +infinity) at
// speed 0.01 to 1 with mode 0 to 15; the object is told NOTIFY_PATH_STEP
// with sequence when it arrives.
void AgentMoveTo(u32 agent, const MapPoint& point, float speed, u32 mode, u32 sequence);
// Turns the agent to angle (in [-pi, pi], or +-infinity to turn until
// stopped) at rate radians a second, which the simulation clamps.
void AgentRotateTo(u32 agent, float angle, float rate, u32 sequence);
// The direction the agent faces while it moves, with a facing mode 0 to 15.
void AgentSetFacing(u32 agent, const Vec2& direction, u32 mode);
void AgentStopMove(u32 agent, u32 sequence);
void AgentStopRotate(u32 agent, u32 sequence);
// Drops the agent's client-side track.
void AgentTrackReset(u32 agent);
// Every agent's predicted state goes back to its server copy.
void AgentResyncAll();

// A timer object of a world's timer queue (the server world's queue is the
// game-time timer service of the client modules). The queue calls OnTimer
// with the target time once its clock reaches it; OnTimer must queue the
// object again or leave it out. Timers due at the same instant run by their
// tie word (unsigned; an agent's id), then in the order they were queued.
struct AgentTimerQueue;
class AgentTimer;
void AgentTimerSet(AgentTimer* timer, u32 targetMs);
void AgentTimerRemove(AgentTimerQueue* queue, u32 index);
// Queues the timer on the server world's queue at targetMs (a time already
// past fires at the clock), or moves it there; Cancel takes it out.
void AgentTimerSchedule(AgentTimer* timer, u32 targetMs);
void AgentTimerCancel(AgentTimer* timer);

class AgentTimer {
public:
    explicit AgentTimer(u32 tieWord = 0) : m_tieWord(tieWord) {}
    AgentTimer(const AgentTimer&) = delete;
    AgentTimer& operator=(const AgentTimer&) = delete;
    // A timer still queued leaves the queue with its object.
    virtual ~AgentTimer();
    virtual void OnTimer(u32 currTime) = 0;

    bool IsLinked() const { return m_queue != nullptr; }
    AgentTimerQueue* GetQueue() const { return m_queue; }
    u32 GetHeapIndex() const { return m_heapIndex; }
    u32 GetTargetMs() const { return m_targetMs; }
    u32 GetTieWord() const { return m_tieWord; }

protected:
    void SetTieWord(u32 word) { m_tieWord = word; }

private:
    friend struct AgentTimerQueue;
    AgentTimerQueue* m_queue = nullptr;
    u32 m_heapIndex = 0;
    u32 m_targetMs = 0;
    u32 m_tieWord = 0;
    u32 m_order = 0;
};

// What every timer queue is to its timers: a binary heap that keeps each
// timer's place in it, and takes a timer out at its place.
struct AgentTimerQueue {
    virtual void Remove(u32 index) = 0;

protected:
    ~AgentTimerQueue() = default;
    static void Link(AgentTimer* timer, AgentTimerQueue* queue, u32 index) {
        timer->m_queue = queue;
        timer->m_heapIndex = index;
    }
    static void SetTarget(AgentTimer* timer, u32 targetMs, u32 order) {
        timer->m_targetMs = targetMs;
        timer->m_order = order;
    }
    static u32 OrderOf(const AgentTimer* timer) { return timer->m_order; }
};

inline AgentTimer::~AgentTimer() {
    if (m_queue)
        m_queue->Remove(m_heapIndex);
}

// --- agent views ---

// The views' character views: creating one broadcasts 0x10000007 {agent},
// destroying one 0x10000008 {agent}.
void AvCreateNpcView(u32 agent, u32 classId);
void AvCreatePlayerView(u32 agent, u32 classId, u32 player);
void AvDestroyView(u32 agent);
// A player of another team is gone.
void AvForgetPlayer(u32 agent);
void AvSetRelation(u32 agent, u32 relation);
// Broadcasts 0x10000022 {agent}.
void AvSetViewTarget(u32 agent);
void AvFocusMarker(u32 marker);
// The views' mode flags under mask.
u32 AvGetModeFlags(u32 mask);
// The manually selected agent; AvSetTarget selects one, 0 nothing.
u32 AvGetManualTarget();
void AvSetTarget(u32 agent);
// The current target (the manual one, else the automatic one), 0 for none.
u32 AvGetTarget();
// A character view's allegiance (2 and 3 are foes), its state byte (the
// value UI message 0x1000000A broadcasts) and its flags; 0 for an agent
// without a character view.
u32 AvCharGetAllegiance(u32 agent);
u32 AvCharGetStateByte(u32 agent);
u32 AvCharGetFlags(u32 agent);
// Calls proc back once the visual events queued so far are shown (at once
// when none are queued).
using AvCallback = void (*)();
void AvQueueCallback(AvCallback proc);

// What an agent's view shows: the agent's character view (or its item view
// for the ITEM kinds) takes the values; nothing happens for an agent without
// a view. The kinds' values, in order (w words, f floats):
enum EAvShow : u32 {
    AV_SHOW_COMPOSITE,        // w composite id
    AV_SHOW_COMPOSITE_PART,   // w part, part value, colour flag (0 part, 1 colour)
    AV_SHOW_CLASS_VALUE,      // w value
    AV_SHOW_AURA,             // w aura id, on
    AV_SHOW_EFFECT_WORD4,     // the four pending-effect variants: w the five effect words
    AV_SHOW_EFFECT_WORD5,
    AV_SHOW_EFFECT_WORD3,
    AV_SHOW_EFFECT_WORDS21,
    AV_SHOW_EVENT,            // w event kind, source, value, further words of the kind
    AV_SHOW_FLOAT_VALUE,      // w type (0..2), value, held value; f value
    AV_SHOW_FLOAT_POOL,       // w held value, flag; f value
    AV_SHOW_FLOAT,            // w property kind, value; f value
    AV_SHOW_EQUIP_SET,        // w slot code (0..8), item
    AV_SHOW_EQUIP_CLEAR,      // w slot code
    AV_SHOW_APPEARANCE,       // w the player's appearance words
    AV_SHOW_NPC_CLASS_SET,    // w class
    AV_SHOW_NPC_CLASS_CLEAR,
    AV_SHOW_FLAGS_A,          // w flags
    AV_SHOW_FLAGS_B,          // w flags
    AV_SHOW_GAUGE,            // f the two values
    AV_SHOW_MOVE,             // w plane, three values; f x, y
    AV_SHOW_ITEM_MOVE,
    AV_SHOW_ANIM,             // w the value pair
    AV_SHOW_ITEM_ANIM,
    AV_SHOW_SOUND,            // path; w 4
    AV_SHOW_SCALE_PAIR,       // w the message's words
    AV_SHOW_VIEW_BYTE,
    AV_SHOW_VALUE_PAIR,
    AV_SHOW_VIEW_135,         // w the first six fields; extra the twelve after them
    AV_SHOW_VIEW_136,
    AV_SHOW_VIEW_137,
    AV_SHOW_VIEW_POINT,       // w plane, word, two bytes; f x, y
    AV_SHOW_FORGET,
    AV_SHOW_RESET,
    AV_SHOW_STAT_AMOUNT,      // w amount (stat 0)
    AV_SHOW_STAT_TYPED,       // w code, amount
    AV_SHOWS,
};
struct AvValues {
    u32 words[6] = {};
    float floats[4] = {};
    const wchar* path = nullptr;
    // Words past the six, for the kinds that carry more; borrowed for the call.
    const u32* extra = nullptr;
    u32 extraCount = 0;
};
void AvShow(u32 agent, EAvShow kind, const AvValues& values);
