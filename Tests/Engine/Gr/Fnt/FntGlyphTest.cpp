// Glyph records, the checks of range data, the glyph hash, histograms,
// profiles, drawing and the pen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/Fnt/FntTestUtil.h"

namespace {

using namespace fnttest;

// ---------------------------------------------------------------------------
// Records

struct RecordCase {
    const char* name;
    // The record in reading order, the low half of each byte first: byte 0x12 reads as 2, then 1.
    // Top, width - 1, height - 1 and the record type come first, the spans after them.
    std::vector<u8> nibbles;
    u32 top, width, height;
    std::vector<u8> pixels;
    // Whole bytes, rounded up: 7 nibbles take 4 bytes, 9 take 5.
    u32 length;
};

TEST(FntRle, RecordsDecodeToTheirPixels) {
    // A header number below 8 takes one nibble. From 8 up its low three bits count, and the next
    // nibble supplies multiples of 8: 9, 2 is 1 + 2 x 8 = 17. A 15 in that place gives way to the
    // two nibbles behind it, low one first: 8, 15, 3, 1 is 0 + 8 x (3 + 16) = 152.
    const RecordCase cases[] = {
        {"number of four nibbles", {8, 15, 3, 1, 0, 0, 1, 5}, 152, 1, 1, {165}, 4},
        {"number of two nibbles, ends on a low nibble", {9, 2, 1, 0, 0, 0, 0}, 17, 2, 1, {0, 255}, 4},
        {"two-level starting full", {0, 3, 0, 15, 1, 1}, 0, 4, 1, {255, 255, 0, 0}, 3},
        {"run continued by 15s", {0, 9, 4, 0, 0, 15, 15, 3}, 0, 34, 1, std::vector<u8>(34, 0), 4},
        {"multi-level codes and runs",
         {0, 2, 1, 1, 15, 1, 12, 0, 2},
         0,
         3,
         2,
         {255, 255, 231, 0, 0, 0},
         5},
    };
    // Two-level records alternate between 0 and 255 with each run, type 0 starting empty and type
    // 15 full. A run is stored as one less than its pixels, and a 15 adds 15 and goes on: 15, 15,
    // 3 is 15 + 15 + 3 + 1 = 34. In a type 1 record the codes 0 and 15 are followed by a run,
    // while the 12 is a single pixel.
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<u8> bytes = Pack(c.nibbles);
        const Decoded d = Decode(bytes.data());
        EXPECT_EQ(d.top, c.top);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.pixels, c.pixels);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(FntRle::Measure(bytes.data()), c.length);
        // Measure gets no end and so relies on well-formed data; FntRleMeasure is told where the
        // bytes end and can report failure. Both must agree with the decoder, as a wrong length
        // would misplace every later record of a range.
        u32 length = 0;
        EXPECT_TRUE(FntRleMeasure(bytes.data(), bytes.data() + bytes.size(), &length));
        EXPECT_EQ(length, c.length);
    }
}

TEST(FntRle, HeaderAndFirstSpanOfAMultiLevelRecord) {
    // The rest of the record is not read but for the span after the 231.
    const u8 bytes[] = {0x12, 0x1E, 0xF1, 0xC9, 0x00, 0x00};
    // Nibbles 2, 1, 14, 1, 1 give top 2, width 1 + 1, height (6 + 1 x 8) + 1 = 15 and type 1. Of
    // these 30 pixels the codes 15, 9 fill the first 10.
    FntRle rle;
    rle.Begin(bytes);
    EXPECT_EQ(rle.Top(), 2u);
    EXPECT_EQ(rle.Width(), 2u);
    EXPECT_EQ(rle.Height(), 15u);
    u8 value = 0;
    u32 count = 0;
    ASSERT_TRUE(rle.ReadSpan(&value, &count));
    EXPECT_EQ(value, 255);
    EXPECT_EQ(count, 10u);
    ASSERT_TRUE(rle.ReadPixel(&value));
    EXPECT_EQ(value, 231);  // code 12
    EXPECT_EQ(rle.Remaining(), 19u);
}

