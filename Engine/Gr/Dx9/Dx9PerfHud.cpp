// The performance overlay: the front end's graphs drawn over the finished
// frame, one at a time, with a value scale, a legend and the graph's toggles.
#include "Engine/Gr/Dx9/Private/Dx9PerfHud.h"

#include <bit>
#include <cmath>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlStr.h"

using IDx9::DxPerfColoredVertex;
using IDx9::DxPerfGraph;
using IDx9::DxPerfHud;
using IDx9::DxPerfLines;
using IDx9::DxPerfQuads;
using IDx9::DxPerfTexturedVertex;

namespace {

// Collects samples into graphs and draws the chosen one over the frame. IDxPerfHudGraphSample
// creates a graph on its first sample and writes values into one ring of vertices per series.
// IDxPerfHudDraw picks a graph and has PerfDrawGraph lay it out again when the back buffer's size
// or the toggles have changed, then draws lines, curves and text quads. The rings get their length
// from that layout, so samples that arrive before a graph is first drawn are dropped.
constexpr u32 PERF_WHITE = 0xFFFFFFFF;
constexpr u32 PERF_GRID_GREY = 0xFF7F7F7F;
constexpr u32 PERF_TOGGLE_OFF = 0xFFC0C0C0;
constexpr u32 PERF_HEADING_ROWS = 3;
constexpr u32 PERF_SCALE_ROWS = 10;
// Space right of the plot for the legend and the toggles.
constexpr u32 PERF_SIDE_WIDTH = 192;

// The same order as the rect arrays that IDxPerfOutline and IDxPerfCheckMark read, so plot can be
// passed to them directly. Screen y grows downwards, so bottom is the larger number.
enum : u32 { PLOT_LEFT, PLOT_BOTTOM, PLOT_RIGHT, PLOT_TOP };

// Label positions sit on whole pixels.
float PerfFloor(float value) {
    return (float)MathFloorToUnsigned(value);
}

// One row's share of the label texture. The height is rounded up to a power of two, so dividing 1
// by the row count would be wrong: with 16-pixel rows, three rows need 48 pixels, get 64, and each
// takes 0.25.
float PerfRowV(u32 rows) {
    return (float)IDx9::DX_PERF_ROW_HEIGHT / (float)IDxPerfLabelHeight(rows);
}

void PerfAddLine(DxPerfLines* lines, float x0, float y0, float x1, float y1, u32 color) {
    lines->Add({x0, y0, 0, 1.0f, color});
    lines->Add({x1, y1, 0, 1.0f, color});
}

void PerfRelease(D3dTexture** texture) {
    if (*texture)
        (*texture)->Release();
    *texture = nullptr;
}

// The caller must clear its slot in the hud's graph list, which still holds the pointer.
void PerfDestroyGraph(DxPerfGraph* graph) {
    PerfRelease(&graph->headingTexture);
    PerfRelease(&graph->scaleTexture);
    PerfRelease(&graph->seriesTexture);
    PerfRelease(&graph->toggleTexture);
    delete graph;
}

DxPerfGraph* PerfCreateGraph(D3dDevice* device, u32 graphId) {
    const wchar* title = nullptr;
    const wchar* const* seriesNames = nullptr;
    u32 seriesCount = 0;
    const u32* seriesColors = nullptr;
    float range[2] = {};
    u32 toggleCount = 0;
    const wchar* const* toggleNames = nullptr;
    u32 toggleMask = 0;
    IDxCallbacks().PerfGraphGetInfo(graphId, &title, &seriesNames, &seriesCount, &seriesColors, range, &toggleCount,
                                    &toggleNames, &toggleMask);
    // No graph is made without series, so the graphs that exist have at least one ring. The caller
    // drops the sample and asks again at the next one.
    if (!seriesCount)
        return nullptr;

    auto* graph = new DxPerfGraph;
    graph->graphId = graphId;
    graph->minValue = range[0];
    graph->maxValue = range[1];
    graph->seriesCount = seriesCount;
    graph->seriesColors.Append(seriesColors, seriesCount);
    graph->toggleCount = toggleCount;
    graph->toggleMask = toggleMask;
    graph->seriesTexture = IDxPerfLabelTexture(device, seriesCount, seriesNames);
    // Without toggles the texture stays null, and the layout takes that as the sign to leave out
    // the toggle box.
    if (toggleCount)
        graph->toggleTexture = IDxPerfLabelTexture(device, toggleCount, toggleNames);
    // The layout refers to these rows by number: 0 for the title, 1 for the legend and 2 for the
    // toggles.
    const wchar* const headings[PERF_HEADING_ROWS] = {title ? title : u"", u"Legend", u"Toggles"};
    graph->headingTexture = IDxPerfLabelTexture(device, PERF_HEADING_ROWS, headings);
    graph->rings.SetCount(seriesCount);
    for (DxPerfLines& ring : graph->rings)
        ring.SetChunk(12);
    return graph;
}

// Values must hold one float per series. The rings share one length and one cursor, and x never
// changes here, so the curve is overwritten from left to right and does not scroll.
void PerfAddSample(DxPerfGraph* graph, const float* values) {
    if (!graph->rings.Count() || !graph->rings[0].Count())
        return;
    const u32 length = graph->rings[0].Count();
    // A narrower window shortens the rings and can leave the cursor past their end.
    if (graph->cursor >= length)
        graph->cursor = 0;
    const float top = graph->plot[PLOT_TOP], bottom = graph->plot[PLOT_BOTTOM];
    const float span = graph->maxValue - graph->minValue;
    for (u32 i = 0; i < graph->seriesCount; ++i) {
        // An empty range puts the curve on the bottom edge rather than divide by zero.
        float t = span != 0 ? (values[i] - graph->minValue) / span : 0.0f;
        // Written as a negated test so that a NaN also lands on the bottom edge.
        if (!(t >= 0))
            t = 0;
        else if (t > 1)
            t = 1;
        // Inverts t because y grows downwards. With a top of 200, a bottom of 800 and a range of 0
        // to 100, a value of 25 gives t = 0.25 and y = 200 + 600 * 0.75 = 650.
        graph->rings[i][graph->cursor].y = top + (bottom - top) * (1 - t);
    }
    if (++graph->cursor == length)
        graph->cursor = 0;
}

void PerfLayoutScale(D3dDevice* device, DxPerfGraph* graph, bool first) {
    const float top = graph->plot[PLOT_TOP], bottom = graph->plot[PLOT_BOTTOM];
    // The labels depend only on the range, which is fixed when the graph is created, so one
    // texture serves all later layouts and only the quads are rebuilt.
    if (first) {
        const float span = graph->maxValue - graph->minValue;
        // A span of 50 gives steps of 5 and whole numbers; a span of 25 gives steps of 2.5 and
        // needs the decimals.
        const wchar* format = std::fmod(span, 10.0f) < 0.01f ? u"%0.0f" : u"%0.2f";
        wchar text[PERF_SCALE_ROWS][16];
        const wchar* rows[PERF_SCALE_ROWS];
        // Row 0 holds the minimum plus a tenth of the span and row 9 the maximum. The minimum
        // itself gets no label.
        for (u32 i = 1; i <= PERF_SCALE_ROWS; ++i) {
            StrPrintf(text[i - 1], 16, format, (double)(graph->minValue + span * (float)i / 10));
            rows[i - 1] = text[i - 1];
        }
        graph->scaleTexture = IDxPerfLabelTexture(device, PERF_SCALE_ROWS, rows);
    }
    graph->scaleQuads.SetCount(0);
    const float x = PerfFloor(graph->plot[PLOT_RIGHT]) + 1;
    for (u32 j = 0; j < PERF_SCALE_ROWS; ++j) {
        const float y = top + (bottom - top) * (float)j / 10;
        // Counts rows backwards, so the top position shows the maximum. The 8 pixels centre a
        // 16-pixel row on its grid line.
        IDxPerfTextQuad(&graph->scaleQuads, x, PerfFloor(y) - 8, PERF_SCALE_ROWS - 1 - j, PerfRowV(PERF_SCALE_ROWS),
                        PERF_WHITE);
    }
}

// The legend and the toggles boxes; the toggles' top, or a negative value without toggles.
float PerfLayoutSide(DxPerfGraph* graph, u32 width) {
    // Appends to graph->lines, so PerfLayout has to empty that list before and not after this
    // step.
    const float top = graph->plot[PLOT_TOP];
    const float x0 = (float)(width - 124), x1 = (float)(width - 4);
    const float legend[4] = {x0, top + 16.0f * (float)graph->seriesCount, x1, top};
    IDxPerfOutline(&graph->lines, legend, PERF_WHITE);
    graph->seriesQuads.SetCount(0);
    for (u32 i = 0; i < graph->seriesCount; ++i)
        IDxPerfTextQuad(&graph->seriesQuads, PerfFloor(x0) + 2, PerfFloor(top) + 16.0f * (float)i, i,
                        PerfRowV(graph->seriesCount), graph->seriesColors[i]);

    graph->toggleQuads.SetCount(0);
    if (!graph->toggleTexture)
        return -1;
    // The gap of 20 leaves space for the heading, which sits 16 pixels above the box. With three
    // series and a top of 200, the toggles start at 268.
    const float toggleTop = top + 16.0f * (float)graph->seriesCount + 20;
    const float box[4] = {x0, toggleTop + 20.0f * (float)graph->toggleCount, x1, toggleTop};
    IDxPerfOutline(&graph->lines, box, PERF_WHITE);
    for (u32 i = 0; i < graph->toggleCount; ++i) {
        const float y = PerfFloor(toggleTop) + 2 + 20.0f * (float)i;
        const float check[4] = {x0 + 2, y + 16, x0 + 18, y};
        IDxPerfOutline(&graph->lines, check, PERF_WHITE);
        // The mask has 32 bits, and shifting by 32 or more is undefined, so further toggles show
        // as off.
        const bool on = i < 32 && (graph->toggleMask >> i & 1);
        if (on)
            IDxPerfCheckMark(&graph->lines, check, PERF_WHITE);
        IDxPerfTextQuad(&graph->toggleQuads, PerfFloor(x0) + 20, y, i, PerfRowV(graph->toggleCount),
                        on ? PERF_WHITE : PERF_TOGGLE_OFF);
    }
    return toggleTop;
}

// Needs a width above PERF_SIDE_WIDTH, since the unsigned subtractions below would wrap.
// PerfDrawGraph turns narrow back buffers away before calling.
void PerfLayout(D3dDevice* device, DxPerfGraph* graph, u32 width, u32 height) {
    const u32 oldWidth = graph->cachedWidth, oldHeight = graph->cachedHeight;
    graph->cachedWidth = width;
    graph->cachedHeight = height;
    graph->relayout = 0;

    // The plot takes 60 percent of the height, centred: 1080 gives 648 pixels from 216 to 864.
    const u32 plotHeight = (u32)((u64)height * 60 / 100);
    const u32 topPixel = (height - plotHeight) / 2;
    const float top = (float)topPixel, bottom = (float)(topPixel + plotHeight);
    const float right = (float)(width - PERF_SIDE_WIDTH + 4);
    graph->plot[PLOT_LEFT] = 4;
    graph->plot[PLOT_BOTTOM] = bottom;
    graph->plot[PLOT_RIGHT] = right;
    graph->plot[PLOT_TOP] = top;

    // Only a new size clears the curves. A layout caused by a toggle keeps the samples already
    // drawn.
    if (width != oldWidth || height != oldHeight) {
        // One sample per two pixels: a width of 1920 gives 864 samples, with x from 4 to 1730,
        // just inside the right edge at 1732.
        const u32 samples = (width - PERF_SIDE_WIDTH) / 2;
        for (u32 i = 0; i < graph->seriesCount; ++i) {
            DxPerfLines& ring = graph->rings[i];
            ring.SetCount(samples);
            for (u32 k = 0; k < samples; ++k)
                ring[k] = {(float)(4 + 2 * k), bottom, 0, 1.0f, graph->seriesColors[i]};
        }
    }

    graph->lines.SetCount(0);
    IDxPerfOutline(&graph->lines, graph->plot, PERF_WHITE);
    // These nine lines use the same tenths as the scale labels, whose remaining position is the
    // top edge.
    for (u32 i = 1; i < 10; ++i) {
        const float y = top + (bottom - top) * (float)i / 10;
        PerfAddLine(&graph->lines, 5, y, right, y, PERF_GRID_GREY);
    }
    // A cached width of zero marks the first layout, so the scale texture is made once.
    PerfLayoutScale(device, graph, oldWidth == 0);
    const float toggleTop = PerfLayoutSide(graph, width);

    graph->headingQuads.SetCount(0);
    const float rowV = PerfRowV(PERF_HEADING_ROWS);
    IDxPerfTextQuad(&graph->headingQuads, PerfFloor(graph->plot[PLOT_LEFT]) + 1, PerfFloor(top) - 16, 0, rowV,
                    PERF_WHITE);
    IDxPerfTextQuad(&graph->headingQuads, (float)(width - 124) + 1, PerfFloor(top) - 16, 1, rowV, PERF_WHITE);
    // A negative top means there is no toggle box to head.
    if (toggleTop >= 0)
        IDxPerfTextQuad(&graph->headingQuads, (float)(width - 124) + 1, PerfFloor(toggleTop) - 16, 2, rowV, PERF_WHITE);
}

void PerfDrawQuads(D3dDevice* device, D3dTexture* texture, const DxPerfQuads& quads) {
    device->SetFVF(IDx9::DX_PERF_FVF_TEXTURED);
    device->SetTexture(0, texture);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, quads.Count() / 3, quads.Ptr(), sizeof(DxPerfTexturedVertex));
}

