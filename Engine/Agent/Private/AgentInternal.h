// The agent simulation's own records and operations, shared by its parts
// (context and table, timers, notifications, grid, movement, tracking and
// messages). Nothing outside Engine/Agent includes it.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlBitArray.h"
#include "Engine/Agent/Agent.h"

enum : u32 {
    WORLD_SYNC = 0,   // as the server states it
    WORLD_ASYNC = 1,  // as the player sees it
    WORLDS = 2,
};

constexpr float AGENT_DEF_SPACING = 56.0f;
constexpr float AGENT_MIN_MOVE_SPEED = 0.01f;
constexpr float AGENT_MAX_MOVE_SPEED = 1.0f;
constexpr u32 AGENT_FACING_MASK = 15;
constexpr float AGENT_MIN_ROTATION_RATE = 0.03141593f;
constexpr float AGENT_MAX_ROTATION_RATE = 62.831856f;
constexpr float AGENT_PI = 3.1415927f;
constexpr float AGENT_TWO_PI = 6.2831855f;
// An event time that never comes, as a delay from now.
constexpr u32 AGENT_NEVER_MS = 0x1FFFFFFF;
constexpr u32 AGENT_EVENT_CAP_MS = 60000;
constexpr u32 AGENT_WORLD_MARGIN = 1024;

// Internal bits of CAgent::m_flags; the low 16 are the server's.
enum : u32 {
    AGENT_PUBLIC_FLAGS = 0xFFFF,
    INTERNAL_FLAG_DESTROYING = 0x10000,
    INTERNAL_FLAG_IN_WORLD = 0x20000,
    INTERNAL_FLAG_DETOUR = 0x40000,
    INTERNAL_FLAG_MOVEMENT_STALE = 0x80000,
};

// --- timers ---

// A world's clock and its timers. Advance fires the due timers, delivering
// pending notifications before each; SetTime moves the clock and every
// target with it.
struct AgentWorldQueue final : AgentTimerQueue {
    // Fires every timer due within elapsed ms (< 2^31), at most
    // AGENT_FIRINGS_PER_ADVANCE of them; the ms from the new clock to the
    // next timer, or AGENT_TIMER_NONE. The ms it left unadvanced for the
    // limit are in m_unadvanced.
    u32 Advance(u32 elapsedMs);
    void SetTime(u32 time);
    u32 GetTime() const { return m_time; }
    // Queues the timer at target (not before the clock), or moves it there;
    // the target's delay from the clock.
    u32 Schedule(AgentTimer* timer, u32 targetMs);
    void Cancel(AgentTimer* timer);
    void Remove(u32 index) override;
    u32 Count() const { return m_heap.Count(); }
    AgentTimer* Top() const { return m_heap.Count() ? m_heap[0] : nullptr; }

    u32 m_advancing = 0;
    u32 m_errorRepsAtTime = 0;
    u32 m_timeSet = 0;
    TGrowArray<AgentTimer*> m_heap{64};
    u32 m_time = 0;
    u32 m_nextOrder = 0;
    u32 m_repsLogged = 0;
    u32 m_unadvanced = 0;
    u32 m_firingsLogged = 0;

private:
    bool Before(u32 a, u32 b) const;
    void Place(u32 index, AgentTimer* timer);
    void SiftUp(u32 index);
    void SiftDown(u32 index);
    void DeferDue();
};
constexpr u32 AGENT_TIMER_NONE = 0xFFFFFFFF;
// More timers than this at one instant: the rest fire 1 ms later.
constexpr u32 AGENT_REPS_AT_TIME_LIMIT = 0x1000;
constexpr u32 AGENT_REPS_AT_TIME_WARN = 3071;
// More firings than this in one advance: the world skips the rest of it.
// Agents that data keeps turning back and forth (a detour and the way back,
// a millisecond each) would otherwise hold the thread for the whole span.
constexpr u32 AGENT_FIRINGS_PER_ADVANCE = 1u << 15;

// --- the cell grid ---

