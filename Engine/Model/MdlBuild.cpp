// The build of an instance's graphics objects from its shared file data.
#include "Engine/Model/Private/MdlBuild.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrEffect.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlEffect.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Engine/Sound/Sound.h"

namespace {


// Turns the shared geometry and skeleton data of a model instance into graphics, light and sound
// objects. MdlBuild is the entry: it binds material track references and makes detail-level
// geosets once per shared geometry, then makes clouds, cloths, lightnings, streaks, materials and
// the graphics model for the instance. Parts are gathered in one fixed order, which the material
// lists must repeat. Data that cannot be used ends in a placeholder cylinder after MdlBuildRelease
// has dropped whatever was made. Later calls swap materials when opacity changes, tie child
// emitters to parent surfaces and free the results.
constexpr float UNITS_TO_SECONDS = 0.00001f;
constexpr u32 SOUND_FLAGS_AMBIENT = 0x811;
constexpr u32 BUILD_TEXTURE_FLAGS = 0x80;
constexpr u32 DEVICE_METRIC_CLOTH = 19;
constexpr u32 DEVICE_CLOTH_NORMALS = 0x100;
constexpr u32 STAGE_FLAG_PROJECTED = 0x800;
constexpr u32 TEX_ANIM_FLAG_PROJECTION = 0x20000000;
constexpr u32 BIN_CONST_FLOAT = 0x2;
constexpr u32 BIN_CONST_COLOR = 0x4;
// The two debug tags fill the top four bits of the id, and MdlBuild ORs the file id in below them.
// File id 0x1234 with a named geometry gives 0xF0001234, and without a name 0xE0001234.
constexpr u32 DEBUG_ID_NAMED = 0xF0000000;
constexpr u32 DEBUG_ID_UNNAMED = 0xE0000000;

// The data a build refuses: the file passed its load but the build would
// rely on something the loader leaves open.
bool Refuse(const CModel* model, const char* what) {
    // Returns false in every case, so a caller can log and fail in one return statement. It
    // releases nothing itself: the false travels up to MdlBuild, which calls BuildRefused.
    LogMsg(LOG_ERROR, u"Model: build refused for '%s': %S", model->m_skel ? model->m_skel->m_name : u"", what);
    return false;
}

u32 TexTransformCount(const CModelSkeleton* skel) {
    return skel->m_data.texAnimCount;
}
// The identity slot follows the animations; the projection the identity when it is reserved.
u32 ProjectionSlot(const CModelGeometry* geom, const CModelSkeleton* skel) {
    // With 3 texture animations in slots 0 to 2, a reserved identity takes slot 3 and the
    // projection slot 4. Without the identity the projection moves down to slot 3. BindGeometry
    // and MdlBuild must both take the number from here, or materials would point at a slot that
    // holds another matrix.
    const u32 n = TexTransformCount(skel);
    return geom->m_data.geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM ? n + 1 : n;
}

// The result is the index plus 1, so that 0 can mean no track in arrays that start zeroed. A
// reader has to subtract 1 again, as ColorRamp does. When a hash occurs twice, the first track
// wins.
u32 FindColorTrack(const MdlSkeletonData& s, u32 hash) {
    for (u32 i = 0; i < s.colorTrackCount; ++i)
        if (s.colorTracks[i].hash == hash)
            return i + 1;
    return 0;
}
// Unlike the track searches this gives the plain index, not the index plus 1. A miss also returns
// 0, the same as a hit on the first animation, and only the found flag tells them apart.
u32 FindTexAnim(const MdlSkeletonData& s, u32 hash, bool* found) {
    for (u32 i = 0; i < s.texAnimCount; ++i)
        if (s.texAnims[i].hash == hash) {
            *found = true;
            return i;
        }
    *found = false;
    return 0;
}
template <class T>
u32 FindValueTrack(u32 count, const T* tracks, u32 hash) {
    // Follows the same index plus 1 rule as FindColorTrack, for any track type with a hash member.
    // The result must be used with the same table that was searched, since the number says nothing
    // about which kind of track it means.
    for (u32 i = 0; i < count; ++i)
        if (tracks[i].hash == hash)
            return i + 1;
    return 0;
}

// What the build relies on and the loader does not check.
bool CheckBindings(const CModel* model) {
    // Runs before BindGeometry changes any shared data, so a refusal here leaves the geometry
    // unbound and the next instance repeats the check.
    const MdlGeometryData& g = model->m_geom->m_data;
    const MdlSkeletonData& s = model->m_skel->m_data;
    for (u32 i = 0; i < g.mtlStageCount; ++i) {
        const MdlLayeredStage& stage = g.mtlStages[i];
        if (stage.texCoordSource < 0 && (stage.flags & STAGE_FLAG_PROJECTED)) {
            bool found = false;
            // A zero hash and an unmatched hash both give index 0, so the test below fails only
            // when the skeleton has no texture animations at all. That is what BindGeometry needs,
            // because it writes a flag into the animation at this index.
            const u32 index = stage.texTransformHash ? FindTexAnim(s, stage.texTransformHash, &found) : 0;
            if (index >= s.texAnimCount)
                return Refuse(model, "projected layer names no texture animation");
        }
    }
    for (u32 i = 0; i < g.binTransformCount; ++i) {
        const MdlTexBinding& b = g.binTransforms[i];
        // A binding with no hash and flag 0x1 will be given the projection slot. MdlBuild fills
        // that slot only when the geometry reserves it, so the binding is refused otherwise.
        if (!b.hash && (b.flags & 0x1) && !(g.geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM))
            return Refuse(model, "projected texture binding without the projection slot");
    }
    return true;
}

// Step 3: the skeleton's tracks as the geometry's materials name them.
void BindGeometry(CModelGeometry* geom, const CModelSkeleton* skel) {
    MdlGeometryData& g = geom->m_data;
    const MdlSkeletonData& s = skel->m_data;
    // The trailing parentheses zero each array, so an entry that is not written below reads as no
    // track or slot 0. This first array also marks the geometry as bound: MdlBuild tests it for
    // null and skips the binding for later instances.
    geom->m_stageTexTransforms = new u32[g.mtlStageCount + 1]();
    geom->m_mtlColorAnims = new u32[g.mtlCount + 1]();
    geom->m_binColorAnims = new u32[g.binCount + 1]();
    geom->m_binConstTracks = new u32[g.binConstCount + 1]();
    geom->m_binTransformSlots = new u32[g.binTransformCount + 1]();
    for (u32 i = 0; i < g.mtlCount; ++i)
        if (g.mtls[i].word)
            geom->m_mtlColorAnims[i] = FindColorTrack(s, g.mtls[i].word);
    for (u32 i = 0; i < g.binCount; ++i)
        if (g.bins[i].word)
            geom->m_binColorAnims[i] = FindColorTrack(s, g.bins[i].word);

    const u32 n = TexTransformCount(skel);
    // Both slot numbers lie past the animations: n for the identity, and the projection after it
    // when the identity is reserved. They are worked out once because they are the same for every
    // stage and binding.
    const u32 projection = ProjectionSlot(geom, skel);
    for (u32 i = 0; i < g.mtlStageCount; ++i) {
        MdlLayeredStage& stage = g.mtlStages[i];
        bool found = false;
        if (stage.texTransformHash)
            geom->m_stageTexTransforms[i] = FindTexAnim(s, stage.texTransformHash, &found);
        // A stage with a coordinate source of zero or more keeps the animation found above, or 0
        // when its hash is empty or unknown. Only negative sources go on to the projection
        // handling.
        if (stage.texCoordSource >= 0)
            continue;
        // This step changes the shared stage, so it must not run twice over the same data. After
        // the first pass the stage carries the projected flag, and a second pass would take the
        // other branch and mark a texture animation in place of choosing the projection slot.
        if (!(stage.flags & STAGE_FLAG_PROJECTED)) {
            geom->m_stageTexTransforms[i] = projection;
            stage.flags |= STAGE_FLAG_PROJECTED;
        } else {
            // Checked before: the animation is there.
            s.texAnims[geom->m_stageTexTransforms[i]].flags |= TEX_ANIM_FLAG_PROJECTION;
        }
    }
    for (u32 i = 0; i < g.binConstCount; ++i) {
        const MdlBinaryConst& c = g.binConsts[i];
        // The two bits together select one of four track tables: both set means byte tracks,
        // colour alone colour tracks, float alone float tracks, and neither the four-float tracks.
        // The stored number fits only the table chosen here, so a reader must decode the same
        // bits.
        const bool floatBit = c.flags & BIN_CONST_FLOAT, colorBit = c.flags & BIN_CONST_COLOR;
        u32 track;
        if (floatBit && colorBit)
            track = FindValueTrack(s.byteTrackCount, s.byteTracks, c.trackHash);
        else if (colorBit)
            track = FindValueTrack(s.colorTrackCount, s.colorTracks, c.trackHash);
        else if (floatBit)
            track = FindValueTrack(s.floatTrackCount, s.floatTracks, c.trackHash);
        else
            track = FindValueTrack(s.fourFloatTrackCount, s.fourFloatTracks, c.trackHash);
        geom->m_binConstTracks[i] = track;
    }
    for (u32 i = 0; i < g.binTransformCount; ++i) {
        const MdlTexBinding& b = g.binTransforms[i];
        bool found = false;
        // A named animation comes first, then the projection slot for flag 0x1, and the identity
        // slot n for everything else. A hash that matches nothing falls back to slot 0.
        if (b.hash)
            geom->m_binTransformSlots[i] = FindTexAnim(s, b.hash, &found);
        else if (b.flags & 0x1)
            geom->m_binTransformSlots[i] = projection;
        else
            geom->m_binTransformSlots[i] = n;
    }
}

// Each record owns three handles, even where two levels show the same geoset, because
// MdlBuildLodGeosets duplicates the handle in that case. All three are therefore closed. The
// pointer is set to null so that a later build makes the array anew.
void FreeLodGeosets(CModelGeometry* geom) {
    if (!geom->m_lodGeosets)
        return;
    for (u32 i = 0; i < geom->m_data.geosetCount; ++i)
        for (HGrGeoset& set : geom->m_lodGeosets[i])
            HandleCloseSafe(set);
    delete[] geom->m_lodGeosets;
    geom->m_lodGeosets = nullptr;
}

}  // namespace

