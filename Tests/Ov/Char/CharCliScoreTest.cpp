// Professions by agent and the score history, loaded whole or one time slice
// at a time from the collected words, with their UI messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharCliContext.h"
#include "FrUiMsgLog.h"

#include "Base/Rtl/RtlProp.h"
#include "TestContext.h"

namespace {

std::string Format(u32 msgId, const void* msg) {
    switch (msgId) {
    case CHAR_UI_PROFESSION:
        return fr_test::UiLogWords(msgId, msg, 3);
    case CHAR_UI_SCORE_SLICE:
        return fr_test::UiLogWords(msgId, msg, 1);
    case CHAR_UI_SCORE_HISTORY:
        return fr_test::UiLogHead(msgId);
    default:
        return fr_test::UiLogWords(msgId, msg, 2);
    }
}

std::vector<u32> Column(u32 team, u32 column) {
    TGrowArray<u32> out;
    out.Add(99);  // the column is appended after what is there
    CharCliScoreGetColumn(team, column, &out);
    return std::vector<u32>(out.begin() + 1, out.end());
}

// The teams the enumeration yields; team 0 and the end both read 0, told
// apart by where the iterator stands.
std::vector<u32> Teams() {
    std::vector<u32> teams;
    const u32 count = CharCliGetContext()->scoreData.teams.Count();
    for (u32 it = 0; it < count;) {
        const u32 team = CharCliScoreEnumTeams(&it);
        if (it == team + 1)
            teams.push_back(team);
    }
    return teams;
}

void Append(std::vector<u32> words) {
    CharCliOnScoreListAppend((u32)words.size(), words.data());
}

class CharCliScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliContextStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        static const u32 ids[] = {CHAR_UI_PROFESSION, CHAR_UI_PROFESSION_BITS, CHAR_UI_SCORE_HISTORY,
                                  CHAR_UI_SCORE_SLICE};
        fr_test::UiLogStart(ids, (u32)std::size(ids), Format);
    }
    void TearDown() override {
        fr_test::UiLogStop();
        m_props.Stop();
    }

    TestContext m_props;
};

TEST_F(CharCliScoreTest, ProfessionsByAgent) {
    EXPECT_EQ(CharCliProfessionGetPrimary(4), CHAR_PROFESSION_UNKNOWN);
    EXPECT_EQ(CharCliProfessionGetSecondary(4), 11u);
    EXPECT_EQ(CharCliProfessionGetSecondaryBits(4), 0u);

    // Bits for an agent without an entry are dropped.
    CharCliOnProfessionBits(4, 0x6);
    EXPECT_EQ(CharCliProfessionGetSecondaryBits(4), 0u);

    CharCliOnProfession(9, 3, 5, 1);
    CharCliOnProfession(4, 1, 0, 0);
    CharCliOnProfessionBits(4, 0x6);
    CharCliOnProfession(4, 2, 6, 0);  // keeps the bits
    // Professions past 10 would reach the tables of the attribute store.
    CharCliOnProfession(4, 11, 1, 0);
    CharCliOnProfession(4, 1, 200, 0);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{
                                        fr_test::UiLogHead(CHAR_UI_PROFESSION) + " {9, 3, 5}",
                                        fr_test::UiLogHead(CHAR_UI_PROFESSION) + " {4, 1, 0}",
                                        fr_test::UiLogHead(CHAR_UI_PROFESSION_BITS) + " {4, 6}",
                                        fr_test::UiLogHead(CHAR_UI_PROFESSION) + " {4, 2, 6}",
                                    }));
    EXPECT_EQ(CharCliProfessionGetPrimary(4), 2u);
    EXPECT_EQ(CharCliProfessionGetSecondary(4), 6u);
    EXPECT_EQ(CharCliProfessionGetSecondaryBits(4), 0x6u);
    EXPECT_EQ(CharCliProfessionGetFlags(9), 1u);
    EXPECT_EQ(CharCliProfessionHas(4, 6), 1u);
    EXPECT_EQ(CharCliProfessionHas(4, 3), 0u);
    const TGrowArray<ProfessionEntry>& table = CharCliGetContext()->professionSortArray;
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].agent, 4u);

    CharCliProfessionRemove(4);
    CharCliProfessionRemove(5);
    EXPECT_EQ(CharCliProfessionGetPrimary(4), 11u);
    EXPECT_EQ(CharCliProfessionGetPrimary(9), 3u);
}

