// The gadget client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Server to client: ids 263 to 277.
    GADGET_MSG_RECV_FIRST = 263,
    GADGET_MSG_RECV_LAST = 277,
    GADGET_MSG_RECV_COUNT = 15,

    GADGET_MSG_GADGET_SET = 0x107,
    GADGET_MSG_GADGET_NO_VIEW = 0x108,
    GADGET_MSG_AGENT_TEXT = 0x109,
    GADGET_MSG_DIALOG_OPTION = 0x10A,
    GADGET_MSG_TEXT_APPEND = 0x10B,
    GADGET_MSG_DIALOG_SHOW = 0x10C,
    GADGET_MSG_LAUNCH = 0x10D,
    GADGET_MSG_PROP_ANIMATE = 0x10E,
    GADGET_MSG_PROP_COLOR = 0x10F,
    GADGET_MSG_PROP_TEAM_COLOR = 0x110,
    GADGET_MSG_PROP_BLOCKERS = 0x111,
    GADGET_MSG_SET_COLOR = 0x112,
    GADGET_MSG_SET_NAME = 0x113,
    GADGET_MSG_SET_TEAM = 0x114,
    GADGET_MSG_SET_STATE = 0x115,
};

// The module's start-up step: registers its messages on the game-server
// channel and the gadget client's slot.
void GadgetMsgStaticInit();
