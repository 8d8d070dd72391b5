// The mesh builder and the scenery files shared by the scenes and the props.
#include "ModelWriteMesh.h"

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"

// Appends a fresh vertex on each call and returns its index, so corners are not shared between
// calls. Indices are 16 bits wide, so one mesh must stay within 65536 vertices or the returned
// index wraps. The normal may come in at any length; a zero one is stored as zero instead of being
// divided by its length.
u16 ModelWriteMesh::Vert(float x, float y, float z, const float n[3], float u, float v, u32 group) {
    ModelWriteVertex out{};
    out.pos[0] = x;
    out.pos[1] = y;
    out.pos[2] = z;
    const float len = ModelWriteLength(n);
    for (u32 k = 0; k < 3; ++k)
        out.normal[k] = len > 0 ? n[k] / len : 0;
    out.uv[0] = u;
    out.uv[1] = v;
    out.group = group;
    g.vertices.push_back(out);
    return (u16)(g.vertices.size() - 1);
}

// Callers may give the corners in either turn: the order is settled here from the normals Vert
// stored. For (0,0,0), (1,0,0), (0,1,0) with normals {0,0,-1}, the cross product is (0,0,1) and
// the dot product -3, so a, c, b is stored. Only level 0 is filled; Done copies it to the others.
void ModelWriteMesh::Tri(u16 a, u16 b, u16 c) {
    const ModelWriteVertex &p = g.vertices[a], &q = g.vertices[b], &r = g.vertices[c];
    const float e1[3] = {q.pos[0] - p.pos[0], q.pos[1] - p.pos[1], q.pos[2] - p.pos[2]};
    const float e2[3] = {r.pos[0] - p.pos[0], r.pos[1] - p.pos[1], r.pos[2] - p.pos[2]};
    const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
    // The sum of the three normals stands for the facing, which also works on round bodies where
    // each corner has its own.
    float n[3] = {0, 0, 0};
    for (u16 i : {a, b, c})
        for (u32 k = 0; k < 3; ++k)
            n[k] += g.vertices[i].normal[k];
    // The graphics layer's front turns with the normal in these axes (the
    // writer's boxes are wound so).
    const bool front = cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] >= 0;
    for (u16 i : {a, front ? b : c, front ? c : b})
        g.levels[0].push_back(i);
}

// Takes three or four corners of a flat, convex face, listed in order round its edge. The first
// three must not lie on one line, since both their edge and their normal are divided by their
// lengths. `inside` is a point behind the face and serves only to choose the normal's side.
void ModelWriteMesh::Face(std::initializer_list<const float*> corners, const float inside[3], float uvScale) {
    const float* p[4] = {};
    u32 n = 0;
    for (const float* c : corners)
        p[n++] = c;
    float e1[3], e2[3];
    for (u32 k = 0; k < 3; ++k) {
        e1[k] = p[1][k] - p[0][k];
        e2[k] = p[2][k] - p[0][k];
    }
    float normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float out[3] = {p[0][0] - inside[0], p[0][1] - inside[1], p[0][2] - inside[2]};
    if (normal[0] * out[0] + normal[1] * out[1] + normal[2] * out[2] < 0)
        for (float& v : normal)
            v = -v;
    // Texture coordinates along the face's two main directions.
    const float len1 = ModelWriteLength(e1);
    // The first edge is the u axis, so corner 0 gets (0, 0) and corner 1 its distance times
    // uvScale: an edge of 26 units at 1/16 ends at u = 1.625.
    float a[3] = {e1[0] / len1, e1[1] / len1, e1[2] / len1};
    const float nl = ModelWriteLength(normal);
    // The v axis is the normal crossed with u; the two are at right angles, so dividing by the
    // normal's length alone gives a unit vector.
    const float b[3] = {(normal[1] * a[2] - normal[2] * a[1]) / nl, (normal[2] * a[0] - normal[0] * a[2]) / nl,
                        (normal[0] * a[1] - normal[1] * a[0]) / nl};
    u16 idx[4] = {};
    for (u32 i = 0; i < n; ++i) {
        const float d[3] = {p[i][0] - p[0][0], p[i][1] - p[0][1], p[i][2] - p[0][2]};
        idx[i] = Vert(p[i][0], p[i][1], p[i][2], normal, (d[0] * a[0] + d[1] * a[1] + d[2] * a[2]) * uvScale,
                      (d[0] * b[0] + d[1] * b[1] + d[2] * b[2]) * uvScale);
    }
    // A quad is split along the diagonal from corner 0 to corner 2, which is why its corners must
    // go round the edge and not zigzag.
    Tri(idx[0], idx[1], idx[2]);
    if (n == 4)
        Tri(idx[0], idx[2], idx[3]);
}

