// The tracker's states and the per-frame steps: the clock-rate control and
// the pass that keeps every async agent near where the history has it.
#include "Engine/Agent/Private/AgentTrack.h"

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Private/AgentMsg.h"

namespace {

// The tracker state of a live id; ids come from the simulation's own table.
AgentTrackState& StateOf(AgentId id) {
    AgentTracker* tracker = AgentTrackGet();
    ASSERTMSG(id < tracker->states.Count(), "id < states.Count()");
    return tracker->states[id];
}

// A history position rounded just past the world's edge is put on it.
AgentPoint InWorld(AgentPoint p) {
    const AgentWorldDims& d = AgentContextGet()->worldDims;
    p.x = p.x < d.x0 ? d.x0 : p.x > d.x1 ? d.x1 : p.x;
    p.y = p.y < d.y0 ? d.y0 : p.y > d.y1 ? d.y1 : p.y;
    return p;
}

}  // namespace

AgentTracker* AgentTrackCreate() {
    return new AgentTracker;
}

// Null is accepted. The history blocks belong to the tracker and are deleted before it.
void AgentTrackDestroy(AgentTracker* tracker) {
    if (!tracker)
        return;
    AgentHistoryFreeAll(tracker);
    delete tracker;
}

AgentTracker* AgentTrackGet() {
    AgentTracker* tracker = AgentContextGet()->tracker;
    ASSERT(tracker);
    return tracker;
}

// Unlike StateOf, this answers null for an id past the table. The pointer holds only until
// AgentTrackRegister grows the array or the last agent is unregistered.
AgentTrackState* AgentTrackFindState(AgentId id) {
    AgentTracker* tracker = AgentTrackGet();
    return id < tracker->states.Count() ? &tracker->states[id] : nullptr;
}

void AgentSetConnection(MsgConn* conn) {
    AgentTrackGet()->conn = conn;
}

void AgentTrackRegister(AgentId id) {
    AgentTracker* tracker = AgentTrackGet();
    // States are indexed directly by id: registering id 7 with three states present grows the
    // array to eight.
    if (tracker->states.Count() <= id)
        tracker->states.SetCount(id + 1);  // new states are zero
    tracker->m_agentCount += 1;
    // An id can be used again, and the new agent must not pass for the one last controlled.
    if (tracker->lastControlled == id)
        tracker->lastControlled = 0;
}

void AgentTrackUnregister(AgentId id) {
    AgentTracker* tracker = AgentTrackGet();
    if (id < tracker->states.Count())
        tracker->states[id] = {};
    ASSERTMSG(tracker->m_agentCount, "m_agentCount");
    tracker->m_agentCount -= 1;
    // When the last agent goes, the clock control and all history start afresh, while the
    // connection is kept. No state outlives the blocks its history pointed into.
    if (tracker->m_agentCount)
        return;
    tracker->clock = {};
    tracker->lastControlled = 0;
    AgentHistoryFreeAll(tracker);
    tracker->states.Clear();
}

void AgentTrackSetControlled(AgentId id) {
    AgentTrackState& state = StateOf(id);
    if (state.clientControlled)
        return;
    AgentTrackGet()->lastControlled = id;
    state.clientControlled = 1;
    // Control changes which copy feeds the history, the async one instead of the sync one, so the
    // old chain is dropped rather than mixed with the new. Its nodes stay in their blocks until
    // those are recycled or freed.
    state.history = nullptr;
}

void AgentTrackClearControlled(AgentId id) {
    AgentTrackState* state = AgentTrackFindState(id);
    if (!state || !state->clientControlled)
        return;
    // lastControlled is left alone, so AgentTrackLastControlled still names this agent after
    // control has ended.
    state->clientControlled = 0;
    state->history = nullptr;
}

bool AgentTrackIsControlled(AgentId id) {
    const AgentTrackState* state = AgentTrackFindState(id);
    return state && state->clientControlled;
}

