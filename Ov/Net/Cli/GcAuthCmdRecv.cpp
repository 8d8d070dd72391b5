// The handlers of the auth server's replies. A reply for a transaction that
// is not pending, or not in the state the reply expects, is dropped with a
// log line; counts beyond their buffers drop the reply the same way.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcAuthRecords.h"
#include "GcTransKinds.h"

using namespace Gc;

namespace {

// The cast is unchecked, so the type constant passed in must be the one that belongs to Kind. A
// null from the lookup stays null.
template <class Kind>
Kind* FindKind(u32 transId, u32 type, u32 state, const char* reply) {
    return static_cast<Kind*>(GcTransFindKind(transId, type, state, reply));
}

// The limit itself still fits: with a maximum of 8, a count of 8 passes and 9 is dropped. Handlers
// must call this before they copy, since the counts come from the server.
bool CountFits(u32 count, u32 max, const char* reply) {
    if (count <= max)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GcAuthCmd: %s count %u above %u; dropped", reply, count, max);
    return false;
}

u32 OnString(const S2cString& rec) {
    // Type 0 asks for no particular kind; the virtual OnRecvString lets each kind make its own use
    // of the text.
    if (GcTrans* trans = GcTransFindKind(rec.transId, 0, GC_TRANS_SENT, "string"))
        trans->OnRecvString(rec.text);
    return 1;
}

u32 OnCharacter(const S2cCharacter& rec) {
    // The login is looked up only as a gate: characters are taken in while a login is waiting for
    // its replies, and go into the account rather than the transaction.
    if (!FindKind<GcTransLogin>(rec.transId, GC_TRANS_LOGIN, GC_TRANS_SENT, "character") ||
        !CountFits(rec.summaryBytes, NET_CHARACTER_SUMMARY_MAX, "character summary"))
        return 1;
    if (CharacterInfo* info = GcAccountFindCharacter(rec.name, true)) {
        info->state = 0;
        info->summaryBytes = rec.summaryBytes;
        // Cleared first because a summary may be shorter than the one before it: 20 bytes written
        // over 50 would otherwise leave 30 old ones behind. The count was checked above, so the
        // copy stays within the limit.
        std::memset(info->summary, 0, sizeof(info->summary));
        std::memcpy(info->summary, rec.summary, rec.summaryBytes);
        std::memcpy(info->id, rec.characterId, sizeof(info->id));
        info->lastWord = rec.value;
    }
    return 1;
}

u32 OnAddress(const S2cAddress& rec) {
    if (GcTrans* trans = GcTransFindKind(rec.transId, 0, GC_TRANS_SENT, "address")) {
        ExeAddress address;
        std::memcpy(&address, rec.address, sizeof(address));
        // The address is handed over before the transaction is completed, so it is in place when
        // the result is acted on. This happens whatever the result is, and trans is not used
        // afterwards.
        trans->OnRecvAddress(address, rec.value);
        GcTransComplete(rec.transId, rec.result);
    }
    return 1;
}

u32 OnPlay(const S2cPlay& rec) {
    // Accepted in any state, unlike most replies here.
    if (auto* play = FindKind<GcTransPlay>(rec.transId, GC_TRANS_PLAY, GC_TRANS_ANY_STATE, "play")) {
        play->m_event.replyValue = rec.value;
        play->m_event.replyCount = rec.count;
        std::memcpy(play->m_event.address, rec.address, sizeof(rec.address));
        play->m_event.replyWord = rec.word;
        // The state is set directly instead of through GcTransComplete, so no result code is
        // passed on at this point. It comes last, after the event's fields are filled.
        play->m_state = GC_TRANS_COMPLETE;
    }
    return 1;
}

u32 OnFriend(const S2cFriend& rec) {
    // The transaction only has to be waiting; it is neither changed nor completed here. The
    // friend's data travels in an event of its own.
    if (!GcTransFindKind(rec.transId, 0, GC_TRANS_SENT, "friend"))
        return 1;
    NetFriendEvent event{};
    event.typeOrState = rec.word;
    std::memcpy(event.friendId, rec.friendId, sizeof(event.friendId));
    StrCopy(event.friendName, rec.name, arrsize(event.friendName));
    GcPostNetEvent(NET_EVENT_FRIEND, &event, sizeof(event));
    return 1;
}

// One reply serves two kinds: a login takes the whole record, a character selection only the
// character id. That is why the lookup passes type 0 and the kind is tested afterwards.
u32 OnAccountInfo(GcAuthConn* conn, const S2cAccountInfo& rec) {
    GcTrans* trans = GcTransFindKind(rec.transId, 0, GC_TRANS_ANY_STATE, "account information");
    if (trans && trans->Type() == GC_TRANS_LOGIN) {
        // Checked before any field is written, so a login is never half filled. This return also
        // skips setting the logged-in flag below.
        if (!CountFits(rec.upgradeBytes, S2C_UPGRADE_BYTES_MAX, "upgrades"))
            return 1;
        NetLoginEvent& event = static_cast<GcTransLogin*>(trans)->m_event;
        event.territory = rec.territory;
        event.word = rec.word;
        std::memcpy(event.maskA, rec.maskA, sizeof(event.maskA));
        std::memcpy(event.maskB, rec.maskB, sizeof(event.maskB));
        std::memcpy(event.accountId, rec.accountId, sizeof(event.accountId));
        std::memcpy(event.characterId, rec.characterId, sizeof(event.characterId));
        event.accountType = rec.accountType;
        event.flag = (u8)rec.flag;
        event.counter = rec.counter;
        GcAccountSetUpgrades(rec.upgradeBytes, rec.upgrades);
    } else if (trans && trans->Type() == GC_TRANS_CHARACTER_SELECT) {
        NetCharacterSelectEvent& event = static_cast<GcTransCharacterSelect*>(trans)->m_event;
        std::memcpy(event.characterId, rec.characterId, sizeof(event.characterId));
    }
    // The flag goes on the active connection, because that is the one GcAuthCmdIsLoggedIn asks,
    // and not on the connection the reply came by.
    if (GcAuthConn* active = GcAuthCmdGetActive())
        active->flags |= GC_AUTH_FLAG_LOGGED_IN;
    (void)conn;
    return 1;
}

u32 OnStoredMessage(const S2cStoredMessage& rec, bool announce) {
    std::vector<NetStoredMessage>& messages = GcAccountGet().storedMessages;
    // Tests the size the list would have with this message added, so a full list drops the
    // newcomer and keeps what it holds.
    if (!CountFits((u32)messages.size() + 1, GC_ACCOUNT_STORED_MESSAGES_MAX, "stored messages"))
        return 1;
    NetStoredMessage& message = messages.emplace_back();
    std::memset(&message, 0, sizeof(message));
    std::memcpy(message.key, rec.key, sizeof(message.key));
    message.word = rec.word;
    StrCopy(message.name, rec.name, arrsize(message.name));
    StrCopy(message.name2, rec.name2, arrsize(message.name2));
    message.fileTime = OsTimePackedToFileTime(rec.packedTime);
    StrCopy(message.text, rec.text, arrsize(message.text));
    // Only a message that arrives as new is announced by itself, and with its key alone; the
    // message stays in the account. The others are reported together by OnStoredMessagesDone.
    if (announce)
        GcPostNetEvent(NET_EVENT_STORED_MESSAGE, rec.key, sizeof(rec.key));
    return 1;
}

// There are three outcomes: a nonzero result becomes a notice with that result as its type, a zero
// result with messages held posts their number, and a zero result with none posts nothing.
u32 OnStoredMessagesDone(u32 result) {
    if (result) {
        NetNoticeEvent event{};
        event.type = result;
        GcPostNetEvent(NET_EVENT_NOTICE, &event, sizeof(event));
    } else if (const u32 count = (u32)GcAccountGet().storedMessages.size()) {
        GcPostNetEvent(NET_EVENT_STORED_MESSAGES_DONE, &count, sizeof(count));
    }
    return 1;
}

u32 OnEmailStatus(const S2cTransWord& rec) {
    if (auto* login = FindKind<GcTransLogin>(rec.transId, GC_TRANS_LOGIN, GC_TRANS_SENT, "e-mail status")) {
        // Kept in two places: the login's event reports it with that transaction, while the
        // account's copy outlasts it.
        login->m_event.emailStatus = rec.value;
        GcAccountGet().emailStatus = rec.value;
        GcPostNetEvent(NET_EVENT_EMAIL_STATUS, &rec.value, sizeof(rec.value));
    }
    return 1;
}

u32 OnAuthData(const S2cAuthData& rec) {
    if (!FindKind<GcTransLogin>(rec.transId, GC_TRANS_LOGIN, GC_TRANS_SENT, "auth data") ||
        !CountFits(rec.bytes, NET_AUTH_DATA_MAX, "auth data"))
        return 1;
    GcAccount& account = GcAccountGet();
    account.authData.assign(rec.data, rec.data + rec.bytes);
    // The zero error marks the copy as valid, which lets NetGameClientAuthDataSave compare against
    // it and skip a save of the same bytes.
    account.authDataError = 0;
    return 1;
}

// Takes no transaction id, so it can arrive without any request. The size is tested before either
// setter runs, so masks and upgrades change together or not at all.
u32 OnRights(const S2cRights& rec) {
    if (!CountFits(rec.upgradeBytes, S2C_UPGRADE_BYTES_MAX, "upgrades"))
        return 1;
    GcAccountSetMasks(rec.maskA, rec.maskB);
    GcAccountSetUpgrades(rec.upgradeBytes, rec.upgrades);
    GcPostNetEvent(NET_EVENT_RIGHTS_CHANGED, nullptr, 0);
    return 1;
}

u32 OnDistricts(const S2cDistricts& rec) {
    auto* query = FindKind<GcTransDistrictQuery>(rec.transId, GC_TRANS_DISTRICT_QUERY, GC_TRANS_ANY_STATE,
                                                 "districts");
    // The limit bounds the number of pairs; each pair's index still needs its own check in the
    // loop.
    if (!query || !CountFits(rec.pairs, NET_DISTRICT_COUNTS, "districts"))
        return 1;
    for (u32 i = 0; i < rec.pairs; ++i) {
        // A pair with an index out of range is left out of the total as well. Starting from zero,
        // the pairs {0, 5}, {NET_DISTRICT_COUNTS, 9} and {2, 4} store 5 and 4 and give a total of
        // 9.
        if (rec.pair[i].index >= NET_DISTRICT_COUNTS)
            continue;
        query->m_event.counts[rec.pair[i].index] = rec.pair[i].count;
        query->m_event.total += rec.pair[i].count;
    }
    return 1;
}

u32 OnLoginValues(const S2cTwoValues& rec) {
    if (GcTrans* trans = GcTransFindKind(rec.transId, 0, GC_TRANS_SENT, "values")) {
        // Every kind is completed with the reply's result, but only a login has room for the two
        // values, so the kind must be tested before the cast. The values are stored before the
        // completion so that they are part of what it reports.
        if (trans->Type() == GC_TRANS_LOGIN) {
            NetLoginEvent& event = static_cast<GcTransLogin*>(trans)->m_event;
            event.values[0] = rec.first;
            event.values[1] = rec.second;
        }
        GcTransComplete(rec.transId, rec.result);
    }
    return 1;
}

u32 OnFriendStatus(const S2cFriendStatus& rec) {
    NetFriendStatusEvent event{};
    StrCopy(event.name, rec.name, arrsize(event.name));
    event.word = rec.word;
    event.firstByte = rec.firstByte;
    event.secondByte = rec.secondByte;
    event.shortWord = rec.shortWord;
    // Two message ids share this layout, and the id decides which of the two events is posted.
    GcPostNetEvent(rec.id == S2C_FRIEND_STATUS ? NET_EVENT_FRIEND_STATUS : NET_EVENT_FRIEND_STATUS_2, &event,
                   sizeof(event));
    return 1;
}

u32 OnFriendInfo(const S2cFriendInfo& rec) {
    NetFriendInfoEvent event{};
    std::memcpy(event.id, rec.friendId, sizeof(event.id));
    StrCopy(event.name, rec.name, arrsize(event.name));
    StrCopy(event.name2, rec.name2, arrsize(event.name2));
    event.word = rec.word;
    GcPostNetEvent(NET_EVENT_FRIEND_INFO, &event, sizeof(event));
    return 1;
}

u32 OnWhisper(const S2cWhisper& rec) {
    NetWhisperEvent event{};
    event.word = rec.word;
    StrCopy(event.name, rec.name, arrsize(event.name));
    StrCopy(event.text, rec.text, arrsize(event.text));
    GcPostNetEvent(NET_EVENT_WHISPER, &event, sizeof(event));
    return 1;
}

u32 OnNotice(const S2cNotice& rec) {
    NetNoticeEvent event{};
    event.type = rec.type;
    event.value = rec.value;
    StrCopy(event.text, rec.text, arrsize(rec.text));
    StrCopy(event.text2, rec.text2, arrsize(rec.text2));
    GcPostNetEvent(NET_EVENT_NOTICE, &event, sizeof(event));
    return 1;
}

// The store replies: what the store kinds report.
u32 OnShopStatus(const S2cTransWord& rec) {
    LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"%S", "Gc::RecvAuthSrv_ShopStatusResponse");
    LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"%S trans %u statusNum %u", "Gc::IGcApiAuth_RecvShopStatus",
                    rec.transId, rec.value);
    // Only notes the status; the checkout goes on waiting and is completed elsewhere.
    if (auto* checkout = FindKind<GcTransShopCheckout>(rec.transId, GC_TRANS_SHOP_CHECKOUT, GC_TRANS_SENT,
                                                       "RecvAuthSrv_ShopStatusResponse"))
        checkout->m_event.status = rec.value;
    return 1;
}

