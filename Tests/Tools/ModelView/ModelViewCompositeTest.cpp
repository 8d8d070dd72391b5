// The composite figure on llvmpipe, held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them): body, head and cape combined on the
// composited skeleton, walking, seen from the front and from behind. The
// neck and the cape's top are seams: welded, the skin shows no crack there
// however the bones turn. The composite set's whole models load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "TestPaths.h"
#include "Tests/Tools/ModelView/ModelViewFixture.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace {

std::u16string WideOf(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class ModelViewComposite : public ModelViewFixture {
protected:
    void SetUp() override {
        SetUpPictures("composite");
        ModelViewTestWriteFile(m_folder + "/skel.mdl", ModelWriteCompositeSkeletonFile());
        ModelViewTestWriteFile(m_folder + "/body.mdl", ModelWriteCompositePartFile(ModelWriteCompositePart::Body));
        ModelViewTestWriteFile(m_folder + "/head.mdl", ModelWriteCompositePartFile(ModelWriteCompositePart::Head));
        ModelViewTestWriteFile(m_folder + "/cape.mdl", ModelWriteCompositePartFile(ModelWriteCompositePart::Cape));
        for (const auto& [path, bytes] : ModelWriteTextures(ModelWriteKind::Character))
            ModelViewTestWriteFile(m_folder + "/" + path, bytes);
    }

    // The composite walking for the given time, turned to face forward.
    std::vector<std::uint8_t> Picture(float seconds, Vec3 forward) {
        ModelViewScene scene(MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT);
        const std::vector<std::u16string> parts = {WideOf(m_folder + "/body.mdl"), WideOf(m_folder + "/head.mdl"),
                                                   WideOf(m_folder + "/cape.mdl")};
        EXPECT_TRUE(scene.LoadComposite(WideOf(m_folder + "/skel.mdl").c_str(), parts));
        const Vec3 origin = {0, 0, 0};
        ModelSetPositionForward(scene.Model(), &origin, &forward);
        ModelViewShot shot;
        shot.sequenceId = MODEL_WRITE_SEQ_WALK;
        shot.seconds = seconds;
        return Shoot(scene, shot);
    }
};

TEST_F(ModelViewComposite, WalkFromFrontAndBehind) {
    struct Case {
        const char* golden;
        float seconds;
        Vec3 forward;
    } cases[] = {
        {"CompositeFront.ppm", 0.25f, {0, 1, 0}},
        {"CompositeBack.ppm", 0.75f, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + c.golden, Picture(c.seconds, c.forward),
                            MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT, MODEL_VIEW_TEST_TOLERANCE);
    }
}

// The composite set's whole models (the weapons and the troll) load in the
// real model module: their vertices come in the group order it asks for.
TEST_F(ModelViewComposite, TheCompositeSetsWholeModelsLoad) {
    ModelWriteCompositeSet set;
    std::string error;
    ASSERT_TRUE(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &set, &error)) << error;
    u32 loaded = 0;
    for (const auto& [name, fileId] : set.models) {
        if (name != "sword" && name != "bow" && name != "shield" && name != "troll")
            continue;
        for (const ModelWriteCompositeFile& file : set.files)
            if (file.fileId == fileId)
                ModelViewTestWriteFile(m_folder + "/" + name + ".mdl", file.expanded);
        ModelViewScene scene(MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT);
        EXPECT_TRUE(scene.Load(WideOf(m_folder + "/" + name + ".mdl").c_str())) << name;
        ++loaded;
    }
    EXPECT_EQ(loaded, 4u);
}

}  // namespace
