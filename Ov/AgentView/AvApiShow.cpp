// What the character client reports about an agent, handed to the entry
// that shows it. The values come from the server: every kind checks what
// its entry would otherwise assert on, and kinds no entry shows are logged
// once and dropped.
#include "Ov/AgentView/Api/AgentView.h"

#include <bit>
#include <bitset>
#include <cmath>

#include "AvChar.h"
#include "AvCharBody.h"
#include "AvCharData.h"
#include "AvManager.h"
#include "AvState.h"

#include "Base/Rtl/RtlLog.h"

namespace {

// Ids 0 to 127 have a bit in eventLogged. Larger ids have none, so DropEvent compares an id with
// this bound before it touches the bitset.
constexpr u32 EVENT_KINDS = 128;
// Both limits are accepted values: 0.01 and 100 pass ShowScalePair, 0.009 is dropped.
constexpr float ATTACK_TIMING_MIN = 0.01f;
constexpr float ATTACK_TIMING_MAX = 100.0f;

// One bit for each kind and each event id whose first unshown report has been logged. "Once" lasts
// as long as this state does, and the bits are shared by all agents.
struct ApiShowState {
    std::bitset<AV_SHOWS> kindLogged{};
    std::bitset<EVENT_KINDS> eventLogged{};
};

ApiShowState& ApiShowPart()
{
    return AvStateGet<ApiShowState>(AV_PART_API_SHOW);
}

// Tells whether the agent has a character view now; stored data alone does not count. It logs
// nothing, so callers drop such a report silently, unlike HasAgent and SlotValid, which log what
// they refuse.
bool HasChar(u32 agent)
{
    return ManagerFindChar(agent) != nullptr;
}

// The store keeps data for agents, never for agent 0.
bool HasAgent(u32 agent, EAvShow kind)
{
    if (agent)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvShow: kind %u for agent 0 dropped", (u32)kind);
    return false;
}

// Slots run from 0 to AV_CHAR_EQUIP_SLOTS - 1. The agent serves only the log line and is not
// checked here.
bool SlotValid(u32 agent, u32 slot)
{
    if (slot < AV_CHAR_EQUIP_SLOTS)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvShow: equipment slot %u of agent %u dropped", slot, agent);
    return false;
}

// Times arrive as whole milliseconds and the queue entries take seconds: 1500 becomes 1.5.
float Seconds(u32 milliseconds)
{
    return (float)milliseconds / 1000.0f;
}

// The first drop of an id sets its bit and logs it; later drops return early, whichever agent they
// name. Id 200 has no bit, so it skips both bitset accesses and goes straight to the log line.
void DropEvent(u32 agent, u32 event)
{
    if (event < EVENT_KINDS && ApiShowPart().eventLogged.test(event))
        return;
    if (event < EVENT_KINDS)
        ApiShowPart().eventLogged.set(event);
    LogMsgA(LOG_DEBUG, "AvShow: event %u of agent %u is not shown", event, agent);
}

// Word 0 picks the entry; what words 1 and 2 mean depends on it. The words {4, 17, 0} for agent 5
// queue an attack with source 17, while {21, 0, 1500} queues a knock-down of 1.5 seconds and
// ignores the source.
void ShowEvent(u32 agent, const AvValues& v)
{
    const u32 event = v.words[0];
    const u32 source = v.words[1];
    const u32 value = v.words[2];
    switch (event) {
    case 1: AvCharQueueImpact(agent); return;
    case 2: AvCharQueueRecoil(agent); return;
    case 3: AvCharQueueAttackStop(agent); return;
    case 4: AvCharQueueAttack(agent, source, 0); return;
    case 9: AvCharQueueSkillEnd(agent); return;
    case 11: AvCharQueueSkillInterrupt(agent); return;
    case 20: AvCharQueueAvoid(agent, source, value); return;
    case 21: AvCharQueueKnockDown(agent, Seconds(value)); return;
    case 50: AvCharQueueSkill(agent, source, value); return;
    case 38: {
        // The shot flies at where the source's view stands.
        const CAvAgent* at = ManagerFindAgent(source);
        // The lookup takes a view of any type, not only a character, and its result is
        // dereferenced below, so a source without a view must end here.
        if (!at) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvShow: projectile of agent %u at agent %u without a view dropped",
                             agent, source);
            return;
        }
        AvCharQueueProjectile(agent, at->m_position.x, at->m_position.y, at->m_plane, Seconds(value), 0, 0);
        return;
    }
    default: DropEvent(agent, event); return;
    }
}

