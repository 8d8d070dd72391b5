// The townsfolk's figure as the agent views show it: a swordsman of tapered
// blocks on eleven bones that idles, walks, runs, steps aside and back,
// turns on the spot, swings, draws a bow, casts, flinches and dies, under
// the sequence ids the character views ask for; and the small models the
// views hang on it: an arrow, three hit sparks and a level-up column.
//
// Units are 40 a metre, -z is up, the figure stands on its origin and faces +y.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"
#include "ModelWriteMesh.h"

namespace {
// Named so that its names stay apart from the other writers' in a batch.
namespace figure {

using Desc = ModelWriteSkeletonDesc;
using Mesh = ModelWriteMesh;
using Geoset = ModelWriteGeoset;

constexpr float PI = MODEL_WRITE_PI;
constexpr u32 SECOND = 100000;  // model time units
constexpr u32 TEX = 64;
constexpr u32 SPARK_SEQUENCE = 0x5C3E0002;
// Sparks fly where a blow lands: chest high on a figure standing at the spark's origin.
constexpr float SPARK_HEIGHT = -40;

// --- bones ---

enum Bone : u32 {
    PELVIS, SPINE, HEAD, ARM_L, FOREARM_L, ARM_R, FOREARM_R, THIGH_L, SHIN_L, THIGH_R, SHIN_R, BONES
};
// Joints in model space, and how many levels each bone climbs from the one
// before it to find its parent: pelvis { spine { head, arm { forearm },
// arm { forearm } }, thigh { shin }, thigh { shin } }.
constexpr float JOINT[BONES][3] = {{0, 0, -40},   {0, 0, -47},     {0, 0, -65},     {-10, 0, -62},
                                   {-10.5f, 0, -51}, {10, 0, -62}, {10.5f, 0, -51}, {-4, 0, -40},
                                   {-4, 0, -21},  {4, 0, -40},     {4, 0, -21}};
constexpr u32 POP[BONES] = {0, 0, 0, 1, 0, 2, 0, 3, 0, 2, 0};
constexpr u32 FINAL_POP = 3;

// --- link points (offsets from their bone's joint) ---

constexpr u32 KEY_RIGHT_HAND = 0x5F19EA9B;
constexpr u32 KEY_LEFT_HAND = 0x0932B878;
constexpr u32 KEY_TRAIL = 0x5D820664;     // two points along the blade: a weapon trail's edges
constexpr u32 KEY_LAUNCH = 0xAFF10225;    // where a missile leaves the figure
constexpr u32 KEY_OVERHEAD = 36543;       // a marker over the head
constexpr u32 KEY_HEAD = 0x9A20;          // the face: portraits and close-ups aim at it
constexpr u32 KEY_CENTRE = 0;             // the middle of the chest

// The sword leaves the fist forward and down at this angle below the
// horizon; the idle's bent elbow raises it to a guard.
constexpr float BLADE_DROP = 0.85f;
constexpr float GRIP[3] = {0, 1, 10};  // the fist, below the elbow

// --- poses ---

struct Pose {
    float rot[BONES][3] = {};  // radians about x (a limb swings forward when negative), y, z
    float lift[3] = {};        // the pelvis's offset
};
using Clip = std::function<Pose(float t)>;  // t from 0 to 1 over the clip

float Sq(float v) {
    return v * v;
}
float Pos(float v) {
    return v > 0 ? v : 0;
}
// Eases 0..1 in and out.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// The value of a chain of keys {time, value} at t, eased between them.
float Keys(std::initializer_list<std::pair<float, float>> keys, float t) {
    const auto* k = keys.begin();
    if (t <= k->first)
        return k->second;
    for (; k + 1 != keys.end(); ++k)
        if (t <= (k + 1)->first)
            return k->second + ((k + 1)->second - k->second) * Ease((t - k->first) / ((k + 1)->first - k->first));
    return k->second;
}

// Arms at rest: a little away from the body, the sword arm's elbow bent so
// that the blade points ahead.
void Rest(Pose& p) {
    p.rot[ARM_L][1] = -0.08f;
    p.rot[ARM_R][1] = 0.08f;
    p.rot[FOREARM_L][0] = -0.2f;
    p.rot[ARM_R][0] = -0.1f;
    p.rot[FOREARM_R][0] = -0.55f;
}

Pose Idle(float t) {
    Pose p;
    Rest(p);
    const float s = std::sin(2 * PI * t);
    p.rot[SPINE][0] = 0.025f * s;  // breathing
    p.rot[HEAD][0] = -0.03f * s;
    p.rot[ARM_L][0] = 0.03f * s;
    p.lift[2] = 0.3f * s;
    return p;
}

// Looks left, then right, then ahead again.
Pose Look(float t) {
    Pose p = Idle(t);
    const float turn = Keys({{0, 0}, {0.2f, 0.7f}, {0.45f, 0.7f}, {0.65f, -0.6f}, {0.85f, -0.6f}, {1, 0}}, t);
    p.rot[HEAD][2] = turn;
    p.rot[SPINE][2] = 0.2f * turn;
    p.rot[ARM_L][1] = -0.08f - 0.1f * std::fabs(turn);
    return p;
}

// Knees bent, the sword up before the chest, the free hand on guard.
Pose Ready(float t) {
    Pose p;
    const float s = std::sin(2 * PI * t);
    p.rot[THIGH_L][0] = -0.35f;
    p.rot[THIGH_R][0] = 0.05f;
    p.rot[SHIN_L][0] = 0.45f;
    p.rot[SHIN_R][0] = 0.4f;
    p.rot[THIGH_L][1] = -0.12f;
    p.rot[THIGH_R][1] = 0.12f;
    p.lift[2] = 2.5f + 0.5f * s;
    p.rot[SPINE][0] = -0.12f + 0.02f * s;
    p.rot[SPINE][2] = -0.2f;
    p.rot[HEAD][2] = 0.2f;
    p.rot[ARM_R][0] = -0.7f;
    p.rot[FOREARM_R][0] = -0.9f;
    p.rot[ARM_R][1] = 0.15f;
    p.rot[ARM_L][0] = -0.45f;
    p.rot[FOREARM_L][0] = -1.2f;
    p.rot[ARM_L][1] = -0.2f;
    return p;
}

// A stride: thigh swing, knee bend, arm swing, body bob and lean; back
// walks it backwards.
Pose Stride(float t, float thigh, float knee, float arm, float elbow, float bob, float lean, bool back = false) {
    Pose p;
    Rest(p);
    const float a = 2 * PI * (back ? 1 - t : t), s = std::sin(a), c = std::cos(a);
    p.rot[THIGH_L][0] = -thigh * s;
    p.rot[THIGH_R][0] = thigh * s;
    // The knee folds while the leg swings through.
    p.rot[SHIN_L][0] = knee * Sq(Pos(c)) + 0.1f;
    p.rot[SHIN_R][0] = knee * Sq(Pos(-c)) + 0.1f;
    p.rot[ARM_L][0] = arm * s;
    p.rot[ARM_R][0] = -0.1f - 0.5f * arm * s;
    p.rot[FOREARM_L][0] = -elbow;
    p.rot[FOREARM_R][0] = -std::max(elbow, 0.55f);
    p.rot[SPINE][0] = lean;
    p.rot[SPINE][2] = 0.1f * s;
    p.rot[PELVIS][2] = -0.06f * s;
    p.lift[2] = bob * Sq(s) - bob * 0.5f;
    return p;
}

Pose Walk(float t) {
    return Stride(t, 0.45f, 0.8f, 0.35f, 0.25f, 1.2f, -0.04f);
}
Pose Run(float t) {
    return Stride(t, 0.85f, 1.5f, 0.7f, 1.25f, 2.5f, -0.25f);
}
Pose Backward(float t) {
    return Stride(t, 0.35f, 0.6f, 0.2f, 0.3f, 1.0f, 0.06f, true);
}

// Side steps: the leading leg opens, the other closes up to it.
Pose Strafe(float t, float side) {
    Pose p;
    Rest(p);
    const float open = Keys({{0, 0}, {0.5f, 1}, {1, 0}}, t), s = std::sin(2 * PI * t);
    p.rot[side > 0 ? THIGH_R : THIGH_L][1] = side * 0.35f * open;
    p.rot[side > 0 ? THIGH_L : THIGH_R][1] = -side * 0.12f * open;
    p.rot[side > 0 ? SHIN_R : SHIN_L][0] = 0.5f * Pos(s);
    p.rot[side > 0 ? SHIN_L : SHIN_R][0] = 0.5f * Pos(-s);
    p.rot[SPINE][1] = -side * 0.05f * open;
    p.lift[2] = 1.2f * std::fabs(s) - 0.6f;
    return p;
}

// Stepping on the spot while the body turns.
Pose Turn(float t) {
    Pose p;
    Rest(p);
    const float s = std::sin(2 * PI * t);
    p.rot[THIGH_L][0] = -0.3f * Pos(s);
    p.rot[THIGH_R][0] = -0.3f * Pos(-s);
    p.rot[SHIN_L][0] = 0.6f * Pos(s);
    p.rot[SHIN_R][0] = 0.6f * Pos(-s);
    p.rot[SPINE][2] = 0.08f * s;
    p.lift[2] = -0.8f * std::fabs(s);
    return p;
}

// Overhead: the sword goes up behind the head, comes down with a lunge
// (the impact), rises a little and chops again, then back to guard.
Pose Overhead(float t) {
    Pose p = Ready(0);
    p.rot[ARM_R][0] = Keys({{0, -0.7f}, {0.3f, -2.9f}, {0.45f, -0.7f}, {0.6f, -1.7f}, {0.75f, -0.6f}, {1, -0.7f}}, t);
    p.rot[FOREARM_R][0] = Keys({{0, -0.9f}, {0.3f, -0.9f}, {0.45f, 0.0f}, {0.6f, -0.5f}, {0.75f, 0.0f}, {1, -0.9f}}, t);
    const float lunge = Keys({{0, 0}, {0.3f, 0.1f}, {0.45f, 1}, {0.8f, 1}, {1, 0}}, t);
    p.rot[SPINE][0] = -0.12f + 0.2f * Keys({{0, 0}, {0.3f, -1}, {0.45f, 1}, {0.8f, 0.6f}, {1, 0}}, t);
    p.rot[THIGH_L][0] = -0.35f - 0.3f * lunge;
    p.rot[THIGH_R][0] = 0.05f + 0.25f * lunge;
    p.lift[2] = 2.5f + 2.5f * lunge;
    p.lift[1] = 5 * lunge;
    return p;
}

// A level cut from right to left across the body, and a backhand.
Pose Sweep(float t) {
    Pose p = Ready(0);
    const float across = Keys({{0, 0}, {0.3f, 1}, {0.45f, -1}, {0.6f, -1.1f}, {0.75f, 0.4f}, {1, 0}}, t);
    p.rot[SPINE][2] = -0.2f + 0.6f * across;
    p.rot[ARM_R][0] = Keys({{0, -0.7f}, {0.25f, -1.5f}, {0.8f, -1.5f}, {1, -0.7f}}, t);
    p.rot[ARM_R][2] = 0.6f * across;
    p.rot[FOREARM_R][0] = Keys({{0, -0.9f}, {0.25f, -0.2f}, {0.8f, -0.2f}, {1, -0.9f}}, t);
    p.rot[ARM_L][0] = -0.3f;
    p.rot[FOREARM_L][0] = -0.8f;
    return p;
}

// Turned side-on, the left arm out straight, the right hand draws back to
// the cheek (the nock), holds, and lets go (the release).
Pose Draw(float t) {
    Pose p = Ready(0);
    const float up = Keys({{0, 0}, {0.25f, 1}, {0.9f, 1}, {1, 0}}, t);
    const float pull = Keys({{0, 0}, {0.25f, 0}, {0.6f, 1}, {0.85f, 1}, {0.9f, 0.3f}, {1, 0}}, t);
    p.rot[SPINE][2] = -0.2f - 0.6f * up;
    p.rot[HEAD][2] = 0.2f + 0.6f * up;
    p.rot[ARM_L][0] = -0.45f - 1.1f * up;
    p.rot[FOREARM_L][0] = -1.2f + 1.2f * up;
    p.rot[ARM_L][2] = 0.3f * up;
    p.rot[ARM_R][0] = -0.7f - 0.8f * up;
    p.rot[ARM_R][2] = 0.5f * pull;
    p.rot[FOREARM_R][0] = -0.9f - 1.3f * pull;
    return p;
}

// Both hands rise, hold the spell overhead, and thrust it out (the release).
Pose Cast(float t) {
    Pose p;
    Rest(p);
    const float up = Keys({{0, 0}, {0.45f, 1}, {0.6f, 1}, {0.7f, 0.4f}, {1, 0}}, t);
    const float thrust = Keys({{0, 0}, {0.6f, 0}, {0.7f, 1}, {0.85f, 1}, {1, 0}}, t);
    for (Bone arm : {ARM_L, ARM_R}) {
        p.rot[arm][0] = -2.6f * up - 1.3f * thrust;
        p.rot[arm][1] = (arm == ARM_L ? -1.0f : 1.0f) * (0.25f * up + 0.05f);
    }
    p.rot[FOREARM_L][0] = -0.3f * up;
    p.rot[FOREARM_R][0] = -0.55f + 0.3f * up;
    p.rot[HEAD][0] = 0.3f * up;
    p.rot[SPINE][0] = 0.1f * up - 0.15f * thrust;
    p.lift[2] = -1.5f * up;
    return p;
}

// Struck: the body rocks back and the arms fly out, then it recovers.
Pose Flinch(float t) {
    Pose p;
    Rest(p);
    const float hit = Keys({{0, 0}, {0.2f, 1}, {1, 0}}, t);
    p.rot[SPINE][0] = 0.4f * hit;
    p.rot[HEAD][0] = 0.35f * hit;
    p.rot[ARM_L][1] = -0.08f - 0.5f * hit;
    p.rot[ARM_R][1] = 0.08f + 0.4f * hit;
    p.rot[THIGH_L][0] = 0.15f * hit;
    p.rot[SHIN_L][0] = 0.3f * hit;
    p.lift[1] = -4 * hit;
    p.lift[2] = 1.5f * hit;
    return p;
}

// Falls on the back: knees give, the body tips over and lies still.
Pose Dying(float t) {
    Pose p;
    Rest(p);
    const float sag = Keys({{0, 0}, {0.3f, 1}, {0.6f, 0.5f}, {1, 0}}, t);
    const float fall = Keys({{0, 0}, {0.25f, 0.05f}, {0.8f, 1}, {1, 1}}, t);
    p.rot[THIGH_L][0] = -0.5f * sag;
    p.rot[THIGH_R][0] = -0.3f * sag;
    p.rot[SHIN_L][0] = 1.0f * sag;
    p.rot[SHIN_R][0] = 0.8f * sag;
    p.rot[PELVIS][0] = -1.5f * fall;
    p.rot[SPINE][0] = 0.2f * sag;
    p.rot[HEAD][0] = 0.3f * sag - 0.2f * fall;
    p.rot[HEAD][2] = 0.5f * fall;
    p.rot[ARM_L][1] = -0.08f - 0.9f * fall;
    p.rot[ARM_R][1] = 0.08f + 0.7f * fall;
    p.rot[FOREARM_R][0] = -0.55f + 0.4f * fall;
    p.lift[1] = -12 * fall;
    p.lift[2] = 6 * sag + 30 * fall;
    return p;
}
// --- the clips on the timeline and the ids that play them ---

struct ClipDesc {
    Clip pose;
    float seconds;
    float speed;  // the sequence record's value: ground speed of a movement
    std::vector<std::pair<float, u8>> events;  // {fraction, event key}
    std::vector<u32> animations;  // the animation ids that play it
};

// Events that the character views time their work by: a footfall of each
// foot, the swing's impact and its second strike, the bow's nock, the
// spell's release.
constexpr u8 EVENT_IMPACT = 1, EVENT_STEP_LEFT = 2, EVENT_STEP_RIGHT = 6, EVENT_NOCK = 19, EVENT_SECOND = 21;

std::vector<ClipDesc> Clips() {
    const std::vector<std::pair<float, u8>> steps = {{0.25f, EVENT_STEP_LEFT}, {0.75f, EVENT_STEP_RIGHT}};
    return {
        {Idle, 3.0f, 0, {}, {0x33E48DF5, 0x33E48D3C, 0x33E46F23}},
        {Look, 3.0f, 0, {}, {0x372F7BDC, 0x370D234D, 0x33E46E31}},
        {Ready, 1.6f, 0, {}, {0x3712868A, 0x37128598}},
        {Walk, 1.1f, 110, steps, {0x365BE353}},
        {Run, 0.66f, 300, steps, {0x365BEA51, 0x365BD0E4, 0x37136D6F, 0x372D0C35, 0x371386DC, 0x372D25A2, 0x365BF223}},
        {Backward, 1.2f, 90, steps, {0x337428C9, 0x3712C1C2, 0x372C6088}},
        {[](float t) { return Strafe(t, 1); }, 0.8f, 120, steps, {0x304FEF53}},
        {[](float t) { return Strafe(t, -1); }, 0.8f, 120, steps, {0x304ED229}},
        {Turn, 0.8f, 0, {}, {0x36FF1A97, 0x304FEF10}},
        {Overhead, 1.0f, 0, {{0.45f, EVENT_IMPACT}, {0.75f, EVENT_SECOND}}, {0x337C96C1}},
        {Sweep, 1.0f, 0, {{0.45f, EVENT_IMPACT}, {0.75f, EVENT_SECOND}}, {0x3001DCFE, 0x3011E7B1}},
        {Draw, 1.2f, 0, {{0.6f, EVENT_NOCK}, {0.9f, EVENT_IMPACT}}, {0x34D2901F}},
        {Cast, 1.2f, 0, {{0.7f, EVENT_IMPACT}},
         {0x30321B82, 0x3158BD67, 0x36557AF2, 0x3719E6E0, 0x34249693, 0x35621277, 0x30398267, 0x3160244C, 0x305009BE,
          0x3176ABA3, 0x37306E37}},
        {Flinch, 0.5f, 0, {}, {0x31B7057B, 0x372F7CCE, 0x300025FB, 0x370D243F}},
        // The dead lie at its end: they play it held there.
        {Dying, 1.4f, 0, {}, {0x30213BC4}},
    };
}
constexpr u32 KEYS_PER_SECOND = 12;
constexpr u32 GAP = 10000;
// Animation sets by letter index: u (the bare-handed and one-handed stance)
// and s (the swordsman's).
constexpr u32 SETS[] = {19, 17};

void AddQuat(Desc::Track& t, u32 time, const float angles[3]) {
    // x, then y, then z; the bones turn the other way round from these
    // axes, so the poses' signs read as their comments say.
    const float e[3] = {-angles[0], -angles[1], -angles[2]};
    const float cx = std::cos(e[0] / 2), sx = std::sin(e[0] / 2), cy = std::cos(e[1] / 2), sy = std::sin(e[1] / 2),
                cz = std::cos(e[2] / 2), sz = std::sin(e[2] / 2);
    const float q[4] = {cz * cy * sx - sz * sy * cx, cz * sy * cx + sz * cy * sx, sz * cy * cx - cz * sy * sx,
                        cz * cy * cx + sz * sy * sx};
    t.times.push_back(time);
    t.values.insert(t.values.end(), q, q + 4);
}

// Sequences sorted by id, as the model searches them.
Desc FigureSkeleton() {
    Desc d;
    d.flags = 0x2;
    d.finalPop = (i32)FINAL_POP;
    d.cylinders = {{0, 36.0f, 76.0f, 0.0f}};
    struct Point {
        Bone bone;
        u32 key;
        float x, y, z;
    };
    const float grip[3] = {GRIP[0], GRIP[1], GRIP[2]};
    auto along = [&](float l, u32 k) {
        const float dir[3] = {0, std::cos(BLADE_DROP), std::sin(BLADE_DROP)};
        return grip[k] + l * dir[k];
    };
    const std::vector<Point> points = {
        {SPINE, KEY_CENTRE, 0, 2, -10},
        {HEAD, KEY_OVERHEAD, 0, 0, -16},
        {HEAD, KEY_HEAD, 0, 0, -3},
        {FOREARM_L, KEY_LEFT_HAND, grip[0], grip[1], grip[2]},
        {FOREARM_L, KEY_LAUNCH, 0, 4, 10},
        {FOREARM_R, KEY_RIGHT_HAND, grip[0], grip[1], grip[2]},
        {FOREARM_R, KEY_TRAIL, along(6, 0), along(6, 1), along(6, 2)},
        {FOREARM_R, KEY_TRAIL, along(33, 0), along(33, 1), along(33, 2)},
    };
    for (u32 b = 0; b < BONES; ++b) {
        u32 count = 0;
        for (const Point& p : points)
            if (p.bone == b) {
                d.actionPoints.push_back({p.key, p.x, p.y, p.z, b, 0});
                ++count;
            }
        d.nodes.push_back(ModelWriteSkeletonNode(JOINT[b][0], JOINT[b][1], JOINT[b][2], POP[b], count));
    }
    struct Placed {
        u32 id, start, end, firstMarker, endMarker;
        float speed;
    };
    std::vector<Placed> placed;
    u32 at = 0;
    auto lay = [&](const ClipDesc& clip, const std::vector<u32>& ids) {
        const u32 length = (u32)std::lround(clip.seconds * SECOND);
        const u32 keys = std::max(4u, (u32)std::lround(clip.seconds * KEYS_PER_SECOND));
        for (u32 k = 0; k <= keys; ++k) {
            const float t = (float)k / (float)keys;
            const u32 time = at + (u32)std::lround(t * (float)length);
            const Pose pose = clip.pose(t);
            for (u32 b = 0; b < BONES; ++b)
                AddQuat(d.nodes[b].rotation, time, pose.rot[b]);
            Desc::Track& lift = d.nodes[PELVIS].translation;
            lift.times.push_back(time);
            lift.values.insert(lift.values.end(), pose.lift, pose.lift + 3);
        }
        const u32 firstMarker = (u32)d.markers.size();
        // Event times count from the sequence's own start.
        for (const auto& [fraction, key] : clip.events)
            d.markers.push_back({(u32)std::lround(fraction * (float)length), key});
        for (u32 n : ids)
            for (u32 letter : SETS)
                placed.push_back({0xE0000000u + 23u * n + letter, at, at + length, firstMarker,
                                  (u32)d.markers.size(), clip.speed});
        at += length + GAP;
    };
    for (const ClipDesc& clip : Clips())
        lay(clip, clip.animations);
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.id < b.id; });
    for (const Placed& p : placed)
        d.sequences.push_back({0, p.id, p.start, p.end, (u8)p.firstMarker, (u8)p.endMarker, 0, p.speed});
    return d;
}


