// All the network client keeps between calls, one part a concern, on the game
// context's thread unless a part says otherwise. The connections' record is not
// here: it lives under its own lock past the exit (GcConn.cpp).
#pragma once

#include <string>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Rtl/RtlFile.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcTrans.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

// The auth server connections (GcAuthCmd.cpp).
struct GcAuthState {
    std::vector<GcAuthConn*> conns;
    GcAuthConn* active = nullptr;
    u32 connecting = 0;
    u32 serverStatus = 0;
    u32 serverError = 0;
    u32 language = 0;  // 0: none
    MsgQueue* queue = nullptr;
    u32 handshakeTimeoutMs = GC_AUTH_HANDSHAKE_TIMEOUT_MS_DEFAULT;
};

// What the auth layer keeps in the archive and the settings (GcAuthCmdStore.cpp).
struct GcAuthStoreState {
    u8 machineId[16] = {};
    u32 machineIdState = GC_MACHINE_ID_UNREAD;
    wchar computerName[GC_AUTH_COMPUTER_NAME_CHARS] = {};
    bool computerNameSet = false;
    ExeAddress server{};
    bool serverLoaded = false;
    HFile filterFile = nullptr;  // the cached list, open until a connection becomes active
    u32 filterCrc = 0;
    i32 filterStatus = -1;
};

// The one game connection (GcGameCmd.cpp).
struct GcGameState {
    u32 transId = 0;
    u32 error = 0;
    u32 connKey = 0;
    MsgConn* conn = nullptr;
    bool connected = false;
    bool live = false;
    bool closeTimer = false;
    bool haveHelloId = false;
    u8 helloId[GC_GAME_HELLO_ID_BYTES] = {};
    u32 latency[NET_GAME_LATENCY_HISTORY] = {};  // newest first
};

// The client's start and its settings (GcNet.cpp).
struct GcNetState {
    MsgQueue* queue = nullptr;
    u32 flushIntervalMs = NET_GAME_FLUSH_MS_DEFAULT;
    u32 serverPort = GC_CONN_AUTH_PORT_DEFAULT;
    NetGameAccountPrefsHandler accountPrefsHandler = nullptr;
};

class GcSteamManager;  // GcPlatform.cpp

// The platform link (GcPlatform.cpp).
struct GcPlatformState {
    GcSteamManager* steamManager = nullptr;
    u64 steamId = 0;
    char steamIdText[64] = {};
};

// The login through the portal (GcPortalLogin.cpp). The gate's notifications
// reach it on the game context's thread.
struct GcPortalLoginState {
    u32 generation = 0;
    bool busy = false;  // an operation of the gate, or its notification, is on its way
    wchar provider[NET_PROVIDER_CHARS] = {};
    wchar portalLoginName[NET_LOGIN_NAME_CHARS] = {};
    wchar alias[NET_PORTAL_ALIAS_CHARS + 1] = {};
    wchar characterName[NET_CHARACTER_NAME_CHARS] = {};
    bool noCharacter = false;
    std::vector<std::u16string> accounts;
    std::vector<const wchar*> accountPointers;
};

// The pending transactions (GcTrans.cpp).
struct GcTransState {
    std::vector<Gc::GcTrans*> pending;  // in creation order; the head runs
    u32 lastId = 0;
    u32 timeoutMs = GC_TRANS_TIMEOUT_MS_DEFAULT;
    EventContext* context = nullptr;
    GcNetEventProc eventProc = nullptr;
    bool timerSet = false;
};

struct GcSrvRecords;  // GcSrv.cpp

struct GcState {
    GcAccount account = GcAccountFresh();
    GcAuthState auth;
    GcAuthStoreState authStore;
    GcGameState game;
    GcNetState net;
    GcPlatformState platform;
    GcPortalLoginState portalLogin;
    GcTransState trans;
    GcSrvRecords* srvRecords = nullptr;  // made on first use, freed at the servers' shutdown
};
GcState& IGcState();
