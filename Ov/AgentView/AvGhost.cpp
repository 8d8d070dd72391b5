// Ghosts: model effects with a lifetime that stand at a point or follow an
// agent's view, and end through the trigger queue.
#include "Ov/AgentView/Private/AvGhost.h"

#include <cmath>
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Ov/AgentView/Private/AvManager.h"
#include "Ov/AgentView/Private/AvState.h"
#include "Ov/AgentView/Private/AvUtil.h"
#include "Ov/AgentView/Private/AvView.h"
#include "Ov/Const/Const.h"

using IAgentView::CTrigger;

namespace {

// Which of the three lists holds a ghost.
enum : u32 {
    GHOST_STATE_LIVE = 1,
    // A destroyed ghost waits here until the next AvGhostUpdateAll moves it to the free list.
    // Until then its record is not reused, so code still holding the pointer, such as
    // GhostEndStart after its callback, can see from the state that it is gone.
    GHOST_STATE_DEAD = 2,
    GHOST_STATE_FREE = 3,
};

// The ghost pointer is not owned. A pair must leave the table before the ghost's record is reused,
// which GhostRelease sees to.
struct GhostWaterPair {
    AgentId agent;
    AvGhost* ghost;
};

using GhostList = LIST_DECLARE(AvGhost, link);

// A ghost's state field names the list it is in, and the two change together. ghostLiveCount goes
// up in GhostInit and down in AvGhostDestroy.
struct GhostState {
    GhostList ghostLive{};
    GhostList ghostDead{};
    GhostList ghostFree{};
    TGrowArray<GhostWaterPair> ghostWater{};
    u32 ghostLiveCount{};
};

GhostState& GhostPart()
{
    return AvStateGet<GhostState>(AV_PART_GHOST);
}

// --- what a ghost reads of an agent's view ---

CAvAgent* GhostFindView(AgentId agent)
{
    // Agent 0 stands for no agent and is not looked up.
    return agent ? ManagerFindAgent(agent) : nullptr;
}

void GhostViewPosition(const CAvAgent* view, bool bodyCentre, float out[3])
{
    out[0] = view->m_position.x;
    out[1] = view->m_position.y;
    out[2] = view->m_position.z;
    // Smaller z is higher, so subtracting raises the point: a view at z 100 with height 80 has its
    // centre at 60.
    if (bodyCentre)
        out[2] -= 0.5f * view->Height();
}

// Link points are current only on a model animated this frame.
bool GhostViewAnimated(const CAvAgent* view)
{
    return (view->m_flags & AV_STATE_DREW) != 0;
}

// The view model's link point of the key, else the view's body centre.
void GhostViewPoint(const CAvAgent* view, u32 linkKey, float out[4])
{
    if (!view->m_model || !AvUtilGetLinkPoint(view->m_model, linkKey, out))
        GhostViewPosition(view, true, out);
    // out must have room for four floats, although a position fills just three.
    out[3] = 0;
}

// --- the water-effect table ---

void GhostWaterRemove(const AvGhost* ghost)
{
    // Closes the gaps in place and drops every pair of the ghost: for entries a, g, b, g, removing
    // g leaves a, b and kept is 2. The order of the rest stays, which matters because
    // AvGhostFindWaterEffect returns the first match.
    GhostState& state = GhostPart();
    u32 kept = 0;
    for (u32 i = 0; i < state.ghostWater.Count(); ++i) {
        if (state.ghostWater[i].ghost != ghost)
            state.ghostWater[kept++] = state.ghostWater[i];
    }
    state.ghostWater.Shrink(kept);
}

void GhostWaterRule(AvGhost* ghost)
{
    // Overrides the height alone and puts the ghost half a unit above the water, as smaller z is
    // higher. GhostFollow has to apply it after each position it writes, or the effect would take
    // the agent's height.
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        ghost->position[2] = MapGetWaterLevel() - 0.5f;
}

// --- life ---

void GhostLinkTrigger(AvGhost* ghost, CTrigger* trigger)
{
    ghost->triggers.Link(trigger);
}

// The result is in no list until GhostInit links it, so it must be passed on to GhostInit at once.
AvGhost* GhostAlloc()
{
    AvGhost* ghost = GhostPart().ghostFree.Head();
    if (ghost) {
        // Unlinked before the destructor runs, because the link is part of the record that is
        // destroyed and rebuilt.
        GhostPart().ghostFree.Unlink(ghost);
        // A recycled record starts over as a new one would.
        ghost->~AvGhost();
        new (ghost) AvGhost;
    } else {
        ghost = new AvGhost;
    }
    return ghost;
}

// Plays the sequence and sets the trigger that begins the ghost's end. The model must be loaded,
// since the sequence may have to be measured.
void GhostStart(AvGhost* ghost, u32 sequenceId, float duration)
{
    const HModel model = ghost->model;
    u32 count = 0, index = 0;
    ModelGetSequenceRange(model, sequenceId, &count, &index);
    if (!count)
        index = 0;  // the model's first sequence stands in
    u32 playFlags = 2;
    // A duration of 0 means the length of the sequence: one of 1.5 seconds sets the trigger to 1.5
    // with play flags 6. A given duration of 4 keeps flags 2 and ends after 4 seconds, however
    // long the sequence is.
    if (duration == 0) {
        // One play of the sequence.
        ModelSequenceInfo info = {};
        ModelGetSequenceInfo(model, index, &info);
        duration = info.seconds;
        playFlags = 6;
    }
    ModelPlaySequenceIndex(model, index, playFlags);
    // An infinite duration sets no trigger; such a ghost stays until it is destroyed or
    // AvGhostDestroyDelayed is called.
    if (duration != INFINITY)
        GhostLinkTrigger(ghost, AvTriggerCreate(TRIGGER_TYPE_GHOST_DESTROY_START, duration, (std::uintptr_t)ghost,
                                                nullptr, AvGhostOnTrigger));
}

// Takes over the caller's model reference, which GhostRelease closes. A caller that wants to keep
// its own must pass a duplicate, as AvGhostCreateFromModel does.
void GhostInit(AvGhost* ghost, HModel model, u32 sequenceId, float duration, const float position[3], u32 flags)
{
    // Both flags decide the ghost's height, one by the body and one by the water, so they exclude
    // each other.
    ASSERTMSG(!(flags & GHOST_FLAG_CENTER_ON_BODY) || !(flags & GHOST_FLAG_WATER_EFFECT),
              "!(flags & GHOST_FLAG_CENTER_ON_BODY) || !(flags & GHOST_FLAG_WATER_EFFECT)");
    ghost->flags = flags;
    ghost->model = model;
    for (int i = 0; i < 3; ++i)
        ghost->position[i] = position[i];

    // A model created without its preload may still be loading: it has no
    // sequences to measure yet, so the play starts with the first update
    // that finds it in.
    if (ModelIsLoaded(model)) {
        GhostStart(ghost, sequenceId, duration);
    } else {
        ghost->flags |= GHOST_FLAG_START_PENDING;
        // Kept for GhostUpdate, which passes them to GhostStart. The life span therefore counts
        // from the start of play, not from creation.
        ghost->sequenceId = sequenceId;
        ghost->duration = duration;
    }

    ghost->state = GHOST_STATE_LIVE;
    GhostPart().ghostLive.Link(ghost);
    ++GhostPart().ghostLiveCount;
}

// Gives up the model, the pending triggers and the water entry. It can run again on the same
// ghost, because the model is null and the trigger list empty by then; AvGhostShutdown relies on
// that for dead and free ghosts.
void GhostRelease(AvGhost* ghost)
{
    if (ghost->model) {
        HandleClose(ghost->model);
        ghost->model = nullptr;
    }
    while (CTrigger* trigger = ghost->triggers.Head()) {
        // The records hang on the trigger, so they are freed before it is cancelled.
        while (IAgentView::ActionChar* action = trigger->m_actions.Head())
            AvActionCharFree(action);
        AvTriggerCancel(trigger);  // a trigger being delivered only leaves the list
    }
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        GhostWaterRemove(ghost);
}

// The end begins: the model stops emitting, and the ghost goes once its
// last particles have died.
void GhostEndStart(AvGhost* ghost, CTrigger* trigger)
{
    // Taken off the list first, so that a destruction from the callback below does not find the
    // trigger now being delivered.
    ghost->triggers.Unlink(trigger);
    if (ghost->state != GHOST_STATE_LIVE)
        return;
    // An end already under way (a delayed destruction of a ghost that also
    // has a life span) is not started twice: the end callback runs once.
    if (ghost->flags & GHOST_FLAG_ENDING)
        return;
    if (ghost->endCallback)
        ghost->endCallback(ghost);
    // The callback may have destroyed the ghost.
    if (ghost->state != GHOST_STATE_LIVE)
        return;
    const float fade = ModelStopEmitting(ghost->model, true);
    // Written as a negation so that a fade that is not a number also destroys the ghost at once,
    // like zero or a negative one.
    if (!(fade > 0)) {
        AvGhostDestroy(ghost);
        return;
    }
    // Blocks a second start of the end and is passed to ModelUpdate each frame while the last
    // particles die.
    ghost->flags |= GHOST_FLAG_ENDING;
    GhostLinkTrigger(ghost, AvTriggerCreate(TRIGGER_TYPE_GHOST_DESTROY_FINAL, fade, (std::uintptr_t)ghost,
                                            ghost->model, AvGhostOnTrigger));
}

// --- the frame ---

void GhostFollow(AvGhost* ghost)
{
    ASSERTMSG(ghost->flags & GHOST_FLAG_FOLLOW_AGENT, "m_flags & GHOST_FLAG_FOLLOW_AGENT");
    const CAvAgent* view = GhostFindView(ghost->agent);
    if (!view)
        return;  // keeps its last position
    // Set on every followed frame, without comparing positions, so the model is placed anew each
    // time.
    ghost->flags |= GHOST_FLAG_DIRTY;

    // Without a link key, or when the view's model was not animated, the link points are passed
    // over for the plain position below.
    if (ghost->linkKey && GhostViewAnimated(view)) {
        const CAvAgent* target = GhostFindView(ghost->target);
        // The beam needs both views animated. If the target is missing or was not drawn, the ghost
        // falls back to the single link point of its own agent.
        if ((ghost->flags & GHOST_FLAG_TWO_POINT) && target && GhostViewAnimated(target)) {
            float source[4], end[4];
            GhostViewPoint(view, ghost->linkKey, source);
            GhostViewPoint(target, ghost->linkKey, end);
            ModelSetVector(ghost->model, 1, source);
            ModelSetVector(ghost->model, 2, end);
            // The two vectors carry the beam's ends; the ghost itself stands at the agent's
            // position, not at the link point.
            GhostViewPosition(view, false, ghost->position);
            GhostWaterRule(ghost);
            return;
        }
        float point[3];
        if (view->m_model && AvUtilGetLinkPoint(view->m_model, ghost->linkKey, point)) {
            for (int i = 0; i < 3; ++i)
                ghost->position[i] = point[i];
            GhostWaterRule(ghost);
            return;
        }
    }
    GhostViewPosition(view, (ghost->flags & GHOST_FLAG_CENTER_ON_BODY) != 0, ghost->position);
    GhostWaterRule(ghost);
}

// The order matters: a late start comes first, then the position, then the facing, which is
// measured from the new position, and last the placement and the model's own update.
void GhostUpdate(AvGhost* ghost, float seconds, TGrowArray<HGrModel>* view)
{
    if ((ghost->flags & GHOST_FLAG_START_PENDING) && ModelIsLoaded(ghost->model)) {
        ghost->flags &= ~GHOST_FLAG_START_PENDING;
        GhostStart(ghost, ghost->sequenceId, ghost->duration);
    }
    if (ghost->flags & GHOST_FLAG_FOLLOW_AGENT)
        GhostFollow(ghost);

    if (ghost->flags & GHOST_FLAG_FACE_TARGET) {
        // While the target has no view the last facing is kept, and the followed agent's is not
        // used instead.
        if (const CAvAgent* target = GhostFindView(ghost->target)) {
            const float dx = target->m_position.x - ghost->position[0];
            const float dy = target->m_position.y - ghost->position[1];
            const float lengthSq = dx * dx + dy * dy;
            // A target straight above or below gives no direction.
            const float scale = lengthSq > 0 ? MathFastRecipSqrt(lengthSq) : 0.0f;
            // Scales the direction to about unit length: an offset of (3, 4) has a squared length
            // of 25 and a scale near 0.2, giving roughly (0.6, 0.8). For a target straight above,
            // the scale 0 gives (0, 0), which the test further down replaces.
            ghost->facing[0] = dx * scale;
            ghost->facing[1] = dy * scale;
            ghost->flags |= GHOST_FLAG_DIRTY;
        }
    } else if (ghost->flags & GHOST_FLAG_FOLLOW_AGENT) {
        if (const CAvAgent* followed = GhostFindView(ghost->agent)) {
            ghost->facing[0] = followed->m_facing.x;
            ghost->facing[1] = followed->m_facing.y;
            ghost->flags |= GHOST_FLAG_DIRTY;
        }
    }
    // A model cannot be turned towards a zero vector, so a ghost without a direction faces along
    // x.
    if (ghost->facing[0] == 0 && ghost->facing[1] == 0)
        ghost->facing[0] = 1;

    // A ghost that neither follows nor faces anything is placed only after a change, since the
    // flag is cleared at the end of each update.
    if (ghost->flags & GHOST_FLAG_DIRTY) {
        const Vec3 position = {ghost->position[0], ghost->position[1], ghost->position[2]};
        const Vec3 forward = {ghost->facing[0], ghost->facing[1], 0};
        ModelSetPositionForward(ghost->model, &position, &forward);
    }
    ModelUpdate(ghost->model, seconds, view, ghost->flags & GHOST_FLAG_ENDING);
    ghost->flags &= ~GHOST_FLAG_DIRTY;
}

}  // namespace