// --- the body ---

enum FigureTexture : u32 { T_TUNIC, T_CLOTH, T_SKIN, T_LEATHER, T_STEEL, T_HAIR, T_GLOW, T_FLETCH, T_TRIM, T_COUNT };

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void Normalize(float v[3]) {
    const float l = ModelWriteLength(v);
    for (u32 k = 0; k < 3; ++k)
        v[k] /= l;
}

// A tapered block from a to b: w by d at a, w1 by d1 at b; its width runs
// along x (or along y when it lies along x).
void Limb(Mesh& m, const float a[3], const float b[3], float w, float d, float w1, float d1) {
    float axis[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    Normalize(axis);
    float across[3] = {1, 0, 0};
    if (std::fabs(axis[0]) > 0.9f)
        across[0] = 0, across[1] = 1;
    const float dot = across[0] * axis[0] + across[1] * axis[1] + across[2] * axis[2];
    for (u32 k = 0; k < 3; ++k)
        across[k] -= dot * axis[k];
    Normalize(across);
    float deep[3];
    Cross(axis, across, deep);
    float corner[8][3];
    for (u32 i = 0; i < 8; ++i) {
        const bool top = i >= 4;
        const float* base = top ? b : a;
        const float hw = (top ? w1 : w) / 2, hd = (top ? d1 : d) / 2;
        const float sw = (i & 1) ? hw : -hw, sd = (i & 2) ? hd : -hd;
        for (u32 k = 0; k < 3; ++k)
            corner[i][k] = base[k] + sw * across[k] + sd * deep[k];
    }
    const float inside[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    static const u8 faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        m.Face({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]}, inside, 1.0f / 16);
}

// A vertical piece from z0 up to z1 round (x, y).
void Upright(Mesh& m, float x, float y, float z0, float z1, float w, float d, float w1, float d1) {
    const float a[3] = {x, y, z0}, b[3] = {x, y, z1};
    Limb(m, a, b, w, d, w1, d1);
}

// Pieces of one texture, each bound to its bone.
struct Part {
    Mesh mesh;
    std::vector<u32> bones;  // per vertex

    void Bind(u32 bone) { bones.resize(mesh.g.vertices.size(), bone); }
    // The geoset with its vertices in bone order, one vertex group a bone used.
    Geoset Done(u32 material) {
        std::vector<u32> order(mesh.g.vertices.size());
        for (u32 i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return bones[a] < bones[b]; });
        std::vector<u16> remap(order.size());
        Geoset g;
        std::vector<u32> used;
        for (u32 i = 0; i < order.size(); ++i) {
            remap[order[i]] = (u16)i;
            ModelWriteVertex v = mesh.g.vertices[order[i]];
            if (used.empty() || used.back() != bones[order[i]])
                used.push_back(bones[order[i]]);
            v.group = (u32)used.size() - 1;
            g.vertices.push_back(v);
        }
        for (u16 i : mesh.g.levels[0])
            g.levels[0].push_back(remap[i]);
        g.levels[1] = g.levels[2] = g.levels[0];
        for (u32 bone : used)
            g.groups.push_back({bone});
        g.material = material;
        return g;
    }
};

