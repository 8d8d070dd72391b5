// The character data tables and pools: the appearance word, attribute costs,
// experience steps over the whole u32 range, the value tables, and pools read
// across time, floors, maximum changes and a wrapping clock.
#include <gtest/gtest.h>

#include "Ov/Char/Char.h"

namespace {

// --- appearance word ---

TEST(CharDataAppearance, EverySlotRoundTripsAndTheSlotsFillTheWord) {
    u32 all = 0;
    for (u32 slot = 0; slot < CHAR_APPEARANCES; ++slot) {
        const u32 mask = CharDataAppearancePack(slot, -1);
        EXPECT_EQ(all & mask, 0u) << "slot " << slot << " overlaps";
        all |= mask;
        const i32 count = (i32)(mask >> s_appearanceSlot[slot].shift) + 1;
        const i32 low = slot == CHAR_APPEARANCE_HEIGHT ? -count / 2 : 0;
        for (i32 value = low; value < low + count; ++value) {
            // The other slots' bits set must not leak into this one.
            const u32 word = CharCliAppearancePack(slot, value) | ~mask;
            EXPECT_EQ(CharCliAppearanceUnpack(slot, word), value) << "slot " << slot;
        }
    }
    EXPECT_EQ(all, 0xFFFFFFFFu);

    // The layout itself: a 1 in each slot lands on its shift, in its width.
    const struct {
        u32 slot, shift, bits;
    } rows[] = {{0, 15, 5}, {1, 10, 5}, {2, 24, 6}, {3, 20, 4}, {4, 30, 2}, {5, 1, 4}, {6, 0, 1}, {7, 5, 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(CharDataAppearancePack(row.slot, 1), 1u << row.shift) << row.slot;
        EXPECT_EQ(CharDataAppearancePack(row.slot, -1), (u32)(((u64)1 << row.bits) - 1) << row.shift) << row.slot;
    }
    // Values wider than the slot keep their low bits only.
    EXPECT_EQ(CharDataAppearancePack(CHAR_APPEARANCE_RACE, 5), 1u << 30);
}

TEST(CharDataDeathTest, AppearanceSlotPastTheTableIsFatal) {
    EXPECT_DEATH(CharCliAppearancePack(CHAR_APPEARANCES, 1), "slot < arrsize\\(s_appearanceSlot\\)");
    EXPECT_DEATH(CharCliAppearanceUnpack(CHAR_APPEARANCES, 0), "slot < arrsize\\(s_appearanceSlot\\)");
}

// --- attribute costs ---

TEST(CharDataAttrib, CostsByRank) {
    const struct {
        u32 rank;
        i32 refund, raise;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {7, 7, 9}, {8, 9, 11}, {11, 16, 20}, {CHAR_ATTRIB_RANK_MAX, 20, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharDataAttribGetCost(c.rank), c.refund) << c.rank;
        EXPECT_EQ(CharDataAttribGetNextCost(c.rank), c.raise) << c.rank;
    }
    // Lowering gives back exactly what the raise to that rank cost.
    for (u32 rank = 0; rank < CHAR_ATTRIB_RANK_MAX; ++rank)
        EXPECT_EQ(CharDataAttribGetCost(rank + 1), CharDataAttribGetNextCost(rank)) << rank;
}

TEST(CharDataDeathTest, RankPastTheTableIsFatal) {
    EXPECT_DEATH(CharDataAttribGetCost(CHAR_ATTRIB_RANK_MAX + 1), "level < arrsize\\(s_attribPoints\\)");
    EXPECT_DEATH(CharDataAttribGetNextCost(CHAR_ATTRIB_RANK_MAX + 1), "level < arrsize\\(s_attribPoints\\)");
}

// --- experience steps ---

TEST(CharDataExperience, StepsAndRequirements) {
    const struct {
        u32 experience, step;
        u64 current, next;
    } cases[] = {
        {0, 0, 0, 2000},
        {1999, 0, 0, 2000},
        {2000, 1, 2000, 4600},
        {167999, 20, 154000, 168000},
        {168000, 21, 168000, 182600},
        {182599, 21, 168000, 182600},
        {182600, 22, 182600, 197600},
        {197599, 22, 182600, 197600},
        // The top of the u32 range: its next step lies past 32 bits.
        {0xFFFFFFFFu, 286340, 4294952600ull, 4294967600ull},
    };
    for (const auto& c : cases) {
        u64 current = 1, next = 1;
        EXPECT_EQ(CharDataExperienceGetSkills(c.experience, &current, &next), c.step) << c.experience;
        EXPECT_EQ(current, c.current) << c.experience;
        EXPECT_EQ(next, c.next) << c.experience;
    }
    EXPECT_EQ(CharDataExperienceGetSkills(2000, nullptr, nullptr), 1u);
}

// Any experience the server sends finds its step: every value of the
// quadratic range, and both sides of every step boundary above it.
TEST(CharDataExperience, EveryExperienceLiesWithinItsStep) {
    auto check = [](u32 experience) {
        u64 current = 0, next = 0;
        const u32 step = CharDataExperienceGetSkills(experience, &current, &next);
        ASSERT_EQ(current, CharDataExperienceGetSkillRequirement(step)) << experience;
        ASSERT_EQ(next, CharDataExperienceGetSkillRequirement(step + 1)) << experience;
        ASSERT_LE(current, experience) << experience;
        ASSERT_GT(next, experience) << experience;
    };
    for (u32 experience = 0; experience <= 197600; ++experience)
        check(experience);
    for (u32 step = 1; CharDataExperienceGetSkillRequirement(step) <= 0xFFFFFFFFu; ++step) {
        const u32 required = (u32)CharDataExperienceGetSkillRequirement(step);
        check(required - 1);
        check(required);
        if (required < 0xFFFFFFFFu)
            check(required + 1);
    }
    check(0xFFFFFFFFu);
}

// --- value tables ---

TEST(CharDataTable, ValuesAndIndexPastTheEnd) {
    const struct {
        u32 index, table, value;
    } cases[] = {
        {0, 0, 50},   {5, 0, 100},  {6, 0, 125},  {20, 0, 1000}, {21, 0, 1000}, {0xFFFFFFFFu, 0, 1000},
        {0, 1, 25},   {7, 1, 75},   {16, 1, 300}, {20, 1, 500},  {21, 1, 500},  {0xFFFFFFFFu, 1, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharDataGetTableValue(c.index, c.table), c.value) << c.table << ":" << c.index;
}

// --- pools ---

CharPool Pool(float current, float maximum, float regen, u32 lastUpdate) {
    CharPool pool;
    pool.current = current;
    pool.maximum = maximum;
    pool.regen = regen;
    pool.lastUpdate = lastUpdate;
    return pool;
}

TEST(CharPool, ReadsAcrossTime) {
    const CharPool fresh;
    EXPECT_EQ(fresh.current, 1.0f);
    EXPECT_EQ(fresh.maximum, 1.0f);
    EXPECT_EQ(fresh.regen, 0.0f);
    EXPECT_EQ(fresh.lastUpdate, 0u);

    const struct {
        const char* name;
        CharPool pool;
        u32 now;
        float value;
    } cases[] = {
        {"drains to 0, not below", Pool(1.0f, 1.0f, -0.5f, 0), 4000, 0.0f},
        {"drains half way", Pool(1.0f, 1.0f, -0.5f, 0), 1000, 0.5f},
        {"fills to the maximum", Pool(40.0f, 100.0f, 10.0f, 1000), 11000, 100.0f},
        {"fills part way", Pool(40.0f, 100.0f, 10.0f, 1000), 2500, 55.0f},
        {"at 0 sinks no further", Pool(0.0f, 100.0f, -3.0f, 0), 5000, 0.0f},
        {"below 0 sinks no further", Pool(-5.0f, 100.0f, -3.0f, 0), 5000, -5.0f},
        {"below 0 rises", Pool(-5.0f, 100.0f, 3.0f, 0), 2000, 1.0f},
        {"across the clock's wrap", Pool(10.0f, 100.0f, 1.0f, 0xFFFFF830u), 3000, 15.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CharPoolGet(c.pool, c.now), c.value) << c.name;
        CharPool pool = c.pool;
        EXPECT_FLOAT_EQ(CharPoolUpdate(&pool, c.now), c.value) << c.name;
        EXPECT_FLOAT_EQ(pool.current, c.value) << c.name;
        EXPECT_EQ(pool.lastUpdate, c.now) << c.name;
    }

    // Reading leaves the pool as it was; an emptied pool stays empty.
    CharPool pool = Pool(1.0f, 1.0f, -0.5f, 0);
    EXPECT_EQ(CharPoolGet(pool, 4000), 0.0f);
    EXPECT_EQ(pool.current, 1.0f);
    EXPECT_EQ(pool.lastUpdate, 0u);
    CharPoolUpdate(&pool, 4000);
    EXPECT_EQ(CharPoolGet(pool, 9000), 0.0f);
}

TEST(CharPool, SetFractionValueAndAdd) {
    CharPool pool = Pool(10.0f, 200.0f, 5.0f, 0);
    CharPoolSetFraction(&pool, 700, 0.25f);
    EXPECT_EQ(pool.current, 50.0f);
    EXPECT_EQ(pool.lastUpdate, 700u);
    CharPoolSetValue(&pool, 800, 250.0f);
    EXPECT_EQ(pool.current, 200.0f);
    EXPECT_EQ(pool.lastUpdate, 800u);
    CharPoolSetValue(&pool, 900, -7.0f);
    EXPECT_EQ(pool.current, -7.0f);

    const struct {
        float start, delta;
        bool floorFlag;
        float value;
    } cases[] = {
        {50.0f, 80.0f, true, 100.0f},   // the maximum
        {50.0f, -80.0f, true, 0.0f},    // floor 0 above 0
        {50.0f, -80.0f, false, -30.0f}, // no floor
        {-10.0f, -5.0f, true, -10.0f},  // floor at the start when not above 0
        {-10.0f, 5.0f, true, -5.0f},
        {0.0f, -1.0f, true, 0.0f},
    };
    for (const auto& c : cases) {
        CharPool added = Pool(1.0f, 100.0f, 2.0f, 0);
        EXPECT_EQ(CharPoolAdd(&added, 3000, c.start, c.delta, c.floorFlag), c.value) << c.start << " " << c.delta;
        EXPECT_EQ(added.current, c.value);
        EXPECT_EQ(added.lastUpdate, 3000u);
    }
}

TEST(CharPool, SetMaxAndRegen) {
    const struct {
        const char* name;
        float current;
        u32 from, to;
        bool keep;
        float value;
    } cases[] = {
        {"grows, kept", 40.0f, 100, 150, true, 90.0f},
        {"shrinks, kept", 40.0f, 100, 80, true, 20.0f},
        {"full grows, kept", 100.0f, 100, 150, true, 150.0f},
        {"grows, not kept", 40.0f, 100, 150, false, 40.0f},
        {"shrinks below current, not kept", 100.0f, 100, 80, false, 80.0f},
    };
    for (const auto& c : cases) {
        CharPool pool = Pool(c.current, (float)c.from, 0.0f, 0);
        EXPECT_EQ(CharPoolSetMax(&pool, 500, c.to, c.keep), 1) << c.name;
        EXPECT_EQ(pool.maximum, (float)c.to) << c.name;
        EXPECT_EQ(CharPoolGet(pool, 500), c.value) << c.name;
        EXPECT_EQ(pool.lastUpdate, 500u) << c.name;
    }

    // The same maximum changes nothing, not even the time.
    CharPool pool = Pool(40.0f, 100.0f, 10.0f, 0);
    EXPECT_EQ(CharPoolSetMax(&pool, 1000, 100, true), 0);
    EXPECT_EQ(pool.current, 40.0f);
    EXPECT_EQ(pool.lastUpdate, 0u);
    // A change first brings the pool to now: 50 at 1 s, then 50 more room.
    EXPECT_EQ(CharPoolSetMax(&pool, 1000, 150, true), 1);
    EXPECT_EQ(pool.current, 100.0f);

    // A new regen applies from now on; the old one up to now.
    EXPECT_EQ(CharPoolSetRegen(&pool, 2000, 10.0f), 0);
    EXPECT_EQ(pool.lastUpdate, 1000u);
    EXPECT_EQ(CharPoolSetRegen(&pool, 2000, -20.0f), 1);
    EXPECT_EQ(pool.current, 110.0f);
    EXPECT_EQ(pool.lastUpdate, 2000u);
    EXPECT_EQ(CharPoolGet(pool, 3000), 90.0f);
}

TEST(CharDataDeathTest, PoolPreconditions) {
    CharPool pool;
    EXPECT_DEATH(CharPoolSetFraction(&pool, 0, 1.5f), "fraction <= 1.0f");
    EXPECT_DEATH(CharPoolSetMax(&pool, 0, 0, true), "range > 0");
    EXPECT_DEATH(CharDataGetTableValue(0, CHAR_DATA_TABLES), "table < arrsize\\(s_tableValues\\)");
}

}  // namespace
