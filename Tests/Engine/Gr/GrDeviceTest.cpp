// The graphics device as the recording back end sees it: creation, settings
// and their dirty bits, frames, fog, viewports, clip planes and render
// targets, as golden command logs ("#<entry call> <COMMAND> <arguments>").
#include <gtest/gtest.h>

#include <string>

#include "Base/Os/OsExe.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrTexture.h"
#include "Engine/Gr/Private/GrViewState.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace {

// The fixture gives each test one live device on a recording back end and a clock that moves only
// when stepped, and the tests compare the text of the commands that arrive. Calls on the device
// either queue commands or send them at once, and Log() shows which: commands with the same number
// travelled in one entry call. Pending settings go out as a single APPLY_SETTINGS with a mask of
// dirty bits, before the drawing that follows them. Drawing opens a sub-frame, which a flush or
// the end of the frame closes, and several calls stop the program while one is open. The death
// tests at the end pin those checks by their text.
class GrDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Entry calls are numbered by the fake while calls starts at 0 in each new fixture, so the
        // numbering has to restart here for a test's first line to read #1.
        FakeGrDdiReset();
        prop.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(device, nullptr);
        ptr = IGrDeviceResolve(device);
        // The perf graph's id is assigned at run time and shows up in the log of each ended frame,
        // so it is looked up for Graph() to build the expected text.
        graphId = IGrIdResolve(ptr->m_frameGraph, GR_KEY_PERF_GRAPH, DDI_ID_PERF_GRAPH)->GetId();
    }
    void TearDown() override {
        // Null after a failed creation in SetUp, or when the test closed the device itself and
        // cleared the handle.
        if (device)
            HandleClose(device);
        prop.Stop();
        FakeGrDdiReset();
    }
    // The back end's log since the last take, its entry calls counted from 1
    // and without the device index, which is this device's.
    std::string Log() {
        const std::string log = FakeGrDdiTakeLog();
        const std::string dev = " dev" + std::to_string(ptr->GetId());
        std::string out;
        // Numbers in this batch are made relative to the last call of the previous one. With calls
        // at 3, a raw line "#4 dev0 CLEAR 1 0x00000000" comes out as "#1 CLEAR 1 0x00000000" when
        // this device's id is 0.
        u32 last = calls;
        for (size_t at = 0; at < log.size();) {
            const size_t end = log.find('\n', at) + 1;
            std::string line = log.substr(at, end - at);
            // Only this device's tag is cut, so a command sent for another device keeps its "devN"
            // and stands out in a comparison.
            if (const size_t d = line.find(dev); d != std::string::npos)
                line.erase(d, dev.size());
            // Skips the '#'; stoul stops by itself at the space after the number.
            const u32 call = (u32)std::stoul(line.substr(1));
            last = call;
            out += "#" + std::to_string(call - calls) + line.substr(line.find(' '));
            at = end;
        }
        // Moved on only after the loop, because every line of the batch is measured from the same
        // base. An empty log leaves it unchanged.
        calls = last;
        return out;
    }
    // A validated device: nothing pending, the log empty.
    void Validated() {
        // ASSERT_TRUE returns from this helper only; the calling test still runs on after a
        // failure.
        ASSERT_TRUE(GrDeviceValidate(device));
        Log();
    }
    // A render target; id (when given) gets its DDI id.
    HGrTexture NewTexture(u32* id = nullptr) {
        const u32 dims[2] = {64, 64};
        // The caller owns the returned handle and has to close it; what the device holds is a
        // reference of its own.
        HGrTexture texture = GrTextureCreateRenderTarget(dims, 1);
        if (id)
            *id = IGrTextureGetId(IGrTextureResolve(texture, "texturePtr"));
        return texture;
    }
    std::string Graph() { return "PERF_GRAPH " + std::to_string(graphId); }

    TestContext prop;
    HGrDevice device = nullptr;
    CIGrDevice* ptr = nullptr;
    u32 graphId = 0;
    u32 calls = 0;  // entry calls seen in earlier logs
};

