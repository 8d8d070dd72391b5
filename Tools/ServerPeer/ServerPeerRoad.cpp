// The map road of the loopback game server: the map's messages after the
// hellos and the ready, then the ticks of its clock with the NPCs' walks.
#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Builds the lists of messages one game connection gets from its map; nothing here sends, since
// the ServerPeer that owns the road passes each returned list to SendMsgs. Start gives the map
// itself, Ready starts the clock and fills the map, and Advance then gives what has fallen due,
// with NextDue telling the ticker how long it may wait. Before Ready, Advance returns nothing and
// NextDue returns the largest u64. Two clocks run: the peer's u64 milliseconds decide when
// something is due, while m_serverTime, a u32 that Tick moves on, stamps agents and walk segments.
// Each NPC's walks are kept as segments, so NpcPoint can work out where it stood at an earlier
// server time.
constexpr float TWO_PI_OVER_255 = 6.2831855f / 255.0f;
constexpr u32 FLUSH_MS = 16;  // "MsgQueueFlushMs"
constexpr u32 CHAPTER_MASK = 1;  // some chapter open
constexpr u32 HISTORY_MAX = 4096;  // segments kept per NPC
// The same mask ServerPeerNpcDefine applies, so the check for classes already described compares
// the number that is really sent.
constexpr u32 NPC_CLASS_NUMBER_MASK = 0x0FFFFFFF;

uintptr_t Bits(float value) {
    return ServerPeerBits(value);
}

ServerPeerMsg Msg(std::initializer_list<uintptr_t> args) {
    return ServerPeerMake(args);
}

// The message owns the text through its shared pointers and args holds only the address, so moving
// the message into a list leaves the address valid.
uintptr_t Hold(ServerPeerMsg* msg, const std::u16string& text) {
    return ServerPeerHold(msg, text);
}

uintptr_t Hold(ServerPeerMsg* msg, const void* bytes, size_t size) {
    return ServerPeerHold(msg, bytes, size);
}

// Orders two server times across the wrap of the u32 clock, as long as they lie less than 2^31 ms
// apart: 0xFFFFFFF0 is before 0x10, because the difference 0xFFFFFFE0 is negative as an int.
bool Before(u32 a, u32 b) {
    return (int)(a - b) < 0;
}

// A still agent of the character kind at a point, facing a direction.
ServerPeerMsg Create(u32 agent, u32 classId, u32 flags, DemoWorldPoint at, DemoWorldPoint facing, float maxSpeed,
                     float radius, u32 time) {
    return ServerPeerAgentCreate(agent, classId, SERVER_PEER_AGENT_KIND, flags, at, facing, maxSpeed, radius, time);
}

// The client's position check of a still agent: its point's words and its
// velocity's, which are zero.
u32 Checksum(float x, float y) {
    // The bit patterns are combined, not the numbers: 1.0 and 2.0 are 0x3F800000 and 0x40000000,
    // which give 0x7F800000.
    return std::bit_cast<u32>(x) ^ std::bit_cast<u32>(y);
}

}  // namespace

// Reads back an argument stored with ServerPeerBits, from its low 32 bits; i must be below
// args.size().
float ServerPeerMsg::Float(size_t i) const {
    return std::bit_cast<float>(u32(args[i]));
}

ServerPeerRoad::ServerPeerRoad(std::shared_ptr<const DemoWorld> world, const DemoWorldMap& map,
                               const ServerPeerScript& script, const std::u16string& characterName,
                               const u8 gameAddress[24], u32 appearance, std::vector<DemoWorldWorn> worn)
    : m_world(std::move(world)),
      m_map(map),
      m_name(characterName.substr(0, 19)),
      m_appearance(appearance),
      m_worn(std::move(worn)) {
    m_knobs.silenceAfterMs = script.silenceAfterMs;
    m_knobs.silenceMs = script.silenceMs;
    m_knobs.connectOrderMap = script.connectOrderMap;
    m_knobs.connectOrderAfterMs = script.connectOrderAfterMs;
    m_knobs.failLoad = script.failLoad;
    m_knobs.findPath = script.findPath;
    m_knobs.walkStraight = script.walkStraight;
    m_knobs.onMap = script.onMap;
    m_knobs.useGround = script.useGround;
    m_knobs.disconnectAfterMs = script.disconnectAfterMs;
    m_knobs.disconnectReason = script.disconnectReason;
    std::memcpy(m_address, gameAddress, sizeof(m_address));
    for (const DemoWorldNpc& npc : m_map.npcs) {
        Walker walker;
        // The walker points into m_map.npcs, so that list must not grow or move while the road
        // lives. A route needs at least two points: the first is read here and the second in
        // Ready.
        walker.npc = &npc;
        walker.x = npc.route[0].x;
        walker.y = npc.route[0].y;
        m_walkers.push_back(walker);
    }
    m_bags = m_world->bags;
    m_places = m_world->places;
    m_gold = m_world->gold;
    m_storageGold = m_world->storageGold;
    // The world's bars until the peer names the character.
    const u8 noCharacter[16] = {};
    // ServerPeer::StartRoad calls this again with the connection's character before it calls
    // Start.
    UseCharacter(noCharacter, 0, 0, 0, {});
}