void AvGhostOnTrigger(CTrigger* trigger)
{
    // The data is the ghost's address. It stays valid because GhostRelease cancels the ghost's
    // triggers before its record can be reused.
    AvGhost* ghost = (AvGhost*)trigger->m_data;
    switch (trigger->GetType()) {
    case TRIGGER_TYPE_GHOST_DESTROY_START:
        GhostEndStart(ghost, trigger);
        break;
    case TRIGGER_TYPE_GHOST_DESTROY_FINAL:
        // Unlinked before the destruction, so GhostRelease does not come across the trigger that
        // is being delivered.
        ghost->triggers.Unlink(trigger);
        AvGhostDestroy(ghost);
        break;
    case TRIGGER_TYPE_SEQUENCE_CHANGE:
        // One trigger may carry several changes. They are played in turn, so the last one decides
        // the sequence.
        while (IAgentView::ActionChar* action = trigger->m_actions.Head()) {
            ASSERTMSG(action->code == IAgentView::ACTION_GHOST_CHANGE_SEQUENCE,
                      "ptr->code == ACTION_GHOST_CHANGE_SEQUENCE");
            ModelPlaySequence(ghost->model, action->param[0].u, 0);
            AvActionCharFree(action);
        }
        ghost->triggers.Unlink(trigger);
        break;
    default:
        ErrFatal("trigger->GetType() == TRIGGER_TYPE_GHOST_DESTROY_START || trigger->GetType() == "
                 "TRIGGER_TYPE_GHOST_DESTROY_FINAL || trigger->GetType() == TRIGGER_TYPE_SEQUENCE_CHANGE",
                 __FILE__, __LINE__);
    }
}

