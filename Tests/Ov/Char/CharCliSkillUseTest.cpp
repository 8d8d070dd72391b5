// The player's side of the skill bars: skill use from a hot key step by step,
// hero hot keys, the bar edits with what they send, the bar queries and the
// skill target rules against the relations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharCliContext.h"
#include "CharCliSkill.h"
#include "CharMsgSend.h"

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakePartyCli.h"
#include "Net/Msg/Msg.h"
#include "Ov/Char/Char.h"
#include "TestContext.h"

namespace {

using Words = std::vector<u32>;

// The function-local static is built on first use, so the send wrapper and the tests share one
// list without depending on the order in which globals are built.
std::vector<Words>& Sent() {
    static std::vector<Words> s_sent;
    return s_sent;
}

}  // namespace

// Every record the senders hand to the connection (see the test's CMakeLists).
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes, const void* record) {
    // The linker's wrap option sends calls of MsgConnSend here. The function name is the prefix
    // __wrap_ plus the mangled name, parameter types included, so a change to that signature has
    // to be made here as well.
    const u32* words = (const u32*)record;
    // The words are copied because the record belongs to the sender and need not outlive the call.
    // The division counts whole words; up to three trailing bytes would be left out.
    Sent().emplace_back(words, words + bytes / 4);
}

namespace {

// These ids appear in the expected records and lines, for example OWN as the leading 1 of a
// pending use line.
constexpr u32 OWN = 1;
constexpr u32 HERO = 2;
constexpr u32 OWN_TEAM = 0x1234;
// The player number is both the index into playerRecords and the offset from
// CHAR_CLASS_PLAYER_BASE that makes the character's class, so the two uses must agree.
constexpr u32 OWN_PLAYER = 1;

// The swap leaves the shared list empty, so a later check sees just what was sent after this one.
std::vector<Words> TakeSent() {
    std::vector<Words> sent;
    sent.swap(Sent());
    return sent;
}

// A pending use shows its agent, skill, copy and on or off state, a bar message its agent. The
// rest show their head alone, which is enough to check that they came and in what order.
std::string FormatWords(u32 msgId, const void* msg) {
    switch (msgId) {
        case UI_MSG_PENDING_USE:
            return fr_test::UiLogWords(msgId, msg, 4);
        case UI_MSG_SKILL_BAR:
            return fr_test::UiLogWords(msgId, msg, 1);
        default:
            return fr_test::UiLogHead(msgId);
    }
}

using Lines = std::vector<std::string>;

// The fixture adds a living, controlled own character to a blank client. Tests call the functions
// the interface uses and compare the records that reach the connection, the UI messages and the
// calls noted by the fakes.
class CharCliSkillUseTest : public ::testing::Test {
protected:
    // The fakes are blanked first and the own character is added last; the other way round,
    // clearing the agents would remove it again.
    void SetUp() override {
        CharCliContextStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK);
        m_context = CharCliGetContext();
        static constexpr u32 IDS[] = {UI_MSG_CHAR_HALTED, UI_MSG_PENDING_USE, UI_MSG_SKILL_BAR};
        fr_test::UiLogStart(IDS, arrsize(IDS), FormatWords);
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeCalls().clear();
        FakeConstSkills().clear();
        FakeMissionCliGet() = {};
        FakePartyCliGet() = {};
        FakeNetGameClientGet() = {};
        // The address of a plain integer stands for the connection. The send wrapper ignores it,
        // so it has to be non-null but is not read there.
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_conn;
        Sent().clear();

        m_context->playerTeamToken = OWN_TEAM;
        m_context->controlledPlayer = OWN_PLAYER;
        // The player record must exist before the character that refers to it, as its flags decide
        // which chapters count as open.
        CharCliDirectGrow(&m_context->playerRecords, OWN_PLAYER, CHARCLI_TABLE_LIMIT);
        m_own = AddChar(OWN, OWN_TEAM, CHAR_CLASS_PLAYER_BASE + OWN_PLAYER);
        m_context->playerControlledChar = m_own;
    }
    // The characters are destroyed with the fixture, after this function, so the context drops its
    // pointer to the own one first.
    void TearDown() override {
        fr_test::UiLogStop();
        m_context->playerControlledChar = nullptr;
        m_props.Stop();
    }

