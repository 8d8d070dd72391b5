// The view manager: the table of views by agent id, their two drawing lists
// and partition, the followed agent, the filters, the disable count and the
// frame's update and model collection.
#include "AvManager.h"

#include <cmath>

#include "AvChar.h"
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
constexpr u32 CHUNK_TILES_MAX = 32;
constexpr u32 PARTITION_CELLS_MAX = 255;
constexpr float TILE_UNITS = 96;
// The visibility window: 25 by 25 chunks of 32 tiles around the camera's
// chunk (12, 12), 16 blocks of 2 tiles a chunk side at level 0.
constexpr u32 VIS_CHUNK_TILES = 32;
constexpr u32 VIS_WINDOW_CHUNKS = 25;
constexpr i32 VIS_CAMERA_CHUNK = 12;
constexpr u32 VIS_BLOCKS = VIS_WINDOW_CHUNKS * 16;
constexpr u32 VIS_TYPES = 2;
constexpr u32 MARK_NONE = 0xFFFFFFFF;

TGrowArray<CAvAgent*> s_table;
LIST_DECLARE(CAvAgent, m_renderLink) s_charList;
LIST_DECLARE(CAvAgent, m_renderLink) s_otherList;
CPartition* s_partition = nullptr;
u32 s_chunkTiles = CHUNK_TILES;
u32 s_visLevel = 2;
TGrowArray<HModel> s_releaseList;
// The graphics models the views appended this frame; the models own them.
TGrowArray<HGrModel> s_frameModels;
TGrowArray<void*> s_reusableAgentArray;
u32 s_viewAgent = 0;
u32 s_viewMarker = 0;
float s_viewPoint[3] = {};
u32 s_filterA = 0;
u32 s_filterB = 0;
i32 s_disable = 0;
u32 s_mode = 0;
u32 s_refCountAlert = 0;
u32 s_textMode = 0;

void ResetState() {
    s_viewAgent = 0;
    s_viewMarker = 0;
    s_viewPoint[0] = s_viewPoint[1] = s_viewPoint[2] = 0;
    s_filterA = s_filterB = 0;
    s_disable = 0;
    s_mode = 0;
    s_refCountAlert = 0;
    s_textMode = 0;
}

CAvAgent* Find(u32 agentId) {
    return agentId && agentId < s_table.Count() ? s_table[agentId] : nullptr;
}

CAvAgent* FindKind(u32 agentId, u32 kind) {
    CAvAgent* view = Find(agentId);
    return view && view->m_kind == kind ? view : nullptr;
}

void Place(CAvAgent* view) {
    // A view without a size still stands in the cell under it.
    const float radius = view->Radius() > 1 ? view->Radius() : 1;
    const Vec2 center = {view->m_position.x, view->m_position.y};
    s_partition->InsertCircle(view, &center, radius);
}

bool Matches(CAvAgent* view, u32 mask) {
    float penalty = 0;
    return mask && view->MatchFilter(mask, &penalty);
}

void SetFilter(u32* filter, u32 mask, u32 bit) {
    if (mask == *filter)
        return;
    for (CAvAgent* view : s_table) {
        if (view)
            AvViewSetState(view, bit, Matches(view, mask));
    }
    *filter = mask;
}

void RefreshItems() {
    for (CAvAgent* view : s_table) {
        if (view && view->m_kind == AV_TYPE_ITEM)
            AvItemRefreshOwnership(view);
    }
}

// The stamp that marks this frame's visible views; at the counter's end
// every mark starts over, so that none can match by accident.
u32 NextStamp() {
    u32 stamp = s_partition->QueryStamp() + 1;
    if (stamp == MARK_NONE) {
        stamp = 0;
        for (CAvAgent* view : s_table) {
            if (view)
                view->m_tag.marks[0] = view->m_tag.marks[1] = MARK_NONE;
        }
    }
    s_partition->SetQueryStamp(stamp);
    return stamp;
}

