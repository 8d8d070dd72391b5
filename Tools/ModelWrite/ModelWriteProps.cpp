// The demo maps' props: a town's fountain, market stalls, trees, houses (one
// with a flat roof that people walk on, reached by an outside stair),
// lanterns, a footbridge and a watchtower, and a harbour's quay, jetty, boat
// and crates. Each comes with its collision file: footprint chains on the
// ground, walking surfaces with their portals, a bounding cylinder and a hull.
//
// Units are 40 a metre, -z is up, a prop stands on its origin and faces +y.
#include <cmath>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"
#include "ModelWriteMesh.h"

namespace {
// Named so that its names stay apart from the other writers' in a batch.
namespace props {

using Mesh = ModelWriteMesh;
using Geoset = ModelWriteGeoset;

constexpr float PI = MODEL_WRITE_PI;
constexpr u32 SEQ_STILL = 0x5C3E0001;
constexpr u32 TEX = 128;

// --- textures ---

// Dressed sandstone in courses with pale mortar.
u32 Ashlar(u32 x, u32 y) {
    u32 column, row;
    const bool joint = ModelWriteBond(x, y, 40, 16, 2, &column, &row);
    const float n = ModelWriteFbm(x, y, TEX, 8, 101);
    const float block = 0.82f + 0.18f * ((ModelWriteHash(column, row, 102) & 0xFF) / 255.0f);
    if (joint)
        return ModelWriteArgb(196 * (0.8f + 0.2f * n), 188 * (0.8f + 0.2f * n), 170 * (0.8f + 0.2f * n));
    const float k = block * (0.78f + 0.22f * n);
    return ModelWriteArgb(184 * k, 160 * k, 124 * k);
}

// Limewashed plaster, stained and patchy.
u32 Plaster(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 4, 111), f = ModelWriteFbm(x, y, TEX, 16, 112);
    const float k = 0.86f + 0.1f * n + 0.06f * (f - 0.5f);
    const float stain = std::clamp(((float)y / TEX - 0.7f) * 2.5f * n, 0.0f, 0.3f);
    return ModelWriteArgb(236 * k - 40 * stain, 224 * k - 44 * stain, 198 * k - 50 * stain);
}

// Red clay roof tiles in overlapping rows.
u32 Tiles(u32 x, u32 y) {
    const u32 row = y / 16, shifted = x + (row & 1) * 8;
    const float across = (float)(shifted % 16) / 16.0f, down = (float)(y % 16) / 16.0f;
    const float curve = 0.7f + 0.3f * std::sin(across * PI);
    const float shade = down > 0.85f ? 0.55f : 1.0f;
    const float n = ModelWriteFbm(x, y, TEX, 8, 121);
    const float tint = 0.85f + 0.15f * ((ModelWriteHash(shifted / 16, row, 122) & 0xFF) / 255.0f);
    const float k = curve * shade * tint * (0.8f + 0.2f * n);
    return ModelWriteArgb(170 * k, 78 * k, 52 * k);
}

// Weathered planks with grain and dark gaps between them.
u32 Planks(u32 x, u32 y) {
    const u32 plank = y / 16;
    const bool gap = y % 16 < 1 || (x + plank * 37) % 128 < 1;
    const float grain = ModelWriteNoise((float)x / 24, (float)y / 2, TEX / 24 + 1, 131 + plank);
    const float tone = 0.8f + 0.2f * ((ModelWriteHash(plank, 0, 132) & 0xFF) / 255.0f);
    const float k = gap ? 0.3f : tone * (0.7f + 0.3f * grain);
    return ModelWriteArgb(128 * k, 92 * k, 60 * k);
}

// Smooth grey-brown bark with pale lichen patches and dark ridges.
u32 Bark(u32 x, u32 y) {
    const float ridge = ModelWriteNoise((float)x / 10, (float)y / 28, TEX / 10 + 1, 141);
    const float lichen = std::clamp((ModelWriteFbm(x, y, TEX, 8, 142) - 0.6f) * 4, 0.0f, 1.0f);
    const float k = 0.55f + 0.35f * ridge;
    return ModelWriteArgb((96 + 60 * lichen) * k, (84 + 70 * lichen) * k, (70 + 40 * lichen) * k);
}

// Broad leaves, sunlit green with dark gaps.
u32 Leaves(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 16, 151), d = ModelWriteFbm(x, y, TEX, 4, 152);
    const float k = 0.35f + 0.75f * n;
    return ModelWriteArgb((52 + 30 * d) * k, (108 + 24 * d) * k, 40 * k);
}

// A striped awning, red and cream, faintly creased.
u32 Canvas(u32 x, u32 y) {
    const bool red = (x / 16) % 2 == 0;
    const float crease = 0.9f + 0.1f * ModelWriteNoise((float)x / 8, (float)y / 32, TEX / 8 + 1, 161);
    return red ? ModelWriteArgb(176 * crease, 44 * crease, 38 * crease)
               : ModelWriteArgb(232 * crease, 220 * crease, 186 * crease);
}

// Clear green-blue water with ripples.
u32 Water(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 4, 171), r = ModelWriteNoise((float)x / 3, (float)y / 16, TEX / 3 + 1, 172);
    return ModelWriteArgb(40 + 20 * n + 30 * r, 96 + 30 * n + 30 * r, 118 + 30 * n + 30 * r);
}

// The warm glass of a lantern, brightest in the middle.
u32 Lamp(u32 x, u32 y) {
    const float u = ((float)x + 0.5f) / TEX - 0.5f, v = ((float)y + 0.5f) / TEX - 0.5f;
    const float k = std::clamp(1.1f - 1.2f * std::sqrt(u * u + v * v), 0.6f, 1.0f);
    const bool bar = x % 64 < 4 || y % 64 < 4;
    return bar ? ModelWriteArgb(40, 36, 32) : ModelWriteArgb(255 * k, 214 * k, 130 * k);
}

