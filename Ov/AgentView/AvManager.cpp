// The view manager: the table of views by agent id, their two drawing lists
// and partition, the followed agent, the filters, the disable count and the
// frame's update and model collection.
#include "AvManager.h"

#include <cmath>
#include <numbers>

#include "AvChar.h"
#include "AvState.h"
#include "AvView.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/Services.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// The partition's cells are whole visibility bits: 8 map tiles a side at
// the visibility's level 2. A map too large for 255 cells a side takes
// coarser cells (and the coarser level that matches them).
constexpr u32 CHUNK_TILES = 8;
// The cell size doubles from 8 up to this limit. Beyond it the cells would be larger than a
// visibility chunk.
constexpr u32 CHUNK_TILES_MAX = 32;
constexpr u32 PARTITION_CELLS_MAX = 255;
constexpr float TILE_UNITS = 96;
// The visibility window: 25 by 25 chunks of 32 tiles around the camera's
// chunk (12, 12), 16 blocks of 2 tiles a chunk side at level 0.
constexpr u32 VIS_CHUNK_TILES = 32;
constexpr u32 VIS_WINDOW_CHUNKS = 25;
constexpr i32 VIS_CAMERA_CHUNK = 12;
// 25 chunks of 16 blocks make 400 blocks a side at level 0; each level halves that, giving 100 at
// level 2.
constexpr u32 VIS_BLOCKS = VIS_WINDOW_CHUNKS * 16;
constexpr u32 VIS_TYPES = 2;
// Reserved as "not seen": NextStamp does not hand out this value as a frame's stamp.
constexpr u32 MARK_NONE = 0xFFFFFFFF;

struct ManagerState {
    // Indexed by agent id, with null in the gaps. Slot 0 holds no view because id 0 is refused,
    // and empty slots at the end are trimmed.
    TGrowArray<CAvAgent*> table{};
    // Both lists use the same link member, so a view stands in just one of them.
    LIST_DECLARE(CAvAgent, m_renderLink) charList{};
    LIST_DECLARE(CAvAgent, m_renderLink) otherList{};
    CPartition* partition = nullptr;
    // Tied to visLevel: 8 tiles go with level 2, 16 with level 3 and 32 with level 4. Changing one
    // alone would misplace the visibility bits.
    u32 chunkTiles = CHUNK_TILES;
    u32 visLevel = 2;
    // Model handles handed over for a late close: they live until the next ManagerUpdate or the
    // shutdown.
    TGrowArray<HModel> releaseList{};
    // The graphics models the views appended this frame; the models own them.
    TGrowArray<HGrModel> frameModels{};
    // Scratch space for the rectangle query; it must be empty between calls.
    TGrowArray<void*> reusableAgentArray{};
    // May name an agent whose view has gone. ManagerGetViewAgent checks that and then reports 0.
    u32 viewAgent = 0;
    u32 viewMarker = 0;
    float viewPoint[3] = {};
    u32 filterA = 0;
    u32 filterB = 0;
    // Zero or more means enabled, below zero disabled. Two disables give -2, and it takes two
    // enables to come back to 0.
    i32 disable = 0;
    u32 mode = 0;
    u32 refCountAlert = 0;
    u32 textMode = 0;
    // The views under the cursor ray (AV_STATE_IN_HOVER_LIST) by agent id; the
    // target cycle's visited views, the current one and its reference.
    TGrowArray<u32> hoverList{};
    LIST_DECLARE(CAvAgent, m_selectLink) cycleHistory{};
    CAvAgent* cycleCurrent = nullptr;
    u32 cycleFilter = 0;
    float cycleX = 0;
    float cycleY = 0;
    float cycleHeading = 0;
};

ManagerState& ManagerPart() {
    return AvStateGet<ManagerState>(AV_PART_MANAGER);
}

// Covers the plain settings only. The table, the lists, the partition and the target cycle are
// cleared by ManagerShutdown.
void ResetState() {
    ManagerState& mgr = ManagerPart();
    mgr.viewAgent = 0;
    mgr.viewMarker = 0;
    mgr.viewPoint[0] = mgr.viewPoint[1] = mgr.viewPoint[2] = 0;
    mgr.filterA = mgr.filterB = 0;
    mgr.disable = 0;
    mgr.mode = 0;
    mgr.refCountAlert = 0;
    mgr.textMode = 0;
}

// Id 0 and ids past the table's end give null, so callers can pass an unset or stale id.
CAvAgent* Find(u32 agentId) {
    return agentId && agentId < ManagerPart().table.Count() ? ManagerPart().table[agentId] : nullptr;
}

// The kind check is what makes the callers' static casts to the item and character views valid.
CAvAgent* FindKind(u32 agentId, u32 kind) {
    CAvAgent* view = Find(agentId);
    return view && view->m_kind == kind ? view : nullptr;
}

// Runs at registration and again after each update, since the partition knows a view's place only
// from this call.
void Place(CAvAgent* view) {
    // A view without a size still stands in the cell under it.
    const float radius = view->Radius() > 1 ? view->Radius() : 1;
    const Vec2 center = {view->m_position.x, view->m_position.y};
    ManagerPart().partition->InsertCircle(view, &center, radius);
}

// A zero mask matches nothing and does not reach the view. The penalty is dropped, as only picking
// and cycling use it.
bool Matches(CAvAgent* view, u32 mask) {
    float penalty = 0;
    return mask && view->MatchFilter(mask, &penalty);
}

// Brings the flag of every existing view up to date at once. Views registered later get theirs in
// ManagerRegisterView from the stored mask.
void SetFilter(u32* filter, u32 mask, u32 bit) {
    if (mask == *filter)
        return;
    for (CAvAgent* view : ManagerPart().table) {
        if (view)
            AvViewSetState(view, bit, Matches(view, mask));
    }
    *filter = mask;
}

