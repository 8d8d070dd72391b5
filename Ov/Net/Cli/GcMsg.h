// The network client's message tables, as the program's start-up uses them.
#pragma once

// Registers the game-server hello's send definitions on the game-server
// channel, once.
void GcHelloMsgStaticInit();