// The map's visibility rows of the window around the eye, one bit a cell,
// stamp the views in the cells seen: mark 0 for the ground, 1 for the
// water's reflection.
void MarkVisible(const float eye[3], u32 stamp) {
    MapRect rect;
    MapGetRect(&rect);
    const u32 cellsX = (u32)std::lround((rect.x1 - rect.x0) / TILE_UNITS);
    const u32 cellsY = (u32)std::lround((rect.y1 - rect.y0) / TILE_UNITS);
    if (!cellsX || !cellsY || !s_partition->DimX() || !s_partition->DimY())
        return;
    auto tileOf = [](float offset, u32 cells) -> i32 {
        const float tile = std::floor(offset / TILE_UNITS);
        return !(tile > 0) ? 0 : tile >= (float)cells ? (i32)cells - 1 : (i32)tile;
    };
    const i32 chunkX0 = tileOf(eye[0] - rect.x0, cellsX) / (i32)VIS_CHUNK_TILES - VIS_CAMERA_CHUNK;
    const i32 chunkY0 = tileOf(rect.y1 - eye[1], cellsY) / (i32)VIS_CHUNK_TILES - VIS_CAMERA_CHUNK;
    const i32 cellsPerChunk = (i32)(VIS_CHUNK_TILES / s_chunkTiles);
    const u32 side = VIS_BLOCKS >> s_visLevel;
    const u32 words = (side + 31) >> 5;
    for (u32 type = 0; type < VIS_TYPES; ++type) {
        const u32* term = nullptr;
        const u32* rows = MapVisGetLevel(type, s_visLevel, &term);
        for (u32 row = 0; row < side; ++row) {
            const i32 y = chunkY0 * cellsPerChunk + (i32)row;
            if (y < 0 || y >= (i32)s_partition->DimY())
                continue;
            for (u32 w = 0; w < words; ++w) {
                const u32* word = rows + row * words + w;
                if (word >= term)
                    break;
                for (u32 bits = *word; bits; bits &= bits - 1) {
                    const u32 column = 32 * w + (u32)__builtin_ctz(bits);
                    const i32 x = chunkX0 * cellsPerChunk + (i32)column;
                    if (column >= side || x < 0 || x >= (i32)s_partition->DimX())
                        continue;
                    const CPartition::Cell& cell = s_partition->GetCell((u32)x, (u32)y);
                    for (IPartition::Tag* tag = cell.tags.Head(); tag; tag = cell.tags.Next(tag))
                        s_partition->GetEntry(tag->owner)->marks[type] = stamp;
                }
            }
        }
    }
}

void CollectFrom(CAvAgent* view, u32 stamp, float elapsed) {
    const int culled = view->m_tag.marks[0] != stamp && view->m_tag.marks[1] != stamp;
    const u32 first = s_frameModels.Count();
    if (view->CollectModels(culled, elapsed, &s_frameModels)) {
        view->m_modelFirst = (u16)first;
        view->m_modelCount = (u16)(s_frameModels.Count() - first);
    } else {
        view->m_modelFirst = 0;
        view->m_modelCount = 0;
    }
}

}  // namespace

void ManagerInitialize() {
    ASSERTMSG(!s_partition, "!s_partition");
    MapRect rect;
    MapGetRect(&rect);
    const PartitionRect area = {rect.x0, rect.y0, rect.x1, rect.y1};
    s_chunkTiles = CHUNK_TILES;
    while (s_chunkTiles < CHUNK_TILES_MAX &&
           (std::lround((rect.x1 - rect.x0) / (TILE_UNITS * (float)s_chunkTiles)) > PARTITION_CELLS_MAX ||
            std::lround((rect.y1 - rect.y0) / (TILE_UNITS * (float)s_chunkTiles)) > PARTITION_CELLS_MAX))
        s_chunkTiles *= 2;
    s_visLevel = (u32)__builtin_ctz(s_chunkTiles) - 1;
    s_partition = new CPartition;
    s_partition->SetEntryOffset((u32)LINK_OFFSET(CAvAgent, m_tag));
    s_partition->SetQueryStamp(0);
    s_partition->Create(&area, s_chunkTiles);
    ResetState();
}

void ManagerShutdown() {
    for (u32 i = 0; i < s_table.Count(); ++i) {
        if (CAvAgent* view = s_table[i])
            ManagerDestroyView(view);
    }
    for (HModel model : s_releaseList)
        HandleClose(model);
    s_releaseList.Clear();
    s_frameModels.Clear();
    s_table.Clear();
    s_reusableAgentArray.Clear();
    if (s_partition) {
        s_partition->RemoveAll();
        s_partition->Destroy();
        delete s_partition;
        s_partition = nullptr;
    }
    ResetState();
}

int ManagerIsStarted() {
    return s_partition != nullptr;
}

bool ManagerRegisterView(CAvAgent* view) {
    ASSERTMSG(s_partition, "s_partition");
    const u32 id = view->m_agent;
    if (!id || id >= AGENT_ID_LIMIT) {
        LogMsg(LOG_ERROR, u"ManagerRegisterView: agent id %u out of range", id);
        return false;
    }
    if (Find(id)) {
        LogMsg(LOG_ERROR, u"ManagerRegisterView: agent %u already has a view", id);
        return false;
    }
    if (s_table.Count() <= id)
        s_table.SetCount(id + 1);
    ASSERTMSG(id < s_table.Count(), "index < m_count");
    s_table[id] = view;
    if (view->m_kind == AV_TYPE_CHAR)
        s_charList.Link(view);
    else
        s_otherList.Link(view);
    Place(view);
    if (Matches(view, s_filterA))
        AvViewSetState(view, AV_STATE_FILTER_A, 1);
    if (Matches(view, s_filterB))
        AvViewSetState(view, AV_STATE_FILTER_B, 1);
    return true;
}