void RefreshItems() {
    for (CAvAgent* view : ManagerPart().table) {
        if (view && view->m_kind == AV_TYPE_ITEM)
            AvItemRefreshOwnership(view);
    }
}

// The stamp that marks this frame's visible views; at the counter's end
// every mark starts over, so that none can match by accident.
u32 NextStamp() {
    ManagerState& mgr = ManagerPart();
    u32 stamp = mgr.partition->QueryStamp() + 1;
    // After 0xFFFFFFFE the next stamp would equal MARK_NONE, and every unmarked view would seem
    // visible; counting goes on from 0 instead.
    if (stamp == MARK_NONE) {
        stamp = 0;
        for (CAvAgent* view : mgr.table) {
            if (view)
                view->m_tag.marks[0] = view->m_tag.marks[1] = MARK_NONE;
        }
    }
    // Stored in the partition so that picking, which runs apart from collecting, can compare the
    // marks with the latest frame.
    mgr.partition->SetQueryStamp(stamp);
    return stamp;
}

// The map's visibility rows of the window around the eye, one bit a cell,
// stamp the views in the cells seen: mark 0 for the ground, 1 for the
// water's reflection.
void MarkVisible(const float eye[3], u32 stamp) {
    ManagerState& mgr = ManagerPart();
    MapRect rect;
    MapGetRect(&rect);
    const u32 cellsX = (u32)std::lround((rect.x1 - rect.x0) / TILE_UNITS);
    const u32 cellsY = (u32)std::lround((rect.y1 - rect.y0) / TILE_UNITS);
    // Without a map area nothing is stamped, so all views count as culled for this frame.
    if (!cellsX || !cellsY || !mgr.partition->DimX() || !mgr.partition->DimY())
        return;
    // Clamps to the map: offset 1000 is tile 10, a negative one tile 0, and one past the edge the
    // last tile. The negated test also sends NaN to 0.
    auto tileOf = [](float offset, u32 cells) -> i32 {
        const float tile = std::floor(offset / TILE_UNITS);
        return !(tile > 0) ? 0 : tile >= (float)cells ? (i32)cells - 1 : (i32)tile;
    };
    // The window's first chunk, which may lie off the map: tile 500 is in chunk 15, so the window
    // starts at 3; tile 100 gives 3 - 12 = -9.
    const i32 chunkX0 = tileOf(eye[0] - rect.x0, cellsX) / (i32)VIS_CHUNK_TILES - VIS_CAMERA_CHUNK;
    // Rows count from the map's y1 edge downwards, so y is measured the other way round than x.
    const i32 chunkY0 = tileOf(rect.y1 - eye[1], cellsY) / (i32)VIS_CHUNK_TILES - VIS_CAMERA_CHUNK;
    const i32 cellsPerChunk = (i32)(VIS_CHUNK_TILES / mgr.chunkTiles);
    const u32 side = VIS_BLOCKS >> mgr.visLevel;
    // Rows are padded to whole 32-bit words: 100 cells take 4 words, or 128 bits.
    const u32 words = (side + 31) >> 5;
    for (u32 type = 0; type < VIS_TYPES; ++type) {
        const u32* term = nullptr;
        const u32* rows = MapVisGetLevel(type, mgr.visLevel, &term);
        for (u32 row = 0; row < side; ++row) {
            // Turns the window's row into a partition row. With 8-tile cells a chunk has 4 rows,
            // so a window starting at chunk 3 begins at row 12.
            const i32 y = chunkY0 * cellsPerChunk + (i32)row;
            if (y < 0 || y >= (i32)mgr.partition->DimY())
                continue;
            for (u32 w = 0; w < words; ++w) {
                const u32* word = rows + row * words + w;
                // term ends the visibility data; words from there on are not read.
                if (word >= term)
                    break;
                // Clearing the lowest set bit each round visits just the set ones: binary 1010
                // gives bits 1 and 3.
                for (u32 bits = *word; bits; bits &= bits - 1) {
                    const u32 column = 32 * w + (u32)__builtin_ctz(bits);
                    const i32 x = chunkX0 * cellsPerChunk + (i32)column;
                    // Drops the padding bits behind the last cell as well as cells beyond the
                    // map's edge.
                    if (column >= side || x < 0 || x >= (i32)mgr.partition->DimX())
                        continue;
                    const CPartition::Cell& cell = mgr.partition->GetCell((u32)x, (u32)y);
                    // A view can stand in several cells; stamping it again changes nothing.
                    for (IPartition::Tag* tag = cell.tags.Head(); tag; tag = cell.tags.Next(tag))
                        mgr.partition->GetEntry(tag->owner)->marks[type] = stamp;
                }
            }
        }
    }
}

// Remembers which stretch of frameModels the view filled, so that NearestModelHit can later test
// just its models.
void CollectFrom(CAvAgent* view, u32 stamp, float elapsed) {
    ManagerState& mgr = ManagerPart();
    // Culled takes both marks missing: a view seen only in the water's reflection is still
    // collected.
    const int culled = view->m_tag.marks[0] != stamp && view->m_tag.marks[1] != stamp;
    const u32 first = mgr.frameModels.Count();
    if (view->CollectModels(culled, elapsed, &mgr.frameModels)) {
        view->m_modelFirst = (u16)first;
        view->m_modelCount = (u16)(mgr.frameModels.Count() - first);
    } else {
        // A view that drew nothing gets an empty range, or picking would read last frame's indices
        // against this frame's models.
        view->m_modelFirst = 0;
        view->m_modelCount = 0;
    }
}

}  // namespace

