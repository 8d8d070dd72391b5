// Footprints and path marks against the fakes of the map and the graphics
// front end: prints cut along the terrain's triangles, the variants, the
// surfaces that take no print, a chunk's vertex ring and the eviction of
// the least recently drawn chunk; the path-mark grid's spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AvFootprint.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlRandom.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

constexpr float CELL = AV_FOOTPRINT_CELL;
constexpr float SQUARE = AV_FOOTPRINT_SQUARE;
constexpr u32 CAPS_SHADED = AV_FOOTPRINT_CAPS_NEEDED;
const float ALONG_DIAGONAL[2] = {0.70710677f, 0.70710677f};

struct Vertex {
    float x, y, z, u, v;
};

// The terrain triangle a point lies in: its cell and the side of the cell's
// diagonal.
struct Triangle {
    i32 i, j;
    bool upper;
    bool operator==(const Triangle&) const = default;
};
Triangle TriangleOf(float x, float y) {
    const i32 i = (i32)std::floor(x / CELL), j = (i32)std::floor(y / CELL);
    return {i, j, (y - CELL * (float)j) > (x - CELL * (float)i)};
}

class AvFootprintTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeMapGet() = {};
        FakeMapGet().rect = {0, 0, 17 * SQUARE, 17 * SQUARE};
        FakeMapGet().altitude = -50;
        FakeMapGet().slope[0] = 0.25f;
        FakeMapGet().slope[1] = -0.125f;
        RandomSeed(3, 7);
    }
    void TearDown() override {
        AvFootprintShutdown();
        EXPECT_EQ(FakeGrScene().liveObjects, 0u);
    }
    static void Start(u32 caps = 0) {
        FakeGrDevice().metrics[0][GR_METRIC_CAPS] = caps;
        AvFootprintInit();
    }
    static void Add(float x, float y, const float facing[2] = ALONG_DIAGONAL, u32 kind = 0, float scale = 1,
                    u32 plane = 0) {
        const MapPoint point = {x, y, plane, 0};
        const float foot[3] = {x, y, FakeMapGroundZ(x, y)};
        AvFootprintAdd(&point, foot, facing, scale, kind);
    }
    // A print well inside cell (i, j) of square 0, clear of the diagonal:
    // four vertices.
    static void AddInCell(u32 k) { Add(CELL * (float)(k % 32) + 70, CELL * (float)(k / 32 % 32) + 20); }
    // One across the cell's diagonal: six.
    static void AddAcrossDiagonal(u32 k) {
        const float facing[2] = {1, 0};
        Add(CELL * (float)(k % 32) + 48, CELL * (float)(k / 32 % 32) + 48, facing);
    }
    static const FakeGrDynaset* Dynaset(i32 sx = 0, i32 sy = 0) {
        const AvFootprintChunkInfo info = AvFootprintGetChunk(sx, sy);
        return info.exists ? FakeGrDynasetOf(FakeGrModelOf(info.model)->geoset) : nullptr;
    }
    static std::vector<Vertex> Vertices(i32 sx = 0, i32 sy = 0) {
        const FakeGrDynaset* d = Dynaset(sx, sy);
        std::vector<Vertex> out(d->vertices.size() / sizeof(Vertex));
        std::memcpy(out.data(), d->vertices.data(), out.size() * sizeof(Vertex));
        return out;
    }
    static std::vector<HGrModel> Render(float x, float y) {
        const float eye[3] = {x, y, -800}, target[3] = {x + 1, y + 1, 0};
        AvSetCamera(eye, target);
        TGrowArray<HGrModel> list;
        AvFootprintRender(&list);
        return std::vector<HGrModel>(list.begin(), list.end());
    }
};

// --- geometry ---

