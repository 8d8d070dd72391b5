// Stand-in for the mission client's tuning values until that client is
// built: the server has sent none, so every name has its default.
#include "Ov/Mission/MissionMsg.h"

bool MissionCliConfigIsSet(const wchar*, u32 defaultValue) {
    return defaultValue != 0;
}

u32 MissionCliConfigGet(const wchar*, u32 defaultValue) {
    return defaultValue;
}
