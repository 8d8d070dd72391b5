// The character views' effect queues: a change the character client reports
// goes into the latest data at once, but shows (the shown data, numbers,
// texts, effect models, UI messages) only when its effect plays: at the
// view's next update, or, when it waits for an action, at that action's
// moment, taking every earlier effect of its view with it.
#include "AvCharQueue.h"

#include <cmath>

#include "AvChar.h"
#include "AvCharAttack.h"
#include "AvCharStatus.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvTrigger.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"

using IAgentView::ActionChar;
using IAgentView::CCharData;
using IAgentView::CCharStat;
using IAgentView::EffectChar;

namespace {

constexpr u32 TEXT_NUMBER = 1149;
constexpr u32 TEXT_COLORED_NUMBER = 1150;
constexpr u32 NUMBER_TEXT_COLOR = 0xFF00FF00;
constexpr u32 COLORED_TEXT_COLORS[] = {0xFF0000FF, 0xFFFF0000, 0xFFFADC46, 0xFF7D6E96};
constexpr u32 COLORED_TEXT_OTHER = 0xFFFFFFFF;
constexpr u32 LEVEL_UP_FILE = 9190;
constexpr float SHAKE_STRENGTH = 16.0f;
constexpr float SHAKE_SECONDS = 0.25f;
// A model file whose effect spans between two agents.
constexpr u32 MODEL_FILE_FLAG_BEAM = 0x200;
// Point effects keep their lifetime in a byte.
constexpr float POINT_EFFECT_SECONDS_MAX = 255.0f;
constexpr float POINT_EFFECT_LIFT = 5.0f;
// Ghost flags of the level-up glow: on the body, and made at once.
constexpr u32 LEVEL_UP_GHOST_FLAGS = GHOST_FLAG_CENTER_ON_BODY;
constexpr u32 LEVEL_UP_GHOST_FLAGS_FOLLOWED = GHOST_FLAG_CENTER_ON_BODY | GHOST_FLAG_MODEL_OPTION;

// Stat indexes come from the server: only the two stats are kept.
bool StatValid(u32 stat, const char* what) {
    if (stat < AV_CHAR_STATS)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s: stat %u dropped", what, stat);
    return false;
}

// A change goes into the latest data at once, unless the server keeps it
// out; what the stat took of it shows with the effect.
float ChangeLatest(CAvChar* view, u32 stat, float delta, bool keepData) {
    // Stays 0 when the view has no latest data or keepData is set. With health at 0.3 and a delta
    // of -0.5, the value drops to 0 and -0.3 is returned.
    float applied = 0;
    if (view->m_data && !keepData)
        AvCharStatChange(&view->m_data->stats[stat], delta, &applied);
    return applied;
}

bool EnergyValid(u32 stat, const char* what) {
    if (stat == AV_CHAR_STAT_ENERGY)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s: stat %u is not energy, dropped", what, stat);
    return false;
}

// The effect's own view: the world view for agent 0.
CAvChar* OwnerView(const EffectChar* effect) {
    // Null when the agent's view is gone, so callers check it before touching a queue.
    return effect->agent ? ManagerFindChar(effect->agent) : AvCharGetWorldView();
}

bool IsFollowed(const CAvChar* view) {
    return (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED) != 0;
}

// The model file of an effect id: its alternative in the fifth campaign when
// it has one, else its main file; 0 for none.
u32 EffectFile(u32 effectId) {
    // The id is checked before it reaches the table. The 0 returned for an unknown one makes
    // MakeGhost create nothing.
    if (effectId >= CONST_EFFECTS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Effect %u is not known", effectId);
        return 0;
    }
    const ConstEffect* effect = ConstEffectGet(effectId);
    if (MissionCliIsCampaign5() && effect->zero)
        return effect->zero;
    return effect->fileId;
}

// Effect models are made at once from their files, whether loaded or not.
AvGhost* MakeGhost(u32 fileId, u32 sequenceId, float duration, const float position[3], u32 flags) {
    // Callers must expect null, as an effect without a file ends here.
    if (!fileId)
        return nullptr;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return AvGhostCreateFromFile(name, sequenceId, duration, position, flags | GHOST_FLAG_NO_PRELOAD);
}

void ViewPosition(const CAvChar* view, float out[3]) {
    out[0] = view->m_position.x;
    out[1] = view->m_position.y;
    out[2] = view->m_position.z;
}

void PostNumberText(CAvChar* view, u32 textId, i32 number, u32 color) {
    TGrowArray<wchar> text;
    TextFormatTo(&text, textId, TEXT_PARAM_NUM1, (u32)number, TEXT_PARAM_END);
    AvViewPostText(view, 0, text.Ptr(), &color, 0, 0);
}

// Indexes 0 to 3 pick from the table; 4 and up get the fallback colour, so an unexpected index
// still shows its number.
u32 ColoredTextColor(u32 index) {
    return index < std::size(COLORED_TEXT_COLORS) ? COLORED_TEXT_COLORS[index] : COLORED_TEXT_OTHER;
}

// The stat's maximum on a copy: only the number while dead, else rescaled;
// outposts show every stat full.
void ApplyStatMax(CCharData* data, bool dead, u32 stat, u32 max) {
    CCharStat* s = &data->stats[stat];
    // A dead agent's value is 0, and rescaling would add the growth to it: from a maximum of 100
    // to 120 it would show (0 + 20) / 120 = 0.167 of health.
    if (dead)
        s->max = max;
    else
        AvCharStatSetMax(s, max);
    if (AvMapGetMapKind() == 0)
        s->value = 1.0f;
}

// Starts from the lower of cap and value, the same rule as AvCharStatChange, and serves both the
// latest and the shown data.
void AddEnergy(CCharData* data, float delta) {
    CCharStat* s = &data->stats[AV_CHAR_STAT_ENERGY];
    AvCharStatAdd(std::fmin(s->cap, s->value), delta, &s->value, nullptr);
}

// Maximum and cap stay, so only the current values and their movement are lost at death.
void ClearStats(CCharData* data) {
    for (CCharStat& s : data->stats) {
        s.value = 0;
        s.valueRate = 0;
    }
}

void PlayLevel(CAvChar* view, u32 level) {
    // Only the shown copy is written here; AvCharQueueLevel has already put the level into the
    // latest data.
    view->m_dataVisible.level = (u8)level;
    float position[3];
    ViewPosition(view, position);
    MakeGhost(LEVEL_UP_FILE, 0, 0.0f, position,
              IsFollowed(view) ? LEVEL_UP_GHOST_FLAGS_FOLLOWED : LEVEL_UP_GHOST_FLAGS);
    const AvCharLevelMsg msg = {view->m_agent, level};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_LEVEL, &msg, nullptr);
}

