/*
 * Checks the grid that sorts objects by the cells their world rectangles cover, mostly through
 * tables of cases run under SCOPED_TRACE. Update and InsertCircle turn a world shape into a cell
 * rectangle and link the object into those cells; QueryCells then collects the non-empty cells of
 * an area and GatherTags lists their objects, so the two have to run in that order. Cell
 * rectangles are x0, y0, x1, y1 with the ends excluded, and row 0 lies along the map's top edge,
 * where y is largest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Services/Services.h"
#include "PartitionTestUtil.h"

namespace {

using Cells4 = std::vector<int>;

const PartitionRect kMap = {0, 0, 24576, 12288};  // 16 x 8 cells of 1536 with 16-tile chunks
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Cells4 Registered(const PartObj& obj) {
    return {obj.entry.cells[0], obj.entry.cells[1], obj.entry.cells[2], obj.entry.cells[3]};
}

// A world rectangle strictly inside the cells [x0, x1) x [y0, y1) (rows from the top).
PartitionRect InsideCells(const CPartition& part, float size, int x0, int y0, int x1, int y1) {
    // Rows count down from y1, so the first row gives the upper y. On kMap with size 1536, cells
    // 1, 1, 3, 2 become x 1537 to 4607 and y 9217 to 10751; the inset of one unit keeps the edges
    // off the cell borders.
    const PartitionRect& m = part.Rect();
    return {m.x0 + (float)x0 * size + 1, m.y1 - (float)y1 * size + 1, m.x0 + (float)x1 * size - 1,
            m.y1 - (float)y0 * size - 1};
}

// GatherTags appends, so each call starts with a fresh array. The partition's results stay filled
// afterwards, which lets callers read Results() for the same query.
std::vector<void*> QueryObjects(CPartition* part, const Cells4& cells) {
    part->QueryCells(cells.data());
    TGrowArray<void*> out;
    part->GatherTags(&out);
    return std::vector<void*>(out.begin(), out.end());
}

}  // namespace

TEST(PartitionTest, CreateLaysCellsRowByRowFromTheTop) {
    struct Case {
        const char* name;
        PartitionRect map;
        u32 chunk;
        u32 dimX, dimY;
        PartitionRect first, last;  // cells (0, 0) and (dimX - 1, dimY - 1)
    };
    // A cell side is chunk * 96. In the third case 2.4 by 1.6 cells round to 2 by 2; the grid
    // hangs from the top left corner, so its last row ends at 2457.6 - 2 * 1536 = -614.4, below
    // the map.
    const Case cases[] = {
        {"16-tile chunks", kMap, 16, 16, 8, {0, 10752, 1536, 12288}, {23040, 0, 24576, 1536}},
        {"2-tile chunks off the origin", {-3072, 1000, 3072, 2152}, 2, 32, 6, {-3072, 1960, -2880, 2152},
         {2880, 1000, 3072, 1192}},
        {"sides round to whole cells", {0, 0, 1536 * 2.4f, 1536 * 1.6f}, 16, 2, 2, {0, 921.6f, 1536, 2457.6f},
         {1536, -614.4f, 3072, 921.6f}},
        {"largest grid", {0, 0, 255 * 192, 192}, 2, 255, 1, {0, 0, 192, 192}, {254 * 192, 0, 255 * 192, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartition part;
        EXPECT_FALSE(part.IsCreated());
        PartInit(&part, c.map, c.chunk);
        EXPECT_TRUE(part.IsCreated());
        ASSERT_EQ(part.DimX(), c.dimX);
        ASSERT_EQ(part.DimY(), c.dimY);
        for (const auto& [cell, want] : {std::pair{&part.GetCell(0, 0), c.first},
                                         std::pair{&part.GetCell(c.dimX - 1, c.dimY - 1), c.last}}) {
            EXPECT_FLOAT_EQ(cell->x0, want.x0);
            EXPECT_FLOAT_EQ(cell->y0, want.y0);
            EXPECT_FLOAT_EQ(cell->x1, want.x1);
            EXPECT_FLOAT_EQ(cell->y1, want.y1);
        }
    }
}

TEST(PartitionTest, GetCellRectIsEndExclusiveAndClippedToTheGrid) {
    struct Case {
        const char* name;
        PartitionRect map;
        PartitionRect world;
        Cells4 cells;
    };
    const PartitionRect partial = {0, 0, 1536 * 2.4f, 3072};  // 2 x 2 cells, the last column 1.4 wide
    // Worked through for "several cells": 1000 / 1536 rounds down to column 0 and 5000 / 1536
    // rounds up to end column 4; from the top, (12288 - 9000) / 1536 = 2.14 gives row 2 and (12288
    // - 5000) / 1536 = 4.74 gives end row 5.
    const Case cases[] = {
        {"inside one cell", kMap, {100, 12000, 200, 12100}, {0, 0, 1, 1}},
        {"ending on a column boundary", kMap, {100, 11000, 1536, 12000}, {0, 0, 1, 1}},
        {"starting on a column boundary", kMap, {1536, 11000, 1600, 12000}, {1, 0, 2, 1}},
        {"top edge on a row boundary", kMap, {100, 10000, 200, 10752}, {0, 1, 1, 2}},
        {"bottom edge on a row boundary", kMap, {100, 10752, 200, 12000}, {0, 0, 1, 1}},
        {"several cells", kMap, {1000, 5000, 5000, 9000}, {0, 2, 4, 5}},
        {"partly off the map", kMap, {-5000, -5000, 100, 100}, {0, 7, 1, 8}},
        {"around the whole map", kMap, {-1e9f, -1e9f, 1e9f, 1e9f}, {0, 0, 16, 8}},
        {"off the map", kMap, {30000, 0, 31000, 100}, {0, 0, 0, 0}},
        {"touching the map's edge from outside", kMap, {24576, 0, 25000, 100}, {0, 0, 0, 0}},
        {"no width", kMap, {100, 100, 100, 200}, {0, 0, 0, 0}},
        {"inverted", kMap, {200, 100, 100, 200}, {0, 0, 0, 0}},
        {"NaN corner", kMap, {kNaN, 100, 200, 200}, {0, 0, 0, 0}},
        {"NaN upper corner", kMap, {100, 100, 200, kNaN}, {0, 0, 0, 0}},
        {"past the last whole cell", partial, {3500, 100, 3600, 200}, {1, 1, 2, 2}},
        {"map smaller than half a cell", {0, 0, 500, 500}, {100, 100, 200, 200}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartition part;
        PartInit(&part, c.map, 16);
        // Filled with -1 so that an output left unwritten cannot pass for the empty rectangle 0,
        // 0, 0, 0.
        int out[4] = {-1, -1, -1, -1};
        part.GetCellRect(out, &c.world);
        EXPECT_EQ(Cells4(out, out + 4), c.cells);

        // Update registers exactly those cells (or nothing).
        PartObj obj;
        part.Update(&obj, &c.world);
        EXPECT_EQ(Registered(obj), c.cells);
        PartCheckStructure(part, &obj, 1);
    }
}

TEST(PartitionTest, QueryListsNonEmptyCellsAndGatherListsEachObjectOnce) {
    CPartition part;
    PartInit(&part, kMap, 16);
    PartObj objs[3];
    // The first two objects share cell (2, 1). Together the three fill four cells, (1, 1), (2, 1),
    // (2, 2) and (10, 5), which is the count the whole-grid query expects.
    const PartitionRect a = InsideCells(part, 1536, 1, 1, 3, 2);
    const PartitionRect b = InsideCells(part, 1536, 2, 1, 3, 3);
    const PartitionRect cc = InsideCells(part, 1536, 10, 5, 11, 6);
    part.Update(&objs[0], &a);
    part.Update(&objs[1], &b);
    part.Update(&objs[2], &cc);
    void* A = &objs[0];
    void* B = &objs[1];
    void* C = &objs[2];

    struct Case {
        const char* name;
        Cells4 query;
        u32 cells;
        std::vector<void*> objects;
    };
    int offMap[4];
    const PartitionRect far = {-9000, -9000, -8000, -8000};
    // Comes back as 0, 0, 0, 0, which as a query must match nothing, not cell (0, 0).
    part.GetCellRect(offMap, &far);
    const Case cases[] = {
        {"whole grid", {0, 0, 16, 8}, 4, {A, B, C}},
        {"shared cells", {2, 1, 3, 3}, 2, {A, B}},
        {"clipped to the grid", {-100, -100, 100, 100}, 4, {A, B, C}},
        {"right of the grid", {16, 0, 20, 8}, 0, {}},
        {"below the grid", {0, 8, 16, 9}, 0, {}},
        {"before the grid", {-5, -5, -1, -1}, 0, {}},
        {"empty rectangle", {5, 5, 5, 6}, 0, {}},
        {"rectangle of an off-map world rectangle", Cells4(offMap, offMap + 4), 0, {}},
        {"only empty cells", {4, 0, 9, 8}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryObjects(&part, c.query), c.objects);
        EXPECT_EQ(part.Results().Count(), c.cells);
    }

    // The owner clears out; the partition only appends.
    TGrowArray<void*> out;
    // The partition's own address is no object's, so it shows that earlier contents survive.
    out.Add(&part);
    const int all[4] = {0, 0, 16, 8};
    part.QueryCells(all);
    part.GatherTags(&out);
    // A second gathering of the same query lists the objects again: repeats are skipped within one
    // call, not across calls.
    part.GatherTags(&out);
    EXPECT_EQ(std::vector<void*>(out.begin(), out.end()), (std::vector<void*>{&part, A, B, C, A, B, C}));
}

// An object first registered over cells O moves to cells N; the list of its
// tags shows which tags stayed (first, in their old order) and which strips
// were added, or that everything was registered again (row-major over N).
TEST(PartitionTest, UpdateMovesOnlyTheStripsThatChange) {
    struct Case {
        const char* name;
        Cells4 from, to;
        PartCells order;
        // False means the blocks are not compared, not that they must differ.
        bool keepsTags;  // tags of cells in both rectangles are the same blocks
    };
    // Added columns come before added rows, and the column takes the corner. In the diagonal move
    // (2, 2) stays, the new column adds (3, 2) and (3, 3), and the new row then adds just (2, 3),
    // so no cell is registered twice.
    const Case cases[] = {
        {"moving within the same cells", {1, 1, 3, 3}, {1, 1, 3, 3}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, true},
        {"crossing one border to the right", {1, 1, 3, 3}, {2, 1, 4, 3}, {{2, 1}, {2, 2}, {3, 1}, {3, 2}}, true},
        {"crossing one border downwards", {1, 1, 3, 3}, {1, 2, 3, 4}, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}, true},
        {"crossing one border to the left", {2, 1, 4, 3}, {1, 1, 3, 3}, {{2, 1}, {2, 2}, {1, 1}, {1, 2}}, true},
        {"diagonal move", {1, 1, 3, 3}, {2, 2, 4, 4}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}, true},
        {"growing on one side, shrinking on the other",
         {1, 1, 3, 3},
         {2, 1, 4, 4},
         {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}, {2, 3}},
         true},
        {"shrinking on both sides of an axis", {1, 1, 5, 2}, {2, 1, 4, 2}, {{2, 1}, {3, 1}}, true},
        {"growing around the old rectangle", {2, 2, 3, 3}, {1, 1, 4, 3}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}},
         false},
        {"growing on one side only", {2, 2, 3, 3}, {2, 2, 4, 3}, {{2, 2}, {3, 2}}, false},
        {"jumping away", {1, 1, 2, 2}, {5, 5, 6, 7}, {{5, 5}, {5, 6}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartition part;
        PartInit(&part, {0, 0, 1920, 1920}, 2);  // 10 x 10 cells of 192
        PartObj obj;
        const PartitionRect from = InsideCells(part, 192, c.from[0], c.from[1], c.from[2], c.from[3]);
        part.Update(&obj, &from);
        // Addresses of the first tags by cell. After the move they are compared but not followed,
        // since some of those tags may be gone.
        std::map<std::pair<int, int>, const IPartition::Tag*> before;
        for (const IPartition::Tag* tag = obj.entry.tags.Head(); tag; tag = obj.entry.tags.Next(tag))
            before[{tag->x, tag->y}] = tag;

        // Nudged by less than a cell inside the target cells.
        PartitionRect to = InsideCells(part, 192, c.to[0], c.to[1], c.to[2], c.to[3]);
        // The side moves by 50 of a cell's 192 units, so the first case updates with a new world
        // rectangle whose cells are the same.
        to.x0 += 50;
        to.y1 -= 50;
        part.Update(&obj, &to);
        EXPECT_EQ(Registered(obj), c.to);
        EXPECT_EQ(PartTagOrder(obj), c.order);
        PartCheckStructure(part, &obj, 1);
        if (c.keepsTags) {
            for (const IPartition::Tag* tag = obj.entry.tags.Head(); tag; tag = obj.entry.tags.Next(tag)) {
                auto old = before.find({tag->x, tag->y});
                if (old != before.end()) {
                    EXPECT_EQ(tag, old->second) << "cell " << (int)tag->x << "," << (int)tag->y;
                }
            }
        }
    }
}

TEST(PartitionTest, LeavingThePartitionResetsTheEntry) {
    struct Case {
        const char* name;
        std::function<void(CPartition*, PartObj*)> leave;
    };
    const Case cases[] = {
        {"Remove", [](CPartition* part, PartObj* obj) { part->Remove(obj); }},
        {"a rectangle off the map",
         [](CPartition* part, PartObj* obj) {
             const PartitionRect off = {-500, -500, -100, -100};
             part->Update(obj, &off);
         }},
        {"a circle of negative radius",
         [](CPartition* part, PartObj* obj) {
             const Vec2 center = {3000, 3000};
             part->InsertCircle(obj, &center, -10);
         }},
        {"RemoveAll", [](CPartition* part, PartObj*) { part->RemoveAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartition part;
        PartInit(&part, kMap, 16);
        PartObj objs[2];
        const Vec2 center = {2000, 6000};
        part.InsertCircle(&objs[0], &center, 600);  // the square 1400..2600 x 5400..6600
        // Columns: 1400 / 1536 rounds down to 0 and 2600 / 1536 up to 2. Rows: (12288 - 6600) /
        // 1536 = 3.70 rounds down to 3 and (12288 - 5400) / 1536 = 4.48 up to 5.
        EXPECT_EQ(Registered(objs[0]), (Cells4{0, 3, 2, 5}));
        // Lies in cell (0, 4), which the circle's square covers too, so leaving has to unlink one
        // object from a list that holds another.
        const PartitionRect other = {1000, 5000, 1100, 5100};
        part.Update(&objs[1], &other);
        EXPECT_EQ(QueryObjects(&part, {0, 0, 16, 8}).size(), 2u);
        // A value other than the reset one, so the check for 0xFFFFFFFF below proves that leaving
        // rewrites the mark.
        objs[0].entry.marks[1] = 7;

        c.leave(&part, &objs[0]);
        EXPECT_TRUE(objs[0].entry.tags.Empty());
        EXPECT_EQ(objs[0].entry.marks[1], 0xFFFFFFFFu);
        PartCheckStructure(part, objs, 2);
        const std::vector<void*> left = QueryObjects(&part, {0, 0, 16, 8});
        // Just the absence of objs[0] is checked, since RemoveAll takes objs[1] out as well.
        EXPECT_EQ(std::find(left.begin(), left.end(), &objs[0]), left.end());

        // Coming back works as a first registration.
        part.InsertCircle(&objs[0], &center, 600);
        EXPECT_EQ(Registered(objs[0]), (Cells4{0, 3, 2, 5}));
        PartCheckStructure(part, objs, 2);
    }
}

TEST(PartitionTest, SecondCreateResetsEveryEntryAndTheResults) {
    CPartition part;
    PartInit(&part, kMap, 16);
    PartObj objs[2];
    const PartitionRect a = {100, 100, 4000, 4000};
    const PartitionRect b = {9000, 9000, 9100, 9100};
    part.Update(&objs[0], &a);
    part.Update(&objs[1], &b);
    ASSERT_EQ(QueryObjects(&part, {0, 0, 16, 8}).size(), 2u);
    objs[1].entry.marks[1] = 3;

    // Run without RemoveAll or Destroy first: Create itself has to unlink what the old grid holds.
    // The cell side drops from 1536 to 4 * 96 = 384.
    part.Create(&kMap, 4);  // 64 x 32 cells of 384
    EXPECT_EQ(part.DimX(), 64u);
    EXPECT_EQ(part.DimY(), 32u);
    EXPECT_EQ(part.Results().Count(), 0u);
    PartCheckStructure(part, objs, 2);  // both entries reset
    EXPECT_TRUE(QueryObjects(&part, {0, 0, 64, 32}).empty());

    part.Update(&objs[0], &b);
    EXPECT_EQ(Registered(objs[0]), (Cells4{23, 8, 24, 9}));
    EXPECT_EQ(QueryObjects(&part, {0, 0, 64, 32}), std::vector<void*>{&objs[0]});
}

// The visit stamp never equals a mark left by an earlier gathering, nor the
// mark of an object that was never gathered, however often the count wraps.
TEST(PartitionTest, GatherFindsObjectsAcrossTheWrapOfTheQueryStamp) {
    CPartition part;
    PartInit(&part, kMap, 16);
    PartObj objs[2];
    const PartitionRect a = {100, 100, 200, 200};        // cell (0, 7)
    const PartitionRect b = {20000, 100, 20100, 200};    // cell (13, 7)
    const Cells4 cellA = {0, 7, 1, 8}, cellB = {13, 7, 14, 8};
    part.Update(&objs[0], &a);
    objs[0].entry.marks[1] = 5;
    EXPECT_EQ(QueryObjects(&part, cellA), std::vector<void*>{&objs[0]});  // stamp 1

    // Placed just before the wrap. The next gathering uses 0xFFFFFFFE, and the one after it goes
    // to 0, passing over 0xFFFFFFFF, the value a reset mark holds.
    part.SetQueryStamp(0xFFFFFFFD);
    EXPECT_TRUE(QueryObjects(&part, cellB).empty());  // 0xFFFFFFFE
    part.Update(&objs[1], &b);                          // never gathered
    EXPECT_EQ(QueryObjects(&part, cellB), std::vector<void*>{&objs[1]});  // wraps: 0
    // objs[0] was last gathered under stamp 1, so it is found here only if the wrap cleared its
    // old mark.
    EXPECT_EQ(QueryObjects(&part, cellA), std::vector<void*>{&objs[0]});  // 1 again
    EXPECT_EQ(part.QueryStamp(), 1u);
    EXPECT_EQ(objs[0].entry.marks[1], 5u);
}

TEST(PartitionTest, BrokenContractsAreFatal) {
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* text;
    };
    // The chunk sizes break one condition at a time: 12 is no power of two, while 1 and 64 are and
    // fail on the range alone.
    const Case cases[] = {
        {"chunk not a power of two", [] { CPartition().Create(&kMap, 12); }, "MathIsPow2(chunkTilesXy)"},
        {"chunk below 2", [] { CPartition().Create(&kMap, 1); }, "chunkTilesXy >= MAP_VIS_TILES_PER_BIT_XY"},
        {"chunk of 64", [] { CPartition().Create(&kMap, 64); },
         "chunkTilesXy < 1 << (MAP_VIS_TILES_PER_BIT_XY_LOG2 + MAP_VIS_MIP_LEVELS)"},
        {"256 cells across",
         [] {
             // 256 * 192 units at 2 * 96 per cell make 256 columns. An entry keeps its cells as
             // bytes with the end excluded, so 255 is the largest column count it can hold.
             const PartitionRect map = {0, 0, 256 * 192, 192};
             CPartition().Create(&map, 2);
         },
         "m_dims[0] < MAX_CELLS_PER_AXIS"},
        {"256 cells down",
         [] {
             const PartitionRect map = {0, 0, 192, 256 * 192};
             CPartition().Create(&map, 2);
         },
         "m_dims[1] < MAX_CELLS_PER_AXIS"},
        {"query before Create",
         [] {
             const int cells[4] = {0, 0, 1, 1};
             CPartition().QueryCells(cells);
         },
         "m_created"},
        {"update before Create",
         [] {
             PartObj obj;
             CPartition().Update(&obj, &kMap);
         },
         "m_created"},
        {"remove after Destroy",
         [] {
             CPartition part;
             PartInit(&part, kMap, 16);
             part.Destroy();
             PartObj obj;
             part.Remove(&obj);
         },
         "m_created"},
        {"detail level above 4",
         [] {
             const u32 rect[4] = {0, 0, 1, 1};
             const int origin[2] = {0, 0};
             u32 out[4];
             PartitionRebaseCellRect(rect, origin, 5, out);
         },
         "level <= 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FATAL(c.run(), c.text);
    }
}

TEST(PartitionTest, DestroyAfterRemovingEverythingLeavesAReusablePartition) {
    CPartition part;
    PartInit(&part, kMap, 16);
    PartObj obj;
    part.Update(&obj, &kMap);
    // Done before Destroy so that the entry holds no tags of the grid that goes away.
    part.RemoveAll();
    part.Destroy();
    EXPECT_FALSE(part.IsCreated());
    EXPECT_EQ(part.DimX(), 0u);
    part.Create(&kMap, 16);
    part.Update(&obj, &kMap);
    EXPECT_EQ(Registered(obj), (Cells4{0, 0, 16, 8}));
    PartCheckStructure(part, &obj, 1);
}

TEST(PartitionTest, RebaseCellRectMovesTheLowerCornerAndKeepsTheSize) {
    struct Case {
        const char* name;
        u32 rect[4];
        // In whole cells and signed, while rect counts blocks of which 16 >> level make up a cell
        // side.
        int origin[2];
        u32 level;
        u32 out[4];
    };
    // With s = 16 >> level, a lower corner becomes rect - origin * s + 12 * s, at least 0, and the
    // size is added to it. Level 0 has s = 16: 37 - 32 + 192 = 197, and 197 + 3 = 200. Level 2 has
    // s = 4: 7 - 80 + 48 = -25 clamps to 0, and the end is 0 + 2.
    const Case cases[] = {
        {"level 4: whole cells", {5, 6, 9, 10}, {3, 4}, 4, {14, 14, 18, 18}},
        {"level 0: blocks of 16", {37, 20, 40, 25}, {2, 1}, 0, {197, 196, 200, 201}},
        {"negative lower corner clamps, size kept", {7, 1, 9, 3}, {20, 0}, 2, {0, 49, 2, 51}},
        {"negative origin", {3, 2, 4, 5}, {-2, -1}, 3, {31, 28, 32, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u32 out[4] = {};
        PartitionRebaseCellRect(c.rect, c.origin, c.level, out);
        EXPECT_EQ(std::vector<u32>(out, out + 4), std::vector<u32>(c.out, c.out + 4));
    }
}
