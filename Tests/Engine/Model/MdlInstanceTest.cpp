// Instances: what creation sets up, the file data they share and how long it
// stays, composites' cloned skeletons, and children at destruction.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Model/Private/MdlImpostor.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

using MdlInstance = MdlInstanceFixture;

CModelShared* Record(u32 kind, const wchar* name) {
    return MdlSharedFind(kind, name);
}

TEST_F(MdlInstance, CreationSetsUpTheRecordAsTheSkeletonSays) {
    HModel model = Create(kCharacter, {10, 20, 30});
    CModel* object = MdlGetModel(model);
    EXPECT_EQ(MdlInstanceCount(), 1u);
    EXPECT_EQ(object->flagsA & (MODEL_INST_FLAG_CHANGED | MODEL_INST_FLAG_ORIENTED | MODEL_INST_FLAG_LOADED),
              MODEL_INST_FLAG_CHANGED | MODEL_INST_FLAG_ORIENTED | MODEL_INST_FLAG_LOADED);
    EXPECT_EQ(object->position.x, 10.0f);
    EXPECT_EQ(object->position.z, 30.0f);
    EXPECT_EQ(object->up.z, -1.0f);
    EXPECT_EQ(object->m_geom->m_instanceCount, 1u);
    EXPECT_EQ(object->m_skel->m_instanceCount, 1u);

    ASSERT_EQ(object->m_actionPoints.Count(), object->m_skel->m_data.actionPointCount);
    ASSERT_GT(object->m_actionPoints.Count(), 0u);
    EXPECT_TRUE(std::isinf(object->m_actionPoints[0].position.x));
    EXPECT_EQ(object->m_actionPoints[0].enabled, 1u);
    EXPECT_EQ(object->m_actionPoints[0].children, nullptr);

    // The first sequence plays from its start, looping.
    const MdlSequence& first = object->m_skel->m_data.sequences[0];
    EXPECT_EQ(object->current.sequence, &first);
    EXPECT_EQ(object->current.time, (i32)first.start);
    EXPECT_EQ(object->current.flags, 0u);

    // The character allows an impostor: it gets one, used from the
    // skeleton's distance on; without sheets none is enabled yet.
    EXPECT_FALSE(MdlImpostorIsEnabled());
    EXPECT_NE(object->impostor, 0u);
    EXPECT_TRUE(object->flagsA & MODEL_INST_FLAG_IMPOSTOR);
    const float distance = object->m_skel->m_data.impostorDistance;
    EXPECT_EQ(object->impostorDistanceSq, distance * distance);
    ModelSetImpostorDistance(model, 500.0f);
    EXPECT_TRUE(Flags(model) & MODEL_INST_FLAG_IMPOSTOR);
    EXPECT_EQ(object->impostorDistanceSq, 250000.0f);
    EXPECT_EQ(MdlImpostorGetFade(object->impostor), -1);
}

TEST_F(MdlInstance, CreationFlagsAreKept) {
    const Vec3 at = {0, 0, 0};
    ModelCreateParams params = {kProp, &at, MODEL_INST_FLAG_NO_SOUNDS | MODEL_INST_FLAG_FULL_LOD, {}};
    HModel model = ModelCreate(&params);
    m_handles.push_back(model);
    EXPECT_TRUE(Flags(model) & MODEL_INST_FLAG_NO_SOUNDS);
    EXPECT_TRUE(Flags(model) & MODEL_INST_FLAG_FULL_LOD);
}

TEST_F(MdlInstance, InstancesOfAFileShareItsRecords) {
    HModel a = Create(kProp);
    HModel b = Create(kProp);
    EXPECT_EQ(MdlGetModel(a)->m_geom, MdlGetModel(b)->m_geom);
    EXPECT_EQ(MdlGetModel(a)->m_skel->m_instanceCount, 2u);
    Close(a);
    EXPECT_EQ(MdlGetModel(b)->m_skel->m_instanceCount, 1u);
    EXPECT_EQ(MdlInstanceCount(), 1u);
}

// The last instance's file data waits 1000 ms: an instance made in that time
// takes it back without loading; after it the purge destroys it.
TEST_F(MdlInstance, FileDataOutlivesItsLastInstanceByASecond) {
    Close(Create(kProp));
    CModelShared* skeleton = Record(MDL_SHARED_KIND_SKELETON, kProp);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->m_instanceCount, 0u);
    EXPECT_TRUE(skeleton->m_unusedLink.IsLinked());

    TimeContextAdvance(999);
    MdlSharedPurgeUnused();
    FakeStandalonePut(kProp, "");  // a reload would now fail
    HModel again = Create(kProp);
    EXPECT_EQ(MdlGetModel(again)->m_skel, skeleton);
    EXPECT_TRUE(ModelIsLoaded(again));
    EXPECT_FALSE(skeleton->m_unusedLink.IsLinked());

    Close(again);
    TimeContextAdvance(1000);
    MdlSharedPurgeUnused();
    EXPECT_EQ(Record(MDL_SHARED_KIND_SKELETON, kProp), nullptr);
    EXPECT_EQ(Record(MDL_SHARED_KIND_GEOMETRY, kProp), nullptr);
}

