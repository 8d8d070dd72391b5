// Footprints: AvFootprintAdd (the print cut by the planes of the terrain's
// cell edges and diagonals, stored in its chunk's vertex ring) against a
// plain way of draping it: the quad clipped against every terrain triangle
// under its bounds (Sutherland-Hodgman), each piece fanned into a vertex
// ring of its own. A walk of 20,000 steps in circles over a sloped map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Engine/Map/Map.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeMap.h"
#include "Ov/AgentView/Private/AvFootprint.h"

namespace {

constexpr u32 STEPS = 20000;
// Side of a square terrain cell in map units. The plain way works out its triangles from this
// number alone.
constexpr float CELL = 96;

struct Step {
    float foot[3];
    float facing[2];
};
std::vector<Step> s_walk;

// Fills s_walk once, before any benchmark runs, so both ways drape the same prints. main sets the
// map's rectangle and slope before it calls this.
void MakeWalk() {
    // Circles of 300 units about points on a line, a step 30 units long.
    for (u32 i = 0; i < STEPS; ++i) {
        const float angle = (float)i * 0.1f;
        // The divisions are between integers, so the centre stays put for 63 steps, about one full
        // turn at 0.1 radian a step, and then jumps. The last step has i / 63 = 317 and i / 630 =
        // 31, a centre of (14680, 23700), which keeps the whole walk inside the 30000 unit map.
        const float cx = 2000 + (float)(i / 63) * 40, cy = 2000 + (float)(i / 630) * 700;
        Step s;
        s.foot[0] = cx + 300 * std::cos(angle);
        s.foot[1] = cy + 300 * std::sin(angle);
        s.foot[2] = FakeMapGroundZ(s.foot[0], s.foot[1]);
        // The tangent of the circle at this angle. It has unit length, which RunPlain relies on
        // when it scales it to the size of the print.
        s.facing[0] = -std::sin(angle);
        s.facing[1] = std::cos(angle);
        s_walk.push_back(s);
    }
}

void RunOv(benchmark::State& state) {
    u64 added = 0;
    for (auto _ : state) {
        // Init and shutdown sit inside the timed loop, so their cost counts and no prints carry
        // over from one iteration to the next.
        AvFootprintInit();
        for (u32 i = 0; i < STEPS; ++i) {
            const Step& s = s_walk[i];
            const MapPoint point = {s.foot[0], s.foot[1], 0, 0};
            AvFootprintAdd(&point, s.foot, s.facing, 1.0f, i & 1);
        }
        added += AvFootprintChunkCount();
        AvFootprintShutdown();
    }
    benchmark::DoNotOptimize(added);
    state.SetItemsProcessed((i64)state.iterations() * STEPS);
}

// --- the plain way ---

struct PlainVertex {
    float x, y, z, u, v;
};

// A corner while it is being clipped. It has no height, as the cut is made in the plane and the
// altitude is looked up afterwards.
struct PlainPoint {
    float x, y, u, v;
};

// Keeps the part of the polygon on the inner side of the edge a -> b (to its left).
void ClipEdge(const std::vector<PlainPoint>& in, float ax, float ay, float bx, float by, std::vector<PlainPoint>* out) {
    // The output is emptied before the input is read, so the two must be different vectors.
    out->clear();
    // Cross product of the edge and the vector to p: positive on the left, zero on the line. For
    // the edge (0,0) to (96,0), the point (10,5) gives 96 * 5 = 480 and is kept.
    const auto side = [&](const PlainPoint& p) { return (bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax); };
    for (size_t i = 0; i < in.size(); ++i) {
        const PlainPoint& p = in[i];
        const PlainPoint& q = in[(i + 1) % in.size()];
        const float sp = side(p), sq = side(q);
        if (sp >= 0)
            out->push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            // The signs differ here, so sp - sq can't be zero. With sp = 480 and sq = -480, t is
            // 0.5 and the new corner lies halfway, its u and v interpolated alike.
            const float t = sp / (sp - sq);
            out->push_back(
                {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.u + t * (q.u - p.u), p.v + t * (q.v - p.v)});
        }
    }
}

// Vertices are overwritten in a circle of 512, so a slot number fits the u16 indices with ease.
struct PlainRing {
    std::vector<PlainVertex> vertices = std::vector<PlainVertex>(512);
    std::vector<u16> indices;
    u32 next = 0;
};