struct Figure {
    Part parts[T_COUNT];
    void Add(FigureTexture t, u32 bone, const std::function<void(Mesh&)>& build) {
        build(parts[t].mesh);
        parts[t].Bind(bone);
    }
};

std::vector<u8> FigureGeometry(std::vector<u32>* textures) {
    Figure f;
    // Legs: breeches to the knee, hose below, boots.
    for (float side : {-1.0f, 1.0f}) {
        const u32 thigh = side < 0 ? THIGH_L : THIGH_R, shin = side < 0 ? SHIN_L : SHIN_R;
        const float x = 4 * side;
        f.Add(T_CLOTH, thigh, [&](Mesh& m) { Upright(m, x, 0, -20, -41, 5.5f, 6.5f, 6.5f, 7.5f); });
        f.Add(T_CLOTH, shin, [&](Mesh& m) { Upright(m, x, 0, -6, -22, 4.5f, 5, 5.2f, 5.8f); });
        f.Add(T_LEATHER, shin, [&](Mesh& m) {
            Upright(m, x, 0, -3, -11, 5.4f, 6, 5.6f, 6.2f);
            Upright(m, x, 1.5f, 0, -4, 5.6f, 9.5f, 5.4f, 9);
        });
    }
    // Hips, belt and the tunic's skirt; the chest broadening to the shoulders.
    f.Add(T_TUNIC, PELVIS, [](Mesh& m) { Upright(m, 0, 0, -34, -46, 16, 9.5f, 14.5f, 9); });
    f.Add(T_LEATHER, PELVIS, [](Mesh& m) {
        Upright(m, 0, 0, -42, -45, 15.4f, 9.8f, 15.2f, 9.6f);
        Upright(m, 2, 4.9f, -41.5f, -45.5f, 3, 0.8f, 3, 0.8f);  // the buckle
    });
    f.Add(T_TRIM, PELVIS, [](Mesh& m) { Upright(m, 0, 0, -33.5f, -36, 16.4f, 9.9f, 16.3f, 9.8f); });
    f.Add(T_TRIM, SPINE, [](Mesh& m) { Upright(m, 0, 0, -63.5f, -64.5f, 9, 7, 8.6f, 6.6f); });
    f.Add(T_TUNIC, SPINE, [](Mesh& m) {
        Upright(m, 0, 0, -45, -58, 14.4f, 9, 17, 10);
        Upright(m, 0, 0, -58, -64, 17, 10, 15, 8.5f);
    });
    f.Add(T_SKIN, HEAD, [](Mesh& m) {
        Upright(m, 0, 0, -62, -67, 4.6f, 4.6f, 4.4f, 4.4f);   // neck
        Upright(m, 0, 0.3f, -66, -75, 7.4f, 8.2f, 7.8f, 8.6f);  // head
        Upright(m, 0, 4.6f, -69, -72.5f, 1.4f, 1.4f, 1.2f, 1.8f);  // nose
    });
    f.Add(T_HAIR, HEAD, [](Mesh& m) {
        Upright(m, 0, -0.4f, -72.5f, -77, 8.4f, 9.2f, 7, 7.6f);
        Upright(m, 0, -3.8f, -67, -73, 8, 2.2f, 8.4f, 2.6f);  // at the back
    });
    // Arms: sleeves to the elbow, bare forearms, gloves.
    for (float side : {-1.0f, 1.0f}) {
        const u32 arm = side < 0 ? ARM_L : ARM_R, fore = side < 0 ? FOREARM_L : FOREARM_R;
        const float x = 10.2f * side;
        f.Add(T_TUNIC, arm, [&](Mesh& m) { Upright(m, x, 0, -50.5f, -64, 4.4f, 4.8f, 5.2f, 5.4f); });
        f.Add(T_TRIM, arm, [&](Mesh& m) { Upright(m, x, 0, -50, -52, 4.7f, 5.1f, 4.7f, 5.1f); });
        f.Add(T_SKIN, fore, [&](Mesh& m) { Upright(m, x + 0.3f * side, 0.3f, -43, -51.5f, 3.4f, 3.6f, 4, 4.2f); });
        f.Add(T_LEATHER, fore, [&](Mesh& m) { Upright(m, x + 0.3f * side, 0.6f, -38.5f, -44, 3.8f, 4.4f, 4.2f, 4.4f); });
    }
    // The sword in the right fist: grip, crossguard, blade.
    f.Add(T_STEEL, FOREARM_R, [](Mesh& m) {
        const float fist[3] = {JOINT[FOREARM_R][0] + GRIP[0], JOINT[FOREARM_R][1] + GRIP[1],
                               JOINT[FOREARM_R][2] + GRIP[2]};
        const float dir[3] = {0, std::cos(BLADE_DROP), std::sin(BLADE_DROP)};
        auto at = [&](float l, float out[3]) {
            for (u32 k = 0; k < 3; ++k)
                out[k] = fist[k] + l * dir[k];
        };
        float a[3], b[3];
        at(-4, a);
        at(3, b);
        Limb(m, a, b, 1.4f, 1.4f, 1.4f, 1.4f);  // grip and pommel
        at(3, a);
        at(4.2f, b);
        Limb(m, a, b, 8, 1.6f, 8, 1.6f);  // crossguard
        at(4.2f, a);
        at(30, b);
        Limb(m, a, b, 2.2f, 0.7f, 1.8f, 0.5f);
        at(30, a);
        at(34, b);
        Limb(m, a, b, 1.8f, 0.5f, 0.1f, 0.1f);  // the point
    });
    std::vector<ModelWriteMaterial> mtls;
    std::vector<Geoset> geosets;
    for (u32 t = 0; t < T_COUNT; ++t) {
        if (f.parts[t].mesh.g.vertices.empty())
            continue;
        geosets.push_back(f.parts[t].Done((u32)mtls.size()));
        mtls.push_back({0x0, 1, 0, (u8)mtls.size()});
        textures->push_back(MODEL_WRITE_FIGURE_TEXTURES + t);
    }
    return ModelWriteSceneGeometry(mtls, geosets);
}

