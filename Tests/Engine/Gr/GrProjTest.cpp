// Projections and picking: the frustum, perspective, orthographic and remap
// matrices with their kept inverses, field-of-view conversions and the back
// ends' 4x4 forms against Eigen, the worked depth examples exactly, and
// project-then-unproject round trips under random views.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Base/Rtl/RtlTestFatal.h"
#include "GrSceneMathTestUtil.h"
#include "GrTestDevice.h"

namespace {

// Compares the projection code, which works in floats on shared transform stacks, with the same
// matrices worked out in double precision. A test loads the identity, applies one or more
// projection calls, reads the top of the stack and checks it together with the inverse stored
// beside it. The free helpers turn a rect, or an angle and aspect, into the expected matrix, and
// the last tests run points through projection and back. The stacks are global, so a test sets
// each transform it depends on before using it.
constexpr float kPi = 3.14159265358979f;

class GrProj : public GrTransStacksTest {
protected:
    // The inverse has a stack of its own, one slot past the last transform, and its top belongs to
    // the current projection. The reference follows later changes there, so it has to be read
    // before the next projection call.
    static const GrMatrix& KeptInverse() {
        const GrTransStack& s = Stack(GR_TRANSFORMS);
        return s.m_matrix[s.m_matrixIndex];
    }
};

// The 4x4 column-vector matrix of the row-vector layout.
Mat4 From4x4(const float o[16]) {
    // Entry r, c sits at o[4 * c + r], so o[11] is row 3, column 2: the share of z in w.
    Mat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = o[4 * c + r];
    return m;
}

// The frustum of a rect and depth, worked out in double precision.
Mat4 ExpectedFrustum(double l, double t, double r, double b, double d) {
    // For the rect -2, -1, 6, 1 at depth 100 the first row is 0.25, 0, -0.005, 0. The point x = 6,
    // z = 100 gives 1.5 - 0.5 = 1, and x = -2 gives -1. The third row brings z to 1 at the given
    // depth.
    Mat4 m = Mat4::Identity();
    m.row(0) << 2 / (r - l), 0, -(r + l) / (d * (r - l)), 0;
    m.row(1) << 0, 2 / (b - t), -(t + b) / (d * (b - t)), 0;
    m.row(2) << 0, 0, 1 / d, 0;
    return m;
}

TEST_F(GrProj, FrustumRowsFlagsAndKeptInverse) {
    struct Case {
        float rect[4];
        float depth;
        bool shear;
    };
    const Case cases[] = {
        {{-1, -1, 1, 1}, 1024, false},
        {{-4, -3, 4, 3}, 500, false},
        {{-2, -1, 6, 1}, 100, true},  // off centre in x
        {{-1, -3, 1, 1}, 100, true},  // off centre in y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect[2]);
        // Starting from the identity keeps the previous case's projection out of this one.
        GrTransIdentity(kProj);
        GrTransFrustum(kProj, c.rect, c.depth);
        const GrMatrix& m = *GrTransGetMatrix(kProj);
        EXPECT_TRUE(MatrixNear(m, ExpectedFrustum(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.depth), 1e-6));
        // Even the first case, with factors of 1 in x and y, counts as non-uniform, because z is
        // scaled by 1/1024. Shear appears only when the rect is off centre, since the offset is
        // then a share of z added to x or y.
        EXPECT_EQ(m.flags, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE | (c.shear ? GR_MATRIX_SHEAR : 0u));
        // The rect's corners at view depth land on the corners of the unit square.
        const Mat4 e = ToEigen(m);
        for (float x : {c.rect[0], c.rect[2]})
            for (float y : {c.rect[1], c.rect[3]}) {
                // The stored matrix has three rows and no w of its own, so the perspective divide
                // is by the transformed z.
                const Eigen::Vector4d p = e * Eigen::Vector4d(x, y, c.depth, 1);
                EXPECT_NEAR(p.x() / p.z(), x == c.rect[0] ? -1 : 1, 1e-5);
                EXPECT_NEAR(p.y() / p.z(), y == c.rect[1] ? -1 : 1, 1e-5);
                EXPECT_NEAR(p.z(), 1, 1e-6);
            }
        EXPECT_TRUE(MatrixNear(KeptInverse(), e.inverse(), 1e-5));
    }
}

TEST_F(GrProj, ProjectionsOnTheViewAreFatal) {
    const float rect[4] = {-1, -1, 1, 1};
    const Vec2 zero = {0, 0}, one = {1, 1};
    EXPECT_FATAL(GrTransFrustum(kView, rect, 10), "transform != GR_TRANSFORM_VIEW");
    EXPECT_FATAL(GrTransPerspective(kView, 1, 10, 1, GR_PERSPECTIVE_VERTICAL), "transform != GR_TRANSFORM_VIEW");
    EXPECT_FATAL(GrTransRemapRect(kView, rect, rect, &zero, &one, false), "transform != GR_TRANSFORM_VIEW");
    // The type is a plain int, so values just past either end of the range must be caught by the
    // call itself. These two use the projection stack so that the check for the view cannot stop
    // them first.
    EXPECT_FATAL(GrTransPerspective(kProj, 1, 10, 1, 3), "No valid case for switch variable 'EGrPerspectiveType'");
    EXPECT_FATAL(GrTransPerspective(kProj, 1, 10, 1, -1), "No valid case for switch variable 'EGrPerspectiveType'");
}

// Half extents at the far plane for each perspective type, in double precision.
void ExpectedHalfExtents(int type, double fov, double depth, double aspect, double* w, double* h) {
    // The angle spans the whole frustum, so half of it reaches from the axis to the edge, and the
    // tangent times the depth is the half extent along the chosen direction.
    const double t = std::tan(fov / 2);
    if (type == GR_PERSPECTIVE_DIAGONAL) {
        // The limit is the float 1.777778f written out as a double, so clamping here agrees with
        // the float code. Below it, dividing by sqrt(a * a + 1) makes the half diagonal equal to t
        // * depth: with t, depth and a all 1, both halves are 0.707.
        const double a = std::min(aspect, 1.7777780294418335);
        *h = t * depth / std::sqrt(a * a + 1);
        *w = *h * a;
    } else if (type == GR_PERSPECTIVE_HORIZONTAL) {
        *w = t * depth;
        *h = *w / aspect;
    } else {
        *h = t * depth;
        *w = *h * aspect;
    }
}

TEST_F(GrProj, PerspectiveAgainstEigenOnRandomInputs) {
    std::mt19937 rng(104);
    // Angles stay below pi, where the tangent of the half angle would run off to infinity, and
    // aspects go up to 4 so that the diagonal clamp is exercised as well.
    std::uniform_real_distribution<float> fov(0.1f, 2.8f), depth(1, 20000), aspect(0.25f, 4);
    for (int i = 0; i < 3000; ++i) {
        const int type = i % GR_PERSPECTIVE_TYPES;
        const float f = fov(rng), d = depth(rng), a = aspect(rng);
        double w, h;
        ExpectedHalfExtents(type, f, d, a, &w, &h);
        GrTransIdentity(kProj);
        GrTransPerspective(kProj, f, d, a, type);
        const Mat4 expected = ExpectedFrustum(-w, -h, w, h, d);
        ASSERT_TRUE(MatrixNear(*GrTransGetMatrix(kProj), expected, 2e-6)) << "type " << type;
        // The inverse holds the depth itself as its z factor, up to 20000, so the tolerance grows
        // with it.
        ASSERT_TRUE(MatrixNear(KeptInverse(), expected.inverse(), 2e-6 * d)) << "type " << type;
        ASSERT_EQ(GrTransGetMatrix(kProj)->flags & GR_MATRIX_SHEAR, 0u);
    }
}

TEST_F(GrProj, PerspectiveClampsOnlyTheDiagonalAspect) {
    GrTransIdentity(kProj);
    GrTransPerspective(kProj, 1.2f, 300, 2.0f, GR_PERSPECTIVE_DIAGONAL);
    // Kept as a copy, because the getter points at the live top of the stack and the next calls
    // overwrite it.
    const GrMatrix wide = *GrTransGetMatrix(kProj);
    GrTransIdentity(kProj);
    GrTransPerspective(kProj, 1.2f, 300, 1.777778f, GR_PERSPECTIVE_DIAGONAL);
    EXPECT_TRUE(MatrixEq(wide, GrTransGetMatrix(kProj)->m));

    GrTransIdentity(kProj);
    GrTransPerspective(kProj, 1.2f, 300, 2.0f, GR_PERSPECTIVE_VERTICAL);
    Vec2 tangents;
    // The vertical angle of 1.2 gives a tangent of tan(0.6) in y, and an aspect of 2 doubles it in
    // x, which shows that this type is not clamped.
    GrTransGetFovTangents(&tangents);
    EXPECT_FLOAT_EQ(tangents.x, 2 * tangents.y) << "twice as wide as high";
    EXPECT_FLOAT_EQ(tangents.y, std::tan(0.6f));
}

TEST_F(GrProj, ConvertFovWorkedCases) {
    const float right = kPi / 2;
    // In a square view the vertical and horizontal angles are the same. A vertical right angle has
    // half extents of 1 and 1 at depth 1, so the half diagonal is sqrt(2) and the full angle is 2
    // * atan(sqrt(2)).
    EXPECT_FLOAT_EQ(GrTransConvertFov(1.1f, 1, GR_PERSPECTIVE_VERTICAL, GR_PERSPECTIVE_HORIZONTAL), 1.1f);
    EXPECT_FLOAT_EQ(GrTransConvertFov(right, 1, GR_PERSPECTIVE_VERTICAL, GR_PERSPECTIVE_DIAGONAL),
                    2 * std::atan(std::sqrt(2.0f)));
    for (int t = 0; t < GR_PERSPECTIVE_TYPES; ++t)
        EXPECT_EQ(GrTransConvertFov(0.7f, 1.5f, t, t), 0.7f);
    // Not clamped here, unlike the frustum's diagonal.
    EXPECT_NE(GrTransConvertFov(1, 3, GR_PERSPECTIVE_DIAGONAL, GR_PERSPECTIVE_VERTICAL),
              GrTransConvertFov(1, 1.777778f, GR_PERSPECTIVE_DIAGONAL, GR_PERSPECTIVE_VERTICAL));
    // Each type is checked on its own: from 0 to 3 would otherwise pass as horizontal to diagonal.
    const char* bad = "No valid case for switch variable 'EGrPerspectiveType'";
    EXPECT_FATAL(GrTransConvertFov(1, 1, GR_PERSPECTIVE_DIAGONAL, 3), bad);
    EXPECT_FATAL(GrTransConvertFov(1, 1, 3, GR_PERSPECTIVE_DIAGONAL), bad);
    EXPECT_FATAL(GrTransConvertFov(1, 1, -1, GR_PERSPECTIVE_VERTICAL), bad);
}

// The converted angle spans the same frustum: built along the new extent with
// an unclamped aspect it gives the same half extents as along the old one.
TEST_F(GrProj, ConvertFovAgainstEigenOnRandomInputs) {
    std::mt19937 rng(1041);
    // The aspect stops at 1.7, below the limit in ExpectedHalfExtents. Its diagonal clamp would
    // otherwise change the expected extents, while the conversion itself does not clamp.
    std::uniform_real_distribution<float> fov(0.1f, 2.8f), aspect(0.25f, 1.7f);
    for (int i = 0; i < 3000; ++i) {
        // Nine consecutive rounds visit all nine pairs of types, including each type to itself; i
        // = 5 converts from 2 to 1.
        const int from = i % 3, to = i / 3 % 3;
        const float f = fov(rng), a = aspect(rng);
        const float converted = GrTransConvertFov(f, a, from, to);
        double w0, h0, w1, h1;
        ExpectedHalfExtents(from, f, 1, a, &w0, &h0);
        ExpectedHalfExtents(to, converted, 1, a, &w1, &h1);
        ASSERT_NEAR(w1 / w0, 1, 2e-5) << from << " to " << to << " fov " << f << " aspect " << a;
        ASSERT_NEAR(h1 / h0, 1, 2e-5) << from << " to " << to << " fov " << f << " aspect " << a;
        // Converting back must return the starting angle, which also catches an error that both
        // directions share with the extents above.
        ASSERT_NEAR(GrTransConvertFov(converted, a, to, from), f, 2e-5);
    }
}

TEST_F(GrProj, ProjectionTo4x4MapsTheNearAndFarPlanesToDepthZeroAndOne) {
    const float rect[4] = {-1, -1, 1, 1};
    GrTransIdentity(kProj);
    GrTransFrustum(kProj, rect, 1024);
    float o[16];
    GrTransProjectionTo4x4(GrTransGetMatrix(kProj), o);
    EXPECT_EQ(o[11], 1.0f) << "w = z after the division";
    // The near plane lies at 1/1024 of the depth, here z = 1. With k = 1024/1023 the depth row
    // gives k * 1 - k = 0 there and k * 1024 - k = 1024 at the far plane, which divided by w =
    // 1024 is 1.
    float points[2][4] = {{0, 0, 1, 1}, {0, 0, 1024, 1}};
    GrTransProjectPoints4(2, points);
    EXPECT_EQ(points[0][2] / points[0][3], 0.0f);
    EXPECT_EQ(points[1][2] / points[1][3], 1.0f);
    EXPECT_EQ(points[0][3], 1.0f);
    EXPECT_EQ(points[1][3], 1024.0f);
}

// Random perspective frusta, a random scale on top so that the division is
// needed: clip space against Eigen, and depth running from 0 to 1.
TEST_F(GrProj, ProjectionTo4x4AgainstEigenOnRandomInputs) {
    std::mt19937 rng(1042);
    std::uniform_real_distribution<float> u(-1, 1), depth(1, 5000), scale(0.2f, 5);
    for (int i = 0; i < 2000; ++i) {
        const float d = depth(rng), half = 0.5f + u(rng) * 0.4f;
        const float rect[4] = {-half + u(rng) * 0.3f, -half + u(rng) * 0.3f, half + u(rng) * 0.3f, half};
        GrTransIdentity(kProj);
        GrTransFrustum(kProj, rect, d);
        // The scale also multiplies the z row, so w would no longer equal z unless the conversion
        // divides it out.
        GrTransScale(kProj, scale(rng));
        const GrMatrix& m = *GrTransGetMatrix(kProj);
        float o[16];
        GrTransProjectionTo4x4(&m, o);
        const Mat4 e = ToEigen(m);
        // wz is the scaled z factor. Dividing the x and y rows by it leaves the screen position
        // unchanged and turns the w row into a plain z. The depth row follows from a near plane at
        // 1/1024 of the far one, which gives k = far / (far - near).
        const double k = 1024.0 / 1023.0, wz = e(2, 2);
        Mat4 expected;
        expected.row(0) = e.row(0) / wz;
        expected.row(1) = e.row(1) / wz;
        expected.row(2) << 0, 0, k, -k / 1024 / wz;
        expected.row(3) << 0, 0, 1, 0;
        const Mat4 actual = From4x4(o);
        ASSERT_LE((actual - expected).cwiseAbs().maxCoeff(), 2e-6 * (1 + expected.cwiseAbs().maxCoeff()))
            << "expected\n" << expected << "\nactual\n" << actual;
        // The near and far planes of the scaled projection lie where w is 1/1024 and 1.
        for (const double w : {1.0 / 1024, 1.0}) {
            // Dividing w by the z factor finds the view depth at which the projection's own z
            // equals w.
            const Eigen::Vector4d clip = actual * Eigen::Vector4d(0, 0, w / e(2, 2), 1);
            ASSERT_NEAR(clip.z() / clip.w(), w == 1 ? 1 : 0, 2e-4);
        }
    }
}

// In the row-vector 4x4 form the matrix's third row becomes the fourth column, which is why a
// value in row2[0] is reported as m[0][3]. The first case has no share of z, so there would be
// nothing to divide by; the others mix x, y or a constant into w.
TEST_F(GrProj, ProjectionTo4x4RejectsWhatIsNotPerspective) {
    struct Case {
        float row2[4];
        const char* text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "m[2][3]"},
        {{0.5f, 0, 1, 0}, "m[0][3] == 0"},
        {{0, 0.5f, 1, 0}, "m[1][3] == 0"},
        {{0, 0, 1, 2}, "m[3][3] == 0"},
    };
    for (const Case& c : cases) {
        const GrMatrix m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {c.row2[0], c.row2[1], c.row2[2], c.row2[3]}}, 0};
        float o[16];
        EXPECT_FATAL(GrTransProjectionTo4x4(&m, o), c.text);
    }
}

