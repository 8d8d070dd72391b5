#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"
#include "ServerPeerSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Tools/KeyBlock/KeyBlockPrivate.h"

std::recursive_mutex& ServerPeerProcLock() {
    static std::recursive_mutex s_lock;
    return s_lock;
}

namespace {

constexpr u32 LOOPBACK = 0x7F000001;
constexpr u32 AUTH_PREAMBLE_BYTES = 16;
constexpr u32 GAME_PREAMBLE_BYTES = 64;
constexpr u32 AUTH_PREAMBLE_MAGIC = 0x000C0400;
constexpr u32 GAME_PREAMBLE_MAGIC = 0x000C0500;
constexpr u32 PARAM_GAME = 0x10000;  // socket parameter: game session bit, low bits the index
// The high bits name the peer: a socket of an earlier peer still closing
// reaches the procedures of the one that followed it, and is not its session.
constexpr u32 PARAM_PEER_SHIFT = 17;
constexpr u32 PARAM_PEER_MASK = 0x7FFF;
constexpr int SPLIT_PAUSE_MS = 50;
constexpr u32 UNKNOWN_ID = 0x7FFF;
constexpr u32 AUTH_DATA_MAX = 2048;  // the largest blob the client sends
constexpr u32 AUTH_DATA_CHUNK = 512;
constexpr u32 ACCOUNT_PREFS_VERSION = 8;
// The result of a save that broke off or ran past its total.
constexpr u32 AUTH_DATA_REFUSED = 3;

// Client ids of the conversation.
enum : u32 {
    C2S_AUTH_HELLO_BUILD = 2,
    C2S_AUTH_DATA = 32,
    C2S_AUTH_DATA_TOTAL = 33,
    C2S_AUTH_PLAY_TARGET = 37,
    C2S_AUTH_ACCEPT_EULA = 38,
    C2S_AUTH_SHOP_CATALOG = 39,
    C2S_AUTH_PLAY = 41,
    C2S_AUTH_SHOP_CHECKOUT = 44,
    C2S_AUTH_LOGIN = 56,
    C2S_AUTH_ACCOUNT_CREATE = 57,
    C2S_GAME_PERF = 9,
    C2S_GAME_HELLO = 10,
    C2S_GAME_HELLO_PLATFORM = 11,
    S2C_AUTH_READY = 1,
    S2C_AUTH_CHARACTER = 7,
    S2C_AUTH_PLAY = 9,
    S2C_AUTH_ACCOUNT = 17,
    S2C_AUTH_EMAIL = 20,
    S2C_AUTH_DATA = 22,
    S2C_AUTH_SHOP_STATUS = 28,
    S2C_AUTH_SHOP_GENERATION = 29,
    S2C_AUTH_SHOP_ITEM = 35,
    S2C_GAME_RESULT = 10,
    S2C_GAME_NOTICE = 14,
    S2C_GAME_CREATE_PREPARED = 394,
};

// The procedures' way back to the one running peer. A procedure holds the
// procedure lock while it runs, so that the peer's end waits for those under
// way; the message procedure runs inside the socket procedure, hence
// recursive.
ServerPeer* s_peer;

u32 SocketProc(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    std::lock_guard<std::recursive_mutex> lock(ServerPeerProcLock());
    return s_peer ? s_peer->OnSocket(sock, code, record, param) : 0;
}

u32 MessageProc(const u32* record, void* context) {
    std::lock_guard<std::recursive_mutex> lock(ServerPeerProcLock());
    return s_peer ? s_peer->OnMessage((ServerPeer::Session*)context, record) : 0;
}

u32 KeyAgreedProc(void* context, u32);

// The mirrors need the client's channels, which a client in the same process
// registers at its start and drops at its shutdown: a connection that comes in
// while they are gone is refused.
bool RegisterChannels() {
    static bool s_registered;
    if (s_registered)
        return true;
    for (const u32 channelId : {MSG_CHANNEL_AUTH, MSG_CHANNEL_GAME}) {
        MsgChannel* client = MsgChannelAcquire(channelId, nullptr);
        if (!client)
            return false;
        MsgChannelRelease(client);
    }
    s_registered = true;
    MsgChannelRegisterPeer(MSG_CHANNEL_AUTH, SERVER_PEER_SIDE_KEY, MessageProc);
    MsgChannelRegisterPeer(MSG_CHANNEL_GAME, SERVER_PEER_SIDE_KEY, MessageProc);
    return true;
}

u32 Word(const u8* bytes) {
    u32 value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

}  // namespace

namespace {

// Keys agreed: a creation connection is told at once that the creation agent
// is prepared (the client says hello only once a run, so this cannot wait for it).
u32 KeyAgreedProc(void* context, u32) {
    auto* session = (ServerPeer::Session*)context;
    if (session && session->creation && session->conn) {
        const uintptr_t prepared[] = {S2C_GAME_CREATE_PREPARED};
        MsgConnSendDwords(session->conn, prepared, arrsize(prepared));
        MsgConnFlush(session->conn);
    } else if (session && session->game && s_peer) {
        s_peer->OnGameKeysAgreed(session);
    }
    return 1;
}

void SessionWrite(void* param, const void* bytes, u32 size) {
    auto* session = (ServerPeer::Session*)param;
    if (session->holding) {
        session->held.insert(session->held.end(), (const u8*)bytes, (const u8*)bytes + size);
        return;
    }
    IoSocketWrite(session->sock, bytes, size);
}

// The first write of a split session goes out cut in two: one byte now, the
// rest after a pause, so that the client reads the key reply in pieces.
void SessionWriteSplit(void* param, const void* bytes, u32 size) {
    auto* session = (ServerPeer::Session*)param;
    MsgConnSetWriter(session->conn, SessionWrite, session);
    IoSocketWrite(session->sock, bytes, 1);
    session->holding = true;
    session->held.assign((const u8*)bytes + 1, (const u8*)bytes + size);
    s_peer->ReleaseLater(session);
}

}  // namespace

std::vector<u8> ServerPeerAccountFlags(const std::vector<u32>& ids) {
    constexpr u32 HEADER_BYTES = 6;  // version, chunk tag and length, mask size
    u32 highest = 0;
    for (const u32 id : ids)
        highest = std::max(highest, id);
    const u32 maskBytes = 4 * (highest / 32 + 1);
    const u32 length = 1 + 2 * maskBytes;
    std::vector<u8> blob(HEADER_BYTES + 2 * maskBytes);
    blob[0] = u8(ACCOUNT_PREFS_VERSION);
    blob[1] = u8(ACCOUNT_PREFS_VERSION >> 8);
    blob[2] = 'f';
    blob[3] = u8(length);
    blob[4] = u8(length >> 8);
    blob[5] = u8(maskBytes);
    for (const u32 id : ids) {
        blob[HEADER_BYTES + id / 8] |= u8(1u << (id % 8));  // present
        blob[HEADER_BYTES + maskBytes + id / 8] |= u8(1u << (id % 8));  // set
    }
    return blob;
}

void ServerPeerTakeAccount(const DemoAccount& account, ServerPeerScript* script) {
    script->checkLogin = true;
    std::memcpy(script->userId, account.userId, 16);
    std::memcpy(script->token, account.token, 16);
    script->characters.clear();
    script->accounts.push_back({std::u16string(account.email.begin(), account.email.end()), {}});
    for (const DemoCharacter& c : account.characters) {
        ServerPeerCharacter character{c.name, {}, 0, {}};
        std::memcpy(character.id, c.id, 16);
        script->characters.push_back(character);
    }
    script->extraSlots = account.extraSlots;
}

void ServerPeerTakeState(const DemoState& state, ServerPeerScript* script) {
    script->acceptedEula = state.acceptedEula;
    script->accountPrefs = state.accountPrefs;
    script->characters.clear();
    for (const DemoStateCharacter& c : state.characters) {
        ServerPeerCharacter character{c.name, {}, c.status, c.summary};
        std::memcpy(character.id, c.id, 16);
        script->characters.push_back(character);
    }
    script->bars = state.bars;
}

DemoState ServerPeerState(const ServerPeerScript& script) {
    DemoState state;
    std::memcpy(state.userId, script.userId, 16);
    state.acceptedEula = script.acceptedEula;
    state.accountPrefs = script.accountPrefs;
    for (const ServerPeerCharacter& c : script.characters) {
        DemoStateCharacter character{c.name, {}, c.value, c.summary};
        std::memcpy(character.id, c.id, 16);
        state.characters.push_back(character);
    }
    state.bars = script.bars;
    return state;
}

void ServerPeer::SaveState() {
    if (m_script.statePath.empty())
        return;
    std::string error;
    if (!DemoStateWrite(m_script.statePath, ServerPeerState(m_script), &error))
        std::fprintf(stderr, "ServerPeer: the account's state is not kept: %s\n", error.c_str());
}

ServerPeer::Upgrades ServerPeer::AccountUpgrades() const {
    constexpr u32 UPGRADE_CHARACTER_SLOTS = 1;
    Upgrades upgrades;
    if (m_script.extraSlots) {
        const u32 entry = UPGRADE_CHARACTER_SLOTS | m_script.extraSlots << 16;
        for (u32 i = 0; i < 4; ++i)
            upgrades.bytes[i] = u8(entry >> (8 * i));
        upgrades.count = 4;
    }
    return upgrades;
}

ServerPeer::ServerPeer(ServerPeerScript script, u32 authPort, u32 gamePort) : m_script(std::move(script)) {
    {
        std::lock_guard<std::recursive_mutex> lock(ServerPeerProcLock());
        s_peer = this;
        static u32 s_peers;
        m_serial = ++s_peers & PARAM_PEER_MASK;
    }
    m_authListener = IoSocketListen(authPort, SocketProc, 0, 0, LOOPBACK);
    m_gameListener = IoSocketListen(gamePort, SocketProc, 0, 0, m_script.gameAddress);
    if (m_authListener && m_gameListener) {
        m_authPort = IoSocketListenGetPort(m_authListener);
        m_gamePort = IoSocketListenGetPort(m_gameListener);
    }
    m_started = std::chrono::steady_clock::now();
    if (m_script.world && !m_script.steppedClock)
        m_ticker = std::thread([this] { TickerLoop(); });
}

// The rest of a split write goes out from the peer's own thread after the
// pause; the session lives as long as the peer.
void ServerPeer::ReleaseLater(Session* session) {
    m_releases.emplace_back([this, session] {
        std::this_thread::sleep_for(std::chrono::milliseconds(SPLIT_PAUSE_MS));
        std::lock_guard<std::mutex> lock(m_lock);
        session->holding = false;
        if (!session->closed && !session->held.empty())
            IoSocketWrite(session->sock, session->held.data(), u32(session->held.size()));
        session->held.clear();
    });
}

ServerPeer::~ServerPeer() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        m_tickerWake.notify_all();
    }
    if (m_ticker.joinable())
        m_ticker.join();
    for (std::thread& release : m_releases)
        release.join();
    if (m_authListener)
        IoSocketListenStop(m_authListener);
    if (m_gameListener)
        IoSocketListenStop(m_gameListener);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Session* session : m_sessions) {
            if (!session->closed && session->sock)
                IoSocketDisconnect(session->sock);
        }
    }
    // Never while holding m_lock, which a procedure under way may wait for.
    std::lock_guard<std::recursive_mutex> lock(ServerPeerProcLock());
    s_peer = nullptr;
    // The sessions stay: the procedures of sockets still closing may run.
}

