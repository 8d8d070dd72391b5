// Effect animation on instances of the written character: event sounds and
// their places and variables, cloud batching, cloth forces, submodel colours
// and the model-clock loop of tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlEffect.h"
#include "Fakes/FakeSound.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {
namespace effect_test {

using Desc = ModelWriteSkeletonDesc;

class MdlEffect : public MdlInstanceFixture {
protected:
    void SetUp() override {
        MdlInstanceFixture::SetUp();
        FakeCalls().clear();
        FakeSoundResetHandles();
        FakeSoundGet() = {};
    }
    void TearDown() override {
        MdlInstanceFixture::TearDown();
        FakeSoundGet() = {};
    }

    // A character whose first sequence loops over 0 to 100,000 and comes back
    // at 20,000, with footsteps at x = time / 1,000 and one on the second
    // sequence that must never sound with the first.
    CModel* Stepper(u32 flags = 0) {
        Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
        d.sequences = {{0, 1, 0, 100000, 0, 0, 20000, 0.0f}, {0, 2, 0, 100000, 0, 0, 0, 0.0f}};
        d.soundEffects.clear();
        for (i32 t : {10000, 20000, 60000, 90000, 95000})
            d.soundEffects.push_back({0, t, MODEL_WRITE_SOUND_STEP, 1500.0f, (i16)(t / 1000), 0, 0});
        d.soundEffects.push_back({1, 30000, MODEL_WRITE_SOUND_STEP, 1500.0f, 7, 7, 7});
        PutPlain(u"/m/stepper.mdl", ModelWriteFileWithSkeleton(ModelWriteKind::Character, d));
        const Vec3 at = {0, 0, 0};
        ModelCreateParams params = {u"/m/stepper.mdl", &at, flags, {}};
        HModel handle = ModelCreate(&params);
        m_handles.push_back(handle);
        CModel* model = MdlGetModel(handle);
        EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_LOADED);
        return model;
    }
    static std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& call : FakeCalls())
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }
    static std::string StepFile() {
        const std::u16string wide = ModelWriteSoundNames(ModelWriteKind::Character)[MODEL_WRITE_SOUND_STEP];
        return "/m/" + std::string(wide.begin(), wide.end());
    }
};

TEST_F(MdlEffect, EventSoundsFireInTheWindowsOfALoopingAdvance) {
    CModel* model = Stepper();
    // 90,000 + 50,000 wraps: [90,000, 100,000) then [20,000, 60,000). The
    // event at a window's start sounds, the one at its end does not.
    model->current = {0, 90000, &model->m_skel->m_data.sequences[0]};
    MdlSlotAdvance(model, &model->current, 50000);
    EXPECT_EQ(model->current.time, 60000);
    const std::string file = StepFile();
    EXPECT_EQ(Calls("SndPlay3d"), (std::vector<std::string>{
                                      "SndPlay3d " + file + " 0x801 90 0 0 1500",
                                      "SndPlay3d " + file + " 0x801 95 0 0 1500",
                                      "SndPlay3d " + file + " 0x801 20 0 0 1500",
                                  }));
    EXPECT_EQ(model->eventSounds.Count(), 3u);
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);
}

