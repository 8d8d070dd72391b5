/*
 * Runs two character views and the world view through their queues: actions, effects that wait for
 * an action, and callbacks that wait for the whole sequence. Frame plays free effects and pumps
 * actions; a blocking action moves to the sideline and hangs on a trigger until AvTriggerAdvance
 * fires it, which plays the effects attached to it. An effect attaches to the action marked last,
 * so the order of the queue calls decides what waits for what. The latest stats, m_data, change
 * when a report is queued; the shown ones, m_dataVisible, when its effect plays.
 */
#include "Ov/AgentView/Private/AvCharQueue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AvChar.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvTrigger.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeModel.h"
#include "FrUiMsgLog.h"
#include "Ov/AgentView/Api/AgentView.h"

using IAgentView::ActionChar;
using IAgentView::CTrigger;
using IAgentView::EffectChar;

namespace {

// Some expected UI texts below spell B's id out as 6, so the two must change together.
constexpr u32 AGENT_A = 5;
constexpr u32 AGENT_B = 6;
constexpr float FRAME = 1.0f / 60;

// The log handler is a plain function with no object passed to it, so its lines live in static
// storage and SetUp clears them for each test.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

void OnLog(int, const wchar* text) {
    LogLines().push_back(fr_test::Narrow(text));
}

// Counts lines that contain the text, not occurrences: a line that holds it twice counts once.
int CountLog(const char* text) {
    int count = 0;
    for (const std::string& line : LogLines())
        count += line.find(text) != std::string::npos;
    return count;
}

// Turns a UI message into one line to compare. A shake shows the agent alone, professions three
// words, a floating text its agent and colour, and the other kinds their first two words, the form
// that Msg builds for the expected side.
std::string FormatUi(u32 msgId, const void* msg) {
    switch (msgId) {
    case AV_UI_MSG_CHAR_SHAKE:
        return fr_test::UiLogHead(msgId) + " " + std::to_string(((const AvCharShakeMsg*)msg)->agentId);
    case AV_UI_MSG_CHAR_PROFESSIONS:
        return fr_test::UiLogWords(msgId, msg, 3);
    case AV_UI_TEXT: {
        const AvTextMsg* text = (const AvTextMsg*)msg;
        char color[16];
        std::snprintf(color, sizeof(color), "0x%08X", text->b);
        return fr_test::UiLogHead(msgId) + " " + std::to_string(text->agent) + " " + color;
    }
    default:
        return fr_test::UiLogWords(msgId, msg, 2);
    }
}

// A sequence callback takes no argument, so the count is kept in a file-level variable that SetUp
// sets back to 0.
int s_calls;
void Called() {
    ++s_calls;
}
// Uncounted on purpose: it gives callback actions a second function address, to cancel by and to
// find again in a trigger's m_data.
void OtherCallback() {}

template <class T>
u32 Count(const TList<T>& list) {
    u32 count = 0;
    for (T* node = list.Head(); node; node = list.Next(node))
        ++count;
    return count;
}

class AvCharQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeAgentGet() = {};
        FakeMapGet() = {};
        FakeModelGet() = {};
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakeMapGet().rect = {-6144, -6144, 6144, 6144};
        AvCameraReset();
        // The message kinds the tests compare. Damage and plain stat changes are not among them,
        // so they leave no line in the expected texts.
        static const u32 ids[] = {AV_UI_MSG_CHAR_COMBO_STAGE, AV_UI_MSG_CHAR_SKILL_DONE, AV_UI_MSG_CHAR_SHAKE,
                                  AV_UI_MSG_CHAR_LEVEL, AV_UI_MSG_CHAR_PROFESSIONS, AV_UI_TEXT};
        fr_test::UiLogStart(ids, (u32)std::size(ids), FormatUi);
        LogThrottleFlush();  // each test's lines log anew
        LogLines().clear();
        LogAddHandler(OnLog);
        s_calls = 0;
        AvInitialize();
        // The views come after AvInitialize, and no action is queued yet, so the first effect of a
        // test is free unless the test queues an action before it.
        m_a = AddChar(AGENT_A, 100);
        m_b = AddChar(AGENT_B, 200);
    }
    void TearDown() override {
        AvShutdown();
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
    }

    static CAvChar* AddChar(u32 id, float x) {
        FakeAgentRec rec;
        rec.id = id;
        rec.point = {x, 0, 0, 0};
        rec.position = {x, 0};
        rec.direction = {1, 0};
        FakeAgentGet().agents.push_back(rec);
        CAvChar* view = AvCharCreateView(id, 0, 0);
        // EXPECT and not ASSERT, since gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(view);
        return view;
    }

    // The queues' share of a view's update.
    static void Frame(CAvChar* view) {
        // The trigger clock does not move here. What the pump hangs on a trigger stays blocked
        // until the test calls AvTriggerAdvance itself.
        AvCharPlayFreeEffects(view);
        AvCharPumpActions(view);
    }
    static u32 Triggers(const CAvChar* view, u32 kind) {
        u32 count = 0;
        for (CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t))
            count += t->GetType() == kind;
        return count;
    }
    // The number of actions on the trigger of that kind. It is 0 both for an empty trigger and for
    // none at all; Triggers tells these two apart.
    static u32 Carried(const CAvChar* view, u32 kind) {
        CTrigger* t = AvCharFindTrigger(view, kind);
        return t ? Count(t->m_actions) : 0;
    }
    // Actions that have not started yet.
    static u32 Queued(const CAvChar* view) { return Count(view->m_queue.m_actionQueue); }
    // Actions that have started and now wait on a trigger. They still hold their place in the
    // sequence unless they are callback actions.
    static u32 Sidelined(const CAvChar* view) { return Count(view->m_queue.m_actionSidelineQueue); }
    // Free effects and effects waiting for another view's action alike; the effect's action
    // pointer tells them apart.
    static u32 Effects(const CAvChar* view) { return Count(view->m_queue.m_effectQueue); }
    static bool Blocked(const CAvChar* view) { return (view->m_animFlags & AV_ANIM_FLAG_BLOCKED) != 0; }
    static float ShownHealth(const CAvChar* view) {
        return view->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value;
    }
    // The trigger list is checked too, so a trigger left without actions also fails.
    static void ExpectAllEmpty(const CAvChar* view) {
        EXPECT_EQ(Queued(view), 0u);
        EXPECT_EQ(Sidelined(view), 0u);
        EXPECT_EQ(Effects(view), 0u);
        EXPECT_FALSE(view->m_triggerList.Head());
    }
    // Takes the messages out of the log, so a bare call drops what came before and the next one
    // sees only what is new.
    static std::vector<std::string> Ui() { return fr_test::UiLogTake(); }
    static std::string Msg(u32 id, u32 a, u32 b) {
        return fr_test::UiLogHead(id) + " {" + std::to_string(a) + ", " + std::to_string(b) + "}";
    }

    CAvChar* m_a = nullptr;
    CAvChar* m_b = nullptr;
};

