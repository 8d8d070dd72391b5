// The party client's handlers: what each message stores and broadcasts, and
// the messages that are dropped with a log line and change nothing.
#include "PartyTestFixture.h"

#include "Base/Rtl/RtlArray.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Party/PartyCli.h"

namespace {

using namespace party_test;

// The fixture's Take helpers hand over what was logged since the last take and empty the log. A
// bare TakeUi() or TakeCalls() after OwnParty therefore drops the setup's lines, and the next
// expectation sees just what the messages under test caused.
class PartyMsgTest : public PartyTest {};

// Copies the incoming list, in the client's order, into a std::vector so that one EXPECT_EQ can
// compare and print it. With a count of 0 the pointer range is empty and so is the result.
std::vector<u32> InvitesIn() {
    TGrowArray<u32> ids;
    PartyCliGetInvitesIn(&ids);
    return std::vector<u32>(ids.Ptr(), ids.Ptr() + ids.Count());
}

// The same copy for the outgoing list. The two lists are read apart because a party linked into
// one must not show up in the other.
std::vector<u32> InvitesOut() {
    TGrowArray<u32> ids;
    PartyCliGetInvitesOut(&ids);
    return std::vector<u32>(ids.Ptr(), ids.Ptr() + ids.Count());
}

// The messages name the party as 4, or as PARTY_OWN in the helper and the clear, but the member
// lines print it as 0. A listener has to expect that form for the own party, not the id from the
// message.
TEST_F(PartyMsgTest, OwnPartyAndItsMembersAsTheUiSeesThem) {
    OwnParty(4, true, {11});
    Henchman(PARTY_OWN, 201);
    Henchman(PARTY_OWN, 201);  // already a henchman: nothing
    Msg(0x1C2, {4, 11, 301, 2, 7});
    Msg(0x1C2, {4, 11, 301, 2, 7});  // no duplicate check: a second row
    Msg(0x1C3, {4, 11, 301});
    Msg(0x1C2, {4, 11, 302, 0, 7});
    Msg(0x1C3, {4, 11, 302});  // hero number 0: removed and refreshed, no UI message
    Msg(0x1C0, {4, 201});
    Msg(0x1C1, {PARTY_OWN});
    Msg(0x1DB, {4, 2});
    // Two messages leave no line here: the repeated henchman, and the removal of hero number 0.
    // The repeated hero does give its line twice.
    EXPECT_EQ(TakeUi(), (Lines{
                            fr_test::UiLogHead(PARTY_UI_OWN_SET) + " {4, 1}",
                            fr_test::UiLogHead(PARTY_UI_LEADER),
                            fr_test::UiLogHead(PARTY_UI_PLAYER_ADD) + " {0, player 11 mark 0 flags 1}",
                            fr_test::UiLogHead(PARTY_UI_HENCHMAN_ADD) + " {0, agent 201 'Aidan' 1 2}",
                            fr_test::UiLogHead(PARTY_UI_HERO_ADD) + " {0, agent 301 owner 11 hero 2 7}",
                            fr_test::UiLogHead(PARTY_UI_HERO_ADD) + " {0, agent 301 owner 11 hero 2 7}",
                            fr_test::UiLogHead(PARTY_UI_HERO_REMOVE) + " {0, 301, 11, 2}",
                            fr_test::UiLogHead(PARTY_UI_HERO_ADD) + " {0, agent 302 owner 11 hero 0 7}",
                            fr_test::UiLogHead(PARTY_UI_HENCHMAN_REMOVE) + " {0, 201}",
                            fr_test::UiLogHead(PARTY_UI_HENCHMEN_CLEAR) + " {0}",
                            fr_test::UiLogHead(PARTY_UI_EXTRA_COUNT) + " {0, 2}",
                        }));
    // The own party's set and the henchmen clear refresh everyone; adds and removals refresh the
    // one agent they name. Agent 301 appears three times, for two adds and one removal, and 302
    // twice, although its removal sent no UI message.
    EXPECT_EQ(TakeCalls(), (Lines{"AvCharRefreshPartyAll", "AvCharRefreshParty 201", "AvCharRefreshParty 301",
                                  "AvCharRefreshParty 301", "AvCharRefreshParty 301", "AvCharRefreshParty 302",
                                  "AvCharRefreshParty 302", "AvCharRefreshParty 201", "AvCharRefreshPartyAll"}));
    // Agent 301 was added twice and removed once, 302 added once and removed once: 2 - 1 + 1 - 1 =
    // 1. A removal takes out a single row, not every row of that agent.
    EXPECT_EQ(PartyCliGetHeroCount(PARTY_OWN), 1u);
    EXPECT_EQ(PartyCliGetExtraCount(4), 2u);
    EXPECT_EQ(TakeErrors(), Lines{});
}

// Follows the flags of two rows through the printed values. Player 11 goes from 1 to 0 and back to
// 1 as the present bit is cleared and set. Player 12 goes 1, 5, 1, 3: flag 2 adds 4 and is taken
// off again, then flag 1 adds 2.
TEST_F(PartyMsgTest, PlayerRowFlagsAndRemoval) {
    OwnParty(4, false, {11, 12});
    TakeUi();
    Msg(0x1CF, {4, 11});
    Msg(0x1CE, {4, 11});
    Msg(0x1CD, {4, 12});
    Msg(0x1CC, {4, 12});
    Msg(0x1D1, {4, 12, 1});
    EXPECT_TRUE(PartyCliIsPlayerFlag1(PARTY_OWN, 12));
    EXPECT_FALSE(PartyCliIsPlayerFlag1(PARTY_OWN, 11));
    EXPECT_TRUE(PartyCliIsPlayerFlag1(9, 11));  // a missing party reads as set
    // Removed last, because the flag checks above still need the row of player 11.
    Msg(0x1D0, {4, 11});
    EXPECT_EQ(TakeUi(), (Lines{
                            fr_test::UiLogHead(PARTY_UI_PLAYER_ABSENT) + " {0, player 11 mark 0 flags 0}",
                            fr_test::UiLogHead(PARTY_UI_PLAYER_PRESENT) + " {0, player 11 mark 0 flags 1}",
                            fr_test::UiLogHead(PARTY_UI_PLAYER_FLAG2_ON) + " {0, player 12 mark 0 flags 5}",
                            fr_test::UiLogHead(PARTY_UI_PLAYER_FLAG2_OFF) + " {0, player 12 mark 0 flags 1}",
                            fr_test::UiLogHead(PARTY_UI_PLAYER_FLAG1) + " {0, player 12 mark 0 flags 3}",
                            fr_test::UiLogHead(PARTY_UI_PLAYER_REMOVE) + " {0, 11}",
                        }));
    u32 position = 0;
    // Player 12 was second at position 1; with the row of player 11 gone it moves up to 0.
    // Positions are not stable across a removal, so they must be looked up again.
    EXPECT_TRUE(PartyCliFindPlayer(PARTY_OWN, 12, &position));
    EXPECT_EQ(position, 0u);
}

TEST_F(PartyMsgTest, RemovedPlayersViewIsRefreshedThroughTheCharacterClient) {
    // A lambda without captures converts to the plain function pointer the setter takes. It
    // answers 511 for player 11 and 0, meaning no agent, for anyone else.
    static u32 (*lookup)(u32) = [](u32 playerId) { return playerId == 11 ? 511u : 0u; };
    PartyCliSetPlayerAgentLookup(lookup);
    OwnParty(4, false, {11, 12});
    // Drops the refreshes made while the party was set up, so the one call expected below can come
    // only from the removals.
    TakeCalls();
    Msg(0x1D0, {4, 11});
    Msg(0x1D0, {4, 12});  // no agent known: nothing to refresh
    EXPECT_EQ(TakeCalls(), Lines{"AvCharRefreshParty 511"});
    // Takes this test's lookup out again so that it does not stay set for whatever runs next.
    // EXPECT_EQ does not leave the test on failure, so this line is reached even then.
    PartyCliSetPlayerAgentLookup(nullptr);
}

TEST_F(PartyMsgTest, BattleListMessages) {
    Battle(0x1B3, 2, 6);  // type 6: silent
    Battle(0x1B5, 3, 1);  // the quiet add
    EXPECT_EQ(TakeUi(), Lines{});
    // Announces the list after quiet adds: this message stores no entry itself but gives the first
    // of the three entries lines. The add of entry 4 and its removal give the other two.
    Msg(0x1B6, {});
    Battle(0x1B3, 4, 1);
    Msg(0x1B7, {4});
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES), fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES),
                     fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES)}));
    EXPECT_EQ(PartyCliGetBattle(4), nullptr);
    // Silent does not mean ignored: the type 6 entry sent no UI message but is stored under its
    // index.
    EXPECT_EQ(PartyCliGetBattle(2)->type, 6u);
    // Adds stop once the list has 20 slots.
    Battle(0x1B3, 19, 1);
    // Entry 19 stretched the list to 20 slots, counted from 0. Index 5 is below that and unused,
    // yet its add is dropped, since the length of the list decides and not whether the slot is
    // free.
    Battle(0x1B3, 5, 1);
    EXPECT_EQ(PartyCliGetBattle(5), nullptr);
    // Empties the whole list, including the entry in the last slot.
    Msg(0x1B4, {});
    EXPECT_EQ(PartyCliGetBattle(19), nullptr);
}

