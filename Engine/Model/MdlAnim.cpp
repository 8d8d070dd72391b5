// The model clock, placement, the sequence and slot advance, and the
// once-a-frame instance update with its children and the draw queue.
#include "Engine/Model/Private/MdlAnim.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlEffect.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Engine/Model/Private/MdlView.h"

namespace {

// Keeps the model clock, advances animation slots in units of 1/100000 second, and once a frame
// fades, poses and queues a model with its linked children. MdlAnimFrame moves the shared clock;
// MdlAnimUpdate loads one model's world matrix and enters Animate, which recurses through
// UpdateChildren. Without a queue, an update moves time and fires sounds and events but poses
// nothing. The CHANGED flag ties this together: placement and scale raise it, a drawing pass
// clears it before advancing, and whatever still moves raises it again. The state below is shared
// by all models and takes no lock.
i32 s_modelTime = 0;
i32 s_purgeTime = 0;
i32 s_suppressImpostors = 0;
i32 s_fullLod = 0;
Vec3 s_wind = {0, 0, 0};
MdlSoundWindowSeam s_soundSeam = nullptr;
MdlModelEventSeam s_eventSeam = nullptr;

constexpr i32 PURGE_UNITS = 1000000;
constexpr i32 FADE_UNITS = 40000;
constexpr i32 SEAM_MIN_LENGTH = 20000;
constexpr i32 SEAM_REACH = 10000;
constexpr u32 EVENT_PERMANENT = 0x7FFFFFFF;
constexpr u32 SLOT_NO_SEAM = 0x2;
constexpr u32 SLOT_PLAY_ONCE = 0x4;
constexpr u32 SLOT_FROZEN = 0x8;
constexpr u32 CHILD_CLASS_ALWAYS = 0x4;
constexpr u32 CHILD_CLASS_HIDE_WITH_CLOUDS = 0xF2;
constexpr u32 CHILD_CLASS_TRANSLATE = 0x40;
constexpr u32 CHILD_CLASS_ORIENT = 0x80;
constexpr u32 RESULT_CHANGE_BITS = 0xFC000000;

// Wraps like the 32-bit clock it is, without signed overflow.
i32 AddUnits(i32 a, i32 b) {
    return (i32)((u32)a + (u32)b);
}

u32 ChildClassFlags(const CModel* model) {
    return model->m_skel ? model->m_skel->m_data.classFlags : 0;
}

// Scale applies to the rotation part and not to the position in the last column. Forward (0,1,0)
// and up (0,0,-1) have the cross product (-1,0,0), which after the sign changes gives the
// identity, so the default axes agree with the unoriented branch. Other axes must be unit length
// and perpendicular to give a pure rotation.
void WorldRows(const Vec3& p, const Vec3& f, const Vec3& u, bool oriented, float scale, float rows[3][4]) {
    if (oriented) {
        const Vec3 s = {f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x};
        const float r[3][3] = {{-s.x, s.y, -s.z}, {-f.x, f.y, -f.z}, {-u.x, u.y, -u.z}};
        for (u32 i = 0; i < 3; ++i)
            for (u32 j = 0; j < 3; ++j)
                rows[i][j] = r[i][j] * scale;
    } else {
        for (u32 i = 0; i < 3; ++i)
            for (u32 j = 0; j < 3; ++j)
                rows[i][j] = i == j ? scale : 0.0f;
    }
    rows[0][3] = p.x;
    rows[1][3] = p.y;
    rows[2][3] = p.z;
}

// Takes offsets from the sequence start, unlike ModelEvents, which takes times on the sequence's
// own clock.
void SoundWindow(CModel* model, const MdlSeqSlot* slot, i64 from, i64 to) {
    if (from >= to)
        return;
    if (s_soundSeam)
        s_soundSeam(model, slot, (i32)from, (i32)to);
    else
        MdlEffectSoundWindow(model, slot, (i32)from, (i32)to);
}

// A linked model name comes from the file: it may only name a file below the
// skeleton's own folder.
bool SafeModelName(const wchar* name) {
    if (!name || !name[0] || name[0] == u'/' || name[0] == u'\\' || (name[0] && name[1] == u':'))
        return false;
    for (const wchar* p = name; *p; ++p) {
        // Two dots are refused just as a whole path part: a/../b fails while a..b passes.
        const bool atStart = p == name || p[-1] == u'/' || p[-1] == u'\\';
        if (atStart && p[0] == u'.' && p[1] == u'.' && (!p[2] || p[2] == u'/' || p[2] == u'\\'))
            return false;
    }
    return true;
}

void CreateEventModel(CModel* model, const MdlModelEvent& event) {
    const MdlNameList& names = model->m_skel->m_linkedModels;
    if (event.nameIndex >= names.count || !SafeModelName(names.names[event.nameIndex])) {
        LogMsgA(LOG_ERROR, "Model: model event %u names no usable model", event.nameIndex);
        return;
    }
    std::u16string path;
    if (const wchar* folder = model->m_skel->m_name) {
        const wchar* cut = nullptr;
        for (const wchar* p = folder; *p; ++p)
            if (*p == u'/' || *p == u'\\')
                cut = p + 1;
        if (cut)
            path.assign(folder, cut);
    }
    path += names.names[event.nameIndex];
    const Vec3 origin = {0, 0, 0};
    HModel child = ModelCreateAt(path.c_str(), &origin);
    if (!child)
        return;
    CModel* created = MdlGetModel(child);
    // A created model without a link key is not linked, and its handle is closed either way.
    // Events that aren't permanent link with flag 0x1.
    if (const u32 key = created->m_skel ? created->m_skel->m_data.linkKey : 0)
        MdlLinkChild(model, key, created, event.time == EVENT_PERMANENT ? 0 : 0x1);
    HandleClose(child);
}

// Fires the events with a <= time < b. An event at 150 therefore waits when a step ends at 150 and
// fires once, in the window that starts there. The list must be sorted by time, as the loop stops
// at the first event at or past b.
void ModelEvents(CModel* model, const MdlSeqSlot* slot, i64 a, i64 b) {
    const CModelSkeleton* source = MdlAnimSequenceSource(model, slot->sequence);
    if (!source || a >= b)
        return;
    const MdlSkeletonData& data = source->m_data;
    for (u32 i = 0; i < data.modelEventCount; ++i) {
        const MdlModelEvent& event = data.modelEvents[i];
        if ((i64)event.time < a)
            continue;
        if ((i64)event.time >= b)
            break;
        if (event.kind)
            continue;
        if (s_eventSeam)
            s_eventSeam(model, &event);
        else
            CreateEventModel(model, event);
    }
}

// The blend's envelope: up, level at 1, then down. With ramps of 100 and 200 in a length of 1000,
// 50 elapsed gives 0.5 and 900 gives 1 - 100 / 200 = 0.5. A zero ramp divides nothing, because
// MdlSeqAdvance calls this just for 0 < elapsed < length.
float Ramp(const CModel* model) {
    const float e = (float)model->blendElapsed;
    const float in = (float)model->blendRampIn, out = (float)model->blendRampOut;
    const float length = (float)model->blendLength;
    if (e < in)
        return e / in;
    if (e > length - out)
        return 1.0f - (e + out - length) / out;
    return 1.0f;
}

// Mixes the start and end poses across the loop point of a plain loop.
float LoopSeam(CModel* model) {
    const MdlSeqSlot& slot = model->current;
    const MdlSequence* seq = slot.sequence;
    // With a loop offset the end joins a point other than the start, so there is no seam to mix.
    // The length test keeps the two 10000-unit reaches from overlapping.
    if (!seq || (slot.flags & (SLOT_NO_SEAM | SLOT_PLAY_ONCE)) || seq->loopOffset ||
        (i64)seq->end - (i64)seq->start <= SEAM_MIN_LENGTH)
        return 0;
    const i64 sinceStart = (i64)slot.time - seq->start, toEnd = (i64)seq->end - slot.time;
    float w;
    // Borrows the previous slot for the opposite end of the loop, so no running blend may be using
    // it. The weight is 0.5 at the loop point from both sides and falls to 0 at the edge of the
    // reach: 5000 units after the start or before the end gives 0.25.
    if (sinceStart >= 0 && sinceStart < SEAM_REACH) {
        model->previous = {slot.flags, (i32)seq->end, seq};
        w = 0.5f - (float)sinceStart / 20000.0f;
    } else if (toEnd > 0 && toEnd <= SEAM_REACH) {
        model->previous = {slot.flags, (i32)seq->start, seq};
        w = 0.5f - (float)toEnd / 20000.0f;
    } else {
        return 0;
    }
    model->blendRatio = 0;
    return w;
}

// Packs the deformers still running to the front in their old order; the final SetCount drops the
// finished ones.
void AdvanceDeformers(CModel* model, i32 units) {
    TGrowArray<MdlDeformer>& list = model->deformers;
    u32 kept = 0;
    for (u32 i = 0; i < list.Count(); ++i) {
        MdlDeformer d = list[i];
        MdlSeqSlot slot = {d.flags, d.time, d.sequence};
        if (!MdlSlotAdvance(model, &slot, units))
            continue;
        model->flagsA |= MODEL_INST_FLAG_CHANGED;
        d.time = slot.time;
        list[kept++] = d;
    }
    if (kept != list.Count())
        list.SetCount(kept);
}

void QueueModels(CModel* model, TGrowArray<HGrModel>* queue, u32 flags) {
    if (!queue || (flags & 0x8))
        return;
    if (model->m_grModel && model->opacity)
        queue->Add(model->m_grModel);
    if (model->m_grEffectModel)
        queue->Add(model->m_grEffectModel);
}

// For a model without change bits: queues the tree with the transforms already stored, leaving out
// disabled action points.
void QueueOnly(CModel* model, TGrowArray<HGrModel>* queue, u32 flags) {
    QueueModels(model, queue, flags);
    if (!(model->flagsA & MODEL_INST_FLAG_LOADED))
        return;
    for (MdlActionPointState& ap : model->m_actionPoints) {
        if (!ap.enabled || !ap.children)
            continue;
        for (CModel* child : *ap.children)
            QueueOnly(child, queue, flags);
    }
}

void StoreTransform(CModel* model, u32 index) {
    if (model->m_grModel)
        GrModelSetTransform(model->m_grModel, index);
    if (model->m_grEffectModel && (model->flagsA & MODEL_INST_FLAG_EFFECT_MIRRORS))
        GrModelSetTransform(model->m_grEffectModel, index);
}

u32 Animate(CModel* model, i32 units, TGrowArray<HGrModel>* queue, u32 flags);

void UpdateChildren(CModel* model, i32 units, TGrowArray<HGrModel>* queue, u32 flags) {
    u32 collected = 0;
    for (MdlActionPointState& ap : model->m_actionPoints) {
        if (!ap.children)
            continue;
        // The index moves on just when the child stays, because an unlink leaves the next child to
        // visit, if any, at the same index.
        for (u32 i = 0; i < ap.children->Count();) {
            CModel* child = (*ap.children)[i];
            const u32 classFlags = ChildClassFlags(child);
            // A disabled action point still updates children marked for it by instance or by
            // class; world-placed children are passed over in either case.
            if ((!ap.enabled && !(child->flagsA & MODEL_INST_FLAG_ALWAYS_UPDATE) &&
                 !(classFlags & CHILD_CLASS_ALWAYS)) ||
                (child->flagsA & MODEL_INST_FLAG_WORLD_PLACED)) {
                ++i;
                continue;
            }
            // Flag 0x8 stops queueing and travels on through Animate, so models linked below a
            // hidden child are hidden with it.
            u32 childFlags = flags;
            if ((flags & 0x4) && (classFlags & CHILD_CLASS_HIDE_WITH_CLOUDS))
                childFlags |= 0x8;
            if (child->m_grModel)
                GrModelLoadTransform(child->m_grModel, 0);
            else
                GrTransIdentity(GR_TRANSFORM_WORLD);
            if (child->scale != 1.0f)
                GrTransScale(GR_TRANSFORM_WORLD, child->scale);
            child->position = model->position;
            // These classes replace the matrix prepared above, scale included, with the parent's
            // placement. Its rotation is used when the child's class asks for it and the parent is
            // oriented.
            if (classFlags & (CHILD_CLASS_TRANSLATE | CHILD_CLASS_ORIENT)) {
                float rows[3][4];
                WorldRows(model->position, model->forward, model->up,
                          (classFlags & CHILD_CLASS_ORIENT) && (model->flagsA & MODEL_INST_FLAG_ORIENTED), 1.0f,
                          rows);
                GrMatrix m;
                m.SetRows(rows[0], rows[1], rows[2]);
                GrTransLoad(GR_TRANSFORM_WORLD, &m);
                StoreTransform(child, 0);
            }
            MdlViewChooseDetail(child, childFlags);
            const u32 before = queue ? queue->Count() : 0;
            const u32 result = Animate(child, units, queue, childFlags);
            // A finished auto-unlink child comes back without CHANGED. Its result isn't collected,
            // so it doesn't keep the parent updating.
            if ((child->flagsA & MODEL_INST_FLAG_AUTO_UNLINK) && !(result & MODEL_INST_FLAG_CHANGED)) {
                if (queue && queue->Count() != before)
                    queue->SetCount(before);  // a finished child draws nothing
                const u32 count = ap.children->Count();
                MdlUnlinkChild(model, ap.key, child);
                // If the unlink removed nothing, stepping on prevents an endless loop over the
                // same child.
                if (ap.children->Count() == count)
                    ++i;
                continue;
            }
            collected |= result;
            ++i;
        }
    }
    // Marking the parent keeps Animate from taking its early exit next time, which would leave the
    // moving child unvisited.
    if (collected & RESULT_CHANGE_BITS)
        model->flagsA |= MODEL_INST_FLAG_CHANGED;
}

// A model whose materials are loaded at the first call skips the fade-in; one that had to wait
// fades in over 40000 units from the moment they are found loaded. With 10000 units elapsed, a
// target opacity of 200 shows at about 50.
void Fade(CModel* model) {
    if (!(model->flagsB & MODEL_INST_B_READY)) {
        model->flagsA |= MODEL_INST_FLAG_SHOWN;
        if (MdlInstanceMaterialsLoaded(model)) {
            model->flagsB |= MODEL_INST_B_READY;
            model->fadeStart = s_modelTime;
        } else {
            model->flagsB |= MODEL_INST_B_FADE_PENDING;
        }
    }
    if ((model->flagsB & MODEL_INST_B_READY) && (model->flagsB & MODEL_INST_B_FADE_PENDING)) {
        const i32 elapsed = AddUnits(s_modelTime, -model->fadeStart);
        const float fraction = elapsed >= FADE_UNITS ? 1.0f : elapsed <= 0 ? 0.0f : (float)elapsed / FADE_UNITS;
        if (elapsed >= FADE_UNITS)
            model->flagsB &= ~MODEL_INST_B_FADE_PENDING;
        MdlSetCurrentOpacity(model, (u32)((float)model->targetOpacity / 255.0f * fraction * 255.0f));
    } else if ((!model->impostor || MdlImpostorGetFade(model->impostor) == -1) &&
               model->opacity != model->targetOpacity) {
        MdlSetCurrentOpacity(model, model->targetOpacity);
    }
}

void Pose(CModel* model, float w) {
    const GrMatrix base = *GrTransGetMatrix(GR_TRANSFORM_WORLD);
    // Kept between poses so that a crowd's update does not allocate per
    // instance; each pose is stored before the next one starts.
    static TGrowArray<GrMatrix> bones;
    if (MdlAnimPoseMatrices(model, w, base, &bones)) {
        // The graphics model has a transform for each node the geometry
        // names; a skeleton with more bones than that keeps the rest to itself.
        u32 count = bones.Count();
        if (model->m_geom && count > model->m_geom->m_data.nodeCount)
            count = model->m_geom->m_data.nodeCount > 0 ? model->m_geom->m_data.nodeCount : 1;
        if (model->m_grModel)
            GrModelSetTransforms(model->m_grModel, 0, count, bones.Ptr());
        if (model->m_grEffectModel && (model->flagsA & MODEL_INST_FLAG_EFFECT_MIRRORS))
            GrModelSetTransforms(model->m_grEffectModel, 0, count, bones.Ptr());
        model->flagsA |= MODEL_INST_FLAG_POSED;
    }
    MdlEffectTexTransforms(model, w);
}

u32 Animate(CModel* model, i32 units, TGrowArray<HGrModel>* queue, u32 flags) {
    if (model->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED)
        MdlEffectRefreshSounds(model);
    if (!(model->flagsA & MODEL_INST_FLAG_LOADED) ||
        !(model->flagsA & (MODEL_INST_FLAG_CHANGED | MODEL_INST_FLAG_ANIMATED))) {
        if (queue) {
            if (model->m_grModel)
                GrModelSetTransform(model->m_grModel, 0);
            QueueModels(model, queue, flags);
        }
        return model->flagsA;
    }
    // Cleared before the advance, so whatever raises it from here on lasts until the next update.
    // Without a queue it stays set, leaving the redraw to a pass that draws.
    if (queue)
        model->flagsA &= ~MODEL_INST_FLAG_CHANGED;
    const float w = MdlSeqAdvance(model, units);
    // An auto-unlink model that no longer moves is told to stop emitting. Once that reports 0 it
    // returns without CHANGED, which makes UpdateChildren unlink it; until then CHANGED is put
    // back to keep it linked.
    if ((model->flagsA & MODEL_INST_FLAG_AUTO_UNLINK) && !(model->flagsA & MODEL_INST_FLAG_CHANGED)) {
        if (MdlViewStopEmitting(model, true) == 0)
            return model->flagsA;
        model->flagsA |= MODEL_INST_FLAG_CHANGED;
    }
    if (!queue)
        return model->flagsA;
    Fade(model);
    if (model->flagsB & MODEL_INST_B_READY)
        QueueModels(model, queue, flags);
    // Pose takes the current world matrix as its base, so it must run before UpdateChildren, which
    // loads the children's matrices over it.
    Pose(model, w);
    MdlEffectColors(model);
    MdlEffectConstants(model);
    MdlAnimVisibility(model);
    if (MdlEffectCloudTime(model, units))
        model->flagsA |= MODEL_INST_FLAG_CLOUDS_PENDING;
    else
        model->flagsA &= ~MODEL_INST_FLAG_CLOUDS_PENDING;
    MdlEffectCloths(model, !(flags & 0x2));
    MdlEffectLightnings(model);
    MdlEffectStreaks(model);
    MdlEffectLights(model, model->current.time);
    UpdateChildren(model, units, queue, flags);
    return model->flagsA;
}

// Works on the squared length, so lengths from about 0.995 to 1.005 pass; NaN fails.
bool AxisOk(const Vec3& v, float* lengthSq) {
    *lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    return std::fabs(*lengthSq - 1.0f) < 0.01f;
}

// Must run after the position and axes are written, since the impostor is handed their current
// values.
void Placed(CModel* model, bool oriented) {
    model->flagsA |= MODEL_INST_FLAG_CHANGED;
    if (oriented)
        model->flagsA |= MODEL_INST_FLAG_ORIENTED;
    else
        model->flagsA &= ~MODEL_INST_FLAG_ORIENTED;
    if (model->impostor)
        MdlImpostorSetPlacement(model->impostor, &model->position, model->forward.x, model->forward.y, &model->up);
}

}  // namespace

