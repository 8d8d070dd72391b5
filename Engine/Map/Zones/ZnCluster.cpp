// Ground cover: level-0 props drawn merged, one model for each block of
// 4 x 4 cells, every sprite a window into one atlas of the map's ground-cover
// textures. Where the device takes them, the programs in Fx/ sway the
// sprites in the wind and light them with the terrain's light texture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Private/ZnCluster.h"
#include "Engine/Map/Zones/Private/ZnParts.h"

namespace {

#include "ZnFxData.inc"

constexpr float CELL = 96.0f;
constexpr u32 REACH_NEAR = 1920;
constexpr u32 REACH_DENSE = 3840;
constexpr u32 REACH_MARGIN = 3;
// Device capability bits: programs of its own; the two bits ground cover
// needs for the light texture; the one for the second vertex program.
constexpr u32 CAP_PROGRAMS = 0x200;
// ClusterMaterial compares the masked capabilities with the whole constant, so one of the two bits
// alone leaves a cluster unlit. CAP_SECOND is one of them, so a lit cluster passes that test as
// well.
constexpr u32 CAP_COVER = 0x2008000;
constexpr u32 CAP_SECOND = 0x2000000;
constexpr u32 MAP_FLAG_ALT_COVER = 0x20;
// The trial state of the program material in cover.materialState. The first attempt clears
// UNTRIED, and ACCEPTED is set only if the device validates the result; with neither bit set,
// ClusterMaterial no longer tries programs.
constexpr u32 MATERIAL_UNTRIED = 0x1;
constexpr u32 MATERIAL_ACCEPTED = 0x2;
constexpr u32 PROGRAM_FLAGS = 0x810080;
constexpr u32 PLAIN_FLAGS = 0x10080;
constexpr u32 PLAIN_LAYER = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA;
constexpr u32 SORT_COVER = 10;
constexpr u32 SECOND_TEX_MODES = 0x120;
// One level: smaller levels would blend neighbouring windows of the atlas.
constexpr u32 ATLAS_FLAGS = GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS;
constexpr u32 WHITE_FLAGS = 2;
constexpr u32 WHITE = 0xFFFFFFFF;
// The default sprite: an upright 32 x 32 quad, roots and tips alternating.
constexpr u32 SPRITE_FVF = 0x105;
constexpr float SPRITE_VERTICES[4][8] = {
    {-16, 0, 0, 0, 0, -1, 0, 1},
    {-16, 0, -32, 0, 0, -1, 0, 0},
    {16, 0, 0, 0, 0, -1, 1, 1},
    {16, 0, -32, 0, 0, -1, 1, 0},
};
constexpr u16 SPRITE_INDICES[6] = {0, 1, 2, 2, 1, 3};
constexpr u32 WHITE_BLOCK[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0x0000FFFF, 0};
// The shader constants of the swaying program.
constexpr float CONST1[4] = {ZN_TWO_PI, -3.1415927f, 1.0f, -0.5f};
constexpr float CONST2[4] = {-2.5239851e-7f, 2.4760900e-5f, -0.0013888397f, 0.041666642f};
constexpr float CONST3[4] = {0.15915494f, 0.25f, 0.001f, 0.0f};
constexpr float AFS_AMPLITUDE = 16.0f;
constexpr float AFS_STIFF = 0.2f;
constexpr u32 VIS_LEVEL = 1;
constexpr u32 VIS_CAMERA = 12;
// 400 >> 1 gives 200 columns, and (200 + 31) / 32 gives 7 words to a row. At 8 blocks to a camera
// cell, 200 columns are 25 cells: VIS_CAMERA on either side and the camera's own.
constexpr u32 VIS_BITS = 400 >> VIS_LEVEL;
constexpr u32 VIS_WORDS = (VIS_BITS + 31) / 32;

// Shared by every cluster build; emptied after each.
std::vector<const ZoneProp*> s_scratch;

// Classes alternate between squares and blocks twice as wide as high: 0 is 8 x 8, 1 is 16 x 8, 2
// is 16 x 16, 3 is 32 x 16. Each has twice the area of the one before, which the carry and the
// splitting in ZnAtlasPack rely on.
u32 ClassWidth(u32 c) {
    return 8u << ((c + 1) >> 1);
}
u32 ClassHeight(u32 c) {
    return 8u << (c >> 1);
}

HGrGeoset DefaultSprite() {
    return GrGeosetCreate(4, SPRITE_FVF, SPRITE_VERTICES, 6, SPRITE_INDICES, 0);
}

// The result may be null; ZnClustersRebuild skips null textures when it fills the atlas. The
// caller owns the texture, while the image memory is freed here.
HGrTexture WhiteTexture(const u32 dims[2]) {
    void* bits = GrImageAlloc(GR_FORMAT_DXT3, dims, 1, nullptr);
    if (!bits)
        return nullptr;
    // The format stores 4 x 4 texels in 16 bytes, so 32 x 16 texels take 8 * 4 = 32 blocks. A side
    // shorter than 4 still counts as one block.
    const u32 blocks = std::max(dims[0] / 4, 1u) * std::max(dims[1] / 4, 1u);
    u8* out = static_cast<u8**>(bits)[0];
    // Each word goes out lowest byte first by shifting, so the stored layout does not depend on
    // the byte order of the host.
    for (u32 i = 0; i < blocks; ++i)
        for (u32 w = 0; w < 4; ++w)
            for (u32 b = 0; b < 4; ++b)
                out[16 * i + 4 * w + b] = (u8)(WHITE_BLOCK[w] >> (8 * b));
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_DXT3, dims, 1, WHITE_FLAGS);
    GrImageFree(bits);
    return texture;
}

