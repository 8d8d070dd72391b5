// The quest log, done quests, objectives, notes, rewards and per-agent values
// as the game server's messages leave them, read back through the queries and
// the UI-message log.
#include <gtest/gtest.h>

#include "CharCliUiFormat.h"
#include "CharTestErrors.h"

#include <cmath>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "CharCliContext.h"
#include "CharCliPlayer.h"
#include "CharCliQuest.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "TestContext.h"

namespace {

using Lines = std::vector<std::string>;

using char_format::Point;
using char_format::QuestMsg;

using char_test::CountErrors;
using char_test::ErrorsOf;
using char_test::s_errors;

// Markers are compared as text, and Point writes this one as 10,20,3.
const MapPoint kMarker{10, 20, 3, 0};

// Gives each test a reset client context, a log of the UI messages listed in SetUp and a count of
// logged errors. Tests feed the CharCliOn handlers and then check the queries, the context fields
// and the log.
class CharCliQuestTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        m_context = CharCliGetContext();
        // The tests compare whole logs, so a message the handlers under test may send belongs in
        // this list, and QuestMsg must be able to turn it into text.
        const u32 ids[] = {CHAR_UI_STATE_RESET,      CHAR_UI_AGENT_VALUE,    UI_MSG_CHAR_NOTE_ADD,
                           UI_MSG_CHAR_NOTE_CLEAR,       CHAR_UI_QUEST_ADD,      CHAR_UI_QUEST_DESC,
                           CHAR_UI_QUEST_MARKER,     CHAR_UI_QUEST_REMOVE,   CHAR_UI_QUEST_ACTIVE,
                           CHAR_UI_QUEST_MARKER_INIT, CHAR_UI_QUEST_REWARD,  UI_MSG_CHAR_REWARD_LIST,
                           CHAR_UI_FLAG_BIT,         CHAR_UI_OBJECTIVE_ADD,  CHAR_UI_OBJECTIVE_DONE,
                           CHAR_UI_OBJECTIVE_TEXT};
        fr_test::UiLogStart(ids, (u32)arrsize(ids), QuestMsg);
        // The throttle is flushed and the counter zeroed before the handler is attached, so that
        // errors left over from an earlier test are not counted in this one.
        LogThrottleFlush();
        s_errors = 0;
        LogAddHandler(CountErrors);
    }
    // Undoes SetUp in reverse order. The handler has to come off here, or it would still be
    // registered when the next SetUp adds it again.
    void TearDown() override {
        LogRemoveHandler(CountErrors);
        fr_test::UiLogStop();
        m_props.Stop();
    }

    // Walks the quest log from iterator 0 and returns the ids in the order the log holds them, so
    // comparisons with the result check order as well as content.
    static std::vector<u32> QuestIds() {
        std::vector<u32> ids;
        u32 iterator = 0;
        // The id is assigned inside the condition so that CHAR_ENUM_END stops the loop before it
        // can be added.
        for (u32 quest; (quest = CharCliQuestLogEnum(&iterator)) != CHAR_ENUM_END;)
            ids.push_back(quest);
        return ids;
    }

    TestContext m_props;
    // Borrowed from CharCliGetContext and not freed here; tests use it for state they read
    // directly, such as activeChallenge.
    CharCliContext* m_context = nullptr;
};

