// Vertex formats: sizes, composed formats, packing, the conversions (every
// registered fast path against the general path), the texture-set transform
// and the sort depths.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Engine/Gr/Private/GrFvf.h"
#include "Engine/Gr/Private/GrInt.h"

namespace {

// Indexed by bit number. Bit 7 adds no bytes, and bits 8 to 15 are the texture sets with two
// floats each.
constexpr u32 kComponentBytes[16] = {12, 4, 12, 4, 12, 12, 12, 0, 8, 8, 8, 8, 8, 8, 8, 8};

// The size from the component list, one bit at a time.
u32 SumOfComponents(u32 fvf) {
    u32 bytes = 0;
    // Bits from 16 up are not counted, which matches the cases below where 0x10000 adds nothing to
    // the size.
    for (u32 bit = 0; bit < 16; ++bit)
        bytes += (fvf >> bit & 1) ? kComponentBytes[bit] : 0;
    return bytes;
}

TEST(GrFvf, VertexSizeIsTheSumOfThePresentComponents) {
    struct Case {
        u32 fvf, bytes;
    };
    // Worked example: 0xF43 is a position (12), a group (4), a tangent frame (12) and four texture
    // sets (32), 60 bytes together.
    const Case cases[] = {
        {0x1, 12},  {0x5, 24},  {0x9, 16},   {0x101, 20},  {0x105, 32},      {0xF43, 60},
        {0x7F, 68}, {0x80, 0},  {0xFF00, 64}, {0xFFFF, 132}, {0x10000 | 0x5, 24}, {0xFFFF0000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrFvfGetVertexSize(c.fvf), c.bytes) << std::hex << c.fvf;
    // Runs through all 65536 combinations of the low bits. ASSERT ends the loop at the first
    // mismatch, so one wrong component does not print thousands of failures.
    for (u32 fvf = 0; fvf < 0x10000; ++fvf)
        ASSERT_EQ(GrFvfGetVertexSize(fvf), SumOfComponents(fvf)) << std::hex << fvf;
}

TEST(GrFvf, ComposeAndTextureSetCount) {
    struct Case {
        bool normal;
        u32 sets, groups, fvf, bytes;
    };
    // The group word appears from two groups on, since a single group needs no index. Three groups
    // and one set give 0x103, or 12 + 4 + 8 = 24 bytes; one group with a normal and two sets gives
    // 0x305 without the group bit.
    const Case cases[] = {
        {true, 2, 1, 0x305, 40}, {false, 1, 3, 0x103, 24}, {false, 0, 0, 0x1, 12},
        {true, 0, 2, 0x7, 28},   {true, 8, 1, 0xFF05, 88},
    };
    for (const Case& c : cases) {
        u32 fvf = 0, bytes = 0;
        GrFvfCompose(c.normal, c.sets, c.groups, &fvf, &bytes);
        EXPECT_EQ(fvf, c.fvf) << c.normal << " " << c.sets << " " << c.groups;
        EXPECT_EQ(bytes, c.bytes) << std::hex << c.fvf;
    }
    struct Count {
        u32 fvf, sets;
    };
    // The count is the highest present set plus one, not the number of set bits: 0x501 has sets 0
    // and 2 and counts as 3.
    const Count counts[] = {{0x7, 0}, {0x105, 1}, {0xF01, 4}, {0xFF00, 8}, {0x501, 3}};
    for (const Count& c : counts)
        EXPECT_EQ(GR_FVF_TEXCOORD_COUNT(c.fvf), c.sets) << std::hex << c.fvf;
}

TEST(GrFvf, PackedUnitVectors) {
    struct Byte {
        float v;
        u32 b;
    };
    // The range -1 to 1 is spread over 0 to 255 and rounded: 0.5 gives 1.5 * 127.5 = 191.25, so
    // 191, while 0 gives 127.5 and goes up to 128.
    const Byte bytes[] = {{-1, 0}, {0, 128}, {0.5f, 191}, {1, 255}, {-0.5f, 64}};
    for (const Byte& c : bytes)
        EXPECT_EQ(IGrFvfPackByte(c.v), c.b) << c.v;
    struct Word {
        float v[3];
        u32 word;
    };
    // The first component goes into the highest of the three bytes, so (1, 0, -1) becomes FF 80
    // 00. A zero vector packs to 0x808080; the word 0 means (-1, -1, -1).
    const Word words[] = {{{1, 0, -1}, 0xFF8000}, {{0, 0, 0}, 0x808080}, {{-1, -1, -1}, 0}};
    for (const Word& c : words)
        EXPECT_EQ(IGrFvfPackUnit(c.v), c.word) << std::hex << c.word;
}

// Random vertices of a format: floats in [-2, 2), group fields that index
// one of groups matrices (upper bytes zero), any diffuse and frame words.
std::vector<u8> RandomVertices(std::mt19937& rng, u32 fvf, u32 count, u32 groups) {
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const u32 size = GrFvfGetVertexSize(fvf);
    std::vector<u8> bytes((std::size_t)size * count);
    for (u32 i = 0; i < count; ++i) {
        u8* v = bytes.data() + (std::size_t)i * size;
        // Component sizes are multiples of 4, so the whole vertex is first filled with floats. The
        // words that are not floats are overwritten afterwards, which makes the order of these
        // steps matter.
        for (u32 at = 0; at < size; at += 4) {
            float f = value(rng);
            std::memcpy(v + at, &f, 4);
        }
        const u32 words[] = {GR_FVF_GROUP, GR_FVF_DIFFUSE};
        for (u32 bit : words) {
            if (fvf & bit) {
                // A converter uses the group word as an index into the matrices, so it must stay
                // below groups. Diffuse is plain data and may hold any bits.
                u32 word = bit == GR_FVF_GROUP ? (u32)(rng() % groups) : (u32)rng();
                std::memcpy(v + IGrFvfOffset(fvf, bit), &word, 4);
            }
        }
        if (fvf & GR_FVF_TANGENT_FRAME) {
            u32 frame[3] = {(u32)rng(), (u32)rng(), (u32)rng()};
            std::memcpy(v + IGrFvfOffset(fvf, GR_FVF_TANGENT_FRAME), frame, sizeof frame);
        }
    }
    return bytes;
}

std::vector<GrMatrix> RandomMatrices(std::mt19937& rng, u32 count) {
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::vector<GrMatrix> matrices(count);
    for (GrMatrix& matrix : matrices) {
        for (float(&row)[4] : matrix.m)
            for (float& f : row)
                f = value(rng);
        // The flags vary from 0 to 2 independently of the matrix values, so a fast path that
        // treats them differently from the general path is caught.
        matrix.flags = (u32)rng() % 3;
    }
    return matrices;
}

TEST(GrFvfConvert, EveryFastPathEqualsTheGeneralPathBitForBit) {
    // The fixed seed makes a failure repeat with the same vertices and matrices.
    std::mt19937 rng(20261213);
    // An odd vertex count leaves a remainder for a loop that handles several vertices at once, so
    // its tail is compared too.
    constexpr u32 kGroups = 5, kCount = 97;
    u32 paths = 0;
    for (const GrFvfConverter* c = IGrFvfFirstConverter(); c; c = IGrFvfNextConverter(c), ++paths) {
        SCOPED_TRACE(testing::Message() << std::hex << "dest 0x" << c->destFvf << " source 0x" << c->sourceFvf
                                        << " transform " << c->transform);
        // The lookup must return this very converter. A second one registered for the same formats
        // and transform would hide one of the two and fail here.
        EXPECT_EQ(IGrFvfFindConverter(c->destFvf, c->sourceFvf, c->transform), c);
        const u32 destSize = GrFvfGetVertexSize(c->destFvf);
        for (int round = 0; round < 4; ++round) {
            std::vector<u8> source = RandomVertices(rng, c->sourceFvf, kCount, kGroups);
            std::vector<GrMatrix> matrices = RandomMatrices(rng, kGroups);
            // Both buffers carry 16 bytes past the last vertex with the same fill. The comparison
            // covers them, so a write past the end shows up as a difference.
            std::vector<u8> fast((std::size_t)destSize * kCount + 16, 0xA5);
            std::vector<u8> general(fast.size(), 0xA5);
            // The second argument is the address just past the last destination vertex, which the
            // converter checks its own end position against.
            c->Convert(fast.data(), fast.data() + (std::size_t)destSize * kCount, source.data(), kCount,
                       matrices.data());
            IGrFvfConvertGeneral(general.data(), c->destFvf, source.data(), c->sourceFvf, kCount, matrices.data(),
                                 c->transform != 0);
            ASSERT_EQ(std::memcmp(fast.data(), general.data(), fast.size()), 0) << "round " << round;
        }
    }
    // The loop cannot notice a converter that was never registered, but this total can. Update it
    // when a fast path is added or removed.
    EXPECT_EQ(paths, 44u);
}

struct Vec {
    float x, y, z;
};

// A quarter turn about z followed by a move: x → y, y → -x.
GrMatrix QuarterTurn(float tx, float ty, float tz) {
    // The rows hold the rotation with the move in the fourth column. With a move of (10, 20, 30),
    // the point (1, 2, 3) becomes (-2 + 10, 1 + 20, 3 + 30) = (8, 21, 33).
    return {{0, -1, 0, tx, 1, 0, 0, ty, 0, 0, 1, tz}, 1};
}

TEST(GrFvfConvert, GeneralPathComponentRules) {
    ASSERT_EQ(IGrFvfFindConverter(0x4D, 0x37, 1), nullptr) << "no fast path: the general path runs";
    // Source 0x37: position, group, normal, tangent, bitangent.
    struct Source37 {
        // The fields follow the order of the format bits, and each member is made of 4-byte
        // values, so the struct has no padding and matches the vertex layout.
        Vec p;
        u32 group;
        Vec n, t, b;
    };
    // The two vertices differ in their group alone, so any difference between the results comes
    // from the choice of matrix.
    const Source37 source[2] = {{{1, 2, 3}, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                {{1, 2, 3}, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const GrMatrix matrices[2] = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0}, QuarterTurn(10, 20, 30)};
    // Destination 0x4D: position, normal, diffuse, tangent frame.
    struct Dest4D {
        Vec p, n;
        u32 diffuse;
        u32 frame[3];
    };
    Dest4D out[2];
    // The fill keeps a field that was skipped apart from one that was set to zero.
    std::memset(out, 0xCD, sizeof out);
    ConvertFvf(out, 0, 0x4D, source, 0x37, 2, matrices, false);  // dropping the group turns the transform on
    EXPECT_EQ(out[0].p.x, 8.0f);
    EXPECT_EQ(out[0].p.y, 21.0f);
    EXPECT_EQ(out[0].p.z, 33.0f);
    EXPECT_EQ(out[0].n.x, 0.0f);
    EXPECT_EQ(out[0].n.y, 1.0f) << "directions turn without the move";
    EXPECT_EQ(out[0].diffuse, 0u) << "absent in the source: zero";
    EXPECT_EQ(out[0].frame[0], 0x80FF80u) << "normal (0, 1, 0)";
    EXPECT_EQ(out[0].frame[1], 0x008080u) << "tangent (-1, 0, 0)";
    EXPECT_EQ(out[0].frame[2], 0x8080FFu) << "bitangent (0, 0, 1)";
    EXPECT_EQ(out[1].p.x, 1.0f) << "group 0 takes matrix 0";
    EXPECT_EQ(out[1].frame[0], 0xFF8080u);

    // Frames are never unpacked; a frame in both formats is copied as it is.
    struct Source41 {
        Vec p;
        u32 frame[3];
    };
    const Source41 framed = {{1, 2, 3}, {0x12345678, 0x9ABCDEF0, 0x0F0F0F0F}};
    struct Dest45 {
        Vec p, n;
        u32 frame[3];
    };
    Dest45 withFrame;
    std::memset(&withFrame, 0xCD, sizeof withFrame);
    // The source has no group word, so its vertex takes the first matrix passed, here the quarter
    // turn. The position moves, yet the frame is copied without being turned, and the normal stays
    // zero although a frame is present.
    ConvertFvf(&withFrame, 0, 0x45, &framed, 0x41, 1, matrices + 1, true);
    EXPECT_EQ(withFrame.p.x, 8.0f);
    EXPECT_EQ(withFrame.n.x, 0.0f);
    EXPECT_EQ(withFrame.n.y, 0.0f);
    EXPECT_EQ(withFrame.n.z, 0.0f);
    EXPECT_EQ(std::memcmp(withFrame.frame, framed.frame, 12), 0);
    // A frame wanted from a source without all three directions: zero words.
    struct Source15 {
        Vec p, n, t;
    };
    // The bitangent is missing, so the normal and tangent are not packed either. The frame words
    // become plain 0 and not 0x808080, the packed zero vector.
    const Source15 partial = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    Source41 noFrame;
    std::memset(&noFrame, 0xCD, sizeof noFrame);
    // Null matrices are fine here because no transform is requested and the source has no group to
    // drop.
    ConvertFvf(&noFrame, 0, 0x41, &partial, 0x15, 1, nullptr, false);
    EXPECT_EQ(noFrame.frame[0] | noFrame.frame[1] | noFrame.frame[2], 0u);
    EXPECT_EQ(noFrame.p.y, 1.0f);
}

TEST(GrFvfConvert, FastPathsOnHandWorkedVertices) {
    // Pack: 0x141 from 0x135 (position, normal, tangent, bitangent, one set).
    struct V135 {
        Vec p, n, t, b;
        float uv[2];
    };
    struct V141 {
        Vec p;
        u32 frame[3];
        float uv[2];
    };
    // The bitangent (0.5, -1, 1) packs to BF 00 FF and the zero tangent to 80 80 80. The
    // directions are packed as given, without being normalised first.
    const V135 directions = {{1, 2, 3}, {1, 0, -1}, {0, 0, 0}, {0.5f, -1, 1}, {0.25f, 0.5f}};
    V141 packed;
    const GrFvfConverter* pack = IGrFvfFindConverter(0x141, 0x135, 0);
    ASSERT_NE(pack, nullptr);
    pack->Convert(&packed, &packed + 1, &directions, 1, nullptr);
    EXPECT_EQ(packed.p.z, 3.0f);
    EXPECT_EQ(packed.frame[0], 0xFF8000u);
    EXPECT_EQ(packed.frame[1], 0x808080u);
    EXPECT_EQ(packed.frame[2], 0xBF00FFu);
    EXPECT_EQ(packed.uv[1], 0.5f);

    // Flatten: 0x305 from 0x307 through the vertex's group matrix.
    struct V307 {
        Vec p;
        u32 group;
        Vec n;
        float uv[4];
    };
    struct V305 {
        Vec p, n;
        float uv[4];
    };
    const GrMatrix matrices[2] = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0}, QuarterTurn(10, 20, 30)};
    // Group 1 selects the quarter turn. The result has no group word, as the matrix is already
    // worked into the position and normal, and both texture sets pass through unchanged.
    const V307 grouped = {{1, 2, 3}, 1, {1, 0, 0}, {1, 2, 3, 4}};
    V305 flat;
    const GrFvfConverter* flatten = IGrFvfFindConverter(0x305, 0x307, 1);
    ASSERT_NE(flatten, nullptr);
    flatten->Convert(&flat, &flat + 1, &grouped, 1, matrices);
    EXPECT_EQ(flat.p.x, 8.0f);
    EXPECT_EQ(flat.p.y, 21.0f);
    EXPECT_EQ(flat.p.z, 33.0f);
    EXPECT_EQ(flat.n.x, 0.0f);
    EXPECT_EQ(flat.n.y, 1.0f);
    EXPECT_EQ(flat.n.z, 0.0f);
    EXPECT_EQ(flat.uv[3], 4.0f);
}

TEST(GrFvfConvert, CopiesStartsAndSwitchesTheTransformOn) {
    std::mt19937 rng(7);
    const std::vector<GrMatrix> matrices = RandomMatrices(rng, 3);

    // Same format, no transform: bytes copied whatever the word holds.
    std::vector<u8> odd = RandomVertices(rng, 0x80C5, 4, 1);
    // The format includes bit 7, which takes no bytes: 12 + 12 + 12 + 0 + 8 makes 44 per vertex
    // and 176 for four. Eight guard bytes follow.
    std::vector<u8> copy(odd.size() + 8, 0xEE);
    ConvertFvf(copy.data(), 0, 0x80C5, odd.data(), 0x80C5, 4, nullptr, false);
    EXPECT_EQ(std::memcmp(copy.data(), odd.data(), odd.size()), 0);
    EXPECT_EQ(copy[odd.size()], 0xEE);

    // Count 0 writes nothing, also through a fast path and its end check.
    std::vector<u8> untouched(64, 0xEE);
    // The bytes in odd belong to another format, which does not matter since no vertex is read.
    // The first call goes to a fast path and the second to the general one.
    ConvertFvf(untouched.data(), 0, 0x105, odd.data(), 0x107, 0, matrices.data(), false);
    ConvertFvf(untouched.data(), 0, 0x4D, odd.data(), 0x37, 0, matrices.data(), false);
    EXPECT_EQ(untouched, std::vector<u8>(64, 0xEE));

    // 0x107 to 0x105 without a requested transform takes the transforming
    // fast path, from vertex destFirstVertex on.
    std::vector<u8> grouped = RandomVertices(rng, 0x107, 6, 3);
    // A 0x105 vertex takes 32 bytes, so there is room for two untouched vertices followed by the
    // six converted ones.
    std::vector<u8> viaConvert(32 * 8, 0xEE), viaGeneral(32 * 8, 0xEE);
    ConvertFvf(viaConvert.data(), 2, 0x105, grouped.data(), 0x107, 6, matrices.data(), false);
    // The general path has no first-vertex argument, so the start is given in bytes: 2 * 32 = 64.
    // It also needs the transform asked for outright, which ConvertFvf turned on by itself.
    IGrFvfConvertGeneral(viaGeneral.data() + 64, 0x105, grouped.data(), 0x107, 6, matrices.data(), true);
    EXPECT_EQ(viaConvert, viaGeneral);
    EXPECT_EQ(viaConvert[63], 0xEE) << "vertices before destFirstVertex stay";

    // Slot 15 is the same conversion from vertex 0.
    std::vector<u8> viaSlot(32 * 6, 0xEE);
    // The slot has no transform argument; the transform follows from the group word being in the
    // source but not in the destination.
    IGrDdiCallbacks()->FvfConvert(viaSlot.data(), 0x105, grouped.data(), 0x107, 6, matrices.data());
    EXPECT_EQ(std::memcmp(viaSlot.data(), viaGeneral.data() + 64, viaSlot.size()), 0);

    // A set the source lacks is (0, 0); sets are matched by number.
    struct V105 {
        Vec p, n;
        float uv[2];
    };
    struct V305 {
        Vec p, n;
        float uv[2][2];
    };
    const V105 one = {{1, 2, 3}, {0, 0, 1}, {0.25f, 0.75f}};
    V305 two;
    std::memset(&two, 0xCD, sizeof two);
    ConvertFvf(&two, 0, 0x305, &one, 0x105, 1, nullptr, false);
    EXPECT_EQ(two.uv[0][0], 0.25f);
    EXPECT_EQ(two.uv[0][1], 0.75f);
    EXPECT_EQ(two.uv[1][0], 0.0f);
    EXPECT_EQ(two.uv[1][1], 0.0f);
    EXPECT_EQ(two.n.z, 1.0f);
}

TEST(GrFvf, TransformTexCoordsByMatrixKind) {
    struct Case {
        u32 flags;
        float m[12];
        float u, v;  // of (0.5, 0.25)
    };
    // The flags choose which entries are read, and a 9 marks one that must be ignored for that
    // kind. The general case computes u = 2 * 0.5 + 1 * 0.25 + 1 = 2.25 and v = 4 * 0.5 + 4 * 0.25
    // + 2 = 5. With flags 0 the diagonal is not read at all.
    const Case cases[] = {
        {0, {9, 9, 0, 1, 9, 9, 0, 2, 0, 0, 0, 0}, 1.5f, 2.25f},      // move only
        {2, {2, 9, 0, 1, 9, 4, 0, 2, 0, 0, 0, 0}, 2.0f, 3.0f},       // scale and move
        {1, {2, 1, 0, 1, 4, 4, 0, 2, 0, 0, 0, 0}, 2.25f, 5.0f},      // general
        {0x10, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0.25f, 0.5f},   // general, a swap
        {0, {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 9}, 0.5f, 0.25f},      // nothing to do
    };
    struct V305 {
        Vec p, n;
        float uv[2][2];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " expect " << c.u << ", " << c.v);
        GrMatrix m;
        std::memcpy(m.m, c.m, sizeof m.m);
        m.flags = c.flags;
        V305 vertices[3];
        for (V305& v : vertices)
            v = {{1, 2, 3}, {4, 5, 6}, {{7, 8}, {0.5f, 0.25f}}};
        // Changes set 1 in place for two vertices starting at vertex 1, so vertex 0 and set 0
        // serve as the untouched neighbours.
        GrFvfTransformTexCoords(vertices, 1, 0x305, 1, 2, &m);
        EXPECT_EQ(vertices[0].uv[1][0], 0.5f) << "before firstVertex";
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(vertices[i].uv[1][0], c.u);
            EXPECT_EQ(vertices[i].uv[1][1], c.v);
            EXPECT_EQ(vertices[i].uv[0][0], 7.0f) << "other sets stay";
            EXPECT_EQ(vertices[i].n.z, 6.0f);
        }
    }
}

