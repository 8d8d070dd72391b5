// Scriptable fake of the constant tables (Ov/Const/Const.h): the skill
// records are scripted; the map and text tables are the stand-in's.
// The key names and descriptions are the stand-in's too.
#pragma once

#include <map>

#include "Ov/Const/Const.h"

// Skill records by id. An id below CONST_SKILLS without one answers a record
// of zeros; ConstSkillGet answers null above the table, as the table does.
std::map<u32, SkillData>& FakeConstSkills();
