// The mission clock, the progress bars, the text pieces and the
// announcements as UI-message sequences on the stepped clock.
#include "MissionPartsFixture.h"

#include <cmath>

#include "MissionContext.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakePartyCli.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Mission/MissionTeam.h"

namespace {

using namespace mission_test;

// Each test sends message records through Dispatch, moves the stepped clock by hand, and checks
// two sides: what the MissionCli getters return, and which UI messages were raised, as text lines
// from TakeUi. TakeUi also empties the log, so every comparison covers just the span since the one
// before it, and an unexpected extra message fails the test as surely as a lost one.
class MissionClockTest : public MissionPartsTest {
protected:
    std::vector<u32> UiIds() const override {
        return {MISSION_UI_SCREEN_MESSAGE, MISSION_UI_CLOCK_REMOVED, MISSION_UI_CLOCK, MISSION_UI_CHAT_TEXT,
                MISSION_UI_BAR_ADDED,      MISSION_UI_BAR_REMOVING,  MISSION_UI_BAR_CHANGED};
    }
    fr_test::UiLogFormatter Format() const override { return FormatClock; }
    // Eight digits with leading zeros, so colours compare as fixed-width text such as FF00FF00;
    // that and the terminator fit the 16-byte buffer.
    static std::string Hex(u32 value) {
        char text[16];
        std::snprintf(text, sizeof(text), "%08X", value);
        return text;
    }
    // The payload arrives untyped, so the message id alone decides which struct it is read as. An
    // id added to UiIds needs its own case here unless its payload starts with one word worth
    // printing, which is what the default writes, as in " {0}" for a bar's id.
    static std::string FormatClock(u32 msgId, const void* msg) {
        switch (msgId) {
        // A null second text prints as a bare null and an empty one as '', so the expected lines
        // can tell the two apart. The seconds are cut to a whole number, which is where the -1 in
        // the expected lines comes from.
        case MISSION_UI_SCREEN_MESSAGE: {
            const auto* m = static_cast<const MissionUiScreenMessage*>(msg);
            return fr_test::UiLogHead(msgId) + " '" + fr_test::Narrow(m->text) + "' " +
                   (m->second ? "'" + fr_test::Narrow(m->second) + "'" : "null") + " " + std::to_string(m->style) +
                   " " + std::to_string(int(m->seconds)) + " " + Hex(m->color);
        }
        case MISSION_UI_CLOCK: {
            const auto* m = static_cast<const MissionUiClock*>(msg);
            return fr_test::UiLogHead(msgId) + " {" + std::to_string(m->flag0) + ", " + std::to_string(m->flag1) +
                   ", '" + fr_test::Narrow(m->text) + "'}";
        }
        // The payload is a pointer to the text pointer, not the text itself, hence the extra
        // dereference.
        case MISSION_UI_CHAT_TEXT:
            return fr_test::UiLogHead(msgId) + " '" + fr_test::Narrow(*static_cast<const wchar* const*>(msg)) + "'";
        case MISSION_UI_CLOCK_REMOVED:
            return fr_test::UiLogHead(msgId);
        default:
            return fr_test::UiLogWords(msgId, msg, 1);
        }
    }

    // The fake party client outlives a single test, so it is set back to its defaults here;
    // otherwise the playerPartyId set by the announcement test would reach whichever test runs
    // next. The base set-up runs first, then the mission client is given the party calls.
    void SetUp() override {
        MissionPartsTest::SetUp();
        FakePartyCliGet() = {};
        MissionCliSetPartyCalls(PartyCliMissionCalls());
    }

