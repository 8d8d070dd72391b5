// Ghosts: the agent views' short-lived model effects (a burst at a point, a
// ring at a character's feet, a ripple around a wading character, a beam
// between two characters). A ghost plays its model for a while, may follow
// an agent or one link point of the agent's model, span to a second agent
// or turn towards one, and ends through triggers: its life's end starts the
// fade-out, the fade-out's end destroys it.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Model.h"
#include "Ov/AgentView/Private/AvTrigger.h"

// Callers pass the first four; the module sets the others.
enum : u32 {
    GHOST_FLAG_CENTER_ON_BODY = 0x001,  // at the agent's body centre (z minus half its height)
    GHOST_FLAG_NO_PRELOAD = 0x002,      // created from a file without waiting for its preload
    GHOST_FLAG_MODEL_OPTION = 0x004,    // created from a file with model flags 10 instead of 2
    GHOST_FLAG_WATER_EFFECT = 0x008,    // on the water surface; an attached one is the agent's water effect
    GHOST_FLAG_ENDING = 0x010,          // fading out
    GHOST_FLAG_TWO_POINT = 0x020,       // spans from its agent to the target agent
    GHOST_FLAG_DIRTY = 0x040,           // position and facing go to the model at the next update
    GHOST_FLAG_FOLLOW_AGENT = 0x080,
    GHOST_FLAG_FACE_TARGET = 0x100,
    GHOST_FLAG_START_PENDING = 0x200,   // its model was still loading: the sequence starts once it is in
};

struct AvGhost;
// Called when the ghost's end starts.
using FAvGhostEnd = void (*)(AvGhost* ghost);

struct AvGhost {
    AgentId agent = 0;  // followed, 0 none
    u32 linkKey = 0;    // the followed model's link point the ghost sits at
    FAvGhostEnd endCallback = nullptr;
    float facing[2] = {1, 0};
    u32 flags = 0;
    HModel model = nullptr;  // the ghost's own handle
    AgentId target = 0;      // reached to or faced
    float position[3] = {};
    u32 sequenceId = 0;   // with GHOST_FLAG_START_PENDING: what to play once loaded
    float duration = 0;
    LIST_DECLARE(IAgentView::CTrigger, m_link) triggers;
    TLink<AvGhost> link;  // in the live, dead or free list
    u32 state = 0;        // which of the three lists holds it
};

AvGhost* AvGhostCreateFromModel(HModel model, u32 sequenceId, float duration, const float position[3], u32 flags);
// At the agent's view (its body centre with GHOST_FLAG_CENTER_ON_BODY), the
// caller's model moved there first; an agent without a view gives the origin.
AvGhost* AvGhostCreateAtAgent(HModel model, u32 sequenceId, float duration, AgentId agent, u32 flags);
// Null while the file is not preloaded (unless GHOST_FLAG_NO_PRELOAD): ask
// again on a later frame.
AvGhost* AvGhostCreateFromFile(const wchar* fileName, u32 sequenceId, float duration, const float position[3],
                               u32 flags);
// A duration of 0 lives one play of the sequence; +infinity until destroyed.

// Releases the ghost now; its record is reused only after the next update pass.
void AvGhostDestroy(AvGhost* ghost);
// Leaves the water-effect table now and starts the ghost's end after delay.
void AvGhostDestroyDelayed(AvGhost* ghost, float delay);
void AvGhostAttachToAgent(AvGhost* ghost, AgentId agent);
void AvGhostSetTargetAgent(AvGhost* ghost, AgentId agent);
void AvGhostFaceAgent(AvGhost* ghost, AgentId agent);
void AvGhostSetFacing(AvGhost* ghost, const float facing[2]);
void AvGhostSetScale(AvGhost* ghost, float scale);
void AvGhostSetTeamColor(AvGhost* ghost, u32 colorId);
void AvGhostPlaySequence(AvGhost* ghost, u32 sequenceId);
// The agent's water effect, or null.
AvGhost* AvGhostFindWaterEffect(AgentId agent);

// Recycles the ghosts destroyed since the last pass and updates the live
// ones into the frame's render list; nonzero when the list's count changed.
u32 AvGhostUpdateAll(float seconds, TGrowArray<HGrModel>* view);
// Releases and frees every ghost and the water-effect table.
void AvGhostShutdown();
// The callback of every ghost trigger (end start, end, sequence change); data
// is the ghost.
void AvGhostOnTrigger(IAgentView::CTrigger* trigger);
// Ghosts alive (created, not destroyed).
u32 AvGhostLiveCount();
