// Layered materials: sort orders, the layers a shader stores after trimming
// and normalising, shader flags from material flags, translucency, sharing,
// readiness, and the texture ids and preloads the back ends see.
#include "GrMatTestUtil.h"

namespace {

struct Layers {
    std::vector<u32> ops;
    std::vector<u32> flags = {};
    std::vector<int> arrays = {};
    std::vector<int> transforms = {};
};

class GrMaterial : public GrMatTest {
protected:
    // Each layer on a new texture of its own.
    HGrMaterial Create(const Layers& layers, u32 materialFlags = 0, u32 sortOrder = 0) {
        std::vector<HGrTexture> textures;
        for (size_t i = 0; i < layers.ops.size(); ++i)
            textures.push_back(Texture());
        return Keep(GrMaterialCreate((u32)layers.ops.size(), textures.data(), layers.ops.data(),
                                     layers.flags.empty() ? nullptr : layers.flags.data(),
                                     layers.arrays.empty() ? nullptr : layers.arrays.data(),
                                     layers.transforms.empty() ? nullptr : layers.transforms.data(), materialFlags,
                                     sortOrder));
    }
    template <class T>
    static std::vector<T> Vec(const TArray<T>& array) {
        return std::vector<T>(array.begin(), array.end());
    }
};
using GrMaterialDeathTest = GrMaterial;

TEST_F(GrMaterial, SortOrderFollowsTheStencilFlagsAndTranslucencyAndBadOnesAreReplaced) {
    constexpr u32 OPAQUE = GR_TEXOP_LOAD, TRANSLUCENT = GR_TEXOP_BLEND;
    const struct {
        const char* name;
        u32 op, flags, asked, expected;
        const char16_t* log;
    } cases[] = {
        {"opaque default", OPAQUE, 0, 0, 2, nullptr},
        {"translucent default", TRANSLUCENT, 0, 0, 11, nullptr},
        {"stencil increment", TRANSLUCENT, 0x100000, 0, 12, nullptr},
        {"stencil decrement", OPAQUE, 0x200000, 0, 13, nullptr},
        {"stencil test", OPAQUE, 0x400000, 0, 14, nullptr},
        {"translucent asked 2", TRANSLUCENT, 0, 2, 11, u"Sort order 2 not valid for translucent material"},
        {"opaque asked 5", OPAQUE, 0, 5, 2, u"Sort order 5 not valid for opaque material"},
        {"opaque asked 13", OPAQUE, 0, 13, 13, nullptr},
        {"translucent asked 16", TRANSLUCENT, 0, 16, 16, nullptr},
        {"opaque asked 1", OPAQUE, 0, 1, 1, nullptr},
    };
    for (const auto& c : cases) {
        SvcLogCapture log;
        const DrawInfo info = Info(Create({{c.op}}, c.flags, c.asked));
        EXPECT_EQ(info.sortOrder, c.expected) << c.name;
        EXPECT_EQ(log.Count(u"Sort order"), c.log ? 1u : 0u) << c.name;
        if (c.log) {
            EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u) << c.name;
        }
        EXPECT_EQ((info.shaderFlags & GR_SHADER_SORT_FIRST) != 0, c.asked == 1) << c.name;
    }
}

TEST_F(GrMaterial, TrimDropsTheLayersUnderTheLastLoad) {
    const HGrTexture textures[3] = {Texture(), Texture(), Texture()};
    const u32 ops[3] = {GR_TEXOP_BLEND, GR_TEXOP_LOAD, GR_TEXOP_ADD};
    const u32 flags[3] = {0x80, 0x100, 0x2000};
    const int arrays[3] = {5, 1, 2};
    CIGrMaterial* material = Of(Keep(GrMaterialCreate(3, textures, ops, flags, arrays, nullptr, 0, 0)));
    const auto& n = material->m_shader->m_data->normal;
    EXPECT_EQ(Vec(n.texOp), (std::vector<u32>{GR_TEXOP_LOAD, GR_TEXOP_ADD}));
    EXPECT_EQ(Vec(n.texFlags), (std::vector<u32>{0x100, 0x2000}));
    EXPECT_EQ(Vec(n.texArray), (std::vector<int>{1, 2}));
    ASSERT_EQ(material->m_textureSet->Count(), 2u);
    EXPECT_EQ(material->m_textureSet->m_texture[0], IGrTextureResolve(textures[1], "tex"));
    EXPECT_EQ(material->m_textureSet->m_texture[1], IGrTextureResolve(textures[2], "tex"));
    EXPECT_EQ(material->m_shader->m_texArrayRange, 3u);
    EXPECT_EQ(material->m_sortOrder, 2u) << "the load makes it opaque";
}