float Area(const std::vector<AvFootprintVertex>& v, const std::vector<u16>& indices) {
    float area = 0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const AvFootprintVertex &a = v[indices[t]], &b = v[indices[t + 1]], &c = v[indices[t + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// Every triangle lies on one terrain triangle, the pieces cover the print
// once, and every vertex (the cuts' too) sits one unit above the ground.
TEST_F(AvFootprintTest, PrintsAreCutAlongTheTerrainsTriangles) {
    struct Case {
        const char* name;
        float x, y;
        float side[2], front[2];
        u32 vertices;  // 0: not checked
        u32 triangles;
    };
    const Case cases[] = {
        {"one side of a diagonal", 70, 20, {2.5f, -2.5f}, {5, 5}, 4, 2},
        {"across a diagonal", 48, 48, {0, 3.5f}, {7, 0}, 6, 4},
        {"across a cell corner", 96, 96, {0, 3.5f}, {7, 0}, 0, 0},
        {"across a corner turned", 190, 95, {2.4748738f, -2.4748738f}, {4.9497476f, 4.9497476f}, 0, 0},
        {"across a cell edge, large", 95, 40, {0, 35}, {70, 0}, 0, 0},
    };
    std::vector<AvFootprintVertex> vertices;
    std::vector<u16> indices;
    const float uv[4] = {0.5f, 0.75f, 0, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float at[2] = {c.x, c.y};
        AvFootprintBuild(at, c.side, c.front, uv, &vertices, &indices);
        if (c.vertices) {
            EXPECT_EQ(vertices.size(), c.vertices);
            EXPECT_EQ(indices.size(), 3 * c.triangles);
        } else {
            EXPECT_GT(indices.size(), 3u * 4);
        }
        const float expected = 4 * std::fabs(c.side[0] * c.front[1] - c.side[1] * c.front[0]);
        EXPECT_NEAR(Area(vertices, indices), expected, expected * 1e-4f);
        for (const AvFootprintVertex& v : vertices) {
            EXPECT_FLOAT_EQ(v.z, FakeMapGroundZ(v.x, v.y) - 1);
            EXPECT_GE(v.u, 0.5f - 1e-5f);
            EXPECT_LE(v.u, 0.75f + 1e-5f);
        }
        for (size_t t = 0; t < indices.size(); t += 3) {
            const AvFootprintVertex &a = vertices[indices[t]], &b = vertices[indices[t + 1]],
                                    &d = vertices[indices[t + 2]];
            const Triangle home = TriangleOf((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3);
            for (const AvFootprintVertex* v : {&a, &b, &d}) {
                // A vertex on a cut belongs to both sides: nudge it to the centroid.
                const float cx = (a.x + b.x + d.x) / 3, cy = (a.y + b.y + d.y) / 3;
                EXPECT_EQ(TriangleOf(v->x + (cx - v->x) * 1e-3f, v->y + (cy - v->y) * 1e-3f), home)
                    << v->x << "," << v->y;
            }
        }
    }
}

// --- what takes a print ---

TEST_F(AvFootprintTest, OnlyGroundInsideTheMapAndApartFromTheLastPrintTakesOne) {
    struct Case {
        const char* name;
        u32 surface;
        u32 plane;
        float x, y;
        float scale;
        bool printed;
    };
    const Case cases[] = {
        {"plain ground", 4, 0, 500, 500, 1, true},
        {"surface 8", 8, 0, 500, 500, 1, false},
        {"surface 12", 12, 0, 500, 500, 1, false},
        {"surface 28", 28, 0, 500, 500, 1, false},
        {"surface 40", 40, 0, 500, 500, 1, false},
        {"surface 44", 44, 0, 500, 500, 1, true},
        {"an upper plane", 4, 1, 500, 500, 1, false},
        {"7 units from the border", 4, 0, 7, 500, 1, true},
        {"within 7 units of the border", 4, 0, 6.9f, 500, 1, false},
        {"within 7 x scale of the far border", 4, 0, 500, 17 * SQUARE - 13, 2, false},
        {"off the map", 4, 0, -100, 500, 1, false},
        {"a NaN foot", 4, 0, NAN, 500, 1, false},
        {"a NaN scale", 4, 0, 500, 500, NAN, false},
        {"a huge scale", 4, 0, 20000, 20000, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        FakeMapGet().surface = c.surface;
        const float facing[2] = {0, 1};
        Add(c.x, c.y, facing, 0, c.scale, c.plane);
        EXPECT_EQ(AvFootprintChunkCount(), c.printed ? 1u : 0u);
        AvFootprintShutdown();
    }
    // Before the module starts nothing is kept.
    Add(500, 500);
    EXPECT_EQ(FakeGrScene().liveObjects, 0u);

    // Two walkers within 3 units of each other leave one print, even when
    // the first step took none.
    Start();
    FakeMapGet().surface = 8;
    Add(500, 500);
    FakeMapGet().surface = 4;
    Add(502, 501);
    EXPECT_EQ(AvFootprintChunkCount(), 0u);
    Add(503, 500);
    EXPECT_EQ(AvFootprintGetChunk(0, 0).prints, 1u);
    Add(505, 501);
    EXPECT_EQ(AvFootprintGetChunk(0, 0).prints, 1u);
}

// The device's capabilities choose the material and vertex form; the kind
// the atlas column and mirroring, the surface the row (and the shaded
// variant's relief factor).
TEST_F(AvFootprintTest, TheVariantsLayOutTheirVerticesAndAtlasCells) {
    struct Case {
        u32 caps;
        u32 surface;
        u32 kind;
        u32 fvf;
        float vTop;
        float uMin, uMax;
        bool mirrored;
        float factor;
    };
    const Case cases[] = {
        {0, 4, 0, 257, 0.5f, 0.5f, 1.0f, false, 1},
        {CAPS_SHADED | 0x200, 24, 1, 257, 0, 0.5f, 1.0f, true, 1},
        {CAPS_SHADED, 24, 2, 309, 0, 0, 0.5f, false, 0.1f},
        {CAPS_SHADED, 48, 3, 309, 0.5f, 0, 0.5f, true, 4},
        {CAPS_SHADED, 52, 0, 309, 0, 0.5f, 1.0f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << std::hex << c.caps << std::dec << " surface " << c.surface);
        FakeGrSceneReset();
        Start(c.caps);
        FakeMapGet().surface = c.surface;
        const float facing[2] = {0, 1};
        Add(70, 20, facing, c.kind);
        const AvFootprintChunkInfo info = AvFootprintGetChunk(0, 0);
        ASSERT_TRUE(info.exists);
        const FakeGrModel* model = FakeGrModelOf(info.model);
        EXPECT_EQ(model->layer, 2u);
        const FakeGrMaterial* material = FakeGrMaterialOf(model->material);
        ASSERT_EQ(material->textures.size(), 1u);
        // The atlas's file reference names the data set's file.
        const std::u16string file = FakeGrTextureOf(material->textures[0])->wideFile;
        EXPECT_EQ(ExtractArchiveFileId(file.c_str(), nullptr), c.fvf == 309 ? 191423u : 87548u);
        EXPECT_EQ(AvFootprintIsAdvanced(), c.fvf == 309);
        if (c.fvf == 257) {
            EXPECT_EQ(material->texOps[0], 14u);
            EXPECT_EQ(material->layerFlags[0], 384u);
            EXPECT_EQ(material->renderFlags, 64u);
            EXPECT_EQ(material->sortOrder, 4u);
        } else {
            EXPECT_GT(material->dataBytes, 0u);
        }
        const FakeGrDynaset* dynaset = FakeGrDynasetOf(model->geoset);
        EXPECT_EQ(dynaset->fvf, c.fvf);
        const u32 floats = c.fvf == 309 ? 14 : 5;
        ASSERT_EQ(dynaset->vertices.size(), 4 * floats * sizeof(float));
        std::vector<float> v(4 * floats);
        std::memcpy(v.data(), dynaset->vertices.data(), dynaset->vertices.size());
        const float* first = &v[0];
        const float* second = &v[floats];
        const float u0 = first[floats - 2], u1 = second[floats - 2];
        EXPECT_EQ(u0 > u1, c.mirrored);
        EXPECT_NEAR(std::fabs(u1 - u0), 0.25f, 1e-6f);
        EXPECT_GE(std::fmin(u0, u1), c.uMin);
        EXPECT_LE(std::fmax(u0, u1), c.uMax);
        EXPECT_FLOAT_EQ(first[floats - 1], c.vTop);
        EXPECT_FLOAT_EQ(v[3 * floats - 1], c.vTop + 0.5f);
        if (c.fvf == 309) {
            // Normal, then side and back: 3.5 and 7 long times the factor.
            const float* n = first + 3;
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-5);
            EXPECT_LT(n[2], 0);
            const float* side = first + 6;
            const float* back = first + 9;
            EXPECT_NEAR(std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]), 3.5f * c.factor, 1e-4);
            EXPECT_NEAR(std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]), 7 * c.factor, 1e-4);
            // Both lie in the ground's plane; the back points against the facing.
            EXPECT_NEAR(side[0] * n[0] + side[1] * n[1] + side[2] * n[2], 0, 1e-4);
            EXPECT_NEAR(back[0] * n[0] + back[1] * n[1] + back[2] * n[2], 0, 1e-4);
            EXPECT_LT(back[1], 0);
        }
        AvFootprintShutdown();
    }
}

