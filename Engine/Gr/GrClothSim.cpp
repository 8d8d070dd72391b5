// Cloth: a Verlet particle simulation stepped at a fixed 30 Hz in world
// space, drawn by interpolating between the last two steps.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Gr/Private/GrCloth.h"
#include "Engine/Gr/Private/GrEffectVertex.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

// Simulation time moves in whole steps of this length. The step timer, the lag pull and the
// drawing blend all divide by it, so it must change together with kStepSquared.
constexpr float kStep = 0.033333335f;          // 1/30 s
constexpr float kStepSquared = 0.0011111113f;  // kStep * kStep as a float
// Compared with the squared distance the root moved between two steps, which spares a square root:
// a move of 50 units gives 2500 and counts as a jump, one of 30 gives 900 and does not.
constexpr float kJumpLimit = 1600.0f;          // 40 units, squared
constexpr float kEpsilon = 1e-8f;

u32 s_clothEnabled = 1;

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

// The matrix holds its translation in the fourth column, so points take all four columns.
// Directions and normals go through ApplyLinear, which leaves that column out.
Vec3 Apply(const GrMatrix& m, Vec3 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}
Vec3 ApplyLinear(const GrMatrix& m, Vec3 v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}
Vec3 Translation(const GrMatrix& m) {
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

// Back into the root's frame. A root with unequal scales has no cheap
// inverse, so it takes the full one.
Vec3 IntoFrame(const GrMatrix& root, Vec3 p) {
    if (root.flags & GR_MATRIX_NON_UNIFORM_SCALE) {
        GrMatrix inverse = root;
        inverse.Invert();
        return Apply(inverse, p);
    }
    Vec3 out;
    root.InverseTransformPoint(&out, p.x, p.y, p.z);
    return out;
}

// The solver's terms that depend on the rest length alone.
void PrepareRest(ClothConstraint* c) {
    // Must run again after each change to restLength, or the solver would work from a stale
    // reciprocal. SetConstraints and ScaleRestLengths both do so.
    c->recipTwiceRest = MathFastRecip(2.0f * c->restLength);
}

// Scratch for drawing, grown to the largest cloth drawn.
struct ClothScratch {
    std::vector<Vec3> skinned;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
};
// One static instance serves every cloth, so its contents mean something only within a single
// OutputVertices call. The vectors may be longer than the cloth being drawn.
ClothScratch& ClothSimScratch() {
    static ClothScratch s_scratch;
    return s_scratch;
}

}  // namespace

bool GrClothEnabled() {
    return s_clothEnabled != 0;
}

void GrClothEnable(u32 on) {
    s_clothEnabled = on;
}

// ---------------------------------------------------------------------------
// Creation and set-up

CIGrCloth::CIGrCloth(u32 texCoordCount, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                     u32 lockedCount, const u32* vertGroups, u32 groupCount, const u32* groupTransformCounts,
                     u32 groupMatrixCount, const u32* groupMatrices, u32 flags)
    : CIGrDynGeometry(groupCount, groupTransformCounts, groupMatrixCount, groupMatrices),
      m_doubleSided(flags & GR_CLOTH_DOUBLE_SIDED),
      m_flags(flags),
      m_fvf(((1u << texCoordCount) - 1) << 8 | GR_FVF_POSITION | GR_FVF_NORMAL),
      m_numLockedVerts(lockedCount),
      m_texCoordCount(texCoordCount) {
    m_vertexSize = GrFvfGetVertexSize(m_fvf);
    // Input vertices are packed as a 12-byte position followed by 8 bytes for each texture
    // coordinate pair: two pairs make a stride of 28.
    const u32 stride = 12 + 8 * texCoordCount;
    const u8* packed = static_cast<const u8*>(vertices);
    m_restPositions.resize(vertexCount);
    m_texCoords.resize((std::size_t)vertexCount * 2 * texCoordCount);
    for (u32 i = 0; i < vertexCount; ++i) {
        std::memcpy(&m_restPositions[i], packed + (std::size_t)i * stride, 12);
        std::memcpy(&m_texCoords[(std::size_t)i * 2 * texCoordCount], packed + (std::size_t)i * stride + 12,
                    8 * texCoordCount);
    }
    // Soft locking skins every vertex, so it needs a group for each one; otherwise only the locked
    // vertices, which come first, have one. Without input groups all of them use transform 0.
    // Entry 0 also picks the root transform in Update.
    m_vertGroups.assign((flags & GR_CLOTH_SOFT_LOCK) ? vertexCount : lockedCount, 0);
    if (vertGroups)
        std::copy(vertGroups, vertGroups + m_vertGroups.size(), m_vertGroups.begin());
    // Kept so that PaletteFits can check a whole palette with one comparison instead of looking at
    // each vertex on every step.
    for (u32 group : m_vertGroups)
        m_largestGroup = std::max(m_largestGroup, group);
    m_normals.resize(vertexCount);
    m_normalsPrev.resize(vertexCount);
    SetLevelGeometry(0, vertexCount, stride, packed, indexCount, indices);
    m_rootMatrix.SetIdentity();
    m_prevRootMatrix.SetIdentity();
}

