// The skill table's shape and the rules over it: scaling, bar conflicts,
// special types, and the small effect tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "Ov/Const/Const.h"

namespace {

// Skills whose bar flags (elite, repeatable, limited) are exactly mask and
// whose title is the one given.
std::vector<u32> FindSkills(u32 mask, u32 title, size_t count) {
    // Other flag bits are left out of the comparison, so a found skill may carry flags that have
    // no part in the bar rules.
    constexpr u32 BAR_FLAGS = SKILL_FLAG_ELITE | SKILL_FLAG_REPEATABLE | SKILL_FLAG_LIMITED;
    std::vector<u32> found;
    // Id 0 marks an empty bar slot in the cases below, so the search starts at 1. It takes the
    // lowest matching ids and stops as soon as count are found.
    for (u32 id = 1; id < SKILLS && found.size() < count; ++id) {
        const SkillData* skill = ConstSkillGet(id);
        if ((skill->flags & BAR_FLAGS) == mask && skill->title == title)
            found.push_back(id);
    }
    EXPECT_EQ(found.size(), count) << "flags " << mask << " title " << title;
    // EXPECT_EQ does not end the test, so a short result is padded with 0. Callers can then index
    // up to count - 1 without reading past the vector.
    found.resize(count, 0);
    return found;
}

// The expected value is at0 + (at15 - at0) * level / 15, rounded to the nearest whole number and
// kept within 0 to INT32_MAX. Level 8 on 10 to 25 gives 10 + 15 * 8 / 15 = 18; level 5 on 0 to 1
// gives 0.33, so 0.
TEST(ConstSkill, ScaleRunsTheLineThroughBothEnds) {
    const struct {
        u32 level;
        i32 at0, at15, expected;
    } cases[] = {
        {8, 10, 25, 18},   {5, 0, 1, 0},    {9, 0, 5, 3},      {15, 30, 0, 0},     {0, 7, 99, 7},
        {15, 7, 99, 99},   {20, 0, 15, 20},  // past 15 the line goes on
        {1, 10, 0, 9},     // -0.67 rounds away from zero to -1
        {4, 0, 2, 1},      // 0.53
        {20, 10, 0, 0},    // below zero gives 0
        {3, -10, 20, 0},   // -10 + 6 is below zero
        {30, 0, 100, 200},
        // Table values and ranks far past an int: held at its largest, or 0.
        {15, 0, INT32_MAX, INT32_MAX},
        {0xFFFFFFFF, 0, 100, INT32_MAX},
        {0xFFFFFFFF, 100, 0, 0},
        {15, INT32_MIN, INT32_MAX, INT32_MAX},
        {0xFFFFFFFF, INT32_MIN, INT32_MAX, INT32_MAX},
        {0xFFFFFFFF, INT32_MAX, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.at0 << " " << c.at15);
        EXPECT_EQ(ConstSkillScale(c.level, c.at0, c.at15), c.expected);
    }
}

// The energy field of a skill is an index into a table of costs, so steps past 10 are uneven:
// index 11 gives 15 and index 12 gives 25. The list here needs a value for each index below
// CONST_SKILL_ENERGIES.
TEST(ConstSkill, EnergyTableAndSpecialTypes) {
    const u32 energy[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 25, 40, 60, 90, 135, 200, 4294967295u};
    for (u32 i = 0; i < CONST_SKILL_ENERGIES; ++i)
        EXPECT_EQ(*ConstSkillGetEnergy(i), energy[i]) << i;

    // A set's count() is 0 or 1, so it compares directly with the function's answer. The loop runs
    // to 39, past 29, the highest type that a record may hold.
    const std::set<u32> special = {3, 15, 16, 20};
    for (u32 type = 0; type < 40; ++type)
        EXPECT_EQ(ConstSkillIsSpecialType(type), special.count(type)) << type;
}

// Skills are picked by flags and title instead of by fixed ids, so the cases hold for whichever
// records match. Each kind is asked for in the number that its largest case needs.
TEST(ConstSkill, BarConflicts) {
    const std::vector<u32> plain = FindSkills(0, CHAR_TITLE_NONE, 2);
    const std::vector<u32> elite = FindSkills(SKILL_FLAG_ELITE, CHAR_TITLE_NONE, 2);
    const u32 repeatable = FindSkills(SKILL_FLAG_REPEATABLE, CHAR_TITLE_NONE, 1)[0];
    // One limited skill to place and three to fill the bar, which is what the case with a third
    // limited skill takes.
    const std::vector<u32> limited = FindSkills(SKILL_FLAG_LIMITED, CHAR_TITLE_NONE, 4);
    const std::vector<u32> title5 = FindSkills(0, 5, 2);
    const u32 title6 = FindSkills(0, 6, 1)[0];
    const u32 p = plain[0], q = plain[1], e = elite[0], f = elite[1], t = title6;
    const u32 l0 = limited[0], l1 = limited[1], l2 = limited[2], l3 = limited[3];

    // The result is a mask with bit n set for a conflict in slot n, so 1u << 1 | 1u << 4 names
    // slots 1 and 4. What the target slot holds is ignored for the elite and limited rules, as it
    // gets replaced, but it is still reported for the same skill and for titles 5 against 6.
    const struct {
        const char* what;
        u32 skill, target;
        u32 bar[8];
        u32 expected;
    } cases[] = {
        {"empty bar", p, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"same skill elsewhere", p, 0, {0, q, 0, p, 0, 0, 0, 0}, 1u << 3},
        {"same skill in the target slot", p, 2, {0, 0, p, 0, 0, 0, 0, 0}, 1u << 2},
        {"repeatable skill twice", repeatable, 0, {0, repeatable, 0, repeatable, 0, 0, 0, 0}, 0},
        {"two elites", e, 0, {0, p, 0, 0, 0, f, 0, 0}, 1u << 5},
        {"elite replacing the elite", e, 5, {0, p, 0, 0, 0, f, 0, 0}, 0},
        {"two limited allowed", l0, 0, {0, 0, 0, 0, l2, 0, l1, 0}, 0},
        {"third limited: the lowest slot", l0, 0, {0, 0, l3, 0, l2, 0, l1, 0}, 1u << 2},
        {"limited in the target slot not counted", l0, 2, {0, 0, l3, 0, l2, 0, l1, 0}, 0},
        {"limited and plain", l0, 0, {p, 0, l3, q, l2, 0, l1, 0}, 1u << 2},
        {"titles 5 and 6", title5[0], 0, {0, 0, 0, 0, 0, 0, 0, t}, 1u << 7},
        {"titles 6 and 5, target too", t, 1, {0, title5[0], 0, 0, title5[1], 0, 0, 0}, 1u << 1 | 1u << 4},
        {"titles 5 and 5", title5[0], 0, {0, 0, 0, title5[1], 0, 0, 0, 0}, 0},
        {"plain skill among elites", p, 0, {e, f, 0, 0, 0, 0, 0, 0}, 0},
    };
    // With l0 going to slot 0 and limited skills in 2, 4 and 6, the answer is slot 2 alone. With
    // target 2 the skill there drops out, two others remain, and the mask is 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConstSkillGetBarConflicts(c.skill, c.target, c.bar), c.expected);
    }
}

