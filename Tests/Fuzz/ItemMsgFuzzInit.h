// Start-up of the item message fuzz target (defined with the target): the
// message layer's fuzz start-up, then the item client's tables on the game
// channel; they stay until exit.
#pragma once

void ItemMsgFuzzStaticInit();