// Needs the map's rectangle, so the map must be known before the call. Starting twice without a
// shutdown trips the assertion.
void ManagerInitialize() {
    ManagerState& mgr = ManagerPart();
    ASSERTMSG(!mgr.partition, "!s_partition");
    MapRect rect;
    MapGetRect(&rect);
    const PartitionRect area = {rect.x0, rect.y0, rect.x1, rect.y1};
    mgr.chunkTiles = CHUNK_TILES;
    // A side of 2400 tiles makes 300 cells of 8 tiles, over the limit, so cells of 16 tiles are
    // taken, giving 150.
    while (mgr.chunkTiles < CHUNK_TILES_MAX &&
           (std::lround((rect.x1 - rect.x0) / (TILE_UNITS * (float)mgr.chunkTiles)) > PARTITION_CELLS_MAX ||
            std::lround((rect.y1 - rect.y0) / (TILE_UNITS * (float)mgr.chunkTiles)) > PARTITION_CELLS_MAX))
        mgr.chunkTiles *= 2;
    // The cell size is a power of two: 8 has three trailing zeros, which gives level 2.
    mgr.visLevel = (u32)__builtin_ctz(mgr.chunkTiles) - 1;
    mgr.partition = new CPartition;
    // Tells the partition where the tag lies inside a view, so it can get from the owner pointer
    // to the marks.
    mgr.partition->SetEntryOffset((u32)LINK_OFFSET(CAvAgent, m_tag));
    mgr.partition->SetQueryStamp(0);
    mgr.partition->Create(&area, mgr.chunkTiles);
    ResetState();
}

void ManagerShutdown() {
    ManagerState& mgr = ManagerPart();
    // Goes by index and reads the count afresh, because destroying a view can trim the table.
    for (u32 i = 0; i < mgr.table.Count(); ++i) {
        if (CAvAgent* view = mgr.table[i])
            ManagerDestroyView(view);
    }
    // Comes after the views, so that models queued while they were destroyed are closed too.
    for (HModel model : mgr.releaseList)
        HandleClose(model);
    // The graphics models in frameModels belong to the models, so the list next to this one is
    // emptied without closing handles.
    mgr.releaseList.Clear();
    mgr.frameModels.Clear();
    mgr.table.Clear();
    mgr.reusableAgentArray.Clear();
    mgr.hoverList.Clear();
    ManagerCycleReset();
    // The partition goes last, since ManagerDestroyView takes each view out of it.
    if (mgr.partition) {
        mgr.partition->RemoveAll();
        mgr.partition->Destroy();
        delete mgr.partition;
        mgr.partition = nullptr;
    }
    ResetState();
}

// The partition exists exactly between initialize and shutdown, so it doubles as the started flag.
int ManagerIsStarted() {
    return ManagerPart().partition != nullptr;
}

// On success the manager owns the view and ends it through ManagerDestroyView. On false nothing
// was linked and the caller still owns it, as AvCreateItemView shows by deleting it.
bool ManagerRegisterView(CAvAgent* view) {
    ManagerState& mgr = ManagerPart();
    ASSERTMSG(mgr.partition, "s_partition");
    const u32 id = view->m_agent;
    if (!id || id >= AGENT_ID_LIMIT) {
        LogMsg(LOG_ERROR, u"ManagerRegisterView: agent id %u out of range", id);
        return false;
    }
    // A view is not replaced silently; the caller must destroy the old one first.
    if (Find(id)) {
        LogMsg(LOG_ERROR, u"ManagerRegisterView: agent %u already has a view", id);
        return false;
    }
    if (mgr.table.Count() <= id)
        mgr.table.SetCount(id + 1);
    ASSERTMSG(id < mgr.table.Count(), "index < m_count");
    mgr.table[id] = view;
    if (view->m_kind == AV_TYPE_CHAR)
        mgr.charList.Link(view);
    else
        mgr.otherList.Link(view);
    // A new view takes its cell and the current filters right away, without waiting for the next
    // update or filter change.
    Place(view);
    if (Matches(view, mgr.filterA))
        AvViewSetState(view, AV_STATE_FILTER_A, 1);
    if (Matches(view, mgr.filterB))
        AvViewSetState(view, AV_STATE_FILTER_B, 1);
    return true;
}

// Takes the view out of everything that points at it and deletes it last. The caller's pointer is
// dead afterwards.
void ManagerDestroyView(CAvAgent* view) {
    ManagerState& mgr = ManagerPart();
    ASSERT(view);
    // Done first, while the view still has its neighbours in the history from which a new current
    // target is chosen.
    if (view->m_selectLink.IsLinked())
        ManagerCycleRemove(view);
    SelectForgetAgent(view->m_agent, view->m_kind == AV_TYPE_CHAR);
    view->FlushQueue();
    view->m_renderLink.Unlink();
    const u32 id = view->m_agent;
    // The slot is cleared only if it holds this very view, so another view under the same id stays
    // untouched.
    if (id < mgr.table.Count() && mgr.table[id] == view) {
        mgr.table[id] = nullptr;
        u32 count = mgr.table.Count();
        // Trims empty slots at the end: if the views are 5 and 9 and 9 goes, the count falls from
        // 10 to 6. Loops over the table must allow for that.
        while (count && !mgr.table[count - 1])
            --count;
        mgr.table.SetCount(count);
    }
    // The cells hold pointers to the view, so this has to come before the delete.
    if (mgr.partition)
        mgr.partition->Remove(view);
    delete view;
}

// Takes over the caller's handle. The late close keeps a model alive while frameModels may still
// refer to its graphics models.
void ManagerReleaseModel(HModel model) {
    ManagerPart().releaseList.Add(model);
}

