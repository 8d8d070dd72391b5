/*
 * Checks sequence lookup, link points, angle and ray helpers, the map cache, preferences and
 * logging against fakes. The shared fixture resets the model fake around a test, collects log
 * lines through a handler and closes the models a test makes. Tests fill a fake first, then call
 * the code and compare results with written-out numbers. The mission, map, text and preference
 * state lies outside the fixture, so the tests that change it restore it themselves.
 */
#include "AvMapCache.h"
#include "AvPrefs.h"
#include "AvSeq.h"
#include "AvUtil.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeText.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

constexpr float SEQ_INF = std::numeric_limits<float>::infinity();

std::vector<std::u16string>& SeqLines()
{
    // The handler is a plain function without a context argument, so it reaches the list through
    // this static. The list outlives a test, which is why SetUp clears it.
    static std::vector<std::u16string> s_lines;
    return s_lines;
}

void OnSeqLog(int, const wchar* text)
{
    // Stores a copy, so a line can still be compared after the logging call has returned.
    SeqLines().push_back(text);
}

class AvSeqTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeModelGet() = {};
        SeqLines().clear();
        LogAddHandler(OnSeqLog);
    }
    void TearDown() override
    {
        LogRemoveHandler(OnSeqLog);
        // The models are closed while the fake still has the test's data; the reset comes after.
        for (HModel model : m_models)
            HandleClose(model);
        FakeModelGet() = {};
    }
    // The fixture owns the returned model and closes it in TearDown, so a test must not close it
    // too.
    HModel Make(const char16_t* file = u"Figure.mdl")
    {
        const ModelCreateParams params = {file, nullptr, 0, {}};
        HModel model = ModelCreate(&params);
        m_models.push_back(model);
        return model;
    }
    std::vector<HModel> m_models;
};

