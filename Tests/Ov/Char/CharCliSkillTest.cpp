// The skill bars as the server drives them: loads, adrenaline with its
// catch-up, recharges, pending uses and the skill inventory.
#include <gtest/gtest.h>

#include "CharCliUiFormat.h"

#include <cmath>
#include <string>
#include <vector>

#include "CharCliContext.h"
#include "CharCliSkill.h"

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeMissionCli.h"
#include "Ov/Char/Char.h"
#include "TestContext.h"

namespace {

// The id comes back as the first word of the expected lines that name an agent, as in " {7}", so
// changing it breaks the literal strings in the tests.
constexpr u32 AGENT = 7;

using char_format::SkillMsg;

using Lines = std::vector<std::string>;

// The tests play the server: they call the message handlers directly, then read the slots and the
// logged UI messages. The log is a queue that UiLogTake empties, so a test takes and drops the
// lines of its own preparation before the step it wants to check.
class CharCliSkillTest : public ::testing::Test {
protected:
    // The context and the fakes outlive a single test, so they are put back to a blank state here.
    // Otherwise skill costs, queued callbacks or download requests from one test would show up in
    // the counts of the next.
    void SetUp() override {
        CharCliContextStaticInit();
        // With the manual clock, time stands still until a test steps it, which is what lets the
        // recharge ends be compared exactly.
        m_props.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK);
        m_context = CharCliGetContext();
        static constexpr u32 IDS[] = {UI_MSG_SKILL_INV_ADD,  UI_MSG_SKILL_LEARNED,   UI_MSG_ADRENALINE_GAIN,
                                      UI_MSG_ADRENALINE,     UI_MSG_HOTKEY_FLAG,     UI_MSG_PENDING_USE,
                                      UI_MSG_HOTKEY_CURRENT, UI_MSG_RECHARGE,        UI_MSG_SKILL_BAR,
                                      UI_MSG_SKILL_INV,      UI_MSG_SKILL_INV_REMOVE};
        fr_test::UiLogStart(IDS, arrsize(IDS), SkillMsg);
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeCalls().clear();
        FakeConstSkills().clear();
        FakeMissionCliGet() = {};
        FakeDownloadGet() = {};
    }
    // Teardown runs in the reverse order of the setup: the log stops while the props are still
    // running.
    void TearDown() override {
        fr_test::UiLogStop();
        m_props.Stop();
    }

    // A bar from the server: skills with their copies.
    void Load(std::vector<u32> skills, std::vector<u32> copies, u32 reset) {
        // The count comes from skills alone, so copies needs at least as many entries. Both
        // vectors are by value and live until the handler returns.
        CharCliOnSkillBar(AGENT, (u32)skills.size(), skills.data(), copies.data(), reset);
    }
    // The bar is dereferenced unchecked, so a test may call this only after a load or a slot
    // message has created one. It looks the bar up again on each call, so no reference has to
    // survive a reload.
    HotKeySlot& Slot(u32 hotKey) { return CharCliSkillBarFind(AGENT)->hotKey[hotKey]; }
    // Indexing creates the table entry if the skill has none yet. A skill left without a cost
    // counts as one that needs no adrenaline and therefore gains none.
    static void SetCost(u32 skill, u32 cost) { FakeConstSkills()[skill].adrenaline = cost; }

    TestContext m_props;
    CharCliContext* m_context = nullptr;
};

// A load without reset is an update of an existing bar; for an agent that has none it creates
// nothing and sends no message. With reset set, the same handler builds the bar.
TEST_F(CharCliSkillTest, LoadWithoutResetNeedsABar) {
    Load({10}, {0}, 0);
    EXPECT_EQ(CharCliSkillBarFind(AGENT), nullptr);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    Load({10, 10, 20}, {0, 1, 0}, 1);
    ASSERT_NE(CharCliSkillBarFind(AGENT), nullptr);
    EXPECT_EQ(Slot(1).skill, 10u);
    EXPECT_EQ(Slot(1).copy, 1u);
    // Three skills were loaded, so slot 3 is the first one past them; it exists and reads as skill
    // 0, the mark of an empty slot.
    EXPECT_EQ(Slot(3).skill, 0u);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {7}"});
}

