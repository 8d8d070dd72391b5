// Transform stacks: slots, push levels and copy-on-write by hand, the limits
// and the misuse assertions, and long random walks of every operation checked
// against a model of the stacks kept in Eigen, the projection's kept inverse
// included.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Gr/Private/GrTrans.h"
#include "GrSceneMathTestUtil.h"

namespace {

using GrTrans = GrTransStacksTest;

const float kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// Slot 0 holds the start identity that level 0 uses as its base. GrTransIdentity writes to the
// slot just above the current level's base and makes it current, so a second call lands in slot 1
// again however many slots were used in between.
TEST_F(GrTrans, IdentityStartsAboveThePushedBase) {
    GrTransIdentity(kWorld);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 1);
    EXPECT_TRUE(MatrixEq(Stack(kWorld).m_matrix[0], kIdentity));
    EXPECT_EQ(GrTransGetMatrix(kWorld), &Stack(kWorld).m_matrix[1]);
    GrTransScale(kWorld, 2);
    GrTransIdentity(kWorld);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 1) << "what was composed since the push is dropped";
    EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(kWorld), kIdentity));
    EXPECT_EQ(GrTransGetMatrix(kWorld)->flags, 0u);
}

TEST_F(GrTrans, TranslateCopiesThePushedMatrixAndChangesItsOwnSlotInPlace) {
    const float a[3] = {1, 2, 3}, b[3] = {10, 20, 30};
    GrTransIdentity(kWorld);
    GrTransScale(kWorld, 2);  // slot 2
    // Kept by value, since the pointer leads into the stack's own slots and would not show a
    // change made there.
    const GrMatrix before = *GrTransGetMatrix(kWorld);
    GrTransPush(kWorld);
    GrTransTranslate(kWorld, a);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 3) << "the pushed matrix is not changed";
    GrTransTranslate(kWorld, b);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 3) << "the second one changes the new slot";
    // The scale of 2 acts on both offsets: x is 2 * 1 + 2 * 10 = 22, y is 4 + 40 = 44, z is 6 + 60
    // = 66.
    EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(kWorld), {{2, 0, 0, 22}, {0, 2, 0, 44}, {0, 0, 2, 66}}));
    GrTransPop(kWorld, 1);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 2);
    EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(kWorld), before.m));
    // Not pushed: the composed matrix itself moves.
    GrTransTranslate(kWorld, a);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 2);
    EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(kWorld), {{2, 0, 0, 2}, {0, 2, 0, 4}, {0, 0, 2, 6}}));
}

TEST_F(GrTrans, PopReturnsToTheSlotOfTheFirstPoppedPushAndPushPopWalksSiblings) {
    GrTransIdentity(kWorld);  // slot 1
    GrTransPush(kWorld);      // level 1 saves slot 1
    GrTransScale(kWorld, 2);  // slot 2
    GrTransPush(kWorld);      // level 2 saves slot 2
    GrTransScale(kWorld, 3);  // slot 3
    GrTransPush(kWorld);      // level 3 saves slot 3
    GrTransScale(kWorld, 5);  // slot 4
    // Popping two of three levels restores what the push to level 2 saved, slot 2, and not the
    // slot 3 saved by the push to level 3.
    GrTransPop(kWorld, 2);
    EXPECT_EQ(Stack(kWorld).m_pushIndex, 1);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 2);

    // Bones: a child (0), a sibling (1), then two levels up (2).
    GrTransPushPop(kWorld, 0);
    // A count of 0 is a plain push: the level rises by one and the current slot stays.
    EXPECT_EQ(Stack(kWorld).m_pushIndex, 2);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 2);
    GrTransScale(kWorld, 7);  // slot 3
    // A push-pop pushes first and then drops count levels, so the level ends at level + 1 - count.
    // The current matrix becomes the base of the level it ends on: here level 2 + 1 - 1 = 2, whose
    // base is slot 2, so the scale by 7 is gone.
    GrTransPushPop(kWorld, 1);
    EXPECT_EQ(Stack(kWorld).m_pushIndex, 2);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 2) << "the sibling starts from the parent";
    GrTransPushPop(kWorld, 2);
    EXPECT_EQ(Stack(kWorld).m_pushIndex, 1);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 1);
    GrTransPushPop(kWorld, 2);
    EXPECT_EQ(Stack(kWorld).m_pushIndex, 0);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 0) << "level 0's base is the start identity";
}