void ManagerUpdate(float elapsed) {
    ManagerState& mgr = ManagerPart();
    // Handles released since the last update are closed before the views run, so what the views
    // release now lasts until the next update.
    for (HModel model : mgr.releaseList)
        HandleClose(model);
    mgr.releaseList.SetCount(0);
    AvCharDataUpdateAll(elapsed);
    if (AvCharIsSequenceCongested()) {
        LogMsg(LOG_ERROR, u"Sequence queue congestion");
        // On congestion the queued work of all characters is dropped, not just that of the one
        // that caused it.
        AvCharFlushWorldView();
        for (CAvAgent* view = mgr.charList.Head(); view; view = mgr.charList.Next(view))
            view->FlushQueue();
    }
    // A view's update may end another view: the table is read afresh.
    for (u32 i = 1; i < mgr.table.Count(); ++i) {
        if (CAvAgent* view = mgr.table[i]) {
            view->Update(elapsed);
            // The update may have moved the view, so its cells are brought in line before the next
            // visibility pass.
            Place(view);
        }
    }
}

// Stamps the visible views first, then collects characters, the other views and the mannequins.
// The caller receives its own handles.
void ManagerCollectModels(float elapsed, TGrowArray<HGrModel>* models) {
    ManagerState& mgr = ManagerPart();
    ASSERTMSG(mgr.partition, "s_partition");
    AvCharUpdatePointerPhase(elapsed);
    mgr.frameModels.SetCount(0);
    const float* eye = AvGetCameraEye();
    const u32 stamp = NextStamp();
    MarkVisible(eye, stamp);
    if (!mgr.charList.Empty()) {
        const u32 first = mgr.frameModels.Count();
        // Saved around the character pass and popped after it, so transforms changed while
        // collecting do not reach the views that follow.
        GrTransPush(GR_TRANS_VIEW);
        GrTransPush(GR_TRANS_PROJECTION);
        CAvAgent* next;
        for (CAvAgent* view = mgr.charList.Head(); view; view = next) {
            // Fetched before collecting, so the walk goes on even if the view leaves the list.
            next = mgr.charList.Next(view);
            CollectFrom(view, stamp, elapsed);
        }
        GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
        GrTransPop(GR_TRANS_VIEW, 1);
        GrTransPop(GR_TRANS_PROJECTION, 1);
        // The view state of this pass goes to the character models it
        // collected.
        if (mgr.frameModels.Count() > first)
            GrModelAttachViewStateArray(mgr.frameModels.Count() - first, mgr.frameModels.Ptr() + first);
    }
    CAvAgent* next;
    for (CAvAgent* view = mgr.otherList.Head(); view; view = next) {
        next = mgr.otherList.Next(view);
        CollectFrom(view, stamp, elapsed);
    }
    AvMannequinCollectModels(eye, elapsed, &mgr.frameModels);
    // The caller gets duplicated handles, while frameModels keeps the plain ones for picking until
    // the next collection.
    for (HGrModel model : mgr.frameModels)
        models->Add(HandleDuplicate(model));
}

CAvAgent* ManagerFindAgent(u32 agentId) {
    return Find(agentId);
}

CAvChar* ManagerFindChar(u32 agentId) {
    // Every view of the character kind is a CAvChar.
    return static_cast<CAvChar*>(FindKind(agentId, AV_TYPE_CHAR));
}

// For callers that know the character has a view; ManagerFindChar is the one for ids that may be
// gone.
CAvChar* ManagerRequireChar(u32 agentId) {
    ASSERTMSG(agentId, "agent");
    CAvChar* view = ManagerFindChar(agentId);
    ASSERTMSG(view, "agent");
    return view;
}

CAvAgent* ManagerFindGadget(u32 agentId) {
    return FindKind(agentId, AV_TYPE_GADGET);
}

CAvAgent* ManagerFindItem(u32 agentId) {
    return FindKind(agentId, AV_TYPE_ITEM);
}

u32 ManagerGetTableCount() {
    return ManagerPart().table.Count();
}

// Gives 0 once the followed view is gone, although the id itself stays stored.
u32 ManagerGetViewAgent() {
    return Find(ManagerPart().viewAgent) ? ManagerPart().viewAgent : 0;
}

const float* ManagerGetViewPoint() {
    return ManagerPart().viewPoint;
}

// Following an agent and watching a marker exclude each other, so each setter clears the other's
// id.
void ManagerSetViewAgent(u32 agentId) {
    ManagerState& mgr = ManagerPart();
    const u32 previous = mgr.viewAgent;
    // The old view is released before the new one is taken, so following the same agent again ends
    // with it followed.
    if (CAvChar* view = ManagerFindChar(previous))
        AvCharSetFollowed(view, 0);
    if (CAvChar* view = ManagerFindChar(agentId))
        AvCharSetFollowed(view, 1);
    mgr.viewAgent = agentId;
    mgr.viewMarker = 0;
    // Following any agent but the player's own counts as observing.
    if (agentId == CharCliPlayerGetAgent(MissionCliGetPlayerId()))
        mgr.mode &= ~AV_MODE_OBSERVING;
    else
        mgr.mode |= AV_MODE_OBSERVING;
    // Must come after viewAgent is stored, because an item's ownership is judged against it.
    RefreshItems();
    // Both the new and the former followed view have their filter flags worked out again, now that
    // their role has changed.
    if (CAvAgent* view = Find(agentId))
        ManagerApplyFilters(view);
    if (CAvAgent* view = Find(previous))
        ManagerApplyFilters(view);
}