// Type 0 is damage, 1 a health change, 2 an energy change. With words {1, 30, 12} and amount
// -0.25, a health change of -0.25 from source 12 by skill 30 is queued; the sign is passed on
// untested.
void ShowFloatValue(u32 agent, const AvValues& v)
{
    const u32 type = v.words[0];
    const u32 skill = v.words[1];
    const u32 source = v.words[2];
    const float amount = v.floats[0];
    // Types above 2 must go here, because the choice below treats whatever is neither 0 nor 1 as
    // energy. The finite test keeps NaN and infinity out of the queues.
    if (!std::isfinite(amount) || type > 2) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvShow: value of type %u for agent %u dropped", type, agent);
        return;
    }
    if (type == 0)
        AvCharQueueDamage(agent, source, amount, skill, 0);
    else
        AvCharQueueStatChange(agent, source, type == 1 ? AV_CHAR_STAT_HEALTH : AV_CHAR_STAT_ENERGY, amount, skill, 0);
}

void ShowScalePair(u32 agent, const AvValues& v)
{
    // The word holds the bits of a float, so it is reinterpreted and not converted: 0x3F800000
    // gives 1.0, where a cast would give 1065353216.
    const float base = std::bit_cast<float>(v.words[0]);
    const float factor = std::bit_cast<float>(v.words[1]);
    // Word pairs that are no sensible timing (zero, denormal, infinite or
    // absurd) would stall or race the swing.
    const auto sensible = [](float f) { return f >= ATTACK_TIMING_MIN && f <= ATTACK_TIMING_MAX; };
    // NaN fails both comparisons in the lambda and negative numbers fail the lower one, so they
    // are dropped too. One bad half drops the pair, since the two are set together.
    if (!sensible(base) || !sensible(factor)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvShow: attack timing %g, %g of agent %u dropped",
                         (double)base, (double)factor, agent);
        return;
    }
    AvCharSetAnimScale(agent, base, factor);
}

// The pending-effect kinds name their effect by the word that chose the kind.
void ShowEffect(u32 agent, EAvShow kind, const AvValues& v)
{
    // The digit in the kind's name counts from 1 and the index from 0, so AV_SHOW_EFFECT_WORD4
    // reads words[3]. AV_SHOW_EFFECT_WORDS21 takes the last branch, words[1]; a kind added to the
    // caller without a branch here would read that word as well.
    const u32 word = kind == AV_SHOW_EFFECT_WORD4   ? 3
                   : kind == AV_SHOW_EFFECT_WORD5   ? 4
                   : kind == AV_SHOW_EFFECT_WORD3   ? 2
                                                    : 1;
    AvCharQueueEffectModel(agent, v.words[0], v.words[word]);
}

}  // namespace

