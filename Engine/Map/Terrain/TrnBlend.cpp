// Tile blending: the layers of each cell, the composed low-detail chunk
// textures with their mip chain, and the high-detail layer coordinates.
#include "Engine/Map/Terrain/Private/TrnBlend.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Terrain/Private/TrnBlock.h"
#include "Engine/Map/Terrain/Private/TrnLight.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

namespace {

// A cell's base and the tiles above it: each further priority's first tile
// with the mask of the corners of that priority.
struct CellRuns {
    // Tile of the corner that comes first in the cell's order; it fills the whole cell beneath the
    // runs.
    u32 baseTile;
    // Which quarter of the base tile is shown, 0 to 3.
    u32 quadrant;
    // 0 when all four corners share the base's priority, at most 3.
    u32 count;
    u32 tile[TRN_CELL_LAYERS];
    // Bit i stands for corner i in the order of TrnCellInputs: 0 and 1 on the cell's upper row, 2
    // and 3 on the lower.
    u32 mask[TRN_CELL_LAYERS];
};

// A tile's priority is its byte in tileBytes; an index past the end counts as priority 0.
u32 Priority(const Terrain* terrain, u32 tile) {
    // The import keeps every tile index below the tile count.
    const TGrowArray<u8>& priorities = terrain->mapMgr.tileBytes;
    return tile < priorities.Count() ? priorities[tile] : 0;
}

// order packs four corner numbers of two bits each, the base in the lowest. With order 0xE4
// (corners 0, 1, 2, 3) and priorities 1, 1, 5, 5, corner 0 gives the base, corner 1 is skipped,
// corner 2 opens a run with mask 4 and corner 3 joins it, making 12. A corner is compared with the
// latest run only, so order must place equal priorities next to each other.
void SelectRuns(TrnTexState* state, const Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                CellRuns* out) {
    // Drawn even when surface decides the quadrant. Every cell thus takes exactly one number,
    // which TrnTexBlendStep relies on when it skips the draws of finished rows.
    const u32 draw = state->random.Get();
    // Surface values 1 to 3 name the quadrant; 0 leaves it to the draw.
    out->quadrant = surface ? surface & 3 : draw & 3;
    out->baseTile = cornerTiles[order & 3];
    const u32 base = Priority(terrain, out->baseTile);
    out->count = 0;
    u32 last = base;
    for (u32 k = 1; k < 4; ++k) {
        const u32 corner = (order >> (2 * k)) & 3;
        const u32 priority = Priority(terrain, cornerTiles[corner]);
        // Equal priority adds no layer even if the tile differs: the base's tile covers that
        // corner.
        if (priority == base)
            continue;
        if (out->count && priority == last) {
            out->mask[out->count - 1] |= 1u << corner;
            continue;
        }
        out->tile[out->count] = cornerTiles[corner];
        out->mask[out->count] = 1u << corner;
        ++out->count;
        last = priority;
    }
}

// A layer's tile, or null for no layer or a tile the atlas does not hold.
const TrnTile* LayerTile(const TrnTexState* state, u32 layer) {
    // The low 16 bits of a layer are the tile number; the high 16 bits choose a piece or variant
    // of it.
    const std::vector<TrnTile*>& tiles = state->atlas.tileSet.byNumber;
    const u32 index = layer & 0xFFFF;
    return layer != TRN_LAYER_NONE && index < tiles.size() ? tiles[index] : nullptr;
}

}  // namespace

// Two bits a cell, four cells to a byte, the leftmost in the lowest bits. In a map 64 cells wide,
// cell (6, 2) is in byte 2 * 16 + 1 = 33, bits 4 and 5.
u32 TrnSurfaceValue(const TrnSurfaceMap* surface, u32 x, u32 y) {
    const u8 byte = surface->bits[(size_t)y * (surface->dims[0] / 4) + x / 4];
    return (byte >> (2 * (x & 3))) & 3;
}

