// The guild client's full reset as the other modules call it; a file of its
// own, so that a binary with the recording fake of it links the rest.
#include "GuildCliContext.h"

void GuildCliReset() {
    GuildCliFullReset(GuildCliGetContext());
    GuildCliBroadcast(UI_MSG_GUILD_LEFT, nullptr);
}
