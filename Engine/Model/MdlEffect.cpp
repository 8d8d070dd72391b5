// The parts of a model that are not bones, driven over time: submodel
// colours, material constants, texture transforms, clouds, cloths,
// lightnings, streaks and lights.
#include "Engine/Model/Private/MdlEffect.h"

#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrEffect.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlKey.h"
#include "Engine/Model/Private/MdlShared.h"

namespace {

// One second is 100,000 units. The cloud, cloth, lightning and streak updates all turn their
// elapsed units into seconds with this factor.
constexpr float UNITS_TO_SECONDS = 0.00001f;
constexpr float OPACITY_FACTOR = 0.003921569f;  // 1 / 255
constexpr float CLOTH_GRAVITY = 980.0f;         // units a second squared, z down
// At 0.00001 seconds a unit this is 0.005 seconds, the shortest step a cloud is advanced by.
constexpr i32 CLOUD_BATCH_UNITS = 500;
constexpr u32 MTL_FLAG_CLOUD_COLOR = 0x1;   // the cloud ramps the colour itself
// With this bit clear the track loops on the global model time instead. The slot-time bits for
// binary constants and streaks below work the same way round, so each use negates the bit to get
// its loop flag.
constexpr u32 MTL_FLAG_SLOT_TIME = 0x4;     // the colour runs on the slot's time
constexpr u32 BIN_CONST_SLOT_TIME = 0x1;
constexpr u32 BIN_CONST_SCALAR = 0x2;
constexpr u32 BIN_CONST_BYTES = 0x4;
constexpr u32 STREAK_FLAG_SLOT_TIME = 0x8;
constexpr u32 TEX_ANIM_FLAG_PROJECTION = 0x20000000;
constexpr u32 LIGHTNING_FLAG_HEIGHT_ONLY = 0x1;
constexpr u32 LIGHTNING_FLAG_TARGETS = 0x2;


// The public functions below go through model, geometry and skeleton pointers without further null
// checks, so most of them return early unless this holds. The two that take a bone frame for a
// streak or a light check just the pointers they use.
bool Ready(const CModel* model) {
    return model->m_grModel && model->m_geom && model->m_skel && (model->flagsA & MODEL_INST_FLAG_LOADED);
}

// The material record of a file material index (layered first, then binary):
// its flags and its colour track + 1 (0 for none).
struct MaterialColor {
    u32 flags;
    u32 track;
};
MaterialColor MaterialOf(const CModelGeometry* geom, u32 index) {
    const MdlGeometryData& g = geom->m_data;
    // This one pointer decides for both kinds of material: the binary branch below reads
    // m_binColorAnims without a test of its own.
    if (!geom->m_mtlColorAnims)
        return {0, 0};
    if (index < g.mtlCount) {
        // A layered material with a pixel shader colours itself.
        const u32 track = g.mtls[index].pixelShader == 0 ? geom->m_mtlColorAnims[index] : 0;
        return {g.mtls[index].flags, track};
    }
    // File indices run on from the layered materials into the binary ones. With 4 layered
    // materials, index 6 becomes binary material 2.
    index -= g.mtlCount;
    if (index < g.binCount)
        return {g.bins[index].flags, geom->m_binColorAnims[index]};
    return {0, 0};
}

// The four colour bytes (blue, green, red, alpha) of a track at a time, alpha
// scaled; as the ARGB word the graphics calls take.
u32 TrackColor(const MdlColorTrack& track, i32 t, float alphaScale) {
    // A track without keys gives opaque white, and alphaScale is not applied to it.
    if (track.count == 0)
        return 0xFFFFFFFF;
    const u8* bytes = reinterpret_cast<const u8*>(track.values);
    u8 out[4];
    if (track.count == 1) {
        out[0] = bytes[0], out[1] = bytes[1], out[2] = bytes[2];
        out[3] = (u8)((float)bytes[3] * alphaScale);
    } else {
        u32 lo;
        float fraction;
        MdlKeyInterval(track.count, track.times, t, &lo, &fraction);
        MdlKeyColor(bytes, lo, fraction, alphaScale, out);
    }
    // Bytes 0x10, 0x20, 0x30, 0x40 in file order become 0x40302010, so the first byte, blue, lands
    // in the lowest bits.
    return (u32)out[0] | (u32)out[1] << 8 | (u32)out[2] << 16 | (u32)out[3] << 24;
}

// n floats a key at time t; false without keys.
bool SampleFloats(const MdlTrack& track, u32 n, i32 t, float* out) {
    // The output is left untouched here. Callers either fill it with a default first or use it
    // only when the result is true.
    if (track.count == 0)
        return false;
    u32 lo = 0;
    float fraction = 0;
    if (track.count > 1)
        MdlKeyInterval(track.count, track.times, t, &lo, &fraction);
    // Keys are packed n floats apart. With n = 3 and lo = 2, a covers floats 6 to 8 and b floats 9
    // to 11, so the interval search must never give the last key as lo.
    const float* a = track.values + (u64)lo * n;
    // A lone key is blended with itself, since there is no second key to read.
    const float* b = track.count > 1 ? a + n : a;
    for (u32 i = 0; i < n; ++i)
        out[i] = a[i] + fraction * (b[i] - a[i]);
    return true;
}

// Where each submodel's material index lives: geosets, clouds, cloths,
// lightnings, then streak types.
template <class F>
void ForEachSubmodel(const MdlGeometryData& g, F visit) {
    // The running number is the submodel index handed to the graphics model, so the order of these
    // loops is a contract. MdlEffectCloths works out the same index by hand as geosets + clouds +
    // cloth number, and a reordering here has to be matched there.
    u32 sub = 0;
    for (u32 i = 0; i < g.geosetCount; ++i)
        visit(sub++, g.geosets[i].material, (u32)MDL_EFFECT_PART_GEOSET);
    for (u32 i = 0; i < g.cloudCount; ++i)
        visit(sub++, MdlLe32(g.clouds + (u64)i * MODEL_CLOUD_BYTES + MODEL_CLOUD_MATERIAL), (u32)MDL_EFFECT_PART_CLOUD);
    for (u32 i = 0; i < g.clothCount; ++i)
        visit(sub++, MdlLe32(g.cloths[i] + MODEL_CLOTH_MATERIAL), (u32)MDL_EFFECT_PART_CLOTH);
    for (u32 i = 0; i < g.lightningCount; ++i)
        visit(sub++, MdlLe32(g.lightnings + (u64)i * MODEL_LIGHTNING_BYTES + MODEL_LIGHTNING_MATERIAL),
              (u32)MDL_EFFECT_PART_LIGHTNING);
    for (u32 i = 0; i < g.streakGroupCount; ++i)
        visit(sub++, MdlLe32(g.streakGroups + (u64)i * MODEL_STREAK_GROUP_BYTES + MODEL_STREAK_GROUP_MATERIAL),
              (u32)MDL_EFFECT_PART_STREAK);
}

// The emitter's index within its cloud: the build adds them in table order.
u32 EmitterInCloud(const MdlGeometryData& g, u32 emitter) {
    // Counts the earlier emitters of the same cloud. For emitterCloud = {0, 1, 0, 1}, emitter 3 is
    // number 1 within cloud 1. MdlEffectCloudTime builds its enabled list in the same order, so
    // both address an emitter by the same number.
    u32 index = 0;
    for (u32 e = 0; e < emitter; ++e)
        if (g.emitterCloud[e] == g.emitterCloud[emitter])
            ++index;
    return index;
}

// A tint channel (0 to 1) as a byte, truncated. Callers may pass any float:
// out of range it is held at the ends, where a plain cast is undefined.
u32 TintByte(float channel) {
    const float v = channel * 255.0f;
    // 0.5 gives 127.5 and so 127. A NaN fails both comparisons and gives 0.
    return v >= 255.0f ? 255u : v > 0.0f ? (u32)v : 0u;
}

// A point index outside the table counts as disabled, so indices read from the file can be passed
// in unchecked.
bool PointEnabled(const CModel* model, u32 point) {
    return point < model->m_actionPoints.Count() && model->m_actionPoints[point].enabled;
}
// An index outside the table gives the origin, in the same way that PointEnabled gives false for
// it.
Vec3 PointPosition(const CModel* model, u32 point) {
    return point < model->m_actionPoints.Count() ? model->m_actionPoints[point].position : Vec3{0, 0, 0};
}

}  // namespace

