/*
 * Builds small map-location chunks by hand in the stripped form and checks how they expand, load
 * and fail. Stripped writes the compact bytes, Bloat runs them through LocBloat, and LocImport
 * reads the expanded result back. LocParse on the stripped bytes gives the reference lists that
 * the imported ones must equal bit for bit. Damaged chunks must be refused with a single matching
 * error in the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Locations/Locations.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Services/MsTestChunk.h"

namespace {

// Stripped writes the fields one by one, so a record takes 4 + 4 + 1 + 2 = 11 bytes and the
// struct's padding never reaches the chunk.
struct Packed {
    float x, y;
    u8 angle;
    u16 value;
};
// A stripped section: its tag and its records (none for the end tag).
struct Section {
    u32 tag;
    std::vector<Packed> records;
};

std::vector<u8> Stripped(const std::vector<Section>& sections) {
    TGrowArray<u8> out;
    MsWriteU32(&out, LOC_SIGNATURE);
    MsWriteU32(&out, LOC_VERSION);
    for (const Section& s : sections) {
        MsWriteU8(&out, (u8)s.tag);
        // In the stripped form the end tag is a lone byte with no count after it, unlike the
        // expanded form, where it carries a length too.
        if (s.tag == MS_CHUNK_TAG_END)
            continue;
        MsChunkWriteU16(&out, (u16)s.records.size());
        for (const Packed& r : s.records) {
            MsWriteF32(&out, r.x);
            MsWriteF32(&out, r.y);
            MsWriteU8(&out, r.angle);
            MsChunkWriteU16(&out, r.value);
        }
    }
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

const Section END = {MS_CHUNK_TAG_END, {}};

// Returns what LocBloat appended, without the marker byte that was there first. An empty return
// therefore means that nothing was appended.
std::vector<u8> Bloat(const std::vector<u8>& src, u32* result) {
    TGrowArray<u8> dst;
    dst.Add(0xAB);  // what the destination held stays
    *result = LocBloat((u32)src.size(), src.data(), &dst);
    EXPECT_EQ(dst[0], 0xAB);
    return std::vector<u8>(dst.Ptr() + 1, dst.Ptr() + dst.Count());
}

// Lets floats be compared where == misleads: a NaN is unequal to itself, and -0.0f equals 0.0f.
u32 Bits(float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

void ExpectSame(const MapLocations& a, const MapLocations& b) {
    for (u32 list = 0; list < LOC_LISTS; ++list) {
        ASSERT_EQ(a.lists[list].Count(), b.lists[list].Count()) << list;
        // An empty list is skipped because memcmp must not be given a null pointer, even for zero
        // bytes. The counts are matched first, since the length compared comes from the first
        // list.
        if (a.lists[list].Count()) {
            EXPECT_EQ(std::memcmp(a.lists[list].Ptr(), b.lists[list].Ptr(), a.lists[list].Bytes()), 0) << list;
        }
    }
}

TEST(LocDataTest, AnEmptyChunkBloatsToTheEndTagAndLoadsEmpty) {
    const std::vector<u8> src = Stripped({END});
    u32 result = 0;
    const std::vector<u8> bloated = Bloat(src, &result);
    EXPECT_EQ(result, 1u);
    std::vector<u8> expect(src.begin(), src.begin() + LOC_HEADER_BYTES);
    // The expanded end tag is five bytes: the tag 255 and a 32-bit length of zero. The header
    // before it is carried over unchanged.
    expect.insert(expect.end(), {255, 0, 0, 0, 0});
    EXPECT_EQ(bloated, expect);
    MapLocations* locations = LocImport((u32)bloated.size(), bloated.data());
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(locations->lists[0].Count(), 0u);
    EXPECT_EQ(locations->lists[1].Count(), 0u);
    LocFree(locations);
}

TEST(LocDataTest, CodesExpandAndBloatedRecordsReadBackBitForBit) {
    float nan;
    const u32 nanBits = 0x7FA00001;  // a signalling NaN keeps its bits
    std::memcpy(&nan, &nanBits, 4);
    // A section's tag is the index of its list, and sections with the same tag add up. List 1 gets
    // its records from the first and fourth sections, with the empty third one adding none, so the
    // 32768 record ends up at lists[1][1].
    const std::vector<u8> src = Stripped({{1, {{-6144.5f, 3072.25f, 64, 65535}}},
                                          {0, {{1, 2, 0, 0}, {nan, -0.0f, 255, 1}}},
                                          {1, {}},
                                          {1, {{5, 6, 128, 32768}}},
                                          END});
    MapLocations stripped;
    ASSERT_EQ(LocParse(&stripped, MAP_STAGE_STRIP, (u32)src.size(), src.data()), 1u);
    ASSERT_EQ(stripped.lists[0].Count(), 2u);
    ASSERT_EQ(stripped.lists[1].Count(), 2u);
    const MapLocation& first = stripped.lists[1][0];
    EXPECT_EQ(first.x, -6144.5f);
    EXPECT_EQ(first.y, 3072.25f);
    // The angle byte divides a turn into 256 steps: 64 / 256 * 2 pi = 1.5708. Byte 255 thus stays
    // just short of a full turn.
    EXPECT_NEAR(first.angle, 1.5708f, 1e-4f);
    EXPECT_EQ(first.value, 65534.0f);
    EXPECT_EQ(Bits(stripped.lists[0][1].x), nanBits);
    EXPECT_EQ(Bits(stripped.lists[0][1].y), 0x80000000u);
    EXPECT_EQ(stripped.lists[0][1].angle, 255 * LOC_ANGLE_SCALE);
    EXPECT_EQ(stripped.lists[1][1].value, 32768 * LOC_VALUE_SCALE);

    u32 result = 0;
    const std::vector<u8> bloated = Bloat(src, &result);
    ASSERT_EQ(result, 1u);
    // Five sections of 5-byte headers: 2 + 16 n bytes each but the end's.
    EXPECT_EQ(bloated.size(), LOC_HEADER_BYTES + 5 * 5 + 4 * 2 + 4 * LOC_RECORD_BYTES);
    MapLocations* loaded = LocImport((u32)bloated.size(), bloated.data());
    ASSERT_NE(loaded, nullptr);
    ExpectSame(*loaded, stripped);
    LocFree(loaded);

    // A second bloat of the same bytes writes the same bytes.
    EXPECT_EQ(Bloat(src, &result), bloated);
}

TEST(LocDataTest, BadChunksFailTheBloatAndTheLoad) {
    const std::vector<u8> good = Stripped({{0, {{1, 2, 3, 4}}}, END});
    const std::vector<u8> noEnd = Stripped({{0, {{1, 2, 3, 4}}}});
    // Dropping two bytes removes the end tag and the last byte of the record's value.
    const std::vector<u8> cutInRecord(good.begin(), good.end() - 2);
    // Keeps the section's tag and the first of the two count bytes.
    const std::vector<u8> cutInCount(good.begin(), good.begin() + LOC_HEADER_BYTES + 2);
    std::vector<u8> hugeCount = Stripped({{0, {}}, END});
    // The count follows the tag byte. At 11 bytes a record, 65535 records would need 720885 bytes,
    // but just the end tag is left.
    hugeCount[LOC_HEADER_BYTES + 1] = 0xFF, hugeCount[LOC_HEADER_BYTES + 2] = 0xFF;
    std::vector<MsBadChunk> cases = MsBadHeaders(good, LOC_HEADER_BYTES);
    cases.insert(cases.end(), {
        {"tag 2", Stripped({{0, {}}, {2, {}}, END}), u"unknown section"},
        {"no end tag", noEnd, u"ends before its end tag"},
        {"record cut off", cutInRecord, u"a list is cut off"},
        {"count cut off", cutInCount, u"a list is cut off"},
        {"65535 records in no bytes", hugeCount, u"a list is cut off"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const u8* data = c.bytes.empty() ? nullptr : c.bytes.data();
        {
            SvcLogCapture log;
            // Starts at 1 so that the check for 0 proves the failing call's result was stored.
            u32 result = 1;
            EXPECT_EQ(Bloat(c.bytes, &result), std::vector<u8>());
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
        }
        // A fresh capture, opened after the one above has closed, keeps the error from the bloat
        // out of the count for the parse.
        SvcLogCapture log;
        MapLocations locations;
        EXPECT_EQ(LocParse(&locations, MAP_STAGE_STRIP, (u32)c.bytes.size(), data), 0u);
        EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
    }
}

TEST(LocDataTest, BadBloatedChunksFailTheImport) {
    u32 result = 0;
    const std::vector<u8> good = Bloat(Stripped({{1, {{1, 2, 3, 4}, {5, 6, 7, 8}}}, END}), &result);
    ASSERT_EQ(result, 1u);
    // The length comes right after the section's one-byte tag. For two records it is 2 + 2 * 16 =
    // 34, so adding 16 gives 50, which would fit three records while the count still says two.
    const u32 lengthAt = LOC_HEADER_BYTES + 1;
    std::vector<u8> longer = good;
    longer[lengthAt] += 16;  // a length that says three records
    std::vector<u8> shorter = good;
    shorter[lengthAt] -= 1;
    std::vector<u8> tag2 = good;
    tag2[LOC_HEADER_BYTES] = 2;
    // Five bytes are the whole expanded end section; cutEnd below leaves four of them, and both
    // must give the same error.
    const std::vector<u8> noEnd(good.begin(), good.end() - 5);
    const std::vector<u8> cutEnd(good.begin(), good.end() - 1);
    const MsBadChunk cases[] = {
        {"length past the records", longer, u"does not match its count"},
        {"length short of the records", shorter, u"does not match its count"},
        {"tag 2", tag2, u"unknown section"},
        {"no end tag", noEnd, u"ends before its end tag"},
        {"end tag cut off", cutEnd, u"ends before its end tag"},
        {"a stripped chunk", Stripped({{0, {{1, 2, 3, 4}}}, END}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SvcLogCapture log;
        EXPECT_EQ(LocImport((u32)c.bytes.size(), c.bytes.data()), nullptr);
        // The stripped chunk has no particular message to match, so it just has to log one error
        // that mentions the map locations.
        if (c.log)
            EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
        else
            EXPECT_EQ(log.Count(u"Map locations", LOG_ERROR), 1u);
    }
}

}  // namespace
