// Packed geometry chunk (3000) into the expanded geometry chunk (4000): the
// sections copied or decoded in order, and packed geosets rebuilt with their
// normals, texture coordinates, vertex groups and levels of detail.
#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"
#include "Engine/Model/Private/MdlFvf.h"
#include "Engine/Services/Services.h"

namespace {

constexpr u32 PACKED_GEOMETRY_HEADER_BYTES = 48;
constexpr u32 PACKED_GEOSET_HEADER_BYTES = 32;

// Packed section flags, in the order the sections follow each other.
enum : u32 {
    // Announces no data of its own. Geoset reads it to give vertices a group field even when there
    // is a single group.
    SECTION_FORCE_GROUP = MODEL_GEOM_SECTION_GROUPED,
    SECTION_LIGHTS = 0x2,
    SECTION_CLOUDS = 0x4,
    SECTION_GEOSETS = 0x8,
    SECTION_COLLISIONS = 0x10,
    SECTION_CLOTH = 0x20,
    SECTION_LIGHT_ANIMS = 0x40,
    SECTION_LIGHTNING = 0x80,
    SECTION_VIS_LISTS = 0x100,
    SECTION_STREAKS = 0x200,
    SECTION_0X400 = 0x400,
};

// Packed geoset flags.
enum : u32 {
    // This flag and the next make Geoset pass a ratio of 0, so that level takes the index list of
    // the one before it.
    GEOSET_NO_LEVEL1 = 0x2,
    GEOSET_NO_LEVEL2 = 0x4,
    GEOSET_TANGENTS = 0x8,
    GEOSET_BITANGENTS = 0x10,
    GEOSET_HIDE_FAR = 0x20,
};

// Applies to the squared length. UnpackNormal derives z from x and y, so the sum leaves 1
// noticeably only when x and y alone exceed it, and about 1.14 is the limit.
constexpr float NORMAL_TOLERANCE = 0.14f;

// Logs and returns false, so a refusal is one statement. Callers of a function that has already
// reported through it return false without a second message.
bool GeometryRefused(const char* what) {
    LogMsgA(LOG_ERROR, "Model Decomp: geometry refused: %s", what);
    return false;
}

// Copies n bytes from the reader to out.
bool Copy(MdlDecompReader& in, u64 bytes, TGrowArray<u8>* out) {
    const u8* p = in.Take(bytes);
    if (!p)
        return false;
    MdlDecompPut(out, p, bytes);
    return true;
}

// A narrow string list of count entries: its byte size, or false when a
// string runs past the end.
bool SkipStrings(MdlDecompReader& in, u32 count, TGrowArray<u8>* out) {
    const u8* first = in.at;
    for (u32 i = 0; i < count; ++i) {
        // The search covers only the bytes left, so a string without a terminator fails here and
        // is not read past the end.
        const void* nul = in.ok ? std::memchr(in.at, 0, in.Left()) : nullptr;
        if (!nul)
            return false;
        in.at = (const u8*)nul + 1;
    }
    // Despite the name, the strings are also copied, terminators included, in one piece once all
    // of them are found.
    MdlDecompPut(out, first, (u64)(in.at - first));
    return true;
}

bool LayeredMaterials(MdlDecompReader& in, const u8* header, TGrowArray<u8>* out) {
    // The counts come from the chunk header, which HeaderInRange has checked. With no materials
    // nothing is read, even if the stage count is not zero.
    const u64 m = header[MODEL_GEOM_HDR_MTL_COUNT], s = header[MODEL_GEOM_HDR_MTL_STAGES];
    const bool option = MdlLe32(header + MODEL_GEOM_HDR_MTL_OPTION) != 0;
    // The option adds one byte per stage: 3 stages take 27 bytes without it and 30 with it, on top
    // of the fixed part per material.
    return !m || Copy(in, MODEL_GEOM_MTL_BYTES * m + (9 + (option ? 1 : 0)) * s, out);
}

bool BinaryMaterials(MdlDecompReader& in, const u8* header, TGrowArray<u8>* out) {
    const u64 n = header[MODEL_GEOM_HDR_BIN_COUNT], s = header[MODEL_GEOM_HDR_BIN_STAGES];
    const u32 c = MdlLe16(header + MODEL_GEOM_HDR_BIN_CONSTS), t = MdlLe16(header + MODEL_GEOM_HDR_BIN_TRANSFORMS);
    const bool option = MdlLe32(header + MODEL_GEOM_HDR_MTL_OPTION) != 0;
    if (!n)
        return true;
    // The three parts follow each other in the stream, and && keeps them in order and stops at the
    // first failure. The strings need a step of their own because their length is found only by
    // scanning.
    return Copy(in, MODEL_GEOM_BIN_MTL_BYTES * n + (3 + (option ? 1 : 0)) * s + 8ull * c, out) &&
           SkipStrings(in, c, out) && Copy(in, 8ull * t, out);
}

// n records of a fixed header whose size follows from it.
template <class Size>
bool Records(MdlDecompReader& in, u32 count, u32 headerBytes, Size&& size, TGrowArray<u8>* out) {
    for (u32 i = 0; i < count; ++i) {
        // The size callback sees only this fixed header and may refuse the record by returning
        // false. The body size is 64 bits wide so that sums of large counts do not wrap.
        const u8* header = in.Take(headerBytes);
        if (!header)
            return false;
        MdlDecompPut(out, header, headerBytes);
        u64 body = 0;
        if (!size(header, &body) || !Copy(in, body, out))
            return false;
    }
    return true;
}

// {u16 a, u16 b} of 4 bytes: x = a 2/65535 - 1, y = (b & 0x7FFF) 2/32767 - 1,
// z from the unit length, negative when b's top bit is set.
bool UnpackNormal(const u8* p, float* out) {
    // The pair 0x8000, 0xC000 gives x and y close to 0, and the top bit of b makes z negative, so
    // the result is about (0, 0, -1).
    const u32 a = MdlLe16(p), b = MdlLe16(p + 2);
    const float x = (float)a * (2.0f / 65535.0f) - 1.0f;
    const float y = (float)(b & 0x7FFF) * (2.0f / 32767.0f) - 1.0f;
    const float xy = x * x + y * y;
    // Rounding can push x and y slightly past unit length. The clamp keeps the root real and makes
    // z 0 in that case.
    float z = std::sqrt(1.0f - (xy < 1.0f ? xy : 1.0f));
    if (b & 0x8000)
        z = -z;
    out[0] = x;
    out[1] = y;
    out[2] = z;
    // x = 1 and y = 1 give z = 0 and a squared length of 2, which is refused.
    return std::fabs(xy + z * z - 1.0f) <= NORMAL_TOLERANCE;
}

// Reads 4 bytes and writes 3 floats per entry. Tangents and bitangents use the same packing and
// also come through here.
bool UnpackNormals(const u8* packed, u32 count, std::vector<float>* out) {
    out->resize((size_t)count * 3);
    for (u32 i = 0; i < count; ++i)
        if (!UnpackNormal(packed + 4 * i, out->data() + 3 * i))
            return GeometryRefused("a packed normal is not of unit length");
    return true;
}

// A run cursor over {length, integer part} runs: the integer part of each pair.
struct RunCursor {
    const u8* lengths;
    const u8* integers;
    u32 count;
    u32 run = 0;
    u32 used = 0;

