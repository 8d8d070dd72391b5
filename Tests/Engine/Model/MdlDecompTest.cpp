// Expansion of packed model files: the writer's packed kinds against the
// expanded files it writes directly, levels of detail, the raw and collision
// chunks with the failure report, sound effects bound to sequences, the
// two-call expansion of files with UI images, and refused packed data.
#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"
#include "Engine/Model/Private/MdlFvf.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

namespace {

constexpr u32 FILE_ID = 0x2345;
const std::string FILE_NAME = "0x002345";  // as log lines name it

using Chunks = std::map<u32, std::vector<u8>>;

// Splits a file into chunk id and payload. The chunks begin after a 5-byte file header, and each
// has an 8-byte head of id and payload length, with no padding between them. Input shorter than 13
// bytes gives an empty map, and for a repeated id the last payload stays. Payload lengths are
// taken as they stand, so the input has to be well formed.
Chunks ChunksOf(const std::string& riff) {
    Chunks chunks;
    for (size_t at = 5; at + 8 <= riff.size();) {
        const u32 id = MdlLe32((const u8*)&riff[at]), bytes = MdlLe32((const u8*)&riff[at + 4]);
        chunks[id] = std::vector<u8>(riff.begin() + (long)at + 8, riff.begin() + (long)(at + 8 + bytes));
        at += 8 + bytes;
    }
    return chunks;
}

Chunks ChunksOf(const std::vector<u8>& riff) {
    return ChunksOf(std::string(riff.begin(), riff.end()));
}

// Runs the expansion on bytes held in memory and reads the results back from the archive streams
// it writes. A return of 1 means success and 0 means that some chunk was refused; the other chunks
// may still have been written.
class MdlDecomp : public MdlFileFixture {
protected:
    // Expands bytes as stream 0 of FILE_ID.
    u32 Expand(const std::vector<u8>& packed, void** state = nullptr) {
        PutStream(FILE_ID, MODEL_STREAM_PACKED, packed);
        return MdlDecompBloat(FILE_ID, (u32)packed.size(), packed.data(), state);
    }
    bool Has(u32 stream) { return FakeArchiveHas(Container(), FILE_ID, stream); }
    Chunks Stream(u32 stream) { return ChunksOf(FakeArchiveData(Container(), FILE_ID, stream)); }
    std::string FailedLine(u32 chunk, u32 size, u32 flags) {
        char text[128];
        // Chunk and size are printed in decimal and the class flags in hex without a prefix, so
        // flags of 0x1234 read "flags 1234". The text has to match the logged wording exactly for
        // the count to find it.
        std::snprintf(text, sizeof(text), "Model Decomp failed on '%s' chunk %u size %u flags %x", FILE_NAME.c_str(),
                      chunk, size, flags);
        return text;
    }
};

// --- the round trip ---

float Float(const std::vector<u8>& b, size_t at) {
    return MdlLeFloat(&b[at]);
}

// Quaternion b against a up to sign: the largest component difference.
float QuatDistance(const float* a, const float* b) {
    // q and -q describe the same rotation, so b is flipped when the dot product is negative. For
    // (0, 0, 0, 1) against (0, 0, 0, -1) the dot is -1 and the distance comes out as 0, not 2.
    const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    const float sign = dot < 0 ? -1.0f : 1.0f;
    float worst = 0;
    for (u32 i = 0; i < 4; ++i)
        worst = std::max(worst, std::fabs(a[i] - sign * b[i]));
    return worst;
}

// The quaternion of the angle words by Eigen, in double precision: M = Rx Ry
// Rz in the row-vector form of the file, whose transpose is Eigen's matrix.
Eigen::Quaterniond EigenQuaternion(const u16 words[3]) {
    // The words 0 to 65535 span -pi to pi with both ends included. No word is therefore exactly
    // angle 0: the nearest ones, 32767 and 32768, give about -0.00005 and 0.00005 radians.
    const double k = 2.0 * M_PI / 65535.0;
    double c[3], s[3];
    for (u32 j = 0; j < 3; ++j) {
        const double angle = words[j] * k - M_PI;
        c[j] = std::cos(angle);
        s[j] = std::sin(angle);
    }
    Eigen::Matrix3d rx, ry, rz;
    rx << 1, 0, 0, 0, c[0], s[0], 0, -s[0], c[0];
    ry << c[1], 0, -s[1], 0, 1, 0, s[1], 0, c[1];
    rz << c[2], s[2], 0, -s[2], c[2], 0, 0, 0, 1;
    // With row vectors the leftmost matrix acts first, so the turn is about x, then y, then z. The
    // factors cannot be reordered without changing the reference.
    const Eigen::Matrix3d m = rx * ry * rz;
    return Eigen::Quaterniond(Eigen::Matrix3d(m.transpose()));
}

// The skeleton chunks: equal bytes but for the section flags and the
// rotation values, which match Eigen's quaternion of the packed angles.
void CompareSkeletons(const std::vector<u8>& direct, const std::vector<u8>& expanded) {
    // The byte offsets found in the direct chunk are used for both, so equal sizes come first.
    // This assertion leaves only the helper when it fails; the calling test goes on.
    ASSERT_EQ(direct.size(), expanded.size());
    // Marks the bytes that the final byte-for-byte pass leaves out, because they are compared here
    // in another way.
    std::vector<bool> skip(direct.size(), false);
    for (u32 i = MODEL_SKEL_OFS_FLAGS; i < MODEL_SKEL_OFS_FLAGS + 4; ++i)
        skip[i] = true;
    // Of the section flags only the low three bits have to agree.
    EXPECT_EQ(MdlLe32(&direct[MODEL_SKEL_OFS_FLAGS]) & 0x7, MdlLe32(&expanded[MODEL_SKEL_OFS_FLAGS]) & 0x7);
    const u32 nodes = MdlLe32(&direct[MODEL_SKEL_OFS_NODE_COUNT]);
    // Skips the fixed-size tables in front of the key data: cylinders, action points and node
    // headers.
    size_t at = MODEL_SKEL_HEADER_BYTES + MODEL_SKEL_CYLINDER_BYTES * MdlLe32(&direct[MODEL_SKEL_OFS_CYLINDER_COUNT]) +
                MODEL_SKEL_ACTION_POINT_BYTES * MdlLe32(&direct[MODEL_SKEL_OFS_ACTION_POINT_COUNT]) +
                MODEL_SKEL_NODE_HEADER_BYTES * nodes;
    u32 rotations = 0;
    for (u32 n = 0; n < nodes; ++n) {
        const u32 nT = MdlLe16(&direct[at]), nR = MdlLe16(&direct[at + 2]), nS = MdlLe16(&direct[at + 4]);
        // A node's data starts with three 16-bit key counts, then the translation keys at 16 bytes
        // each, then the rotation times at 4 bytes each, and then the rotation values. With 2
        // translation and 3 rotation keys the first quaternion is 6 + 32 + 12 = 50 bytes in. The
        // loop moves on 16 bytes per quaternion, which leaves the scale keys to be skipped after
        // it.
        at += 6 + 16 * nT + 4 * nR;
        for (u32 k = 0; k < nR; ++k, at += 16, ++rotations) {
            float want[4], got[4];
            for (u32 j = 0; j < 4; ++j) {
                want[j] = Float(direct, at + 4 * j);
                got[j] = Float(expanded, at + 4 * j);
                skip[at + 4 * j] = skip[at + 4 * j + 1] = skip[at + 4 * j + 2] = skip[at + 4 * j + 3] = true;
            }
            u16 words[3];
            // Packing the direct quaternion again gives the angle words that the expansion had to
            // start from. The result is held to 1e-4 against Eigen's reading of those words, which
            // tests the conversion alone, and to 2e-4 against the original quaternion, where the
            // rounding to 16-bit angles (a step of about 9.6e-5 radians) comes on top.
            ModelWritePackedAngles(want, words);
            const Eigen::Quaterniond ref = EigenQuaternion(words);
            const float reference[4] = {(float)ref.x(), (float)ref.y(), (float)ref.z(), (float)ref.w()};
            EXPECT_LE(QuatDistance(reference, got), 1e-4f) << "node " << n << " key " << k;
            EXPECT_LE(QuatDistance(want, got), 2e-4f) << "node " << n << " key " << k;
        }
        at += 16 * nS;
    }
    for (size_t i = 0; i < direct.size(); ++i) {
        if (!skip[i]) {
            ASSERT_EQ(direct[i], expanded[i]) << "byte " << i;
        }
    }
    // Guards against a pass in which hardly any rotation was compared. A single-node model is
    // exempt, as it may have few keys.
    if (nodes > 1) {
        EXPECT_GT(rotations, 10u);
    }
}

// Where one expanded geoset lies in its chunk, with end one past its last byte, and the header
// counts needed to find the blocks inside it.
struct GeosetView {
    size_t at, end;
    u32 counts[3], vertices, fvf, groups, refs, anchors;
};

GeosetView ReadGeoset(const std::vector<u8>& b, size_t at) {
    GeosetView g{};
    g.at = at;
    for (u32 l = 0; l < 3; ++l)
        g.counts[l] = MdlLe32(&b[at + 4 + 4 * l]);
    g.vertices = MdlLe32(&b[at + 16]);
    g.fvf = MdlLe32(&b[at + 20]);
    g.groups = MdlLe32(&b[at + 24]);
    g.refs = MdlLe32(&b[at + 28]);
    g.anchors = MdlLe32(&b[at + 32]);
    // Level 0 always has its index list. Level 1 has its own only if its count differs from level
    // 0's, and level 2 only if its count differs from level 1's; equal counts mean the list is
    // shared. Counts of 600, 450, 450 take 1200 + 900 bytes, and 600, 600, 600 take just 1200.
    size_t end = at + MODEL_GEOSET_HEADER_BYTES + 2ull * g.counts[0];
    if (g.counts[1] != g.counts[0])
        end += 2ull * g.counts[1];
    if (g.counts[2] != g.counts[1])
        end += 2ull * g.counts[2];
    // After the indices come the vertices, one dword per group, one dword per node reference and
    // 12 bytes per anchor. The next geoset starts directly at this end, so an error here shifts
    // every later one.
    end += (size_t)g.vertices * GrFvfGetVertexSize(ModelFvfToGrFvf(g.fvf)) + 4ull * (g.groups + g.refs) +
           12ull * g.anchors;
    g.end = end;
    return g;
}

// One geoset: level 0 and the vertices within the packing's steps, the
// reduced levels no longer than level 0.
void CompareGeoset(const std::vector<u8>& direct, const GeosetView& d, const std::vector<u8>& expanded,
                   const GeosetView& e) {
    EXPECT_EQ(std::memcmp(&direct[d.at], &expanded[e.at], 4), 0);  // material and flags
    EXPECT_EQ(e.counts[0], d.counts[0]);
    EXPECT_LE(e.counts[1], e.counts[0]);
    EXPECT_LE(e.counts[2], e.counts[0]);
    // The vertex count and format fix the stride and the loop below, so a mismatch has to stop the
    // comparison here.
    ASSERT_EQ(e.vertices, d.vertices);
    ASSERT_EQ(e.fvf, d.fvf);
    EXPECT_EQ(e.groups, d.groups);
    EXPECT_EQ(e.refs, d.refs);
    EXPECT_EQ(e.anchors, d.anchors);
    const size_t di = d.at + MODEL_GEOSET_HEADER_BYTES, ei = e.at + MODEL_GEOSET_HEADER_BYTES;
    EXPECT_EQ(std::memcmp(&direct[di], &expanded[ei], 2ull * d.counts[0]), 0);
    const u32 gr = ModelFvfToGrFvf(d.fvf), stride = GrFvfGetVertexSize(gr);
    // Vertex fields follow the order of their format bits. The size of a vertex that has only the
    // bits below the normal bit is therefore the offset of the normal, and the size without the
    // texture sets is the offset of the first coordinate pair.
    const u32 normalAt = GrFvfGetVertexSize(gr & (GR_FVF_NORMAL - 1)), groupAt = 12;
    const u32 uvAt = GrFvfGetVertexSize(gr & 0xFF), uvEnd = uvAt + 8 * GR_FVF_TEXCOORD_COUNT(gr);
    // The vertices are located backwards from the end of the geoset, because the index lists in
    // front of them may differ in length between the two files while the blocks behind them have
    // equal counts.
    const size_t dv = d.end - (size_t)d.vertices * stride - 4ull * (d.groups + d.refs) - 12ull * d.anchors;
    const size_t ev = e.end - (size_t)e.vertices * stride - 4ull * (e.groups + e.refs) - 12ull * e.anchors;
    for (u32 v = 0; v < d.vertices; ++v) {
        const size_t a = dv + (size_t)v * stride, b = ev + (size_t)v * stride;
        // Positions are packed as plain floats and must come through bit for bit. Normals and
        // texture coordinates pass through 16-bit steps, which is where the tolerances below come
        // from.
        EXPECT_EQ(std::memcmp(&direct[a], &expanded[b], 12), 0) << "position " << v;
        if (gr & GR_FVF_GROUP) {
            EXPECT_EQ(MdlLe32(&direct[a + groupAt]), MdlLe32(&expanded[b + groupAt])) << "group " << v;
        }
        for (u32 c = 0; c < 3; ++c)
            EXPECT_NEAR(Float(direct, a + normalAt + 4 * c), Float(expanded, b + normalAt + 4 * c), 2.0 / 32767)
                << "normal " << v;
        for (u32 c = uvAt; c < uvEnd; c += 4)
            EXPECT_NEAR(Float(direct, a + c), Float(expanded, b + c), 1.0 / 65535) << "uv " << v;
    }
    EXPECT_EQ(std::memcmp(&direct[d.end - 4ull * (d.groups + d.refs) - 12ull * d.anchors],
                          &expanded[e.end - 4ull * (e.groups + e.refs) - 12ull * e.anchors],
                          4ull * (d.groups + d.refs) + 12ull * d.anchors),
              0);
}

// The geometry chunks: the header but its section flags, every block but
// the geosets byte for byte, the geosets within the packing's steps. The
// cloth goes only where the packed file carries it.
void CompareGeometries(const std::vector<u8>& direct, const std::vector<u8>& expanded) {
    ASSERT_GE(expanded.size(), MODEL_GEOM_HEADER_BYTES);
    // Compares headers with the section dword cleared, since the packed file may lack the cloth
    // that the direct one has.
    const auto header = [](const std::vector<u8>& b) {
        std::vector<u8> h(b.begin(), b.begin() + MODEL_GEOM_HEADER_BYTES);
        std::fill(h.begin() + MODEL_GEOM_HDR_SECTIONS, h.begin() + MODEL_GEOM_HDR_SECTIONS + 4, 0);
        return h;
    };
    EXPECT_EQ(header(direct), header(expanded));
    // Lights and materials come first; the writer's kinds have no light
    // animations, binary materials or lightning.
    const u32 m = direct[MODEL_GEOM_HDR_MTL_COUNT], s = direct[MODEL_GEOM_HDR_MTL_STAGES];
    // The counts are single bytes in the header. Each light takes 28 bytes, each material 8 and
    // each stage 9.
    const size_t lead = MODEL_GEOM_HEADER_BYTES + 28ull * direct[MODEL_GEOM_HDR_LIGHTS] + 8ull * m + 9ull * s;
    EXPECT_TRUE(std::equal(direct.begin() + MODEL_GEOM_HEADER_BYTES, direct.begin() + (long)lead,
                           expanded.begin() + MODEL_GEOM_HEADER_BYTES));
    size_t d = lead, e = lead;
    if (MdlLe32(&direct[MODEL_GEOM_HDR_SECTIONS]) & MODEL_GEOM_SECTION_CLOTH) {
        // The cloth block opens with its byte size, not counting the 8-byte head, and then the
        // cloth count. Each side steps over its own block, so d and e part here if only the direct
        // file has cloth.
        d += 8 + MdlLe32(&direct[d]);
        if (MdlLe32(&expanded[MODEL_GEOM_HDR_SECTIONS]) & MODEL_GEOM_SECTION_CLOTH) {
            EXPECT_EQ(MdlLe32(&expanded[e + 4]), MdlLe32(&direct[lead + 4])) << "cloth count";
            e += 8 + MdlLe32(&expanded[e]);
        }
    }
    for (u32 i = 0; i < MdlLe32(&direct[MODEL_GEOM_HDR_GEOSETS]); ++i) {
        // Each file is walked with its own offset, since a geoset with reduced levels is longer
        // than one that shares its list.
        const GeosetView dg = ReadGeoset(direct, d), eg = ReadGeoset(expanded, e);
        CompareGeoset(direct, dg, expanded, eg);
        d = dg.end;
        e = eg.end;
    }
    ASSERT_EQ(direct.size() - d, expanded.size() - e);
    EXPECT_TRUE(std::equal(direct.begin() + (long)d, direct.end(), expanded.begin() + (long)e));
}

TEST_F(MdlDecomp, PackedKindsExpandToTheDirectlyWrittenFiles) {
    for (ModelWriteKind kind : {ModelWriteKind::Prop, ModelWriteKind::Character, ModelWriteKind::Anim}) {
        SCOPED_TRACE((int)kind);
        Lines().clear();
        ASSERT_EQ(Expand(ModelWritePackedFile(kind)), 1u);
        EXPECT_EQ(CountLines("Model Decomp"), 0u);
        const Chunks want = ChunksOf(ModelWriteFile(kind)), got = Stream(MODEL_STREAM_EXPANDED);
        for (u32 id : {MODEL_CHUNK_TEXTURE_NAMES, MODEL_CHUNK_SOUND_NAMES, MODEL_CHUNK_CAMERAS,
                       MODEL_CHUNK_EFFECT_MATERIAL_NAMES, MODEL_CHUNK_LINKED_MODEL_NAMES, MODEL_CHUNK_ANIM_FILES})
            EXPECT_EQ(got.count(id) ? got.at(id) : std::vector<u8>{}, want.count(id) ? want.at(id) : std::vector<u8>{})
                << id;
        CompareSkeletons(want.at(MODEL_CHUNK_SKELETON), got.at(MODEL_CHUNK_SKELETON));
        if (want.count(MODEL_CHUNK_GEOMETRY))
            CompareGeometries(want.at(MODEL_CHUNK_GEOMETRY), got.at(MODEL_CHUNK_GEOMETRY));
        else
            EXPECT_FALSE(got.count(MODEL_CHUNK_GEOMETRY));

        const Chunks wantCollision = ChunksOf(ModelWriteCollisionFile(kind)), collision = Stream(MODEL_STREAM_COLLISION);
        for (u32 id : {MODEL_CHUNK_COLLISION_POINTS, MODEL_CHUNK_HULLS})
            EXPECT_EQ(collision.count(id) ? collision.at(id) : std::vector<u8>{},
                      wantCollision.count(id) ? wantCollision.at(id) : std::vector<u8>{})
                << id;
        // The three dwords are the version, the geometry's class flags and the skeleton's class
        // flags. The failure tests below set the last two one at a time.
        EXPECT_EQ(collision.at(MODEL_CHUNK_CLASS_FLAGS), ModelWriteDwords({MODEL_CLASS_FLAGS_VERSION, 0, 0}));
        const ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(kind);
        std::vector<u8> cylinders = ModelWriteDwords({MODEL_CYLINDER_VERSION, (u32)desc.cylinders.size()});
        const std::vector<u8>& skeleton = want.at(MODEL_CHUNK_SKELETON);
        // Cylinders in the collision file are the 16-byte records that stand directly behind the
        // skeleton header, copied unchanged behind a version and a count.
        cylinders.insert(cylinders.end(), skeleton.begin() + MODEL_SKEL_HEADER_BYTES,
                         skeleton.begin() + MODEL_SKEL_HEADER_BYTES + 16 * (long)desc.cylinders.size());
        EXPECT_EQ(collision.at(MODEL_CHUNK_CYLINDERS), cylinders);

        // And the loader takes it as it is.
        CModelGeometry* geometry = nullptr;
        CModelSkeleton* skel = nullptr;
        ModelFileLoad(IdName(FILE_ID).c_str(), &geometry, &skel, nullptr);
        EXPECT_EQ(CountLines("load failed"), 0u);
        EXPECT_EQ(skel->m_data.seqCount, desc.sequences.size());
        // The next kind is stored under the same file id, so what this load shared has to go
        // first.
        MdlSharedDestroyAll();
    }
}

// --- levels of detail ---

// A flat grid of n x n quads in one geoset without texture coordinates, its
// vertices locked (as seam anchors) except the ones listed.
std::vector<u8> GridGeometry(u32 n, const std::vector<u32>& free, float ratio) {
    const u32 side = n + 1, v = side * side;
    std::vector<u16> indices;
    for (u32 r = 0; r < n; ++r)
        for (u32 c = 0; c < n; ++c) {
            // a and a + 1 are neighbours in one row, and b and b + 1 lie below them. The first
            // quad for n = 10 gives 0, 11, 1 and 1, 11, 12: both triangles share the edge 1 to 11
            // and turn the same way, in agreement with the packed normal of (0, 0, -1).
            const u16 a = (u16)(r * side + c), b = (u16)(a + side);
            for (u16 i : {a, b, (u16)(a + 1), (u16)(a + 1), b, (u16)(b + 1)})
                indices.push_back(i);
        }
    std::vector<u32> anchors;
    for (u32 i = 0; i < v; ++i)
        if (std::find(free.begin(), free.end(), i) == free.end())
            anchors.push_back(i);
    ModelWriteBytes b;
    b.U32(MODEL_FILE_VERSION);
    b.Zero(44);
    b.Set32(MODEL_GEOM_HDR_SECTIONS, 0x8);
    b.Set32(MODEL_GEOM_HDR_LOD_RATIO1, std::bit_cast<u32>(ratio));
    // From here the layout is the geoset count, then eight dwords of geoset header: flags,
    // material, indices, vertices, texture sets, groups, node references and anchors. The data
    // blocks follow in the order written below, and the offsets in BrokenGeosetsAreRefused count
    // on exactly this order.
    b.U32(1);
    b.U32(0);
    b.U32(0);
    b.U32((u32)indices.size());
    b.U32(v);
    b.U32(0);  // no texture coordinates
    b.U32(1);
    b.U32(1);
    b.U32((u32)anchors.size());
    for (u16 i : indices)
        b.U16(i);
    for (u32 i = 0; i < v; ++i)
        b.F3((float)(i % side) * 4, (float)(i / side) * 4, 0);
    for (u32 i = 0; i < v; ++i)
        ModelWritePackedNormal(&b.out, 0, 0, -1);
    b.U32(0);  // no runs
    // One group covers all vertices and refers to a single node, node 0. The vertex count is 16
    // bits wide here, and the two values after it are single bytes.
    b.U16(v);
    b.U8(1);
    b.U8(0);
    for (u32 a : anchors) {
        b.U32(a);
        b.U32(1);
        b.U32(2);
    }
    return b.out;
}

TEST_F(MdlDecomp, AReducedLevelIsKeptOnlyBelowNinetyPercent) {
    // Every free inner vertex of a flat grid collapses and takes two of the
    // 200 triangles with it: 5 keep 95 percent, 25 keep 75.
    std::vector<u32> five, twentyFive;
    // Rows have 11 vertices, hence r * 11 + c. Odd rows and columns keep the free vertices at
    // least two apart, so no two of them share a triangle and every collapse removes its own two.
    // The diagonal r == c picks 5 of the 25.
    for (u32 r = 1; r <= 9; r += 2)
        for (u32 c = 1; c <= 9; c += 2) {
            twentyFive.push_back(r * 11 + c);
            if (r == c)
                five.push_back(r * 11 + c);
        }
    struct Case {
        const std::vector<u32>* free;
        float ratio;
        // Expected index count of level 1. Five collapses leave 190 of 200 triangles, too many to
        // be worth a list, so the level keeps 600. Twenty-five leave 150, which is 75 percent and
        // 450 indices. A ratio of 0 asks for no reduction, so the last case stays at 600 with the
        // same free vertices.
        u32 level1;
    } const cases[] = {{&five, 1.0f, 600}, {&twentyFive, 1.0f, 450}, {&twentyFive, 0.0f, 600}};
    for (const Case& c : cases) {
        const std::vector<u8> packed = GridGeometry(10, *c.free, c.ratio);
        TGrowArray<u8> out;
        u32 classFlags = 0;
        ASSERT_TRUE(MdlDecompGeometry(packed.data(), packed.size(), &out, &classFlags));
        const std::vector<u8> expanded(out.begin(), out.end());
        const GeosetView g = ReadGeoset(expanded, MODEL_GEOM_HEADER_BYTES);
        EXPECT_EQ(g.counts[0], 600u);
        EXPECT_EQ(g.counts[1], c.level1) << c.free->size();
        EXPECT_EQ(g.counts[2], c.level1);  // no second ratio: level 2 takes level 1
        EXPECT_EQ(g.end, expanded.size());  // one list, or two when level 1 has its own
    }
}

// One triangle of three vertices, two texture sets: the six coordinate pairs
// walk U runs {2 of -2, 4 of 7} and V runs {1 of 0, 5 of 1}; normals and
// group words as packed.
TEST_F(MdlDecomp, VerticesComeFromPackedNormalsAndRuns) {
    ModelWriteBytes b;
    b.U32(MODEL_FILE_VERSION);
    b.Zero(44);
    b.Set32(MODEL_GEOM_HDR_SECTIONS, 0x8 | 0x1);  // 0x1: a group word even for one group
    b.U32(1);
    for (u32 v : {0x20u, 7u, 3u, 3u, 2u, 1u, 1u, 0u})  // hidden far, material 7, 3 indices, 3 vertices, 2 sets
        b.U32(v);
    for (u32 i : {0u, 1u, 2u})
        b.U16(i);
    for (u32 i = 0; i < 9; ++i)
        b.F((float)i);
    // The low half of the word is x, with 0 to 65535 spanning -1 to 1: 0xBFFF gives 49151 /
    // 32767.5 - 1 = 0.5. The top bit makes z negative, and z itself follows from unit length, here
    // sqrt(1 - 0.25) = 0.866.
    for (u32 ab : {0x4000FFFFu, 0x40008000u, 0xC000BFFFu})  // (1, 0, 0), (0, 0, 1), (0.5, 0, -0.866)
        b.U32(ab);
    // Two U runs and two V runs, then all run lengths with U before V, then the whole-number bases
    // in the same order. Both sets of lengths add up to 6, one for each pair of 3 vertices times 2
    // sets.
    b.U16(2);
    b.U16(2);
    for (u32 v : {2u, 4u, 1u, 5u})
        b.U16(v);
    for (i32 v : {-2, 7, 0, 1})
        b.U16((u32)v);
    // A coordinate is its run's base plus the fraction over 65535. The pairs go through all
    // vertices of set 0 before set 1, so pair 3 is vertex 0 of set 1: U is 7 + 65535 / 65535 = 8,
    // and V is 1 + 16384 / 65535.
    const u32 fractions[6][2] = {{0, 65535}, {32768, 0}, {1, 2}, {65535, 16384}, {0, 0}, {100, 200}};
    for (const auto& f : fractions) {
        b.U16(f[0]);
        b.U16(f[1]);
    }
    // One group of 3 vertices with one node reference, to node 4.
    b.U16(3);
    b.U8(1);
    b.U8(4);

    TGrowArray<u8> out;
    u32 classFlags = 0;
    ASSERT_TRUE(MdlDecompGeometry(b.out.data(), b.out.size(), &out, &classFlags));
    const std::vector<u8> e(out.begin(), out.end());
    const GeosetView g = ReadGeoset(e, MODEL_GEOM_HEADER_BYTES);
    EXPECT_EQ(MdlLe16(&e[g.at]), 7u);
    EXPECT_EQ(MdlLe16(&e[g.at + 2]), MODEL_GEOSET_FLAG_HIDE_FAR);
    EXPECT_EQ(g.fvf, 0x37u);  // position, group, normal, two sets
    ASSERT_EQ(g.end, e.size());
    // The 6 bytes are the three indices, stored once because all levels share them.
    const size_t v0 = g.at + MODEL_GEOSET_HEADER_BYTES + 6;
    const u32 stride = 12 + 4 + 12 + 16;
    const float normals[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, -0.8660f}};
    const float uv[2][3][2] = {{{-2.0f, 1.0f}, {-2.0f + 32768 / 65535.0f, 1.0f}, {7 + 1 / 65535.0f, 1 + 2 / 65535.0f}},
                               {{8.0f, 1 + 16384 / 65535.0f}, {7.0f, 1.0f}, {7 + 100 / 65535.0f, 1 + 200 / 65535.0f}}};
    for (u32 v = 0; v < 3; ++v) {
        const size_t at = v0 + (size_t)v * stride;
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_EQ(Float(e, at + 4 * c), (float)(3 * v + c));
            EXPECT_NEAR(Float(e, at + 16 + 4 * c), normals[v][c], 1e-4) << v << " " << c;
        }
        EXPECT_EQ(MdlLe32(&e[at + 12]), 0u);
        for (u32 set = 0; set < 2; ++set)
            for (u32 c = 0; c < 2; ++c)
                EXPECT_NEAR(Float(e, at + 28 + 8 * set + 4 * c), uv[set][v][c], 1e-6) << v << " " << set << " " << c;
    }
    EXPECT_EQ(MdlLe32(&e[e.size() - 8]), 1u);  // node reference count widened
    EXPECT_EQ(MdlLe32(&e[e.size() - 4]), 4u);  // and its node

    // One pair more than the runs cover is refused.
    ModelWriteBytes shortRuns{b.out};
    // Header, geoset count, geoset header, indices, positions and normals put the run block at
    // byte 138. Past its two 16-bit run counts stands the first U length; lowering it from 2 to 1
    // leaves the U runs covering 5 of the 6 pairs.
    const size_t runs = 48 + 4 + 32 + 6 + 36 + 12;
    shortRuns.out[runs + 4] = 1;  // the first U run covers one pair
    TGrowArray<u8> refused;
    EXPECT_FALSE(MdlDecompGeometry(shortRuns.out.data(), shortRuns.out.size(), &refused, &classFlags));
}