// Gathers what SelectRuns needs for one cell of a chunk. cellOrders is indexed by the cell within
// the chunk alone, so it must hold the orders of this very chunk when the function is called.
void TrnCellInputs(const Terrain* terrain, const u32 chunk[2], u32 col, u32 row, u32 cornerTiles[4], u8* order,
                   u32* surface) {
    const TrnGrid<u8>& tiles = terrain->mapMgr.tiles;
    const u32 x = chunk[0] * CHUNK_SIZE + col, y = chunk[1] * CHUNK_SIZE + row;
    cornerTiles[0] = tiles.At(x, y);
    // The last column and row of a chunk read the first tiles of the next one, so neighbouring
    // chunks agree on the corners they share.
    cornerTiles[1] = tiles.At(x + 1, y);
    cornerTiles[2] = tiles.At(x, y + 1);
    cornerTiles[3] = tiles.At(x + 1, y + 1);
    *order = terrain->tex.cellOrders[row * CHUNK_SIZE + col];
    *surface = TrnSurfaceValue(&terrain->mapMgr.surface, x, y);
}

void TrnTexReseed(TrnTexState* state, const u32 chunk[2]) {
    // The shift binds before the xor: chunk (3, 5) seeds 0x30005. A chunk thus gets the same
    // quadrants whenever it is built.
    state->random.Seed(chunk[0] << 16 ^ chunk[1]);
}

// Layers for the high-detail vertices: the base with its quadrant, then for each run the pieces
// that TRN_TILE_VARIANTS lists for its corner mask. One run can take several layers; pieces beyond
// TRN_CELL_LAYERS are dropped, those of the later runs first.
void TrnCellLayers(TrnTexState* state, const Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                   u32 outLayers[TRN_CELL_LAYERS]) {
    CellRuns runs;
    SelectRuns(state, terrain, cornerTiles, order, surface, &runs);
    outLayers[0] = runs.baseTile | runs.quadrant << 16;
    u32 n = 1;
    for (u32 r = 0; r < runs.count; ++r)
        for (const i32 piece : TRN_TILE_VARIANTS[runs.mask[r]])
            if (piece != TRN_PIECE_NONE && n < TRN_CELL_LAYERS)
                outLayers[n++] = runs.tile[r] | (u32)piece << 16;
    for (; n < TRN_CELL_LAYERS; ++n)
        outLayers[n] = TRN_LAYER_NONE;
}

// Layers for the composed textures. Here a run takes a single layer, since its mask itself numbers
// a ready-made variant cell of the tile. It makes the same single draw as TrnCellLayers, so from
// the same point of the sequence both choose the same quadrant.
void TrnCellLowLayers(TrnTexState* state, const Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                      u32 outLayers[TRN_CELL_LAYERS]) {
    CellRuns runs;
    SelectRuns(state, terrain, cornerTiles, order, surface, &runs);
    outLayers[0] = runs.baseTile | TRN_QUADRANT_CELLS[runs.quadrant] << 16;
    u32 n = 1;
    for (u32 r = 0; r < runs.count && n < TRN_CELL_LAYERS; ++r)
        outLayers[n++] = runs.tile[r] | runs.mask[r] << 16;
    for (; n < TRN_CELL_LAYERS; ++n)
        outLayers[n] = TRN_LAYER_NONE;
}

