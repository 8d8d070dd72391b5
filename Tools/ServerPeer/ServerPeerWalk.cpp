// The player's walk on the loopback game server: a direction move is walked
// toward its end point as far as the map's walls let it, sliding along them,
// a click on the map along the map's path to it, leg by leg on the ticks; a
// facing is turned to; a stop is taken where the client reports it unless
// that lies too far off the walk the peer answered, when the agent is put
// back where the peer has it.
#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"

namespace {

// Client messages of the walk: {x, y, plane, motion x, motion y, direction
// code}; {x, y, plane} for the points and the report; {angle, factor}.
enum : u32 {
    C2S_MOVE_DIRECTION = 61,
    C2S_MOVE_TO_POINT = 62,
    C2S_FACING = 64,
    C2S_POSITION_REPORT = 71,
    C2S_MOVE_TO_POINT_FAR = 72,
};

constexpr float OFF_TRACK = 64;  // a report further from the walk is out of sync

float Float(const u32* record, u32 i) {
    return std::bit_cast<float>(record[i]);
}

float DistanceToSegment(DemoWorldPoint p, const ServerPeerSegment& segment) {
    const float dx = segment.x1 - segment.x0, dy = segment.y1 - segment.y0;
    const float lengthSq = dx * dx + dy * dy;
    float t = lengthSq > 0 ? ((p.x - segment.x0) * dx + (p.y - segment.y0) * dy) / lengthSq : 0;
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return std::hypot(p.x - (segment.x0 + dx * t), p.y - (segment.y0 + dy * t));
}

// Logged, and told as the scene's line "client <id> move ..." or "leg move ...".
std::string LogMove(u32 agent, DemoWorldPoint from, DemoWorldPoint to) {
    char line[160];
    std::snprintf(line, sizeof(line), "move %u (%g, %g) -> (%g, %g)", agent, double(from.x), double(from.y),
                  double(to.x), double(to.y));
    LogMsgA(LOG_DEBUG, "%s", line);
    return line;
}

// A leg as the client's simulation starts a move: the whole milliseconds the
// distance takes at the player's speed times the factor, the unit direction
// times that speed.
void StartLeg(std::vector<ServerPeerSegment>* legs, u32 time, DemoWorldPoint from, DemoWorldPoint to,
              float factor = 1.0f) {
    const float speed = factor * SERVER_PEER_PLAYER_SPEED;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const u32 ms = dist > 0 ? u32(std::floor(dist * 1000.0f / speed)) : 0;
    const float vx = dist > 0 ? dx / dist * speed : 0, vy = dist > 0 ? dy / dist * speed : 0;
    legs->push_back({time, ms ? time + ms : time + 1, from.x, from.y, to.x, to.y, vx, vy, factor});
}

// A held key's walk is as fast as the client walks it: backwards and
// sideways slower by its direction code, and each leg slower by how far it
// turns from the held direction (along a wall it meets), never below a
// third; the first leg a little less so.
float HeldFactor(u32 code, DemoWorldPoint from, DemoWorldPoint to, DemoWorldPoint look, bool first) {
    const float byCode = code <= 3 ? 1.0f : code <= 6 ? 0.66f : 0.75f;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float lengthSq = dx * dx + dy * dy;
    const float inv = lengthSq > 0 ? MathFastRecipSqrt(lengthSq) : 0;
    const float cosine = dx * inv * look.x + dy * inv * look.y;
    return byCode * std::clamp(cosine + (first ? 0.01f : 0.0f), 0.33f, 1.0f);
}

}  // namespace

DemoWorldPoint ServerPeerRoad::PlayerPoint(u32 time) const {
    const ServerPeerSegment* on = nullptr;
    for (const ServerPeerSegment& segment : m_walk.legs) {
        if ((int)(time - segment.start) >= 0)
            on = &segment;
    }
    if (!on)
        return m_walk.placed ? m_walk.stand : m_map.spawn;
    if ((int)(time - on->stop) >= 0)
        return {on->x1, on->y1};
    const float seconds = float(time - on->start) * 0.001f;
    return {on->x0 + on->vx * seconds, on->y0 + on->vy * seconds};
}

