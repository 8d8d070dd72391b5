#include "Fakes/FakeMissionCli.h"

FakeMissionCli& FakeMissionCliGet() {
    static FakeMissionCli s_mission;
    return s_mission;
}

bool MissionCliConfigIsSet(const wchar* name, u32 defaultValue) {
    const auto& config = FakeMissionCliGet().config;
    const auto it = config.find(name);
    return (it == config.end() ? defaultValue : it->second) != 0;
}