// --- a chunk's ring ---

// The centres of the triangles a chunk draws.
std::vector<std::pair<float, float>> DrawnCentres(const std::vector<Vertex>& v, const std::vector<u16>& indices) {
    std::vector<std::pair<float, float>> out;
    for (size_t t = 0; t < indices.size(); t += 3)
        out.push_back({(v[indices[t]].x + v[indices[t + 1]].x + v[indices[t + 2]].x) / 3,
                       (v[indices[t]].y + v[indices[t + 1]].y + v[indices[t + 2]].y) / 3});
    return out;
}

TEST_F(AvFootprintTest, TheFiveHundredThirteenthVertexReusesTheOldestPrintsSlots) {
    Start();
    for (u32 k = 0; k < 128; ++k)
        AddInCell(k);
    AvFootprintChunkInfo info = AvFootprintGetChunk(0, 0);
    EXPECT_EQ(info.vertexCount, 512u);
    EXPECT_EQ(info.prints, 128u);
    EXPECT_EQ(info.indexCount, 128u * 6);

    AddInCell(200);  // cell (8, 6)
    info = AvFootprintGetChunk(0, 0);
    EXPECT_EQ(info.vertexCount, 512u);
    EXPECT_EQ(info.vertexIndex, 4u);
    EXPECT_EQ(info.prints, 128u);
    const std::vector<u16>& indices = Dynaset()->indices;
    ASSERT_EQ(indices.size(), 128u * 6);
    // The newest print's indices, at the end, point into the first slots,
    // which hold its corners.
    const std::vector<Vertex> v = Vertices();
    for (size_t i = indices.size() - 6; i < indices.size(); ++i) {
        EXPECT_LT(indices[i], 4u);
        EXPECT_EQ(TriangleOf(v[indices[i]].x, v[indices[i]].y), (Triangle{8, 6, false}));
    }
    // A print of six vertices drops two of four: two freed vertices carry over.
    AddAcrossDiagonal(300);
    info = AvFootprintGetChunk(0, 0);
    EXPECT_EQ(info.vertexIndex, 10u);
    EXPECT_EQ(info.freedVertices, 2u);
    EXPECT_EQ(info.prints, 127u);
}

