// The performance overlay's records: one hud per device context, one graph
// per graph id that received a sample while the hud existed. Everything is
// drawn from memory arrays of pre-transformed vertices.
#pragma once

#include "Engine/Gr/Dx9/Private/Dx9Int.h"

namespace IDx9 {

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20 bytes.
struct DxPerfColoredVertex {
    float x, y, z, rhw;
    u32 color;
};
// With D3DFVF_TEX1 as well, 28 bytes.
struct DxPerfTexturedVertex {
    float x, y, z, rhw;
    u32 color;
    float u, v;
};

static_assert(sizeof(DxPerfColoredVertex) == 20 && sizeof(DxPerfTexturedVertex) == 28);

constexpr u32 DX_PERF_FVF_COLORED = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr u32 DX_PERF_FVF_TEXTURED = DX_PERF_FVF_COLORED | D3DFVF_TEX1;

// Label textures are 128 texels wide with one 16-texel row per string.
constexpr u32 DX_PERF_LABEL_WIDTH = 128;
constexpr u32 DX_PERF_ROW_HEIGHT = 16;
// Two samples per ring at least: narrower back buffers get no overlay.
constexpr u32 DX_PERF_MIN_WIDTH = 196;

using DxPerfQuads = TGrowArray<DxPerfTexturedVertex>;
using DxPerfLines = TGrowArray<DxPerfColoredVertex>;

struct DxPerfGraph {
    u32 cursor = 0;
    u32 cachedWidth = 0;
    u32 cachedHeight = 0;
    float plot[4] = {};  // left, bottom, right, top
    D3dTexture* headingTexture = nullptr;
    DxPerfQuads headingQuads{9};
    u32 graphId = 0;
    D3dTexture* scaleTexture = nullptr;
    DxPerfQuads scaleQuads{9};
    D3dTexture* seriesTexture = nullptr;
    DxPerfQuads seriesQuads{9};
    float minValue = 0;
    float maxValue = 0;
    TGrowArray<u32> seriesColors;
    u32 seriesCount = 0;
    u32 toggleMask = 0;
    u32 relayout = 0;
    u32 toggleCount = 0;
    D3dTexture* toggleTexture = nullptr;
    DxPerfQuads toggleQuads{9};
    TGrowArray<DxPerfLines> rings{16};
    DxPerfLines lines{12};
};

struct DxPerfHud {
    u32 currentGraph = 0;
    D3dDevice* device = nullptr;
    TGrowArray<DxPerfGraph*> graphs{64};
    u32 visible = 1;
};

}  // namespace IDx9

// The building blocks. A rectangle is {x0 left, y0 bottom, x1 right, y1 top}.
// The texture's height in texels for rows of text.
u32 IDxPerfLabelHeight(u32 rows);
// A white texture whose alpha is the text of the rows; null when it cannot be made.
D3dTexture* IDxPerfLabelTexture(D3dDevice* device, u32 rows, const wchar* const* strings);
void IDxPerfTextQuad(IDx9::DxPerfQuads* quads, float x, float y, u32 row, float rowV, u32 color);
void IDxPerfOutline(IDx9::DxPerfLines* lines, const float rect[4], u32 color);
void IDxPerfCheckMark(IDx9::DxPerfLines* lines, const float box[4], u32 color);
