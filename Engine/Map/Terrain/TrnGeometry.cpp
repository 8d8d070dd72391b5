// Chunk geometry: vertex data, geosets, the install into the chunk's model
// and the models to draw.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcSpace.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Terrain/Private/TrnBlend.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

namespace {

constexpr u32 FVF_LOW = 0x105;   // position, normal, one texture set
constexpr u32 FVF_HIGH = 0xF05;  // position, normal, four texture sets
static_assert(GR_FVF_TEXCOORD_COUNT(FVF_HIGH) == 4);
// Six indices for each of 32 x 32 cells; the 4096 corners they name fit in 16 bits.
constexpr u32 QUAD_INDICES = 6144;
constexpr u32 CHUNK_LAYER = 5;

// The visibility rows of level 4: 25 squares of 32 cells a row, centred on
// the camera's chunk.
constexpr u32 VIS_SPAN = 25;
constexpr int VIS_CENTRE = 12;
constexpr u32 VIS_WORDS_PER_ROW = (VIS_SPAN + 31) / 32;

constexpr u32 DEBUG_EDGE_COLOR = 0x6000FF00;
constexpr u32 DEBUG_MIDDLE_COLOR = 0x600F0FFF;
constexpr float DEBUG_LIFT = 50;
constexpr float DEBUG_HALF_WIDTH = 12;

// Texture coordinates of the low-detail grid points: half a texel of a
// 1024-texel row inside each end.
struct UvTable {
    float t[LOD_GRID];
    UvTable() {
        const float first = 1.0f / 2048, last = 2047.0f / 2048;
        // The points are evenly spaced between the two ends: with 32 cells, point 16 lands on 0.5.
        for (u32 k = 0; k < LOD_GRID; ++k)
            t[k] = first + (float)k * (last - first) / CHUNK_SIZE;
        t[CHUNK_SIZE] = last;
    }
};
const UvTable s_uv;

// The index list of the high-detail chunks, where each cell has four vertices of its own. Quad 1
// gives 4, 5, 6 and 6, 5, 7; this corner order must match CORNER in TrnBuildHighVertices.
struct QuadIndices {
    u16 index[QUAD_INDICES];
    QuadIndices() {
        for (u32 k = 0; k < QUAD_INDICES / 6; ++k) {
            const u16 v = (u16)(4 * k);
            const u16 tri[6] = {v, (u16)(v + 1), (u16)(v + 2), (u16)(v + 2), (u16)(v + 1), (u16)(v + 3)};
            std::memcpy(index + 6 * k, tri, sizeof tri);
        }
    }
};
const QuadIndices s_quads;

// The height of a neighbour, or self when it lies off the map, so ground beyond the border counts
// as level. x and y are signed because callers can pass -1; a coordinate equal to dims is allowed,
// as the grid has one extra row and column.
float SampleZ(const Terrain* terrain, i64 x, i64 y, float self) {
    if (x < 0 || y < 0 || x > terrain->dims[0] || y > terrain->dims[1])
        return self;
    return terrain->mapMgr.heights.At((u32)x, (u32)y);
}

// The unnormalised normal of a sample from its four neighbours.
void SampleNormal(const Terrain* terrain, u32 x, u32 y, float out[3]) {
    const float z = terrain->mapMgr.heights.At(x, y);
    // The difference spans two steps and so gives twice the slope, hence the -2 for z: ground
    // whose z grows by XY_DIST a step along x gives (2, 0, -2).
    out[0] = (SampleZ(terrain, (i64)x + 1, y, z) - SampleZ(terrain, (i64)x - 1, y, z)) / XY_DIST;
    // World y falls as the sample row grows, so the row before comes first.
    out[1] = (SampleZ(terrain, x, (i64)y - 1, z) - SampleZ(terrain, x, (i64)y + 1, z)) / XY_DIST;
    out[2] = -2;
}

void SamplePosition(const Terrain* terrain, u32 x, u32 y, float out[3]) {
    out[0] = terrain->rect[0] + XY_DIST * (float)x;
    // Row 0 lies on the rectangle's upper y edge.
    out[1] = terrain->rect[3] - XY_DIST * (float)y;
    out[2] = terrain->mapMgr.heights.At(x, y);
}

void CloseHandle(HandleRec** handle) {
    if (*handle) {
        HandleClose(*handle);
        *handle = nullptr;
    }
}

// --- debug markers ---

// A ribbon over the samples from (x, y) count steps along (sx, sy): per cell
// edge a flat quad and an upright one, lifted above the ground.
void AddRibbon(const Terrain* terrain, u32 x, u32 y, u32 sx, u32 sy, TGrowArray<Vec3>* vertices,
               TGrowArray<u16>* indices) {
    // One of sx and sy is 1 and the other 0; the flat quad is widened across the ribbon's
    // direction.
    const float acrossX = sy ? DEBUG_HALF_WIDTH : 0, acrossY = sx ? DEBUG_HALF_WIDTH : 0;
    for (u32 k = 0; k < CHUNK_SIZE; ++k) {
        float a[3], b[3];
        SamplePosition(terrain, x + k * sx, y + k * sy, a);
        SamplePosition(terrain, x + (k + 1) * sx, y + (k + 1) * sy, b);
        // Smaller z is higher.
        a[2] -= DEBUG_LIFT;
        b[2] -= DEBUG_LIFT;
        const Vec3 quads[2][4] = {
            {{a[0] - acrossX, a[1] - acrossY, a[2]}, {b[0] - acrossX, b[1] - acrossY, b[2]},
             {a[0] + acrossX, a[1] + acrossY, a[2]}, {b[0] + acrossX, b[1] + acrossY, b[2]}},
            {{a[0], a[1], a[2] - DEBUG_HALF_WIDTH}, {b[0], b[1], b[2] - DEBUG_HALF_WIDTH},
             {a[0], a[1], a[2] + DEBUG_HALF_WIDTH}, {b[0], b[1], b[2] + DEBUG_HALF_WIDTH}},
        };
        for (const auto& quad : quads) {
            // Indices count from the list's present end, so that several ribbons can share one
            // list.
            const u16 v = (u16)vertices->Count();
            for (const Vec3& p : quad)
                vertices->Add(p);
            const u16 tri[6] = {v, (u16)(v + 1), (u16)(v + 2), (u16)(v + 2), (u16)(v + 1), (u16)(v + 3)};
            for (u16 i : tri)
                indices->Add(i);
        }
    }
}

HGrGeoset RibbonGeoset(const TGrowArray<Vec3>& vertices, const TGrowArray<u16>& indices) {
    return GrGeosetCreate(vertices.Count(), GR_FVF_POSITION, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
}

// Builds the chunk's debug marker: ribbons along its first row and first column of samples, plus
// ribbons through the middle of some chunks near the border. The far sides get none here. Returns
// null when a geoset or material could not be made.
HGrModel MakeDebugModel(const Terrain* terrain, const TrnChunk* chunk) {
    const u32 cx = chunk->coord[0], cy = chunk->coord[1];
    const u32 x = cx * CHUNK_SIZE, y = cy * CHUNK_SIZE;
    const u32 nx = terrain->chunks[0], ny = terrain->chunks[1];
    HGrGeoset geosets[3] = {};
    HGrMaterial materials[3] = {};
    u32 count = 0;
    {
        TGrowArray<Vec3> vertices{256};
        TGrowArray<u16> indices{384};
        AddRibbon(terrain, x, y, 1, 0, &vertices, &indices);
        AddRibbon(terrain, x, y, 0, 1, &vertices, &indices);
        geosets[count] = RibbonGeoset(vertices, indices);
        materials[count++] = GrMaterialCreateColorDefault(&DEBUG_EDGE_COLOR);
    }
    // Picks the second and the second-to-last chunk row, without their end chunks: on an 8 x 8
    // map, chunk (3, 1) gets the row ribbon and chunk (1, 1) gets both.
    const bool secondRow = ny > 1 && (cy == 1 || cy + 2 == ny) && cx > 0 && cx + 1 < nx;
    const bool secondColumn = nx > 1 && (cx == 1 || cx + 2 == nx) && cy > 0 && cy + 1 < ny;
    for (u32 part = 0; part < 2; ++part) {
        if (!(part == 0 ? secondRow : secondColumn))
            continue;
        TGrowArray<Vec3> vertices{128};
        TGrowArray<u16> indices{192};
        if (part == 0)
            AddRibbon(terrain, x, y + CHUNK_SIZE / 2, 1, 0, &vertices, &indices);
        else
            AddRibbon(terrain, x + CHUNK_SIZE / 2, y, 0, 1, &vertices, &indices);
        geosets[count] = RibbonGeoset(vertices, indices);
        materials[count++] = GrMaterialCreateColorDefault(&DEBUG_MIDDLE_COLOR);
    }
    HGrModel model = nullptr;
    bool complete = true;
    for (u32 i = 0; i < count; ++i)
        complete = complete && geosets[i] && materials[i];
    if (complete) {
        model = GrModelCreate(count, geosets, materials, nullptr, nullptr);
        GrTransPush(GR_TRANS_WORLD);
        // The vertices are already in world coordinates, so the model takes an identity transform.
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(model, 0);
        GrTransPop(GR_TRANS_WORLD, 1);
    }
    for (u32 i = 0; i < count; ++i) {
        // The model outlives these handles; they are closed in success and failure alike.
        CloseHandle(&geosets[i]);
        CloseHandle(&materials[i]);
    }
    return model;
}

bool Visible(const Terrain* terrain, const u32* visibility, u32 x, u32 y) {
    // Signed 64-bit, so a chunk before the camera's does not wrap. With the camera in chunk 40,
    // chunk 43 is bit 15 and chunks 28 to 52 are covered; others count as hidden.
    const i64 bit = (i64)x - terrain->update.cameraChunk[0] + VIS_CENTRE;
    const i64 row = (i64)y - terrain->update.cameraChunk[1] + VIS_CENTRE;
    if (bit < 0 || row < 0 || bit >= VIS_SPAN || row >= VIS_SPAN)
        return false;
    return visibility[row * VIS_WORDS_PER_ROW + bit / 32] >> (bit % 32) & 1;
}

}  // namespace

void TrnBuildLowVertices(Terrain* terrain, const u32 coord[2]) {
    TrnUpdateState& s = terrain->update;
    // vertexScratch still holds the chunk built last. Just the coordinate is compared, so a change
    // of heights alone does not cause a rebuild here.
    if (s.remembered[0] == (int)coord[0] && s.remembered[1] == (int)coord[1])
        return;
    const u32 ox = coord[0] * CHUNK_SIZE, oy = coord[1] * CHUNK_SIZE;
    for (u32 n = 0; n < TRN_LOW_VERTICES; ++n) {
        u32 i, j;
        LodVertexPoint(n, &i, &j);
        TrnLowVertex& v = s.vertexScratch[n];
        SamplePosition(terrain, ox + i, oy + j, v.pos);
        SampleNormal(terrain, ox + i, oy + j, v.normal);
        v.uv[0] = s_uv.t[i];
        v.uv[1] = s_uv.t[j];
    }
    s.remembered[0] = (int)coord[0];
    s.remembered[1] = (int)coord[1];
}

void TrnBuildHighVertices(Terrain* terrain, const u32 coord[2]) {
    TrnUpdateState& s = terrain->update;
    // An array that no geoset has taken over is dropped first. The new one is a separate heap
    // block because TrnMakeChunkGeoset gives it away.
    MemFree(s.pendingHigh);
    s.pendingHigh = (TrnHighVertex*)MEMALLOC(TRN_HIGH_VERTICES * sizeof(TrnHighVertex), 0);
    TrnTexBegin(terrain, coord);
    // The same quadrant draws, cell by cell, as the chunk's composed texture.
    TrnTexReseed(&terrain->tex, coord);
    const u32 ox = coord[0] * CHUNK_SIZE, oy = coord[1] * CHUNK_SIZE;
    // A grid point is used by up to four cells, so its normal is worked out once here and copied
    // below.
    auto* normals = (float(*)[3])SpaceAlloc(LOD_VERTICES * 12, false);
    for (u32 j = 0; j < LOD_GRID; ++j)
        for (u32 i = 0; i < LOD_GRID; ++i)
            SampleNormal(terrain, ox + i, oy + j, normals[j * LOD_GRID + i]);
    static const u32 CORNER[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (u32 cj = 0; cj < CHUNK_SIZE; ++cj) {
        for (u32 ci = 0; ci < CHUNK_SIZE; ++ci) {
            // Cells do not share vertices, since the texture layers are set cell by cell; the
            // quads follow the order of s_quads. Going row by row also fixes which draws a cell
            // gets after the reseed.
            TrnHighVertex* quad = s.pendingHigh + 4 * (cj * CHUNK_SIZE + ci);
            for (u32 c = 0; c < 4; ++c) {
                const u32 i = ci + CORNER[c][0], j = cj + CORNER[c][1];
                TrnHighVertex& v = quad[c];
                SamplePosition(terrain, ox + i, oy + j, v.pos);
                std::memcpy(v.normal, normals[j * LOD_GRID + i], sizeof v.normal);
                v.chunkUv[0] = (float)i / CHUNK_SIZE;
                v.chunkUv[1] = (float)j / CHUNK_SIZE;
            }
            u32 tiles[4], surface;
            u8 order;
            TrnCellInputs(terrain, coord, ci, cj, tiles, &order, &surface);
            TrnTexVertexLayers(&terrain->tex, terrain, tiles, order, surface, quad);
        }
    }
    SpaceFree(normals);
}

// Turns the vertices built last into a geoset, so the build function for the chunk's detail must
// have run for this chunk first. The low-detail geoset has no indices yet; TrnChunkInstall sets
// them.
HGrGeoset TrnMakeChunkGeoset(Terrain* terrain, TrnChunk* chunk) {
    TrnUpdateState& s = terrain->update;
    HGrGeoset geoset;
    if (chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL)) {
        ASSERTMSG(s.pendingHigh, "vertex");
        // The geoset adopts its indices, so it gets a heap copy and not the static table.
        auto* indices = (u16*)MEMALLOC(sizeof s_quads.index, 0);
        std::memcpy(indices, s_quads.index, sizeof s_quads.index);
        geoset = GrGeosetCreate(TRN_HIGH_VERTICES, FVF_HIGH, s.pendingHigh, QUAD_INDICES, indices,
                                GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
        // The geoset owns the vertices now; with the pointer kept, the next build would free them.
        s.pendingHigh = nullptr;
    } else {
        geoset = GrGeosetCreate(TRN_LOW_VERTICES, FVF_LOW, s.vertexScratch, 0, nullptr, 0);
    }
    return geoset;
}

// Moves finished geometry, material and indices into the chunk's model. A part of the same form as
// the model is swapped in place. A part of the other form, or one that comes before there is a
// model, stays pending until its partner arrives and the model can be made anew; an old model
// stays in use until then.
void TrnChunkInstall(TrnChunk* chunk, Terrain* terrain) {
    const bool modelHigh = chunk->FlagTest(CHUNK_FLAG_MODEL_HIGH);
    bool remake = false;
    if (chunk->pendingGeoset) {
        // The markers follow the ground's heights, so new geometry drops them; TrnGetModels makes
        // them again when needed.
        CloseHandle(&chunk->debugModel);
        if (chunk->model && chunk->FlagTest(CHUNK_FLAG_GEOSET_HIGH) == modelHigh) {
            CloseHandle(&chunk->geoset);
            chunk->geoset = chunk->pendingGeoset;
            chunk->pendingGeoset = nullptr;
            GrModelSetGeoset(chunk->model, 0, chunk->geoset);
        } else {
            remake = true;
        }
    }
    if (chunk->pendingMaterial) {
        if (chunk->model && chunk->FlagTest(CHUNK_FLAG_MATERIAL_HIGH) == modelHigh) {
            CloseHandle(&chunk->material);
            chunk->material = chunk->pendingMaterial;
            chunk->pendingMaterial = nullptr;
            GrModelSetMaterial(chunk->model, 0, chunk->material);
        } else {
            remake = true;
        }
    }
    // A new form needs its geometry and its material together.
    const bool high = chunk->FlagTest(CHUNK_FLAG_GEOSET_HIGH);
    if (remake && chunk->pendingGeoset && chunk->pendingMaterial && high == chunk->FlagTest(CHUNK_FLAG_MATERIAL_HIGH)) {
        CloseHandle(&chunk->geoset);
        CloseHandle(&chunk->material);
        CloseHandle(&chunk->model);
        chunk->geoset = chunk->pendingGeoset;
        chunk->material = chunk->pendingMaterial;
        chunk->pendingGeoset = chunk->pendingMaterial = nullptr;
        chunk->model = GrModelCreate(1, &chunk->geoset, &chunk->material, nullptr, nullptr);
        GrTransPush(GR_TRANS_WORLD);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(chunk->model, 0);
        GrTransPop(GR_TRANS_WORLD, 1);
        GrModelSetLayer(chunk->model, CHUNK_LAYER);
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_MODEL_HIGH) | (high ? CHUNK_FLAG_MODEL_HIGH : 0);
    }
    TrnIndexBuffer& buffer = chunk->m_indexBuffer;
    // Comes after the swaps above, so that a new low-detail geoset, created without indices, gets
    // its list.
    if (buffer.indices) {
        // A low-detail index list means nothing to a high-detail model.
        if (!chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) && !chunk->FlagTest(CHUNK_FLAG_MODEL_HIGH) && chunk->geoset) {
            GrGeosetSetIndices(chunk->geoset, buffer.indexCount, buffer.indices, buffer.vertexRange, 0);
            chunk->triangleCount = buffer.indexCount / 3;
        }
        // The list is freed whether or not it was used, and the reset below leaves no stale
        // pointer.
        MemFree(buffer.indices);
    }
    buffer = TrnIndexBuffer{};
    chunk->flags &= ~(CHUNK_FLAG_AWAITING_INSTALL | CHUNK_FLAG_DETAIL_PENDING);
    if (chunk->model && terrain->tex.displayMode == TRN_DISPLAY_OVERLAY) {
        // The overlay stretches over the whole terrain: this chunk's share.
        const float nx = (float)terrain->chunks[0], ny = (float)terrain->chunks[1];
        // The shift back is 1/64 of a chunk, half a cell of 32. Chunk 3 of 8 gets 0.375 - 1/512
        // and a scale of 1/8.
        const float offset[3] = {(float)chunk->coord[0] / nx - 1.0f / (64 * nx),
                                 (float)chunk->coord[1] / ny - 1.0f / (64 * ny), 0};
        const Vec3 scale = {1.0f / nx, 1.0f / ny, 1};
        GrTransPush(GR_TRANSFORM_TEXTURE);
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrTransTranslate(GR_TRANSFORM_TEXTURE, offset);
        GrTransScaleVec(GR_TRANSFORM_TEXTURE, &scale);
        GrModelSetTexTransform(chunk->model, 0);
        GrTransPop(GR_TRANSFORM_TEXTURE, 1);
    }
}

void TrnGetModels(Terrain* terrain, const u32* visibility, TGrowArray<HGrModel>* models) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERTMSG(models, "models");
    const TrnRect& w = terrain->update.window;
    // An empty window ends the call before visibility is checked, so it may be null then.
    if (w.x0 >= w.x1 || w.y0 >= w.y1)
        return;
    ASSERT(visibility);
    const u32 count = models->Count();
    // Room for two models a chunk: the terrain itself and its marker.
    models->Grow(count + 2 * (w.x1 - w.x0) * (w.y1 - w.y0), count);
    for (TrnChunkRectIter it(&terrain->chunkMgr, w); !it.Done(); it.Step()) {
        TrnChunk* chunk = it.Chunk();
        if (!ChunkIsBuilt(chunk) || !Visible(terrain, visibility, it.X(), it.Y()))
            continue;
        // Markers are made on first use and kept; with debug off, they are closed as their visible
        // chunks come by.
        if (!terrain->debug)
            CloseHandle(&chunk->debugModel);
        else if (!chunk->debugModel)
            chunk->debugModel = MakeDebugModel(terrain, chunk);
        if (chunk->model)
            models->Add(chunk->model);
        if (chunk->debugModel)
            models->Add(chunk->debugModel);
    }
}