// A reload without reset keeps each skill's adrenaline and recharge where the skill went.
TEST_F(CharCliSkillTest, ReloadKeepsAdrenalineAndRecharge) {
    Load({10, 20, 30}, {0, 0, 0}, 1);
    // The real and the shown value are separate fields, so both are set to see that the reload
    // carries both.
    Slot(0).adrenaline = Slot(0).adrenalineShown = 40;
    CharCliOnSkillMsg229(AGENT, 20, 0, 5);
    // The end is kept from before the reload; it is an absolute time, so it has to move to the new
    // slot unchanged.
    const u32 end = Slot(1).rechargeEnd;
    // Flags on slots 0 to 2 and a current skill are set so that there is something for the reload
    // to clear.
    CharCliOnSkillMsg101(AGENT, 0x7);
    CharCliOnSkillMsg104(AGENT, 30, 0);
    fr_test::UiLogTake();

    // The order changes from 10, 20, 30 to 30, 10, 20, 40. Skill 10 moves from slot 0 to slot 1
    // with its 40 adrenaline, skill 20 from slot 1 to slot 2 with its recharge, and skill 40 is
    // new and starts at zero.
    Load({30, 10, 20, 40}, {0, 0, 0, 0}, 0);
    EXPECT_EQ(Slot(1).skill, 10u);
    EXPECT_EQ(Slot(1).adrenaline, 40u);
    EXPECT_EQ(Slot(1).adrenalineShown, 40u);
    EXPECT_EQ(Slot(2).rechargeEnd, end);
    EXPECT_EQ(Slot(3).skill, 40u);
    EXPECT_EQ(Slot(3).adrenaline, 0u);
    const HotKeyState* bar = CharCliSkillBarFind(AGENT);
    // Flags and the current hot key do not travel with the skills as adrenaline does; a reload
    // drops them even without reset.
    EXPECT_EQ(bar->flagBits, 0u);
    EXPECT_EQ(bar->currentHotKey, CHAR_HOTKEY_NONE);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {7}"});

    // With the reset flag everything starts afresh.
    Load({30, 10}, {0, 0}, 1);
    // Skill 10 was already on slot 1 with 40 adrenaline, so the zero comes from the reset and not
    // from a change of place.
    EXPECT_EQ(Slot(1).adrenaline, 0u);
}

TEST_F(CharCliSkillTest, SlotFlagsAndCurrentHotKey) {
    // No bar was loaded before: setting a slot creates the bar by itself and announces it with a
    // skill bar message.
    CharCliOnSkillMsg217(AGENT, 2, 10, 0);
    EXPECT_EQ(Slot(2).skill, 10u);
    CharCliOnSkillMsg217(AGENT, 3, 11, 0);
    CharCliOnSkillMsg100(AGENT, 3, 1);
    // 0x0A is bits 1 and 3. The mask replaces the flags as a whole, but a message goes out only
    // for a bit that differs, here slot 1.
    CharCliOnSkillMsg101(AGENT, 0x0A);  // bit 3 stays, bit 1 is new
    CharCliOnSkillMsg104(AGENT, 10, 0);
    CharCliOnSkillMsg104(AGENT, 10, 0);  // already current
    // Changing the current skill sends two messages in a fixed order: skill 10 is switched off
    // first, then skill 11 on.
    CharCliOnSkillMsg104(AGENT, 11, 0);
    CharCliOnSkillMsg104(AGENT, 99, 0);  // on no slot
    // The last three calls of this test yield a single line between them, the one that switches
    // skill 11 off; clearing when nothing is current is silent.
    CharCliOnSkillMsg105(AGENT);
    CharCliOnSkillMsg105(AGENT);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {7}", fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {7}",
                     fr_test::UiLogHead(UI_MSG_HOTKEY_FLAG) + " {7, 3, 1}",
                     fr_test::UiLogHead(UI_MSG_HOTKEY_FLAG) + " {7, 1, 1}",
                     fr_test::UiLogHead(UI_MSG_HOTKEY_CURRENT) + " {7, 10, 0, 1}",
                     fr_test::UiLogHead(UI_MSG_HOTKEY_CURRENT) + " {7, 10, 0, 0}",
                     fr_test::UiLogHead(UI_MSG_HOTKEY_CURRENT) + " {7, 11, 0, 1}",
                     fr_test::UiLogHead(UI_MSG_HOTKEY_CURRENT) + " {7, 11, 0, 0}"}));
    EXPECT_EQ(CharCliSkillBarFind(AGENT)->flagBits, 0x0Au);
}

