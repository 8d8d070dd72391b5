#include "Fakes/FakeConstTables.h"

#include <vector>

namespace {

constexpr SkillData NO_SKILL{};
constexpr MissionClientData NO_MAP{};

// A scripted record, a record of zeros for another id inside the table, null
// past it.
template <class Record>
const Record* Scripted(const std::map<u32, Record>& records, u32 id, u32 tableSize, const Record& none) {
    if (id >= tableSize)
        return nullptr;
    const auto it = records.find(id);
    return it == records.end() ? &none : &it->second;
}

}  // namespace

// No string file: every constant string is empty.
const wchar* const* ConstTextGetTable() {
    static const std::vector<const wchar*> s_strings(CONST_TEXT_STRINGS, u"");
    return s_strings.data();
}

std::map<u32, SkillData>& FakeConstSkills() {
    static std::map<u32, SkillData> s_skills;
    return s_skills;
}

const SkillData* ConstSkillGet(u32 skillId) {
    return Scripted(FakeConstSkills(), skillId, CONST_SKILLS, NO_SKILL);
}

std::map<u32, MissionClientData>& FakeConstMaps() {
    static std::map<u32, MissionClientData> s_maps;
    return s_maps;
}

const MissionClientData* ConstMissionGetClientData(u32 mapId) {
    return Scripted(FakeConstMaps(), mapId, CONST_MAP_IDS, NO_MAP);
}
