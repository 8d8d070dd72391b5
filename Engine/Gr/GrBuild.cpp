// Small shapes built in code (quads, boxes, discs, cylinders) and the one-block
// DXT texture of a solid colour. Every shape is position, normal and one
// texture pair, with triangles wound so that (b - a) x (c - a) points along
// the vertices' normal.
#include <cmath>

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrMaterial.h"

namespace {

constexpr u32 BUILD_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
constexpr float TWO_PI = 6.2831855f;
constexpr float PI = 3.1415927f;
// The most rim vertices that 16-bit indices still reach: a cylinder takes
// 4 rings + 6 vertices, a disc rings + 1.
constexpr u32 MAX_CYLINDER_RINGS = (65536 - 6) / 4;
constexpr u32 MAX_DISC_RINGS = 65535;

struct BuildVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(BuildVertex) == 32);

void Put(BuildVertex* out, float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    *out = {x, y, z, nx, ny, nz, u, v};
}

void PutTriangle(u16*& out, u32 a, u32 b, u32 c) {
    out[0] = (u16)a;
    out[1] = (u16)b;
    out[2] = (u16)c;
    out += 3;
}

// Both triangles of a quad whose corners s, s + 1, s + 2, s + 3 run row by row.
void PutQuad(u16*& out, u32 s) {
    PutTriangle(out, s, s + 1, s + 2);
    PutTriangle(out, s + 2, s + 1, s + 3);
}

HGrGeoset CreateSet(u32 vertexCount, const BuildVertex* vertices, u32 indexCount, const u16* indices) {
    return GrGeosetCreate(vertexCount, BUILD_FVF, vertices, indexCount, indices, 0);
}

// Resolved before anything is built, so that a bad handle costs nothing.
void CheckMaterial(HGrMaterial material) {
    CHandleObject* materialPtr = HandleGetObject(material, GR_KEY_MATERIAL);
    ASSERTMSG(materialPtr, "materialPtr");
}

// A model of one submodel; the model keeps the set, the handle goes.
HGrModel ModelOf(HGrGeoset geoset, HGrMaterial material) {
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    HandleClose(geoset);
    return model;
}

}  // namespace