// Prints of four and six vertices in turn, round the ring several times:
// after each one every print the chunk still holds is drawn, once.
TEST_F(AvFootprintTest, EveryHeldPrintStaysDrawnRoundTheRing) {
    Start();
    std::vector<std::pair<float, float>> placed;
    for (u32 k = 0; k < 700; ++k) {
        // 127 plain prints fill 508 vertices; the next one of six starts the
        // ring with room left for a plain print after it.
        const bool six = k == 127 || (k > 127 && k % 5 == 0);
        if (six) {
            AddAcrossDiagonal(k);
            placed.push_back({CELL * (float)(k % 32) + 48, CELL * (float)(k / 32 % 32) + 48});
        } else {
            AddInCell(k);
            placed.push_back({CELL * (float)(k % 32) + 70, CELL * (float)(k / 32 % 32) + 20});
        }
        const AvFootprintChunkInfo info = AvFootprintGetChunk(0, 0);
        ASSERT_LE(info.vertexCount, AV_FOOTPRINT_CHUNK_VERTICES);
        const std::vector<std::pair<float, float>> centres = DrawnCentres(Vertices(), Dynaset()->indices);
        u32 triangles = 0;
        for (size_t p = placed.size() - info.prints; p < placed.size(); ++p) {
            u32 near = 0;
            for (const auto& c : centres)
                near += std::hypot(c.first - placed[p].first, c.second - placed[p].second) < 9;
            ASSERT_GE(near, 2u) << "print " << p << " after " << k;
            triangles += near;
        }
        ASSERT_EQ(triangles, centres.size()) << "after " << k;
    }
}

