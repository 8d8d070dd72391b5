// The models of the first pregame scene: a stone circle on a moor at dusk.
// The ground rises into hills and a ring of mountains; pines stand about,
// seven standing stones and a trilithon close the circle behind a low dais
// where the characters stand; ravens wheel over it under a slowly turning
// night sky. The scene camera drifts a little from side to side.
//
// Units are 40 a metre, -z is up and the camera looks along -y at the dais,
// which stands at the origin.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"
#include "ModelWriteMesh.h"

namespace {
// Named so that its names stay apart from the other writers' in a batch.
namespace scene {

using Desc = ModelWriteSkeletonDesc;
using Vertex = ModelWriteVertex;
using Geoset = ModelWriteGeoset;
using Mesh = ModelWriteMesh;
using Scatter = ModelWriteScatter;
using SceneModel = ModelWriteSceneModel;

constexpr float PI = MODEL_WRITE_PI;

// Sequences of the scene's models.
constexpr u32 SEQ_STILL = 0x5C3E0001;          // the environment and the extra's neighbours
constexpr u32 SEQ_BIRD_FLIGHT = 0x9D32401F;    // one bird beating its wings
constexpr u32 SEQ_FLOCK = 0x3049478F;          // the flock's path
constexpr u32 SEQ_CAMERA = 0x300016BD;
constexpr u32 SEQ_PLACEMENT = 0x3001B0A7;
constexpr u32 SEQ_SKY = 0x5C3E0002;
constexpr u32 LINK_POSITIONS = 0x5F84D798;     // the birds' places, and the stand's spots
constexpr u32 LINK_DIRECTIONS = 0x0023EDD3;    // the birds' headings, as points about the origin
constexpr u32 BIRDS = 10;

// Units of 10 microseconds.
constexpr u32 SECOND = 100000;
constexpr u32 FLIGHT_END = 60 * SECOND / 100;  // a wing beat of 0.6 s
constexpr u32 FLOCK_START = 1 * SECOND, FLOCK_SECONDS = 48, FLOCK_END = FLOCK_START + FLOCK_SECONDS * SECOND;
constexpr u32 CAMERA_SECONDS = 40;
constexpr u32 SKY_SECONDS = 200;

// --- textures ---

constexpr u32 TEX = 128;

// Moor grass: olive and dun tufts over dark earth.
u32 Grass(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 8, 11), d = ModelWriteFbm(x, y, TEX, 2, 12);
    const float blade = (ModelWriteHash(x, y, 13) & 0xFF) / 255.0f;
    const float k = 0.55f + 0.45f * n + 0.15f * (blade - 0.5f);
    // Green tufts, with dry heather-brown patches where d is high.
    const float dry = std::clamp((d - 0.5f) * 3, 0.0f, 1.0f);
    return ModelWriteArgb((58 + 40 * dry) * k, (96 - 22 * dry) * k, (40 + 6 * dry) * k);
}

// Weathered grey stone with lichen.
u32 Stone(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 4, 21), f = ModelWriteFbm(x, y, TEX, 16, 22), l = ModelWriteFbm(x, y, TEX, 4, 23);
    const float k = 0.6f + 0.3f * n + 0.2f * (f - 0.5f);
    const float lichen = std::clamp((l - 0.62f) * 5, 0.0f, 1.0f);
    return ModelWriteArgb((150 - 40 * lichen) * k, (150 + 10 * lichen) * k, (146 - 60 * lichen) * k);
}

// Dressed paving of the dais: slabs with dark joints.
u32 Paving(u32 x, u32 y) {
    u32 column, row;
    const bool joint = ModelWriteBond(x, y, 32, 32, 2, &column, &row);
    const float n = ModelWriteFbm(x, y, TEX, 8, 31);
    const float slab = 0.85f + 0.15f * ((ModelWriteHash(column, row, 32) & 0xFF) / 255.0f);
    const float k = joint ? 0.35f : slab * (0.75f + 0.25f * n);
    return ModelWriteArgb(168 * k, 160 * k, 146 * k);
}

// Bark in vertical furrows.
u32 Bark(u32 x, u32 y) {
    const float n = ModelWriteNoise((float)x / 6, (float)y / 40, TEX / 6 + 1, 41);
    const float k = 0.5f + 0.5f * n;
    return ModelWriteArgb(92 * k, 66 * k, 44 * k);
}

