// Effects as the server reports them: the UI messages and log lines of a
// scripted sequence, the sorted lists and the clocks of timed effects.
#include "CharCliEffectsFixture.h"

#include <bit>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Char/Char.h"

namespace {

using namespace charcli_test;
using BuffTest = CharCliEffectsTest;

// The timed messages take their duration as the bits of a float. Passing 8.5f this way comes out
// as "duration 8.5" in the UI line; a plain conversion to u32 would hand over 8.
u32 Bits(float value) {
    return std::bit_cast<u32>(value);
}

// Walks the agent's targets from iter 0 until the enumerator returns null. The ids keep the order
// of the list, so a caller can check the sorting with one comparison.
std::vector<u32> TargetIds(u32 agent) {
    std::vector<u32> ids;
    u32 iter = 0;
    while (const BuffTarget* target = CharCliBuffEnumTargets(agent, &iter))
        ids.push_back(target->buffId);
    return ids;
}

TEST_F(BuffTest, ScriptedSequenceWithLogLines) {
    // The target agent comes first and the source second: this call puts buff 30 on agent 5's
    // source list, aimed at agent 9.
    CharCliOnBuffSourceAdd(9, 5, 100, 1, 30);
    CharCliOnBuffSourceAdd(9, 5, 101, 1, 30);  // same id: kept, logged
    CharCliOnBuffTargetAdd(9, 5, 100, 1, 30);
    CharCliOnBuffTargetAddTimed(9, 200, 2, 31, Bits(8.5f));
    CharCliOnBuffTargetAddTimed(9, 201, 2, 31, Bits(9.0f));
    CharCliOnBuffTargetExtendTimed(9, 77, 31, Bits(12.0f));
    CharCliOnBuffTargetExtendTimed(9, 77, 30, Bits(12.0f));  // kept up by agent 5: not timed
    // Agent 9 has a state but no buff 44, while agent 8 in the next call has no state at all. The
    // two cases log different errors.
    CharCliOnBuffTargetExtendTimed(9, 77, 44, Bits(1.0f));
    CharCliOnBuffTargetExtendTimed(8, 77, 44, Bits(1.0f));
    CharCliOnBuffSourceRemove(5, 30);
    CharCliOnBuffSourceRemove(5, 30);  // the state stays, empty
    CharCliOnBuffSourceRemove(6, 30);
    CharCliOnBuffTargetRemove(9, 31);
    CharCliOnBuffTargetRemove(9, 31);
    CharCliOnBuffTargetRemove(6, 31);

    // Fifteen calls split into six UI messages here and nine errors below: a refused call logs one
    // line and raises no UI message.
    EXPECT_EQ(TakeUi(),
              (Lines{
                  fr_test::UiLogHead(UI_MSG_CHAR_BUFF_SOURCE_ADD) + " agent 5 skill 100 value 1 buffId 30 target 9",
                  fr_test::UiLogHead(UI_MSG_CHAR_BUFF_TARGET_ADD) +
                      " agent 9 skill 100 value 1 buffId 30 source 5 duration 0",
                  fr_test::UiLogHead(UI_MSG_CHAR_BUFF_TARGET_ADD) +
                      " agent 9 skill 200 value 2 buffId 31 source 0 duration 8.5",
                  fr_test::UiLogHead(UI_MSG_CHAR_BUFF_TARGET_EXTEND) + " buffId 31 word 77 duration 12",
                  fr_test::UiLogHead(UI_MSG_CHAR_BUFF_SOURCE_REMOVE) + " {5, 30}",
                  fr_test::UiLogHead(UI_MSG_CHAR_BUFF_TARGET_REMOVE) + " word 31",
              }));
    EXPECT_EQ(TakeErrors(),
              (Lines{
                  "BuffSourceAdd (agent 5, skill 101): BuffId exists on agent already",
                  "BuffTargetAdd (agent 9, skill 201, buffId 31): BuffId exists on agent already",
                  "BuffTargetExtendTimed (agent 9, buffId 30): BuffId is not timed",
                  "BuffTargetExtendTimed (agent 9, buffId 44): BuffId not found for agent",
                  "BuffTargetExtendTimed (agent 8, buffId 44): No BuffState exists for agent",
                  "BuffSourceRemove (agent 5, buffId 30): BuffId is not on agent",
                  "BuffSourceRemove (agent 6, buffId 30): No BuffState exists for agent",
                  "BuffTargetRemove (agent 9, buffId 31): BuffId is not on agent",
                  "BuffTargetRemove (agent 6, buffId 31): No BuffState exists for agent",
              }));
}

TEST_F(BuffTest, ListsStaySortedAcrossAgentsAndIds) {
    // Added out of order on purpose, so that 10, 20, 40 after the removal of 30 proves sorted
    // insertion.
    for (u32 buffId : {40u, 10u, 30u, 20u})
        BuffTargetAdd(7, 1, buffId, 0, buffId);
    BuffTargetAdd(3, 1, 5, 0, 5);
    BuffTargetAdd(11, 1, 6, 0, 6);
    BuffTargetRemove(7, 30);
    EXPECT_EQ(TargetIds(7), (std::vector<u32>{10, 20, 40}));
    EXPECT_EQ(TargetIds(3), (std::vector<u32>{5}));
    // States sort by agent although 7 was added first: 3, 7, 11. The assertion guards the two
    // index reads that follow.
    ASSERT_EQ(m_context->buffStates.Count(), 3u);
    EXPECT_EQ(m_context->buffStates[0].agent, 3u);
    EXPECT_EQ(m_context->buffStates[2].agent, 11u);

    // A forgotten agent loses both lists; the others keep theirs.
    BuffSourceAdd(3, 7, 1, 0, 50);
    CharCliBuffRemoveAgent(7);
    // Agent 99 has no state; forgetting it must change nothing.
    CharCliBuffRemoveAgent(99);
    u32 iter = 0;
    EXPECT_EQ(CharCliBuffEnumSources(7, &iter), nullptr);
    EXPECT_TRUE(TargetIds(7).empty());
    EXPECT_EQ(TargetIds(11), (std::vector<u32>{6}));

    // The reset empties the table.
    CharCliReset();
    EXPECT_EQ(m_context->buffStates.Count(), 0u);
}

TEST_F(BuffTest, TimedClockStartsAtAddAndRestartsAtExtension) {
    // The exact comparisons need a clock that moves only through TimeContextAdvance.
    const u32 start = TimeGetMs();
    BuffTargetAddTimed(4, 1, 0, 8, 5.0f);
    TimeContextAdvance(250);
    // A second add of the id keeps the first record and its start.
    BuffTargetAddTimed(4, 1, 0, 8, 6.0f);
    u32 iter = 0;
    // The pointer is read again after the extension, which therefore has to update the record in
    // place.
    const BuffTarget* target = CharCliBuffEnumTargets(4, &iter);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->startTime, start);
    EXPECT_EQ(target->duration, 5.0f);

    TimeContextAdvance(750);
    BuffTargetExtendTimed(4, 0, 8, 7.0f);
    // 250 + 750 ms have passed. The extension sets the start to now and replaces the duration, so
    // 7 does not add to 5.
    EXPECT_EQ(target->startTime, start + 1000);
    EXPECT_EQ(target->duration, 7.0f);
}

}  // namespace