TEST_F(MdlEffect, EventSoundFlagsFollowTheCreationFlags) {
    const struct {
        u32 flags;
        std::vector<std::string> sounds;
    } cases[] = {
        {MODEL_INST_FLAG_SOUND_2000, {"SndPlay3d " + StepFile() + " 0x2801 20 0 0 1500"}},
        {MODEL_INST_FLAG_NO_SOUNDS, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        FakeCalls().clear();
        CModel* model = Stepper(c.flags);
        MdlEffectSoundWindow(model, &model->current, 20000, 60000);
        EXPECT_EQ(Calls("SndPlay3d"), c.sounds);
    }
}

TEST_F(MdlEffect, SoundVariablesAreSortedAndSentOncePerChange) {
    CModel* model = Stepper();
    MdlEffectSoundWindow(model, &model->current, 90000, 100000);  // two sounds
    ASSERT_EQ(model->eventSounds.Count(), 2u);
    FakeCalls().clear();
    HModel handle = m_handles.back();
    ModelSetSoundVariable(handle, 9, 1);
    ModelSetSoundVariable(handle, 2, 5);
    ModelSetSoundVariable(handle, 9, 1);  // unchanged: sent to nobody
    ModelSetSoundVariable(handle, 5, 3);
    ModelSetSoundVariable(handle, 2, 6);
    EXPECT_EQ(Calls("SndSetScriptVar"), (std::vector<std::string>{
                                            "SndSetScriptVar 1 0x9 1", "SndSetScriptVar 2 0x9 1",
                                            "SndSetScriptVar 1 0x2 5", "SndSetScriptVar 2 0x2 5",
                                            "SndSetScriptVar 1 0x5 3", "SndSetScriptVar 2 0x5 3",
                                            "SndSetScriptVar 1 0x2 6", "SndSetScriptVar 2 0x2 6",
                                        }));
    ASSERT_EQ(model->soundVariables.Count(), 3u);
    EXPECT_EQ(model->soundVariables[0].id, 2u);
    EXPECT_EQ(model->soundVariables[0].value, 6u);
    EXPECT_EQ(model->soundVariables[1].id, 5u);
    EXPECT_EQ(model->soundVariables[2].id, 9u);

    // A sound started later gets every variable.
    FakeCalls().clear();
    MdlEffectSoundWindow(model, &model->current, 20000, 21000);
    EXPECT_EQ(Calls("SndSetScriptVar"), (std::vector<std::string>{"SndSetScriptVar 3 0x2 6",
                                                                   "SndSetScriptVar 3 0x5 3",
                                                                   "SndSetScriptVar 3 0x9 1"}));
}

TEST_F(MdlEffect, SoundsFollowTheModelAndEndedOnesAreDropped) {
    CModel* model = Stepper();
    MdlEffectSoundWindow(model, &model->current, 90000, 100000);
    ASSERT_EQ(model->eventSounds.Count(), 2u);
    FakeCalls().clear();
    model->position = {100, 200, 300};
    MdlEffectRefreshSounds(model);
    EXPECT_EQ(Calls("SndSetPosition"),
              (std::vector<std::string>{"SndSetPosition 1 190 200 300", "SndSetPosition 2 195 200 300"}));
    EXPECT_EQ(model->eventSounds.Count(), 2u);
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);

    // Once they end they are closed; with no ambient sound nothing is left to move.
    FakeSoundGet().soundsEnded = true;
    MdlEffectRefreshSounds(model);
    EXPECT_EQ(model->eventSounds.Count(), 0u);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_SOUNDS_MOVED);
}

TEST_F(MdlEffect, CloudsAreFedEveryFiveMilliseconds) {
    CModel* model = MdlGetModel(Create(kCharacter));
    ASSERT_EQ(model->clouds.Count(), 1u);
    model->clouds[0].enabled = 1;
    const HGrCloud cloud = model->clouds[0].cloud;
    // Four updates of 1 ms send nothing: the emitter has not emitted yet.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(MdlEffectCloudTime(model, 100));
        EXPECT_EQ(GrCloudGetLife(cloud), 0.0f);
    }
    EXPECT_EQ(model->cloudTime, 400);
    // The fifth sends 5 ms at once, and the new particles keep it busy.
    EXPECT_TRUE(MdlEffectCloudTime(model, 100));
    EXPECT_EQ(model->cloudTime, 0);
    EXPECT_GT(GrCloudGetLife(cloud), 0.0f);
}