    bool Next(float* integer) {
        // A loop and not a single test, because runs of length 0 have to be passed over too.
        // Lengths 2, 0, 1 with integers 0, 5, -1 yield 0, 0, -1 and then false.
        while (run < count && used >= MdlLe16(lengths + 2 * run)) {
            ++run;
            used = 0;
        }
        if (run >= count)
            return false;
        ++used;
        *integer = (float)(i16)MdlLe16(integers + 2 * run);
        return true;
    }
};

// The pointers look into the chunk and own nothing. The two run cursors carry a position that
// moves on as Geoset reads, so they can be read through only once.
struct PackedGeoset {
    u32 flags, material, indexCount, vertexCount, sets, groups, refs, anchors;
    const u8* indices;
    const u8* positions;
    const u8* normals;
    // This and the next pointer stay null unless the geoset's flag announces the data.
    const u8* tangents = nullptr;
    const u8* bitangents = nullptr;
    const u8* fractions;
    const u8* groupCounts;
    const u8* refCounts;
    const u8* refNodes;
    const u8* anchorRecords;
    RunCursor u, v;
};

// Locates every array of a geoset and checks its counts, indices and anchors, so that Geoset can
// use them as subscripts without further tests.
bool ReadGeoset(MdlDecompReader& in, PackedGeoset* g) {
    const u8* h = in.Take(PACKED_GEOSET_HEADER_BYTES);
    if (!h)
        return GeometryRefused("a geoset header does not fit");
    g->flags = MdlLe32(h);
    g->material = MdlLe32(h + 4) & 0xFFFF;
    g->indexCount = MdlLe32(h + 8);
    g->vertexCount = MdlLe32(h + 12);
    g->sets = MdlLe32(h + 16);
    g->groups = MdlLe32(h + 20);
    g->refs = MdlLe32(h + 24);
    g->anchors = MdlLe32(h + 28);
    // The counts are limited before any array is located, and an empty geoset is refused as well.
    if (!g->indexCount || g->indexCount % 3 || !g->vertexCount || g->vertexCount > MODEL_GEOM_MAX_VERTICES ||
        g->sets > MDL_DECOMP_MAX_TEX_SETS || g->groups > MDL_DECOMP_MAX_GROUPS)
        return GeometryRefused("a geoset count is out of range");
    const u64 v = g->vertexCount;
    g->indices = in.Take(2ull * g->indexCount);
    g->positions = in.Take(12 * v);
    g->normals = in.Take(4 * v);
    if (g->flags & GEOSET_TANGENTS)
        g->tangents = in.Take(4 * v);
    if (g->flags & GEOSET_BITANGENTS)
        g->bitangents = in.Take(4 * v);
    u32 nu = 0, nv = 0;
    in.U16(&nu);
    in.U16(&nv);
    // The integer parts are not known yet: the stream holds the lengths of u, the lengths of v,
    // and only then the integers of u and of v.
    g->u = {in.Take(2ull * nu), nullptr, nu};
    g->v = {in.Take(2ull * nv), nullptr, nv};
    g->u.integers = in.Take(2ull * nu);
    g->v.integers = in.Take(2ull * nv);
    // Two 16-bit fractions, u and v, for each vertex of each set.
    g->fractions = in.Take(4ull * g->sets * v);
    g->groupCounts = in.Take(2ull * g->groups);
    g->refCounts = in.Take(g->groups);
    g->refNodes = in.Take(g->refs);
    g->anchorRecords = in.Take((u64)MODEL_GEOSET_ANCHOR_BYTES * g->anchors);
    // One test covers all the takes above, so none of their pointers may be read before it. The
    // index and anchor loops below therefore have to follow it.
    if (!in.ok)
        return GeometryRefused("a geoset's data does not fit");
    for (u32 i = 0; i < g->indexCount; ++i)
        if (MdlLe16(g->indices + 2 * i) >= g->vertexCount)
            return GeometryRefused("a geoset index is past its vertices");
    for (u32 i = 0; i < g->anchors; ++i)
        if (MdlLe32(g->anchorRecords + MODEL_GEOSET_ANCHOR_BYTES * i) >= g->vertexCount)
            return GeometryRefused("a seam anchor is past its vertices");
    return true;
}

// Reduced index lists for levels 1 and 2; a level that keeps 90 percent or
// more of the indices takes the level before.
bool Levels(const PackedGeoset& g, float ratio1, float ratio2, const u8* vertices, u32 stride, u32 texOffset,
            const u16* indices, TGrowArray<u16> levels[2], u32 counts[3]) {
    counts[0] = counts[1] = counts[2] = g.indexCount;
    // With both levels off, the adjacency is never built and all three counts stay the full one.
    if (ratio1 == 0.0f && ratio2 == 0.0f)
        return true;
    MeshAdjacency adjacency;
    if (MeshReduceBuildAdjacency(stride, g.vertexCount, vertices, g.indexCount, indices, MDL_DECOMP_WELD_DISTANCE,
                                 &adjacency) < 0)
        return GeometryRefused("the mesh of a geoset cannot be reduced");
    // Vertices named by the seam anchors are handed to the reduction as locked.
    std::vector<u16> locked(g.anchors);
    for (u32 i = 0; i < g.anchors; ++i)
        locked[i] = MdlLe16(g.anchorRecords + MODEL_GEOSET_ANCHOR_BYTES * i);
    const MeshReduceVertices mesh{stride, texOffset, g.vertexCount, vertices};
    const float ratios[2] = {ratio1, ratio2};
    for (u32 level = 0; level < 2; ++level) {
        // Starts from the level before, so a level that is switched off or dropped shares its
        // list. Level 2 can thus inherit the reduced count of level 1.
        counts[level + 1] = counts[level];
        if (ratios[level] == 0.0f)
            continue;
        // Both levels are reduced from the full index list, not one from the other.
        if (!MeshReduceToError(mesh, g.indexCount, indices, (u32)locked.size(), locked.data(), &adjacency,
                               ratios[level], MDL_DECOMP_REDUCE_WEIGHT, MDL_DECOMP_REDUCE_WEIGHT, &levels[level]))
            return GeometryRefused("a geoset's reduction was refused");
        const u32 reduced = levels[level].Count();
        if (reduced >= MDL_DECOMP_MAX_REDUCED_INDICES)
            return GeometryRefused("a reduced index list is too long");
        // Compared with the full list at both levels. Of 3000 indices, a reduction to 2400 is kept
        // and one to 2850 is dropped, going by the 90 percent rule.
        if ((float)reduced < MDL_DECOMP_LOD_KEEP * (float)g.indexCount)
            counts[level + 1] = reduced;
        else
            levels[level].SetCount(0);
    }
    return true;
}

// Reads, unpacks and reduces first and appends only after the last check, so a refused geoset adds
// nothing to out.
bool Geoset(MdlDecompReader& in, u32 sectionFlags, float ratio1, float ratio2, TGrowArray<u8>* out) {
    PackedGeoset g;
    if (!ReadGeoset(in, &g))
        return false;
    const u32 v = g.vertexCount;
    const bool tangents = g.flags & GEOSET_TANGENTS, bitangents = g.flags & GEOSET_BITANGENTS;
    const bool grouped = (sectionFlags & SECTION_FORCE_GROUP) || g.groups > 1;
    u32 modelFvf = 0;
    const u32 stride = ModelFvfMake(true, tangents, bitangents, grouped, g.sets, g.groups, &modelFvf);
    // Position and normal take 24 bytes. Two texture sets, tangents and a group field make it 24 +
    // 16 + 12 + 4 = 56.
    const u32 expected = 24 + 8 * g.sets + (tangents ? 12 : 0) + (bitangents ? 12 : 0) + (grouped ? 4 : 0);
    // The vertex buffer below is sized with this stride, so both ways of computing it have to
    // agree before anything is laid out.
    if (stride != expected)
        return GeometryRefused("a geoset's vertex size disagrees with its format");
    const u32 grFvf = ModelFvfToGrFvf(modelFvf);

    std::vector<float> positions((size_t)v * 3), normals, tangentData, bitangentData;
    for (u32 i = 0; i < v * 3; ++i)
        positions[i] = MdlLeFloat(g.positions + 4 * i);
    if (!UnpackNormals(g.normals, v, &normals) || (tangents && !UnpackNormals(g.tangents, v, &tangentData)) ||
        (bitangents && !UnpackNormals(g.bitangents, v, &bitangentData)))
        return false;
    std::vector<float> uvs((size_t)g.sets * v * 2);
    // Runs through all vertices of set 0, then all of set 1, with the run cursors continuing from
    // one set to the next. Entry j is vertex j % v of set j / v.
    for (u32 j = 0; j < g.sets * v; ++j) {
        float iu = 0, iv = 0;
        if (!g.u.Next(&iu) || !g.v.Next(&iv))
            return GeometryRefused("the texture coordinate runs end too soon");
        // Neighbouring vertices often share the integer part, so it comes from the runs and only
        // the fraction is stored per vertex. Integer -1 with fraction 32768 gives about -0.5.
        uvs[2 * j] = iu + (float)MdlLe16(g.fractions + 4 * j) * (1.0f / 65535.0f);
        uvs[2 * j + 1] = iv + (float)MdlLe16(g.fractions + 4 * j + 2) * (1.0f / 65535.0f);
    }
    // Entries past the geoset's own sets stay null.
    const float* sets[MDL_DECOMP_MAX_TEX_SETS] = {};
    for (u32 s = 0; s < g.sets; ++s)
        sets[s] = uvs.data() + (size_t)s * v * 2;
    std::vector<u32> runs(g.groups);
    for (u32 i = 0; i < g.groups; ++i)
        runs[i] = MdlLe16(g.groupCounts + 2 * i);
    std::vector<u8> vertices((size_t)stride * v);
    if (!ModelFvfInterleave(vertices.data(), grFvf, stride, v, positions.data(), normals.data(),
                            tangents ? tangentData.data() : nullptr, bitangents ? bitangentData.data() : nullptr,
                            sets, g.groups, runs.data()))
        return GeometryRefused("a geoset's vertices cannot be laid out");

    std::vector<u16> indices(g.indexCount);
    for (u32 i = 0; i < g.indexCount; ++i)
        indices[i] = MdlLe16(g.indices + 2 * i);
    TGrowArray<u16> levels[2];
    u32 counts[3];
    // Where the texture coordinates begin in a vertex: the size that the low byte of the format
    // accounts for, or 0 when there are no sets.
    const u32 texOffset = g.sets ? GrFvfGetVertexSize(grFvf & 0xFF) : 0;
    if (!Levels(g, g.flags & GEOSET_NO_LEVEL1 ? 0.0f : ratio1, g.flags & GEOSET_NO_LEVEL2 ? 0.0f : ratio2,
                vertices.data(), stride, texOffset, indices.data(), levels, counts))
        return false;

    MdlDecompPut16(out, g.material);
    MdlDecompPut16(out, g.flags & GEOSET_HIDE_FAR ? MODEL_GEOSET_FLAG_HIDE_FAR : 0);
    // The full count, then levels 1 and 2. A count equal to the one before it tells that the level
    // has no list of its own.
    for (u32 c : counts)
        MdlDecompPut32(out, c);
    MdlDecompPut32(out, v);
    MdlDecompPut32(out, modelFvf);
    MdlDecompPut32(out, g.groups);
    MdlDecompPut32(out, g.refs);
    MdlDecompPut32(out, g.anchors);
    MdlDecompPut(out, g.indices, 2ull * g.indexCount);
    // Must follow the same rule as the counts above. Counts 3000, 1200, 1200 write one extra list,
    // and 3000, 3000, 900 also write one, that of level 2.
    for (u32 level = 1; level < 3; ++level) {
        if (counts[level] == counts[level - 1])
            continue;
        for (u16 index : levels[level - 1])
            MdlDecompPut16(out, index);
    }
    MdlDecompPut(out, vertices.data(), vertices.size());
    // The packed data holds one byte for each of these values and for each node below, and the
    // expanded form holds 32 bits.
    for (u32 i = 0; i < g.groups; ++i)
        MdlDecompPut32(out, g.refCounts[i]);
    for (u32 i = 0; i < g.refs; ++i)
        MdlDecompPut32(out, g.refNodes[i]);
    MdlDecompPut(out, g.anchorRecords, (u64)MODEL_GEOSET_ANCHOR_BYTES * g.anchors);
    return true;
}

// Runs before any section is read, because the material sizes are computed from these fields.
bool HeaderInRange(const u8* h) {
    return h[MODEL_GEOM_HDR_MTL_COUNT] <= MODEL_GEOM_MAX_MATERIALS && h[MODEL_GEOM_HDR_BIN_COUNT] <= MODEL_GEOM_MAX_MATERIALS &&
           h[MODEL_GEOM_HDR_MTL_STAGES] <= MODEL_GEOM_MAX_MTL_STAGES &&
           MdlLe32(h + MODEL_GEOM_HDR_MTL_OPTION) <= MODEL_GEOM_MAX_MTL_OPTION &&
           MdlLe16(h + MODEL_GEOM_HDR_BIN_CONSTS) <= MODEL_GEOM_MAX_BIN_CONSTS &&
           MdlLe16(h + MODEL_GEOM_HDR_BIN_TRANSFORMS) <= MODEL_GEOM_MAX_BIN_TRANSFORMS;
}

// A count that goes to a 16-bit header field.
bool Count16(MdlDecompReader& in, u32* count) {
    return in.U32(count) && *count <= 0xFFFF;
}

// Reads the stream in one fixed order: lights, light animations, materials, cloth, lightning,
// geosets, collisions, 0x400 records, streaks, visibility lists, clouds. The flag values do not
// follow that order. Counts go into the header already in out, at base, while h remains the packed
// one.
bool Sections(MdlDecompReader& in, const u8* h, u32 base, TGrowArray<u8>* out) {
    const u32 flags = MdlLe32(h + MODEL_GEOM_HDR_SECTIONS);
    u32 n = 0;
    if (flags & SECTION_LIGHTS) {
        if (!in.U32(&n) || n > MODEL_GEOM_MAX_LIGHTS || !Copy(in, (u64)MODEL_GEOM_LIGHT_BYTES * n, out))
            return GeometryRefused("the lights do not fit");
        (*out)[base + MODEL_GEOM_HDR_LIGHTS] = (u8)n;
    }
    if (flags & SECTION_LIGHT_ANIMS) {
        // Counts of 2, 1, 1 and 1 give 7 * 2 + 8 * 3 = 38 bytes. The cast makes the sum 64 bits
        // wide before it can wrap.
        const auto size = [](const u8* r, u64* body) {
            *body = 7ull * MdlLe32(r + 8) + 8ull * ((u64)MdlLe32(r + 12) + MdlLe32(r + 16) + MdlLe32(r + 20));
            return true;
        };
        if (!Count16(in, &n) || !Records(in, n, MODEL_GEOM_LIGHT_ANIM_BYTES, size, out))
            return GeometryRefused("the light animations do not fit");
        MdlDecompSet16(out, base + MODEL_GEOM_HDR_LIGHT_ANIMS, n);
    }
    // No flag guards the materials. Their counts in the header decide whether there are any.
    if (!LayeredMaterials(in, h, out) || !BinaryMaterials(in, h, out))
        return GeometryRefused("the materials do not fit");
    if (flags & SECTION_CLOTH) {
        u32 size = 0, count = 0;
        // The stored size covers only the records, not itself or the count. A count of 0 leaves
        // the pointer null and is refused like data that does not fit.
        const u8* records = in.U32(&size) && in.U32(&count) && count ? in.Take(size) : nullptr;
        if (!records || !MdlDecompCloth(count, records, size, out))
            return GeometryRefused("the cloth section is refused");
    }
    if (flags & SECTION_LIGHTNING) {
        u32 a = 0, b = 0, c = 0;
        // All three counts must be above zero. Only a goes into the header, while b and c serve to
        // size the copy: 1, 2 and 3 give 48 + 48 + 48 = 144 bytes.
        if (!in.U32(&a) || !in.U32(&b) || !in.U32(&c) || !a || !b || !c || a > 0xFFFF ||
            !Copy(in, 48ull * a + 24ull * b + 16ull * c, out))
            return GeometryRefused("the lightning does not fit");
        MdlDecompSet16(out, base + MODEL_GEOM_HDR_LIGHTNINGS, a);
    }
    if (flags & SECTION_GEOSETS) {
        if (!in.U32(&n) || n > MODEL_GEOM_MAX_GEOSETS)
            return GeometryRefused("too many geosets");
        const float ratio1 = MdlLeFloat(h + MODEL_GEOM_HDR_LOD_RATIO1), ratio2 = MdlLeFloat(h + MODEL_GEOM_HDR_LOD_RATIO2);
        for (u32 i = 0; i < n; ++i)
            if (!Geoset(in, flags, ratio1, ratio2, out))
                return false;
        MdlDecompSet32(out, base + MODEL_GEOM_HDR_GEOSETS, n);
    }
    // A mesh of a 16-bit indices and b positions of 12 bytes: 36 and 8 give 72 + 96 = 168 bytes.
    // An empty one returns false, which makes Records refuse the section.
    const auto mesh = [](const u8* r, u64* body) {
        const u32 a = MdlLe32(r), b = MdlLe32(r + 4);
        *body = 2ull * a + 12ull * b;
        return a && b;
    };
    if (flags & SECTION_COLLISIONS) {
        if (!Count16(in, &n) || !Records(in, n, 8, mesh, out))
            return GeometryRefused("the collision meshes do not fit");
        MdlDecompSet16(out, base + MODEL_GEOM_HDR_COLLISIONS, n);
    }
    if (flags & SECTION_0X400) {
        // These records have 4 more bytes in front of the same two counts, so the mesh rule is
        // applied 4 bytes further on.
        const auto record = [&](const u8* r, u64* body) { return mesh(r + 4, body); };
        if (!Count16(in, &n) || !Records(in, n, 12, record, out))
            return GeometryRefused("the 0x400 records do not fit");
        MdlDecompSet16(out, base + MODEL_GEOM_HDR_0X400, n);
    }
    if (flags & SECTION_STREAKS) {
        u32 groups = 0, emitters = 0;
        // Both counts are written as single bytes below, hence the limits.
        if (!in.U32(&groups) || !in.U32(&emitters) || !groups || groups > MODEL_GEOM_MAX_STREAK_GROUPS || !emitters ||
            emitters > 255 || !Copy(in, (u64)MODEL_STREAK_GROUP_BYTES * groups + (u64)MODEL_STREAK_BYTES * emitters, out))
            return GeometryRefused("the streaks do not fit");
        (*out)[base + MODEL_GEOM_HDR_STREAK_GROUPS] = (u8)groups;
        (*out)[base + MODEL_GEOM_HDR_STREAK_EMITTERS] = (u8)emitters;
    }
    if (flags & SECTION_VIS_LISTS) {
        // An empty list is allowed and has no body.
        const auto size = [](const u8* r, u64* body) {
            *body = 8ull * MdlLe32(r);
            return true;
        };
        if (!in.U32(&n) || !Records(in, n, 4, size, out))
            return GeometryRefused("the visibility target lists do not fit");
        MdlDecompSet32(out, base + MODEL_GEOM_HDR_VIS_LISTS, n);
    }
    if (flags & SECTION_CLOUDS) {
        u32 size = 0, clouds = 0, emitters = 0, obstacles = 0;
        // Obstacles may be zero, clouds and emitters may not. The body is copied whole by its
        // stored size, and the counts are not compared with it.
        if (!in.U32(&size) || !in.U32(&clouds) || !in.U32(&emitters) || !in.U32(&obstacles) || !clouds || !emitters ||
            !Copy(in, size, out))
            return GeometryRefused("the clouds do not fit");
        MdlDecompSet32(out, base + MODEL_GEOM_HDR_CLOUD_BYTES, size);
        MdlDecompSet32(out, base + MODEL_GEOM_HDR_CLOUDS, clouds);
        MdlDecompSet32(out, base + MODEL_GEOM_HDR_EMITTERS, emitters);
        MdlDecompSet32(out, base + MODEL_GEOM_HDR_OBSTACLES, obstacles);
    }
    // Each section follows directly on the last, so bytes left over mean that a count or a flag
    // does not match the data.
    if (in.Left())
        return GeometryRefused("bytes are left after the last section");
    return true;
}

}  // namespace

