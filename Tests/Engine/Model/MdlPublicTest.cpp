// The calls beside the model system's own: creation without a position and
// the bound of an instance's geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

using MdlPublic = MdlInstanceFixture;

void ExpectVec(const Vec3& got, Vec3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

// The UI's scenes create their models with no position: they stand at the origin.
TEST_F(MdlPublic, CreateWithoutPositionPlacesAtTheOrigin) {
    const ModelCreateParams params{kProp, nullptr, 0, {}};
    HModel model = ModelCreate(&params);
    ASSERT_TRUE(model);
    m_handles.push_back(model);
    EXPECT_EQ(ModelIsLoaded(model), 1u);
    ExpectVec(MdlGetModel(model)->position, {0, 0, 0});
}

// The crate is 32 units a side from z 0 up to z -32; placement and scale carry it.
TEST_F(MdlPublic, BoundCoversThePlacedGeometry) {
    struct Case {
        Vec3 position;
        float scale;
        Vec3 center, extent;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, {0, 0, -16}, {16, 16, 16}},
        {{100, 50, 10}, 2.0f, {100, 50, -22}, {32, 32, 32}},
    };
    for (const Case& c : cases) {
        HModel model = Create(kProp, c.position);
        ModelSetScale(model, c.scale);
        GrBound bound;
        ModelGetBound(model, &bound);
        ExpectVec(bound.m_center, c.center);
        ExpectVec(bound.m_boxExtent, c.extent);
        EXPECT_NEAR(bound.m_sphereRadius, c.extent.x * std::sqrt(3.0f), 1e-3f);
        Close(model);
    }
}

// A file that is not there draws the placeholder and has no bound.
TEST_F(MdlPublic, BoundOfAModelNotLoadedIsEmpty) {
    HModel model = Create(u"/m/missing.mdl");
    EXPECT_EQ(ModelIsLoaded(model), 0u);
    GrBound bound;
    bound.m_sphereRadius = 5;
    ModelGetBound(model, &bound);
    ExpectVec(bound.m_center, {0, 0, 0});
    ExpectVec(bound.m_boxExtent, {0, 0, 0});
    EXPECT_EQ(bound.m_sphereRadius, 0.0f);
}

}  // namespace
