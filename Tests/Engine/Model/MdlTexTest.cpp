// Material sets and the instance material operations: the effect list, set
// sharing and the ten-second cache, blit textures as part of the key, the
// texture rule's fallback, effect misses, modes, vectors and readiness, and
// the mip-view recolouring of DXT levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Engine/Model/Private/MdlTexEffects.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

namespace mdltex {

// A geometry made by hand: one geoset per material, one texture name, and the
// materials' single layers as given.
struct Layer {
    u32 texOp = GR_TEXOP_LOAD;
    u32 texture = 0;
    u32 slot = 0x1F;  // no blit slot
    u32 sort = 0;
};

class HandGeometry {
public:
    explicit HandGeometry(const std::vector<Layer>& layers) {
        geom = new CModelGeometry(u"/m/box.mdl");
        for (u32 i = 0; i < layers.size(); ++i) {
            mtls.push_back({0, 0, layers[i].sort, 0, 0, 1, i});
            stages.push_back({0, 0, 0, layers[i].texOp, layers[i].texture, layers[i].slot});
            MdlGeoset geoset{};
            geoset.material = i;
            geosets.push_back(geoset);
        }
        MdlGeometryData& d = geom->m_data;
        d.mtlCount = d.mtlStageCount = d.geosetCount = (u32)layers.size();
        d.mtls = mtls.data();
        d.mtlStages = stages.data();
        d.geosets = geosets.data();
        static const char16_t kName[] = u"box.dds";
        auto* block = (wchar**)MEMALLOC(sizeof(wchar*) + sizeof(kName), 0);
        std::memcpy(block + 1, kName, sizeof(kName));
        block[0] = (wchar*)(block + 1);
        geom->m_textureNames = {1, block};
        d.textureNameCount = 1;
    }
    ~HandGeometry() { delete geom; }

    // Binary materials after the layered ones, each with its texture
    // references (texture index words, no blit slot) and transform bindings,
    // and the one material file name they all take.
    struct Binary {
        u32 renderState = 0x80;
        u32 nameIndex = 0;
        std::vector<u32> refs;
        u32 transforms = 0;
    };
    void SetBinaries(const std::vector<Binary>& binaries, const std::u16string& fileName) {
        u32 firstRef = 0, firstTransform = 0;
        for (const Binary& b : binaries) {
            MdlBinaryMaterial mtl{};
            mtl.renderState = b.renderState;
            mtl.classByte = b.nameIndex;
            mtl.texRefCount = (u32)b.refs.size();
            mtl.firstTexRef = firstRef;
            mtl.texTransformCount = b.transforms;
            mtl.firstTexTransform = firstTransform;
            for (u32 ref : b.refs)
                binStages.push_back({0, ref, 0x1F});
            firstRef += mtl.texRefCount;
            firstTransform += b.transforms;
            bins.push_back(mtl);
        }
        MdlGeometryData& d = geom->m_data;
        d.binCount = (u32)bins.size();
        d.binStageCount = (u32)binStages.size();
        d.bins = bins.data();
        d.binStages = binStages.data();
        const size_t bytes = (fileName.size() + 1) * sizeof(char16_t);
        auto* block = (wchar**)MEMALLOC(sizeof(wchar*) + bytes, 0);
        std::memcpy(block + 1, fileName.c_str(), bytes);
        block[0] = (wchar*)(block + 1);
        geom->m_effectMaterialNames = {1, block};
    }
    std::vector<MdlBinaryMaterial> bins;
    std::vector<MdlBinaryStage> binStages;
    std::vector<u8> clouds, lightnings;

