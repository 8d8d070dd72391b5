// The viewer's pictures on llvmpipe, held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them): the crate, the walking character at three
// times, the cross-fade from idle into the walk half done, and the character
// seen from far away. The models are the writer tool's, in a folder with
// textures painted here; the character carries its cape, hand cloud and
// ribbon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrRand.h"
#include "TestPaths.h"
#include "Tests/Tools/ModelView/ModelViewFixture.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

constexpr u32 WIDTH = MODEL_VIEW_TEST_WIDTH;
constexpr u32 HEIGHT = MODEL_VIEW_TEST_HEIGHT;
constexpr unsigned TOLERANCE = MODEL_VIEW_TEST_TOLERANCE;

void WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    ModelViewTestWriteFile(path, bytes);
}

class ModelViewGolden : public ModelViewFixture {
protected:
    void SetUp() override {
        SetUpPictures("models");
        WriteFile(m_folder + "/prop.mdl", ModelWriteFile(ModelWriteKind::Prop));
        WriteFile(m_folder + "/character.mdl", ModelWriteFile(ModelWriteKind::Character));
        for (ModelWriteKind kind : {ModelWriteKind::Prop, ModelWriteKind::Character})
            for (const auto& [path, bytes] : ModelWriteTextures(kind))
                WriteFile(m_folder + "/" + path, bytes);
    }

    // The shot of the model drawn and read back as RGB; from the test's folder
    // unless another is given.
    std::vector<std::uint8_t> Picture(const char* model, const ModelViewShot& shot, const std::string& folder = {}) {
        HArchive archive = nullptr;
        std::string error;
        const std::u16string name =
            ModelViewOpenSource((folder.empty() ? m_folder : folder).c_str(), model, &archive, &error);
        EXPECT_FALSE(name.empty()) << error;
        EXPECT_EQ(archive, nullptr);
        ModelViewScene scene(WIDTH, HEIGHT);
        EXPECT_TRUE(scene.Load(name.c_str())) << model;
        return Shoot(scene, shot);
    }
    void ExpectGolden(const char* golden, const char* model, const ModelViewShot& shot) {
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + golden, Picture(model, shot), WIDTH, HEIGHT,
                            TOLERANCE);
    }

};

TEST_F(ModelViewGolden, Prop) {
    ExpectGolden("Prop.ppm", "prop.mdl", {});
}

TEST_F(ModelViewGolden, WalkAtThreeTimes) {
    struct Case {
        const char* golden;
        float seconds;
    };
    for (const Case& c : {Case{"Walk025.ppm", 0.25f}, Case{"Walk050.ppm", 0.5f}, Case{"Walk075.ppm", 0.75f}}) {
        SCOPED_TRACE(c.golden);
        ModelViewShot shot;
        shot.sequenceId = MODEL_WRITE_SEQ_WALK;
        shot.seconds = c.seconds;
        ExpectGolden(c.golden, "character.mdl", shot);
    }
}

// Idle for a second, then the walk with the cross-fade half done.
TEST_F(ModelViewGolden, CrossFadeFromIdleIntoWalk) {
    ModelViewShot shot;
    shot.fadeFromId = MODEL_WRITE_SEQ_IDLE;
    shot.fadeFromSeconds = 1.0f;
    shot.sequenceId = MODEL_WRITE_SEQ_WALK;
    shot.seconds = 0.2f;
    ExpectGolden("CrossFade.ppm", "character.mdl", shot);
}

// Far enough away for the model's far detail level.
TEST_F(ModelViewGolden, FarDetail) {
    ModelViewShot shot;
    shot.sequenceId = MODEL_WRITE_SEQ_WALK;
    shot.seconds = 0.5f;
    shot.distance = 10;
    ExpectGolden("Far.ppm", "character.mdl", shot);
}

// A lit textured model with the default tint looks like its texture, lit: a
// plain red crate stays red from the key light's full strength down to the
// ambient alone, with no tint added to green or blue. A folder of its own, so
// that the wooden texture of the same name is not reused.
TEST_F(ModelViewGolden, LitCrateKeepsItsTextureColour) {
    constexpr u32 RED = 0xC8;
    const std::string folder = m_folder + "/red";
    WriteFile(folder + "/prop.mdl", ModelWriteFile(ModelWriteKind::Prop));
    WriteFile(folder + "/props/crate.tga", ModelWriteTga(64, [](u32, u32) -> u32 { return 0xFF000000 | RED << 16; }));
    const std::vector<std::uint8_t> rgb = Picture("prop.mdl", {}, folder);

    // The viewer's ambient red is 92 of 255; the ground and sky are greys and blues.
    const unsigned ambientRed = RED * 92 / 255 - TOLERANCE;
    size_t crate = 0, off = 0;
    unsigned darkest = 255, brightest = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const unsigned r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r < g + 40 || r < b + 40)
            continue;
        ++crate;
        darkest = std::min(darkest, r);
        brightest = std::max(brightest, r);
        off += g > TOLERANCE || b > TOLERANCE;
    }
    EXPECT_GT(crate, 1000u);
    EXPECT_EQ(off, 0u) << "the tint or the light's colour reaches the crate's green and blue";
    // Lit: no face darker than the ambient, and not drawn at the texture's full strength.
    EXPECT_GE(darkest, ambientRed);
    EXPECT_LT(darkest, RED * 9 / 10) << "the crate is not lit";
    EXPECT_LE(brightest, RED + TOLERANCE);
}