constexpr u32 CELL_SIZE = 2048;
constexpr u32 LINKS = 2;
// Half-open cell rectangle; all zero is empty.
struct AgentCellRect {
    i8 x0, y0, x1, y1;
    bool operator==(const AgentCellRect&) const = default;
};
u32 AgentCellRectPack(const AgentCellRect& rect);
AgentCellRect AgentCellRectUnpack(u32 packed);
struct AgentGrid {
    TArray<CBitArray> link[LINKS];
    AgentCellRect m_dims = {};
};
void AgentMapInit(AgentGrid* grid);
void AgentMapFree(AgentGrid* grid);
void AgentMapSetDims(AgentGrid* grid, u32 packedDims);
AgentCellRect AgentMapCellRect(float x, float y, float radius);
void AgentMapClampRect(const AgentGrid* grid, AgentCellRect* rect);
// Whether the stored rectangle changed.
u32 AgentMapRelink(AgentGrid* grid, u32 link, AgentId agent, AgentCellRect* stored, AgentCellRect rect);
CBitArray* AgentMapQuery(const AgentGrid* grid, CBitArray* result, u32 link, AgentCellRect rect);
void AgentMapCheckPoint(const AgentGrid* grid, const AgentPoint& point);

// --- agents ---

class CAgent final : public AgentTimer {
public:
    explicit CAgent(AgentId agentId);
    ~CAgent() override;
    void OnTimer(u32 currTime) override;

    bool IsMoving() const { return m_timeStopMovement != 0; }
    bool IsRotating() const { return m_timeStopRotation != 0; }
    bool IsInWorld() const { return (m_flags & INTERNAL_FLAG_IN_WORLD) != 0; }
    bool IsDestroying() const { return (m_flags & INTERNAL_FLAG_DESTROYING) != 0; }

    AgentId id = 0;
    u32 m_defParam = 0;
    u32 m_agentDef = 0;
    u32 m_flags = 0;
    u32 m_world = 0;
    u32 m_timeCellEvent = 0;
    u32 m_timeObstacleEvent = 0;
    u32 m_timeRadiusEvent = 0;
    u32 m_timeStopMovement = 0;
    u32 m_timeStopRotation = 0;
    u32 m_moveParam = 0;
    u32 m_rotateParam = 0;
    u32 m_pointTime = 0;
    float m_maxSpeed = 0;
    float m_moveSpeed = 0;
    u32 m_detourCount = 0;
    AgentPoint m_point = AGENT_INVALID_POSITION;
    AgentPoint m_segmentPoint = AGENT_INVALID_POSITION;
    AgentId m_targetAgent = 0;
    AgentPoint m_targetPoint = AGENT_INVALID_POSITION;
    Vec2 m_velocity = {};
    float m_angle = __builtin_inff();
    Vec2 m_facingDir = {};
    u32 m_facingKind = 0;
    float m_rotationRate = 0;
    float m_targetAngle = 0;
    float m_boundingRadius = 0;
    u32 m_visibilityDefMask[2] = {};
    float m_visibilityRadius[2] = {};
    u32 m_visibilityRadiusCount = 0;
    u32 m_teamToken = 0;
    float m_teamRadius = 0;
    AgentCellRect m_cellRect[LINKS] = {};
};

// --- notifications ---

struct AgentNotifyEntry {
    u32 reserved;
    AgentNotifyFunc func;
    void* clientObject;
};
struct AgentNotifyQueued {
    AgentNotifyFunc func;
    AgentNotifyRecord record;
};
struct AgentNotifyQueue {
    u32 posting = 0;
    TGrowArray<AgentNotifyEntry> entries{21};
    TGrowArray<AgentNotifyQueued> buffer[2] = {TGrowArray<AgentNotifyQueued>(7), TGrowArray<AgentNotifyQueued>(7)};
};

// --- the context ---

struct AgentDef {
    AgentClassFactory classFactoryFunc;
    u32 reserved;
    float spacing;
};
struct AgentWorldDims {
    float x0, y0, x1, y1;
};
struct AgentWorld {
    TGrowArray<CAgent*> agentArray{64};
    AgentGrid grid;
    AgentWorldQueue timerQueue;
};
// The tracker's state (history, clock rate, the game connection) is its own.
struct AgentTracker;

