/*
 * Exercises the stat arithmetic on bare numbers and single CCharStat objects, then through a store
 * of character records looked up by agent id. The store is global, so its tests share a fixture
 * that captures UI messages and log lines during a test and empties the store afterwards. A
 * typical case sets something, reads it back through a reader or the record pointer, and takes the
 * captured messages to see what was announced. Taking them also empties that capture, so a later
 * check covers just the calls made since.
 */
#include "Ov/AgentView/Private/AvCharData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "FrUiMsgLog.h"

using IAgentView::CCharData;
using IAgentView::CCharStat;

namespace {

// The log handler is a bare function with no context argument, so the captured lines need static
// storage. They outlast a test, which is why SetUp clears them.
std::vector<std::string>& CharDataLogLines()
{
    static std::vector<std::string> s_lines;
    return s_lines;
}

void OnCharDataLog(int, const wchar* text)
{
    CharDataLogLines().push_back(fr_test::Narrow(text));
}

std::string FormatCharDataMsg(u32 msgId, const void* msg)
{
    // The last argument is how many words get printed: agent and level for AV_UI_MSG_CHAR_LEVEL,
    // as in {12, 20}, and three for other ids, as in {12, 3, 5}.
    return fr_test::UiLogWords(msgId, msg, msgId == AV_UI_MSG_CHAR_LEVEL ? 2 : 3);
}

class AvCharDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static constexpr u32 IDS[] = {AV_UI_MSG_CHAR_STATUS, AV_UI_MSG_CHAR_LEVEL, AV_UI_MSG_CHAR_PROFESSIONS};
        // The 3 is the length of IDS and has to change along with it.
        fr_test::UiLogStart(IDS, 3, FormatCharDataMsg);
        CharDataLogLines().clear();
        LogAddHandler(OnCharDataLog);
    }
    void TearDown() override
    {
        LogRemoveHandler(OnCharDataLog);
        fr_test::UiLogStop();
        // Records would otherwise live on into the next test, and cases such as reading agent 12
        // before it has a record need an empty store.
        AvCharDataShutdown();
    }
};

// The result is held between min(base, 0) and 1. The applied change is the result minus the base,
// not the delta asked for: 0.9 + 0.3 stops at 1.0, so 0.1 was applied.
TEST(AvCharStatTest, AddClampsAtOneAndAtItsFloor)
{
    struct Row {
        float base, delta, value, applied;
    };
    const Row rows[] = {
        {0.5f, -0.8f, 0.0f, -0.5f},   // a positive fraction stops at 0
        {-0.2f, -0.1f, -0.2f, 0.0f},  // one below 0 is not pushed further down
        {-0.2f, 0.5f, 0.3f, 0.5f},    // but it may rise
        {0.9f, 0.3f, 1.0f, 0.1f},
        {0.0f, -0.5f, 0.0f, 0.0f},
        {0.25f, 0.5f, 0.75f, 0.5f},
    };
    for (const Row& row : rows) {
        // -9 is no expected result in the table, so an output that is never written fails the
        // check.
        float value = -9, applied = -9;
        AvCharStatAdd(row.base, row.delta, &value, &applied);
        EXPECT_FLOAT_EQ(value, row.value) << row.base << " + " << row.delta;
        EXPECT_NEAR(applied, row.applied, 1e-6f) << row.base << " + " << row.delta;
    }
    float value = 0;
    AvCharStatAdd(0.5f, 0.1f, &value, nullptr);  // the applied change is optional
    EXPECT_FLOAT_EQ(value, 0.6f);
}

