// The character views' action queues: every view plays its actions in the
// order the server reported them, each when the one before allows it; the
// blocking ones wait for their trigger in the sideline queue. One list of
// every live action in creation order lets a caller wait until all that was
// reported so far has been shown.
#include "AvCharQueue.h"

#include <vector>

#include "AvChar.h"
#include "AvCharAttack.h"
#include "AvCharEmote.h"
#include "AvCharStatus.h"
#include "AvManager.h"
#include "AvState.h"
#include "AvTrigger.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"

using IAgentView::ActionChar;
using IAgentView::CTrigger;
using IAgentView::EffectChar;

namespace {

// A blocked head waits this long for its trigger before the queue moves on.
constexpr float BLOCK_TIMEOUT = 6.0f;
// A head this old makes the queue catch up, firing its triggers at once,
// until the head is younger than CATCH_UP_SLACK.
constexpr float CATCH_UP_AGE = 2.0f;
constexpr float CATCH_UP_SLACK = 0.05f;
// The oldest action anywhere this old, once the clock is past the start-up
// time, flushes every view.
constexpr float CONGESTION_AGE = 5.0f;
constexpr float CONGESTION_START = 30.0f;
// Passes of one processing call and of one drain. A burst of reports larger
// than a pass allows plays on at the next call (processing) or is released
// unplayed (drain), never stopping the game.
constexpr u32 PROCESS_PASSES = 500;
constexpr u32 DRAIN_PASSES = 100;

struct CharActionState {
    LIST_DECLARE(ActionChar, sequenceLink) sequenceList{};
    u32 lastActionCode{};
    u32 lastActionAgent{};
    u32 nextAttackFlag{};
};

CharActionState& CharActionPart() {
    return AvStateGet<CharActionState>(AV_PART_CHAR_ACTION);
}

float Now() {
    return (float)AvTriggerGetTime();
}

TList<ActionChar>& Queue(CAvChar* view) {
    return view->m_queue.m_actionQueue;
}

void Mark(u32 code, u32 agent) {
    CharActionPart().lastActionCode = code;
    CharActionPart().lastActionAgent = agent;
}

u32 TakeNextAttackFlag() {
    const u32 flag = CharActionPart().nextAttackFlag;
    CharActionPart().nextAttackFlag = 0;
    return flag;
}

void QueueMarked(CAvChar* view, u32 code, u32 markAgent) {
    AvCharQueueAction(view, code);
    Mark(code, markAgent);
}

void QueuePair(CAvChar* view, u32 code, u32 first, u32 second) {
    ActionChar* action = AvCharQueueAction(view, code);
    action->param[0].u = first;
    action->param[1].u = second;
    Mark(code, 0);
}

// A swing at the target; the value is the variant of a plain attack or the
// skill of a skill attack.
void QueueSwing(CAvChar* view, u32 code, u32 targetAgent, u32 value) {
    ActionChar* action = AvCharQueueAction(view, code);
    action->param[0].u = targetAgent;
    action->param[1].u = 0;
    action->param[2].u = value;
    action->param[5].u = TakeNextAttackFlag();
    Mark(code, 0);
}

// The triggers a pass works through: those of the list when it starts.
// Handlers may cancel or add triggers meanwhile, so each is looked up again
// before it is touched, and triggers added during the pass wait for the next.
void SnapshotTriggers(CAvChar* view, std::vector<CTrigger*>* out) {
    out->clear();
    for (CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t))
        out->push_back(t);
}

bool StillListed(CAvChar* view, CTrigger* trigger) {
    for (CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t))
        if (t == trigger)
            return true;
    return false;
}

// Fires every trigger the view holds now; when flushing, kinds that do not
// fire on a flush are cancelled instead.
void FireTriggers(CAvChar* view, bool flush) {
    std::vector<CTrigger*> triggers;
    SnapshotTriggers(view, &triggers);
    for (CTrigger* t : triggers) {
        if (!StillListed(view, t) || t->IsFiring())
            continue;
        if (!flush || AvCharTriggerFiresOnFlush(t->GetType()))
            AvTriggerFire(t);
        else
            AvTriggerCancel(t);
    }
}

