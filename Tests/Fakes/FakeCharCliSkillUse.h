// The character client's skill targets and title ranks as the fake answers
// them (beside Fakes/FakeCharCli.h): the targets each target kind accepts, the
// titles' track points and points per rank step; CharCliTitleEnum lists the
// titles in order.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "Base/Rtl/RtlTypes.h"

struct FakeCharCliSkillUse {
    std::set<std::pair<u32, u32>> targets;          // {target kind, agent} CharCliSkillTargetIsValid accepts
    std::map<u32, std::pair<u32, u32>> titleRanks;  // title -> {track points, points per rank step}
};
// Reset it with FakeCharCliSkillUseGet() = {}.
FakeCharCliSkillUse& FakeCharCliSkillUseGet();