// Picks the clock for a track. A track that doesn't loop, or has no keys, runs on the slot's time;
// a looping one wraps the global model time by the distance between its first and last key. With
// keys from 0 to 1000 and a model time of 2500 the result is 500.
i32 MdlEffectTrackTime(bool loop, u32 count, const u32* times, i32 slotTime) {
    if (!loop || count == 0)
        return slotTime;
    const i64 span = (i64)times[count - 1] - (i64)times[0];
    // A single key, or keys that all share one time, has no span, and the modulo below would
    // divide by zero.
    if (span <= 0)
        return 0;
    const i64 t = (i64)MdlGetModelTime() % span;
    // The remainder of a negative time is negative in C++, so one span is added to bring it back
    // into 0 to span - 1.
    return (i32)(t < 0 ? t + span : t);
}

// The mass is a divisor, so it must not be zero. MdlEffectCloths rejects such a cloth before it
// calls this.
Vec3 MdlEffectClothForce(const Vec3& wind, float mass) {
    return {wind.x / mass, wind.y / mass, wind.z / mass + CLOTH_GRAVITY * mass};
}

// Chooses a submodel's colour in order of preference: its colour track, then, only when dirty,
// plain white for a cloth whose skeleton has no colour tracks, then the instance's tint. A track
// colour changes with time and is given on every call, while the other two change only with the
// instance. On false, color is not written and the submodel keeps what it has.
bool MdlEffectSubmodelColor(const CModel* model, const MdlSkeletonData& tracks, u32 material, u32 part, bool dirty,
                            u32* color) {
    // The clamp keeps the opacity within one byte. A larger value would lose its high bits when
    // shifted into the alpha position below.
    const u32 opacity = model->opacity > 255 ? 255 : model->opacity;
    const float opacityFactor = (float)opacity * OPACITY_FACTOR;
    const MaterialColor ref = MaterialOf(model->m_geom, material);
    // The flag counts only for clouds and lightnings. A geoset or cloth that uses the same
    // material still takes the track's colour.
    const bool selfColored =
        (part == MDL_EFFECT_PART_CLOUD || part == MDL_EFFECT_PART_LIGHTNING) && (ref.flags & MTL_FLAG_CLOUD_COLOR);
    // The binding was made against the instance's skeleton; a lineage
    // skeleton with fewer tracks has none for it.
    if (ref.track && ref.track <= tracks.colorTrackCount && !selfColored) {
        // Track references are stored plus one so that 0 can mean none, hence the - 1 here and the
        // <= in the test above.
        const MdlColorTrack& track = tracks.colorTracks[ref.track - 1];
        const i32 t =
            MdlEffectTrackTime(!(ref.flags & MTL_FLAG_SLOT_TIME), track.count, track.times, model->current.time);
        *color = TrackColor(track, t, opacityFactor);
        return true;
    }
    if (!dirty)
        return false;
    // The cloth gets white with the instance's opacity as alpha, so the tint has no effect on it.
    if (part == MDL_EFFECT_PART_CLOTH && tracks.colorTrackCount == 0) {
        *color = 0x00FFFFFF | (u32)(u8)(opacityFactor * 255.0f) << 24;
        return true;
    }
    // The tint's components are red, green and blue from 0 to 1. Alpha comes from the opacity
    // alone.
    const float* tint = model->vectors[3];
    *color = opacity << 24 | TintByte(tint[0]) << 16 | TintByte(tint[1]) << 8 | TintByte(tint[2]);
    return true;
}

