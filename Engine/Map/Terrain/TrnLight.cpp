// The baked light of the height samples (each sample's intensity from the
// normal of the four triangles around it and one light direction), the light
// settings, and texture phases 1 and 2: a chunk's shadow sub-samples and
// its light texture.
#include "Engine/Map/Terrain/Private/TrnLight.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Terrain/Private/TrnBlock.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Map/Terrain/Private/TrnTex.h"

namespace {

constexpr float CELL = 96;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Normalised(const Vec3& v) {
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq <= 0)
        return {0, 0, 0};
    const float inv = MathFastRecipSqrt(lengthSq);
    return {v.x * inv, v.y * inv, v.z * inv};
}

// (r - q) x (p - q), normalised.
Vec3 TriangleNormal(const Vec3& p, const Vec3& q, const Vec3& r) {
    const Vec3 a = Sub(r, q), b = Sub(p, q);
    return Normalised({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

}  // namespace

u8 TrnSampleIntensity(float zN, float zW, float zO, float zE, float zS, const Vec3* lightDir) {
    const Vec3 n = {0, -CELL, zN}, w = {-CELL, 0, zW}, o = {0, 0, zO}, e = {CELL, 0, zE}, s = {0, CELL, zS};
    const Vec3 t[4] = {TriangleNormal(n, o, w), TriangleNormal(n, e, o), TriangleNormal(w, o, s),
                       TriangleNormal(o, e, s)};
    const Vec3 sum = Normalised({t[0].x + t[1].x + t[2].x + t[3].x, t[0].y + t[1].y + t[2].y + t[3].y,
                                 t[0].z + t[1].z + t[2].z + t[3].z});
    float i = sum.z * lightDir->z + sum.x * lightDir->x;
    // Heights that are not numbers give no light rather than a bad byte.
    i = i > 0 ? (i < 1 ? i : 1) : 0;
    const float dark = (1 - i) * (1 - i) * (1 - i) * (1 - i);
    return (u8)MathRoundToUnsigned(255 * (1 - dark));
}

void TrnComputeIntensity(const u32 dims[2], const Vec3* lightDir, const float* blockHeights, TGrowArray<u8>* out) {
    ASSERT(dims && lightDir && out);
    ASSERTMSG(lightDir->y == 0, "lightDir.y == 0");
    const u32 dx = dims[0], dy = dims[1];
    ASSERT(dx % TRN_BLOCK == 0 && dy % TRN_BLOCK == 0);
    const u32 blocksX = dx / TRN_BLOCK, blocksY = dy / TRN_BLOCK;
    std::vector<float> z((size_t)dx * dy);
    for (u32 by = 0; by < blocksY; ++by)
        for (u32 bx = 0; bx < blocksX; ++bx) {
            const float* block = blockHeights + ((size_t)by * blocksX + bx) * TRN_BLOCK_SAMPLES;
            for (u32 r = 0; r < TRN_BLOCK; ++r)
                for (u32 c = 0; c < TRN_BLOCK; ++c)
                    z[(size_t)(by * TRN_BLOCK + r) * dx + bx * TRN_BLOCK + c] = block[r * TRN_BLOCK + c];
        }
    const u32 at = out->Count();
    out->SetCount(at + dx * dy);
    u8* dst = out->Ptr() + at;
    for (u32 by = 0; by < blocksY; ++by)
        for (u32 bx = 0; bx < blocksX; ++bx)
            for (u32 r = 0; r < TRN_BLOCK; ++r)
                for (u32 c = 0; c < TRN_BLOCK; ++c) {
                    const u32 x = bx * TRN_BLOCK + c, y = by * TRN_BLOCK + r;
                    const float* row = &z[(size_t)y * dx];
                    const float zO = row[x];
                    const float zN = y > 0 ? z[(size_t)(y - 1) * dx + x] : zO;
                    const float zS = y + 1 < dy ? z[(size_t)(y + 1) * dx + x] : zO;
                    const float zW = x > 0 ? row[x - 1] : zO;
                    const float zE = x + 1 < dx ? row[x + 1] : zO;
                    *dst++ = TrnSampleIntensity(zN, zW, zO, zE, zS, lightDir);
                }
}

// ---------------------------------------------------------------------------
// Light settings. Each change relights the chunks of the active window; the
// texturing state sets its defaults before there is a terrain to relight.

namespace {

void Relight(Terrain* terrain) {
    if (terrain)
        TrnRefreshWindow(terrain, TRN_REFRESH_LIGHT);
}

}  // namespace

void TrnSetAmbient(TrnTexState* state, Terrain* terrain, float factor) {
    state->ambient = factor;
    Relight(terrain);
}

void TrnSetDiffuse(TrnTexState* state, Terrain* terrain, float factor) {
    state->diffuse = factor;
    Relight(terrain);
}

void TrnSetLightAngle(TrnTexState* state, Terrain* terrain, float angle) {
    state->lightAngle = angle;
    state->lightDir[0] = std::cos(angle);
    state->lightDir[1] = 0;
    state->lightDir[2] = std::sin(angle);
    Relight(terrain);
}

void TrnSetShadowTint(TrnTexState* state, Terrain* terrain, const u8 bgr[3]) {
    u32 c[3] = {bgr[0], bgr[1], bgr[2]};
    const u32 most = c[0] > c[1] ? (c[0] > c[2] ? c[0] : c[2]) : (c[1] > c[2] ? c[1] : c[2]);
    if ((float)most / 255 > TRN_SHADOW_TINT_MAX)
        for (u32& v : c)
            v = MathRoundToUnsigned((float)v * TRN_SHADOW_TINT_MAX * 255 / (float)most);
    const u32 r = (c[2] * 31 + 128) / 255, g = (c[1] * 63 + 128) / 255, b = (c[0] * 31 + 128) / 255;
    TrnSetShadowTint565(state, terrain, (u16)(r << 11 | g << 5 | b));
}

void TrnSetShadowTint565(TrnTexState* state, Terrain* terrain, u16 tint) {
    state->shadowTint = (u32)tint << 16 | tint;
    Relight(terrain);
}

// ---------------------------------------------------------------------------
// The light task: the intensity of a rect of samples, from the heights
// around each one.

void TrnUpdateIntensity(Terrain* terrain, const TrnRect* samples) {
    ASSERT(terrain && samples);
    TrnMapMgr& map = terrain->mapMgr;
    const u32 lastX = terrain->dims[0], lastY = terrain->dims[1];
    const u32 x1 = samples->x1 < lastX + 1 ? samples->x1 : lastX + 1;
    const u32 y1 = samples->y1 < lastY + 1 ? samples->y1 : lastY + 1;
    const TrnTexState& tex = terrain->tex;
    const Vec3 light = {tex.lightDir[0], tex.lightDir[1], tex.lightDir[2]};
    const TrnGrid<float>& z = map.heights;
    for (u32 y = samples->y0; y < y1; ++y)
        for (u32 x = samples->x0; x < x1; ++x) {
            const float zO = z.At(x, y);
            const float zN = y > 0 ? z.At(x, y - 1) : zO;
            const float zS = y < lastY ? z.At(x, y + 1) : zO;
            const float zW = x > 0 ? z.At(x - 1, y) : zO;
            const float zE = x < lastX ? z.At(x + 1, y) : zO;
            map.intensity.At(x, y) = TrnSampleIntensity(zN, zW, zO, zE, zS, &light);
        }
}

// ---------------------------------------------------------------------------
// The images of the texture task.

u32 TrnTexturingLevel(const TrnChunk* chunk) {
    ASSERT(chunk);
    ASSERTMSG(chunk->prevTexLevel >= 0 && chunk->prevTexLevel < (int)TRN_TEX_LEVELS,
              "context.level < arrsize(s_tileShader)");
    return (u32)chunk->prevTexLevel;
}

u32 TrnImageLevels(u32 side) {
    u32 levels = 1;
    for (; side > 1; side >>= 1)
        ++levels;
    return levels;
}

u32 TrnImageLevelOffset(u32 side, u32 level, u32 blockBytes) {
    u32 bytes = 0;
    for (u32 m = 0; m < level; ++m) {
        const u32 blocks = side >> m >= 4 ? (side >> m) / 4 : 1;
        bytes += blocks * blocks * blockBytes;
    }
    return bytes;
}

u32 TrnImageBytes(u32 side, u32 blockBytes) {
    return TrnImageLevelOffset(side, TrnImageLevels(side), blockBytes);
}

void* TrnImageTake(std::vector<u8>* image, GR_FORMAT format, u32 side) {
    ASSERT(image && (format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXT5));
    const u32 blockBytes = format == GR_FORMAT_DXT1 ? TRN_COLOUR_BLOCK_BYTES : TRN_INTENSITY_BLOCK_BYTES;
    ASSERT(image->size() == TrnImageBytes(side, blockBytes));
    const u32 dims[2] = {side, side};
    const u32 levels = TrnImageLevels(side);
    void* bits = GrImageAlloc(format, dims, levels, nullptr);
    for (u32 level = 0; level < levels; ++level) {
        const u32 at = TrnImageLevelOffset(side, level, blockBytes);
        std::memcpy(((u8**)bits)[level], image->data() + at, TrnImageLevelOffset(side, level + 1, blockBytes) - at);
    }
    std::vector<u8>().swap(*image);
    return bits;
}

TrnTaskTexture* TrnTexTask(Terrain* terrain) {
    auto* task = (TrnTaskTexture*)TrnTaskHead(&terrain->tasks, TASK_TEXTURE);
    ASSERTMSG(task, "task");
    return task;
}

TrnChunk* TrnTexTaskChunk(Terrain* terrain, const TrnTaskTexture* task) {
    TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, task->coord);
    ASSERTMSG(chunk, "chunk");
    return chunk;
}

bool TrnTexCharge(int* budget, int cost) {
    ASSERT(budget);
    if (*budget < cost)
        return false;
    *budget -= cost;
    return true;
}

// ---------------------------------------------------------------------------
// Texture phases 1 and 2: the chunk's shadow sub-samples, then its light
// texels cell by cell, then their DXT5 levels.

namespace {

constexpr int SHADOW_STEP_COST = 300;
constexpr int STEP_COST_MAX = 1000;

struct LightLevel {
    u32 texels;  // a cell side
    int computeCost;
    u32 computeSteps;
    u32 rowsPerStep;
    int encodeCost;
};
constexpr LightLevel LIGHT_LEVELS[TRN_TEX_LEVELS] = {
    {8, 1500, 2, 16, 1000}, {4, 1300, 1, 32, 601}, {2, 210, 1, 32, 151}, {1, 125, 1, 32, 38}};

static_assert(TRN_SHADOW_BITS_BYTES == TRN_SHADOW_BITMAP_BYTES);
static_assert(TRN_LIGHT_BUFFER_BYTES == TRN_LIGHT_SIDE * TRN_LIGHT_SIDE);

// The set sub-samples of the s x s block whose top-left sub-sample is (x, y)
// of the shadow bits (a chunk's cells with a one-cell border, 8 x 8 a cell,
// the leftmost sub-sample in a byte's top bit). Blocks never straddle a byte.
u32 CountBlock(const u8* bits, u32 x, u32 y, u32 s) {
    const u32 mask = ((1u << s) - 1) << (8 - s - (x & 7));
    u32 count = 0;
    for (u32 k = 0; k < s; ++k)
        count += (u32)std::popcount((u32)(bits[(size_t)(y + k) * TRN_SHADOW_STRIDE + (x >> 3)] & mask));
    return count;
}

// How much shadow lies on each texel of one cell row: a count c against a
// scale D = 2^log2Scale, the texel keeping (D - c) / D of its light. At
// levels 2 and 3 c counts the texel's own sub-samples; at levels 0 and 1 the
// texel's blocks of sub-samples and their eight neighbours weigh 1, 2, 1
// across and down, which softens the shadow's edge. Neighbours across the
// chunk's edge come from the border.
struct ShadowCounts {
    u16 count[8][CHUNK_SIZE * 8];  // t rows of 32 t texels
    u32 log2Scale;
};

void CountShadows(const u8* bits, u32 level, u32 row, ShadowCounts* out) {
    const u32 t = 8 >> level, s = 1u << level;
    const u32 columns = (CHUNK_SIZE + 2) * t;
    // Blocks of the rows from one above the cell row to one below it.
    u16 blocks[8 + 2][(CHUNK_SIZE + 2) * 8];
    for (u32 k = 0; k < t + 2; ++k) {
        const u32 y = (t * (row + 1) - 1 + k) * s;
        for (u32 x = 0; x < columns; ++x)
            blocks[k][x] = (u16)CountBlock(bits, x * s, y, s);
    }
    const bool soft = level < 2;
    out->log2Scale = soft ? 4 + 2 * level : 2 * level;
    for (u32 j = 0; j < t; ++j)
        for (u32 i = 0; i < CHUNK_SIZE * t; ++i) {
            const u32 x = t + i;
            if (!soft) {
                out->count[j][i] = blocks[j + 1][x];
                continue;
            }
            u32 c = 0;
            for (u32 dy = 0; dy < 3; ++dy) {
                const u16* b = blocks[j + dy];
                c += (b[x - 1] + 2u * b[x] + b[x + 1]) << (dy == 1);
            }
            out->count[j][i] = (u16)c;
        }
}

// The light of texel (i, j) of a cell from its corners, on either side of
// the cell's top-right to bottom-left diagonal.
int Interpolate(int t, int log2T, int i, int j, int tl, int tr, int bl, int br) {
    const int h = t / 2;
    if (i + j <= t)
        return (t * tl + i * (tr - tl) + j * (bl - tl) + h) >> log2T;
    return (t * br - (t - i) * (br - bl) - (t - j) * (br - tr) + h) >> log2T;
}

u8* LightBuffer(TrnTexState* state) {
    if (!state->lightBuffer)
        state->lightBuffer = std::make_unique<u8[]>(TRN_LIGHT_BUFFER_BYTES);
    return state->lightBuffer.get();
}

void ComputeRows(TrnTexState* state, Terrain* terrain, const u32 coord[2], u32 level, u32 row0, u32 row1) {
    const u32 t = LIGHT_LEVELS[level].texels, stride = CHUNK_SIZE * t;
    const int log2T = 3 - (int)level;
    const u8* cellMask = TrnMapShadowBlock(terrain, coord);
    const TrnGrid<u8>& light = terrain->mapMgr.intensity;
    const u32 x0 = coord[0] * CHUNK_SIZE, y0 = coord[1] * CHUNK_SIZE;
    u8* buffer = LightBuffer(state);
    ShadowCounts shadow;
    for (u32 row = row0; row < row1; ++row) {
        CountShadows(state->shadowBits, level, row, &shadow);
        const u32 scale = 1u << shadow.log2Scale;
        for (u32 col = 0; col < CHUNK_SIZE; ++col) {
            u8* texels = buffer + (size_t)row * t * stride + col * t;
            const u32 cell = row * CHUNK_SIZE + col;
            if (cellMask[cell >> 3] & (0x80 >> (cell & 7))) {
                for (u32 j = 0; j < t; ++j)
                    std::memset(texels + (size_t)j * stride, 0, t);
                continue;
            }
            const u32 x = x0 + col, y = y0 + row;
            const int tl = light.At(x, y), tr = light.At(x + 1, y), bl = light.At(x, y + 1),
                      br = light.At(x + 1, y + 1);
            for (u32 j = 0; j < t; ++j)
                for (u32 i = 0; i < t; ++i) {
                    const u32 lit = (u32)Interpolate((int)t, log2T, (int)i, (int)j, tl, tr, bl, br);
                    const u32 c = shadow.count[j][col * t + i];
                    texels[(size_t)j * stride + i] = (u8)((lit * (scale - c)) >> shadow.log2Scale);
                }
        }
    }
}

// Every level of the light buffer as DXT5 blocks: alpha 255 - light, colour
// the shadow tint. Each level's 2 x 2 averages are written back over the
// buffer's top-left corner as the next level's texels.
void Encode(TrnTexState* state, u32 level) {
    ASSERTMSG(state->lightImage.empty(), "!m_lightMap");
    const u32 side = TRN_LIGHT_SIDE >> level, stride = side;
    state->lightImage.assign(TrnImageBytes(side, TRN_INTENSITY_BLOCK_BYTES), 0);
    u8* buffer = LightBuffer(state);
    u8* out = state->lightImage.data();
    TrnIntensityBlock block;
    for (u32 s = side; s; s >>= 1) {
        if (s >= 4) {
            for (u32 by = 0; by < s / 4; ++by)
                for (u32 bx = 0; bx < s / 4; ++bx) {
                    TrnEncodeIntensity(buffer + (size_t)4 * by * stride + 4 * bx, stride, state->shadowTint, &block,
                                       buffer + (size_t)2 * by * stride + 2 * bx);
                    std::memcpy(out, block.bytes, sizeof(block.bytes));
                    out += sizeof(block.bytes);
                }
            continue;
        }
        // Under 4 texels a side the block repeats the level's texels.
        u8 texels[16], half[6];
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 4; ++x)
                texels[4 * y + x] = buffer[(size_t)(y % s) * stride + x % s];
        TrnEncodeIntensity(texels, 4, state->shadowTint, &block, half);
        std::memcpy(out, block.bytes, sizeof(block.bytes));
        out += sizeof(block.bytes);
        buffer[0] = half[0];
    }
}

}  // namespace

