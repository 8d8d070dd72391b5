// Matrices: products, inverses and the cheap inverse transforms against Eigen
// on random inputs, the classification of rows, part removal, the viewing
// matrix and planes through points, with the hand-worked cases exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "Base/Rtl/RtlTestFatal.h"
#include "GrSceneMathTestUtil.h"

namespace {

// Checks matrix and plane arithmetic in two ways: seeded random inputs are compared with
// double-precision Eigen results within a tolerance, and small hand-worked matrices mostly by
// exact comparison. Gr turns an Eigen matrix into three rows of four, translation in the fourth
// column, with flags picked by the test. Those flags matter as much as the elements, because
// several methods read them to choose their path or to refuse the matrix. The fixed seeds make a
// failing random case come up again on the next run.
constexpr int kRandomCases = 2000;

// Products of numbers in [-2, 2] (about 3 + 2 rounding steps of single precision).
constexpr double kProductTolerance = 1e-6;
// Inverses of matrices whose determinant is at least 0.5: the condition
// number multiplies the rounding error.
constexpr double kInverseTolerance = 1e-4;

// The flags are the caller's claim and are not worked out from the elements, so a test can pair a
// matrix with flags that do not describe it.
GrMatrix Gr(const Mat4& e, u32 flags = 0) {
    return FromEigen(e, flags);
}

TEST(GrMatrix, ProductsMatchEigenAndOrTheFlags) {
    std::mt19937 rng(101);
    for (int i = 0; i < kRandomCases; ++i) {
        const Mat4 a = RandomAffine(rng), b = RandomAffine(rng);
        // Random flags with no relation to the elements: an expected value of flagsA | flagsB then
        // shows that a product merges the flags and does not classify the result anew.
        const u32 flagsA = (u32)rng() & 0x1F, flagsB = (u32)rng() & 0x1F;
        const GrMatrix ga = Gr(a, flagsA), gb = Gr(b, flagsB);
        const Vec3 t = {(float)a(0, 0), (float)b(1, 1), (float)a(2, 3)};
        const Mat4 tm = Translation(t.x, t.y, t.z);

        struct Case {
            const char* name;
            GrMatrix actual;
            Mat4 expected;
            u32 flags;
        };
        Case cases[5];
        cases[0] = {"SetProduct", {}, a * b, flagsA | flagsB};
        cases[0].actual.SetProduct(ga, gb);
        // One factor comes as loose rows with flags of their own. 0x20 and 0x40 lie outside the
        // random 0x1F range, so losing them cannot be hidden by a bit the other factor happens to
        // have.
        cases[1] = {"SetProductRows", {}, a * b, flagsA | 0x20};
        cases[1].actual.SetProductRows(ga, gb.m[0], gb.m[1], gb.m[2], 0x20);
        cases[2] = {"SetRowsProduct", {}, a * b, flagsB | 0x40};
        cases[2].actual.SetRowsProduct(ga.m[0], ga.m[1], ga.m[2], 0x40, gb);
        // The two translations differ in order: a * tm moves before a is applied, tm * a moves
        // afterwards and changes just the fourth column. With a = diag(2, 2, 2) and t = (1, 0, 0)
        // the fourth column starts with 2 for SetTranslated and with 1 for SetOffset.
        cases[3] = {"SetTranslated", {}, a * tm, flagsA};
        cases[3].actual.SetTranslated(ga, &t);
        cases[4] = {"SetOffset", {}, tm * a, flagsA};
        cases[4].actual.SetOffset(&t, ga);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(MatrixNear(c.actual, c.expected, kProductTolerance));
            EXPECT_EQ(c.actual.flags, c.flags);
        }
        // Either factor may be the result.
        GrMatrix self = ga;
        self.SetProduct(self, gb);
        EXPECT_TRUE(MatrixNear(self, a * b, kProductTolerance));
        self = gb;
        // The harder alias: each result row needs all rows of the second factor, so storing row 0
        // before rows 1 and 2 are computed would spoil them.
        self.SetProduct(ga, self);
        EXPECT_TRUE(MatrixNear(self, a * b, kProductTolerance));
        // The checks above do not end the test themselves; leaving here keeps one fault from being
        // reported for thousands of cases.
        if (HasFailure())
            return;
    }
}

