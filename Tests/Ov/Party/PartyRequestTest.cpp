// The party client's requests: the local checks that send them or refuse
// them with a result code, what they send, and the result texts.
#include "PartyTestFixture.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Party/PartyCli.h"

namespace {

using namespace party_test;

// Requests are judged by what TakeSent returns: one list of words per message, with the message
// number first. An empty list means that the request was refused locally.
class PartyRequestTest : public PartyTest {};

TEST_F(PartyRequestTest, LockRequestsAreCheckedLeaderThenLockThenFlight) {
    struct Case {
        bool leader;
        bool locked;
        bool inFlight;
        u32 code;  // 81: sent
    };
    // When several checks fail, the last one decides the code. A non-leader in a locked party gets
    // 43 and not 56, and a request in flight gives 2 whatever the other two say.
    const Case cases[] = {
        {true, false, false, 81}, {false, false, false, 56}, {true, true, false, 43},
        {false, true, false, 43}, {true, true, true, 2},     {false, false, true, 2},
    };
    for (const Case& c : cases) {
        // The cases share one test, so the lock and the pending bit of the previous case must be
        // cleared before the next party is set up.
        PartyCliReset();
        OwnParty(4, c.leader);
        if (c.locked)
            Msg(0x1B9, {});
        // Set directly rather than by a first request, which would be refused itself in the cases
        // that are locked or have no leader.
        if (c.inFlight)
            Context()->flags |= PARTY_FLAG_QUEUE_PENDING;
        TakeUi();
        TakeChat();
        PartyCliRequestLock();
        const std::string what = "leader " + Num(c.leader) + " locked " + Num(c.locked) + " in flight " +
                                 Num(c.inFlight);
        if (c.code == PARTY_RESULT_OK) {
            EXPECT_EQ(TakeSent(), std::vector<Words>{{152}}) << what;
            EXPECT_EQ(TakeUi(), Lines{}) << what;
            continue;
        }
        EXPECT_EQ(TakeSent(), std::vector<Words>{}) << what;
        // Codes 2 and 43 share one text, so the chat line cannot tell them apart; the code in the
        // UI line below does.
        const std::string text = c.code == 2 ? "'?2599'" : c.code == 43 ? "'?2599'" : "'?2610'";
        EXPECT_EQ(TakeChat(), Lines{"10 " + text}) << what;
        EXPECT_EQ(TakeUi(), Lines{fr_test::UiLogHead(PARTY_UI_NOTICE) + " {" + Num(c.code) + ", " + text + "}"})
            << what;
    }
}

TEST_F(PartyRequestTest, SecondLockWhileTheFirstIsUnansweredIsRefusedWithCode2) {
    OwnParty(4, true);
    PartyCliRequestLock();
    PartyCliRequestLock();
    EXPECT_EQ(TakeSent(), std::vector<Words>{{152}});
    EXPECT_EQ(TakeChat(), Lines{"10 '?2599'"});
    // The answer clears the flight: unlocking may go now.
    Msg(0x1B9, {});
    // An unlock is only a request. The party stays locked after it is sent, until the server's own
    // message changes the lock.
    PartyCliRequestUnlock();
    EXPECT_EQ(TakeSent(), std::vector<Words>{{153}});
    EXPECT_TRUE(PartyCliIsLocked());
}

TEST_F(PartyRequestTest, BattleRequestsNeedAnEntryTheLeaderAndALockedUnqueuedParty) {
    OwnParty(4, true);
    Msg(0x1B9, {});
    Battle(0x1B5, 2, 1);
    TakeUi();
    PartyCliRequestBattle(0, u"Go");  // index 0 names no entry
    PartyCliRequestBattle(3, u"Go");  // a missing entry
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {43, 8, '?2599'}",
                               fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {43, 8, '?2599'}"}));
    EXPECT_EQ(TakeChat(), Lines{});  // queue refusals stay out of the chat
    // The first request goes out and is then in flight, so the second is refused with code 2. That
    // is why one message is sent and one refusal appears.
    PartyCliRequestBattle(2, u"Go");
    PartyCliRequestBattle(2, u"Go");
    const auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 164u);
    EXPECT_EQ(sent[0][1], 2u);
    // One word for the message number, one for the entry, and 64 characters packed two to a word:
    // 2 + 32 = 34 words, however short the text is.
    EXPECT_EQ(sent[0].size(), 2u + 64 / 2);  // the text's whole field
    // The first character sits in the low half of the word: G is 0x47 and o is 0x6F, which gives
    // 0x006F0047.
    EXPECT_EQ(sent[0][2], u32('G') | u32('o') << 16);
    EXPECT_EQ(TakeUi(), Lines{fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {2, 8, '?2599'}"});
    EXPECT_EQ(Context()->flags & PARTY_FLAG_QUEUE_PENDING, 0u);  // the refusal clears the flight
}

TEST_F(PartyRequestTest, TournamentRequestTakesTheFirstShownEntryOfThatTournament) {
    FakeMissionCliGet().tourns = {{70, Listed()}};
    FakeMissionCliGet().tournEntries = {70};
    OwnParty(4, true);
    Msg(0x1B9, {});
    // The type 6 entry comes first in the list but is passed over because the player has an entry
    // in tournament 70. Entries 5 and 6 both remain, and the lower one is sent.
    Battle(0x1B5, 3, 6, 70);  // hidden: the player has an entry
    Battle(0x1B5, 5, 7, 70);
    Battle(0x1B5, 6, 8, 70);
    PartyCliRequestTournament(70);
    const auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 5u);
    // Answers the request in flight, so the next refusal comes from the missing tournament and not
    // from the pending bit.
    Msg(0x1E3, {81});
    PartyCliRequestTournament(71);  // no entry: refused
    EXPECT_EQ(TakeSent(), std::vector<Words>{});
}

TEST_F(PartyRequestTest, MapRequestsSend165Or166AndNeedNoLock) {
    OwnParty(4, true);
    TakeUi();
    PartyCliRequestMap(1);
    PartyCliRequestMap(1);  // unanswered: refused with 2, the flight cleared
    EXPECT_EQ(Context()->flags & PARTY_FLAG_QUEUE_PENDING, 0u);
    // Can go out because the refusal above cleared the flight. The last argument is cut to its low
    // byte, 0x101 becoming 1, while 70000 is kept although it does not fit 16 bits.
    PartyCliRequestMapEx(12, 70000, 0x101);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{165, 1}, {166, 12, 70000, 1}}));
    EXPECT_EQ(TakeUi(), Lines{fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {2, 8, '?2599'}"});
    // Ends the flight of the previous request. Without it the two refusals below would give code 2
    // in place of 43 and 56.
    Msg(0x1E5, {0});
    Msg(0x1D9, {1, 0});
    PartyCliRequestMap(1);  // queued
    Msg(0x1CA, {0});
    Msg(0x1D9, {0, 0});
    PartyCliRequestMap(1);  // not the leader
    EXPECT_EQ(TakeSent(), std::vector<Words>{});
    const Lines ui = TakeUi();
    // The back() below needs a line to read. The 43 line is searched for because the state
    // messages in between add UI lines of their own, while the refusal with 56 must be the last.
    ASSERT_GE(ui.size(), 2u);
    EXPECT_NE(std::find(ui.begin(), ui.end(), fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {43, 8, '?2599'}"),
              ui.end());
    EXPECT_EQ(ui.back(), fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {56, 8, '?2610'}");
}

TEST_F(PartyRequestTest, RedirectNeedsTheOfferTheLeaderNoFlightAndNoQueue) {
    OwnParty(4, true);
    // No offer has arrived yet, so this sends nothing; after 0x1D8 the next call sends the single
    // 167 expected.
    PartyCliRequestRedirect();
    Msg(0x1D8, {});
    PartyCliRequestRedirect();
    PartyCliRequestRedirect();  // in flight
    EXPECT_EQ(TakeSent(), std::vector<Words>{{167}});
}

TEST_F(PartyRequestTest, LeaveNeedsAPartyOfTwo) {
    OwnParty(4, true, {11});
    PartyCliLeave();
    EXPECT_EQ(TakeSent(), std::vector<Words>{});
    // A henchman counts as the second member, so leaving becomes possible without a second player.
    Henchman(PARTY_OWN, 201);
    PartyCliLeave();
    EXPECT_EQ(TakeSent(), std::vector<Words>{{162}});
}

TEST_F(PartyRequestTest, LeaderOnlyRequestsAndInvitations) {
    OwnParty(4, false, {11});
    // Builds party 7 and links it into the incoming list, so that accepting it fails below for
    // want of leadership and not for want of an invitation.
    Msg(0x1D2, {7});
    Msg(0x1D3, {7});
    Msg(0x1C5, {7});
    PartyCliInvitePlayer(12);
    PartyCliKickPlayer(11);
    PartyCliAcceptInvite(7);
    EXPECT_EQ(TakeSent(), std::vector<Words>{});
    Msg(0x1CA, {1});
    // The agent id is cut to its low 16 bits: 0x10203 goes out as 0x0203.
    PartyCliInviteAgent(0x10203);  // u16 on the wire
    PartyCliInvitePlayer(12);
    PartyCliKickHenchman(201);
    PartyCliKickPlayer(11);
    PartyCliAcceptInvite(7);
    PartyCliDeclineInvite(7);
    PartyCliCancelInvite(7);  // not in the outgoing list: logged, not sent
    // Party 8 does not exist. This and the cancel above are the two errors counted below.
    PartyCliAcceptInvite(8);
    PartyCliSetMissionMode(true);
    PartyCliSetPlayerOption(3);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{159, 0x0203}, {160, 12}, {168, 201}, {169, 11}, {156, 7}, {158, 7},
                                              {155, 1}, {175, 3}}));
    EXPECT_EQ(TakeErrors().size(), 2u);
    // The mode is stored as soon as the request is made, without waiting for a message from the
    // server.
    EXPECT_TRUE(PartyCliGetMissionMode());
    PartyCliInviteName(u"A name longer than its twenty characters");
    const auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 1u + PARTY_NAME_CHARS / 2);
    // Word 0 is the message number, so words 1 to 10 hold the twenty characters. The high half of
    // word 10 is the last one and must be 0 even though the name was too long.
    EXPECT_EQ(sent[0][10] >> 16, 0u);  // the field keeps its terminator
}

