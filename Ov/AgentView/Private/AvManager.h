// The view manager: every agent view of the current map by agent id, their
// drawing order, the partition they stand in, the followed agent or marker
// and the view point, the display filters, the disable count and the mode
// word. Once a frame it steps every view and collects the models of the
// visible ones. Everything runs on the game's event-context thread.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"

class CAvAgent;
class CAvChar;

// The mode word.
enum : u32 {
    AV_MODE_CINEMATIC = 0x1,
    AV_MODE_OBSERVING = 0x4,  // the view does not follow the own player's agent
};

// Views stay drawn up to this distance from the camera eye.
constexpr float AV_VIEW_DISTANCE = 5000.0f;

// Life: the partition over the current map's rectangle, everything else
// cleared. Shutdown destroys every view left and frees it all.
void ManagerInitialize();
void ManagerShutdown();
// Between the two: views can be registered (there is a map to place them on).
int ManagerIsStarted();

// Takes a newly built view (agent id and kind set) into the table, its list
// and the partition. An agent id at or above the simulation's cap is not
// registered (logged): false, and the creator deletes the view.
bool ManagerRegisterView(CAvAgent* view);
// Takes the view out of everything and deletes it.
void ManagerDestroyView(CAvAgent* view);
// The model is closed at the next ManagerUpdate, after the frame that may
// still draw it.
void ManagerReleaseModel(HModel model);

// Once a frame: the deferred releases, the characters' statistics, the
// sequence congestion check, then every view's Update.
void ManagerUpdate(float elapsed);
// The graphics models of the views in sight, characters first. The caller
// gets a reference of its own on each handle it is given and closes them.
void ManagerCollectModels(float elapsed, TGrowArray<HGrModel>* models);

// Null for 0, an id past the table or an empty entry (or another kind).
CAvAgent* ManagerFindAgent(u32 agentId);
CAvChar* ManagerFindChar(u32 agentId);
// The view of an agent the caller knows to be a character with a view
// (asserted).
CAvChar* ManagerRequireChar(u32 agentId);
CAvAgent* ManagerFindGadget(u32 agentId);
CAvAgent* ManagerFindItem(u32 agentId);
// Entries of the table: one past the last view (0 when empty).
u32 ManagerGetTableCount();

// The followed agent when it has a view, else 0.
u32 ManagerGetViewAgent();
// The point distances for fading and nearness are measured from (x, y, z).
const float* ManagerGetViewPoint();
void ManagerSetViewAgent(u32 agentId);
void ManagerSetViewMarker(u32 markerId);
// The followed marker, 0 when none.
u32 ManagerGetViewMarker();
void ManagerSetViewPoint(const float point[3]);

// The agent ids of the views (in table order) whose MatchFilter(filter) is
// nonzero; appended.
void ManagerEnumAgents(u32 filter, TGrowArray<u32>* out);
// The same over the views whose partition cells overlap the rectangle.
void ManagerEnumAgentsInRect(const MapRect* rect, u32 filter, TGrowArray<u32>* out);

// Picking: the view under the normalised device point (x, y) that matches
// the filter, or null. A view nearer than 90% of the followed view (500
// units without one) is not picked by its cylinder, only by its models.
CAvAgent* ManagerPickAgent(u32 filter, const float screen[2]);
// The target keys over the views that match the filter, as seen from the
// followed view (null without one); each gives the new current view or null.
// A filter other than the last starts the cycle over.
CAvAgent* ManagerCycleNearest(u32 filter);
CAvAgent* ManagerCycleNext(u32 filter);
CAvAgent* ManagerCyclePrev(u32 filter);
CAvAgent* ManagerCycleRight(u32 filter);
CAvAgent* ManagerCycleLeft(u32 filter);
void ManagerCycleReset();
// The view leaves the cycle's history (it must be in it).
void ManagerCycleRemove(CAvAgent* view);

// Display filters (0 off): a view matching A carries AV_STATE_FILTER_A,
// one matching B AV_STATE_FILTER_B.
void ManagerSetFilterA(u32 mask);
void ManagerSetFilterB(u32 mask);
void ManagerApplyFilters(CAvAgent* view);

// Nesting: views are enabled while the count is at least 0.
void ManagerDisable();
void ManagerEnable();
int ManagerIsEnabled();

void ManagerSetMode(u32 bits);
void ManagerClearMode(u32 bits);
u32 ManagerTestMode(u32 mask);
int ManagerIsObserving();

// Character views in their alert state.
void ManagerAlertAdd();
void ManagerAlertRemove();
int ManagerIsAlert();

void ManagerSetTextMode(u32 mode);
u32 ManagerGetTextMode();

// ---- Calls into the other view modules.

// The shown statistics of every character advance.
void AvCharDataUpdateAll(float elapsed);
// Nonzero when the oldest queued sequence waits too long.
int AvCharIsSequenceCongested();
void AvCharFlushWorldView();
// The bob of the target pointer.
void AvCharUpdatePointerPhase(float elapsed);
// The camera and listener follow this view (on) or no longer (off).
void AvCharSetFollowed(CAvChar* view, int on);
// The selection hears that the agent's view goes away; saves (1) or
// restores (0) its targets while views are disabled.
void SelectForgetAgent(u32 agentId, int isCharacter);
void SelectSaveTargets(int save);
// The selection looks at the agent's view afresh (an item's assignee changed).
void SelectRefreshAgent(u32 agentId);
// An item view re-evaluates whether it is the follower's to take.
void AvItemRefreshOwnership(CAvAgent* itemView);
// The mannequins near the eye add their models.
void AvMannequinCollectModels(const float eye[3], float elapsed, TGrowArray<HGrModel>* models);