// Dark forged iron.
u32 Iron(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 8, 181);
    return ModelWriteArgb(44 + 20 * n, 44 + 20 * n, 50 + 22 * n);
}

// Blue-grey slates in rows.
u32 Slate(u32 x, u32 y) {
    u32 column, row;
    const bool joint = ModelWriteBond(x, y, 20, 12, 1, &column, &row);
    const float n = ModelWriteFbm(x, y, TEX, 8, 191);
    const float tint = 0.85f + 0.15f * ((ModelWriteHash(column, row, 192) & 0xFF) / 255.0f);
    const float k = joint ? 0.4f : tint * (0.75f + 0.25f * n);
    return ModelWriteArgb(78 * k, 86 * k, 100 * k);
}

// Fruit and vegetables heaped in a tray.
u32 Produce(u32 x, u32 y) {
    const u32 cell = ModelWriteHash(x / 10, y / 10, 201);
    const float fx = (float)(x % 10) - 4.5f, fy = (float)(y % 10) - 4.5f;
    const float k = std::clamp(1.2f - (fx * fx + fy * fy) / 26.0f, 0.25f, 1.0f);
    static const float colours[4][3] = {{200, 40, 30}, {230, 150, 30}, {110, 160, 50}, {220, 200, 60}};
    const float* c = colours[cell % 4];
    return ModelWriteArgb(c[0] * k, c[1] * k, c[2] * k);
}

// The water's 32 noise frames: ripples drifting a little from frame to
// frame, so that a loop of them shimmers.
constexpr u32 NOISE_TEX = 64;
u32 s_noiseFrame = 0;
u32 WaterNoise(u32 x, u32 y) {
    const float t = 2 * PI * (float)s_noiseFrame / MODEL_WRITE_WATER_NOISE_COUNT;
    const float a = ModelWriteFbm(x, y, NOISE_TEX, 8, 221), b = ModelWriteFbm(x, y, NOISE_TEX, 8, 222);
    const float k = 0.5f + 0.5f * (a * std::cos(t) + b * std::sin(t) - 0.5f * (std::cos(t) + std::sin(t)));
    return ModelWriteArgb(96 + 64 * k, 110 + 64 * k, 128 + 64 * k);
}

enum PropTexture : u32 {
    T_ASHLAR, T_PLASTER, T_TILES, T_PLANKS, T_BARK, T_LEAVES, T_CANVAS, T_WATER, T_LAMP, T_IRON, T_SLATE, T_PRODUCE,
    T_COUNT
};
constexpr u32 (*TEXELS[T_COUNT])(u32, u32) = {Ashlar, Plaster, Tiles, Planks, Bark, Leaves,
                                                Canvas, Water, Lamp, Iron, Slate, Produce};

// --- collision ---

// The path map keeps a walker's centre, not its body, off a wall, so a
// footprint on the ground lies this far outside what it stands for: the
// radius of the demo's people (the player's and every NPC's).
constexpr float CLEARANCE = 24;

struct Point {
    float x, y, z;
    u8 flags = 0, portal = 0, target = 0;
};

struct Collision {
    ModelWriteBytes points;
    u32 count = 0;
    float radius = 0, height = 0;
    std::vector<float> hull;  // x0, x1, y0, y1 of the box, with the height
    // A zone model's obstacle: a second cylinder record {1, trunk, reach}
    // (the trunk's radius and how far the crown reaches).
    float trunk = 0, reach = 0;

    // The bounding cylinder (its radius is the prop's draw radius on the map)
    // and the box hull {x0, x1, y0, y1}, both height high.
    void Bounds(float r, float h, std::vector<float> box) {
        radius = r;
        height = h;
        hull = std::move(box);
    }

    // A closed chain: the first point repeated at the end, which ends it.
    void Chain(u8 surface, std::vector<Point> chain) {
        chain.push_back(chain.front());
        chain.back().flags = 0;
        chain.back().portal = 0;
        chain.back().flags |= MODEL_FLAG_COLLISION_END;
        for (const Point& p : chain) {
            points.U8(surface);
            points.U8(p.flags);
            points.U8(p.portal);
            points.U8(p.target);
            points.F3(p.x, p.y, p.z);
            ++count;
        }
    }
    // A point on a walking surface: the path build keeps the area around it.
    void Seed(u8 surface, float x, float y, float z) {
        points.U8(surface);
        points.U8(MODEL_FLAG_COLLISION_POINT);
        points.U8(0);
        points.U8(0);
        points.F3(x, y, z);
        ++count;
    }
    void Box(float x0, float x1, float y0, float y1, u8 surface = 0, float z = 0) {
        Chain(surface, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    }
    // The footprint on the ground of what stands on the box.
    void Footprint(float x0, float x1, float y0, float y1) {
        Box(x0 - CLEARANCE, x1 + CLEARANCE, y0 - CLEARANCE, y1 + CLEARANCE);
    }
    // A regular polygon of corner radius r, its first corner turned by turn
    // radians from +x.
    void Ring(float r, u32 sides, float turn = 0) {
        std::vector<Point> ring;
        for (u32 k = 0; k < sides; ++k) {
            const float a = turn + 2 * PI * (float)k / (float)sides;
            ring.push_back({r * std::cos(a), r * std::sin(a), 0});
        }
        Chain(0, ring);
    }
    // The footprint on the ground of what stands on the regular polygon of
    // corner radius r: its sides the clearance beyond.
    void FootprintRing(float r, u32 sides, float turn = 0) {
        Ring(r + CLEARANCE / std::cos(PI / (float)sides), sides, turn);
    }

    std::vector<u8> File() const {
        ModelWriteBytes head;
        head.U32(MODEL_COLLISION_POINT_VERSION);
        head.U32(count);
        head.Append(points.out);
        ModelWriteBytes cylinders;
        cylinders.U32(MODEL_CYLINDER_VERSION);
        cylinders.U32(trunk > 0 ? 2 : 1);
        cylinders.U32(0);
        cylinders.F3(radius, height, 0);
        if (trunk > 0) {
            cylinders.U32(1);
            cylinders.F3(trunk, reach, 0);
        }
        ModelWriteBytes hulls;
        hulls.U32(MODEL_HULL_VERSION);
        hulls.U32(1);
        hulls.U32(0);
        hulls.U32(6);
        const float planes[6][4] = {{1, 0, 0, -hull[1]}, {-1, 0, 0, hull[0]}, {0, 1, 0, -hull[3]},
                                    {0, -1, 0, hull[2]}, {0, 0, 1, 0},        {0, 0, -1, -height}};
        for (const auto& plane : planes)
            for (float value : plane)
                hulls.F(value);
        return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_COLLISION_POINTS, head.out},
                                                {MODEL_CHUNK_CYLINDERS, cylinders.out},
                                                {MODEL_CHUNK_HULLS, hulls.out},
                                                {MODEL_CHUNK_CLASS_FLAGS, ModelWriteDwords({MODEL_CLASS_FLAGS_VERSION, 1, 1})}});
    }
};

