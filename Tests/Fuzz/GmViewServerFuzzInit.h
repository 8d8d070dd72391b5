// Start-up of the game view's server fuzz target (defined with the target):
// the message layer's fuzz start-up, then the agent module's and the
// character client's tables on the game channel; they stay until exit.
#pragma once

void GmViewServerFuzzStaticInit();