// Takes two quests through the log. Quest 73 becomes active when it is added and stays so while
// quest 20 is created and removed.
TEST_F(CharCliQuestTest, QuestLogFollowsAddCreateDescRemoveDone) {
    CharCliOnQuestAdd(73, &kMarker, 12, 0, u"Seventy-three", u"giver", u"region", 7);
    CharCliOnQuestCreate(20, 0, u"Twenty", u"", nullptr, 1);
    CharCliOnQuestDesc(73, u"Find it", u"Go north");
    CharCliOnQuestRemove(20);
    EXPECT_EQ(QuestIds(), std::vector<u32>{73});

    CharQuestInfo info;
    CharCliQuestGetInfo(73, &info);
    EXPECT_EQ(fr_test::Narrow(info.name), "Seventy-three");
    EXPECT_EQ(fr_test::Narrow(info.name2), "giver");
    // The quest was added with flags 0; the description message set this flag. The log below shows
    // the same step as flags 0 and then flags 1.
    EXPECT_EQ(info.flags, CHAR_CHALLENGE_FLAG_DESC_FILLED);
    CharQuestDesc desc;
    ASSERT_EQ(CharCliQuestGetDesc(73, &desc), 1);
    EXPECT_EQ(fr_test::Narrow(desc.description), "Find it");
    EXPECT_EQ(fr_test::Narrow(desc.objectiveText), "Go north");
    // name3 and value come from the add message, while the two texts above come from the
    // description message. The query joins both.
    EXPECT_EQ(fr_test::Narrow(desc.name3), "region");
    EXPECT_EQ(desc.value, 7u);

    u32 active = 0;
    MapPoint marker{};
    u32 mapId = 0;
    EXPECT_EQ(CharCliQuestGetActive(&active, &marker, &mapId), 1);
    EXPECT_EQ(active, 73u);
    EXPECT_EQ(Point(marker), "10,20,3");
    EXPECT_EQ(mapId, 12u);

    // Finishing a quest sets its bit and also takes it out of the log. The UI hears of this as an
    // ordinary CHAR_UI_QUEST_REMOVE, the last line expected below.
    CharCliOnQuestDone(73);
    EXPECT_TRUE(CharCliGetDoneQuestBits()->TestBit(73));
    EXPECT_TRUE(QuestIds().empty());
    // With no active quest the defaults come back.
    EXPECT_EQ(CharCliQuestGetActive(&active, &marker, &mapId), 0);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(Point(marker), "none");
    EXPECT_EQ(mapId, CHAR_MAP_NONE);

    // UiLogTake returns the lines gathered so far and empties the log. Quest 20 was created
    // without a marker, hence its "at none".
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{
                                        fr_test::UiLogHead(CHAR_UI_QUEST_ADD) + " quest 73 at 10,20,3 map 12 flags 0",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_ADD) + " quest 20 at none map 880 flags 0",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_DESC) + " quest 73 at 10,20,3 map 12 flags 1",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_REMOVE) + " {20}",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_REMOVE) + " {73}",
                                    }));
    EXPECT_EQ(s_errors, 0);
}

TEST_F(CharCliQuestTest, CreateClearsTheMarkerOfAQuestInTheLog) {
    CharCliOnQuestCreate(9, 0, u"a", u"b", u"c", 0);
    CharCliOnQuestAdd(5, &kMarker, 12, 0, u"a", u"b", u"c", 0);
    // Gives quest 5 a marker and map 14 first, so that the cleared values read below can only come
    // from the create message.
    CharCliOnQuestMarkerInit(5, &kMarker, 14);
    CharCliOnQuestCreate(5, 0, u"A", u"B", u"C", 2);
    // Quest 5 appears once, so creating it again reused its entry. It also comes before quest 9,
    // which arrived first: the log is sorted by id.
    EXPECT_EQ(QuestIds(), (std::vector<u32>{5, 9}));
    u32 mapId = 0;
    MapPoint marker{};
    // The query accepts null for an output the caller does not need, here the active quest's id.
    // The result 1 shows that quest 5 stayed active when it was created again.
    EXPECT_EQ(CharCliQuestGetActive(nullptr, &marker, &mapId), 1);
    EXPECT_EQ(Point(marker), "none");
    EXPECT_EQ(mapId, CHAR_MAP_NONE);
    CharQuestInfo info;
    CharCliQuestGetInfo(5, &info);
    EXPECT_EQ(fr_test::Narrow(info.name), "A");
    EXPECT_EQ(info.flags, 0u);
    fr_test::UiLogTake();

    // Removing an absent quest still tells the log.
    CharCliOnQuestRemove(77);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(CHAR_UI_QUEST_REMOVE) + " {77}"});
}

TEST_F(CharCliQuestTest, MarkerAndObjectiveUpdatesFollowTheQuestsState) {
    CharCliOnQuestCreate(5, 0, u"a", u"b", u"c", 0);
    CharCliOnQuestCreate(6, 0, u"a", u"b", u"c", 0);
    // Makes quest 6 the active one, which decides how the two marker messages below behave: the
    // one for quest 5 is silent and the one for quest 6 is announced.
    CharCliOnQuestActive(6, &kMarker, 30);
    fr_test::UiLogTake();

    // 84 before the description changes nothing; 81 for a quest not active
    // stores silently.
    CharCliOnQuestObjective(5, u"early");
    CharCliOnQuestMarker(5, &kMarker, 31);
    CharCliOnQuestMarker(6, &kMarker, 32);
    CharCliOnQuestDesc(5, u"d", u"o");
    CharCliOnQuestObjective(5, u"later");
    // Five calls leave three lines. The silent marker of quest 5 shows up later as map 31, and an
    // objective change is announced with the description message, so the last two lines are equal.
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{
                                        fr_test::UiLogHead(CHAR_UI_QUEST_MARKER) + " quest 6 at 10,20,3 map 32 flags 0",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_DESC) + " quest 5 at 10,20,3 map 31 flags 1",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_DESC) + " quest 5 at 10,20,3 map 31 flags 1",
                                    }));
    CharQuestDesc desc;
    ASSERT_EQ(CharCliQuestGetDesc(5, &desc), 1);
    EXPECT_EQ(fr_test::Narrow(desc.objectiveText), "later");
    // Quest 6 never received a description, so the query returns 0.
    EXPECT_EQ(CharCliQuestGetDesc(6, &desc), 0);

    // Removing the active quest leaves none active.
    CharCliOnQuestRemove(6);
    EXPECT_EQ(m_context->activeChallenge, 0u);
}