// Fills one level's particles and indices. Both position blocks start out equal, which in a Verlet
// scheme means zero velocity. The positions stay in model units until the first completed Update
// carries them into world space.
void CIGrCloth::SetLevelGeometry(u32 level, u32 vertexCount, u32 stride, const u8* positions, u32 indexCount,
                                 const u16* indices) {
    ClothParticleSet& set = m_cps[level];
    m_vertexCount[level] = vertexCount;
    set.count = vertexCount;
    set.block[0].assign(vertexCount, Vec3{});
    set.block[1].assign(vertexCount, Vec3{});
    set.currentBlock = 0;

    std::vector<u16>& ib = m_ib[level];
    ib.assign(indices, indices + indexCount);
    if (m_doubleSided) {
        const u16 n = (u16)vertexCount;
        // The back side is a second set of vertices placed after the first, with the winding
        // reversed: in a cloth of 10 vertices, triangle 0, 1, 2 gains the partner 12, 11, 10.
        // Indices are 16 bits wide, so both sides together must stay within 65536 vertices.
        // UpdateNormals relies on the front triangles filling the first half of the list.
        for (u32 i = 0; i + 2 < indexCount; i += 3) {
            ib.push_back((u16)(indices[i + 2] + n));
            ib.push_back((u16)(indices[i + 1] + n));
            ib.push_back((u16)(indices[i] + n));
        }
    }

    Vec3* current = set.Current();
    for (u32 i = 0; i < vertexCount; ++i)
        std::memcpy(&current[i], positions + (std::size_t)i * stride, 12);
    // Locked vertices are the first m_numLockedVerts of every level. Their rest positions are kept
    // apart because the particle blocks are overwritten by the simulation, while each step needs
    // the originals to pose them by their bones.
    set.lockedRest.assign(current, current + m_numLockedVerts);
    set.lockedWorld.resize(m_numLockedVerts);
    std::copy(current, current + vertexCount, set.Previous());
}

void CIGrCloth::SetConstraints(u32 level, u32 count, const u16 (*pairs)[2], const float* restLengths) {
    std::vector<ClothConstraint>& list = m_cps[level].constraints;
    list.resize(count);
    for (u32 i = 0; i < count; ++i) {
        list[i] = {{pairs[i][0], pairs[i][1]}, restLengths[i], 0};
        PrepareRest(&list[i]);
    }
    // The solver moves particles in place, so the order of the constraints affects the result.
    // Sorting by index pair makes that order independent of how the pairs were supplied and walks
    // the particles roughly in sequence.
    std::sort(list.begin(), list.end(), [](const ClothConstraint& a, const ClothConstraint& b) {
        return a.index[0] != b.index[0] ? a.index[0] < b.index[0] : a.index[1] < b.index[1];
    });
}

