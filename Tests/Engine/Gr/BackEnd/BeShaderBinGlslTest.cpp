// Shader blobs that carry GLSL text: the writer's blob reads back as text
// with its constants, token programs stay token programs, and a text comment
// that is malformed is told apart, for the back end to refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

// The blob in a chunk beside a plain pixel program that its pass draws with,
// checked the way back ends check chunks.
struct OneBlob {
    // The blob found below refers to bytes in this vector, so the vector must live unchanged for
    // as long as the blob is read.
    std::vector<u8> chunk;
    BeShaderBlob blob{};
    bool valid = false;

    explicit OneBlob(const MatWriteShaderBlob& shader) {
        MatWriteShaderBinDesc desc;
        // The shader under test is at index 1, away from the pass, so it may be a vertex shader
        // too: a pass whose pixel shader index names a vertex shader would make the chunk invalid.
        desc.shaders = {{{0xFFFF0200, 0x0000FFFF}, {}}, shader};
        MatWritePass pass;
        desc.techniques = {{"high", 0, {pass}}};
        chunk = MatWriteShaderBin(desc);
        BeShaderBin bin;
        // A constructor cannot use ASSERT macros, so the outcome is kept for the test to check.
        // When it is false, blob stays zeroed and Kind must not be called.
        valid = BeShaderBinValidate(chunk.data(), chunk.size(), &bin);
        if (valid)
            blob = BeShaderBinGetBlob(bin, 1);
    }
    // Writes to text just when the reader hands out a pointer, so a caller can preset the string
    // and see whether it was touched. The length leaves out the terminator.
    BeShaderBlobKind Kind(std::string* text = nullptr) const {
        const char* at = nullptr;
        u32 length = 0;
        const BeShaderBlobKind kind = BeShaderBlobGetGlsl(blob.blob, &at, &length);
        if (text && at)
            *text = std::string(at, length);
        return kind;
    }
};

TEST(BeShaderBinGlsl, ATextBlobReadsBackWithItsConstants) {
    // Lengths around the word boundary: the terminator may need a word of its own.
    for (const std::string text : {"a", "abc", "abcd", "#version 300 es\nvoid main() {}\n"}) {
        SCOPED_TRACE(text);
        // With its terminator "abc" fills one word exactly, while "abcd" needs a second word for
        // the zero byte.
        OneBlob one(MatWriteGlslBlob(true, text, {"ScreenDimsInv", "BloomAmount"}));
        ASSERT_TRUE(one.valid);
        EXPECT_TRUE(one.blob.isPixelShader);
        std::string read;
        EXPECT_EQ(one.Kind(&read), SHADERBIN_BLOB_GLSL);
        EXPECT_EQ(read, text);
        ASSERT_EQ(one.blob.constCount, 2u);
        EXPECT_STREQ(BeShaderBlobGetConstName(one.blob.blob, 1), "BloomAmount");
        // Constants are numbered in list order: the second has 1 in the low half, and the high
        // half is its register count, also 1.
        EXPECT_EQ(BeShaderBlobGetConstWord(one.blob.blob, 1), 0x00010001u);
    }
    // A vertex blob without constants is still text: the kind does not depend on the shader's type
    // or on its constants.
    OneBlob vertex(MatWriteGlslBlob(false, "x", {}));
    ASSERT_TRUE(vertex.valid);
    EXPECT_FALSE(vertex.blob.isPixelShader);
    EXPECT_EQ(vertex.Kind(), SHADERBIN_BLOB_GLSL);
}