// --- chunks ---

TEST_F(AvFootprintTest, AChunkPastTwoHundredFiftySixDropsTheLeastRecentlyDrawn) {
    Start();
    const auto centre = [](u32 n) {
        return std::pair<float, float>{SQUARE * (float)(n % 17) + 500, SQUARE * (float)(n / 17) + 500};
    };
    for (u32 n = 0; n < 256; ++n)
        Add(centre(n).first, centre(n).second);
    EXPECT_EQ(AvFootprintChunkCount(), 256u);
    // Drawing around square 0 puts the nine squares there last in the use
    // list: square 0 and its neighbours stay, square 2 (the oldest undrawn) goes.
    const std::vector<HGrModel> drawn = Render(centre(0).first, centre(0).second);
    EXPECT_EQ(drawn.size(), 4u);  // (0,0), (1,0), (0,1), (1,1)
    Add(centre(256).first, centre(256).second);
    EXPECT_EQ(AvFootprintChunkCount(), 256u);
    EXPECT_TRUE(AvFootprintGetChunk(0, 0).exists);
    EXPECT_TRUE(AvFootprintGetChunk(1, 1).exists);
    EXPECT_FALSE(AvFootprintGetChunk(2, 0).exists);
    EXPECT_TRUE(AvFootprintGetChunk(3, 0).exists);
    EXPECT_TRUE(AvFootprintGetChunk(256 % 17, 256 / 17).exists);
    // The drawn chunks are those of the 3 x 3 squares around the eye.
    EXPECT_EQ(Render(centre(18).first, centre(18).second).size(), 8u);
}

// --- path marks ---

TEST_F(AvFootprintTest, PathMarksStandACellApart) {
    const float x0 = -1000, y0 = 500;
    FakeMapGet().rect = {x0, y0, x0 + 4 * 1152 + 100, y0 + 3 * 1152};
    Start();
    u32 size[2] = {};
    const u16* grid = AvGetPathMarkGrid(size);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(size[0], 5u);
    EXPECT_EQ(size[1], 4u);
    // Offsets from the map's lower corner; ANY: some mark.
    constexpr u16 ANY = 0xFFFF;
    struct Step {
        const char* name;
        float x, y;
        u32 cell;
        u16 value;
    };
    // The first mark stands at 31 and 15 63rds of its cell.
    const float markX = 1152.0f * 31 / 63, markY = 1152.0f * 15 / 63;
    const Step steps[] = {
        {"half and a quarter into a cell", 576, 288, 0, 0x83DF},
        {"a second mark in the cell", 1000, 1000, 0, 0x83DF},
        {"the upper x edge", 4 * 1152 + 100, 1700, 4 + 5, 0},
        {"the upper y edge", 2900, 3 * 1152, 2 + 15, 0},
        {"below the lower corner", -1, 1700, 5, 0},
        {"1151 units from a mark", markX + 1151, markY, 1, 0},
        {"1153 units from it", markX + 1153, markY, 1, ANY},
        {"a cell's corner", 3 * 1152, 2 * 1152, 3 + 10, 0x8000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        AvPathMark(x0 + s.x, y0 + s.y);
        if (s.value == ANY)
            EXPECT_EQ(grid[s.cell] & 0xF000, 0x8000);
        else
            EXPECT_EQ(grid[s.cell], s.value);
    }
    // A map rectangle no grid can cover leaves none.
    AvFootprintShutdown();
    FakeMapGet().rect = {0, 0, NAN, 100};
    Start();
    EXPECT_EQ(AvGetPathMarkGrid(size), nullptr);
    EXPECT_EQ(size[0], 0u);
    AvPathMark(10, 10);
}

}  // namespace
