// The model combiner's entry, the gathering of the parts into combo sets (one
// per distinct material and visibility track) and the merged path and
// material tables. Part files come from the data store: a part that breaks
// a rule is left out whole, with a log line, and the others still combine.
#include "Engine/Model/Private/MdlCombine.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"

namespace MdlCombine {

namespace {

// Mixes a hash between inputs. Because the rotation follows each XOR, the same values in another
// order usually give another hash, which suits layers and texture lists whose order matters.
u32 Rotl3(u32 h) {
    return std::rotl(h, 3);
}

// A part's folder, empty for a part named by an archive id.
void PartFolder(const CModelGeometry* part, wchar folder[PATH_MAX_CHARS]) {
    // Set first so that the archive id case returns an empty string, which Resolve reads as "leave
    // names alone".
    folder[0] = 0;
    if (!ExtractArchiveFileId(part->m_name, nullptr))
        PathRemoveFilename(folder, part->m_name, PATH_MAX_CHARS);
}

// A part's name made absolute with its folder when relative; the module
// matches file names in lower case, as a part's own textures are looked up.
std::u16string Resolve(const wchar* folder, const wchar* name) {
    // Three cases pass through untouched, without lower casing: a part that has no folder, a name
    // that is already absolute, and a name that is itself an archive id.
    if (!folder[0] || !PathIsRelative(name) || ExtractArchiveFileId(name, nullptr))
        return name;
    wchar lower[PATH_MAX_CHARS];
    StrCopy(lower, name, PATH_MAX_CHARS);
    // Folds only the letters A to Z, and only in the name. The folder keeps the case it has in the
    // part's own name.
    for (wchar* c = lower; *c; ++c)
        if (*c >= u'A' && *c <= u'Z')
            *c = (wchar)(*c - u'A' + u'a');
    wchar joined[PATH_MAX_CHARS];
    PathJoin(joined, folder, lower, PATH_MAX_CHARS);
    return joined;
}

// What a part adds, to take back when the part turns out to be refused.
struct Snapshot {
    // Lengths and running totals of one combo set. The obstacle count stands for three parallel
    // arrays, the cloud count also for cloudSources, the emitter count also for emitterCloud and
    // emitterSlot, and the cloth count also for clothBytes.
    struct Sizes {
        size_t geosets, clouds, emitters, obstacles, cloths;
        u32 vertexCount, fvf, vertexSize;
        u64 indexCounts[3];
    };
    // Number of sets before the part was gathered. The vector below holds one entry for each of
    // them, in the same order as the table's list.
    size_t combos = 0;
    std::vector<Sizes> sizes;
    size_t texPaths = 0, qmatPaths = 0;
    u64 texBytes = 0, qmatBytes = 0;
    i32 blitTexIndex[6];
    bool blitUsed[6];
};

// Lengths are enough for the lists because gathering only appends to them. Values that gathering
// overwrites in place, such as the vertex format, the totals and the blit slots, are copied whole.
Snapshot Take(const CombineTable* t) {
    Snapshot s;
    s.combos = t->combos.size();
    for (const auto& c : t->combos)
        s.sizes.push_back({c->geosets.size(), c->clouds.size(), c->emitters.size(), c->obTypes.size(),
                           c->cloths.size(), c->vertexCount, c->fvf, c->vertexSize,
                           {c->indexCounts[0], c->indexCounts[1], c->indexCounts[2]}});
    s.texPaths = t->texPaths.paths.size();
    s.qmatPaths = t->qmatPaths.paths.size();
    s.texBytes = t->texPaths.bytes;
    s.qmatBytes = t->qmatPaths.bytes;
    std::memcpy(s.blitTexIndex, t->blitTexIndex, sizeof s.blitTexIndex);
    std::memcpy(s.blitUsed, t->blitUsed, sizeof s.blitUsed);
    return s;
}

// Cuts a path pool back to an earlier length. Hash entries that point past the new end must go
// too, or a later Add would compare against a path that no longer exists. With count 4, entries
// for indices 0 to 3 stay and 4 and up are erased.
void TruncatePool(PathPool* pool, size_t count, u64 bytes) {
    pool->paths.resize(count);
    pool->bytes = bytes;
    for (auto it = pool->byHash.begin(); it != pool->byHash.end();)
        it = it->second >= count ? pool->byHash.erase(it) : std::next(it);
}

// Undoes what GatherObjects added for a refused part, given the Snapshot taken just before. Merged
// class and geometry flags need no undoing, since Gather merges them only after a part has
// succeeded.
void Restore(CombineTable* t, const Snapshot& s) {
    // The hash holds raw pointers to sets owned by the combos list, so entries for the added sets
    // are dropped before the resize below destroys those sets.
    for (auto it = t->comboHash.begin(); it != t->comboHash.end();) {
        const bool added = std::none_of(t->combos.begin(), t->combos.begin() + (long)s.combos,
                                        [&](const auto& c) { return c.get() == it->second; });
        it = added ? t->comboHash.erase(it) : std::next(it);
    }
    t->combos.resize(s.combos);
    // Sets that existed before may also have received objects from the refused part, because parts
    // share a set when material and track match. Each is cut back to its recorded lengths.
    for (size_t i = 0; i < s.combos; ++i) {
        ComboSet& c = *t->combos[i];
        const Snapshot::Sizes& z = s.sizes[i];
        c.geosets.resize(z.geosets);
        c.clouds.resize(z.clouds);
        c.cloudSources.resize(z.clouds);
        c.emitters.resize(z.emitters);
        c.emitterCloud.resize(z.emitters);
        c.emitterSlot.resize(z.emitters);
        c.obPlanes.resize(z.obstacles);
        c.obDrags.resize(z.obstacles);
        c.obTypes.resize(z.obstacles);
        c.cloths.resize(z.cloths);
        c.clothBytes.resize(z.cloths);
        c.vertexCount = z.vertexCount;
        c.fvf = z.fvf;
        c.vertexSize = z.vertexSize;
        std::memcpy(c.indexCounts, z.indexCounts, sizeof c.indexCounts);
    }
    TruncatePool(&t->texPaths, s.texPaths, s.texBytes);
    TruncatePool(&t->qmatPaths, s.qmatPaths, s.qmatBytes);
    std::memcpy(t->blitTexIndex, s.blitTexIndex, sizeof s.blitTexIndex);
    std::memcpy(t->blitUsed, s.blitUsed, sizeof s.blitUsed);
}

// Why a part cannot be combined, checked before anything of it is gathered;
// null when nothing is wrong so far.
const char* CheckPart(const CombineTable* t, const CModelGeometry* part) {
    // Node and action point numbers are checked against the skeleton here because later steps use
    // them as indices, for example into the remap table that has one entry per skeleton node. Bad
    // material and texture indices are found later, in FindCombo, and undone by Restore.
    const MdlGeometryData& d = part->m_data;
    const MdlSkeletonData& s = t->skeleton->m_data;
    if (d.lightCount)
        return "lights in a part";
    if (d.lightningCount || d.streakGroupCount)
        return "lightning or streaks in a part";
    if (d.visListCount > s.visTrackCount)
        return "more visibility tracks than the skeleton";
    for (u32 i = 0; i < d.visListCount; ++i) {
        // A visibility list is a count word followed by pairs of kind and object index, so pair k
        // has its kind at byte 4 + 8k and its index at 8 + 8k.
        const u8* list = d.visLists[i];
        for (u32 k = 0; k < MdlLe32(list); ++k) {
            const u32 kind = MdlLe32(list + 4 + 8 * k);
            if (kind != MODEL_VIS_GEOSET && kind != MODEL_VIS_CLOUD && kind != MODEL_VIS_ACTION_POINT &&
                kind != MODEL_VIS_CLOTH)
                return "unsupported visobject";
        }
    }
    for (u32 i = 0; i < d.geosetCount; ++i) {
        const MdlGeoset& g = d.geosets[i];
        // The geometry steps read the group word and the normal at fixed byte offsets, so a geoset
        // with another arrangement of these fields cannot be taken.
        const u32 need = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL;
        if ((g.fvf & need) != need || (g.fvf & GR_FVF_DIFFUSE))
            return "geoset vertex format is not position, group and normal without colour";
        for (u32 n = 0; n < g.nodeRefCount; ++n)
            if (g.nodes[n] >= s.nodeCount)
                return "geoset node past the skeleton";
    }
    for (u32 i = 0; i < d.clothCount; ++i) {
        const u8* c = d.cloths[i];
        const u32 refs = MdlLe32(c + MODEL_CLOTH_NODE_REFS);
        // The node ids follow the header and one count word per group. With 3 groups they begin 12
        // bytes after the header.
        const u8* nodes = c + MODEL_CLOTH_HEADER_BYTES + 4 * (u64)MdlLe32(c + MODEL_CLOTH_GROUPS);
        for (u32 n = 0; n < refs; ++n)
            if (MdlLe32(nodes + 4 * n) >= s.nodeCount)
                return "cloth node past the skeleton";
        // The first word of each sphere record is its node. It goes through the same remap table
        // as the group nodes, so it needs the same bound.
        const MdlClothLayout layout = MdlGeometryClothLayout(c);
        for (u32 k = 0; k < MdlLe32(c + MODEL_CLOTH_SPHERES); ++k)
            if (MdlLe32(c + layout.spheresAt + (u64)k * MODEL_CLOTH_SPHERE_BYTES) >= s.nodeCount)
                return "cloth sphere node past the skeleton";
    }
    for (u32 i = 0; i < d.cloudCount; ++i) {
        const u32 node = MdlLe32(d.clouds + (u64)i * MODEL_CLOUD_BYTES + MODEL_CLOUD_NODE);
        // A cloud may have no node at all. That marker is let through here and carried over
        // unchanged when the clouds are written.
        if (node != MDL_NO_NODE && node >= s.nodeCount)
            return "cloud node past the skeleton";
    }
    for (u32 i = 0; i < d.emitterCount; ++i)
        if (MdlLe32(d.emitters + (u64)i * MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT) >= s.actionPointCount)
            return "emitter action point past the skeleton";
    return nullptr;
}

// Decides whether two layered materials can share one set. Besides the materials' own fields it
// compares the pooled path indices, because the same local texture index in two parts can name two
// different files. Visibility tracks are compared by the caller.
bool SameLayered(const ComboSet& a, const ComboSet& b) {
    const MdlLayeredMaterial &x = *a.mtl, &y = *b.mtl;
    if (x.renderState != y.renderState || x.flags != y.flags || x.sortClass != y.sortClass || x.word != y.word ||
        x.pixelShader != y.pixelShader || a.layerCount != b.layerCount)
        return false;
    // The layer counts are known to be equal here, so one index is in range for both sets.
    for (u32 i = 0; i < a.layerCount; ++i) {
        const MdlLayeredStage &p = a.stages[i], &q = b.stages[i];
        if (a.texPathIndex[i] != b.texPathIndex[i] || p.texture != q.texture || p.addressMode != q.addressMode ||
            p.flags != q.flags || p.texCoordSource != q.texCoordSource || p.texTransformHash != q.texTransformHash ||
            p.blendOp != q.blendOp)
            return false;
    }
    return true;
}

// The same decision for binary materials. The material file is compared by its index in the merged
// pool, and the three counts are compared first so that the loops below stay within both
// materials' arrays.
bool SameBinary(const ComboSet& a, const ComboSet& b) {
    const MdlBinaryMaterial &x = *a.bin, &y = *b.bin;
    if (x.renderState != y.renderState || x.flags != y.flags || x.classByte != y.classByte || x.word != y.word ||
        x.shader != y.shader || a.qmatIndex != b.qmatIndex || x.texRefCount != y.texRefCount ||
        x.texTransformCount != y.texTransformCount || x.constCount != y.constCount)
        return false;
    for (u32 i = 0; i < x.texRefCount; ++i) {
        const MdlBinaryStage &p = a.binStages[i], &q = b.binStages[i];
        if (a.texPathIndex[i] != b.texPathIndex[i] || p.texture != q.texture || p.flags != q.flags ||
            p.addressMode != q.addressMode)
            return false;
    }
    for (u32 i = 0; i < x.constCount; ++i) {
        const MdlBinaryConst &p = a.binConsts[i], &q = b.binConsts[i];
        if (p.flags != q.flags || p.trackHash != q.trackHash || p.id != q.id)
            return false;
    }
    for (u32 i = 0; i < x.texTransformCount; ++i)
        if (a.binTransforms[i].flags != b.binTransforms[i].flags || a.binTransforms[i].hash != b.binTransforms[i].hash)
            return false;
    return true;
}

// Outcome of a material lookup. LeftOut skips just the one object and the part goes on, Refused
// makes Gather undo the whole part, and Combo means that a set was found or made.
enum class Found { Combo, LeftOut, Refused };

// A texture of a layer or binary texture: a blit slot shares the path first pooled for it.
u32 PoolTexture(CombineTable* t, u32 slotWord, const wchar* folder, const wchar* name) {
    // The low five bits hold the blit slot. A value of MODEL_NUM_TEX_BLITIDS or more means that
    // the texture has no slot and is pooled by its path alone.
    const u32 slot = slotWord & 0x1F;
    if (slot < MODEL_NUM_TEX_BLITIDS && t->blitTexIndex[slot] >= 0)
        return (u32)t->blitTexIndex[slot];
    // For a slot met for the first time, the index is remembered below. A later texture with that
    // slot gets the same index even when it names another file.
    const u32 index = t->texPaths.Add(Resolve(folder, name));
    if (slot < MODEL_NUM_TEX_BLITIDS)
        t->blitTexIndex[slot] = (i32)index;
    return index;
}

// True when the table's geometry flags ask for blit slots to be filled and this texture's slot has
// none supplied. A null blitTextures array counts as every slot empty, and a texture without a
// slot is not affected.
bool SlotLeftEmpty(const CombineTable* t, u32 slotWord) {
    const u32 slot = slotWord & 0x1F;
    return (t->geometryFlags & MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY) && slot < MODEL_NUM_TEX_BLITIDS &&
           !(t->blitTextures && t->blitTextures[slot]);
}

// Builds a candidate set for one material of a part, checks it, pools its paths and looks for an
// equal set on the same visibility track. It hands back that set, or the candidate once it is
// added to the table. On Refused, why holds the reason; on LeftOut and Refused, out is not
// written.
Found FindCombo(CombineTable* t, const CModelGeometry* part, u32 mtlIndex, u32 visTrack, ComboSet** out,
                const char** why) {
    const MdlGeometryData& d = part->m_data;
    // Material numbers run through the layered materials first and the binary ones after. With 3
    // layered and 2 binary, numbers 3 and 4 are binary 0 and 1, and 5 is refused.
    if (mtlIndex >= d.mtlCount + d.binCount) {
        *why = "material index past the materials";
        return Found::Refused;
    }
    wchar folder[PATH_MAX_CHARS];
    PartFolder(part, folder);
    auto combo = std::make_unique<ComboSet>();
    combo->part = part;
    combo->visTrack = visTrack;
    const u32 textureCount = part->m_textureNames.count;
    if (mtlIndex < d.mtlCount) {
        combo->mtlType = ComboSet::LAYERED_MTL;
        combo->mtl = &d.mtls[mtlIndex];
        combo->stages = d.mtlStages + combo->mtl->firstStage;
        combo->layerCount = combo->mtl->stageCount;
        // Checked before the loops below fill texPathIndex with one entry per layer.
        if (combo->layerCount > MDL_COMBINE_MAX_LAYERS) {
            *why = "16 or more layers in a material";
            return Found::Refused;
        }
        // All layers are checked before a path of this material is pooled. A LeftOut result is not
        // rolled back by Gather, so it must leave nothing behind in the pools or the blit slots.
        for (u32 i = 0; i < combo->layerCount; ++i) {
            const MdlLayeredStage& s = combo->stages[i];
            if (SlotLeftEmpty(t, s.addressMode))
                return Found::LeftOut;
            // A nonzero hash names a texture animation, which the layer can use only if its flags
            // switch the transform on.
            if (s.texTransformHash && !(s.flags & GR_TEXFLAG_TRANSFORM)) {
                *why = "animated layer without a texture transform";
                return Found::Refused;
            }
            // The low bits of the texture word are an index into the part's own name list, and the
            // bits above them carry other data.
            if ((s.texture & MODEL_GEOM_STAGE_TEX_MASK) >= textureCount) {
                *why = "texture path index out of range";
                return Found::Refused;
            }
        }
        for (u32 i = 0; i < combo->layerCount; ++i) {
            const MdlLayeredStage& s = combo->stages[i];
            combo->texPathIndex[i] = PoolTexture(t, s.addressMode, folder,
                                                 part->m_textureNames.names[s.texture & MODEL_GEOM_STAGE_TEX_MASK]);
        }
        // The hash may use only fields that SameLayered also compares, or equal materials could
        // land in different buckets and never meet. It need not be unique, since SameLayered
        // settles collisions.
        combo->hash = combo->mtl->flags;
        for (u32 i = 0; i < combo->layerCount; ++i)
            combo->hash = Rotl3(combo->hash ^ (combo->stages[i].blendOp ^ combo->stages[i].flags));
    } else {
        combo->mtlType = ComboSet::BINARY_MTL;
        // Binary materials are numbered after the layered ones, so the layered count is taken off
        // to reach their own array.
        combo->bin = &d.bins[mtlIndex - d.mtlCount];
        combo->binStages = d.binStages + combo->bin->firstTexRef;
        combo->binConsts = d.binConsts + combo->bin->firstConst;
        combo->binTransforms = d.binTransforms + combo->bin->firstTexTransform;
        combo->layerCount = combo->bin->texRefCount;
        if (combo->layerCount > MDL_COMBINE_MAX_LAYERS) {
            *why = "16 or more textures in a material";
            return Found::Refused;
        }
        // In a binary material classByte is the index of its material file in the part's effect
        // material names. MaterialTables later replaces it with the index in the merged list.
        if (combo->bin->classByte >= part->m_effectMaterialNames.count) {
            *why = "material file path index out of range";
            return Found::Refused;
        }
        // As with layers, these checks come before the first path is pooled, so a material that is
        // left out adds no names.
        for (u32 i = 0; i < combo->layerCount; ++i) {
            if (SlotLeftEmpty(t, combo->binStages[i].addressMode))
                return Found::LeftOut;
            if ((combo->binStages[i].texture & MODEL_GEOM_STAGE_TEX_MASK) >= textureCount) {
                *why = "texture path index out of range";
                return Found::Refused;
            }
        }
        // Material files have a pool of their own, so their indices are independent of the texture
        // indices.
        combo->qmatIndex = t->qmatPaths.Add(Resolve(folder, part->m_effectMaterialNames.names[combo->bin->classByte]));
        for (u32 i = 0; i < combo->layerCount; ++i) {
            const MdlBinaryStage& s = combo->binStages[i];
            combo->texPathIndex[i] =
                PoolTexture(t, s.addressMode, folder, part->m_textureNames.names[s.texture & MODEL_GEOM_STAGE_TEX_MASK]);
        }
        // Merged pool indices are used here instead of the part's own, so two parts that name the
        // same files arrive at the same hash.
        combo->hash = combo->qmatIndex;
        for (u32 i = 0; i < combo->layerCount; ++i)
            combo->hash = Rotl3(combo->hash ^ combo->texPathIndex[i]);
    }
    // Marks the blit slots in use whether or not the material turns out to match an existing set.
    for (u32 i = 0; i < combo->layerCount; ++i) {
        const u32 slot =
            (combo->mtlType == ComboSet::LAYERED_MTL ? combo->stages[i].addressMode : combo->binStages[i].addressMode) &
            0x1F;
        if (slot < MODEL_NUM_TEX_BLITIDS)
            t->blitUsed[slot] = true;
    }
    // Different materials can share a hash, so each entry in the bucket is tried.
    auto range = t->comboHash.equal_range(combo->hash);
    for (auto it = range.first; it != range.second; ++it) {
        ComboSet* other = it->second;
        // Layered and binary sets share one hash table, and the comparison below reads fields of
        // one type only. The track must match as well, because a set carries a single track for
        // everything in it.
        if (other->mtlType != combo->mtlType || other->visTrack != combo->visTrack)
            continue;
        if (combo->mtlType == ComboSet::LAYERED_MTL ? SameLayered(*other, *combo) : SameBinary(*other, *combo)) {
            *out = other;
            return Found::Combo;
        }
    }
    *out = combo.get();
    // The raw pointer goes into the hash before ownership moves to the list. The set itself does
    // not move, so pointers to it stay good when the list grows.
    t->comboHash.emplace(combo->hash, combo.get());
    t->combos.push_back(std::move(combo));
    return Found::Combo;
}

// The track (1-based, 0 for none) of each object of a kind.
std::vector<u32> Tracks(const MdlGeometryData& d, u32 kind, u32 count) {
    // Objects in no list keep 0, and entries whose index is past the count are ignored. If object
    // 2 is in the first list it gets track 1; if it is in several lists, the last one wins.
    std::vector<u32> tracks(count, 0);
    for (u32 i = 0; i < d.visListCount; ++i) {
        const u8* list = d.visLists[i];
        for (u32 k = 0; k < MdlLe32(list); ++k)
            if (MdlLe32(list + 4 + 8 * k) == kind && MdlLe32(list + 8 + 8 * k) < count)
                tracks[MdlLe32(list + 8 + 8 * k)] = i + 1;
    }
    return tracks;
}

// Clouds with their emitters and obstacles, cloths, then geosets; null, or why it fails.
const char* GatherObjects(CombineTable* t, const CModelGeometry* part) {
    // Each object looks up its set by material and track and appends itself there. A failure can
    // come after some objects are already in, which is why the caller takes a Snapshot first.
    const MdlGeometryData& d = part->m_data;
    const char* why = nullptr;
    const std::vector<u32> cloudTracks = Tracks(d, MODEL_VIS_CLOUD, d.cloudCount);
    // Running position in the part's obstacle arrays, where the clouds' obstacles lie one after
    // another.
    u64 obstacle = 0;
    for (u32 c = 0; c < d.cloudCount; ++c) {
        const u8* cloud = d.clouds + (u64)c * MODEL_CLOUD_BYTES;
        const u32 obstacles = MdlLe32(cloud + MODEL_CLOUD_OBSTACLES);
        const u64 firstObstacle = obstacle;
        // Advanced before the lookup so that a cloud that is left out still uses up its share.
        // With obstacle counts 2, 3 and 1 the third cloud starts at 5 even if the second was
        // skipped.
        obstacle += obstacles;
        ComboSet* combo = nullptr;
        const Found found = FindCombo(t, part, MdlLe32(cloud + MODEL_CLOUD_MATERIAL), cloudTracks[c], &combo, &why);
        if (found == Found::Refused)
            return why;
        if (found == Found::LeftOut)
            continue;
        // The cloud's place within its set, not within the part. Clouds adds the set's first cloud
        // number to it when the merged list is written.
        const u32 index = (u32)combo->clouds.size();
        combo->clouds.push_back(cloud);
        // Remembers the part and the old number, by which Clouds finds where a cloud went when
        // another cloud refers to it.
        combo->cloudSources.push_back({part, c});
        // Numbers the emitters of this one cloud from 0, in the order they appear in the part.
        u32 slot = 0;
        for (u32 e = 0; e < d.emitterCount; ++e) {
            if (d.emitterCloud[e] != c)
                continue;
            combo->emitters.push_back(d.emitters + (u64)e * MODEL_EMITTER_BYTES);
            combo->emitterCloud.push_back(index);
            combo->emitterSlot.push_back(slot++);
        }
        // Stops at the end of the part's obstacle arrays even if the clouds' counts add up to
        // more.
        for (u64 o = firstObstacle; o < firstObstacle + obstacles && o < d.obstacleCount; ++o) {
            combo->obPlanes.push_back(d.obstaclePlanes + 4 * o);
            combo->obDrags.push_back(d.obstacleDamping[o]);
            combo->obTypes.push_back(d.obstacleKinds[o]);
        }
    }
    const std::vector<u32> clothTracks = Tracks(d, MODEL_VIS_CLOTH, d.clothCount);
    for (u32 c = 0; c < d.clothCount; ++c) {
        ComboSet* combo = nullptr;
        const Found found =
            FindCombo(t, part, MdlLe32(d.cloths[c] + MODEL_CLOTH_MATERIAL), clothTracks[c], &combo, &why);
        if (found == Found::Refused)
            return why;
        // A cloth whose material is left out is skipped. The byte size is kept beside the pointer
        // so that Cloths can size one block for all of them.
        if (found == Found::Combo) {
            combo->cloths.push_back(d.cloths[c]);
            combo->clothBytes.push_back(MdlGeometryClothLayout(d.cloths[c]).bytes);
        }
    }
    const std::vector<u32> geosetTracks = Tracks(d, MODEL_VIS_GEOSET, d.geosetCount);
    for (u32 g = 0; g < d.geosetCount; ++g) {
        const MdlGeoset& geoset = d.geosets[g];
        ComboSet* combo = nullptr;
        const Found found = FindCombo(t, part, geoset.material, geosetTracks[g], &combo, &why);
        if (found == Found::Refused)
            return why;
        if (found == Found::LeftOut)
            continue;
        // A set first made for a cloud or a cloth has no vertex format yet, so its first geoset
        // decides it. Later geosets must agree, including those of other parts that share the set,
        // because they end up in one vertex buffer.
        if (combo->geosets.empty() && !combo->fvf) {
            combo->fvf = geoset.fvf;
            combo->vertexSize = geoset.vertexSize;
        } else if (combo->fvf != geoset.fvf) {
            return "geosets of one material with different vertex formats";
        }
        combo->geosets.push_back(&geoset);
        // An upper limit on the merged vertices, since seam welding can only lower it. The index
        // totals below are exact, because triangles are renumbered but never dropped.
        combo->vertexCount += geoset.vertexCount;
        for (u32 l = 0; l < 3; ++l)
            combo->indexCounts[l] += geoset.indexCount[l];
    }
    return nullptr;
}

}  // namespace

// Returns the index of a path that matches without regard to case, or appends it. The spelling
// that came first is kept.
u32 PathPool::Add(const std::u16string& path) {
    const u32 hash = StrHashI(path.c_str());
    auto range = byHash.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (!StrCmpI(paths[it->second].c_str(), path.c_str()))
            return it->second;
    const u32 index = (u32)paths.size();
    paths.push_back(path);
    byHash.emplace(hash, index);
    // Counts the terminator too, so a path of 9 characters adds 20 bytes. PathTables sizes its
    // string block from this sum.
    bytes += (path.size() + 1) * sizeof(wchar);
    return index;
}

CombineTable::CombineTable() = default;

// Single records are never given back on their own; groups, runs and seams point at each other
// freely until the table ends and each pool is released at once.
CombineTable::~CombineTable() {
    seamCmdPool.FreeAll("MdlCombine::SeamCopyCmd");
    seamGroupPool.FreeAll("MdlCombine::SeamGroup");
    seamVertexPool.FreeAll("MdlCombine::SeamVertex");
    groupPool.FreeAll("MdlCombine::GroupData");
    copyVertexPool.FreeAll("MdlCombine::CopyVertex");
}

// Takes a block from the pool and value-initialises the record in it. The list code relies on
// this: a new group starts with null links and no flags, although FindGroup does not set them.
template <class T>
T* NewRecord(CPool* pool, const char* tag) {
    void* block = pool->Alloc(sizeof(T), tag);
    return new (block) T{};
}
CopyVertex* CombineTable::NewCopyVertex() {
    return NewRecord<CopyVertex>(&copyVertexPool, "MdlCombine::CopyVertex");
}
GroupData* CombineTable::NewGroup() {
    return NewRecord<GroupData>(&groupPool, "MdlCombine::GroupData");
}
SeamVertex* CombineTable::NewSeamVertex() {
    return NewRecord<SeamVertex>(&seamVertexPool, "MdlCombine::SeamVertex");
}
SeamGroup* CombineTable::NewSeamGroup() {
    return NewRecord<SeamGroup>(&seamGroupPool, "MdlCombine::SeamGroup");
}
SeamCopyCmd* CombineTable::NewSeamCmd() {
    return NewRecord<SeamCopyCmd>(&seamCmdPool, "MdlCombine::SeamCopyCmd");
}

// Tries each part in turn. outWords[i] stays 0 for a part that is left out and gets the part's
// class flags otherwise. A refused part does not make the call fail, so the result is true even if
// no part was taken.
bool Gather(CombineTable* t, u32 count, CModelGeometry* const* parts, u32* outWords) {
    const MdlSkeletonData& s = t->skeleton->m_data;
    wchar skelName[PATH_MAX_CHARS];
    FileDisplayName(t->skeleton->m_name, skelName, arrsize(skelName));
    for (u32 i = 0; i < count; ++i) {
        outWords[i] = 0;
        const CModelGeometry* part = parts[i];
        const MdlGeometryData& d = part->m_data;
        wchar partName[PATH_MAX_CHARS];
        FileDisplayName(part->m_name, partName, arrsize(partName));
        // Parts must have been built for this skeleton, because their node numbers are used
        // directly as skeleton node numbers. The same holds for visibility tracks and the second
        // signature.
        if (d.modelSignature != s.modelSignature) {
            DebugMsg(u"Unmatched skeletons for '%S' and '%S'", partName, skelName);
            continue;
        }
        if (d.visSignature != s.visSignature) {
            DebugMsg(u"Unmatched visability for '%S' and '%S'", partName, skelName);
            continue;
        }
        const char* why = CheckPart(t, part);
        // Taken for each part, since the parts accepted before it must survive its refusal.
        const Snapshot before = Take(t);
        if (!why)
            why = GatherObjects(t, part);
        if (why) {
            Restore(t, before);
            LogMsgA(LOG_ERROR, "Model combine: part '%S' of '%S' left out: %s", partName, skelName, why);
            continue;
        }
        // Reached only by an accepted part. The merged geometry flags are also what SlotLeftEmpty
        // reads, so they take effect for the parts that follow.
        outWords[i] = d.classFlags;
        t->classFlags |= d.classFlags;
        t->geometryFlags |= d.geometryFlags;
    }
    return true;
}

void PathTables(CombineTable* t, CModelGeometry* out) {
    // Writes one pool as a single allocation, with the pointer array in front and the strings
    // behind it. With 8-byte pointers, paths of 3 and 5 characters take 16 + 8 + 12 = 36 bytes. An
    // empty pool leaves the list as it was.
    auto write = [](const PathPool& pool, MdlNameList* list) {
        const u64 count = pool.paths.size();
        if (!count)
            return;
        auto* block = static_cast<u8*>(MEMALLOC((size_t)(count * sizeof(wchar*) + pool.bytes), 0));
        auto** names = reinterpret_cast<wchar**>(block);
        auto* at = reinterpret_cast<wchar*>(block + count * sizeof(wchar*));
        for (u64 i = 0; i < count; ++i) {
            names[i] = at;
            const std::u16string& path = pool.paths[i];
            std::memcpy(at, path.c_str(), (path.size() + 1) * sizeof(wchar));
            at += path.size() + 1;
        }
        list->count = (u32)count;
        list->names = names;
    };
    write(t->texPaths, &out->m_textureNames);
    write(t->qmatPaths, &out->m_effectMaterialNames);
    out->m_data.textureNameCount = out->m_textureNames.count;
    // Layered first, then binary, each in list order.
    i32 next = 0;
    // Fixes the number that Geosets, Clouds and Cloths write as their material, so it has to run
    // before them. Sets of type layered, binary, layered get 0, 2 and 1, which agrees with the
    // order in which MaterialTables fills its two arrays.
    for (u32 type : {(u32)ComboSet::LAYERED_MTL, (u32)ComboSet::BINARY_MTL})
        for (auto& combo : t->combos)
            if (combo->mtlType == type)
                combo->mtlNumber = next++;
}

// Counts first, allocates once per array, then fills in the same list order. Each material is
// copied from the part it came from, and its first indices and name indices are rewritten for the
// merged arrays.
void MaterialTables(CombineTable* t, MdlGeometryData* out) {
    u32 mtls = 0, stages = 0, bins = 0, binStages = 0, consts = 0, transforms = 0;
    for (auto& c : t->combos) {
        if (c->mtlType == ComboSet::LAYERED_MTL) {
            ++mtls;
            stages += c->layerCount;
        } else {
            ++bins;
            binStages += c->layerCount;
            consts += c->bin->constCount;
            transforms += c->bin->texTransformCount;
        }
    }
    out->mtlCount = mtls;
    out->mtlStageCount = stages;
    out->mtls = MdlGeometryAllocArray<MdlLayeredMaterial>(out, mtls);
    out->mtlStages = MdlGeometryAllocArray<MdlLayeredStage>(out, stages);
    out->binCount = bins;
    out->binStageCount = binStages;
    out->binConstCount = consts;
    out->binTransformCount = transforms;
    out->bins = MdlGeometryAllocArray<MdlBinaryMaterial>(out, bins);
    out->binStages = MdlGeometryAllocArray<MdlBinaryStage>(out, binStages);
    out->binConsts = MdlGeometryAllocArray<MdlBinaryConst>(out, consts);
    out->binTransforms = MdlGeometryAllocArray<MdlTexBinding>(out, transforms);
    std::vector<u32> keptHashes;
    u32 m = 0, s = 0, b = 0, bs = 0, bc = 0, bt = 0;
    for (auto& c : t->combos) {
        if (c->mtlType == ComboSet::LAYERED_MTL) {
            MdlLayeredMaterial& mtl = out->mtls[m++];
            mtl = *c->mtl;
            mtl.firstStage = s;
            for (u32 i = 0; i < c->layerCount; ++i) {
                MdlLayeredStage& stage = out->mtlStages[s++];
                stage = c->stages[i];
                // Swaps the part's texture index for the merged one and keeps the bits above it.
                // With a seven-bit index, word 0x83 and merged index 5 give 0x85.
                stage.texture = c->texPathIndex[i] | (stage.texture & ~MODEL_GEOM_STAGE_TEX_MASK);
                if (stage.texTransformHash)
                    keptHashes.push_back(stage.texTransformHash);
            }
            continue;
        }
        MdlBinaryMaterial& bin = out->bins[b++];
        bin = *c->bin;
        // From here on the value indexes the merged material file names.
        bin.classByte = c->qmatIndex;
        bin.firstTexRef = bs;
        bin.firstConst = bc;
        bin.firstTexTransform = bt;
        for (u32 i = 0; i < c->layerCount; ++i) {
            MdlBinaryStage& stage = out->binStages[bs++];
            stage = c->binStages[i];
            stage.texture = c->texPathIndex[i] | (stage.texture & ~MODEL_GEOM_STAGE_TEX_MASK);
        }
        for (u32 i = 0; i < c->bin->constCount; ++i)
            out->binConsts[bc++] = c->binConsts[i];
        for (u32 i = 0; i < c->bin->texTransformCount; ++i) {
            out->binTransforms[bt++] = c->binTransforms[i];
            if (c->binTransforms[i].hash)
                keptHashes.push_back(c->binTransforms[i].hash);
        }
    }
    ASSERTMSG(m == mtls && s == stages, "tbl.layeredMtlCount==mtlIndex");
    ASSERTMSG(b == bins && bs == binStages && bc == consts && bt == transforms, "tbl.binaryMtlCount==mtlIndex");

    // Only the texture animations that a merged material names stay, in their order.
    MdlSkeletonData& skel = t->skeleton->m_data;
    std::vector<u32> kept;
    for (u32 i = 0; i < skel.texAnimCount; ++i)
        if (std::find(keptHashes.begin(), keptHashes.end(), skel.texAnims[i].hash) != keptHashes.end())
            kept.push_back(i);
    // Nothing would be dropped, so the skeleton keeps the array it has.
    if (kept.size() == skel.texAnimCount)
        return;
    // One record more than needed, so there is a block to point at even when no animation is kept.
    auto* anims = static_cast<MdlTexAnim*>(MEMALLOC(sizeof(MdlTexAnim) * (kept.size() + 1), MEM_FLAG_ZERO));
    for (size_t i = 0; i < kept.size(); ++i)
        anims[i] = skel.texAnims[kept[i]];
    const MdlSkeletonData* parent = t->skeleton->m_parent ? &t->skeleton->m_parent->m_data : nullptr;
    // The array may be shared with the parent skeleton, in which case the parent still needs it.
    // It is freed only after the kept records have been copied out.
    if (!parent || skel.texAnims != parent->texAnims)
        MemFree(skel.texAnims);
    skel.texAnims = anims;
    skel.texAnimCount = (u32)kept.size();
}

}  // namespace MdlCombine