TEST_F(CharCliQuestTest, ServerFaultsAreLoggedAndDropped) {
    CharCliOnQuestAdd(5, &kMarker, 12, 0, u"a", u"b", u"c", 0);
    fr_test::UiLogTake();
    // Messages about quests not in the log, a quest made with its
    // description flag and a bit past the limit: one line each.
    EXPECT_EQ(ErrorsOf([] { CharCliOnQuestDesc(6, u"d", u"o"); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnQuestObjective(6, u"o"); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnQuestMarkerInit(6, &kMarker, 1); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnQuestMarker(6, &kMarker, 1); }), 1);
    EXPECT_EQ(ErrorsOf([] { CharCliOnQuestActive(6, &kMarker, 1); }), 1);
    // Taking this flag from the message would mark the quest as described while no description
    // text is stored.
    EXPECT_EQ(ErrorsOf([] { CharCliOnQuestCreate(7, CHAR_CHALLENGE_FLAG_DESC_FILLED, u"a", u"b", u"c", 0); }), 1);
    // CHARCLI_BIT_LIMIT is itself the first index refused; valid bits lie below it.
    EXPECT_EQ(ErrorsOf([] { CharCliOnFlagBit(CHARCLI_BIT_LIMIT, 1, 2); }), 1);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_EQ(QuestIds(), std::vector<u32>{5});
    // The refused messages for quest 6 left the active quest alone, so the lookup has to succeed
    // before activeChallenge is written.
    EXPECT_EQ(m_context->activeChallenge, 5u);
    EXPECT_EQ(CharCliGetUnlockBits()->Count(), 0u);

    // A done quest past the bit limit loses its bit but leaves the log.
    CharCliOnQuestDone(5);
    CharCliOnQuestAdd(CHARCLI_BIT_LIMIT, &kMarker, 12, 0, u"a", u"b", u"c", 0);
    CharCliOnQuestDone(CHARCLI_BIT_LIMIT);
    EXPECT_TRUE(QuestIds().empty());
    // The single bit is that of quest 5, finished just before.
    EXPECT_EQ(CharCliGetDoneQuestBits()->Count(), 1u);
}

// Seven messages are sent, but the repeated add of objective 2 and both updates of the unknown
// objective 3 are dropped without a UI message, which leaves four lines.
TEST_F(CharCliQuestTest, ObjectivesStaySortedAndKeepTheirFirstDefinition) {
    CharCliOnObjectiveAdd(2, 0, u"two");
    CharCliOnObjectiveAdd(1, 4, u"one");
    CharCliOnObjectiveAdd(2, 9, u"again");
    CharCliOnObjectiveDone(2);
    CharCliOnObjectiveText(1, u"uno");
    CharCliOnObjectiveDone(3);
    CharCliOnObjectiveText(3, u"x");
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(CHAR_UI_OBJECTIVE_ADD) + " {2, 0, two}",
                                           fr_test::UiLogHead(CHAR_UI_OBJECTIVE_ADD) + " {1, 4, one}",
                                           fr_test::UiLogHead(CHAR_UI_OBJECTIVE_DONE) + " {2}",
                                           fr_test::UiLogHead(CHAR_UI_OBJECTIVE_TEXT) + " {1}"}));
    std::vector<std::string> seen;
    u32 iterator = 0;
    for (u32 id; (id = CharCliObjectiveEnum(&iterator)) != CHAR_ENUM_END;) {
        CharObjectiveInfo info;
        CharCliObjectiveGet(id, &info);
        seen.push_back(std::to_string(id) + " " + fr_test::Narrow(info.text) + " " + std::to_string(info.value));
    }
    // Objective 1 has its new text but its old value 4. Objective 2 keeps "two" and 0 in spite of
    // the second add, and being done does not remove it from the list.
    EXPECT_EQ(seen, (Lines{"1 uno 4", "2 two 2"}));

    CharCliOnNoteListAdd(u"note", 3);
    CharCliOnStateReset();
    iterator = 0;
    EXPECT_EQ(CharCliObjectiveEnum(&iterator), CHAR_ENUM_END);
    // Filled in beforehand so that the null text below proves the query clears the record when it
    // finds no note.
    CharNoteInfo note{u"x", 1};
    EXPECT_EQ(CharCliNoteEnum(&iterator, &note), 0);
    EXPECT_EQ(note.text, nullptr);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_NOTE_ADD) + " {note, 3}",
                                           fr_test::UiLogHead(CHAR_UI_STATE_RESET)}));
}