// Which of the words, floats and path in v are read depends on the kind. Each handled kind returns
// from inside the switch, so only a kind without a case reaches the logging at the end.
void AvShow(u32 agent, EAvShow kind, const AvValues& v)
{
    // Kinds whose entries need the view (they assert without one) show
    // nothing without it; the store's kinds reach the store.
    switch (kind) {
    case AV_SHOW_COMPOSITE:
    case AV_SHOW_COMPOSITE_PART:
    case AV_SHOW_APPEARANCE: AvCharRebuildComposite(agent); return;
    case AV_SHOW_AURA: AvCharQueueAura(agent, v.words[0], v.words[1]); return;
    case AV_SHOW_EQUIP_SET:
        if (SlotValid(agent, v.words[0]))
            AvCharQueueEquip(agent, v.words[0], v.words[1]);
        return;
    case AV_SHOW_EQUIP_CLEAR:
        // HasChar is asked first, so a clear for an agent without a character view is dropped
        // silently even when its slot is out of range.
        if (HasChar(agent) && SlotValid(agent, v.words[0]))
            AvCharQueueUnequip(agent, v.words[0]);
        return;
    case AV_SHOW_NPC_CLASS_SET:
        if (HasChar(agent))
            AvCharSetMorphClass(agent, v.words[0]);
        return;
    case AV_SHOW_NPC_CLASS_CLEAR:
        if (HasChar(agent))
            AvCharClearMorph(agent);
        return;
    case AV_SHOW_FLAGS_A:
        if (HasAgent(agent, kind))
            AvCharQueueStatus(agent, v.words[0]);
        return;
    case AV_SHOW_FLAGS_B:
        if (HasAgent(agent, kind))
            AvCharSetStatusNow(agent, v.words[0]);
        return;
    case AV_SHOW_GAUGE:
        // Both floats are checked before either is stored, so a bad rate cannot leave a new value
        // beside an old rate.
        if (!HasAgent(agent, kind) || !std::isfinite(v.floats[0]) || !std::isfinite(v.floats[1]))
            return;
        AvCharSetStatValue(agent, AV_CHAR_STAT_HEALTH, v.floats[0]);
        AvCharSetStatRate(agent, AV_CHAR_STAT_HEALTH, v.floats[1]);
        return;
    case AV_SHOW_FLOAT_VALUE:
        if (HasAgent(agent, kind))
            ShowFloatValue(agent, v);
        return;
    case AV_SHOW_FLOAT_POOL:
        if (std::isfinite(v.floats[0]))
            AvCharQueueEnergy(agent, AV_CHAR_STAT_ENERGY, v.floats[0]);
        return;
    case AV_SHOW_CLASS_VALUE: AvCharQueueLevel(agent, v.words[0]); return;
    case AV_SHOW_VIEW_BYTE: AvCharSetComboStage(agent, v.words[0]); return;
    case AV_SHOW_SCALE_PAIR:
        if (HasChar(agent))
            ShowScalePair(agent, v);
        return;
    case AV_SHOW_SOUND: AvCharPlayVoice(agent, v.path, v.words[0]); return;
    case AV_SHOW_ANIM: AvAnimate(agent, v.words[0], v.words[1], 0); return;
    case AV_SHOW_VIEW_POINT:
        // Word 2 is a plain number here and is converted by value, 3 to 3.0, unlike the float bits
        // that ShowScalePair reads from its words.
        if (std::isfinite(v.floats[0]) && std::isfinite(v.floats[1]))
            AvCharQueuePointEffect(v.floats[0], v.floats[1], v.words[0], agent, v.words[1], (float)v.words[2],
                                   v.words[3]);
        return;
    case AV_SHOW_EFFECT_WORD4:
    case AV_SHOW_EFFECT_WORD5:
    case AV_SHOW_EFFECT_WORD3:
    case AV_SHOW_EFFECT_WORDS21: ShowEffect(agent, kind, v); return;
    // The word carries a signed amount: 0xFFFFFFF6 is shown as -10.
    case AV_SHOW_STAT_AMOUNT: AvCharQueueNumberText(agent, (i32)v.words[0]); return;
    case AV_SHOW_STAT_TYPED: AvCharQueueColoredText(agent, v.words[0], (i32)v.words[1]); return;
    case AV_SHOW_RESET:
        if (HasAgent(agent, kind))
            AvCharResetData(agent);
        return;
    case AV_SHOW_EVENT: ShowEvent(agent, v); return;
    default: break;
    }
    // The range test must come first, because bitset::test throws for a position outside the set.
    // A kind past the end is therefore dropped without a log line.
    if (kind >= AV_SHOWS || ApiShowPart().kindLogged.test(kind))
        return;
    ApiShowPart().kindLogged.set(kind);
    LogMsgA(LOG_DEBUG, "AvShow: kind %u of agent %u is not shown", (u32)kind, agent);
}
