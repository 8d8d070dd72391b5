// The skeleton steps of the combiner: the visibility tracks of the combined
// geometry, the action points merged with one per emitter, and the
// transforms that no part uses dropped from the skeleton and its lineage.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlCombine.h"

namespace MdlCombine {

namespace {

// Marks the absence of an index in remap entries, emitter slots and the table of moved action
// points. Reduce treats a transform whose remap skeleton field holds it as dropped.
constexpr u32 NO_INDEX = 0xFFFFFFFF;
constexpr u32 NODE_KEPT_FLAGS = 0xC0000000;  // the billboard bits stay with a transform

template <class T>
T* NewArray(u64 count) {
    // The spare element keeps the size above zero for a count of 0, so an empty result is still a
    // zero-filled block of its own.
    return static_cast<T*>(MEMALLOC((size_t)(sizeof(T) * (count + 1)), MEM_FLAG_ZERO));
}

// Replaces an array unless it is still the parent's.
template <class T>
void Replace(T*& array, T* with, const T* parentArray) {
    // A clone starts with its parent's array pointers, so freeing a shared array would pull it
    // from under the parent. Without a parent the comparison is against null, and the old array is
    // freed.
    if (array && array != parentArray)
        MemFree(const_cast<std::remove_const_t<T>*>(array));
    array = with;
}

const MdlSkeletonData* ParentData(const CModelSkeleton* skeleton) {
    return skeleton->m_parent ? &skeleton->m_parent->m_data : nullptr;
}

// Returns false so that a step can log, mark the table as refused and leave in one statement.
bool Refuse(CombineTable* t, const char* why, u32 value) {
    LogMsgA(LOG_ERROR, "Model combine of '%S' refused: %s (%u)", t->skeleton->m_name, why, value);
    t->refused = true;
    return false;
}

// The kept nodes of a skeleton or lineage entry with their new flag words,
// and its deformer numbers renumbered (0 for a dropped transform).
void Reduce(const CombineTable* t, CModelSkeleton* skeleton, const std::vector<u32>& newFlags, u32 kept,
            u32 finalPop) {
    MdlSkeletonData& d = skeleton->m_data;
    const MdlSkeletonData* parent = ParentData(skeleton);
    MdlNode* nodes = NewArray<MdlNode>(kept);
    for (u32 i = 0, k = 0; i < d.nodeCount; ++i) {
        if (t->remap[i].skeleton == NO_INDEX)
            continue;
        nodes[k] = d.nodes[i];
        // The top two bits come from this entry's own node. The others were worked out once from
        // the main skeleton and are shared by the lineage entries.
        nodes[k].flags = (d.nodes[i].flags & NODE_KEPT_FLAGS) | (newFlags[i] & ~NODE_KEPT_FLAGS);
        ++k;
    }
    Replace(d.nodes, nodes, parent ? parent->nodes : nullptr);
    d.nodeCount = kept;
    d.finalPop = (i32)finalPop;
    if (!d.deformerCount)
        return;
    u64 numbers = 0;
    for (u32 i = 0; i < d.deformerCount; ++i)
        numbers += d.deformers[i].count;
    // Tables and numbers share one block, tables first, so freeing the deformers pointer frees
    // both. Two deformers with 3 and 1 numbers take two tables plus 16 bytes.
    const u64 bytes = sizeof(MdlDeformerTable) * (u64)d.deformerCount + 4 * numbers;
    auto* block = static_cast<u8*>(MEMALLOC((size_t)bytes, MEM_FLAG_ZERO));
    auto* tables = reinterpret_cast<MdlDeformerTable*>(block);
    auto* out = reinterpret_cast<u32*>(block + sizeof(MdlDeformerTable) * (u64)d.deformerCount);
    for (u32 i = 0; i < d.deformerCount; ++i) {
        tables[i] = d.deformers[i];
        tables[i].numbers = out;
        for (u32 k = 0; k < d.deformers[i].count; ++k) {
            // Numbers are one-based: a 5 looks up remap[4], and if that transform now sits at 2, a
            // 3 is written. A 0 wraps to 0xFFFFFFFF, fails the range test and stays 0.
            const u32 old = d.deformers[i].numbers[k] - 1;
            const u32 now = old < t->remap.size() ? t->remap[old].skeleton : NO_INDEX;
            *out++ = now == NO_INDEX ? 0 : now + 1;
        }
    }
    Replace(d.deformers, tables, parent ? parent->deformers : nullptr);
}

}  // namespace

// Writes one list per track: a count word, then a kind and index pair per entry. It reads the
// action points in their old order and leaves pointers to their index words in the table, so it
// has to run before ActionPoints, which sorts them and patches those words.
void VisibilityTracks(CombineTable* t, MdlGeometryData* out) {
    const MdlSkeletonData& s = t->skeleton->m_data;
    const u32 tracks = s.visTrackCount;
    if (!tracks)
        return;
    std::vector<std::vector<std::pair<u32, u32>>> lists(tracks);
    // ActionPoints drops the skeleton's own points under the same flag, so listing them here would
    // leave entries with no new index.
    if (!(t->geometryFlags & MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY))
        for (u32 i = 0; i < s.actionPointCount; ++i) {
            const MdlActionPoint& ap = s.actionPoints[i];
            if (!ap.key || !ap.visTrack)
                continue;
            ASSERTMSG(ap.visTrack - 1 < tracks, "visIndex-1<skeleton->m_visTrackCount");
            lists[ap.visTrack - 1].push_back({MODEL_VIS_ACTION_POINT, i});
        }
    u32 geosets = 0, cloths = 0, clouds = 0;
    for (auto& c : t->combos) {
        const u32 track = c->visTrack;
        auto add = [&](u32 kind, u32 index) {
            if (track)
                lists[track - 1].push_back({kind, index});
        };
        // The counter advances even when the combo has no track, because the index counts the
        // geosets of the combined geometry, not the listed ones. A combo without vertices takes no
        // number. Cloths and clouds are counted the same way.
        if (c->vertexCount)
            add(MODEL_VIS_GEOSET, geosets++);
        for (size_t k = 0; k < c->cloths.size(); ++k)
            add(MODEL_VIS_CLOTH, cloths++);
        for (size_t k = 0; k < c->clouds.size(); ++k)
            add(MODEL_VIS_CLOUD, clouds++);
    }
    // Two tracks with 2 and 0 entries need (1 + 4) + (1 + 0) = 6 words; an empty track still has
    // its count word.
    u64 words = 0;
    for (const auto& list : lists)
        words += 1 + 2 * list.size();
    auto** pointers = MdlGeometryAllocArray<const u8*>(out, tracks);
    auto* block = MdlGeometryAllocArray<u32>(out, words);
    u32* at = block;
    for (u32 i = 0; i < tracks; ++i) {
        pointers[i] = reinterpret_cast<const u8*>(at);
        *at++ = (u32)lists[i].size();
        for (auto [kind, index] : lists[i]) {
            *at++ = kind;
            if (kind == MODEL_VIS_ACTION_POINT)
                t->visActionPoints.push_back(at);
            *at++ = index;
        }
    }
    out->visListCount = tracks;
    out->visLists = pointers;
}

// Builds the merged list, marks the transforms it needs, and sorts it by transform. The refusals
// come before the skeleton's array is replaced, but by then the remap may already be changed.
bool ActionPoints(CombineTable* t) {
    MdlSkeletonData& s = t->skeleton->m_data;
    struct Entry {
        MdlActionPoint ap;
        u32 emitter;
        u32 old;
    };
    std::vector<Entry> list;
    if (!(t->geometryFlags & MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY))
        for (u32 i = 0; i < s.actionPointCount; ++i)
            list.push_back({s.actionPoints[i], NO_INDEX, i});
    u32 emitters = 0;
    for (auto& c : t->combos)
        for (const u8* emitter : c->emitters) {
            // Each emitter gets its own copy of the action point that it names.
            const MdlActionPoint& named = s.actionPoints[MdlLe32(emitter + MODEL_EMITTER_ACTION_POINT)];
            // Only position and transform are carried over. The old array is still in place here,
            // so the lookup works even when the skeleton's own points are left out of the list.
            MdlActionPoint ap = {0, {named.pos[0], named.pos[1], named.pos[2]}, named.node, 0};
            list.push_back({ap, emitters++, NO_INDEX});
        }
    for (const Entry& e : list) {
        if (e.ap.node >= t->remap.size())
            return Refuse(t, "action point on no transform", e.ap.node);
        TransformRemap& r = t->remap[e.ap.node];
        // A transform that carries an action point has to survive Transforms even if no vertex
        // uses it; one already USED stays so.
        if (r.use == TransformRemap::UNUSED)
            r.use = TransformRemap::KEPT;
        if (++r.actionPtCount > MDL_COMBINE_MAX_TRANSFORM_ACTION_POINTS)
            return Refuse(t, "too many action points on a transform", e.ap.node);
    }
    // The flag word of a transform holds just a count of its points, so they must lie together in
    // transform order. Points on transforms 3, 1, 3 become 1, 3, 3, and moved is then {1, 0, 2}.
    // Stability keeps the skeleton's points ahead of emitter copies on the same transform.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.ap.node < b.ap.node; });
    auto* points = NewArray<MdlActionPoint>(list.size());
    std::vector<u32> moved(s.actionPointCount, NO_INDEX);
    t->emitterActionPoints.assign(emitters, NO_INDEX);
    u32 mapped = 0;
    for (u32 j = 0; j < (u32)list.size(); ++j) {
        points[j] = list[j].ap;
        if (list[j].emitter != NO_INDEX) {
            t->emitterActionPoints[list[j].emitter] = j;
            ++mapped;
        }
        if (list[j].old != NO_INDEX)
            moved[list[j].old] = j;
    }
    ASSERTMSG(mapped == emitters, "j==emitterActionPointCount");
    // The type-3 visibility entries follow their action points through the sort.
    for (u32* index : t->visActionPoints)
        *index = moved[*index];
    const MdlSkeletonData* parent = ParentData(t->skeleton);
    Replace(s.actionPoints, points, parent ? parent->actionPoints : nullptr);
    s.actionPointCount = (u32)list.size();
    return true;
}

// Relies on the marks and counts that ActionPoints left in the remap. The new flag words are built
// aside and the refusals come before the first Reduce, so a refusal leaves the node arrays as they
// were.
bool Transforms(CombineTable* t) {
    CModelSkeleton* skeleton = t->skeleton;
    MdlSkeletonData& s = skeleton->m_data;
    const u32 n = s.nodeCount;
    for (u32 i = 0; i < skeleton->m_lineageCount; ++i)
        if (!skeleton->m_lineage[i] || skeleton->m_lineage[i]->m_data.nodeCount != n)
            return Refuse(t, "an animation file's transform count differs", i);
    std::vector<TransformRemap>& remap = t->remap;
    // Walking backwards carries a mark up a whole chain in one pass, given that parents precede
    // children. If only 2 is used in the chain 0, 1, 2, step 2 marks 1 and step 1 marks 0.
    for (u32 i = n; i-- > 0;) {
        const u32 parent = s.nodes[i].flags & MODEL_NODE_POP_MASK;
        if (remap[i].use != TransformRemap::UNUSED && parent && parent - 1 < n &&
            remap[parent - 1].use == TransformRemap::UNUSED)
            remap[parent - 1].use = TransformRemap::KEPT;
    }
    // The stack holds the one-based numbers of the kept transforms on the current path.
    std::vector<u32> stack, newFlags(n, 0);
    u32 kept = 0, geometry = 0;
    for (u32 i = 0; i < n; ++i) {
        TransformRemap& r = remap[i];
        if (r.use == TransformRemap::UNUSED)
            continue;
        u32 kind = 0;
        switch (r.use) {
        case TransformRemap::USED: r.transform = geometry++; break;
        // Keeps its place in the hierarchy for its children or action points but takes no geometry
        // transform slot.
        case TransformRemap::KEPT:
            r.transform = NO_INDEX;
            kind = MODEL_NODE_FLAG_NO_TRANSFORM;
            break;
        default: ASSERTMSG(false, "No valid case for switch variable 'BoneFlags'");
        }
        r.skeleton = kept++;
        const u32 parent = s.nodes[i].flags & MODEL_NODE_POP_MASK;
        i64 top = (i64)stack.size() - 1;
        while (parent && top >= 0 && stack[(size_t)top] != parent)
            --top;
        if (parent && top < 0)
            return Refuse(t, "a transform's parent is not on the stack", i);
        // In the source nodes these bits hold the one-based parent; in the result they hold the
        // pop count. With stack {1, 2, 3} and parent 1, top is 0 and pops is 3 - 1 - 0 = 2. A root
        // pops the whole stack.
        const u64 pops = parent ? stack.size() - 1 - (u64)top : stack.size();
        if (pops > MDL_COMBINE_MAX_POPS)
            return Refuse(t, "too many pops", i);
        newFlags[i] = (s.nodes[i].flags & NODE_KEPT_FLAGS) | kind |
                      r.actionPtCount << MODEL_NODE_ACTION_POINT_SHIFT | (u32)pops;
        stack.resize(stack.size() - (size_t)pops);
        stack.push_back(i + 1);
    }
    if (stack.size() > MDL_COMBINE_MAX_POPS)
        return Refuse(t, "final stack too deep", (u32)stack.size());
    // These nodes were marked by ActionPoints, so they have a new index. Kept transforms are
    // renumbered in order, so the points stay sorted.
    for (u32 i = 0; i < s.actionPointCount; ++i)
        s.actionPoints[i].node = remap[s.actionPoints[i].node].skeleton;
    t->geometryTransforms = geometry;
    Reduce(t, skeleton, newFlags, kept, (u32)stack.size());
    for (u32 i = 0; i < skeleton->m_lineageCount; ++i)
        Reduce(t, skeleton->m_lineage[i], newFlags, kept, (u32)stack.size());
    return true;
}

}  // namespace MdlCombine