// Covers the smaller stores one after another; the log at the end checks their messages in call
// order.
TEST_F(CharCliQuestTest, NotesRewardsAndAgentValues) {
    CharCliOnNoteListAdd(u"a", 1);
    CharCliOnNoteListAdd(nullptr, 2);
    u32 iterator = 0;
    CharNoteInfo note;
    ASSERT_EQ(CharCliNoteEnum(&iterator, &note), 1);
    EXPECT_EQ(fr_test::Narrow(note.text), "a");
    ASSERT_EQ(CharCliNoteEnum(&iterator, &note), 1);
    ASSERT_NE(note.text, nullptr);  // empty, never null
    EXPECT_EQ(note.text[0], 0);
    EXPECT_EQ(note.value, 2u);
    CharCliOnNoteListClear();
    iterator = 0;
    EXPECT_EQ(CharCliNoteEnum(&iterator, &note), 0);

    CharCliOnQuestReward(1, 2, 3);
    // With all three values zero the message still goes out, but as "present 0" without a record.
    // The call before it gives {4, 1, 3, 2}, with the second and third arguments in swapped order.
    CharCliOnQuestReward(0, 0, 0);
    CharCliOnFlagBit(40, 5, 6);
    EXPECT_TRUE(CharCliGetUnlockBits()->TestBit(40));
    const u32 first[4] = {11, 0, 0, 0};
    const u32 second[4] = {12, 0, 0, 0};
    // Rewards are collected one record of four words at a time. The list message then publishes
    // them together, as [11] [12] in the log, and leaves the pending list empty for the next
    // batch.
    CharCliOnRewardListAppend(first);
    CharCliOnRewardListAppend(second);
    CharCliOnRewardList(3, u"won");
    EXPECT_EQ(m_context->pendingRewardList.Count(), 0u);

    // Two values for one agent: both records hold the latest.
    CharCliOnAgentValueSet(8, 1);
    CharCliOnAgentValueSet(8, 2);
    // A second value for the same agent adds a record instead of replacing the first, so the count
    // is 2. The older record is updated too, and a lookup that finds either one returns 2.
    EXPECT_EQ(m_context->agentValues.Count(), 2u);
    EXPECT_EQ(m_context->agentValues[0].value, 2u);
    EXPECT_EQ(CharCliAgentGetValue(8), 2u);
    // An agent without a record reads 0, the same as one whose stored value is 0.
    EXPECT_EQ(CharCliAgentGetValue(9), 0u);

    EXPECT_EQ(fr_test::UiLogTake(), (Lines{
                                        fr_test::UiLogHead(UI_MSG_CHAR_NOTE_ADD) + " {a, 1}",
                                        fr_test::UiLogHead(UI_MSG_CHAR_NOTE_ADD) + " {, 2}",
                                        fr_test::UiLogHead(UI_MSG_CHAR_NOTE_CLEAR),
                                        fr_test::UiLogHead(CHAR_UI_QUEST_REWARD) + " present 1 {4, 1, 3, 2}",
                                        fr_test::UiLogHead(CHAR_UI_QUEST_REWARD) + " present 0",
                                        fr_test::UiLogHead(CHAR_UI_FLAG_BIT) + " present 1 {4, 5, 0, 6}",
                                        fr_test::UiLogHead(UI_MSG_CHAR_REWARD_LIST) + " kind 3 won [11] [12]",
                                        fr_test::UiLogHead(CHAR_UI_AGENT_VALUE) + " {8, 1}",
                                        fr_test::UiLogHead(CHAR_UI_AGENT_VALUE) + " {8, 2}",
                                    }));
}

}  // namespace
