// Which props grow in a cell of the prop map as it enters a window: the zones
// that touch it, their slots of the cell's level, five candidate positions,
// and for each a density draw, a spot, a variant and a ground check. Every
// draw comes from a generator seeded by the cell, the level and the zone, so
// a cell that leaves and comes back grows the same props. In export mode the
// step lists placements for the path and sight builders instead.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "Engine/Map/Zones/Private/ZnPopulate.h"

namespace {

constexpr float SAMPLE_SIZE = 96.0f;
constexpr float NOISE_FINE = 0.5f;
constexpr float NOISE_COARSE = 0.125f;
constexpr float PATTERN2_GAIN = 2.0f;
constexpr float PATTERN3_GAIN = 2.5f;
constexpr float SCALE_STEPS = 250.0f;
constexpr float SCALE_STEP = 0.004f;
constexpr float DEEP_BELOW = 120.0f;
constexpr float ABOVE_MARGIN = 16.0f;
// Slopes: tan^2 of 30 degrees is 1/3, of 60 degrees 3, with a little play.
constexpr float GENTLE_SLOPE = 2.9929f;
constexpr float STEEP_SLOPE = 0.332929f;
constexpr float TILT_NORMAL = 0.35f;
constexpr float TILT_UP = 0.65f;
constexpr float DEGENERATE = 1e-12f;
// Tile flags the variants ask about.
constexpr u32 TILE_FLAG_2 = 0x2;
constexpr u32 TILE_FLAG_40 = 0x40;

// The first sixteen values set the character of the patterns; the rest only
// need to be fixed, so they come from a small integer hash.
constexpr std::array<float, ZONE_NOISE_SIZE> MakeNoise() {
    // ZnNoise indexes up to 15 + 16 * 15 = 255, so the table needs at least 256 entries. Changing
    // any value or the hash moves props that already stand on maps.
    std::array<float, ZONE_NOISE_SIZE> t = {0.0607f, 0.5044f, 0.0287f, 0.6449f, 0.9366f, 0.6452f, 0.6232f, 0.255f,
                                            0.415f,  0.0197f, 0.2829f, 0.0151f, 0.8296f, 0.4967f, 0.9001f, 0.3855f};
    u32 h = 0x2545F491u;
    for (u32 i = 16; i < ZONE_NOISE_SIZE; ++i) {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        // The remainder keeps the filled values between 0 and 0.989.
        t[i] = (float)(h % 990u) / 1000.0f;
    }
    return t;
}
constexpr std::array<float, ZONE_NOISE_SIZE> NOISE = MakeNoise();

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// forward from a horizontal direction made perpendicular to up; false when
// the frame degenerates.
bool FrameAbout(const Vec3& up, float angle, Vec3* forward) {
    const Vec3 dir = {std::cos(angle), std::sin(angle), 0.0f};
    // side is perpendicular to both up and dir, so crossing it with up again leaves the part of
    // dir that lies across up. With up = (0, 0, -1) and angle 0, side is (0, -1, 0) and forward
    // comes out as (1, 0, 0). When up is parallel to dir, side has no length and the caller must
    // fall back.
    Vec3 side = Cross(up, dir);
    if (Dot(side, side) < DEGENERATE)
        return false;
    MathNormalizeInPlace(&side);
    Vec3 f = Cross(side, up);
    if (Dot(f, f) < DEGENERATE)
        return false;
    MathNormalize(forward, f);
    return true;
}

float Dist2d(const Vec3& a, const Vec2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A prop of a coarser cell too close to p.
bool Crowds(const ZoneProp& prop, const Vec2& p, float r) {
    // The two radii add up: a slot spacing of 50 and r = 10 refuse a distance of 59 and accept one
    // of 60.
    return Dist2d(prop.position, p) < prop.slot->spacing + r;
}

// Props of coarser levels keep finer props their spacing away: the coarser
// cells that hold this one, and the one neighbour whose prop can reach
// across the shared edge.
bool SpacingAllows(Zones* zones, u32 level, i32 x, i32 y, const Vec2& p, float r) {
    // x and y are halved once per step, so they name the cell of the level being read. The odd
    // flags are taken before the halving because they tell which side of the parent the finer cell
    // lies on. A cell outside its window reads as empty and refuses nothing, so coarser levels
    // must be populated before finer ones.
    for (u32 coarse = level + 1; coarse < ZONE_LEVEL_COUNT; ++coarse) {
        const bool oddX = x & 1, oddY = y & 1;
        x >>= 1;
        y >>= 1;
        u32 count = 0, mask = 0;
        const ZoneProp* props = ZnPropMapReadCell(zones, coarse, x, y, &count, &mask);
        for (u32 i = 0; i < count; ++i)
            if (Crowds(props[i], p, r))
                return false;
        const i32* bounds = zones->propMap.levels[coarse].bounds;
        if (oddX && !oddY && y - 1 >= bounds[1]) {
            props = ZnPropMapReadCell(zones, coarse, x, y - 1, &count, &mask);
            if ((mask & 1) && count && Crowds(props[0], p, r))
                return false;
        } else if (!oddX && !oddY && x - 1 >= bounds[0]) {
            props = ZnPropMapReadCell(zones, coarse, x - 1, y, &count, &mask);
            if (mask & 2) {
                const u32 index = (mask & 1) ? 1 : 0;
                if (index < count && Crowds(props[index], p, r))
                    return false;
            }
        }
    }
    return true;
}

// Different cells may share a key, hence the walk over the equal range with a full comparison of
// level and position.
ZonePlacementChunk* FindChunk(ZoneSet* set, u32 level, i32 x, i32 y) {
    auto range = set->placementChunks.equal_range(ZnPlacementChunkKey(level, x, y));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.level == level && it->second.x == x && it->second.y == y)
            return &it->second;
    return nullptr;
}

// The state of one cell while its layers are tried in turn. Bit j of mask marks position j as
// taken, and a later layer gets only what is left. count rises by one with each new bit, so props
// holds one entry per set bit, in order of placement.
struct CellWork {
    u32 level;
    i32 x, y;
    float corner[2];
    float size;
    bool exported;  // export mode: this cell's placements are listed already
    u32 mask;
    u32 count;
    ZoneProp props[SLOTS_PER_CHUNK];
};

void BuildProp(Zones* zones, CellWork* cell, const ZoneLayer& layer, u32 variant, const Vec2& p,
               const ZnGround& ground) {
    ZoneSet& set = zones->set;
    const ZoneDefSlot* slot = layer.slot;
    const u32 flags = slot->variantFlags[variant];
    ASSERTMSG(variant < ZONE_MAX_SLOT_VARIANTS, "modelIndex < 256");
    ZoneProp& prop = cell->props[cell->count];
    prop = ZoneProp{};
    prop.position = {p.x, p.y, layer.zone->height};
    // The zone's height stands unless the variant follows the ground and the terrain can answer; a
    // failed query keeps it too.
    if (!(flags & ZONE_VARIANT_AT_ZONE_HEIGHT) && set.terrain) {
        const MathCircle circle = {p.x, p.y, 1.0f};
        float z = 0;
        if (TrnQueryAltitude(set.terrain, &circle, &z, nullptr))
            prop.position.z = z;
    }
    prop.timer = ZONE_PROP_TIMER;
    prop.opacity = 1.0f;
    prop.level = (u8)cell->level;
    prop.variant = (u8)variant;
    prop.slot = slot;
    prop.lastFrame = ZONE_PROP_NO_FRAME;
    prop.scale = 1.0f;

    Vec3 normal = ground.normal;
    // ZnGroundCheck measures the normal only for the two slope flags, so a zero z here means it
    // was not measured. It is fetched now for variants that lean on it, with straight up, (0, 0,
    // -1), as the start value for maps without terrain.
    if (normal.z == 0 && (flags & (ZONE_VARIANT_ALONG_NORMAL | ZONE_VARIANT_DOWN_SLOPE | ZONE_VARIANT_TILT))) {
        normal = {0, 0, -1};
        if (set.terrain)
            TrnQueryPointNormal(set.terrain, &p, &normal);
    }
    const wchar* name = slot->names[variant];
    const bool exporting = set.exportArray != nullptr;
    if (cell->level == 0) {
        // The angle is drawn in export mode as well, and likewise the scale below. Skipping a draw
        // there would shift the ones that follow, and the exported placements would no longer
        // match the props on the map.
        const float angle = set.random.GetFloat() * ZN_TWO_PI;
        ZnOrient(angle, flags, normal, &prop.forward, &prop.up);
        // The lookup result is used unchecked because PlaceLayer has already turned away names
        // that ZnTextureFind does not know.
        prop.cover = ZnTextureFind(zones, name)->index;
    } else if (!exporting) {
        ModelCreateParams params = {};
        params.fileName = name;
        params.position = &prop.position;
        params.flags = ground.shadowed ? ZONE_MODEL_SHADOWED : 0;
        prop.model = ModelCreate(&params);
        if (prop.model)
            ModelSetLayer(prop.model, ZONE_PROP_LAYER);
    }
    if (cell->level > 0) {
        const float angle = set.random.GetFloat() * ZN_TWO_PI;
        ZnOrient(angle, flags, normal, &prop.forward, &prop.up);
        prop.scale = ZnDrawScale(slot->scaleVariation, flags, &set.random);
        // The opacity depends on the position, slot, level and variant set above, and on the fade
        // that PlaceLayer stored for this variant, so it comes after them.
        prop.opacity = ZnPropInitialOpacity(zones, &prop);
    }
    if (!exporting && prop.model) {
        ModelSetPosition(prop.model, &prop.position, &prop.forward, &prop.up);
        ModelSetScale(prop.model, prop.scale);
        ModelSetOpacity(prop.model, MathRoundToUnsigned(prop.opacity * 255.0f));
    }
    // The export walk can populate a coarse cell more than once, because neighbouring tiles share
    // parents. The exported flag keeps its placements from being listed again, while the prop
    // itself is still built so that finer cells keep their distance from it.
    if (exporting && !cell->exported && !(flags & ZONE_VARIANT_NO_EXPORT)) {
        const ZoneModel* model = slot->models[variant];
        const float collision = model ? prop.scale * model->collisionSize : 0.0f;
        if (!set.exportNonZeroOnly || collision != 0)
            set.exportArray->Add(ZonePlacement{name, prop.position, prop.forward, prop.up, collision, prop.scale});
    }
    ++cell->count;
}

// One layer's props at the cell's free positions; false when the slot's
// pattern does not exist, which ends the cell.
bool PlaceLayer(Zones* zones, CellWork* cell, const ZoneLayer& layer) {
    ZoneSet& set = zones->set;
    const ZoneDefSlot* slot = layer.slot;
    const Zone* zone = layer.zone;
    const float r = slot->size;
    const float spacing = ZONE_POSITION_SIDE * cell->size;
    // Each layer starts the generator afresh, so its draws do not continue those of the layer
    // before. For x = 3, y = 5, level 2 and zone seed 7: 3 << 4 ^ 5 is 53, 53 << 8 ^ 2 is 13570,
    // and 13570 << 12 ^ 7 is 55582727.
    const u32 seed = ((((((u32)cell->x << 4) ^ (u32)cell->y) << 8) ^ cell->level) << 12) ^ zone->seed;
    set.random.Seed(seed);
    for (u32 j = 0; j < ZONE_POSITIONS; ++j) {
        // A taken position uses up no draws. The checks below also leave the loop after different
        // numbers of draws, so the order of checks and draws is part of the result: swapping two
        // of them grows different props from the same seed.
        if (cell->mask & (1u << j))
            continue;
        float f = 0;
        if (!ZnDensityFactor(slot->pattern, &set.random, cell->x, cell->y, zone->seed, &f)) {
            LogMsgA(1, "No valid case for switch variable 'pattern'");
            return false;
        }
        // A factor above 1 places nothing and skips the density draw. Otherwise the product is the
        // threshold: density 0.5 and factor 0.8 accept a draw of 0.3 and refuse one of 0.41.
        if (f > 1.0f || set.random.GetFloat() > slot->density * f)
            continue;
        float ox, oy;
        // Pattern 4 uses a fixed spot and takes no draws for it. The others keep r clear of both
        // edges of the position's square: with spacing 40 and r = 5, a draw of 0.5 gives 0.5 * 30
        // + 5 = 20.
        if (slot->pattern == 4) {
            ox = oy = spacing - r;
        } else {
            ox = set.random.GetFloat() * (spacing - 2 * r) + r;
            oy = set.random.GetFloat() * (spacing - 2 * r) + r;
        }
        const Vec2 p = {cell->corner[0] + ZONE_POSITION_X[j] * cell->size + ox,
                        cell->corner[1] + ZONE_POSITION_Y[j] * cell->size + oy};
        // A cell classified as inside the zone needs no test per prop; for other cells the whole
        // circle of radius r must fit in the zone.
        if (layer.cover != ZONE_COVER_INSIDE && !ZnZoneContainsCircle(&set, zone, &p, r))
            continue;
        // The coarsest level has no level above it to keep away from.
        if (cell->level < ZONE_LEVEL_COUNT - 1 && !SpacingAllows(zones, cell->level, cell->x, cell->y, p, r))
            continue;
        const u32 variant = ZnPickVariant(slot, set.random.GetFloat());
        ZnGround ground = {};
        if (!ZnGroundCheck(zones, p, r, zone->height, slot->variantFlags[variant], &ground))
            continue;
        const wchar* name = slot->names[variant];
        if (cell->level == 0) {
            // A ground-cover name the texture list does not hold has no
            // sprite to draw.
            if (!ZnTextureFind(zones, name))
                continue;
        } else {
            // The model and the fade distance are written back to the slot before BuildProp runs,
            // which reads the model for the collision size and, through ZnPropInitialOpacity, the
            // fade. UpdateOpacity and Blocked read them again while the prop lives.
            ZoneModel* model = ZnModelGet(zones, name);
            slot->models[variant] = model;
            slot->fades[variant] = std::min(slot->visible, model->fade);
        }
        BuildProp(zones, cell, layer, variant, p, ground);
        cell->mask |= 1u << j;
    }
    return true;
}

}  // namespace