// Without a device there are no capabilities, which leads ClusterMaterial to the plain material.
u32 Caps() {
    return GrDeviceIsCreated() ? GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) : 0;
}

HGrMaterialProgram Program(u32 kind, const u8* data, u32 bytes, const char* const* names, u32 count) {
    return GrMaterialProgramCreate(kind, bytes, data, count, names);
}
// Both counts come from sizeof, so the program and its Constants table must be visible here as
// arrays. A pointer would still compile and give wrong counts.
#define ZN_PROGRAM(kind, name) \
    Program(kind, name, (u32)sizeof(name), name##Constants, (u32)(sizeof(name##Constants) / sizeof(name##Constants[0])))

void SetConstant(const char* name, const float value[4]) {
    if (GrDeviceIsCreated())
        GrDeviceSetConstant(nullptr, GrMatConstGetId(name), value);
}

HGrMaterial FixedMaterial(bool alt, bool second, const HGrTexture textures[2]) {
    const int transforms[1] = {0};
    // The size below is picked by the same two tests as the data, so a new variant has to be added
    // to both expressions in the same place.
    const u8* data = alt ? (second ? kZnGroundFixedAltSecond : kZnGroundFixedAlt)
                         : (second ? kZnGroundFixedSecond : kZnGroundFixed);
    const u32 bytes = alt ? (second ? sizeof(kZnGroundFixedAltSecond) : sizeof(kZnGroundFixedAlt))
                          : (second ? sizeof(kZnGroundFixedSecond) : sizeof(kZnGroundFixed));
    return GrMaterialCreateFromData(bytes, data, 2, textures, 1, transforms, 0);
}

HGrMaterial ProgramMaterial(bool alt, bool second, const HGrTexture textures[2]) {
    HGrMaterialProgram vertex = second ? ZN_PROGRAM(1, kZnGroundVertexSecond) : ZN_PROGRAM(1, kZnGroundVertex);
    HGrMaterialProgram pixel = alt ? (second ? ZN_PROGRAM(0, kZnGroundPixelAltSecond) : ZN_PROGRAM(0, kZnGroundPixelAlt))
                                   : (second ? ZN_PROGRAM(0, kZnGroundPixelSecond) : ZN_PROGRAM(0, kZnGroundPixel));
    const unsigned count[1] = {2};
    const unsigned flags[2] = {GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V, GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V};
    const int blend[1] = {GR_TEXOP_BLEND};
    HGrMaterial material = GrMaterialCreateWithProgram(1, &pixel, &vertex, count, textures, flags, nullptr, nullptr,
                                                       blend, PROGRAM_FLAGS, SORT_COVER);
    // Each call creates its own pair of programs, so the handles are closed here once the material
    // has been made from them.
    HandleClose(pixel);
    HandleClose(vertex);
    return material;
}
#undef ZN_PROGRAM

HGrMaterial PlainMaterial(HGrTexture atlas) {
    const u32 ops[1] = {GR_TEXOP_BLEND};
    const u32 flags[1] = {PLAIN_LAYER};
    return GrMaterialCreate(1, &atlas, ops, flags, nullptr, nullptr, PLAIN_FLAGS, SORT_COVER);
}

// The material of a cluster by the device and the map, with the cluster's
// flags to match.
HGrMaterial ClusterMaterial(Zones* zones, HGrTexture light, bool second, ZoneCluster* cluster) {
    ZoneGroundCover& cover = zones->propMap.cover;
    const u32 caps = Caps();
    const bool alt = zones->propMap.mapFlags & MAP_FLAG_ALT_COVER;
    const bool lit = light && (caps & CAP_COVER) == CAP_COVER;
    const HGrTexture textures[2] = {cover.atlas, light};
    // Devices without programs get the fixed material, and its result is returned as it is: null
    // here means a cluster without a model, not a fall back to the plain material.
    if (lit && !(caps & CAP_PROGRAMS)) {
        cluster->flags = CLUSTER_FLAG_MULTITEXTURED | (second ? CLUSTER_FLAG_SECOND_PROGRAM : 0);
        return FixedMaterial(alt, second, textures);
    }
    if (lit && cover.materialState) {
        const bool useSecond = second && (caps & CAP_SECOND);
        HGrMaterial material = ProgramMaterial(alt, useSecond, textures);
        // Validation runs once, for the first lit cluster on a device with programs. Later
        // clusters find UNTRIED cleared and use their program material without asking the device
        // again, or skip this branch if the state has become zero.
        if (cover.materialState & MATERIAL_UNTRIED) {
            cover.materialState &= ~MATERIAL_UNTRIED;
            if (material && GrDeviceIsCreated() && GrDeviceValidateMaterial(nullptr, material)) {
                cover.materialState |= MATERIAL_ACCEPTED;
                const float zero[4] = {0, 0, 0, 0};
                // The three fixed constants are sent only at acceptance, as they do not change
                // afterwards. znAfs starts at zero and gets its amplitude and phase from
                // ZnClustersSetWind.
                SetConstant("znConst1", CONST1);
                SetConstant("znConst2", CONST2);
                SetConstant("znConst3", CONST3);
                SetConstant("znAfs", zero);
            } else {
                if (material)
                    HandleClose(material);
                material = nullptr;
                cover.materialState &= ~MATERIAL_ACCEPTED;
            }
        }
        if (material) {
            cluster->flags = CLUSTER_FLAG_MULTITEXTURED | (useSecond ? CLUSTER_FLAG_SECOND_PROGRAM : 0);
            return material;
        }
    }
    // This is reached without a light texture, without the needed capabilities, after a refusal,
    // or when a program material could not be made. The flag must be off, because
    // ZnClusterSetTexTransform asserts on it and the plain material has no light layer.
    cluster->flags &= (u8)~CLUSTER_FLAG_MULTITEXTURED;
    return PlainMaterial(cover.atlas);
}

// The terrain chunk under a point: its left and lower edges in world units,
// and a sample inside it.
void ChunkOf(const Zones* zones, float x, float y, float edges[2], u32 sample[2]) {
    const MathRect& map = zones->propMap.mapRect;
    const float span = ZONE_LIGHT_SPAN;
    // Rows count downwards from the top edge of the map, so the lower edge of a chunk lies row + 1
    // spans below y1. floor, unlike a cast, puts a point just left of the map in column -1 instead
    // of 0.
    const float col = std::floor((x - map.x0) / span), row = std::floor((map.y1 - y) / span);
    edges[0] = map.x0 + col * span;
    edges[1] = map.y1 - (row + 1) * span;
    // Samples are cell indices from the upper left corner: 200 units right of x0 is 200 / 96, cell
    // 2. Negative offsets are clamped first, since converting a negative float to unsigned is
    // undefined.
    sample[0] = (u32)std::max(0.0f, (x - map.x0) / CELL);
    sample[1] = (u32)std::max(0.0f, (map.y1 - y) / CELL);
}

}  // namespace

