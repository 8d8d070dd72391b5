// The comm message fuzz target's start-up: the program's, then the comm
// client's messages on the game channel; the channels go at exit, before the
// registry they live in.
#pragma once

#include <cstdlib>

#include "Base/Os/OsInit.h"
#include "Net/Msg/Msg.h"
#include "Ov/Comm/CommMsg.h"

inline void CommMsgFuzzInit() {
    BaseStaticInit();
    CommMsgStaticInit();
    std::atexit(MsgChannelDestroyAll);
}