// Merges the parts into an empty geometry. It returns false when the whole combine is refused, and
// the geometry may then be partly filled. The skeleton is changed as well, because unused texture
// animations are removed from it.
bool ModelCombineGeometry(CModelGeometry* geometry, u32 count, CModelGeometry* const* parts,
                          CModelSkeleton* skeleton, const HGrTexture* blitTextures, u32* outWords) {
    using namespace MdlCombine;
    MdlGeometryData* out = &geometry->m_data;
    ASSERTMSG(!out->geosetCount && !out->geosets && !out->clothCount && !out->lightningCount,
              "!m_geoCount && !m_geosets && !m_clothCount && !m_lightningSystemCount");
    CombineTable t;
    t.blitTextures = blitTextures;
    t.skeleton = skeleton;
    t.geometryFlags = out->geometryFlags;
    // One entry per skeleton node. CheckPart has bounded the parts' node numbers by the same
    // count.
    t.remap.resize(skeleton->m_data.nodeCount);
    out->modelSignature = skeleton->m_data.modelSignature;
    out->visSignature = skeleton->m_data.visSignature;

    Gather(&t, count, parts, outWords);
    // A layer names its texture in seven bits.
    if (t.texPaths.paths.size() > MODEL_GEOM_STAGE_TEX_MASK + 1) {
        // Merged texture indices replace the seven-bit ones in each stage, so 128 distinct paths
        // still fit and the 129th would spill into the neighbouring bits.
        LogMsgA(LOG_ERROR, "Model combine of '%S' refused: %u textures", skeleton->m_name,
                (u32)t.texPaths.paths.size());
        return false;
    }
    // The order matters: BoneGroups builds the group tables that Seams reads, SeamGroups may then
    // move seam vertices to other groups, and only after that can GroupNumbers tell which groups
    // are in use.
    BoneGroups(&t);
    Seams(&t);
    SeamGroups(&t);
    GroupNumbers(&t);
    VisibilityTracks(&t, out);
    if (!ActionPoints(&t) || !Transforms(&t))
        return false;
    PathTables(&t, geometry);
    MaterialTables(&t, out);
    Vertices(&t);
    // Must stop here, since Triangles cuts vertex numbers down to 16 bits and relies on the limit
    // that Vertices has checked.
    if (t.refused)
        return false;
    Triangles(&t);
    Geosets(&t, out);
    Clouds(&t, out);
    Cloths(&t, out);
    if (t.refused)
        return false;
    out->classFlags = t.classFlags;
    // Replaces the flags given at the start, which were merged into the table's copy. The effects
    // flag is added afterwards for that reason.
    out->geometryFlags = t.geometryFlags;
    // The pose hands the graphics model this many bone matrices.
    out->nodeCount = t.geometryTransforms;
    if (out->cloudCount || out->clothCount)
        out->geometryFlags |= MODEL_GEOMETRY_FLAG_EFFECTS;
    // The detail ratios come from the first part with a nonzero word, that is, one that Gather
    // accepted.
    for (u32 i = 0; i < count; ++i)
        if (outWords[i]) {
            out->lodRatio[0] = parts[i]->m_data.lodRatio[0];
            out->lodRatio[1] = parts[i]->m_data.lodRatio[1];
            break;
        }
    return true;
}