// Skills that decks, templates and the UI rely on, and every record within
// the bounds of its fields.
TEST(ConstSkill, RecordsKeepTheirFixedRowsAndBounds) {
    const struct {
        u32 id, player, profession;
    } fixed[] = {
        {0, 1, 0},    {2, 1, 0},   {1, 1, 1},   {446, 1, 2},   {3068, 1, 2},  {115, 1, 4},
        {40, 1, 5},   {180, 1, 6}, {814, 1, 7}, {1584, 1, 9},  {1506, 1, 10}, {3435, 0, ~0u},
    };
    for (const auto& row : fixed) {
        SCOPED_TRACE(row.id);
        const SkillData* skill = ConstSkillGet(row.id);
        // The lines below read through the pointer, so a null has to end the test here.
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->player, row.player);
        // The profession is compared for player skills only; the ~0u in the last row is a filler
        // that is never checked.
        if (row.player) {
            EXPECT_EQ(skill->profession, row.profession);
        }
    }
    // Id 0 is a real row without flags, not a null. Ids from SKILLS up return null instead of
    // stopping the program, unlike the getters of the small tables.
    EXPECT_EQ(ConstSkillGet(0)->flags, 0u);
    EXPECT_EQ(ConstSkillGet(SKILLS), nullptr);
    EXPECT_EQ(ConstSkillGet(0xFFFFFFFFu), nullptr);

    u32 players = 0, elites = 0, repeatables = 0, limiteds = 0, titles5 = 0, titles6 = 0, adrenaline = 0;
    std::set<u32> icons;
    for (u32 id = 0; id < SKILLS; ++id) {
        SCOPED_TRACE(id);
        const SkillData& s = *ConstSkillGet(id);
        // A record's id is its position in the table, which is what lets ConstSkillGet look it up
        // by index.
        ASSERT_EQ(s.id, id);
        EXPECT_LE(s.chapter, 5u);
        EXPECT_LE(s.type, 29u);
        EXPECT_LE(s.profession, 10u);
        EXPECT_LE(s.attribute, CHAR_ATTRIB_NONE);
        EXPECT_LE(s.title, CHAR_TITLE_NONE);
        EXPECT_EQ(s.zero, 0u);
        // SKILL_NONE itself is allowed and stands for no linked skill.
        EXPECT_LE(s.linkedSkill, SKILL_NONE);
        EXPECT_LE(s.bytes[1], 19u);
        EXPECT_TRUE(s.adrenaline == 0 || (s.adrenaline >= 20 && s.adrenaline <= 250));
        EXPECT_TRUE(s.timeA >= 0 && s.timeA <= 5);
        EXPECT_LE(s.values20[2], 7u);
        // The first effect must be a real one, hence the strict bound; the others may be
        // EFFECT_NONE.
        EXPECT_LT(s.effects[0], EFFECT_NONE);
        for (u32 effect : s.effects)
            EXPECT_LE(effect, EFFECT_NONE);
        EXPECT_NE(s.iconFileId, 0u);
        // insert() reports false for a value already in the set, so two skills that share an icon
        // file fail here.
        EXPECT_TRUE(icons.insert(s.iconFileId).second);
        // A player skill's attribute belongs to its profession.
        if (s.player && s.attribute != CHAR_ATTRIB_NONE) {
            const u32 owner = ConstAttribGetProfession(s.attribute);
            // A skill without a profession holds 0, while the attribute lookup answers
            // CHAR_PROFESSION_NONE, so 0 is translated before the two are compared.
            EXPECT_EQ(owner, s.profession ? s.profession : CHAR_PROFESSION_NONE);
        }
        players += s.player;
        elites += (s.flags & SKILL_FLAG_ELITE) != 0;
        repeatables += (s.flags & SKILL_FLAG_REPEATABLE) != 0;
        limiteds += (s.flags & SKILL_FLAG_LIMITED) != 0;
        titles5 += s.title == 5;
        titles6 += s.title == 6;
        adrenaline += s.adrenaline != 0;
    }
    // These are floors, not exact counts, so added rows do not break them, while a flag or field
    // read from the wrong place would tend to miss them.
    EXPECT_GT(players, SKILLS / 2);
    EXPECT_GT(elites, 100u);
    EXPECT_GT(repeatables, 10u);
    EXPECT_GT(limiteds, 10u);
    EXPECT_GT(titles5, 5u);
    EXPECT_GT(titles6, 5u);
    EXPECT_GT(adrenaline, 50u);
}

