// The trade client as the social clients use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Whether a trade is open with the player of that name.
bool TradeCliIsPartner(const wchar* name);
// Ends an open trade and forgets its offers (leaving a map).
void TradeCliReset();
