// The gadget views' entries as the gadget client calls them: creation, the
// animations, team colours, picking, and the records that wait for the
// launch. They stand apart from the views themselves: a binary that takes the
// service's stand-in for them never pulls them in.
#include <cmath>
#include <cstring>

#include "AvChar.h"
#include "AvCharQueue.h"
#include "AvGadget.h"
#include "AvManager.h"
#include "AvSeq.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTeam.h"

using IAgentView::ActionChar;
using IAgentView::CTrigger;

namespace {

constexpr u32 PLAY_LAUNCH = 4;
constexpr u32 EVENT_EXECUTE = 1;

// Sequence play flags from a gadget state word.
u32 ActivationFlags(u32 state) {
    // Bit 0x8 clears the 4 and bit 0x2 clears the 3: state 0 gives 7, 0x2 gives 4, 0x8 gives 3 and
    // 0xA gives 0.
    return ((state & 0x8) ? 0 : 4) | ((state & 0x2) ? 0 : 3);
}
u32 DeactivationFlags(u32 state) {
    // Differs from activation in testing bit 0x4 where that tests 0x2, so state 0x2 still gives 7
    // here and state 0x4 gives 4.
    return ((state & 0x8) ? 0 : 4) | ((state & 0x4) ? 0 : 3);
}

// A sequence without the event yields a time that is not finite. It becomes 0 here, so that a
// trigger made from it comes due at once.
float EventTimeOrZero(HModel model, i32 index) {
    const float time = AvSeqGetEventTime(model, index, EVENT_EXECUTE);
    return std::isfinite(time) ? time : 0.0f;
}

// The cast is not checked at run time; it relies on ManagerFindGadget handing out gadget views
// alone. Null passes through, and each entry below tests for it.
CAvGadget* FindGadget(u32 agentId) {
    return static_cast<CAvGadget*>(ManagerFindGadget(agentId));
}

// Returns the first pending trigger of the type, so records queued one after another share it and
// are handled together when it fires. A trigger created here has no delay.
CTrigger* FindOrAddTrigger(CAvGadget* view, u32 type) {
    for (CTrigger* t = view->m_triggers.Head(); t; t = view->m_triggers.Next(t))
        if (t->GetType() == type)
            return t;
    return AvGadgetAddTrigger(view, type, 0.0f);
}

// Stamps the record with the agent and the trigger clock and links it to the view. The parameters
// are left to the caller, which then links the record to its trigger.
ActionChar* NewRecord(CAvGadget* view, u32 code) {
    ActionChar* action = AvActionCharAlloc();
    action->code = code;
    action->agent = view->m_agent;
    action->time = (float)AvTriggerGetTime();
    view->m_actions.Link(action);
    return action;
}


// Blit texture 2 of the model, else 1; null when it has neither.
HGrTexture TeamTexture(HModel model, u32* blitTexId) {
    // The caller must close the texture it gets. blitTexId is written only on success, and names
    // the texture to reset before drawing on it.
    for (u32 id : {2u, 1u}) {
        HGrTexture texture = nullptr;
        ModelGetTexture(model, id, &texture, nullptr);
        if (texture) {
            *blitTexId = id;
            return texture;
        }
    }
    return nullptr;
}

// Colour 0 and a colour without a shift both leave the texture as it is.
void ShiftTexture(HGrTexture texture, u32 colorId) {
    if (!colorId)
        return;
    if (const ColorShift* shift = ConstColorGetTeamColorShift(colorId))
        GrTextureAdjustColor(texture, shift->brightness, shift->amount, shift->hue, shift->saturation, shift->value);
}

}  // namespace

void AvGadgetCreate(u32 agentId, u32 gadgetIndex) {
    // The server's agents may come while no map is up: nowhere to put a view.
    if (!ManagerIsStarted()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "AvGadgetCreate: agent %u arrived while the views are shut down; no view", agentId);
        return;
    }
    // Looks for a view of any kind, not just a gadget, since an agent id may have one view.
    if (ManagerFindAgent(agentId)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGadgetCreate: agent %u already has a view", agentId);
        return;
    }
    auto* view = new CAvGadget(agentId, gadgetIndex);
    // A view the manager refuses is still owned here and must be deleted; an accepted one is ended
    // through ManagerDestroyView.
    if (!ManagerRegisterView(view))
        delete view;
}