AvGhost* AvGhostCreateFromModel(HModel model, u32 sequenceId, float duration, const float position[3], u32 flags)
{
    AvGhost* ghost = GhostAlloc();
    // The ghost gets its own reference; the caller still has to close the one it passed.
    GhostInit(ghost, HandleDuplicate(model), sequenceId, duration, position, flags);
    return ghost;
}

// Reads the agent's position once. The ghost does not follow until AvGhostAttachToAgent is called,
// and an agent without a view leaves it at the origin with the model not moved.
AvGhost* AvGhostCreateAtAgent(HModel model, u32 sequenceId, float duration, AgentId agent, u32 flags)
{
    float position[3] = {};
    if (const CAvAgent* view = GhostFindView(agent)) {
        GhostViewPosition(view, (flags & GHOST_FLAG_CENTER_ON_BODY) != 0, position);
        const Vec3 at = {position[0], position[1], position[2]};
        ModelSetLocation(model, &at);
    }
    return AvGhostCreateFromModel(model, sequenceId, duration, position, flags);
}

// Returns null when the file is missing, its preload fails or no model can be made, so callers
// must test the result before they attach or colour the ghost.
AvGhost* AvGhostCreateFromFile(const wchar* fileName, u32 sequenceId, float duration, const float position[3],
                               u32 flags)
{
    // The stand-in a missing file makes never loads, so its ghost would stay.
    if (!ModelFileExists(fileName)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGhost: file %u is in no archive; no effect",
                         ExtractArchiveFileId(fileName, nullptr));
        return nullptr;
    }
    if (!(flags & GHOST_FLAG_NO_PRELOAD) && !ModelPreload(fileName))
        return nullptr;
    const Vec3 at = {position[0], position[1], position[2]};
    ModelCreateParams params = {};
    params.fileName = fileName;
    params.position = &at;
    params.flags = (flags & GHOST_FLAG_MODEL_OPTION) ? 10 : 2;
    HModel model = ModelCreate(&params);
    if (!model) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGhost: no model from %S; no effect", fileName);
        return nullptr;
    }
    ModelSetLayer(model, 2);
    AvGhost* ghost = GhostAlloc();
    // The reference from ModelCreate goes to the ghost as it is, with no duplicate and so no close
    // here.
    GhostInit(ghost, model, sequenceId, duration, position, flags);
    return ghost;
}

