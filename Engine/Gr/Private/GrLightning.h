// The object behind HGrLightning: sources fire bolts at targets, each bolt a
// jagged path of midpoint-displaced offsets drawn as a camera-facing ribbon.
#pragma once

#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrEffectVertex.h"
#include "Engine/Gr/Private/GrRange.h"

struct LightningParams {
    GrRange lifetime;
    u32 flags;
    // At 20, a path lasts 1 / 20 = 0.05 s; 0 has no interval, so test for it before dividing.
    float flickerRate;  // regenerations a second; 0 never
    u32 numSegments;
    float scrollRate;     // texture repeats a second
    // A bolt 10 long with a textureLength of 4 shows 10 / 4 = 2.5 repeats.
    float textureLength;  // world length of one repeat
    float halfWidth;
    // Relative to length, so that long and short bolts look equally jagged: 0.1 on a bolt 20 long
    // scales to 2 world units.
    float jitter;  // path displacement, in bolt lengths
};

struct LightningEndpoint {
    Vec3 position;
    u32 shape;
    GrRange size;
    // Sources only.
    float timer;
    float period;
    u32 targetMask;
};

struct LightningBolt {
    Vec3 start, end;
    float age;
    float lifetime;
    // Zero offsets at the ends keep the bolt attached to start and end, however far the middle
    // strays.
    std::vector<Vec2> path;  // numSegments + 2 offsets, both ends (0, 0)
    float random;            // 0 to 1
    u32 source, target;
};

class CIGrLightning final : public CIGrDynGeometry {
public:
    CIGrLightning(u32 matrixIndex, const LightningParams& params);

    u32 GetVertexFvf() override;
    void OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                        const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) override;
    // Two triangles per segment: with 8 segments and 3 bolts, 8 * 6 * 3 = 144 indices over (8 + 1)
    // * 2 * 3 = 54 vertices. Both counts follow the live bolt list, so they go stale once a bolt
    // is added or removed.
    u32 GetIndexCount() override { return m_params.numSegments * 6 * (u32)m_bolts.size(); }
    u32 GetVertexCount() override { return (m_params.numSegments + 1) * 2 * (u32)m_bolts.size(); }

    u32 AddSource(u32 shape, float period, const GrRange& size, const Vec3& position, u32 targetMask);
    u32 AddTarget(u32 shape, const GrRange& size, const Vec3& position);
    void SetSource(u32 index, u32 shape, float period, const GrRange& size, const Vec3& position, u32 targetMask);
    void SetTarget(u32 index, u32 shape, const GrRange& size, const Vec3& position);
    void SetColorRamp(u32 keyCount, const float* times, const u32* colors);
    u32 Update(float dt, u32 sourceMask, u32 targetMask);

    u32 SourceCount() const { return (u32)m_sources.size(); }
    u32 TargetCount() const { return (u32)m_targets.size(); }
    // The index must be below SourceCount(); the reference dies when the vector reallocates.
    const LightningEndpoint& Source(u32 i) const { return m_sources[i]; }
    const std::vector<LightningBolt>& Bolts() const { return m_bolts; }
    const std::vector<u32>& ColorRamp() const { return m_colorRamp; }
    float RampRate() const { return m_rampRate; }
    u32 FreePathCount() const { return (u32)m_freePaths.size(); }

private:
    void Strike(u32 sourceIndex, u32 enabledTargets);
    void NewPath(LightningBolt& bolt);
    void Subdivide(std::vector<Vec2>& path, u32 a, u32 b);

    std::vector<LightningBolt> m_bolts;
    // Starts with one entry, so there is a colour to read before SetColorRamp is called.
    std::vector<u32> m_colorRamp{0xFFFFFFFF};
    u32 m_targetBits = 0;
    // Has no default, and is initialised before m_params because it is declared first: a
    // constructor initialiser for it must read the params argument, not the member.
    float m_flickerTimer;
    std::vector<std::vector<Vec2>> m_freePaths;
    LightningParams m_params;
    float m_rampRate = 0.0f;
    std::vector<LightningEndpoint> m_sources;
    std::vector<LightningEndpoint> m_targets;
    float m_flickerRandom = 0.0f;
    bool m_loggedFull = false;
};
