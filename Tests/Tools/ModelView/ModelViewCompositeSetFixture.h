// The demo's composite set in an archive of the test's folder, made the
// default archive, with the cape files and the agents' bar and pointer art
// the data set brings beside it; composites of it drawn on llvmpipe by the
// viewer's scene and held against golden pictures (OV_WRITE_GOLDEN=1 writes
// them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/Gr.h"
#include "Fakes/FakeCharCli.h"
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

// Frames of texture work that a tabard takes to paint.
constexpr u32 MODEL_VIEW_CAPE_FRAMES = 240;

inline u32 Appearance(u32 race, u32 sex, u32 profession, u32 face, u32 hairStyle, u32 hairColor, u32 skin) {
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
            if (tabard)
                CompositeSetEmblem(m_composite, teamColor, tabard);
            else
                CompositeSetTeamColor(m_composite, teamColor);
            // The tabard paints through the frames' texture work, as the composite's parts do.
            GrTextureLimitModifications(0);
            for (u32 frame = 0; frame < MODEL_VIEW_CAPE_FRAMES; ++frame) {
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
