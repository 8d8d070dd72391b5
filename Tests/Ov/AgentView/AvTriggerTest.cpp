/*
 * Drives the trigger queue of the agent view through its public calls and compares what fires, and
 * in what order, with an expected list. Handlers append a trigger's data value to one shared list,
 * which the fixture empties before a test; the tests then step the clock with AvTriggerAdvance and
 * read that list. The first test checks the queue against a simple model under random operations,
 * the later ones pin single edge cases: rounding, handlers that touch the queue, odd delays and
 * shutdown. The last one leaves the clock alone and covers the pooled action and effect records
 * that hang on a trigger.
 */
#include "AvState.h"
#include "Ov/AgentView/Private/AvTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <random>
#include <set>
#include <vector>

using IAgentView::ActionChar;
using IAgentView::CTrigger;
using IAgentView::EffectChar;

namespace {

using TriggerList = LIST_DECLARE(CTrigger, m_link);

// Function-local so that plain function handlers can reach it without captured state. It outlives
// a single test, hence the clear in SetUp.
std::vector<std::uintptr_t>& TriggerFired()
{
    static std::vector<std::uintptr_t> s_fired;
    return s_fired;
}

// Stands in for a real handler: m_data is the id given at creation, so the list shows which
// triggers ran and in which order. IsFiring has to hold for as long as the handler runs.
void TriggerRecord(CTrigger* trigger)
{
    EXPECT_TRUE(trigger->IsFiring());
    TriggerFired().push_back(trigger->m_data);
}

class AvTriggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AvTestReset();
        TriggerFired().clear();
    }
    void TearDown() override
    {
        // Also disposes of triggers a test leaves queued, such as the one with an infinite delay.
        // It runs before the record pools go, since a trigger's m_actions list can link records
        // from them.
        AvTriggerShutdown();
        AvCharRecordPoolsShutdown();
    }
};

// The queue against a plain priority queue with lazy cancellation: random
// creations, cancellations, re-timings (a cancel and a new trigger, as the
// views do) and clock steps fire the same triggers in the same order. Delays
// on a coarse grid make many triggers fall due together; those fire in the
// order they were made.
TEST_F(AvTriggerTest, RandomOperationsFireInTheOrderOfAPriorityQueue)
{
    struct Due {
        float due;
        u32 serial;
        std::uintptr_t id;
        bool operator<(const Due& other) const
        {
            // Reversed on purpose: std::priority_queue keeps the largest element on top, so the
            // earliest due time, and among equal ones the lowest serial, has to compare as
            // largest.
            return due != other.due ? due > other.due : serial > other.serial;
        }
    };
    std::priority_queue<Due> model;
    std::set<std::uintptr_t> cancelled;
    std::vector<std::uintptr_t> modelFired;
    double clock = 0;
    u32 serial = 0;

    std::vector<std::pair<std::uintptr_t, CTrigger*>> pending;  // by id, those not yet fired or cancelled
    std::uintptr_t nextId = 1;
    // A fixed seed, and mt19937's sequence is set by the standard, so a failure repeats with the
    // same operations.
    std::mt19937 random(62);
    auto create = [&](float delay) {
        const std::uintptr_t id = nextId++;
        CTrigger* trigger = AvTriggerCreate(20, delay, id, nullptr, TriggerRecord);
        // The due time is a single-precision sum, and the model computes it with the same
        // expression so that both sides can be compared exactly.
        EXPECT_EQ(trigger->GetDue(), (float)clock + delay);
        model.push({(float)clock + delay, serial++, id});
        pending.push_back({id, trigger});
    };
    auto cancelAt = [&](size_t index) {
        AvTriggerCancel(pending[index].second);
        // A priority_queue cannot drop an element from its middle; the id is noted here and
        // skipped when it reaches the top.
        cancelled.insert(pending[index].first);
        pending.erase(pending.begin() + (long)index);
    };
    auto advance = [&](float seconds) {
        AvTriggerAdvance(seconds);
        clock += seconds;
        const float now = (float)clock;
        while (!model.empty() && model.top().due <= now) {
            if (!cancelled.count(model.top().id))
                modelFired.push_back(model.top().id);
            model.pop();
        }
        // Fired triggers must leave pending before the next operation, or cancelAt could pass on
        // the pointer of a trigger already delivered.
        std::erase_if(pending, [&](const auto& entry) {
            return std::find(modelFired.begin(), modelFired.end(), entry.first) != modelFired.end();
        });
        // A failing ASSERT in a lambda only leaves the lambda; the loop below goes on.
        ASSERT_EQ(TriggerFired(), modelFired);
    };

    for (int op = 0; op < 500; ++op) {
        const u32 roll = random() % 10;
        // Of ten rolls, 0 to 4 create, 5 cancels, 6 and 7 re-time, 8 and 9 advance. With nothing
        // pending it creates, which also avoids a remainder by zero in the other branches.
        if (roll < 5 || pending.empty()) {
            create((float)(random() % 12) * 0.25f);
        } else if (roll < 6) {
            cancelAt(random() % pending.size());
        } else if (roll < 8) {
            const size_t index = random() % pending.size();
            cancelAt(index);
            // The replacement has a new serial, so it queues behind others already due at the same
            // time.
            create((float)(random() % 12) * 0.25f);
        } else {
            advance((float)(random() % 5) * 0.125f);
        }
        ASSERT_EQ(AvTriggerQueuedCount(), pending.size());
    }
    // The longest delay is 11 * 0.25 = 2.75, so this step drains whatever is left.
    advance(100.0f);
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    EXPECT_GT(TriggerFired().size(), 100u);
}