TEST_F(CharCliSkillTest, HotKeysPastTheBarAreDropped) {
    // The hot keys run from 0 to 7. The index is checked before the bar is created, so a bad one
    // does not leave an empty bar behind.
    CharCliOnSkillMsg217(AGENT, 8, 10, 0);
    EXPECT_EQ(CharCliSkillBarFind(AGENT), nullptr);
    Load({10}, {0}, 1);
    fr_test::UiLogTake();
    CharCliOnSkillMsg100(AGENT, 8, 1);
    // The largest index would be -1 in a signed comparison and would then pass an upper bound
    // check.
    CharCliOnSkillMsg100(AGENT, 0xFFFFFFFF, 1);
    EXPECT_EQ(CharCliSkillBarFind(AGENT)->flagBits, 0u);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

TEST_F(CharCliSkillTest, GainStopsAtTheCostAndCatchesUpLater) {
    SetCost(10, 100);
    SetCost(20, 30);
    // Skill 30 costs nothing, skill 40 is recharging: neither gains.
    Load({10, 20, 30, 40}, {0, 0, 0, 0}, 1);
    // Slot 3 starts to recharge and then gets a cost of 100, so that the recharge alone is what
    // keeps it from gaining.
    CharCliOnSkillMsg229(AGENT, 40, 0, 5);
    SetCost(40, 100);
    fr_test::UiLogTake();

    // A gain of 50 takes slot 0 from 0 to 50, below its cost of 100, while slot 1 stops at its
    // cost of 30.
    CharCliOnSkillMsg207(AGENT, 50);
    EXPECT_EQ(Slot(0).adrenaline, 50u);
    EXPECT_EQ(Slot(1).adrenaline, 30u);
    EXPECT_EQ(Slot(2).adrenaline, 0u);
    EXPECT_EQ(Slot(3).adrenaline, 0u);
    // The real value moves at once, but the shown one waits for the callback queued with the agent
    // view.
    EXPECT_EQ(Slot(0).adrenalineShown, 0u);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_ADRENALINE_GAIN) + " {7, 25}"});
    // Two slots gained, yet one callback is queued for the whole gain.
    EXPECT_EQ(FakeAgentViewGet().callbacks.size(), 1u);

    // The callback brings the shown values up to the real ones, announces it, and its entry leaves
    // the update array.
    FakeAgentViewRunCallbacks();
    EXPECT_EQ(Slot(0).adrenalineShown, 50u);
    EXPECT_EQ(Slot(1).adrenalineShown, 30u);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_ADRENALINE) + " {7}"});
    EXPECT_EQ(m_context->skillAdrenalineUpdateArray.Count(), 0u);

    // Full slots do not change: no message and no catch-up.
    Slot(0).adrenaline = 100;
    // No slot can move now: slot 0 is at 100 and slot 1 at 30, their costs, slot 2 has no cost and
    // slot 3 is recharging.
    CharCliOnSkillMsg207(AGENT, 5);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

// A bar can go away between the gain and its callback, so the callback has to cope with an agent
// that no longer has one. It must end quietly and leave no entry in the update array.
TEST_F(CharCliSkillTest, CatchUpForAForgottenAgentDoesNothing) {
    SetCost(10, 100);
    Load({10}, {0}, 1);
    CharCliOnSkillMsg207(AGENT, 10);
    CharCliSkillBarForget(AGENT);
    fr_test::UiLogTake();
    FakeAgentViewGet().callbacks[0]();
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_EQ(m_context->skillAdrenalineUpdateArray.Count(), 0u);
}