void ManagerDestroyView(CAvAgent* view) {
    ASSERT(view);
    // The target cycle is the selection's; until it lands nothing links here.
    view->m_selectLink.Unlink();
    SelectForgetAgent(view->m_agent, view->m_kind == AV_TYPE_CHAR);
    view->FlushQueue();
    view->m_renderLink.Unlink();
    const u32 id = view->m_agent;
    if (id < s_table.Count() && s_table[id] == view) {
        s_table[id] = nullptr;
        u32 count = s_table.Count();
        while (count && !s_table[count - 1])
            --count;
        s_table.SetCount(count);
    }
    if (s_partition)
        s_partition->Remove(view);
    delete view;
}

void ManagerReleaseModel(HModel model) {
    s_releaseList.Add(model);
}

void ManagerUpdate(float elapsed) {
    for (HModel model : s_releaseList)
        HandleClose(model);
    s_releaseList.SetCount(0);
    AvCharDataUpdateAll(elapsed);
    if (AvCharIsSequenceCongested()) {
        LogMsg(LOG_ERROR, u"Sequence queue congestion");
        AvCharFlushWorldView();
        for (CAvAgent* view = s_charList.Head(); view; view = s_charList.Next(view))
            view->FlushQueue();
    }
    // A view's update may end another view: the table is read afresh.
    for (u32 i = 1; i < s_table.Count(); ++i) {
        if (CAvAgent* view = s_table[i]) {
            view->Update(elapsed);
            Place(view);
        }
    }
}

void ManagerCollectModels(float elapsed, TGrowArray<HGrModel>* models) {
    ASSERTMSG(s_partition, "s_partition");
    AvCharUpdatePointerPhase(elapsed);
    s_frameModels.SetCount(0);
    const float* eye = AvGetCameraEye();
    const u32 stamp = NextStamp();
    MarkVisible(eye, stamp);
    if (!s_charList.Empty()) {
        const u32 first = s_frameModels.Count();
        GrTransPush(GR_TRANS_VIEW);
        GrTransPush(GR_TRANS_PROJECTION);
        CAvAgent* next;
        for (CAvAgent* view = s_charList.Head(); view; view = next) {
            next = s_charList.Next(view);
            CollectFrom(view, stamp, elapsed);
        }
        GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
        GrTransPop(GR_TRANS_VIEW, 1);
        GrTransPop(GR_TRANS_PROJECTION, 1);
        // The view state of this pass goes to the character models it
        // collected.
        if (s_frameModels.Count() > first)
            GrModelAttachViewStateArray(s_frameModels.Count() - first, s_frameModels.Ptr() + first);
    }
    CAvAgent* next;
    for (CAvAgent* view = s_otherList.Head(); view; view = next) {
        next = s_otherList.Next(view);
        CollectFrom(view, stamp, elapsed);
    }
    AvMannequinCollectModels(eye, elapsed, &s_frameModels);
    for (HGrModel model : s_frameModels)
        models->Add(HandleDuplicate(model));
}

CAvAgent* ManagerFindAgent(u32 agentId) {
    return Find(agentId);
}

CAvChar* ManagerFindChar(u32 agentId) {
    // Every view of the character kind is a CAvChar.
    return static_cast<CAvChar*>(FindKind(agentId, AV_TYPE_CHAR));
}

CAvAgent* ManagerFindGadget(u32 agentId) {
    return FindKind(agentId, AV_TYPE_GADGET);
}

CAvAgent* ManagerFindItem(u32 agentId) {
    return FindKind(agentId, AV_TYPE_ITEM);
}

u32 ManagerGetTableCount() {
    return s_table.Count();
}

u32 ManagerGetViewAgent() {
    return Find(s_viewAgent) ? s_viewAgent : 0;
}

const float* ManagerGetViewPoint() {
    return s_viewPoint;
}

