// The per-frame update state.
#pragma once

#include <climits>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"
#include "Engine/Map/Terrain/Private/TrnLod.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

constexpr u32 TRN_VIEW_RADIUS_DEFAULT = 8;
constexpr u32 TRN_VIEW_RADIUS_MIN = 3;
constexpr u32 TRN_WINDOW_RADIUS_MAX = 12;

// Budgets of TrnSetBudget, boosts, and the update flags.
constexpr u32 TRN_BUDGET_START = 3;
constexpr u32 TRN_BOOST_JUMP = 5000;
constexpr u32 TRN_BOOST_DETAIL = 10;
constexpr u32 TRN_BOOST_IDLE = 3;
constexpr u32 TRN_UPDATE_PAUSED = 0x2;
constexpr u32 TRN_UPDATE_RESCHEDULE = 0x4;
constexpr u32 TRN_UPDATE_BOOST_HELD = 0x8;
constexpr u32 TRN_GENERATION_NONE = 0xFFFFFFFF;

// Progress counters of the decimate task.
enum : u32 { TRN_PROGRESS_MODELING, TRN_PROGRESS_NOTICES, TRN_PROGRESS_RETRIANGULATE, TRN_PROGRESS_COUNTERS };

struct TrnUpdateState {
    TrnUpdateState() = default;
    ~TrnUpdateState();
    TrnUpdateState(const TrnUpdateState&) = delete;
    TrnUpdateState& operator=(const TrnUpdateState&) = delete;

    u32 requestCounter = 0;                            // the generation new tasks receive
    u32 installedGeneration = TRN_GENERATION_NONE;     // installed up to this task generation
    TrnRect window = {};                               // active window in chunks
    u32 boost = TRN_BOOST_IDLE;
    u32 budget = TRN_BUDGET_START;
    int remembered[2] = {-1, -1};                      // the chunk whose vertices the scratch holds
    Vec3 cameraPos = {-50000, 50000, 0};
    Vec3 cameraDir = {};
    int cameraChunk[2] = {INT_MIN, INT_MIN};
    int cameraHalf[2] = {INT_MIN, INT_MIN};
    u32 flags = 0;
    u32 progress[TRN_PROGRESS_COUNTERS] = {};
    TrnCoordList installList{32};
    TrnCoordList modelingList{32};
    TrnNoticeList noticeList{21};
    TrnCoordList retriangulateList{32};
    TrnLowVertex vertexScratch[TRN_LOW_VERTICES] = {};
    TrnHighVertex* pendingHigh = nullptr;  // MemAlloc block the geoset takes over
    u32 viewRadius = TRN_VIEW_RADIUS_DEFAULT;  // half-width of the active window, in chunks
};

// The view radius of a view distance in world units: whole chunks, at least 3.
u32 TrnViewRadius(float distance);
// The active window's half-width: the radius times the factor, at most 12.
inline u32 TrnWindowRadius(u32 viewRadius, u32 factor) {
    const u64 r = (u64)viewRadius * factor;
    return r < TRN_WINDOW_RADIUS_MAX ? (u32)r : TRN_WINDOW_RADIUS_MAX;
}
// The view radius that TrnSetViewDistance set last.
u32 TrnGetViewRadius();
u32 TrnGetRadiusFactor();

// Set-up of a new terrain's chunk table and update, and their end.
void TrnUpdateInit(Terrain* terrain);
// Rebuilds every chunk of the active window at the new detail levels and
// runs the update to its end.
void TrnUpdateQualityChanged(Terrain* terrain);
// The chunk's distance class from the camera: bit 0 a geometry change, bit 1
// a texture change.
constexpr u32 TRN_DETAIL_GEOMETRY = 0x1;
constexpr u32 TRN_DETAIL_TEXTURE = 0x2;
u32 TrnChunkDetailLevel(Terrain* terrain, TrnChunk* chunk);
// One turn of the update's loop: the install when the active generation
// moved on, then one step of the active task. False when the step did not
// fit in the units or nothing is queued.
bool TrnUpdateStep(Terrain* terrain, i64* units);
// The geoset of build phase 1 from the vertices phase 0 made: the pending
// high-detail vertices (taken over) or the vertex scratch.
HGrGeoset TrnMakeChunkGeoset(Terrain* terrain, TrnChunk* chunk);
