// The tournament lists from their messages on the stepped clock: batches,
// the rounds' matches, the match requests, the entries and the countdown
// notice.
#include "MissionPartsFixture.h"

#include "MissionContext.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakePartyCli.h"
#include "Ov/Mission/MissionTourn.h"

namespace {

using namespace mission_test;

constexpr u32 MAP_TOURNEY = 40;  // a map of type 4
constexpr u32 MAP_OTHER = 41;    // a map of type 2

// The tests feed tournament messages through the helpers below, then compare the MissionCliTourn
// getters and the UI messages logged. TakeUi hands over what was logged since the last call, so a
// bare TakeUi() drops the noise of the set-up before the step under test.
class MissionTournTest : public MissionPartsTest {
protected:
    std::vector<u32> UiIds() const override {
        return {MISSION_UI_TOURN_ENTRIES, MISSION_UI_TOURN_NOTICE, MISSION_UI_TOURN_LIST, MISSION_UI_TOURN_ROUND};
    }
    fr_test::UiLogFormatter Format() const override { return FormatTourn; }
    // Turns a UI message into the text the tests compare. A round message prints two words, so
    // "{4, 2}" is tournament 4, round 2. List and entry messages print their head alone.
    static std::string FormatTourn(u32 msgId, const void* msg) {
        if (msgId == MISSION_UI_TOURN_ROUND)
            return fr_test::UiLogWords(msgId, msg, 2);
        if (msgId != MISSION_UI_TOURN_NOTICE)
            return fr_test::UiLogHead(msgId);
        // The cast holds only because the two returns above leave the notice id as the one case
        // that gets here.
        const auto* notice = static_cast<const MissionUiTournNotice*>(msg);
        return fr_test::UiLogHead(msgId) + " '" + fr_test::Narrow(notice->text) + "' " + std::to_string(notice->kind) +
               " " + std::to_string(notice->tournamentId) + " " + std::to_string(notice->remaining);
    }

    void SetUp() override {
        MissionPartsTest::SetUp();
        // The fake party outlives a test, so it is set back to its defaults here. Otherwise the
        // queue and leader flags of one test would decide the notice text of the next.
        FakePartyCliGet() = {};
        MissionCliSetPartyCalls(PartyCliMissionCalls());
        FakeConstMaps()[MAP_TOURNEY].words[CONST_MISSION_WORD_TYPE] = 4;
        FakeConstMaps()[MAP_OTHER].words[CONST_MISSION_WORD_TYPE] = 2;
        // The tests start on a map whose type gives no notices, so the exact UI lists they compare
        // hold no notice lines. The notice tests switch to MAP_TOURNEY themselves.
        MissionCliGetContext()->mapId = MAP_OTHER;
    }
    void TearDown() override {
        // The rows were added to a table outside the fixture and would still be there for the next
        // test.
        FakeConstMaps().clear();
        MissionPartsTest::TearDown();
    }