// Using a skill empties its slot and drains 25 from every other one.
TEST_F(CharCliSkillTest, UseDrainsTheOthers) {
    Load({10, 20, 30, 40}, {0, 0, 0, 0}, 1);
    // The values sit around the drain of 25: 26 leaves 1, 25 leaves exactly 0, and 0 must stay 0,
    // since an unsigned subtraction would wrap to a huge number. The 60 belongs to the used skill
    // and is lost whole.
    const u32 before[] = {60, 26, 25, 0};
    for (u32 k = 0; k < 4; ++k)
        Slot(k).adrenaline = Slot(k).adrenalineShown = before[k];
    fr_test::UiLogTake();
    CharCliOnSkillMsg210(AGENT, 10, 0);
    const u32 after[] = {0, 1, 0, 0};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(Slot(k).adrenaline, after[k]) << k;
        // Unlike a gain, a use lowers the shown value in the same step, with no callback in
        // between.
        EXPECT_EQ(Slot(k).adrenalineShown, after[k]) << k;
    }
    // Only the real value is raised here; using skill 30 then drains it from 80 to 55.
    Slot(1).adrenaline = 80;
    CharCliOnSkillMsg210(AGENT, 30, 0);
    EXPECT_EQ(Slot(1).adrenaline, 55u);

    CharCliOnSkillMsg209(AGENT, 20, 0, 77);
    EXPECT_EQ(Slot(1).adrenalineShown, 77u);
    // This message empties the adrenaline of the bar without naming a skill.
    CharCliOnSkillMsg208(AGENT);
    EXPECT_EQ(Slot(1).adrenaline, 0u);
    // Skill 0 from the server is dropped.
    CharCliOnSkillMsg209(AGENT, 0, 0, 5);
    CharCliOnSkillMsg210(AGENT, 0, 0);
    // Four lines for four accepted messages: two uses, one set value and one clearing. The two
    // dropped ones add none.
    EXPECT_EQ(fr_test::UiLogTake(), Lines(4, fr_test::UiLogHead(UI_MSG_ADRENALINE) + " {7}"));
}

TEST_F(CharCliSkillTest, RechargeStartsHoldsAndEnds) {
    Load({10, 20}, {0, 0}, 1);
    // A shown value that is not zero makes the start of the recharge visible: it is cleared, and
    // that accounts for the adrenaline line ahead of the first recharge line.
    Slot(0).adrenalineShown = 5;
    fr_test::UiLogTake();
    // The clock is not stepped in this test, so this one reading serves for all the ends below.
    const u32 now = TimeGetMs();

    // The server counts in seconds, the slot in milliseconds: 3 becomes now + 3000.
    CharCliOnSkillMsg229(AGENT, 10, 0, 3);
    EXPECT_EQ(Slot(0).rechargeEnd, now + 3000);
    EXPECT_EQ(Slot(0).adrenalineShown, 0u);
    CharCliOnSkillMsg229(AGENT, 20, 0, 0);  // ready at once
    EXPECT_EQ(Slot(1).rechargeEnd, CHAR_RECHARGE_READY);
    // The second time sets the end, 1.25 s giving now + 1250; the first one, 8, is passed on in
    // the message but does not affect the end.
    CharCliOnSkillMsg232(AGENT, 20, 0, 8.0f, 1.25f);
    EXPECT_EQ(Slot(1).rechargeEnd, now + 1250);
    // A held recharge has no end time; the slot gets a marker instead, and the message carries
    // infinity for both times.
    CharCliOnSkillMsg231(AGENT, 20, 0);
    EXPECT_EQ(Slot(1).rechargeEnd, CHAR_RECHARGE_HELD);
    // Ending the hold makes the slot ready without adding a recharge line to the log.
    CharCliOnSkillMsg230(AGENT, 20, 0);
    EXPECT_EQ(Slot(1).rechargeEnd, CHAR_RECHARGE_READY);
    CharCliOnSkillMsg229(AGENT, 99, 0, 3);  // on no slot
    // A NaN time from the server leaves the slot ready.
    CharCliOnSkillMsg232(AGENT, 20, 0, 1.0f, NAN);
    EXPECT_EQ(Slot(1).rechargeEnd, CHAR_RECHARGE_READY);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_ADRENALINE) + " {7}",
                                           fr_test::UiLogHead(UI_MSG_RECHARGE) + " {7, 10, 0, 3, 3}",
                                           fr_test::UiLogHead(UI_MSG_RECHARGE) + " {7, 20, 0, 0, 0}",
                                           fr_test::UiLogHead(UI_MSG_RECHARGE) + " {7, 20, 0, 8, 1}",
                                           fr_test::UiLogHead(UI_MSG_RECHARGE) + " {7, 20, 0, inf, inf}",
                                           fr_test::UiLogHead(UI_MSG_RECHARGE) + " {7, 20, 0, 1, 0}"}));
}