// Pine needles, dark and blue-green.
u32 Needles(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 16, 51);
    const float k = 0.45f + 0.55f * n;
    return ModelWriteArgb(40 * k, 82 * k, 62 * k);
}

// Mountain rock with snow on the upper half of the texture.
u32 Rock(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 4, 61), s = ModelWriteFbm(x, y, TEX, 8, 62);
    const float snow = std::clamp(((float)(TEX - y) / TEX - 0.55f + 0.35f * (s - 0.5f)) * 6, 0.0f, 1.0f);
    const float k = 0.55f + 0.45f * n;
    return ModelWriteArgb((104 + 120 * snow) * k + 20 * snow, (108 + 120 * snow) * k + 22 * snow,
                (118 + 120 * snow) * k + 30 * snow);
}

// The night sky from the horizon's afterglow (bottom rows) to deep blue,
// with stars; u runs around the dome four times.
u32 Sky(u32 x, u32 y) {
    const float t = (float)y / (TEX - 1);  // 0 at the zenith, 1 at the horizon
    const float glow = t * t * t;
    float r = 8 + 30 * t + 90 * glow, g = 12 + 34 * t + 70 * glow, b = 34 + 50 * t + 20 * glow;
    const u32 h = ModelWriteHash(x, y, 71);
    if ((h & 0x1FF) < 3 && t < 0.8f) {
        const float star = 120 + (float)((h >> 9) & 0x7F);
        r = g = b = star;
        b += 20;
    }
    return ModelWriteArgb(r, g, b);
}

// Raven feathers, nearly black with a blue sheen.
u32 Feathers(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 8, 81);
    return ModelWriteArgb(22 + 14 * n, 24 + 16 * n, 30 + 26 * n);
}

// Still dark water with a faint sheen of the sky.
u32 Water(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 4, 91), r = ModelWriteNoise((float)x / 3, (float)y / 24, TEX / 3 + 1, 92);
    return ModelWriteArgb(14 + 16 * n + 18 * r, 24 + 22 * n + 20 * r, 40 + 30 * n + 26 * r);
}

// A soft band of pale gold light across v, for additive rings.
u32 Glow(u32 x, u32 y) {
    const float v = ((float)y + 0.5f) / TEX * 2 - 1;
    const float pulse = 0.75f + 0.25f * std::sin(2 * PI * (float)x / TEX * 4);
    const float k = std::exp(-v * v * 9) * pulse;
    return ModelWriteArgb(255 * k, 214 * k, 140 * k);
}

enum SceneTexture : u32 {
    TEX_GRASS, TEX_STONE, TEX_PAVING, TEX_BARK, TEX_NEEDLES, TEX_ROCK, TEX_SKY, TEX_FEATHERS, TEX_WATER, TEX_GLOW,
    TEX_COUNT
};
constexpr u32 (*TEXELS[TEX_COUNT])(u32, u32) = {Grass, Stone, Paving, Bark, Needles, Rock, Sky, Feathers, Water, Glow};

// --- meshes ---

// The moor's height (z, negative is up): flat about the circle, rolling
// beyond it and rising towards the mountains.
float Height(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float t = std::clamp((r - 900.0f) / 5000.0f, 0.0f, 1.0f);
    const float roll = std::clamp((r - 500.0f) / 600.0f, 0.0f, 1.0f);
    return -t * t * (700 + 450 * std::sin(x * 0.0009f + 1) * std::cos(y * 0.0011f)) -
           roll * 14 * std::sin(x * 0.004f) * std::cos(y * 0.005f + 0.7f);
}

