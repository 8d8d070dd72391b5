// Until the skill table is built: skills 0 and 2 and the sealed decks' fixed
// skills are player skills of their professions, skill 3435 is not, every
// other skill a record of zeros.
#include "Ov/Const/Const.h"

namespace {

struct Records {
    SkillData skill[SKILLS];
    Records() : skill() {
        constexpr u32 PLAYER[][2] = {{0, 0},   {2, 0},   {1, 1},   {446, 2}, {3068, 2},
                                     {115, 4}, {40, 5},  {180, 6}, {814, 7}, {1584, 9}, {1506, 10}};
        for (u32 id = 0; id < SKILLS; ++id)
            skill[id].id = id;
        for (const auto& row : PLAYER) {
            skill[row[0]].player = 1;
            skill[row[0]].profession = (u8)row[1];
        }
    }
};

const Records s_records;

}  // namespace

const SkillData* ConstSkillGet(u32 skillId) {
    return skillId < SKILLS ? &s_records.skill[skillId] : nullptr;
}