// An end that would fall on 0xFFFFFFFF or 0 moves on past both.
TEST_F(CharCliSkillTest, RechargeEndAvoidsTheMarkers) {
    Load({10}, {0}, 1);
    // The unsigned difference wraps, so this step lands the clock on the wanted time whatever it
    // read before.
    ExeTimeTestStep(0xFFFFFFFFu - 1000 - TimeGetMs());
    ASSERT_EQ(TimeGetMs(), 0xFFFFFFFFu - 1000);
    // One second from 0xFFFFFFFF - 1000 ends exactly on 0xFFFFFFFF. The next value wraps to 0,
    // which is taken as well, so the end becomes 1, two milliseconds late.
    CharCliOnSkillMsg229(AGENT, 10, 0, 1);
    EXPECT_EQ(Slot(0).rechargeEnd, 1u);
}

TEST_F(CharCliSkillTest, PendingUsesCountUp) {
    Load({10, 10}, {0, 1}, 1);
    // With no controlled character, the uses the server reports for this agent are counted like
    // those of anyone else.
    m_context->playerControlledChar = nullptr;
    fr_test::UiLogTake();
    // Copy 1 is added twice, once locally and once by the server, and shares one entry whose count
    // rises to 2. The message goes out on the first add alone.
    CharCliPendingUseAdd(AGENT, 10, 1);
    CharCliOnSkillOther(AGENT, 10, 1);
    CharCliPendingUseAdd(AGENT, 10, 0);
    const HotKeyState* bar = CharCliSkillBarFind(AGENT);
    ASSERT_EQ(bar->pendingUses.Count(), 2u);
    // Copy 0 was added last but stands first. Its key is the skill in the upper 16 bits, 10 << 16,
    // with nothing below.
    EXPECT_EQ(bar->pendingUses[0].key, 10u << 16);
    EXPECT_EQ(bar->pendingUses[1].count, 2u);
    // The first removal takes the count from 2 to 1 in silence; the second brings it to 0 and
    // sends the message with a final 0.
    CharCliOnSkillMsg226(AGENT, 10, 1);
    CharCliOnSkillMsg226(AGENT, 10, 1);
    CharCliOnSkillMsg226(AGENT, 10, 1);  // not pending: logged
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_PENDING_USE) + " {7, 10, 1, 1}",
                                           fr_test::UiLogHead(UI_MSG_PENDING_USE) + " {7, 10, 0, 1}",
                                           fr_test::UiLogHead(UI_MSG_PENDING_USE) + " {7, 10, 1, 0}"}));
}

// CharCliSkillUse counts the player's own use when it is sent. The server's report of that same
// use must not count it again, or the entry would outlast the one answer that removes it.
TEST_F(CharCliSkillTest, TheOwnUsesFromTheServerAreNotAddedTwice) {
    ChCliChar own(AGENT, CHAR_CLASS_PLAYER_BASE);
    own.m_agent = AGENT;
    m_context->playerControlledChar = &own;
    Load({10}, {0}, 1);
    CharCliOnSkillOther(AGENT, 10, 0);
    EXPECT_EQ(CharCliSkillBarFind(AGENT)->pendingUses.Count(), 0u);
    // own lives on this stack frame, so the context must let go of it before the test returns.
    m_context->playerControlledChar = nullptr;
}

