// The agent simulation as the other modules use it.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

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

// --- agents, their movement and the synchronous timer queue ---

// An agent's id: its index in each world's agent array; 0 is never an agent.
using AgentId = u32;
// Ids from outside at or above this are refused: arrays indexed by agent
// id (here and in the modules that keep a record per agent) grow to id + 1.
constexpr u32 AGENT_ID_LIMIT = 4096;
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


// Definition kinds 1 to 8 (0 is none): characters, gadgets (two kinds),
// items lying on the ground, cinematic actors.
enum : u32 {
    OV_AGENTDEF_CHAR = 1,
    OV_AGENTDEF_GADGET = 2,
    OV_AGENTDEF_GADGET2 = 3,
    OV_AGENTDEF_ITEM = 4,
    OV_AGENTDEF_CINEMATIC = 5,
    AGENT_MAX_DEF_COUNT = 9,
};

// The per-frame entry: the player's world advances by the frame's elapsed
// time (scaled to keep it near the server's), following the server's world;
// timers run and notifications are delivered. Returns -1.
i32 AgentUpdate(i32 elapsedMs);
// Destroys every agent of both worlds; with advance, the owners hear of
// every destruction (and the agents are deleted) before it returns, else at
// the next delivery. Called with 1 at shutdown and when the views clear.
void AgentClearAll(u32 advance);
void AgentRegisterDef(u32 kind, AgentClassFactory factory);
// The mismatch of the position check is no longer logged (observers).
void AgentDisableSyncLog();
// 1 with the kind and the client object when the agent exists, else 0
// with both 0; never fails.
u32 AgentGetDef(AgentId agent, u32* kind, void** clientObject);
// 1 when the agent exists and is not being destroyed; never fails.
u32 AgentValidate(AgentId agent);
// The queries below read the player's world; the agent must exist
// (AgentValidate first).
void AgentGetPoint(AgentPoint* out, AgentId agent);
void AgentGetPosition(Vec2* out, AgentId agent);
void AgentGetFacingDir(Vec2* out, AgentId agent);
// (0, 0) when the agent stands.
void AgentGetVelocity(Vec2* out, AgentId agent);
// A four-character code, 0 none.
u32 AgentGetTeamToken(AgentId agent);
// The server world's clock in milliseconds; it wraps.
u32 AgentGetTime();
// The map's rectangle: the world is it grown by 1024 units on every side,
// and the cell grids are sized to that.
void AgentSetWorldDims(const MathRect& rect);
// Asserts the position lies inside the world.
void AgentCheckInWorldDims(const Vec2& pos);
bool AgentIsInWorldDims(const Vec2& pos);

// The player's commands: they move the player's world at once and make the
// agent client-controlled. A move to target (valid, inside the world) at
// speed 0.01 to 1 with facing kind 0 to 15; param comes back with the move's
// notification (AGENT_NOTIFY_ARRIVED or AGENT_NOTIFY_MOVE_STOPPED).
void AgentMoveTo(AgentId agent, const AgentPoint& target, float moveSpeed, u32 facingKind, u32 param);
// Turns to angle (in [-pi, pi], or +-infinity to turn until stopped) at rate
// radians a second (> 0), clamped to 0.03141593 .. 62.831856.
void AgentRotateTo(AgentId agent, float angle, float rate, u32 param);
void AgentSetFacing(AgentId agent, const Vec2& direction, u32 facingKind);
void AgentStopMovement(AgentId agent, u32 param);
void AgentStopRotation(AgentId agent, u32 param);
void AgentClearClientControlled(AgentId agent);
// Every agent of the player's world goes back to the server's copy.
void AgentResyncAll();

// A timer object of a world's timer queue (the server world's queue is the
// game-time timer service of the client modules). The queue calls OnTimer
// with the target time once its clock reaches it; OnTimer must queue the
// object again or leave it out. Timers due at the same instant run by their
// tie word (unsigned; an agent's id), then in the order they were queued.
struct AgentTimerQueue;
class AgentTimer;
// Queues the timer on the server world's queue at targetMs (a time already
// past fires at the clock), or moves it there; Cancel takes it out.
void AgentTimerSchedule(AgentTimer* timer, u32 targetMs);
void AgentTimerCancel(AgentTimer* timer);
// The timers queued on the server world's queue, for checks that a map left
// leaves none behind.
u32 AgentTimerCount();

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
        AgentTimerCancel(this);
}