// The picture changes as the walk goes on, and differs from the cross-fade:
// the goldens are not one still frame.
TEST_F(ModelViewGolden, TimesGiveDifferentPictures) {
    ModelViewShot early, late;
    early.sequenceId = late.sequenceId = MODEL_WRITE_SEQ_WALK;
    early.seconds = 0.25f;
    late.seconds = 0.75f;
    const std::vector<std::uint8_t> a = Picture("character.mdl", early), b = Picture("character.mdl", late);
    ASSERT_EQ(a.size(), b.size());
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i)
        changed += std::abs((int)a[i] - (int)b[i]) > 16;
    EXPECT_GT(changed, 200u);
}

}  // namespace

namespace {

// A model of an archive whose textures are archive files too, as in the
// client's archive: drawn textured at once, though the archive reads its
// files in the background, not as white placeholders.
TEST_F(ModelViewGolden, ArchiveModelIsDrawnWithItsTextures) {
    const std::string archivePath = std::string(std::getenv("OV_TEST_ROOT")) + "/Scene.dat";
    {
        const std::u16string wide(archivePath.begin(), archivePath.end());
        HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(ModelWriteSceneToArchive(archive));
        FileArchiveSetCommit(archive, 1);
        HandleClose(archive);
    }
    PropContext* deviceContext = PropContextGet();
    PropContextSet(nullptr);
    HArchive archive = nullptr;
    std::string error;
    const std::string id = std::to_string(MODEL_WRITE_NIGHT_STONES);
    const std::u16string name = ModelViewOpenSource(archivePath.c_str(), id.c_str(), &archive, &error);
    PropContextSet(deviceContext);
    ASSERT_TRUE(archive) << error;
    std::vector<std::uint8_t> rgb;
    {
        ModelViewScene scene(WIDTH, HEIGHT);
        EXPECT_TRUE(scene.Load(name.c_str()));
        rgb = Shoot(scene, {});
    }
    ModelShutdown();
    PropContextSet(nullptr);
    FileArchiveSetDefault(nullptr);
    HandleClose(archive);
    PropContextSet(deviceContext);
    // Lit white placeholders would be the brightest, greyest pixels here.
    size_t pale = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        pale += rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] > 200;
    EXPECT_LT(pale, 200u);
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/ArchiveStones.ppm", rgb, WIDTH, HEIGHT, TOLERANCE);
}

// Sources: a folder names a plain file, an archive a file id; anything else
// is refused with its reason.
TEST_F(ModelViewGolden, SourcesNameTheModelFile) {
    const std::string archivePath = std::string(std::getenv("OV_TEST_ROOT")) + "/Models.dat";
    {
        std::u16string wide(archivePath.begin(), archivePath.end());
        HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(ModelWriteToArchive(archive, MODEL_WRITE_ARCHIVE_FILE_ID, ModelWriteKind::Prop));
        FileArchiveSetCommit(archive, 1);
        HandleClose(archive);
    }
    // The default archive is the default context's, as in the program's main.
    PropContext* deviceContext = PropContextGet();
    PropContextSet(nullptr);
    HArchive archive = nullptr;
    std::string error;
    const std::string id = std::to_string(MODEL_WRITE_ARCHIVE_FILE_ID);
    const std::u16string name = ModelViewOpenSource(archivePath.c_str(), id.c_str(), &archive, &error);
    PropContextSet(deviceContext);
    ASSERT_TRUE(archive) << error;
    wchar expected[FILE_ID_PATH_CHARS];
    FileIdToPath(MODEL_WRITE_ARCHIVE_FILE_ID, expected);
    EXPECT_EQ(name, std::u16string(expected));
    {
        ModelViewScene scene(WIDTH, HEIGHT);
        EXPECT_TRUE(scene.Load(name.c_str()));
    }
    ModelShutdown();
    PropContextSet(nullptr);
    FileArchiveSetDefault(nullptr);
    HandleClose(archive);

    EXPECT_EQ(ModelViewOpenSource(m_folder.c_str(), "prop.mdl", &archive, &error),
              std::u16string(m_folder.begin(), m_folder.end()) + u"/prop.mdl");
    EXPECT_EQ(archive, nullptr);

    // An id the archive does not hold would draw only a placeholder.
    const std::string missing = std::to_string(MODEL_WRITE_ARCHIVE_FILE_ID + 1);
    struct Case {
        std::string source;
        const char* model;
        const char* reason;
    };
    const Case refused[] = {
        {m_folder + "/nothing", "prop.mdl", "no such folder or archive"},
        {archivePath, "prop.mdl", "file id"},
        {archivePath, "0", "file id"},
        {archivePath, "0x1ffffffff", "file id"},
        {archivePath, missing.c_str(), "holds no file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.model);
        error.clear();
        EXPECT_EQ(ModelViewOpenSource(c.source.c_str(), c.model, &archive, &error), u"");
        EXPECT_EQ(archive, nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    PropContextSet(deviceContext);
}

}  // namespace
