// Until the skill table is built: every skill a record without icons.
#include "Ov/Const/Const.h"

namespace {

constexpr SkillData NO_SKILL{};

}  // namespace

const SkillData* ConstSkillGet(u32 skillId) {
    return skillId < CONST_SKILLS ? &NO_SKILL : nullptr;
}