// ---- actions

TEST_F(AvCharQueueTest, ImpactPlaysTheDamageAttachedToItAtTheNextAdvance) {
    // The impact is the last marked action when the damage is queued, so the damage attaches to
    // it. The latest health drops from 1.0 to 0.75 at once; the shown health stays at 1.0 until
    // the blow lands.
    AvCharQueueImpact(m_a);
    AvCharQueueDamage(m_b, AGENT_A, -0.25f, 0, 0);
    EXPECT_FLOAT_EQ(m_b->m_data->stats[AV_CHAR_STAT_HEALTH].value, 0.75f);

    // B's damage waits for A's blow; A's impact waits for its trigger 8.
    Frame(m_b);
    Frame(m_a);
    EXPECT_EQ(Effects(m_b), 1u);
    EXPECT_FLOAT_EQ(ShownHealth(m_b), 1.0f);
    EXPECT_TRUE(Blocked(m_a));
    EXPECT_EQ(Queued(m_a), 0u);
    EXPECT_EQ(Sidelined(m_a), 1u);
    EXPECT_EQ(Carried(m_a, AV_CHAR_TRIGGER_IMPACT), 1u);

    // The impact hands over to the end trigger within the same advance.
    AvTriggerAdvance(FRAME);
    EXPECT_EQ(Effects(m_b), 0u);
    EXPECT_FLOAT_EQ(ShownHealth(m_b), 0.75f);
    EXPECT_FALSE(Blocked(m_a));
    EXPECT_EQ(Sidelined(m_a), 0u);
    EXPECT_EQ(Triggers(m_a, AV_CHAR_TRIGGER_IMPACT) + Triggers(m_a, AV_CHAR_TRIGGER_END), 0u);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
}

TEST_F(AvCharQueueTest, BlockingActionsWaitOnTheirTriggerKind) {
    struct Row {
        const char* name;
        // A plain function pointer: rows name a queue function, or use a lambda without captures
        // to fill in the extra arguments.
        void (*queue)(CAvChar*);
        u32 kind;
        // Whether the action ends by telling the UI that the skill is done. Only the skill impact
        // and the skill end do; a skill recoil ends silently.
        bool skillDone;
    };
    const Row rows[] = {
        {"impact", AvCharQueueImpact, AV_CHAR_TRIGGER_IMPACT, false},
        {"recoil", AvCharQueueRecoil, AV_CHAR_TRIGGER_RECOIL, false},
        {"projectile", [](CAvChar* v) { AvCharQueueProjectile(v, 1, 2, 0, 0.5f, 3, 4); }, AV_CHAR_TRIGGER_END,
         false},
        {"skill impact", AvCharQueueSkillImpact, AV_CHAR_TRIGGER_IMPACT, true},
        {"skill recoil", AvCharQueueSkillRecoil, AV_CHAR_TRIGGER_RECOIL, false},
        {"skill end", AvCharQueueSkillEnd, AV_CHAR_TRIGGER_END, true},
    };
    // The same two views run through all rows, so each row has to leave A unblocked and B's queue
    // empty for the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 77 must come back in the skill-done message, and the field must be 0 afterwards even for
        // the kinds that send none.
        m_a->m_skillId = 77;
        Ui();
        row.queue(m_a);
        // B gets no Frame in this test, so its number can leave the queue only by being played
        // with A's action.
        AvCharQueueNumber(m_b, 0, 12);
        Frame(m_a);
        EXPECT_TRUE(Blocked(m_a));
        EXPECT_EQ(Carried(m_a, row.kind), 1u);
        EXPECT_TRUE(m_a->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
        AvTriggerAdvance(FRAME);
        EXPECT_FALSE(Blocked(m_a));
        EXPECT_EQ(Sidelined(m_a), 0u);
        EXPECT_EQ(Effects(m_b), 0u);
        EXPECT_EQ(m_a->m_skillId, 0u);
        const std::vector<std::string> expected =
            row.skillDone ? std::vector<std::string>{Msg(AV_UI_MSG_CHAR_SKILL_DONE, AGENT_A, 77)}
                          : std::vector<std::string>{};
        EXPECT_EQ(Ui(), expected);
    }
}