    // A character agent with its client object.
    ChCliChar* AddChar(u32 agent, u32 teamToken, CharClassId classId, u32 status = 0) {
        // m_chars owns the characters. It holds pointers, so the address returned here stays valid
        // when the vector grows.
        m_chars.emplace_back(new ChCliChar(agent, classId));
        ChCliChar* character = m_chars.back().get();
        character->m_status = status;
        FakeAgentRec rec;
        rec.id = agent;
        rec.teamToken = teamToken;
        // The cast hands over the address of the AgentTimer part, which can differ from the
        // address of the whole object.
        rec.object = static_cast<AgentTimer*>(character);
        FakeAgentGet().agents.push_back(rec);
        return character;
    }
    // The number is the offset from CHAR_CLASS_MONSTER_BASE in a character's class. The flags
    // belong to the class, so they apply to every character made with that number.
    void SetNpcFlags(u32 number, u32 flags) {
        CharCliDirectGrow(&m_context->npcClasses, number, CHARCLI_TABLE_LIMIT)->words[4] = flags;
    }
    void LoadBar(u32 agent, std::vector<u32> skills) {
        // A copy number is the count of equal skills before it, so {30, 30, 0, 31} gets the copies
        // 0, 1, 0, 0.
        std::vector<u32> copies(skills.size());
        for (u32 k = 0; k < skills.size(); ++k) {
            for (u32 j = 0; j < k; ++j)
                copies[k] += skills[j] == skills[k];
        }
        CharCliOnSkillBar(agent, (u32)skills.size(), skills.data(), copies.data(), 1);
    }
    static SkillData& Skill(u32 id, u32 type, u32 chapter = 0) {
        // The reference points into the table itself, so a caller can set further fields on the
        // result, as is done with the flags of skill 16.
        SkillData& skill = FakeConstSkills()[id];
        skill.type = type;
        skill.chapter = chapter;
        return skill;
    }

    TestContext m_props;
    CharCliContext* m_context = nullptr;
    ChCliChar* m_own = nullptr;
    std::vector<std::unique_ptr<ChCliChar>> m_chars;
    u32 m_conn = 0;
};