    // Field order is text, flags, elapsed, limit. Flag 1 makes the clock count up and reaches the
    // UI as {1, 0}; flag 2 counts down and reaches it as {0, 1}; with no flag the clock also
    // counts down.
    static void StartClock(u32 flags, u32 elapsed, u32 limit, const wchar* text = u"Time") {
        MsgTestRecord record = mission_test::Record(MISSION_MSG_CLOCK_START);
        Dispatch(record.Str(text, 122).Dword(flags).Dword(elapsed).Dword(limit));
    }
    // Folds the getter's two results into one number: 0xFFFFFFFF means it returned false, that is,
    // there is no clock. The start value 0xDEAD would show up if the getter returned true without
    // writing a time.
    static u32 Remaining() {
        u32 ms = 0xDEAD;
        return MissionCliGetClockRemaining(&ms) ? ms : 0xFFFFFFFF;
    }
    // Rate and fraction travel as the raw bits of the floats, which lets the tests send NaN and
    // infinity too. The default value 0xFE reads back as -2, because the byte is taken as signed
    // (254 - 256). The second text is sent empty.
    static void AddBar(u32 id, float rate, float fraction, u32 value = 0xFE) {
        MsgTestRecord record = mission_test::Record(MISSION_MSG_BAR_ADD);
        Dispatch(record.Dword(id).Str(u"Capture", 122).Str(u"", 122).Dword(value).Dword(std::bit_cast<u32>(rate))
                     .Dword(std::bit_cast<u32>(fraction)).Dword(7).Dword(8));
    }
    // Returns a copy, so a check made after an update has to call this again. EXPECT is used since
    // ASSERT cannot stand in a function that returns a value; on failure the id is printed and the
    // test goes on.
    static MissionProgressBar Bar(u32 id) {
        MissionProgressBar bar;
        EXPECT_TRUE(MissionCliProgressGet(id, &bar)) << id;
        return bar;
    }
    static void Piece(const wchar* text) { Dispatch(mission_test::Record(MISSION_MSG_TEXT_PIECE).Str(text, 122)); }
    static void Announce(u32 event, u32 token) { Dispatch(mission_test::Record(MISSION_MSG_ANNOUNCE).Dword(event).Dword(token)); }
    // The token is what announcements name a team by, while the party id is what the player's own
    // party is compared with, so the two are given different numbers in the tests.
    static void AddParty(u32 partyId, u32 token, u32 colour) {
        MsgTestRecord record = mission_test::Record(MISSION_MSG_TEAM_ADD);
        Dispatch(record.Dword(partyId).Dword(token).Dword(0).Dword(colour).Dword(2).Str(u"Party", 20));
    }
};

TEST_F(MissionClockTest, ClockCountsDownOrUpAndIsOnlySetBack) {
    EXPECT_EQ(Remaining(), 0xFFFFFFFF);
    StartClock(2, 0, 60000);
    // One second past the limit: the remaining time must stop at 0, where a plain unsigned 60000 -
    // 61000 would give 0xFFFFFC18.
    TimeContextAdvance(61000);
    EXPECT_EQ(Remaining(), 0u);
    StartClock(1, 0, 0, u"Up");
    TimeContextAdvance(61000);
    EXPECT_EQ(Remaining(), 61000u);
    // No remove message was sent, so the removal between the two clocks comes from starting a
    // clock while another was there.
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_CLOCK) + " {0, 1, 'Time'}",
                               fr_test::UiLogHead(MISSION_UI_CLOCK_REMOVED),
                               fr_test::UiLogHead(MISSION_UI_CLOCK) + " {1, 0, 'Up'}"}));

    // The server's elapsed time larger than the client's would move the clock
    // forward: ignored. A smaller one sets it back.
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(62000));
    EXPECT_EQ(Remaining(), 61000u);
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(60500));
    EXPECT_EQ(Remaining(), 60500u);
    // One line for two ticks: the ignored 62000 told the UI nothing.
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_CLOCK) + " {1, 0, 'Up'}"}));

    // Stopped: the value is the elapsed time, and a tick that differs sets it.
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_STOP).Dword(30000));
    // A clock still running would read 35000 after this.
    TimeContextAdvance(5000);
    EXPECT_EQ(Remaining(), 30000u);
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(30000));
    // Forward from 30000 to 40000, which a running clock would refuse. The stop and both ticks
    // together give a single clock line below.
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(40000));
    EXPECT_EQ(Remaining(), 40000u);
    // The text message replaces the flags as well, so the first UI flag falls from 1 to 0.
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TEXT).Str(u"Overtime", 122).Dword(0));
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_REMOVE));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_CLOCK) + " {1, 0, 'Up'}",
                               fr_test::UiLogHead(MISSION_UI_CLOCK) + " {0, 0, 'Overtime'}",
                               fr_test::UiLogHead(MISSION_UI_CLOCK_REMOVED)}));

    // Without a clock the clock's messages do nothing.
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(1));
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_STOP).Dword(1));
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TEXT).Str(u"x", 122).Dword(1));
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_REMOVE));
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(Remaining(), 0xFFFFFFFF);
}

