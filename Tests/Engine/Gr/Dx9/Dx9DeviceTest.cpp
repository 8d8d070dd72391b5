// The Direct3D 9 device through the front end: when the settings create it,
// the presentation settings it is made with, loss and recovery, the
// frame-rate limiter, a failed first creation, the frame counter and the
// private window messages, and the interface probe with the adapter queries.
#include "Dx9DeviceFixture.h"

namespace {

using Dx9Device = Dx9DeviceFixture;

TEST_F(Dx9Device, ProbeAndAdapterQueries) {
    // An adapter scripted: Direct3D 9 answers the probe, which is made once
    // per process, here first.
    EXPECT_EQ(GrDeviceGetDefaultInterface(), (u32)DDI_INTERFACE_DX9);

    wchar name[64];
    u32 caps = 0;
    u32 memory = 0;
    EXPECT_EQ(GrDeviceQueryAdapter(DDI_INTERFACE_DX9, 0, 64, name, &caps, &memory), 1);
    EXPECT_EQ(std::u16string(name), u"Recording adapter");
    EXPECT_NE(caps & GR_DEVCAP_DIRECT3D9, 0u);
    EXPECT_EQ(caps & GR_DEVCAP_REFERENCE, 0u);
    u32 width = 0;
    u32 height = 0;
    u32 bits = 0;
    u32 refresh = 0;
    std::vector<std::string> modes;
    for (u32 i = 0; GrDeviceEnumDisplayMode(DDI_INTERFACE_DX9, 0, i, &width, &height, &bits, &refresh); ++i)
        modes.push_back(std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits) + "@" +
                        std::to_string(refresh));
    EXPECT_EQ(modes, (std::vector<std::string>{"800x600x24@60", "1024x768x24@60"}));

    // The answers themselves: no adapter 1, no mode past the last.
    const DdiCmdGetCaps caps1 = {{sizeof caps1, DDI_CMD_GET_CAPS}, 1, 0, nullptr, &caps, nullptr};
    EXPECT_EQ(Dx9Ddi(0, sizeof caps1, &caps1), (u32)DDI_RESULT_NO_DEVICE);
    const DdiCmdGetDisplayMode mode2 = {{sizeof mode2, DDI_CMD_GET_DISPLAY_MODE}, 0, 2, &width, &height, &bits,
                                        &refresh};
    EXPECT_EQ(Dx9Ddi(0, sizeof mode2, &mode2), (u32)DDI_RESULT_NO_MORE);

    // Without the layer the probe answers no API, so the front end's order
    // (null, Direct3D 9, OpenGL ES 3) takes OpenGL ES 3, which answers.
    IDxBindDestroy();
    FakeD3dGet().d3d9Library = false;
    EXPECT_EQ(g_dx9DdiOps.probe(&caps), (u32)DDI_RESULT_NO_API);
    EXPECT_EQ(g_glDdiOps.probe(&caps), (u32)DDI_RESULT_OK);
    EXPECT_EQ(caps & GR_DEVCAP_REFERENCE, 0u);
    EXPECT_EQ(GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr), nullptr) << "creation answers no API";
    EXPECT_EQ(IDxBindRefCount(), 0u);
}

TEST_F(Dx9Device, OnlyModeAffectingSettingsCreateTheDevice) {
    ASSERT_NE(Create(), nullptr);
    Step("create");
    ASSERT_NE(Context(), nullptr);
    EXPECT_EQ(Context()->frameNumber, 1u);
    EXPECT_EQ(Context()->devMode, (u32)GR_MODE_WINDOWED);

    // The frame limit alone: the desktop is asked, no device is made.
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_FRAME_LIMIT, 50);
    EXPECT_EQ(Apply(0x10), (u32)DDI_RESULT_OK);
    Step("apply 0x10");
    EXPECT_EQ(Context()->device, nullptr);
    EXPECT_EQ(Context()->frameMs, 20u);

    EXPECT_EQ(Apply(0x1), (u32)DDI_RESULT_OK);
    Step("apply 0x1");
    ASSERT_NE(Context()->device, nullptr);
    EXPECT_EQ(Context()->backBufferDesc.width, 640u);
    EXPECT_EQ(Context()->backBufferDesc.height, 480u);
    EXPECT_EQ(Context()->depthFormat, (u32)D3DFMT_D24S8);
    EXPECT_EQ(Context()->hasStencil, 1u);
    // Read as the back end reads: the front end's own reading would apply its pending settings first.
    u32 caps = 0;
    ASSERT_TRUE(IDxCallbacks().DeviceGetMetric(Id(), GR_METRIC_CAPS, &caps));
    EXPECT_EQ(caps, Context()->adapter.devCaps | GR_DEVCAP_STENCIL);
    Close();
    Step("destroy");
    ExpectGolden("Dx9DeviceCreateByMask", m_text);
}