// Truncates toward zero, so 0.25 seconds is 25000 units. The limits are tested in double first,
// because casting an out-of-range value to an integer is undefined.
i32 MdlSecondsToUnits(float seconds) {
    const double units = (double)seconds * 100000.0;
    if (!(units > -2147483648.0))  // NaN as well
        return units != units ? 0 : INT32_MIN;
    if (units >= 2147483647.0)
        return INT32_MAX;
    return (i32)units;
}

i32 MdlGetModelTime() {
    return s_modelTime;
}

const Vec3& MdlAnimWind() {
    return s_wind;
}
i32 MdlAnimSuppressImpostors() {
    return s_suppressImpostors;
}
i32 MdlAnimFullLod() {
    return s_fullLod;
}

void MdlAnimSetSeams(MdlSoundWindowSeam sounds, MdlModelEventSeam events) {
    s_soundSeam = sounds;
    s_eventSeam = events;
}

void MdlAnimEvaluateWorld(const CModel* model, float rows[3][4]) {
    WorldRows(model->position, model->forward, model->up, (model->flagsA & MODEL_INST_FLAG_ORIENTED) != 0,
              model->scale, rows);
}

// Moves one slot, fires the sounds and events it passes, and returns whether the slot is still
// active. A play-once slot returns true on the step that reaches its end and false on the next, so
// its last stretch still counts as a change.
bool MdlSlotAdvance(CModel* model, MdlSeqSlot* slot, i32 units) {
    const MdlSequence* seq = slot->sequence;
    if (!seq)
        return false;
    const i64 start = seq->start, end = seq->end;
    // A frozen slot holds its time and fires nothing, yet counts as active unless its sequence is
    // empty.
    if (slot->flags & SLOT_FROZEN)
        return start != end;
    const i64 old = slot->time;
    i64 time = old + units;
    if (time >= start && time < end) {
        slot->time = (i32)time;
        SoundWindow(model, slot, old - start, time - start);
        ModelEvents(model, slot, old, time);
        return true;
    }
    if (start >= end) {
        slot->time = (i32)start;
        return false;
    }
    if (slot->flags & SLOT_PLAY_ONCE) {
        slot->time = (i32)end;
        if (old >= end)
            return false;
        SoundWindow(model, slot, old - start, end - start);
        ModelEvents(model, slot, old, end);
        return true;
    }
    // An offset at or past the end would leave no loop: the whole sequence loops.
    const i64 offset = (i64)seq->loopOffset < end - start ? (i64)seq->loopOffset : 0;
    const i64 loopStart = start + offset, loopLength = end - loopStart;
    // With start 0, end 1000 and offset 200, a step of 300 from 900 gives 1200 and lands on 200 +
    // 1000 % 800 = 400: 100 units to the end, then 200 into the loop.
    if (time >= end)
        time = loopStart + (time - loopStart) % loopLength;
    else if (time < loopStart)
        time = end - (end - time) % loopLength;
    // The backward wrap yields the end itself when the distance is a whole number of loops, and
    // the end is not a valid looping time.
    if (time >= end)
        time = loopStart;
    slot->time = (i32)time;
    // The tail up to the end comes first, then the loop from its start to the new time. A step
    // spanning several loops still fires just these two windows.
    SoundWindow(model, slot, old - start, end - start);
    SoundWindow(model, slot, offset, time - start);
    ModelEvents(model, slot, old, end);
    ModelEvents(model, slot, loopStart, time);
    return true;
}