// The generation ends the catalog: its items came before it.
u32 OnShopCatalogGen(const S2cTwoValues& rec) {
    LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"%S", "Gc::RecvAuthSrv_ShopCatalogGenResponse");
    if (auto* catalog = FindKind<GcTransShopCatalog>(rec.transId, GC_TRANS_SHOP_CATALOG, GC_TRANS_SENT,
                                                     "RecvAuthSrv_ShopCatalogGenResponse")) {
        // Stored before the completion, so that the generation is there when the transaction
        // finishes.
        catalog->m_event.generation = rec.first;
        GcTransComplete(rec.transId, NET_SUCCESS);
    }
    return 1;
}

// An item past the catalog's room ends it with the items it holds.
u32 OnShopItem(const S2cShopItem& rec) {
    auto* catalog = FindKind<GcTransShopCatalog>(rec.transId, GC_TRANS_SHOP_CATALOG, GC_TRANS_SENT, "item");
    if (catalog && !catalog->AddItem(rec.value, rec.item)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GcAuthCmd: catalog of more than %u items; ended",
                         NET_SHOP_ITEMS_MAX);
        // Once completed, the catalog is no longer in the sent state, so further items for it find
        // no transaction and are dropped.
        GcTransComplete(rec.transId, NET_ERR_REPLY_OVERFLOW);
    }
    return 1;
}

