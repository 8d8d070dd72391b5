// The OpenGL ES 3 device, drawn for real on llvmpipe without a window: its
// pixels are read back through the front end's capture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "TestContext.h"

namespace {

// Wraps a command record the way the device expects it: the header gets the size of the whole
// record, payload included, and the command type, so callers can leave hdr as {}. The record is
// taken by value, which keeps a const one reusable between calls.
template <class T>
u32 Send(IGlDeviceContext* context, u32 type, T record) {
    record.hdr = {(u32)sizeof record, type};
    // Starts as all ones, so a command that never writes its result does not hand back a leftover
    // from the stack.
    u32 result = ~0u;
    EXPECT_TRUE(IGlDeviceCommand(context, &record.hdr, &result));
    return result;
}

TEST(GlDevice, ClearFillsTheScreenWithTheExactColour) {
    GlTestDevice device(64, 48);
    ASSERT_TRUE(device.Ok());
    // Every channel distinct and off the ends, so a swapped or scaled one shows.
    for (u32 color : {0xFF000000u, 0xC0336699u, 0x01FE807Fu, 0xFFFFFFFFu}) {
        // Depth is cleared in the same call to show that it does not disturb the colour. The
        // colour goes in by pointer.
        GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &color);
        const std::vector<u32> pixels = device.Capture();
        // Counting the mismatches gives one failure line per colour instead of up to 64 x 48 =
        // 3072 of them.
        u32 wrong = 0;
        for (u32 pixel : pixels)
            wrong += pixel != color;
        EXPECT_EQ(wrong, 0u) << std::hex << color << " became " << pixels[0];
    }
}

// The support report asks a context of its own; the display it shares with
// the devices stays usable, and a short buffer is cut, not overrun.
TEST(GlDevice, DriverReportNamesTheDriverAndLeavesTheDisplayAlone) {
    char report[1024];
    // The second pass shows that the first report left the driver in a state where it can be asked
    // again.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(GlDdiDriverReport(report, sizeof report)) << report;
        // The added line break lets each label be searched with "\n" in front, so it must begin a
        // line, and the very first line of the report can match too.
        const std::string text = std::string("\n") + report;
        for (const char* line : {"\nEGL vendor: ", "\nEGL version: 1.", "\nGL vendor: ", "\nGL renderer: llvmpipe",
                                 "\nGL version: OpenGL ES 3.", "\nGL shading language: OpenGL ES GLSL ES 3."})
            EXPECT_NE(text.find(line), std::string::npos) << line << " in" << text;
        EXPECT_EQ(text.back(), '\n');
    }
    char small[8];
    // Filled with 'x' so that a missing terminator shows: eight bytes hold the seven characters
    // "EGL ven" and the final zero. A cut report still counts as success.
    std::memset(small, 'x', sizeof small);
    EXPECT_TRUE(GlDdiDriverReport(small, sizeof small));
    EXPECT_STREQ(small, "EGL ven");

    // Created after the reports on purpose: the clear and capture below work only if the display
    // survived them.
    GlTestDevice device(8, 8);
    ASSERT_TRUE(device.Ok());
    const u32 red = 0xFFFF0000;
    GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR, &red);
    EXPECT_EQ(device.Capture()[0], red);
}