void CIGrCloth::SetLodGeometry(u32 vertexCount, u32 indexCount, const u16* indices, const float (*weights)[3],
                               const u16 (*refs)[3]) {
    // Level 1 is a prefix of level 0: its vertices are the first vertexCount of the full cloth,
    // read from the current block. Call this while that block still holds the rest pose, since the
    // locked rest positions are taken from it as well.
    SetLevelGeometry(1, vertexCount, 12, reinterpret_cast<const u8*>(m_cps[0].Current()), indexCount, indices);
    const u32 derived = m_cps[0].count - vertexCount;
    m_derived.resize(derived);
    // Entry j describes full-detail vertex vertexCount + j as a weighted sum of three coarse
    // vertices. With 100 vertices in level 0 and 60 in level 1 there are 40 entries, the first one
    // for vertex 60.
    for (u32 j = 0; j < derived; ++j)
        m_derived[j] = {{weights[j][0], weights[j][1], weights[j][2]}, {refs[j][0], refs[j][1], refs[j][2]}};
    m_numLodLevels = 2;
}

// Carries the running simulation over to the other level, so the cloth keeps its shape and the
// shared particles keep their velocity. A level beyond the last is clamped, and asking for the
// present level changes nothing.
void CIGrCloth::SetLod(u32 level) {
    const u32 newLod = std::min(level, m_numLodLevels - 1);
    if (newLod == m_lodLevel)
        return;
    // With the timer at zero, drawing shows the newest positions and the next Update that has time
    // to spend steps at once.
    m_stepTimer = 0.0f;
    ClothParticleSet& from = m_cps[m_lodLevel];
    ClothParticleSet& to = m_cps[newLod];
    m_normals.resize(to.count);
    m_normalsPrev.resize(to.count);
    const u32 shared = std::min(from.count, to.count);
    // Both blocks are copied because their difference is the velocity. The prefix layout lets the
    // same index name the same particle in both levels.
    std::copy(from.Current(), from.Current() + shared, to.Current());
    std::copy(from.Previous(), from.Previous() + shared, to.Previous());
    if (newLod == 0) {
        // Only two levels: going down is always from level 1.
        const Vec3* coarse = from.Current();
        for (u32 j = from.count; j < to.count; ++j) {
            const ClothDerivedVertex& d = m_derived[j - from.count];
            const Vec3 p =
                coarse[d.index[0]] * d.weight[0] + coarse[d.index[1]] * d.weight[1] + coarse[d.index[2]] * d.weight[2];
            // Vertices that exist only in full detail are rebuilt from the coarse ones. Writing
            // the same point to both blocks starts them at rest.
            to.Current()[j] = p;
            to.Previous()[j] = p;
        }
    }
    m_lodLevel = newLod;
}

// Takes one weight for each unlocked vertex of level 0. Drawing uses them only when the count
// matches that and every drawn vertex has a group, which the constructor arranges when the soft
// lock flag is passed to it.
void CIGrCloth::SetSoftLock(u32 count, const float* weights) {
    m_softLock.assign(weights, weights + count);
    m_flags |= GR_CLOTH_SOFT_LOCK;
}

// ---------------------------------------------------------------------------
// Stepping

void CIGrCloth::ScaleRestLengths(float factor) {
    // Both levels are scaled, not just the active one: they share m_scale, so a later SetLod finds
    // constraints that already fit the current size.
    for (ClothParticleSet& set : m_cps)
        for (ClothConstraint& c : set.constraints) {
            c.restLength *= factor;
            PrepareRest(&c);
        }
}

bool CIGrCloth::PaletteFits(CIGrModel* model, u32 submodel, const GrMatrix** palette) {
    u32 count = 0;
    if (submodel < IGrModelGetSubmodelCount(model)) {
        IGrModelGetSubmodelTransforms(model, submodel, &count, palette);
        // The highest group must be a valid index: a largest group of 5 needs at least 6
        // transforms. A submodel out of range leaves the count at 0 and fails too. The message is
        // logged once for each cloth, as this would otherwise repeat on every step.
        if (m_largestGroup < count)
            return true;
    }
    if (!m_loggedPalette)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "Cloth update skipped: submodel %u has %u transforms, the cloth needs %u.\n", submodel, count,
                         m_largestGroup + 1);
    m_loggedPalette = true;
    return false;
}

