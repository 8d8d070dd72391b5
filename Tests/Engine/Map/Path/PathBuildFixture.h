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
        const BuildPoint& b = ring[(i + 1) % ring.size()];
        out->push_back(BuildWall(a.x, a.y, b.x, b.y, map));
    }
}

inline std::vector<BuildPoint> BuildRect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline double RingArea(const std::vector<BuildPoint>& ring) {
    double a = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const BuildPoint& p = ring[i];
        const BuildPoint& q = ring[(i + 1) % ring.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2;
}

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
    for (const PathBuildTrap* t = b.FirstTrap(); t; t = t->next) {
        for (double v : {t->topY, t->bottomY, t->leftTop, t->rightTop, t->leftBottom, t->rightBottom})
            ASSERT_TRUE(std::isfinite(v)) << "trapezoid " << t->serial;
        for (const PathBuildTrap* a : t->above) {
            if (a) {
                ASSERT_TRUE(a->below[0] == t || a->below[1] == t) << "trapezoid " << t->serial;
            }
        }
        for (const PathBuildTrap* n : t->below) {
            if (n) {
                ASSERT_TRUE(n->above[0] == t || n->above[1] == t) << "trapezoid " << t->serial;
            }
        }
        ASSERT_TRUE(!t->above[1] || t->above[0]);
        ASSERT_TRUE(!t->below[1] || t->below[0]);
    }
}

// Builds one map from walls and seeds (and portals) through cleaning.
struct BuiltMap {
    PathPortalEdgeTable ownEdges;
    PathMapBuilder builder;
    BuiltMap(const std::vector<PathSegment>& walls, const std::vector<PathSeedPoint>& seeds,
             const std::vector<PathPortalSource>& portals = {}, u32 map = 0, PathPortalEdgeTable* edges = nullptr)
        : builder(map, edges ? edges : &ownEdges) {
        builder.Start(walls.data(), (u32)walls.size(), nullptr);
        if (!builder.Failed())
            builder.Clean(seeds.data(), (u32)seeds.size(), nullptr);
        if (!builder.Failed())
            builder.ResolvePortals(portals.data(), (u32)portals.size(), nullptr);
    }
};