TEST_F(GrDevice, CreationSendsTheCallbacksAndMakesTheFirstDeviceTheDefault) {
    EXPECT_EQ(Log(), "#1 CREATE_DEVICE 0\n");
    EXPECT_EQ(FakeGrDdiCallbacks()->DeviceGetTitle(ptr->GetId()), std::string("Untitled"));
    EXPECT_TRUE(GrDeviceIsCreated());
    EXPECT_EQ(GrDeviceGetDefaultId(), ptr->GetId());
    EXPECT_EQ(GrDeviceGetInterface(nullptr), (u32)DDI_INTERFACE_NULL);
    // GR_MODES, one past the last valid mode, doubles as the answer for "none".
    EXPECT_EQ(GrDeviceGetMode(nullptr), (u32)GR_MODES) << "no mode before one is set";

    // A copy of its settings, mode and title; the default stays the first.
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 640);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetTitle(device, u"Ov \u00e9");
    Log();
    HGrDevice second = GrDeviceCreate(DDI_INTERFACE_NULL, 1, device);
    ASSERT_NE(second, nullptr);
    const u32 secondId = IGrDeviceResolve(second)->GetId();
    EXPECT_EQ(GrDeviceGetDefaultId(), ptr->GetId());
    // The title goes in as UTF-16 and reaches the back end as UTF-8: the single unit 0x00e9
    // becomes the two bytes c3 a9.
    EXPECT_EQ(FakeGrDdiCallbacks()->DeviceGetTitle(secondId), std::string("Ov \xc3\xa9"));
    u32 value = 0;
    EXPECT_EQ(FakeGrDdiCallbacks()->DeviceGetMetric(secondId, GR_METRIC_WIDTH, &value), 1u);
    EXPECT_EQ(value, 640u);
    GrDeviceSetDefault(second);
    EXPECT_EQ(GrDeviceGetDefaultId(), secondId);
    HandleClose(second);
    // The first device is still open at this point, so GrDeviceIsCreated answers for the default
    // device and not for whether one exists.
    EXPECT_FALSE(GrDeviceIsCreated()) << "the destroyed default is not replaced";
    GrDeviceSetDefault(device);
}

TEST_F(GrDevice, FailedCreationDestroysTheDeviceAndReturnsNull) {
    Log();
    // The forced result applies to creations from here on; the fixture's own device was made in
    // SetUp and is untouched.
    FakeGrDdiSetResult(DDI_CMD_CREATE_DEVICE, DDI_RESULT_NO_DEVICE);
    EXPECT_EQ(GrDeviceCreate(DDI_INTERFACE_NULL, 3, nullptr), nullptr);
    const std::string log = Log();
    // Log() left the failed device's tag in place. In "#1 dev5 CREATE_DEVICE 3" the tag starts at
    // offset 3, after "#1 ", and ends before the next space, giving "dev5".
    const std::string other = log.substr(3, log.find(' ', 3) - 3);
    EXPECT_NE(other, "dev" + std::to_string(ptr->GetId()));
    // The back end is told to destroy even a device it refused to create, so the two commands come
    // as a pair with the same id.
    EXPECT_EQ(log, "#1 " + other + " CREATE_DEVICE 3\n#2 " + other + " DESTROY_DEVICE\n");
    EXPECT_EQ(GrDeviceGetDefaultId(), ptr->GetId());
}

TEST_F(GrDevice, ValidationSendsThePendingSettingsUntilTheBackEndTakesThem) {
    Log();
    EXPECT_EQ(GrDeviceGetShaderQuality(ptr->GetId()), 3u) << "every mode starts with quality 3";
    FakeGrDdiSetResult(DDI_CMD_APPLY_SETTINGS, DDI_RESULT_SETTINGS_FAILED);
    EXPECT_FALSE(GrDeviceValidate(device));
    // A new device has every bit pending except 0x00080000, the window style, and may be validated
    // before a mode has been set.
    EXPECT_EQ(Log(), "#1 APPLY_SETTINGS 0xfff7ffff\n");
    FakeGrDdiSetResult(DDI_CMD_APPLY_SETTINGS, DDI_RESULT_OK);
    EXPECT_TRUE(GrDeviceValidate(device));
    EXPECT_EQ(Log(), "#1 APPLY_SETTINGS 0xfff7ffff\n") << "a failed apply is retried whole";
    EXPECT_TRUE(GrDeviceValidate(device));
    EXPECT_EQ(Log(), "") << "nothing pending: no back-end call";
}

