// The explored map from its coded bands and its marks, the map location bits
// and the markers as the game server's messages leave them.
#include <gtest/gtest.h>

#include "CharCliUiFormat.h"
#include "CharTestErrors.h"

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "CharCliContext.h"
#include "CharCliQuest.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "TestContext.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<u8>;

using char_format::MapMsg;

using char_test::CountErrors;
using char_test::ErrorsOf;
using char_test::s_errors;

// A band: its 16-bit length, then its bytes.
Bytes Band(const Bytes& runs) {
    // The length goes low byte first and does not count its own two bytes.
    Bytes band{(u8)runs.size(), (u8)(runs.size() >> 8)};
    band.insert(band.end(), runs.begin(), runs.end());
    return band;
}

// Bytes packed four to a word, least significant first, as message 138 carries them.
std::vector<u32> Words(const Bytes& bytes) {
    // Rounds up, so 5 bytes take 2 words; the unused bytes of the last word stay 0.
    std::vector<u32> words((bytes.size() + 3) / 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= (u32)bytes[i] << (8 * (i % 4));
    return words;
}

class CharCliMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        m_context = CharCliGetContext();
        const u32 ids[] = {CHAR_UI_MAP_MARKED, CHAR_UI_MARKER, CHAR_UI_MAP_BIT, CHAR_UI_MAP_BITS, CHAR_UI_FLAG_POINT};
        fr_test::UiLogStart(ids, (u32)arrsize(ids), MapMsg);
        LogThrottleFlush();
        // The count is reset after the flush and before the handler is attached, so each test
        // starts from zero errors.
        s_errors = 0;
        LogAddHandler(CountErrors);
    }
    void TearDown() override {
        LogRemoveHandler(CountErrors);
        fr_test::UiLogStop();
        m_props.Stop();
    }

    // Sends the map in chunks of chunkWords words.
    static void SendMap(u32 width, u32 height, const Bytes& data, u32 chunkWords) {
        // The size is announced in bytes while the data comes in whole words, so the receiver can
        // tell the padding in the last word from data. Empty data sends this message alone.
        CharCliOnMapInitBegin(width, height, (u32)data.size());
        const std::vector<u32> words = Words(data);
        // The last chunk may be shorter: 5 words in chunks of 2 go out as 2, 2 and 1.
        for (u32 at = 0; at < words.size(); at += chunkWords)
            CharCliOnMapInitData(std::min<u32>(chunkWords, (u32)words.size() - at), words.data() + at);
    }

    TestContext m_props;
    CharCliContext* m_context = nullptr;
};