TEST_F(MdlInstance, WithoutRetainTheLastInstanceTakesAllUnusedDataAlong) {
    HModel prop = Create(kProp);
    HModel walker = Create(kCharacter);
    Close(prop);
    // Another instance lives: the prop's data waits.
    EXPECT_NE(Record(MDL_SHARED_KIND_SKELETON, kProp), nullptr);
    ModelSetRetainUnused(0);
    Close(walker);
    EXPECT_EQ(MdlSharedCount(), 0u);
}

TEST_F(MdlInstance, WithRetainUnusedDataWaits) {
    Close(Create(kProp));
    EXPECT_EQ(MdlInstanceCount(), 0u);
    EXPECT_NE(Record(MDL_SHARED_KIND_SKELETON, kProp), nullptr);
    ModelShutdown();
    EXPECT_EQ(MdlSharedCount(), 0u);
}

// A composite's instance gets a skeleton of its own over the file's arrays
// and an empty geometry; both go with it, the file's record waits.
TEST_F(MdlInstance, FromSkeletonClonesTheFilesSkeleton) {
    const Vec3 at = {1, 2, 3};
    HModel model = ModelCreateFromSkeleton(kCharacter, &at, 0, nullptr);
    m_handles.push_back(model);
    CModel* object = MdlGetModel(model);
    CModelShared* file = Record(MDL_SHARED_KIND_SKELETON, kCharacter);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(object->m_skel, file);
    EXPECT_EQ(object->m_skel->m_parent, file);
    EXPECT_EQ(file->m_instanceCount, 1u);
    EXPECT_EQ(object->m_skel->m_data.sequences, static_cast<CModelSkeleton*>(file)->m_data.sequences);
    EXPECT_EQ(std::u16string(object->m_geom->m_name), u"");
    EXPECT_EQ(object->m_geom->m_data.geosetCount, 0u);
    EXPECT_TRUE(object->flagsA & MODEL_INST_FLAG_NO_IMPOSTOR);
    EXPECT_EQ(Record(MDL_SHARED_KIND_GEOMETRY, u""), nullptr);

    wchar name[32];
    ModelGetFileName(model, 32, name);
    EXPECT_EQ(std::u16string(name), kCharacter);

    Close(model);
    EXPECT_EQ(file->m_instanceCount, 0u);
    EXPECT_TRUE(file->m_unusedLink.IsLinked());
}

// A parent releases its children: one held elsewhere lives on unlinked, one
// that only the link held goes with the parent.
TEST_F(MdlInstance, DestroyingAParentReleasesItsChildren) {
    HModel parent = Create(kCharacter);
    HModel held = Create(kProp);
    const Vec3 at = {0, 0, 0};
    HModel dropped = ModelCreateAt(kProp, &at);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, held, 0);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, dropped, 0);
    HandleClose(dropped);  // the link keeps it
    EXPECT_EQ(MdlInstanceCount(), 3u);
    EXPECT_EQ(Refs(held), 2u);

    Close(parent);
    EXPECT_EQ(MdlInstanceCount(), 1u);
    EXPECT_EQ(Refs(held), 1u);
    EXPECT_FALSE(Flags(held) & MODEL_INST_FLAG_LINKED);
}

TEST_F(MdlInstance, AMissingFileGivesAnInstanceThatIsNotLoaded) {
    HModel model = Create(u"/m/none.mdl");
    EXPECT_FALSE(ModelIsLoaded(model));
    EXPECT_EQ(MdlGetModel(model)->m_actionPoints.Count(), 0u);
    EXPECT_EQ(MdlGetModel(model)->current.sequence, nullptr);
}

}  // namespace

namespace {

// The caller's blit textures are held as duplicates: the instance and the
// caller close their own handles.
TEST_F(MdlInstance, BlitTexturesAreDuplicated) {
    const u32 white = 0xFFFFFFFF;
    HGrTexture texture = GrTextureCreateColorEx(&white, 0);
    ASSERT_NE(texture, nullptr);
    const Vec3 at = {0, 0, 0};
    ModelCreateParams params = {kProp, &at, 0, {}};
    params.textures[2] = texture;
    HModel model = ModelCreate(&params);
    HGrTexture held = MdlGetModel(model)->blitTextures[2];
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, texture);
    EXPECT_EQ(held->object, texture->object);

    HGrTexture got = nullptr, original = nullptr;
    ModelGetTexture(model, 2, &got, nullptr);
    EXPECT_EQ(got->object, texture->object);
    HandleClose(got);
    ModelGetTexture(model, 0, &got, &original);
    EXPECT_EQ(got, nullptr);

    const u32 before = texture->object->m_refCount.load();
    HandleClose(model);
    EXPECT_EQ(texture->object->m_refCount.load(), before - 1);
    HandleClose(texture);
}

}  // namespace