// Each state that forbids the use ends it silently; type 14 goes out as its own message.
TEST_F(CharCliSkillUseTest, UseSteps) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    FakeMissionCliGet().map = 100;
    // The masks hold one bit per chapter. Skill 12 is of chapter 2, bit 0x4, so the PvE mask shuts
    // it out and the PvP mask lets it in.
    FakeMissionCliGet().pveChapterMask = 0x3;  // chapters 0 and 1
    FakeMissionCliGet().pvpChapterMask = 0x4;  // chapter 2
    Skill(10, 1);
    Skill(11, 14);
    Skill(12, 1, 2);   // a chapter the PvE account has not opened
    Skill(13, 0);
    Skill(14, 17);
    Skill(15, 3);      // keeps the character moving
    Skill(16, 1).flags = SKILL_FLAG_CHAR;
    // Slot 2 is left empty on purpose, and the cases below refer to the skills by their place in
    // this list.
    LoadBar(OWN, {10, 11, 0, 12, 13, 14, 15, 16});
    fr_test::UiLogTake();

    // recharge is in milliseconds from now, except that 0 means ready and the held marker is
    // stored as it is. sent is the whole record, so an added field in the message shows up here.
    struct Case {
        const char* name;
        u32 hotKey;
        u32 mapKind;
        u32 mapId;
        u32 status;
        u32 recharge;
        bool pvp;
        Words sent;  // empty: nothing
        bool halts;
    };
    // A record is the message, the skill, its copy and then the last two arguments of the use, 9
    // and 1. Most refusals change one condition of the first case; the chapter cases share slot 3
    // and differ in the player flag or the map.
    const Case cases[] = {
        {"type 1", 0, 1, 100, 0, 0, false, {CHARMSG_SKILL_USE, 10, 0, 9, 1}, true},
        {"type 14", 1, 1, 100, 0, 0, false, {CHARMSG_SKILL_USE_TYPE_14, 11, 0, 9, 1}, true},
        {"outpost", 0, 0, 100, 0, 0, false, {}, false},
        {"other map kind", 0, 2, 100, 0, 0, false, {}, false},
        {"dead", 0, 1, 100, CHAR_STATUS_DEAD, 0, false, {}, false},
        {"empty slot", 2, 1, 100, 0, 0, false, {}, false},
        {"recharging", 0, 1, 100, 0, 5, false, {}, false},
        {"held", 0, 1, 100, 0, CHAR_RECHARGE_HELD, false, {}, false},
        {"chapter closed", 3, 1, 100, 0, 0, false, {}, false},
        {"chapter open to PvP", 3, 1, 100, 0, 0, true, {CHARMSG_SKILL_USE, 12, 0, 9, 1}, true},
        {"deck map 796", 3, 1, 796, 0, 0, false, {CHARMSG_SKILL_USE, 12, 0, 9, 1}, true},
        {"deck map 823", 3, 1, 823, 0, 0, false, {CHARMSG_SKILL_USE, 12, 0, 9, 1}, true},
        {"deck map 836", 3, 1, 836, 0, 0, false, {CHARMSG_SKILL_USE, 12, 0, 9, 1}, true},
        {"map 722", 3, 1, 722, 0, 0, false, {CHARMSG_SKILL_USE, 12, 0, 9, 1}, true},
        {"map 837", 3, 1, 837, 0, 0, false, {}, false},
        {"type 0", 4, 1, 100, 0, 0, false, {}, false},
        {"type 17", 5, 1, 100, 0, 0, false, {}, false},
        {"type 3", 6, 1, 100, 0, 0, false, {CHARMSG_SKILL_USE, 15, 0, 9, 1}, false},
        {"flag word", 7, 1, 100, 0, 0, false, {CHARMSG_SKILL_USE, 16, 0, 9, 1}, false},
    };
    HotKeyState* bar = CharCliSkillBarFind(OWN);
    // One bar and one character serve all the cases, so each pass sets every condition again, or a
    // dead or recharging state would leak into the next.
    for (const Case& c : cases) {
        FakeMissionCliGet().mapKind = c.mapKind;
        FakeMissionCliGet().map = c.mapId;
        m_own->m_status = c.status;
        // Flag 0x800 in the player's record is what makes the use look at the PvP mask instead of
        // the PvE one.
        m_context->playerRecords[OWN_PLAYER].flags = c.pvp ? 0x800 : 0;
        // The slot stores an absolute end, so a plain delay is added to the clock, while 0 and the
        // held marker go in unchanged.
        bar->hotKey[c.hotKey].rechargeEnd = c.recharge == CHAR_RECHARGE_HELD || !c.recharge
                                                ? c.recharge
                                                : TimeGetMs() + c.recharge;
        // Sent uses stay pending until the server answers, which does not happen here. Without
        // this the count of 1 below would also include earlier cases.
        bar->pendingUses.Shrink(0);
        FakeCalls().clear();
        CharCliSkillUse(OWN, c.hotKey, 9, 1);
        const std::vector<Words> sent = TakeSent();
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty()) << c.name;
            // A refused use must leave no pending entry, since no answer would come to remove it.
            EXPECT_EQ(bar->pendingUses.Count(), 0u) << c.name;
        } else {
            EXPECT_EQ(sent, std::vector<Words>{c.sent}) << c.name;
            EXPECT_EQ(bar->pendingUses.Count(), 1u) << c.name;
        }
        // The halt shows as the first call on the agents, made for agent 1, the own character.
        // Types 3 and the flag word send the use without it.
        const bool halted = !FakeCalls().empty() && FakeCalls()[0] == "AgentClearClientControlled 1";
        EXPECT_EQ(halted, c.halts) << c.name;
        bar->hotKey[c.hotKey].rechargeEnd = 0;
    }
    // No controlled character: nothing.
    m_context->playerControlledChar = nullptr;
    // The last case left a living character on a game map and a ready slot, so the missing
    // character is the one thing that can stop this use.
    FakeMissionCliGet().map = 100;
    CharCliSkillUse(OWN, 0, 9, 0);
    EXPECT_TRUE(TakeSent().empty());
}