// A band is 16 rows of cells, stored as runs that alternate between zeros and ones, zeros first. A
// byte of 255 adds 255 and continues the run. The first run has the summed length, and later runs
// are one longer: 255, 10, 3, 18 means 265 zeros, 4 ones and 19 zeros.
TEST(CharCliMapDecode, BandsOfRuns) {
    struct Case {
        const char* what;
        Bytes data;
        u32 word8;   // the ninth word of the 32-cell-wide band
        u32 word15;  // its last word
    };
    // 265 is 8 * 32 + 9, so the four ones are bits 9 to 12 of word 8, or 0x1E00. Without the
    // closing zeros that word is never completed and stays 0. In the overlong case the ones run
    // for 255 + 255 + 2 + 1 = 513 cells, one more than the 512 in a band.
    const Case cases[] = {
        {"265 zeros, 4 ones, 19 zeros", Band({255, 10, 3, 18}), 0x1E00, 0},
        {"an unfinished word stays clear", Band({255, 10, 3}), 0, 0},
        {"the length is cut at the data's end", {20, 0, 255, 10, 3, 18}, 0x1E00, 0},
        {"runs past the band are dropped", Band({0, 255, 255, 2, 255, 255, 255, 0}), 0xFFFFFFFF, 0xFFFFFFFF},
        {"fewer than 2 bytes", {7}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        u32 words[32] = {};  // two bands, 32 cells wide
        CharCliMapDecode(c.data.data(), (u32)c.data.size(), 32, 32, words);
        EXPECT_EQ(words[8], c.word8) << c.what;
        EXPECT_EQ(words[15], c.word15) << c.what;
        // The first eight words are full just in the overlong case; in the others they hold
        // leading zeros or were never written.
        for (u32 i = 0; i < 8; ++i)
            EXPECT_EQ(words[i], c.word8 == 0xFFFFFFFF ? 0xFFFFFFFF : 0u) << c.what;
        // Nothing reaches the second band.
        for (u32 i = 16; i < 32; ++i)
            EXPECT_EQ(words[i], 0u) << c.what;
    }
}

TEST_F(CharCliMapTest, BandsFillSixteenRowsEachAndLeaveTheRestClear) {
    // Every band all ones: no zeros, then 1,024 ones (1,023 + 1).
    const Bytes ones = Band({0, 255, 255, 255, 255, 3});
    Bytes data;
    for (int band = 0; band < 3; ++band)  // the third band lies past the 40 rows
        data.insert(data.end(), ones.begin(), ones.end());
    // Three bands of 8 bytes make 6 words, sent as three messages of two words, so bands are split
    // across messages.
    SendMap(64, 40, data, 2);

    EXPECT_EQ(CharCliGetMapDims()->x, 64u);
    EXPECT_EQ(CharCliGetMapDims()->y, 40u);
    const CBitArray* bits = CharCliGetMapState();
    ASSERT_EQ(bits->Count(), 80u);
    // A row is 2 words and a band 32. Two whole bands fill rows 0 to 31, or words 0 to 63; the
    // last 8 rows are less than a band and stay clear.
    for (u32 i = 0; i < 80; ++i)
        EXPECT_EQ((*bits)[i], i < 64 ? 0xFFFFFFFF : 0u) << i;
    // Once all announced bytes have arrived the map is decoded and the collecting buffer is
    // emptied.
    EXPECT_EQ(m_context->accumMapInitData.Count(), 0u);
    EXPECT_EQ(m_context->accumMapInitOffset, 0u);
    EXPECT_EQ(s_errors, 0);
}

TEST_F(CharCliMapTest, MarksAtTheCornersStayInsideTheMap) {
    CharCliOnMapMark(3, 3);  // no map yet: nothing
    // With 0 bytes announced no data message follows, and the map is ready at once with all cells
    // clear.
    CharCliOnMapInitBegin(64, 40, 0);
    const CBitArray* bits = CharCliGetMapState();
    ASSERT_EQ(bits->Count(), 80u);

    // A mark sets the cell and its neighbours, three by three, cut off at the map's edge. In this
    // corner that leaves columns 0 and 1 of rows 0 and 1, which are words 0 and 2.
    CharCliOnMapMark(0, 0);
    EXPECT_EQ((*bits)[0], 0x3u);
    EXPECT_EQ((*bits)[2], 0x3u);
    CharCliOnMapMark(63, 39);
    // Row 38 ends in word 38 * 2 + 1 = 77 and row 39 in word 79; columns 62 and 63 are the top two
    // bits.
    EXPECT_EQ((*bits)[77], 0xC0000000u);
    EXPECT_EQ((*bits)[79], 0xC0000000u);
    // Columns 31 to 33 cross a word boundary: bit 31 of the row's first word, then bits 0 and 1 of
    // its second.
    CharCliOnMapMark(32, 10);
    EXPECT_EQ((*bits)[2 * 9 + 0], 0x80000000u);
    EXPECT_EQ((*bits)[2 * 9 + 1], 0x3u);
    EXPECT_EQ((*bits)[2 * 11 + 1], 0x3u);
    // Counting all set bits catches a mark that spills into a neighbouring row: two corners of 4
    // cells and one full block of 9.
    u32 set = 0;
    for (u32 word : *bits)
        set += (u32)__builtin_popcount(word);
    EXPECT_EQ(set, 4u + 4u + 9u);
    // Three messages for four marks, because the one made before there was a map sends nothing.
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(CHAR_UI_MAP_MARKED), fr_test::UiLogHead(CHAR_UI_MAP_MARKED),
                     fr_test::UiLogHead(CHAR_UI_MAP_MARKED)}));
}

TEST_F(CharCliMapTest, BadMapMessagesAreLoggedAndKeepTheMap) {
    SendMap(32, 16, Band({255, 10, 3, 18}), 8);
    const u32 word = 0;
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapInitBegin(40, 16, 0); }), 1);  // width not a multiple of 32
    // The width must be a multiple of 32 and at most 4096, so 4128 fails on size alone.
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapInitBegin(4096 + 32, 16, 0); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapInitBegin(32, 4097, 0); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapInitBegin(32, 16, CHARCLI_MAP_DATA_LIMIT + 1); }), 1);
    EXPECT_EQ(ErrorsOf([&] { CharCliOnMapInitData(1, &word); }), 1);  // no map begun
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapMark(32, 0); }), 1);          // outside
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapMark(0, 16); }), 1);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    // The refused messages must leave both the dimensions and the decoded cells of the earlier map
    // as they were.
    EXPECT_EQ(CharCliGetMapDims()->x, 32u);
    EXPECT_EQ((*CharCliGetMapState())[8], 0x1E00u);

    // The largest map is taken.
    CharCliOnMapInitBegin(4096, 4096, 0);
    EXPECT_EQ(CharCliGetMapState()->Count(), 4096u * 4096u / 32u);
}