TEST_F(MdlEffect, CloudEmittersFollowTheirActionPointAndCloud) {
    for (const auto& [cloudOn, pointOn] : {std::pair{1u, 0u}, std::pair{0u, 1u}}) {
        SCOPED_TRACE(cloudOn);
        CModel* model = MdlGetModel(Create(kCharacter));
        model->clouds[0].enabled = cloudOn;
        model->m_actionPoints[MODEL_WRITE_ACTION_POINT_HAND].enabled = pointOn;
        // Nothing emits and nothing lives: the clouds are idle.
        EXPECT_FALSE(MdlEffectCloudTime(model, 500));
        EXPECT_EQ(GrCloudGetLife(model->clouds[0].cloud), 0.0f);
    }
}

TEST_F(MdlEffect, ClothForceIsTheWindOverTheMassPlusItsWeight) {
    const struct {
        Vec3 wind;
        float mass;
        Vec3 force;
    } cases[] = {
        {{0, 0, 0}, 2.0f, {0, 0, 1960.0f}},
        {{10, -20, 30}, 2.0f, {5, -10, 1975.0f}},
        {{3, 0, 0}, 0.5f, {6, 0, 490.0f}},
    };
    for (const auto& c : cases) {
        const Vec3 f = MdlEffectClothForce(c.wind, c.mass);
        EXPECT_FLOAT_EQ(f.x, c.force.x);
        EXPECT_FLOAT_EQ(f.y, c.force.y);
        EXPECT_FLOAT_EQ(f.z, c.force.z);
    }
}

TEST_F(MdlEffect, ClothDetailFollowsTheLevelOfDetail) {
    CModel* model = MdlGetModel(Create(kCharacter));
    ASSERT_EQ(model->cloths.Count(), 1u);
    const struct {
        u32 lod;
        bool allow;
        bool reduced;
    } steps[] = {{1, true, false}, {2, true, true}, {4, true, true}, {1, false, true}, {1, true, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.lod);
        model->flagsB = (model->flagsB & ~MODEL_INST_B_LOD_MASK) | s.lod;
        MdlEffectCloths(model, s.allow);
        EXPECT_EQ((model->flagsB & MODEL_INST_B_CLOTH) != 0, s.reduced);
    }
}

TEST_F(MdlEffect, TracksOnTheModelClockWrapAtTheirSpan) {
    const u32 times[] = {20000, 70000};
    const u32 flat[] = {30000, 30000};
    const i32 now = MdlGetModelTime();
    EXPECT_EQ(MdlEffectTrackTime(false, 2, times, 1234), 1234);
    EXPECT_EQ(MdlEffectTrackTime(true, 2, times, 1234), now % 50000);
    EXPECT_EQ(MdlEffectTrackTime(true, 2, flat, 1234), 0);  // no span: time 0
    MdlAnimFrame(0.3f);                                      // 30,000 units on
    EXPECT_EQ(MdlEffectTrackTime(true, 2, times, 1234), (now + 30000) % 50000);
}

