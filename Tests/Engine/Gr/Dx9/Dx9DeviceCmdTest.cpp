// The Direct3D 9 device's commands, sent straight to the back end for a
// device the front end made: the answers without a device, the gamma ramp,
// lights, fog, capabilities, the description, the viewport and the
// read-back of the back buffer.
#include <cmath>

#include "Dx9DeviceFixture.h"

namespace {

using Dx9DeviceCmd = Dx9DeviceFixture;

struct RowCopyCall {
    u32 calls = 0;
    bool hadSource = false;
    u32 sourceFormat = 0;
    u32 sourcePitch = 0;
    u32 sourceDims[2] = {};
    u32 firstPixel = 0;
};
RowCopyCall s_rowCopy;

void RecordRowCopy(void*, GR_FORMAT, const u32*, const void* source, GR_FORMAT sourceFormat, u32 sourcePitch,
                   const u32 sourceDims[2]) {
    ++s_rowCopy.calls;
    s_rowCopy.hadSource = source != nullptr;
    s_rowCopy.sourceFormat = sourceFormat;
    s_rowCopy.sourcePitch = sourcePitch;
    s_rowCopy.sourceDims[0] = sourceDims[0];
    s_rowCopy.sourceDims[1] = sourceDims[1];
    if (source)
        std::memcpy(&s_rowCopy.firstPixel, source, sizeof s_rowCopy.firstPixel);
}

u32 ReadBack(Dx9DeviceFixture& test, void* pixels) {
    s_rowCopy = {};
    return test.Send(DDI_CMD_READ_BACK_BUFFER,
                     DdiCmdReadBackBuffer{{}, RecordRowCopy, GR_FORMAT_ARGB8888, 4, 4, pixels});
}

TEST_F(Dx9DeviceCmd, WithoutADeviceTheDrawingCommandsAnswerLostAndTheRestNothing) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_EQ(Context()->device, nullptr);
    FakeD3dTakeLog();
    u32 pixels[16] = {};
    // A 0 x 0 back buffer is read as nothing, with no call of the row copy.
    EXPECT_EQ(ReadBack(*this, pixels), (u32)DDI_RESULT_OK);
    EXPECT_EQ(s_rowCopy.calls, 0u);
    struct Case {
        const char* what;
        u32 result;
        u32 want;
    } cases[] = {
        {"present", Send(DDI_CMD_PRESENT, DdiCmdPresent{{}, 0}), DDI_RESULT_OK},
        {"reset", Send(DDI_CMD_RESET, DdiCmdBare{}), DDI_RESULT_OK},
        {"clear", Send(DDI_CMD_CLEAR, DdiCmdClear{{}, DDI_CLEAR_COLOR, 0}), DDI_RESULT_DEVICE_LOST},
        {"copy", Send(DDI_CMD_COPY_BACK_BUFFER, DdiCmdCopyBackBuffer{{}, 1}), DDI_RESULT_DEVICE_LOST},
        {"render target", Send(DDI_CMD_SET_RENDER_TARGET, DdiCmdSetRenderTarget{{}, DDI_INVALID_ID, DDI_INVALID_ID, 1}),
         DDI_RESULT_DEVICE_LOST},
        {"viewport now", Send(DDI_CMD_SET_VIEWPORT, DdiCmdSetViewport{{}, {0, 0, 1, 1}, 1}), DDI_RESULT_DEVICE_LOST},
        {"viewport later", Send(DDI_CMD_SET_VIEWPORT, DdiCmdSetViewport{{}, {0, 0, 0.5f, 1}, 0}), DDI_RESULT_OK},
        {"overlay", Send(DDI_CMD_SHOW_PERF_HUD, DdiCmdShowPerfHud{{}, 1}), DDI_RESULT_DEVICE_LOST},
        {"validate material", Send(DDI_CMD_VALIDATE_MATERIAL, DdiCmdValidateMaterial{{}, 0}), DDI_RESULT_NO_DEVICE},
        {"type 19", Send(19, DdiCmdBare{}), DDI_RESULT_UNKNOWN_COMMAND},
    };
    // The entry reports lost as done: the answers are the handlers', read inside the walk.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.want == DDI_RESULT_DEVICE_LOST ? (u32)DDI_RESULT_OK : c.want) << c.what;
    DxContext* context = Context();
    const DdiCmdClear clear = {{sizeof clear, DDI_CMD_CLEAR}, DDI_CLEAR_COLOR, 0};
    EXPECT_EQ(IDxDeviceBeginScene(context), (u32)DDI_RESULT_DEVICE_LOST);
    u32 result = 0;
    EXPECT_TRUE(IDxDeviceCommand(context, &clear.hdr, &result));
    EXPECT_EQ(result, (u32)DDI_RESULT_DEVICE_LOST);
    EXPECT_EQ(context->viewport[2], 0.5f);
    for (const std::string& line : FakeD3dTakeLog())
        EXPECT_NE(line.find("GetAdapterDisplayMode"), std::string::npos) << line;
}