bool MdlDecompGeometry(const u8* chunk, u64 bytes, TGrowArray<u8>* out, u32* classFlags) {
    *classFlags = 0;
    // A chunk of at most 4 bytes counts as no geometry: it succeeds, appends nothing and leaves
    // the class flags 0.
    if (bytes <= 4)
        return true;
    if (bytes < PACKED_GEOMETRY_HEADER_BYTES || bytes > MODEL_CHUNK_MAX_BYTES)
        return GeometryRefused("the chunk's size is out of range");
    *classFlags = MdlLe32(chunk + MODEL_GEOM_HDR_CLASS_FLAGS);
    // The class flags are already set at this point, so the caller receives them even when the
    // chunk is refused from here on.
    if (!HeaderInRange(chunk))
        return GeometryRefused("a header count is out of range");
    // out may already hold other data, so header fields are addressed from this offset and not
    // from 0.
    const u32 base = out->Count();
    // The packed header becomes the start of the expanded one. Sections later fills in the counts
    // that the packed form keeps in the stream.
    MdlDecompPut(out, chunk, PACKED_GEOMETRY_HEADER_BYTES);
    out->Grow(base + MODEL_GEOM_HEADER_BYTES, base + MODEL_GEOM_HEADER_BYTES);  // the rest of the header, zero
    MdlDecompReader in{chunk + PACKED_GEOMETRY_HEADER_BYTES, chunk + bytes};
    return Sections(in, chunk, base, out);
}