TEST_F(AvCharQueueTest, TwoImpactsInARowShareOneTrigger) {
    // The second impact needs the same trigger kind, so it joins the first: one trigger that
    // carries two actions.
    AvCharQueueImpact(m_a);
    AvCharQueueImpact(m_a);
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    Frame(m_a);
    EXPECT_EQ(Triggers(m_a, AV_CHAR_TRIGGER_IMPACT), 1u);
    EXPECT_EQ(Carried(m_a, AV_CHAR_TRIGGER_IMPACT), 2u);
    // The emote waits behind them.
    EXPECT_EQ(Queued(m_a), 1u);
    // Pumping again does not help the emote; only the trigger clock lifts the block.
    Frame(m_a);
    EXPECT_EQ(Queued(m_a), 1u);

    AvTriggerAdvance(FRAME);
    EXPECT_EQ(Sidelined(m_a), 0u);
    EXPECT_FALSE(Blocked(m_a));
    // The advance frees the view, but the emote itself plays at the next pump.
    Frame(m_a);
    EXPECT_EQ(Queued(m_a), 0u);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
}

TEST_F(AvCharQueueTest, AnOldHeadCatchesUp) {
    struct Row {
        float age;
        u32 queuedAfterPump;
    };
    // Below 2 s one pass plays until the first block; from 2 s on the
    // triggers fire at once and everything old is played.
    const Row rows[] = {{1.9f, 2}, {3.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.age);
        AvCharQueueImpact(m_a);
        AvCharQueueEmote(m_a, 0x1234, 0, 0);
        AvCharQueueImpact(m_a);
        AvCharQueueDamage(m_b, AGENT_A, -0.1f, 0, 0);
        // Time passes before anything is pumped, so all three actions have the full age when
        // AvCharPumpActions looks at them.
        AvTriggerAdvance(row.age);
        AvCharPumpActions(m_a);
        // At 1.9 s the first impact is sidelined and blocks, leaving the emote and the second
        // impact: 2. At 3.0 s the first impact's trigger fires within the pump, the emote plays
        // and the second impact leaves the queue too: 0.
        EXPECT_EQ(Queued(m_a), row.queuedAfterPump);
        if (!row.queuedAfterPump) {
            // An empty queue does not mean that all is over: one impact still sits on its trigger,
            // which is why the flush below is needed before the next row.
            EXPECT_EQ(Carried(m_a, AV_CHAR_TRIGGER_IMPACT), 1u);
        }
        m_a->FlushQueue();
        Frame(m_b);
        ExpectAllEmpty(m_a);
        EXPECT_EQ(Effects(m_b), 0u);
    }
}

TEST_F(AvCharQueueTest, ABlockedHeadLogsCongestionOnceAndPlaysOn) {
    // An animation that blocks the queue (a knock-down) and never ends.
    m_a->m_animFlags |= AV_ANIM_FLAG_BLOCKED;
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    // Twelve steps of 0.5 s make 6.0 s, at which the emote must still be waiting; the step after
    // them brings 6.5 s and lets it through.
    for (int step = 1; step <= 12; ++step) {
        AvTriggerAdvance(0.5f);
        AvCharPumpActions(m_a);
        EXPECT_EQ(Queued(m_a), 1u) << step * 0.5f;
    }
    EXPECT_EQ(CountLog("ActionChar queue congestion"), 0);
    AvTriggerAdvance(0.5f);  // 6.5 s
    AvCharPumpActions(m_a);
    EXPECT_EQ(Queued(m_a), 0u);
    EXPECT_FALSE(Blocked(m_a));
    // The block was lifted together with the log line, so this second emote plays normally and the
    // count stays at 1.
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    for (int step = 0; step < 4; ++step) {
        AvTriggerAdvance(0.5f);
        AvCharPumpActions(m_a);
    }
    EXPECT_EQ(Queued(m_a), 0u);
    EXPECT_EQ(CountLog("ActionChar queue congestion"), 1);
}

