// Stand-in for the guild client's data until it is built: there is no guild to refresh.
#include "Ov/Guild/Guild.h"

void GuildCliRefresh() {}