TEST(AvCharStatTest, SetMaxKeepsThePoints)
{
    struct Row {
        u32 oldMax, newMax;
        float value, valueRate, cap;
        float newValue, newRate, newCap;
    };
    // Points are fraction times maximum, and value and cap both gain or lose the difference
    // between the maxima. In the first row 0.5 of 100 is 50 points, plus 100 makes 150 of 200, or
    // 0.75. A rate keeps its points instead: 0.2 of 100 is 20, which is 0.1 of 200.
    const Row rows[] = {
        {100, 200, 0.5f, 0.2f, 1.0f, 0.75f, 0.1f, 1.0f},   // 50 points + 100
        {200, 100, 0.75f, 0.1f, 1.0f, 0.5f, 0.2f, 1.0f},   // 150 points - 100
        {100, 200, 1.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.75f},   // the gain stops at the maximum
        {0, 480, 0.4f, 0.3f, 0.9f, 0.4f, 0.3f, 0.9f},      // nothing to carry: only the maximum
        {100, 100, 0.3f, 0.05f, 0.8f, 0.3f, 0.05f, 0.8f},
    };
    for (const Row& row : rows) {
        CCharStat stat;
        stat.max = row.oldMax;
        stat.value = row.value;
        stat.valueRate = row.valueRate;
        stat.cap = row.cap;
        // Both rates start from the same number, so the one newRate column checks both.
        stat.capRate = row.valueRate;
        AvCharStatSetMax(&stat, row.newMax);
        EXPECT_EQ(stat.max, row.newMax);
        EXPECT_FLOAT_EQ(stat.value, row.newValue) << row.oldMax << " -> " << row.newMax;
        EXPECT_FLOAT_EQ(stat.valueRate, row.newRate) << row.oldMax << " -> " << row.newMax;
        EXPECT_FLOAT_EQ(stat.cap, row.newCap) << row.oldMax << " -> " << row.newMax;
        EXPECT_FLOAT_EQ(stat.capRate, row.newRate) << row.oldMax << " -> " << row.newMax;
    }

    // No maximum resets the stat.
    CCharStat stat;
    stat.max = 100;
    stat.value = 0.2f;
    stat.cap = 0.5f;
    stat.valueRate = 0.5f;
    stat.capRate = -0.1f;
    // No fraction can be worked out against a maximum of 0, so value and cap go to full and the
    // rates stop, the same state a new record's stats have.
    AvCharStatSetMax(&stat, 0);
    EXPECT_EQ(stat.max, 0u);
    EXPECT_EQ(stat.value, 1.0f);
    EXPECT_EQ(stat.cap, 1.0f);
    EXPECT_EQ(stat.valueRate, 0.0f);
    EXPECT_EQ(stat.capRate, 0.0f);
}

TEST(AvCharStatTest, ChangeStartsFromTheShownFractionAndAdvanceRunsBothRates)
{
    CCharStat stat;
    stat.value = 0.9f;
    stat.cap = 0.6f;
    float applied = 0;
    // The shown fraction is the smaller of value and cap, here 0.6, so the change ends at 0.5.
    // Starting from the stored 0.9 would give 0.8.
    AvCharStatChange(&stat, -0.1f, &applied);
    EXPECT_FLOAT_EQ(stat.value, 0.5f);
    EXPECT_FLOAT_EQ(applied, -0.1f);

    stat.valueRate = 0.1f;
    stat.capRate = 0.5f;
    // Value goes 0.5 + 0.1 * 2 = 0.7, while cap would reach 0.6 + 0.5 * 2 = 1.6 and stops at 1.
    AvCharStatAdvance(&stat, 2.0f);
    EXPECT_FLOAT_EQ(stat.value, 0.7f);
    EXPECT_FLOAT_EQ(stat.cap, 1.0f);
}

TEST_F(AvCharDataTest, RecordsAreMadeOnUseAndReadersGiveDefaultsWithout)
{
    EXPECT_EQ(AvCharDataGetLevel(12), 255u);
    EXPECT_EQ(AvCharDataGetProfession(12, 1), 0u);
    EXPECT_EQ(AvCharDataGetStatus(12), 0u);
    EXPECT_EQ(AvCharDataExists(12), 0u);
    AvCharStatInfo info;
    // With no record the stat reads as full but with a cap of 0, unlike a new record, whose cap is
    // 1.
    AvCharDataGetStat(12, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_EQ(info.fraction, 1.0f);
    EXPECT_EQ(info.max, 0u);
    EXPECT_EQ(info.rate, 0.0f);
    EXPECT_EQ(info.cap, 0.0f);

    CCharData* data = AvCharDataGet(12);
    ASSERT_TRUE(data);
    EXPECT_EQ(AvCharDataGet(12), data);
    EXPECT_EQ(AvCharDataExists(12), 0u);  // no level reported yet
    EXPECT_EQ(data->stats[AV_CHAR_STAT_HEALTH].value, 1.0f);

    AvCharDataSetLevel(12, 20);
    AvCharDataSetProfessions(12, 3, 5);
    EXPECT_EQ(AvCharDataExists(12), 1u);
    EXPECT_EQ(AvCharDataGetLevel(12), 20u);
    EXPECT_EQ(AvCharDataGetProfession(12, 0), 3u);
    EXPECT_EQ(AvCharDataGetProfession(12, 1), 5u);
    // The messages come in call order, and making the record or reading from it sent none.
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_LEVEL) + " {12, 20}",
                                        fr_test::UiLogHead(AV_UI_MSG_CHAR_PROFESSIONS) + " {12, 3, 5}"}));

    // A record made later for a lower id leaves the first one where it is.
    EXPECT_TRUE(AvCharDataGet(3));
    // Code that holds a record pointer, as this test does, relies on records not moving when
    // others are added.
    EXPECT_EQ(AvCharDataGet(12), data);
}