TEST_F(PartyMsgTest, InvitationListsLinkAndUnlinkByList) {
    OwnParty(4, true, {11});
    // Each party is built between an opening 0x1D2 and a closing 0x1D3, with one player whose id
    // is ten times the party's: party 7 holds 70, 8 holds 80 and 9 holds 90. A build must be
    // closed before the next one opens.
    for (u32 id : {7u, 8u, 9u}) {
        Msg(0x1D2, {id});
        Msg(0x1CB, {id, id * 10, 1});
        Msg(0x1D3, {id});
    }
    TakeUi();
    Msg(0x1C5, {7});
    Msg(0x1C5, {9});
    Msg(0x1C4, {8});
    EXPECT_EQ(InvitesIn(), (std::vector<u32>{7, 9}));
    EXPECT_EQ(InvitesOut(), std::vector<u32>{8});
    // Invited means being in a party on the outgoing list. Player 80 is in party 8, which is
    // linked there; player 70 is in party 7, which is on the incoming list and does not count.
    EXPECT_TRUE(PartyCliIsPlayerInvited(80));
    EXPECT_FALSE(PartyCliIsPlayerInvited(70));
    // Each unlink message works on its own list: 0x1C8 takes 7 out of the incoming one and leaves
    // 9, 0x1C9 takes 8 out of the outgoing one. The second number in the UI line differs with the
    // message, 2 for the first and 3 for the second.
    Msg(0x1C8, {7});
    Msg(0x1C9, {8});
    EXPECT_EQ(InvitesIn(), std::vector<u32>{9});
    EXPECT_EQ(InvitesOut(), std::vector<u32>{});
    EXPECT_EQ(
        TakeUi(),
        (Lines{fr_test::UiLogHead(PARTY_UI_INVITE_IN) + " {7}", fr_test::UiLogHead(PARTY_UI_INVITE_IN) + " {9}",
               fr_test::UiLogHead(PARTY_UI_INVITE_OUT) + " {8}", fr_test::UiLogHead(PARTY_UI_INVITE_UNLINK) + " {7, 2}",
               fr_test::UiLogHead(PARTY_UI_INVITE_UNLINK) + " {8, 3}"}));
    EXPECT_EQ(TakeErrors(), Lines{});
}

