// The performance overlay on the recording device: its layout at 1024 x 768
// read from the recorded vertex lists, the label textures and their texts,
// samples on the ring, narrow and resized back buffers, Tab and Alt toggles,
// destroyed graphs and failing device calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Engine/Gr/Dx9/Private/Dx9PerfHud.h"
#include "Fakes/FakeD3d9.h"

using IDx9::DxPerfColoredVertex;
using IDx9::DxPerfGraph;
using IDx9::DxPerfHud;
using IDx9::DxPerfTexturedVertex;

namespace {

constexpr u32 DEVICE_ID = 7;
constexpr u32 WHITE = 0xFFFFFFFF;
constexpr u32 GREY = 0xFF7F7F7F;
constexpr u32 OFF = 0xFFC0C0C0;
constexpr u32 BLUE = 0xFF4040FF;
constexpr u32 YELLOW = 0xFFFFFF00;

// What the front end knows of a graph.
struct ScriptGraph {
    std::u16string title;
    std::vector<std::u16string> series;
    std::vector<u32> colors;
    float range[2] = {0, 100};
    std::vector<std::u16string> toggles;
    u32 mask = 0;
    std::vector<const wchar*> seriesPtrs, togglePtrs;
};

struct Script {
    std::map<u32, ScriptGraph> graphs;
    std::vector<std::pair<u32, u32>> realised;  // (device id, id) of id type 6
    std::vector<std::pair<u32, u32>> masks;     // (graph id, mask)
    u32 otherRealised = 0;
};

Script& S() {
    static Script s_script;
    return s_script;
}

void GetInfo(u32 graphId, const wchar** title, const wchar* const** seriesNames, u32* seriesCount,
             const u32** seriesColors, float range[2], u32* toggleCount, const wchar* const** toggleNames,
             u32* toggleMask) {
    auto it = S().graphs.find(graphId);
    if (it == S().graphs.end()) {
        *title = nullptr;
        *seriesNames = *toggleNames = nullptr;
        *seriesCount = *toggleCount = *toggleMask = 0;
        *seriesColors = nullptr;
        range[0] = range[1] = 0;
        return;
    }
    ScriptGraph& g = it->second;
    g.seriesPtrs.clear();
    for (const std::u16string& name : g.series)
        g.seriesPtrs.push_back(name.c_str());
    g.togglePtrs.clear();
    for (const std::u16string& name : g.toggles)
        g.togglePtrs.push_back(name.c_str());
    *title = g.title.c_str();
    *seriesNames = g.seriesPtrs.data();
    *seriesCount = (u32)g.series.size();
    *seriesColors = g.colors.data();
    range[0] = g.range[0];
    range[1] = g.range[1];
    *toggleCount = (u32)g.toggles.size();
    *toggleNames = g.togglePtrs.data();
    *toggleMask = g.mask;
}

void SetToggleMask(u32 graphId, u32 mask) {
    S().masks.push_back({graphId, mask});
}

void MarkRealised(u32 deviceId, u32 idType, u32 id) {
    if (idType == DDI_ID_PERF_GRAPH)
        S().realised.push_back({deviceId, id});
    else
        ++S().otherRealised;
}

ScriptGraph FrameGraph() {
    ScriptGraph g;
    g.title = u"Frame Time (ms)";
    g.series = {u"Time", u"Smooth time"};
    g.colors = {BLUE, YELLOW};
    g.toggles = {u"Fog", u"Sky", u"Water"};
    g.mask = 0x5;
    return g;
}

ScriptGraph OneSeries(float min, float max) {
    ScriptGraph g;
    g.title = u"Load";
    g.series = {u"Busy"};
    g.colors = {BLUE};
    g.range[0] = min;
    g.range[1] = max;
    return g;
}

template <class V>
std::vector<V> Vertices(const FakeD3dUpDraw& draw) {
    std::vector<V> out(draw.vertices.size() / sizeof(V));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(V));
    return out;
}

struct Segment {
    float x0, y0, x1, y1;
    u32 color;
};

// A rectangle's outline: left edge down, bottom edge right, right edge up, top edge left.
void Box(std::vector<Segment>* out, float x0, float bottom, float x1, float top, u32 color) {
    out->push_back({x0, top, x0, bottom, color});
    out->push_back({x0, bottom, x1, bottom, color});
    out->push_back({x1, bottom, x1, top, color});
    out->push_back({x1, top, x0, top, color});
}