Geoset Ground() {
    Mesh m;
    constexpr u32 N = 72;
    constexpr float EXTENT = 10000;
    std::vector<u16> ids;
    for (u32 j = 0; j <= N; ++j)
        for (u32 i = 0; i <= N; ++i) {
            // Denser near the middle, where the camera looks closely.
            auto at = [](u32 k) {
                const float s = 2 * (float)k / N - 1;
                return EXTENT * s * std::fabs(s);
            };
            const float x = at(i), y = at(j), e = 4;
            const float n[3] = {(Height(x + e, y) - Height(x - e, y)) / (2 * e),
                                (Height(x, y + e) - Height(x, y - e)) / (2 * e), -1};
            ids.push_back(m.Vert(x, y, Height(x, y), n, x / 320, y / 320));
        }
    for (u32 j = 0; j < N; ++j)
        for (u32 i = 0; i < N; ++i) {
            const u16 a = ids[j * (N + 1) + i], b = (u16)(a + 1), c = (u16)(a + N + 1), d = (u16)(c + 1);
            m.Tri(a, b, d);
            m.Tri(a, d, c);
        }
    return m.Done(TEX_GRASS);
}

Geoset Stones() {
    Mesh m;
    Scatter rnd{7};
    // Seven standing stones on the far half of the circle, each turned to its centre.
    for (u32 i = 0; i < 7; ++i) {
        const float a = PI * (1.08f + 0.84f * (float)i / 6);
        if (i == 3)
            continue;  // the trilithon stands there
        const float x = 340 * std::cos(a), y = 340 * std::sin(a);
        const float h = rnd.Range(95, 150), w = rnd.Range(30, 40);
        // Drawn in statements of their own: a call's arguments go in the compiler's order.
        const float leanY = rnd.Range(-6, 6), leanX = rnd.Range(-6, 6);
        m.Block(x, y, 6, -h, w, 20, w * 0.75f, 15, a + PI / 2, leanX, leanY, 1.0f / 60);
    }
    // The trilithon behind the dais: two uprights and a lintel.
    m.Block(-38, -360, 6, -175, 36, 24, 30, 20, 0, 0, 0, 1.0f / 60);
    m.Block(38, -360, 6, -175, 36, 24, 30, 20, 0, 0, 0, 1.0f / 60);
    m.Block(0, -360, -175, -201, 126, 26, 122, 24, 0, 0, 0, 1.0f / 60);
    // Fallen stones in the grass.
    m.Block(250, -80, 2, -16, 70, 28, 66, 24, 0.4f, 0, 0, 1.0f / 60);
    m.Block(-300, 60, 2, -12, 40, 30, 36, 26, 1.2f, 0, 0, 1.0f / 60);
    return m.Done(TEX_STONE);
}

struct Tree {
    float x, y, scale;
};

std::vector<Tree> Trees() {
    std::vector<Tree> trees;
    Scatter rnd{19};
    while (trees.size() < 46) {
        const float a = rnd.Range(0, 2 * PI), r = rnd.Range(650, 5200);
        const float x = r * std::cos(a), y = r * std::sin(a);
        // Nothing between the camera and the circle.
        if (y > -250 && std::fabs(x) < 700 + 0.4f * y)
            continue;
        trees.push_back({x, y, rnd.Range(0.9f, 2.2f)});
    }
    return trees;
}

Geoset Trunks() {
    Mesh m;
    for (const Tree& t : Trees()) {
        const float z = Height(t.x, t.y) + 4;
        m.Cone(t.x, t.y, z, z - 40 * t.scale, 6 * t.scale, 4 * t.scale, 6, 1, 2, 0);
    }
    return m.Done(TEX_BARK);
}

Geoset Crowns() {
    Mesh m;
    Scatter rnd{23};
    for (const Tree& t : Trees()) {
        const float z = Height(t.x, t.y);
        const float s = t.scale, phase = rnd.Range(0, 1);
        m.Cone(t.x, t.y, z - 28 * s, z - 92 * s, 46 * s, 0, 9, 3, 2, phase);
        m.Cone(t.x, t.y, z - 62 * s, z - 122 * s, 36 * s, 0, 9, 3, 2, phase + 0.3f);
        m.Cone(t.x, t.y, z - 94 * s, z - 150 * s, 25 * s, 0, 8, 2, 2, phase + 0.6f);
    }
    return m.Done(TEX_NEEDLES);
}