// Ends the ghost at once, with neither the end callback nor a fade. A second call does nothing
// while the record is dead or free, but once it is reused the same pointer means another ghost.
void AvGhostDestroy(AvGhost* ghost)
{
    if (ghost->state != GHOST_STATE_LIVE)
        return;
    GhostRelease(ghost);
    ghost->state = GHOST_STATE_DEAD;
    // Linking also takes the ghost off the live list, as a record is in one list at a time.
    GhostPart().ghostDead.Link(ghost);
    --GhostPart().ghostLiveCount;
}

void AvGhostDestroyDelayed(AvGhost* ghost, float delay)
{
    // A destroyed ghost's record may soon be another ghost's.
    if (ghost->state != GHOST_STATE_LIVE)
        return;
    // The pair goes now, not at the end of the delay: AvGhostFindWaterEffect stops finding this
    // ghost while it is still shown, so a caller can start a new one for the agent.
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        GhostWaterRemove(ghost);
    // A trigger from the life span may be pending as well. Whichever comes first begins the end,
    // and GhostEndStart ignores the other.
    GhostLinkTrigger(ghost, AvTriggerCreate(TRIGGER_TYPE_GHOST_DESTROY_START, delay, (std::uintptr_t)ghost, nullptr,
                                            AvGhostOnTrigger));
}

