// Character numbers that the client and the UI share: attribute costs by
// rank, experience steps and two small value tables.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Ov/Char/Char.h"

// Index = rank; the last rank cannot be raised.
static constexpr i32 s_attribPoints[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 16, 20, -1};
static_assert(arrsize(s_attribPoints) == CHAR_ATTRIB_RANK_MAX + 1);

i32 CharDataAttribGetCost(u32 level) {
    ASSERTMSG(level < arrsize(s_attribPoints), "level < arrsize(s_attribPoints)");
    return level ? s_attribPoints[level - 1] : 0;
}

i32 CharDataAttribGetNextCost(u32 level) {
    ASSERTMSG(level < arrsize(s_attribPoints), "level < arrsize(s_attribPoints)");
    return s_attribPoints[level];
}

// From this step on every step needs the same experience more.
static constexpr u32 EXPERIENCE_LINEAR_STEP = 22;
static constexpr u32 EXPERIENCE_LINEAR_START = 182600;

u64 CharDataExperienceGetSkillRequirement(u32 skills) {
    if (skills >= EXPERIENCE_LINEAR_STEP)
        return 15000ull * skills - 147400;
    return (u64)skills * (300ull * skills + 1700);
}

u32 CharDataExperienceGetSkills(u32 experience, u64* current, u64* next) {
    u32 skills;
    if (experience >= EXPERIENCE_LINEAR_START) {
        // In 64 bits: the top of the u32 range would wrap the sum.
        skills = (u32)(((u64)experience + 147400) / 15000);
    } else {
        // The root of the quadratic requirement lands on the step or next to it.
        const double root = std::sqrt(1200.0 * experience + 2890000.0);
        skills = (u32)std::lround(root - 1700.0) / 600;
        if (CharDataExperienceGetSkillRequirement(skills) > experience)
            --skills;
        else if (CharDataExperienceGetSkillRequirement(skills + 1) <= experience)
            ++skills;
    }
    ASSERTMSG(experience >= CharDataExperienceGetSkillRequirement(skills),
              "experience >= CharDataExperienceGetSkillRequirement(skills)");
    if (current)
        *current = CharDataExperienceGetSkillRequirement(skills);
    if (next)
        *next = CharDataExperienceGetSkillRequirement(skills + 1);
    return skills;
}

static constexpr u32 s_tableValues[CHAR_DATA_TABLES][21] = {
    {50, 60, 70, 80, 90, 100, 125, 150, 175, 200, 250, 300, 350, 400, 475, 550, 625, 700, 800, 900, 1000},
    {25, 30, 35, 40, 45, 50, 60, 75, 90, 100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450, 500},
};

u32 CharDataGetTableValue(u32 index, u32 table) {
    ASSERT(table < arrsize(s_tableValues));
    const u32 last = (u32)arrsize(s_tableValues[table]) - 1;
    return s_tableValues[table][index < last ? index : last];
}
