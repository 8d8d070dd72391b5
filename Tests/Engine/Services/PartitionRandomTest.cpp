// Random scenes: 1,000 objects that move, grow, leave and come back while
// 10,000 area queries are checked against a scan over every object.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Services/Services.h"
#include "PartitionTestUtil.h"

namespace {

constexpr u32 kObjects = 1000;
constexpr u32 kSteps = 10000;

struct SceneCase {
    const char* name;
    PartitionRect map;
    u32 chunkTiles;
    u32 seed;
};

// Move changes one object and records in m_placed whether it covers a cell; Query then checks a
// random area against that record. The random numbers come from one seeded generator, so adding or
// dropping a draw shifts the whole script after it.
class Scene {
public:
    Scene(const SceneCase& c) : m_map(c.map), m_size((float)(c.chunkTiles * 96)), m_objs(new PartObj[kObjects]) {
        m_rng.Seed(c.seed);
        PartInit(&m_part, c.map, c.chunkTiles);
        m_placed.assign(kObjects, false);
        for (u32 i = 0; i < kObjects; ++i)
            m_objs[i].id = (int)i;
    }

    float Uniform(float lo, float hi) { return lo + (hi - lo) * m_rng.GetFloat(); }

    // A coordinate that now and then sits exactly on a cell boundary.
    float Coord(float lo, float hi, float origin) {
        float v = Uniform(lo, hi);
        // The snap rounds down to the grid line at or before v: with origin -8000 and side 1536,
        // -5000 is 1.95 sides in and becomes -8000 + 1536 = -6464. The result can therefore fall
        // below lo.
        if (m_rng.Range(0, 3) == 0)
            v = origin + (float)MathFloorToInt((v - origin) / m_size) * m_size;
        return v;
    }

    PartitionRect RandomRect() {
        const float w = m_map.x1 - m_map.x0, h = m_map.y1 - m_map.y0;
        const int kind = m_rng.Range(0, 9);
        const float extent = kind < 5 ? m_size * 0.3f : kind < 9 ? m_size * 2.5f : w;
        PartitionRect r;
        r.x0 = Coord(m_map.x0 - 0.2f * w, m_map.x1 + 0.1f * w, m_map.x0);
        // The cells hang from the map's top edge, so y values snap relative to y1 while x values
        // snap relative to x0.
        r.y0 = Coord(m_map.y0 - 0.2f * h, m_map.y1 + 0.1f * h, m_map.y1);
        // A snapped upper corner can land at or below the lower one; the empty or inverted
        // rectangle that results has to cover no cell.
        r.x1 = kind == 9 && m_rng.Range(0, 1) ? r.x0 : Coord(r.x0, r.x0 + extent, m_map.x0);
        r.y1 = Coord(r.y0, r.y0 + extent, m_map.y1);
        return r;
    }

    void Move(u32 i) {
        PartObj& obj = m_objs[i];
        const int op = m_rng.Range(0, 99);
        if (op < 45) {
            obj.rect = RandomRect();
            m_part.Update(&obj, &obj.rect);
        } else if (op < 70 && m_placed[i]) {
            // A small step: mostly within a cell, sometimes across a border.
            const float dx = Uniform(-0.4f, 0.4f) * m_size, dy = Uniform(-0.4f, 0.4f) * m_size;
            obj.rect = {obj.rect.x0 + dx, obj.rect.y0 + dy, obj.rect.x1 + dx, obj.rect.y1 + dy};
            m_part.Update(&obj, &obj.rect);
        } else if (op < 85) {
            // An object that covers no cell also lands here for 45 to 69, since it has no place to
            // step from.
            const Vec2 center = {Uniform(m_map.x0, m_map.x1), Uniform(m_map.y0, m_map.y1)};
            const float radius = Uniform(-0.1f, 1.5f) * m_size;
            obj.rect = {center.x - radius, center.y - radius, center.x + radius, center.y + radius};
            m_part.InsertCircle(&obj, &center, radius);
        } else if (op < 93) {
            // The object may already be out, so Remove also runs on unregistered entries. obj.rect
            // stays as it was, and a later unchanged Update can bring the object back with it.
            m_part.Remove(&obj);
            m_placed[i] = false;
            ASSERT_TRUE(obj.entry.tags.Empty());
            return;
        } else {
            m_part.Update(&obj, &obj.rect);  // unchanged
        }
        int cells[4];
        m_part.GetCellRect(cells, &obj.rect);
        m_placed[i] = cells[2] > cells[0];
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(obj.entry.cells[k], cells[k]) << "object " << i;
    }

