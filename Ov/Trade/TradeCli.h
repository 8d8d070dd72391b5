// The trade client: one trade between the player and a partner, with both
// offers (gold and items with their quantities) and the one request to the
// server that may be outstanding. The trade window drives it; the server
// answers through the trade messages.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// An offer's row: an item and the quantity offered of it.
struct TradeItem {
    u32 itemId;
    u32 quantity;
};

// The rows an offer may hold; a partner row past them is dropped.
constexpr u32 TRADE_OFFER_ROWS_MAX = 256;

// Flags of the trade.
enum : u32 {
    TRADE_FLAG_OPEN = 1u << 0,       // a trade is open
    TRADE_FLAG_SUBMITTED = 1u << 1,  // the own offer is submitted
    TRADE_FLAG_ACCEPTED = 1u << 2,   // the own side has accepted
};

// The request kinds that may be pending.
enum : u32 {
    TRADE_REQUEST_NONE = 0,
    TRADE_REQUEST_CANCEL = 1,
    TRADE_REQUEST_ACCEPT = 2,
    TRADE_REQUEST_OFFER_ITEM = 3,
    TRADE_REQUEST_REVOKE_ACCEPT = 4,
    TRADE_REQUEST_REMOVE_ITEM = 5,
    TRADE_REQUEST_MODIFY_OFFER = 6,
    TRADE_REQUEST_SUBMIT_OFFER = 7,
};

// UI messages of the trade window.
enum : u32 {
    TRADE_UI_OWN_ITEM_ADDED = 0x10000104,    // const u32*: the item id
    TRADE_UI_OWN_ITEM_REMOVED = 0x10000105,  // const u32*: the item id
    TRADE_UI_OVER = 0x10000162,              // the server ended the trade (reply 2)
    TRADE_UI_PARTNER_GOLD = 0x10000163,
    TRADE_UI_ENDED = 0x10000164,             // after the own items' removals
    TRADE_UI_OPENED = 0x10000165,            // const u32[2]: {1 asked by the partner, else 0; partner}
    TRADE_UI_SERVER_NOTICE = 0x10000166,
    TRADE_UI_PARTNER_OFFER_CLEARED = 0x10000167,
    TRADE_UI_REPLY_WAIT = 0x10000168,        // reply 3: the request stays pending
    TRADE_UI_OFFER_COUNT = 0x10000169,       // const u32*: the count
    TRADE_UI_REQUEST_REFUSED = 0x1000016A,
    TRADE_UI_REQUEST_DONE = 0x1000016B,
};

// Requests: true when sent (or, for a cancel with no trade open, when there
// is nothing to cancel); false, sending nothing, while another request is
// pending or when the request's condition fails.
bool TradeCliCancel();
bool TradeCliAccept();
bool TradeCliOfferItem(u32 itemId, u32 quantity);
bool TradeCliRevokeAccept();
bool TradeCliRemoveItem(u32 itemId);
bool TradeCliModifyOffer();
bool TradeCliSubmitOffer(u32 gold);

// The offers' fields; the rows stay valid until the offer next changes.
void TradeCliGetOwnOffer(u32* gold, u32* itemCount, const TradeItem** items);
void TradeCliGetPartnerOffer(u32* gold, u32* itemCount, const TradeItem** items);
u32 TradeCliGetFlags();
bool TradeCliIsPending();

// The partner's name as the chat log knows it (null forgets it), and whether
// a name is stored and equals this one.
void TradeCliSetPartnerName(const wchar* name);
bool TradeCliIsPartnerName(const wchar* name);

// Clears both offers, the flags and the pending request (the map connection
// changes); no UI message.
void TradeCliReset();

// Registers the client's record in its property slot, once.
void TradeCliStaticInit();