TEST_F(AvCharDataTest, ResetKeepsThePoseAndTheReservedByte)
{
    CCharData* data = AvCharDataGet(7);
    AvCharDataSetLevel(7, 9);
    AvCharDataSetGuild(7, 400);
    AvCharDataSetTeamColor(7, 2);
    AvCharDataSetPose(7, 4);
    data->reserved = 6;
    AvCharDataSetMax(7, AV_CHAR_STAT_ENERGY, 30);
    AvCharDataSetStatus(7, 0x8000, 0);
    AvCharDataReset(7);
    // The reset works on the record in place, so the pointer taken before it still reads the
    // result. The level goes back to 255, the value for unknown, and not to 0.
    EXPECT_EQ(data->poseIndex, 4);
    EXPECT_EQ(data->reserved, 6);
    EXPECT_EQ(data->level, 255);
    EXPECT_EQ(data->guildId, 0);
    EXPECT_EQ(data->teamColor, 0);
    EXPECT_EQ(data->stats[AV_CHAR_STAT_ENERGY].max, 0u);
    EXPECT_EQ(data->status, 0u);
}

TEST_F(AvCharDataTest, StatReadingClampsAndADeadCharacterShowsNothing)
{
    AvCharDataSetMax(5, AV_CHAR_STAT_HEALTH, 480);
    // The stored value stays above the cap of 0.6; the limit is applied when the stat is read.
    AvCharDataSetValue(5, AV_CHAR_STAT_HEALTH, 0.8f);
    AvCharDataSetCap(5, AV_CHAR_STAT_HEALTH, 0.6f, 0.01f);
    AvCharDataSetValueRate(5, AV_CHAR_STAT_HEALTH, -0.02f);
    AvCharStatInfo info;
    AvCharDataGetStat(5, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_FLOAT_EQ(info.fraction, 0.6f);
    EXPECT_EQ(info.max, 480u);
    EXPECT_FLOAT_EQ(info.rate, -0.02f);
    EXPECT_FLOAT_EQ(info.cap, 0.6f);

    // A negative cap is accepted by the setter, and the reader raises both the cap and the
    // fraction to 0.
    AvCharDataSetCap(5, AV_CHAR_STAT_HEALTH, -0.5f, 0);
    AvCharDataGetStat(5, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_EQ(info.fraction, 0.0f);
    EXPECT_EQ(info.cap, 0.0f);
    AvCharDataSetCap(5, AV_CHAR_STAT_HEALTH, 1.0f, 0);
    AvCharDataSetValue(5, AV_CHAR_STAT_HEALTH, 1.4f);
    AvCharDataGetStat(5, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_EQ(info.fraction, 1.0f);

    AvCharDataSetValueRate(5, AV_CHAR_STAT_HEALTH, 0.1f);
    AvCharDataSetStatus(5, CHAR_STATUS_DEAD | 0x4, 1);
    EXPECT_EQ(AvCharDataGet(5)->stats[AV_CHAR_STAT_HEALTH].value, 0.0f);
    // Death zeroes the stats once, at the status change. Value and rate are set again here to
    // check that a dead character still reads 0 for both.
    AvCharDataSetValue(5, AV_CHAR_STAT_HEALTH, 0.5f);
    AvCharDataSetValueRate(5, AV_CHAR_STAT_HEALTH, 0.1f);
    AvCharDataGetStat(5, AV_CHAR_STAT_HEALTH, &info);
    EXPECT_EQ(info.fraction, 0.0f);
    EXPECT_EQ(info.rate, 0.0f);
    EXPECT_EQ(info.status, CHAR_STATUS_DEAD | 0x4);
}

TEST_F(AvCharDataTest, StatusChangesZeroTheStatsOnDeathAndTellTheUiWhatChanged)
{
    CCharData* data = AvCharDataGet(9);
    for (CCharStat& stat : data->stats) {
        stat.value = 0.5f;
        stat.valueRate = 0.25f;
    }
    // Set: every followed bit reported as changed; the dead bit zeroes both stats.
    AvCharDataSetStatus(9, CHAR_STATUS_DEAD | 0x1, 1);
    EXPECT_EQ(data->stats[AV_CHAR_STAT_ENERGY].value, 0.0f);
    EXPECT_EQ(data->stats[AV_CHAR_STAT_HEALTH].valueRate, 0.0f);
    // The words are agent, followed status bits and changed bits. Status 0x11 shows as 16 because
    // bit 0x1 is not followed, and 2147518610 is 0x80008892, the whole followed mask, since a set
    // reports every followed bit as changed.
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_STATUS) + " {9, 16, 2147518610}"}));

    // Change: still dead, so the stats set meanwhile stay; bit 0x1 is not followed.
    data->stats[AV_CHAR_STAT_HEALTH].value = 0.3f;
    // The argument is the complete new status, not a mask of bits to add. Going from 0x11 to 0x10
    // changes just bit 0x1, so nothing is sent, and as the character was already dead the 0.3
    // stays.
    AvCharDataChangeStatus(9, CHAR_STATUS_DEAD, 1);
    EXPECT_EQ(data->stats[AV_CHAR_STAT_HEALTH].value, 0.3f);
    EXPECT_TRUE(fr_test::UiLogTake().empty());

    // This clears the dead bit and sets 0x80, so the changed bits are 0x10 ^ 0x80 = 0x90, the 144
    // expected below.
    AvCharDataChangeStatus(9, 0x80, 1);
    // A last argument of 0 silences the message but not the effect: the character dies again and
    // the 0.3 is zeroed.
    AvCharDataChangeStatus(9, 0x80 | CHAR_STATUS_DEAD, 0);  // not told
    EXPECT_EQ(data->stats[AV_CHAR_STAT_HEALTH].value, 0.0f);
    // The silent change was stored, so against 0x90 only the top bit is new, and the changed word
    // is 2147483648 alone.
    AvCharDataChangeStatus(9, 0x80 | CHAR_STATUS_DEAD | 0x80000000, 1);
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_STATUS) + " {9, 128, 144}",
                                        fr_test::UiLogHead(AV_UI_MSG_CHAR_STATUS) + " {9, 2147483792, 2147483648}"}));
    EXPECT_EQ(AvCharDataGetStatus(9), 0x80000090u);
}

