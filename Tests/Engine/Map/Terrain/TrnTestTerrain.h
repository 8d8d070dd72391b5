// A small terrain for the terrain tests: the object's fields set by hand and
// its heights filled by the test, the chunks built and decimated the way the
// update's tasks do it, and the drawn meshes checked for cracks.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

// Checks the installed meshes (index buffers by chunk index) together: each chunk is
// covered exactly once by area, and no vertex of any triangle lies inside
// another triangle's edge (no T-junction inside a chunk or across chunk
// edges). Returns an empty string when the meshes are sound.
inline std::string TrnCheckMeshes(const Terrain& terrain, const std::map<u32, std::vector<u16>>& installed) {
    const u32 width = terrain.dims[0] + 1;
    std::vector<u8> used((size_t)width * (terrain.dims[1] + 1));
    struct Tri {
        int p[3][2];
    };
    std::vector<Tri> tris;
    for (const auto& [index, indices] : installed) {
        const int ox = (int)(index % terrain.chunks[0] * CHUNK_SIZE);
        const int oy = (int)(index / terrain.chunks[0] * CHUNK_SIZE);
        long twiceArea = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Tri tri;
            for (u32 v = 0; v < 3; ++v) {
                u32 x, y;
                LodVertexPoint(indices[i + v], &x, &y);
                tri.p[v][0] = ox + (int)x;
                tri.p[v][1] = oy + (int)y;
                used[(size_t)tri.p[v][1] * width + tri.p[v][0]] = 1;
            }
            const long area = std::labs((long)(tri.p[1][0] - tri.p[0][0]) * (tri.p[2][1] - tri.p[0][1]) -
                                        (long)(tri.p[2][0] - tri.p[0][0]) * (tri.p[1][1] - tri.p[0][1]));
            if (!area)
                return "a degenerate triangle in chunk " + std::to_string(index);
            twiceArea += area;
            tris.push_back(tri);
        }
        if (twiceArea != 2 * (long)(CHUNK_SIZE * CHUNK_SIZE))
            return "chunk " + std::to_string(index) + " covers " + std::to_string(twiceArea) + " half cells";
    }
    for (const Tri& tri : tris) {
        for (u32 e = 0; e < 3; ++e) {
            const int* a = tri.p[e];
            const int* b = tri.p[(e + 1) % 3];
            const int dx = b[0] - a[0], dy = b[1] - a[1];
            const int steps = std::max(std::abs(dx), std::abs(dy));
            // Edges run along the axes or the diagonals.
            for (int s = 1; s < steps; ++s) {
                const int x = a[0] + dx / steps * s, y = a[1] + dy / steps * s;
                if (used[(size_t)y * width + x])
                    return "vertex (" + std::to_string(x) + ", " + std::to_string(y) + ") inside edge (" +
                           std::to_string(a[0]) + ", " + std::to_string(a[1]) + ")-(" + std::to_string(b[0]) +
                           ", " + std::to_string(b[1]) + ")";
            }
        }
    }
    return {};
}

struct TrnTestTerrain {
    Terrain terrain;
    // The index buffer each chunk last installed, by chunk index.
    std::map<u32, std::vector<u16>> installed;

    TrnTestTerrain(u32 chunksX, u32 chunksY) {
        terrain.type = TERRAIN_TYPE_CLIENT;
        terrain.chunks[0] = chunksX;
        terrain.chunks[1] = chunksY;
        terrain.dims[0] = chunksX * CHUNK_SIZE;
        terrain.dims[1] = chunksY * CHUNK_SIZE;
        terrain.rect[0] = 0;
        terrain.rect[1] = 0;
        terrain.rect[2] = CHUNK_WORLD_SIZE * chunksX;
        terrain.rect[3] = CHUNK_WORLD_SIZE * chunksY;
        terrain.mapMgr.dims[0] = terrain.dims[0];
        terrain.mapMgr.dims[1] = terrain.dims[1];
        terrain.mapMgr.heights.Init(terrain.dims[0], terrain.dims[1]);
        Fill([](u32, u32) { return 0.0f; });
        TrnChunkMgrInit(&terrain.chunkMgr, terrain.chunks);
    }

    // The map arrays beside the heights, as a new terrain has them, and a new
    // texturing state: heights 0, one tile (index 0, id 0, priority 0), a
    // zero surface map and intensity, and every chunk unshadowed.
    void InitArrays() {
        TrnMapInit(&terrain.mapMgr, terrain.dims[0], terrain.dims[1]);
        Fill([](u32, u32) { return 0.0f; });
        TrnMapMgr& map = terrain.mapMgr;
        map.tileBytes.Add(0);
        map.tileIds.Add(0);
        std::memset(map.tiles.RealBlocks(), 0, (size_t)map.tiles.RealCount());
        std::memset(map.intensity.RealBlocks(), 0, (size_t)map.intensity.RealCount());
        const std::vector<u8> clear(TRN_SHADOW_BITMAP_BYTES);
        for (u32 cy = 0; cy < terrain.chunks[1]; ++cy)
            for (u32 cx = 0; cx < terrain.chunks[0]; ++cx)
                SetShadow(cx, cy, clear.data());
        TrnTexInit(&terrain.tex);
    }
    // A chunk's shadow sub-samples: 272 rows of 34 bytes, its cells with a
    // one-cell border, 8 x 8 a cell.
    void SetShadow(u32 cx, u32 cy, const u8* bitmap) {
        // At worst a run a bit and a leading empty run, in every row.
        std::vector<u8> runs((size_t)(TRN_SHADOW_BITS + 1) * TRN_SHADOW_BITS);
        u32 bytes = 0;
        TrnShadowEncode(bitmap, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, TRN_SHADOW_BITS, (u32)runs.size(), runs.data(),
                        &bytes);
        TrnMapMgr& map = terrain.mapMgr;
        map.shadows[cy * terrain.chunks[0] + cx] = {bytes, map.m_shadowData.Count()};
        map.m_shadowData.Append(runs.data(), bytes);
    }

