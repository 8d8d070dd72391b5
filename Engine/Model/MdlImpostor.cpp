// The impostor manager: per-instance records, the shared picture sets, the
// decision whether the quad is drawn, the cross-fade and the quad itself.
// The sheets, the pictures' regions and their rendering are in
// MdlImpostorSheet.cpp.
#include "Engine/Model/Private/MdlImpostor.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlImpostorSystem.h"
#include "Engine/Model/Private/MdlKey.h"
#include "Engine/Model/Private/MdlShared.h"

namespace {

// cos 15 degrees: the picture camera looks down from 15 degrees above.
constexpr float kCos15 = 0.9659258f;
// The angle table: the unit direction of each sector times cos 15 degrees.
constexpr float kAngles[MODEL_IMPOSTOR_ANGLES][2] = {
    {0.892399f, -0.369644f}, {0.369644f, -0.892399f},  {-0.369644f, -0.892399f}, {-0.892399f, -0.369644f},
    {-0.892399f, 0.369644f}, {-0.369644f, 0.892399f}, {0.369644f, 0.892399f},   {0.892399f, 0.369644f},
};
// The picture camera aims at this height above the model's feet and stands
// this much higher still.
constexpr float kAimHeight = 76.0f;
// The z axis points down here, so both heights are subtracted: the camera ends up at z - 205.4.
constexpr float kCameraRise = 129.4f;
constexpr u32 kQuadLayer = 3;
constexpr u32 kQuadDebugId = 0xC0000000;

ImpostorSystem* s_system = nullptr;

// A zero direction counts as (0, 1).
void Normalize2(float* x, float* y) {
    const float n = *x * *x + *y * *y;
    // Written as a negated test so that a NaN length also takes the default direction.
    if (!(n > 0)) {
        *x = 0;
        *y = 1;
        return;
    }
    const float r = MathFastRecipSqrt(n);
    *x *= r;
    *y *= r;
}

// A record from the free list, back in its table under its old index, or a
// new one appended; records are reused, never freed.
template <class T>
T* TakeRecord(TGrowArray<T*>* freeList, TGrowArray<T*>* table, u32 T::*index) {
    // The record freed last is taken first. It still holds its old contents apart from the index,
    // so the callers save the index, reset the record and write the index back.
    if (const u32 count = freeList->Count()) {
        T* record = (*freeList)[count - 1];
        freeList->SetCount(count - 1);
        (*table)[record->*index] = record;
        return record;
    }
    T* record = new T;
    record->*index = table->Count();
    table->Add(record);
    return record;
}

// The slot of a released record is null until the record is reused, so a stale id trips the last
// assertion during that time.
ImpostorRec* Rec(u32 id) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ASSERTMSG(id, "impostorId");
    ASSERTMSG(id < sys.m_impostors.Count(), "impostorId < m_impostors.Count()");
    ImpostorRec* rec = sys.m_impostors[id];
    ASSERTMSG(rec && rec->index == id, "m_impostors[impostorId]->index == impostorId");
    return rec;
}

// Builds the two roll quaternions about y that MdlImpostorSetTransform blends: q1 from the part of
// the up vector across the facing, q2 from the part along it. An upright model, u = (0, 0, -1),
// gives (0, 0, 0, -1) for both, which is no rotation.
void Rotations(ImpostorRec* rec, const Vec3* u, float fx, float fy) {
    const float s = u->x * fy - fx * u->y;
    const float c = fx * u->x + u->y * fy;
    // Squares that keep their sign: -0.5 becomes -0.25.
    const float s2 = s * std::fabs(s), c2 = c * std::fabs(c);
    float* q[2] = {rec->q1, rec->q2};
    const float v[2] = {s2, c2};
    for (u32 i = 0; i < 2; ++i) {
        if (u->z > 0) {
            q[i][0] = 0, q[i][1] = -1, q[i][2] = 0, q[i][3] = v[i];
        } else {
            q[i][0] = 0, q[i][1] = v[i], q[i][2] = 0, q[i][3] = -1;
        }
        // One of the two components is 1 or -1, so the length is at least 1 and the division
        // cannot meet zero.
        const float m = std::sqrt(q[i][1] * q[i][1] + q[i][3] * q[i][3]);
        q[i][1] /= m;
        q[i][3] /= m;
    }
}