TEST_F(GrTrans, SlotAndPushLimits) {
    GrTransIdentity(kWorld);
    // The identity takes slot 1 and each scale a further one, even a scale by 1, so 94 of them end
    // at slot 95, the last.
    for (int i = 0; i < 94; ++i)
        GrTransScale(kWorld, 1);
    EXPECT_EQ(Stack(kWorld).m_matrixIndex, 95);
    EXPECT_FATAL(GrTransScale(kWorld, 1), "m_matrixIndex != MATRIX_COUNT");
    // The kept inverse counts its slots alongside.
    const Vec3 z = {0, 0, 1};
    GrTransIdentity(kProj);
    for (int i = 0; i < 94; ++i)
        GrTransRotate(kProj, 0.1f, &z);
    // The stack at index GR_TRANSFORMS, one past the real transforms, holds the projection's kept
    // inverse. It takes a slot for each rotation just as the projection does.
    EXPECT_EQ(Stack(GR_TRANSFORMS).m_matrixIndex, 95);
    EXPECT_FATAL(GrTransScale(kProj, 1), "m_matrixIndex != MATRIX_COUNT");

    // Level 0 exists without a push, so 29 pushes reach the last of 30 levels. They take no matrix
    // slots.
    for (int level = 1; level <= 29; ++level)
        GrTransPush(kView);
    EXPECT_EQ(Stack(kView).m_pushIndex, 29);
    EXPECT_FATAL(GrTransPush(kView), "m_pushIndex != PUSH_COUNT");
    // This would end on level 29 again, but the push comes first and is checked on its own.
    EXPECT_FATAL(GrTransPushPop(kView, 1), "m_pushIndex != PUSH_COUNT");
    GrTransPop(kView, 29);
    EXPECT_EQ(Stack(kView).m_pushIndex, 0);
}

