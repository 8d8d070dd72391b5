// Which parts of the ground around the camera can be seen at all: a window of
// 400 by 400 blocks centred on the camera, sight lines cast over the blocks'
// heights, and the result as bit rows at five levels of detail for the
// terrain, zones and props to test.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Services/MsMap.h"

// Geometry in world units: a map cell is 96, a block 2 by 2 cells, a chunk
// 32 by 32 cells or 16 by 16 blocks.
constexpr u32 MAP_CELL_SIZE = 96;
constexpr u32 MAP_BLOCK_SIZE = 192;
constexpr u32 MAP_CHUNK_SIZE = 32;
constexpr u32 BLOCKS_PER_CHUNK_X = 16;
constexpr u32 BLOCKS_PER_CHUNK_Y = 16;
constexpr u32 BLOCKS_PER_CHUNK = BLOCKS_PER_CHUNK_X * BLOCKS_PER_CHUNK_Y;
// A chunk's vertex heights: 33 by 33, row by row from the chunk's top edge.
constexpr u32 MAP_VIS_CHUNK_VERTS = MAP_CHUNK_SIZE + 1;

// The window: 25 by 25 chunks with the camera's chunk at (12, 12).
constexpr u32 MAP_VIS_WINDOW_CHUNKS = 25;
constexpr u32 CAMERA_CHUNK_X = 12;
constexpr u32 CAMERA_CHUNK_Y = 12;
constexpr u32 MAP_CX = MAP_VIS_WINDOW_CHUNKS * BLOCKS_PER_CHUNK_X;
constexpr u32 MAP_CY = MAP_VIS_WINDOW_CHUNKS * BLOCKS_PER_CHUNK_Y;
constexpr u32 MAP_CX_DWORDS = (MAP_CX + 31) >> 5;
// The height grid's rows are padded to whole words of blocks.
constexpr u32 MAP_VIS_GRID_CX = MAP_CX_DWORDS * 32;

// Visibility types and levels: level L holds MAP_CY >> L rows of
// ((MAP_CX >> L) + 31) >> 5 words; bit b of word w is block column 32w + b.
enum : u32 {
    MAP_VIS_GROUND = 0,
    MAP_VIS_WATER = 1,
    MAP_VIS_TYPES = 2,
};
constexpr u32 MAP_VIS_MIP_LEVELS = 5;

// A fresh map's blocks reach this far above their highest vertex.
constexpr float MAP_VIS_HEIGHT_MARGIN = 240.0f;
// Blocks beyond the map's edge: a wall as high as a float goes.
constexpr float MAP_VIS_WALL = -3.4028235e38f;

// The visibility data chunk.
constexpr u32 MAP_VIS_SIGNATURE = 0x44534956;  // "VISD"
constexpr u32 MAP_VIS_VERSION = 0;
constexpr u32 MAP_VIS_HEADER_BYTES = 16;
constexpr u32 MAP_VIS_NO_HEIGHTS = 0xFFFFFFFF;

// The visibility data of a map: its size in chunks and the chunk's height
// data (offset table, then each chunk's base, scale and run-coded bytes),
// checked through on import.
struct MapVisData {
    u32 chunksX, chunksY;
    TGrowArray<u8> heights;
};

// The row-packed visibility of one type and level; outTerm (may be null)
// receives one past its last word.
const u32* MapVisGetLevel(u32 visType, u32 level, const u32** outTerm);