// Sends submodel colours to the graphics model, and does so only when something changed or the
// model has animated colours. While an effect owns the materials, or the model isn't ready, it
// returns before the dirty flag is cleared, so the change is still pending at a later call.
void MdlEffectColors(CModel* model) {
    if (!(model->flagsA & (MODEL_INST_FLAG_COLOR_DIRTY | MODEL_INST_FLAG_COLOR_ANIMS)) ||
        (model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS) || !Ready(model))
        return;
    // The flag is read before it is cleared, because the visits below still need to know whether
    // untracked submodels must be sent again.
    const bool dirty = model->flagsA & MODEL_INST_FLAG_COLOR_DIRTY;
    model->flagsA &= ~MODEL_INST_FLAG_COLOR_DIRTY;
    // Colour tracks come from the skeleton that supplies the current sequence, which may not be
    // the instance's own. The instance's skeleton is the fallback.
    const CModelSkeleton* source = MdlAnimSequenceSource(model, model->current.sequence);
    if (!source)
        source = model->m_skel;
    ForEachSubmodel(model->m_geom->m_data, [&](u32 submodel, u32 material, u32 part) {
        u32 color;
        // Streaks take their colour for each emitter in MdlEffectStreaks, so they are passed over
        // here. They still use up submodel numbers.
        if (part != MDL_EFFECT_PART_STREAK &&
            MdlEffectSubmodelColor(model, source->m_data, material, part, dirty, &color))
            GrModelSetSubmodelColor(model->m_grModel, submodel, &color);
    });
}