// Writes the layer coordinates of a cell's four vertices, in the corner order of TrnCellInputs;
// out must have room for four. Every layer gets coordinates, with unused ones sent to the blank
// slot, because the vertices carry a fixed number of layers.
void TrnTexVertexLayers(TrnTexState* state, Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                        TrnHighVertex* out) {
    u32 layers[TRN_CELL_LAYERS];
    TrnCellLayers(state, terrain, cornerTiles, order, surface, layers);
    const TrnAtlas& atlas = state->atlas;
    for (u32 k = 0; k < TRN_CELL_LAYERS; ++k) {
        float uv[4][2];
        const TrnTile* tile = LayerTile(state, layers[k]);
        if (!tile) {
            // The blank slot, transparent: one texel's span at its centre.
            const float u = atlas.blankCentre[0], v = atlas.blankCentre[1];
            const float du = atlas.texelSize[0], dv = atlas.texelSize[1];
            const float blank[4][2] = {{u, v}, {u + du, v}, {u, v + dv}, {u + du, v + dv}};
            std::memcpy(uv, blank, sizeof(uv));
        } else {
            // Two bits are taken here; the rotation flag is tested apart on the whole layer value.
            const u32 quadrant = (layers[k] >> 16) & 3;
            const float u = tile->atlasUv[0] + atlas.quadOrigin[quadrant][0];
            const float v = tile->atlasUv[1] + atlas.quadOrigin[quadrant][1];
            const float w = atlas.quadWindow[0], h = atlas.quadWindow[1];
            const float upright[4][2] = {{u, v}, {u + w, v}, {u, v + h}, {u + w, v + h}};
            const float rotated[4][2] = {{u + w, v + h}, {u, v + h}, {u + w, v}, {u, v}};
            // Rotated is a half turn: corner 0 takes the coordinates that corner 3 has when
            // upright, and corner 1 those of corner 2.
            std::memcpy(uv, layers[k] & TRN_LAYER_ROTATED ? rotated : upright, sizeof(uv));
        }
        for (u32 corner = 0; corner < 4; ++corner) {
            out[corner].tile[2 * k] = uv[corner][0];
            out[corner].tile[2 * k + 1] = uv[corner][1];
        }
    }
}

// ---------------------------------------------------------------------------
// Texture phases 3 and 4: the low-detail colour texture composed from the
// tiles' variant images, a mip per texture level, then the smaller mips
// halved from them.

namespace {

// Work size of one texture level, from which TrnTexBlendStep derives a step's cost and the rows it
// composes.
struct BlendLevel {
    u32 blocksPerRow;  // in a row of cells
    u32 costFactor;
    u32 rowsPerStep;
};
// A cell has 8, 4, 2 or 1 blocks a side, so a row of 32 cells has 32 * 64 = 2048 blocks at level 0
// and 32 at level 3. The rows per step grow as the blocks shrink, giving 32, 8, 2 and 1 steps for
// a whole mip.
constexpr BlendLevel BLEND_LEVELS[TRN_TEX_LEVELS] = {{2048, 700, 1}, {512, 748, 4}, {128, 983, 16}, {32, 1147, 32}};
constexpr u32 STEP_COST_MAX = 1000;
constexpr int REDUCE_STEP_COST = 265;

// Layers the tiles do not provide: nothing (all transparent), and a base of
// solid white as a tile that did not load shows.
constexpr TrnLayerBlock EMPTY_LAYER = {};
constexpr TrnLayerBlock WHITE_LAYER = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

// The first of the n x n blocks of a layer's variant cell at level b, or null.
const u8* CellBlocks(const TrnTexState* state, u32 layer, u32 b) {
    const TrnTile* tile = LayerTile(state, layer);
    // A tile whose variant image is absent or too short is treated like no tile.
    if (!tile || tile->lowBits.size() < TRN_TILE_LOW_BYTES)
        return nullptr;
    // Each level stores its cells one after another, n x n blocks apiece. At level 1, cell 3
    // starts 3 * 16 = 48 blocks into the level. The remainder keeps the cell number within the
    // image.
    const u32 n = 8 >> b, cell = (layer >> 16) % TRN_TILE_CELLS;
    return tile->lowBits.data() + TrnTileLowLevelOffset(b) + cell * n * n * TRN_LAYER_BLOCK_BYTES;
}

// Composes the cell rows from row0 up to but not including row1 into mip, the start of that level
// in the image. Cells are visited row by row and draw one number each, so the random sequence must
// already stand at row0.
void ComposeRows(TrnTexState* state, Terrain* terrain, const u32 coord[2], u32 b, u32 row0, u32 row1, u8* mip) {
    const u32 n = 8 >> b, blocksPerRow = CHUNK_SIZE * n;
    for (u32 row = row0; row < row1; ++row)
        for (u32 col = 0; col < CHUNK_SIZE; ++col) {
            u32 corners[4], surface;
            u8 order;
            TrnCellInputs(terrain, coord, col, row, corners, &order, &surface);
            u32 layers[TRN_CELL_LAYERS];
            TrnCellLowLayers(state, terrain, corners, order, surface, layers);
            // Looked up once a cell, as all its blocks come from the same variant cells.
            const u8* sources[TRN_CELL_LAYERS];
            for (u32 k = 0; k < TRN_CELL_LAYERS; ++k)
                sources[k] = CellBlocks(state, layers[k], b);
            for (u32 j = 0; j < n; ++j)
                for (u32 i = 0; i < n; ++i) {
                    TrnLayerBlock blocks[TRN_CELL_LAYERS];
                    const TrnLayerBlock* in[TRN_CELL_LAYERS];
                    for (u32 k = 0; k < TRN_CELL_LAYERS; ++k) {
                        if (sources[k]) {
                            std::memcpy(blocks[k].bytes, sources[k] + (j * n + i) * TRN_LAYER_BLOCK_BYTES,
                                        TRN_LAYER_BLOCK_BYTES);
                            in[k] = &blocks[k];
                        } else {
                            // A missing base shows white, while a missing upper layer must let the
                            // ones beneath show through.
                            in[k] = k ? &EMPTY_LAYER : &WHITE_LAYER;
                        }
                    }
                    TrnColourBlock out;
                    TrnBlendLayers(in, &out);
                    // Blocks lie row by row across the whole chunk, not cell by cell as in the
                    // tiles. At level 2, with n 2 and 64 blocks a row, cell row 1, column 3, block
                    // (0, 1) goes to (1 * 2 + 1) * 64 + 6 = 198.
                    std::memcpy(mip + ((size_t)(row * n + j) * blocksPerRow + col * n + i) * TRN_COLOUR_BLOCK_BYTES,
                                out.bytes, TRN_COLOUR_BLOCK_BYTES);
                }
        }
}

}  // namespace