TEST_F(AvCharDataTest, ChangesHonourTheirSkipFlags)
{
    AvCharDataSetCap(4, AV_CHAR_STAT_HEALTH, 0.7f, 0);
    // Each function has its own skip bit: 1 stops AvCharDataChangeStat and 2 stops
    // AvCharDataChangeHealth. The other function's bit has no effect, as the calls further down
    // show.
    AvCharDataChangeStat(4, AV_CHAR_STAT_HEALTH, -0.2f, 1);
    AvCharDataChangeHealth(4, -0.2f, 2);
    EXPECT_EQ(AvCharDataGet(4)->stats[AV_CHAR_STAT_HEALTH].value, 1.0f);
    AvCharDataChangeStat(4, AV_CHAR_STAT_HEALTH, -0.2f, 2);  // from the cap, 0.7
    EXPECT_FLOAT_EQ(AvCharDataGet(4)->stats[AV_CHAR_STAT_HEALTH].value, 0.5f);
    AvCharDataChangeHealth(4, -0.1f, 1);
    EXPECT_FLOAT_EQ(AvCharDataGet(4)->stats[AV_CHAR_STAT_HEALTH].value, 0.4f);
    AvCharDataChangeEnergy(4, AV_CHAR_STAT_ENERGY, -0.25f);
    EXPECT_FLOAT_EQ(AvCharDataGet(4)->stats[AV_CHAR_STAT_ENERGY].value, 0.75f);
    // A skipped change is a normal outcome and logs nothing, unlike a dropped one.
    EXPECT_TRUE(CharDataLogLines().empty());
}