    CModelGeometry* geom;
    std::vector<MdlLayeredMaterial> mtls;
    std::vector<MdlLayeredStage> stages;
    std::vector<MdlGeoset> geosets;
};

class MdlTex : public MdlFileFixture {
protected:
    void SetUp() override {
        MdlFileFixture::SetUp();
        // The sets of the last instance outlive it, as in a game that retains unused data.
        ModelSetRetainUnused(1);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(nullptr, device);
    }
    void TearDown() override {
        for (CModel* model : models)
            Destroy(model);
        models.clear();
        ModelSetRetainUnused(0);
        geometry.reset();
        MdlTexShutdown();
        MdlTexSetTextureLevel(0);
        HandleClose(device);
        MdlFileFixture::TearDown();
    }
    CModel* Instance(CModelGeometry* geom) {
        auto* model = new CModel;
        model->m_geom = geom;
        model->flagsA = MODEL_INST_FLAG_LOADED | MODEL_INST_FLAG_SHOWN;
        MdlTexLoadTextures(geom, model->flagsA, model->blitTextures);
        MtlSetGet(geom, MdlInstanceEffectKey(model), model->blitTextures, 0, &model->m_iOpaqueMtls, &model->flagsA);
        models.push_back(model);
        return model;
    }
    void Destroy(CModel* model) {
        for (MtlSet** set : {&model->m_iOpaqueMtls, &model->m_translucentMtls}) {
            if (*set)
                MtlSetRelease(model->m_geom, *set);
            *set = nullptr;
        }
        for (HGrTexture& texture : model->blitTextures) {
            HandleCloseSafe(texture);
            texture = nullptr;
        }
        model->m_geom = nullptr;  // the test's own record, not the cache's
        delete model;
    }
    void Forget(CModel* model) {
        std::erase(models, model);
        Destroy(model);
    }
    static CHandleObject* Object(HandleRec* handle) { return handle ? handle->object : nullptr; }

    HGrDevice device = nullptr;
    std::unique_ptr<HandGeometry> geometry;
    std::vector<CModel*> models;
};

u32 Word(std::initializer_list<u32> ids) {
    u8 effects[4] = {};
    for (u32 id : ids)
        MdlTexEffectListAdd(effects, id);
    return (u32)effects[0] | (u32)effects[1] << 8 | (u32)effects[2] << 16 | (u32)effects[3] << 24;
}

TEST(MdlTexEffectList, IdsStayDescendingAndTheSmallestFallsOut) {
    EXPECT_EQ(0x03050709u, Word({7, 3, 9, 5}));
    EXPECT_EQ(0x05070809u, Word({7, 3, 9, 5, 8}));
    EXPECT_EQ(0x05070809u, Word({7, 3, 9, 5, 8, 2}));  // full of larger ids
    EXPECT_EQ(0x03050709u, Word({7, 3, 9, 5, 7}));     // already there

    u8 effects[4] = {9, 7, 5, 3};
    EXPECT_FALSE(MdlTexEffectListAdd(effects, 2));
    EXPECT_FALSE(MdlTexEffectListAdd(effects, 7));
    EXPECT_TRUE(MdlTexEffectListRemove(effects, 7));
    EXPECT_EQ((std::vector<u8>{9, 5, 3, 0}), std::vector<u8>(effects, effects + 4));
    EXPECT_FALSE(MdlTexEffectListRemove(effects, 4));
    EXPECT_FALSE(MdlTexEffectListRemove(effects, 0));  // an empty byte is no id
    EXPECT_EQ((std::vector<u8>{9, 5, 3, 0}), std::vector<u8>(effects, effects + 4));
}

TEST_F(MdlTex, InstancesShareASetThatStaysCachedForTenSeconds) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}});
    CModel* a = Instance(geometry->geom);
    CModel* b = Instance(geometry->geom);
    ASSERT_NE(nullptr, a->m_iOpaqueMtls);
    EXPECT_EQ(a->m_iOpaqueMtls, b->m_iOpaqueMtls);
    EXPECT_EQ(2u, MtlSetRefCount(a->m_iOpaqueMtls));
    EXPECT_EQ(1u, MtlSetCount(a->m_iOpaqueMtls));
    MtlSet* shared = a->m_iOpaqueMtls;
    Forget(a);
    Forget(b);
    EXPECT_EQ(1u, MdlTexUnusedSetCount());

    MdlTexUpdate(900000);  // nine seconds: found again, nothing built
    CModel* c = Instance(geometry->geom);
    EXPECT_EQ(shared, c->m_iOpaqueMtls);
    EXPECT_EQ(0u, MdlTexUnusedSetCount());
    Forget(c);
    MdlTexUpdate(999999);
    EXPECT_EQ(1u, MdlTexUnusedSetCount());
    MdlTexUpdate(1);  // ten seconds after the last release
    EXPECT_EQ(0u, MdlTexUnusedSetCount());
    EXPECT_EQ(nullptr, geometry->geom->m_lMtls);
}

