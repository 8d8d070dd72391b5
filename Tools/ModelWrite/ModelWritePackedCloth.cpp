// Packed cloth records, as the file servers deliver them inside chunk 3000,
// and the packed list of animation files (chunk 3005).
#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"

// Builds cloth as a flat grid of vertices and triangles, then serialises it field by field into
// bytes. The cape is one such grid with a collision sphere added; each description becomes a
// record, and the records are joined behind a size and a count. A separate function wraps a list
// of animation file names in a model file of its own.
ModelWritePackedClothDesc ModelWritePackedClothGrid(u32 cols, u32 rows, float x0, float z0, float dx, float dz,
                                                    float y) {
    ModelWritePackedClothDesc d;
    // Five floats a vertex: position, then texture coordinates from 0 to 1. Both counts must be at
    // least 2, or the division is by zero.
    for (u32 r = 0; r < rows; ++r)
        for (u32 c = 0; c < cols; ++c)
            d.vertices.insert(d.vertices.end(), {x0 + dx * c, y, z0 + dz * r, (float)c / (cols - 1),
                                                 (float)r / (rows - 1)});
    for (u32 r = 0; r + 1 < rows; ++r)
        for (u32 c = 0; c + 1 < cols; ++c) {
            // Indices are 16 bits, so the grid may hold at most 65536 vertices. With 5 columns,
            // the cell at r 1, c 2 has a = 7 and b = 12, giving triangles 7, 12, 8 and 8, 12, 13.
            const u16 a = (u16)(r * cols + c), b = (u16)(a + cols);
            d.indices.insert(d.indices.end(), {a, b, (u16)(a + 1), (u16)(a + 1), b, (u16)(b + 1)});
        }
    d.lockCount = (u16)cols;
    d.lockValues.assign(cols, 0.0f);  // locked to the first vertex group
    return d;
}

// Five points span four gaps: 4 * 3.5 = 14 across and 4 * 8.25 = 33 down.
ModelWritePackedClothDesc ModelWritePackedCape() {
    // The expanded cape's extent: 14 wide, from the shoulders (z -63) down to z -30.
    ModelWritePackedClothDesc d = ModelWritePackedClothGrid(5, 5, -7.0f, -63.0f, 3.5f, 8.25f, -5.0f);
    d.spheres = {{MODEL_WRITE_NODE_SPINE, 0, {0, 0, -54}, {0, 0, -54}, 4.5f}};  // keeps the cape off the chest
    return d;
}

std::vector<u8> ModelWritePackedClothRecord(const ModelWritePackedClothDesc& cloth) {
    ModelWriteBytes b;
    u32 nodeRefs = 0;
    for (u32 n : cloth.groupNodeCounts)
        nodeRefs += n;
    // Must match how the vertices were laid out: with one texture set it is 5, so the cape's 125
    // floats count as 25 vertices.
    const u32 vertexFloats = 3 + 2 * cloth.texSets;
    b.U32((u32)cloth.groupNodeCounts.size());
    b.U32(nodeRefs);
    b.U32(cloth.material);
    b.U8(cloth.flags);
    b.F(cloth.mass);
    b.U8(cloth.rigidness);
    b.U8(cloth.bendEdges);
    b.U8(cloth.texSets);
    b.U16((u32)(cloth.vertices.size() / vertexFloats));
    b.U32((u32)cloth.indices.size());
    b.U16(cloth.lockCount);
    b.U8((u32)cloth.spheres.size());
    b.U16((u32)cloth.weights.size());
    // The arrays follow in a fixed order with no lengths of their own, so each must agree with its
    // count above.
    for (u32 n : cloth.groupNodeCounts)
        b.U32(n);
    for (u32 n : cloth.nodes)
        b.U32(n);
    for (float f : cloth.lockValues)
        b.F(f);
    for (float f : cloth.vertices)
        b.F(f);
    for (u16 i : cloth.indices)
        b.U16(i);
    for (const ModelWritePackedClothDesc::Sphere& s : cloth.spheres) {
        b.U32(s.node);
        b.U32(s.reserved);
        b.F3(s.a[0], s.a[1], s.a[2]);
        b.F3(s.b[0], s.b[1], s.b[2]);
        b.F(s.radius);
    }
    for (const ModelWritePackedClothDesc::Weight& w : cloth.weights) {
        b.U16(w.vertex);
        b.U8(w.weight);
    }
    return b.out;
}

std::vector<u8> ModelWritePackedClothSection(const std::vector<ModelWritePackedClothDesc>& cloths) {
    ModelWriteBytes records;
    for (const ModelWritePackedClothDesc& c : cloths)
        records.Append(ModelWritePackedClothRecord(c));
    ModelWriteBytes b;
    // The size covers the records alone, not these two leading words.
    b.U32((u32)records.out.size());
    b.U32((u32)cloths.size());
    b.Append(records.out);
    return b.out;
}

std::vector<u8> ModelWritePackedClothSection(ModelWriteKind kind) {
    // Other kinds get no bytes at all, not a section with a zero count.
    if (kind != ModelWriteKind::Character)
        return {};
    return ModelWritePackedClothSection(std::vector<ModelWritePackedClothDesc>{ModelWritePackedCape()});
}

std::vector<u8> ModelWriteAnimList(const std::vector<std::u16string>& names, u32 version) {
    ModelWriteBytes list;
    list.U32(version);
    list.Append(ModelWriteStringList(names));
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_PACKED_ANIM_FILES, list.out}});
}
