// The agent receivers on the recording agent simulation: what the agent views
// are shown, names and their UI message, gauges, displays with their minions,
// classes, resets, forgetting an agent, positioned sounds and costume auras.
#include <functional>
#include <string>
#include <vector>

#include "CharCliPlayer.h"
#include "CharTestWorld.h"
#include "FrUiMsgLog.h"

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeSound.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"

namespace {

using namespace char_test;
using Lines = std::vector<std::string>;

constexpr u32 ITEM = 9;        // an item agent
constexpr u32 DISPLAYED = 7;   // an NPC with a display entry, owned by AGENT
// The class id is the monster base plus an index into the NPC class table, so table entry 3 and
// NPC_CLASS name the same class. AClassIsShownOnCharactersOnly passes 3 and expects NPC_CLASS
// back.
constexpr u32 NPC_CLASS = CHAR_CLASS_MONSTER_BASE + 3;

// Renders one UI message as the line the tests compare. The name message carries a pointer to a
// struct, so it is read through; for the other id the agent number is the pointer value itself,
// which must not be dereferenced.
std::string Format(u32 id, const void* msg) {
    if (id == UI_MSG_CHAR_AGENT_NAME) {
        const auto* words = (const u32*)msg;
        // The name pointer is aligned to its own size, so it sits sizeof(void*) into the struct: 8
        // bytes on a 64-bit build, where the 4 bytes after the agent id are padding.
        const wchar* name = *(const wchar* const*)((const char*)msg + sizeof(void*));
        return fr_test::UiLogHead(id) + " " + std::to_string(words[0]) + " \"" + fr_test::Narrow(name) + "\"";
    }
    return fr_test::UiLogHead(id) + " " + std::to_string((u32)(uintptr_t)msg);
}

std::string Path(u32 fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, path);
    return FakeNarrow(path);
}

// OnLog is a plain function with no fixture to write to, so the errors live in a static list. It
// outlasts a single test, which is why SetUp clears it.
Lines& Errors() {
    static Lines s_lines;
    return s_lines;
}

void OnLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        Errors().push_back(fr_test::Narrow(text));
}

// Each test calls the receivers directly, then compares the recorded view, party and sound calls
// (Take), the UI messages (UiLogTake) and the logged errors (TakeErrors). AGENT is created as a
// player character and ITEM is added beside it as an agent of another kind.
struct AgentMsg : World {
    void SetUp() override {
        World::SetUp();
        FakePartyCliGet() = {};
        FakeSoundGet() = {};
        static const u32 s_ids[] = {AV_UI_MSG_CHAR_CREATED, UI_MSG_CHAR_AGENT_NAME};
        fr_test::UiLogStart(s_ids, arrsize(s_ids), Format);
        // Flushing and clearing come before the handler is added, so nothing left over from an
        // earlier test can land in this test's error list.
        LogThrottleFlush();
        Errors().clear();
        LogAddHandler(OnLog);
        Create(AGENT, CHAR_CLASS_PLAYER_BASE + PLAYER);
        FakeAgentRec item;
        item.id = ITEM;
        // A definition other than the character one sends the move and animation receivers down
        // their item branch.
        item.definition = OV_AGENTDEF_CHAR + 1;
        FakeAgentGet().agents.push_back(item);
        // Creating AGENT may record calls too; they are dropped here so that the first Take()
        // holds only what the test caused.
        FakeCalls().clear();
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        LogThrottleFlush();
        fr_test::UiLogStop();
        World::TearDown();
    }
    // Hands over the errors since the last call and leaves the list empty, so every count in a
    // test starts from zero. The throttle is flushed as well, so that errors already counted do
    // not affect the logging of later ones.
    static Lines TakeErrors() {
        Lines lines;
        lines.swap(Errors());
        LogThrottleFlush();
        return lines;
    }
    static Lines Only(const Lines& calls, const std::string& prefix) {
        Lines out;
        for (const std::string& call : calls) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "AvShow" inside a line does not count.
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        }
        return out;
    }
};

