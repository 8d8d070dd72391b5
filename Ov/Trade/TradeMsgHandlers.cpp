// The handlers of the trade client's received messages: the partner's side
// of the trade, and the server's replies to the player's requests.
#include "Ov/Trade/TradeMsgTable.h"
#include "TradeContext.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// Applies the server's trade messages to the client's record and tells the UI by frame broadcasts.
// The table at the end leads each message id through Handle, which looks up the record, to a
// handler that reads the fields from record[1] on. OnReply settles the one pending request: a
// reply holds only a code, so OnAccepted and OnRefused work from pending, argA and argB as
// TradeCli.cpp left them. The other handlers follow the partner's offer and the trade's opening
// and end. A dropped message is logged through TRADE_DROP and still returns 1.
#define TRADE_DROP(format, id, ...) \
    (LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Trade message %u dropped: " format, id, ##__VA_ARGS__), 1u)

void Broadcast(u32 msgId) {
    FrameBroadcastMessage(msgId, nullptr, nullptr);
}

// The payload points at the parameter, which lives only during the call; a receiver that keeps the
// id must copy it.
void BroadcastItem(u32 msgId, u32 itemId) {
    FrameBroadcastMessage(msgId, &itemId, nullptr);
}

// The own offer's items leave the window, then the trade is forgotten.
void EndTrade(TradeCliContext* context) {
    // Must come before own.Clear, which would leave no ids to announce: rows with items 10 and 20
    // give two removal messages.
    for (const TradeItem& item : context->own.items)
        BroadcastItem(TRADE_UI_OWN_ITEM_REMOVED, item.itemId);
    context->flags = 0;
    context->pending = TRADE_REQUEST_NONE;
    context->own.Clear();
    context->partner.Clear();
}

// Completes the request that pending names. Accept and cancel need no case: accept set its flag
// when it was sent, and a cancelled trade is emptied by a separate message.
void OnAccepted(TradeCliContext* context) {
    switch (context->pending) {
    case TRADE_REQUEST_OFFER_ITEM:
        // Holds the limit that TradeCliOfferItem tested before sending; at 256 rows nothing is
        // added or announced, yet the request still completes.
        if (context->own.items.size() < TRADE_OFFER_ROWS_MAX) {
            context->own.items.push_back({context->argA, context->argB});
            BroadcastItem(TRADE_UI_OWN_ITEM_ADDED, context->argA);
        }
        context->argA = context->argB = 0;
        break;
    case TRADE_REQUEST_REVOKE_ACCEPT:
        // Revoking withdraws the submission too, so that TradeCliSubmitOffer is allowed again:
        // flags of 7 (open, submitted, accepted) become 1.
        context->flags &= ~(TRADE_FLAG_SUBMITTED | TRADE_FLAG_ACCEPTED);
        context->argA = 0;
        break;
    case TRADE_REQUEST_REMOVE_ITEM: {
        auto& items = context->own.items;
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->itemId == context->argA && it->quantity == context->argB) {
                items.erase(it);
                BroadcastItem(TRADE_UI_OWN_ITEM_REMOVED, context->argA);
                // Leaves the loop, not the switch: erase has invalidated the iterator, and the
                // arguments and the pending mark must still be cleared. Of two equal rows only the
                // first goes.
                break;
            }
        }
        context->argA = context->argB = 0;
        break;
    }
    case TRADE_REQUEST_MODIFY_OFFER:
        // Only the flag falls; the rows and the gold stay for the player to change.
        context->flags &= ~TRADE_FLAG_SUBMITTED;
        context->argA = 0;
        break;
    case TRADE_REQUEST_SUBMIT_OFFER:
        // argA holds gold for this request, not an item id. Storing it only now keeps the earlier
        // amount after a refusal.
        context->own.gold = context->argA;
        context->argA = 0;
        break;
    default:
        break;
    }
    // Cleared before the broadcast, so that a receiver that answers with a new request is not
    // refused and its mark is not wiped afterwards.
    context->pending = TRADE_REQUEST_NONE;
    Broadcast(TRADE_UI_REQUEST_DONE);
}

// Undoes what a request changed ahead of its reply: the flags of accept and submit. The offers
// were not touched yet, so item requests only drop their arguments, and a refused cancel, revoke
// or modify has nothing to undo.
void OnRefused(TradeCliContext* context) {
    switch (context->pending) {
    case TRADE_REQUEST_ACCEPT:
        context->flags &= ~TRADE_FLAG_ACCEPTED;
        break;
    case TRADE_REQUEST_OFFER_ITEM:
    case TRADE_REQUEST_REMOVE_ITEM:
        context->argA = context->argB = 0;
        break;
    case TRADE_REQUEST_SUBMIT_OFFER:
        context->argA = 0;
        context->flags &= ~TRADE_FLAG_SUBMITTED;
        break;
    default:
        break;
    }
    context->pending = TRADE_REQUEST_NONE;
    Broadcast(TRADE_UI_REQUEST_REFUSED);
}