// Each message names something that is not there: one log line, no UI
// message, nothing stored changes.
TEST_F(PartyMsgTest, MessagesForMissingThingsAreDropped) {
    struct Case {
        const char* what;
        u32 msgId;
        std::vector<u32> words;
    };
    // These cases need a client without an own party, so they run before OwnParty; afterwards the
    // ids would find something.
    const Case beforeOwnParty[] = {
        {"own party set to the own party", 0x1B2, {0, 1}},
        {"player add to the own party", 0x1CB, {0, 11, 1}},
        {"hero add to a missing party", 0x1C2, {5, 11, 301, 1, 0}},
    };
    for (const Case& c : beforeOwnParty) {
        Rec rec(c.msgId);
        for (u32 word : c.words)
            rec.W(word);
        Dispatch(rec);
        // Taking the errors empties the log, so each case is held to exactly one line of its own.
        EXPECT_EQ(TakeErrors().size(), 1u) << c.what;
    }
    // The refused 0x1B2 must not have stored an id: 0 still stands for no party.
    EXPECT_EQ(PartyCliGetPlayerPartyId(), 0u);
    Henchman(5, 201);
    EXPECT_EQ(TakeErrors().size(), 1u);

    OwnParty(4, true, {11});
    // Gives the two list cases below something to fail on. Party 4 is already linked, so a link
    // into the incoming list is refused, and an unlink aimed at that list does not find it there.
    Msg(0x1C4, {4});  // the own party linked into the outgoing list
    TakeUi();
    TakeCalls();
    // Party 4 and player 11 exist, while party 5, player 99 and the battle and search entries do
    // not. Since a dropped message changes nothing, the cases do not depend on their order.
    const Case cases[] = {
        {"second row of a player", 0x1CB, {4, 11, 1}},
        {"player flag of a missing player", 0x1CE, {4, 99}},
        {"player flag 2 of a missing party", 0x1CD, {5, 11}},
        {"player flag 1 of a missing player", 0x1D1, {4, 99, 1}},
        {"removal of a missing player", 0x1D0, {4, 99}},
        {"removal from a missing party", 0x1D0, {5, 11}},
        {"clear of a missing party", 0x1CF, {5, 11}},
        {"henchman removal of a missing agent", 0x1C0, {4, 201}},
        {"henchmen clear of a missing party", 0x1C1, {5}},
        {"hero removal of a missing party", 0x1C3, {5, 11, 301}},
        {"link of a missing party", 0x1C5, {5}},
        {"link of a linked party", 0x1C5, {4}},
        {"unlink from the other list", 0x1C7, {4}},
        {"unlink of a missing party", 0x1C6, {5}},
        {"extra count of a missing party", 0x1DB, {5, 3}},
        {"build end without a build", 0x1D3, {4}},
        {"unlock at a lock count of 0", 0x1BA, {}},
        {"removal of a missing battle", 0x1B7, {3}},
        {"search entry removal", 0x1E0, {3}},
        {"search entry update", 0x1E1, {3, 1, 2}},
        {"search entry values", 0x1E2, {3, 1, 2}},
        {"search join of missing entries", 0x1DC, {3, 4}},
    };
    for (const Case& c : cases) {
        Rec rec(c.msgId);
        for (u32 word : c.words)
            rec.W(word);
        Dispatch(rec);
        EXPECT_EQ(TakeErrors().size(), 1u) << c.what;
        EXPECT_EQ(TakeUi(), Lines{}) << c.what;
        EXPECT_EQ(TakeCalls(), Lines{}) << c.what;
    }
    Msg(0x1D2, {6});
    Msg(0x1D2, {7});  // a second build while one is open
    Msg(0x1D3, {7});  // ends a build that is not the open one
    EXPECT_EQ(TakeErrors().size(), 2u);
    // Ending build 6 without an error shows that the two refused messages left it open. Had the
    // second 0x1D2 replaced it, this end would be logged as well.
    Msg(0x1D3, {6});
    EXPECT_EQ(TakeErrors(), Lines{});
    // Entering queue state 3 takes one lock, and the unlock that follows uses it up. Leaving the
    // queue then has no lock to give back.
    Msg(0x1D9, {3, 0});
    Msg(0x1BA, {});  // queue lock 1 -> 0 by the unlock
    TakeErrors();
    TakeUi();
    Msg(0x1D9, {0, 0});  // the queue's lock is gone already
    EXPECT_EQ(TakeErrors().size(), 1u);
    // The message is dropped as a whole: the state word 0 was not stored, so the party still
    // counts as queued.
    EXPECT_TRUE(PartyCliIsQueued());

    // Closing check that the dropped messages left no trace: no second row for player 11, the
    // present bit still set alone, and party 4 still in the outgoing list.
    EXPECT_EQ(PartyCliGetPlayerCount(PARTY_OWN), 1u);
    EXPECT_EQ(PartyCliGetPlayer(PARTY_OWN, 0)->flags, PARTY_PLAYER_PRESENT);
    EXPECT_EQ(InvitesOut(), std::vector<u32>{4});
}