TEST(GrFvf, SortDepthsUseTheGroupsVector) {
    struct V3 {
        Vec p;
        u32 group;
    };
    const V3 vertices[] = {{{1, 2, 3}, 0}, {{1, 2, 3}, 2}, {{-1, 0, 4}, 1}};
    // A depth is the dot product with the first three entries plus the fourth. The second vertex,
    // in group 2, gets 2 * 2 - 1 = 3; the third, in group 1, gets -1 + 0 + 4 + 1 = 4.
    const float vectors[3][4] = {{0, 0, 1, 0}, {1, 1, 1, 1}, {0, 2, 0, -1}};
    float out[4] = {-9, -9, -9, -9};
    IGrDdiCallbacks()->FvfComputeDepths(out, vertices, GR_FVF_POSITION | GR_FVF_GROUP, 3, vectors);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 3.0f);
    EXPECT_EQ(out[2], 4.0f);
    EXPECT_EQ(out[3], -9.0f);
    const Vec positions[] = {{1, 2, 3}, {5, 0, 0}};
    // Passing vectors + 1 makes (1, 1, 1, 1) the first vector, so the depths are 1 + 2 + 3 + 1 = 7
    // and 5 + 1 = 6.
    IGrDdiCallbacks()->FvfComputeDepths(out, positions, GR_FVF_POSITION, 2, vectors + 1);
    EXPECT_EQ(out[0], 7.0f) << "without groups every vertex takes the first vector";
    EXPECT_EQ(out[1], 6.0f);
}

