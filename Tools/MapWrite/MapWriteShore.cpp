// The demo maps' surf: its foam texture and the Shore chunk's chains.
#include "Tools/MapWrite/MapWriteShore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/ImgFile.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Shore/Shore.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteTerrain.h"

namespace {

constexpr float TWO_PI = 6.2831853f;
constexpr float GROUND_CELL = 96;
constexpr u32 CHUNK_CELLS = 32;
// How far past a pond's ellipse its edge is looked for.
constexpr float POND_REACH = 1.5f;
// The foam's colour: white with a touch of the sea in it.
constexpr u32 FOAM_RGB = 0xF2F8FC;

// Value noise on a lattice that wraps every period cells along u.
float Lattice(int i, int j, u32 seed) {
    u32 h = (u32)i * 374761393u + (u32)j * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float u, float v, int period, u32 seed) {
    const float x = u * (float)period, y = v * (float)period;
    const int i = (int)std::floor(x), j = (int)std::floor(y);
    const float fx = x - (float)i, fy = y - (float)j;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto at = [&](int a, int b) { return Lattice(((a % period) + period) % period, b, seed); };
    const float top = at(i, j) + (at(i + 1, j) - at(i, j)) * sx;
    const float bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * sx;
    return top + (bottom - top) * sy;
}

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The foam's opacity at (u, v), both in [0, 1).
float FoamAlpha(float u, float v) {
    constexpr float CREST = 0.3f;
    // The crest wanders a little along the shore.
    const float crest = CREST + 0.035f * std::sin(TWO_PI * 2 * u) + 0.02f * std::sin(TWO_PI * 5 * u + 1.3f);
    const float d = v - crest;
    const float ridge = std::exp(-(d / 0.09f) * (d / 0.09f));
    // Foam trails seaward behind the crest in streaks, and washes thinly
    // toward the shore.
    const float trail = d > 0 ? 0.75f * std::exp(-d / 0.3f) : 0.6f * std::exp(d / 0.12f);
    const float streaks = 0.45f + 0.55f * Noise(u, v * 0.5f, 16, 7);
    const float bubbles = Smooth(0.55f, 0.8f, Noise(u, v, 32, 3));
    const float a = ridge * (0.8f + 0.2f * Noise(u, v, 8, 11)) + trail * streaks + 0.25f * bubbles * trail;
    // Clear where the texture's edges are drawn clamped.
    return std::clamp(a, 0.0f, 1.0f) * Smooth(0.0f, 0.12f, v) * Smooth(1.0f, 0.7f, v);
}

// Ground height at (x, y) between the samples around it; samples run from
// the map's top-left corner, a terrain cell apart.
float GroundZ(const MapTerrainDesc& g, float x0, float y1, float x, float y) {
    const float fc = std::clamp((x - x0) / GROUND_CELL, 0.0f, (float)(g.dims[0] - 1));
    const float fr = std::clamp((y1 - y) / GROUND_CELL, 0.0f, (float)(g.dims[1] - 1));
    const u32 c = std::min((u32)fc, g.dims[0] - 2), r = std::min((u32)fr, g.dims[1] - 2);
    const float tx = fc - (float)c, ty = fr - (float)r;
    const auto h = [&](u32 cc, u32 rr) { return g.heights[(size_t)rr * g.dims[0] + cc]; };
    const float top = h(c, r) + (h(c + 1, r) - h(c, r)) * tx;
    const float bottom = h(c, r + 1) + (h(c + 1, r + 1) - h(c, r + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

bool MapWriteWaterLevel(const MapWriteDesc& desc, float* out) {
    for (const MapWriteEnvRecord& record : desc.environment.records) {
        if (record.shape != MapWriteEnvRecord::GLOBAL || !record.water)
            continue;
        *out = record.water->z;
        return true;
    }
    return false;
}

std::vector<u32> MapWriteFoamPicture() {
    std::vector<u32> texels(MAP_WRITE_FOAM_WIDTH * MAP_WRITE_FOAM_HEIGHT);
    for (u32 y = 0; y < MAP_WRITE_FOAM_HEIGHT; ++y)
        for (u32 x = 0; x < MAP_WRITE_FOAM_WIDTH; ++x) {
            const float u = ((float)x + 0.5f) / MAP_WRITE_FOAM_WIDTH, v = ((float)y + 0.5f) / MAP_WRITE_FOAM_HEIGHT;
            const u32 alpha = (u32)std::lround(FoamAlpha(u, v) * 255);
            texels[y * MAP_WRITE_FOAM_WIDTH + x] = alpha << 24 | FOAM_RGB;
        }
    return texels;
}

std::vector<u8> MapWriteFoamFile() {
    ImgStaticInit();
    const ImgDims dims = {MAP_WRITE_FOAM_WIDTH, MAP_WRITE_FOAM_HEIGHT};
    const u32 levels = ImgCalcLevelCount(dims);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, levels, nullptr);
    const std::vector<u32> picture = MapWriteFoamPicture();
    std::copy(picture.begin(), picture.end(), (u32*)bits[0]);
    // Each level the average of four texels of the one above, channel by channel.
    u32 w = dims.x, h = dims.y;
    for (u32 l = 1; l < levels; ++l) {
        const u32 nw = std::max(w / 2, 1u), nh = std::max(h / 2, 1u);
        const u32* from = (const u32*)bits[l - 1];
        u32* to = (u32*)bits[l];
        for (u32 y = 0; y < nh; ++y)
            for (u32 x = 0; x < nw; ++x) {
                u32 out = 0;
                for (u32 shift = 0; shift < 32; shift += 8) {
                    u32 sum = 0;
                    for (u32 k = 0; k < 4; ++k) {
                        const u32 sx = std::min(2 * x + (k & 1), w - 1), sy = std::min(2 * y + (k >> 1), h - 1);
                        sum += from[sy * w + sx] >> shift & 0xFF;
                    }
                    out |= (sum + 2) / 4 << shift;
                }
                to[y * nw + x] = out;
            }
        w = nw;
        h = nh;
    }
    ImgFileData file;
    const bool ok = ImgDdsEncode(bits, nullptr, GR_FORMAT_ARGB8888, dims, levels, &file) != 0;
    MemFree(bits);
    return ok ? std::vector<u8>(file.Ptr(), file.Ptr() + file.Count()) : std::vector<u8>{};
}

bool MapWriteShoreChains(const MapWriteDesc& desc, const MapTerrainDesc* ground,
                         std::vector<MapWriteShoreChain>* out, std::string* error) {
    out->clear();
    const float x1 = (float)((desc.chunksX - desc.chunksX / 2) * CHUNK_CELLS) * GROUND_CELL;
    const float y1 = (float)((desc.chunksY - desc.chunksY / 2) * CHUNK_CELLS) * GROUND_CELL;
    const float x0 = ground ? x1 - GROUND_CELL * (float)ground->dims[0] : 0;
    for (const MapWriteShore& s : desc.shores) {
        MapWriteShoreChain chain;
        chain.rate = s.rate;
        chain.alpha = s.alpha;
        if (!s.pond) {
            chain.points = s.points;
            out->push_back(std::move(chain));
            continue;
        }
        chain.loop = true;
        float level = 0;
        if (ground && !MapWriteWaterLevel(desc, &level)) {
            *error = "a pond's shore wants the environment's water level";
            return false;
        }
        const auto below = [&](float t, float cx, float cy) {
            return GroundZ(*ground, x0, y1, s.x + t * cx, s.y + t * cy) > level;
        };
        if (ground && !below(0, 0, 0)) {
            *error = "a pond's centre is not under water";
            return false;
        }
        // Counter-clockwise, so that the water lies on the left.
        for (u32 k = 0; k < MAP_WRITE_POND_POINTS; ++k) {
            const float angle = TWO_PI * (float)k / MAP_WRITE_POND_POINTS;
            const float cx = s.rx * std::cos(angle), cy = s.ry * std::sin(angle);
            // The ground's samples may put the water's edge a little beyond
            // the ellipse across its narrow width.
            float t = 1;
            if (ground && !below(POND_REACH, cx, cy)) {
                // Halve the way to where the ground rises to the water.
                float in = 0, outside = POND_REACH;
                for (int i = 0; i < 24; ++i) {
                    const float mid = (in + outside) / 2;
                    (below(mid, cx, cy) ? in : outside) = mid;
                }
                t = in;
            }
            chain.points.emplace_back(s.x + t * cx, s.y + t * cy);
        }
        out->push_back(std::move(chain));
    }
    return true;
}

std::vector<u8> MapWriteShoreChunk(const std::vector<MapWriteShoreChain>& chains) {
    TGrowArray<u8> out;
    MsWriteU32(&out, SHORE_SIGNATURE);
    MsWriteU32(&out, SHORE_VERSION);
    MsWriteU32(&out, (u32)chains.size());
    for (const MapWriteShoreChain& c : chains) {
        MsWriteU32(&out, c.loop ? SHORE_CHAIN_LOOP : 0);
        MsWriteF32(&out, 0);  // on the water's surface, wherever the waves put it
        MsWriteF32(&out, c.alpha);
        MsWriteF32(&out, c.rate);
        MsWriteU32(&out, (u32)c.points.size());
        for (const auto& [x, y] : c.points) {
            MsWriteF32(&out, x);
            MsWriteF32(&out, y);
        }
        MsWriteU32(&out, 0);
    }
    MsChunkWriteTag(MAP_STAGE_BLOAT, MS_CHUNK_TAG_END, 0, nullptr, &out);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}