u32 OnReply(TradeCliContext* context, const u32* record) {
    // Once the trade has ended the flags are 0, so a late reply cannot change the emptied record.
    if (!(context->flags & TRADE_FLAG_OPEN))
        return TRADE_DROP("reply %u with no trade open", record[0], record[1]);
    switch (record[1]) {
    case TRADE_REPLY_ACCEPTED:
        OnAccepted(context);
        break;
    case TRADE_REPLY_REFUSED:
        OnRefused(context);
        break;
    case TRADE_REPLY_OVER:
        for (const TradeItem& item : context->own.items)
            BroadcastItem(TRADE_UI_OWN_ITEM_REMOVED, item.itemId);
        // Sent while the record is still filled, unlike in OnEnded, where EndTrade empties it
        // before the broadcast.
        Broadcast(TRADE_UI_OVER);
        context->flags = 0;
        context->pending = TRADE_REQUEST_NONE;
        context->own.Clear();
        context->partner.Clear();
        break;
    case TRADE_REPLY_WAIT:
        // The request is not settled: pending, argA and argB must stay for the reply that decides
        // it.
        Broadcast(TRADE_UI_REPLY_WAIT);
        break;
    default:
        break;
    }
    return 1;
}

u32 OnEnded(TradeCliContext* context, const u32*) {
    EndTrade(context);
    Broadcast(TRADE_UI_ENDED);
    return 1;
}

u32 OnPartnerGold(TradeCliContext* context, const u32* record) {
    context->partner.gold = record[1];
    Broadcast(TRADE_UI_PARTNER_GOLD);
    return 1;
}

u32 OnPartnerItem(TradeCliContext* context, const u32* record) {
    TradeOffer& partner = context->partner;
    if (partner.items.size() >= TRADE_OFFER_ROWS_MAX)
        return TRADE_DROP("item %u past the offer's %u rows", record[0], record[1], TRADE_OFFER_ROWS_MAX);
    // Stored without a broadcast, unlike the partner's gold.
    partner.items.push_back({record[1], record[2]});
    return 1;
}

u32 OnAsked(TradeCliContext* context, const u32* record) {
    context->flags |= TRADE_FLAG_OPEN;
    // The ask is answered at once by returning the partner's number, without a question to the
    // player. OnOpened sends no such answer.
    const u32 reply[2] = {TRADE_SEND_REPLY, record[1]};
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(reply), reply);
    const u32 opened[2] = {1, record[1]};
    FrameBroadcastMessage(TRADE_UI_OPENED, opened, nullptr);
    return 1;
}

u32 OnOpened(TradeCliContext* context, const u32* record) {
    context->flags |= TRADE_FLAG_OPEN;
    const u32 opened[2] = {0, record[1]};
    FrameBroadcastMessage(TRADE_UI_OPENED, opened, nullptr);
    return 1;
}

u32 OnNotice(TradeCliContext* context, const u32*) {
    Broadcast(TRADE_UI_SERVER_NOTICE);
    return 1;
}

u32 OnPartnerRevised(TradeCliContext* context, const u32*) {
    context->partner.Clear();
    // The player accepted the offer that was just cleared, so the acceptance falls with it, while
    // the submission stays. OnPartnerCleared leaves both flags alone.
    context->flags &= ~TRADE_FLAG_ACCEPTED;
    Broadcast(TRADE_UI_PARTNER_OFFER_CLEARED);
    return 1;
}

u32 OnPartnerCleared(TradeCliContext* context, const u32*) {
    context->partner.Clear();
    Broadcast(TRADE_UI_PARTNER_OFFER_CLEARED);
    return 1;
}

u32 OnOfferCount(TradeCliContext* context, const u32* record) {
    if (record[1] != TRADE_STATUS_OFFER_COUNT)
        return TRADE_DROP("status %u", record[0], record[1]);
    // The count only passes through to the UI; the record does not keep it.
    const u32 count = record[2];
    FrameBroadcastMessage(TRADE_UI_OFFER_COUNT, &count, nullptr);
    return 1;
}

// A message reaches its handler with the client's record; without one (a
// binary whose thread never made it) it is dropped.
template <u32 (*HANDLER)(TradeCliContext*, const u32*)>
u32 Handle(const u32* record, void*) {
    // Each handler given as template argument yields a plain function of the type the table holds,
    // so this lookup is written once for them all.
    TradeCliContext* context = TradeCliFindContext();
    if (!context)
        return TRADE_DROP("without the trade client's record", record[0]);
    return HANDLER(context, record);
}

}  // namespace

// constinit makes the compiler build the table, so it is ready before any start-up code registers
// it. The span is 9 - 0 + 1 = 10, and each id has its row.
constinit const std::array<MsgHandler, TRADE_MSG_RECV_SPAN> g_tradeMsgHandlers =
    MsgHandlersFromRows<TRADE_MSG_RECV_FIRST, TRADE_MSG_RECV_SPAN>(nullptr, {
        {TRADE_RECV_ASKED, Handle<OnAsked>},
        {TRADE_RECV_REPLY, Handle<OnReply>},
        {TRADE_RECV_OFFER_COUNT, Handle<OnOfferCount>},
        {TRADE_RECV_PARTNER_GOLD, Handle<OnPartnerGold>},
        {TRADE_RECV_PARTNER_ITEM, Handle<OnPartnerItem>},
        {TRADE_RECV_OPENED, Handle<OnOpened>},
        {TRADE_RECV_NOTICE, Handle<OnNotice>},
        {TRADE_RECV_PARTNER_REVISED, Handle<OnPartnerRevised>},
        {TRADE_RECV_PARTNER_CLEARED, Handle<OnPartnerCleared>},
        {TRADE_RECV_ENDED, Handle<OnEnded>},
    });
