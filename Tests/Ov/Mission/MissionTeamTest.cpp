// The team table from its three messages, its lookups and queries, and the
// score lines with their timers on the stepped clock.
#include "MissionPartsFixture.h"

#include "MissionContext.h"
#include "Ov/Mission/MissionTeam.h"

namespace {

using namespace mission_test;

constexpr u32 UNKNOWN_PARTY = 77;

// Messages go in through the static helpers, the table is read back through its queries, and the
// two score messages to the UI are kept as text lines.
class MissionTeamTest : public MissionPartsTest {
protected:
    std::vector<u32> UiIds() const override { return {MISSION_UI_SCORE_ADDED, MISSION_UI_SCORE_REMOVED}; }
    fr_test::UiLogFormatter Format() const override { return FormatScore; }
    // Any id other than the removed one is read as MissionUiScoreAdded, so an id added to UiIds
    // needs its own branch here first.
    static std::string FormatScore(u32 msgId, const void* msg) {
        if (msgId == MISSION_UI_SCORE_REMOVED)
            return fr_test::UiLogWords(msgId, msg, 1);
        const auto* added = static_cast<const MissionUiScoreAdded*>(msg);
        const MissionScoreDesc& s = *added->score;
        return fr_test::UiLogHead(msgId) + " " + std::to_string(added->index) + " flags " + std::to_string(s.flags) +
               " limit " + std::to_string(s.limit) + " '" + fr_test::Narrow(s.text1) + "' " +
               std::to_string(s.value1) + " '" + fr_test::Narrow(s.text2) + "' " + std::to_string(s.value2) + " " +
               std::to_string(s.value3) + " " + std::to_string(s.value4);
    }

    void SetUp() override {
        MissionPartsTest::SetUp();
        // The team queries assert a game map, so the kind is set before the test body runs.
        MissionCliGetContext()->map = MISSION_MAP_GAME;
    }