// The cases run in order on one device and keep what earlier ones set. The mode change has to stay
// last: the cases before it need windowed as the current mode, and the checks after the loop read
// the fullscreen values.
TEST_F(GrDevice, SettingsRaiseTheirDirtyBitsOnlyForTheCurrentMode) {
    struct Case {
        const char* name;
        void (*change)(HGrDevice device);
        // Settings may share a bit or raise several. Borderless gives 0x82400, which is 0x80000
        // for the window style, 0x2000 as for the size and 0x400 as for the window position.
        u32 dirty;  // 0: nothing to apply
    };
    const Case cases[] = {
        {"colour bits", [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_COLOR_BITS, 32); }, 0x1},
        {"reserved 1", [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, 1, 1); }, 0x4},
        {"antialias", [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS, 4); }, 0x100},
        {"window x and y",
         [](HGrDevice d) {
             // Two changes under one bit end in a single APPLY_SETTINGS, since the mask records
             // that something changed and not how often.
             GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 5);
             GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, 6);
         },
         0x400},
        {"refresh and vsync share",
         [](HGrDevice d) {
             GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_REFRESH_RATE, 60);
             GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_VSYNC, 1);
         },
         0x800},
        {"size", [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 480); }, 0x2000},
        {"trilinear", [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_TRILINEAR, 1); }, 0x20000},
        {"borderless: the window style too",
         [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 2); }, 0x82400},
        {"reported metric", [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_VENDOR_ID, 9); }, 0},
        {"mode not current",
         [](HGrDevice d) { GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 1024); }, 0},
        {"same mode again", [](HGrDevice d) { GrDeviceSetMode(d, GR_MODE_WINDOWED); }, 0},
        {"title", [](HGrDevice d) { GrDeviceSetTitle(d, u"Orvane"); }, 0x10000},
        {"mode change: everything but the window style",
         [](HGrDevice d) { GrDeviceSetMode(d, GR_MODE_FULLSCREEN); }, 0xfff7ffff},
    };
    // Set before the validation so that the mode change's own bits are spent and each case starts
    // from a clean mask.
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    Validated();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(device);
        // Stays empty for a case with nothing to apply, which then demands that no command at all
        // was sent.
        char expected[64] = "";
        if (c.dirty)
            std::snprintf(expected, sizeof expected, " APPLY_SETTINGS 0x%08x\n", c.dirty);
        ASSERT_TRUE(GrDeviceValidate(device));
        std::string log = Log();
        // Cuts the number of the first line only. A second command would remain in the text and
        // fail the comparison.
        if (!log.empty())
            log.erase(0, log.find(' '));
        EXPECT_EQ(log, expected);
    }
    EXPECT_EQ(GrDeviceGetMetric(device, GR_METRIC_WIDTH), 1024u) << "kept while its mode was not current";
    EXPECT_EQ(GrDeviceGetMetric(device, GR_METRIC_HEIGHT), 0u) << "never set for the current mode";
    EXPECT_EQ(GrDeviceGetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT), 480u);
    EXPECT_EQ(GrDeviceGetMetric(device, GR_METRIC_SHADER_QUALITY), 3u);
}

TEST_F(GrDevice, BackEndReportsMetricsAndModeThroughTheCallbacks) {
    Validated();
    const GrDdiCallbacks* cb = FakeGrDdiCallbacks();
    const u32 id = ptr->GetId();
    // A value no mode has, so that the later check proves the callback wrote it.
    u32 mode = 7;
    EXPECT_EQ(cb->DeviceGetMode(id, &mode), 0u);
    // The last argument chooses whether the report marks settings as dirty: 0 here merely records
    // the mode, while 1 further down makes the same kind of report pending.
    cb->DeviceSetMode(id, GR_MODE_WINDOWED, 0);
    EXPECT_EQ(cb->DeviceGetMode(id, &mode), 1u);
    EXPECT_EQ(mode, (u32)GR_MODE_WINDOWED);
    cb->DeviceSetMetric(id, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CX, 4096, 0);
    cb->DeviceSetMetric(id, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800, 1);
    EXPECT_EQ(GrDeviceGetMetric(device, GR_METRIC_TEXTURE_MAX_CX), 4096u);
    // The test makes no validate call of its own here; the width's bit 0x2000 has gone out by the
    // time the metric was read. The texture limit, reported with 0, adds nothing to the mask.
    EXPECT_EQ(Log(), "#1 APPLY_SETTINGS 0x00002000\n") << "only the marked metric is dirty";
    cb->DeviceSetMode(id, GR_MODE_FULLSCREEN, 1);
    EXPECT_EQ(GrDeviceGetMode(device), (u32)GR_MODE_FULLSCREEN);
    EXPECT_EQ(Log(), "#1 APPLY_SETTINGS 0xfff7ffff\n");
    const float constant[4] = {1, 2, 3, 4};
    GrDeviceSetConstant(device, 2, constant);
    u32 count = 0;
    const float* constants = cb->DeviceGetConstants(id, &count);
    // Setting index 2 makes the table three entries long. It is read as a flat array of four
    // floats each, so the last float of entry 2 is at 2 * 4 + 3 = 11.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(constants[0], 0.0f) << "the table grows with zeroed entries";
    EXPECT_EQ(constants[11], 4.0f);
}