TEST_F(MdlTex, AClockThatTurnsNegativeOrALevelChangeDropsTheCache) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}});
    Forget(Instance(geometry->geom));
    EXPECT_EQ(1u, MdlTexUnusedSetCount());
    MdlTexSetTextureLevel(1);
    EXPECT_EQ(0u, MdlTexUnusedSetCount());

    CModel* kept = Instance(geometry->geom);
    Forget(Instance(geometry->geom));
    EXPECT_EQ(0u, MdlTexUnusedSetCount());  // still in use by the first
    Forget(kept);
    MdlTexUpdate(-0x7FFFFFFF);
    MdlTexUpdate(-0x7FFFFFFF);
    EXPECT_EQ(0u, MdlTexUnusedSetCount());
    EXPECT_EQ(nullptr, geometry->geom->m_lMtls);
}

TEST_F(MdlTex, ABlitTextureMakesASetOfItsOwn) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}});
    CModel* a = Instance(geometry->geom);
    CModel* b = Instance(geometry->geom);
    ASSERT_EQ(a->m_iOpaqueMtls, b->m_iOpaqueMtls);

    const u32 red = 0xFFFF0000;
    HGrTexture texture = GrTextureCreateColor(&red);
    MdlTexSetTexture(b, 0, texture);
    EXPECT_NE(a->m_iOpaqueMtls, b->m_iOpaqueMtls);
    EXPECT_EQ(1u, MtlSetRefCount(a->m_iOpaqueMtls));
    EXPECT_EQ(Object(texture), Object(b->blitTextures[0]));
    ASSERT_NE(nullptr, b->m_translucentMtls);
    EXPECT_EQ((u32)MTL_KEY_TRANSLUCENT, MtlSetKey(b->m_translucentMtls));
    EXPECT_TRUE(b->flagsA & MTL_SET_FLAG_TRANSLUCENT);
    HandleClose(texture);
}

TEST_F(MdlTex, ASlotLayerTakesADuplicateOfTheGeometrysSlotTexture) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{GR_TEXOP_LOAD, 0, 0x20}});
    // Textures the caller supplies leave an unloaded slot texture alone.
    HGrTexture blit[6] = {};
    MdlTexLoadTextures(geometry->geom, MODEL_INST_FLAG_CALLER_TEXTURES, blit);
    EXPECT_EQ(nullptr, blit[0]);
    EXPECT_EQ(nullptr, geometry->geom->m_slotTexs[0]);

    CModel* a = Instance(geometry->geom);
    ASSERT_NE(nullptr, geometry->geom->m_slotTexs[0]);
    ASSERT_NE(nullptr, a->blitTextures[0]);
    // The slot texture is modifiable: each instance gets a texture of its own.
    EXPECT_NE(Object(geometry->geom->m_slotTexs[0]), Object(a->blitTextures[0]));
    EXPECT_EQ(nullptr, geometry->geom->m_slotOriginals[0]);  // no entry follows the slot's texture
    EXPECT_EQ(nullptr, geometry->geom->m_baseTexs[0]);
}

TEST_F(MdlTex, ATextureIndexPastTheTableDrawsTheMissingTexture) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{GR_TEXOP_LOAD, 5}});
    Instance(geometry->geom);  // creates the built-ins
    const HGrTexture none[6] = {};
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), MdlTexLayerTexture(geometry->geom, 5, 0x1F, none));
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), MdlTexLayerTexture(geometry->geom, 0x81, 0, none));
    EXPECT_EQ(geometry->geom->m_baseTexs[0], MdlTexLayerTexture(geometry->geom, 0x80, 0x1F, none));
}

