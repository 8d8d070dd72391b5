// The model view drawn for real: the shared fake model's lit test cube in a
// small window on the OpenGL ES 3 device, held against a golden picture; the
// light and the model replaced, sequences passed on, and a model that cannot
// be loaded or a light without intensity leaving the view empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Fakes/FakeModel.h"
#include "CtlPictureFixture.h"

namespace ctlmodelview {
namespace {

using namespace ctlpicture;

constexpr u32 PICTURE_SIZE = 144;
constexpr u32 BACKGROUND = 0xFF283040;
constexpr u32 CUBE = 0xFFD08040;
// The view's middle, where the cube's near corner is.
constexpr u32 MIDDLE = PICTURE_SIZE / 2;

enum : u32 { CODE_WINDOW = 1, CODE_CAPTURE = 2, CODE_VIEW = 1 };

// A window of a flat colour holding the view; it lays the view out over itself.
int WindowProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1u)) {
        const auto* draw = (const FrameMsgDraw*)msg;
        HGrMaterial material = GrMaterialCreateColor(&BACKGROUND, 0x20003E0, 0);
        FrameContentAddQuad(hdr->frameId, {0, 0, draw->width, draw->height}, material, {1, 1}, {0, 0}, 0, nullptr);
        HandleClose(material);
    } else if (hdr->msgId == FRAME_MSG_PLACE) {
        const auto* place = (const FrameMsgPlace*)msg;
        FramePlace(FrameGetChild(hdr->frameId, CODE_VIEW), {0, 0}, {place->clientWidth, place->clientHeight});
    }
    return FrameDefProc(hdr, msg, out);
}

// A warm light from above, behind the eye on its right, over a little cool
// ambient light: the three faces towards the eye take 0.8, 0.5 and 0.3 of it.
constexpr Vec3 LIGHT_DIRECTION = {-0.5f, 0.3f, 0.8f};
Ctl3dModelLight SunLight() {
    return {{40, 44, 56}, 1.0f, LIGHT_DIRECTION, {255, 244, 224}, 1.0f};
}

// The fake model's calls, the seconds of a model's advance by the frame
// pass (smoothed over the frames) as "t".
std::vector<std::string> ModelCalls() {
    std::vector<std::string> calls;
    for (std::string call : FakeCalls()) {
        if (call.rfind("ModelUpdate ", 0) == 0 && call.find(" 0.000 ") == std::string::npos) {
            const size_t at = call.find(' ', call.find('#')) + 1;
            call.replace(at, call.find(' ', at) - at, "t");
        }
        calls.push_back(call);
    }
    FakeCalls().clear();
    return calls;
}

class Ctl3dModelView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());  // as the context's start does
        FakeModelGet() = {};
        FakeModelGet().color = CUBE;
        FakeCalls().clear();
        FrameSystemInit(m_device.Handle());
        const u32 size[2] = {WIDTH, HEIGHT};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        m_window = FrameCreate(0, 0, CODE_WINDOW, &WindowProc, nullptr, nullptr);
        FramePlace(m_window, {0, 0}, {(float)PICTURE_SIZE, (float)PICTURE_SIZE});
        m_view = FrameCreate(m_window, 0, CODE_VIEW, &Ctl3dModelProc, nullptr, nullptr);
        MakeCaptureFrame(CODE_CAPTURE);
        const Vec3 eye = {7.0f, -9.0f, -6.0f};
        const Vec3 target = {0, 0, 0};
        Ctl3dModelSetEye(m_view, &eye);
        Ctl3dModelSetTarget(m_view, &target);
    }
    void TearDown() override {
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        FakeModelGet() = {};
        FakeCalls().clear();
    }

    static u32 LiveHandles() {
        u32 handles = 0;
        u32 chunks = 0;
        HandleGetCounts(&handles, &chunks);
        return handles;
    }
    // The channels of the view's middle pixel.
    static u32 Middle() { return PixelAt(DrawAndCapture(), MIDDLE, MIDDLE); }
    static u32 Red(u32 argb) { return argb >> 16 & 0xFF; }
    static u32 Green(u32 argb) { return argb >> 8 & 0xFF; }
    static u32 Blue(u32 argb) { return argb & 0xFF; }

    GlTestDevice m_device{WIDTH, HEIGHT};
    FrameId m_window = 0;
    FrameId m_view = 0;
};

