// The character entries: each finds the agent's character view and hands
// the call to it. Data the server sends before the view exists goes into
// the character-data store, which the view shows once it is made.
#include "Ov/AgentView/Api/AgentView.h"

#include "AvChar.h"
#include "AvCharAttack.h"
#include "AvCharBody.h"
#include "AvCharData.h"
#include "AvCharLook.h"
#include "AvCharQueue.h"
#include "AvCharVoice.h"
#include "AvManager.h"

#include "Base/Os/OsErr.h"
#include "Ov/Char/Char.h"

namespace {

// Entries that take data for the store need an agent to keep it for.
CAvChar* CharOfAgent(u32 agentId)
{
    // Only reports a zero id; the lookup below still decides between view and store.
    ASSERTMSG(agentId, "agent");
    return ManagerFindChar(agentId);
}

// Forwards to the view's operation of the same name when there is a view.
template <typename... Params, typename... Args>
void Forward(void (*operation)(CAvChar*, Params...), u32 agentId, Args... args)
{
    // Without a view the call is dropped silently. The CAvChar* parameter picks the view's
    // overload from the functions sharing a name, so an entry passing its own name here does not
    // end up calling itself.
    if (CAvChar* view = ManagerFindChar(agentId))
        operation(view, args...);
}

// Forwards to the view's operation when there is a view, else to the
// store's setter of the same value.
template <typename... Params, typename... Args>
void ViewOrStore(void (*operation)(CAvChar*, Params...), void (*store)(AgentId, Params...), u32 agentId,
                 Args... args)
{
    // Params is deduced from both functions, so the view's operation and the store's setter must
    // take the same values after their first parameter, or the call does not compile. Entries
    // whose two sides differ spell out the choice themselves.
    if (CAvChar* view = ManagerFindChar(agentId))
        operation(view, args...);
    else
        store(agentId, args...);
}

// The same for data that only an agent can carry.
template <typename... Params, typename... Args>
void ViewOrStoreOfAgent(void (*operation)(CAvChar*, Params...), void (*store)(AgentId, Params...), u32 agentId,
                        Args... args)
{
    ASSERTMSG(agentId, "agent");
    // Asserts before the choice, so a zero id is caught whether or not a view exists. Entries that
    // call ViewOrStore directly make no such check.
    ViewOrStore(operation, store, agentId, args...);
}

}  // namespace

// Null when the agent has no character view, so callers must test the result.
CAvChar* AvCharFind(u32 agentId)
{
    return ManagerFindChar(agentId);
}

// ---- actions

void AvCharQueueImpact(u32 agentId) { Forward(&AvCharQueueImpact, agentId); }
void AvCharQueueRecoil(u32 agentId) { Forward(&AvCharQueueRecoil, agentId); }
void AvCharQueueAttackStop(u32 agentId) { Forward(&AvCharQueueAttackStop, agentId); }

void AvCharQueueAttack(u32 agentId, u32 targetAgent, u32 variant)
{
    // The listed types fill Params, not Args, so they must repeat the view operation's parameters
    // after the view, in the same order.
    Forward<u32, u32>(&AvCharQueueAttack, agentId, targetAgent, variant);
}

void AvCharQueueEmote(u32 agentId, u32 sequenceId, u32 variant, u32 flags)
{
    Forward<u32, u32, u32>(&AvCharQueueEmote, agentId, sequenceId, variant, flags);
}

void AvCharQueueCheer(u32 agentId, u32 value, u32 count)
{
    Forward<u32, u32>(&AvCharQueueCheer, agentId, value, count);
}

void AvCharQueueSequenceBurst(u32 agentId, u32 sequenceId, u32 amount)
{
    Forward<u32, u32>(&AvCharQueueSequenceBurst, agentId, sequenceId, amount);
}

void AvCharQueueSequenceCount(u32 agentId, u32 sequenceId, u32 count)
{
    Forward<u32, u32>(&AvCharQueueSequenceCount, agentId, sequenceId, count);
}

void AvCharQueueEquip(u32 agentId, u32 slot, u32 itemId)
{
    Forward<u32, u32>(&AvCharQueueEquip, agentId, slot, itemId);
}

void AvCharQueueProjectile(u32 agentId, float x, float y, u32 plane, float flightSeconds, u32 value,
                           u32 triggerValue)
{
    // Seven types for seven values: when a parameter is added to the view's operation, this list
    // and the arguments after agentId have to change together.
    Forward<float, float, u32, float, u32, u32>(&AvCharQueueProjectile, agentId, x, y, plane, flightSeconds, value,
                                                triggerValue);
}

