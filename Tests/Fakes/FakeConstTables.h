// Scriptable fake of the constant tables (Ov/Const/Const.h): the skill and
// map records are scripted; the colour and text tables are the stand-in's,
// the key names the real tables'.
#pragma once

#include <map>

#include "Ov/Const/Const.h"

// Skill records by id. An id below CONST_SKILLS without one answers a record
// of zeros; ConstSkillGet answers null above the table, as the table does.
std::map<u32, SkillData>& FakeConstSkills();

// Map records by id. An id below CONST_MAP_IDS without one answers a record
// of zeros; ConstMissionGetClientData answers null above the table.
std::map<u32, MissionClientData>& FakeConstMaps();