float MdlSeqAdvance(CModel* model, i32 units) {
    if (MdlSlotAdvance(model, &model->current, units))
        model->flagsA |= MODEL_INST_FLAG_CHANGED;
    float w = 0;
    const bool overlay = (model->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND) != 0;
    if (overlay || model->blendLength) {
        model->blendElapsed = AddUnits(model->blendElapsed, units);
        if (model->blendElapsed > 0 && model->blendElapsed < model->blendLength) {
            w = Ramp(model) * model->blendRatio;
            if (MdlSlotAdvance(model, &model->previous, units))
                model->flagsA |= MODEL_INST_FLAG_CHANGED;
        } else {
            model->blendElapsed = 0;
            model->blendLength = 0;
            // An overlay blend passes straight into the loop seam as it ends; a plain blend
            // returns weight 0 for this step and gets the seam on the next.
            if (overlay) {
                model->flagsA &= ~MODEL_INST_FLAG_OVERLAY_BLEND;
                w = LoopSeam(model);
            }
        }
    } else {
        w = LoopSeam(model);
    }
    AdvanceDeformers(model, units);
    return w;
}

void MdlSeqAdvanceZero(CModel* model) {
    (void)MdlSeqAdvance(model, 0);
}

// --- the frame tick, the update and placement ---