// Instances with the same geometry, skeleton, facing sector and render flag share one set. Each
// call takes one reference, which ReleaseSet gives back. The first user's position and facing stay
// in the set and are the ones its pictures are rendered with.
u32 AcquireSet(CModelGeometry* geom, CModelSkeleton* skel, const Vec3* position, float fx, float fy,
               u32 renderFlag) {
    ImpostorSystem& sys = MdlImpostorSystem();
    Normalize2(&fx, &fy);
    const ImpostorSetKey key = {geom, skel, MdlImpostorFacingSector(fx, fy), renderFlag};
    if (ImpostorTargetSet* existing = sys.m_setHash.Find(key)) {
        ASSERTMSG(existing->count, "existing->count");
        ASSERTMSG(existing->key.skel == skel, "existing->skel == skel");
        ++existing->count;
        return existing->id;
    }
    ImpostorTargetSet* set = TakeRecord(&sys.m_freeSets, &sys.m_targetSetRef, &ImpostorTargetSet::id);
    // The reset below wipes the id, which must go on matching the record's slot in the table.
    const u32 id = set->id;
    *set = {};
    set->key = key;
    set->count = 1;
    set->id = id;
    set->numAngles = MODEL_IMPOSTOR_ANGLES;
    set->binaryOnly = geom->m_data.mtlCount == 0;
    set->position = *position;
    set->facing = {fx, fy, 0};

    const MdlSkeletonData& data = skel->m_data;
    // The skeleton needs at least one cylinder; the first one bounds the whole model for the
    // picture size, the frustum and the quad.
    const MdlCylinder& bound = data.cylinders[0];
    u32 dims[2];
    MdlImpostorPictureSize(bound.radius, bound.top, bound.bottom, dims);
    const float d = data.impostorDistance;
    MdlImpostorFrustum(bound.radius, bound.top, bound.bottom, d, set->frustum, &set->frustumDist);
    for (u32 i = 0; i < MODEL_IMPOSTOR_ANGLES; ++i) {
        ImpostorTarget& t = set->targets[i];
        // With d = 1000, angle 0 puts the camera at (892.4, -369.6) from the model, a horizontal
        // distance of 965.9, which is 1000 times cos 15 degrees.
        t.cameraPos = {position->x + d * kAngles[i][0], position->y + d * kAngles[i][1],
                       position->z - kAimHeight - kCameraRise};
        t.width = dims[0];
        t.height = dims[1];
    }
    // Added only now because the hash is computed from the key, which has to be filled in first
    // and stay unchanged until the set is removed.
    sys.m_setHash.Add(set);
    return id;
}

void ReleaseSet(u32 id) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ImpostorTargetSet* set = MdlImpostorSet(id);
    ASSERTMSG(set->count, "count");
    // Other users still need the pictures; only the last one takes the set apart.
    if (--set->count)
        return;
    for (u32 angle = 0; angle < set->numAngles; ++angle)
        if (set->targets[angle].renderTarget)
            MdlImpostorReleaseRegion(set, angle);
    // Releasing a region does not move its sheet between the lists. This brings sheets that have
    // room again back to where allocations look.
    MdlImpostorSortSheets();
    sys.m_setHash.Remove(set);
    // The table slot keeps pointing at the record, so loops over the table meet sets with a count
    // of 0 and have to allow for them.
    sys.m_freeSets.Add(set);
}

