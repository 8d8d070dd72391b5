// Pets, morale, the player link lists and the observer's ranking of teams,
// read through the context, the UI-message log and the error log.
#include "CharCliEffectsFixture.h"

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Private/CharCliPet.h"

namespace {

using namespace charcli_test;
using PetTest = CharCliEffectsTest;

// Both logs are read once, after the whole run of calls, so the expected lines must stand in call
// order and a refused call has to show up as an error or not at all.
TEST_F(PetTest, PetsFromTheServer) {
    CharCliOnPetAdd(50, 5, u"Rex", 1, 2, 0);
    // The second add for agent 50 is refused as a whole: owner 5 and the values 1 and 2 stay, as
    // the reads below show, and the error line quotes the refused aiMode 1.
    CharCliOnPetAdd(50, 6, u"Other", 3, 4, 1);
    CharCliOnPetAdd(40, 5, u"", 0, 0, 2);
    CharCliOnPetRename(50, u"Max");
    CharCliOnPetRename(51, u"Max");
    CharCliOnAiMode(50, 1);
    CharCliOnAiTarget(50, 9);
    CharCliOnPetRemove(40);
    CharCliOnPetRemove(40);
    PetRemoveIfAdded(40);  // silent
    EXPECT_EQ(TakeUi(), (Lines{
                            fr_test::UiLogHead(UIMSG_PET_ADD) + " {50, 0}",
                            fr_test::UiLogHead(UIMSG_PET_ADD) + " {40, 2}",
                            fr_test::UiLogHead(UIMSG_PET_RENAME) + " word 50",
                            fr_test::UiLogHead(UIMSG_PET_AI_MODE) + " {50, 1}",
                            fr_test::UiLogHead(UIMSG_PET_TARGET) + " {50, 9}",
                            fr_test::UiLogHead(UIMSG_PET_REMOVE) + " word 40",
                        }));
    EXPECT_EQ(TakeErrors(), (Lines{
                                "PetAdd (agent 50, aiMode 1): Pet already added",
                                "PetRename (agent 51): Pet data not reported",
                                "PetRemove (agent 40): Pet not added",
                            }));

    Pet pet = {};
    // A return of 1 means the record was found and copied out; the removed agent 40 gives 0.
    ASSERT_EQ(CharCliPetGet(50, &pet), 1u);
    EXPECT_EQ(pet.owner, 5u);
    EXPECT_EQ(fr_test::Narrow(pet.name), "Max");
    EXPECT_EQ(pet.values[1], 2u);
    EXPECT_EQ(pet.aiMode, 1u);
    EXPECT_EQ(pet.lockedTarget, 9u);
    EXPECT_EQ(CharCliPetGet(40, &pet), 0u);
    // The cursor starts at zero and is moved on by the call. A returned agent of 0 ends the walk.
    u32 iter = 0;
    EXPECT_EQ(CharCliPetEnum(&iter), 50u);
    EXPECT_EQ(CharCliPetEnum(&iter), 0u);

    // Forgetting the agent frees the record with its name.
    PetRemoveIfAdded(50);
    EXPECT_EQ(m_context->petTable.Count(), 0u);
}

TEST_F(PetTest, MoralePerAgent) {
    // An agent without a morale record reads as 0, the same answer as after the reset below.
    EXPECT_EQ(CharCliAgentGetMorale(8), 0u);
    CharCliOnMorale(8, 5);
    // The same value again is announced again, unlike a repeated player link.
    CharCliOnMorale(8, 5);
    CharCliOnMorale(16, 7);  // the same slot list as agent 8
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_MORALE) + " {8, 5}",
                               fr_test::UiLogHead(UI_MSG_CHAR_MORALE) + " {8, 5}",
                               fr_test::UiLogHead(UI_MSG_CHAR_MORALE) + " {16, 7}"}));
    // Agents 8 and 16 share a slot list, so the lookup has to compare the agent itself: 8 still
    // reads 5 after 16 has stored 7.
    EXPECT_EQ(CharCliAgentGetMorale(8), 5u);
    EXPECT_EQ(CharCliAgentGetMorale(16), 7u);
    CharCliReset();
    EXPECT_EQ(CharCliAgentGetMorale(16), 0u);
}

