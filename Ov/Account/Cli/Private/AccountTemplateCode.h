// Inside the account client: the template decoders on 8-bit code text, as the
// template files hold it.
#pragma once

#include "Ov/Account/Cli/AccountCli.h"

// text ends at its terminating zero or at the first character outside the
// code alphabet. True for a valid template of the kind.
bool AccountTemplateSkillFromText(const char* text, AccountTemplateDataSkill* data);
bool AccountTemplateEquipFromText(const char* text, AccountTemplateDataEquip* data);
