// Impostors: facing sectors and picture sizes, the cross-fade as a viewer
// crosses the switch distance, sets shared by instances that face one way,
// and the regions of full sheets, which equal use never moves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

TEST(MdlImpostorGeometry, FacingSectors) {
    struct Case {
        float x, y;
        u32 sector;
    };
    const Case cases[] = {
        {0, 1, 2}, {1, 0, 4}, {-1, 0, 7}, {-1, 0.1f, 0}, {0, -1, 5}, {1, 1, 2}, {-1, -1, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MdlImpostorFacingSector(c.x, c.y), c.sector) << c.x << ", " << c.y;
}

TEST(MdlImpostorGeometry, PictureSizesFollowTheBound) {
    struct Case {
        float radius, height;
        u32 width, pictureHeight;
    };
    const Case cases[] = {
        {30, 80, 32, 32}, {200, 60, 64, 32}, {20, 180, 32, 64}, {50, 100, 64, 64}, {45, 90, 32, 32},
    };
    for (const Case& c : cases) {
        u32 dims[2];
        // Bounds are stored z-down: the top may be either side of the bottom.
        MdlImpostorPictureSize(c.radius, -c.height, 0, dims);
        EXPECT_EQ(dims[0], c.width) << c.radius << "/" << c.height;
        EXPECT_EQ(dims[1], c.pictureHeight) << c.radius << "/" << c.height;
    }
}

// The picture camera's rectangle is centred across and holds the whole bound.
TEST(MdlImpostorGeometry, FrustumHoldsTheBound) {
    float rect[4], d;
    MdlImpostorFrustum(36, 72, 0, 3000, rect, &d);
    EXPECT_FLOAT_EQ(rect[0], -rect[2]);
    EXPECT_GT(d, 3000 * 0.9659258f);
    // At the model's own distance the rectangle is at least as wide as the bound.
    const float k = 3000 * 0.9659258f / d;
    EXPECT_GE(k * (rect[2] - rect[0]), 72.0f);
    EXPECT_GE(k * (rect[3] - rect[1]), 72.0f);
}

class MdlImpostor : public MdlInstanceFixture {
protected:
    void SetUp() override {
        MdlInstanceFixture::SetUp();
        SetCaps(MDL_IMPOSTOR_CAPS_RENDER_TARGET | MDL_IMPOSTOR_CAPS_PIXEL_SHADER);
        // The budget check runs on the module's clock words, which the tests
        // step themselves: each test starts well past the last one's, with a
        // check while nothing is held, so that the one it makes later is due.
        static i32 s_next = 1000;
        kBase = s_next;
        s_next += 10000000;
        MdlImpostorFrameUpdate(kBase);
        MdlImpostorStartup();
    }
    void TearDown() override {
        MdlImpostorShutdown();
        EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 0u);
        MdlInstanceFixture::TearDown();
    }
    void SetCaps(u32 caps) {
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_CAPS, caps);
    }
    // A character whose bound gives 64 x 64 pictures, under a name of its own.
    const wchar* Big(u32 index) {
        std::u16string& name = m_names[index];
        if (name.empty()) {
            name = u"/m/big" + std::u16string(1, (char16_t)(u'0' + index)) + u".mdl";
            ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
            desc.flags |= 0x2;
            desc.impostorDistance = 3000;
            desc.cylinders = {{0, 50, 100, 0}, {1, 50, 100, 0}, {2, 50, 100, 0}};
            PutPlain(name, MdlFileWithSkeleton(ModelWriteKind::Character, desc));
        }
        return name.c_str();
    }
    HModel CreateFacing(const wchar* file, Vec3 position, Vec3 forward, u32 flags = 0) {
        ModelCreateParams params = {file, &position, flags, {}};
        HModel handle = ModelCreate(&params);
        m_handles.push_back(handle);
        ModelSetPositionForward(handle, &position, &forward);
        return handle;
    }
    static u32 Id(HModel handle) { return MdlGetModel(handle)->impostor; }
    static const ImpostorTargetSet* SetOf(HModel handle) {
        return MdlImpostorGetTargetSet(MdlImpostorGetRec(Id(handle))->targetSet);
    }
    // The decision for a viewer far out in sector i's direction from the model.
    static u32 ViewFrom(HModel handle, u32 sector, i32 now, u32 flags = 0, float distance = 5000) {
        const double a = (-22.5 - 45.0 * sector) * 3.14159265358979 / 180;
        const Vec3& p = MdlGetModel(handle)->position;
        const Vec3 camera = {p.x + distance * (float)std::cos(a), p.y + distance * (float)std::sin(a), p.z};
        u32 considered = 0;
        return MdlImpostorUpdate(Id(handle), &camera, 4000.0f * 4000.0f, now, flags, &considered);
    }

    i32 kBase = 0;
    std::map<u32, std::u16string> m_names;
};