std::u16string ServerPeer::GameServer() const {
    const u32 host = m_script.gameAddress;
    const std::string text = std::to_string(host >> 24) + "." + std::to_string(host >> 16 & 0xFF) + "." +
                             std::to_string(host >> 8 & 0xFF) + "." + std::to_string(host & 0xFF) + ":" +
                             std::to_string(m_gamePort);
    return std::u16string(text.begin(), text.end());
}

std::u16string ServerPeer::AuthServer() const {
    const std::string text = "127.0.0.1:" + std::to_string(m_authPort);
    return std::u16string(text.begin(), text.end());
}

void ServerPeer::DisconnectGame(u32 reason) {
    std::lock_guard<std::recursive_mutex> peerLock(ServerPeerProcLock());
    std::lock_guard<std::mutex> lock(m_lock);
    for (Session* session : m_sessions) {
        if (session->game && !session->closed)
            DropGame(session, reason);
    }
}

bool ServerPeer::SendGame(const std::vector<uintptr_t>& message) {
    return SendOn(true, {message});
}

bool ServerPeer::SendAuth(const std::vector<std::vector<uintptr_t>>& messages) {
    return SendOn(false, messages);
}

bool ServerPeer::SendOn(bool game, const std::vector<std::vector<uintptr_t>>& messages) {
    // The socket procedures' order: the procedure lock, then the peer's.
    std::lock_guard<std::recursive_mutex> peerLock(ServerPeerProcLock());
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_sessions.rbegin(); it != m_sessions.rend(); ++it) {
        Session* session = *it;
        if (session->game == game && !session->closed && session->conn) {
            for (const std::vector<uintptr_t>& message : messages)
                MsgConnSendDwords(session->conn, message.data(), u32(message.size()));
            MsgConnFlush(session->conn);
            return true;
        }
    }
    return false;
}

