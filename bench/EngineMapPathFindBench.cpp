// Route searches on a floor crowded with pillars, built and imported as a
// map file brings it (about ten thousand trapezoids), against Detour's
// findPath and findStraightPath on a navigation mesh of the same trapezoids,
// and against a plain A* over a grid of 96-unit cells of the same walkable
// area. All answer the same random legs between open points, on the floor as
// laid out and (ours and the grid) on one four times as wide (the same
// trapezoids over sixteen times the cells).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/Private/PathBuild.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Support/DetourRef/DetourRef.h"
#include "bench/BenchRatio.h"

namespace {

constexpr u32 ROOMS = 60;
// A room is four 96-unit grid cells wide at scale 1. Even the widest pillar fits with a gap on
// both sides: 48 + 192 + 48 = 288 of 384.
constexpr double ROOM = 384;
constexpr double PILLAR_MIN = 96;
constexpr double PILLAR_MAX = 192;
constexpr double GAP = 48;
// The cell size does not grow with the floor's scale, so the grid has 240 columns at scale 1 and
// 960 at scale 4, while the number of pillars stays the same.
constexpr float CELL = 96;
constexpr u32 LEGS = 256;

// Puts the end with the greater y first, and on a level wall the end with the greater x, so
// callers may name the corners in either order. The differences are taken after the swap: Wall(0,
// 0, 10, 0) runs from (10, 0) to (0, 0) with differences -10 and 0.
PathSegment Wall(double ax, double ay, double bx, double by) {
    if (by > ay || (by == ay && bx > ax)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    return {ax, ay, bx, by, bx - ax, by - ay, 0, -1};
}

// The outer walls, and in every room a pillar of its own size and place
// (seeded), so that few corners share a height.
PathState* BuildMaze(double scale) {
    // Collects 4 outer walls and 4 for each of the 3,600 pillars, builds the trapezoid maps from
    // them, wraps these in a path chunk in memory and imports it. Returns null when the maps
    // cannot be built.
    PathBuildSources sources;
    const double room = ROOM * scale, gap = GAP * scale;
    const double side = ROOMS * room;
    for (const PathSegment& s : {Wall(0, 0, side, 0), Wall(side, 0, side, side), Wall(side, side, 0, side),
                                 Wall(0, side, 0, 0)})
        sources.segments.Add(s);
    // The fixed seed and the fixed order of draws (width, height, x, y) lay the pillars out alike
    // at both scales, only larger at the second.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> size(PILLAR_MIN * scale, PILLAR_MAX * scale);
    for (u32 i = 0; i < ROOMS; ++i) {
        for (u32 j = 0; j < ROOMS; ++j) {
            const double w = size(rng), h = size(rng);
            // The pillar keeps at least a gap from its room's borders, so neighbours never touch
            // and the floor stays connected around them. The range cannot turn inside out: its
            // upper bound is at least 384 - 48 - 192 = 144 at scale 1, above the lower bound of
            // 48.
            const double x0 = i * room + std::uniform_real_distribution<double>(gap, room - gap - w)(rng);
            const double y0 = j * room + std::uniform_real_distribution<double>(gap, room - gap - h)(rng);
            // Both corners are rounded from the unrounded position, so x1 and y1 must be worked
            // out from x0 and y0, not from the rounded x and y.
            const double x1 = std::round(x0 + w), y1 = std::round(y0 + h), x = std::round(x0), y = std::round(y0);
            for (const PathSegment& s : {Wall(x, y, x1, y), Wall(x1, y, x1, y1), Wall(x1, y1, x, y1), Wall(x, y1, x, y)})
                sources.segments.Add(s);
        }
    }
    // The seed point lies at (24, 24) at scale 1, inside the first room's margin where no pillar
    // can stand, so it is on open floor whatever the draws give.
    sources.seeds.Add({gap / 2, gap / 2, 0});
    sources.propMapTable.Add(0);
    TGrowArray<u8> maps;
    if (!PathBuildMaps(MAP_STAGE_BLOAT, 1, &sources, nullptr, &maps))
        return nullptr;
    TGrowArray<u8> bytes;
    // The chunk is laid out as the header words, the tagged sections and a closing end tag. Only
    // the maps section carries real content; the others hold zeros or an empty obstacle grid.
    PathWriteWords(&bytes, {PATH_SIGNATURE, PATH_VERSION, 1});
    PathWriteSection(PATH_TAG_START_POINTS, &bytes, [](TGrowArray<u8>* b) { PathWriteU16(b, 0); });
    PathWriteSection(PATH_TAG_MAPS, maps, &bytes);
    PathWriteSection(PATH_TAG_PROP_MAPS, &bytes, [](TGrowArray<u8>* b) { PathWriteU16(b, 0); });
    const PathObstacleGrid none;
    PathWriteSection(PATH_TAG_OBSTACLES, &bytes, [&](TGrowArray<u8>* b) { PathObstacleWrite(&none, b); });
    PathWriteSection(PATH_TAG_CHECKSUM, &bytes, [](TGrowArray<u8>* b) {
        MsWriteU32(b, 0);
        MsWriteU8(b, 0);
    });
    MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_END, 0, nullptr, &bytes);
    const u32 guid[4] = {};
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    return PathImport(guid, bytes.Count(), bytes.Ptr(), &progress);
}

// One floor with all that the searches need of it: the imported path data, the grid's open cells
// and the legs. If the build fails, path is null and open and legs stay empty, so a run must test
// for that before it indexes them.
struct Maze {
    PathState* path;
    u32 columns;
    std::vector<u8> open;  // per grid cell: its centre is on the walkable area
    // Start and goal of each leg side by side: leg i runs from legs[2 * i] to legs[2 * i + 1].
    std::vector<MapPoint> legs;