    // The defaults describe a tournament that can give a notice on MAP_TOURNEY once its state and
    // entry fit, so a test names just the fields it varies. With msgId the same record goes out as
    // an add or a replace.
    struct Tourn {
        u32 id;
        u32 kind = 2;
        u32 state = 0;
        u32 age = 0;
        u32 delay = 0;
        u32 msgId = MISSION_MSG_TOURN_ADD;
    };
    // The record's fields in message order: id, kind, name, value 1, age,
    // values 2 and 3, delay, then the bytes, the u16s and the rest.
    static u32 Add(const Tourn& t) {
        MsgTestRecord record = mission_test::Record(t.msgId);
        // The name is the text id 900 + id, which lets a notice show whose it is: tournament 3
        // appears as ?903 and tournament 6 as ?906.
        record.Dword(t.id).Dword(t.kind).Dword(900 + t.id).Dword(11).Dword(t.age).Dword(12).Dword(13).Dword(t.delay);
        for (u32 v : {21, 22, 4, 1, 5, 31, 32, 33, 34, 35, 61, 71, 72, 77})
            record.Dword(v);
        // The state is the last field on the wire, so it is appended after the fixed values.
        return Dispatch(record.Dword(t.state));
    }
    static void Msg(u32 id, u32 tournamentId) { Dispatch(mission_test::Record(id).Dword(tournamentId)); }
    // Serves both the add and the change message, which take the same four fields. The key is the
    // tournament's id, and several entries may share one key.
    static void Entry(u32 msgId, u32 key, u32 value, u32 state, const wchar* name = u"Ash Team") {
        MsgTestRecord record = mission_test::Record(msgId);
        Dispatch(record.Dword(key).Dword(value).Dword(state).Str(name, 64));
    }
    // A match names no tournament or round: it waits until Commit says where it belongs. Here a
    // becomes valueA and b becomes valueB, and the other fields are fixed.
    static void Match(u32 a, u32 b) {
        MsgTestRecord record = mission_test::Record(MISSION_MSG_TOURN_MATCH);
        // Both strings are longer than what is stored, so the cut can be checked on the name and
        // on the tag.
        record.Dword(a).Str(u"Team of a very long name that goes past thirty-two", 64).Str(u"TAGGY", 6).Dword(b);
        for (u32 v : {1, 2, 3, 4, 50, 51, 5, 6, 7, 8, 60, 61, 100, 101, 102, 9})
            record.Dword(v);
        Dispatch(record);
    }
    // Moves the matches that wait into the given round. The value is kept with the round, and a
    // later match request sends it back to the server.
    static void Commit(u32 tournamentId, u32 round, u32 value) {
        MsgTestRecord record = mission_test::Record(MISSION_MSG_TOURN_ROUND_COMMIT);
        Dispatch(record.Dword(tournamentId).Dword(round).Dword(value));
    }
    static std::vector<u32> ListIds() {
        std::vector<u32> ids;
        // The walk starts from cursor 0, the call itself moves the cursor on, and null ends it.
        u32 cursor = 0;
        while (const MissionTourn* tourn = MissionCliTournNext(&cursor))
            ids.push_back(tourn->id);
        return ids;
    }
};

TEST_F(MissionTournTest, ABatchKeepsTheOldListUntilItEnds) {
    Add({.id = 3});
    Add({.id = 8});
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_LIST), fr_test::UiLogHead(MISSION_UI_TOURN_LIST)}));
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 3, 1, 1);
    // Drops the entry's message, so that the check inside the batch sees just what the batch
    // itself causes.
    TakeUi();

    Msg(MISSION_MSG_TOURN_BATCH_BEGIN, 0);
    EXPECT_FALSE(MissionCliTournHasEntry(3));  // entries are sent again
    Add({.id = 5});
    Add({.id = 5, .kind = 1});  // the same id again replaces it
    Add({.id = 6});
    // Two either way: the old list holds 3 and 8, the batch 5 and 6. The ids checked next tell
    // which of the lists is being read.
    EXPECT_EQ(MissionCliTournGetCount(), 2u);
    EXPECT_EQ(ListIds(), (std::vector<u32>{3, 8}));
    EXPECT_EQ(MissionCliTournGet(5), nullptr);
    // The UI hears nothing during a batch, not even that its entries were emptied at the start.
    // Both messages come at the end, entries first.
    EXPECT_TRUE(TakeUi().empty());

    Msg(MISSION_MSG_TOURN_BATCH_END, 0);
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES), fr_test::UiLogHead(MISSION_UI_TOURN_LIST)}));
    EXPECT_EQ(MissionCliTournGetCount(), 2u);
    // Ending the batch swaps the lists whole: 3 and 8 are gone without a remove message, because
    // the batch did not send them again.
    EXPECT_EQ(ListIds(), (std::vector<u32>{5, 6}));
    // Kind 1 comes from the second add of id 5, so the later record won and no duplicate was kept.
    EXPECT_EQ(MissionCliTournGet(5)->kind, 1u);
    EXPECT_EQ(MissionCliTournGet(3), nullptr);

    // Outside a batch changes reach the list the UI reads at once.
    Msg(MISSION_MSG_TOURN_REMOVE, 5);
    EXPECT_EQ(ListIds(), (std::vector<u32>{6}));
    EXPECT_EQ(MissionCliTournGetCount(), 1u);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_LIST)}));
    EXPECT_TRUE(TakeErrors().empty());
}

