#include "Fakes/FakeMissionCli.h"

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