TEST_F(MissionClockTest, ClockTimesCompareAcrossTheWrap) {
    // The unsigned difference is the step that brings the time to exactly 0xFFFFF000, whatever it
    // was before.
    TimeContextAdvance(0xFFFFF000 - TimeGetMs());
    StartClock(0, 0, 10000);
    TimeContextAdvance(0x2000);  // the tick count wraps
    // The time is now 0x1000, numerically below the start, yet 0x2000 (8192) ms have passed, which
    // leaves 1808 of 10000.
    EXPECT_EQ(Remaining(), 10000u - 0x2000);
    // Set back across the wrap: taken; forward: ignored.
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(0x1000));
    // Counted back from 0x1000, an elapsed time of 0x1000 began at 0 and the running clock at
    // 0xFFFFF000. The later start is the smaller number, so comparing the two as plain unsigned
    // values would refuse this tick. 5904 ms remain.
    EXPECT_EQ(Remaining(), 10000u - 0x1000);
    Dispatch(mission_test::Record(MISSION_MSG_CLOCK_TICK).Dword(0x1800));
    EXPECT_EQ(Remaining(), 10000u - 0x1000);
}

TEST_F(MissionClockTest, BarsMoveByTheirRatesAndStayInRange) {
    AddBar(0, 0.5f, 0.8f);
    AddBar(1, -2.0f, 0.5f, 3);
    // Rates that are not finite must not reach the fraction: once it became NaN or infinite, no
    // later step could bring it back to a usable value.
    AddBar(2, NAN, 0.3f);
    AddBar(3, INFINITY, 0.3f);
    EXPECT_EQ(Bar(0).value, -2);
    EXPECT_EQ(Bar(0).text1, std::u16string_view(u"Capture"));
    // An empty text in the message is kept as null, not as a pointer to an empty string.
    EXPECT_EQ(Bar(0).text2, nullptr);
    EXPECT_EQ(Bar(1).value, 3);
    MissionCliProgressUpdate(0.4f);
    // Bar 0 moves by 0.5 * 0.4 to exactly 1.0. Bar 1 would go to 0.5 - 0.8 = -0.3 and is held at
    // 0.
    EXPECT_FLOAT_EQ(Bar(0).fraction, 1.0f);
    EXPECT_FLOAT_EQ(Bar(1).fraction, 0.0f);
    EXPECT_EQ(Bar(2).rate, 0.0f);
    EXPECT_FLOAT_EQ(Bar(2).fraction, 0.3f);
    EXPECT_FLOAT_EQ(Bar(3).fraction, 0.3f);
    // Both bars now stand at an end of the range and are pushed further out: bar 0 would reach 1.5
    // without the limit.
    MissionCliProgressUpdate(1.0f);
    EXPECT_FLOAT_EQ(Bar(0).fraction, 1.0f);
    EXPECT_FLOAT_EQ(Bar(1).fraction, 0.0f);

    Dispatch(mission_test::Record(MISSION_MSG_BAR_CHANGE).Dword(0).Dword(5).Dword(std::bit_cast<u32>(-0.5f))
                 .Dword(std::bit_cast<u32>(0.25f)).Dword(70).Dword(80));
    Dispatch(mission_test::Record(MISSION_MSG_BAR_TEXTS).Dword(0).Str(u"", 122).Str(u"Hold", 122));
    const MissionProgressBar bar = Bar(0);
    // The value is signed, and a braced list of u32 does not accept a signed variable without the
    // cast.
    EXPECT_EQ((std::vector<u32>{bar.id, u32(bar.value), bar.value2, bar.value3}), (std::vector<u32>{0, 5, 70, 80}));
    EXPECT_EQ(bar.text1, nullptr);
    EXPECT_EQ(bar.text2, std::u16string_view(u"Hold"));
    EXPECT_FLOAT_EQ(bar.fraction, 0.25f);
    Dispatch(mission_test::Record(MISSION_MSG_BAR_REMOVE).Dword(0));
    MissionProgressBar gone;
    EXPECT_FALSE(MissionCliProgressGet(0, &gone));
    EXPECT_EQ(gone.text1, nullptr);
    // The two changed lines belong to the change message and the texts message. The calls to
    // MissionCliProgressUpdate add none, so movement by rate is silent and has to be read through
    // the getter.
    EXPECT_EQ(
        TakeUi(),
        (Lines{fr_test::UiLogHead(MISSION_UI_BAR_ADDED) + " {0}", fr_test::UiLogHead(MISSION_UI_BAR_ADDED) + " {1}",
               fr_test::UiLogHead(MISSION_UI_BAR_ADDED) + " {2}", fr_test::UiLogHead(MISSION_UI_BAR_ADDED) + " {3}",
               fr_test::UiLogHead(MISSION_UI_BAR_CHANGED) + " {0}", fr_test::UiLogHead(MISSION_UI_BAR_CHANGED) + " {0}",
               fr_test::UiLogHead(MISSION_UI_BAR_REMOVING) + " {0}"}));
    EXPECT_TRUE(TakeErrors().empty());
    // The bar's id may come again.
    AddBar(0, 0.0f, 0.0f);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_BAR_ADDED) + " {0}"}));
}