TEST_F(MdlTex, AMissingEffectGivesTheErrorMaterialWhereEffectsApply) {
    geometry = std::make_unique<HandGeometry>(
        std::vector<Layer>{{GR_TEXOP_LOAD}, {GR_TEXOP_LOAD, 0, 0x1F, 11}, {GR_TEXOP_ADD}, {GR_TEXOP_BLEND}});
    CModel* model = Instance(geometry->geom);
    Lines().clear();
    MdlTexEffectAdd(model, 5);  // no effects file is loaded
    MtlSet* set = model->m_iOpaqueMtls;
    EXPECT_EQ(5u, MtlSetKey(set));
    const CHandleObject* error = Object(MdlTexErrorMaterial());
    EXPECT_EQ(error, Object(MtlSetMaterial(set, 0)));
    EXPECT_NE(error, Object(MtlSetMaterial(set, 1)));  // sort group 11
    EXPECT_NE(error, Object(MtlSetMaterial(set, 2)));  // first texOp 3
    EXPECT_EQ(error, Object(MtlSetMaterial(set, 3)));
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(2, std::count(lines.begin(), lines.end(), "no effect found for 0x5"));

    // Removal goes back to the set without effects, which is still cached.
    MdlTexEffectRemove(model, 5);
    EXPECT_EQ(0u, MtlSetKey(model->m_iOpaqueMtls));
    EXPECT_NE(error, Object(MtlSetMaterial(model->m_iOpaqueMtls, 0)));
    MdlTexEffectRemove(model, 5);  // not in the list: nothing rebuilt
    EXPECT_EQ(0u, MtlSetKey(model->m_iOpaqueMtls));
}

TEST_F(MdlTex, EachKeyHasItsRecipe) {
    geometry = std::make_unique<HandGeometry>(
        std::vector<Layer>{{GR_TEXOP_LOAD}, {GR_TEXOP_BLEND, 9}, {GR_TEXOP_LOAD, 0, 0x1F, 11}});
    geometry->stages[1].flags = 0x22;
    Instance(geometry->geom);  // the built-ins
    const HGrTexture none[6] = {};
    MdlTexRecipe out[8];
    u32 flags = 0;
    const u8* record = nullptr;

    // Key 2: the first texOp 0 keeps one white layer; others take every
    // layer and the transparent black one; sort group 0, flag 0x10.
    ASSERT_EQ(1u, MdlTexLayeredRecipes(geometry->geom, 0, MTL_KEY_EFFECT_2, none, 0x2, 0, &flags, &record, out));
    EXPECT_EQ(1u, out[0].stages.count);
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_WHITE), out[0].stages.textures[0]);
    EXPECT_EQ(0x12u, out[0].flags);
    ASSERT_EQ(1u, MdlTexLayeredRecipes(geometry->geom, 1, MTL_KEY_EFFECT_2, none, 0, 0, &flags, &record, out));
    ASSERT_EQ(2u, out[0].stages.count);
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), out[0].stages.textures[0]);
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_T0), out[0].stages.textures[1]);
    EXPECT_EQ((u32)GR_TEXOP_CUTOUT, out[0].stages.texOps[1]);
    EXPECT_EQ(-1, out[0].stages.texArray[1]);
    EXPECT_EQ(0u, out[0].sort);

    // The mip view: flags 0x10000 on every layer, no creation flags.
    ASSERT_EQ(1u, MdlTexLayeredRecipes(geometry->geom, 1, MTL_KEY_MIP_VIEW, none, 0x2, 0, &flags, &record, out));
    EXPECT_EQ(0x10022u, out[0].stages.flags[0]);
    EXPECT_EQ(0u, out[0].flags);

    // The translucent key: a blend layer fades in one pass, sort group 11 in 15.
    ASSERT_EQ(2u, MdlTexLayeredRecipes(geometry->geom, 1, MTL_KEY_TRANSLUCENT, none, 0, 0, &flags, &record, out));
    EXPECT_EQ((u32)MDL_RECIPE_PASSES, out[0].kind);
    EXPECT_EQ(15u, out[0].sort);
    ASSERT_EQ(2u, MdlTexLayeredRecipes(geometry->geom, 2, MTL_KEY_TRANSLUCENT, none, 0, 0, &flags, &record, out));
    EXPECT_EQ(15u, out[0].sort);
    EXPECT_EQ(0u, flags);
}