TEST(GlDevice, ScreenCaptureComesTopRowFirst) {
    GlTestDevice device(32, 16);
    ASSERT_TRUE(device.Ok());
    const u32 blue = 0xFF0000FF;
    GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR, &blue);
    // The blue clear has to reach GL before the raw calls below. Carried out later, it would paint
    // over the red rows.
    GrDeviceFlush(device.Handle());
    // GL counts rows from the bottom: paint the bottom four red behind the device's back.
    glEnable(GL_SCISSOR_TEST);
    // GL rows 0..3 are the bottom of the screen, which a top-first capture of 16 rows returns as
    // rows 12..15.
    glScissor(0, 0, 32, 4);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring is state of the shared context; left on, it would confine later clears to these
    // four rows.
    glDisable(GL_SCISSOR_TEST);
    const std::vector<u32> pixels = device.Capture();
    for (u32 row = 0; row < 16; ++row)
        EXPECT_EQ(pixels[row * 32 + 5], row >= 12 ? 0xFFFF0000u : blue) << "row " << row;
    // Read into the caller's memory or converted, the same rows.
    struct Format {
        GR_FORMAT format;
        u32 bytes;
    } formats[] = {{GR_FORMAT_XRGB8888, 4}, {GR_FORMAT_RGB888, 3}, {GR_FORMAT_ABGR8888, 4}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.format);
        std::vector<u8> image(32 * 16 * f.bytes);
        const u32 size[2] = {32, 16};
        void* rows[1] = {image.data()};
        GrDeviceCaptureScreen(device.Handle(), f.format, size, rows);
        std::vector<u32> argb(32 * 16);
        void* dest[1] = {argb.data()};
        // Converts each capture back to ARGB so that one comparison serves all formats. Alpha is
        // masked off below because XRGB8888 and RGB888 carry none.
        GrImageBlt(dest, nullptr, GR_FORMAT_ARGB8888, rows, nullptr, f.format, size, 1, 0);
        for (u32 row = 0; row < 16; ++row)
            EXPECT_EQ(argb[row * 32 + 5] & 0xFFFFFF, (row >= 12 ? 0xFFFF0000u : blue) & 0xFFFFFF) << "row " << row;
    }

    // A capture larger than the screen leaves the rest of the image alone.
    std::vector<u32> big(40 * 20, 0x12345678);
    // The image is 40 wide, so its rows are 40 apart although the screen has 32 columns. The last
    // screen pixel is at 15 * 40 + 31; index 32 is the first one right of the screen and 16 * 40
    // the first one below it.
    const u32 dims[2] = {40, 20};
    void* levels[1] = {big.data()};
    GrDeviceCaptureScreen(device.Handle(), GR_FORMAT_ARGB8888, dims, levels);
    EXPECT_EQ(big[0], blue);
    EXPECT_EQ(big[15 * 40 + 31], 0xFFFF0000u);
    EXPECT_EQ(big[0 * 40 + 32], 0x12345678u);
    EXPECT_EQ(big[16 * 40 + 0], 0x12345678u);
}

// The rectangle holds two corners, the expected values an origin and a size. The edges are rounded
// and the size is their difference: for 101 x 33, 50.5 becomes 51 and 16.5 becomes 17, leaving 101
// - 51 = 50 and 33 - 17 = 16. Rounding halves to even would give 50 and 16 as the origin, and
// rounding the size by itself would push the viewport past the target.
TEST(GlDevice, ViewportIsTheTargetsFractionsRoundedHalfAway) {
    struct Case {
        u32 width, height;
        float rect[4];
        GLint expect[4];
    };
    const Case cases[] = {
        {800, 600, {0.25f, 0.0f, 0.75f, 1.0f}, {200, 0, 400, 600}},
        {101, 33, {0.5f, 0.5f, 1.0f, 1.0f}, {51, 17, 50, 16}},
        {64, 64, {0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        GlTestDevice device(c.width, c.height);
        ASSERT_TRUE(device.Ok());
        GrDeviceSetViewport(device.Handle(), c.rect);
        GrDeviceFlush(device.Handle());
        IGlDeviceContext* context = device.Context();
        ASSERT_TRUE(context);
        // Called directly because nothing is drawn here; the result is then read from GL itself,
        // not from the context's own fields.
        IGlDeviceApplyViewport(context);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), std::vector<GLint>(c.expect, c.expect + 4))
            << c.width << "x" << c.height;
    }
}