// The class is the power of two of the area, counted from 8 x 8: 64 x 32 is 2048 texels, bit 11,
// class 5. A size that is taller than wide, wider than 2:1, or outside 8 to 512 gets class 0, so
// its slot is only 8 x 8.
u32 ZnAtlasClass(u32 w, u32 h) {
    if (!(h >= 8 && h <= w && w <= 2 * h && w <= 512 && h <= 512))
        return 0;
    return MathHighBitPos(w * h) - 6;
}

bool ZnAtlasPack(u32 n, const u32 (*dims)[2], u32 (*pos)[2], u32 atlas[2], u32 (*slotDims)[2]) {
    u32 need[ZONE_ATLAS_CLASSES] = {};
    std::vector<u32> classes(n);
    for (u32 i = 0; i < n; ++i) {
        classes[i] = ZnAtlasClass(dims[i][0], dims[i][1]);
        ++need[classes[i]];
        pos[i][0] = pos[i][1] = 0;
        if (slotDims) {
            slotDims[i][0] = ClassWidth(classes[i]);
            slotDims[i][1] = ClassHeight(classes[i]);
        }
    }
    // Two blocks of a class make one of the next.
    for (u32 c = 1; c < ZONE_ATLAS_CLASSES; ++c)
        need[c] += (need[c - 1] + 1) / 2;
    // Every count has been carried up, rounding odd ones upwards, so two or more at the top class
    // mean that one atlas cannot hold all. The positions are then all zero, though slotDims is
    // already filled.
    if (need[ZONE_ATLAS_CLASSES - 1] >= 2) {
        LogMsgA(2, "Maximum groundcover texture budget exceeded");
        atlas[0] = atlas[1] = ZONE_ATLAS_MAX_SIDE;
        return false;
    }
    if (!n) {
        atlas[0] = atlas[1] = 0;
        return true;
    }
    // The atlas is the class from which one block holds all: the lowest of
    // the run of single blocks that ends at the top.
    u32 top = ZONE_ATLAS_CLASSES - 1;
    // Three 8 x 8 textures give counts of 3, 2, 1, 1 and so on upwards. The walk stops at class 2,
    // because need[1] is 2, and the atlas is 16 x 16.
    while (top > 0 && need[top - 1] == 1)
        --top;
    atlas[0] = ClassWidth(top);
    atlas[1] = ClassHeight(top);

    // Largest first, ties by the higher index; each takes a free block of its
    // class, splitting a larger one when none is free.
    std::vector<u32> order(n);
    for (u32 i = 0; i < n; ++i)
        order[i] = i;
    // The index breaks ties because std::sort is not stable; with it, the same input gives the
    // same layout each time.
    std::sort(order.begin(), order.end(), [&](u32 a, u32 b) {
        return classes[a] != classes[b] ? classes[a] > classes[b] : a > b;
    });
    std::vector<std::pair<u32, u32>> free[ZONE_ATLAS_CLASSES];
    free[top].push_back({0, 0});
    // With three 8 x 8 textures in a 16 x 16 atlas, index 2 splits the square and takes (0, 0),
    // leaving (0, 8) as a 16 x 8 block and (8, 0) as an 8 x 8 one. Index 1 takes (8, 0), and index
    // 0 splits the wide block and takes (0, 8).
    for (u32 i : order) {
        const u32 want = classes[i];
        u32 c = want;
        while (c <= top && free[c].empty())
            ++c;
        ASSERT(c <= top);
        std::pair<u32, u32> block = free[c].back();
        free[c].pop_back();
        for (; c > want; --c) {
            // A square splits into two halves stacked in y, a wide block
            // into two side by side; the second half waits.
            if (c % 2 == 0)
                free[c - 1].push_back({block.first, block.second + ClassHeight(c) / 2});
            else
                free[c - 1].push_back({block.first + ClassWidth(c) / 2, block.second});
        }
        pos[i][0] = block.first;
        pos[i][1] = block.second;
    }
    return true;
}

