// The file server connection's own state, shared by its sources.
#pragma once

#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsLock.h"
#include "FcCli.h"

struct IoSocketReadRec;

enum : u32 {
    FCSRV_FLAG_READY = 1u << 0,       // server information received on this connection
    FCSRV_FLAG_OTHER_PORT = 1u << 2,  // switch the port at the next attempt
};

enum : u32 {
    FCSRV_DC_RESOLVED = 3,
    FCSRV_ALL_DCS = 0xFFFFFFFF,
    FCSRV_HOST_CHARS = 128,
    FCSRV_CONNECTS_MAX = 5,
    FCSRV_DC_CONNS_MAX = 2,
    FCSRV_LOOKUP_INTERVAL_MS = 30000,
    FCSRV_DC_RETRY_MS = 5000,
    FCSRV_RETRY_MS = 10000,
    FCSRV_SLOW_LATENCY_MS = 200,
    FCSRV_SWITCH_MARGIN_MS = 50,
    FCSRV_TICK_MS = 300,
    FCSRV_KEEP_ALIVE_MS = 300000,
    FCSRV_SILENT_BUSY_MS = 30000,
    FCSRV_SILENT_IDLE_MS = 360000,
    FCSRV_SHUTDOWN_POLL_MS = 10,
    FCSRV_WINDOW_START = 16384,
    FCSRV_WINDOW_SMALL_START = 512,
    FCSRV_WINDOW_MIN = 512,
    FCSRV_WINDOW_MAX = 32768,
    FCSRV_CYCLES_TO_CHANGE = 4,
    FCSRV_PORT_SAVE_TICKS = 17,
    FCSRV_PORT_MAX = 65535,
};

// Echo-time target of each window mode.
constexpr u32 kFcSrvEchoTargetMs[2] = {10000, 500};

struct FcServer {
    ExeAddress address{};
    u32 dataCentre = 0;
    u32 flags = 0;
    u32 key = 0;           // the socket's user value
    u32 connectId = 0;
    bool connecting = false;
    u32 latency = 0;
    u32 lastTry = 0;
    ExeSocketHandle sock = nullptr;
    u32 bytesSinceAck = 0;
    u32 lastRecv = 0;
    u32 lastKeepAlive = 0;
    u32 programFileId = 0;
    u32 depTableId = 0;
    u32 serverValue = 0;
    u8 sendSeq = FILESRV_FIRST_SEQUENCE;
    u32 fastCycles = 0;
    u32 slowCycles = 0;
    u32 cycleStart = 0;
    u32 announcedWindow = FCSRV_WINDOW_START;
    u32 window[2] = {FCSRV_WINDOW_START, FCSRV_WINDOW_SMALL_START};
    FcSrvParser* parser = nullptr;  // while connected; holds the long-message buffer
};

struct FcSrvTransfer {
    u32 fileId = 0;  // 0: none
    u32 outputBytes = 0;
    u32 compressedBytes = 0;
    u32 crc = 0;
    u32 received = 0;
    u8* data = nullptr;  // MemAlloc block of compressedBytes
};

struct FcSrvState {
    CCritSect lock;
    FcServer* current = nullptr;
    std::vector<FcServer*> servers;
    std::vector<FcServer*> dcList[FILECLI_DATA_CENTRES];
    u32 dcConns[FILECLI_DATA_CENTRES] = {};
    u32 connectsInFlight = 0;
    u32 dns2dc[FILECLI_HOST_NAMES] = {};
    u32 nameDc[FILECLI_HOST_NAMES] = {};
    u32 nameCount = 0;
    u32 lookupPending = 0;
    u32 lastLookup = 0;
    u32 dnsFlags = 0;
    u32 windowMode = 0;
    bool busy = false;
    bool shutdown = false;
    u32 callsOut = 0;  // calls into the file client running with the lock left
    u32 savedPort = 0;     // the port last used
    u32 portSaveTicks = 0;  // ticks until savedPort is written; 0: no save counting down
    u32 lastKey = 0;
    u64 totalReceived = 0;
    FcSrvTransfer xfer;
    ExeTimer* timer = nullptr;
    wchar fixedServer[FCSRV_HOST_CHARS] = {};
    bool fixedPort = false;  // fixedServer names its port
    u32 infoTimeoutMs = FILECLI_INFO_TIMEOUT_MS_DEFAULT;
};

FcSrvState& FcSrvS();
u32 FcSrvNotifyProc(ExeSocketHandle sock, u32 code, void* record, u32* param);
i32 FcSrvTimerProc(void* param);
// Reads and writes the port in the local profile; called without the lock.
u32 FcSrvLoadPort();
void FcSrvSavePort(u32 port);
// Lock held by the callers of everything below.
// The port to save now, once the lock is released; 0 for none.
u32 FcSrvTick(FcSrvState& s);
void FcSrvConnectAttempts(FcSrvState& s, u32 onlyDc);
void FcSrvChoose(FcSrvState& s);
// Calls fn with the lock left, as every call into the file client runs; a
// shutdown does not return while one is out, whatever state it leaves behind.
template <class F>
auto FcSrvCallUnlocked(FcSrvState& s, F&& fn) {
    ++s.callsOut;
    s.lock.Leave();
    struct Reenter {
        FcSrvState& s;
        ~Reenter() {
            s.lock.Enter();
            --s.callsOut;
        }
    } reenter{s};
    return fn();
}
// Leaves the lock while it tells the file client of a lost server.
void FcSrvDrop(FcSrvState& s, FcServer* srv);
void FcSrvDiscardTransfer(FcSrvState& s);
void FcSrvOnConnected(FcServer* srv, ExeSocketHandle sock, u32 now);
// False: protocol error, the connection ends.
bool FcSrvReceive(FcSrvState& s, FcServer* srv, IoSocketReadRec* read);
void FcSrvSend(FcServer* srv, u8 type, const void* body, u32 bodyBytes);
void FcSrvAnnounceWindow(FcSrvState& s, FcServer* srv);