TEST_F(AgentMsg, ViewReceiversForwardTheirFields) {
    u32 fields[CHAR_VIEW135_FIELDS];
    // The values 1 to 18 all differ, so a field that is swapped, skipped or repeated changes the
    // expected line.
    for (u32 i = 0; i < CHAR_VIEW135_FIELDS; ++i)
        fields[i] = i + 1;
    const u32 words137[3] = {1, 2, 3};
    struct Row {
        const char* name;
        std::function<void()> call;
        std::string expected;
    };
    // Receivers 164 and 167 have two rows because they choose the view call by the kind of agent.
    // The item move shows only the first two of its five numbers; the character move shows all
    // five.
    const Row rows[] = {
        {"53", [] { CharCliOnAgentScalePair(AGENT, 7, 8); }, "AvShow 5 scale pair 7 8"},
        {"72", [] { CharCliOnAgentViewByte(AGENT, 3); }, "AvShow 5 view byte 3"},
        {"135", [&] { CharCliOnAgentView135(fields); },
         "AvShow 0 view 135 1 2 3 4 5 6 + 7 8 9 10 11 12 13 14 15 16 17 18"},
        {"136", [] { CharCliOnAgentView136(4); }, "AvShow 0 view 136 4"},
        {"137", [&] { CharCliOnAgentView137(4, words137, {0.5f, 2}); }, "AvShow 0 view 137 4 1 2 3 f0.5 f2"},
        {"166", [] { CharCliOnAgentAppearance(AGENT, 1, 2); }, "AvShow 5 appearance 1 2"},
        {"167 character", [] { CharCliOnAgentAnim(AGENT, 1, 2); }, "AvShow 5 anim 1 2"},
        {"167 item", [] { CharCliOnAgentAnim(ITEM, 1, 2); }, "AvShow 9 item anim 1 2"},
        {"164 character", [] { CharCliOnAgentMoveTo(AGENT, {1, 2}, 3, 4, 5, 6, 7); }, "AvShow 5 move 3 4 5 6 7 f1 f2"},
        {"164 item", [] { CharCliOnAgentMoveTo(ITEM, {1, 2}, 3, 4, 0, 0, 0); }, "AvShow 9 item move 3 4 f1 f2"},
        {"169", [] { CharCliOnAgentSound(AGENT, 0x12345); }, "AvShow 5 sound 4 " + Path(0x12345)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.call();
        // Comparing with a one-line list also fails when a receiver makes a second call, not just
        // when the line differs.
        EXPECT_EQ(Take(), Lines{row.expected});
    }
    EXPECT_EQ(TakeErrors(), Lines{});
}

// Agent 40 is not in the simulation, so it is neither character nor item and neither form of the
// move can be chosen: no view call, one error.
TEST_F(AgentMsg, AMoveOfAnAgentThatDoesNotExistIsDropped) {
    CharCliOnAgentMoveTo(40, {1, 2}, 0, 0, 0, 0, 0);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(AgentMsg, ANameChangeOfADisplayedAgentIsAnnounced) {
    CharCliOnAgentDisplay(DISPLAYED, AGENT, NPC_CLASS);
    CharCliOnAgentName(DISPLAYED, u"Ann");
    CharCliOnAgentName(DISPLAYED, u"Ann");  // unchanged
    CharCliOnAgentName(DISPLAYED, u"Bea");
    CharCliOnAgentName(DISPLAYED, u"");     // emptied
    CharCliOnAgentName(DISPLAYED, u"");
    // Five changes give three messages, because the second "Ann" and the second empty name equal
    // the name already stored.
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NAME) + " 7 \"Ann\"",
                                           fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NAME) + " 7 \"Bea\"",
                                           fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NAME) + " 7 \"\""}));

    // An empty first name is a change from none.
    CharCliOnAgentDisplay(8, AGENT, NPC_CLASS);
    CharCliOnAgentName(8, u"");
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NAME) + " 8 \"\""});

    // Without a display entry the name is only kept.
    CharCliOnAgentName(12, u"Cid");
    EXPECT_EQ(fr_test::UiLogTake(), Lines{});
    // Records are indexed by agent id and are kept with or without a display entry. Agent 7 still
    // has its record, holding the empty name it was given last.
    EXPECT_EQ(std::u16string(m_context->agentRecords[12].name), u"Cid");
    EXPECT_EQ(std::u16string(m_context->agentRecords[DISPLAYED].name), u"");
}

