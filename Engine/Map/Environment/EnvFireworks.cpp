// The fireworks show: launching, the firework objects, the particles and
// their quads.
#include "Engine/Map/Environment/Private/EnvFireworks.h"

#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Gr/GrRand.h"

// Runs a fireworks show in which launched objects emit particles, and the particles are drawn as
// quads facing the viewer. FwShowUpdate works in a fixed order: spawn timers launch flares and
// rockets, the existing particles age and move, the objects emit new ones, and Fill then rewrites
// the vertex and index data of each list. Objects add particles through FwAddParticle, which caps
// the lists and hands out the one light flash a show has. Up is negative z. The object limit is
// shared by all shows through s_objectCount.
float FW_FLASH_INTENSITY = 2.0f;
float FW_FLARE_SIZE_START = 250, FW_FLARE_SIZE_END = 5000, FW_FLARE_LIFETIME = 0.6f;
float FW_TRAIL_SIZE_START = 100, FW_TRAIL_SIZE_END = 2000, FW_RISE_TIME = 1.0f;
u32 FW_TRAIL_COUNT = 40;
float FW_TRAIL_LIFETIME = 2.0f;
u32 FW_SHELL_SPARKS = 100;
float FW_SPARK_LIFETIME = 2.0f, FW_SHELL_SPARK_SIZE_START = 100, FW_SHELL_SPARK_SIZE_END = 1000,
      FW_SHELL_SPARK_SPEED = 2000;
u32 FW_RING_SPARKS = 60;
float FW_RING_SPARK_SIZE_START = 100, FW_RING_SPARK_SIZE_END = 500, FW_RING_SPARK_SPEED_MIN = 1200,
      FW_RING_SPARK_SPEED_MAX = 2500;
float FW_BURST_RADIUS = 14036;
u32 FW_MAX_OBJECTS = 20;

