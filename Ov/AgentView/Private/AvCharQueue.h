// The character views' action and effect queues. What the server reports
// about a character arrives in bursts; each view queues it as actions that
// play in order, each when the one before allows it, and as effects that
// change the shown data when they play, at once or when the action they are
// attached to reaches its moment (a blow lands, a projectile arrives).
#pragma once

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "AvCharData.h"
#include "AvCharRecords.h"
#include "AvTrigger.h"

class CAvChar;

// Action codes. 4, 10, 14, 16 and 26 never play from a view queue (16 is a
// sequence-callback record, 28 the ghosts' sequence change).
enum EActionChar : u32 {
    ACTION_CHAR_IMPACT = 0,
    ACTION_CHAR_RECOIL = 1,
    ACTION_CHAR_ATTACK_STOP = 2,
    ACTION_CHAR_ATTACK = 3,
    ACTION_CHAR_EMOTE = 5,
    ACTION_CHAR_CHEER = 6,
    ACTION_CHAR_SEQUENCE_BURST = 7,
    ACTION_CHAR_SEQUENCE_COUNT = 8,
    ACTION_CHAR_EQUIP = 9,
    ACTION_CHAR_PROJECTILE = 11,
    ACTION_CHAR_CALLBACK = 12,
    ACTION_CHAR_PICK_UP = 13,
    ACTION_CHAR_ATTACH_PARTS = 15,
    ACTION_CHAR_SEQUENCE_CALLBACK = 16,
    ACTION_CHAR_SKILL_IMPACT = 17,
    ACTION_CHAR_SKILL_RECOIL = 18,
    ACTION_CHAR_ATTACK_INTERRUPT = 19,
    ACTION_CHAR_ATTACK_SKILL = 21,
    ACTION_CHAR_SKILL_END = 22,
    ACTION_CHAR_SKILL_INTERRUPT = 23,
    ACTION_CHAR_SKILL_DURATION = 24,
    ACTION_CHAR_SKILL = 25,
    ACTION_CHAR_UNEQUIP = 27,
    ACTION_CHAR_CODES = 28,
};

// How an action code blocks its queue: END waits on trigger 6 (on trigger 8
// first when IMPACT is set too), RECOIL on trigger 7.
enum : u32 {
    ACTION_CHAR_BLOCK_END = 0x1,
    ACTION_CHAR_BLOCK_RECOIL = 0x2,
    ACTION_CHAR_BLOCK_IMPACT = 0x4,
};
u32 AvCharActionBlocking(u32 code);

// Effect kinds; kinds from EFFECT_CHARS on show nothing.
enum EEffectChar : u32 {
    EFFECT_CHAR_AURA = 0,
    EFFECT_CHAR_SHAKE = 1,
    EFFECT_CHAR_DAMAGE = 2,
    EFFECT_CHAR_COMBO_STAGE = 3,
    EFFECT_CHAR_NUMBER_TEXT = 4,
    EFFECT_CHAR_COLORED_TEXT = 5,
    EFFECT_CHAR_LEVEL = 6,
    EFFECT_CHAR_AVOID = 7,
    EFFECT_CHAR_ALLEGIANCE = 8,
    EFFECT_CHAR_EFFECT_MODEL = 9,
    EFFECT_CHAR_POINT_EFFECT = 10,
    EFFECT_CHAR_STAT_CHANGE = 11,
    EFFECT_CHAR_STAT_CAP = 12,
    EFFECT_CHAR_NUMBER = 13,
    EFFECT_CHAR_STAT_MAX = 14,
    EFFECT_CHAR_STAT_RATE = 15,
    EFFECT_CHAR_ENERGY = 16,
    EFFECT_CHAR_STATUS_NOW = 17,
    EFFECT_CHAR_STATUS = 18,
    EFFECT_CHAR_KNOCK_DOWN = 19,
    EFFECT_CHARS = 20,
};

