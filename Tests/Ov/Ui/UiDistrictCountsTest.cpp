// The district counts cache: a request goes to the server once, the reply (a
// posted net event) fills the record and is announced, the counts age on the
// stepped clock, and replies that do not fit are dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "UiFrameFixture.h"

namespace {

std::vector<UiMsgDistrictCounts> s_updates;

int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == UI_MSG_DISTRICT_COUNTS)
        s_updates.push_back(*(const UiMsgDistrictCounts*)msg);
    return 0;
}

constexpr u32 MAP = 148;
constexpr u32 TERRITORY = 2;

class UiDistrictCounts : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        FakeNetGameClientGet() = {};
        FakeNetGameClientGet().loggedIn = true;
        FakeMissionCliGet() = {};
        FakeMissionCliGet().connectKinds[MAP] = 5;
        s_updates.clear();
        m_listener = FrameCreate(0, 0, 1, &ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(m_listener, UI_MSG_DISTRICT_COUNTS);
        UiDistrictCountsCreate();
    }
    void TearDown() override {
        UiDistrictCountsDestroy();
        FrameDestroy(m_listener);
        UiFrameTest::TearDown();
    }
    // The context's clock, as the event loop steps it.
    static void Step(u32 ms) {
        const u32 before = TimeGetMs();
        TimeContextAdvance(ms);
        ASSERT_EQ(TimeGetMs() - before, ms);
    }
    // The network client's reply as the game context receives it.
    static void Reply(u32 result, u32 map, u32 territory, u32 firstCount, u32 type = NET_EVENT_DISTRICT_QUERY,
                      u32 bytes = sizeof(NetDistrictQueryEvent)) {
        NetDistrictQueryEvent event = {};
        event.result = result;
        event.first = 5;
        event.second = map;
        event.third = territory;
        for (u32 i = 0; i < NET_DISTRICT_COUNTS; ++i)
            event.counts[i] = firstCount + i;
        std::vector<u8> posted(sizeof(EventPostHeader) + bytes);
        const EventPostHeader header = {type, 0, bytes};
        std::memcpy(posted.data(), &header, sizeof(header));
        std::memcpy(posted.data() + sizeof(header), &event, std::min<size_t>(bytes, sizeof(event)));
        EventTestDispatch(EVENT_POSTED, (u32)posted.size(), posted.data());
    }
    static size_t Queries() { return FakeNetGameClientGet().districtQueries.size(); }
    FrameId m_listener = 0;
};

TEST_F(UiDistrictCounts, AnsweredCountsAreCachedFor31Seconds) {
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_NONE);
    UiDistrictCountsRequest(MAP, TERRITORY);
    ASSERT_EQ(Queries(), 1u);
    const auto query = FakeNetGameClientGet().districtQueries[0];
    EXPECT_EQ(query.first, 5u);  // the map's connect kind
    EXPECT_EQ(query.second, MAP);
    EXPECT_EQ(query.third, TERRITORY);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_FRESH);
    UiDistrictCountsRequest(MAP, TERRITORY);  // pending: not asked again
    EXPECT_EQ(Queries(), 1u);
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, 0), 0u);

    Reply(NET_SUCCESS, MAP, TERRITORY, 100);
    ASSERT_EQ(s_updates.size(), 1u);
    EXPECT_EQ(s_updates[0].mapKey, MAP);
    EXPECT_EQ(s_updates[0].districtKey, TERRITORY);
    for (u32 language = 0; language < NET_DISTRICT_COUNTS; ++language)
        EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, language), 100 + language);
    // A district language without a count, as the server may name one.
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, NET_DISTRICT_COUNTS), 0u);
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, 18), 0u);

    Step(30999);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_FRESH);
    UiDistrictCountsRequest(MAP, TERRITORY);
    EXPECT_EQ(Queries(), 1u);
    Step(1);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_STALE);
    UiDistrictCountsRequest(MAP, TERRITORY);
    EXPECT_EQ(Queries(), 2u);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_STALE);
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, 1), 101u);  // the old counts until the new ones come
    Reply(NET_SUCCESS, MAP, TERRITORY, 7);
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, 1), 8u);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_FRESH);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
}

