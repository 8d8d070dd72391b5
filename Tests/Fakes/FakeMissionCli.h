// Scripted tuning values of the mission client (Ov/Mission/MissionMsg.h):
// the names the test sets have their values, every other name its default.
#pragma once

#include <map>
#include <string>

#include "Ov/Mission/MissionMsg.h"

struct FakeMissionCli {
    std::map<std::u16string, u32> config;
};
// The script every call reads; reset it with FakeMissionCliGet() = {}.
FakeMissionCli& FakeMissionCliGet();