// --- its textures ---

// Woollen cloth: a fine weave over blotchy dye.
float Weave(u32 x, u32 y, u32 seed) {
    const float n = ModelWriteFbm(x, y, TEX, 4, seed);
    const float w = ((x + y) % 4 < 2) ? 1.0f : 0.9f;
    return (0.8f + 0.2f * n) * w;
}
// A moss-green tunic.
u32 Tunic(u32 x, u32 y) {
    const float k = Weave(x, y, 301);
    return ModelWriteArgb(70 * k, 104 * k, 62 * k);
}
// Its ochre braid at the hem, the cuffs and the collar.
u32 Trim(u32 x, u32 y) {
    const float k = Weave(x, y, 371) * (0.85f + 0.15f * std::sin((float)x * 0.8f));
    return ModelWriteArgb(200 * k, 152 * k, 66 * k);
}
// Brown breeches and hose.
u32 Cloth(u32 x, u32 y) {
    const float k = Weave(x, y, 311);
    return ModelWriteArgb(104 * k, 82 * k, 60 * k);
}
u32 Skin(u32 x, u32 y) {
    const float k = 0.92f + 0.08f * ModelWriteFbm(x, y, TEX, 8, 321);
    return ModelWriteArgb(224 * k, 176 * k, 140 * k);
}
// Dark oiled leather with creases.
u32 Leather(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, TEX, 8, 331), c = ModelWriteNoise((float)x / 3, (float)y / 9, TEX / 3 + 1, 332);
    const float k = 0.7f + 0.2f * n + 0.1f * c;
    return ModelWriteArgb(88 * k, 58 * k, 36 * k);
}
// Bright steel with a gleam along it.
u32 Steel(u32 x, u32 y) {
    const float gleam = 0.5f + 0.5f * std::sin((float)(x + y) * 0.2f);
    const float k = 0.75f + 0.15f * gleam + 0.1f * ModelWriteFbm(x, y, TEX, 8, 341);
    return ModelWriteArgb(196 * k, 202 * k, 210 * k);
}
// Chestnut hair in strands.
u32 Hair(u32 x, u32 y) {
    const float strand = ModelWriteNoise((float)x / 2, (float)y / 16, TEX / 2 + 1, 351);
    const float k = 0.6f + 0.4f * strand;
    return ModelWriteArgb(120 * k, 70 * k, 36 * k);
}
// A soft warm glow, white at the heart (the sparks and the level-up's light).
u32 Glow(u32 x, u32 y) {
    const float dx = ((float)x + 0.5f) / (TEX / 2) - 1, dy = ((float)y + 0.5f) / (TEX / 2) - 1;
    const float d = std::fmin(1.0f, std::sqrt(dx * dx + dy * dy));
    const float k = (1 - d) * (1 - d);
    return ModelWriteArgb(255 * k, (200 + 40 * k) * k, (110 + 140 * k) * k);
}
// The arrow: a pale ash shaft, grey goose fletching at its end.
u32 Fletch(u32 x, u32 y) {
    const float n = ModelWriteNoise((float)x / 8, (float)y / 2, TEX / 8 + 1, 361);
    if (x < TEX / 4)
        return ModelWriteArgb(200 - 40 * n, 200 - 40 * n, 190 - 40 * n);
    return ModelWriteArgb(190 * (0.8f + 0.2f * n), 150 * (0.8f + 0.2f * n), 100 * (0.8f + 0.2f * n));
}
constexpr u32 (*TEXELS[T_COUNT])(u32, u32) = {Tunic, Cloth, Skin, Leather, Steel, Hair, Glow, Fletch, Trim};

