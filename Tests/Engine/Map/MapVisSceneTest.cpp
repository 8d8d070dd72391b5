// The visibility with a graphics device: the view's footprint from the
// scene's culling, and the debug view's picture and models.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Private/MapVis.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace {

// A flat map of 4 by 4 chunks; the visibility's camera over cell (64, 64).
constexpr MapRect RECT = {-6144, -6144, 6144, 6144};
constexpr float CAMERA_X = 48, CAMERA_Y = -48;

bool Flat(void*, u32, u32, float* out) {
    for (u32 i = 0; i < MAP_VIS_CHUNK_VERTS * MAP_VIS_CHUNK_VERTS; ++i)
        out[i] = -100;
    return true;
}

class MapVisScene : public ::testing::Test {
protected:
    MapVisScene() {
        FakeGrDdiReset();
        m_context.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        for (u32 t : {GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION}) {
            GrTransPush(t);
            GrTransIdentity(t);
        }
        MapVisReset();
        const MapVisSource source = {RECT, nullptr, Flat, nullptr, nullptr};
        MapVisSetSource(&source);
    }
    ~MapVisScene() override {
        MapVisRelease();
        MapVisSetSource(nullptr);
        for (u32 t : {GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION})
            GrTransPop(t, 1);
        if (m_device)
            HandleClose(m_device);
        m_context.Stop();
        FakeGrDdiReset();
    }
    // Looking straight down from 3000 above (x, y); the far rectangle,
    // 1500 a side from the middle, lies 6000 below the eye.
    static void LookDown(float x, float y) {
        const Vec3 eye = {x, y, -3000}, target = {x, y, 0}, up = {0, 1, 0};
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &up);
        const float rect[4] = {-1500, -1500, 1500, 1500};
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransFrustum(GR_TRANSFORM_PROJECTION, rect, 6000);
    }
    static void Compute() {
        u32 changed, water;
        MapVisCompute(CAMERA_X, CAMERA_Y, -300, 0, &changed, &water);
    }

    TestContext m_context;
    HGrDevice m_device = nullptr;
};

TEST_F(MapVisScene, OnlyTheViewsFootprintCounts) {
    // The view looks down 3072 east and 4608 north of the visibility's
    // camera (window block (192, 192)), 16 and 24 blocks away.
    LookDown(CAMERA_X + 3072, CAMERA_Y + 4608);
    Compute();
    u32 minRow = MAP_CY, maxRow = 0, minCol = MAP_CX, maxCol = 0;
    const u32* words = MapVisGetLevel(MAP_VIS_GROUND, 0, nullptr);
    for (u32 r = 0; r < MAP_CY; ++r) {
        for (u32 c = 0; c < MAP_CX; ++c) {
            if (!((words[r * MAP_CX_DWORDS + (c >> 5)] >> (c & 31)) & 1))
                continue;
            minRow = r < minRow ? r : minRow;
            maxRow = r > maxRow ? r : maxRow;
            minCol = c < minCol ? c : minCol;
            maxCol = c > maxCol ? c : maxCol;
        }
    }
    // 1500 each way is 7.8 blocks: the spans reach the cells it touches.
    EXPECT_EQ(minCol, 192u + 16 - 8);
    EXPECT_EQ(maxCol, 192u + 16 + 8);
    EXPECT_EQ(minRow, 192u - 24 - 8);
    EXPECT_EQ(maxRow, 192u - 24 + 8);
}

TEST_F(MapVisScene, TheDebugViewShowsTheWindowAndGoesOnRelease) {
    LookDown(CAMERA_X, CAMERA_Y);
    Compute();
    std::vector<u16> pixels(DEBUG_CX * DEBUG_CY);
    MapVisDebugPicture(MAP_VIS_DEBUG_LEVEL, pixels.data());
    // Pixel n shows block n * 400 / 256: pixel 123 block 192, the camera's.
    // The map covers blocks 160 to 223; beyond it the walls. In view only
    // 8 blocks each way around the camera: pixel 121 (block 189) but not
    // pixel 135 (block 210).
    EXPECT_EQ(pixels[123 * DEBUG_CX + 123], 0xFFFF);
    const u16 near = pixels[121 * DEBUG_CX + 121], far = pixels[135 * DEBUG_CX + 135];
    const u16 wall = pixels[10 * DEBUG_CX + 10];
    EXPECT_GT(near >> 5 & 63, far >> 5 & 63);  // the hidden block is darker
    EXPECT_GT(wall >> 11, 0);
    EXPECT_EQ(wall & 0x7FF, 0);

    TGrowArray<HGrModel> models;
    MapVisDebugRender(&models);
    EXPECT_EQ(models.Count(), 0u);
    MapVisDebugUpdate();
    MapVisDebugRender(&models);
    ASSERT_EQ(models.Count(), 2u);
    EXPECT_NE(models[0], nullptr);
    EXPECT_NE(models[1], nullptr);
    MapVisRelease();
    models.Clear();
    MapVisDebugRender(&models);
    EXPECT_EQ(models.Count(), 0u);
}

}  // namespace
