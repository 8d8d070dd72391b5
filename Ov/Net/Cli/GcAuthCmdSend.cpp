// The senders of the auth server's requests, in the argument form of the
// message layer: the id, then one entry per field.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "GcAuthCmd.h"
#include "GcTrans.h"

namespace {

// These numbers go out as the first entry of each message and are how the server tells requests
// apart, so they must not be renumbered. Ids 0, 1, 2, 13, 22 and 35 are used as plain numbers in
// GcAuthCmd.cpp and are taken too.
enum : u32 {
    C2S_SHOP_INIT = 4,
    C2S_ACCOUNT_CHANGE_NAME = 5,
    C2S_CHARACTER_DELETE = 7,
    C2S_CHARACTER_CREATE = 9,
    C2S_CHARACTER_SELECT = 10,
    C2S_DISTRICT_QUERY = 11,
    C2S_FRIEND_UPDATE = 12,
    C2S_PLAYER_STATUS = 14,
    C2S_CODED_TEXT = 17,
    C2S_ACCOUNT_RESEND_EMAIL = 23,
    C2S_ACCOUNT_RESET_PASS = 24,
    C2S_ACCOUNT_CHANGE_PASS = 25,
    C2S_FRIEND_ADD = 26,
    C2S_FRIEND_RENAME = 27,
    C2S_AUTH_DATA = 32,
    C2S_AUTH_DATA_TOTAL = 33,
    C2S_PLAY_TARGET = 37,
    C2S_LOGIN_CHOICE = 38,
    C2S_SHOP_GET_CATALOG = 39,
    C2S_PLAY = 41,
    C2S_CHARACTER_RENAME = 42,
    C2S_SHOP_CHECKOUT = 44,
    C2S_SHOP_END = 45,
    C2S_SHOP_GET_PROMOTION_BITS = 53,
    C2S_CHARACTER_PAID_RENAME = 55,
    C2S_LOGIN = 56,
    C2S_ACCOUNT_CREATE = 57,

    PLAY_MODE_TARGET = 2,  // low five bits of a mode whose request carries a target
    PLAY_MODE_MASK = 0x1F,
};

// The first entry must be the message id, which the log line also reads, so the list may not be
// empty. Without an active connection the request is dropped and the caller is not told; a
// transaction learns nothing from here.
void Send(std::initializer_list<uintptr_t> msg) {
    GcAuthConn* active = GcAuthCmdGetActive();
    if (!active) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: request %u dropped: no active connection", (u32)*msg.begin());
        return;
    }
    MsgConnSendDwords(active->conn, msg.begin(), (u32)msg.size());
}

// Only the address goes into the message, so the data must stay valid until Send returns. Entries
// are as wide as a pointer to leave room for it.
uintptr_t Ptr(const void* p) {
    return (uintptr_t)p;
}

void LogSender(const char* name) {
    LogMsg(LOG_PERF, u"%S", name);
}

}  // namespace