u8 ZnClusterAlpha(u32 density, float d) {
    // The reach is in whole cells plus the margin: density 1 gives 1920 / 96 + 3 = 23 cells or
    // 2208 units, density 2 gives 7680 / 96 + 3 = 83 cells or 7968 units. Alpha falls in a
    // straight line over the last ZONE_CLUSTER_FADE units, so three quarters of the way through it
    // is 0.25 * 255, rounded to 64.
    const u32 reach = (density < 2 ? REACH_NEAR * density : REACH_DENSE * density) / (u32)CELL + REACH_MARGIN;
    const float far = (float)reach * CELL, near = far - ZONE_CLUSTER_FADE;
    float alpha = 0;
    if (d > far)
        alpha = 0;
    else if (d <= near)
        alpha = 1;
    else
        alpha = std::max(0.0f, 1.0f - (d - near) / ZONE_CLUSTER_FADE);
    return (u8)MathRoundToUnsigned(alpha * 255.0f);
}

void ZnClustersRebuild(Zones* zones) {
    // Old models, geosets and atlas go first, so returning early below leaves an empty cover in
    // which ZnClusterBuild accepts no prop.
    ZnClustersFree(zones);
    ZoneGroundCover& cover = zones->propMap.cover;

    // The ground-cover names of every definition in use, each once.
    std::vector<const wchar*> names;
    std::vector<const ZoneTexture*> entries;
    std::unordered_set<std::u16string> seen;
    std::unordered_set<const ZoneDef*> defs;
    for (const Zone* zone : zones->set.zones) {
        if (!zone->def || !defs.insert(zone->def).second)
            continue;
        for (const ZoneDefSlot& slot : zone->def->slots) {
            if (slot.level != 0)
                continue;
            for (u32 k = 0; k < slot.variantCount; ++k) {
                // Names that differ only in the case of A to Z count as one. The key is entered
                // before the registry lookup, so a name that is not listed is logged once and not
                // for each slot using it.
                std::u16string key = slot.names[k];
                for (char16_t& ch : key)
                    ch = (ch >= u'A' && ch <= u'Z') ? (char16_t)(ch - u'A' + u'a') : ch;
                if (!seen.insert(key).second)
                    continue;
                const ZoneTexture* entry = ZnTextureFind(zones, slot.names[k]);
                if (!entry) {
                    LogMsg(1, u"Zones: ground cover %s is not in the texture list", slot.names[k]);
                    continue;
                }
                names.push_back(slot.names[k]);
                entries.push_back(entry);
            }
        }
    }
    const u32 count = (u32)names.size();
    if (!count)
        return;

    // The arrays have one entry for each name, textures included, as names may share a texture but
    // none brings more than one. texIndex ties a name to its texture.
    std::vector<HGrGeoset> geosets(count, nullptr);
    std::vector<u32> texIndex(count, 0), flags(count, 0);
    std::vector<HGrTexture> textures(count, nullptr);
    u32 texCount = 0;
    ModelGetClusterInfo(count, names.data(), geosets.data(), texIndex.data(), textures.data(), flags.data(),
                        &texCount);
    // The size of each distinct texture is that of the first name using it;
    // white textures for names without a sprite go after the distinct ones.
    textures.resize(texCount);
    std::vector<std::array<u32, 2>> texDims(texCount, std::array<u32, 2>{0, 0});
    for (u32 i = 0; i < count; ++i) {
        if (!geosets[i]) {
            // No sprite: a white upright quad of the name's size.
            const u32 dims[2] = {entries[i]->width, entries[i]->height};
            geosets[i] = DefaultSprite();
            textures.push_back(WhiteTexture(dims));
            texDims.push_back({dims[0], dims[1]});
            texIndex[i] = texCount++;
            flags[i] = 0;
        } else if (texIndex[i] < texCount && !texDims[texIndex[i]][0]) {
            texDims[texIndex[i]] = {entries[i]->width, entries[i]->height};
        }
    }

    std::vector<u32> dims(2 * texCount), pos(2 * texCount), slots(2 * texCount);
    for (u32 t = 0; t < texCount; ++t) {
        // The smallest class is 8 x 8, so shorter sides are raised to 8, and so is a size left at
        // zero.
        dims[2 * t] = std::max(texDims[t][0], 8u);
        dims[2 * t + 1] = std::max(texDims[t][1], 8u);
    }
    u32 atlasDims[2] = {0, 0};
    const auto* d = reinterpret_cast<const u32(*)[2]>(dims.data());
    auto* p = reinterpret_cast<u32(*)[2]>(pos.data());
    auto* s = reinterpret_cast<u32(*)[2]>(slots.data());
    ZnAtlasPack(texCount, d, p, atlasDims, s);
    cover.atlas = GrTextureCreateEmpty(GR_FORMAT_DXT3, atlasDims, 1, ATLAS_FLAGS);
    cover.atlasDims[0] = atlasDims[0];
    cover.atlasDims[1] = atlasDims[1];
    for (u32 t = 0; t < texCount; ++t) {
        if (!textures[t])
            continue;
        if (cover.atlas) {
            // A texture that packs as 8 x 8 but is larger gives only its
            // corner: the whole of it would spill over its neighbours.
            if (slots[2 * t] < dims[2 * t] || slots[2 * t + 1] < dims[2 * t + 1]) {
                const u32 at[2] = {pos[2 * t], pos[2 * t + 1]};
                const u32 rect[4] = {0, 0, slots[2 * t], slots[2 * t + 1]};
                GrTextureBlt(cover.atlas, at, textures[t], rect, 0, 0);
            } else {
                const i32 at[2] = {(i32)pos[2 * t], (i32)pos[2 * t + 1]};
                GrTextureCopy(cover.atlas, at, textures[t], 0);
            }
        }
        // The textures are needed only until they are copied, so they are closed even when no
        // atlas could be created.
        HandleClose(textures[t]);
    }

    u32 registryCount = 0;
    for (const ZoneTexture* entry : entries)
        registryCount = std::max(registryCount, entry->index);
    // The table is indexed directly by registry index, which is what ZoneProp::cover holds.
    // ZnTexturesSet numbers from 1, hence the extra entry, and entry 0 gets no geoset.
    cover.geometries.assign(registryCount + 1, ZoneCoverGeometry{});
    const float W = (float)atlasDims[0], H = (float)atlasDims[1];
    for (u32 i = 0; i < count; ++i) {
        ASSERTMSG(texIndex[i] < texCount, "texIndex[index] < texCount");
        const u32 t = texIndex[i];
        ZoneCoverGeometry& g = cover.geometries[entries[i]->index];
        // The table owns the geosets from here until ZnClustersFree. Should two names lead to the
        // same registry entry, the later one replaces the earlier, which is closed.
        if (g.geoset)
            HandleClose(g.geoset);
        // The window covers just the part that was copied. A 64 x 32 texture at (0, 64) in a 128 x
        // 128 atlas gets rowU {0.5, 0, 0} and rowV {0, 0.25, 0.5}, so v from 0 to 1 becomes 0.5 to
        // 0.75.
        const float w = (float)std::min(slots[2 * t], dims[2 * t]), h = (float)std::min(slots[2 * t + 1], dims[2 * t + 1]);
        g.geoset = geosets[i];
        g.rowU[0] = w / W;
        g.rowU[1] = 0;
        g.rowU[2] = (float)pos[2 * t] / W;
        g.rowV[0] = 0;
        g.rowV[1] = h / H;
        g.rowV[2] = (float)pos[2 * t + 1] / H;
        g.flags = flags[i];
    }
}

