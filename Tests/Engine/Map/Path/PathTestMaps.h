// Path maps built in memory from a short list of trapezoids per map, for the
// queries' tests. Neighbours across top and bottom edges follow from the
// geometry; the point-location graph splits the map into horizontal slabs
// with Y nodes and walks each slab's trapezoids left to right with X nodes
// on their sides. Portals pair up by (map, target, id) as the import pairs
// them.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Map/Path/Private/PathData.h"

// Turns short lists of trapezoids and portals into the PathStaticData and PathState that path
// queries read. PathTestWorld copies the descriptions into storage of its own, and the maps,
// portals, neighbours and graph nodes then point into that storage by raw pointer. The constructor
// therefore sizes each vector before it takes addresses inside it, makes the portals of every map
// before it pairs them, and builds a graph before it counts the nodes. The pointers the accessors
// hand out last only as long as the world. PathExpectPoints compares waypoints with the expected
// ones.
struct PathTestTrapezoid {
    float top, bottom, leftTop, rightTop, leftBottom, rightBottom;
    i16 portalLeft = -1, portalRight = -1;
};
// An axis-aligned box as a trapezoid.
inline PathTestTrapezoid PathTestBox(float x0, float y0, float x1, float y1, i16 portalLeft = -1,
                                     i16 portalRight = -1) {
    // The larger y is the top edge: corners (0, 0) and (10, 20) give top 20, bottom 0 and upright
    // sides at x 0 and 10. Pass y0 below y1, since BuildGraph leaves a shape without height out of
    // the graph.
    return {y1, y0, x0, x1, x0, x1, portalLeft, portalRight};
}

struct PathTestPortal {
    // Index of the map on the other side, counted in the list given to PathTestWorld.
    i16 target;
    // Used only by Pair to match the two ends; it is not stored in the PathPortal.
    i16 id;
    u8 flags;
    std::vector<u32> run;  // trapezoid indices in its own map, topmost first
};

struct PathTestMap {
    std::vector<PathTestTrapezoid> trapezoids;
    std::vector<PathTestPortal> portals;
};

class PathTestWorld {
public:
    explicit PathTestWorld(const std::vector<PathTestMap>& maps) {
        m_data.map.SetCount((u32)maps.size());
        // Sized once for all maps, because portals and graph nodes keep addresses inside these
        // entries.
        m_storage.resize(maps.size());
        u32 index = 0;
        for (u32 m = 0; m < maps.size(); ++m) {
            Storage& s = m_storage[m];
            s.trapezoids.resize(maps[m].trapezoids.size());
            for (u32 i = 0; i < s.trapezoids.size(); ++i) {
                const PathTestTrapezoid& d = maps[m].trapezoids[i];
                // The index runs on through all maps: with 3 trapezoids in map 0, the first of map
                // 1 gets 3. The empty braces are the neighbours, which Link fills in.
                s.trapezoids[i] = {index++, {},          {},         d.portalLeft, d.portalRight, d.leftTop,
                                   d.rightTop, d.top, d.leftBottom, d.rightBottom, d.bottom};
            }
        }
        for (u32 m = 0; m < maps.size(); ++m) {
            Storage& s = m_storage[m];
            Link(s.trapezoids);
            s.portals.resize(maps[m].portals.size());
            for (u32 i = 0; i < s.portals.size(); ++i) {
                const PathTestPortal& d = maps[m].portals[i];
                PathPortal& p = s.portals[i];
                p = {(i16)m, d.target, d.flags, nullptr, (u32)d.run.size(), nullptr};
                // When runs grows, the inner vectors are moved and keep their heap buffers, so the
                // data() pointers given to earlier portals stay valid.
                s.runs.push_back(std::vector<PathTrapezoid*>());
                for (u32 t : d.run)
                    s.runs.back().push_back(&s.trapezoids[t]);
                p.trapezoids = s.runs.back().data();
            }
        }
        // Has to wait until all maps have their portals, as a portal may lead to a map later in
        // the list.
        Pair(maps);
        for (u32 m = 0; m < maps.size(); ++m) {
            Storage& s = m_storage[m];
            PathMap& map = m_data.map[m];
            map = {};
            // Map 0 gets -1 for both; every later map gets 0.
            map.propIndex = map.propLayer = m ? 0 : -1;
            map.trapezoidCount = (u32)s.trapezoids.size();
            map.portalCount = (u32)s.portals.size();
            map.trapezoids = s.trapezoids.data();
            map.portals = s.portals.data();
            // Fills the node vectors of s, so it must run before the three node counts are read
            // from them.
            map.root = BuildGraph(s);
            map.xNodeCount = (u32)s.xNodes.size();
            map.yNodeCount = (u32)s.yNodes.size();
            map.sinkNodeCount = (u32)s.sinkNodes.size();
        }
        m_data.trapezoidTotal = index;
        m_path.staticData = &m_data;
        m_path.mapFlags.SetCount((u32)maps.size());
        for (u32& f : m_path.mapFlags)
            f = 0;
        // One byte for each trapezoid of all the maps together, which matches the running index
        // given above.
        m_path.trapezoidBytes.SetCount(index);
        for (u8& b : m_path.trapezoidBytes)
            b = 0;
    }
    // A copy would still hold pointers into the storage of the first world, so copying is ruled
    // out.
    PathTestWorld(const PathTestWorld&) = delete;
    PathTestWorld& operator=(const PathTestWorld&) = delete;

