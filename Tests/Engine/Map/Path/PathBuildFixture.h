// Small maps for the build's tests: walls from polygons, and checks of a
// built map against plain geometry.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Map/Path/Private/PathBuildInt.h"

struct BuildPoint {
    double x, y;
};

// A wall between two points, upper end first.
inline PathSegment BuildWall(double ax, double ay, double bx, double by, u16 map = 0, i16 portal = -1) {
    // Swaps the ends so that startY is at or above endY, and a flat wall runs to smaller x. Ends
    // (0, 0) and (0, 100) give start (0, 100) and vector (0, -100); ends (0, 5) and (10, 5) give
    // start (10, 5) and vector (-10, 0). The vector is taken after the swap and so always matches
    // the stored ends.
    if (by > ay || (by == ay && bx > ax)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    return {ax, ay, bx, by, bx - ax, by - ay, map, portal};
}

// The closed ring's walls.
inline void BuildRing(const std::vector<BuildPoint>& ring, std::vector<PathSegment>* out, u16 map = 0) {
    for (size_t i = 0; i < ring.size(); ++i) {
        const BuildPoint& a = ring[i];
        // The modulo joins the last corner to the first: with four corners, i = 3 takes corner 0.
        const BuildPoint& b = ring[(i + 1) % ring.size()];
        out->push_back(BuildWall(a.x, a.y, b.x, b.y, map));
    }
}

inline std::vector<BuildPoint> BuildRect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Shoelace sum over the ring's edges. The sign depends on the ring's direction, hence the fabs.
// For a 300 by 200 rectangle the terms are 0, 60000, 60000 and 0, which halve to 60000.
inline double RingArea(const std::vector<BuildPoint>& ring) {
    double a = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const BuildPoint& p = ring[i];
        const BuildPoint& q = ring[(i + 1) % ring.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2;
}

// Height times the mean of the top and bottom widths; a zero-height trapezoid adds nothing.
inline double TrapArea(const PathBuildTrap* t) {
    return (t->topY - t->bottomY) * ((t->rightTop - t->leftTop) + (t->rightBottom - t->leftBottom)) / 2;
}

inline double TotalArea(const PathMapBuilder& b) {
    double a = 0;
    for (const PathBuildTrap* t = b.FirstTrap(); t; t = t->next)
        a += TrapArea(t);
    return a;
}

// Every neighbour names the trapezoid back, and every bound is finite.
inline void ExpectLinked(const PathMapBuilder& b) {
    // A failed ASSERT leaves this helper, not the calling test, which goes on with its own checks.
    for (const PathBuildTrap* t = b.FirstTrap(); t; t = t->next) {
        for (double v : {t->topY, t->bottomY, t->leftTop, t->rightTop, t->leftBottom, t->rightBottom})
            ASSERT_TRUE(std::isfinite(v)) << "trapezoid " << t->serial;
        for (const PathBuildTrap* a : t->above) {
            if (a) {
                // The link back may sit in either slot, since a trapezoid has up to two neighbours
                // on each side.
                ASSERT_TRUE(a->below[0] == t || a->below[1] == t) << "trapezoid " << t->serial;
            }
        }
        for (const PathBuildTrap* n : t->below) {
            if (n) {
                ASSERT_TRUE(n->above[0] == t || n->above[1] == t) << "trapezoid " << t->serial;
            }
        }
        // Slot 0 fills first: a lone neighbour never stands in slot 1.
        ASSERT_TRUE(!t->above[1] || t->above[0]);
        ASSERT_TRUE(!t->below[1] || t->below[0]);
    }
}

// Builds one map from walls and seeds (and portals) through cleaning.
struct BuiltMap {
    // Declared before the builder, so it already exists when the builder gets its address and is
    // destroyed after it. It stays unused when the caller passes a table shared between maps.
    PathPortalEdgeTable ownEdges;
    PathMapBuilder builder;
    BuiltMap(const std::vector<PathSegment>& walls, const std::vector<PathSeedPoint>& seeds,
             const std::vector<PathPortalSource>& portals = {}, u32 map = 0, PathPortalEdgeTable* edges = nullptr)
        : builder(map, edges ? edges : &ownEdges) {
        // The steps run in this order, and a failure skips those after it. The constructor reports
        // nothing, so callers check builder.Failed().
        builder.Start(walls.data(), (u32)walls.size(), nullptr);
        if (!builder.Failed())
            builder.Clean(seeds.data(), (u32)seeds.size(), nullptr);
        if (!builder.Failed())
            builder.ResolvePortals(portals.data(), (u32)portals.size(), nullptr);
    }
};

#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

// One map's ten sections as written, read back plainly, in the records the
// chunk writer of the import's tests writes.
using StoredTrap = PathStoredTrapezoid;
using StoredPortal = PathStoredPortal;
struct StoredMap {
    u32 header[8];
    // Flat x, y pairs: four vertices are eight floats.
    std::vector<float> seeds, vertices;
    std::vector<StoredTrap> traps;
    u8 root = 0xFF;
    // Flat words: an x node takes four, a y node three, the other two lists one per entry.
    std::vector<u32> xNodes, yNodes, sinks, portalTraps;
    std::vector<StoredPortal> portals;
};

// Reads one map at *at; false when a section is missing or short.
inline bool ReadStoredMap(const u8** at, const u8* end, StoredMap* m) {
    // The tags in the order they are stored, which is not numeric: 11 follows 0, and 10 comes
    // before 9. The cursor only moves forward, so another order fails.
    const u8 order[10] = {0, 11, 1, 2, 3, 4, 5, 6, 10, 9};
    for (u8 tag : order) {
        u32 bytes = 0;
        if (!MsChunkReadTag(MAP_STAGE_BLOAT, at, end, tag, &bytes))
            return false;
        // The section gets a reader of its own, bounded by its size, while *at already moves on to
        // the next tag.
        MsReader in(*at, bytes);
        *at += bytes;
        switch (tag) {
            case 0:
                for (u32& v : m->header)
                    v = in.U32();
                break;
            case 11:
            case 1:
                while (in.Left() >= 4)
                    (tag == 11 ? m->seeds : m->vertices).push_back(in.F32());
                break;
            case 2:
                while (in.Left() >= PATH_TRAPEZOID_BYTES) {
                    // Fields are read one by one, so padding in the struct doesn't matter.
                    StoredTrap t;
                    for (i32& v : t.above)
                        v = in.I32();
                    for (i32& v : t.below)
                        v = in.I32();
                    // The cast turns a stored 0xFFFF into -1, no portal.
                    t.portalLeft = (i16)in.U16();
                    t.portalRight = (i16)in.U16();
                    t.top = in.F32();
                    t.bottom = in.F32();
                    t.leftTop = in.F32();
                    t.rightTop = in.F32();
                    t.leftBottom = in.F32();
                    t.rightBottom = in.F32();
                    m->traps.push_back(t);
                }
                break;
            case 3:
                m->root = in.U8();
                break;
            case 4:
            case 5:
            case 6:
            case 10:
                while (in.Left() >= 4)
                    (tag == 4 ? m->xNodes : tag == 5 ? m->yNodes : tag == 6 ? m->sinks : m->portalTraps)
                        .push_back(in.U32());
                break;
            case 9:
                while (in.Left() >= PATH_PORTAL_BYTES) {
                    StoredPortal p;
                    p.count = in.U16();
                    p.first = in.U16();
                    p.target = (i16)in.U16();
                    p.id = (i16)in.U16();
                    p.flags = in.U8();
                    m->portals.push_back(p);
                }
                break;
        }
        // Fails on a section that ran short and on one with bytes left over, such as half a
        // record.
        if (!in.ok || in.Left())
            return false;
    }
    return true;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. The second check
// shows that nothing follows the tenth section.
inline StoredMap WriteAndRead(PathMapBuilder* b) {
    TGrowArray<u8> out;
    b->Write(MAP_STAGE_BLOAT, &out);
    StoredMap m;
    const u8* at = out.Ptr();
    EXPECT_TRUE(ReadStoredMap(&at, out.Ptr() + out.Count(), &m));
    EXPECT_EQ(at, out.Ptr() + out.Count());
    return m;
}
