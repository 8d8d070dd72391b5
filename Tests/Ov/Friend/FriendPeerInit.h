// The start-up of the friend list's peer test: the network client's steps,
// and the text engine of the chat lines, before the peer mirrors the
// channels.
#pragma once

#include "Engine/Text/Text.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void FriendPeerTestStaticInit() {
    GcTestStaticInit();
    TextStaticInit();
}