namespace {

constexpr float PI_F = 3.1415927f;
constexpr u32 FW_LAYER_FLAGS = 482;
constexpr u32 FW_MATERIAL_FLAGS = 448;
constexpr u32 FW_SORT_BLEND = 9, FW_SORT_ADD = 10;
constexpr u32 FW_SOUND_FLAGS = 1;

// R, G, B.
constexpr u8 PALETTES[2][FW_PALETTE_COLORS][3] = {
    {{16, 247, 255}, {0, 150, 233}, {0, 211, 255}, {238, 69, 0}, {200, 41, 0}, {247, 158, 0}},
    {{33, 135, 90}, {7, 255, 230}, {76, 200, 63}, {41, 137, 6}, {44, 185, 131}, {163, 105, 144}},
};

struct SpawnRow {
    float a, b;
    FwKind kind;
};
constexpr SpawnRow SPAWN[FW_SPAWN_ROWS] = {
    {5.0f, 1.0f, FW_KIND_FLARE}, {3.0f, 0.25f, FW_KIND_RING_ROCKET}, {3.0f, 0.5f, FW_KIND_SHELL_ROCKET}};

u32 s_objectCount = 0;

float FwRandom() {
    return (float)GrRand() / (float)(GR_RAND_MAX + 1);
}
float FwRandomRange(float lo, float hi) {
    return lo + (hi - lo) * FwRandom();
}

Vec3 Scaled(const Vec3& v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}
Vec3 Sum(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector would divide by zero, so straight up is returned for it.
Vec3 Unit(const Vec3& v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? Scaled(v, 1 / length) : Vec3{0, 0, -1};
}

// The point lies on a half cylinder, not a sphere: the horizontal distance stays FW_BURST_RADIUS
// whatever e is, and y is at or below 0. The height runs from 14036 * sin(pi/16), about 2738, to
// 14036 * sin(2pi/5), about 13349.
Vec3 BurstPoint() {
    const float a = FwRandomRange(-PI_F, 0);
    const float e = FwRandomRange(PI_F / 16, 2 * PI_F / 5);
    return {FW_BURST_RADIUS * std::cos(a), FW_BURST_RADIUS * std::sin(a), -FW_BURST_RADIUS * std::sin(e)};
}

// Not of unit length; (0, 0, -1) when too short to point anywhere.
Vec3 RandomDirection() {
    const float z = (float)GrRand() * 2 / (float)GR_RAND_MAX - 1;
    const float y = (float)GrRand() * 2 / (float)GR_RAND_MAX - 1;
    const float x = (float)GrRand() * 2 / (float)GR_RAND_MAX - 1;
    const Vec3 v = {x, y, z};
    // The limit applies to the squared length, so vectors shorter than about 0.1 are replaced.
    return Dot(v, v) < 0.010000001f ? Vec3{0, 0, -1} : v;
}

// argb is split with blue in color[0] and alpha in color[3], the order Fill relies on. fadeIn and
// fadeOut are shares of the lifetime, not times. Velocity keeps its default from p{}, so a caller
// sets vel afterwards if the particle is to move.
FwParticle Particle(const Vec3& pos, float lifetime, float sizeStart, float sizeEnd, u32 argb, float fadeIn,
                    float fadeOut) {
    FwParticle p{};
    p.pos = pos;
    p.lifetime = lifetime;
    p.sizeStart = sizeStart;
    p.sizeEnd = sizeEnd;
    p.color[0] = (u8)argb;
    p.color[1] = (u8)(argb >> 8);
    p.color[2] = (u8)(argb >> 16);
    p.color[3] = (u8)(argb >> 24);
    p.fadeIn = fadeIn;
    p.fadeOut = fadeOut;
    return p;
}

}  // namespace

// FwShowUpdate calls Update once a frame and deletes the object when it returns false, so an
// object must not delete itself.
struct FwObject {
    explicit FwObject(EnvFireworks* owner) : show(owner) { ++s_objectCount; }
    virtual ~FwObject() { --s_objectCount; }
    // False when the object is done.
    virtual bool Update(float dt) = 0;
    EnvFireworks* show;
};

namespace {

struct FwFlare : FwObject {
    using FwObject::FwObject;
    bool Update(float) override {
        const FwParticle p = Particle(BurstPoint(), FW_FLARE_LIFETIME, FW_FLARE_SIZE_START, FW_FLARE_SIZE_END,
                                      0xFFFFFFFF, 0.1f, 0);
        FwAddParticle(show, 0, &p, true);
        return false;
    }
};

struct FwRocket : FwObject {
    FwRocket(EnvFireworks* owner, bool ringKind) : FwObject(owner), ring(ringKind) {
        target = BurstPoint();
        start = {target.x, target.y, 0};
    }
    bool Update(float dt) override {
        time += dt;
        const float k = std::min(time / FW_RISE_TIME, 1.0f);
        const Vec3 position = {start.x + (target.x - start.x) * k, start.y + (target.y - start.y) * k,
                               start.z + (target.z - start.z) * k};
        trailTimer += dt;
        if (trailTimer > FW_RISE_TIME / (float)FW_TRAIL_COUNT) {
            // Reset to 0 rather than reduced by the interval, so the spacing rounds up to whole
            // frames. The interval is 1 / 40 = 0.025; with dt 1/60 a puff falls on every second
            // update, about 30 in a rise instead of 40.
            trailTimer = 0;
            const FwParticle p = Particle(position, FW_TRAIL_LIFETIME, FW_TRAIL_SIZE_START, FW_TRAIL_SIZE_END,
                                          0x30FFFFFF, 0.1f, 0.4f);
            FwAddParticle(show, 2, &p, false);
        }
        if (time <= FW_RISE_TIME)
            return true;
        const u32 c = FwPaletteColor(show->palette, GrRand() % FW_PALETTE_COLORS);
        if (ring)
            BurstRing(c);
        else
            BurstShell(c);
        return false;
    }
    // Sparks fly out in a plane at right angles to a random axis. One draw, r, sets both the speed
    // and the size of the white core, so faster rings have larger cores: r = 0.5 gives speed 1850
    // and grow 1.15.
    void BurstRing(u32 c) {
        const float r = FwRandom();
        const float speed = FW_RING_SPARK_SPEED_MIN + (FW_RING_SPARK_SPEED_MAX - FW_RING_SPARK_SPEED_MIN) * r;
        const Vec3 axis = Unit(RandomDirection());
        const float grow = 0.8f + 0.7f * r;
        const float fadeIn = FwRandomRange(0.05f, 0.15f);
        const FwParticle core = Particle(target, FW_FLARE_LIFETIME, FW_FLARE_SIZE_START * grow,
                                         FW_FLARE_SIZE_END * grow, 0xFFFFFFFF, fadeIn, FwRandomRange(0, 0.6f));
        FwAddParticle(show, 0, &core, false);
        for (u32 i = 0; i + 1 < FW_RING_SPARKS; ++i) {
            Vec3 d = Unit(RandomDirection());
            // A direction close to the axis leaves almost nothing after the projection below, so
            // it is drawn once more.
            if (Dot(d, axis) >= 0.95f)
                d = Unit(RandomDirection());
            FwParticle p = Particle(target, FW_SPARK_LIFETIME, FW_RING_SPARK_SIZE_START, FW_RING_SPARK_SIZE_END, c,
                                    0.1f, 0.3f);
            // Taking off the part along the axis moves d into the ring's plane. Unit then evens
            // out the lengths, so the sparks share one speed and form a circle.
            p.vel = Scaled(Unit(Sum(d, Scaled(axis, -Dot(d, axis)))), speed);
            FwAddParticle(show, 0, &p, false);
        }
        // Zero size makes this quad invisible. The particle exists to carry the burst colour to
        // the show's light, if FwAddParticle grants it the flash.
        const FwParticle flash = Particle(target, FW_SPARK_LIFETIME, 0, 0, c, 0.1f, 0.3f);
        FwAddParticle(show, 0, &flash, true);
    }
    void BurstShell(u32 c) {
        for (u32 i = 0; i + 1 < FW_SHELL_SPARKS; ++i) {
            FwParticle p = Particle(target, FW_SPARK_LIFETIME, FW_SHELL_SPARK_SIZE_START, FW_SHELL_SPARK_SIZE_END, c,
                                    0.1f, 0.3f);
            // Equal speeds in random directions make a growing hollow sphere, 2000 * 2 = 4000
            // units in radius when the sparks expire.
            p.vel = Scaled(Unit(RandomDirection()), FW_SHELL_SPARK_SPEED);
            FwAddParticle(show, 1, &p, false);
        }
        const FwParticle flash = Particle(target, FW_SPARK_LIFETIME, 0, 0, c, 0.1f, 0.3f);
        FwAddParticle(show, 1, &flash, true);
    }
    bool ring;
    Vec3 start{}, target{};
    float time = 0, trailTimer = 0;
};

void Advance(EnvFireworks* show, float dt) {
    for (auto& list : show->particles) {
        // Backwards, because an expired particle is overwritten by the last one, which by then has
        // already been advanced this frame.
        for (u32 i = list.Count(); i-- > 0;) {
            FwParticle& p = list[i];
            p.age += dt;
            if (p.age <= p.lifetime) {
                // Uses the velocity from before this step plus half the acceleration, which is
                // exact for constant acceleration; vel must therefore be updated after pos.
                p.pos = Sum(p.pos, Scaled(Sum(p.vel, Scaled(p.acc, dt / 2)), dt));
                p.vel = Sum(p.vel, Scaled(p.acc, dt));
                continue;
            }
            // The holder gives the flash back and darkens the light; otherwise no later burst
            // could claim it.
            if (p.flash) {
                show->flashActive = 0;
                GrLightSetDiffuse(show->flashLight, show->flashColor, 0);
            }
            p = list[list.Count() - 1];
            list.SetCount(list.Count() - 1);
        }
    }
}

struct QuadVertex {
    float x, y, z;
    u32 color;
    float u, v;
};

// R and U are half a unit long, so the corners span a quad of edge s centred on the particle.
void Fill(EnvFireworks* show, u32 index, const Vec3& R, const Vec3& U, const Vec3& lo, const Vec3& hi) {
    const TGrowArray<FwParticle>& list = show->particles[index];
    const u32 count = list.Count();
    QuadVertex* vertices = (QuadVertex*)GrDynasetLockVertices(show->dynasets[index], 4 * count);
    const Vec3 corners[4] = {Sum(U, Scaled(R, -1)), Sum(U, R), Sum(R, Scaled(U, -1)),
                             Scaled(Sum(R, U), -1)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (u32 k = 0; k < count; ++k) {
        const FwParticle& p = list[k];
        const float f = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const float s = p.sizeStart + (p.sizeEnd - p.sizeStart) * f;
        float a;
        if (p.fadeIn != 0 && f < p.fadeIn) {
            a = f / p.fadeIn;
        } else {
            // fadeOut is the length of the full-strength part, and the fall takes the rest of the
            // life. A spark with 0.1 and 0.3 climbs until f = 0.1, holds until 0.4 and reaches 0
            // at 1; f = 0.7 gives 1 - 0.3 / 0.6 = 0.5. The test on e avoids a division by zero
            // when the two add up to 1.
            const float e = p.fadeIn + p.fadeOut;
            a = f >= e ? (e < 1 ? 1 - (f - e) / (1 - e) : 0) : 1;
        }
        a = std::clamp(a, 0.0f, 1.0f);
        const u32 alpha = p.color[3] * (u32)(a * 255) / 255;
        const u32 color = alpha << 24 | (u32)p.color[2] << 16 | (u32)p.color[1] << 8 | p.color[0];
        for (u32 i = 0; i < 4; ++i) {
            const Vec3 at = Sum(p.pos, Scaled(corners[i], s));
            vertices[4 * k + i] = {at.x, at.y, at.z, color, uv[i][0], uv[i][1]};
        }
        if (p.flash) {
            // The light shines from the burst towards the world origin. The particle holds blue
            // first and the light takes red first, hence the swap below.
            const Vec3 dir = Unit(Scaled(p.pos, -1));
            show->flashColor[0] = p.color[2];
            show->flashColor[1] = p.color[1];
            show->flashColor[2] = p.color[0];
            GrLightSetDirection(show->flashLight, &dir, 0);
            GrLightSetDiffuse(show->flashLight, show->flashColor, FW_FLASH_INTENSITY * a);
        }
    }
    const float boundsLo[3] = {lo.x, lo.y, lo.z}, boundsHi[3] = {hi.x, hi.y, hi.z};
    GrDynasetUnlockVertices(show->dynasets[index], boundsLo, boundsHi);
    u16* indices = GrDynasetLockIndices(show->dynasets[index], 6 * count);
    for (u32 k = 0; k < count; ++k) {
        const u16 b = (u16)(4 * k);
        const u16 quad[6] = {b, (u16)(b + 1), (u16)(b + 3), (u16)(b + 3), (u16)(b + 1), (u16)(b + 2)};
        std::copy(quad, quad + 6, indices + 6 * k);
    }
    GrDynasetUnlockIndices(show->dynasets[index]);
}

}  // namespace

u32 FwObjectCount() {
    return s_objectCount;
}

// Zero selects the first palette, other values the second, and index wraps. The result is opaque
// ARGB: palette 0, index 0 gives 0xFF10F7FF.
u32 FwPaletteColor(u32 palette, u32 index) {
    const u8* c = PALETTES[palette ? 1 : 0][index % FW_PALETTE_COLORS];
    return 0xFF000000 | (u32)c[0] << 16 | (u32)c[1] << 8 | c[2];
}

bool FwLaunch(EnvFireworks* show, FwKind kind) {
    FwObject* object = kind == FW_KIND_FLARE ? (FwObject*)new FwFlare(show)
                                             : (FwObject*)new FwRocket(show, kind == FW_KIND_RING_ROCKET);
    // The constructor has already counted the new object, so with a limit of 20 at most 19 stay
    // alive. Deleting a refused one takes the count back.
    if (s_objectCount < FW_MAX_OBJECTS) {
        show->objects.Add(object);
        return true;
    }
    delete object;
    return false;
}

void FwAddParticle(EnvFireworks* show, u32 list, const FwParticle* p, bool wantFlash) {
    ASSERT(list < FW_LISTS);
    // Past what 16-bit indices reach the particle is left out.
    if (show->particles[list].Count() >= FW_MAX_PARTICLES)
        return;
    FwParticle& added = show->particles[list].Add(*p);
    // A flash mark copied from the caller is dropped, and a new one is granted only while no other
    // particle holds it. A full list has returned before this, so flashActive is not set for a
    // particle that was left out.
    added.flash = 0;
    if (wantFlash && !show->flashActive) {
        show->flashActive = 1;
        added.flash = 1;
    }
}

EnvFireworks* FwShowCreate(const wchar* const textures[4], const wchar* soundName, u32 palette) {
    EnvFireworks* show = new EnvFireworks;
    show->palette = palette;
    HGrMaterial materials[FW_LISTS];
    for (u32 i = 0; i < FW_LISTS; ++i) {
        show->dynasets[i] = GrDynasetCreate(FW_FVF, 0);
        HGrTexture texture = GrTextureCreateFromFile(textures[i] ? textures[i] : u"", 0);
        const u32 op = i == 2 ? GR_TEXOP_BLEND : GR_TEXOP_ADD_ALPHA, flags = FW_LAYER_FLAGS;
        materials[i] = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, FW_MATERIAL_FLAGS,
                                        op == GR_TEXOP_BLEND ? FW_SORT_BLEND : FW_SORT_ADD);
        HandleClose(texture);
    }
    show->model = GrModelCreate(FW_LISTS, show->dynasets, materials, nullptr, nullptr);
    for (HGrMaterial material : materials)
        HandleCloseSafe(material);
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(show->model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    const u8 black[3] = {0, 0, 0};
    show->flashLight = GrLightCreate(GR_LIGHT_DIRECTIONAL, black, 0);
    const Vec3 down = {0, 0, 1};
    GrLightSetDirection(show->flashLight, &down, 0);
    if (soundName)
        show->sound = SndPlay(soundName, FW_SOUND_FLAGS);
    return show;
}

void FwShowDestroy(EnvFireworks* show) {
    if (!show)
        return;
    // Deleting the objects also lowers the shared s_objectCount; without that, later shows would
    // start with part of the limit used up.
    for (u32 i = 0; i < show->objects.Count(); ++i)
        delete show->objects[i];
    show->objects.SetCount(0);
    HandleCloseSafe(show->model);
    for (HGrDynaset dynaset : show->dynasets)
        HandleCloseSafe(dynaset);
    HandleCloseSafe(show->flashLight);
    if (show->sound) {
        SndStop(show->sound, 0);
        HandleCloseSafe(show->sound);
    }
    delete show;
}

void FwShowUpdate(EnvFireworks* show, float dt, const Vec3*, const Vec3* viewDir) {
    for (u32 row = 0; row < FW_SPAWN_ROWS; ++row) {
        show->spawnTimers[row] -= dt;
        if (show->spawnTimers[row] > 0)
            continue;
        const float inner = FwRandom();
        // One draw picks the longest wait between a and b, the other a share of it. For the flare
        // row, two draws of 0.5 give 0.5 * (5 - 2) = 1.5. The timer restarts even when FwLaunch
        // refuses.
        show->spawnTimers[row] = FwRandom() * (SPAWN[row].a + inner * (SPAWN[row].b - SPAWN[row].a));
        FwLaunch(show, SPAWN[row].kind);
    }
    Vec3 r = {viewDir->y, -viewDir->x, 0};
    const float lengthSq = r.x * r.x + r.y * r.y;
    // Looking straight down any horizontal axis will do.
    r = lengthSq > 0 ? Scaled(r, 1 / std::sqrt(lengthSq)) : Vec3{1, 0, 0};
    const Vec3 R = Scaled(r, 0.5f);
    const Vec3 U = Scaled({viewDir->y * r.z - viewDir->z * r.y, viewDir->z * r.x - viewDir->x * r.z,
                           viewDir->x * r.y - viewDir->y * r.x},
                          0.5f);
    // Runs before the objects update, so particles added this frame are first drawn at age 0,
    // where they were emitted.
    Advance(show, dt);
    for (u32 i = 0; i < show->objects.Count();) {
        FwObject* object = show->objects[i];
        if (object->Update(dt)) {
            ++i;
            continue;
        }
        delete object;
        // Shifting keeps the launch order. i stays where it is, since the next object now sits
        // there.
        for (u32 j = i; j + 1 < show->objects.Count(); ++j)
            show->objects[j] = show->objects[j + 1];
        show->objects.SetCount(show->objects.Count() - 1);
    }
    // The bounds of every particle, those the objects added this frame too.
    Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
    for (const auto& list : show->particles)
        for (u32 k = 0; k < list.Count(); ++k) {
            const Vec3& p = list[k].pos;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    // True when there are no particles at all; the inverted start values then become a point at
    // the origin.
    if (lo.x > hi.x)
        lo = hi = {0, 0, 0};
    for (u32 i = 0; i < FW_LISTS; ++i)
        Fill(show, i, R, U, lo, hi);
}

void FwShowAddModel(EnvFireworks* show, TGrowArray<HGrModel>* models) {
    models->Add(show->model);
}
