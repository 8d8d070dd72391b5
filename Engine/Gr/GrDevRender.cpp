// Model rendering: the model layer files the models' visible parts into the
// sort groups, each group is put into the order its sort type asks for, and
// the groups go out one after another, group 1 first, as draw batches in
// queue 2. A batch ends where the light layer cannot fit the next item's
// lights.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrLight.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

enum : u32 {
    SORT_NEAREST_BY_STATE = 1,  // nearest first, by group of shader and texture set
    SORT_FARTHEST_FIRST = 2,    // item by item
    SORT_BY_STATE = 3,
};

// By group; group 0 is never sorted, it must stay empty.
constexpr u32 s_sortType[GR_SORTS] = {0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2};

constexpr u32 GR_SORT_LIST_CHUNK = 64;
constexpr u32 GR_ALL_LAYERS = 0xFFFFFFFF;
constexpr float GR_NEAREST_NONE = std::numeric_limits<float>::infinity();

// Shared by every device and call (one thread draws); kept so that drawing
// allocates nothing once the arrays have grown.
struct RenderScratch {
    RenderScratch() {
        for (TGrowArray<GrSubmodel*>& list : lists)
            list.SetChunk(GR_SORT_LIST_CHUNK);
    }
    TGrowArray<GrSubmodel*> lists[GR_SORTS];
    // The groups back to back in draw order.
    TGrowArray<GrSubmodel*> chain;
    // Nearest distance of any item, by texture-set id and by shader id.
    TGrowArray<float> textureSetNearest;
    TGrowArray<float> shaderNearest;
};

RenderScratch& Scratch() {
    static RenderScratch s_scratch;
    return s_scratch;
}

// The table's entry for id, grown with fill as far as id.
float& NearestEntry(TGrowArray<float>& table, u32 id, float fill) {
    const u32 count = table.Count();
    if (id >= count) {
        table.SetCount(id + 1);
        for (u32 i = count; i <= id; ++i)
            table[i] = fill;
    }
    return table[id];
}

void ComputeNearest(RenderScratch& s, bool keep) {
    if (!keep) {
        for (float& entry : s.textureSetNearest)
            entry = GR_NEAREST_NONE;
        for (float& entry : s.shaderNearest)
            entry = GR_NEAREST_NONE;
    }
    // Kept tables only grow, so that every id of this call has an entry.
    const float fill = keep ? 0.0f : GR_NEAREST_NONE;
    for (const TGrowArray<GrSubmodel*>& list : s.lists) {
        for (const GrSubmodel* item : list) {
            float& texture = NearestEntry(s.textureSetNearest, item->materialId, fill);
            float& shader = NearestEntry(s.shaderNearest, item->shaderId, fill);
            if (!keep) {
                texture = std::min(texture, item->depth);
                shader = std::min(shader, item->depth);
            }
        }
    }
}

// Shader, then texture set, then view, ascending.
bool LessByIds(const GrSubmodel* a, const GrSubmodel* b) {
    if (a->shaderId != b->shaderId)
        return a->shaderId < b->shaderId;
    if (a->materialId != b->materialId)
        return a->materialId < b->materialId;
    return a->viewId < b->viewId;
}

// Two ids by their nearest distances, the ids breaking ties.
bool LessByNearest(const float* nearest, u32 a, u32 b) {
    if (nearest[a] != nearest[b])
        return nearest[a] < nearest[b];
    return a < b;
}

struct LessNearestByState {
    const float* shaderNearest;
    const float* textureSetNearest;
    bool operator()(const GrSubmodel* a, const GrSubmodel* b) const {
        if (a->shaderId != b->shaderId)
            return LessByNearest(shaderNearest, a->shaderId, b->shaderId);
        if (a->materialId != b->materialId)
            return LessByNearest(textureSetNearest, a->materialId, b->materialId);
        return a->viewId < b->viewId;
    }
};

struct LessFarthestFirst {
    bool operator()(const GrSubmodel* a, const GrSubmodel* b) const {
        if (a->depth != b->depth)
            return a->depth > b->depth;
        return LessByIds(a, b);
    }
};

