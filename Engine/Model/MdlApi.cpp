// The instance's queries and settings, links between instances, opacity, the
// collision queries, animated cameras and the collision file readers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlKey.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlSeq.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

// A fixed action point key of the model files: the point a pick sphere sits on.
constexpr u32 MODEL_LINK_SPHERE_KEY = 0x64B0B3FA;
// The one kind ModelGetLinkSphere answers; another kind gets 0 before the skeleton is read.
constexpr u32 MODEL_LINK_SPHERE_KIND = 2;
// Collision casts start this far above the point (the world's z points down).
constexpr float MODEL_COLLISION_CAST_HEIGHT = 12000.0f;
// Passed to the child list that MdlLinkChild creates for an action point on its first link.
constexpr u32 MODEL_CHILD_LIST_GROWTH = 64;

bool Loaded(const CModel* model) {
    return model->flagsA & MODEL_INST_FLAG_LOADED;
}

const MdlSkeletonData& Skel(const CModel* model) {
    return model->m_skel->m_data;
}

// Calls fn for the direct children only; going deeper is up to fn, as the two opacity setters do
// by calling themselves. A point without links has a null list and is skipped. fn must not link to
// or unlink from this model, since that changes the list being walked.
template <class Fn>
void ForEachChild(CModel* model, Fn fn) {
    for (MdlActionPointState& point : model->m_actionPoints) {
        if (point.children) {
            for (CModel* child : *point.children)
                fn(child);
        }
    }
}

// The first action point of the skeleton with that key, or -1.
i32 FindActionPoint(const CModel* model, u32 key) {
    const MdlSkeletonData& skel = Skel(model);
    // The skeleton's table and the instance's states are separate arrays, so the index is held
    // inside both. With 5 keys but 3 states only indices 0 to 2 are tried, and a result can index
    // either array.
    const u32 count = std::min(skel.actionPointCount, model->m_actionPoints.Count());
    for (u32 i = 0; i < count; ++i) {
        if (skel.actionPoints[i].key == key)
            return (i32)i;
    }
    return -1;
}

// Until the instance is posed its point states are not used: each point then reports the
// instance's own position and forward vector. The index must lie inside m_actionPoints, and
// direction may be null.
void LinkPoint(const CModel* model, u32 index, Vec3* position, Vec3* direction) {
    const bool posed = model->flagsA & MODEL_INST_FLAG_POSED;
    const MdlActionPointState& point = model->m_actionPoints[index];
    *position = posed ? point.position : model->position;
    if (direction)
        *direction = posed ? point.direction : model->forward;
}

// Places the world transform at the instance for the geoset queries; pop it after.
void PushWorld(const CModel* model) {
    float rows[3][4];
    MdlAnimEvaluateWorld(model, rows);
    GrTransPush(GR_TRANSFORM_WORLD);
    // Pushing alone would leave the earlier world transform in place, and the instance's rows
    // would be multiplied onto it. Starting from identity makes the instance's matrix the whole
    // transform.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
}

// layerIndex counts from 0 here, while the public queries count layers from 1. The caller checks
// the range, and the result can be null.
HGrGeoset CollisionGeoset(const CModel* model, u32 layerIndex) {
    return model->m_geom->m_data.collisions[layerIndex].geoset;
}

// Hashes the exact bits of the floats, so any moved coordinate counts as a change and 0.0 differs
// from -0.0. The hash starts from the count and shifts by 4 bits per vertex, which makes it depend
// on their order. One vertex (0, 0, 1.0) gives 0x3F800000 ^ (1 << 4) = 0x3F800010.
u32 GeosetChecksum(const Vec3* vertices, u32 count) {
    u32 h = count;
    for (u32 i = 0; i < count; ++i) {
        u32 x, y, z;
        std::memcpy(&x, &vertices[i].x, 4);
        std::memcpy(&y, &vertices[i].y, 4);
        std::memcpy(&z, &vertices[i].z, 4);
        h = z ^ y ^ (h << 4) ^ x;
    }
    return h;
}

// Camera tracks: a single key holds its value.
void SampleVec(u32 count, const i32* times, const float* values, u32 width, i32 t, float* out) {
    // With no keys, out stays as it is; callers fill it with the camera's fixed value beforehand.
    if (!count)
        return;
    if (count == 1) {
        std::memcpy(out, values, width * sizeof(float));
        return;
    }
    // The key search and the samplers take unsigned times, so the signed table is viewed as such
    // without copying it.
    const u32* keyTimes = reinterpret_cast<const u32*>(times);
    if (width == 3) {
        MdlTrackSample3(count, keyTimes, values, t, out);
    } else if (width == 4) {
        MdlTrackSampleQuat(count, keyTimes, values, t, out);
    } else {
        u32 lo;
        float fraction;
        // The scalar case blends the keys at lo and lo + 1 linearly: values 10 and 20 with a
        // fraction of 0.25 give 12.5. It reads two keys, which is why a count of 1 is handled
        // earlier.
        MdlKeyInterval(count, keyTimes, t, &lo, &fraction);
        *out = values[lo] + fraction * (values[lo + 1] - values[lo]);
    }
}

