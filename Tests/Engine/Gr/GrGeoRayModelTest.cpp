// Picking models: the nearest of several submodels whatever their order,
// the submodels left out (disabled, marked not pickable), per-group
// placement by the model's world transforms, transforms changed since the
// last refresh, and the unit-direction check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

const float kNoHit = std::numeric_limits<float>::infinity();
constexpr u32 kGroupFvf = GR_FVF_POSITION | GR_FVF_GROUP;

struct GroupVertex {
    float x, y, z;
    u32 group;
};

// A square across the +x axis at depth x, facing the origin; with two groups
// the second square (group 1) lies at depth x + 10.
HGrGeoset SquareSet(float x, u32 groups = 1) {
    GroupVertex v[8];
    const u16 indices[12] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    for (u32 g = 0; g < groups; ++g) {
        const float at = x + 10.0f * g;
        v[4 * g + 0] = {at, -1, -1, g};
        v[4 * g + 1] = {at, 1, -1, g};
        v[4 * g + 2] = {at, 1, 1, g};
        v[4 * g + 3] = {at, -1, 1, g};
    }
    const u32 transforms[2] = {0, 1}, counts[2] = {1, 1};
    return GrGeosetCreateGrouped(4 * groups, kGroupFvf, v, 6 * groups, indices, groups, counts, groups, transforms, 0);
}

class GrModelPick : public ::testing::Test {
protected:
    void TearDown() override {
        HandleCloseSafe(model);
        for (HHandle h : owned)
            HandleClose(h);
        LoadWorld(0, 0, 0);
    }
    // translucent: a bit per submodel.
    void Make(std::initializer_list<HGrGeoset> sets, u32 translucent = 0) {
        std::vector<HGrGeoset> geosets(sets);
        std::vector<HGrMaterial> materials;
        for (HGrGeoset g : geosets) {
            const u32 colour = translucent >> materials.size() & 1 ? 0x80FFFFFF : 0xFFFFFFFF;
            owned.push_back(g);
            materials.push_back(GrMaterialCreateColor(&colour, 0, 0));
            owned.push_back(materials.back());
        }
        model = GrModelCreate((u32)geosets.size(), geosets.data(), materials.data(), nullptr, nullptr);
        ASSERT_NE(model, nullptr);
        SetTransform(0, 0, 0, 0);
    }
    static void LoadWorld(float x, float y, float z) {
        GrMatrix m;
        m.SetIdentity();
        m.m[0][3] = x;
        m.m[1][3] = y;
        m.m[2][3] = z;
        GrTransLoad(GR_TRANSFORM_WORLD, &m);
    }
    void SetTransform(u32 index, float x, float y, float z) {
        LoadWorld(x, y, z);
        GrModelSetTransform(model, index);
    }
    GrSubmodel* Sub(u32 i) { return IGrModelGetSubmodel(IGrModelResolve(model), i); }
    // From (-1, 0, 0) along +x.
    float Pick(u32 flags = 0, float tolerance = 0, float y = 0) {
        const Vec3 origin = {-1, y, 0}, dir = {1, 0, 0};
        float dist = kNoHit;
        const int hit = GrModelIntersectRay(model, &origin, &dir, tolerance, &dist, flags);
        EXPECT_EQ(hit != 0, dist < kNoHit);
        return dist;
    }

    HGrModel model = nullptr;
    std::vector<HHandle> owned;
};

TEST_F(GrModelPick, TheNearestSubmodelWinsWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        const u32 nearer = nearFirst ? 0 : 1;
        HandleCloseSafe(model);
        // The nearer square is translucent.
        Make(nearFirst ? std::initializer_list<HGrGeoset>{SquareSet(2), SquareSet(4)}
                       : std::initializer_list<HGrGeoset>{SquareSet(4), SquareSet(2)},
             1u << nearer);
        ASSERT_TRUE(Sub(nearer)->shaderFlags & GR_SHADER_TRANSLUCENT);
        EXPECT_FLOAT_EQ(Pick(), 3);
        EXPECT_FLOAT_EQ(Pick(GR_MODEL_PICK_SKIP_TRANSLUCENT), 5);
        GrModelSetSubmodelVisible(model, nearer, 0);
        EXPECT_FLOAT_EQ(Pick(), 5);
    }
    // Beside the squares a thin ray misses and a cone of slope 0.2 does not.
    EXPECT_EQ(Pick(0, 0, 1.5f), kNoHit);
    EXPECT_NEAR(Pick(0, 0.2f, 1.5f), 5, 1e-4f);
}

TEST_F(GrModelPick, GroupsFollowTheirWorldTransformsAsTheyChange) {
    Make({SquareSet(2, 2)});
    SetTransform(1, 0, 0, 0);
    EXPECT_FLOAT_EQ(Pick(), 3);
    // Group 0 moves out of the ray's way: group 1 (depth 12, moved back by 4) is hit.
    SetTransform(0, 0, 5, 0);
    SetTransform(1, -4, 0, 0);
    EXPECT_FLOAT_EQ(Pick(), 9);
    SetTransform(1, 0, 0, 0);
    EXPECT_FLOAT_EQ(Pick(), 13);
    // Far from where the bounds were last brought up to date.
    SetTransform(0, 0, 50, 0);
    SetTransform(1, 0, 50, 0);
    EXPECT_FLOAT_EQ(Pick(0, 0, 50), 3);
}

TEST_F(GrModelPick, DirectionsMustBeOfUnitLength) {
    Make({SquareSet(2)});
    const Vec3 origin = {-1, 0, 0};
    const Vec3 passes = {std::sqrt(1.019f), 0, 0}, fails = {std::sqrt(1.021f), 0, 0};
    float dist = kNoHit;
    EXPECT_NE(GrModelIntersectRay(model, &origin, &passes, 0, &dist, 0), 0);
    dist = kNoHit;
    EXPECT_FATAL(GrModelIntersectRay(model, &origin, &fails, 0, &dist, 0), "Invalid unit vector");
}

}  // namespace
