// The demo items as they lie on the ground, each in the file that also
// carries its icon, and the water round a wading character.
//
// Units are 40 a metre, -z is up, a model stands on its origin and faces +y.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Engine/Model/ModelFile.h"
#include "ModelWriteGadgets.h"

namespace modelwritegadgets {
namespace {
// Named so that its names stay apart from the other writers' in a batch.
namespace items {

// --- the items on the ground ---

// A cylinder lying along x from x0 to x1 round (y, z), its ends closed.
void Roll(Mesh& m, float x0, float x1, float y, float z, float r, u32 sides) {
    for (u32 i = 0; i < sides; ++i) {
        const float a0 = 2 * PI * (float)i / (float)sides, a1 = 2 * PI * (float)(i + 1) / (float)sides;
        const float p[4][3] = {{x0, y + r * std::cos(a0), z + r * std::sin(a0)},
                               {x1, y + r * std::cos(a0), z + r * std::sin(a0)},
                               {x1, y + r * std::cos(a1), z + r * std::sin(a1)},
                               {x0, y + r * std::cos(a1), z + r * std::sin(a1)}};
        const float uv[4][2] = {{0, (float)i / (float)sides}, {1, (float)i / (float)sides},
                                {1, (float)(i + 1) / (float)sides}, {0, (float)(i + 1) / (float)sides}};
        const float mid = (a0 + a1) / 2, n[3] = {0, std::cos(mid), std::sin(mid)};
        Quad(m, p, uv, n);
        for (const float x : {x0, x1}) {
            const float centre[3] = {x, y, z}, inside[3] = {x == x0 ? x + 1 : x - 1, y, z};
            m.Face({centre, p[x == x0 ? 0 : 1], p[x == x0 ? 3 : 2]}, inside, 0.1f);
        }
    }
}

// A round body stacked from rings {z, r} bottom up, closed at the top.
void Lathe(Mesh& m, std::initializer_list<std::array<float, 2>> rings, u32 sides) {
    const std::array<float, 2>* r = rings.begin();
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        m.Cone(0, 0, r[i][0], r[i + 1][0], r[i][1], r[i + 1][1], sides, 1, 0.3f, 0);
    if (r[rings.size() - 1][1] > 0)
        m.Disc(0, 0, r[rings.size() - 1][0], r[rings.size() - 1][1], sides, 0.1f);
}

// A ring's flat top between two radii at z, facing up.
void Annulus(Mesh& m, float inner, float outer, float z, u32 sides) {
    const float up[3] = {0, 0, -1};
    for (u32 i = 0; i < sides; ++i) {
        const float a0 = 2 * PI * (float)i / (float)sides, a1 = 2 * PI * (float)(i + 1) / (float)sides;
        const float p[4][3] = {{inner * std::cos(a0), inner * std::sin(a0), z},
                               {outer * std::cos(a0), outer * std::sin(a0), z},
                               {outer * std::cos(a1), outer * std::sin(a1), z},
                               {inner * std::cos(a1), inner * std::sin(a1), z}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Quad(m, p, uv, up);
    }
}

// The items lie a little larger than life, so that a dropped one is seen
// among the grass: each within about half a metre.
Model ItemGeometry(u32 look) {
    Model i;
    Mesh a, b, c;
    switch (look) {
        case 0: {  // a sword lying flat, its point away
            a.Block(0, 5, -0.2f, -1.0f, 2.8f, 26, 1.6f, 26, 0, 0, 0, 1.0f / 16);
            const float p0[3] = {-1.4f, 18, -0.2f}, p1[3] = {1.4f, 18, -0.2f}, t0[3] = {-0.8f, 18, -1.0f},
                        t1[3] = {0.8f, 18, -1.0f}, tip[3] = {0, 24, -0.6f}, inside[3] = {0, 18, -0.6f};
            a.Face({t0, t1, tip}, inside, 1.0f / 16);
            a.Face({p0, t0, tip}, inside, 1.0f / 16);
            a.Face({t1, p1, tip}, inside, 1.0f / 16);
            i.Add(a, T_STEEL, 0);
            b.Block(0, -8.8f, 0, -1.8f, 12, 2.2f, 11, 1.8f, 0, 0, 0, 1.0f / 8);
            b.Cone(0, -17.5f, 0, -2.4f, 1.8f, 1.6f, 8, 1, 0.2f, 0);
            b.Disc(0, -17.5f, -2.4f, 1.6f, 8, 1.0f / 8);
            i.Add(b, T_BRASS, 0);
            c.Block(0, -13, -0.2f, -1.6f, 1.8f, 7, 1.6f, 7, 0, 0, 0, 1.0f / 8);
            i.Add(c, T_OAK, 0);
            break;
        }
        case 1:  // a round shield on its back, an iron rim and boss
            a.Cone(0, 0, -0.3f, -1.6f, 12.4f, 12.2f, 20, 2, 0.1f, 0);
            a.Disc(0, 0, -1.6f, 12.2f, 20, 1.0f / 24);
            i.Add(a, T_OAK, 0);
            b.Cone(0, 0, 0, -2.0f, 13.2f, 12.9f, 20, 2, 0.1f, 0);
            Annulus(b, 12.0f, 12.9f, -2.0f, 20);
            b.Cone(0, 0, -1.6f, -3.2f, 4, 3.2f, 12, 1, 0.2f, 0);
            i.Add(b, T_IRON, 0);
            c.Cone(0, 0, -3.2f, -4.6f, 3.2f, 1.2f, 12, 1, 0.2f, 0);
            c.Disc(0, 0, -4.6f, 1.2f, 12, 1.0f / 8);
            i.Add(c, T_BRASS, 0);
            break;
        case 2:  // a helm standing on its rim, a nasal at the front
            Lathe(a, {{0, 8.6f}, {-3, 8.6f}, {-6, 8}, {-8.5f, 6.4f}, {-10.5f, 4}, {-11.6f, 1.6f}, {-11.9f, 0}}, 16);
            a.Block(0, 8.6f, 0.2f, -6.5f, 1.8f, 1.2f, 1.8f, 1.2f, 0, 0, 0, 1.0f / 8);
            i.Add(a, T_IRON, 0);
            b.Cone(0, 0, -1.2f, -3, 8.9f, 8.9f, 16, 2, 0.1f, 0);
            b.Block(0, 0, -11.6f, -14.5f, 1.4f, 1.4f, 0.8f, 0.8f, 0, 0, 0, 1.0f / 8);
            i.Add(b, T_BRASS, 0);
            break;
        case 3:  // a stoppered bottle of the red draught
            Lathe(a, {{0, 4.2f}, {-0.8f, 5}, {-6.5f, 5}, {-8.6f, 3.6f}, {-9.6f, 1.8f}, {-12.6f, 1.6f}}, 14);
            i.Add(a, T_GLASS, 0);
            Lathe(b, {{-12.4f, 2}, {-15.2f, 1.8f}}, 10);
            i.Add(b, T_OAK, 0);
            break;
        case 4:  // a gold ring lying flat, its ruby up
            a.Cone(0, 0, 0, -1.6f, 5.4f, 5.4f, 18, 2, 0.1f, 0);
            Annulus(a, 3.8f, 5.4f, -1.6f, 18);
            i.Add(a, T_BRASS, 0);
            b.Block(0, 4.6f, -1.2f, -3.4f, 3.2f, 3.2f, 1.6f, 1.6f, PI / 4, 0, 0, 1.0f / 8);
            i.Add(b, T_GLASS, 0);
            break;
        case 5: {  // a bow lying flat, strung
            constexpr u32 STAVES = 10;
            constexpr float R = 24, SPAN = 1.1f;
            for (u32 s = 0; s < STAVES; ++s) {
                const float t = ((float)s + 0.5f) / STAVES - 0.5f, angle = t * 2 * SPAN;
                const float thick = 1.9f - 1.0f * std::fabs(2 * t);
                const float x = R * std::cos(angle) - R + 3, y = R * std::sin(angle);
                a.Block(x, y, 0, -1.6f, thick, 5.6f, thick, 5.6f, angle, 0, 0, 1.0f / 16);
            }
            i.Add(a, T_POLE, 0);
            const float end = R * std::sin(SPAN);
            b.Block(R * std::cos(SPAN) - R + 3, 0, -0.4f, -0.9f, 0.4f, 2 * end, 0.4f, 2 * end, 0, 0, 0, 1.0f / 16);
            i.Add(b, T_PARCHMENT, 0);
            c.Block(3, 0, 0, -2, 2.4f, 4, 2.2f, 4, 0, 0, 0, 1.0f / 8);
            i.Add(c, T_OAK, 0);
            break;
        }
        case 6:  // a rolled scroll lying along x, a wax seal round it
            Roll(a, -8, 8, 0, -2.6f, 2.6f, 12);
            i.Add(a, T_PARCHMENT, 0);
            Roll(b, -10, -8, 0, -2.6f, 1.2f, 8);
            Roll(b, 8, 10, 0, -2.6f, 1.2f, 8);
            i.Add(b, T_OAK, 0);
            Roll(c, -1.2f, 1.2f, 0, -2.6f, 2.9f, 12);
            i.Add(c, T_GLASS, 0);
            break;
        default:  // a fat sack tied at the neck, coins spilled beside it
            Lathe(a, {{0, 6}, {-2, 8}, {-6, 8.6f}, {-10, 7}, {-12.5f, 4}, {-13.5f, 2.4f}, {-16, 3.6f}, {-16.6f, 0}},
                  14);
            i.Add(a, T_BURLAP, 0);
            b.Cone(0, 0, -13, -14.2f, 2.9f, 2.9f, 10, 1, 0.2f, 0);
            i.Add(b, T_BRASS, 0);
            c.Cone(9, 4, 0, -1.6f, 4, 1.5f, 10, 1, 0.3f, 0);
            c.Disc(9, 4, -1.6f, 1.5f, 10, 1.0f / 8);
            i.Add(c, T_COINS, 0);
            break;
    }
    return i;
}

}  // namespace items
}  // namespace

using namespace items;

// --- the water round a wading character ---

constexpr float SPLASH_SECONDS = 0.8f;

// A ring of foam and a crown of drops thrown up round the feet.
Model SplashGeometry() {
    Model m;
    Mesh ring, drops;
    Annulus(ring, 3, 8, -0.3f, 16);
    m.Add(ring, T_FOAM, 0, GLOW);
    for (u32 k = 0; k < 10; ++k) {
        const float a = 2 * PI * (float)k / 10, r = 6 + (float)(k % 3);
        const float top = -4 - (float)(k % 4);
        drops.Block(r * std::cos(a), r * std::sin(a), -1, top, 1.4f, 1.4f, 0.6f, 0.6f, a, 0, 0, 1.0f / 8);
    }
    m.Add(drops, T_FOAM, 1, GLOW);
    return m;
}

Desc SplashSkeleton() {
    Desc d;
    d.finalPop = 2;
    d.cylinders = {{0, 12, 10, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0), ModelWriteSkeletonNode(0, 0, 0, 0)};
    // The ring spreads out as the drops fly up and fall back in; both are gone at its end.
    const auto splash = [](float t, std::vector<NodePose>& nodes) {
        nodes[0].scale = std::max(0.02f, (0.6f + 1.6f * Ease(t)) * (t < 0.8f ? 1.0f : 1 - (t - 0.8f) / 0.2f));
        nodes[1].move[2] = -10 * 4 * t * (1 - t);
        nodes[1].scale = std::max(0.02f, 1 + 0.6f * t - Ease((t - 0.6f) / 0.4f));
    };
    Animate(d, {{0, 0, 1}, {0, 0, 1}}, {{0x5C3E0008, SPLASH_SECONDS, {}, splash}});
    return d;
}

// Two rings of ripples round the body at the water's level.
Model WakeGeometry() {
    Model m;
    Mesh inner, outer;
    Annulus(inner, 9, 11, -0.2f, 20);
    m.Add(inner, T_FOAM, 0, GLOW);
    Annulus(outer, 15, 16.5f, -0.2f, 24);
    m.Add(outer, T_FOAM, 1, GLOW);
    return m;
}

Desc WakeSkeleton() {
    Desc d;
    d.finalPop = 2;
    d.cylinders = {{0, 18, 1, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0), ModelWriteSkeletonNode(0, 0, 0, 0)};
    // Walking, the ripples run out fast and turn as the body pushes on;
    // standing, they swell and ebb slowly.
    const auto moving = [](float t, std::vector<NodePose>& nodes) {
        nodes[0].scale = 0.8f + 0.5f * t;
        nodes[1].scale = 1.0f + 0.4f * std::fmod(t + 0.5f, 1.0f);
        nodes[0].angle = 2 * PI * t;
    };
    const auto still = [](float t, std::vector<NodePose>& nodes) {
        nodes[0].scale = 1 + 0.1f * std::sin(2 * PI * t);
        nodes[1].scale = 1 + 0.08f * std::sin(2 * PI * t + 1.5f);
    };
    Animate(d, {{0, 0, 1}, {0, 0, 1}},
            {{MODEL_WRITE_WAKE_MOVING, 1.0f, {}, moving}, {MODEL_WRITE_WAKE_STILL, 2.0f, {}, still}});
    return d;
}

}  // namespace modelwritegadgets

std::vector<ModelWritePropFile> ModelWriteItemModels(const std::vector<std::vector<u8>>& icons) {
    using namespace modelwritegadgets;
    std::vector<ModelWritePropFile> out;
    for (u32 look = 0; look < MODEL_WRITE_ITEM_LOOKS; ++look) {
        const Model m = ItemGeometry(look);
        const Desc still = ModelWriteStill(MODEL_WRITE_ITEM_IDLE, 2, 14, 18);
        const ModelWriteSceneModel scene =
            ModelWriteSceneFile(ModelWriteSceneGeometry(m.mtls, m.geosets), still, m.textures);
        const Desc::Cylinder& bound = still.cylinders[0];
        std::vector<std::pair<u32, std::vector<u8>>> picture;
        if (look < icons.size() && !icons[look].empty())
            picture.push_back({MODEL_CHUNK_UI_IMAGE, ModelWriteUiImageOf(icons[look])});
        std::vector<u8> file = ModelWritePack(ModelWriteSceneExpanded(scene),
                                              ModelWriteCylinderCollision(bound.radius, bound.top), still, {}, picture);
        if (!picture.empty())
            file[4] = MODEL_RIFF_TYPE_UI_IMAGES;
        out.push_back({MODEL_WRITE_ITEM_FIRST + look, std::move(file), {}, m.textures});
    }
    return out;
}