// Evaluates each constant of each binary material and sends it to every submodel that uses the
// material. Two flag bits choose the table that the track number refers to: both set means byte
// tracks, scalar alone float tracks, bytes alone colour tracks, and neither four-float tracks. The
// same number therefore means a different track under different flags, and each branch checks it
// against its own table's count.
void MdlEffectConstants(CModel* model) {
    if (!(model->flagsA & MODEL_INST_FLAG_BINARY_MATERIALS) || !Ready(model) || !model->m_geom->m_binConstTracks)
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    const MdlSkeletonData& s = model->m_skel->m_data;
    const i32 slotTime = model->current.time;
    for (u32 b = 0; b < g.binCount; ++b) {
        const MdlBinaryMaterial& bin = g.bins[b];
        // The second bound stops a material's range from running past the shared constant table.
        for (u32 c = bin.firstConst; c < bin.firstConst + bin.constCount && c < g.binConstCount; ++c) {
            const MdlBinaryConst& k = g.binConsts[c];
            const u32 track = model->m_geom->m_binConstTracks[c];
            const bool loop = !(k.flags & BIN_CONST_SLOT_TIME);
            float value[4] = {0, 0, 0, 0};
            if (track && (k.flags & BIN_CONST_SCALAR) && (k.flags & BIN_CONST_BYTES)) {
                if (track <= s.byteTrackCount) {
                    const MdlByteTrack& bt = s.byteTracks[track - 1];
                    if (bt.count) {
                        u32 lo = 0;
                        float f = 0;
                        if (bt.count > 1)
                            MdlKeyInterval(bt.count, bt.times, MdlEffectTrackTime(loop, bt.count, bt.times, slotTime),
                                           &lo, &f);
                        // Bytes 51 and 153 at a fraction of 0.5 give 102, and 102 / 255 = 0.4 goes
                        // into all four components. With one key there is no lo + 1 to read.
                        const float a = bt.values[lo], z = bt.count > 1 ? bt.values[lo + 1] : a;
                        value[0] = value[1] = value[2] = value[3] = (a + f * (z - a)) / 255.0f;
                    }
                }
            } else if (track && (k.flags & BIN_CONST_SCALAR)) {
                if (track <= s.floatTrackCount) {
                    const MdlTrack& ft = s.floatTracks[track - 1].track;
                    float v;
                    if (SampleFloats(ft, 1, MdlEffectTrackTime(loop, ft.count, ft.times, slotTime), &v))
                        value[0] = value[1] = value[2] = value[3] = v;
                }
            } else if (track && (k.flags & BIN_CONST_BYTES)) {
                if (track <= s.colorTrackCount) {
                    const MdlColorTrack& ct = s.colorTracks[track - 1];
                    const u32 argb = TrackColor(ct, MdlEffectTrackTime(loop, ct.count, ct.times, slotTime), 1.0f);
                    // TrackColor packs ARGB, while the constant takes red, green, blue, alpha, so
                    // the channels are picked out by shift. The alpha scale of 1 above means the
                    // instance's opacity plays no part.
                    value[0] = (float)(argb >> 16 & 0xFF) / 255.0f;
                    value[1] = (float)(argb >> 8 & 0xFF) / 255.0f;
                    value[2] = (float)(argb & 0xFF) / 255.0f;
                    value[3] = (float)(argb >> 24) / 255.0f;
                }
            } else if (track && track <= s.fourFloatTrackCount) {
                const MdlTrack& vt = s.fourFloatTracks[track - 1].track;
                SampleFloats(vt, 4, MdlEffectTrackTime(loop, vt.count, vt.times, slotTime), value);
            }
            // Submodels name their material by file index, in which binary materials follow the
            // layered ones. This is the reverse of the subtraction in MaterialOf.
            const u32 binMaterial = g.mtlCount + b;
            ForEachSubmodel(g, [&](u32 submodel, u32 material, u32) {
                if (material == binMaterial)
                    GrModelSetSubmodelConstant(model->m_grModel, submodel, k.id, value);
            });
        }
    }
}

// Works out one texture animation's offset and scale; w is the weight of the previous slot. The
// result tells whether there are scale keys. Without them scale stays at 1 and the caller can
// leave the scaling out, while offset is valid either way.
bool MdlEffectTexAnimAt(const CModel* model, const MdlTexAnim& anim, float w, float offset[3], float scale[3]) {
    const bool loop = anim.flags & MODEL_TEX_ANIM_FLAG_LOOP;
    for (u32 k = 0; k < 3; ++k) {
        offset[k] = anim.base[k];
        scale[k] = 1.0f;
    }
    float a[3], b[3];
    // A looping animation follows the global model time, which is the same for both slots, so it
    // is never cross-faded whatever the weight.
    if (loop || w == 0) {
        i32 t = model->current.time;
        if (loop) {
            const u32 lastT = anim.translation.count ? anim.translation.times[anim.translation.count - 1] : 0;
            const u32 lastS = anim.scale.count ? anim.scale.times[anim.scale.count - 1] : 0;
            // Translation and scale share the longer of their two lengths. With last keys at 400
            // and 1000 both restart every 1000 units and stay in step.
            const u32 span = lastT > lastS ? lastT : lastS;
            // With no keys, or all of them at time 0, the span is 0 and can't be used for the
            // modulo.
            t = span ? (i32)((u32)MdlGetModelTime() % span) : 0;
        }
        if (SampleFloats(anim.translation, 3, t, a))
            for (u32 k = 0; k < 3; ++k)
                offset[k] += a[k];
        return SampleFloats(anim.scale, 3, t, scale);
    }
    // Cross-fading: the current and the previous slot's values mixed by the weight.
    const i32 t1 = model->current.time, t2 = model->previous.time;
    // Both samples come from the same track, so they succeed or fail together. With w = 0.25, a
    // current value of 2 and a previous one of 6, the blend is 0.75 * 2 + 0.25 * 6 = 3.
    if (SampleFloats(anim.translation, 3, t1, a) && SampleFloats(anim.translation, 3, t2, b))
        for (u32 k = 0; k < 3; ++k)
            offset[k] += (1 - w) * a[k] + w * b[k];
    if (!SampleFloats(anim.scale, 3, t1, a) || !SampleFloats(anim.scale, 3, t2, b))
        return false;
    for (u32 k = 0; k < 3; ++k)
        scale[k] = (1 - w) * a[k] + w * b[k];
    return true;
}