// --- the small models ---

// Additive light seen from both sides, drawn after the solid models.
constexpr ModelWriteMaterial GLOW = {0x1 | 0x80, 8, 3, 0, 0};

// An arrow along +y, its point ahead: it flies as it is turned. A little
// longer and stouter than life, so that it reads in flight.
std::vector<u8> ArrowGeometry(std::vector<u32>* textures) {
    Mesh shaft, head;
    const float a[3] = {0, -26, 0}, b[3] = {0, 24, 0};
    Limb(shaft, a, b, 1.3f, 1.3f, 1.3f, 1.3f);
    for (float turn : {0.0f, PI / 2}) {  // two fletching vanes, crossed
        const float c = std::cos(turn) * 2.8f, s = std::sin(turn) * 2.8f;
        const float p0[3] = {-c, -26, -s}, p1[3] = {c, -26, s}, p2[3] = {c * 0.5f, -16, s * 0.5f},
                    p3[3] = {-c * 0.5f, -16, -s * 0.5f};
        const float in0[3] = {-s, -21, c}, in1[3] = {s, -21, -c};
        shaft.Face({p0, p1, p2, p3}, in0, 1.0f / 8);
        shaft.Face({p0, p1, p2, p3}, in1, 1.0f / 8);
    }
    const float h0[3] = {0, 24, 0}, h1[3] = {0, 31, 0};
    Limb(head, h0, h1, 2.8f, 1.2f, 0.05f, 0.05f);
    textures->push_back(MODEL_WRITE_FIGURE_TEXTURES + T_FLETCH);
    textures->push_back(MODEL_WRITE_FIGURE_TEXTURES + T_STEEL);
    return ModelWriteSceneGeometry({{0x0, 1, 0, 0}, {0x0, 1, 0, 1}}, {shaft.Done(0), head.Done(1)});
}

