// The terrain's update on the graphics front end and the recording back end:
// camera, window, generations, budgets, the build, decimate and texture
// tasks, the install into chunk models and the models to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "TrnTestTerrain.h"

namespace trnupdate {

constexpr float CHUNK = CHUNK_WORLD_SIZE;
const Vec3 DOWN = {0, 0, 1};

// The triangles a chunk's geoset draws, as vertex numbers of the chunk's
// grid, gathered by a wide cylinder from above.
std::vector<u16> GeosetIndices(const Terrain* terrain, const TrnChunk* chunk, HGrGeoset geoset) {
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    const Vec3 origin = {chunk->origin[0] + CHUNK / 2, chunk->origin[1] - CHUNK / 2, -1e6f};
    const Vec3 dir = {0, 0, 1};
    TGrowArray<u8> records;
    GrGeosetGatherTriangles(geoset, &origin, &dir, 4 * CHUNK, &records);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    const u32 stride = chunk->FlagTest(CHUNK_FLAG_MODEL_HIGH) ? sizeof(TrnHighVertex) : sizeof(TrnLowVertex);
    std::vector<u16> out;
    for (u32 at = 0; at + stride <= records.Count(); at += stride) {
        float pos[3];
        std::memcpy(pos, records.Ptr() + at, sizeof pos);
        const long i = std::lround((pos[0] - terrain->rect[0]) / XY_DIST) - (long)(chunk->coord[0] * CHUNK_SIZE);
        const long j = std::lround((terrain->rect[3] - pos[1]) / XY_DIST) - (long)(chunk->coord[1] * CHUNK_SIZE);
        EXPECT_TRUE(i >= 0 && i <= 32 && j >= 0 && j <= 32) << i << ", " << j;
        out.push_back(LodIndexMap((u32)std::clamp(i, 0L, 32L), (u32)std::clamp(j, 0L, 32L)));
    }
    return out;
}

class TrnUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        GrDeviceSetMode(m_gr.Handle(), GR_MODE_WINDOWED);
        const u32 white = 0xFFFFFFFF;
        m_material = GrMaterialCreateColorDefault(&white);
        TrnSetPref(TRN_PREF_TEX_QUALITY, 0);
        TrnSetRadiusFactor(1);
        TrnSetLodScale(nullptr, 1);
    }
    void TearDown() override {
        if (m_terrain)
            TrnDestroy(m_terrain);
        HandleCloseSafe(m_material);
        TrnSetPref(TRN_PREF_TEX_QUALITY, 0);
        TrnSetViewDistance(TRN_VIEW_RADIUS_DEFAULT * CHUNK);
        TrnSetRadiusFactor(1);
    }

    // A flat terrain of cx x cy chunks whose top-left corner is (0, 0) in
    // the ground plane (rows count down from y = 0), at texture quality q.
    Terrain* Make(u32 cx, u32 cy, int quality = 0) {
        TrnSetPref(TRN_PREF_TEX_QUALITY, quality);
        const MathRect rect = {0, -CHUNK * (float)cy, CHUNK * (float)cx, 0};
        m_terrain = TrnCreateEmpty(&rect, 0);
        return m_terrain;
    }
    void Fill(const std::function<float(u32, u32)>& height) {
        TrnGrid<float>& h = m_terrain->mapMgr.heights;
        for (u32 y = 0; y <= m_terrain->dims[1]; ++y)
            for (u32 x = 0; x <= m_terrain->dims[0]; ++x)
                h.At(x, y) = height(x, y);
    }
    TrnChunk* Chunk(u32 x, u32 y) {
        const u32 coord[2] = {x, y};
        return TrnChunkGet(&m_terrain->chunkMgr, coord);
    }
    // Over chunk (x, y) at an offset from its top-left corner, in units.
    void Camera(float x, float y, int run = 0) {
        const Vec3 p = {x, -y, -3000};
        TrnSetCamera(m_terrain, &p, &DOWN, 0);
        GiveMaterials();
        if (run)
            TrnRunUpdate(m_terrain, 0);
    }
    // The texturing makes the materials; until it does, each chunk gets a
    // plain one of its form when it enters the window, so that models form.
    void GiveMaterials() {
        const TrnRect& w = m_terrain->update.window;
        for (TrnChunkRectIter it(&m_terrain->chunkMgr, w); !it.Done(); it.Step()) {
            TrnChunk* chunk = it.Chunk();
            if (chunk && !chunk->material && !chunk->pendingMaterial)
                TrnChunkSetMaterial(chunk, m_material);
        }
    }
    void Drain() {
        for (u32 guard = 0; m_terrain->tasks.total && guard < 10000; ++guard)
            TrnRunUpdate(m_terrain, 2);
        ASSERT_EQ(m_terrain->tasks.total, 0u);
    }
    // The index buffers the chunks' models draw, by chunk index.
    std::map<u32, std::vector<u16>> Installed() {
        std::map<u32, std::vector<u16>> out;
        for (TrnChunkRectIter it(&m_terrain->chunkMgr, m_terrain->update.window); !it.Done(); it.Step()) {
            TrnChunk* chunk = it.Chunk();
            if (ChunkIsBuilt(chunk) && chunk->model && chunk->geoset)
                out[it.Y() * m_terrain->chunks[0] + it.X()] = GeosetIndices(m_terrain, chunk, chunk->geoset);
        }
        return out;
    }
    u32 Width() const { return m_terrain->update.window.x1 - m_terrain->update.window.x0; }

    GrTestDevice m_gr;
    HGrMaterial m_material = nullptr;
    Terrain* m_terrain = nullptr;
};

