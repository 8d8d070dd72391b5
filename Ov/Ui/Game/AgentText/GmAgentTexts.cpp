// The agent texts over the scene; none are made yet.
#include "Ov/Ui/Game/AgentText/GmAgentText.h"

void AtReset() {}

void AtPartyReset() {}

void AtBaseEdgeUpdate(float) {}