// A star of crossed glowing blades, r across, round a point at height z.
Geoset Burst(float r, u32 blades, float z) {
    Mesh m;
    for (u32 k = 0; k < blades; ++k) {
        const float a = PI * (float)k / (float)blades;
        const float c = std::cos(a) * r, s = std::sin(a) * r;
        const float p0[3] = {-c, -s, z}, p1[3] = {0, 0, z - r * 0.25f}, p2[3] = {c, s, z}, p3[3] = {0, 0, z + r * 0.25f};
        const float q0[3] = {-c, -s, z}, q1[3] = {-s * 0.25f, c * 0.25f, z}, q2[3] = {c, s, z},
                    q3[3] = {s * 0.25f, -c * 0.25f, z};
        // The glow's heart at each blade's middle.
        const float side[3] = {s, -c, 0}, up[3] = {0, 0, -1};
        for (const auto& [quad, n] : {std::pair{std::array{p0, p1, p2, p3}, side}, std::pair{std::array{q0, q1, q2, q3}, up}}) {
            const float uv[4][2] = {{0, 0.5f}, {0.5f, 0}, {1, 0.5f}, {0.5f, 1}};
            u16 v[4];
            for (u32 i = 0; i < 4; ++i)
                v[i] = m.Vert(quad[i][0], quad[i][1], quad[i][2], n, uv[i][0], uv[i][1]);
            m.Tri(v[0], v[1], v[2]);
            m.Tri(v[0], v[2], v[3]);
        }
    }
    return m.Done(0);
}