TEST_F(MdlImpostor, SheetsNeedRenderTargets) {
    EXPECT_TRUE(MdlImpostorIsEnabled());
    EXPECT_EQ(MdlImpostorFreeSheetCount(), MDL_IMPOSTOR_SHEETS);
    MdlImpostorShutdown();
    EXPECT_FALSE(MdlImpostorIsEnabled());
    EXPECT_EQ(MdlImpostorFreeSheetCount(), 0u);

    SetCaps(MDL_IMPOSTOR_CAPS_PIXEL_SHADER);
    MdlImpostorStartup();
    EXPECT_FALSE(MdlImpostorIsEnabled());
    EXPECT_EQ(MdlImpostorFreeSheetCount(), 0u);
    // Without sheets a far model is drawn in full and its fade stays 0.
    HModel model = Create(kCharacter);
    EXPECT_EQ(ViewFrom(model, 0, kBase), 0u);
    EXPECT_EQ(MdlImpostorGetFade(Id(model)), 0);
}

// A device reset loses what render targets held: the pictures are drawn
// again; a device without render targets loses them all, and gets its
// sheets back once it has render targets again.
TEST_F(MdlImpostor, DeviceResetsRedrawOrDropThePictures) {
    HModel model = Create(kCharacter);
    const i32 now = kBase + 10;  // within the half second: the render counter runs on
    ASSERT_EQ(ViewFrom(model, 0, now), 1u);
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_RENDERED), 1u);
    MdlImpostorFrameUpdate(now);
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_RENDERED), 1u);
    GrDeviceReset(m_device);
    MdlImpostorFrameUpdate(now);
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_RENDERED), 2u);
    EXPECT_EQ(SetOf(model)->targets[0].status, IMP_STATUS_HELD);

    SetCaps(MDL_IMPOSTOR_CAPS_PIXEL_SHADER);
    GrDeviceReset(m_device);
    MdlImpostorFrameUpdate(now);
    EXPECT_FALSE(MdlImpostorIsEnabled());
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 0u);
    EXPECT_EQ(SetOf(model)->targets[0].status, IMP_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(MdlImpostorGetModel(Id(model)), nullptr);

    SetCaps(MDL_IMPOSTOR_CAPS_RENDER_TARGET);
    GrDeviceReset(m_device);
    MdlImpostorFrameUpdate(now);
    EXPECT_TRUE(MdlImpostorIsEnabled());
    EXPECT_EQ(MdlImpostorFreeSheetCount(), MDL_IMPOSTOR_SHEETS);
    EXPECT_EQ(ViewFrom(model, 0, now), 1u);
}

// A viewer who walks away: the fade climbs by the elapsed units to 1.5 s
// and the quad takes over; with flags 0x2 it holds; walking back it falls.
TEST_F(MdlImpostor, FadeFollowsTheViewerAcrossTheSwitchDistance) {
    HModel model = Create(kCharacter);
    const u32 id = Id(model);
    EXPECT_EQ(MdlImpostorGetFade(id), -1);
    i32 now = kBase;
    EXPECT_EQ(ViewFrom(model, 3, now, 0, 100), 0u);
    EXPECT_EQ(MdlImpostorGetFade(id), 0);
    // Near, the model needs no picture.
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 0u);

    const i32 steps[] = {50000, 100000, 150000, 150000};
    for (i32 expected : steps) {
        now += 50000;
        EXPECT_EQ(ViewFrom(model, 3, now), 1u);
        EXPECT_EQ(MdlImpostorGetFade(id), expected);
    }
    const ImpostorTarget& picture = SetOf(model)->targets[3];
    EXPECT_EQ(picture.status, IMP_STATUS_HELD);
    EXPECT_TRUE(picture.mtl);
    EXPECT_EQ(MdlImpostorGetRec(id)->mtl, picture.mtl);
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 1u);

    // Coming back: a pass with flags 0x2 holds the fade, the next one moves
    // it; the quad is drawn while it fades out.
    now += 50000;
    EXPECT_EQ(ViewFrom(model, 3, now, MDL_IMPOSTOR_UPDATE_HOLD, 100), 1u);
    EXPECT_EQ(MdlImpostorGetFade(id), 150000);
    EXPECT_EQ(ViewFrom(model, 3, now, 0, 100), 1u);
    EXPECT_EQ(MdlImpostorGetFade(id), 100000);
    // Near with flags 0x1: the model alone.
    EXPECT_EQ(ViewFrom(model, 3, now, MDL_IMPOSTOR_UPDATE_QUAD_ONLY, 100), 0u);

    // Two thirds of the way the quad shows 170 of 255, the model the rest.
    u32 modelAlpha = 0;
    EXPECT_EQ(MdlImpostorSetAlpha(id, 255, &modelAlpha), 0u);
    EXPECT_EQ(modelAlpha, 85u);
    EXPECT_EQ(MdlImpostorGetRec(id)->alpha, 170);
    now += 100000;
    ViewFrom(model, 3, now);
    EXPECT_EQ(MdlImpostorGetFade(id), 150000);
    EXPECT_EQ(MdlImpostorSetAlpha(id, 255, &modelAlpha), 1u);
    EXPECT_EQ(modelAlpha, 0u);
}

