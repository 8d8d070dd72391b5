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

GcTransFriend::GcTransFriend(u32 type, const wchar* characterName, const wchar* friendName)
    : GcTransEvent(GcTransKind(GC_TRANS_FRIEND), GC_PROTOCOL_AUTH), m_update(false) {
    ASSERT(characterName);
    ASSERT(friendName);
    m_event.typeOrState = type;
    StrCopy(m_event.characterName, characterName, arrsize(m_event.characterName));
    StrCopy(m_event.friendName, friendName, arrsize(m_event.friendName));
}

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

GcTransShopCatalog::GcTransShopCatalog() : GcTransEvent(GcTransKind(GC_TRANS_SHOP_CATALOG), GC_PROTOCOL_AUTH) {}

void GcTransShopCatalog::Send() {
    GcAuthCmdSendShopGetCatalog(m_transId);
}

GcTransShopCheckout::GcTransShopCheckout(const u8* steamId, u32 word, u32 count1, const u32* items1, u32 count2,
                                         const u32* items2)
    : GcTransEvent(GcTransKind(GC_TRANS_SHOP_CHECKOUT), GC_PROTOCOL_AUTH), m_word(word), m_count1(count1),
      m_count2(count2) {
    ASSERT(steamId);
    ASSERT(count1 <= NET_SHOP_ITEMS_MAX && count2 <= NET_SHOP_ITEMS_MAX);
    ASSERT((items1 || !count1) && (items2 || !count2));
    std::memcpy(m_steamId, steamId, sizeof(m_steamId));
    if (count1)
        std::memcpy(m_items1, items1, count1 * sizeof(u32));
    if (count2)
        std::memcpy(m_items2, items2, count2 * sizeof(u32));
}

void GcTransShopCheckout::Send() {
    GcAuthCmdSendShopCheckout(m_transId, m_steamId, m_word, m_count1, m_items1, m_count2, m_items2);
}

GcTransShopEnd::GcTransShopEnd() : GcTransEvent(GcTransKind(GC_TRANS_SHOP_END), GC_PROTOCOL_AUTH) {}

void GcTransShopEnd::Send() {
    GcAuthCmdSendShopEnd(m_transId);
}

GcTransShopPromotionBits::GcTransShopPromotionBits()
    : GcTransEvent(GcTransKind(GC_TRANS_SHOP_PROMOTION_BITS), GC_PROTOCOL_AUTH) {}

void GcTransShopPromotionBits::Send() {
    GcAuthCmdSendShopGetPromotionBits(m_transId);
}

}  // namespace Gc
