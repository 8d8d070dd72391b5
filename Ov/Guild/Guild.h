// The guild client as the other modules use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Asks for the own guild's data again; the windows hear UI message 0x100000CC.
void GuildCliRefresh();