bool ServerPeerRoad::AnswerWalk(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 id = record[0];
    if (id != C2S_MOVE_DIRECTION && id != C2S_MOVE_TO_POINT && id != C2S_FACING && id != C2S_POSITION_REPORT &&
        id != C2S_MOVE_TO_POINT_FAR)
        return false;
    const u32 agent = m_map.playerAgent;
    const u32 now = m_serverTime;
    const DemoWorldPoint at = PlayerPoint(now);
    auto said = [&](DemoWorldPoint from, DemoWorldPoint to) {
        m_lines.push_back("client " + std::to_string(id) + " " + LogMove(agent, from, to));
    };
    // Stands the agent at a point: the walk so far is over.
    auto standAt = [&](DemoWorldPoint point, u32 plane) {
        m_walk.placed = true;
        m_walk.stand = point;
        m_walk.plane = plane;
        m_walk.legs.clear();
        m_walk.pending.clear();
    };
    auto halt = [&]() {
        standAt(at, m_walk.plane);
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_AGENT_HALT, agent}));
        said(at, at);
    };

    if (id == C2S_FACING) {
        const float angle = Float(record, 1);
        if (!std::isfinite(angle)) {
            LogMsgA(LOG_PERF, "ServerPeer: the facing of agent %u is not a number", agent);
            halt();
            return true;
        }
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_AGENT_FACING, agent, ServerPeerBits(std::cos(angle)),
                                       ServerPeerBits(std::sin(angle)), SERVER_PEER_FACING_KIND}));
        said(at, at);
        return true;
    }

    const DemoWorldPoint point = {Float(record, 1), Float(record, 2)};
    const u32 plane = record[3];
    DemoWorldPoint target = point;
    if (id == C2S_MOVE_DIRECTION)
        target = {point.x + Float(record, 4), point.y + Float(record, 5)};
    if (m_knobs.useGround)
        m_knobs.useGround(m_map.fileId);
    auto onMap = [&](DemoWorldPoint p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && (!m_knobs.onMap || m_knobs.onMap(p));
    };
    auto offMap = [&](DemoWorldPoint to) {
        LogMsgA(LOG_PERF, "ServerPeer: agent %u is sent to (%g, %g), off the map", agent, double(to.x), double(to.y));
        halt();
        return true;
    };
    // A direction's end may lie past the map's edge, which stops the walk
    // there as a wall does: its walk is what must stay on the map.
    const bool walled = id == C2S_MOVE_DIRECTION && m_knobs.walkStraight;
    if (!onMap(point) || !std::isfinite(target.x) || !std::isfinite(target.y) || (!walled && !onMap(target)))
        return offMap(target);

    if (id == C2S_POSITION_REPORT) {
        float off = m_walk.legs.empty() ? std::hypot(point.x - at.x, point.y - at.y) : INFINITY;
        for (const ServerPeerSegment& leg : m_walk.legs)
            off = std::fmin(off, DistanceToSegment(point, leg));
        if (off > OFF_TRACK) {
            standAt(at, m_walk.plane);
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_AGENT_TELEPORT, agent, ServerPeerBits(at.x),
                                           ServerPeerBits(at.y), m_walk.plane}));
            said(point, at);
        } else {
            standAt(point, plane);
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_AGENT_HALT, agent}));
            said(at, point);
        }
        return true;
    }

    DemoWorldPoint from = at;
    std::vector<DemoWorldPoint> path;
    std::vector<float> factors;  // each leg's of the player's speed; none: the whole
    if (id == C2S_MOVE_DIRECTION) {
        // The client walks from where it stands; the peer takes its word,
        // but walls stop the walk or turn it along them.
        from = point;
        if (m_knobs.walkStraight)
            path = m_knobs.walkStraight(from, plane, {target.x - from.x, target.y - from.y});
        else
            path.push_back(target);
        // Points within a unit of the start are no leg, as the client drops them.
        const auto past = std::find_if(path.begin(), path.end(), [&](DemoWorldPoint p) {
            return (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y) >= 1.0f;
        });
        if (past != path.end())
            path.erase(path.begin(), past);
        if (path.empty())
            path.push_back(from);
        for (const DemoWorldPoint& leg : path)
            if (!onMap(leg))
                return offMap(leg);
        const float motion = std::hypot(target.x - from.x, target.y - from.y);
        const DemoWorldPoint look = {motion > 0 ? (target.x - from.x) / motion : 0,
                                     motion > 0 ? (target.y - from.y) / motion : 0};
        DemoWorldPoint legFrom = from;
        for (const DemoWorldPoint& p : path) {
            factors.push_back(HeldFactor(record[6], legFrom, p, look, factors.empty()));
            legFrom = p;
        }
        out->push_back(ServerPeerMake(
            {SERVER_PEER_S2C_AGENT_SPEED, agent, ServerPeerBits(factors[0]), SERVER_PEER_FACING_KIND}));
        m_walk.speedTold = factors[0];
    } else if (!m_knobs.findPath) {
        path.push_back(target);
    } else {
        path = m_knobs.findPath(from, m_walk.plane, target, plane);
        if (path.empty()) {
            LogMsgA(LOG_PERF, "ServerPeer: agent %u finds no path to (%g, %g)", agent, double(target.x),
                    double(target.y));
            halt();
            return true;
        }
    }
    // A click walks at her whole speed.
    if (factors.empty() && m_walk.speedTold != 1.0f) {
        out->push_back(
            ServerPeerMake({SERVER_PEER_S2C_AGENT_SPEED, agent, ServerPeerBits(1.0f), SERVER_PEER_FACING_KIND}));
        m_walk.speedTold = 1.0f;
    }
    standAt(from, plane);
    m_walk.pending.assign(path.begin() + 1, path.end());
    // Each next leg starts where the last one ended, at the time it ended,
    // as the client's agent goes on from corner to corner.
    auto factor = [&](size_t i) { return i < factors.size() ? factors[i] : 1.0f; };
    StartLeg(&m_walk.legs, now, from, path[0], factor(0));
    for (size_t i = 1; i < path.size(); ++i)
        StartLeg(&m_walk.legs, m_walk.legs.back().stop, path[i - 1], path[i], factor(i));
    out->push_back(ServerPeerMake({SERVER_PEER_S2C_AGENT_MOVE, agent, ServerPeerBits(path[0].x),
                                   ServerPeerBits(path[0].y), plane, 0}));
    said(from, path[0]);
    return true;
}