void CreateQuad(ImpostorRec* rec) {
    const ImpostorTargetSet* set = MdlImpostorSet(rec->targetSet);
    const CModelSkeleton* skel = set->key.skel;
    const MdlCylinder& bound = skel->m_data.cylinders[0];
    // The frustum rectangle is measured at frustumDist. This factor brings it to the camera's
    // horizontal distance, so that the quad has the size the model has in its picture.
    const float k = skel->m_data.impostorDistance * kCos15 / set->frustumDist;
    // The middle of the cylinder with z down: bottom 0 and top 100 give -50.
    const float e0 = (-bound.bottom - bound.top) / 2;
    const float f = (k * set->frustum[3] - k * set->frustum[1]) / 2;
    const float l = k * set->frustum[0], r = k * set->frustum[2];
    // With z down, e0 - f is the upper edge, and it carries v = 1; ShowPicture's texture transform
    // turns v over to match.
    const float vertices[4][5] = {
        {l, 0, e0 - f, 1, 1},
        {r, 0, e0 - f, 0, 1},
        {l, 0, e0 + f, 1, 0},
        {r, 0, e0 + f, 0, 0},
    };
    static const u16 kIndices[6] = {0, 2, 1, 1, 2, 3};
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_XYZ_TEX1, vertices, 6, kIndices, 0);
    ASSERTMSG(geoset, "geoset");
    HGrMaterial material = MdlImpostorDummyMaterial();
    // Invisible until the cross-fade gives it an alpha.
    const u32 colour = 0x00FFFFFF;
    rec->grImpostor = GrModelCreate(1, &geoset, &material, nullptr, &colour);
    HandleClose(geoset);
    // Null although the quad carries the dummy: it differs from any picture's material, so the
    // next ShowPicture sets both material and region.
    rec->mtl = nullptr;
    rec->alpha = 0;
    MdlImpostorSetQuadAlpha(rec->grImpostor, 0);
    GrModelSetLayer(rec->grImpostor, kQuadLayer);
    GrModelSetDebugId(rec->grImpostor, ExtractArchiveFileId(skel->m_name, nullptr) | kQuadDebugId);
}

}  // namespace

// --- the manager's state ---

ImpostorSystem& MdlImpostorSystem() {
    // Made on first use, so callers need no start-up order to reach the tables.
    if (!s_system) {
        s_system = new ImpostorSystem;
        // Index 0 of both tables is reserved: id 0 means none.
        s_system->m_impostors.Add(nullptr);
        s_system->m_targetSetRef.Add(nullptr);
    }
    return *s_system;
}

// A released set is still found under its id, with a count of 0, until its record is taken again.
ImpostorTargetSet* MdlImpostorSet(u32 id) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ASSERTMSG(id, "targetId");
    ASSERTMSG(id < sys.m_targetSetRef.Count(), "targetId < m_targetSetRef.Count()");
    return sys.m_targetSetRef[id];
}

// Leaves each record as if it had no quad yet. The functions that need one call CreateQuad when
// they find grImpostor null, and the fade is kept, so the cross-fade goes on where it was.
void MdlImpostorCloseQuads() {
    ImpostorSystem& sys = MdlImpostorSystem();
    for (ImpostorRec* rec : sys.m_impostors) {
        if (!rec || !rec->grImpostor)
            continue;
        HandleClose(rec->grImpostor);
        rec->grImpostor = nullptr;
        rec->mtl = nullptr;
        rec->alpha = 0;
    }
}

// Covers the set's quads whatever angle they show. A quad whose own picture still exists gets it
// back at its next shown update, because rec->mtl then differs from the picture's material.
void MdlImpostorShowDummy(const ImpostorTargetSet* set) {
    ImpostorSystem& sys = MdlImpostorSystem();
    HGrMaterial dummy = MdlImpostorDummyMaterial();
    for (ImpostorRec* rec : sys.m_impostors) {
        if (!rec || rec->targetSet != set->id || !rec->grImpostor || !rec->mtl || rec->mtl == dummy)
            continue;
        GrModelSetMaterial(rec->grImpostor, 0, dummy);
        rec->mtl = dummy;
    }
}

