// The mouse cursor on the recording graphics fakes: show and hide counting,
// the hardware cursor upload, frame cursors against the non-client cursor,
// the software cursor's hot spot, the drag frame, and the picture the
// gamepad cursor mirrors.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "FrGamepadLocal.h"
#include "FrInputFixture.h"
#include "TestContext.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;

class FrCursor : public ::testing::Test {
protected:
    // The system cursors are made with the root, on the device's capabilities.
    void Start(u32 caps) {
        Rec() = Recorder();
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeGrDevice().caps = caps;
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1);
        Frame* root = FrameCreateRoot();
        root->rect.frameRect = root->rect.clientRect = root->rect.visibleRect = {0, 0, 1024, 768};
        Rec().names[&Proc<0>] = "P";
        m_frame = FrameCreate(0, 0, 1, &Proc<0>, nullptr, nullptr);
        FrameRegisterMessage(m_frame, FRAME_MSG_CURSOR_SHOW);
        Rec().log.clear();
    }
    void TearDown() override {
        // The non-client cursor outlives the frames, as the pointer does.
        FrameSetNonclientCursor(FRAME_CURSOR_DEFAULT);
        FrameFreeRoot();
        FrameIdReleasePending();
        FrameBroadcastShutdown();
        m_prop.Stop();
        Rec() = Recorder();
    }
    static Lines Device() { return TakeLog(FakeGrDevice().calls); }
    static std::string SetCursor(HGrTexture texture, u32 x, u32 y) {
        return "SetCursor #" + std::to_string(texture ? FakeGrTextureOf(texture)->serial : 0) + " " +
               std::to_string(x) + " " + std::to_string(y);
    }

    TestContext m_prop;
    FrameId m_frame = 0;
};

TEST_F(FrCursor, HidesAndShowsAreCountedAndBroadcastWhenVisibilityFlips) {
    Start(GR_CAPS_HARDWARE_CURSOR);
    FrameCursorUpload();
    ASSERT_EQ(Device().size(), 1u);  // the default cursor goes up once
    FrameCursorUpload();
    EXPECT_TRUE(Device().empty());

    FrameShowCursor(false);
    FrameShowCursor(false);
    FrameShowCursor(true);
    EXPECT_FALSE(FrameIsCursorShown());
    EXPECT_EQ(Device(), (Lines{"SetCursor #0 0 0"}));
    FrameCursorUpload();
    EXPECT_TRUE(Device().empty());
    EXPECT_EQ(Rec().log.size(), 1u);
    FrameShowCursor(true);
    EXPECT_TRUE(FrameIsCursorShown());
    const std::string line = "P 77 f" + std::to_string(m_frame);
    EXPECT_EQ(Rec().log, (Log{line, line}));
    // Shown again, it is uploaded again.
    FrameCursorUpload();
    EXPECT_EQ(Device().size(), 1u);
}

TEST_F(FrCursor, AFramesOwnCursorWinsOverTheNonClientCursorWhileItIsActive) {
    Start(GR_CAPS_HARDWARE_CURSOR);
    const u32 hot[2] = {3, 4};
    FrameSetCursorArt(m_frame, u"Hand.tga", hot);
    CCursor* part = &FrameFromId(m_frame)->cursor;
    FrameCursorUpload();
    Device();
    FrameSelectCursor(part);
    FrameSetNonclientCursor(FRAME_CURSOR_SIZE_NS);
    FrameCursorUpload();
    const Lines own = Device();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].substr(own[0].size() - 4), " 3 4");
    FrameSelectCursor(nullptr);  // the mouse left the frame
    FrameCursorUpload();
    const Lines system = Device();
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(system[0].substr(system[0].size() - 4), " 0 0");
    EXPECT_NE(system[0], own[0]);

    // Its art replaced while shown: uploaded again at once.
    FrameSelectCursor(part);
    Device();
    const u32 dims[2] = {32, 32};
    HGrTexture picture = GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 0, 68);
    FrameReplaceCursorPicture(m_frame, picture);
    FrameCursorUpload();
    EXPECT_EQ(Device().size(), 1u);
    HandleClose(picture);
    FrameResetCursor(m_frame);
    EXPECT_DEATH(FrameReplaceCursorArt(m_frame, u"Hand.tga"), "m_texture");
    EXPECT_DEATH(FrameSetCursor(m_frame, FRAME_CURSORS), "cursor < arrsize\\(s_sysArt\\)");
}

TEST_F(FrCursor, TheSoftwareCursorPutsTheHotSpotTexelUnderThePointer) {
    Start(0);
    struct Case {
        u32 hot[2];
        FramePoint mouse;
    };
    const Case cases[] = {{{0, 0}, {0.5f, 0.25f}}, {{16, 16}, {0.1f, 0.9f}}, {{31, 7}, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hot[0]);
        FakeGrScene().transforms.clear();
        FrameSetSystemCursorArt(FRAME_CURSOR_DEFAULT, u"Arrow.tga", c.hot);
        FrameCursorMouseMoved(c.mouse);
        FrameCursorDraw();
        ASSERT_EQ(FakeGrScene().draws.back().rfind("Render #", 0), 0u);
        // The model's offset takes the centre of texel (hot.x, hot.y), y
        // downward from the picture's top, to its origin; the view puts the
        // origin under the pointer.
        float world[3] = {}, view[3] = {};
        for (const std::string& line : FakeGrScene().transforms) {
            if (line.rfind("Translate 2 ", 0) == 0)
                std::sscanf(line.c_str() + 12, "%f %f %f", &world[0], &world[1], &world[2]);
            if (line.rfind("Translate 1 ", 0) == 0)
                std::sscanf(line.c_str() + 12, "%f %f %f", &view[0], &view[1], &view[2]);
        }
        EXPECT_NEAR(c.hot[0] + 0.5f + world[0], 0, 1e-3);
        EXPECT_NEAR(32 - (c.hot[1] + 0.5f) + world[1], 0, 1e-3);
        EXPECT_NEAR(view[0], c.mouse.x * 1024, 1e-3);
        EXPECT_NEAR(view[1], c.mouse.y * 768, 1e-3);
    }
    // A software cursor never touches the device's cursor.
    FrameShowCursor(false);
    FrameShowCursor(true);
    EXPECT_TRUE(Rec().log.empty());
    EXPECT_TRUE(Device().empty());
}

