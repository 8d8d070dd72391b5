// The network client's message tables, as the program's start-up uses them.
#pragma once

// Registers the game-server hello's send definitions on the game-server
// channel, once.
void GcHelloMsgStaticInit();

// Registers the game-server commands and the auth channel as the network
// start does: for a program that mirrors them from the server's side without
// starting the client (the loopback server).
void GcMsgRegisterLayers();