// Sets up the following; the ghost moves at its next update. The link key is read here once, from
// the ghost's own model, and a key of 0 makes it use the agent's position.
void AvGhostAttachToAgent(AvGhost* ghost, AgentId agent)
{
    ghost->agent = agent;
    ghost->linkKey = ModelGetLinkKey(ghost->model);
    ghost->flags |= GHOST_FLAG_FOLLOW_AGENT | GHOST_FLAG_DIRTY;
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        GhostPart().ghostWater.Add({agent, ghost});
}

void AvGhostSetTargetAgent(AvGhost* ghost, AgentId agent)
{
    // The same field serves AvGhostFaceAgent, so a ghost has one target for both uses and the
    // later call decides it. The two-point flag has an effect only on a ghost that follows an
    // agent.
    ghost->target = agent;
    ghost->flags |= GHOST_FLAG_TWO_POINT | GHOST_FLAG_DIRTY;
}

void AvGhostFaceAgent(AvGhost* ghost, AgentId agent)
{
    ghost->target = agent;
    ghost->flags |= GHOST_FLAG_FACE_TARGET | GHOST_FLAG_DIRTY;
}

// Ends any facing of a target. On a ghost that follows an agent the direction given here is
// overwritten at the next update by the agent's own, provided the agent has a view.
void AvGhostSetFacing(AvGhost* ghost, const float facing[2])
{
    ghost->facing[0] = facing[0];
    ghost->facing[1] = facing[1];
    ghost->flags = (ghost->flags & ~GHOST_FLAG_FACE_TARGET) | GHOST_FLAG_DIRTY;
}