TEST_F(GrDevice, FrameGoesOutAtItsEndWithTheFrameGraphAndPresent) {
    Validated();
    const u32 color = 0xff102030;
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &color);
    EXPECT_EQ(Log(), "") << "queued until the flush";
    GrDeviceEndFrame(device);
    // All three lines carry #1: the queued drawing, the graph and the present leave in one entry
    // call. The 3 is the colour flag 1 together with the depth flag 2.
    EXPECT_EQ(Log(), "#1 CLEAR 3 0xff102030\n#1 " + Graph() + "\n#1 PRESENT skip=0\n");
    EXPECT_FALSE(ptr->InFrame());
    EXPECT_FALSE(ptr->InSubFrame());

    // A device flush ends the sub-frame: the next drawing applies pending settings first.
    GrDeviceClear(device, DDI_CLEAR_COLOR, &color);
    EXPECT_TRUE(GrDeviceFlush(device));
    // Raised between two sub-frames, so the title bit 0x10000 waits for the next clear. That clear
    // sends it in an entry call of its own, #2, before being queued itself for #3.
    GrDeviceSetTitle(device, u"t");
    GrDeviceClear(device, DDI_CLEAR_COLOR, &color);
    GrDeviceEndFrame(device);
    EXPECT_EQ(Log(), "#1 CLEAR 1 0xff102030\n#2 APPLY_SETTINGS 0x00010000\n#3 CLEAR 1 0xff102030\n#3 " + Graph() +
                         "\n#3 PRESENT skip=0\n");
}

TEST_F(GrDevice, ResetsCountAndABackEndResetSkipsTheNextPresent) {
    Validated();
    GrDeviceReset(device);
    EXPECT_EQ(Log(), "#1 RESET\n");
    EXPECT_EQ(GrDeviceGetResetCount(device), 1u);
    FakeGrDdiCallbacks()->DeviceNotifyReset(ptr->GetId());
    // Both kinds of reset feed the same counter, the one asked for through the device and the one
    // the back end reports.
    EXPECT_EQ(GrDeviceGetResetCount(device), 2u);
    GrDeviceEndFrame(device);
    GrDeviceEndFrame(device);
    // The skip is used up by the first present after it. A frame without any drawing still sends
    // its graph and its present.
    EXPECT_EQ(Log(), "#1 " + Graph() + "\n#1 PRESENT skip=1\n#2 " + Graph() + "\n#2 PRESENT skip=0\n");
}