// Copies the list of players linked to this one, so that it can be compared with a plain vector.
// The player must already have a record.
std::vector<u32> Linked(u32 player) {
    const TGrowArray<u32>& list = CharCliGetContext()->playerRecords[player].linkList.players;
    return std::vector<u32>(list.begin(), list.end());
}

TEST_F(PetTest, PlayerLinks) {
    // Making room for player 2 also makes the record of player 1, so the target is inside the
    // table and its list takes in 2.
    CharCliOnPlayerLink(2, 1);
    CharCliOnPlayerLink(3, 1);
    CharCliOnPlayerLink(3, 1);  // unchanged: silent
    // Stores 7 with player 1's list and announces the players linked to it, 2 and then 3: the
    // third and fourth lines of the log.
    CharCliOnPlayerLinkSet(1, 7);
    // Moving a link takes the player out of the old list as well: player 1 keeps {3} and player 3
    // gets {2}.
    CharCliOnPlayerLink(2, 3);
    CharCliOnPlayerLink(4, 50);  // not in the table: stored only
    // The limit is the first number refused. Both calls leave the table at five records, 0 to 4.
    CharCliOnPlayerLink(CHARCLI_TABLE_LIMIT, 1);
    CharCliOnPlayerLinkSet(CHARCLI_TABLE_LIMIT, 1);
    EXPECT_EQ(TakeUi(), (Lines{
                            fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " word 2",
                            fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " word 3",
                            fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " word 2",
                            fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " word 3",
                            fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " word 2",
                        }));
    EXPECT_EQ(Linked(1), (std::vector<u32>{3}));
    EXPECT_EQ(Linked(3), (std::vector<u32>{2}));
    EXPECT_EQ(m_context->playerRecords[1].linkList.value, 7u);
    EXPECT_EQ(m_context->playerRecords[4].link, 50u);
    EXPECT_EQ(m_context->playerRecords.Count(), 5u);
    EXPECT_EQ(TakeErrors(), (Lines{
                                "CharCliOnPlayerLink (player 4096): player number out of range",
                                "CharCliPlayerLinkSet (player 4096): player number out of range",
                            }));
}

// Characters on the map, each an agent of the scripted simulation.
class ObserverTest : public CharCliEffectsTest {
protected:
    // One row for Place. The player number decides whether the row's team can enter the ranking.
    struct Spec {
        u32 agent;
        u32 team;
        float x, y;
        u32 classId;
        u32 flags;
        u32 player;  // 0: no player record
    };

    // Builds for each row an agent in the fake simulation, a character object and, for a nonzero
    // player, a player record pointing at the agent.
    void Place(const std::vector<Spec>& specs) {
        m_chars.clear();
        for (size_t i = 0; i < specs.size(); ++i) {
            const Spec& spec = specs[i];
            FakeAgentRec rec;
            rec.id = spec.agent;
            rec.teamToken = spec.team;
            rec.position = {spec.x, spec.y};
            FakeAgentGet().agents.push_back(rec);
            m_chars.push_back(std::make_unique<ChCliChar>(spec.agent, spec.classId));
            m_chars.back()->m_flags = spec.flags;
            if (spec.player)
                CharCliDirectGrow(&m_context->playerRecords, spec.player, CHARCLI_TABLE_LIMIT)->agent = spec.agent;
        }
    }
    // The characters are members and outlive this call, so they leave the context's list first,
    // while m_context can still be used.
    void TearDown() override {
        m_context->charList.UnlinkAll();
        CharCliEffectsTest::TearDown();
    }

    // Held by pointer so that a character keeps its address when the vector grows.
    std::vector<std::unique_ptr<ChCliChar>> m_chars;
};

// One class id serves all player rows; their player numbers come from Spec::player.
constexpr u32 PLAYER = CHAR_CLASS_PLAYER_BASE | 1;
constexpr u32 NPC = CHAR_CLASS_MONSTER_BASE | 1;

