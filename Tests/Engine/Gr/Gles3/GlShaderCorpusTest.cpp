// Every shader the two generators produce over the key spread, translated and
// compiled on Mesa and judged by glslangValidator: none may fall back to a
// default shader. Identical texts are compiled once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/GlTestGlslang.h"
#include "Engine/Gr/Gles3/GlTestShaderKey.h"
#include "Engine/Gr/Gles3/Private/GlShader.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"

namespace {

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

// Mesa skips compiling a text its shader cache has met before.
void DisableShaderCache() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
}

TEST(GlShaderCorpus, EveryServableVertexKeyTranslatesAndCompiles) {
    DisableShaderCache();
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    Batch batch{GL_VERTEX_SHADER};
    u32 keys = 0, skipped = 0, refused = 0;
    BeShaderGenEnumerateKeys([&](const BeShaderGenKey& key) {
        if (!BeShaderGenKeyFitsFormat(key)) {
            ++skipped;
            return;
        }
        ++keys;
        IGlText text;
        const GlTestKeyResult result = GlTestShaderKeyText(key, &text);
        if (result == GL_TEST_KEY_REFUSED) {
            ++refused;  // more constant registers than the generator may take
            return;
        }
        EXPECT_EQ(result, GL_TEST_KEY_TEXT) << std::hex << "key 0x" << key.lightKey << " format 0x" << key.fvf
                                            << "\n" << IGlTextPtr(&text);
        if (result == GL_TEST_KEY_TEXT)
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
    DisableShaderCache();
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