// Loads the skeleton's cameras from its file; false when the file does not open.
bool LoadCameras(CModelSkeleton* skeleton) {
    // True means only that the file opened. A file of the wrong type is logged and still returns
    // true, so the caller has to look at m_cameraCount to learn whether there are cameras.
    HFile file = ModelFileOpen(skeleton->m_name, FILE_OPEN_READ);
    if (!file) {
        LogMsgA(LOG_ERROR, "Model: animated cameras of '%S' could not be opened", skeleton->m_name);
        return false;
    }
    u32 bytes = 0;
    const void* data = FileLockData(file, &bytes);
    const u32 type = data ? RiffGetType(bytes, data) : 0;
    if (type == MODEL_RIFF_TYPE || type == MODEL_RIFF_TYPE_UI_IMAGES) {
        HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE, bytes, data);
        if (riff) {
            ModelFileLoadCameras(skeleton, riff);
            // The chunk file was opened without a copy and reads the locked bytes, so it is closed
            // before the data is unlocked, and the data is unlocked before the file is closed.
            HandleClose(riff);
        }
    } else {
        LogMsgA(LOG_ERROR, "Model: invalid model file '%S'", skeleton->m_name);
    }
    if (data)
        FileUnlockData(file, data);
    HandleClose(file);
    return true;
}

// The chunk file of a collision file, or null; unlock data with FileUnlockData.
HRiff OpenCollisionRiff(HFile file, const void** data) {
    // On a wrong type or a failed open the result is null while *data may still be set. The caller
    // therefore unlocks whenever data is non-null, not only when it got a chunk file.
    u32 bytes = 0;
    *data = FileLockData(file, &bytes);
    if (!*data)
        return nullptr;
    if (RiffGetType(bytes, *data) != MODEL_RIFF_TYPE)
        return nullptr;
    return RiffOpen(RIFF_FLAG_NO_COPY, bytes, *data);
}

}  // namespace

// --- queries and settings ---

u32 ModelIsLoaded(HModel model) {
    return Loaded(MdlGetModel(model)) ? 1 : 0;
}

u32 ModelHasPose(HModel model) {
    return (MdlGetModel(model)->flagsA & MODEL_INST_FLAG_POSED) ? 1 : 0;
}

u32 ModelGetFileFlags(HModel model) {
    return MdlGetModel(model)->m_geom->m_data.classFlags;
}

u32 ModelGetFlags(HModel model) {
    return MdlGetModel(model)->m_geom->m_data.geometryFlags;
}

u32 ModelGetSkeletonFlags(HModel model) {
    return Skel(MdlGetModel(model)).classFlags;
}

void ModelGetFileName(HModel model, u32 chars, wchar* filename) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(filename, "filename");
    StrCopy(filename, object->m_skel->m_name, chars);
}

u32 ModelGetLinkKey(HModel model) {
    return Skel(MdlGetModel(model)).linkKey;
}

// A stored scale of 0 counts as not set and reads as 1, so callers can multiply or divide by the
// result.
float ModelGetFileScale(HModel model) {
    const float scale = Skel(MdlGetModel(model)).scale;
    return scale == 0.0f ? 1.0f : scale;
}

void ModelGetBoundPoint(HModel model, u32 index, float* radius, float* top, float* bottom) {
    CModel* object = MdlGetModel(model);
    // Every slot the skeleton keeps: the agent views read all three.
    ASSERT(index < MODEL_SKEL_CYLINDER_SLOTS);
    const MdlCylinder& cylinder = Skel(object).cylinders[index];
    *radius = cylinder.radius;
    *top = cylinder.top;
    *bottom = cylinder.bottom;
}

// Appends the keys in table order without clearing the list. A key shared by several action points
// appears once for each of them.
void ModelGetLinkPointKeys(HModel model, TGrowArray<u32>* keys) {
    CModel* object = MdlGetModel(model);
    ASSERT(keys);
    const MdlSkeletonData& skel = Skel(object);
    for (u32 i = 0; i < skel.actionPointCount; ++i)
        keys->Add(skel.actionPoints[i].key);
}