ServerPeerSeen ServerPeer::Seen() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
}

bool ServerPeer::WaitFor(const std::function<bool(const ServerPeerSeen&)>& pred, int ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(m_seen); });
}

void ServerPeer::Changed() {
    m_changed.notify_all();
}

ServerPeer::Session* ServerPeer::Find(u32 param) {
    const u32 index = param & (PARAM_GAME - 1);
    if (param >> PARAM_PEER_SHIFT != m_serial)
        return nullptr;
    return index && index <= m_sessions.size() ? m_sessions[index - 1] : nullptr;
}

u32 ServerPeer::OnSocket(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    std::lock_guard<std::mutex> lock(m_lock);
    switch (code) {
        case IO_SOCKET_NOTIFY_ACCEPTED: {
            const auto* accept = (const IoSocketAcceptRec*)record;
            auto* session = new Session;
            session->sock = sock;
            session->game = accept->port == m_gamePort;
            m_sessions.push_back(session);
            *param = u32(m_sessions.size()) | (session->game ? PARAM_GAME : 0) | m_serial << PARAM_PEER_SHIFT;
            ++(session->game ? m_seen.gameSessions : m_seen.authSessions);
            Changed();
            return 1;
        }
        case IO_SOCKET_NOTIFY_READ: {
            auto* read = (IoSocketReadRec*)record;
            read->used = read->bytes;
            Session* session = Find(*param);
            if (!session || session->closed)
                return 0;
            if (session->silent) {
                m_seen.silentBytes += read->bytes;
                Changed();
                return 1;
            }
            u32 used = 0;
            if (!session->conn)
                Preamble(session, read->buffer, read->bytes, &used);
            if (session->conn && used < read->bytes &&
                !MsgConnReceive(session->conn, read->buffer + used, read->bytes - used, session)) {
                LogMsgA(LOG_ERROR, "ServerPeer: the client's stream failed; disconnecting");
                IoSocketDisconnect(sock);
            }
            Changed();
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            if (Session* session = Find(*param)) {
                session->closed = true;
                if (session->conn)
                    MsgConnDestroy(session->conn, false, 0);
                session->conn = nullptr;
                ++m_seen.disconnects;
            }
            IoSocketDelete(sock);
            Changed();
            return 0;
    }
    return 0;
}

void ServerPeer::Preamble(Session* session, const u8* bytes, u32 size, u32* used) {
    const u32 need = session->game ? GAME_PREAMBLE_BYTES : AUTH_PREAMBLE_BYTES;
    const u32 take = std::min<u32>(size, need - u32(session->preamble.size()));
    session->preamble.insert(session->preamble.end(), bytes, bytes + take);
    *used = take;
    if (session->preamble.size() < need)
        return;
    std::vector<u32>& words = session->game ? m_seen.gamePreamble : m_seen.authPreamble;
    words.clear();
    for (u32 i = 0; i < need; i += 4)
        words.push_back(Word(session->preamble.data() + i));
    const u32 magic = session->game ? GAME_PREAMBLE_MAGIC : AUTH_PREAMBLE_MAGIC;
    if (words[0] != magic || words[1] != ProgramGetBuild() || words[2] != ProgramGetId() ||
        (!session->game && words[3] != 4)) {
        LogMsgA(LOG_ERROR, "ServerPeer: bad connection preamble %#x", words[0]);
        m_seen.badPreamble = true;
        IoSocketDisconnect(session->sock);
        *used = size;
        return;
    }
    if (!session->game && m_script.authFault == ServerPeerFault::SILENT_HANDSHAKE && !m_silencePlayed) {
        m_silencePlayed = true;
        session->silent = true;
        m_seen.silentBytes += size - take;
        *used = size;
        return;
    }
    if (!RegisterChannels()) {
        LogMsgA(LOG_ERROR, "ServerPeer: the client's channels are not registered; the connection is closed");
        IoSocketDisconnect(session->sock);
        *used = size;
        return;
    }
    // The connection's value is the game type the play request's answer named.
    session->creation = session->game && words[3] == MISSION_PLAY_MODE_CHAR_CREATE;
    if (session->game) {
        // {magic, build, program, game type, map, word, account id, character id, ...}
        constexpr u32 CHARACTER_ID_OFFSET = 40;
        session->gameType = words[3];
        session->mapId = words[4];
        std::memcpy(session->characterId, session->preamble.data() + CHARACTER_ID_OFFSET, 16);
    }
    u32 kxBytes = 0;
    const u8* kxBlock = MsgKeyExchangeGetBlock(&kxBytes);
    session->conn = MsgConnCreatePeer(nullptr, session->game ? MSG_CHANNEL_GAME : MSG_CHANNEL_AUTH,
                                      SERVER_PEER_SIDE_KEY, KeyAgreedProc, sizeof(KEY_BLOCK_PRIVATE_EXPONENT),
                                      KEY_BLOCK_PRIVATE_EXPONENT, kxBytes, kxBlock, nullptr);
    const bool split = !session->game && m_script.authFault == ServerPeerFault::SPLIT_HANDSHAKE;
    MsgConnSetWriter(session->conn, split ? SessionWriteSplit : SessionWrite, session);
    if (!session->game && m_script.authFault == ServerPeerFault::ERROR_RECORD)
        MsgConnPeerSendError(session->conn, m_script.errorCode);
}

// The guild client's requests are kept whole, at their descriptor's size, so
// that a test can read every field.
void ServerPeer::RecordGuildRequest(const u32* record) {
    constexpr u32 GUILD_REQUEST_FIRST = 179, GUILD_REQUEST_LAST = 191;
    if (record[0] < GUILD_REQUEST_FIRST || record[0] > GUILD_REQUEST_LAST)
        return;
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    if (!channel)
        return;
    const MsgSendDef* def = MsgChannelGetSendDef(channel, record[0]);
    const u32 bytes = MsgDescriptorMaxBytes(def->cmds, def->count, MSG_FIELD_LIMIT_RECV);
    MsgChannelRelease(channel);
    m_seen.guildRequests.emplace_back((const u8*)record, (const u8*)record + bytes);
}

u32 ServerPeer::OnMessage(Session* session, const u32* record) {
    const u32 id = record[0];
    (session->game ? m_seen.gameIds : m_seen.authIds).push_back(id);
    if (session->game) {
        RecordGuildRequest(record);
        RecordCharMsg(record);
    }
    MsgConn* conn = session->conn;
    if (session->game && AnswerCreate(conn, record))
        return 1;
    if (session->game)
        RecordGame(record);
    else
        RecordAuth(record);
    if (session->game)
        OnRoadMsg(session, record);
    if (!session->game) {
        if (id == C2S_AUTH_HELLO_BUILD) {
            ++m_seen.keysAgreed;
            const uintptr_t ready[] = {S2C_AUTH_READY, m_script.serverWord, m_script.serverStatus};
            MsgConnSendDwords(conn, ready, arrsize(ready));
            MsgConnFlush(conn);
        } else if (id == C2S_AUTH_LOGIN) {
            AnswerLogin(session, record);
        } else if (id == C2S_AUTH_PLAY || id == C2S_AUTH_PLAY_TARGET) {
            AnswerPlay(session, record, 0);
        } else if (id == C2S_AUTH_SHOP_CATALOG || id == C2S_AUTH_SHOP_CHECKOUT) {
            AnswerShop(session, record);
        } else if (id == C2S_AUTH_ACCOUNT_CREATE) {
            AnswerAccountCreate(session, record);
        } else if (id == C2S_AUTH_DATA_TOTAL || id == C2S_AUTH_DATA) {
            TakeAccountPrefs(session, record);
        } else if (AnswerCharacterList(conn, record)) {
        } else if (id == C2S_AUTH_ACCEPT_EULA) {
            m_script.acceptedEula = record[1];
            m_seen.eulasAccepted.push_back(record[1]);
            SaveState();
        }
        return 1;
    }
    switch (id) {
        case C2S_GAME_HELLO:
            ++m_seen.keysAgreed;
            m_seen.helloSystem.assign((const u8*)record, (const u8*)record + 240);
            break;
        case C2S_GAME_HELLO_PLATFORM:
            m_seen.helloPlatform.assign((const u8*)record, (const u8*)record + 324);
            AfterHellos(session);
            break;
        case C2S_GAME_PERF:
            // The tests number their replies: frame time n, gamepad mode n's low bit.
            if (record[1] != session->perfNext || record[2] != (session->perfNext & 1))
                m_seen.perfInOrder = false;
            ++session->perfNext;
            m_seen.lastPerf[0] = record[1];
            m_seen.lastPerf[1] = record[2];
            ++m_seen.perfReceived;
            break;
    }
    return 1;
}

void ServerPeer::AnswerLogin(Session* session, const u32* record) {
    MsgConn* conn = session->conn;
    const u32 transId = record[1];
    // The record: id, transaction, user id (16 bytes), token (16 bytes), names.
    const u8* ids = (const u8*)(record + 2);
    if (m_script.checkLogin &&
        (std::memcmp(ids, m_script.userId, 16) != 0 || std::memcmp(ids + 16, m_script.token, 16) != 0)) {
        ++m_seen.loginsRefused;
        const uintptr_t refused[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, SERVER_PEER_LOGIN_REFUSED};
        MsgConnSendDwords(conn, refused, arrsize(refused));
        MsgConnFlush(conn);
        return;
    }
    const u8 zeros[200] = {};
    const u8 masks[8] = {0xFF};
    const Upgrades upgrades = AccountUpgrades();
    const uintptr_t account[] = {S2C_AUTH_ACCOUNT, transId, 0, 0, (uintptr_t)masks, (uintptr_t)masks,
                                 (uintptr_t)m_script.accountId, (uintptr_t)zeros, 0, upgrades.count,
                                 (uintptr_t)upgrades.bytes, m_script.acceptedEula, 0};
    switch (m_script.authFault) {
        case ServerPeerFault::SILENT:
            return;
        case ServerPeerFault::UNKNOWN_ID: {
            const u8 bytes[] = {u8(UNKNOWN_ID), u8(UNKNOWN_ID >> 8), 0, 0, 0, 0};
            MsgConnWriteRaw(conn, sizeof(bytes), bytes, true);
            return;
        }
        case ServerPeerFault::GARBAGE: {
            u8 bytes[64];
            for (u32 i = 0; i < sizeof(bytes); ++i)
                bytes[i] = u8(0xF1 + 37 * i);
            MsgConnWriteRaw(conn, sizeof(bytes), bytes, true);
            return;
        }
        case ServerPeerFault::DISCONNECT:
            MsgConnSendDwords(conn, account, arrsize(account));
            MsgConnFlush(conn);
            IoSocketDisconnect(session->sock);
            return;
        default:
            break;
    }
    MsgConnSendDwords(conn, account, arrsize(account));
    for (u32 n = 0; n < m_script.characters.size(); ++n) {
        const ServerPeerCharacter& c = m_script.characters[n];
        const std::u16string name = c.name;
        const std::vector<u8> summary = c.summary.empty() ? ServerPeerDemoSummary(m_script.world.get(), n) : c.summary;
        const uintptr_t character[] = {S2C_AUTH_CHARACTER, transId, (uintptr_t)c.id, c.value,
                                       (uintptr_t)name.c_str(), summary.size(), (uintptr_t)summary.data()};
        MsgConnSendDwords(conn, character, arrsize(character));
    }
    const u8 none = 0;
    const std::vector<u8>& prefs = m_script.accountPrefs;
    const uintptr_t data[] = {S2C_AUTH_DATA, transId, prefs.size(),
                              (uintptr_t)(prefs.empty() ? &none : prefs.data())};
    MsgConnSendDwords(conn, data, arrsize(data));
    const uintptr_t email[] = {S2C_AUTH_EMAIL, transId, m_script.emailStatus};
    MsgConnSendDwords(conn, email, arrsize(email));
    // One reply ends the transaction: the result, as the values and the
    // address would too.
    const uintptr_t result[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, 0};
    MsgConnSendDwords(conn, result, arrsize(result));
    MsgConnFlush(conn);
}

// The play request: the game server is this peer's own game listener. A
// creation request ({id, transaction, mode, choice, ...}) gets its mode back
// as the game type, no map, and the choice as the server's value.
void ServerPeer::AnswerPlay(Session* session, const u32* record, u32) {
    MsgConn* conn = session->conn;
    const u32 transId = record[1];
    ExeAddress game{};
    AddrFromString(&game, GameServer().c_str(), m_gamePort);
    const bool creation = record[0] == C2S_AUTH_PLAY && record[2] == MISSION_PLAY_MODE_CHAR_CREATE;
    if (creation)
        m_seen.createPlays.push_back(record[3]);
    if (creation && m_script.createPlayResult) {
        const uintptr_t refused[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, m_script.createPlayResult};
        MsgConnSendDwords(conn, refused, arrsize(refused));
        MsgConnFlush(conn);
        return;
    }
    // A play request goes to the map the current character stands on when
    // the world has it, as a created one stands on its start map; else to the
    // world's first map, and without a world to an outpost of game type 1
    // (the town square).
    const DemoWorldMap* map = nullptr;
    if (m_script.world && !creation) {
        if (const u32 own = CurrentCharacterMap())
            map = DemoWorldFindMap(*m_script.world, own);
        if (!map && !m_script.world->maps.empty())
            map = &m_script.world->maps[0];
    }
    const u32 gameType = map ? map->gameType : 1;
    const u32 mapId = map ? map->id : 1;
    if (!creation)
        m_seen.playedMaps.push_back(mapId);
    const uintptr_t play[] = {S2C_AUTH_PLAY, transId, creation ? MISSION_PLAY_MODE_CHAR_CREATE : gameType,
                              creation ? 0u : mapId, (uintptr_t)&game, creation ? record[3] : 22u};
    MsgConnSendDwords(conn, play, arrsize(play));
    const uintptr_t result[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, 0};
    MsgConnSendDwords(conn, result, arrsize(result));
    MsgConnFlush(conn);
}

// The checkout's record: {id, transaction, Steam id (8 bytes), word, count,
// items[128], count, items[128]}.
void ServerPeer::AnswerShop(Session* session, const u32* record) {
    MsgConn* conn = session->conn;
    const u32 transId = record[1];
    if (record[0] == C2S_AUTH_SHOP_CATALOG) {
        for (const ServerPeerShopItem& item : m_script.shopItems) {
            const uintptr_t message[] = {S2C_AUTH_SHOP_ITEM, transId, item.value, (uintptr_t)item.bytes};
            MsgConnSendDwords(conn, message, arrsize(message));
        }
        const uintptr_t generation[] = {S2C_AUTH_SHOP_GENERATION, transId, m_script.shopGeneration, 0};
        MsgConnSendDwords(conn, generation, arrsize(generation));
    } else {
        std::memcpy(&m_seen.checkoutSteamId, record + 2, sizeof(m_seen.checkoutSteamId));
        m_seen.checkoutWord = record[4];
        const u32 count = std::min<u32>(record[5], 128);
        m_seen.checkoutItems.assign(record + 6, record + 6 + count);
        const u32* second = record + 6 + 128;
        m_seen.checkoutSecondItems.assign(second + 1, second + 1 + std::min<u32>(second[0], 128));
        const uintptr_t status[] = {S2C_AUTH_SHOP_STATUS, transId, m_script.shopStatus};
        MsgConnSendDwords(conn, status, arrsize(status));
        const uintptr_t result[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, 0};
        MsgConnSendDwords(conn, result, arrsize(result));
    }
    MsgConnFlush(conn);
}

// The record: id, transaction, address (64 characters), digest (20 bytes).
void ServerPeer::AnswerAccountCreate(Session* session, const u32* record) {
    constexpr u32 EMAIL_CHARS = 64;
    const u32 transId = record[1];
    ServerPeerAccount account;
    const auto* email = (const wchar*)(record + 2);
    u32 chars = 0;
    while (chars < EMAIL_CHARS - 1 && email[chars])
        ++chars;
    account.email.assign(email, chars);
    std::memcpy(account.digest, (const u8*)(record + 2) + EMAIL_CHARS * sizeof(wchar), sizeof(account.digest));
    const bool taken = std::any_of(m_script.accounts.begin(), m_script.accounts.end(), [&](const ServerPeerAccount& a) {
        return !StrCmpI(a.email.c_str(), account.email.c_str());
    });
    if (!taken) {
        m_script.accounts.push_back(account);
        m_seen.accountsCreated.push_back(account);
    }
    const uintptr_t result[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, taken ? SERVER_PEER_ACCOUNT_EXISTS : 0};
    MsgConnSendDwords(session->conn, result, arrsize(result));
    MsgConnFlush(session->conn);
}

// The total first, then chunks until it is reached: the stored blob is
// replaced only by a whole one, as the account server keeps it.
void ServerPeer::TakeAccountPrefs(Session* session, const u32* record) {
    const u32 transId = record[1];
    bool done = false, refused = false;
    if (record[0] == C2S_AUTH_DATA_TOTAL) {
        refused = session->prefsOpen || record[2] > AUTH_DATA_MAX;
        session->prefsOpen = !refused;
        session->prefsTotal = record[2];
        session->prefs.clear();
        done = !refused && record[2] == 0;
    } else {
        const u32 chunk = record[2];
        refused = !session->prefsOpen || chunk > AUTH_DATA_CHUNK ||
                  session->prefs.size() + chunk > session->prefsTotal;
        if (!refused) {
            const u8* bytes = (const u8*)(record + 3);
            session->prefs.insert(session->prefs.end(), bytes, bytes + chunk);
            done = session->prefs.size() == session->prefsTotal;
        }
    }
    if (!done && !refused)
        return;
    session->prefsOpen = false;
    if (refused) {
        ++m_seen.accountPrefsRefused;
    } else {
        m_script.accountPrefs = session->prefs;
        ++m_seen.accountPrefsSaved;
        SaveState();
        if (m_script.onAccountPrefs)
            m_script.onAccountPrefs(m_script.accountPrefs);
    }
    session->prefs.clear();
    const uintptr_t result[] = {SERVER_PEER_S2C_AUTH_RESULT, transId, refused ? AUTH_DATA_REFUSED : 0};
    MsgConnSendDwords(session->conn, result, arrsize(result));
    MsgConnFlush(session->conn);
}

void ServerPeer::AfterHellos(Session* session) {
    MsgConn* conn = session->conn;
    if (!session->road)
        StartRoad(session);
    if (m_script.gameTransId) {
        const uintptr_t result[] = {S2C_GAME_RESULT, m_script.gameTransId, 0};
        MsgConnSendDwords(conn, result, arrsize(result));
    }
    for (const std::vector<uintptr_t>& message : m_script.gameMessages)
        MsgConnSendDwords(conn, message.data(), u32(message.size()));
    // Notices numbered in their first word, with texts that fill the record.
    std::u16string text(255, u'x');
    for (u32 n = 0; m_seen.bulkSent < m_script.bulkBytes; ++n) {
        for (u32 i = 0; i < text.size(); ++i)
            text[i] = char16_t(u'A' + (n + i) % 26);
        const uintptr_t notice[] = {S2C_GAME_NOTICE, n, ~n, (uintptr_t)text.c_str(), (uintptr_t)text.c_str()};
        MsgConnSendDwords(conn, notice, arrsize(notice));
        m_seen.bulkSent += 2 + 4 + 4 + 2 * (2 + 2 * text.size());
    }
    MsgConnFlush(conn);
}