    // The record takes colour and kind before the name, unlike the parameters. The result does not
    // tell whether the party was taken: a dropped duplicate also returns 1, so tests look at the
    // error lines or the table.
    static u32 AddParty(u32 partyId, u32 token, u32 flags, const wchar* name, u32 colour = 1, u32 kind = 2) {
        MsgTestRecord record = Record(MISSION_MSG_TEAM_ADD);
        return Dispatch(record.Dword(partyId).Dword(token).Dword(flags).Dword(colour).Dword(kind).Str(name, 20));
    }
    static u32 AddAccount(u32 partyId, u32 a, u32 b, const wchar* name) {
        MsgTestRecord record = Record(MISSION_MSG_TEAM_ACCOUNT);
        return Dispatch(record.Dword(partyId).Dword(a).Dword(b).Str(name, 20));
    }
    // Emblem words 1 to 7, then the values, the name and the tag.
    static u32 AddGuild(u32 partyId, u32 a, u32 b, const wchar* name, const wchar* tag) {
        // In the record the emblem is seven full words; on the wire the same words are one or two
        // bytes wide, as the wire test below shows.
        MsgTestRecord record = Record(MISSION_MSG_TEAM_GUILD);
        record.Dword(partyId);
        for (u32 word = 1; word <= TEAM_EMBLEM_WORDS; ++word)
            record.Dword(word);
        return Dispatch(record.Dword(a).Dword(b).Str(name, 32).Str(tag, 6));
    }
    // The texts and values are fixed, so the UI line of such a score always ends in 'Kills' 5 '' 6
    // 7 8; tests vary the index, flags and limit.
    static void AddScore(u32 index, u32 flags, u32 limit) {
        MsgTestRecord record = Record(MISSION_MSG_SCORE_ADD);
        Dispatch(record.Dword(index).Dword(flags).Dword(limit).Str(u"Kills", 122).Dword(5).Str(u"", 122).Dword(6)
                     .Dword(7).Dword(8));
    }
    // Serves both timer messages. A start is sent with 0, yet a stopped timer runs on from its
    // stored value, so that 0 does not set the time.
    static void ScoreMsg(u32 id, u32 index, u32 value) {
        MsgTestRecord record = Record(id);
        Dispatch(record.Dword(index).Dword(value));
    }
    // Returns a string of its own, so the expectations compare the text itself.
    static std::u16string Name(u32 partyId) { return MissionCliGetTeamName(partyId); }
};

TEST_F(MissionTeamTest, LookupsByTokenFollowTheOrderOfArrival) {
    // Parties 5 and 3 share a token, with 9 between them. The larger id comes first, so a table
    // sorted by id would fail the lookups below.
    AddParty(5, 100, 0, u"Red one");
    AddParty(9, 200, 0, u"Blue");
    AddParty(3, 100, 0, u"Red two");
    const struct {
        u32 token, n, partyId;
    } cases[] = {{100, 0, 5}, {100, 1, 3}, {100, 2, 0}, {200, 0, 9}, {200, 1, 0}, {300, 0, 0}};
    // n counts the parties of that token, not table places: (100, 1) finds party 3, the third to
    // arrive. Past the last match the answer is 0.
    for (const auto& c : cases)
        EXPECT_EQ(MissionTeamFindMember(c.token, c.n), c.partyId) << c.token << " #" << c.n;
    EXPECT_TRUE(MissionCliValidateTeam(100));
    EXPECT_TRUE(MissionCliValidateTeam(200));
    EXPECT_FALSE(MissionCliValidateTeam(300));
    EXPECT_EQ(MissionCliGetTeamCount(), 3u);
    TGrowArray<u32> tokens;
    // The 1 put in beforehand must survive, which shows that listing appends. Token 100 then
    // appears twice, once for each party that has it.
    tokens.Add(1);
    MissionCliListTeams(&tokens);
    EXPECT_EQ(std::vector<u32>(tokens.begin(), tokens.end()), (std::vector<u32>{1, 100, 200, 100}));

    // The token check holds on any map; the queries only on a game map.
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    EXPECT_TRUE(MissionCliValidateTeam(100));
    // EXPECT_DEATH runs the call in a child process, so the failed assertion does not end this
    // test; the text is matched against what the child prints to stderr.
    EXPECT_DEATH(MissionCliGetTeamCount(), "context->map == MISSION_MAP_GAME");
    EXPECT_DEATH(MissionCliGetTeamColor(5), "context->map == MISSION_MAP_GAME");

    MissionTeamReset();
    EXPECT_FALSE(MissionCliValidateTeam(100));
    EXPECT_EQ(MissionTeamFindMember(100, 0), 0u);
    // A party id may come again after the reset.
    EXPECT_EQ(AddParty(5, 300, 0, u"Again"), 1u);
    EXPECT_EQ(MissionTeamFindMember(300, 0), 5u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MissionTeamTest, NamesAndValuesComeFromTheBlockTheFlagsName) {
    AddParty(1, 10, TEAM_PARTY_FLAG_ACCOUNT, u"Party one", 4, 3);
    AddAccount(1, 11, 12, u"Acct");
    // The guild flag decides where name and values come from; the emblem flag decides whether the
    // emblem is handed out. Party 2 has both, so its own name "Party two" does not show.
    AddParty(2, 10, TEAM_PARTY_FLAG_GUILD | TEAM_PARTY_FLAG_EMBLEM, u"Party two");
    AddGuild(2, 21, 22, u"Order of Ash", u"ASHEN");  // a tag of five characters keeps four
    AddParty(3, 20, TEAM_PARTY_FLAG_GUILD | TEAM_PARTY_FLAG_EMBLEM, u"Waiting");  // its block has not come
    AddParty(4, 20, TEAM_PARTY_FLAG_GUILD, u"Plain guild");
    AddGuild(4, 41, 42, u"Grey", u"GR");
    AddParty(6, 20, 0, u"Own name", 9, 5);

    // The literals are split after \x100 because a hex escape takes in every hex digit that
    // follows: written as one, \x1008 would be a single other character.
    EXPECT_EQ(Name(1), u"\x100" u"8[7:Acct]");
    EXPECT_EQ(Name(2), u"\x100" u"2654[7:Order of Ash][8:ASHE]");
    EXPECT_EQ(Name(6), u"\x100" u"2656[7:Own name]");
    // An unknown party still gets a text, so the name query needs no check for null first.
    EXPECT_EQ(Name(UNKNOWN_PARTY), u"\x100" u"3");

    // Party 3 shows the state between the two messages: colour and kind are known, values read 0
    // and the emblem is null until the guild block comes. Rows with colour 1 and kind 2 use the
    // defaults of AddParty.
    const struct {
        u32 partyId, colour, kind, value, value2;
        bool emblem;
    } cases[] = {
        {1, 4, 3, 11, 12, false},
        {2, 1, 2, 21, 22, true},
        {3, 1, 2, 0, 0, false},
        {4, 1, 2, 41, 42, false},  // a guild block without the emblem flag
        {6, 9, 5, 0, 0, false},
        {UNKNOWN_PARTY, 0, TEAM_KIND_UNKNOWN, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MissionCliGetTeamColor(c.partyId), c.colour) << c.partyId;
        EXPECT_EQ(MissionCliGetTeamKind(c.partyId), c.kind) << c.partyId;
        EXPECT_EQ(MissionCliGetTeamInfoValue(c.partyId), c.value) << c.partyId;
        EXPECT_EQ(MissionCliGetTeamInfoValue2(c.partyId), c.value2) << c.partyId;
        EXPECT_EQ(MissionCliGetTeamGuild(c.partyId) != nullptr, c.emblem) << c.partyId;
    }
    const u32* emblem = MissionCliGetTeamGuild(2);
    EXPECT_EQ(std::vector<u32>(emblem, emblem + TEAM_EMBLEM_WORDS), (std::vector<u32>{1, 2, 3, 4, 5, 6, 7}));

    // A later block overwrites the first.
    AddAccount(1, 13, 14, u"Other");
    EXPECT_EQ(MissionCliGetTeamInfoValue(1), 13u);
    EXPECT_EQ(Name(1), u"\x100" u"8[7:Other]");
}

TEST_F(MissionTeamTest, BlocksAndPartiesTheTableCannotTakeAreDropped) {
    AddParty(1, 10, TEAM_PARTY_FLAG_GUILD, u"First");
    AddParty(2, 10, TEAM_PARTY_FLAG_ACCOUNT, u"Second");
    EXPECT_EQ(AddParty(1, 99, 0, u"Twice"), 1u);
    EXPECT_EQ(AddAccount(UNKNOWN_PARTY, 1, 2, u"Nobody"), 1u);
    EXPECT_EQ(AddAccount(1, 1, 2, u"Not flagged"), 1u);
    EXPECT_EQ(AddGuild(UNKNOWN_PARTY, 1, 2, u"Nobody", u"N"), 1u);
    EXPECT_EQ(AddGuild(2, 1, 2, u"Not flagged", u"N"), 1u);
    // The lines are compared in order, one for each refused message. A block is refused for an
    // unknown party, and also for a known party whose flags do not announce that block.
    EXPECT_EQ(TakeErrors(), (Lines{"Mission message 0x1ad dropped: party 1 is on the map already",
                                   "Mission message 0x1ac dropped: no party 77",
                                   "Mission message 0x1ac dropped: party 1 has no account",
                                   "Mission message 0x1ae dropped: no party 77",
                                   "Mission message 0x1ae dropped: party 2 has no guild"}));
    // The first party stands as it came; neither got a block.
    EXPECT_EQ(Name(1), u"\x100" u"2654[7:][8:]");
    EXPECT_FALSE(MissionCliValidateTeam(99));
    // Two and not three: the repeated party 1 was not counted, and its token 99 is not found
    // either.
    EXPECT_EQ(MissionCliGetTeamCount(), 2u);
    EXPECT_EQ(MissionCliGetTeamInfoValue(1), 0u);
    EXPECT_EQ(MissionCliGetTeamInfoValue(2), 0u);
}

TEST_F(MissionTeamTest, PartiesGuildsAndScoresDecodeFromTheWire) {
    Wire wire;
    // The party id takes two bytes and the token four; flags, colour and kind take one byte each.
    wire.U16(MISSION_MSG_TEAM_ADD).U16(0x1234).U32(500).U8(TEAM_PARTY_FLAG_GUILD | TEAM_PARTY_FLAG_EMBLEM).U8(3).U8(4)
        .Str(u"Wolves");
    // The sixth emblem word is two bytes wide and the others one. 0xABCD would lose its high byte
    // if it were read as a single byte, and the fields after it would shift.
    wire.U16(MISSION_MSG_TEAM_GUILD).U16(0x1234).U8(1).U8(2).U8(3).U8(4).U8(5).U16(0xABCD).U8(7).U32(8).U32(9)
        .Str(u"Pack").Str(u"WOLFS");
    wire.U16(MISSION_MSG_SCORE_ADD).U8(2).U8(SCORE_FLAG_TIMER).U32(30000).Str(u"Flags").U32(1).Str(u"Caps").U32(2)
        .U8(3).U8(4);
    // The three messages go in as one stream, so each must be decoded to its exact length or the
    // next one starts at the wrong byte.
    Feed(wire);
    EXPECT_EQ(MissionTeamFindMember(500, 0), 0x1234u);
    EXPECT_EQ(MissionCliGetTeamColor(0x1234), 3u);
    EXPECT_EQ(MissionCliGetTeamKind(0x1234), 4u);
    EXPECT_EQ(MissionCliGetTeamInfoValue(0x1234), 8u);
    EXPECT_EQ(MissionCliGetTeamInfoValue2(0x1234), 9u);
    EXPECT_EQ(Name(0x1234), u"\x100" u"2654[7:Pack][8:WOLF]");
    const u32* emblem = MissionCliGetTeamGuild(0x1234);
    ASSERT_NE(emblem, nullptr);
    EXPECT_EQ(std::vector<u32>(emblem, emblem + TEAM_EMBLEM_WORDS), (std::vector<u32>{1, 2, 3, 4, 5, 0xABCD, 7}));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_SCORE_ADDED) +
                               " 2 flags 2 limit 30000 'Flags' 1 'Caps' 2 3 4"}));
    // The limit is 30000 and the timer runs from arrival, so 1000 ms later 29000 remain.
    TimeContextAdvance(1000);
    EXPECT_EQ(MissionCliGetScoreTimer(2), 29000u);
}