TEST_F(GrMaterial, StoredLayersAreNormalised) {
    constexpr u32 TEST = GR_TEXFLAG_ALPHA_TEST, XF = GR_TEXFLAG_TRANSFORM;
    const struct {
        const char* name;
        Layers given;
        std::vector<u32> flags;
        std::vector<int> arrays, transforms;
        u32 texArrayRange, texTransformRange;
    } cases[] = {
        {"alpha test kept only where the alpha selects",
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15}, std::vector<u32>(12, TEST)},
         {0, TEST, TEST, 0, TEST, TEST, 0, TEST, TEST, 0, 0, 0},
         std::vector<int>(12, 0),
         std::vector<int>(12, -1),
         1,
         0},
        {"procedural coordinates",
         {{0, 3, 3}, {GR_TEXFLAG_PROCEDURAL, GR_TEXFLAG_PROCEDURAL, 0}, {-1, 3, -3}},
         {GR_TEXFLAG_PROCEDURAL | DDI_TEXFLAG_PROCEDURAL_3D, 0, DDI_TEXFLAG_PROCEDURAL_3D},
         {-1, 3, -3},
         {-1, -1, -1},
         4,
         0},
        {"transforms only with the transform flag",
         {{0, 3, 3}, {0, XF, XF}, {}, {5, 6, 2}},
         {0, XF, XF},
         {0, 0, 0},
         {-1, 6, 2},
         1,
         7},
    };
    for (const auto& c : cases) {
        const CIGrMaterialShader* shader = Of(Create(c.given))->m_shader;
        const auto& n = shader->m_data->normal;
        EXPECT_EQ(Vec(n.texOp), c.given.ops) << c.name;
        EXPECT_EQ(Vec(n.texFlags), c.flags) << c.name;
        EXPECT_EQ(Vec(n.texArray), c.arrays) << c.name;
        EXPECT_EQ(Vec(n.texTransform), c.transforms) << c.name;
        EXPECT_EQ(shader->m_texArrayRange, c.texArrayRange) << c.name;
        EXPECT_EQ(shader->m_texTransformRange, c.texTransformRange) << c.name;
    }
}

TEST_F(GrMaterial, MaterialFlagsBecomeShaderFlagsAndStayOnTheMaterial) {
    const struct {
        u32 materialFlags, shaderFlags;
    } cases[] = {
        {0, 0x4},
        {0x1, 0x2 | 0x4},
        {0x8, 0x20 | 0x4},
        {0x10, 0x40 | 0x4},
        {0x20, 0x80 | 0x4},
        {0x40, 0x100 | 0x4},
        {0x80, 0x10},
        {0x100, 0x4},
        {0x400, 0x800 | 0x20000000 | 0x4},
        {0x8000, 0x8000 | 0x20000000 | 0x4},
        {0x10000, 0x10000 | 0x4},
        {0x110000, 0x800000 | 0x4},
        {0x200000, 0x1000000 | 0x8},
        {0x200080, 0x1000000 | 0x10},
        {0x400000, 0x2000000 | 0x4},
        {0x2000000, 0x80000000 | 0x4},
    };
    for (const auto& c : cases) {
        const DrawInfo info = Info(Create({{GR_TEXOP_LOAD}}, c.materialFlags, 2));
        EXPECT_EQ(info.shaderFlags & GR_SHADER_FLAGS_MATERIAL_MASK, c.shaderFlags) << std::hex << c.materialFlags;
        EXPECT_EQ(info.materialFlags, c.materialFlags) << std::hex << c.materialFlags;
    }
    // Stencil flags stay only on shaders that blend in more than one way.
    EXPECT_EQ(Info(Create({{GR_TEXOP_LOAD}}, 0x20000 | 0x100, 2)).materialFlags, 0x100u);
    EXPECT_EQ(Info(Create({{GR_TEXOP_ADD, GR_TEXOP_MODULATE}}, 0x20000, 11)).materialFlags, 0x20000u);
}

