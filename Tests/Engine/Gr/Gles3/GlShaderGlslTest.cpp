// Shader tokens into GLSL: the statements, the collected declarations, and
// streams that cannot be translated.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/GlTestGlslang.h"
#include "Engine/Gr/Gles3/GlTestShaderKey.h"
#include "Engine/Gr/Gles3/Private/GlShader.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"
#include "Engine/Gr/Gr.h"

namespace {

// A named run of constant registers. Register first + k is written as name[k] in the GLSL, or as
// the bare name when count is 1.
struct Range {
    const char* name;
    u32 first;
    u32 count;
};

// One translation's pieces as strings.
struct Glsl {
    bool ok;
    bool pixel;
    std::string constants, uniforms, samplers, varyings, temporaries, body;
};

// Runs one token stream through the translator and hands back the text it collected. The pieces
// are filled in even when the translation fails, because the tests of bad streams look for the
// "#error" line in the body.
Glsl Translate(const std::vector<u32>& tokens, const std::vector<Range>& ranges = {}, u32 fvf = 0,
               u32 flipMask = 0, u32 projectionMask = 0) {
    std::vector<const char*> names;
    std::vector<u32> words;
    for (const Range& range : ranges) {
        names.push_back(range.name);
        // Both numbers share one word, the first register in the low 16 bits and the count above
        // it: {"grBones", 53, 60} becomes 0x003C0035. A first register of 65536 or more would run
        // into the count.
        words.push_back(range.first | (range.count << 16));
    }
    IGlGlslTranslator state;
    // The name and word arrays are locals of this function and stay alive until after the
    // translator is destroyed, so it may keep pointers to them.
    IGlGlslTranslatorInit(&state, (u32)ranges.size(), names.data(), words.data(), fvf, flipMask, projectionMask);
    Glsl out;
    out.ok = IGlGlslTranslateTokens(&state, tokens.data(), (u32)tokens.size());
    out.pixel = IGlGlslShaderType(&state) == GL_GLSL_SHADER_FRAGMENT;
    // The texts are copied into strings here, before the destroy call below, so the result does
    // not depend on the translator's buffers.
    out.constants = IGlTextPtr(&state.constants);
    out.uniforms = IGlTextPtr(&state.uniformDecls);
    out.samplers = IGlTextPtr(&state.samplerDecls);
    out.varyings = IGlTextPtr(&state.varyings);
    out.temporaries = IGlTextPtr(&state.temporaries);
    out.body = IGlTextPtr(&state.body);
    IGlGlslTranslatorDestroy(&state);
    return out;
}

// A whole shader around the pieces, in the program text's order, so that
// the GLSL compiler can judge the statements.
std::string Program(const Glsl& g) {
    // GLSL ES wants the version directive before anything else. A fragment shader has no default
    // precision for float, so one is set before the first declaration.
    std::string text = std::string("#version 300 es\nprecision highp float;\n");
    if (g.pixel)
        text += IGlGlslFragmentHeader();
    text += g.samplers + g.uniforms + g.varyings;
    if (g.pixel)
        text += "out vec4 fragColor;\n";
    // Temporaries the statements read without writing them get a value here.
    std::string temporaries = g.temporaries;
    // A register that already has its declaration is skipped, since a second one in the same scope
    // would not compile. The search text ends in a space, so looking for r1 does not match r10.
    for (int n = 0; n < 4; ++n) {
        const std::string name = "r" + std::to_string(n);
        if (temporaries.find("vec4 " + name + " ") == std::string::npos)
            temporaries += "    vec4 " + name + " = vec4(0.5);\n";
    }
    // The constants from def and defi are local variables of main, so they have to stand before
    // the statements that read them.
    text += "void main () {\n" + g.constants + temporaries + g.body + "}\n";
    return text;
}

// Whether glslangValidator accepts the text as an ES shader of its kind.
bool Compiles(const Glsl& g) {
    // The check returns the compiler's complaints, so an empty string means the text was accepted.
    return GlTestGlslangCheck({Program(g)}, g.pixel ? "frag" : "vert").empty();
}

constexpr u32 VS11 = BE_VERSION_VS_1_1;
constexpr u32 VS30 = BE_VERSION_VS_3_0;
constexpr u32 PS11 = BE_VERSION_PS_1_1;
constexpr u32 PS14 = BE_VERSION_PS_1_4;
constexpr u32 PS20 = BE_VERSION_PS_2_0;
constexpr u32 PS30 = BE_VERSION_PS_3_0;
constexpr u32 END = BE_TOKEN_END;

// R builds a temporary register as a destination with a write mask, Rs builds it as a source with
// a swizzle and a modifier. The two token kinds are laid out differently and cannot stand in for
// each other in a stream.
u32 R(u32 n, u32 mask = BE_MASK_XYZW) {
    return BeDst(BE_REG_TEMP, n, mask);
}
u32 Rs(u32 n, u32 swizzle = BE_SWZ_XYZW, u32 mod = BE_SRCMOD_NONE) {
    return BeSrc(BE_REG_TEMP, n, swizzle, mod);
}
u32 C(u32 n, u32 swizzle = BE_SWZ_XYZW) {
    return BeSrc(BE_REG_CONST, n, swizzle);
}
// def carries its four values as raw float bits in the token stream, so a literal goes in as its
// bit pattern and not as a converted integer.
u32 F(float f) {
    return BeFloatBits(f);
}

// The dcl of a vertex input register with a usage.
std::vector<u32> DclIn(u32 usage, u32 index, u32 reg) {
    // Three tokens: the instruction, the usage with its index, then the register that is given
    // that meaning. The usage decides the attribute's name in the GLSL, not the register number.
    return {BeInstr(BE_OP_DCL), BeDclUsage(usage, index), BeDst(BE_REG_INPUT, reg)};
}

// Joins token runs in the order given, so that declarations from DclIn can sit between the version
// token and the instructions.
std::vector<u32> Cat(std::initializer_list<std::vector<u32>> parts) {
    std::vector<u32> all;
    for (const std::vector<u32>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(GlShaderGlsl, ReplicatedSourceIntoOneComponentReadsX) {
    // With the swizzle xxxx all four components are equal, so a write to one component can take .x
    // whichever component it is. That is why the write to w also ends in .x.
    Glsl g = Translate({VS11, BeInstr(BE_OP_MOV), R(0, BE_MASK_W), C(0, BE_SWZ_XXXX), BeInstr(BE_OP_MOV),
                        R(0, BE_MASK_X), C(0, BE_SWZ_XXXX), END});
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.body, "    r0.w = (c_0000.xxxx).x;\n    r0.x = (c_0000.xxxx).x;\n");
    // Two instructions write r0, but it is declared once, and it starts at zero.
    EXPECT_EQ(g.temporaries, "    vec4 r0 = vec4(0.0);\n");
    // Not replicated: the mask stays.
    g = Translate({VS11, BeInstr(BE_OP_MOV), R(1, BE_MASK_Y), C(0, BeSwizzle(0, 1, 1, 1)), END});
    // In xyyy the components differ, so the source has to be picked with the mask's own letter: .y
    // of xyyy is y, while .x would read the wrong component.
    EXPECT_EQ(g.body, "    r1.y = (c_0000.xyyy).y;\n");
}

TEST(GlShaderGlsl, SaturatedMadReadsANamedRange) {
    // The range M starts at c2, so c2 becomes M[0] and c3 becomes M[1]. The saturate bit is part
    // of the destination token, and the clamp goes around the masked value, so its type matches
    // the xyz that is written.
    Glsl g = Translate({VS11, BeInstr(BE_OP_MAD), R(1, BE_MASK_XYZ) | BE_DSTMOD_SATURATE, Rs(0), C(2), C(3), END},
                       {{"M", 2, 2}});
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.body, "    r1.xyz = clamp(((r0.xyzw) * (M[0].xyzw) + (M[1].xyzw)).xyz, 0.0, 1.0);\n");
    EXPECT_EQ(g.uniforms, "uniform vec4 M[2];\n");
    // A range of one register is its name alone, declared once.
    g = Translate({VS11, BeInstr(BE_OP_ADD), R(0), C(7), C(7, BE_SWZ_WWWW), END}, {{"grLightAmbient", 7, 1}});
    EXPECT_EQ(g.body, "    r0.xyzw = ((grLightAmbient.xyzw) + (grLightAmbient.wwww)).xyzw;\n");
    // Both operands read c7, yet the uniform is declared a single time; a repeated declaration
    // would not compile.
    EXPECT_EQ(g.uniforms, "uniform vec4 grLightAmbient;\n");
}

TEST(GlShaderGlsl, ShiftMultipliesAfterwardsAndWinsOverSaturate) {
    // The shift field holds a power of two, so 2 means times 4. It becomes a second statement that
    // scales the register after it has been written.
    const u32 x4 = 2u << BE_DSTSHIFT_SHIFT;
    const char* expected = "    r0.xyzw = ((r1.xyzw) * (r2.xyzw)).xyzw;\n    r0.xyzw = r0.xyzw * 4.0;\n";
    Glsl g = Translate({PS20, BeInstr(BE_OP_MUL), R(0) | x4, Rs(1), Rs(2), END});
    EXPECT_EQ(g.body, expected);
    g = Translate({PS20, BeInstr(BE_OP_MUL), R(0) | x4 | BE_DSTMOD_SATURATE, Rs(1), Rs(2), END});
    // With both a shift and saturate in the token the text is the same as with the shift alone: no
    // clamp appears.
    EXPECT_EQ(g.body, expected);
    // The field is signed in four bits, so 15 reads as -1 and halves the result.
    const u32 d2 = 15u << BE_DSTSHIFT_SHIFT;
    g = Translate({PS20, BeInstr(BE_OP_MOV), R(0, BE_MASK_X) | d2, Rs(1), END});
    // GLSL groups r0.x * 1.0/2.0 from the left, as (r0.x * 1.0) / 2.0, which is half of r0.x. The
    // scaling line repeats the mask, so the other components stay as they were.
    EXPECT_EQ(g.body, "    r0.x = (r1.xyzw).x;\n    r0.x = r0.x * 1.0/2.0;\n");
}

TEST(GlShaderGlsl, VersionOneTextureReadReplacesTheRegister) {
    // In ps_1_1 the tex instruction has one operand, t0, which is the coordinate before the read
    // and the colour after it. The translator keeps these apart: v_texcoord0 is the coordinate and
    // s0 the colour, so the later mul reads s0. The write to r0 becomes fragColor, since r0 is the
    // colour output in this version.
    Glsl g = Translate({PS11, BeInstr(BE_OP_TEX), BeDst(BE_REG_TEXTURE, 0), BeInstr(BE_OP_MUL), R(0),
                        BeSrc(BE_REG_TEXTURE, 0), BeSrc(BE_REG_INPUT, 0), END});
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.body,
              "    s0 = (texture(s_tex0, v_texcoord0.xy));\n"
              "    fragColor.xyzw = ((s0.xyzw) * (v_output0.xyzw)).xyzw;\n");
    EXPECT_EQ(g.samplers, "uniform sampler2D s_tex0;\n");
    EXPECT_EQ(g.temporaries, "    vec4 s0 = vec4(0.0);\n");
    // The inputs are declared in the order in which the stream first needs them, the coordinate
    // for the tex and then the colour for the mul.
    EXPECT_EQ(g.varyings, "in vec4 v_texcoord0;\nin vec4 v_output0;\n");
    EXPECT_TRUE(Compiles(g));
    // Projected and flipped stages.
    g = Translate({PS11, BeInstr(BE_OP_TEX), BeDst(BE_REG_TEXTURE, 1), END}, {}, 0, 0x2, 0x2);
    // Bit 1 in each mask stands for stage 1. The projection divides xy by w first, then the flip
    // turns y into 1 - y, and last comes an offset of half a texel, which textureSize makes fit
    // the texture that is bound.
    EXPECT_EQ(g.body,
              "    s1 = (texture(s_tex1, vec2((v_texcoord1.xy / v_texcoord1.w).x, 1.0 - (v_texcoord1.xy / "
              "v_texcoord1.w).y) + (vec2(-0.5, 0.5) / vec2(textureSize(s_tex1, 0)))));\n");
    EXPECT_TRUE(Compiles(g));
}