void ManagerSetViewMarker(u32 markerId) {
    ManagerState& mgr = ManagerPart();
    const u32 previous = mgr.viewAgent;
    if (CAvChar* view = ManagerFindChar(previous))
        AvCharSetFollowed(view, 0);
    mgr.mode |= AV_MODE_OBSERVING;
    mgr.viewAgent = 0;
    mgr.viewMarker = markerId;
    CharMarkerInfo info;
    if (CharCliMarkerGet(markerId, &info)) {
        mgr.viewPoint[0] = info.point.x;
        mgr.viewPoint[1] = info.point.y;
        // The marker gives just x and y; the height is taken from the ground.
        mgr.viewPoint[2] = MapGetAltitude(&info.point, 0);
    } else {
        // The id came from the server: the view point stays where it was.
        LogMsg(LOG_ERROR, u"ManagerSetViewMarker: no marker %u", markerId);
    }
    RefreshItems();
    if (CAvAgent* view = Find(previous))
        ManagerApplyFilters(view);
}

u32 ManagerGetViewMarker() {
    return ManagerPart().viewMarker;
}

void ManagerSetViewPoint(const float point[3]) {
    ManagerState& mgr = ManagerPart();
    mgr.viewPoint[0] = point[0];
    mgr.viewPoint[1] = point[1];
    mgr.viewPoint[2] = point[2];
}

// Appends to out without clearing it. A zero filter is handed to the views here, unlike in
// Matches.
void ManagerEnumAgents(u32 filter, TGrowArray<u32>* out) {
    for (CAvAgent* view : ManagerPart().table) {
        float penalty = 0;
        if (view && view->MatchFilter(filter, &penalty))
            out->Add(view->m_agent);
    }
}

// Works by whole cells: a view near the rectangle but in a touched cell can be reported too, as no
// position test follows.
void ManagerEnumAgentsInRect(const MapRect* rect, u32 filter, TGrowArray<u32>* out) {
    ManagerState& mgr = ManagerPart();
    // The scratch array is shared, so this must not be entered again while the loop below still
    // runs.
    ASSERTMSG(!mgr.reusableAgentArray.Count(), "!s_reusableAgentArray.Count()");
    ASSERTMSG(mgr.partition, "s_partition");
    const PartitionRect area = {rect->x0, rect->y0, rect->x1, rect->y1};
    int cells[4];
    mgr.partition->GetCellRect(cells, &area);
    mgr.partition->QueryCells(cells);
    mgr.partition->GatherTags(&mgr.reusableAgentArray);
    for (void* owner : mgr.reusableAgentArray) {
        CAvAgent* view = static_cast<CAvAgent*>(owner);
        float penalty = 0;
        if (view->MatchFilter(filter, &penalty))
            out->Add(view->m_agent);
    }
    // Emptied again, or the assertion at the next call would fail.
    mgr.reusableAgentArray.SetCount(0);
}

void ManagerSetFilterA(u32 mask) {
    SetFilter(&ManagerPart().filterA, mask, AV_STATE_FILTER_A);
}

void ManagerSetFilterB(u32 mask) {
    SetFilter(&ManagerPart().filterB, mask, AV_STATE_FILTER_B);
}

void ManagerApplyFilters(CAvAgent* view) {
    AvViewSetState(view, AV_STATE_FILTER_A, Matches(view, ManagerPart().filterA));
    AvViewSetState(view, AV_STATE_FILTER_B, Matches(view, ManagerPart().filterB));
}

// Calls nest, and only the step from 0 does the work. An enable that came first leaves 1, so the
// next disable just brings it back to 0.
void ManagerDisable() {
    ManagerState& mgr = ManagerPart();
    if (mgr.disable != 0) {
        --mgr.disable;
        return;
    }
    // Targets are saved before the views change state; ManagerEnable goes the other way round and
    // restores them after the views are back.
    SelectSaveTargets(1);
    for (CAvAgent* view : mgr.table) {
        if (view)
            AvViewSetState(view, AV_STATE_DISABLED, 1);
    }
    // Set after the loop, so ManagerIsEnabled still says yes while the views are being switched.
    mgr.disable = -1;
}

void ManagerEnable() {
    // Acts only on reaching 0 from below: from -2 the first call gives -1 and the views stay
    // disabled.
    if (++ManagerPart().disable != 0)
        return;
    for (CAvAgent* view : ManagerPart().table) {
        if (view)
            AvViewSetState(view, AV_STATE_DISABLED, 0);
    }
    SelectSaveTargets(0);
}

int ManagerIsEnabled() {
    return ManagerPart().disable >= 0;
}

void ManagerSetMode(u32 bits) {
    ManagerPart().mode |= bits;
}

void ManagerClearMode(u32 bits) {
    ManagerPart().mode &= ~bits;
}

// Returns the bits that are set, not 0 or 1, so a mask of several modes tests for any of them.
u32 ManagerTestMode(u32 mask) {
    return ManagerPart().mode & mask;
}

// The conditional covers the whole "or": either being an observer or the mode bit alone gives 1.
int ManagerIsObserving() {
    return MissionCliIsObserver() || (ManagerPart().mode & AV_MODE_OBSERVING) ? 1 : 0;
}

// Counts the reasons for the alert, so it lasts until every add has been matched by a remove.
void ManagerAlertAdd() {
    ++ManagerPart().refCountAlert;
}

void ManagerAlertRemove() {
    ASSERTMSG(ManagerPart().refCountAlert, "s_refCountAlert");
    --ManagerPart().refCountAlert;
}

int ManagerIsAlert() {
    return ManagerPart().refCountAlert != 0;
}

void ManagerSetTextMode(u32 mode) {
    ManagerPart().textMode = mode;
}

u32 ManagerGetTextMode() {
    return ManagerPart().textMode;
}

// ---------------------------------------------------------------------------
// Picking and the target cycle