void MdlEffectTexTransforms(CModel* model, float w) {
    if (!Ready(model))
        return;
    const MdlSkeletonData& s = model->m_skel->m_data;
    GrTransPush(GR_TRANSFORM_TEXTURE);
    for (u32 i = 0; i < s.texAnimCount; ++i) {
        const MdlTexAnim& anim = s.texAnims[i];
        float offset[3], scale[3];
        const bool scaled = MdlEffectTexAnimAt(model, anim, w, offset, scale);
        // All animations share the one pushed matrix, so it is reset each time; otherwise an
        // animation would build on the one before it.
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrTransTranslate(GR_TRANSFORM_TEXTURE, offset);
        if (scaled) {
            const Vec3 v = {scale[0], scale[1], scale[2]};
            GrTransScaleVec(GR_TRANSFORM_TEXTURE, &v);
        }
        const float centre[3] = {-0.5f, -0.5f, 0.0f};
        GrTransTranslate(GR_TRANSFORM_TEXTURE, centre);
        if (anim.flags & TEX_ANIM_FLAG_PROJECTION) {
            const float back[3] = {0.5f, 0.5f, 0.0f};
            const Vec3 flip = {0.5f, -0.5f, 1.0f};
            GrTransTranslate(GR_TRANSFORM_TEXTURE, back);
            GrTransScaleVec(GR_TRANSFORM_TEXTURE, &flip);
        }
        // The graphics model picks up the texture transform built just above, so this has to come
        // after the last step and before the next reset.
        GrModelSetTexTransform(model->m_grModel, i);
    }
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
}

// Notes the time elapsed for this step and advances the clouds in batches. The result says whether
// clouds may still be active. It is true while a batch is filling, since nothing is evaluated
// then, and false for a model that isn't ready or has no clouds.
bool MdlEffectCloudTime(CModel* model, i32 units) {
    // Set before any early return because MdlEffectCloths, MdlEffectLightnings and
    // MdlEffectStreaks take their time step from it, also for models without clouds. They must run
    // after this call, or they would use the previous step. A negative step counts as 0.
    model->effectUnits = units > 0 ? units : 0;
    if (!Ready(model) || !model->m_geom->m_data.cloudCount)
        return false;
    model->cloudTime += model->effectUnits;
    // Two steps of 300 units show the batching: the first returns here, and the second makes 600
    // and advances the clouds by 0.006 seconds. The whole sum is used, so clearing it below loses
    // no time.
    if (model->cloudTime < CLOUD_BATCH_UNITS)
        return true;
    const MdlGeometryData& g = model->m_geom->m_data;
    const float seconds = (float)model->cloudTime * UNITS_TO_SECONDS;
    model->cloudTime = 0;
    bool busy = false;
    TGrowArray<u32> enabled;
    for (u32 c = 0; c < g.cloudCount && c < model->clouds.Count(); ++c) {
        const MdlCloudSlot& slot = model->clouds[c];
        // The list is reused from cloud to cloud and must be emptied, as its entries are matched
        // to the emitters of this cloud by position.
        enabled.SetCount(0);
        for (u32 e = 0; e < g.emitterCount; ++e) {
            if (g.emitterCloud[e] != c)
                continue;
            const u32 point = MdlLe32(g.emitters + (u64)e * MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT);
            const bool on = slot.enabled && PointEnabled(model, point);
            // Disabled emitters are added too. Leaving one out would shift the flags of the
            // emitters after it.
            enabled.Add(on ? 1u : 0u);
            busy |= on;
        }
        // A cloud whose emitters are all off is still updated, and the update's own result can
        // keep the model busy.
        if (slot.cloud && GrCloudUpdate(slot.cloud, seconds, &MdlAnimWind(), enabled.Count(), enabled.Ptr()))
            busy = true;
    }
    return busy;
}