TEST_F(MdlTex, EffectLayersAndTheTintComeFromTheEffectsFile) {
    PutPlain(u"/fx/effects.qmet", ModelWriteEffects());
    ModelEffectsLoad(0, u"/fx/effects.qmet");
    ASSERT_NE(nullptr, MdlTexEffectTable(MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE)->header);
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{GR_TEXOP_LOAD}});
    geometry->geom->m_data.geometryFlags |= MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE;
    CModel* model = Instance(geometry->geom);

    const HGrTexture none[6] = {};
    MdlTexRecipe out[8];
    u32 flags = 0;
    const u8* record = nullptr;
    ASSERT_EQ(1u, MdlTexLayeredRecipes(geometry->geom, 0, MODEL_WRITE_EFFECT_HIGHLIGHT, none, 0, 7, &flags, &record,
                                       out));
    EXPECT_NE(nullptr, record);
    EXPECT_EQ(3u, out[0].stages.count);  // the material's layer and the effect's two

    // A hovered model in a tint: the file keys the pair, and the tint's flag
    // gives the effect the materials.
    MdlTexEffectAdd(model, MODEL_WRITE_EFFECT_HOVER);
    MdlTexEffectAdd(model, MODEL_WRITE_EFFECT_TINT);
    EXPECT_EQ(0x050Au, MdlInstanceEffectKey(model));
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
    EXPECT_NE(Object(MdlTexErrorMaterial()), Object(MtlSetMaterial(model->m_iOpaqueMtls, 0)));
    // Leaving the effect takes its flag back with its set.
    MdlTexEffectRemove(model, MODEL_WRITE_EFFECT_TINT);
    MdlTexEffectRemove(model, MODEL_WRITE_EFFECT_HOVER);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
}

TEST_F(MdlTex, LayersThatCannotBeDrawnGiveTheErrorMaterial) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}, {}});
    geometry->stages[1].flags = 0x200000;  // an identity texture without an op argument
    geometry->mtls[0].stageCount = 0;      // no layers at all
    geometry->mtls[1].firstStage = 1;
    Lines().clear();
    CModel* model = Instance(geometry->geom);
    EXPECT_EQ(Object(MdlTexErrorMaterial()), Object(MtlSetMaterial(model->m_iOpaqueMtls, 0)));
    EXPECT_EQ(Object(MdlTexErrorMaterial()), Object(MtlSetMaterial(model->m_iOpaqueMtls, 1)));
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(),
                            "MdlTex: material 1 of '/m/box.mdl' has layers that cannot be drawn"));
}

TEST_F(MdlTex, ModesChooseTheirKeysAndModeZeroTakesBackTheTint) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}});
    CModel* model = Instance(geometry->geom);
    EXPECT_EQ(1u, MdlTexSetMaterialMode(model, 2));
    EXPECT_EQ((u32)MTL_KEY_FLAT, MtlSetKey(model->m_iOpaqueMtls));
    EXPECT_EQ(Object(MdlTexFlatMaterial()), Object(MtlSetMaterial(model->m_iOpaqueMtls, 0)));
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
    EXPECT_EQ(1u, MdlTexSetMaterialMode(model, 1));
    EXPECT_EQ((u32)MTL_KEY_MIP_VIEW, MtlSetKey(model->m_iOpaqueMtls));
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);  // only mode 0 clears it
    EXPECT_EQ(1u, MdlTexSetMaterialMode(model, 2));
    EXPECT_EQ(1u, MdlTexSetMaterialMode(model, 0));
    EXPECT_EQ(0u, MtlSetKey(model->m_iOpaqueMtls));
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
    EXPECT_EQ(0u, MdlTexSetMaterialMode(model, 3));
    EXPECT_EQ(0u, model->materialMode);
}

TEST_F(MdlTex, VectorsAreStoredAndTheTintSlotMarksTheColour) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}});
    CModel* model = Instance(geometry->geom);
    const float value[4] = {1, 0.5f, 0.25f, 1};
    MdlTexSetVector(model, 1, value);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_COLOR_DIRTY);
    EXPECT_EQ(0.5f, model->vectors[1][1]);
    MdlTexSetVector(model, 3, value);
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_COLOR_DIRTY);
    EXPECT_EQ(0.25f, model->vectors[3][2]);
    // A new effect model kind drops the mirrors flag of the old one.
    MdlTexSetEffectModel(model, 3);
    model->flagsA |= MODEL_INST_FLAG_EFFECT_MIRRORS;
    MdlTexSetEffectModel(model, 0);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_EFFECT_MIRRORS);
    EXPECT_EQ(0u, model->effectModelKind);
}