// Argument words of the damage and stat-change effects; applied is the
// change the latest data took.
enum : u32 {
    EFFECT_DAMAGE_SOURCE = 0,
    EFFECT_DAMAGE_AMOUNT = 1,
    EFFECT_DAMAGE_APPLIED = 2,
    EFFECT_DAMAGE_SKILL = 3,
    EFFECT_DAMAGE_FLAGS = 4,
    EFFECT_STAT_SOURCE = 0,
    EFFECT_STAT_INDEX = 1,
    EFFECT_STAT_DELTA = 2,
    EFFECT_STAT_APPLIED = 3,
    EFFECT_STAT_SKILL = 4,
    EFFECT_STAT_FLAGS = 5,
};
// Flags of the damage and stat-change effects: KEEP_DATA leaves the latest
// data alone (the server set it already); a damage with NO_FLINCH skips its
// hit reaction (a death or knock-down follows it in the same batch).
enum : u32 {
    EFFECT_STAT_FLAG_KEEP_DATA = 0x1,
    EFFECT_DAMAGE_FLAG_KEEP_DATA = 0x2,
    EFFECT_DAMAGE_FLAG_NO_FLINCH = 0x10000,
};

// The queues every character view holds (CAvChar embeds it as m_queue).
// Actions live in m_actionQueue until they play; blocking ones wait in
// m_actionSidelineQueue for their trigger.
struct AvCharQueueState {
    AvCharQueueState();
    TList<IAgentView::ActionChar> m_actionQueue;
    TList<IAgentView::ActionChar> m_actionSidelineQueue;
    TList<IAgentView::EffectChar> m_effectQueue;
};

// Module life, from the character views' start-up and shutdown: shutdown
// frees whatever the sequence list still holds and restores every static.
// The world view (AvCharGetWorldView) holds the callbacks that belong to no
// agent and the effects at map points.
void AvCharQueueInitialize();
void AvCharQueueShutdown();

// ---- Actions.
IAgentView::ActionChar* AvCharQueueAction(CAvChar* view, u32 code);
void AvCharQueueImpact(CAvChar* view);
void AvCharQueueRecoil(CAvChar* view);
void AvCharQueueAttackStop(CAvChar* view);
void AvCharQueueAttack(CAvChar* view, u32 targetAgent, u32 variant);
void AvCharQueueEmote(CAvChar* view, u32 sequenceId, u32 variant, u32 flags);
void AvCharQueueCheer(CAvChar* view, u32 value, u32 count);
void AvCharQueueSequenceBurst(CAvChar* view, u32 sequenceId, u32 amount);
void AvCharQueueSequenceCount(CAvChar* view, u32 sequenceId, u32 count);
void AvCharQueueEquip(CAvChar* view, u32 slot, u32 itemId);
void AvCharQueueProjectile(CAvChar* view, float x, float y, u32 plane, float flightSeconds, u32 value,
                           u32 triggerValue);
// On a view, or on the world view (view null). The action and its trigger
// 14 are keyed by the callback; the views never call it.
void AvCharQueueCallback(CAvChar* view, AvCallback callback, u32 value);
void AvCharQueuePickUp(CAvChar* view, u32 value);
void AvCharQueueAttachParts(CAvChar* view);
void AvCharQueueSkillImpact(CAvChar* view);
void AvCharQueueSkillRecoil(CAvChar* view);
void AvCharQueueAttackInterrupt(CAvChar* view);
void AvCharQueueAttackSkill(CAvChar* view, u32 targetAgent, u32 skillId);
void AvCharQueueSkillEnd(CAvChar* view);
void AvCharQueueSkillInterrupt(CAvChar* view);
void AvCharQueueSkillDuration(CAvChar* view, float seconds);
void AvCharQueueSkill(CAvChar* view, u32 targetAgent, u32 skillId);
void AvCharQueueUnequip(CAvChar* view, u32 slot);
// The next attack or skill action carries the mark.
void AvCharMarkNextAttack();

// Calls proc once every action queued so far anywhere is released (at once
// when none is queued).
void AvCharQueueSequenceCallback(AvCallback proc);
void AvCharCancelCallback(AvCallback callback);
void AvCharReleaseAction(CAvChar* view, IAgentView::ActionChar* action);
void AvCharRunSequenceCallbacks();
void AvCharSidelineAction(CAvChar* view, IAgentView::ActionChar* action, bool leaveSequence);

