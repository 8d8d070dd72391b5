// The object behind HGrStreak: each emitter owns a fixed ring of segments
// dropped along the path of its two points.
#pragma once

#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrEffectVertex.h"

struct StreakSegment {
    Vec3 pointA, pointB;
    Vec3 velocityA, velocityB;
    float fade;  // 1 new, 0 faded out
    float u;     // trail length at the drop
};

struct StreakEmitter {
    u32 color = 0xFFFFFFFF;
    float timer = 0.0f;
    float dropPeriod = 0.0f;
    u32 first = 1;
    u32 flags = 0;
    Vec3 prevA = {}, prevB = {};  // two updates ago
    Vec3 lastA = {}, lastB = {};  // at the last update
    float lifeTime = 0.0f;
    Vec3 boxMax = {}, boxMin = {};
    u32 capacity = 0;
    u32 count = 0;
    u32 firstSegment = 0;              // the ring's place in the streak's segments
    StreakSegment* segments = nullptr;  // there, re-pointed when they grow
    u32 start = 0;
    float textureScale = 0.0f;
    float trailLength = 0.0f;

    // Segment i from the oldest, i below capacity (start is): one wrap
    // instead of a division.
    u32 Slot(u32 i) const { return start + i >= capacity ? start + i - capacity : start + i; }
    StreakSegment& At(u32 i) { return segments[Slot(i)]; }
    const StreakSegment& At(u32 i) const { return segments[Slot(i)]; }
};

class CIGrStreak final : public CIGrDynGeometry {
public:
    explicit CIGrStreak(u32 matrixIndex) : CIGrDynGeometry(matrixIndex) {}

    u32 GetVertexFvf() override;
    void OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                        const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) override;
    u32 GetIndexCount() override;
    u32 GetVertexCount() override { return 2 * m_totalSegments; }

    u32 AddEmitter(float lifeTime, float period, float textureScale, u32 flags);
    bool HasEmitter(u32 emitter) const { return emitter < m_emitters.size(); }
    StreakEmitter& Emitter(u32 emitter) { return m_emitters[emitter]; }
    void UpdateEmitter(u32 emitter, float dt, const Vec3& pointA, const Vec3& velocityA, const Vec3& pointB,
                       const Vec3& velocityB);
    void UpdateBound();

private:
    // Emitters and rings each in one block, both reached straight from here:
    // a crowd's update walks them once a frame, one streak after another.
    std::vector<StreakEmitter> m_emitters;
    std::vector<StreakSegment> m_segments;
    u32 m_totalSegments = 0;
};