TEST_F(TrnUpdateTest, ViewDistanceAndFactorSizeTheWindow) {
    const struct {
        float distance;
        u32 factor;
        u32 width;
    } CASES[] = {
        {5000, 1, 7},                           // radius 3
        {0, 1, 7},                              // never below 3
        {30720, 1, 21},                         // radius 10
        {8 * CHUNK, 2, 25},                     // 8 x 2 held to 12
        {8 * CHUNK, 0, 17},                     // factor 0 counts as 1
    };
    for (const auto& c : CASES) {
        TrnSetViewDistance(c.distance);
        TrnSetRadiusFactor(c.factor);
        Make(32, 32);
        Camera(16.5f * CHUNK, 16.5f * CHUNK);
        EXPECT_EQ(Width(), c.width) << c.distance << " x" << c.factor;
        EXPECT_EQ(m_terrain->update.window.y1 - m_terrain->update.window.y0, c.width);
        TrnDestroy(m_terrain);
        m_terrain = nullptr;
    }
}

TEST_F(TrnUpdateTest, WindowFollowsTheCameraReleasingAndRequesting) {
    TrnSetViewDistance(3 * CHUNK);
    Make(12, 4);
    Camera(1.5f * CHUNK, 1.5f * CHUNK, 1);
    Drain();
    EXPECT_EQ(m_terrain->update.window.x0, 0u);
    EXPECT_EQ(m_terrain->update.window.x1, 5u);
    // Inside the chunk across a half-cell line: a new generation, same window.
    const u32 counter = m_terrain->update.requestCounter;
    Camera(1.2f * CHUNK, 1.5f * CHUNK);
    EXPECT_EQ(m_terrain->update.requestCounter, counter + 1);
    EXPECT_EQ(m_terrain->update.window.x1, 5u);
    EXPECT_TRUE(m_terrain->update.flags & TRN_UPDATE_RESCHEDULE);
    Drain();
    // Far along: the old chunks go, the new ones are built.
    Camera(9.5f * CHUNK, 1.5f * CHUNK, 1);
    Drain();
    for (u32 x = 0; x < 12; ++x) {
        const bool inside = x >= 6;
        EXPECT_EQ(Chunk(x, 0) != nullptr, inside) << x;
        if (inside) {
            EXPECT_TRUE(ChunkIsBuilt(Chunk(x, 0)));
            EXPECT_NE(Chunk(x, 0)->model, nullptr);
        }
    }
}

