// The pregame scenes' models as the demo's data set serves them: packed,
// expanded by the downloader's call, then loaded and asked what the scenes ask.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlTex.h"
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

// The world's small models as the agent views ask for them: each expands
// and loads; the chest has its three sequences, the opening and the launch
// each with execute event 1 inside it, the launch point, and its panel in
// blit slot 2 for the team colours; the pouch has a sequence and carries the
// item at 36543; the beacon, cursor and flags loop a first sequence, and
// the step's dust plays one.
TEST_F(MdlSceneModel, GadgetModelsCarryWhatTheViewsAskFor) {
    for (const auto& [fileId, bytes] : ModelWriteGadgetTextures())
        PutStream(fileId, 0, bytes);
    for (const ModelWritePropFile& file : ModelWriteGadgetModels(true))
        ASSERT_TRUE(MdlDecompBloat(file.fileId, (u32)file.model.size(), file.model.data(), nullptr)) << file.fileId;
    const struct {
        u32 fileId;
        std::vector<std::pair<u32, u32>> sequences;  // {id, event key or 0}
        u32 link;
    } models[] = {
        {MODEL_WRITE_CHEST,
         {{MODEL_WRITE_CHEST_ACTIVE, 0},
          {MODEL_WRITE_CHEST_ACTIVATION, MODEL_WRITE_EXECUTE_EVENT},
          {MODEL_WRITE_CHEST_LAUNCH, MODEL_WRITE_EXECUTE_EVENT}},
         MODEL_WRITE_CHEST_LAUNCH_KEY},
        {MODEL_WRITE_ITEM_DROP, {{0, 0}}, MODEL_WRITE_ITEM_DROP_KEY},
        {MODEL_WRITE_ITEM_MARKER, {{0, 0}}, 0},
        {MODEL_WRITE_TARGET_CURSOR, {{0, 0}}, 0},
        {MODEL_WRITE_STEP_DUST, {{0, 0}}, 0},
        {MODEL_WRITE_MAP_FLAGS[0], {{0, 0}}, 0},
        {MODEL_WRITE_MAP_FLAGS[3], {{0, 0}}, 0},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.fileId);
        HModel model = Load(m.fileId);
        ASSERT_TRUE(model);
        ASSERT_TRUE(ModelIsLoaded(model));
        for (const auto& [id, event] : m.sequences) {
            u32 count = 0, first = 0;
            ModelGetSequenceRange(model, id, &count, &first);
            ModelSequenceInfo info = {};
            if (id) {
                ASSERT_EQ(count, 1u) << id;
            } else {
                first = 0;
            }
            ASSERT_GT(ModelGetSequenceInfo(model, first, &info), 0) << id;
            EXPECT_GT(info.seconds, 0.3f);
            u32 markers = 0;
            const ModelSequenceMarker* marker = ModelGetSequenceMarkers(model, first, &markers);
            ASSERT_EQ(markers, event ? 1u : 0u) << id;
            if (event) {
                EXPECT_EQ(marker[0].key, event);
                EXPECT_GT(marker[0].time, 0.0f);
                EXPECT_LT(marker[0].time, info.seconds);
            }
        }
        if (m.link) {
            EXPECT_EQ(LinkCount(model, m.link), 1u);
        }
    }
    // Only the chest's panel fills a blit slot, and it fills slot 2.
    u32 slots = 0;
    for (const u32 fileId : {MODEL_WRITE_CHEST, MODEL_WRITE_ITEM_DROP, MODEL_WRITE_MAP_FLAGS[1]}) {
        const MdlGeometryData& data = MdlGetModel(Load(fileId))->m_geom->m_data;
        for (u32 s = 0; s < data.mtlStageCount; ++s)
            if (data.mtlStages[s].addressMode < MODEL_NUM_TEX_BLITIDS) {
                EXPECT_EQ(fileId, MODEL_WRITE_CHEST);
                EXPECT_EQ(data.mtlStages[s].addressMode, MODEL_WRITE_CHEST_TEAM_SLOT);
                ++slots;
            }
    }
    EXPECT_EQ(slots, 1u);
}

// Every model the demo's data set carries for its maps, as the client gets
// it: packed and expanded, beside the textures the set holds. Each loads,
// and no material of it falls back to the error material or names a texture
// past its table: a model drawn so stands in its town as a blank shape.
TEST_F(MdlSceneModel, EveryModelOfTheMapsDrawsWithItsTextures) {
    std::vector<std::pair<u32, std::vector<u8>>> textures = ModelWritePropTextures();
    for (auto* more : {&ModelWriteFigureTextures, &ModelWriteGadgetTextures})
        for (auto& texture : more())
            textures.push_back(std::move(texture));
    for (const auto& [fileId, bytes] : textures)
        PutStream(fileId, 0, bytes);
    std::vector<ModelWritePropFile> models = ModelWritePropModels(true);
    for (auto* more : {&ModelWriteZoneModels, &ModelWriteFigureModels, &ModelWriteGadgetModels})
        for (ModelWritePropFile& file : more(true))
            models.push_back(std::move(file));
    ASSERT_FALSE(models.empty());
    for (const ModelWritePropFile& file : models) {
        SCOPED_TRACE(file.fileId);
        ASSERT_TRUE(MdlDecompBloat(file.fileId, (u32)file.model.size(), file.model.data(), nullptr));
        HModel handle = Load(file.fileId);
        ASSERT_TRUE(handle);
        ASSERT_TRUE(ModelIsLoaded(handle));
        const CModel* model = MdlGetModel(handle);
        ASSERT_TRUE(model->m_iOpaqueMtls);
        for (u32 m = 0; m < MtlSetCount(model->m_iOpaqueMtls); ++m)
            EXPECT_NE(MdlTexErrorMaterial()->object, MtlSetMaterial(model->m_iOpaqueMtls, m)->object) << m;
        const CModelGeometry* geom = model->m_geom;
        ASSERT_TRUE(geom->m_textureNames.count == 0 || geom->m_baseTexs);
        for (u32 t = 0; t < geom->m_textureNames.count; ++t)
            EXPECT_NE(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), geom->m_baseTexs[t]) << "texture " << t;
    }
}

}  // namespace