Geoset Mountains() {
    Mesh m;
    Scatter rnd{31};
    for (u32 i = 0; i < 18; ++i) {
        const float a = 2 * PI * (float)i / 18 + rnd.Range(-0.1f, 0.1f), r = rnd.Range(6800, 8200);
        const float x = r * std::cos(a), y = r * std::sin(a);
        const float base = Height(x, y) + 300, h = rnd.Range(1800, 3400), w = rnd.Range(1700, 2600);
        // Craggy: a flat-shaded cone with an off-centre summit.
        const u32 sides = 7;
        const float top[3] = {x + rnd.Range(-300, 300), y + rnd.Range(-300, 300), base - h};
        const float inside[3] = {x, y, base - h / 3};
        float ring[7][3];
        for (u32 k = 0; k < sides; ++k) {
            const float b = a + 2 * PI * (float)k / sides, rr = w * rnd.Range(0.7f, 1.1f);
            ring[k][0] = x + rr * std::cos(b);
            ring[k][1] = y + rr * std::sin(b);
            ring[k][2] = base;
        }
        for (u32 k = 0; k < sides; ++k)
            m.Face({ring[k], ring[(k + 1) % sides], top}, inside, 1.0f / 2400);
    }
    // Snow sits on the heights: texture v follows height over the faces.
    for (Vertex& v : m.g.vertices)
        v.uv[1] = 1.0f + v.pos[2] / 3000.0f + 0.15f * v.uv[1];
    return m.Done(TEX_ROCK);
}

// The dais: two octagonal slabs whose top stands lift above the ground
// (z 0), sunk 4 into it.
Geoset Dais(float lift) {
    Mesh m;
    const float centre[3] = {0, 0, 0};
    // Two octagonal slabs, the upper one smaller.
    auto slab = [&](float r, float z0, float z1) {
        float lo[8][3], hi[8][3];
        for (u32 k = 0; k < 8; ++k) {
            const float a = PI / 8 + 2 * PI * (float)k / 8;
            lo[k][0] = hi[k][0] = r * std::cos(a);
            lo[k][1] = hi[k][1] = r * std::sin(a);
            lo[k][2] = z0;
            hi[k][2] = z1;
        }
        const float inside[3] = {0, 0, (z0 + z1) / 2};
        for (u32 k = 0; k < 8; ++k)
            m.Face({lo[k], lo[(k + 1) % 8], hi[(k + 1) % 8], hi[k]}, inside, 1.0f / 64);
        // The top as a fan from the centre, paved in plan.
        const float n[3] = {0, 0, -1};
        const u16 c = m.Vert(0, 0, z1, n, 0, 0);
        for (u32 k = 0; k < 8; ++k) {
            const u16 a = m.Vert(hi[k][0], hi[k][1], z1, n, hi[k][0] / 64, hi[k][1] / 64);
            const u16 b = m.Vert(hi[(k + 1) % 8][0], hi[(k + 1) % 8][1], z1, n, hi[(k + 1) % 8][0] / 64,
                                 hi[(k + 1) % 8][1] / 64);
            m.Tri(c, a, b);
        }
    };
    (void)centre;
    slab(104, 4, 5 - lift);
    slab(80, 5 - lift, -lift);
    return m.Done(0);
}

Geoset Dome() {
    Mesh m;
    constexpr u32 RINGS = 12, SEGMENTS = 32;
    constexpr float R = 15000;
    for (u32 j = 0; j <= RINGS; ++j) {
        // From below the horizon (so the hills never show a gap) to the zenith.
        const float e = -0.12f + (PI / 2 + 0.12f) * (float)j / RINGS;
        for (u32 i = 0; i <= SEGMENTS; ++i) {
            const float a = 2 * PI * (float)i / SEGMENTS;
            const float p[3] = {R * std::cos(e) * std::cos(a), R * std::cos(e) * std::sin(a), -R * std::sin(e)};
            const float inward[3] = {-p[0], -p[1], -p[2]};
            const float v = std::clamp(1 - e / (PI / 2), 0.0f, 1.0f);
            m.Vert(p[0], p[1], p[2], inward, 4 * (float)i / SEGMENTS, v * 0.98f + 0.01f);
        }
    }
    for (u32 j = 0; j < RINGS; ++j)
        for (u32 i = 0; i < SEGMENTS; ++i) {
            const u16 a = (u16)(j * (SEGMENTS + 1) + i), b = (u16)(a + 1), c = (u16)(a + SEGMENTS + 1), d = (u16)(c + 1);
            m.Tri(a, b, d);
            m.Tri(a, d, c);
        }
    return m.Done(0);
}

