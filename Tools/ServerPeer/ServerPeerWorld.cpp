// The scene of a map on the road: the map's manifests and the versions the
// server tells, the archers' duel, the chests that open and let out an item,
// and the arrival's cinematic; with the lines the peer logs of them and of
// the client's replies.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

namespace {

// Server messages of the scene.
enum : u32 {
    S2C_AGENT_GAUGE = 157,
    S2C_AGENT_EVENT_SOURCED = 160,
    S2C_AGENT_FLOAT_VALUED = 163,
    S2C_CIN_START_TRACK = 0x100,
    S2C_CIN_BIND = 0x102,
    S2C_CIN_BEGIN = 0x103,
    S2C_CIN_PIECE = 0x104,
    S2C_CIN_END = 0x105,
    S2C_GADGET_SET = 0x107,
    S2C_GADGET_STATE = 0x115,
    S2C_ITEM_AGENT_EVENT = 0x168,
    S2C_MANIFEST_DATA = 0x196,
    S2C_MANIFEST_START = 0x197,
    S2C_MANIFEST_PHASE = 0x198,
    S2C_MANIFEST_VERSIONS = 0x19F,
};
// The client's messages the scene answers or logs.
enum : u32 {
    C2S_CIN_SKIP = 99,
    C2S_MANIFEST_DONE = 0x88,
    C2S_MISSION_MASK = 0x92,
    C2S_MANIFEST_REQUEST = 0x93,
    C2S_TARGET = 193,
};
// Agent events and values of the duel: an attack on a target, the arrow in
// the air, its impact and the recoil, the held source of the damage that
// follows, the attack's stop, the health's maximum; the damage as a value.
enum : u32 {
    EVENT_IMPACT = 1,
    EVENT_RECOIL = 2,
    EVENT_ATTACK_STOP = 3,
    EVENT_ATTACK = 4,
    EVENT_HOLD_SOURCE = 10,
    EVENT_PROJECTILE = 38,
    EVENT_HEALTH_MAX = 41,
    VALUE_DAMAGE = 16,
};
constexpr u32 HEALTH_MAX = 100;
constexpr u32 MANIFEST_ENTERED = 0;
constexpr u32 MANIFEST_OTHER = 3;
constexpr u32 PHASE_COMPOSITES = 0;
constexpr u32 PHASE_FILES = 1;
constexpr u32 DATA_BYTES_MAX = 1024;   // of one 0x196
constexpr u32 PIECE_BYTES_MAX = 1024;  // of one 0x104
constexpr u32 GADGET_OPEN = 1;  // 0x115's state: active
constexpr u32 CIN_TRACK = 1;
constexpr float ARCHER_SPEED = 200.0f;

// A manifest's phase buffer: the count, the first id whole, then each step
// to the next id in a byte (1 to 254), in three bytes (up to 65,789) or in
// five.
std::vector<u8> Encode(const std::vector<u32>& ids) {
    std::vector<u8> out;
    auto put = [&out](u32 value, u32 bytes) {
        for (u32 i = 0; i < bytes; ++i)
            out.push_back(u8(value >> (8 * i)));
    };
    put(u32(ids.size()), 2);
    if (ids.empty())
        return out;
    put(ids[0], 4);
    for (size_t i = 1; i < ids.size(); ++i) {
        const u32 delta = ids[i] - ids[i - 1];
        if (delta <= 254) {
            put(delta - 1, 1);
        } else if (delta - 255 <= 0xFFFF) {
            put(254, 1);
            put(delta - 255, 2);
        } else {
            put(255, 1);
            put(delta, 4);
        }
    }
    return out;
}

void Phase(u32 phase, const std::vector<u8>& bytes, std::vector<ServerPeerMsg>* out) {
    out->push_back(ServerPeerMake({S2C_MANIFEST_PHASE, phase}));
    for (size_t at = 0; at < bytes.size(); at += DATA_BYTES_MAX) {
        const size_t n = std::min<size_t>(DATA_BYTES_MAX, bytes.size() - at);
        ServerPeerMsg data = ServerPeerMake({S2C_MANIFEST_DATA, n});
        data.args.push_back(ServerPeerHold(&data, bytes.data() + at, n));
        out->push_back(std::move(data));
    }
}

ServerPeerMsg Sourced(u32 kind, u32 agent, u32 source, u32 value) {
    return ServerPeerMake({S2C_AGENT_EVENT_SOURCED, kind, agent, source, value});
}

ServerPeerMsg Gauge(u32 agent, float health) {
    return ServerPeerMake({S2C_AGENT_GAUGE, agent, ServerPeerBits(health), ServerPeerBits(0.0f)});
}

}  // namespace

