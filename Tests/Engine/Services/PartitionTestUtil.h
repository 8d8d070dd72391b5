// An owner object of the partition tests and the structural check that
// every test runs after changing a partition.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "Engine/Services/Services.h"

struct PartObj {
    int id = 0;
    PartitionRect rect = {0, 0, 0, 0};
    CPartition::Entry entry;
};

inline void PartInit(CPartition* part, const PartitionRect& map, u32 chunkTiles) {
    part->SetEntryOffset((u32)LINK_OFFSET(PartObj, entry));
    part->SetQueryStamp(0);
    part->Create(&map, chunkTiles);
}

using PartCells = std::vector<std::pair<int, int>>;

// The (x, y) of an object's tags in the order of its list.
inline PartCells PartTagOrder(const PartObj& obj) {
    PartCells cells;
    for (const IPartition::Tag* tag = obj.entry.tags.Head(); tag; tag = obj.entry.tags.Next(tag))
        cells.emplace_back(tag->x, tag->y);
    return cells;
}

// An object has one tag in each cell of its registered rectangle and no
// others; a cell's list holds exactly the tags that name it.
inline void PartCheckStructure(const CPartition& part, const PartObj* objs, size_t count) {
    std::set<const void*> owners;
    size_t objectTags = 0;
    for (size_t i = 0; i < count; ++i) {
        const CPartition::Entry& e = objs[i].entry;
        owners.insert(&objs[i]);
        std::set<std::pair<int, int>> seen;
        for (const IPartition::Tag* tag = e.tags.Head(); tag; tag = e.tags.Next(tag)) {
            EXPECT_EQ(tag->owner, &objs[i]);
            EXPECT_TRUE(tag->x >= e.cells[0] && tag->x < e.cells[2] && tag->y >= e.cells[1] && tag->y < e.cells[3])
                << "object " << i << " has a tag outside its cells";
            EXPECT_TRUE(seen.insert({tag->x, tag->y}).second) << "object " << i << " has two tags in one cell";
        }
        const size_t area = e.cells[2] > e.cells[0] && e.cells[3] > e.cells[1]
                                ? (size_t)(e.cells[2] - e.cells[0]) * (e.cells[3] - e.cells[1])
                                : 0;
        EXPECT_EQ(seen.size(), area) << "object " << i;
        if (!area) {
            EXPECT_EQ(e.cells[0] | e.cells[1] | e.cells[2] | e.cells[3], 0) << "object " << i;
            EXPECT_EQ(e.marks[0], 0xFFFFFFFFu);
            EXPECT_EQ(e.marks[1], 0xFFFFFFFFu);
        }
        objectTags += seen.size();
    }
    size_t cellTags = 0;
    for (u32 y = 0; y < part.DimY(); ++y) {
        for (u32 x = 0; x < part.DimX(); ++x) {
            const CPartition::Cell& cell = part.GetCell(x, y);
            for (const IPartition::Tag* tag = cell.tags.Head(); tag; tag = cell.tags.Next(tag)) {
                EXPECT_TRUE(tag->x == x && tag->y == y) << "cell " << x << "," << y;
                EXPECT_TRUE(owners.count(tag->owner)) << "cell " << x << "," << y;
                ++cellTags;
            }
        }
    }
    EXPECT_EQ(cellTags, objectTags);
}