// A raven of wingspan 44 facing +y, in slabs: the body on node 1, a wing on
// each of nodes 2 and 3.
std::vector<Geoset> Raven() {
    Mesh m;
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], -2.5f, 2.5f, -9, 9, 2, -2, 0);      // body
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], -1.5f, 1.5f, 9, 13, 1.5f, -1.5f, 0);  // head
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], -4, 4, -16, -9, 0.5f, -0.5f, 0);      // tail
    // Each wing in two slabs, the outer one swept back.
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], -13, -2.5f, -4, 6, 0.6f, -0.6f, 1);
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], -22, -13, -6, 3, 0.5f, -0.5f, 1);
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], 2.5f, 13, -4, 6, 0.6f, -0.6f, 2);
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], 13, 22, -6, 3, 0.5f, -0.5f, 2);
    return {m.Done(0, {{1}, {2}, {3}})};
}

// --- files ---

std::vector<u8> GeometryChunk(const std::vector<ModelWriteMaterial>& mtls, const std::vector<Geoset>& geosets) {
    return ModelWriteSceneGeometry(mtls, geosets);
}
constexpr auto* Expanded = &ModelWriteSceneExpanded;
constexpr auto* Still = &ModelWriteStill;

SceneModel File(std::vector<u8> geometry, Desc skeleton, const std::vector<u32>& textures,
                std::vector<u8> cameras = {}) {
    std::vector<u32> ids;
    for (u32 t : textures)
        ids.push_back(MODEL_WRITE_SCENE_TEXTURES + t);
    return ModelWriteSceneFile(std::move(geometry), std::move(skeleton), ids, std::move(cameras));
}

SceneModel Environment() {
    const std::vector<ModelWriteMaterial> mtls = {
        {0x0, 1, 0, 0}, {0x0, 1, 0, 1}, {0x0, 1, 0, 2}, {0x0, 1, 0, 3}, {0x0, 1, 0, 4}};
    std::vector<Geoset> geosets = {Ground(), Stones(), Trunks(), Crowns(), Mountains()};
    for (u32 i = 0; i < geosets.size(); ++i)
        geosets[i].material = i;
    return File(GeometryChunk(mtls, geosets), Still(SEQ_STILL, 1, 9000, 3000),
                {TEX_GRASS, TEX_STONE, TEX_BARK, TEX_NEEDLES, TEX_ROCK});
}