void ExpectSegments(const std::vector<DxPerfColoredVertex>& lines, const std::vector<Segment>& expected) {
    ASSERT_EQ(lines.size(), expected.size() * 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DxPerfColoredVertex& a = lines[2 * i];
        const DxPerfColoredVertex& b = lines[2 * i + 1];
        const Segment& e = expected[i];
        SCOPED_TRACE(testing::Message() << "segment " << i);
        EXPECT_FLOAT_EQ(a.x, e.x0);
        EXPECT_FLOAT_EQ(a.y, e.y0);
        EXPECT_FLOAT_EQ(b.x, e.x1);
        EXPECT_FLOAT_EQ(b.y, e.y1);
        EXPECT_EQ(a.color, e.color);
        EXPECT_EQ(b.color, e.color);
        EXPECT_EQ(a.z, 0.0f);
        EXPECT_EQ(a.rhw, 1.0f);
    }
}

// One text quad: its corner, row, the texture's rows-to-v step and colour.
void ExpectQuad(const std::vector<DxPerfTexturedVertex>& quads, u32 index, float x, float y, u32 row, float rowV,
                u32 color) {
    ASSERT_GE(quads.size(), (index + 1) * 6);
    const float vTop = (float)row * rowV, vBottom = vTop + rowV;
    const float expected[6][4] = {{x, y, 0, vTop},         {x + 128, y, 1, vTop}, {x, y + 16, 0, vBottom},
                                  {x, y + 16, 0, vBottom}, {x + 128, y, 1, vTop}, {x + 128, y + 16, 1, vBottom}};
    for (u32 k = 0; k < 6; ++k) {
        const DxPerfTexturedVertex& v = quads[index * 6 + k];
        SCOPED_TRACE(testing::Message() << "quad " << index << " vertex " << k);
        EXPECT_FLOAT_EQ(v.x, expected[k][0]);
        EXPECT_FLOAT_EQ(v.y, expected[k][1]);
        EXPECT_FLOAT_EQ(v.u, expected[k][2]);
        EXPECT_FLOAT_EQ(v.v, expected[k][3]);
        EXPECT_EQ(v.color, color);
        EXPECT_EQ(v.rhw, 1.0f);
    }
}

u32 Texel(const FakeD3dPixels& pixels, u32 x, u32 y) {
    u32 texel = 0;
    std::memcpy(&texel, pixels.bytes.data() + y * pixels.pitch + x * 4, 4);
    return texel;
}