// A flash that swells and dies away, its node spinning.
Desc Flash(u32 seconds100, float spin, float peak, float height) {
    Desc d = ModelWriteStill(SPARK_SEQUENCE, 1, 24, 24 - height);
    d.nodes[0].pivot[2] = height;
    d.sequences[0].end = seconds100 * 1000;
    Desc::Track& scale = d.nodes[0].scale;
    Desc::Track& turn = d.nodes[0].rotation;
    const u32 end = seconds100 * 1000;
    for (u32 k = 0; k <= 8; ++k) {
        const float t = (float)k / 8;
        const float s = k == 8 ? 0.01f : peak * std::sin(PI * std::sqrt(t));
        scale.times.push_back((u32)(t * (float)end));
        scale.values.insert(scale.values.end(), {s, s, s});
        ModelWriteAddRotation(turn, (u32)(t * (float)end), 0, 0, 1, spin * t);
    }
    return d;
}

struct Small {
    u32 fileId;
    std::vector<u8> geometry;
    Desc skeleton;
    std::vector<u32> textures;
    std::vector<u32> sounds;  // file ids, listed in the file by name
};

std::u16string SoundName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

// The sounds a model lists for the agents' six sound slots: an arrow's or a
// blade's hit, two footfalls, the body's fall, a grunt and the blade's swish.
constexpr u32 SOUND_SLOTS[6] = {0x300F0AA8, 0xC0933155, 0x9D240AA8, 0x4FA575C2, 0x7F99CF5D, 0x3282286F};

