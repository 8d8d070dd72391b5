// Start-up of the item client's tests: the event context's (the message
// layer's slot with it), then the item client's tables and slot.
#pragma once

#include "Engine/Event/Event.h"
#include "Ov/Item/ItemMsg.h"

inline void ItemTestStaticInit() {
    EventStaticInit();
    ItemMsgStaticInit();
}