TEST_F(CharCliSkillTest, InventoryCopies) {
    // A skill's number is its word times 32 plus its bit, so bit 0 of word 2 is skill 64.
    const u32 words[] = {0x7, 0, 0x1};  // skills 1, 2 and 64; bit 0 is no skill
    CharCliOnSkillMsg219(3, words);
    EXPECT_EQ(CharCliSkillIsKnown(0), 0u);
    EXPECT_EQ(CharCliSkillIsKnown(2), 1u);
    EXPECT_EQ(CharCliSkillIsKnown(64), 1u);
    EXPECT_EQ(CharCliSkillIsKnown(3), 0u);
    // The count of 1 covers the first word alone, and these bits go to a separate set beside the
    // known skills.
    CharCliOnSkillBits(1, words);
    EXPECT_TRUE(m_context->skillInventory.skillBitsAlt.TestBit(1));

    // Three copies at once are announced by one message carrying the highest copy number, 2.
    CharCliOnSkillMsg220(5, 3);
    CharCliOnSkillMsg220(6, 0);     // no copies: dropped
    CharCliOnSkillMsg220(5000, 1);  // past the table: dropped
    CharCliOnSkillMsg220(0, 1);     // no skill: dropped
    CharCliOnSkillMsg220(7, 256);   // more copies than an inventory holds: dropped
    CharCliOnSkillMsg221(7, 0x82000001);
    EXPECT_EQ(CharCliSkillIsKnown(7), 0u);
    EXPECT_EQ(CharCliSkillIsKnown(5), 3u);
    EXPECT_EQ(CharCliSkillIsKnown(6), 0u);
    // This message sets the count outright instead of adding to it, and it sends nothing: skill 2
    // goes to 4 copies, skill 1 out of the inventory.
    CharCliOnSkillMsg221(2, 4);
    CharCliOnSkillMsg221(1, 0);
    EXPECT_EQ(CharCliSkillIsKnown(2), 4u);
    EXPECT_EQ(CharCliSkillIsKnown(1), 0u);
    CharCliOnSkillMsg221(2, 1);
    EXPECT_EQ(CharCliSkillIsKnown(2), 1u);
    // The count array holds just skill 5. Skills 2 and 64 have a single copy, for which the bit is
    // enough, so dropping from 4 copies to 1 has to take the entry out again.
    EXPECT_EQ(m_context->skillInventory.m_inventoryCountSortArray.Count(), 1u);

    // The iterator starts at 0 and keeps the place between calls. Skills come in rising order, and
    // the call that finds no more sets skill to 0.
    u32 iterator = 0, skill, copies;
    std::vector<std::pair<u32, u32>> known;
    while (CharCliSkillEnumKnown(&iterator, &skill, &copies))
        known.emplace_back(skill, copies);
    EXPECT_EQ(known, (std::vector<std::pair<u32, u32>>{{2, 1}, {5, 3}, {64, 1}}));
    EXPECT_EQ(skill, 0u);

    // Removing a skill with several copies sends one message per copy, from the highest number
    // down: 2, 1, 0.
    CharCliOnSkillMsg222(5);
    EXPECT_EQ(CharCliSkillIsKnown(5), 0u);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_SKILL_INV), fr_test::UiLogHead(UI_MSG_SKILL_INV_ADD) + " {5, 2, -1}",
                     fr_test::UiLogHead(UI_MSG_SKILL_INV_REMOVE) + " {5, 2}",
                     fr_test::UiLogHead(UI_MSG_SKILL_INV_REMOVE) + " {5, 1}",
                     fr_test::UiLogHead(UI_MSG_SKILL_INV_REMOVE) + " {5, 0}"}));
}