TEST_F(GrTrans, MisuseIsFatal) {
    // The long axis has a squared length of 1.0404, which is 0.0404 off and beyond the 0.02 that
    // the rotation allows. The scale vectors each break the check on a single component, z or x,
    // so the expected text can name it.
    const Vec3 unit = {0, 0, 1}, longAxis = {0, 0, 1.02f}, eye = {0, 0, 0}, target = {0, 0, 5};
    const Vec3 small = {1, 1, -1}, zeroX = {0, 1, 1};
    const float scale[3] = {1, 0, 1}, offset[3] = {0, 0, 0};
    // Puts the world stack on level 1 for the pop cases: popping 2 is one too many, and a push-pop
    // of 3 exceeds the 2 levels there after its push. The view stack stays on level 0, where a
    // relative pop has nothing to pop.
    GrTransPush(kWorld);
    struct Case {
        const char* text;
        void (*call)();
    };
    // The calls are captureless lambdas so that each can run in a death test.
    static const Vec3 s_unit = unit, s_long = longAxis, s_eye = eye, s_target = target, s_small = small,
                      s_zeroX = zeroX;
    static const float* s_scale = scale;
    static const float* s_offset = offset;
    // Each text is the part of the failed condition expected in the message, so a case that stops
    // at some other check does not pass.
    const Case cases[] = {
        {"transform < GR_TRANSFORMS", [] { GrTransIdentity(GR_TRANSFORMS); }},
        {"transform < GR_TRANSFORMS", [] { GrTransGetMatrix(7); }},
        {"transform < GR_TRANSFORMS", [] { GrTransRotate(GR_TRANSFORMS, 1, &s_unit); }},
        {"transform < GR_TRANSFORMS", [] { GrTransLookAt(9, &s_eye, &s_target, &s_unit); }},
        {"transform < GR_TRANSFORMS", [] { GrTransMultiplyInverseView(5); }},
        {"popCount", [] { GrTransPop(GR_TRANSFORM_WORLD, 0); }},
        {"m_pushIndex >= popCount", [] { GrTransPop(GR_TRANSFORM_WORLD, 2); }},
        {"m_pushIndex >= popCount", [] { GrTransPushPop(GR_TRANSFORM_WORLD, 3); }},
        {"m_pushIndex >= popCount", [] { GrTransPopRelative(GR_TRANSFORM_VIEW); }},
        {"transform != GR_TRANSFORM_VIEW", [] { GrTransScale(GR_TRANSFORM_VIEW, 0.5f); }},
        {"scale < 10000.0f", [] { GrTransScale(GR_TRANSFORM_WORLD, 20000); }},
        {"scale > 0", [] { GrTransScale(GR_TRANSFORM_TEXTURE2, 0); }},
        {"scale.z > 0", [] { GrTransScaleVec(GR_TRANSFORM_WORLD, &s_small); }},
        {"scale.x > 0", [] { GrTransScaleVec(GR_TRANSFORM_PROJECTION, &s_zeroX); }},
        {"scale.y > 0", [] { GrTransScaleTranslate(GR_TRANSFORM_TEXTURE2, s_scale, s_offset); }},
        {"fabs(magSq - 1.0f) < 0.02f", [] { GrTransRotate(GR_TRANSFORM_WORLD, 1, &s_long); }},
        {"fabs(upMag - 1.0f) < 0.01f", [] { GrTransLookAt(GR_TRANSFORM_VIEW, &s_eye, &s_target, &s_long); }},
    };
    for (const Case& c : cases) {
        // The index of the case in the table, to tell apart the cases that share a text.
        SCOPED_TRACE(&c - cases);
        EXPECT_FATAL(c.call(), c.text);
    }
}

// The exemption differs by call. GR_TRANSFORM_TEXTURE takes values outside the range in
// GrTransScale and in GrTransScaleVec. GR_TRANSFORM_TEXTURE2 takes a mirror in GrTransScaleVec,
// while a zero given to it through GrTransScale or GrTransScaleTranslate is fatal, as
// MisuseIsFatal shows. The factors multiply up: 0.5 * 20000 * -1 = -10000 in x.
TEST_F(GrTrans, TextureTransformsSkipTheScaleChecks) {
    GrTransScale(GR_TRANSFORM_TEXTURE, 0.5f);
    GrTransScale(GR_TRANSFORM_TEXTURE, 20000);
    const Vec3 mirror = {-1, 1, 1};
    GrTransScaleVec(GR_TRANSFORM_TEXTURE, &mirror);
    GrTransScaleVec(GR_TRANSFORM_TEXTURE2, &mirror);
    EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(GR_TRANSFORM_TEXTURE2), {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}));
    EXPECT_TRUE(
        MatrixEq(*GrTransGetMatrix(GR_TRANSFORM_TEXTURE), {{-10000, 0, 0, 0}, {0, 10000, 0, 0}, {0, 0, 10000, 0}}));
}