TEST_F(GrDevice, FrameTimesAreSmoothedOnTheSteppedClock) {
    Validated();
    float sample[2] = {};
    // Element 0 of the sample is the measured time and element 1 the smoothed one, both in
    // milliseconds.
    FakeGrDdiSetHook([&](u32, const DdiCommand* cmd) {
        if (cmd->type == DDI_CMD_PERF_GRAPH)
            std::memcpy(sample, DdiCommandRead<DdiCmdPerfGraph>(cmd).sample, sizeof sample);
    });
    GrDeviceEndFrame(device);  // the first frame has no previous one to measure from
    struct Case {
        u32 ms;
        float smooth;  // ms
    };
    // Short frames move the smoothed time an eighth of the way, carrying
    // what is left over; a frame of 250 ms or more is shown as it was, with
    // the carry, which it clears.
    const Case cases[] = {{20, 28.75f}, {20, 26.5625f}, {300, 284.6875f}, {40, 29.19921875f}, {250, 260.80078125f}};
    // The figures fit an average starting at 30 that moves an eighth towards each short frame,
    // shown with an eighth of the carry added; the carry then grows by measured minus shown. First
    // 20: average and shown 28.75, carry -8.75. Second 20: average 27.65625, shown 26.5625, carry
    // -15.3125. The 300 shows 300 - 15.3125 and leaves the average alone, so 40 gives 29.19921875
    // with carry 10.80078125, which the final 250 adds. That last case sits exactly on the limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        ExeTimeTestStep(c.ms);
        GrDeviceEndFrame(device);
        EXPECT_FLOAT_EQ(sample[0], (float)c.ms);
        EXPECT_NEAR(sample[1], c.smooth, 1e-3);
    }
}

TEST_F(GrDevice, FogBeforeTheFrameWaitsForTheSettingsAndPopResendsTheSavedState) {
    Validated();
    const u32 grey = 0xff808080, red = 0xffff0000, black = 0xff000000;
    GrDeviceSetFog(device, &grey, 10, 100);
    GrDeviceSetFogHeight(device, 5, 50);
    GrDeviceClear(device, DDI_CLEAR_COLOR, &black);
    // The clear is missing here because it is only queued. Opening its sub-frame pushed out the
    // fog commands and the settings they made pending, all in one entry call.
    EXPECT_EQ(Log(), "#1 SET_FOG 0xff808080 10 100 apply=0\n#1 SET_FOG_HEIGHT 5 50 apply=0\n"
                     "#1 APPLY_SETTINGS 0x00000040\n");
    GrDevicePushFog(device);
    GrDeviceSetFog(device, &red, 1, 2);
    GrDeviceSetFogHeight(device, 3, 4);
    // The pop sends both saved commands again without dropping the red ones already queued, so the
    // back end sees every change in order.
    GrDevicePopFog(device);
    GrDeviceFlush(device);
    EXPECT_EQ(Log(), "#1 CLEAR 1 0xff000000\n#1 SET_FOG 0xffff0000 1 2 apply=1\n#1 SET_FOG_HEIGHT 3 4 apply=1\n"
                     "#1 SET_FOG 0xff808080 10 100 apply=1\n#1 SET_FOG_HEIGHT 5 50 apply=1\n");
}

TEST_F(GrDevice, ViewportAndClipPlanesApplyNowOnlyInsideTheFrame) {
    Validated();
    const float half[4] = {0, 0, 0.5f, 1};
    const float plane[1][4] = {{0, -1, 0, 11}};
    GrDeviceSetViewport(device, half);
    GrDeviceSetClipPlanes(device, 1, plane);
    EXPECT_TRUE(GrDeviceValidate(device));
    // Outside a frame the values travel with apply=0 and leave two bits pending, 0x00040000 and
    // 0x2, for the one APPLY_SETTINGS that puts them into effect.
    EXPECT_EQ(Log(), "#1 SET_VIEWPORT 0 0 0.5 1 apply=0\n#1 SET_CLIP_PLANES apply=0 n=1 0 -1 0 11\n"
                     "#1 APPLY_SETTINGS 0x00040002\n");
    GrDeviceClear(device, DDI_CLEAR_DEPTH, nullptr);
    GrDeviceSetViewport(device, half);
    // Zero planes with a null array is the valid way to switch clipping planes off.
    GrDeviceSetClipPlanes(device, 0, nullptr);
    GrDeviceFlush(device);
    EXPECT_EQ(Log(), "#1 CLEAR 2 0x00000000\n#1 SET_VIEWPORT 0 0 0.5 1 apply=1\n#1 SET_CLIP_PLANES apply=1 n=0\n");
}