namespace Gc {

void GcAuthCmdSendLogin(u32 transId, const u8* userId, const u8* token, const wchar* characterName,
                        const wchar* provider) {
    Send({C2S_LOGIN, transId, Ptr(userId), Ptr(token), Ptr(characterName), Ptr(provider)});
}

// The password itself is not an argument: the caller passes a nonce, a proof and a digest. The
// byte arrays go without a length, so their sizes have to be fixed by the message's definition.
void GcAuthCmdSendAccountChangeName(u32 transId, u32 nonce, const u8* proof, const u8* newDigest,
                                    const wchar* newName) {
    LogSender("GcAuthCmdSendAccountChangeName");
    Send({C2S_ACCOUNT_CHANGE_NAME, transId, nonce, Ptr(proof), Ptr(newDigest), Ptr(newName)});
}

void GcAuthCmdSendAccountChangePass(u32 transId, u32 nonce, const u8* proof, const u8* newDigest) {
    LogSender("GcAuthCmdSendAccountChangePass");
    Send({C2S_ACCOUNT_CHANGE_PASS, transId, nonce, Ptr(proof), Ptr(newDigest)});
}

void GcAuthCmdSendAccountResendEmail(u32 transId) {
    LogSender("GcAuthCmdSendAccountResendEmail");
    Send({C2S_ACCOUNT_RESEND_EMAIL, transId});
}

void GcAuthCmdSendAccountResetPass(u32 transId, const wchar* email) {
    LogSender("GcAuthCmdSendAccountResetPass");
    Send({C2S_ACCOUNT_RESET_PASS, transId, Ptr(email)});
}

void GcAuthCmdSendAccountCreate(u32 transId, const wchar* email, const u8* digest) {
    LogSender("GcAuthCmdSendAccountCreate");
    Send({C2S_ACCOUNT_CREATE, transId, Ptr(email), Ptr(digest)});
}

void GcAuthCmdSendAuthData(u32 transId, u32 bytes, const void* data) {
    ASSERT(bytes <= NET_AUTH_DATA_MAX);
    // The total goes first, so the receiver knows how much follows. With no bytes this is the only
    // message, and it reports an empty block.
    Send({C2S_AUTH_DATA_TOTAL, transId, bytes});
    const u8* p = (const u8*)data;
    for (u32 sent = 0; sent < bytes;) {
        // The last piece is whatever is left: data of two and a half chunks goes out as a full
        // one, another full one and a half. Each piece carries the same transaction id and must be
        // sent in order, as no offset goes with it.
        const u32 chunk = std::min<u32>(bytes - sent, GC_AUTH_AUTH_DATA_CHUNK);
        Send({C2S_AUTH_DATA, transId, chunk, Ptr(p + sent)});
        sent += chunk;
    }
}

void GcAuthCmdSendCharacterDelete(u32 transId, const wchar* name) {
    Send({C2S_CHARACTER_DELETE, transId, Ptr(name)});
}

void GcAuthCmdSendCharacterCreate(u32 transId, const wchar* name, u32 summaryBytes, const void* summary) {
    ASSERT(summaryBytes <= NET_CHARACTER_SUMMARY_MAX);
    // The count stands directly before the array it measures, as it does for both arrays of the
    // shop checkout.
    Send({C2S_CHARACTER_CREATE, transId, Ptr(name), summaryBytes, Ptr(summary)});
}

void GcAuthCmdSendCharacterSelect(u32 transId, const wchar* name) {
    Send({C2S_CHARACTER_SELECT, transId, Ptr(name)});
}

void GcAuthCmdSendCharacterRename(u32 transId, const wchar* oldName, const wchar* newName) {
    LogSender("GcAuthCmdSendCharacterRename");
    Send({C2S_CHARACTER_RENAME, transId, Ptr(oldName), Ptr(newName)});
}

void GcAuthCmdSendCharacterPaidRename(u32 transId, const wchar* oldName, const wchar* newName) {
    LogSender("GcAuthCmdSendCharacterPaidRename");
    Send({C2S_CHARACTER_PAID_RENAME, transId, Ptr(oldName), Ptr(newName)});
}

void GcAuthCmdSendDistrictQuery(u32 transId, u32 first, u32 second, u32 third) {
    // The last two values change places on the way out: a query for 1, 2, 3 sends 1, 3, 2. Keep
    // this order when touching either side of the call.
    Send({C2S_DISTRICT_QUERY, transId, first, third, second});
}

void GcAuthCmdSendPlay(u32 transId, u32 mode, u32 first, u32 second, u32 territory, const u8* target, u32 extra) {
    // The target form needs the top bit clear and 2 in the low five bits. Mode 0x22 qualifies,
    // since 0x22 & 0x1F is 2; 0x80000002 does not, because of its top bit, and 11 does not either.
    // The target form leaves out extra, and the other form leaves out the target.
    if (!(mode & 0x80000000u) && (mode & PLAY_MODE_MASK) == PLAY_MODE_TARGET)
        Send({C2S_PLAY_TARGET, transId, mode, first, second, territory, Ptr(target)});
    else
        Send({C2S_PLAY, transId, mode, first, second, territory, extra});
}

void GcAuthCmdSendFriendAdd(u32 transId, u32 type, const wchar* characterName, const wchar* friendName) {
    Send({C2S_FRIEND_ADD, transId, type, Ptr(characterName), Ptr(friendName)});
}

void GcAuthCmdSendFriendRename(u32 transId, const u8* friendId, const wchar* name) {
    Send({C2S_FRIEND_RENAME, transId, Ptr(friendId), Ptr(name)});
}

// Carries no transaction id, so no reply can be matched to it.
void GcAuthCmdSendPlayerStatus(u32 status) {
    ASSERT(status <= NET_PLAYER_STATUS_MAX);
    Send({C2S_PLAYER_STATUS, status});
}

void GcAuthCmdSendShopInit(u32 transId) {
    LogSender("GcAuthCmdSendShopInit");
    Send({C2S_SHOP_INIT, transId});
}

void GcAuthCmdSendShopGetCatalog(u32 transId) {
    LogSender("GcAuthCmdSendShopGetCatalog");
    Send({C2S_SHOP_GET_CATALOG, transId});
}

void GcAuthCmdSendShopCheckout(u32 transId, const u8* steamId, u32 word, u32 count1, const u32* items1,
                               u32 count2, const u32* items2) {
    ASSERT(count1 <= NET_SHOP_ITEMS_MAX && count2 <= NET_SHOP_ITEMS_MAX);
    ASSERT(steamId);
    // The eight bytes combined give zero only if every one of them is zero, that is, for the
    // missing account NetGameClientShopCheckout already turns away.
    ASSERTMSG(steamId[0] | steamId[1] | steamId[2] | steamId[3] | steamId[4] | steamId[5] | steamId[6] | steamId[7],
              "m_steamId");
    LogMsg(LOG_PERF, u"%S transId %u", "GcAuthCmdSendShopCheckout", transId);
    Send({C2S_SHOP_CHECKOUT, transId, Ptr(steamId), word, count1, Ptr(items1), count2, Ptr(items2)});
}

void GcAuthCmdSendShopEnd(u32 transId) {
    LogSender("GcAuthCmdSendShopEnd");
    Send({C2S_SHOP_END, transId});
}

void GcAuthCmdSendShopGetPromotionBits(u32 transId) {
    LogSender("GcAuthCmdSendShopGetPromotionBits");
    Send({C2S_SHOP_GET_PROMOTION_BITS, transId});
}

}  // namespace Gc