TEST_F(GrTrans, ScaleFlagsCompareNeighbouringFactors) {
    struct Case {
        Vec3 scale;
        u32 flags;
    };
    // A difference of 0.009 still counts as uniform and one of 0.02 does not. In the last two rows
    // x equals z, so the middle factor has to be compared with its neighbours to find the
    // difference.
    const Case cases[] = {
        {{1, 1, 1.009f}, GR_MATRIX_SCALE},
        {{2, 2, 2}, GR_MATRIX_SCALE},
        {{1, 1.02f, 1}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{1, 2, 1}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
    };
    for (const Case& c : cases) {
        GrTransIdentity(kWorld);
        GrTransScaleVec(kWorld, &c.scale);
        EXPECT_EQ(GrTransGetMatrix(kWorld)->flags, c.flags) << &c - cases;
        // Starts over from clear flags, so that the second call's flags are not those left by the
        // first.
        GrTransIdentity(kWorld);
        const float s[3] = {c.scale.x, c.scale.y, c.scale.z}, o[3] = {4, 5, 6};
        GrTransScaleTranslate(kWorld, s, o);
        EXPECT_EQ(GrTransGetMatrix(kWorld)->flags, c.flags) << &c - cases;
        // The offset comes through unscaled, 4, 5, 6, because the translation stands to the left
        // of the scale in the product.
        EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(kWorld), {{s[0], 0, 0, 4}, {0, s[1], 0, 5}, {0, 0, s[2], 6}}));
    }
    GrTransIdentity(kWorld);
    GrTransScale(kWorld, 1);
    // The flag records that a scale was composed, not what the matrix holds: a factor of 1 sets it
    // although the values are still the identity.
    EXPECT_EQ(GrTransGetMatrix(kWorld)->flags, GR_MATRIX_SCALE);
}

TEST_F(GrTrans, RotationTurnsXTowardMinusYAndPointsGoBackThroughTheKeptInverse) {
    const Vec3 z = {0, 0, 1};
    GrTransIdentity(kWorld);
    GrTransRotate(kWorld, (float)M_PI / 2, &z);
    Vec3 p = {1, 0, 0};
    GrTransTransformPoints(kWorld, false, 1, &p);
    // Near and not equal, since the cosine of a float quarter turn is not exactly zero.
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);
    EXPECT_EQ(GrTransGetMatrix(kWorld)->flags, GR_MATRIX_ROTATION);

    const float t[3] = {1, 2, 3};
    GrTransTranslate(kProj, t);
    Vec3 points[2] = {{1, 2, 3}, {0, 0, 0}};
    // With true the points go through the kept inverse, here a translation by (-1, -2, -3): the
    // first lands on the origin and the origin on (-1, -2, -3). These small whole numbers are
    // exact in float, which permits the exact comparisons.
    GrTransTransformPoints(kProj, true, 2, points);
    EXPECT_EQ(points[0].x, 0.0f);
    EXPECT_EQ(points[0].y, 0.0f);
    EXPECT_EQ(points[0].z, 0.0f);
    EXPECT_EQ(points[1].x, -1.0f);
    Vec3 v = {1, 2, 3};
    GrTransTransformVectors(kProj, true, 1, &v);
    EXPECT_EQ(v.x, 1.0f) << "vectors ignore the translation";
}

// ---------------------------------------------------------------------------
// Random walks against a model of the stacks in Eigen (double precision).

struct Model {
    // Holds one entry more than the stack's push level. Entry 0 is the identity at the base of
    // level 0, so a push-pop down to level 0 has something to return to.
    std::vector<Mat4> saved{Mat4::Identity()};  // saved[level]: the matrix current at that level's push
    Mat4 current = Mat4::Identity();
};

// Results of a walk of up to 29 levels and 95 slots, scales in [0.8, 1.25]:
// single-precision rounding grows with the number of factors.
constexpr double kWalkTolerance = 2e-4;

// The axis must have unit length, since AngleAxisd does not normalise it.
Mat4 RotationAbout(const Eigen::Vector3d& axis, double angle) {
    // Column vectors, and a positive angle turns +x toward -y about +z.
    return Linear(Eigen::AngleAxisd(-angle, axis).toRotationMatrix());
}

// Equal, or unequal enough to be flagged non-uniform: factors that are
// flagged uniform while they differ a little make the cheap inverse that much off.
Vec3 ScaleFactors(std::mt19937& rng, std::uniform_real_distribution<double>& factor) {
    // Half of the draws are uniform, to take the cheap path as well.
    if (rng() % 2) {
        const float f = (float)factor(rng);
        return {f, f, f};
    }
    // Draws again until the squared differences sum to more than 0.01: (1, 1.1, 1) gives 0.02 and
    // is taken, (1, 1.05, 1) gives 0.005 and is not. The braces fix the order of the three draws,
    // so a seed repeats the same walk.
    for (;;) {
        const Vec3 f = {(float)factor(rng), (float)factor(rng), (float)factor(rng)};
        if ((f.x - f.y) * (f.x - f.y) + (f.y - f.z) * (f.y - f.z) > 0.01f)
            return f;
    }
}

