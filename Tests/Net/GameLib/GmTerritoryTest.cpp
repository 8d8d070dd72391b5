// Territory compatibility, district languages and the entropy pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "Net/GameLib/GmRules.h"

TEST(GmTerritory, CompatibilityTable) {
    struct Case {
        i32 territory, district;
        bool compatible;
    };
    // Territories 0, 3 and 4 mix with one another and may enter the international district. 5 and
    // 6 match only themselves. Values out of range fail even when both sides are equal, as with 7
    // and 7, and the international value is valid only as a district.
    const Case cases[] = {
        {3, 0, true},   {0, 4, true},   {4, 4, true},   {5, 0, false}, {0, 5, false},
        {5, 5, true},   {6, 6, true},   {5, 6, false},  {6, 5, false}, {0, TERRITORY_INTERNATIONAL, true},
        {4, TERRITORY_INTERNATIONAL, true}, {5, TERRITORY_INTERNATIONAL, false},
        {6, TERRITORY_INTERNATIONAL, false}, {7, 7, false}, {7, 0, false}, {0, 7, false},
        {-1, 0, false}, {TERRITORY_INTERNATIONAL, TERRITORY_INTERNATIONAL, false}, {0, -1, false},
        {100, TERRITORY_INTERNATIONAL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GmTerritoryIsCompatible(c.territory, c.district), c.compatible)
            << c.territory << " in " << c.district;
}

TEST(GmTerritory, DistrictLanguages) {
    struct Case {
        u32 region, language, result;
    };
    // A language the region does not list falls back to 0. Region 2 lists 9 but not 1 or 11;
    // region 1 does not list 9.
    const Case cases[] = {
        {2, 9, 9}, {2, 1, 0}, {1, 9, 0}, {2, 0, 0}, {2, 10, 10}, {2, 11, 0}, {0, 0, 0}, {3, 2, 0}, {2, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GmDistrictLanguageValidate(c.region, c.language), c.result) << c.region << "/" << c.language;

    u32 count = 0;
    const u32* list = GmDistrictGetLanguages(2, &count);
    // The extra parentheses keep the commas inside the braces from being read as macro arguments.
    EXPECT_EQ(std::vector<u32>(list, list + count), (std::vector<u32>{0, 2, 3, 4, 5, 9, 10}));
    // Other regions, even 0xFFFFFFFF, still get a list, holding just language 0.
    for (u32 region : {0u, 1u, 3u, 0xFFFFFFFFu}) {
        list = GmDistrictGetLanguages(region, &count);
        EXPECT_EQ(std::vector<u32>(list, list + count), (std::vector<u32>{0})) << region;
    }
}

TEST(GmEntropy, FillsNeverRepeat) {
    // Sizes below, at and above the pool's 20 bytes: each byte is reached.
    // A single byte repeats by chance one time in 256: four fills never all
    // agree but one time in 16 million.
    for (u32 bytes : {1u, 4u, 20u, 33u}) {
        // Equal starting bytes mean that a fill which writes nothing leaves all four buffers
        // identical and fails the check.
        std::vector<std::vector<u8>> fills(4, std::vector<u8>(bytes, 0x5A));
        for (std::vector<u8>& fill : fills)
            GmEntropyFill(bytes, fill.data());
        EXPECT_FALSE(fills[0] == fills[1] && fills[1] == fills[2] && fills[2] == fills[3]) << bytes;
    }
    // Both start at 7, so the values can differ only if at least one was written.
    u32 x = 7, y = 7;
    GmEntropyFill32(&x);
    GmEntropyFill32(&y);
    EXPECT_NE(x, y);
    GmEntropyFill(0, nullptr);  // only stirs
}

TEST(GmEntropy, StirsFromManyThreads) {
    constexpr u32 THREADS = 4, FILLS = 2000;
    // Sized before the threads start and never resized while they run; each thread appends only to
    // its own inner vector, so no lock is needed.
    std::vector<std::vector<u64>> outputs(THREADS);
    std::vector<std::thread> threads;
    for (u32 t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop goes on changing it.
        threads.emplace_back([t, &outputs] {
            for (u32 i = 0; i < FILLS; ++i) {
                u64 value = 0;
                GmEntropyFill(sizeof(value), &value);
                outputs[t].push_back(value);
            }
        });
    }
    // Joining must come before the merge, which reads what the threads wrote.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<u64> all;
    for (const auto& out : outputs)
        all.insert(all.end(), out.begin(), out.end());
    // Sorting puts equal values side by side, so one pass over neighbours finds a repeat among the
    // 8000. Random 64-bit values would collide about twice in a trillion runs.
    std::sort(all.begin(), all.end());
    // Fills that ran at the same moment on the same pool state would repeat.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}