// The identity has no flags, so the OR leaves those of the other factor. Multiplying by ones and
// zeros does not round, which allows the exact comparison.
TEST(GrMatrix, ProductWithTheIdentityKeepsTheOtherFlags) {
    GrMatrix identity, scaled = {{{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE};
    identity.SetIdentity();
    EXPECT_EQ(identity.flags, 0u);
    GrMatrix product;
    product.SetProduct(scaled, identity);
    EXPECT_EQ(product.flags, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE);
    EXPECT_TRUE(MatrixEq(product, scaled.m));
}

TEST(GrMatrix, InvertMatchesEigenAndZeroesSingularOrMirroringMatrices) {
    std::mt19937 rng(102);
    int inverted = 0;
    for (int i = 0; i < kRandomCases; ++i) {
        const Mat4 a = RandomAffine(rng);
        const double det = a.topLeftCorner<3, 3>().determinant();
        GrMatrix g = Gr(a, 0x1F);
        g.Invert();
        EXPECT_EQ(g.flags, 0x1Fu) << "flags stay";
        // Determinants between -1e-6 and 0.5 are not compared with Eigen: near zero the result
        // depends on the cutoff and on rounding, and small ones magnify the error beyond the
        // tolerance.
        if (det >= 0.5) {
            EXPECT_TRUE(MatrixNear(g, a.inverse(), kInverseTolerance)) << "det " << det;
            ++inverted;
        } else if (det < -1e-6) {
            EXPECT_TRUE(MatrixNear(g, Mat4::Zero(), 0)) << "mirroring, det " << det;
        }
        if (HasFailure())
            return;
    }
    // Keeps the test from passing with hardly any comparison made: more than 500 of the 2000
    // matrices must have reached the Eigen check.
    EXPECT_GT(inverted, kRandomCases / 4);

    struct Case {
        const char* name;
        GrMatrix m;
        float expected[3][4];
    };
    // An empty expected value means all twelve elements are zero, the translation included. Moving
    // by (2, 4, 6) at scale 2 inverts to -0.5 * (2, 4, 6) = (-1, -2, -3). The last case has an
    // inverse in theory, but its determinant 1e-3 * 1e-3 * 1e-3 is under the cutoff, so callers
    // get zeros for very small scales too.
    const Case cases[] = {
        {"mirror diag(-1, 1, 1)", {{{-1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}, 0}, {}},
        {"diag(2, 2, 2)", {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}, 0}, {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}}},
        {"diag(2, 2, 2) moved by (2, 4, 6)",
         {{{2, 0, 0, 2}, {0, 2, 0, 4}, {0, 0, 2, 6}}, 0},
         {{0.5f, 0, 0, -1}, {0, 0.5f, 0, -2}, {0, 0, 0.5f, -3}}},
        {"rank 2", {{{1, 2, 3, 1}, {2, 4, 6, 1}, {0, 0, 1, 1}}, 0}, {}},
        {"determinant 1e-9", {{{1e-3f, 0, 0, 1}, {0, 1e-3f, 0, 1}, {0, 0, 1e-3f, 1}}, 0}, {}},
    };
    for (const Case& c : cases) {
        GrMatrix m = c.m;
        m.Invert();
        EXPECT_TRUE(MatrixEq(m, c.expected)) << c.name;
    }
}

TEST(GrMatrix, InvertUniformMatchesEigenAndRefusesNonUniformScaleAndShear) {
    std::mt19937 rng(103);
    for (int i = 0; i < kRandomCases; ++i) {
        // For a rotation with one common scale the inverse of the 3x3 part is its transpose
        // divided by the squared scale, so no determinant is needed. That identity fails once the
        // rows differ in length or are not perpendicular.
        const Mat4 a = RandomSimilarity(rng);
        GrMatrix g = Gr(a, GR_MATRIX_ROTATION | GR_MATRIX_SCALE);
        g.InvertUniform();
        ASSERT_TRUE(MatrixNear(g, a.inverse(), kInverseTolerance));
        EXPECT_EQ(g.flags, GR_MATRIX_ROTATION | GR_MATRIX_SCALE);
    }
    GrMatrix g = {{{2, 0, 0, 2}, {0, 2, 0, 4}, {0, 0, 2, 6}}, GR_MATRIX_SCALE};
    g.InvertUniform();
    EXPECT_TRUE(MatrixEq(g, {{0.5f, 0, 0, -1}, {0, 0.5f, 0, -2}, {0, 0, 0.5f, -3}}));
    // Each flag has to stop the call by itself. Both rounds use the same elements, so it is the
    // flag that is tested and not the numbers.
    for (u32 flags : {(u32)GR_MATRIX_NON_UNIFORM_SCALE, (u32)GR_MATRIX_SHEAR}) {
        GrMatrix bad = {{{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}}, flags | GR_MATRIX_SCALE};
        EXPECT_FATAL(bad.InvertUniform(), "!(flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))");
    }
}

TEST(GrMatrix, InverseTransformsMatchEigenWithoutInverting) {
    std::mt19937 rng(104);
    std::uniform_real_distribution<double> coord(-20, 20);
    for (int i = 0; i < kRandomCases; ++i) {
        const Mat4 a = RandomSimilarity(rng);
        const GrMatrix g = Gr(a, GR_MATRIX_ROTATION | GR_MATRIX_SCALE);
        const Eigen::Vector4d p(coord(rng), coord(rng), coord(rng), 1);
        const Eigen::Vector4d point = a.inverse() * p;
        // A vector has no position: just the 3x3 part is inverted and the translation is left out,
        // unlike for the point above.
        const Eigen::Vector3d vector = a.topLeftCorner<3, 3>().inverse() * p.head<3>();
        Vec3 out;
        g.InverseTransformPoint(&out, (float)p.x(), (float)p.y(), (float)p.z());
        // Single precision errors grow with the size of the result, so the tolerance follows the
        // largest coordinate; the added 1 keeps it from vanishing near the origin.
        const double tolerance = 1e-4 * (1 + point.head<3>().cwiseAbs().maxCoeff());
        ASSERT_NEAR(out.x, point.x(), tolerance);
        ASSERT_NEAR(out.y, point.y(), tolerance);
        ASSERT_NEAR(out.z, point.z(), tolerance);
        g.InverseTransformVector(&out, (float)p.x(), (float)p.y(), (float)p.z());
        ASSERT_NEAR(out.x, vector.x(), tolerance);
        ASSERT_NEAR(out.y, vector.y(), tolerance);
        ASSERT_NEAR(out.z, vector.z(), tolerance);
    }
    // Scaled uniformly by 2 and moved by (1, 0, 0): (3, 0, 0) comes from (1, 0, 0).
    const GrMatrix scaled = {{{2, 0, 0, 1}, {0, 2, 0, 0}, {0, 0, 2, 0}}, GR_MATRIX_SCALE};
    Vec3 out;
    // Worked through: subtracting the translation gives 3 - 1 = 2, the transposed row gives 2 * 2
    // = 4, and dividing by the squared scale 4 gives 1.
    scaled.InverseTransformPoint(&out, 3, 0, 0);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    // Without the scale flag the transpose alone is applied, whatever the rows hold.
    const GrMatrix unflagged = {{{2, 0, 0, 1}, {0, 2, 0, 0}, {0, 0, 2, 0}}, 0};
    // 2 * 3 = 6, where the scale flag would lead to 6 / 4 = 1.5. The translation 1 does not enter,
    // as this is a vector.
    unflagged.InverseTransformVector(&out, 3, 0, 0);
    EXPECT_EQ(out.x, 6.0f);
    const GrMatrix nonUniform = {{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
                                 GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE};
    EXPECT_FATAL(nonUniform.InverseTransformPoint(&out, 1, 1, 1), "!(flags & GR_MATRIX_NON_UNIFORM_SCALE)");
}

TEST(GrMatrix, SetRowsClassifiesBySquaredRowLengths) {
    // Roots, so that the squared row lengths come out as 1.005, 0.996, 1.02 and 1.04, values on
    // both sides of the classification tolerance.
    const float r = std::sqrt(1.005f), s = std::sqrt(0.996f), t = std::sqrt(1.02f), u = std::sqrt(1.04f);
    struct Case {
        float rows[3][4];
        u32 flags;
    };
    // Squared lengths of 1.005 and 0.996 still count as unscaled, 1.02 counts as scale, and 1.02
    // beside 1.04 as non-uniform. Rotation has no such tolerance: an off-diagonal element of 1e-30
    // sets the flag. The fourth column, 9 in the first case, plays no part.
    const Case cases[] = {
        {{{r, 0, 0, 9}, {0, 1, 0, 9}, {0, 0, s, 9}}, 0},
        {{{t, 0, 0, 0}, {0, t, 0, 0}, {0, 0, t, 0}}, GR_MATRIX_SCALE},
        {{{t, 0, 0, 0}, {0, u, 0, 0}, {0, 0, t, 0}}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{{t, 0, 0, 0}, {0, t, 0, 0}, {0, 0, u, 0}}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}}, GR_MATRIX_ROTATION},
        {{{1, 0, 0, 0}, {0, 1, 0, 0}, {1e-30f, 0, 1, 0}}, GR_MATRIX_ROTATION},
        {{{0.6f, 0.8f, 0, 0}, {-0.8f, 0.6f, 0, 0}, {0, 0, 3, 0}},
         GR_MATRIX_ROTATION | GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
    };
    for (const Case& c : cases) {
        GrMatrix m;
        m.SetRows(c.rows[0], c.rows[1], c.rows[2]);
        // The loop variable is a reference into the array, so the pointer difference prints the
        // index of the failing case.
        EXPECT_EQ(m.flags, c.flags) << &c - cases;
        EXPECT_TRUE(MatrixEq(m, c.rows));
    }

    struct Case2d {
        Vec3 a, b;
        u32 flags;
    };
    // The z of each input is the translation and ends up in the fourth column. Lengths are
    // compared between the two given rows alone: (2, 0) and (0, 2) are a uniform scale although
    // the third row stays (0, 0, 1, 0).
    const Case2d cases2d[] = {
        {{1, 0, 5}, {0, 1, 6}, 0},
        {{0, 1, 0}, {-1, 0, 0}, GR_MATRIX_ROTATION},
        {{2, 0, 0}, {0, 2, 0}, GR_MATRIX_SCALE},
        {{2, 0, 0}, {0, 1, 0}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{t, 0, 0}, {0, 1, 0}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{r, 0, 0}, {0, 1, 0}, 0},
    };
    for (const Case2d& c : cases2d) {
        GrMatrix m;
        m.SetRows2d(&c.a, &c.b);
        EXPECT_EQ(m.flags, c.flags) << &c - cases2d;
        EXPECT_TRUE(MatrixEq(m, {{c.a.x, c.a.y, 0, c.a.z}, {c.b.x, c.b.y, 0, c.b.z}, {0, 0, 1, 0}}));
    }
}

TEST(GrMatrix, MaxScaleReadsRowsByTheFlags) {
    struct Case {
        GrMatrix m;
        float expected;
    };
    // No scale flag gives 1 without regard to the rows, the scale flag alone trusts the first row,
    // and the non-uniform flag takes the longest row. The last case puts the longest row in the
    // middle, off the diagonal.
    const Case cases[] = {
        {{{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}}, 0}, 1},
        {{{{3, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, 7, 0}}, GR_MATRIX_SCALE}, 3},
        {{{{3, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, 7, 0}}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE}, 7},
        {{{{3, 0, 0, 0}, {0, 0, 8, 0}, {0, 2, 0, 0}}, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE}, 8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.m.GetMaxScale(), c.expected, c.expected * 0.004f) << &c - cases;
}

TEST(GrMatrix, RemovePartsLeavesWhatIsNotRemoved) {
    // A quarter turn about z with row lengths 2, 3 and 0.5, moved by (4, 5, 6), so each removable
    // part is present and can be told apart.
    const float rows[3][4] = {{0, -2, 0, 4}, {3, 0, 0, 5}, {0, 0, 0.5f, 6}};
    const u32 all = GR_MATRIX_ROTATION | GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR |
                    GR_MATRIX_ORTHO;
    struct Case {
        u32 parts;
        float expected[3][4];
        u32 flags;
    };
    // Removing the translation clears no flag. Removing rotation and scale together gives exact
    // unit rows and clears the rotation flag and both scale flags, while shear and ortho stay set.
    const Case cases[] = {
        {GR_MATRIX_REMOVE_TRANSLATION, {{0, -2, 0, 0}, {3, 0, 0, 0}, {0, 0, 0.5f, 0}}, all},
        {GR_MATRIX_REMOVE_ROTATION | GR_MATRIX_REMOVE_SCALE,
         {{1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}},
         GR_MATRIX_SHEAR | GR_MATRIX_ORTHO},
        {GR_MATRIX_REMOVE_TRANSLATION | GR_MATRIX_REMOVE_ROTATION | GR_MATRIX_REMOVE_SCALE,
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         GR_MATRIX_SHEAR | GR_MATRIX_ORTHO},
    };
    for (const Case& c : cases) {
        GrMatrix m = {{}, all};
        std::memcpy(m.m, rows, sizeof rows);
        m.RemoveParts(c.parts);
        EXPECT_TRUE(MatrixEq(m, c.expected)) << c.parts;
        EXPECT_EQ(m.flags, c.flags) << c.parts;
    }

    // The table-driven root: the lengths are near, not exact.
    GrMatrix m = {{}, all};
    std::memcpy(m.m, rows, sizeof rows);
    // Without its rotation a row keeps its length on the diagonal: (0, -2, 0) becomes (2, 0, 0),
    // so the sign is lost with the direction.
    m.RemoveParts(GR_MATRIX_REMOVE_ROTATION);
    EXPECT_EQ(m.flags, all & ~(u32)GR_MATRIX_ROTATION);
    const float lengths[3] = {2, 3, 0.5f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            if (c == 3)
                EXPECT_EQ(m.m[r][c], rows[r][3]);
            else if (c == r)
                EXPECT_NEAR(m.m[r][c], lengths[r], lengths[r] * 0.004f);
            else
                EXPECT_EQ(m.m[r][c], 0.0f);
        }

    std::mt19937 rng(105);
    for (int i = 0; i < 200; ++i) {
        const Mat4 a = RandomAffine(rng);
        GrMatrix g = Gr(a, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE);
        // Removing the scale divides each row by its own length, so unequal rows are fine;
        // direction and translation stay.
        g.RemoveParts(GR_MATRIX_REMOVE_SCALE);
        EXPECT_EQ(g.flags, 0u);
        for (int r = 0; r < 3; ++r) {
            const Eigen::Vector3d row = a.block<1, 3>(r, 0).transpose();
            const Eigen::Vector3d unit = row.normalized();
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(g.m[r][c], unit(c), 0.004) << "row " << r;
            ASSERT_EQ(g.m[r][3], (float)a(r, 3));
        }
    }
}

TEST(GrMatrix, LookDirMapsThePositionToTheOriginAndTheDirectionOntoZ) {
    std::mt19937 rng(106);
    std::uniform_real_distribution<double> coord(-50, 50);
    for (int i = 0; i < kRandomCases; ++i) {
        const Eigen::Vector3d pos(coord(rng), coord(rng), coord(rng));
        // Even cases use a direction 2.5 long, odd ones a unit vector, to show that the length is
        // carried into the matrix.
        const Eigen::Vector3d dir = RandomRotation(rng).col(0) * (i % 2 ? 1.0 : 2.5);
        const Eigen::Vector3d up = RandomRotation(rng).col(1);
        // With up almost parallel to the direction their cross product nears zero and the side
        // axis is mostly rounding error.
        if (std::fabs(up.normalized().dot(dir.normalized())) > 0.99)
            continue;
        // Eigen's reference: rows side, true up and the direction as given.
        const Eigen::Vector3d side = up.cross(dir).normalized();
        // The order of the cross products fixes the handedness: up +y and direction +z give side
        // +x, and z cross x gives +y back.
        const Eigen::Vector3d trueUp = dir.cross(side).normalized();
        Mat4 expected = Mat4::Identity();
        expected.block<1, 3>(0, 0) = side.transpose();
        expected.block<1, 3>(1, 0) = trueUp.transpose();
        expected.block<1, 3>(2, 0) = dir.transpose();
        // Minus the rotated position, so that pos itself lands on the origin. The third row is the
        // unscaled direction, so with length 2.5 the point pos + dir gets z = 2.5 * 2.5 = 6.25.
        expected.block<3, 1>(0, 3) = -(expected.topLeftCorner<3, 3>() * pos);

        const Vec3 p = {(float)pos.x(), (float)pos.y(), (float)pos.z()};
        const Vec3 d = {(float)dir.x(), (float)dir.y(), (float)dir.z()};
        const Vec3 u = {(float)up.x(), (float)up.y(), (float)up.z()};
        GrMatrix g;
        g.SetLookDir(&p, &d, &u);
        ASSERT_TRUE(MatrixNear(g, expected, 1e-5));
        EXPECT_EQ(g.flags, GR_MATRIX_ROTATION);
        EXPECT_EQ(g.m[2][0], d.x) << "the direction is not normalised";
    }
}

TEST(GrMatrix, PlaneThroughThreePointsMatchesEigen) {
    std::mt19937 rng(107);
    std::uniform_real_distribution<double> coord(-100, 100);
    for (int i = 0; i < kRandomCases; ++i) {
        const Eigen::Vector3d a(coord(rng), coord(rng), coord(rng)), b(coord(rng), coord(rng), coord(rng)),
            c(coord(rng), coord(rng), coord(rng));
        const Eigen::Vector3d n = (c - b).cross(a - b);
        // The norm is twice the triangle's area; points nearly on one line do not define a normal
        // worth comparing.
        if (n.norm() < 1)
            continue;
        GrPlane plane;
        GrPlaneFromPoints(&plane, {(float)a.x(), (float)a.y(), (float)a.z()}, {(float)b.x(), (float)b.y(), (float)b.z()},
                          {(float)c.x(), (float)c.y(), (float)c.z()});
        const Eigen::Vector3d normal(plane.nx, plane.ny, plane.nz);
        // The table-driven reciprocal root: the length is near 1, the direction exact.
        ASSERT_NEAR(normal.norm(), 1.0, 0.004);
        // Normalised first, so that the error in the length does not count and the direction can
        // be held to a much tighter bound.
        ASSERT_NEAR(normal.normalized().dot(n.normalized()), 1.0, 1e-6);
        for (const Eigen::Vector3d& p : {a, b, c})
            ASSERT_NEAR(normal.dot(p) + plane.d, 0.0, 0.01 * (1 + p.norm()));
    }
    // (c - b) x (a - b) = (0, 1, 0) x (-1, 0, 0) = +z: the side above is outside.
    GrPlane plane;
    GrPlaneFromPoints(&plane, {0, 0, 5}, {1, 0, 5}, {1, 1, 5});
    EXPECT_EQ(plane.nx, 0.0f);
    EXPECT_EQ(plane.ny, 0.0f);
    EXPECT_NEAR(plane.nz, 1.0f, 0.004f);
    // Exact even though nz is just near 1: d comes from the same slightly off normal, which keeps
    // the plane running through the points.
    EXPECT_EQ(plane.d, -5 * plane.nz);
}

}  // namespace
