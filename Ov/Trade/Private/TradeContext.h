// Inside the trade client: its record in slot 22 of the thread's property
// context.
#pragma once

#include <string>
#include <vector>

#include "Ov/Trade/TradeCli.h"

struct TradeOffer {
    u32 gold = 0;
    std::vector<TradeItem> items;

    void Clear() {
        gold = 0;
        items = {};
    }
};

struct TradeCliContext {
    u32 flags = 0;    // TRADE_FLAG_*
    u32 pending = 0;  // TRADE_REQUEST_*
    // The pending request's item id and quantity, or its gold.
    u32 argA = 0;
    u32 argB = 0;
    TradeOffer own;
    TradeOffer partner;
    bool hasPartnerName = false;
    std::u16string partnerName;
};

// The thread's record; the Find form answers null where the client's slot was
// never registered (a binary that runs no trade).
TradeCliContext* TradeCliGetContext();
TradeCliContext* TradeCliFindContext();
