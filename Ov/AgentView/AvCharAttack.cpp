// Character attacks, skills and hits: a swing is timed so that the blow of
// its sequence lands when the server says it does; its triggers carry the
// swing sound, the impact (where the victim's spark, impact sound and flinch
// show) and the end, where the damage the blow did plays on the victim.
#include "AvCharAttack.h"

#include <cmath>

#include "AvChar.h"
#include "AvCharStatus.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvMusic.h"
#include "AvProj.h"
#include "AvSeq.h"
#include "AvSound.h"
#include "AvState.h"
#include "AvStreak.h"
#include "AvUtil.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"

using IAgentView::ActionChar;
using IAgentView::CTrigger;
using IAgentView::EffectChar;

namespace {

// Doubles as the "not there" value: an event time or duration override that is not finite counts
// as absent. Adding a delay or multiplying by a positive pace leaves it infinite, so the timing
// code can shift absent events without testing them first.
constexpr float INF = __builtin_inff();

// Sequence events of swings and casts.
constexpr u32 EVENT_IMPACT = 1;
// Read for WEAPON_BOW alone; its time places the trigger that links the arrow model to the
// character.
constexpr u32 EVENT_NOCK = 19;
// Its time places a second swing sound and the recoil trigger. When the sequence lacks it and the
// swing is a follow-up, SECOND_STRIKE_DELAY supplies the time instead.
constexpr u32 EVENT_SECOND_STRIKE = 21;
// A sequence without its impact point counts it this early.
constexpr float NO_IMPACT_EVENT = 0.001f;
// The swing sound leads the impact by this much.
constexpr float SOUND_LEAD = 0.05f;
// The first swing sound is scheduled this long before the end trigger, and the impact trigger
// falls between the two, SOUND_LEAD after the sound.
constexpr float SWING_TAIL = 0.1f;
constexpr float SECOND_STRIKE_DELAY = 0.3f;
constexpr float NEXT_ATTACK_SLOWDOWN = 1.25f;
// A skill shorter than this plays no cast animation at all, just its end trigger.
constexpr float SHORT_CAST = 0.1f;
// When the cast would start no later than this, the lead-in pose is skipped and the cast is
// rescaled to fit.
constexpr float CAST_LEAD_IN_MIN = 0.1f;

// Weapon kinds the swing reads.
constexpr u32 WEAPON_BOW = 5;
constexpr u32 WEAPON_KIND_28 = 28;
constexpr u32 WEAPON_KIND_15 = 15;
constexpr u32 WEAPON_KIND_27 = 27;
constexpr u32 WEAPON_KIND_35 = 35;
constexpr u32 WEAPON_KIND_36 = 36;
constexpr u32 WEAPON_DOUBLE = 32;
constexpr u32 WEAPON_NONE = 46;

constexpr u32 LINK_TYPE_ARROW = 0;
constexpr u32 ARROW_FILE = 8502;
constexpr u32 INTERRUPT_FILE = 22223;
constexpr u32 HEAL_FILE = 9185;
constexpr u32 HARM_FILE = 9182;
constexpr u32 HURT_FLASH_MODEL_EFFECT = 8;
constexpr float HURT_FLASH_SECONDS = 0.15f;

// Skills.
constexpr u32 SKILL_TYPE_ATTACK = 14;
constexpr u32 SKILL_TYPE_STANCE_CAST = 22;
constexpr u32 SKILL_TYPE_27 = 27;
constexpr u32 SKILL_FLAG_QUICK_CAST = 0x100;
constexpr u32 EFFECT_ATTACK_SKILL = 620;
constexpr u32 EFFECT_TYPE27_SHORT = 1587;
constexpr u32 EFFECT_TYPE27_LONG = 1588;

constexpr u32 EFFECT_THROWN_WEAPON = 143;
constexpr u32 LAUNCH_POINT_KEY = 0xAFF10225;
constexpr u32 LAUNCH_KEY_DEFAULT = 0x5F19EA9B;
constexpr float PROJ_TARGET_LIFT = 24.0f;
constexpr float PROJ_SOUND_MIN_FLIGHT = 0.25f;

// Sound slots of a model file.
constexpr u32 SOUND_SLOT_PAIN_LIGHT = 2;
constexpr u32 SOUND_SLOT_PAIN = 3;
constexpr u32 SOUND_SLOT_PAIN_HEAVY = 4;
constexpr u32 SOUND_SLOT_SWING = 5;
// Passed with the impact sound when the attacker is the followed character in stance 4, 7 or 8;
// otherwise the range passed is 0.
constexpr float IMPACT_RANGE_FOLLOWED = 2000.0f;

// Colours of the floating numbers.
constexpr u32 COLOR_HEAL_FLAG = 0xFF00FFFF;
// Also serves as a test in AvCharShowHealthChange: a change that kept this colour is one that
// neither the blue flag nor a foe's allegiance recoloured.
constexpr u32 COLOR_LOSS = 0xFFFF8080;
constexpr u32 COLOR_FOE = 0xFFFFFF00;
constexpr u32 HEALTH_FLAG_BLUE = 0x2;
constexpr u32 ALLEGIANCE_FOE = 3;

// Trail codes 6 to 15 of the shown status.
constexpr u32 TRAIL_BY_CODE[10] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 12};

// One value for the whole state part, not one per character. AvCharPlaySkillDuration sets it, the
// next AvCharPlaySkill of a known skill uses it up, and stopping or interrupting an attack or
// skill on any character clears it.
struct AttackState {
    float skillDurationOverride = INF;
};

AttackState& AttackPart() {
    return AvStateGet<AttackState>(AV_PART_CHAR_ATTACK);
}

// The skill record's words the views read.
struct SkillView {
    // Finite and never negative: ReadSkill turns anything else into 0, which the attack skill
    // takes as "use the weapon's interval".
    float activation;
    u32 type;
    u32 flags;
    // Streak class of an attack skill's swing; 0 means the swing draws no streak.
    u32 trail;
    u32 effect;
    // Tried in this order by FindSkillSequence; an id of 0 is an empty entry.
    u32 sequences[2];
};

bool ReadSkill(u32 skillId, SkillView* out) {
    // On failure out is left unwritten, so a caller has to stop when this returns false.
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Skill %u is not known", skillId);
        return false;
    }
    out->activation = std::isfinite(skill->timeA) && skill->timeA > 0.0f ? skill->timeA : 0.0f;
    out->type = skill->type;
    out->flags = skill->flags;
    out->trail = skill->bytes[0];
    out->effect = skill->effects[0];
    out->sequences[0] = skill->values20[0];
    out->sequences[1] = skill->values20[1];
    return true;
}

CharAnimData* AtkAnimData(const CAvChar* view) {
    // The morph's animation data wins while there is one, just as ShownComposite prefers the
    // morph's composite. Sequence indices come from this data, so an index found before a morph
    // change must not be used after it.
    return view->m_animSetMorph ? view->m_animSetMorph : view->m_animSet;
}

bool AtkFollowed(const CAvChar* view) {
    // Accepts null, which lets callers pass an attacker or source that may not have been found.
    return view && (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED);
}