TEST_F(TrnUpdateTest, BoostsAfterJumpsLastOneRun) {
    Make(8, 8);
    TrnUpdateState& s = m_terrain->update;
    // The first update counts as a jump from the start position.
    Camera(4.5f * CHUNK, 4.5f * CHUNK);
    EXPECT_EQ(s.boost, 5000u);
    TrnRunUpdate(m_terrain, 0);
    EXPECT_EQ(m_terrain->tasks.total, 0u) << "5,000,000 units build the window at once";
    EXPECT_EQ(s.boost, 3u);

    // A 2000-unit jump: 5000 for one run, then the budget's own 3000 units.
    Camera(4.5f * CHUNK + 2000, 4.5f * CHUNK);
    EXPECT_EQ(s.boost, 5000u);
    TrnRunUpdate(m_terrain, 0);
    EXPECT_EQ(s.boost, 3u);
    TrnSetLodScale(m_terrain, 10);
    TrnSetCamera(m_terrain, &s.cameraPos, &DOWN, 0);
    EXPECT_EQ(s.boost, 3u);
    TrnRunUpdate(m_terrain, 0);
    EXPECT_GT(m_terrain->tasks.total, 0u) << "3000 units do not rebuild 64 chunks";
    Drain();
    TrnSetLodScale(nullptr, 1);

    // A chunk by the camera's quarter still waiting for its finer detail.
    Chunk(0, 0)->flags |= CHUNK_FLAG_DETAIL_PENDING;
    Camera(4.5f * CHUNK + 2000 - 100, 4.5f * CHUNK);
    EXPECT_EQ(s.boost, 3u) << "(0, 0) is not next to the camera";
    TrnRunUpdate(m_terrain, 0);
    Chunk(4, 4)->flags |= CHUNK_FLAG_DETAIL_PENDING;
    Camera(4.5f * CHUNK + 2000 - 200, 4.5f * CHUNK);
    EXPECT_EQ(s.boost, 10u);
    Chunk(4, 4)->flags &= ~CHUNK_FLAG_DETAIL_PENDING;

    // A camera update that does not run keeps a jump's boost for the next.
    Camera(1.5f * CHUNK, 1.5f * CHUNK);
    Camera(1.5f * CHUNK + 10, 1.5f * CHUNK);
    EXPECT_EQ(s.boost, 5000u);
    TrnRunUpdate(m_terrain, 0);
    EXPECT_EQ(s.boost, 3u);
}

TEST_F(TrnUpdateTest, DetailLevelByDistanceAndQuality) {
    const struct {
        int quality;
        float gap;  // from chunk (0, 0)'s right edge
        int level;
        bool high, full;
    } CASES[] = {
        {0, 0, 0, false, true},      {0, 2000, 1, false, false}, {0, 1535, 0, false, true},
        {0, 3072 + 1536, 2, false, false}, {0, 20000, 3, false, false}, {2, 2000, 0, true, true},
        {2, 3071, 0, true, true},    {2, 3100, 1, false, false}, {4, 0, 0, true, true},
    };
    for (const auto& c : CASES) {
        Make(12, 1, c.quality);
        Camera(CHUNK + c.gap, 0.5f * CHUNK);
        Drain();
        TrnChunk* chunk = Chunk(0, 0);
        ASSERT_TRUE(ChunkIsBuilt(chunk)) << c.gap;
        EXPECT_EQ(chunk->texLevel, c.level) << c.quality << " " << c.gap;
        EXPECT_EQ(chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL), c.high) << c.quality << " " << c.gap;
        EXPECT_EQ(chunk->FlagTest(CHUNK_FLAG_FULL_DETAIL), c.full) << c.quality << " " << c.gap;
        EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_DETAIL_PENDING)) << "cleared by the install";
        TrnDestroy(m_terrain);
        m_terrain = nullptr;
    }
}

// A new texture quality reaches the built chunks: the nearest turn high
// detail, through the update's own reschedule.
TEST_F(TrnUpdateTest, QualityChangeRebuildsTheWindow) {
    Make(6, 1, 0);
    Camera(0.5f * CHUNK, 0.5f * CHUNK, 1);
    Drain();
    EXPECT_FALSE(Chunk(0, 0)->FlagTest(CHUNK_FLAG_HIGH_DETAIL));
    TrnSetPref(TRN_PREF_TEX_QUALITY, 2);
    TrnApplyPrefs(m_terrain);
    EXPECT_EQ(m_terrain->tasks.total, 0u);
    EXPECT_TRUE(Chunk(0, 0)->FlagTest(CHUNK_FLAG_HIGH_DETAIL));
    EXPECT_TRUE(Chunk(0, 0)->FlagTest(CHUNK_FLAG_GEOSET_HIGH));
    EXPECT_FALSE(Chunk(3, 0)->FlagTest(CHUNK_FLAG_HIGH_DETAIL));
}