TEST(GlDevice, DevicesShareOneCountedDisplay) {
    GlTestPinRasteriser();
    IGlSetSurfaceless(16, 16);
    // The counts below are absolute, so a reference left over from earlier would spoil them all;
    // hence the ASSERT.
    ASSERT_EQ(IGlDisplayRefCount(), 0u);
    {
        // The scopes set the order of destruction: the second device goes first, while the first
        // still holds the display.
        GlTestDevice first(16, 16);
        ASSERT_TRUE(first.Ok());
        {
            GlTestDevice second(16, 16);
            ASSERT_TRUE(second.Ok());
            EXPECT_EQ(IGlDisplayRefCount(), 2u);
        }
        EXPECT_EQ(IGlDisplayRefCount(), 1u);
        // The survivor still draws.
        const u32 green = 0xFF00FF00;
        GrDeviceClear(first.Handle(), DDI_CLEAR_COLOR, &green);
        EXPECT_EQ(first.Capture()[0], green);
    }
    EXPECT_EQ(IGlDisplayRefCount(), 0u);
    // With the count back at zero, another device must be able to bring the display up again.
    GlTestDevice third(16, 16);
    EXPECT_TRUE(third.Ok());
    EXPECT_EQ(IGlDisplayRefCount(), 1u);
}

TEST(GlDevice, FailedCreationsKeepNoReference) {
    GlTestPinRasteriser();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    // A creation value other than 0 is refused after the display came up.
    IGlSetSurfaceless(16, 16);
    // The device is refused late, so the reference it took on the display has to be given back on
    // the failure path.
    EXPECT_EQ(GrDeviceCreate(DDI_INTERFACE_GLES3, 1, nullptr), nullptr);
    EXPECT_EQ(IGlDisplayRefCount(), 0u);

    // No display server for a window: the display does not come up, each
    // attempt says so once, and the failed device goes without a trace.
    IGlSetSurfaceless(0, 0);
    const char* saved = std::getenv("DISPLAY");
    // Copied before unsetenv, since the pointer from getenv need not stay valid once the
    // environment changes.
    const std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    LogLines log;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_EQ(GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr), nullptr);
        // The log spans both attempts, so the count grows with them: 1 after the first, 2 after
        // the second.
        EXPECT_EQ(log.Count(u"eglInitialize failed: EGL_"), (u32)attempt);
        EXPECT_EQ(IGlDisplayRefCount(), 0u);
    }
    // If DISPLAY was not set to begin with, the unsetenv above already left things as they were.
    if (saved)
        setenv("DISPLAY", display.c_str(), 1);
    prop.Stop();
}

// Collects the waits asked of the sleep hook. Being a function static, it can be reached from a
// lambda that captures nothing; it outlives each case, so the test clears it before every
// creation.
std::vector<u32>& Slept() {
    static std::vector<u32> s_slept;
    return s_slept;
}

// A window display whose X server does not answer is tried again after short
// waits, a bounded few, and then fails with one line that names the display;
// without a DISPLAY there is nothing to try again.
TEST(GlDevice, AWindowDisplayWithoutAServerFailsAfterAFewTriesWithOneLine) {
    GlTestPinRasteriser();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    IGlSetSurfaceless(0, 0);
    // A display number no X server on this machine holds.
    u32 free = 90;
    // access returns 0 when the path exists, so a number is passed over if it has either a socket
    // or a lock file.
    while (!access(("/tmp/.X11-unix/X" + std::to_string(free)).c_str(), F_OK) ||
           !access(("/tmp/.X" + std::to_string(free) + "-lock").c_str(), F_OK))
        ++free;
    const std::string none = ":" + std::to_string(free);
    // Four waits lie between five tries, each twice the one before: 25, 50, 100, 200. Without a
    // DISPLAY the list is empty, meaning a single attempt and no wait.
    struct Case {
        const char* display;  // null: unset
        std::vector<u32> waits;
        std::string line;
    };
    const Case cases[] = {
        {nullptr, {}, "eglInitialize failed: EGL_NOT_INITIALIZED (no X display: DISPLAY is not set)"},
        {none.c_str(), {25, 50, 100, 200},
         "eglInitialize failed: EGL_NOT_INITIALIZED (X display \"" + none + "\", 5 tries)"},
    };
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    // The hook records the milliseconds and returns at once, so the test does not sleep through
    // the waits.
    IGlSetSleep([](u32 ms) { Slept().push_back(ms); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        Slept().clear();
        LogLines log;
        EXPECT_EQ(GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr), nullptr);
        EXPECT_EQ(IGlDisplayRefCount(), 0u);
        EXPECT_EQ(Slept(), c.waits);
        // Together the two counts say that there is exactly one failure line and that it has the
        // full expected text. Widening it character by character works because the text is plain
        // ASCII.
        EXPECT_EQ(log.Count(u"eglInitialize failed"), 1u);
        EXPECT_EQ(log.Count(std::u16string(c.line.begin(), c.line.end())), 1u);
    }
    IGlSetSleep(nullptr);
    // Both branches are needed here: the last case leaves DISPLAY on a number without a server,
    // which later tests would inherit.
    if (saved)
        setenv("DISPLAY", display.c_str(), 1);
    else
        unsetenv("DISPLAY");
    prop.Stop();
}

