#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Engine/Map/Private/MapVis.h"
#include "Tests/Engine/Map/MapVisTestUtil.h"

namespace {

// A map of 4 by 4 chunks (128 cells a side) around the origin.
constexpr MapRect RECT = {-6144, -6144, 6144, 6144};
constexpr u32 MAP_CELLS = 128;

// The map the visibility sees: vertex heights from a function of the map's
// vertex column and row, and a view that sees the whole window unless a test
// narrows it.
struct VisMap {
    std::function<float(u32 vx, u32 vy)> height = [](u32, u32) { return -100.0f; };
    std::function<void(const int rows[2], GrCullSpan* spans)> view;
    const MapVisData* data = nullptr;

    VisMap() {
        MapVisReset();
        const MapVisSource source = {RECT, nullptr, Heights, View, this};
        MapVisSetSource(&source);
    }
    ~VisMap() {
        MapVisSetSource(nullptr);
        MapVisReset();
    }
    void SetData(const MapVisData* visData) {
        data = visData;
        const MapVisSource source = {RECT, visData, Heights, View, this};
        MapVisSetSource(&source);
    }
    static bool Heights(void* user, u32 cx, u32 cy, float* out) {
        const VisMap* map = (const VisMap*)user;
        for (u32 j = 0; j < MAP_VIS_CHUNK_VERTS; ++j) {
            for (u32 i = 0; i < MAP_VIS_CHUNK_VERTS; ++i)
                out[j * MAP_VIS_CHUNK_VERTS + i] = map->height(cx * MAP_CHUNK_SIZE + i, cy * MAP_CHUNK_SIZE + j);
        }
        return true;
    }
    static void View(void* user, const int rows[2], GrCullSpan* spans) {
        const VisMap* map = (const VisMap*)user;
        if (map->view) {
            map->view(rows, spans);
            return;
        }
        for (int i = 0; i < rows[1] - rows[0]; ++i)
            spans[i] = {-100000, 100000};
    }
};

// The world point at the middle of a map cell.
float CellX(u32 cellX) {
    return RECT.x0 + (float)cellX * MAP_CELL_SIZE + MAP_CELL_SIZE / 2;
}
float CellY(u32 cellY) {
    return RECT.y1 - (float)cellY * MAP_CELL_SIZE - MAP_CELL_SIZE / 2;
}

// The window block of a map cell for a camera in the given cell.
int WindowBlock(u32 cameraCell, int cell) {
    const int first = ((int)(cameraCell / MAP_CHUNK_SIZE) - (int)CAMERA_CHUNK_X) * (int)MAP_CHUNK_SIZE;
    return (cell - first) >> 1;
}

bool Bit(u32 visType, u32 level, u32 column, u32 row) {
    const u32* words = MapVisGetLevel(visType, level, nullptr);
    const u32 cols = ((MAP_CX >> level) + 31) >> 5;
    return (words[row * cols + (column >> 5)] >> (column & 31)) & 1;
}

// The map's visibility data with one tower: the altitude of one block of one
// chunk, in whole hundreds.
MapVisData* TowerData(u32 cx, u32 cy, u32 block, float altitude) {
    u8 values[BLOCKS_PER_CHUNK] = {};
    values[block] = (u8)(altitude / 100);
    const VisChunkBytes tower = {0, 100, VisRuns(values)};
    std::vector<const VisChunkBytes*> chunks(16, nullptr);
    chunks[cy * 4 + cx] = &tower;
    const std::vector<u8> bytes = VisDataBytes(MAP_VIS_HEIGHT_MARGIN, chunks);
    const MapParams params = {RECT.x0, RECT.y0, RECT.x1, RECT.y1, 0, {}};
    return MapVisDataImport(&params, (u32)bytes.size(), bytes.data());
}

struct Result {
    u32 changed, water;
};
Result Compute(float x, float y, float z, float waterZ = 0) {
    Result result;
    MapVisCompute(x, y, z, waterZ, &result.changed, &result.water);
    return result;
}

TEST(MapVisTest, RisingMoreThan50UnitsRecastsDescendingDoesNot) {
    // A ridge of vertex rows 68 to 72, 1000 units above the flat ground, in
    // front of a camera in cell (64, 60); the target lies behind it.
    VisMap map;
    map.height = [](u32, u32 vy) { return vy >= 68 && vy <= 72 ? -1100.0f : -100.0f; };
    const float x = CellX(64), y = CellY(60);
    const u32 column = (u32)WindowBlock(64, 64), row = (u32)WindowBlock(60, 90);

    struct Step {
        float x, z, waterZ;
        u32 changed;
    };
    const Step steps[] = {
        {x, -350, 0, 1},    // the first cast
        {x, -350, 0, 0},
        {x, -300, 0, 0},    // descending
        {x, -200, 0, 0},
        {x, -400, 0, 0},    // 50 above the cast
        {x, -401, 0, 1},    // 51 above it
        {x, -401, 10, 1},   // the water moved
        {x + 192, -401, 10, 1},  // another block
        {x, -401, 10, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.x << ", " << step.z << ", " << step.waterZ);
        EXPECT_EQ(Compute(step.x, y, step.z, step.waterZ).changed, step.changed);
        EXPECT_FALSE(Bit(MAP_VIS_GROUND, 0, column, row));
        EXPECT_TRUE(Bit(MAP_VIS_GROUND, 0, column, row - 10));
    }
    // High enough, the eye sees past the ridge.
    EXPECT_EQ(Compute(x, y, -3000, 10).changed, 1u);
    EXPECT_TRUE(Bit(MAP_VIS_GROUND, 0, column, row));
}

TEST(MapVisTest, ATowerFromTheVisibilityDataShowsOverARidge) {
    // A low ridge at vertex rows 68 to 72 hides the ground behind it; a
    // tower 3000 high on cell (64, 100) still shows over it.
    VisMap map;
    map.height = [](u32, u32 vy) { return vy >= 68 && vy <= 72 ? -600.0f : -100.0f; };
    MapVisData* data = TowerData(2, 3, 2 * 16, 3000);
    ASSERT_NE(data, nullptr);
    map.SetData(data);
    Compute(CellX(64), CellY(60), -350);
    const u32 column = (u32)WindowBlock(64, 64);
    EXPECT_TRUE(Bit(MAP_VIS_GROUND, 0, column, (u32)WindowBlock(60, 100)));
    EXPECT_FALSE(Bit(MAP_VIS_GROUND, 0, column, (u32)WindowBlock(60, 98)));
    EXPECT_FALSE(Bit(MAP_VIS_GROUND, 0, column, (u32)WindowBlock(60, 102)));
    map.SetData(nullptr);
    MapVisDataFree(data);
}

TEST(MapVisTest, CoarserLevelsAreThe2By2OrOfTheFinerOnes) {
    // Rough ground and a ragged view, so that the rows hold a mixture.
    u32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525 + 1013904223;
        return seed >> 8;
    };
    std::vector<float> heights((MAP_CELLS + 1) * (MAP_CELLS + 1));
    for (float& h : heights)
        h = -(float)(next() % 1500) - 100;
    std::vector<GrCullSpan> spans(MAP_CY);
    for (GrCullSpan& span : spans) {
        const int x0 = (int)(next() % 500) - 300;
        span = {x0, x0 + (int)(next() % 300)};
    }
    VisMap map;
    map.height = [&](u32 vx, u32 vy) { return heights[vy * (MAP_CELLS + 1) + vx]; };
    map.view = [&](const int*, GrCullSpan* out) { std::copy(spans.begin(), spans.end(), out); };
    Compute(CellX(70), CellY(50), -900, -1100);