// The second use before the server answers counts up without a message.
TEST_F(CharCliSkillUseTest, RepeatedUseCountsThePendingUse) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    FakeMissionCliGet().pveChapterMask = 0x1;
    Skill(10, 1);
    LoadBar(OWN, {10, 10});
    fr_test::UiLogTake();
    CharCliSkillUse(OWN, 1, 0, 0);
    CharCliSkillUse(OWN, 1, 0, 0);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_CHAR_HALTED), fr_test::UiLogHead(UI_MSG_PENDING_USE) + " {1, 10, 1, 1}",
                     fr_test::UiLogHead(UI_MSG_CHAR_HALTED)}));
    EXPECT_TRUE(CharCliSkillBarIsHotKeyPending(OWN, 1));
    // Slot 0 holds the same skill as copy 0. It is not pending, so the lookup goes by skill and
    // copy together.
    EXPECT_FALSE(CharCliSkillBarIsHotKeyPending(OWN, 0));
    EXPECT_EQ(CharCliSkillBarFind(OWN)->pendingUses[0].count, 2u);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{CHARMSG_SKILL_USE, 10, 1, 0, 0}, {CHARMSG_SKILL_USE, 10, 1, 0, 0}}));
}

TEST_F(CharCliSkillUseTest, HeroHotKeys) {
    // The result is 0 without a bar as well as after sending, so it does not tell whether a record
    // went out.
    EXPECT_EQ(CharCliHeroSkillUse(HERO, 0, 5), 0u);  // no bar
    LoadBar(HERO, {30, 31});
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    // Away from a game map nothing is sent, and the caller gets the map kind that was in the way.
    EXPECT_EQ(CharCliHeroSkillUse(HERO, 1, 5), MISSION_MAP_OUTPOST);
    FakeMissionCliGet().mapKind = 3;
    EXPECT_EQ(CharCliHeroSkillCancel(HERO, 1), 3u);
    EXPECT_TRUE(TakeSent().empty());
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    EXPECT_EQ(CharCliHeroSkillUse(HERO, 1, 5), 0u);
    EXPECT_EQ(CharCliHeroSkillCancel(HERO, 0), 0u);
    // A request for a hot key goes out although slot 7 of this bar is empty; the hot key number is
    // sent, not a skill.
    CharCliSkillBarSendHotKey(HERO, 7);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{CHARMSG_HERO_SKILL_USE, HERO, 31, 0, 5},
                                              {CHARMSG_HERO_SKILL_CANCEL, HERO, 30, 0},
                                              {CHARMSG_HOT_KEY_REQUEST, HERO, 7}}));
}

TEST_F(CharCliSkillUseTest, EditsNeedAnOutpost) {
    const u32 none[] = {5};
    // The hero has no bar yet, so the load sends nothing, which the empty list further down also
    // covers.
    CharCliSkillBarLoad(HERO, 1, none);  // no bar
    LoadBar(HERO, {30, 31});
    // All eight flags are set, so the edits below can show which ones they clear.
    CharCliOnSkillMsg101(HERO, 0xFF);
    fr_test::UiLogTake();
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    // Changing a slot on a game map is refused: no record, no message, and slot 0 keeps its skill.
    CharCliSkillBarSetHotKey(HERO, 0, 40, 0);
    EXPECT_TRUE(TakeSent().empty());
    m_context->clientFlags = CHAR_CLIENT_FLAG_SYNTH;  // a synthetic client may
    CharCliSkillBarSetHotKey(HERO, 0, 40, 0);
    m_context->clientFlags = 0;
    // Writing a slot clears the flag of that slot and leaves its neighbours alone.
    EXPECT_EQ(CharCliSkillBarTestHotKeyFlag(HERO, 0), 0u);
    EXPECT_EQ(CharCliSkillBarTestHotKeyFlag(HERO, 1), 1u);

    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    // These are ten skills, two more than the bar has hot keys. Skill 50 is on slots 0, 2 and 4,
    // which become its copies 0, 1 and 2.
    const u32 skills[] = {50, 51, 50, 52, 50, 53, 54, 55, 56, 57};
    CharCliSkillBarLoad(HERO, 10, skills);
    u32 skill, copy;
    // The function returns the copy number, so the 2 says that slot 4 holds the third copy of
    // skill 50.
    EXPECT_EQ(CharCliSkillBarGetHotKey(HERO, 4, &skill, &copy), 2u);
    EXPECT_EQ(skill, 50u);
    // A load replaces all the slots, so the flags still set from before go too.
    EXPECT_EQ(CharCliSkillBarTestHotKeyFlag(HERO, 1), 0u);
    const std::vector<Words> sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Words{CHARMSG_SKILL_BAR_SET_HOT_KEY, HERO, 0, 40, 0}));
    EXPECT_EQ(sent[1][0], u32(CHARMSG_SKILL_BAR_LOAD));
    // Two lines for the two edits that took effect; the refused ones leave the bar and the log
    // alone.
    EXPECT_EQ(fr_test::UiLogTake(), Lines(2, fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {2}"));
}

// Swapping moves slots with their copies and flags; one empty side sends 95.
TEST_F(CharCliSkillUseTest, SwapHotKeys) {
    // The two slots with skill 30 differ by copy alone, so the swap can be seen by the copy
    // number.
    LoadBar(HERO, {30, 30, 0, 31});
    CharCliOnSkillMsg100(HERO, 0, 1);
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;  // no map condition
    // The record lists both slots as they were before the swap: skill 30 copy 0, then copy 1. The
    // flag on slot 0 moves to slot 1 with its slot.
    CharCliSkillBarSwapHotKeys(HERO, 0, 1);
    u32 skill, copy;
    EXPECT_EQ(CharCliSkillBarGetHotKey(HERO, 0, &skill, &copy), 1u);
    EXPECT_EQ(CharCliSkillBarGetHotKey(HERO, 1, &skill, &copy), 0u);
    EXPECT_EQ(CharCliSkillBarTestHotKeyFlag(HERO, 1), 1u);
    EXPECT_EQ(CharCliSkillBarTestHotKeyFlag(HERO, 0), 0u);
    // With one side empty the record names the skill that moves and the hot key it goes to, here
    // skill 31 to slot 2.
    CharCliSkillBarSwapHotKeys(HERO, 3, 2);
    // This time the empty slot is the first argument, and skill 31 still moves from 2 to 4: the
    // filled side is found whichever way round they are given. Two empty slots in the next call
    // send nothing.
    CharCliSkillBarSwapHotKeys(HERO, 4, 2);
    CharCliSkillBarSwapHotKeys(HERO, 5, 6);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{CHARMSG_SKILL_BAR_SWAP_HOT_KEYS, HERO, 30, 0, 30, 1},
                                              {CHARMSG_SKILL_BAR_MOVE_TO_HOT_KEY, HERO, 31, 0, 2},
                                              {CHARMSG_SKILL_BAR_MOVE_TO_HOT_KEY, HERO, 31, 0, 4}}));
}