void ZnClusterBuild(Zones* zones, const i32 blockRect[4], ZoneCluster* cluster) {
    // An early return below therefore leaves the cluster with a null model and alpha 0, which the
    // other cluster functions accept.
    ZnClusterRelease(cluster);
    ZoneGroundCover& cover = zones->propMap.cover;
    s_scratch.clear();
    float sumZ = 0;
    for (i32 y = blockRect[1]; y < blockRect[3]; ++y)
        for (i32 x = blockRect[0]; x < blockRect[2]; ++x) {
            u32 count = 0, mask = 0;
            const ZoneProp* props = ZnPropMapReadCell(zones, 0, x, y, &count, &mask);
            for (u32 i = 0; i < count; ++i) {
                // Props without a geoset are left out: those with cover 0, and those whose index
                // lies beyond the table, as after a rebuild that found no names.
                if (props[i].cover >= cover.geometries.size() || !cover.geometries[props[i].cover].geoset)
                    continue;
                s_scratch.push_back(&props[i]);
                sumZ += props[i].position.z;
            }
        }
    const u32 count = (u32)s_scratch.size();
    if (!count || !cover.atlas) {
        s_scratch.clear();
        return;
    }
    // The centre is two cells in from the lower corner of the block: a block starting at cell 8
    // has its centre at 768 + 192 = 960. Only the height depends on the props, as their mean.
    cluster->x = (float)blockRect[0] * CELL + 2 * CELL;
    cluster->y = (float)blockRect[1] * CELL + 2 * CELL;
    cluster->z = sumZ / (float)count;
    float edges[2];
    u32 sample[2];
    ChunkOf(zones, cluster->x, cluster->y, edges, sample);
    // The edges are stored negated so that ZnClusterSetTexTransform can add them as an offset.
    cluster->u = -edges[0];
    cluster->v = -edges[1];

    std::vector<HGrGeoset> sets(count);
    std::vector<std::array<float, 4>> xw(count), yw(count), zw(count);
    std::vector<Vec3> xt(count), yt(count);
    u32 flagsOr = 0;
    for (u32 i = 0; i < count; ++i) {
        const ZoneProp& prop = *s_scratch[i];
        const ZoneCoverGeometry& g = cover.geometries[prop.cover];
        const Vec3& f = prop.forward;
        const Vec3& u = prop.up;
        // The side is forward x up. With forward (0, 1, 0) and up (0, 0, -1) it is (-1, 0, 0), and
        // the three rows below become the identity with the position in the fourth column.
        const Vec3 side = {f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x};
        sets[i] = g.geoset;
        xw[i] = {-side.x, side.y, -side.z, prop.position.x};
        yw[i] = {-f.x, f.y, -f.z, prop.position.y};
        zw[i] = {-u.x, u.y, -u.z, prop.position.z};
        xt[i] = {g.rowU[0], g.rowU[1], g.rowU[2]};
        yt[i] = {g.rowV[0], g.rowV[1], g.rowV[2]};
        // A cluster has a single material, so one sprite with bit 0 set asks for the second
        // program for the whole block.
        flagsOr |= g.flags;
    }
    s_scratch.clear();

    HGrTexture light = nullptr;
    if (zones->set.terrain) {
        u32 level = 0;
        light = TrnGetLightTexture(zones->set.terrain, sample, &level);
    }
    // The flags are reset before ClusterMaterial, whose plain path only clears the multitexture
    // bit and would keep an old second-program bit.
    cluster->flags = 0;
    HGrMaterial material = ClusterMaterial(zones, light, flagsOr & 1, cluster);
    if (light)
        HandleClose(light);
    if (!material)
        return;
    const u32 modes = (cluster->flags & CLUSTER_FLAG_SECOND_PROGRAM) ? SECOND_TEX_MODES : 0;
    cluster->model = GrModelCreateWithTransforms(count, sets.data(), material,
                                                 reinterpret_cast<const float(*)[4]>(xw.data()),
                                                 reinterpret_cast<const float(*)[4]>(yw.data()),
                                                 reinterpret_cast<const float(*)[4]>(zw.data()), xt.data(),
                                                 yt.data(), modes);
    HandleClose(material);
    if (!cluster->model)
        return;
    // The cached alpha has to match the white colour set next, because ZnClusterUpdate leaves the
    // model alone while the two alphas agree.
    cluster->alpha = 0xFF;
    GrModelSetSubmodelColor(cluster->model, 0, &WHITE);
    // The sprite matrices already hold world positions, so the model's own transform is the
    // identity whatever the caller has on the stack; the pop restores that.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(cluster->model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetLayer(cluster->model, ZONE_CLUSTER_LAYER);
}

