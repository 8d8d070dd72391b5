// The character summary record: the current version round trip, and the
// older versions read through their upgrades; malformed records fail.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Ov/Mission/MissionSummary.h"

namespace {

using Bytes = std::vector<u8>;

// The low byte goes first, and the u8 casts drop anything above bit 15, so 0x0102 is stored as 02
// 01. The buffer must already reach at + 1, because operator[] does not grow a vector.
void Put16(Bytes* b, u32 at, u32 v) {
    (*b)[at] = u8(v);
    (*b)[at + 1] = u8(v >> 8);
}
void Put32(Bytes* b, u32 at, u32 v) {
    Put16(b, at, v);
    // Put16 keeps just the low half of v, so the call before this one can pass v whole; 0x03040506
    // becomes 06 05 04 03.
    Put16(b, at + 2, v >> 16);
}

// A record of versions 4 to 8: map 0x0102, tag 0x03040506, appearance w,
// places 11 to 14, the flag word, and count entries of entrySize bytes
// {id 100 + i, colour 200 + i[, extra 30 + i]}.
Bytes Record(u32 version, u32 w, u32 flags, u32 count, u32 entrySize) {
    // The count sits at 32 and entries start at 37; bytes 33 to 36 between them stay zero. Five
    // entries of 5 bytes give 62 bytes.
    Bytes b(37 + entrySize * count, 0);
    Put16(&b, 0, version);
    Put16(&b, 2, 0x0102);
    Put32(&b, 4, 0x03040506);
    Put32(&b, 8, w);
    for (u32 i = 0; i < 4; ++i)
        Put32(&b, 12 + 4 * i, 11 + i);
    Put32(&b, 28, flags);
    b[32] = u8(count);
    for (u32 i = 0; i < count; ++i) {
        Put16(&b, 37 + entrySize * i, 100 + i);
        Put16(&b, 39 + entrySize * i, 200 + i);
        // In a four-byte entry this offset would be the low id byte of the next entry, or past the
        // end for the last one.
        if (entrySize == 5)
            b[41 + entrySize * i] = u8(30 + i);
    }
    return b;
}

// Version 3: an unused word at 12, places at 16 to 31, entries from 33.
Bytes RecordV3(u32 w, u32 count, u32 size) {
    // The size is given apart from the count, so a record can claim more entries than it has room
    // for.
    Bytes b(size, 0);
    Put16(&b, 0, 3);
    Put16(&b, 2, 0x0102);
    Put32(&b, 4, 0x03040506);
    Put32(&b, 8, w);
    Put32(&b, 12, 0xDEADBEEF);
    for (u32 i = 0; i < 4; ++i)
        Put32(&b, 16 + 4 * i, 11 + i);
    b[32] = u8(count);
    // Writes whole entries only. With size 40 and count 2, entry 0 ends at 37 and fits; entry 1
    // would end at 41, so the loop stops.
    for (u32 i = 0; i < count && 33 + 4 * i + 4 <= size; ++i) {
        Put16(&b, 33 + 4 * i, 100 + i);
        Put16(&b, 35 + 4 * i, 200 + i);
    }
    return b;
}

bool Unpack(const Bytes& b, MissionCharSummary* out, bool* upgraded) {
    return MissionCliUnpackCharSummary(u32(b.size()), b.data(), out, upgraded);
}

TEST(MissionSummary, PackedSummariesReadBackField) {
    // Zeroed first, because the memcmp below also covers entries and fields that the test leaves
    // unset.
    MissionCharSummary s{};
    s.appearance = 0x89ABCDEF;
    s.chapter = 0x1F;  // masked to four bits
    for (u32 i = 0; i < 4; ++i)
        s.placeId[i] = 0x10000 + i;
    s.itemCount = 5;
    for (u32 i = 0; i < 5; ++i) {
        s.itemIds[i] = 0xF000 + i;
        s.itemColors[i] = 0x0F00 + i;
        s.itemThirds[i] = 0x80 + i;
    }
    s.level = 20;
    s.map = 0xBEEF;
    s.tag = 0xCAFEF00D;
    s.pvp = 1;
    s.secondaryProfession = 9;
    s.flagA = 1;
    s.modeBit3 = 1;
    s.modeBit0 = 0;
    s.modeBit1 = 1;
    std::vector<u8> bytes;
    MissionCliPackCharSummary(s, &bytes);
    ASSERT_EQ(bytes.size(), 37u + 5 * 5);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 8);
    MissionCharSummary back{};
    // Starts true, so the check for false proves that the call writes the flag for a current
    // record.
    bool upgraded = true;
    ASSERT_TRUE(MissionCliUnpackCharSummary(u32(bytes.size()), bytes.data(), &back, &upgraded));
    EXPECT_FALSE(upgraded);
    // The record holds four bits of the chapter, so 0x1F comes back as 0xF; the expected copy is
    // changed to match.
    s.chapter = 0xF;
    EXPECT_EQ(std::memcmp(&back, &s, sizeof(s)), 0);