// --- raw and collision chunks, and the failure report ---

struct RawCase {
    u32 packedId;
    std::vector<u8> packed;
    u32 stream;
    u32 targetId;
    bool fails;
    std::vector<u8> target;  // empty: absent
};

TEST_F(MdlDecomp, RawAndCollisionChunksTable) {
    // A packed name list is the expanded list behind one leading dword of 1, which the expansion
    // drops. A leading 2 is refused, and so is a chunk too short to hold the dword.
    const std::vector<u8> names = ModelWriteStringList({u"a", u"bc"});
    std::vector<u8> listed = ModelWriteDwords({1});
    listed.insert(listed.end(), names.begin(), names.end());
    std::vector<u8> hull = ModelWriteDwords({MODEL_HULL_VERSION, 1, 0, 1, 0, 0, 0, 0});
    std::vector<u8> hullAndTail = hull;
    hullAndTail.push_back(7);
    std::vector<u8> point = ModelWriteDwords({MODEL_COLLISION_POINT_VERSION, 1, 0x01000002, 0, 0, 0});
    // A collision point takes 16 bytes after an 8-byte head, so the row that claims two points but
    // brings only 16 bytes fails. Three bytes of collision points are too short for the head and
    // are skipped without a failure, unlike three bytes of sound names. The extra byte behind a
    // complete hull is cut off and does not fail it.
    const RawCase cases[] = {
        {MODEL_CHUNK_PACKED_TEXTURE_NAMES, listed, MODEL_STREAM_EXPANDED, MODEL_CHUNK_TEXTURE_NAMES, false, names},
        {MODEL_CHUNK_PACKED_TEXTURE_NAMES, ModelWriteDwords({2, 0}), MODEL_STREAM_EXPANDED, MODEL_CHUNK_TEXTURE_NAMES,
         true, {}},
        {MODEL_CHUNK_PACKED_SOUND_NAMES, {1, 0, 0}, MODEL_STREAM_EXPANDED, MODEL_CHUNK_SOUND_NAMES, true, {}},
        {MODEL_CHUNK_PACKED_LINKED_MODEL_NAMES, listed, MODEL_STREAM_EXPANDED, MODEL_CHUNK_LINKED_MODEL_NAMES, false,
         names},
        {MODEL_CHUNK_PACKED_CAMERAS, ModelWriteDwords({1, 0}), MODEL_STREAM_EXPANDED, MODEL_CHUNK_CAMERAS, false,
         ModelWriteDwords({1, 0})},
        {MODEL_CHUNK_PACKED_COLLISION_POINTS, point, MODEL_STREAM_COLLISION, MODEL_CHUNK_COLLISION_POINTS, false, point},
        {MODEL_CHUNK_PACKED_COLLISION_POINTS, {2, 0, 0}, MODEL_STREAM_COLLISION, MODEL_CHUNK_COLLISION_POINTS, false,
         {}},
        {MODEL_CHUNK_PACKED_COLLISION_POINTS, ModelWriteDwords({2, 2, 0, 0, 0, 0}), MODEL_STREAM_COLLISION,
         MODEL_CHUNK_COLLISION_POINTS, true, {}},
        {MODEL_CHUNK_PACKED_HULLS, hullAndTail, MODEL_STREAM_COLLISION, MODEL_CHUNK_HULLS, false, hull},
        {MODEL_CHUNK_PACKED_HULLS, ModelWriteDwords({1, 0}), MODEL_STREAM_COLLISION, MODEL_CHUNK_HULLS, true, {}},
        {MODEL_CHUNK_PACKED_HULLS, ModelWriteDwords({1, 1, 0, 2, 0}), MODEL_STREAM_COLLISION, MODEL_CHUNK_HULLS, true,
         {}},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.packedId);
        Lines().clear();
        // One refused chunk is enough to turn the result of the whole file into 0.
        EXPECT_EQ(Expand(ModelWritePackedFile(ModelWriteKind::Prop, {{c.packedId, c.packed}})), c.fails ? 0u : 1u);
        const Chunks chunks = Stream(c.stream);
        EXPECT_EQ(chunks.count(c.targetId) ? chunks.at(c.targetId) : std::vector<u8>{}, c.target);
        EXPECT_EQ(CountLines(FailedLine(c.packedId, (u32)c.packed.size(), 0)), c.fails ? 1u : 0u);
        // The checksum is taken over the packed bytes of the chunk, not over anything expanded
        // from them.
        const std::string checksum = "checksum " + [&] {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "%x", MdlDecompChecksum(c.packed.data(), c.packed.size()));
            return std::string(hex);
        }();
        EXPECT_EQ(CountLines(checksum), c.fails ? 1u : 0u);
        // The other chunks are written all the same.
        EXPECT_TRUE(Stream(MODEL_STREAM_EXPANDED).count(MODEL_CHUNK_SKELETON));
    }
}