// Sets only vertex formats and textures, so blending, shaders and other device state must be ready
// before the call.
void PerfDrawGraph(D3dDevice* device, DxPerfGraph* graph) {
    D3dSurface* backBuffer = nullptr;
    if (D3dFailed(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || !backBuffer)
        return;
    D3dSurfaceDesc desc = {};
    const D3dResult described = backBuffer->GetDesc(&desc);
    // GetBackBuffer adds a reference. It is dropped before any early return, because a back buffer
    // still held makes a device reset fail.
    backBuffer->Release();
    if (D3dFailed(described) || desc.width < IDx9::DX_PERF_MIN_WIDTH)
        return;
    // On the first draw the cached size differs from the real one, so the lists and rings are
    // filled before anything is drawn.
    if (desc.width != graph->cachedWidth || desc.height != graph->cachedHeight || graph->relayout)
        PerfLayout(device, graph, desc.width, desc.height);

    device->BeginScene();
    device->SetFVF(IDx9::DX_PERF_FVF_COLORED);
    device->DrawPrimitiveUP(D3DPT_LINELIST, graph->lines.Count() / 2, graph->lines.Ptr(), sizeof(DxPerfColoredVertex));
    device->SetFVF(IDx9::DX_PERF_FVF_COLORED);
    // A strip of n points has n - 1 lines, so the rings must not be empty here; the layout above
    // sees to that.
    for (const DxPerfLines& ring : graph->rings)
        device->DrawPrimitiveUP(D3DPT_LINESTRIP, ring.Count() - 1, ring.Ptr(), sizeof(DxPerfColoredVertex));
    PerfDrawQuads(device, graph->scaleTexture, graph->scaleQuads);
    PerfDrawQuads(device, graph->headingTexture, graph->headingQuads);
    PerfDrawQuads(device, graph->seriesTexture, graph->seriesQuads);
    if (graph->toggleQuads.Count())
        PerfDrawQuads(device, graph->toggleTexture, graph->toggleQuads);
    device->EndScene();
}

// Gives null both for an index past the end and for an empty slot.
DxPerfGraph* PerfCurrentGraph(const DxPerfHud* hud) {
    return hud->currentGraph < hud->graphs.Count() ? hud->graphs[hud->currentGraph] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Building blocks.

u32 IDxPerfLabelHeight(u32 rows) {
    return std::bit_ceil(IDx9::DX_PERF_ROW_HEIGHT * rows);
}

D3dTexture* IDxPerfLabelTexture(D3dDevice* device, u32 rows, const wchar* const* strings) {
    const u32 width = IDx9::DX_PERF_LABEL_WIDTH, height = IDxPerfLabelHeight(rows);
    D3dTexture* texture = nullptr;
    // Managed textures keep their contents through a device reset, so the labels need not be
    // rebuilt after one.
    if (D3dFailed(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)) || !texture)
        return nullptr;

    // A row the text step cannot draw stays black, so the label is merely empty.
    TArray<u32> pixels;
    pixels.SetCountExact(width * height);
    TArray<const wchar*> texts;
    texts.SetCountExact(rows);
    for (u32 r = 0; r < rows; ++r)
        texts[r] = strings && strings[r] ? strings[r] : u"";
    D3dGdiTextRows(texts.Ptr(), rows, width, height, pixels.Ptr());

    D3dLockedRect locked = {};
    if (!D3dFailed(texture->LockRect(0, &locked, nullptr, 0)) && locked.bits) {
        // Copied row by row because the locked pitch may be wider than the row of pixels.
        for (u32 y = 0; y < height; ++y) {
            u32* dest = (u32*)((u8*)locked.bits + (std::size_t)y * (u32)locked.pitch);
            const u32* source = pixels.Ptr() + (std::size_t)y * width;
            // The red channel of the drawn text becomes alpha over plain white, so 0x00808080
            // turns into 0x80FFFFFF. The vertex colour can then tint the text.
            for (u32 x = 0; x < width; ++x)
                dest[x] = (source[x] >> 16 & 0xFF) << 24 | 0xFFFFFF;
        }
        texture->UnlockRect(0);
    }
    return texture;
}

void IDxPerfTextQuad(DxPerfQuads* quads, float x, float y, u32 row, float rowV, u32 color) {
    const float vTop = (float)row * rowV, vBottom = vTop + rowV;
    const float x1 = x + (float)IDx9::DX_PERF_LABEL_WIDTH, y1 = y + (float)IDx9::DX_PERF_ROW_HEIGHT;
    // Two triangles with the same winding, so one cull mode treats both alike. Row 1 with a rowV
    // of 0.25 reads v from 0.25 to 0.5.
    quads->Add({x, y, 0, 1.0f, color, 0, vTop});
    quads->Add({x1, y, 0, 1.0f, color, 1, vTop});
    quads->Add({x, y1, 0, 1.0f, color, 0, vBottom});
    quads->Add({x, y1, 0, 1.0f, color, 0, vBottom});
    quads->Add({x1, y, 0, 1.0f, color, 1, vTop});
    quads->Add({x1, y1, 0, 1.0f, color, 1, vBottom});
}

// The rect is left, bottom, right, top. Adds four separate lines, eight vertices, for drawing as a
// line list.
void IDxPerfOutline(DxPerfLines* lines, const float rect[4], u32 color) {
    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    PerfAddLine(lines, x0, y1, x0, y0, color);
    PerfAddLine(lines, x0, y0, x1, y0, color);
    PerfAddLine(lines, x1, y0, x1, y1, color);
    PerfAddLine(lines, x1, y1, x0, y1, color);
}

void IDxPerfCheckMark(DxPerfLines* lines, const float box[4], u32 color) {
    const float x0 = box[0], bottom = box[1], x1 = box[2], top = box[3];
    // The stroke turns a third of the way across and 2 pixels above the bottom. A box from 100 to
    // 116 and 300 to 316 gives (101, 308), about (105.3, 314) and (115, 301).
    const float midX = x0 + (x1 - x0) / 3, midY = bottom - 2;
    PerfAddLine(lines, x0 + 1, (top + bottom) / 2, midX, midY, color);
    PerfAddLine(lines, midX, midY, x1 - 1, top + 1, color);
}

// ---------------------------------------------------------------------------
// The hud.

DxPerfHud* IDxPerfHudCreate(D3dDevice* device) {
    auto* hud = new DxPerfHud;
    hud->device = device;
    // Slot 0 exists from the start, so IDxPerfHudSelect never divides by a count of zero.
    hud->graphs.SetCount(1);
    return hud;
}

// Hiding stops the drawing only; samples are still taken in.
void IDxPerfHudSetVisible(DxPerfHud* hud, bool visible) {
    hud->visible = visible ? 1 : 0;
}

void IDxPerfHudDestroy(DxPerfHud* hud) {
    if (!hud)
        return;
    for (DxPerfGraph* graph : hud->graphs)
        if (graph)
            PerfDestroyGraph(graph);
    delete hud;
}

u32 IDxPerfHudGraphSample(DxContext* context, const DdiCommand* cmd) {
    DxPerfHud* hud = context->perfHud;
    if (!hud)
        return DDI_RESULT_OK;
    const DdiCmdPerfGraph sample = DdiCommandRead<DdiCmdPerfGraph>(cmd);
    const u32 id = sample.graph;
    // Ids index the list directly, so a first sample for graph 5 grows it to 6 slots, and the
    // unused ones between must read as null.
    if (hud->graphs.Count() <= id)
        hud->graphs.SetCount(id + 1);
    DxPerfGraph* graph = hud->graphs[id];
    if (!graph) {
        graph = PerfCreateGraph(hud->device, id);
        if (!graph)
            return DDI_RESULT_OK;
        // Reached once for each graph created, not for each sample.
        IDxCallbacks().IdMarkRealised(context->deviceId, DDI_ID_PERF_GRAPH, id);
    }
    PerfAddSample(graph, sample.sample);
    hud->graphs[id] = graph;
    return DDI_RESULT_OK;
}

void IDxPerfHudDestroyGraph(DxContext* context, u32 graphId) {
    DxPerfHud* hud = context->perfHud;
    if (!hud || graphId >= hud->graphs.Count() || !hud->graphs[graphId])
        return;
    PerfDestroyGraph(hud->graphs[graphId]);
    // Cleared before selecting, so the search passes over this slot. If no graph is left, it ends
    // on the empty slot and nothing is drawn.
    hud->graphs[graphId] = nullptr;
    if (graphId == hud->currentGraph)
        IDxPerfHudSelect(hud, false);
}

// Window events and frames may come before the overlay was first shown.
void IDxPerfHudDraw(DxPerfHud* hud, D3dDevice* device) {
    if (!hud || !hud->visible)
        return;
    // Index 0 counts as no choice yet, so each frame looks for a graph until one turns up in a
    // later slot.
    if (!hud->currentGraph)
        IDxPerfHudSelect(hud, false);
    if (DxPerfGraph* graph = PerfCurrentGraph(hud))
        PerfDrawGraph(device, graph);
}

void IDxPerfHudSelect(DxPerfHud* hud, bool backward) {
    if (!hud)
        return;
    const u32 entries = hud->graphs.Count();
    const u32 start = hud->currentGraph;
    u32 index = start;
    // Steps before it tests and stops after a full round at the latest. With slots 1 and 3 filled
    // out of four, going forward from 3 passes the empty 0 and ends at 1, and going backward from
    // 1 ends at 3.
    do {
        if (backward)
            index = index ? index - 1 : entries - 1;
        else
            index = (index + 1) % entries;
    } while (index != start && !hud->graphs[index]);
    hud->currentGraph = index;
}

void IDxPerfHudOnChar(DxPerfHud* hud, u32 ch) {
    DxPerfGraph* graph = hud ? PerfCurrentGraph(hud) : nullptr;
    if (!graph)
        return;
    u32 bit;
    // Digits give bits 0 to 9 and letters a to v bits 10 to 31. The remainder keeps the shift
    // below 32, so w to z wrap round to bits 0 to 3. Capitals and other characters do nothing.
    if (ch >= '0' && ch <= '9')
        bit = ch - '0';
    else if (ch >= 'a' && ch <= 'z')
        bit = (ch - 'a' + 10) % 32;
    else
        return;
    graph->toggleMask ^= 1u << bit;
    // Layout needs the device and the back buffer's size, so it is only requested here and done at
    // the next draw.
    graph->relayout = 1;
    IDxCallbacks().PerfGraphSetToggleMask(graph->graphId, graph->toggleMask);
}