// A prop: its geosets, one material per texture it uses, its collision, and
// the collision layers the pointer's ray stops at. A walking surface n of the
// collision is layer n; what only blocks comes after the surfaces.
struct Prop {
    std::vector<Geoset> geosets;
    std::vector<u32> textures;
    Collision collision;
    std::vector<ModelWriteCollisionMesh> layers;

    ModelWriteCollisionMesh& Layer(u32 n) {
        if (layers.size() < n)
            layers.resize(n);
        return layers[n - 1];
    }

    // The mesh's material is its texture's slot, added on first use.
    void Add(Mesh& m, u32 texture) {
        u32 slot = 0;
        while (slot < textures.size() && textures[slot] != texture)
            ++slot;
        if (slot == textures.size())
            textures.push_back(texture);
        geosets.push_back(m.Done(slot));
        m = Mesh();
    }
};

// A thin sloping sheet of four corners seen from both sides (an awning, a
// roof's slope).
void Sheet(Mesh& m, const float a[3], const float b[3], const float c[3], const float d[3], float uvScale) {
    const float mid[3] = {(a[0] + c[0]) / 2, (a[1] + c[1]) / 2, (a[2] + c[2]) / 2};
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float len = ModelWriteLength(n);
    const float above[3] = {mid[0] + n[0] / len, mid[1] + n[1] / len, mid[2] + n[2] / len};
    const float below[3] = {mid[0] - n[0] / len, mid[1] - n[1] / len, mid[2] - n[2] / len};
    m.Face({a, b, c, d}, above, uvScale);
    m.Face({a, b, c, d}, below, uvScale);
}

// A basin of eight stone kerbs round still water, a column carrying a bowl
// and a finial. 8 m across.
Prop Fountain() {
    Prop p;
    Mesh stone, water;
    constexpr float R = 150;
    for (u32 k = 0; k < 8; ++k) {
        const float a = 2 * PI * (float)k / 8;
        const float side = 2 * R * std::tan(PI / 8);
        stone.Block(R * std::cos(a), R * std::sin(a), 0, -30, 18, side + 8, 16, side + 6, a, 0, 0, 1.0f / 64);
    }
    stone.Cone(0, 0, -18, -72, 20, 15, 10, 1, 1, 0);
    stone.Cone(0, 0, -70, -86, 18, 62, 14, 3, 0.3f, 0);
    stone.Cone(0, 0, -84, -96, 62, 58, 14, 3, 0.2f, 0);
    stone.Cone(0, 0, -86, -112, 10, 6, 8, 1, 0.5f, 0);
    stone.Cone(0, 0, -112, -126, 9, 0, 8, 1, 0.5f, 0);
    p.Add(stone, T_ASHLAR);
    water.Disc(0, 0, -20, R - 6, 16, 1.0f / 120);
    water.Disc(0, 0, -90, 58, 12, 1.0f / 120);
    p.Add(water, T_WATER);
    // The kerbs' octagon, its sides 2 beyond their outer faces: its corners
    // lie between the kerbs' middles, where the kerbs meet.
    p.collision.FootprintRing((R + 10) / std::cos(PI / 8), 8, PI / 8);
    p.collision.Bounds(R + 12, 126, {-R - 10, R + 10, -R - 10, R + 10});
    p.Layer(1).Prism((R + 10) / std::cos(PI / 8), 8, PI / 8, 0, -30);
    p.Layer(1).Prism(20, 8, 0, -30, -126);
    return p;
}