TEST_F(MdlDecomp, AFailedGeometryIsReportedWithItsClassFlags) {
    std::vector<u8> geometry = ModelWritePackedGeometry(ModelWriteKind::Prop);
    ModelWriteBytes edit{geometry};
    // The class flags are taken from the header before the sections are walked. The surplus byte
    // is found only at the end, so both the report and the collision file can still carry 0x1234.
    edit.Set32(MODEL_GEOM_HDR_CLASS_FLAGS, 0x1234);
    edit.out.push_back(0);  // a byte after the last section
    EXPECT_EQ(Expand(ModelWritePackedFile(ModelWriteKind::Prop, {{MODEL_CHUNK_PACKED_GEOMETRY, edit.out}})), 0u);
    EXPECT_EQ(CountLines(FailedLine(MODEL_CHUNK_PACKED_GEOMETRY, (u32)edit.out.size(), 0x1234)), 1u);
    EXPECT_FALSE(Stream(MODEL_STREAM_EXPANDED).count(MODEL_CHUNK_GEOMETRY));
    // The class flags still reach the collision file.
    EXPECT_EQ(Stream(MODEL_STREAM_COLLISION).at(MODEL_CHUNK_CLASS_FLAGS),
              ModelWriteDwords({MODEL_CLASS_FLAGS_VERSION, 0x1234, 0}));
}