// Step 4: three geosets per record, shared where a level repeats its predecessor.
bool MdlBuildLodGeosets(CModelGeometry* geom) {
    // The geosets belong to the shared geometry, so the first successful call does the work and
    // later calls return at once.
    if (geom->m_lodGeosets)
        return true;
    const MdlGeometryData& g = geom->m_data;
    // The array starts as all null handles. If a geoset is refused part way, the records not
    // reached yet hold nulls, and the result can still go to FreeLodGeosets as a whole.
    auto* lods = new HGrGeoset[g.geosetCount + 1][3]();
    bool ok = true;
    for (u32 i = 0; i < g.geosetCount && ok; ++i) {
        const MdlGeoset& set = g.geosets[i];
        lods[i][0] = GrGeosetCreateGrouped(set.vertexCount, set.fvf, set.vertices, set.indexCount[0], set.indices[0],
                                           set.groupCount, set.groupNodeCounts, set.nodeRefCount, set.nodes, 0);
        // Each level needs the one before it, so the loop stops at the first null. With index
        // counts 900, 900 and 300, level 1 duplicates the handle of level 0 and level 2 is created
        // from level 0 with its own 300 indices. Equal counts alone decide the sharing; the
        // indices are not compared.
        for (u32 level = 1; level < 3 && lods[i][level - 1]; ++level)
            lods[i][level] = set.indexCount[level] == set.indexCount[level - 1]
                                 ? HandleDuplicate(lods[i][level - 1])
                                 : GrGeosetCreateWithIndices(lods[i][0], set.indexCount[level], set.indices[level], 0);
        ok = lods[i][0] && lods[i][1] && lods[i][2];
    }
    // The array is stored even after a failure so that FreeLodGeosets can reach it. That call sets
    // the member back to null, which leaves the geometry as it was before.
    geom->m_lodGeosets = lods;
    if (!ok)
        FreeLodGeosets(geom);
    return ok;
}