TEST_F(Dx9Device, PresentationSettingsFollowModeVsyncAndAntialias) {
    FakeD3dGet().adapters[0].multiSampleTypes = {2, 4, 8};
    struct Case {
        const char* what;
        u32 mode;
        int vsync;      // -1: not set
        u32 antialias;  // 0: not set
        bool windowedD16;
        bool nonMaskable;
        u32 depthFormat;
    } cases[] = {
        {"windowed, no vsync setting, no antialias", GR_MODE_WINDOWED, -1, 0, false, false, D3DFMT_D24S8},
        {"windowed, vsync 1, antialias 1 (2 samples)", GR_MODE_WINDOWED, 1, 1, false, false, D3DFMT_D24S8},
        {"windowed, vsync 0, antialias 4 (8 samples)", GR_MODE_WINDOWED, 0, 4, false, false, D3DFMT_D24S8},
        {"windowed, non-maskable antialias 3", GR_MODE_WINDOWED, 1, 3, false, true, D3DFMT_D24S8},
        {"windowed under COMPAT_WINDOWED_D16", GR_MODE_WINDOWED, -1, 0, true, false, D3DFMT_D16},
        {"full screen 16 bits at 60 Hz under COMPAT_WINDOWED_D16", GR_MODE_FULLSCREEN, 1, 0, true, false,
         D3DFMT_D24S8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeD3dGet().adapters[0].nonMaskableQualities = c.nonMaskable ? 4 : 0;
        ASSERT_NE(Create(), nullptr);
        DxContext* context = Context();
        if (c.windowedD16)
            context->adapter.compatFlags |= COMPAT_WINDOWED_D16;
        if (c.nonMaskable) {
            context->adapter.aaNonMaskable = 1;
            const u32 qualities[5] = {0, 0, 1, 2, 3};
            std::copy(qualities, qualities + 5, context->adapter.aaQuality);
        }
        const u32 mode = c.mode;
        if (mode == GR_MODE_FULLSCREEN) {
            SetSetting(mode, GR_METRIC_WIDTH, 800);
            SetSetting(mode, GR_METRIC_HEIGHT, 600);
            SetSetting(mode, GR_METRIC_COLOR_BITS, 16);
            SetSetting(mode, GR_METRIC_REFRESH_RATE, 60);
        }
        if (c.vsync >= 0)
            SetSetting(mode, GR_METRIC_VSYNC, (u32)c.vsync);
        if (c.antialias)
            SetSetting(mode, GR_METRIC_ANTIALIAS, c.antialias);
        GrDeviceSetMode(m_device, mode);
        FakeD3dTakeLog();
        EXPECT_TRUE(GrDeviceValidate(m_device));
        m_text += "== " + std::string(c.what) + "\n";
        for (const std::string& line : FakeD3dTakeLog())
            if (line.find("CreateDevice") != std::string::npos)
                m_text += line + "\n";
        ASSERT_NE(context->device, nullptr);
        EXPECT_EQ(context->depthFormat, c.depthFormat);
        EXPECT_EQ(context->hasStencil, c.depthFormat == D3DFMT_D24S8 ? 1u : 0u);
        Close();
        FakeD3dTakeLog();
    }
    ExpectGolden("Dx9DevicePresentation", m_text);
}

TEST_F(Dx9Device, FullScreenAtARefusedRateIsTriedAtTheDefaultRate) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    SetSetting(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 1024);
    SetSetting(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, 768);
    SetSetting(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 75);
    FakeD3dTakeLog();
    const Win32WindowEvent event = {WIN_EVENT_FULL_SCREEN, {0, 0}, Context()->devWindow};
    IDxDeviceOnWindowEvent(&event, Context());
    Step("switch to full screen: 75 Hz is refused, the default rate taken");
    EXPECT_EQ(Context()->devMode, (u32)GR_MODE_FULLSCREEN);
    EXPECT_EQ(GrDeviceGetMode(m_device), (u32)GR_MODE_FULLSCREEN);
    EXPECT_EQ(GrDeviceGetModeMetric(m_device, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 0u);

    // Refused at every rate: back to the window, the rate kept.
    SetSetting(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 75);
    const Win32WindowEvent windowed = {WIN_EVENT_WINDOWED, {0, 0}, Context()->devWindow};
    IDxDeviceOnWindowEvent(&windowed, Context());
    EXPECT_EQ(Context()->devMode, (u32)GR_MODE_WINDOWED);
    FakeD3dTakeLog();
    Posted();
    FakeD3dFailNext("Reset", 4, D3DERR_INVALIDCALL);
    IDxDeviceOnWindowEvent(&event, Context());
    Step("switch to full screen: every reset refused");
    EXPECT_EQ(GrDeviceGetMode(m_device), (u32)GR_MODE_WINDOWED);
    EXPECT_EQ(Context()->devMode, (u32)GR_MODE_WINDOWED);
    EXPECT_EQ(Context()->devLost, 0u);
    EXPECT_EQ(GrDeviceGetModeMetric(m_device, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 75u);
    ExpectGolden("Dx9DeviceSwitchMode", m_text);
}

TEST_F(Dx9Device, LostAtThePresentIsRestoredAtALaterClear) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    Step("create and apply");
    Frame();
    Frame();
    Step("frames 1 and 2");
    FakeD3dFailNext("Present", 1, D3DERR_DEVICELOST);
    Frame();
    Step("frame 3: the present finds the device lost");
    EXPECT_EQ(Context()->devLost, 1u);

    // Neither depth format resets: the clear answers device lost and nothing is drawn.
    FakeD3dFailNext("Reset", 2, D3DERR_DEVICENOTRESET);
    Frame();
    Step("frame 4: Reset fails with D24S8, then D16");
    EXPECT_EQ(Context()->devLost, 1u);
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 0u);

    Frame();
    Step("frame 5: the reset");
    EXPECT_EQ(Context()->devLost, 0u);
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 1u) << "one DeviceNotifyReset";
    Frame();
    Step("frame 6: the present is skipped");
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 1u);

    // A reset the front end asks for is counted by the front end alone.
    GrDeviceReset(m_device);
    Step("GrDeviceReset");
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 2u);
    Frame();
    Step("a frame after it: presented");
    ExpectGolden("Dx9DeviceLost", m_text);
}