TEST_F(MdlDecomp, AFailedSkeletonIsReportedAndItsCylindersStay) {
    ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Prop);
    desc.classFlags = 0x55;
    // Sequence id 0 is refused, but only after the class flags and cylinders have been read, which
    // is why both still reach the collision file. The geometry chunk does not depend on the
    // skeleton and is written as well.
    desc.sequences[0].id = 0;
    const std::vector<u8> skeleton = ModelWritePackedSkeleton(desc);
    EXPECT_EQ(Expand(ModelWritePackedFile(ModelWriteKind::Prop, {{MODEL_CHUNK_PACKED_SKELETON, skeleton}})), 0u);
    EXPECT_EQ(CountLines(FailedLine(MODEL_CHUNK_PACKED_SKELETON, (u32)skeleton.size(), 0x55)), 1u);
    EXPECT_FALSE(Stream(MODEL_STREAM_EXPANDED).count(MODEL_CHUNK_SKELETON));
    EXPECT_TRUE(Stream(MODEL_STREAM_EXPANDED).count(MODEL_CHUNK_GEOMETRY));
    const Chunks collision = Stream(MODEL_STREAM_COLLISION);
    EXPECT_EQ(collision.at(MODEL_CHUNK_CLASS_FLAGS), ModelWriteDwords({MODEL_CLASS_FLAGS_VERSION, 0, 0x55}));
    EXPECT_EQ(collision.at(MODEL_CHUNK_CYLINDERS).size(), MODEL_LIST_HEADER_BYTES + MODEL_CYLINDER_BYTES);
}