AgentId AgentTrackLastControlled() {
    return AgentTrackGet()->lastControlled;
}

void AgentTrackRecord(CAgent* agent) {
    AgentTrackState* state = AgentTrackFindState(agent->id);
    if (!state)
        return;
    if (!state->clientControlled) {
        // The async copy follows the history of the server's copy.
        if (agent->m_world == WORLD_SYNC)
            AgentHistoryRecord(state, agent);
        return;
    }
    if (agent->m_world == WORLD_ASYNC) {
        AgentHistoryRecord(state, agent);
        return;
    }
    // The server's copy of a controlled agent is checked against the recorded async movement
    // instead of being recorded. If that fails, control ends, which also empties the history, so
    // the record that follows starts a new chain from the server's copy.
    if (AgentTrackReconcile(state, agent))
        return;
    AgentTrackClearControlled(agent->id);
    AgentHistoryRecord(state, agent);
    AgentResyncAll();
}

// Changes the elapsed time in place. A nonzero result from AgentClockScale is the id of a message
// for the server, which is dropped while there is no connection.
void AgentTrackScaleElapsed(u32* elapsedMs) {
    AgentContext* context = AgentContextGet();
    AgentTracker* tracker = AgentTrackGet();
    const u32 msg = AgentClockScale(&tracker->clock, &context->timeSinceTick, context->clockOffset, elapsedMs);
    if (msg && tracker->conn)
        AgentMsgSend(tracker->conn, msg);
}

void AgentTrackPass() {
    AgentTracker* tracker = AgentTrackGet();
    const u32 a = TimerQueueGetTime(WORLD_ASYNC);
    // The states array does not move during the pass: agents are neither
    // created nor registered by what the pass calls.
    for (u32 id = 1; id < tracker->states.Count(); ++id) {
        AgentTrackState* state = &tracker->states[id];
        if (!state->history)
            continue;
        if (!state->clientControlled) {
            CAgent* async = AgentFind(WORLD_ASYNC, id);
            if (!async || async->IsDestroying() || !async->IsInWorld())
                continue;
            // Both positions are for the same moment, the async clock: c is where the agent is,
            // found.point where the history has it.
            const AgentPoint c = AgentPointOrEnd(async, a);
            AgentHistoryFound found = AgentHistoryLookup(state, a, c, async->m_velocity);
            found.point = InWorld(found.point);
            // Speed and facing come from the node, so without one the agent can be placed but not
            // sent on.
            const bool targetValid = AgentPointIsValid(found.target) && found.node;
            const float moveSpeed = found.node ? found.node->moveSpeed : 0;
            const u32 facingKind = found.node ? found.node->facingKind : 0;
            bool move = false;
            // Within AGENT_TRACK_NEAR the agent keeps its place, and a move is given only if it is
            // neither at the target nor already heading there, so a running move is not restarted
            // on each pass. Farther off, it is first put on the history's point and then sent on,
            // unless that point is the target.
            if (AgentPathDistance(found.point, c, AGENT_TRACK_NEAR, false) <= AGENT_TRACK_NEAR) {
                move = targetValid && !AgentPointSameXY(found.target, c) &&
                       !AgentPointSameXY(found.target, async->m_targetPoint);
            } else {
                AgentSetPoint(async, found.point);
                move = targetValid && !AgentPointSameXY(found.target, found.point);
            }
            if (move) {
                AgentSetSpeedFacing(async, moveSpeed, facingKind);
                AgentMove(async, found.target, 0, -1);
            }
        }
        // A history kept alive, so that its block is not reused under it.
        if (state->history && (i32)(a - state->history->time) > (i32)AGENT_HISTORY_REFRESH_MS) {
            CAgent* agent = AgentFind(state->clientControlled ? WORLD_ASYNC : WORLD_SYNC, id);
            if (agent)
                AgentHistoryRecord(state, agent);
        }
    }
}