std::vector<ServerPeerMsg> ServerPeerRoad::Start(u64 fileTime) {
    std::vector<ServerPeerMsg> out;
    // With failLoad the client is given the missing file's id, and the instance message is then
    // the only one returned.
    const u32 fileId = m_knobs.failLoad ? SERVER_PEER_MISSING_FILE : m_map.fileId;
    ServerPeerMsg instance = Msg({SERVER_PEER_S2C_MAP_INSTANCE, m_map.player, m_map.id, m_map.kind, m_map.district, 0,
                                  0, fileId, Bits(m_map.spawn.x), Bits(m_map.spawn.y), 0, m_map.facing, 0});
    // The name and the time are added after the message exists, because Hold needs a message to
    // keep them in; the order of these calls is the order of the arguments.
    instance.args.push_back(Hold(&instance, m_name));
    instance.args.push_back(Hold(&instance, &fileTime, sizeof(fileTime)));
    out.push_back(std::move(instance));
    // The client loads the map while it handles 0x1A4, so what follows it
    // finds the load through; a load that fails is answered by the client
    // (0x8C), and the server says nothing more.
    if (!m_knobs.failLoad) {
        out.push_back(Msg({SERVER_PEER_S2C_MAP_INFO, m_map.player, m_map.id, m_map.kind, m_map.district, 0, 0}));
        SceneStart(&out);
    }
    return out;
}