TEST_F(MdlEffect, SubmodelColoursComeFromTracksOrTheTintWhenDirty) {
    CModel* model = MdlGetModel(Create(kCharacter));
    CModelGeometry* geom = model->m_geom;
    const MdlSkeletonData& tracks = model->m_skel->m_data;
    ASSERT_GE(tracks.colorTrackCount, 1u);
    model->opacity = 128;
    model->vectors[3][0] = 1.0f, model->vectors[3][1] = 0.5f, model->vectors[3][2] = 0.25f;
    u32 color = 0;
    // No track: nothing unless dirty, then the tint with the opacity as alpha.
    EXPECT_FALSE(MdlEffectSubmodelColor(model, tracks, 0, MDL_EFFECT_PART_GEOSET, false, &color));
    ASSERT_TRUE(MdlEffectSubmodelColor(model, tracks, 0, MDL_EFFECT_PART_GEOSET, true, &color));
    EXPECT_EQ(color, 0x80FF7F3Fu);
    // A tint past the ends is held there.
    model->vectors[3][0] = 2.0f, model->vectors[3][1] = -1.0f, model->vectors[3][2] = std::nanf("");
    ASSERT_TRUE(MdlEffectSubmodelColor(model, tracks, 0, MDL_EFFECT_PART_GEOSET, true, &color));
    EXPECT_EQ(color, 0x80FF0000u);

    // The body material on the character's colour track, on the slot's time
    // (material flag 0x4): at its first key white, alpha scaled by the opacity.
    const u32 savedTrack = geom->m_mtlColorAnims[0], savedFlags = geom->m_data.mtls[0].flags;
    geom->m_mtlColorAnims[0] = 1;
    geom->m_data.mtls[0].flags |= 0x4;
    model->current.time = (i32)tracks.colorTracks[0].times[0];
    ASSERT_TRUE(MdlEffectSubmodelColor(model, tracks, 0, MDL_EFFECT_PART_GEOSET, false, &color));
    EXPECT_EQ(color, 0x80FFFFFFu);
    // A cloud that ramps its own colour (flag 0x1) takes the default instead.
    geom->m_data.mtls[0].flags |= 0x1;
    EXPECT_FALSE(MdlEffectSubmodelColor(model, tracks, 0, MDL_EFFECT_PART_CLOUD, false, &color));
    // A pixel-shaded layered material keeps its own colour.
    geom->m_data.mtls[0].pixelShader = 1;
    EXPECT_FALSE(MdlEffectSubmodelColor(model, tracks, 0, MDL_EFFECT_PART_GEOSET, false, &color));
    geom->m_data.mtls[0].pixelShader = 0;
    geom->m_mtlColorAnims[0] = savedTrack;
    geom->m_data.mtls[0].flags = savedFlags;

    // A cloth of a skeleton without colour tracks is white at the opacity.
    MdlSkeletonData none = {};
    ASSERT_TRUE(MdlEffectSubmodelColor(model, none, 1, MDL_EFFECT_PART_CLOTH, true, &color));
    EXPECT_EQ(color, 0x80FFFFFFu);
}

}  // namespace effect_test
}  // namespace

namespace {
namespace effect_test {

TEST_F(MdlEffect, AWalkingCharacterDrivesItsEffectsThroughTheUpdate) {
    HModel handle = Create(kCharacter, {50, 0, 0});
    CModel* model = MdlGetModel(handle);
    const MdlSkeletonData& s = model->m_skel->m_data;
    ASSERT_GE(s.seqCount, 2u);
    model->current = {0, (i32)s.sequences[1].start, &s.sequences[1]};  // walk
    const Vec3 wind = {0, 0, 0};
    ModelSetWind(&wind);
    TGrowArray<HGrModel> queue;
    auto run = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            queue.SetCount(0);
            MdlAnimFrame(0.05f);
            ModelUpdate(handle, 0.05f, &queue, 0);
        }
    };
    run(40);
    // Two steps a stride: footsteps sounded and are kept where the model is.
    EXPECT_GE(Calls("SndPlay3d").size(), 2u);
    EXPECT_FALSE(Calls("SndSetPosition").empty());
    // The sparks show only while the figure waves.
    EXPECT_EQ(GrCloudGetLife(model->clouds[0].cloud), 0.0f);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_CLOUDS_PENDING);
    model->current = {0, (i32)s.sequences[2].start, &s.sequences[2]};
    run(10);
    EXPECT_GT(GrCloudGetLife(model->clouds[0].cloud), 0.0f);
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_CLOUDS_PENDING);
    ASSERT_EQ(model->streakEnds.Count(), 1u);
    // The ribbon's ends lie 3 units either side of the hand.
    const Vec3 hand = model->m_actionPoints[MODEL_WRITE_ACTION_POINT_HAND].position;
    const Vec3* ends = model->streakEnds[0].points;
    const float mid[3] = {(ends[0].x + ends[1].x) / 2, (ends[0].y + ends[1].y) / 2, (ends[0].z + ends[1].z) / 2};
    EXPECT_NEAR(mid[0], hand.x, 1e-3);
    EXPECT_NEAR(mid[1], hand.y, 1e-3);
    EXPECT_NEAR(mid[2], hand.z, 1e-3);
}

}  // namespace effect_test
}  // namespace