// A box or taper from z0 at the bottom to z1 at the top, w and d being full sizes along x and y
// before the turn by angle. The lean lx, ly moves the top afterwards and is not turned with it.
// Sizes must be above zero, since Face divides by edge lengths.
void ModelWriteMesh::Block(float x, float y, float z0, float z1, float w0, float d0, float w1, float d1, float angle,
                           float lx, float ly, float uvScale) {
    const float c = std::cos(angle), s = std::sin(angle);
    float corner[8][3];
    for (u32 i = 0; i < 8; ++i) {
        // The bits of i name the corner: 1 is +x, 2 is +y, 4 is the top. Corner 5 is thus +x, -y,
        // top; the face table below relies on this numbering.
        const bool top = i >= 4;
        const float w = (top ? w1 : w0) / 2, d = (top ? d1 : d0) / 2;
        const float sx = (i & 1) ? w : -w, sy = (i & 2) ? d : -d;
        corner[i][0] = x + c * sx - s * sy + (top ? lx : 0);
        corner[i][1] = y + s * sx + c * sy + (top ? ly : 0);
        corner[i][2] = top ? z1 : z0;
    }
    const float inside[3] = {x + lx / 2, y + ly / 2, (z0 + z1) / 2};
    static const u8 faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        Face({corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]}, inside, uvScale);
}

// Makes the side wall only; a caller that wants an end closed adds a Disc. z0 must be the greater
// value, the lower end as -z is up, or the normals point inward.
void ModelWriteMesh::Cone(float x, float y, float z0, float z1, float r0, float r1, u32 sides, float uRepeat,
                          float vRepeat, float phase) {
    const float h = z0 - z1;
    for (u32 i = 0; i < sides; ++i) {
        const float a0 = phase + 2 * MODEL_WRITE_PI * (float)i / (float)sides;
        const float a1 = phase + 2 * MODEL_WRITE_PI * (float)(i + 1) / (float)sides;
        // The normal is at right angles to the slope: with r0 4, r1 1.5 and a height of 1.6 it is
        // 1.6 outward and -2.5 in z, so it leans up. Vert brings it to unit length.
        auto normal = [&](float a, float out[3]) {
            out[0] = std::cos(a) * h;
            out[1] = std::sin(a) * h;
            out[2] = -(r0 - r1);
        };
        float n0[3], n1[3];
        normal(a0, n0);
        normal(a1, n1);
        const float u0 = uRepeat * (float)i / (float)sides, u1 = uRepeat * (float)(i + 1) / (float)sides;
        // Neighbouring sides repeat their shared corners with equal normals, so the shading stays
        // smooth while u can run on to uRepeat at the seam instead of jumping back to 0.
        const u16 b0 = Vert(x + r0 * std::cos(a0), y + r0 * std::sin(a0), z0, n0, u0, vRepeat);
        const u16 b1 = Vert(x + r0 * std::cos(a1), y + r0 * std::sin(a1), z0, n1, u1, vRepeat);
        const u16 t0 = Vert(x + r1 * std::cos(a0), y + r1 * std::sin(a0), z1, n0, u0, 0);
        const u16 t1 = Vert(x + r1 * std::cos(a1), y + r1 * std::sin(a1), z1, n1, u1, 0);
        Tri(b0, b1, t1);
        // At a pointed top t0 and t1 coincide, and this second triangle would have no area.
        if (r1 > 0)
            Tri(b0, t1, t0);
    }
}

