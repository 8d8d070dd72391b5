// The game-server protocol layer: the one game connection, its key agreement
// and hello, the layer's own channel-0 messages and the closing when the
// player leaves a map. Everything runs on the game context's thread.
#include "GcGameCmd.h"

#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/Rtl.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Gr/Gr.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcMsgTables.h"
#include "GcNet.h"
#include "GcPlatform.h"
#include "GcSrv.h"
#include "GcTrans.h"
#include "GcState.h"

namespace {

// Drives the single game connection from the connect request to its end, with all state in one
// shared structure. GcGameCmdConnect stores the transaction and starts the socket; the connection
// codes then create the message connection, feed it data and finally tear it down. When the key
// agreement ends, OnReady completes the transaction, goes live and sends the hello. Later messages
// reach the handlers bound at initialization. Leaving a map sends a leave message and closes after
// a delay, and a new connect is allowed only once the old transaction has been cleared by a
// failure or a close.
GcGameState& GameState() {
    return IGcState().game;
}

// The mark a record of this layer keeps in its slot value: only the
// connection that was accepted may change the layer's state. Never written:
// only its address counts.
const u8 ACCEPTED_MARK = 0;
void* const SLOT_ACCEPTED = const_cast<u8*>(&ACCEPTED_MARK);

#pragma pack(push, 4)
// Sent as raw memory, so the field order, the widths and the packing are the wire format. The size
// adds up as 4 + 16 + 12 + 12 + 4 + 4 + 4 + 4 + 12 + 128 + 40 = 240 bytes.
struct HelloSystemMsg {
    u32 id;
    u8 helloId[GC_GAME_HELLO_ID_BYTES];
    u32 osMajor;
    u32 osMinor;
    u32 osBuild;
    char cpuVendor[12];
    u32 cpuSignature;
    u32 processors;
    u32 memoryMb;
    u32 directXLevel;
    u32 adapterWords[3];
    wchar adapterDescription[64];
    wchar adapterDriver[20];
};
static_assert(sizeof(HelloSystemMsg) == 240);

// Also sent as raw memory: 4 + 16 for the ids, 16 for four words, 32 and 256 for the two texts
// make 324 bytes. It carries the same helloId as the system message.
struct HelloPlatformMsg {
    u32 id;
    u8 helloId[GC_GAME_HELLO_ID_BYTES];
    u32 steamDeck;
    u32 gamepads;
    u32 memoryMb;
    u32 processors;
    wchar platform[16];
    wchar userAgent[128];
};
static_assert(sizeof(HelloPlatformMsg) == 324);

struct PerfMsg {
    u32 id;
    u32 frameMs;
    u32 gamepadMode;
};

struct TransResultMsg {
    u32 id;
    u32 transId;
    u32 result;
};

struct WordMsg {
    u32 id;
    u32 value;
};

struct NoticeMsg {
    u32 id;
    u32 word1;
    u32 word2;
    wchar text1[256];
    wchar text2[256];
};
#pragma pack(pop)

// The adapter texts of the system record are narrow and need not end in a zero.
void WidenFixed(wchar* dst, u32 dstChars, const char* src, u32 srcBytes) {
    char narrow[128] = {};
    // Copies at most 127 bytes, so the zeroed buffer always ends in a zero even if the source
    // fills its field completely.
    std::memcpy(narrow, src, srcBytes < sizeof(narrow) - 1 ? srcBytes : sizeof(narrow) - 1);
    StrFromUtf8(dst, narrow, dstChars);
}

u32 CountGamepads() {
    u32 count = 0;
    for (u32 pad = 0; pad < OS_INPUT_MAX_GAMEPADS; ++pad) {
        OsGamepadState state;
        if (OsInputGamepadGetState(pad, &state))
            ++count;
    }
    return count;
}

// Sends two messages on the current connection, the system one first. The connection and helloId
// must be set before; OnReady sees to both.
void SendHello() {
    GcGameState& s = GameState();
    OsSystemInfo info;
    OsGetSystemInfo(&info);

    // Zeroed first so that unused characters of the text fields do not send leftover stack
    // contents. The same holds for the platform message below.
    HelloSystemMsg system = {};
    system.id = GC_GAME_C2S_HELLO;
    std::memcpy(system.helloId, s.helloId, sizeof(s.helloId));
    system.osMajor = info.osMajor;
    system.osMinor = info.osMinor;
    system.osBuild = info.osBuild;
    std::memcpy(system.cpuVendor, info.cpuVendor, sizeof(system.cpuVendor));
    system.cpuSignature = info.cpuSignature;
    system.processors = info.processors;
    system.memoryMb = info.memoryMb;
    system.directXLevel = info.directXLevel;
    system.adapterWords[0] = info.graphicsWord2;
    system.adapterWords[1] = info.graphicsWord1;
    system.adapterWords[2] = info.videoMemoryMb;
    WidenFixed(system.adapterDescription, arrsize(system.adapterDescription), info.graphicsDescription,
               sizeof(info.graphicsDescription));
    WidenFixed(system.adapterDriver, arrsize(system.adapterDriver), info.graphicsDriver, sizeof(info.graphicsDriver));
    MsgConnSend(s.conn, sizeof(system), &system);

    HelloPlatformMsg platform = {};
    platform.id = GC_GAME_C2S_HELLO_PLATFORM;
    std::memcpy(platform.helloId, s.helloId, sizeof(s.helloId));
    const bool steamDeck = GcPlatformIsSteamDeck();
    platform.steamDeck = steamDeck ? 1 : 0;
    platform.gamepads = CountGamepads();
    platform.memoryMb = info.memoryMb;
    platform.processors = info.processors;
    StrCopy(platform.platform, steamDeck ? u"Steam Deck" : GC_GAME_PLATFORM_NAME, arrsize(platform.platform));
    // A short name "Ov" and build 123 would give "Ov/123.0 (Win32)".
    StrPrintf(platform.userAgent, arrsize(platform.userAgent), u"%s/%u.0 (Win32)", ProgramGetShortName(),
              ProgramGetBuild());
    MsgConnSend(s.conn, sizeof(platform), &platform);
}

// Key agreement finished: code 0, or the server's refusal.
u32 OnReady(void*, u32 code) {
    GcGameState& s = GameState();
    const Gc::GcTrans* trans = s.transId ? GcTransFind(s.transId) : nullptr;
    // Read before GcTransComplete, which ends the transaction. Afterwards it could no longer be
    // told whether anybody was still waiting for this connection.
    const bool waiting = trans && trans->m_state == GC_TRANS_SENT;
    if (s.transId)
        GcTransComplete(s.transId, code);
    // A refusal, or a transaction that is gone or no longer in the sent state, returns 0 and
    // leaves the layer neither connected nor live.
    if (!waiting || code)
        return 0;
    MsgConnSetNagle(s.conn, false);
    MsgConnSetQueue(s.conn, GcNetGetQueue());
    // connected stays set until the connection is closed, while live ends as soon as the player
    // leaves. The difference between the two marks the time in which incoming data is dropped.
    s.connected = true;
    s.live = true;
    AgentSetConnection(s.conn);
    // The hello goes out once for the life of the state: OnClosed keeps the flag and the id, so
    // later game connections do not send it again.
    if (!s.haveHelloId) {
        OsCreateGuid(s.helloId);
        s.haveHelloId = true;
        SendHello();
    }
    return 1;
}

void OnCloseTimer(const EventInfo*, const void*) {
    // Cleared first because the timer has fired, so OnClosed need not kill it.
    GameState().closeTimer = false;
    GcConnClose(GC_CONN_PROTOCOL_GAME);
}

u32 OnTransResult(const u32* record, void*) {
    const auto* msg = (const TransResultMsg*)record;
    GcTransComplete(msg->transId, msg->result);
    return 1;
}

u32 OnServerError(const u32* record, void*) {
    const auto* msg = (const WordMsg*)record;
    // The first error wins. The disconnect that usually follows then does not replace the server's
    // reason with the general lost error.
    if (!GameState().error)
        GameState().error = msg->value;
    return 1;
}

u32 OnPerfQuery(const u32*, void*) {
    const float framesPerSecond = GrPerfGetCounter(GR_PERF_COUNTER_FRAMES, GR_PERF_PERIOD_LONG);
    PerfMsg reply;
    reply.id = GC_GAME_C2S_PERF;
    // A rate too small for the word reads as a minute a frame.
    reply.frameMs = framesPerSecond > 0 ? (u32)std::min(1000 / framesPerSecond, 60000.0f) : GC_GAME_PERF_DEFAULT_MS;
    reply.gamepadMode = FrameIsGamepadActive() ? 1 : 0;
    if (GameState().conn)
        MsgConnSend(GameState().conn, sizeof(reply), &reply);
    return 1;
}

u32 OnLatency(const u32* record, void*) {
    const auto* msg = (const WordMsg*)record;
    // A value above the maximum is left out of the history, but the event below is posted all the
    // same.
    if (msg->value <= GC_GAME_LATENCY_MAX_MS) {
        u32 (&latency)[NET_GAME_LATENCY_HISTORY] = GameState().latency;
        // Moves every entry back by one and drops the oldest, so index 0 is the newest: {30, 50,
        // 0} with a new 40 becomes {40, 30, 50}. memmove is needed because the ranges overlap.
        std::memmove(latency + 1, latency, sizeof(latency) - sizeof(latency[0]));
        latency[0] = msg->value;
    }
    GcPostNetEvent(NET_EVENT_LATENCY, nullptr, 0);
    return 1;
}

u32 OnNotice(const u32* record, void*) {
    const auto* msg = (const NoticeMsg*)record;
    NetNoticeEvent notice = {};
    notice.type = msg->word1;
    notice.value = msg->word2;
    StrCopy(notice.text, msg->text1, arrsize(notice.text));
    StrCopy(notice.text2, msg->text2, arrsize(notice.text2));
    GcPostNetEvent(NET_EVENT_NOTICE, &notice, sizeof(notice));
    return 1;
}

MsgHandler HandlerOf(u32 messageId) {
    switch (messageId) {
        case GC_GAME_S2C_TRANS_RESULT:
            return OnTransResult;
        case GC_GAME_S2C_ERROR:
            return OnServerError;
        case GC_GAME_S2C_PERF_QUERY:
            return OnPerfQuery;
        case GC_GAME_S2C_LATENCY:
            return OnLatency;
        case GC_GAME_S2C_NOTICE:
            return OnNotice;
    }
    // Every row of the receive table needs a case above. A row without one stops the program at
    // initialization, not when the message first arrives.
    ErrFatal("No valid case for switch variable 'messageId'", __FILE__, __LINE__);
}

bool OnConnected(ExeSocketHandle sock, u32 bytes, const void* data, void** slot) {
    GcGameState& s = GameState();
    // An error set while the socket was still connecting, as GcGameCmdClose does, refuses the
    // connection here. A second connection is refused while one exists.
    if (s.error || s.conn || bytes != sizeof(GcConnConnectedEvent))
        return false;
    GcConnConnectedEvent event;
    // Copied into a local because the event data comes as plain bytes with no promise of
    // alignment.
    std::memcpy(&event, data, sizeof(event));
    u32 kxBytes;
    const u8* kxBlock = MsgKeyExchangeGetBlock(&kxBytes);
    s.conn =
        MsgConnCreate(sock, MSG_CHANNEL_GAME, OnReady, kxBytes, kxBlock, sizeof(event.random), event.random);
    // Until this point the slot is untouched, so a refused connection's later codes cannot change
    // the state of the accepted one.
    if (!s.conn)
        return false;
    s.connKey = event.key;
    *slot = SLOT_ACCEPTED;
    return true;
}

// Returns the layer to the point where GcGameCmdConnect may be called again. The error is kept on
// purpose, so GcGameCmdGetError still tells why the connection ended.
void OnClosed() {
    GcGameState& s = GameState();
    if (s.conn)
        MsgConnDestroy(s.conn, false, 0);
    s.conn = nullptr;
    s.connKey = 0;
    s.transId = 0;
    s.connected = false;
    s.live = false;
    if (s.closeTimer) {
        // A timer left running would later close every game connection, including one opened after
        // this.
        EventKillTimer(OnCloseTimer, 0);
        s.closeTimer = false;
    }
    AgentSetConnection(nullptr);
}

}  // namespace