void AvGhostSetScale(AvGhost* ghost, float scale)
{
    // The scale comes from model data; the model takes only (0, 10000).
    if (scale > 0 && scale < 10000.0f)
        ModelSetScale(ghost->model, scale);
}

void AvGhostSetTeamColor(AvGhost* ghost, u32 colorId)
{
    if (!colorId)
        return;  // no team
    HGrTexture texture = nullptr;
    ModelGetTexture(ghost->model, 0, &texture, nullptr);
    if (!texture)
        return;
    const ColorShift* shift = ConstColorGetTeamColorShift(colorId);
    GrTextureAdjustColor(texture, shift->brightness, shift->amount, shift->hue, shift->saturation, shift->value);
    HandleClose(texture);
}

void AvGhostPlaySequence(AvGhost* ghost, u32 sequenceId)
{
    ModelPlaySequence(ghost->model, sequenceId, 0);
}

// Returns the first ghost attached for the agent, or null. One that AvGhostDestroyDelayed has been
// called on is no longer listed.
AvGhost* AvGhostFindWaterEffect(AgentId agent)
{
    for (const GhostWaterPair& pair : GhostPart().ghostWater) {
        if (pair.agent == agent)
            return pair.ghost;
    }
    return nullptr;
}

u32 AvGhostUpdateAll(float seconds, TGrowArray<HGrModel>* view)
{
    GhostState& state = GhostPart();
    // Done before the live ghosts are updated, so one that dies in this update stays dead until
    // the next call. The loop relies on Link taking the record off the dead list.
    while (AvGhost* ghost = state.ghostDead.Head()) {
        ghost->state = GHOST_STATE_FREE;
        state.ghostFree.Link(ghost);
    }
    // Marks where this call's models begin, as the array may already hold others: with 10 before
    // and 3 added, the three from index 10 are attached below. A null array counts as empty.
    const u32 before = view ? view->Count() : 0;
    for (AvGhost* ghost = state.ghostLive.Head(); ghost;) {
        if (ghost->state == GHOST_STATE_LIVE)
            GhostUpdate(ghost, seconds, view);
        ghost = ghost->state == GHOST_STATE_LIVE ? state.ghostLive.Next(ghost) : nullptr;
    }
    const u32 added = (view ? view->Count() : 0) - before;
    // The ghosts' models are culled by the frame's view like the views' own.
    if (added)
        GrModelAttachViewStateArray(added, view->Ptr() + before);
    return added != 0;
}

void AvGhostShutdown()
{
    GhostState& state = GhostPart();
    // Covers the free list too, as recycled records are still allocated.
    for (GhostList* list : {&state.ghostDead, &state.ghostLive, &state.ghostFree}) {
        while (AvGhost* ghost = list->Head()) {
            // Released before it is deleted, so that no pending trigger is left with the address
            // of a deleted ghost.
            GhostRelease(ghost);
            list->Unlink(ghost);
            delete ghost;
        }
    }
    state.ghostWater.Clear();
    // Set directly, because GhostRelease does not count down as AvGhostDestroy does.
    state.ghostLiveCount = 0;
}

u32 AvGhostLiveCount()
{
    return GhostPart().ghostLiveCount;
}
