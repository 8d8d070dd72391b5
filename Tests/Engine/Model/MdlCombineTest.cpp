// The combiner on part records parsed from written chunks: combo sets per
// material and track, seam welding, bone groups at seams, the reduced
// skeleton, and the parts that are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlCombine.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

namespace {

using Desc = ModelWritePartDesc;

// A quad of four vertices on the plane z, all in group 0 of the given nodes.
Desc::Geoset Quad(std::vector<u32> nodes, float x = 0, float z = 0, float u0 = 0) {
    Desc::Geoset g;
    for (u32 k = 0; k < 4; ++k) {
        Desc::Vertex v{};
        v.pos[0] = x + (float)(k & 1);
        v.pos[1] = (float)(k >> 1);
        v.pos[2] = z;
        v.normal[2] = -1;
        v.uv[0] = u0 + (float)(k & 1);
        v.uv[1] = (float)(k >> 1);
        g.vertices.push_back(v);
    }
    g.indices = {0, 1, 2, 2, 1, 3};
    g.groups = {nodes};
    return g;
}

// Composited skeleton: the walking figure's bones by parent, two visibility tracks.
ModelWriteSkeletonDesc Skeleton() {
    ModelWriteSkeletonDesc d = ModelWriteCompositeSkeletonDesc();
    d.visTracks.push_back({31, 0, {0, 100}});
    return d;
}

class MdlCombine : public MdlFileFixture {
protected:
    void TearDown() override {
        for (CModelGeometry* part : m_parts)
            delete part;
        delete m_out;
        if (m_skel)
            MdlSharedRelease(m_skel, true);
        m_parts.clear();
        m_out = nullptr;
        m_skel = nullptr;
        MdlSharedDestroyUnused();
        MdlFileFixture::TearDown();
    }

    void MakeSkeleton(const ModelWriteSkeletonDesc& desc) {
        auto* file = new CModelSkeleton(u"/m/comp/skel.mdl");
        const std::vector<u8> bytes = ModelWriteSkeletonBytes(desc);
        ASSERT_EQ(MdlSkeletonParse(&file->m_data, bytes.data(), (u32)bytes.size()), 0u);
        m_skel = MdlCompositeCloneSkeleton(file);
        MdlSharedAddRef(m_skel);
    }
    CModelGeometry* AddPart(const Desc& desc, const char16_t* name = u"/m/comp/part.mdl",
                            const std::vector<std::u16string>& materialFiles = {}) {
        auto* part = new CModelGeometry(name);
        const std::vector<u8> names = ModelWriteStringList(ModelWriteTextureNames(ModelWriteKind::Character));
        MdlFileParseNames(names.data(), (u32)names.size(), &part->m_textureNames);
        const std::vector<u8> files = ModelWriteStringList(materialFiles);
        MdlFileParseNames(files.data(), (u32)files.size(), &part->m_effectMaterialNames);
        part->m_data.textureNameCount = part->m_textureNames.count;
        const std::vector<u8> bytes = ModelWritePartGeometry(desc);
        EXPECT_EQ(MdlGeometryParse(&part->m_data, bytes.data(), (u32)bytes.size()), 0u);
        m_parts.push_back(part);
        return part;
    }
    bool Combine(u32 geometryFlags = 0, const HGrTexture* blit = nullptr) {
        if (!m_skel)
            MakeSkeleton(Skeleton());
        m_out = new CModelGeometry(u"");
        m_out->m_data.geometryFlags = geometryFlags;
        m_words.assign(m_parts.size(), 0xDEAD);
        return ModelCombineGeometry(m_out, (u32)m_parts.size(), m_parts.data(), m_skel, blit, m_words.data());
    }
    const MdlGeometryData& Out() const { return m_out->m_data; }
    // The {kind, index} entries of a combined visibility list.
    std::vector<std::pair<u32, u32>> VisList(u32 track) const {
        std::vector<std::pair<u32, u32>> list;
        const u32* at = reinterpret_cast<const u32*>(Out().visLists[track]);
        for (u32 i = 0; i < at[0]; ++i)
            list.push_back({at[1 + 2 * i], at[2 + 2 * i]});
        return list;
    }
    static const float* VertexAt(const MdlGeoset& g, u32 i) {
        return reinterpret_cast<const float*>(g.vertices + (u64)i * g.vertexSize);
    }