namespace {

bool MakeLodGeosets(CModel* model) {
    return MdlBuildLodGeosets(model->m_geom) || Refuse(model, "a geoset was refused by the graphics layer");
}

// A material index of the file: layered first, then binary.
struct MaterialRef {
    u32 flags;
    u32 colorTrack;  // + 1, 0 for none
};
// One index runs over two tables. With 4 layered and 2 binary materials, index 3 is the last
// layered one, index 5 is binary material 1, and index 6 lies past both and gives zeros, which
// ColorRamp takes as having no ramp. The track numbers come from BindGeometry, so that has to run
// first.
MaterialRef MaterialOf(const CModelGeometry* geom, u32 index) {
    const MdlGeometryData& g = geom->m_data;
    if (index < g.mtlCount)
        return {g.mtls[index].flags, geom->m_mtlColorAnims[index]};
    index -= g.mtlCount;
    if (index < g.binCount)
        return {g.bins[index].flags, geom->m_binColorAnims[index]};
    return {0, 0};
}
// The colour keys of a material whose flag bit 0 is set, in seconds.
template <class F>
void ColorRamp(const CModel* model, u32 mtlIndex, F apply) {
    const MaterialRef ref = MaterialOf(model->m_geom, mtlIndex);
    if (!(ref.flags & 0x1) || !ref.colorTrack)
        return;
    const MdlColorTrack& track = model->m_skel->m_data.colorTracks[ref.colorTrack - 1];
    // The file's integer key times are converted into a temporary array: 50000 units become 0.5
    // seconds. The array lives only until this function returns, so the callback must use the
    // times during its call. The colour values are passed on from the track without a copy.
    TArray<float> times;
    times.SetCountExact(track.count);
    for (u32 k = 0; k < track.count; ++k)
        times[k] = (float)track.times[k] * UNITS_TO_SECONDS;
    apply(track.count, times.Ptr(), track.values);
}

u32 MatrixIndex(const CModelGeometry* geom, i32 node) {
    // Node words are read unsigned and cast to signed by the callers, so 0xFFFFFFFF arrives as -1.
    // Any negative node selects the static transform of the geometry.
    return node < 0 ? geom->m_staticTransform : (u32)node;
}

u32 EmitterShape(u32 fileKind) {
    static constexpr u32 SHAPES[] = {GR_CLOUD_RING, GR_CLOUD_AXIS, GR_CLOUD_MODEL_SURFACE, GR_CLOUD_BALL,
                                     GR_CLOUD_RECTANGLE};
    // The range test comes before the table read, so a kind of 5 or more never indexes past the
    // five entries and becomes a ball. Kind 2 is the model surface, the same value
    // MdlBuildAttachSurfaceEmitters looks for.
    return fileKind < 5 ? SHAPES[fileKind] : GR_CLOUD_BALL;
}

bool BuildClouds(CModel* model, TGrowArray<HGrGeoset>* components) {
    const MdlGeometryData& g = model->m_geom->m_data;
    const MdlSkeletonData& s = model->m_skel->m_data;
    model->clouds.SetCountExact(g.cloudCount);
    // Every slot gets a null handle before any cloud is created. When a later cloud is refused,
    // MdlBuildRelease walks the whole array and must find either a real handle or null in each
    // slot.
    for (u32 i = 0; i < g.cloudCount; ++i)
        model->clouds[i] = {1, nullptr};
    u32 obstacle = 0;
    for (u32 i = 0; i < g.cloudCount; ++i) {
        const u8* r = g.clouds + (u64)i * MODEL_CLOUD_BYTES;
        const u32 flags = MdlLe32(r + MODEL_CLOUD_FLAGS);
        const u32 rebirth = flags >> 16;
        // The upper 16 bits of the flags name a rebirth cloud, counted from 1, and the lower 16 go
        // to the graphics layer. Flags 0x00030005 mean cloud 2 and flags 5. Only a cloud made
        // earlier can be used: for cloud 4 that works, while for cloud 2 the test 2 < 2 fails and
        // null is passed.
        const HGrCloud rebirthCloud = rebirth && rebirth - 1 < i ? model->clouds[rebirth - 1].cloud : nullptr;
        const Vec3 force = MdlLeVec3(r + MODEL_CLOUD_FORCE), accel = MdlLeVec3(r + MODEL_CLOUD_ACCELERATION);
        const float life[2] = {MdlLeFloat(r + MODEL_CLOUD_LIFETIME), MdlLeFloat(r + MODEL_CLOUD_LIFETIME + 4)};
        const HGrCloud cloud = GrCloudCreate(MatrixIndex(model->m_geom, (i32)MdlLe32(r + MODEL_CLOUD_NODE)),
                                             MdlLeFloat(r + MODEL_CLOUD_SCALE), &force, &accel,
                                             MdlLeFloat(r + MODEL_CLOUD_DRAG), life, MdlLeFloat(r + MODEL_CLOUD_REBIRTH),
                                             rebirthCloud, flags & 0xFFFF);
        if (!cloud)
            return Refuse(model, "a cloud was refused by the graphics layer");
        model->clouds[i].cloud = cloud;
        // Clouds join the part list right behind the geosets. MdlBuildApplyMaterials counts on
        // this when it works out the number of the first cloth part.
        components->Add(cloud);

        if (const u32 hash = MdlLe32(r + MODEL_CLOUD_SCALE_HASH)) {
            // A cloud that names a scale track the skeleton lacks is still built. It goes without
            // a scale ramp and an error is logged, by file id when the name yields one and
            // otherwise by the name itself.
            const u32 track = FindValueTrack(s.cloudScaleTrackCount, s.cloudScaleTracks, hash);
            if (track) {
                const MdlTrack& keys = s.cloudScaleTracks[track - 1].track;
                TArray<float> times;
                times.SetCountExact(keys.count);
                for (u32 k = 0; k < keys.count; ++k)
                    times[k] = (float)keys.times[k] * UNITS_TO_SECONDS;
                GrCloudSetScaleRamp(cloud, keys.count, times.Ptr(), keys.values);
            } else {
                const wchar* name = model->m_skel->m_name;
                const u32 id = ExtractArchiveFileId(name, nullptr);
                if (id)
                    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"%#08x: missing cloud scale anim", id);
                else
                    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"%s: missing cloud scale anim", name);
            }
        }
        const u32 obstacles = MdlLe32(r + MODEL_CLOUD_OBSTACLES);
        if (obstacles) {
            // The obstacles of all clouds lie one after another in shared arrays, and this running
            // index marks where the current cloud's share starts. Clouds with 2, 0 and 3 obstacles
            // start at 0, 2 and 2. Each plane takes four floats, hence the factor 4 for that array
            // alone.
            GrCloudSetObstacles(cloud, obstacles,
                                reinterpret_cast<const float(*)[4]>(g.obstaclePlanes + 4 * (u64)obstacle),
                                g.obstacleKinds + obstacle, g.obstacleDamping + obstacle);
            obstacle += obstacles;
        }
        // A cell count of zero in x means the cloud has no flipbook, and the other flipbook words
        // are then not read.
        if (const u32 cellsX = MdlLe32(r + MODEL_CLOUD_FLIP_X))
            GrCloudSetFlipbook(cloud, cellsX, MdlLe32(r + MODEL_CLOUD_FLIP_Y), MdlLe32(r + MODEL_CLOUD_FLIP_START),
                               MdlLe32(r + MODEL_CLOUD_FLIP_COUNT), MdlLeFloat(r + MODEL_CLOUD_FLIP_FPS));
        ColorRamp(model, MdlLe32(r + MODEL_CLOUD_MATERIAL), [cloud](u32 count, const float* times, const u32* colors) {
            GrCloudSetColorRamp(cloud, count, times, colors);
        });
    }
    // Emitters get a loop of their own after all clouds exist, because each one picks its cloud by
    // index and the emitter records need not follow the order of the clouds.
    for (u32 e = 0; e < g.emitterCount; ++e) {
        const u8* r = g.emitters + (u64)e * MODEL_EMITTER_BYTES;
        const float size[2] = {MdlLeFloat(r + MODEL_EMITTER_SIZE), MdlLeFloat(r + MODEL_EMITTER_SIZE + 4)};
        const Vec3 velocity = MdlLeVec3(r + MODEL_EMITTER_VELOCITY);
        float pairs[4][2];
        // Four pairs of floats lie back to back, 8 bytes for each pair and 4 for each value. Pair
        // 2, value 1 is at 8 * 2 + 4 * 1 = 20 bytes past the first.
        for (u32 p = 0; p < 4; ++p)
            for (u32 k = 0; k < 2; ++k)
                pairs[p][k] = MdlLeFloat(r + MODEL_EMITTER_INHERIT + 8 * p + 4 * k);
        const u32 index = GrCloudAddEmitter(model->clouds[g.emitterCloud[e]].cloud,
                                            EmitterShape(MdlLe32(r + MODEL_EMITTER_KIND)),
                                            MdlLeFloat(r + MODEL_EMITTER_PERIOD), size, &velocity, pairs[0], pairs[1],
                                            pairs[2], pairs[3]);
        if (index == GR_EFFECT_INVALID_INDEX)
            return Refuse(model, "a cloud emitter was refused by the graphics layer");
    }
    return true;
}

