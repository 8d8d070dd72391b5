// The writer's mesh pieces, shared by its model kinds, the demo's scene
// models and the maps' props: geosets with their detail levels and vertex
// groups, one-stage layered materials, value-noise texels, and a builder of
// boxes, tapered blocks and cones in the scenes' style (40 units a metre,
// -z up).
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "ModelWrite.h"

struct ModelWriteGeoset {
    u32 material = 0, flags = 0;
    std::vector<ModelWriteVertex> vertices;
    std::vector<u16> levels[3];  // a level equal in count to the one before is not stored
    std::vector<std::vector<u32>> groups;  // the nodes of each vertex group
};

struct ModelWriteMaterial {
    u8 flags, sortClass, blendOp, texture;
    u16 stageFlags = 0x2 | 0x8;  // the texture modulated by the lit colour; 0: the texture alone
    u8 slot = 0;  // the stage's address byte: 1 to 6 blit slots 0 to 5, 0 none
};

void ModelWritePutGeoset(ModelWriteBytes* b, const ModelWriteGeoset& g);
// Layered materials of one stage each: records, then the stage columns
// (flags, coordinate source, transform hash, blend op, texture index).
void ModelWritePutMaterials(ModelWriteBytes* b, const std::vector<ModelWriteMaterial>& mtls);
// The geometry chunk's header of 84 bytes with the writer's signatures and
// detail ratios; the caller fills in the counts.
ModelWriteBytes ModelWriteGeometryHeader();

// --- texels ---

constexpr float MODEL_WRITE_PI = 3.14159265f;

inline u32 ModelWriteHash(u32 x, u32 y, u32 seed) {
    u32 h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Value noise in 0..1 that repeats every period cells.
inline float ModelWriteNoise(float x, float y, u32 period, u32 seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const u32 x0 = (u32)(i32)fx % period, y0 = (u32)(i32)fy % period;
    const u32 x1 = (x0 + 1) % period, y1 = (y0 + 1) % period;
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto v = [&](u32 a, u32 b) { return (float)(ModelWriteHash(a, b, seed) & 0xFFFF) / 65535.0f; };
    const float top = v(x0, y0) + tx * (v(x1, y0) - v(x0, y0));
    const float bottom = v(x0, y1) + tx * (v(x1, y1) - v(x0, y1));
    return top + ty * (bottom - top);
}

// Three octaves over a texture of size texels that tiles.
inline float ModelWriteFbm(u32 x, u32 y, u32 size, u32 cells, u32 seed) {
    float sum = 0, weight = 0, amp = 1;
    for (u32 o = 0; o < 3; ++o, cells *= 2, amp *= 0.5f) {
        sum += amp * ModelWriteNoise((float)x * (float)cells / (float)size, (float)y * (float)cells / (float)size,
                                     cells, seed + o);
        weight += amp;
    }
    return sum / weight;
}

// A running bond of blocks w by h texels, each other row shifted by half a
// block (paving, ashlar, slates): whether (x, y) lies on a joint j wide, and
// the block's column and row.
inline bool ModelWriteBond(u32 x, u32 y, u32 w, u32 h, u32 j, u32* column, u32* row) {
    *row = y / h;
    const u32 shifted = x + (*row & 1) * (w / 2);
    *column = shifted / w;
    return y % h < j || shifted % w < j;
}

inline u32 ModelWriteArgb(float r, float g, float b) {
    auto c = [](float v) { return (u32)std::clamp(v, 0.0f, 255.0f); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// --- meshes ---

inline float ModelWriteLength(const float v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

struct ModelWriteMesh {
    ModelWriteGeoset g;

    u16 Vert(float x, float y, float z, const float n[3], float u, float v, u32 group = 0);
    // A triangle facing the side its vertices' normals point to.
    void Tri(u16 a, u16 b, u16 c);
    // A flat-shaded face of three or four corners, its normal pointing away from inside.
    void Face(std::initializer_list<const float*> corners, const float inside[3], float uvScale);
    // A tapered block: a bottom rectangle at z0 and a top one at z1 (z1 < z0),
    // both centred on (x, y) and turned by angle, the top leaning by (lx, ly).
    void Block(float x, float y, float z0, float z1, float w0, float d0, float w1, float d1, float angle, float lx,
               float ly, float uvScale);
    // A smooth cone (or a prism when r1 > 0) of sides faces around (x, y)
    // from z0 to z1, with its base left open.
    void Cone(float x, float y, float z0, float z1, float r0, float r1, u32 sides, float uRepeat, float vRepeat,
              float phase);
    // A flat disc (fan) of sides corners at z, facing up.
    void Disc(float x, float y, float z, float r, u32 sides, float uvScale);
    // Every detail level draws the whole mesh.
    ModelWriteGeoset Done(u32 material, std::vector<std::vector<u32>> groups = {{0}});
};

// Deterministic scatter.
struct ModelWriteScatter {
    u32 state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return (float)(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// --- scenery files ---

// A collision layer: triangles the pointer's ray and the shadows stop at.
struct ModelWriteCollisionMesh {
    std::vector<u16> indices;
    std::vector<float> positions;  // x, y, z of each vertex

    void Tri(const float a[3], const float b[3], const float c[3]);
    void Quad(const float a[3], const float b[3], const float c[3], const float d[3]);
    // The sides of a box from z0 to z1, with its top at z1 when top is set.
    void Box(float x0, float x1, float y0, float y1, float z0, float z1, bool top = true);
    // The same of a regular polygon of corner radius r, its first corner
    // turned by turn radians from +x.
    void Prism(float r, u32 sides, float turn, float z0, float z1, bool top = true);
    // The same of a convex outline {x, y, x, y, ...}.
    void Extrude(const std::vector<float>& outline, float z0, float z1, bool top);
};
void ModelWritePutCollisionMesh(ModelWriteBytes* b, const ModelWriteCollisionMesh& m);

// A geometry chunk of scenery: every detail level whole; collision layer n
// is layers[n - 1].
std::vector<u8> ModelWriteSceneGeometry(const std::vector<ModelWriteMaterial>& mtls,
                                        const std::vector<ModelWriteGeoset>& geosets,
                                        const std::vector<ModelWriteCollisionMesh>& layers = {});
// A scenery model as its parts, so that it can be written expanded or packed.
struct ModelWriteSceneModel {
    std::vector<u8> geometry;
    ModelWriteSkeletonDesc skeleton;
    std::vector<u8> textureNames;
    std::vector<u8> cameras;
};
// The parts, with textures named by archive file id.
ModelWriteSceneModel ModelWriteSceneFile(std::vector<u8> geometry, ModelWriteSkeletonDesc skeleton,
                                         const std::vector<u32>& textureIds, std::vector<u8> cameras = {});
std::vector<u8> ModelWriteSceneExpanded(const ModelWriteSceneModel& m);
// One still node and one still sequence: scenery.
ModelWriteSkeletonDesc ModelWriteStill(u32 sequence, u32 seconds, float radius, float height);