TEST_F(CharCliSkillUseTest, BarQueries) {
    // The starting nines show that the outputs are written even when there is no bar; a caller may
    // read them without checking first.
    u32 skill = 9, copy = 9;
    EXPECT_EQ(CharCliSkillBarGetHotKey(HERO, 0, &skill, &copy), 0u);
    EXPECT_EQ(skill, 0u);
    EXPECT_EQ(CharCliSkillBarGetRecharge(HERO, 0), 0u);
    LoadBar(HERO, {30, 31, 32, 33});
    HotKeyState* bar = CharCliSkillBarFind(HERO);
    bar->hotKey[0].adrenalineShown = 12;
    bar->hotKey[1].rechargeEnd = CHAR_RECHARGE_HELD;
    bar->hotKey[2].rechargeEnd = TimeGetMs() - 5;  // passed, not yet cleared
    bar->hotKey[3].rechargeEnd = TimeGetMs() + 700;
    // The value comes from the shown adrenaline, so while a catch-up is waiting it lags behind the
    // real one.
    EXPECT_EQ(CharCliSkillBarGetHotKeyData(HERO, 0), 12u);
    EXPECT_EQ(CharCliSkillBarGetRecharge(HERO, 0), 0u);
    EXPECT_EQ(CharCliSkillBarGetRecharge(HERO, 1), CHAR_RECHARGE_LEFT_HELD);
    // The end passed 5 ms ago but the slot has not been cleared. The answer is 1 and not 0, which
    // would mean ready, and not the wrapped difference, which would look like a very long
    // recharge.
    EXPECT_EQ(CharCliSkillBarGetRecharge(HERO, 2), 1u);
    EXPECT_EQ(CharCliSkillBarGetRecharge(HERO, 3), 700u);
    ExeTimeTestStep(200);
    // The time left is worked out from the clock on each call: 700 less the step of 200.
    EXPECT_EQ(CharCliSkillBarGetRecharge(HERO, 3), 500u);
    CharCliOnSkillMsg104(HERO, 31, 0);
    EXPECT_TRUE(CharCliSkillBarIsHotKeyActive(HERO, 1));
    EXPECT_FALSE(CharCliSkillBarIsHotKeyActive(HERO, 0));
}