std::vector<ServerPeerMsg> ServerPeerRoad::Ready(u64 now) {
    std::vector<ServerPeerMsg> out;
    // A second ready gives an empty list, so it can neither restart the clock nor create the
    // agents twice.
    if (m_ready)
        return out;
    m_ready = true;
    // Its ground loads while the client is still arriving.
    if (m_knobs.useGround)
        m_knobs.useGround(m_map.fileId);
    // m_readyAt is the base for the connect order, the disconnect and the partner's trade; the
    // first tick falls one whole tick length later.
    m_readyAt = m_lastTickAt = m_now = now;
    m_nextTickAt = now + SERVER_PEER_TICK_MS;
    if (m_knobs.silenceMs) {
        // The window includes its start and excludes its end: ready at 2000 with 1000 and 500
        // gives 3000 to 3500, and a tick due at 3500 is sent.
        m_silenceFrom = now + m_knobs.silenceAfterMs;
        m_silenceTo = m_silenceFrom + m_knobs.silenceMs;
    }
    out.push_back(Msg({SERVER_PEER_S2C_TIME, m_serverTime}));
    ServerPeerMsg tuning = Msg({SERVER_PEER_S2C_TUNING});
    tuning.args.push_back(Hold(&tuning, u"MsgQueueFlushMs"));
    tuning.args.push_back(FLUSH_MS);
    out.push_back(std::move(tuning));
    // The chapters of the character's and heroes' skills are open too, so
    // that the client lets them be used.
    const u32 chapters = CHAPTER_MASK | SkillChapters();
    out.push_back(Msg({SERVER_PEER_S2C_CHAPTERS, chapters, chapters, chapters, chapters}));
    // 255 steps make the full turn, so a facing of 255 points the same way as 0, and 51 is a fifth
    // of the turn, about 1.257 radians.
    const float angle = float(m_map.facing) * TWO_PI_OVER_255;
    out.push_back(Create(m_map.playerAgent, SERVER_PEER_PLAYER_CLASS_BASE | m_map.player, SERVER_PEER_PLAYER_FLAGS,
                         m_map.spawn, {std::cos(angle), std::sin(angle)}, SERVER_PEER_PLAYER_SPEED,
                         SERVER_PEER_PLAYER_RADIUS, m_serverTime));
    out.push_back(Msg({SERVER_PEER_S2C_AGENT_NOTIFY, m_map.playerAgent, SERVER_PEER_CONTROL}));
    // The own character joins with its look, which the view dresses it by.
    if (m_appearance) {
        ServerPeerMsg join = Msg({SERVER_PEER_S2C_PLAYER_JOIN, m_map.player, m_map.playerAgent, m_appearance, 0, 0, 0});
        join.args.push_back(Hold(&join, m_name));
        out.push_back(std::move(join));
    }
    std::vector<u32> described;
    for (Walker& walker : m_walkers) {
        // Each class is described once, before its first NPC.
        const u32 classNumber = walker.npc->classId & NPC_CLASS_NUMBER_MASK;
        if (std::find(described.begin(), described.end(), classNumber) == described.end()) {
            described.push_back(classNumber);
            out.push_back(ServerPeerNpcDefine(walker.npc->classId));
        }
        // The NPC first faces its second route point. The two points must differ, because the
        // direction is divided by the distance between them.
        const DemoWorldPoint next = walker.npc->route[1];
        const float dx = next.x - walker.x, dy = next.y - walker.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The first pause counts from the ready, so an NPC stands for its pauseMs before its first
        // walk.
        walker.standSince = m_serverTime;
        out.push_back(Create(walker.npc->agent, walker.npc->classId, 0, {walker.x, walker.y},
                             {dx / length, dy / length}, walker.npc->maxSpeed, walker.npc->radius, m_serverTime));
    }
    HeroAgents(&described, &out);
    for (const DemoWorldTeam& team : m_map.teams) {
        ServerPeerMsg msg = Msg({SERVER_PEER_S2C_TEAM, team.partyId, team.token, team.flags, team.colour, team.kind});
        msg.args.push_back(Hold(&msg, team.name));
        out.push_back(std::move(msg));
    }
    for (const DemoWorldScore& score : m_map.scores) {
        ServerPeerMsg msg = Msg({SERVER_PEER_S2C_SCORE, score.index, score.flags, score.limit});
        msg.args.push_back(Hold(&msg, score.text1));
        msg.args.push_back(score.value1);
        msg.args.push_back(Hold(&msg, score.text2));
        msg.args.insert(msg.args.end(), {score.value2, score.value3, score.value4});
        out.push_back(std::move(msg));
    }
    Belongings(&out);
    Dress(&out);
    Skills(&out);
    // A player who arrives standing in a gate walks out of it before it leads on.
    const DemoWorldPoint spawn = PlayerPoint(m_serverTime);
    // One flag for each gate, in the order of m_map.gates; a point on the border counts as inside.
    for (const DemoWorldGate& gate : m_map.gates)
        m_inGate.push_back(spawn.x >= gate.low.x && spawn.x <= gate.high.x && spawn.y >= gate.low.y &&
                           spawn.y <= gate.high.y);
    out.push_back(Msg({SERVER_PEER_S2C_MAP_READY}));
    SceneReady(&out);
    ScheduleEvents();
    return out;
}

// Flattens each match into one message: the id, the key, five values, the number of sides, then
// ten arguments a side. A match with two sides has 8 + 20 = 28 arguments. The end message closes
// the list even when the world has no matches.
std::vector<ServerPeerMsg> ServerPeerObserveList(const DemoWorld& world) {
    std::vector<ServerPeerMsg> out;
    for (const DemoWorldObserve& match : world.observes) {
        ServerPeerMsg msg = Msg({SERVER_PEER_S2C_OBSERVE_MATCH, match.key});
        msg.args.insert(msg.args.end(), match.values, match.values + 5);
        msg.args.push_back(match.sides.size());
        for (const DemoWorldSide& side : match.sides) {
            // Each of the seven bytes becomes an argument of its own.
            msg.args.insert(msg.args.end(), side.bytes, side.bytes + 7);
            msg.args.push_back(side.value);
            msg.args.push_back(side.last);
            msg.args.push_back(Hold(&msg, side.name));
        }
        out.push_back(std::move(msg));
    }
    out.push_back(Msg({SERVER_PEER_S2C_OBSERVE_END}));
    return out;
}

