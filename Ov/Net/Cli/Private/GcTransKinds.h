// The kinds of client transaction and their result blocks.
#pragma once

#include "GcTrans.h"
#include "Net/GameLib/GmRules.h"

namespace Gc {

// A kind whose result event is the block Event of type EventType.
template <class Event, u32 EventType>
class GcTransEvent : public GcTrans {
public:
    using GcTrans::GcTrans;
    // Value-initialized, so a field without an initializer of its own reads zero until a reply or
    // failure fills it in.
    Event m_event{};

protected:
    // Hands out a pointer into the transaction itself, not a copy, so the block is good only while
    // the transaction lives. The size is that of the whole struct, however much of it was filled.
    void EventBlock(u32* type, void** block, u32* bytes) override {
        *type = EventType;
        *block = &m_event;
        *bytes = sizeof(m_event);
    }
};

// Shared by the kinds that report a code and nothing else: resend email, auth data, shop init and
// shop end. Only the event type tells their blocks apart.
struct NetResultEvent {
    u32 result;
};

class GcTransLogin : public GcTransEvent<NetLoginEvent, NET_EVENT_LOGIN> {
public:
    GcTransLogin(const u8* userId, const u8* token, const wchar* loginName, const wchar* characterName,
                 const wchar* provider);
    ~GcTransLogin() override;
    bool Start() override;
    void Send() override;
    void OnRecvAddress(const ExeAddress& address, u32 value) override;
    void OnPostEvent() override;

    // These members have no initializers, unlike m_event, so the constructor must set them before
    // Send can read them.
    u8 m_userId[NET_ID_BYTES];
    u8 m_token[NET_ID_BYTES];  // a secret: wiped with the transaction
    wchar m_portalLoginName[NET_LOGIN_NAME_CHARS];
    bool m_noCharacter;

protected:
    void Apply() override;
};

// Requests that carry a password proof hold only digests, wiped with them.
class GcTransAccountChangeName : public GcTransEvent<NetAccountChangeNameEvent, NET_EVENT_ACCOUNT_CHANGE_NAME> {
public:
    GcTransAccountChangeName(const wchar* password, const wchar* newName);
    ~GcTransAccountChangeName() override;
    void Send() override;

    u8 m_oldDigest[GM_LOGIN_DIGEST_BYTES];
    u8 m_newDigest[GM_LOGIN_DIGEST_BYTES];

protected:
    void Apply() override;
};

// Unlike the name change, this kind declares no Apply and keeps the one it inherits.
class GcTransAccountChangePass : public GcTransEvent<NetAccountChangePassEvent, NET_EVENT_ACCOUNT_CHANGE_PASS> {
public:
    GcTransAccountChangePass(const wchar* oldPassword, const wchar* newPassword);
    ~GcTransAccountChangePass() override;
    void Send() override;

    u8 m_oldDigest[GM_LOGIN_DIGEST_BYTES];
    u8 m_newDigest[GM_LOGIN_DIGEST_BYTES];
};

class GcTransAccountResendEmail : public GcTransEvent<NetResultEvent, NET_EVENT_ACCOUNT_RESEND_EMAIL> {
public:
    GcTransAccountResendEmail();
    void Send() override;
};

class GcTransAccountResetPass : public GcTransEvent<NetAccountResetPassEvent, NET_EVENT_ACCOUNT_RESET_PASS> {
public:
    explicit GcTransAccountResetPass(const wchar* email);
    void Send() override;
};

class GcTransAccountCreate : public GcTransEvent<NetAccountCreateEvent, NET_EVENT_ACCOUNT_CREATE> {
public:
    GcTransAccountCreate(const wchar* email, const wchar* password);
    ~GcTransAccountCreate() override;
    void Send() override;

    u8 m_digest[GM_LOGIN_DIGEST_BYTES];
};

class GcTransAuthData : public GcTransEvent<NetResultEvent, NET_EVENT_AUTH_DATA> {
public:
    GcTransAuthData(u32 bytes, const void* data);
    void Send() override;

    // The count that goes with m_authData. The array is inline with a fixed capacity, so the count
    // must stay within NET_AUTH_DATA_MAX.
    u32 m_bytes;
    u8 m_authData[NET_AUTH_DATA_MAX];

protected:
    void Apply() override;
};

class GcTransCharacterDelete : public GcTransEvent<NetCharacterDeleteEvent, NET_EVENT_CHARACTER_DELETE> {
public:
    explicit GcTransCharacterDelete(const wchar* name);
    void Send() override;

protected:
    void Apply() override;
};

class GcTransCharacterSelect : public GcTransEvent<NetCharacterSelectEvent, NET_EVENT_CHARACTER_SELECT> {
public:
    explicit GcTransCharacterSelect(const wchar* name);
    void Send() override;

protected:
    void Apply() override;
};

class GcTransCharacterCreate : public GcTransEvent<NetCharacterCreateEvent, NET_EVENT_CHARACTER_CREATE> {
public:
    GcTransCharacterCreate(const wchar* name, const u8* id, u32 summaryBytes, const void* summary);
    void Send() override;