void RunPlain(benchmark::State& state) {
    std::vector<PlainPoint> poly, scratch;
    std::vector<PlainRing> rings(64);
    u64 added = 0;
    for (auto _ : state) {
        for (PlainRing& ring : rings) {
            ring.next = 0;
            ring.indices.clear();
        }
        for (u32 i = 0; i < STEPS; ++i) {
            const Step& s = s_walk[i];
            // Half the length along the facing and half the width across it: the print measures 14
            // by 7 units.
            const float fx = s.facing[0] * 7, fy = s.facing[1] * 7;
            const float sx = -s.facing[1] * 3.5f, sy = s.facing[0] * 3.5f;
            const float x = s.foot[0], y = s.foot[1];
            // The corners run counter-clockwise from the front right. Facing (1,0) they are
            // (7,-3.5), (7,3.5), (-7,3.5) and (-7,-3.5) about the foot.
            const PlainPoint quad[4] = {{x - sx + fx, y - sy + fy, 0.5f, 0},
                                        {x + sx + fx, y + sy + fy, 0.75f, 0},
                                        {x + sx - fx, y + sy - fy, 0.75f, 0.5f},
                                        {x - sx - fx, y - sy - fy, 0.5f, 0.5f}};
            float x0 = quad[0].x, x1 = x0, y0 = quad[0].y, y1 = y0;
            for (const PlainPoint& p : quad) {
                x0 = std::fmin(x0, p.x);
                x1 = std::fmax(x1, p.x);
                y0 = std::fmin(y0, p.y);
                y1 = std::fmax(y1, p.y);
            }
            // A ring serves a square of 3072 units, 32 cells a side, and the foot alone picks it,
            // even if the print reaches over the border. Different squares can share one: column
            // 0, row 7 and column 1, row 0 both give ring 7.
            PlainRing& ring = rings[((u32)(x / 3072) * 7 + (u32)(y / 3072)) % rings.size()];
            // The upper bound is exclusive. A print from y 190 to 200 covers rows 1 and 2, as
            // floor(1.98) is 1 and ceil(2.08) is 3.
            for (i32 j = (i32)std::floor(y0 / CELL); j < (i32)std::ceil(y1 / CELL); ++j) {
                for (i32 c = (i32)std::floor(x0 / CELL); c < (i32)std::ceil(x1 / CELL); ++c) {
                    const float cx = CELL * (float)c, cy = CELL * (float)j;
                    // The cell's two triangles, counter-clockwise.
                    const float tris[2][6] = {{cx, cy, cx + CELL, cy, cx + CELL, cy + CELL},
                                              {cx, cy, cx + CELL, cy + CELL, cx, cy + CELL}};
                    for (const auto& t : tris) {
                        // Every triangle cuts the whole quad afresh, since the clipping below
                        // consumes poly.
                        poly.assign(quad, quad + 4);
                        for (int e = 0; e < 3 && !poly.empty(); ++e) {
                            // The modulo closes the triangle: for e = 2 the edge runs from t[4],
                            // t[5] back to t[0], t[1].
                            ClipEdge(poly, t[2 * e], t[2 * e + 1], t[(2 * e + 2) % 6], t[(2 * e + 3) % 6], &scratch);
                            poly.swap(scratch);
                        }
                        if (poly.size() < 3)
                            continue;
                        // Kept because ring.next moves on, and may wrap to 0, while the corners
                        // are written.
                        const u32 base = ring.next;
                        for (const PlainPoint& p : poly) {
                            const MapPoint at = {p.x, p.y, 0, 0};
                            ring.vertices[ring.next] = {p.x, p.y, MapGetAltitude(&at, 0) - 1, p.u, p.v};
                            ring.next = (ring.next + 1) % 512;
                        }
                        // A fan about the first corner, n - 2 triangles for n corners. Five
                        // corners from base 510 give (510,511,0), (510,0,1) and (510,1,2).
                        for (u32 k = 1; k + 1 < poly.size(); ++k) {
                            ring.indices.push_back((u16)base);
                            ring.indices.push_back((u16)((base + k) % 512));
                            ring.indices.push_back((u16)((base + k + 1) % 512));
                        }
                        // Beyond 1536 indices the oldest 768 go. Both are multiples of three, so
                        // the list still starts at a whole triangle.
                        if (ring.indices.size() > 3 * 512)
                            ring.indices.erase(ring.indices.begin(), ring.indices.begin() + 3 * 256);
                    }
                }
            }
        }
        for (const PlainRing& ring : rings)
            added += ring.indices.size();
    }
    benchmark::DoNotOptimize(added);
    state.SetItemsProcessed((i64)state.iterations() * STEPS);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FakeMapGet().rect = {0, 0, 30000, 30000};
    FakeMapGet().slope[0] = 0.2f;
    FakeMapGet().slope[1] = -0.1f;
    // The basic variant: the vertices the plain way writes too.
    FakeGrDevice().metrics[0][GR_METRIC_CAPS] = 0;
    // Needs the map set up above, and must come before the benchmarks run, as both index s_walk up
    // to STEPS.
    MakeWalk();
    benchmark::RegisterBenchmark("Footprints/Ov", RunOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Footprints/Clip", RunPlain)->Unit(benchmark::kMillisecond);
    BenchRatioReporter reporter({"Clip"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