TEST_F(Ctl3dModelView, ALitTestModelMatchesTheGoldenPicture) {
    const Ctl3dModelLight light = SunLight();
    Ctl3dModelSetLight(m_view, &light);
    Ctl3dModelSetModel(m_view, u"Cube.mdl");
    const std::vector<u32> pixels = DrawAndCapture();
    EXPECT_EQ(ModelCalls(), (std::vector<std::string>{"ModelCreate Cube.mdl 50", "ModelUpdate #1 0.000 0",
                                                      "ModelUpdate #1 t 0"}));
    // The three faces towards the eye, each its own shade of the cube's
    // colour, and the window around them.
    const u32 top = PixelAt(pixels, MIDDLE, MIDDLE + 25);
    const u32 left = PixelAt(pixels, MIDDLE - 20, MIDDLE - 15);
    const u32 right = PixelAt(pixels, MIDDLE + 20, MIDDLE - 15);
    for (u32 face : {top, left, right}) {
        EXPECT_FALSE(Near(face, BACKGROUND, 8)) << std::hex << face;
        EXPECT_GT(Red(face), Blue(face)) << std::hex << face;
    }
    EXPECT_FALSE(Near(top, left, 8));
    EXPECT_FALSE(Near(left, right, 8));
    EXPECT_FALSE(Near(top, right, 8));
    EXPECT_TRUE(Near(PixelAt(pixels, 2, 2), BACKGROUND));
    ExpectGolden(pixels, PICTURE_SIZE, PICTURE_SIZE, "Ctl3dModel.ppm");
}

TEST_F(Ctl3dModelView, ANewLightOrModelReplacesTheOldOne) {
    FakeModelGet().color = 0xFFFFFFFF;
    Ctl3dModelSetModel(m_view, u"White.mdl");
    const Ctl3dModelLight red = {{0, 0, 0}, 0.0f, LIGHT_DIRECTION, {255, 0, 0}, 1.0f};
    const Ctl3dModelLight green = {{0, 0, 0}, 0.0f, LIGHT_DIRECTION, {0, 255, 0}, 1.0f};
    Ctl3dModelSetLight(m_view, &red);
    const u32 handles = LiveHandles();
    Ctl3dModelSetLight(m_view, &green);
    EXPECT_EQ(LiveHandles(), handles) << "one light and one light zone";
    u32 middle = Middle();
    EXPECT_EQ(Red(middle), 0u) << std::hex << middle;
    EXPECT_GT(Green(middle), 40u) << std::hex << middle;

    FakeModelGet().color = 0xFF0000FF;
    Ctl3dModelSetModel(m_view, u"Blue.mdl");
    EXPECT_EQ(FakeModelLiveCount(), 1u);
    const Ctl3dModelLight white = {{0, 0, 0}, 0.0f, LIGHT_DIRECTION, {255, 255, 255}, 1.0f};
    Ctl3dModelSetLight(m_view, &white);
    FakeCalls().clear();
    middle = Middle();
    EXPECT_EQ(ModelCalls(), (std::vector<std::string>{"ModelUpdate #2 t 0"}));
    EXPECT_GT(Blue(middle), 40u) << std::hex << middle;
    EXPECT_EQ(Red(middle), 0u) << std::hex << middle;

    Ctl3dModelPlaySequence(m_view, 7, 2);
    EXPECT_EQ(ModelCalls(), (std::vector<std::string>{"ModelPlaySequence #2 7 2"}));
    FrameDestroy(m_view);
    EXPECT_EQ(FakeModelLiveCount(), 0u);
}

// What the player's data or the window gives may leave nothing to draw; the
// view then shows the window through it and goes on.
TEST_F(Ctl3dModelView, NoModelOrNoLightLeavesTheViewEmpty) {
    FakeModelGet().failCreate = true;
    const Ctl3dModelLight light = SunLight();
    Ctl3dModelSetLight(m_view, &light);
    Ctl3dModelSetModel(m_view, u"Missing.mdl");
    Ctl3dModelPlaySequence(m_view, 1, 0);
    EXPECT_TRUE(Near(Middle(), BACKGROUND));

    FakeModelGet().failCreate = false;
    Ctl3dModelSetModel(m_view, u"Cube.mdl");
    EXPECT_FALSE(Near(Middle(), BACKGROUND, 8));
    const Ctl3dModelLight dark = {{90, 90, 90}, 0.0f, LIGHT_DIRECTION, {255, 255, 255}, 0.0f};
    Ctl3dModelSetLight(m_view, &dark);
    EXPECT_TRUE(Near(Middle(), BACKGROUND));
}

TEST_F(Ctl3dModelView, A3dPassBeforeTheModelAndTheLightWereGivenIsFatal) {
    EXPECT_DEATH(DrawAndCapture(), "m_model");
    Ctl3dModelSetModel(m_view, u"Cube.mdl");
    EXPECT_DEATH(DrawAndCapture(), "m_light");
}

}  // namespace
}  // namespace ctlmodelview
