// OvAgentTrace -world <file> [-ms n]: the mission client and the agent
// simulation headless against the loopback server's map road of a demo
// world, on a stepped clock; see AgentTrace.h for what it prints.
#include "AgentTrace.h"
#include "Base/Os/OsInit.h"

int main(int argc, char** argv) {
    BaseStaticInit();
    AgentTraceStaticInit();
    return AgentTraceMain(argc, argv);
}