// A market stall 4 m wide: a counter with produce, four posts and a striped
// awning sloping to the front (+y).
Prop Stall() {
    Prop p;
    Mesh wood, canvas, produce;
    for (const float x : {-76.0f, 76.0f}) {
        wood.Block(x, 44, 0, -104, 7, 7, 6, 6, 0, 0, 0, 1.0f / 64);
        wood.Block(x, -44, 0, -128, 7, 7, 6, 6, 0, 0, 0, 1.0f / 64);
    }
    wood.Block(0, 36, 0, -40, 150, 24, 150, 24, 0, 0, 0, 1.0f / 64);
    wood.Block(0, 36, -40, -44, 160, 30, 160, 30, 0, 0, 0, 1.0f / 64);
    wood.Block(-40, -20, 0, -26, 34, 30, 34, 30, 0.2f, 0, 0, 1.0f / 40);
    wood.Block(-8, -26, 0, -22, 28, 28, 28, 28, -0.1f, 0, 0, 1.0f / 40);
    p.Add(wood, T_PLANKS);
    for (const float x : {-50.0f, 0.0f, 50.0f})
        produce.Block(x, 36, -44, -52, 40, 22, 36, 18, 0, 0, 0, 1.0f / 48);
    p.Add(produce, T_PRODUCE);
    const float a[3] = {-90, -56, -132}, b[3] = {90, -56, -132}, c[3] = {90, 62, -102}, d[3] = {-90, 62, -102};
    Sheet(canvas, a, b, c, d, 1.0f / 64);
    // A short valance along the front.
    const float e[3] = {-90, 62, -102}, f[3] = {90, 62, -102}, g[3] = {90, 62, -88}, h[3] = {-90, 62, -88};
    Sheet(canvas, e, f, g, h, 1.0f / 64);
    p.Add(canvas, T_CANVAS);
    p.collision.Footprint(-82, 82, -50, 52);
    p.collision.Bounds(110, 132, {-90, 90, -56, 62});
    ModelWriteCollisionMesh& solid = p.Layer(1);
    solid.Box(-80, 80, 21, 51, 0, -52);
    solid.Quad(a, b, c, d);
    solid.Quad(e, f, g, h);
    return p;
}

// A broadleaf tree 8 m high: a leaning trunk, two boughs and a crown of
// leafy clumps.
Prop Tree() {
    Prop p;
    Mesh bark, leaves;
    bark.Cone(0, 0, 4, -170, 15, 9, 8, 1, 3, 0);
    bark.Block(18, 0, -150, -200, 8, 8, 5, 5, 0, 30, -10, 1.0f / 40);
    bark.Block(-14, 6, -140, -190, 8, 8, 5, 5, 0, -30, 14, 1.0f / 40);
    p.Add(bark, T_BARK);
    ModelWriteScatter rnd{211};
    const float clumps[7][4] = {{0, 0, -250, 90}, {60, -20, -220, 62}, {-58, 24, -214, 60}, {20, 56, -236, 58},
                                {-24, -56, -232, 56}, {8, 4, -300, 60}, {50, 40, -270, 44}};
    for (const auto& c : clumps) {
        const float phase = rnd.Range(0, 1), r = c[3];
        // Each clump a squat double cone.
        leaves.Cone(c[0], c[1], c[2], c[2] - 0.8f * r, r, 0.25f * r, 9, 2, 1, phase);
        leaves.Cone(c[0], c[1], c[2], c[2] + 0.6f * r, r, 0.3f * r, 9, 2, 1, phase);
    }
    p.Add(leaves, T_LEAVES);
    p.collision.FootprintRing(18, 8);
    p.collision.Bounds(140, 340, {-150, 150, -150, 150});
    p.Layer(1).Prism(18, 8, 0, 0, -170);
    return p;
}

// Walls of a house: a stone plinth, plastered walls, a door facing +y and
// windows on the long sides.
void Walls(Prop& p, float w, float d, float h, float doorX) {
    Mesh plaster, stone, wood;
    stone.Block(0, 0, 2, -14, w + 8, d + 8, w + 8, d + 8, 0, 0, 0, 1.0f / 64);
    plaster.Block(0, 0, -14, -h, w, d, w, d, 0, 0, 0, 1.0f / 96);
    wood.Block(doorX, d / 2 + 1, -14, -96, 42, 6, 42, 6, 0, 0, 0, 1.0f / 48);
    for (const float y : {-d / 2 - 1, d / 2 + 1})
        for (const float x : {-w / 3, w / 3}) {
            if (y > 0 && std::fabs(x - doorX) < 50)
                continue;
            wood.Block(x, y, -70, -118, 34, 5, 34, 5, 0, 0, 0, 1.0f / 40);
        }
    for (const float x : {-w / 2 - 1, w / 2 + 1})
        wood.Block(x, 0, -70, -118, 5, 34, 5, 34, 0, 0, 0, 1.0f / 40);
    p.Add(stone, T_ASHLAR);
    p.Add(plaster, T_PLASTER);
    p.Add(wood, T_PLANKS);
}

// A house of 6 by 5 m under a tiled gable roof with a chimney.
Prop House() {
    Prop p;
    constexpr float W = 240, D = 200, H = 160, RIDGE = 270, EAVE = 14;
    Walls(p, W, D, H, -40);
    Mesh tiles, plaster, stone;
    const float x0 = -W / 2 - EAVE, x1 = W / 2 + EAVE, y0 = -D / 2 - EAVE, y1 = D / 2 + EAVE;
    const float eave = -H + EAVE * (RIDGE - H) / (D / 2);
    const float r0[3] = {x0, 0, -RIDGE}, r1[3] = {x1, 0, -RIDGE};
    const float s0[3] = {x0, y0, eave}, s1[3] = {x1, y0, eave}, n0[3] = {x0, y1, eave}, n1[3] = {x1, y1, eave};
    Sheet(tiles, s0, s1, r1, r0, 1.0f / 80);
    Sheet(tiles, n0, n1, r1, r0, 1.0f / 80);
    p.Add(tiles, T_TILES);
    // The gables.
    for (const float x : {-W / 2, W / 2}) {
        const float a[3] = {x, -D / 2, -H}, b[3] = {x, D / 2, -H}, c[3] = {x, 0, -RIDGE + 4};
        const float inside[3] = {0, 0, -H};
        plaster.Face({a, b, c}, inside, 1.0f / 96);
    }
    p.Add(plaster, T_PLASTER);
    stone.Block(W / 4, -D / 4, -H - 20, -RIDGE - 40, 26, 26, 24, 24, 0, 0, 0, 1.0f / 40);
    p.Add(stone, T_ASHLAR);
    p.collision.Footprint(-W / 2, W / 2, -D / 2, D / 2);
    p.collision.Bounds(190, RIDGE + 40, {x0, x1, y0, y1});
    ModelWriteCollisionMesh& solid = p.Layer(1);
    solid.Box(-W / 2, W / 2, -D / 2, D / 2, 0, -H, false);
    solid.Quad(s0, s1, r1, r0);
    solid.Quad(n0, n1, r1, r0);
    for (const float x : {-W / 2, W / 2}) {
        const float a[3] = {x, -D / 2, -H}, b[3] = {x, D / 2, -H}, c[3] = {x, 0, -RIDGE};
        solid.Tri(a, b, c);
    }
    return p;
}

