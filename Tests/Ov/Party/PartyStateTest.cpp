// The party client's state: the members view, marks, minions, the battle
// list's visibility, parties built in pieces, the membership lock and the
// reset.
#include "PartyTestFixture.h"

#include "Base/Rtl/RtlArray.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Party/PartyCli.h"

namespace {

using namespace party_test;

class PartyStateTest : public PartyTest {};

std::string Member(const PartyMember* member) {
    if (!member)
        return "null";
    return Num(member->position) + (member->kind == PARTY_MEMBER_PLAYER ? " player " : " agent ") + Num(member->id);
}

Lines MembersOf(u32 party) {
    Lines lines;
    for (u32 n = 0; const PartyMember* member = PartyCliGetMember(party, n); ++n)
        lines.push_back(Member(member));
    return lines;
}

TEST_F(PartyStateTest, MembersViewListsPlayersWithTheirHeroesThenHenchmenThenMinions) {
    EXPECT_EQ(PartyCliGetPlayer(PARTY_OWN, 0), nullptr);  // no own party yet
    EXPECT_EQ(PartyCliGetPlayerPartyId(), 0u);
    OwnParty(4, true, {11, 12});
    Msg(0x1C2, {4, 12, 301, 1, 9});  // a hero of the second player
    Msg(0x1C2, {4, 99, 302, 2, 9});  // a hero whose owner is not in the party
    Henchman(4, 201);
    PartyCliAddMinion(PARTY_OWN, 401);
    EXPECT_EQ(PartyCliGetPlayerPartyId(), 4u);
    EXPECT_EQ(PartyCliGetHeroCount(PARTY_OWN), 2u);
    EXPECT_EQ(MembersOf(PARTY_OWN),
              (Lines{"0 player 11", "1 player 12", "2 agent 301", "3 agent 201", "4 agent 401"}));
    // The same party by its id, and the finds over the sorted indexes.
    EXPECT_EQ(MembersOf(4).size(), 5u);
    EXPECT_EQ(Member(PartyCliFindMemberByAgent(PARTY_OWN, 201)), "3 agent 201");
    EXPECT_EQ(Member(PartyCliFindMemberByAgent(PARTY_OWN, 401)), "4 agent 401");
    EXPECT_EQ(Member(PartyCliFindMemberByPlayer(PARTY_OWN, 12)), "1 player 12");
    EXPECT_EQ(PartyCliFindMemberByAgent(PARTY_OWN, 302), nullptr);
    EXPECT_EQ(PartyCliFindMemberByPlayer(PARTY_OWN, 99), nullptr);
    EXPECT_EQ(PartyCliFindMemberByPlayer(5, 11), nullptr);

    // A change rebuilds the view on the next query.
    Msg(0x1D0, {PARTY_OWN, 11});
    EXPECT_EQ(MembersOf(PARTY_OWN), (Lines{"0 player 12", "1 agent 301", "2 agent 201", "3 agent 401"}));
    u32 owner = 0;
    EXPECT_TRUE(PartyCliFindHeroOwner(PARTY_OWN, 302, &owner));
    EXPECT_EQ(owner, 99u);
    u32 position = 7;
    EXPECT_FALSE(PartyCliFindHenchman(PARTY_OWN, 999, &position));
    EXPECT_EQ(position, 0u);
}

TEST_F(PartyStateTest, MarksReportTheNewestRemainingMarkWhenTheNewestIsCleared) {
    OwnParty(4, true, {11, 12, 13});
    TakeUi();
    PartyCliSetPlayerMark(11, 1);
    PartyCliSetPlayerMark(12, 2);
    PartyCliSetPlayerMark(13, 3);
    EXPECT_EQ(PartyCliGetMarkedPlayer(0)->playerId, 13u);
    EXPECT_EQ(PartyCliGetMarkedPlayer(2)->playerId, 11u);
    EXPECT_EQ(PartyCliGetMarkedPlayer(3), nullptr);
    PartyCliSetPlayerMark(13, 0);  // the newest: the next newest is reported
    PartyCliSetPlayerMark(11, 0);  // an older one: nothing newer to report
    PartyCliSetPlayerMark(77, 5);  // not in the party: nothing
    EXPECT_EQ(
        TakeUi(),
        (Lines{fr_test::UiLogHead(PARTY_UI_MARK) + " {11, 1, 0}", fr_test::UiLogHead(PARTY_UI_MARK) + " {12, 2, 0}",
               fr_test::UiLogHead(PARTY_UI_MARK) + " {13, 3, 0}", fr_test::UiLogHead(PARTY_UI_MARK) + " {12, 2, 13}",
               fr_test::UiLogHead(PARTY_UI_MARK) + " {0, 0, 11}"}));
    EXPECT_EQ(PartyCliGetMarkedPlayer(0)->playerId, 12u);
    EXPECT_EQ(PartyCliGetMarkedPlayer(1), nullptr);
}

TEST_F(PartyStateTest, MarksFollowTheirPlayersWhenAnEarlierPlayerLeaves) {
    OwnParty(4, true, {11, 12, 13});
    PartyCliSetPlayerMark(11, 1);
    PartyCliSetPlayerMark(13, 3);
    Msg(0x1D0, {PARTY_OWN, 12});
    EXPECT_EQ(PartyCliGetMarkedPlayer(0)->playerId, 13u);
    EXPECT_EQ(PartyCliGetMarkedPlayer(1)->playerId, 11u);
    Msg(0x1D0, {PARTY_OWN, 13});
    EXPECT_EQ(PartyCliGetMarkedPlayer(0)->playerId, 11u);
    EXPECT_EQ(PartyCliGetMarkedPlayer(1), nullptr);
    // Another own party: the marks named the old one's rows.
    OwnParty(5, true, {21});
    EXPECT_EQ(PartyCliGetMarkedPlayer(0), nullptr);
    EXPECT_FALSE(PartyCliIsPlayerFlag1(PARTY_OWN, 11));  // asked after the player left
}

TEST_F(PartyStateTest, BattleListShowsEntriesByTypeAndTournamentEntry) {
    FakeMissionCliGet().tourns = {{70, Listed()}, {80, Listed()}};
    FakeMissionCliGet().tournEntries = {80};
    struct Case {
        u32 type;
        u32 tournament;
        bool shown;
    };
    const Case cases[] = {
        {2, 0, true},    // no tournament: shown
        {7, 70, false},  // 7 and 8 need an entry
        {8, 80, true},
        {6, 70, true},   // 6 needs no entry
        {6, 80, false},
        {6, 0, false},   // 6, 7 and 8 without a tournament
        {7, 0, false},
        {2, 90, false},  // a tournament that is not listed
        {3, 80, true},
    };
    for (u32 i = 0; i < arrsize(cases); ++i)
        Battle(0x1B5, i + 1, cases[i].type, cases[i].tournament);
    std::vector<u32> shown;
    for (u32 cursor = 0; const PartyBattleEntry* entry = PartyCliNextBattle(&cursor);)
        shown.push_back(entry->index);
    std::vector<u32> expected;
    for (u32 i = 0; i < arrsize(cases); ++i) {
        if (cases[i].shown)
            expected.push_back(i + 1);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(PartyCliGetBattle(0), nullptr);  // a hole
    EXPECT_EQ(PartyCliGetBattle(2)->type, 7u);
    EXPECT_EQ(PartyCliGetBattle(50), nullptr);
}

TEST_F(PartyStateTest, BuiltPartyFillsSilentlyAndReplacesTheOwnPartysRows) {
    OwnParty(4, true, {11});
    Henchman(PARTY_OWN, 201);
    PartyCliSetPlayerMark(11, 2);
    PartyCliSetMemberAgent(11, 500);
    TakeUi();
    TakeCalls();
    Msg(0x1D2, {4});
    Msg(0x1CB, {4, 12, 1});
    Msg(0x1CB, {4, 11, 3});
    Henchman(4, 202);
    Msg(0x1C2, {4, 12, 301, 1, 0});
    EXPECT_EQ(TakeUi(), Lines{});  // the building party is silent
    EXPECT_EQ(PartyCliGetPlayerCount(PARTY_OWN), 1u);
    Msg(0x1D3, {4});
    EXPECT_EQ(TakeCalls(), Lines{"AvCharRefreshPartyAll"});
    EXPECT_EQ(MembersOf(PARTY_OWN), (Lines{"0 player 12", "1 agent 301", "2 player 11", "3 agent 202"}));
    // The player who stayed keeps the agent and the mark beside the row.
    EXPECT_EQ(PartyCliGetPlayer(PARTY_OWN, 1)->agent, 500u);
    EXPECT_EQ(PartyCliGetMarkedPlayer(0), PartyCliGetPlayer(PARTY_OWN, 1));

    // Another party built whole goes into the table.
    Msg(0x1D2, {9});
    Msg(0x1CB, {9, 21, 1});
    Msg(0x1D3, {9});
    EXPECT_EQ(PartyCliGetPlayer(9, 0)->playerId, 21u);
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(PartyStateTest, MinionsJoinAPartyOncePerAgent) {
    PartyCliAddMinion(6, 401);  // the party is made for it
    PartyCliAddMinion(6, 401);
    PartyCliAddMinion(6, 402);
    PartyCliRemoveMinion(6, 401);
    PartyCliRemoveMinion(6, 999);  // not there: only the view is refreshed
    PartyCliRemoveMinion(7, 402);  // no party: nothing
    PartyCliAddMinion(0x10000, 403);  // a party id no message can name
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(PARTY_UI_MINION_ADD) + " {6, agent 401}",
                               fr_test::UiLogHead(PARTY_UI_MINION_ADD) + " {6, agent 402}",
                               fr_test::UiLogHead(PARTY_UI_MINION_REMOVE) + " {6, 401}"}));
    EXPECT_EQ(TakeCalls(), (Lines{"AvCharRefreshParty 401", "AvCharRefreshParty 402", "AvCharRefreshParty 401",
                                  "AvCharRefreshParty 999"}));
    EXPECT_EQ(PartyCliGetMinionCount(6), 1u);
    EXPECT_EQ(*PartyCliGetMinion(6, 0), 402u);
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(PartyStateTest, MembershipLockCountsLocksAndTheQueue) {
    OwnParty(4, true);
    TakeUi();
    Msg(0x1B9, {});  // locked: 0 -> 1
    Msg(0x1D9, {2, 0});  // queued: 1 -> 2
    Msg(0x1BA, {});  // unlocked: 2 -> 1
    EXPECT_TRUE(PartyCliIsMembershipLocked());
    Msg(0x1D9, {0, 0});  // unqueued: 1 -> 0
    EXPECT_FALSE(PartyCliIsMembershipLocked());
    EXPECT_EQ(
        TakeUi(),
        (Lines{fr_test::UiLogHead(PARTY_UI_MEMBERSHIP_LOCK) + " {1}", fr_test::UiLogHead(PARTY_UI_LOCKED) + " {1}",
               fr_test::UiLogHead(PARTY_UI_QUEUED) + " {1}", fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES),
               fr_test::UiLogHead(PARTY_UI_LOCKED) + " {0}", fr_test::UiLogHead(PARTY_UI_QUEUED) + " {0}",
               fr_test::UiLogHead(PARTY_UI_MEMBERSHIP_LOCK) + " {0}"}));
    // A count at 0 cannot go down: the message changes nothing.
    Msg(0x1B9, {});
    Msg(0x1BA, {});
    TakeUi();
    TakeErrors();
    Msg(0x1BA, {});
    EXPECT_EQ(TakeUi(), Lines{});
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_FALSE(PartyCliIsMembershipLocked());
}