TEST_F(CharCliSkillUseTest, FindNextListedSkill) {
    FakeConstSkills()[20] = SkillData{};
    // All three skills get the same listing byte, chapter and profession, and then skill 25 is
    // moved to another profession, the one reason for it to be passed over.
    for (u32 id : {20u, 25u, 30u}) {
        SkillData& skill = FakeConstSkills()[id];
        skill.bytes[3] = 1;
        skill.chapter = 2;
        skill.profession = 4;
    }
    FakeConstSkills()[25].profession = 5;
    u32 skill = 20, found = 0;
    // The search begins after the skill given, so 20 is not found again although it matches. Both
    // outputs get the result, which lets the next call go on from 30.
    EXPECT_EQ(CharCliSkillFindNext(2, 4, &skill, &found), 1u);
    EXPECT_EQ(skill, 30u);
    EXPECT_EQ(found, 30u);
    EXPECT_EQ(CharCliSkillFindNext(2, 4, &skill, &found), 0u);
}

using CharCliSkillUseDeathTest = CharCliSkillUseTest;

// These are contracts with callers inside the program, so a breach stops it, while a bad index
// from the server is quietly dropped. The death runs in a child process and leaves this fixture as
// it was.
TEST_F(CharCliSkillUseDeathTest, CallerBreaches) {
    // The hero has a bar, so the bad index is what ends the call and not a missing bar.
    LoadBar(HERO, {30});
    u32 skill, copy;
    EXPECT_DEATH(CharCliSkillUse(OWN, 8, 0, 0), "hotKey < CHAR_SKILL_HOTKEYS");
    EXPECT_DEATH(CharCliSkillBarGetHotKey(HERO, 8, &skill, &copy), "hotKey < arrsize");
    EXPECT_DEATH(CharCliSkillBarGetHotKey(0, 0, &skill, &copy), "CHAR_CLIENT_FLAG_SYNTH");
    EXPECT_DEATH(CharCliSkillTargetIsValid(1, 0), "targetAgent");
    // Target types run from 0 to 19 with a gap at 17, so both the gap and the first value past the
    // end must be refused.
    EXPECT_DEATH(CharCliSkillTargetIsValid(17, OWN), "No valid case for switch variable 'targetType'");
    EXPECT_DEATH(CharCliSkillTargetIsValid(20, OWN), "No valid case for switch variable 'targetType'");
}

// Every target type against an alive target of each relation to the own character.
TEST_F(CharCliSkillUseTest, TargetTypesAgainstRelations) {
    constexpr u32 ANIM = 0x616E696D, NONC = 0x6E6F6E63, NONN = 0x6E6F6E6E, FOE = 0x999;
    SetNpcFlags(1, 0x10);            // an ally NPC
    SetNpcFlags(2, 0x4000);          // animal with flag 0x4000
    SetNpcFlags(3, 0x4000);          // hostile with flag 0x4000
    SetNpcFlags(4, 0);
    SetNpcFlags(5, 0x100);
    SetNpcFlags(6, 0x200);
    // The first column is a character of player 2, whose class refers to this record.
    CharCliDirectGrow(&m_context->playerRecords, 2, CHARCLI_TABLE_LIMIT);
    struct Column {
        u32 agent, token;
        CharClassId classId;
    };
    // The order of the columns is the order of the characters in each row below. The trailing
    // number is the relation to the own character, which follows from the team token and the NPC
    // flags together.
    const Column columns[] = {
        {10, OWN_TEAM, CHAR_CLASS_PLAYER_BASE + 2},  // 1, another player
        {11, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 1},  // 1, ally NPC
        {12, ANIM, CHAR_CLASS_MONSTER_BASE + 2},      // 2
        {13, FOE, CHAR_CLASS_MONSTER_BASE + 3},       // 3
        {14, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 4},  // 4
        {15, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 5},  // 5
        {16, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 6},  // 6 by class
        {17, NONC, CHAR_CLASS_MONSTER_BASE + 4},      // 6 by token
        {18, NONN, CHAR_CLASS_MONSTER_BASE + 4},      // 6 by token
    };
    for (const Column& column : columns)
        AddChar(column.agent, column.token, column.classId);
    // One character per column, '1' where the type is valid.
    const char* const rows[] = {
        "000000000",  // 0 self only
        "111111111",  // 1
        "111111111",  // 2
        "111011111",  // 3 friendly
        "111011111",  // 4
        "000100000",  // 5 hostile
        "000000000",  // 6 dead party members
        "000000000",  // 7 dead own pets
        "000000000",  // 8
        "000000100",  // 9 flag 0x200
        "000000000",  // 10
        "000000000",  // 11 dead
        "100000000",  // 12 players
        "100000000",  // 13
        "000001000",  // 14 friendly with 0x100
        "000000000",  // 15 friendly dead
        "000100000",  // 16 hostile
        nullptr,      // 17 is no type
        "001000000",  // 18 friendly with 0x4000
        "001100000",  // 19 0x4000
    };
    // Collecting a whole row before comparing makes a failure show at once which relations differ.
    // Type 17 is skipped, since asking for it ends the program.
    for (u32 type = 0; type < arrsize(rows); ++type) {
        if (!rows[type])
            continue;
        std::string got;
        for (const Column& column : columns)
            got += CharCliSkillTargetIsValid(type, column.agent) ? '1' : '0';
        EXPECT_EQ(got, rows[type]) << "type " << type;
    }
}

