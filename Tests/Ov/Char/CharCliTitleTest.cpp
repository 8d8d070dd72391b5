// Titles, title tracks and the players' titles from the server's messages,
// the title queries with their rank texts, and the preferences the server
// hands over; the preference calls are caught on their way into the store.
#include <cstdint>

#include "CharCliUiFixture.h"

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Pref/Pref.h"

// The name follows the linker's wrap scheme: the prefix plus the mangled symbol, where 12 is the
// length of the function name and jj its two unsigned parameters. A changed signature changes that
// symbol, so this name has to change with it. C linkage keeps the name from being mangled again.
// The call is not passed on; it goes into the same log as the UI messages, which lets a test check
// the order of both.
extern "C" void __wrap__Z12PrefSetValuejj(PrefId pref, u32 value) {
    fr_test::UiLog().push_back("value " + std::to_string(pref) + " = " + std::to_string(value));
}

// Logs under a different word than the value setter, so a preference sent through the wrong setter
// shows up in the compared lines.
extern "C" void __wrap__Z11PrefSetFlagjj(PrefId pref, u32 value) {
    fr_test::UiLog().push_back("flag " + std::to_string(pref) + " = " + std::to_string(value));
}

// Each byte is written as a number and the length alone ends the loop, so zero bytes inside the
// blob stay visible.
extern "C" void __wrap__Z17PrefLoadCharacterjPKv(u32 bytes, const void* data) {
    std::string line = "character blob";
    for (u32 i = 0; i < bytes; ++i)
        line += " " + std::to_string(((const u8*)data)[i]);
    fr_test::UiLog().push_back(line);
}

namespace {

using char_test::Text;

// The title and deck mode messages carry their number in the pointer itself, so it is converted
// and must not be dereferenced. The other ids point to words: one for the skill bar, two for the
// player title.
std::string Format(u32 msgId, const void* msg) {
    if (msgId == UI_MSG_CHAR_TITLE || msgId == UI_MSG_CHAR_DECK_MODE)
        return fr_test::UiLogHead(msgId) + " " + std::to_string((u32)(uintptr_t)msg);
    return fr_test::UiLogWords(msgId, msg, msgId == UI_MSG_SKILL_BAR ? 1 : 2);
}

class CharCliTitleTest : public char_test::CharCliUiTest {
protected:
    // The base class has already started a log with its own ids and formatter, so that one is
    // stopped before this list takes its place. The base TearDown stops whichever log is running.
    void SetUp() override {
        CharCliUiTest::SetUp();
        fr_test::UiLogStop();
        static constexpr u32 IDS[] = {UI_MSG_CHAR_TITLE, UI_MSG_CHAR_PLAYER_TITLE, UI_MSG_CHAR_DECK_MODE,
                                      UI_MSG_SKILL_BAR};
        fr_test::UiLogStart(IDS, arrsize(IDS), Format);
    }

