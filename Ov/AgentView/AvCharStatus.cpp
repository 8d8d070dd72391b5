// Character status shown: the shown status word changes only when a status
// effect plays, and each changed bit shows its own way. A death waits for
// the actions queued before it (the blow that killed is shown first) and
// starts the dying animation at the next pump.
#include "AvCharStatus.h"

#include <cmath>
#include <cstring>

#include "AvChar.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvSeq.h"
#include "AvShadow.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Model/Model.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Item/ItemCli.h"

using IAgentView::CTrigger;

namespace {

constexpr u32 MODEL_EFFECT_TRANSLUCENT = 3;
constexpr u32 FLASH_MODEL_EFFECT = 8;
constexpr u32 ALLEGIANCE_PARTY = 1;
constexpr u32 EMPTY_HAND_KIND = 46;
constexpr u32 STATUS_LINK_FLAGS = 3;
// A knock-down stays down while a more important animation plays.
constexpr u32 KNOCK_DOWN_PRIORITY = 513;
// Seated pose sequences by pose index 1 to 5.
constexpr u32 SEATED_POSES[5] = {0xB0C99972, 0xD5AA4667, 0x592F606E, 0x3597DD74, 0x34EEBC0B};

// A morph's animation set wins over the character's own. The result can still be null, which
// Lookup tests for.
CharAnimData* StatusAnimData(const CAvChar* view) {
    return view->m_animSetMorph ? view->m_animSetMorph : view->m_animSet;
}

// The sequence of the animation in the view's stance, when it has one.
bool Lookup(const CAvChar* view, u32 animation, u32* sequenceId, i32* index) {
    CharAnimData* data = StatusAnimData(view);
    u32 found = 0;
    // On failure *index keeps the caller's value, so callers start it at -1 and act on the
    // returned bool.
    if (!data || !AvCharAnimLookupSlot(data, view->m_stance, animation, sequenceId, &found))
        return false;
    *index = (i32)found;
    return true;
}

float Length(const CAvChar* view, i32 index) {
    // A missing model, or a zero, negative or non-finite length, counts as one second.
    // AvCharKnockDown divides by the sum of two lengths and relies on neither being zero.
    const float length = view->m_model ? AvSeqGetLength(view->m_model, index) : 1.0f;
    return length > 0.0f && std::isfinite(length) ? length : 1.0f;
}

// Copies only the bits named in the mask from the new status and leaves the rest of the shown word
// old. With shown 1010, status 0101 and mask 0011 the result is 1001.
void TakeBit(CAvChar* view, u32 status, u32 bits) {
    u32& shown = view->m_dataVisible.status;
    shown = (shown & ~bits) | (status & bits);
}

bool StatusFollowed(const CAvChar* view) {
    return (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED) != 0;
}

// The hand's slot of the body and of its replacement empties.
void ClearSlot(CAvChar* view, u32 slot) {
    for (HComposite composite : {view->m_composite, view->m_morphComposite}) {
        if (composite)
            CompositeSetSlotItem(composite, slot, 0, 0);
    }
}

// Non-player bodies drop their weapons when they fall.
void EmptyHands(CAvChar* view) {
    // The dead bit is handled before the weapon code bits in AvCharApplyStatus, so the code bits
    // read here are still the ones shown before this status change.
    const u32 status = view->m_dataVisible.status;
    if (view->m_weaponKind != EMPTY_HAND_KIND) {
        // The other hand's item is passed back unchanged, so only this hand is emptied.
        AvCharSetWeapons(view, 0, view->m_offhandItem);
        bool shown = false;
        if (status & CHAR_STATUS_WEAPON_CODES) {
            AvCharShowWeaponCodes(view);
            shown = true;
        } else if (status & CHAR_STATUS_OFFHAND_CODE) {
            AvCharShowOffhandCode(view);
            shown = true;
        }
        // The slot is cleared unless a code display has just run and the view still has an item
        // for this hand.
        if (!shown || !view->m_weaponItem)
            ClearSlot(view, 0);
    }
    if (view->m_offhandKind != EMPTY_HAND_KIND) {
        AvCharSetWeapons(view, view->m_weaponItem, 0);
        bool shown = false;
        if (status & CHAR_STATUS_WEAPON_CODES) {
            AvCharShowWeaponCodes(view);
            shown = true;
        }
        if (!shown || !view->m_offhandItem)
            ClearSlot(view, 1);
    }
}

void ShowDeath(CAvChar* view) {
    IAgentView::CCharData& shown = view->m_dataVisible;
    shown.status |= CHAR_STATUS_DEAD;
    // Only value and rate are zeroed; the cap stays. ShowLife later checks that health is still at
    // zero.
    for (IAgentView::CCharStat& stat : shown.stats) {
        stat.value = 0;
        stat.valueRate = 0;
    }
    if (view->m_allegiance != ALLEGIANCE_PARTY)
        SelectForgetAgent(view->m_agent, 1);
    AvCharRemoveLinksExcept(view, 0, AV_LINK_AURA);
    view->m_charFlags &= ~AV_CHAR_FLAG_HURT_FLASH;
    if (view->m_model)
        ModelEffectRemove(view->m_model, FLASH_MODEL_EFFECT);
    // Players keep what they hold. ShowLife rearms under the same test, so the two conditions have
    // to stay in step.
    if (!view->m_playerId)
        EmptyHands(view);
    AvCharDropCarriedItems(view->m_agent);
    // The dying animation waits for the actions queued before the death.
    view->m_animFlags &= ~AV_ANIM_FLAG_BLOCKED;
    // AvCharShowDeath clears this flag when it starts the animation. ShowLife clears it too, so a
    // character revived in between has no death left pending.
    view->m_charFlags |= AV_CHAR_FLAG_DEATH_PENDING;
    if (AvGhost* water = AvGhostFindWaterEffect(view->m_agent))
        AvGhostDestroyDelayed(water, 0.0f);
    AvCharShowWeaponCodes(view);
}

// A monster rises with the weapons its kind carries.
void Rearm(CAvChar* view) {
    // The items come from the character client, because EmptyHands has stripped the view's own
    // hands by now.
    const u32 main = CharCliAgentGetEquipItem(view->m_agent, 0);
    const u32 offhand = CharCliAgentGetEquipItem(view->m_agent, 1);
    if (main)
        AvCharEquip(view, 0, main);
    if (!offhand)
        return;
    // An off-hand item that fails validation is logged and left out; the main hand equipped above
    // stays.
    if (!ItemCliValidate(offhand)) {
        LogMsgA(LOG_ERROR, "(AgentId=%u) equipped unreported item #%u", view->m_agent, offhand);
        return;
    }
    // This must follow the main hand's AvCharEquip, since m_weaponItem is read here and handed
    // back as the weapon to keep.
    AvCharSetWeapons(view, view->m_weaponItem, offhand);
    // While weapon codes are shown, their display takes over and the item is not put into the slot
    // directly.
    if (view->m_dataVisible.status & CHAR_STATUS_WEAPON_CODES) {
        AvCharShowWeaponCodes(view);
        return;
    }
    for (HComposite composite : {view->m_composite, view->m_morphComposite}) {
        if (composite)
            CompositeSetSlotItem(composite, 1, offhand, 0);
    }
}

void ShowLife(CAvChar* view) {
    IAgentView::CCharData& shown = view->m_dataVisible;
    shown.status &= ~CHAR_STATUS_DEAD;
    // The smaller of cap and value is tested, so a value of 50 under a cap of 0 passes as zero. A
    // non-zero result is only logged and the revival goes on.
    const IAgentView::CCharStat& health = shown.stats[AV_CHAR_STAT_HEALTH];
    // The server revives with health it sends after; any left over is logged.
    if (std::fmin(health.cap, health.value) != 0.0f)
        LogMsgA(LOG_ERROR, "agent %u: Health non-zero on resurrect", view->m_agent);
    if (!view->m_playerId)
        Rearm(view);
    AvCharAttachTeamModel(view);
    // Both death flags go before the filters are applied, so the filters run on a living
    // character.
    view->m_charFlags &= ~(AV_CHAR_FLAG_DEATH_PENDING | AV_CHAR_FLAG_SHOWN_DEAD);
    AvViewSetTilt(view, 0);
    ManagerApplyFilters(view);
    if (view->m_shadow)
        AvShadowFadeOut(view->m_shadow, 0.0f);
    AvCharChooseAnimation(view, AV_CHAR_ANIM_RISING);
    if (StatusFollowed(view))
        FrameBroadcastMessage(AV_UI_MSG_CHAR_RESURRECTED, nullptr, nullptr);
    AvViewRefreshInterest(view, view->m_flags, view->m_flags, 0);
    AvCharShowWeaponCodes(view);
}

}  // namespace