TEST(GlDevice, FogVectors) {
    GlTestDevice device(16, 16);
    ASSERT_TRUE(device.Ok());
    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);

    EXPECT_EQ(Send(context, DDI_CMD_SET_FOG, DdiCmdSetFog{{}, 0x80FF3300, 10.0f, 30.0f, 0}), DDI_RESULT_OK);
    EXPECT_TRUE(context->fogOn);
    EXPECT_EQ(context->fogColor, 0x80FF3300u);
    const float k = 1.0f / 255.0f;
    // The comparison is exact, so the expected values are written as byte times 1/255; dividing by
    // 255 instead could round differently. The colour's alpha of 0x80 is not carried over: the
    // fourth component is 1.
    EXPECT_EQ(context->fogColorVec[0], 255 * k);
    EXPECT_EQ(context->fogColorVec[1], 0x33 * k);
    EXPECT_EQ(context->fogColorVec[2], 0.0f);
    EXPECT_EQ(context->fogColorVec[3], 1.0f);
    // With start 10 and end 30 these are 1 / (end - start) and end / (end - start). The second
    // minus distance times the first is 1.5 - 0.5 = 1 at the start and 1.5 - 1.5 = 0 at the end.
    EXPECT_EQ(context->fogRangeVec[2], 1.0f / 20.0f);
    EXPECT_EQ(context->fogRangeVec[3], 30.0f / 20.0f);

    // Start at the end: on, with infinite factors.
    Send(context, DDI_CMD_SET_FOG, DdiCmdSetFog{{}, 0, 5.0f, 5.0f, 0});
    EXPECT_TRUE(context->fogOn);
    EXPECT_TRUE(std::isinf(context->fogRangeVec[2]));
    EXPECT_TRUE(std::isinf(context->fogRangeVec[3]));
    // No end, or an end before the start: off.
    Send(context, DDI_CMD_SET_FOG, DdiCmdSetFog{{}, 0, 0.0f, 0.0f, 0});
    EXPECT_FALSE(context->fogOn);
    Send(context, DDI_CMD_SET_FOG, DdiCmdSetFog{{}, 0, 5.0f, 4.0f, 0});
    EXPECT_FALSE(context->fogOn);

    Send(context, DDI_CMD_SET_FOG_HEIGHT, DdiCmdSetFogHeight{{}, 2.0f, 6.0f, 0});
    EXPECT_TRUE(context->heightFogOn);
    EXPECT_EQ(std::vector<float>(context->heightFogVec, context->heightFogVec + 4),
              (std::vector<float>{2.0f, 1.0f / 8.0f, 1.0f / 4.0f, 6.0f / 4.0f}));
    // Unlike distance fog, height fog with equal bounds is off, so no infinite factors arise.
    Send(context, DDI_CMD_SET_FOG_HEIGHT, DdiCmdSetFogHeight{{}, 6.0f, 6.0f, 0});
    EXPECT_FALSE(context->heightFogOn);
}