// A flat-roofed house of 6 by 6 m whose roof is a terrace (walking surface
// 1), reached by a stair along its west (-x) wall that climbs from the ground
// beside the door (+y) to the back. The stair's foot is the portal between
// the ground and the roof.
Prop RoofHouse() {
    Prop p;
    constexpr float W = 240, H = 140, STAIR = 50;
    Walls(p, W, W, H, 40);
    Mesh stone, wood;
    stone.Block(0, 0, -H + 2, -H - 6, W + 10, W + 10, W + 10, W + 10, 0, 0, 0, 1.0f / 64);
    // The parapet, open at the back of the west side where the stair arrives.
    stone.Block(0, W / 2, -H - 6, -H - 22, W + 10, 10, W + 10, 10, 0, 0, 0, 1.0f / 64);
    stone.Block(W / 2, 0, -H - 6, -H - 22, 10, W + 10, 10, W + 10, 0, 0, 0, 1.0f / 64);
    stone.Block(0, -W / 2, -H - 6, -H - 22, W + 10, 10, W + 10, 10, 0, 0, 0, 1.0f / 64);
    stone.Block(-W / 2, 30, -H - 6, -H - 22, 10, W - 50, 10, W - 50, 0, 0, 0, 1.0f / 64);
    // Ten steps from the front (y = W / 2) up to the landing at the back.
    constexpr u32 STEPS = 10;
    for (u32 k = 0; k < STEPS; ++k) {
        const float depth = W / STEPS, y = W / 2 - depth * ((float)k + 0.5f);
        stone.Block(-W / 2 - STAIR / 2 - 5, y, 0, -H * (float)(k + 1) / STEPS, STAIR, depth, STAIR, depth, 0, 0, 0,
                    1.0f / 48);
    }
    p.Add(stone, T_ASHLAR);
    // A bench and a planter on the terrace.
    wood.Block(60, -80, -H - 6, -H - 24, 80, 20, 80, 20, 0, 0, 0, 1.0f / 40);
    wood.Block(-60, -90, -H - 6, -H - 34, 30, 30, 30, 30, 0, 0, 0, 1.0f / 40);
    p.Add(wood, T_PLANKS);
    Mesh leaves;
    leaves.Cone(-60, -90, -H - 34, -H - 70, 22, 4, 8, 1, 1, 0);
    p.Add(leaves, T_LEAVES);

    const float x0 = -W / 2 - STAIR - 10;
    // The ground: the house with its stair, the stair's foot a portal up to
    // surface 1; the footprint lies the clearance out, and the foot, where
    // the stair starts, at the back of a notch in it.
    constexpr float C = CLEARANCE;
    p.collision.Chain(0, {{W / 2 + C, -W / 2 - C, 0},
                          {W / 2 + C, W / 2 + C, 0},
                          {-W / 2, W / 2 + C, 0},
                          {-W / 2, W / 2, 0, MODEL_FLAG_COLLISION_PORTAL, 1, 1},
                          {x0, W / 2, 0},
                          {x0 - C, W / 2, 0},
                          {x0 - C, -W / 2 - C, 0}});
    // The roof and the stair: surface 1, its foot the same portal down to the ground.
    p.collision.Seed(1, 0, 0, -H);
    p.collision.Chain(1, {{W / 2, -W / 2, -H},
                          {W / 2, W / 2, -H},
                          {-W / 2, W / 2, 0, MODEL_FLAG_COLLISION_PORTAL, 1, 0},
                          {x0, W / 2, 0},
                          {x0, -W / 2, -H}});
    p.collision.Bounds(200, H + 70, {x0, W / 2 + 5, -W / 2 - 5, W / 2 + 5});
    // The terrace and the stair's slope are the walking surface; the walls only block.
    ModelWriteCollisionMesh& terrace = p.Layer(1);
    const float t0[3] = {-W / 2 - 5, -W / 2 - 5, -H}, t1[3] = {W / 2 + 5, -W / 2 - 5, -H},
                t2[3] = {W / 2 + 5, W / 2 + 5, -H}, t3[3] = {-W / 2 - 5, W / 2 + 5, -H};
    terrace.Quad(t0, t1, t2, t3);
    const float s0[3] = {x0, W / 2, 0}, s1[3] = {-W / 2 - 5, W / 2, 0}, s2[3] = {-W / 2 - 5, -W / 2, -H},
                s3[3] = {x0, -W / 2, -H};
    terrace.Quad(s0, s1, s2, s3);
    p.Layer(2).Box(-W / 2, W / 2, -W / 2, W / 2, 0, -H, false);
    return p;
}

// A street lantern 4 m high: a stone foot, an iron post and a glowing lamp.
Prop Lantern() {
    Prop p;
    Mesh stone, iron, lamp;
    stone.Block(0, 0, 0, -12, 20, 20, 16, 16, 0, 0, 0, 1.0f / 32);
    p.Add(stone, T_ASHLAR);
    iron.Cone(0, 0, -12, -140, 4, 3, 6, 1, 1, 0);
    iron.Block(0, 0, -140, -144, 20, 20, 20, 20, 0, 0, 0, 1.0f / 32);
    iron.Cone(0, 0, -166, -182, 15, 2, 8, 1, 1, PI / 8);
    p.Add(iron, T_IRON);
    lamp.Block(0, 0, -144, -166, 14, 14, 17, 17, 0, 0, 0, 1.0f / 17);
    p.Add(lamp, T_LAMP);
    p.collision.Footprint(-10, 10, -10, 10);
    p.collision.Bounds(16, 182, {-10, 10, -10, 10});
    p.Layer(1).Box(-10, 10, -10, 10, 0, -182);
    return p;
}