u32 BlockTriggerKind(u32 blocking) {
    if (blocking & ACTION_CHAR_BLOCK_END)
        return (blocking & ACTION_CHAR_BLOCK_IMPACT) ? AV_CHAR_TRIGGER_IMPACT : AV_CHAR_TRIGGER_END;
    return AV_CHAR_TRIGGER_RECOIL;
}

// The action waits in the sideline for the view's pending trigger of its
// kind (made to fire at the next advance when there is none), and the queue
// is blocked until that trigger finishes it.
void BlockAction(CAvChar* view, ActionChar* action) {
    const u32 kind = BlockTriggerKind(AvCharActionBlocking(action->code));
    CTrigger* trigger = AvCharFindIdleTrigger(view, kind);
    if (!trigger)
        trigger = AvCharAddTrigger(view, 0.0f, kind, 0, nullptr);
    trigger->m_actions.Link(action);
    AvCharEnterCombatStance(view);
    view->m_queue.m_actionSidelineQueue.Link(action);
    view->m_animFlags |= AV_ANIM_FLAG_BLOCKED;
}

// A code-12 action leaves the sequence and waits on the view's trigger 14
// keyed by its callback.
void PlayCallback(CAvChar* view, ActionChar* action) {
    AvCharSidelineAction(view, action, true);
    const std::uintptr_t key = (std::uintptr_t)action->param[0].proc;
    CTrigger* trigger = nullptr;
    for (CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t)) {
        if (t->GetType() == AV_CHAR_TRIGGER_ARRIVAL && t->m_data == key) {
            trigger = t;
            break;
        }
    }
    if (!trigger) {
        trigger = AvCharAddTrigger(view, 0.0f, AV_CHAR_TRIGGER_ARRIVAL, 0, nullptr);
        trigger->m_data = key;
    }
    trigger->m_actions.Link(action);
}

void PlayAction(CAvChar* view, ActionChar* action) {
    switch (action->code) {
    case ACTION_CHAR_IMPACT:
    case ACTION_CHAR_RECOIL:
    case ACTION_CHAR_PROJECTILE:
    case ACTION_CHAR_SKILL_IMPACT:
    case ACTION_CHAR_SKILL_RECOIL:
    case ACTION_CHAR_SKILL_END:
        BlockAction(view, action);
        break;
    case ACTION_CHAR_CALLBACK:
        PlayCallback(view, action);
        break;
    case ACTION_CHAR_EMOTE: AvCharPlayEmote(view, action); break;
    case ACTION_CHAR_CHEER: AvCharPlayCheer(view, action); break;
    case ACTION_CHAR_SEQUENCE_BURST:
    case ACTION_CHAR_SEQUENCE_COUNT: AvCharPlaySequenceEffect(view, action); break;
    case ACTION_CHAR_PICK_UP: AvCharPlayPickUp(view, action); break;
    case ACTION_CHAR_ATTACK_STOP: AvCharPlayAttackStop(view, action); break;
    case ACTION_CHAR_ATTACK: AvCharPlayAttack(view, action); break;
    case ACTION_CHAR_ATTACK_INTERRUPT: AvCharPlayAttackInterrupt(view, action); break;
    case ACTION_CHAR_ATTACK_SKILL: AvCharPlayAttackSkill(view, action); break;
    case ACTION_CHAR_SKILL_INTERRUPT: AvCharPlaySkillInterrupt(view, action); break;
    case ACTION_CHAR_SKILL_DURATION: AvCharPlaySkillDuration(view, action); break;
    case ACTION_CHAR_SKILL: AvCharPlaySkill(view, action); break;
    case ACTION_CHAR_EQUIP:
        AvCharEquip(view, action->param[0].u, action->param[1].u);
        AvCharReleaseAction(view, action);
        break;
    case ACTION_CHAR_UNEQUIP:
        AvCharUnequip(view, action->param[0].u);
        AvCharReleaseAction(view, action);
        break;
    case ACTION_CHAR_ATTACH_PARTS:
        AvCharAttachParts(view);
        AvCharReleaseAction(view, action);
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'action->code'");
        AvCharReleaseAction(view, action);
        break;
    }
}