TEST_F(Dx9DeviceCmd, EqualGammaRampIsNudgedSoTheDriverTakesIt) {
    ASSERT_NE(Create(), nullptr);
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x10000);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    D3dGammaRamp ramp = {};
    Context()->device->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[0], 0u);
    EXPECT_EQ(ramp.green[128], (u16)std::floor(65535.0 * 128 / 255));
    const u16 top = ramp.blue[255];
    EXPECT_EQ(top == 65535 || top == 65534, true);

    // The same setting again: the ramp equals the one in force, so its top moves by one.
    for (int round = 0; round < 2; ++round) {
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x10000);
        ASSERT_TRUE(GrDeviceValidate(m_device));
        Context()->device->GetGammaRamp(0, &ramp);
        EXPECT_EQ(ramp.red[255], top ^ (round == 0 ? 1 : 0));
        EXPECT_EQ(ramp.green[255], ramp.red[255]);
        EXPECT_EQ(ramp.blue[255], ramp.red[255]);
        EXPECT_EQ(ramp.red[254], (u16)std::floor(65535.0 * 254 / 255));
    }

    // Gamma 2.0 in 16.16.
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x20000);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    Context()->device->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[64], (u16)std::floor(65535.0 * std::sqrt(64 / 255.0)));
}

TEST_F(Dx9DeviceCmd, LightKeepsTheLightManagersRedFirstOrder) {
    ASSERT_NE(Create(), nullptr);
    const float words[12] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 7.0f, 8.0f, 9.0f, 1.0f, 64.0f};
    DdiCmdSetLight light = {};
    light.slot = 5;
    std::memcpy(light.light, words, sizeof words);
    light.light[0] = 1;  // GR_LIGHT_OMNI
    EXPECT_EQ(Send(DDI_CMD_SET_LIGHT, light), (u32)DDI_RESULT_OK);
    const DxLight& got = Context()->lights[5];
    EXPECT_EQ(got.type, 1u);
    EXPECT_EQ(std::vector<float>(got.color, got.color + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_EQ(std::vector<float>(got.ambient, got.ambient + 4), (std::vector<float>{0.4f, 0.5f, 0.6f, 0.0f}));
    EXPECT_EQ(std::vector<float>(got.vector, got.vector + 3), (std::vector<float>{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(got.rangeFactor, 0.5f);
    EXPECT_EQ(got.range, 64.0f);

    // An unbounded range is cut to 1e19.
    const float huge = 1e30f;
    std::memcpy(&light.light[11], &huge, sizeof huge);
    Send(DDI_CMD_SET_LIGHT, light);
    EXPECT_EQ(Context()->lights[5].range, 1e19f);
}

TEST_F(Dx9DeviceCmd, FogAndHeightFog) {
    ASSERT_NE(Create(), nullptr);
    DxContext* context = Context();
    struct Case {
        float start, end;
        bool on;
    } cases[] = {{10, 30, true}, {5, 5, true}, {0, 0, false}, {30, 10, false}, {NAN, 10, false}, {0, NAN, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Send(DDI_CMD_SET_FOG, DdiCmdSetFog{{}, 0x80FF3300, c.start, c.end, 1}), (u32)DDI_RESULT_OK);
        EXPECT_EQ(context->fogEnabled, c.on ? 1u : 0u) << c.start << " " << c.end;
    }
    Send(DDI_CMD_SET_FOG, DdiCmdSetFog{{}, 0x80FF3300, 10, 30, 1});
    EXPECT_EQ(std::vector<float>(context->fogRange, context->fogRange + 4),
              (std::vector<float>{10, 30, 1.0f / 20, 30.0f / 20}));
    EXPECT_EQ(std::vector<float>(context->fogColor, context->fogColor + 4),
              (std::vector<float>{255 * (1.0f / 255), 0x33 * (1.0f / 255), 0, 1}));
    EXPECT_EQ(context->fogColorArgb, 0x80FF3300u);

    Send(DDI_CMD_SET_FOG_HEIGHT, DdiCmdSetFogHeight{{}, 10, 20, 1});
    EXPECT_EQ(context->heightFogEnabled, 1u);
    EXPECT_EQ(std::vector<float>(context->heightFog, context->heightFog + 4),
              (std::vector<float>{10, 1.0f / 20, 1.0f / 10, 2}));
    Send(DDI_CMD_SET_FOG_HEIGHT, DdiCmdSetFogHeight{{}, 20, 20, 1});
    EXPECT_EQ(context->heightFogEnabled, 0u);
    // Adapters without height fog ignore the command.
    context->adapter.compatFlags |= COMPAT_NO_HEIGHT_FOG;
    Send(DDI_CMD_SET_FOG_HEIGHT, DdiCmdSetFogHeight{{}, 10, 20, 1});
    EXPECT_EQ(context->heightFogEnabled, 0u);
}

TEST_F(Dx9DeviceCmd, DisablingTheVertexShaderTakesItsConstantsAlong) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    const u32 before = Context()->adapter.devCaps;
    ASSERT_EQ(before & 0x3008000u, 0x3008000u);
    EXPECT_EQ(Send(DDI_CMD_DISABLE_CAPS, DdiCmdDisableCaps{{}, GR_DEVCAP_VERTEX_SHADER}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(Context()->adapter.devCaps, before & ~0x3000000u);
    EXPECT_EQ(GrDeviceGetMetric(m_device, GR_METRIC_CAPS), (before & ~0x3000000u) | GR_DEVCAP_STENCIL);
    Send(DDI_CMD_DISABLE_CAPS, DdiCmdDisableCaps{{}, GR_DEVCAP_PS_1_1});
    EXPECT_EQ(Context()->adapter.devCaps, before & ~0x3008000u);
}

TEST_F(Dx9DeviceCmd, DescriptionIsNarrowTextCutToTheCapacity) {
    ASSERT_NE(Create(), nullptr);
    DxContext* context = Context();
    const std::u16string vendor = u"Vendör";
    std::copy(vendor.begin(), vendor.end() + 1, context->adapter.vendorName);
    u32 flag = 7;
    char text[32];
    EXPECT_EQ(Send(DDI_CMD_GET_DESCRIPTION, DdiCmdGetDescription{{}, &flag, sizeof text, text}), (u32)DDI_RESULT_OK);
    EXPECT_STREQ(text, "Vendör");
    EXPECT_EQ(flag, (context->adapter.compatFlags & COMPAT_OLD_DRIVER) ? 0u : 1u);
    // Six bytes: the two-byte ö and the terminator would not fit after "Vend".
    Send(DDI_CMD_GET_DESCRIPTION, DdiCmdGetDescription{{}, &flag, 6, text});
    EXPECT_STREQ(text, "Vend");
    context->adapter.compatFlags |= COMPAT_OLD_DRIVER;
    Send(DDI_CMD_GET_DESCRIPTION, DdiCmdGetDescription{{}, &flag, 0, nullptr});
    EXPECT_EQ(flag, 0u);

    void* window = nullptr;
    EXPECT_EQ(Send(DDI_CMD_GET_WINDOW, DdiCmdGetWindow{{}, &window}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(window, (void*)context->devWindow->GetHwnd());
}

TEST_F(Dx9DeviceCmd, ViewportIsTakenFromTheTopAndReadBackSeesTheClear) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    FakeD3dTakeLog();
    Send(DDI_CMD_SET_VIEWPORT, DdiCmdSetViewport{{}, {0.25f, 0.5f, 0.75f, 1.0f}, 1});
    Step("viewport (0.25, 0.5) to (0.75, 1) of 640 x 480: x 160, y 0, 320 x 240");

    Send(DDI_CMD_CLEAR, DdiCmdClear{{}, DDI_CLEAR_COLOR, 0xFF102030});
    u32 pixels[16] = {};
    EXPECT_EQ(ReadBack(*this, pixels), (u32)DDI_RESULT_OK);
    Step("read-back after a clear");
    EXPECT_EQ(s_rowCopy.calls, 1u);
    EXPECT_TRUE(s_rowCopy.hadSource);
    EXPECT_EQ(s_rowCopy.sourceFormat, (u32)GR_FORMAT_ARGB8888);
    EXPECT_EQ(s_rowCopy.sourceDims[0], 640u);
    EXPECT_EQ(s_rowCopy.sourceDims[1], 480u);
    EXPECT_EQ(s_rowCopy.sourcePitch, 640u * 4);
    EXPECT_EQ(s_rowCopy.firstPixel & 0xFFFFFF, 0x102030u);

    // A failed lock hands the row copy no pixels, which it fills with zeros.
    FakeD3dFailNext("LockRect", 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(ReadBack(*this, pixels), (u32)DDI_RESULT_OK);
    EXPECT_EQ(s_rowCopy.calls, 1u);
    EXPECT_FALSE(s_rowCopy.hadSource);
    EXPECT_EQ(s_rowCopy.sourcePitch, 0u);
    Step("read-back with a failed lock");
    ExpectGolden("Dx9DeviceViewportReadBack", m_text);
}


TEST_F(Dx9DeviceCmd, BatchOfALostDeviceIsSteppedOverWhole) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    DxContext* context = Context();
    context->inScene = 1;
    context->devLost = 1;
    // A batch with one nested draw, then a fog record the walk must still reach.
    struct {
        DdiCmdDrawBatch batch;
        DdiCommand draw;
        u32 drawWords[10];
        DdiCmdSetFog fog;
    } buffer = {};
    buffer.batch = {{sizeof buffer.batch, DDI_CMD_DRAW_BATCH}, 0, (u32)(sizeof buffer.batch + 48)};
    buffer.draw = {48, DDI_CMD_BATCH_DRAW};
    buffer.fog = {{sizeof buffer.fog, DDI_CMD_SET_FOG}, 0xFF000000, 1.0f, 2.0f, 1};
    static_assert(sizeof buffer == 16 + 48 + 24);
    FakeD3dTakeLog();
    EXPECT_EQ(Dx9Ddi(Id(), sizeof buffer, &buffer), (u32)DDI_RESULT_OK);
    EXPECT_EQ(context->fogEnabled, 1u);
    EXPECT_TRUE(FakeD3dTakeLog().empty()) << "nothing drawn";
    context->inScene = 0;
    context->devLost = 0;
}


TEST_F(Dx9DeviceCmd, WindowEventsWriteTheSettingsBackWithTheirDirtyBits) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    DxContext* context = Context();
    auto send = [context](u32 code, i32 a, i32 b) {
        const Win32WindowEvent event = {code, {a, b}, context->devWindow};
        IDxDeviceOnWindowEvent(&event, context);
    };
    u32 value = 0;
    auto setting = [&](u32 metric) {
        EXPECT_TRUE(IDxCallbacks().DeviceGetMetric(Id(), metric, &value));
        return value;
    };
    send(WIN_EVENT_MOVE, 30, 40);
    EXPECT_EQ(setting(GR_METRIC_WINDOW_X), 30u);
    EXPECT_EQ(setting(GR_METRIC_WINDOW_Y), 40u);
    send(WIN_EVENT_SIZE, 800, 600);
    EXPECT_EQ(setting(GR_METRIC_WIDTH), 800u);
    EXPECT_EQ(setting(GR_METRIC_HEIGHT), 600u);
    FakeD3dTakeLog();
    // The front end sends the moved and resized window with its next apply: the device is reset to the new size.
    ASSERT_TRUE(GrDeviceValidate(m_device));
    EXPECT_EQ(context->backBufferDesc.width, 800u);
    EXPECT_EQ(context->backBufferDesc.height, 600u);
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 1u);

    // Tab and Alt+character reach no overlay when none was shown.
    send(WIN_EVENT_TAB, 1, 0);
    send(WIN_EVENT_SYS_CHAR, 'w', 0);
    EXPECT_EQ(context->perfHud, nullptr);

    // A display change in a window re-applies the desktop and the size.
    FakeD3dTakeLog();
    send(WIN_EVENT_DISPLAY_CHANGE, 0, 0);
    const std::vector<std::string> log = FakeD3dTakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("GetAdapterDisplayMode"), std::string::npos);
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 2u);

    // Closing the window leaves the device hidden, windowless and unable to present.
    EXPECT_EQ(Send(DDI_CMD_CLOSE_WINDOW, DdiCmdBare{}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(context->devWindow, nullptr);
    EXPECT_EQ(context->devMode, (u32)GR_MODE_HIDDEN);
    EXPECT_EQ(Send(DDI_CMD_PRESENT, DdiCmdPresent{{}, 0}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(Send(DDI_CMD_APPLY_SETTINGS, DdiCmdApplySettings{{}, 0x1}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(Send(DDI_CMD_WINDOW_COMMAND, DdiCmdWindowCommand{{}, DDI_WINDOW_IME_ENABLE, 0, 0}), (u32)DDI_RESULT_OK);
    for (const std::string& line : FakeD3dTakeLog())
        EXPECT_EQ(line.find("Present"), std::string::npos) << line;
}

TEST_F(Dx9DeviceCmd, ResetCommandRebuildsUnlessTheAdapterRefusesIt) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    auto resets = [] {
        u32 count = 0;
        for (const std::string& line : FakeD3dTakeLog())
            count += line.find(".Reset ") != std::string::npos;
        return count;
    };
    FakeD3dTakeLog();
    EXPECT_EQ(Send(DDI_CMD_RESET, DdiCmdBare{}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(resets(), 1u);
    Context()->adapter.compatFlags |= COMPAT_NO_RESET_COMMAND;
    EXPECT_EQ(Send(DDI_CMD_RESET, DdiCmdBare{}), (u32)DDI_RESULT_OK);
    EXPECT_EQ(resets(), 0u);
    EXPECT_TRUE(Posted() == std::vector<u32>{0x8001});
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 0u) << "the command's own resets are counted by the front end";

    // Back to the back buffer: its own depth surface, depth on.
    EXPECT_EQ(Send(DDI_CMD_SET_RENDER_TARGET, DdiCmdSetRenderTarget{{}, DDI_INVALID_ID, DDI_INVALID_ID, 1}),
              (u32)DDI_RESULT_OK);
    EXPECT_EQ(Context()->depthDisabled, 0u);
    EXPECT_EQ(Context()->devRenderTarget, DDI_INVALID_ID);
}


TEST_F(Dx9DeviceCmd, MultisampledBackBufferIsResolvedBeforeItIsRead) {
    ASSERT_NE(Create(), nullptr);
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS, 3);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    ASSERT_EQ(Context()->aaType, 4u);
    FakeD3dTakeLog();
    u32 pixels[16] = {};
    EXPECT_EQ(ReadBack(*this, pixels), (u32)DDI_RESULT_OK);
    EXPECT_EQ(s_rowCopy.calls, 1u);
    Step("read-back through a resolve target");

    // No resolve target even after the eviction: read from the back buffer itself.
    // The fake then refuses the multisampled source: no pixels of an older frame are handed on.
    FakeD3dFailNext("CreateRenderTarget", 2, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(ReadBack(*this, pixels), (u32)DDI_RESULT_UNKNOWN_COMMAND);
    EXPECT_EQ(s_rowCopy.calls, 1u);
    EXPECT_FALSE(s_rowCopy.hadSource);
    Step("no resolve target");
    ExpectGolden("Dx9DeviceReadBackResolve", m_text);
}

TEST_F(Dx9DeviceCmd, CursorNeedsAHardwareDevice) {
    ASSERT_NE(Create(), nullptr);
    DxContext* context = Context();
    ASSERT_NE(context->adapter.devCaps & GR_DEVCAP_HARDWARE, 0u);
    u32 result = 0;
    const DdiCmdSetCursor none = {{sizeof none, DDI_CMD_SET_CURSOR}, DDI_INVALID_ID, 3, 4};
    EXPECT_TRUE(IDxDeviceCommand(context, &none.hdr, &result));
    EXPECT_EQ(result, (u32)DDI_RESULT_OK);
    EXPECT_EQ(context->cursorHotspot[0], 3u);
    EXPECT_EQ(context->cursorHotspot[1], 4u);
    context->adapter.devCaps &= ~GR_DEVCAP_HARDWARE;
    const DdiCmdSetCursor other = {{sizeof other, DDI_CMD_SET_CURSOR}, DDI_INVALID_ID, 5, 6};
    EXPECT_TRUE(IDxDeviceCommand(context, &other.hdr, &result));
    EXPECT_EQ(result, (u32)DDI_RESULT_UNSUPPORTED);
    EXPECT_EQ(context->cursorHotspot[0], 3u) << "nothing kept";
}

}  // namespace