TEST(FntRle, ARecordEndingOnALowNibbleLeavesTheRestOfItsByte) {
    // Seven nibbles, so the high half of the fourth byte is unused. A reader that went on from
    // there instead of from the next byte would take that half for the second record's top.
    std::vector<u8> range = Pack({9, 2, 1, 0, 0, 0, 0});
    const std::vector<u8> second = Pack({0, 3, 0, 15, 1, 1});
    range.insert(range.end(), second.begin(), second.end());
    EXPECT_EQ(Decode(range.data()).length, 4u);
    EXPECT_EQ(Decode(range.data() + 4).pixels, (std::vector<u8>{255, 255, 0, 0}));
    u32 records = 0;
    EXPECT_TRUE(FntRangeValidate(range.data(), (u32)range.size(), 2, &records));
    EXPECT_EQ(records, 2u);
}

TEST(FntRle, SkipCrossesSpansAndStopsAtTheEnd) {
    // 255 255 | 231 | 0 0 0
    const std::vector<u8> bytes = Pack({0, 2, 1, 1, 15, 1, 12, 0, 2});
    FntRle rle;
    rle.Begin(bytes.data());
    // Stops inside the run of two 255s, so the reader has to split it: one pixel is passed and one
    // is left for ReadSpan.
    EXPECT_TRUE(rle.Skip(1));
    u8 value = 0;
    u32 count = 0;
    ASSERT_TRUE(rle.ReadSpan(&value, &count));  // the rest of the first span
    EXPECT_EQ(value, 255);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(rle.Skip(2));  // 231 and a 0
    ASSERT_TRUE(rle.ReadSpan(&value, &count));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(count, 2u);
    // Running out of pixels is an ordinary false result, unlike a span too long for its glyph,
    // which aborts.
    EXPECT_FALSE(rle.ReadPixel(&value));
    EXPECT_FALSE(rle.ReadSpan(&value, &count));
    EXPECT_FALSE(rle.Skip(1));
    EXPECT_EQ(rle.End(), bytes.data() + 5);

    rle.Begin(bytes.data());
    // An advance far past the end has to leave the reader behind the last pixel, with End as exact
    // as after reading every span.
    EXPECT_FALSE(rle.Skip(0xFFFFFFFF));
    EXPECT_EQ(rle.Remaining(), 0u);
    EXPECT_EQ(rle.End(), bytes.data() + 5);
}

// ---------------------------------------------------------------------------
// Range data from files