void MdlEffectEmitterTransform(CModel* model, u32 emitter, const GrMatrix& frame) {
    if (!Ready(model))
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    if (emitter >= g.emitterCount || g.emitterCloud[emitter] >= model->clouds.Count())
        return;
    const u32 cloudIndex = g.emitterCloud[emitter];
    const HGrCloud cloud = model->clouds[cloudIndex].cloud;
    if (!cloud)
        return;
    const i32 node = (i32)MdlLe32(g.clouds + (u64)cloudIndex * MODEL_CLOUD_BYTES + MODEL_CLOUD_NODE);
    // The point's frame seen from the cloud's base frame.
    GrTransPush(GR_TRANSFORM_WORLD);
    // The point's frame goes below and the cloud's base frame on top, so that the relative pop can
    // combine the two. That pop and the final one undo the two pushes and leave the caller's world
    // transform in place.
    GrTransLoad(GR_TRANSFORM_WORLD, &frame);
    GrTransPush(GR_TRANSFORM_WORLD);
    GrModelLoadTransform(model->m_grModel, node < 0 ? model->m_geom->m_staticTransform : 0);
    GrTransPopRelative(GR_TRANSFORM_WORLD);
    GrCloudSetEmitterTransform(cloud, EmitterInCloud(g, emitter));
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

void MdlEffectCloths(CModel* model, bool allowDetail) {
    if (!Ready(model))
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    // The file's table and the instance's handles may differ in length, so only the part they
    // share is walked.
    const u32 count = g.clothCount < model->cloths.Count() ? g.clothCount : model->cloths.Count();
    if (!count)
        return;
    if (allowDetail) {
        const bool reduced = (model->flagsB & MODEL_INST_B_LOD_MASK & 0x6) != 0;
        // The cloth bit in flagsB records the level last sent. The cloths are told only when the
        // wanted level differs from it, and the bit is then toggled to match. With allowDetail
        // false both the level and the bit stay as they are.
        if (reduced != ((model->flagsB & MODEL_INST_B_CLOTH) != 0)) {
            for (u32 k = 0; k < count; ++k)
                if (model->cloths[k])
                    GrClothSetLod(model->cloths[k], reduced ? 1 : 0);
            model->flagsB ^= MODEL_INST_B_CLOTH;
        }
    }
    const float seconds = (float)model->effectUnits * UNITS_TO_SECONDS;
    for (u32 k = 0; k < count; ++k) {
        const u8* h = g.cloths[k];
        const u32 rigidness = h[MODEL_CLOTH_RIGIDNESS];
        // A NaN mass fails the mass > 0 comparison and an infinite one fails isfinite, so both are
        // turned away below along with zero and negative masses.
        const float mass = MdlLeFloat(h + MODEL_CLOTH_MASS);
        // The loader checks the rigidness but not the mass, which divides.
        if (rigidness < 1 || rigidness > MODEL_CLOTH_MAX_RIGIDNESS || !(mass > 0) || !std::isfinite(mass)) {
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"Model: cloth %u of '%S' has rigidness %u, mass %f", k,
                            model->m_skel->m_name, rigidness, (double)mass);
            continue;
        }
        const Vec3 force = MdlEffectClothForce(MdlAnimWind(), mass);
        GrClothUpdate(model->cloths[k], seconds, rigidness, model->m_grModel, g.geosetCount + g.cloudCount + k,
                      &force, mass);
    }
}

// Places the start and end points of each lightning, collects which of them are enabled, and
// advances it. Points follow the model's action points unless the flags send them to the targets
// in value slots 1 and 2.
void MdlEffectLightnings(CModel* model) {
    if (!Ready(model))
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    if (!g.lightningCount || !model->lightnings.Count())
        return;
    const float seconds = (float)model->effectUnits * UNITS_TO_SECONDS;
    // The value slots hold world positions; the paths live in model space.
    Vec3 targets[2] = {{model->vectors[1][0], model->vectors[1][1], model->vectors[1][2]},
                       {model->vectors[2][0], model->vectors[2][1], model->vectors[2][2]}};
    // The inverse of the current world transform is applied, so the caller must have the model's
    // own placement loaded at this point.
    GrTransTransformPoints(GR_TRANSFORM_WORLD, true, 2, targets);
    // Start and end points of all lightnings lie back to back in two shared tables, and these are
    // the running positions in them. They are 64-bit so that adding a 32-bit count from the file
    // can't wrap past the check below.
    u64 start = 0, end = 0;
    for (u32 j = 0; j < g.lightningCount && j < model->lightnings.Count(); ++j) {
        const u8* r = g.lightnings + (u64)j * MODEL_LIGHTNING_BYTES;
        const u32 flags = MdlLe32(r + MODEL_LIGHTNING_FLAGS);
        const u32 starts = MdlLe32(r + MODEL_LIGHTNING_STARTS), ends = MdlLe32(r + MODEL_LIGHTNING_ENDS);
        const HGrLightning lightning = model->lightnings[j];
        // Stops altogether instead of skipping the record, since every later lightning's position
        // depends on the counts before it.
        if (start + starts > g.lightningStartCount || end + ends > g.lightningEndCount)
            return;
        u32 startMask = 0, endMask = 0;
        for (u32 k = 0; k < starts; ++k) {
            const u8* p = g.lightningStarts + (start + k) * MODEL_LIGHTNING_START_BYTES;
            const u32 point = MdlLe32(p), kind = MdlLe32(p + 4);
            // With the targets flag the start sits at the first target plus its offset, yet the
            // action point still decides whether it is enabled.
            Vec3 at = flags & LIGHTNING_FLAG_TARGETS ? targets[0] : PointPosition(model, point);
            const Vec3 offset = MdlLeVec3(p + 12);
            at = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
            // The mask has 32 bits, and a shift by 32 or more is undefined. Points from number 32
            // on are still positioned but never marked as enabled.
            if (k < 32 && PointEnabled(model, point))
                startMask |= 1u << k;
            const float size[2] = {0, 0};
            if (lightning)
                GrLightningSetSource(lightning, k, kind <= 2 ? kind : 0, MdlLeFloat(p + 8), size, &at, 0xFFFFFFFF);
        }
        for (u32 k = 0; k < ends; ++k) {
            const u8* p = g.lightningEnds + (end + k) * MODEL_LIGHTNING_END_BYTES;
            const u32 point = MdlLe32(p), kind = MdlLe32(p + 4);
            Vec3 at = PointPosition(model, point);
            // The targets flag wins when both are set. With height-only, the end keeps the action
            // point's x and y and takes just its z from the second target.
            if (flags & LIGHTNING_FLAG_TARGETS)
                at = targets[1];
            else if (flags & LIGHTNING_FLAG_HEIGHT_ONLY)
                at.z = targets[1].z;
            if (k < 32 && PointEnabled(model, point))
                endMask |= 1u << k;
            const float size[2] = {MdlLeFloat(p + 8), MdlLeFloat(p + 12)};
            if (lightning)
                GrLightningSetTarget(lightning, k, kind <= 2 ? kind : 0, size, &at);
        }
        // Advanced even when the handle is null, so that the next lightning finds its own points.
        start += starts;
        end += ends;
        if (lightning)
            GrLightningUpdate(lightning, seconds, startMask, endMask);
    }
}