// Sector and render flag are left out, so sets that differ only in those share a hash value and
// have to be told apart by the full key.
u32 ImpostorTargetSet::Hash(const ImpostorSetKey& key) {
    // The byte hash of the geometry and skeleton words.
    u32 h = 0x325D1EAE;
    const unsigned_ptr words[2] = {(unsigned_ptr)key.geom, (unsigned_ptr)key.skel};
    for (unsigned_ptr word : words)
        for (u32 i = 0; i < sizeof word; ++i)
            h += g_hashTable[h >> 24] ^ g_hashTable[(word >> (8 * i)) & 0xFF] ^ (h >> 6);
    return h;
}

// --- the geometry of pictures ---

u32 MdlImpostorFacingSector(float x, float y) {
    // Eight sectors of 45 degrees, chosen by signs and by the longer axis, so the length of the
    // vector does not matter. (0.6, 0.8) gives 2, (0.8, 0.6) gives 3 and (0.8, -0.6) gives 4.
    // Entry n of kAngles points opposite to sector n: the direction from camera to model thus
    // picks the picture taken from the camera's side.
    if (std::fabs(x) <= std::fabs(y))
        return y > 0 ? (x >= 0 ? 2 : 1) : (x >= 0 ? 5 : 6);
    return y > 0 ? (x >= 0 ? 3 : 0) : (x >= 0 ? 4 : 7);
}

void MdlImpostorPictureSize(float radius, float top, float bottom, u32 dims[2]) {
    const float height = std::fabs(top - bottom);
    if (radius <= 45 && height <= 90) {
        dims[0] = dims[1] = 32;
        return;
    }
    dims[0] = dims[1] = 64;
    // Radius 100 and height 40 give 64 by 32, radius 20 and height 100 give 32 by 64, and radius
    // 50 with height 80 stays 64 by 64.
    if (radius > 2 * height)
        dims[1] = 32;
    else if (height > 4 * radius)
        dims[0] = 32;
}

// One camera, placed along x, stands for all eight angles. The rectangle is the extent of the
// cylinder's bounding box as seen from there, ordered least x, least y, greatest x, greatest y.
void MdlImpostorFrustum(float radius, float top, float bottom, float impostorDistance, float rect[4],
                        float* distance) {
    const Vec3 eye = {impostorDistance * kCos15, 0, -kAimHeight - kCameraRise};
    const Vec3 up = {0, 0, -1};
    Vec3 dir;
    MathNormalize(&dir, {-eye.x, -eye.y, -kAimHeight - eye.z});
    GrMatrix look;
    look.SetLookDir(&eye, &dir, &up);
    Vec3 corners[8];
    for (u32 i = 0; i < 8; ++i) {
        const float x = (i & 1) ? radius : -radius, y = (i & 2) ? radius : -radius;
        const float z = (i & 4) ? -top : -bottom;
        const float* m[3] = {look.m[0], look.m[1], look.m[2]};
        corners[i] = {m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                      m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                      m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]};
    }
    // The depth of the farthest corner becomes the plane on which the rectangle is measured.
    float d = corners[0].z;
    for (const Vec3& c : corners)
        d = std::fmax(d, c.z);
    for (u32 i = 0; i < 8; ++i) {
        // Projects the corner onto that plane: x = 30 at depth 900 becomes 33.3 when d is 1000.
        // Each corner must lie in front of the camera, since its depth is the divisor.
        const float x = corners[i].x * d / corners[i].z, y = corners[i].y * d / corners[i].z;
        // The first corner starts the bounds; starting from zero would force the view axis into
        // the rectangle.
        if (!i) {
            rect[0] = rect[2] = x;
            rect[1] = rect[3] = y;
            continue;
        }
        rect[0] = std::fmin(rect[0], x);
        rect[1] = std::fmin(rect[1], y);
        rect[2] = std::fmax(rect[2], x);
        rect[3] = std::fmax(rect[3], y);
    }
    *distance = d;
}