// Tournament 2 with state 7 is the control. Each bad message must leave one error, no UI message,
// and tournament 2 as it was.
TEST_F(MissionTournTest, MessagesOutOfOrderOrForMissingTournamentsAreDropped) {
    Add({.id = 2, .state = 7});
    TakeUi();
    const struct {
        const char* what;
        u32 msgId, tournamentId;
    } cases[] = {
        {"batch end outside a batch", MISSION_MSG_TOURN_BATCH_END, 0},
        {"replace a missing one", MISSION_MSG_TOURN_REPLACE, 4},
        {"remove a missing one", MISSION_MSG_TOURN_REMOVE, 4},
        {"clear a missing one's rounds", MISSION_MSG_TOURN_ROUNDS_CLEAR, 4},
        {"an id past the table's", MISSION_MSG_TOURN_ADD, MISSION_TOURN_IDS},
    };
    for (const auto& c : cases) {
        // An add or replace needs the full record. The other messages are read from a single word,
        // the tournament's id.
        if (c.msgId == MISSION_MSG_TOURN_ADD || c.msgId == MISSION_MSG_TOURN_REPLACE)
            Add({.id = c.tournamentId, .msgId = c.msgId});
        else
            Msg(c.msgId, c.tournamentId);
        EXPECT_EQ(TakeErrors().size(), 1u) << c.what;
        EXPECT_TRUE(TakeUi().empty()) << c.what;
        EXPECT_EQ(ListIds(), (std::vector<u32>{2})) << c.what;
        EXPECT_EQ(MissionCliTournGet(2)->state, 7u) << c.what;
    }
    // A batch begun twice: the first one goes on.
    Msg(MISSION_MSG_TOURN_BATCH_BEGIN, 0);
    Add({.id = 9});
    // If this second begin started the batch afresh, id 9 would be lost and the list below would
    // end up empty. It logs one error instead.
    Msg(MISSION_MSG_TOURN_BATCH_BEGIN, 0);
    EXPECT_EQ(TakeErrors().size(), 1u);
    Msg(MISSION_MSG_TOURN_BATCH_END, 0);
    EXPECT_EQ(ListIds(), (std::vector<u32>{9}));

    // The largest id grows the table to hold it.
    Add({.id = MISSION_TOURN_IDS - 1});
    // The limit is exclusive: MISSION_TOURN_IDS was refused in the cases above, and one less is
    // taken.
    EXPECT_NE(MissionCliTournGet(MISSION_TOURN_IDS - 1), nullptr);
    // The count is of tournaments held, here 9 and the new one. The unused ids between them add
    // nothing.
    EXPECT_EQ(MissionCliTournGetCount(), 2u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MissionTournTest, FieldsDecodeFromTheWire) {
    // The clock moves only when a test steps it, so this reading still holds when the record
    // arrives and the start time can be compared exactly.
    const u32 now = TimeGetSeconds();
    Wire wire;
    // The bytes are written by hand with their real widths. A field read too wide or too narrow
    // would shift those after it, and the comparison below would fail.
    wire.U16(MISSION_MSG_TOURN_ADD).U32(12).U8(1).U32(912).U32(11).U32(30).U32(12).U32(13).U32(600);
    wire.U8(21).U8(22).U8(4).U8(1).U8(5).U16(31).U16(32).U16(33).U16(34).U16(35).U32(61).U8(71).U8(72).U32(77).U8(2);
    Feed(wire);
    const MissionTourn* t = MissionCliTournGet(12);
    ASSERT_NE(t, nullptr);
    // Mostly different numbers, so that two swapped fields show up. The pair is stored in reverse
    // of the wire order: 71, 72 arrives and 72, 71 is kept.
    EXPECT_EQ((std::vector<u32>{t->id, t->kind, t->nameText, t->value1, t->value2, t->value3, t->delay, t->further[0],
                                t->further[1], t->value4, t->scheduleKind, t->value5, t->values16[0], t->values16[4],
                                t->value6, t->pair[0], t->pair[1], t->value7, t->state}),
              (std::vector<u32>{12, 1, 912, 11, 12, 13, 600, 21, 22, 4, 1, 5, 31, 35, 61, 72, 71, 77, 2}));
    // The age in seconds dates the start.
    EXPECT_EQ(t->startTime, now - 30);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MissionTournTest, RoundCommitsTakeTheWaitingMatches) {
    Add({.id = 4});
    // As the second value, 0xFFFF on the wire is widened to 0xFFFFFFFF in valueB, while an
    // ordinary 7 stays 7.
    Match(10, 0xFFFF);
    Match(11, 7);
    Commit(4, 2, 9);
    EXPECT_EQ(MissionCliTournGetMatchCount(4, 2), 2u);
    const MissionTournMatch* m = MissionCliTournGetMatch(4, 2, 0);
    ASSERT_NE(m, nullptr);
    // The name is cut to 31 characters and the tag to 4.
    EXPECT_EQ(std::u16string(m->teamName), u"Team of a very long name that g");
    EXPECT_EQ(std::u16string(m->teamTag), u"TAGG");
    // Both pairs are stored reversed, 50, 51 becoming 51, 50. The order is not in the message: the
    // commit numbers the matches from 1 as they came.
    EXPECT_EQ((std::vector<u32>{m->valueA, m->valueB, m->bytes1[3], m->pair1[0], m->pair1[1], m->bytes2[0],
                                m->pair2[0], m->pair2[1], m->words[2], m->order, m->last}),
              (std::vector<u32>{10, 0xFFFFFFFF, 4, 51, 50, 5, 61, 60, 102, 1, 9}));
    EXPECT_EQ(MissionCliTournGetMatch(4, 2, 1)->valueB, 7u);
    EXPECT_EQ(MissionCliTournGetMatch(4, 2, 1)->order, 2u);
    // An index equal to the count gives null, and an unknown round or tournament counts as 0
    // matches rather than an error.
    EXPECT_EQ(MissionCliTournGetMatch(4, 2, 2), nullptr);
    EXPECT_EQ(MissionCliTournGetMatchCount(4, 3), 0u);
    EXPECT_EQ(MissionCliTournGetMatchCount(5, 2), 0u);

    // A second commit replaces the round's matches and numbers from 1.
    Match(20, 1);
    // Had the new match been appended, the count would be 3 and its order 3.
    Commit(4, 2, 9);
    EXPECT_EQ(MissionCliTournGetMatchCount(4, 2), 1u);
    EXPECT_EQ(MissionCliTournGetMatch(4, 2, 0)->valueA, 20u);
    EXPECT_EQ(MissionCliTournGetMatch(4, 2, 0)->order, 1u);

    // Matches for a tournament not in the list are let go.
    Match(30, 1);
    Commit(5, 1, 0);
    // The commit for the missing tournament 5 used up match 30. If it had stayed waiting, this
    // commit would put it into round 1 of tournament 4.
    Commit(4, 1, 0);
    EXPECT_EQ(MissionCliTournGetMatchCount(4, 1), 0u);
    // The log covers the test so far: one add and three commits. The commit for tournament 5 left
    // no line, as nothing the UI shows has changed.
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_LIST), fr_test::UiLogHead(MISSION_UI_TOURN_ROUND) + " {4, 2}",
                     fr_test::UiLogHead(MISSION_UI_TOURN_ROUND) + " {4, 2}",
                     fr_test::UiLogHead(MISSION_UI_TOURN_ROUND) + " {4, 1}"}));

    Msg(MISSION_MSG_TOURN_ROUNDS_CLEAR, 4);
    EXPECT_EQ(MissionCliTournGetMatchCount(4, 2), 0u);
}