int TrnTexShadowStep(TrnTexState* state, Terrain* terrain, int* budget) {
    if (!TrnTexCharge(budget, SHADOW_STEP_COST))
        return 0;
    TrnTaskTexture* task = TrnTexTask(terrain);
    TrnTexTaskChunk(terrain, task);
    if (!TrnMapDecodeShadow(terrain, task->coord, state->shadowBits)) {
        std::memset(state->shadowBits, 0, sizeof(state->shadowBits));
        LogMsgA(LOG_ERROR, "Shadow decompression failure");
    }
    task->phase = TRN_TEX_PHASE_LIGHT;
    task->phaseState = 0;
    return 1;
}

int TrnTexLightStep(TrnTexState* state, Terrain* terrain, int* budget) {
    TrnTaskTexture* task = TrnTexTask(terrain);
    const TrnChunk* chunk = TrnTexTaskChunk(terrain, task);
    const u32 level = TrnTexturingLevel(chunk);
    const LightLevel& info = LIGHT_LEVELS[level];
    const u32 step = task->phaseState;
    if (step < TRN_LIGHT_ENCODE_STEP) {
        ASSERT(step < info.computeSteps);
        if (!TrnTexCharge(budget, info.computeCost < STEP_COST_MAX ? info.computeCost : STEP_COST_MAX))
            return 0;
        ComputeRows(state, terrain, task->coord, level, step * info.rowsPerStep, (step + 1) * info.rowsPerStep);
        task->phaseState = step + 1 < info.computeSteps ? step + 1 : TRN_LIGHT_ENCODE_STEP;
        return 1;
    }
    if (step < 2 * TRN_LIGHT_ENCODE_STEP) {
        if (!TrnTexCharge(budget, info.encodeCost))
            return 0;
        Encode(state, level);
        task->phase = chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? TRN_TEX_PHASE_MATERIAL : TRN_TEX_PHASE_BLEND;
        task->phaseState = 0;
        return 1;
    }
    ErrFatal("No valid case for switch variable 'task->step'", __FILE__, __LINE__);
    return 0;
}

