// The player's statistics: the full set, the additions published once the
// agent views call back, visibility and the comparisons.
#include "CharCliUiFixture.h"

#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCommCli.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"

namespace {

using char_test::CharCliUiTest;

// All 15 values are stored, but a stat that was 0 before gets no message. Here stat 2 goes from 5
// to 6 and is told, while stat 4 goes from 0 to 1 in the same call and is only stored.
TEST_F(CharCliUiTest, FullSetPublishesOnlyShownChanges) {
    u32 values[15] = {};
    values[2] = 5;
    CharCliOnStats(values);  // from 0: silent
    values[2] = 6;
    values[4] = 1;
    CharCliOnStats(values);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAR_STAT) + " 2"});
    EXPECT_EQ(CharCliGetStat(2), 6u);
    EXPECT_EQ(CharCliGetStat(4), 1u);
}

TEST_F(CharCliUiTest, AdditionsCatchUpOnceAfterTheViews) {
    FakeCommCliGet() = {};
    CharCliOnStatAdd(3, 2);
    CharCliOnStatAdd(3, 5);
    CharCliOnStatAdd(9, 12);
    CharCliOnStatAdd(15, 1);  // past the stats: dropped
    // The accepted additions share one callback, and stat 3 still reads 0 until it runs. Then 2 +
    // 5 arrives as a single change to 7, told although it starts from 0, unlike in a full set.
    EXPECT_EQ(FakeAgentViewGet().callbacks.size(), 1u);
    EXPECT_EQ(CharCliGetStat(3), 0u);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    FakeAgentViewRunCallbacks();
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_CHAR_STAT) + " 3", fr_test::UiLogHead(UI_MSG_CHAR_STAT) + " 9"}));
    EXPECT_EQ(CharCliGetStat(3), 7u);
    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].commType, 10u);
    EXPECT_EQ(fr_test::Narrow(FakeCommCliGet().lines[0].codedText.c_str()), "?84410[1:12][2:10]");
    EXPECT_EQ(m_context->pendingStat, 0u);

    // A call-back nobody asked for changes nothing.
    CharCliOnStatAdd(1, 1);
    FakeAgentViewRunCallbacks();
    fr_test::UiLogTake();
    m_context->stat[1].value = 5;
    AvCallback stray = nullptr;
    CharCliOnStatAdd(1, 0);
    ASSERT_EQ(FakeAgentViewGet().callbacks.size(), 1u);
    // Copied before the run, because running the callbacks empties the list. Called a second time
    // below, it finds nothing pending.
    stray = FakeAgentViewGet().callbacks[0];
    FakeAgentViewRunCallbacks();
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAR_STAT) + " 1"});
    stray();
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

// The second number in the chat line is the highest multiple of 5 strictly below the new value: 10
// gives 5, 11 and 15 give 10, 16 gives 15.
TEST_F(CharCliUiTest, ChatStepsOfStatNine) {
    struct Case {
        u32 value;
        const char* line;
    };
    const Case cases[] = {{10, "?84410[1:10][2:5]"}, {11, "?84410[1:11][2:10]"}, {15, "?84410[1:15][2:10]"},
                          {16, "?84410[1:16][2:15]"}};
    for (const Case& c : cases) {
        FakeCommCliGet() = {};
        // Additions build on the stored value, so without this reset the second case would reach
        // 10 + 11 = 21.
        m_context->stat[9] = {};
        CharCliOnStatAdd(9, (i32)c.value);
        FakeAgentViewRunCallbacks();
        ASSERT_EQ(FakeCommCliGet().lines.size(), 1u) << c.value;
        EXPECT_EQ(fr_test::Narrow(FakeCommCliGet().lines[0].codedText.c_str()), c.line);
    }
}

TEST_F(CharCliUiTest, SingleWordsVisibilityAndComparison) {
    CharCliOnStatA(1);
    CharCliOnStatD(4);
    CharCliOnStatVisibility(0x5, 0xFF);
    // The second argument masks the bits the first may change: (5 & ~3) | (2 & 3) = 6. The message
    // carries the mask first, then the merged word.
    CharCliOnStatVisibility(0x2, 0x3);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_CHAR_STAT_A), fr_test::UiLogHead(UI_MSG_CHAR_STAT_D),
                     fr_test::UiLogHead(UI_MSG_CHAR_STAT_VISIBILITY) + " {255, 5}",
                     fr_test::UiLogHead(UI_MSG_CHAR_STAT_VISIBILITY) + " {3, 6}"}));
    EXPECT_EQ(CharCliGetStatA(), 1u);
    EXPECT_EQ(CharCliGetStatD(), 4u);
    EXPECT_EQ(CharCliIsStatVisible(1), 1u);
    EXPECT_EQ(CharCliIsStatVisible(0), 0u);
    EXPECT_EQ(CharCliGetEquipVisibility(), 6u);

    u32 values[15] = {};
    EXPECT_EQ(CharCliCompareStats(), 4u);  // equal, not 1
    values[3] = 2;
    values[1] = 1;
    CharCliOnStats(values);
    // With the other stats at 0, stat 3 at 2 against stat 1 at 1 gives 1; raising stat 1 to 3
    // turns the result to 0.
    EXPECT_EQ(CharCliCompareStats(), 1u);
    values[1] = 3;
    CharCliOnStats(values);
    EXPECT_EQ(CharCliCompareStats(), 0u);
}

}  // namespace