TEST_F(CharCliSkillUseTest, TargetTypesOfTheDeadAndOfSelf) {
    constexpr u32 HERO_AGENT = 20, PET = 21, CORPSE = 22, FOE = 23, STRANGER = 24;
    AddChar(HERO_AGENT, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 1, CHAR_STATUS_DEAD);
    AddChar(PET, 0x999, CHAR_CLASS_MONSTER_BASE + 1, CHAR_STATUS_DEAD);
    AddChar(CORPSE, 0x999, CHAR_CLASS_MONSTER_BASE + 2, CHAR_STATUS_DEAD);
    // This one differs from the corpse by status bit 0x04 alone, so that bit is what makes type 11
    // refuse it.
    AddChar(FOE, 0x999, CHAR_CLASS_MONSTER_BASE + 2, CHAR_STATUS_DEAD | 0x04);
    FakeAgentRec bare;
    bare.id = STRANGER;
    FakeAgentGet().agents.push_back(bare);  // an agent without a client object
    SetNpcFlags(1, 0);
    SetNpcFlags(2, 0x08);
    // The own character is listed as a party member too, so its refusal at the end is not for want
    // of membership.
    FakePartyCliGet().memberAgents[PARTY_OWN] = {HERO_AGENT, OWN};
    // The table is indexed by the pet's agent. The pet has a foreign team token, so this entry is
    // its one tie to the own character.
    Pet* pet = CharCliDirectGrow(&m_context->petTable, PET, CHARCLI_AGENT_LIMIT);
    pet->agent = PET;
    pet->owner = OWN;

    EXPECT_EQ(CharCliSkillTargetIsValid(0, OWN), 1u);
    EXPECT_EQ(CharCliSkillTargetIsValid(6, HERO_AGENT), 1u);
    EXPECT_EQ(CharCliSkillTargetIsValid(15, HERO_AGENT), 1u);
    EXPECT_EQ(CharCliSkillTargetIsValid(7, PET), 1u);
    // The hero is dead and of the same NPC class as the pet but has no pet entry, so type 7
    // refuses it.
    EXPECT_EQ(CharCliSkillTargetIsValid(7, HERO_AGENT), 0u);
    EXPECT_EQ(CharCliSkillTargetIsValid(11, CORPSE), 1u);
    EXPECT_EQ(CharCliSkillTargetIsValid(11, FOE), 0u);
    // Type 1 accepts every living relation in the table test, so the missing client object is what
    // rules this agent out.
    EXPECT_EQ(CharCliSkillTargetIsValid(1, STRANGER), 0u);
    EXPECT_EQ(CharCliSkillTargetIsValid(1, 99), 0u);  // unknown to the simulation
    // The dead own character is no target of type 6 or 15.
    m_own->m_status = CHAR_STATUS_DEAD;
    EXPECT_EQ(CharCliSkillTargetIsValid(6, OWN), 0u);
    EXPECT_EQ(CharCliSkillTargetIsValid(15, OWN), 0u);
    // The self type held at the start of this test while the character was alive; being dead ends
    // that as well.
    EXPECT_EQ(CharCliSkillTargetIsValid(0, OWN), 0u);
}

}  // namespace