TEST_F(CharCliScoreTest, HistoryThenSlices) {
    // Teams 0 and 2, two slices each.
    Append({1, 2, 3, 4, 5, 6});
    Append({7, 8, 9, 10, 11, 12});
    CharCliOnScoreHistory(2, 0b101);
    EXPECT_EQ(fr_test::UiLogTake(), std::vector<std::string>{fr_test::UiLogHead(CHAR_UI_SCORE_HISTORY)});
    EXPECT_EQ(CharCliGetContext()->scoreList.Alloc(), 0u);
    EXPECT_EQ(Column(0, 0), (std::vector<u32>{1, 4}));
    EXPECT_EQ(Column(2, 2), (std::vector<u32>{9, 12}));
    EXPECT_EQ(Teams(), (std::vector<u32>{0, 2}));

    // Slice 2 names teams 1 and 2: team 1 gets zeroed samples for the slices
    // it missed, team 0 stays behind.
    Append({20, 21, 22, 30, 31, 32});
    CharCliOnScoreUpdate(2, 0b110);
    EXPECT_EQ(Column(1, 1), (std::vector<u32>{0, 0, 21}));
    EXPECT_EQ(Column(2, 0), (std::vector<u32>{7, 10, 30}));
    EXPECT_EQ(Column(0, 0), (std::vector<u32>{1, 4}));
    EXPECT_EQ(CharCliGetContext()->scoreList.Count(), 0u);
    EXPECT_NE(CharCliGetContext()->scoreList.Alloc(), 0u);

    // No teams: only the count advances.
    CharCliOnScoreUpdate(3, 0);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{fr_test::UiLogHead(CHAR_UI_SCORE_SLICE) + " {3}",
                                                              fr_test::UiLogHead(CHAR_UI_SCORE_SLICE) + " {4}"}));
    EXPECT_EQ(Column(7, 0), std::vector<u32>{});

    // The history outlives a map change; a new history replaces it.
    CharCliReset();
    EXPECT_EQ(CharCliGetContext()->scoreData.m_timeSliceCount, 4u);
    Append({5, 5, 5});
    CharCliOnScoreHistory(1, 0b10);
    EXPECT_EQ(Teams(), (std::vector<u32>{1}));
    EXPECT_EQ(CharCliGetContext()->scoreData.m_timeSliceCount, 1u);
}

TEST_F(CharCliScoreTest, WordsThatDoNotFitAreDropped) {
    Append({1, 2, 3});
    CharCliOnScoreHistory(1, 0b1);
    fr_test::UiLogTake();
    const struct {
        const char* label;
        std::vector<u32> words;
        bool history;
        u32 slices;  // the slice count, or the slice index
        u32 teams;
    } cases[] = {
        {"history with a word left", {1, 2, 3, 4}, true, 1, 0b1},
        {"history a word short", {1, 2}, true, 1, 0b1},
        {"history of too many slices", {}, true, 0xFFFFFFFF, 0},
        {"slice with a word left", {1, 2, 3, 4}, false, 1, 0b1},
        {"slice too short for two teams", {1, 2, 3}, false, 1, 0b11},
        {"slice out of order", {1, 2, 3}, false, 2, 0b1},
        {"slice already held", {1, 2, 3}, false, 0, 0b1},
        {"slice far ahead", {1, 2, 3}, false, 0xFFFFFFFF, 0b1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Append(c.words);
        if (c.history)
            CharCliOnScoreHistory(c.slices, c.teams);
        else
            CharCliOnScoreUpdate(c.slices, c.teams);
        EXPECT_TRUE(fr_test::UiLogTake().empty());
        // What was held stays, and the words are gone with their message.
        EXPECT_EQ(CharCliGetContext()->scoreData.m_timeSliceCount, 1u);
        EXPECT_EQ(CharCliGetContext()->scoreData.teams.Count(), 1u);
        EXPECT_EQ(Column(0, 2), std::vector<u32>{3});
        EXPECT_EQ(CharCliGetContext()->scoreList.Count(), 0u);
    }
}

}  // namespace