// Through the instance update: far away the quad alone is queued.
TEST_F(MdlImpostor, FarInstanceUpdatesAsItsQuad) {
    ModelForceMaterialLoad(true);
    HModel model = Create(kCharacter);
    const Vec3 camera = {0, -10000, 0}, direction = {0, 1, 0};
    ModelViewSet(&camera, &direction);
    TGrowArray<HGrModel> queue;
    u32 result = 0;
    for (u32 frame = 0; frame < 4 && result != 1; ++frame) {
        ModelFrameUpdate(0.6f);
        queue.SetCount(0);
        result = ModelUpdate(model, 0.6f, &queue, 0);
    }
    ModelForceMaterialLoad(false);
    EXPECT_EQ(result, 1u);
    ASSERT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue[0], MdlImpostorGetModel(Id(model)));
    EXPECT_EQ(MdlImpostorGetFade(Id(model)), 150000);
}

TEST_F(MdlImpostor, InstancesFacingOneSectorShareASet) {
    HModel a = CreateFacing(kCharacter, {0, 0, 0}, {0, 1, 0});
    HModel b = CreateFacing(kCharacter, {500, 0, 0}, {0, 1, 0});
    const u32 shared = MdlImpostorGetRec(Id(a))->targetSet;
    EXPECT_EQ(MdlImpostorGetRec(Id(b))->targetSet, shared);
    EXPECT_EQ(SetOf(a)->count, 2u);
    EXPECT_EQ(SetOf(a)->key.sector, 2u);
    // Both seen from one side: one picture.
    ViewFrom(a, 5, kBase);
    ViewFrom(b, 5, kBase);
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 1u);

    // Turned into another sector, b moves to a set of its own.
    const Vec3 at = {500, 0, 0}, east = {1, 0, 0};
    ModelSetPositionForward(b, &at, &east);
    EXPECT_NE(MdlImpostorGetRec(Id(b))->targetSet, shared);
    EXPECT_EQ(SetOf(b)->key.sector, 4u);
    EXPECT_EQ(SetOf(b)->count, 1u);
    EXPECT_EQ(SetOf(a)->count, 1u);
    // The render flag keys a set too.
    HModel c = CreateFacing(kCharacter, {0, 500, 0}, {0, 1, 0}, MODEL_CREATE_FLAG_FULL_SHADOW);
    EXPECT_NE(MdlImpostorGetRec(Id(c))->targetSet, shared);

    // The last user's release gives the pictures' regions back.
    Close(a);
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 0u);
    EXPECT_EQ(MdlImpostorFreeSheetCount(), MDL_IMPOSTOR_SHEETS);
}

