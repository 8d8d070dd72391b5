// One scene through the front end on both back ends: on Direct3D 9 over the
// recording fake and on OpenGL ES 3 on llvmpipe, headless. The front end must
// see the same answers, reset counts and pixels from both; the Direct3D
// run's calls are a golden text. Then the performance overlay drawn by the
// device's present and read-back at 1024 x 768.
#include <GLES3/gl3.h>

#include <map>

#include "Dx9DeviceFixture.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/Dx9/Private/Dx9PerfHud.h"
#include "Engine/Gr/Gles3/Gles3.h"

using IDx9::DxPerfColoredVertex;
using IDx9::DxPerfGraph;
using IDx9::DxPerfHud;
using IDx9::DxPerfTexturedVertex;

namespace {

constexpr u32 WIDTH = 320;
constexpr u32 HEIGHT = 240;
constexpr u32 TARGET = 64;

// What the front end reported, step by step, and every capture.
struct SceneRun {
    std::string answers;
    std::vector<std::vector<u32>> captures;
};

// The colours of a capture with their pixel counts, in first-seen order.
std::string Describe(const std::vector<u32>& pixels) {
    std::vector<u32> order;
    std::map<u32, u32> counts;
    for (u32 pixel : pixels)
        if (!counts[pixel]++)
            order.push_back(pixel);
    std::string text;
    char word[32];
    for (u32 color : order) {
        std::snprintf(word, sizeof word, "0x%08x x %u", color, counts[color]);
        text += (text.empty() ? "" : ", ") + std::string(word);
    }
    return text;
}

class Dx9Scene : public Dx9DeviceFixture {
protected:
    u32 m_interface = 0;

    void TearDown() override {
        Dx9DeviceFixture::TearDown();
        IGlSetSurfaceless(0, 0);
    }

    void Answer(SceneRun* run, const std::string& title, const std::string& answer) {
        run->answers += title + ": " + answer + "\n";
        Step(title + ": " + answer);
    }
    // A capture of this size, kept, and its colours.
    std::string Capture(SceneRun* run, u32 width, u32 height) {
        std::vector<u32> pixels((size_t)width * height, 0x12345678);
        const u32 dims[2] = {width, height};
        void* levels[1] = {pixels.data()};
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB8888, dims, levels);
        run->captures.push_back(pixels);
        return Describe(pixels);
    }
    // The viewport the device draws with, from the top of the target in
    // pixels: Direct3D's as the fake holds it, GL's turned over.
    std::string Viewport(u32 targetHeight) {
        i32 v[4] = {};
        if (m_interface == DDI_INTERFACE_DX9) {
            const D3dViewport d = FakeD3dViewport();
            v[0] = (i32)d.x, v[1] = (i32)d.y, v[2] = (i32)d.width, v[3] = (i32)d.height;
        } else {
            GLint g[4] = {};
            glGetIntegerv(GL_VIEWPORT, g);
            v[0] = g[0], v[1] = (i32)targetHeight - g[1] - g[3], v[2] = g[2], v[3] = g[3];
        }
        return "viewport " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " " +
               std::to_string(v[3]);
    }
    std::string Flush() { return "flush " + std::to_string(GrDeviceFlush(m_device)); }
    std::string Resets() { return "resets " + std::to_string(GrDeviceGetResetCount(m_device)); }
    void Clear(u32 flags, u32 color) { GrDeviceClear(m_device, flags, &color); }