// --- records ---

u32 MdlImpostorCreate(CModelGeometry* geom, CModelSkeleton* skel, const Vec3* position, float forwardX,
                      float forwardY, float, const Vec3* up, u32 numAngles, u32 renderFlag) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ImpostorRec* rec = TakeRecord(&sys.m_freeRecs, &sys.m_impostors, &ImpostorRec::index);
    const u32 newIndex = rec->index;
    ASSERTMSG(newIndex, "newIndex");
    *rec = {};
    rec->index = newIndex;
    rec->numAngles = numAngles;
    rec->position = *position;
    rec->lastFadeTime = -1;
    // -1 marks a fade not yet begun; the first update then jumps straight to one end instead of
    // blending.
    rec->fade = -1;
    Normalize2(&forwardX, &forwardY);
    Rotations(rec, up, forwardX, forwardY);
    rec->targetSet = AcquireSet(geom, skel, position, forwardX, forwardY, renderFlag);
    // Needs the set from the line above, whose frustum gives the quad its size.
    CreateQuad(rec);
    return newIndex;
}

u32 MdlImpostorRelease(u32 id) {
    if (!id)
        return 0;
    ImpostorRec* rec = Rec(id);
    // Done while the record is still in the table with its quad: if this was the last user, the
    // quad is switched to the dummy before the picture's material is closed.
    ReleaseSet(rec->targetSet);
    rec->targetSet = 0;
    HandleCloseSafe(rec->grImpostor);
    rec->grImpostor = nullptr;
    rec->mtl = nullptr;
    ImpostorSystem& sys = MdlImpostorSystem();
    ASSERTMSG(sys.m_impostors[id]->index == id, "m_impostors[impostorId]->index == impostorId");
    // Loops over the table skip the empty slot until TakeRecord fills it again.
    sys.m_impostors[id] = nullptr;
    // Kept for reuse under the same id.
    sys.m_freeRecs.Add(rec);
    return 1;
}

void MdlImpostorSetPlacement(u32 id, const Vec3* position, float forwardX, float forwardY, const Vec3* up) {
    if (!id)
        return;
    ImpostorRec* rec = Rec(id);
    rec->position = *position;
    Normalize2(&forwardX, &forwardY);
    const ImpostorTargetSet* set = MdlImpostorSet(rec->targetSet);
    // Within the same sector the set and both rotations are kept and only the position changes.
    if (MdlImpostorFacingSector(forwardX, forwardY) == set->key.sector)
        return;
    // Copied before the release: if this was the set's last user, AcquireSet may take that very
    // record from the free list and reset it, key included. The quad can stay, as its size depends
    // on the skeleton alone.
    CModelGeometry* geom = const_cast<CModelGeometry*>(set->key.geom);
    CModelSkeleton* skel = const_cast<CModelSkeleton*>(set->key.skel);
    const u32 renderFlag = set->key.renderFlag;
    ReleaseSet(rec->targetSet);
    rec->targetSet = AcquireSet(geom, skel, position, forwardX, forwardY, renderFlag);
    Rotations(rec, up, forwardX, forwardY);
}

i32 MdlImpostorGetFade(u32 id) {
    return Rec(id)->fade;
}

HGrModel MdlImpostorGetModel(u32 id) {
    return Rec(id)->grImpostor;
}

// --- the decision ---