TEST_F(GrProj, OrthoRowsInverseAndTheFormTheBackEndsLoad) {
    const float rect[4] = {10, 20, 110, 70};
    GrTransIdentity(kProj);
    GrTransOrtho(kProj, rect, 400);
    const GrMatrix& m = *GrTransGetMatrix(kProj);
    // The rect is 100 wide and 50 high, so the factors are 2 / 100 and 2 / 50, and the shifts are
    // -(10 + 110) / 100 = -1.2 and -(20 + 70) / 50 = -1.8.
    EXPECT_TRUE(MatrixEq(m, {{0.02f, 0, 0, -1.2f}, {0, 0.04f, 0, -1.8f}, {0, 0, 1 / 400.0f, 0}}));
    EXPECT_EQ(m.flags, 0x16u);
    EXPECT_TRUE(MatrixNear(KeptInverse(), ToEigen(m).inverse(), 1e-5));

    // Corners of the rect land on the corners of the unit square, without a divide.
    const Vec3 corner = {110, 20, 37};
    Vec2 ndc;
    GrTransProjectPoint(&ndc, &corner);
    EXPECT_NEAR(ndc.x, 1, 1e-6);
    EXPECT_NEAR(ndc.y, -1, 1e-6);

    // An orthographic projection has to reach the back ends as the plain 4x4 copy, since the
    // perspective form would put z into w.
    float view[16], proj[16], direct[16];
    GrTransGetViewProjection(view, proj);
    GrTransMatrixTo4x4(&m, direct);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(proj[i], direct[i]) << i;
    // Depth is linear here: 200 of 400 gives 0.5, and w stays 1.
    float points[1][4] = {{110, 70, 200, 1}};
    GrTransProjectPoints4(1, points);
    EXPECT_NEAR(points[0][0], 1, 1e-6);
    EXPECT_NEAR(points[0][1], 1, 1e-6);
    EXPECT_NEAR(points[0][2], 0.5f, 1e-6);
    EXPECT_EQ(points[0][3], 1.0f);
}