// Appends every point with the key, not just the first as a link does. When second is given it
// grows in step with positions, so equal offsets from the starting counts belong to the same
// point. A model that is not loaded adds nothing.
void ModelGetLinkPoints(HModel model, u32 key, TGrowArray<Vec3>* positions, TGrowArray<Vec3>* second) {
    CModel* object = MdlGetModel(model);
    ASSERT(positions);
    if (!Loaded(object))
        return;
    const MdlSkeletonData& skel = Skel(object);
    const u32 count = std::min(skel.actionPointCount, object->m_actionPoints.Count());
    for (u32 i = 0; i < count; ++i) {
        if (skel.actionPoints[i].key != key)
            continue;
        Vec3 position, direction;
        LinkPoint(object, i, &position, &direction);
        positions->Add(position);
        if (second)
            second->Add(direction);
    }
}

// Succeeds only if exactly one action point carries the sphere key; with none or several the
// sphere would be ambiguous and the result is 0. The outputs are written only on success, and the
// radius comes from the skeleton's third cylinder.
u32 ModelGetLinkSphere(HModel model, u32 kind, Vec3* position, float* radius) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(radius, "radius");
    ASSERT(position);
    if (kind != MODEL_LINK_SPHERE_KIND || !Loaded(object))
        return 0;
    const MdlSkeletonData& skel = Skel(object);
    const u32 count = std::min(skel.actionPointCount, object->m_actionPoints.Count());
    u32 matches = 0, found = 0;
    for (u32 i = 0; i < count; ++i) {
        if (skel.actionPoints[i].key == MODEL_LINK_SPHERE_KEY) {
            found = i;
            ++matches;
        }
    }
    if (matches != 1)
        return 0;
    LinkPoint(object, found, position, nullptr);
    *radius = skel.cylinders[2].radius;
    return 1;
}

void ModelGetSoundFiles(HModel model, u32 key, TGrowArray<const wchar*>* files) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(files, "files");
    const MdlSkeletonData& skel = Skel(object);
    const MdlNameList& names = object->m_skel->m_soundNames;
    // Finds the first entry whose key is not below the wanted one, which needs soundFiles sorted
    // by key. For keys 2, 5, 5, 9 and key 5, hi falls from 4 to 2 to 1, then lo rises to 1, so the
    // loop below adds entries 1 and 2.
    u32 lo = 0, hi = skel.soundFileCount;
    while (lo < hi) {
        const u32 mid = lo + (hi - lo) / 2;
        if (skel.soundFiles[mid].key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (u32 i = lo; i < skel.soundFileCount && skel.soundFiles[i].key == key; ++i) {
        // An entry whose path index lies past the name list is skipped. The pointers handed out
        // belong to the skeleton's name list, so they are not the caller's to free.
        if (skel.soundFiles[i].pathIndex < names.count)
            files->Add(names.names[skel.soundFiles[i].pathIndex]);
    }
}

// Our model files carry no skeleton id table yet, so there is nothing to
// append; the character views then take their default launch point.
void ModelGetSkeletonIds(HModel model, TGrowArray<u32>* ids) {
    MdlGetModel(model);
    ASSERTMSG(ids, "ids");
}

void ModelGetAnimatedCamera(HModel model, u32 cameraId, Vec3* position, float rotation[4], float* fov) {
    CModel* object = MdlGetModel(model);
    ASSERT(position && rotation && fov);
    *position = {0, 0, 0};
    // The outputs get usable defaults first, because the function reports no failure: a file that
    // does not open or an unknown id leaves the origin, this unit-length rotation and a fov of 1.
    const float defaultRotation[4] = {-0.70710677f, 0, 0, 0.70710677f};
    std::memcpy(rotation, defaultRotation, sizeof(defaultRotation));
    *fov = 1.0f;

    CModelSkeleton* skeleton = object->m_skel;
    // Cameras are loaded on the first request and kept on the skeleton, which instances can share.
    // A count of 0 also stands for a file without cameras, so such a file is opened again on each
    // call.
    if (!skeleton->m_cameraCount && !LoadCameras(skeleton))
        return;
    bool found = false;
    for (u32 i = 0; i < skeleton->m_cameraCount; ++i) {
        const MdlCamera& camera = skeleton->m_cameras[i];
        if (camera.id != cameraId)
            continue;
        found = true;
        // Brings the sequence state up to date without moving time on, so that current.time below
        // is the one to sample at.
        MdlSeqAdvanceZero(object);
        const i32 t = object->current.time;
        float p[3] = {camera.position[0], camera.position[1], camera.position[2]};
        std::memcpy(rotation, camera.rotation, 4 * sizeof(float));
        *fov = camera.fov;
        // The camera's fixed values are already in p, rotation and fov, so a track without keys
        // keeps them. The loop does not stop at a match: if two cameras share an id, the later
        // one's values are returned.
        SampleVec(camera.positionKeys, camera.positionTimes, camera.positions, 3, t, p);
        SampleVec(camera.rotationKeys, camera.rotationTimes, camera.rotations, 4, t, rotation);
        SampleVec(camera.fovKeys, camera.fovTimes, camera.fovs, 1, t, fov);
        *position = {p[0], p[1], p[2]};
    }
    if (!found)
        DebugMsg("Animated camera %u not found in model %S", cameraId, skeleton->m_name);
}

// Each texture handed out is a duplicated handle, so the caller owns it and must close it. Either
// output may be null when it is not wanted, and an empty slot gives null.
void ModelGetTexture(HModel model, u32 blitTexId, HGrTexture* texture, HGrTexture* original) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(blitTexId < MODEL_NUM_TEX_BLITIDS, "blitTexId < MODEL_NUM_TEX_BLITIDS");
    if (texture) {
        HGrTexture slot = object->blitTextures[blitTexId];
        *texture = slot ? HandleDuplicate(slot) : nullptr;
    }
    if (original) {
        HGrTexture slot = MdlTexGeometrySlot(object->m_geom, blitTexId, true);
        *original = slot ? HandleDuplicate(slot) : nullptr;
    }
}