// A fan round the centre that faces up only. Texture coordinates are measured from the centre, so
// they run negative on the far halves: radius 12.2 at 1/24 spans about -0.51 to 0.51.
void ModelWriteMesh::Disc(float x, float y, float z, float r, u32 sides, float uvScale) {
    const float up[3] = {0, 0, -1};
    const u16 c = Vert(x, y, z, up, 0, 0);
    for (u32 k = 0; k < sides; ++k) {
        const float a0 = 2 * MODEL_WRITE_PI * (float)k / (float)sides;
        const float a1 = 2 * MODEL_WRITE_PI * (float)(k + 1) / (float)sides;
        const float x0 = r * std::cos(a0), y0 = r * std::sin(a0), x1 = r * std::cos(a1), y1 = r * std::sin(a1);
        const u16 p = Vert(x + x0, y + y0, z, up, x0 * uvScale, y0 * uvScale);
        const u16 q = Vert(x + x1, y + y1, z, up, x1 * uvScale, y1 * uvScale);
        Tri(c, p, q);
    }
}

// Call this last: the geoset is moved out, so the builder no longer holds the mesh. The three
// detail levels get the same triangles.
ModelWriteGeoset ModelWriteMesh::Done(u32 material, std::vector<std::vector<u32>> groups) {
    g.material = material;
    g.levels[1] = g.levels[2] = g.levels[0];
    g.groups = std::move(groups);
    return std::move(g);
}

// Both faces: the ray test passes a triangle seen from its back.
void ModelWriteCollisionMesh::Tri(const float a[3], const float b[3], const float c[3]) {
    // Taken before the points are added, so it is the index of this triangle's first point. The
    // second triangle starts at 3 and stores 3, 4, 5 and 3, 5, 4.
    const u16 first = (u16)(positions.size() / 3);
    for (const float* p : {a, b, c})
        positions.insert(positions.end(), p, p + 3);
    for (u16 i : {0, 1, 2, 0, 2, 1})
        indices.push_back((u16)(first + i));
}

void ModelWriteCollisionMesh::Quad(const float a[3], const float b[3], const float c[3], const float d[3]) {
    Tri(a, b, c);
    Tri(a, c, d);
}

void ModelWriteCollisionMesh::Box(float x0, float x1, float y0, float y1, float z0, float z1, bool top) {
    Extrude({x0, y0, x1, y0, x1, y1, x0, y1}, z0, z1, top);
}

void ModelWriteCollisionMesh::Prism(float r, u32 sides, float turn, float z0, float z1, bool top) {
    std::vector<float> outline;
    for (u32 k = 0; k < sides; ++k) {
        const float a = turn + 2 * MODEL_WRITE_PI * (float)k / (float)sides;
        outline.insert(outline.end(), {r * std::cos(a), r * std::sin(a)});
    }
    Extrude(outline, z0, z1, top);
}

// The outline is x, y pairs without repeating the first point; the modulo joins the last to it.
// The bottom stays open.
void ModelWriteCollisionMesh::Extrude(const std::vector<float>& outline, float z0, float z1, bool top) {
    const size_t n = outline.size() / 2;
    for (size_t k = 0; k < n; ++k) {
        const float* p = &outline[2 * k];
        const float* q = &outline[2 * ((k + 1) % n)];
        const float a[3] = {p[0], p[1], z0}, b[3] = {q[0], q[1], z0}, c[3] = {q[0], q[1], z1}, d[3] = {p[0], p[1], z1};
        Quad(a, b, c, d);
    }
    // The lid is a fan from point 0, so the outline must be convex when top is set. Four points
    // give the triangles 0, 1, 2 and 0, 2, 3.
    for (size_t k = 1; top && k + 1 < n; ++k) {
        const float a[3] = {outline[0], outline[1], z1}, b[3] = {outline[2 * k], outline[2 * k + 1], z1},
                    c[3] = {outline[2 * k + 2], outline[2 * k + 3], z1};
        Tri(a, b, c);
    }
}