struct LessByState {
    bool operator()(const GrSubmodel* a, const GrSubmodel* b) const { return LessByIds(a, b); }
};

// Quicksort in place with the middle element as pivot and the ranges still
// to sort on a stack of their own. The larger side waits on the stack, so it
// never holds more than log2(count) ranges. Each partition step shrinks both
// sides even when the order is inconsistent (a NaN distance), so such an
// order only leaves the items unordered.
template <class Less>
void SortItems(GrSubmodel** items, u32 count, Less less) {
    struct Range {
        i64 first, last;
    };
    constexpr u32 GR_SORT_STACK = 64;
    Range stack[GR_SORT_STACK];
    u32 depth = 0;
    if (count > 1)
        stack[depth++] = {0, (i64)count - 1};
    while (depth) {
        Range range = stack[--depth];
        while (range.first < range.last) {
            const GrSubmodel* pivot = items[range.first + (range.last - range.first) / 2];
            i64 i = range.first;
            i64 j = range.last;
            while (i <= j) {
                while (less(items[i], pivot))
                    ++i;
                while (less(pivot, items[j]))
                    --j;
                if (i <= j)
                    std::swap(items[i++], items[j--]);
            }
            Range left = {range.first, j};
            Range right = {i, range.last};
            if (left.last - left.first > right.last - right.first)
                std::swap(left, right);
            ASSERT(depth < GR_SORT_STACK);
            stack[depth++] = right;
            range = left;
        }
    }
}

void SortGroup(RenderScratch& s, u32 sortGroup) {
    TGrowArray<GrSubmodel*>& list = s.lists[sortGroup];
    switch (s_sortType[sortGroup]) {
        case SORT_NEAREST_BY_STATE:
            SortItems(list.Ptr(), list.Count(), LessNearestByState{s.shaderNearest.Ptr(), s.textureSetNearest.Ptr()});
            break;
        case SORT_FARTHEST_FIRST:
            SortItems(list.Ptr(), list.Count(), LessFarthestFirst{});
            break;
        case SORT_BY_STATE:
            SortItems(list.Ptr(), list.Count(), LessByState{});
            break;
        default:
            ErrFatal("No valid case for switch variable 's_sortType[sortGroup]'", __FILE__, __LINE__);
    }
}

// Lights need normals; geometry sets get them where the back end prepares
// the vertices, dynamic vertices only from their own format.
bool CanBeLit(const GrSubmodel* item) {
    return item->dynasetId == DDI_INVALID_ID || (DdiGeometryGetVertexFvf(item->dynasetId) & GR_FVF_NORMAL);
}

// Chooses the lights of the items from first on and answers where the batch
// that starts there ends: before the first item, after the batch's own first,
// whose lights do not fit.
u32 ChooseLights(const CIGrDevice* ptr, GrSubmodel* const* chain, u32 first, u32 count) {
    u32 batchMask = 0;
    for (u32 i = first; i < count; ++i) {
        GrSubmodel* item = chain[i];
        u32 lightMask = 0;
        if (CanBeLit(item) && (ptr->m_debug || (item->shaderFlags & GR_SHADER_DIFFUSE))) {
            const u32 fits =
                IGrLightPick(ptr->m_id, item->zone, item->secondZone, &item->bound, 1, &lightMask, &batchMask);
            if (!fits && i != first)
                return i;
        }
        item->lightMask = lightMask;
    }
    return count;
}

// The queue whose buffer holds the record.
GrQueue* QueueHolding(CIGrDevice* ptr, const void* record) {
    for (GrQueue& queue : ptr->m_queues) {
        if (record >= queue.data && record < queue.end)
            return &queue;
    }
    return nullptr;
}