namespace {
namespace effect_test {

TEST_F(MdlEffect, TextureAnimationsLoopOnTheClockOrMixInACrossFade) {
    CModel* model = MdlGetModel(Create(kCharacter));
    const u32 times[] = {0, 100000};
    const float moves[] = {0, 0, 0, 1, 2, 0};
    const float scales[] = {1, 1, 1, 3, 3, 1};
    MdlTexAnim anim = {{0.25f, 0, 0}, 0, 0, {2, times, moves}, {2, times, scales}};
    model->current.time = 50000;
    model->previous.time = 100000;
    float offset[3], scale[3];
    MdlAnimFrame(0.37f);  // the clock off a whole loop, whatever ran before
    const float clock = (float)(MdlGetModelTime() % 100000) / 100000;  // the looping one's place
    const struct {
        u32 flags;
        float w;
        bool withScale;
        float offset0, scale0;
    } cases[] = {
        {0, 0.0f, true, 0.75f, 2.0f},            // the slot's time
        {0, 0.5f, true, 1.0f, 2.5f},             // half way to the previous slot
        {0, 0.5f, false, 1.0f, 1.0f},            // no scale keys: scale stays 1
        {MODEL_TEX_ANIM_FLAG_LOOP, 0.5f, true, 0.25f + clock, 1.0f + 2.0f * clock},  // no mixing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        anim.flags = c.flags;
        anim.scale.count = c.withScale ? 2 : 0;
        EXPECT_EQ(MdlEffectTexAnimAt(model, anim, c.w, offset, scale), c.withScale);
        EXPECT_FLOAT_EQ(offset[0], c.offset0);
        EXPECT_FLOAT_EQ(scale[0], c.scale0);
    }
    // Without translation keys only the base offset moves the texture.
    anim.flags = 0;
    anim.translation.count = 0;
    MdlEffectTexAnimAt(model, anim, 0.5f, offset, scale);
    EXPECT_FLOAT_EQ(offset[0], 0.25f);
}

}  // namespace effect_test
}  // namespace

namespace {
namespace effect_test {

TEST(MdlEffectLight, AnimatedValuesReplaceTheRecordsAndColoursTruncate) {
    // The record: colour (10, 20, 30), intensity 1, near 8, far 120.
    u8 record[MODEL_GEOM_LIGHT_BYTES] = {MODEL_GEOM_LIGHT_OMNI, 10, 20, 30};
    const float values[3] = {1.0f, 8.0f, 120.0f};
    std::memcpy(record + 4, values, sizeof values);
    const i32 times[] = {0, 100000};
    const u8 colors[] = {0, 100, 255, 255, 101, 0};
    const float intensity[] = {0.0f, 2.0f};
    MdlLightAnim anim = {1, {2, times, colors}, {2, times, intensity}, {}, {}};
    MdlLightState state;
    MdlEffectLightAt(record, anim, 50000, &state);
    EXPECT_EQ(state.rgb[0], 127);  // 127.5 truncated
    EXPECT_EQ(state.rgb[1], 100);  // 100.5
    EXPECT_EQ(state.rgb[2], 127);  // 127.5 going down
    EXPECT_FLOAT_EQ(state.intensity, 1.0f);
    EXPECT_FLOAT_EQ(state.nearDist, 8.0f);  // not animated: the record's
    EXPECT_FLOAT_EQ(state.farDist, 120.0f);
    // Past the last key the last values hold.
    MdlEffectLightAt(record, anim, 400000, &state);
    EXPECT_EQ(state.rgb[0], 255);
    EXPECT_FLOAT_EQ(state.intensity, 2.0f);
}

}  // namespace effect_test
}  // namespace
