// Start-up of the agent message fuzz target (defined with the target): the
// message layer's fuzz start-up, then the agent module's tables on the game
// channel; they stay until exit.
#pragma once

void AgentMsgFuzzStaticInit();