void GcAuthCmdSendFriendUpdate(u32 transId, u32 newState, const u8* friendId) {
    Send({C2S_FRIEND_UPDATE, transId, newState, Ptr(friendId)});
}

// Senders without a transaction: nothing goes out unless the active
// connection is up.
void NetGameClientSetPlayerStatus(u32 status) {
    // A status out of range is ignored here, before the sender's assertion could stop on it.
    if (status <= NET_PLAYER_STATUS_MAX && Gc::GcAuthCmdQueryServerError(nullptr) == 0)
        Gc::GcAuthCmdSendPlayerStatus(status);
}

void NetGameClientSendCodedText(const wchar* text) {
    ASSERT(text);
    if (Gc::GcAuthCmdQueryServerError(nullptr) != 0)
        return;
    // The copy bounds the text to the message's room whatever the caller's length. It lives on the
    // stack, so the message layer must be done with it before this function returns.
    wchar copy[NET_CODED_TEXT_CHARS];
    StrCopy(copy, text, arrsize(copy));
    Send({C2S_CODED_TEXT, Ptr(copy)});
}

void NetGameClientSendLoginChoice(u8 choice) {
    if (Gc::GcAuthCmdQueryServerError(nullptr) == 0)
        Send({C2S_LOGIN_CHOICE, choice});
}

// The agreement's acceptance travels as the login choice: one byte.
void NetGameClientAcceptEula(u8 version) {
    NetGameClientSendLoginChoice(version);
}