float ZnNoiseValue(u32 index) {
    return NOISE[index % ZONE_NOISE_SIZE];
}

float ZnNoise(i32 x, i32 y, u8 seed, float freq) {
    // The lattice is 16 x 16 values and wraps, so a frequency of 0.5 repeats after 32 cells and
    // 0.125 after 128. Cell (5, 0) with seed 0 and frequency 0.5 gives fx = 2.5, halfway between
    // entries 2 and 3: (0.0287 + 0.6449) / 2 = 0.3368.
    const float fx = (float)(x ^ (i32)seed) * freq, fy = (float)(y ^ (i32)seed) * freq;
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    const i32 x0 = (i32)floorX, y0 = (i32)floorY;
    const float tx = fx - floorX, ty = fy - floorY;
    // Masking with 15 wraps negative lattice points as well, so cells left of or below the origin
    // stay inside the table.
    const float a = NOISE[(x0 & 15) + 16 * (y0 & 15)], b = NOISE[((x0 + 1) & 15) + 16 * (y0 & 15)];
    const float c = NOISE[(x0 & 15) + 16 * ((y0 + 1) & 15)], d = NOISE[((x0 + 1) & 15) + 16 * ((y0 + 1) & 15)];
    const float low = a + (b - a) * tx, high = c + (d - c) * tx;
    return low + (high - low) * ty;
}

