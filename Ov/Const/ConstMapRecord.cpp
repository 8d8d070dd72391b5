// The constant tables' fake scripts its own map records in place of these.
#include "Ov/Const/Private/ConstMapData.h"

const MissionClientData* ConstMissionGetClientData(u32 mapId) {
    // Map ids come from servers and files: past the table there is no record.
    return mapId < MISSIONS ? &s_missionClientData[mapId] : nullptr;
}