void GcGameCmdInitialize() {
    static MsgRecvDef s_recv[GC_GAME_CMD_RECV_ROWS];
    ASSERT(g_gcGameCmdRecvCount == arrsize(s_recv));
    for (u32 i = 0; i < arrsize(s_recv); ++i) {
        // The rows are copied because the handler has to be filled in at run time; the first
        // command word of each row is its message id and selects the handler.
        s_recv[i] = g_gcGameCmdRecv[i];
        s_recv[i].dispatch = HandlerOf(s_recv[i].cmds[0]);
    }
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, g_gcGameCmdSend, g_gcGameCmdSendCount, s_recv, arrsize(s_recv));
}

void GcGameCmdShutdown() {
    MsgChannelUnregister(MSG_CHANNEL_GAME);
}

void GcGameCmdConnect(u32 transId, const ExeAddress& address, u32 bytes, const void* data) {
    GcGameState& s = GameState();
    // The previous attempt must have failed or been closed first. The transaction id stays set for
    // the whole connection, not just while connecting.
    ASSERTMSG(!s.transId, "!s_transId");
    s.transId = transId;
    s.error = GC_GAME_ERR_NONE;
    GcConnConnectGame(address, data, bytes);
}

bool GcGameCmdIsConnecting() {
    return GameState().transId != 0;
}

