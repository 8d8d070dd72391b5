// Routes across the map writer's maze, built and imported as a map file
// brings it, held against Detour's shortest routes over the same trapezoids:
// every leg follows the trapezoids' links (never through a wall) and nearly
// all are within 5 % of Detour's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/PathMaze.h"
#include "Engine/Map/Path/PathTestMaps.h"
#include "Engine/Map/Path/Private/PathQuery.h"
#include "Support/DetourRef/DetourRef.h"

namespace {

constexpr u32 LEGS = 10000;
constexpr u32 MAX_POINTS = 256;
constexpr float LENGTH_SLACK = 1.05f;
constexpr float SNAP = 0.5f;  // Detour's corners sit on its grid
// The search ranks corridors by the length of the line through one entry
// point per trapezoid, each set towards the goal. That overstates corridors
// that first lead away from the goal, so now and then a corridor round
// another wall wins. Over the maze 3.3 % of the legs come out more than 5 %
// longer than Detour's (the longest 1.43 times), and 6.5 % (the longest 1.42
// times) once doorways in walls are kept apart from the walls beside them;
// the bounds below hold both with a little room.
constexpr float LONGER_SHARE = 0.08f;
constexpr float WORST_RATIO = 1.5f;
// Detour joins polygons that share an edge, but two trapezoids may touch
// along a wall of no thickness (a side, or a top under a bottom) without
// being neighbours. So Detour gets every trapezoid pulled in by this much,
// and a thin bridge over the window of each link.
constexpr float GAP = 1;
constexpr float NEAR = 0.05f;  // a route may graze a side or a corner

// A point inside a random trapezoid of the ground, away from its edges.
MapPoint RandomPoint(const PathMap& ground, std::mt19937* rng) {
    std::uniform_int_distribution<u32> pick(0, ground.trapezoidCount - 1);
    std::uniform_real_distribution<float> unit(0.1f, 0.9f);
    for (;;) {
        const PathTrapezoid& t = ground.trapezoids[pick(*rng)];
        if (t.top - t.bottom < 4)
            continue;
        const float v = unit(*rng), y = t.bottom + v * (t.top - t.bottom);
        const float left = t.leftBottom + v * (t.leftTop - t.leftBottom);
        const float right = t.rightBottom + v * (t.rightTop - t.rightBottom);
        if (right - left < 4)
            continue;
        return {left + unit(*rng) * (right - left), y, 0, 0};
    }
}

float Length(const MapPoint& from, const MapPoint* route, u32 count) {
    float length = 0;
    MapPoint last = from;
    for (u32 i = 0; i < count; ++i) {
        length += std::hypot(route[i].x - last.x, route[i].y - last.y);
        last = route[i];
    }
    return length;
}

float XAt(float bottomX, float topX, const PathTrapezoid& t, float y) {
    return bottomX + (y - t.bottom) / (t.top - t.bottom) * (topX - bottomX);
}

// The bridges from t across its top into n, through flat trapezoids (one
// window: the part every edge on the way shares) to the first with height.
void Bridges(const PathTrapezoid& t, const PathTrapezoid* n, float lo, float hi,
             std::vector<DetourTrapezoid>* out) {
    lo = std::max(lo, n->leftBottom);
    hi = std::min(hi, n->rightBottom);
    if (n->top == n->bottom) {
        for (const PathTrapezoid* next : n->above)
            if (next)
                Bridges(t, next, std::max(lo, n->leftTop), std::min(hi, n->rightTop), out);
        return;
    }
    if (n->top - n->bottom <= 2 * GAP)
        return;
    const float y = t.top;
    lo = std::max({lo, XAt(t.leftBottom, t.leftTop, t, y - GAP), XAt(n->leftBottom, n->leftTop, *n, y + GAP)}) + GAP;
    hi = std::min({hi, XAt(t.rightBottom, t.rightTop, t, y - GAP), XAt(n->rightBottom, n->rightTop, *n, y + GAP)}) -
         GAP;
    if (hi > lo)
        out->push_back({y + GAP, y - GAP, lo, hi, lo, hi});
}

// The map as Detour may walk it: only through the links.
std::vector<DetourTrapezoid> LinkedMesh(const PathMap& map) {
    std::vector<DetourTrapezoid> out;
    for (u32 i = 0; i < map.trapezoidCount; ++i) {
        const PathTrapezoid& t = map.trapezoids[i];
        if (t.top - t.bottom <= 2 * GAP)
            continue;
        const float top = t.top - GAP, bottom = t.bottom + GAP;
        const float lt = XAt(t.leftBottom, t.leftTop, t, top) + GAP, rt = XAt(t.rightBottom, t.rightTop, t, top) - GAP;
        const float lb = XAt(t.leftBottom, t.leftTop, t, bottom) + GAP;
        const float rb = XAt(t.rightBottom, t.rightTop, t, bottom) - GAP;
        if (rt > lt && rb > lb)
            out.push_back({top, bottom, lt, rt, lb, rb});
        for (const PathTrapezoid* n : t.above)
            if (n)
                Bridges(t, n, t.leftTop, t.rightTop, &out);
    }
    return out;
}

bool Inside(const PathTrapezoid* t, float x, float y) {
    if (y < t->bottom - NEAR || y > t->top + NEAR)
        return false;
    const float v = t->top > t->bottom ? (y - t->bottom) / (t->top - t->bottom) : 0;
    return x >= t->leftBottom + v * (t->leftTop - t->leftBottom) - NEAR &&
           x <= t->rightBottom + v * (t->rightTop - t->rightBottom) + NEAR;
}

using TrapezoidSet = std::vector<const PathTrapezoid*>;

void AddOnce(TrapezoidSet* set, const PathTrapezoid* t) {
    if (std::find(set->begin(), set->end(), t) == set->end())
        set->push_back(t);
}

// Walks a-b from t, passing only into linked neighbours, and gathers every
// trapezoid it may end in (at a corner, or along a shared edge, several).
void WalkStretch(const PathTrapezoid* t, float ax, float ay, float bx, float by, TrapezoidSet* seen,
                 TrapezoidSet* ends) {
    if (std::find(seen->begin(), seen->end(), t) != seen->end() || !Inside(t, ax, ay))
        return;
    seen->push_back(t);
    if (by <= t->top && by >= t->bottom) {
        if (Inside(t, bx, by))
            AddOnce(ends, t);
        if (by != t->top && by != t->bottom)
            return;
    }
    const bool up = by >= t->top;
    const float ey = up ? t->top : t->bottom;
    const float ex = by == ay ? bx : ax + (ey - ay) / (by - ay) * (bx - ax);
    if (!Inside(t, ex, ey))
        return;
    for (const PathTrapezoid* n : up ? t->above : t->below) {
        const float l = !n ? 0 : up ? n->leftBottom : n->leftTop, r = !n ? 0 : up ? n->rightBottom : n->rightTop;
        if (n && ex >= l - NEAR && ex <= r + NEAR)
            WalkStretch(n, ex, ey, bx, by, seen, ends);
    }
}

// Every stretch of the route follows the links of the path map: it starts in
// a trapezoid the last one ended in, or one linked to it at that point, and
// never passes a side (a wall, of no thickness or not).
bool FollowsTheLinks(PathState* path, const MapPoint& from, const MapPoint* route, u32 count) {
    const PathTrapezoid* first = PathFindTrapezoid(path, &from);
    if (!first)
        return false;
    TrapezoidSet ends = {first}, starts, seen;
    MapPoint last = from;
    for (u32 i = 0; i < count; ++i) {
        // The trapezoids that hold the point through links at it.
        starts = ends;
        for (size_t k = 0; k < starts.size(); ++k)
            for (const PathTrapezoid* n : {starts[k]->above[0], starts[k]->above[1], starts[k]->below[0],
                                           starts[k]->below[1]})
                if (n && Inside(n, last.x, last.y))
                    AddOnce(&starts, n);
        ends.clear();
        seen.clear();
        for (const PathTrapezoid* t : starts)
            WalkStretch(t, last.x, last.y, route[i].x, route[i].y, &seen, &ends);
        if (ends.empty())
            return false;
        last = route[i];
    }
    return true;
}

float Ratio(std::vector<float>* ratios, float share) {
    std::sort(ratios->begin(), ratios->end());
    return (*ratios)[std::min(ratios->size() - 1, (size_t)(share * (float)ratios->size()))];
}

// Two rooms side by side under a hall: the wall between them has no
// thickness and ends at the hall. Detour on the plain trapezoids would walk
// through it; on the linked mesh it goes round through the hall. A route
// straight through the wall, or touching it and leaving on the other side,
// is refused; one along the wall into the hall is not.
TEST(PathMazeRoute, WallsWithoutThicknessAreNeverCrossed) {
    PathTestWorld world({{{PathTestBox(0, 0, 100, 100), PathTestBox(100, 0, 200, 100), PathTestBox(0, 100, 200, 200)},
                          {}}});
    const PathMap& map = world.Data()->map[0];
    std::string error;
    const std::unique_ptr<DetourRef> plain = DetourRef::Build(
        {{100, 0, 0, 100, 0, 100}, {100, 0, 100, 200, 100, 200}, {200, 100, 0, 200, 0, 200}}, &error);
    const std::unique_ptr<DetourRef> linked = DetourRef::Build(LinkedMesh(map), &error);
    ASSERT_TRUE(plain && linked) << error;
    DetourRoute through, round;
    ASSERT_TRUE(plain->FindPath(50, 50, 150, 50, &through));
    ASSERT_TRUE(linked->FindPath(50, 50, 150, 50, &round));
    EXPECT_NEAR(through.length, 100, 0.5f);
    EXPECT_NEAR(round.length, 2 * std::hypot(50.0f, 50.0f), 2 * GAP + SNAP);

    const MapPoint from = {50, 50, 0, 0}, to = {150, 50, 0, 0};
    const struct {
        const char* name;
        std::vector<MapPoint> route;
        bool follows;
    } cases[] = {
        {"straight through", {to}, false},
        {"touching it, on out the other side", {{100, 50, 0, 0}, to}, false},
        {"round its end", {{100, 100, 0, 0}, to}, true},
        {"along it into the hall and down", {{100, 50, 0, 0}, {100, 150, 0, 0}, to}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FollowsTheLinks(world.Path(), from, c.route.data(), (u32)c.route.size()), c.follows) << c.name;
    MapPoint route[MAX_POINTS];
    u32 count = 0;
    PathFind(world.Path(), &from, &to, 1e9f, MAX_POINTS, &count, route);
    ASSERT_EQ(count, 2u);
    EXPECT_TRUE(FollowsTheLinks(world.Path(), from, route, count));
    PathSearchFree(world.Path()->search);
}

// The maze built and imported, with the walls it was built from.
PathState* BuildMaze(PathBuildSources* sources) {
    MapWriteDesc desc;
    TGrowArray<u8> maps;
    if (!PathMazeSources(MAP_WRITE_MAZE_DEFAULT, &desc, sources) ||
        !PathBuildMaps(MAP_STAGE_BLOAT, 0, sources, nullptr, &maps))
        return nullptr;
    return PathImportBuiltMaps(maps);
}

// Whether a stretch of the route passes through one of the walls (touching
// one, or running along it, is not passing).
bool CrossesAWall(const PathBuildSources& sources, const MapPoint& from, const MapPoint* route, u32 count) {
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        const double c = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        return c > 1 ? 1 : c < -1 ? -1 : 0;
    };
    MapPoint last = from;
    for (u32 i = 0; i < count; ++i) {
        for (const PathSegment& w : sources.segments) {
            const int s0 = side(last.x, last.y, route[i].x, route[i].y, w.startX, w.startY);
            const int s1 = side(last.x, last.y, route[i].x, route[i].y, w.endX, w.endY);
            const int s2 = side(w.startX, w.startY, w.endX, w.endY, last.x, last.y);
            const int s3 = side(w.startX, w.startY, w.endX, w.endY, route[i].x, route[i].y);
            if (s0 * s1 < 0 && s2 * s3 < 0)
                return true;
        }
        last = route[i];
    }
    return false;
}

// The build keeps the flat trapezoid that marks the opening beside a flat
// wall: without it the regions on either side of the wall meet along their
// whole edge, and routes, Detour's too, pass through the wall.
TEST(PathMazeRoute, RoutesNeverPassThroughTheMazesWalls) {
    PathBuildSources sources;
    PathState* path = BuildMaze(&sources);
    ASSERT_NE(path, nullptr);
    const PathMap& ground = path->staticData->map[0];
    std::mt19937 rng(57);
    MapPoint route[MAX_POINTS];
    u32 crossing = 0;
    for (u32 leg = 0; leg < LEGS / 10; ++leg) {
        const MapPoint from = RandomPoint(ground, &rng), to = RandomPoint(ground, &rng);
        u32 count = 0;
        PathFind(path, &from, &to, 1e9f, MAX_POINTS, &count, route);
        crossing += CrossesAWall(sources, from, route, count);
    }
    EXPECT_EQ(crossing, 0u);
    PathDestroy(path);
}

TEST(PathMazeRoute, RoutesFollowTheLinksAndAreNearlyAsShortAsDetours) {
    PathBuildSources sources;
    PathState* path = BuildMaze(&sources);
    ASSERT_NE(path, nullptr);
    const PathMap& ground = path->staticData->map[0];
    EXPECT_GE(ground.trapezoidCount, 1000u);

    std::string error;
    const std::unique_ptr<DetourRef> detour = DetourRef::Build(LinkedMesh(ground), &error);
    ASSERT_TRUE(detour) << error;

    std::mt19937 rng(57);
    MapPoint route[MAX_POINTS];
    DetourRoute reference;
    std::vector<float> ratios;
    u32 compared = 0, offLinks = 0, longer = 0, unreached = 0;
    for (u32 leg = 0; leg < LEGS; ++leg) {
        const MapPoint from = RandomPoint(ground, &rng), to = RandomPoint(ground, &rng);
        u32 count = 0;
        PathFind(path, &from, &to, 1e9f, MAX_POINTS, &count, route);
        const bool reached = detour->FindPath(from.x, from.y, to.x, to.y, &reference);
        if (!reached)
            continue;  // rooms the doorways do not join
        ++compared;
        if (!count || route[count - 1].x != to.x || route[count - 1].y != to.y) {
            ++unreached;
            continue;
        }
        offLinks += !FollowsTheLinks(path, from, route, count);
        const float length = Length(from, route, count);
        longer += length > LENGTH_SLACK * reference.length + SNAP;
        ratios.push_back(length / (reference.length + SNAP));
    }
    EXPECT_GE(compared, LEGS / 2);
    EXPECT_EQ(unreached, 0u);
    EXPECT_EQ(offLinks, 0u);
    EXPECT_LE(longer, LONGER_SHARE * (float)compared);
    EXPECT_LE(Ratio(&ratios, 1), WORST_RATIO);
    RecordProperty("median", std::to_string(Ratio(&ratios, 0.5f)));
    RecordProperty("p95", std::to_string(Ratio(&ratios, 0.95f)));
    RecordProperty("longer", std::to_string(longer));
    PathDestroy(path);
}

}  // namespace
