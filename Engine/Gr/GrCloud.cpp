// Particle clouds: the object, its ramps, flipbook and emitters, and the
// handle calls. Values come from model files: bad ones are logged and refused.
#include "Engine/Gr/Private/GrCloud.h"

#include <algorithm>
#include <cmath>

#include "Engine/Gr/GrRand.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

constexpr u32 kCloudMaxRampSamples = 256;
// Limits only how much space one emitter reserves ahead, not how many particles it may have.
constexpr float kMaxEmitterReserve = 128.0f;

CIGrCloud* CloudOf(HGrCloud cloud) {
    // The key and type cover all dynamic geometry and the cast does not check further, so callers
    // must pass the handle of a cloud.
    return static_cast<CIGrCloud*>(IGrIdResolve(cloud, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
}

// 0 to GR_RAND_MAX for a probability, whatever the file held.
u32 RandScale(float probability) {
    // Written as a negated comparison so that a NaN ends up here too, before it can reach the
    // conversion to an integer.
    if (!(probability > 0.0f))
        return 0;
    return probability >= 1.0f ? GR_RAND_MAX : MathRoundToUnsigned(probability * (float)GR_RAND_MAX);
}

}  // namespace

CIGrCloud::CIGrCloud(u32 matrixIndex, const CloudParams& params, float rebirthProbability, CIGrCloud* rebirthCloud)
    : CIGrDynGeometry(matrixIndex),
      m_params(params),
      m_rebirthProbability(rebirthCloud ? RandScale(rebirthProbability) : 0),
      m_rebirthCloud(rebirthCloud) {
    if (m_params.flags & GR_CLOUD_FLAT_ROTATED)
        m_params.flags |= GR_CLOUD_QUAD_GEOMETRY;
    if (m_rebirthCloud)
        IGrObjectAddRef(m_rebirthCloud);
}

CIGrCloud::~CIGrCloud() {
    // Called for its side effect, the release of the emitters' models. The returned time is of no
    // use here.
    Stop();
    if (m_rebirthCloud)
        IGrObjectRelease(m_rebirthCloud);
}

u32 CIGrCloud::AddEmitter(const CloudEmitter& emitter) {
    m_emitters.push_back(emitter);
    // Room for every emitter's worst case, so that emission rarely grows it.
    const float longest = m_params.lifetime.min + m_params.lifetime.range;
    std::size_t room = m_particles.size();
    // An emitter can have about one live particle for each period in the longest lifetime, plus
    // one: 2 s with a period of 0.25 s gives 9. The period must be above zero, which
    // GrCloudAddEmitter checks.
    for (const CloudEmitter& e : m_emitters)
        room += (std::size_t)std::fmin(std::trunc(longest / e.period) + 1.0f, kMaxEmitterReserve);
    m_particles.reserve(std::min<std::size_t>(room, GR_CLOUD_MAX_PARTICLES));
    // This index is the caller's name for the emitter in later calls. It stays valid until Stop
    // empties the list.
    return (u32)m_emitters.size() - 1;
}

void CIGrCloud::SetEmitterTransform(u32 emitter, const GrMatrix& matrix) {
    CloudEmitter& e = m_emitters[emitter];
    e.matrix = matrix;
    // Before the first update there is no earlier position. Taking it from the matrix keeps the
    // emitter from appearing to have travelled here from wherever it was set up.
    if (!m_updated)
        e.prevPosition = {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};
}

void CIGrCloud::SetEmitterModel(u32 emitter, CIGrModel* model, u32 submodelCount, const u32* submodels) {
    CloudEmitter& e = m_emitters[emitter];
    // The new reference is taken before the old one is dropped. Setting the same model again could
    // otherwise free it in between. A null model detaches the emitter from its present one.
    if (model)
        IGrObjectAddRef(model);
    if (e.model)
        IGrModelRelease(e.model);
    e.model = model;
    e.submodels.assign(submodels, submodels + submodelCount);
}

u32 CIGrCloud::RampSampleCount() const {
    const float longest = m_params.lifetime.min + m_params.lifetime.range;
    // Sixty samples for each second of the longest lifetime, plus one for the end: 2 s gives 121,
    // while 5 s would give 301 and is held to 256. Both ramps use this count, and the lifetime is
    // the same for both, so their tables line up.
    return (u32)std::fmin(std::floor(longest * 60.0f) + 1.0f, (float)kCloudMaxRampSamples);
}

void CIGrCloud::SetColorRamp(u32 keyCount, const float* times, const u32* colors) {
    // A single colour needs just one sample, and a rate of 0 keeps the index there for any age.
    // With a scale ramp present the full table is built even for one key, because both are read
    // with the same index.
    if (keyCount < 2 && m_scaleRamp.empty()) {
        m_colorRamp.assign(1, colors[0]);
        m_rampRate = 0.0f;
        return;
    }
    const u32 n = RampSampleCount();
    // Samples per second of age, chosen so that the longest lifetime lands on the last sample: 120
    // / 2 s = 60, or 255 / 5 s = 51 when the count is capped.
    m_rampRate = (float)(n - 1) / (m_params.lifetime.min + m_params.lifetime.range);
    m_colorRamp.resize(n);
    GrRampSampleColors(keyCount, times, colors, n, m_rampRate, m_colorRamp.data());
}

void CIGrCloud::SetScaleRamp(u32 keyCount, const float* times, const float* scales) {
    // One key means a constant size, so the table is dropped and the size holds the value itself.
    // The colour ramp is left as it is.
    if (keyCount < 2) {
        m_scaleRamp.clear();
        m_params.size = scales[0];
        return;
    }
    const u32 n = RampSampleCount();
    m_rampRate = (float)(n - 1) / (m_params.lifetime.min + m_params.lifetime.range);
    m_scaleRamp.resize(n);
    GrRampWalk(keyCount, times, n, m_rampRate, [&](u32 k, u32 prev, u32 current, float f) {
        // Blends linearly between the two keys around the sample: a quarter of the way from 2 to 6
        // gives 3.
        m_scaleRamp[k] = scales[prev] * (1.0f - f) + scales[current] * f;
    });
    // Colour and scale share one index.
    if (m_colorRamp.size() != n)
        m_colorRamp.assign(n, m_colorRamp[0]);
    // Blending between keys cannot exceed the largest of them, so the size becomes an upper limit
    // for the whole ramp. Keys below zero do not count, as the search starts at 0.
    float largest = 0.0f;
    for (u32 k = 0; k < keyCount; ++k)
        largest = std::fmax(largest, scales[k]);
    m_params.size = largest;
}

void CIGrCloud::SetFlipbook(u32 cellsX, u32 cellsY, u32 start, u32 count, float framesPerSecond) {
    m_params.flags |= GR_CLOUD_QUAD_GEOMETRY;
    if (!m_flipbook)
        m_flipbook = std::make_unique<CloudFlipbook>();
    CloudFlipbook& book = *m_flipbook;
    // Replaces every field, so a second call leaves nothing of the earlier flipbook behind.
    book = {cellsX, cellsY, start, count, framesPerSecond, {}};
    book.frames.resize((std::size_t)count * 4);
    for (u32 k = 0; k < count; ++k) {
        // Cells are numbered along the rows. In a sheet of 4 by 2, cell 5 is column 1 of row 1: u
        // from 0.25 to 0.5 and v from 0.5 to 1. The four corners are stored in order around the
        // cell, so frame k starts at entry 4 * k.
        const u32 cell = start + k;
        const float uMin = (float)(cell % cellsX) / (float)cellsX;
        const float vMin = (float)(cell / cellsX) / (float)cellsY;
        const float uMax = uMin + 1.0f / (float)cellsX, vMax = vMin + 1.0f / (float)cellsY;
        Vec2* frame = &book.frames[(std::size_t)k * 4];
        frame[0] = {uMin, vMin};
        frame[1] = {uMax, vMin};
        frame[2] = {uMax, vMax};
        frame[3] = {uMin, vMax};
    }
}

void CIGrCloud::ReleaseEmitterModels() {
    for (CloudEmitter& e : m_emitters) {
        if (e.model)
            IGrModelRelease(e.model);
        // Cleared so that a second call does not release the same reference again.
        e.model = nullptr;
    }
}

// Ends emission but leaves the living particles, and returns how long the last of them still has.
// Emitter indices handed out earlier are no longer valid, and HasEmitter refuses them. Calling it
// again is harmless.
float CIGrCloud::Stop() {
    ReleaseEmitterModels();
    m_emitters.clear();
    return RemainingLife();
}

float CIGrCloud::RemainingLife() const {
    // Starting at 0 gives an empty cloud no remaining life and keeps the result from going
    // negative.
    float longest = 0.0f;
    for (const CloudParticle& p : m_particles)
        longest = std::fmax(longest, p.lifetime - p.age);
    return longest;
}

// ---------------------------------------------------------------------------
// Handles.

namespace {

bool MakeRange(const char* what, const float minMax[2], GrRange* out) {
    // The name passed in serves only the message, which lets one helper report every range of an
    // emitter.
    if (GrRangeMake(out, minMax))
        return true;
    LogMsgA(LOG_ERROR, "Cloud emitter refused: %s %g to %g.\n", what, (double)minMax[0], (double)minMax[1]);
    return false;
}

bool HasEmitter(CIGrCloud* cloud, u32 emitter, const char* call) {
    if (emitter < cloud->EmitterCount())
        return true;
    LogMsgA(LOG_ERROR, "Cloud %s ignored: no emitter %u.\n", call, emitter);
    return false;
}

}  // namespace

HGrCloud GrCloudCreate(u32 matrixIndex, float size, const Vec3* force, const Vec3* acceleration, float drag,
                       const float lifetime[2], float rebirthProbability, HGrCloud rebirthCloud, u32 flags) {
    ASSERT(PropIsInteractive());
    CloudParams params = {size, *force, *acceleration, drag, {}, flags};
    // The lifetime must be above zero because the ramp rates divide by it. The negated test
    // refuses a NaN as well.
    if (!(lifetime[0] > 0.0f) || !GrRangeMake(&params.lifetime, lifetime)) {
        LogMsgA(LOG_ERROR, "Cloud refused: lifetime %g to %g.\n", (double)lifetime[0], (double)lifetime[1]);
        return nullptr;
    }
    CIGrCloud* rebirth = nullptr;
    if (rebirthCloud) {
        // Other kinds of geometry resolve under the same key, so the type is checked at run time
        // before the cloud is linked.
        rebirth = dynamic_cast<CIGrCloud*>(IGrIdResolve(rebirthCloud, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
        if (!rebirth) {
            LogMsgA(LOG_ERROR, "Cloud refused: the rebirth cloud is another kind of geometry.\n");
            return nullptr;
        }
    } else if (rebirthProbability != 0.0f) {
        LogMsgA(LOG_ERROR, "Cloud refused: rebirth probability %g without a rebirth cloud.\n",
                (double)rebirthProbability);
        return nullptr;
    }
    return HandleCreate(new CIGrCloud(matrixIndex, params, rebirthProbability, rebirth), "HGrCloud",
                        GR_KEY_DYNASET, nullptr, nullptr);
}

u32 GrCloudAddEmitter(HGrCloud cloud, u32 shape, float period, const float size[2], const Vec3* velocity,
                      const float inherit[2], const float radial[2], const float jitter[2], const float mass[2]) {
    // All checks come before AddEmitter, so a refused emitter leaves the cloud as it was and the
    // caller gets the invalid index.
    CIGrCloud* object = CloudOf(cloud);
    if (shape > GR_CLOUD_BALL) {
        LogMsgA(LOG_ERROR, "Cloud emitter refused: unknown shape %u.\n", shape);
        return GR_EFFECT_INVALID_INDEX;
    }
    if (!(period > 0.0f)) {
        LogMsgA(LOG_ERROR, "Cloud emitter refused: period %g.\n", (double)period);
        return GR_EFFECT_INVALID_INDEX;
    }
    CloudEmitter e = {};
    if (!MakeRange("size", size, &e.size) || !MakeRange("inherit", inherit, &e.inherit) ||
        !MakeRange("radial", radial, &e.radial) || !MakeRange("jitter", jitter, &e.jitter) ||
        !MakeRange("mass", mass, &e.mass))
        return GR_EFFECT_INVALID_INDEX;
    if (!(e.mass.min > 0.0f)) {
        LogMsgA(LOG_ERROR, "Cloud emitter refused: mass %g.\n", (double)mass[0]);
        return GR_EFFECT_INVALID_INDEX;
    }
    e.shape = shape;
    e.period = period;
    e.timer = period;  // the first update emits at once
    e.velocity = *velocity;
    e.matrix.SetIdentity();
    return object->AddEmitter(e);
}

void GrCloudSetEmitterTransform(HGrCloud cloud, u32 emitter) {
    CIGrCloud* object = CloudOf(cloud);
    // The matrix comes from the current world transform, so the caller must set that up before
    // this call. The emitter keeps its own copy.
    if (HasEmitter(object, emitter, "emitter transform"))
        object->SetEmitterTransform(emitter, *GrTransGetMatrix(GR_TRANS_WORLD));
}

void GrCloudSetEmitterModel(HGrCloud cloud, u32 emitter, HGrModel model, u32 submodelCount, const u32* submodels) {
    CIGrCloud* object = CloudOf(cloud);
    if (!HasEmitter(object, emitter, "emitter model"))
        return;
    if (!submodelCount || !submodels) {
        LogMsgA(LOG_ERROR, "Cloud emitter model ignored: no submodels.\n");
        return;
    }
    // A null model is allowed and clears the emitter's model, though the submodel list is still
    // required.
    CIGrModel* modelPtr = model ? IGrModelResolve(model) : nullptr;
    if (modelPtr) {
        const u32 count = IGrModelGetSubmodelCount(modelPtr);
        // Every index is checked before anything is stored: one bad entry leaves the emitter with
        // its old model.
        for (u32 i = 0; i < submodelCount; ++i) {
            if (submodels[i] >= count) {
                LogMsgA(LOG_ERROR, "Cloud emitter model ignored: submodel %u of %u.\n", submodels[i], count);
                return;
            }
        }
    }
    object->SetEmitterModel(emitter, modelPtr, submodelCount, submodels);
}

void GrCloudSetColorRamp(HGrCloud cloud, u32 keyCount, const float* times, const u32* colors) {
    CIGrCloud* object = CloudOf(cloud);
    // The key times are required even for a single key, where the ramp may not read them.
    if (!keyCount || !times || !colors) {
        LogMsgA(LOG_ERROR, "Cloud colour ramp of %u keys ignored.\n", keyCount);
        return;
    }
    object->SetColorRamp(keyCount, times, colors);
}

void GrCloudSetScaleRamp(HGrCloud cloud, u32 keyCount, const float* times, const float* scales) {
    CIGrCloud* object = CloudOf(cloud);
    if (!keyCount || !times || !scales) {
        LogMsgA(LOG_ERROR, "Cloud scale ramp of %u keys ignored.\n", keyCount);
        return;
    }
    object->SetScaleRamp(keyCount, times, scales);
}

void GrCloudSetFlipbook(HGrCloud cloud, u32 cellsX, u32 cellsY, u32 start, u32 count, float framesPerSecond) {
    CIGrCloud* object = CloudOf(cloud);
    // The cell counts are divisors in SetFlipbook, so neither may be zero.
    if (!count || count > GR_CLOUD_MAX_FLIPBOOK_FRAMES || !cellsX || !cellsY) {
        LogMsgA(LOG_ERROR, "Cloud flipbook of %u frames in %u x %u cells ignored.\n", count, cellsX, cellsY);
        return;
    }
    object->SetFlipbook(cellsX, cellsY, start, count, framesPerSecond);
}

void GrCloudSetObstacles(HGrCloud cloud, u32 count, const float planes[][4], const u32* types,
                         const float* damping) {
    CIGrCloud* object = CloudOf(cloud);
    if (count && (!planes || !types || !damping)) {
        LogMsgA(LOG_ERROR, "Cloud obstacles ignored: %u without their data.\n", count);
        return;
    }
    // The list is built on the side and handed over only when complete, so an unknown type halfway
    // through keeps the present obstacles. A count of 0 passes an empty list and needs no arrays.
    std::vector<CloudObstacle> obstacles(count);
    for (u32 i = 0; i < count; ++i) {
        if (types[i] > GR_CLOUD_OBSTACLE_KILL) {
            LogMsgA(LOG_ERROR, "Cloud obstacles ignored: unknown type %u.\n", types[i]);
            return;
        }
        obstacles[i] = {{planes[i][0], planes[i][1], planes[i][2], planes[i][3]}, types[i], damping[i]};
    }
    object->SetObstacles(std::move(obstacles));
}

u32 GrCloudUpdate(HGrCloud cloud, float dt, const Vec3*, u32 emitterCount, const u32* emitterEnabled) {
    // Without the array of enable flags the count passed on is 0, so Update never gets a count
    // that has no flags behind it. The vector argument is ignored.
    return CloudOf(cloud)->Update(dt, emitterEnabled ? emitterCount : 0, emitterEnabled);
}

float GrCloudStop(HGrCloud cloud) {
    // The handle stays open. The returned seconds tell the caller how long to keep updating and
    // drawing until the last particle has run out.
    return CloudOf(cloud)->Stop();
}

float GrCloudGetLife(HGrCloud cloud) {
    return CloudOf(cloud)->RemainingLife();
}