class Dx9PerfHudTest : public testing::Test {
protected:
    void SetUp() override {
        FakeD3dReset();
        S() = {};
        FakeD3dGet().adapters.push_back(
            FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Recording adapter"));
        m_module = D3d9Load();
        ASSERT_NE(m_module, nullptr);
        m_d3d = D3d9GetCreate(m_module)(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3dPresentParams params = Params(1024, 768);
        ASSERT_EQ(
            m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device),
            D3D_OK);
        m_context = std::make_unique<DxContext>();
        m_context->deviceId = DEVICE_ID;
        m_context->device = m_device;

        GrDdiCallbacks callbacks = {};
        callbacks.PerfGraphGetInfo = GetInfo;
        callbacks.PerfGraphSetToggleMask = SetToggleMask;
        callbacks.IdMarkRealised = MarkRealised;
        IDxSetCallbacks(callbacks);
    }

    void TearDown() override {
        IDxPerfHudDestroy(m_context->perfHud);
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        if (m_module)
            D3dUnload(m_module);
        // The hud released every label texture it made.
        EXPECT_EQ(FakeD3dLiveObjects(), 0u);
        IDxSetCallbacks(GrDdiCallbacks{});
    }

    static D3dPresentParams Params(u32 width, u32 height) {
        D3dPresentParams params = {};
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        params.backBufferFormat = D3DFMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        params.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return params;
    }

    void Resize(u32 width, u32 height) {
        D3dPresentParams params = Params(width, height);
        ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    }

    DxPerfHud* Hud() {
        if (!m_context->perfHud)
            m_context->perfHud = IDxPerfHudCreate(m_device);
        return m_context->perfHud;
    }

    DxPerfGraph* Graph(u32 id) {
        DxPerfHud* hud = Hud();
        return id < hud->graphs.Count() ? hud->graphs[id] : nullptr;
    }

    void Sample(u32 id, std::vector<float> values) {
        m_values = std::move(values);
        const DdiCmdPerfGraph cmd = {{sizeof cmd, DDI_CMD_PERF_GRAPH}, id, m_values.data()};
        EXPECT_EQ(IDxPerfHudGraphSample(m_context.get(), &cmd.hdr), 0u);
    }

    // The DrawPrimitiveUP calls of one overlay frame.
    std::vector<FakeD3dUpDraw> Frame() {
        const std::size_t before = FakeD3dUpDraws().size();
        IDxPerfHudDraw(Hud(), m_device);
        const std::vector<FakeD3dUpDraw>& all = FakeD3dUpDraws();
        return std::vector<FakeD3dUpDraw>(all.begin() + (std::ptrdiff_t)before, all.end());
    }

    static u64 Count(const std::string& call) { return FakeD3dGet().counts[call]; }

    D3dModule* m_module = nullptr;
    D3d9* m_d3d = nullptr;
    D3dDevice* m_device = nullptr;
    std::unique_ptr<DxContext> m_context;
    std::vector<float> m_values;
};

TEST_F(Dx9PerfHudTest, LaysOutAGraphAt1024By768) {
    S().graphs[3] = FrameGraph();
    Hud();
    Sample(3, {50, 50});
    DxPerfGraph* graph = Graph(3);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(S().realised, (std::vector<std::pair<u32, u32>>{{DEVICE_ID, 3}}));
    // The first sample makes the graph; its rings wait for the first layout.
    ASSERT_EQ(graph->rings.Count(), 2u);
    EXPECT_EQ(graph->rings[0].Count(), 0u);

    const u64 scenes = Count("BeginScene");
    const std::vector<FakeD3dUpDraw> draws = Frame();
    EXPECT_EQ(Count("BeginScene"), scenes + 1);
    EXPECT_EQ(Count("EndScene"), Count("BeginScene"));
    ASSERT_EQ(draws.size(), 7u);

    // Plot outline, nine grid lines, the legend box, the toggles box with a
    // check box per toggle and marks for toggles 0 and 2 (mask 0x5).
    EXPECT_EQ(draws[0].type, (u32)D3DPT_LINELIST);
    EXPECT_EQ(draws[0].fvf, 0x44u);
    EXPECT_EQ(draws[0].stride, 20u);
    std::vector<Segment> lines = {
        {4, 154, 4, 614, WHITE}, {4, 614, 836, 614, WHITE}, {836, 614, 836, 154, WHITE}, {836, 154, 4, 154, WHITE}};
    for (u32 i = 1; i <= 9; ++i)
        lines.push_back({5, 154 + 46.0f * (float)i, 836, 154 + 46.0f * (float)i, GREY});
    Box(&lines, 900, 186, 1020, 154, WHITE);
    Box(&lines, 900, 266, 1020, 206, WHITE);
    const float third = 902 + 16.0f / 3;
    for (u32 i = 0; i < 3; ++i) {
        const float y = 208 + 20.0f * (float)i;
        Box(&lines, 902, y + 16, 918, y, WHITE);
        if (i != 1) {
            lines.push_back({903, y + 8, third, y + 14, WHITE});
            lines.push_back({third, y + 14, 917, y + 1, WHITE});
        }
    }
    EXPECT_EQ(draws[0].primitives, (u32)lines.size());
    ExpectSegments(Vertices<DxPerfColoredVertex>(draws[0]), lines);

    // 416 samples per ring at x = 4, 6, ..., 834, all on the bottom edge.
    for (u32 s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const FakeD3dUpDraw& ring = draws[1 + s];
        EXPECT_EQ(ring.type, (u32)D3DPT_LINESTRIP);
        EXPECT_EQ(ring.fvf, 0x44u);
        EXPECT_EQ(ring.primitives, 415u);
        const std::vector<DxPerfColoredVertex> v = Vertices<DxPerfColoredVertex>(ring);
        ASSERT_EQ(v.size(), 416u);
        for (u32 k = 0; k < 416; ++k) {
            ASSERT_FLOAT_EQ(v[k].x, 4 + 2.0f * (float)k);
            ASSERT_FLOAT_EQ(v[k].y, 614);
            ASSERT_EQ(v[k].color, s ? YELLOW : BLUE);
        }
        EXPECT_FLOAT_EQ(v.back().x, 834);
    }

    // The label quads: scale, headings, series names, toggles.
    const D3dTexture* textures[4] = {graph->scaleTexture, graph->headingTexture, graph->seriesTexture,
                                     graph->toggleTexture};
    const u32 quadCounts[4] = {10, 3, 2, 3};
    for (u32 d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        ASSERT_NE(textures[d], nullptr);
        EXPECT_EQ(draws[3 + d].type, (u32)D3DPT_TRIANGLELIST);
        EXPECT_EQ(draws[3 + d].fvf, 0x144u);
        EXPECT_EQ(draws[3 + d].stride, 28u);
        EXPECT_EQ(draws[3 + d].primitives, quadCounts[d] * 2);
        EXPECT_EQ(draws[3 + d].texture, FakeD3dName(textures[d]));
    }
    const auto scale = Vertices<DxPerfTexturedVertex>(draws[3]);
    for (u32 j = 0; j < 10; ++j)
        ExpectQuad(scale, j, 837, 146 + 46.0f * (float)j, 9 - j, 1.0f / 16, WHITE);
    const auto headings = Vertices<DxPerfTexturedVertex>(draws[4]);
    ExpectQuad(headings, 0, 5, 138, 0, 0.25f, WHITE);
    ExpectQuad(headings, 1, 901, 138, 1, 0.25f, WHITE);
    ExpectQuad(headings, 2, 901, 190, 2, 0.25f, WHITE);
    const auto series = Vertices<DxPerfTexturedVertex>(draws[5]);
    ExpectQuad(series, 0, 902, 154, 0, 0.5f, BLUE);
    ExpectQuad(series, 1, 902, 170, 1, 0.5f, YELLOW);
    const auto toggles = Vertices<DxPerfTexturedVertex>(draws[6]);
    ExpectQuad(toggles, 0, 920, 208, 0, 0.25f, WHITE);
    ExpectQuad(toggles, 1, 920, 228, 1, 0.25f, OFF);
    ExpectQuad(toggles, 2, 920, 248, 2, 0.25f, WHITE);

    // The texts: series, toggles and headings with the graph, the scale at the first layout.
    using Rows = std::vector<std::u16string>;
    EXPECT_EQ(FakeD3dGet().textRows,
              (std::vector<Rows>{{u"Time", u"Smooth time"},
                                 {u"Fog", u"Sky", u"Water"},
                                 {u"Frame Time (ms)", u"Legend", u"Toggles"},
                                 {u"10", u"20", u"30", u"40", u"50", u"60", u"70", u"80", u"90", u"100"}}));
    const u32 heights[4] = {256, 64, 32, 64};
    for (u32 d = 0; d < 4; ++d) {
        const FakeD3dPixels pixels = FakeD3dTexturePixels(const_cast<D3dTexture*>(textures[d]), 0, 0);
        EXPECT_EQ(pixels.width, 128u) << d;
        EXPECT_EQ(pixels.height, heights[d]) << d;
        EXPECT_EQ(pixels.format, (u32)D3DFMT_A8R8G8B8) << d;
    }

    // A later frame at the same size lays nothing out again and makes no texture.
    const u64 textures0 = Count("CreateTexture");
    EXPECT_EQ(Frame().size(), 7u);
    EXPECT_EQ(Count("CreateTexture"), textures0);
    EXPECT_EQ(FakeD3dGet().textRows.size(), 4u);
}

TEST_F(Dx9PerfHudTest, LabelTexelsAreWhiteWithTheTextAsAlpha) {
    S().graphs[1] = FrameGraph();
    Hud();
    Sample(1, {0, 0});
    const FakeD3dPixels pixels = FakeD3dTexturePixels(Graph(1)->headingTexture, 0, 0);
    ASSERT_EQ(pixels.height, 64u);
    // "Frame Time (ms)" is 15 cells of 8, "Legend" 6, "Toggles" 7; row 3 is empty.
    const struct {
        u32 x, y, texel;
    } cases[] = {{0, 0, 0xFFFFFFFF},   {119, 15, 0xFFFFFFFF}, {120, 0, 0x00FFFFFF},
                 {47, 16, 0xFFFFFFFF}, {48, 31, 0x00FFFFFF},  {55, 32, 0xFFFFFFFF},
                 {56, 40, 0x00FFFFFF}, {0, 48, 0x00FFFFFF},   {127, 63, 0x00FFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(Texel(pixels, c.x, c.y), c.texel) << c.x << ", " << c.y;

    // Without the text step the label is white and clear.
    FakeD3dGet().gdiWorks = false;
    D3dTexture* blank = IDxPerfLabelTexture(m_device, 5, nullptr);
    ASSERT_NE(blank, nullptr);
    const FakeD3dPixels empty = FakeD3dTexturePixels(blank, 0, 0);
    EXPECT_EQ(empty.height, 128u);  // 5 rows of 16 round up to 128
    EXPECT_EQ(Texel(empty, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Texel(empty, 127, 127), 0x00FFFFFFu);
    blank->Release();

    // A level that cannot be locked leaves the texture unfilled, but it is still the label.
    FakeD3dGet().gdiWorks = true;
    FakeD3dFailNext("LockRect", 1, D3DERR_INVALIDCALL);
    const u64 unlocks = Count("UnlockRect");
    const u32 rows = 1;
    const wchar* const text[rows] = {u"x"};
    D3dTexture* unfilled = IDxPerfLabelTexture(m_device, rows, text);
    ASSERT_NE(unfilled, nullptr);
    EXPECT_EQ(Count("UnlockRect"), unlocks);
    EXPECT_EQ(Texel(FakeD3dTexturePixels(unfilled, 0, 0), 0, 0) >> 24, 0u);
    unfilled->Release();
    EXPECT_EQ(IDxPerfLabelHeight(4), 64u);
    EXPECT_EQ(IDxPerfLabelHeight(1), 16u);
}

TEST_F(Dx9PerfHudTest, ScaleValuesFollowTheRange) {
    const struct {
        float min, max;
        std::vector<std::u16string> rows;
    } cases[] = {
        {0, 100, {u"10", u"20", u"30", u"40", u"50", u"60", u"70", u"80", u"90", u"100"}},
        {0, 0.5f, {u"0.05", u"0.10", u"0.15", u"0.20", u"0.25", u"0.30", u"0.35", u"0.40", u"0.45", u"0.50"}},
        {-50, 50, {u"-40", u"-30", u"-20", u"-10", u"0", u"10", u"20", u"30", u"40", u"50"}},
        {0, 1, {u"0.10", u"0.20", u"0.30", u"0.40", u"0.50", u"0.60", u"0.70", u"0.80", u"0.90", u"1.00"}},
    };
    Hud();
    u32 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        S().graphs[id] = OneSeries(c.min, c.max);
        Sample(id, {0});
        m_context->perfHud->currentGraph = id;
        ASSERT_EQ(Frame().size(), 5u);
        EXPECT_EQ(FakeD3dGet().textRows.back(), c.rows);
        ++id;
    }
}

TEST_F(Dx9PerfHudTest, SamplesWriteTheRingInPlaceWithinTheRange) {
    S().graphs[2] = FrameGraph();
    S().graphs[4] = OneSeries(5, 5);
    Hud();
    Sample(2, {50, 50});
    Sample(2, {50, 50});  // not laid out yet: dropped
    Frame();
    DxPerfGraph* graph = Graph(2);
    EXPECT_EQ(graph->cursor, 0u);

    Sample(2, {150, -20});  // above max: top edge; below min: bottom edge
    Sample(2, {50, 75});
    Sample(2, {0, 100});
    EXPECT_EQ(graph->cursor, 3u);
    const std::vector<FakeD3dUpDraw> draws = Frame();
    ASSERT_EQ(draws.size(), 7u);
    const auto ring0 = Vertices<DxPerfColoredVertex>(draws[1]);
    const auto ring1 = Vertices<DxPerfColoredVertex>(draws[2]);
    ASSERT_EQ(ring0.size(), 416u);
    const float expected0[4] = {154, 384, 614, 614}, expected1[4] = {614, 269, 154, 614};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(ring0[k].y, expected0[k]) << k;
        EXPECT_FLOAT_EQ(ring1[k].y, expected1[k]) << k;
        EXPECT_FLOAT_EQ(ring0[k].x, 4 + 2.0f * (float)k);
    }

    // The trace does not scroll: after a whole ring the cursor is back at the left.
    for (u32 k = 3; k < 416; ++k)
        Sample(2, {100, 0});
    EXPECT_EQ(graph->cursor, 0u);
    Sample(2, {0, 100});
    EXPECT_EQ(graph->cursor, 1u);
    const std::vector<FakeD3dUpDraw> again = Frame();
    // The newest sample overwrites the oldest; the rest stay where they are.
    const auto wrapped = Vertices<DxPerfColoredVertex>(again[1]);
    EXPECT_FLOAT_EQ(wrapped[0].y, 614);
    EXPECT_FLOAT_EQ(wrapped[1].y, 384);
    EXPECT_FLOAT_EQ(wrapped[415].y, 154);

    // An empty range draws on the bottom edge.
    Sample(4, {5});
    m_context->perfHud->currentGraph = 4;
    Frame();
    Sample(4, {5});
    Sample(4, {100});
    const std::vector<FakeD3dUpDraw> flat = Frame();
    ASSERT_EQ(flat.size(), 5u);
    const auto ring = Vertices<DxPerfColoredVertex>(flat[1]);
    EXPECT_EQ(ring[0].y, 614.0f);
    EXPECT_EQ(ring[1].y, 614.0f);
}

TEST_F(Dx9PerfHudTest, ResizingRebuildsTheRingsAndRestartsTheCursor) {
    S().graphs[1] = FrameGraph();
    Hud();
    Sample(1, {0, 0});
    Frame();
    DxPerfGraph* graph = Graph(1);
    for (u32 k = 0; k < 300; ++k)
        Sample(1, {50, 50});
    EXPECT_EQ(graph->cursor, 300u);

    Resize(600, 400);
    std::vector<FakeD3dUpDraw> draws = Frame();
    ASSERT_EQ(draws.size(), 7u);
    // plotHeight 240, top 80, bottom 320, right 412; 204 samples per ring.
    EXPECT_EQ(draws[1].primitives, 203u);
    const auto ring = Vertices<DxPerfColoredVertex>(draws[1]);
    ASSERT_EQ(ring.size(), 204u);
    EXPECT_FLOAT_EQ(ring[0].y, 320);
    EXPECT_FLOAT_EQ(ring[203].x, 410);
    const auto lines = Vertices<DxPerfColoredVertex>(draws[0]);
    ExpectSegments(
        {lines.begin(), lines.begin() + 8},
        {{4, 80, 4, 320, WHITE}, {4, 320, 412, 320, WHITE}, {412, 320, 412, 80, WHITE}, {412, 80, 4, 80, WHITE}});
    // The legend moves with the right edge: x from 476 to 596.
    EXPECT_FLOAT_EQ(Vertices<DxPerfTexturedVertex>(draws[5])[0].x, 478);
    EXPECT_EQ(graph->cursor, 300u);

    // The cursor lies beyond the shorter ring: the trace goes on from the left.
    Sample(1, {100, 100});
    EXPECT_EQ(graph->cursor, 1u);
    draws = Frame();
    EXPECT_FLOAT_EQ(Vertices<DxPerfColoredVertex>(draws[1])[0].y, 80);
    EXPECT_FLOAT_EQ(Vertices<DxPerfColoredVertex>(draws[1])[1].y, 320);
    // The scale texture is made once.
    EXPECT_EQ(FakeD3dGet().textRows.size(), 4u);
}

TEST_F(Dx9PerfHudTest, BackBuffersBelow196PixelsGetNoOverlay) {
    S().graphs[1] = OneSeries(0, 100);
    Hud();
    Sample(1, {0});
    Resize(195, 300);
    const u64 scenes = Count("BeginScene");
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Count("BeginScene"), scenes);
    EXPECT_EQ(Graph(1)->cachedWidth, 0u);
    EXPECT_EQ(Graph(1)->rings[0].Count(), 0u);
    EXPECT_EQ(Graph(1)->scaleTexture, nullptr);

    // At 196 each ring has its two samples.
    Resize(196, 300);
    const std::vector<FakeD3dUpDraw> draws = Frame();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[1].primitives, 1u);
    const auto ring = Vertices<DxPerfColoredVertex>(draws[1]);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_FLOAT_EQ(ring[0].x, 4);
    EXPECT_FLOAT_EQ(ring[1].x, 6);
}

