// The skeleton pose: bone matrices from key tracks (single, cross-fade and
// deformer poses), the action points, and the visibility tracks.
#include <cstring>
#include <iterator>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrEffect.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlEffect.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlKey.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlView.h"

namespace {

// Builds a model's bone matrices for its current time and updates what hangs on them: child
// models, action points, emitters, streaks and lights. MdlAnimPoseMatrices walks the nodes in
// order over a stack of matrices, poses each bone on its parent with SinglePose or BlendPose, and
// serves the bone's light and action points before storing its matrix. PoseCursors carries the
// place in the attached lists from bone to bone, so those lists have to follow node order.
// MdlAnimVisibility works apart from this and switches targets when a track's bit in
// visibilityMask changes.
constexpr float IDENTITY_QUAT[4] = {0, 0, 0, 1};
constexpr float UNIT_SCALE[3] = {1, 1, 1};

// Bone i of a track source; an animation file with fewer bones animates none of the rest.
const MdlNode* BoneOf(const CModelSkeleton* source, u32 i) {
    return i < source->m_data.nodeCount ? &source->m_data.nodes[i] : nullptr;
}

void Multiply(GrMatrix* m, const float rows[3][4]) {
    GrMatrix r;
    r.SetRows(rows[0], rows[1], rows[2]);
    m->SetProduct(*m, r);
}

// The rows of a normalised quaternion are orthonormal, so of the matrix
// classification only the rotation bit can come out set; rows that are not
// finite end as identity in the graphics model whatever their bits.
inline void Rotate(GrMatrix* m, const GrMatrix& parent, const float rows[3][4]) {
    const bool turned =
        rows[0][1] != 0 || rows[0][2] != 0 || rows[1][0] != 0 || rows[1][2] != 0 || rows[2][0] != 0 || rows[2][1] != 0;
    m->SetProductRows(parent, rows[0], rows[1], rows[2], turned ? (u32)GR_MATRIX_ROTATION : 0u);
}

// Inline: every bone moves back from its pivot. The offset is read once,
// so that the stores into m need not reload it.
inline void Translate(GrMatrix* m, const float t[3]) {
    const float x = t[0], y = t[1], z = t[2];
    float(*r)[4] = m->m;
    // Only the last column changes: the offset is turned by the 3x3 part and added to it. With m
    // turned a quarter about z (first row 0, -1, 0, second row 1, 0, 0), an offset of (2, 0, 0)
    // adds (0, 2, 0).
    const float t0 = r[0][0] * x + r[0][1] * y + r[0][2] * z;
    const float t1 = r[1][0] * x + r[1][1] * y + r[1][2] * z;
    const float t2 = r[2][0] * x + r[2][1] * y + r[2][2] * z;
    r[0][3] += t0;
    r[1][3] += t1;
    r[2][3] += t2;
}

void Scale(GrMatrix* m, const float s[3]) {
    const float rows[3][4] = {{s[0], 0, 0, 0}, {0, s[1], 0, 0}, {0, 0, s[2], 0}};
    Multiply(m, rows);
}

void TurnToView(GrMatrix* m, u32 boneFlags) {
    float rows[3][4];
    // Without a billboard matrix from the view, m keeps its animated rotation.
    if (!MdlViewBillboard((boneFlags & MODEL_NODE_FLAG_UPRIGHT_BILLBOARD) != 0, rows))
        return;
    // The bone's own rotation has to go first, or the turn towards the view would be combined with
    // it.
    m->RemoveParts(GR_MATRIX_REMOVE_ROTATION);
    Multiply(m, rows);
}

// Inline: few bones face the view.
inline void Billboard(GrMatrix* m, u32 boneFlags) {
    if (boneFlags & (MODEL_NODE_FLAG_BILLBOARD | MODEL_NODE_FLAG_UPRIGHT_BILLBOARD))
        TurnToView(m, boneFlags);
}

// A bone's three-float track at t; false (out untouched) without the bone or keys.
template <MdlTrack MdlNode::*Track>
[[gnu::always_inline]] inline bool Sample3(const MdlNode* bone, i32 t, float out[3]) {
    // The null test comes first, so a missing bone is never read. BlendPose relies on out staying
    // untouched, because it fills in the defaults beforehand.
    return bone && MdlTrackSample3((bone->*Track).count, (bone->*Track).times, (bone->*Track).values, t, out);
}

// One sequence at time t, built on parent (m is another matrix).
void SinglePose(GrMatrix* m, const GrMatrix& parent, const float pivot[3], u32 boneFlags, const MdlNode* bone,
                i32 t) {
    // The bone is moved to its pivot plus the keyed offset, so that rotation and scale act around
    // the pivot. The caller takes the pivot off again afterwards.
    float p[3] = {pivot[0], pivot[1], pivot[2]};
    float v[3], q[4];
    if (Sample3<&MdlNode::translation>(bone, t, v))
        for (u32 k = 0; k < 3; ++k)
            p[k] += v[k];
    if (bone && MdlTrackSampleQuat(bone->rotation.count, bone->rotation.times, bone->rotation.values, t, q)) {
        float rows[3][4];
        MdlQuatRows(q, p, rows);
        Rotate(m, parent, rows);
    } else {
        *m = parent;
        Translate(m, p);
    }
    Billboard(m, boneFlags);
    // Scale is applied last, so it works along the bone's own axes and leaves the position alone.
    if (Sample3<&MdlNode::scale>(bone, t, v))
        Scale(m, v);
}

// Bone a at ta mixed with bone b at tb by v (0: a alone).
void BlendPose(GrMatrix* m, const float pivot[3], u32 boneFlags, const MdlNode* a, i32 ta, const MdlNode* b, i32 tb,
               float v) {
    float ta3[3] = {0, 0, 0}, tb3[3] = {0, 0, 0};
    Sample3<&MdlNode::translation>(a, ta, ta3);
    Sample3<&MdlNode::translation>(b, tb, tb3);
    float p[3];
    // With v = 0.25, offsets of 4 in a and 8 in b give 0.75 * 4 + 0.25 * 8 = 5, added to the
    // pivot.
    for (u32 k = 0; k < 3; ++k)
        p[k] = pivot[k] + (1.0f - v) * ta3[k] + v * tb3[k];
    float qa[4], qb[4];
    std::memcpy(qa, IDENTITY_QUAT, sizeof qa);
    std::memcpy(qb, IDENTITY_QUAT, sizeof qb);
    const bool ra = a && MdlTrackSampleQuat(a->rotation.count, a->rotation.times, a->rotation.values, ta, qa);
    const bool rb = b && MdlTrackSampleQuat(b->rotation.count, b->rotation.times, b->rotation.values, tb, qb);
    // One keyed side is enough; the other then enters the mix as the identity quaternion. With
    // neither keyed, a plain move saves the matrix product.
    if (ra || rb) {
        float q[4], rows[3][4];
        MdlQuatNlerp(qa, qb, v, q);
        MdlQuatRows(q, p, rows);
        Rotate(m, *m, rows);
    } else {
        Translate(m, p);
    }
    Billboard(m, boneFlags);
    float sa[3], sb[3];
    std::memcpy(sa, UNIT_SCALE, sizeof sa);
    std::memcpy(sb, UNIT_SCALE, sizeof sb);
    const bool ha = Sample3<&MdlNode::scale>(a, ta, sa);
    const bool hb = Sample3<&MdlNode::scale>(b, tb, sb);
    if (ha || hb) {
        float s[3];
        for (u32 k = 0; k < 3; ++k)
            s[k] = v * sb[k] + (1.0f - v) * sa[k];
        Scale(m, s);
    }
}

// The next unread record of each list. One set lives for a whole pose and its counters only go up,
// so a record is served at most once.
struct PoseCursors {
    u32 actionPoint = 0;
    u32 emitter = 0;
    u32 streak = 0;
    u32 light = 0;
};

void PlaceChildren(MdlActionPointState* state, const GrMatrix& m, const Vec3& local) {
    if (!state->children)
        return;
    for (CModel* child : *state->children) {
        // A world-placed child gets its position and axes in world space, written to its own
        // fields. Any other child keeps the local offset as its position, and its graphics model
        // gets the composed matrix instead.
        if (child->flagsA & MODEL_INST_FLAG_WORLD_PLACED) {
            Vec3 p = local, dirs[2] = {{0, 1, 0}, {0, 0, -1}};
            // This overwrites the shared world transform; MdlAnimPoseMatrices loads the base again
            // once all bones are done.
            GrTransLoad(GR_TRANSFORM_WORLD, &m);
            GrTransTransformPoints(GR_TRANSFORM_WORLD, false, 1, &p);
            GrTransTransformVectors(GR_TRANSFORM_WORLD, false, 2, dirs);
            child->position = p;
            child->forward = dirs[0];
            child->up = dirs[1];
            child->flagsA |= MODEL_INST_FLAG_CHANGED | MODEL_INST_FLAG_ORIENTED;
            if (child->impostor)
                MdlImpostorSetPlacement(child->impostor, &child->position, child->forward.x, child->forward.y, &child->up);
        } else {
            GrMatrix at;
            at.SetTranslated(m, &local);
            if (child->m_grModel) {
                GrTransLoad(GR_TRANSFORM_WORLD, &at);
                GrModelSetTransform(child->m_grModel, 0);
            }
            child->position = local;
        }
    }
}

void ActionPoint(CModel* model, u32 index, const GrMatrix& m, PoseCursors* cursors) {
    const MdlSkeletonData& skel = model->m_skel->m_data;
    const MdlActionPoint& record = skel.actionPoints[index];
    const Vec3 local = {record.pos[0], record.pos[1], record.pos[2]};
    // The state is optional: a point beyond the instance's array is not recorded, but its emitters
    // and streaks are still served below.
    if (index < model->m_actionPoints.Count()) {
        MdlActionPointState* state = &model->m_actionPoints[index];
        PlaceChildren(state, m, local);
        // The point and the bone's forward (0, 1, 0) in world space.
        const auto& r = m.m;
        state->position = {r[0][0] * local.x + r[0][1] * local.y + r[0][2] * local.z + r[0][3],
                           r[1][0] * local.x + r[1][1] * local.y + r[1][2] * local.z + r[1][3],
                           r[2][0] * local.x + r[2][1] * local.y + r[2][2] * local.z + r[2][3]};
        state->key = record.key;
        // The second column is m applied to (0, 1, 0). It is not normalised, so a bone scaled by 2
        // gives a direction of length 2.
        state->direction = {r[0][1], r[1][1], r[2][1]};
    }
    if (!model->m_geom)
        return;
    const MdlGeometryData& geom = model->m_geom->m_data;
    GrMatrix at;
    at.SetTranslated(m, &local);
    // Takes the run of emitters that name this point and stops at the first that names another, so
    // the records must be sorted by action point. With points 0, 0, 2, point 0 takes two emitters,
    // point 1 none and point 2 one.
    while (cursors->emitter < geom.emitterCount &&
           MdlLe32(geom.emitters + (u64)cursors->emitter * MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT) == index)
        MdlEffectEmitterTransform(model, cursors->emitter++, at);
    while (cursors->streak < geom.streakCount &&
           MdlLe32(geom.streaks + (u64)cursors->streak * MODEL_STREAK_BYTES + MODEL_STREAK_ACTION_POINT) == index)
        MdlEffectStreakFrame(model, cursors->streak++, m);
}

// Switches everything one visibility track controls. Without geometry, or for a track that has no
// list, nothing happens.
void SetTargets(CModel* model, u32 track, bool on) {
    if (!model->m_geom || track >= model->m_geom->m_data.visListCount)
        return;
    const MdlGeometryData& geom = model->m_geom->m_data;
    const u8* list = geom.visLists[track];
    const u32 count = MdlLe32(list);
    const bool mirror = model->m_grEffectModel && (model->flagsA & MODEL_INST_FLAG_EFFECT_MIRRORS);
    for (u32 i = 0; i < count; ++i) {
        // The list is a 32-bit count followed by pairs of kind and index, 8 bytes each: entry 1
        // has its kind at byte 12 and its index at byte 16.
        const u32 kind = MdlLe32(list + 4 + 8 * i), index = MdlLe32(list + 8 + 8 * i);
        u32 submodel;
        switch (kind) {
        case MODEL_VIS_LIGHT:
            if (index < model->lights.Count() && model->lights[index]) {
                if (on)
                    GrLightEnable(model->lights[index]);
                else
                    GrLightDisable(model->lights[index]);
            }
            // Continues the loop over the list, not just the switch: lights, clouds and action
            // points have no submodel to show or hide below.
            continue;
        case MODEL_VIS_CLOUD:
            if (index < model->clouds.Count())
                model->clouds[index].enabled = on;
            continue;
        case MODEL_VIS_ACTION_POINT:
            if (index < model->m_actionPoints.Count())
                model->m_actionPoints[index].enabled = on;
            continue;
        // Cloth submodels are numbered after the geosets and clouds: with 3 geosets and 2 clouds,
        // cloth 1 is submodel 6.
        case MODEL_VIS_CLOTH: submodel = geom.geosetCount + geom.cloudCount + index; break;
        case MODEL_VIS_GEOSET:
        case MODEL_VIS_GEOSET_ALT: submodel = index; break;
        default:
            // The loader refuses other kinds; a list that still has one changes nothing.
            LogMsgA(LOG_ERROR, "Model: visibility target of kind %u ignored", kind);
            continue;
        }
        if (model->m_grModel)
            GrModelSetSubmodelVisible(model->m_grModel, submodel, on);
        if (mirror)
            GrModelSetSubmodelVisible(model->m_grEffectModel, submodel, on);
    }
}

}  // namespace