void ModelWritePutCollisionMesh(ModelWriteBytes* b, const ModelWriteCollisionMesh& m) {
    // The first count is of indices, not triangles, and the second of points, not floats.
    b->U32((u32)m.indices.size());
    b->U32((u32)(m.positions.size() / 3));
    for (u16 i : m.indices)
        b->U16(i);
    for (float v : m.positions)
        b->F(v);
}

std::vector<u8> ModelWriteSceneGeometry(const std::vector<ModelWriteMaterial>& mtls,
                                        const std::vector<ModelWriteGeoset>& geosets,
                                        const std::vector<ModelWriteCollisionMesh>& layers) {
    // The header goes in first and its counts are patched by offset while the data is appended
    // behind it: materials, slot bytes, geosets, then collision layers. Material and layer counts
    // are single bytes, so each must stay at 255 or below.
    ModelWriteBytes b = ModelWriteGeometryHeader();
    b.out[MODEL_GEOM_HDR_MTL_COUNT] = (u8)mtls.size();
    b.out[MODEL_GEOM_HDR_MTL_STAGES] = (u8)mtls.size();
    b.Set32(MODEL_GEOM_HDR_GEOSETS, (u32)geosets.size());
    // Scenery keeps every detail level whole: no reduction ratios.
    b.Set32(MODEL_GEOM_HDR_LOD_RATIO1, 0);
    b.Set32(MODEL_GEOM_HDR_LOD_RATIO1 + 4, 0);
    ModelWritePutMaterials(&b, mtls);
    // The address bytes only when a stage fills a blit slot.
    if (std::any_of(mtls.begin(), mtls.end(), [](const ModelWriteMaterial& m) { return m.slot != 0; })) {
        // The flag and the bytes go together, one byte for each material, including those whose
        // slot is 0.
        b.Set32(MODEL_GEOM_HDR_MTL_OPTION, 1);
        for (const ModelWriteMaterial& m : mtls)
            b.U8(m.slot);
    }
    for (const ModelWriteGeoset& g : geosets)
        ModelWritePutGeoset(&b, g);
    b.out[MODEL_GEOM_HDR_COLLISIONS] = (u8)layers.size();
    for (const ModelWriteCollisionMesh& m : layers)
        ModelWritePutCollisionMesh(&b, m);
    return b.out;
}

// The names keep the order of textureIds, repeats included. The skeleton is taken by value, so a
// caller can go on using its own, as the item writer does for the collision cylinder.
ModelWriteSceneModel ModelWriteSceneFile(std::vector<u8> geometry, ModelWriteSkeletonDesc skeleton,
                                         const std::vector<u32>& textureIds, std::vector<u8> cameras) {
    std::vector<std::u16string> names;
    for (u32 id : textureIds) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(id, name);
        names.push_back(name);
    }
    return {std::move(geometry), std::move(skeleton), ModelWriteStringList(names), std::move(cameras)};
}

std::vector<u8> ModelWriteSceneExpanded(const ModelWriteSceneModel& m) {
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, m.geometry},
                                            {MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(m.skeleton)},
                                            {MODEL_CHUNK_TEXTURE_NAMES, m.textureNames},
                                            {MODEL_CHUNK_CAMERAS, m.cameras}});
}

// A one-node skeleton with a single sequence and no movement. The item writer reads cylinders[0]
// for its collision, so that entry must stay.
ModelWriteSkeletonDesc ModelWriteStill(u32 sequence, u32 seconds, float radius, float height) {
    constexpr u32 SECOND = 100000;
    ModelWriteSkeletonDesc d;
    d.finalPop = 1;
    d.cylinders = {{0, radius, height, 0}};
    d.nodes = {ModelWriteSkeletonNode(0, 0, 0, 0)};
    // Time is counted in 100000ths of a second: 2 seconds become 200000. Above 42949 seconds the
    // 32-bit product wraps.
    d.sequences = {{0, sequence, 0, seconds * SECOND, 0, 0, 0, 0.0f}};
    return d;
}