void ModelResetTexture(HModel model, u32 blitTexId) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(blitTexId < MODEL_NUM_TEX_BLITIDS, "blitTexId < MODEL_NUM_TEX_BLITIDS");
    HGrTexture source = MdlTexGeometrySlot(object->m_geom, blitTexId, false);
    HGrTexture dest = object->blitTextures[blitTexId];
    // The geometry's image is copied into the texture the instance already has, so handles to that
    // texture stay valid and show the restored image. Nothing happens if either side is missing.
    if (source && dest) {
        const i32 origin[2] = {0, 0};
        GrTextureCopy(dest, origin, source, 0);
    }
}

void ModelSetTexture(HModel model, u32 blitTexId, HGrTexture texture) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(blitTexId < MODEL_NUM_TEX_BLITIDS, "blitTexId < MODEL_NUM_TEX_BLITIDS");
    MdlTexSetTexture(object, blitTexId, texture);
}

void ModelEffectAdd(HModel model, u32 id) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(id <= 255, "id <= 255");
    MdlTexEffectAdd(object, id);
}

void ModelEffectRemove(HModel model, u32 id) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(id <= 255, "id <= 255");
    MdlTexEffectRemove(object, id);
}

u32 ModelSetMaterialMode(HModel model, u32 mode) {
    return MdlTexSetMaterialMode(MdlGetModel(model), mode);
}

void ModelSetEffectModel(HModel model, u32 kind) {
    MdlTexSetEffectModel(MdlGetModel(model), kind);
}

// The value is kept on the instance as well as passed on to the texture code. value must point to
// four floats.
void ModelSetVector(HModel model, u32 slot, const float value[4]) {
    CModel* object = MdlGetModel(model);
    ASSERT(slot < 4 && value);
    std::memcpy(object->vectors[slot], value, 4 * sizeof(float));
    MdlTexSetVector(object, slot, value);
}

void ModelSetLayer(HModel model, u32 layer) {
    CModel* object = MdlGetModel(model);
    if (object->m_grModel)
        GrModelSetLayer(object->m_grModel, layer);
    if (object->m_grEffectModel)
        GrModelSetLayer(object->m_grEffectModel, layer);
}

// --- opacity ---

void MdlSetTargetOpacity(CModel* model, u32 opacity) {
    // Stopping at an equal value also stops the walk, so children are not visited when the
    // parent's target does not change. A model that is not loaded keeps its old target.
    if (!Loaded(model) || model->targetOpacity == opacity)
        return;
    model->targetOpacity = opacity;
    model->flagsA |= MODEL_INST_FLAG_COLOR_DIRTY | MODEL_INST_FLAG_CHANGED;
    ForEachChild(model, [opacity](CModel* child) {
        // A child linked with its own opacity is skipped, and with it everything linked below that
        // child.
        if (child->flagsA & MODEL_INST_FLAG_INHERIT_OPACITY)
            MdlSetTargetOpacity(child, opacity);
    });
}

