// Start-up of the gadget message fuzz target (defined with the target): the
// message layer's fuzz start-up, then the gadget client's tables on the game
// channel; they stay until exit.
#pragma once

void GadgetMsgHandlersFuzzStaticInit();
