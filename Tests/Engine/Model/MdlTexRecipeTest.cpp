// The layered material recipes: the translucent sort group, the creation
// wrapper at texture level 1, which translucent recipe takes which material,
// the pixel-shader passes fallback, and the fall back to the next recipe when
// the device refuses a passes material.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Fakes/FakeGrDdi.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

namespace mdltexrecipe {

struct L {
    u32 texOp;
    u32 flags = 0;
};

MdlTexMaterialIn Material(const std::vector<L>& layers, u32 sort = 0) {
    MdlTexMaterialIn in;
    for (const L& l : layers) {
        const u32 at = in.layers.count++;
        in.layers.textures[at] = (HGrTexture)(uintptr_t)(0x1000 + at);  // tells the layers apart
        in.layers.texOps[at] = l.texOp;
        in.layers.flags[at] = l.flags;
        in.layers.texArray[at] = (int)at;
        in.layers.transforms[at] = (int)(10 + at);
    }
    in.flags = 0x80;
    in.sort = sort;
    return in;
}

// Stage i as "texture-layer word colour/alpha flags".
std::vector<std::vector<u32>> Stages(const MdlTexRecipe& r) {
    std::vector<std::vector<u32>> stages;
    for (u32 i = 0; i < r.stages.count; ++i)
        stages.push_back({(u32)((uintptr_t)r.stages.textures[i] - 0x1000), r.stageWords[i], r.stages.texOps[i],
                          (u32)r.alphaOps[i], r.stages.flags[i]});
    return stages;
}

// The recording back end reports no capabilities: no pixel shaders.
class MdlTexRecipes : public MdlFileFixture {
protected:
    void SetUp() override {
        MdlFileFixture::SetUp();
        FakeGrDdiReset();
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(nullptr, device);
    }
    void TearDown() override {
        MdlTexSetTextureLevel(0);
        HandleClose(device);
        FakeGrDdiReset();
        MdlFileFixture::TearDown();
    }
    HGrDevice device = nullptr;
};

TEST_F(MdlTexRecipes, TranslucentSortGroups) {
    const u32 cases[][3] = {{0, 0, 11}, {11, 0, 15}, {3, 1, 15}, {3, 2, 15}, {3, 7, 15},
                            {3, 8, 15}, {3, 3, 11}, {3, 13, 11}, {2, 5, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], MdlTexTranslucentSort(c[0], c[1])) << c[0] << " " << c[1];
}

TEST_F(MdlTexRecipes, TheWrapperAtLevelOneMovesTheModulateArgument) {
    MdlTexRecipe r;
    r.kind = MDL_RECIPE_LAYERS;
    r.stages.count = 3;
    r.stages.flags[0] = 0x22;
    r.stages.flags[1] = 0x20;
    r.stages.flags[2] = 0x823;
    r.flags = 0x80;
    MdlTexRecipe atZero = r;
    MdlTexRecipeWrap(&atZero);
    EXPECT_EQ(0x22u, atZero.stages.flags[0]);
    EXPECT_EQ(0x80u, atZero.flags);

    MdlTexSetTextureLevel(1);
    MdlTexRecipe raw = r;
    raw.kind = MDL_RECIPE_LAYERS_RAW;
    MdlTexRecipeWrap(&raw);
    EXPECT_EQ(0x22u, raw.stages.flags[0]);
    MdlTexRecipeWrap(&r);
    EXPECT_EQ(0x24u, r.stages.flags[0]);
    EXPECT_EQ(0x20u, r.stages.flags[1]);
    EXPECT_EQ(0x825u, r.stages.flags[2]);
    EXPECT_EQ(0x2080u, r.flags);
    EXPECT_EQ((u32)GR_TEXOP_MODULATE_2X, MdlTexRecipeLop());
}

TEST_F(MdlTexRecipes, TranslucentRecipesAreTriedInOrder) {
    MdlTexRecipe out[8];

    // Texops 0 and 5: the single pass refuses the second, the two-stage fade
    // takes it with its textures swapped.
    u32 n = MdlTexRecipesTranslucent(Material({{0, 0x1}, {5, 0x22}}), out);
    ASSERT_EQ(2u, n);
    EXPECT_EQ((u32)MDL_RECIPE_PASSES, out[0].kind);
    EXPECT_EQ(1u, out[0].passCount);
    EXPECT_EQ(7, out[0].blend[0]);
    EXPECT_EQ(2u, out[0].passStages[0]);
    EXPECT_EQ((std::vector<std::vector<u32>>{{1, 0xC03, 13, 0, 0x22}, {0, 9, 19, 0, 0}}), Stages(out[0]));
    EXPECT_EQ(11u, out[0].sort);
    EXPECT_EQ(1, out[0].stages.texArray[0]);
    EXPECT_EQ(10, out[0].stages.transforms[1]);
    EXPECT_EQ((u32)MDL_RECIPE_LAYERS, out[1].kind);  // the normal recipe is last

    // Three layers 0, 13, 13 fade in one pass of three stages.
    n = MdlTexRecipesTranslucent(Material({{0}, {13}, {13, 0x4}}), out);
    ASSERT_EQ(2u, n);
    EXPECT_EQ((std::vector<std::vector<u32>>{{0, 0x221, 0, 13, 0}, {1, 1, 13, 16, 0}, {2, 1, 13, 16, 0x4}}),
              Stages(out[0]));
    EXPECT_EQ(3u, out[0].passStages[0]);
    // 0, 13, 5 is refused, and nothing else fits.
    n = MdlTexRecipesTranslucent(Material({{0}, {13}, {5}}), out);
    ASSERT_EQ(1u, n);
    EXPECT_EQ((u32)MDL_RECIPE_LAYERS, out[0].kind);

    // A diffuse-modulated layer lights the first stage; a further one with
    // all of 0x200022 is left out; flags lose 0x4007B.
    n = MdlTexRecipesTranslucent(Material({{7, 0x40022}, {14, 0x200022}, {13, 0x880}}), out);
    ASSERT_EQ(2u, n);
    EXPECT_EQ((std::vector<std::vector<u32>>{{0, 0x603, 13, 13, 0}, {2, 1, 13, 16, 0x880}}), Stages(out[0]));
    EXPECT_EQ(15u, out[0].sort);

    // Sort group 11 fades in group 15.
    n = MdlTexRecipesTranslucent(Material({{0}}, 11), out);
    EXPECT_EQ(15u, out[0].sort);

    // Every layer adding, without an op argument: added alpha, as given.
    n = MdlTexRecipesTranslucent(Material({{3, 0x800}, {3}}), out);
    ASSERT_EQ(2u, n);
    EXPECT_EQ((u32)MDL_RECIPE_LAYERS_RAW, out[0].kind);
    EXPECT_EQ((u32)GR_TEXOP_ADD_ALPHA, out[0].stages.texOps[1]);
    EXPECT_EQ(0x812u, out[0].stages.flags[0]);
    EXPECT_EQ(11u, out[0].sort);
    EXPECT_EQ(1u, MdlTexRecipesTranslucent(Material({{3, 0x1}, {3}}), out));
    // Five layers are too many for the single pass.
    EXPECT_EQ(1u, MdlTexRecipesTranslucent(Material({{0}, {13}, {13}, {13}, {13}}), out));
}

TEST_F(MdlTexRecipes, PixelShaderPassesWithoutShaderCapabilities) {
    MdlTexRecipe out[2];
    EXPECT_EQ(0u, MdlTexRecipesPixelShader(Material({{0}}), 0, nullptr, false, out));

    ASSERT_EQ(1u, MdlTexRecipesPixelShader(Material({{0}, {13, 0x1}}), 2, nullptr, false, out));
    EXPECT_EQ(0, out[0].blend[0]);  // sort 2, not translucent
    EXPECT_EQ((std::vector<std::vector<u32>>{{1, 0x603, 14, 14, 0x1}}), Stages(out[0]));
    ASSERT_EQ(1u, MdlTexRecipesPixelShader(Material({{0}, {13}}), 2, nullptr, true, out));
    EXPECT_EQ(7, out[0].blend[0]);

    ASSERT_EQ(1u, MdlTexRecipesPixelShader(Material({{0}, {13, 0x1}, {7, 0x2}}), 0, nullptr, false, out));
    EXPECT_EQ(2u, out[0].passCount);
    EXPECT_EQ(GR_TEXOP_BLEND, out[0].blend[1]);
    EXPECT_EQ((std::vector<std::vector<u32>>{
                  {1, 0xC03, 13, 14, 0x1}, {2, 3, 0, 21, 0x80002}, {1, 2, 16, 14, 0x80001}}),
              Stages(out[0]));

    MdlTexSetTextureLevel(1);
    ASSERT_EQ(1u, MdlTexRecipesPixelShader(Material({{0}, {13}, {3}, {13}}), 0, nullptr, false, out));
    EXPECT_EQ(3u, out[0].passCount);
    EXPECT_EQ(GR_TEXOP_ADD_ALPHA, out[0].blend[1]);  // op 3 blends as 4
    EXPECT_EQ(GR_TEXOP_MODULATE, out[0].blend[2]);
    EXPECT_EQ((std::vector<u32>{1, 2, 2}), std::vector<u32>(out[0].passStages, out[0].passStages + 3));
    EXPECT_EQ((std::vector<std::vector<u32>>{{1, 0xC03, 14, 14, 0},
                                             {2, 3, 0, 16, 0x80000},
                                             {1, 2, 16, 14, 0x80000},
                                             {3, 3, 0, 16, 0x80000},
                                             {1, 2, 16, 14, 0x80000}}),
              Stages(out[0]));
}

TEST_F(MdlTexRecipes, ARefusedPassesMaterialFallsToTheNextRecipe) {
    const u32 white = 0xFFFFFFFF;
    HGrTexture texture = GrTextureCreateColor(&white);
    MdlTexMaterialIn in = Material({{0}, {5, 0x22}});
    for (u32 i = 0; i < in.layers.count; ++i)
        in.layers.textures[i] = texture;
    MdlTexRecipe out[8];
    const u32 n = MdlTexRecipesTranslucent(in, out);

    for (u32 result : {(u32)DDI_RESULT_OK, (u32)DDI_RESULT_UNSUPPORTED}) {
        FakeGrDdiSetResult(DDI_CMD_VALIDATE_MATERIAL, result);
        u32 chosen = 99;
        HGrMaterial material = MdlTexRecipeCreate(out, n, &chosen);
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(result == DDI_RESULT_OK ? 0u : 1u, chosen) << result;
        HandleClose(material);
    }
    HandleClose(texture);
}

// Layers a file describes badly give nothing rather than reach the graphics
// layer's checks; the caller then falls back.
TEST_F(MdlTexRecipes, RecipesTheGraphicsLayerWouldRefuseGiveNothing) {
    const u32 white = 0xFFFFFFFF;
    HGrTexture texture = GrTextureCreateColor(&white);
    const auto build = [&](MdlTexMaterialIn in, u32* chosen) {
        for (u32 i = 0; i < in.layers.count; ++i)
            in.layers.textures[i] = texture;
        MdlTexRecipe out[8];
        const u32 n = MdlTexRecipesTranslucent(in, out);
        HGrMaterial material = MdlTexRecipeCreate(out, n, chosen);
        const bool made = material != nullptr;
        HandleCloseSafe(material);
        return made;
    };
    u32 chosen = 99;
    // Coordinate sets 2 and 1 skip set 0: the single pass cannot draw them.
    MdlTexMaterialIn skips = Material({{0}, {13}});
    skips.layers.texArray[0] = 2;
    EXPECT_TRUE(build(skips, &chosen));
    EXPECT_EQ(1u, chosen);
    EXPECT_FALSE(build(Material({}), &chosen));
    // The single pass clears the arguments; the layers as given must hold.
    EXPECT_TRUE(build(Material({{0, 0x20}}), &chosen));
    EXPECT_EQ(0u, chosen);
    const u32 cases[][2] = {
        {0x200000, 0},            // an identity texture without an op argument
        {0x20, 0},                // a colour argument without one
        {0x2, 0},                 // an op argument without an argument
        {0x2 | 0x20 | 0x8, 0},    // two colour arguments
        {0x100000 | 0x2 | 0x20, 0},  // DXT luminance with an op argument
        {0x200000 | 0x2 | 0x20, 1},
        {0x2 | 0x40, 1},
    };
    for (const auto& c : cases) {
        MdlTexRecipe layers;
        layers.kind = MDL_RECIPE_LAYERS_RAW;
        layers.stages = Material({{0, c[0]}}).layers;
        layers.stages.textures[0] = texture;
        HGrMaterial material = MdlTexRecipeCreate(&layers, 1);
        EXPECT_EQ(c[1] != 0, material != nullptr) << std::hex << c[0];
        HandleCloseSafe(material);
    }
    HandleClose(texture);
}

}  // namespace mdltexrecipe