// Composes some rows of one mip per call and keeps its place in phaseState: the mip in the high 16
// bits, the next row in the low 16. Returns 0 when the budget does not cover the step.
int TrnTexBlendStep(TrnTexState* state, Terrain* terrain, int* budget) {
    TrnTaskTexture* task = TrnTexTask(terrain);
    const TrnChunk* chunk = TrnTexTaskChunk(terrain, task);
    const u32 level = TrnTexturingLevel(chunk);
    const u32 mip = task->phaseState >> 16, row = task->phaseState & 0xFFFF;
    // The chunk's texturing level is mip 0 of its image, so b counts from the finest level there
    // is.
    const u32 b = level + mip;
    ASSERT(b < TRN_TEX_LEVELS && row < CHUNK_SIZE);
    const BlendLevel& info = BLEND_LEVELS[b];
    // The formula gives 1400, 1496, 1966 and 1147 for the four levels, so with these figures the
    // cap applies to each and a step costs 1000.
    const u32 cost = (info.blocksPerRow * info.costFactor * info.rowsPerStep) >> 10;
    // Charged before anything changes, so a refused step can be repeated later from the same
    // state.
    if (!TrnTexCharge(budget, (int)(cost < STEP_COST_MAX ? cost : STEP_COST_MAX)))
        return 0;
    // The remembered per-chunk state may belong to another chunk that was worked on between two
    // steps.
    if (state->rememberedChunk[0] != task->coord[0] || state->rememberedChunk[1] != task->coord[1])
        TrnTexBegin(terrain, task->coord);
    // Each step takes the draws of its rows from the mip's own sequence, so
    // nothing that draws between two steps can move the quadrants.
    TrnTexReseed(state, task->coord);
    // One draw a cell: a step that starts at row 4 skips 4 * 32 = 128.
    for (u32 draws = row * CHUNK_SIZE; draws; --draws)
        state->random.Get();
    const u32 side = TRN_COLOUR_SIDE >> level;
    // True for the first step alone, since later ones have a row or a mip above 0. The image is
    // allocated here for the whole mip chain, including the small mips TrnTexReduceStep fills.
    if (task->phaseState == 0) {
        ASSERTMSG(state->colourImage.empty(), "!m_loResBuffer");
        state->colourImage.assign(TrnImageBytes(side, TRN_COLOUR_BLOCK_BYTES), 0);
    }
    const u32 end = row + info.rowsPerStep < CHUNK_SIZE ? row + info.rowsPerStep : CHUNK_SIZE;
    ComposeRows(state, terrain, task->coord, b, row, end,
                state->colourImage.data() + TrnImageLevelOffset(side, mip, TRN_COLOUR_BLOCK_BYTES));
    if (end < CHUNK_SIZE) {
        task->phaseState = mip << 16 | end;
        return 1;
    }
    // Every mip draws the same quadrants.
    TrnTexReseed(state, task->coord);
    // A chunk at level 1 composes three mips, for b 1, 2 and 3, and then goes on to the reduce
    // phase.
    if (b + 1 < TRN_TEX_LEVELS) {
        task->phaseState = (mip + 1) << 16;
        return 1;
    }
    task->phase = TRN_TEX_PHASE_REDUCE;
    task->phaseState = 0;
    return 1;
}