// Plays the attached effects of every action the trigger carries and
// releases the actions; whether there were any.
bool FinishActions(CAvChar* view, CTrigger* trigger) {
    bool any = false;
    while (ActionChar* action = trigger->m_actions.Head()) {
        any = true;
        AvCharPlayActionEffects(view, action);
        AvCharReleaseAction(view, action);
    }
    return any;
}

// Detaches the effects that wait for the action (they play as free effects
// of their own views) and returns it to the pool.
void FreeAction(ActionChar* action) {
    while (EffectChar* effect = action->effects.Head()) {
        effect->action = nullptr;
        effect->effectLink.Unlink();
    }
    AvActionCharFree(action);
}

}  // namespace

AvCharQueueState::AvCharQueueState() {
    m_actionQueue.SetLinkOffset(LINK_OFFSET(ActionChar, queueLink));
    m_actionSidelineQueue.SetLinkOffset(LINK_OFFSET(ActionChar, queueLink));
    m_effectQueue.SetLinkOffset(LINK_OFFSET(EffectChar, queueLink));
}

u32 AvCharActionBlocking(u32 code) {
    switch (code) {
    case ACTION_CHAR_IMPACT:
    case ACTION_CHAR_SKILL_IMPACT:
        return ACTION_CHAR_BLOCK_END | ACTION_CHAR_BLOCK_IMPACT;
    case ACTION_CHAR_PROJECTILE:
    case ACTION_CHAR_SKILL_END:
        return ACTION_CHAR_BLOCK_END;
    case ACTION_CHAR_RECOIL:
    case ACTION_CHAR_SKILL_RECOIL:
        return ACTION_CHAR_BLOCK_RECOIL;
    default:
        return 0;
    }
}

void AvCharQueueInitialize() {
    ASSERT(CharActionPart().sequenceList.Empty());
    Mark(0, 0);
    CharActionPart().nextAttackFlag = 0;
}

void AvCharQueueShutdown() {
    // The views are gone; what is left are callback records and actions of
    // views that were never flushed. Callbacks are not called any more.
    while (ActionChar* action = CharActionPart().sequenceList.Head())
        FreeAction(action);
    Mark(0, 0);
    CharActionPart().nextAttackFlag = 0;
}

// ---- creating actions

ActionChar* AvCharQueueAction(CAvChar* view, u32 code) {
    ActionChar* action = AvActionCharAlloc();
    action->code = code;
    action->agent = view->m_agent;
    action->time = Now();
    Queue(view).Link(action);
    CharActionPart().sequenceList.Link(action);
    return action;
}

void AvCharQueueImpact(CAvChar* view) {
    QueueMarked(view, ACTION_CHAR_IMPACT, view->m_agent);
}

void AvCharQueueRecoil(CAvChar* view) {
    QueueMarked(view, ACTION_CHAR_RECOIL, view->m_agent);
}

void AvCharQueueAttackStop(CAvChar* view) {
    AvCharQueueAction(view, ACTION_CHAR_ATTACK_STOP);
}

void AvCharQueueAttack(CAvChar* view, u32 targetAgent, u32 variant) {
    QueueSwing(view, ACTION_CHAR_ATTACK, targetAgent, variant);
}

void AvCharQueueEmote(CAvChar* view, u32 sequenceId, u32 variant, u32 flags) {
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_EMOTE);
    action->param[0].u = sequenceId;
    action->param[1].u = flags;
    action->param[2].u = variant;
    Mark(ACTION_CHAR_EMOTE, 0);
}

void AvCharQueueCheer(CAvChar* view, u32 value, u32 count) {
    QueuePair(view, ACTION_CHAR_CHEER, value, count);
}

void AvCharQueueSequenceBurst(CAvChar* view, u32 sequenceId, u32 amount) {
    QueuePair(view, ACTION_CHAR_SEQUENCE_BURST, sequenceId, amount);
}