// A map the world doesn't have still gives an order, with its id as asked and zeros for game type,
// district and outpost.
ServerPeerMsg ServerPeerRoad::ConnectOrder(u32 mapId) const {
    const DemoWorldMap* map = DemoWorldFindMap(*m_world, mapId);
    const u32 gameType = map ? map->gameType : 0;
    const u32 district = map ? map->district : 0;
    const u32 outpost = map && map->kind == 0 ? 1 : 0;
    ServerPeerMsg msg = Msg({SERVER_PEER_S2C_CONNECT_ORDER});
    msg.args.push_back(Hold(&msg, m_address, sizeof(m_address)));
    // Only the low byte of the district is sent, so 300 would go out as 44.
    msg.args.insert(msg.args.end(), {gameType, district & 0xFF, mapId, outpost, 0});
    return msg;
}

// Replaces any window already set, a scripted one included. Only ticks are held back; orders,
// skills and events still go out.
void ServerPeerRoad::Silence(u64 now, u32 ms) {
    m_silenceFrom = now;
    m_silenceTo = now + ms;
}

u64 ServerPeerRoad::NextDue() const {
    if (!m_ready)
        return ~0ull;
    u64 due = m_nextTickAt;
    // Each single event counts only until its flag is set. If one stayed in the minimum after it
    // was done, its past time would make TickerLoop's wait zero on every round.
    if (m_knobs.connectOrderMap && !m_orderSent)
        due = std::min(due, m_readyAt + m_knobs.connectOrderAfterMs);
    if (m_knobs.disconnectAfterMs && !m_disconnected)
        due = std::min(due, m_readyAt + m_knobs.disconnectAfterMs);
    if (m_map.hasPartner && !m_tradeAsked)
        due = std::min(due, m_readyAt + m_map.partner.afterMs);
    return std::min({due, SkillsNextDue(), EventsNextDue()});
}

// Answers true once and sets its flag in doing so. Pump asks after it has sent what Advance
// returned, so messages due at the same moment leave before the connection is dropped.
bool ServerPeerRoad::DisconnectDue(u64 now) {
    if (!m_ready || !m_knobs.disconnectAfterMs || m_disconnected || now < m_readyAt + m_knobs.disconnectAfterMs)
        return false;
    m_disconnected = true;
    return true;
}

std::vector<ServerPeerMsg> ServerPeerRoad::Advance(u64 now) {
    std::vector<ServerPeerMsg> out;
    if (!m_ready)
        return out;
    m_now = std::max(m_now, now);
    // A late call catches up with one tick for each missed step, each at its own due time and not
    // at now, so the walks don't depend on how often the peer pumps.
    for (; m_nextTickAt <= now; m_nextTickAt += SERVER_PEER_TICK_MS) {
        // A silenced tick is dropped, not postponed, and m_lastTickAt stays put. After three
        // dropped ticks the next one carries four tick lengths as its elapsed time, and the server
        // time jumps by as much.
        if (m_nextTickAt >= m_silenceFrom && m_nextTickAt < m_silenceTo)
            continue;
        Tick(m_nextTickAt, &out);
    }
    if (m_knobs.connectOrderMap && !m_orderSent && now >= m_readyAt + m_knobs.connectOrderAfterMs) {
        m_orderSent = true;
        out.push_back(ConnectOrder(m_knobs.connectOrderMap));
    }
    if (m_map.hasPartner && !m_tradeAsked && now >= m_readyAt + m_map.partner.afterMs) {
        m_tradeAsked = true;
        out.push_back(Msg({SERVER_PEER_S2C_TRADE_ASK, m_map.partner.agent}));
    }
    SkillsDue(now, &out);
    EventsDue(now, &out);
    return out;
}

