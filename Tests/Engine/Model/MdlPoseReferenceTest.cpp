// Random character poses against a walk of the same skeleton in double
// precision with Eigen's affine transforms.
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Engine/Model/Private/MdlKey.h"
#include "MdlAnimFixture.h"

namespace {
namespace pose_reference {

using Affine = Eigen::Transform<double, 3, Eigen::Affine>;

// Interval and fraction of t among the times.
void Interval(const MdlTrack& track, i32 t, u32* lo, double* fraction) {
    const u32* times = track.times;
    const u32 n = track.count;
    // Key times are unsigned and t is signed, so both are compared as 64-bit values. In 32 bits a
    // negative t would turn into a huge unsigned time and miss this clamp.
    if (t <= (i64)times[0]) {
        *lo = 0;
        *fraction = 0;
        return;
    }
    // The end clamps to the last pair of keys at fraction 1, not to the last key alone, because
    // the samplers read key lo + 1 as well.
    if (t >= (i64)times[n - 1]) {
        *lo = n - 2;
        *fraction = 1;
        return;
    }
    *lo = (u32)(std::upper_bound(times, times + n, (u32)t) - times) - 1;
    *fraction = ((double)t - times[*lo]) / ((double)times[*lo + 1] - times[*lo]);
}

// Returns false and leaves out untouched when the track is null or has no keys. Callers rely on
// this: they fill out with the neutral value first, 0 for a translation and 1 for a scale, or read
// it only after a true result.
bool Sample(const MdlTrack* track, i32 t, u32 width, double* out) {
    if (!track || !track->count)
        return false;
    u32 lo;
    double f;
    Interval(*track, t, &lo, &f);
    for (u32 k = 0; k < width; ++k) {
        const double a = track->values[lo * width + k], b = track->values[(lo + 1) * width + k];
        out[k] = a + f * (b - a);
    }
    return true;
}

Eigen::Vector4d Nlerp(const Eigen::Vector4d& a, const Eigen::Vector4d& b, double f) {
    // q and -q are the same rotation, so b is negated when the dot product is negative, which
    // makes the blend take the shorter way round.
    const double s = a.dot(b) >= 0 ? 1.0 : -1.0;
    Eigen::Vector4d q = (1 - f) * a + f * s * b;
    const double m = q.squaredNorm();
    // Close to unit length the root is replaced by two Newton steps for 1 / sqrt(m) that start
    // from 1. At m = 0.95 the first step gives 1.025 and the second about 1.02598, which agrees
    // with the true value to about five decimals.
    if (m > 1.1 || m < 0.9)
        return q / std::sqrt(m);
    return q * ((3 - m) * (12 - m * (3 - m) * (3 - m)) / 16);
}

bool SampleQuat(const MdlTrack* track, i32 t, Eigen::Vector4d* q) {
    if (!track || !track->count)
        return false;
    u32 lo;
    double f;
    Interval(*track, t, &lo, &f);
    const float* v = track->values;
    const Eigen::Vector4d a(v[4 * lo], v[4 * lo + 1], v[4 * lo + 2], v[4 * lo + 3]);
    const Eigen::Vector4d b(v[4 * lo + 4], v[4 * lo + 5], v[4 * lo + 6], v[4 * lo + 7]);
    *q = Nlerp(a, b, f);
    return true;
}

// The rows of q (x, y, z, w) are the transpose of Eigen's rotation of it.
Eigen::Matrix3d Rotation(const Eigen::Vector4d& q) {
    // Eigen's constructor takes w first, so q[3] leads. For a quarter turn about z Eigen's first
    // row is (0, -1, 0); transposed it becomes (0, 1, 0), the row MdlKeyTest expects of
    // MdlQuatRows.
    return Eigen::Quaterniond(q[3], q[0], q[1], q[2]).toRotationMatrix().transpose();
}

// An index past the nodes gives null, which Blend treats as a bone without tracks.
const MdlNode* Bone(const CModelSkeleton* s, u32 i) {
    return i < s->m_data.nodeCount ? &s->m_data.nodes[i] : nullptr;
}

// Bone a at ta mixed with bone b at tb by v.
void Blend(Affine* m, const Eigen::Vector3d& pivot, const MdlNode* a, i32 ta, const MdlNode* b, i32 tb, double v) {
    double pa[3] = {0, 0, 0}, pb[3] = {0, 0, 0};
    Sample(a ? &a->translation : nullptr, ta, 3, pa);
    Sample(b ? &b->translation : nullptr, tb, 3, pb);
    Eigen::Vector3d p = pivot;
    for (u32 k = 0; k < 3; ++k)
        p[k] += (1 - v) * pa[k] + v * pb[k];
    // Identity stands in for a missing rotation, so a track on one side only is blended towards no
    // rotation. With no track on either side the linear part stays identity.
    Eigen::Vector4d qa(0, 0, 0, 1), qb(0, 0, 0, 1);
    const bool ra = SampleQuat(a ? &a->rotation : nullptr, ta, &qa);
    const bool rb = SampleQuat(b ? &b->rotation : nullptr, tb, &qb);
    Affine local = Affine::Identity();
    if (ra || rb)
        local.linear() = Rotation(Nlerp(qa, qb, v));
    local.translation() = p;
    *m = *m * local;
    double sa[3] = {1, 1, 1}, sb[3] = {1, 1, 1};
    const bool ha = Sample(a ? &a->scale : nullptr, ta, 3, sa);
    const bool hb = Sample(b ? &b->scale : nullptr, tb, 3, sb);
    // Scale is multiplied on last, so a point is scaled before it is rotated and moved. A side
    // without a track counts as 1: with v = 0.25 and only a scaled, by 0.5, the factor is 0.25 * 1
    // + 0.75 * 0.5 = 0.625.
    if (ha || hb)
        *m = *m * Eigen::Scaling(v * sb[0] + (1 - v) * sa[0], v * sb[1] + (1 - v) * sa[1],
                                 v * sb[2] + (1 - v) * sa[2]);
}

void Single(Affine* m, const Eigen::Vector3d& pivot, const MdlNode* a, i32 t) {
    double tr[3] = {0, 0, 0}, s[3];
    Sample(&a->translation, t, 3, tr);
    Affine local = Affine::Identity();
    Eigen::Vector4d q;
    if (SampleQuat(&a->rotation, t, &q))
        local.linear() = Rotation(q);
    local.translation() = pivot + Eigen::Vector3d(tr[0], tr[1], tr[2]);
    *m = *m * local;
    if (Sample(&a->scale, t, 3, s))
        *m = *m * Eigen::Scaling(s[0], s[1], s[2]);
}

std::vector<Affine> ReferencePose(const CModel* model, double w, const Affine& base) {
    const CModelSkeleton* skel = model->m_skel;
    std::vector<Affine> out, saves;
    Affine m = base;
    for (u32 i = 0; i < skel->m_data.nodeCount; ++i) {
        const MdlNode& node = skel->m_data.nodes[i];
        // The matrix of the node before is pushed, then the low byte of flags says how many
        // entries to drop; what is left on top is the parent. With 0 the node is a child of the
        // one before it, with 1 its sibling.
        saves.push_back(m);
        saves.resize(saves.size() - (node.flags & 0xFF));
        m = saves.back();
        const Eigen::Vector3d pivot(node.pivot[0], node.pivot[1], node.pivot[2]);
        bool deformed = false;
        for (const MdlDeformer& d : model->deformers) {
            // Several deformers on one bone are applied in list order, each multiplied onto the
            // result of the last. The order between different bones has no effect, as the whole
            // list is searched for each node.
            if (d.bone != i)
                continue;
            Blend(&m, pivot, &node, model->current.time, Bone(skel, i), d.time, d.weight);
            deformed = true;
        }
        // A deformed bone takes no part in the cross-fade: its deformers replace the blend with
        // the previous sequence, even when w is not 0.
        if (!deformed && w != 0)
            Blend(&m, pivot, &node, model->current.time, Bone(skel, i), model->previous.time, w);
        else if (!deformed)
            Single(&m, pivot, &node, model->current.time);
        // Pivots are in model space, so the move back by -pivot is part of the matrix that
        // children inherit. A node without an output matrix still passes its transform on to them.
        m = m * Eigen::Translation3d(-pivot);
        if (!(node.flags & MODEL_NODE_FLAG_NO_TRANSFORM))
            out.push_back(m);
    }
    return out;
}

class MdlPoseReference : public MdlAnimFixture {};

TEST_F(MdlPoseReference, RandomCharacterPosesMatchADoubleWalk) {
    // The figure, with scale and more translation keys so that every kind of track plays.
    Desc d = Character();
    d.nodes[MODEL_WRITE_NODE_HEAD].scale = {{0, 250000, 470000}, {1, 1, 1, 1.3f, 0.8f, 1.1f, 0.9f, 1.2f, 1}};
    d.nodes[MODEL_WRITE_NODE_HAND].translation = {{320000, 400000}, {0, 0, 0, 1, -2, 3}};
    d.nodes[MODEL_WRITE_NODE_LEG_LEFT].scale = {{210000, 310000}, {1, 1, 1, 0.5f, 0.5f, 0.5f}};
    Make(d);
    ASSERT_TRUE(m_made);
    const MdlSkeletonData& skel = m_skel->m_data;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0, 1);
    // Times run from 10000 before the start to 10000 after the end, so the clamps at both ends of
    // the tracks are reached: a sequence from 100000 to 200000 gives 90000 to 210000.
    auto timeIn = [&](const MdlSequence& s) { return (i32)(s.start + unit(rng) * (s.end - s.start + 20000)) - 10000; };
    u32 crossFades = 0, deformed = 0;
    for (u32 pose = 0; pose < 1000; ++pose) {
        const MdlSequence& a = skel.sequences[rng() % skel.seqCount];
        const MdlSequence& b = skel.sequences[rng() % skel.seqCount];
        m_model->current = {0, timeIn(a), &a};
        m_model->previous = {0, timeIn(b), &b};
        // About half the poses get weight 0 and take the path without a cross-fade.
        const float w = rng() % 2 ? (float)unit(rng) : 0.0f;
        crossFades += w != 0;
        m_model->deformers.SetCount(0);
        if (rng() % 3 == 0) {
            const MdlSequence& c = skel.sequences[rng() % skel.seqCount];
            const u32 bone = rng() % skel.nodeCount;
            m_model->deformers.Add({0, timeIn(c), &c, bone, (float)unit(rng)});
            if (rng() % 2)
                m_model->deformers.Add({0, timeIn(c), &c, bone, (float)unit(rng)});
            if (rng() % 2)  // an earlier bone after a later one
                m_model->deformers.Add({0, timeIn(c), &c, bone / 2, (float)unit(rng)});
            ++deformed;
        }
        auto vec = [&] { return Eigen::Vector3d(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5); };
        const Eigen::Vector3d axis = (vec() + Eigen::Vector3d(0, 0, 0.01)).normalized();
        Affine base = Eigen::Translation3d(vec() * 200) *
                      Eigen::AngleAxisd(unit(rng) * 6.28, axis) * Eigen::Scaling(0.5 + unit(rng));
        GrMatrix grBase;
        float rows[3][4];
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                rows[r][c] = (float)base.matrix()(r, c);
        grBase.SetRows(rows[0], rows[1], rows[2]);
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                base.matrix()(r, c) = rows[r][c];  // both start from the same floats

        TGrowArray<GrMatrix> bones;
        ASSERT_TRUE(MdlAnimPoseMatrices(m_model, w, grBase, &bones));
        const std::vector<Affine> expected = ReferencePose(m_model, w, base);
        ASSERT_EQ(bones.Count(), expected.size());
        // A translation goes out to the pivot and back in single precision:
        // its rounding follows how far that reaches, not what is left.
        double pivotReach = 0;
        for (u32 i = 0; i < skel.nodeCount; ++i) {
            const float* p = skel.nodes[i].pivot;
            pivotReach = std::max(pivotReach, Eigen::Vector3d(p[0], p[1], p[2]).norm());
        }
        // The factor 2 covers the way out to the farthest pivot and the way back, each stretched
        // by the base's linear part.
        const double reach = base.translation().norm() + 2 * base.linear().norm() * pivotReach;
        for (u32 i = 0; i < bones.Count(); ++i)
            for (u32 r = 0; r < 3; ++r)
                for (u32 c = 0; c < 4; ++c) {
                    const double want = expected[i].matrix()(r, c);
                    // With a wanted translation of 0.5 and a reach of 400 the tolerance is 1e-5 +
                    // 4e-5 = 5e-5. Rotation and scale columns get the first term only.
                    const double tolerance = 1e-5 * std::max(1.0, std::fabs(want)) + (c == 3 ? 1e-7 * reach : 0.0);
                    ASSERT_NEAR(bones[i].m[r][c], want, tolerance)
                        << "pose " << pose << " bone " << i << " (" << r << "," << c << ")";
                }
    }
    // About 500 cross-fades and 333 deformed poses are to be expected of 1000. The floors prove
    // that the draws really exercised both paths.
    EXPECT_GT(crossFades, 300u);
    EXPECT_GT(deformed, 200u);
}

}  // namespace pose_reference
}  // namespace
