// The list of observable matches, which changes only when the server ends a
// new one, and the requests with the list's refresh throttle.
#include "MissionPartsFixture.h"

#include "Ov/Mission/MissionObserve.h"

namespace {

using namespace mission_test;

// AddMatch collects matches for the coming list and EndList makes them the visible one; Keys shows
// what a reader sees in between.
class MissionObserveTest : public MissionPartsTest {
protected:
    std::vector<u32> UiIds() const override { return {MISSION_UI_OBSERVE_LIST}; }
    // The list's message has no payload.
    fr_test::UiLogFormatter Format() const override {
        return [](u32 msgId, const void*) { return fr_test::UiLogHead(msgId); };
    }

    // Fields stand in message order. The first of the seven bytes holds two flags, bit 0 for flag1
    // and bit 1 for flag2; the second becomes value, and the other five become bytes[0] to
    // bytes[4].
    struct Side {
        u32 bytes[7];
        u32 value16, last;
        const wchar* name;
    };
    // The words 1 to 5 after the key are fixed and come back as value1 to value5; the side count
    // must precede the sides.
    static void AddMatch(u32 key, const std::vector<Side>& sides) {
        MsgTestRecord record = Record(MISSION_MSG_OBSERVE_MATCH);
        record.Dword(key).Dword(1).Dword(2).Dword(3).Dword(4).Dword(5).Dword(u32(sides.size()));
        for (const Side& side : sides) {
            for (u32 byte : side.bytes)
                record.Dword(byte);
            record.Dword(side.value16).Dword(side.last).Str(side.name, OBSERVE_SIDE_NAME_CHARS);
        }
        Dispatch(record);
    }
    static void EndList() { Dispatch(Record(MISSION_MSG_OBSERVE_END)); }
    // Keys come in list order. Each index below the count must yield a match, as the result is
    // used without a null check.
    static std::vector<u32> Keys() {
        std::vector<u32> keys;
        for (u32 i = 0; i < MissionCliObserveCount(); ++i)
            keys.push_back(MissionCliObserveFind(i)->gameKey);
        return keys;
    }
};

const std::string LIST = fr_test::UiLogHead(MISSION_UI_OBSERVE_LIST);

TEST_F(MissionObserveTest, TheListChangesAtItsEndOnly) {
    AddMatch(0x30, {});
    EndList();
    AddMatch(0x10, {{{3, 9, 1, 2, 3, 4, 5}, 600, 7, u"Wardens"}, {{0, 8, 0, 0, 0, 0, 0}, 0, 0, u"Ravens"}});
    AddMatch(0x20, {{{1, 4, 0, 0, 0, 0, 0}, 1, 2, u"Alone"}});
    // Two matches have arrived since the last end, yet the old list with 0x30 still stands alone.
    EXPECT_EQ(Keys(), (std::vector<u32>{0x30}));
    EndList();
    EXPECT_EQ(Keys(), (std::vector<u32>{0x10, 0x20}));
    // The list holds indexes 0 and 1, so index 2 is one past its end and gives null.
    EXPECT_EQ(MissionCliObserveFind(2), nullptr);
    EXPECT_EQ(MissionCliObserveFindByKey(0x30), nullptr);
    // One line for each of the two ends; the three matches themselves announce nothing.
    EXPECT_EQ(TakeUi(), (Lines{LIST, LIST}));

    const MissionObserveMatch* two = MissionCliObserveFindByKey(0x10);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->sideCount, 2u);
    EXPECT_EQ(two->value5, 5u);
    const MissionObserveSide& first = two->sides[0];
    // The first side's bytes 3, 9, 1, 2, 3, 4, 5 split into both flags set (3 is binary 11), value
    // 9, and 1 to 5 in bytes.
    EXPECT_EQ((std::vector<u32>{first.value, first.flag1, first.flag2, first.bytes[0], first.bytes[4], first.value16,
                                first.last}),
              (std::vector<u32>{9, 1, 1, 1, 5, 600, 7}));
    EXPECT_EQ(std::u16string(first.name), u"Wardens");
    EXPECT_EQ(std::u16string(two->sides[1].name), u"Ravens");
    EXPECT_EQ(two->sides[1].flag1 + two->sides[1].flag2, 0u);

    // One side: the second entry is all zero, its name null.
    const MissionObserveMatch* one = MissionCliObserveFind(1);
    EXPECT_EQ(one->sideCount, 1u);
    EXPECT_EQ((std::vector<u32>{one->sides[0].flag1, one->sides[0].flag2}), (std::vector<u32>{1, 0}));
    const MissionObserveSide zero{};
    // Comparing the whole memory covers every field at once, so a field added to the side later is
    // checked too.
    EXPECT_EQ(std::memcmp(&one->sides[1], &zero, sizeof(zero)), 0);