TEST_F(AvCharQueueTest, TheSequenceListCongestsAfterFiveSecondsPastThirty) {
    // Old, but the clock is not past 30 s.
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    // The emote is 29.5 s old, far more than five seconds, but so is the clock, and that keeps the
    // list from counting as congested.
    AvTriggerAdvance(29.5f);
    EXPECT_EQ(AvCharIsSequenceCongested(), 0);
    m_a->FlushQueue();
    // The clock is now at 30.0 s and the new emote starts from there. At 35.0 s its age is exactly
    // 5 s, which is not yet too old; at 35.25 s it is.
    AvTriggerAdvance(0.5f);
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    AvTriggerAdvance(5.0f);
    EXPECT_EQ(AvCharIsSequenceCongested(), 0);
    AvTriggerAdvance(0.25f);
    EXPECT_EQ(AvCharIsSequenceCongested(), 1);
    // Congestion is worked out from what is in the list now, so emptying it clears the state.
    m_a->FlushQueue();
    EXPECT_EQ(AvCharIsSequenceCongested(), 0);

    // The manager logs it and flushes the world view and every view.
    AvCharQueueCallback(nullptr, OtherCallback, 1);
    AvCharQueueImpact(m_a);
    AvCharQueueStatus(m_b, 0);
    // 4.9 s is still below the limit, and the further 0.2 s makes 5.1 s. The callback on the world
    // view does not play by itself, so it keeps the list waiting.
    AvTriggerAdvance(4.9f);
    ManagerUpdate(FRAME);
    EXPECT_EQ(CountLog("Sequence queue congestion"), 0);
    AvTriggerAdvance(0.2f);
    ManagerUpdate(FRAME);
    EXPECT_EQ(CountLog("Sequence queue congestion"), 1);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
    ExpectAllEmpty(AvCharGetWorldView());
    EXPECT_EQ(Queued(m_a) + Sidelined(m_a) + Effects(m_b), 0u);
}

TEST_F(AvCharQueueTest, ASequenceCallbackWaitsForEveryViewsActions) {
    // With nothing in the sequence the callback runs inside this very call.
    AvCharQueueSequenceCallback(Called);
    EXPECT_EQ(s_calls, 1);

    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    AvCharQueueImpact(m_b);
    AvCharQueueSequenceCallback(Called);
    AvCharQueueSequenceCallback(Called);
    EXPECT_EQ(s_calls, 1);
    // Four entries: the emote, the impact and both callbacks, since a waiting callback takes a
    // place in the sequence like an action.
    EXPECT_EQ(AvCharSequenceCount(), 4u);
    Frame(m_a);
    EXPECT_EQ(s_calls, 1);
    // The impact is only sidelined by this frame, and a sidelined action still holds back the
    // callbacks behind it.
    Frame(m_b);
    EXPECT_EQ(s_calls, 1);
    AvTriggerAdvance(FRAME);
    // Both waiting callbacks run in the same advance: 1 + 2 = 3.
    EXPECT_EQ(s_calls, 3);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
}

TEST_F(AvCharQueueTest, ACallbackActionLeavesTheSequenceAndWaitsOnItsTrigger) {
    AvCharQueueCallback(m_a, OtherCallback, 9);
    AvCharQueueLevel(m_b, 20);  // attached to the callback action
    AvCharQueueSequenceCallback(Called);
    // The sequence callback runs during this frame although the action is still on its trigger,
    // while B's level, attached to that action, has to wait for the trigger.
    Frame(m_a);
    // Out of the sequence at once; its trigger 14 holds it until the advance.
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(Carried(m_a, AV_CHAR_TRIGGER_ARRIVAL), 1u);
    // The trigger's data is the callback's address, compared as an integer because one side is a
    // function pointer.
    EXPECT_EQ((std::uintptr_t)AvCharFindTrigger(m_a, AV_CHAR_TRIGGER_ARRIVAL)->m_data,
              (std::uintptr_t)OtherCallback);
    EXPECT_EQ(m_b->m_dataVisible.level, IAgentView::CHAR_LEVEL_NONE);
    AvTriggerAdvance(FRAME);
    EXPECT_EQ(m_b->m_dataVisible.level, 20u);
    EXPECT_EQ(Sidelined(m_a), 0u);

    // On the world view it stays queued until cancelled.
    AvCharQueueCallback(nullptr, OtherCallback, 1);
    AvCharQueueCallback(nullptr, Called, 2);
    // This one waits behind both callback actions on the world view.
    AvCharQueueSequenceCallback(Called);
    CAvChar* world = AvCharGetWorldView();
    EXPECT_EQ(Queued(world), 2u);
    // Cancelling goes by function: only the action with this address is removed. The count stays
    // at 1, since Called is still queued ahead of the sequence callback.
    AvCharCancelCallback(OtherCallback);
    EXPECT_EQ(Queued(world), 1u);
    EXPECT_EQ(s_calls, 1);
    AvCharCancelCallback(Called);
    EXPECT_EQ(Queued(world), 0u);
    // The extra call comes from the sequence callback, which now has nothing before it. The
    // cancelled action does not run its function; that would make 3.
    EXPECT_EQ(s_calls, 2);
    AvCharCancelCallback(Called);  // none left: nothing happens
}