    SceneRun RunScene(u32 interfaceId) {
        SceneRun run;
        m_interface = interfaceId;
        m_device = GrDeviceCreate(interfaceId, 0, nullptr);
        if (!m_device) {
            ADD_FAILURE() << "no device on interface " << interfaceId;
            return run;
        }
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 10);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, 20);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_WIDTH, WIDTH);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, HEIGHT);
        const std::string validated = "validate " + std::to_string(GrDeviceValidate(m_device));
        Answer(&run, "settings 320 x 240 windowed", validated + ", " + Resets() + ", " + Viewport(HEIGHT));

        Clear(DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH | DDI_CLEAR_STENCIL, 0xFF336699);
        const std::string cleared = Flush();
        Answer(&run, "clear 0xff336699", cleared + ", " + Capture(&run, WIDTH, HEIGHT));

        // A viewport limits drawing; a clear still fills the whole target.
        const float viewport[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        GrDeviceSetViewport(m_device, viewport);
        Clear(DDI_CLEAR_COLOR, 0xFFCC3300);
        const std::string viewportCleared = Flush();
        Answer(&run, "viewport (0.25, 0.5) to (0.75, 1), clear 0xffcc3300",
               viewportCleared + ", " + Viewport(HEIGHT) + ", " + Capture(&run, WIDTH, HEIGHT));

        // State that answers without drawing.
        const u32 fog = 0xFF808080;
        GrDeviceSetFog(m_device, &fog, 10.0f, 100.0f);
        GrDeviceSetFogHeight(m_device, 0.0f, 50.0f);
        const float plane[1][4] = {{0.0f, 1.0f, 0.0f, -2.0f}};
        GrDeviceSetClipPlanes(m_device, 1, plane);
        DdiCmdSetLight light = {};
        light.slot = 3;
        light.light[0] = 1;  // omni
        const float words[11] = {1, 0.5f, 0.25f, 0.1f, 0.1f, 0.1f, 5, 6, 7, 1, 40};
        std::memcpy(&light.light[1], words, sizeof words);
        GrDeviceQueueRecord(Id(), 2, DDI_CMD_SET_LIGHT, light);
        const std::string stated = Flush();
        Answer(&run, "fog, height fog, one clip plane, a light",
               stated + ", " + Capture(&run, WIDTH, HEIGHT));

        // A translucent colour keeps its alpha; captures smaller and larger
        // than the back buffer get what both share, the rest left alone.
        Clear(DDI_CLEAR_COLOR, 0x80402010);
        const std::string translucent = Flush();
        Answer(&run, "clear 0x80402010", translucent + ", " + Capture(&run, WIDTH, HEIGHT));
        Answer(&run, "capture 160 x 120", Capture(&run, WIDTH / 2, HEIGHT / 2));
        Answer(&run, "capture 400 x 300", Capture(&run, 400, 300));
        GrDeviceEndFrame(m_device);
        Answer(&run, "present", "frames " + std::to_string(GrDeviceGetFrameCount(m_device)));

        // A render target drawn into and read back, the back buffer left as it was.
        Clear(DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xFF104080);
        const std::string frame2 = Flush();
        const u32 dims[2] = {TARGET, TARGET};
        HGrTexture target = GrTextureCreateRenderTarget(dims, 1);
        GrDeviceSetRenderTarget(m_device, target, 1, nullptr);
        Clear(DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xFF20C040);
        const std::string targetCleared = Flush();
        Answer(&run, "clear 0xff104080, target 64 x 64 cleared 0xff20c040",
               frame2 + ", " + targetCleared + ", " + Viewport(TARGET) + ", " + Capture(&run, TARGET, TARGET));
        GrDeviceSetRenderTarget(m_device, nullptr, 1, nullptr);
        const std::string back = Flush();
        Answer(&run, "back to the back buffer", back + ", " + Viewport(HEIGHT) + ", " + Capture(&run, WIDTH, HEIGHT));

        // The back buffer copied into a target of its size.
        const u32 screen[2] = {WIDTH, HEIGHT};
        HGrTexture copy = GrTextureCreateRenderTarget(screen, 0);
        const int copied = GrDeviceCopyBackBuffer(m_device, copy);
        GrDeviceSetRenderTarget(m_device, copy, 0, nullptr);
        Answer(&run, "back buffer copied into a 320 x 240 target",
               "copy " + std::to_string(copied) + ", " + Capture(&run, WIDTH, HEIGHT));
        // That target has no alpha: a translucent clear reads back opaque.
        Clear(DDI_CLEAR_COLOR, 0x40112233);
        const std::string opaque = Flush();
        Answer(&run, "target without alpha cleared 0x40112233",
               opaque + ", " + Capture(&run, WIDTH, HEIGHT));
        GrDeviceSetRenderTarget(m_device, nullptr, 1, nullptr);
        Answer(&run, "back buffer copied into the 64 x 64 target",
               "copy " + std::to_string(GrDeviceCopyBackBuffer(m_device, target)));
        GrDeviceEndFrame(m_device);
        Answer(&run, "present", "frames " + std::to_string(GrDeviceGetFrameCount(m_device)));

        // The front end's reset: the viewport stays, the targets draw again.
        GrDeviceReset(m_device);
        Answer(&run, "GrDeviceReset", Resets());
        Clear(DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH | DDI_CLEAR_STENCIL, 0xFFF0E0D0);
        const std::string afterReset = Flush();
        Answer(&run, "clear 0xfff0e0d0", afterReset + ", " + Viewport(HEIGHT) + ", " + Capture(&run, WIDTH, HEIGHT));
        GrDeviceSetRenderTarget(m_device, target, 1, nullptr);
        Clear(DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, 0xFF800000);
        const std::string targetAgain = Flush();
        Answer(&run, "target cleared 0xff800000",
               targetAgain + ", " + Viewport(TARGET) + ", " + Capture(&run, TARGET, TARGET));
        // A reset while the target is set leaves it set. The back buffer
        // holds nothing defined after a reset until it is cleared.
        GrDeviceReset(m_device);
        Clear(DDI_CLEAR_COLOR, 0xFF00FF00);
        const std::string resetInTarget = Flush();
        Answer(&run, "GrDeviceReset with the target set, cleared 0xff00ff00",
               resetInTarget + ", " + Resets() + ", " + Viewport(TARGET) + ", " + Capture(&run, TARGET, TARGET));
        GrDeviceSetRenderTarget(m_device, nullptr, 1, nullptr);
        GrDeviceEndFrame(m_device);
        Answer(&run, "present", "frames " + std::to_string(GrDeviceGetFrameCount(m_device)) + ", " + Resets());

        HandleClose(copy);
        HandleClose(target);
        Close();
        Step("destroy");
        return run;
    }
};