void PlayEffectModel(CAvChar* view, const EffectChar* effect) {
    float position[3];
    ViewPosition(view, position);
    AvGhost* ghost = MakeGhost(EffectFile(effect->param[1].u), 0, 0.0f, position,
                               IsFollowed(view) ? (u32)GHOST_FLAG_MODEL_OPTION : 0u);
    // Beams span from the agent to the target while both stand.
    const u32 target = effect->param[0].u;
    // Whether the effect is a beam is known only from the loaded model's file flags, so the ghost
    // is made first and attached afterwards. A ghost that is null or has no model is left alone.
    if (ghost && ghost->model && (ModelGetFileFlags(ghost->model) & MODEL_FILE_FLAG_BEAM)) {
        AvGhostAttachToAgent(ghost, view->m_agent);
        // The target may have gone while the effect waited, so it is looked up again at play time;
        // the ghost then stays attached to its own agent only.
        if (target && ManagerFindAgent(target))
            AvGhostSetTargetAgent(ghost, target);
    }
}

void PlayPointEffect(const EffectChar* effect) {
    MapPoint point = {effect->param[0].f, effect->param[1].f, effect->param[2].u, 0};
    // The point carries only x, y and a plane; the height is looked up on the map when the effect
    // plays.
    const float position[3] = {point.x, point.y, MapGetAltitude(&point, POINT_EFFECT_LIFT)};
    AvGhost* ghost = MakeGhost(EffectFile(effect->param[4].u), 0, (float)effect->bytes[0], position, 0);
    // A team colour of 0 leaves the ghost's colours unchanged.
    if (ghost && effect->bytes[1])
        AvGhostSetTeamColor(ghost, effect->bytes[1]);
}

}  // namespace

// ---- the queue