TEST_F(MissionClockTest, BarMessagesForAMissingOrTakenIdAreDropped) {
    AddBar(4, 0.1f, 0.5f);
    // Drops the line for bar 4 itself, so that the loop can expect an empty log.
    TakeUi();
    // The 20 zero bytes fill the five words that follow the texts in an add, or the id in a
    // change, so each record has its full size and only its id is wrong. The builder calls are
    // chained, and std::move lets the finished record be moved into the table.
    const struct {
        const char* what;
        MsgTestRecord record;
    } cases[] = {
        {"id 32", std::move(mission_test::Record(MISSION_MSG_BAR_ADD).Dword(32).Str(u"", 122).Str(u"", 122).Zeros(20))},
        {"second bar 4", std::move(mission_test::Record(MISSION_MSG_BAR_ADD).Dword(4).Str(u"", 122).Str(u"", 122).Zeros(20))},
        {"change 5", std::move(mission_test::Record(MISSION_MSG_BAR_CHANGE).Dword(5).Zeros(20))},
        {"texts 5", std::move(mission_test::Record(MISSION_MSG_BAR_TEXTS).Dword(5).Str(u"", 122).Str(u"", 122))},
        {"remove 5", std::move(mission_test::Record(MISSION_MSG_BAR_REMOVE).Dword(5))},
        {"change 200", std::move(mission_test::Record(MISSION_MSG_BAR_CHANGE).Dword(200).Zeros(20))},
    };
    for (const auto& c : cases) {
        Dispatch(c.record);
        // Exactly one error for each message; taking it also clears the list for the next case.
        EXPECT_EQ(TakeErrors().size(), 1u) << c.what;
        EXPECT_TRUE(TakeUi().empty()) << c.what;
    }
    // The second add for id 4 carried zeros, so a rate or fraction of 0 here would mean that it
    // had overwritten the bar.
    EXPECT_FLOAT_EQ(Bar(4).fraction, 0.5f);
    EXPECT_FLOAT_EQ(Bar(4).rate, 0.1f);
}

TEST_F(MissionClockTest, TextPiecesBuildOneMessage) {
    Piece(u"Hold the ");
    Piece(u"gate");
    // Showing also empties the buffer, as the next message proves. The word picks the colour: 1
    // gives FF00FF00, 0 gives FFFF0000.
    Dispatch(mission_test::Record(MISSION_MSG_TEXT_SHOW).Dword(1));
    Dispatch(mission_test::Record(MISSION_MSG_TEXT_SHOW).Dword(0));  // an empty buffer shows an empty text
    Piece(u"To chat");
    Dispatch(mission_test::Record(MISSION_MSG_TEXT_CHAT));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_SCREEN_MESSAGE) + " 'Hold the gate' null 0 -1 FF00FF00",
                               fr_test::UiLogHead(MISSION_UI_SCREEN_MESSAGE) + " '' null 0 -1 FFFF0000",
                               fr_test::UiLogHead(MISSION_UI_CHAT_TEXT) + " 'To chat'"}));

    // A piece that would take the text past its length is dropped; one that
    // fills it exactly is taken.
    const std::u16string piece(120, u'x');
    // 34 pieces of 120 make 4080 characters. Another 17 would make 4097 and are refused; 16 make
    // 4096 and fit.
    for (u32 i = 0; i < 34; ++i)
        Piece(piece.c_str());
    EXPECT_TRUE(TakeErrors().empty());
    Piece(std::u16string(17, u'y').c_str());
    EXPECT_EQ(TakeErrors().size(), 1u);
    Piece(std::u16string(16, u'z').c_str());
    Dispatch(mission_test::Record(MISSION_MSG_TEXT_CHAT));
    EXPECT_TRUE(TakeErrors().empty());
    const Lines ui = TakeUi();
    ASSERT_EQ(ui.size(), 1u);
    // No 'y' appears: the refused piece is dropped whole rather than cut to fit, and the text
    // gathered before it stays.
    EXPECT_EQ(ui[0], fr_test::UiLogHead(MISSION_UI_CHAT_TEXT) + " '" + std::string(34 * 120, 'x') +
                         std::string(16, 'z') + "'");
}