TEST_F(ObserverTest, RanksTeamsAroundTheFollowedAgent) {
    // The next ranking is due 5000 after the current time: 1000 gives 6000 here, and the run at
    // 6000 gives 11000.
    FakeAgentGet().time = 1000;
    Place({
        {10, 100, 0, 0, PLAYER, 0, 1},
        {11, 200, 1000, 0, PLAYER, 0, 2},
        {12, 200, 0, 1500, NPC, FLAG_CLASS_10, 0},
        {13, 300, 3000, 0, PLAYER, 0, 3},
        {14, 300, 0, 2100, NPC, FLAG_DISPLAYED, 0},
        {15, 400, 0, 0, NPC, 0, 4},          // an NPC without a shown flag does not count
        {16, 500, 0, 0, PLAYER, 0, 0},       // a team without a player record is not ranked
    });
    // Has to be set before the follow call, which ranks at once. Agent 14 then counts 100 instead
    // of the 0.25 its distance of 2100 would give.
    FakeAgentViewGet().manualTarget = 14;
    FakeCalls().clear();
    CharCliOnFollowAgent(10, 0);
    // 300: the selected agent (100) and one far (0.25); 100: the followed
    // agent; 200: near (1) and middle (0.5); 400: no character counts.
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(UIMSG_OBSERVER_RANK) + " teams 300 100 200 400"}));
    // The stored teams stay in the order 100, 200, 300, 400; just the message lists them by
    // weight.
    ASSERT_EQ(m_context->observer.teams.Count(), 4u);
    EXPECT_EQ(m_context->observer.teams[0].teamToken, 100u);
    EXPECT_EQ(m_context->observer.teams[0].weight, 100.0f);
    EXPECT_EQ(m_context->observer.teams[1].weight, 1.5f);
    EXPECT_EQ(m_context->observer.teams[2].weight, 100.25f);
    EXPECT_EQ(m_context->observer.teams[3].weight, 0.0f);
    EXPECT_EQ(FakeCalls(), (Lines{"AvSetViewAgent 10", "AgentTimerSchedule timer 1 at 6000"}));

    // Five seconds on the ranking is redone around where things are now.
    FakeAgentViewGet().manualTarget = 0;
    FakeAgentFind(13)->position = {100, 0};
    FakeCalls().clear();
    // Runs the timer that is due. Its handler ranks again and sets the timer anew, so one timer is
    // left in the queue.
    FakeAgentRunTimers(6000);
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(UIMSG_OBSERVER_RANK) + " teams 100 200 300 400"}));
    // Agent 13 is now 100 away and counts 1, agent 14 is no longer selected and counts 0.25. The
    // sum 1.25 puts team 300 behind team 200 with 1.5.
    EXPECT_EQ(m_context->observer.teams[2].weight, 1.25f);
    ASSERT_FALSE(FakeCalls().empty());
    EXPECT_EQ(FakeCalls().back(), "AgentTimerSchedule timer 1 at 11000");
    EXPECT_EQ(FakeAgentTimerCount(), 1u);

    // The reset ends the following and takes the timer off the queue.
    CharCliReset();
    EXPECT_EQ(FakeAgentTimerCount(), 0u);
    EXPECT_EQ(m_context->observer.followedAgent, 0u);
}

TEST_F(ObserverTest, FollowsAMarkerOrNothing) {
    Place({
        {10, 100, 5000, 5000, PLAYER, 0, 1},
        {11, 200, 0, 0, PLAYER, 0, 2},
    });
    // The marker lies on agent 10, so team 100 ranks first, while agent 11 is about 7071 away and
    // counts 0.25.
    CharCliDirectGrow(&m_context->markers, 2, CHARCLI_TABLE_LIMIT)->point = {5000, 5000, 0, 0};
    FakeCalls().clear();
    CharCliOnFollowMarker(2);
    EXPECT_EQ(FakeCalls(), (Lines{"AvSetViewMarker 2", "AgentTimerSchedule timer 1 at 5000", "AvSetTarget 0"}));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(UIMSG_OBSERVER_RANK) + " teams 100 200"}));
    EXPECT_EQ(m_context->observer.teams[1].weight, 0.25f);

    // A marker outside the table is refused before anything changes, so marker 2 stays followed.
    CharCliOnFollowMarker(3);
    EXPECT_EQ(TakeErrors(), (Lines{"CharCliOnFollowMarker (marker 3): no such marker"}));
    EXPECT_EQ(m_context->observer.followedMarker, 2u);

    // An agent that is not in the world gives no centre: no ranking, no timer.
    CharCliReset();
    Place({{10, 100, 0, 0, PLAYER, 0, 1}});
    // With 1 as the second argument the agent also becomes the selected target, even though no
    // agent 77 exists.
    CharCliOnFollowAgent(77, 1);
    EXPECT_EQ(FakeAgentViewGet().manualTarget, 77u);
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(FakeAgentTimerCount(), 0u);
}

}  // namespace