TEST_F(MdlTex, ReadinessHoldsWhileMaterialLoadsAreForced) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{{}});
    auto* empty = new CModel;
    EXPECT_EQ(0u, MdlInstanceMaterialsLoaded(empty));  // no set yet
    ModelForceMaterialLoad(true);
    ModelForceMaterialLoad(true);
    EXPECT_EQ(1u, MdlInstanceMaterialsLoaded(empty));
    // Sets made while forced wait for nothing: creation flag 2 is left out.
    EXPECT_EQ(0u, MdlTexCreationFlags(0));
    ModelForceMaterialLoad(false);
    EXPECT_EQ(1u, MdlInstanceMaterialsLoaded(empty));
    ModelForceMaterialLoad(false);
    EXPECT_EQ(0u, MdlInstanceMaterialsLoaded(empty));
    delete empty;
    EXPECT_EQ(0x2u | 0x1000 | 0x100 | 0x800, MdlTexCreationFlags(0x40 | 0x80 | 0x100));
    EXPECT_EQ(0u, MdlTexCreationFlags(MODEL_INST_FLAG_SHOWN));
}

TEST_F(MdlTex, TheWhiteTextureIsMade) {
    HGrTexture white = MdlTexCreateWhiteTexture(0x40);
    EXPECT_NE(nullptr, white);
    HandleClose(white);
}

// A 32 x 32 image: levels of 64, 16, 4, 1, 0 and 0 blocks (the smallest
// levels still have a block of memory each).
struct MipCase {
    GR_FORMAT format;
    u16 c0, c1;    // colours of every block before
    u32 level;     // the level looked at
    u32 expected;  // DXT1: colour 0 | colour 1 << 16; else bytes 8 to 11
};

struct MipImage {
    MipImage(GR_FORMAT format, u16 c0, u16 c1) : blockBytes(format == GR_FORMAT_DXT1 ? 8 : 16) {
        for (u32 count : {64, 16, 4, 1, 1, 1}) {
            data.emplace_back(count * blockBytes);
            for (u32 b = 0; b < count; ++b) {
                u8* p = data.back().data() + b * blockBytes + (blockBytes - 8);
                p[0] = (u8)c0, p[1] = (u8)(c0 >> 8), p[2] = (u8)c1, p[3] = (u8)(c1 >> 8);
            }
        }
        for (auto& level : data)
            levels.push_back(level.data());
    }
    u32 Word(u32 level, u32 block) const {
        const u8* p = data[level].data() + block * blockBytes + (blockBytes - 8);
        return (u32)(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    }
    u32 blockBytes;
    std::vector<std::vector<u8>> data;
    std::vector<u8*> levels;
};

TEST(MdlTexMipView, LevelsAfterTheFirstAreRecolouredByDepth) {
    const MipCase cases[] = {
        {GR_FORMAT_DXT1, 0x1234, 0x0012, 0, 0x00121234},  // the first level stays
        {GR_FORMAT_DXT1, 0x1234, 0x0012, 1, 0xF000F800},  // four-colour block
        {GR_FORMAT_DXT1, 0x0012, 0x1234, 1, 0xF800F000},  // three-colour block keeps its order
        {GR_FORMAT_DXT1, 0x1234, 0x1234, 2, 0x07E007D0},  // equal colours: the second mode
        {GR_FORMAT_DXT1, 0x1234, 0x0012, 3, 0x001E001F},
        {GR_FORMAT_DXT1, 0x1234, 0x0012, 4, 0x00121234},  // 2 x 2: no whole block
        {GR_FORMAT_DXT3, 0x1234, 0x0012, 1, 0xF000F800},
        {GR_FORMAT_DXT5, 0x1234, 0x0012, 2, 0x07D007E0},
        {GR_FORMAT_DXT5, 0x1234, 0x0012, 3, 0x001E001F},
    };
    const u32 counts[] = {64, 16, 4, 1, 1, 1};
    for (const MipCase& c : cases) {
        MipImage image(c.format, c.c0, c.c1);
        const u32 dims[2] = {32, 32};
        MdlTexRecolorMips(image.levels.data(), 6, c.format, dims);
        for (u32 b = 0; b < counts[c.level]; ++b)
            EXPECT_EQ(c.expected, image.Word(c.level, b))
                << "format " << c.format << " level " << c.level << " block " << b;
    }
}

TEST(MdlTexMipView, OnlyTheGivenLevelsAreTouched) {
    MipImage image(GR_FORMAT_DXT1, 0x1234, 0x0012);
    const u32 dims[2] = {32, 8};  // levels of 16, 4, 1 and 0 blocks
    MdlTexRecolorMips(image.levels.data(), 2, GR_FORMAT_DXT1, dims);
    EXPECT_EQ(0xF000F800u, image.Word(1, 3));
    EXPECT_EQ(0x00121234u, image.Word(1, 4));  // past the level's four blocks
    EXPECT_EQ(0x00121234u, image.Word(2, 0));  // past the level count
}

}  // namespace mdltex

