// Placeholder bodies of the tracker's hooks until the tracker is built: no
// history, no clock-rate control (the frame's time passes unchanged), no
// connection.
#include "Engine/Agent/Private/AgentInternal.h"

AgentTracker* AgentTrackCreate() {
    return nullptr;
}

void AgentTrackDestroy(AgentTracker*) {}

void AgentTrackRegister(AgentId) {}

void AgentTrackUnregister(AgentId) {}

void AgentTrackSetControlled(AgentId) {}

void AgentTrackClearControlled(AgentId) {}

bool AgentTrackIsControlled(AgentId) {
    return false;
}

AgentId AgentTrackLastControlled() {
    return 0;
}

void AgentTrackRecord(CAgent*) {}

void AgentTrackScaleElapsed(u32*) {}

void AgentTrackPass() {}

void AgentCopyFromSync(CAgent*, CAgent*, bool) {}

void AgentSetConnection(MsgConn*) {}