TEST_F(GrMaterial, TranslucencyAndComputedFlagsFollowTheLayers) {
    constexpr u32 NO_LOAD = GR_SHADER_NO_LOAD, TR = GR_SHADER_TRANSLUCENT, MIX = GR_SHADER_TRANSLUCENT_MIXED;
    constexpr u32 TEST = GR_TEXFLAG_ALPHA_TEST;
    const struct {
        const char* name;
        Layers layers;
        u32 computed;  // the flags outside the material mask
    } cases[] = {
        {"load", {{0, 3}}, 0},
        {"blend over the frame", {{7}}, NO_LOAD | TR | MIX},
        {"blend, every layer alpha-tested", {{7, 7}, {TEST, TEST}}, NO_LOAD},
        {"blend, one layer blended", {{7, 7}, {TEST, 0}}, NO_LOAD | TR | MIX},
        {"adds only", {{3, 3}}, NO_LOAD | TR},
        {"modulate then add", {{13, 3}}, NO_LOAD | TR | MIX},
        {"first cutout", {{1, 3}}, NO_LOAD},
        {"last cutout", {{3, 2}}, NO_LOAD},
        {"wireframe", {{0, 3}, {0, GR_TEXFLAG_WIREFRAME}}, GR_SHADER_WIREFRAME},
        {"constant argument", {{0}, {GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR}}, 0x20000},
        {"DXTL", {{0}, {GR_TEXFLAG_DXTL}}, 0x40000},
        {"diffuse argument", {{0}, {GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_ALPHA}}, 0x80000},
        {"procedural -2", {{0}, {}, {-2}}, 0x100000},
        {"procedural -1", {{0}, {}, {-1}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Info(Create(c.layers, 0, 13)).shaderFlags & ~GR_SHADER_FLAGS_MATERIAL_MASK, c.computed) << c.name;
}

TEST_F(GrMaterial, EqualMaterialsAreOneObjectAndTexturesDoNotSplitTheShader) {
    const HGrTexture textures[2] = {Texture(), Texture()};
    const u32 ops[2] = {GR_TEXOP_LOAD, GR_TEXOP_MODULATE};
    HGrMaterial first = GrMaterialCreate(2, textures, ops, nullptr, nullptr, nullptr, 0x1, 0);
    HGrMaterial second = Keep(GrMaterialCreate(2, textures, ops, nullptr, nullptr, nullptr, 0x1, 0));
    EXPECT_EQ(Of(first), Of(second));
    CIGrTexture* objects[2] = {IGrTextureResolve(textures[0], "tex"), IGrTextureResolve(textures[1], "tex")};
    CIGrMaterial* object = IGrMaterialCreate(2, objects, ops, nullptr, nullptr, nullptr, 0x1, 0);
    EXPECT_EQ(object, Of(second)) << "the object-level call shares with the handle one";
    IGrMaterialRelease(object);
    HandleClose(first);
    const DrawInfo kept = Info(second);
    EXPECT_TRUE(IGrIdExists(DDI_ID_SHADER, kept.shaderId)) << "the other handle keeps it";

    const HGrTexture others[2] = {Texture(), Texture()};
    const DrawInfo other = Info(Keep(GrMaterialCreate(2, others, ops, nullptr, nullptr, nullptr, 0x1, 0)));
    EXPECT_EQ(other.shaderId, kept.shaderId);
    EXPECT_NE(other.textureSetId, kept.textureSetId);

    // A render target in a layer changes how the back end samples it.
    const u32 dims[2] = {16, 16};
    const HGrTexture target[2] = {Keep(GrTextureCreateRenderTarget(dims, 1)), Texture()};
    const DrawInfo onTarget = Info(Keep(GrMaterialCreate(2, target, ops, nullptr, nullptr, nullptr, 0x1, 0)));
    EXPECT_NE(onTarget.shaderId, kept.shaderId);
    EXPECT_EQ(static_cast<CIGrMaterialShader*>(IGrIdDeref(DDI_ID_SHADER, onTarget.shaderId))->m_renderTargetBits,
              1u);
}

TEST_F(GrMaterial, ColorMaterialsBlendUnlessOpaque) {
    const u32 opaque = 0xFF336699, seeThrough = 0x80336699;
    const DrawInfo a = Info(Keep(GrMaterialCreateColor(&opaque, 0x1, 0)));
    const DrawInfo b = Info(Keep(GrMaterialCreateColor(&seeThrough, 0x1, 0)));
    EXPECT_EQ(a.sortOrder, 2u);
    EXPECT_EQ(b.sortOrder, 11u);
    EXPECT_EQ(a.materialFlags, 0x1u);
    const DrawInfo plain = Info(Keep(GrMaterialCreateColorDefault(&opaque)));
    EXPECT_EQ(plain.materialFlags, 0u);
    EXPECT_EQ(plain.shaderId, Info(Keep(GrMaterialCreateColor(&opaque, 0, 0))).shaderId);
}

TEST_F(GrMaterial, ReadinessWaitsForTexturesOnlyWhenAsked) {
    const u32 cursorDims[2] = {8, 8};  // a cursor of the wrong size never becomes ready
    HGrTexture unready = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, cursorDims, 0, GR_TEXTURE_CURSOR));
    HGrTexture ready = Texture();
    const u32 op = GR_TEXOP_LOAD;
    EXPECT_TRUE(GrMaterialIsReady(Keep(GrMaterialCreate(1, &unready, &op, nullptr, nullptr, nullptr, 0, 0))));
    EXPECT_FALSE(GrMaterialIsReady(Keep(GrMaterialCreate(1, &unready, &op, nullptr, nullptr, nullptr, 0x2, 0))));
    HGrMaterial waiting = Keep(GrMaterialCreate(1, &ready, &op, nullptr, nullptr, nullptr, 0x2, 0));
    EXPECT_FALSE(Of(waiting)->m_textureSet->m_ready);
    EXPECT_TRUE(GrMaterialIsReady(waiting));
    EXPECT_TRUE(Of(waiting)->m_textureSet->m_ready) << "remembered on the set";
    FakeGrDdiTakeLog();
    EXPECT_TRUE(GrDeviceValidateMaterial(device, waiting));
    EXPECT_NE(FakeGrDdiTakeLog().find("VALIDATE_MATERIAL " + std::to_string(Info(waiting).shaderId)),
              std::string::npos);
    Of(waiting)->m_valid = false;
    EXPECT_FALSE(GrMaterialIsReady(waiting));
    EXPECT_FALSE(GrDeviceValidateMaterial(device, waiting)) << "an invalid material is refused";
    EXPECT_EQ(FakeGrDdiTakeLog(), "");
    Of(waiting)->m_valid = true;
}