// Each bird beats its wings; the flock instance of the same file runs the
// path instead, with the bird itself shrunk to nothing.
SceneModel Birds() {
    Desc d;
    d.finalPop = 1;
    d.cylinders = {{0, 24, 10, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0), ModelWriteSkeletonNode(0, 0, 0, 0),
               ModelWriteSkeletonNode(-2.5f, 0, 0, 0), ModelWriteSkeletonNode(2.5f, 0, 0, 1)};
    Desc::Track& scale = d.nodes[0].scale;
    scale.times = {0, FLIGHT_END, FLOCK_START, FLOCK_END};
    scale.values = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    // Wings up and down about the body's length, a short glide between beats.
    for (u32 w = 0; w < 2; ++w) {
        Desc::Track& t = d.nodes[2 + w].rotation;
        const float sign = w ? -1.0f : 1.0f;
        const float beat[5] = {0.35f, -0.75f, 0.1f, 0.55f, 0.35f};
        for (u32 k = 0; k < 5; ++k)
            ModelWriteAddRotation(t, k * FLIGHT_END / 4, 0, 1, 0, sign * beat[k]);
    }
    Desc::Track& bob = d.nodes[1].translation;
    bob.times = {0, FLIGHT_END / 2, FLIGHT_END};
    bob.values = {0, 0, 0, 0, 0, 1.5f, 0, 0, 0};

    // Ten ravens wheeling together about a point behind the circle, each
    // with its own radius, height and place in the group; a heading point
    // beside each place tells the way it flies.
    constexpr u32 KEYS = FLOCK_SECONDS;
    for (u32 b = 0; b < 2 * BIRDS; ++b)
        d.nodes.push_back(ModelWriteSkeletonNode(0, 0, 0, b == 0 ? 3 : 1, 1));
    for (u32 i = 0; i < BIRDS; ++i) {
        Desc::Track& place = d.nodes[4 + i].translation;
        Desc::Track& heading = d.nodes[4 + BIRDS + i].translation;
        const float radius = 900 + 70 * (float)(i % 3) + 25 * (float)i;
        const float lift = -720 - 45 * (float)(i % 4) - 10 * (float)i;
        const float lag = 0.09f * (float)i;
        for (u32 k = 0; k <= KEYS; ++k) {
            const float a = 2 * PI * (float)k / KEYS - lag;
            const float wave = 30 * std::sin(3 * a + (float)i);
            place.times.push_back(FLOCK_START + k * SECOND);
            place.values.insert(place.values.end(),
                                {(radius + wave) * std::cos(a), -1500 + (radius + wave) * 0.6f * std::sin(a), lift});
            heading.times.push_back(FLOCK_START + k * SECOND);
            heading.values.insert(heading.values.end(), {-std::sin(a), 0.6f * std::cos(a), 0});
        }
    }
    for (u32 i = 0; i < BIRDS; ++i)
        d.actionPoints.push_back({LINK_POSITIONS, 0, 0, 0, 4 + i, 0});
    for (u32 i = 0; i < BIRDS; ++i)
        d.actionPoints.push_back({LINK_DIRECTIONS, 0, 0, 0, 4 + BIRDS + i, 0});
    d.sequences = {{0, SEQ_BIRD_FLIGHT, 0, FLIGHT_END, 0, 0, 0, 0.0f},
                   {0, SEQ_FLOCK, FLOCK_START, FLOCK_END, 0, 0, 0, 0.0f}};
    std::sort(d.sequences.begin(), d.sequences.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return File(GeometryChunk({{0x0, 1, 0, 0}}, Raven()), d, {TEX_FEATHERS});
}

// The scene camera: 7.5 m from the dais at eye height, drifting side to side.
SceneModel Camera() {
    ModelWriteBytes c;
    c.U32(MODEL_CAMERA_VERSION);
    c.U32(1);
    c.U32(0);                   // id
    c.F3(0, -300.0f, 52.0f);    // the camera stands at minus this
    c.F3(0, 0, 0);
    c.F(1);
    c.F(1.05f);                 // horizontal field of view
    c.U32(5);
    c.U32(0);
    c.U32(0);
    for (u32 k = 0; k < 5; ++k)
        c.F((float)(k * CAMERA_SECONDS) / 4);
    const float drift[5] = {0, 36, 0, -36, 0};
    for (u32 k = 0; k < 5; ++k)
        c.F3(drift[k], -300.0f + 8 * std::fabs(drift[k]) / 36, 52.0f);
    Mesh m;
    ModelWriteAddBox(&m.g.vertices, &m.g.levels[0], -1, 1, -1, 1, 0, -2, 0);
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {m.Done(0)}), Still(SEQ_CAMERA, CAMERA_SECONDS, 2, 2), {TEX_STONE},
                c.out);
}

// The dais, with the characters' spots: the fourth is the centre.
SceneModel Stand() {
    Desc d = Still(SEQ_PLACEMENT, 1, 104, 8);
    d.nodes[0].flags |= 4 << MODEL_NODE_ACTION_POINT_SHIFT;
    d.actionPoints = {{LINK_POSITIONS, -45, 10, -8, 0, 0},
                      {LINK_POSITIONS, 45, 10, -8, 0, 0},
                      {LINK_POSITIONS, 0, -40, -8, 0, 0},
                      {LINK_POSITIONS, 0, 0, -8, 0, 0}};
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {Dais(8)}), d, {TEX_PAVING});
}

// The night sky, turning once in the sequence; the scene runs it slowly.
SceneModel SkyDome() {
    Desc d = Still(SEQ_SKY, SKY_SECONDS, 15000, 15000);
    for (u32 k = 0; k <= 4; ++k)
        ModelWriteAddRotation(d.nodes[0].rotation, k * SKY_SECONDS * SECOND / 4, 0, 0, 1, PI / 2 * (float)k);
    // Unlit: the texture alone, seen from inside.
    ModelWriteMaterial sky{0x0, 1, 0, 0};
    sky.stageFlags = 0;
    return File(GeometryChunk({sky}, {Dome()}), d, {TEX_SKY});
}

