// Alone in its file so that a test's fake of the map records can take its place.
#include "Ov/Const/Private/ConstMapData.h"

const MissionClientData* ConstMissionGetClientData(u32 mapId) {
    // Map ids come from servers and files: past the table there is no record.
    return mapId < MISSIONS ? &s_missionClientData[mapId] : nullptr;
}