TEST_F(Dx9Scene, BothBackEndsGiveTheFrontEndTheSameAnswersAndPixels) {
    const SceneRun d3d = RunScene(DDI_INTERFACE_DX9);
    ExpectGolden("Dx9Scene", m_text);

    // OpenGL ES 3 on llvmpipe into a pbuffer of the scene's size.
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
    IGlSetSurfaceless(WIDTH, HEIGHT);
    const SceneRun gl = RunScene(DDI_INTERFACE_GLES3);
    EXPECT_EQ(d3d.answers, gl.answers);
    ASSERT_EQ(d3d.captures.size(), gl.captures.size());
    for (std::size_t i = 0; i < d3d.captures.size(); ++i)
        EXPECT_TRUE(d3d.captures[i] == gl.captures[i]) << "capture " << i;
}

// The device's own frame graph on the overlay at 1024 x 768: drawn at every
// present and into every read-back, its samples on the ring, and Alt
// characters reaching it through the device's window events.
TEST_F(Dx9Scene, OverlayIsDrawnByThePresentAndTheReadBack) {
    ASSERT_NE(Create(), nullptr);
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 1024);
    SetSetting(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 768);
    ASSERT_TRUE(GrDeviceValidate(m_device));
    ASSERT_EQ(Context()->backBufferDesc.width, 1024u);
    ASSERT_EQ(Context()->backBufferDesc.height, 768u);
    FakeD3dTakeLog();
    GrDeviceShowPerf(m_device, true);
    EXPECT_TRUE(GrDeviceFlush(m_device));
    Step("show the overlay");

    // Frame 1 makes the graph with its first sample, which is not recorded;
    // its present lays the graph out and draws it.
    ExeTimeTestStep(40);
    GrDeviceEndFrame(m_device);
    Step("frame 1: the frame graph made, laid out and drawn");
    DxPerfHud* hud = Context()->perfHud;
    ASSERT_NE(hud, nullptr);
    u32 graphId = 0;
    for (u32 id = 1; id < hud->graphs.Count(); ++id)
        if (hud->graphs[id])
            graphId = id;
    ASSERT_NE(graphId, 0u);
    const DxPerfGraph* graph = hud->graphs[graphId];

    // Frame 2's sample of 20 ms is the ring's first: a fifth of the range up from the bottom.
    ExeTimeTestStep(20);
    const std::size_t before = FakeD3dUpDraws().size();
    GrDeviceEndFrame(m_device);
    Step("frame 2: a sample, drawn");
    const std::vector<FakeD3dUpDraw> draws(FakeD3dUpDraws().begin() + (std::ptrdiff_t)before,
                                           FakeD3dUpDraws().end());
    ASSERT_EQ(draws.size(), 6u) << "lines, two rings, scale, headings and series names";
    auto vertices = [](const FakeD3dUpDraw& draw) {
        std::vector<DxPerfColoredVertex> out(draw.vertices.size() / sizeof(DxPerfColoredVertex));
        std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(DxPerfColoredVertex));
        return out;
    };
    const std::vector<DxPerfColoredVertex> lines = vertices(draws[0]);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0].x, 4.0f);
    EXPECT_EQ(lines[0].y, 154.0f);
    EXPECT_EQ(lines[1].y, 614.0f);
    EXPECT_EQ(lines[3].x, 836.0f) << "the plot from x 4 to 836";
    const DxPerfColoredVertex legend = lines[lines.size() - 8];
    EXPECT_EQ(legend.x, 900.0f);
    EXPECT_EQ(lines[lines.size() - 3].x, 1020.0f) << "the legend from x 900 to 1020";
    for (u32 ring = 1; ring <= 2; ++ring) {
        const std::vector<DxPerfColoredVertex> samples = vertices(draws[ring]);
        ASSERT_EQ(samples.size(), 416u);
        EXPECT_EQ(samples[0].x, 4.0f);
        EXPECT_EQ(samples[415].x, 834.0f);
    }
    EXPECT_FLOAT_EQ(vertices(draws[1])[0].y, 154.0f + 460.0f * 0.8f);
    EXPECT_FLOAT_EQ(vertices(draws[1])[1].y, 614.0f) << "not sampled yet";
    DxPerfTexturedVertex scale = {};
    std::memcpy(&scale, draws[3].vertices.data(), sizeof scale);
    EXPECT_EQ(scale.x, 837.0f);
    using Rows = std::vector<std::u16string>;
    EXPECT_EQ(FakeD3dGet().textRows,
              (std::vector<Rows>{{u"Time", u"Smooth time"},
                                 {u"Frame Time (ms)", u"Legend", u"Toggles"},
                                 {u"10", u"20", u"30", u"40", u"50", u"60", u"70", u"80", u"90", u"100"}}));
    const std::pair<D3dTexture*, u32> labels[] = {
        {graph->headingTexture, 64}, {graph->scaleTexture, 256}, {graph->seriesTexture, 32}};
    for (const auto& [texture, height] : labels) {
        const FakeD3dPixels pixels = FakeD3dTexturePixels(texture, 0, 0);
        EXPECT_EQ(pixels.width, 128u);
        EXPECT_EQ(pixels.height, height);
    }

    // The capture draws the overlay too.
    std::vector<u32> pixels(1024 * 768);
    const u32 dims[2] = {1024, 768};
    void* levels[1] = {pixels.data()};
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB8888, dims, levels);
    Step("capture: the overlay drawn before the back buffer is read");
    EXPECT_EQ(FakeD3dUpDraws().size(), before + 12);
    ExpectGolden("Dx9SceneOverlay", m_text);

    // Alt+'w' flips the bit Alt+'0' flips.
    auto mask = [&] {
        const wchar* title = nullptr;
        const wchar* const* names = nullptr;
        const u32* colors = nullptr;
        const wchar* const* toggles = nullptr;
        u32 count = 0, toggleCount = 0, toggleMask = 0;
        float range[2];
        IDxCallbacks().PerfGraphGetInfo(graphId, &title, &names, &count, &colors, range, &toggleCount, &toggles,
                                        &toggleMask);
        return toggleMask;
    };
    auto alt = [&](char ch) {
        const Win32WindowEvent event = {WIN_EVENT_SYS_CHAR, {ch, 0}, Context()->devWindow};
        IDxDeviceOnWindowEvent(&event, Context());
        return mask();
    };
    const u32 start = mask();
    EXPECT_EQ(alt('w'), start ^ 1);
    EXPECT_EQ(alt('0'), start);
    EXPECT_EQ(alt('0'), start ^ 1);
    EXPECT_EQ(alt('w'), start);
}

}  // namespace