void MdlAnimFrame(float seconds) {
    // The impostors get the clock value from before this frame's step.
    MdlImpostorFrameUpdate(s_modelTime);
    const i32 step = MdlSecondsToUnits(seconds);
    s_modelTime = AddUnits(s_modelTime, step);
    ModelPreloadUpdate();
    s_purgeTime = AddUnits(s_purgeTime, step);
    if (s_purgeTime >= PURGE_UNITS) {
        s_purgeTime = 0;
        MdlSharedPurgeUnused();
    }
    MdlTexUpdate(step);
}

u32 MdlAnimUpdate(CModel* model, float seconds, TGrowArray<HGrModel>* queue, u32 flags) {
    const i32 units = MdlSecondsToUnits(seconds);
    if ((model->flagsA & MODEL_INST_FLAG_IMPOSTOR) && MdlImpostorIsEnabled()) {
        if (s_suppressImpostors) {
            if (model->opacity != model->targetOpacity)
                MdlSetCurrentOpacity(model, model->targetOpacity);
        } else if (const u32 result = MdlViewImpostorDecision(model, queue, flags)) {
            return result;
        }
    }
    MdlViewChooseDetail(model, flags);
    if (!(model->flagsA & RESULT_CHANGE_BITS)) {
        QueueOnly(model, queue, flags);
        return model->flagsA;
    }
    // Pose needs this matrix loaded before Animate runs. Without a queue Animate returns before
    // posing, so nothing is loaded.
    if (queue) {
        float rows[3][4];
        MdlAnimEvaluateWorld(model, rows);
        GrMatrix world;
        world.SetRows(rows[0], rows[1], rows[2]);
        GrTransLoad(GR_TRANSFORM_WORLD, &world);
        if (model->m_grModel)
            GrModelSetTransform(model->m_grModel, 0);
        if (model->m_grEffectModel)
            GrModelSetTransform(model->m_grEffectModel, 0);
    }
    return Animate(model, units, queue, flags);
}