TEST_F(CharCliSkillTest, ReplacementRenumbersTheControlledBar) {
    ChCliChar own(AGENT, CHAR_CLASS_PLAYER_BASE);
    own.m_agent = AGENT;
    m_context->playerControlledChar = &own;
    CharCliOnSkillMsg220(10, 3);
    // The bar uses all three copies of skill 10, numbered 0 to 2, which matches the inventory
    // count just given.
    Load({10, 10, 10, 20}, {0, 1, 2, 0}, 1);
    fr_test::UiLogTake();

    // Skill 30 takes the place of copy 1 of skill 10. Copy numbers must stay without gaps below
    // the count, now 2, so copy 2 on slot 2 becomes copy 1 while copy 0 stays as it is.
    CharCliOnSkillLearned(30, 10, 1);
    EXPECT_EQ(CharCliSkillIsKnown(30), 1u);
    EXPECT_EQ(CharCliSkillIsKnown(10), 2u);
    EXPECT_EQ(Slot(0).copy, 0u);
    EXPECT_EQ(Slot(1).skill, 30u);
    EXPECT_EQ(Slot(1).copy, 0u);
    EXPECT_EQ(Slot(2).copy, 1u);
    // The inventory messages come first, then the bar, and the learned message last, when both are
    // already up to date.
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_SKILL_INV_ADD) + " {30, 0, -1}",
                                           fr_test::UiLogHead(UI_MSG_SKILL_INV_REMOVE) + " {10, 1}",
                                           fr_test::UiLogHead(UI_MSG_SKILL_BAR) + " {7}",
                                           fr_test::UiLogHead(UI_MSG_SKILL_LEARNED) + " {30}"}));

    // Broken preconditions from the server change nothing.
    CharCliOnSkillLearned(20, 20, 0);   // same skill
    CharCliOnSkillLearned(40, 10, -1);  // negative copy
    // Two copies of skill 10 are left, so 0 and 1 are the valid numbers and 2 is the first past
    // them.
    CharCliOnSkillLearned(40, 10, 2);   // copy past the copies
    CharCliOnSkillLearned(0, 10, 0);    // no skill
    // Skill 41 gets its copies, and its message is dropped, before the refused call, so the empty
    // log speaks for that call alone.
    CharCliOnSkillMsg220(41, 2);
    fr_test::UiLogTake();
    CharCliOnSkillLearned(41, 10, 0);   // new skill already counted
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_EQ(CharCliSkillIsKnown(10), 2u);
    EXPECT_EQ(CharCliSkillIsKnown(40), 0u);
    EXPECT_EQ(CharCliSkillIsKnown(0), 0u);

    // The last copy leaves the inventory.
    CharCliOnSkillMsg221(10, 1);
    CharCliOnSkillLearned(50, 10, 0);
    EXPECT_EQ(CharCliSkillIsKnown(10), 0u);
    m_context->playerControlledChar = nullptr;
}

TEST_F(CharCliSkillTest, GameMapPreloadsTheSkills) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    FakeConstSkills()[10].iconFileId = 0x100;
    // With no effect in the first place, the request holds the icon file and nothing else.
    FakeConstSkills()[10].effects[0] = EFFECT_NONE;
    Load({10}, {0}, 1);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 1u);
    EXPECT_EQ(FakeDownloadGet().requests[0].baseIds, std::vector<u32>{0x100});
    // The same load in an outpost asks for no files, so the count of requests stays at 1.
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    Load({10}, {0}, 1);
    EXPECT_EQ(FakeDownloadGet().requests.size(), 1u);
}

TEST_F(CharCliSkillTest, ForgetAndResetDropTheBars) {
    Load({10}, {0}, 1);
    // A count of zero is valid with null arrays: it gives the agent an empty bar.
    CharCliOnSkillBar(3, 0, nullptr, nullptr, 1);
    ASSERT_EQ(m_context->hotKeyStates.Count(), 2u);
    // Agent 3 was loaded second but stands first, as the bars are kept in order of agent.
    EXPECT_EQ(m_context->hotKeyStates[0].agent, 3u);
    CharCliSkillBarForget(3);
    EXPECT_EQ(CharCliSkillBarFind(3), nullptr);
    EXPECT_NE(CharCliSkillBarFind(AGENT), nullptr);
    // A pending use and an unfinished catch-up are left on the bar, so the reset has to drop more
    // than plain slots.
    CharCliPendingUseAdd(AGENT, 10, 0);
    FakeConstSkills()[10].adrenaline = 100;
    CharCliOnSkillMsg207(AGENT, 10);
    CharCliContextReset(m_context);
    EXPECT_EQ(CharCliSkillBarFind(AGENT), nullptr);
    fr_test::UiLogTake();
    // The catch-up still queued with the views finds nothing to show.
    FakeAgentViewRunCallbacks();
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

}  // namespace