// With a maximum of 200, the fraction 0.5 becomes a value of 100 and the rate 0.25 a regeneration
// of 50. The view receives the raw fractions, not the products.
TEST_F(AgentMsg, AGaugeSetsTheSecondPoolAsFractionsOfItsMaximum) {
    CharCliOnAgentEvent(AGENT, 41, 0, 200);  // the first and second pools' maximum
    FakeAgentGet().time = 1000;
    Take();
    CharCliOnAgentGauge(AGENT, 0.5f, 0.25f);
    const CharPool& pool = m_context->agentPools[AGENT].pool[1];
    // The pool is read at the same time, 1000, at which the gauge was set, so no regeneration has
    // been added to the 100.
    EXPECT_FLOAT_EQ(CharPoolGet(pool, 1000), 100.0f);
    EXPECT_FLOAT_EQ(pool.regen, 50.0f);
    EXPECT_EQ(Take(), Lines{"AvShow 5 gauge f0.5 f0.25"});

    // A NaN has to be refused before the pool is written, since everything later computed from it
    // would be NaN too. The value stays 100, the view is told nothing and one error is logged.
    CharCliOnAgentGauge(AGENT, std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_FLOAT_EQ(CharPoolGet(pool, 1000), 100.0f);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(AgentMsg, DisplaysStaySortedAndJoinTheOwnersTeamsOnAGameMap) {
    CharCliOnAgentDisplay(DISPLAYED, AGENT, NPC_CLASS);  // an outpost: no minions
    EXPECT_EQ(Take(), Lines{});

    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    // The owner is in two teams, so each of its displayed agents must be added to both and later
    // removed from both.
    FakeMissionCliGet().teams[AGENT] = {11, 12};
    CharCliOnAgentDisplay(3, AGENT, NPC_CLASS);
    CharCliOnAgentDisplay(3, AGENT, NPC_CLASS);  // already displayed
    CharCliOnAgentDisplay(20, 6, NPC_CLASS);     // an owner without a team
    EXPECT_EQ(Take(), (Lines{"PartyCliAddMinion 11 3", "PartyCliAddMinion 12 3"}));

    CharCliOnAgentDisplay(21, AGENT, CHAR_CLASS_PLAYER_BASE + 1);  // not an NPC class
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(TakeErrors().size(), 1u);

    std::vector<u32> agents;
    for (const Display& display : m_context->displays)
        agents.push_back(display.agent);
    // The agents came in the order 7, 3, 20 and are stored as 3, 7, 20. The repeated 3 made no
    // second entry, and 21 was refused before it could be inserted.
    EXPECT_EQ(agents, (std::vector<u32>{3, DISPLAYED, 20}));

    // The queries find each in the sorted list; a removed agent leaves its
    // owner's teams and the list.
    EXPECT_TRUE(CharCliAgentHasDisplay(20));
    EXPECT_FALSE(CharCliAgentHasDisplay(4));
    CharCliOnAgentRemove(3);
    EXPECT_EQ(Take(), (Lines{"PartyCliRemoveMinion 11 3", "PartyCliRemoveMinion 12 3", "AvShow 3 forget"}));
    EXPECT_FALSE(CharCliAgentHasDisplay(3));
    // Removing the first entry must leave the others in order, or the lookups for 7 and 20 would
    // miss.
    EXPECT_TRUE(CharCliAgentHasDisplay(DISPLAYED));
    EXPECT_TRUE(CharCliAgentHasDisplay(20));
}

TEST_F(AgentMsg, AClassIsShownOnCharactersOnly) {
    ChCliChar* ch = CharCliCharFind(AGENT);
    // The class table must reach index 3 before the class can be shown; an index without a
    // definition is refused, as 7 is below.
    CharCliDirectGrow(&m_context->npcClasses, 3, CHARCLI_TABLE_LIMIT);
    CharCliOnAgentClass(AGENT, 3);
    EXPECT_EQ(ch->displayClassId, NPC_CLASS);
    // Class 0 is not looked up in the table; it clears the shown class.
    CharCliOnAgentClass(AGENT, 0);
    EXPECT_EQ(ch->displayClassId, 0u);
    EXPECT_EQ(Take(), (Lines{"AvShow 5 npc class set " + std::to_string(NPC_CLASS), "AvShow 5 npc class clear"}));

    CharCliOnAgentClass(ITEM, 3);
    CharCliOnAgentClass(40, 3);  // no such agent
    CharCliOnAgentClass(AGENT, CHARCLI_TABLE_LIMIT);
    CharCliOnAgentClass(AGENT, 7);  // never defined
    EXPECT_EQ(ch->displayClassId, 0u);
    EXPECT_EQ(Take(), Lines{});
    // One error for each refused call: an item, a missing agent, the first index past the table's
    // limit and an undefined class.
    EXPECT_EQ(TakeErrors().size(), 4u);
}

TEST_F(AgentMsg, AResetOfTheControlledAgentIsAnnounced) {
    FakeMissionCliGet().playerId = PLAYER;
    // The controlled agent is found from the mission's player id through that player's record, so
    // the array must be long enough to hold index PLAYER.
    m_context->playerRecords.SetCount(PLAYER + 1);
    m_context->playerRecords[PLAYER].agent = AGENT;
    CharCliOnAgentReset(AGENT);
    CharCliOnAgentReset(6);
    CharCliOnAgentReset(0);
    // Both agents have their view reset, but only the controlled one raises the UI message. Agent
    // 0 causes neither.
    EXPECT_EQ(Take(), (Lines{"AvShow 5 reset", "AvShow 6 reset"}));
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(AV_UI_MSG_CHAR_CREATED) + " 5"});
}

