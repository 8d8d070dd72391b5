// Composites of the demo's composite set, made by the real composite module
// from an archive and drawn on llvmpipe, held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them): a troll whose agent's look shifts its
// skin's hue, and players of two appearances in the knight's dyed armour
// and their capes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AvCharLook.h"
#include "AvView.h"
#include "Base/Os/GoldenPicture.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/Gr.h"
#include "Fakes/FakeCharCli.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "TestPaths.h"
#include "Tests/Tools/ModelView/ModelViewFixture.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ModelView/ModelViewComposite.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"
#include "Tools/UiData/UiData.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

constexpr u32 TROLL_CLASS = 0x20000007;
constexpr u32 TROLL_AGENT = 31;
constexpr u32 LOOK_SIZE_FULL = 0x64000000;
constexpr u32 CAPE_FRAMES = 240;
// The viewer's camera: its vertical field of view and the way from the model to the eye.
constexpr float VIEWER_FIELD_OF_VIEW = 0.7f;
constexpr float VIEWER_TOWARD[3] = {-0.42f, 0.86f, -0.29f};

u32 Appearance(u32 race, u32 sex, u32 profession, u32 face, u32 hairStyle, u32 hairColor, u32 skin) {
    return CharCliAppearancePack(CHAR_APPEARANCE_RACE, (i32)race) |
           CharCliAppearancePack(CHAR_APPEARANCE_SEX, (i32)sex) |
           CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, (i32)profession) |
           CharCliAppearancePack(CHAR_APPEARANCE_FACE, (i32)face) |
           CharCliAppearancePack(CHAR_APPEARANCE_HAIR_STYLE, (i32)hairStyle) |
           CharCliAppearancePack(CHAR_APPEARANCE_HAIR_COLOR, (i32)hairColor) |
           CharCliAppearancePack(CHAR_APPEARANCE_SKIN_COLOR, (i32)skin);
}

class ModelViewCompositeSet : public ModelViewFixture {
protected:
    void SetUp() override {
        SetUpPictures("composite-set");
        FakeCharCliGet() = {};
        ASSERT_TRUE(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &m_set, &error)) << error;
        std::filesystem::create_directories(m_folder);
        const std::string path = m_folder + "/set.dat";
        const std::u16string wide(path.begin(), path.end());
        {
            HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
            ASSERT_TRUE(archive);
            ASSERT_TRUE(ModelWriteCompositeSetToArchive(archive, m_set));
            // The guilds' cape shapes, patterns and emblems, as the data set brings them.
            for (const UiDataFile& cape : UiDataCapeFiles())
                ASSERT_TRUE(ModelWriteStream(archive, cape.fileId, 0, cape.bytes));
            // The health bar and the target pointer.
            u32 artCount = 0;
            const UiDataArt* art = UiDataAgentArt(&artCount);
            for (u32 i = 0; i < artCount; ++i)
                ASSERT_TRUE(ModelWriteStream(archive, art[i].fileId, 0, UiDataDds(art[i].paint())));
            FileArchiveSetCommit(archive, 1);
            HandleClose(archive);
        }
        // The default archive is the default context's, as in the program's main.
        m_deviceContext = PropContextGet();
        PropContextSet(nullptr);
        m_archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ, nullptr, nullptr);
        if (m_archive)
            FileArchiveSetDefault(m_archive);
        PropContextSet(m_deviceContext);
        ASSERT_TRUE(m_archive);
    }
    void TearDown() override {
        HandleCloseSafe(m_composite);
        m_composite = nullptr;
        ModelViewFixture::TearDown();
        PropContextSet(nullptr);
        FileArchiveSetDefault(nullptr);
        HandleCloseSafe(m_archive);
        PropContextSet(m_deviceContext);
        FakeCharCliGet() = {};
    }

    u32 ModelId(const std::string& name) const {
        for (const auto& [n, id] : m_set.models)
            if (n == name)
                return id;
        ADD_FAILURE() << "no model " << name;
        return 0;
    }

    // The composite standing, turned to face forward, seen by the viewer's
    // camera; with a team colour or a tabard, in its cape.
    std::vector<std::uint8_t> Picture(const ModelViewCompositeOrder& order, Vec3 forward = {0, 1, 0},
                                      u32 teamColor = 0, const GuildCape* tabard = nullptr) {
        HandleCloseSafe(m_composite);
        HModel model = nullptr;
        m_composite = ModelViewCompositeMake(order, &model);
        EXPECT_TRUE(m_composite);
        EXPECT_TRUE(model && ModelIsLoaded(model));
        if (m_composite && (teamColor || tabard)) {
            CompositeSetEmblem(m_composite, teamColor, tabard);
            // The tabard paints through the frames' texture work, as the composite's parts do.
            GrTextureLimitModifications(0);
            for (u32 frame = 0; frame < CAPE_FRAMES; ++frame) {
                CompositePollPending();
                GrDeviceEndFrame(nullptr);
            }
            GrTextureLimitModifications(1);
        }
        ModelViewScene scene(MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT);
        scene.Show(model);
        const Vec3 origin = {0, 0, 0};
        if (model)
            ModelSetPositionForward(model, &origin, &forward);
        return Shoot(scene, ModelViewShot{});
    }

    void Expect(const char* golden, const std::vector<std::uint8_t>& picture) {
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + golden, picture, MODEL_VIEW_TEST_WIDTH,
                            MODEL_VIEW_TEST_HEIGHT, MODEL_VIEW_TEST_TOLERANCE);
    }

    std::string error;
    ModelWriteCompositeSet m_set;
    HArchive m_archive = nullptr;
    PropContext* m_deviceContext = nullptr;
    HandleRec* m_composite = nullptr;
};

