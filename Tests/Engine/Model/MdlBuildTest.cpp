/*
 * Tests MdlBuild, which turns the loaded records of a model file into a graphics model with its
 * geosets, clouds, cloths, streaks, lights and ambient sounds. The fixture writes a file, loads
 * its records into a CModel and builds it on a null graphics device. Many tests call Load and
 * MdlBuild separately, to change the records or the instance in between. Results are read from the
 * instance's flags and handles, from the log, and from the calls the fake sound layer records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Fakes/FakeSound.h"
#include "MdlFileFixture.h"

namespace {
namespace build_test {

using Desc = ModelWriteSkeletonDesc;

std::vector<u8> FileWith(ModelWriteKind kind, const Desc& skeleton) {
    return MdlFileWithSkeleton(kind, skeleton);
}

class MdlBuildTest : public MdlFileFixture {
protected:
    // The sound test compares whole call strings, including the handle number 1, so both the
    // recorded calls and the handle numbering must start afresh.
    void SetUp() override {
        MdlFileFixture::SetUp();
        FakeCalls().clear();
        FakeSoundResetHandles();
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_TRUE(m_device);
    }
    // The order matters: instances go first because they hold users on the shared records and on
    // graphics objects, then the shared records, and the device only when nothing made on it is
    // left.
    void TearDown() override {
        // An instance's record lets go of its graphics objects and file data.
        for (CModel* model : m_models)
            delete model;
        MdlSharedDestroyAll();
        HandleClose(m_device);
        MdlFileFixture::TearDown();
    }
    // An instance of a plain file's records, not built yet.
    CModel* Load(const std::u16string& path, const std::vector<u8>& bytes) {
        // The instance is added to m_models before anything is loaded, so TearDown frees it even
        // when a test stops at a failed assert.
        PutPlain(path, bytes);
        auto* model = new CModel;
        m_models.push_back(model);
        Take(path, model);
        return model;
    }
    // Skips the build when a record did not load; Take has already reported that as a failure, and
    // MdlBuild would have nothing to work on.
    CModel* Build(const std::u16string& path, const std::vector<u8>& bytes) {
        CModel* model = Load(path, bytes);
        if (model->m_geom && model->m_skel)
            MdlBuild(model);
        return model;
    }
    // The records of a loaded file, with a user each as an instance holds them.
    static void Take(const std::u16string& path, CModel* model) {
        // Both expectations let the code go on, so each record is checked again before a user is
        // added to it.
        ModelFileLoad(path.c_str(), &model->m_geom, &model->m_skel, nullptr);
        EXPECT_TRUE(model->m_geom && model->m_skel);
        if (model->m_geom)
            MdlSharedAddRef(model->m_geom);
        if (model->m_skel)
            MdlSharedAddRef(model->m_skel);
    }
    // Compares the objects behind the handles, because two different handles can stand for the
    // same geoset.
    static bool SameObject(HandleRec* a, HandleRec* b) {
        constexpr u32 GEOSET_KEY = HANDLE_KEY('g', 'r', 'g', 'm');
        return HandleGetObject(a, GEOSET_KEY) == HandleGetObject(b, GEOSET_KEY);
    }
    std::vector<CModel*> m_models;
    HGrDevice m_device = nullptr;
};

// This outcome is neither a full build nor a refusal: a graphics model exists, the LOADED flag
// stays off and nothing is logged.
TEST_F(MdlBuildTest, GeometryWithoutSequencesBuildsTheNotLoadedCylinder) {
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Prop);
    d.sequences.clear();
    CModel* model = Build(u"/m/still.mdl", FileWith(ModelWriteKind::Prop, d));
    ASSERT_EQ(model->m_skel->m_data.seqCount, 0u);
    EXPECT_TRUE(model->m_grModel);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_LOADED);
    EXPECT_FALSE(model->m_geom->m_lodGeosets);  // nothing of the file was bound
    EXPECT_EQ(CountLines("build refused"), 0u);
}

// All three detail levels of the prop have the same index count, so one geoset serves them all
// through three handles.
TEST_F(MdlBuildTest, TheProploadsWithSharedDetailLevelsAndDefaults) {
    CModel* model = Build(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    ASSERT_TRUE(model->m_grModel);
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_LOADED);
    EXPECT_EQ(model->flagsB & MODEL_INST_B_LOD_MASK, 1u);
    EXPECT_FALSE(model->flagsB & MODEL_INST_B_READY);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);
    const MdlGeoset& set = model->m_geom->m_data.geosets[0];
    ASSERT_EQ(set.indexCount[1], set.indexCount[0]);
    ASSERT_EQ(set.indexCount[2], set.indexCount[0]);
    HGrGeoset* lods = model->m_geom->m_lodGeosets[0];
    EXPECT_TRUE(SameObject(lods[0], lods[1]));
    EXPECT_TRUE(SameObject(lods[0], lods[2]));
    EXPECT_TRUE(model->m_geom->m_baseTexs);
}

TEST_F(MdlBuildTest, DetailLevelsWithFewerIndicesGetTheirOwnSets) {
    CModel* model = Load(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    // The counts are changed after loading and before the build, which is when the geosets are
    // made from them. The far level then shares the middle one's set, so sharing is not limited to
    // the full level.
    MdlGeoset& set = model->m_geom->m_data.geosets[0];
    set.indexCount[1] = set.indexCount[0] - 6;  // the middle level drops two triangles, the far one repeats it
    set.indexCount[2] = set.indexCount[1];
    MdlBuild(model);
    HGrGeoset* lods = model->m_geom->m_lodGeosets[0];
    EXPECT_FALSE(SameObject(lods[0], lods[1]));
    EXPECT_TRUE(SameObject(lods[1], lods[2]));
}

// Loading the same path again gives the same geometry record. The handle is noted before the
// second build, so a build that made the bindings anew would show as a changed value.
TEST_F(MdlBuildTest, ASecondInstanceSharesTheFirstOnesBindings) {
    CModel* first = Build(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    auto* second = new CModel;
    m_models.push_back(second);
    Take(u"/m/box.mdl", second);
    ASSERT_EQ(second->m_geom, first->m_geom);
    HGrGeoset full = first->m_geom->m_lodGeosets[0][0];
    MdlBuild(second);
    EXPECT_EQ(second->m_geom->m_lodGeosets[0][0], full);
    EXPECT_TRUE(second->m_grModel && second->m_grModel != first->m_grModel);
}

// Texture transforms are numbered with the skeleton's animations first, then the reserved slots.
// Two animations take 0 and 1, identity takes 2 and projection 3.
TEST_F(MdlBuildTest, ReservedTextureSlotsFollowTheAnimations) {
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Prop);
    d.texAnims = {{{0, 0, 0}, 0, 0x111, {}, {}}, {{0, 0, 0}, 0, 0x222, {}, {}}};
    CModel* model = Load(u"/m/box.mdl", FileWith(ModelWriteKind::Prop, d));
    MdlGeometryData& g = model->m_geom->m_data;
    ASSERT_GE(g.mtlStageCount, 1u);
    ASSERT_EQ(model->m_skel->m_data.texAnimCount, 2u);
    // A projected layer, as the loader leaves it: no hash, the projection slot reserved.
    g.mtlStages[0].texCoordSource = -1;
    g.mtlStages[0].texTransformHash = 0;
    g.geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM |
                       MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
    MdlBuild(model);
    ASSERT_TRUE(model->flagsA & MODEL_INST_FLAG_LOADED);
    EXPECT_EQ(model->m_geom->m_stageTexTransforms[0], 3u);
    EXPECT_TRUE(g.mtlStages[0].flags & 0x800);

    // Without the identity slot the projection moves down to 2.
    CModel* plain = Load(u"/m/box2.mdl", FileWith(ModelWriteKind::Prop, d));
    // A second path is needed because records are shared by path, and the first one already has
    // the identity slot reserved in its flags.
    plain->m_geom->m_data.mtlStages[0].texCoordSource = -1;
    plain->m_geom->m_data.mtlStages[0].texTransformHash = 0;
    plain->m_geom->m_data.geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
    MdlBuild(plain);
    EXPECT_EQ(plain->m_geom->m_stageTexTransforms[0], 2u);
}

// A refused build still leaves the instance with a graphics model, but without the LOADED flag,
// and logs one line that names the file.
TEST_F(MdlBuildTest, AProjectedLayerNamingNoAnimationIsRefusedNotAsserted) {
    CModel* model = Load(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    MdlLayeredStage& stage = model->m_geom->m_data.mtlStages[0];
    stage.texCoordSource = -2;
    stage.flags |= 0x800;  // says it appends to an animation the skeleton does not have
    MdlBuild(model);
    EXPECT_TRUE(model->m_grModel);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_LOADED);
    EXPECT_EQ(CountLines("Model: build refused for '/m/box.mdl'"), 1u);
}

TEST_F(MdlBuildTest, TheCharacterHasAComponentForEveryPart) {
    CModel* model = Load(u"/m/walker.mdl", ModelWriteFile(ModelWriteKind::Character));
    // The body's material takes the skeleton's colour track; the second names one that is not there.
    ASSERT_GE(model->m_geom->m_data.mtlCount, 2u);
    // The first hash matches a track and the second matches none. The indices checked at the end
    // are one-based: 1 is the first colour track and 0 means no track.
    model->m_geom->m_data.mtls[0].word = MODEL_WRITE_COLOR_HASH;
    model->m_geom->m_data.mtls[1].word = 0x1234;
    MdlBuild(model);
    ASSERT_TRUE(model->flagsA & MODEL_INST_FLAG_LOADED);
    const MdlGeometryData& g = model->m_geom->m_data;
    EXPECT_GE(g.geosetCount, 2u);
    ASSERT_EQ(model->clouds.Count(), g.cloudCount);
    ASSERT_EQ(model->cloths.Count(), g.clothCount);
    ASSERT_EQ(model->lightnings.Count(), g.lightningCount);
    ASSERT_EQ(model->streaks.Count(), g.streakGroupCount);
    ASSERT_EQ(model->lights.Count(), g.lightCount);
    EXPECT_EQ(g.cloudCount, 1u);
    EXPECT_EQ(g.clothCount, 1u);
    EXPECT_EQ(g.streakGroupCount, 1u);
    EXPECT_EQ(g.lightCount, 1u);
    for (const MdlCloudSlot& slot : model->clouds)
        EXPECT_TRUE(slot.cloud && slot.enabled == 1);
    for (HandleRec* h : model->cloths)
        EXPECT_TRUE(h);
    for (HandleRec* h : model->streaks)
        EXPECT_TRUE(h);
    for (HandleRec* h : model->lights)
        EXPECT_TRUE(h);
    ASSERT_EQ(model->streakEmitters.Count(), g.streakCount);
    // Compared with the full mask, since a plain test of the combined bits would pass with only
    // one of them set.
    EXPECT_EQ(model->flagsA & (MODEL_INST_FLAG_ANIMATED | MODEL_INST_FLAG_COLOR_ANIMS),
              MODEL_INST_FLAG_ANIMATED | MODEL_INST_FLAG_COLOR_ANIMS);
    EXPECT_EQ(model->m_geom->m_mtlColorAnims[0], 1u);
    EXPECT_EQ(model->m_geom->m_mtlColorAnims[1], 0u);
    EXPECT_EQ(CountLines("build refused"), 0u);
}

TEST_F(MdlBuildTest, ABrokenCloudIsRefusedAndWhatWasMadeIsReleased) {
    CModel* model = Load(u"/m/walker.mdl", ModelWriteFile(ModelWriteKind::Character));
    ASSERT_EQ(model->m_geom->m_data.cloudCount, 1u);
    // A lifetime of zero: the graphics layer refuses the cloud after the geosets were made.
    u8* cloud = const_cast<u8*>(model->m_geom->m_data.clouds);
    // Written straight into the loaded file data, which the record exposes as const. The cloud is
    // refused only in the build, so there is earlier work to release.
    std::memset(cloud + MODEL_CLOUD_LIFETIME, 0, 8);
    MdlBuild(model);
    EXPECT_TRUE(model->m_grModel);
    // Both flags must be off and the cloud array empty, so that nothing later treats the half-made
    // instance as a finished one.
    EXPECT_FALSE(model->flagsA & (MODEL_INST_FLAG_LOADED | MODEL_INST_FLAG_ANIMATED));
    EXPECT_EQ(model->clouds.Count(), 0u);
    EXPECT_EQ(CountLines("a cloud was refused"), 1u);
}

// The event's offset is added to the model's position without its scale: 100 + 10, 200 + 0 and 300
// - 20 give 110 200 280. Scaled by 2 it would have been 120 200 260.
TEST_F(MdlBuildTest, AmbientSoundsStartAtTheirPlaceWithTheVariables) {
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    ASSERT_FALSE(d.soundEffects.empty());
    d.soundEffects.push_back({MODEL_SOUND_SEQ_AMBIENT, 0, MODEL_WRITE_SOUND_STEP, 800.0f, 10, 0, -20});
    CModel* model = Load(u"/m/walker.mdl", FileWith(ModelWriteKind::Character, d));
    model->soundVariables.Add({0x30027BEA, 7});
    model->position = {100, 200, 300};
    model->scale = 2.0f;  // the sound's place does not scale with the model
    MdlBuild(model);
    ASSERT_TRUE(model->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);
    ASSERT_EQ(model->ambientSounds.Count(), 1u);
    // The stored position is still the offset from the model, not the place in the world that was
    // passed to the sound layer.
    EXPECT_EQ(model->ambientSounds[0].position.z, -20.0f);
    const std::u16string wide = ModelWriteSoundNames(ModelWriteKind::Character)[MODEL_WRITE_SOUND_STEP];
    const std::string name(wide.begin(), wide.end());
    std::vector<std::string> sounds;
    for (const std::string& call : FakeCalls())
        if (call.rfind("Snd", 0) == 0)
            sounds.push_back(call);
    ASSERT_EQ(sounds.size(), 2u);
    // The name is resolved against the model's folder. The variable follows the play call because
    // it is set on the handle that call returned, here the first one.
    EXPECT_EQ(sounds[0], "SndPlay3d /m/" + name + " 0x811 110 200 280 800");
    EXPECT_EQ(sounds[1], "SndSetScriptVar 1 0x30027bea 7");
}

// The character has sound events of its own, but none of them is ambient, so they start nothing at
// build time. The second model does have an ambient event and is kept quiet by its flag alone.
TEST_F(MdlBuildTest, NoSoundsWithoutAmbientEventsOrWhenTheInstanceWantsNone) {
    CModel* plain = Build(u"/m/walker.mdl", ModelWriteFile(ModelWriteKind::Character));
    EXPECT_FALSE(plain->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);

    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    d.soundEffects.push_back({MODEL_SOUND_SEQ_AMBIENT, 0, MODEL_WRITE_SOUND_STEP, 800.0f, 0, 0, 0});
    CModel* quiet = Load(u"/m/quiet.mdl", FileWith(ModelWriteKind::Character, d));
    quiet->flagsA |= MODEL_INST_FLAG_NO_SOUNDS;
    MdlBuild(quiet);
    EXPECT_FALSE(quiet->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);
    // Covers the calls of both builds, as the list is cleared only in SetUp.
    for (const std::string& call : FakeCalls())
        EXPECT_NE(call.rfind("SndPlay3d", 0), 0u) << call;
}

TEST_F(MdlBuildTest, BelowFullOpacityTheTranslucentMaterialsAreInUse) {
    // Shoots a ray along +y through the box. With the skip flag a hit means that the opaque
    // materials are in use; the same ray without the flag first proves that the box is hit at all.
    auto picked = [](CModel* model, u32 flags) {
        // The box's one node at the origin, as the first update would place it.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(model->m_grModel, 0);
        const Vec3 origin = {0, -1000, -16}, dir = {0, 1, 0};
        float dist = 5000;
        return GrModelIntersectRay(model->m_grModel, &origin, &dir, 0, &dist, flags) != 0;
    };
    CModel* opaque = Build(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    ASSERT_TRUE(picked(opaque, 0));
    EXPECT_TRUE(picked(opaque, GR_MODEL_PICK_SKIP_TRANSLUCENT));
    CModel* faded = Load(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    // Opacity 254 is already enough to switch materials.
    faded->opacity = 254;
    MdlBuild(faded);
    ASSERT_TRUE(picked(faded, 0));
    EXPECT_FALSE(picked(faded, GR_MODEL_PICK_SKIP_TRANSLUCENT));
    // An effect that owns the materials keeps them opaque.
    CModel* owned = Load(u"/m/box.mdl", ModelWriteFile(ModelWriteKind::Prop));
    owned->opacity = 128;
    owned->flagsA |= MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS;
    MdlBuild(owned);
    EXPECT_TRUE(picked(owned, GR_MODEL_PICK_SKIP_TRANSLUCENT));
}

TEST_F(MdlBuildTest, TranslucentStartAndReleaseClearsTheInstance) {
    CModel* model = Load(u"/m/walker.mdl", ModelWriteFile(ModelWriteKind::Character));
    // Opacity and the shown flag are set before the build, so the instance starts with translucent
    // materials and is ready at once, unlike the prop built with defaults.
    model->opacity = 128;
    model->flagsA |= MODEL_INST_FLAG_SHOWN;
    MdlBuild(model);
    ASSERT_TRUE(model->m_grModel);
    EXPECT_TRUE(model->m_translucentMtls && model->m_iOpaqueMtls);
    EXPECT_TRUE(model->flagsB & MODEL_INST_B_READY);
    // Releasing clears what belongs to the instance but not the records it shares. TearDown
    // deletes the same instance afterwards, so a released one must still be deletable.
    MdlBuildRelease(model);
    EXPECT_FALSE(model->m_grModel);
    EXPECT_EQ(model->clouds.Count() + model->cloths.Count() + model->streaks.Count() + model->lights.Count(), 0u);
    // The shared bindings stay for the next instance.
    EXPECT_TRUE(model->m_geom->m_lodGeosets);
}

}  // namespace build_test
}  // namespace