void AvCharQueueSequenceCount(CAvChar* view, u32 sequenceId, u32 count) {
    QueuePair(view, ACTION_CHAR_SEQUENCE_COUNT, sequenceId, count);
}

void AvCharQueueEquip(CAvChar* view, u32 slot, u32 itemId) {
    QueuePair(view, ACTION_CHAR_EQUIP, slot, itemId);
}

void AvCharQueueProjectile(CAvChar* view, float x, float y, u32 plane, float flightSeconds, u32 value,
                           u32 triggerValue) {
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_PROJECTILE);
    action->param[0].u = triggerValue;
    action->param[1].f = flightSeconds;
    action->param[2].u = value;
    action->param[3].f = x;
    action->param[4].f = y;
    action->param[5].u = plane;
    Mark(ACTION_CHAR_PROJECTILE, view->m_agent);
}

void AvCharQueueCallback(CAvChar* view, AvCallback callback, u32 value) {
    if (!view)
        view = AvCharGetWorldView();
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_CALLBACK);
    action->param[0].proc = callback;
    action->param[1].u = value;
    Mark(ACTION_CHAR_CALLBACK, view->m_agent);
}

void AvCharQueuePickUp(CAvChar* view, u32 value) {
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_PICK_UP);
    action->param[0].u = value;
    Mark(ACTION_CHAR_PICK_UP, 0);
}

void AvCharQueueAttachParts(CAvChar* view) {
    QueueMarked(view, ACTION_CHAR_ATTACH_PARTS, 0);
}

void AvCharQueueSkillImpact(CAvChar* view) {
    QueueMarked(view, ACTION_CHAR_SKILL_IMPACT, view->m_agent);
}

void AvCharQueueSkillRecoil(CAvChar* view) {
    QueueMarked(view, ACTION_CHAR_SKILL_RECOIL, view->m_agent);
}

void AvCharQueueAttackInterrupt(CAvChar* view) {
    AvCharQueueAction(view, ACTION_CHAR_ATTACK_INTERRUPT);
}

void AvCharQueueAttackSkill(CAvChar* view, u32 targetAgent, u32 skillId) {
    QueueSwing(view, ACTION_CHAR_ATTACK_SKILL, targetAgent, skillId);
}

void AvCharQueueSkillEnd(CAvChar* view) {
    QueueMarked(view, ACTION_CHAR_SKILL_END, view->m_agent);
}

void AvCharQueueSkillInterrupt(CAvChar* view) {
    AvCharQueueAction(view, ACTION_CHAR_SKILL_INTERRUPT);
}

void AvCharQueueSkillDuration(CAvChar* view, float seconds) {
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_SKILL_DURATION);
    action->param[0].f = seconds;
}

void AvCharQueueSkill(CAvChar* view, u32 targetAgent, u32 skillId) {
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_SKILL);
    action->param[0].u = targetAgent;
    action->param[1].u = skillId;
    Mark(ACTION_CHAR_SKILL, 0);
}

void AvCharQueueUnequip(CAvChar* view, u32 slot) {
    ActionChar* action = AvCharQueueAction(view, ACTION_CHAR_UNEQUIP);
    action->param[0].u = slot;
    Mark(ACTION_CHAR_UNEQUIP, 0);
}

void AvCharMarkNextAttack() {
    CharActionPart().nextAttackFlag = 1;
}

// ---- the sequence list

void AvCharQueueSequenceCallback(AvCallback proc) {
    if (CharActionPart().sequenceList.Empty()) {
        proc();
        return;
    }
    ActionChar* record = AvActionCharAlloc();
    record->code = ACTION_CHAR_SEQUENCE_CALLBACK;
    record->agent = 0;
    record->time = Now();
    record->param[0].proc = proc;
    CharActionPart().sequenceList.Link(record);
}

void AvCharRunSequenceCallbacks() {
    while (ActionChar* record = CharActionPart().sequenceList.Head()) {
        if (record->code != ACTION_CHAR_SEQUENCE_CALLBACK)
            break;
        // Out of the list before the call: the callback may queue more.
        const AvCallback proc = record->param[0].proc;
        FreeAction(record);
        proc();
    }
}