void AvGadgetDestroy(u32 agentId) {
    if (CAvGadget* view = FindGadget(agentId))
        ManagerDestroyView(view);
}

// Plays the activation sequence and sets a trigger for its execute event, at which the waiting
// items are let out.
void AvGadgetActivate(u32 agentId, u32 state) {
    CAvGadget* view = FindGadget(agentId);
    if (!view)
        return;
    float delay = 0.0f;
    const i32 index = view->m_model ? AvSeqPick(view->m_model, AV_GADGET_SEQ_ACTIVATION, 0) : -1;
    if (index >= 0) {
        ModelPlaySequenceIndex(view->m_model, (u32)index, ActivationFlags(state));
        delay = EventTimeOrZero(view->m_model, index);
    }
    // Created even when there is no model or no such sequence. The delay is then 0, so the
    // gadget's items are still let out.
    AvTriggerCreateForAgent(AV_GADGET_TRIGGER_ACTIVATION, delay, AV_GADGET_SEQ_ACTIVATION, nullptr, agentId);
    view->m_flags |= AV_GADGET_STATE_ACTIVE_SEQ;
}

void AvGadgetDeactivate(u32 agentId, u32 state) {
    CAvGadget* view = FindGadget(agentId);
    if (!view)
        return;
    // The sequence that goes with the active id is preferred, then whatever AvGadgetAnySequence
    // finds. With neither, the call just clears the flag.
    i32 index = view->m_model ? AvSeqPick(view->m_model, AV_GADGET_SEQ_ACTIVE, 0) : -1;
    if (index < 0 && view->m_model)
        index = AvGadgetAnySequence(view->m_model);
    if (index >= 0)
        ModelPlaySequenceIndex(view->m_model, (u32)index, DeactivationFlags(state));
    view->m_flags &= ~AV_GADGET_STATE_ACTIVE_SEQ;
}

// To make projectiles wait for the animation, this must come before they are queued:
// AvGadgetQueueProjectile then finds the trigger made here, with the execute event's delay. If
// they are queued first, it makes a trigger without delay.
void AvGadgetLaunch(u32 agentId) {
    CAvGadget* view = FindGadget(agentId);
    if (!view || !view->m_model)
        return;
    i32 index = AvSeqPick(view->m_model, AV_GADGET_SEQ_LAUNCH, 0);
    if (index < 0) {
        LogMsgA(LOG_ERROR, "Gadget lacks launch animation");
        // The first sequence stands in, so the launch trigger below is still made.
        index = 0;
    }
    ModelPlaySequenceIndex(view->m_model, (u32)index, PLAY_LAUNCH);
    float delay = AvSeqGetEventTime(view->m_model, index, EVENT_EXECUTE);
    if (!std::isfinite(delay)) {
        LogMsgA(LOG_ERROR, "Gadget launch animation lacks execute trigger");
        delay = 0.0f;
    }
    AvGadgetAddTrigger(view, AV_GADGET_TRIGGER_LAUNCH, delay);
}

void AvGadgetSetColor(u32 agentId, u32 colorId) {
    CAvGadget* view = FindGadget(agentId);
    if (!view || !view->m_model)
        return;
    u32 blitTexId = 0;
    HGrTexture texture = TeamTexture(view->m_model, &blitTexId);
    if (!texture)
        return;
    // The reset comes before the shift, since afterwards it would act on the freshly coloured
    // texture. Colour 0 still resets and then shifts nothing.
    ModelResetTexture(view->m_model, blitTexId);
    ShiftTexture(texture, colorId);
    HandleClose(texture);
}