TEST_F(PartyMsgTest, QueueStateTwiceSendsNothingTheSecondTimeButSetsTheFlags) {
    OwnParty(4, true);
    TakeUi();
    TakeCalls();
    Msg(0x1D9, {});  // nothing changes from 0 to 0
    // Going from state 0 to 3 sends the lock, the queued state and the notice, in this order, and
    // updates the tournament notice once.
    Dispatch(Rec(0x1D9).W(3).W(1).S(u"Queued", 122));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(PARTY_UI_MEMBERSHIP_LOCK) + " {1}",
                               fr_test::UiLogHead(PARTY_UI_QUEUED) + " {1}",
                               fr_test::UiLogHead(PARTY_UI_QUEUE_NOTICE) + " {'Queued', 1, 0}"}));
    EXPECT_EQ(FakeMissionCliGet().tournNoticeUpdates, 1u);
    EXPECT_TRUE(PartyCliCheckQueueState());
    // Sets the bits by hand, as if a status and a queue request were unanswered. The repeated
    // state below must clear them although it sends nothing; otherwise later requests would be
    // refused as still in flight.
    Context()->flags |= PARTY_FLAG_STATUS_PENDING | PARTY_FLAG_QUEUE_PENDING;
    Dispatch(Rec(0x1D9).W(3).W(0).S(u"Queued", 122));
    EXPECT_EQ(TakeUi(), Lines{});
    EXPECT_EQ(FakeMissionCliGet().tournNoticeUpdates, 1u);
    // The second word of the repeated message was 0, so the notice bit goes off together with the
    // pending bits.
    EXPECT_EQ(Context()->flags & (PARTY_FLAGS_PENDING | PARTY_FLAG_QUEUE_NOTICE), 0u);
    EXPECT_TRUE(PartyCliIsQueued());
    // Between two queued states only the state changes.
    Msg(0x1D9, {1, 1});
    EXPECT_EQ(TakeUi(), Lines{});
    // Unlike the exact repeat, a move from state 3 to 1 does update the tournament notice, so the
    // count goes from 1 to 2.
    EXPECT_EQ(FakeMissionCliGet().tournNoticeUpdates, 2u);
    EXPECT_EQ(Context()->flags & PARTY_FLAG_QUEUE_NOTICE, PARTY_FLAG_QUEUE_NOTICE);
    // The second word was 1 in both messages, yet state 3 answered true above and state 1 answers
    // false.
    EXPECT_FALSE(PartyCliCheckQueueState());
}