TEST_F(AgentMsg, AForgottenAgentLeavesEveryStore) {
    const u32 noParts[HERO_PARTS] = {};
    const u32 values[4] = {1, 2, 3, 4};
    const u32 skills[1] = {1};
    const u32 copies[1] = {0};
    // The hero's data has to exist before the activation below can tie hero 3 to agent 20.
    CharCliOnHeroData(3, 10, values, 0, nullptr, 0, 0, noParts, noParts, nullptr);
    // Both agents get the same entries in every store, so 21 shows that forgetting 20 removes by
    // agent and does not empty a store.
    for (u32 agent : {20u, 21u}) {
        CharCliAttribOnCreate(agent, 10, 0);
        BuffTargetAdd(agent, AGENT, 100, 1, 30);
        CharCliOnPetAdd(agent, AGENT, u"Rex", 1, 2, 0);
        CharCliProfessionOnSet(agent, 1, 2, 0);
        CharCliSkillBarOnLoad(agent, 1, skills, copies, 1);
    }
    CharCliOnHeroActivate(3, 20, 2, 1);

    CharCliOnAgentForget(20);
    CharCliOnAgentForget(20);  // a second time: nothing left, nothing logged
    EXPECT_EQ(TakeErrors(), Lines{});

    std::vector<u32> attribAgents, buffAgents;
    for (const AttribState& state : m_context->attribStore)
        attribAgents.push_back(state.agent);
    for (const BuffState& state : m_context->buffStates)
        buffAgents.push_back(state.agent);
    EXPECT_EQ(attribAgents, std::vector<u32>{21});
    EXPECT_EQ(buffAgents, std::vector<u32>{21});
    EXPECT_EQ(CharCliHeroFindActive(20), nullptr);
    // Hero 3's data outlives the agent; only its link goes back to 0, while the active entry is
    // gone.
    EXPECT_EQ(CharCliHeroFindData(3)->agent, 0u);
    Pet pet;
    EXPECT_EQ(CharCliPetGet(20, &pet), 0u);
    EXPECT_EQ(CharCliPetGet(21, &pet), 1u);
    EXPECT_EQ(CharCliProfessionGetPrimary(20), CHAR_PROFESSION_UNKNOWN);
    EXPECT_EQ(CharCliProfessionGetPrimary(21), 1u);
    EXPECT_EQ(CharCliSkillBarFind(20), nullptr);
    EXPECT_NE(CharCliSkillBarFind(21), nullptr);
}