void AvCharApplyStatus(CAvChar* view, u32 status) {
    const u32 old = view->m_dataVisible.status;
    if (old == status)
        return;
    // Taken once, before any branch writes to the shown word, so what one branch changes cannot
    // switch another on or off. Old 0110 and new 0011 give 0101: one bit went and one came.
    const u32 diff = old ^ status;
    const u32 changed = diff & CHAR_STATUS_UI_MASK;
    if ((diff & CHAR_STATUS_MODEL_EFFECT) && view->m_model) {
        if (status & CHAR_STATUS_MODEL_EFFECT)
            ModelEffectAdd(view->m_model, MODEL_EFFECT_TRANSLUCENT);
        else
            ModelEffectRemove(view->m_model, MODEL_EFFECT_TRANSLUCENT);
    }
    // No TakeBit comes first here: AvCharShowDeathOrLife asserts that the shown word still has the
    // old dead bit, and ShowDeath or ShowLife writes the new one.
    if (diff & CHAR_STATUS_DEAD)
        AvCharShowDeathOrLife(view, status);
    if (diff & CHAR_STATUS_SEATED) {
        // The bit is stored before its animation is chosen, so code that reads the shown word
        // during that call finds this bit new and the ones handled further down still old.
        TakeBit(view, status, CHAR_STATUS_SEATED);
        // Clearing the bit plays no leaving animation while AV_CHAR_FLAG_SEATED is set: that pose
        // belongs to AvCharSetSeated and ends there.
        if (status & CHAR_STATUS_SEATED)
            AvCharChooseAnimation(view, AV_CHAR_ANIM_POSTURE_A_ENTER);
        else if (!(view->m_charFlags & AV_CHAR_FLAG_SEATED))
            AvCharChooseAnimation(view, AV_CHAR_ANIM_POSTURE_A_LEAVE);
    }
    if (diff & CHAR_STATUS_IDLE_1) {
        TakeBit(view, status, CHAR_STATUS_IDLE_1);
        AvCharChooseAnimation(view, (status & CHAR_STATUS_IDLE_1) ? AV_CHAR_ANIM_POSTURE_B_ENTER
                                                                   : AV_CHAR_ANIM_POSTURE_B_LEAVE);
    }
    if (diff & CHAR_STATUS_IDLE_0) {
        TakeBit(view, status, CHAR_STATUS_IDLE_0);
        AvCharChooseAnimation(view, (status & CHAR_STATUS_IDLE_0) ? AV_CHAR_ANIM_POSTURE_C_ENTER
                                                                   : AV_CHAR_ANIM_POSTURE_C_LEAVE);
    }
    if (diff & CHAR_STATUS_WEAPON_CODES) {
        TakeBit(view, status, CHAR_STATUS_WEAPON_CODES);
        AvCharShowWeaponCodes(view);
        AvCharShowOffhandCode(view);
    }
    // When both code bits change, the off-hand display runs twice; only this second run sees the
    // new off-hand bit.
    if (diff & CHAR_STATUS_OFFHAND_CODE) {
        TakeBit(view, status, CHAR_STATUS_OFFHAND_CODE);
        AvCharShowOffhandCode(view);
    }
    if (diff & CHAR_STATUS_LINK_STATUS) {
        if (status & CHAR_STATUS_LINK_STATUS)
            AvCharAttachLink(view, AV_LINK_STATUS, 0, AV_STATUS_MODEL_FILE, 1.0f, STATUS_LINK_FLAGS);
        else
            AvCharRemoveLink(view, AV_LINK_STATUS, 0);
    }
    // Stores the bits that had no TakeBit above, such as the model effect, the link and those with
    // no branch at all.
    view->m_dataVisible.status = status;
    // Changes outside the UI mask are stored without a message. Sending after the store means a
    // listener that reads the word back gets the new status.
    if (changed) {
        const AvCharStatusMsg msg = {view->m_agent, status & CHAR_STATUS_UI_MASK, changed};
        FrameBroadcastMessage(AV_UI_MSG_CHAR_STATUS, &msg, nullptr);
    }
}

