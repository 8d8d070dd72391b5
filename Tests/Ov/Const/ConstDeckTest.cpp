// Sealed skill decks: the deck data's content, building, membership and the
// sealed-deck maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "ConstSkillData.h"
#include "Ov/Const/Const.h"

namespace {

// One past the last profession, which ConstSealedDeckBuild takes as a request for all of them.
constexpr u32 ALL = CHAR_PROFESSIONS;

std::vector<u32> Build(u32 seed, u32 size, u32 profession, bool noSecondary = false) {
    std::vector<u32> deck;
    ConstSealedDeckBuild(&deck, seed, size, profession, noSecondary);
    return deck;
}

// An empty pool has count 0, so the search ends at once and the answer is false.
bool In(ConstDeckPool pool, u32 skill) {
    return std::find(pool.skills, pool.skills + pool.count, skill) != pool.skills + pool.count;
}

bool Distinct(const std::vector<u32>& skills) {
    return std::set<u32>(skills.begin(), skills.end()).size() == skills.size();
}

TEST(ConstDeck, DataHoldsPlayerSkillsOfEachProfession) {
    // One row per profession, with the columns main, extra1, extra2 and secondary. Row 0 is a
    // filler that keeps the index equal to the profession.
    const u32 lengths[][4] = {{0, 0, 0, 0},    {102, 0, 0, 36}, {102, 0, 0, 35}, {104, 0, 0, 35},
                              {100, 5, 0, 34}, {101, 0, 0, 32}, {107, 0, 0, 35}, {69, 9, 5, 24},
                              {65, 19, 0, 25}, {68, 0, 0, 15}, {67, 0, 0, 15}};
    // Starts with the common skills 0 and 2, so a pool or fixed entry that repeats one of them
    // fails to insert. The set is kept across professions, which also catches a skill shared by
    // two of them.
    std::set<u32> seen = {0, 2};
    for (u32 profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
        SCOPED_TRACE(profession);
        const ConstDeck& deck = s_deck[profession];
        for (u32 skill : deck.fixed) {
            if (skill == SKILL_NONE)
                continue;
            EXPECT_EQ(ConstSkillGet(skill)->player, 1u);
            EXPECT_EQ(ConstSkillGet(skill)->profession, profession);
            EXPECT_TRUE(seen.insert(skill).second);
        }
        // The order has to match the columns of lengths.
        const ConstDeckPool pools[] = {deck.main, deck.extra1, deck.extra2, deck.secondary};
        for (u32 p = 0; p < 4; ++p) {
            EXPECT_EQ(pools[p].count, lengths[profession][p]);
            for (u32 i = 0; i < pools[p].count; ++i) {
                const SkillData* skill = ConstSkillGet(pools[p].skills[i]);
                ASSERT_NE(skill, nullptr);
                EXPECT_EQ(skill->player, 1u);
                EXPECT_EQ(skill->profession, profession);
                // No skill sits in two pools or is also fixed or common.
                EXPECT_TRUE(seen.insert(skill->id).second) << skill->id;
            }
        }
    }
}

TEST(ConstDeck, SameSeedSameDeckAndSeedZeroIsNoDeck) {
    for (u32 profession : {0u, 1u, 5u, 7u, 8u, ALL}) {
        SCOPED_TRACE(profession);
        EXPECT_EQ(Build(12345, 20, profession), Build(12345, 20, profession));
        EXPECT_EQ(Build(777, 16, profession, true), Build(777, 16, profession, true));
        EXPECT_TRUE(Build(0, 20, profession).empty());
        // With seed 0 there is no deck to restrict anything, so every skill asked about counts as
        // held. The membership test takes a single profession, hence 1 in place of ALL.
        for (u32 skill : {0u, 1u, 814u, 3435u, 3436u})
            EXPECT_EQ(ConstSealedDeckHasSkill(skill, 0, profession == ALL ? 1 : profession, false), 1u) << skill;
    }
    EXPECT_NE(Build(12345, 20, ALL), Build(12346, 20, ALL));
}

TEST(ConstDeck, DeckOfTwentyForProfession7) {
    const ConstDeck& deck = s_deck[7];
    // The twenty are 1 fixed skill, 1 from each extra pool, 14 main picks and 3 secondary ones, in
    // that order.
    for (u32 seed : {1u, 99u, 0xDEADBEEFu}) {
        SCOPED_TRACE(seed);
        const std::vector<u32> skills = Build(seed, 20, 7);
        ASSERT_EQ(skills.size(), 20u);
        EXPECT_TRUE(Distinct(skills));
        EXPECT_EQ(skills[0], 814u);
        EXPECT_TRUE(In(deck.extra1, skills[1]));
        EXPECT_TRUE(In(deck.extra2, skills[2]));
        // 14 main picks, from the main pool or the extras not chosen.
        for (u32 i = 3; i < 17; ++i)
            EXPECT_TRUE(In(deck.main, skills[i]) || In(deck.extra1, skills[i]) || In(deck.extra2, skills[i]));
        for (u32 i = 17; i < 20; ++i)
            EXPECT_TRUE(In(deck.secondary, skills[i]));
        // Leaving out the secondary part must not disturb the first 17 skills. This holds because
        // the two parts are picked with separate seeds.
        const std::vector<u32> mainOnly = Build(seed, 20, 7, true);
        EXPECT_EQ(mainOnly, std::vector<u32>(skills.begin(), skills.begin() + 17));
    }
}

TEST(ConstDeck, DeckOfSixteenForProfession5) {
    const ConstDeck& deck = s_deck[5];
    const std::vector<u32> skills = Build(4242, 16, 5);
    ASSERT_EQ(skills.size(), 16u);
    EXPECT_TRUE(Distinct(skills));
    EXPECT_EQ(skills[0], 40u);
    // Profession 5 has no extra pools, so main picks follow the fixed skill directly: 1 + 11 main
    // + 4 secondary = 16.
    for (u32 i = 1; i < 12; ++i)
        EXPECT_TRUE(In(deck.main, skills[i])) << i;
    for (u32 i = 12; i < 16; ++i)
        EXPECT_TRUE(In(deck.secondary, skills[i])) << i;
}

// Each profession's picks are seeded by its own two of the seed's 20 draws.
TEST(ConstDeck, SubSeedsFollowTheDrawTable) {
    // Main draws 1 to 10 follow the building order of the professions, and each secondary draw is
    // the main one plus 10. Reordering the professions would change the decks that existing seeds
    // give.
    const struct {
        u32 profession, mainDraw, secondaryDraw;
    } table[] = {{7, 1, 11}, {5, 2, 12}, {4, 3, 13}, {6, 4, 14}, {3, 5, 15},
                 {1, 6, 16}, {2, 7, 17}, {10, 8, 18}, {8, 9, 19}, {9, 10, 20}};
    const u32 seed = 0x5EA1ED;
    CRandom random;
    random.Seed(seed);
    u32 draws[21] = {};
    // Stored from index 1 so that the table's draw numbers can be used as they are; draws[0] is
    // not used.
    for (u32 k = 1; k <= 20; ++k)
        draws[k] = random.Get();
    for (const auto& row : table) {
        SCOPED_TRACE(row.profession);
        const ConstDeck& deck = s_deck[row.profession];
        std::vector<u32> expected;
        for (u32 skill : deck.fixed)
            if (skill != SKILL_NONE)
                expected.push_back(skill);
        // standardMain includes the fixed skills, so they are subtracted. For profession 7 that is
        // 17 - 1 = 16, the two extras and 14 main picks. It has to be worked out before the first
        // pick appends to expected.
        const u32 picks = deck.standardMain - (u32)expected.size();
        ConstSealedDeckPick(&expected, deck.main, deck.extra1, deck.extra2, draws[row.mainDraw], picks);
        ConstSealedDeckPick(&expected, deck.secondary, {}, {}, draws[row.secondaryDraw], deck.standardSecondary);
        EXPECT_EQ(Build(seed, 20, row.profession), expected);
    }
}

// All professions: each profession's own deck in building order, then the
// common skills; profession 0 has only those.
TEST(ConstDeck, AllProfessionsAndNone) {
    for (u32 size : {20u, 12u}) {
        SCOPED_TRACE(size);
        std::vector<u32> expected;
        // The building order, which is not numeric. The joined deck is compared as a vector, so
        // the order matters here.
        for (u32 profession : {7u, 5u, 4u, 6u, 3u, 1u, 2u, 10u, 8u, 9u}) {
            const std::vector<u32> own = Build(31337, size, profession);
            expected.insert(expected.end(), own.begin(), own.end());
        }
        expected.push_back(0);
        expected.push_back(2);
        EXPECT_EQ(Build(31337, size, ALL), expected);
    }
    // Starts at 2 for the common skills 0 and 2 at the end of the deck.
    u32 standard = 2;
    for (u32 profession = 1; profession < CHAR_PROFESSIONS; ++profession)
        standard += s_deck[profession].standardMain + s_deck[profession].standardSecondary;
    EXPECT_EQ(Build(31337, 20, ALL).size(), standard);

    EXPECT_EQ(Build(31337, 20, 0), (std::vector<u32>{0, 2}));
    for (u32 skill : {0u, 2u, 1u, 40u, 3435u})
        EXPECT_EQ(ConstSealedDeckHasSkill(skill, 31337, 0, false), skill == 0 || skill == 2 ? 1u : 0u) << skill;
}

// The membership test names exactly the skills a deck of the standard size
// holds: main part without the secondary flag, secondary part with it.
TEST(ConstDeck, MembershipAgreesWithTheDeckOfTwenty) {
    for (u32 seed : {5u, 2026u}) {
        for (u32 profession = 1; profession < CHAR_PROFESSIONS; ++profession) {
            SCOPED_TRACE(testing::Message() << seed << " " << profession);
            const std::vector<u32> full = Build(seed, 20, profession);
            const std::vector<u32> mainPart = Build(seed, 20, profession, true);
            // Guards the iterator arithmetic below, which would run past the end if the main part
            // were the longer one.
            ASSERT_LE(mainPart.size(), full.size());
            const std::set<u32> main(mainPart.begin(), mainPart.end());
            // Whatever follows the main part in the full deck is secondary. The set sizes checked
            // next also show that neither part holds a skill twice.
            const std::set<u32> secondary(full.begin() + (long)mainPart.size(), full.end());
            EXPECT_EQ(main.size(), s_deck[profession].standardMain);
            EXPECT_EQ(secondary.size(), s_deck[profession].standardSecondary);
            for (u32 skill = 0; skill < SKILLS; ++skill) {
                // These stop at the first mismatch, so one wrong deck does not report a failure
                // for every skill id.
                ASSERT_EQ(ConstSealedDeckHasSkill(skill, seed, profession, false), main.count(skill)) << skill;
                ASSERT_EQ(ConstSealedDeckHasSkill(skill, seed, profession, true), secondary.count(skill)) << skill;
            }
            EXPECT_EQ(ConstSealedDeckHasSkill(SKILL_NONE, seed, profession, false), 0u);
        }
    }
}

// Decks too small for the fixed skill and both extras still take them all,
// and nothing more from the main pool.
TEST(ConstDeck, SmallDecksTakeOnlyTheExtras) {
    const ConstDeck& deck = s_deck[7];
    // Sizes 0 to 2 still give three skills: 814 and one from each extra pool. From 3 upwards the
    // length equals the size.
    const struct {
        u32 size, length;
    } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<u32> skills = Build(8, c.size, 7);
        ASSERT_EQ(skills.size(), c.length);
        EXPECT_EQ(skills[0], 814u);
        EXPECT_TRUE(In(deck.extra1, skills[1]));
        EXPECT_TRUE(In(deck.extra2, skills[2]));
    }
}