bool AtkDrawn(const CAvChar* view) {
    // Gates the swing sound, the impact and the streaks, so a character without this flag spends
    // nothing on them.
    return (view->m_flags & AV_STATE_DREW) != 0;
}

Vec3 AtkPosition(const CAvAgent* view) {
    return {view->m_position.x, view->m_position.y, view->m_position.z};
}

float AtkNow() {
    return (float)AvTriggerGetTime();
}

HComposite ShownComposite(const CAvChar* view) {
    return view->m_morphComposite ? view->m_morphComposite : view->m_composite;
}

// A handle of the caller's own on the model that swings: the main hand's
// link model, else the body; choice 1 is a two-link weapon's second link
// only.
HModel WeaponModel(const CAvChar* view, u32 choice = 0) {
    HComposite composite = ShownComposite(view);
    if (view->m_weaponKind != WEAPON_NONE && composite) {
        // Slot 0 of the shown composite. If the slot yields no link, choice 0 falls through to the
        // body while choice 1 gives null, so a missing second link does not make the body trail
        // twice.
        if (HModel link = CompositeGetSlotLinkModel(composite, 0, choice))
            return link;
    }
    if (choice)
        return nullptr;
    // Duplicated so that the caller can close the result the same way whether it is a link or the
    // body.
    return view->m_model ? HandleDuplicate(view->m_model) : nullptr;
}

u32 AtkEffectFile(u32 effectId) {
    // A result of 0 stands for "no model" throughout; GhostAt and PreloadEffect both do nothing
    // with it, so callers need not check.
    if (effectId >= CONST_EFFECTS)
        return 0;
    const ConstEffect* effect = ConstEffectGet(effectId);
    if (!effect)
        return 0;
    // In campaign 5 an effect may name another file in its zero field; where that field is 0 the
    // ordinary file stays in use.
    if (MissionCliIsCampaign5() && effect->zero)
        return effect->zero;
    return effect->fileId;
}

AvGhost* GhostAt(u32 fileId, const float position[3], u32 flags) {
    if (!fileId)
        return nullptr;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return AvGhostCreateFromFile(name, 0, 0.0f, position, flags | GHOST_FLAG_NO_PRELOAD);
}

void GhostAtAgent(const CAvChar* view, u32 fileId, u32 flags) {
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    // GhostAt returns null for file 0, so there may be nothing to attach.
    if (AvGhost* ghost = GhostAt(fileId, position, flags))
        AvGhostAttachToAgent(ghost, view->m_agent);
}

// The sequence of animation number n in the stance when the model has it.
bool FindSkillSequence(const CAvChar* view, const SkillView& skill, u32* sequenceId, i32* index) {
    CharAnimData* data = AtkAnimData(view);
    if (!data)
        return false;
    // The outputs are written on success alone. The index comes from the first of the skill's
    // sequences found in this stance, and the id is rebuilt with the stance set's index.
    for (u32 id : skill.sequences) {
        u32 first = 0;
        if (id && AvCharAnimFindSequence(data, view->m_stance, id, &first)) {
            *sequenceId = AvCharAnimSequenceId(id, AvCharAnimGetSet(view->m_stance)->index);
            *index = (i32)first;
            return true;
        }
    }
    return false;
}

void Choose(const CAvChar* view, u32 animation, u32* sequenceId, i32* index) {
    *sequenceId = AV_SEQ_NONE;
    *index = -1;
    // Both outputs already hold their "none" values here, so a character without animation data or
    // without this animation yields AV_SEQ_NONE and -1, which the callers pass on or test.
    if (CharAnimData* data = AtkAnimData(view)) {
        u32 found = 0;
        if (AvCharAnimLookupSlot(data, view->m_stance, animation, sequenceId, &found))
            *index = (i32)found;
    }
}

void Broadcast(u32 id, const void* msg) {
    FrameBroadcastMessage(id, msg, nullptr);
}

void EnterStance(u32 agent) {
    // Agent 0 and agents without a character view are passed over, so an attack without a target
    // needs no check by its caller.
    if (CAvChar* target = agent ? ManagerFindChar(agent) : nullptr)
        AvCharEnterCombatStance(target);
}

// The models a skill's effects use start loading.
void PreloadEffect(u32 effectId) {
    const u32 file = AtkEffectFile(effectId);
    if (!file)
        return;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(file, name);
    ModelPreload(name);
}

// Type-27 and effect-id models of a skill at the agent.
void SkillModels(const CAvChar* view, const SkillView& skill) {
    // This model shows just for views with a player id or with the henchman or hero class flag.
    // The activation time picks the file: 1.0 takes the short one, 1.5 and above the long one.
    if (skill.type == SKILL_TYPE_27 &&
        (view->m_playerId || (AvCharGetClassFlags(view) & (AV_CHAR_CLASS_FLAG_HENCHMAN | AV_CHAR_CLASS_FLAG_HERO))))
        GhostAtAgent(view, AtkEffectFile(skill.activation < 1.5f ? EFFECT_TYPE27_SHORT : EFFECT_TYPE27_LONG), 0);
    // Effect 0 is left out along with ids beyond the table.
    if (skill.effect >= 1 && skill.effect < CONST_EFFECTS)
        GhostAtAgent(view, AtkEffectFile(skill.effect), 0);
}

// Cancels one pending trigger of each kind of a swing; back to the base
// animation when one of those animations is current.
void CancelSwing(CAvChar* view, const u32* animations, u32 count) {
    AvCharRemoveLink(view, LINK_TYPE_ARROW, 0);
    // The override is shared by all characters, so stopping a swing also drops a duration that was
    // announced but not yet used.
    AttackPart().skillDurationOverride = INF;
    // The swing trigger exists only when the blow was delayed behind the ready pose; the flag
    // tells whether one is still waiting.
    if (view->m_animFlags & AV_ANIM_FLAG_SWING_PENDING)
        AvCharCancelTrigger(view, AV_CHAR_TRIGGER_SWING);
    for (u32 kind : {AV_CHAR_TRIGGER_ARROW, AV_CHAR_TRIGGER_SWING_SOUND, AV_CHAR_TRIGGER_IMPACT, AV_CHAR_TRIGGER_END,
                     AV_CHAR_TRIGGER_RECOIL})
        AvCharCancelTrigger(view, kind);
    for (u32 i = 0; i < count; ++i) {
        // The loop ends at the first match, because choosing the base animation may change
        // m_animation and a later entry must not be compared with the new value.
        if (view->m_animation == animations[i]) {
            AvCharChooseAnimation(view, AvCharBaseAnimation(view));
            break;
        }
    }
}

// A fraction of the maximum in whole points, halves away from zero; the
// server's amounts may be anything, the points stay within an i32's negation.
i32 Points(float amount, u32 max) {
    double points = (double)amount * (double)max;
    // NaN has to go before the clamp, since fmax and fmin would return the bound instead and show
    // an enormous number.
    if (std::isnan(points))
        points = 0;
    points = std::fmin(std::fmax(points, -2147483647.0), 2147483647.0);
    // For example, -0.25 of 482 is -120.5 and becomes -121. The clamp above keeps the result
    // within i32 and lets the caller negate it without overflow.
    return (i32)std::lround(points);
}