TEST_F(GrProj, MatrixTo4x4IsTheTransposeWithAUnitCorner) {
    std::mt19937 rng(1043);
    const Mat4 e = RandomAffine(rng);
    const GrMatrix m = FromEigen(e, 0);
    float o[16];
    GrTransMatrixTo4x4(&m, o);
    // Compared with the float matrix read back, not with the double original, so that rounding on
    // the way in does not matter and equality can be exact.
    EXPECT_EQ(From4x4(o), ToEigen(m));
}

TEST_F(GrProj, RemapRectRowsFlagsAndInverse) {
    struct Case {
        float from[4], to[4];
        Vec2 offset, scale;
        bool projective;
        u32 flags;
    };
    // The non-uniform flag goes by the x and y factors alone: the third case doubles both and
    // counts as uniform. An offset raises the shear flag only in projective form, where it sits in
    // the z column; the fourth case moves the centre too, yet has no shear.
    const Case cases[] = {
        {{0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0}, {1, 1}, false, 0},
        {{0, 0, 2, 2}, {0, 0, 2, 2}, {0.5f, 0}, {1, 1}, true, GR_MATRIX_SHEAR},
        {{0, 0, 2, 2}, {0, 0, 4, 4}, {0, 0}, {1, 1}, false, GR_MATRIX_SCALE},
        {{0, 0, 2, 2}, {1, 1, 5, 3}, {0, 0}, {1, 1}, false, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{-1, -1, 1, 1}, {-1, -1, 1, 1}, {0, 0}, {2, 3}, true, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{0, 0, 2, 2}, {1, 1, 5, 3}, {0.25f, -1}, {0.5f, 2}, true,
         GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        GrTransIdentity(kProj);
        GrTransRemapRect(kProj, c.from, c.to, &c.offset, &c.scale, c.projective);
        const GrMatrix& m = *GrTransGetMatrix(kProj);
        EXPECT_EQ(m.flags, c.flags);
        const double mx = (c.to[2] - c.to[0]) / (c.from[2] - c.from[0]) * c.scale.x;
        const double my = (c.to[3] - c.to[1]) / (c.from[3] - c.from[1]) * c.scale.y;
        // The shift is the distance between the two centres plus the offset, and the scale does
        // not touch it. In the last case x gives (6 - 2) / 2 + 0.25 = 2.25 and y gives (4 - 2) / 2
        // - 1 = 0.
        const double tx = ((c.to[2] + c.to[0]) - (c.from[2] + c.from[0])) / 2.0 + c.offset.x;
        const double ty = ((c.to[3] + c.to[1]) - (c.from[3] + c.from[1])) / 2.0 + c.offset.y;
        Mat4 expected = Mat4::Identity();
        expected(0, 0) = mx;
        expected(1, 1) = my;
        // In the z column the shift is multiplied by z and survives the later divide by z as a
        // constant; in the last column it is a plain translation.
        expected(0, c.projective ? 2 : 3) = tx;
        expected(1, c.projective ? 2 : 3) = ty;
        EXPECT_TRUE(MatrixNear(m, expected, 1e-6));
        EXPECT_TRUE(MatrixNear(KeptInverse(), expected.inverse(), 1e-6));
        if (c.projective) {
            // After the divide by z the offset is the same at every depth.
            const Eigen::Vector4d a = expected * Eigen::Vector4d(1, 1, 1, 1);
            // Both points lie on one line through the origin, so x / z must be the factor plus the
            // shift for each.
            const Eigen::Vector4d b = expected * Eigen::Vector4d(7, 7, 7, 1);
            EXPECT_NEAR(a.x() / a.z(), b.x() / b.z(), 1e-9);
        }
    }
    // On a texture transform nothing about projections applies.
    const float from[4] = {0, 0, 1, 1}, to[4] = {0, 0, 2, 2};
    const Vec2 zero = {0, 0}, one = {1, 1};
    GrTransIdentity(kTex);
    GrTransRemapRect(kTex, from, to, &zero, &one, true);
    // The centres are 0.5 apart and the projective form was asked for, so the shift lands in the
    // third column here as well.
    EXPECT_TRUE(MatrixEq(*GrTransGetMatrix(kTex), {{2, 0, 0.5f, 0}, {0, 2, 0.5f, 0}, {0, 0, 1, 0}}));
}

// With the eye at the origin the results can be read straight off the frustum: the far centre at
// the depth of 2048, the near centre at 2048 / 1024 = 2. A tangent is the half extent over the
// depth, 3 / 2048 in x.
TEST_F(GrProj, UnprojectTheCentreWithAnIdentityView) {
    const float rect[4] = {-3, -2, 3, 2};
    GrTransIdentity(kProj);
    GrTransFrustum(kProj, rect, 2048);
    GrTransIdentity(kView);
    float farPoint[3], nearPoint[3];
    GrTransUnproject(farPoint, 0, 0, true);
    GrTransUnproject(nearPoint, 0, 0, false);
    EXPECT_EQ(farPoint[0], 0.0f);
    EXPECT_EQ(farPoint[1], 0.0f);
    EXPECT_EQ(farPoint[2], 2048.0f);
    EXPECT_EQ(nearPoint[0], 0.0f);
    EXPECT_EQ(nearPoint[1], 0.0f);
    EXPECT_EQ(nearPoint[2], 2.0f);
    // The corners of the far plane are the rect's.
    GrTransUnproject(farPoint, 1, -1, true);
    EXPECT_FLOAT_EQ(farPoint[0], 3);
    EXPECT_FLOAT_EQ(farPoint[1], -2);
    Vec2 tangents;
    GrTransGetFovTangents(&tangents);
    EXPECT_FLOAT_EQ(tangents.x, 3 / 2048.0f);
    EXPECT_FLOAT_EQ(tangents.y, 2 / 2048.0f);
}

// Random cameras and frusta: a world point in view projects to the screen;
// unprojected there, the near and far points lie on the line from the eye
// through the world point, at the near and far planes' distances, and the pick
// ray points along it.
TEST_F(GrProj, ProjectThenUnprojectRoundTrips) {
    std::mt19937 rng(1044);
    std::uniform_real_distribution<float> u(-1, 1), fov(0.3f, 2.2f), depth(50, 5000), aspect(0.5f, 2.5f);
    for (int i = 0; i < 2000; ++i) {
        const Eigen::Matrix3d rot = RandomRotation(rng);
        const Vec3 eye = {u(rng) * 500, u(rng) * 500, u(rng) * 500};
        // The rotation's third column serves as the viewing direction and its second as up, so the
        // two are perpendicular and the look-at is well defined.
        const Eigen::Vector3d fwd = rot.col(2), upv = rot.col(1);
        const Vec3 target = {eye.x + (float)fwd.x() * 10, eye.y + (float)fwd.y() * 10, eye.z + (float)fwd.z() * 10};
        const Vec3 up = {(float)upv.x(), (float)upv.y(), (float)upv.z()};
        GrTransIdentity(kView);
        GrTransLookAt(kView, &eye, &target, &up);
        const float d = depth(rng);
        GrTransIdentity(kProj);
        GrTransPerspective(kProj, fov(rng), d, aspect(rng), i % 3);
        // The parity of i and i % 3 vary independently, so each perspective type occurs both
        // centred and shifted. Remapping the unit rect onto itself leaves the scale at 1 and adds
        // only the offset.
        if (i % 2) {  // off centre too
            const Vec2 offset = {u(rng) * 0.3f, u(rng) * 0.3f}, one = {1, 1};
            const float unit[4] = {-1, -1, 1, 1};
            GrTransRemapRect(kProj, unit, unit, &offset, &one, true);
        }

        // A point in view, from its screen position and view depth.
        const float sx = u(rng) * 0.95f, sy = u(rng) * 0.95f, w = 0.01f + (u(rng) + 1) * 0.45f;
        float viewPoint[3];
        GrTransUnproject(viewPoint, sx, sy, true);
        const Eigen::Vector3d e(eye.x, eye.y, eye.z);
        // Moving the far point towards the eye changes its depth but not its screen position, so
        // the result must project back to sx, sy.
        const Eigen::Vector3d world = e + (Eigen::Vector3d(viewPoint[0], viewPoint[1], viewPoint[2]) - e) * w;
        const Vec3 worldF = {(float)world.x(), (float)world.y(), (float)world.z()};

        // Projected by Eigen in double precision and by the code.
        const Mat4 viewE = ToEigen(*GrTransGetMatrix(kView));
        const Mat4 projE = ToEigen(*GrTransGetMatrix(kProj));
        const Eigen::Vector4d clip = projE * viewE * Eigen::Vector4d(world.x(), world.y(), world.z(), 1);
        Vec2 ndc;
        GrTransProjectPoint(&ndc, &worldF);
        ASSERT_NEAR(ndc.x, clip.x() / clip.z(), 2e-4);
        ASSERT_NEAR(ndc.y, clip.y() / clip.z(), 2e-4);
        // Looser than the comparison with Eigen above, because the error of the unprojection that
        // made the point is included here.
        ASSERT_NEAR(ndc.x, sx, 2e-3);
        ASSERT_NEAR(ndc.y, sy, 2e-3);

        float nearP[3], farP[3];
        GrTransUnproject(nearP, ndc.x, ndc.y, false);
        GrTransUnproject(farP, ndc.x, ndc.y, true);
        const Eigen::Vector3d n(nearP[0], nearP[1], nearP[2]), f(farP[0], farP[1], farP[2]);
        const Eigen::Vector3d toPoint = (world - e).normalized();
        // The distance to the far point along the slanted line, longer than the depth for points
        // off the axis. The near point lies on the same line, so the ratio of the two lengths
        // equals the ratio of the planes' depths.
        const double reach = (f - e).norm();
        ASSERT_NEAR(((n - e).normalized() - toPoint).norm(), 0, 3e-3) << "near point off the line";
        ASSERT_NEAR(((f - e) / reach - toPoint).norm(), 0, 2e-4) << "far point off the line";
        ASSERT_NEAR((n - e).norm() * 1024 / reach, 1, 2e-3) << "the near plane at 1/1024 of the far one";
        // Along the view's forward axis the far point is at the far plane.
        ASSERT_NEAR((f - e).dot(fwd), d, 2e-4 * d);

        Vec3 ray;
        GrTransGetPickRay(&ray, ndc.x, ndc.y);
        const Eigen::Vector3d r(ray.x, ray.y, ray.z);
        // The length is checked on its own, and the ray is normalized afterwards so that the
        // direction check measures direction only.
        ASSERT_NEAR(r.norm(), 1, 2e-3);
        ASSERT_NEAR((r.normalized() - toPoint).norm(), 0, 2e-3);
    }
}

TEST_F(GrProj, ProjectPoints4AgainstEigen) {
    std::mt19937 rng(1045);
    std::uniform_real_distribution<float> u(-1, 1);
    GrTransIdentity(kProj);
    GrTransPerspective(kProj, 1.3f, 3000, 1.6f, GR_PERSPECTIVE_HORIZONTAL);
    float o[16];
    GrTransProjectionTo4x4(GrTransGetMatrix(kProj), o);
    const Mat4 form = From4x4(o);
    float points[64][4];
    Eigen::Vector4d expected[64];
    for (int i = 0; i < 64; ++i) {
        for (float& v : points[i])
            v = u(rng) * 1000;
        // Worked out before the call, which overwrites the points in place. The fourth component
        // is random too, so the code may not assume that it is 1.
        expected[i] = form * Eigen::Vector4d(points[i][0], points[i][1], points[i][2], points[i][3]);
    }
    GrTransProjectPoints4(64, points);
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(points[i][c], expected[i][c], 1e-5 * (1 + expected[i].cwiseAbs().maxCoeff()));
}

// The aspect of the default device's mode, 1 before a mode is known.
TEST_F(GrProj, PerspectiveDeviceTakesTheModesAspect) {
    GrTestDevice testDevice;
    const HGrDevice device = testDevice.Handle();
    ASSERT_NE(device, nullptr);
    // Builds the projection twice, from the device and from an explicit aspect, and demands exact
    // equality. The first result is copied because the second run replaces the top of the stack.
    const auto expectAspect = [](float aspect, const char* what) {
        GrTransIdentity(kProj);
        GrTransPerspectiveDevice(kProj, 1, 100, GR_PERSPECTIVE_VERTICAL);
        const GrMatrix fromDevice = *GrTransGetMatrix(kProj);
        GrTransIdentity(kProj);
        GrTransPerspective(kProj, 1, 100, aspect, GR_PERSPECTIVE_VERTICAL);
        EXPECT_TRUE(MatrixEq(fromDevice, GrTransGetMatrix(kProj)->m)) << what;
    };
    expectAspect(1, "no mode yet");
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 1600);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    // A width of 1600 without a height gives no usable ratio, so the aspect stays at 1 although a
    // mode is now set.
    expectAspect(1, "no height");
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 900);
    // The height takes effect without setting the mode again, so the aspect is read from the
    // current metrics at each call.
    expectAspect(1600.0f / 900, "1600x900");
}

}  // namespace
