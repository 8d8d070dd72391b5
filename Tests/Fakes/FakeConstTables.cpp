#include "Fakes/FakeConstTables.h"

namespace {

constexpr SkillData NO_SKILL{};
constexpr MissionClientData NO_MAP{};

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

std::map<u32, MissionClientData>& FakeConstMaps() {
    static std::map<u32, MissionClientData> s_maps;
    return s_maps;
}

const MissionClientData* ConstMissionGetClientData(u32 mapId) {
    if (mapId >= CONST_MAP_IDS)
        return nullptr;
    const auto it = FakeConstMaps().find(mapId);
    return it == FakeConstMaps().end() ? &NO_MAP : &it->second;
}