u32 SlotClassFlags(const CAvChar* view, u32 slot) {
    HComposite composite = ShownComposite(view);
    return composite ? CompositeGetSlotClassFlags(composite, slot) : 0;
}

void InterruptSign(const CAvChar* view) {
    GhostAtAgent(view, INTERRUPT_FILE, AtkFollowed(view) ? (u32)GHOST_FLAG_MODEL_OPTION : 0u);
}

void SkillStopped(CAvChar* view, ActionChar* action) {
    // The message is filled before m_skillId is cleared below; the other way round listeners would
    // be told that skill 0 stopped.
    const AvCharSkillStoppedMsg msg = {view->m_agent, view->m_skillId};
    Broadcast(AV_UI_MSG_CHAR_SKILL_STOPPED, &msg);
    AvCharReleaseAction(view, action);
    view->m_skillId = 0;
    view->m_trailStyle = 0;
}

// What every skill action does first: the view takes the skill, its models
// start loading and its effects show at the agent. False, with the action
// released, for a skill the tables do not know.
bool StartSkill(CAvChar* view, ActionChar* action, u32 skillId, SkillView* skill) {
    // Set even when the tables do not know the skill, and cut to 16 bits.
    view->m_skillId = (u16)skillId;
    if (!ReadSkill(skillId, skill)) {
        // The action is gone for the caller after this, so on false it must return without reading
        // the action's parameters.
        AvCharReleaseAction(view, action);
        return false;
    }
    AvCharPreloadSkill(skillId);
    SkillModels(view, *skill);
    if (skill->type == SKILL_TYPE_ATTACK)
        GhostAtAgent(view, AtkEffectFile(EFFECT_ATTACK_SKILL), 0);
    return true;
}

void SkillStarted(CAvChar* view, ActionChar* action, u32 skillId, float impact, float length) {
    const AvCharSkillStartedMsg msg = {view->m_agent, skillId, impact, length};
    Broadcast(AV_UI_MSG_CHAR_SKILL_STARTED, &msg);
    // Releasing comes last. A caller that still needs the action's parameters, as SwingShown does,
    // has to read them before calling this.
    AvCharReleaseAction(view, action);
}

// The skill's own sequence when the stance has it, else the animation's.
void ChooseSkillSequence(const CAvChar* view, const SkillView& skill, u32 animation, u32* sequenceId, i32* index) {
    // Choose writes both outputs itself, so nothing is left over from the failed search.
    if (!FindSkillSequence(view, skill, sequenceId, index))
        Choose(view, animation, sequenceId, index);
}

// A follow-up swing takes longer than the first.
float SwingDuration(float duration, bool next) {
    // A first swing of 2.0 seconds becomes 2.5 as a follow-up.
    return next ? duration * NEXT_ATTACK_SLOWDOWN : duration;
}

// After a swing is scheduled: its trail shows and its target turns to fight.
void SwingShown(CAvChar* view, const ActionChar* action) {
    // Has to run after AvCharScheduleSwing, which may replace param[1] with the weapon's trail
    // byte. The style stays on the character and AvCharLaunchProjectile later gives it to the
    // projectile.
    view->m_trailStyle = (u8)action->param[1].u;
    EnterStance(action->param[0].u);
}

// The item class flags of the slot a blow lands on, drawn at random (the
// chest most often).
u32 HitSlotFlags(const CAvChar* view) {
    // Of eight equal draws, slot 2 gets three, slot 3 two, and slots 4, 5 and 6 one each. A
    // character without a composite gives flags of 0 whichever slot is drawn.
    static constexpr u32 SLOTS[8] = {2, 2, 2, 3, 3, 4, 5, 6};
    const u32 slot = SLOTS[RandomGet() % 8];
    return SlotClassFlags(view, slot);
}

}  // namespace

// --- timing ---

void AvCharAttackReset() {
    // Without this, a duration announced before the reset would be applied to the first skill
    // played after it.
    AttackPart().skillDurationOverride = INF;
}

float AvCharGetSkillDurationOverride() {
    return AttackPart().skillDurationOverride;
}

// The product of the two values is the length of a plain swing, and an attack skill's time is
// multiplied by the modifier as well. The tests are written as negated comparisons so that NaN is
// refused along with zero and negative values.
void AvCharSetAttackSpeed(CAvChar* view, float interval, float modifier) {
    // The server's timing divides nothing here, but a zero would make every
    // swing instant; such a report keeps the timing the view had.
    if (!(interval > 0.0f) || !(modifier > 0.0f) || !std::isfinite(interval) || !std::isfinite(modifier)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "agent %u: attack timing %g x %g dropped", view->m_agent,
                         (double)interval, (double)modifier);
        return;
    }
    view->m_attackInterval = interval;
    view->m_attackModifier = modifier;
}

// Reads the streak's class and the trail byte out of the shown status. Bits 16 to 23 hold a code
// that decides both; failing that, bits 24 to 30 decide whether the weapon kind may change the
// defaults. The coded result tells the caller to put the trail byte into the action even for
// weapons whose swing would not do so.
void AvCharSwingTrail(const CAvChar* view, u32* streakClass, u32* trailByte, bool* coded) {
    const u32 status = view->m_dataVisible.status;
    const u32 code = (status >> 16) & 0xFF;
    *coded = code >= 6 && code <= 15;
    // Status 0x00080000 gives code 8, which picks entry 2 of the table: both results become 15.
    if (*coded) {
        *streakClass = *trailByte = TRAIL_BY_CODE[code - 6];
        return;
    }
    *streakClass = 1;
    *trailByte = 2;
    // Any other value in these bits keeps class 1 and trail byte 2 whatever the weapon.
    if (((status >> 24) & 0x7F) != 2)
        return;
    switch (view->m_weaponKind) {
    case WEAPON_KIND_27: *streakClass = 10; break;
    case WEAPON_KIND_36: *streakClass = 10; *trailByte = 10; break;
    case WEAPON_KIND_35: *streakClass = 9; break;
    default: break;
    }
    if (view->m_weaponKind == WEAPON_KIND_15)
        *streakClass = 11;
}

