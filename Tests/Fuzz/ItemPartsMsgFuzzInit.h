// Start-up of the item message fuzz target over the file table, books,
// markets and assignments (defined with the target): the message layer's fuzz
// start-up, the event context's, then the item client's tables on the game
// channel; they stay until exit.
#pragma once

void ItemPartsMsgFuzzStaticInit();
