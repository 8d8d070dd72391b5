// The small models of the world around the agents: a treasure chest that
// opens, the pouch a dropped item falls in, the beacon over it, the cursor
// on a clicked ground point and the compass's flags, with the water round a
// wading character (ModelWriteItems.cpp) among their files, and the textures
// of them all and of the items on the ground.
//
// Units are 40 a metre, -z is up, a model stands on its origin and faces +y.
#include "ModelWriteGadgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"

namespace modelwritegadgets {

// Lays the clips one after another on every node's tracks (each node turns
// about its own axis), sorted by id as the model searches them.
void Animate(Desc& d, const std::vector<std::array<float, 3>>& axes, std::vector<Clip> clips) {
    std::sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.id < b.id; });
    u32 at = 0;
    for (const Clip& clip : clips) {
        const u32 length = (u32)std::lround(clip.seconds * SECOND);
        const u32 keys = std::max(4u, (u32)std::lround(clip.seconds * KEYS_PER_SECOND));
        for (u32 k = 0; k <= keys; ++k) {
            const float t = (float)k / (float)keys;
            const u32 time = at + (u32)std::lround(t * (float)length);
            std::vector<NodePose> pose(d.nodes.size());
            clip.pose(t, pose);
            for (u32 n = 0; n < d.nodes.size(); ++n) {
                Desc::Node& node = d.nodes[n];
                ModelWriteAddRotation(node.rotation, time, axes[n][0], axes[n][1], axes[n][2], pose[n].angle);
                node.translation.times.push_back(time);
                node.translation.values.insert(node.translation.values.end(), pose[n].move, pose[n].move + 3);
                node.scale.times.push_back(time);
                node.scale.values.insert(node.scale.values.end(), {pose[n].scale, pose[n].scale, pose[n].scale});
            }
        }
        const u32 firstMarker = (u32)d.markers.size();
        for (const auto& [second, key] : clip.events)
            d.markers.push_back({(u32)std::lround(second * SECOND), key});
        d.sequences.push_back({0, clip.id, at, at + length, (u8)firstMarker, (u8)d.markers.size(), 0, 0.0f});
        at += length + GAP;
    }
    // Tracks that never leave the rest pose are left out.
    for (Desc::Node& node : d.nodes) {
        const auto still = [](const Desc::Track& t, std::initializer_list<float> rest) {
            for (size_t i = 0; i < t.values.size(); ++i)
                if (std::fabs(t.values[i] - rest.begin()[i % rest.size()]) > 1e-6f)
                    return false;
            return true;
        };
        if (still(node.rotation, {0, 0, 0, 1}))
            node.rotation = {};
        if (still(node.translation, {0, 0, 0}))
            node.translation = {};
        if (still(node.scale, {1, 1, 1}))
            node.scale = {};
    }
}

}  // namespace modelwritegadgets