// One bad axis replaces both with the defaults, which amount to no rotation, while the position is
// taken regardless. Whether the axes are perpendicular isn't checked, and the logged magnitudes
// are squared lengths.
void MdlAnimSetPosition(CModel* model, const Vec3* position, const Vec3* forward, const Vec3* up) {
    float f2, u2;
    const bool fOk = AxisOk(*forward, &f2), uOk = AxisOk(*up, &u2);
    model->position = *position;
    if (fOk && uOk) {
        model->forward = *forward;
        model->up = *up;
    } else {
        LogMsgA(LOG_ERROR, "ModelSetPosition: Invalid forward(%f,%f,%f) mag %f or up(%f,%f,%f) mag %f",
                (double)forward->x, (double)forward->y, (double)forward->z, (double)f2, (double)up->x,
                (double)up->y, (double)up->z, (double)u2);
        model->forward = {0, 1, 0};
        model->up = {0, 0, -1};
    }
    Placed(model, true);
}

// A forward of the wrong length is logged but still used. Up is fixed, so the rows form a pure
// rotation just for a unit forward with z = 0.
void MdlAnimSetPositionForward(CModel* model, const Vec3* position, const Vec3* forward) {
    float f2;
    if (!AxisOk(*forward, &f2))
        LogMsgA(LOG_ERROR, "ModelSetPosition: Invalid forward(%f,%f,%f)", (double)forward->x, (double)forward->y,
                (double)forward->z);
    model->position = *position;
    model->forward = *forward;
    model->up = {0, 0, -1};
    Placed(model, true);
}