namespace mdltexrecipe {

// Capabilities as a back end reports them for the mode in use.
void SetCaps(HGrDevice device, u32 caps) {
    GrDeviceSetMode(device, 0);
    GrDeviceSetModeMetric(device, 0, GR_METRIC_CAPS, caps);
}

// With pixel shaders the recipes draw with the built-in QMAT records; with
// material programs too, with the glow program. Either is a real material,
// so no later recipe is tried.
TEST_F(MdlTexRecipes, PixelShaderRecipesCreateTheBuiltInMaterials) {
    const u32 white = 0xFFFFFFFF;
    HGrTexture texture = GrTextureCreateColor(&white);
    auto material = [&](std::vector<L> layers) {
        MdlTexMaterialIn in = Material(layers);
        for (u32 i = 0; i < in.layers.count; ++i)
            in.layers.textures[i] = texture;
        return in;
    };
    struct Case {
        u32 level;
        std::vector<L> layers;
        u32 sort;
        bool translucent;
        u32 data;
    };
    const Case cases[] = {
        {1, {{0}, {13}}, 2, false, MDL_TEX_FX_LIT_BRIGHT},
        {0, {{0}, {13}}, 2, false, MDL_TEX_FX_LIT},
        {1, {{0}, {13}}, 2, true, MDL_TEX_FX_LIT_FADE_BRIGHT},
        {0, {{0}, {13}}, 0, false, MDL_TEX_FX_LIT_FADE},
        {1, {{0}, {13}, {14}}, 0, false, MDL_TEX_FX_LIT_DETAIL},
    };
    SetCaps(device, 0x8000);
    ASSERT_EQ(0x8000u, GrDeviceGetMetric(GR_METRIC_CAPS));
    std::vector<const void*> records;
    for (const Case& c : cases) {
        MdlTexSetTextureLevel(c.level);
        MdlTexRecipe out[2];
        ASSERT_EQ(1u, MdlTexRecipesPixelShader(material(c.layers), c.sort, nullptr, c.translucent, out)) << c.data;
        EXPECT_EQ(MDL_RECIPE_DATA, out[0].kind);
        EXPECT_EQ(c.data, out[0].dataIndex);
        u32 chosen = 99;
        HGrMaterial created = MdlTexRecipeCreate(out, 1, &chosen);
        ASSERT_NE(nullptr, created) << c.data;
        EXPECT_EQ(0u, chosen);
        EXPECT_TRUE(GrMaterialIsReady(created)) << c.data;
        HandleClose(created);
        records.push_back(MdlTexFx(c.data).data);
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records.end(), std::unique(records.begin(), records.end())) << "each case has a record of its own";
    // Three layers at level 0 have no record.
    MdlTexSetTextureLevel(0);
    MdlTexRecipe out[2];
    EXPECT_EQ(0u, MdlTexRecipesPixelShader(material({{0}, {13}, {14}}), 0, nullptr, false, out));

    SetCaps(device, 0x8200);
    ASSERT_EQ(1u, MdlTexRecipesPixelShader(material({{0}, {13}}), 2, nullptr, false, out));
    EXPECT_EQ(MDL_RECIPE_PROGRAM, out[0].kind);
    HGrMaterial glow = MdlTexRecipeCreate(out, 1);
    ASSERT_NE(nullptr, glow);
    HandleClose(glow);
    const char* const names[MDL_TEX_GLOW_CONSTANTS] = {
        "grConstColor", "mdlGlowExtrude", "grCamera",     "mdlGlowAnim",  "mdlGlowColor", "grZhot",
        "grViewProjT0", "grViewProjT1",   "grViewProjT2", "grViewProjT3", "grOne",        "grHalf"};
    for (u32 i = 0; i < MDL_TEX_GLOW_CONSTANTS; ++i)
        EXPECT_STREQ(names[i], MdlTexGlowConstant(i));
    MdlTexFxShutdown();
    HandleClose(texture);
}

}  // namespace mdltexrecipe