TEST_F(GrDevice, RenderTargetsHoldTheirTexturesAndTheBackBufferFlushesAtOnce) {
    Validated();
    u32 targetId = 0, depthId = 0;
    HGrTexture target = NewTexture(&targetId);
    HGrTexture depth = NewTexture(&depthId);
    const std::string ids = std::to_string(targetId) + " " + std::to_string(depthId);
    GrDeviceSetRenderTarget(device, target, 1, depth);
    // From here on only the device's own references keep the two textures alive.
    HandleClose(target);
    HandleClose(depth);
    // Choosing a texture target opens the sub-frame by itself, before anything is drawn.
    EXPECT_TRUE(ptr->InSubFrame());
    GrDeviceClear(device, DDI_CLEAR_COLOR, nullptr);
    GrDeviceFlush(device);
    EXPECT_EQ(Log(), "#1 SET_RENDER_TARGET " + ids + " depth=1\n#1 CLEAR 1 0x00000000\n");
    EXPECT_TRUE(IGrIdExists(DDI_ID_TEXTURE, targetId)) << "the device keeps its target";

    const u32 white = 0xffffffff;
    GrDeviceClear(device, DDI_CLEAR_COLOR, &white);
    // Needed before the next change of target, which stops the program while a sub-frame is open.
    GrDeviceFlush(device);
    Log();
    GrDeviceSetRenderTarget(device, nullptr, 1, nullptr);
    // Logged without a flush in between. -1 stands in both places for "no texture".
    EXPECT_EQ(Log(), "#1 SET_RENDER_TARGET -1 -1 depth=1\n");
    EXPECT_FALSE(ptr->InSubFrame()) << "back on the back buffer, no sub-frame stays open";
    EXPECT_FALSE(IGrIdExists(DDI_ID_TEXTURE, targetId)) << "the target's last reference went";
}

TEST_F(GrDevice, WindowCursorCopiesAndPreloadsGoOutOutsideTheSubFrame) {
    Validated();
    u32 id = 0;
    HGrTexture texture = NewTexture(&id);
    // Plays the back end's part by writing through the pointer in the command, so the query must
    // have been carried out before GrDeviceGetWindow returns its result.
    FakeGrDdiSetHook([](u32, const DdiCommand* cmd) {
        if (cmd->type == DDI_CMD_GET_WINDOW)
            *DdiCommandRead<DdiCmdGetWindow>(cmd).window = (void*)0x1234;
    });
    EXPECT_EQ(GrDeviceGetWindow(device), (void*)0x1234);
    EXPECT_TRUE(GrDeviceWindowCommand(device, 3, 7, 8));
    EXPECT_TRUE(GrDeviceCopyBackBuffer(device, texture));
    EXPECT_TRUE(GrDeviceDisableCaps(device, DDI_DISABLE_CAPS_ALLOWED));
    {
        // Waits for a cursor texture of the wrong size, which never becomes ready.
        const u32 cursorDims[2] = {8, 8};
        HGrTexture unready = GrTextureCreateEmpty(GR_FORMAT_ARGB8888, cursorDims, 0, GR_TEXTURE_CURSOR);
        const u32 op = GR_TEXOP_LOAD;
        HGrMaterial material = GrMaterialCreate(1, &unready, &op, nullptr, nullptr, nullptr, 0x2, 0);
        EXPECT_FALSE(GrDeviceValidateMaterial(device, material)) << "a material not ready sends nothing";
        HandleClose(material);
        HandleClose(unready);
    }
    GrDevicePreloadTextures(device, 1, &texture);
    const u32 hotSpot[2] = {4, 5};
    GrDeviceSetCursor(device, texture, hotSpot);
    HandleClose(texture);
    EXPECT_TRUE(IGrIdExists(DDI_ID_TEXTURE, id)) << "the cursor keeps its texture";
    GrDeviceSetCursor(device, nullptr, nullptr);
    // The device drops its reference as soon as the cursor is cleared, without waiting for the
    // flush.
    EXPECT_FALSE(IGrIdExists(DDI_ID_TEXTURE, id));
    GrDeviceFlush(device);
    char preload[64];
    // The preload list is a bit set in 32-bit words, just long enough for the highest id. For id
    // 37 that is two words, 0x0 and 0x20, because 37 / 32 is 1 and 37 % 32 is 5.
    std::snprintf(preload, sizeof preload, "#5 PRELOAD_TEXTURES %u", id / 32 + 1);
    std::string words;
    for (u32 word = 0; word <= id / 32; ++word) {
        char text[16];
        std::snprintf(text, sizeof text, " 0x%x", word == id / 32 ? 1u << id % 32 : 0u);
        words += text;
    }
    const std::string sid = std::to_string(id);
    // The refused material leaves no gap in the numbers: the preload directly follows call #4.
    // Both cursor commands share call #6.
    EXPECT_EQ(Log(), "#1 GET_WINDOW\n#2 WINDOW_COMMAND 3 7 8\n#3 COPY_BACK_BUFFER " + sid +
                         "\n#4 DISABLE_CAPS 0x3008000\n" + preload + words + "\n#6 SET_CURSOR " + sid +
                         " 4 5\n#6 SET_CURSOR -1 0 0\n");
}