// A footbridge 12 m long over the pond along x: an arched plank deck with
// rails (walking surface 1, portals at both ends).
Prop Bridge() {
    Prop p;
    Mesh wood, stone;
    constexpr float L = 480, W = 100;
    constexpr u32 SEGMENTS = 10;
    auto deck = [](float x) { return -10 - 46 * std::cos(x / L * PI); };
    for (u32 k = 0; k < SEGMENTS; ++k) {
        const float xa = -L / 2 + L * (float)k / SEGMENTS, xb = xa + L / SEGMENTS;
        const float za = deck(xa), zb = deck(xb);
        const float a[3] = {xa, -W / 2, za}, b[3] = {xb, -W / 2, zb}, c[3] = {xb, W / 2, zb}, d[3] = {xa, W / 2, za};
        const float ab[3] = {xa, -W / 2, za + 8}, bb[3] = {xb, -W / 2, zb + 8}, cb[3] = {xb, W / 2, zb + 8},
                    db[3] = {xa, W / 2, za + 8};
        const float inside[3] = {(xa + xb) / 2, 0, (za + zb) / 2 + 4};
        wood.Face({a, b, c, d}, inside, 1.0f / 64);
        p.Layer(1).Quad(a, b, c, d);
        wood.Face({ab, bb, cb, db}, inside, 1.0f / 64);
        wood.Face({a, b, bb, ab}, inside, 1.0f / 64);
        wood.Face({d, c, cb, db}, inside, 1.0f / 64);
        // Posts and the rail above them.
        for (const float y : {-W / 2 + 3, W / 2 - 3}) {
            wood.Block(xa, y, za, za - 42, 6, 6, 5, 5, 0, 0, 0, 1.0f / 32);
            const float ra[3] = {xa, y - 3, za - 42}, rb[3] = {xb, y - 3, zb - 42}, rc[3] = {xb, y + 3, zb - 42},
                        rd[3] = {xa, y + 3, za - 42};
            Sheet(wood, ra, rb, rc, rd, 1.0f / 32);
        }
    }
    for (const float y : {-W / 2 + 3, W / 2 - 3})
        wood.Block(L / 2, y, deck(L / 2), deck(L / 2) - 42, 6, 6, 5, 5, 0, 0, 0, 1.0f / 32);
    p.Add(wood, T_PLANKS);
    // Stone abutments at the banks.
    for (const float x : {-L / 2 - 10, L / 2 + 10})
        stone.Block(x, 0, 30, -10, 40, W + 20, 36, W + 16, 0, 0, 0, 1.0f / 48);
    p.Add(stone, T_ASHLAR);
    // The ground: the deck's footprint, its two ends portals up to surface 1.
    p.collision.Chain(0, {{-L / 2, W / 2, 0, MODEL_FLAG_COLLISION_PORTAL, 1, 1},
                          {-L / 2, -W / 2, 0},
                          {L / 2, -W / 2, 0, MODEL_FLAG_COLLISION_PORTAL, 2, 1},
                          {L / 2, W / 2, 0}});
    p.collision.Seed(1, 0, 0, deck(0));
    p.collision.Chain(1, {{-L / 2, W / 2, deck(-L / 2), MODEL_FLAG_COLLISION_PORTAL, 1, 0},
                          {-L / 2, -W / 2, deck(-L / 2)},
                          {0, -W / 2, deck(0)},
                          {L / 2, -W / 2, deck(L / 2), MODEL_FLAG_COLLISION_PORTAL, 2, 0},
                          {L / 2, W / 2, deck(L / 2)},
                          {0, W / 2, deck(0)}});
    p.collision.Bounds(250, 100, {-L / 2 - 30, L / 2 + 30, -W / 2 - 10, W / 2 + 10});
    return p;
}

// A round watchtower 24 m high with a slate cone, a door and arrow slits.
Prop Tower() {
    Prop p;
    Mesh stone, slate, wood;
    stone.Cone(0, 0, 4, -720, 112, 100, 16, 6, 8, 0);
    stone.Cone(0, 0, -716, -744, 112, 114, 16, 6, 0.4f, 0);
    // The floor of the cap, so the roof's eaves are closed from below.
    stone.Disc(0, 0, -720, 112, 16, 1.0f / 80);
    p.Add(stone, T_ASHLAR);
    slate.Cone(0, 0, -744, -980, 126, 0, 16, 6, 3, 0);
    p.Add(slate, T_SLATE);
    wood.Block(0, 110, -6, -104, 48, 14, 48, 14, 0, 0, 0, 1.0f / 48);
    for (u32 k = 0; k < 6; ++k) {
        const float a = 2 * PI * (float)k / 6 + 0.5f, z = -260.0f - 70.0f * (float)k;
        const float r = 101 + 10.0f * (float)(6 - k) / 6;
        wood.Block(r * std::cos(a), r * std::sin(a), z, z - 50, 10, 12, 10, 12, a, 0, 0, 1.0f / 40);
    }
    p.Add(wood, T_IRON);
    p.collision.FootprintRing(116, 12);
    p.collision.Bounds(130, 980, {-126, 126, -126, 126});
    p.Layer(1).Prism(116, 12, 0, 0, -744);
    p.Layer(1).Prism(126, 12, 0, -744, -980);
    return p;
}