EffectChar* AvCharQueueEffect(CAvChar* view, u32 kind) {
    // Links a new effect into the view's queue and, if the last reported action is still queued,
    // ties it to that action. The parameters are not filled in here: the caller sets them on the
    // returned effect before anything plays it.
    EffectChar* effect = AvEffectCharAlloc();
    effect->kind = kind;
    effect->agent = view->m_agent;
    effect->action = nullptr;
    view->m_queue.m_effectQueue.Link(effect);
    u32 code, agent;
    AvCharGetLastAction(&code, &agent);
    // Without an agent, a view for it or a matching action, the effect stays free and plays at the
    // view's next update unless an earlier one holds it back.
    if (!agent)
        return effect;
    CAvChar* owner = ManagerFindChar(agent);
    if (!owner)
        return effect;
    TList<ActionChar>& queue = owner->m_queue.m_actionQueue;
    // Searched from the newest, so when the same code is queued twice the effect goes to the later
    // action.
    for (ActionChar* action = queue.Tail(); action; action = queue.Prev(action)) {
        if (action->code == code) {
            effect->action = action;
            // The effect is now in two lists: the queue of its own view and the list of an action
            // that may belong to another agent, as when an attacker's action causes damage here.
            action->effects.Link(effect);
            break;
        }
    }
    return effect;
}

void AvCharReleaseEffect(CAvChar*, EffectChar* effect) {
    // Leaves the action's list first, so the action never meets a freed effect. The play loops
    // read the queue's head again after each release, so freeing must also take the effect off its
    // view's queue.
    if (effect->action) {
        ASSERTMSG(effect->effectLink.IsLinked(), "effect->effectLink.IsLinked()");
        effect->effectLink.Unlink();
        effect->action = nullptr;
    }
    ASSERTMSG(effect->queueLink.IsLinked(), "effect->queueLink.IsLinked()");
    AvEffectCharFree(effect);
}

// Shows one effect and then releases it, whatever its kind, so the pointer must not be used after
// the call.
void AvCharPlayEffect(CAvChar* view, EffectChar* effect) {
    CCharData& shown = view->m_dataVisible;
    // Read for every kind, but an index only for those that store a stat in the first parameter.
    // It is not checked here, as the functions that queue those kinds drop bad indexes beforehand.
    const u32 stat = effect->param[0].u;
    switch (effect->kind) {
    case EFFECT_CHAR_SHAKE: {
        const AvCharShakeMsg msg = {SHAKE_STRENGTH, SHAKE_SECONDS, view->m_agent};
        FrameBroadcastMessage(AV_UI_MSG_CHAR_SHAKE, &msg, nullptr);
        break;
    }
    case EFFECT_CHAR_COMBO_STAGE: {
        view->m_comboStage = (u8)effect->param[0].u;
        const AvCharComboStageMsg msg = {view->m_agent, effect->param[0].u};
        FrameBroadcastMessage(AV_UI_MSG_CHAR_COMBO_STAGE, &msg, nullptr);
        break;
    }
    case EFFECT_CHAR_NUMBER_TEXT:
        PostNumberText(view, TEXT_NUMBER, effect->param[0].i, NUMBER_TEXT_COLOR);
        break;
    case EFFECT_CHAR_COLORED_TEXT:
        PostNumberText(view, TEXT_COLORED_NUMBER, effect->param[1].i, ColoredTextColor(effect->param[0].u));
        break;
    case EFFECT_CHAR_LEVEL:
        PlayLevel(view, effect->param[0].u);
        break;
    case EFFECT_CHAR_ALLEGIANCE:
        view->m_allegiance = (u8)effect->param[0].u;
        break;
    case EFFECT_CHAR_EFFECT_MODEL:
        PlayEffectModel(view, effect);
        break;
    case EFFECT_CHAR_POINT_EFFECT:
        PlayPointEffect(effect);
        break;
    case EFFECT_CHAR_STAT_CAP:
        // The latest data got the same cap when the effect was queued; this brings the shown copy
        // level with it.
        shown.stats[stat].cap = effect->param[1].f;
        shown.stats[stat].capRate = effect->param[2].f;
        break;
    case EFFECT_CHAR_NUMBER:
        AvViewPostNumber(view, (u32)effect->param[1].i, view->m_agent, 1);
        break;
    case EFFECT_CHAR_STAT_MAX:
        // Death is judged by the shown status, not the latest: the agent may already be dead in
        // the latest data while its death still waits in the queue.
        ApplyStatMax(&shown, shown.TestStatus(CHAR_STATUS_DEAD), stat, effect->param[1].u);
        break;
    case EFFECT_CHAR_STAT_RATE:
        shown.stats[stat].valueRate = effect->param[1].f;
        break;
    case EFFECT_CHAR_ENERGY:
        AddEnergy(&shown, effect->param[1].f);
        break;
    case EFFECT_CHAR_DAMAGE: AvCharPlayDamage(view, effect); break;
    case EFFECT_CHAR_AVOID: AvCharPlayAvoid(view, effect); break;
    case EFFECT_CHAR_STAT_CHANGE: AvCharPlayStatChange(view, effect); break;
    // Both kinds end alike here; they differ in what was already done to the view when they were
    // queued.
    case EFFECT_CHAR_STATUS_NOW:
    case EFFECT_CHAR_STATUS: AvCharApplyStatus(view, effect->param[0].u); break;
    case EFFECT_CHAR_KNOCK_DOWN: AvCharKnockDown(view, effect->param[0].f); break;
    // Auras hang on the body's links, which come later: they play without
    // a sign.
    case EFFECT_CHAR_AURA:
    default:
        break;
    }
    AvCharReleaseEffect(view, effect);
}