// Opaque and translucent drawing use different material sets, so materials are swapped only when
// the value enters or leaves 255. Going from 255 to 254 swaps them; going from 100 to 50 only
// marks the colour dirty. Materials owned by an effect are left alone.
void MdlSetCurrentOpacity(CModel* model, u32 opacity) {
    const bool crosses = (opacity == 255) != (model->opacity == 255);
    // Must be stored before the set is chosen, as MdlModelMaterialSet decides by model->opacity.
    // The crossing test above needs the old value and so comes first.
    model->opacity = opacity;
    if (crosses && !(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS) && model->m_grModel) {
        const MtlSet* set = MdlModelMaterialSet(model);
        const MdlGeometryData& geo = model->m_geom->m_data;
        for (u32 i = 0; i < geo.geosetCount; ++i) {
            HGrMaterial material = MtlSetMaterial(set, geo.geosets[i].material);
            ASSERTMSG(material, "mtls[mtlIndex]");
            GrModelSetMaterial(model->m_grModel, i, material);
        }
        // Cloth submodels follow the geosets' and the clouds'.
        for (u32 i = 0; i < geo.clothCount; ++i) {
            u32 index;
            // The cloth record is raw bytes, so its material index is copied out rather than read
            // through a cast pointer that might be misaligned.
            std::memcpy(&index, geo.cloths[i] + MODEL_CLOTH_MATERIAL, 4);
            HGrMaterial material = MtlSetMaterial(set, index);
            ASSERTMSG(material, "mtls[mtlIndex]");
            // Submodels are ordered geosets, clouds, cloths. With 3 geosets and 2 clouds, cloth 1
            // is submodel 3 + 2 + 1 = 6.
            GrModelSetMaterial(model->m_grModel, geo.geosetCount + geo.cloudCount + i, material);
        }
    }
    model->flagsA |= MODEL_INST_FLAG_COLOR_DIRTY;
    ForEachChild(model, [opacity](CModel* child) {
        if (child->flagsA & MODEL_INST_FLAG_INHERIT_OPACITY)
            MdlSetCurrentOpacity(child, opacity);
    });
}

const MtlSet* MdlModelMaterialSet(const CModel* model) {
    return model->opacity == 255 ? model->m_iOpaqueMtls : model->m_translucentMtls;
}

void ModelSetOpacity(HModel model, u32 opacity) {
    CModel* object = MdlGetModel(model);
    // Only the low byte counts, which keeps the target within 0 to 255: 256 becomes 0 and 511
    // becomes 255.
    MdlSetTargetOpacity(object, opacity & 0xFF);
}

void ModelSetImpostorDistance(HModel model, float distance) {
    CModel* object = MdlGetModel(model);
    const MdlSkeletonData& skel = Skel(object);
    if (!Loaded(object) || !(MdlSkeletonFlags(&skel) & MDL_SKEL_FLAG_IMPOSTOR))
        return;
    // Zero asks for the distance stored in the skeleton; it does not mean a distance of zero.
    if (distance == 0.0f)
        distance = skel.impostorDistance;
    // Squares the distance but keeps its sign, which a plain square would lose: 30 gives 900 and
    // -5 gives -25.
    object->impostorDistanceSq = distance * std::fabs(distance);
    // Positive infinity turns the impostor off. Other distances turn it on only if the instance
    // has an impostor object.
    if (std::isinf(distance) && distance > 0) {
        object->flagsA &= ~MODEL_INST_FLAG_IMPOSTOR;
        object->flagsA |= MODEL_INST_FLAG_CHANGED;
    } else if (object->impostor) {
        object->flagsA |= MODEL_INST_FLAG_IMPOSTOR;
    }
}

// --- links ---

void MdlLinkChild(CModel* parent, u32 key, CModel* child, u32 flags) {
    // A child has one parent at a time: the linked flag is set here and cleared in MdlUnlinkChild,
    // and a second link is refused until then. If several action points share the key, the first
    // is used.
    if (child->flagsA & MODEL_INST_FLAG_LINKED) {
        LogMsgA(LOG_ERROR, "ModelLink(): Trying to link model that is already linked");
        return;
    }
    const i32 index = FindActionPoint(parent, key);
    if (index < 0)
        return;
    // Refused before anything changes, so that no half link stays behind.
    if ((flags & MODEL_LINK_LOADED_ONLY) && !Loaded(child)) {
        LogMsgA(LOG_ERROR, "Model %S: invalid model file cannot be linked", child->m_skel->m_name);
        return;
    }
    MdlActionPointState& point = parent->m_actionPoints[(u32)index];
    if (!point.children)
        point.children = new TGrowArray<CModel*>(MODEL_CHILD_LIST_GROWTH);
    point.children->Add(child);

    child->flagsA |= MODEL_INST_FLAG_LINKED;
    u32 playFlags = 0x2;
    if (flags & MODEL_LINK_LOADED_ONLY) {
        child->flagsA |= MODEL_INST_FLAG_AUTO_UNLINK;
        playFlags = 0x6;
    }
    ++parent->childCount;
    // The link holds a reference to the child, so the child outlives its caller's handle.
    // MdlUnlinkChild gives it back.
    MdlModelAddRef(child);

    if (flags & MODEL_LINK_ALWAYS_UPDATE)
        child->flagsA |= MODEL_INST_FLAG_ALWAYS_UPDATE;
    if (!(flags & MODEL_LINK_OWN_OPACITY)) {
        // Set before the opacity is handed down. From here on the parent's opacity walks reach
        // this child, and the call brings it to the parent's present target at once.
        child->flagsA |= MODEL_INST_FLAG_INHERIT_OPACITY;
        MdlSetTargetOpacity(child, parent->targetOpacity);
    }
    if (!(flags & MODEL_LINK_OWN_SEQUENCE)) {
        child->flagsA |= MODEL_INST_FLAG_FOLLOW_SEQUENCE;
        // A child that follows the parent starts on the parent's current sequence by id. If the
        // parent plays none, the child is only flagged.
        if (parent->current.sequence)
            MdlSeqPlayId(child, parent->current.sequence->id, playFlags);
    }
    if (flags & MODEL_LINK_WORLD_PLACED)
        child->flagsA |= MODEL_INST_FLAG_WORLD_PLACED;

    if (parent->m_geom->m_data.geosetCount)
        MdlBuildAttachSurfaceEmitters(parent, child, true);

    parent->flagsA |= MODEL_INST_FLAG_CHANGED;
    if (parent->flagsA & MODEL_INST_FLAG_FULL_LOD)
        child->flagsA |= MODEL_INST_FLAG_FULL_LOD;
}