TEST(ConstSkill, SmallTablesHoldTheirFixedRows) {
    const u32 glows[] = {0x005E94, 0x409400, 0xC00000, 0x008000, 0x800080, 0x0000C0,
                         0xE987A7, 0xC8C800, 0x848EB5, 0x8CF7F7, 0x606000};
    for (u32 i = 0; i < CONST_GLOWS; ++i) {
        EXPECT_EQ(ConstGlowGet(i)->id, i);
        EXPECT_EQ(ConstGlowGet(i)->color, glows[i]) << i;
    }
    for (u32 i = 0; i < CONST_EFFECTS; ++i) {
        const ConstEffect* effect = ConstEffectGet(i);
        EXPECT_EQ(effect->id, i);
        EXPECT_EQ(effect->zero, 0u);
        // The top byte of the value is 100, so each value has the form 0x64xxxxxx. The auras below
        // keep the same rule.
        EXPECT_EQ(effect->value >> 24, 100u) << i;
    }
    for (u32 i = 0; i < CONST_AURAS; ++i) {
        EXPECT_EQ(ConstAuraGet(i)->id, i);
        EXPECT_EQ(ConstAuraGet(i)->value >> 24, 100u) << i;
    }
    // NPC markers: rows 0 and 5 alike, 3 and 4 alike, the rest differ.
    const auto files = [](u32 row) {
        const ConstNpcBang* bang = ConstNpcBangGet(row);
        // The three ids are copied into a vector so that rows compare by content and can go into a
        // set.
        return std::vector<u32>(bang->fileId, bang->fileId + 3);
    };
    EXPECT_EQ(files(0), files(5));
    EXPECT_EQ(files(3), files(4));
    std::set<std::vector<u32>> distinct;
    for (u32 i = 0; i < CONST_NPC_BANGS; ++i) {
        EXPECT_EQ(ConstNpcBangGet(i)->id, i);
        distinct.insert(files(i));
    }
    // Two pairs of equal rows fold into one entry each, so eight rows leave 6 distinct sets.
    EXPECT_EQ(distinct.size(), 6u);

    const u32 points[] = {10, 50, 50, 50, 50, 50, 50, 50, 50, 100, 100, 50, 100};
    for (u32 i = 0; i < CONST_FEATS; ++i) {
        EXPECT_EQ(ConstFeatGet(i)->id, i);
        EXPECT_EQ(ConstFeatGet(i)->points, points[i]) << i;
    }
    // Row 0 has no flags and each later row has exactly 128.
    for (u32 i = 0; i < CONST_STREAK_CLASSES; ++i)
        EXPECT_EQ(ConstStreakGetClass(i)->flags, i ? 128u : 0u) << i;
    // Both start at a value that a real pair does not hold, which shows that the call wrote to
    // each of them. The index is the last valid one; the next is in the death test.
    u32 first = ~0u, second = ~0u;
    ConstSkillGetPair(CONST_SKILL_PAIRS - 1, &first, &second);
    EXPECT_NE(first, ~0u);
    EXPECT_NE(second, ~0u);
}

