// The geometry steps of the combiner: bone groups, welded seam vertices,
// the vertex buffers grouped by bone group, triangle lists of three detail
// levels, geosets, and the merged clouds, emitters, obstacles and cloths.
#include <algorithm>
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlCombine.h"
#include "Engine/Model/Private/MdlFvf.h"

namespace MdlCombine {

namespace {

// Vertex layout of the formats a combine takes: position, group word, normal.
constexpr u32 GROUP_AT = 12;
// Position takes bytes 0 to 11, the group word 12 to 15 and the normal 16 to 27. CheckPart turns
// away geosets that lack one of these fields or carry a colour.
constexpr u32 NORMAL_AT = 16;

u32 GroupWord(const u8* vertex) {
    return MdlLe32(vertex + GROUP_AT);
}

// Appends a run to a group. The flag set here is what later gives the group a number and a place
// in the geoset.
void LinkRun(GroupData* group, CopyVertex* run) {
    run->prev = group->tail;
    run->next = nullptr;
    (group->tail ? group->tail->next : group->head) = run;
    group->tail = run;
    group->flags |= GroupData::HAS_VERTICES;
}

// Takes a run out and clears its links so that it can be appended to another group. A group that
// loses its last run loses the vertices flag, and is dropped by GroupNumbers unless a cloth uses
// it.
void UnlinkRun(GroupData* group, CopyVertex* run) {
    (run->prev ? run->prev->next : group->head) = run->next;
    (run->next ? run->next->prev : group->tail) = run->prev;
    run->prev = run->next = nullptr;
    if (!group->head)
        group->flags &= ~GroupData::HAS_VERTICES;
}

void MarkGroupUsed(CombineTable* t, const GroupData* group) {
    for (u32 i = 0; i < group->count; ++i)
        MarkUsed(t, group->ids[i]);
}

// Packs both words into one key without loss. The order counts: 1 and 2 give 0x100000002, while 2
// and 1 give 0x200000001.
u64 SeamKey(u32 a, u32 b) {
    return (u64)a << 32 | b;
}

}  // namespace

// Numbers past the remap table are ignored.
void MarkUsed(CombineTable* t, u32 transform) {
    if (transform < t->remap.size())
        t->remap[transform].use = TransformRemap::USED;
}

// Finds or makes the group of a set that holds exactly these nodes. A new group joins the end of
// the set's list, and that order later decides group numbers and vertex order.
GroupData* FindGroup(CombineTable* t, ComboSet* combo, const u32* ids, u32 count) {
    ASSERTMSG(count && count <= MDL_COMBINE_MAX_TRANSFORM_IDS, "count <= MAX_TRANSFORM_IDS");
    u32 sorted[MDL_COMBINE_MAX_TRANSFORM_IDS];
    // Sorted so that {5, 2} and {2, 5} become one group. Repeated ids are kept, so {2, 2} is not
    // the same group as {2}.
    std::copy(ids, ids + count, sorted);
    std::sort(sorted, sorted + count);
    u32 hash = 0;
    for (u32 i = 0; i < count; ++i)
        hash = std::rotl(hash ^ sorted[i], 3);
    // A reference into the map, which creates an empty chain for a new hash. The new group is put
    // at the front of the chain through this reference below.
    GroupData*& chain = combo->groupHash[hash];
    for (GroupData* g = chain; g; g = g->hashNext)
        if (g->count == count && std::equal(sorted, sorted + count, g->ids))
            return g;
    GroupData* group = t->NewGroup();
    // No number until GroupNumbers finds the group in use.
    group->number = -1;
    group->count = count;
    std::copy(sorted, sorted + count, group->ids);
    group->hash = hash;
    group->hashNext = chain;
    chain = group;
    (combo->groupsTail ? combo->groupsTail->next : combo->groups) = group;
    combo->groupsTail = group;
    return group;
}

// Turns the node lists of cloths and geosets into shared groups and marks the nodes that cloths
// and clouds need. Nodes of geosets are not marked here; Seams does that for those with ordinary
// vertices, so SeamGroups can tell which are needed only at a seam.
void BoneGroups(CombineTable* t) {
    for (auto& combo : t->combos) {
        for (const u8* cloth : combo->cloths) {
            const u32 groups = MdlLe32(cloth + MODEL_CLOTH_GROUPS);
            const u8* counts = cloth + MODEL_CLOTH_HEADER_BYTES;
            const u8* ids = counts + 4 * (u64)groups;
            // Start of the current group's ids. The groups' ids lie one after another, so counts 2
            // and 1 mean ids 0 to 1 and then id 2.
            u32 used = 0;
            for (u32 g = 0; g < groups; ++g) {
                const u32 n = MdlLe32(counts + 4 * g);
                u32 set[MDL_COMBINE_MAX_TRANSFORM_IDS];
                for (u32 k = 0; k < n; ++k)
                    set[k] = MdlLe32(ids + 4 * (u64)(used + k));
                used += n;
                GroupData* group = FindGroup(t, combo.get(), set, n);
                // Keeps the group alive even if no vertex is bound to it.
                group->flags |= GroupData::USED_BY_CLOTH;
                MarkGroupUsed(t, group);
            }
            ASSERTMSG(used == MdlLe32(cloth + MODEL_CLOTH_NODE_REFS), "transCount==cloth.transCount");
            const u8* spheres = cloth + MdlGeometryClothLayout(cloth).spheresAt;
            for (u32 s = 0; s < MdlLe32(cloth + MODEL_CLOTH_SPHERES); ++s) {
                const u32 node = MdlLe32(spheres + (u64)s * MODEL_CLOTH_SPHERE_BYTES);
                // Each sphere hangs on one node, which gets a group of its own.
                GroupData* group = FindGroup(t, combo.get(), &node, 1);
                group->flags |= GroupData::USED_BY_CLOTH;
                MarkUsed(t, node);
            }
        }
        // For each geoset, maps its own group numbers to the shared groups. Seams looks up the
        // group word of a vertex here.
        combo->groupRemap.resize(combo->geosets.size());
        for (size_t g = 0; g < combo->geosets.size(); ++g) {
            const MdlGeoset& geoset = *combo->geosets[g];
            const u32* nodes = geoset.nodes;
            for (u32 i = 0; i < geoset.groupCount; ++i) {
                const u32 n = geoset.groupNodeCounts[i];
                combo->groupRemap[g].push_back(FindGroup(t, combo.get(), nodes, n));
                nodes += n;
            }
            ASSERTMSG(nodes == geoset.nodes + geoset.nodeRefCount, "transforms==transTerm");
        }
        // A cloud's node 0 is a node like the others.
        for (const u8* cloud : combo->clouds)
            if (MdlLe32(cloud + MODEL_CLOUD_NODE) != MDL_NO_NODE)
                MarkUsed(t, MdlLe32(cloud + MODEL_CLOUD_NODE));
    }
}

// Cuts each geoset into runs of vertices that share a group and hangs them on the groups. Vertices
// listed in the seam table are handled one by one, so that those of different parts with the same
// key can be joined.
void Seams(CombineTable* t) {
    for (auto& combo : t->combos) {
        ComboSet* c = combo.get();
        for (u32 g = 0; g < (u32)c->geosets.size(); ++g) {
            const MdlGeoset& geoset = *c->geosets[g];
            const u32 size = geoset.vertexSize;
            // Next seam record to meet. The walk looks at this one alone, so the records have to
            // be in rising vertex order; the assertion after the loop checks that they were used
            // up.
            u32 anchor = 0;
            auto anchorVertex = [&](u32 a) { return MdlLe32(geoset.anchors + (u64)a * MODEL_GEOSET_ANCHOR_BYTES); };
            for (u32 v = 0; v < geoset.vertexCount;) {
                const u8* vertex = geoset.vertices + (u64)v * size;
                GroupData* group = c->groupRemap[g][GroupWord(vertex)];
                CopyVertex* cv = t->NewCopyVertex();
                *cv = {vertex, v, 1, g, nullptr, nullptr, nullptr, nullptr};
                if (anchor < geoset.anchorCount && anchorVertex(anchor) == v) {
                    const u8* rec = geoset.anchors + (u64)anchor * MODEL_GEOSET_ANCHOR_BYTES;
                    const u32 a = MdlLe32(rec + 4), b = MdlLe32(rec + 8);
                    // Seams are shared by the whole table, across sets and parts. The first vertex
                    // met gives the position and normal that Vertices writes to the other copies,
                    // so the parts meet without a gap.
                    SeamVertex*& seam = t->seams[SeamKey(a, b)];
                    if (!seam) {
                        seam = t->NewSeamVertex();
                        seam->a = a;
                        seam->b = b;
                        std::memcpy(seam->position, vertex, 12);
                        std::memcpy(seam->normal, vertex + NORMAL_AT, 12);
                        seam->weight = 1.0f;
                        (t->seamTail ? t->seamTail->next : t->seamList) = seam;
                        t->seamTail = seam;
                    }
                    // Recorded for each vertex at the seam, welded or not, because SeamGroups
                    // needs the nodes from every side.
                    SeamGroup* sg = t->NewSeamGroup();
                    *sg = {group, seam->groups};
                    seam->groups = sg;
                    SeamCopyCmd* cmd = seam->cmds;
                    // Two seam vertices can become one only within the same set and with equal
                    // texture coordinates. Otherwise a separate copy is needed, though it still
                    // shares position and normal.
                    while (cmd && !(cmd->combo == c && ModelFvfTexCoordsEqual(c->fvf, size, cmd->first->src, vertex)))
                        cmd = cmd->next;
                    if (cmd) {
                        // A welded vertex is not linked into a group, so it is never copied out.
                        // Its triangles are pointed at the first vertex by way of the vertex map.
                        cv->next = cmd->welded;
                        cmd->welded = cv;
                    } else {
                        cmd = t->NewSeamCmd();
                        *cmd = {cv, group, c, nullptr, seam->cmds};
                        seam->cmds = cmd;
                        cv->seam = seam;
                        cv->cmd = cmd;
                        // The nodes of a seam vertex are deliberately not marked as used here,
                        // which leaves the choice to SeamGroups.
                        LinkRun(group, cv);
                    }
                    ++anchor;
                    ++v;
                    continue;
                }
                // A run: the following vertices of the same group up to the next seam vertex.
                const u32 stop = anchor < geoset.anchorCount ? anchorVertex(anchor) : geoset.vertexCount;
                u32 end = v + 1;
                // With ten vertices of one group and a seam at vertex 4, this gives a run of 0 to
                // 3, the seam vertex alone, and a run of 5 to 9.
                while (end < stop && GroupWord(geoset.vertices + (u64)end * size) == GroupWord(vertex))
                    ++end;
                cv->vertexCount = end - v;
                LinkRun(group, cv);
                // Ordinary vertices keep their exact binding, so their nodes have to stay.
                MarkGroupUsed(t, group);
                v = end;
            }
            ASSERTMSG(anchor == geoset.anchorCount, "seam table used up");
        }
    }
}

// Gives the copies of a seam vertex one common set of nodes, so that they move alike in each set.
// Seams are taken in the order met, because marks made for one seam influence the next.
void SeamGroups(CombineTable* t) {
    for (SeamVertex* seam = t->seamList; seam; seam = seam->next) {
        u32 ids[MDL_COMBINE_MAX_TRANSFORM_IDS];
        u32 count = 0;
        // The groups were prepended: walk them in the order met.
        std::vector<GroupData*> groups;
        for (SeamGroup* sg = seam->groups; sg; sg = sg->next)
            groups.insert(groups.begin(), sg->group);
        for (GroupData* group : groups)
            for (u32 i = 0; i < group->count; ++i) {
                const u32 id = group->ids[i];
                // Skips nodes that nothing else uses so far, and repeats. If {3} and {4} meet and
                // only node 3 is in use, both sides end up bound to {3}.
                if (id >= t->remap.size() || t->remap[id].use == TransformRemap::UNUSED ||
                    std::find(ids, ids + count, id) != ids + count)
                    continue;
                // Nodes beyond the limit are logged and dropped; the combine goes on with the ones
                // already taken.
                if (count == MDL_COMBINE_MAX_TRANSFORM_IDS) {
                    LogMsgA(LOG_ERROR, "too many seam groups for combine");
                    continue;
                }
                ids[count++] = id;
            }
        // No node at this seam is in use, so the copies keep their own groups and those nodes are
        // marked instead. Later seams then count them as used.
        if (!count) {
            for (GroupData* group : groups)
                MarkGroupUsed(t, group);
            continue;
        }
        for (SeamCopyCmd* cmd = seam->cmds; cmd; cmd = cmd->next) {
            // Looked up once per copy, because groups belong to a set and copies of one seam can
            // lie in different sets.
            GroupData* group = FindGroup(t, cmd->combo, ids, count);
            if (group == cmd->group)
                continue;
            // Only the first vertex is moved. The welded ones have no run and follow it through
            // the vertex map.
            UnlinkRun(cmd->group, cmd->first);
            LinkRun(group, cmd->first);
            cmd->group = group;
        }
    }
}

// Numbers the groups in use from 0 within each set. Geosets later walks the same list with the
// same test, so the numbers in the vertices match its tables. Passing the limit is logged once and
// numbering goes on.
void GroupNumbers(CombineTable* t) {
    bool logged = false;
    for (auto& combo : t->combos) {
        u32 next = 0;
        for (GroupData* g = combo->groups; g; g = g->next) {
            if (!g->flags)
                continue;
            if (next >= MDL_COMBINE_MAX_GROUPS && !logged) {
                LogMsgA(LOG_ERROR, "Too many groups for '%S'", t->skeleton->m_name);
                logged = true;
            }
            g->number = (i32)next++;
        }
        combo->groupCount = next;
    }
}

// Writes each set's vertex buffer group by group and records where each source vertex went. It
// needs final group numbers and has to run before Triangles.
void Vertices(CombineTable* t) {
    for (auto& combo : t->combos) {
        ComboSet* c = combo.get();
        const u32 size = c->vertexSize;
        // Room for the count before welding; cut to the real size at the end. With 10 vertices
        // gathered and 2 welded, 8 remain.
        c->verts.resize((size_t)c->vertexCount * size);
        c->vertexMaps.resize(c->geosets.size());
        for (size_t g = 0; g < c->geosets.size(); ++g)
            c->vertexMaps[g].assign(c->geosets[g]->vertexCount, 0);
        u32 out = 0;
        for (GroupData* group = c->groups; group; group = group->next) {
            for (CopyVertex* run = group->head; run; run = run->next) {
                for (u32 k = 0; k < run->vertexCount; ++k, ++out) {
                    u8* dst = c->verts.data() + (size_t)out * size;
                    ASSERTMSG(dst + size <= c->verts.data() + c->verts.size(), "dstVert <= combo.verts.Term()");
                    std::memcpy(dst, run->src + (u64)k * size, size);
                    // The word copied from the part was a group number of its own geoset, so it is
                    // replaced by the number within the merged set.
                    const u32 number = (u32)group->number;
                    std::memcpy(dst + GROUP_AT, &number, 4);
                    c->vertexMaps[run->geoset][run->srcIndex + k] = out;
                }
                if (!run->seam)
                    continue;
                // A seam run is a single vertex, so the one just written is it. Its position and
                // normal are replaced by the shared ones.
                u8* dst = c->verts.data() + (size_t)(out - 1) * size;
                std::memcpy(dst, run->seam->position, 12);
                std::memcpy(dst + NORMAL_AT, run->seam->normal, 12);
                for (CopyVertex* welded = run->cmd->welded; welded; welded = welded->next)
                    c->vertexMaps[welded->geoset][welded->srcIndex] = out - 1;
            }
        }
        c->verts.resize((size_t)out * size);
        if (out > MODEL_GEOM_MAX_VERTICES) {
            LogMsgA(LOG_ERROR, "Model combine: %u vertices in one geoset of '%S'", out, t->skeleton->m_name);
            t->refused = true;
        }
    }
}

// Joins the index lists of a set's geosets, level by level, and passes each index through the
// vertex map. Welding changes the values but not how many there are, which is why the gathered
// totals must match exactly.
void Triangles(CombineTable* t) {
    for (auto& combo : t->combos) {
        ComboSet* c = combo.get();
        for (u32 level = 0; level < 3; ++level) {
            if (!c->indexCounts[level])
                continue;
            std::vector<u16>& tris = c->tris[level];
            tris.reserve((size_t)c->indexCounts[level]);
            for (size_t g = 0; g < c->geosets.size(); ++g) {
                const MdlGeoset& geoset = *c->geosets[g];
                const std::vector<u32>& map = c->vertexMaps[g];
                for (u32 i = 0; i < geoset.indexCount[level]; ++i) {
                    const u16 index = geoset.indices[level][i];
                    ASSERTMSG(index < map.size(), "index < vertexMap.Count()");
                    // Fits 16 bits because the combine stops before this step when Vertices finds
                    // a set over the limit.
                    tris.push_back((u16)map[index]);
                }
            }
            ASSERTMSG(tris.size() == c->indexCounts[level], "dstTriPtr==combo.tris[detailIndex].Term()");
        }
    }
}

void Geosets(CombineTable* t, MdlGeometryData* out) {
    u32 count = 0;
    for (auto& combo : t->combos) {
        // A set made only for clouds or cloths keeps its material but gets no geoset.
        if (!combo->verts.empty())
            ++count;
        else
            ASSERTMSG(combo->cloths.size() || combo->clouds.size(), "combo.cloths.Count() || combo.clouds.Count()");
    }
    out->geosetCount = count;
    out->geosets = MdlGeometryAllocArray<MdlGeoset>(out, count);
    u32 index = 0;
    for (auto& combo : t->combos) {
        ComboSet* c = combo.get();
        if (c->verts.empty())
            continue;
        MdlGeoset& g = out->geosets[index++];
        g.material = (u32)c->mtlNumber;
        g.fvf = c->fvf;
        g.vertexSize = c->vertexSize;
        g.vertexCount = (u32)(c->verts.size() / c->vertexSize);
        u8* vertices = MdlGeometryAllocArray<u8>(out, c->verts.size());
        std::memcpy(vertices, c->verts.data(), c->verts.size());
        g.vertices = vertices;
        for (u32 level = 0; level < 3; ++level) {
            g.indexCount[level] = (u32)c->tris[level].size();
            // A level with as many indices as the one before shares its array. Counts of 300, 300
            // and 120 store two arrays, so an entry of indices may point at another level's data.
            if (level && g.indexCount[level] == g.indexCount[level - 1]) {
                g.indices[level] = g.indices[level - 1];
                continue;
            }
            u16* indices = MdlGeometryAllocArray<u16>(out, c->tris[level].size());
            std::copy(c->tris[level].begin(), c->tris[level].end(), indices);
            g.indices[level] = indices;
        }
        std::vector<u32> counts, nodes;
        for (GroupData* group = c->groups; group; group = group->next) {
            // Must skip the same groups as GroupNumbers, or the numbers stored in the vertices
            // would point at the wrong entries.
            if (!group->flags)
                continue;
            counts.push_back(group->count);
            for (u32 i = 0; i < group->count; ++i) {
                // From here on nodes are given by their merged transform number instead of the
                // skeleton's node number.
                const u32 transform = t->remap[group->ids[i]].transform;
                ASSERTMSG(transform != MDL_NO_NODE, "(unsigned)-1!=transformRemap[group->transforms[i]].transform");
                nodes.push_back(transform);
            }
        }
        ASSERTMSG(!counts.empty() && !nodes.empty(), "groupCounts.Count() && transforms.Count()");
        g.groupCount = (u32)counts.size();
        g.nodeRefCount = (u32)nodes.size();
        u32* countsOut = MdlGeometryAllocArray<u32>(out, counts.size());
        u32* nodesOut = MdlGeometryAllocArray<u32>(out, nodes.size());
        std::copy(counts.begin(), counts.end(), countsOut);
        std::copy(nodes.begin(), nodes.end(), nodesOut);
        g.groupNodeCounts = countsOut;
        g.nodes = nodesOut;
    }
    ASSERTMSG(index == count, "geoIndex==*geoCount");
}

// Copies clouds, emitters and obstacles in set order and rewrites the numbers in them that have
// changed. With no clouds, the output is left untouched.
void Clouds(CombineTable* t, MdlGeometryData* out) {
    u64 clouds = 0, emitters = 0, obstacles = 0;
    for (auto& c : t->combos) {
        ASSERTMSG(c->obPlanes.size() == c->obDrags.size() && c->obDrags.size() == c->obTypes.size(),
                  "obstacle arrays agree");
        clouds += c->clouds.size();
        emitters += c->emitters.size();
        obstacles += c->obTypes.size();
    }
    if (!clouds)
        return;
    // The owner list handed to MdlGeometryArrangeEmitters stores cloud numbers in bytes, so 0 to
    // 255 is the whole range.
    if (clouds > 256) {
        LogMsgA(LOG_ERROR, "Model combine: %llu clouds in '%S'", (unsigned long long)clouds, t->skeleton->m_name);
        t->refused = true;
        return;
    }
    u8* cloudOut = MdlGeometryAllocArray<u8>(out, clouds * MODEL_CLOUD_BYTES);
    u8* emitterOut = MdlGeometryAllocArray<u8>(out, emitters * MODEL_EMITTER_BYTES);
    float* planes = MdlGeometryAllocArray<float>(out, obstacles * 4);
    float* drags = MdlGeometryAllocArray<float>(out, obstacles);
    u32* kinds = MdlGeometryAllocArray<u32>(out, obstacles);
    std::vector<u32> emitterCloud;
    // A cloud's rebirth cloud is renumbered with it; one that stayed out is none.
    auto newIndex = [&](const CModelGeometry* part, u32 old) -> u32 {
        // Counts through the sources in the same order in which the clouds are written, so the
        // count at a match is the new number. The part has to match too, because old numbers
        // repeat from part to part.
        u32 at = 0;
        for (auto& c : t->combos)
            for (const ComboSet::CloudSource& source : c->cloudSources) {
                if (source.part == part && source.index == old)
                    return at;
                ++at;
            }
        return MDL_NO_NODE;
    };
    u64 ci = 0, ei = 0, oi = 0;
    for (auto& c : t->combos) {
        const u64 firstCloud = ci;
        for (size_t k = 0; k < c->clouds.size(); ++k, ++ci) {
            u8* rec = cloudOut + ci * MODEL_CLOUD_BYTES;
            std::memcpy(rec, c->clouds[k], MODEL_CLOUD_BYTES);
            const u32 node = MdlLe32(rec + MODEL_CLOUD_NODE);
            const u32 transform = node == MDL_NO_NODE ? MDL_NO_NODE : t->remap[node].transform;
            std::memcpy(rec + MODEL_CLOUD_NODE, &transform, 4);
            const u32 material = (u32)c->mtlNumber;
            std::memcpy(rec + MODEL_CLOUD_MATERIAL, &material, 4);
            u32 flags = MdlLe32(rec + MODEL_CLOUD_FLAGS);
            // The high half holds the other cloud's number plus one, with 0 for none. Flags
            // 0x00030001 name old cloud 2; if that is now cloud 4, they become 0x00050001.
            if (const u32 rebirth = flags >> 16) {
                const u32 to = newIndex(c->cloudSources[k].part, rebirth - 1);
                flags = (flags & 0xFFFF) | (to == MDL_NO_NODE ? 0 : (to + 1) << 16);
                std::memcpy(rec + MODEL_CLOUD_FLAGS, &flags, 4);
            }
        }
        for (size_t k = 0; k < c->emitters.size(); ++k, ++ei) {
            u8* rec = emitterOut + ei * MODEL_EMITTER_BYTES;
            std::memcpy(rec, c->emitters[k], MODEL_EMITTER_BYTES);
            // Read by running emitter number, so emitterActionPoints must be in this same order:
            // set by set, then by emitter within the set.
            const u32 point = t->emitterActionPoints[ei];
            std::memcpy(rec + MODEL_EMITTER_ACTION_POINT, &point, 4);
            emitterCloud.push_back((u32)(firstCloud + c->emitterCloud[k]));
        }
        for (size_t k = 0; k < c->obTypes.size(); ++k, ++oi) {
            std::memcpy(planes + 4 * oi, c->obPlanes[k], 16);
            drags[oi] = c->obDrags[k];
            kinds[oi] = c->obTypes[k];
        }
    }
    std::vector<u8> owners(emitterCloud.begin(), emitterCloud.end());  // at most 256 clouds
    MdlGeometryArrangeEmitters(out, emitterOut, owners.data(), (u32)emitters, (u32)clouds);
    out->cloudCount = (u32)clouds;
    out->obstacleCount = (u32)obstacles;
    out->clouds = cloudOut;
    out->obstaclePlanes = planes;
    out->obstacleDamping = drags;
    out->obstacleKinds = kinds;
    // One past the highest action point used, so points 0 and 3 give 4. A larger count already
    // present is kept.
    for (u32 point : t->emitterActionPoints)
        out->actionPointCount = std::max(out->actionPointCount, point + 1);
}

// Copies the cloth records end to end into one block and patches node and material numbers in
// place. The layout does not change, since each node is replaced one for one.
void Cloths(CombineTable* t, MdlGeometryData* out) {
    u64 count = 0, bytes = 0;
    for (auto& c : t->combos) {
        count += c->cloths.size();
        for (u64 b : c->clothBytes)
            bytes += b;
    }
    if (!count)
        return;
    auto** table = MdlGeometryAllocArray<const u8*>(out, count);
    u8* block = MdlGeometryAllocArray<u8>(out, bytes);
    u64 index = 0, at = 0;
    // Writes by copying bytes, because packed records need not start on a word boundary.
    auto put = [](u8* p, u32 v) { std::memcpy(p, &v, 4); };
    for (auto& c : t->combos) {
        for (size_t k = 0; k < c->cloths.size(); ++k) {
            u8* rec = block + at;
            std::memcpy(rec, c->cloths[k], c->clothBytes[k]);
            const u64 groups = MdlLe32(rec + MODEL_CLOTH_GROUPS), refs = MdlLe32(rec + MODEL_CLOTH_NODE_REFS);
            u8* ids = rec + MODEL_CLOTH_HEADER_BYTES + 4 * groups;
            for (u64 r = 0; r < refs; ++r)
                put(ids + 4 * r, t->remap[MdlLe32(ids + 4 * r)].transform);
            // The place of the spheres depends on counts in the record, which the patching above
            // has left alone.
            u8* spheres = rec + MdlGeometryClothLayout(rec).spheresAt;
            for (u32 s = 0; s < MdlLe32(rec + MODEL_CLOTH_SPHERES); ++s) {
                u8* sphere = spheres + (u64)s * MODEL_CLOTH_SPHERE_BYTES;
                put(sphere, t->remap[MdlLe32(sphere)].transform);
            }
            put(rec + MODEL_CLOTH_MATERIAL, (u32)c->mtlNumber);
            table[index++] = rec;
            at += c->clothBytes[k];
        }
    }
    ASSERTMSG(index == count, "clothIndex==count");
    out->clothCount = (u32)count;
    out->cloths = table;
}

}  // namespace MdlCombine
