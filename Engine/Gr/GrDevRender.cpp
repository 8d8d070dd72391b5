// Model rendering: the model layer files the models' visible parts into the
// sort groups, each group is put into the order its sort type asks for, and
// the groups go out one after another, group 1 first, as draw batches in
// queue 2. A batch ends where the light layer cannot fit the next item's
// lights.
#include <algorithm>
#include <cstddef>
#include <cstring>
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

// An item's place in its group's order as one key compared word by word,
// side by side so that the sort reads no item: the same quicksort over keys
// that order exactly as the item comparisons do makes the same permutation.
struct SortEntry {
    u64 a;
    u64 b;
    u32 c;
    GrSubmodel* item;
};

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
    // A group's sort keys.
    TGrowArray<SortEntry> keys;
};

RenderScratch& DevRenderScratch() {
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
template <class T, class Less>
void SortItems(T* items, u32 count, Less less) {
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
            const T pivot = items[range.first + (range.last - range.first) / 2];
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

struct LessEntry {
    bool operator()(const SortEntry& x, const SortEntry& y) const {
        if (x.a != y.a)
            return x.a < y.a;
        if (x.b != y.b)
            return x.b < y.b;
        return x.c < y.c;
    }
};

// Distances as words in the floats' order, both zeros alike; false for a NaN,
// which no key can order as the comparisons do.
bool DistanceKey(float distance, u32* key) {
    if (distance != distance)
        return false;
    u32 bits;
    const float f = distance + 0.0f;
    std::memcpy(&bits, &f, sizeof bits);
    *key = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return true;
}

u64 Pair(u32 high, u32 low) {
    return (u64)high << 32 | low;
}

// False where a distance is NaN: the group is then sorted by comparisons.
bool MakeKeys(const RenderScratch& s, u32 sortType, GrSubmodel* const* items, u32 count, SortEntry* keys) {
    for (u32 i = 0; i < count; ++i) {
        GrSubmodel* item = items[i];
        SortEntry& key = keys[i];
        key.item = item;
        switch (sortType) {
            case SORT_NEAREST_BY_STATE: {
                u32 shader, textureSet;
                if (!DistanceKey(s.shaderNearest[item->shaderId], &shader) ||
                    !DistanceKey(s.textureSetNearest[item->materialId], &textureSet))
                    return false;
                key = {Pair(shader, item->shaderId), Pair(textureSet, item->materialId), item->viewId, item};
                break;
            }
            case SORT_FARTHEST_FIRST: {
                u32 depth;
                if (!DistanceKey(item->depth, &depth))
                    return false;
                key = {Pair(~depth, item->shaderId), Pair(item->materialId, item->viewId), 0, item};
                break;
            }
            default:
                key = {Pair(item->shaderId, item->materialId), item->viewId, 0, item};
                break;
        }
    }
    return true;
}

void SortGroup(RenderScratch& s, u32 sortGroup) {
    TGrowArray<GrSubmodel*>& list = s.lists[sortGroup];
    const u32 count = list.Count();
    if (count < 2)
        return;
    const u32 sortType = s_sortType[sortGroup];
    if (sortType != SORT_NEAREST_BY_STATE && sortType != SORT_FARTHEST_FIRST && sortType != SORT_BY_STATE)
        ErrFatal("No valid case for switch variable 's_sortType[sortGroup]'", __FILE__, __LINE__);
    s.keys.SetCount(count);
    if (MakeKeys(s, sortType, list.Ptr(), count, s.keys.Ptr())) {
        SortItems(s.keys.Ptr(), count, LessEntry{});
        for (u32 i = 0; i < count; ++i)
            list[i] = s.keys[i].item;
        return;
    }
    switch (sortType) {
        case SORT_NEAREST_BY_STATE:
            SortItems(list.Ptr(), count, LessNearestByState{s.shaderNearest.Ptr(), s.textureSetNearest.Ptr()});
            break;
        case SORT_FARTHEST_FIRST:
            SortItems(list.Ptr(), count, LessFarthestFirst{});
            break;
        default:
            SortItems(list.Ptr(), count, LessByState{});
            break;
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

// Models lie apart in memory and each is read once a frame: their handles,
// objects and parts are fetched a few models ahead so that the misses overlap.
void PrefetchModels(const HGrModel models[], u32 i, u32 count) {
    constexpr u32 HANDLE_AHEAD = 12;
    constexpr u32 OBJECT_AHEAD = 8;
    constexpr u32 PARTS_AHEAD = 4;
    if (i + HANDLE_AHEAD < count)
        __builtin_prefetch(models[i + HANDLE_AHEAD]);
    if (i + OBJECT_AHEAD < count && models[i + OBJECT_AHEAD]) {
        const u8* object = (const u8*)models[i + OBJECT_AHEAD]->object;
        for (u32 line = 0; line < sizeof(CIGrModel) && line < 256; line += 64)
            __builtin_prefetch(object + line);
    }
    // Only a model's handle is read as one: a wrong handle is left for the
    // resolve to report.
    const HandleRec* rec = i + PARTS_AHEAD < count ? models[i + PARTS_AHEAD] : nullptr;
    if (rec && rec->object && rec->accessKey == GR_KEY_MODEL) {
        const CIGrModel* model = static_cast<const CIGrModel*>(rec->object);
        if (model->m_submodel.Count())
            __builtin_prefetch(model->m_submodel.Ptr());
    }
}

}  // namespace

void GrDeviceRenderModels(HGrDevice device, u32 count, const HGrModel models[], u32 flags) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(!count || models);
    IGrDeviceBeginFrame(ptr);
    IGrDeviceBeginSubFrame(ptr);
    GrPerfAdd(GR_COUNTER_RENDER_CALLS, 1);
    GrPerfAdd(GR_COUNTER_MODELS, count);

    RenderScratch& s = DevRenderScratch();
    for (TGrowArray<GrSubmodel*>& list : s.lists)
        list.Shrink(0);
    for (u32 i = 0; i < count; ++i) {
        PrefetchModels(models, i, count);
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