bool ZnDensityFactor(u32 pattern, CRandom* random, i32 x, i32 y, u8 seed, float* factor) {
    // Only pattern 0 takes a draw here; patterns 1 to 3 depend on cell and seed alone. Patterns 1
    // to 3 can exceed 1, which PlaceLayer treats as no prop: a fine noise of 0.3368 gives 0.842 in
    // pattern 3, while 0.45 gives 1.125.
    switch (pattern) {
    case 0:
        *factor = random->GetFloat();
        return true;
    case 1:
        *factor = ZnNoise(x, y, seed, NOISE_FINE) + ZnNoise(x, y, seed, NOISE_COARSE);
        return true;
    case 2:
        *factor = PATTERN2_GAIN * ZnNoise(x, y, seed, NOISE_FINE);
        return true;
    case 3:
        *factor = PATTERN3_GAIN * ZnNoise(x, y, seed, NOISE_FINE);
        return true;
    case 4:
        *factor = 1.0f;
        return true;
    default:
        return false;
    }
}

u32 ZnPickVariant(const ZoneDefSlot* slot, float v) {
    // The weights are running totals: with 0.3, 0.8 and 1.0, a draw of 0.5 picks variant 1. A draw
    // above the last total takes the last variant. variantCount must not be 0, which
    // ZnPopulateCell ensures when it collects the slots.
    for (u32 k = 0; k < slot->variantCount; ++k)
        if (v <= slot->weights[k])
            return k;
    return slot->variantCount - 1;
}