TEST_F(AvCharQueueTest, FlushQueueLeavesEveryListEmpty) {
    AvCharQueueImpact(m_a);
    AvCharQueueDamage(m_b, AGENT_A, -0.5f, 0, 0);
    AvCharQueueRecoil(m_a);
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    AvCharQueueCallback(m_a, OtherCallback, 3);
    AvCharQueueShake(m_b);
    AvCharSetComboStage(m_a, 2);
    AvCharQueueSkillEnd(m_a);
    // Brings the queue into a mixed state before the flush: some actions sidelined on a trigger
    // and the rest still queued behind the block.
    Frame(m_a);
    ASSERT_TRUE(Blocked(m_a));
    AvCharQueueCallback(nullptr, OtherCallback, 4);
    // Waits for A's actions and for the callback on the world view, so flushing A alone must not
    // run it.
    AvCharQueueSequenceCallback(Called);
    Ui();

    m_a->FlushQueue();
    ExpectAllEmpty(m_a);
    EXPECT_FALSE(Blocked(m_a));
    // B's effects waited for A's actions and played with them.
    EXPECT_EQ(Effects(m_b), 0u);
    EXPECT_FLOAT_EQ(ShownHealth(m_b), 0.5f);
    // A's own effects are played by the flush, not dropped, so the stage queued above is now in
    // force.
    EXPECT_EQ(m_a->m_comboStage, 2u);
    EXPECT_EQ(s_calls, 0);

    AvCharFlushWorldView();
    ExpectAllEmpty(AvCharGetWorldView());
    // Flushing the world view removes the last action ahead of the sequence callback, which then
    // runs once.
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
}

TEST_F(AvCharQueueTest, ABurstOfReportsPlaysOnAndFlushesWithoutStopping) {
    // More actions than one pass plays: the rest play at the next frame.
    for (int i = 0; i < 600; ++i)
        AvCharQueueEmote(m_a, 0x1234, 0, 0);
    Frame(m_a);
    // 600 emotes less the 500 one pass plays leave 100 for the next frame.
    EXPECT_EQ(Queued(m_a), 100u);
    EXPECT_EQ(CountLog("ActionChar queue: 500 actions in one pass"), 1);
    Frame(m_a);
    EXPECT_EQ(Queued(m_a), 0u);

    // Blocks interleaved with plain actions need more drain passes than a
    // flush takes: what is left is released unplayed, with B's effects
    // going free.
    for (int i = 0; i < 300; ++i) {
        AvCharQueueImpact(m_a);
        AvCharQueueEmote(m_a, 0x1234, 0, 0);
    }
    // With the 300 pairs this makes 601 actions. The last impact is the one B's number attaches
    // to, so the number hangs on an action that the flush does not get to play.
    AvCharQueueImpact(m_a);
    AvCharQueueNumber(m_b, 0, 1);
    AvCharQueueSequenceCallback(Called);
    m_a->FlushQueue();
    ExpectAllEmpty(m_a);
    // The callback still runs, and only once: releasing an action unplayed takes it out of the
    // sequence just as playing it does.
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(CountLog("released unplayed"), 1);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
    // The number lost its action in the flush and is now free, so B's next frame plays it.
    Frame(m_b);
    EXPECT_EQ(Effects(m_b), 0u);
}

