// The object behind HGrCloud: emitters place particles along their path,
// each particle flies under constant acceleration with drag, may hit
// obstacle planes, takes its colour and size from ramps sampled by age and
// dies at the end of its lifetime. Drawn in one batch as quads or triangles.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrEffectVertex.h"
#include "Engine/Gr/Private/GrRange.h"

class CIGrModel;

struct CloudEmitter {
    u32 shape;
    float timer;   // gathered toward the next particle
    float period;  // > 0
    GrRange size;  // ring radius, axis distance, surface offset, rectangle half sizes, ball radius
    Vec3 velocity;
    GrRange inherit;  // share of the emitter's own velocity
    GrRange radial;   // speed along the offset from the emitter
    GrRange jitter;
    GrRange mass;  // min > 0
    Vec3 prevPosition;
    Vec3 prevVelocity;
    CIGrModel* model;  // one reference or null
    std::vector<u32> submodels;
    GrMatrix matrix;
};

struct CloudParticle {
    Vec3 position;
    Vec3 velocity;
    Vec3 acceleration;
    float inverseMass;
    float age;
    float lifetime;
    u32 variant;  // 0 to 15
};

struct CloudObstacle {
    GrPlane plane;  // front side n.p + d > 0
    u32 type;       // GR_CLOUD_OBSTACLE_*
    float damping;  // share of the velocity lost on a hit
};

struct CloudFlipbook {
    u32 cellsX, cellsY, start, count;
    float framesPerSecond;
    std::vector<Vec2> frames;  // four (u, v) corners a frame
};

struct CloudParams {
    float size;
    Vec3 force;         // divided by each particle's mass
    Vec3 acceleration;  // the same for every particle
    float drag;         // velocity damping per second
    GrRange lifetime;
    u32 flags;  // GR_CLOUD_QUAD_GEOMETRY, GR_CLOUD_FLAT_ROTATED
};

class CIGrCloud final : public CIGrDynGeometry {
public:
    // rebirthCloud: held (one reference) but not simulated.
    CIGrCloud(u32 matrixIndex, const CloudParams& params, float rebirthProbability, CIGrCloud* rebirthCloud);
    ~CIGrCloud() override;

    u32 GetVertexFvf() override { return GR_EFFECT_VERTEX_FVF; }
    // Palette matrix 0 places the particles; viewData is the view matrix;
    // extra: DDI_DRAW_HALF_COLOR, and DDI_DRAW_SORT_MASK sorts back to front.
    void OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                        const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) override;
    u32 GetIndexCount() override { return IsQuads() ? 6 * ParticleCount() : 0; }
    u32 GetVertexCount() override { return (IsQuads() ? 4 : 3) * ParticleCount(); }

    u32 AddEmitter(const CloudEmitter& emitter);
    void SetEmitterTransform(u32 emitter, const GrMatrix& matrix);
    // Takes a reference on model (may be null).
    void SetEmitterModel(u32 emitter, CIGrModel* model, u32 submodelCount, const u32* submodels);
    void SetColorRamp(u32 keyCount, const float* times, const u32* colors);
    void SetScaleRamp(u32 keyCount, const float* times, const float* scales);
    void SetFlipbook(u32 cellsX, u32 cellsY, u32 start, u32 count, float framesPerSecond);
    void SetObstacles(std::vector<CloudObstacle> obstacles) { m_obstacles = std::move(obstacles); }
    u32 Update(float dt, u32 emitterCount, const u32* emitterEnabled);
    float Stop();
    // Longest lifetime - age of the live particles; 0 for none.
    float RemainingLife() const;

    u32 EmitterCount() const { return (u32)m_emitters.size(); }
    const CloudEmitter& Emitter(u32 i) const { return m_emitters[i]; }
    u32 ParticleCount() const { return (u32)m_particles.size(); }
    std::vector<CloudParticle>& Particles() { return m_particles; }
    const std::vector<u32>& ColorRamp() const { return m_colorRamp; }
    const std::vector<float>& ScaleRamp() const { return m_scaleRamp; }
    float RampRate() const { return m_rampRate; }
    float Size() const { return m_params.size; }
    u32 Flags() const { return m_params.flags; }
    const CloudFlipbook* Flipbook() const { return m_flipbook.get(); }
    std::size_t ReservedParticles() const { return m_particles.capacity(); }

private:
    bool IsQuads() const { return (m_params.flags & GR_CLOUD_QUAD_GEOMETRY) != 0; }
    u32 RampSampleCount() const;
    void Simulate(std::size_t start, float t);
    // False when the particle dies on an obstacle.
    bool HitObstacles(CloudParticle& p, const Vec3& oldPosition, Vec3 oldVelocity, float t);
    void Emit(CloudEmitter& emitter, float dt);
    void ReleaseEmitterModels();

    u32 m_updated = 0;
    CloudParams m_params;
    u32 m_rebirthProbability;
    CIGrCloud* m_rebirthCloud;
    std::unique_ptr<CloudFlipbook> m_flipbook;
    std::vector<CloudEmitter> m_emitters;
    std::vector<CloudParticle> m_particles;
    std::vector<CloudObstacle> m_obstacles;
    std::vector<u32> m_colorRamp{0xFFFFFFFF};
    std::vector<float> m_scaleRamp;
    float m_rampRate = 0.0f;
    Vec3 m_boxMin = {}, m_boxMax = {};
    bool m_loggedFull = false;
};