// The tick tells the client's copy of the server's walk of the next leg
// once it has begun, its speed first when that changes: one leg a tick, so
// that the copy turns at every corner the walk turns at.
void ServerPeerRoad::WalkTick(u32 time, std::vector<ServerPeerMsg>* out) {
    const size_t next = m_walk.legs.size() - m_walk.pending.size();
    if (m_walk.pending.empty() || !next || (int)(time - m_walk.legs[next].start) < 0)
        return;
    const u32 agent = m_map.playerAgent;
    const ServerPeerSegment& leg = m_walk.legs[next];
    if (leg.factor != m_walk.speedTold) {
        out->push_back(
            ServerPeerMake({SERVER_PEER_S2C_AGENT_SPEED, agent, ServerPeerBits(leg.factor), SERVER_PEER_FACING_KIND}));
        m_walk.speedTold = leg.factor;
    }
    out->push_back(ServerPeerMake(
        {SERVER_PEER_S2C_AGENT_MOVE, agent, ServerPeerBits(leg.x1), ServerPeerBits(leg.y1), m_walk.plane, 0}));
    m_walk.pending.erase(m_walk.pending.begin());
    m_lines.push_back("leg " + LogMove(agent, {leg.x0, leg.y0}, {leg.x1, leg.y1}));
}