TEST_F(Dx9Device, LimiterSleepsOnlyWhatTheFrameLeftOfItsTime) {
    ASSERT_NE(Create(), nullptr);
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_FRAME_LIMIT, 50);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    Frame();
    EXPECT_TRUE(DxTestSleeps().empty()) << "the first present has no earlier one";
    ExeTimeTestStep(5);
    Frame();
    EXPECT_EQ(DxTestSleeps(), std::vector<u32>{15});
    ExeTimeTestStep(25);
    Frame();
    EXPECT_EQ(DxTestSleeps(), std::vector<u32>{15}) << "a frame of 25 ms is already too long";
    ExeTimeTestStep(19);
    Frame();
    EXPECT_EQ(DxTestSleeps(), (std::vector<u32>{15, 1}));

    // A limit of 0 switches the limiter off.
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_FRAME_LIMIT, 0);
    ExeTimeTestStep(1);
    Frame();
    EXPECT_EQ(Context()->frameMs, 0u);
    EXPECT_EQ(DxTestSleeps().size(), 2u);
}

TEST_F(Dx9Device, FailedFirstCreationIsRetriedAtTheNextClear) {
    ASSERT_NE(Create(), nullptr);
    // Pure, plain and software vertex processing, for each depth format;
    // and once more for the apply the end of the frame retries.
    FakeD3dFailNext("CreateDevice", 12, D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(GrDeviceValidate(m_device));
    Step("validate: every creation fails");
    EXPECT_EQ(Context()->device, nullptr);
    EXPECT_EQ(Context()->devLost, 1u);
    EXPECT_EQ(Context()->backBufferDesc.width, 0u);

    // The front end presents after the failed apply: without a device that is nothing.
    GrDeviceEndFrame(m_device);
    Step("end of frame: the apply fails again, the present does nothing");
    EXPECT_EQ(Context()->device, nullptr);
    EXPECT_EQ(Context()->frameNumber, 1u);

    Frame();
    Step("frame: the pending settings create the device");
    ASSERT_NE(Context()->device, nullptr);
    EXPECT_EQ(Context()->frameNumber, 2u);
    EXPECT_EQ(GrDeviceGetResetCount(m_device), 0u) << "a creation is no reset";
    ExpectGolden("Dx9DeviceFailedCreation", m_text);
}

TEST_F(Dx9Device, FrameCounterSkipsZeroAndDriverErrorsArePostedAtThePresent) {
    ASSERT_NE(Create(), nullptr);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    Context()->frameNumber = 0xFFFFFFFF;
    Frame();
    EXPECT_EQ(Context()->frameNumber, 1u);
    EXPECT_TRUE(Posted().empty());

    IDxDeviceMarkDriverError(Context());
    Frame();
    EXPECT_EQ(Posted(), std::vector<u32>{0x8000});
    EXPECT_EQ(Context()->driverError, 0u);
    Frame();
    EXPECT_TRUE(Posted().empty()) << "once per error";
}

}  // namespace