// The class's skin shifted by the agent's look: a marsh troll turned the
// blue-grey of a cave troll. The same class without a look keeps its green.
TEST_F(ModelViewCompositeSet, TrollSkinShiftedByItsLook) {
    std::array<u32, 8> words = {};
    words[CHAR_CLASS_WORD_MODEL_FILE] = ModelId("troll");
    words[CHAR_CLASS_WORD_LEVEL] = 12;
    FakeCharCliGet().classes[TROLL_CLASS] = words;
    FakeCharCliGet().agentClasses[TROLL_AGENT] = TROLL_CLASS;
    // Hue +40 steps, saturation -30%, lightness -10%.
    FakeCharCliGet().modelValues[TROLL_AGENT] = LOOK_SIZE_FULL | (u32)(u8)-10 << 16 | (u32)(u8)-30 << 8 | 40;
    ModelViewCompositeOrder order;
    order.monster = true;
    order.classId = TROLL_CLASS;
    order.agent = TROLL_AGENT;
    Expect("CompositeTrollShifted.ppm", Picture(order));
}

// Two knights: a bearded man of the first race in the kettle hat and red
// surcoat the items come in, and a woman of the second race with her
// surcoat, boots and hat dyed blue, seen from behind too. From behind, each
// in a cape: his in the red of his team, hers a guild's tabard (green, a
// gold band, a white emblem and a trim at the hem) drawn from the cape files.
TEST_F(ModelViewCompositeSet, KnightsInDyedArmour) {
    const std::vector<ModelViewCompositeItem> red = {{40, 0, 1}, {41, 0, 1}, {42, 0, 1}, {43, 0, 1}, {44, 0, 1}};
    const std::vector<ModelViewCompositeItem> blue = {{40, 2, 1}, {41, 0, 1}, {42, 0, 1}, {43, 2, 1}, {44, 2, 1}};
    const GuildCape guild = {{7 * 16 + 6, 6 * 16 + 10, 15 * 16 + 12, 3, 7, 1, 2}};
    constexpr u32 TEAM_RED = 2;
    struct Case {
        const char* golden;
        u32 appearance;
        std::vector<ModelViewCompositeItem> items;
        Vec3 forward;
        u32 teamColor;
        const GuildCape* tabard;
    } cases[] = {
        {"CompositeKnightRed.ppm", Appearance(0, 0, 3, 1, 0, 3, 2), red, {0, 1, 0}, 0, nullptr},
        {"CompositeKnightBlue.ppm", Appearance(1, 1, 3, 0, 1, 5, 4), blue, {0, 1, 0}, 0, nullptr},
        {"CompositeKnightBlueBack.ppm", Appearance(1, 1, 3, 0, 1, 5, 4), blue, {0, -1, 0}, 0, nullptr},
        {"CompositeKnightRedTeamCape.ppm", Appearance(0, 0, 3, 1, 0, 3, 2), red, {0, -1, 0}, TEAM_RED, nullptr},
        {"CompositeKnightBlueGuildCape.ppm", Appearance(1, 1, 3, 0, 1, 5, 4), blue, {0, -1, 0}, 0, &guild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ModelViewCompositeOrder order;
        order.appearance = c.appearance;
        order.items = c.items;
        Expect(c.golden, Picture(order, c.forward, c.teamColor, c.tabard));
    }
}

// The guilds' cape views and the far players draw tabards at half size: the
// cape files, plain ARGB here, lose their largest level and still find their
// way into the emblem's format for every step (shape, pattern, finish, emblem).
TEST_F(ModelViewCompositeSet, TabardAtHalfSizeDrawsFromPlainCapeFiles) {
    const GuildCape guild = {{7 * 16 + 6, 6 * 16 + 10, 15 * 16 + 12, 3, 7, 1, 2}};
    HModel model = nullptr;
    m_composite = ModelViewCompositeMake({}, &model);
    HandleCloseSafe(model);
    for (u32 resolution : {COMPOSITE_RESOLUTION_FULL, COMPOSITE_RESOLUTION_HALF}) {
        HGrTexture texture = CompositeCreateTabardTexture(resolution);
        ASSERT_TRUE(texture);
        CompositeDrawTabard(texture, resolution, 0, &guild);
        GrTextureLimitModifications(0);
        for (u32 frame = 0; frame < CAPE_FRAMES; ++frame)
            GrDeviceEndFrame(nullptr);
        GrTextureLimitModifications(1);
        HandleClose(texture);
    }
}

// The knight as the target of a fight: his health bar, two fifths gone,
// over his head, bigger as the target's is, and the pointer above it.
TEST_F(ModelViewCompositeSet, TargetWithHealthBarAndPointer) {
    ModelViewCompositeOrder order;
    order.appearance = Appearance(0, 0, 3, 1, 0, 3, 2);
    order.items = {{40, 0, 1}, {41, 0, 1}, {42, 0, 1}, {43, 0, 1}, {44, 0, 1}};
    HModel model = nullptr;
    m_composite = ModelViewCompositeMake(order, &model);
    ASSERT_TRUE(model && ModelIsLoaded(model));
    float radius = 0, top = 0, bottom = 0;
    ModelGetBoundPoint(model, 0, &radius, &top, &bottom);
    ModelViewScene scene(MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT);
    scene.Show(model);
    const Vec3 origin = {0, 0, 0}, forward = {0, 1, 0};
    ModelSetPositionForward(model, &origin, &forward);
    // The viewer's camera seen over a taller figure, so that the bar and the
    // pointer over the head are in the picture; they turn to face it.
    ModelViewShot shot;
    shot.distance = 1.6f;
    scene.Play(shot);
    // Where the viewer puts its camera for that shot: over the model's middle,
    // back along its fixed direction by the distance that frames it.
    const float size = std::max(std::max(std::fabs(top - bottom), 1.0f), 2 * radius);
    const float distance = shot.distance * size * 0.75f / std::tan(VIEWER_FIELD_OF_VIEW / 2);
    const float targetAt[3] = {0, 0, -std::fabs(top + bottom) / 2};
    const float eyeAt[3] = {targetAt[0] + VIEWER_TOWARD[0] * distance, targetAt[1] + VIEWER_TOWARD[1] * distance,
                            targetAt[2] + VIEWER_TOWARD[2] * distance};
    AvSetCamera(eyeAt, targetAt);

    AvCharLookInitialize();
    AvCharHealthBar bar;
    AvCharHealthBarCreate(&bar);
    bar.fraction = 0.6f;
    AvCharBuildHealthBar(&bar);
    // z grows downward: the bound's heights are the other way up.
    const float head[3] = {0, 0, -std::max(std::fabs(top), std::fabs(bottom))};
    TGrowArray<HGrModel> overlay;
    AvCharDrawHealthBar(&bar, head, AV_STATE_TARGET, &overlay);
    ASSERT_EQ(overlay.Count(), 2u);

    scene.Draw();
    GrModelAttachViewStateArray(overlay.Count(), overlay.Ptr());
    GrDeviceRenderModels(nullptr, overlay.Count(), overlay.Ptr(), 0);
    GrDeviceFlush(m_device.Handle());
    const std::vector<u32> pixels = m_device.Capture();
    GrDeviceEndFrame(m_device.Handle());
    std::vector<std::uint8_t> rgb;
    for (u32 argb : pixels)
        rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
    AvCharHealthBarDestroy(&bar);
    AvCharLookShutdown();
    Expect("CompositeKnightTargetBar.ppm", rgb);
}

}  // namespace