TEST_F(AvSeqTest, FallbacksOfKnownAndUnknownIds)
{
    struct Case {
        u32 id, attempt, expected;
    };
    // Attempt 0 returns the id itself, even an unknown one. Later attempts walk the record's
    // fallbacks until AV_SEQ_NONE: 0x337C96C1 has one and ends at attempt 2, while 0x34D2901F
    // still has an answer there.
    const Case cases[] = {
        {0x337C96C1, 0, 0x337C96C1}, {0x337C96C1, 1, 0x3712868A}, {0x337C96C1, 2, AV_SEQ_NONE},
        {0x34D2901F, 2, 0x3712868A}, {0x365BE353, 2, 0x337428C9},  // the last record
        {0x33E47BF0, 1, AV_SEQ_NONE},                             // a record without fallbacks
        {0x12345678, 0, 0x12345678}, {0x12345678, 1, AV_SEQ_NONE}, {0x12345678, 2, AV_SEQ_NONE},
        // An id the table does not know, though its hash slot is taken.
        {0, 1, AV_SEQ_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvSeqGetFallback(c.id, c.attempt), c.expected) << std::hex << c.id << " attempt " << c.attempt;
}

TEST_F(AvSeqTest, LetterCodesOfTheSequenceAlphabet)
{
    // Codes are not unique: j and k share 9, q and v share 15, x and z share 21. After k a letter
    // lies one below its place in the alphabet, so l is 11 - 1 = 10. Zero gives 0 - 97 = -97,
    // which the alias ids rely on for their terminating zero.
    const std::pair<u32, i32> cases[] = {{'a', 0},  {'b', 1},  {'j', 9},  {'k', 9},  {'l', 10}, {'q', 15},
                                         {'u', 19}, {'v', 15}, {'w', 20}, {'x', 21}, {'y', 22}, {'z', 21},
                                         {0, -97}};
    for (const auto& [ch, code] : cases)
        EXPECT_EQ(AvSeqLetterCode(ch), code) << (char)ch;
}

TEST_F(AvSeqTest, AliasesCoverEveryAliasedRecordAndReachTheModelOnce)
{
    TGrowArray<ModelSequenceFallback> pairs;
    AvSeqGetAliases(&pairs);
    // Every record with an alias target, nine set letters each.
    ASSERT_EQ(pairs.Count(), AV_SEQ_ALIAS_RECORDS * AV_SEQ_ALIAS_SUFFIXES);
    // The literal pins the table size, 37 records by 9 suffixes, so a change to the constants
    // shows up even when the list follows them.
    EXPECT_EQ(pairs.Count(), 333u);
    // The first record's "b" and its terminating zero.
    EXPECT_EQ(pairs[0].id, 0x80318B58u);
    EXPECT_EQ(pairs[0].fallbackId, 0x9F04883Fu);
    // The ninth suffix is the terminating zero. Its code is -97 against 1 for "b", so the id lies
    // 98 lower: 0x80318B58 - 0x62 = 0x80318AF6.
    EXPECT_EQ(pairs[8].id, 0x80318AF6u);
    for (const ModelSequenceFallback& pair : pairs)
        EXPECT_EQ(pair.fallbackId, 0x9F04883Fu);
    // A record without alias target (0x33E47BF0) has no "b" alias.
    const u32 unaliased = 0x33E47BF0u * 23u + 1u - 0x20000000u;
    for (const ModelSequenceFallback& pair : pairs)
        EXPECT_NE(pair.id, unaliased);

    AvSeqStaticInit();
    // SetUp zeroed this counter, so 1 means that all pairs went over in a single call.
    EXPECT_EQ(FakeModelGet().sequenceFallbackCalls, 1u);
    ASSERT_EQ(FakeModelGet().sequenceFallbacks.size(), 333u);
    EXPECT_EQ(FakeModelGet().sequenceFallbacks[0].id, 0x80318B58u);
}

TEST_F(AvSeqTest, PickChoosesAmongSequencesOfOneId)
{
    // Indices run on across the ids: 10 takes 0 and 1, 20 takes 2 to 4, 30 takes 5. For id 20, n =
    // 5 gives 2 + (5 - 1) % 3 = 3.
    FakeModelGet().sequences = {{10, {1, 1}}, {20, {0.5f, 0.6f, 0.7f}}, {30, {2}}};
    HModel model = Make();
    // Id 20 runs from index 2: n counts from 1 and wraps.
    EXPECT_EQ(AvSeqPick(model, 20, 5), 3);
    EXPECT_EQ(AvSeqPick(model, 20, 1), 2);
    EXPECT_EQ(AvSeqPick(model, 20, 3), 4);
    // With n = 0 the test fixes no particular result, just that the pick stays inside the id's own
    // run.
    for (int i = 0; i < 20; ++i) {
        const i32 pick = AvSeqPick(model, 20, 0);
        EXPECT_TRUE(pick >= 2 && pick <= 4) << pick;
    }
    EXPECT_EQ(AvSeqPick(model, 30, 7), 5);
    EXPECT_EQ(AvSeqPick(model, 40, 1), -1);
}

TEST_F(AvSeqTest, LengthsAndEventTimes)
{
    FakeModelGet().sequences = {{10, {1.5f}}, {20, {0.25f}}};
    // Events are keyed by sequence index, here the one of id 20. Two events share kind 1, and the
    // earlier one at 0.2 must be returned.
    FakeModelGet().events[1] = {{21, 0.1f}, {1, 0.2f}, {1, 0.3f}};
    HModel model = Make();
    // Index -1, which AvSeqPick returns for an unknown id, is accepted and gives a length of 1
    // instead of an error.
    EXPECT_EQ(AvSeqGetLength(model, -1), 1.0f);
    EXPECT_FLOAT_EQ(AvSeqGetLength(model, 0), 1.5f);
    EXPECT_FLOAT_EQ(AvSeqGetEventTime(model, 1, 1), 0.2f);
    EXPECT_FLOAT_EQ(AvSeqGetEventTime(model, 1, 21), 0.1f);
    // A missing event is reported as infinity, later than any real time. The same holds for a
    // sequence without events and for index -1.
    EXPECT_EQ(AvSeqGetEventTime(model, 1, 19), SEQ_INF);
    EXPECT_EQ(AvSeqGetEventTime(model, 0, 1), SEQ_INF);
    EXPECT_EQ(AvSeqGetEventTime(model, -1, 1), SEQ_INF);
}

TEST_F(AvSeqTest, LinkPoints)
{
    FakeModelGet().linkPoints[0x5F19EA9B] = {{{1, 2, 3}}, {}};
    FakeModelGet().linkPoints[0x5D820664] = {{{4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, {}};
    HModel model = Make();
    // Starts at 9 so that the zeros expected after the failed lookup prove that the function wrote
    // them.
    float point[3] = {9, 9, 9};
    EXPECT_EQ(AvUtilGetLinkPoint(model, 0x5F19EA9B, point), 1u);
    EXPECT_EQ(point[2], 3.0f);
    EXPECT_EQ(AvUtilGetLinkPoint(model, 0x5D820664, point), 1u);
    EXPECT_EQ(point[0], 4.0f);
    EXPECT_EQ(AvUtilGetLinkPoint(model, 36543, point), 0u);
    EXPECT_EQ(point[0], 0.0f);
    EXPECT_EQ(point[1], 0.0f);
    EXPECT_EQ(point[2], 0.0f);

    float pair[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    // One stored point cannot satisfy a request for two, so the result is 0 and the checked values
    // keep their -1. The single-point call differs: it zeroes its output on failure.
    EXPECT_EQ(AvUtilGetLinkPoints(model, 0x5F19EA9B, 2, pair), 0u);
    EXPECT_EQ(pair[0][0], -1.0f);
    EXPECT_EQ(pair[1][2], -1.0f);
    // Three points are stored and two asked for; the result is a success flag, not a count.
    EXPECT_EQ(AvUtilGetLinkPoints(model, 0x5D820664, 2, pair), 1u);
    EXPECT_EQ(pair[0][0], 4.0f);
    EXPECT_EQ(pair[1][2], 9.0f);
}

TEST_F(AvSeqTest, WrapAngleTakesOneTurn)
{
    constexpr float TWO_PI = 6.28318530717958647692f;
    // One turn at most is added or taken off: 10 becomes about 3.717, which is still above pi.
    // Callers with larger angles can't count on a fully wrapped result.
    const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {4.0f, 4.0f - TWO_PI}, {-4.0f, -4.0f + TWO_PI},
                                             {10.0f, 10.0f - TWO_PI}, {-3.0f, -3.0f}};
    for (const auto& [in, out] : cases) {
        float angle = in;
        AvUtilWrapAngle(&angle);
        EXPECT_FLOAT_EQ(angle, out) << in;
    }
}

TEST_F(AvSeqTest, RayAgainstCylinder)
{
    // Radius 10 around the origin, from z = -100 (top) down to 0 (bottom).
    struct Case {
        const char* name;
        float origin[3], direction[3];
        float distance;
        u32 hit;
        float after;
    };
    // The level ray meets the circle at x = -10 and x = 10, so at 40 and 60. The slanted one is at
    // z = -300 + 5 x 40 = -100 when it enters. Its direction is longer than 1, so the 40 counts
    // multiples of the direction. A vertical ray never crosses the side and misses.
    const Case cases[] = {
        {"level through the middle", {-50, 0, -50}, {1, 0, 0}, 1000, 1, 40},
        {"nearer than both crossings", {-50, 0, -50}, {1, 0, 0}, 30, 0, 30},
        {"between the crossings", {-50, 0, -50}, {1, 0, 0}, 50, 1, 40},
        {"passes beside", {-50, 20, -50}, {1, 0, 0}, 1000, 0, 1000},
        {"grazes below the bottom", {-50, 0, 10}, {1, 0, 0}, 1000, 0, 1000},
        {"on the bottom", {-50, 0, 0}, {1, 0, 0}, 1000, 0, 1000},
        {"over the top", {-50, 0, -150}, {1, 0, 0}, 1000, 0, 1000},
        {"from above the top to below the bottom", {-50, 0, -300}, {1, 0, 5}, 1000, 1, 40},
        {"straight down", {0, 0, -300}, {0, 0, 1}, 1000, 0, 1000},
    };
    for (const Case& c : cases) {
        // The distance goes in as the limit and comes out as the hit, or unchanged on a miss, so
        // it needs a writable copy.
        float distance = c.distance;
        EXPECT_EQ(AvUtilRayCylinder(0, 0, 10, -100, 0, c.origin, c.direction, &distance), c.hit) << c.name;
        EXPECT_FLOAT_EQ(distance, c.after) << c.name;
    }
}

TEST_F(AvSeqTest, MapCacheHoldsTheMapsFacts)
{
    FakeMissionCliGet() = {};
    FakeMissionCliGet().map = 7;
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    MissionClientData row = {};
    // Word 2 of the row comes back as the client type and word 4 as the client flags.
    row.words[2] = 5;
    row.words[4] = 0x40;
    FakeConstMaps()[7] = row;
    AvMapInitialize();
    EXPECT_EQ(AvMapGetMapKind(), (u32)MISSION_MAP_GAME);
    EXPECT_EQ(AvMapGetClientType(), 5u);
    EXPECT_EQ(AvMapGetClientFlags(), 0x40u);
    AvMapShutdown();
    // After shutdown the kind reads MISSION_MAPS and the type 0, so nothing of the old map
    // lingers.
    EXPECT_EQ(AvMapGetMapKind(), (u32)MISSION_MAPS);
    EXPECT_EQ(AvMapGetClientType(), 0u);

    // A map id from the server past the table has no row: nothing to read.
    FakeMissionCliGet().map = 0xFFFFFFF0;
    AvMapInitialize();
    EXPECT_EQ(AvMapGetClientType(), 0u);
    EXPECT_EQ(AvMapGetClientFlags(), 0u);
    AvMapShutdown();
    // The fixture does not touch the constant tables, so the row has to be taken out here.
    FakeConstMaps().erase(7);
    FakeMissionCliGet() = {};

    FakeMapGet().altitude = -12;
    const MapPoint point = {3, 4, 0, 0};
    float ground[3];
    AvMapGroundPoint(ground, &point);
    EXPECT_EQ(ground[0], 3.0f);
    EXPECT_EQ(ground[1], 4.0f);
    EXPECT_EQ(ground[2], -12.0f);
    FakeMapGet() = {};
}

TEST_F(AvSeqTest, ShadowQualityPreference)
{
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, 3);
    EXPECT_EQ(AvPrefsGet(AV_PREFS_SHADOW_QUALITY), 3u);
    // The reset also puts the preference back to 0 for the tests that follow.
    AvPrefsReset();
    EXPECT_EQ(AvPrefsGet(AV_PREFS_SHADOW_QUALITY), 0u);
}

TEST_F(AvSeqTest, LogLinesAreCutAt256Characters)
{
    const std::string longText(300, 'x');
    AvLogF(LOG_ERROR, "%s", longText.c_str());
    ASSERT_EQ(SeqLines().size(), 1u);
    EXPECT_EQ(SeqLines()[0], std::u16string(256, u'x'));

    FakeTextReset();
    AvLogTextF(LOG_ERROR, u"\x100Ann", "scale=%g", 2.5);
    // The coded text has to be resolved first, so the call leaves a pending request and no log
    // line; the line count stays at 1 until the delivery below.
    ASSERT_EQ(FakeText().pending.size(), 1u);
    // The name and the text go into text 1864 as its two parameters.
    const std::u16string coded = FakeText().pending[0].coded;
    EXPECT_NE(coded.find(u"1864"), std::u16string::npos);
    EXPECT_NE(coded.find(u"scale=2.5"), std::u16string::npos);
    EXPECT_EQ(SeqLines().size(), 1u);
    FakeTextDeliver(0, u"Ann: scale=2.5");
    ASSERT_EQ(SeqLines().size(), 2u);
    EXPECT_EQ(SeqLines()[1], u"Ann: scale=2.5");
    FakeTextReset();
}

}  // namespace
