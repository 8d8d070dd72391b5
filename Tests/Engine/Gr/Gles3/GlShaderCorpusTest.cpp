// Every shader the two generators produce over the key spread, translated and
// compiled on Mesa and judged by glslangValidator: none may fall back to a
// default shader. Identical texts are compiled once.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/BackEnd/BeShaderGenKeys.h"
#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/GlTestGlslang.h"
#include "Engine/Gr/Gles3/Private/GlShader.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"

namespace {

bool TangentSpaceSource(u32 source) {
    return source == BE_TEXSRC_EYE_DIR || source == BE_TEXSRC_HALF_ANGLE || source == BE_TEXSRC_LIGHT_DIR ||
           source == BE_TEXSRC_NORMAL;
}

// Decided from the key, not from the stream, so that a stream reading an
// input its key does not ask for still fails: the normal is read by a lit
// key weighted by the view factor, by a normal source and by a reflection;
// the tangent frame (tangent, bitangent and normal) by a direction, normal
// or reflection taken in tangent space. Lighting without a normal, and
// coordinate sets the format lacks, fall back to constants by design.
bool FormatCarriesWhatKeyReads(const BeShaderGenKey& key) {
    const bool lit = key.lightKey & (BE_LIGHTKEY_DIFFUSE | BE_LIGHTKEY_DUAL_LIGHTING);
    bool normal = lit && (key.lightKey & BE_LIGHTKEY_VIEW_FACTOR);
    bool frame = false;
    for (u32 i = 0; i < key.texGenCount; ++i) {
        const u32 word = key.texGen[i];
        if (word == BE_TEXGEN_NONE || word == BE_TEXSRC_DEPTH)
            continue;
        const u32 source = word & BE_TEXGEN_INDEX_MASK;
        const u32 space = (word & BE_TEXGEN_SPACE_MASK) >> BE_TEXGEN_SPACE_SHIFT;
        const bool reflect = word & BE_TEXGEN_REFLECT;
        normal |= source == BE_TEXSRC_NORMAL || reflect;
        frame |= space == BE_SPACE_TANGENT && (TangentSpaceSource(source) || reflect);
    }
    const bool hasNormal = key.fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT_FRAME);
    const bool hasFrame = (key.fvf & GR_FVF_TANGENT_FRAME) ||
                          ((key.fvf & GR_FVF_NORMAL) && (key.fvf & GR_FVF_TANGENT) && (key.fvf & GR_FVF_BITANGENT));
    return (!normal || hasNormal) && (!frame || hasFrame);
}

// The distinct texts of one stage; glslang judges them in the background
// while Mesa compiles them one by one on the current context.
struct Batch {
    GLenum type;
    std::set<std::string> seen;
    std::vector<std::string> texts;

    void Add(const std::string& text) {
        if (seen.insert(text).second)
            texts.push_back(text);
    }
    void Check() {
        auto glslang = std::async(std::launch::async, [this] {
            return GlTestGlslangCheck(texts, type == GL_VERTEX_SHADER ? "vert" : "frag");
        });
        u32 failures = 0;
        for (const std::string& text : texts) {
            const GLuint shader = IGlShaderCompile(type, (u32)text.size(), text.c_str());
            if (!shader && ++failures <= 3)
                ADD_FAILURE() << "Mesa refused:\n" << text;
            glDeleteShader(shader);
        }
        EXPECT_EQ(failures, 0u);
        EXPECT_EQ(glslang.get(), "");
    }
};

TEST(GlShaderCorpus, EveryServableVertexKeyTranslatesAndCompiles) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    Batch batch{GL_VERTEX_SHADER};
    u32 keys = 0, skipped = 0, refused = 0;
    BeShaderGenEnumerateKeys([&](const BeShaderGenKey& key) {
        if (!FormatCarriesWhatKeyReads(key)) {
            ++skipped;
            return;
        }
        ++keys;
        TGrowArray<u32> tokens, constMap;
        if (!IGlShaderGenVertex(&tokens, &constMap, key.lightKey, key.fvf, key.texGenCount, key.texGen,
                                key.boneCount)) {
            ++refused;  // more constant registers than the generator may take
            return;
        }
        std::vector<const char*> names;
        std::vector<u32> ranges;
        for (u32 i = 0; i + 1 < constMap.Count(); i += 2) {
            names.push_back(BuiltinConstantName(constMap[i]));
            ranges.push_back(constMap[i + 1]);
        }
        IGlGlslTranslator state;
        IGlGlslTranslatorInit(&state, (u32)names.size(), names.data(), ranges.data(), key.fvf, 0, 0);
        IGlText text;
        const u32 type = IGlGlslTranslate(&state, tokens.Ptr(), tokens.Count(), &text);
        const bool failed = state.failed;
        IGlGlslTranslatorDestroy(&state);
        EXPECT_FALSE(failed) << std::hex << "key 0x" << key.lightKey << " format 0x" << key.fvf << "\n"
                             << IGlTextPtr(&text);
        EXPECT_EQ(type, (u32)GL_GLSL_SHADER_VERTEX);
        if (!failed)
            batch.Add(IGlTextPtr(&text));
    });
    // The spread must keep most of its keys, and the generator refuses few.
    EXPECT_GT(keys, 2000u);
    EXPECT_GT(skipped, 0u);
    EXPECT_LT(refused, keys / 20);
    batch.Check();
}

