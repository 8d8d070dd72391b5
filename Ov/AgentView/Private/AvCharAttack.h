// What a character view shows when it swings, casts or is interrupted, and
// how hits and health changes appear on the struck character: the swing
// timed to its sequence's impact point, its sound, trail and second strike,
// the spark, flinch and impact sound of a hit, the floating numbers and the
// UI messages the skill bar follows, and projectiles.
#pragma once

#include "AvCharQueue.h"
#include "Base/Rtl/RtlTypes.h"

class CAvChar;

// Flags of a hit (the damage effect's flags word and AvCharShowHit's).
enum : u32 {
    AV_HIT_CRITICAL = 0x1,
    AV_HIT_NO_FLINCH = EFFECT_DAMAGE_FLAG_NO_FLINCH,  // 0x10000
    AV_HIT_SHOWN = 0x20000,                           // the impact showed it already
    AV_HIT_NO_SOUND = 0x40000,
    AV_HIT_ITEM_SOUND = 0x80000,  // the sound class comes from the item type argument
};

// Animations of swings, casts and hits.
enum : u32 {
    AV_CHAR_ANIM_READY = 35,
    AV_CHAR_ANIM_LEAD_IN = 36,  // 36 no target, 37 target, 38 and 39 by flag
    AV_CHAR_ANIM_SWING = 41,
    AV_CHAR_ANIM_SWING_NEXT = 42,
    AV_CHAR_ANIM_SWING_VARIANT = 43,
    AV_CHAR_ANIM_SWING_SECOND = 44,
    AV_CHAR_ANIM_ATTACK_SKILL = 45,
    AV_CHAR_ANIM_FLINCH = 53,
    AV_CHAR_ANIM_FLINCH_POSTURE = 54,
};

// Attack timing while none has arrived from the server.
constexpr float AV_CHAR_ATTACK_INTERVAL_DEFAULT = 1.0f;
constexpr float AV_CHAR_ATTACK_MODIFIER_DEFAULT = 1.0f;

// Hit spark model files by style (0 plain, 1 avoided, 2 critical).
constexpr u32 AV_CHAR_SPARK_FILES[3] = {9172, 284021, 80843};

// The swing's interval and modifier; a value that is 0, negative or not a
// number is dropped with a log line and the previous one kept.
void AvCharSetAttackSpeed(CAvChar* view, float interval, float modifier);

// What a scheduled swing reports.
struct AvCharSwing {
    float length;  // of the animation
    float impact;  // seconds from now
};
// Plays the swing (or the ready pose until its impact point fits) and
// schedules its sound, impact, end, arrow and second strike. The action's
// flags word (param1) takes the trail byte for bows.
AvCharSwing AvCharScheduleSwing(CAvChar* view, IAgentView::ActionChar* action, u32 animation, u32 sequenceId,
                                i32 sequenceIndex, bool secondStrike, float duration, u32 streakClass,
                                u32 trailByte);
// The streak class and trail byte of the view's shown weapon-effect code;
// coded is set for codes 6 to 15.
void AvCharSwingTrail(const CAvChar* view, u32* streakClass, u32* trailByte, bool* coded);

// Action handlers (codes 2, 3, 19, 21, 23, 24, 25).
void AvCharPlayAttackStop(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlayAttack(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlayAttackInterrupt(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlayAttackSkill(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlaySkillInterrupt(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlaySkillDuration(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlaySkill(CAvChar* view, IAgentView::ActionChar* action);
// The duration that replaces the next skill's activation (+infinity: none).
float AvCharGetSkillDurationOverride();

// Triggers of swings and casts (arrow, waiting swing, waiting cast, swing
// sound); the impact's hit before the queue hands its actions over; the
// second strike's hit without a flinch.
void AvCharOnAttackTrigger(CAvChar* view, IAgentView::CTrigger* trigger);
void AvCharShowImpact(CAvChar* view, IAgentView::CTrigger* trigger);

// Hits on the victim, called on the attacker's view; nothing without the
// victim's view.
void AvCharShowHit(CAvChar* attacker, u32 victimAgent, u32 flags, u32 soundArgument);
void AvCharShowHitSpark(CAvChar* victim, u32 attackerAgent, u32 style);
void AvCharShowHealthChange(CAvChar* view, u32 sourceAgent, float amount, float applied, u32 skillId, u32 flags);
// A weapon trail of that many seconds (nothing for 0 or less), only when the
// view was drawn.
void AvCharStreak(CAvChar* view, u32 streakClass, float seconds);
// A code-11 action's projectile, when its end trigger fires.
void AvCharLaunchProjectile(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPreloadSkill(u32 skillId);

// Effects played (kinds 2, 7 and 11).
void AvCharPlayDamage(CAvChar* view, IAgentView::EffectChar* effect);
void AvCharPlayAvoid(CAvChar* view, IAgentView::EffectChar* effect);
void AvCharPlayStatChange(CAvChar* view, IAgentView::EffectChar* effect);
// The hurt flash: on for 0.15 seconds while views are enabled.
void AvCharHurtFlash(CAvChar* view);

// Module life: the skill duration override back to none.
void AvCharAttackReset();