namespace {

void StepFade(ImpostorRec* rec, bool use, i32 now, u32 flags) {
    if (rec->fade == -1) {
        rec->fade = use ? MDL_IMPOSTOR_FADE_RANGE : 0;
        rec->lastFadeTime = now;
    }
    // The time stamp is left alone, so the first step after a hold covers the held time too.
    if (flags & MDL_IMPOSTOR_UPDATE_HOLD)
        return;
    // The clock wraps: the elapsed time is the difference of the words.
    const i64 elapsed = (i32)((u32)now - (u32)rec->lastFadeTime);
    // One clock unit is one step of the fade: 100 after 40 units becomes 140 when the quad is used
    // and 60 otherwise, before the clamp. The 64-bit sum cannot overflow.
    i64 fade = rec->fade + (use ? elapsed : -elapsed);
    rec->lastFadeTime = now;
    fade = fade < 0 ? 0 : fade > MDL_IMPOSTOR_FADE_RANGE ? MDL_IMPOSTOR_FADE_RANGE : fade;
    rec->fade = (i32)fade;
}

void ShowPicture(ImpostorRec* rec, const ImpostorTarget& target) {
    // The same material means the same region, since releasing or redrawing a picture first
    // switches its quads to the dummy. The transforms below are then still right.
    if (rec->mtl == target.mtl)
        return;
    GrModelSetMaterial(rec->grImpostor, 0, target.mtl);
    rec->mtl = target.mtl;
    // The region inset so that filtering does not reach its neighbours.
    constexpr float kInset = 0.006f;
    const float u0 = target.texRect[0] + kInset, v0 = target.texRect[1] + kInset;
    const float u1 = target.texRect[2] - kInset, v1 = target.texRect[3] - kInset;
    // Turns v over: for a region from 0.25 to 0.5, v = 0 maps to 0.75 and v = 1 to 0.5.
    const float scale[3] = {u1 - u0, -(v1 - v0), 1};
    const float offset[3] = {u0, 1 - v0, 0};
    GrTransPush(GR_TRANSFORM_TEXTURE);
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    GrTransScaleTranslate(GR_TRANSFORM_TEXTURE, scale, offset);
    GrModelSetTexTransform(rec->grImpostor, 0);
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
    // The GLES back end keeps render targets the right way up: its material
    // maps the quad straight onto the region.
    const float regionScale[3] = {u1 - u0, v1 - v0, 1};
    const float regionOffset[3] = {u0, v0, 0};
    MdlImpostorSetQuadRegion(rec->grImpostor, regionScale, regionOffset);
}

}  // namespace

// Returns 1 when the quad is to be drawn. The considered flag is only ever set here, never
// cleared, so the caller has to start it at 0.
u32 MdlImpostorUpdate(u32 id, const Vec3* camera, float switchDistSq, i32 now, u32 flags, u32* considered) {
    ImpostorRec* rec = Rec(id);
    ImpostorTargetSet* set = MdlImpostorSet(rec->targetSet);
    const float dx = rec->position.x - camera->x, dy = rec->position.y - camera->y;
    const float dz = rec->position.z - camera->z;
    const float dist2 = dx * dx + dy * dy + dz * dz;
    float x = dx, y = dy;
    Normalize2(&x, &y);
    const u32 angle = MdlImpostorFacingSector(x, y);
    ASSERTMSG(angle < set->numAngles, "angle < m_targetSetRef[targetId]->numAngles");
    ImpostorTarget& target = set->targets[angle];

    const bool room = MdlImpostorHasRoom(target.width, target.height);
    const bool near = dist2 < switchDistSq;
    // A far model without a picture or room for one fades back to its geometry.
    const bool use = !near && (room || target.status == IMP_STATUS_HELD);
    StepFade(rec, use, now, flags);
    if ((flags & MDL_IMPOSTOR_UPDATE_QUAD_ONLY) && near)
        return 0;
    if (!(flags & MDL_IMPOSTOR_UPDATE_HOLD) && !(near && rec->fade == 0)) {
        // The counters belong to one clock value; the first use at a new time starts them again.
        // Rebalance ranks pictures by the count and ignores those whose time is not the current
        // one.
        if (target.useTime != now) {
            target.useTime = now;
            target.useCount = 0;
            target.priority = 0;
        }
        ++target.useCount;
        target.priority = target.priority > rec->fade ? target.priority : rec->fade;
    }
    *considered = 1;
    // The use is already counted above, so a picture that finds no room now can still be given a
    // region by Rebalance.
    if (target.status == IMP_STATUS_NOT_AVAILABLE && !room)
        return 0;
    // A near model that has faded back in shows no quad: no picture is
    // made for it.
    if (near && rec->fade == 0)
        return 0;
    if (!rec->grImpostor)
        CreateQuad(rec);
    // The picture is rendered right after its region is taken, since a region alone has no
    // material to show.
    if (target.status == IMP_STATUS_NOT_AVAILABLE && MdlImpostorAllocRegion(set, angle))
        MdlImpostorRender(set, angle);
    // The room test and the allocation look at the same free sheets.
    ASSERTMSG(target.status == IMP_STATUS_HELD && target.mtl, "mtl");
    ShowPicture(rec, target);
    return 1;
}