namespace {

constexpr float PICK_DISTANCE = 5000;
// Without a followed view, cylinders nearer than this are not picked.
constexpr float PICK_MIN_DISTANCE = 500;
// With the followed view 1000 units from the camera, cylinder hits up to 900 units are passed
// over.
constexpr float PICK_MIN_SHARE = 0.9f;
// Staying under the cursor takes the wide cone, entering the narrow one.
constexpr float PICK_HOVER_STAY = 0.125f;
constexpr float PICK_HOVER_ENTER = 0.025f;
// A view with penalty 1 is picked as if it stood 200 units further away.
constexpr float PICK_PENALTY_UNITS = 200;
constexpr float PICK_MODEL_MIN_DISTANCE = 20;
constexpr float CYCLE_DEVIATION_UNITS = 3.18309879f;  // 10 / pi: a half turn weighs 10 units
constexpr float CYCLE_PENALTY_UNITS = 750;
// With 750 units a penalty point, a penalty of 6 uses up the whole limit, leaving no room for
// distance or angle.
constexpr float CYCLE_MAX_SCORE = 4500;
constexpr float HALF_TURN = std::numbers::pi_v<float>;
constexpr float FULL_TURN = 2 * HALF_TURN;

// Compares with the stamp of the last collection, so picking sees the views of the frame on the
// screen. Needs the partition.
bool VisibleThisFrame(const CAvAgent* view) {
    const u32 stamp = ManagerPart().partition->QueryStamp();
    return view->m_tag.marks[0] == stamp || view->m_tag.marks[1] == stamp;
}

// Takes the hover flag from views that left the cone and empties the list; ManagerPickAgent then
// refills it from the flags that remain.
void RefreshHoverList(u32 filter, const float origin[3], const float direction[3], float maxDistance) {
    for (u32 id : ManagerPart().hoverList) {
        // The list holds ids because a view may have been destroyed since the last pick.
        CAvAgent* view = Find(id);
        if (!view)
            continue;
        const bool keep = VisibleThisFrame(view) && Matches(view, filter) && ManagerIsEnabled() &&
                          AvViewCylinderHit(view, origin, direction, maxDistance, PICK_HOVER_STAY);
        if (!keep)
            AvViewSetState(view, AV_STATE_IN_HOVER_LIST, 0);
    }
    ManagerPart().hoverList.SetCount(0);
}

// The nearest hit of the models the view drew this frame.
bool NearestModelHit(const CAvAgent* view, const float origin[3], const float direction[3], float* distance) {
    const TGrowArray<HGrModel>& models = ManagerPart().frameModels;
    bool hit = false;
    // The second bound guards against ranges that reach past a list that has become shorter.
    for (u32 i = view->m_modelFirst; i < (u32)view->m_modelFirst + view->m_modelCount && i < models.Count(); ++i) {
        // The distance coming in is the limit, so a hit must be nearer than the best one so far.
        float d = *distance;
        if (AvViewModelHit(models[i], origin, direction, &d) && d < *distance) {
            *distance = d;
            hit = true;
        }
    }
    return hit;
}

// The followed view's place and heading; false without one.
bool CycleBegin(u32 filter) {
    // Notes the place and heading against which CycleScore measures, so it must run before a step
    // scores any view.
    ManagerState& mgr = ManagerPart();
    const CAvAgent* self = Find(mgr.viewAgent);
    if (!self)
        return false;
    mgr.cycleX = self->m_position.x;
    mgr.cycleY = self->m_position.y;
    mgr.cycleHeading = std::atan2(self->m_facing.y, self->m_facing.x);
    // Brings the angle from atan2 into 0 to a full turn: -90 degrees becomes 270.
    if (mgr.cycleHeading < 0)
        mgr.cycleHeading += FULL_TURN;
    if (filter != mgr.cycleFilter) {
        // A history made with another filter is of no use; with the same filter the cycle goes on
        // where it stood.
        ManagerCycleReset();
        mgr.cycleFilter = filter;
    }
    return true;
}

// Off the heading, far or of a penalised kind scores higher; past the
// largest score a view is no candidate.
bool CycleScore(CAvAgent* view, float* score) {
    ManagerState& mgr = ManagerPart();
    float penalty = 0;
    if (!mgr.cycleFilter || !view->MatchFilter(mgr.cycleFilter, &penalty))
        return false;
    const float dx = view->m_position.x - mgr.cycleX, dy = view->m_position.y - mgr.cycleY;
    // Folds the difference to at most half a turn: heading 350 and a view at 10 degrees differ by
    // 340, which becomes 20.
    float deviation = std::fmod(std::fabs(mgr.cycleHeading - std::atan2(dy, dx)), FULL_TURN);
    if (deviation > HALF_TURN)
        deviation = FULL_TURN - deviation;
    *score = deviation * CYCLE_DEVIATION_UNITS + std::sqrt(dx * dx + dy * dy) + penalty * CYCLE_PENALTY_UNITS;
    // A view a quarter turn aside, 300 units away, with penalty 1 scores 5 + 300 + 750 = 1055.
    // Distance and penalty far outweigh the angle.
    return *score <= CYCLE_MAX_SCORE;
}

bool IsCandidate(CAvAgent* view) {
    float score;
    return CycleScore(view, &score);
}

// Accepts null, which leaves the cycle without a current view.
CAvAgent* Become(CAvAgent* view) {
    ManagerPart().cycleCurrent = view;
    return view;
}

// Steps along the history from the current view (forward or back), dropping
// the entries that are no candidates on the way.
CAvAgent* WalkHistory(bool forward) {
    ManagerState& mgr = ManagerPart();
    if (!mgr.cycleCurrent)
        return nullptr;
    CAvAgent* view = forward ? mgr.cycleHistory.Next(mgr.cycleCurrent) : mgr.cycleHistory.Prev(mgr.cycleCurrent);
    while (view) {
        // Read before the unlink below, which would cut the way to the next entry.
        CAvAgent* after = forward ? mgr.cycleHistory.Next(view) : mgr.cycleHistory.Prev(view);
        if (IsCandidate(view))
            return view;
        // Unlinking also makes the view unvisited, so it can come up again once it is a candidate.
        view->m_selectLink.Unlink();
        view = after;
    }
    return nullptr;
}

// The lowest (or highest) scoring candidate not yet visited; a later view
// wins a tie.
CAvAgent* BestUnvisited(bool lowest) {
    CAvAgent* best = nullptr;
    float bestScore = 0;
    for (CAvAgent* view : ManagerPart().table) {
        float score;
        // Being linked into the history is the mark of a visited view; there is no separate flag.
        if (!view || view->m_selectLink.IsLinked() || !CycleScore(view, &score))
            continue;
        if (!best || (lowest ? score <= bestScore : score >= bestScore)) {
            best = view;
            bestScore = score;
        }
    }
    return best;
}

// Starting over: the first candidate from the history's start (or end) goes
// to its other end.
CAvAgent* Restart(bool forward) {
    ManagerState& mgr = ManagerPart();
    CAvAgent* view = forward ? mgr.cycleHistory.Head() : mgr.cycleHistory.Tail();
    while (view) {
        CAvAgent* after = forward ? mgr.cycleHistory.Next(view) : mgr.cycleHistory.Prev(view);
        if (IsCandidate(view)) {
            // With the history A, B, C all visited, a forward restart picks A and leaves B, C, A,
            // so the next step yields B.
            mgr.cycleHistory.Link(view, forward ? LIST_LINK_BEFORE : LIST_LINK_AFTER);
            return view;
        }
        view->m_selectLink.Unlink();
        view = after;
    }
    return nullptr;
}

// Tries the history first, then a view not yet visited, then starts over. Forward takes the lowest
// score, so fresh targets come from near to far; backward takes the highest.
CAvAgent* CycleStep(u32 filter, bool forward) {
    if (!CycleBegin(filter))
        return nullptr;
    if (CAvAgent* view = WalkHistory(forward))
        return Become(view);
    if (CAvAgent* view = BestUnvisited(forward)) {
        ManagerPart().cycleHistory.Link(view, forward ? LIST_LINK_BEFORE : LIST_LINK_AFTER);
        return Become(view);
    }
    // If no candidate is left this is null, and the current view is cleared.
    return Become(Restart(forward));
}

// The view's place on the screen: clip x, y and w.
void ProjectToScreen(const CAvAgent* view, float out[4]) {
    // The division by w is left to the caller, which first has to tell points behind the camera by
    // their w.
    Vec3 point = view->m_position;
    GrTransTransformPoints(GR_TRANS_VIEW, false, 1, &point);
    float clip[1][4] = {{point.x, point.y, point.z, 1}};
    GrTransProjectPoints4(1, clip);
    for (u32 i = 0; i < 4; ++i)
        out[i] = clip[0][i];
}

// side +1: the next candidate to the right on the screen, -1 to the left;
// past the last one the far edge of the other side.
CAvAgent* CycleSide(u32 filter, float side) {
    ManagerState& mgr = ManagerPart();
    if (!CycleBegin(filter))
        return nullptr;
    float currentX = 0;
    if (mgr.cycleCurrent) {
        float clip[4];
        ProjectToScreen(mgr.cycleCurrent, clip);
        // Without a current view in front of the camera, the search starts from the middle of the
        // screen.
        currentX = clip[3] > 0 ? clip[0] / clip[3] : 0;
    }
    CAvAgent* best = nullptr;
    CAvAgent* wrap = nullptr;
    float bestKey = 0, wrapKey = 0;
    for (CAvAgent* view : mgr.table) {
        if (!view || view == mgr.cycleCurrent || !IsCandidate(view))
            continue;
        float clip[4];
        ProjectToScreen(view, clip);
        if (!(clip[3] > 0))
            continue;
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        // Only views whose position falls on the screen qualify; the negated form also throws out
        // NaN.
        if (!(x >= -1 && x <= 1 && y >= -1 && y <= 1))
            continue;
        // The side's sign lets one "smallest key" rule serve both directions: going left, x -0.2
        // has key 0.2 and beats -0.5.
        const float key = side * x;
        if (side * (x - currentX) > 0) {
            if (!best || key < bestKey) {
                best = view;
                bestKey = key;
            }
        } else if (!wrap || key < wrapKey) {
            // From x 0.1 going right, 0.3 beats 0.7. With only -0.2 and -0.5 left, the wrap takes
            // -0.5, the far left edge.
            wrap = view;
            wrapKey = key;
        }
    }
    CAvAgent* winner = best ? best : wrap;
    if (!winner)
        return mgr.cycleCurrent;
    // Goes into the history, so that next and previous treat the view as visited.
    mgr.cycleHistory.Link(winner);
    return Become(winner);
}

}  // namespace