void ZnClusterRelease(ZoneCluster* cluster) {
    if (cluster->model)
        HandleClose(cluster->model);
    cluster->model = nullptr;
    cluster->alpha = 0;
}

void ZnClusterUpdate(Zones* zones, ZoneCluster* cluster) {
    const ZonePropMap& map = zones->propMap;
    // The distance is taken in x and y only, from the block's centre, so the whole block fades as
    // one and the camera's height plays no part.
    const float dx = cluster->x - map.camera.x, dy = cluster->y - map.camera.y;
    const u8 alpha = ZnClusterAlpha(map.density, std::sqrt(dx * dx + dy * dy));
    if (alpha == cluster->alpha)
        return;
    cluster->alpha = alpha;
    if (cluster->model) {
        // Only the top byte changes; alpha 0x40 gives 0x40FFFFFF. At alpha 0 the model is kept, so
        // coming closer needs no new build.
        const u32 color = (u32)alpha << 24 | 0xFFFFFF;
        GrModelSetSubmodelColor(cluster->model, 0, &color);
    }
}

void ZnClusterSetTexTransform(ZoneCluster* cluster) {
    ASSERTMSG(cluster->flags & CLUSTER_FLAG_MULTITEXTURED, "cluster->flags & CLUSTER_FLAG_MULTITEXTURED");
    if (!cluster->model)
        return;
    // World x and y onto the light texture of the cluster's chunk, whose
    // rows run down from the chunk's top edge.
    const float k = 1.0f / ZONE_LIGHT_SPAN;
    // With u holding the negated left edge, the first row is (x - left) / span. The second is 1 -
    // (y - lower) / span, which gives 0 at the chunk's top edge and 1 at its lower edge.
    const float row0[4] = {k, 0, 0, cluster->u * k};
    const float row1[4] = {0, -k, 0, 1.0f - cluster->v * k};
    const float row2[4] = {0, 0, 1, 0};
    GrMatrix m;
    m.SetRows(row0, row1, row2);
    GrTransPush(GR_TRANSFORM_TEXTURE);
    GrTransLoad(GR_TRANSFORM_TEXTURE, &m);
    GrModelSetTexTransform(cluster->model, 0);
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
}