    void Query() {
        const PartitionRect q = RandomRect();
        int qc[4];
        m_part.GetCellRect(qc, &q);
        m_part.QueryCells(qc);
        TGrowArray<void*> out;
        m_part.GatherTags(&out);

        // The gathering reads kept copies of the cells' lists: it must give
        // what walking the lists gives, in the same order.
        std::vector<void*> walked;
        std::set<const void*> seen;
        for (const CPartition::Cell* cell : m_part.Results()) {
            for (const IPartition::Tag* tag = cell->tags.Head(); tag; tag = cell->tags.Next(tag)) {
                if (seen.insert(tag->owner).second)
                    walked.push_back(tag->owner);
            }
        }
        ASSERT_EQ(std::vector<void*>(out.begin(), out.end()), walked);

        std::set<const void*> found;
        int lastFirstCell = -1;
        for (void* owner : out) {
            ASSERT_TRUE(found.insert(owner).second) << "listed twice";
            // Each object comes at its first cell in row-major order.
            const CPartition::Entry& e = ((PartObj*)owner)->entry;
            const int x = e.cells[0] > qc[0] ? e.cells[0] : qc[0];
            const int y = e.cells[1] > qc[1] ? e.cells[1] : qc[1];
            // With 16 columns, a query from cell (2, 1) meets an object whose cells start at (0,
            // 3) first at (2, 3), index 3 * 16 + 2 = 50. Equal indices are allowed below, as
            // several objects can share a first cell.
            const int first = y * (int)m_part.DimX() + x;
            ASSERT_GE(first, lastFirstCell);
            lastFirstCell = first;
        }

        for (u32 i = 0; i < kObjects; ++i) {
            const PartObj& obj = m_objs[i];
            // Cells: exactly the objects whose cell rectangle meets the query's.
            const u8* c = obj.entry.cells;
            const bool cellHit = m_placed[i] && c[0] < qc[2] && qc[0] < c[2] && c[1] < qc[3] && qc[1] < c[3];
            ASSERT_EQ(found.count(&obj) != 0, cellHit) << "object " << i;
            // World: every object overlapping the query inside the map is found.
            const float x0 = std::max({obj.rect.x0, q.x0, m_map.x0}), x1 = std::min({obj.rect.x1, q.x1, m_map.x1});
            const float y0 = std::max({obj.rect.y0, q.y0, m_map.y0}), y1 = std::min({obj.rect.y1, q.y1, m_map.y1});
            // This check goes by world coordinates, so it can catch a wrong cell mapping that the
            // check above shares with the partition. Overlaps of up to one unit are skipped to
            // leave room for float rounding at cell borders.
            if (m_placed[i] && x1 - x0 > 1 && y1 - y0 > 1) {
                ASSERT_TRUE(found.count(&obj)) << "object " << i << " overlaps the query";
            }
        }
    }

    void Run() {
        for (u32 step = 0; step < kSteps; ++step) {
            Move((u32)m_rng.Range(0, kObjects - 1));
            // A failed ASSERT returns just from the helper it stands in, so the failure has to be
            // looked up here to stop the run.
            if (HasFatalFailure())
                return;
            Query();
            if (HasFatalFailure())
                return;
            if (step % 2000 == 1999)
                PartCheckStructure(m_part, m_objs.get(), kObjects);
        }
        u32 placed = 0;
        for (bool p : m_placed)
            placed += p;
        // Guards against a script that empties the map, where the queries would agree without
        // testing much.
        EXPECT_GT(placed, kObjects / 4);
    }

    static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

private:
    PartitionRect m_map;
    float m_size;
    CRandom m_rng;
    CPartition m_part;
    std::unique_ptr<PartObj[]> m_objs;
    std::vector<bool> m_placed;
};

}  // namespace

TEST(PartitionRandomTest, QueriesAgreeWithAScanOverEveryObject) {
    // Map sides are divided by chunkTiles * 96 and rounded to whole cells: 10.4 by 5.6 cells
    // become a 10 x 6 grid, so objects past the tenth column must still be found in the last one.
    const SceneCase cases[] = {
        {"16 x 8 cells off the origin", {-8000, -3000, 16576, 9288}, 16, 1},
        {"64 x 32 small cells", {0, 0, 24576, 12288}, 4, 2},
        {"sides of partial cells", {-100, -100, 1536 * 10.4f - 100, 1536 * 5.6f - 100}, 16, 3},
        {"250 x 200 cells", {0, 0, 250 * 192, 200 * 192}, 2, 4},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c);
        scene.Run();
    }
}
