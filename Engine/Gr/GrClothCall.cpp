// The cloth calls. Meshes, constraints, levels and colliders come from model
// files: what a file can break is logged and the call refused.
#include "Engine/Gr/Private/GrCloth.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

CIGrCloth* ClothOf(HGrCloth cloth) {
    return static_cast<CIGrCloth*>(IGrIdResolve(cloth, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
}

// Triangles whose corners all lie below vertexCount.
bool TrianglesFit(const char* what, u32 indexCount, const u16* indices, u32 vertexCount) {
    // Three rules are checked in turn: whole triangles, an array wherever the count is not zero,
    // and each index in range. An empty list passes with a null pointer.
    if (indexCount % 3) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth %s refused: %u indices are not whole triangles.\n", what,
                         indexCount);
        return false;
    }
    if (indexCount && !indices) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth %s refused: %u indices missing.\n", what, indexCount);
        return false;
    }
    for (u32 i = 0; i < indexCount; ++i) {
        // With 4 vertices, indices 0 to 3 pass and 4 is refused. With none, the first index
        // already fails.
        if (indices[i] >= vertexCount) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth %s refused: index %u names vertex %u of %u.\n", what,
                             i, indices[i], vertexCount);
            return false;
        }
    }
    return true;
}

// The groups and their transform lists as the model's combiner reads them.
bool GroupsFit(u32 groupCount, const u32* groupTransformCounts, u32 groupMatrixCount, const u32* groupMatrices) {
    // No groups means one implied group, the same reading GrClothCreate uses when it checks the
    // vertex groups.
    const u32 groups = groupCount ? groupCount : 1;
    if (groups > GR_GEOSET_MAX_GROUPS || groupMatrixCount > GR_GEOSET_MAX_TRANSFORMS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: %u groups, %u transforms.\n", groupCount,
                         groupMatrixCount);
        return false;
    }
    u64 used = 0;
    for (u32 g = 0; g < groups; ++g) {
        // Without a count array each group follows exactly one transform. A listed count of 0 is
        // refused, as that group would have nothing to follow.
        const u32 count = groupTransformCounts ? groupTransformCounts[g] : 1;
        if (count == 0 || count > GR_GEOSET_MAX_GROUP_TRANSFORMS) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: group %u follows %u transforms.\n", g,
                             count);
            return false;
        }
        used += count;
    }
    // The limit is the larger of the two counts, so that groups with one transform each pass
    // without a list: 3 groups and no list use 3 of 3. Counts {2, 2} against a list of 3 use 4 and
    // are refused.
    if (used > (groups > groupMatrixCount ? groups : groupMatrixCount)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "Cloth refused: groups name %u transforms, the list holds %u.\n", (u32)used, groupMatrixCount);
        return false;
    }
    for (u32 i = 0; groupMatrices && i < groupMatrixCount; ++i) {
        if (groupMatrices[i] >= GR_GEOSET_MAX_TRANSFORMS) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: transform index %u.\n", groupMatrices[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

// Every check on the input runs before the cloth is allocated, so a refusal has nothing to
// release. It returns null, which GrClothUpdate accepts and ignores.
HGrCloth GrClothCreate(u32 texCoordCount, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                       u32 lockedCount, const u32* vertGroups, u32 groupCount, const u32* groupTransformCounts,
                       u32 groupMatrixCount, const u32* groupMatrices, u32 flags) {
    ASSERT(PropIsInteractive());
    if (texCoordCount < 1 || texCoordCount > 4) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: %u texture coordinate sets (1 to 4).\n",
                         texCoordCount);
        return nullptr;
    }
    const u32 maxVertices =
        (flags & GR_CLOTH_DOUBLE_SIDED) ? GR_CLOTH_MAX_DOUBLE_SIDED_VERTICES : GR_CLOTH_MAX_VERTICES;
    // A mesh of no vertices may come with a null pointer here, but it is refused further down,
    // where it has no vertex group.
    if (vertexCount > maxVertices || (vertexCount && !vertices)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: %u vertices (at most %u).\n", vertexCount,
                         maxVertices);
        return nullptr;
    }
    if (!TrianglesFit("mesh", indexCount, indices, vertexCount))
        return nullptr;
    // This is how many entries of vertGroups are read. With 100 vertices, 10 of them locked, a
    // soft-locked cloth needs 100 entries and any other needs 10.
    const u32 groupEntries = (flags & GR_CLOTH_SOFT_LOCK) ? vertexCount : lockedCount;
    // The first vertex group carries the cloth: without one nothing places it.
    if (lockedCount > vertexCount || groupEntries == 0) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: %u locked of %u vertices, %u vertex groups.\n",
                         lockedCount, vertexCount, groupEntries);
        return nullptr;
    }
    // Without groups there is no count array to read: one transform each.
    if (groupCount == 0)
        groupTransformCounts = nullptr;
    if (!GroupsFit(groupCount, groupTransformCounts, groupMatrixCount, groupMatrices))
        return nullptr;
    const u32 groups = groupCount ? groupCount : 1;
    // A null vertGroups skips this check. Otherwise each entry must name an existing group, and
    // with groupCount 0 only group 0 exists.
    for (u32 i = 0; vertGroups && i < groupEntries; ++i) {
        if (vertGroups[i] >= groups) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth refused: vertex %u in group %u of %u.\n", i,
                             vertGroups[i], groups);
            return nullptr;
        }
    }
    auto* cloth = new CIGrCloth(texCoordCount, vertexCount, vertices, indexCount, indices, lockedCount, vertGroups,
                                groupCount, groupTransformCounts, groupMatrixCount, groupMatrices, flags);
    return HandleCreate(cloth, "HGrCloth", GR_KEY_DYNASET, nullptr, nullptr);
}

