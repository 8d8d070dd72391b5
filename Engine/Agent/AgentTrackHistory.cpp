// The history of the sync agents' movements (and of the player's own agent's
// async movement): nodes in 256-node blocks that are reused once stale, and
// the lookup of where the history has an agent at the async clock.
#include "Engine/Agent/Private/AgentTrack.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"

namespace {

bool VecIsZero(const Vec2& v) {
    return v.x == 0 && v.y == 0;
}

float DistSq(const AgentPoint& a, const AgentPoint& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool InBlock(const AgentHistoryBlock* block, const AgentHistoryNode* node) {
    return node >= block->nodes && node < block->nodes + AGENT_HISTORY_BLOCK_NODES;
}

// Every link into the block goes; the block becomes the current one, empty.
void Recycle(AgentTracker* tracker, AgentHistoryBlock* block) {
    // Links are cleared before the block is reused, since its nodes will be overwritten for other
    // agents and an old link would lead into a foreign chain. The block's used count is reset only
    // after this scan, which reads it.
    for (AgentHistoryBlock* b = tracker->blocks.Head(); b; b = tracker->blocks.Next(b)) {
        for (u32 i = 0; i < b->used; ++i) {
            if (b->nodes[i].next && InBlock(block, b->nodes[i].next))
                b->nodes[i].next = nullptr;
        }
    }
    for (AgentTrackState& state : tracker->states) {
        if (state.history && InBlock(block, state.history))
            state.history = nullptr;
    }
    tracker->blocks.Link(block);
    block->used = 0;
}

}  // namespace

// Returns a node with unset or old contents, so the caller must write every field. Taking one can
// recycle a block and clear any state's history, so history pointers read before the call may no
// longer hold.
AgentHistoryNode* AgentHistoryNewNode(AgentTracker* tracker, u32 t) {
    AgentHistoryBlock* current = tracker->blocks.Tail();
    if (!current || current->used == AGENT_HISTORY_BLOCK_NODES) {
        AgentHistoryBlock* oldest = tracker->blocks.Head();
        // Only the oldest block is considered, and its age is that of the last node handed out
        // from it. If that is too recent, the list grows by a block.
        if (oldest && (!oldest->used || (i32)(t - oldest->nodes[oldest->used - 1].time) > (i32)AGENT_HISTORY_RECYCLE_MS)) {
            Recycle(tracker, oldest);
            current = oldest;
        } else {
            current = new AgentHistoryBlock;
            current->used = 0;
            tracker->blocks.Link(current);
        }
    }
    return &current->nodes[current->used++];
}

void AgentHistoryFreeAll(AgentTracker* tracker) {
    tracker->blocks.DeleteAll();
}

// A node stores only where its segment starts. The newest segment's end is kept in lastPoint and
// lastEndTime, and an older segment ends where the next newer node starts, which
// AgentHistoryLookup relies on when it walks back.
void AgentHistoryRecord(AgentTrackState* state, const CAgent* agent) {
    if (!AgentPointIsValid(agent->m_point))
        return;
    const u32 t = TimerQueueGetTime(agent->m_world);
    const bool moving = agent->IsMoving();
    const AgentPoint segEnd = moving ? agent->m_segmentPoint : agent->m_point;
    const u32 segEndTime = moving ? agent->m_timeStopMovement : t;

    const AgentHistoryNode* newest = state->history;
    if (newest && (i32)(t - newest->time) <= (i32)AGENT_HISTORY_MERGE_MS && AgentPointSame(state->lastPoint, segEnd) &&
        newest->velocity.x == agent->m_velocity.x && newest->velocity.y == agent->m_velocity.y &&
        newest->maxSpeed == agent->m_maxSpeed && newest->moveSpeed == agent->m_moveSpeed &&
        newest->facingKind == agent->m_facingKind) {
        // A repeated record adds no node. For a standing agent the end time moves up to now, while
        // a moving agent's end is already known from its segment.
        if (VecIsZero(newest->velocity)) {
            state->lastPoint = segEnd;
            state->lastEndTime = segEndTime;
        }
        return;
    }

    AgentHistoryNode* node = AgentHistoryNewNode(AgentTrackGet(), t);
    // The new node may have taken the block that held the state's history.
    node->time = t;
    node->next = state->history;
    // The node starts at its time: a moving agent's point is where it was at
    // its last change, which a refresh long after that change would put it
    // back to.
    node->point = moving ? AgentPointOrEnd(agent, t) : agent->m_point;
    node->velocity = agent->m_velocity;
    node->maxSpeed = agent->m_maxSpeed;
    node->moveSpeed = agent->m_moveSpeed;
    node->facingKind = agent->m_facingKind;
    state->lastPoint = segEnd;
    state->lastEndTime = segEndTime;
    state->history = node;
}

AgentPoint AgentHistoryPosition(const AgentHistoryNode& node, u32 w, u32 f, const AgentPoint& s) {
    // At the segment's end the stored point is returned exactly, free of the rounding in velocity
    // times time. Otherwise the point runs on from the start: 500 ms at a velocity of 100 adds 50.
    if (w == f)
        return s;
    const float seconds = (float)(i32)(w - node.time) * 0.001f;
    return {node.point.x + node.velocity.x * seconds, node.point.y + node.velocity.y * seconds, node.point.plane, 0};
}

// Walks from the newest node to older ones, with s and f as the end point and end time of the
// current node's segment. It prefers the place nearest to c, within the time tolerance, and falls
// back on where the history is at the clock. The state must have a history.
AgentHistoryFound AgentHistoryLookup(AgentTrackState* state, u32 a, const AgentPoint& c, const Vec2& velocity) {
    AgentHistoryNode* node = state->history;
    ASSERT(node);
    // The clock is well past the end of everything recorded, so the agent belongs at the last end
    // point. With no node and no valid target, AgentTrackPass corrects only its position.
    if ((i32)(a - state->lastEndTime) > (i32)AGENT_TOLERANCE_TIME) {
        const AgentPoint h = AgentPointIsValid(state->lastPoint) ? state->lastPoint : node->point;
        return {h, AGENT_INVALID_POSITION, nullptr};
    }

    AgentPoint s = state->lastPoint;
    u32 f = state->lastEndTime;
    // Nodes that begin well after the clock say nothing about it yet.
    while ((i32)(node->time - a) > (i32)AGENT_TOLERANCE_TIME) {
        if (!node->next)
            return {node->point, AGENT_INVALID_POSITION, node};
        s = node->point;
        f = node->time;
        node = node->next;
    }

    // Starting at the squared near distance means that nothing farther away can match. Equal
    // distances pass the test too, so the older node wins a tie.
    float best = AGENT_TRACK_NEAR * AGENT_TRACK_NEAR;
    bool matched = false;
    bool first = true;
    AgentHistoryNode* chosen = nullptr;
    AgentHistoryFound found = {AGENT_INVALID_POSITION, AGENT_INVALID_POSITION, nullptr};
    for (;;) {
        const bool moving = !VecIsZero(node->velocity);
        // The time on this node nearest to the clock.
        u32 w;
        // For a node from 1000 to 1400, clock 900 gives 1000, 1200 gives 1200 and 1500 gives 1400.
        if ((i32)(node->time - a) > 0)
            w = node->time;
        else
            w = (i32)(a - f) > 0 ? f : a;
        // Until something matches, the first node serves as the fallback, so chosen is set from
        // the first turn on. An older node replaces it only if its segment still reaches the
        // clock.
        if (!matched && (first || (i32)(w - a) >= 0)) {
            chosen = node;
            found.point = AgentPointIsValid(s) ? AgentHistoryPosition(*node, w, f, s) : node->point;
            found.target = moving ? s : AGENT_INVALID_POSITION;
        }
        if (moving && AgentPointIsValid(s)) {
            // The time at which the segment passes nearest to the agent's point.
            const Vec2 p = {c.x, c.y};
            const Vec2 from = {node->point.x, node->point.y};
            const Vec2 to = {s.x, s.y};
            // A segment less than one unit long keeps fraction 0, its start, as it is too short to
            // project onto.
            float fraction = 0;
            if (DistSq(node->point, s) >= 1.0f)
                MathDistSqPointSegment2dParam(p, from, to, &fraction);
            const i32 span = (i32)(f - node->time);
            if (span >= 0) {
                // Fraction 0.25 of a span from 1000 to 1400 gives time 1100, which is then held
                // within the tolerance of the clock.
                u32 l = node->time + MathRoundToUnsigned(fraction * (float)span);
                if ((i32)(l - a) > (i32)AGENT_TOLERANCE_TIME)
                    l = a + AGENT_TOLERANCE_TIME;
                else if ((i32)(a - l) > (i32)AGENT_TOLERANCE_TIME)
                    l = a - AGENT_TOLERANCE_TIME;
                // Holding the time near the clock can push it off the segment, and then this node
                // offers no match.
                if ((i32)(l - node->time) >= 0 && (i32)(f - l) >= 0) {
                    const AgentPoint onNode = AgentHistoryPosition(*node, l, f, s);
                    const float d = DistSq(c, onNode);
                    if (d <= best) {
                        chosen = node;
                        found.point = onNode;
                        found.target = s;
                        best = d;
                        matched = true;
                    }
                }
            }
        } else if (!moving) {
            const float d = DistSq(c, node->point);
            if (d <= best) {
                chosen = node;
                found.point = node->point;
                found.target = AGENT_INVALID_POSITION;
                best = d;
                matched = true;
            }
        }
        // A standing agent takes the first match, while a moving one looks on for a nearer place.
        // Nodes older than one that began well before the clock ended too early to matter.
        if ((VecIsZero(velocity) && matched) || (i32)(a - node->time) > (i32)AGENT_TOLERANCE_TIME || !node->next)
            break;
        s = node->point;
        f = node->time;
        node = node->next;
        first = false;
    }
    ASSERTMSG(chosen, "returnedSegment");
    // Older nodes are cut off, so later lookups cannot take the agent back before this node. The
    // two early returns leave the chain whole.
    chosen->next = nullptr;
    found.node = chosen;
    return found;
}
