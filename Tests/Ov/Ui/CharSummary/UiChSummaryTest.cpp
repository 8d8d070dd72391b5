// The character summary from the character list's bytes: every record version
// the servers may still hold, and every malformed record refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Fakes/FakeConstTables.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/CharSummary/UiChSummary.h"

namespace {

using Bytes = std::vector<u8>;

// Every field, so one comparison shows what differs.
std::string Fields(const UiChSummary& s) {
    std::string out = "app " + std::to_string(s.appearance) + " ch " + std::to_string(s.chapter) + " place";
    for (u8 b : s.placeId)
        out += " " + std::to_string(b);
    // The flag and mode fields print as plain numbers like the rest. A field added to UiChSummary
    // needs a place in this text too, or the tests that compare these strings will not notice a
    // wrong value in it.
    out += " lvl " + std::to_string(s.level) + " map " + std::to_string(s.map) + " tag " + std::to_string(s.tag) +
           " pvp " + std::to_string(s.pvp) + " sec " + std::to_string(s.secondaryProfession) + " A " +
           std::to_string(s.flagA) + " m0 " + std::to_string(s.modeBit0) + " m3 " + std::to_string(s.modeBit3) +
           " m1 " + std::to_string(s.modeBit1) + " items";
    for (const UiChSummary::Item& i : s.items)
        out += " {" + std::to_string(i.compositeId) + " " + std::to_string(i.color) + " " + std::to_string(i.third) +
               "}";
    return out;
}

// Appends the low size bytes of value, lowest byte first: Put(&b, 0x1234, 2) adds 0x34 and then
// 0x12. The size must not exceed 4, since shifting a u32 by 32 bits or more is undefined.
void Put(Bytes* b, u32 value, u32 size) {
    for (u32 i = 0; i < size; ++i)
        b->push_back((u8)(value >> 8 * i));
}

// A record as a server of that version wrote it: map 0x1234, tag 0xAABBCCDD,
// place bytes 1 to 16, items {0x100 + i, 0x200 + i, 0x30 + i} (no third before 6).
Bytes Record(u32 version, u32 appearance, u32 flags, u32 count) {
    Bytes b;
    Put(&b, version, 2);
    Put(&b, 0x1234, 2);
    Put(&b, 0xAABBCCDD, 4);
    Put(&b, appearance, 4);
    // This word stands before the place bytes, the flag word of the other versions behind them, so
    // the count falls on byte 32 in both layouts: 2 + 2 + 4 + 4 + 4 + 16. The malformed records
    // below are made by overwriting that byte.
    if (version == 3)
        Put(&b, 0xFFFFFFFF, 4);  // the unused word
    for (u32 i = 1; i <= 16; ++i)
        b.push_back((u8)i);
    if (version != 3)
        Put(&b, flags, 4);
    b.push_back((u8)count);
    // With these four bytes the items start at byte 37; in version 3 they follow the count
    // directly, at byte 33.
    if (version != 3)
        Put(&b, 0, 4);
    for (u32 i = 0; i < count; ++i) {
        Put(&b, 0x100 + i, 2);
        Put(&b, 0x200 + i, 2);
        // An item takes five bytes from version 6 on and four before, so two items make a version
        // 8 record 47 bytes long and a version 5 record 45.
        if (version >= 6)
            b.push_back((u8)(0x30 + i));
    }
    // Only a version 3 record without items is touched: it ends at 33 bytes and gets four zeros.
    // One item already brings it to 37, where the other versions start.
    while (b.size() < 37)  // version 3's shortest record
        b.push_back(0);
    return b;
}

// What Record gives once read, with the flag bits and thirds the version kept.
UiChSummary Expected(u32 appearance, u32 chapter, u32 flagA, u32 m0, u32 m3, u32 m1, bool thirds, u32 count) {
    UiChSummary s;
    s.appearance = appearance;
    s.chapter = chapter;
    for (u32 i = 0; i < 16; ++i)
        s.placeId[i] = (u8)(i + 1);
    // Level 31, profession 15 and pvp 1 are those fields with all their bits set, which is what a
    // flag word with bits 0 to 13 set reads as. A test that needs other values overwrites them
    // afterwards.
    s.level = 31;
    s.map = 0x1234;
    s.tag = 0xAABBCCDD;
    s.pvp = 1;
    s.secondaryProfession = 15;
    s.flagA = flagA;
    s.modeBit0 = m0;
    s.modeBit3 = m3;
    s.modeBit1 = m1;
    for (u32 i = 0; i < count; ++i)
        s.items.push_back({0x100 + i, 0x200 + i, thirds ? 0x30 + i : 0});
    return s;
}

// No field here is zero, so a Decode that left an old value standing would show in the comparison.
// The tests use it as the state of the object before the call.
UiChSummary Filled() {
    return Expected(77, 3, 1, 1, 1, 1, true, 2);
}

TEST(UiChSummary, EveryVersionReadsAsTheCurrentOne) {
    // Flag bits 0 to 13 and 15 to 17 set, 14 (flag A) clear.
    const u32 flags = 0x3BFFF;
    // Version 3 records have no flag word: chapter from the appearance's bits
    // 20 to 23, and flag A from the step that introduced it.
    UiChSummary v3Race7 = Expected(7u << 20, 2, 1, 0, 0, 0, false, 2);
    // These three live in the flag word, which version 3 lacks, so they read as 0.
    v3Race7.level = v3Race7.pvp = v3Race7.secondaryProfession = 0;
    UiChSummary v3Race8 = v3Race7;
    v3Race8.appearance = 8u << 20;
    UiChSummary v3Other = v3Race7;
    v3Other.appearance = 9u << 20;
    v3Other.chapter = 1;
    struct Case {
        u32 version;
        u32 appearance;
        UiChSummary expected;
        bool upgraded;
    };
    // Going down the versions, 7 loses modeBit1, 6 the other two mode bits and 5 the thirds.
    // Version 4 reads flag A as 1 although bit 14 is clear in the record, so the value cannot come
    // from the bytes.
    const Case cases[] = {
        {8, 5, Expected(5, 15, 0, 1, 1, 1, true, 2), false},
        {7, 5, Expected(5, 15, 0, 1, 1, 0, true, 2), true},
        {6, 5, Expected(5, 15, 0, 0, 0, 0, true, 2), true},
        {5, 5, Expected(5, 15, 0, 0, 0, 0, false, 2), true},
        {4, 5, Expected(5, 15, 1, 0, 0, 0, false, 2), true},
        {3, 7u << 20, v3Race7, true},
        {3, 8u << 20, v3Race8, true},
        {3, 9u << 20, v3Other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " appearance " + std::to_string(c.appearance));
        const Bytes bytes = Record(c.version, c.appearance, flags, 2);
        UiChSummary got = Filled();
        // Starts as the opposite of the expected answer, so the check fails if Decode does not
        // write it.
        bool upgraded = !c.upgraded;
        ASSERT_TRUE(got.Decode((u32)bytes.size(), bytes.data(), &upgraded));
        EXPECT_EQ(upgraded, c.upgraded);
        EXPECT_EQ(Fields(got), Fields(c.expected));
    }
}

TEST(UiChSummary, EncodeAndDecodeRoundTrip) {
    UiChSummary empty;
    UiChSummary full = Filled();
    // Five items is the most a record may hold, and the first has the largest id and third that
    // fit their two bytes and one byte.
    full.items = {{0xFFFF, 13, 0xFF}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    UiChSummary noPlace = Filled();
    std::fill(std::begin(noPlace.placeId), std::end(noPlace.placeId), 0);
    for (const UiChSummary* s : {&empty, &full, &noPlace}) {
        Bytes bytes;
        s->Encode(&bytes);
        // The header is 37 bytes and each item five: 37 for the empty summary, 62 for the one with
        // five items.
        EXPECT_EQ(bytes.size(), 37 + 5 * s->items.size());
        UiChSummary back;
        bool upgraded = true;
        ASSERT_TRUE(back.Decode((u32)bytes.size(), bytes.data(), &upgraded));
        EXPECT_FALSE(upgraded);
        EXPECT_EQ(Fields(back), Fields(*s));
        // A place of sixteen zero bytes counts as no place; noPlace has everything else filled in,
        // so only those bytes decide.
        EXPECT_EQ(back.HasPlace(), s != &noPlace && s != &empty);
    }
    // Fields wider than the record keeps lose their high bits, and never
    // reach their neighbours.
    UiChSummary wide;
    wide.level = 33;
    wide.chapter = 0x12;
    wide.map = 0x12345;
    wide.items = {{0x10001, 0x10002, 0x103}};
    Bytes bytes;
    wide.Encode(&bytes);
    UiChSummary back;
    ASSERT_TRUE(back.Decode((u32)bytes.size(), bytes.data(), nullptr));
    // Level keeps five bits (33 becomes 1), chapter four (0x12 becomes 2), map sixteen (0x12345
    // becomes 0x2345), an item's id and colour sixteen and its third eight. All other fields must
    // still be at their defaults, which shows that nothing spilled over.
    UiChSummary masked;
    masked.level = 1;
    masked.chapter = 2;
    masked.map = 0x2345;
    masked.items = {{1, 2, 3}};
    EXPECT_EQ(Fields(back), Fields(masked));
}

TEST(UiChSummary, BytesFromBeforeSummariesKeepOnlyTheAppearance) {
    // The first four bytes are the appearance, lowest first. The last four must be ignored, even
    // though 8, 0 looks like the current version number.
    const Bytes eight = {0x78, 0x56, 0x34, 0x12, 8, 0, 9, 9};
    UiChSummary got = Filled();
    ASSERT_TRUE(got.Decode(8, eight.data(), nullptr));
    UiChSummary appearanceOnly;
    appearanceOnly.appearance = 0x12345678;
    EXPECT_EQ(Fields(got), Fields(appearanceOnly));

    // A single zero byte is accepted as an empty summary, while a single byte of another value is
    // refused, as the table of malformed records shows.
    const u8 zero = 0;
    got = Filled();
    ASSERT_TRUE(got.Decode(1, &zero, nullptr));
    EXPECT_EQ(Fields(got), Fields(UiChSummary{}));
}

TEST(UiChSummary, MalformedRecordsAreRefusedWithTheDefaults) {
    // Takes the bytes by value, so the caller's record stays as it was and a changed copy comes
    // back.
    auto with = [](Bytes b, size_t at, u8 value) {
        b[at] = value;
        return b;
    };
    Bytes shortItems = Record(8, 5, 0, 2);
    shortItems.pop_back();
    Bytes cut36 = Record(8, 5, 0, 0);
    cut36.pop_back();
    // Cut back to 33 bytes, the record still holds its whole header and a count of 0, yet it is
    // refused: version 3 also has to reach 37 bytes.
    Bytes v3Bare = Record(3, 5, 0, 0);
    v3Bare.resize(33);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Offset 32 is the count and offset 1 the high byte of the version, which turns 8 into 0xFF08.
    // A version 5 record with one item is 41 bytes long, so a count of 2 asks for 45.
    const Case cases[] = {
        {"nothing", {}},
        {"one byte, not zero", {5}},
        {"a version alone", {8, 0}},
        {"newer version", Record(9, 5, 0, 0)},
        {"much newer version", with(Record(8, 5, 0, 0), 1, 0xFF)},
        {"version without an upgrade", Record(2, 5, 0, 0)},
        {"version 0", Record(0, 5, 0, 0)},
        {"current version, 36 bytes", cut36},
        {"items past the record", shortItems},
        {"six items", with(Record(8, 5, 0, 5), 32, 6)},
        {"255 items", with(Record(8, 5, 0, 5), 32, 255)},
        {"old version, items past the record", with(Record(5, 5, 0, 1), 32, 2)},
        {"old version, six items", with(Record(6, 5, 0, 5), 32, 6)},
        {"first version, 33 bytes", v3Bare},
        {"first version, items past the record", with(Record(3, 5, 0, 1), 32, 2)},
        {"first version, six items", with(Record(3, 5, 0, 5), 32, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiChSummary got = Filled();
        bool upgraded = true;
        EXPECT_FALSE(got.Decode((u32)c.bytes.size(), c.bytes.data(), &upgraded));
        // A refused record must not leave the old summary behind either: got was filled before the
        // call and has to come back with the defaults.
        EXPECT_EQ(Fields(got), Fields(UiChSummary{}));
    }
    UiChSummary got = Filled();
    // A null pointer is refused whatever the size says, and the summary is reset here as well.
    EXPECT_FALSE(got.Decode(40, nullptr, nullptr));
    EXPECT_EQ(Fields(got), Fields(UiChSummary{}));
}

TEST(UiChSummary, ItemsPastTheCountReadAsZero) {
    const UiChSummary s = Filled();
    u32 id = 9, color = 9, third = 9;
    EXPECT_TRUE(s.GetItem(1, &id, &color, &third));
    EXPECT_EQ(std::vector<u32>({id, color, third}), std::vector<u32>({0x101, 0x201, 0x31}));
    // Filled has two items, so 2 is the first index past them, 5 is past the most a summary holds,
    // and 0xFFFFFFFF would wrap to 0 if one were added to it. The outputs start at 9 to show that
    // a failed call writes zeros.
    for (u32 index : {2u, 5u, 0xFFFFFFFFu}) {
        id = color = third = 9;
        EXPECT_FALSE(s.GetItem(index, &id, &color, &third));
        EXPECT_EQ(std::vector<u32>({id, color, third}), std::vector<u32>({0, 0, 0}));
    }
}

// One character's values, as the game screen passes them.
struct Values {
    u32 pvp = 0;
    bool setLocation = true;
    u32 map = 12;
    u32 tag = 0x1111;
    u8 place[16] = {4};
    u32 appearance = 0x55;
    u32 chapter = 1;
    u32 itemCount = 2;
    // Six entries in each array, one more than a summary keeps, so an itemCount of 6 still reads
    // inside them.
    u32 ids[6] = {10, 11, 12, 13, 14, 15};
    u32 colors[6] = {1, 2, 3, 4, 5, 6};
    u32 thirds[6] = {7, 8, 9, 10, 11, 12};
    u32 secondary = 3;
    u32 level = 20;
    u32 flagA = 1, mode0 = 0, mode3 = 1, mode1 = 0;

    bool SetOn(UiChSummary* s) const {
        return s->Set(pvp, setLocation, map, tag, place, appearance, chapter, itemCount, ids, colors, thirds,
                      secondary, level, flagA, mode0, mode3, mode1);
    }
};

TEST(UiChSummary, SetTellsWhetherAnythingChanged) {
    UiChSummary s;
    const Values base;
    // The first call changes an empty summary; the second passes the same values and must report
    // no change.
    EXPECT_TRUE(base.SetOn(&s));
    EXPECT_FALSE(base.SetOn(&s));
    UiChSummary expected;
    expected.appearance = 0x55;
    expected.chapter = 1;
    expected.placeId[0] = 4;
    expected.items = {{10, 1, 7}, {11, 2, 8}};
    expected.level = 20;
    expected.map = 12;
    expected.tag = 0x1111;
    expected.secondaryProfession = 3;
    expected.flagA = 1;
    expected.modeBit3 = 1;
    EXPECT_EQ(Fields(s), Fields(expected));

    struct Case {
        const char* what;
        void (*change)(Values*);
        bool changed;
    };
    const Case cases[] = {
        {"one item's colour", [](Values* v) { v->colors[1] = 9; }, true},
        {"an item past the count", [](Values* v) { v->colors[2] = 9; }, false},
        {"one mode bit", [](Values* v) { v->mode1 = 1; }, true},
        {"a new map without the location flag", [](Values* v) {
             v->setLocation = false;
             v->map = 30;
         }, false},
        {"a place past the maps", [](Values* v) { v->map = 900; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the base values back, because the case before may have left its own in s; the
        // result below then depends on this case's change alone.
        base.SetOn(&s);
        Values v;
        c.change(&v);
        EXPECT_EQ(v.SetOn(&s), c.changed);
        // A second call with the same values reports no change, so the first one stored what it
        // reported.
        EXPECT_FALSE(v.SetOn(&s));
    }
    Values elsewhere;
    elsewhere.map = 900;
    elsewhere.tag = 0x2222;
    elsewhere.place[0] = 8;
    elsewhere.SetOn(&s);
    EXPECT_EQ(std::vector<u32>({s.map, s.tag, s.placeId[0]}), std::vector<u32>({900, 0x2222, 8}));
}

TEST(UiChSummary, SetKeepsAtMostFiveItemsAndPvpCharactersNoCampaign) {
    struct Case {
        u32 pvp, chapter, stored;
    };
    // A pvp character loses chapter 1 only: it is stored as 0, while chapter 2 stays and a
    // character without pvp keeps chapter 1.
    for (const Case& c : {Case{1, 1, 0}, Case{1, 2, 2}, Case{0, 1, 1}, Case{0, 0, 0}}) {
        Values v;
        v.pvp = c.pvp;
        v.chapter = c.chapter;
        v.itemCount = 6;
        UiChSummary s;
        v.SetOn(&s);
        EXPECT_EQ(s.chapter, c.stored) << "pvp " << c.pvp << " chapter " << c.chapter;
        EXPECT_EQ(s.items.size(), 5u);
    }
}

TEST(UiChSummary, AMapWhoseDataRulesOutSummariesKeepsTheOldLocation) {
    MissionClientData noSummary{};
    noSummary.words[CONST_MISSION_WORD_FLAGS] = CONST_MISSION_FLAG_NO_SUMMARY_LOCATION | 0x1;
    MissionClientData otherFlags{};
    // Every bit but the one that matters is set, so a test of the whole word instead of the single
    // flag would fail here.
    otherFlags.words[CONST_MISSION_WORD_FLAGS] = ~CONST_MISSION_FLAG_NO_SUMMARY_LOCATION;
    FakeConstMaps() = {{40, noSummary}, {41, otherFlags}};
    struct Case {
        u32 map;
        // True when the new map, tag and place are stored; false when the three from the earlier
        // call stay together.
        bool kept;
    };
    // Maps 42 and 880 have no entry in the table, and a map without data does not block the new
    // location.
    for (const Case c : {Case{40, false}, Case{41, true}, Case{42, true}, Case{880, true}}) {
        SCOPED_TRACE(c.map);
        UiChSummary s;
        Values before;
        before.SetOn(&s);
        Values v;
        v.map = c.map;
        v.tag = 0x2222;
        v.place[0] = 8;
        v.level = 21;
        EXPECT_TRUE(v.SetOn(&s));  // the level changed either way
        EXPECT_EQ(std::vector<u32>({s.map, s.tag, s.placeId[0]}),
                  c.kept ? std::vector<u32>({c.map, 0x2222, 8}) : std::vector<u32>({12, 0x1111, 4}));
        EXPECT_EQ(s.level, 21u);
    }
    // The table is shared by the whole test program, so it is emptied again for the tests that
    // follow.
    FakeConstMaps().clear();
}

// Slot s of the appearance holds bits shift .. shift + bits - 1; the height is
// signed.
TEST(CharAppearance, EachSlotReadsOnlyItsOwnBits) {
    struct Case {
        u32 slot, shift, bits;
    };
    const Case cases[] = {{0, 15, 5}, {1, 10, 5}, {2, 24, 6}, {3, 20, 4}, {4, 30, 2}, {5, 1, 4}, {6, 0, 1}, {7, 5, 5}};
    u32 covered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // For slot 3, four bits from bit 20, this is 0xF shifted up to 0x00F00000.
        const u32 mask = ((1u << c.bits) - 1) << c.shift;
        // No two slots may share a bit; with the check after the loop that all 32 are covered, the
        // slots divide the word exactly.
        EXPECT_EQ(covered & mask, 0u);
        covered |= mask;
        // All bits set reads as the largest value of the slot, 31 for five bits, but as -1 for the
        // signed height.
        const i32 all = c.slot == CHAR_APPEARANCE_HEIGHT ? -1 : (i32)((1u << c.bits) - 1);
        EXPECT_EQ(CharCliAppearanceUnpack(c.slot, mask), all);
        EXPECT_EQ(CharCliAppearanceUnpack(c.slot, ~mask), 0);
        EXPECT_EQ(CharCliAppearanceUnpack(c.slot, 1u << c.shift), 1);
    }
    EXPECT_EQ(covered, 0xFFFFFFFFu);
    // The height's four bits hold -8 to 7: -8 is stored as 8, which shifted up by one is 0x10, and
    // must come back with its sign.
    for (i32 height : {-8, -1, 0, 7})
        EXPECT_EQ(CharCliAppearanceUnpack(CHAR_APPEARANCE_HEIGHT, (u32)(height & 15) << 1), height);
}

TEST(UiChSummary, TheProfessionIsTheAppearancesThirdSlot) {
    UiChSummary s;
    // The values run from 0 to 15, the whole range of the four bits from bit 20.
    for (u32 profession : {0u, 1u, 7u, 10u, 15u}) {
        s.appearance = profession << 20 | 0xC00FFFFF;  // every other slot full
        EXPECT_EQ(s.GetProfession(), profession);
    }
}

}  // namespace