std::vector<u8> Concat(std::initializer_list<std::vector<u8>> parts) {
    // No padding goes between the parts, so each record must already be packed to whole bytes.
    std::vector<u8> out;
    for (const std::vector<u8>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(FntRle, RangeChecksRejectBadData) {
    const std::vector<u8> good = Pack({9, 2, 1, 0, 0, 0, 0});
    // 15, 15, 15, 1 is 7 + 8 x (15 + 16) = 255, the largest stored width that is accepted.
    std::vector<u8> widest = {0, 15, 15, 15, 1, 0, 0};  // width 256, one row, one run of 256
    // Seventeen 15s and the closing 0 make 17 x 15 + 0 + 1 = 256 pixels.
    for (int i = 0; i < 17; ++i)
        widest.push_back(15);
    widest.push_back(0);
    std::vector<u8> endless = {0, 0, 0, 0};  // a run that never ends
    // The glyph is 1 x 1, so the run is too long after its first 15. The expected message is the
    // one about the span, not the one about the end of the data.
    endless.insert(endless.end(), 40, 15);
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        // An upper limit, not an exact count: the empty range passes with 4.
        u32 maxRecords;
        u32 records;  // 0xFFFFFFFF: rejected
        const char16_t* log;
    };
    // In the last two cases 8, 15, 0, 2 is 8 x (0 + 32) = 256, stored for a size of 257. In
    // "truncated spans" the second record has a complete header, 4 x 1 of type 15, but no run
    // behind it.
    const Case cases[] = {
        {"empty", {}, 4, 0, nullptr},
        {"two records", Concat({good, good}), 2, 2, nullptr},
        {"widest glyph", Pack(widest), 1, 1, nullptr},
        {"more records than characters", Concat({good, good}), 1, ~0u, u"more than 1 glyph records"},
        {"truncated header", {0x12}, 4, ~0u, u"glyph record 0 at byte 0: record runs past the end"},
        {"truncated spans", Concat({good, {0x30, 0xF0}}), 4, ~0u, u"glyph record 1 at byte 4: record runs past"},
        {"type 2", Pack({0, 0, 0, 2, 0}), 4, ~0u, u"invalid record type"},
        {"type 14", Pack({0, 0, 0, 14, 0}), 4, ~0u, u"invalid record type"},
        {"span past the last pixel", Pack({0, 0, 0, 0, 1}), 4, ~0u, u"span runs past the last pixel"},
        {"multi-level run past the last pixel", Pack({0, 1, 0, 1, 5, 15, 1}), 4, ~0u, u"span runs past"},
        {"endless run", Pack(endless), 4, ~0u, u"span runs past the last pixel"},
        {"width 257", Pack({0, 8, 15, 0, 2, 0, 0, 0}), 4, ~0u, u"glyph larger than 256 x 256"},
        {"height 257", Pack({0, 0, 8, 15, 0, 2, 0, 0}), 4, ~0u, u"glyph larger than 256 x 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One capture per case, so that a message from an earlier case cannot be counted.
        SvcLogCapture log;
        // No case expects this value, so an accepted range that left the count unwritten would
        // show, even the empty one with its 0.
        u32 records = 0xDEAD;
        const bool ok = FntRangeValidate(c.bytes.data(), (u32)c.bytes.size(), c.maxRecords, &records);
        EXPECT_EQ(ok, c.records != ~0u);
        if (ok) {
            EXPECT_EQ(records, c.records);
        } else {
            EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
        }
    }
}

TEST(FntRle, RangeChecksCapTheSizeBeforeReading) {
    SvcLogCapture log;
    // One real byte stands behind a claimed size just over the limit; reading before the size
    // check would run off it.
    const u8 byte = 0;
    u32 records = 0;
    EXPECT_FALSE(FntRangeValidate(&byte, FNT_RANGE_MAX_BYTES + 1, 0xFFFF, &records));
    EXPECT_EQ(log.Count(u"more than 16777216", LOG_ERROR), 1u);
}

// ---------------------------------------------------------------------------
// Glyph hash

FntGlyphEntry Entry(u32 offset) {
    FntGlyphEntry entry{};
    entry.offset = offset;
    // Not 0, so a lookup can show that Insert keeps more of the entry than its offset.
    entry.rangeIndex = 7;
    return entry;
}

TEST(FntHash, CollidingCharactersChainNewestFirst) {
    FntHash hash;
    EXPECT_EQ(hash.SlotCount(), 2048u);
    EXPECT_EQ(hash.Find('A'), nullptr);
    hash.Insert('A', Entry(10));
    // With 2048 slots this falls on the slot of 'A'. The newcomer takes the home slot, and 'A'
    // moves to the end of the array, linked behind it.
    hash.Insert('A' + 2048, Entry(20));
    hash.Insert('B', Entry(30));
    ASSERT_NE(hash.Find('A'), nullptr);
    ASSERT_NE(hash.Find('A' + 2048), nullptr);
    EXPECT_EQ(hash.Find('A')->offset, 10u);
    EXPECT_EQ(hash.Find('A')->rangeIndex, 7u);
    EXPECT_EQ(hash.Find('A' + 2048)->offset, 20u);
    EXPECT_EQ(hash.Find('B')->offset, 30u);
    EXPECT_EQ(hash.Find('C'), nullptr);
    EXPECT_EQ(hash.Find('C' + 2048), nullptr);
    // 0 is not a valid character, Insert aborts on it, and a lookup must not mistake an unused
    // slot for a match.
    EXPECT_EQ(hash.Find(0), nullptr);
    EXPECT_EQ(hash.Count(), 2049u);  // the home slots and one moved occupant

    // Array order: the home slot of 'A' holds the newer character; the older
    // one sits behind all home slots.
    std::vector<u32> order;
    // Null starts the walk and null ends it. Unused slots are passed over, so only three of the
    // 2049 entries come out.
    for (FntGlyphEntry* entry = hash.Next(nullptr); entry; entry = hash.Next(entry))
        order.push_back(entry->ch);
    EXPECT_EQ(order, (std::vector<u32>{'A' + 2048, 'B', 'A'}));

    // A third character on the same slot keeps the chain whole.
    hash.Insert('A' + 4096, Entry(40));
    // The home slot has changed hands twice by now, and 'A' at the end of the array must still be
    // reachable.
    EXPECT_EQ(hash.Find('A')->offset, 10u);
    EXPECT_EQ(hash.Find('A' + 2048)->offset, 20u);
    EXPECT_EQ(hash.Find('A' + 4096)->offset, 40u);
}

TEST(FntHash, SlotCountsRoundUpToPowersOfTwo) {
    // The requested count, then the resulting one. A request of 0 still gives one slot.
    const u32 cases[][2] = {{2048, 2048}, {100, 128}, {128, 128}, {129, 256}, {3, 4}, {1, 1}, {0, 1}, {94, 128}};
    for (const auto& c : cases) {
        FntHash hash;
        hash.SetSlotCount(c[0]);
        EXPECT_EQ(hash.SlotCount(), c[1]) << c[0];
    }
    // With a single slot all 40 characters hang on one chain.
    FntHash one;
    one.SetSlotCount(1);
    for (u16 ch = 1; ch <= 40; ++ch)
        one.Insert(ch, Entry(ch));
    for (u16 ch = 1; ch <= 40; ++ch)
        ASSERT_EQ(one.Find(ch)->offset, ch);
}

// ---------------------------------------------------------------------------
// Histograms

TEST(FntHist, CountsEverySpanOfEveryRecord) {
    // The first record holds two 255s, one 231 and three 0s, the second two 255s and two 0s, hence
    // 3 + 2 = 5 and 2 + 2 = 4. Histogram is given bytes, not a record count, so it has to find the
    // second record from the end of the first.
    const std::vector<u8> range = Concat({Pack({0, 2, 1, 1, 15, 1, 12, 0, 2}), Pack({0, 3, 0, 15, 1, 1})});
    FntHist hist;
    hist.m_bins[7] = 99;  // cleared first
    hist.Histogram(range.data(), (u32)range.size());
    EXPECT_EQ(hist.m_bins[0], 5u);
    EXPECT_EQ(hist.m_bins[231], 1u);
    EXPECT_EQ(hist.m_bins[255], 4u);
    EXPECT_EQ(hist.m_bins[7], 0u);
}

TEST(FntHist, ModeAndPercentile) {
    // Without any counts Percentile gives its first bin, although a walk with t = 0 over empty
    // bins would run on to 254.
    FntHist empty;
    EXPECT_EQ(empty.Percentile(1, 254, 50), 1u);
    EXPECT_EQ(empty.Mode(3, 9), 3u);

    FntHist hist;
    hist.m_bins[10] = 5;
    hist.m_bins[20] = 5;
    hist.m_bins[30] = 10;
    hist.m_bins[40] = 10;
    EXPECT_EQ(hist.Mode(0, 255), 30u);  // equal counts: the lowest bin
    EXPECT_EQ(hist.Mode(0, 25), 10u);
    EXPECT_EQ(hist.Mode(41, 50), 41u);
    // t is p percent of the counts from first to last, rounded down. The walk subtracts each bin
    // from t and stops at the first one larger than what is left: p = 75 gives t = 30 x 75 / 100 =
    // 22, then 17, 12 and 2, and 2 < 10 stops it at bin 40.
    const struct {
        u32 first, last, p, bin;
    } cases[] = {
        {0, 255, 0, 10},    // t = 0 passes empty bins only
        {0, 255, 20, 20},   // t = 6: 5 of bin 10, then 1 < 5
        {0, 255, 40, 30},   // t = 12: 7 after bin 10, 2 after bin 20
        {0, 255, 50, 30},   // t = 15: bin 30 holds it
        {0, 255, 75, 40},   //
        {0, 255, 100, 255}, // t = 30 uses every count up: the walk ends at last
        {11, 35, 100, 35},  // t = 15 passes 20 and 30: the walk ends at last
        {21, 255, 50, 40},  // t = 10: bin 30 used up exactly, the next bin reached
    };
    for (const auto& c : cases)
        EXPECT_EQ(hist.Percentile(c.first, c.last, c.p), c.bin) << c.first << ".." << c.last << " " << c.p;
}

TEST(FntHist, PercentileOfLargeTotalsDividesFirst) {
    FntHist hist;
    // 42949672 x 100 = 4294967200 is the last such product that fits 32 bits, so larger totals are
    // divided by 100 before they are multiplied.
    hist.m_bins[1] = 42949672 / 2;
    // The 50 takes the total past that limit and lifts total / 100 to 429497, which is just enough
    // to pass bins[1]; 50 x 429496 = 21474800 would fall short.
    hist.m_bins[2] = 42949672 / 2 + 50;  // total 42949722: p x total would overflow
    // t = 50 x 429497 = 21474850 >= bins[1] (21474836): bin 2.
    EXPECT_EQ(hist.Percentile(1, 2, 50), 2u);
    hist.m_bins[2] = 42949672 / 2 - 1;  // total 42949671: exact, t = 21474835 < bins[1]
    EXPECT_EQ(hist.Percentile(1, 2, 50), 1u);
}

// ---------------------------------------------------------------------------
// Profiles, drawing, the pen

// 3 x 8 glyph; codes: 0 nothing, 1 coverage 102, 15 full.
const std::vector<u8> PROFILED = MultiLevel(0, 3, 8,
                                            {
                                                0, 15, 0,   // quarter 0
                                                0, 0, 0,    //
                                                15, 0, 0,   // quarter 1
                                                0, 0, 1,    //
                                                0, 0, 0,    // quarter 2: no ink
                                                0, 0, 0,    //
                                                0, 0, 15,   // quarter 3
                                                15, 0, 0,   //
                                            });

TEST(FntGeo, ProfilesPerQuarter) {
    const u32 N = FNT_PROFILE_NO_INK;
    const struct {
        const char* name;
        // Sets the height of a quarter: 8 gives 2 rows each, 16 gives 4, and then all ink of this
        // 8-row glyph falls in quarters 0 and 1.
        u32 cellHeight;
        // Pixels above it are ink. The one of 102 counts at 100 and widens quarter 1 from 1 column
        // to 3; at 127 it does not.
        u8 threshold;
        // False asks for a box: left 0 and the full width of 3 in each quarter, whatever the ink,
        // and valid 0.
        bool real;
        // Per quarter, left is the first ink column and width reaches to the last: ink at columns
        // 0 and 2 gives 0 and 3. Without ink they are N and 0.
        FntProfile profile;
    } cases[] = {
        {"quarter 2 without ink", 8, 127, true, {{1, 0, N, 0}, {1, 1, 0, 3}, 1}},
        {"a lower threshold takes the faint pixel", 8, 100, true, {{1, 0, N, 0}, {1, 3, 0, 3}, 1}},
        {"a taller cell", 16, 127, true, {{0, 0, N, N}, {2, 3, 0, 0}, 1}},
        {"box", 8, 127, false, {{0, 0, 0, 0}, {3, 3, 3, 3}, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FntGlyphEntry entry{};
        FntGeo::ComputeProfile(&entry, PROFILED.data(), c.cellHeight, c.threshold, c.real);
        for (u32 q = 0; q < 4; ++q) {
            EXPECT_EQ(entry.profile.left[q], c.profile.left[q]) << q;
            EXPECT_EQ(entry.profile.width[q], c.profile.width[q]) << q;
        }
        EXPECT_EQ(entry.profile.valid, c.profile.valid);
    }
    FntGlyphEntry entry{};
    const ImgDims dims = FntGeo::GlyphSize(entry, PROFILED.data());
    EXPECT_EQ(dims.x, 3u);
    EXPECT_EQ(dims.y, 8u);
}

TEST(FntGeo, DrawGlyphKeepsTheLargerValueInsideTheClip) {
    // 3 x 2 at top 1: 102 121 141 / 151 165 175
    const std::vector<u8> glyph = MultiLevel(1, 3, 2, {1, 2, 3, 4, 5, 6});
    const struct {
        const char* name;
        // Left, top, right and bottom within the cell, the last two exclusive. The clip's corner
        // lands on the first byte of the buffer, so with {1, 2, 2, 4} the 165 at column 1, row 2
        // goes to index 0.
        ImgRect clip;
        std::vector<u8> expected;  // 5 x 4 buffer, 130 before drawing
    } cases[] = {
        {"whole cell",
         {0, 0, 5, 4},
         {130, 130, 130, 130, 130,  //
          130, 130, 141, 130, 130,  //
          151, 165, 175, 130, 130,  //
          130, 130, 130, 130, 130}},
        {"one column of the last row", {1, 2, 2, 4}, {165, 130, 130, 130, 130,  //
                                                       130, 130, 130, 130, 130,  //
                                                       130, 130, 130, 130, 130,  //
                                                       130, 130, 130, 130, 130}},
        {"rows above the glyph", {0, 0, 3, 1}, std::vector<u8>(20, 130)},
        {"columns right of the glyph", {3, 0, 9, 4}, std::vector<u8>(20, 130)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 130 lies between the glyph's levels: 102 and 121 lose against it, 141 and above replace
        // it.
        std::vector<u8> buffer(20, 130);
        FntGlyphEntry entry{};
        FntGeo::DrawGlyph(entry, glyph.data(), buffer.data(), 5, c.clip);
        EXPECT_EQ(buffer, c.expected);
    }
}

struct PenState {
    u32 x;
    // The right edge reached so far in each quarter of the cell. Keeping four edges instead of one
    // is what lets neighbouring glyphs interlock.
    u32 right[4];
};

FntPen PenOf(const PenState& s) {
    return {s.x, {s.right[0], s.right[1], s.right[2], s.right[3]}};
}

void ExpectPen(const FntPen& pen, const PenState& s) {
    EXPECT_EQ(pen.x, s.x);
    for (u32 q = 0; q < 4; ++q)
        EXPECT_EQ(pen.right[q], s.right[q]) << "quarter " << q;
}

TEST(FntGeo, PenPlaceAdvanceSkip) {
    const u32 N = FNT_PROFILE_NO_INK;
    const FntProfile box{{0, 0, 0, 0}, {5, 5, 5, 5}, 0};
    const FntProfile stem{{0, 0, 3, 3}, {2, 2, 4, 4}, 1};
    const FntProfile topOnly{{5, 5, N, N}, {3, 3, 0, 0}, 1};
    // This profile and the next differ in quarter 2 alone, so their two cases show what ink there
    // does.
    const FntProfile noQuarter2{{0, 0, N, 0}, {12, 12, 0, 12}, 1};
    const FntProfile fullQuarter2{{0, 0, 0, 0}, {12, 12, 12, 12}, 1};
    enum Op { PLACE, ADVANCE, SKIP };
    // Each quarter with ink asks for its right edge minus the glyph's left, and the largest wins,
    // but a glyph slides at most a third of its extent under the furthest edge. An extent of 12
    // allows 4: noQuarter2 stops at 9 - 4 = 5, while fullQuarter2 has ink at that height and stays
    // at 9.
    const struct {
        const char* name;
        Op op;
        PenState before;
        const FntProfile* profile;
        u32 argument;  // spacing or skip advance
        // Used by PLACE alone. For a box beside the edges {3, 7, 7, 7}, false gives 3 + 1 = 4 from
        // quarter 0 and true gives 7 + 1 = 8 from the furthest edge.
        bool prevFlag;
        u32 result;
        // Place moves x and leaves the edges alone; Advance then adds the spacing to x and sets
        // the edges from there, so it has to come second. For stem at 10 with spacing 1, x becomes
        // 11 and the edges 11 + 0 + 2 = 13 and 11 + 3 + 4 = 18, the larger being the result.
        PenState after;
    } cases[] = {
        {"box after a space", PLACE, {0, {3, 7, 7, 7}}, &box, 1, false, 4, {4, {3, 7, 7, 7}}},
        {"box after a profiled glyph", PLACE, {0, {3, 7, 7, 7}}, &box, 1, true, 8, {8, {3, 7, 7, 7}}},
        {"profile interlocks", PLACE, {0, {10, 10, 4, 4}}, &stem, 0, true, 10, {10, {10, 10, 4, 4}}},
        {"right edge below the ink's left", PLACE, {0, {2, 2, 0, 0}}, &topOnly, 0, true, 2, {2, {2, 2, 0, 0}}},
        {"a third of the extent limits the overlap", PLACE, {0, {2, 2, 12, 12}}, &topOnly, 1, true, 10,
         {10, {2, 2, 12, 12}}},
        {"an inkless quarter does not hold the glyph back", PLACE, {0, {0, 0, 9, 0}}, &noQuarter2, 0, true, 5,
         {5, {0, 0, 9, 0}}},
        {"the same quarter with ink does", PLACE, {0, {0, 0, 9, 0}}, &fullQuarter2, 0, true, 9,
         {9, {0, 0, 9, 0}}},
        {"box advance", ADVANCE, {1, {0, 0, 0, 0}}, &box, 1, false, 7, {2, {7, 7, 7, 7}}},
        {"profile advance", ADVANCE, {10, {10, 10, 4, 4}}, &stem, 1, false, 18, {11, {13, 13, 18, 18}}},
        {"inkless quarters keep up with the pen", ADVANCE, {10, {12, 0, 0, 0}}, &topOnly, 0, false, 18,
         {10, {18, 18, 10, 10}}},
        {"skip past the furthest ink", SKIP, {2, {7, 9, 3, 0}}, nullptr, 6, false, 9, {15, {15, 15, 15, 15}}},
        {"skip when the pen is furthest", SKIP, {12, {7, 9, 3, 0}}, nullptr, 0, false, 12, {12, {12, 12, 12, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FntPen pen = PenOf(c.before);
        u32 result = 0;
        switch (c.op) {
            case PLACE: result = FntGeo::Place(&pen, *c.profile, c.argument, c.prevFlag); break;
            case ADVANCE: result = FntGeo::Advance(&pen, *c.profile, c.argument); break;
            // Skip returns where the gap starts, the furthest of x and the edges, and moves all
            // five values behind it: 9 for {2, {7, 9, 3, 0}}, then 9 + 6 = 15.
            case SKIP: result = FntGeo::Skip(&pen, c.argument); break;
        }
        EXPECT_EQ(result, c.result);
        ExpectPen(pen, c.after);
    }
    // Unequal values, so that a field left untouched by Reset would show.
    FntPen pen = PenOf({3, {1, 2, 3, 4}});
    FntGeo::Reset(&pen, 9);
    ExpectPen(pen, {9, {9, 9, 9, 9}});
    FntGeo::Clear(&pen);
    ExpectPen(pen, {0, {0, 0, 0, 0}});
}

}  // namespace

// ---------------------------------------------------------------------------
// Broken contracts of the callers: only data that passed the range checks
// reaches the reader.

TEST(FntGlyphDeathTest, ContractsAreFatal) {
    const std::vector<u8> badType = Pack({0, 0, 0, 2, 0, 0});
    // A 1 x 1 glyph whose first run, stored as 1, covers two pixels.
    const std::vector<u8> longSpan = Pack({0, 0, 0, 0, 1, 0});
    const std::vector<u8> record = Pack({0, 3, 0, 15, 1, 1});
    FntRle rle;
    u8 value;
    u32 count;
    FntHash hash;
    FntHist hist;
    EXPECT_DEATH(rle.Begin(badType.data()), "m_rleType == 0x1");
    // EXPECT_DEATH runs its statement in a child process, so no state reaches this rle and each
    // statement has to call Begin itself. The extra parentheses keep the comma expression a single
    // macro argument.
    EXPECT_DEATH((rle.Begin(longSpan.data()), rle.ReadSpan(&value, &count)), "m_remaining >= m_spanCount");
    EXPECT_DEATH((rle.Begin(longSpan.data()), rle.Skip(5)), "advance <= m_remaining");
    // The newline pins the end of the message, so an assertion that merely begins with ch does not
    // match.
    EXPECT_DEATH(hash.Insert(0, FntGlyphEntry{}), "Assertion: ch\n");
    EXPECT_DEATH(hist.Mode(5, 4), "first <= last");
    EXPECT_DEATH(hist.Percentile(5, 4, 50), "first <= last");
    // The record takes 3 bytes, so a range of 2 ends inside it.
    EXPECT_DEATH(hist.Histogram(record.data(), 2), "compressed <= compressedTerm");
}