    std::vector<CModelGeometry*> m_parts;
    CModelGeometry* m_out = nullptr;
    CModelSkeleton* m_skel = nullptr;
    std::vector<u32> m_words;
};

// Pieces merge by material and visibility track, across parts.
TEST_F(MdlCombine, OneGeosetPerMaterialAndTrack) {
    struct Case {
        const char* name;
        u32 trackA, trackB;    // 0: no track, else 1-based
        u32 textureB;
        u32 geosets;
        std::vector<u32> vertices;  // per combined geoset
    } cases[] = {
        {"same material, no track", 0, 0, MODEL_WRITE_TEX_BODY, 1, {8}},
        {"same material, same track", 1, 1, MODEL_WRITE_TEX_BODY, 1, {8}},
        {"same material, two tracks", 1, 2, MODEL_WRITE_TEX_BODY, 2, {4, 4}},
        {"other texture", 0, 0, MODEL_WRITE_TEX_CAPE, 2, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desc a, b;
        a.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
        b.geosets = {Quad({MODEL_WRITE_NODE_HEAD}, 5)};
        b.materials = {{c.textureB, 0}};
        a.visLists.resize(2);
        b.visLists.resize(2);
        if (c.trackA)
            a.visLists[c.trackA - 1] = {{MODEL_VIS_GEOSET, 0}};
        if (c.trackB)
            b.visLists[c.trackB - 1] = {{MODEL_VIS_GEOSET, 0}};
        AddPart(a);
        AddPart(b);
        ASSERT_TRUE(Combine());
        ASSERT_EQ(Out().geosetCount, c.geosets);
        for (u32 i = 0; i < c.geosets; ++i)
            EXPECT_EQ(Out().geosets[i].vertexCount, c.vertices[i]);
        EXPECT_EQ(m_words, (std::vector<u32>{MODEL_WRITE_PART_CLASS_FLAGS, MODEL_WRITE_PART_CLASS_FLAGS}));
        // Each track lists the geosets that carry it, by their combined index.
        ASSERT_EQ(Out().visListCount, 2u);
        std::vector<std::pair<u32, u32>> expect[2];
        if (c.trackA)
            expect[c.trackA - 1].push_back({MODEL_VIS_GEOSET, 0});
        if (c.trackB && !(c.trackB == c.trackA && c.geosets == 1))
            expect[c.trackB - 1].push_back({MODEL_VIS_GEOSET, c.geosets - 1});
        EXPECT_EQ(VisList(0), expect[0]);
        EXPECT_EQ(VisList(1), expect[1]);
        TearDown();
        SetUp();
    }
}

// Two seam vertices with one key become one vertex when their texture
// coordinates agree within 1/256; else two, at the same place.
TEST_F(MdlCombine, SeamVerticesWeldWithinOneTexel) {
    struct Case {
        float du;
        u32 vertices;
    } cases[] = {{0.0f, 7}, {1.0f / 256, 7}, {0.01f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.du);
        Desc a, b;
        a.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
        a.geosets[0].anchors = {{1, 7, 9}};
        // B's seam vertex 0 lies a little off A's vertex 1 and shares its key.
        b.geosets = {Quad({MODEL_WRITE_NODE_HEAD}, 1.05f, 0, 1.0f + c.du)};
        b.geosets[0].anchors = {{0, 7, 9}};
        AddPart(a);
        AddPart(b);
        ASSERT_TRUE(Combine());
        ASSERT_EQ(Out().geosetCount, 1u);
        const MdlGeoset& g = Out().geosets[0];
        EXPECT_EQ(g.vertexCount, c.vertices);
        // Both sides of the seam follow spine and head together.
        u32 shared = 0;
        for (u32 i = 0; i < g.groupCount; ++i)
            shared += g.groupNodeCounts[i] == 2;
        EXPECT_EQ(shared, 1u);
        // Every seam copy stands where the first one met stood.
        u32 atSeam = 0;
        for (u32 v = 0; v < g.vertexCount; ++v)
            atSeam += VertexAt(g, v)[0] == 1.0f && VertexAt(g, v)[1] == 0.0f;
        EXPECT_EQ(atSeam, c.vertices - 6);
        // The triangles of both parts still name their own corners.
        EXPECT_EQ(g.indexCount[0], 12u);
        TearDown();
        SetUp();
    }
}

// Five bones meet at one seam: four stay, the fifth is logged.
TEST_F(MdlCombine, FiveBonesAtASeamKeepFour) {
    for (u32 n = 0; n < 5; ++n) {
        Desc d;
        d.geosets = {Quad({n}, 3.0f * (float)n)};
        d.geosets[0].anchors = {{0, 3, 4}};
        // Every quad's seam corner sits on the first's: one output vertex.
        d.geosets[0].vertices[0].pos[0] = 0;
        AddPart(d);
    }
    ASSERT_TRUE(Combine());
    EXPECT_EQ(CountLines("too many seam groups for combine"), 1u);
    const MdlGeoset& g = Out().geosets[0];
    EXPECT_EQ(g.vertexCount, 16u);
    std::vector<u32> fourGroup;
    const u32* nodes = g.nodes;
    for (u32 i = 0; i < g.groupCount; ++i) {
        if (g.groupNodeCounts[i] == 4)
            fourGroup.assign(nodes, nodes + 4);
        nodes += g.groupNodeCounts[i];
    }
    EXPECT_EQ(fourGroup, (std::vector<u32>{0, 1, 2, 3}));
}

// Transforms: unused ones go, ancestors of used ones stay without a slot,
// and a root after two nested transforms pops both.
TEST_F(MdlCombine, TransformsReduceAndPop) {
    ModelWriteSkeletonDesc s = ModelWriteCompositeSkeletonDesc();
    s.actionPoints.clear();
    s.nodes.resize(5);
    const u32 parents[5] = {0, 1, 2, 0, 4};  // a { b { c } }, d { e }
    for (u32 i = 0; i < 5; ++i)
        s.nodes[i].flags = parents[i] | 0x40000000u * (i == 1);
    MakeSkeleton(s);
    Desc d;
    d.geosets = {Quad({1}), Quad({3}, 4)};
    AddPart(d);
    ASSERT_TRUE(Combine());
    const MdlSkeletonData& k = m_skel->m_data;
    ASSERT_EQ(k.nodeCount, 3u);  // c and e go
    const u32 flags[3] = {MODEL_NODE_FLAG_NO_TRANSFORM, 0x40000000u, 2};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(k.nodes[i].flags, flags[i]) << i;
    EXPECT_EQ(k.finalPop, 1);
    // Geometry names transform slots: b is slot 0, d slot 1.
    EXPECT_EQ(Out().nodeCount, 2u);
    ASSERT_EQ(Out().geosetCount, 1u);
    EXPECT_EQ(std::vector<u32>(Out().geosets[0].nodes, Out().geosets[0].nodes + 2), (std::vector<u32>{0, 1}));
    // The file's record keeps its own nodes, and the clone goes back to them.
    EXPECT_EQ(m_skel->m_parent->m_data.nodeCount, 5u);
    MdlCompositeRestoreSkeleton(m_skel);
    EXPECT_EQ(m_skel->m_data.nodes, m_skel->m_parent->m_data.nodes);
    EXPECT_EQ(m_skel->m_data.nodeCount, 5u);
}

// Action points sort by transform; a visibility entry of one follows it.
TEST_F(MdlCombine, ActionPointsSortAndKeepTheirTracks) {
    ModelWriteSkeletonDesc s = Skeleton();
    s.actionPoints = {{0x111, 0, 0, 0, MODEL_WRITE_NODE_LEG_LEFT, 1}, {0x222, 0, 0, 0, MODEL_WRITE_NODE_HEAD, 0}};
    MakeSkeleton(s);
    Desc d;
    d.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
    AddPart(d);
    ASSERT_TRUE(Combine());
    const MdlSkeletonData& k = m_skel->m_data;
    ASSERT_EQ(k.actionPointCount, 2u);
    EXPECT_EQ(k.actionPoints[0].key, 0x222u);
    EXPECT_EQ(k.actionPoints[1].key, 0x111u);
    EXPECT_EQ(VisList(0), (std::vector<std::pair<u32, u32>>{{MODEL_VIS_ACTION_POINT, 1}}));
    // Each carrying transform counts its action point.
    for (u32 i = 0; i < k.nodeCount; ++i) {
        const u32 points = (k.nodes[i].flags >> MODEL_NODE_ACTION_POINT_SHIFT) & MODEL_NODE_ACTION_POINT_MASK;
        EXPECT_EQ(points, i == k.actionPoints[0].node || i == k.actionPoints[1].node ? 1u : 0u) << i;
    }
}

// With caller textures the skeleton's own action points drop.
TEST_F(MdlCombine, CallerTexturesDropTheSkeletonsActionPoints) {
    Desc d;
    d.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
    AddPart(d);
    ASSERT_TRUE(Combine(MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY));
    EXPECT_EQ(m_skel->m_data.actionPointCount, 0u);
    EXPECT_EQ(Out().geosetCount, 1u);
}

// A part that the combine cannot take is left out whole; the rest combine.
TEST_F(MdlCombine, BrokenPartsAreLeftOut) {
    struct Case {
        const char* name;
        void (*spoil)(Desc*);
        const char* line;  // null: no log line
        u32 textureNames = 3;  // the part's names the combine sees
    } cases[] = {
        {"another skeleton", [](Desc* d) { d->modelSignature ^= 1; }, nullptr},
        {"other visibility", [](Desc* d) { d->visSignature ^= 1; }, nullptr},
        {"a light", [](Desc* d) { d->lights = 1; }, "lights in a part"},
        {"a geoset of another kind on a track",
         [](Desc* d) { d->visLists = {{{MODEL_VIS_GEOSET_ALT, 0}}}; }, "unsupported visobject"},
        {"a node past the skeleton", [](Desc* d) { d->geosets[0].groups[0] = {40}; }, "node past the skeleton"},
        {"a texture past its names", [](Desc* d) { d->materials[1].texture = MODEL_WRITE_TEX_GLOW; },
         "texture path index", MODEL_WRITE_TEX_GLOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desc good, bad;
        good.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
        bad.geosets = {Quad({MODEL_WRITE_NODE_HEAD}, 3)};
        // Its first geoset joins the good one's combo set, its second makes
        // one of its own: both go.
        bad.geosets.push_back(Quad({MODEL_WRITE_NODE_HEAD}, 6));
        bad.materials.push_back({MODEL_WRITE_TEX_CAPE, 0});
        bad.geosets[1].material = 1;
        c.spoil(&bad);
        AddPart(good);
        AddPart(bad)->m_textureNames.count = c.textureNames;
        ASSERT_TRUE(Combine());
        EXPECT_EQ(m_words, (std::vector<u32>{MODEL_WRITE_PART_CLASS_FLAGS, 0}));
        ASSERT_EQ(Out().geosetCount, 1u);
        EXPECT_EQ(Out().geosets[0].vertexCount, 4u);
        EXPECT_EQ(Out().textureNameCount, 1u);
        EXPECT_EQ(Out().mtlCount, 1u);
        if (c.line) {
            EXPECT_EQ(CountLines(c.line), 1u);
        }
        TearDown();
        SetUp();
    }
}

}  // namespace

namespace {

// Emitters get action points of their own among their transform's; a combo
// set of clouds alone makes no geoset.
TEST_F(MdlCombine, EmittersTakeTheirOwnActionPoints) {
    ModelWriteSkeletonDesc s = Skeleton();
    s.actionPoints = {{0x555, 0, 0, 1, MODEL_WRITE_NODE_LEG_LEFT, 0}, {0x222, 0, 0, 2, MODEL_WRITE_NODE_HEAD, 0}};
    MakeSkeleton(s);
    Desc d;
    d.materials.push_back({MODEL_WRITE_TEX_GLOW, 0});
    d.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
    // Sparks at the left leg's point, then at the head's, with one obstacle.
    d.clouds = {{1, MODEL_WRITE_NODE_SPINE, {0, 1}, 1}};
    AddPart(d);
    ASSERT_TRUE(Combine());
    const MdlGeometryData& g = Out();
    EXPECT_EQ(g.geosetCount, 1u);
    ASSERT_EQ(g.cloudCount, 1u);
    ASSERT_EQ(g.emitterCount, 2u);
    EXPECT_EQ(g.obstacleCount, 1u);
    // Clouds gather before geosets: the sparks' material comes first.
    EXPECT_EQ(MdlLe32(g.clouds + MODEL_CLOUD_MATERIAL), 0u);
    EXPECT_EQ(g.geosets[0].material, 1u);
    EXPECT_EQ(MdlLe32(g.clouds + MODEL_CLOUD_NODE), g.geosets[0].nodes[0]);
    // head: its point, then the second emitter's; left leg: its point, then the first emitter's.
    const MdlSkeletonData& k = m_skel->m_data;
    ASSERT_EQ(k.actionPointCount, 4u);
    const u32 keys[4] = {0x222, 0, 0x555, 0};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(k.actionPoints[i].key, keys[i]) << i;
    EXPECT_EQ(k.actionPoints[1].pos[2], 2.0f);
    // Sorted by their point: the second emitter first, at index 1.
    EXPECT_EQ(MdlLe32(g.emitters + MODEL_EMITTER_ACTION_POINT), 1u);
    EXPECT_EQ(MdlLe32(g.emitters + MODEL_EMITTER_BYTES + MODEL_EMITTER_ACTION_POINT), 3u);
    EXPECT_EQ(g.emitterSlot[0], 0u);
    EXPECT_EQ(g.emitterSlot[1], 1u);
    EXPECT_EQ(g.actionPointCount, 4u);
    // Each point counts on its transform.
    for (u32 i = 0; i < k.nodeCount; ++i) {
        const u32 points = (k.nodes[i].flags >> MODEL_NODE_ACTION_POINT_SHIFT) & MODEL_NODE_ACTION_POINT_MASK;
        EXPECT_EQ(points, i == k.actionPoints[0].node || i == k.actionPoints[2].node ? 2u : 0u) << i;
    }
}

TEST_F(MdlCombine, CloudsAloneMakeNoGeoset) {
    Desc a, b;
    a.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
    // b is sparks alone, on the pelvis: node 0.
    b.materials = {{MODEL_WRITE_TEX_GLOW, 0}};
    b.clouds = {{0, MODEL_WRITE_NODE_PELVIS, {0}, 0}};
    AddPart(a);
    AddPart(b);
    ASSERT_TRUE(Combine());
    EXPECT_EQ(Out().geosetCount, 1u);
    EXPECT_EQ(Out().cloudCount, 1u);
    EXPECT_EQ(Out().mtlCount, 2u);
    EXPECT_EQ(MdlLe32(Out().clouds + MODEL_CLOUD_MATERIAL), 1u);  // b comes after a
    // Node 0 is a node like the others: the pelvis gets transform slot 0.
    EXPECT_EQ(m_skel->m_data.nodes[0].flags & MODEL_NODE_FLAG_NO_TRANSFORM, 0u);
    EXPECT_EQ(MdlLe32(Out().clouds + MODEL_CLOUD_NODE), 0u);
    EXPECT_EQ(Out().geosets[0].nodes[0], 1u);
}

// Binary materials merge only when each part names the material file at the
// same place of its own list.
TEST_F(MdlCombine, BinaryMaterialsMatchByTheirOwnIndex) {
    struct Case {
        const char* name;
        std::vector<std::u16string> filesB;
        u32 indexB;
        u32 geosets;
    } cases[] = {
        {"same file, same place", {u"shared.qmat"}, 0, 1},
        {"same file, another place", {u"other.qmat", u"shared.qmat"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desc a, b;
        a.materials.clear();
        b.materials.clear();
        a.binaries = {{0, {MODEL_WRITE_TEX_BODY}}};
        b.binaries = {{c.indexB, {MODEL_WRITE_TEX_BODY}}};
        a.geosets = {Quad({MODEL_WRITE_NODE_SPINE})};
        b.geosets = {Quad({MODEL_WRITE_NODE_HEAD}, 3)};
        AddPart(a, u"/m/comp/a.mdl", {u"shared.qmat"});
        AddPart(b, u"/m/comp/b.mdl", c.filesB);
        ASSERT_TRUE(Combine());
        EXPECT_EQ(Out().geosetCount, c.geosets);
        EXPECT_EQ(Out().binCount, c.geosets);
        ASSERT_EQ(m_out->m_effectMaterialNames.count, 1u);
        EXPECT_EQ(std::u16string(m_out->m_effectMaterialNames.names[0]), u"/m/comp/shared.qmat");
        for (u32 i = 0; i < Out().binCount; ++i)
            EXPECT_EQ(Out().bins[i].classByte, 0u);
        TearDown();
        SetUp();
    }
}

// A piece on blit slot 2 goes with caller textures when the instance has
// none there; the other piece stays.
TEST_F(MdlCombine, PiecesOnAnEmptyBlitSlotDrop) {
    // Only whether a slot holds a texture matters here: the combine reads no texture.
    HGrTexture slots[MODEL_NUM_TEX_BLITIDS] = {};
    slots[2] = reinterpret_cast<HGrTexture>(&slots);
    struct Case {
        u32 flags;
        const HGrTexture* blit;
        u32 geosets;
    } cases[] = {{0, nullptr, 2}, {MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY, nullptr, 1},
                 {MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY, slots, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geosets + 10 * c.flags);
        Desc d;
        d.materials = {{MODEL_WRITE_TEX_BODY, 0, 3}, {MODEL_WRITE_TEX_CAPE, 0, 0}};
        d.geosets = {Quad({MODEL_WRITE_NODE_SPINE}), Quad({MODEL_WRITE_NODE_HEAD}, 3)};
        d.geosets[1].material = 1;
        AddPart(d);
        ASSERT_TRUE(Combine(c.flags, c.blit));
        EXPECT_EQ(Out().geosetCount, c.geosets);
        EXPECT_EQ(Out().mtlCount, c.geosets);
        TearDown();
        SetUp();
    }
}

// A cloth (the walking figure's cape) alone in its combo set: no geoset,
// its groups and sphere on transform slots, its material renumbered, its
// track listed.
TEST_F(MdlCombine, ClothsTakeTransformSlots) {
    CModelGeometry figure(u"/m/walker.mdl");
    const std::vector<u8> chunk = ModelWriteGeometry(ModelWriteKind::Character);
    figure.m_data.textureNameCount = MODEL_WRITE_CHARACTER_TEXTURES;
    ASSERT_EQ(MdlGeometryParse(&figure.m_data, chunk.data(), (u32)chunk.size()), 0u);
    ASSERT_EQ(figure.m_data.clothCount, 1u);
    const u8* cape = figure.m_data.cloths[0];
    std::vector<u8> cloth(cape, cape + MdlGeometryClothLayout(cape).bytes);
    cloth[MODEL_CLOTH_MATERIAL] = 1;

    ModelWriteSkeletonDesc s = Skeleton();
    s.actionPoints.clear();
    MakeSkeleton(s);
    Desc d;
    d.materials.push_back({MODEL_WRITE_TEX_CAPE, 0});
    d.geosets = {Quad({MODEL_WRITE_NODE_LEG_LEFT})};
    d.cloths = {cloth};
    d.visLists = {{{MODEL_VIS_CLOTH, 0}}};
    AddPart(d);
    ASSERT_TRUE(Combine());
    const MdlGeometryData& g = Out();
    EXPECT_EQ(g.geosetCount, 1u);
    ASSERT_EQ(g.clothCount, 1u);
    const u8* out = g.cloths[0];
    EXPECT_EQ(MdlLe32(out + MODEL_CLOTH_MATERIAL), 0u);  // cloths gather before geosets
    EXPECT_EQ(g.geosets[0].material, 1u);
    // Kept: pelvis (a parent), spine (the cape's), left leg (the quad's).
    const MdlSkeletonData& k = m_skel->m_data;
    std::vector<u32> slotted;
    for (u32 i = 0; i < k.nodeCount; ++i)
        slotted.push_back(!(k.nodes[i].flags & MODEL_NODE_FLAG_NO_TRANSFORM));
    EXPECT_EQ(slotted, (std::vector<u32>{0, 1, 1}));
    EXPECT_EQ(g.nodeCount, 2u);
    const u8* groupNodes = out + MODEL_CLOTH_HEADER_BYTES + 4 * (u64)MdlLe32(out + MODEL_CLOTH_GROUPS);
    EXPECT_EQ(MdlLe32(groupNodes), 0u);  // the spine's slot
    EXPECT_EQ(MdlLe32(out + MdlGeometryClothLayout(out).spheresAt), 0u);
    EXPECT_EQ(g.geosets[0].nodes[0], 1u);  // the left leg's slot
    EXPECT_EQ(VisList(0), (std::vector<std::pair<u32, u32>>{{MODEL_VIS_CLOTH, 0}}));
}

// More bone groups than a vertex's group byte can number are logged once;
// the combine goes on.
TEST_F(MdlCombine, TooManyGroupsAreLogged) {
    constexpr u32 GROUPS = 257;
    ModelWriteSkeletonDesc s = Skeleton();
    s.actionPoints.clear();
    s.nodes.resize(GROUPS);
    for (ModelWriteSkeletonDesc::Node& node : s.nodes)
        node.flags = 0;  // all roots
    MakeSkeleton(s);
    Desc d;
    Desc::Geoset g = Quad({0});
    g.groups.clear();
    g.vertices.resize(GROUPS);
    for (u32 i = 0; i < GROUPS; ++i) {
        g.groups.push_back({i});
        g.vertices[i].pos[0] = (float)i;
        g.vertices[i].group = i;
    }
    d.geosets = {g};
    AddPart(d);
    ASSERT_TRUE(Combine());
    EXPECT_EQ(CountLines("Too many groups for"), 1u);
    ASSERT_EQ(Out().geosetCount, 1u);
    EXPECT_EQ(Out().geosets[0].groupCount, GROUPS);
}

}  // namespace