// Casts a ray through the screen point and returns the nearest matching view or null. It also
// refreshes the hover list and flags, so it is more than a query.
CAvAgent* ManagerPickAgent(u32 filter, const float screen[2]) {
    ManagerState& mgr = ManagerPart();
    ASSERTMSG(mgr.partition, "s_partition");
    float nearPoint[3], farPoint[3];
    GrTransUnproject(nearPoint, screen[0], screen[1], false);
    GrTransUnproject(farPoint, screen[0], screen[1], true);
    float direction[3] = {farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1], farPoint[2] - nearPoint[2]};
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A ray without length cannot be normalised; the negated test also catches NaN.
    if (!(length > 0))
        return nullptr;
    for (float& d : direction)
        d /= length;
    const float* origin = nearPoint;
    float maxDistance = PICK_DISTANCE;
    const Vec3 from = {origin[0], origin[1], origin[2]};
    const Vec3 to = {origin[0] + direction[0] * PICK_DISTANCE, origin[1] + direction[1] * PICK_DISTANCE,
                     origin[2] + direction[2] * PICK_DISTANCE};
    float fraction;
    // Terrain ends the ray: hit at fraction 0.4, it reaches 2000 units, and views behind the
    // ground are out.
    if (MapIntersectTerrain(&from, &to, &fraction))
        maxDistance *= fraction;
    // Agents between the camera and the followed one are not picked by their
    // cylinders.
    float minDistance = PICK_MIN_DISTANCE;
    if (const CAvAgent* self = Find(mgr.viewAgent)) {
        const float dx = self->m_position.x - origin[0], dy = self->m_position.y - origin[1],
                    dz = self->m_position.z - origin[2];
        minDistance = PICK_MIN_SHARE * std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Must precede the loop below, which reads the hover flags it leaves.
    RefreshHoverList(filter, origin, direction, maxDistance);
    const bool enabled = ManagerIsEnabled();
    CAvAgent* exact = nullptr;
    CAvAgent* byModel = nullptr;
    float exactDistance = maxDistance, modelDistance = maxDistance;
    for (CAvAgent* view : mgr.table) {
        float penalty = 0;
        if (!view || !VisibleThisFrame(view) || !filter || !view->MatchFilter(filter, &penalty))
            continue;
        // While the manager is disabled no view enters the hover list, but the pick itself still
        // works.
        if (enabled) {
            if (view->m_flags & AV_STATE_IN_HOVER_LIST) {
                mgr.hoverList.Add(view->m_agent);
            } else if (AvViewCylinderHit(view, origin, direction, maxDistance, PICK_HOVER_ENTER)) {
                mgr.hoverList.Add(view->m_agent);
                AvViewSetState(view, AV_STATE_IN_HOVER_LIST, 1);
            }
        }
        float distance = exactDistance;
        if (view->HitTestRay(origin, direction, &distance)) {
            // Penalty 2 at 1200 units counts as 1600. The cap at the ray's end keeps a penalised
            // view pickable when nothing else is nearer.
            const float d = std::fmin(penalty * PICK_PENALTY_UNITS + distance, maxDistance);
            if (minDistance < d && d <= exactDistance) {
                exact = view;
                exactDistance = d;
                continue;
            }
        }
        // A view too near for its cylinder may still be picked by its models.
        if (!exact) {
            float nearest = maxDistance;
            if (NearestModelHit(view, origin, direction, &nearest)) {
                const float d = std::fmin(penalty * PICK_PENALTY_UNITS + nearest, maxDistance);
                // The same penalty and tie rules as for cylinders, but with a much smaller
                // minimum, so a view close to the camera can qualify.
                if (PICK_MODEL_MIN_DISTANCE < d && d <= modelDistance) {
                    byModel = view;
                    modelDistance = d;
                }
            }
        }
    }
    // A cylinder hit wins even over a nearer model hit, which is merely the fallback.
    return exact ? exact : byModel;
}

