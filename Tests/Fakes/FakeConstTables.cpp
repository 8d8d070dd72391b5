#include "Fakes/FakeConstTables.h"

namespace {

constexpr SkillData NO_SKILL{};

}  // namespace

std::map<u32, SkillData>& FakeConstSkills() {
    static std::map<u32, SkillData> s_skills;
    return s_skills;
}

const SkillData* ConstSkillGet(u32 skillId) {
    if (skillId >= CONST_SKILLS)
        return nullptr;
    const auto it = FakeConstSkills().find(skillId);
    return it == FakeConstSkills().end() ? &NO_SKILL : &it->second;
}