namespace {
// Named so that its names stay apart from the other writers' in a batch.
namespace gadgets {

using namespace modelwritegadgets;

// --- textures ---


float Fbm(u32 x, u32 y, u32 cells, u32 seed) {
    return ModelWriteFbm(x, y, TEX, cells, seed);
}

// Dark oiled oak in horizontal boards with their grain.
u32 Oak(u32 x, u32 y) {
    const u32 board = y / 16;
    const bool seam = y % 16 < 1;
    const float grain = ModelWriteNoise((float)x / 12, (float)y / 1.5f, TEX / 12 + 1, 401 + board);
    const float tone = 0.82f + 0.18f * ((ModelWriteHash(board, 0, 402) & 0xFF) / 255.0f);
    const float k = seam ? 0.35f : tone * (0.68f + 0.32f * grain);
    return ModelWriteArgb(122 * k, 76 * k, 42 * k);
}

// Black forged iron with a rivet every 16 texels.
u32 Iron(u32 x, u32 y) {
    const float fx = (float)(x % 16) - 7.5f, fy = (float)(y % 16) - 7.5f;
    const float rivet = std::clamp(1.6f - std::sqrt(fx * fx + fy * fy) / 1.6f, 0.0f, 1.0f);
    const float k = 0.7f + 0.3f * Fbm(x, y, 8, 411) + 0.5f * rivet;
    return ModelWriteArgb(46 * k, 46 * k, 52 * k);
}

// Polished brass, a gleam running across it.
u32 Brass(u32 x, u32 y) {
    const float gleam = 0.5f + 0.5f * std::sin((float)(x + 2 * y) * 0.15f);
    const float k = 0.7f + 0.2f * gleam + 0.1f * Fbm(x, y, 8, 421);
    return ModelWriteArgb(214 * k, 168 * k, 74 * k);
}

// The chest's painted panel: red cloth in a dark hem round a pale crown.
// Team colours turn its hue; the crown and the hem keep their shades.
u32 Team(u32 x, u32 y) {
    const float u = ((float)x + 0.5f) / TEX - 0.5f, v = ((float)y + 0.5f) / TEX - 0.5f;
    const float weave = 0.88f + 0.12f * Fbm(x, y, 16, 431);
    if (std::max(std::fabs(u), std::fabs(v)) > 0.43f)
        return ModelWriteArgb(70 * weave, 18 * weave, 16 * weave);
    // A crown: a band with three points above it.
    const bool band = v > 0.05f && v < 0.2f && std::fabs(u) < 0.26f;
    const float tip = std::fabs(std::fmod(u + 0.26f, 0.26f) - 0.13f);
    const bool points = v <= 0.05f && v > -0.22f && std::fabs(u) < 0.26f && (v - 0.05f) > -0.27f + 2 * tip;
    if (band || points)
        return ModelWriteArgb(236 * weave, 226 * weave, 210 * weave);
    return ModelWriteArgb(178 * weave, 34 * weave, 30 * weave);
}

// A heap of gold coins, round and bright in the middle.
u32 Coins(u32 x, u32 y) {
    const u32 cell = ModelWriteHash(x / 8, y / 8, 441);
    const float fx = (float)(x % 8) - 3.5f + (float)(cell & 3) * 0.4f, fy = (float)(y % 8) - 3.5f;
    const float k = std::clamp(1.25f - (fx * fx + fy * fy) / 14.0f, 0.45f, 1.0f);
    return ModelWriteArgb(246 * k, 198 * k, 70 * k);
}

// Coarse undyed sacking.
u32 Burlap(u32 x, u32 y) {
    const float weave = ((x % 3 == 0) != (y % 3 == 0)) ? 0.86f : 1.0f;
    const float k = weave * (0.82f + 0.18f * Fbm(x, y, 8, 451));
    return ModelWriteArgb(176 * k, 146 * k, 100 * k);
}

// Warm light, nearly even: the glowing pieces are shaped by their geometry.
u32 Light(u32 x, u32 y) {
    const float k = 0.9f + 0.1f * Fbm(x, y, 4, 461);
    return ModelWriteArgb(255 * k, 226 * k, 150 * k);
}

// A beam's light, bright at its foot (v = 1) and gone at its top.
u32 Beam(u32 x, u32 y) {
    const float v = ((float)y + 0.5f) / TEX;
    const float k = std::pow(v, 1.8f) * (0.9f + 0.1f * Fbm(x, y, 4, 471));
    return ModelWriteArgb(255 * k, 214 * k, 120 * k);
}

// A pale ash pole.
u32 Pole(u32 x, u32 y) {
    const float grain = ModelWriteNoise((float)x / 2, (float)y / 14, TEX / 2 + 1, 481);
    const float k = 0.75f + 0.25f * grain;
    return ModelWriteArgb(196 * k, 170 * k, 128 * k);
}

// The flags' cloth: a colour in a darker hem with a pale device.
struct BannerStyle {
    float rgb[3];
    bool (*device)(float u, float v);  // u, v from -0.5 to 0.5
};
bool Star(float u, float v) {
    const float a = std::atan2(v, u), r = std::sqrt(u * u + v * v);
    return r < 0.12f + 0.12f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
}
bool Disc(float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    return r < 0.22f && r > 0.1f;
}
bool Chevron(float u, float v) {
    return std::fabs(v + 0.15f - std::fabs(u) * 0.9f) < 0.09f && std::fabs(u) < 0.3f;
}
bool Diamond(float u, float v) {
    return std::fabs(u) + std::fabs(v) < 0.24f;
}
const BannerStyle BANNERS[4] = {{{222, 172, 44}, Star},
                                {{44, 82, 170}, Disc},
                                {{172, 38, 32}, Chevron},
                                {{48, 122, 62}, Diamond}};
u32 s_banner = 0;
u32 Banner(u32 x, u32 y) {
    const BannerStyle& b = BANNERS[s_banner];
    // The device sits on the flag's first half, clear of the tails.
    const float u = ((float)x + 0.5f) / TEX, v = ((float)y + 0.5f) / TEX - 0.5f;
    const float weave = 0.86f + 0.14f * Fbm(x, y, 16, 491 + s_banner);
    if (v < -0.42f || v > 0.42f)
        return ModelWriteArgb(b.rgb[0] * 0.55f * weave, b.rgb[1] * 0.55f * weave, b.rgb[2] * 0.55f * weave);
    if (b.device((u - 0.36f) * 1.9f, v))
        return ModelWriteArgb(240 * weave, 234 * weave, 218 * weave);
    return ModelWriteArgb(b.rgb[0] * weave, b.rgb[1] * weave, b.rgb[2] * weave);
}

// Bright forged steel, ground along the blade.
u32 Steel(u32 x, u32 y) {
    const float k = 0.8f + 0.12f * ModelWriteNoise((float)x / 16, (float)y / 1.5f, TEX / 16 + 1, 501) +
                    0.08f * Fbm(x, y, 8, 502);
    return ModelWriteArgb(196 * k, 202 * k, 214 * k);
}

// A red draught seen through its glass, lighter where the light falls in.
u32 Glass(u32 x, u32 y) {
    const float u = ((float)x + 0.5f) / TEX;
    const float k = 0.7f + 0.3f * std::pow(std::sin(PI * u), 4.0f) + 0.05f * Fbm(x, y, 4, 511);
    return ModelWriteArgb(226 * k, 52 * k, 60 * k);
}

// Pale parchment, its fibres and a few faded lines of writing.
u32 Parchment(u32 x, u32 y) {
    const bool line = y % 8 == 5 && x % 32 > 4 && x % 32 < 28 && (ModelWriteHash(x / 6, y / 8, 521) & 3);
    const float k = (line ? 0.62f : 1.0f) * (0.86f + 0.14f * Fbm(x, y, 8, 522));
    return ModelWriteArgb(236 * k, 220 * k, 176 * k);
}

constexpr u32 (*TEXELS[T_BANNER])(u32, u32) = {Oak, Iron, Brass, Team, Coins, Burlap, Light, Beam, Pole};
// Foam on water, in broken rings: added to the water, black adds nothing.
u32 Foam(u32 x, u32 y) {
    const float k = std::clamp(1.6f * Fbm(x, y, 8, 531) - 0.45f, 0.0f, 1.0f);
    return ModelWriteArgb(210 * k, 228 * k, 236 * k);
}

// Pale dry sand in grains.
u32 Sand(u32 x, u32 y) {
    const float grain = (ModelWriteHash(x, y, 541) & 0xFF) / 255.0f;
    const float k = 0.84f + 0.1f * Fbm(x, y, 8, 542) + 0.06f * grain;
    return ModelWriteArgb(226 * k, 204 * k, 150 * k);
}

constexpr u32 (*ITEM_TEXELS[T_COUNT - T_STEEL])(u32, u32) = {Steel, Glass, Parchment, Foam, Sand};

// --- the chest ---

constexpr float CHEST_W = 40, CHEST_D = 26, CHEST_H = 22, LID_RISE = 9;
constexpr u32 VAULT_STEPS = 8;
constexpr float LID_OPEN = 1.95f;  // radians the lid swings back

// The lid's curved top: an arc across y from -half to half rising by rise
// above z, from x0 to x1, with its two ends and its flat underside.
void Vault(Mesh& m, float x0, float x1, float half, float z, float rise, float uvScale) {
    float ring[VAULT_STEPS + 1][2], normal[VAULT_STEPS + 1][2];
    for (u32 i = 0; i <= VAULT_STEPS; ++i) {
        const float a = PI * (float)i / VAULT_STEPS;
        ring[i][0] = -half * std::cos(a);
        ring[i][1] = z - rise * std::sin(a);
        normal[i][0] = -std::cos(a) / half;
        normal[i][1] = -std::sin(a) / rise;
    }
    float along = 0;
    for (u32 i = 0; i < VAULT_STEPS; ++i) {
        const float step = std::hypot(ring[i + 1][0] - ring[i][0], ring[i + 1][1] - ring[i][1]);
        const float p[4][3] = {{x0, ring[i][0], ring[i][1]},
                               {x1, ring[i][0], ring[i][1]},
                               {x1, ring[i + 1][0], ring[i + 1][1]},
                               {x0, ring[i + 1][0], ring[i + 1][1]}};
        const float uv[4][2] = {{0, along * uvScale},
                                {(x1 - x0) * uvScale, along * uvScale},
                                {(x1 - x0) * uvScale, (along + step) * uvScale},
                                {0, (along + step) * uvScale}};
        // One normal a strip, the arc's at its middle: the boards read flat.
        const float mid[3] = {0, normal[i][0] + normal[i + 1][0], normal[i][1] + normal[i + 1][1]};
        Quad(m, p, uv, mid);
        along += step;
    }
    for (const float x : {x0, x1}) {
        const float n[3] = {x == x0 ? -1.0f : 1.0f, 0, 0};
        const u16 c = m.Vert(x, 0, z, n, 0.5f, 0);
        for (u32 i = 0; i < VAULT_STEPS; ++i) {
            const u16 a = m.Vert(x, ring[i][0], ring[i][1], n, (ring[i][0] + half) * uvScale, (z - ring[i][1]) * uvScale);
            const u16 b = m.Vert(x, ring[i + 1][0], ring[i + 1][1], n, (ring[i + 1][0] + half) * uvScale,
                                 (z - ring[i + 1][1]) * uvScale);
            m.Tri(c, a, b);
        }
    }
    const float below[3] = {0, 0, 1};
    const float p[4][3] = {{x0, -half, z}, {x1, -half, z}, {x1, half, z}, {x0, half, z}};
    const float uv[4][2] = {{0, 0}, {(x1 - x0) * uvScale, 0}, {(x1 - x0) * uvScale, 2 * half * uvScale}, {0, 2 * half * uvScale}};
    Quad(m, p, uv, below);
}

enum ChestNode : u32 { CHEST_BODY, CHEST_LID, CHEST_NODES };

Model ChestGeometry() {
    Model c;
    constexpr float W = CHEST_W, D = CHEST_D, H = CHEST_H;
    Mesh oak, iron, brass, team, coins;
    // The body: boards, a dark inside and the gold heaped in it.
    oak.Block(0, 0, 0, -H, W, D, W, D, 0, 0, 0, 1.0f / 32);
    c.Add(oak, T_OAK, CHEST_BODY);
    iron.Block(0, 0, -H - 0.05f, -H - 0.1f, W - 3, D - 3, W - 3, D - 3, 0, 0, 0, 1.0f / 32);
    for (const float x : {-12.0f, 12.0f})
        iron.Block(x, 0, 0.2f, -H - 0.3f, 3.5f, D + 1.2f, 3.5f, D + 1.2f, 0, 0, 0, 1.0f / 16);
    iron.Block(0, 0, 0.2f, -2.6f, W + 1.2f, D + 1.2f, W + 1.2f, D + 1.2f, 0, 0, 0, 1.0f / 16);
    for (const float x : {-W / 2 - 1.2f, W / 2 + 1.2f})  // the carrying handles
        iron.Block(x, 0, -12, -15, 1.6f, 9, 1.6f, 9, 0, 0, 0, 1.0f / 16);
    c.Add(iron, T_IRON, CHEST_BODY);
    coins.Cone(0, 0, -H - 0.1f, -H - 5, 15, 5, 10, 3, 1, 0.3f);
    coins.Cone(7, 3, -H - 0.1f, -H - 3.5f, 8, 2, 8, 2, 1, 0.1f);
    c.Add(coins, T_COINS, CHEST_BODY);
    // The panel between the bands on the front.
    const float front[3] = {0, 1, 0};
    const float panel[4][3] = {{-9, D / 2 + 0.15f, -17}, {9, D / 2 + 0.15f, -17}, {9, D / 2 + 0.15f, -4},
                               {-9, D / 2 + 0.15f, -4}};
    const float panelUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // the picture's top row up
    Quad(team, panel, panelUv, front);
    c.Add(team, T_TEAM, CHEST_BODY, TEAM);
    // The lid, its bands and the hasp hanging over the body's front.
    Vault(oak, -W / 2, W / 2, D / 2, -H, LID_RISE, 1.0f / 32);
    c.Add(oak, T_OAK, CHEST_LID);
    for (const float x : {-12.0f, 12.0f})
        Vault(iron, x - 1.75f, x + 1.75f, D / 2 + 0.6f, -H + 0.01f, LID_RISE + 0.6f, 1.0f / 16);
    Vault(iron, -W / 2 - 0.6f, -W / 2 + 1.2f, D / 2 + 0.6f, -H + 0.01f, LID_RISE + 0.6f, 1.0f / 16);
    Vault(iron, W / 2 - 1.2f, W / 2 + 0.6f, D / 2 + 0.6f, -H + 0.01f, LID_RISE + 0.6f, 1.0f / 16);
    c.Add(iron, T_IRON, CHEST_LID);
    brass.Block(0, D / 2 + 0.9f, -H + 5, -H - 2, 6, 1.6f, 6, 1.6f, 0, 0, 0, 1.0f / 8);
    brass.Block(0, D / 2 + 1.8f, -H + 2, -H - 0.5f, 2, 0.6f, 2, 0.6f, 0, 0, 0, 1.0f / 8);
    c.Add(brass, T_BRASS, CHEST_LID);
    return c;
}

Desc ChestSkeleton() {
    Desc d;
    d.finalPop = (i32)CHEST_NODES;
    d.cylinders = {{0, 24, CHEST_H + LID_RISE, 0}};
    // The launch point over the gold, on the body.
    d.actionPoints = {{MODEL_WRITE_CHEST_LAUNCH_KEY, 0, 0, -CHEST_H - 8, CHEST_BODY, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0, 1), ModelWriteSkeletonNode(0, -CHEST_D / 2, -CHEST_H, 0)};
    auto lid = [](float angle, std::vector<NodePose>& nodes) { nodes[CHEST_LID].angle = angle; };
    // Opening: the lid is heaved up, swings back past its rest, and settles
    // there; fully open at 0.7 s.
    const auto opening = [lid](float t, std::vector<NodePose>& nodes) {
        const float a = t < 0.7f ? LID_OPEN * 1.04f * Ease(t / 0.7f) : LID_OPEN * (1.04f - 0.04f * Ease((t - 0.7f) / 0.3f));
        lid(a, nodes);
    };
    // Closing: it tips forward, falls shut and jumps once on the rim.
    const auto closing = [lid](float t, std::vector<NodePose>& nodes) {
        const float fall = t < 0.75f ? 1 - (t / 0.75f) * (t / 0.75f) : 0.0f;
        const float jump = t >= 0.75f ? 0.08f * std::sin(PI * (t - 0.75f) / 0.25f) : 0.0f;
        lid(LID_OPEN * fall + jump, nodes);
    };
    // Launch: flung open in a quarter second, held, let fall shut with a jolt.
    const auto launch = [lid](float t, std::vector<NodePose>& nodes) {
        const float s = t * 1.2f;
        float a;
        if (s < 0.25f)
            a = LID_OPEN * 0.9f * std::sin(0.5f * PI * s / 0.25f);
        else if (s < 0.6f)
            a = LID_OPEN * 0.9f;
        else if (s < 1.0f)
            a = LID_OPEN * 0.9f * (1 - ((s - 0.6f) / 0.4f) * ((s - 0.6f) / 0.4f));
        else
            a = 0.06f * std::sin(PI * (s - 1.0f) / 0.2f);
        lid(a, nodes);
        nodes[CHEST_BODY].move[2] = s > 1.0f ? -0.6f * std::sin(PI * (s - 1.0f) / 0.2f) : 0.0f;
    };
    Animate(d, {{0, 0, 1}, {1, 0, 0}},
            {{MODEL_WRITE_CHEST_ACTIVATION, 1.0f, {{0.7f, (u8)MODEL_WRITE_EXECUTE_EVENT}}, opening},
             {MODEL_WRITE_CHEST_ACTIVE, 0.8f, {}, closing},
             {MODEL_WRITE_CHEST_LAUNCH, 1.2f, {{0.25f, (u8)MODEL_WRITE_EXECUTE_EVENT}}, launch}});
    return d;
}

// --- the dropped item's pouch ---

constexpr float POUCH_SECONDS = 1.1f;

Model PouchGeometry() {
    Model p;
    Mesh cloth, cord;
    // A round belly gathered into a neck, the cloth's ends fanning above the cord.
    const float profile[][2] = {{0, 4.6f}, {-1.5f, 6.0f}, {-4, 6.9f}, {-6.5f, 6.3f}, {-8.5f, 4.4f}, {-10, 2.4f},
                                {-11, 1.7f}};
    for (u32 i = 0; i + 1 < std::size(profile); ++i)
        cloth.Cone(0, 0, profile[i][0], profile[i + 1][0], profile[i][1], profile[i + 1][1], 10, 2, 0.25f, 0);
    cloth.Cone(0, 0, -11, -14, 1.5f, 3.4f, 8, 1, 0.4f, 0.4f);
    const float up[3] = {0, 0, 1};
    const float base[4][3] = {{-4.5f, -4.5f, 0}, {4.5f, -4.5f, 0}, {4.5f, 4.5f, 0}, {-4.5f, 4.5f, 0}};
    const float baseUv[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    Quad(cloth, base, baseUv, up);
    p.Add(cloth, T_BURLAP, 0);
    cord.Cone(0, 0, -10.4f, -11.4f, 2.6f, 2.6f, 8, 1, 0.2f, 0);
    p.Add(cord, T_BRASS, 0);
    return p;
}

Desc PouchSkeleton() {
    Desc d;
    d.finalPop = 1;
    d.cylinders = {{0, 8, 14, 0}};
    d.actionPoints = {{MODEL_WRITE_ITEM_DROP_KEY, 0, 0, 0, 0, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0, 1)};
    // Tossed up from chest height beside the spot, it tumbles once, lands,
    // bounces twice and shrinks away, leaving what it carried.
    const auto toss = [](float t, std::vector<NodePose>& nodes) {
        const float s = t * POUCH_SECONDS;
        constexpr float LAND = 0.55f;
        NodePose& n = nodes[0];
        if (s < LAND) {
            const float f = s / LAND;
            n.move[0] = -14 * (1 - f);
            n.move[2] = -20 * (1 - f) - 4 * 40 * f * (1 - f) * 0.6f;  // an arc up and down
            n.angle = 2 * PI * Ease(f);
        } else {
            const float bounces[2][2] = {{LAND, 0.8f}, {0.8f, 0.92f}};
            const float heights[2] = {7, 2};
            for (u32 b = 0; b < 2; ++b)
                if (s >= bounces[b][0] && s < bounces[b][1]) {
                    const float f = (s - bounces[b][0]) / (bounces[b][1] - bounces[b][0]);
                    n.move[2] = -heights[b] * 4 * f * (1 - f);
                }
        }
        n.scale = s < 0.92f ? 1.0f : std::max(0.02f, 1 - Ease((s - 0.92f) / (POUCH_SECONDS - 0.92f)));
    };
    Animate(d, {{1, 0, 0}}, {{0x5C3E0003, POUCH_SECONDS, {}, toss}});
    return d;
}

// --- the beacon over a dropped item ---

Model MarkerGeometry() {
    Model m;
    Mesh beam, gem, pool;
    beam.Cone(0, 0, -2, -44, 4.5f, 1.2f, 10, 1, 1, 0);
    m.Add(beam, T_BEAM, 0, GLOW);
    pool.Disc(0, 0, -0.5f, 7, 12, 1.0f / 14);
    m.Add(pool, T_BEAM, 0, GLOW);
    // An eight-sided gem round its node's pivot.
    constexpr float R = 3, Z = -36, HALF = 4.5f;
    const float centre[3] = {0, 0, Z};
    const float top[3] = {0, 0, Z - HALF}, bottom[3] = {0, 0, Z + HALF};
    for (u32 k = 0; k < 4; ++k) {
        const float a0 = PI / 2 * (float)k, a1 = PI / 2 * (float)(k + 1);
        const float p0[3] = {R * std::cos(a0), R * std::sin(a0), Z}, p1[3] = {R * std::cos(a1), R * std::sin(a1), Z};
        gem.Face({top, p0, p1}, centre, 1.0f / 8);
        gem.Face({bottom, p0, p1}, centre, 1.0f / 8);
    }
    m.Add(gem, T_LIGHT, 1, GLOW);
    return m;
}

Desc MarkerSkeleton() {
    Desc d;
    d.finalPop = 2;
    d.cylinders = {{0, 8, 44, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0), ModelWriteSkeletonNode(0, 0, -36, 0)};
    // The gem turns twice and bobs twice a loop (a whole number of double
    // turns, so that the loop's ends meet in the same rotation); the beam breathes.
    const auto spin = [](float t, std::vector<NodePose>& nodes) {
        nodes[0].scale = 1 + 0.06f * std::sin(2 * PI * t);
        nodes[1].angle = 4 * PI * t;
        nodes[1].move[2] = -2 * std::sin(4 * PI * t);
    };
    Animate(d, {{0, 0, 1}, {0, 0, 1}}, {{0x5C3E0004, 2.0f, {}, spin}});
    return d;
}

// --- the target cursor ---

Model CursorGeometry() {
    Model c;
    Mesh dot, arrows;
    dot.Disc(0, 0, -0.6f, 2.5f, 10, 1.0f / 8);
    c.Add(dot, T_LIGHT, 0, GLOW);
    const float below[3] = {0, 0, 5};
    for (u32 k = 0; k < 4; ++k) {
        const float a = PI / 2 * (float)k + PI / 4;
        const float ox = std::cos(a), oy = std::sin(a), sx = -oy, sy = ox;
        // Tip inward at 9, barbs at 16, a notch at 13.
        auto at = [&](float out, float side, float p[3]) {
            p[0] = ox * out + sx * side;
            p[1] = oy * out + sy * side;
            p[2] = -0.6f;
        };
        float tip[3], left[3], notch[3], right[3];
        at(9, 0, tip);
        at(16, -5, left);
        at(13, 0, notch);
        at(16, 5, right);
        arrows.Face({tip, left, notch}, below, 1.0f / 8);
        arrows.Face({tip, notch, right}, below, 1.0f / 8);
    }
    c.Add(arrows, T_LIGHT, 1, GLOW);
    return c;
}

Desc CursorSkeleton() {
    Desc d;
    d.finalPop = 2;
    d.cylinders = {{0, 18, 2, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0), ModelWriteSkeletonNode(0, 0, 0, 0)};
    // The arrowheads close in from wide and pulse on the point.
    const auto close = [](float t, std::vector<NodePose>& nodes) {
        const float s = t * 0.8f;
        nodes[1].scale = s < 0.3f ? 1.8f - 0.8f * Ease(s / 0.3f) : 1.0f + 0.08f * std::sin(PI * (s - 0.3f) / 0.5f);
        nodes[0].scale = 1.0f + 0.25f * std::sin(PI * t);
    };
    Animate(d, {{0, 0, 1}, {0, 0, 1}}, {{0x5C3E0005, 0.8f, {}, close}});
    return d;
}

// --- the dust of a step ---

constexpr float DUST_SECONDS = 0.6f;

// The dust of a step on the ground, or the sand of one on a beach.
Model DustGeometry(u32 texture) {
    Model d;
    Mesh dust;
    // Three low lumps of dust round the foot, each a squat ball.
    const float lumps[3][3] = {{0, 0, 5.0f}, {5.5f, 2.8f, 3.5f}, {-4.8f, 3.6f, 4.0f}};
    for (const auto& lump : lumps) {
        const float r = lump[2];
        dust.Cone(lump[0], lump[1], 0, -0.6f * r, 0.8f * r, r, 8, 1, 0.3f, 0);
        dust.Cone(lump[0], lump[1], -0.6f * r, -1.4f * r, r, 0.2f * r, 8, 1, 0.3f, 0.3f);
    }
    d.Add(dust, texture, 0);
    return d;
}

Desc DustSkeleton() {
    Desc d;
    d.finalPop = 1;
    d.cylinders = {{0, 10, 8, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0)};
    const auto puff = [](float t, std::vector<NodePose>& nodes) {
        nodes[0].move[2] = -3 * Ease(t);
        const float swell = 0.4f + 0.8f * Ease(t / 0.3f), fade = 1.2f * (1 - Ease((t - 0.3f) / 0.7f));
        nodes[0].scale = t < 0.3f ? swell : std::max(0.02f, fade);
    };
    Animate(d, {{0, 0, 1}}, {{0x5C3E0007, DUST_SECONDS, {}, puff}});
    return d;
}

// --- the flags ---

constexpr u32 BANNER_STRIPS = 4;
constexpr float POLE_HEIGHT = 150, BANNER_TOP = -146, BANNER_BOTTOM = -106, STRIP = 15, TAIL = 8;

Model FlagGeometry(u32 flag) {
    Model f;
    Mesh pole, foot, finial, cloth;
    pole.Cone(0, 0, 0, -POLE_HEIGHT, 1.6f, 1.2f, 6, 1, 3, 0);
    f.Add(pole, T_POLE, 0);
    foot.Cone(0, 0, 1, -4, 5, 3.5f, 6, 1, 0.3f, 0);
    f.Add(foot, T_IRON, 0);
    finial.Cone(0, 0, -POLE_HEIGHT, -POLE_HEIGHT - 7, 2.6f, 0, 6, 1, 1, 0);
    f.Add(finial, T_BRASS, 0);
    // The cloth in strips, each on its own node; the last one forked.
    const float mid = (BANNER_TOP + BANNER_BOTTOM) / 2;
    for (u32 s = 0; s < BANNER_STRIPS; ++s) {
        const float x0 = 1.6f + STRIP * (float)s, x1 = x0 + STRIP;
        const float u0 = (float)s / BANNER_STRIPS, u1 = (float)(s + 1) / BANNER_STRIPS;
        for (const float side : {-1.0f, 1.0f}) {
            const float n[3] = {0, side, 0};
            if (s + 1 < BANNER_STRIPS) {
                const float p[4][3] = {{x0, 0, BANNER_TOP}, {x1, 0, BANNER_TOP}, {x1, 0, BANNER_BOTTOM}, {x0, 0, BANNER_BOTTOM}};
                const float uv[4][2] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
                Quad(cloth, p, uv, n);
                continue;
            }
            const float uNotch = u1 - (u1 - u0) * TAIL / STRIP;
            const u16 a = cloth.Vert(x0, 0, BANNER_TOP, n, u0, 0), b = cloth.Vert(x1, 0, BANNER_TOP, n, u1, 0),
                      c = cloth.Vert(x1 - TAIL, 0, mid, n, uNotch, 0.5f), d = cloth.Vert(x1, 0, BANNER_BOTTOM, n, u1, 1),
                      e = cloth.Vert(x0, 0, BANNER_BOTTOM, n, u0, 1);
            cloth.Tri(a, b, c);
            cloth.Tri(a, c, e);
            cloth.Tri(e, c, d);
        }
        f.Add(cloth, T_BANNER + flag, 1 + s);
    }
    return f;
}

Desc FlagSkeleton() {
    Desc d;
    d.finalPop = (i32)BANNER_STRIPS + 1;
    d.cylinders = {{0, 30, POLE_HEIGHT + 7, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0)};
    for (u32 s = 0; s < BANNER_STRIPS; ++s)
        d.nodes.push_back(ModelWriteSkeletonNode(1.6f + STRIP * (float)s, 0, (BANNER_TOP + BANNER_BOTTOM) / 2, 0));
    // A wave runs out along the cloth, each strip a little behind the one
    // before it and swinging wider.
    const auto wave = [](float t, std::vector<NodePose>& nodes) {
        for (u32 s = 1; s <= BANNER_STRIPS; ++s)
            nodes[s].angle = (0.12f + 0.05f * (float)s) * std::sin(2 * PI * (t - 0.17f * (float)s));
    };
    std::vector<std::array<float, 3>> axes(d.nodes.size(), {0, 0, 1});
    Animate(d, axes, {{0x5C3E0006, 2.0f, {}, wave}});
    return d;
}

// --- the files ---

struct Piece {
    u32 fileId;
    Model model;
    Desc skeleton;
};

std::vector<Piece> Pieces() {
    std::vector<Piece> out = {{MODEL_WRITE_CHEST, ChestGeometry(), ChestSkeleton()},
                              {MODEL_WRITE_ITEM_DROP, PouchGeometry(), PouchSkeleton()},
                              {MODEL_WRITE_ITEM_MARKER, MarkerGeometry(), MarkerSkeleton()},
                              {MODEL_WRITE_TARGET_CURSOR, CursorGeometry(), CursorSkeleton()},
                              {MODEL_WRITE_STEP_DUST, DustGeometry(T_BURLAP), DustSkeleton()},
                              {MODEL_WRITE_STEP_SAND, DustGeometry(T_SAND), DustSkeleton()},
                              {MODEL_WRITE_WATER_SPLASH, SplashGeometry(), SplashSkeleton()},
                              {MODEL_WRITE_WATER_WAKE, WakeGeometry(), WakeSkeleton()}};
    for (u32 flag = 0; flag < std::size(MODEL_WRITE_MAP_FLAGS); ++flag)
        out.push_back({MODEL_WRITE_MAP_FLAGS[flag], FlagGeometry(flag), FlagSkeleton()});
    return out;
}

}  // namespace gadgets
}  // namespace

std::vector<ModelWritePropFile> ModelWriteGadgetModels(bool packed) {
    using namespace gadgets;
    std::vector<ModelWritePropFile> out;
    for (const Piece& piece : Pieces()) {
        const Model& m = piece.model;
        const ModelWriteSceneModel scene =
            ModelWriteSceneFile(ModelWriteSceneGeometry(m.mtls, m.geosets), piece.skeleton, m.textures);
        const std::vector<u8> expanded = ModelWriteSceneExpanded(scene);
        const Desc::Cylinder& bound = piece.skeleton.cylinders[0];
        const std::vector<u8> collision = ModelWriteCylinderCollision(bound.radius, bound.top);
        out.push_back(ModelWritePropFileOf(piece.fileId, expanded, collision, piece.skeleton, m.textures, packed));
    }
    return out;
}


std::vector<std::pair<u32, std::vector<u8>>> ModelWriteGadgetTextures() {
    using namespace gadgets;
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (u32 t = 0; t < T_BANNER; ++t)
        out.push_back({MODEL_WRITE_GADGET_TEXTURES + t, ModelWriteTga(TEX, TEXELS[t])});
    for (s_banner = 0; s_banner < 4; ++s_banner)
        out.push_back({MODEL_WRITE_GADGET_TEXTURES + T_BANNER + s_banner, ModelWriteTga(TEX, Banner)});
    for (u32 t = T_STEEL; t < T_COUNT; ++t)
        out.push_back({MODEL_WRITE_GADGET_TEXTURES + t, ModelWriteTga(TEX, ITEM_TEXELS[t - T_STEEL])});
    return out;
}

bool ModelWriteGadgetsToArchive(HandleRec* archive) {
    return ModelWriteFilesToArchive(archive, ModelWriteGadgetModels(true), ModelWriteGadgetModels(false),
                                    ModelWriteGadgetTextures());
}
