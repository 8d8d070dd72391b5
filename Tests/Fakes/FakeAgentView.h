// Recording fake of the agent views (Ov/AgentView/Api/AgentView.h): the
// preference is kept, and disabling, enabling and setting it go to
// FakeCalls; every view operation goes to FakeCalls as one line naming
// agents by id:
//   "AvCharCreate 5 0x20000003", "AvCharCreatePlayer 5 0x30000002 player 2",
//   "AvCharDestroy 5", "AvForgetPlayer 5", "AvCharQueueAllegiance 5 3", "AvSetViewAgent 5",
//   "AvSetViewMarker 2", "AvItemRefresh 5", "AvItemSetAssignee 5 9", "AvItemPickUp 5 9",
//   "AvAgentItemEvent 3 5", "AvSetTarget 5", "AvCharQueueSequenceCallback", "AvMusicSetTrack 3",
//   "AvCharRefreshParty 5", "AvCharRefreshPartyAll",
//   "AvCreateItemView 5 7", "AvItemRelease 5",
//   "AvGadgetCreate 5 2", "AvGadgetDestroy 5", "AvGadgetActivate 5 0x1", "AvGadgetDeactivate 5 0x0",
//   "AvGadgetLaunch 5", "AvGadgetSetColor 5 3", "AvGadgetSetTeam 5 0x41424344",
//   "AvGadgetSetUntargetable 5 1", "AvGadgetQueueCallback 5 9",
//   "AvCinematicBegin", "AvCinematicEnd", "AvAnimate 5 7 loop 1 variant 0", "AvAnimateEnd 5",
//   "AvSequencePlay 5 7 loop 1", "AvSequenceStop 5 7", "AvSequenceSetPosition 5 7 0.25",
//   "AvAttachLipSync 5", "AvDetachLipSync 5", "AvSetEquipHidden 5 1", "AvFadeTo 5 0.5 200",
//   "AvShow 5 aura 7 1" (the kind's name, then its words and floats ("f0.5") up to the
//   last one not 0, then the path if any, then "+" and the extra words if any).
// The queries read the script.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/AgentView/Api/AgentView.h"

// A character view's allegiance, state byte, flags, level and professions.
struct FakeCharView {
    u32 allegiance = 0;
    u32 stateByte = 0;
    u32 flags = 0;
    u32 playerId = 0;  // AvCharGetPlayerId; AvCharIsPlayer while not 0
    u32 level = 0;     // AvCharGetLevel
    u32 primary = 0, secondary = 0;  // AvCharGetProfessions
};

// A view's place: what AvGetPosition, AvGetHeight and AvGetFacing answer;
// AvEnumAgents and AvEnumAgentsInRect list it, in id order, for a mask that
// shares a bit with filter (the rectangle's edges included).
struct FakeViewPlace {
    float position[3] = {};
    float height = 0;
    float facing[2] = {1, 0};
    u32 filter = 0xFFFFFFFF;
};

struct FakeAgentView {
    u32 shadowQuality = 0;
    u32 modeFlags = 0;     // ManagerTestMode answers them under its mask
    u32 manualTarget = 0;  // AvGetManualTarget; AvSetTarget sets it
    u32 target = 0;        // AvGetTarget
    std::map<u32, FakeCharView> chars;  // by agent; others answer 0
    std::vector<AvCallback> callbacks;  // queued by AvCharQueueSequenceCallback
    // AvGetVelocity by agent (a placed view's; others (0, 0, 0)), the ground
    // target cursor ("SelectSetTargetCursor 1.5 2 plane 0" or
    // "SelectSetTargetCursor none" in FakeCalls) and the aim direction as
    // handed over (SelectSetAimDirection).
    std::map<u32, std::array<float, 3>> velocities;
    float aim[2] = {};
    std::map<u32, FakeViewPlace> places;  // AvValidate holds for these agents
    int cinematic = 0;                     // AvIsCinematic; set by the begin and end
    u32 viewAgent = 0;                     // AvGetViewAgent
    std::map<u32, u8> opacity;             // AvSetOpacity's last value by agent
    // The frame: AvSetCamera keeps its points here; "AvUpdate 0.5" and
    // "AvRender" go to FakeCalls (the render adds no model).
    float cameraEye[3] = {};
    float cameraTarget[3] = {};
    u32 cameraSets = 0;
    // Picking and hovering: AvPickAgent answers pick for every point (its
    // filter and point go to FakeCalls as "AvPickAgent 0x60026db 0.5,-0.25"),
    // AvSelectHover sets hover ("AvSelectHover 5"); the automatic target and
    // whether it is recent; the view kinds (AvGetType; others 0) and item
    // views' items (AvItemGetItemId; others 0).
    u32 pick = 0;
    u32 hover = 0;
    u32 autoTarget = 0;
    int autoRecent = 0;
    std::map<u32, u32> types;
    std::map<u32, u32> itemIds;
    // The selection's keys: the highlight filter (AvSetFilterA); each target
    // key goes to FakeCalls ("AvTargetNext 0x2008"; "AvClearTarget") and makes
    // cycled the manual target. AvMatchFilter holds for a placed view whose
    // filter shares a bit with the mask.
    u32 filterA = 0;
    u32 cycled = 0;
};
// Reset it with FakeAgentViewGet() = {}.
FakeAgentView& FakeAgentViewGet();
// Calls back the queued AvCharQueueSequenceCallback procedures, in order.
void FakeAgentViewRunCallbacks();