void AvCharShowDeathOrLife(CAvChar* view, u32 status) {
    const bool dead = (status & CHAR_STATUS_DEAD) != 0;
    // Only the status effect calls here, with the bit changed.
    ASSERTMSG(dead != view->m_dataVisible.TestStatus(CHAR_STATUS_DEAD),
              "(status & CHAR_STATUS_DEAD) != m_dataVisible.TestStatus(CHAR_STATUS_DEAD)");
    if (dead)
        ShowDeath(view);
    else
        ShowLife(view);
}

// Second half of a death that ShowDeath began: the pending flag gives way to the shown-dead flag
// and the animation starts. Nothing here checks that a death is pending, so the caller must.
void AvCharShowDeath(CAvChar* view) {
    view->m_animFlags &= ~AV_ANIM_FLAG_BLOCKED;
    view->m_charFlags &= ~AV_CHAR_FLAG_DEATH_PENDING;
    AvCharLeaveCombatStance(view, false);
    view->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    ManagerApplyFilters(view);
    AvCharDrainAll(view);
    AvViewSetTilt(view, 1);
    AvCharChooseAnimation(view, AV_CHAR_ANIM_DYING);
    AvViewRefreshInterest(view, view->m_flags, view->m_flags, 0);
}

// Plays the fall now and sets a trigger for the rise, timed so that the rise ends when the seconds
// are up. With 3 seconds, a fall of 1 and a rise of 1.5, the trigger fires at 1.5 and the
// character lies still from 1 to 1.5.
void AvCharKnockDown(CAvChar* view, float seconds) {
    if (AvCharAnimPriority(view->m_animation) > KNOCK_DOWN_PRIORITY)
        return;
    // The server's seconds: a length that is not a number lies down for none.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds))
        seconds = 0.0f;
    u32 fallId = 0, riseId = 0;
    i32 fall = -1, rise = -1;
    // Both sequences are needed to split the time. If either is missing, the getting-up animation
    // alone is given the whole length.
    if (!Lookup(view, AV_CHAR_ANIM_FALLING, &fallId, &fall) || !Lookup(view, AV_CHAR_ANIM_GETTING_UP, &riseId, &rise)) {
        AvCharChooseAnimationTimed(view, AV_CHAR_ANIM_GETTING_UP, seconds);
        return;
    }
    float f = Length(view, fall);
    float g = Length(view, rise);
    // Too short a time shrinks both parts in proportion. For 1 second with a fall of 1.5 and a
    // rise of 1, k is 0.4, giving 0.6 and 0.4. Zero seconds makes both zero.
    if (f + g > seconds) {
        const float k = seconds / (f + g);
        f *= k;
        g *= k;
    }
    // A character already falling or lying does not fall again. Its old get-up trigger is
    // cancelled and the one added below counts from now, so the new time replaces the old one.
    if ((view->m_animFlags & AV_ANIM_FLAG_KNOCKED_DOWN) &&
        (view->m_animation == AV_CHAR_ANIM_FALLING || view->m_animation == AV_CHAR_ANIM_KNOCKED_DOWN))
        AvCharCancelTrigger(view, AV_CHAR_TRIGGER_GET_UP);
    else
        AvCharPlayAnimation(view, {AV_CHAR_ANIM_FALLING, fallId, fall, f});
    // The trigger's data is an integer, so the float's bits are copied, not converted: a cast
    // would turn 0.4 into 0. Starting from zero fills the bytes the float does not cover.
    // AvCharOnGetUp unpacks it the same way.
    std::uintptr_t value = 0;
    std::memcpy(&value, &g, sizeof(g));
    // The scaling above keeps the rise no longer than the whole time, so the delay does not go
    // below zero.
    AvCharAddTrigger(view, seconds - g, AV_CHAR_TRIGGER_GET_UP, value, nullptr);
}