struct Stage {
    u32 colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2, coordSet;
};

void AppendStage(TGrowArray<u32>* words, const Stage& s) {
    ShaderStateSet set{};
    set.Set(SHADER_TSS_COLOROP, s.colourOp);
    set.Set(SHADER_TSS_COLORARG1, s.colourArg1);
    set.Set(SHADER_TSS_COLORARG2, s.colourArg2);
    set.Set(SHADER_TSS_ALPHAOP, s.alphaOp);
    set.Set(SHADER_TSS_ALPHAARG1, s.alphaArg1);
    set.Set(SHADER_TSS_ALPHAARG2, s.alphaArg2);
    set.Set(SHADER_TSS_TEXCOORDINDEX, s.coordSet);
    set.AppendTo(words, 1);
    words->Add(0);  // empty sampler list
}

TEST(GlShaderCorpus, EveryStageOperationAndArgumentPairCompiles) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    // Every operation the stage lists can carry, disable aside (a counted
    // stage never disables); every argument source, with the modifiers
    // walked along so each pairing meets each of them.
    std::vector<u32> ops;
    for (u32 op = 0; op <= 26; ++op)
        if (op != SHADER_TOP_DISABLE)
            ops.push_back(op);
    const u32 sources[] = {SHADER_TA_DIFFUSE, SHADER_TA_CURRENT, SHADER_TA_TEXTURE, SHADER_TA_TFACTOR,
                           SHADER_TA_CONSTANT};
    const u32 modifiers[] = {0, SHADER_TA_COMPLEMENT, SHADER_TA_ALPHAREPLICATE,
                             SHADER_TA_COMPLEMENT | SHADER_TA_ALPHAREPLICATE};
    Batch batch{GL_FRAGMENT_SHADER};
    u32 walk = 0, keys = 0;
    for (u32 op : ops)
        for (u32 arg1 : sources)
            for (u32 arg2 : sources) {
                const u32 m1 = modifiers[walk % 4], m2 = modifiers[(walk / 4) % 4];
                const u32 alphaOp = ops[walk % ops.size()];
                // The pair on stage 0, where the current value is the
                // vertex colour, and on a stage after a bump stage.
                const Stage first{op, arg1 | m1, arg2 | m2, alphaOp, arg2 | m1, arg1 | m2, walk % 8};
                const Stage bump{SHADER_TOP_BUMPENVMAP, SHADER_TA_TEXTURE, SHADER_TA_CURRENT,
                                 SHADER_TOP_BUMPENVMAP, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, 1};
                const Stage last{op, arg1 | m2, arg2 | m1, alphaOp, arg1, arg2, 7 - walk % 8};
                TGrowArray<u32> one, three;
                AppendStage(&one, first);
                one.Add(0);
                one.Add(0);
                AppendStage(&three, first);
                AppendStage(&three, bump);
                AppendStage(&three, last);
                three.Add(0);
                three.Add(0);
                // Coordinate flips, projections, the vertex colour and the
                // half-texel shift walked along the keys.
                for (const TGrowArray<u32>* words : {&one, &three}) {
                    const IGlFragmentKey key{walk & 0x7F, (walk >> 3) & 0x7F, walk & 1,
                                             (walk & 2) ? (u32)GL_PASS_HALF_TEXEL : 0u, words->Count(), words->Ptr()};
                    IGlText text;
                    ++keys;
                    const bool ok = IGlShaderGenFragmentText(&text, key);
                    EXPECT_TRUE(ok) << "op " << op << " args " << arg1 << ", " << arg2;
                    if (ok)
                        batch.Add(IGlTextPtr(&text));
                }
                ++walk;
            }
    EXPECT_GT(batch.texts.size(), keys / 2);
    batch.Check();
}

}  // namespace