TEST_F(CharCliMapTest, LocationBitsAndFlagPoint) {
    const u32 first[] = {0x1};
    const u32 second[] = {0x0, 0x2};
    // Each list gives its size in bytes before its words, so 4 means one word and 8 two. The pair
    // {4, second} therefore holds just the word 0x0.
    const CharWordList lists[5] = {{4, first}, {8, second}, {4, second}, {4, first}, {0, nullptr}};
    CharCliOnMapBitsLoad(lists);
    // The result combines two arrays: 1 for a bit set in the first, 2 for the second, 3 for both.
    // An index past the stored bits gives 0.
    EXPECT_EQ(CharCliMapTestBitsAlt(0), 2u);
    EXPECT_EQ(CharCliMapTestBitsAlt(33), 1u);
    EXPECT_EQ(CharCliMapTestBits(0), 1u);
    EXPECT_EQ(CharCliMapTestBits(100000), 0u);

    // The 4 selects the pair and the low two bits are the new states. CharCliMapTestBits then goes
    // from 1 to 3, and the message without the 4 takes CharCliMapTestBitsAlt from 2 to 0.
    CharCliOnMapBitsSet(0, 4 | 2 | 1);  // the alternative pair: both set
    CharCliOnMapBitsSet(0, 0);          // the first pair: both cleared
    EXPECT_EQ(CharCliMapTestBits(0), 3u);
    EXPECT_EQ(CharCliMapTestBitsAlt(0), 0u);
    EXPECT_EQ(CharCliGetMapLocBits1()->Count(), 0u);
    EXPECT_EQ(CharCliGetMapLocBits2(), &m_context->mapLocBits[1]);
    EXPECT_EQ(CharCliGetMapBitsState(), &m_context->mapLocBitsAlt[0]);
    EXPECT_EQ(CharCliGetMapBitsAlt2(), &m_context->mapLocBitsAlt[1]);

    // Bit 70 lies beyond the 64 bits that the longest list above could fill, so the array has to
    // grow for it.
    CharCliOnMapBitSet(70, 9);
    EXPECT_TRUE(CharCliGetMapLocBitsExtra()->TestBit(70));
    // The limit itself is already out of range. Both refusals are logged and send no UI message.
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapBitsSet(CHARCLI_BIT_LIMIT, 1); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnMapBitSet(CHARCLI_BIT_LIMIT, 1); }), 1);

    const MapPoint point{1, 2, 3, 4};
    CharCliOnFlagPoint(&point);
    EXPECT_EQ(m_context->flagPoint.plane, 3u);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(CHAR_UI_MAP_BITS), fr_test::UiLogHead(CHAR_UI_MAP_BITS),
                     fr_test::UiLogHead(CHAR_UI_MAP_BITS), fr_test::UiLogHead(CHAR_UI_MAP_BIT) + " {70, 9}",
                     fr_test::UiLogHead(CHAR_UI_FLAG_POINT)}));
}

TEST_F(CharCliMapTest, MarkersByIdWithEmptySlotsSkipped) {
    const MapPoint point{5, 6, 1, 0};
    CharCliOnMarkerDefine(3, &point, 1, 2, 4, u"three");
    CharCliOnMarkerDefine(1, &point, 0, 0, 0, u"one");
    // The byte message replaces the first of the marker's three values and the word message the
    // third, so 1, 2, 4 ends as 7, 2, 8.
    CharCliOnMarkerByte(3, 7);
    CharCliOnMarkerWord(3, 8);
    CharCliOnMarkerRemove(1);
    // Absent ids and an id past the table's limit change nothing.
    CharCliOnMarkerRemove(1);
    CharCliOnMarkerByte(2, 1);
    CharCliOnMarkerWord(9, 1);
    CharCliOnMarkerDefine(CHARCLI_TABLE_LIMIT, &point, 0, 0, 0, u"far");
    // The one error is the id at the table's limit; changes to absent markers pass silently and
    // send no UI message.
    EXPECT_EQ(s_errors, 1);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(CHAR_UI_MARKER) + " 3", fr_test::UiLogHead(CHAR_UI_MARKER) + " 1",
                     fr_test::UiLogHead(CHAR_UI_MARKER) + " 3", fr_test::UiLogHead(CHAR_UI_MARKER) + " 3",
                     fr_test::UiLogHead(CHAR_UI_MARKER) + " 1"}));

    CharMarkerInfo info;
    u32 iterator = 0;
    // Slots 0 and 2 were never defined and slot 1 was removed, so the walk goes straight to marker
    // 3 and then ends.
    ASSERT_EQ(CharCliMarkerEnum(&iterator, &info), 1);
    EXPECT_EQ(info.id, 3u);
    EXPECT_EQ(info.point.x, 5.0f);
    EXPECT_EQ(info.values[0], 7u);
    EXPECT_EQ(info.values[1], 2u);
    EXPECT_EQ(info.values[2], 8u);
    EXPECT_EQ(fr_test::Narrow(info.name), "three");
    EXPECT_EQ(CharCliMarkerEnum(&iterator, &info), 0);

    EXPECT_EQ(CharCliMarkerGet(1, &info), 0);
    // A failed lookup clears the caller's record: info still held marker 3 from the walk above.
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(CharCliMarkerGet(99, &info), 0);
    EXPECT_EQ(CharCliMarkerGet(3, &info), 1);
    EXPECT_EQ(info.values[0], 7u);
}

}  // namespace
