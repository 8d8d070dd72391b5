// The peer's side of the map road: a road for each game connection to a map
// of the world, the client's road messages kept, and the roads' timed
// messages sent on the peer's clock (real time, or the tests' steps).
#include <algorithm>
#include <chrono>
#include <cstring>

#include "ServerPeer.h"
#include "ServerPeerSession.h"

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionSummary.h"

namespace {

enum : u32 {
    C2S_LAG_HIGH = 0x0C,
    C2S_LAG_LOW = 0x0D,
    C2S_MISSION_FIRST = 0x88,
    C2S_OBSERVER_READY = 0x89,
    C2S_OBSERVE_REFRESH = 0x8F,
    C2S_READY = 0x91,
    C2S_MISSION_LAST = 0x96,
    S2C_GAME_ERROR = 11,
};

// The longest the ticker sleeps without a look: a road that became ready
// while it computed its wait is served by then.
constexpr u64 TICKER_IDLE_MS = 20;

std::vector<u8> RecordBytes(const u32* record) {
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    if (!channel)
        return {};
    const MsgSendDef* def = MsgChannelGetSendDef(channel, record[0]);
    const u32 bytes = MsgDescriptorMaxBytes(def->cmds, def->count, MSG_FIELD_LIMIT_RECV);
    MsgChannelRelease(channel);
    return std::vector<u8>((const u8*)record, (const u8*)record + bytes);
}

}  // namespace

u64 ServerPeer::NowLocked() const {
    if (m_script.steppedClock)
        return m_steppedNow;
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started)
        .count();
}

u64 ServerPeer::NowMs() {
    std::lock_guard<std::mutex> lock(m_lock);
    return NowLocked();
}

void ServerPeer::StartRoad(Session* session) {
    if (!m_script.world || session->creation)
        return;
    const DemoWorldMap* map = DemoWorldFindMap(*m_script.world, session->mapId);
    if (!map) {
        LogMsgA(LOG_PERF, "ServerPeer: the world has no map %u; the connection gets no map", session->mapId);
        return;
    }
    std::u16string name = m_script.characters.empty() ? u"Peer Tester" : m_script.characters[0].name;
    u32 appearance = 0;
    // The professions of the world's character in the list's place (it wraps
    // round), as the demo summary gives them.
    u32 primary = 0, secondary = 0;
    // Its level, as the character list shows it.
    u32 level = 0;
    // The character whose bars the road keeps: the one the connection names,
    // else the first, whose name it plays under then.
    u8 characterId[16] = {};
    if (!m_script.characters.empty())
        std::memcpy(characterId, m_script.characters[0].id, 16);
    std::vector<DemoWorldWorn> worn;
    for (u32 n = 0; n < m_script.characters.size(); ++n) {
        const ServerPeerCharacter& c = m_script.characters[n];
        if (!std::equal(c.id, c.id + 16, session->characterId))
            continue;
        name = c.name;
        std::memcpy(characterId, c.id, 16);
        // The look and the pieces the character list shows it with.
        const std::vector<u8> bytes = c.summary.empty() ? ServerPeerDemoSummary(m_script.world.get(), n) : c.summary;
        MissionCharSummary summary;
        if (!MissionCliUnpackCharSummary((u32)bytes.size(), bytes.data(), &summary, nullptr))
            continue;
        appearance = summary.appearance;
        level = summary.level;
        if (!m_script.world->characters.empty()) {
            const DemoWorldCharacter& look = m_script.world->characters[n % m_script.world->characters.size()];
            primary = look.profession;
            secondary = look.secondary;
        }
        for (u32 i = 0; i < summary.itemCount; ++i)
            worn.push_back({summary.itemIds[i], summary.itemColors[i]});
    }
    ExeAddress game{};
    AddrFromString(&game, GameServer().c_str(), m_gamePort);
    u8 address[24] = {};
    std::memcpy(address, &game, std::min(sizeof(address), sizeof(game)));
    session->road =
        std::make_unique<ServerPeerRoad>(m_script.world, *map, m_script, name, address, appearance, std::move(worn));
    std::memcpy(session->characterId, characterId, 16);
    session->road->UseCharacter(characterId, primary, secondary, level, m_script.bars);
    m_seen.roadMaps.push_back(map->id);
    SendMsgs(session, session->road->Start(TimeGetFileTime()));
}

// A client says its hellos once in a process: a later game connection of a
// client that said them gets its map as soon as the keys are agreed.
void ServerPeer::OnGameKeysAgreed(Session* session) {
    if (!m_seen.helloPlatform.empty() && !session->road)
        StartRoad(session);
}

void ServerPeer::SendMsgs(Session* session, const std::vector<ServerPeerMsg>& msgs) {
    // The scene's lines of what the road did or heard, kept and told.
    if (session->road) {
        for (std::string& line : session->road->TakeLines()) {
            if (m_script.onRoad)
                m_script.onRoad(line);
            m_seen.sceneLines.push_back(std::move(line));
        }
    }
    if (!session->conn || session->closed || msgs.empty())
        return;
    for (const ServerPeerMsg& msg : msgs) {
        MsgConnSendDwords(session->conn, msg.args.data(), u32(msg.args.size()));
        if (msg.Id() == 0x1E && ++m_seen.ticksSent % 8 == 0 && m_script.onRoad)
            m_script.onRoad("ticks " + std::to_string(m_seen.ticksSent));
    }
    MsgConnFlush(session->conn);
}