// Turns one swing into a set of triggers, all counted from now. With a duration of 2.0 and no
// second strike the end is due at 1.0, the swing sound at 0.9 and the impact at 0.95. The
// animation is then fitted to that end point, either by starting it late or by changing its pace.
// Returns the end time as the impact together with the length, which AvCharPlayAttackSkill reports
// to listeners.
AvCharSwing AvCharScheduleSwing(CAvChar* view, ActionChar* action, u32 animation, u32 sequenceId, i32 sequenceIndex,
                                bool secondStrike, float duration, u32 streakClass, u32 trailByte) {
    HModel model = view->m_model;
    float h = model ? AvSeqGetEventTime(model, sequenceIndex, EVENT_IMPACT) : INF;
    // Also guards the division by h further down, so a sequence with its impact at 0 counts as
    // having none.
    if (!(std::isfinite(h) && h > 0.0f))
        h = NO_IMPACT_EVENT;
    // For these two weapon kinds the trail byte replaces what the action carried; SwingShown then
    // copies it to the character. Other kinds keep the action's own value unless the caller has
    // replaced it.
    if (view->m_weaponKind == WEAPON_BOW || view->m_weaponKind == WEAPON_KIND_28)
        action->param[1].u = trailByte;
    float e = view->m_weaponKind == WEAPON_BOW && model ? AvSeqGetEventTime(model, sequenceIndex, EVENT_NOCK) : INF;

    // A follow-up lands at 0.4 of its duration instead of 0.5. As its duration is 1.25 times as
    // long, both come to the same moment: 0.5 x 2.0 and 0.4 x 2.5 are each 1.0.
    const float t = duration * (secondStrike ? 0.4f : 0.5f) - SWING_TAIL;
    const float v = t + SWING_TAIL;
    float a = model ? AvSeqGetEventTime(model, sequenceIndex, EVENT_SECOND_STRIKE) : INF;
    // Without its own second blow the sequence's second strike comes a set
    // time after the first impact, whatever pace the swing plays at.
    float fixedSecond = INF;
    // With a follow-up duration of 2.5 the first blow is at 1.0 and this puts the second at 1.75.
    if (!std::isfinite(a) && secondStrike)
        fixedSecond = v + duration * SECOND_STRIKE_DELAY;

    AvCharSwing swing;
    if (v > h + SOUND_LEAD) {
        // The sequence's blow would come too early: hold the ready pose and
        // start the swing so that its impact point falls at v.
        const float d = v - h;
        // With h = 0.6 and v = 1.0 the swing starts 0.4 late, so the nock and second strike events
        // of the sequence move by the same 0.4.
        e += d;
        a += d;
        AvCharChooseAnimation(view, AV_CHAR_ANIM_READY);
        // Packed for AvCharOnAttackTrigger: animation in the top byte, morph in bit 23, streak
        // class in bits 16 to 22, sequence index in the low half. Animation 41 with streak class 1
        // and index 7 gives 0x29010007; an index of -1 is stored as 0xFFFF. A change here needs
        // the same change in the trigger's decoding.
        const u32 argument = (animation << 24) | (view->m_morphComposite ? 0x800000u : 0u) | ((streakClass & 0x7F) << 16) |
                             ((u32)sequenceIndex & 0xFFFF);
        AvCharAddTrigger(view, d, AV_CHAR_TRIGGER_SWING, sequenceId, (void*)(std::uintptr_t)argument);
        swing.length = duration;
    } else {
        // With h = 1.25 and v = 1.0 the factor is 0.8: a sequence of 2.0 seconds plays in 1.6 and
        // its impact point falls at 1.0. The event times shrink with it. When h is at most
        // SOUND_LEAD above or below v, this branch makes a slight change of pace rather than a
        // very short wait.
        const float f = v / h;
        e *= f;
        a *= f;
        const float length = (model ? AvSeqGetLength(model, sequenceIndex) : 1.0f) * f;
        AvCharPlayAnimation(view, {animation, sequenceId, sequenceIndex, length});
        // The swing starts at once here, so its streak starts now and runs until the end trigger.
        // In the delayed branch the swing trigger starts the streak.
        if (streakClass && view->m_alpha)
            AvCharStreak(view, streakClass, v);
        swing.length = length;
    }
    // Replaces the time after both branches, because neither their shift nor their scaling may
    // touch a time already counted from now.
    if (std::isfinite(fixedSecond))
        a = fixedSecond;

    AvCharAddTrigger(view, t, AV_CHAR_TRIGGER_SWING_SOUND, 0, nullptr);
    AvCharAddTrigger(view, t + SOUND_LEAD, AV_CHAR_TRIGGER_IMPACT, 0, nullptr);
    AvCharAddTrigger(view, v, AV_CHAR_TRIGGER_END, 0, nullptr);
    if (std::isfinite(e))
        AvCharAddTrigger(view, e, AV_CHAR_TRIGGER_ARROW, 0, nullptr);
    if (std::isfinite(a)) {
        // Held at 0 for a second blow that comes less than SOUND_LEAD after the start.
        AvCharAddTrigger(view, std::fmax(a - SOUND_LEAD, 0.0f), AV_CHAR_TRIGGER_SWING_SOUND, 0, nullptr);
        // This trigger learns its victim later: AvCharShowImpact writes the agent into it once the
        // first blow is shown.
        AvCharAddTrigger(view, a, AV_CHAR_TRIGGER_RECOIL, 0, nullptr);
    }
    swing.impact = v;
    return swing;
}

// --- actions ---

void AvCharPlayAttack(CAvChar* view, ActionChar* action) {
    // A follow-up takes precedence over the action's variant in param[2], which in turn takes
    // precedence over the character's swing pair flag.
    const bool next = action->param[5].u != 0;
    u32 animation = AV_CHAR_ANIM_SWING;
    if (next)
        animation = AV_CHAR_ANIM_SWING_NEXT;
    else if (action->param[2].u)
        animation = AV_CHAR_ANIM_SWING_VARIANT;
    else if (view->m_animFlags & AV_ANIM_FLAG_SWING_PAIR)
        animation = AV_CHAR_ANIM_SWING_SECOND;
    const float duration = SwingDuration(view->m_attackModifier * view->m_attackInterval, next);
    u32 streak, trail;
    bool coded;
    AvCharSwingTrail(view, &streak, &trail, &coded);
    if (coded)
        action->param[1].u = trail;
    u32 sequenceId;
    i32 index;
    Choose(view, animation, &sequenceId, &index);
    AvCharScheduleSwing(view, action, animation, sequenceId, index, next, duration, streak, trail);
    // Reads param[0] and param[1], so it stands between scheduling, which may write param[1], and
    // the release of the action.
    SwingShown(view, action);
    AvCharReleaseAction(view, action);
}

void AvCharPlayAttackSkill(CAvChar* view, ActionChar* action) {
    const u32 skillId = action->param[2].u;
    SkillView skill;
    if (!StartSkill(view, action, skillId, &skill))
        return;
    // These defaults are what a skill of another type reports: no swing is scheduled for it here
    // and its activation time stands for both values.
    float impact = skill.activation;
    float length = skill.activation;
    if (skill.type == SKILL_TYPE_ATTACK) {
        const bool next = action->param[5].u != 0;
        u32 sequenceId;
        i32 index;
        ChooseSkillSequence(view, skill, next ? AV_CHAR_ANIM_SWING_NEXT : AV_CHAR_ANIM_SWING, &sequenceId, &index);
        // A skill without an activation time swings at the weapon's interval. The attack modifier
        // applies in both cases.
        const float duration = SwingDuration(
            (skill.activation > 0.0f ? skill.activation : view->m_attackInterval) * view->m_attackModifier, next);
        // A skill trail of 0 passes streak class 0, so no streak is drawn, while the trail byte
        // still falls back to 2.
        const AvCharSwing swing = AvCharScheduleSwing(view, action, AV_CHAR_ANIM_ATTACK_SKILL, sequenceId, index, next,
                                                      duration, skill.trail, skill.trail ? skill.trail : 2);
        impact = swing.impact;
        length = swing.length;
        SwingShown(view, action);
    }
    SkillStarted(view, action, skillId, impact, length);
}