    PathState* Path() { return &m_path; }
    PathStaticData* Data() { return &m_data; }
    PathTrapezoid* Trapezoid(u32 map, u32 index) { return &m_storage[map].trapezoids[index]; }
    PathPortal* Portal(u32 map, u32 index) { return &m_storage[map].portals[index]; }
    // Replaces a map's point-location graph with a hand-made one.
    void SetRoot(u32 map, PathQueryNode* root) { m_data.map[map].root = root; }

private:
    // Owns everything a PathMap refers to. Its trapezoid and portal vectors must not be resized
    // once the constructor has linked them.
    struct Storage {
        std::vector<PathTrapezoid> trapezoids;
        std::vector<PathPortal> portals;
        std::vector<std::vector<PathTrapezoid*>> runs;
        // Nodes stay put once made (deque-like blocks of one).
        std::vector<std::unique_ptr<PathXNode>> xNodes;
        std::vector<std::unique_ptr<PathYNode>> yNodes;
        std::vector<std::unique_ptr<PathSinkNode>> sinkNodes;
    };

    // Length of the stretch two x ranges share: 0..10 and 4..20 give 6, ranges that only touch
    // give 0, and ranges apart give a negative number. Link asks for more than 0, so shapes
    // meeting at a corner are not neighbours.
    static float Overlap(float a0, float a1, float b0, float b1) {
        return std::min(a1, b1) - std::max(a0, b0);
    }

    // Neighbours across horizontal edges: the trapezoids whose opposite edge
    // lies at the same height and shares a stretch of it, in x order.
    static void Link(std::vector<PathTrapezoid>& trapezoids) {
        for (PathTrapezoid& t : trapezoids) {
            std::vector<PathTrapezoid*> above, below;
            for (PathTrapezoid& u : trapezoids) {
                if (&u == &t)
                    continue;
                // Heights are compared exactly, so touching edges must be written with the same
                // number in the test's list.
                if (u.bottom == t.top && Overlap(t.leftTop, t.rightTop, u.leftBottom, u.rightBottom) > 0.0f)
                    above.push_back(&u);
                if (u.top == t.bottom && Overlap(t.leftBottom, t.rightBottom, u.leftTop, u.rightTop) > 0.0f)
                    below.push_back(&u);
            }
            std::sort(above.begin(), above.end(),
                      [](const PathTrapezoid* a, const PathTrapezoid* b) { return a->leftBottom < b->leftBottom; });
            std::sort(below.begin(), below.end(),
                      [](const PathTrapezoid* a, const PathTrapezoid* b) { return a->leftTop < b->leftTop; });
            // A trapezoid has two slots on each side. They take the leftmost two neighbours, and
            // unused slots become null.
            for (u32 i = 0; i < 2; ++i) {
                t.above[i] = i < above.size() ? above[i] : nullptr;
                t.below[i] = i < below.size() ? below[i] : nullptr;
            }
        }
    }

    void Pair(const std::vector<PathTestMap>& maps) {
        std::vector<PathPortal*> seen;
        for (u32 m = 0; m < maps.size(); ++m) {
            for (u32 i = 0; i < maps[m].portals.size(); ++i) {
                PathPortal* p = &m_storage[m].portals[i];
                const i16 id = maps[m].portals[i].id;
                // The search covers only portals met before p, so p cannot pair with itself. The
                // first of two ends finds nothing and is remembered; the second then links both. A
                // portal that already has a pair is passed over, so repeated ids pair in order.
                for (u32 k = 0; k < seen.size(); ++k) {
                    PathPortal* q = seen[k];
                    if (q->map == p->target && q->target == p->map && m_ids[k] == id && !q->pair) {
                        q->pair = p;
                        p->pair = q;
                        break;
                    }
                }
                seen.push_back(p);
                // Kept in step with seen: m_ids[k] is the id of seen[k].
                m_ids.push_back(id);
            }
        }
    }