// Plays from the front and stops at the first effect that waits for an action. Free effects behind
// it wait too, which keeps the order in which the changes were reported.
void AvCharPlayFreeEffects(CAvChar* view) {
    TList<EffectChar>& queue = view->m_queue.m_effectQueue;
    EffectChar* effect;
    while ((effect = queue.Head()) && !effect->action)
        AvCharPlayEffect(view, effect);
    // While something waits, the shown stats must lag behind, or a hit would show before its
    // action's moment.
    if (queue.Head() || !view->m_data)
        return;
    // Nothing waits: the shown stats catch up with the latest.
    for (u32 i = 0; i < AV_CHAR_STATS; ++i) {
        const CCharStat& latest = view->m_data->stats[i];
        // Only the value is taken over, already limited by the cap; the shown cap, maximum and
        // rates change through their own effects.
        view->m_dataVisible.stats[i].value = std::fmin(latest.cap, latest.value);
    }
}

// Each pass takes the head of the action's list and either plays or releases it, so the list
// shrinks until it is empty. The effects may belong to several views, and each view's queue is
// played up to the effect in question.
void AvCharPlayActionEffects(CAvChar*, ActionChar* action) {
    while (EffectChar* effect = action->effects.Head()) {
        CAvChar* owner = OwnerView(effect);
        if (!owner) {
            // The view is gone, so nothing can be shown; the effect still has to be released or
            // the loop would never get past it.
            AvCharReleaseEffect(nullptr, effect);
            continue;
        }
        // The earlier effects of its view: a damage followed by a death or a
        // knock-down in the same batch shows no flinch.
        TList<EffectChar>& queue = owner->m_queue.m_effectQueue;
        EffectChar* damage = nullptr;
        bool felled = false;
        bool found = false;
        // Looks only at what stands before the effect, and also proves that the effect really is
        // in this queue.
        for (EffectChar* e = queue.Head(); e; e = queue.Next(e)) {
            if (e == effect) {
                found = true;
                break;
            }
            if (e->kind == EFFECT_CHAR_DAMAGE)
                damage = e;
            else if ((e->kind == EFFECT_CHAR_STATUS && (e->param[0].u & CHAR_STATUS_DEAD)) ||
                     e->kind == EFFECT_CHAR_KNOCK_DOWN)
                felled = true;
        }
        // Without this the play loop below would never meet its effect and would run past the end
        // of the queue.
        if (!found) {
            AvCharReleaseEffect(owner, effect);
            continue;
        }
        // Set before the play loop, because the damage effect reads its flags when it plays and is
        // freed right after.
        if (damage && felled)
            damage->param[EFFECT_DAMAGE_FLAGS].u |= EFFECT_DAMAGE_FLAG_NO_FLINCH;
        // With A, B and C queued and C belonging to this action, A, B and C play in that order,
        // even if A waits for another action. Each release takes the effect off its own action's
        // list, so it can't play twice.
        for (;;) {
            EffectChar* head = queue.Head();
            // Compared before playing, since the effect is freed by then.
            const bool last = head == effect;
            AvCharPlayEffect(owner, head);
            if (last)
                break;
        }
        // Effects that stood behind this one and wait for nothing can now go as well.
        AvCharPlayFreeEffects(owner);
    }
}