float ZnDrawScale(float scaleVariation, u32 variantFlags, CRandom* random) {
    // Without variation no draw is taken.
    if (scaleVariation == 0)
        return 1.0f;
    const float draw = (variantFlags & ZONE_VARIANT_SMALL_SCALE) ? random->GetFloat() : 2.0f * random->GetFloat();
    // The scale lands on multiples of 0.004. With variation 0.25 and a random value of 0.77, draw
    // is 1.54 and 1 + 0.25 * 0.54 = 1.135, which is 283.75 steps, rounded to 284, or 1.136. With
    // the small-scale flag draw stays at 0.77, so the scale never rises above 1: 0.9425 becomes
    // 0.944.
    return (float)MathRound((1.0f + scaleVariation * (draw - 1.0f)) * SCALE_STEPS) * SCALE_STEP;
}

bool ZnSlopeAllows(u32 variantFlags, const Vec3& n) {
    // Only the ratio of the two squares counts, so n need not have unit length. For n = (0.5, 0,
    // -0.8), flat is 0.25 and rise 0.64; a gentle slope needs 0.748, so it is refused. A zero
    // normal passes both tests, and a variant with both flags is judged as gentle only.
    const float flat = n.x * n.x + n.y * n.y, rise = n.z * n.z;
    if (variantFlags & ZONE_VARIANT_GENTLE_SLOPE)
        return !(rise < GENTLE_SLOPE * flat);
    if (variantFlags & ZONE_VARIANT_DOWN_SLOPE)
        return !(flat * STEEP_SLOPE < rise);
    return true;
}

