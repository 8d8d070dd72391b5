// The chapter backdrops on the model, map and post-processing fakes: what
// each loads and where its characters stand, its camera, birds, water and
// post effects, and a clean unload.
#include <algorithm>

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakePostProc.h"
#include "UiPregameFixture.h"

namespace {

using PreEnvironmentTest = UiPregameTest;

// Keys into the model fake's linkPoints. An entry pairs a list of points with a list of second
// vectors, which the placement tests expect back as facings; either list may be left empty. The
// first key serves two purposes below: the bird path of chapter 2 and the placement of chapter 1.
constexpr u32 LINK_BIRD_POSITIONS = 0x5F84D798;
constexpr u32 LINK_BIRD_DIRECTIONS = 0x0023EDD3;
constexpr u32 LINK_PLACEMENT = 36543;

// The caller owns the scene and ends it with Release. A number other than 1 to 3 gives chapter 4,
// so a wrong chapter does not fail here.
PreEnvironment* Make(u32 chapter) {
    switch (chapter) {
        case 1: return PreChapter1Create();
        case 2: return PreChapter2Create();
        case 3: return PreChapter3Create();
        default: return PreChapter4Create();
    }
}

// Matches a whole log line, so the arguments must be spelled as the fake prints them; use Count
// when only the start of the line is known.
bool Called(const std::string& line) {
    return std::find(FakeCalls().begin(), FakeCalls().end(), line) != FakeCalls().end();
}

// Counts the calls that begin with the prefix; rfind from position 0 can match only there. End a
// model number with a space: "ModelUpdate #1 " leaves out models 10 to 15, which "ModelUpdate #1"
// would count too.
u32 Count(const std::string& prefix) {
    return (u32)std::count_if(FakeCalls().begin(), FakeCalls().end(),
                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// A row of points one apart along x: Points(4, 10) runs from (10, 2, -3) to (13, 2, -3). The
// differing x tells which point a scene picked.
std::vector<Vec3> Points(u32 count, float x) {
    std::vector<Vec3> points;
    for (u32 i = 0; i < count; ++i)
        points.push_back({x + (float)i, 2, -3});
    return points;
}

// Drives a scene through Load, Apply, Update and Release and reads the results from the fakes'
// call log and state. Model numbers such as #4 are the fake's creation serials, so the load order
// and any model made before the scene decide them.
class Scenes : public PreEnvironmentTest {
protected:
    void SetUp() override {
        PreEnvironmentTest::SetUp();
        FakeMapWaterGet() = {};
        FakePostProcGet() = {};
    }
    // A loaded and applied scene, as the frame makes it.
    PreEnvironment* Load(u32 chapter) {
        // Both logs are emptied before the scene is made, so afterwards they hold just what its
        // creation, Load and Apply did. A test that looks at Update alone clears the calls again.
        FakeModelGet().createdFiles.clear();
        FakeCalls().clear();
        PreEnvironment* scene = Make(chapter);
        // Load has to come first: Apply on a scene that is not loaded ends the process.
        scene->Load();
        scene->Apply();
        return scene;
    }
    void Update(PreEnvironment* scene, float seconds) {
        const Vec3 camera{0, 100, -50}, lookAt{0, 0, -35};
        scene->Update(seconds, camera, lookAt);
    }
};

TEST_F(Scenes, EachChapterLoadsItsModelsAndBirdsAndUnloadsThemAll) {
    struct Case {
        u32 chapter;
        std::vector<u32> files;  // models in load order, then the birds
        u32 lightUsers;
        HGrLightZone PreEnvironment::*unused;
    };
    // Ten birds share one file, and that file is also among the chapter's own models, so it is
    // expected eleven times. The comparison covers order and repeats, not just the set of files.
    const std::vector<u32> birds1(10, 386736), birds2(10, 164367);
    std::vector<u32> one = {386733, 386736, 386737, 386738, 386743};
    one.insert(one.end(), birds1.begin(), birds1.end());
    std::vector<u32> two = {386797, 164374, 386747, 164367, 386815};
    two.insert(two.end(), birds2.begin(), birds2.end());
    std::vector<u32> three = {164364, 229377, 164374, 229360, 229361, 164377, 164367, 301044, 229431};
    three.insert(three.end(), birds2.begin(), birds2.end());
    // Chapter 4 has no birds, so its list ends with its models.
    const std::vector<u32> four = {301007, 301072, 300852, 300851, 229360, 164377, 301069, 301016, 301026};
    const struct {
        u32 chapter;
        std::vector<u32> files;
        u32 lightUsers;  // the shared character lights
        bool zone;       // a light zone of its own
    } cases[] = {{1, one, 1, false}, {2, two, 1, false}, {3, three, 0, true}, {4, four, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        // The count is taken before the scene exists, so the check after Release finds a leaked
        // model whatever was alive already.
        const u32 live = FakeModelLiveCount();
        PreEnvironment* scene = Load(c.chapter);
        EXPECT_EQ(FakeModelGet().createdFiles, c.files);
        // A chapter uses either the shared character lights or a light zone of its own: chapters 1
        // and 2 take the first, 3 and 4 the second. Release must bring the shared count back to 0,
        // or the next chapter's count would be off.
        EXPECT_EQ(UiCharLightsGetUsers(), c.lightUsers);
        EXPECT_EQ(scene->GetLightZone() != nullptr, c.zone);
        EXPECT_EQ(scene->HasSceneCamera(), c.chapter == 1 ? 1u : 0u);
        scene->Release();
        EXPECT_EQ(FakeModelLiveCount(), live);
        EXPECT_EQ(UiCharLightsGetUsers(), 0u);
        EXPECT_EQ(FakeMapWaterGet().live, 0u);
    }
}

TEST_F(Scenes, ApplyBeforeLoadIsFatal) {
    PreEnvironment* scene = PreChapter2Create();
    // The death test runs Apply in a child process, so this process still holds the unapplied
    // scene and has to release it. The text is matched against what the dying process prints.
    EXPECT_DEATH(scene->Apply(), "m_loaded");
    scene->Release();
}

TEST_F(Scenes, TheCharactersStandAtTheScenesLinkPoint) {
    // Chapter 1 reads the fourth point of its placement model; the others the environment's link.
    FakeModelGet().linkPoints[LINK_BIRD_POSITIONS] = {Points(4, 10), {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {3, 4, 9}}};
    FakeModelGet().linkPoints[LINK_PLACEMENT] = {{{7, 8, 9}}, {{0, -2, 5}}};
    struct Case {
        u32 chapter;
        Vec3 position, forward;
    };
    // Facings are flattened to the ground and then normalised: (3, 4, 9) loses its z and, divided
    // by 5, gives (0.6, 0.8, 0); (0, -2, 5) gives (0, -1, 0). Without the flattening a sloping
    // link would tilt the characters.
    const Case cases[] = {{1, {13, 2, -3}, {0.6f, 0.8f, 0}}, {2, {7, 8, 9}, {0, -1, 0}}, {4, {7, 8, 9}, {0, -1, 0}}};
    for (const Case& c : cases) {
        PreEnvironment* scene = Load(c.chapter);
        Vec3 position, forward;
        // Either output may be null, so position and facing are asked for separately here.
        scene->GetPlacement(&position, nullptr);
        scene->GetPlacement(nullptr, &forward);
        EXPECT_FLOAT_EQ(position.x, c.position.x) << c.chapter;
        EXPECT_FLOAT_EQ(position.y, c.position.y) << c.chapter;
        EXPECT_FLOAT_EQ(position.z, c.position.z) << c.chapter;
        EXPECT_NEAR(forward.x, c.forward.x, 1e-6) << c.chapter;
        EXPECT_NEAR(forward.y, c.forward.y, 1e-6) << c.chapter;
        EXPECT_EQ(forward.z, 0) << c.chapter;
        scene->Release();
    }
}

TEST_F(Scenes, OnlyTheFirstChapterHasItsOwnCamera) {
    FakeModelGet().cameraPosition = {10, -20, 30};
    FakeModelGet().cameraFov = 0.9f;
    for (u32 chapter = 1; chapter <= 4; ++chapter) {
        PreEnvironment* scene = Load(chapter);
        Vec3 camera{}, lookAt{};
        float fov = 0;
        // The outputs are looked at only when the call returns 1; the other chapters return 0.
        const u32 has = scene->GetCamera(0.5f, &camera, &lookAt, &fov);
        EXPECT_EQ(has, chapter == 1 ? 1u : 0u);
        if (has) {
            // The record's position negated, looking along -y.
            EXPECT_EQ(camera.x, -10);
            EXPECT_EQ(camera.y, 20);
            EXPECT_EQ(camera.z, -30);
            // The look-at point lies one unit from the camera along -y: 20 - 1 = 19.
            EXPECT_EQ(lookAt.y, 19);
            EXPECT_FLOAT_EQ(fov, 0.9f);
        }
        scene->Release();
    }
    // Without its camera model the scene gives no camera.
    FakeModelGet().failCreate = true;
    // With model creation failing, Load, Apply, Update and Release must still run through; a scene
    // may not assume that its models exist.
    PreEnvironment* scene = Load(1);
    Vec3 camera, lookAt;
    float fov;
    EXPECT_EQ(scene->GetCamera(0, &camera, &lookAt, &fov), 0u);
    Update(scene, 0.1f);
    scene->Release();
}

TEST_F(Scenes, ABirdPathOfOtherThanTenPointsHidesTheBirdsWithALogLine) {
    PreEnvironment* scene = Load(2);
    // The points are replaced after Load, so this relies on the scene reading the bird path during
    // Update.
    FakeModelGet().linkPoints[LINK_BIRD_POSITIONS] = {Points(9, 0), {}};
    FakeModelGet().linkPoints[LINK_BIRD_DIRECTIONS] = {Points(9, 1), {}};
    FakeCalls().clear();
    Update(scene, 0.1f);
    Update(scene, 0.1f);
    // Two updates met the bad path, yet one line is expected: the message must not repeat every
    // frame.
    EXPECT_EQ(std::count_if(Log().begin(), Log().end(),
                            [](const std::string& l) { return l.find("bird path holds 9 points") != std::string::npos; }),
              1);
    // The flock (model 4) moves; no bird (models 6 to 15) does.
    EXPECT_EQ(Count("ModelUpdate #4 0.100 8"), 2u);
    EXPECT_EQ(Count("ModelUpdate #6 "), 0u);
    // A path of ten points brings the birds back in the same scene, so the bad path must not
    // switch them off for good. Chapter 2 makes five models before its birds, hence numbers 6 to
    // 15.
    FakeModelGet().linkPoints[LINK_BIRD_POSITIONS] = {Points(10, 0), {}};
    FakeModelGet().linkPoints[LINK_BIRD_DIRECTIONS] = {Points(10, 1), {}};
    FakeCalls().clear();
    Update(scene, 0.1f);
    EXPECT_EQ(Count("ModelUpdate #6 0.100 0"), 1u);
    EXPECT_EQ(Count("ModelUpdate #15 0.100 0"), 1u);
    scene->Release();
}

TEST_F(Scenes, PostEffectsAndTheBackgroundColourFollowTheChapter) {
    struct Case {
        u32 chapter;
        std::vector<std::string> load;
        std::string render;
    };
    const Case cases[] = {
        {1, {"PostProcReset", "PostProcSetBloom 0.337 1", "PostProcSetBaseTint 0 439cf7 1"}, "0x00000000"},
        {2, {"PostProcReset", "PostProcSetBloom 0.48 1", "PostProcSetBaseTint 0 439cf7 1"}, "0xff242a2a"},
        {3, {"PostProcReset", "PostProcSetBloom 0.5 1"}, "0xff0e162b"},
        {4, {"PostProcReset", "PostProcSetBloom 0.5 1"}, "0xff111523"},
    };
    for (const Case& c : cases) {
        PreEnvironment* scene = Load(c.chapter);
        std::vector<std::string> post;
        // Keeps the post-processing calls in their order, so a reset that came after the bloom or
        // the tint would fail the comparison.
        for (const std::string& call : FakeCalls()) {
            if (call.rfind("PostProc", 0) == 0)
                post.push_back(call);
        }
        EXPECT_EQ(post, c.load) << c.chapter;
        // Drops the calls made while loading, so the bloom count below covers this one frame.
        FakeCalls().clear();
        Update(scene, 0.25f);
        ASSERT_EQ(Count("PostProcRender"), 1u);
        EXPECT_NE(std::find_if(FakeCalls().begin(), FakeCalls().end(),
                               [&](const std::string& l) { return l.rfind("PostProcRender", 0) == 0 &&
                                                                  l.find(c.render) != std::string::npos; }),
                  FakeCalls().end())
            << c.chapter;
        // Chapter 4 sets its bloom again every frame.
        EXPECT_EQ(Count("PostProcSetBloom"), c.chapter == 4 ? 1u : 0u);
        scene->Release();
    }
}

TEST_F(Scenes, VisibleWaterReflectsTheSceneWithTheChaptersTuning) {
    PreEnvironment* scene = Load(3);
    // The textures by their archive id names.
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(154525, name);
    EXPECT_TRUE(Called("MapWaterSetTexture1 " + FakeNarrow(name)));
    FileIdToPath(157020, name);
    EXPECT_TRUE(Called("MapWaterSetTexture2 " + FakeNarrow(name)));
    EXPECT_TRUE(Called("MapWaterSetReflectQuality 1"));
    FakeCalls().clear();
    Update(scene, 0.1f);  // not on screen: no reflection
    EXPECT_EQ(Count("MapWaterRenderReflection"), 0u);
    const MapWaterSettings& s = FakeMapWaterGet().settings;
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.waveHeight, 0);
    EXPECT_EQ(s.farDistance, FakeMapWaterDefaults().farDistance);  // a default kept
    EXPECT_EQ(s.windY, FakeMapWaterDefaults().windY);
    EXPECT_FLOAT_EQ(s.noiseScale, 1.761762f);
    EXPECT_FLOAT_EQ(s.bumpScale, 0.736737f);
    EXPECT_FLOAT_EQ(s.patternSpeed, 1);
    EXPECT_FLOAT_EQ(s.fresnel, 0.1001f);
    EXPECT_FLOAT_EQ(s.specular, 0.3f);
    EXPECT_FLOAT_EQ(s.sunGlintSize, 0.992993f);
    EXPECT_EQ(s.absorbColor, 0xDB223344u);
    EXPECT_EQ(s.surfaceColor, 0x16667788u);
    EXPECT_EQ(FakeMapWaterGet().sunColor[2], 0x98);
    FakeMapWaterGet().reflective = 1;
    FakeCalls().clear();
    Update(scene, 0.1f);
    EXPECT_EQ(Count("MapWaterRenderReflection"), 1u);
    // The reflection pass moved the environment; the main pass moves nothing again.
    EXPECT_EQ(Count("ModelUpdate #1 0.100 0"), 1u);
    // The second update of the frame passes zero seconds. Were both passes given 0.1, the
    // environment would run at double speed whenever the water is visible.
    EXPECT_EQ(Count("ModelUpdate #1 0.000 0"), 1u);
    scene->Release();
}

TEST_F(Scenes, TheOverlayModelsShowThePostSurfaceOnceItExists) {
    PreEnvironment* scene = Load(3);
    FakeCalls().clear();
    Update(scene, 0.1f);
    // While the surface is missing the two overlay models are left out: the second figure of the
    // render line is 0, and becomes 2 once the surface exists. The first stays at 7.
    EXPECT_EQ(Count("ModelSetTexture"), 0u);
    EXPECT_TRUE(Called("PostProcRender 7 0 0xff0e162b"));
    // Any handle stands for the surface.
    HModel surface = FakeModelCreateBare();
    FakePostProcGet().surfaces[6] = surface;
    FakeCalls().clear();
    Update(scene, 0.1f);
    Update(scene, 0.1f);
    // Models 229360 (#4) and 229361 (#5) get texture 5 once, and draw in the overlay list.
    EXPECT_EQ(Count("ModelSetTexture #4 5 set"), 1u);
    // Two updates ran since the log was cleared, so a count of 1 shows that the texture is not set
    // again each frame.
    EXPECT_EQ(Count("ModelSetTexture #5 5 set"), 1u);
    EXPECT_TRUE(Called("PostProcRender 7 2 0xff0e162b"));
    // The fake lets go of the surface before its handle is closed, so it is not left holding a
    // closed one.
    FakePostProcGet().surfaces[6] = nullptr;
    HandleClose(surface);
    scene->Release();
}

TEST_F(Scenes, TheFocusedCharacterCarriesItsPropsScaleOrPlace) {
    UiChModel* hero = new UiChModel;
    hero->SetAppearance(1);
    // The scale is set before the hero gets the focus, since SetFocusModel is what passes it on to
    // the prop.
    ModelSetScale(hero->GetModel(), 1.25f);
    PreEnvironment* scene = Load(2);
    FakeCalls().clear();
    scene->SetFocusModel(hero);
    EXPECT_TRUE(Called("ModelSetScale #4 1.25"));  // 386747, the third model after the hero's
    scene->Release();

    // Chapter 4 puts model 301072 (#3) at the hero's link point, facing along
    // its flattened second point; without one, 60 above the origin. Its
    // models are numbered on from the hero's.
    FakeModelGet().nextSerial = 2;
    // The hero is #1 and the serial restarts at 2, so 301007 becomes #2 and 301072, the second
    // file of chapter 4, becomes #3.
    scene = Load(4);
    FakeModelGet().linkPoints[39456] = {{{5, 6, 7}}, {{0, 3, 8}}};
    FakeCalls().clear();
    scene->SetFocusModel(hero);
    EXPECT_TRUE(Called("ModelSetPositionForward #3 5,6,7 0,1,0"));
    FakeModelGet().linkPoints.clear();
    // Focusing the same hero again must work out the place anew; skipping an unchanged model would
    // leave the prop at 5,6,7. Up is negative z, so 60 above the origin is -60.
    scene->SetFocusModel(hero);
    EXPECT_TRUE(Called("ModelSetPositionForward #3 0,0,-60 0,1,0"));
    scene->Release();
    hero->Release();
}

// The focused character stands in every chapter's scene list: without it
// the selection's dais and creation's preview would stand empty.
TEST_F(Scenes, TheFocusedCharacterIsDrawnWithTheScene) {
    // Reads the first figure of the first render line: the prefix is 15 characters long and stoi
    // stops at the next space. Without a render call it gives -1, which the ASSERT_GE below
    // catches.
    const auto drawn = [] {
        for (const std::string& call : FakeCalls())
            if (call.rfind("PostProcRender ", 0) == 0)
                return std::stoi(call.substr(15));
        return -1;
    };
    for (u32 chapter = 1; chapter <= 4; ++chapter) {
        SCOPED_TRACE(chapter);
        UiChModel* hero = new UiChModel;
        hero->SetAppearance(1);
        hero->Update(0.1f, nullptr);
        TGrowArray<HGrModel> gathered;
        hero->GetModels(&gathered);
        // A hero without models would make the comparison below pass even if the scene never drew
        // it.
        ASSERT_GT(gathered.Count(), 0u);
        PreEnvironment* scene = Load(chapter);
        FakeCalls().clear();
        Update(scene, 0.1f);
        // The scene's own count is the baseline, so the test needs no fixed number per chapter;
        // focusing the hero must add exactly its gathered models.
        const int alone = drawn();
        ASSERT_GE(alone, 0);
        scene->SetFocusModel(hero);
        FakeCalls().clear();
        Update(scene, 0.1f);
        EXPECT_EQ(drawn(), alone + (int)gathered.Count());
        scene->SetFocusModel(nullptr);
        scene->Release();
        hero->Release();
    }
}

TEST_F(Scenes, ThePropsThatStandWithTheCharactersAreMovedToTheirPlace) {
    // The link is set before Load because the props are placed while the scene loads and applies;
    // no Update runs in this test.
    FakeModelGet().linkPoints[LINK_PLACEMENT] = {{{7, 8, 9}}, {{0, -2, 5}}};
    PreEnvironment* scene = Load(3);
    // 164374 (#3) and 164377 (#6) of chapter 3.
    EXPECT_TRUE(Called("ModelSetPositionForward #3 7,8,9 0,-1,0"));
    EXPECT_TRUE(Called("ModelSetPositionForward #6 7,8,9 0,-1,0"));
    scene->Release();
}

}  // namespace