// The texture tasks of generation 4 run before the build of generation 5,
// and that generation's own texture tasks come after its build.
TEST_F(TrnUpdateTest, GenerationsRunOldestFirst) {
    Make(4, 1);
    Camera(0.5f * CHUNK, 0.5f * CHUNK, 1);
    Drain();
    EXPECT_EQ(m_terrain->update.requestCounter, 0u);
    const u32 none[4] = {0, 0, 0, 0};
    for (u32 i = 0; i < 3; ++i)
        TrnRefresh(m_terrain, none, 0);
    const u32 all[4] = {0, 0, 4, 1};
    TrnRefresh(m_terrain, all, 0);
    const u32 first[4] = {1, 0, 2, 1};
    TrnRequest(m_terrain, first, 0);
    EXPECT_EQ(m_terrain->update.requestCounter, 5u);

    // One turn of the update's loop at a time.
    std::vector<std::pair<u32, u32>> order;  // (kind, generation) as they come
    while (m_terrain->tasks.total) {
        const u32 generation = TrnTaskActiveGeneration(&m_terrain->tasks);
        const std::pair<u32, u32> step = {m_terrain->tasks.m_activeTask, generation};
        if (order.empty() || order.back() != step)
            order.push_back(step);
        i64 units = 1000000;
        ASSERT_TRUE(TrnUpdateStep(m_terrain, &units));
    }
    const std::vector<std::pair<u32, u32>> expected = {
        {TASK_TEXTURE, 4}, {TASK_BUILD, 5}, {TASK_PREDECIMATE, 5}, {TASK_DECIMATE, 5}, {TASK_TEXTURE, 5}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(m_terrain->update.requestCounter, 0u);
    EXPECT_FALSE(Chunk(1, 0)->FlagTest(CHUNK_FLAG_AWAITING_INSTALL));
}

TEST_F(TrnUpdateTest, StepTooDearEndsTheRun) {
    Make(4, 4);
    Camera(0.5f * CHUNK, 0.5f * CHUNK);
    // 1000 units: build phase 0 (120) runs, phase 1 (970) does not fit, and
    // the cheap steps queued behind it wait too.
    TrnRunUpdate(m_terrain, 1);
    auto* head = static_cast<TrnTaskBuild*>(TrnTaskHead(&m_terrain->tasks, TASK_BUILD));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->phase, 1u);
    TrnChunk* chunk = Chunk(head->coord[0], head->coord[1]);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_AWAITING_GEOSET));
    for (TrnChunkRectIter it(&m_terrain->chunkMgr, m_terrain->update.window); !it.Done(); it.Step())
        EXPECT_TRUE(it.Chunk()->FlagTest(CHUNK_FLAG_QUEUED_PREDECIMATE));
    TrnRunUpdate(m_terrain, 1);
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_AWAITING_GEOSET));
    EXPECT_NE(chunk->pendingGeoset, nullptr);
}