// --- refused packed data ---

// The packed single-geoset grid with one edit.
struct GeometryCase {
    const char* what;
    size_t at;  // from the first geoset's header
    std::vector<u8> bytes;
};

TEST_F(MdlDecomp, BrokenGeosetsAreRefused) {
    // 2 x 2 quads make 24 indices and 9 vertices, all of them anchored because none is listed as
    // free.
    const std::vector<u8> grid = GridGeometry(2, {}, 0.0f);
    constexpr size_t G = 52;  // packed header and geoset count
    // Past the 32-byte geoset header lie 24 indices of 2 bytes and 9 positions of 12 bytes, which
    // puts the first normal at byte 240.
    const size_t normals = G + 32 + 24 * 2 + 9 * 12;
    // The values sit just outside the limits where there is one: 65536 vertices are more than
    // 16-bit indices can reach, 23 indices are not a multiple of 3, and index or anchor 9 is one
    // past the last of 9 vertices.
    const GeometryCase cases[] = {
        {"no vertices", G + 12, {0, 0, 0, 0}},
        {"too many vertices", G + 12, {0, 0, 1, 0}},
        {"an index count not of triangles", G + 8, {23, 0, 0, 0}},
        {"an index past the vertices", G + 32, {9, 0}},
        {"nine texture sets", G + 16, {9, 0, 0, 0}},
        {"257 vertex groups", G + 20, {1, 1, 0, 0}},
        {"a normal far from unit length", normals, {0, 0, 0, 0}},
        {"an anchor past the vertices", G + 32 + 48 + 108 + 36 + 4 + 2 + 2, {9, 0, 0, 0}},
        {"255 geosets", 48, {255, 0, 0, 0}},
        {"255 layered materials", MODEL_GEOM_HDR_MTL_COUNT, {255}},
        {"an option word of 8", MODEL_GEOM_HDR_MTL_OPTION, {8}},
    };
    for (const GeometryCase& c : cases) {
        std::vector<u8> packed = grid;
        ASSERT_LE(c.at + c.bytes.size(), packed.size()) << c.what;
        std::copy(c.bytes.begin(), c.bytes.end(), packed.begin() + (long)c.at);
        TGrowArray<u8> out;
        u32 classFlags = 0;
        EXPECT_FALSE(MdlDecompGeometry(packed.data(), packed.size(), &out, &classFlags)) << c.what;
    }
    // Cut anywhere, the grid is refused; whole, it expands.
    for (size_t size = 5; size < grid.size(); ++size) {
        TGrowArray<u8> out;
        u32 classFlags = 0;
        EXPECT_FALSE(MdlDecompGeometry(grid.data(), size, &out, &classFlags)) << size;
    }
    TGrowArray<u8> out;
    u32 classFlags = 0;
    EXPECT_TRUE(MdlDecompGeometry(grid.data(), grid.size(), &out, &classFlags));
}

