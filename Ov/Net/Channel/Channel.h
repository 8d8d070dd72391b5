// The game-server channel's message tables. Their ids follow from the order
// in which the modules register them, so both ends of the channel register
// them through this one function.
#pragma once

// Registers every module's message tables on the game-server channel, in
// order: the program's start-up and the loopback game server call it.
void ChannelGameStaticInit();