// ---- creating effects

void AvCharQueueAura(CAvChar* view, u32 auraId, u32 on) {
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_AURA);
    effect->param[0].u = auraId;
    effect->param[1].u = on;
}

void AvCharQueueShake(CAvChar* view) {
    AvCharQueueEffect(view, EFFECT_CHAR_SHAKE);
}

void AvCharQueueDamage(CAvChar* view, u32 sourceAgent, float amount, u32 skillId, u32 flags) {
    // Damage only takes health away; a positive amount is a server's fault.
    if (!(flags & EFFECT_DAMAGE_FLAG_KEEP_DATA) && !(amount <= 0.0f && std::isfinite(amount))) {
        // NaN and infinite amounts end here too: a NaN fails the comparison with zero, and minus
        // infinity fails the finite test. Damage flagged to keep the data skips the check, as it
        // never reaches the latest data.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "agent %u: damage %g from agent %u dropped", view->m_agent,
                         (double)amount, sourceAgent);
        return;
    }
    const float applied = ChangeLatest(view, AV_CHAR_STAT_HEALTH, amount, flags & EFFECT_DAMAGE_FLAG_KEEP_DATA);
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_DAMAGE);
    effect->param[EFFECT_DAMAGE_SOURCE].u = sourceAgent;
    // Both numbers are kept: the amount as reported, and the part health really lost. With 0.2
    // health left, -0.5 is stored as amount -0.5 and applied -0.2.
    effect->param[EFFECT_DAMAGE_AMOUNT].f = amount;
    effect->param[EFFECT_DAMAGE_APPLIED].f = applied;
    effect->param[EFFECT_DAMAGE_SKILL].u = skillId;
    effect->param[EFFECT_DAMAGE_FLAGS].u = flags;
}

// At most one stage waits in the queue, since each call first removes the one before it; a newer
// stage replaces an older one that was never shown.
void AvCharSetComboStage(CAvChar* view, u32 stage) {
    TList<EffectChar>& queue = view->m_queue.m_effectQueue;
    for (EffectChar* e = queue.Tail(); e; e = queue.Prev(e)) {
        if (e->kind == EFFECT_CHAR_COMBO_STAGE) {
            // The search has to stop here, as the released effect can no longer lead to the one
            // before it.
            AvCharReleaseEffect(view, e);
            break;
        }
    }
    // Clearing the stage doesn't wait for any action: it shows at once and queues nothing.
    if (stage == 0) {
        view->m_comboStage = 0;
        const AvCharComboStageMsg msg = {view->m_agent, 0};
        FrameBroadcastMessage(AV_UI_MSG_CHAR_COMBO_STAGE, &msg, nullptr);
        return;
    }
    AvCharQueueEffect(view, EFFECT_CHAR_COMBO_STAGE)->param[0].u = stage;
}

void AvCharQueueNumberText(CAvChar* view, i32 number) {
    AvCharQueueEffect(view, EFFECT_CHAR_NUMBER_TEXT)->param[0].i = number;
}

void AvCharQueueColoredText(CAvChar* view, u32 colorIndex, i32 number) {
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_COLORED_TEXT);
    effect->param[0].u = colorIndex;
    effect->param[1].i = number;
}

// The level counts in the latest data from now on, but the glow, the shown level and the UI
// message wait for the effect.
void AvCharQueueLevel(CAvChar* view, u32 level) {
    if (view->m_data)
        view->m_data->level = (u8)level;
    AvCharQueueEffect(view, EFFECT_CHAR_LEVEL)->param[0].u = level;
}

void AvCharQueueAvoid(CAvChar* view, u32 sourceAgent, u32 outcome) {
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_AVOID);
    effect->param[0].u = sourceAgent;
    effect->param[1].u = outcome;
}

void AvCharQueueAllegiance(CAvChar* view, u32 allegiance) {
    AvCharQueueEffect(view, EFFECT_CHAR_ALLEGIANCE)->param[0].u = allegiance;
}

void AvCharQueueEffectModel(CAvChar* view, u32 targetAgent, u32 effectId) {
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_EFFECT_MODEL);
    effect->param[0].u = targetAgent;
    effect->param[1].u = effectId;
}