TEST_F(PartyRequestTest, RequestsWithoutAPartySendNothing) {
    PartyCliRequestLock();
    PartyCliRequestBattle(1, u"");
    PartyCliRequestMap(1);
    PartyCliLeave();
    PartyCliInvitePlayer(3);
    PartyCliMissionStatusRequest();
    EXPECT_EQ(TakeSent(), std::vector<Words>{});
}

TEST_F(PartyRequestTest, MissionStatusRequestIsRefusedWhileAQueueOrStatusRequestIsInFlight) {
    OwnParty(4, false);
    TakeUi();
    // Goes out although the party was set up without leadership, so this request has no leader
    // check.
    PartyCliMissionStatusRequest();
    PartyCliMissionStatusRequest();
    EXPECT_EQ(TakeSent(), std::vector<Words>{{163}});
    EXPECT_EQ(TakeUi(), Lines{fr_test::UiLogHead(PARTY_UI_NOTICE) + " {43, '?2599'}"});
    // The answer ends the flight, so the same request is sent again.
    Msg(0x1D6, {81});
    PartyCliMissionStatusRequest();
    EXPECT_EQ(TakeSent(), std::vector<Words>{{163}});
}

TEST_F(PartyRequestTest, ResultTextsTakeTheMapsFieldsAndFallBackToTheGeneralText) {
    FakeMissionCliGet().map = 12;
    MissionClientData data{};
    // These words feed the bracketed fields: codes 47 and 48 show words 12 and 13 as 5 and 6, and
    // code 69 shows word 7 less word 8, 30 - 4 = 26. Codes without a text of their own, such as
    // 200, get the general one.
    data.words[7] = 30;
    data.words[8] = 4;
    data.words[12] = 5;
    data.words[13] = 6;
    FakeConstMaps()[12] = data;
    struct Case {
        u32 code;
        const char* text;
    };
    const Case cases[] = {
        {0, "?59896"},          {2, "?2599"},       {5, "?2584"},
        {47, "?2601[1:5][2:6]"}, {48, "?2602[1:5][2:6]"}, {69, "?57809[1:26]"},
        {71, "?82876[10:?82779]"}, {80, "?89156"},  {81, "?2599"},
        {200, "?2599"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fr_test::Narrow(PartyCliResultText(c.code)), c.text) << c.code;
    FakeMissionCliGet().map = 880;  // no map: the fields read as 0
    EXPECT_EQ(fr_test::Narrow(PartyCliResultText(47)), "?2601[1:0][2:0]");
}

TEST_F(PartyRequestTest, SearchRequestsAndTravel) {
    // Neither this nor the next call sends anything, which the exact count of seven messages below
    // confirms.
    PartyCliSearchRequestJoin(3);  // no such entry
    PartyCliSearchSetMode(1);      // no own entry
    OwnParty(4, true);
    Dispatch(Rec(0x1DE).W(3).W(1).W(2).W(3).W(4).W(5).W(6).S(u"Join", 32).S(u"Ana", 20).W(7).W(8).W(9).W(10));
    Msg(0x1DF, {3});
    PartyCliSearchRequestJoin(3);
    PartyCliSearchCancelJoin(3);
    PartyCliSearchSetMode(2);
    PartyCliSearchWithdraw();
    PartyCliSearchPost(1, u"Hi", 9);  // a missing entry goes as 0
    PartyCliTravelOther(4);
    PartyCliTravelToMap(12, 1, 2, 3, 4);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], (Words{172, 3}));
    EXPECT_EQ(sent[1], (Words{173, 3}));
    EXPECT_EQ(sent[2], (Words{174, 2}));
    EXPECT_EQ(sent[3], (Words{171}));
    EXPECT_EQ(sent[4][0], 170u);
    // Three words besides the text: the message number, the first argument and the entry at the
    // end. Entry 9 does not exist, so the last word is 0.
    EXPECT_EQ(sent[4].size(), 3u + PARTY_SEARCH_TEXT_CHARS / 2);
    EXPECT_EQ(sent[4].back(), 0u);
    EXPECT_EQ(sent[5], (Words{178, 4}));
    EXPECT_EQ(sent[6], (Words{177, 12, 1, 2, 3, 4}));
    const u8 key[16] = {1, 2, 3, 4};
    PartyCliTravelByKey(key, 5);
    sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The sixteen key bytes travel as four words with the lowest byte first, so 1, 2, 3, 4 reads
    // as 0x04030201 and the unnamed bytes give three zero words before the 5.
    EXPECT_EQ(sent[0], (Words{176, 0x04030201, 0, 0, 0, 5}));
}

}  // namespace