    // Builds a record whose words can be told apart: word 0 is 100 + title, word 1 the value, word
    // 2 names track 3 and word 7 holds 8 points per rank step. The first name is fixed, since the
    // tests vary only the second, which may be null or empty.
    static void Define(u32 title, u32 value, const wchar* name2) {
        const u32 words[9] = {100 + title, value, 3, 4, 5, 6, 7, 8, 9};
        CharCliOnTitleDefine(title, words, u"first", name2);
    }
};

TEST_F(CharCliTitleTest, DefineValueAndEnum) {
    Define(3, 0, u"second");
    Define(1, 7, nullptr);
    Define(5, 2, u"");
    CharCliOnTitleValue(3, 12);
    CharCliOnTitleValue(5, 9);   // no second name: ignored
    CharCliOnTitleValue(6, 9);   // past the table: logged and dropped
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_CHAR_TITLE) + " 3", fr_test::UiLogHead(UI_MSG_CHAR_TITLE) + " 1",
                     fr_test::UiLogHead(UI_MSG_CHAR_TITLE) + " 5", fr_test::UiLogHead(UI_MSG_CHAR_TITLE) + " 3"}));

    // Titles 0, 2 and 4 were never set.
    u32 iterator = 0;
    std::vector<i32> titles;
    // The iterator keeps the position between calls and starts at 0. Titles come out in ascending
    // id order, not in the order 3, 1, 5 in which they were defined, and a call after the end
    // returns the end mark again.
    for (i32 title; (title = CharCliTitleEnum(&iterator)) != CHAR_TITLE_END;)
        titles.push_back(title);
    EXPECT_EQ(titles, (std::vector<i32>{1, 3, 5}));
    EXPECT_EQ(CharCliTitleEnum(&iterator), CHAR_TITLE_END);

    EXPECT_EQ(CharCliTitleGetValue(3), 12u);
    EXPECT_EQ(CharCliTitleGetValue(5), 2u);
    // The value query answers 0 for an id past the table, whereas the name and record queries
    // below stop the program on one.
    EXPECT_EQ(CharCliTitleGetValue(600), 0u);
    EXPECT_EQ(Text(CharCliTitleGetName(3)), "\"first\"");
    EXPECT_EQ(Text(CharCliTitleGetName2(3)), "\"second\"");
    // A null second name reads back as an empty string here, while the record itself keeps the
    // null pointer, as the redefinition below shows.
    EXPECT_EQ(Text(CharCliTitleGetName2(1)), "\"\"");
    EXPECT_EQ(CharCliTitleGetRecord(3)->data[0], 103u);
    EXPECT_EQ(CharCliTitleGetRecord(3)->data[8], 9u);
    EXPECT_DEATH(CharCliTitleGetName(6), "index < m_count");
    EXPECT_DEATH(CharCliTitleGetRecord(6), "index < m_count");

    // Redefining replaces the names.
    Define(3, 4, nullptr);
    EXPECT_EQ(CharCliTitleGetRecord(3)->names[1], nullptr);
    EXPECT_EQ(CharCliTitleGetValue(3), 4u);
}

// A title's rank reads its track's points (word 2 names the track) and its
// points per rank step (word 7); either missing gives 0 and 0.
TEST_F(CharCliTitleTest, RankPointsOfATitle) {
    Define(1, 5, u"second");  // track 3, 8 points per rank step
    Define(2, 5, u"second");
    CharCliOnTitleTrack(3, 0x100, 40, u"track");
    u32 divisor = 99;
    EXPECT_EQ(CharCliTitleGetRankPoints(1, &divisor), 40u);
    EXPECT_EQ(divisor, 8u);
    // Title 0 is an unset gap inside the table, 6 and 600 lie past its end. The divisor is preset
    // to 99 to show that it is written even when there is nothing to report.
    for (u32 title : {0u, 6u, 600u}) {
        divisor = 99;
        EXPECT_EQ(CharCliTitleGetRankPoints(title, &divisor), 0u) << title;
        EXPECT_EQ(divisor, 0u);
    }
    // Word 7 still holds 8, yet the divisor becomes 0 as well: a missing track clears both
    // results.
    const u32 words[9] = {101, 5, 4, 0, 0, 0, 0, 8, 0};  // track 4 was never described
    CharCliOnTitleDefine(2, words, u"first", u"second");
    EXPECT_EQ(CharCliTitleGetRankPoints(2, &divisor), 0u);
    EXPECT_EQ(divisor, 0u);
}

// The limit itself is the first id refused. The tables grow to id + 1 entries, so the check has to
// come before the growth; the counts of 0 show that nothing was allocated for the refused ids.
TEST_F(CharCliTitleTest, IdsPastTheCapAreDropped) {
    const u32 words[9] = {};
    CharCliOnTitleDefine(CHARCLI_TABLE_LIMIT, words, u"a", u"b");
    CharCliOnTitleTrack(CHARCLI_TABLE_LIMIT, 1, 2, u"t");
    CharCliOnPlayerTitle(CHARCLI_TABLE_LIMIT, 3);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_EQ(m_context->titles.Count(), 0u);
    EXPECT_EQ(m_context->titleTracks.Count(), 0u);
    EXPECT_EQ(m_context->playerRecords.Count(), 0u);
}