// Point effects have no agent of their own and go through the world view's queue; without that
// view they are dropped.
void AvCharQueuePointEffect(float x, float y, u32 plane, u32 value, u32 effectId, float seconds,
                            u32 teamColor) {
    CAvChar* world = AvCharGetWorldView();
    if (!world)
        return;
    // The coordinates are used for the altitude lookup when the effect plays, so a bad point is
    // stopped before it is queued.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Point effect %u at a point that is not finite dropped",
                         effectId);
        return;
    }
    // NaN and negative lifetimes count as none.
    const float clamped = seconds > 0.0f ? std::fmin(seconds, POINT_EFFECT_SECONDS_MAX) : 0.0f;
    EffectChar* effect = AvCharQueueEffect(world, EFFECT_CHAR_POINT_EFFECT);
    effect->param[0].f = x;
    effect->param[1].f = y;
    effect->param[2].u = plane;
    effect->param[3].u = value;
    effect->param[4].u = effectId;
    // Cut to whole seconds: 2.7 becomes 2, 0.5 becomes 0, and 300 was already limited to 255.
    // Without the limit, the conversion of a larger number to a byte would be undefined.
    effect->bytes[0] = (u8)clamped;
    effect->bytes[1] = (u8)teamColor;
    // With no action to wait for, it plays now, ahead of whatever else the world view has queued,
    // and the effect is freed by the call.
    if (!effect->action)
        AvCharPlayEffect(world, effect);
}

void AvCharQueueStatChange(CAvChar* view, u32 sourceAgent, u32 stat, float delta, u32 skillId, u32 flags) {
    if (!StatValid(stat, "AvCharQueueStatChange"))
        return;
    // Done before the effect is made, because the part the stat really took is only known now and
    // travels with it.
    const float applied = ChangeLatest(view, stat, delta, flags & EFFECT_STAT_FLAG_KEEP_DATA);
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_STAT_CHANGE);
    effect->param[EFFECT_STAT_SOURCE].u = sourceAgent;
    effect->param[EFFECT_STAT_INDEX].u = stat;
    effect->param[EFFECT_STAT_DELTA].f = delta;
    effect->param[EFFECT_STAT_APPLIED].f = applied;
    effect->param[EFFECT_STAT_SKILL].u = skillId;
    effect->param[EFFECT_STAT_FLAGS].u = flags;
}

void AvCharSetStatCap(CAvChar* view, u32 stat, float cap, float capRate) {
    if (!StatValid(stat, "AvCharSetStatCap"))
        return;
    // A view may have no latest data; the effect is queued all the same, so the shown cap still
    // changes.
    if (view->m_data) {
        view->m_data->stats[stat].cap = cap;
        view->m_data->stats[stat].capRate = capRate;
    }
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_STAT_CAP);
    effect->param[0].u = stat;
    effect->param[1].f = cap;
    effect->param[2].f = capRate;
}

void AvCharQueueNumber(CAvChar* view, u32 value, i32 number) {
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_NUMBER);
    effect->param[0].u = value;
    effect->param[1].i = number;
}

// The latest data is rescaled now and the shown data when the effect plays, each judged by its own
// dead status.
void AvCharSetStatMax(CAvChar* view, u32 stat, u32 max) {
    if (!StatValid(stat, "AvCharSetStatMax"))
        return;
    if (view->m_data)
        ApplyStatMax(view->m_data, view->m_data->TestStatus(CHAR_STATUS_DEAD), stat, max);
    // A maximum never shown before shows at once.
    if (view->m_dataVisible.stats[stat].max == 0)
        view->m_dataVisible.stats[stat].max = max;
    // If the maximum was just shown for the first time, playing this effect rescales from a number
    // to the same number, which leaves the fractions unchanged.
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_STAT_MAX);
    effect->param[0].u = stat;
    effect->param[1].u = max;
}

void AvCharSetStatRate(CAvChar* view, u32 stat, float rate) {
    if (!StatValid(stat, "AvCharSetStatRate"))
        return;
    // The latest value may run at the new rate at once, while the shown one keeps its old rate
    // until the effect plays.
    if (view->m_data)
        view->m_data->stats[stat].valueRate = rate;
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_STAT_RATE);
    effect->param[0].u = stat;
    effect->param[1].f = rate;
}