// A stretch of harbour wall 12 m long: a stone quay face dropping into the
// water at +y, a timber kerb and iron bollards.
Prop Quay() {
    Prop p;
    Mesh stone, wood, iron;
    constexpr float L = 480, D = 240;
    stone.Block(0, 0, 200, 0, L, D, L, D, 0, 0, 0, 1.0f / 96);
    p.Add(stone, T_ASHLAR);
    wood.Block(0, D / 2 - 6, 0, -10, L, 12, L, 12, 0, 0, 0, 1.0f / 64);
    p.Add(wood, T_PLANKS);
    for (const float x : {-160.0f, 0.0f, 160.0f}) {
        iron.Cone(x, D / 2 - 28, 0, -26, 9, 7, 8, 1, 1, 0);
        iron.Cone(x, D / 2 - 28, -26, -32, 12, 0, 8, 1, 1, 0);
    }
    p.Add(iron, T_IRON);
    // Only the water's edge: the quay's top is ground level.
    p.collision.Chain(0, {{-L / 2, D / 2, 0}, {L / 2, D / 2, 0}, {L / 2, D / 2 + 10, 0}, {-L / 2, D / 2 + 10, 0}});
    p.collision.Bounds(270, 32, {-L / 2, L / 2, -D / 2, D / 2});
    return p;
}

// A jetty 10 m long on posts: walking surface 1, its land end a portal.
Prop Jetty() {
    Prop p;
    Mesh wood;
    constexpr float L = 400, W = 80;
    wood.Block(0, L / 2, -2, -10, W, L, W, L, 0, 0, 0, 1.0f / 64);
    for (u32 k = 1; k <= 4; ++k)
        for (const float x : {-W / 2 + 4, W / 2 - 4})
            wood.Block(x, L * (float)k / 4 - 4, 160, -18, 8, 8, 8, 8, 0, 0, 0, 1.0f / 32);
    p.Add(wood, T_PLANKS);
    // The ground: the jetty's footprint, its land end a portal up to surface 1.
    p.collision.Chain(0, {{W / 2, 0, 0, MODEL_FLAG_COLLISION_PORTAL, 1, 1}, {-W / 2, 0, 0}, {-W / 2, L, 0}, {W / 2, L, 0}});
    p.collision.Seed(1, 0, L / 2, -10);
    p.collision.Chain(1, {{W / 2, 0, -10, MODEL_FLAG_COLLISION_PORTAL, 1, 0},
                          {-W / 2, 0, -10},
                          {-W / 2, L, -10},
                          {W / 2, L, -10}});
    p.collision.Bounds(210, 20, {-W / 2, W / 2, 0, L});
    const float d0[3] = {W / 2, 0, -10}, d1[3] = {-W / 2, 0, -10}, d2[3] = {-W / 2, L, -10}, d3[3] = {W / 2, L, -10};
    p.Layer(1).Quad(d0, d1, d2, d3);
    return p;
}

// A small fishing boat 6 m long with a mast, riding on the water.
Prop Boat() {
    Prop p;
    Mesh wood, canvas;
    wood.Block(0, 0, 20, -24, 40, 200, 96, 240, 0, 0, 0, 1.0f / 64);
    wood.Block(0, 126, 10, -30, 10, 14, 20, 24, 0, 0, 8, 1.0f / 32);
    wood.Block(0, 0, -24, -28, 90, 200, 90, 200, 0, 0, 0, 1.0f / 64);
    wood.Cone(0, 20, -28, -300, 5, 3, 6, 1, 4, 0);
    wood.Block(0, 0, -60, -66, 6, 6, 6, 6, 0, 0, 0, 1.0f / 32);
    p.Add(wood, T_PLANKS);
    const float a[3] = {0, 24, -290}, b[3] = {0, 24, -80}, c[3] = {0, -90, -80}, d[3] = {0, -40, -240};
    Sheet(canvas, a, b, c, d, 1.0f / 64);
    p.Add(canvas, T_CANVAS);
    p.collision.Box(-50, 50, -120, 130);
    p.collision.Bounds(140, 300, {-50, 50, -120, 130});
    return p;
}

// Crates and a barrel stacked on the quay.
Prop Crates() {
    Prop p;
    Mesh wood, iron;
    wood.Block(0, 0, 0, -40, 40, 40, 40, 40, 0, 0, 0, 1.0f / 40);
    wood.Block(44, 6, 0, -40, 40, 40, 40, 40, 0.2f, 0, 0, 1.0f / 40);
    wood.Block(20, 2, -40, -76, 36, 36, 36, 36, -0.15f, 0, 0, 1.0f / 36);
    wood.Cone(-44, 30, 0, -46, 17, 17, 12, 2, 1, 0);
    p.Add(wood, T_PLANKS);
    iron.Cone(-44, 30, -10, -14, 18, 18, 12, 2, 0.1f, 0);
    iron.Cone(-44, 30, -32, -36, 18, 18, 12, 2, 0.1f, 0);
    p.Add(iron, T_IRON);
    p.collision.Footprint(-64, 70, -26, 52);
    p.collision.Bounds(80, 76, {-64, 70, -26, 52});
    return p;
}

// A pine 6 m high, as on the moor: a thin trunk under three tiers of
// needles. The zones scatter it over the town's hill.
Prop Pine() {
    Prop p;
    Mesh bark, needles;
    bark.Cone(0, 0, 4, -160, 14, 8, 8, 1, 3, 0);
    p.Add(bark, T_BARK);
    needles.Cone(0, 0, -90, -300, 150, 0, 10, 3, 2, 0);
    needles.Cone(0, 0, -220, -430, 118, 0, 10, 3, 2, 0.3f);
    needles.Cone(0, 0, -340, -560, 82, 0, 9, 2, 2, 0.6f);
    p.Add(needles, T_LEAVES);
    p.collision.Bounds(150, 560, {-150, 150, -150, 150});
    p.collision.trunk = 16;
    p.collision.reach = 150;
    return p;
}

