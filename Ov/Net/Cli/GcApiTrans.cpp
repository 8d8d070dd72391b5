// The network client's requests: each makes its transaction and runs the
// list.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcPortalLogin.h"
#include "GcPlatform.h"
#include "GcTransKinds.h"

using namespace Gc;

namespace {

// The store's purchases are tied to the platform's account: 0 without one.
u64 PlatformSteamId() {
    u64 id = 0;
    // Only the leading digits count: "76x" gives 0*10+7=7, then 7*10+6=76, and stops at the x. An
    // empty text, or one that starts with anything but a digit, leaves 0, which the shop requests
    // below take as no account. The text must not be null, since its first character is read at
    // once.
    for (const char* p = GcPlatformGetSteamIdText(); *p >= '0' && *p <= '9'; ++p)
        id = id * 10 + (u64)(*p - '0');
    return id;
}

}  // namespace

void NetGameClientTokenLogin(const u8* userId, const u8* token, const wchar* loginName, const wchar* characterName,
                             const wchar* provider) {
    ASSERT(userId);
    ASSERT(token);
    // The cancel has to come before the add, so that it can only reach older transactions and not
    // the login being queued.
    GcTransCancel(GC_CANCEL_ALL_KEEP_GAME);
    GcTransAdd(new GcTransLogin(userId, token, loginName, characterName, provider));
}

void NetGameClientLogout() {
    GcTransCancel(GC_CANCEL_ALL);
    // The list is run here, between the cancel and the reset, so that whatever this run does still
    // finds the account as it was before the logout.
    GcTransRun();
    GcAuthCmdSendLogout(0);
    GcAccountReset();
    GcAccount& account = GcAccountGet();
    account.characters.clear();
    const u8 none[8] = {};
    GcAccountSetMasks(none, none);
    // Zero means logged out, the same value OnDisconnected posts. GcAuthCmdSendLogout has already
    // cleared the active connection's logged-in flag, so losing that connection later does not
    // announce the same logout again.
    const u32 loggedIn = 0;
    GcPostNetEvent(NET_EVENT_LOGIN_STATE, &loggedIn, sizeof(loggedIn));
}

// Needs both a current character name in the account and the server's login on the active
// connection; an accepted login with an empty character name still reports false.
bool NetGameClientIsLoggedIn() {
    return GcAccountGet().characterName[0] && GcAuthCmdIsLoggedIn();
}

void NetGameClientAccountChangeName(const wchar* password, const wchar* newName) {
    GcTransAdd(new GcTransAccountChangeName(password, newName));
}

void NetGameClientAccountChangePassword(const wchar* oldPassword, const wchar* newPassword) {
    GcTransAdd(new GcTransAccountChangePass(oldPassword, newPassword));
}

void NetGameClientAccountResendEmail() {
    GcTransAdd(new GcTransAccountResendEmail);
}

void NetGameClientAccountResetPassword(const wchar* email) {
    GcTransAdd(new GcTransAccountResetPass(email));
}

void NetGameClientAccountCreate(const wchar* email, const wchar* password) {
    GcTransAdd(new GcTransAccountCreate(email, password));
}

// Returns true when the data is already held or a save was queued, and false when an earlier
// request is pending or nobody is logged in. True therefore does not mean that the server has
// stored anything yet.
bool NetGameClientAuthDataSave(u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    GcAccount& account = GcAccountGet();
    // The held copy is only compared while its error is 0. This test comes before the login check,
    // so saving identical data succeeds even when logged out. With 0 bytes the memcmp is skipped,
    // because data may then be null.
    if (account.authDataError == 0 && account.authData.size() == bytes &&
        (!bytes || !std::memcmp(account.authData.data(), data, bytes)))
        return true;
    if (account.authDataError == NET_PENDING || !GcAuthCmdIsLoggedIn())
        return false;
    // The local copy is replaced before the server answers, so a later save compares against the
    // newest data rather than the data last confirmed.
    account.authData.assign((const u8*)data, (const u8*)data + bytes);
    GcTransAdd(new GcTransAuthData(bytes, data));
    return true;
}

void NetGameClientCharacterCreate(const wchar* name, const u8* id, u32 summaryBytes, const void* summary) {
    GcTransAdd(new GcTransCharacterCreate(name, id, summaryBytes, summary));
}

void NetGameClientCharacterDelete(const wchar* name) {
    GcTransAdd(new GcTransCharacterDelete(name));
}

void NetGameClientCharacterSelect(const wchar* name) {
    GcTransAdd(new GcTransCharacterSelect(name));
}

void NetGameClientCharacterRename(const wchar* oldName, const wchar* newName) {
    GcTransAdd(new GcTransCharacterRename(oldName, newName, false));
}

// Shares its transaction kind with the plain rename; only the last argument differs.
void NetGameClientCharacterPaidRename(const wchar* oldName, const wchar* newName) {
    GcTransAdd(new GcTransCharacterRename(oldName, newName, true));
}