TEST(GlShaderGlsl, RelativeConstantReadsTheBones) {
    // The stream asks for c[a0.x + 53]. The range grBones begins at 53, so that start is taken off
    // and the index is a0.x + 0. Without the subtraction the read would land 53 entries too far
    // into the array.
    Glsl g = Translate(Cat({{VS11}, DclIn(BE_USAGE_POSITION, 0, 0),
                            {BeInstr(BE_OP_MOV), R(0), C(53) | BE_ADDRESS_RELATIVE, END}}),
                       {{"grViewProj", 0, 4}, {"grBones", 53, 60}}, GR_FVF_POSITION);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.body, "    r0.xyzw = (grBones[int(a0.x) + 0]).xyzw;\n");
    // grViewProj was passed in as well, but no instruction reads its registers, so it gets no
    // declaration.
    EXPECT_EQ(g.uniforms, "uniform vec4 grBones[60];\n");
}

TEST(GlShaderGlsl, BlocksIndentAndLoopsTakeTheNextLetter) {
    const u32 rep = BeInstr(BE_OP_REP);
    // The whole register i0 is used both as the loop count, where x is read, and as an ordinary
    // operand of the add.
    const u32 i0 = BeSrc(BE_REG_CONSTINT, 0);
    // Three loops are nested around an ifc block with an empty else. The last mov stands after the
    // three endrep tokens, so it must come out at the outermost indent again.
    Glsl g = Translate({PS30, BeInstr(BE_OP_DEFI), BeDst(BE_REG_CONSTINT, 0), 3, 0, 0, 0,
                        rep, i0, rep, i0, rep, i0,
                        BeInstr(BE_OP_IFC, BE_COMPARE_GT), Rs(0, BE_SWZ_XXXX), BeSrc(BE_REG_CONSTINT, 0, BE_SWZ_XXXX),
                        BeInstr(BE_OP_ADD), R(0), Rs(0), i0,
                        BeInstr(BE_OP_ELSE), BeInstr(BE_OP_ENDIF),
                        BeInstr(BE_OP_ENDREP), BeInstr(BE_OP_ENDREP), BeInstr(BE_OP_ENDREP),
                        BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), Rs(0), END});
    ASSERT_TRUE(g.ok);
    // defi gives integers, but they are stored as floats, which lets i0 take part in float
    // arithmetic and comparisons without casts.
    EXPECT_EQ(g.constants, "    vec4 i0 = vec4(3.0, 0.0, 0.0, 0.0);\n");
    // A loop counts a float down from i0.x to 0, so 3.0 gives the passes 3, 2 and 1. The nested
    // loops need different counter names, or an inner one would hide the outer one. The comparison
    // goes through three equal components, xxx against xxx, so all() gives the same answer as
    // comparing x once.
    EXPECT_EQ(g.body,
              "\n"
              "    for (float i = i0.x; i > 0.0; i -= 1.0) {\n"
              "\n"
              "        for (float j = i0.x; j > 0.0; j -= 1.0) {\n"
              "\n"
              "            for (float k = i0.x; k > 0.0; k -= 1.0) {\n"
              "\n"
              "                if (all(greaterThan(r0.xxx, i0.xxx))) {\n"
              "                    r0.xyzw = ((r0.xyzw) + (i0.xyzw)).xyzw;\n"
              "                }\n"
              "                else {\n"
              "                }\n"
              "            }\n"
              "\n"
              "        }\n"
              "\n"
              "    }\n"
              "\n"
              "    fragColor.xyzw = (r0.xyzw).xyzw;\n");
    EXPECT_TRUE(Compiles(g));
}

