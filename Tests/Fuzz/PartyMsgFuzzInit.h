// Start-up of the party message fuzz target (defined with the target): the
// message layer's fuzz start-up, the event context's, then the party client's
// tables on the game channel; they stay until exit.
#pragma once

void PartyMsgFuzzStaticInit();