// Finds the skeleton that holds a sequence's tracks. Index 0 means the model's own, and n means
// entry n - 1 of its lineage. The result is null without a sequence or skeleton, or when the index
// is out of range.
const CModelSkeleton* MdlAnimSequenceSource(const CModel* model, const MdlSequence* sequence) {
    if (!sequence || !model->m_skel)
        return nullptr;
    if (!sequence->skeletonIndex)
        return model->m_skel;
    const u32 index = sequence->skeletonIndex - 1;
    if (index >= model->m_skel->m_lineageCount || !model->m_skel->m_lineage)
        return nullptr;
    return model->m_skel->m_lineage[index];
}


// Here w is the share of the previous sequence, so 0.25 mixes a quarter of it into the current
// one. A false result comes with an empty list if a skeleton is lacking, or with the matrices
// stored so far if a bone's pop count is bad.
bool MdlAnimPoseMatrices(CModel* model, float w, const GrMatrix& base, TGrowArray<GrMatrix>* out) {
    if (!model->m_skel) {
        out->SetCount(0);
        return false;
    }
    const MdlSkeletonData& skel = model->m_skel->m_data;
    const CModelSkeleton* first = MdlAnimSequenceSource(model, model->current.sequence);
    // At w = 0 the previous sequence is not looked up, so a model that has none can still be
    // posed.
    const CModelSkeleton* second = w != 0 ? MdlAnimSequenceSource(model, model->previous.sequence) : first;
    if (!first || !second) {
        out->SetCount(0);
        LogMsgA(LOG_ERROR, "Model: '%S' has no skeleton for its sequence; pose kept", model->m_skel->m_name);
        return false;
    }
    // Sized once and cut to the bones stored, not grown a bone at a time;
    // what a pose of the same skeleton left is overwritten, not cleared.
    out->SetCount(skel.nodeCount);
    u32 stored = 0;
    // Taken after SetCount, since resizing may move the storage; the list must not grow while this
    // pointer is in use.
    GrMatrix* const bones = out->Ptr();
    const i32 t1 = model->current.time, t2 = model->previous.time;
    const MdlDeformer* deformers = model->deformers.Ptr();
    const u32 deformerCount = model->deformers.Count();
    PoseCursors cursors;
    // The transform stack the bones walk: stack[depth - 1] is the last bone
    // (base before the first), and a bone's pop count returns to an earlier
    // one before it builds on it in the slot above. It lives on the stack
    // for the usual skeleton: a crowd poses every frame.
    GrMatrix fewSlots[32];
    std::vector<GrMatrix> manySlots;
    GrMatrix* stack = fewSlots;
    // The stack needs one slot more than there are bones, for the base: 31 bones in a single chain
    // fill all 32 slots, and 32 bones go to the vector.
    if (skel.nodeCount >= std::size(fewSlots)) {
        manySlots.resize((size_t)skel.nodeCount + 1);
        stack = manySlots.data();
    }
    stack[0] = base;
    u32 depth = 1;
    bool ok = true;
    for (u32 i = 0; i < skel.nodeCount; ++i, ++depth) {
        const MdlNode& node = skel.nodes[i];
        const u32 pop = node.flags & MODEL_NODE_POP_MASK;
        // Popping depth levels or more would remove the base and leave the bone without a parent.
        // The first bone, at depth 1, may therefore pop nothing.
        if (pop >= depth) {
            LogMsgA(LOG_ERROR, "Model: bone %u of '%S' pops %u levels of %u", i, model->m_skel->m_name, pop,
                    depth - 1);
            ok = false;
            break;
        }
        // After bone 0 and its child bone 1, depth is 3. A pop of 1 makes it 2, so the next bone
        // builds on stack[1], which is bone 0, and overwrites bone 1's slot as its sibling.
        depth -= pop;
        GrMatrix& m = stack[depth];
        const GrMatrix& parent = stack[depth - 1];
        const MdlNode* bone1 = BoneOf(first, i);
        // Pivot and billboard flags come from the skeleton that supplies the current tracks, if it
        // has this bone. The pop count, light, action points and no-transform flag are read from
        // the model's own node.
        const float* pivot = bone1 ? bone1->pivot : node.pivot;
        const u32 boneFlags = bone1 ? bone1->flags : node.flags;
        // The list is kept in weight order, so a bone's entries may lie anywhere in it.
        bool deformed = false;
        for (u32 k = 0; k < deformerCount; ++k) {
            const MdlDeformer& d = deformers[k];
            if (d.bone != i)
                continue;
            if (!deformed)
                m = parent;
            const CModelSkeleton* source = MdlAnimSequenceSource(model, d.sequence);
            BlendPose(&m, pivot, boneFlags, bone1, t1, source ? BoneOf(source, i) : nullptr, d.time, d.weight);
            deformed = true;
        }
        if (deformed) {
            // the deformers replace the cross-fade and the single pose of this bone
        } else if (w != 0) {
            // BlendPose works in place, and this slot may still hold an earlier bone's matrix.
            m = parent;
            BlendPose(&m, pivot, boneFlags, bone1, t1, BoneOf(second, i), t2, w);
        } else {
            SinglePose(&m, parent, pivot, boneFlags, bone1, t1);
        }
        // Lights are matched by order: the nth bone with the light flag drives light n. This comes
        // before the pivot is taken off, while m still has its origin at the bone's pivot.
        if ((node.flags & MODEL_NODE_FLAG_LIGHT) && model->m_geom &&
            cursors.light < model->m_geom->m_data.lightCount)
            MdlEffectLightFromBone(model, cursors.light++, m);
        // The flags hold only how many points the bone has; their numbers run on across bones. If
        // the first bone has 2 and the next has 1, they get points 0 and 1, then point 2.
        const u32 points = (node.flags >> MODEL_NODE_ACTION_POINT_SHIFT) & MODEL_NODE_ACTION_POINT_MASK;
        for (u32 k = 0; k < points && cursors.actionPoint < skel.actionPointCount; ++k)
            ActionPoint(model, cursors.actionPoint++, m, &cursors);
        // Taking the pivot off makes the matrix apply to vertices in model space, and the child
        // bones build on this form. A bone with pivot (0, 0, 2) and no keys moves up 2 and back 2,
        // ending equal to its parent.
        const float back[3] = {-pivot[0], -pivot[1], -pivot[2]};
        Translate(&m, back);
        // A bone left out here still stays on the stack for its children. The list index is
        // therefore not the node index: if node 2 is left out, node 3 is stored at index 2.
        if (!(node.flags & MODEL_NODE_FLAG_NO_TRANSFORM))
            bones[stored++] = m;
    }
    out->Shrink(stored);
    // A cursor short of its count means records were never reached, either because they are out of
    // point order or because the walk stopped early.
    if (model->m_geom && (cursors.emitter != model->m_geom->m_data.emitterCount ||
                          cursors.streak != model->m_geom->m_data.streakCount))
        LogMsgA(LOG_ERROR, "Model: '%S' placed %u of %u emitters and %u of %u streaks", model->m_skel->m_name,
                cursors.emitter, model->m_geom->m_data.emitterCount, cursors.streak,
                model->m_geom->m_data.streakCount);
    GrTransLoad(GR_TRANSFORM_WORLD, &base);
    return ok;
}

