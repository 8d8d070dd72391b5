// The trade client's record in its property slot, the player's requests and
// the queries of the trade window.
#include "Ov/Trade/TradeCli.h"
#include "TradeContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Trade/TradeMsg.h"

namespace {

// Keeps one trade record per thread in a property slot and turns the player's actions into
// messages to the game server. A request checks the record, sends its message and stores its kind
// in pending; until that is cleared, further requests are refused. The server's reply names no
// item or gold, so the handlers in TradeMsgHandlers.cpp apply the change from the values left in
// argA and argB. TradeCliStaticInit must run before a record can exist.
void* Create() {
    return new TradeCliContext{};
}

void Destroy(void* object) {
    // The cast is needed: deleting through void* would not run the destructor, which frees the
    // offers' vectors and the partner's name.
    delete static_cast<TradeCliContext*>(object);
}

// Takes the length in words, message id included, and sends it in bytes: a record of 3 words is 12
// bytes.
void Send(const u32* record, u32 words) {
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, words * sizeof(u32), record);
}

void SendEmpty(u32 msgId) {
    Send(&msgId, 1);
}

// Hands out the vector's own storage, not a copy; an empty offer gives null with a count of 0.
void GetOffer(const TradeOffer& offer, u32* gold, u32* itemCount, const TradeItem** items) {
    *gold = offer.gold;
    *itemCount = u32(offer.items.size());
    *items = offer.items.empty() ? nullptr : offer.items.data();
}

const TradeItem* FindOwnItem(const TradeCliContext* context, u32 itemId) {
    for (const TradeItem& item : context->own.items)
        if (item.itemId == itemId)
            return &item;
    return nullptr;
}

}  // namespace

TradeCliContext* TradeCliFindContext() {
    return static_cast<TradeCliContext*>(PropGet(PROP_SLOT_TRADE));
}

// For callers that cannot go on without the record: an empty slot trips the assertion here, while
// TradeCliFindContext leaves the test to its caller.
TradeCliContext* TradeCliGetContext() {
    auto* context = static_cast<TradeCliContext*>(PropGet(PROP_SLOT_TRADE));
    ASSERTMSG(context, "context");
    return context;
}

bool TradeCliCancel() {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending)
        return false;
    // Nothing to cancel: no reply would come to clear a pending mark.
    if (!(context->flags & TRADE_FLAG_OPEN))
        return true;
    SendEmpty(TRADE_SEND_CANCEL);
    // The open flag and both offers stay: an accepted reply clears only this mark, and the record
    // is emptied by OnEnded or by the reply that the trade is over.
    context->pending = TRADE_REQUEST_CANCEL;
    return true;
}

bool TradeCliAccept() {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending)
        return false;
    SendEmpty(TRADE_SEND_ACCEPT);
    // Set ahead of the reply; OnRefused takes it back.
    context->flags |= TRADE_FLAG_ACCEPTED;
    context->pending = TRADE_REQUEST_ACCEPT;
    return true;
}

bool TradeCliOfferItem(u32 itemId, u32 quantity) {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending || context->own.items.size() >= TRADE_OFFER_ROWS_MAX)
        return false;
    // The quantity travels as one byte.
    const u32 record[3] = {TRADE_SEND_OFFER_ITEM, itemId, quantity & 0xFF};
    Send(record, 3);
    context->pending = TRADE_REQUEST_OFFER_ITEM;
    context->argA = itemId;
    // Masked like the byte that was sent, so that the row OnAccepted adds equals the server's: a
    // quantity of 300 travels and is kept as 44.
    context->argB = quantity & 0xFF;
    return true;
}

bool TradeCliRevokeAccept() {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending || !(context->flags & TRADE_FLAG_ACCEPTED))
        return false;
    SendEmpty(TRADE_SEND_REVOKE_ACCEPT);
    // The accepted flag stays set until the server agrees, so a refusal has nothing to restore.
    context->pending = TRADE_REQUEST_REVOKE_ACCEPT;
    return true;
}

bool TradeCliRemoveItem(u32 itemId) {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending)
        return false;
    const TradeItem* item = FindOwnItem(context, itemId);
    if (!item)
        return false;
    // The quantity comes from the row, so a removal takes the whole row; OnAccepted finds it again
    // by the id and quantity stored below.
    const u32 record[3] = {TRADE_SEND_REMOVE_ITEM, itemId, item->quantity};
    Send(record, 3);
    context->pending = TRADE_REQUEST_REMOVE_ITEM;
    context->argA = itemId;
    context->argB = item->quantity;
    return true;
}

bool TradeCliModifyOffer() {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending || !(context->flags & TRADE_FLAG_SUBMITTED))
        return false;
    // The submitted flag falls only in OnAccepted, so a refused request leaves the offer
    // submitted.
    SendEmpty(TRADE_SEND_MODIFY_OFFER);
    context->pending = TRADE_REQUEST_MODIFY_OFFER;
    return true;
}

bool TradeCliSubmitOffer(u32 gold) {
    TradeCliContext* context = TradeCliGetContext();
    if (context->pending || (context->flags & TRADE_FLAG_SUBMITTED))
        return false;
    const u32 record[2] = {TRADE_SEND_SUBMIT_OFFER, gold};
    Send(record, 2);
    context->flags |= TRADE_FLAG_SUBMITTED;
    context->pending = TRADE_REQUEST_SUBMIT_OFFER;
    // The gold waits here and reaches own.gold only on acceptance, while the submitted flag is set
    // at once and withdrawn by OnRefused.
    context->argA = gold;
    return true;
}

void TradeCliGetOwnOffer(u32* gold, u32* itemCount, const TradeItem** items) {
    GetOffer(TradeCliGetContext()->own, gold, itemCount, items);
}

void TradeCliGetPartnerOffer(u32* gold, u32* itemCount, const TradeItem** items) {
    GetOffer(TradeCliGetContext()->partner, gold, itemCount, items);
}

u32 TradeCliGetFlags() {
    return TradeCliGetContext()->flags;
}

bool TradeCliIsPending() {
    return TradeCliGetContext()->pending != TRADE_REQUEST_NONE;
}

void TradeCliSetPartnerName(const wchar* name) {
    TradeCliContext* context = TradeCliGetContext();
    context->hasPartnerName = name != nullptr;
    // A std::u16string must not be built from a null pointer, so the flag alone records that no
    // name is stored.
    context->partnerName = name ? name : u"";
}

bool TradeCliIsPartnerName(const wchar* name) {
    // The Find form makes the answer false, not an assertion, in a binary that runs no trade.
    const TradeCliContext* context = TradeCliFindContext();
    return context && context->hasPartnerName && name && StrCmp(context->partnerName.c_str(), name) == 0;
}

void TradeCliReset() {
    TradeCliContext* context = TradeCliFindContext();
    if (!context)
        return;
    context->own.Clear();
    context->partner.Clear();
    context->flags = 0;
    context->pending = TRADE_REQUEST_NONE;
    context->argA = 0;
}

void TradeCliStaticInit() {
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    PropRegisterCreateProc(PROP_SLOT_TRADE, Create);
    PropRegisterDestroyProc(PROP_SLOT_TRADE, Destroy);
}
