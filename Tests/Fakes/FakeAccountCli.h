// Scripted account client state (Ov/Account/Cli/AccountCli.h): the uses
// left of each account feature.
#pragma once

#include <map>

#include "Ov/Account/Cli/AccountCli.h"

struct FakeAccountCli {
    std::map<u32, u32> remaining;  // feature -> uses left; 0 for others
};
// The script every call reads; reset it with FakeAccountCliGet() = {}.
FakeAccountCli& FakeAccountCliGet();