void AvCharCancelCallback(AvCallback callback) {
    CAvChar* world = AvCharGetWorldView();
    if (!world)
        return;
    TList<ActionChar>& queue = Queue(world);
    for (ActionChar* action = queue.Tail(); action; action = queue.Prev(action)) {
        if (action->code == ACTION_CHAR_CALLBACK && action->param[0].proc == callback) {
            AvCharPlayActionEffects(world, action);
            AvCharReleaseAction(world, action);
            return;
        }
    }
}

void AvCharReleaseAction(CAvChar*, ActionChar* action) {
    FreeAction(action);
    AvCharRunSequenceCallbacks();
}

void AvCharSidelineAction(CAvChar* view, ActionChar* action, bool leaveSequence) {
    ASSERTMSG(action->queueLink.IsLinked(), "action->queueLink.IsLinked()");
    view->m_queue.m_actionSidelineQueue.Link(action);
    if (leaveSequence) {
        ASSERTMSG(action->sequenceLink.IsLinked(), "action->sequenceLink.IsLinked()");
        action->sequenceLink.Unlink();
        AvCharRunSequenceCallbacks();
    }
}

int AvCharIsSequenceCongested() {
    const ActionChar* head = CharActionPart().sequenceList.Head();
    if (!head)
        return 0;
    const float now = Now();
    return now - head->time > CONGESTION_AGE && now > CONGESTION_START;
}

// ---- playing

void AvCharProcessActions(CAvChar* view) {
    TList<ActionChar>& queue = Queue(view);
    u32 passes = 0;
    while (ActionChar* action = queue.Head()) {
        PlayAction(view, action);
        if (view->m_animFlags & AV_ANIM_FLAG_BLOCKED) {
            // Blocking actions right behind join the same triggers.
            while ((action = queue.Head()) && AvCharActionBlocking(action->code))
                BlockAction(view, action);
            return;
        }
        if (++passes >= PROCESS_PASSES) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ActionChar queue: %u actions in one pass", passes);
            return;
        }
    }
}

void AvCharPumpActions(CAvChar* view) {
    if (view->m_charFlags & AV_CHAR_FLAG_DEATH_PENDING) {
        AvCharShowDeath(view);
        return;
    }
    TList<ActionChar>& queue = Queue(view);
    ActionChar* head = queue.Head();
    if (!head)
        return;
    const float now = Now();
    if (view->m_animFlags & AV_ANIM_FLAG_BLOCKED) {
        if (now - head->time <= BLOCK_TIMEOUT)
            return;
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ActionChar queue congestion");
        view->m_animFlags &= ~AV_ANIM_FLAG_BLOCKED;
    }
    if (now - head->time < CATCH_UP_AGE) {
        AvCharProcessActions(view);
        return;
    }
    // Far behind: what the triggers would show later is shown now.
    while ((head = queue.Head()) && now - head->time >= CATCH_UP_SLACK) {
        FireTriggers(view, false);
        AvCharProcessActions(view);
    }
}

void AvCharFlushQueue(CAvChar* view) {
    while (EffectChar* effect = view->m_queue.m_effectQueue.Head())
        AvCharPlayEffect(view, effect);
    AvCharDrainAll(view);
}

void AvCharDrainAll(CAvChar* view) {
    TList<ActionChar>& queue = Queue(view);
    if (!(view->m_animFlags & AV_ANIM_FLAG_BLOCKED))
        AvCharProcessActions(view);
    u32 passes = 0;
    while (view->m_triggerList.Head() || queue.Head()) {
        if (passes++ >= DRAIN_PASSES)
            break;
        FireTriggers(view, true);
        AvCharProcessActions(view);
    }
    FireTriggers(view, true);
    if (queue.Head()) {
        u32 left = 0;
        while (ActionChar* action = queue.Head()) {
            AvCharReleaseAction(view, action);
            ++left;
        }
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ActionChar queue: %u actions released unplayed", left);
    }
    while (ActionChar* action = view->m_queue.m_actionSidelineQueue.Head())
        AvCharReleaseAction(view, action);
    while (CTrigger* trigger = view->m_triggerList.Head())
        AvTriggerCancel(trigger);
    ASSERTMSG(!queue.Head(), "!m_actionQueue.Head()");
    ASSERTMSG(!view->m_queue.m_actionSidelineQueue.Head(), "!m_actionSidelineQueue.Head()");
    ASSERTMSG(!view->m_triggerList.Head(), "!m_triggerList.Head()");
}