struct AgentContext {
    CBitArray querySet0;
    u32 apiClearing = 0;
    AgentDef def[AGENT_MAX_DEF_COUNT] = {};
    CBitArray querySet1;
    AgentNotifyQueue notifyQueue;
    AgentWorld world[WORLDS];
    AgentWorldDims worldDims = {};
    i32 clockOffset = 0;      // sync clock minus async clock at the last server tick
    u32 timeSinceTick = 0;    // ms since the last server tick
    u32 syncLogDisabled = 0;
    AgentTracker* tracker = nullptr;
};

// The calling thread's context (property slot 2), made on first use.
AgentContext* AgentContextGet();
void* AgentContextCreate();
void AgentContextDestroy(void* context);
// The start-up step: registers slot 2's procedures.
void AgentContextStaticInit();

// The agent of that world at id, or null (never fails).
CAgent* AgentFind(u32 world, AgentId id);
// The agent of that world at id; a missing one is a broken invariant.
CAgent* AgentRequire(u32 world, AgentId id);

// --- what the messages call (their values checked first) ---

// The create message's values. Times are of the server's clock.
struct AgentCreateValues {
    AgentId id;
    u32 defParam;
    u32 agentDef;
    u32 flags;           // public flags only
    AgentPoint point;    // x, y, plane
    Vec2 facingDir;
    u32 facingKind;
    float maxSpeed;
    float moveSpeed;
    float boundingRadius;
    u32 teamToken;
    float teamRadius;
    u32 timeStopMovement;  // 0 still
    u32 timeStopRotation;  // 0 not rotating
    u32 pointTime;
    u32 detourCount;
    Vec2 velocity;
    AgentPoint targetPoint;
    AgentId targetAgent;
    AgentPoint segmentPoint;
};
// Null when the values can be created, else why not (for the caller's log
// line): an id of 0 or at or above AGENT_ID_LIMIT, an occupied id, a kind
// without a definition, an invalid or out-of-bounds point, a non-finite
// value, a speed or facing kind out of range, a team radius above the
// bounding radius, a stop time before the clock.
const char* AgentCreateCheck(const AgentCreateValues& values);
// Creates the agent in both worlds (the check must pass).
void AgentCreate(const AgentCreateValues& values);
// Marks the agent destroying in both worlds; its copies are deleted when the
// destroyed notification is delivered.
void AgentDestroy(AgentId id);
// Marks one copy destroying (nothing when it already is).
void AgentDestroyCopy(CAgent* agent);

// Checks of single values, for the callers' validation.
bool AgentIsFinite(float value);
bool AgentInWorldDims(float x, float y);
bool AgentMoveSpeedIsValid(float speed);
bool AgentFacingKindIsValid(u32 kind);
// +-infinity or within [-pi, pi].
bool AgentAngleIsValid(float angle);
// Finite and above 0.
bool AgentRateIsValid(float rate);
// A time of the server's clock that is not before it (0 = none is valid).
bool AgentTimeIsValid(u32 world, u32 time);

// Moves a server time into a world's clock: 0 stays 0, a result of 0 is 1.
u32 AgentTimeToWorld(u32 world, u32 syncTime);

// --- movement (one copy of an agent in its world) ---

