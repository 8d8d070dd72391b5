// The tournament list is not kept yet: no tournament is listed, and the
// player has no entry.
#include "Ov/Mission/MissionMsg.h"

const MissionTourn* MissionCliTournGet(u32) {
    return nullptr;
}

bool MissionCliTournHasEntry(u32) {
    return false;
}

void MissionCliTournUpdateNotice() {}