struct SkeletonCase {
    const char* what;
    void (*edit)(ModelWriteSkeletonDesc&);
};

TEST_F(MdlDecomp, BrokenSkeletonsAreRefused) {
    // The edits reach into the first node's second translation key, the first texture animation
    // and the first sequence, so the model kind used below has to have them. The lambdas capture
    // nothing, as the plain function pointer requires.
    const SkeletonCase cases[] = {
        {"equal key times", [](ModelWriteSkeletonDesc& d) { d.nodes[0].translation.times[1] = d.nodes[0].translation.times[0]; }},
        {"falling texture animation times", [](ModelWriteSkeletonDesc& d) { d.texAnims[0].translation.times = {100000, 0}; }},
        {"sequence id 0", [](ModelWriteSkeletonDesc& d) { d.sequences[0].id = 0; }},
    };
    for (const SkeletonCase& c : cases) {
        ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
        c.edit(desc);
        const std::vector<u8> packed = ModelWritePackedSkeleton(desc);
        TGrowArray<u8> out;
        MdlDecompSkeletonResult result;
        EXPECT_FALSE(MdlDecompSkeleton(packed.data(), packed.size(), u"x", u"x", nullptr, &out, &result)) << c.what;
    }
    const std::vector<u8> whole = ModelWritePackedSkeleton(ModelWriteSkeletonDescOf(ModelWriteKind::Character));
    for (size_t size = 5; size < whole.size(); ++size) {
        TGrowArray<u8> out;
        MdlDecompSkeletonResult result;
        EXPECT_FALSE(MdlDecompSkeleton(whole.data(), size, u"x", u"x", nullptr, &out, &result)) << size;
    }
}