// Runs at most one step for each call. The order matters: the root is brought up to date first,
// then the particles move, then locks, constraints and colliders correct them, and bounds and
// normals are taken from the final positions.
void CIGrCloth::Update(float dt, u32 iterations, CIGrModel* model, u32 submodel, Vec3 acceleration, float weight) {
    if (!s_clothEnabled)
        return;
    if (dt < kEpsilon && !m_resetPending)
        return;
    // The timer holds the time left until the next step. With 0.010 s left, a frame of 0.016 s
    // takes it to -0.006, a step runs, and 0.0273 s remain.
    m_stepTimer -= dt;
    if (m_stepTimer > 0.0f)
        return;
    m_stepTimer += kStep;
    // A long frame still gets a single step. After 0.1 s from a timer of 0 the sum would be about
    // -0.067; it is set to 0, so the missed time is dropped instead of being caught up.
    if (m_stepTimer < 0.0f)
        m_stepTimer = 0.0f;
    // The weight divides the lag pull further down; a zero would turn it into an infinity or a NaN
    // that spreads to all particles.
    if (weight == 0.0f)
        weight = kEpsilon;

    m_debugId = IGrModelGetDebugId(model);
    const GrMatrix* palette = nullptr;
    if (!PaletteFits(model, submodel, &palette))
        return;
    const GrMatrix& root = palette[m_vertGroups[0]];
    ClothParticleSet& set = m_cps[m_lodLevel];

    bool jumped = false;
    // Particles and rest lengths are still in model units here. Both are carried into world units
    // through the root, and the two blocks are made equal so the cloth starts without velocity.
    if (m_resetPending) {
        m_rootMatrix = root;
        m_prevRootMatrix = root;
        m_scale = root.GetMaxScale();
        if (m_scale != 1.0f)
            ScaleRestLengths(m_scale);
        for (u32 i = 0; i < set.count; ++i)
            set.Current()[i] = set.Previous()[i] = Apply(root, set.Previous()[i]);
        m_resetPending = 0;
        jumped = true;
    }

    const Vec3 d = Translation(root) - Translation(m_rootMatrix);
    if (GrVecDot(d, d) > kJumpLimit) {
        // Moved rigidly: the shape stays, the velocity goes.
        for (u32 i = 0; i < set.count; ++i)
            set.Current()[i] = set.Previous()[i] = set.Previous()[i] + d;
        jumped = true;
    }
    // After a jump both roots are the same, so drawing does not blend across the gap and the lag
    // below comes out as zero.
    if (jumped) {
        m_rootMatrix = root;
        m_prevRootMatrix = root;
    } else {
        m_prevRootMatrix = m_rootMatrix;
        m_rootMatrix = root;
    }

    const float s = root.GetMaxScale();
    // Rest lengths are already in world units, so only the ratio to the last scale is applied:
    // going from 1 to 2 doubles them, going back to 1 halves them.
    if (std::fabs(s - m_scale) > kEpsilon) {
        ScaleRestLengths(s / m_scale);
        m_scale = s;
    }

    // The cloth lags behind a moving model.
    const Vec3 v = Translation(m_rootMatrix) - Translation(m_prevRootMatrix);
    const float len = MathFastSqrt(GrVecDot(v, v));
    // Without a jump v and d are the same vector, so d / len is the direction of travel. A root
    // that moved 1 unit in the step has a speed of 30 units per second; with a weight of 2 that
    // adds an acceleration of 15 against the motion.
    if (len > kEpsilon && !jumped) {
        const float pull = -len / kStep;
        acceleration.x += d.x / len * pull / weight;
        acceleration.y += d.y / len * pull / weight;
        acceleration.z += d.z / len * pull / weight;
    }

    // Verlet, without damping; the new positions replace the older block.
    const Vec3 push = acceleration * kStepSquared;
    Vec3* current = set.Current();
    Vec3* previous = set.Previous();
    // A particle now at 5 that was at 4 goes to 6 plus the push. The result overwrites the older
    // position, and Swap then makes that block the current one. The two local pointers keep their
    // old roles, so the code below asks the set again.
    for (u32 i = 0; i < set.count; ++i)
        previous[i] = (current[i] + current[i] - previous[i]) + push;
    set.Swap();

    for (u32 i = 0; i < m_numLockedVerts; ++i)
        set.lockedWorld[i] = Apply(palette[m_vertGroups[i]], set.lockedRest[i]);
    PlaceColliders(model);
    // The constraints treat locked particles like the others and pull them off their bones, so
    // each pass ends by putting them back. Doing this last leaves them exactly in place when the
    // pass is over.
    for (u32 pass = 0; pass < iterations; ++pass) {
        SolveConstraints(set);
        ApplyColliders(set);
        std::copy(set.lockedWorld.begin(), set.lockedWorld.end(), set.Current());
    }
    // The solver has moved the particles since both blocks were made equal. Without this copy that
    // correction would count as velocity in the next step.
    if (jumped)
        std::copy(set.Current(), set.Current() + set.count, set.Previous());

    UpdateBound(set);
    UpdateNormals();
}

