/*
 * Hand-built dependency tables go through loading, flat listing and resolving, and the outcome is
 * compared as plain pairs of file id and base id. Table turns words into the bytes that FcDepLoad
 * and FcDepListFlat take; Resolve then asks the loaded tables for base ids and returns the ordered
 * list. What is loaded outlives the call and is shared by the tests, so TearDown clears it, and
 * loops that load a table for each case clear it between cases.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FcDep.h"

namespace {

// A table of words: version, then entries {file id, base id, deps..., 0}.
std::string Table(std::initializer_list<u32> words) {
    // Each word goes out lowest byte first whatever the host's byte order: 0x2001 becomes 01 20 00
    // 00.
    std::string bytes;
    for (u32 w : words)
        for (int i = 0; i < 4; ++i)
            bytes += (char)(w >> (8 * i));
    return bytes;
}

std::vector<std::pair<u32, u32>> Pairs(const TGrowArray<FcFilePair>& pairs) {
    std::vector<std::pair<u32, u32>> out;
    for (const FcFilePair& p : pairs)
        out.push_back({p.fileId, p.baseId});
    return out;
}

struct FcDepTest : ::testing::Test {
    void TearDown() override {
        FcDepFreeWork(work);
        FcDepClear();
    }
    // The requests go in with file id 0, and FcDepResolve rewrites the same array: it fills in
    // file ids, puts dependencies ahead and drops base ids it does not know.
    std::vector<std::pair<u32, u32>> Resolve(std::initializer_list<u32> baseIds, bool noDepends = false) {
        TGrowArray<FcFilePair> pairs;
        for (u32 base : baseIds)
            pairs.Add({0, base});
        FcDepResolve(&pairs, &work, noDepends);
        return Pairs(pairs);
    }
    // Handed over by address and kept between calls, so the later Resolve calls of a test run on
    // the work data of the earlier ones.
    FcDepWork* work = nullptr;
};

struct ParseCase {
    const char* name;
    std::string bytes;
    u32 error;
    // What FcDepListFlat lists, which can be more than 0 beside an error: it keeps the entries
    // that ended before the fault.
    u32 entries;
};

TEST_F(FcDepTest, LoadAndListFlatAgreeOnEveryFormat) {
    const ParseCase cases[] = {
        {"empty", "", FCDEP_ERR_SHORT, 0},
        {"three bytes", std::string(3, '\0'), FCDEP_ERR_SHORT, 0},
        {"version only", Table({0}), FCDEP_OK, 0},
        {"version 1", Table({1}), FCDEP_ERR_VERSION, 0},
        {"one entry", Table({0, 0x2001, 0x2000, 0}), FCDEP_OK, 1},
        {"trailing partial word", Table({0, 0x2001, 0x2000, 0}) + "xy", FCDEP_OK, 1},
        {"file id 0", Table({0, 0, 0x2000, 0}), FCDEP_ERR_FILE_ID, 0},
        {"base id 0", Table({0, 0x2001, 0, 0}), FCDEP_ERR_BASE_ID, 0},
        {"no terminating 0", Table({0, 0x2001, 0x2000, 0, 0x3001, 0x3000, 0x2000}), FCDEP_ERR_UNTERMINATED, 1},
        {"entry cut after file id", Table({0, 0x2001}), FCDEP_ERR_UNTERMINATED, 0},
    };
    // With the terminating 0 missing, the entry 0x2001/0x2000 is already complete when the second
    // one runs out of words, so the flat list holds 1 entry and the load keeps 0. Two stray bytes
    // after the last whole word are no error.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowArray<FcFilePair> flat;
        EXPECT_EQ(FcDepListFlat((u32)c.bytes.size(), c.bytes.data(), &flat), c.error);
        EXPECT_EQ(flat.Count(), c.entries);
        EXPECT_EQ(FcDepLoad((u32)c.bytes.size(), c.bytes.data()), c.error);
        TGrowArray<FcFilePair> all;
        FcDepAllEntries(&all);
        // A refused table adds nothing.
        EXPECT_EQ(all.Count(), c.error ? 0u : c.entries);
        FcDepClear();
    }
}

TEST_F(FcDepTest, TablesThatBreakTheGraphAreRefusedWhole) {
    const ParseCase cases[] = {
        {"repeated base id", Table({0, 0x2001, 0x2000, 0, 0x2002, 0x2000, 0}), FCDEP_ERR_DUPLICATE, 0},
        {"self dependency", Table({0, 0x2001, 0x2000, 0x2000, 0}), FCDEP_ERR_CYCLE, 0},
        {"cycle of three",
         Table({0, 0x2001, 0x2000, 0x3000, 0, 0x3001, 0x3000, 0x4000, 0, 0x4001, 0x4000, 0x2000, 0}),
         FCDEP_ERR_CYCLE, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FcDepLoad((u32)c.bytes.size(), c.bytes.data()), c.error);
        TGrowArray<FcFilePair> all;
        FcDepAllEntries(&all);
        EXPECT_EQ(all.Count(), 0u);
        FcDepClear();
    }
    // A second table that repeats a base id of the first is refused, and the
    // first stays.
    const std::string first = Table({0, 0x2001, 0x2000, 0});
    const std::string second = Table({0, 0x3001, 0x3000, 0, 0x2009, 0x2000, 0});
    // The second table brings the new base id 0x3000 before it repeats 0x2000, so refusing it must
    // also undo an entry that was fine by itself. That is why asking for 0x3000 afterwards gives
    // nothing.
    ASSERT_EQ(FcDepLoad((u32)first.size(), first.data()), FCDEP_OK);
    EXPECT_EQ(FcDepLoad((u32)second.size(), second.data()), FCDEP_ERR_DUPLICATE);
    EXPECT_EQ(Resolve({0x2000, 0x3000}), (std::vector<std::pair<u32, u32>>{{0x2001, 0x2000}}));
}

TEST_F(FcDepTest, ResolvesDependenciesFirstAndEachFileOnce) {
    // A needs B and C; B and C share D; E stands alone; F needs a base id the
    // table lacks.
    const std::string table = Table({0,
                                     0xA1, 0xA0, 0xB0, 0xC0, 0,
                                     0xB1, 0xB0, 0xD0, 0,
                                     0xC1, 0xC0, 0xD0, 0,
                                     0xD1, 0xD0, 0,
                                     0xE1, 0xE0, 0,
                                     0xF1, 0xF0, 0x999, 0});
    ASSERT_EQ(FcDepLoad((u32)table.size(), table.data()), FCDEP_OK);
    using P = std::vector<std::pair<u32, u32>>;
    struct Case {
        const char* name;
        std::initializer_list<u32> request;
        bool noDepends;
        P expected;
    };
    const Case cases[] = {
        // The last dependency is handled first.
        {"shared dependency once, before both", {0xA0}, false,
         P{{0xD1, 0xD0}, {0xC1, 0xC0}, {0xB1, 0xB0}, {0xA1, 0xA0}}},
        {"no dependencies", {0xA0}, true, P{{0xA1, 0xA0}}},
        {"first request comes out first", {0xE0, 0xB0}, false, P{{0xE1, 0xE0}, {0xD1, 0xD0}, {0xB1, 0xB0}}},
        {"a file asked twice comes once", {0xD0, 0xA0, 0xD0}, false,
         P{{0xD1, 0xD0}, {0xC1, 0xC0}, {0xB1, 0xB0}, {0xA1, 0xA0}}},
        {"unknown base id dropped", {0x777, 0xE0}, false, P{{0xE1, 0xE0}}},
        {"missing dependency skipped", {0xF0}, false, P{{0xF1, 0xF0}}},
        {"nothing", {}, false, P{}},
    };
    // All cases share one load. For the request D0, A0, D0 the first D0 is placed at once, A0 then
    // adds C0, B0 and itself, and the last D0 adds nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resolve(c.request, c.noDepends), c.expected);
    }
    TGrowArray<FcFilePair> all;
    FcDepAllEntries(&all);
    EXPECT_EQ(Pairs(all).size(), 6u);
    // The full listing keeps the order of the table, not the order in which files resolve.
    EXPECT_EQ(all[0].baseId, 0xA0u);
    EXPECT_EQ(all[5].baseId, 0xF0u);
}

TEST_F(FcDepTest, LongChainsOfSharedDependenciesResolveQuickly) {
    // Each level has two files that both need both files of the level below:
    // walked naively, the top would expand 2^levels paths.
    std::vector<u32> words{0};
    const u32 levels = 60;
    for (u32 level = 0; level < levels; ++level) {
        for (u32 side = 0; side < 2; ++side) {
            // Level 3, side 1 gets base id 0x10007 and file id 0x110007; the offset keeps the two
            // ranges apart.
            const u32 base = 0x10000 + level * 2 + side;
            words.push_back(base + 0x100000);
            words.push_back(base);
            if (level) {
                words.push_back(0x10000 + (level - 1) * 2);
                words.push_back(0x10000 + (level - 1) * 2 + 1);
            }
            words.push_back(0);
        }
    }
    std::string table;
    for (u32 w : words)
        table += Table({w});
    ASSERT_EQ(FcDepLoad((u32)table.size(), table.data()), FCDEP_OK);
    const auto resolved = Resolve({0x10000 + (levels - 1) * 2});
    // The top file brings both files of the 59 levels below it: 2 * 59 + 1 = 119. Its neighbour on
    // the top level is not needed by anything and stays out.
    ASSERT_EQ(resolved.size(), 2 * (levels - 1) + 1);
    EXPECT_EQ(resolved.back().second, 0x10000 + (levels - 1) * 2);
}

}  // namespace