u32 GcGameCmdGetError() {
    return GameState().error;
}

void GcGameCmdClose(bool immediate) {
    GcGameState& s = GameState();
    // Set before anything is closed, so the disconnect that follows finds a reason and does not
    // overwrite it. An error reported earlier by the server is kept.
    if (!s.error)
        s.error = immediate ? GC_GAME_ERR_LOST : GC_GAME_ERR_CLOSED;
    if (s.live) {
        // Guards the leave message against being sent twice, and makes GcGameCmdOnConnection drop
        // data from here on.
        s.live = false;
        if (!immediate) {
            const u32 leave = GC_GAME_C2S_LEAVE;
            MsgConnSend(s.conn, sizeof(leave), &leave);
            // Pushes the leave message out now instead of leaving it queued while the close delay
            // runs.
            MsgConnFlush(s.conn);
        }
    }
    if (!immediate && s.conn) {
        // Repeated calls do not extend the delay. An immediate call during it skips this block and
        // closes at once, and OnClosed then kills the timer.
        if (!s.closeTimer) {
            s.closeTimer = true;
            EventSetTimer(GC_GAME_CLOSE_DELAY_MS / 1000.0f, OnCloseTimer, 0);
        }
        return;
    }
    // Also reached by an ordinary close before the connection exists, where it cancels the connect
    // attempt.
    GcConnClose(GC_CONN_PROTOCOL_GAME);
}

