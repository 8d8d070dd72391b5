// The character client's reports handed to the entries that show them.
#include <bit>

#include "AvCharFixture.h"
#include "AvCharQueue.h"

namespace {

using namespace av_char_test;
using IAgentView::ActionChar;
using IAgentView::EffectChar;

constexpr u32 NONE = 0xFFFFFFFF;

class AvShowTest : public CharViews {};

u32 LastAction(const CAvChar* view)
{
    const ActionChar* action = view->m_queue.m_actionQueue.Tail();
    return action ? action->code : NONE;
}

u32 LastEffect(const CAvChar* view)
{
    const EffectChar* effect = view->m_queue.m_effectQueue.Tail();
    return effect ? effect->kind : NONE;
}

TEST_F(AvShowTest, KindsQueueTheirActionOrEffect)
{
    struct Row {
        EAvShow kind;
        AvValues values;
        u32 action;  // the code at the queue's tail afterwards, NONE: unchanged
        u32 effect;
    };
    const Row rows[] = {
        {AV_SHOW_EVENT, {{4, 6}}, ACTION_CHAR_ATTACK, NONE},
        {AV_SHOW_EVENT, {{1}}, ACTION_CHAR_IMPACT, NONE},
        {AV_SHOW_EVENT, {{2}}, ACTION_CHAR_RECOIL, NONE},
        {AV_SHOW_EVENT, {{3}}, ACTION_CHAR_ATTACK_STOP, NONE},
        {AV_SHOW_EVENT, {{50, 6, 321}}, ACTION_CHAR_SKILL, NONE},
        {AV_SHOW_EVENT, {{9}}, ACTION_CHAR_SKILL_END, NONE},
        {AV_SHOW_EVENT, {{11}}, ACTION_CHAR_SKILL_INTERRUPT, NONE},
        {AV_SHOW_EVENT, {{38, 6, 500}}, ACTION_CHAR_PROJECTILE, NONE},
        {AV_SHOW_EVENT, {{20, 6, 1}}, NONE, EFFECT_CHAR_AVOID},
        {AV_SHOW_EVENT, {{21, 5, 1500}}, NONE, EFFECT_CHAR_KNOCK_DOWN},
        {AV_SHOW_EQUIP_SET, {{0, 77}}, ACTION_CHAR_EQUIP, NONE},
        {AV_SHOW_EQUIP_CLEAR, {{1}}, ACTION_CHAR_UNEQUIP, NONE},
        {AV_SHOW_AURA, {{3, 1}}, NONE, EFFECT_CHAR_AURA},
        {AV_SHOW_FLAGS_A, {{0x1000}}, NONE, EFFECT_CHAR_STATUS},
        {AV_SHOW_FLOAT_VALUE, {{0, 44, 6}, {-0.25f}}, NONE, EFFECT_CHAR_DAMAGE},
        {AV_SHOW_FLOAT_VALUE, {{1, 44, 6}, {0.25f}}, NONE, EFFECT_CHAR_STAT_CHANGE},
        {AV_SHOW_FLOAT_VALUE, {{2, 44, 6}, {0.25f}}, NONE, EFFECT_CHAR_STAT_CHANGE},
        {AV_SHOW_FLOAT_POOL, {{0, 0}, {0.5f}}, NONE, EFFECT_CHAR_ENERGY},
        {AV_SHOW_CLASS_VALUE, {{20}}, NONE, EFFECT_CHAR_LEVEL},
        {AV_SHOW_VIEW_BYTE, {{2}}, NONE, EFFECT_CHAR_COMBO_STAGE},
        {AV_SHOW_EFFECT_WORD4, {{6, 0, 0, 9}}, NONE, EFFECT_CHAR_EFFECT_MODEL},
        {AV_SHOW_STAT_AMOUNT, {{25}}, NONE, EFFECT_CHAR_NUMBER_TEXT},
        {AV_SHOW_STAT_TYPED, {{1, 25}}, NONE, EFFECT_CHAR_COLORED_TEXT},
        // Shown by no entry, and event kinds without one: nothing queued.
        {AV_SHOW_MOVE, {{0, 1, 2, 3}, {10.0f, 20.0f}}, NONE, NONE},
        {AV_SHOW_EVENT, {{28, 1, 0x10}}, NONE, NONE},
    };
    Make(6, 400.0f, 100.0f);
    for (const Row& row : rows) {
        // A fresh view per row: its queues start empty.
        AvCharDestroy(5);
        const CAvChar* view = Make(5);
        ASSERT_TRUE(view);
        AvShow(5, row.kind, row.values);
        EXPECT_EQ(LastAction(view), row.action) << "kind " << row.kind << " word " << row.values.words[0];
        EXPECT_EQ(LastEffect(view), row.effect) << "kind " << row.kind << " word " << row.values.words[0];
    }
}

TEST_F(AvShowTest, ImmediateKindsChangeTheShownData)
{
    CAvChar* view = Make(5);
    AvValues gauge;
    gauge.floats[0] = 0.5f;
    gauge.floats[1] = 0.125f;
    AvShow(5, AV_SHOW_GAUGE, gauge);
    EXPECT_EQ(view->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value, 0.5f);
    EXPECT_EQ(view->m_data->stats[AV_CHAR_STAT_HEALTH].valueRate, 0.125f);

    AvShow(5, AV_SHOW_FLAGS_B, AvValues{{0x1000}});
    Frame();
    EXPECT_EQ(AvCharGetFlags(5), 0x1000u);

    AvShow(5, AV_SHOW_SCALE_PAIR, AvValues{{std::bit_cast<u32>(1.5f), std::bit_cast<u32>(0.75f)}});
    EXPECT_EQ(view->m_attackInterval, 1.5f);
    EXPECT_EQ(view->m_attackModifier, 0.75f);
}

// Server values for agents without a view, for agent 0, or out of range
// never reach an assertion; the store takes what it keeps.
TEST_F(AvShowTest, BadOrViewlessReportsAreDroppedOrStored)
{
    const AvValues bad[] = {
        AvValues{{0}},
        AvValues{{9, 9, 9, 9, 9, 9}, {__builtin_nanf(""), __builtin_inff()}},
    };
    for (u32 agent : {0u, 9u, 5u}) {
        if (agent == 5)
            Make(5);
        for (u32 kind = 0; kind < AV_SHOWS; ++kind) {
            for (const AvValues& values : bad)
                AvShow(agent, (EAvShow)kind, values);
        }
    }
    // What was queued plays without harm.
    Run(1.0f);
    // A zero or infinite attack timing is refused, not asserted.
    const CAvChar* view = ManagerFindChar(5);
    EXPECT_EQ(view->m_attackModifier, 1.0f);

    AvShow(9, AV_SHOW_FLAGS_B, AvValues{{0x1000}});
    EXPECT_EQ(AvCharGetFlags(9), 0x1000u);
    AvShow(9, AV_SHOW_CLASS_VALUE, AvValues{{17}});
    EXPECT_EQ(AvCharGetLevel(9), 17u);

    // A kind no entry shows is logged once.
    AvShow(5, AV_SHOW_VALUE_PAIR, AvValues{});
    EXPECT_EQ(CountLines("AvShow: kind 27 "), 1);
}

}  // namespace