// Reads each cloth record as a header followed by packed arrays without offsets, so positions come
// only from adding up sizes. Null handles are stored first for the same reason as in BuildClouds:
// a refusal in the middle must leave an array that can be released.
bool BuildCloths(CModel* model, TGrowArray<HGrGeoset>* components) {
    const MdlGeometryData& g = model->m_geom->m_data;
    ASSERT(!model->cloths.Count());
    model->cloths.SetCountExact(g.clothCount);
    for (u32 i = 0; i < g.clothCount; ++i)
        model->cloths[i] = nullptr;
    const u32 metric = GrDeviceGetMetric(DEVICE_METRIC_CLOTH);
    for (u32 i = 0; i < g.clothCount; ++i) {
        const u8* h = g.cloths[i];
        const MdlClothHeader c = MdlGeometryClothHeader(h);
        const u32 groups = (u32)c.groups, refs = (u32)c.refs, flags = c.flags, sets = c.texSets;
        const u32 v = (u32)c.vertices, indexCount = (u32)c.indices, locks = (u32)c.locks, spheres = (u32)c.spheres;
        const u32 soft = (u32)c.soft, e0 = (u32)c.edges, e1 = (u32)c.simEdges, m = (u32)c.simulated;
        const u32 simIndices = (u32)c.simIndices;
        const bool softLocks = flags & MODEL_CLOTH_FLAG_SOFT_LOCKS;
        // With soft locks every vertex is either locked or has a soft weight, so the two counts
        // must add up to the vertex count. With 100 vertices and 10 locks, 90 soft weights are
        // needed.
        if (softLocks && soft + locks != v)
            return Refuse(model, "soft locks do not cover the free cloth vertices");
        // The loader checked that every array below lies in the record.
        const u8* at = h + MODEL_CLOTH_HEADER_BYTES;
        // Hands out the current position and then moves past the given number of bytes. The calls
        // have to follow the layout of the record exactly, and an array must be taken even if the
        // flags leave it unused, or all later arrays would be read from the wrong place.
        auto take = [&at](u64 bytes) {
            const u8* p = at;
            at += bytes;
            return p;
        };
        TArray<u32> groupCounts, nodes, vertGroups;
        groupCounts.SetCountExact(groups);
        nodes.SetCountExact(refs);
        const u8* p = take(4ull * groups);
        for (u32 k = 0; k < groups; ++k)
            groupCounts[k] = MdlLe32(p + 4 * k);
        p = take(4ull * refs);
        for (u32 k = 0; k < refs; ++k)
            nodes[k] = MdlLe32(p + 4 * k);
        // A soft-locked cloth stores one lock value for each vertex, while others store one for
        // each locked vertex only. The size of this array shifts everything behind it.
        const u32 lockValues = softLocks ? v : locks;
        vertGroups.SetCountExact(lockValues);
        p = take(4ull * lockValues);
        for (u32 k = 0; k < lockValues; ++k) {
            // A value no u32 holds (NaN, negative, too large) names no group.
            const float value = MdlLeFloat(p + 4 * k);
            // The range is tested before the cast because converting a float outside the range of
            // u32 is undefined in C++. NaN fails both comparisons and so takes the fallback as
            // well.
            vertGroups[k] = value >= 0.0f && value < 4294967296.0f ? (u32)value : 0xFFFFFFFFu;
        }
        // A vertex is a 12-byte base plus 8 bytes for each texture set, so 2 sets make 28 bytes.
        // The product is formed in 64 bits to keep large counts from wrapping.
        const u8* vertices = take((u64)v * (12 + 8 * sets));
        const u8* indices = take(2ull * indexCount);
        const u8* sphereData = take((u64)spheres * MODEL_CLOTH_SPHERE_BYTES);
        const u8* softWeights = take(4ull * soft);
        const u8* pairs0 = take(4ull * e0);
        const u8* lengths0 = take(4ull * e0);
        const u8* pairs1 = take(4ull * e1);
        const u8* lengths1 = take(4ull * e1);
        const u8* simIdx = take(2ull * simIndices);
        // Vertices from m up to v are not simulated, and each has three float weights and three
        // 16-bit references. With v = 100 and m = 40 that is 60 vertices, 720 bytes of weights and
        // 360 bytes of references.
        const u8* weights = take(12ull * (v - m));
        const u8* weightRefs = take(6ull * (v - m));

        u32 createFlags = 0;
        if (flags & MODEL_CLOTH_FLAG_OBJECT)
            createFlags |= GR_CLOTH_DOUBLE_SIDED;
        // Normalizing is requested only when the device metric lacks the cloth normals bit. The
        // metric is read once before the loop, since it does not depend on the cloth.
        if (!(metric & DEVICE_CLOTH_NORMALS))
            createFlags |= GR_CLOTH_NORMALIZE;
        if (softLocks)
            createFlags |= GR_CLOTH_SOFT_LOCK;
        // The record's arrays are not aligned: the indices are copied out.
        TArray<u16> renderIndices;
        renderIndices.SetCountExact(indexCount);
        for (u32 k = 0; k < indexCount; ++k)
            renderIndices[k] = MdlLe16(indices + 2 * k);
        const HGrCloth cloth = GrClothCreate(sets, v, vertices, indexCount, renderIndices.Ptr(),
                                             locks, vertGroups.Ptr(), groups, groupCounts.Ptr(), refs, nodes.Ptr(),
                                             createFlags);
        if (!cloth)
            return Refuse(model, "a cloth was refused by the graphics layer");
        model->cloths[i] = cloth;
        components->Add(cloth);
        // Copies the pairs and lengths of one level into typed arrays, because the bytes in the
        // record may be unaligned. Two u16 values make up a pair, so pair 3 lands in elements 6
        // and 7. The copies end with the lambda, after the graphics call has returned.
        auto constraints = [cloth](u32 level, u32 count, const u8* pairBytes, const u8* lengthBytes) {
            TArray<u16> pairData;
            TArray<float> lengths;
            pairData.SetCountExact(2 * count);
            lengths.SetCountExact(count);
            for (u32 k = 0; k < count; ++k) {
                pairData[2 * k] = MdlLe16(pairBytes + 4 * k);
                pairData[2 * k + 1] = MdlLe16(pairBytes + 4 * k + 2);
                lengths[k] = MdlLeFloat(lengthBytes + 4 * k);
            }
            GrClothSetConstraints(cloth, level, count, reinterpret_cast<const u16(*)[2]>(pairData.Ptr()),
                                  lengths.Ptr());
        };
        constraints(0, e0, pairs0, lengths0);
        // Level 0 constraints are set for every cloth, but the reduced geometry and the level 1
        // constraints only if the record allows transitions. The byte arrays were already stepped
        // over above, so skipping them here does not disturb the reading.
        if (!(flags & MODEL_CLOTH_FLAG_NO_TRANSITIONS)) {
            const u32 rebuilt = v - m;
            TArray<u16> idx, wRefs;
            TArray<float> w;
            idx.SetCountExact(simIndices);
            for (u32 k = 0; k < simIndices; ++k)
                idx[k] = MdlLe16(simIdx + 2 * k);
            w.SetCountExact(3 * rebuilt);
            wRefs.SetCountExact(3 * rebuilt);
            // The three weights and three references of each rebuilt vertex are copied as flat
            // lists of equal length, then passed as rows of three. Entry k of one list belongs to
            // entry k of the other.
            for (u32 k = 0; k < 3 * rebuilt; ++k) {
                w[k] = MdlLeFloat(weights + 4 * k);
                wRefs[k] = MdlLe16(weightRefs + 2 * k);
            }
            GrClothSetLodGeometry(cloth, m, simIndices, idx.Ptr(), reinterpret_cast<const float(*)[3]>(w.Ptr()),
                                  reinterpret_cast<const u16(*)[3]>(wRefs.Ptr()));
            constraints(1, e1, pairs1, lengths1);
        }
        for (u32 k = 0; k < spheres; ++k) {
            const u8* sp = sphereData + (u64)k * MODEL_CLOTH_SPHERE_BYTES;
            // The two vectors take 12 bytes each, from 8 to 19 and from 20 to 31, and the float
            // follows at 32. Bytes 4 to 7 of the record are not read here.
            const Vec3 a = MdlLeVec3(sp + 8), b = MdlLeVec3(sp + 20);
            GrClothAddCollider(cloth, GR_CLOTH_SPHERE, MdlLe32(sp), &a, &b, MdlLeFloat(sp + 32));
        }
        if (softLocks) {
            TArray<float> softData;
            softData.SetCountExact(soft);
            for (u32 k = 0; k < soft; ++k)
                softData[k] = MdlLeFloat(softWeights + 4 * k);
            GrClothSetSoftLock(cloth, soft, softData.Ptr());
        }
    }
    return true;
}