// --- sound effects ---

TEST_F(MdlDecomp, SoundEffectsBindToSequencesOrAreDropped) {
    ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    // The first field is a sequence index: 2 is the wave, while 99 names no sequence and so makes
    // the effect ambient. With the two effects the character already has there are four.
    desc.soundEffects.push_back({2, 5000, MODEL_WRITE_SOUND_STEP, 900.0f, 1, 2, 3});  // the wave, renamed below
    desc.soundEffects.push_back({99, 7000, MODEL_WRITE_SOUND_STEP, 800.0f, 0, 0, 0});  // ambient
    std::vector<u8> packed = ModelWritePackedSkeleton(desc);
    // The wave sequence's packed record takes another id, its effect keeps 30:
    // the first byte where the packing of the renamed wave differs.
    const ModelWriteSkeletonDesc::Sequence& wave = desc.sequences[2];
    ModelWriteSkeletonDesc renamed = desc;
    renamed.sequences[2].id = wave.id + 1;
    const std::vector<u8> other = ModelWritePackedSkeleton(renamed);
    // Equal sizes mean that the two packings line up byte for byte, so the first difference is the
    // wave's own id. Changing the description instead would rename the id that the effect refers
    // to as well. One byte is enough, because 31 fits in it.
    ASSERT_EQ(other.size(), packed.size());
    const auto differs = std::mismatch(packed.begin(), packed.end(), other.begin()).first;
    ASSERT_NE(differs, packed.end());
    *differs = (u8)(wave.id + 1);

    TGrowArray<u8> out;
    MdlDecompSkeletonResult result;
    ASSERT_TRUE(MdlDecompSkeleton(packed.data(), packed.size(), u"x", u"0x002345", nullptr, &out, &result));
    EXPECT_EQ(CountLines("Model (0x002345): Sound effect missing sequence 30:0"), 1u);
    const std::vector<u8> chunk(out.begin(), out.end());
    EXPECT_EQ(MdlLe32(&chunk[MODEL_SKEL_OFS_SOUND_EFFECT_COUNT]), 3u);  // four less the one without its sequence
    // The chunk the writer makes of the same effects bound by hand: the
    // walk's two, then the ambient one at time 0.
    ModelWriteSkeletonDesc bound = desc;
    bound.sequences[2].id = wave.id + 1;
    bound.soundEffects = {desc.soundEffects[0], desc.soundEffects[1], desc.soundEffects[3]};
    bound.soundEffects[2].seqIndex = MODEL_SOUND_SEQ_AMBIENT;
    bound.soundEffects[2].time = 0;
    CompareSkeletons(ModelWriteSkeletonBytes(bound), chunk);
}