TEST_F(PartyMsgTest, NoticesFlagsAndResults) {
    OwnParty(4, false);
    TakeUi();
    Msg(0x1CA, {1});
    Msg(0x1BE, {1});
    Msg(0x1D5, {});
    Msg(0x1D8, {});
    // The UI line turns the two numbers round: sent as 9 then 1, printed as 1 then 9 after the
    // text.
    Dispatch(Rec(0x1BB).W(9).W(1).S(u"Soon", 122));
    Msg(0x1BC, {5});
    Msg(0x1D6, {81});  // success: not in the chat
    Msg(0x1B8, {0});
    Dispatch(Rec(0x1D4).S(u"Welcome", 122));
    // The queue result lines hold a code, a queue number and a text. 0x1E3 sets the code and
    // leaves the number at 8; 0x1E4 and 0x1E5 report code 81, the first with its own text, the
    // second with its word as the number.
    Msg(0x1E3, {43});
    Dispatch(Rec(0x1E4).S(u"Off you go", 122));
    Msg(0x1E5, {1});
    Msg(0x1E5, {8});  // past the queue texts: the general text
    Msg(0x1E6, {7});
    EXPECT_EQ(TakeUi(), (Lines{
                            fr_test::UiLogHead(PARTY_UI_LEADER),
                            fr_test::UiLogHead(PARTY_UI_MISSION_MODE) + " {1}",
                            fr_test::UiLogHead(PARTY_UI_SERVER_NOTICE),
                            fr_test::UiLogHead(PARTY_UI_REDIRECT),
                            fr_test::UiLogHead(PARTY_UI_QUEUE_NOTICE) + " {'Soon', 1, 9}",
                            fr_test::UiLogHead(PARTY_UI_NOTICE) + " {5, '?2584'}",
                            fr_test::UiLogHead(PARTY_UI_STATUS_RESULT) + " {81, '?2599'}",
                            fr_test::UiLogHead(PARTY_UI_LOCK_RESULT) + " {0, '?59896'}",
                            fr_test::UiLogHead(MISSION_UI_INFO) + " 'Welcome'",
                            fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {43, 8, '?2599'}",
                            fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {81, 8, 'Off you go'}",
                            fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {81, 1, '?2620'}",
                            fr_test::UiLogHead(PARTY_UI_QUEUE_RESULT) + " {81, 8, '?2599'}",
                            fr_test::UiLogHead(PARTY_UI_QUEUE_TEXT) + " {7, '?51804'}",
                        }));
    // Just the notice and the lock result reach the chat. The queue result with code 43 is a
    // refusal too but is shown through its UI message alone.
    EXPECT_EQ(TakeChat(), (Lines{"10 '?2584'", "10 '?59896'"}));
    EXPECT_TRUE(PartyCliIsLeader());
    EXPECT_TRUE(PartyCliGetMissionMode());
    EXPECT_TRUE(PartyCliHasServerNotice());
}

