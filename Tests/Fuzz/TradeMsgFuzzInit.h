// Start-up of the trade message fuzz target (defined with the target): the
// message layer's fuzz start-up, then the trade client's tables on the game
// channel; they stay until exit.
#pragma once

void TradeMsgFuzzStaticInit();