// Fills the rest of the chain in a single step at a fixed cost. It needs every composed mip
// finished, because the first mip made here is halved from the smallest of them.
int TrnTexReduceStep(TrnTexState* state, Terrain* terrain, int* budget) {
    if (!TrnTexCharge(budget, REDUCE_STEP_COST))
        return 0;
    TrnTaskTexture* task = TrnTexTask(terrain);
    const u32 level = TrnTexturingLevel(TrnTexTaskChunk(terrain, task));
    const u32 side = TRN_COLOUR_SIDE >> level, levels = TrnImageLevels(side);
    // The chunk's level must not have changed since the image was allocated, or the offsets below
    // would not fit it.
    ASSERT(state->colourImage.size() == TrnImageBytes(side, TRN_COLOUR_BLOCK_BYTES));
    u8* image = state->colourImage.data();
    // The mips from 64 texels a side down; the composed ones are above them.
    for (u32 m = TRN_TEX_LEVELS - level; m < levels; ++m) {
        const u8* above = image + TrnImageLevelOffset(side, m - 1, TRN_COLOUR_BLOCK_BYTES);
        u8* out = image + TrnImageLevelOffset(side, m, TRN_COLOUR_BLOCK_BYTES);
        const u32 aboveSide = side >> (m - 1);
        // Under 8 texels a side the level above is one block, whose texels
        // repeat: it is halved as four copies of itself.
        const bool split = aboveSide >= 8;
        // From 128 texels a side, 32 blocks become 16; from 8 texels, 2 become 1. Below that both
        // counts stay at 1, as a block is the smallest unit stored.
        const u32 aboveBlocks = split ? aboveSide / 4 : 1, blocks = split ? aboveBlocks / 2 : 1;
        for (u32 by = 0; by < blocks; ++by)
            for (u32 bx = 0; bx < blocks; ++bx) {
                TrnColourBlock quad[4];
                for (u32 q = 0; q < 4; ++q) {
                    // The four source blocks are taken left to right, upper pair first.
                    const u32 x = split ? 2 * bx + (q & 1) : 0, y = split ? 2 * by + (q >> 1) : 0;
                    std::memcpy(quad[q].bytes, above + ((size_t)y * aboveBlocks + x) * TRN_COLOUR_BLOCK_BYTES,
                                TRN_COLOUR_BLOCK_BYTES);
                }
                TrnColourBlock half;
                TrnHalveBlocks(quad, 2, &half);
                std::memcpy(out + ((size_t)by * blocks + bx) * TRN_COLOUR_BLOCK_BYTES, half.bytes,
                            TRN_COLOUR_BLOCK_BYTES);
            }
    }
    // The finished image stays in colourImage for the material phase.
    task->phase = TRN_TEX_PHASE_MATERIAL;
    task->phaseState = 0;
    return 1;
}