TEST(GlShaderGlsl, UnimplementedInstructionBreaksTheText) {
    // lit is an opcode the translator recognises but has no GLSL for, so the result is false while
    // the stream is still read to its end.
    Glsl g = Translate({VS11, BeInstr(BE_OP_LIT), R(0), Rs(1), BeInstr(BE_OP_MOV), R(2), Rs(0), END});
    EXPECT_FALSE(g.ok);
    // The message names the instruction, which tells the reader of a compile log what the shader
    // used.
    EXPECT_NE(g.body.find("#error Not implemented GLSL function lit.\n"), std::string::npos);
    // The walk goes on past it.
    EXPECT_NE(g.body.find("r2.xyzw = (r0.xyzw).xyzw;"), std::string::npos);
    // The "#error" line is a real preprocessor directive, so the compiler rejects the text even if
    // a caller disregards the false result.
    EXPECT_FALSE(Compiles(g));
}

// Instruction by instruction: the body each one writes.
TEST(GlShaderGlsl, InstructionTable) {
    const u32 x = BE_MASK_X;
    // Operand order is easy to get wrong in this table. lrp has its weight first, while mix takes
    // it last and returns its first argument at weight 0, so the sources appear as r3, r2, r1. cmp
    // picks r2 when r1 is at least 0 and r3 when it is below. cnd in ps_1_1 reads r0 as fragColor,
    // because r0 is the output there.
    struct Case {
        // The streams leave out the end token, which the loop adds.
        std::vector<u32> tokens;
        // A piece of text expected somewhere in the body, not the whole body. This lets the texbem
        // case name its own statement and pass over the tex before it. The abs in the log and pow
        // rows is there because GLSL leaves both undefined for negative input.
        const char* body;
    } cases[] = {
        {{PS20, BeInstr(BE_OP_DP3), R(0, x), Rs(1), Rs(2)}, "r0.x = (vec4(dot(r1.xyz, r2.xyz))).x;"},
        {{PS20, BeInstr(BE_OP_DP4), R(0), Rs(1), Rs(2)}, "r0.xyzw = (vec4(dot(r1.xyzw, r2.xyzw))).xyzw;"},
        {{PS20, BeInstr(BE_OP_RCP), R(0, BE_MASK_W), Rs(1, BE_SWZ_ZZZZ)}, "r0.w = (1.0/(r1.zzzz)).x;"},
        {{PS20, BeInstr(BE_OP_RSQ), R(0), Rs(1)}, "r0.xyzw = (inversesqrt(r1.xyzw)).xyzw;"},
        {{PS20, BeInstr(BE_OP_SLT), R(0), Rs(1), Rs(2)}, "r0.xyzw = (vec4(lessThan(r1.xyzw, r2.xyzw))).xyzw;"},
        {{PS20, BeInstr(BE_OP_LRP), R(0), Rs(1), Rs(2), Rs(3)}, "r0.xyzw = (mix(r3.xyzw, r2.xyzw, r1.xyzw)).xyzw;"},
        {{PS20, BeInstr(BE_OP_CMP), R(0), Rs(1), Rs(2), Rs(3)},
         "r0.xyzw = (mix(r2.xyzw, r3.xyzw, vec4(lessThan(r1.xyzw, vec4(0.0))))).xyzw;"},
        {{PS11, BeInstr(BE_OP_CND), R(1), Rs(0), Rs(2), Rs(3)},
         "r1.xyzw = (mix((r3.xyzw), (r2.xyzw), bvec4((fragColor.xyzw).w > 0.5))).xyzw;"},
        {{PS20, BeInstr(BE_OP_DP2ADD), R(0, x), Rs(1), Rs(2), Rs(3, BE_SWZ_XXXX)},
         "r0.x = (vec4(dot(r1.xy, r2.xy)) + r3.xxxx).x;"},
        {{PS30, BeInstr(BE_OP_SINCOS), R(0, BE_MASK_XY), Rs(1, BE_SWZ_WWWW)},
         "r0.xy = (vec4(cos((r1.wwww).x), sin((r1.wwww).x), 0.0, 0.0)).xy;"},
        {{PS20, BeInstr(BE_OP_NRM), R(0, BE_MASK_XYZ), Rs(1)}, "r0.xyz = (normalize(r1.xyz)).xyz;"},
        {{PS20, BeInstr(BE_OP_DSY), R(0), Rs(1)}, "r0.xyzw = (dFdy(-(r1.xyzw))).xyzw;"},
        {{PS20, BeInstr(BE_OP_LOG), R(0, x), Rs(1, BE_SWZ_XXXX)}, "r0.x = (log2(abs(r1.xxxx))).x;"},
        {{PS20, BeInstr(BE_OP_POW), R(0), Rs(1), Rs(2)}, "r0.xyzw = (pow(abs(r1.xyzw), r2.xyzw)).xyzw;"},
        // Source modifiers.
        {{PS20, BeInstr(BE_OP_MOV), R(0), Rs(1, BE_SWZ_XYZW, BE_SRCMOD_NEG)}, "r0.xyzw = (-r1.xyzw).xyzw;"},
        {{PS14, BeInstr(BE_OP_MOV), R(1), Rs(2, BE_SWZ_XYZW, BE_SRCMOD_SIGNNEG)},
         "r1.xyzw = (-((r2 - 0.5) * 2.0).xyzw).xyzw;"},
        {{PS20, BeInstr(BE_OP_MOV), R(0), Rs(1, BE_SWZ_XYZW, BE_SRCMOD_COMP)}, "r0.xyzw = (1.0 - r1.xyzw).xyzw;"},
        {{PS20, BeInstr(BE_OP_MOV), R(0), Rs(1, BE_SWZ_XYZW, BE_SRCMOD_ABSNEG)}, "r0.xyzw = (-abs(r1).xyzw).xyzw;"},
        // Texture reads of the later versions.
        {{PS14, BeInstr(BE_OP_TEX), R(2), BeSrc(BE_REG_TEXTURE, 0)}, "r2.xyzw = (texture(s_tex2, v_texcoord0.xy)).xyzw;"},
        {{PS20, BeInstr(BE_OP_DCL), BeDclSampler(BE_SAMPLER_CUBE), BeDst(BE_REG_SAMPLER, 3),
          BeInstr(BE_OP_TEX, 3), R(0), Rs(1), BeSrc(BE_REG_SAMPLER, 3)},
         "r0.xyzw = (texture(s_tex3, r1.xyz / r1.w, gr_fragmentRenderState.samplerBiases[0].w)).xyzw;"},
        {{PS30, BeInstr(BE_OP_DCL), BeDclSampler(BE_SAMPLER_VOLUME), BeDst(BE_REG_SAMPLER, 1),
          BeInstr(BE_OP_TEXLDL), R(0), Rs(1), BeSrc(BE_REG_SAMPLER, 1)},
         "r0.xyzw = (textureLod(s_tex1, r1.xyz, r1.w)).xyzw;"},
        {{PS11, BeInstr(BE_OP_TEXKILL), BeDst(BE_REG_TEXTURE, 1)}, "if (any(lessThan(v_texcoord1.xyz, vec3(0.0)))) {"},
        {{PS11, BeInstr(BE_OP_TEX), BeDst(BE_REG_TEXTURE, 0), BeInstr(BE_OP_TEXBEM), BeDst(BE_REG_TEXTURE, 1),
          BeSrc(BE_REG_TEXTURE, 0)},
         "s1 = (texture(s_tex1, v_texcoord1.xy + vec2(dot(s0.xy, gr_fragmentRenderState.bumpEnvMat[1].xz), "
         "dot(s0.xy, gr_fragmentRenderState.bumpEnvMat[1].yw))));"},
        // Special registers.
        {{PS30, BeInstr(BE_OP_MOV), R(0), BeSrc(BE_REG_MISCTYPE, 0)}, "r0.xyzw = (gl_FragCoord.xyzw).xyzw;"},
        {{PS30, BeInstr(BE_OP_CMP), BeDst(BE_REG_COLOROUT, 0), BeSrc(BE_REG_MISCTYPE, 1, BE_SWZ_XXXX), Rs(1), Rs(2)},
         "fragColor.xyzw = (mix(r1.xyzw, r2.xyzw, vec4(lessThan((gl_FrontFacing ? vec4(1.0) : vec4(-1.0)).xxxx, "
         "vec4(0.0))))).xyzw;"},
        // Literal constants: the C locale's decimal point, NaN and infinity by their bits.
        {{PS20, BeInstr(BE_OP_DEF), BeDst(BE_REG_CONST, 4), F(0.5f), F(-2.0f), 0x7FC00000, 0xFF800000,
          BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), C(4)},
         "fragColor.xyzw = (c_0004.xyzw).xyzw;"},
    };
    for (const Case& c : cases) {
        // The case is const, so the end token goes onto a copy. A stream without that token counts
        // as malformed and would fail.
        std::vector<u32> tokens = c.tokens;
        tokens.push_back(END);
        Glsl g = Translate(tokens);
        EXPECT_TRUE(g.ok) << c.body;
        // On a miss the message prints the whole body, because the find alone says nothing about
        // what was written instead.
        EXPECT_NE(g.body.find(c.body), std::string::npos) << "expected " << c.body << "\nin\n" << g.body;
        if (g.pixel) {
            // Writing the colour keeps the compiler from dropping nothing it checks.
            EXPECT_TRUE(Compiles(g)) << Program(g);
        }
    }
    // No instruction reads c4 here, so the declaration comes from def itself and not from a use.
    Glsl g = Translate({PS20, BeInstr(BE_OP_DEF), BeDst(BE_REG_CONST, 4), F(0.5f), F(-2.0f), 0x7FC00000, 0xFF800000,
                        END});
    // A NaN or an infinity has no decimal spelling in GLSL, so these two are rebuilt from their
    // bits: 0x7FC00000 is a quiet NaN and 0xFF800000 is minus infinity.
    EXPECT_EQ(g.constants,
              "    vec4 c_0004 = vec4(0.500000, -2.000000, uintBitsToFloat(0x7FC00000u), "
              "uintBitsToFloat(0xFF800000u));\n");
}

