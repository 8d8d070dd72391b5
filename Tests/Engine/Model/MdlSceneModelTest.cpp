// The pregame scenes' models as the demo's data set serves them: packed,
// expanded by the downloader's call, then loaded and asked what the scenes ask.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/Model.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

class MdlSceneModel : public MdlInstanceFixture {
protected:
    HModel Load(u32 fileId) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, name);
        return Create(name);
    }
    static u32 LinkCount(HModel model, u32 key) {
        TGrowArray<Vec3> positions, directions;
        ModelGetLinkPoints(model, key, &positions, &directions);
        return positions.Count();
    }
};

TEST_F(MdlSceneModel, EveryModelExpandsAndLoadsWithTheLinksItsSceneReads) {
    for (const auto& [fileId, bytes] : ModelWriteSceneModels(true)) {
        SCOPED_TRACE(fileId);
        ASSERT_TRUE(MdlDecompBloat(fileId, (u32)bytes.size(), bytes.data(), nullptr));
        HModel model = Load(fileId);
        ASSERT_TRUE(model);
        EXPECT_TRUE(ModelIsLoaded(model));
    }
    // The flock's ten places and headings, the dais's four spots, the night ground's spot.
    EXPECT_EQ(LinkCount(Load(MODEL_WRITE_SCENE_BIRDS), 0x5F84D798), 10u);
    EXPECT_EQ(LinkCount(Load(MODEL_WRITE_SCENE_BIRDS), 0x0023EDD3), 10u);
    EXPECT_EQ(LinkCount(Load(MODEL_WRITE_SCENE_STAND), 0x5F84D798), 4u);
    EXPECT_EQ(LinkCount(Load(MODEL_WRITE_NIGHT_GROUND), MODEL_WRITE_SCENE_PLACEMENT_KEY), 1u);
    // The scene camera stands 7.5 m in front of the dais at eye height.
    HModel camera = Load(MODEL_WRITE_SCENE_CAMERA);
    ModelPlaySequence(camera, 0x300016BD, 0);
    Vec3 position;
    float rotation[4], fov = 0;
    ModelGetAnimatedCamera(camera, 0, &position, rotation, &fov);
    EXPECT_FLOAT_EQ(position.y, -300.0f);
    EXPECT_FLOAT_EQ(position.z, 52.0f);
    EXPECT_GT(fov, 0.5f);
}

}  // namespace