TEST_F(TrnUpdateTest, ReleaseMidBuildDropsTheHalfBuiltGeometry) {
    for (int quality : {0, 2}) {
        TrnSetViewDistance(3 * CHUNK);
        Make(12, 1, quality);
        Camera(0.5f * CHUNK, 0.5f * CHUNK);
        TrnRunUpdate(m_terrain, 2);  // phase 0 of the first chunk only
        auto* head = static_cast<TrnTaskBuild*>(TrnTaskHead(&m_terrain->tasks, TASK_BUILD));
        ASSERT_NE(head, nullptr);
        ASSERT_EQ(head->phase, 1u);
        const u32 x = head->coord[0];
        EXPECT_EQ(m_terrain->update.pendingHigh != nullptr, quality == 2);
        Camera(10.5f * CHUNK, 0.5f * CHUNK);
        EXPECT_EQ(Chunk(x, 0), nullptr);
        EXPECT_EQ(m_terrain->update.pendingHigh, nullptr);
        EXPECT_EQ(m_terrain->update.remembered[0], -1);
        for (TrnTask* task = TrnTaskHead(&m_terrain->tasks, TASK_BUILD); task;
             task = m_terrain->tasks.queues[TASK_BUILD].list.Next(task))
            EXPECT_GE(static_cast<TrnTaskChunk*>(task)->coord[0], 7u);
        Drain();
        for (u32 cx = 7; cx < 12; ++cx) {
            EXPECT_TRUE(ChunkIsBuilt(Chunk(cx, 0))) << cx;
            EXPECT_TRUE(Chunk(cx, 0)->geoset || Chunk(cx, 0)->pendingGeoset) << cx;
        }
        TrnDestroy(m_terrain);
        m_terrain = nullptr;
    }
}

// A change of level of detail shows on all affected chunks in the same run,
// though the work behind it took several.
TEST_F(TrnUpdateTest, InstallsWaitForTheGenerationToMoveOn) {
    Make(5, 5);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> z(-600, 0);
    Fill([&](u32, u32) { return z(random); });
    Camera(2.5f * CHUNK, 2.5f * CHUNK, 1);
    Drain();
    std::map<u32, std::vector<u16>> before = Installed();
    ASSERT_EQ(before.size(), 25u);
    Camera(0.3f * CHUNK, 0.3f * CHUNK);
    u32 runs = 0, changedRuns = 0;
    std::set<u32> changed;
    do {
        TrnRunUpdate(m_terrain, 1);
        ++runs;
        const std::map<u32, std::vector<u16>> now = Installed();
        bool any = false;
        for (const auto& [index, indices] : now) {
            if (before[index] != indices) {
                changed.insert(index);
                any = true;
            }
        }
        changedRuns += any;
        before = now;
    } while (m_terrain->tasks.total);
    EXPECT_GT(runs, 3u);
    EXPECT_GT(changed.size(), 1u);
    EXPECT_EQ(changedRuns, 1u);
}

TEST_F(TrnUpdateTest, DrainedMeshesHaveNoCracks) {
    std::mt19937 random(12345);
    for (u32 round = 0; round < 100; ++round) {
        const u32 cx = 2 + random() % 4, cy = 2 + random() % 4;
        Make(cx, cy, (int)(random() % 2));
        const float roughness = (float)(random() % 2000);
        std::uniform_real_distribution<float> noise(-roughness, 0);
        const float tilt = (float)(random() % 40);
        Fill([&](u32 x, u32 y) { return noise(random) - tilt * (float)(x + y); });
        std::uniform_real_distribution<float> ux(0, CHUNK * (float)cx), uy(0, CHUNK * (float)cy);
        const Vec3 p = {ux(random), -uy(random), -(float)(random() % 20000)};
        TrnSetCamera(m_terrain, &p, &DOWN, 0);
        GiveMaterials();
        Drain();
        const std::map<u32, std::vector<u16>> installed = Installed();
        EXPECT_EQ(installed.size(), (size_t)cx * cy);
        EXPECT_EQ(TrnCheckMeshes(*m_terrain, installed), "") << "round " << round;
        TrnDestroy(m_terrain);
        m_terrain = nullptr;
    }
}