TEST(GlShaderGlsl, VertexInputsAndOutputs) {
    // The vertex format has two coordinate sets, but the shader declares just set 1, so a gap in
    // the attributes is covered too.
    const u32 fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(2);
    Glsl g = Translate(Cat({{VS11}, DclIn(BE_USAGE_POSITION, 0, 0), DclIn(BE_USAGE_NORMAL, 0, 2),
                            DclIn(BE_USAGE_COLOR, 0, 5), DclIn(BE_USAGE_TEXCOORD, 1, 8),
                            {BeInstr(BE_OP_M4X4), BeDst(BE_REG_RASTOUT, 0), BeSrc(BE_REG_INPUT, 0), C(0),
                             BeInstr(BE_OP_M3X3), R(0, BE_MASK_XYZ), BeSrc(BE_REG_INPUT, 2), C(4),
                             BeInstr(BE_OP_MOV), BeDst(BE_REG_ATTROUT, 0), BeSrc(BE_REG_INPUT, 5),
                             BeInstr(BE_OP_MOV), BeDst(BE_REG_TEXCRDOUT, 0, BE_MASK_XY), BeSrc(BE_REG_INPUT, 8),
                             BeInstr(BE_OP_MOV), BeDst(BE_REG_RASTOUT, 1), Rs(0), END}}),
                       {{"grWorldViewProj", 0, 4}}, fvf);
    ASSERT_TRUE(g.ok) << g.body;
    // The registers 0, 2, 5 and 8 leave no trace in the locations. Set 0 is not declared, and set
    // 1 still sits at location 4 with nothing at 3; closing that gap would feed it the wrong
    // vertex data. The position is a vec3, so reads of it add w = 1.
    EXPECT_EQ(g.varyings,
              "layout(location = 0) in vec3 a_position;\n"
              "layout(location = 1) in vec4 a_normal;\n"
              "layout(location = 2) in vec4 a_color;\n"
              "layout(location = 4) in vec4 a_texcoord1;\n"
              "out vec4 v_output0;\n"
              "out vec4 v_texcoord0;\n"
              "out vec4 v_fog;\n");
    // m4x4 names c0 but reads c0 to c3, and m3x3 reads c4 to c6. GLSL computes vector * matrix as
    // one dot product per matrix column, so passing the registers as columns gives the dot product
    // with each register. The colour is read as zyxw, which swaps its first and third components.
    EXPECT_EQ(g.body,
              "    gl_Position.xyzw = ((vec4(a_position, 1.0).xyzw) * mat4(\n"
              "        vec4(grWorldViewProj[0 + 0].xyzw),\n"
              "        vec4(grWorldViewProj[0 + 1].xyzw),\n"
              "        vec4(grWorldViewProj[0 + 2].xyzw),\n"
              "        vec4(grWorldViewProj[0 + 3].xyzw)\n"
              "    )).xyzw;\n"
              "    r0.xyz = ((a_normal.xyz) * mat3(\n"
              "        vec3(c_0004.xyzw),\n"
              "        vec3(c_0005.xyzw),\n"
              "        vec3(c_0006.xyzw)\n"
              "    )).xyz;\n"
              "    v_output0.xyzw = (a_color.zyxw.xyzw).xyzw;\n"
              "    v_texcoord0.xy = (a_texcoord1.xyzw).xy;\n"
              "    v_fog.xyzw = (r0.xyzw).xyzw;\n");
    // Version 3 outputs take their declared names.
    g = Translate(Cat({{VS30}, DclIn(BE_USAGE_POSITION, 0, 0),
                       {BeInstr(BE_OP_DCL), BeDclUsage(BE_USAGE_POSITION), BeDst(BE_REG_OUTPUT, 0),
                        BeInstr(BE_OP_DCL), BeDclUsage(BE_USAGE_TEXCOORD, 2), BeDst(BE_REG_OUTPUT, 1),
                        BeInstr(BE_OP_MOV), BeDst(BE_REG_OUTPUT, 0), BeSrc(BE_REG_INPUT, 0),
                        BeInstr(BE_OP_MOV), BeDst(BE_REG_OUTPUT, 1), BeSrc(BE_REG_INPUT, 0), END}}),
                  {}, GR_FVF_POSITION);
    ASSERT_TRUE(g.ok) << g.body;
    // Output register 0 was declared as the position and goes to gl_Position, which is built in
    // and needs no declaration. Register 1 has usage index 2, so its name is v_texcoord2 and not
    // v_texcoord1.
    EXPECT_EQ(g.varyings, "layout(location = 0) in vec3 a_position;\nout vec4 v_texcoord2;\n");
    // The stream writes no temporary register, so nothing is declared.
    EXPECT_EQ(g.temporaries, "");
    EXPECT_TRUE(Compiles(g)) << Program(g);
}