void GcGameCmdClearLatency() {
    std::memset(GameState().latency, 0, sizeof(GameState().latency));
}

bool GcGameCmdOnConnection(u32 code, ExeSocketHandle sock, u32 bytes, const void* data, void** slot) {
    GcGameState& s = GameState();
    switch (code) {
        case GC_CONN_CODE_FAILED:
            if (!s.error)
                s.error = GC_GAME_ERR_CONNECT_FAILED;
            // OnClosed does not run for a connect that failed, so the transaction id is cleared
            // here to allow the next attempt.
            s.transId = 0;
            return false;
        case GC_CONN_CODE_CONNECTED:
            return OnConnected(sock, bytes, data, slot);
        case GC_CONN_CODE_DISCONNECTED:
            if (*slot != SLOT_ACCEPTED)
                return false;
            if (!s.error)
                s.error = GC_GAME_ERR_LOST;
            // Only a connection that finished its key agreement is reported as lost. The state
            // itself stays until the closed code arrives.
            if (s.connected)
                GcPostNetEvent(NET_EVENT_GAME_LOST, &s.error, sizeof(s.error));
            return false;
        case GC_CONN_CODE_CLOSED:
            if (*slot == SLOT_ACCEPTED)
                OnClosed();
            return false;
        case GC_CONN_CODE_DATA:
            // What the server still sends to a game the player has left
            // would reach the next map's agents and views: it is dropped.
            if (*slot == SLOT_ACCEPTED && s.conn && s.connected && !s.live)
                return true;
            // Data that arrives before connected is set must get through, since the key agreement
            // itself runs over it.
            return *slot == SLOT_ACCEPTED && s.conn && MsgConnReceive(s.conn, data, bytes, nullptr);
    }
    return false;
}

void GcGameCmdTestReset() {
    GcGameState& s = GameState();
    ASSERTMSG(!s.conn, "!s_conn");
    s.transId = 0;
    s.error = GC_GAME_ERR_NONE;
}

u32 NetGameClientDisconnect(u32) {
    // Returns 0 if there is no connection to leave, which includes an attempt that is still
    // connecting; 1 means the delayed close is under way.
    if (!GameState().conn)
        return 0;
    GcGameCmdClose(false);
    return 1;
}

// Nothing waits for it: the connection's own start already ran.
void NetGameClientOnConnected() {}

MsgConn* GcGameGetConn() {
    return GameState().conn;
}

void NetGameClientGetLatency(u32* latest, u32* average) {
    GcGameState& s = GameState();
    *latest = s.latency[0];
    u32 count = 0;
    u64 sum = 0;
    // The first zero ends the history, as unused entries are zero: {30, 50, 0} averages to 40. An
    // empty history gives 0 without dividing.
    for (; count < arrsize(s.latency) && s.latency[count]; ++count)
        sum += s.latency[count];
    *average = count ? (u32)(sum / count) : 0;
}