TEST_F(MissionClockTest, AnnouncementsAreWordedByTeam) {
    FakeConstMaps()[50].words[CONST_MISSION_WORD_TYPE] = 5;
    MissionCliGetContext()->mapId = 50;
    // Comes back as the 3 in '?2652[1:3]' for event 16.
    MissionCliGetContext()->missionNumber = 3;
    AddParty(1, 100, 2);  // own party, red
    AddParty(2, 200, 0);  // no colour
    // Makes token 100 the player's own side and token 200 the other one, through the party ids
    // given above.
    FakePartyCliGet().playerPartyId = 1;
    // The wording hangs on event, side and observer together. Event 11 shows all three outcomes:
    // 54746 for the own party, 54745 for the other, and 54747 with the team's name put in for an
    // observer.
    const struct {
        u32 event, token;
        bool observer;
        const char* payload;  // of MISSION_UI_SCREEN_MESSAGE; null for none
    } cases[] = {
        {0, 100, false, "'?2628' null 0 -1 FFFF0000"},
        {0, 200, false, nullptr},
        {0, 300, false, nullptr},  // no party plays for the token
        {2, 200, false, "'?2631' null 0 -1 FFFF0000"},
        {2, 100, true, "'?2632[10:?2175]' null 0 -1 FFFF9999"},
        {2, 200, true, "'?2632[10:?3]' null 0 -1 FF00FF00"},
        {4, 100, true, "'?2636' null 0 -1 FFFF9999"},
        {6, 100, false, "'?2639' null 0 -1 FFFF0000"},
        {7, 0, false, "'?2641' null 0 -1 FFFFFFFF"},
        {11, 100, false, "'?54746' null 0 -1 FFFF0000"},
        {11, 200, false, "'?54745' null 0 -1 FF00FF00"},
        {11, 200, true, "'?54747[10:?3]' null 0 -1 FFFFFFFF"},
        {13, 100, false, nullptr},
        {14, 0, false, "'?2646' '?2653' 0 -1 FFFFFFFF"},
        {16, 100, false, "'?2648' '?2652[1:3]' 0 -1 FF00FF00"},
        {18, 100, false, nullptr},
    };
    for (const auto& c : cases) {
        // Assigned whole, so the observer flag of one case cannot carry over into the next.
        MissionCliGetContext()->playerFlags = c.observer ? u32(PLAYER_FLAG_OBSERVER) : 0u;
        Announce(c.event, c.token);
        // A null payload expects an empty list, so silence is checked as strictly as a message.
        EXPECT_EQ(TakeUi(),
                  c.payload ? Lines{fr_test::UiLogHead(MISSION_UI_SCREEN_MESSAGE) + " " + c.payload} : Lines{})
            << c.event << " " << c.token << " " << c.observer;
    }
    // No mission number on maps of types 0, 3 and 16.
    FakeConstMaps()[50].words[CONST_MISSION_WORD_TYPE] = 16;
    MissionCliGetContext()->playerFlags = 0;
    Announce(17, 100);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_SCREEN_MESSAGE) + " '?2650' null 0 -1 FF00FF00"}));
    // The map table is shared by the tests, so map 50 must not stay behind with its type.
    FakeConstMaps().clear();
}

}  // namespace
