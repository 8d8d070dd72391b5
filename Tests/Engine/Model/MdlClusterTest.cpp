// Cluster models: which files pass the check, the distinct textures they
// share by folder and name, and the flags handed to the zones.
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

// Where the prop's one layered material and its one geoset sit in its geometry chunk.
constexpr size_t kMtlFlags = MODEL_GEOM_HEADER_BYTES;
constexpr size_t kStageFlags = kMtlFlags + MODEL_GEOM_MTL_BYTES;
constexpr size_t kBlendOp = kStageFlags + 2 + 1 + 4;
constexpr size_t kGeosetFlags = kBlendOp + 2 + 2;

struct ClusterDesc {
    u8 mtlFlags = 0x1;        // file bit 0: culling off
    u16 stageFlags = 0x20;    // file bit 0x20: layer flag 0x40000
    u8 blendOp = 4;           // file op 4: texture op 7
    u16 geosetFlags = 0;
    u32 classFlags = 0;
    std::u16string texture = u"Props/Crate.tga";
};

// The writer's crate with its material and flags changed as the case needs.
std::vector<u8> ClusterFile(const ClusterDesc& d) {
    std::vector<u8> geom = ModelWriteGeometry(ModelWriteKind::Prop);
    // The writer's layout as this test expects it: one material of one stage, then the crate.
    EXPECT_EQ(geom[kMtlFlags + 7], 1u);
    EXPECT_EQ(geom[kStageFlags], 0x0Au);
    EXPECT_EQ(geom[kGeosetFlags + 2], 36u);
    geom[kMtlFlags] = d.mtlFlags;
    geom[kStageFlags] = (u8)d.stageFlags;
    geom[kStageFlags + 1] = (u8)(d.stageFlags >> 8);
    geom[kBlendOp] = d.blendOp;
    geom[kGeosetFlags] = (u8)d.geosetFlags;
    geom[kGeosetFlags + 1] = (u8)(d.geosetFlags >> 8);
    std::memcpy(&geom[MODEL_GEOM_HDR_CLASS_FLAGS], &d.classFlags, 4);
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_GEOMETRY, geom},
                                            {MODEL_CHUNK_SKELETON, ModelWriteSkeleton(ModelWriteKind::Prop)},
                                            {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList({d.texture})}});
}

class MdlCluster : public MdlInstanceFixture {
protected:
    struct Result {
        std::vector<HGrGeoset> geosets;
        std::vector<u32> indices, flags;
        std::vector<HGrTexture> textures;
        u32 textureCount = 0;
    };
    Result Run(const std::vector<std::u16string>& names) {
        std::vector<const wchar*> ptrs;
        for (const auto& n : names)
            ptrs.push_back(n.c_str());
        Result r;
        const size_t n = names.size();
        r.geosets.assign(n, (HGrGeoset)1);
        r.indices.assign(n, 99);
        r.flags.assign(n, 99);
        r.textures.assign(n, (HGrTexture)1);
        ModelGetClusterInfo((u32)n, ptrs.data(), r.geosets.data(), r.indices.data(), r.textures.data(),
                            r.flags.data(), &r.textureCount);
        m_results.push_back(r);
        return r;
    }
    void TearDown() override {
        for (const Result& r : m_results) {
            for (HGrGeoset g : r.geosets)
                HandleCloseSafe(g);
            for (HGrTexture t : r.textures)
                HandleCloseSafe(t);
        }
        MdlInstanceFixture::TearDown();
    }
    std::vector<Result> m_results;
};

