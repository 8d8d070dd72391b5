/*
 * Checks the tagged records that map chunks are made of, in both layouts: a lone tag byte in the
 * stripped stage, and a tag with a 32-bit little-endian length in the raw and bloated stages. A
 * table of byte strings drives the reading tests, which compare the result, the cursor movement
 * and the length. The writing tests follow a record from its placeholder length through
 * MsChunkEndTag and back through the reader. The last test holds the calls that must stop the
 * program.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Map/Services/MsChunk.h"

namespace {

// A 5-byte header and its body of zeros.
std::vector<u8> Record(u8 tag, u32 length) {
    // The length goes out lowest byte first: 0x0102 becomes 2, 1, 0, 0.
    std::vector<u8> bytes = {tag, (u8)length, (u8)(length >> 8), (u8)(length >> 16), (u8)(length >> 24)};
    bytes.resize(5 + length);
    return bytes;
}

struct ReadCase {
    const char* name;
    u32 stage;
    std::vector<u8> bytes;
    u32 tag;          // asked for
    u32 result;       // of MsChunkReadTag
    u32 advance;      // cursor movement
    u32 length;       // the length read (raw and bloated stages)
};

// The cursor passes a complete header even when the tag differs or the body doesn't fit, and stays
// put only when the header itself is cut off. The length is likewise handed out for a body that
// doesn't fit, so a caller must go by the result and not by the length.
const ReadCase READ_CASES[] = {
    {"stripped tag that matches", MAP_STAGE_STRIP, {1, 9}, 1, 1, 1, 0},
    {"stripped tag that differs still moves", MAP_STAGE_STRIP, {2, 9}, 1, 0, 1, 0},
    {"stripped with nothing left", MAP_STAGE_STRIP, {}, 1, 0, 0, 0},
    {"raw body that fits", MAP_STAGE_RAW, {1, 3, 0, 0, 0, 7, 8, 9}, 1, 1, 5, 3},
    {"raw body past the end moves past the header", MAP_STAGE_RAW, {1, 4, 0, 0, 0, 7, 8, 9}, 1, 0, 5, 4},
    {"raw length near 4 GB", MAP_STAGE_RAW, {1, 0xFF, 0xFF, 0xFF, 0xFF, 7}, 1, 0, 5, 0xFFFFFFFF},
    {"raw tag that differs moves 5", MAP_STAGE_RAW, {2, 0, 0, 0, 0}, 1, 0, 5, 0},
    {"raw with 4 bytes left stays", MAP_STAGE_RAW, {1, 0, 0, 0}, 1, 0, 0, 0},
    {"bloated empty end record", MAP_STAGE_BLOAT, {255, 0, 0, 0, 0}, 255, 1, 5, 0},
    {"bloated little-endian length", MAP_STAGE_BLOAT, Record(0, 0x0102), 0, 1, 5, 0x0102},
};

TEST(MsChunkTest, ReadTagChecksTheHeaderAndTheBody) {
    for (const ReadCase& c : READ_CASES) {
        SCOPED_TRACE(c.name);
        const u8* start = c.bytes.data();
        const u8* end = start + c.bytes.size();
        const u8* cursor = start;
        u32 length = 0;
        const bool strip = c.stage == MAP_STAGE_STRIP;
        // A stripped tag has no length, and asking for one is fatal, so null is passed and length
        // keeps its 0.
        EXPECT_EQ(MsChunkReadTag(c.stage, &cursor, end, c.tag, strip ? nullptr : &length), c.result);
        EXPECT_EQ((u32)(cursor - start), c.advance);
        EXPECT_EQ(length, c.length);

        // Any tag reads the same header, and reports whether the body fits.
        cursor = start;
        // A value no tag byte can have, so the check below proves that the tag was written.
        u32 tag = 0xABCD;
        const u32 any = MsChunkReadAnyTag(c.stage, &cursor, end, &tag, nullptr);
        EXPECT_EQ((u32)(cursor - start), c.advance);
        if (c.advance) {
            EXPECT_EQ(tag, c.bytes[0]);
            // The condition covers both sides of the ||. The subtraction can't wrap: it is reached
            // only outside the stripped stage, where a cursor that moved means at least 5 bytes.
            EXPECT_EQ(any, strip || c.length <= c.bytes.size() - 5 ? 1u : 0u);
        } else {
            EXPECT_EQ(any, 0u);
        }
    }
}

TEST(MsChunkTest, ReadEndWantsTag255) {
    for (const u32 stage : {MAP_STAGE_STRIP, MAP_STAGE_RAW}) {
        std::vector<u8> end = {255, 0, 0, 0, 0};
        std::vector<u8> other = {254, 0, 0, 0, 0};
        // The buffer is cut right after the header, so the end record has to be accepted with
        // nothing behind it.
        const u32 header = stage == MAP_STAGE_STRIP ? 1 : 5;
        const u8* cursor = end.data();
        EXPECT_EQ(MsChunkReadEnd(stage, &cursor, end.data() + header), 1u);
        cursor = other.data();
        EXPECT_EQ(MsChunkReadEnd(stage, &cursor, other.data() + header), 0u);
    }
}

TEST(MsChunkTest, WriteTagAndPatchTheLength) {
    TGrowArray<u8> out;
    // A marker: the stripped tag has no length to patch, so the position must come back untouched.
    u32 sizePos = 77;
    MsChunkWriteTag(MAP_STAGE_STRIP, 3, 1234, &sizePos, &out);
    EXPECT_EQ(std::vector<u8>(out.begin(), out.end()), std::vector<u8>{3});
    EXPECT_EQ(sizePos, 77u);

    MsChunkWriteTag(MAP_STAGE_RAW, 4, 0x01020304, &sizePos, &out);
    EXPECT_EQ(std::vector<u8>(out.begin(), out.end()), (std::vector<u8>{3, 4, 4, 3, 2, 1}));
    // The position of the length, not of the record: byte 0 is the stripped tag, byte 1 the tag 4,
    // and the length starts at 2.
    EXPECT_EQ(sizePos, 2u);
    // The length is what was appended after its four bytes. Nothing was, so 0 replaces the
    // 0x01020304 written before.
    MsChunkEndTag(MAP_STAGE_RAW, sizePos, &out);
    EXPECT_EQ(std::vector<u8>(out.begin(), out.end()), (std::vector<u8>{3, 4, 0, 0, 0, 0}));

    // A body appended after the header: its length patched, then read back.
    MsChunkWriteTag(MAP_STAGE_BLOAT, 5, 0, &sizePos, &out);
    // 300 is 0x012C, so the patch has to fill more than the lowest byte of the length.
    const u8 body[300] = {};
    out.Append(body, 300);
    MsChunkEndTag(MAP_STAGE_BLOAT, sizePos, &out);
    // Taken only after the last append, since growing the array may move its bytes. The 6 passes
    // the stripped tag and the first 5-byte record.
    const u8* cursor = out.Ptr() + 6;
    u32 length = 0;
    EXPECT_EQ(MsChunkReadTag(MAP_STAGE_BLOAT, &cursor, out.Term(), 5, &length), 1u);
    EXPECT_EQ(length, 300u);
}

// Skip passes a whole record or reports that it does not fit, never leaving
// the cursor beyond the buffer.
TEST(MsChunkTest, SkipPassesAWholeRecordOrStopsAtTheEnd) {
    const struct {
        const char* name;
        std::vector<u8> bytes;
        u32 result;
        u32 advance;
    } cases[] = {
        {"a record and its body", {1, 3, 0, 0, 0, 7, 8, 9, 4}, 1, 8},
        {"an empty body", {255, 0, 0, 0, 0, 1}, 1, 5},
        {"a body that ends at the end", Record(2, 4), 1, 9},
        {"a body past the end stops at the end", {1, 4, 0, 0, 0, 7, 8, 9}, 0, 8},
        {"a length near 4 GB", {1, 0xFF, 0xFF, 0xFF, 0xFF, 7}, 0, 6},
        {"4 bytes left: the header does not fit", {1, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const u8* cursor = c.bytes.data();
        // A body that is too long takes the cursor to the end of the buffer. In the 4 GB case that
        // is 5 header bytes and the 1 byte left, so 6; adding the length to the cursor unchecked
        // would run far outside.
        EXPECT_EQ(MsChunkSkip(MAP_STAGE_BLOAT, &cursor, c.bytes.data() + c.bytes.size()), c.result);
        EXPECT_EQ((u32)(cursor - c.bytes.data()), c.advance);
    }
}

// Four bytes for two values also shows that nothing is padded or tagged.
TEST(MsChunkTest, WriteU16IsLittleEndian) {
    TGrowArray<u8> out;
    MsChunkWriteU16(&out, 0x0102);
    MsChunkWriteU16(&out, 0xFFFF);
    ASSERT_EQ(out.Count(), 4u);
    EXPECT_EQ(std::vector<u8>(out.Ptr(), out.Ptr() + 4), (std::vector<u8>{2, 1, 0xFF, 0xFF}));
}

// Each statement runs in a child process that is expected to die, with the failed condition in its
// error output. The cursor and the array here are therefore never changed.
TEST(MsChunkDeathTest, CallerMistakesAreFatal) {
    const u8 bytes[5] = {};
    const u8* cursor = bytes;
    u32 length;
    TGrowArray<u8> out;
    // A tag is stored in one byte, so 256 is the first value that can't be.
    EXPECT_DEATH(MsChunkReadTag(MAP_STAGE_RAW, &cursor, bytes + 5, 256, &length), "tag < 256");
    EXPECT_DEATH(MsChunkReadTag(MAP_STAGE_STRIP, &cursor, bytes + 5, 1, &length), "bytes == NULL");
    EXPECT_DEATH(MsChunkWriteTag(MAP_STAGE_RAW, 300, 0, nullptr, &out), "tag < 256");
    // Stripped records have no length to patch or to skip by, so both calls refuse that stage.
    EXPECT_DEATH(MsChunkEndTag(MAP_STAGE_STRIP, 0, &out), "stage != MAP_STAGE_STRIP");
    EXPECT_DEATH(MsChunkSkip(MAP_STAGE_STRIP, &cursor, bytes + 5), "stage != MAP_STAGE_STRIP");
}

}  // namespace