    u8 m_id[NET_ID_BYTES];

protected:
    void Apply() override;
};

// Derives from GcTrans directly and supplies its own block and EventBlock, because GcTransEvent
// can only report a type fixed at compile time. A change to the template's EventBlock therefore
// does not reach this kind.
class GcTransCharacterRename : public GcTrans {
public:
    GcTransCharacterRename(const wchar* oldName, const wchar* newName, bool paid);
    void Send() override;

    NetCharacterRenameEvent m_event{};
    bool m_paid;

protected:
    void EventBlock(u32* type, void** block, u32* bytes) override;
    void Apply() override;
};

class GcTransDistrictQuery : public GcTransEvent<NetDistrictQueryEvent, NET_EVENT_DISTRICT_QUERY> {
public:
    GcTransDistrictQuery(u32 first, u32 second, u32 third);
    void Send() override;
};

class GcTransPlay : public GcTransEvent<NetPlayEvent, NET_EVENT_PLAY> {
public:
    GcTransPlay(u32 mode, u32 first, u32 second, u32 territory, const wchar* characterName, const u8* characterId,
                const u8* target, u32 extra);
    void Send() override;

    u32 m_mode;
    u32 m_first;

protected:
    void Apply() override;
};

class GcTransGameConnect : public GcTransEvent<NetGameConnectEvent, NET_EVENT_GAME_CONNECT> {
public:
    GcTransGameConnect(u32 value, u32 mapId, const u8* address, u32 word1, u32 word2, u32 word3);
    bool Start() override;
    // Deliberately does nothing: this kind overrides Start, and a call to Send puts nothing on the
    // wire.
    void Send() override {}
};

class GcTransFriend : public GcTransEvent<NetFriendEvent, NET_EVENT_FRIEND> {
public:
    // The two constructors differ only in argument types, so the first and third arguments pick
    // the operation. A call such as (0, name, 0) with literal zeros matches both equally and does
    // not compile.
    GcTransFriend(u32 type, const wchar* characterName, const wchar* friendName);  // add
    GcTransFriend(const u8* friendId, const wchar* friendName, u32 newState);      // update
    void Send() override;
    void OnRecvString(const wchar* text) override;

    // No initializer, so both constructors must set it.
    bool m_update;
};

class GcTransFriendRename : public GcTransEvent<NetFriendRenameEvent, NET_EVENT_FRIEND_RENAME> {
public:
    GcTransFriendRename(const u8* friendId, const wchar* name);
    void Send() override;
    void OnRecvString(const wchar* text) override;
};

class GcTransShopInit : public GcTransEvent<NetResultEvent, NET_EVENT_SHOP_INIT> {
public:
    GcTransShopInit();
    void Send() override;
    void OnPostEvent() override;
};

// The event's size does not follow the number of items added: EventBlock reports the full struct
// even for an empty catalog.
class GcTransShopCatalog : public GcTransEvent<NetShopCatalogEvent, NET_EVENT_SHOP_CATALOG> {
public:
    GcTransShopCatalog();
    void Send() override;
    // False when the catalog already holds NET_SHOP_ITEMS_MAX items.
    bool AddItem(u32 value, const u8* item);
};

class GcTransShopCheckout : public GcTransEvent<NetShopCheckoutEvent, NET_EVENT_SHOP_CHECKOUT> {
public:
    // steamId is not 0.
    GcTransShopCheckout(u64 steamId, u32 count, const u32* items, const u32* secondItems, u32 word);
    void Send() override;

    // Held as bytes, so the order does not depend on the host: 0x0102 is kept as 02 01 followed by
    // six zero bytes.
    u8 m_steamId[8];  // little-endian
    u32 m_word;
    // One count covers both arrays below, which run in parallel by index. It must not pass
    // NET_SHOP_ITEMS_MAX, and entries from m_count on hold nothing meaningful.
    u32 m_count;
    u32 m_items[NET_SHOP_ITEMS_MAX];
    u32 m_secondItems[NET_SHOP_ITEMS_MAX];
};

class GcTransShopEnd : public GcTransEvent<NetResultEvent, NET_EVENT_SHOP_END> {
public:
    GcTransShopEnd();
    void Send() override;
};

class GcTransShopPromotionBits : public GcTransEvent<NetShopPromotionBitsEvent, NET_EVENT_SHOP_PROMOTION_BITS> {
public:
    GcTransShopPromotionBits();
    void Send() override;
};

}  // namespace Gc

// Packs the flags into the high 16 bits and the type into the low 16. The shift binds tighter than
// the final OR, so type 5 gives the flags moved up with 5 below them. The type must stay under
// 0x10000: 0x10005 would also set the lowest flag bit and pass for another kind.
constexpr u32 GcTransKind(u32 type, bool game = false) {
    return (GC_TRANS_FLAG | (game ? GC_TRANS_FLAG_GAME : 0u)) << 16 | type;
}