HGrGeoset GrBuildQuadGeoset(const float rect[4], float z, int texMode) {
    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    // texMode 1: the unit square, v running opposite to y; otherwise -1 to 1 along x and y.
    const float unitUv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const float signedUv[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const float(*uv)[2] = texMode == 1 ? unitUv : signedUv;
    const float x[4] = {x0, x0, x1, x1}, y[4] = {y0, y1, y0, y1};
    BuildVertex vertices[4];
    for (u32 k = 0; k < 4; ++k)
        Put(&vertices[k], x[k], y[k], z, 0, 0, -1, uv[k][0], uv[k][1]);
    u16 indices[6];
    u16* out = indices;
    PutQuad(out, 0);
    return CreateSet(4, vertices, 6, indices);
}

HGrModel GrBuildQuad(const float rect[4], float z, int texMode, HGrMaterial material) {
    CheckMaterial(material);
    return ModelOf(GrBuildQuadGeoset(rect, z, texMode), material);
}

HGrGeoset GrBuildBox(const Vec3* minPoint, const Vec3* maxPoint) {
    const Vec3 lo = *minPoint, hi = *maxPoint;
    ASSERTMSG(hi.x >= lo.x, "maxPoint.x >= minPoint.x");
    ASSERTMSG(hi.y >= lo.y, "maxPoint.y >= minPoint.y");
    ASSERTMSG(hi.z >= lo.z, "maxPoint.z >= minPoint.z");
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    BuildVertex vertices[26];
    BuildVertex* v = vertices;

    // The caps: a centre and the four corners, counter-clockwise from (min.x, min.y).
    const float cornerX[4] = {lo.x, hi.x, hi.x, lo.x};
    const float cornerY[4] = {lo.y, lo.y, hi.y, hi.y};
    Put(v++, cx, cy, lo.z, 0, 0, -1, 0, 0);
    for (u32 k = 0; k < 4; ++k)
        Put(v++, cornerX[k], cornerY[k], lo.z, 0, 0, -1, 0.25f * (float)k, 0.25f);
    Put(v++, cx, cy, hi.z, 0, 0, 1, 0, 1);
    for (u32 k = 0; k < 4; ++k)
        Put(v++, cornerX[k], cornerY[k], hi.z, 0, 0, 1, 0.25f * (float)k, 0.75f);

    // The sides, walked around the box; the texture wraps them in quarters of u.
    const struct {
        float x0, y0, x1, y1;  // the side's bottom edge, from its first corner
        float nx, ny;
    } sides[4] = {
        {lo.x, lo.y, hi.x, lo.y, 0, -1},
        {hi.x, lo.y, hi.x, hi.y, 1, 0},
        {hi.x, hi.y, lo.x, hi.y, 0, 1},
        {lo.x, hi.y, lo.x, lo.y, -1, 0},
    };
    for (u32 k = 0; k < 4; ++k) {
        const auto& s = sides[k];
        const float u0 = 0.25f * (float)k, u1 = 0.25f * (float)(k + 1);
        Put(v++, s.x0, s.y0, lo.z, s.nx, s.ny, 0, u0, 0.25f);
        Put(v++, s.x1, s.y1, lo.z, s.nx, s.ny, 0, u1, 0.25f);
        Put(v++, s.x0, s.y0, hi.z, s.nx, s.ny, 0, u0, 0.75f);
        Put(v++, s.x1, s.y1, hi.z, s.nx, s.ny, 0, u1, 0.75f);
    }

    u16 indices[48];
    u16* out = indices;
    for (u32 k = 0; k < 4; ++k)  // bottom fan, seen from below
        PutTriangle(out, 0, (k + 1) % 4 + 1, k + 1);
    for (u32 k = 0; k < 4; ++k)  // top fan, seen from above
        PutTriangle(out, 5, k + 6, (k + 1) % 4 + 6);
    for (u32 s = 10; s < 26; s += 4)
        PutQuad(out, s);
    return CreateSet(26, vertices, 48, indices);
}

HGrModel GrBuildDisc(const Vec3* centre, float radius, u32 rings, int texMode, HGrMaterial material) {
    CheckMaterial(material);
    ASSERT(rings >= 3);
    ASSERT(rings <= MAX_DISC_RINGS);
    const bool unit = texMode == 1;
    TArray<BuildVertex> vertices;
    vertices.SetCountExact(rings + 1);
    Put(&vertices[0], centre->x, centre->y, centre->z, 0, 0, -1, unit ? 0.5f : 0.0f, unit ? 0.5f : 0.0f);
    for (u32 k = 1; k <= rings; ++k) {
        const float angle = (float)(k - 1) * TWO_PI / (float)rings;
        const float c = std::cos(angle), s = std::sin(angle);
        Put(&vertices[k], centre->x + radius * c, centre->y + radius * s, centre->z, 0, 0, -1,
            unit ? 0.5f + 0.5f * c : c, unit ? 0.5f - 0.5f * s : s);
    }
    TArray<u16> indices;
    indices.SetCountExact(rings * 3);
    u16* out = indices.Ptr();
    for (u32 k = 1; k <= rings; ++k)  // seen from below, like the normal
        PutTriangle(out, 0, k % rings + 1, k);
    return ModelOf(CreateSet(rings + 1, vertices.Ptr(), rings * 3, indices.Ptr()), material);
}

HGrGeoset GrBuildCylinder(const Vec2* centre, float radius, const float zRange[2], u32 rings) {
    ASSERT(rings >= 3);
    ASSERT(rings <= MAX_CYLINDER_RINGS);
    const float bottom = zRange[0], top = zRange[1];
    // v follows the elevation seen from the cylinder's centre, as on a sphere.
    const float elevation = std::atan2(std::fabs(top - bottom) * 0.5f, radius) / PI;
    const float vTop = 0.5f + elevation, vBottom = 0.5f - elevation;
    const u32 topCentre = 0, topRim = 1, bottomCentre = rings + 2, bottomRim = rings + 3, side = 2 * rings + 4;
    const u32 vertexCount = rings * 4 + 6, indexCount = rings * 12;

    TArray<BuildVertex> vertices;
    vertices.SetCountExact(vertexCount);
    Put(&vertices[topCentre], centre->x, centre->y, top, 0, 0, 1, 0.5f, 1);
    Put(&vertices[bottomCentre], centre->x, centre->y, bottom, 0, 0, -1, 0.5f, 0);
    for (u32 i = 0; i <= rings; ++i) {
        // The last column repeats the first at u = 1, so the seam closes exactly.
        const float angle = (float)(i % rings) * TWO_PI / (float)rings;
        const float c = std::cos(angle), s = std::sin(angle);
        const float x = centre->x + radius * c, y = centre->y + radius * s, u = (float)i / (float)rings;
        Put(&vertices[topRim + i], x, y, top, 0, 0, 1, u, vTop);
        Put(&vertices[bottomRim + i], x, y, bottom, 0, 0, -1, u, vBottom);
        Put(&vertices[side + 2 * i], x, y, top, c, s, 0, u, vTop);
        Put(&vertices[side + 2 * i + 1], x, y, bottom, c, s, 0, u, vBottom);
    }

    TArray<u16> indices;
    indices.SetCountExact(indexCount);
    u16* out = indices.Ptr();
    for (u32 j = 0; j < rings; ++j) {
        PutTriangle(out, topCentre, topRim + j, topRim + j + 1);
        PutTriangle(out, bottomCentre, bottomRim + j + 1, bottomRim + j);
        PutQuad(out, side + 2 * j);
    }
    return CreateSet(vertexCount, vertices.Ptr(), indexCount, indices.Ptr());
}

HGrModel GrBuildCylinderModel(const Vec2* centre, float radius, const float zRange[2], u32 rings,
                              HGrMaterial material) {
    CheckMaterial(material);
    return ModelOf(GrBuildCylinder(centre, radius, zRange, rings), material);
}

void GrBuildColorBlock(const u32* argb, GR_FORMAT* outFormat, u32 block[4]) {
    const u32 alpha = *argb >> 24;
    if (!alpha) {
        // Both endpoints black with every index 3: transparent black whatever
        // the colour. The image decoder gives index 3 the endpoint colour, so
        // white endpoints would draw white under a modulate or an add.
        *outFormat = GR_FORMAT_DXT1;
        block[0] = 0;
        block[1] = 0xFFFFFFFF;
        return;
    }
    if (alpha == 255) {
        *outFormat = GR_FORMAT_DXT1;
        ImgDxtEncodeColorBlock(block, *argb, false);
        return;
    }
    *outFormat = GR_FORMAT_DXT5;
    ImgDxtEncodeAlphaBlock(block, alpha);
    ImgDxtEncodeColorBlock(block + 2, *argb, false);
}
