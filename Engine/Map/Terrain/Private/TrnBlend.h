// Tile blending: the layers of each cell, for the high-detail vertices' atlas
// coordinates and for the composed low-detail chunk textures.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct Terrain;
struct TrnSurfaceMap;
struct TrnTexState;

// Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; a corner
// mask has bit k for corner k. A piece of a tile is one of its quadrants
// (bit 0 the right half, bit 1 the bottom half), with TRN_PIECE_ROTATED taken
// from the copy turned by 180 degrees.
constexpr i32 TRN_PIECE_NONE = -1;
constexpr u32 TRN_PIECE_ROTATED = 0x8000;
// The one or two pieces of a tile that spread it from the corners of a mask;
// a tile's low-resolution variant image holds them together as cell "mask".
inline constexpr i32 TRN_TILE_VARIANTS[16][2] = {
    {0x8000, 0}, {0x8003, TRN_PIECE_NONE}, {1, TRN_PIECE_NONE}, {0x8000, TRN_PIECE_NONE},       // masks 0 to 3
    {0x8001, TRN_PIECE_NONE}, {2, TRN_PIECE_NONE}, {0x8001, 1}, {2, 1},                         // 4 to 7
    {3, TRN_PIECE_NONE}, {0x8003, 3}, {0x8002, TRN_PIECE_NONE}, {0x8000, 3},                    // 8 to 11
    {0, TRN_PIECE_NONE}, {0, 0x8003}, {0, 1}, {0x8002, 2},                                      // 12 to 15
};
// The variant image's cells that hold the quadrants 0 to 3 whole.
inline constexpr u32 TRN_QUADRANT_CELLS[4] = {12, 2, 5, 8};

// A cell has up to three layers, lowest first. A layer code holds a tile
// index in bits 0 to 15 and above them a piece (TrnCellLayers) or a variant
// cell (TrnCellLowLayers).
constexpr u32 TRN_CELL_LAYERS = 3;
constexpr u32 TRN_LAYER_NONE = 0xFFFF0000;
constexpr u32 TRN_LAYER_ROTATED = TRN_PIECE_ROTATED << 16;

// The surface map's two bits of cell (x, y), the first cell of a byte in its
// low bits: the cell's base quadrant, 0 to let the blend draw one.
u32 TrnSurfaceValue(const TrnSurfaceMap* surface, u32 x, u32 y);
// What the layers of cell (col, row) of a chunk are chosen from: the tile
// indices at its corners, its order byte (the cell orders begun for the
// chunk) and its surface value.
void TrnCellInputs(const Terrain* terrain, const u32 chunk[2], u32 col, u32 row, u32 cornerTiles[4], u8* order,
                   u32* surface);
// Restarts a chunk's base quadrant draws. The cells that follow, row by row,
// draw the same quadrants every time and in both detail forms.
void TrnTexReseed(TrnTexState* state, const u32 chunk[2]);
// The layers of a cell: the base tile (the corner of lowest priority) with its
// quadrant, then each further priority's tile with the pieces that spread it
// from its corners. Every cell takes one draw. A cell that would need a
// fourth layer keeps the three lowest.
void TrnCellLayers(TrnTexState* state, const Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                   u32 outLayers[TRN_CELL_LAYERS]);
// The same choice for the composed texture: the base tile's whole-quadrant
// cell, then one variant cell (the corner mask) for each further priority.
void TrnCellLowLayers(TrnTexState* state, const Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                      u32 outLayers[TRN_CELL_LAYERS]);

// The low-detail colour image of a chunk: DXT1, 1024 >> level a side.
constexpr u32 TRN_COLOUR_SIDE = 1024;
// A tile's low-resolution variant image: 16 cells in 4 levels, each cell's
// blocks together (8 >> level a side), cells 0 to 15, then the next level.
constexpr u32 TRN_TILE_CELLS = 16;
constexpr u32 TRN_TILE_LOW_LEVELS = 4;
constexpr u32 TrnTileLowLevelOffset(u32 level) {
    u32 bytes = 0;
    for (u32 b = 0; b < level; ++b)
        bytes += TRN_TILE_CELLS * (8 >> b) * (8 >> b) * 16;
    return bytes;
}
constexpr u32 TRN_TILE_LOW_BYTES = TrnTileLowLevelOffset(TRN_TILE_LOW_LEVELS);