// --- the quad ---

void MdlImpostorSetTransform(u32 id, const float rows[3][4], const float viewDir[2], float scale) {
    ImpostorRec* rec = Rec(id);
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    const float* p = &rec->position.x;
    float placed[3][4];
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c)
            placed[r][c] = rows[r][c];
        // The translation comes from the record; the fourth column of the rows passed in is
        // ignored.
        placed[r][3] = p[r];
    }
    GrTransMultiply(GR_TRANSFORM_WORLD, placed[0], placed[1], placed[2]);
    // The quad rolls with the model's up vector, the more the more the
    // viewer looks along y.
    float q1[4] = {rec->q1[0], rec->q1[1], rec->q1[2], rec->q1[3]};
    // The square used as blend weight below loses the sign of the view direction, so it is put
    // into the rotation here. A y of 0.6 or -0.6 both weigh 0.36.
    if (viewDir[1] > 0)
        q1[1] = -q1[1];
    float q[4];
    MdlQuatNlerp(rec->q2, q1, viewDir[1] * viewDir[1], q);
    const float origin[3] = {0, 0, 0};
    float turn[3][4];
    MdlQuatRows(q, origin, turn);
    GrTransMultiply(GR_TRANSFORM_WORLD, turn[0], turn[1], turn[2]);
    if (scale != 1.0f)
        GrTransScale(GR_TRANSFORM_WORLD, scale);
    if (!rec->grImpostor)
        CreateQuad(rec);
    // Has to come before the pop, while the world stack still holds the quad's matrix.
    GrModelSetTransform(rec->grImpostor, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

// Splits the opacity between quad and model: 255 at half fade gives the quad 127 and the model the
// remaining 128. An update must have begun the fade first, as it is -1 until then. The result is
// nonzero once the quad has faded in fully.
u32 MdlImpostorSetAlpha(u32 id, float opacity, u32* modelAlpha) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ASSERTMSG(id != 0, "impostorId != 0");
    ASSERTMSG(id < sys.m_impostors.Count(), "impostorId < m_impostors.Count()");
    ImpostorRec* rec = Rec(id);
    const float ratio = (float)rec->fade / (float)MDL_IMPOSTOR_FADE_RANGE;
    const u32 quadAlpha = (u32)(ratio * opacity) & 0xFF;
    const float rest = opacity - (float)quadAlpha;
    *modelAlpha = rest > 0 ? (u32)rest : 0;
    if (quadAlpha != rec->alpha) {
        rec->alpha = (u8)quadAlpha;
        if (!rec->grImpostor)
            CreateQuad(rec);
        const u32 colour = quadAlpha << 24 | 0xFFFFFF;
        GrModelSetSubmodelColor(rec->grImpostor, 0, &colour);
        MdlImpostorSetQuadAlpha(rec->grImpostor, quadAlpha);
    }
    return rec->fade >= MDL_IMPOSTOR_FADE_RANGE;
}

// --- queries for tests ---

const ImpostorRec* MdlImpostorGetRec(u32 id) {
    return Rec(id);
}

const ImpostorTargetSet* MdlImpostorGetTargetSet(u32 id) {
    return MdlImpostorSet(id);
}