TEST_F(GrMaterial, BackEndsReadTheTextureIdsAfterACopyOnWrite) {
    const u32 dims[2] = {4, 4};
    HGrTexture modifiable = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 0, 0));
    HGrTexture copy = Keep(GrTextureDuplicate(modifiable));
    HGrTexture plain = Texture();
    const HGrTexture textures[2] = {plain, copy};
    const u32 ops[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD};
    const DrawInfo info = Info(Keep(GrMaterialCreate(2, textures, ops, nullptr, nullptr, nullptr, 0, 0)));
    CIGrTexture* copyObject = IGrTextureResolve(copy, "tex");
    const u32 sharedId = IGrTextureGetId(copyObject);
    u32 count = 0;
    const u32* ids = nullptr;
    IGrDdiCallbacks()->TextureSetGetTextures(info.textureSetId, &count, &ids);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(ids[0], IGrTextureGetId(IGrTextureResolve(plain, "tex")));
    EXPECT_EQ(ids[1], sharedId);
    IGrTextureMakeUnique(copyObject);  // what a write through this handle does first
    ASSERT_NE(IGrTextureGetId(copyObject), sharedId);
    IGrDdiCallbacks()->TextureSetGetTextures(info.textureSetId, &count, &ids);
    EXPECT_EQ(ids[1], IGrTextureGetId(copyObject));
}

