// Skill rules over the skill table (energy, scaling, bar conflicts) and the
// getters of the effect, aura, glow, NPC marker, feat and streak tables.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Private/ConstSkillData.h"

namespace {

constexpr u32 BAR_SLOTS = 8;
// The two titles whose skills never share a bar.
constexpr u32 TITLE_OPPOSED_A = 5;
constexpr u32 TITLE_OPPOSED_B = 6;
// A bar holds at most this many limited skills.
constexpr u32 LIMITED_PER_BAR = 2;

bool Opposed(u32 titleA, u32 titleB) {
    return (titleA == TITLE_OPPOSED_A && titleB == TITLE_OPPOSED_B) ||
           (titleA == TITLE_OPPOSED_B && titleB == TITLE_OPPOSED_A);
}

}  // namespace

const u32* ConstSkillGetEnergy(u32 index) {
    ASSERTMSG(index < std::size(s_energyTable), "index < arrsize(s_energyTable)");
    return &s_energyTable[index];
}

i32 ConstSkillScale(u32 level, i32 valueAt0, i32 valueAt15) {
    // The rise in double and rounded in 64 bits: table values and ranks from
    // the servers reach far past an int, their product past 64 bits.
    const double rise = ((double)valueAt15 - valueAt0) * (double)level;
    const i64 value = (i64)std::llround((float)rise / 15.0f) + valueAt0;
    if (value < 0)
        return 0;
    return value > INT32_MAX ? INT32_MAX : (i32)value;
}

u32 ConstSkillGetBarConflicts(u32 skill, u32 targetSlot, const u32 bar[8]) {
    ASSERTMSG(skill < std::size(s_skill), "skill < arrsize(s_skill)");
    const SkillData& own = s_skill[skill];
    u32 conflicts = 0;
    u32 limited = 0;
    for (u32 hotkey = BAR_SLOTS; hotkey-- > 0;) {
        ASSERTMSG(bar[hotkey] < std::size(s_skill), "hotkeySkills[hotkey] < arrsize(s_skill)");
        const SkillData& other = s_skill[bar[hotkey]];
        const bool both = hotkey != targetSlot;
        const bool marked =
            (bar[hotkey] == skill && !(own.flags & SKILL_FLAG_REPEATABLE)) ||
            (both && (own.flags & SKILL_FLAG_ELITE) && (other.flags & SKILL_FLAG_ELITE)) ||
            (both && (own.flags & SKILL_FLAG_LIMITED) && (other.flags & SKILL_FLAG_LIMITED) &&
             ++limited > LIMITED_PER_BAR) ||
            Opposed(own.title, other.title);
        if (marked)
            conflicts |= 1u << hotkey;
    }
    return conflicts;
}

u32 ConstSkillIsSpecialType(u32 type) {
    return type == 3 || type == 15 || type == 16 || type == 20;
}

const ConstEffect* ConstEffectGet(u32 index) {
    ASSERTMSG(index < std::size(s_effect), "index < arrsize(s_effect)");
    return &s_effect[index];
}

const ConstAura* ConstAuraGet(u32 index) {
    ASSERTMSG(index < std::size(s_aura), "index < arrsize(s_aura)");
    return &s_aura[index];
}

const ConstGlow* ConstGlowGet(u32 index) {
    ASSERTMSG(index < std::size(s_glow), "index < arrsize(s_glow)");
    return &s_glow[index];
}

const ConstNpcBang* ConstNpcBangGet(u32 index) {
    ASSERTMSG(index < std::size(s_npcBang), "index < arrsize(s_npcBang)");
    return &s_npcBang[index];
}

const ConstFeat* ConstFeatGet(u32 index) {
    ASSERTMSG(index < std::size(s_featData), "index < arrsize(s_featData)");
    return &s_featData[index];
}

const ConstStreakClass* ConstStreakGetClass(u32 index) {
    ASSERTMSG(index < std::size(s_streakClass), "index < arrsize(s_streakClass)");
    return &s_streakClass[index];
}

void ConstSkillGetPair(u32 index, u32* first, u32* second) {
    ASSERTMSG(index < std::size(s_skillPair), "index < arrsize(s_skillPair)");
    *first = s_skillPair[index][0];
    *second = s_skillPair[index][1];
}
