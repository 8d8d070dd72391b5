// The pregame scenes' models as the demo's data set serves them: packed,
// expanded by the downloader's call, then loaded and asked what the scenes ask.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"
#include "Tools/DemoWorld/DemoWorld.h"

namespace {

constexpr u32 ITEM_FLAG_COMPOSITE = 0x4;

// A stand-in for an item's icon, which the set's items carry as the UI data paints it.
std::vector<u8> Icon() {
    return ModelWriteTga(8, [](u32, u32) { return 0xFF806040u; });
}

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
// the step's dust and sand and the water's splash play one, and its wake has both
// the walking and the standing sequence the character views play.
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
        {MODEL_WRITE_STEP_SAND, {{0, 0}}, 0},
        {MODEL_WRITE_WATER_SPLASH, {{0, 0}}, 0},
        {MODEL_WRITE_WATER_WAKE, {{MODEL_WRITE_WAKE_MOVING, 0}, {MODEL_WRITE_WAKE_STILL, 0}}, 0},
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

// Every model the demo's data set carries for its maps and its items, as the
// client gets it: packed and expanded, beside the textures the set holds.
// Each loads, no material of it falls back to the error material or names a
// texture past its table, and every texture it names is a file of the set:
// a model drawn so stands in its town as a blank shape. The items' files are
// models with their icons as UI images, as the set packs them.
TEST_F(MdlSceneModel, EveryModelOfTheMapsDrawsWithItsTextures) {
    std::vector<std::pair<u32, std::vector<u8>>> textures = ModelWritePropTextures();
    for (auto* more : {&ModelWriteFigureTextures, &ModelWriteGadgetTextures})
        for (auto& texture : more())
            textures.push_back(std::move(texture));
    std::set<u32> held;
    for (const auto& [fileId, bytes] : textures) {
        PutStream(fileId, 0, bytes);
        held.insert(fileId);
    }
    std::vector<ModelWritePropFile> models = ModelWritePropModels(true);
    for (auto* more : {&ModelWriteZoneModels, &ModelWriteFigureModels, &ModelWriteGadgetModels})
        for (ModelWritePropFile& file : more(true))
            models.push_back(std::move(file));
    const std::vector<std::vector<u8>> icons(MODEL_WRITE_ITEM_LOOKS, Icon());
    for (ModelWritePropFile& file : ModelWriteItemModels(icons))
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
        for (u32 t = 0; t < geom->m_textureNames.count; ++t) {
            EXPECT_NE(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), geom->m_baseTexs[t]) << "texture " << t;
            // A name the set lacks loads as the white stand-in, waiting for a
            // download that never comes.
            const u32 texture = ExtractArchiveFileId(geom->m_textureNames.names[t], nullptr);
            EXPECT_TRUE(texture && held.count(texture)) << "texture " << t << " names file " << texture;
        }
    }
}

// What the demo world puts on the ground is a model of the set, never a
// picture, whose placeholder would stand there as a white box: the chests'
// models and the files of the items they let out.
TEST_F(MdlSceneModel, EveryItemAndAgentOfTheWorldIsAModel) {
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", &world, &error)) << error;
    std::map<u32, std::vector<u8>> files;
    for (ModelWritePropFile& file : ModelWriteGadgetModels(true))
        files[file.fileId] = std::move(file.model);
    const std::vector<std::vector<u8>> icons(MODEL_WRITE_ITEM_LOOKS, Icon());
    for (ModelWritePropFile& file : ModelWriteItemModels(icons))
        files[file.fileId] = std::move(file.model);
    std::vector<std::pair<std::string, u32>> shown;
    for (const DemoWorldMap& map : world.maps)
        for (const DemoWorldChest& chest : map.chests) {
            shown.push_back({"chest " + std::to_string(chest.agent), chest.model});
            const DemoWorldItem* item = DemoWorldFindItem(world, chest.item);
            ASSERT_TRUE(item) << chest.item;
            shown.push_back({"item " + std::to_string(item->id), item->fileId});
        }
    // Any item of the belongings may be dropped; composite items are made of their parts.
    for (const DemoWorldItem& item : world.items)
        if (!(item.flags & ITEM_FLAG_COMPOSITE))
            shown.push_back({"item " + std::to_string(item.id), item.fileId});
    ASSERT_FALSE(shown.empty());
    for (const auto& [what, fileId] : shown) {
        SCOPED_TRACE(what);
        const auto file = files.find(fileId);
        ASSERT_NE(file, files.end()) << "file " << fileId << " is no model of the set";
        const std::vector<u8>& bytes = file->second;
        ASSERT_TRUE(MdlDecompBloat(fileId, (u32)bytes.size(), bytes.data(), nullptr));
        HModel handle = Load(fileId);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(ModelIsLoaded(handle));
    }
}

}  // namespace