// A tussock of moor grass: a tuft of thin blades round a low cone, in one
// geoset, so that the ground cover can merge it too.
Prop Tussock() {
    Prop p;
    Mesh grass;
    ModelWriteScatter rnd{43};
    grass.Cone(0, 0, 2, -14, 12, 3, 6, 1, 1, 0);
    for (u32 k = 0; k < 5; ++k) {
        const float a = 2 * PI * (float)k / 5 + rnd.Range(-0.3f, 0.3f), r = rnd.Range(4, 8);
        // Drawn in statements of their own: a call's arguments go in the compiler's order.
        const float phase = rnd.Range(0, 1), height = rnd.Range(16, 26);
        grass.Cone(r * std::cos(a), r * std::sin(a), 0, -height, 3, 0, 4, 1, 1, phase);
    }
    p.Add(grass, T_LEAVES);
    p.collision.Bounds(14, 26, {-14, 14, -14, 14});
    return p;
}

struct Model {
    u32 fileId;
    Prop prop;
};

std::vector<Model> Models() {
    return {{MODEL_WRITE_PROP_FOUNTAIN, Fountain()}, {MODEL_WRITE_PROP_STALL, Stall()},
            {MODEL_WRITE_PROP_TREE, Tree()},         {MODEL_WRITE_PROP_HOUSE, House()},
            {MODEL_WRITE_PROP_ROOF_HOUSE, RoofHouse()}, {MODEL_WRITE_PROP_LANTERN, Lantern()},
            {MODEL_WRITE_PROP_BRIDGE, Bridge()},     {MODEL_WRITE_PROP_TOWER, Tower()},
            {MODEL_WRITE_PROP_QUAY, Quay()},         {MODEL_WRITE_PROP_JETTY, Jetty()},
            {MODEL_WRITE_PROP_BOAT, Boat()},         {MODEL_WRITE_PROP_CRATES, Crates()}};
}

std::vector<Model> ZoneModels() {
    return {{MODEL_WRITE_ZONE_PINE, Pine()}, {MODEL_WRITE_ZONE_TUSSOCK, Tussock()}};
}

// A layered material's render state that turns culling off, the file's
// sort class of translucent materials, and its blend that lays the texture
// over what is drawn by its alpha.
constexpr u8 MATERIAL_NO_CULLING = 0x80;
constexpr u8 SORT_TRANSLUCENT = 8;
constexpr u8 BLEND_TEXTURE = 4;

std::vector<ModelWritePropFile> Files(const std::vector<Model>& models, bool packed) {
    std::vector<ModelWritePropFile> out;
    for (const Model& model : models) {
        const Prop& p = model.prop;
        std::vector<ModelWriteMaterial> mtls;
        std::vector<u32> textureIds;
        for (u32 i = 0; i < p.textures.size(); ++i) {
            mtls.push_back({0x0, 1, 0, (u8)i});
            textureIds.push_back(MODEL_WRITE_PROP_TEXTURES + p.textures[i]);
        }
        // The lamp's glass shines by itself: the texture alone, unlit.
        for (u32 i = 0; i < p.textures.size(); ++i)
            if (p.textures[i] == T_LAMP)
                mtls[i].stageFlags = 0;
        // The tussock is ground cover too, merged into clusters that light it
        // themselves: its one texture blended, seen from both sides.
        if (model.fileId == MODEL_WRITE_ZONE_TUSSOCK)
            mtls[0] = {MATERIAL_NO_CULLING, SORT_TRANSLUCENT, BLEND_TEXTURE, 0, 0};
        const ModelWriteSceneModel scene =
            ModelWriteSceneFile(ModelWriteSceneGeometry(mtls, p.geosets, p.layers),
                                ModelWriteStill(SEQ_STILL, 1, p.collision.radius, p.collision.height), textureIds);
        const std::vector<u8> collision = p.collision.File();
        ModelWritePropFile file{model.fileId, {}, {}, {}};
        for (u32 t : p.textures)
            file.textures.push_back(MODEL_WRITE_PROP_TEXTURES + t);
        if (packed) {
            file.model = ModelWritePack(ModelWriteSceneExpanded(scene), collision, scene.skeleton, {});
        } else {
            file.model = ModelWriteSceneExpanded(scene);
            file.collision = collision;
        }
        out.push_back(std::move(file));
    }
    return out;
}

}  // namespace props
}  // namespace

std::vector<ModelWritePropFile> ModelWritePropModels(bool packed) {
    using namespace props;
    return Files(Models(), packed);
}

std::vector<ModelWritePropFile> ModelWriteZoneModels(bool packed) {
    using namespace props;
    return Files(ZoneModels(), packed);
}

std::vector<std::pair<u32, std::vector<u8>>> ModelWritePropTextures() {
    using namespace props;
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (u32 t = 0; t < T_COUNT; ++t)
        out.push_back({MODEL_WRITE_PROP_TEXTURES + t, ModelWriteTga(TEX, TEXELS[t])});
    for (s_noiseFrame = 0; s_noiseFrame < MODEL_WRITE_WATER_NOISE_COUNT; ++s_noiseFrame)
        out.push_back({MODEL_WRITE_WATER_NOISE_FIRST + s_noiseFrame, ModelWriteTga(NOISE_TEX, WaterNoise)});
    return out;
}

bool ModelWritePropsToArchive(HandleRec* archive) {
    std::vector<ModelWritePropFile> packed = ModelWritePropModels(true);
    std::vector<ModelWritePropFile> expanded = ModelWritePropModels(false);
    for (ModelWritePropFile& file : ModelWriteZoneModels(true))
        packed.push_back(std::move(file));
    for (ModelWritePropFile& file : ModelWriteZoneModels(false))
        expanded.push_back(std::move(file));
    return ModelWriteFilesToArchive(archive, packed, expanded, ModelWritePropTextures());
}