void AvCharPlaySkill(CAvChar* view, ActionChar* action) {
    AttackState& attack = AttackPart();
    const u32 skillId = action->param[1].u;
    SkillView skill;
    if (!StartSkill(view, action, skillId, &skill))
        return;
    float s = skill.activation;
    // Used once and cleared, so that the next skill goes back to its own activation time. An
    // unknown skill has already returned above and leaves the override waiting.
    if (std::isfinite(attack.skillDurationOverride)) {
        s = attack.skillDurationOverride;
        attack.skillDurationOverride = INF;
    }
    // Picks a cast animation by flag, length and target, then times it so that its release point
    // falls at s.
    if (s >= SHORT_CAST) {
        const u32 target = action->param[0].u;
        // A skill aimed at the caster itself counts as untargeted.
        const bool targeted = target && target != view->m_agent;
        u32 cast, leadIn;
        if (skill.flags & SKILL_FLAG_QUICK_CAST) {
            cast = skill.type == SKILL_TYPE_STANCE_CAST ? 46 : 47;
            leadIn = skill.type == SKILL_TYPE_STANCE_CAST ? 38 : 39;
        } else {
            // Without the quick flag a skill of 1.0 second at another agent casts with 51 after
            // lead-in 37; at 2.0 seconds it casts with 49 after the same lead-in. Up to 0.667 the
            // lead-in and the cast are both 52.
            if (s <= 0.667f)
                cast = 52;
            else if (s <= 1.5f)
                cast = targeted ? 51 : 50;
            else
                cast = targeted ? 49 : 48;
            leadIn = s <= 0.667f ? 52 : targeted ? 37 : 36;
        }
        u32 sequenceId;
        i32 index;
        ChooseSkillSequence(view, skill, cast, &sequenceId, &index);
        float l = view->m_model ? AvSeqGetEventTime(view->m_model, index, EVENT_IMPACT) : INF;
        if (!std::isfinite(l))
            l = 0.0f;
        // The wait before the cast. With s = 2.0 and a release point at 0.5, the lead-in holds for
        // 1.5 seconds and the release comes at 2.0.
        const float w = s - l;
        if (w > CAST_LEAD_IN_MIN) {
            AvCharChooseAnimation(view, leadIn);
            // Laid out differently from the swing's argument: morph in bit 24, animation in bits
            // 16 to 23, index in the low half. Cast 48 with index 5 and no morph gives 0x00300005.
            const u32 argument = (view->m_morphComposite ? 1u << 24 : 0u) | (cast << 16) | ((u32)index & 0xFFFF);
            AvCharAddTrigger(view, w, AV_CHAR_TRIGGER_CAST, sequenceId, (void*)(std::uintptr_t)argument);
        } else {
            // The release point lies too late to wait, so the pace changes: with s = 1.0, a
            // release at 1.25 and a length of 2.0, the cast plays in 1.6 seconds.
            const float length = view->m_model ? AvSeqGetLength(view->m_model, index) : 1.0f;
            // A cast without its release point (l = 0) keeps its own pace.
            AvCharPlayAnimation(view, {cast, sequenceId, index, length * s / l});
        }
    }
    // Added whatever the animation did, so a skill too short to show a cast still gets its end.
    AvCharAddTrigger(view, s, AV_CHAR_TRIGGER_END, 0, nullptr);
    SkillStarted(view, action, skillId, s, s);
}

void AvCharPlaySkillDuration(CAvChar* view, ActionChar* action) {
    // Has to be played before the skill it belongs to, as AvCharPlaySkill reads the value when it
    // starts.
    AttackPart().skillDurationOverride = action->param[0].f;
    AvCharReleaseAction(view, action);
}

void AvCharPlayAttackStop(CAvChar* view, ActionChar* action) {
    static constexpr u32 SWINGS[] = {35, 41, 42, 43, 44};
    // Covers plain swings; the attack skill's animation is left to AvCharPlayAttackInterrupt. No
    // skill-stopped message is broadcast here.
    CancelSwing(view, SWINGS, (u32)std::size(SWINGS));
    AvCharReleaseAction(view, action);
    view->m_skillId = 0;
    view->m_trailStyle = 0;
}

void AvCharPlayAttackInterrupt(CAvChar* view, ActionChar* action) {
    static constexpr u32 SKILL_SWING[] = {AV_CHAR_ANIM_ATTACK_SKILL};
    CancelSwing(view, SKILL_SWING, 1);
    InterruptSign(view);
    SkillStopped(view, action);
}

void AvCharPlaySkillInterrupt(CAvChar* view, ActionChar* action) {
    AttackPart().skillDurationOverride = INF;
    // The cast trigger exists only while the lead-in is waiting; without cancelling it the cast
    // would start after the interruption.
    if (view->m_animFlags & AV_ANIM_FLAG_CAST_PENDING)
        AvCharCancelTrigger(view, AV_CHAR_TRIGGER_CAST);
    AvCharCancelTrigger(view, AV_CHAR_TRIGGER_END);
    // Tested separately from the pending trigger, so a character already in another animation is
    // not pulled out of it.
    if (view->m_animFlags & AV_ANIM_FLAG_CASTING)
        AvCharChooseAnimation(view, AvCharBaseAnimation(view));
    InterruptSign(view);
    const Vec3 position = AtkPosition(view);
    AvSoundPlayEffect(0, &position, AtkFollowed(view));
    SkillStopped(view, action);
}

void AvCharPreloadSkill(u32 skillId) {
    // An unknown skill is passed over without a log line; on the StartSkill path ReadSkill has
    // already reported it.
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill)
        return;
    for (u32 i = 0; i < 5; ++i) {
        if (skill->effects[i] != EFFECT_NONE)
            PreloadEffect(skill->effects[i]);
    }
}

// --- triggers ---

