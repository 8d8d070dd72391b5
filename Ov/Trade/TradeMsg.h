// The trade client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 0 to 7.
    TRADE_MSG_SEND_FIRST = 0,
    TRADE_MSG_SEND_LAST = 7,
    // Server to client, ids 0 to 9.
    TRADE_MSG_RECV_FIRST = 0,
    TRADE_MSG_RECV_LAST = 9,
};

// Client to server.
enum : u32 {
    TRADE_SEND_REPLY = 0,  // {u32 partner}: the answer to a partner's ask
    TRADE_SEND_CANCEL = 1,
    TRADE_SEND_OFFER_ITEM = 2,  // {u32 item id, byte quantity}
    TRADE_SEND_SUBMIT_OFFER = 3,  // {u32 gold}
    TRADE_SEND_REVOKE_ACCEPT = 4,
    TRADE_SEND_REMOVE_ITEM = 5,  // {u32 item id, byte quantity}
    TRADE_SEND_MODIFY_OFFER = 6,
    TRADE_SEND_ACCEPT = 7,
};
// Server to client.
enum : u32 {
    TRADE_RECV_ASKED = 0,          // {u32 partner}
    TRADE_RECV_REPLY = 1,          // {byte reply code}
    TRADE_RECV_OFFER_COUNT = 2,    // {byte status, u32 count}
    TRADE_RECV_PARTNER_GOLD = 3,   // {u32 gold}
    TRADE_RECV_PARTNER_ITEM = 4,   // {u32 item id, byte quantity}
    TRADE_RECV_OPENED = 5,         // {u32 partner}
    TRADE_RECV_NOTICE = 6,
    TRADE_RECV_PARTNER_REVISED = 7,
    TRADE_RECV_PARTNER_CLEARED = 8,
    TRADE_RECV_ENDED = 9,
};
// Reply codes of TRADE_RECV_REPLY.
enum : u32 {
    TRADE_REPLY_ACCEPTED = 0,
    TRADE_REPLY_REFUSED = 1,
    TRADE_REPLY_OVER = 2,
    TRADE_REPLY_WAIT = 3,
};
// The one status of TRADE_RECV_OFFER_COUNT.
constexpr u32 TRADE_STATUS_OFFER_COUNT = 0;

// The module's start-up step: registers its message tables on the game-server
// channel, once, and the client's start-up step (TradeCliStaticInit).
void TradeMsgStaticInit();