void CIGrCloth::SolveConstraints(ClothParticleSet& set) {
    Vec3* p = set.Current();
    for (const ClothConstraint& c : set.constraints) {
        Vec3& p0 = p[c.index[0]];
        Vec3& p1 = p[c.index[1]];
        const float rest = c.restLength;
        const Vec3 d = p1 - p0;
        // L approximates |d| near the rest length and k its reciprocal: no
        // square root.
        const float f = rest * rest + GrVecDot(d, d);
        // For a rest length of 1 and a distance of 1.2, f is 2.44, length 1.22, k 0.82 and s 0.09.
        // Each end moves 0.108 towards the other and the distance becomes 0.984. At the rest
        // length the correction is exactly zero; below it s turns negative and pushes the ends
        // apart.
        const float length = f * c.recipTwiceRest;
        // The cap acts on short links: with a rest length of 0.5 and the ends that far apart, k
        // would be 2. Held to 1, such links approach their length more slowly. Coincident ends
        // give d = 0 and stay where they are.
        const float k = std::min(2.0f * rest * MathFastRecip(f), 1.0f);
        const float s = 0.5f * k * (length - rest);
        p0 = p0 + d * s;
        p1 = p1 - d * s;
    }
}

// The bones do not move between the passes of a step: each collider is
// carried into world space once.
void CIGrCloth::PlaceColliders(CIGrModel* model) {
    const u32 bones = model->m_combiner.GetWorldTransformCount();
    m_placed.clear();
    for (const ClothCollider& c : m_colliders) {
        if (c.bone >= bones) {
            if (!m_loggedBone)
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth collider skipped: bone %u of %u.\n", c.bone,
                                 bones);
            m_loggedBone = true;
            continue;
        }
        const GrMatrix& bone = *IGrModelGetWorldTransform(model, c.bone);
        Vec3 a = ApplyLinear(bone, c.axis);
        // The bone may carry scale, and the projections in ApplyColliders need an axis of unit
        // length.
        a = a * MathFastRecipSqrt(GrVecDot(a, a));
        m_placed.push_back({c.type, Apply(bone, c.position), a, c.radius * bone.GetMaxScale()});
    }
}

void CIGrCloth::ApplyColliders(ClothParticleSet& set) const {
    Vec3* p = set.Current();
    // Locked particles are left out, because Update overwrites them from their bones right after
    // this call.
    const u32 first = m_numLockedVerts, count = set.count;
    for (const ClothPlacedCollider& c : m_placed) {
        const Vec3 centre = c.centre, a = c.axis;
        const float r = c.radius;
        const float r2 = r * r;
        switch (c.type) {
            case GR_CLOTH_CAPSULE:
                for (u32 i = first; i < count; ++i) {
                    const Vec3 e = p[i] - centre;
                    const float t = GrVecDot(e, a);
                    // The shape begins at the centre and runs on along the axis without a far end:
                    // particles behind the centre are left alone, and those ahead are pushed
                    // straight out from the axis.
                    if (t >= 0.0f) {
                        const Vec3 side = e - a * t;
                        const float u = GrVecDot(side, side);
                        // Uses the solver's estimate of a length without a square root, so a
                        // particle nears the surface over several passes. With radius 2 and
                        // distance 1 the first pass gives 1.6 and the second about 1.95. One
                        // exactly on the axis has no direction to go and stays.
                        if (u < r2)
                            p[i] = centre + a * t + side * (r / ((r2 + u) / (2.0f * r) + kEpsilon));
                    }
                }
                break;
            case GR_CLOTH_PLANE: {
                const float plane = GrVecDot(a, centre);
                for (u32 i = first; i < count; ++i) {
                    const float at = GrVecDot(a, p[i]);
                    // The axis is the plane's unit normal, so the missing distance along it puts
                    // the particle exactly on the plane: at 1 with the plane at 3, it moves by 2.
                    if (at < plane)
                        p[i] = p[i] + a * (plane - at);
                }
                break;
            }
            default:  // GR_CLOTH_SPHERE; types are checked when added
                for (u32 i = first; i < count; ++i) {
                    const Vec3 e = p[i] - centre;
                    const float u = GrVecDot(e, e);
                    if (u < r2)
                        p[i] = centre + e * (r / ((u + r2) / (2.0f * r) + kEpsilon));
                }
                break;
        }
    }
}

