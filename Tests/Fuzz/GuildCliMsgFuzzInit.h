// Start-up of the guild message fuzz target (defined with the target): the
// message layer's fuzz start-up, then the guild client's tables on the game
// channel and its property slot; they stay until exit.
#pragma once

void GuildCliMsgFuzzStaticInit();