TEST_F(MissionTournTest, MatchRequestsWaitTwoSecondsAndForgetStaleValues) {
    Add({.id = 4});
    Commit(4, 2, 9);
    TakeSent();
    // Within 2 s of the commit nothing is asked.
    MissionCliTournRequestMatch(4, 2);
    EXPECT_TRUE(TakeSent().empty());
    // Now 2 s have passed since the commit, so the next request goes out with the round's value 9.
    // The one 1.5 s later is dropped, because a sent request starts the wait again.
    TimeContextAdvance(2000);
    MissionCliTournRequestMatch(4, 2);
    TimeContextAdvance(1500);
    MissionCliTournRequestMatch(4, 2);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_SEND_TOURN_MATCH, 4, 2, 9}}));
    // After another 70 s the remembered 9 is too old to send, and the request carries 0 in its
    // place.
    TimeContextAdvance(70000);
    MissionCliTournRequestMatch(4, 2);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_SEND_TOURN_MATCH, 4, 2, 0}}));
    // A round not there yet is asked for each time; a tournament not there never.
    MissionCliTournRequestMatch(4, 7);
    MissionCliTournRequestMatch(4, 7);
    MissionCliTournRequestMatch(5, 1);
    // Asking for round 7 does not start a wait for it, so two equal requests are sent. Tournament
    // 5 adds nothing.
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_SEND_TOURN_MATCH, 4, 7, 0}, {MISSION_SEND_TOURN_MATCH, 4, 7, 0}}));
}