// Applies random operations to one engine stack and to the Eigen model in step, and compares the
// two after each. The stack must be freshly reset, since the model starts as the identity on level
// 0. deepest and highest are raised and not cleared, so they gather over several walks. A failed
// ASSERT returns from this function alone, and the caller has to look for it.
void Walk(u32 transform, u32 seed, int steps, int* deepest, int* highest) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> offset(-5, 5), factor(0.8, 1.25), angle(-3, 3);
    Model model;
    // A reference to the live stack, so the indices read after an operation are the new ones.
    const GrTransStack& s = *IGrTransGetStack(transform);
    const GrTransStack& inv = *IGrTransGetStack(GR_TRANSFORMS);
    const bool projection = transform == GR_TRANSFORM_PROJECTION;
    // Pushes outweigh pops, so that the walks climb to the limits.
    std::discrete_distribution<int> ops({0.2, 0.5, 4, 1, 0.5, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1});
    for (int step = 0; step < steps; ++step) {
        const int level = s.m_pushIndex;
        // At the last slot the operations from 4 on are replaced, as they may need a new slot.
        // Identity, pop, push and push-pop need none above the current one, apart from the
        // identity case handled below.
        const bool room = s.m_matrixIndex < 95;
        // The position of a weight is the case number in the switch: case 2, push, weighs 4
        // against 0.5 for case 1, pop.
        int op = ops(rng);
        if (!room && op >= 4)
            op = level ? 1 : 0;  // a pop, or identity at level 0
        if (op == 2 && level == 29)
            op = 3;
        // Happens when the push to this level was made at slot 95. The level is above 0 then,
        // because level 0's base is slot 0, so the pop is possible.
        if (op == 0 && s.m_push[level] == 95)
            op = 1;  // the identity would go above the last slot
        const char* name = "";
        switch (op) {
        case 0:
            name = "identity";
            GrTransIdentity(transform);
            model.current = Mat4::Identity();
            break;
        case 1:
            if (!level)
                continue;
            {
                name = "pop";
                // Three times in four a single level, otherwise 1 to level, which keeps within
                // what GrTransPop accepts.
                const u32 count = rng() % 4 ? 1 : 1 + (u32)rng() % (u32)level;
                GrTransPop(transform, count);
                // Read before the resize cuts this entry off. From level 3 with a count of 2,
                // saved[2] becomes current and two entries remain, which is level 1.
                model.current = model.saved[level - count + 1];
                model.saved.resize(level - count + 1);
            }
            break;
        case 2:
            name = "push";
            GrTransPush(transform);
            model.saved.push_back(model.current);
            break;
        case 3:
            if (level == 29)
                continue;
            {
                name = "push-pop";
                // The count may reach level + 1, because the push adds a level before the pops: at
                // level 0 it is 0 or 1. Three times in four it is held to 2 at most, so that the
                // walk does not keep falling back to the bottom.
                const u32 count = (u32)rng() % (u32)(rng() % 4 ? std::min(level + 2, 3) : level + 2);
                GrTransPushPop(transform, count);
                // The same order as the engine: save, drop count entries, take the last one left.
                // With a count of 0 that is the matrix just saved, so current does not change.
                model.saved.push_back(model.current);
                model.saved.resize(model.saved.size() - count);
                model.current = model.saved.back();
            }
            break;
        case 4:
            if (!level)
                continue;
            name = "pop relative";
            GrTransPopRelative(transform);
            // Leaves the popped level's base expressed relative to the current matrix, so
            // saved.back() is needed before it is removed.
            model.current = model.current.inverse() * model.saved.back();
            model.saved.pop_back();
            break;
        case 5:
        case 6: {
            name = "translate";
            const float t[3] = {(float)offset(rng), (float)offset(rng), (float)offset(rng)};
            GrTransTranslate(transform, t);
            // New factors go on the right, so the newest operation is the first to act on a point.
            model.current = model.current * Translation(t[0], t[1], t[2]);
            break;
        }
        case 7: {
            name = "scale";
            const float f = (float)factor(rng);
            GrTransScale(transform, f);
            model.current = model.current * Linear(Eigen::Matrix3d::Identity() * f);
            break;
        }
        case 8: {
            name = "scale vector";
            const Vec3 f = ScaleFactors(rng, factor);
            GrTransScaleVec(transform, &f);
            model.current = model.current * Linear(Eigen::Vector3d(f.x, f.y, f.z).asDiagonal());
            break;
        }
        case 9: {
            name = "scale and translate";
            const Vec3 v = ScaleFactors(rng, factor);
            const float f[3] = {v.x, v.y, v.z};
            const float t[3] = {(float)offset(rng), (float)offset(rng), (float)offset(rng)};
            GrTransScaleTranslate(transform, f, t);
            model.current =
                model.current * Translation(t[0], t[1], t[2]) * Linear(Eigen::Vector3d(f[0], f[1], f[2]).asDiagonal());
            break;
        }
        case 10:
        case 11: {
            name = "rotate";
            // A column of a rotation matrix has unit length, so the axis passes the engine's
            // length check.
            const Eigen::Vector3d axis = RandomRotation(rng).col(0);
            const Vec3 a = {(float)axis.x(), (float)axis.y(), (float)axis.z()};
            const float turn = (float)angle(rng);
            GrTransRotate(transform, turn, &a);
            // Built from the axis rounded to float, so that both sides get the same input and the
            // rounding does not count as an error.
            model.current = model.current * RotationAbout(Eigen::Vector3d(a.x, a.y, a.z), turn);
            break;
        }
        case 12: {
            name = "multiply";
            const Eigen::Matrix3d r = RandomRotation(rng);
            float rows[3][4];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    rows[i][j] = (float)r(i, j);
                rows[i][3] = (float)offset(rng);
            }
            GrTransMultiply(transform, rows[0], rows[1], rows[2]);
            // Taken from the float rows and not from r, for the same input on both sides.
            model.current = model.current * ToEigen(GrMatrix{{{rows[0][0], rows[0][1], rows[0][2], rows[0][3]},
                                                              {rows[1][0], rows[1][1], rows[1][2], rows[1][3]},
                                                              {rows[2][0], rows[2][1], rows[2][2], rows[2][3]}},
                                                             0});
            break;
        }
        case 13: {
            name = "look at";
            const Eigen::Vector3d eye(offset(rng), offset(rng), offset(rng));
            // Three units from the eye in a random direction, so the distance does not come near
            // zero.
            const Eigen::Vector3d target = eye + RandomRotation(rng).col(2) * 3;
            const Eigen::Vector3d up = RandomRotation(rng).col(1);
            const Vec3 e = {(float)eye.x(), (float)eye.y(), (float)eye.z()};
            const Vec3 t = {(float)target.x(), (float)target.y(), (float)target.z()};
            const Vec3 u = {(float)up.x(), (float)up.y(), (float)up.z()};
            const Eigen::Vector3d f = (Eigen::Vector3d(t.x, t.y, t.z) - Eigen::Vector3d(e.x, e.y, e.z)).normalized();
            const Eigen::Vector3d side = Eigen::Vector3d(u.x, u.y, u.z).cross(f).normalized();
            // The up vector is drawn independently of the direction and can be almost parallel to
            // it, which makes the side vector inaccurate. A dot product above 0.95, an angle under
            // about 18 degrees, is skipped. The norm is 1 after normalized() except for a zero
            // vector, which Eigen leaves as it is.
            if (side.norm() < 0.5 || std::fabs(Eigen::Vector3d(u.x, u.y, u.z).dot(f)) > 0.95)
                continue;
            const Eigen::Vector3d upward = f.cross(side).normalized();
            Eigen::Matrix3d rows;
            rows.row(0) = side;
            rows.row(1) = upward;
            rows.row(2) = f;
            Mat4 look = Linear(rows);
            // Moves the eye to the origin: the rows turn the eye first, and the negated result is
            // the translation.
            look.block<3, 1>(0, 3) = -(rows * Eigen::Vector3d(e.x, e.y, e.z));
            GrTransLookAt(transform, &e, &t, &u);
            model.current = model.current * look;
            break;
        }
        case 14: {
            if (transform == GR_TRANSFORM_VIEW)
                continue;
            name = "multiply inverse view";
            GrTransMultiplyInverseView(transform);
            // Inverts the view matrix that the caller set before the walk, in double from the
            // engine's float values.
            model.current = model.current * ToEigen(*GrTransGetMatrix(GR_TRANSFORM_VIEW)).inverse();
            break;
        }
        }
        *deepest = std::max(*deepest, s.m_pushIndex);
        *highest = std::max(*highest, s.m_matrixIndex);
        // Checks the level before the matrices, so that a lost or extra level is reported as such.
        ASSERT_EQ(s.m_pushIndex + 1, (int)model.saved.size()) << name;
        ASSERT_TRUE(MatrixNear(*GrTransGetMatrix(transform), model.current, kWalkTolerance))
            << "step " << step << ": " << name;
        if (projection) {
            ASSERT_EQ(inv.m_pushIndex, s.m_pushIndex);
            ASSERT_TRUE(MatrixNear(inv.m_matrix[inv.m_matrixIndex], model.current.inverse(), kWalkTolerance))
                << "kept inverse, step " << step << ": " << name;
            // Points through the kept inverse come back.
            Vec3 p = {1, 2, 3};
            GrTransTransformPoints(transform, false, 1, &p);
            GrTransTransformPoints(transform, true, 1, &p);
            // The error of a round trip grows with the entries of both matrices, so the tolerance
            // follows their largest product. With largest entries of 10 and 0.5 the size is 6 and
            // the tolerance 6e-3.
            const double size = 1 + model.current.topRows<3>().cwiseAbs().maxCoeff() *
                                        model.current.inverse().topRows<3>().cwiseAbs().maxCoeff();
            ASSERT_NEAR(p.x, 1, 1e-3 * size);
            ASSERT_NEAR(p.z, 3, 1e-3 * size);
        }
    }
}