TEST_F(CharCliTitleTest, PlayerTitle) {
    CharCliOnPlayerTitle(4, 17);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_TITLE) + " {4, 17}"}));
    EXPECT_EQ(CharCliPlayerGetTitle(4), 17u);
    // Id 4 grows the table to five records, 0 to 4.
    EXPECT_EQ(m_context->playerRecords.Count(), 5u);
}

// With the decimal flag the value is split into value / 10 and value % 10, so 25 becomes 2 and 5,
// and 0 still yields both parts. Without it the value goes whole into text 4.
TEST_F(CharCliTitleTest, RankTexts) {
    struct Case {
        u32 flags, value;
        const char* text;
    } cases[] = {
        {0, 25, "\"?4[1:25]\""},
        {CHAR_TITLE_FORMAT_DECIMAL, 25, "\"?33145[1:2][2:5]\""},
        {CHAR_TITLE_FORMAT_DECIMAL, 0, "\"?33145[1:0][2:0]\""},
        {0x2, 7, "\"?4[1:7]\""},  // only bit 0 selects the decimal
    };
    // The fake text engine writes a text id as "?" and the id.
    for (const Case& c : cases)
        EXPECT_EQ(Text(CharCliFormatTitleValue(c.flags, c.value)), c.text) << c.flags << " " << c.value;
}

TEST_F(CharCliTitleTest, TrackNames) {
    CharCliOnTitleTrack(2, 0x101, 25, u"\x100track");  // bit 0 of the first byte: one decimal
    CharCliOnTitleTrack(0, 0x100, 30, nullptr);
    ASSERT_EQ(m_context->titleTracks.Count(), 3u);
    EXPECT_EQ(CharCliTitleTrackGetRecord(2)->max, 25u);
    EXPECT_EQ(Text(CharCliTitleTrackGetName(2, 1, 0)), "\"?track\"");
    // The last argument adds the track's maximum, formatted by the track's own flags: 25 with bit
    // 0 set becomes 2 and 5, while 30 on track 0 stays whole. The middle argument then picks the
    // leading text, 10 for 1 and 11 for 0.
    EXPECT_EQ(Text(CharCliTitleTrackGetName(2, 1, 1)),
              "\"?10?33146[10:?track][11:?33145[1:2][2:5]]\"");
    EXPECT_EQ(Text(CharCliTitleTrackGetName(0, 0, 1)), "\"?11?33146[10:][11:?4[1:30]]\"");
    // Track 1 is a gap left when track 2 grew the table, so it has an empty name; track 3 is past
    // the end and stops the program.
    EXPECT_EQ(Text(CharCliTitleTrackGetName(1, 0, 0)), "\"\"");
    EXPECT_DEATH(CharCliTitleTrackGetName(3, 0, 0), "index < m_count");
    EXPECT_DEATH(CharCliTitleTrackGetRecord(3), "index < m_count");
    // Tracks last the session.
    CharCliContextReset(m_context);
    EXPECT_EQ(m_context->titleTracks.Count(), 3u);
}

// The preferences must be set before the messages go out, so that a receiver reading them sees the
// new values. The second argument feeds preference 33 and the deck mode message, the first one the
// skill bar message.
TEST_F(CharCliTitleTest, DeckModeSetsThePreferencesThenTells) {
    CharCliOnDeckMode(42, 1234);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{
                                        "value 33 = 1234",
                                        "value 34 = 20",
                                        "flag 73 = 1",
                                        "flag 74 = 1",
                                        "flag 75 = 1",
                                        "flag 76 = 1",
                                        "flag 77 = 1",
                                        fr_test::UiLogHead(UI_MSG_CHAR_DECK_MODE) + " 1234",
                                        fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {42}",
                                    }));
}

TEST_F(CharCliTitleTest, PrefDataReachesTheCharacterBlob) {
    const u8 bytes[3] = {5, 0, 9};
    CharCliOnPrefData(3, bytes);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{"character blob 5 0 9"}));
}

}  // namespace