std::vector<Small> Models() {
    std::vector<Small> out;
    Small figure{MODEL_WRITE_FIGURE, {}, FigureSkeleton(), {}, {}};
    figure.geometry = FigureGeometry(&figure.textures);
    const u32 slotSound[6] = {MODEL_WRITE_SOUND_HIT, MODEL_WRITE_SOUND_STEP_SOFT, MODEL_WRITE_SOUND_STEP_SOFT,
                              MODEL_WRITE_SOUND_HIT, MODEL_WRITE_SOUND_HIT, MODEL_WRITE_SOUND_SWISH};
    std::vector<u32> listed;
    for (u32 s = 0; s < 6; ++s) {
        auto at = std::find(listed.begin(), listed.end(), slotSound[s]);
        if (at == listed.end()) {
            listed.push_back(slotSound[s]);
            at = listed.end() - 1;
        }
        figure.skeleton.soundFiles.push_back({(u32)(at - listed.begin()), 0, SOUND_SLOTS[s]});
    }
    std::sort(figure.skeleton.soundFiles.begin(), figure.skeleton.soundFiles.end(),
              [](const Desc::SoundFile& a, const Desc::SoundFile& b) { return a.key < b.key; });
    figure.sounds = listed;
    out.push_back(std::move(figure));

    Small arrow{MODEL_WRITE_ARROW, {}, ModelWriteStill(MODEL_WRITE_ARROW_LAUNCH, 1, 22, 4), {}, {}};
    arrow.geometry = ArrowGeometry(&arrow.textures);
    arrow.skeleton.soundFiles = {{0, 0, SOUND_SLOTS[0]}};
    arrow.sounds = {MODEL_WRITE_SOUND_HIT};
    out.push_back(std::move(arrow));

    // Hit sparks: a blade's white sparks, a blocked blow's wider flash, a
    // spell's slower, larger bloom.
    const struct {
        u32 fileId;
        float r;
        u32 blades, hundredths;
        float spin, peak;
    } flashes[] = {{MODEL_WRITE_SPARK_HIT, 14, 4, 30, 1.2f, 1.0f},
                   {MODEL_WRITE_SPARK_BLOCK, 18, 6, 35, -0.8f, 1.2f},
                   {MODEL_WRITE_SPARK_SPELL, 16, 5, 60, 2.0f, 1.4f}};
    for (const auto& f : flashes) {
        Small spark{f.fileId, ModelWriteSceneGeometry({GLOW}, {Burst(f.r, f.blades, SPARK_HEIGHT)}),
                    Flash(f.hundredths, f.spin, f.peak, SPARK_HEIGHT), {MODEL_WRITE_FIGURE_TEXTURES + T_GLOW}, {}};
        out.push_back(std::move(spark));
    }

    // Level-up: a column of light round the figure that rises, turning, and fades.
    Mesh column;
    column.Cone(0, 0, 0, -90, 26, 20, 16, 2, 1, 0);
    Geoset ring = Burst(30, 8, 0);
    Small level{MODEL_WRITE_LEVEL_UP, ModelWriteSceneGeometry({GLOW}, {column.Done(0), std::move(ring)}),
                Flash(150, 3.0f, 1.0f, 0), {MODEL_WRITE_FIGURE_TEXTURES + T_GLOW}, {}};
    out.push_back(std::move(level));
    return out;
}

std::vector<u8> Expanded(const Small& m) {
    ModelWriteSceneModel scene = ModelWriteSceneFile(m.geometry, m.skeleton, m.textures);
    std::vector<u8> file = ModelWriteSceneExpanded(scene);
    if (m.sounds.empty())
        return file;
    std::vector<std::u16string> names;
    for (const u32 id : m.sounds)
        names.push_back(SoundName(id));
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, m.geometry},
                                            {MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(m.skeleton)},
                                            {MODEL_CHUNK_TEXTURE_NAMES, scene.textureNames},
                                            {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(names)}});
}

}  // namespace figure
}  // namespace

u32 ModelWriteFigureSequenceId(u32 animation, u32 letter) {
    return 0xE0000000u + 23u * animation + letter;
}

ModelWriteSkeletonDesc ModelWriteFigureSkeleton() {
    using namespace figure;
    return FigureSkeleton();
}

std::vector<ModelWritePropFile> ModelWriteFigureModels(bool packed) {
    using namespace figure;
    std::vector<ModelWritePropFile> out;
    for (const Small& m : Models()) {
        const std::vector<u8> expanded = Expanded(m);
        const float height = m.fileId == MODEL_WRITE_FIGURE ? 80.0f : 24.0f;
        const std::vector<u8> collision =
            ModelWriteCylinderCollision(m.fileId == MODEL_WRITE_FIGURE ? 20.0f : 24.0f, height);
        out.push_back(ModelWritePropFileOf(m.fileId, expanded, collision, m.skeleton, m.textures, packed));
        out.back().sounds = m.sounds;
    }
    return out;
}

std::vector<std::pair<u32, std::vector<u8>>> ModelWriteFigureTextures() {
    using namespace figure;
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (u32 t = 0; t < T_COUNT; ++t)
        out.push_back({MODEL_WRITE_FIGURE_TEXTURES + t, ModelWriteTga(TEX, TEXELS[t])});
    return out;
}

bool ModelWriteFigureToArchive(HandleRec* archive) {
    return ModelWriteFilesToArchive(archive, ModelWriteFigureModels(true), ModelWriteFigureModels(false),
                                    ModelWriteFigureTextures());
}