// What the map hands the visibility: its rectangle, its visibility data (or
// null), the terrain's vertex heights of a chunk and the view's footprint.
// chunkHeights fills out[j * 33 + i] with the world z (smaller is higher) of
// vertex (cx * 32 + i, cy * 32 + j), cells counted from the rectangle's x0
// and from its y1 downward; false when the chunk has no ground (taken as
// z 0). viewSpans fills one span of block columns for each block row from
// rows[0] to rows[1] - 1 (world grid of 192 units from the origin); null
// asks the scene's culling of the current view.
struct MapVisSource {
    MapRect rect;
    const MapVisData* visData;
    bool (*chunkHeights)(void* user, u32 cx, u32 cy, float out[MAP_VIS_CHUNK_VERTS * MAP_VIS_CHUNK_VERTS]);
    void (*viewSpans)(void* user, const int rows[2], GrCullSpan* spans);
    void* user;
};
// Forgets the height cache and the last cast; null when the map goes.
void MapVisSetSource(const MapVisSource* source);

// Called by the map's update each frame: recasts when the camera moves to
// another block, rises more than 50 units or the water z changes, then
// rebuilds the levels for the current view. outChanged says whether the
// heights or the cast were redone, outWaterVisible whether any water shows.
void MapVisCompute(float eyeX, float eyeY, float eyeZ, float waterZ, u32* outChanged, u32* outWaterVisible);
// Forgets the height cache and the last cast; the margin returns to 240.
void MapVisReset();
// Every block of every level of both types visible.
void MapVisSetAllVisible();
// Switches the use of the visibility data on or off and forgets the cache.
void MapVisToggleHeights();
void MapVisSetHeightMargin(float margin);
// Drops the debug picture and model.
void MapVisRelease();

// The window's height grid as the last cast saw it: MAP_CY rows of
// MAP_VIS_GRID_CX {top, bottom} pairs (z; top is the block's highest point,
// less the margin).
struct MapVisHeight {
    float top, bottom;
};
const MapVisHeight* MapVisGetHeightGrid();

// Where the window lies: its top-left corner in the world and the camera's
// block of the last cast.
struct MapVisWindow {
    float left, top;
    u32 cameraX, cameraY;
};
void MapVisGetWindow(MapVisWindow* out);

// The debug view (map preference 0 set to 1): a picture of the window, one
// pixel for every 1.5625 blocks in RGB 565, grey-green by height, blue where
// water shows, dark red beyond the map and white at the camera, darkened
// where the shown level has the block hidden; drawn as a screen quad beside
// a model of the visible blocks of level 2 over the ground.
constexpr u32 DEBUG_CX = 256;
constexpr u32 DEBUG_CY = 256;
constexpr u32 MAP_VIS_DEBUG_LEVEL = 1;
void MapVisDebugPicture(u32 level, u16 pixels[DEBUG_CX * DEBUG_CY]);
// Rebuilds the picture's texture and the model; needs a device.
void MapVisDebugUpdate();
// Appends the screen quad and the model, when built.
void MapVisDebugRender(TGrowArray<HGrModel>* models);

// A cursor in a byte grid kept as tiles of 32 by 32 bytes, tile index
// x / 32 + (y / 32) * tilesPerRow.
struct MapTiledGrid {
    u32 width, height;
    u32 tilesPerRow, tileCount;
    const u8* tiles;  // tileCount tiles of 1024 bytes, one after another
};
struct MapGridCursor {
    u32 x, y;
    u32 run;          // bytes to the end of the tile's row or of the grid row
    const u8* tile;   // null when the grid has no tiles
    const u8* at;     // the byte of (x, y)
    const u8* last;   // the run's last byte
};
// A cell past the tiles puts the cursor on (0, 0).
void MapGridCursorSeek(MapGridCursor* cursor, const MapTiledGrid* grid, u32 x, u32 y);

// The visibility data chunk: a checked copy or null (logged) when the header,
// the offsets or any chunk's runs are bad; sets the height margin.
MapVisData* MapVisDataImport(const MapParams* params, u32 bytes, const u8* data);
// Raises (lowers in z) each of the chunk's 256 block tops, row by row, to the
// stored height where that is higher; nothing for a chunk without heights.
void MapVisDataApplyHeights(const MapVisData* visData, const u32 chunk[2], float tops[BLOCKS_PER_CHUNK]);
void MapVisDataFree(MapVisData* visData);