TEST_F(AvTriggerTest, DueAtTheClockFiresAndSoDoesOneMadeWithNoDelayDuringDelivery)
{
    AvTriggerAdvance(0.1f);  // a clock that single precision does not hold exactly
    AvTriggerCreate(20, 0.5f, 1, nullptr, TriggerRecord);
    AvTriggerCreate(20, 0.5000001f, 2, nullptr, TriggerRecord);
    AvTriggerCreate(20, 0.0f, 3, nullptr, [](CTrigger* trigger) {
        TriggerRecord(trigger);
        // Made while the queue is being delivered and due at the current clock, so it fires within
        // the same advance.
        AvTriggerCreate(20, 0.0f, 4, nullptr, TriggerRecord);
    });
    AvTriggerAdvance(0.0f);
    EXPECT_EQ(TriggerFired(), (std::vector<std::uintptr_t>{3, 4}));
    // 0.1f + 0.5f rounds to 0.60000002 in single precision, slightly above the exact sum
    // 0.6000000015. Trigger 1 is thus due only if the clock is rounded the same way before
    // comparing; trigger 2, at about 0.60000014, stays queued.
    AvTriggerAdvance(0.5f);
    EXPECT_EQ(TriggerFired(), (std::vector<std::uintptr_t>{3, 4, 1}));
    EXPECT_EQ(AvTriggerQueuedCount(), 1u);
    EXPECT_NEAR(AvTriggerGetTime(), 0.6, 1e-6);
}

TEST_F(AvTriggerTest, CancelAndFireLeaveTheOwnersListAndADeliveredTriggerIsFreedOnce)
{
    TriggerList owned;
    CTrigger* a = AvTriggerCreate(20, 1.0f, 1, nullptr, TriggerRecord);
    CTrigger* b = AvTriggerCreate(20, 2.0f, 2, nullptr, TriggerRecord);
    CTrigger* c = AvTriggerCreate(20, 3.0f, 3, nullptr, TriggerRecord);
    owned.Link(a);
    owned.Link(b);
    owned.Link(c);

    AvTriggerFire(b);  // now, ahead of its time
    EXPECT_EQ(TriggerFired(), (std::vector<std::uintptr_t>{2}));
    AvTriggerCancel(a);
    EXPECT_EQ(owned.Head(), c);
    EXPECT_EQ(AvTriggerQueuedCount(), 1u);

    // A handler that cancels its own trigger, fires it again and cancels a
    // later one: each is taken out once, and the later one never fires.
    static CTrigger* s_later;
    // Static so that the handler below can use it without a capture.
    s_later = AvTriggerCreate(20, 5.0f, 5, nullptr, TriggerRecord);
    owned.Link(s_later);
    CTrigger* self = AvTriggerCreate(20, 4.0f, 4, nullptr, [](CTrigger* trigger) {
        TriggerRecord(trigger);
        AvTriggerCancel(trigger);
        AvTriggerFire(trigger);
        AvTriggerCancel(s_later);
    });
    owned.Link(self);
    AvTriggerAdvance(10.0f);
    EXPECT_EQ(TriggerFired(), (std::vector<std::uintptr_t>{2, 3, 4}));
    EXPECT_TRUE(owned.Empty());
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
}