// One tick: the server's clock moves on by the time since the last one; an
// NPC whose segment ended stands (0x28) and waits out its pause, then walks
// to its next route point (0x2B, 0x29) from this tick's time; a standing NPC
// has its position checked (0x23).
void ServerPeerRoad::Tick(u64 at, std::vector<ServerPeerMsg>* out) {
    const u32 elapsed = u32(at - m_lastTickAt);
    m_lastTickAt = at;
    m_serverTime += elapsed;
    const u32 t = m_serverTime;
    out->push_back(Msg({SERVER_PEER_S2C_TICK, elapsed}));
    WalkTick(t, out);
    GateTick(t, out);
    for (Walker& walker : m_walkers) {
        const DemoWorldNpc& npc = *walker.npc;
        const u32 agent = npc.agent;
        // back() is valid here because moving is set only after a segment was added.
        if (walker.moving && !Before(t, walker.segments.back().stop)) {
            const ServerPeerSegment& segment = walker.segments.back();
            walker.moving = false;
            walker.x = segment.x1;
            walker.y = segment.y1;
            // The pause runs from the planned arrival, not from the tick that noticed it: with a
            // stop of 1030 and a pause of 500, the next walk starts at the first tick at or after
            // 1530.
            walker.standSince = segment.stop;
            walker.leg = (walker.leg + 1) % npc.route.size();
            out->push_back(Msg({SERVER_PEER_S2C_AGENT_HALT, agent}));
        }
        // Tested after the halt above, so a pause that is already over lets the NPC halt and set
        // off in the same tick. The unsigned difference stays right when the server time wraps.
        if (!walker.moving && t - walker.standSince >= npc.pauseMs) {
            // As the client starts a segment: the distance's square root, the
            // whole milliseconds it takes, the unit direction times the speed.
            const DemoWorldPoint target = npc.route[(walker.leg + 1) % npc.route.size()];
            // The factor 1.0 is the one the speed message below tells the client.
            const float speed = 1.0f * npc.maxSpeed;
            const float dx = target.x - walker.x, dy = target.y - walker.y;
            const float dist = std::sqrt(dx * dx + dy * dy);
            // Rounded down: 500 units at a speed of 300 take 1666 ms. The lost fraction doesn't
            // add up, since the NPC is put exactly on the target when the segment ends.
            u32 ms = u32(std::floor(dist * 1000.0f / speed));
            ServerPeerSegment segment{t, t + ms, walker.x, walker.y, target.x, target.y, dx / dist * speed,
                                      dy / dist * speed};
            // The sum can wrap to exactly 0; 1 is stored then, so no segment has a stop of 0.
            if (!segment.stop)
                segment.stop = 1;
            // The oldest segment goes first, which keeps the list in order of start, as NpcPoint
            // needs. For times before the oldest one kept, NpcPoint answers with the first route
            // point.
            if (walker.segments.size() == HISTORY_MAX)
                walker.segments.erase(walker.segments.begin());
            walker.segments.push_back(segment);
            walker.moving = true;
            // On the server's clock, so that a log shows how far each walks in a while.
            char line[160];
            std::snprintf(line, sizeof(line), "npc %u walks (%g, %g) -> (%g, %g) from %u to %u", agent,
                          double(walker.x), double(walker.y), double(target.x), double(target.y), segment.start,
                          segment.stop);
            // ServerPeer::SendMsgs collects these lines through TakeLines.
            m_lines.push_back(line);
            out->push_back(Msg({SERVER_PEER_S2C_AGENT_SPEED, agent, Bits(1.0f), SERVER_PEER_FACING_KIND}));
            out->push_back(Msg({SERVER_PEER_S2C_AGENT_MOVE, agent, Bits(target.x), Bits(target.y), 0, 0}));
        } else if (!walker.moving) {
            out->push_back(Msg({SERVER_PEER_S2C_AGENT_CHECK, agent, Checksum(walker.x, walker.y)}));
        }
    }
    SceneTick(at, out);
}

// Takes a server time, not the peer's clock. For an unknown agent it returns false and leaves the
// point untouched.
bool ServerPeerRoad::NpcPoint(u32 agent, u32 time, DemoWorldPoint* point) const {
    for (const Walker& walker : m_walkers) {
        if (walker.npc->agent != agent)
            continue;
        const ServerPeerSegment* on = nullptr;
        for (const ServerPeerSegment& segment : walker.segments) {
            // There is no break, so the last segment that started at or before the time wins.
            // Between two walks that is the finished one, whose end is where the NPC stands.
            if (!Before(time, segment.start))
                on = &segment;
        }
        if (!on) {
            *point = walker.npc->route[0];
        } else if (!Before(time, on->stop)) {
            *point = {on->x1, on->y1};
        } else {
            // A segment from (0, 0) at 1000 with velocity (300, 0) gives 0.5 seconds at time 1500,
            // so the point is (150, 0).
            const float seconds = float(time - on->start) * 0.001f;
            *point = {on->x0 + on->vx * seconds, on->y0 + on->vy * seconds};
        }
        return true;
    }
    return false;
}

// Null for an unknown agent. The list is the walker's own, so later ticks add to it and may drop
// its oldest entries; pointers to its segments don't outlast a tick.
const std::vector<ServerPeerSegment>* ServerPeerRoad::NpcSegments(u32 agent) const {
    for (const Walker& walker : m_walkers) {
        if (walker.npc->agent == agent)
            return &walker.segments;
    }
    return nullptr;
}