    float& Height(u32 x, u32 y) { return terrain.mapMgr.heights.At(x, y); }
    void Fill(const std::function<float(u32, u32)>& height) {
        for (u32 y = 0; y <= terrain.dims[1]; ++y)
            for (u32 x = 0; x <= terrain.dims[0]; ++x)
                Height(x, y) = height(x, y);
    }
    TrnChunk* Chunk(u32 cx, u32 cy) {
        const u32 coord[2] = {cx, cy};
        return TrnChunkGet(&terrain.chunkMgr, coord);
    }

    // Builds one chunk as the build task does: coord, links, corners, fields;
    // its geometry counts as rebuilt.
    TrnChunk* BuildChunk(u32 cx, u32 cy, u32 flags = 0) {
        const u32 coord[2] = {cx, cy};
        TrnChunk* chunk = TrnChunkObtain(&terrain.chunkMgr, coord);
        TrnChunkSetCoord(chunk, coord, terrain.rect);
        const u32 x = cx * CHUNK_SIZE, y = cy * CHUNK_SIZE;
        TrnChunkSetCorners(chunk, Height(x, y), Height(x + CHUNK_SIZE, y), Height(x, y + CHUNK_SIZE),
                           Height(x + CHUNK_SIZE, y + CHUNK_SIZE));
        TrnChunkLink(&terrain.chunkMgr, chunk);
        TrnChunkComputePeaks(&terrain, coord);
        TrnChunkComputeErrors(&terrain, coord);
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_AWAITING_VERTICES) | CHUNK_FLAG_BUILT | CHUNK_FLAG_REBUILT | flags;
        // Chunks live inside the update's active window: widen it to this one.
        TrnRect& window = terrain.update.window;
        if (window.x0 >= window.x1 || window.y0 >= window.y1)
            window = {cx, cy, cx + 1, cy + 1};
        window = {std::min(window.x0, cx), std::min(window.y0, cy), std::max(window.x1, cx + 1),
                  std::max(window.y1, cy + 1)};
        return chunk;
    }
    void BuildAll(const std::function<u32(u32, u32)>& flags = nullptr) {
        for (u32 cy = 0; cy < terrain.chunks[1]; ++cy)
            for (u32 cx = 0; cx < terrain.chunks[0]; ++cx)
                BuildChunk(cx, cy, flags ? flags(cx, cy) : 0);
    }

    // Predecimates every built chunk, then runs the decimate phases to their
    // end: triangulation, split notices, modeling; then installs the indices.
    void Decimate(const Vec3& camera) {
        TrnCoordList retriangulate{32};
        TrnNoticeList notices{21};
        TrnCoordList modeling{32};
        const u32* counts = terrain.chunks;
        for (u32 cy = 0; cy < counts[1]; ++cy)
            for (u32 cx = 0; cx < counts[0]; ++cx)
                if (ChunkIsBuilt(Chunk(cx, cy)))
                    TrnChunkPredecimate(Chunk(cx, cy), &camera, &retriangulate);
        auto needModel = [&](TrnChunk* chunk) {
            if (chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING))
                return;
            chunk->flags |= CHUNK_FLAG_AWAITING_MODELING;
            modeling.Add(TrnCoord{chunk->coord[0], chunk->coord[1]});
        };
        for (u32 i = 0; i < retriangulate.Count(); ++i) {
            TrnChunk* chunk = Chunk(retriangulate[i].x, retriangulate[i].y);
            if (!ChunkIsBuilt(chunk))
                continue;
            TrnChunkTriangulate(chunk, counts, &retriangulate, &notices);
            TrnChunkQueueNotices(chunk, &notices);
            needModel(chunk);
        }
        static const int STEP[DIRECTIONS][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (u32 i = 0; i < notices.Count(); ++i) {
            const TrnNotice notice = notices[i];
            TrnChunk* chunk = Chunk(notice.x, notice.y);
            const i64 nx = (i64)notice.x + STEP[notice.direction][0];
            const i64 ny = (i64)notice.y + STEP[notice.direction][1];
            if (nx < 0 || ny < 0 || nx >= counts[0] || ny >= counts[1])
                continue;
            TrnChunk* neighbour = Chunk((u32)nx, (u32)ny);
            if (!ChunkIsBuilt(chunk) || !ChunkIsBuilt(neighbour))
                continue;
            TrnChunkSendSplits(chunk, counts, neighbour, notice.direction, &notices);
            needModel(neighbour);
        }
        for (const TrnCoord& coord : modeling) {
            TrnChunk* chunk = Chunk(coord.x, coord.y);
            if (!ChunkIsBuilt(chunk))
                continue;
            TrnChunkModel(chunk);
            TrnIndexBuffer& buffer = chunk->m_indexBuffer;
            if (buffer.indices) {
                installed[coord.y * counts[0] + coord.x].assign(buffer.indices, buffer.indices + buffer.indexCount);
                MemFree(buffer.indices);
            }
            buffer = TrnIndexBuffer{};
        }
    }

    // Checks the installed meshes of every chunk together (TrnCheckMeshes).
    std::string CheckMeshes() const;
};

inline std::string TrnTestTerrain::CheckMeshes() const {
    return TrnCheckMeshes(terrain, installed);
}