TEST_F(PartyMsgTest, FormationDataIsKeptAndGivenWithoutAskingAgain) {
    PartyCliRequestFormationData();
    // Nothing is kept yet, so the first request has to go to the server.
    EXPECT_EQ(TakeSent(), std::vector<Words>{{154}});
    Rec rec(0x1D7);
    // The count 3 says how many of the sixteen values are used. The array is sent whole, its
    // unnamed elements being 0, but the UI line prints just 5 6 7. The 2 after it counts the
    // groups of three that follow.
    rec.W(3);
    const u16 values[16] = {5, 6, 7};
    rec.record.Raw(values, sizeof(values));
    Dispatch(rec.W(2).W(1).W(2).W(3).W(4).W(5).W(6));
    // Now answered from the stored data: nothing is sent, and the same UI line comes a second
    // time.
    PartyCliRequestFormationData();
    EXPECT_EQ(TakeSent(), std::vector<Words>{});
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(PARTY_UI_FORMATION) + " {5 6 7 | 1,2,3 4,5,6}",
                               fr_test::UiLogHead(PARTY_UI_FORMATION) + " {5 6 7 | 1,2,3 4,5,6}"}));
}

TEST_F(PartyMsgTest, SearchListingsAndJoinRequests) {
    // The numbers differ so that a mixed-up field would show in the printed line. Of the
    // constants, 2, 7, 8 and 9 are sent but not printed.
    auto entry = [](u32 index, u32 f, const char16_t* text) {
        Dispatch(Rec(0x1DE).W(index).W(1).W(2).W(3).W(4).W(f).W(6).S(text, 32).S(u"Ana", 20).W(7).W(8).W(9).W(10));
    };
    entry(3, 5, u"Join us");
    entry(4, 5, u"Vanquish");
    entry(3, 5, u"Join us now");  // replaced
    Msg(0x1E1, {3, 11, 12});
    // Equal to what entry 3 already holds, so no change line follows; the next message alters one
    // value from 5 to 8 and gives one.
    Msg(0x1E2, {3, 5, 6});  // the stored values: nothing
    Msg(0x1E2, {3, 8, 6});
    Msg(0x1DF, {3});
    // The first index asks to join the second. With 3 as the own entry, {3, 4} marks 4 as outgoing
    // and {4, 3} marks it as incoming, and both marks can stand at once.
    Msg(0x1DC, {3, 4});  // the own entry asks to join 4
    Msg(0x1DC, {4, 3});  // 4 asks to join the own entry
    EXPECT_TRUE(PartyCliSearchIsOutgoing(4));
    EXPECT_TRUE(PartyCliSearchIsIncoming(4));
    EXPECT_FALSE(PartyCliSearchIsIncoming(5000));
    Msg(0x1DD, {3, 4});
    // Removing an entry sends a clear line before the remove line, and the incoming mark is gone
    // afterwards.
    Msg(0x1E0, {4});
    EXPECT_EQ(TakeUi(),
              (Lines{
                  fr_test::UiLogHead(PARTY_UI_SEARCH_ADD) + " {entry 3, 0} B1 D3 E4 F5 G6 'Join us' 'Ana' K10",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_ADD) + " {entry 4, 0} B1 D3 E4 F5 G6 'Vanquish' 'Ana' K10",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_CHANGE) + " {entry 3, 0} B1 D3 E4 F5 G6 'Join us now' 'Ana' K10",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_CHANGE) + " {entry 3, 1} B1 D11 E12 F5 G6 'Join us now' 'Ana' K10",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_CHANGE) + " {entry 3, 4} B1 D11 E12 F8 G6 'Join us now' 'Ana' K10",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_OWN) + " {3}",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_OUTGOING) + " {4}",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_INCOMING) + " {4}",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_CLEAR) + " {4}",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_CLEAR) + " {4}",
                  fr_test::UiLogHead(PARTY_UI_SEARCH_REMOVE) + " {4}",
              }));
    EXPECT_FALSE(PartyCliSearchIsIncoming(4));
    u32 cursor = 0;
    // The cursor carries the position between calls. Entry 4 was removed, so after entry 3 the
    // walk ends with null.
    EXPECT_EQ(PartyCliSearchNext(&cursor)->index, 3u);
    EXPECT_EQ(PartyCliSearchNext(&cursor), nullptr);
}