TEST_F(Dx9PerfHudTest, TabWalksTheGraphsAndDestroyingShowsTheNext) {
    DxPerfHud* hud = Hud();
    // Tab with no graph: nothing to show, and the back buffer is not even asked for.
    IDxPerfHudSelect(hud, false);
    IDxPerfHudSelect(hud, true);
    EXPECT_EQ(hud->currentGraph, 0u);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Count("GetBackBuffer"), 0u);

    S().graphs[2] = OneSeries(0, 100);
    S().graphs[5] = OneSeries(0, 10);
    Sample(2, {0});
    Sample(3, {0});  // unknown to the front end: ignored
    Sample(5, {0});
    EXPECT_EQ(Graph(3), nullptr);
    EXPECT_EQ(S().realised, (std::vector<std::pair<u32, u32>>{{DEVICE_ID, 2}, {DEVICE_ID, 5}}));
    EXPECT_EQ(S().otherRealised, 0u);

    // The first frame selects forwards.
    std::vector<FakeD3dUpDraw> draws = Frame();
    EXPECT_EQ(hud->currentGraph, 2u);
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[2].texture, FakeD3dName(Graph(2)->scaleTexture));
    IDxPerfHudSelect(hud, false);
    EXPECT_EQ(hud->currentGraph, 5u);
    IDxPerfHudSelect(hud, false);
    EXPECT_EQ(hud->currentGraph, 2u);
    IDxPerfHudSelect(hud, true);  // 1 and 0 hold none, then from the last entry
    EXPECT_EQ(hud->currentGraph, 5u);
    IDxPerfHudSelect(hud, true);
    EXPECT_EQ(hud->currentGraph, 2u);

    // Ids beyond the array, null entries and unknown ones are left alone.
    IDxPerfHudDestroyGraph(m_context.get(), 99);
    IDxPerfHudDestroyGraph(m_context.get(), 3);
    EXPECT_EQ(hud->currentGraph, 2u);

    IDxPerfHudDestroyGraph(m_context.get(), 2);
    EXPECT_EQ(Graph(2), nullptr);
    EXPECT_EQ(hud->currentGraph, 5u);
    draws = Frame();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[3].texture, FakeD3dName(Graph(5)->headingTexture));

    // The last graph gone: nothing is drawn.
    IDxPerfHudDestroyGraph(m_context.get(), 5);
    EXPECT_TRUE(Frame().empty());
    // A later sample for a destroyed id makes the graph anew.
    Sample(5, {0});
    EXPECT_NE(Graph(5), nullptr);
    EXPECT_EQ(Frame().size(), 5u);
}