// --- the fourth chapter: the same moor by night, seen close around the dais ---

// The ground and the mountains, with the spot where the characters stand:
// on the dais, facing the camera.
SceneModel NightGround() {
    Desc d = Still(SEQ_STILL, 1, 9000, 3000);
    d.nodes[0].flags |= 1 << MODEL_NODE_ACTION_POINT_SHIFT;
    d.actionPoints = {{MODEL_WRITE_SCENE_PLACEMENT_KEY, 0, 0, -6, 0, 0}};
    std::vector<Geoset> geosets = {Ground(), Mountains()};
    geosets[1].material = 1;
    return File(GeometryChunk({{0x0, 1, 0, 0}, {0x0, 1, 0, 1}}, geosets), d, {TEX_GRASS, TEX_ROCK});
}

SceneModel NightStones() {
    Geoset stones = Stones();
    stones.material = 0;
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {stones}), Still(SEQ_STILL, 1, 400, 200), {TEX_STONE});
}

SceneModel NightPines() {
    std::vector<Geoset> geosets = {Trunks(), Crowns()};
    geosets[0].material = 0;
    geosets[1].material = 1;
    return File(GeometryChunk({{0x0, 1, 0, 0}, {0x0, 1, 0, 1}}, geosets), Still(SEQ_STILL, 1, 5200, 400),
                {TEX_BARK, TEX_NEEDLES});
}

// The dais that follows the characters' spot, its top 6 above the spot's foot.
SceneModel NightDais() {
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {Dais(0)}), Still(SEQ_STILL, 1, 104, 6), {TEX_PAVING});
}

// Tussocks of moor grass around the circle: many where the detail is high.
SceneModel Tussocks(u32 count) {
    Mesh m;
    Scatter rnd{43};
    for (u32 i = 0; i < count; ++i) {
        const float a = rnd.Range(0, 2 * PI), r = rnd.Range(120, 900), size = rnd.Range(6, 14);
        const float x = r * std::cos(a), y = r * std::sin(a);
        const float z = Height(x, y) + 2;
        m.Cone(x, y, z, z - size * 1.6f, size, size * 0.25f, 6, 1, 1, rnd.Range(0, 1));
    }
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {m.Done(0)}), Still(SEQ_STILL, 1, 900, 30), {TEX_GRASS});
}

// A still pool beside the circle.
SceneModel Pool() {
    Mesh m;
    const float up[3] = {0, 0, -1};
    const float cx = -260, cy = 120;
    const u16 c = m.Vert(cx, cy, -0.5f, up, 0.5f, 0.5f);
    constexpr u32 SIDES = 20;
    u16 first = 0, last = 0;
    for (u32 k = 0; k < SIDES; ++k) {
        const float a = 2 * PI * (float)k / SIDES, r = 90 + 18 * std::sin(3 * a) + 10 * std::cos(5 * a);
        const u16 v = m.Vert(cx + r * std::cos(a), cy + 0.7f * r * std::sin(a), -0.5f, up,
                             0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        if (k)
            m.Tri(c, last, v);
        else
            first = v;
        last = v;
    }
    m.Tri(c, last, first);
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {m.Done(0)}), Still(SEQ_STILL, 1, 120, 2), {TEX_WATER});
}

// A faint ring of light turning slowly around the chosen character.
SceneModel Halo() {
    Mesh m;
    const float up[3] = {0, 0, -1};
    constexpr u32 SIDES = 40;
    constexpr float INNER = 30, OUTER = 38;
    for (u32 k = 0; k <= SIDES; ++k) {
        const float a = 2 * PI * (float)k / SIDES, u = 4 * (float)k / SIDES;
        m.Vert(INNER * std::cos(a), INNER * std::sin(a), 0, up, u, 0);
        m.Vert(OUTER * std::cos(a), OUTER * std::sin(a), 0, up, u, 1);
    }
    for (u16 k = 0; k < SIDES; ++k) {
        const u16 a = (u16)(2 * k);
        m.Tri(a, (u16)(a + 1), (u16)(a + 3));
        m.Tri(a, (u16)(a + 3), (u16)(a + 2));
    }
    Desc d = Still(SEQ_STILL, 12, 40, 2);
    for (u32 k = 0; k <= 4; ++k)
        ModelWriteAddRotation(d.nodes[0].rotation, k * 12 * SECOND / 4, 0, 0, 1, PI / 2 * (float)k);
    // Both sides, drawn late and added to what is behind (blend op 1).
    return File(GeometryChunk({{0x1, 4, 1, 0}}, {m.Done(0)}), d, {TEX_GLOW});
}