// Undoes MdlLinkChild and needs the same key, as only the list of the first point with that key is
// searched. A child that is not found there is left unchanged, flags and reference included.
void MdlUnlinkChild(CModel* parent, u32 key, CModel* child) {
    if (!(child->flagsA & MODEL_INST_FLAG_LINKED))
        return;
    const i32 index = FindActionPoint(parent, key);
    if (index < 0)
        return;
    TGrowArray<CModel*>* children = parent->m_actionPoints[(u32)index].children;
    if (!children)
        return;
    u32 at = 0;
    while (at < children->Count() && (*children)[at] != child)
        ++at;
    if (at == children->Count())
        return;
    MdlBuildAttachSurfaceEmitters(parent, child, false);
    // The last child fills the gap, so removal moves one entry but does not keep the order: taking
    // a from a, b, c leaves c, b. If the child is itself the last, the copy changes nothing.
    const u32 last = children->Count() - 1;
    (*children)[at] = (*children)[last];
    children->Shrink(last);
    child->flagsA &= ~(MODEL_INST_FLAG_LINKED | MODEL_INST_FLAG_AUTO_UNLINK | MODEL_INST_FLAG_WORLD_PLACED |
                       MODEL_INST_FLAG_FOLLOW_SEQUENCE | MODEL_INST_FLAG_INHERIT_OPACITY);
    child->flagsA |= MODEL_INST_FLAG_CHANGED;
    --parent->childCount;
    // Comes last because this may be the final reference; the child must not be touched
    // afterwards.
    MdlModelRelease(child);
}

void ModelLink(HModel parent, u32 key, HModel child, u32 flags) {
    CModel* parentModel = MdlGetModel(parent);
    CModel* childModel = static_cast<CModel*>(HandleGetObject(child, MODEL_ACCESS_KEY));
    ASSERTMSG(childModel, "iLink");
    MdlLinkChild(parentModel, key, childModel, flags);
}

void ModelUnlink(HModel parent, u32 key, HModel child) {
    CModel* parentModel = MdlGetModel(parent);
    CModel* childModel = static_cast<CModel*>(HandleGetObject(child, MODEL_ACCESS_KEY));
    ASSERTMSG(childModel, "iLink");
    MdlUnlinkChild(parentModel, key, childModel);
}

// --- collision queries ---