void AvCharFreeQueues(CAvChar* view) {
    while (EffectChar* effect = view->m_queue.m_effectQueue.Head())
        AvCharReleaseEffect(view, effect);
    while (ActionChar* action = Queue(view).Head())
        AvCharReleaseAction(view, action);
    while (ActionChar* action = view->m_queue.m_actionSidelineQueue.Head())
        AvCharReleaseAction(view, action);
}

// ---- the trigger hand-over

void AvCharQueueOnTrigger(CAvChar* view, CTrigger* trigger) {
    switch (trigger->GetType()) {
    case AV_CHAR_TRIGGER_IMPACT: {
        // The blow connected; the actions finish with the view's end trigger.
        if (!trigger->m_actions.Head())
            break;
        CTrigger* end = AvCharFindIdleTrigger(view, AV_CHAR_TRIGGER_END);
        if (!end)
            end = AvCharAddTrigger(view, 0.0f, AV_CHAR_TRIGGER_END, 0, nullptr);
        while (ActionChar* action = trigger->m_actions.Head())
            end->m_actions.Link(action);
        break;
    }
    case AV_CHAR_TRIGGER_END: {
        view->m_animFlags &= ~AV_ANIM_FLAG_BLOCKED;
        bool any = false;
        while (ActionChar* action = trigger->m_actions.Head()) {
            any = true;
            // Impacts would drop their link models and projectiles launch
            // here once the body's links and the projectiles' views exist.
            switch (action->code) {
            case ACTION_CHAR_PROJECTILE:
                AvCharLaunchProjectile(view, action);
                break;
            case ACTION_CHAR_SKILL_IMPACT:
            case ACTION_CHAR_SKILL_END: {
                const AvCharSkillDoneMsg msg = {view->m_agent, view->m_skillId};
                FrameBroadcastMessage(AV_UI_MSG_CHAR_SKILL_DONE, &msg, nullptr);
                break;
            }
            case ACTION_CHAR_RECOIL:
            case ACTION_CHAR_SKILL_RECOIL:
                ASSERTMSG(false, "0");
                break;
            default:
                break;
            }
            AvCharPlayActionEffects(view, action);
            AvCharReleaseAction(view, action);
        }
        if (any && !AvCharFindTrigger(view, AV_CHAR_TRIGGER_RECOIL)) {
            view->m_skillId = 0;
            view->m_trailStyle = 0;
        }
        break;
    }
    case AV_CHAR_TRIGGER_RECOIL:
        // A second strike hits the impact's victim again, without a flinch.
        if (trigger->m_data)
            AvCharShowHit(view, (u32)trigger->m_data, AV_HIT_NO_FLINCH, 0);
        view->m_animFlags &= ~AV_ANIM_FLAG_BLOCKED;
        if (FinishActions(view, trigger)) {
            view->m_skillId = 0;
            view->m_trailStyle = 0;
        }
        break;
    case AV_CHAR_TRIGGER_ARRIVAL:
        FinishActions(view, trigger);
        break;
    default:
        break;
    }
}

void AvCharGetLastAction(u32* code, u32* agent) {
    *code = CharActionPart().lastActionCode;
    *agent = CharActionPart().lastActionAgent;
}

u32 AvCharSequenceCount() {
    u32 count = 0;
    for (ActionChar* a = CharActionPart().sequenceList.Head(); a; a = CharActionPart().sequenceList.Next(a))
        ++count;
    return count;
}