    // An end without matches empties the list.
    EndList();
    EXPECT_EQ(MissionCliObserveCount(), 0u);
    EXPECT_EQ(MissionCliObserveFindByKey(0x10), nullptr);
}

// The key takes 32 bits, the next two values 16 each, and the other three and the side count 8
// each. In a side only value16 is wider than a byte.
TEST_F(MissionObserveTest, MatchesDecodeFromTheWire) {
    Wire wire;
    wire.U16(MISSION_MSG_OBSERVE_MATCH).U32(0xC0FFEE).U16(0x1111).U16(0x2222).U8(3).U8(4).U8(5).U8(2);
    wire.U8(2).U8(9).U8(1).U8(2).U8(3).U8(4).U8(5).U16(0x3333).U8(6).Str(u"Wardens");
    wire.U8(1).U8(8).U8(0).U8(0).U8(0).U8(0).U8(7).U16(0x4444).U8(0).Str(u"Ravens");
    wire.U16(MISSION_MSG_OBSERVE_END);
    Feed(wire);
    const MissionObserveMatch* match = MissionCliObserveFindByKey(0xC0FFEE);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ((std::vector<u32>{match->value1, match->value2, match->value3, match->value4, match->value5,
                                match->sideCount}),
              (std::vector<u32>{0x1111, 0x2222, 3, 4, 5, 2}));
    const MissionObserveSide& first = match->sides[0];
    const MissionObserveSide& second = match->sides[1];
    // The flag byte 2 sets flag2 alone and the second side's 1 sets flag1 alone, which fixes the
    // order of the two bits.
    EXPECT_EQ((std::vector<u32>{first.value, first.flag1, first.flag2, first.bytes[0], first.bytes[4], first.value16,
                                first.last}),
              (std::vector<u32>{9, 0, 1, 1, 5, 0x3333, 6}));
    EXPECT_EQ((std::vector<u32>{second.value, second.flag1, second.flag2, second.bytes[4], second.value16}),
              (std::vector<u32>{8, 1, 0, 7, 0x4444}));
    EXPECT_EQ(std::u16string(first.name) + u"/" + second.name, u"Wardens/Ravens");
    EXPECT_EQ(TakeUi(), (Lines{LIST}));
}

TEST_F(MissionObserveTest, RefreshAsksAtMostOnceInFifteenSeconds) {
    // The first refresh asks at once, however soon after the start.
    MissionCliObserveRefresh();
    TimeContextAdvance(14000);
    MissionCliObserveRefresh();
    // Two refreshes 14 s apart send one request. The throttled one is answered with the list
    // message instead, so a caller still gets its update.
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_MSG_OBSERVE_LIST}}));
    EXPECT_EQ(TakeUi(), (Lines{LIST}));
    TimeContextAdvance(1000);  // 15 s after the first
    MissionCliObserveRefresh();
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_MSG_OBSERVE_LIST}}));
    // A refresh that asks the server posts no list message of its own; that comes with the list's
    // end.
    EXPECT_TRUE(TakeUi().empty());

    // After a reset the next refresh asks again.
    TimeContextAdvance(100);
    // Only 100 ms have passed since the last request, so the next one can go out only because the
    // reset clears the throttle.
    MissionObserveReset();
    MissionCliObserveRefresh();
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_MSG_OBSERVE_LIST}}));
}

TEST_F(MissionObserveTest, OnlyAKeyOfTheListIsAskedFor) {
    AddMatch(0x10, {});
    EndList();
    // Of the three requests in this test only this one is sent; the unknown key 0x99 and the later
    // 0x10 each log an error instead.
    MissionCliObserveRequest(0x10);
    MissionCliObserveRequest(0x99);
    // The key left the list with the next one.
    EndList();
    MissionCliObserveRequest(0x10);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_MSG_OBSERVE_REQUEST, 0x10}}));
    EXPECT_EQ(TakeErrors().size(), 2u);

    // A reset drops the visible and the coming list.
    AddMatch(0x11, {});
    EndList();
    AddMatch(0x12, {});
    MissionObserveReset();
    // This end would publish 0x12 if the reset had kept it pending, so a count of 0 shows that it
    // is gone.
    EndList();
    EXPECT_EQ(MissionCliObserveCount(), 0u);
}

}  // namespace