u32 ModelGetCollisionGeoset(HModel model, const Vec3* point, u32 layer, float tolerance, HGrGeoset* geoset,
                            u32* checksum, u32* geosetChanged) {
    // Keeps a caller's collision mesh current: geoset and checksum carry the caller's previous
    // result in and the new one out. The mesh is rebuilt only when the checksum of the gathered
    // triangles differs. Both must be initialised before the first call, since a non-null geoset
    // is closed on replacement.
    CModel* object = MdlGetModel(model);
    ASSERTMSG(layer, "layer");
    ASSERTMSG(geoset, "geoset");
    ASSERTMSG(checksum, "checksum");
    ASSERTMSG(geosetChanged, "geosetChanged");
    ASSERT(point);

    // Kept between calls: the hit triangles change rarely.
    static TGrowArray<u8> s_hits(4096);
    static TGrowArray<u16> s_indices(4096);
    s_hits.SetCount(0);
    const Vec3 origin = {point->x, point->y, point->z - MODEL_COLLISION_CAST_HEIGHT};
    const Vec3 down = {0, 0, 1};
    PushWorld(object);
    // The layer comes from the map's path data: one the model lacks, or has
    // not loaded yet, has no triangles.
    const bool known = layer - 1 < object->m_geom->m_data.collisionCount;
    if (HGrGeoset layerSet = known ? CollisionGeoset(object, layer - 1) : nullptr)
        GrGeosetGatherTriangles(layerSet, &origin, &down, tolerance, &s_hits);
    // Whole triangles that 16-bit indices can reach.
    u32 count = s_hits.Count() / sizeof(Vec3);
    // 65535 / 3 * 3 is 65535, or 21845 triangles, so the highest index is 65534 and fits in a u16.
    // Hits beyond that are dropped.
    count = std::min(count, 65535u / 3 * 3);
    Vec3* vertices = reinterpret_cast<Vec3*>(s_hits.Ptr());
    // Done while the instance's world transform is still pushed; the gathered vertices are changed
    // in place, so the checksum sees world positions and a moved model counts as changed.
    if (count)
        GrTransTransformPoints(GR_TRANSFORM_WORLD, false, count, vertices);
    GrTransPop(GR_TRANSFORM_WORLD, 1);

    if (!count) {
        *checksum = 0;
        HandleCloseSafe(*geoset);
        *geoset = nullptr;
        *geosetChanged = 1;
        return 1;
    }
    const u32 h = GeosetChecksum(vertices, count);
    if (h == *checksum) {
        *geosetChanged = 0;
        return 0;
    }
    // Vertices are not shared between triangles, so the index list simply counts up.
    s_indices.SetCount(count);
    for (u32 i = 0; i < count; ++i)
        s_indices[i] = (u16)i;
    HandleCloseSafe(*geoset);
    *geoset = GrGeosetCreate(count, GR_FVF_POSITION, vertices, count, s_indices.Ptr(), 0);
    *checksum = h;
    *geosetChanged = 1;
    return 1;
}

// dist is read as well as written: its incoming value is the starting distance given to each
// layer. Layers are tried in order and the first one hit is returned, counted from 1, without
// comparing distances with later layers. On a miss layer is 0 and dist is unchanged.
u32 ModelCollisionIntersectRay(HModel model, const Vec3* origin, const Vec3* direction, float tolerance,
                               float* dist, u32* layer) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(dist, "dist");
    ASSERTMSG(layer, "layer");
    ASSERT(origin && direction);
    const float start = *dist;
    const MdlGeometryData& geo = object->m_geom->m_data;
    PushWorld(object);
    for (u32 i = 0; i < geo.collisionCount; ++i) {
        HGrGeoset layerSet = CollisionGeoset(object, i);
        // Reset for each layer so that no test starts from a value left by an earlier one.
        float d = start;
        if (layerSet && GrGeosetIntersectCylinder(layerSet, origin, direction, tolerance, &d)) {
            GrTransPop(GR_TRANSFORM_WORLD, 1);
            *dist = d;
            *layer = i + 1;
            return 1;
        }
    }
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    *layer = 0;
    return 0;
}

// Returns the world z of the first surface below a start high above the point, so a surface over
// the point can be the one found. height is written only on a hit.
u32 ModelCollisionGetHeight(HModel model, const Vec3* point, u32 layer, float tolerance, float* height) {
    CModel* object = MdlGetModel(model);
    ASSERTMSG(height, "height");
    ASSERTMSG(layer, "layer");
    ASSERT(point);
    // The checks that return early stand before PushWorld, so they have no transform to pop.
    if (layer > object->m_geom->m_data.collisionCount)
        return 0;
    HGrGeoset layerSet = CollisionGeoset(object, layer - 1);
    if (!layerSet)
        return 0;
    // The direction has length 1 along z, so the distance adds straight onto the start. A point at
    // z 100 starts at -11900, and a hit at distance 12050 gives a height of 150.
    const Vec3 origin = {point->x, point->y, point->z - MODEL_COLLISION_CAST_HEIGHT};
    const Vec3 down = {0, 0, 1};
    float d = std::numeric_limits<float>::max();
    PushWorld(object);
    const int hit = GrGeosetIntersectCylinder(layerSet, &origin, &down, tolerance, &d);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    if (!hit)
        return 0;
    *height = origin.z + d;
    return 1;
}

// --- the collision file ---

