// Stand-in until the trade client is built: no trade is ever open.
#include "Ov/Trade/TradeCli.h"

bool TradeCliIsPartner(const wchar*) {
    return false;
}

void TradeCliReset() {}