void GrClothUpdate(HGrCloth cloth, float dt, u32 iterations, HGrModel model, u32 submodel, const Vec3* acceleration,
                   float weight) {
    // Either handle may be null, as after a refused create, and the step is then skipped. Past
    // this point acceleration is read, so it must point to a vector.
    if (!cloth || !model)
        return;
    CIGrCloth* object = ClothOf(cloth);
    object->Update(dt, iterations, IGrModelResolve(model), submodel, *acceleration, weight);
}

void GrClothSetConstraints(HGrCloth cloth, u32 level, u32 count, const u16 (*pairs)[2], const float* restLengths) {
    CIGrCloth* object = ClothOf(cloth);
    // Levels count from 0, so a cloth with one level takes constraints for level 0 only. Those for
    // level 1 have to wait until GrClothSetLodGeometry has added it.
    if (level >= object->LevelCount()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth constraints ignored: level %u of %u.\n", level,
                         object->LevelCount());
        return;
    }
    // A count of 0 needs no arrays and still goes through to the cloth as an empty set.
    if (count && (!pairs || !restLengths)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth constraints ignored: %u missing.\n", count);
        return;
    }
    // The bound is the particle count of this level, not of the full mesh, since a coarser level
    // may hold fewer.
    const u32 particles = object->Particles(level).count;
    for (u32 i = 0; i < count; ++i) {
        // All pairs are checked before any is handed over, so a single bad one drops the whole
        // list and leaves the cloth's constraints as they were.
        if (pairs[i][0] >= particles || pairs[i][1] >= particles) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "Cloth constraints ignored: %u joins %u and %u of %u particles.\n", i, pairs[i][0],
                             pairs[i][1], particles);
            return;
        }
    }
    object->SetConstraints(level, count, pairs, restLengths);
}

void GrClothSetLodGeometry(HGrCloth cloth, u32 vertexCount, u32 indexCount, const u16* indices,
                           const float (*weights)[3], const u16 (*refs)[3]) {
    CIGrCloth* object = ClothOf(cloth);
    const u32 full = object->Particles(0).count;
    // Level 1 is accepted only while the cloth has a single level. It must keep at least as many
    // vertices as are locked and cannot have more than the full mesh.
    if (object->LevelCount() != 1 || vertexCount < object->LockedCount() || vertexCount > full) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "Cloth level 1 ignored: %u vertices of %u, %u locked, %u levels.\n", vertexCount, full,
                         object->LockedCount(), object->LevelCount());
        return;
    }
    if (!TrianglesFit("level 1", indexCount, indices, vertexCount))
        return;
    // Level 1 keeps the first vertexCount vertices, and each of the rest is derived from three of
    // those. With 100 in full and 60 kept, weights and refs hold 40 entries, and entry 0 describes
    // vertex 60.
    const u32 derived = full - vertexCount;
    if (derived && (!weights || !refs)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth level 1 ignored: %u derived vertices missing.\n",
                         derived);
        return;
    }
    for (u32 j = 0; j < derived; ++j) {
        for (u16 ref : refs[j]) {
            // A reference must name a kept vertex. That way no derived vertex depends on another
            // derived one, and their order does not matter.
            if (ref >= vertexCount) {
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                                 "Cloth level 1 ignored: vertex %u derives from %u of %u.\n", vertexCount + j, ref,
                                 vertexCount);
                return;
            }
        }
    }
    object->SetLodGeometry(vertexCount, indexCount, indices, weights, refs);
}

void GrClothSetLod(HGrCloth cloth, u32 level) {
    ClothOf(cloth)->SetLod(level);
}

void GrClothSetSoftLock(HGrCloth cloth, u32 count, const float* weights) {
    CIGrCloth* object = ClothOf(cloth);
    const u32 full = object->Particles(0).count;
    // Each free vertex needs its own group to be pulled toward.
    if (count != full - object->LockedCount() || object->VertGroupCount() < full || (count && !weights)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "Cloth soft lock ignored: %u weights for %u free vertices, %u vertex groups.\n", count,
                         full - object->LockedCount(), object->VertGroupCount());
        return;
    }
    object->SetSoftLock(count, weights);
}

void GrClothAddCollider(HGrCloth cloth, u32 type, u32 bone, const Vec3* position, const Vec3* axis, float radius) {
    CIGrCloth* object = ClothOf(cloth);
    // GR_CLOTH_SPHERE is the highest type accepted. The type is unsigned, so this one comparison
    // covers the whole range.
    if (type > GR_CLOTH_SPHERE) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth collider ignored: unknown type %u.\n", type);
        return;
    }
    // Both position and axis are read whatever the type, so a sphere needs a valid axis pointer
    // too.
    object->AddCollider({type, bone, *position, *axis, radius});
}