void ZnClustersSetWind(Zones* zones, float elapsed, float windRate) {
    ZoneGroundCover& cover = zones->propMap.cover;
    // Wrapping keeps the phase small, so it does not lose precision in a long session: 6.0
    // advanced by 0.5 becomes about 0.217. It advances even without a device.
    cover.windPhase = std::fmod(cover.windPhase + elapsed * windRate, ZN_TWO_PI);
    if (!GrDeviceIsCreated())
        return;
    // The id is looked up on first use and kept, with zero standing for not looked up yet.
    if (!cover.afsConstant)
        cover.afsConstant = GrMatConstGetId("znAfs");
    const float afs[4] = {AFS_AMPLITUDE, AFS_STIFF, 0, cover.windPhase};
    GrDeviceSetConstant(nullptr, cover.afsConstant, afs);
}

void ZnClustersFree(Zones* zones) {
    ZonePropMap& map = zones->propMap;
    ZoneGroundCover& cover = map.cover;
    // The clusters lose their models but stay in the array, so its size still fits the index
    // worked out by ZnClusterAt. cover.materialState is not touched either, so the trial is not
    // repeated after a rebuild.
    for (ZoneCluster& cluster : cover.clusters)
        ZnClusterRelease(&cluster);
    for (ZoneCoverGeometry& g : cover.geometries)
        if (g.geoset)
            HandleClose(g.geoset);
    cover.geometries.clear();
    if (cover.atlas)
        HandleClose(cover.atlas);
    cover.atlas = nullptr;
    cover.atlasDims[0] = cover.atlasDims[1] = 0;
    map.clusterLists[0].clear();
    map.clusterLists[1].clear();
    map.propsInvalid = 1;
}