HFile ModelLoadCollision(const wchar* fileName, u32* error) {
    ASSERTMSG(fileName, "fileName");
    u32 code = 0;
    HFile file = nullptr;
    // A name that yields an archive id opens the collision stream of that file; other names are
    // opened as plain paths. The caller owns the returned handle and must close it.
    if (const u32 fileId = ExtractArchiveFileId(fileName, nullptr)) {
        file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_COLLISION, FILE_OPEN_READ, &code);
        if (!file) {
            DebugMsg("missing collision data for model file '%#x'.  Rebloating.", fileId);
            // The collision stream is made by expanding the packed file, so a missing one is built
            // and opened once more. If the expansion fails, the first open's error code is kept;
            // if the second open fails, its code replaces it.
            if (MdlFileExpandPacked(fileId)) {
                u32 again = 0;
                file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_COLLISION, FILE_OPEN_READ, &again);
                if (!file)
                    code = again;
            }
        }
    } else {
        file = FileOpen(fileName, FILE_OPEN_READ, &code);
    }
    if (error)
        *error = file ? 0 : code;
    if (!file) {
        wchar shown[PATH_MAX_CHARS];
        FileDisplayName(fileName, shown, arrsize(shown));
        LogMsgA(LOG_ERROR, "Model: collision data for model file '%S' could not be opened (%u)", shown, code);
    }
    return file;
}

// Each output may be null if it is not wanted. The flags are zeroed first, so they read 0 for a
// null or unreadable file, while the lists are appended to and not cleared. The file stays open
// for the caller.
void ModelFileReadCollision(HFile file, u32* skeletonClassFlags, u32* geometryClassFlags,
                            TGrowArray<ModelCollisionPoint>* points, TGrowArray<ModelCylinder>* cylinders) {
    if (skeletonClassFlags)
        *skeletonClassFlags = 0;
    if (geometryClassFlags)
        *geometryClassFlags = 0;
    if (!file)
        return;
    const void* data = nullptr;
    HRiff riff = OpenCollisionRiff(file, &data);
    if (riff) {
        u32 bytes = 0;
        if (const u8* chunk = MdlFileLockChunk(riff, MODEL_CHUNK_CLASS_FLAGS, &bytes)) {
            u32 geometryFlags = 0, skeletonFlags = 0;
            if (MdlFileParseClassFlags(chunk, bytes, &geometryFlags, &skeletonFlags)) {
                if (geometryClassFlags)
                    *geometryClassFlags = geometryFlags;
                if (skeletonClassFlags)
                    *skeletonClassFlags = skeletonFlags;
            }
            RiffChunkUnlock(riff, MODEL_CHUNK_CLASS_FLAGS);
        }
        if (points) {
            if (const u8* chunk = MdlFileLockChunk(riff, MODEL_CHUNK_COLLISION_POINTS, &bytes)) {
                MdlFileParseCollisionPoints(chunk, bytes, points);
                RiffChunkUnlock(riff, MODEL_CHUNK_COLLISION_POINTS);
            }
        }
        if (cylinders) {
            if (const u8* chunk = MdlFileLockChunk(riff, MODEL_CHUNK_CYLINDERS, &bytes)) {
                // Only a list with records counts.
                TGrowArray<ModelCylinder> records;
                // Records are parsed into a list of their own and added only if the parse
                // succeeds, so a bad chunk leaves no partial records in the caller's list.
                if (MdlFileParseCylinderRecords(chunk, bytes, &records))
                    for (const ModelCylinder& record : records)
                        cylinders->Add(record);
                RiffChunkUnlock(riff, MODEL_CHUNK_CYLINDERS);
            }
        }
        HandleClose(riff);
    }
    if (data)
        FileUnlockData(file, data);
}

// Gives one flag word and one plane count per hull, with the planes of all hulls in one flat list.
// Starting from empty lists, counts 4 and 6 mean planes 0 to 3 are the first hull's and 4 to 9 the
// second's.
void ModelFileReadPlanes(HFile file, TGrowArray<u32>* flags, TGrowArray<u32>* planeCounts,
                         TGrowArray<ModelPlane>* planes) {
    ASSERTMSG(flags, "flags");
    ASSERTMSG(planeCounts, "planeCounts");
    ASSERTMSG(planes, "planes");
    if (!file)
        return;
    // The collision flag word of each hull kind.
    static constexpr u32 kHullFlags[MODEL_HULL_KIND_LAST + 1] = {12, 13, 14, 4, 8};
    const void* data = nullptr;
    HRiff riff = OpenCollisionRiff(file, &data);
    if (riff) {
        u32 bytes = 0;
        if (const u8* chunk = MdlFileLockChunk(riff, MODEL_CHUNK_HULLS, &bytes)) {
            TGrowArray<MdlHull> hulls(16);
            MdlFileParseHulls(chunk, bytes, &hulls, planes);
            for (const MdlHull& hull : hulls) {
                // The kind indexes the table directly, so it must not exceed MODEL_HULL_KIND_LAST;
                // kind 3 gives 4.
                flags->Add(kHullFlags[hull.kind]);
                planeCounts->Add(hull.planeCount);
            }
            RiffChunkUnlock(riff, MODEL_CHUNK_HULLS);
        }
        HandleClose(riff);
    }
    if (data)
        FileUnlockData(file, data);
}