TEST_F(AgentMsg, ASoundAtAPointPlaysAtTheMapsAltitudeAndIsKept) {
    FakeMapGet().altitude = 12.5f;
    FakeSoundResetHandles();
    CharCliOnSoundAt({3, 4}, 1, 0x12345);
    // The point gives only 3 and 4; the third coordinate, 12.5, is the map's altitude.
    EXPECT_EQ(Only(Take(), "SndPlay3d"), Lines{"SndPlay3d " + Path(0x12345) + " 0x0 3 4 12.5 0"});
    EXPECT_EQ(m_context->sounds.Count(), 1u);
}

TEST_F(AgentMsg, CostumeSlotsSwapTheirAuras) {
    constexpr u32 HAT_SLOT = 8;
    const u32 hat41 = ConstCostumeGetHatItem(12, 0);  // the sets with auras 41 and 43
    const u32 hat43 = ConstCostumeGetHatItem(49, 0);
    const u32 plainHat = ConstCostumeGetHatItem(1, 0);
    // The expected lines below name auras 41 and 43, so a change in the costume table stops the
    // test here and not in a confusing mismatch later.
    ASSERT_EQ(ConstCostumeGetHatValue(12), 41u);
    ASSERT_EQ(ConstCostumeGetHatValue(49), 43u);
    ASSERT_NE(hat41, 0u);
    const std::string h41 = std::to_string(hat41), h43 = std::to_string(hat43), plain = std::to_string(plainHat);

    CharCliOnEquipSlot(AGENT, HAT_SLOT, hat41);
    CharCliOnEquipSlot(AGENT, HAT_SLOT, hat43);
    CharCliOnEquipSlot(AGENT, HAT_SLOT, plainHat);
    CharCliOnEquipSlot(AGENT, HAT_SLOT, 0);
    const Lines calls = Take();
    Lines shown = Only(calls, "AvShow");
    // The preloads are appended after the view calls, so the order is checked within each group
    // but not between the two.
    for (const std::string& preload : Only(calls, "ModelPreload"))
        shown.push_back(preload);
    // Each aura appears once with a 1 ahead of its hat's slot line and once without it afterwards.
    // The plain hat and the emptied slot bring no aura of their own.
    EXPECT_EQ(shown, (Lines{"AvShow 5 aura 41 1", "AvShow 5 equip set 8 " + h41, "AvShow 5 aura 41",
                            "AvShow 5 aura 43 1", "AvShow 5 equip set 8 " + h43, "AvShow 5 aura 43",
                            "AvShow 5 equip set 8 " + plain, "AvShow 5 equip clear 8",
                            "ModelPreload " + Path(ConstAuraGet(41)->fileId),
                            "ModelPreload " + Path(ConstAuraGet(43)->fileId)}));
}

TEST_F(AgentMsg, AgentIdsPastTheLimitAreDroppedBeforeGrowing) {
    // Valid ids are below the limit, so the limit itself is the smallest id that must be refused.
    constexpr u32 far = CHARCLI_AGENT_LIMIT;
    const std::function<void()> calls[] = {
        [] { CharCliOnAgentWord(far, 1); },
        [] { CharCliOnAgentName(far, u"X"); },
        [] { CharCliOnAgentGauge(far, 0.5f, 0); },
        [] { CharCliOnAgentDisplay(far, AGENT, NPC_CLASS); },
    };
    for (const auto& call : calls) {
        call();
        EXPECT_EQ(TakeErrors().size(), 1u);
    }
    // These arrays grow to fit the id they are given. Counts still at 0 show that the id was
    // checked before any growth, not after.
    EXPECT_EQ(m_context->agentRecords.Count(), 0u);
    EXPECT_EQ(m_context->agentPools.Count(), 0u);
    EXPECT_EQ(m_context->displays.Count(), 0u);
    EXPECT_EQ(Take(), Lines{});

    // An id in range still grows the records and is stored, so the refusals above come from the
    // limit alone.
    CharCliOnAgentWord(AGENT, 77);
    EXPECT_EQ(m_context->agentRecords[AGENT].modelValue, 77u);
}

}  // namespace