void CIGrCloth::UpdateBound(const ClothParticleSet& set) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first particle set both corners.
    Vec3 lo = {kInf, kInf, kInf}, hi = {-kInf, -kInf, -kInf};
    for (u32 i = 0; i < set.count; ++i) {
        const Vec3 q = set.Current()[i];
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    const Vec3 a = IntoFrame(m_rootMatrix, lo), b = IntoFrame(m_rootMatrix, hi);
    const float boundsMin[3] = {a.x, a.y, a.z}, boundsMax[3] = {b.x, b.y, b.z};
    SetBounds(boundsMin, boundsMax);
}

void CIGrCloth::UpdateNormals() {
    ASSERTMSG(m_normals.size() == m_normalsPrev.size(), "a.Count() == b.Count()");
    // The last step's normals become the previous ones, and the old buffer is reused for the new
    // sums. Drawing blends between the two, so this must run once for each step.
    m_normals.swap(m_normalsPrev);
    std::fill(m_normals.begin(), m_normals.end(), Vec3{});
    const ClothParticleSet& set = m_cps[m_lodLevel];
    const Vec3* p = set.Current();
    const std::vector<u16>& ib = m_ib[m_lodLevel];
    // Only front triangles are summed. The back ones are wound the other way and index vertices
    // beyond the particle count.
    const std::size_t front = m_doubleSided ? ib.size() / 2 : ib.size();
    for (std::size_t i = 0; i + 3 <= front; i += 3) {
        const u16 i0 = ib[i], i1 = ib[i + 1], i2 = ib[i + 2];
        const Vec3 e1 = p[i1] - p[i0], e2 = p[i2] - p[i0];
        // The cross product is left unscaled: its length is twice the triangle's area, so large
        // triangles weigh more in a vertex's normal.
        const Vec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        m_normals[i0] = m_normals[i0] + n;
        m_normals[i1] = m_normals[i1] + n;
        m_normals[i2] = m_normals[i2] + n;
    }
    if (m_flags & GR_CLOTH_NORMALIZE) {
        for (Vec3& n : m_normals) {
            const float s = GrVecDot(n, n);
            // A reciprocal square root from the bits of the float, refined once. For s = 4 the
            // first guess is 0.5 and the refinement keeps it; for s = 2 it goes from 0.75 to
            // 0.706. A zero normal stays zero, since the guess is finite.
            const float y0 = std::bit_cast<float>((0xBE800000u - std::bit_cast<u32>(s)) >> 1);
            n = n * (y0 * (1.47f - 0.47f * s * y0 * y0));
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing

u32 CIGrCloth::GetIndexCount() {
    return s_clothEnabled ? (u32)m_ib[m_lodLevel].size() : 0;
}

u32 CIGrCloth::GetVertexCount() {
    if (!s_clothEnabled)
        return 0;
    // A double-sided cloth is written as two full sets of vertices. OutputVertices asserts that it
    // is given this same count.
    return m_vertexCount[m_lodLevel] << (m_doubleSided ? 1 : 0);
}

void CIGrCloth::OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                               const GrMatrix* transforms, const void*, u32* outFlag, u32) {
    ASSERTMSG(vertexFvf == m_fvf, "vertexFvf == m_fvf");
    *outFlag = 1;
    // Switched off between the counts and the output: nothing was asked for.
    if (!s_clothEnabled && vertexCount == 0 && indexCount == 0)
        return;
    const std::vector<u16>& ib = m_ib[m_lodLevel];
    ASSERTMSG(indexCount == ib.size(), "indexCount == m_ib[m_lodLevel].Count()");
    const ClothParticleSet& set = m_cps[m_lodLevel];
    const u32 n = set.count;
    ASSERTMSG(vertexCount == n << (m_doubleSided ? 1 : 0), "vertexCount == GetVertexCount()");
    ASSERTMSG(n <= m_restPositions.size(), "verts <= m_restPositions.Count()");
    ASSERTMSG(n == m_normals.size() && n == m_normalsPrev.size(),
              "verts == m_normals.Count() && verts == m_normalsPrev.Count()");

    GrMatrix identity;
    identity.SetIdentity();
    auto bone = [&](u32 group) -> const GrMatrix& { return transforms ? transforms[group] : identity; };

    // Runs from 0, the previous step, to 1, the newest, so the picture trails the simulation by up
    // to one step. With 0.0273 s left on the timer t is 0.18.
    const float t = 1.0f - m_stepTimer / kStep;
    GrMatrix blend;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            blend.m[r][c] = m_prevRootMatrix.m[r][c] + t * (m_rootMatrix.m[r][c] - m_prevRootMatrix.m[r][c]);
    // If either root has unequal scales, so may the mix, and the flag has to be set before the
    // inversion.
    blend.flags = m_prevRootMatrix.flags | m_rootMatrix.flags;
    blend.Invert();
    GrMatrix k;
    // Takes a world-space particle back into the root's frame as it stood at time t and then out
    // by the drawn transform. The cloth thus follows the pose being drawn, not the one of the last
    // step.
    k.SetProduct(bone(0), blend);

    ClothScratch& scratch = ClothSimScratch();
    if (scratch.positions.size() < n) {
        scratch.skinned.resize(n);
        scratch.positions.resize(n);
        scratch.normals.resize(n);
    }
    // Locked vertices skip the simulation and are skinned from the rest pose with the drawn
    // transforms, so they meet the model without any delay.
    for (u32 i = 0; i < m_numLockedVerts && i < n; ++i)
        scratch.positions[i] = scratch.skinned[i] = Apply(bone(m_vertGroups[i]), m_restPositions[i]);

    const bool soft = (m_flags & GR_CLOTH_SOFT_LOCK) && m_vertGroups.size() >= n &&
                      m_softLock.size() == m_cps[0].count - m_numLockedVerts;
    const Vec3* current = set.Current();
    const Vec3* previous = set.Previous();
    for (u32 i = m_numLockedVerts; i < n; ++i) {
        const Vec3 q = Apply(k, previous[i] + (current[i] - previous[i]) * t);
        if (soft) {
            scratch.skinned[i] = Apply(bone(m_vertGroups[i]), m_restPositions[i]);
            // A weight of 0 keeps the simulated point and 1 the skinned one. Weights start at the
            // first unlocked vertex, hence the offset.
            scratch.positions[i] = q + (scratch.skinned[i] - q) * m_softLock[i - m_numLockedVerts];
        } else {
            scratch.positions[i] = q;
        }
    }
    for (u32 i = 0; i < n; ++i) {
        const Vec3 normal = m_lodLevel == 0 ? m_normalsPrev[i] + (m_normals[i] - m_normalsPrev[i]) * t : m_normals[i];
        scratch.normals[i] = ApplyLinear(k, normal);
    }

    const float* positions = reinterpret_cast<const float*>(scratch.positions.data());
    const float* normals = reinterpret_cast<const float*>(scratch.normals.data());
    GrClothGetWriter(m_texCoordCount, 0)->Write(vertices, positions, normals, m_texCoords.data(), n);
    // The back side repeats the same positions and normals through the other writer, starting at
    // vertex n, where the indices added in SetLevelGeometry point.
    if (m_doubleSided)
        GrClothGetWriter(m_texCoordCount, 1)
            ->Write(static_cast<u8*>(vertices) + (std::size_t)n * m_vertexSize, positions, normals, m_texCoords.data(),
                    n);
    if (indexCount)
        std::memcpy(indices, ib.data(), (std::size_t)indexCount * sizeof(u16));
}