void ZnOrient(float angle, u32 variantFlags, const Vec3& n, Vec3* forward, Vec3* up) {
    if (variantFlags & ZONE_VARIANT_DOWN_SLOPE) {
        // The horizontal part of an upward normal points downhill. On nearly level ground it has
        // no usable direction, and the prop falls through to the plain heading by angle.
        const Vec3 down = {n.x, n.y, 0.0f};
        if (Dot(down, down) > DEGENERATE) {
            MathNormalize(forward, down);
            *up = {0, 0, -1};
            return;
        }
    } else if (variantFlags & (ZONE_VARIANT_ALONG_NORMAL | ZONE_VARIANT_TILT)) {
        Vec3 u = n;
        // Tilt blends 35 percent of the normal with 65 percent of straight up. A normal of (0.6,
        // 0, -0.8) becomes (0.21, 0, -0.93), so the lean drops from about 37 degrees to about 13.
        if (!(variantFlags & ZONE_VARIANT_ALONG_NORMAL))
            u = {TILT_NORMAL * n.x, TILT_NORMAL * n.y, TILT_NORMAL * n.z - TILT_UP};
        if (Dot(u, u) > DEGENERATE) {
            MathNormalizeInPlace(&u);
            if (FrameAbout(u, angle, forward)) {
                *up = u;
                return;
            }
        }
    }
    *up = {0, 0, -1};
    *forward = {std::cos(angle), std::sin(angle), 0.0f};
}