void AvCharOnAttackTrigger(CAvChar* view, CTrigger* trigger) {
    // The packed word means different things for a swing and a cast, so each case below unpacks it
    // for itself.
    const u32 argument = (u32)(std::uintptr_t)trigger->m_param;
    switch (trigger->GetType()) {
    case AV_CHAR_TRIGGER_ARROW:
        AvCharAttachLink(view, LINK_TYPE_ARROW, 0, ARROW_FILE, 1.0f, 1);
        break;
    case AV_CHAR_TRIGGER_SWING: {
        const u32 animation = argument >> 24;
        // The byte can hold numbers beyond the animation table, so it is checked before being used
        // as one.
        if (animation >= CHAR_ANIMATIONS)
            break;
        const bool morph = (argument & 0x800000) != 0;
        // If the character took on or lost a morph during the wait, the stored index belongs to
        // the other animation data. The animation is then chosen afresh instead.
        if (morph == (view->m_morphComposite != nullptr)) {
            const u32 sequenceId = (u32)trigger->m_data;
            const u32 low = argument & 0xFFFF;
            // Undoes the 16-bit packing: 0xFFFF goes back to -1, and a missing sequence id makes
            // the index meaningless as well.
            const i32 index = sequenceId == 0 || sequenceId == AV_SEQ_NONE || low == 0xFFFF ? -1 : (i32)low;
            AvCharPlayAnimation(view, {animation, sequenceId, index, AV_CHAR_DURATION_ENDLESS});
        } else {
            AvCharChooseAnimation(view, animation);
        }
        const u32 streak = (argument >> 16) & 0x7F;
        // The streak lasts for what remains until the end trigger: started at 0.4 with the end due
        // at 1.0, it runs 0.6 seconds. With no end trigger waiting, the swing has no streak.
        const CTrigger* end = AvCharFindIdleTrigger(view, AV_CHAR_TRIGGER_END);
        if (streak && end && end->GetDue() > AtkNow() && view->m_alpha)
            AvCharStreak(view, streak, end->GetDue() - AtkNow());
        break;
    }
    case AV_CHAR_TRIGGER_CAST: {
        const u32 animation = (argument >> 16) & 0xFF;
        if (animation >= CHAR_ANIMATIONS)
            break;
        const bool morph = (argument >> 24) & 1;
        if (morph == (view->m_morphComposite != nullptr)) {
            const u32 low = argument & 0xFFFF;
            AvCharPlayAnimation(view, {animation, (u32)trigger->m_data, low == 0xFFFF ? -1 : (i32)low,
                                       AV_CHAR_DURATION_ENDLESS});
        } else {
            AvCharChooseAnimation(view, animation);
        }
        break;
    }
    case AV_CHAR_TRIGGER_SWING_SOUND:
        if (AtkDrawn(view)) {
            const Vec3 position = AtkPosition(view);
            // Both handles are closed here, the sound's and the weapon's; nothing is kept for
            // stopping the sound later.
            if (HModel weapon = WeaponModel(view)) {
                HandleCloseSafe(AvSoundPlayModelSound(weapon, SOUND_SLOT_SWING, &position, AtkFollowed(view)));
                HandleClose(weapon);
            }
        }
        break;
    default:
        break;
    }
}

void AvCharShowImpact(CAvChar* view, CTrigger* trigger) {
    // Leaves before AV_HIT_SHOWN is set, so the hit is left for AvCharPlayDamage to show when the
    // damage is played.
    if (!AtkDrawn(view))
        return;
    EffectChar* damage = nullptr;
    bool felled = false;
    // Looks through the effects waiting on this trigger without taking them off. If several are
    // damage, the last one is shown. A death or knock-down anywhere among them suppresses the
    // flinch.
    for (ActionChar* action = trigger->m_actions.Head(); action; action = trigger->m_actions.Next(action)) {
        for (EffectChar* e = action->effects.Head(); e; e = action->effects.Next(e)) {
            if (e->kind == EFFECT_CHAR_DAMAGE)
                damage = e;
            else if ((e->kind == EFFECT_CHAR_STATUS && (e->param[0].u & CHAR_STATUS_DEAD)) ||
                     e->kind == EFFECT_CHAR_KNOCK_DOWN)
                felled = true;
        }
    }
    if (!damage)
        return;
    // A reference into the waiting effect, not a copy: the flags set here are what
    // AvCharPlayDamage reads afterwards.
    u32& flags = damage->param[EFFECT_DAMAGE_FLAGS].u;
    if (felled)
        flags |= AV_HIT_NO_FLINCH;
    AvCharShowHit(view, damage->agent, flags, 0);
    if (CTrigger* recoil = AvCharFindIdleTrigger(view, AV_CHAR_TRIGGER_RECOIL))
        recoil->m_data = damage->agent;
    // Keeps AvCharPlayDamage from showing the same spark, sound and flinch a second time.
    flags |= AV_HIT_SHOWN;
}

// --- hits ---

void AvCharShowHit(CAvChar* attacker, u32 victimAgent, u32 flags, u32 soundArgument) {
    CAvChar* victim = ManagerFindChar(victimAgent);
    if (!victim)
        return;
    const bool critical = (flags & AV_HIT_CRITICAL) != 0;
    if (!(flags & AV_HIT_NO_SOUND)) {
        const u32 stance = attacker->m_stance;
        const float range = AtkFollowed(attacker) && (stance == 4 || stance == 7 || stance == 8) ? IMPACT_RANGE_FOLLOWED : 0;
        bool killing = false;
        // Reads m_data rather than m_dataVisible, whose health changes as the damage is played. A
        // blow thus counts as killing when m_data already has no health left, even if the shown
        // health is still above 0.
        if (victim->m_data) {
            const IAgentView::CCharStat& health = victim->m_data->stats[AV_CHAR_STAT_HEALTH];
            killing = std::fmin(health.cap, health.value) <= 0.0f;
        }
        // For an item hit soundArgument is an item type; without that flag it is not read and the
        // attacker's own class is used.
        const u32 category = (flags & AV_HIT_ITEM_SOUND) ? AvSoundCategoryOfItemType(soundArgument)
                                                         : attacker->m_impactSoundClass;
        const Vec3 position = AtkPosition(victim);
        AvSoundPlayImpact(attacker->m_model, category, HitSlotFlags(victim), &position, range, critical, killing,
                          AtkFollowed(attacker) || AtkFollowed(victim));
    }
    AvCharShowHitSpark(victim, attacker->m_agent, critical ? 2 : 0);
    // The sound and spark have been shown by now; these conditions hold back just the flinch.
    if ((flags & AV_HIT_NO_FLINCH) || (victim->m_animFlags & AV_ANIM_FLAG_KNOCKED_DOWN) ||
        (victim->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD) || !victim->m_model)
        return;
    const u32 animation =
        victim->m_dataVisible.TestStatus(CHAR_STATUS_IDLE_0) ? AV_CHAR_ANIM_FLINCH_POSTURE : AV_CHAR_ANIM_FLINCH;
    u32 sequenceId;
    i32 index;
    Choose(victim, animation, &sequenceId, &index);
    // The model has no such flinch sequence in this stance.
    if (index < 0)
        return;
    if (critical)
        ModelBlendSequence(victim->m_model, (u32)index, 0.0f, 0.4f, 0.1f, 0.3f, 0.8f);
    else
        ModelBlendSequence(victim->m_model, (u32)index, 0.0f, 0.25f, 0.05f, 0.2f, 0.5f);
}