// The bound and the impostor distance come from the file: degenerate or
// non-finite values give odd pictures, never a failed assertion.
TEST_F(MdlImpostor, BoundsFromTheFileNeverBreakThePicture) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float radius, top, distance;
    };
    const Case cases[] = {{0, 100, 3000}, {nan, 100, 3000}, {50, 1e30f, 3000}, {50, 100, inf}, {inf, 100, 1e-30f}};
    u32 index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const std::u16string name = u"/m/odd" + std::u16string(1, (char16_t)(u'0' + index++)) + u".mdl";
        ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
        desc.flags |= 0x2;
        desc.impostorDistance = c.distance;
        desc.cylinders = {{0, c.radius, c.top, 0}, {1, c.radius, c.top, 0}, {2, c.radius, c.top, 0}};
        PutPlain(name, MdlFileWithSkeleton(ModelWriteKind::Character, desc));
        HModel model = Create(name.c_str());
        if (!Id(model))
            continue;
        for (u32 angle = 0; angle < MODEL_IMPOSTOR_ANGLES; ++angle)
            ViewFrom(model, angle, kBase);
        u32 modelAlpha = 0;
        const float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        const float direction[2] = {0, 1};
        MdlImpostorSetTransform(Id(model), rows, direction, 1);
        MdlImpostorSetAlpha(Id(model), 255, &modelAlpha);
        Close(model);
    }
    EXPECT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 0u);
}

class MdlImpostorFull : public MdlImpostor {
protected:
    // 14 sheets of 16 pictures of 64 x 64: 28 sets of eight pictures, from
    // two files of 8 sectors with and without the render flag.
    void FillSheets(i32 now) {
        // Made first, so that its set is ahead of the others in the tables.
        m_late = CreateFacing(Big(2), {0, 0, 0}, {0, 1, 0});
        for (u32 file = 0; file < 2; ++file)
            for (u32 flag = 0; flag < 2; ++flag)
                for (u32 sector = 0; sector < 8 && m_full.size() < 28; ++sector) {
                    const double a = (22.5 + 45.0 * sector) * 3.14159265358979 / 180;
                    const Vec3 forward = {(float)std::cos(a), (float)std::sin(a), 0};
                    m_full.push_back(CreateFacing(Big(file), {0, 0, 0}, forward,
                                                  flag ? (u32)MODEL_CREATE_FLAG_FULL_SHADOW : 0u));
                }
        for (HModel model : m_full)
            for (u32 angle = 0; angle < MODEL_IMPOSTOR_ANGLES; ++angle)
                ASSERT_EQ(ViewFrom(model, angle, now), 1u);
        ASSERT_EQ(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 224u);
        ASSERT_EQ(MdlImpostorPerfCount(IMP_COUNTER_64X64), 224u);
        // One more wants a picture and finds no room.
        ASSERT_EQ(ViewFrom(m_late, 0, now), 0u);
    }
    std::vector<HGrTexture> Regions() const {
        std::vector<HGrTexture> regions;
        for (HModel model : m_full)
            for (const ImpostorTarget& t : SetOf(model)->targets)
                regions.push_back(t.renderTarget);
        return regions;
    }
    std::vector<HModel> m_full;
    HModel m_late = nullptr;
};

TEST_F(MdlImpostorFull, EqualUseMovesNoRegion) {
    const i32 now = kBase + 1000000;
    FillSheets(now);
    const std::vector<HGrTexture> before = Regions();
    MdlImpostorFrameUpdate(now);
    EXPECT_EQ(Regions(), before);
    EXPECT_EQ(SetOf(m_late)->targets[0].status, IMP_STATUS_NOT_AVAILABLE);
    EXPECT_EQ(MdlImpostorFullSheetCount(), MDL_IMPOSTOR_SHEETS);
}

// Pictures nobody looked at this time give their regions up; the wanted
// picture gets one at its next decision.
TEST_F(MdlImpostorFull, UnusedPicturesGiveWay) {
    const i32 now = kBase + 1000000;
    FillSheets(now - 100000);
    const std::vector<HGrTexture> before = Regions();
    // This time only the first set is seen, and the late one is wanted.
    for (u32 angle = 0; angle < MODEL_IMPOSTOR_ANGLES; ++angle)
        ViewFrom(m_full[0], angle, now);
    ViewFrom(m_late, 0, now);
    MdlImpostorFrameUpdate(now);
    const std::vector<HGrTexture> after = Regions();
    for (u32 i = 0; i < MODEL_IMPOSTOR_ANGLES; ++i)
        EXPECT_EQ(after[i], before[i]) << "a picture in use lost its region";
    EXPECT_LT(MdlImpostorPerfCount(IMP_COUNTER_TARGETS), 224u);
    EXPECT_EQ(ViewFrom(m_late, 0, now + 1), 1u);
}

}  // namespace
