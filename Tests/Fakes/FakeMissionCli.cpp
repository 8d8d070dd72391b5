#include "Fakes/FakeMissionCli.h"

#include <cstring>

FakeMissionCli& FakeMissionCliGet() {
    static FakeMissionCli s_mission;
    return s_mission;
}

u32 MissionCliConfigGet(const wchar* name, u32 defaultValue) {
    const auto& config = FakeMissionCliGet().config;
    const auto it = config.find(name);
    return it == config.end() ? defaultValue : it->second;
}

bool MissionCliConfigIsSet(const wchar* name, u32 defaultValue) {
    return MissionCliConfigGet(name, defaultValue) != 0;
}

bool MissionCliIsGameMaster() {
    return FakeMissionCliGet().gameMaster;
}

void MissionCliSetLanguage(u32 language) {
    FakeMissionCliGet().languages.push_back(language);
}

void MissionCliSetAudioLanguage(u32 language) {
    FakeMissionCliGet().audioLanguages.push_back(language);
}

u32 MissionCliGetMapConnectKind(u32 mapId, u32) {
    const auto& kinds = FakeMissionCliGet().connectKinds;
    const auto it = kinds.find(mapId);
    return it == kinds.end() ? 17 : it->second;
}

void MissionCliGetServerAddress(u32 address[6]) {
    std::memcpy(address, FakeMissionCliGet().serverAddress, 24);
}

void MissionCliGetCurrentServerAddress(u8 address[24]) {
    std::memcpy(address, FakeMissionCliGet().serverAddress, 24);
}

bool MissionCliIsObserver() {
    return FakeMissionCliGet().observer;
}

void MissionCliOnLeave() {
    ++FakeMissionCliGet().leaves;
}

void MissionCliResetChapterMasks() {
    ++FakeMissionCliGet().chapterMaskResets;
}