TEST_F(AvCharQueueTest, CreatingOperationsSetArgumentsAndMarks) {
    // Marks: an attachable action names its view, the others name none,
    // and some leave them as they were.
    struct Row {
        const char* name;
        void (*queue)(CAvChar*);
        u32 code;
        // Whether the mark names A. If not, its agent is 0 and an effect queued next is free.
        bool marksView;
        // The call leaves the earlier mark alone. When this is set marksView is not looked at.
        bool unchanged;
    };
    const Row rows[] = {
        {"impact", AvCharQueueImpact, ACTION_CHAR_IMPACT, true, false},
        {"attack stop", AvCharQueueAttackStop, ACTION_CHAR_ATTACK_STOP, false, true},
        {"attack", [](CAvChar* v) { AvCharQueueAttack(v, 7, 2); }, ACTION_CHAR_ATTACK, false, false},
        {"emote", [](CAvChar* v) { AvCharQueueEmote(v, 0x55, 1, 8); }, ACTION_CHAR_EMOTE, false, false},
        {"equip", [](CAvChar* v) { AvCharQueueEquip(v, 1, 300); }, ACTION_CHAR_EQUIP, false, false},
        {"projectile", [](CAvChar* v) { AvCharQueueProjectile(v, 1, 2, 3, 0.5f, 4, 5); },
         ACTION_CHAR_PROJECTILE, true, false},
        {"pick up", [](CAvChar* v) { AvCharQueuePickUp(v, 9); }, ACTION_CHAR_PICK_UP, false, false},
        {"attach parts", AvCharQueueAttachParts, ACTION_CHAR_ATTACH_PARTS, false, false},
        {"skill recoil", AvCharQueueSkillRecoil, ACTION_CHAR_SKILL_RECOIL, true, false},
        {"attack interrupt", AvCharQueueAttackInterrupt, ACTION_CHAR_ATTACK_INTERRUPT, false, true},
        {"attack skill", [](CAvChar* v) { AvCharQueueAttackSkill(v, 7, 40); }, ACTION_CHAR_ATTACK_SKILL, false,
         false},
        {"skill interrupt", AvCharQueueSkillInterrupt, ACTION_CHAR_SKILL_INTERRUPT, false, true},
        {"skill duration", [](CAvChar* v) { AvCharQueueSkillDuration(v, 1.5f); }, ACTION_CHAR_SKILL_DURATION,
         false, true},
        {"skill", [](CAvChar* v) { AvCharQueueSkill(v, 7, 40); }, ACTION_CHAR_SKILL, false, false},
        {"unequip", [](CAvChar* v) { AvCharQueueUnequip(v, 1); }, ACTION_CHAR_UNEQUIP, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives the mark a known value that belongs to the other view, so a call that leaves it
        // unchanged can be told from one that sets it.
        AvCharQueueRecoil(m_b);  // marks {recoil, B}
        row.queue(m_a);
        const ActionChar* action = m_a->m_queue.m_actionQueue.Tail();
        ASSERT_TRUE(action);
        EXPECT_EQ(action->code, row.code);
        EXPECT_EQ(action->agent, AGENT_A);
        u32 code, agent;
        AvCharGetLastAction(&code, &agent);
        if (row.unchanged) {
            EXPECT_EQ(code, (u32)ACTION_CHAR_RECOIL);
            EXPECT_EQ(agent, AGENT_B);
        } else {
            EXPECT_EQ(code, row.code);
            EXPECT_EQ(agent, row.marksView ? AGENT_A : 0u);
        }
        // Both queues are emptied, so that Tail gives the action queued by the next row.
        m_a->FlushQueue();
        m_b->FlushQueue();
    }

    // Arguments by code, and the next-attack mark taken once.
    AvCharMarkNextAttack();
    // The mark for the next attack goes into param[5] of the first attack only: 1 here and 0 in
    // the attack skill queued after it.
    AvCharQueueAttack(m_a, 7, 2);
    AvCharQueueAttackSkill(m_a, 8, 40);
    AvCharQueueProjectile(m_a, 1.5f, 2.5f, 3, 0.75f, 4, 5);
    const ActionChar* attack = m_a->m_queue.m_actionQueue.Head();
    const ActionChar* skill = m_a->m_queue.m_actionQueue.Next(attack);
    const ActionChar* shot = m_a->m_queue.m_actionQueue.Tail();
    EXPECT_EQ(attack->param[0].u, 7u);
    EXPECT_EQ(attack->param[2].u, 2u);
    EXPECT_EQ(attack->param[5].u, 1u);
    EXPECT_EQ(skill->param[2].u, 40u);
    EXPECT_EQ(skill->param[5].u, 0u);
    // The projectile's arguments are stored in another order than they are passed: the last, 5,
    // comes first, then 0.75 and 4, then the point 1.5 and 2.5, then 3. Each slot is read through
    // the member it was written as, u or f.
    EXPECT_EQ(shot->param[0].u, 5u);
    EXPECT_FLOAT_EQ(shot->param[1].f, 0.75f);
    EXPECT_EQ(shot->param[2].u, 4u);
    EXPECT_FLOAT_EQ(shot->param[3].f, 1.5f);
    EXPECT_FLOAT_EQ(shot->param[4].f, 2.5f);
    EXPECT_EQ(shot->param[5].u, 3u);
}

TEST_F(AvCharQueueTest, FreeingAViewsQueuesFreesTheEffectsWaitingForIt) {
    AvCharQueueImpact(m_a);
    AvCharQueueDamage(m_b, AGENT_A, -0.25f, 0, 0);
    AvCharSetComboStage(m_a, 4);
    AvCharQueueSequenceCallback(Called);
    // Sidelines the impact, so AvCharFreeQueues has to clear an action that hangs on a trigger and
    // not just a queued one.
    Frame(m_a);
    // As the view's destructor does: nothing of A plays, the callback runs.
    AvCharFreeQueues(m_a);
    EXPECT_EQ(s_calls, 1);
    // Unlike FlushQueue this plays nothing: A's own combo stage is dropped and the field stays at
    // 0.
    EXPECT_EQ(m_a->m_comboStage, 0u);
    EXPECT_EQ(Effects(m_a), 0u);
    // B's damage lost its action and plays as a free effect.
    ASSERT_EQ(Effects(m_b), 1u);
    // The effect outlives the action it waited for. Its pointer must be cleared, or B would wait
    // for, or read, an action that no longer exists.
    EXPECT_FALSE(m_b->m_queue.m_effectQueue.Head()->action);
    Frame(m_b);
    EXPECT_EQ(Effects(m_b), 0u);
    EXPECT_FLOAT_EQ(ShownHealth(m_b), 0.75f);
    EXPECT_EQ(AvCharSequenceCount(), 0u);
}

// ---- effects

TEST_F(AvCharQueueTest, AFreeEffectPlaysAtTheNextUpdate) {
    // No action has been queued, so all three effects are free. Even so they wait for the view's
    // update: neither the stage nor any message shows before Frame.
    AvCharSetComboStage(m_b, 2);
    AvCharQueueDamage(m_b, AGENT_A, -0.5f, 0, 0);
    AvCharQueueShake(m_b);
    EXPECT_EQ(m_b->m_comboStage, 0u);
    EXPECT_TRUE(Ui().empty());
    Frame(m_b);
    EXPECT_EQ(m_b->m_comboStage, 2u);
    // The messages come in the order of queueing. The damage between them shows only in the
    // health.
    EXPECT_EQ(Ui(), (std::vector<std::string>{Msg(AV_UI_MSG_CHAR_COMBO_STAGE, AGENT_B, 2),
                                              fr_test::UiLogHead(AV_UI_MSG_CHAR_SHAKE) + " 6"}));
    // Nothing waits any more: the shown stats are the latest.
    EXPECT_FLOAT_EQ(ShownHealth(m_b), 0.5f);
}

TEST_F(AvCharQueueTest, EffectsPlayInQueueOrderBehindAWaitingOne) {
    AvCharQueueImpact(m_a);
    AvCharSetComboStage(m_b, 3);  // waits for A's blow
    // The emote names no view in the mark, so the level queued next attaches to nothing.
    AvCharQueueEmote(m_a, 0x1234, 0, 0);
    AvCharQueueLevel(m_b, 30);  // free, but behind the waiting one
    Frame(m_b);
    EXPECT_EQ(Effects(m_b), 2u);
    Frame(m_a);
    AvTriggerAdvance(FRAME);
    // The advance plays the stage with A's blow and then the level that was held up behind it,
    // without a further Frame on B.
    EXPECT_EQ(Effects(m_b), 0u);
    EXPECT_EQ(m_b->m_comboStage, 3u);
    EXPECT_EQ(m_b->m_dataVisible.level, 30u);
    EXPECT_EQ(Ui(), (std::vector<std::string>{Msg(AV_UI_MSG_CHAR_COMBO_STAGE, AGENT_B, 3),
                                              Msg(AV_UI_MSG_CHAR_LEVEL, AGENT_B, 30)}));
}

TEST_F(AvCharQueueTest, FloatingTextsTakeTheirColours) {
    AvCharQueueNumberText(m_b, 25);
    const u32 colors[] = {0xFF0000FF, 0xFFFF0000, 0xFFFADC46, 0xFF7D6E96, 0xFFFFFFFF, 0xFFFFFFFF};
    // Indexes 0 to 3 have colours of their own; 4 and 0xFFFFFFFF lie beyond them and both come out
    // white.
    const u32 indexes[] = {0, 1, 2, 3, 4, 0xFFFFFFFF};
    for (u32 index : indexes)
        AvCharQueueColoredText(m_b, index, -3);
    Frame(m_b);
    // The plain number text was queued first and is green, so it heads the list and the six
    // coloured ones follow in order.
    std::vector<std::string> expected = {fr_test::UiLogHead(AV_UI_TEXT) + " 6 0xFF00FF00"};
    for (u32 color : colors) {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08X", color);
        expected.push_back(fr_test::UiLogHead(AV_UI_TEXT) + " 6 " + text);
    }
    EXPECT_EQ(Ui(), expected);
}

TEST_F(AvCharQueueTest, ComboStageZeroDropsTheWaitingStage) {
    AvCharQueueImpact(m_a);
    AvCharSetComboStage(m_b, 3);
    // Stage 0 does not wait for the blow: it takes the queued stage 3 out and reports 0 to the UI
    // at once.
    AvCharSetComboStage(m_b, 0);
    EXPECT_EQ(Effects(m_b), 0u);
    EXPECT_EQ(m_b->m_comboStage, 0u);
    EXPECT_EQ(Ui(), (std::vector<std::string>{Msg(AV_UI_MSG_CHAR_COMBO_STAGE, AGENT_B, 0)}));
    Frame(m_a);
    AvTriggerAdvance(FRAME);
    // When the blow lands the dropped stage must not come back, neither in the field nor as a
    // message.
    EXPECT_EQ(m_b->m_comboStage, 0u);
    EXPECT_TRUE(Ui().empty());
}

TEST_F(AvCharQueueTest, APointEffectPlaysOnTheWorldView) {
    CAvChar* world = AvCharGetWorldView();
    const u32 ghosts = AvGhostLiveCount();
    // With no action to wait for, the effect is played within the call, so the ghost is there
    // without any Frame.
    AvCharQueuePointEffect(10, 20, 0, 0, 5, 2.0f, 0);
    EXPECT_EQ(AvGhostLiveCount(), ghosts + 1);
    EXPECT_EQ(Effects(world), 0u);

    // Attached to A's blow, it still waits in the world view's queue.
    AvCharQueueImpact(m_a);
    AvCharQueuePointEffect(10, 20, 0, 0, 5, 1000.0f, 0);
    EXPECT_EQ(Effects(world), 1u);
    EXPECT_EQ(Effects(m_a), 0u);
    // The size of 1000 is more than a byte can hold and is kept as its top value, 255, instead of
    // wrapping round.
    EXPECT_EQ(world->m_queue.m_effectQueue.Head()->bytes[0], 255u);
    Frame(m_a);
    // The world view is never framed here; it is A's action that plays the effect waiting in the
    // world view's queue.
    AvTriggerAdvance(FRAME);
    EXPECT_EQ(Effects(world), 0u);
    EXPECT_EQ(AvGhostLiveCount(), ghosts + 2);

    // A point that is not a number makes nothing.
    AvCharQueuePointEffect(__builtin_nanf(""), 20, 0, 0, 5, 1.0f, 0);
    EXPECT_EQ(Effects(world), 0u);
    EXPECT_EQ(CountLog("not finite"), 1);
}

TEST_F(AvCharQueueTest, StatsOutsideTheTwoAreDropped) {
    // A copy of the whole record, so the comparison below catches a dropped call that changes any
    // field, not just the stat it named.
    const IAgentView::CCharData before = *m_b->m_data;
    AvCharQueueStatChange(m_b, 0, 2, -0.5f, 0, 0);
    AvCharSetStatCap(m_b, 2, 0.5f, 0);
    AvCharSetStatMax(m_b, 7, 100);
    AvCharSetStatRate(m_b, 2, 1);
    AvCharSetStatValue(m_b, 0xFFFFFFFF, 0.5f);
    // The energy call takes the energy stat only, so a valid index such as health is refused here
    // as well.
    AvCharQueueEnergy(m_b, AV_CHAR_STAT_HEALTH, -0.5f);
    EXPECT_EQ(Effects(m_b), 0u);
    EXPECT_EQ(std::memcmp(&before, m_b->m_data, sizeof(before)), 0);
    // One source line logs a burst of a few, then counts the rest.
    EXPECT_EQ(CountLog("AvCharQueueStatChange: stat 2 dropped"), 1);
    // A lower bound, because throttling can hold back some of the lines.
    EXPECT_GE(CountLog("dropped"), 3);

    AvCharQueueEnergy(m_b, AV_CHAR_STAT_ENERGY, -0.25f);
    // With this flag the latest value stays at 1.0, but the effect is still queued, which makes
    // two with the energy change.
    AvCharQueueStatChange(m_b, 0, AV_CHAR_STAT_HEALTH, -0.5f, 0, EFFECT_STAT_FLAG_KEEP_DATA);
    EXPECT_FLOAT_EQ(m_b->m_data->stats[AV_CHAR_STAT_ENERGY].value, 0.75f);
    EXPECT_FLOAT_EQ(m_b->m_data->stats[AV_CHAR_STAT_HEALTH].value, 1.0f);
    EXPECT_EQ(Effects(m_b), 2u);
}

TEST_F(AvCharQueueTest, SettersChangeTheLatestAtOnceAndTheShownWhenPlayed) {
    // Without this action the setters' effects would be free, and the test could not tell the
    // latest values from the shown ones.
    AvCharQueueImpact(m_a);
    AvCharSetStatMax(m_b, AV_CHAR_STAT_HEALTH, 100);  // never shown: shown at once
    // A maximum of 100 is already shown, so this one waits: the latest is 200 while 100 stays
    // visible until the blow lands.
    AvCharSetStatMax(m_b, AV_CHAR_STAT_HEALTH, 200);
    AvCharSetStatRate(m_b, AV_CHAR_STAT_ENERGY, 0.5f);
    // Death reaches into the latest data at once and stops the rate of 0.5 set just before. The
    // shown-dead flag is also set without waiting, while the visible status changes only when the
    // effect plays.
    AvCharSetStatusNow(m_b, CHAR_STATUS_DEAD);
    EXPECT_EQ(m_b->m_data->stats[AV_CHAR_STAT_HEALTH].max, 200u);
    EXPECT_EQ(m_b->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].max, 100u);
    EXPECT_TRUE(m_b->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD);
    EXPECT_FLOAT_EQ(m_b->m_data->stats[AV_CHAR_STAT_ENERGY].valueRate, 0.0f);
    EXPECT_FLOAT_EQ(m_b->m_dataVisible.stats[AV_CHAR_STAT_ENERGY].valueRate, 0.0f);
    Frame(m_a);
    AvTriggerAdvance(FRAME);
    EXPECT_EQ(m_b->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].max, 200u);
    // The rate showed, then the death played after it stopped the stats.
    EXPECT_FLOAT_EQ(m_b->m_dataVisible.stats[AV_CHAR_STAT_ENERGY].valueRate, 0.0f);
    EXPECT_TRUE(m_b->m_dataVisible.TestStatus(CHAR_STATUS_DEAD));
    // Status 0 takes the flag back, so it follows the status both ways.
    AvCharSetStatusNow(m_b, 0);
    EXPECT_FALSE(m_b->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD);

    Ui();
    // Writes the latest and the shown level together, which is why both are checked without a
    // Frame.
    AvCharSetLevelNow(m_b, 12);
    AvCharSetProfessions(m_b, 3, 4);
    EXPECT_EQ(m_b->m_data->level, 12u);
    EXPECT_EQ(m_b->m_dataVisible.level, 12u);
    EXPECT_EQ(m_b->m_dataVisible.secondaryProfession, 4u);
    EXPECT_EQ(Ui(), (std::vector<std::string>{Msg(AV_UI_MSG_CHAR_LEVEL, AGENT_B, 12),
                                              fr_test::UiLogHead(AV_UI_MSG_CHAR_PROFESSIONS) + " {6, 3, 4}"}));
}

}  // namespace