void AvGadgetSetTeam(u32 agentId, u32 teamToken) {
    CAvGadget* view = FindGadget(agentId);
    if (!view)
        return;
    // Teams exist only on game maps, where their members can be looked up.
    const u32 team = MissionCliGetMapKind() == MISSION_MAP_GAME ? MissionCliFindTeamMember(teamToken, 0) : 0;
    // On other kinds of map team is 0 as well, so the call ends here with the log line.
    if (!team) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGadget: gadget %u: no team 0x%08x", agentId, teamToken);
        return;
    }
    const u32 color = MissionCliGetTeamColor(team);
    if (!view->m_model)
        return;
    HGrTexture texture = nullptr;
    ModelGetTexture(view->m_model, 2, &texture, nullptr);
    // Only texture 2 takes the guild's emblem. Without it the gadget gets the plain team colour
    // through AvGadgetSetColor, which falls back to texture 1.
    if (!texture) {
        AvGadgetSetColor(agentId, color);
        return;
    }
    ModelResetTexture(view->m_model, 2);
    // A team with a guild gets the tabard drawn in the team colour; one without gets the colour
    // shift alone. The emblem must be at least as long as tabard.values, because the copy takes
    // that many bytes.
    if (const u32* emblem = MissionCliGetTeamGuild(team)) {
        GuildCape tabard;
        std::memcpy(tabard.values, emblem, sizeof(tabard.values));
        CompositeDrawTabard(texture, 0, color, &tabard);
    } else {
        ShiftTexture(texture, color);
    }
    HandleClose(texture);
}

void AvGadgetSetUntargetable(u32 agentId, u32 on) {
    CAvGadget* view = FindGadget(agentId);
    if (!view)
        return;
    if (!on) {
        view->m_flags &= ~AV_GADGET_STATE_UNTARGETABLE;
        return;
    }
    view->m_flags |= AV_GADGET_STATE_UNTARGETABLE;
    // Marks already on the gadget are removed, as the flag itself only makes MatchFilter refuse
    // it. Turning the state off does not bring them back.
    AvViewSetTargetRing(view, 0);
    AvViewSetAutoMark(view, 0);
}

u32 AvGadgetGetFlags(u32 agentId) {
    const CAvGadget* view = FindGadget(agentId);
    // An unknown agent reads as no flags, the same as a gadget whose entry has none.
    return view ? view->m_entryFlags : 0;
}

void AvGadgetQueueProjectile(u32 agentId, float targetX, float targetY, u32 targetPlane, float flightSeconds,
                             u32 effectId, u32 extra) {
    CAvGadget* view = FindGadget(agentId);
    if (!view)
        return;
    // Joins a launch that is already pending, so several projectiles can leave at the same event.
    // With none pending, the new trigger has no delay.
    CTrigger* trigger = FindOrAddTrigger(view, AV_GADGET_TRIGGER_LAUNCH);
    // The parameter slots must match those LaunchProjectile reads. The effect id is not checked
    // until then.
    ActionChar* record = NewRecord(view, AV_GADGET_ACTION_PROJECTILE);
    record->param[0].u = extra;
    record->param[1].f = flightSeconds;
    record->param[2].u = effectId;
    record->param[3].f = targetX;
    record->param[4].f = targetY;
    record->param[5].u = targetPlane;
    trigger->m_actions.Link(record);
}

// Without a view nothing is queued, neither the record nor the callback itself.
void AvGadgetQueueCallback(u32 agentId, AvCallback proc, u32 value) {
    CAvGadget* view = FindGadget(agentId);
    if (!view)
        return;
    CTrigger* trigger = FindOrAddTrigger(view, AV_GADGET_TRIGGER_CALLBACK);
    ActionChar* record = NewRecord(view, AV_GADGET_ACTION_CALLBACK);
    // The procedure has to be in slot 0, where OnTrigger reads it.
    record->param[0].proc = proc;
    record->param[1].u = value;
    trigger->m_actions.Link(record);
    AvCharQueueCallback(nullptr, proc, value);
}