    PathQueryNode* Sink(Storage& s, PathTrapezoid* t) {
        s.sinkNodes.push_back(std::make_unique<PathSinkNode>());
        PathSinkNode* n = s.sinkNodes.back().get();
        n->kind = PATH_SINK_NODE;
        // Counts up before use and is shared by all maps and node kinds, so ids start at 1 and do
        // not repeat within a world.
        n->id = ++m_nextId;
        n->trapezoid = t;
        return n;
    }
    PathXNode* XNode(Storage& s, float x, float y, float dx, float dy) {
        s.xNodes.push_back(std::make_unique<PathXNode>());
        PathXNode* n = s.xNodes.back().get();
        n->kind = PATH_X_NODE;
        n->id = ++m_nextId;
        n->x = x;
        n->y = y;
        n->dx = dx;
        n->dy = dy;
        n->left = n->right = nullptr;
        return n;
    }

    PathYNode* YNode(Storage& s, float y) {
        s.yNodes.push_back(std::make_unique<PathYNode>());
        PathYNode* n = s.yNodes.back().get();
        n->kind = PATH_Y_NODE;
        n->id = ++m_nextId;
        n->x = -1e30f;  // a point at the split height goes above
        n->y = y;
        n->above = n->below = nullptr;
        return n;
    }

    // The trapezoids spanning one slab, left to right: for each its left
    // side, then its right side, each an X node whose outer child is the gap.
    PathQueryNode* Slab(Storage& s, float y0, float y1, u32 from, const std::vector<PathTrapezoid*>& row) {
        if (from == row.size())
            return nullptr;
        PathTrapezoid* t = row[from];
        // Both sides are given as their top point and a vector down to the bottom point, so dy is
        // negative for these trapezoids.
        PathXNode* left = XNode(s, t->leftTop, t->top, t->leftBottom - t->leftTop, t->bottom - t->top);
        PathXNode* right = XNode(s, t->rightTop, t->top, t->rightBottom - t->rightTop, t->bottom - t->top);
        left->right = right;
        right->left = Sink(s, t);
        // The chain goes on only past the right side. With boxes at 0..10 and 20..30, x 15 passes
        // 0 and 10, then falls left of 20, whose left child is null: the gap.
        right->right = Slab(s, y0, y1, from + 1, row);
        return left;
    }

    PathQueryNode* Split(Storage& s, const std::vector<float>& ys, u32 lo, u32 hi) {
        if (hi - lo == 1) {
            std::vector<PathTrapezoid*> row;
            for (PathTrapezoid& t : s.trapezoids) {
                // Each top and bottom is itself a split height, so a trapezoid either spans the
                // whole slab or misses it. A tall one gets a sink in every slab it spans.
                if (t.bottom <= ys[lo] && t.top >= ys[hi])
                    row.push_back(&t);
            }
            // Sides may meet at a slab's edge, where their order would be a tie, so they are
            // compared halfway up. A left side from (0, 0) to (10, 10) in the slab 0..4 is
            // measured at y 2 and gives x 2. The height h cannot be 0, as the trapezoid spans a
            // slab.
            const float mid = 0.5f * (ys[lo] + ys[hi]);
            auto xAt = [mid](const PathTrapezoid* t) {
                const float h = t->top - t->bottom;
                return t->leftBottom + (t->leftTop - t->leftBottom) * (mid - t->bottom) / h;
            };
            std::sort(row.begin(), row.end(),
                      [&](const PathTrapezoid* a, const PathTrapezoid* b) { return xAt(a) < xAt(b); });
            return Slab(s, ys[lo], ys[hi], 0, row);
        }
        // Heights 0, 10, 20 split at 10: the slab 0..10 goes below and 10..20 above.
        const u32 mid = (lo + hi) / 2;
        PathYNode* n = YNode(s, ys[mid]);
        n->below = Split(s, ys, lo, mid);
        n->above = Split(s, ys, mid, hi);
        return n;
    }

    PathQueryNode* BuildGraph(Storage& s) {
        std::vector<float> ys;
        for (const PathTrapezoid& t : s.trapezoids) {
            if (t.top > t.bottom) {
                ys.push_back(t.bottom);
                ys.push_back(t.top);
            }
        }
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        // No trapezoid with height leaves the map with a null root.
        if (ys.size() < 2)
            return nullptr;
        // Above the top and below the bottom lies nothing.
        PathYNode* top = YNode(s, ys.back());
        PathYNode* bottom = YNode(s, ys.front());
        top->below = bottom;
        bottom->above = Split(s, ys, 0, (u32)ys.size() - 1);
        return top;
    }

    PathStaticData m_data;
    PathState m_path;
    std::vector<Storage> m_storage;
    std::vector<i16> m_ids;
    u32 m_nextId = 0;
};

// Waypoints against the expected ones: x and y within tolerance, the same
// path map.
inline void PathExpectPoints(const std::vector<MapPoint>& got, const std::vector<MapPoint>& want, const char* name,
                             float tolerance) {
    // Ends only this helper on a mismatch, which keeps the loop within got; the calling test runs
    // on.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << name << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << name << " point " << i;
        EXPECT_EQ(got[i].plane, want[i].plane) << name << " point " << i;
    }
}
