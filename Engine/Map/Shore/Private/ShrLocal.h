// The shore's records, shared by its sources and its tests.
#pragma once

#include <string>

#include "Engine/Map/Shore/Shore.h"

struct ShoreChain {
    float rate = 0;  // waves a second; 0 a still wave
    ShoreRect bounds = {};
    float height = 0;
    int loop = 0;
    float alpha = 0;
    u32 texDims[2] = {};  // 0 until first built
    std::u16string texture;
    TGrowArray<Vec2> points;
};

struct ShoreCell {
    u32 count = 0;
    TGrowArray<float> periods;  // per chain built: 1 / rate, 0 for a still wave
    HGrModel model1 = nullptr;
    HGrModel model2 = nullptr;
};

struct ShoreCellRect {
    int x0, y0, x1, y1;  // upper bounds exclusive
};

// The two-stage material: not tried yet, and accepted by the device.
enum : u32 {
    SHORE_MATERIAL_UNTRIED = 0x1,
    SHORE_MATERIAL_ACCEPTED = 0x2,
};

constexpr u32 SHORE_GRID = 11;
constexpr int SHORE_WINDOW_HALF = 5;

struct ShoreMap {
    Vec3 position = {};
    Vec3 lightDirection = {0, 0, 0};
    u8 color[3] = {255, 255, 255};
    ShoreRect mapRect = {};
    u32 materialState = SHORE_MATERIAL_UNTRIED;
    TGrowArray<HGrModel> visible{64};
    TGrowArray<ShoreChain*> scratch{64};
    double time = 0;
    ShoreCell grid[SHORE_GRID * SHORE_GRID];
    ShoreCellRect bounds = {};
    ShoreCellRect active = {};
    int origin[2] = {};
};

struct Shore {
    TGrowArray<ShoreChain*> chains{64};
    ShoreMap map;
};

// Alpha and texture offset of a wave at phase t in [0, 1).
void ShrWave(float t, float* alpha, float* offset);
// The strip's vertices and indices (ShrBuildStrip without the geometry set);
// false when no point lies in the cell or the strip would need more vertices
// than 16-bit indices reach.
bool ShrBuildStripData(const ShoreRect* cell, u32 pointCount, const Vec2* points, float height, int loop,
                       const u32 texDims[2], float alpha, TGrowArray<ShoreVertex>* vertices,
                       TGrowArray<u16>* indices);
// The chain's texture size, read from the texture file on first use.
void ShrChainTextureDims(ShoreChain* chain, u32 out[2]);
void ShrMapInit(ShoreMap* map, const MapParams* params);
void ShrMapFree(ShoreMap* map);