// Stores a streak's two end points in world space, taken from its bone's frame. MdlEffectStreaks
// reads them later, so this has to run first for each streak in the step; an entry that was never
// set stays zero.
void MdlEffectStreakFrame(CModel* model, u32 streak, const GrMatrix& frame) {
    if (!model->m_geom || streak >= model->m_geom->m_data.streakCount || !model->m_skel)
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    // A change of count throws away all stored ends, as the old entries need not belong to the
    // same streaks.
    if (model->streakEnds.Count() != g.streakCount) {
        model->streakEnds.SetCountExact(g.streakCount);
        for (u32 i = 0; i < g.streakCount; ++i)
            model->streakEnds[i] = {};
    }
    const u8* r = g.streaks + (u64)streak * MODEL_STREAK_BYTES;
    const u32 point = MdlLe32(r + MODEL_STREAK_ACTION_POINT);
    Vec3 points[2] = {MdlLeVec3(r + MODEL_STREAK_POINT_A), MdlLeVec3(r + MODEL_STREAK_POINT_B)};
    // The offsets of the two points also serve as directions. They are transformed as vectors, so
    // the frame's translation doesn't move them.
    Vec3 directions[2] = {points[0], points[1]};
    const MdlSkeletonData& s = model->m_skel->m_data;
    GrMatrix at = frame;
    // The ends are measured from the action point's rest position in the frame. A point number
    // outside the table leaves the frame itself as the origin.
    if (point < s.actionPointCount) {
        const Vec3 local = {s.actionPoints[point].pos[0], s.actionPoints[point].pos[1], s.actionPoints[point].pos[2]};
        at.SetTranslated(frame, &local);
    }
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransLoad(GR_TRANSFORM_WORLD, &at);
    GrTransTransformPoints(GR_TRANSFORM_WORLD, false, 2, points);
    GrTransTransformVectors(GR_TRANSFORM_WORLD, false, 2, directions);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    model->streakEnds[streak] = {{points[0], points[1]}, {directions[0], directions[1]}};
}

void MdlEffectStreaks(CModel* model) {
    if (!Ready(model))
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    // The ends exist only once MdlEffectStreakFrame has run for this geometry, and both arrays are
    // indexed by streak number below.
    if (!g.streakCount || model->streakEnds.Count() != g.streakCount ||
        model->streakEmitters.Count() != g.streakCount)
        return;
    const MdlSkeletonData& s = model->m_skel->m_data;
    const float seconds = (float)model->effectUnits * UNITS_TO_SECONDS;
    const float alphaScale = (float)(model->opacity > 255 ? 255 : model->opacity) * OPACITY_FACTOR;
    GrTransPush(GR_TRANSFORM_WORLD);
    for (u32 e = 0; e < g.streakCount; ++e) {
        const u8* r = g.streaks + (u64)e * MODEL_STREAK_BYTES;
        const u32 group = MdlLe32(r + MODEL_STREAK_GROUP);
        if (group >= model->streaks.Count() || !model->streaks[group])
            continue;
        const HGrStreak streak = model->streaks[group];
        const i32 node = (i32)MdlLe32(g.streakGroups + (u64)group * MODEL_STREAK_GROUP_BYTES + MODEL_STREAK_GROUP_NODE);
        // Replaces the single pushed world matrix for each emitter, so one pop after the loop is
        // enough.
        GrModelLoadTransform(model->m_grModel, node < 0 ? model->m_geom->m_staticTransform : (u32)node);
        // A copy, because the transforms below work in place. The stored ends must stay in world
        // space.
        CModel::StreakEnds ends = model->streakEnds[e];
        // Takes the world-space ends into the space of the group's node, using the inverse of the
        // matrix just loaded.
        GrTransTransformPoints(GR_TRANSFORM_WORLD, true, 2, ends.points);
        GrTransTransformVectors(GR_TRANSFORM_WORLD, true, 2, ends.directions);
        const MdlStreakEmitterState& state = model->streakEmitters[e];
        GrStreakUpdateEmitter(streak, state.words[0], seconds, &ends.points[0], &ends.directions[0], &ends.points[1],
                              &ends.directions[1]);
        if (state.colorTrack && state.colorTrack <= s.colorTrackCount) {
            const MdlColorTrack& track = s.colorTracks[state.colorTrack - 1];
            const bool loop = !(MdlLe32(r + MODEL_STREAK_FLAGS) & STREAK_FLAG_SLOT_TIME);
            const u32 color =
                TrackColor(track, MdlEffectTrackTime(loop, track.count, track.times, model->current.time), alphaScale);
            GrStreakSetColor(streak, state.words[0], &color);
        }
    }
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    // Several emitters can feed one streak, so the bounds are refreshed once, after all of them
    // have been updated.
    for (u32 i = 0; i < model->streaks.Count(); ++i)
        if (model->streaks[i])
            GrStreakUpdateBound(model->streaks[i]);
}

