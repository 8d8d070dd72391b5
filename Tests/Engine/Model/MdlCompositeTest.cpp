// Composite instances from written files: the clone skeleton, parts
// combined into one skin, children kept across a change of parts, and the
// placeholder when a part has nothing to show.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlCombine.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

constexpr const wchar* kSkeleton = u"/m/comp/skel.mdl";
constexpr const wchar* kBody = u"/m/comp/body.mdl";
constexpr const wchar* kHead = u"/m/comp/head.mdl";
constexpr const wchar* kCape = u"/m/comp/cape.mdl";
constexpr const wchar* kMissing = u"/m/comp/missing.mdl";

class MdlComposite : public MdlInstanceFixture {
protected:
    void SetUp() override {
        MdlInstanceFixture::SetUp();
        PutPlain(kSkeleton, ModelWriteCompositeSkeletonFile());
        PutPlain(kBody, ModelWriteCompositePartFile(ModelWriteCompositePart::Body));
        PutPlain(kHead, ModelWriteCompositePartFile(ModelWriteCompositePart::Head));
        PutPlain(kCape, ModelWriteCompositePartFile(ModelWriteCompositePart::Cape));
    }
    HModel Composite(u32 flags = 0) {
        const Vec3 at = {0, 0, 0};
        HModel model = ModelCreateFromSkeleton(kSkeleton, &at, flags, nullptr);
        m_handles.push_back(model);
        return model;
    }
    static std::vector<u32> SetParts(HModel model, std::vector<const wchar*> files) {
        std::vector<u32> words(files.size(), 0xDEAD);
        ModelSetGeometryFiles(model, (u32)files.size(), files.data(), words.data());
        return words;
    }
    static u32 VertexCount(const wchar* part) {
        CModelGeometry* g = nullptr;
        ModelFileLoad(part, &g, nullptr, nullptr);
        u32 sum = 0;
        for (u32 i = 0; i < g->m_data.geosetCount; ++i)
            sum += g->m_data.geosets[i].vertexCount;
        return sum;
    }
};

TEST_F(MdlComposite, TwoCompositesShareTheFilesSkeleton) {
    HModel a = Composite();
    HModel b = Composite();
    CModelSkeleton* file = static_cast<CModelSkeleton*>(MdlSharedFind(MDL_SHARED_KIND_SKELETON, kSkeleton));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_instanceCount, 2u);
    EXPECT_EQ(MdlGetModel(a)->m_skel->m_parent, file);
    EXPECT_EQ(MdlGetModel(b)->m_skel->m_parent, file);
    EXPECT_NE(MdlGetModel(a)->m_skel, MdlGetModel(b)->m_skel);
    // Combining one changes its own clone, never the file's record or the other.
    SetParts(a, {kBody, kHead});
    EXPECT_NE(MdlGetModel(a)->m_skel->m_data.nodes, file->m_data.nodes);
    EXPECT_EQ(MdlGetModel(b)->m_skel->m_data.nodes, file->m_data.nodes);
    EXPECT_EQ(file->m_data.nodes[MODEL_WRITE_NODE_HEAD].flags & MODEL_NODE_POP_MASK, 1u + MODEL_WRITE_NODE_SPINE);
}

// Body, head and cape: body and head share a material and weld at the neck;
// the skeleton's parents become the pop counts of the walking figure.
TEST_F(MdlComposite, PartsCombineIntoOneSkin) {
    HModel model = Composite();
    EXPECT_FALSE(ModelIsLoaded(model));
    const std::vector<u32> words = SetParts(model, {kBody, kHead, kCape});
    EXPECT_EQ(words, (std::vector<u32>(3, MODEL_WRITE_PART_CLASS_FLAGS)));
    EXPECT_TRUE(ModelIsLoaded(model));
    CModel* object = MdlGetModel(model);
    const MdlGeometryData& g = object->m_geom->m_data;
    ASSERT_EQ(g.geosetCount, 2u);
    EXPECT_EQ(g.geosets[0].vertexCount, VertexCount(kBody) + VertexCount(kHead) - 4);
    EXPECT_EQ(g.geosets[1].vertexCount, VertexCount(kCape));
    EXPECT_EQ(object->m_geom->m_textureNames.count, 2u);
    // Every bone has a slot: the pose hands over seven matrices.
    EXPECT_EQ(g.nodeCount, (u32)MODEL_WRITE_NODE_COUNT);

    const MdlSkeletonData& s = object->m_skel->m_data;
    ASSERT_EQ(s.nodeCount, (u32)MODEL_WRITE_NODE_COUNT);
    const u32 pops[MODEL_WRITE_NODE_COUNT] = {0, 0, 0, 1, 0, 3, 1};
    for (u32 i = 0; i < MODEL_WRITE_NODE_COUNT; ++i)
        EXPECT_EQ(s.nodes[i].flags & MODEL_NODE_POP_MASK, pops[i]) << i;
    EXPECT_EQ(s.finalPop, 2);
    ASSERT_EQ(s.actionPointCount, 2u);
    EXPECT_EQ(s.actionPoints[0].key, MODEL_WRITE_HEAD_KEY);  // the head's node comes first
    EXPECT_EQ(s.actionPoints[1].key, MODEL_WRITE_HAND_KEY);
    EXPECT_EQ(object->m_actionPoints.Count(), 2u);

    // A new set of parts starts from the file's skeleton again.
    SetParts(model, {kBody});
    ASSERT_EQ(object->m_geom->m_data.geosetCount, 1u);
    EXPECT_EQ(object->m_geom->m_data.geosets[0].vertexCount, VertexCount(kBody));
    EXPECT_TRUE(ModelIsLoaded(model));
}