// EXPECT_DEATH runs the call in a child process and matches its error output against a regular
// expression, so the brackets of the asserted expressions are escaped.
TEST(ConstSkillDeathTest, BadIndexesStopWithTheirExpression) {
    const u32 bar[8] = {};
    // Only slot 6 is out of range, and the case passes the valid skill 1, so the check on the bar
    // is reached instead of the one on the skill.
    const u32 badBar[8] = {0, 0, 0, 0, 0, 0, SKILLS, 0};
    u32 first, second;
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[] { ConstGlowGet(11); }, "index < arrsize\\(s_glow\\)"},
        {[] { ConstSkillGetEnergy(CONST_SKILL_ENERGIES); }, "index < arrsize\\(s_energyTable\\)"},
        {[] { ConstEffectGet(CONST_EFFECTS); }, "index < arrsize\\(s_effect\\)"},
        {[] { ConstAuraGet(CONST_AURAS); }, "index < arrsize\\(s_aura\\)"},
        {[] { ConstNpcBangGet(CONST_NPC_BANGS); }, "index < arrsize\\(s_npcBang\\)"},
        {[] { ConstFeatGet(CONST_FEATS); }, "index < arrsize\\(s_featData\\)"},
        {[] { ConstStreakGetClass(CONST_STREAK_CLASSES); }, "index < arrsize\\(s_streakClass\\)"},
        {[&] { ConstSkillGetPair(CONST_SKILL_PAIRS, &first, &second); }, "index < arrsize\\(s_skillPair\\)"},
        {[&] { ConstSkillGetBarConflicts(SKILLS, 0, bar); }, "skill < arrsize\\(s_skill\\)"},
        {[&] { ConstSkillGetBarConflicts(1, 0, badBar); }, "hotkeySkills\\[hotkey\\] < arrsize\\(s_skill\\)"},
        {[] { ConstSealedDeckHasSkill(1, 5, CHAR_PROFESSIONS, false); }, "profession < CHAR_PROFESSIONS"},
        {[] {
             // ConstSealedDeckBuild accepts CHAR_PROFESSIONS itself, so the first bad value is one
             // higher. ConstSealedDeckHasSkill above already refuses CHAR_PROFESSIONS.
             std::vector<u32> deck;
             ConstSealedDeckBuild(&deck, 5, 20, CHAR_PROFESSIONS + 1, false);
         },
         "profession <= CHAR_PROFESSIONS"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(c.call(), c.text);
}

}  // namespace