TEST_F(Dx9PerfHudTest, AltCharactersFlipToggleBits) {
    S().graphs[1] = FrameGraph();
    S().graphs[1].mask = 0;
    DxPerfHud* hud = Hud();
    // No graph on display yet.
    IDxPerfHudOnChar(hud, '0');
    EXPECT_TRUE(S().masks.empty());

    Sample(1, {0, 0});
    Frame();
    const struct {
        u32 ch;
        u32 bit;  // 32: nothing
    } cases[] = {{'0', 0}, {'9', 9},  {'a', 10}, {'v', 31}, {'w', 0},  {'x', 1},
                 {'z', 3}, {'A', 32}, {'!', 32}, {'{', 32}, {'/', 32}, {':', 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (char)c.ch);
        S().masks.clear();
        IDxPerfHudOnChar(hud, c.ch);
        if (c.bit == 32) {
            EXPECT_TRUE(S().masks.empty());
            EXPECT_EQ(Graph(1)->toggleMask, 0u);
            continue;
        }
        EXPECT_EQ(S().masks, (std::vector<std::pair<u32, u32>>{{1, 1u << c.bit}}));
        IDxPerfHudOnChar(hud, c.ch);
        EXPECT_EQ(Graph(1)->toggleMask, 0u);
    }

    // Alt+'w' turns toggle 0 on as Alt+'0' would: its name turns white and a
    // mark is drawn, while the sampled trace stays.
    Sample(1, {100, 100});
    IDxPerfHudOnChar(hud, 'w');
    EXPECT_EQ(Graph(1)->relayout, 1u);
    std::vector<FakeD3dUpDraw> draws = Frame();
    EXPECT_EQ(Graph(1)->relayout, 0u);
    ASSERT_EQ(draws.size(), 7u);
    const auto toggles = Vertices<DxPerfTexturedVertex>(draws[6]);
    ASSERT_EQ(toggles.size(), 18u);
    EXPECT_EQ(toggles[0].color, WHITE);
    EXPECT_EQ(toggles[6].color, OFF);
    EXPECT_EQ(toggles[12].color, OFF);
    // 33 segments with no toggle on, and two for each check mark.
    EXPECT_EQ(draws[0].primitives, 35u);
    EXPECT_FLOAT_EQ(Vertices<DxPerfColoredVertex>(draws[1])[0].y, 154);

    IDxPerfHudOnChar(hud, '0');
    draws = Frame();
    EXPECT_EQ(draws[0].primitives, 33u);
    EXPECT_EQ(Vertices<DxPerfTexturedVertex>(draws[6])[0].color, OFF);
}