TEST(BeShaderBinGlsl, MalformedTextIsToldApartFromTokenPrograms) {
    // The edits below rely on the token layout: word 0 is the version, word 1 the comment token
    // with its length in the high half, word 2 the tag, the text starts at word 3, and the end
    // token is last.
    const MatWriteShaderBlob good = MatWriteGlslBlob(true, "void main() {}", {});
    struct Case {
        const char* name;
        std::function<void(std::vector<u32>&)> edit;
        BeShaderBlobKind kind;
    };
    const Case cases[] = {
        {"token program", [](std::vector<u32>& t) { t = {0xFFFF0200, 0x0000FFFF}; }, SHADERBIN_BLOB_TOKENS},
        {"comment of another tag", [](std::vector<u32>& t) { t[2] = 0x54584554; }, SHADERBIN_BLOB_TOKENS},
        {"version token alone", [](std::vector<u32>& t) { t.resize(1); }, SHADERBIN_BLOB_TOKENS},
        {"no end token", [](std::vector<u32>& t) { t.back() = 0; }, SHADERBIN_BLOB_GLSL_BAD},
        {"tokens after the end", [](std::vector<u32>& t) { t.push_back(0x0000FFFF); }, SHADERBIN_BLOB_GLSL_BAD},
        {"comment longer than the blob", [](std::vector<u32>& t) { t[1] = 0xFFFE | 0x7FFF0000; },
         SHADERBIN_BLOB_GLSL_BAD},
        {"comment of the tag alone", [](std::vector<u32>& t) { t = {t[0], 0xFFFE | 1u << 16, t[2], 0x0000FFFF}; },
         SHADERBIN_BLOB_GLSL_BAD},
        {"no terminator", [](std::vector<u32>& t) {
             // Fills every text word with non-zero bytes and stops short of the end token, so the
             // missing terminator is the one thing wrong.
             for (size_t i = 3; i + 1 < t.size(); ++i)
                 t[i] = 0x41414141;
         }, SHADERBIN_BLOB_GLSL_BAD},
        {"empty text", [](std::vector<u32>& t) { t[3] = 0; }, SHADERBIN_BLOB_GLSL_BAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy, so no edit carries over into the next.
        MatWriteShaderBlob shader = good;
        c.edit(shader.tokens);
        OneBlob one(shader);
        // Chunk validation does not look into the text comment; telling bad text apart is left to
        // BeShaderBlobGetGlsl. A back end therefore has to check the kind even for a valid chunk.
        ASSERT_TRUE(one.valid) << "the chunk itself stays well-formed";
        std::string text = "unset";
        EXPECT_EQ(one.Kind(&text), c.kind);
        // Both other kinds, token programs and malformed text, must leave the output pointer
        // unset.
        if (c.kind != SHADERBIN_BLOB_GLSL) {
            EXPECT_EQ(text, "unset") << "no text handed out";
        }
    }
}

TEST(BeShaderBinGlsl, ConstantsAreTheUniformLinesInTheirOrder) {
    const std::string text =
        "uniform vec4 ScreenDimsInv;\n"
        "uniform sampler2D s_tex0;\n"
        "  uniform vec4 Indented;\n"
        "uniform vec4 BloomAmount;\n"
        "// uniform vec4 Commented;\n"
        "uniform vec4 Array[2];\n"
        "uniform vec4 BloomAmount2;";
    // A line counts when it starts in the first column with "uniform vec4", a name and a
    // semicolon. Samplers, arrays, indented and commented lines drop out, and the last line counts
    // without a newline.
    EXPECT_EQ(MatWriteGlslConstants(text), (std::vector<std::string>{"ScreenDimsInv", "BloomAmount", "BloomAmount2"}));
}

TEST(BeShaderBinGlsl, ABlendedEffectSortsTranslucentAndAGlesOnlyTechniqueSkipsDirect3D9) {
    for (const bool blend : {false, true}) {
        SCOPED_TRACE(blend);
        MatWriteEffectDesc desc;
        desc.pixelText = "#version 300 es\nvoid main() {}\n";
        desc.alphaBlend = blend;
        desc.technique = "medium";
        desc.versions = MATWRITE_GLES_ONLY;
        const std::vector<u8> record = MatWriteEffect(desc);
        // The header chunk follows the signature and version words.
        ASSERT_GT(record.size(), 22u);
        // The chunk's tag and size take bytes 8 to 15, so its body starts at 16 and the two checks
        // below read body bytes 3 and 4.
        EXPECT_EQ(MatWriteGet32(record, 8), 0x544D5247u);
        EXPECT_EQ(record[19], blend ? 8 : 1) << "sort code";
        EXPECT_EQ(record[20] & 0x80, blend ? 0x80 : 0) << "translucent header flag";

        const u8* chunk = nullptr;
        // Steps from chunk to chunk: the size word leaves out the tag and size themselves, hence
        // the 8 added to it.
        for (u32 at = 8; at + 8 <= record.size(); at += 8 + MatWriteGet32(record, at + 4))
            if (MatWriteGet32(record, at) == MATWRITE_TAG_SHADERBIN)
                chunk = record.data() + at;
        ASSERT_TRUE(chunk);
        BeShaderBin bin;
        ASSERT_TRUE(BeShaderBinValidate(chunk, record.data() + record.size() - chunk, &bin));
        // The OpenGL ES 3 device takes every technique; a Direct3D 9 adapter
        // of shader model 3 is below this one.
        EXPECT_EQ(BeShaderBinChooseTechnique(bin, 3, 1, nullptr), 0u);
        // A null version pair skips the version check, so the one technique, "medium", is taken at
        // quality 3 and at quality 2.
        EXPECT_EQ(BeShaderBinChooseTechnique(bin, 2, 1, nullptr), 0u);
        // The vertex shader version comes first, then the pixel shader version.
        const u32 d3d9[2] = {0xFFFE0300, 0xFFFF0300};
        EXPECT_EQ(BeShaderBinChooseTechnique(bin, 3, 1, d3d9), (u32)SHADERBIN_NONE);
    }
}

}  // namespace