// Streams from material data that cannot be translated fail softly: a
// false result, a log line, and an "#error" line so the text never compiles.
TEST(GlShaderGlsl, MalformedStreamsFailSoftly) {
    // A row breaks the stream in one place, such as a comment token that claims 50 words when two
    // are left. A range name can be at fault as well: with "a//b" the stream has no instruction at
    // all, so the names are checked even when nothing reads the register.
    struct Case {
        const char* what;
        std::vector<u32> tokens;
        std::vector<Range> ranges;
    } cases[] = {
        {"empty", {}, {}},
        {"no end token", {PS20, BeInstr(BE_OP_MOV), R(0), Rs(1)}, {}},
        {"truncated operands", {PS20, BeInstr(BE_OP_MAD), R(0), Rs(1)}, {}},
        {"bad version", {0x12340101, END}, {}},
        {"shader model 4", {BeVersionPs(4, 0), END}, {}},
        {"register type past the table", {PS20, BeInstr(BE_OP_MOV), R(0), BeSrc(20, 0), END}, {}},
        {"input past the limit", {PS30, BeInstr(BE_OP_MOV), R(0), BeSrc(BE_REG_INPUT, 16), END}, {}},
        {"temporary past the limit", {PS20, BeInstr(BE_OP_MOV), R(40), Rs(1), END}, {}},
        {"undeclared vertex input", {VS11, BeInstr(BE_OP_MOV), R(0), BeSrc(BE_REG_INPUT, 3), END}, {}},
        {"unknown opcode", {PS20, 0x1234, END}, {}},
        {"call", {VS30, BeInstr(BE_OP_CALL), BeSrc(BE_REG_LABEL, 0), END}, {}},
        {"pixel instruction in a vertex shader", {VS11, BeInstr(BE_OP_TEXKILL), R(0), END}, {}},
        {"operand token missing its bit", {PS20, BeInstr(BE_OP_MOV), 0x00000001, Rs(1), END}, {}},
        {"comment past the end", {PS20, BeCommentToken(50), 0, END}, {}},
        {"source modifier 14", {PS20, BeInstr(BE_OP_MOV), R(0), Rs(1) | (14u << BE_SRCMOD_SHIFT), END}, {}},
        {"shift 6", {PS20, BeInstr(BE_OP_MOV), R(0) | (6u << BE_DSTSHIFT_SHIFT), Rs(1), END}, {}},
        {"comparison 0", {PS30, BeInstr(BE_OP_IFC), Rs(0), Rs(1), BeInstr(BE_OP_ENDIF), END}, {}},
        {"endif without if", {PS30, BeInstr(BE_OP_ENDIF), END}, {}},
        {"endrep without rep", {PS30, BeInstr(BE_OP_ENDREP), END}, {}},
        {"open block", {PS30, BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0), END}, {}},
        {"rep too deep",
         {PS30, BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0), BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0),
          BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0), BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0),
          BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0), END},
         {}},
        {"sampler type 7", {PS20, BeInstr(BE_OP_DCL), BeDclSampler(7), BeDst(BE_REG_SAMPLER, 0), END}, {}},
        {"dcl usage 20", {VS11, BeInstr(BE_OP_DCL), BeDclUsage(20), BeDst(BE_REG_INPUT, 0), END}, {}},
        {"texld without sampler", {PS20, BeInstr(BE_OP_TEX), R(0), Rs(1), Rs(2), END}, {}},
        {"constant name that is not an identifier", {PS20, BeInstr(BE_OP_MOV), R(0), C(0), END}, {{"x;\n#error", 0, 1}}},
        {"constant name with a comment", {PS20, END}, {{"a//b", 0, 1}}},
    };
    for (const Case& c : cases) {
        // For the empty stream the count is 0 and the token pointer may be null, so the translator
        // must look at the count before it reads the version.
        Glsl g = Translate(c.tokens, c.ranges);
        EXPECT_FALSE(g.ok) << c.what;
        EXPECT_NE(g.body.find("#error "), std::string::npos) << c.what;
        // The range name holds a line break followed by its own "#error". Finding that sequence
        // would mean the name had been copied into the body as it stands.
        EXPECT_EQ(g.body.find("x;\n#error"), std::string::npos) << c.what;
    }
}