TEST(GlDevice, PresentStepsTheFrameEvenWhenSkipped) {
    GlTestDevice device(16, 16);
    ASSERT_TRUE(device.Ok());
    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    const u32 frame = context->frameNumber;
    // Planted so that the reset by the present can be seen.
    context->textureBytesFrame = 4096;
    EXPECT_EQ(Send(context, DDI_CMD_PRESENT, DdiCmdPresent{{}, 1}), DDI_RESULT_OK);
    EXPECT_EQ(context->frameNumber, frame + 1);
    EXPECT_EQ(context->textureBytesFrame, 0u);
    // The counter steps from its largest value to 1, not 0, so a wrapped frame number is never 0.
    context->frameNumber = 0xFFFFFFFF;
    Send(context, DDI_CMD_PRESENT, DdiCmdPresent{{}, 0});
    EXPECT_EQ(context->frameNumber, 1u);
}

TEST(GlDevice, BackToTheWindowKeepsOnlyADepthTextureOfItsSize) {
    GlTestDevice device(64, 48);
    ASSERT_TRUE(device.Ok());
    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    // DDI_INVALID_ID as the target stands for the window.
    const DdiCmdSetRenderTarget window = {{}, DDI_INVALID_ID, DDI_INVALID_ID, 1};
    struct Case {
        u32 width, height;
        GLuint kept;
    };
    // The name 7 is merely planted in the context. It survives when both width and height match
    // the 64 x 48 window; one differing side is enough to drop it.
    for (const Case& c : {Case{64, 48, 7}, Case{32, 48, 0}, Case{64, 24, 0}}) {
        context->depthTexture = 7;
        context->depthWidth = c.width;
        context->depthHeight = c.height;
        EXPECT_EQ(Send(context, DDI_CMD_SET_RENDER_TARGET, window), DDI_RESULT_OK);
        EXPECT_EQ(context->depthTexture, c.kept) << c.width << "x" << c.height;
        EXPECT_EQ(context->renderTarget, DDI_INVALID_ID);
    }
    // Clearing the window's depth makes any kept one stale.
    context->depthTexture = 7;
    const u32 black = 0;
    GrDeviceClear(device.Handle(), DDI_CLEAR_DEPTH, &black);
    GrDeviceFlush(device.Handle());
    EXPECT_EQ(context->depthTexture, 0u);
}

}  // namespace

namespace {

TEST(GlDevice, NewSizeRebuildsTheSurfaceAndGoesBackToTheFrontEnd) {
    GlTestDevice device(64, 48);
    ASSERT_TRUE(device.Ok());
    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    EXPECT_EQ(GrDeviceGetModeMetric(device.Handle(), GR_MODE_WINDOWED, GR_METRIC_VIDEO_MEMORY), 0x4000000u);
    EXPECT_EQ(GrDeviceGetModeMetric(device.Handle(), GR_MODE_FULLSCREEN, GR_METRIC_VIDEO_MEMORY), 0x4000000u);
    EXPECT_EQ(GrDeviceGetModeMetric(device.Handle(), GR_MODE_WINDOWED, GR_METRIC_CAPS), 0x07F7C1F1u);

    // Only the width is set; the height must stay 48 through the rebuild, which happens in
    // GrDeviceValidate.
    GrDeviceSetModeMetric(device.Handle(), GR_MODE_WINDOWED, GR_METRIC_WIDTH, 40);
    ASSERT_TRUE(GrDeviceValidate(device.Handle()));
    EXPECT_EQ(context->surfaceWidth, 40u);
    EXPECT_EQ(context->surfaceHeight, 48u);
    const u32 color = 0xFF102030;
    GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR, &color);
    // The image keeps the old 64 columns and starts as zeros, so in row 0 pixel 39 is the last one
    // the narrower surface fills and pixel 40 stays 0.
    std::vector<u32> pixels(64 * 48, 0);
    const u32 dims[2] = {64, 48};
    void* levels[1] = {pixels.data()};
    GrDeviceCaptureScreen(device.Handle(), GR_FORMAT_ARGB8888, dims, levels);
    EXPECT_EQ(pixels[39], color);
    EXPECT_EQ(pixels[40], 0u);
}