// A part with nothing to show (here: no file) leaves the placeholder.
TEST_F(MdlComposite, APartWithoutContentGivesThePlaceholder) {
    HModel model = Composite();
    SetParts(model, {kBody, kHead});
    ASSERT_TRUE(ModelIsLoaded(model));
    const std::vector<u32> words = SetParts(model, {kBody, kMissing});
    EXPECT_EQ(words, (std::vector<u32>{0, 0}));
    EXPECT_FALSE(ModelIsLoaded(model));
    EXPECT_EQ(MdlGetModel(model)->m_geom->m_data.geosetCount, 0u);
    EXPECT_NE(MdlGetModel(model)->m_grModel, nullptr);
    EXPECT_EQ(MdlGetModel(model)->m_skel->m_data.nodes,
              MdlGetModel(model)->m_skel->m_parent->m_data.nodes);
}

// Children stay at the action points whose keys the new skeleton has; with
// caller textures the skeleton's own points are gone and they are released.
TEST_F(MdlComposite, ChildrenFollowTheirActionPointKeys) {
    struct Case {
        u32 flags;
        bool kept;
    } cases[] = {{0, true}, {MODEL_INST_FLAG_CALLER_TEXTURES, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        HModel model = Composite(c.flags);
        HModel child = Create(kProp);
        ModelLink(model, MODEL_WRITE_HEAD_KEY, child, 0);
        EXPECT_EQ(Refs(child), 2u);
        SetParts(model, {kBody, kHead});
        EXPECT_EQ((Flags(child) & MODEL_INST_FLAG_LINKED) != 0, c.kept);
        EXPECT_EQ(Refs(child), c.kept ? 2u : 1u);
        CModel* object = MdlGetModel(model);
        u32 linked = 0;
        for (const MdlActionPointState& point : object->m_actionPoints)
            linked += point.children ? point.children->Count() : 0;
        EXPECT_EQ(linked, c.kept ? 1u : 0u);
        Close(model);
        Close(child);
    }
}

// The skeleton's animation files are cloned with it and reduced with it;
// their own records keep their bones.
TEST_F(MdlComposite, AnimationFilesFollowTheReducedSkeleton) {
    constexpr const wchar* kAnimated = u"/m/comp/animated.mdl";
    constexpr const wchar* kAnim = u"/m/comp/anim.mdl";
    ModelWriteSkeletonDesc desc = ModelWriteCompositeSkeletonDesc();
    desc.sequences[1].skeleton = 1;  // the walk's tracks come from the animation file
    desc.deformers = {{0, MODEL_WRITE_SEQ_WAVE, 0, {1 + MODEL_WRITE_NODE_HAND, 1 + MODEL_WRITE_NODE_LEG_LEFT}}};
    PutPlain(kAnim, ModelWriteCompositeSkeletonFile());
    PutPlain(kAnimated, ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(desc)},
                                                         {MODEL_CHUNK_ANIM_FILES, ModelWriteStringList({u"anim.mdl"})}}));
    const Vec3 at = {0, 0, 0};
    HModel model = ModelCreateFromSkeleton(kAnimated, &at, 0, nullptr);
    m_handles.push_back(model);
    CModelSkeleton* clone = MdlGetModel(model)->m_skel;
    auto* anim = static_cast<CModelSkeleton*>(MdlSharedFind(MDL_SHARED_KIND_SKELETON, kAnim));
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(clone->m_lineageCount, 1u);
    EXPECT_EQ(clone->m_lineage[0]->m_parent, anim);
    EXPECT_EQ(anim->m_instanceCount, 2u);  // the file's skeleton and the clone

    // The head alone: the legs go, the arm stays for the hand's action point.
    SetParts(model, {kHead});
    ASSERT_TRUE(ModelIsLoaded(model));
    EXPECT_EQ(clone->m_data.nodeCount, 5u);
    EXPECT_EQ(clone->m_lineage[0]->m_data.nodeCount, 5u);
    EXPECT_EQ(anim->m_data.nodeCount, (u32)MODEL_WRITE_NODE_COUNT);
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(clone->m_lineage[0]->m_data.nodes[i].flags, clone->m_data.nodes[i].flags) << i;
    // The hand stays the fifth bone; the dropped leg's deformer names none.
    ASSERT_EQ(clone->m_data.deformerCount, 1u);
    EXPECT_EQ(clone->m_data.deformers[0].numbers[0], 5u);
    EXPECT_EQ(clone->m_data.deformers[0].numbers[1], 0u);

    Close(model);
    EXPECT_EQ(anim->m_instanceCount, 1u);
}

// Parts named by archive file ids combine as parts named by paths.
TEST_F(MdlComposite, PartsByFileId) {
    PutStream(0x2001, MODEL_STREAM_EXPANDED, ModelWriteCompositePartFile(ModelWriteCompositePart::Body));
    PutStream(0x2002, MODEL_STREAM_EXPANDED, ModelWriteCompositePartFile(ModelWriteCompositePart::Head));
    HModel model = Composite();
    const u32 ids[2] = {0x2001, 0x2002};
    u32 words[2] = {};
    ModelSetGeometryIds(model, 2, ids, words);
    EXPECT_TRUE(ModelIsLoaded(model));
    EXPECT_EQ(words[1], MODEL_WRITE_PART_CLASS_FLAGS);
    ASSERT_EQ(MdlGetModel(model)->m_geom->m_data.geosetCount, 1u);
    EXPECT_EQ(MdlGetModel(model)->m_geom->m_data.geosets[0].vertexCount, VertexCount(kBody) + VertexCount(kHead) - 4);
}

}  // namespace
