#include "Fakes/FakeNetGameClient.h"

#include "Base/Os/OsErr.h"

FakeNetGameClient& FakeNetGameClientGet() {
    static FakeNetGameClient s_fake;
    return s_fake;
}

void NetGameClientSetAuthServer(const wchar* host) {
    ASSERT(host);
    FakeNetGameClientGet().authServer = host;
}

i32 NetGameClientGetAccountTerritory() {
    return FakeNetGameClientGet().accountTerritory;
}

int NetGameClientSendAccountPrefs(u32 bytes, const void* data) {
    ASSERTMSG(bytes <= NET_GAME_ACCOUNT_PREFS_MAX, "bytes <= sizeof(trans->m_authData)");
    ASSERT(data || !bytes);
    FakeNetGameClientGet().accountPrefs.emplace_back((const char*)data, bytes);
    return FakeNetGameClientGet().sendAccountPrefsResult;
}

MsgConn* GcGameGetConn() {
    return FakeNetGameClientGet().gameConn;
}

void NetGameClientGetLatency(u32* latest, u32* average) {
    *latest = FakeNetGameClientGet().latencyLatest;
    *average = FakeNetGameClientGet().latencyAverage;
}

void NetGameClientFlush(u32) {}

void NetGameClientSetServerPort(u32 port) {
    FakeNetGameClientGet().serverPort = port;
}

u32 NetGameClientStartup(FileClient*) {
    FakeCalls().push_back("NetGameClientStartup");
    return FakeNetGameClientGet().startupResult;
}

void NetGameClientShutdown() {
    FakeCalls().push_back("NetGameClientShutdown");
}

void NetGameClientSetAccountPrefsHandler(NetGameAccountPrefsHandler handler) {
    FakeNetGameClientGet().accountPrefsHandler = handler;
}

void FakeNetGameClientSetUpAccount(const std::string& accountPrefs) {
    ASSERT(FakeNetGameClientGet().accountPrefsHandler);
    FakeNetGameClientGet().accountPrefsHandler((u32)accountPrefs.size(),
                                              accountPrefs.empty() ? nullptr : accountPrefs.data());
}
