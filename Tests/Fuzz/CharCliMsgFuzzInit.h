// Start-up of the character message fuzz target (defined with the target):
// the message layer's fuzz start-up, then the character client's tables on
// the game channel and its property slot; they stay until exit.
#pragma once

void CharCliMsgFuzzStaticInit();
