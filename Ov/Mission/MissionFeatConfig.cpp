// The tuning values as other modules read them. Apart from the table, so that
// a binary may take them from a fake.
#include "MissionParts.h"
#include "Ov/Mission/MissionMsg.h"

u32 MissionCliConfigGet(const wchar* name, u32 defaultValue) {
    u32 value;
    return MissionTuningFind(name, &value) ? value : defaultValue;
}

bool MissionCliConfigIsSet(const wchar* name, u32 defaultValue) {
    return MissionCliConfigGet(name, defaultValue ? 1 : 0) != 0;
}