void AvCharShowHitSpark(CAvChar* victim, u32 attackerAgent, u32 style) {
    if (style >= std::size(AV_CHAR_SPARK_FILES))
        return;
    const CAvAgent* attacker = attackerAgent ? ManagerFindAgent(attackerAgent) : nullptr;
    // Direction used when the attacker is unknown or stands exactly on the victim, where there is
    // no direction to normalise.
    float dx = 1.0f, dy = 0.0f;
    if (attacker) {
        const float x = attacker->m_position.x - victim->m_position.x;
        const float y = attacker->m_position.y - victim->m_position.y;
        const float length = std::sqrt(x * x + y * y);
        if (length > 0.0f && std::isfinite(length)) {
            dx = x / length;
            dy = y / length;
        }
    }
    // The spark sits half a radius towards the attacker. With the attacker 30 and 40 away on x and
    // y, a radius of 12 and a height of 80, the offsets are 3.6, 4.8 and -36; smaller z is higher.
    const float half = victim->Radius() * 0.5f;
    const float point[3] = {victim->m_position.x + dx * half, victim->m_position.y + dy * half,
                            victim->m_position.z - victim->Height() * 0.45f};
    const CAvChar* attackerChar = attackerAgent ? ManagerFindChar(attackerAgent) : nullptr;
    const bool followed = AtkFollowed(victim) || AtkFollowed(attackerChar);
    GhostAt(AV_CHAR_SPARK_FILES[style], point, followed ? (u32)GHOST_FLAG_MODEL_OPTION : 0u);
}

void AvCharShowHealthChange(CAvChar* view, u32 sourceAgent, float amount, float applied, u32 skillId, u32 flags) {
    const bool own = (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) != 0;
    const bool observer = AtkFollowed(view) && MissionCliIsObserver();
    const CAvChar* source = sourceAgent ? ManagerFindChar(sourceAgent) : nullptr;
    const bool fromOwn = source && (source->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER);
    IAgentView::CCharStat& health = view->m_dataVisible.stats[AV_CHAR_STAT_HEALTH];
    // Numbers and messages are for changes that concern the own player, as victim or source, or
    // the followed character while observing. The shown health at the end is updated for others
    // too.
    if (own || observer || fromOwn) {
        // The number comes from amount, while the shown health moves by applied. An amount of
        // -0.125 with a maximum of 480 shows -60.
        const i32 d = Points(amount, health.max);
        u32 color = COLOR_LOSS;
        if (flags & HEALTH_FLAG_BLUE)
            color = COLOR_HEAL_FLAG;
        else if (!observer && view->m_allegiance == ALLEGIANCE_FOE)
            color = COLOR_FOE;
        // A change that rounds to 0 still counts as a loss unless it was flagged as a gain.
        const bool loss = d < 0 || (d == 0 && !(flags & HEALTH_FLAG_BLUE));
        // Negating d is within range because Points keeps it at or above -2147483647. A foe's loss
        // is broadcast for an observer alone.
        if (loss && (observer || color == COLOR_LOSS)) {
            const AvCharHealthLostMsg msg = {(u32)-d, skillId};
            Broadcast(AV_UI_MSG_CHAR_HEALTH_LOST, &msg);
        }
        if (view->m_alpha) {
            if (skillId)
                AvViewPostSkill(view, skillId, (u32)d, sourceAgent, color);
            else
                AvViewPostNumber(view, (u32)d, sourceAgent, color);
        } else if (!observer && color == COLOR_LOSS) {
            const AvCharHurtUnseenMsg msg = {COLOR_LOSS, 1};
            Broadcast(AV_UI_MSG_CHAR_HURT_UNSEEN, &msg);
        }
    }
    // Skipped once the character is shown dead, so a late change does not alter the health of a
    // shown corpse. The sum starts from the smaller of cap and value.
    if (!(view->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD))
        AvCharStatAdd(std::fmin(health.cap, health.value), applied, &health.value, nullptr);
}

void AvCharStreak(CAvChar* view, u32 streakClass, float seconds) {
    // The negated comparison also turns away NaN.
    if (!(seconds > 0.0f) || !AtkDrawn(view) || streakClass >= STREAK_CLASSES)
        return;
    // A weapon held in two links trails from both.
    const u32 links = view->m_weaponKind == WEAPON_DOUBLE ? 2 : 1;
    for (u32 choice = 0; choice < links; ++choice) {
        // The second link may be missing, in which case there is one trail.
        if (HModel weapon = WeaponModel(view, choice)) {
            AvStreakCreate(streakClass, weapon, seconds, STREAK_FLAG_NO_HANDLE, false);
            HandleClose(weapon);
        }
    }
}

void AvCharHurtFlash(CAvChar* view) {
    // While the flag is set, a further hit adds neither a second model effect nor a second
    // trigger; it does not lengthen the flash either.
    if (!ManagerIsEnabled() || (view->m_charFlags & AV_CHAR_FLAG_HURT_FLASH))
        return;
    view->m_charFlags |= AV_CHAR_FLAG_HURT_FLASH;
    if (view->m_model)
        ModelEffectAdd(view->m_model, HURT_FLASH_MODEL_EFFECT);
    AvCharAddTrigger(view, HURT_FLASH_SECONDS, AV_CHAR_TRIGGER_HURT_FLASH_OFF, 0, nullptr);
}

// --- effects ---

void AvCharPlayDamage(CAvChar* view, EffectChar* effect) {
    const float amount = effect->param[EFFECT_DAMAGE_AMOUNT].f;
    u32 flags = effect->param[EFFECT_DAMAGE_FLAGS].u;
    // With this flag the health change and its number are skipped but the reactions below still
    // play. Without it, NaN fails the test along with positive amounts and ends the whole effect.
    if (!(flags & EFFECT_DAMAGE_FLAG_KEEP_DATA)) {
        // Positive amounts never get queued; a heal is a stat change.
        if (!(amount <= 0.0f))
            return;
        AvCharShowHealthChange(view, effect->param[EFFECT_DAMAGE_SOURCE].u, amount,
                               effect->param[EFFECT_DAMAGE_APPLIED].f, effect->param[EFFECT_DAMAGE_SKILL].u,
                               flags & AV_HIT_CRITICAL);
    }
    AvCharHurtFlash(view);
    AvCharEnterCombatStance(view);
    // The bigger the loss the likelier the cry: at -0.1 the draw must be below 0.2, at -0.25 below
    // 0.5. The slots change at -0.25 and -0.5, each limit belonging to the heavier sound.
    if (amount != 0.0f && RandomFloat() < -2.0f * amount && view->m_model) {
        const u32 slot = amount > -0.25f ? SOUND_SLOT_PAIN_LIGHT : amount > -0.5f ? SOUND_SLOT_PAIN : SOUND_SLOT_PAIN_HEAVY;
        const Vec3 position = AtkPosition(view);
        HandleCloseSafe(AvSoundPlayModelSound(view->m_model, slot, &position, AtkFollowed(view)));
    }
    // The attacker is the agent of the action that carries the effect, not the source passed to
    // the health change above.
    const ActionChar* action = effect->action;
    CAvChar* attacker = action && action->agent ? ManagerFindChar(action->agent) : nullptr;
    if (!attacker)
        return;
    AvCharEnterCombatStance(attacker);
    // A fight between the own party and someone else keeps the combat music.
    const bool victimInParty = (view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER) != 0;
    const bool attackerInParty = (attacker->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER) != 0;
    if (victimInParty != attackerInParty)
        AvMusicResetCombatTimer();
    u32 soundArgument = 0;
    // These changes go to the local copy of the flags, so the effect itself stays as it was.
    if (action->code == ACTION_CHAR_SKILL_END)
        flags |= AV_HIT_NO_SOUND;
    else if (action->code == ACTION_CHAR_CALLBACK) {
        flags |= AV_HIT_ITEM_SOUND;
        soundArgument = action->param[1].u;
    }
    // Reached without AV_HIT_SHOWN when no impact was shown for this damage, for instance because
    // the attacker was not drawn then.
    if (!(flags & AV_HIT_SHOWN))
        AvCharShowHit(attacker, view->m_agent, flags, soundArgument);
}

