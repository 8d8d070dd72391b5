// The selection: the manual target the player chose, the automatic target
// the client finds in front of the player every other frame, the hovered
// agent, their rings and marks, and what the UI and the server hear of them.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"
#include "Ov/AgentView/Api/AgentView.h"

class CAvAgent;

// The ring arts SelectCreateArt makes.
constexpr u32 SELECT_ART = 3;
// Ring texture files.
constexpr u32 SELECT_TEXTURE_FILE = 9089;
constexpr u32 SELECT_TEXTURE_DASHED_FILE = 9091;
constexpr u32 SELECT_TEXTURE_FLAGS = 32;
// The effect that marks a clicked ground point.
constexpr u32 SELECT_CURSOR_FILE = 9097;

void SelectInitialize();
void SelectShutdown();
// Per frame; the automatic target is looked for every other frame.
void SelectUpdate(float elapsed);

// Every nonzero id must have a view.
void SelectSetTargets(u32 manualAgentId, u32 autoAgentId);
void SelectSetManualTarget(u32 agentId);
void SelectSetHover(u32 agentId);
// Before an agent's view goes; a character's manual target is remembered
// and taken again when its view comes back (SelectOnCharCreated).
void SelectForgetAgent(u32 agentId, int isCharacter);
void SelectOnCharCreated(u32 agentId);
// The agent's look changed: its rings, marks and texts are set afresh.
void SelectRefreshAgent(u32 agentId);
// Save (1) clears the targets while the views are disabled; 0 restores them.
void SelectSaveTargets(int save);

// A ground overlay of the ring art (0 dashed and spinning, 1 pulsing, 2
// plain) of the radius; the caller closes it.
HMapOverlay SelectCreateArt(float radius, u32 art);

// The scores of the automatic choice for a candidate at (dx, dy[, dz]) from
// the view point, dir a unit horizontal direction; *facing gets the share
// that depends on the direction.
float SelectScoreFacing(float dx, float dy, const float dir[2], float* facing);
float SelectScoreNearby(float dx, float dy, float dz, const float dir[2], float* facing);