namespace mdltex {

TEST_F(MdlTex, ABinaryMaterialTakesItsReferencesTransformsAndFlags) {
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{});
    // The second material's first reference is past the texture table.
    geometry->SetBinaries({{0x80, 0, {0x00}, 1}, {0x80, 0, {0x05, 0x00}, 2}, {0x80, 1, {}, 0}}, u"Glow.QMAT");
    u32 slots[] = {7, 3, 9};
    geometry->geom->m_binTransformSlots = slots;
    CModelGeometry* geom = geometry->geom;
    CModel* model = Instance(geom);
    const CHandleObject* error = Object(MdlTexErrorMaterial());
    EXPECT_NE(error, Object(MtlSetMaterial(model->m_iOpaqueMtls, 0)));
    EXPECT_NE(error, Object(MtlSetMaterial(model->m_iOpaqueMtls, 1)));
    // A material file name index past the list gives the error material.
    EXPECT_EQ(error, Object(MtlSetMaterial(model->m_iOpaqueMtls, 2)));

    const HGrTexture none[6] = {};
    MdlTexBinaryCall call;
    ASSERT_TRUE(MdlTexBinaryPlain(geom, 1, false, none, 0x2, &call));
    EXPECT_EQ(std::u16string(u"/m/glow.qmat"), call.file);
    ASSERT_EQ(2u, call.textureCount);
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), call.textures[0]);
    EXPECT_EQ(geom->m_baseTexs[0], call.textures[1]);
    ASSERT_EQ(2u, call.transformCount);
    EXPECT_EQ(3, call.transforms[0]);  // after the first material's one binding
    EXPECT_EQ(9, call.transforms[1]);
    EXPECT_EQ(0x80u | 0x2u | 0x4000u, call.flags);  // texture level 0 adds 0x4000
    MdlTexSetTextureLevel(1);
    MdlTexBinaryCall level1;
    ASSERT_TRUE(MdlTexBinaryPlain(geom, 1, false, none, 0, &level1));
    EXPECT_EQ(0x80u, level1.flags);

    // The mip view takes the entries' mip-view textures.
    MtlSet* mip = nullptr;
    u32 flags = model->flagsA;
    MtlSetGet(geom, MTL_KEY_MIP_VIEW, model->blitTextures, 0, &mip, &flags);
    MdlTexBinaryCall mipCall;
    ASSERT_TRUE(MdlTexBinaryPlain(geom, 0, true, none, 0, &mipCall));
    ASSERT_EQ(1u, mipCall.textureCount);
    EXPECT_NE(nullptr, geom->m_mipViewTexs[0]);
    EXPECT_EQ(geom->m_mipViewTexs[0], mipCall.textures[0]);
    EXPECT_EQ(7, mipCall.transforms[0]);
    MtlSetRelease(geom, mip);

    Lines().clear();
    EXPECT_FALSE(MdlTexBinaryPlain(geom, 2, false, none, 0, &call));
    EXPECT_EQ(std::vector<std::string>{"MdlTex: binary material 2 names no material file"}, Lines());
    geom->m_binTransformSlots = nullptr;  // the test's own array
}

