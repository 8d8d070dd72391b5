// The team lookup by token for the character client. Apart from the team
// table's other queries, so that a binary may take it from a stand-in.
#include "MissionParts.h"

#include "Base/Os/OsErr.h"
#include "Ov/Mission/MissionMsg.h"

u32 MissionCliFindTeamMember(u32 teamToken, u32 index) {
    ASSERTMSG(MissionCliGetMapKind() == MISSION_MAP_GAME, "context->map == MISSION_MAP_GAME");
    return MissionTeamFindMember(teamToken, index);
}
