// Material shaders as the back ends read them through callback slot 23: the
// stage records of layered, pass and program shaders, the fallback pass, the
// flags the passes give, and material programs through slots 27 and 28.
#include "GrMatTestUtil.h"

namespace {

constexpr u32 NO_LOAD = GR_SHADER_NO_LOAD, TR = GR_SHADER_TRANSLUCENT, MIX = GR_SHADER_TRANSLUCENT_MIXED;

class GrMatShader : public GrMatTest {
protected:
    // The length comes from strlen, so the terminator is not part of the program and a zero byte
    // inside would cut it short. An empty name list is passed as count 0 with a null pointer.
    HGrMaterialProgram Program(u32 kind, const char* bytes, std::vector<const char*> names = {}) {
        return Keep(GrMaterialProgramCreate(kind, (u32)std::strlen(bytes), bytes, (u32)names.size(),
                                            names.empty() ? nullptr : names.data()));
    }
    // One stage per pass: {bufferOp, stage texture flags}, arrays and transforms 0.
    HGrMaterial OneStagePasses(const std::vector<std::pair<int, u32>>& passes, const int* texArray = nullptr) {
        std::vector<int> bufferOp, colorOp, alphaOp;
        std::vector<unsigned> stageCount, texArg, texFlags;
        std::vector<HGrTexture> textures;
        for (const auto& [op, flags] : passes) {
            bufferOp.push_back(op);
            stageCount.push_back(1);
            texArg.push_back(0x3);
            textures.push_back(Texture());
            colorOp.push_back(GR_TEXOP_LOAD);
            alphaOp.push_back(GR_TEXOP_LOAD);
            texFlags.push_back(flags);
        }
        return Keep(GrMaterialCreatePasses((u32)passes.size(), bufferOp.data(), stageCount.data(),
                                           (u32)passes.size(), texArg.data(), textures.data(), colorOp.data(),
                                           alphaOp.data(), texFlags.data(), texArray, nullptr, 0, 0));
    }
};
using GrMatShaderDeathTest = GrMatShader;

TEST_F(GrMatShader, LayeredPassesGetArgumentsCoordinatesAndTheirPassRecord) {
    // A record lists argument, colour op, alpha op, flags in hex, texture place, array, transform
    // and two program ids. A pass ends with a record of its own that holds the frame-buffer op
    // second, and a bar separates passes. The constant argument turns the load, 0, into a
    // modulate, 13, and the argument 1 into 257, which is 0x101. The wireframe layer's add, 3,
    // moves to its pass record while its stage becomes a load.
    const struct {
        const char* name;
        std::vector<u32> ops, flags;
        std::string passes;
    } cases[] = {
        {"load then modulate", {GR_TEXOP_LOAD, GR_TEXOP_MODULATE}, {0, 0},
         "1 0 16 0 0 0 -1 -1 -1; 1 13 16 0 1 0 -1 -1 -1; 0 0 24 0 -1 M -1 -1 -1; "},
        {"constant colour argument on the load", {GR_TEXOP_LOAD},
         {GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR},
         "257 13 16 a 0 0 -1 -1 -1; 0 0 24 0 -1 M -1 -1 -1; "},
        {"wireframe layer in a pass of its own", {GR_TEXOP_LOAD, GR_TEXOP_ADD}, {0, GR_TEXFLAG_WIREFRAME},
         "1 0 16 0 0 0 -1 -1 -1; 0 0 24 0 -1 M -1 -1 -1; | 1 0 16 400000 1 0 -1 -1 -1; 0 3 24 400000 -1 M -1 -1 -1; "},
    };
    for (const auto& c : cases) {
        std::vector<HGrTexture> textures;
        for (size_t i = 0; i < c.ops.size(); ++i)
            textures.push_back(Texture());
        // Arrays and transforms are null here, and the records then show array 0 and transform -1
        // for each layer.
        HGrMaterial material = Keep(GrMaterialCreate((u32)c.ops.size(), textures.data(), c.ops.data(),
                                                     c.flags.data(), nullptr, nullptr, 0, 0));
        EXPECT_EQ(Passes(Info(material).shaderId), c.passes) << c.name;
    }
}

TEST_F(GrMatShader, PassShaderRecordsCarryTheirBitsAndTheReversedBufferOpIsMapped) {
    // The stage arrays run on across passes: with counts 2 and 1, the first pass takes elements 0
    // and 1 and the second takes element 2. The reversed op comes back as 7, the op that the
    // translucency table names blend.
    const int bufferOp[2] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND_INVERSE_REVERSED};
    const unsigned stageCount[2] = {2, 1};
    const unsigned texArg[3] = {0x1, 0x402, 0x1};
    const HGrTexture textures[3] = {Texture(), nullptr, Texture()};
    const int colorOp[3] = {GR_TEXOP_LOAD, GR_TEXOP_MODULATE, GR_TEXOP_BUMP_ENV_MAP};
    const int alphaOp[3] = {GR_TEXOP_FIRST_EFFECT, GR_TEXOP_LOAD, GR_TEXOP_FIRST_EFFECT};
    const unsigned texFlags[3] = {0x80000, GR_TEXFLAG_PROCEDURAL, GR_TEXFLAG_TRANSFORM};
    const int texArray[3] = {0, -2, 1};
    // A transform index counts only with GR_TEXFLAG_TRANSFORM. Both 9s therefore read back as -1,
    // and the range is 4 + 1 = 5 rather than 10.
    const int texTransform[3] = {9, 9, 4};
    HGrMaterial material = Keep(GrMaterialCreatePasses(2, bufferOp, stageCount, 3, texArg, textures, colorOp,
                                                       alphaOp, texFlags, texArray, texTransform, 0, 0));
    const DrawInfo info = Info(material);
    EXPECT_EQ(Passes(info.shaderId),
              "1 0 16 80000 0 0 -1 -1 -1; 1026 13 0 1081000 -1 -2 -1 -1 -1; M 0 24 80000 -1 M M -1 -1; "
              "| 1 23 16 800800 1 1 4 -1 -1; M 7 24 0 -1 M M -1 -1; ");
    // The material mask is taken off first, so the comparison covers just the bits computed from
    // the passes. No GR_SHADER_NO_LOAD appears because the first pass loads.
    EXPECT_EQ(info.shaderFlags & ~GR_SHADER_FLAGS_MATERIAL_MASK,
              (u32)(GR_SHADER_BUMP_ENV_MAP | GR_SHADER_DIFFUSE | GR_SHADER_PROCEDURAL));
    EXPECT_EQ(info.sortOrder, 2u);
    EXPECT_EQ(Of(material)->m_textureSet->Count(), 2u) << "the stage without a texture takes no place";
    // The range is one more than the highest array index, here 1 + 1 = 2; the negative index of
    // the procedural stage does not count.
    EXPECT_EQ(IGrMaterialGetTexArrayRange(Of(material)), 2u);
    EXPECT_EQ(IGrMaterialGetTexTransformRange(Of(material)), 5u);
    // The fallback: diffuse colour drawn opaque, when a pass does not fit.
    EXPECT_EQ(Passes(info.shaderId, 1), "fallback 16 0 16 0 -1 -1 -1 -1 -1; 0 0 24 0 -1 -1 -1 -1 -1; ");
}