void WriteBatch(CIGrDevice* ptr, u32 ambient, GrSubmodel* const* items, u32 count, const float* textureSetNearest) {
    // Each record may move the queue's buffer: the header is patched by offset.
    void* header = IGrDeviceAllocCommand(ptr, 2, sizeof(DdiCmdDrawBatch));
    const DdiCmdDrawBatch head = {{sizeof head, DDI_CMD_DRAW_BATCH}, ambient, 0};
    std::memcpy(header, &head, sizeof head);
    GrQueue* queue = QueueHolding(ptr, header);
    ASSERTMSG(queue, "batchBytesOffset");
    const std::size_t batchBytesOffset = (std::size_t)((u8*)header - queue->data);
    u32 batchBytes = sizeof head;

    u32 lastShader = DDI_INVALID_ID;
    u32 lastTextureSet = DDI_INVALID_ID;
    u32 group = 0;
    u32 lastSortGroup = 0;
    for (u32 i = 0; i < count; ++i) {
        const GrSubmodel* item = items[i];
        if (item->shaderId != lastShader) {
            lastShader = item->shaderId;
            IGrDeviceQueueRecord(ptr, 2, DDI_CMD_BATCH_SHADER,
                                 DdiCmdBatchShader{{}, item->shaderId, item->shaderFlags});
            batchBytes += sizeof(DdiCmdBatchShader);
        }
        if (item->materialId != lastTextureSet) {
            lastTextureSet = item->materialId;
            IGrDeviceQueueRecord(ptr, 2, DDI_CMD_BATCH_TEXTURES,
                                 DdiCmdBatchTextures{{}, item->materialId, textureSetNearest[item->materialId]});
            batchBytes += sizeof(DdiCmdBatchTextures);
        }
        // The back end keeps a group's draws together: a group sorted item
        // by item must not be reordered, so each of its draws is a group.
        if (item->sortOrder != lastSortGroup || s_sortType[item->sortOrder] == SORT_FARTHEST_FIRST)
            ++group;
        lastSortGroup = item->sortOrder;
        const bool geoset = item->dynasetId == DDI_INVALID_ID;
        const u32 color = (item->materialFlags & DDI_DRAW_HALF_COLOR) ? (item->color >> 1) & 0x7F7F7F7F : item->color;
        IGrDeviceQueueRecord(ptr, 2, geoset ? DDI_CMD_BATCH_DRAW_GEOSET : DDI_CMD_BATCH_DRAW,
                             DdiCmdBatchDraw{{}, item->modelId, item->index, geoset ? item->geosetId : item->dynasetId,
                                             item->viewId, item->materialFlags, color, group, item->lightMask,
                                             item->constants.Ptr(), item->constants.Count()});
        batchBytes += sizeof(DdiCmdBatchDraw);
    }
    std::memcpy(queue->data + batchBytesOffset + offsetof(DdiCmdDrawBatch, batchBytes), &batchBytes,
                sizeof batchBytes);
}

}  // namespace

void GrDeviceRenderModels(HGrDevice device, u32 count, const HGrModel models[], u32 flags) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(!count || models);
    IGrDeviceBeginFrame(ptr);
    IGrDeviceBeginSubFrame(ptr);
    GrPerfAdd(GR_COUNTER_RENDER_CALLS, 1);
    GrPerfAdd(GR_COUNTER_MODELS, count);

    RenderScratch& s = Scratch();
    for (TGrowArray<GrSubmodel*>& list : s.lists)
        list.Shrink(0);
    for (u32 i = 0; i < count; ++i) {
        IGrModelQueueRender(ptr->m_id, IGrModelResolve(models[i]), ptr->m_layerCosts, GR_ALL_LAYERS, flags,
                            s.lists);
    }
    ComputeNearest(s, (flags & GR_RENDER_KEEP_NEAREST) != 0);
    ASSERTMSG(!s.lists[GR_SORT_DEFAULT].Count(), "!array[GR_SORT_DEFAULT].Count()");

    s.chain.Shrink(0);
    for (u32 sortGroup = GR_SORT_DEFAULT + 1; sortGroup < GR_SORTS; ++sortGroup) {
        SortGroup(s, sortGroup);
        s.chain.Append(s.lists[sortGroup].Ptr(), s.lists[sortGroup].Count());
    }
    const u32 items = s.chain.Count();
    if (!items)
        return;
    const u32 ambient = IGrLightGetBatchWord();
    for (u32 first = 0; first < items;) {
        const u32 end = ChooseLights(ptr, s.chain.Ptr(), first, items);
        WriteBatch(ptr, ambient, s.chain.Ptr() + first, end - first, s.textureSetNearest.Ptr());
        first = end;
    }
}
