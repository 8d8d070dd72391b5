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

void NetGameClientPortalLogin(const wchar* user, const wchar* password, const wchar* characterName) {
    FakeNetGameClientGet().portalCalls.push_back("login " + (user ? FakeNarrow(user) : std::string("-")) + " password=" +
                                                 (password ? "yes " : "no ") +
                                                 (characterName ? FakeNarrow(characterName) : std::string("-")));
}

void NetGameClientPortalSubmitOtp(const wchar* otp, bool allowThisAddress) {
    ASSERT(otp);
    FakeNetGameClientGet().portalCalls.push_back("otp " + FakeNarrow(otp) + " allow=" + (allowThisAddress ? "1" : "0"));
}

void NetGameClientPortalSelectAlias(const wchar* alias) {
    ASSERT(alias);
    FakeNetGameClientGet().portalCalls.push_back("alias " + FakeNarrow(alias));
}

void NetGameClientPortalGetAccounts(NetPortalAccounts* out) {
    ASSERT(out);
    static std::vector<const wchar*> s_pointers;
    s_pointers.clear();
    for (const std::u16string& alias : FakeNetGameClientGet().portalAccounts)
        s_pointers.push_back(alias.c_str());
    *out = {s_pointers.data(), (u32)s_pointers.size()};
}