bool ZnGroundCheck(Zones* zones, const Vec2& p, float r, float height, u32 flags, ZnGround* out) {
    *out = ZnGround{};
    const MathRect& map = zones->propMap.mapRect;
    // The range test is written so that a NaN coordinate fails it.
    if (!(p.x >= map.x0 && p.x <= map.x1 && p.y >= map.y0 && p.y <= map.y1) || !std::isfinite(r))
        return false;
    Terrain* terrain = zones->set.terrain;
    // Without ground there is nothing to hold a prop back.
    if (!terrain)
        return true;
    const i32 cells[2] = {(i32)MathRoundToUnsigned((map.x1 - map.x0) / SAMPLE_SIZE),
                          (i32)MathRoundToUnsigned((map.y1 - map.y0) / SAMPLE_SIZE)};
    // Clamped before rounding: a slot's size comes from the map file.
    auto cell = [](float v, i32 limit, bool up) {
        v = std::clamp(v / SAMPLE_SIZE, 0.0f, (float)limit);
        return up ? MathCeilToInt(v) : MathFloorToInt(v);
    };
    // The sample range covers the circle plus one sample beyond, with an exclusive end. With
    // map.x0 = 0, p.x = 200 and r = 10 it runs from floor(190 / 96) = 1 to ceil(306 / 96) = 4, so
    // columns 1, 2 and 3 are read. Rows count from the map's y1 edge downwards, hence the mirrored
    // y terms.
    const i32 x0 = cell(p.x - r - map.x0, cells[0], false);
    const i32 x1 = cell(p.x + r + SAMPLE_SIZE - map.x0, cells[0], true);
    const i32 y0 = cell(map.y1 - (p.y + r), cells[1], false);
    const i32 y1 = cell(map.y1 - (p.y - r - SAMPLE_SIZE), cells[1], true);
    for (i32 y = y0; y < y1; ++y)
        for (i32 x = x0; x < x1; ++x) {
            u32 tile = 0;
            if (!TrnGetTileClass(terrain, map.x0 + (float)x * SAMPLE_SIZE, map.y1 - (float)y * SAMPLE_SIZE, &tile))
                continue;
            if ((tile & TILE_FLAG_2) && !(flags & ZONE_VARIANT_ON_FLAG2_TILES))
                return false;
            if ((flags & ZONE_VARIANT_NEEDS_FLAG40_TILES) && !(tile & TILE_FLAG_40))
                return false;
        }
    if (!(flags & ZONE_VARIANT_ANY_HEIGHT) && x1 > x0 && y1 > y0) {
        // The buffer is kept per thread so that its memory is reused from one candidate to the
        // next.
        static thread_local std::vector<float> samples;
        samples.resize((size_t)(x1 - x0) * (size_t)(y1 - y0));
        if (TrnGetMapRect(terrain, (u32)x0, (u32)y0, (u32)x1, (u32)y1, samples.data()))
            for (float z : samples) {
                // Up is negative z, so a larger z is lower ground. For a zone at height 100, each
                // sample must be at least 220 with the deep flag, at least 100 with the flags
                // tested next, and at most 84 without them. One failing sample refuses the spot;
                // if the terrain cannot supply the samples, the test is skipped.
                if (flags & ZONE_VARIANT_DEEP_BELOW_ZONE) {
                    if (z < height + DEEP_BELOW)
                        return false;
                } else if (flags & (ZONE_VARIANT_AT_ZONE_HEIGHT | ZONE_VARIANT_BELOW_ZONE)) {
                    if (z < height)
                        return false;
                } else if (z > height - ABOVE_MARGIN) {
                    return false;
                }
            }
    }
    if (flags & (ZONE_VARIANT_GENTLE_SLOPE | ZONE_VARIANT_DOWN_SLOPE)) {
        TrnQueryPointNormal(terrain, &p, &out->normal);
        if (!ZnSlopeAllows(flags, out->normal))
            return false;
    }
    // The shadow query runs only for props of small radius; larger ones count as unshadowed.
    out->shadowed = r <= ZONE_SHADOW_RADIUS && TrnIsPointShadowed(terrain, &p);
    return true;
}