bool BuildLightnings(CModel* model, TGrowArray<HGrGeoset>* components) {
    const MdlGeometryData& g = model->m_geom->m_data;
    model->lightnings.SetCountExact(g.lightningCount);
    for (u32 i = 0; i < g.lightningCount; ++i)
        model->lightnings[i] = nullptr;
    // The starts and ends of all lightnings are stored in two shared arrays. Both counters run on
    // across the outer loop, so each lightning picks up where the one before it stopped and the
    // records must be used in file order.
    u32 start = 0, end = 0;
    for (u32 i = 0; i < g.lightningCount; ++i) {
        const u8* r = g.lightnings + (u64)i * MODEL_LIGHTNING_BYTES;
        const float life[2] = {MdlLeFloat(r + MODEL_LIGHTNING_LIFETIME), MdlLeFloat(r + MODEL_LIGHTNING_LIFETIME + 4)};
        const u32 flags = MdlLe32(r + MODEL_LIGHTNING_FLAGS);
        const HGrLightning lightning = GrLightningCreate(
            model->m_geom->m_staticTransform, life, MdlLeFloat(r + MODEL_LIGHTNING_FLICKER),
            MdlLe32(r + MODEL_LIGHTNING_SEGMENTS), MdlLeFloat(r + MODEL_LIGHTNING_SCROLL),
            MdlLeFloat(r + MODEL_LIGHTNING_TEX_LENGTH), MdlLeFloat(r + MODEL_LIGHTNING_HALF_WIDTH),
            MdlLeFloat(r + MODEL_LIGHTNING_JITTER),
            flags & MODEL_LIGHTNING_FLAG_BOLT_TEX_OFFSET ? (u32)GR_LIGHTNING_BOLT_TEX_OFFSET : 0u);
        if (!lightning)
            return Refuse(model, "a lightning path was refused by the graphics layer");
        model->lightnings[i] = lightning;
        components->Add(lightning);
        // Every source and target is created at a fixed point, 100 units to either side of the
        // origin along x, because no position is taken from the file records here.
        const Vec3 from = {-100, 0, 0}, to = {100, 0, 0};
        const u32 starts = MdlLe32(r + MODEL_LIGHTNING_STARTS), ends = MdlLe32(r + MODEL_LIGHTNING_ENDS);
        for (u32 k = 0; k < starts; ++k, ++start) {
            const u8* p = g.lightningStarts + (u64)start * MODEL_LIGHTNING_START_BYTES;
            const u32 kind = MdlLe32(p + 4);
            const float size[2] = {0, 0};
            // A kind above 2 is replaced by 0 before it reaches the graphics layer. Sources get a
            // zero size, while targets take theirs from the file.
            if (GrLightningAddSource(lightning, kind <= 2 ? kind : 0, MdlLeFloat(p + 8), size, &from, 0xFFFFFFFF) ==
                GR_EFFECT_INVALID_INDEX)
                return Refuse(model, "a lightning start was refused by the graphics layer");
        }
        for (u32 k = 0; k < ends; ++k, ++end) {
            const u8* p = g.lightningEnds + (u64)end * MODEL_LIGHTNING_END_BYTES;
            const u32 kind = MdlLe32(p + 4);
            const float size[2] = {MdlLeFloat(p + 8), MdlLeFloat(p + 12)};
            if (GrLightningAddTarget(lightning, kind <= 2 ? kind : 0, size, &to) == GR_EFFECT_INVALID_INDEX)
                return Refuse(model, "a lightning end was refused by the graphics layer");
        }
        ColorRamp(model, MdlLe32(r + MODEL_LIGHTNING_MATERIAL),
                  [lightning](u32 count, const float* times, const u32* colors) {
                      GrLightningSetColorRamp(lightning, count, times, colors);
                  });
    }
    return true;
}

// Works in two passes: first one streak object for each group, then the emitters, which name their
// group by index and so need all groups in place. Only the groups become parts of the model; the
// emitters live inside them.
bool BuildStreaks(CModel* model, TGrowArray<HGrGeoset>* components) {
    const MdlGeometryData& g = model->m_geom->m_data;
    const MdlSkeletonData& s = model->m_skel->m_data;
    ASSERT(!model->streaks.Count());
    model->streaks.SetCountExact(g.streakGroupCount);
    for (u32 i = 0; i < g.streakGroupCount; ++i)
        model->streaks[i] = nullptr;
    model->streakEmitters.SetCountExact(g.streakCount);
    for (u32 i = 0; i < g.streakGroupCount; ++i) {
        const u8* r = g.streakGroups + (u64)i * MODEL_STREAK_GROUP_BYTES;
        const HGrStreak streak =
            GrStreakCreate(MatrixIndex(model->m_geom, (i32)MdlLe32(r + MODEL_STREAK_GROUP_NODE)));
        if (!streak)
            return Refuse(model, "a streak was refused by the graphics layer");
        model->streaks[i] = streak;
        components->Add(streak);
    }
    for (u32 e = 0; e < g.streakCount; ++e) {
        const u8* r = g.streaks + (u64)e * MODEL_STREAK_BYTES;
        // Only the lowest three flag bits are passed on. The group index is used directly on the
        // array made in the first pass.
        const u32 index = GrStreakAddEmitter(model->streaks[MdlLe32(r + MODEL_STREAK_GROUP)],
                                             MdlLeFloat(r + MODEL_STREAK_LIFE), MdlLeFloat(r + MODEL_STREAK_PERIOD),
                                             MdlLeFloat(r + MODEL_STREAK_TEX_SCALE), MdlLe32(r + MODEL_STREAK_FLAGS) & 0x7);
        if (index == GR_EFFECT_INVALID_INDEX)
            return Refuse(model, "a streak emitter was refused by the graphics layer");
        const u32 hash = MdlLe32(r + MODEL_STREAK_COLOR_HASH);
        MdlStreakEmitterState& state = model->streakEmitters[e];
        // The state is indexed by the emitter's place in the file, while the stored index counts
        // within its streak object. The two differ as soon as there is more than one group: the
        // first emitter of a second group may be 5 in the file but is not 5 in its object.
        state = {};
        state.colorTrack = hash ? FindColorTrack(s, hash) : 0;
        state.words[0] = index;  // the emitter within its streak object
    }
    return true;
}

}  // namespace