// Starts the cycle anew from the best-scoring view, which becomes the history's first entry. On a
// tie the earlier view in the table stays.
CAvAgent* ManagerCycleNearest(u32 filter) {
    ManagerState& mgr = ManagerPart();
    if (!CycleBegin(filter))
        return nullptr;
    ManagerCycleReset();
    // The reset has set the filter to 0, with which CycleScore would refuse every view.
    mgr.cycleFilter = filter;
    CAvAgent* best = nullptr;
    float bestScore = 0;
    for (CAvAgent* view : mgr.table) {
        float score;
        if (view && CycleScore(view, &score) && (!best || score < bestScore)) {
            best = view;
            bestScore = score;
        }
    }
    if (best)
        mgr.cycleHistory.Link(best);
    return Become(best);
}

CAvAgent* ManagerCycleNext(u32 filter) {
    return CycleStep(filter, true);
}

CAvAgent* ManagerCyclePrev(u32 filter) {
    return CycleStep(filter, false);
}

CAvAgent* ManagerCycleRight(u32 filter) {
    return CycleSide(filter, 1);
}

CAvAgent* ManagerCycleLeft(u32 filter) {
    return CycleSide(filter, -1);
}

void ManagerCycleReset() {
    ManagerState& mgr = ManagerPart();
    mgr.cycleCurrent = nullptr;
    mgr.cycleFilter = 0;
    // Unlinking all entries makes those views unvisited again.
    mgr.cycleHistory.UnlinkAll();
}

// Called when a linked view is destroyed. If it was the current one, the nearest candidate after
// it takes over, else the nearest before it, else none.
void ManagerCycleRemove(CAvAgent* view) {
    ManagerState& mgr = ManagerPart();
    ASSERTMSG(view->m_selectLink.IsLinked(), "agent->m_selectLink.IsLinked()");
    if (view == mgr.cycleCurrent) {
        CAvAgent* to = nullptr;
        for (CAvAgent* v = mgr.cycleHistory.Next(view); v && !to; v = mgr.cycleHistory.Next(v))
            to = IsCandidate(v) ? v : nullptr;
        for (CAvAgent* v = mgr.cycleHistory.Prev(view); v && !to; v = mgr.cycleHistory.Prev(v))
            to = IsCandidate(v) ? v : nullptr;
        mgr.cycleCurrent = to;
    }
    // Comes last, because the searches above start from this view's place in the history.
    view->m_selectLink.Unlink();
}