TEST_F(GrDevice, CaptureCopiesWhatBothShareAndZeroesWhenNothingWasRead) {
    ImgStaticInit();
    Validated();
    const u32 source[4] = {0xff000001, 0xff000002, 0xff000003, 0xff000004};  // 2 x 2
    bool readNothing = false;
    FakeGrDdiSetHook([&](u32, const DdiCommand* cmd) {
        if (cmd->type != DDI_CMD_READ_BACK_BUFFER)
            return;
        const auto c = DdiCommandRead<DdiCmdReadBackBuffer>(cmd);
        const u32 destDims[2] = {c.width, c.height}, sourceDims[2] = {2, 2};
        // A null source tells the row copy that nothing was read. The 8 is the source pitch in
        // bytes, two pixels of four bytes.
        c.rowCopy(c.pixels, (GR_FORMAT)c.format, destDims, readNothing ? nullptr : source, GR_FORMAT_ARGB8888, 8,
                  sourceDims);
    });
    u32 pixels[3] = {0xdeadbeef, 0xdeadbeef, 0xdeadbeef};
    u8* bits[1] = {(u8*)pixels};
    // Wider but lower than the 2 x 2 source, so only the first two pixels of the first row exist
    // on both sides.
    const u32 row[2] = {3, 1};
    GrDeviceClear(device, DDI_CLEAR_COLOR, nullptr);
    GrDeviceCaptureScreen(device, GR_FORMAT_ARGB8888, row, bits);
    EXPECT_EQ(Log(), "#1 CLEAR 1 0x00000000\n#2 READ_BACK_BUFFER format=0 3x1\n") << "the drawing goes out first";
    EXPECT_FALSE(ptr->InSubFrame());
    EXPECT_EQ(pixels[0], 0xff000001u);
    EXPECT_EQ(pixels[1], 0xff000002u);
    EXPECT_EQ(pixels[2], 0xdeadbeefu) << "outside the back buffer";

    // The hook holds this flag by reference, so the same hook now reports an empty read.
    readNothing = true;
    u16 narrow[4] = {1, 1, 1, 1};
    bits[0] = (u8*)narrow;
    GrDeviceCaptureScreen(device, GR_FORMAT_RGB565, row, bits);
    EXPECT_EQ(narrow[2], 0) << "zeroed";
    // Three pixels of two bytes clear 6 bytes, elements 0 to 2. At four bytes each it would be 12,
    // past the end of this 8-byte array.
    EXPECT_EQ(narrow[3], 1) << "zeros in the image's own pixel size, not four bytes each";
}

TEST_F(GrDevice, DestructionTellsTheBackEndAndDropsTheViewStatesWithTheLastDevice) {
    Validated();
    const u32 id = ptr->GetId();
    // One snapshot current, one on the spare list.
    GrViewState* spare = GrTransGetViewState();
    // The extra reference keeps this snapshot alive while the view transform changes, so the next
    // get returns a different one. Releasing it afterwards is what puts it on the spare list.
    IGrObjectAddRef(spare);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    const u32 currentId = GrTransGetViewState()->GetId();
    GrTransReleaseViewState(spare);
    ASSERT_EQ(IGrTransCountSpareViewStates(), 1u);
    HandleClose(device);
    // Keeps TearDown from closing the handle a second time.
    device = nullptr;
    // Taken raw, because Log() asks ptr for its id and the device behind ptr is gone.
    const std::string log = FakeGrDdiTakeLog();
    EXPECT_EQ(log.substr(log.find(' ')), " dev" + std::to_string(id) + " DESTROY_DEVICE\n");
    EXPECT_FALSE(IGrIdExists(DDI_ID_VIEW_STATE, currentId));
    EXPECT_EQ(IGrTransCountSpareViewStates(), 0u);
    EXPECT_FALSE(GrDeviceIsCreated());
    EXPECT_EQ(GrDeviceGetDefaultId(), (u32)DDI_INVALID_ID);
}