// The order has to match the way BuildGraphics collects the parts: geosets, clouds, cloths,
// lightnings, then streak groups. Entry i of the output is the material of part i, so a new kind
// of part must be added at the same place in both. Streak emitters add nothing, as their group is
// the part.
void MdlBuildSubmodelMaterials(const CModel* model, TGrowArray<u32>* out) {
    const MdlGeometryData& g = model->m_geom->m_data;
    for (u32 i = 0; i < g.geosetCount; ++i)
        out->Add(g.geosets[i].material);
    for (u32 i = 0; i < g.cloudCount; ++i)
        out->Add(MdlLe32(g.clouds + (u64)i * MODEL_CLOUD_BYTES + MODEL_CLOUD_MATERIAL));
    for (u32 i = 0; i < g.clothCount; ++i)
        out->Add(MdlLe32(g.cloths[i] + MODEL_CLOTH_MATERIAL));
    for (u32 i = 0; i < g.lightningCount; ++i)
        out->Add(MdlLe32(g.lightnings + (u64)i * MODEL_LIGHTNING_BYTES + MODEL_LIGHTNING_MATERIAL));
    for (u32 i = 0; i < g.streakGroupCount; ++i)
        out->Add(MdlLe32(g.streakGroups + (u64)i * MODEL_STREAK_GROUP_BYTES + MODEL_STREAK_GROUP_MATERIAL));
}