// --- files with UI images, and the UI impostor unpacking ---

TEST_F(MdlDecomp, UiImagesTakeASecondCallWithAState) {
    const std::vector<u8> packed = ModelWritePackedUiFile(ModelWriteKind::Prop);
    const Chunks chunks = ChunksOf(packed);
    // The state has to start as null. The first call expands the model and leaves a state behind
    // as the sign that images remain; the second call, with the same bytes and that state, writes
    // the images and sets it back to null.
    void* state = nullptr;
    EXPECT_EQ(Expand(packed, &state), 1u);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(Has(MODEL_STREAM_EXPANDED));
    EXPECT_TRUE(Has(MODEL_STREAM_COLLISION));
    EXPECT_FALSE(Has(MODEL_STREAM_UI_IMAGE));
    EXPECT_FALSE(Has(MODEL_STREAM_UI_IMAGE2));
    EXPECT_EQ(MdlDecompBloat(FILE_ID, (u32)packed.size(), packed.data(), &state), 1u);
    EXPECT_EQ(state, nullptr);
    const std::string image = FakeArchiveData(Container(), FILE_ID, MODEL_STREAM_UI_IMAGE);
    EXPECT_EQ(std::vector<u8>(image.begin(), image.end()), chunks.at(MODEL_CHUNK_UI_IMAGE));
    EXPECT_TRUE(Has(MODEL_STREAM_UI_IMAGE2));
    // The images go to streams of their own and add no chunk to the expanded file.
    EXPECT_EQ(ChunksOf(FakeArchiveData(Container(), FILE_ID, MODEL_STREAM_EXPANDED)).size(),
              ChunksOf(ModelWriteFile(ModelWriteKind::Prop)).size());
}

TEST_F(MdlDecomp, OneCallDoesEverythingWithoutAState) {
    EXPECT_EQ(Expand(ModelWritePackedUiFile(ModelWriteKind::Prop)), 1u);
    EXPECT_TRUE(Has(MODEL_STREAM_UI_IMAGE));
    EXPECT_TRUE(Has(MODEL_STREAM_UI_IMAGE2));
}

TEST_F(MdlDecomp, OneCallDoesEverythingForTypeTwo) {
    void* state = nullptr;
    // Without images nothing is left over, so the state stays null even though the caller offered
    // one, and no second call is due.
    EXPECT_EQ(Expand(ModelWritePackedFile(ModelWriteKind::Prop), &state), 1u);
    EXPECT_EQ(state, nullptr);
    EXPECT_TRUE(Has(MODEL_STREAM_EXPANDED));
    EXPECT_FALSE(Has(MODEL_STREAM_UI_IMAGE));
}

TEST_F(MdlDecomp, NotAModelFileWritesNothingAndSucceeds) {
    void* state = nullptr;
    // File type 3 is not a model. The result of 1 here means only that there was nothing to
    // expand, so a caller cannot take it as proof that the streams exist.
    const std::vector<u8> map = ModelWriteRiff(3, {{1, {1, 2, 3}}});
    EXPECT_EQ(Expand(map, &state), 1u);
    EXPECT_EQ(state, nullptr);
    EXPECT_FALSE(Has(MODEL_STREAM_EXPANDED));
    EXPECT_FALSE(Has(MODEL_STREAM_COLLISION));
}

TEST_F(MdlDecomp, UnpackingUiImpostors) {
    EXPECT_EQ(IMdlDecompUnpackUiImpostor(FILE_ID), 0u);  // no stream 0
    PutStream(FILE_ID, MODEL_STREAM_PACKED, {});
    EXPECT_EQ(IMdlDecompUnpackUiImpostor(FILE_ID), 0u);
    // The count covers both calls above, so a missing stream and an empty one do not both log this
    // line. The file id is printed in hex without padding.
    EXPECT_EQ(CountLines("IMdlDecompUnpackUiImpostor: unable to lock file 2345"), 1u);
    PutStream(FILE_ID, MODEL_STREAM_PACKED, ModelWritePackedFile(ModelWriteKind::Prop));
    EXPECT_EQ(IMdlDecompUnpackUiImpostor(FILE_ID), 0u);  // type 2: no images
    const std::vector<u8> packed = ModelWritePackedUiFile(ModelWriteKind::Prop);
    PutStream(FILE_ID, MODEL_STREAM_PACKED, packed);
    EXPECT_EQ(IMdlDecompUnpackUiImpostor(FILE_ID), 1u);
    const std::string image = FakeArchiveData(Container(), FILE_ID, MODEL_STREAM_UI_IMAGE2);
    EXPECT_EQ(std::vector<u8>(image.begin(), image.end()), ChunksOf(packed).at(MODEL_CHUNK_UI_IMAGE2));
    // Only the images are unpacked; the model itself is left unexpanded.
    EXPECT_FALSE(Has(MODEL_STREAM_EXPANDED));
}

// The loader's seam runs the real expansion when stream 2 is missing.
TEST_F(MdlDecomp, TheLoaderExpandsAPackedFileOnFirstLoad) {
    // Null does not switch expansion off: the loader then uses the real one, as the streams
    // checked below show.
    MdlFileSetExpander(nullptr);
    PutStream(FILE_ID, MODEL_STREAM_PACKED, ModelWritePackedFile(ModelWriteKind::Character));
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(IdName(FILE_ID).c_str(), &geometry, &skeleton, nullptr);
    EXPECT_TRUE(Has(MODEL_STREAM_EXPANDED));
    EXPECT_TRUE(Has(MODEL_STREAM_COLLISION));
    EXPECT_EQ(skeleton->m_data.seqCount, 3u);
    EXPECT_EQ(geometry->m_data.geosetCount, 2u);
    EXPECT_EQ(CountLines("load failed"), 0u);
}

}  // namespace