// The view's update pumps its queue once a frame; processing plays from
// the head until the queue blocks.
void AvCharPumpActions(CAvChar* view);
void AvCharProcessActions(CAvChar* view);
// The view's FlushQueue: every effect plays, then every action and trigger
// is played, fired or cancelled (what a long backlog leaves after the drain's
// passes is released unplayed) until all three lists are empty.
void AvCharFlushQueue(CAvChar* view);
void AvCharDrainAll(CAvChar* view);
// Frees the view's effects and actions without playing them (its
// destructor); effects of other views attached to its actions go free.
void AvCharFreeQueues(CAvChar* view);
// The oldest action anywhere is over 5 s old and the clock is past 30 s.
int AvCharIsSequenceCongested();

// The view's OnTrigger hands over triggers 6 (end), 7 (recoil), 8 (impact)
// and 14 (callback or arrival) here.
void AvCharQueueOnTrigger(CAvChar* view, IAgentView::CTrigger* trigger);

// The last-action marks (new effects attach to the newest action of that
// code in that agent's queue; agent 0: to none) and how many records the
// sequence list holds.
void AvCharGetLastAction(u32* code, u32* agent);
u32 AvCharSequenceCount();

// ---- Effects.
IAgentView::EffectChar* AvCharQueueEffect(CAvChar* view, u32 kind);
void AvCharPlayEffect(CAvChar* view, IAgentView::EffectChar* effect);
void AvCharReleaseEffect(CAvChar* view, IAgentView::EffectChar* effect);
void AvCharPlayFreeEffects(CAvChar* view);
void AvCharPlayActionEffects(CAvChar* view, IAgentView::ActionChar* action);

void AvCharQueueAura(CAvChar* view, u32 auraId, u32 on);
void AvCharQueueShake(CAvChar* view);
void AvCharQueueDamage(CAvChar* view, u32 sourceAgent, float amount, u32 skillId, u32 flags);
void AvCharSetComboStage(CAvChar* view, u32 stage);
void AvCharQueueNumberText(CAvChar* view, i32 number);
void AvCharQueueColoredText(CAvChar* view, u32 colorIndex, i32 number);
void AvCharQueueLevel(CAvChar* view, u32 level);
void AvCharQueueAvoid(CAvChar* view, u32 sourceAgent, u32 outcome);
void AvCharQueueAllegiance(CAvChar* view, u32 allegiance);
void AvCharQueueEffectModel(CAvChar* view, u32 targetAgent, u32 effectId);
// Always on the world view.
void AvCharQueuePointEffect(float x, float y, u32 plane, u32 value, u32 effectId, float seconds,
                            u32 teamColor);
void AvCharQueueStatChange(CAvChar* view, u32 sourceAgent, u32 stat, float delta, u32 skillId,
                           u32 flags);
void AvCharSetStatCap(CAvChar* view, u32 stat, float cap, float capRate);
void AvCharQueueNumber(CAvChar* view, u32 value, i32 number);
void AvCharSetStatMax(CAvChar* view, u32 stat, u32 max);
void AvCharSetStatRate(CAvChar* view, u32 stat, float rate);
void AvCharQueueEnergy(CAvChar* view, u32 stat, float delta);
void AvCharSetStatusNow(CAvChar* view, u32 status);
void AvCharQueueStatus(CAvChar* view, u32 status);
void AvCharQueueKnockDown(CAvChar* view, float seconds);

// Setters that change the latest and the shown data at once.
void AvCharSetLevelNow(CAvChar* view, u32 level);
void AvCharSetProfessions(CAvChar* view, u32 primary, u32 secondary);
void AvCharSetPose(CAvChar* view, u32 pose);
void AvCharSetStatValue(CAvChar* view, u32 stat, float value);
void AvCharSetGuild(CAvChar* view, u32 guildId);
void AvCharSetGuildNow(CAvChar* view, u32 guildId);
void AvCharSetTeamColor(CAvChar* view, u32 color);
