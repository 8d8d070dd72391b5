/*
 * Drives the fragment shader generator with hand-built state words and checks the result at three
 * depths: the exact text, acceptance by Mesa and glslangValidator, and the colour of a drawn
 * pixel. PassWords packs stages into a flat word stream, Generate wraps that stream in an
 * IGlFragmentKey and returns the text, and Body or Declarations cut out the part a test compares.
 * Malformed streams bypass PassWords and go in as raw vectors. Tests that compile or draw create a
 * GlTestContext first and keep it alive until they end.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/GlTestGlslang.h"

namespace {

using StateList = std::initializer_list<std::pair<u32, u32>>;

// The words of a pass: per stage its texture-stage list and an empty sampler
// list, then the empty stage that ends it.
struct PassWords {
    // Each list is a mask word with one bit per state present, then one value per set bit. Stage
    // and sampler lists alternate, so {0x60, a, b} is one list with bits 5 and 6 set and their two
    // values.
    TGrowArray<u32> words;

    // The states go through ShaderStateSet, which builds the mask, while the sampler words are
    // appended raw: the caller must supply a mask and exactly as many values as it has bits. The
    // default {0} is an empty list. A state left out stays absent from the words and takes its
    // default in the generator.
    PassWords& Stage(StateList states, std::initializer_list<u32> sampler = {0}) {
        ShaderStateSet set{};
        for (auto& [state, value] : states)
            set.Set(state, value);
        set.AppendTo(&words, 1);
        for (u32 word : sampler)
            words.Add(word);
        // Returning a reference lets calls chain on a temporary. That temporary dies at the end of
        // the full expression, so a chain must be consumed or moved from within it.
        return *this;
    }
    // Appends an empty stage list and an empty sampler list. From stage 1 on, an unset colour
    // operation means disable, so this ends the pass. On stage 0 an unset one means modulate, so
    // at least one Stage call has to come first.
    PassWords& End() {
        words.Add(0);
        words.Add(0);
        return *this;
    }
};

// The argument order differs from the key's: flags come first here because most tests vary only
// those, while the key takes flip and proj before them. With flags 0 the vertex colour is absent
// and diffuse reads as white.
std::string Generate(const PassWords& pass, u32 flags = 0, u32 flip = 0, u32 proj = 0, u32 passFlags = 0) {
    // The key only points at the words of pass, which therefore have to outlive the generator
    // call. A refusal becomes the marker "<failed>", which no expected text matches, so a
    // comparison fails and shows it.
    IGlText text;
    const IGlFragmentKey key{flip, proj, flags, passFlags, pass.words.Count(), pass.words.Ptr()};
    if (!IGlShaderGenFragmentText(&text, key))
        return "<failed>";
    return IGlTextPtr(&text);
}

// The statements of main, before the epilogue.
std::string Body(const std::string& text) {
    // Both markers must be present. The lean form has no alpha test comment, so its text would
    // give "<no body>" here.
    size_t from = text.find("void main() {\n");
    size_t to = text.find("    // Handle alpha testing\n");
    if (from == std::string::npos || to == std::string::npos)
        return "<no body>";
    // 14 is the length of "void main() {\n", so the result starts at the first statement.
    from += 14;
    return text.substr(from, to - from);
}

// Returns what lies between the uniform block and main: samplers, inputs and the output. The
// opening marker is kept in the result, so expected strings begin with "gr_fragmentRenderState;".
std::string Declarations(const std::string& text) {
    size_t from = text.find("gr_fragmentRenderState;\n");
    size_t to = text.find("void main() {\n");
    if (from == std::string::npos || to == std::string::npos)
        return "<no declarations>";
    return text.substr(from, to - from);
}

// One stage with no states set, with the vertex colour: the whole text. An
// unset state is the device default the stage lists leave out, so stage 0's
// alpha is its texel's (select arg 1), not modulated by the vertex alpha.
const char s_singleStageText[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "layout (std140) uniform GlFragmentRenderState {\n"
    "    vec4  textureFactor;\n"
    "    vec4  fogColor;\n"
    "    vec4  samplerBiases[2];\n"
    "    vec4  bumpEnvMat[8];\n"
    "    vec4  discardSettings;\n"
    "} gr_fragmentRenderState;\n"
    "uniform highp sampler2DShadow s_fragmentDepth;\n"
    "uniform sampler2D s_tex0;\n"
    "in vec4 v_fog;\n"
    "in vec4 v_output0;\n"
    "in vec4 v_texcoord0;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    vec4 s0 = texture(s_tex0, v_texcoord0.xy);\n"
    "    s0.rgb = (s0.rgb) * (v_output0.rgb);\n"
    "    s0.a = (s0.a);\n"
    "    fragColor = s0;\n"
    "    // Handle alpha testing\n"
    "    if (gr_fragmentRenderState.discardSettings.x != 0.0) {\n"
    "        float alphaOff = fragColor.a - gr_fragmentRenderState.discardSettings.y;\n"
    "        int alphaSide = alphaOff < -1.0e-5 ? 1 : alphaOff > 1.0e-5 ? 4 : 2;\n"
    "        if ((int(gr_fragmentRenderState.discardSettings.w) & alphaSide) == 0) {\n"
    "            discard;\n"
    "        }\n"
    "    }\n"
    "    // Handle fragment depth testing\n"
    "    if (gr_fragmentRenderState.discardSettings.z != 0.0) {\n"
    "        vec2 depthUV = gl_FragCoord.xy / vec2(textureSize(s_fragmentDepth, 0));"
    "        float fragmentCompare = texture(s_fragmentDepth, vec3(depthUV, gl_FragCoord.z));\n"
    "        if (fragmentCompare == 0.0) {\n"
    "            discard;\n"
    "        }\n"
    "    }\n"
    "    // Handle fog shading\n"
    "    if (gr_fragmentRenderState.fogColor.r >= 0.0) {\n"
    "       fragColor.rgb = mix(gr_fragmentRenderState.fogColor.rgb, fragColor.rgb, clamp(v_fog.x, 0.0, 1.0));\n"
    "    }\n"
    "}\n";

// Pins the complete text once, so the other tests can compare fragments of it. A deliberate change
// to the header, the uniform block or the epilogue has to be made in s_singleStageText too.
TEST(GlShaderGenTss, SingleStageWithNoStatesIsTheWholeText) {
    EXPECT_EQ(Generate(PassWords().Stage({}).End(), IGL_FRAGMENT_FLAG_DIFFUSE), s_singleStageText);
    // Without the vertex colour, diffuse is white and no v_output0 comes in.
    std::string white = Generate(PassWords().Stage({}).End(), 0);
    // Stage 0 multiplies its texel by the current value, which on stage 0 is the diffuse colour.
    // Without the flag that factor is written as vec4(1.0) and the multiplication stays in the
    // text.
    EXPECT_EQ(Body(white),
              "    vec4 s0 = texture(s_tex0, v_texcoord0.xy);\n"
              "    s0.rgb = (s0.rgb) * (vec4(1.0).rgb);\n"
              "    s0.a = (s0.a);\n"
              "    fragColor = s0;\n");
    // Searches the whole text, so a leftover declaration of v_output0 would fail as well as a use
    // of it.
    EXPECT_EQ(white.find("v_output0"), std::string::npos);
}

// The lean form is the whole text without the fog input and the epilogue.
TEST(GlShaderGenTss, LeanFormDropsFogInputAndEpilogue) {
    // The expected lean text is derived from the full one, so the two forms are held together even
    // when the shared part changes.
    std::string full = Generate(PassWords().Stage({}).End(), IGL_FRAGMENT_FLAG_DIFFUSE);
    const std::string lean =
        Generate(PassWords().Stage({}).End(), IGL_FRAGMENT_FLAG_DIFFUSE | IGL_FRAGMENT_FLAG_LEAN);
    const size_t fog = full.find("in vec4 v_fog;\n");
    ASSERT_NE(fog, std::string::npos);
    // 15 is the length of "in vec4 v_fog;\n". The epilogue is looked up only after this cut,
    // because the cut moves every later offset.
    full.erase(fog, 15);
    const size_t epilogue = full.find("    // Handle alpha testing\n");
    ASSERT_NE(epilogue, std::string::npos);
    // Erases up to the last two characters, the "}\n" that closes main. The depth sampler's
    // declaration is not cut, so the lean form is expected to keep it.
    full.erase(epilogue, full.size() - epilogue - 2);
    EXPECT_EQ(lean, full);
}

// Compares whole bodies, so the number of stages, their order and the final assignment to
// fragColor are checked along with each expression.
TEST(GlShaderGenTss, WorkedExamples) {
    struct Case {
        const char* name;
        PassWords pass;
        const char* body;
    };
    // End returns an lvalue reference, so without std::move each pass would be copied into its
    // case. The move is done while the temporary is still alive.
    Case cases[] = {
        {"select arg 1 on the texture, select arg 2 with the unset argument current; the empty stage ends",
         std::move(PassWords()
                       .Stage({})
                       .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_SELECTARG1},
                               {SHADER_TSS_COLORARG1, SHADER_TA_TEXTURE},
                               {SHADER_TSS_ALPHAOP, SHADER_TOP_SELECTARG2}})
                       .End()),
         "    vec4 s0 = texture(s_tex0, v_texcoord0.xy);\n"
         "    s0.rgb = (s0.rgb) * (vec4(1.0).rgb);\n"
         "    s0.a = (s0.a);\n"
         "    vec4 s1 = texture(s_tex1, v_texcoord1.xy);\n"
         "    s1.rgb = (s1.rgb);\n"
         "    s1.a = (s0.a);\n"
         "    fragColor = s1;\n"},
        {"current after a bump stage reads the stage before it",
         std::move(PassWords()
                       .Stage({})
                       .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_BUMPENVMAP}, {SHADER_TSS_ALPHAOP, SHADER_TOP_BUMPENVMAP}})
                       .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_MODULATE}, {SHADER_TSS_ALPHAOP, SHADER_TOP_MODULATE}})
                       .End()),
         "    vec4 s0 = texture(s_tex0, v_texcoord0.xy);\n"
         "    s0.rgb = (s0.rgb) * (vec4(1.0).rgb);\n"
         "    s0.a = (s0.a);\n"
         "    vec4 s1 = texture(s_tex1, v_texcoord1.xy);\n"
         "    s1.rgb = (s1.rgb);\n"
         "    s1.a = (s1.a);\n"
         "    vec4 s2 = texture(s_tex2, v_texcoord2.xy);\n"
         "    s2.rgb = (s2.rgb) * (s0.rgb);\n"
         "    s2.a = (s2.a) * (s0.a);\n"
         "    fragColor = s2;\n"},
        {"coordinate index 3 samples v_texcoord3 with the stage's own sampler; alpha replicate",
         std::move(PassWords()
                       .Stage({})
                       .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_SELECTARG1},
                               {SHADER_TSS_COLORARG1, SHADER_TA_TEXTURE | SHADER_TA_ALPHAREPLICATE},
                               {SHADER_TSS_ALPHAOP, SHADER_TOP_SELECTARG1},
                               {SHADER_TSS_TEXCOORDINDEX, 3}})
                       .End()),
         "    vec4 s0 = texture(s_tex0, v_texcoord0.xy);\n"
         "    s0.rgb = (s0.rgb) * (vec4(1.0).rgb);\n"
         "    s0.a = (s0.a);\n"
         "    vec4 s1 = texture(s_tex1, v_texcoord3.xy);\n"
         "    s1.rgb = (s1.aaa);\n"
         "    s1.a = (s1.a);\n"
         "    fragColor = s1;\n"},
    };
    for (Case& c : cases) {
        // Flags are 0 here, which is why stage 0 shows vec4(1.0) where the vertex colour would
        // stand.
        std::string text = Generate(c.pass);
        EXPECT_EQ(Body(text), c.body) << c.name;
    }
    // Only the counted stages' samplers, and only the coordinate sets read.
    EXPECT_EQ(Declarations(Generate(cases[0].pass)),
              "gr_fragmentRenderState;\nuniform highp sampler2DShadow s_fragmentDepth;\n"
              "uniform sampler2D s_tex0;\nuniform sampler2D s_tex1;\n"
              "in vec4 v_fog;\nin vec4 v_texcoord0;\nin vec4 v_texcoord1;\nout vec4 fragColor;\n");
    // Stage 1 of this case reads coordinate set 3 through s_tex1, so v_texcoord3 is declared and
    // v_texcoord1 is not: samplers follow the stage number, inputs follow the coordinate index.
    EXPECT_EQ(Declarations(Generate(cases[2].pass)),
              "gr_fragmentRenderState;\nuniform highp sampler2DShadow s_fragmentDepth;\n"
              "uniform sampler2D s_tex0;\nuniform sampler2D s_tex1;\n"
              "in vec4 v_fog;\nin vec4 v_texcoord0;\nin vec4 v_texcoord3;\nout vec4 fragColor;\n");
}

// A flipped coordinate turns after the divide by w: 1 - y / w, written
// (w - y) / w.
TEST(GlShaderGenTss, CoordinatesFlipProjectAndHalfTexel) {
    // Bit n of flip and proj is tested for n = 0 and 1, where the stage number and its coordinate
    // set are the same. With y = 1 and w = 4 a flipped, projected coordinate is (4 - 1) / 4 =
    // 0.75, which equals 1 - 1/4.
    PassWords pass;
    pass.Stage({}).Stage({{SHADER_TSS_COLOROP, SHADER_TOP_MODULATE}, {SHADER_TSS_ALPHAOP, SHADER_TOP_MODULATE}}).End();
    struct Case {
        u32 flip, proj;
        const char* coordinate;  // of stage 1
    } cases[] = {
        {0x0, 0x0, "v_texcoord1.xy"},
        {0x2, 0x0, "vec2(v_texcoord1.x, 1.0 - v_texcoord1.y)"},
        {0x0, 0x2, "v_texcoord1.xy / v_texcoord1.w"},
        {0x2, 0x2, "vec2(v_texcoord1.x, v_texcoord1.w - v_texcoord1.y) / v_texcoord1.w"},
    };
    for (const Case& c : cases) {
        // Stage 0 is projected in each case through the 0x1, so its line must stay the same while
        // the bits of stage 1 vary. The half-texel shift comes after the divide and uses the size
        // of the stage's own texture: 0.125 for a texture 4 texels wide.
        const std::string body = Body(Generate(pass, 0, c.flip, c.proj | 0x1, GL_PASS_HALF_TEXEL));
        EXPECT_NE(body.find("    vec4 s0 = texture(s_tex0, v_texcoord0.xy / v_texcoord0.w"
                            " - vec2(0.5, 0.5) / vec2(textureSize(s_tex0, 0)));\n"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find(std::string("    vec4 s1 = texture(s_tex1, ") + c.coordinate +
                            " - vec2(0.5, 0.5) / vec2(textureSize(s_tex1, 0)));\n"),
                  std::string::npos)
            << body;
    }
}

// Puts each operation on stage 1, where current is s0 and diffuse is v_output0. On stage 0 the two
// would be the same value and a mix-up would not show.
TEST(GlShaderGenTss, OperationsAndArguments) {
    struct Case {
        u32 op;
        u32 arg1;
        u32 arg2;
        // The expected right-hand side in full. Arguments carry their own parentheses, so a
        // complement or a sum stays one operand inside a product.
        const char* colour;
    };
    const Case cases[] = {
        {SHADER_TOP_MODULATE2X, SHADER_TA_TEXTURE, SHADER_TA_DIFFUSE, "2.0 * (s1.rgb) * (v_output0.rgb)"},
        {SHADER_TOP_MODULATE4X, SHADER_TA_TFACTOR, SHADER_TA_CURRENT,
         "4.0 * (gr_fragmentRenderState.textureFactor.rgb) * (s0.rgb)"},
        {SHADER_TOP_ADD, SHADER_TA_TEXTURE | SHADER_TA_COMPLEMENT, SHADER_TA_CURRENT, "(1.0 - s1.rgb) + (s0.rgb)"},
        {SHADER_TOP_ADDSIGNED, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "(s1.rgb) + (s0.rgb) - 0.5"},
        {SHADER_TOP_ADDSIGNED2X, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "2.0 * ((s1.rgb) + (s0.rgb) - 0.5)"},
        {SHADER_TOP_SUBTRACT, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "(s1.rgb) - (s0.rgb)"},
        // A complemented first argument stays one operand of the complement.
        {SHADER_TOP_ADDSMOOTH, SHADER_TA_TEXTURE | SHADER_TA_COMPLEMENT, SHADER_TA_CURRENT,
         "(1.0 - s1.rgb) + (s0.rgb) * (1.0 - (1.0 - s1.rgb))"},
        {SHADER_TOP_BLENDDIFFUSEALPHA, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "mix((s0.rgb), (s1.rgb), v_output0.a)"},
        {SHADER_TOP_BLENDTEXTUREALPHA, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "mix((s0.rgb), (s1.rgb), s1.a)"},
        {SHADER_TOP_BLENDTEXTUREALPHAPM, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "(s1.rgb) + (s0.rgb) * (1.0 - s1.a)"},
        {SHADER_TOP_BLENDCURRENTALPHA, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "mix((s0.rgb), (s1.rgb), s0.a)"},
        {SHADER_TOP_MODULATEALPHA_ADDCOLOR, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "(s1.rgb) + (s1.a) * (s0.rgb)"},
        // The constant colour is never in a list: all ones.
        {SHADER_TOP_SELECTARG1, SHADER_TA_CONSTANT, SHADER_TA_CURRENT,
         "(vec4(1.000000, 1.000000, 1.000000, 1.000000).rgb)"},
        // Not translated: the stage's own texel.
        {14, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "(s1.rgb)"},
        {0, SHADER_TA_TEXTURE, SHADER_TA_CURRENT, "(s1.rgb)"},
        // An unknown selector is white.
        {SHADER_TOP_SELECTARG2, SHADER_TA_TEXTURE, 5 | SHADER_TA_COMPLEMENT, "(1.0 - vec4(1.0).rgb)"},
    };
    for (const Case& c : cases) {
        PassWords pass;
        // The alpha operation has to be set: unset it means disable on stage 1, and a stage with a
        // live colour operation and disabled alpha is refused. An operation of 0 that is set
        // differs from an unset one, since it still yields a stage.
        pass.Stage({})
            .Stage({{SHADER_TSS_COLOROP, c.op},
                    {SHADER_TSS_COLORARG1, c.arg1},
                    {SHADER_TSS_COLORARG2, c.arg2},
                    {SHADER_TSS_ALPHAOP, SHADER_TOP_SELECTARG1}})
            .End();
        std::string body = Body(Generate(pass, IGL_FRAGMENT_FLAG_DIFFUSE));
        // The assignment in front and the semicolon behind make the match cover the whole
        // expression, so a missing factor such as 2.0 * cannot slip through as a partial match.
        std::string line = std::string("    s1.rgb = ") + c.colour + ";\n";
        EXPECT_NE(body.find(line), std::string::npos) << "op " << c.op << "\n" << body;
    }
}

// A refusal has to be reported by the return value for truncated lists, coordinate sets outside 0
// to 7 and disabled stages that cannot be counted. For example {0x0, 0x60, 2} announces two
// sampler values and brings one.
TEST(GlShaderGenTss, MalformedWordsFailSoftly) {
    struct Case {
        const char* name;
        std::vector<u32> words;
    };
    const Case cases[] = {
        {"no words", {}},
        {"stage list past the end", {0x2, SHADER_TOP_MODULATE}},
        {"no sampler list", {0x0}},
        {"sampler list past the end", {0x0, 0x60, 2}},
        {"coordinate set 8", {1u << SHADER_TSS_TEXCOORDINDEX, 8, 0}},
        {"coordinate set with generation bits", {1u << SHADER_TSS_TEXCOORDINDEX, 0x10000, 0}},
        {"a counted stage disables alpha", {0, 0, 1u << SHADER_TSS_COLOROP, SHADER_TOP_MODULATE, 0, 0, 0}},
        {"stage 0 disables colour", {1u << SHADER_TSS_COLOROP, SHADER_TOP_DISABLE, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        IGlText text;
        const IGlFragmentKey key{0, 0, 0, 0, (u32)c.words.size(), c.words.data()};
        EXPECT_FALSE(IGlShaderGenFragmentText(&text, key)) << c.name;
        // The entry point that also compiles must turn down the same words, and answers with
        // shader name 0.
        EXPECT_EQ(IGlShaderGenFragment(0, 0, 0, 0, (u32)c.words.size(), c.words.data()), 0u) << c.name;
    }
    // Seven stages fill the records; the words need no end.
    PassWords seven;
    // Stages s0 to s6 are the seven that count. All of them set an alpha operation, so none is
    // refused for a disabled alpha.
    for (u32 i = 0; i < 7; ++i)
        seven.Stage({{SHADER_TSS_COLOROP, SHADER_TOP_MODULATE}, {SHADER_TSS_ALPHAOP, SHADER_TOP_MODULATE}});
    // The eighth stage has no alpha operation and would be refused if it were read as a counted
    // stage. That the text still comes out shows that reading stops after seven, without an empty
    // stage to end it.
    seven.Stage({{SHADER_TSS_COLOROP, SHADER_TOP_MODULATE}});
    std::string text = Generate(seven);
    EXPECT_NE(text.find("fragColor = s6;"), std::string::npos);
    EXPECT_EQ(text.find("s7"), std::string::npos);
}

// Every operation and every argument source, with every modifier, in passes
// of one to three stages: each must compile on Mesa and pass glslang.
std::vector<PassWords> Corpus() {
    // The first loop varies the operation, the second the arguments: 16 sources times 4 modifiers
    // give 64 passes.
    std::vector<PassWords> corpus;
    for (u32 op = 0; op <= 26; ++op) {
        // Stage 0 would carry the disable too, and a pass whose first stage disables colour is
        // refused, so there would be no text to compile.
        if (op == SHADER_TOP_DISABLE)
            continue;
        PassWords pass;
        // The middle stage has a real sampler list, which the generator must step over by its two
        // values to find the third stage. That last stage reads current, so it also covers what
        // current means after each operation.
        pass.Stage({{SHADER_TSS_COLOROP, op}, {SHADER_TSS_ALPHAOP, op}})
            .Stage({{SHADER_TSS_COLOROP, op}, {SHADER_TSS_ALPHAOP, op}, {SHADER_TSS_COLORARG2, SHADER_TA_DIFFUSE}},
                   {0x60, SHADER_TEXF_LINEAR, SHADER_TEXF_LINEAR})
            .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_MODULATE}, {SHADER_TSS_ALPHAOP, SHADER_TOP_ADD}})
            .End();
        corpus.push_back(std::move(pass));
    }
    const u32 modifiers[] = {0, SHADER_TA_COMPLEMENT, SHADER_TA_ALPHAREPLICATE,
                             SHADER_TA_COMPLEMENT | SHADER_TA_ALPHAREPLICATE};
    // Runs past the named sources on purpose: an unknown selector such as 5 is written as white
    // and has to compile too.
    for (u32 source = 0; source < 16; ++source)
        for (u32 modifier : modifiers) {
            PassWords pass;
            // Stage 1 uses operations that read both arguments, so each modified source appears as
            // either operand in colour and in alpha. Coordinate index 7 is the highest accepted.
            pass.Stage({{SHADER_TSS_COLORARG1, source | modifier}, {SHADER_TSS_ALPHAARG2, source | modifier}})
                .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_MODULATEALPHA_ADDCOLOR},
                        {SHADER_TSS_COLORARG1, source | modifier},
                        {SHADER_TSS_COLORARG2, source | modifier},
                        {SHADER_TSS_ALPHAOP, SHADER_TOP_ADDSMOOTH},
                        {SHADER_TSS_ALPHAARG1, source | modifier},
                        {SHADER_TSS_ALPHAARG2, source | modifier},
                        {SHADER_TSS_TEXCOORDINDEX, 7}})
                .End();
            corpus.push_back(std::move(pass));
        }
    return corpus;
}

TEST(GlShaderGenTss, CorpusCompilesOnMesaAndPassesGlslang) {
    // Has to exist before the loop, since IGlShaderGenFragment compiles on the current context.
    GlTestContext gl;
    ASSERT_TRUE(gl.Ok());
    std::vector<std::string> texts;
    u32 key = 0;
    for (const PassWords& pass : Corpus()) {
        // Walk the key bits along the corpus so each combination is met.
        const u32 flags = key & 1;
        // Taken from overlapping bits of the counter: key 13 (binary 1101) gives flags 1, flip 6,
        // proj 1 and, as bit 2 is set, the half-texel shift.
        const u32 flip = (key >> 1) & 0xFF;
        const u32 proj = (key >> 3) & 0xFF;
        const u32 passFlags = (key & 4) ? (u32)GL_PASS_HALF_TEXEL : 0u;
        ++key;
        std::string text = Generate(pass, flags, flip, proj, passFlags);
        // Stops the test at once, so the failure marker is never handed to glslang as if it were a
        // shader.
        ASSERT_NE(text, "<failed>");
        // Generates from the same key values a second time and compiles. The text made above
        // serves the failure message and the glslang run.
        GLuint shader = IGlShaderGenFragment(flip, proj, flags, passFlags, pass.words.Count(), pass.words.Ptr());
        EXPECT_NE(shader, 0u) << text;
        // Deleting name 0 is silently ignored by GL, so a refused shader needs no branch.
        glDeleteShader(shader);
        texts.push_back(text);
    }
    // One call judges all collected texts after the loop; an empty answer means no complaints.
    EXPECT_EQ(GlTestGlslangCheck(texts, "frag"), "");
}

// Two stages drawn: the first modulates its texel by the vertex colour, the
// second adds its texel to that colour and keeps its alpha.
TEST(GlShaderGenTss, TwoStagesDraw) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    // The outputs bear the names of the fragment shader's inputs, because that is how the two
    // stages are matched. All are constants, so each pixel gets the same inputs: vertex colour 0.5
    // and the centre of each texture.
    const char vertexText[] =
        "#version 300 es\nprecision highp float;\n"
        "layout(location = 0) in vec3 a_position;\n"
        "out vec4 v_fog;\nout vec4 v_output0;\nout vec4 v_texcoord0;\nout vec4 v_texcoord1;\n"
        "void main () {\n    gl_Position = vec4(a_position, 1.0);\n    v_fog = vec4(1.0);\n"
        "    v_output0 = vec4(0.5);\n    v_texcoord0 = vec4(0.5);\n    v_texcoord1 = vec4(0.5);\n}\n";
    // The length leaves out the terminating zero that sizeof counts.
    GLuint vs = IGlShaderCompile(GL_VERTEX_SHADER, (u32)sizeof(vertexText) - 1, vertexText);
    PassWords pass;
    // Stage 0 sets its alpha operation because the default would take the texel's alpha alone,
    // giving 1.0 instead of 0.5. Stage 1 leaves its arguments unset: texture for the first,
    // current for the second.
    pass.Stage({{SHADER_TSS_ALPHAOP, SHADER_TOP_MODULATE}})
        .Stage({{SHADER_TSS_COLOROP, SHADER_TOP_ADD}, {SHADER_TSS_ALPHAOP, SHADER_TOP_SELECTARG2}})
        .End();
    GLuint fs = IGlShaderGenFragment(0, 0, IGL_FRAGMENT_FLAG_DIFFUSE, 0, pass.words.Count(), pass.words.Ptr());
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    GLuint program = IGlProgramLink(vs, fs);
    ASSERT_NE(program, 0u);
    // glUniform1i writes to the program in use, so this has to precede the sampler assignments
    // below.
    glUseProgram(program);

    const u8 texels[2][4] = {{200, 100, 50, 255}, {10, 20, 30, 255}};
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    for (u32 i = 0; i < 2; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // The default minification filter expects mipmaps. With only level 0 uploaded the texture
        // would be incomplete and would not return its texel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels[i]);
        const std::string name = "s_tex" + std::to_string(i);
        // Texture i goes to unit i and its sampler is pointed there. Samplers start out on unit 0,
        // and a draw fails when samplers of different types share a unit, so the depth sampler has
        // to be moved as well.
        glUniform1i(glGetUniformLocation(program, name.c_str()), (GLint)i);
    }
    // The depth sampler sits on a unit of its own, as the program code puts it.
    glUniform1i(glGetUniformLocation(program, "s_fragmentDepth"), 8);
    // Mirrors the std140 block in floats: textureFactor at 0, fogColor at 4, samplerBiases at 8,
    // bumpEnvMat at 16 and discardSettings at 48, which makes 52. The zeros left in
    // discardSettings switch off both the alpha and the depth test.
    float state[52] = {};
    state[4] = -1.0f;  // fog off
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    // This also binds the buffer to the general GL_UNIFORM_BUFFER target, which is what the
    // glBufferData call after it fills.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffers[0]);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(state), state, GL_DYNAMIC_DRAW);
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "GlFragmentRenderState"), 0);
    // Four corners in clip space, ordered for a triangle strip, so both triangles together cover
    // the whole 4 by 4 target.
    const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The null pointer means offset 0 in the buffer bound to GL_ARRAY_BUFFER at this moment, so
    // the bind has to come first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // GL keeps an error until it is asked for, so this also catches a failed call in the setup
    // above, not just in the draw.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // rgb = texel 0 * 0.5 + texel 1; alpha = 1.0 * 0.5.
    const u32 pixel = gl.ReadPixels()[5];
    // Red is 200 * 0.5 + 10 = 110, green 100 * 0.5 + 20 = 70, blue 50 * 0.5 + 30 = 55. Alpha is
    // 127.5 before rounding, hence the tolerance of 1.
    const int expected[4] = {128, 110, 70, 55};  // a, r, g, b
    // The pixel is packed with alpha in the top byte: c = 0 shifts by 24 for alpha, c = 3 by 0 for
    // blue.
    for (u32 c = 0; c < 4; ++c)
        EXPECT_NEAR((int)((pixel >> (24 - 8 * c)) & 0xFF), expected[c], 1) << std::hex << pixel;

    glDeleteBuffers(2, buffers);
    glDeleteTextures(2, textures);
    // The program is still in use, so GL only marks it for deletion here, and its attached shaders
    // stay until it goes.
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
}

}  // namespace