void ZnPopulateCell(Zones* zones, u32 level, const i32 cell[2]) {
    ZoneSet& set = zones->set;
    // The two arrays are scratch space shared through the zone set, so this step must not be
    // entered again before it has cleared them at its end.
    ASSERTMSG(set.reusableZoneArray.empty(), "!m_reusableZoneArray.Count()");
    ASSERTMSG(set.reusableLayerArray.empty(), "!m_reusableLayerArray.Count()");
    if (!set.grid.IsCreated())
        return;
    const ZonePropLevel& lv = zones->propMap.levels[level];
    const i32 x = cell[0], y = cell[1];
    // Grid rows count down from the top edge while cell rows count up. At level 2 with bounds 0 to
    // 64, cell (13, 10) gives 13 >> 2 = 3 and (64 - 1 - 10) >> 2 = 13, and the query covers that
    // one grid cell.
    const int gridCell[4] = {(x - lv.bounds[0]) >> (4 - level), (lv.bounds[3] - 1 - y) >> (4 - level), 0, 0};
    const int query[4] = {gridCell[0], gridCell[1], gridCell[0] + 1, gridCell[1] + 1};
    if (gridCell[0] < 0 || gridCell[1] < 0 || (u32)gridCell[0] >= set.grid.DimX() || (u32)gridCell[1] >= set.grid.DimY())
        return;
    set.grid.QueryCells(query);
    static thread_local TGrowArray<void*> found;
    found.SetCount(0);
    set.grid.GatherTags(&found);
    for (void* owner : found)
        set.reusableZoneArray.push_back(static_cast<Zone*>(owner));

    for (Zone* zone : set.reusableZoneArray) {
        if (!zone->def)
            continue;
        // The code travels with the layer, so that PlaceLayer can leave out the circle test for a
        // cell lying inside the zone.
        const u32 code = ZnZoneClassifyCell(&set, zone, level, cell);
        if (code == ZONE_COVER_OUTSIDE)
            continue;
        // Layers, and later the props, keep pointers to these slots, so the slots must stay where
        // they are while props built from them are alive.
        for (const ZoneDefSlot& slot : zone->def->slots)
            if (slot.level == level && slot.variantCount)
                set.reusableLayerArray.push_back(ZoneLayer{zone, &slot, code});
    }

    if (!set.reusableLayerArray.empty()) {
        CellWork work = {};
        work.level = level;
        work.x = x;
        work.y = y;
        work.size = ZONE_CELL_SIZE * (float)(1u << level);
        work.corner[0] = (float)x * work.size;
        work.corner[1] = (float)y * work.size;
        ZonePlacementChunk* chunk = nullptr;
        if (set.exportArray) {
            // A record found here means an earlier visit in this export has already listed the
            // cell.
            chunk = FindChunk(&set, level, x, y);
            work.exported = chunk != nullptr;
        }
        for (const ZoneLayer& layer : set.reusableLayerArray)
            if (!PlaceLayer(zones, &work, layer))
                break;
    if (set.exportArray && !chunk)
            set.placementChunks.emplace(ZnPlacementChunkKey(level, x, y), ZonePlacementChunk{level, x, y});
        // An empty cell is not stored, since ZnPropMapStoreCell demands a count and a zero word
        // already means empty.
        if (work.count)
            ZnPropMapStoreCell(zones, level, cell, work.count, work.mask, work.props);
    }
    set.reusableZoneArray.clear();
    set.reusableLayerArray.clear();
}

void ZnSetExportMode(Zones* zones, TGrowArray<ZonePlacement>* placements, int nonZeroOnly) {
    ZoneSet& set = zones->set;
    set.exportArray = placements;
    set.exportNonZeroOnly = nonZeroOnly;
    // Leaving export mode forgets which cells were listed, so the next export starts from nothing.
    if (!placements)
        set.placementChunks.clear();
}