TEST_F(AvTriggerTest, ADelayThatIsNoNumberHoldsNothingBack)
{
    AvTriggerCreate(20, 1.0f, 1, nullptr, TriggerRecord);
    AvTriggerCreate(20, std::numeric_limits<float>::quiet_NaN(), 2, nullptr, TriggerRecord);
    AvTriggerCreate(20, std::numeric_limits<float>::infinity(), 3, nullptr, TriggerRecord);
    AvTriggerAdvance(1.0f);
    // The NaN delay comes out ahead of trigger 1 although it was made later, and it does not block
    // the triggers behind it.
    EXPECT_EQ(TriggerFired(), (std::vector<std::uintptr_t>{2, 1}));
    EXPECT_EQ(AvTriggerQueuedCount(), 1u);  // the infinite one waits for ever
}

TEST_F(AvTriggerTest, ShutdownFreesTheQueueAndStopsTheClock)
{
    TriggerList owned;
    for (int i = 0; i < 40; ++i)
        owned.Link(AvTriggerCreate(20, (float)i, (std::uintptr_t)i, nullptr, TriggerRecord));
    // Fires 0, 1 and 2; the other 37 are still queued and linked in owned when the shutdown comes.
    AvTriggerAdvance(2.5f);
    AvTriggerShutdown();
    EXPECT_TRUE(owned.Empty());
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    EXPECT_EQ(AvTriggerGetTime(), 0.0);
    // The queue works again after a shutdown.
    AvTriggerCreate(20, 0.25f, 99, nullptr, TriggerRecord);
    // Fires only because the clock restarted at zero together with the queue.
    AvTriggerAdvance(0.25f);
    EXPECT_EQ(TriggerFired().back(), 99u);
}

TEST_F(AvTriggerTest, FreedRecordsLeaveEveryListAndDetachTheirEffects)
{
    LIST_DECLARE(ActionChar, queueLink) queue;
    LIST_DECLARE(ActionChar, sequenceLink) sequence;
    LIST_DECLARE(EffectChar, queueLink) effects;
    CTrigger* trigger = AvTriggerCreate(20, 1.0f, 1, nullptr, TriggerRecord);

    ActionChar* action = AvActionCharAlloc();
    EXPECT_FALSE(action->queueLink.IsLinked());
    EXPECT_TRUE(action->effects.Empty());
    queue.Link(action);
    sequence.Link(action);
    // The record now sits in three lists at once through three separate links, and freeing it has
    // to undo them all.
    trigger->m_actions.Link(action);
    EffectChar* first = AvEffectCharAlloc();
    EffectChar* second = AvEffectCharAlloc();
    for (EffectChar* effect : {first, second}) {
        effect->action = action;
        action->effects.Link(effect);
        effects.Link(effect);
    }

    AvActionCharFree(action);
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(sequence.Empty());
    EXPECT_TRUE(trigger->m_actions.Empty());
    EXPECT_FALSE(first->action);
    EXPECT_FALSE(second->effectLink.IsLinked());
    EXPECT_EQ(effects.Head(), first);  // detached, not freed

    // The pool hands the record out again clean.
    ActionChar* again = AvActionCharAlloc();
    // The fields must be reset on reuse, or a new action would start with the code and links of
    // the last one.
    EXPECT_EQ(again->code, 0u);
    EXPECT_FALSE(again->triggerLink.IsLinked());
    AvActionCharFree(again);

    AvEffectCharFree(first);
    EXPECT_EQ(effects.Head(), second);
    AvEffectCharFree(second);
    EXPECT_TRUE(effects.Empty());
}

}  // namespace
