// The handlers of the gadget client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "GadgetMsgHandlers.h"

constinit const std::array<MsgHandler, GADGET_MSG_RECV_SPAN> g_gadgetMsgHandlers =
    MsgHandlersNotHandled<GADGET_MSG_RECV_SPAN>();