    for (u32 visType = 0; visType < MAP_VIS_TYPES; ++visType) {
        u32 set = 0, total = 0;
        for (u32 level = 1; level < MAP_VIS_MIP_LEVELS; ++level) {
            const u32 rows = MAP_CY >> level, cols = ((MAP_CX >> level) + 31) >> 5;
            const u32 fineCols = ((MAP_CX >> (level - 1)) + 31) >> 5;
            const u32* term;
            const u32* words = MapVisGetLevel(visType, level, &term);
            ASSERT_EQ(term - words, rows * cols);
            for (u32 r = 0; r < rows; ++r) {
                for (u32 c = 0; c < cols * 32; ++c) {
                    bool any = false;
                    for (u32 k = 0; k < 4; ++k) {
                        const u32 fc = 2 * c + (k & 1), fr = 2 * r + (k >> 1);
                        any |= fc < fineCols * 32 && Bit(visType, level - 1, fc, fr);
                    }
                    ASSERT_EQ(Bit(visType, level, c, r), any) << visType << " " << level << " " << c << " " << r;
                    set += any;
                    ++total;
                }
            }
        }
        // Neither empty nor full: the test compares something.
        EXPECT_GT(set, 100u) << visType;
        EXPECT_LT(set, total - 100) << visType;
    }
}