TEST(GlDevice, WindowMovesAndSizesBecomeDirtySettings) {
    GlTestDevice device(64, 48);
    ASSERT_TRUE(device.Ok());
    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    const Win32WindowEvent moved = {WIN_EVENT_MOVE, {30, 20}, nullptr};
    const Win32WindowEvent sized = {WIN_EVENT_SIZE, {50, 36}, nullptr};
    // The events are handed straight to the handler with the context as its parameter, so no real
    // window is needed. The settings change at once, the surface only at the next validation.
    IGlDeviceWindowEvent(&moved, context);
    IGlDeviceWindowEvent(&sized, context);
    EXPECT_EQ(GrDeviceGetModeMetric(device.Handle(), GR_MODE_WINDOWED, GR_METRIC_WINDOW_X), 30u);
    EXPECT_EQ(GrDeviceGetModeMetric(device.Handle(), GR_MODE_WINDOWED, GR_METRIC_HEIGHT), 36u);
    // Dirty: the next validation builds the surface at the new size.
    ASSERT_TRUE(GrDeviceValidate(device.Handle()));
    EXPECT_EQ(context->surfaceWidth, 50u);
    EXPECT_EQ(context->surfaceHeight, 36u);

    const Win32WindowEvent destroyed = {WIN_EVENT_DESTROY, {0, 0}, nullptr};
    IGlDeviceWindowEvent(&destroyed, context);
    EXPECT_EQ(context->devMode, (u32)GR_MODE_HIDDEN);
}

TEST(GlDevice, ClipPlanesAreCopiedAndCountedWhenApplied) {
    GlTestDevice device(16, 16);
    ASSERT_TRUE(device.Ok());
    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    const float planes[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Any value other than DDI_INVALID_ID would do: it shows that new planes mark the view state
    // as stale.
    context->clipViewState = 9;
    GrDeviceSetClipPlanes(device.Handle(), 2, planes);
    GrDeviceFlush(device.Handle());
    // Two planes of four floats each are stored flat, so index 7 is the last component of the
    // second plane.
    ASSERT_EQ(context->clipPlaneArray.Count(), 8u);
    EXPECT_EQ(context->clipPlaneArray[7], 8.0f);
    EXPECT_EQ(context->clipPlanes, 2u);
    EXPECT_EQ(context->clipViewState, DDI_INVALID_ID);
    // Not applied at once: only stored, then counted by the settings.
    context->clipViewState = 9;
    EXPECT_EQ(Send(context, DDI_CMD_SET_CLIP_PLANES, DdiCmdSetClipPlanes{{}, 0, 0}), DDI_RESULT_OK);
    EXPECT_EQ(context->clipPlanes, 2u);
    EXPECT_EQ(context->clipPlaneArray.Count(), 0u);
    // Applying the settings takes the count from the stored array, now empty, so clipPlanes drops
    // from 2 to 0 here and not when the command was sent.
    EXPECT_EQ(IGlDeviceApplySettings(context, 0x2082), DDI_RESULT_OK);
    EXPECT_EQ(context->clipPlanes, 0u);
    EXPECT_EQ(context->clipViewState, DDI_INVALID_ID);
}

TEST(GlTestContext, BareContextClearsAndReadsBack) {
    GlTestContext gl(8, 4);
    ASSERT_TRUE(gl.Ok());
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<u32> pixels = gl.ReadPixels();
    ASSERT_EQ(pixels.size(), 32u);
    // Each channel is the float times 255: 0.2 gives 51 (0x33), 0.4 gives 102 (0x66), 0.6 gives
    // 153 (0x99) and 0.8 gives 204 (0xCC), packed with alpha on top. Pixel 31 is the last of 8 x
    // 4.
    EXPECT_EQ(pixels[0], 0xCC336699u);
    EXPECT_EQ(pixels[31], 0xCC336699u);
}

}  // namespace