// Always fills the output: past the end it is zeroed and the result is false. With three
// characters, indexes 0 to 2 succeed and 3 fails, so a caller can count up from 0 until the first
// false.
bool NetGameClientGetCharacter(u32 index, CharacterInfo* out) {
    ASSERT(out);
    const GcAccount& account = GcAccountGet();
    if (index >= account.characters.size()) {
        std::memset(out, 0, sizeof(*out));
        return false;
    }
    *out = account.characters[index];
    return true;
}

// A null name stands for the current character. There is no result to test: when nothing matches,
// the caller gets a record of zeros.
void NetGameClientGetCharacterInfo(const wchar* name, CharacterInfo* out) {
    ASSERT(out);
    std::memset(out, 0, sizeof(*out));
    if (const CharacterInfo* info = GcAccountFindCharacter(name ? name : GcAccountGet().characterName, false))
        *out = *info;
}

void NetGameClientDistrictQuery(u32 first, u32 second, u32 third) {
    GcTransAdd(new GcTransDistrictQuery(first, second, third));
}

void NetGameClientPlay(u32 mode, u32 first, u32 second, u32 territory, const wchar* characterName,
                       const u8* characterId, const u8* target, u32 extra) {
    // Earlier game transactions go first, so that the new play request is not caught by its own
    // cancel.
    GcTransCancel(GC_CANCEL_GAME_KINDS);
    GcTransAdd(new GcTransPlay(mode, first, second, territory, characterName, characterId, target, extra));
}

void NetGameClientPlayDefault() {
    const GcAccount& account = GcAccountGet();
    wchar name[NET_CHARACTER_NAME_CHARS];
    u8 id[NET_ID_BYTES];
    // The name and id are copied to the stack because NetGameClientPlay cancels transactions
    // before it uses its arguments; the copies cannot change with the account meanwhile.
    StrCopy(name, account.characterName, arrsize(name));
    std::memcpy(id, account.characterId, sizeof(id));
    NetGameClientPlay(11, 0, 0, account.territory, name, id, nullptr, 0);
}

void NetGameClientGameConnect(u32 value, u32 mapId, const u8* address, u32 word1, u32 word2, u32 word3) {
    GcTransCancel(GC_CANCEL_GAME_RECONNECT);
    GcTransAdd(new GcTransGameConnect(value, mapId, address, word1, word2, word3));
}

void NetGameClientFriendAdd(u32 type, const wchar* characterName, const wchar* friendName) {
    GcTransAdd(new GcTransFriend(type, characterName, friendName));
}

// Uses the same transaction class as NetGameClientFriendAdd; the argument types pick the other
// constructor.
void NetGameClientFriendUpdate(const u8* friendId, const wchar* friendName, u32 newState) {
    GcTransAdd(new GcTransFriend(friendId, friendName, newState));
}

void NetGameClientFriendRename(const u8* friendId, const wchar* name) {
    GcTransAdd(new GcTransFriendRename(friendId, name));
}

void NetGameClientShopInit() {
    GcTransAdd(new GcTransShopInit);
}

void NetGameClientShopGetCatalog() {
    GcTransAdd(new GcTransShopCatalog);
}

void NetGameClientShopCheckout(u32 count, const u32* items, const u32* secondItems, u32 word) {
    // Without an account the request ends with a log line and no transaction, so no completion can
    // follow for the caller to wait on.
    const u64 steamId = PlatformSteamId();
    if (!steamId) {
        LogMsg(LOG_PERF, u"%S: No valid Steam ID found for checkout request - no store for you!",
               "NetGameClientShopCheckout");
        return;
    }
    GcTransAdd(new GcTransShopCheckout(steamId, count, items, secondItems, word));
}

void NetGameClientShopEnd() {
    GcTransAdd(new GcTransShopEnd);
}

void NetGameClientShopGetPromotionBits() {
    // The account id is only a condition here; unlike the checkout, the transaction is not given
    // it.
    if (!PlatformSteamId()) {
        LogMsg(LOG_PERF, u"%S: No valid Steam ID found for promotion bits request - no store for you!",
               "NetGameClientShopGetPromotionBits");
        return;
    }
    GcTransAdd(new GcTransShopPromotionBits);
}

// The types the screens name are the transactions' own.
static_assert((u32)NET_TRANS_PLAY == (u32)GC_TRANS_PLAY && (u32)NET_TRANS_GAME_CONNECT == (u32)GC_TRANS_GAME_CONNECT);

void NetGameClientCancel(u32 type) {
    if (type == GC_TRANS_LOGIN)
        GcPortalLoginCancel();
    // Only the low 16 bits name the type: 0x10005 & 0xFFFF is 5. The list is then run at once
    // instead of leaving the cancelled transactions to a later run.
    GcTransCancel(type & 0xFFFF);
    GcTransRun();
}
