// Inside the gadget client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Gadget/GadgetMsg.h"

// Logs that the message is not handled yet and drops it; the connection
// goes on.
u32 GadgetMsgNotHandled(const u32* record, void* context);

// The handler of each received message by id - GADGET_MSG_RECV_FIRST; the
// receivers take their entries as they are built.
constexpr std::array<MsgHandler, GADGET_MSG_RECV_LAST - GADGET_MSG_RECV_FIRST + 1> GadgetMsgHandlers() {
    std::array<MsgHandler, GADGET_MSG_RECV_LAST - GADGET_MSG_RECV_FIRST + 1> handlers{};
    handlers.fill(GadgetMsgNotHandled);
    return handlers;
}
inline constexpr auto g_gadgetMsgHandlers = GadgetMsgHandlers();