TEST_F(MdlTex, ABinaryEffectEntryTakesItsTexturesAndTintsTheSet) {
    PutPlain(u"/fx/effects.qmet", ModelWriteEffects());
    ModelEffectsLoad(0, u"/fx/effects.qmet");
    const MdlEffectTable* table = MdlTexEffectTable(MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE);
    ASSERT_NE(nullptr, table->header);
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{});
    // The glow entry's second texture is the material's reference 0.
    geometry->SetBinaries({{0x80, 0, {0x00}, 0}, {0x80, 0, {}, 0}}, IdName(MODEL_WRITE_BINARY_MATERIAL));
    CModelGeometry* geom = geometry->geom;
    geom->m_data.geometryFlags |= MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE;
    CModel* model = Instance(geom);

    wchar file[PATH_MAX_CHARS];
    const u8* entry = MdlTexFindBinaryEffect(table, MODEL_WRITE_EFFECT_HIGHLIGHT, geom->m_name,
                                             geom->m_effectMaterialNames.names[0], file, arrsize(file));
    ASSERT_NE(nullptr, entry);
    const HGrTexture none[6] = {};
    MdlTexBinaryCall call;
    MdlTexBinaryEffect(geom, 0, table, entry, file, none, 0, &call);
    EXPECT_EQ(IdName(MODEL_WRITE_BINARY_MATERIAL_GLOW), call.file);
    ASSERT_EQ(2u, call.textureCount);
    EXPECT_EQ(MdlTexEffectTexture(table, 0), call.textures[0]);
    EXPECT_EQ(geom->m_baseTexs[0], call.textures[1]);
    // A material without that reference draws the missing texture.
    Lines().clear();
    MdlTexBinaryEffect(geom, 1, table, entry, file, none, 0, &call);
    EXPECT_EQ(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING), call.textures[1]);
    EXPECT_EQ(1u, Lines().size());

    // An effect whose layer record tints gives a binary-only set the tint
    // flag: the hover in a tint, whose entry is the glowing material.
    MdlTexEffectAdd(model, MODEL_WRITE_EFFECT_HOVER);
    MdlTexEffectAdd(model, MODEL_WRITE_EFFECT_TINT);
    EXPECT_TRUE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
    EXPECT_NE(Object(MdlTexErrorMaterial()), Object(MtlSetMaterial(model->m_iOpaqueMtls, 0)));
    MdlTexEffectRemove(model, MODEL_WRITE_EFFECT_TINT);
    EXPECT_FALSE(model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS);
}

TEST_F(MdlTex, EffectConstantsReachEverySubmodelGroup) {
    PutPlain(u"/fx/effects.qmet", ModelWriteEffects());
    ModelEffectsLoad(0, u"/fx/effects.qmet");
    geometry = std::make_unique<HandGeometry>(std::vector<Layer>{});
    geometry->SetBinaries({{0x80, 0, {0x00}, 0}}, IdName(MODEL_WRITE_BINARY_MATERIAL));
    // A geoset, a cloud and a lightning path, all of the glowing material.
    MdlGeometryData& d = geometry->geom->m_data;
    d.geometryFlags |= MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE;
    geometry->geosets.push_back(MdlGeoset{});
    d.geosets = geometry->geosets.data();
    d.geosetCount = 1;
    geometry->clouds.assign(MODEL_CLOUD_BYTES, 0);
    geometry->lightnings.assign(MODEL_LIGHTNING_BYTES, 0);
    d.clouds = geometry->clouds.data();
    d.lightnings = geometry->lightnings.data();
    d.cloudCount = d.lightningCount = 1;
    CModel* model = Instance(geometry->geom);
    MdlTexEffectAdd(model, MODEL_WRITE_EFFECT_HIGHLIGHT);

    const u32 glowColor = GrMatConstGetId("mdlGlowColor");
    auto submodels = [&](const MtlSet* set) {
        TGrowArray<MdlTexConstant> constants;
        MdlTexSubmodelConstants(model, set, &constants);
        std::vector<u32> out;
        for (const MdlTexConstant& c : constants) {
            EXPECT_EQ(glowColor, c.id);
            EXPECT_FLOAT_EQ(0.85f, c.value[1]);
            out.push_back(c.submodel);
        }
        return out;
    };
    EXPECT_EQ((std::vector<u32>{0, 1, 2}), submodels(model->m_iOpaqueMtls));
    // A set without the entry leaves the lightning path its opaque constants.
    MtlSet* translucent = nullptr;
    u32 flags = model->flagsA;
    MtlSetGet(geometry->geom, MTL_KEY_TRANSLUCENT, model->blitTextures, 0, &translucent, &flags);
    EXPECT_EQ((std::vector<u32>{2}), submodels(translucent));
    MtlSetRelease(geometry->geom, translucent);
}

}  // namespace mdltex