void AvCharQueueCallback(u32 agentId, AvCallback callback, u32 value)
{
    // The callback is dropped along with the call when there is no view, so a caller must not
    // count on it being run.
    Forward<AvCallback, u32>(&AvCharQueueCallback, agentId, callback, value);
}

void AvCharQueuePickUp(u32 agentId, u32 value) { Forward<u32>(&AvCharQueuePickUp, agentId, value); }
void AvCharQueueAttachParts(u32 agentId) { Forward(&AvCharQueueAttachParts, agentId); }
void AvCharQueueSkillImpact(u32 agentId) { Forward(&AvCharQueueSkillImpact, agentId); }
void AvCharQueueSkillRecoil(u32 agentId) { Forward(&AvCharQueueSkillRecoil, agentId); }
void AvCharQueueAttackInterrupt(u32 agentId) { Forward(&AvCharQueueAttackInterrupt, agentId); }

void AvCharQueueAttackSkill(u32 agentId, u32 targetAgent, u32 skillId)
{
    Forward<u32, u32>(&AvCharQueueAttackSkill, agentId, targetAgent, skillId);
}

void AvCharQueueSkillEnd(u32 agentId) { Forward(&AvCharQueueSkillEnd, agentId); }
void AvCharQueueSkillInterrupt(u32 agentId) { Forward(&AvCharQueueSkillInterrupt, agentId); }

void AvCharQueueSkillDuration(u32 agentId, float seconds)
{
    Forward<float>(&AvCharQueueSkillDuration, agentId, seconds);
}

void AvCharQueueSkill(u32 agentId, u32 targetAgent, u32 skillId)
{
    Forward<u32, u32>(&AvCharQueueSkill, agentId, targetAgent, skillId);
}

void AvCharQueueUnequip(u32 agentId, u32 slot)
{
    CAvChar* view = ManagerFindChar(agentId);
    // Unlike AvCharQueueEquip, which ignores an agent without a view, this entry requires one.
    ASSERTMSG(view, "agentPtr");
    AvCharQueueUnequip(view, slot);
}

void AvSetEquipHidden(u32 agentId, int unequip)
{
    CAvChar* view = ManagerFindChar(agentId);
    if (!view)
        return;
    // Covers slots 0 and 1 only. Showing again asks for the item each slot has at that moment
    // instead of remembering what was hidden, and a slot whose item is 0 queues nothing.
    for (u32 slot = 0; slot < 2; ++slot) {
        if (unequip) {
            AvCharQueueUnequip(view, slot);
        } else if (const u32 item = CharCliAgentGetEquipItem(agentId, slot)) {
            AvCharQueueEquip(view, slot, item);
        }
    }
}

// ---- effects

void AvCharQueueAura(u32 agentId, u32 auraId, u32 on) { Forward<u32, u32>(&AvCharQueueAura, agentId, auraId, on); }
void AvCharQueueShake(u32 agentId) { Forward(&AvCharQueueShake, agentId); }
void AvCharSetComboStage(u32 agentId, u32 stage) { Forward<u32>(&AvCharSetComboStage, agentId, stage); }

void AvCharQueueDamage(u32 agentId, u32 sourceAgent, float amount, u32 skillId, u32 flags)
{
    // Without a view there is nobody to show the hit on, so only the change of health is kept,
    // with its amount and flags; the source agent and the skill are dropped.
    if (CAvChar* view = CharOfAgent(agentId))
        AvCharQueueDamage(view, sourceAgent, amount, skillId, flags);
    else
        AvCharDataChangeHealth(agentId, amount, flags);
}

void AvCharQueueNumberText(u32 agentId, i32 number) { Forward<i32>(&AvCharQueueNumberText, agentId, number); }

void AvCharQueueColoredText(u32 agentId, u32 colorIndex, i32 number)
{
    Forward<u32, i32>(&AvCharQueueColoredText, agentId, colorIndex, number);
}

void AvCharQueueAvoid(u32 agentId, u32 sourceAgent, u32 outcome)
{
    Forward<u32, u32>(&AvCharQueueAvoid, agentId, sourceAgent, outcome);
}

void AvCharQueueAllegiance(u32 agentId, u32 allegiance)
{
    Forward<u32>(&AvCharQueueAllegiance, agentId, allegiance);
}

void AvCharQueueEffectModel(u32 agentId, u32 targetAgent, u32 effectId)
{
    Forward<u32, u32>(&AvCharQueueEffectModel, agentId, targetAgent, effectId);
}