TEST_F(GrTrans, RandomWalksMatchEigenUpToTheLimits) {
    // A fixed view for the inverse-view products.
    const Vec3 eye = {1, 2, 3}, target = {4, 0, 9}, up = {0, 1, 0};
    for (u32 transform : {kProj, kWorld, (u32)GR_TRANSFORM_TEXTURE}) {
        int deepest = 0, highest = 0;
        // A failed ASSERT inside Walk does not end this test, so the loop looks for it and stops
        // before the next seed.
        for (u32 seed = 1; seed <= 20 && !HasFatalFailure(); ++seed) {
            SCOPED_TRACE(testing::Message() << "transform " << transform << " seed " << seed);
            // Called again for each seed, because the walk leaves its levels and slots behind
            // while its model starts anew. The view has to be set after it.
            SetUp();
            GrTransIdentity(kView);
            GrTransLookAt(kView, &eye, &target, &up);
            // Mixes the transform into the seed, so that the three transforms get different walks.
            Walk(transform, seed * 31 + transform, 600, &deepest, &highest);
        }
        // Guards the walk itself: if changed weights or step counts kept all 20 seeds below the
        // limits, the comparisons would pass without having tried them.
        EXPECT_EQ(highest, 95) << "the walks reach the last slot";
        EXPECT_EQ(deepest, 29) << "and the last push level";
    }
}

}  // namespace