TEST_F(GrMatShader, PassShaderTranslucencyFollowsThePassOps) {
    constexpr u32 TEST = GR_TEXFLAG_ALPHA_TEST;
    // One loading pass, before or after the blend, clears both NO_LOAD and the translucent bits.
    // An alpha-tested blend keeps NO_LOAD but is not translucent, adds alone are translucent
    // without MIX, and a modulate after an add brings MIX in.
    const struct {
        const char* name;
        std::vector<std::pair<int, u32>> passes;
        u32 computed;
    } cases[] = {
        {"blend", {{7, 0}}, NO_LOAD | TR | MIX},
        {"blend of an alpha-tested stage", {{7, TEST}}, NO_LOAD},
        {"adds", {{3, 0}, {3, 0}}, NO_LOAD | TR},
        {"add then modulate", {{3, 0}, {13, 0}}, NO_LOAD | TR | MIX},
        {"cutout", {{1, 0}}, NO_LOAD},
        {"load then blend", {{0, 0}, {7, 0}}, 0},
        {"blend then load", {{7, 0}, {0, 0}}, 0},
        {"wireframe", {{0, GR_TEXFLAG_WIREFRAME}}, GR_SHADER_WIREFRAME},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Info(OneStagePasses(c.passes)).shaderFlags & ~GR_SHADER_FLAGS_MATERIAL_MASK, c.computed) << c.name;
}

