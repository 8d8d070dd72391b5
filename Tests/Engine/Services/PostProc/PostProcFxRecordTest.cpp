// The effect records as the passes hand them over: each is QMAT data whose
// compiled-shader chunk holds one technique, "high", of one pass: the
// effect's textures sampled bilinear and clamped, source-alpha blending for
// the transfer and zoom blur only, and two GLSL programs whose constants are
// the passes' names. A second compiler checks the texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Gles3/GlTestGlslang.h"
#include "Engine/Services/PostProc/Private/PostProcFx.h"

namespace {

// Builds the word from single bytes, lowest first, so the data needs no alignment and the host's
// byte order does not matter.
u32 Word(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

// The chunk with the tag, or null.
const u8* FindChunk(const PostProcFxRecord& record, u32 tag) {
    // Chunks follow an 8-byte record header. Each has a tag word, a size word and its payload, and
    // the size leaves out those two words: a chunk at 8 with size 12 puts the next one at 28. The
    // loop condition makes sure both words lie inside the record before they are read. The result
    // points at the tag, not at the payload.
    const u8* data = static_cast<const u8*>(record.data);
    for (u32 at = 8; at + 8 <= record.bytes; at += 8 + Word(data + at + 4))
        if (Word(data + at) == tag)
            return data + at;
    return nullptr;
}

TEST(PostProcFxRecord, EachRecordIsOneHighPassOfTwoTextPrograms) {
    // The names a program may use. A constant outside the set fails the test; a name that no
    // program uses goes unnoticed.
    const std::set<std::string> names = {"BloomAmount", "BloomDimsInv", "BlurParams", "DistortAFT", "MotionBlur",
                                         "Levels", "PostProcSaturation", "ScreenDimsInv", "ScreenViewport",
                                         "PostProcTintColor", "PostProcTintColorComp", "TransferAmount", "ProjInv0",
                                         "ProjInv1", "ProjInv2", "ProjInv3", "ProjScale", "CameraPosition",
                                         "SsaoParams"};
    // A mask word with one bit for each state that is set, then one value for each bit: five words
    // for four states.
    const u32 bilinearClamped[] = {1u << SHADER_SS_ADDRESSU | 1u << SHADER_SS_ADDRESSV | 1u << SHADER_SS_MAGFILTER |
                                       1u << SHADER_SS_MINFILTER,
                                   SHADER_TADDRESS_CLAMP, SHADER_TADDRESS_CLAMP, SHADER_TEXF_LINEAR, SHADER_TEXF_LINEAR};
    std::vector<std::string> vertexTexts, pixelTexts;
    for (u32 fx = 0; fx < POST_FX_COUNT; ++fx) {
        SCOPED_TRACE(fx);
        const PostProcFxRecord record = PostProcFxGet((PostProcFx)fx);
        EXPECT_EQ(PostProcFxGet((PostProcFx)fx).data, record.data) << "the same address every call";
        // The header has to be there before its first word is read.
        ASSERT_GE(record.bytes, 8u);
        EXPECT_EQ(Word((const u8*)record.data), 0x54414D51u) << "QMAT";
        const u8* chunk = FindChunk(record, SHADERBIN_CHUNK_TAG);
        ASSERT_TRUE(chunk);
        BeShaderBin bin;
        // The size passed is what remains from the chunk to the end of the record: 480 bytes for a
        // chunk at 20 in a record of 500. The getters below work on the bin filled in here, so a
        // failure ends the test.
        ASSERT_TRUE(BeShaderBinValidate(chunk, record.bytes - (u32)(chunk - (const u8*)record.data), &bin));
        ASSERT_EQ(bin.techniqueCount, 1u);
        const BeShaderBinTechnique technique = BeShaderBinGetTechnique(bin, 0);
        EXPECT_EQ(technique.quality, 'h');
        ASSERT_EQ(technique.passCount, 1u);
        BeShaderBinPass pass;
        BeShaderBinGetPass(bin, 0, 0, &pass);

        // Relies on the combine effects standing together in the enum from ADD to DISTORT. They
        // read the scene and the bloom; the others have one source.
        const bool combine = fx >= POST_FX_COMBINE_ADD && fx <= POST_FX_COMBINE_DISTORT;
        ASSERT_EQ(pass.samplerCount, combine ? 2u : 1u);
        for (u32 s = 0; s < pass.samplerCount; ++s) {
            BeShaderBinSampler sampler;
            BeShaderBinGetSampler(bin, pass.samplers[s], &sampler);
            EXPECT_EQ(sampler.layer, s);
            EXPECT_EQ(std::vector<u32>(sampler.states, sampler.states + sampler.stateCount),
                      std::vector<u32>(std::begin(bilinearClamped), std::end(bilinearClamped)));
        }
        const bool blend = fx == POST_FX_TRANSFER || fx == POST_FX_ZOOM_BLUR;
        const std::vector<u32> states(pass.renderStates, pass.renderStates + pass.renderStateCount);
        // Two mask words, the second empty, then the values for source blend, destination blend
        // and enable. An opaque effect sets all three as well, to ONE, ZERO and 0.
        EXPECT_EQ(states, (std::vector<u32>{1u << SHADER_RS_SRCBLEND | 1u << SHADER_RS_DESTBLEND |
                                                1u << SHADER_RS_ALPHABLENDENABLE,
                                            0, blend ? SHADER_BLEND_SRCALPHA : SHADER_BLEND_ONE,
                                            blend ? SHADER_BLEND_INVSRCALPHA : SHADER_BLEND_ZERO, blend ? 1u : 0u}));

        // Ruled out before the loop uses the value to fetch a blob.
        ASSERT_NE(pass.vertexShader, SHADERBIN_NONE);
        for (const u32 shader : {pass.pixelShader, pass.vertexShader}) {
            const BeShaderBlob blob = BeShaderBinGetBlob(bin, shader);
            const char* text = nullptr;
            u32 length = 0;
            // The text is taken with its length, so it need not end in a zero byte.
            ASSERT_EQ(BeShaderBlobGetGlsl(blob.blob, &text, &length), SHADERBIN_BLOB_GLSL);
            (blob.isPixelShader ? pixelTexts : vertexTexts).emplace_back(text, length);
            for (u32 c = 0; c < blob.constCount; ++c)
                EXPECT_TRUE(names.count(BeShaderBlobGetConstName(blob.blob, c)))
                    << BeShaderBlobGetConstName(blob.blob, c);
        }
        // The texts were sorted by each blob's own flag, so this ties the flag to the slot the
        // pass uses.
        EXPECT_TRUE(BeShaderBinGetBlob(bin, pass.pixelShader).isPixelShader);
    }
    // All texts of a stage are checked together after the loop. An empty answer means no
    // complaint; otherwise the comparison prints it.
    EXPECT_EQ(GlTestGlslangCheck(pixelTexts, "frag"), "");
    EXPECT_EQ(GlTestGlslangCheck(vertexTexts, "vert"), "");
}

}  // namespace