// Generated vertex shaders over a spread of keys, as whole program texts:
// every one is accepted by the GLSL compiler.
TEST(GlShaderGlsl, GeneratedVertexShadersCompile) {
    // The parts of a shader key that vary here: lighting and haze, the vertex format, and one
    // coordinate source word per texture stage.
    struct Key {
        u32 lightKey;
        u32 fvf;
        std::vector<u32> texGen;
    } keys[] = {
        {BeLightKey(0, 0, BE_HAZE_NONE, 0), GR_FVF_POSITION, {}},
        {BeLightKey(2, 1, BE_HAZE_LINEAR, BE_LIGHTKEY_DIFFUSE), GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), {BeTexGen(0)}},
        {BeLightKey(1, 2, BE_HAZE_LINEAR_HEIGHT, BE_LIGHTKEY_DIFFUSE | BE_LIGHTKEY_DUAL_LIGHTING), GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL,
         {BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_WORLD, BE_TEXGEN_REFLECT), BeTexGen(BE_TEXSRC_DEPTH), BE_TEXGEN_NONE}},
        {BeLightKey(1, 0, BE_HAZE_LINEAR, BE_LIGHTKEY_DIFFUSE), GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(2),
         {BeTexGen(BE_TEXSRC_HALF_ANGLE, BE_SPACE_TANGENT), BeTexGen(1, 0, BE_TEXGEN_TRANSFORM), BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_VIEW, BE_TEXGEN_SPHERE_MAP)}},
        {BeLightKey(0, 0, BE_HAZE_NONE, BE_LIGHTKEY_DIFFUSE), GR_FVF_POSITION | GR_FVF_DIFFUSE, {BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_WORLD, BE_TEXGEN_TO_COLOR)}},
    };
    std::vector<std::string> texts;
    for (const Key& key : keys) {
        BeShaderGenKey genKey{key.lightKey, key.fvf, (u32)key.texGen.size(), {}, 20};
        // The key holds its coordinate words in an array of its own, so a list in the table must
        // not be longer than that array. The count was set from the same list above.
        std::copy(key.texGen.begin(), key.texGen.end(), genKey.texGen);
        IGlText text;
        // Any other result means that no program text came out. The failure message then shows
        // what the buffer holds.
        EXPECT_EQ(GlTestShaderKeyText(genKey, &text), GL_TEST_KEY_TEXT) << IGlTextPtr(&text);
        texts.push_back(IGlTextPtr(&text));
    }
    // The texts are collected first and checked in one call; an empty answer accepts them all.
    EXPECT_EQ(GlTestGlslangCheck(texts, "vert"), "");
}