TEST_F(PartyStateTest, ResetForgetsTheMapButKeepsTheOwnSearchEntry) {
    OwnParty(4, true, {11});
    Msg(0x1B9, {});
    Battle(0x1B3, 1, 2);
    Msg(0x1D2, {7});
    Msg(0x1D3, {7});
    Msg(0x1C5, {7});
    Dispatch(Rec(0x1DE).W(3).W(1).W(2).W(3).W(4).W(5).W(6).S(u"Join us", 32).S(u"Ana", 20).W(7).W(8).W(9).W(10));
    Msg(0x1DF, {3});
    Msg(0x1BD, {1});
    TakeUi();
    PartyCliReset();
    EXPECT_EQ(TakeUi(), Lines{});
    EXPECT_EQ(PartyCliGetPlayerPartyId(), 0u);
    EXPECT_FALSE(PartyCliIsLeader());
    EXPECT_FALSE(PartyCliIsMembershipLocked());
    EXPECT_EQ(PartyCliGetBattle(1), nullptr);
    EXPECT_EQ(PartyCliSearchGet(3), nullptr);
    EXPECT_EQ(PartyCliSearchGetOwn(), 3u);
    EXPECT_TRUE(PartyCliCheckQueueState());  // the status word stays
    TGrowArray<u32> invites;
    PartyCliGetInvitesIn(&invites);
    EXPECT_EQ(invites.Count(), 0u);
}

}  // namespace