    explicit Maze(double scale) : path(BuildMaze(scale)), columns((u32)(ROOMS * ROOM * scale / CELL)) {
        if (!path)
            return;
        open.resize(columns * columns);
        for (u32 r = 0; r < columns; ++r)
            for (u32 c = 0; c < columns; ++c) {
                const MapPoint p = Centre(r * columns + c);
                // The grid's openness is asked of the path data itself, so both searches work on
                // the same floor. Only the centre counts: a cell that a pillar covers in part is
                // still open if its centre is free.
                open[r * columns + c] = PathFindTrapezoid(path, &p) != nullptr;
            }
        std::mt19937 rng(3);
        std::uniform_int_distribution<u32> pick(0, columns * columns - 1);
        // Draws cells until enough open ones are found. Points are cell centres, so the grid
        // search starts and ends exactly where the others do.
        while (legs.size() < 2 * LEGS) {
            const u32 cell = pick(rng);
            if (open[cell])
                legs.push_back(Centre(cell));
        }
    }
    // Detour's mesh of the ground's trapezoids, made on first use.
    const DetourRef* Detour() const {
        // Made at most once if it succeeds, and kept for later runs; the result stays null without
        // path data. The member is mutable because TheMaze hands out const mazes.
        if (!detour && path) {
            std::vector<DetourTrapezoid> trapezoids;
            const PathMap& ground = path->staticData->map[0];
            for (u32 i = 0; i < ground.trapezoidCount; ++i) {
                const PathTrapezoid& t = ground.trapezoids[i];
                // Trapezoids without height enclose no area and are left out of the mesh.
                if (t.top > t.bottom)
                    trapezoids.push_back({t.top, t.bottom, t.leftTop, t.rightTop, t.leftBottom, t.rightBottom});
            }
            std::string error;
            detour = DetourRef::Build(trapezoids, &error);
        }
        return detour.get();
    }
    mutable std::unique_ptr<DetourRef> detour;
    MapPoint Centre(u32 cell) const {
        // With 240 columns, cell 241 is column 1 of row 1 and its centre is (144, 144); CellOf
        // takes that point back to 241.
        return {((float)(cell % columns) + 0.5f) * CELL, ((float)(cell / columns) + 0.5f) * CELL, 0, 0};
    }
    u32 CellOf(const MapPoint& p) const { return (u32)(p.y / CELL) * columns + (u32)(p.x / CELL); }
};

// The floor at two scales: the same pillars (and trapezoids) over four
// times the width, sixteen times the grid cells.
const Maze& TheMaze(u32 scale) {
    // The first call builds both floors, whichever is asked for. Runs call this before their timed
    // loop, so the building is not measured.
    static const Maze s_near(1), s_wide(4);
    return scale == 1 ? s_near : s_wide;
}

void FindOv(benchmark::State& state) {
    const Maze& maze = TheMaze((u32)state.range(0));
    if (!maze.path) {
        state.SkipWithError("the maze did not build");
        return;
    }
    MapPoint route[64];
    u32 leg = 0, reached = 0, asked = 0;
    for (auto _ : state) {
        const MapPoint& from = maze.legs[2 * leg];
        const MapPoint& to = maze.legs[2 * leg + 1];
        u32 count = 0;
        PathFind(maze.path, &from, &to, 1e9f, 64, &count, route);
        // A route counts only if its last point is exactly the goal. Testing count first keeps an
        // empty route from indexing before the array.
        reached += count && route[count - 1].x == to.x && route[count - 1].y == to.y;
        ++asked;
        leg = (leg + 1) % LEGS;
    }
    // A single missed leg fails the run, so a fast time cannot come from searches that gave up.
    if (reached != asked)
        state.SkipWithError("a leg did not reach its goal");
    state.counters["trapezoids"] = maze.path->staticData->trapezoidTotal;
}

void FindDetour(benchmark::State& state) {
    const Maze& maze = TheMaze((u32)state.range(0));
    // A null mesh also covers a maze that did not build, so the legs are not touched in either
    // case.
    const DetourRef* detour = maze.Detour();
    if (!detour) {
        state.SkipWithError("the navigation mesh did not build");
        return;
    }
    DetourRoute route;
    route.points.reserve(256);
    u32 leg = 0, reached = 0, asked = 0;
    for (auto _ : state) {
        const MapPoint& from = maze.legs[2 * leg];
        const MapPoint& to = maze.legs[2 * leg + 1];
        reached += detour->FindPath(from.x, from.y, to.x, to.y, &route);
        ++asked;
        leg = (leg + 1) % LEGS;
    }
    if (reached != asked)
        state.SkipWithError("a leg did not reach its goal");
    state.counters["polygons"] = detour->PolygonCount();
}

// A* over the grid cells, eight neighbours (a diagonal step only past two
// open cells), the octile distance as the estimate.
void FindGrid(benchmark::State& state) {
    const Maze& maze = TheMaze((u32)state.range(0));
    if (!maze.path) {
        state.SkipWithError("the maze did not build");
        return;
    }
    const u32 n = maze.columns, cells = n * n;
    std::vector<float> cost(cells);
    // A cell's cost, parent and closed flag count only while seen holds the current search's
    // stamp. This spares clearing up to 921,600 cells before each search. Stamps start at 1, so
    // the initial zeros mean not yet seen.
    std::vector<u32> parent(cells), seen(cells, 0);
    std::vector<u8> closed(cells);
    struct Entry {
        float f;
        u32 cell;
        // Reversed on purpose: std::priority_queue pops its greatest entry, which is thereby the
        // one with the lowest f.
        bool operator<(const Entry& o) const { return f > o.f; }
    };
    std::priority_queue<Entry> open;
    u32 leg = 0, reached = 0, asked = 0, stamp = 0;
    const float diagonal = std::sqrt(2.0f) * CELL;
    for (auto _ : state) {
        const u32 start = maze.CellOf(maze.legs[2 * leg]), goal = maze.CellOf(maze.legs[2 * leg + 1]);
        ++stamp;
        // The last search stopped at its goal and may have left entries behind.
        open = {};
        auto estimate = [&](u32 c) {
            const float dx = std::fabs((float)(c % n) - (float)(goal % n));
            const float dy = std::fabs((float)(c / n) - (float)(goal / n));
            // Straight steps for both distances, with two of them swapped for one diagonal as
            // often as possible. For 3 by 1 cells: 96 * 4 + (135.8 - 192) * 1 = 327.8, that is two
            // straight steps and one diagonal. It does not overestimate, so the search may stop
            // once the goal is popped.
            return CELL * (dx + dy) + (diagonal - 2 * CELL) * std::fmin(dx, dy);
        };
        auto touch = [&](u32 c) {
            if (seen[c] != stamp) {
                seen[c] = stamp;
                cost[c] = INFINITY;
                closed[c] = 0;
            }
        };
        touch(start);
        cost[start] = 0;
        open.push({estimate(start), start});
        bool found = false;
        while (!open.empty()) {
            const u32 c = open.top().cell;
            open.pop();
            // A cell is pushed again whenever its cost drops, and its older entries stay queued;
            // those are skipped here.
            if (closed[c])
                continue;
            closed[c] = 1;
            if (c == goal) {
                found = true;
                break;
            }
            const int x = (int)(c % n), y = (int)(c / n);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Signed coordinates let a step off the low edge show as -1. This must come
                    // before the index is formed.
                    if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= (int)n || ny >= (int)n)
                        continue;
                    const u32 next = (u32)ny * n + (u32)nx;
                    if (!maze.open[next])
                        continue;
                    if (dx && dy && (!maze.open[(u32)y * n + (u32)nx] || !maze.open[(u32)ny * n + (u32)x]))
                        continue;
                    // Must come before cost and closed are read, which may still hold an earlier
                    // search's values.
                    touch(next);
                    const float g = cost[c] + (dx && dy ? diagonal : CELL);
                    if (closed[next] || g >= cost[next])
                        continue;
                    cost[next] = g;
                    parent[next] = c;
                    open.push({g + estimate(next), next});
                }
        }
        // The route back from the goal, as a caller would walk it.
        u32 steps = 0;
        // Without a found goal the parents could be left from another search, so the walk is
        // skipped. The start's parent is never set in a search that keeps its cost of 0, hence the
        // stop there.
        for (u32 c = goal; found && c != start; c = parent[c])
            ++steps;
        benchmark::DoNotOptimize(steps);
        reached += found;
        ++asked;
        leg = (leg + 1) % LEGS;
    }
    if (reached != asked)
        state.SkipWithError("a leg did not reach its goal");
    state.counters["cells"] = cells;
}

}  // namespace

// The argument is the scale passed to TheMaze. Detour runs on the near floor only.
BENCHMARK(FindOv)->Name("PathFindNear/Ov")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindDetour)->Name("PathFindNear/Detour")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindGrid)->Name("PathFindNear/GridAStar")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindOv)->Name("PathFindWide/Ov")->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindGrid)->Name("PathFindWide/GridAStar")->Arg(4)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The mazes are built on first use inside a run, so this comes before any path code.
    BaseStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Detour", "GridAStar"}));
}