// Clears ORIENTED, so the world matrix holds position and scale alone; the default axes are stored
// to match.
void MdlAnimSetLocation(CModel* model, const Vec3* position) {
    model->position = *position;
    model->forward = {0, 1, 0};
    model->up = {0, 0, -1};
    Placed(model, false);
}

void MdlAnimSetScale(CModel* model, float scale) {
    ASSERTMSG(scale > 0, "scale>0");
    ASSERTMSG(scale < MODEL_MAX_SCALE, "scale<10000.0f");
    model->scale = scale;
    model->flagsA |= MODEL_INST_FLAG_CHANGED;
}

void MdlAnimSetWind(const Vec3& wind) {
    s_wind = wind;
}

// A count lets requests nest, and each call with true needs one with false. Any nonzero count
// suppresses, so an unmatched false, leaving -1, suppresses as well.
i32 MdlAnimCountSuppressImpostors(bool on) {
    const i32 change = on ? 1 : -1;
    s_suppressImpostors += change;
    return change;
}

void MdlAnimCountFullLod(bool on) {
    s_fullLod += on ? 1 : -1;
}

void MdlAnimWorldRows(const Vec3& position, const Vec3& forward, const Vec3& up, float scale, float rows[3][4]) {
    WorldRows(position, forward, up, true, scale, rows);
}