// A chunk turning high detail keeps its low model until both high parts
// wait; a low index list for a high model is dropped.
TEST_F(TrnUpdateTest, InstallRemakesTheModelOnlyWithBothParts) {
    Make(2, 1, 2);
    Camera(5 * CHUNK, 0.5f * CHUNK, 1);  // far: both chunks low
    Drain();
    TrnChunk* chunk = Chunk(0, 0);
    ASSERT_NE(chunk->model, nullptr);
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_MODEL_HIGH));
    const HGrModel low = chunk->model;

    chunk->flags |= CHUNK_FLAG_HIGH_DETAIL;
    const u32 coord[2] = {0, 0};
    TrnBuildHighVertices(m_terrain, coord);
    HGrGeoset high = TrnMakeChunkGeoset(m_terrain, chunk);
    TrnChunkSetGeoset(chunk, high);
    HandleClose(high);
    TrnChunkInstall(chunk, m_terrain);
    EXPECT_EQ(chunk->model, low);
    EXPECT_NE(chunk->pendingGeoset, nullptr);

    TrnChunkSetMaterial(chunk, m_material);
    TrnChunkInstall(chunk, m_terrain);
    EXPECT_NE(chunk->model, nullptr);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_MODEL_HIGH));
    EXPECT_EQ(chunk->pendingGeoset, nullptr);
    EXPECT_EQ(chunk->pendingMaterial, nullptr);
    const std::vector<u16> quads = GeosetIndices(m_terrain, chunk, chunk->geoset);
    EXPECT_EQ(TrnCheckMeshes(*m_terrain, {{0, quads}}), "");
    EXPECT_EQ(quads.size(), 6144u);

    chunk->flags &= ~CHUNK_FLAG_HIGH_DETAIL;
    chunk->m_indexBuffer.indexCount = 6;
    chunk->m_indexBuffer.vertexRange = 3;
    chunk->m_indexBuffer.indices = (u16*)MEMALLOC(6 * sizeof(u16), MEM_FLAG_ZERO);
    TrnChunkInstall(chunk, m_terrain);
    EXPECT_EQ(GeosetIndices(m_terrain, chunk, chunk->geoset), quads);
    EXPECT_EQ(chunk->m_indexBuffer.indices, nullptr);
}

TEST_F(TrnUpdateTest, HighVerticesFollowTheCellsCorners) {
    Make(1, 1, 2);
    Fill([](u32 x, u32 y) { return -(float)(x * 3 + y * 5); });
    const u32 coord[2] = {0, 0};
    TrnBuildHighVertices(m_terrain, coord);
    const TrnHighVertex* v = m_terrain->update.pendingHigh;
    ASSERT_NE(v, nullptr);
    // Cell (2, 1): its four corners top-left, top-right, bottom-left, bottom-right.
    const TrnHighVertex* cell = v + 4 * (1 * 32 + 2);
    const u32 corners[4][2] = {{2, 1}, {3, 1}, {2, 2}, {3, 2}};
    for (u32 c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(cell[c].pos[0], 96.0f * (float)corners[c][0]);
        EXPECT_FLOAT_EQ(cell[c].pos[1], -96.0f * (float)corners[c][1]);
        EXPECT_FLOAT_EQ(cell[c].pos[2], -(float)(corners[c][0] * 3 + corners[c][1] * 5));
        EXPECT_FLOAT_EQ(cell[c].normal[0], -6.0f / 96);
        EXPECT_FLOAT_EQ(cell[c].normal[1], 10.0f / 96);
        EXPECT_FLOAT_EQ(cell[c].normal[2], -2);
        EXPECT_FLOAT_EQ(cell[c].chunkUv[0], (float)corners[c][0] / 32);
        EXPECT_FLOAT_EQ(cell[c].chunkUv[1], (float)corners[c][1] / 32);
    }
    // The terrain's edge samples stand in for their missing neighbours.
    EXPECT_FLOAT_EQ(v[0].normal[0], -3.0f / 96);
    EXPECT_FLOAT_EQ(v[0].normal[1], 5.0f / 96);
}

TEST_F(TrnUpdateTest, LowVerticesInNumberingOrder) {
    Make(2, 1);
    Fill([](u32 x, u32 y) { return -(float)(x * 3 + y * 5); });
    const u32 coord[2] = {1, 0};
    TrnBuildLowVertices(m_terrain, coord);
    const TrnLowVertex* v = m_terrain->update.vertexScratch;
    for (u32 n : {0u, 1u, 4u, 100u, 1088u}) {
        u32 i, j;
        LodVertexPoint(n, &i, &j);
        EXPECT_FLOAT_EQ(v[n].pos[0], 96.0f * (float)(32 + i)) << n;
        EXPECT_FLOAT_EQ(v[n].pos[1], -96.0f * (float)j) << n;
        EXPECT_FLOAT_EQ(v[n].uv[0], 1.0f / 2048 + (float)i * (2046.0f / 2048) / 32) << n;
    }
    const u16 last = LodIndexMap(32, 32);
    EXPECT_FLOAT_EQ(v[last].uv[0], 2047.0f / 2048);
    EXPECT_FLOAT_EQ(v[last].normal[0], -3.0f / 96) << "the right edge's missing neighbour is the sample";
}