using GrFvfDeath = testing::Test;

TEST(GrFvfDeath, BrokenContractsStop) {
    u8 buffer[256] = {};
    GrMatrix identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0};
    // A transform may not keep the group word, because the result would still name a matrix that
    // has already been applied. The general path checks this itself as well when it is called
    // directly.
    EXPECT_DEATH(ConvertFvf(buffer, 0, 0x107, buffer + 128, 0x107, 1, &identity, true),
                 "!transform \\|\\| !\\(destFvf & GR_FVF_GROUP\\)");
    EXPECT_DEATH(IGrFvfConvertGeneral(buffer, 0x7, buffer + 128, 0x7, 1, &identity, true),
                 "!\\(destFvf & GR_FVF_GROUP\\)");
    const GrFvfConverter* path = IGrFvfFindConverter(0x105, 0x107, 1);
    ASSERT_NE(path, nullptr);
    // One 0x105 vertex ends at byte 32, so an end of 33 can never be met. Callers must pass
    // exactly the start plus count times the vertex size.
    EXPECT_DEATH(path->Convert(buffer, buffer + 33, buffer + 128, 1, &identity), "dest == destTerm");
    EXPECT_DEATH(GrFvfTransformTexCoords(buffer, 0, 0x305, 2, 1, &identity),
                 "texCoord < GR_FVF_TEXCOORD_COUNT\\(destFvf\\)");
    // Format 0x5 has no texture sets, so even set 0 is out of range.
    EXPECT_DEATH(GrFvfTransformTexCoords(buffer, 0, 0x5, 0, 1, &identity), "texCoord < GR_FVF_TEXCOORD_COUNT");
    class DropsAGroup final : public GrFvfConverter {
    public:
        // Drops the group word while declaring no transform, a combination registration refuses.
        // Convert can stay empty because it is not reached.
        DropsAGroup() : GrFvfConverter(0x1, 0x3, 0) {}
        void Convert(void*, void*, const void*, u32, const GrMatrix*) const override {}
    };
    // The local converter is registered in the child process alone, so the list in this process
    // gains no entry that points to a dead object.
    EXPECT_DEATH(
        {
            DropsAGroup bad;
            IGrFvfConverterRegister(&bad);
        },
        "transform \\|\\| \\(destFvf & GR_FVF_GROUP\\) \\|\\| !\\(sourceFvf & GR_FVF_GROUP\\)");
}

}  // namespace