void AvCharPlayAvoid(CAvChar* view, EffectChar* effect) {
    const u32 sourceAgent = effect->param[0].u;
    const u32 outcome = effect->param[1].u;
    CAvChar* source = sourceAgent ? ManagerFindChar(sourceAgent) : nullptr;
    AvCharEnterCombatStance(view);
    if (source)
        AvCharEnterCombatStance(source);
    const Vec3 position = AtkPosition(view);
    // A missing source gives sound class 0, and AtkFollowed accepts the null.
    AvSoundPlayScripted(source ? source->m_impactSoundClass : 0, HitSlotFlags(view), outcome, &position,
                        AtkFollowed(view) || AtkFollowed(source));
    if (outcome == 0)
        AvCharShowHitSpark(view, sourceAgent, 1);
    if (AtkFollowed(source)) {
        static constexpr u32 TEXTS[] = {471, 473, 475, 476, 478, 480};
        // The table has entries for outcomes 0 to 4; any higher outcome takes the last one.
        AvViewPostEvent(view, COLOR_FOE, 9, 2, TEXTS[outcome < 5 ? outcome : 5]);
    }
}

void AvCharPlayStatChange(CAvChar* view, EffectChar* effect) {
    const u32 sourceAgent = effect->param[EFFECT_STAT_SOURCE].u;
    const u32 stat = effect->param[EFFECT_STAT_INDEX].u;
    const float delta = effect->param[EFFECT_STAT_DELTA].f;
    const float applied = effect->param[EFFECT_STAT_APPLIED].f;
    const u32 flags = effect->param[EFFECT_STAT_FLAGS].u;
    const CAvChar* source = sourceAgent ? ManagerFindChar(sourceAgent) : nullptr;
    // Energy shows no number and sends no message here, and its model is the same for gain and
    // loss. Every other stat index is handled as health below.
    if (stat == AV_CHAR_STAT_ENERGY) {
        if (!(flags & EFFECT_STAT_FLAG_KEEP_DATA))
            AvCharStatChange(&view->m_dataVisible.stats[AV_CHAR_STAT_ENERGY], applied, nullptr);
        GhostAtAgent(view, HEAL_FILE, AtkFollowed(view) ? (u32)GHOST_FLAG_MODEL_OPTION : 0u);
        return;
    }
    // Stays 0 when delta is 0 or NaN, and GhostAtAgent then shows nothing.
    u32 file = 0;
    if (delta > 0.0f) {
        file = HEAL_FILE;
    } else if (delta < 0.0f) {
        AvCharEnterCombatStance(view);
        AvCharHurtFlash(view);
        file = HARM_FILE;
    }
    // The flag marks a gain, so its number takes the heal colour and is not reported as lost
    // health.
    if (!(flags & EFFECT_STAT_FLAG_KEEP_DATA))
        AvCharShowHealthChange(view, sourceAgent, delta, applied, effect->param[EFFECT_STAT_SKILL].u,
                               delta > 0.0f ? HEALTH_FLAG_BLUE : 0);
    GhostAtAgent(view, file, AtkFollowed(view) || AtkFollowed(source) ? (u32)GHOST_FLAG_MODEL_OPTION : 0u);
}

// --- projectiles ---

void AvCharLaunchProjectile(CAvChar* view, ActionChar* action) {
    float start[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    CharAnimData* data = AtkAnimData(view);
    // Uses the special launch point where the animation data has it. The start is filled with the
    // agent's position beforehand, as a starting value for the lookup.
    const u32 key = data && AvCharAnimHasSkeletonId(data, LAUNCH_POINT_KEY) ? LAUNCH_POINT_KEY : LAUNCH_KEY_DEFAULT;
    AvViewGetActionPoint(view, key, start);
    MapPoint at = {start[0], start[1], view->m_plane, 0};
    const float ground = MapGetAltitude(&at, 0.0f);
    // Greater z is lower, so this start lies under the ground; it is lifted to 1 above it.
    if (std::isfinite(ground) && start[2] > ground)
        start[2] = ground - 1.0f;
    // The linked arrow goes before the projectile is made, so the two are not shown together.
    AvCharRemoveLink(view, LINK_TYPE_ARROW, 0);

    const float flight = action->param[1].f;
    const u32 effectId = action->param[2].u;
    const float x = action->param[3].f;
    const float y = action->param[4].f;
    // The thrown weapon flies as itself.
    u32 file = 0;
    // Without a weapon item or its data the file stays 0 and no projectile is drawn, but the
    // arrival below is still scheduled.
    if (view->m_weaponKind == WEAPON_KIND_36 && effectId == EFFECT_THROWN_WEAPON) {
        if (const ItemData* item = view->m_weaponItem ? ItemCliGetData(view->m_weaponItem) : nullptr)
            file = item->fileId;
    } else {
        file = AtkEffectFile(effectId);
    }
    // Target coordinates that are not finite would reach the altitude lookup and the flight path,
    // so such a projectile is not made.
    if (file && std::isfinite(x) && std::isfinite(y)) {
        MapPoint target = {x, y, action->param[5].u, 0};
        const Vec3 from = {start[0], start[1], start[2]};
        const Vec3 to = {x, y, MapGetAltitude(&target, 0.0f) - PROJ_TARGET_LIFT};
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(file, name);
        AvProjectile* proj = AvProjCreate(name, &from, &to, flight, 0);
        // The style was left by the last swing through SwingShown; 0 means no streak, and values
        // outside the streak classes are ignored.
        if (proj && view->m_trailStyle && view->m_trailStyle < STREAK_CLASSES)
            AvProjSetStreak(proj, view->m_trailStyle);
        if (view->m_stance == 4 && flight > PROJ_SOUND_MIN_FLIGHT && std::isfinite(flight))
            AvSoundPlayBetween(flight, &from, &to, AtkFollowed(view));
    }
    // Whatever waits on the arrival key joins it when the flight is over.
    const float delay = std::isfinite(flight) && flight > 0.0f ? flight : 0.0f;
    // Added even when no projectile was made, since effects may be waiting for the arrival. A
    // flight time that is negative or not finite becomes 0.
    CTrigger* arrival = AvCharAddTrigger(view, delay, AV_CHAR_TRIGGER_ARRIVAL, 0, nullptr);
    // The key that ties the waiting effects to this flight.
    arrival->m_data = action->param[0].u;
}