TEST_F(FrCursor, TheDragFrameFollowsThePointer) {
    Start(GR_CAPS_HARDWARE_CURSOR);
    FrameCursorMouseMoved({0.5f, 0.5f});
    const FrameId drag = FrameCreateDragFrame(0, &Proc<0>, nullptr, {20, 10}, {5, 2});
    FrameLayoutPass();
    EXPECT_EQ(FrameGetChildCode(drag), (u32)-2);
    EXPECT_TRUE(FrameTestStyles(drag, FRAME_STYLE_POPUP));
    EXPECT_EQ(FrameFromId(drag)->mouse.m_flags, 0u);
    EXPECT_EQ(FrameFromId(drag)->rect.GetRelativeRect().left, 507);
    FrameCursorMouseMoved({0.25f, 0.25f});
    FrameLayoutPass();
    const FrameRect r = FrameFromId(drag)->rect.GetRelativeRect();
    EXPECT_EQ(r.left, 251);
    EXPECT_EQ(r.bottom, 190);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_DEATH(FrameCreateDragFrame(0, &Proc<0>, nullptr, {1, 1}, {0, 0}), "frameProc && !s_dragFrame");
    FrameDestroyDragFrame();
    EXPECT_FALSE(FrameIsValid(drag));
}

// A frame system taken down by an exit handler, as the fuzz targets take
// theirs down, runs after the statics made since the handler was registered
// are gone: the cursors' art files loaded since must still be closed.
u32 s_liveAtStart;
void TakeDownAtExit() {
    FrameFreeRoot();
    FrameIdReleasePending();
    std::_Exit(FakeGrScene().liveObjects == s_liveAtStart ? 0 : 1);
}

TEST_F(FrCursor, ArtFilesLoadedAfterAnExitHandlerAreClosedWhenItTakesTheFramesDown) {
    const auto loadThenExit = [this] {
        s_liveAtStart = FakeGrScene().liveObjects;
        Start(GR_CAPS_HARDWARE_CURSOR);
        std::atexit(TakeDownAtExit);
        const u32 hot[2] = {0, 0};
        FrameSetCursorArt(m_frame, u"Hand.tga", hot);
        FrameResetCursor(m_frame);
        std::exit(0);
    };
    EXPECT_EXIT(loadThenExit(), ::testing::ExitedWithCode(0), "");
}

// The gamepad cursor's child shows the mouse cursor's picture, except that of
// the default cursor and of frame cursors copied from it.
class FrCursorPad : public FrInput {};

TEST_F(FrCursorPad, TheGamepadCursorMirrorsEveryPictureButTheDefaultOnes) {
    FrameEnableGamepad();
    const u32 dims[2] = {32, 32};
    const u32 hot[2] = {0, 0};
    FrameSetGamepadCursorArt(u"Cursor.tga", dims, hot, 8);
    const FrameId overlay = FrGamepad().overlayFrame;
    ASSERT_TRUE(overlay);
    const FrameId own = MakeAt(&Proc<0>, 0, {0, 0, 100, 100});
    const FrameId copy = MakeAt(&Proc<0>, 0, {100, 0, 200, 100});
    FrameSetCursor(copy, FRAME_CURSOR_DEFAULT);
    CCursor* ownPart = &FrameFromId(own)->cursor;
    CCursor* copyPart = &FrameFromId(copy)->cursor;
    struct Case {
        const char* what;
        std::function<void()> run;
        bool mirrored;
    };
    const Case cases[] = {
        {"a frame's own art", [&] { FrameSetCursorArt(own, u"Hand.tga", hot); FrameSelectCursor(ownPart); }, true},
        {"its art becomes a copy of the default cursor", [&] { FrameSetCursor(own, FRAME_CURSOR_DEFAULT); }, false},
        {"its art becomes a copy of another system cursor", [&] { FrameSetCursor(own, FRAME_CURSOR_HAND); }, true},
        {"the mouse moves onto a copy of the default cursor", [&] { FrameSelectCursor(copyPart); }, false},
        {"and back", [&] { FrameSelectCursor(ownPart); }, true},
        {"the mouse leaves for the default cursor", [] { FrameSelectCursor(nullptr); }, false},
        {"a resize cursor with its own picture", [&] {
             FrameSetSystemCursorArt(2, u"SizeWE.tga", hot);
             FrameSetNonclientCursor(2);
         }, true},
        {"the default cursor with its own picture", [&] {
             FrameSetSystemCursorArt(0, u"Arrow.tga", hot);
             FrameSetNonclientCursor(0);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const u32 sets = FakeCtlImages()[overlay].sets;
        c.run();
        EXPECT_EQ(FakeCtlImages()[overlay].sets, sets + 1);
        EXPECT_EQ(FakeCtlImages()[overlay].material != nullptr, c.mirrored);
    }
}

}  // namespace
}  // namespace frtest