    // Count 0: the record is 37 bytes and every entry reads zero.
    MissionCharSummary empty{};
    empty.itemCount = 0;
    MissionCliPackCharSummary(empty, &bytes);
    EXPECT_EQ(bytes.size(), 37u);
    // The struct still holds the five entries of the first read plus this 99, so the memcmp passes
    // only if unpacking clears old contents.
    back.itemIds[0] = 99;
    ASSERT_TRUE(MissionCliUnpackCharSummary(u32(bytes.size()), bytes.data(), &back, nullptr));
    EXPECT_EQ(std::memcmp(&back, &empty, sizeof(empty)), 0);
}

TEST(MissionSummary, OlderVersionsAreUpgraded) {
    const u32 ALL = 0x3FFFF;  // bits 0 to 17
    // ALL is 0x3FFFF, so a dropped bit shows: version 7 leaves 0x1FFFF. Version 4 turns 0x0123
    // into 0x4123. In version 3 the race is read from bits 20 to 23 of the appearance; the race 3
    // row fills the bits on both sides to show that they are ignored.
    const struct {
        const char* name;
        Bytes record;
        u32 flags;   // the flag word as version 8 reads it
        u32 thirds;  // extra byte of the first entry
    } cases[] = {
        {"v7 drops bit 17", Record(7, 0, ALL, 2, 5), ALL & ~(1u << 17), 30},
        {"v6 drops bits 15 to 17", Record(6, 0, ALL, 2, 5), 0x7FFF, 30},
        {"v5 keeps bit 14 as stored", Record(5, 0, ALL, 2, 4), 0x7FFF, 0},
        {"v5 without bit 14", Record(5, 0, 0x38123, 2, 4), 0x0123, 0},
        {"v4 sets bit 14", Record(4, 0, 0x0123, 2, 4), 0x4123, 0},
        {"v3 of race 7 gets chapter 2", RecordV3(7u << 20, 1, 37), 0x4002, 0},
        {"v3 of race 8 gets chapter 2", RecordV3(8u << 20, 2, 41), 0x4002, 0},
        {"v3 of race 3 gets chapter 1", RecordV3(3u << 20 | 0x0F0FFFFF, 1, 37), 0x4001, 0},
    };
    for (const auto& c : cases) {
        MissionCharSummary s{};
        bool upgraded = false;
        ASSERT_TRUE(Unpack(c.record, &s, &upgraded)) << c.name;
        EXPECT_TRUE(upgraded) << c.name;
        // Packs the fields back in the order of the flag word, where modeBit3 comes before
        // modeBit1. 0x0123 is chapter 3 and level 18; 0x4002 is chapter 2 with flagA.
        const u32 flags = s.chapter | s.level << 4 | s.pvp << 9 | s.secondaryProfession << 10 | s.flagA << 14 |
                          s.modeBit0 << 15 | s.modeBit3 << 16 | s.modeBit1 << 17;
        EXPECT_EQ(flags, c.flags) << c.name;
        EXPECT_EQ((std::vector<u32>{s.map, s.tag, s.placeId[0], s.placeId[3], s.itemIds[0], s.itemColors[0]}),
                  (std::vector<u32>{0x0102, 0x03040506, 11, 14, 100, 200}))
            << c.name;
        EXPECT_EQ(s.itemThirds[0], c.thirds) << c.name;
        EXPECT_EQ(s.itemIds[s.itemCount], 0u) << c.name;  // entries past the count stay zero
    }
}

TEST(MissionSummary, MalformedRecordsFail) {
    // The three shortened records lose one byte each, so they test the exact length: 52 to 51, 49
    // to 48 and 37 to 36.
    Bytes shortEntries = Record(8, 0, 0, 3, 5);
    shortEntries.pop_back();
    Bytes v5Short = Record(5, 0, 0, 3, 4);
    v5Short.pop_back();
    Bytes v8Short = Record(8, 0, 0, 0, 5);
    v8Short.pop_back();
    // The rows with count 6 have room for six entries (67 bytes in version 8, 57 in version 3), so
    // the count itself must be refused, not the length.
    const struct {
        const char* name;
        Bytes record;
    } cases[] = {
        {"empty", {}},
        {"one byte", {8}},
        {"version only", {8, 0}},
        {"version 9", Record(9, 0, 0, 0, 5)},
        {"version 2", Record(2, 0, 0, 0, 5)},
        {"version 0", Record(0, 0, 0, 0, 5)},
        {"v8 of 36 bytes", v8Short},
        {"v8 with count 6", Record(8, 0, 0, 6, 5)},
        {"v8 entries cut", shortEntries},
        {"v5 entries cut", v5Short},
        {"v3 of 33 bytes", RecordV3(0, 0, 33)},
        {"v3 entries cut", RecordV3(0, 2, 40)},
        {"v3 with count 6", RecordV3(0, 6, 57)},
    };
    for (const auto& c : cases) {
        MissionCharSummary s{};
        EXPECT_FALSE(Unpack(c.record, &s, nullptr)) << c.name;
    }
    // A newer version is refused before any upgrade runs.
    MissionCharSummary s{};
    bool upgraded = true;
    const Bytes v9 = Record(9, 0, 0, 0, 5);
    EXPECT_FALSE(Unpack(v9, &s, &upgraded));
    EXPECT_FALSE(upgraded);
    // 40 bytes would be long enough for an empty record, so it is the null pointer that must make
    // this fail.
    EXPECT_FALSE(MissionCliUnpackCharSummary(40, nullptr, &s, nullptr));
}

}  // namespace