TEST_F(MdlCluster, ClustersShareOneTexturePerFolderAndName) {
    PutPlain(u"/c/a/grass1.mdl", ClusterFile({}));
    PutPlain(u"/c/a/grass2.mdl", ClusterFile({}));
    ClusterDesc shouting;
    shouting.texture = u"PROPS/crate.TGA";
    PutPlain(u"/c/a/grass3.mdl", ClusterFile(shouting));
    PutPlain(u"/c/b/grass1.mdl", ClusterFile({}));
    ClusterDesc absolute;
    absolute.texture = u"/t/Rock.tga";
    PutPlain(u"/c/a/rock.mdl", ClusterFile(absolute));
    absolute.texture = u"/T/rock.TGA";
    PutPlain(u"/c/b/rock.mdl", ClusterFile(absolute));
    PutStream(0x1234, MODEL_STREAM_EXPANDED, ModelWriteFile(ModelWriteKind::Character));

    const Result r = Run({u"/c/a/grass1.mdl", u"/c/a/grass2.mdl", u"/c/missing.mdl", u"/c/a/grass3.mdl",
                          IdName(0x1234), u"/c/b/grass1.mdl", u"/c/a/rock.mdl", u"/c/b/rock.mdl"});
    EXPECT_EQ(r.indices, (std::vector<u32>{0, 0, 0, 0, 0, 1, 2, 2}));
    EXPECT_EQ(r.textureCount, 3u);
    for (u32 i = 0; i < 8; ++i) {
        const bool usable = i != 2 && i != 4;
        EXPECT_EQ(r.geosets[i] != nullptr, usable) << i;
        EXPECT_EQ(r.flags[i], 0u) << i;
        EXPECT_EQ(r.textures[i] != nullptr, i < 3) << i;
    }
    // One model's geoset, duplicated for each file of it.
    EXPECT_NE(r.geosets[0], r.geosets[1]);
    // The character has two geosets and three materials: refused, named by its id.
    EXPECT_EQ(CountLines("Model: GetClusterInfo failed on '0x001234' (undefined)"), 1u);
    EXPECT_EQ(CountLines("GetClusterInfo failed"), 1u);
    EXPECT_EQ(CountLines("GR_MATERIAL_DISABLE_CULLING"), 0u);
    // The model data went again (kept for a while only because the test retains it).
    for (const wchar* name : {u"/c/a/grass1.mdl", u"/c/b/rock.mdl"})
        EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_GEOMETRY, name)->m_instanceCount, 0u);
}

TEST_F(MdlCluster, TheCheckRefusesAnythingButOnePlainMaterial) {
    struct Case {
        const char* what;
        ClusterDesc desc;
        bool usable;
    } cases[] = {
        {"the plain cluster", {}, true},
        {"a render state besides culling", {.mtlFlags = 0x1 | 0x8}, false},
        {"a layer flag besides 0x40000", {.stageFlags = 0x20 | 0x80}, false},
        {"a texture op other than blend", {.blendOp = 0}, false},
        {"culling left on: warned, used", {.mtlFlags = 0}, true},
    };
    std::vector<std::u16string> names;
    for (u32 i = 0; i < std::size(cases); ++i) {
        names.push_back(u"/c/case" + std::u16string(1, (char16_t)(u'0' + i)) + u".mdl");
        PutPlain(names.back(), ClusterFile(cases[i].desc));
    }
    const Result r = Run(names);
    for (u32 i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.geosets[i] != nullptr, cases[i].usable) << cases[i].what;
    EXPECT_EQ(CountLines("Model: GetClusterInfo failed on '/c/case"), 3u);
    EXPECT_EQ(CountLines("ClusterModel '/c/case4.mdl' doesn't use GR_MATERIAL_DISABLE_CULLING"), 1u);
    EXPECT_EQ(r.textureCount, 1u);
}

TEST_F(MdlCluster, FlagsComeFromTheGeometryAndTheGeoset) {
    struct Case {
        u32 classFlags;
        u16 geosetFlags;
        u32 expected;
    } cases[] = {
        {0, 0, 0},
        {0x1000, 0, MODEL_CLUSTER_FLAG_GEOMETRY},
        {0, 0x100, MODEL_CLUSTER_FLAG_GEOSET},
        {0, 0x200, MODEL_CLUSTER_FLAG_GEOSET},
        {0x1000, 0x300, MODEL_CLUSTER_FLAG_GEOMETRY | MODEL_CLUSTER_FLAG_GEOSET},
        {0, 0x1, 0},  // far-level hiding is not a cluster flag
    };
    std::vector<std::u16string> names;
    for (u32 i = 0; i < std::size(cases); ++i) {
        ClusterDesc d;
        d.classFlags = cases[i].classFlags;
        d.geosetFlags = cases[i].geosetFlags;
        names.push_back(u"/f/" + std::u16string(1, (char16_t)(u'a' + i)) + u".mdl");
        PutPlain(names.back(), ClusterFile(d));
    }
    const Result r = Run(names);
    for (u32 i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.flags[i], cases[i].expected) << i;
}

}  // namespace