void AvCharQueueNumber(u32 agentId, u32 value, i32 number) { Forward<u32, i32>(&AvCharQueueNumber, agentId, value, number); }
void AvCharQueueKnockDown(u32 agentId, float seconds) { Forward<float>(&AvCharQueueKnockDown, agentId, seconds); }

void AvCharQueueLevel(u32 agentId, u32 level)
{
    // Queued and immediate level changes share one store setter, because without a view there is
    // no queue to wait in. A view made later starts from the stored level either way.
    ViewOrStore(&AvCharQueueLevel, &AvCharDataSetLevel, agentId, level);
}

void AvCharSetLevelNow(u32 agentId, u32 level)
{
    ViewOrStore(&AvCharSetLevelNow, &AvCharDataSetLevel, agentId, level);
}

void AvCharQueueStatChange(u32 agentId, u32 sourceAgent, u32 stat, float delta, u32 skillId, u32 flags)
{
    // As with damage, the store keeps the stat, the delta and the flags, while the source agent
    // and the skill matter to a view alone.
    if (CAvChar* view = CharOfAgent(agentId))
        AvCharQueueStatChange(view, sourceAgent, stat, delta, skillId, flags);
    else
        AvCharDataChangeStat(agentId, stat, delta, flags);
}

void AvCharSetStatCap(u32 agentId, u32 stat, float cap, float capRate)
{
    // The cap and its rate travel together, so a caller that changes one must pass the current
    // value of the other as well.
    ViewOrStoreOfAgent(&AvCharSetStatCap, &AvCharDataSetCap, agentId, stat, cap, capRate);
}

void AvCharSetStatValue(u32 agentId, u32 stat, float value)
{
    ViewOrStoreOfAgent(&AvCharSetStatValue, &AvCharDataSetValue, agentId, stat, value);
}

void AvCharSetStatMax(u32 agentId, u32 stat, u32 max)
{
    ViewOrStoreOfAgent(&AvCharSetStatMax, &AvCharDataSetMax, agentId, stat, max);
}

void AvCharSetStatRate(u32 agentId, u32 stat, float rate)
{
    ViewOrStoreOfAgent(&AvCharSetStatRate, &AvCharDataSetValueRate, agentId, stat, rate);
}

void AvCharQueueEnergy(u32 agentId, u32 stat, float delta)
{
    // Takes a change, not a new total: calls made before the view exists go to the store one by
    // one, and leaving one out would shift the result.
    ViewOrStore(&AvCharQueueEnergy, &AvCharDataChangeEnergy, agentId, stat, delta);
}

void AvCharSetStatusNow(u32 agentId, u32 status)
{
    if (CAvChar* view = CharOfAgent(agentId))
        AvCharSetStatusNow(view, status);
    else
        AvCharDataSetStatus(agentId, status, 1);
}

void AvCharQueueStatus(u32 agentId, u32 status)
{
    // The store has separate functions for setting and changing a status, and both take one more
    // argument than the view's operations, so ViewOrStore cannot serve here.
    if (CAvChar* view = CharOfAgent(agentId))
        AvCharQueueStatus(view, status);
    else
        AvCharDataChangeStatus(agentId, status, 1);
}

void AvCharSetProfessions(u32 agentId, u32 primary, u32 secondary)
{
    ViewOrStoreOfAgent(&AvCharSetProfessions, &AvCharDataSetProfessions, agentId, primary, secondary);
}

void AvCharSetTeamColor(u32 agentId, u32 color)
{
    if (CAvChar* view = CharOfAgent(agentId)) {
        AvCharSetTeamColor(view, color);
        return;
    }
    AvCharDataSetTeamColor(agentId, color);
    // Only the path without a view refreshes the selection here, and only after the store is
    // written, so that a refresh reading the colour from the store finds the new one.
    SelectRefreshAgent(agentId);
}

void AvCharSetPose(u32 agentId, u32 pose)
{
    ViewOrStoreOfAgent(&AvCharSetPose, &AvCharDataSetPose, agentId, pose);
}

void AvCharSetGuild(u32 agentId, u32 guildId)
{
    ViewOrStore(&AvCharSetGuild, &AvCharDataSetGuild, agentId, guildId);
}

// Has no store behind it: without a view the guild is lost, whereas AvCharSetGuild keeps it for
// later.
void AvCharSetGuildNow(u32 agentId, u32 guildId) { Forward<u32>(&AvCharSetGuildNow, agentId, guildId); }

void AvCharResetData(u32 agentId)
{
    // Resets the stored data only; this entry does not touch a view that already exists.
    AvCharDataReset(agentId);
}