void AvCharOnGetUp(CAvChar* view, CTrigger* trigger) {
    // The trigger can arrive after the knock-down has ended or been overridden, and then does
    // nothing. Priority 513 still gets up and 514 does not, the same limit as in AvCharKnockDown.
    if (!(view->m_animFlags & AV_ANIM_FLAG_KNOCKED_DOWN) ||
        AvCharAnimPriority(view->m_animation) >= KNOCK_DOWN_PRIORITY + 1)
        return;
    float g;
    const std::uintptr_t value = trigger->m_data;
    std::memcpy(&g, &value, sizeof(g));
    u32 riseId = 0;
    i32 rise = -1;
    // The sequence is looked up afresh, so a stance changed while lying gets its own rise, but the
    // duration stays the one worked out at the knock-down.
    if (Lookup(view, AV_CHAR_ANIM_GETTING_UP, &riseId, &rise))
        AvCharPlayAnimation(view, {AV_CHAR_ANIM_GETTING_UP, riseId, rise, g});
    else
        AvCharChooseAnimation(view, AvCharIdleAnimation(view));
}

void AvCharSetSeated(CAvChar* view, bool on) {
    if (!on) {
        // Standing up only undoes a seated pose.
        if (!(view->m_charFlags & AV_CHAR_FLAG_SEATED))
            return;
        view->m_charFlags &= ~AV_CHAR_FLAG_SEATED;
        AvCharChooseAnimation(view, AV_CHAR_ANIM_POSTURE_A_LEAVE);
        return;
    }
    // Set before the pose is looked for, so the character counts as seated even when no pose
    // sequence is found.
    view->m_charFlags |= AV_CHAR_FLAG_SEATED;
    const u32 pose = view->m_dataVisible.poseIndex;
    // Pose indexes start at 1, so pose 3 reads SEATED_POSES[2]. Zero, anything above 5 or a
    // missing model skips the table.
    if (pose >= 1 && pose <= 5 && view->m_model) {
        const u32 sequenceId = SEATED_POSES[pose - 1];
        const i32 index = AvSeqPick(view->m_model, sequenceId, 0);
        if (index != -1) {
            // The endless duration holds the pose until another animation replaces it.
            AvCharPlayAnimation(view, {AV_CHAR_ANIM_POSTURE_A_LEAVE, sequenceId, index, AV_CHAR_DURATION_ENDLESS});
            return;
        }
    }
    AvCharChooseAnimation(view, AV_CHAR_ANIM_POSTURE_A_LEAVE);
}
