// The baked light of the height samples: each sample's intensity from the
// normal of the four triangles around it and one light direction.
#include "Engine/Map/Terrain/Private/TrnLight.h"

#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Map/Terrain/Private/TrnTex.h"

namespace {

constexpr float CELL = 96;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Normalised(const Vec3& v) {
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq <= 0)
        return {0, 0, 0};
    const float inv = MathFastRecipSqrt(lengthSq);
    return {v.x * inv, v.y * inv, v.z * inv};
}

// (r - q) x (p - q), normalised.
Vec3 TriangleNormal(const Vec3& p, const Vec3& q, const Vec3& r) {
    const Vec3 a = Sub(r, q), b = Sub(p, q);
    return Normalised({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

}  // namespace

u8 TrnSampleIntensity(float zN, float zW, float zO, float zE, float zS, const Vec3* lightDir) {
    const Vec3 n = {0, -CELL, zN}, w = {-CELL, 0, zW}, o = {0, 0, zO}, e = {CELL, 0, zE}, s = {0, CELL, zS};
    const Vec3 t[4] = {TriangleNormal(n, o, w), TriangleNormal(n, e, o), TriangleNormal(w, o, s),
                       TriangleNormal(o, e, s)};
    const Vec3 sum = Normalised({t[0].x + t[1].x + t[2].x + t[3].x, t[0].y + t[1].y + t[2].y + t[3].y,
                                 t[0].z + t[1].z + t[2].z + t[3].z});
    float i = sum.z * lightDir->z + sum.x * lightDir->x;
    i = i < 0 ? 0 : i > 1 ? 1 : i;
    const float dark = (1 - i) * (1 - i) * (1 - i) * (1 - i);
    return (u8)MathRoundToUnsigned(255 * (1 - dark));
}

void TrnComputeIntensity(const u32 dims[2], const Vec3* lightDir, const float* blockHeights, TGrowArray<u8>* out) {
    ASSERT(dims && lightDir && out);
    ASSERTMSG(lightDir->y == 0, "lightDir.y == 0");
    const u32 dx = dims[0], dy = dims[1];
    ASSERT(dx % TRN_BLOCK == 0 && dy % TRN_BLOCK == 0);
    const u32 blocksX = dx / TRN_BLOCK, blocksY = dy / TRN_BLOCK;
    std::vector<float> z((size_t)dx * dy);
    for (u32 by = 0; by < blocksY; ++by)
        for (u32 bx = 0; bx < blocksX; ++bx) {
            const float* block = blockHeights + ((size_t)by * blocksX + bx) * TRN_BLOCK_SAMPLES;
            for (u32 r = 0; r < TRN_BLOCK; ++r)
                for (u32 c = 0; c < TRN_BLOCK; ++c)
                    z[(size_t)(by * TRN_BLOCK + r) * dx + bx * TRN_BLOCK + c] = block[r * TRN_BLOCK + c];
        }
    const u32 at = out->Count();
    out->SetCount(at + dx * dy);
    u8* dst = out->Ptr() + at;
    for (u32 by = 0; by < blocksY; ++by)
        for (u32 bx = 0; bx < blocksX; ++bx)
            for (u32 r = 0; r < TRN_BLOCK; ++r)
                for (u32 c = 0; c < TRN_BLOCK; ++c) {
                    const u32 x = bx * TRN_BLOCK + c, y = by * TRN_BLOCK + r;
                    const float* row = &z[(size_t)y * dx];
                    const float zO = row[x];
                    const float zN = y > 0 ? z[(size_t)(y - 1) * dx + x] : zO;
                    const float zS = y + 1 < dy ? z[(size_t)(y + 1) * dx + x] : zO;
                    const float zW = x > 0 ? row[x - 1] : zO;
                    const float zE = x + 1 < dx ? row[x + 1] : zO;
                    *dst++ = TrnSampleIntensity(zN, zW, zO, zE, zS, lightDir);
                }
}

void TrnSetAmbient(TrnTexState* state, Terrain*, float factor) {
    state->ambient = factor;
}

void TrnSetDiffuse(TrnTexState* state, Terrain*, float factor) {
    state->diffuse = factor;
}

void TrnSetLightAngle(TrnTexState* state, Terrain*, float angle) {
    state->lightAngle = angle;
    state->lightDir[0] = std::cos(angle);
    state->lightDir[1] = 0;
    state->lightDir[2] = std::sin(angle);
}

void TrnSetShadowTint(TrnTexState* state, Terrain* terrain, const u8 bgr[3]) {
    u32 c[3] = {bgr[0], bgr[1], bgr[2]};
    const u32 most = c[0] > c[1] ? (c[0] > c[2] ? c[0] : c[2]) : (c[1] > c[2] ? c[1] : c[2]);
    if ((float)most / 255 > TRN_SHADOW_TINT_MAX)
        for (u32& v : c)
            v = MathRoundToUnsigned((float)v * TRN_SHADOW_TINT_MAX * 255 / (float)most);
    const u32 r = (c[2] * 31 + 128) / 255, g = (c[1] * 63 + 128) / 255, b = (c[0] * 31 + 128) / 255;
    TrnSetShadowTint565(state, terrain, (u16)(r << 11 | g << 5 | b));
}

void TrnSetShadowTint565(TrnTexState* state, Terrain*, u16 tint) {
    state->shadowTint = (u32)tint << 16 | tint;
}

// Placeholders until the light textures are built: phases 1 and 2 pass
// straight through.
namespace {

TrnTaskTexture* TextureHead(Terrain* terrain) {
    return (TrnTaskTexture*)TrnTaskHead(&terrain->tasks, TASK_TEXTURE);
}

}  // namespace

int TrnTexShadowStep(TrnTexState*, Terrain* terrain, int*) {
    TrnTaskTexture* task = TextureHead(terrain);
    task->phase = 2;
    task->phaseState = 0;
    return 1;
}

int TrnTexLightStep(TrnTexState*, Terrain* terrain, int*) {
    TrnTaskTexture* task = TextureHead(terrain);
    const TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, task->coord);
    task->phase = chunk && (chunk->flags & CHUNK_FLAG_HIGH_DETAIL) ? 5 : 3;
    task->phaseState = 0;
    return 1;
}

void TrnUpdateIntensity(Terrain*, const TrnRect*) {}

HGrTexture TrnGetLightTexture(Terrain*, const u32*, u32* outLevel) {
    if (outLevel)
        *outLevel = 0;
    return nullptr;
}