using GrDeviceDeathTest = GrDevice;

// The alias gives the same fixture a suite name ending in DeathTest, which googletest runs ahead
// of other suites. Each EXPECT_DEATH statement runs in a child process, so the device here is
// unchanged by it. The texts are regular expressions, hence the escaped brackets and bars.
TEST_F(GrDeviceDeathTest, MisuseStopsWithItsText) {
    const u32 black = 0;
    EXPECT_DEATH(GrDeviceSetModeMetric(device, 0, GR_METRIC_TEXTURE_MAX_CX, 1), "metric != GR_METRIC_TEXTURE_MAX_CX");
    EXPECT_DEATH(GrDeviceSetModeMetric(device, 0, GR_METRIC_TEXTURE_MAX_CY, 1), "metric != GR_METRIC_TEXTURE_MAX_CY");
    EXPECT_DEATH(GrDeviceSetModeMetric(device, GR_MODES, 0, 1), "mode < GR_MODES");
    EXPECT_DEATH(GrDeviceSetMode(device, GR_MODES), "mode < GR_MODES");
    // Nothing has been pushed, so the pop finds the fog stack empty.
    EXPECT_DEATH(GrDevicePopFog(device), "m_count");
    EXPECT_DEATH(GrDeviceSetTitle(device, nullptr), "title");
    const u32 dims[2] = {4, 4};
    u8* bits[1] = {nullptr};
    EXPECT_DEATH(GrDeviceCaptureScreen(device, GR_FORMAT_DXT1, dims, bits), "!\\(flags & IMG_FMT_COMPRESSED\\)");
    EXPECT_DEATH(GrDeviceCaptureScreen(device, GR_FORMAT_ARGB8888, dims, nullptr), "bits");
    EXPECT_DEATH(GrDeviceSetRenderTarget(device, nullptr, 0, nullptr), "texture \\|\\| useDepthBuffer");
    HGrTexture texture = NewTexture();
    EXPECT_DEATH(GrDeviceSetRenderTarget(device, texture, 0, texture), "!depthTexture \\|\\| useDepthBuffer");
    // Runs in the test's own process and opens the sub-frame that the five checks below depend on.
    GrDeviceClear(device, DDI_CLEAR_COLOR, &black);
    EXPECT_DEATH(GrDeviceValidate(device), "!ptr->InSubFrame\\(\\)");
    EXPECT_DEATH(GrDeviceSetRenderTarget(device, texture, 1, nullptr), "!ptr->InSubFrame\\(\\)");
    EXPECT_DEATH(GrDeviceGetWindow(device), "!ptr->InSubFrame\\(\\)");
    // The null material does not matter, as the sub-frame check comes before it is used.
    EXPECT_DEATH(GrDeviceValidateMaterial(device, nullptr), "!devicePtr->InSubFrame\\(\\)");
    EXPECT_DEATH(GrDeviceSetCursor(device, texture, nullptr), "!ptr->InSubFrame\\(\\)");
    GrDeviceFlush(device);
    HandleClose(texture);
}

TEST_F(GrDeviceDeathTest, ViewportBoundsAreCheckedInOrder) {
    struct Case {
        float rect[4];
        const char* text;
    };
    // Each rectangle also breaks the bounds that come later, except the last, which has none left.
    // The first, with x0 = -0.1, y0 = -1 and x1 = y1 = 2, must still stop on x0, so a reordered
    // check changes the reported text and fails.
    const Case cases[] = {
        {{-0.1f, -1, 2, 2}, "viewport.x0 >= 0"},       {{0, -0.1f, 2, 2}, "viewport.y0 >= 0"},
        {{0.5f, 0, 0.4f, 2}, "viewport.x1 >= viewport.x0"}, {{0, 0.5f, 2, 0.4f}, "viewport.y1 >= viewport.y0"},
        {{0, 0, 1.1f, 2}, "viewport.x1 <= 1"},          {{0, 0, 1, 1.1f}, "viewport.y1 <= 1"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(GrDeviceSetViewport(device, c.rect), c.text) << c.text;
}

}  // namespace