// ---- look, animation and sound

void AvCharShowTeamColors(u32 agentId, int on) { Forward<int>(&AvCharShowTeamAppearance, agentId, on); }
void AvCharSetGlow(u32 agentId, u32 glowId) { Forward<u32>(&AvCharSetGlow, agentId, glowId); }
void AvCharShowMarker(u32 agentId, u32 markerId) { Forward<u32>(&AvCharShowNpcMarker, agentId, markerId); }
void AvCharHideMarker(u32 agentId) { Forward(&AvCharHideNpcMarker, agentId); }

int AvAnimate(u32 agentId, u32 sequenceId, u32 loop, u32 variant)
{
    // The result says whether a view took the call, not whether the model has the sequence. The
    // same holds for the sequence entries below.
    CAvChar* view = ManagerFindChar(agentId);
    if (!view)
        return 0;
    AvCharPlayCinematicSequence(view, sequenceId, loop != 0, variant);
    return 1;
}

// Ends what AvAnimate started. AvCinematicEnd calls it for every agent with a character view,
// including those that never played a sequence.
void AvAnimateEnd(u32 agentId) { Forward(&AvCharStopCinematicSequence, agentId); }

int AvSequencePlay(u32 agentId, u32 sequenceId, u32 loop)
{
    CAvChar* view = ManagerFindChar(agentId);
    if (!view)
        return 0;
    // Goes to the model's sequence functions, not the cinematic ones, so it is ended with
    // AvSequenceStop and not with AvAnimateEnd.
    AvCharModelPlaySequence(view, sequenceId, loop != 0);
    return 1;
}

int AvSequenceStop(u32 agentId, u32 sequenceId)
{
    CAvChar* view = ManagerFindChar(agentId);
    if (!view)
        return 0;
    AvCharModelStopSequence(view, sequenceId);
    return 1;
}

int AvSequenceSetPosition(u32 agentId, u32 sequenceId, float fraction)
{
    CAvChar* view = ManagerFindChar(agentId);
    if (!view)
        return 0;
    AvCharModelSetSequencePosition(view, sequenceId, fraction);
    return 1;
}

void AvCharCopyModel(u32 agentId, HandleRec** model, HandleRec** composite)
{
    *model = nullptr;
    *composite = nullptr;
    // Both outputs were cleared above, so a caller finds null in each when the agent has no view.
    // Neither pointer may be null itself.
    if (CAvChar* view = ManagerFindChar(agentId))
        AvCharGetPreviewModel(view, model, composite);
}

void AvAttachLipSync(u32 agentId, HandleRec* sound) { Forward<HSound>(&AvCharStartLipSync, agentId, sound); }
void AvDetachLipSync(u32 agentId) { Forward(&AvCharStopLipSync, agentId); }

HandleRec* AvCharPlayVoice(u32 agentId, const wchar* file, u32 flags)
{
    CAvChar* view = ManagerFindChar(agentId);
    // Null stands for a missing view here, so callers have to test the handle before they use it.
    return view ? AvCharPlayVoice(view, file, flags) : nullptr;
}

// The second parameter is ignored; every call rebuilds the whole body through
// AvCharRebuildComposite.
void AvCharRefreshComposite(u32 agentId, u32)
{
    AvCharRebuildComposite(agentId);
}

void AvCharRebuildComposite(u32 agentId) { Forward(&AvCharRebuildBody, agentId); }

void AvCharSetMorphClass(u32 agentId, u32 classId)
{
    // Morphing uses ManagerRequireChar and has no branch for a missing view, so call it only for
    // an agent that has one. AvCharClearMorph follows the same rule.
    AvCharMorph(ManagerRequireChar(agentId), classId);
}

void AvCharClearMorph(u32 agentId)
{
    AvCharUnmorph(ManagerRequireChar(agentId));
}

void AvCharSetAnimScale(u32 agentId, float base, float factor)
{
    CAvChar* view = ManagerFindChar(agentId);
    // The view must exist: nothing is stored for later, and both values go on unchanged as the
    // view's attack speed.
    ASSERTMSG(view, "ptr");
    AvCharSetAttackSpeed(view, base, factor);
}

int AvFadeTo(u32 agentId, float target, u32 milliseconds)
{
    CAvChar* view = ManagerFindChar(agentId);
    // A 0 tells the caller that no fade was begun, so it should not wait for one to finish.
    if (!view)
        return 0;
    AvCharSetFade(view, target, milliseconds);
    return 1;
}