TEST_F(MissionTournTest, EntriesAreFoundByKeyAndRemovedByValue) {
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 3, 10, 1, u"A name that is longer than thirty-one");
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 4, 20, 1);
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 3, 30, 1);
    EXPECT_TRUE(MissionCliTournHasEntry(3));
    EXPECT_FALSE(MissionCliTournHasEntry(5));
    // Keys 3, 4 and 3 were added with values 10, 20 and 30. The lookup answers with the first
    // entry of the key, so 10 and not 30, and a missing key gives 0.
    EXPECT_EQ(MissionCliTournGetEntryValue(3), 10u);
    EXPECT_EQ(MissionCliTournGetEntryValue(5), 0u);

    Entry(MISSION_MSG_TOURN_ENTRY_CHANGE, 3, 11, 2);
    // The change went to the first entry of key 3, from 10 to 11. The second one still holds 30.
    EXPECT_EQ(MissionCliTournGetEntryValue(3), 11u);
    Entry(MISSION_MSG_TOURN_ENTRY_CHANGE, 5, 11, 2);  // no entry: nothing
    // A value that matches no entry of the key removes none; 0 matches any.
    Dispatch(mission_test::Record(MISSION_MSG_TOURN_ENTRY_REMOVE).Dword(3).Dword(99));
    EXPECT_EQ(MissionCliTournGetEntryValue(3), 11u);
    Dispatch(mission_test::Record(MISSION_MSG_TOURN_ENTRY_REMOVE).Dword(3).Dword(30));
    EXPECT_EQ(MissionCliTournGetEntryValue(3), 11u);
    // The entry with value 11 is the last one left for key 3, so removing with 0 empties that key
    // and leaves key 4 alone.
    Dispatch(mission_test::Record(MISSION_MSG_TOURN_ENTRY_REMOVE).Dword(3).Dword(0));
    EXPECT_FALSE(MissionCliTournHasEntry(3));
    EXPECT_TRUE(MissionCliTournHasEntry(4));
    // Six messages for eight calls: three adds, one change and two removes that found their entry.
    // The change for key 5 and the remove of value 99 are silent.
    EXPECT_EQ(TakeUi(), Lines(6, fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES)));
}