// Ids and stat indexes come from the character client: those out of range
// are dropped with a log line and change nothing.
TEST_F(AvCharDataTest, OutOfRangeIdsAndStatsAreDropped)
{
    CCharData* data = AvCharDataGet(2);
    // Lambdas without captures convert to plain function pointers, so the ids are written out. The
    // last entry passes a valid stat index that AvCharDataChangeEnergy still refuses, because it
    // is the health stat.
    void (*const drops[])() = {
        [] { EXPECT_FALSE(AvCharDataGet(AV_CHAR_DATA_AGENT_LIMIT)); },
        [] { EXPECT_FALSE(AvCharDataGet(0xFFFFFFFF)); },
        [] { AvCharDataSetLevel(AV_CHAR_DATA_AGENT_LIMIT, 5); },
        [] { AvCharDataSetStatus(0xFFFFFFFF, CHAR_STATUS_DEAD, 1); },
        [] { AvCharDataSetMax(2, 2, 100); },
        [] { AvCharDataSetValue(2, 0xFFFFFFFF, 0.5f); },
        [] { AvCharDataSetCap(2, 7, 0.5f, 0); },
        [] { AvCharDataSetValueRate(2, 3, 1); },
        [] { AvCharDataChangeStat(2, 2, -0.5f, 0); },
        [] { AvCharDataChangeEnergy(2, AV_CHAR_STAT_HEALTH, -0.5f); },
    };
    for (auto drop : drops) {
        // The flush keeps throttling left from an earlier drop from affecting this count. Clearing
        // comes second so that a line written by the flush is not counted.
        LogThrottleFlush();
        CharDataLogLines().clear();
        drop();
        EXPECT_EQ(CharDataLogLines().size(), 1u);
    }
    // Readers do not need a valid id or stat index: they answer with the defaults, 255 for the
    // level and a full stat for index 5 below.
    EXPECT_EQ(AvCharDataGetLevel(AV_CHAR_DATA_AGENT_LIMIT), 255u);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_TRUE(AvCharDataGet(AV_CHAR_DATA_AGENT_LIMIT - 1));
    for (const CCharStat& stat : data->stats) {
        EXPECT_EQ(stat.value, 1.0f);
        EXPECT_EQ(stat.cap, 1.0f);
        EXPECT_EQ(stat.max, 0u);
        EXPECT_EQ(stat.valueRate, 0.0f);
    }
    AvCharStatInfo info;
    AvCharDataGetStat(2, 5, &info);
    EXPECT_EQ(info.fraction, 1.0f);
}

TEST_F(AvCharDataTest, UpdateAllAdvancesEveryRecord)
{
    AvCharDataSetValue(3, AV_CHAR_STAT_HEALTH, 0.5f);
    AvCharDataSetValueRate(3, AV_CHAR_STAT_HEALTH, 0.1f);
    AvCharDataSetValue(40, AV_CHAR_STAT_ENERGY, 0.5f);
    AvCharDataSetValueRate(40, AV_CHAR_STAT_ENERGY, -0.2f);
    AvCharDataSetCap(40, AV_CHAR_STAT_ENERGY, 0.5f, 0.05f);
    // Over 2.0, agent 3 rises by 0.1 * 2 to 0.7, while agent 40 falls by 0.2 * 2 to 0.1 and its
    // cap grows by 0.05 * 2 to 0.6.
    AvCharDataUpdateAll(2.0f);
    EXPECT_FLOAT_EQ(AvCharDataGet(3)->stats[AV_CHAR_STAT_HEALTH].value, 0.7f);
    EXPECT_FLOAT_EQ(AvCharDataGet(40)->stats[AV_CHAR_STAT_ENERGY].value, 0.1f);
    EXPECT_FLOAT_EQ(AvCharDataGet(40)->stats[AV_CHAR_STAT_ENERGY].cap, 0.6f);
    // Another 5.0 would take the two values to -0.9 and 1.2, so they stop at 0 and 1.
    AvCharDataUpdateAll(5.0f);
    EXPECT_EQ(AvCharDataGet(40)->stats[AV_CHAR_STAT_ENERGY].value, 0.0f);
    EXPECT_EQ(AvCharDataGet(3)->stats[AV_CHAR_STAT_HEALTH].value, 1.0f);

    // The shutdown empties the store.
    AvCharDataShutdown();
    EXPECT_EQ(AvCharDataGetLevel(3), 255u);
}

}  // namespace