// The UI's context owns the cache: a new session key empties it, the same
// key keeps it, and with the context its net handler goes too.
TEST_F(UiDistrictCounts, TheUiContextKeepsTheCacheForOneSession) {
    UiDistrictCountsDestroy();  // the fixture's; the context makes its own
    UiContextCreate();
    const u8 first[16] = {1};
    UiContextSetSessionKey(first);
    UiDistrictCountsRequest(MAP, TERRITORY);
    Reply(NET_SUCCESS, MAP, TERRITORY, 100);
    ASSERT_EQ(s_updates.size(), 1u);
    UiContextSetSessionKey(first);
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, 0), 100u);

    const u8 second[16] = {2};
    UiContextSetSessionKey(second);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_NONE);
    UiDistrictCountsRequest(MAP, TERRITORY);
    EXPECT_EQ(Queries(), 2u);

    UiContextDestroy();
    Reply(NET_SUCCESS, MAP, TERRITORY, 7);  // after the end: heard by no one
    EXPECT_EQ(s_updates.size(), 1u);
}

TEST_F(UiDistrictCounts, WithoutALoginARequestStartsOne) {
    FakeNetGameClientGet().loggedIn = false;
    UiDistrictCountsRequest(MAP, (u32)-2);  // the international districts
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"login - password=no -"});
    EXPECT_EQ(Queries(), 1u);
}

TEST_F(UiDistrictCounts, RepliesThatDoNotFitAreDropped) {
    UiDistrictCountsRequest(MAP, TERRITORY);
    Reply(NET_SUCCESS, MAP, 3, 100);  // not asked for
    Reply(NET_SUCCESS, MAP, TERRITORY, 100, NET_EVENT_DISTRICT_QUERY, sizeof(NetDistrictQueryEvent) - 4);
    Reply(NET_SUCCESS, MAP, TERRITORY, 100, NET_EVENT_DISTRICT_QUERY, sizeof(NetDistrictQueryEvent) + 4);
    Reply(NET_SUCCESS, MAP, TERRITORY, 100, NET_EVENT_CHARACTER_SELECT);  // another event
    EXPECT_TRUE(s_updates.empty());
    EXPECT_EQ(UiDistrictCountsGet(MAP, TERRITORY, 0), 0u);
    UiDistrictCountsRequest(MAP, TERRITORY);  // still pending
    EXPECT_EQ(Queries(), 1u);

    // Keys the server and the map tables do not know go no further.
    UiDistrictCountsRequest(MAP, 7);
    UiDistrictCountsRequest(MAP, (u32)-3);
    UiDistrictCountsRequest(880, TERRITORY);
    EXPECT_EQ(Queries(), 1u);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, 7), (u32)UI_DISTRICT_COUNTS_NONE);
    EXPECT_EQ(UiDistrictCountsGetStatus(880, TERRITORY), (u32)UI_DISTRICT_COUNTS_NONE);
}

// A failed query must not leave its record waiting for good: the waiting
// selector hears of it, and the next request asks again.
TEST_F(UiDistrictCounts, AFailedQueryIsAskedAgain) {
    UiDistrictCountsRequest(MAP, TERRITORY);
    Reply(NET_ERR_USER_CANCELED, MAP, TERRITORY, 100);
    ASSERT_EQ(s_updates.size(), 1u);
    EXPECT_EQ(s_updates[0].mapKey, MAP);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, TERRITORY), (u32)UI_DISTRICT_COUNTS_NONE);
    UiDistrictCountsRequest(MAP, TERRITORY);
    EXPECT_EQ(Queries(), 2u);
}

TEST_F(UiDistrictCounts, PurgeDropsWhatIsOlderThanFiveMinutes) {
    UiDistrictCountsRequest(MAP, 0);
    Reply(NET_SUCCESS, MAP, 0, 1);
    Step(300000);
    UiDistrictCountsRequest(MAP, 1);
    Reply(NET_SUCCESS, MAP, 1, 1);
    UiDistrictCountsRequest(MAP, 4);  // never answered
    Step(999);
    UiDistrictCountsPurge();
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, 0), (u32)UI_DISTRICT_COUNTS_STALE);  // 300999 ms: kept
    Step(1);
    UiDistrictCountsPurge();
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, 0), (u32)UI_DISTRICT_COUNTS_NONE);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, 1), (u32)UI_DISTRICT_COUNTS_FRESH);
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, 4), (u32)UI_DISTRICT_COUNTS_NONE);

    UiDistrictCountsClear();
    EXPECT_EQ(UiDistrictCountsGetStatus(MAP, 1), (u32)UI_DISTRICT_COUNTS_NONE);
    Reply(NET_SUCCESS, MAP, 4, 1);  // the answer to a purged query
    EXPECT_EQ(s_updates.size(), 2u);
}

TEST_F(UiDistrictCounts, MisuseAsserts) {
    EXPECT_DEATH(UiDistrictCountsCreate(), "!DistrictCounts::s_context");
    EXPECT_DEATH(UiDistrictCountsGet(MAP, TERRITORY, 0), "queryRecord");
}

}  // namespace