// Position at t (t not after the end of a running segment), clamped into the
// world's bounds.
AgentPoint AgentPointAtTime(const CAgent* agent, u32 t);
// The segment's end once t reaches it, else AgentPointAtTime.
AgentPoint AgentPointOrEnd(const CAgent* agent, u32 t);
float AgentAngleAtTime(CAgent* agent, u32 t);
// Brings m_point (and the angle of a rotation) to the world's clock.
void AgentSyncPoint(CAgent* agent);
// Starts a move to target; plane -1 keeps the agent's plane.
void AgentMove(CAgent* agent, const AgentPoint& target, AgentId targetAgent, i32 plane);
void AgentStartSegment(CAgent* agent, const AgentPoint& segmentPoint, bool isDetour, bool applyFacing);
void AgentStandAt(CAgent* agent, const AgentPoint& point);
// Teleport.
void AgentSetPoint(CAgent* agent, const AgentPoint& point);
void AgentHaltMovement(CAgent* agent);
void AgentHaltRotation(CAgent* agent);
void AgentRotate(CAgent* agent, float targetAngle, float rate);
void AgentSetSpeedFacing(CAgent* agent, float moveSpeed, u32 facingKind);
void AgentSetMaxSpeed(CAgent* agent, float maxSpeed);
// Changing AGENT_FLAG_INVISIBLE while moving is refused (returns false).
bool AgentSetFlags(CAgent* agent, u32 flags);
void AgentSetFacingKind(CAgent* agent, Vec2 dir, u32 kind);
void AgentSetTeamToken(CAgent* agent, u32 token);
void AgentSetDefParam(CAgent* agent, u32 word);
void AgentNextEvent(CAgent* agent, u32 t);
// Posts a movement notification (the player's world only) with the move's
// word, which is then cleared.
void AgentPostMoveNotify(CAgent* agent, u32 kind, const CAgent* other);
// What a moving agent meets: obstacles of the path map, other agents in its
// way, and neighbours warned of when it will reach them. Each returns
// whether the agent reacted.
bool AgentCheckObstacles(CAgent* agent, u32 t, const AgentPoint& p);
bool AgentCheckNeighbours(CAgent* agent, u32 t, const AgentPoint& p, bool recalculateAll, bool includeReceding);
void AgentWarnNeighbours(CAgent* agent, u32 t, const AgentPoint& p, bool recalculateAll, bool includeReceding);
// The detour around a circle of squared reach r2 at c, if one is walkable.
bool AgentComputeDetour(CAgent* agent, const AgentPoint& p, Vec2 c, float r2, AgentPoint* out);
float AgentTimeToContact(float dist2, float relSpeed2, float dot, float r2);
float AgentCollisionRadiusSq(const CAgent* a, const CAgent* b);
// Whether the agent could walk straight from one point to the other now:
// no visible colliding agent ahead within reach, no obstacle at once.
bool AgentIsPathClear(const CAgent* agent, const AgentPoint& from, const AgentPoint& to);
// Re-enters the agent's cell rectangles for its point; whether they changed.
u32 AgentUpdateCellLinks(CAgent* agent, u32 t);
// The checksum the server compares: the XOR of the bits of the point's x, y,
// plane and the velocity's x, y.
u32 AgentChecksum(const CAgent* agent);

// --- timers and notifications ---

// Advances a world's clock; see AgentWorldQueue::Advance.
u32 TimerQueueAdvance(u32 world, u32 elapsedMs);
// Moves the world's clock to time: its timers and its agents' event times
// keep their distance from it.
void AgentWorldSetClock(u32 world, u32 time);
void TimerQueueSetTime(u32 world, u32 time);
u32 TimerQueueGetTime(u32 world);

void AgentNotifyRegister(AgentId id, AgentNotifyFunc func, void* clientObject);
void AgentNotifyUnregister(AgentId id);
// Nothing is posted when either agent is being destroyed.
void AgentNotifyPost(u32 kind, const CAgent* agent, const CAgent* other, u32 param);
bool AgentNotifyIsEmpty();
void AgentNotifyDispatch();

// --- the tracker's hooks (Engine/Agent/AgentTrack*.cpp) ---

AgentTracker* AgentTrackCreate();
void AgentTrackDestroy(AgentTracker* tracker);
void AgentTrackRegister(AgentId id);
void AgentTrackUnregister(AgentId id);
void AgentTrackSetControlled(AgentId id);
void AgentTrackClearControlled(AgentId id);
bool AgentTrackIsControlled(AgentId id);
// The agent most recently made client-controlled (0 none).
AgentId AgentTrackLastControlled();
// After every change of an agent's movement or position.
void AgentTrackRecord(CAgent* agent);
// Turns a frame's elapsed ms into async ms (the clock-rate control).
void AgentTrackScaleElapsed(u32* elapsedMs);
// The per-frame correction of the async agents.
void AgentTrackPass();
// Puts an async copy where its server copy is now.
void AgentCopyFromSync(CAgent* async, CAgent* sync, bool withFacing);
