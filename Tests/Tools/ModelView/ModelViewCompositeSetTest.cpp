// Composites of the demo's composite set, made by the real composite module
// from an archive and drawn on llvmpipe, held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them): a troll whose agent's look shifts its
// skin's hue.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Fakes/FakeCharCli.h"
#include "Ov/Char/Char.h"
#include "TestPaths.h"
#include "Tests/Tools/ModelView/ModelViewFixture.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ModelView/ModelViewComposite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace {

constexpr u32 TROLL_CLASS = 0x20000007;
constexpr u32 TROLL_AGENT = 31;
constexpr u32 LOOK_SIZE_FULL = 0x64000000;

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

    // The composite standing, seen by the viewer's camera.
    std::vector<std::uint8_t> Picture(const ModelViewCompositeOrder& order) {
        HandleCloseSafe(m_composite);
        HModel model = nullptr;
        m_composite = ModelViewCompositeMake(order, &model);
        EXPECT_TRUE(m_composite);
        EXPECT_TRUE(model && ModelIsLoaded(model));
        ModelViewScene scene(MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT);
        scene.Show(model);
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

}  // namespace