// Through the game channel's decoder, as the connection takes the server's
// bytes: the own party, a player and a henchman.
TEST_F(PartyMsgTest, MessagesThroughTheChannelDecoder) {
    Wire wire;
    // The second argument is the size in bytes: ids take two and the small values one, unlike the
    // word records the other tests dispatch directly.
    wire.Put(0x1B2, 2).Put(4, 2).Put(1, 1);
    wire.Put(0x1CB, 2).Put(4, 2).Put(11, 2).Put(1, 1);
    wire.Put(0x1BF, 2).Put(4, 2).Put(201, 2).Str(u"Aidan").Put(1, 1).Put(2, 1);
    PartyMsgStaticInit();
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    ASSERT_EQ(pipe.Open(), 1u);
    // All three messages go in as one block of bytes, and the result is 1, so it is not a count of
    // messages. The decoder has to find the borders between them itself.
    ASSERT_EQ(pipe.Feed(wire.bytes), 1u);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(PARTY_UI_OWN_SET) + " {4, 1}", fr_test::UiLogHead(PARTY_UI_LEADER),
                               fr_test::UiLogHead(PARTY_UI_PLAYER_ADD) + " {0, player 11 mark 0 flags 1}",
                               fr_test::UiLogHead(PARTY_UI_HENCHMAN_ADD) + " {0, agent 201 'Aidan' 1 2}"}));
}

}  // namespace
