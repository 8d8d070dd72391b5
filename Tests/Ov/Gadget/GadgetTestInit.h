// Start-up of the gadget client's tests: the event context's (the message
// layer's slot with it), then the gadget client's tables and slot.
#pragma once

#include "Engine/Event/Event.h"
#include "Ov/Gadget/GadgetMsg.h"

inline void GadgetTestStaticInit() {
    EventStaticInit();
    GadgetMsgStaticInit();
}
