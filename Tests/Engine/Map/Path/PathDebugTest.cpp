// The path map's debug view on the graphics front end and the recording back
// end: walls stand where the ground's path map ends, not across portals or
// between neighbours, obstacles stand as cylinders, and the view toggles.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace {

class PathDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        m_context.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        // An L of two boxes whose lower box opens to the right through a
        // portal into a deck, and a tree in the upper box.
        PathTestMap ground{{PathTestBox(0, 0, 100, 100, -1, 0), PathTestBox(0, 100, 300, 200)}, {{1, 7, 0, {0}}}};
        PathTestMap deck{{PathTestBox(100, 0, 200, 100, 0, -1)}, {{0, 7, 0, {0}}}};
        PathStoredChunk c;
        c.maps = PathStoreMaps({ground, deck});
        const PathRect rect = {-1000, -1000, 1000, 1000};
        const PathObstaclePlacement tree = {250, 150, 20};
        PathObstacleBuild(&rect, 1, &tree, &c.obstacles);
        const TGrowArray<u8> bytes = PathEncodeChunk(c);
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        const u32 guid[4] = {};
        m_path = PathImport(guid, bytes.Count(), bytes.Ptr(), &progress);
        ASSERT_NE(m_path, nullptr);
    }
    void TearDown() override {
        if (m_path)
            PathDestroy(m_path);
        HandleCloseSafe(m_device);
        m_context.Stop();
        FakeGrDdiReset();
    }
    // The distance to the first wall along a level ray at height z, or -1;
    // walls are met from the walkable side.
    float Hit(HGrModel model, float x, float y, float dx, float dy, float z = 0) {
        const Vec3 origin = {x, y, z}, dir = {dx, dy, 0};
        float dist = 1e6f;
        return GrModelIntersectRay(model, &origin, &dir, 0, &dist, 0) ? dist : -1;
    }
    TestContext m_context;
    HGrDevice m_device = nullptr;
    PathState* m_path = nullptr;
};

TEST_F(PathDebugTest, WallsAndObstaclesWhereTheGroundEnds) {
    PathDebugToggle(m_path, 0xFF00FF00);
    TGrowArray<HGrModel> models;
    PathDebugRender(m_path, &models);
    ASSERT_EQ(models.Count(), 1u);
    const HGrModel view = models[0];
    struct Case {
        const char* name;
        float x, y, dx, dy, z, dist;
    };
    const Case cases[] = {
        {"left side of the lower box", 50, 50, -1, 0, 0, 50},
        {"bottom of the lower box", 50, 50, 0, -1, 0, 50},
        {"top of the upper box", 50, 150, 0, 1, 0, 50},
        {"right side of the upper box", 250, 120, 1, 0, 0, 50},
        {"the lower box's top is open to the upper box", 50, 50, 0, 1, 0, 150},
        {"the upper box's bottom stretch past the lower box", 200, 150, 0, -1, 0, 50},
        {"the portal side is no wall; the tree is", 50, 150, 1, 0, -50, 180},
        {"through the portal side to the far wall", 150, 50, -1, 0, 0, 150},
        {"above the band", 50, 50, -1, 0, -150, -1},
    };
    for (const Case& k : cases) {
        const float d = Hit(view, k.x, k.y, k.dx, k.dy, k.z);
        if (k.dist < 0)
            EXPECT_EQ(d, -1.0f) << k.name;
        else
            EXPECT_NEAR(d, k.dist, 0.01f) << k.name;
    }
    PathDebugToggle(m_path, 0xFF00FF00);
    models.SetCount(0);
    PathDebugRender(m_path, &models);
    EXPECT_EQ(models.Count(), 0u);
    // Destroying the path closes a view left open.
    PathDebugToggle(m_path, 0xFF00FF00);
}

}  // namespace