TEST_F(GrMatShader, ProgramShaderRecordsNameTheirProgramsAndTexturesRunOn) {
    // The kind decides the type of id: kind 1 gives DDI_ID_PROGRAM2, and such a program goes in
    // the second list.
    HGrMaterialProgram pixel = Program(0, "abcd", {"grWorld", "tint"});
    HGrMaterialProgram second = Program(1, "efgh");
    const u32 pixelId = IGrMaterialProgramResolve(pixel)->GetId();
    const u32 secondId = IGrMaterialProgramResolve(second)->GetId();
    EXPECT_EQ(IGrMaterialProgramResolve(second)->GetType(), (u32)DDI_ID_PROGRAM2);
    const HGrMaterialProgram pixels[2] = {pixel, pixel};
    const HGrMaterialProgram seconds[2] = {nullptr, second};
    // The first pass takes two textures and the second one, so the last texture has place 2 in the
    // shared set rather than starting again at 0.
    const unsigned textureCount[2] = {2, 1};
    const HGrTexture textures[3] = {Texture(), Texture(), Texture()};
    const unsigned texFlags[3] = {GR_TEXFLAG_TRANSFORM, 0x800000, 0};
    const int texArray[3] = {1, -1, 0};
    const int texTransform[3] = {3, 0, 0};
    const int frameBlend[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD};
    HGrMaterial material = Keep(GrMaterialCreateWithProgram(2, pixels, seconds, textureCount, textures, texFlags,
                                                            texArray, texTransform, frameBlend, 0, 0));
    const DrawInfo info = Info(material);
    const std::string p = std::to_string(pixelId), s = std::to_string(secondId);
    // Program ids stand in the last two fields of a pass record, with -1 where the pass has no
    // second program. The stage given 0x800000 with array -1 reads back as 0x1800000.
    EXPECT_EQ(Passes(info.shaderId), "3 0 16 800 0 1 3 -1 -1; 3 0 16 1800000 1 -1 -1 -1 -1; M 0 24 0 -1 M M " + p +
                                         " -1; | 3 0 16 0 2 0 -1 -1 -1; M 3 24 0 -1 M M " + p + " " + s + "; ");
    EXPECT_EQ(info.shaderFlags & ~GR_SHADER_FLAGS_MATERIAL_MASK, (u32)GR_SHADER_BUMP_ENV_MAP);
    // These two bits lie inside the material mask, so the check above cannot see them and they
    // need one of their own.
    EXPECT_EQ(info.shaderFlags & (GR_SHADER_PROGRAM | GR_SHADER_SECOND_PROGRAM),
              (u32)(GR_SHADER_PROGRAM | GR_SHADER_SECOND_PROGRAM));
    EXPECT_EQ(IGrMaterialGetTexArrayRange(Of(material)), 2u);
    EXPECT_EQ(IGrMaterialGetTexTransformRange(Of(material)), 4u);
    // Creating the same material again must yield the same object, so identical descriptions are
    // shared.
    EXPECT_EQ(Of(Keep(GrMaterialCreateWithProgram(2, pixels, seconds, textureCount, textures, texFlags, texArray,
                                                  texTransform, frameBlend, 0, 0))),
              Of(material));

    // Translucency comes from the first pass's frame-buffer op.
    const int blends[2][1] = {{GR_TEXOP_ADD}, {GR_TEXOP_BLEND}};
    const u32 expected[2] = {TR, TR | MIX};
    for (u32 i = 0; i < 2; ++i) {
        const unsigned none = 0;
        const DrawInfo blended = Info(Keep(GrMaterialCreateWithProgram(1, &pixel, nullptr, &none, textures, nullptr,
                                                                       nullptr, nullptr, blends[i], 0, 0)));
        EXPECT_EQ(blended.shaderFlags & (TR | MIX), expected[i]);
        EXPECT_EQ(blended.sortOrder, 11u);
    }
}

