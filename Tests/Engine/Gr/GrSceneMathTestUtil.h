// The scene maths against Eigen in double precision: conversions, random
// affine transforms and a comparison with a stated tolerance; a fixture for
// the transform stacks.
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrTrans.h"
#include "GrTestDevice.h"

using Mat4 = Eigen::Matrix4d;

inline Mat4 ToEigen(const GrMatrix& g) {
    Mat4 out = Mat4::Identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out(r, c) = g.m[r][c];
    return out;
}

inline GrMatrix FromEigen(const Mat4& e, u32 flags) {
    GrMatrix g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            g.m[r][c] = (float)e(r, c);
    g.flags = flags;
    return g;
}

inline Mat4 Translation(double x, double y, double z) {
    Mat4 t = Mat4::Identity();
    t.block<3, 1>(0, 3) = Eigen::Vector3d(x, y, z);
    return t;
}

inline Mat4 Linear(const Eigen::Matrix3d& l) {
    Mat4 t = Mat4::Identity();
    t.block<3, 3>(0, 0) = l;
    return t;
}

// A rotation about a random axis: unit quaternions from four normal deviates.
inline Eigen::Matrix3d RandomRotation(std::mt19937& rng) {
    std::normal_distribution<double> n;
    Eigen::Quaterniond q(n(rng), n(rng), n(rng), n(rng));
    q.normalize();
    return q.toRotationMatrix();
}

// Rotation, uniform scale in [0.5, 2] and translation in [-10, 10].
inline Mat4 RandomSimilarity(std::mt19937& rng) {
    std::uniform_real_distribution<double> scale(0.5, 2.0), offset(-10, 10);
    Mat4 m = Linear(RandomRotation(rng) * scale(rng));
    m.block<3, 1>(0, 3) = Eigen::Vector3d(offset(rng), offset(rng), offset(rng));
    return m;
}

// Every number in [-2, 2].
inline Mat4 RandomAffine(std::mt19937& rng) {
    std::uniform_real_distribution<double> value(-2, 2);
    Mat4 m = Mat4::Identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = (float)value(rng);
    return m;
}

// Each element within tolerance x (1 + the largest magnitude of the reference).
inline ::testing::AssertionResult MatrixNear(const GrMatrix& actual, const Mat4& expected, double tolerance) {
    const double bound = tolerance * (1 + expected.topRows<3>().cwiseAbs().maxCoeff());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(actual.m[r][c] - expected(r, c)) <= bound)) {
                std::ostringstream text;
                text << "element " << r << "," << c << ": " << actual.m[r][c] << " vs " << expected(r, c)
                     << " (allowed " << bound << ")\nexpected\n"
                     << expected << "\nactual\n"
                     << ToEigen(actual);
                return ::testing::AssertionFailure() << text.str();
            }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixEq(const GrMatrix& actual, const float (&expected)[3][4]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (actual.m[r][c] != expected[r][c])
                return ::testing::AssertionFailure()
                       << "element " << r << "," << c << ": " << actual.m[r][c] << " vs " << expected[r][c];
    return ::testing::AssertionSuccess();
}

// Every stack back at its start: level 0, slot 0 (the identity, never written).
class GrTransStacksTest : public ::testing::Test {
protected:
    void SetUp() override { GrTestResetTransforms(); }
    static const GrTransStack& Stack(u32 i) { return *IGrTransGetStack(i); }
};