// Starts from the light's fixed values in the record and replaces those that have keys. The record
// holds the colour in bytes 1 to 3, then intensity, near and far distance as floats at 4, 8 and
// 12. A value without keys keeps its fixed setting.
void MdlEffectLightAt(const u8* record, const MdlLightAnim& anim, i32 time, MdlLightState* out) {
    *out = {{record[1], record[2], record[3]}, MdlLeFloat(record + 4), MdlLeFloat(record + 8), MdlLeFloat(record + 12)};
    auto interval = [time](const MdlLightKeys& keys, u32* lo, float* fraction) {
        *lo = 0;
        *fraction = 0;
        if (keys.count > 1)
            MdlKeyInterval(keys.count, reinterpret_cast<const u32*>(keys.times), time, lo, fraction);
    };
    if (anim.color.count) {
        u32 lo;
        float f;
        interval(anim.color, &lo, &f);
        // Colour keys are three bytes each, without alpha or padding, so key 2 starts at byte 6.
        const u8* v = static_cast<const u8*>(anim.color.values) + (u64)lo * 3;
        const u8* z = anim.color.count > 1 ? v + 3 : v;
        // The difference is taken in floats so that a falling channel works too: from 200 to 100
        // at 0.25 gives 175.
        for (u32 c = 0; c < 3; ++c)
            out->rgb[c] = (u8)((float)v[c] + f * ((float)z[c] - (float)v[c]));
    }
    auto scalar = [&](const MdlLightKeys& keys, float* value) {
        if (!keys.count)
            return;
        u32 lo;
        float f;
        interval(keys, &lo, &f);
        const float* v = static_cast<const float*>(keys.values) + lo;
        *value = keys.count > 1 ? v[0] + f * (v[1] - v[0]) : v[0];
    };
    scalar(anim.intensity, &out->intensity);
    scalar(anim.nearDist, &out->nearDist);
    scalar(anim.farDist, &out->farDist);
}

void MdlEffectLights(CModel* model, i32 time) {
    if (!Ready(model))
        return;
    const MdlGeometryData& g = model->m_geom->m_data;
    for (u32 i = 0; i < g.lightAnimCount; ++i) {
        const MdlLightAnim& anim = g.lightAnims[i];
        // The loader refuses both; a geometry made another way is logged.
        if (anim.lightId == 0 || anim.lightId > g.lightCount || anim.lightId > model->lights.Count()) {
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"Model: light animation %u names light %u of %u", i,
                            anim.lightId, g.lightCount);
            continue;
        }
        // Light ids count from 1, so id 1 is the first record. The check above has already ruled
        // out 0, which would wrap here.
        const u32 index = anim.lightId - 1;
        const HGrLight light = model->lights[index];
        if (!light)
            continue;
        MdlLightState state;
        MdlEffectLightAt(g.lights + (u64)index * MODEL_GEOM_LIGHT_BYTES, anim, time, &state);
        GrLightSetDiffuse(light, state.rgb, state.intensity);
        // With a far distance of 0 the light's present range is left alone.
        if (state.farDist != 0)
            GrLightSetRange(light, state.nearDist, state.farDist);
    }
}

// Moves a light with its bone. The frame becomes the world transform only around the call that
// passes the vector from the record, and the pop restores the caller's transform.
void MdlEffectLightFromBone(CModel* model, u32 light, const GrMatrix& frame) {
    if (!model->m_geom || light >= model->m_geom->m_data.lightCount || light >= model->lights.Count() ||
        !model->lights[light])
        return;
    const u8* r = model->m_geom->m_data.lights + (u64)light * MODEL_GEOM_LIGHT_BYTES;
    const Vec3 v = MdlLeVec3(r + 16);
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransLoad(GR_TRANSFORM_WORLD, &frame);
    // The vector at byte 16 is a direction for a directional light and a position for the other
    // kinds.
    if (r[0] == MODEL_GEOM_LIGHT_DIRECTIONAL)
        GrLightSetDirection(model->lights[light], &v, 1);
    else
        GrLightSetPosition(model->lights[light], &v, 1);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}