TEST_F(MissionTournTest, NoticeCountsDownToTheNearestEnteredTournament) {
    // With no entry at all there is never a notice.
    MissionCliGetContext()->mapId = MAP_TOURNEY;
    Add({.id = 3, .state = 1, .delay = 500});
    Add({.id = 6, .state = 3, .delay = 200});
    Add({.id = 7, .kind = 0, .state = 1, .delay = 10});  // for maps of type 15 only
    Add({.id = 8, .state = 1, .delay = 5});
    // Nothing has been entered yet, so this drops the list messages of the four adds.
    TakeUi();

    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 3, 1, 1);
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 7, 1, 1);
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 8, 1, 2);  // an entry state that takes no part
    // Tournament 3 with 500 s is shown, although 7 and 8 start sooner at 10 s and 5 s: 7 is of the
    // wrong kind for this map and 8 has the wrong entry state. The notice is sent again after each
    // entry message, even when unchanged.
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES),
                               fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) + " '?59884[10:?903]' 4 3 500",
                               fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES),
                               fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) + " '?59884[10:?903]' 4 3 500",
                               fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES),
                               fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) + " '?59884[10:?903]' 4 3 500"}));
    TimeContextAdvance(100000);
    // 100 s have passed, so tournament 6 has 200 - 100 = 100 s left against 400 s for tournament
    // 3, and takes over the notice.
    Entry(MISSION_MSG_TOURN_ENTRY_ADD, 6, 1, 4);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES),
                               fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) +
                                   " '?59901[10:?906][12:?73499[1:4][2:5]][1:4][2:5]' 4 6 100"}));

    // Time past the event counts as 0 remaining; a tie keeps the lower id.
    TimeContextAdvance(400000);
    // At 500 s tournament 3 has 0 s left and tournament 6 is 300 s past. Both count as 0, and the
    // lower id 3 is shown.
    MissionCliTournUpdateNotice();
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) + " '?59884[10:?903]' 4 3 0"}));

    // On a map of another type nothing changes, even with a notice shown.
    MissionCliGetContext()->mapId = MAP_OTHER;
    Dispatch(mission_test::Record(MISSION_MSG_TOURN_ENTRY_REMOVE).Dword(6).Dword(0));
    Dispatch(mission_test::Record(MISSION_MSG_TOURN_ENTRY_REMOVE).Dword(3).Dword(0));
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES), fr_test::UiLogHead(MISSION_UI_TOURN_ENTRIES)}));

    // The last qualifying entry gone: the notice is taken down, once.
    MissionCliGetContext()->mapId = MAP_TOURNEY;
    MissionCliTournUpdateNotice();
    MissionCliTournUpdateNotice();
    // The first update sends an empty notice with zeros, and the second finds none shown and stays
    // silent. The entries for 7 and 8 are still there but do not qualify.
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) + " '' 0 0 0"}));
}

TEST_F(MissionTournTest, AStateTwoNoticeFollowsThePartyQueue) {
    MissionCliGetContext()->mapId = MAP_TOURNEY;
    Add({.id = 3, .state = 2, .delay = 50});
    // With entry state 4 the party decides: in the queue the leader gets kind 6 and a member kind
    // 4, and without the queue state it is kind 5. Entry state 1 gives kind 4 even for a queued
    // leader.
    const struct {
        u32 entryState;
        bool queueState, queued, leader;
        const char* text;
        u32 kind;
    } cases[] = {
        {1, true, true, true, "63053", 4},
        {4, true, true, true, "59885", 6},
        {4, true, true, false, "59885", 4},
        {4, false, true, true, "61782", 5},
    };
    for (const auto& c : cases) {
        FakePartyCliGet().queueState = c.queueState;
        FakePartyCliGet().queued = c.queued;
        FakePartyCliGet().leader = c.leader;
        Entry(MISSION_MSG_TOURN_ENTRY_ADD, 3, 1, c.entryState, u"Ash");
        // Adding the entry has already sent a notice. Dropping it leaves the one from the explicit
        // update to compare.
        TakeUi();
        MissionCliTournUpdateNotice();
        EXPECT_EQ(TakeUi(),
                  (Lines{std::string(fr_test::UiLogHead(MISSION_UI_TOURN_NOTICE) + " '?") + c.text +
                         "[1:4][2:5][10:?903][8:Ash][12:?73499[1:4][2:5]]' " + std::to_string(c.kind) + " 3 50"}))
            << c.entryState << c.queueState << c.queued << c.leader;
        // Entries of one key pile up instead of replacing each other, so each case takes its own
        // away before the next one adds another.
        Dispatch(mission_test::Record(MISSION_MSG_TOURN_ENTRY_REMOVE).Dword(3).Dword(0));
    }
}

}  // namespace
