#include "Net/GameLib/NetGameClient.h"

#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"

static std::mutex s_lock;
static wchar s_authServer[256];

void NetGameClientSetAuthServer(const wchar* host) {
    ASSERT(host);
    std::lock_guard<std::mutex> lock(s_lock);
    StrCopy(s_authServer, host, arrsize(s_authServer));
}

i32 NetGameClientGetAccountTerritory() {
    return 0;
}

// No connection: nothing can be sent.
int NetGameClientSendAccountPrefs(u32 bytes, const void* data) {
    ASSERT(bytes <= NET_GAME_ACCOUNT_PREFS_MAX);
    ASSERT(data || !bytes);
    return 0;
}

MsgConn* GcGameGetConn() {
    return nullptr;
}

void NetGameClientGetLatency(u32* latest, u32* average) {
    *latest = 0;
    *average = 0;
}

void NetGameClientFlush(u32) {}

void NetGameClientSetServerPort(u32) {}

// Nothing to connect to yet; the game runs without connections.
u32 NetGameClientStartup(FileClient*) {
    return 1;
}

void NetGameClientShutdown() {}

// There is no login, so the account context is never set up.
void NetGameClientSetAccountPrefsHandler(NetGameAccountPrefsHandler) {}

// No portal to log in to: nothing is asked and nothing answers.
void NetGameClientPortalLogin(const wchar*, const wchar*, const wchar*) {}

void NetGameClientPortalSubmitOtp(const wchar*, bool) {}

void NetGameClientPortalSelectAlias(const wchar*) {}

void NetGameClientPortalGetAccounts(NetPortalAccounts* out) {
    ASSERT(out);
    *out = {};
}
