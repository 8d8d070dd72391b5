// The tracker: the async world follows the sync world through a history of
// the sync agents' movements, the player's own agent moves at once and its
// server copy is checked against the path it took, and the async clock's
// rate is controlled.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Engine/Agent/Private/AgentClock.h"
#include "Engine/Agent/Private/AgentInternal.h"

constexpr u32 AGENT_HISTORY_BLOCK_NODES = 256;
// How far in time a history lookup looks from the async clock.
constexpr u32 AGENT_TOLERANCE_TIME = 250;
// An async agent this close to its history keeps moving on its own.
constexpr float AGENT_TRACK_NEAR = 25.0f;
// A history older than this is recorded again, so that it stays in a live block.
constexpr u32 AGENT_HISTORY_REFRESH_MS = 3333;
// Within this, an unchanged movement adds no node.
constexpr u32 AGENT_HISTORY_MERGE_MS = 2500;
// A block whose newest node is older than this is reused.
constexpr u32 AGENT_HISTORY_RECYCLE_MS = 5000;
// The server's copy of the player's agent is accepted this close to the
// recorded path, or this close to the async copy with a clear way.
constexpr float AGENT_RECONCILE_PATH = 100.0f;
constexpr float AGENT_RECONCILE_NEAR = 300.0f;
constexpr u32 AGENT_RECONCILE_TRACE_POINTS = 4;

// One change of an agent's movement: from time on, at point, moving with
// velocity until the next newer node's time (or the state's last segment end).
struct AgentHistoryNode {
    u32 time;
    AgentHistoryNode* next;  // the next older node, or null
    AgentPoint point;
    Vec2 velocity;
    float maxSpeed;
    float moveSpeed;
    u32 facingKind;
};

struct AgentHistoryBlock {
    u32 used;
    AgentHistoryNode nodes[AGENT_HISTORY_BLOCK_NODES];
    TLink<AgentHistoryBlock> link;
};

struct AgentTrackState {
    u32 clientControlled;
    AgentHistoryNode* history;  // the newest node, or null
    AgentPoint lastPoint;       // end of the last recorded segment, or a still agent's point
    u32 lastEndTime;
};

struct AgentTracker {
    u32 m_agentCount = 0;
    AgentClockState clock = {};
    // Oldest block first; the tail is the current one.
    TList<AgentHistoryBlock> blocks{LINK_OFFSET(AgentHistoryBlock, link)};
    AgentId lastControlled = 0;
    MsgConn* conn = nullptr;
    TGrowArray<AgentTrackState> states{9};
};

AgentTracker* AgentTrackGet();
// The state of a registered id, or null.
AgentTrackState* AgentTrackFindState(AgentId id);

// --- history (AgentTrackHistory.cpp) ---

// Records the agent's movement at its world's clock (nothing for an agent
// out of the world).
void AgentHistoryRecord(AgentTrackState* state, const CAgent* agent);
// A node for time t from the current block, reusing the oldest block when
// it has gone stale.
AgentHistoryNode* AgentHistoryNewNode(AgentTracker* tracker, u32 t);
void AgentHistoryFreeAll(AgentTracker* tracker);
// The position on a node at time w, the next newer node's time f and point s.
AgentPoint AgentHistoryPosition(const AgentHistoryNode& node, u32 w, u32 f, const AgentPoint& s);

struct AgentHistoryFound {
    AgentPoint point;   // where the history has the agent at the clock
    AgentPoint target;  // where its segment heads, or AGENT_INVALID_POSITION
    const AgentHistoryNode* node;  // null when the history has ended
};
// Where the history has an agent at clock a, preferring the node nearest to
// its current point c; the chosen node becomes the oldest kept.
AgentHistoryFound AgentHistoryLookup(AgentTrackState* state, u32 a, const AgentPoint& c, const Vec2& velocity);

// --- the server's copy of the player's agent (AgentTrackReconcile.cpp) ---

// Whether the server's new state of a client-controlled agent is acceptable.
bool AgentTrackReconcile(AgentTrackState* state, CAgent* sync);

// Map queries in agent points.
float AgentPathDistance(const AgentPoint& a, const AgentPoint& b, float maxDist, bool straight);
// The last point of a path search from a towards b within maxDist, or invalid.
AgentPoint AgentPathTrace(const AgentPoint& a, const AgentPoint& b, float maxDist);

inline bool AgentPointSameXY(const AgentPoint& a, const AgentPoint& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool AgentPointSame(const AgentPoint& a, const AgentPoint& b) {
    return a.x == b.x && a.y == b.y && a.plane == b.plane;
}