TEST_F(MissionTeamTest, ScoreTimersCountDownToTheirLimitOrUp) {
    // With a limit the timer gives limit minus time run and holds at 0: 10000 - 12000 must not
    // wrap to a huge unsigned value. With limit 0 it gives the time run.
    const struct {
        u32 flags, limit, runMs, expected;
    } cases[] = {
        {SCORE_FLAG_TIMER, 10000, 12000, 0},
        {SCORE_FLAG_TIMER, 10000, 4000, 6000},
        {SCORE_FLAG_TIMER, 10000, 10000, 0},
        {SCORE_FLAG_TIMER, 0, 12000, 12000},
        {0, 10000, 4000, 0},  // no timer
    };
    for (const auto& c : cases) {
        // Index 3 is reused in each pass, so a new line must restart the timer. Without that the
        // second case would have run 16000 ms and read 0 instead of 6000.
        AddScore(3, c.flags, c.limit);
        TimeContextAdvance(c.runMs);
        EXPECT_EQ(MissionCliGetScoreTimer(3), c.expected) << c.flags << " " << c.limit << " " << c.runMs;
    }
    // Asking for an index that holds no line gives 0, the same answer as a line without a timer or
    // one that has run out.
    EXPECT_EQ(MissionCliGetScoreTimer(4), 0u);
    EXPECT_EQ(MissionCliGetScoreTimer(200), 0u);
}