// ---------------------------------------------------------------------------
// The light textures as the rest of the game reads them.

HGrTexture TrnGetLightTexture(Terrain* terrain, const u32 sample[2], u32* outLevel) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERT(sample);
    ASSERTMSG(sample[0] < terrain->dims[0] && sample[1] < terrain->dims[1],
              "coord.x < terrainPtr->dims.x && coord.y < terrainPtr->dims.y");
    if (outLevel)
        *outLevel = 0;
    const u32 coord[2] = {sample[0] >> CHUNK_SIZE_LOG2, sample[1] >> CHUNK_SIZE_LOG2};
    const TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, coord);
    if (!chunk || !chunk->texture)
        return nullptr;
    if (outLevel && chunk->prevTexLevel > 0)
        *outLevel = (u32)chunk->prevTexLevel < TRN_TEX_LEVELS ? (u32)chunk->prevTexLevel : TRN_TEX_LEVELS - 1;
    return HandleDuplicate(chunk->texture);
}

int TrnIsPointShadowed(Terrain* terrain, const Vec2* point) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERT(point);
    const float* rect = terrain->rect;
    if (!(point->x >= rect[0] && point->x < rect[2] && point->y >= rect[1] && point->y < rect[3]))
        return 0;
    // Rows count down from the top edge, so the bottom edge itself lies one
    // chunk past the last row: it and any rounding at the far edges stay in
    // the last chunk.
    const float fx = (point->x - rect[0]) / CHUNK_WORLD_SIZE, fy = (rect[3] - point->y) / CHUNK_WORLD_SIZE;
    const u32 cx = (u32)fx < terrain->chunks[0] ? (u32)fx : terrain->chunks[0] - 1;
    const u32 cy = (u32)fy < terrain->chunks[1] ? (u32)fy : terrain->chunks[1] - 1;
    const float u = fx - (float)cx, v = fy - (float)cy;
    const float uv[2] = {u < 0 ? 0 : u > 1 ? 1 : u, v < 0 ? 0 : v > 1 ? 1 : v};
    const u32 sample[2] = {cx * CHUNK_SIZE, cy * CHUNK_SIZE};
    u32 level = 0;
    HGrTexture texture = TrnGetLightTexture(terrain, sample, &level);
    if (!texture)
        return 0;
    // The level whose texels are about 48 units apart.
    const u32 alpha = GrTextureSampleAlpha(texture, uv, level > 1 ? 0 : 2 - level);
    HandleClose(texture);
    return alpha == 255;
}