u32 OnPromotionBits(const S2cTransWord& rec) {
    // Like the shop status, this stores the value without completing the transaction.
    if (auto* bits = FindKind<GcTransShopPromotionBits>(rec.transId, GC_TRANS_SHOP_PROMOTION_BITS, GC_TRANS_SENT,
                                                        "promotion bits"))
        bits->m_event.bits = rec.value;
    return 1;
}

}  // namespace

// Switches on the id in the first word and reads the record as the structure for that id, so each
// structure must match its message's layout in the receive table. The handlers in this file return
// 1 even for a dropped reply, so the caller cannot tell it from a handled one.
u32 GcAuthRecv(const u32* record, void* context) {
    auto* conn = (GcAuthConn*)context;
    ASSERT(record && conn);
    switch (record[0]) {
    case S2C_KEEP_ALIVE:
        return 1;
    case S2C_READY:
        return GcAuthCmdOnReadyMessage(conn, record[1], record[2]);
    case S2C_BETA_INVITE_COUNT:
        LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"%S", "RecvAuthSrv_BetaInviteCount");
        // The lookup's result is not used; the call is made for its check and its log line.
        GcTransFindKind(record[1], GC_TRANS_BETA_INVITE, GC_TRANS_SENT, "beta invite count");
        return 1;
    case S2C_RESULT:
        // The general ending of a request: it carries only a transaction id and a result, so any
        // kind can be finished by it.
        GcTransComplete(record[1], record[2]);
        return 1;
    case S2C_STRING:
        return OnString(*(const S2cString*)record);
    case S2C_CHARACTER:
        return OnCharacter(*(const S2cCharacter*)record);
    case S2C_ADDRESS:
        return OnAddress(*(const S2cAddress*)record);
    case S2C_PLAY:
        return OnPlay(*(const S2cPlay*)record);
    case S2C_FRIEND:
        return OnFriend(*(const S2cFriend*)record);
    case S2C_FRIEND_INFO:
        return OnFriendInfo(*(const S2cFriendInfo*)record);
    case S2C_WHISPER:
        return OnWhisper(*(const S2cWhisper*)record);
    case S2C_NOTICE:
        return OnNotice(*(const S2cNotice*)record);
    case S2C_STORED_MESSAGE:
    case S2C_STORED_MESSAGE_NEW:
        return OnStoredMessage(*(const S2cStoredMessage*)record, record[0] == S2C_STORED_MESSAGE_NEW);
    case S2C_ACCOUNT_INFO:
        return OnAccountInfo(conn, *(const S2cAccountInfo*)record);
    case S2C_STORED_MESSAGES_DONE:
        return OnStoredMessagesDone(record[1]);
    case S2C_EMAIL_STATUS:
        return OnEmailStatus(*(const S2cTransWord*)record);
    case S2C_AUTH_DATA:
        return OnAuthData(*(const S2cAuthData*)record);
    case S2C_FILTER_LIST: {
        const auto& rec = *(const S2cFilterList*)record;
        // The block's size is checked here, before the filter list code gets the data.
        if (!CountFits(rec.bytes, S2C_FILTER_BLOCK_MAX, "chat filter block"))
            return 1;
        return GcAuthCmdOnFilterList(conn, rec.bytes, rec.data);
    }
    case S2C_RIGHTS:
        return OnRights(*(const S2cRights*)record);
    case S2C_DISTRICTS:
        return OnDistricts(*(const S2cDistricts*)record);
    case S2C_LOGIN_VALUES:
        return OnLoginValues(*(const S2cTwoValues*)record);
    case S2C_SHOP_STATUS:
        return OnShopStatus(*(const S2cTransWord*)record);
    case S2C_SHOP_CATALOG_GEN:
        return OnShopCatalogGen(*(const S2cTwoValues*)record);
    case S2C_FRIEND_STATUS:
    case S2C_FRIEND_STATUS_2:
        return OnFriendStatus(*(const S2cFriendStatus*)record);
    case S2C_SHOP_ITEM:
        return OnShopItem(*(const S2cShopItem*)record);
    case S2C_SHOP_PROMOTION_BITS:
        return OnPromotionBits(*(const S2cTransWord*)record);
    default:
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"GcAuthCmd: reply %u has no handler; dropped", record[0]);
        return 1;
    }
}
