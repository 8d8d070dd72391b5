// Transactions of the friend list and of the store. The store kinds report
// their result and the replies' fields; the store's own state is kept
// elsewhere.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "GcAuthCmd.h"
#include "GcTransKinds.h"

namespace Gc {

// The form that adds a friend: typeOrState holds the type, and the friend is named by text.
GcTransFriend::GcTransFriend(u32 type, const wchar* characterName, const wchar* friendName)
    : GcTransEvent(GcTransKind(GC_TRANS_FRIEND), GC_PROTOCOL_AUTH), m_update(false) {
    ASSERT(characterName);
    ASSERT(friendName);
    m_event.typeOrState = type;
    StrCopy(m_event.characterName, characterName, arrsize(m_event.characterName));
    StrCopy(m_event.friendName, friendName, arrsize(m_event.friendName));
}

// The form that updates a friend: typeOrState holds the new state, and the friend is identified by
// id. The name serves the event and the log and is not passed to the send call.
GcTransFriend::GcTransFriend(const u8* friendId, const wchar* friendName, u32 newState)
    : GcTransEvent(GcTransKind(GC_TRANS_FRIEND), GC_PROTOCOL_AUTH), m_update(true) {
    ASSERT(friendId);
    ASSERT(friendName);
    m_event.typeOrState = newState;
    std::memcpy(m_event.friendId, friendId, sizeof(m_event.friendId));
    StrCopy(m_event.friendName, friendName, arrsize(m_event.friendName));
}

void GcTransFriend::Send() {
    if (!m_update) {
        GcAuthCmdSendFriendAdd(m_transId, m_event.typeOrState, m_event.characterName, m_event.friendName);
        return;
    }
    GcAuthCmdSendFriendUpdate(m_transId, m_event.typeOrState, m_event.friendId);
    wchar transText[16];
    StrPrintf(transText, arrsize(transText), u"%u", m_transId);
    LogMsg(LOG_DEBUG, u"GcAuthCmdSendFriendUpdate trans %s; user you; friend %s; new state %u", transText,
           m_event.friendName, m_event.typeOrState);
}

// An empty text keeps the name given by the caller; any other replaces it in the event.
void GcTransFriend::OnRecvString(const wchar* text) {
    if (text[0])
        StrCopy(m_event.friendName, text, arrsize(m_event.friendName));
}

GcTransFriendRename::GcTransFriendRename(const u8* friendId, const wchar* name)
    : GcTransEvent(GcTransKind(GC_TRANS_FRIEND_RENAME), GC_PROTOCOL_AUTH) {
    ASSERT(friendId);
    ASSERT(name);
    std::memcpy(m_event.friendId, friendId, sizeof(m_event.friendId));
    StrCopy(m_event.name, name, arrsize(m_event.name));
}

void GcTransFriendRename::Send() {
    GcAuthCmdSendFriendRename(m_transId, m_event.friendId, m_event.name);
}

// Here the reply's text is taken as it comes, so an empty one clears the name in the event.
void GcTransFriendRename::OnRecvString(const wchar* text) {
    StrCopy(m_event.name, text, arrsize(m_event.name));
}

//============================================================================
// Store
//============================================================================
GcTransShopInit::GcTransShopInit() : GcTransEvent(GcTransKind(GC_TRANS_SHOP_INIT), GC_PROTOCOL_AUTH) {}

void GcTransShopInit::Send() {
    GcAuthCmdSendShopInit(m_transId);
}

void GcTransShopInit::OnPostEvent() {
    if (m_error)
        LogMsg(LOG_PERF, u"%S error = %u", "Gc::GcTransShopInit::OnPostEvent", m_error);
    GcTrans::OnPostEvent();
}

GcTransShopCatalog::GcTransShopCatalog() : GcTransEvent(GcTransKind(GC_TRANS_SHOP_CATALOG), GC_PROTOCOL_AUTH) {}

void GcTransShopCatalog::Send() {
    GcAuthCmdSendShopGetCatalog(m_transId);
}

// Appends one item of a reply and answers false once 128 are held, leaving the event untouched.
bool GcTransShopCatalog::AddItem(u32 value, const u8* item) {
    const u32 index = m_event.itemCount;
    if (index >= NET_SHOP_ITEMS_MAX)
        return false;
    m_event.values[index] = value;
    for (u32 word = 0; word < NET_SHOP_ITEM_WORDS; ++word) {
        const u8* p = item + word * 4;
        // Each word is put together low byte first, whatever the machine's byte order or the
        // item's alignment. Bytes 4 to 7 of 01 02 00 00 become 0x201 in words[1][index], so one
        // row holds the same word of all items.
        m_event.words[word][index] = (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
    }
    // The count grows last, after every column of the new item is filled.
    m_event.itemCount = index + 1;
    return true;
}

GcTransShopCheckout::GcTransShopCheckout(u64 steamId, u32 count, const u32* items, const u32* secondItems, u32 word)
    : GcTransEvent(GcTransKind(GC_TRANS_SHOP_CHECKOUT), GC_PROTOCOL_AUTH), m_word(word), m_count(count) {
    // A zero Steam id is refused here, so the caller has to check for the platform before making
    // the transaction.
    ASSERTMSG(steamId, "m_steamId");
    ASSERT(count <= NET_SHOP_ITEMS_MAX);
    ASSERT((items && secondItems) || !count);
    // The id is split low byte first, independent of the machine's byte order: 0x0102 gives 0x02
    // in the first byte and 0x01 in the second.
    for (u32 i = 0; i < sizeof(m_steamId); ++i)
        m_steamId[i] = (u8)(steamId >> (8 * i));
    if (count) {
        std::memcpy(m_items, items, count * sizeof(u32));
        std::memcpy(m_secondItems, secondItems, count * sizeof(u32));
    }
}

void GcTransShopCheckout::Send() {
    // The reply fields are cleared before sending, so a request that is lost afterwards reports
    // zeros beside its error.
    m_event.status = 0;
    std::memset(m_event.words, 0, sizeof(m_event.words));
    // The count is passed twice, once for each list, because both hold the same number of items.
    GcAuthCmdSendShopCheckout(m_transId, m_steamId, m_word, m_count, m_items, m_count, m_secondItems);
}

GcTransShopEnd::GcTransShopEnd() : GcTransEvent(GcTransKind(GC_TRANS_SHOP_END), GC_PROTOCOL_AUTH) {}

void GcTransShopEnd::Send() {
    GcAuthCmdSendShopEnd(m_transId);
}

GcTransShopPromotionBits::GcTransShopPromotionBits()
    : GcTransEvent(GcTransKind(GC_TRANS_SHOP_PROMOTION_BITS), GC_PROTOCOL_AUTH) {}

void GcTransShopPromotionBits::Send() {
    // Cleared so that bits in the event can only come from this request's reply.
    m_event.bits = 0;
    GcAuthCmdSendShopGetPromotionBits(m_transId);
}

}  // namespace Gc