namespace {

// A light that cannot be created does not refuse the build. Its null handle is stored in its slot,
// so indices into the lights still match the records of the file.
void BuildLights(CModel* model) {
    const MdlGeometryData& g = model->m_geom->m_data;
    model->lights.SetCountExact(g.lightCount);
    for (u32 i = 0; i < g.lightCount; ++i) {
        const u8* r = g.lights + (u64)i * MODEL_GEOM_LIGHT_BYTES;
        const u32 type = r[0] == MODEL_GEOM_LIGHT_DIRECTIONAL ? GR_LIGHT_DIRECTIONAL : GR_LIGHT_OMNI;
        const HGrLight light = GrLightCreate(type, r + 1, MdlLeFloat(r + 4));
        // A far distance of zero leaves an omni light without an explicit range, even if the near
        // distance is set.
        const float nearDist = MdlLeFloat(r + 8), farDist = MdlLeFloat(r + 12);
        // A directional light has no range: one a file gives it is ignored.
        if (light && farDist != 0 && type != GR_LIGHT_DIRECTIONAL)
            GrLightSetRange(light, nearDist, farDist);
        model->lights[i] = light;
    }
}

bool IsRelative(const wchar* path) {
    // The empty path counts as not relative, and testing the first character beforehand also makes
    // the read of the second one valid. Names such as \x, /x and C:x are rejected, while art/x is
    // accepted.
    return path[0] && path[0] != u'/' && path[0] != u'\\' && !(path[1] == u':');
}

void StartAmbientSounds(CModel* model) {
    const CModelSkeleton* skel = model->m_skel;
    const MdlSkeletonData& s = skel->m_data;
    // Ambient sounds are the tail of the table: entries whose sequence index is not below the
    // sequence count. With 5 sequences and indices 0, 2, 4, 5, 5 the walk stops at entry 3, and
    // entries 3 and 4 are started. An entry of this kind that sits before an ordinary one is not
    // reached.
    u32 first = s.soundEffectCount;
    while (first > 0 && s.soundEffects[first - 1].seqIndex >= s.seqCount)
        --first;
    if (first == s.soundEffectCount)
        return;
    for (u32 i = first; i < s.soundEffectCount; ++i) {
        const MdlSoundEffect& effect = s.soundEffects[i];
        // The loader checked the path index against the sound names.
        wchar file[PATH_MAX_CHARS];
        MdlEffectSoundFile(skel, effect.pathIndex, file, PATH_MAX_CHARS);
        const Vec3 local = {(float)effect.pos[0], (float)effect.pos[1], (float)effect.pos[2]};
        const Vec3 world = MdlEffectSoundWorld(model, local);
        const HSound sound = SndPlay3d(file, SOUND_FLAGS_AMBIENT, &world, effect.distance);
        // The local position is kept next to the handle, as the world position passed to the sound
        // only holds for where the model is now.
        model->ambientSounds.Add({sound, local});
        // Script variables that the instance already holds are applied to each new sound, so
        // values set before the build are not lost.
        for (const MdlSoundVariable& var : model->soundVariables)
            SndSetScriptVar(sound, var.id, var.value);
        model->flagsA |= MODEL_INST_FLAG_SOUNDS_MOVED;
    }
}

void AttachPermanentModel(CModel* model) {
    const CModelSkeleton* skel = model->m_skel;
    const MdlSkeletonData& s = skel->m_data;
    if (!s.modelEventCount)
        return;
    // Only the last event of the table is examined. A permanent link event anywhere else is not
    // acted on here.
    const MdlModelEvent& event = s.modelEvents[s.modelEventCount - 1];
    if (event.time != MODEL_EVENT_TIME_PERMANENT || event.kind != MODEL_EVENT_KIND_LINK)
        return;
    // The loader checked the name index against the linked model names.
    const wchar* name = skel->m_linkedModels.names[event.nameIndex];
    wchar file[PATH_MAX_CHARS];
    // A relative name is joined to the folder of the model's own file, but only if that file is
    // known by a path. When the model's name yields an archive file id there is no folder to join,
    // and the linked name is used as it stands.
    if (!ExtractArchiveFileId(skel->m_name, nullptr) && IsRelative(name)) {
        wchar folder[PATH_MAX_CHARS];
        PathRemoveFilename(folder, skel->m_name, PATH_MAX_CHARS);
        PathJoin(file, folder, name, PATH_MAX_CHARS);
    } else {
        StrCopy(file, name, PATH_MAX_CHARS);
    }
    const Vec3 origin = {0, 0, 0};
    HModel child = ModelCreateAt(file, &origin);
    if (!child)
        return;
    if (const u32 key = ModelGetLinkKey(child)) {
        // A handle of our own for the link; the creator's keeps the instance alive.
        HModel self = HandleCreate(model, "HModel", MODEL_ACCESS_KEY, nullptr, nullptr);
        ModelLink(self, key, child, 0);
        HandleClose(self);
    }
    // The handle from the creation is closed whether or not the child offered a link key. Without
    // a key the child is never linked, and nothing here holds on to it.
    HandleClose(child);
}

void BuildPlaceholder(CModel* model) {
    // Clearing the loaded flag makes MdlBuildApplyMaterials return early, so the white default
    // material of the cylinder is not replaced from the material sets.
    model->flagsA &= ~MODEL_INST_FLAG_LOADED;
    const u32 white = 0xFFFFFFFF;
    HGrMaterial material = GrMaterialCreateColorDefault(&white);
    const Vec2 centre = {0, 0};
    const float z[2] = {-72.0f, 0.0f};
    model->m_grModel = GrBuildCylinderModel(&centre, MODEL_CYLINDER_DEFAULT_RADIUS, z, 4, material);
    HandleClose(material);
}

// A file the build cannot use draws like one without content.
void BuildRefused(CModel* model) {
    // The release has to come first, because BuildPlaceholder overwrites the graphics model handle
    // and the half-built parts would otherwise stay in the instance. The three flags are the ones
    // SetAnimatedFlags raised before the data was checked.
    MdlBuildRelease(model);
    model->flagsA &= ~(MODEL_INST_FLAG_ANIMATED | MODEL_INST_FLAG_COLOR_ANIMS | MODEL_INST_FLAG_BINARY_MATERIALS);
    BuildPlaceholder(model);
}

// Needs at least one kind of drawable part and at least one sequence. A model that has only lights
// does not count as drawable and gets the placeholder.
bool HasContent(const CModel* model) {
    const MdlGeometryData& g = model->m_geom->m_data;
    const bool drawable = g.geosetCount || g.cloudCount || g.clothCount || g.lightningCount || g.streakGroupCount;
    return drawable && model->m_skel->m_data.seqCount;
}

// Only sets flags and never clears them. Flag 0x2 in either the skeleton or the geometry is enough
// to mark the instance as animated, and colour tracks and binary materials imply the mark as well.
void SetAnimatedFlags(CModel* model) {
    const MdlGeometryData& g = model->m_geom->m_data;
    const MdlSkeletonData& s = model->m_skel->m_data;
    if ((s.skeletonFlags | g.geometryFlags) & 0x2 || g.lightCount || g.lightAnimCount || g.clothCount ||
        g.streakCount || s.texAnimCount)
        model->flagsA |= MODEL_INST_FLAG_ANIMATED;
    if (s.colorTrackCount)
        model->flagsA |= MODEL_INST_FLAG_COLOR_ANIMS | MODEL_INST_FLAG_ANIMATED;
    if (g.binCount)
        model->flagsA |= MODEL_INST_FLAG_BINARY_MATERIALS | MODEL_INST_FLAG_ANIMATED;
}

// Steps 5 to 9; false (with what it made released) when the data is refused.
bool BuildGraphics(CModel* model) {
    CModelGeometry* geom = model->m_geom;
    const MdlGeometryData& g = geom->m_data;
    TGrowArray<HGrGeoset> components;
    components.SetChunk(64);
    // Each geoset enters the part list with its level 0 handle, and it stays the property of the
    // shared geometry. The part number of a geoset is therefore its index in the file.
    for (u32 i = 0; i < g.geosetCount; ++i)
        components.Add(geom->m_lodGeosets[i][0]);
    if (!BuildClouds(model, &components) || !BuildCloths(model, &components) ||
        !BuildLightnings(model, &components) || !BuildStreaks(model, &components))
        return false;

    MdlTexLoadTextures(geom, BUILD_TEXTURE_FLAGS, model->blitTextures);
    const u32 texTransforms = TexTransformCount(model->m_skel);
    MtlSetGet(geom, 0, model->blitTextures, texTransforms, &model->m_iOpaqueMtls, &model->flagsA);
    u32 translucentFlags = model->flagsA;  // only the opaque set updates the instance's flags
    MtlSetGet(geom, 1, model->blitTextures, texTransforms, &model->m_translucentMtls, &translucentFlags);

    TGrowArray<u32> mtlIndices;
    MdlBuildSubmodelMaterials(model, &mtlIndices);
    ASSERTMSG(mtlIndices.Count() == components.Count(), "grCompMtls.Count() == components.Count()");
    // Without an opaque set the count is 0, so every part fails the test below and the build is
    // refused. An index equal to the count is already out of range.
    const u32 mtlCount = model->m_iOpaqueMtls ? MtlSetCount(model->m_iOpaqueMtls) : 0;
    TArray<HGrMaterial> materials;
    materials.SetCountExact(components.Count());
    for (u32 i = 0; i < components.Count(); ++i) {
        materials[i] = mtlIndices[i] < mtlCount ? MtlSetMaterial(model->m_iOpaqueMtls, mtlIndices[i]) : nullptr;
        if (!materials[i])
            return Refuse(model, "a part names a material that is not there");
    }

    const float* tint = model->vectors[3];
    // Packs opacity into the top byte, followed by the three tint values scaled to 0 to 255 and
    // cut off, not rounded. Opacity 255 with tint 1, 0.5, 0 gives 0xFFFF7F00. Tint values must
    // stay between 0 and 1, since a larger one would spill into the next byte.
    const u32 color = model->opacity << 24 | (u32)(tint[0] * 255) << 16 | (u32)(tint[1] * 255) << 8 |
                      (u32)(tint[2] * 255);
    TArray<u32> colors;
    colors.SetCountExact(components.Count());
    for (u32& c : colors)
        c = color;
    model->m_grModel = GrModelCreate(components.Count(), components.Ptr(), materials.Ptr(), nullptr, colors.Ptr());
    return true;
}

}  // namespace

