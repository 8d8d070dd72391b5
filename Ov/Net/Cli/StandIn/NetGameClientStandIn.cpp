#include "Ov/Net/Cli/NetGameClient.h"

#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"

namespace {

// All the stand-in keeps: the auth server it was told of.
struct StandInState {
    std::mutex lock;
    wchar authServer[256] = {};
};
StandInState s_standIn;

}  // namespace

void NetGameClientSetAuthServer(const wchar* host) {
    ASSERT(host);
    std::lock_guard<std::mutex> lock(s_standIn.lock);
    StrCopy(s_standIn.authServer, host, arrsize(s_standIn.authServer));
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

void NetGameClientSetFlushInterval(u32) {}

void NetGameClientFlush() {}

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

// No login: the account state stays empty.
u32 NetGameClientGetLoginProvider() {
    return NET_LOGIN_PROVIDER_NONE;
}

u32 NetGameClientGetAccountType() {
    return 0;
}

u64 NetGameClientGetAccessBits(u32) {
    return 0;
}

u64 NetGameClientGetAccessBitsEx(u32) {
    return 0;
}

i32 NetGameClientGetTerritory() {
    return 0;
}

void NetGameClientSetTerritory(i32) {}

u32 NetGameClientGetUpgradeCount(u32) {
    return 0;
}

void NetGameClientCharacterDelete(const wchar*) {}

void NetGameClientCharacterSelect(const wchar*) {}

void NetGameClientShopGetPromotionBits() {}

u32 NetGameClientGetCounter() {
    return 0;
}

void NetGameClientIncrementCounter() {}

void NetGameClientGetCharacterInfo(const wchar*, CharacterInfo* out) {
    *out = {};
}

bool NetGameClientGetCharacter(u32, CharacterInfo* out) {
    ASSERT(out);
    *out = {};
    return false;
}

void NetGameClientGetLoginName(wchar* buffer, u32 chars) {
    ASSERTMSG(buffer, "buffer");
    if (chars)
        buffer[0] = 0;
}

bool NetGameClientGetStoredMessage(const u8*, NetStoredMessage*) {
    return false;
}

void NetGameClientSetServerLoad(float, u32) {}

void NetGameClientGetServerLoad(float* load, u32* word) {
    *load = 0;
    *word = 0;
}

u32 NetGameClientAuthDataGet(u8*) {
    return 0;
}

bool NetGameClientAuthDataIsPending() {
    return false;
}

// Nothing is read, saved or deleted; the answer comes at once, as the
// client's would, so that a screen waiting for it goes on.
namespace {

void PostResult(u32 type, const void* data, u32 bytes) {
    if (EventContext* context = EventContextGetActive())
        EventPost(context, 0, type, data, bytes);
}

}  // namespace

void NetGameClientCredentialRead() {
    NetCredentialEvent event{};
    event.result = NET_ERR_CREDENTIAL_NONE;
    PostResult(NET_EVENT_CREDENTIAL_READ, &event, sizeof(event));
}

void NetGameClientCredentialWrite(const wchar*, const wchar*) {
    const u32 result = NET_ERR_CREDENTIAL_WRITE;
    PostResult(NET_EVENT_CREDENTIAL_WRITE, &result, sizeof(result));
}

void NetGameClientCredentialDelete() {
    const u32 result = NET_ERR_CREDENTIAL_DELETE;
    PostResult(NET_EVENT_CREDENTIAL_DELETE, &result, sizeof(result));
}

void NetGameClientAcceptEula(u8) {}

i32 NetGameClientGetServerTerritory() {
    return -1;
}

// No auth server ever answers the filter list check.
i32 NetGameClientGetChatFilterStatus() {
    return -1;
}

bool NetGameClientPlatformIsActive() {
    return false;
}

bool NetGameClientPlatformNeedsLink() {
    return false;
}

// No platform: the Steam login is never offered, so these are never asked.
void NetGameClientSteamRequestTicket() {}

void NetGameClientSteamCancelTicket() {}

void NetGameClientSteamLogin(bool, const wchar*) {}

void NetGameClientSteamLinkPrompt() {}

const wchar* NetGameClientPlatformString(u32) {
    return u"";
}

// No account server: a change of address or a resend stays pending until
// the player cancels it.
void NetGameClientAccountChangeName(const wchar*, const wchar*) {}

void NetGameClientAccountResendEmail() {}

void NetGameClientAccountChangePassword(const wchar*, const wchar*) {}

void NetGameClientAccountResetPassword(const wchar*) {}

void NetGameClientAccountCreate(const wchar*, const wchar*) {}

bool NetGameClientIsLoggedIn() {
    return false;
}

void NetGameClientDistrictQuery(u32, u32, u32) {}

// No auth server names a game server, and none is reached.
void NetGameClientPlay(u32, u32, u32, u32, const wchar*, const u8*, const u8*, u32) {}

void NetGameClientGameConnect(u32, u32, const u8*, u32, u32, u32) {}

// Nothing is pending and no one is logged in.
void NetGameClientCancel(u32) {}
void NetGameClientPlayDefault() {}
void NetGameClientSetServerValues(u32, u32) {}
void NetGameClientSetDistrict(i32) {}
void NetGameClientGetGuid(u8* guid) {
    for (u32 i = 0; i < NET_ID_BYTES; ++i)
        guid[i] = 0;
}
u32 NetGameClientDisconnect(u32) {
    return 0;
}
void NetGameClientOnConnected() {}

void NetGameClientLogout() {}

void NetGameClientSetLanguage(u32) {}

bool GcPlatformIsSteamDeck() {
    return false;
}

// No account server hears the friend list or a forwarded line.
void NetGameClientFriendAdd(u32, const wchar*, const wchar*) {}

void NetGameClientFriendUpdate(const u8*, const wchar*, u32) {}

void NetGameClientFriendRename(const u8*, const wchar*) {}

void NetGameClientSetPlayerStatus(u32) {}

void NetGameClientSendCodedText(const wchar*) {}

void NetGameClientCharacterRename(const wchar*, const wchar*) {}

void NetGameClientCharacterPaidRename(const wchar*, const wchar*) {}