// A ring of low stones about the characters' spot.
SceneModel PebbleRing() {
    Mesh m;
    Scatter rnd{57};
    for (u32 i = 0; i < 18; ++i) {
        const float a = 2 * PI * (float)i / 18 + rnd.Range(-0.05f, 0.05f), r = rnd.Range(84, 96);
        const float w = rnd.Range(10, 16);
        m.Block(r * std::cos(a), r * std::sin(a), 2, -rnd.Range(4, 9), w, w * 0.7f, w * 0.8f, w * 0.5f,
                a + rnd.Range(-0.3f, 0.3f), 0, 0, 1.0f / 40);
    }
    return File(GeometryChunk({{0x0, 1, 0, 0}}, {m.Done(0)}), Still(SEQ_STILL, 1, 100, 10), {TEX_STONE});
}

}  // namespace scene
}  // namespace

std::vector<std::pair<u32, std::vector<u8>>> ModelWriteSceneModels(bool packed) {
    using namespace scene;
    const std::pair<u32, SceneModel> models[] = {{MODEL_WRITE_SCENE_ENVIRONMENT, Environment()},
                                                 {MODEL_WRITE_SCENE_BIRDS, Birds()},
                                                 {MODEL_WRITE_SCENE_CAMERA, Camera()},
                                                 {MODEL_WRITE_SCENE_STAND, Stand()},
                                                 {MODEL_WRITE_SCENE_SKY, SkyDome()},
                                                 {MODEL_WRITE_NIGHT_GROUND, NightGround()},
                                                 {MODEL_WRITE_NIGHT_HALO, Halo()},
                                                 {MODEL_WRITE_NIGHT_TUSSOCKS_FULL, Tussocks(260)},
                                                 {MODEL_WRITE_NIGHT_TUSSOCKS, Tussocks(90)},
                                                 {MODEL_WRITE_NIGHT_POOL, Pool()},
                                                 {MODEL_WRITE_NIGHT_DAIS, NightDais()},
                                                 {MODEL_WRITE_NIGHT_SKY, SkyDome()},
                                                 {MODEL_WRITE_NIGHT_STONES, NightStones()},
                                                 {MODEL_WRITE_NIGHT_PINES, NightPines()},
                                                 // The second and third scenes reuse the same moor.
                                                 {386797, NightGround()},
                                                 {164374, PebbleRing()},
                                                 {386747, Halo()},
                                                 {164367, Birds()},
                                                 {386815, SkyDome()},
                                                 {164364, NightGround()},
                                                 {229377, NightStones()},
                                                 {229361, Tussocks(90)},
                                                 {301044, SkyDome()},
                                                 {229431, NightPines()}};
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (const auto& [fileId, model] : models)
        out.push_back({fileId, packed ? ModelWritePack(Expanded(model), {}, model.skeleton, {}) : Expanded(model)});
    return out;
}

std::vector<std::pair<u32, std::vector<u8>>> ModelWriteSceneTextures() {
    using namespace scene;
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (u32 t = 0; t < scene::TEX_COUNT; ++t)
        out.push_back({MODEL_WRITE_SCENE_TEXTURES + t, ModelWriteTga(TEX, TEXELS[t])});
    return out;
}

bool ModelWriteSceneToArchive(HandleRec* archive) {
    for (const auto& [fileId, bytes] : ModelWriteSceneModels())
        if (!ModelWriteStream(archive, fileId, MODEL_STREAM_EXPANDED, bytes))
            return false;
    for (const auto& [fileId, bytes] : ModelWriteSceneTextures())
        if (!ModelWriteStream(archive, fileId, 0, bytes))
            return false;
    return true;
}