TEST_F(TrnUpdateTest, GetModelsReturnsTheVisibleChunks) {
    TrnSetViewDistance(3 * CHUNK);
    Make(8, 8);
    Camera(3.5f * CHUNK, 3.5f * CHUNK, 1);
    Drain();
    u32 rows[25] = {};
    // Visible: the camera's chunk (3, 3), (4, 3) and (1, 5); (7, 3) lies outside
    // the window.
    rows[12] |= 1u << 12 | 1u << 13 | 1u << 16;
    rows[14] |= 1u << 10;
    TGrowArray<HGrModel> models;
    TrnGetModels(m_terrain, rows, &models);
    ASSERT_EQ(models.Count(), 3u);
    EXPECT_EQ(models[0], Chunk(3, 3)->model);
    EXPECT_EQ(models[1], Chunk(4, 3)->model);
    EXPECT_EQ(models[2], Chunk(1, 5)->model);

    m_terrain->debug = 1;
    models.SetCount(0);
    TrnGetModels(m_terrain, rows, &models);
    ASSERT_EQ(models.Count(), 6u);
    EXPECT_EQ(models[0], Chunk(3, 3)->model);
    EXPECT_EQ(models[1], Chunk(3, 3)->debugModel);
    m_terrain->debug = 0;
    models.SetCount(0);
    TrnGetModels(m_terrain, rows, &models);
    EXPECT_EQ(models.Count(), 3u);
    EXPECT_EQ(Chunk(3, 3)->debugModel, nullptr);
}

// Paused, the update does nothing; completing a chunk runs it regardless
// until the chunk is finished, and the pause stays.
TEST_F(TrnUpdateTest, CompleteChunkRunsThroughThePause) {
    Make(4, 4);
    Camera(0.5f * CHUNK, 0.5f * CHUNK);
    TrnSetUpdating(m_terrain, 0);
    const u32 queued = m_terrain->tasks.total;
    TrnRunUpdate(m_terrain, 2);
    EXPECT_EQ(m_terrain->tasks.total, queued);
    TrnChunk* chunk = Chunk(3, 3);
    // The jump's boost makes it one large run; without it, runs of the
    // given budget until the chunk is done.
    for (u32 boost : {5000u, 3u}) {
        m_terrain->update.boost = boost;
        TrnCompleteChunk(m_terrain, chunk, 1);
        EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_NEW)) << boost;
        EXPECT_TRUE(m_terrain->update.flags & TRN_UPDATE_PAUSED);
        const u32 window[4] = {0, 0, 4, 4};
        TrnRequest(m_terrain, window, 0);
        chunk = Chunk(3, 3);
        chunk->flags |= CHUNK_FLAG_NEW;
    }
    TrnSetUpdating(m_terrain, 1);
    Drain();
}

// Until the map sets a budget the terrain works 3000 units a run; budget 0
// gives it 3,000,000.
TEST_F(TrnUpdateTest, BudgetsInThousandsOfUnits) {
    Make(6, 6);
    const struct {
        int budget;  // -1: none set
        bool drains;
    } CASES[] = {{-1, false}, {0, true}, {2, true}};
    float x = 3 * CHUNK;
    for (const auto& c : CASES) {
        if (c.budget >= 0)
            TrnSetBudget(m_terrain, (u32)c.budget);
        // A new detail scale rebuilds every chunk.
        TrnSetLodScale(m_terrain, c.budget == 0 ? 0.5f : 3.0f);
        x += 10;
        const Vec3 p = {x, -3 * CHUNK, -100};
        TrnSetCamera(m_terrain, &p, &DOWN, 0);
        m_terrain->update.boost = 3;
        GiveMaterials();
        TrnRunUpdate(m_terrain, 0);
        EXPECT_EQ(m_terrain->tasks.total == 0, c.drains) << c.budget;
        Drain();
    }
    TrnSetLodScale(nullptr, 1);
}

}  // namespace trnupdate