TEST_F(GrMatShader, ProgramsAreSharedByBytesAndKindAndKeepTheirFirstNames) {
    HGrMaterialProgram first = Program(0, "code", {"a", "b"});
    // Bytes and kind alone identify a program, so this call gets the first object and its name "c"
    // is dropped. The callback below accordingly returns "a" and "b" for it.
    HGrMaterialProgram again = Program(0, "code", {"c"});
    HGrMaterialProgram otherKind = Program(2, "code", {"a", "b"});
    EXPECT_EQ(IGrMaterialProgramResolve(first), IGrMaterialProgramResolve(again));
    EXPECT_NE(IGrMaterialProgramResolve(first), IGrMaterialProgramResolve(otherKind));
    EXPECT_EQ(IGrMaterialProgramResolve(first)->m_constants, IGrMaterialProgramResolve(otherKind)->m_constants)
        << "equal name lists are one";
    const GrDdiCallbacks* callbacks = IGrDdiCallbacks();
    u32 bytes = 0, count = 0;
    const void* data = nullptr;
    const char* const* names = nullptr;
    callbacks->MaterialProgramGetData(IGrMaterialProgramResolve(again)->GetId(), &bytes, &data, &count, &names);
    // The size is asserted before four bytes are read, and the count before names is indexed,
    // since a wrong value would make those reads run out of bounds.
    ASSERT_EQ(bytes, 4u);
    EXPECT_EQ(std::string((const char*)data, 4), "code");
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(names[0], "a");
    EXPECT_STREQ(names[1], "b");
    HGrMaterialProgram bare = Program(1, "bare");
    // A program of kind 1 is read through the second callback. The variables still hold count 2
    // and the earlier name list, so 0 and null show that the callback writes them even when there
    // are no names.
    callbacks->MaterialProgramGetData2(IGrMaterialProgramResolve(bare)->GetId(), &bytes, &data, &count, &names);
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(names, nullptr);
}

TEST_F(GrMatShaderDeathTest, BrokenShadersStopWithTheirText) {
    // Array indices must run from 0 without gaps. Indices 0 and 2 set bits 1 and 4, together 5,
    // while a range of 3 requires (1 << 3) - 1 = 7, so the assertion fires.
    const int gap[2] = {0, 2};
    EXPECT_DEATH(OneStagePasses({{0, 0}, {3, 0}}, gap), "\\(1u << m_texArrayRange\\) - 1 == texArrayBits");
    // Programs and textures are made outside EXPECT_DEATH, so only the call under test can produce
    // the expected text. The patterns are regular expressions, hence the escaped brackets.
    HGrMaterialProgram pixel = Program(0, "abcd");
    const unsigned one = 1;
    // GR_TEXOPS is the first value past the valid ops, so it tests the exact upper bound.
    const int load = 0, none = GR_TEXOPS;
    const HGrTexture missing = nullptr;
    EXPECT_DEATH(GrMaterialCreateWithProgram(1, &pixel, nullptr, &one, &missing, nullptr, nullptr, nullptr, &load,
                                             0, 0),
                 "m_texture\\[layer\\]");
    // With no textures the missing one is never reached, which leaves the frame-buffer op as the
    // cause of the stop.
    const unsigned zero = 0;
    EXPECT_DEATH(GrMaterialCreateWithProgram(1, &pixel, nullptr, &zero, &missing, nullptr, nullptr, nullptr, &none,
                                             0, 0),
                 "stage->colorOp < GR_TEXOPS");
    HGrTexture texture = Texture();
    const int badOp = GR_TEXOPS;
    const unsigned arg = 1;
    EXPECT_DEATH(GrMaterialCreatePasses(1, &load, &one, 1, &arg, &texture, &badOp, &load, nullptr, nullptr, nullptr,
                                        0, 0),
                 "texColorOp\\[stage\\] < GR_TEXOPS");
    const GrDdiCallbacks* callbacks = IGrDdiCallbacks();
    u32 count[1] = {2}, flags = 0, targets = 0, last = 0;
    DdiStageDef stages[2];
    // Shader id 0 resolves to no object, so the callback stops on its pointer assertion instead of
    // filling the stages.
    EXPECT_DEATH(callbacks->MaterialGetPass(0, 0, count, stages, &flags, &targets, &last),
                 "Assertion: ptr");
}

}  // namespace