TEST_F(Dx9PerfHudTest, HiddenOverlayKeepsSampling) {
    S().graphs[1] = OneSeries(0, 100);
    DxPerfHud* hud = Hud();
    Sample(1, {0});
    Frame();
    IDxPerfHudSetVisible(hud, false);
    Sample(1, {100});
    EXPECT_TRUE(Frame().empty());
    IDxPerfHudSetVisible(hud, true);
    const std::vector<FakeD3dUpDraw> draws = Frame();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_FLOAT_EQ(Vertices<DxPerfColoredVertex>(draws[1])[0].y, 154);
}

TEST_F(Dx9PerfHudTest, WithoutAHudNothingHappens) {
    S().graphs[1] = OneSeries(0, 100);
    Sample(1, {0});
    EXPECT_EQ(m_context->perfHud, nullptr);
    EXPECT_TRUE(S().realised.empty());
    IDxPerfHudDestroyGraph(m_context.get(), 1);
    // Tab, Alt keys and frames before the overlay was first shown.
    IDxPerfHudSelect(nullptr, false);
    IDxPerfHudOnChar(nullptr, '0');
    IDxPerfHudDraw(nullptr, m_device);
    EXPECT_TRUE(FakeD3dUpDraws().empty());
    EXPECT_TRUE(S().masks.empty());
    EXPECT_EQ(Count("CreateTexture"), 0u);
    IDxPerfHudDestroy(nullptr);
}