void ManagerSetViewAgent(u32 agentId) {
    const u32 previous = s_viewAgent;
    if (CAvChar* view = ManagerFindChar(previous))
        AvCharSetFollowed(view, 0);
    if (CAvChar* view = ManagerFindChar(agentId))
        AvCharSetFollowed(view, 1);
    s_viewAgent = agentId;
    s_viewMarker = 0;
    if (agentId == CharCliPlayerGetAgent(MissionCliGetPlayerId()))
        s_mode &= ~AV_MODE_OBSERVING;
    else
        s_mode |= AV_MODE_OBSERVING;
    RefreshItems();
    if (CAvAgent* view = Find(agentId))
        ManagerApplyFilters(view);
    if (CAvAgent* view = Find(previous))
        ManagerApplyFilters(view);
}

void ManagerSetViewMarker(u32 markerId) {
    const u32 previous = s_viewAgent;
    if (CAvChar* view = ManagerFindChar(previous))
        AvCharSetFollowed(view, 0);
    s_mode |= AV_MODE_OBSERVING;
    s_viewAgent = 0;
    s_viewMarker = markerId;
    CharMarkerInfo info;
    if (CharCliMarkerGet(markerId, &info)) {
        s_viewPoint[0] = info.point.x;
        s_viewPoint[1] = info.point.y;
        s_viewPoint[2] = MapGetAltitude(&info.point, 0);
    } else {
        // The id came from the server: the view point stays where it was.
        LogMsg(LOG_ERROR, u"ManagerSetViewMarker: no marker %u", markerId);
    }
    RefreshItems();
    if (CAvAgent* view = Find(previous))
        ManagerApplyFilters(view);
}

u32 ManagerGetViewMarker() {
    return s_viewMarker;
}

void ManagerSetViewPoint(const float point[3]) {
    s_viewPoint[0] = point[0];
    s_viewPoint[1] = point[1];
    s_viewPoint[2] = point[2];
}

void ManagerEnumAgents(u32 filter, TGrowArray<u32>* out) {
    for (CAvAgent* view : s_table) {
        float penalty = 0;
        if (view && view->MatchFilter(filter, &penalty))
            out->Add(view->m_agent);
    }
}

void ManagerEnumAgentsInRect(const MapRect* rect, u32 filter, TGrowArray<u32>* out) {
    ASSERTMSG(!s_reusableAgentArray.Count(), "!s_reusableAgentArray.Count()");
    ASSERTMSG(s_partition, "s_partition");
    const PartitionRect area = {rect->x0, rect->y0, rect->x1, rect->y1};
    int cells[4];
    s_partition->GetCellRect(cells, &area);
    s_partition->QueryCells(cells);
    s_partition->GatherTags(&s_reusableAgentArray);
    for (void* owner : s_reusableAgentArray) {
        CAvAgent* view = static_cast<CAvAgent*>(owner);
        float penalty = 0;
        if (view->MatchFilter(filter, &penalty))
            out->Add(view->m_agent);
    }
    s_reusableAgentArray.SetCount(0);
}

void ManagerSetFilterA(u32 mask) {
    SetFilter(&s_filterA, mask, AV_STATE_FILTER_A);
}

void ManagerSetFilterB(u32 mask) {
    SetFilter(&s_filterB, mask, AV_STATE_FILTER_B);
}

void ManagerApplyFilters(CAvAgent* view) {
    AvViewSetState(view, AV_STATE_FILTER_A, Matches(view, s_filterA));
    AvViewSetState(view, AV_STATE_FILTER_B, Matches(view, s_filterB));
}

void ManagerDisable() {
    if (s_disable != 0) {
        --s_disable;
        return;
    }
    SelectSaveTargets(1);
    for (CAvAgent* view : s_table) {
        if (view)
            AvViewSetState(view, AV_STATE_DISABLED, 1);
    }
    s_disable = -1;
}

void ManagerEnable() {
    if (++s_disable != 0)
        return;
    for (CAvAgent* view : s_table) {
        if (view)
            AvViewSetState(view, AV_STATE_DISABLED, 0);
    }
    SelectSaveTargets(0);
}

int ManagerIsEnabled() {
    return s_disable >= 0;
}

void ManagerSetMode(u32 bits) {
    s_mode |= bits;
}

void ManagerClearMode(u32 bits) {
    s_mode &= ~bits;
}

u32 ManagerTestMode(u32 mask) {
    return s_mode & mask;
}

int ManagerIsObserving() {
    return MissionCliIsObserver() || (s_mode & AV_MODE_OBSERVING) ? 1 : 0;
}

void ManagerAlertAdd() {
    ++s_refCountAlert;
}

void ManagerAlertRemove() {
    ASSERTMSG(s_refCountAlert, "s_refCountAlert");
    --s_refCountAlert;
}

int ManagerIsAlert() {
    return s_refCountAlert != 0;
}

void ManagerSetTextMode(u32 mode) {
    s_textMode = mode;
}

u32 ManagerGetTextMode() {
    return s_textMode;
}
