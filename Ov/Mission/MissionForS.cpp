// Placeholders for the team, observe, feat and tuning parts until they join
// the module: nothing is kept, so there is nothing to reset, every name has
// its default and no owner has a team.
#include "MissionParts.h"
#include "Ov/Mission/MissionMsg.h"

void MissionTeamReset() {}
void MissionObserveReset() {}
void MissionFeatReset() {}

bool MissionCliConfigIsSet(const wchar*, u32 defaultValue) {
    return defaultValue != 0;
}

u32 MissionCliConfigGet(const wchar*, u32 defaultValue) {
    return defaultValue;
}

u32 MissionCliFindTeamMember(u32, u32) {
    return 0;
}
