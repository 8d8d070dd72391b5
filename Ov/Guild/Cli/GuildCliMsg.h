// The guild client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 179 to 191.
    GUILDCLI_MSG_SEND_FIRST = 179,
    GUILDCLI_MSG_SEND_LAST = 191,
    // Server to client, ids 278 to 308.
    GUILDCLI_MSG_RECV_FIRST = 278,
    GUILDCLI_MSG_RECV_LAST = 308,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once.
void GuildCliMsgStaticInit();