// The index is checked for energy alone, since AddEnergy works on that stat whatever the parameter
// says.
void AvCharQueueEnergy(CAvChar* view, u32 stat, float delta) {
    if (!EnergyValid(stat, "AvCharQueueEnergy"))
        return;
    if (view->m_data)
        AddEnergy(view->m_data, delta);
    EffectChar* effect = AvCharQueueEffect(view, EFFECT_CHAR_ENERGY);
    effect->param[0].u = stat;
    effect->param[1].f = delta;
}

// Shows the body's dead or living pose immediately, unlike AvCharQueueStatus; the rest of the
// status change still goes through the queue.
void AvCharSetStatusNow(CAvChar* view, u32 status) {
    const bool dead = (status & CHAR_STATUS_DEAD) != 0;
    if (view->m_data) {
        view->m_data->status = status;
        if (dead)
            ClearStats(view->m_data);
    }
    // The tilt is set only when the shown state really flips, so a repeated dead status doesn't
    // start it again.
    if (dead != ((view->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD) != 0)) {
        if (dead)
            view->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
        else
            view->m_charFlags &= ~AV_CHAR_FLAG_SHOWN_DEAD;
        AvViewSetTilt(view, dead);
    }
    AvCharQueueEffect(view, EFFECT_CHAR_STATUS_NOW)->param[0].u = status;
}

void AvCharQueueStatus(CAvChar* view, u32 status) {
    if (view->m_data) {
        // Tested before the new status is stored. Only the step into death clears the stats; a
        // further status for an agent already dead leaves them as they are.
        if ((status & CHAR_STATUS_DEAD) && !view->m_data->TestStatus(CHAR_STATUS_DEAD))
            ClearStats(view->m_data);
        view->m_data->status = status;
    }
    AvCharQueueEffect(view, EFFECT_CHAR_STATUS)->param[0].u = status;
}

// The latest data holds nothing about knock-downs, so everything happens when the effect plays.
void AvCharQueueKnockDown(CAvChar* view, float seconds) {
    AvCharQueueEffect(view, EFFECT_CHAR_KNOCK_DOWN)->param[0].f = seconds;
}

// ---- changes shown at once

void AvCharSetLevelNow(CAvChar* view, u32 level) {
    if (view->m_data)
        view->m_data->level = (u8)level;
    view->m_dataVisible.level = (u8)level;
    const AvCharLevelMsg msg = {view->m_agent, level};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_LEVEL, &msg, nullptr);
}

void AvCharSetProfessions(CAvChar* view, u32 primary, u32 secondary) {
    // The latest data may be missing, the shown copy never is, so the loop skips a null entry and
    // the message goes out either way.
    for (CCharData* data : {view->m_data, &view->m_dataVisible}) {
        if (!data)
            continue;
        data->primaryProfession = (u8)primary;
        data->secondaryProfession = (u8)secondary;
    }
    const AvCharProfessionsMsg msg = {view->m_agent, primary, secondary};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_PROFESSIONS, &msg, nullptr);
}

void AvCharSetPose(CAvChar* view, u32 pose) {
    if (view->m_data)
        view->m_data->poseIndex = (u8)pose;
    view->m_dataVisible.poseIndex = (u8)pose;
}

// Writes the fraction as given to both copies, without the limits of AvCharStatAdd and without an
// effect.
void AvCharSetStatValue(CAvChar* view, u32 stat, float value) {
    if (!StatValid(stat, "AvCharSetStatValue"))
        return;
    if (view->m_data)
        view->m_data->stats[stat].value = value;
    view->m_dataVisible.stats[stat].value = value;
}

// Team colours and the cape follow the guild and the team colour.
void AvCharSetGuild(CAvChar* view, u32 guildId) {
    // Stored before the appearance is applied, so that the refresh can work from the new guild.
    if (view->m_data)
        view->m_data->guildId = (u16)guildId;
    AvCharApplyTeamAppearance(view);
}

void AvCharSetGuildNow(CAvChar* view, u32 guildId) {
    AvCharSetGuild(view, guildId);
}

// Works like AvCharSetGuild: only the latest data takes the colour, and the look is refreshed
// without waiting for the queue.
void AvCharSetTeamColor(CAvChar* view, u32 color) {
    if (view->m_data)
        view->m_data->teamColor = (u8)color;
    AvCharApplyTeamAppearance(view);
}