// A fragment shader run for real: rep i0 with i0.x = 3 adds its step three
// times, and the colour output carries the sum.
TEST(GlShaderGlsl, RepeatRunsItsCountOfTimes) {
    // Declared first, so the context outlives the GL objects made below and is still there when
    // they are deleted.
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    // r0 starts as c0.yyyy, which is 0. The loop adds c0.x = 0.25 to the x component three times,
    // giving 0.75, then z and w are taken from c0 as 0.5 and 1. The y component keeps its 0, which
    // shows that the masks hold.
    const std::vector<u32> pixel = {
        PS30, BeInstr(BE_OP_DEFI), BeDst(BE_REG_CONSTINT, 0), 3, 0, 0, 0,
        BeInstr(BE_OP_DEF), BeDst(BE_REG_CONST, 0), F(0.25f), F(0.0f), F(0.5f), F(1.0f),
        BeInstr(BE_OP_MOV), R(0), C(0, BE_SWZ_YYYY),
        BeInstr(BE_OP_REP), BeSrc(BE_REG_CONSTINT, 0),
        BeInstr(BE_OP_ADD), R(0, BE_MASK_X), Rs(0), C(0, BE_SWZ_XXXX),
        BeInstr(BE_OP_ENDREP),
        BeInstr(BE_OP_MOV), R(0, BE_MASK_ZW), C(0),
        BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), Rs(0), END};
    const GLuint fragment = IGlShaderTranspilePixel(pixel.data(), (u32)pixel.size(), 0, nullptr, nullptr, 0, 0);
    ASSERT_NE(fragment, 0u);
    // Three vertices come from gl_VertexID alone: (-1, -1), (3, -1) and (-1, 3). This one triangle
    // covers the whole viewport, so no vertex buffer or attribute is needed.
    const char vertexText[] =
        "#version 300 es\n"
        "out vec4 v_fog;\n"
        "void main () {\n"
        "    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
        "    gl_Position = vec4(corner, 0.0, 1.0);\n"
        "    v_fog = vec4(1.0);\n"
        "}\n";
    // The length leaves out the terminating zero, which is not part of the GLSL text.
    const GLuint vertex = IGlShaderCompile(GL_VERTEX_SHADER, sizeof(vertexText) - 1, vertexText);
    ASSERT_NE(vertex, 0u);
    const GLuint program = IGlProgramLink(vertex, fragment);
    ASSERT_NE(program, 0u);
    // The render state block: no alpha or depth test, fog off.
    float block[13 * 4] = {};
    // Float 4 starts 16 bytes into the block, at its second group of four. It is the one value
    // that is not 0.
    block[4] = -1.0f;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(block), block, GL_STATIC_DRAW);
    // The block of this program is tied to binding point 0, and the buffer is bound to the same
    // point on the next line. The two numbers must agree, or the shader would not read this
    // buffer.
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "GlFragmentRenderState"), 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffer);
    glUseProgram(program);
    // Clearing to zero makes a draw that never happened visible, since the expected pixel has full
    // alpha.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Pixel 5 is column 1 of row 1 in the 4 by 4 target, away from the edges. The word is alpha,
    // red, green, blue from the top: 0.75 x 255 = 191.25 gives BF and 0.5 x 255 = 127.5 gives 80.
    // Two or four passes of the loop would give a different red.
    const std::vector<u32> pixels = gl.ReadPixels();
    // r = 3 x 0.25, g = 0, b = 0.5, a = 1.
    EXPECT_EQ(pixels[5], 0xFFBF0080u);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

}  // namespace