void ServerPeer::OnRoadMsg(Session* session, const u32* record) {
    const u32 id = record[0];
    RecordRequest(record);
    if (session->road) {
        SendMsgs(session, session->road->Answer(record, NowLocked()));
        // A bar edit the road took is the character's to keep.
        if (session->road->BarsChanged()) {
            std::erase_if(m_script.bars, [&](const DemoStateBar& bar) {
                return !std::memcmp(bar.character, session->characterId, 16);
            });
            for (const DemoStateBar& bar : session->road->Bars())
                m_script.bars.push_back(bar);
            SaveState();
        }
    }
    if (id != C2S_LAG_HIGH && id != C2S_LAG_LOW && (id < C2S_MISSION_FIRST || id > C2S_MISSION_LAST))
        return;
    m_seen.roadIds.push_back(id);
    m_seen.roadMsgs.push_back(RecordBytes(record));
    if (!session->road)
        return;
    if (id == C2S_READY) {
        if (m_script.onRoad)
            m_script.onRoad("ready map " + std::to_string(session->mapId));
        SendMsgs(session, session->road->Ready(NowLocked()));
        m_tickerWake.notify_all();
    } else if (id == C2S_OBSERVE_REFRESH) {
        SendMsgs(session, ServerPeerObserveList(*m_script.world));
    }
}

// A reason is told as the server's error, which the client reports when the
// connection ends.
void ServerPeer::DropGame(Session* session, u32 reason) {
    if (reason && session->conn) {
        const uintptr_t error[] = {S2C_GAME_ERROR, reason};
        MsgConnSendDwords(session->conn, error, 2);
        MsgConnFlush(session->conn);
    }
    IoSocketDisconnect(session->sock);
}

void ServerPeer::Pump(u64 now) {
    for (Session* session : m_sessions) {
        if (!session->road || session->closed || !session->conn)
            continue;
        SendMsgs(session, session->road->Advance(now));
        if (session->road->DisconnectDue(now))
            DropGame(session, m_script.disconnectReason);
    }
    Changed();
}

void ServerPeer::Step(u32 ms) {
    std::lock_guard<std::recursive_mutex> peerLock(ServerPeerProcLock());
    std::lock_guard<std::mutex> lock(m_lock);
    m_steppedNow += ms;
    Pump(m_steppedNow);
}

void ServerPeer::TickerLoop() {
    for (;;) {
        u64 due = ~0ull;
        {
            std::lock_guard<std::recursive_mutex> peerLock(ServerPeerProcLock());
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stopping)
                return;
            Pump(NowLocked());
            for (const Session* session : m_sessions) {
                if (session->road && !session->closed)
                    due = std::min(due, session->road->NextDue());
            }
        }
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_stopping)
            return;
        const u64 now = NowLocked();
        const u64 wait = due > now ? std::min(due - now, TICKER_IDLE_MS) : 0;
        if (wait)
            m_tickerWake.wait_for(lock, std::chrono::milliseconds(wait));
    }
}

ServerPeer::Session* ServerPeer::NewestRoad(u32 mapId) {
    for (auto it = m_sessions.rbegin(); it != m_sessions.rend(); ++it) {
        if ((*it)->road && (!mapId || (*it)->road->MapId() == mapId))
            return *it;
    }
    return nullptr;
}

void ServerPeer::SilenceTicks(u32 ms) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (Session* session = NewestRoad(0))
        session->road->Silence(NowLocked(), ms);
}

bool ServerPeer::SendConnectOrder(u32 mapId) {
    std::lock_guard<std::recursive_mutex> peerLock(ServerPeerProcLock());
    std::lock_guard<std::mutex> lock(m_lock);
    Session* session = NewestRoad(0);
    if (!session || session->closed)
        return false;
    SendMsgs(session, {session->road->ConnectOrder(mapId)});
    return true;
}

bool ServerPeer::NpcPoint(u32 mapId, u32 agent, u32 serverTime, DemoWorldPoint* point) {
    std::lock_guard<std::mutex> lock(m_lock);
    const Session* session = NewestRoad(mapId);
    return session && session->road->NpcPoint(agent, serverTime, point);
}

bool ServerPeer::PlayerPoint(u32 mapId, u32 serverTime, DemoWorldPoint* point) {
    std::lock_guard<std::mutex> lock(m_lock);
    const Session* session = NewestRoad(mapId);
    if (!session)
        return false;
    *point = session->road->PlayerPoint(serverTime);
    return true;
}

u32 ServerPeer::ServerTime(u32 mapId) {
    std::lock_guard<std::mutex> lock(m_lock);
    const Session* session = NewestRoad(mapId);
    return session ? session->road->ServerTime() : 0;
}
