// Scripted account client state (Ov/Account/Cli/AccountCli.h): the uses
// left of each account feature and the skills the account unlocked.
#pragma once

#include <map>
#include <vector>

#include "Ov/Account/Cli/AccountCli.h"

struct FakeAccountCli {
    std::map<u32, u32> remaining;  // feature -> uses left; 0 for others
    std::vector<u32> skillUnlockBits;  // AccountCliGetSkillUnlockBits: bit n in word n / 32
};
// The script every call reads; reset it with FakeAccountCliGet() = {}.
FakeAccountCli& FakeAccountCliGet();