TEST_F(Dx9PerfHudTest, FailingDeviceCallsLoseOnlyWhatTheyMake) {
    S().graphs[1] = FrameGraph();
    Hud();
    // The series labels (made first) cannot be created: their quads draw untextured.
    FakeD3dFailNext("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY);
    Sample(1, {0, 0});
    EXPECT_EQ(Graph(1)->seriesTexture, nullptr);
    EXPECT_NE(Graph(1)->toggleTexture, nullptr);
    // The text step is skipped for a texture that does not exist.
    EXPECT_EQ(FakeD3dGet().textRows.size(), 2u);

    // No back buffer: no overlay this frame.
    FakeD3dFailNext("GetBackBuffer", 1, D3DERR_INVALIDCALL);
    const u64 scenes = Count("BeginScene");
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Count("BeginScene"), scenes);

    std::vector<FakeD3dUpDraw> draws = Frame();
    ASSERT_EQ(draws.size(), 7u);
    EXPECT_EQ(draws[5].texture, "");
    EXPECT_EQ(draws[5].primitives, 4u);
}

TEST_F(Dx9PerfHudTest, AGraphWithoutTogglesHasNoTogglesBox) {
    S().graphs[1] = OneSeries(0, 100);
    Hud();
    Sample(1, {0});
    EXPECT_EQ(Graph(1)->toggleTexture, nullptr);
    const std::vector<FakeD3dUpDraw> draws = Frame();
    ASSERT_EQ(draws.size(), 5u);  // lines, one ring, scale, headings, series
    std::vector<Segment> lines = {
        {4, 154, 4, 614, WHITE}, {4, 614, 836, 614, WHITE}, {836, 614, 836, 154, WHITE}, {836, 154, 4, 154, WHITE}};
    for (u32 i = 1; i <= 9; ++i)
        lines.push_back({5, 154 + 46.0f * (float)i, 836, 154 + 46.0f * (float)i, GREY});
    Box(&lines, 900, 170, 1020, 154, WHITE);
    ExpectSegments(Vertices<DxPerfColoredVertex>(draws[0]), lines);
    const auto headings = Vertices<DxPerfTexturedVertex>(draws[3]);
    ASSERT_EQ(headings.size(), 12u);
    ExpectQuad(headings, 1, 901, 138, 1, 0.25f, WHITE);
    // One series row still takes a 16-texel label.
    EXPECT_EQ(FakeD3dTexturePixels(Graph(1)->seriesTexture, 0, 0).height, 16u);
    ExpectQuad(Vertices<DxPerfTexturedVertex>(draws[4]), 0, 902, 154, 0, 1.0f, BLUE);
}

}  // namespace