TEST(MapVisTest, AllVisibleSetsEveryLevelOfBothTypes) {
    VisMap map;
    Compute(CellX(64), CellY(64), -300);
    MapVisSetAllVisible();
    for (u32 visType = 0; visType < MAP_VIS_TYPES; ++visType) {
        for (u32 level = 0; level < MAP_VIS_MIP_LEVELS; ++level) {
            const u32* term;
            for (const u32* word = MapVisGetLevel(visType, level, &term); word != term; ++word)
                ASSERT_EQ(*word, 0xFFFFFFFFu) << visType << " " << level;
        }
    }
    // Water counts as in view: the coarsest water row has bits.
    EXPECT_NE(*MapVisGetLevel(MAP_VIS_WATER, MAP_VIS_MIP_LEVELS - 1, nullptr), 0u);
}

TEST(MapVisTest, ACameraAtACornerSeesTheMapAndTheWallsStopTheRays) {
    // The camera on each corner of the rectangle itself, its far edges too.
    struct Case {
        float x, y;
        u32 cellX, cellY;  // the camera's cell
    };
    const Case cases[] = {
        {RECT.x0, RECT.y0, 0, MAP_CELLS - 1},
        {RECT.x1, RECT.y0, MAP_CELLS - 1, MAP_CELLS - 1},
        {RECT.x0, RECT.y1, 0, 0},
        {RECT.x1, RECT.y1, MAP_CELLS - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        VisMap map;
        Compute(c.x, c.y, -300);
        const int left = WindowBlock(c.cellX, 0), right = WindowBlock(c.cellX, MAP_CELLS) - 1;
        const int top = WindowBlock(c.cellY, 0), bottom = WindowBlock(c.cellY, MAP_CELLS) - 1;
        ASSERT_EQ(right - left, 63);
        // Flat ground: every block of the map shows, corners included.
        for (int r = top; r <= bottom; ++r) {
            for (int col = left; col <= right; ++col)
                ASSERT_TRUE(Bit(MAP_VIS_GROUND, 0, (u32)col, (u32)r)) << col << " " << r;
        }
        // Beyond the map only the first wall shows.
        u32 walls = 0;
        for (int r = 0; r < (int)MAP_CY; ++r) {
            for (int col = 0; col < (int)MAP_CX; ++col) {
                const bool inside = col >= left && col <= right && r >= top && r <= bottom;
                const bool nextToMap = col >= left - 1 && col <= right + 1 && r >= top - 1 && r <= bottom + 1;
                if (!inside && Bit(MAP_VIS_GROUND, 0, (u32)col, (u32)r)) {
                    ASSERT_TRUE(nextToMap) << col << " " << r;
                    ++walls;
                }
            }
        }
        EXPECT_GT(walls, 64u);
        const MapVisHeight* grid = MapVisGetHeightGrid();
        EXPECT_EQ(grid[top * MAP_VIS_GRID_CX + left - 1].top, MAP_VIS_WALL);
        EXPECT_EQ(grid[top * MAP_VIS_GRID_CX + left].top, -340.0f);
    }
}

TEST(MapVisTest, HeightsComeFromTheTerrainAndTheVisibilityData) {
    // Chunk (2, 2) slopes; one vertex pokes below the zero plane.
    VisMap map;
    map.height = [](u32 vx, u32 vy) {
        if (vx == 66 && vy == 66)
            return 50.0f;
        return -100.0f - 10.0f * (float)(vx % 32) - (float)(vy % 32);
    };
    // A tower on block (1, 1) of chunk (2, 2), 2000 above the zero plane.
    MapVisData* data = TowerData(2, 2, 17, 2000);
    ASSERT_NE(data, nullptr);

    const u32 cam = 70;
    auto block = [&](u32 cellX, u32 cellY) {
        return MapVisGetHeightGrid()[WindowBlock(cam, (int)cellY) * MAP_VIS_GRID_CX + WindowBlock(cam, (int)cellX)];
    };
    struct Case {
        const char* what;
        bool data;
        bool toggle;
        float towerTop;
    };
    // Block (1, 1) of chunk (2, 2) has vertices 66 to 68: the highest is
    // (68, 68), the lowest (66, 66), clamped from 50 to 0.
    const float terrainTop = -100.0f - 40 - 4 - MAP_VIS_HEIGHT_MARGIN;
    const Case cases[] = {
        {"terrain only", false, false, terrainTop},
        {"with the data", true, false, -2000},
        {"switched off", true, true, terrainTop},
        {"switched on again", true, true, -2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.SetData(c.data ? data : nullptr);
        if (c.toggle)
            MapVisToggleHeights();
        else
            MapVisReset();
        Compute(CellX(cam), CellY(cam), -300);
        EXPECT_EQ(block(66, 66).top, c.towerTop);
        EXPECT_EQ(block(66, 66).bottom, 0.0f);
        // A block of the slope: lowest vertex less the margin, highest.
        EXPECT_EQ(block(70, 80).top, -100.0f - 10 * 8 - 18 - MAP_VIS_HEIGHT_MARGIN);
        EXPECT_EQ(block(70, 80).bottom, -100.0f - 10 * 6 - 16);
    }
    map.SetData(nullptr);
    MapVisDataFree(data);
}

TEST(MapVisTest, TheViewSpansCutTheRowsBottomUp) {
    // Only world block row rows[0] + 194, window row 205, is in view, and
    // there only window columns 190 to 199.
    VisMap map;
    const u32 cam = 64;
    // The window's left edge is chunk 2 - 12 of the map.
    const int left = (int)((RECT.x0 - 10 * 3072.0f) / 192);
    map.view = [=](const int rows[2], GrCullSpan* spans) {
        for (int i = 0; i < rows[1] - rows[0]; ++i)
            spans[i] = i == 194 ? GrCullSpan{left + 190, left + 200} : GrCullSpan{0, 0};
    };
    Compute(CellX(cam), CellY(cam), -300);
    const u32* term;
    const u32* words = MapVisGetLevel(MAP_VIS_GROUND, 0, &term);
    for (u32 r = 0; r < MAP_CY; ++r) {
        for (u32 w = 0; w < MAP_CX_DWORDS; ++w) {
            const u32 want = r != 205 ? 0 : w == 5 ? 0xC0000000u : w == 6 ? 0x000000FFu : 0;
            ASSERT_EQ(words[r * MAP_CX_DWORDS + w], want) << r << " " << w;
        }
    }
}

}  // namespace