TEST_F(MissionTeamTest, ScoreTimersStopAndResumeOnlyFromTheOtherState) {
    AddScore(1, SCORE_FLAG_TIMER, 0);
    TimeContextAdvance(3000);
    // The timer has run since the line arrived; a start that restarted it would lose the 3000 ms.
    ScoreMsg(MISSION_MSG_SCORE_TIMER_START, 1, 0);  // running: nothing changes
    EXPECT_EQ(MissionCliGetScoreTimer(1), 3000u);
    ScoreMsg(MISSION_MSG_SCORE_TIMER_SET, 1, 2500);  // stops at the server's value
    // This second passes while the timer is stopped and must not count, now or after it resumes.
    TimeContextAdvance(1000);
    EXPECT_EQ(MissionCliGetScoreTimer(1), 2500u);
    ScoreMsg(MISSION_MSG_SCORE_TIMER_SET, 1, 9000);  // stopped: nothing changes
    EXPECT_EQ(MissionCliGetScoreTimer(1), 2500u);
    ScoreMsg(MISSION_MSG_SCORE_TIMER_START, 1, 0);  // runs on from 2500
    // 2500 + 400 gives 2900; the stopped second would have made it 3900.
    TimeContextAdvance(400);
    EXPECT_EQ(MissionCliGetScoreTimer(1), 2900u);

    // A line without a timer never gets one; missing lines are ignored.
    AddScore(2, 0, 0);
    ScoreMsg(MISSION_MSG_SCORE_TIMER_START, 2, 0);
    EXPECT_EQ(MissionCliGetScoreTimer(2), 0u);
    ScoreMsg(MISSION_MSG_SCORE_TIMER_START, 250, 0);
    ScoreMsg(MISSION_MSG_SCORE_TIMER_SET, 250, 0);
}

TEST_F(MissionTeamTest, ScoreLinesAreAnnouncedAsReceivedAndReplaced) {
    AddScore(2, SCORE_FLAG_TIMER, 60000);
    TimeContextAdvance(1000);
    // Replacing sends no removed message: the log below has two added lines in a row, and its
    // removed lines come from the two remove messages.
    AddScore(2, 0, 0);  // the second line of an index replaces the first
    EXPECT_EQ(MissionCliGetScoreTimer(2), 0u);
    Dispatch(Record(MISSION_MSG_SCORE_REMOVE).Dword(2));
    Dispatch(Record(MISSION_MSG_SCORE_REMOVE).Dword(9));  // no line: still announced
    const std::string added = fr_test::UiLogHead(MISSION_UI_SCORE_ADDED);
    const std::string removed = fr_test::UiLogHead(MISSION_UI_SCORE_REMOVED);
    EXPECT_EQ(TakeUi(), (Lines{added + " 2 flags 2 limit 60000 'Kills' 5 '' 6 7 8",
                               added + " 2 flags 0 limit 0 'Kills' 5 '' 6 7 8", removed + " {2}", removed + " {9}"}));
    AddScore(1, SCORE_FLAG_TIMER, 0);
    MissionTeamReset();
    EXPECT_EQ(MissionCliGetScoreTimer(1), 0u);
}

}  // namespace