ZoneCluster* ZnClusterAt(Zones* zones, u32 slotX, u32 slotY) {
    ZonePropMap& map = zones->propMap;
    const u32 side = 2 * map.levels[0].half;
    // There are side / 4 clusters to a row. With side 48, slot (12, 8) gives (384 >> 4) + 3 = 27,
    // the fourth cluster of the third row. slotY must be a multiple of 4: 9 would give 27 + 3.
    const u32 index = ((side * slotY) >> 4) + (slotX >> 2);
    return index < map.cover.clusters.size() ? &map.cover.clusters[index] : nullptr;
}

void ZnClustersCollectVisible(Zones* zones, const i32 camCell[2]) {
    ZonePropMap& map = zones->propMap;
    // The lists hold bare pointers into cover.clusters, so they are emptied before any early
    // return.
    map.clusterLists[0].clear();
    map.clusterLists[1].clear();
    ZonePropLevel& lv = map.levels[0];
    if (lv.grid.empty() || lv.window[0] >= lv.window[2] || lv.window[1] >= lv.window[3])
        return;
    const ZnVisLookup lookup = ZnGetVisLookup();
    const u32 *normal = nullptr, *reflect = nullptr, *normalTerm = nullptr, *reflectTerm = nullptr;
    if (lookup) {
        normal = lookup(0, VIS_LEVEL, &normalTerm);
        reflect = lookup(1, VIS_LEVEL, &reflectTerm);
    }
    // A bit of visibility level 1 covers 4 x 4 terrain cells, one block.
    auto bit = [](const u32* rows, const u32* term, i32 column, i32 row) {
        // Columns are checked against the row width, as one too large would read the next row.
        // Rows are limited by term, the end of the data, and anything outside counts as not
        // visible.
        if (!rows || column < 0 || row < 0 || column >= (i32)VIS_BITS)
            return false;
        const u32* word = rows + (size_t)row * VIS_WORDS + (column >> 5);
        return word < term && (*word >> (column & 31) & 1);
    };
    const i32 side = 2 * (i32)lv.half;
    // Masking rounds the start down to a multiple of 4, for negative cells too: -5 becomes -8.
    // Blocks only partly inside the window are therefore visited.
    for (i32 by = lv.window[1] & ~3; by < lv.window[3]; by += 4)
        for (i32 bx = lv.window[0] & ~3; bx < lv.window[2]; bx += 4) {
            // The grid is a ring, so a cell's slot is its offset from the origin plus the ring
            // shift, modulo side. The second modulo mends negative remainders: -5 with side 48
            // becomes 43.
            const i32 sx = ((bx - lv.origin[0] + lv.ring[0]) % side + side) % side;
            const i32 sy = ((by - lv.origin[1] + lv.ring[1]) % side + side) % side;
            ZoneCluster* cluster = ZnClusterAt(zones, (u32)sx & ~3u, (u32)sy & ~3u);
            if (!cluster || !cluster->model)
                continue;
            // Without a visibility lookup, every cluster with a model goes into the main list and
            // none into the mirror list.
            bool main = true, mirror = false;
            if (lookup) {
                // The bits start 12 camera cells before the camera's, at 8 blocks each. With the
                // camera in cell 5, the block 160 cells from the left bound is column 40 + 56 =
                // 96, the first of the camera's own cell. Rows count down from the upper bound.
                const i32 column = (bx - lv.bounds[0]) / 4 - (camCell[0] - (i32)VIS_CAMERA) * 8;
                const i32 row = (lv.bounds[3] - by - 4) / 4 - (camCell[1] - (i32)VIS_CAMERA) * 8;
                main = bit(normal, normalTerm, column, row);
                mirror = bit(reflect, reflectTerm, column, row);
            }
            if (main)
                map.clusterLists[0].push_back(cluster);
            if (mirror)
                map.clusterLists[1].push_back(cluster);
        }
}