TEST(ConstDeck, PickTakesEachCandidateAtMostOnce) {
    const u32 pool[] = {10, 11, 12};
    const u32 extra[] = {20, 21};
    std::vector<u32> out;
    // Ten are asked for but only five candidates exist, so picking ends when they run out. The
    // extra pool supplies the first skill, and its other skill joins the main candidates, which is
    // why both 20 and 21 turn up.
    ConstSealedDeckPick(&out, {pool, 3}, {extra, 2}, {}, 77, 10);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_TRUE(out[0] == 20 || out[0] == 21);
    EXPECT_EQ(std::set<u32>(out.begin(), out.end()), (std::set<u32>{10, 11, 12, 20, 21}));

    out.clear();
    ConstSealedDeckPick(&out, {pool, 3}, {}, {}, 77, 0);
    EXPECT_TRUE(out.empty());
    // Empty pools must give nothing even when four picks are wanted.
    ConstSealedDeckPick(&out, {}, {}, {}, 77, 4);
    EXPECT_TRUE(out.empty());
}

TEST(ConstDeck, SealedDeckMaps) {
    // Most rows sit on either side of an edge: 721 and 725 are in the second group while 720 and
    // 726 are not, and 823 and 836 are in the first while 822 and 837 are not. Map 796 stands
    // alone between 795 and 797.
    const struct {
        u32 map, deck, deck2;
    } cases[] = {
        {0, 0, 0},   {720, 0, 0}, {721, 0, 1}, {725, 0, 1}, {726, 0, 0}, {795, 0, 0}, {796, 1, 0},
        {797, 0, 0}, {822, 0, 0}, {823, 1, 0}, {830, 1, 0}, {836, 1, 0}, {837, 0, 0}, {880, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstSealedDeckIsMap(c.map), c.deck) << c.map;
        EXPECT_EQ(ConstSealedDeckIsMap2(c.map), c.deck2) << c.map;
    }
}

}  // namespace
