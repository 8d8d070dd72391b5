// Stand-in for the mission client until that client is built: the server has
// sent no tuning values, so every name has its default; there is no map
// connection, so the player holds no rights, a language has no server to go
// to, and no map has a game type.
#include "Ov/Mission/MissionMsg.h"

namespace {

constexpr u32 NO_GAME_TYPE = 17;

}  // namespace

bool MissionCliConfigIsSet(const wchar*, u32 defaultValue) {
    return defaultValue != 0;
}

u32 MissionCliConfigGet(const wchar*, u32 defaultValue) {
    return defaultValue;
}

bool MissionCliIsGameMaster() {
    return false;
}

void MissionCliSetLanguage(u32) {}

void MissionCliSetAudioLanguage(u32) {}

u32 MissionCliGetMapConnectKind(u32, u32) {
    return NO_GAME_TYPE;
}

void MissionCliGetServerAddress(u32 address[6]) {
    for (u32 i = 0; i < 6; ++i)
        address[i] = 0;
}

void MissionCliGetCurrentServerAddress(u8 address[24]) {
    for (u32 i = 0; i < 24; ++i)
        address[i] = 0;
}

bool MissionCliIsObserver() {
    return false;
}

void MissionCliOnLeave() {}

void MissionCliResetChapterMasks() {}
