// The start-up of the network client's tests: the program's steps that the
// client needs, the game channel's hello among them.
#pragma once

#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetCli.h"

inline void GcTestStaticInit() {
    EventStaticInit();
    MsgStaticInit();
    GcHelloMsgStaticInit();
}