// Expects an instance without a graphics model. The early steps may refuse the data, so lights,
// sounds and linked models come only after the last point of refusal and need no undoing there.
void MdlBuild(CModel* model) {
    ASSERT(!model->m_grModel);
    CModelGeometry* geom = model->m_geom;
    if (!HasContent(model)) {
        BuildPlaceholder(model);
        return;
    }
    model->flagsA |= MODEL_INST_FLAG_LOADED;
    SetAnimatedFlags(model);

    // The first instance of a geometry does the binding, and later ones find the arrays in place.
    // The check and the binding belong together, because BindGeometry relies on the check and does
    // not test again.
    if (!geom->m_stageTexTransforms) {
        if (!CheckBindings(model)) {
            BuildRefused(model);
            return;
        }
        BindGeometry(geom, model->m_skel);
    }
    if ((!geom->m_lodGeosets && !MakeLodGeosets(model)) || !BuildGraphics(model)) {
        BuildRefused(model);
        return;
    }
    // BuildGraphics creates every part with its opaque material. An instance that is already
    // partly transparent is switched over here, once the graphics model exists.
    if (model->opacity != 255)
        MdlBuildApplyMaterials(model);

    // The old level is masked out first, as an OR alone could leave some of its bits standing
    // beside the new value.
    model->flagsB = (model->flagsB & ~MODEL_INST_B_LOD_MASK) | 1;
    if (model->flagsA & MODEL_INST_FLAG_SHOWN)
        model->flagsB |= MODEL_INST_B_READY;

    const u32 fileId = ExtractArchiveFileId(model->m_skel->m_name, nullptr);
    GrModelSetDebugId(model->m_grModel, fileId | (geom->m_name && geom->m_name[0] ? DEBUG_ID_NAMED : DEBUG_ID_UNNAMED));

    const MdlGeometryData& g = geom->m_data;
    const u32 n = TexTransformCount(model->m_skel);
    // The push and pop put the caller's texture transform back once both slots are filled. Slot n
    // and the projection slot must be the numbers BindGeometry wrote into the stages and bindings.
    GrTransPush(GR_TRANSFORM_TEXTURE);
    if (g.geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) {
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrModelSetTexTransform(model->m_grModel, n);
    }
    if (g.geometryFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM) {
        // Clip space (-1 to 1, y up) onto texture space (0 to 1, v down).
        const float scale[3] = {0.5f, -0.5f, 1.0f}, offset[3] = {0.5f, 0.5f, 0.0f};
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrTransScaleTranslate(GR_TRANSFORM_TEXTURE, scale, offset);
        GrModelSetTexTransform(model->m_grModel, ProjectionSlot(geom, model->m_skel));
    }
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
    if (g.geometryFlags & MODEL_GEOMETRY_FLAG_STATIC_TRANSFORM) {
        GrTransPush(GR_TRANSFORM_WORLD);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(model->m_grModel, 0);
        GrTransPop(GR_TRANSFORM_WORLD, 1);
        geom->m_staticTransform = 0;
    }

    BuildLights(model);
    if (!(model->flagsA & MODEL_INST_FLAG_NO_SOUNDS))
        StartAmbientSounds(model);
    if (model->effectModelKind)
        MdlTexSetEffectModel(model, model->effectModelKind);
    // Children can be attached before this model has graphics, when there was no surface to give
    // them. Their surface emitters are pointed at the new graphics model now.
    for (MdlActionPointState& point : model->m_actionPoints)
        if (point.children)
            for (CModel* child : *point.children)
                MdlBuildAttachSurfaceEmitters(model, child, true);
    AttachPermanentModel(model);
}

void MdlBuildApplyMaterials(CModel* model) {
    if (!model->m_grModel || !(model->flagsA & MODEL_INST_FLAG_LOADED))
        return;
    // Full opacity selects the opaque set again, so the same call serves for fading out and for
    // coming back. The flag for materials owned by an effect keeps the opaque set in use even
    // below 255.
    const bool translucent = model->opacity < 255 && !(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
    const MtlSet* set = translucent ? model->m_translucentMtls : model->m_iOpaqueMtls;
    if (!set)
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    const u32 count = MtlSetCount(set);
    auto apply = [&](u32 submodel, u32 index) {
        // A missing material is logged and the part keeps the one it has. This is milder than in
        // BuildGraphics, where the same case refuses the build.
        const HGrMaterial material = index < count ? MtlSetMaterial(set, index) : nullptr;
        if (material)
            GrModelSetMaterial(model->m_grModel, submodel, material);
        else
            LogMsgA(LOG_ERROR, "Model: material %u missing from the set", index);
    };
    for (u32 i = 0; i < g.geosetCount; ++i)
        apply(i, g.geosets[i].material);
    // Part numbers run through geosets, clouds and cloths, so with 3 geosets and 2 clouds the
    // first cloth is part 5. Clouds, lightnings and streaks are passed over and keep the material
    // they were created with.
    const u32 firstCloth = g.geosetCount + g.cloudCount;
    for (u32 i = 0; i < g.clothCount; ++i)
        apply(firstCloth + i, MdlLe32(g.cloths[i] + MODEL_CLOTH_MATERIAL));
}

void MdlBuildAttachSurfaceEmitters(CModel* parent, CModel* child, bool attach) {
    const MdlGeometryData& pg = parent->m_geom->m_data;
    // Leaves early if there is nothing to connect: the child has no geometry or no built clouds,
    // or the parent has no geosets to emit from. The parent's geometry is read before this test,
    // so it must be present.
    if (!child->m_geom || !pg.geosetCount || !child->clouds.Count())
        return;
    const MdlGeometryData& cg = child->m_geom->m_data;
    TArray<u32> submodels;
    // The list names every geoset of the parent, from 0 up. These are also its part numbers,
    // because geosets come first in the part list.
    submodels.SetCountExact(pg.geosetCount);
    for (u32 i = 0; i < pg.geosetCount; ++i)
        submodels[i] = i;
    for (u32 e = 0; e < cg.emitterCount; ++e) {
        // Tests the kind as stored in the file, where 2 stands for the model surface. Other
        // emitters do not take their shape from a parent and are left alone.
        if (MdlLe32(cg.emitters + (u64)e * MODEL_EMITTER_BYTES + MODEL_EMITTER_KIND) != 2)
            continue;
        const HGrCloud cloud = child->clouds[cg.emitterCloud[e]].cloud;
        if (cloud)
            GrCloudSetEmitterModel(cloud, cg.emitterSlot[e], attach ? parent->m_grModel : nullptr, pg.geosetCount,
                                   submodels.Ptr());
    }
}

// Works on a complete build as well as on one that stopped half way, since BuildRefused calls it
// too. The loops take each handle by reference, so the null is written into the array itself.
// Material sets and the geosets of the shared geometry are not touched here.
void MdlBuildRelease(CModel* model) {
    for (HandleRec*& h : model->cloths)
        HandleCloseSafe(h), h = nullptr;
    for (MdlCloudSlot& slot : model->clouds)
        HandleCloseSafe(slot.cloud), slot.cloud = nullptr;
    for (HandleRec*& h : model->lightnings)
        HandleCloseSafe(h), h = nullptr;
    for (HandleRec*& h : model->streaks)
        HandleCloseSafe(h), h = nullptr;
    for (HandleRec*& h : model->lights)
        HandleCloseSafe(h), h = nullptr;
    model->cloths.Clear();
    model->clouds.Clear();
    model->lightnings.Clear();
    model->streaks.Clear();
    model->streakEmitters.Clear();
    model->lights.Clear();
    HandleCloseSafe(model->m_grModel);
    model->m_grModel = nullptr;
    HandleCloseSafe(model->m_grEffectModel);
    model->m_grEffectModel = nullptr;
    for (MdlPlacedSound& sound : model->ambientSounds)
        HandleCloseSafe(sound.sound);
    model->ambientSounds.Clear();
}

void MdlBuildFreeGeometry(CModelGeometry* geom) {
    // The base textures are the material layer's (MdlTexFreeGeometry).
    FreeLodGeosets(geom);
    // Deleting a null pointer does nothing, so a geometry that was never bound can be passed as
    // well. Setting the pointers to null afterwards marks the geometry as unbound for the test in
    // MdlBuild.
    delete[] geom->m_stageTexTransforms;
    delete[] geom->m_mtlColorAnims;
    delete[] geom->m_binColorAnims;
    delete[] geom->m_binConstTracks;
    delete[] geom->m_binTransformSlots;
    geom->m_stageTexTransforms = geom->m_mtlColorAnims = geom->m_binColorAnims = nullptr;
    geom->m_binConstTracks = geom->m_binTransformSlots = nullptr;
}