std::vector<std::string> ServerPeerRoad::TakeLines() {
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

// 0x198 and 0x196 for each phase, then 0x197: the manifest is whole.
void ServerPeerRoad::Manifest(const DemoWorldMap& map, u32 type, std::vector<ServerPeerMsg>* out) {
    Phase(PHASE_COMPOSITES, Encode(map.manifest.composites), out);
    Phase(PHASE_FILES, Encode(map.manifest.files), out);
    out->push_back(ServerPeerMake({S2C_MANIFEST_START, type, map.id, map.manifest.version}));
    m_lines.push_back("manifest type " + std::to_string(type) + " map " + std::to_string(map.id) + " version " +
                      std::to_string(map.manifest.version) + " files " + std::to_string(map.manifest.files.size()));
}

void ServerPeerRoad::SceneStart(std::vector<ServerPeerMsg>* out) {
    if (m_map.hasManifest)
        Manifest(m_map, MANIFEST_ENTERED, out);
}

void ServerPeerRoad::SceneReady(std::vector<ServerPeerMsg>* out) {
    const u32 t = m_serverTime;
    for (const DemoWorldArcher& archer : m_map.archers) {
        out->push_back(ServerPeerNpcDefine(archer.classId));
    }
    for (const DemoWorldArcher& archer : m_map.archers) {
        const DemoWorldArcher* foe = nullptr;
        for (const DemoWorldArcher& other : m_map.archers)
            foe = other.agent == archer.foe ? &other : foe;
        const float dx = foe->at.x - archer.at.x, dy = foe->at.y - archer.at.y;
        const float length = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
        out->push_back(ServerPeerAgentCreate(archer.agent, archer.classId, SERVER_PEER_AGENT_KIND, 0, archer.at,
                                             {dx / length, dy / length}, ARCHER_SPEED, archer.radius, t));
        out->push_back(ServerPeerAgentEvent(EVENT_HEALTH_MAX, archer.agent, HEALTH_MAX));
        out->push_back(Gauge(archer.agent, 1.0f));
        m_shooters.push_back({&archer, 1.0f, m_readyAt + archer.afterMs});
    }
    for (const DemoWorldChest& chest : m_map.chests) {
        ServerPeerMsg entry = ServerPeerMake({S2C_GADGET_SET, chest.gadget, chest.model, 0, chest.scale});
        entry.args.push_back(ServerPeerHold(&entry, chest.name));
        out->push_back(std::move(entry));
        out->push_back(ServerPeerAgentCreate(chest.agent, chest.gadget, SERVER_PEER_GADGET_KIND, 0, chest.at, {0, 1},
                                             0, SERVER_PEER_PLAYER_RADIUS, t));
        out->push_back(ServerPeerMake({S2C_GADGET_STATE, chest.agent, 0}));
        m_chestsOpen.push_back(false);
    }
    if (!m_map.hasCinematic)
        return;
    const DemoWorldCinematic& cinematic = m_map.cinematic;
    const std::vector<u8>& script = cinematic.script;
    for (size_t at = 0; at < script.size(); at += PIECE_BYTES_MAX) {
        const size_t n = std::min<size_t>(PIECE_BYTES_MAX, script.size() - at);
        ServerPeerMsg piece = ServerPeerMake({S2C_CIN_PIECE, n});
        piece.args.push_back(ServerPeerHold(&piece, script.data() + at, n));
        out->push_back(std::move(piece));
    }
    const u8 none = 0;
    ServerPeerMsg last = ServerPeerMake({S2C_CIN_PIECE, 0});
    last.args.push_back(ServerPeerHold(&last, &none, 1));
    out->push_back(std::move(last));
    if (cinematic.bindToken) {
        ServerPeerMsg bind = ServerPeerMake({S2C_CIN_BIND, cinematic.bindToken, m_map.playerAgent});
        bind.args.push_back(ServerPeerHold(&bind, m_name));
        out->push_back(std::move(bind));
    }
    out->push_back(ServerPeerMake({S2C_CIN_BEGIN}));
    out->push_back(ServerPeerMake({S2C_CIN_START_TRACK, CIN_TRACK}));
    m_cinematicPlaying = true;
    m_lines.push_back("cinematic start, " + std::to_string(script.size()) + " bytes");
}

void ServerPeerRoad::EndCinematic(const char* why, std::vector<ServerPeerMsg>* out) {
    if (!m_cinematicPlaying)
        return;
    m_cinematicPlaying = false;
    out->push_back(ServerPeerMake({S2C_CIN_END}));
    m_lines.push_back(std::string("cinematic end, ") + why);
}

// The archer faces its foe and looses: the attack, and the arrow that flies
// at where the foe stands.
void ServerPeerRoad::Shoot(Shooter& shooter, u64 at, std::vector<ServerPeerMsg>* out) {
    const DemoWorldArcher& archer = *shooter.archer;
    out->push_back(Sourced(EVENT_ATTACK, archer.agent, archer.foe, 0));
    out->push_back(Sourced(EVENT_PROJECTILE, archer.agent, archer.foe, archer.flightMs));
    m_arrows.push_back({&archer, at + archer.flightMs});
    shooter.nextShotAt = at + archer.everyMs;
}

// The arrow strikes: the foe's impact and recoil, its damage from the
// archer, its health gauge; the archer lowers its bow. Health that runs out
// comes back whole.
void ServerPeerRoad::Land(const Arrow& arrow, std::vector<ServerPeerMsg>* out) {
    const DemoWorldArcher& archer = *arrow.from;
    auto foe = std::find_if(m_shooters.begin(), m_shooters.end(),
                            [&](const Shooter& s) { return s.archer->agent == archer.foe; });
    foe->health -= archer.damage;
    if (foe->health <= 0.0f)
        foe->health = 1.0f;
    out->push_back(ServerPeerAgentEvent(EVENT_IMPACT, archer.foe, 0));
    out->push_back(ServerPeerAgentEvent(EVENT_RECOIL, archer.foe, 0));
    out->push_back(ServerPeerAgentEvent(EVENT_HOLD_SOURCE, archer.foe, archer.agent));
    out->push_back(ServerPeerMake({S2C_AGENT_FLOAT_VALUED, VALUE_DAMAGE, archer.foe, 0, ServerPeerBits(-archer.damage)}));
    out->push_back(Gauge(archer.foe, foe->health));
    out->push_back(ServerPeerAgentEvent(EVENT_ATTACK_STOP, archer.agent, 0));
    char line[64];
    std::snprintf(line, sizeof(line), "arrow %u hits %u, health %.2f", archer.agent, archer.foe,
                  double(foe->health));
    m_lines.push_back(line);
}

void ServerPeerRoad::SceneTick(u64 at, std::vector<ServerPeerMsg>* out) {
    if (m_cinematicPlaying && at >= m_readyAt + m_map.cinematic.endMs)
        EndCinematic("its time is up", out);
    for (size_t i = 0; i < m_map.chests.size(); ++i) {
        const DemoWorldChest& chest = m_map.chests[i];
        if (m_chestsOpen[i] || at < m_readyAt + chest.opensMs)
            continue;
        m_chestsOpen[i] = true;
        // The chest opens; the item it holds comes into the world as an item
        // agent at the chest, and falls out as the lid stands open.
        out->push_back(ServerPeerMake({S2C_GADGET_STATE, chest.agent, GADGET_OPEN}));
        out->push_back(ServerPeerItemFull(*DemoWorldFindItem(*m_world, chest.item)));
        out->push_back(ServerPeerAgentCreate(chest.dropAgent, chest.item, SERVER_PEER_ITEM_KIND, 0, chest.at, {0, 1}, 0,
                                             SERVER_PEER_PLAYER_RADIUS, m_serverTime));
        out->push_back(ServerPeerMake({S2C_ITEM_AGENT_EVENT, chest.dropAgent, chest.agent}));
        m_lines.push_back("chest " + std::to_string(chest.agent) + " opens, item " + std::to_string(chest.item) +
                          " as agent " + std::to_string(chest.dropAgent));
    }
    while (!m_arrows.empty() && m_arrows.front().landsAt <= at) {
        Land(m_arrows.front(), out);
        m_arrows.erase(m_arrows.begin());
    }
    for (Shooter& shooter : m_shooters) {
        if (shooter.nextShotAt <= at)
            Shoot(shooter, at, out);
    }
    std::stable_sort(m_arrows.begin(), m_arrows.end(),
                     [](const Arrow& a, const Arrow& b) { return a.landsAt < b.landsAt; });
}

void ServerPeerRoad::SceneAnswer(const u32* record, std::vector<ServerPeerMsg>* out) {
    switch (record[0]) {
        case C2S_MANIFEST_DONE:
            m_lines.push_back("client 0x88 files here");
            // The entered map's files are here: the versions of the maps the
            // client may go to, once a road.
            if (m_versionsSent || m_map.versions.empty())
                break;
            m_versionsSent = true;
            {
                ServerPeerMsg msg = ServerPeerMake({S2C_MANIFEST_VERSIONS, m_map.versions.size()});
                std::string line = "manifest 0x19F versions";
                for (u32 mapId : m_map.versions) {
                    const u32 version = DemoWorldFindMap(*m_world, mapId)->manifest.version;
                    msg.args.insert(msg.args.end(), {mapId, version});
                    line += " " + std::to_string(mapId) + ":" + std::to_string(version);
                }
                out->push_back(std::move(msg));
                m_lines.push_back(line);
            }
            break;
        case C2S_MANIFEST_REQUEST: {
            const DemoWorldMap* map = DemoWorldFindMap(*m_world, record[1]);
            m_lines.push_back("client 0x93 map " + std::to_string(record[1]));
            if (map && map->hasManifest)
                Manifest(*map, MANIFEST_OTHER, out);
            else
                m_lines.push_back("no manifest of map " + std::to_string(record[1]));
            break;
        }
        case C2S_MISSION_MASK: {
            // {byte count, the mask}: the maps the client has whole.
            const u8* mask = (const u8*)(record + 2);
            std::string line = "client 0x92 mask";
            for (u32 m = 0; m < std::min<u32>(record[1] * 8, DEMO_WORLD_MAP_LIMIT); ++m) {
                if (mask[m / 8] >> (m % 8) & 1)
                    line += " " + std::to_string(m);
            }
            m_lines.push_back(line == "client 0x92 mask" ? line + " empty" : line);
            break;
        }
        case C2S_CIN_SKIP:
            m_lines.push_back("client 99 skip");
            EndCinematic("skipped", out);
            break;
        case C2S_TARGET:
            m_lines.push_back("target " + std::to_string(record[1]) + " mark " + std::to_string(record[2]));
            break;
        default:
            break;
    }
}