TEST_F(GrMaterial, DepthMarksTheTexturesForPreloadAtTheNextFlush) {
    const HGrTexture textures[2] = {Texture(), Texture()};
    const u32 ops[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD};
    HGrMaterial material = Keep(GrMaterialCreate(2, textures, ops, nullptr, nullptr, nullptr, 0, 0));
    IGrMaterialAddDepth(Of(material), deviceId, 0, 2.5f);
    GrDeviceFlush(device);
    u32 bits = 0;
    for (HGrTexture texture : textures) {
        const u32 id = IGrTextureGetId(IGrTextureResolve(texture, "tex"));
        ASSERT_LT(id, 32u);
        bits |= 1u << id;
    }
    char line[64];
    std::snprintf(line, sizeof line, "PRELOAD_TEXTURES 1 0x%x", bits);
    EXPECT_NE(FakeGrDdiTakeLog().find(line), std::string::npos) << line;
}

TEST_F(GrMaterialDeathTest, BrokenPreconditionsStopWithTheirText) {
    HGrTexture texture = Texture();
    const u32 ops[2] = {GR_TEXOP_LOAD, GR_TEXOP_FIRST_EFFECT};
    EXPECT_DEATH(GrMaterialCreate(2, &texture, ops, nullptr, nullptr, nullptr, 0, 0),
                 "texOp\\[layer\\] < GR_TEXOP_FIRST_EFFECT");
    EXPECT_DEATH(GrMaterialCreate(1, &texture, ops, nullptr, nullptr, nullptr, 0, GR_SORTS), "sortOrder < GR_SORTS");
    EXPECT_DEATH(GrMaterialCreate(0, &texture, ops, nullptr, nullptr, nullptr, 0, 0), "layerCount");
    const struct {
        u32 flags[2];
        const char* text;
    } badFlags[] = {
        {{GR_TEXFLAG_TEXTURE_IDENTITY, 0}, "GR_TEXFLAG_TEXTURE_IDENTITY"},
        {{GR_TEXFLAG_MODULATE_ARG, 0}, "!\\(flags & GR_TEXFLAG_OP_ARG_MASK\\) \\|\\|"},
        {{GR_TEXFLAG_ARG_DIFFUSE_COLOR, 0}, "!\\(flags & \\(GR_TEXFLAG_ARG_COLOR_MASK"},
        {{GR_TEXFLAG_MODULATE_ARG | 0x28, 0}, "MathLowBitValue\\(flags & GR_TEXFLAG_ARG_COLOR_MASK"},
        {{GR_TEXFLAG_MODULATE_ARG | 0x50, 0}, "MathLowBitValue\\(flags & GR_TEXFLAG_ARG_ALPHA_MASK"},
        {{GR_TEXFLAG_DXTL | GR_TEXFLAG_ADD_ARG | 0x20, 0}, "!\\(flags & GR_TEXFLAG_DXTL\\)"},
        {{GR_TEXFLAG_DXTL, GR_TEXFLAG_ADD_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA}, "!anyDxtl \\|\\| !anyConstant"},
    };
    const HGrTexture two[2] = {texture, Texture()};
    const u32 loadAdd[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD};
    for (const auto& c : badFlags)
        EXPECT_DEATH(GrMaterialCreate(2, two, loadAdd, c.flags, nullptr, nullptr, 0, 0), c.text);
    CIGrMaterial* material = Of(Keep(GrMaterialCreate(1, &texture, loadAdd, nullptr, nullptr, nullptr, 0, 0)));
    EXPECT_DEATH(IGrMaterialRelease(new CIGrMaterial(material->m_textureSet, material->m_shader, 0, 2)),
                 "prevCount");
}

}  // namespace