// Brings visibilityMask up to the current time. Targets are touched only when a track's bit flips,
// so an unchanged track costs no calls.
void MdlAnimVisibility(CModel* model) {
    if (!model->m_skel)
        return;
    const MdlSkeletonData& skel = model->m_skel->m_data;
    // The mask has 32 bits, one per track, and shifting by 32 or more would be undefined. Later
    // tracks are not evaluated.
    const u32 count = skel.visTrackCount < 32 ? skel.visTrackCount : 32;
    const i32 time = model->current.time;
    for (u32 i = 0; i < count; ++i) {
        const MdlVisTrack& track = skel.visTracks[i];
        const u32 bit = 1u << i;
        // The mask is updated as the loop runs, so a parent with a lower index already shows its
        // new state here, while one with a higher index still shows that of the previous call.
        const bool parentOn = (model->visibilityMask >> (track.parentBit & 31)) & 1;
        // Each step in key index toggles the state: with an initial state of 1, index 0 is
        // visible, 1 hidden and 2 visible again. A track without keys is hidden.
        const bool visible =
            parentOn && track.count && (MdlKeyIndex(track.count, track.times, time) & 1) != (track.initialState & 1);
        if (visible && !(model->visibilityMask & bit)) {
            model->visibilityMask |= bit;
            SetTargets(model, i, true);
        } else if (!visible && (model->visibilityMask & bit)) {
            model->visibilityMask &= ~bit;
            SetTargets(model, i, false);
        }
    }
}
