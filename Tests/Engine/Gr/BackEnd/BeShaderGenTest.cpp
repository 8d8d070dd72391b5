// The shader token helpers, and the vertex shader generator: token streams as
// disassembly, constant maps, literal registers, output numbering, the cache
// of computed vectors, keys that cannot be served, and a validator run over a
// spread of keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderDump.h"
#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/BackEnd/BeShaderGenKeys.h"
#include "Engine/Gr/GrTestGolden.h"
#include "Engine/Gr/GrTestLog.h"

namespace {

using Lines = std::vector<std::u16string>;
using Words = std::vector<u32>;

// Runs the vertex shader generator on chosen keys and compares the result as raw words, as
// disassembly or as a constant map. Gen is the common path: it calls one of the two generator
// instances, copies the arrays out and dumps the tokens, so that a test can compare whole strings.
// Exact streams are pinned for small keys, a golden covers a table of larger ones, and Validate
// checks general rules over the enumerated spread. Expected strings depend on the order in which
// the generator hands out registers and literals, so a change there alters many tests at once.
struct Generated {
    bool ok;
    Words tokens;
    Words map;
    std::string text;
};

// With dx set the format word is read as a Direct3D one, otherwise as GR_FVF bits. When generation
// fails and leaves no tokens, text is empty, since the dump of zero tokens is empty; tests
// therefore check ok before looking at text.
Generated Gen(u32 lightKey, u32 fvf, std::vector<u32> texGen = {}, u32 boneCount = 20, bool dx = false) {
    TGrowArray<u32> tokens, map;
    const bool ok = (dx ? IDxShaderGenVertex : IGlShaderGenVertex)(&tokens, &map, lightKey, fvf, (u32)texGen.size(),
                                                                  texGen.data(), boneCount);
    Generated out{ok, Words(tokens.Ptr(), tokens.Ptr() + tokens.Count()), Words(map.Ptr(), map.Ptr() + map.Count()), ""};
    out.text = BeDumpShader(out.tokens.data(), (u32)out.tokens.size());
    return out;
}

constexpr u32 P = GR_FVF_POSITION;
constexpr u32 PN = GR_FVF_POSITION | GR_FVF_NORMAL;
constexpr u32 SKIN = GR_FVF_POSITION | GR_FVF_GROUP;
constexpr u32 NO_FOG = BeLightKey(0, 0, BE_HAZE_NONE, 0);
// Builds the second word of a map entry: first register in the low half, register count in the
// high half. MAP(53, 60) is 0x3C0035.
constexpr u32 MAP(u32 reg, u32 count) {
    return reg | count << 16;
}

// Names to built-in ids: every built-in both ways, and near misses.
TEST(BeShaderConst, NamesFindTheirBuiltinIds) {
    // BE_CONST_BUILTINS is one past the last id and doubles as the "not found" answer, which the
    // near misses below expect.
    for (u32 id = 0; id < BE_CONST_BUILTINS; ++id)
        EXPECT_EQ(BuiltinConstantId(BuiltinConstantName(id)), id) << id;
    for (const char* name : {"", "g", "gr", "grTim", "grTimeX", "grtime", "g_tint", "grZ", "gr0"})
        EXPECT_EQ(BuiltinConstantId(name), (u32)BE_CONST_BUILTINS) << name;
}

// The token helpers where the format is easy to get wrong: register types
// split over two bit fields, and instructions whose operands changed with
// the version.
TEST(BeShaderTokens, SplitRegisterTypesAndVersionedOperandCounts) {
    for (u32 type = 0; type < BE_REG_TYPES; ++type) {
        // 2047 sets eleven number bits, so a register number that spilled into the type, or a type
        // that spilled into the number, would show in the checks below.
        const u32 token = BeSrc(type, 2047, BE_SWZ_WYZX, BE_SRCMOD_ABSNEG);
        EXPECT_EQ(BeRegType(token), type);
        EXPECT_EQ(BeRegNum(token), 2047u);
        EXPECT_EQ(BeSrcSwizzle(token), (u32)BE_SWZ_WYZX);
        EXPECT_EQ(BeSrcModifier(token), (u32)BE_SRCMOD_ABSNEG);
        EXPECT_FALSE(BeRegIsRelative(token));
    }
    // Type 11 is binary 1011. Its low three bits give 0x30000000, its fourth bit lands at 0x800,
    // and with the parameter bit 0x80000000 and register 1 the sum is 0xB0000801.
    EXPECT_EQ(BeReg(BE_REG_CONST2, 1), 0xB0000801u);  // 11: type bits 3 and 1-0
    const struct {
        u32 opcode, version;
        const char* name;
        u32 operands;
    } ops[] = {
        {BE_OP_TEX, BE_VERSION_PS_1_1, "tex", 1},          {BE_OP_TEX, BE_VERSION_PS_1_4, "texld", 2},
        {BE_OP_TEX, BE_VERSION_PS_2_0, "texld", 3},        {BE_OP_TEXCOORD, BE_VERSION_PS_1_3, "texcoord", 1},
        {BE_OP_TEXCOORD, BE_VERSION_PS_1_4, "texcrd", 2},  {BE_OP_SINCOS, BE_VERSION_VS_2_0, "sincos", 4},
        {BE_OP_SINCOS, BE_VERSION_PS_3_0, "sincos", 2},    {BE_OP_DEF, BE_VERSION_VS_1_1, "def", 5},
        {BE_OP_DCL, BE_VERSION_VS_1_1, "dcl", 2},          {BE_OP_END, BE_VERSION_VS_1_1, "end", 0},
    };
    for (const auto& op : ops) {
        const BeOpInfo info = BeOpGetInfo(op.opcode, op.version);
        EXPECT_STREQ(info.name, op.name) << op.opcode;
        EXPECT_EQ(info.operands, op.operands) << op.name;
    }
    // A null name marks an opcode the version does not have; both the dump and Validate rely on it
    // to stop.
    EXPECT_EQ(BeOpGetInfo(75, BE_VERSION_PS_1_1).name, nullptr);
    // The operand length sits in the top byte of the instruction token, here 5, apart from the
    // opcode 4 in the low bits.
    EXPECT_EQ(BeInstrLength(0x05000004u), 5u);
    EXPECT_EQ(BeCommentLength(BeCommentToken(0x7FFF)), 0x7FFFu);
}

TEST(BeShaderGen, UnlitUnskinnedKeyIsOneTransform) {
    const Generated g = Gen(NO_FOG, P);
    ASSERT_TRUE(g.ok);
    // The published encoding, word by word.
    EXPECT_EQ(g.tokens, (Words{0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000014, 0xC00F0000, 0x90E40000,
                               0xA0E40000, 0x0000FFFF}));
    // The same nine words read back: version, three for dcl, four for m4x4, and the end token,
    // which prints nothing.
    EXPECT_EQ(g.text, "vs_1_1\n"
                      "dcl_position v0\n"
                      "m4x4 oPos, v0, c0\n");
    // The map is a flat list of pairs, a constant id followed by its packed range. A 4x4 matrix
    // takes c0 to c3.
    EXPECT_EQ(g.map, (Words{BE_CONST_WORLD_VIEW_PROJ, MAP(0, 4)}));
}

TEST(BeShaderGen, SkinnedKeyReadsBonesRelativeAndSharesOneLiteralRegister) {
    const Generated g = Gen(NO_FOG, SKIN, {}, 20);
    ASSERT_TRUE(g.ok);
    // The bone index v1.z is scaled by c4.x and moved to a0.x, and m4x3 then reads three registers
    // from c[a0.x+53]. That leaves r0.w unset, so it is filled with 1 from c4.y before the 4x4
    // transform needs it. Both literals share c4, the first register after the matrix in c0 to c3.
    EXPECT_EQ(g.text, "vs_1_1\n"
                      "def c4, 768, 1, 0, 0\n"
                      "dcl_position v0\n"
                      "dcl_blendindices v1\n"
                      "mul r0.x, v1.z, c4.x\n"
                      "mov a0.x, r0.x\n"
                      "m4x3 r0.xyz, v0, c[a0.x+53]\n"
                      "mov r0.w, c4.y\n"
                      "m4x4 oPos, r0, c0\n");
    // Twenty bones at three registers each make 60, starting at c53. The bones are listed first
    // because entries follow the order of request, not of register.
    EXPECT_EQ(g.map, (Words{BE_CONST_BONES, MAP(53, 60), BE_CONST_VIEW_PROJ, MAP(0, 4)}));
}

// The two instances differ only in how they read the format word.
TEST(BeShaderGen, BothInstancesAgreeOnEquivalentFormats) {
    constexpr u32 D3D_XYZ = 0x2, D3D_XYZB1 = 0x6, D3D_NORMAL = 0x10, D3D_DIFFUSE = 0x40, D3D_TANGENT = 0x10000,
                  D3D_BITANGENT = 0x20000, D3D_FRAME = 0x40000;
    // Each row states one vertex layout in both notations. The D3D values are written out here so
    // that the test does not lean on the generator's own reading of them; 0x100 and 0x200 pair
    // with one and two coordinate sets.
    const struct {
        u32 dx, gl;
    } formats[] = {
        {D3D_XYZ, P},
        {D3D_XYZB1 | D3D_NORMAL | 0x200, SKIN | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2)},
        {D3D_XYZ | D3D_NORMAL | D3D_DIFFUSE | 0x100, PN | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1)},
        {D3D_XYZ | D3D_FRAME | 0x100, P | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(1)},
        {D3D_XYZ | D3D_NORMAL | D3D_TANGENT | D3D_BITANGENT, PN | GR_FVF_TANGENT | GR_FVF_BITANGENT},
    };
    // This key asks for lights, fog, a plain coordinate set and a tangent space vector, so
    // position, normal, frame, skinning and coordinate bits all bear on the output.
    const u32 lightKey = BeLightKey(1, 1, BE_HAZE_LINEAR, BE_LIGHTKEY_DIFFUSE);
    const std::vector<u32> texGen = {BeTexGen(1), BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_TANGENT)};
    for (const auto& f : formats) {
        const Generated dx = Gen(lightKey, f.dx, texGen, 20, true), gl = Gen(lightKey, f.gl, texGen, 20, false);
        EXPECT_EQ(dx.text, gl.text) << std::hex << f.dx;
        EXPECT_EQ(dx.map, gl.map) << std::hex << f.dx;
    }
}

TEST(BeShaderGen, LiteralsShareComponentsAndPadTheLastDef) {
    // 768, 2, -1 and 1 fill one register, 0 starts the next (padded with
    // zeros); the two lights' max reads the same 0.
    const Generated g =
        Gen(BeLightKey(2, 0, BE_HAZE_NONE, BE_LIGHTKEY_DIFFUSE), SKIN | GR_FVF_TANGENT_FRAME, {}, 4);
    ASSERT_TRUE(g.ok);
    // Cutting at the first "dcl" leaves the version line and the literal definitions, which come
    // before the declarations.
    EXPECT_EQ(g.text.substr(0, g.text.find("dcl")), "vs_1_1\n"
                                                     "def c9, 768, 2, -1, 1\n"
                                                     "def c10, 0, 0, 0, 0\n");
    // Times 2 minus 1 expands a packed component: 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
    EXPECT_NE(g.text.find("mad r0.xyz, v3, c9.y, c9.z\n"), std::string::npos) << g.text;
    // Taking the maximum with 0 cuts off negative values in r6.x.
    EXPECT_NE(g.text.find("max r6.x, r6.x, c10.x\n"), std::string::npos) << g.text;
    EXPECT_NE(g.text.find("mov oD0.w, c9.w\n"), std::string::npos) << g.text;
}

TEST(BeShaderGen, OutputNumbering) {
    // An empty word keeps its oT number; a colour word takes an oD number;
    // a set the vertex lacks gives zero in its own output kind.
    const Generated g = Gen(NO_FOG, P | GR_FVF_TEXCOORDS(2),
                            {BE_TEXGEN_NONE, BeTexGen(0, 0, BE_TEXGEN_TO_COLOR), BeTexGen(1),
                             BeTexGen(5, 0, BE_TEXGEN_TO_COLOR), BeTexGen(5),
                             BeTexGen(1, 0, BE_TEXGEN_TO_COLOR | BE_TEXGEN_COLOR_SWIZZLE)});
    ASSERT_TRUE(g.ok);
    // The two counters run apart: words 0, 2 and 4 take oT0 to oT2, and words 1, 3 and 5 take oD0
    // to oD2. The empty word still writes zero to oT0. Colours are scaled by 0.5 and shifted by
    // 0.5, so -1 becomes 0 and 1 stays 1, while the missing set 5 writes plain 0 without that
    // mapping.
    EXPECT_EQ(g.text, "vs_1_1\n"
                      "def c4, 0, 0.5, 0, 0\n"
                      "dcl_position v0\n"
                      "dcl_texcoord v7\n"
                      "dcl_texcoord1 v8\n"
                      "m4x4 oPos, v0, c0\n"
                      "mov oT0.xy, c4.x\n"
                      "mad oD0, v7, c4.y, c4.y\n"
                      "mov oT1.xy, v8\n"
                      "mov oD1, c4.x\n"
                      "mov oT2.xy, c4.x\n"
                      "mad oD2, v8.wyzx, c4.y, c4.y\n");
}

TEST(BeShaderGen, ASecondRequestForACachedVectorEmitsNothing) {
    // The view factor computes the world eye direction; a texture word that
    // asks for it again adds only its own output.
    const u32 lightKey = BeLightKey(1, 0, BE_HAZE_NONE, BE_LIGHTKEY_DIFFUSE | BE_LIGHTKEY_VIEW_FACTOR);
    // The same key without texture words is the baseline, so whatever the extra word costs shows
    // up as the difference between the two texts.
    const Generated without = Gen(lightKey, PN);
    const Generated with = Gen(lightKey, PN, {BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_WORLD, BE_TEXGEN_VECTOR)});
    ASSERT_TRUE(without.ok && with.ok);
    // Confirms that the eye direction really is computed into r1 by the lighting code. Without
    // this the comparison below could not tell reuse from a vector that lighting had not needed.
    const size_t eyeAt = without.text.find("add r1.xyz, c4, -r0\n");
    ASSERT_NE(eyeAt, std::string::npos) << without.text;
    // Requires the extra output to be appended at the very end; a second computation, a new
    // literal or a changed register would break the equality.
    EXPECT_EQ(with.text, without.text + "mov oT0.xyz, r1\n");
    // A reused vector also asks for no further constants, so the map must not grow.
    EXPECT_EQ(with.map, without.map);
}

TEST(BeShaderGen, UnhandledSourcesWriteZeroAndLog) {
    // Created before Gen so that the lines logged during generation are caught.
    LogLines log;
    const Generated g = Gen(NO_FOG, P,
                            {BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_VIEW), BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_OBJECT),
                             BeTexGen(BE_TEXSRC_POSITION, 5), BeTexGen(14, 3), BeTexGen(15, 0)});
    ASSERT_TRUE(g.ok);
    // One line for each of the five words, in word order, with the source number first and the
    // space number second. The generator still reports success, because an unknown pair falls back
    // to zero rather than failing the key.
    EXPECT_EQ(log.Take(), (Lines{u"2: Unhandled vector / space combination 10, 2.",
                                 u"2: Unhandled vector / space combination 8, 0.",
                                 u"2: Unhandled vector / space combination 12, 5.",
                                 u"2: Unhandled vector / space combination 14, 3.",
                                 u"2: Unhandled vector / space combination 15, 0."}));
    EXPECT_EQ(g.text, "vs_1_1\n"
                      "def c4, 0, 0, 0, 0\n"
                      "dcl_position v0\n"
                      "m4x4 oPos, v0, c0\n"
                      "mov oT0.xyz, c4.x\n"
                      "mov oT1.xy, c4.x\n"
                      "mov oT2.xy, c4.x\n"
                      "mov oT3.xy, c4.x\n"
                      "mov oT4.xy, c4.x\n");
}

TEST(BeShaderGen, DepthWithFlagsKeepsTheClipPosition) {
    // Only the bare word was meant to keep the clip position; a projected
    // depth word gets it too instead of stopping the program.
    const Generated bare = Gen(NO_FOG, P, {BE_TEXSRC_DEPTH});
    const Generated flagged = Gen(NO_FOG, P, {(u32)BE_TEXSRC_DEPTH | BE_TEXGEN_PROJECTED});
    ASSERT_TRUE(bare.ok && flagged.ok);
    // An output register cannot be read back in this shader model, so the clip position goes to r0
    // first and is then copied to oPos. The depth is z times 1/w: rcp puts 1/w in r1.y and mul
    // leaves the quotient in r1.x.
    EXPECT_EQ(bare.text, "vs_1_1\n"
                         "dcl_position v0\n"
                         "m4x4 r0, v0, c0\n"
                         "mov oPos, r0\n"
                         "rcp r1.y, r0.w\n"
                         "mul r1.x, r0.z, r1.y\n"
                         "mov oT0.xy, r1\n");
    // Everything up to the last mov must match the bare word; the projected flag changes just the
    // output mask, from xy to all four components.
    EXPECT_EQ(flagged.text, bare.text.substr(0, bare.text.rfind("mov")) + "mov oT0, r1\n");
}

TEST(BeShaderGen, KeysNeedingTooManyConstantsFailSoftly) {
    TGrowArray<u32> tokens, map;
    // A leftover token goes in first, so the zero counts below show that a failed call empties the
    // caller's arrays and does not merely leave them untouched. That is also why the generator is
    // called directly here and not through Gen.
    tokens.Add(1);
    LogLines log;
    // All lights and seven transformed words: more than 53 named registers.
    const u32 lightKey = BeLightKey(7, 7, BE_HAZE_LINEAR_HEIGHT, BE_LIGHTKEY_DIFFUSE);
    std::vector<u32> texGen(7, BeTexGen(0, 0, BE_TEXGEN_TRANSFORM));
    EXPECT_FALSE(IGlShaderGenVertex(&tokens, &map, lightKey, PN | GR_FVF_TEXCOORDS(1), 7, texGen.data(), 20));
    EXPECT_EQ(tokens.Count(), 0u);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(log.Take(), Lines{u"2: Generated vertex shader needs 62 constant registers, more than 53."});
    // Fewer lights, as the caller's retry would ask, fit.
    EXPECT_TRUE(Gen(BeLightKey(1, 1, BE_HAZE_LINEAR_HEIGHT, BE_LIGHTKEY_DIFFUSE), PN | GR_FVF_TEXCOORDS(1), texGen).ok);

    // Skinned: 53 named registers fit, but the literals would land on the
    // bones at register 53.
    const u32 skinKey = BeLightKey(7, 7, BE_HAZE_LINEAR_HEIGHT, BE_LIGHTKEY_DIFFUSE);
    std::vector<u32> five(5, BeTexGen(0, 0, BE_TEXGEN_TRANSFORM_2D));
    // One literal register follows 53 named ones, so it would be c53, the first bone register, and
    // the total is 54.
    const Generated overlay = Gen(skinKey, SKIN | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), five);
    EXPECT_FALSE(overlay.ok);
    EXPECT_EQ(log.Take(), Lines{u"2: Generated vertex shader needs 54 constant registers, more than 53."});
    // Each 2D transform takes three registers, so dropping one leaves 50 named registers, c0 to
    // c49. The literals then land in c50, as the check below expects.
    five.pop_back();
    const Generated fits = Gen(skinKey, SKIN | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), five);
    ASSERT_TRUE(fits.ok);
    EXPECT_NE(fits.text.find("def c50, 768, 1, 0, 0\n"), std::string::npos) << fits.text;
}

TEST(BeShaderGen, AnInvalidHazeModeIsFatal) {
    // The modes in use are 0 to 2, so 3 is the first invalid one. The call ends the process, and a
    // death test runs it in a child so that the remaining tests go on.
    EXPECT_DEATH(Gen(BeLightKey(0, 0, 3, 0), P), "No valid case for switch variable 'hazeMode'");
}

// Light counts, haze modes, lighting flags and texture-coordinate sources as
// one readable golden.
TEST(BeShaderGen, Table) {
    const u32 DIFFUSE = BE_LIGHTKEY_DIFFUSE, DUAL = BE_LIGHTKEY_DUAL_LIGHTING;
    const u32 FRAME = P | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(1);
    // The name goes into the golden as a heading, so renaming, adding or reordering cases changes
    // the golden too.
    const struct {
        const char* name;
        u32 lightKey, fvf;
        std::vector<u32> texGen;
    } cases[] = {
        {"one directional light", BeLightKey(1, 0, BE_HAZE_NONE, DIFFUSE), PN, {}},
        {"two directional and one point light", BeLightKey(2, 1, BE_HAZE_NONE, DIFFUSE), PN, {}},
        {"point lights with the view factor, halved",
         BeLightKey(0, 2, BE_HAZE_NONE, DIFFUSE | BE_LIGHTKEY_VIEW_FACTOR | BE_LIGHTKEY_HALVE), PN, {}},
        {"wrapped directional light", BeLightKey(1, 0, BE_HAZE_NONE, DIFFUSE | BE_LIGHTKEY_WRAPPED), PN, {}},
        {"dual lighting, one light in all", BeLightKey(1, 0, BE_HAZE_NONE, DIFFUSE | DUAL), PN, {}},
        {"dual lighting, halved", BeLightKey(2, 1, BE_HAZE_NONE, DIFFUSE | DUAL | BE_LIGHTKEY_HALVE), PN, {}},
        {"dual lighting without diffuse", BeLightKey(2, 0, BE_HAZE_NONE, DUAL), PN, {}},
        {"vertex colour", BeLightKey(3, 3, BE_HAZE_NONE, DIFFUSE | DUAL), PN | GR_FVF_DIFFUSE, {}},
        {"no normal", BeLightKey(3, 3, BE_HAZE_NONE, DIFFUSE), P, {}},
        {"skinned point light", BeLightKey(0, 1, BE_HAZE_NONE, DIFFUSE), SKIN | GR_FVF_NORMAL, {}},
        {"linear fog", BeLightKey(0, 0, BE_HAZE_LINEAR, 0), P, {}},
        {"linear and height fog", BeLightKey(0, 0, BE_HAZE_LINEAR_HEIGHT, 0), P, {}},
        {"skinned linear fog", BeLightKey(0, 0, BE_HAZE_LINEAR, 0), SKIN, {}},
        {"fog from the cached view position", BeLightKey(0, 0, BE_HAZE_LINEAR, 0), P,
         {BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_VIEW)}},
        {"tangent space vectors", NO_FOG, FRAME,
         {BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_TANGENT), BeTexGen(BE_TEXSRC_HALF_ANGLE, BE_SPACE_TANGENT),
          BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_TANGENT), BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_TANGENT)}},
        {"camera space vectors", NO_FOG, PN,
         {BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_VIEW), BeTexGen(BE_TEXSRC_HALF_ANGLE, BE_SPACE_VIEW),
          BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_VIEW), BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_VIEW)}},
        {"world and object space vectors", NO_FOG, PN,
         {BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_OBJECT), BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_WORLD),
          BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_OBJECT), BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_WORLD)}},
        {"skinned camera space normal", NO_FOG, SKIN | GR_FVF_NORMAL, {BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_VIEW)}},
        {"reflection sphere map", NO_FOG, PN,
         {BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_VIEW, BE_TEXGEN_REFLECT | BE_TEXGEN_SPHERE_MAP)}},
        {"transforms", NO_FOG, PN | GR_FVF_TEXCOORDS(1),
         {BeTexGen(0, 0, BE_TEXGEN_TRANSFORM_2D), BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_WORLD, BE_TEXGEN_TRANSFORM),
          BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_WORLD, BE_TEXGEN_TRANSFORM),
          BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_WORLD, BE_TEXGEN_TRANSFORM | BE_TEXGEN_PROJECTED)}},
        {"vector to colour", NO_FOG, PN,
         {BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_WORLD, BE_TEXGEN_TO_COLOR | BE_TEXGEN_COLOR_SWIZZLE)}},
    };
    std::string out;
    for (const auto& c : cases) {
        const Generated g = Gen(c.lightKey, c.fvf, c.texGen);
        char head[160];
        std::snprintf(head, sizeof(head), "== %s (key 0x%x, format 0x%x)\n", c.name, c.lightKey, c.fvf);
        out += head;
        // A failing key is written out as "failed" rather than asserted, so it appears as a
        // difference in the golden beside the other cases.
        out += g.ok ? g.text : "failed\n";
        out += "map";
        // Takes the map two words at a time and prints name, first register and count; MAP(0, 4)
        // comes out as "=c0/4".
        for (size_t i = 0; i + 1 < g.map.size(); i += 2)
            out += std::string(" ") + BuiltinConstantName(g.map[i]) + "=c" + std::to_string(g.map[i + 1] & 0xFFFF) +
                   "/" + std::to_string(g.map[i + 1] >> 16);
        out += "\n\n";
    }
    ExpectGolden("BeShaderGenTable", out);
}

// What every generated stream must satisfy: known instructions, registers of
// the right kinds, temporaries written before they are read, constants
// either defined or in the map, and a map without overlaps.
std::string Validate(const Words& tokens, const Words& map, u32 boneCount) {
    // Besides rejecting a broken frame, this lets the instruction loop below stop one token early,
    // as the last token is known to be the end marker.
    if (tokens.size() < 2 || tokens[0] != BE_VERSION_VS_1_1 || tokens.back() != BE_TOKEN_END)
        return "frame";
    std::set<u32> defined, ids;
    std::vector<std::pair<u32, u32>> ranges;  // [first, end)
    bool bones = false;
    for (size_t i = 0; i + 1 < map.size(); i += 2) {
        // The insert fails on an id already seen, so a constant listed twice is reported like an
        // unknown one.
        if (map[i] >= BE_CONST_BUILTINS || !ids.insert(map[i]).second)
            return "map id " + std::to_string(map[i]);
        const u32 first = map[i + 1] & 0xFFFF, count = map[i + 1] >> 16;
        if (map[i] == BE_CONST_BONES) {
            // Bones have a fixed place: from c53, three registers a bone, which for 20 bones is
            // c53 to c112. Other constants must end before c53.
            if (first != 53 || count != 3 * boneCount)
                return "bones range";
            bones = true;
        } else if (first + count > 53) {
            return "named range past 52";
        }
        // Ranges are half open, so [0, 4) and [4, 7) may touch, whereas [0, 4) and [3, 6) clash
        // because 3 < 4 and 0 < 6.
        for (const auto& r : ranges)
            if (first < r.second && r.first < first + count)
                return "overlap";
        ranges.push_back({first, first + count});
    }
    // A bit for each component of each temporary, x in bit 0 to w in bit 3, set as instructions
    // write them.
    u32 written[32] = {};
    bool address = false, position = false;
    for (size_t i = 1; i + 1 < tokens.size();) {
        const u32 opcode = BeInstrOpcode(tokens[i]);
        const BeOpInfo info = BeOpGetInfo(opcode, BE_VERSION_VS_1_1);
        // An instruction token must equal its bare opcode, as shader model 1 carries no length in
        // it. The >= keeps the operands clear of the end token: in a nine-word stream, m4x4 at 4
        // with three operands reaches 8 and passes.
        if (!info.name || tokens[i] != opcode || i + 1 + info.operands >= tokens.size())
            return "instruction at " + std::to_string(i);
        const u32* op = &tokens[i + 1];
        // Advanced before the checks so that the continue statements below move on to the next
        // instruction; op still points at the current operands.
        i += 1 + info.operands;
        if (opcode == BE_OP_DEF) {
            // A def may not cover a register that the map hands to a named constant, since both
            // would claim the same value. Defined registers are collected as they come, so a def
            // has to precede its reads.
            const u32 reg = BeRegNum(op[0]);
            for (const auto& r : ranges)
                if (reg >= r.first && reg < r.second)
                    return "def over a named constant";
            defined.insert(reg);
            continue;
        }
        // The first operand of a dcl is a usage word, not a register, so the register checks below
        // do not apply. Inputs are accepted whether declared or not.
        if (opcode == BE_OP_DCL)
            continue;
        const u32 mask = BeDstMask(op[0]);
        for (u32 k = 1; k < info.operands; ++k) {
            const u32 src = op[k];
            if (!(src & BE_PARAM_BIT))
                return "operand bit";
            const u32 type = BeRegType(src), n = BeRegNum(src), swizzle = BeSrcSwizzle(src);
            if (type == BE_REG_CONST) {
                if (BeRegIsRelative(src)) {
                    // A relative read needs bones in the map and an address register written
                    // earlier. Offsets 53 to 55 are the three rows of one bone.
                    if (!bones || !address || n < 53 || n > 55)
                        return "relative read";
                } else if (!defined.count(n)) {
                    bool inMap = false;
                    for (const auto& r : ranges)
                        inMap |= n >= r.first && n < r.second;
                    if (!inMap)
                        return "constant c" + std::to_string(n) + " neither defined nor mapped";
                }
            } else if (type == BE_REG_TEMP) {
                // Which lanes an instruction reads depends on its kind. A mov to r0.xyz reads
                // three lanes because its mask is 0x7, but a dp3 into r6.x has mask 0x1 and still
                // reads three, so dot products, matrix products and reciprocals get fixed lanes.
                u32 lanes = mask;  // component-wise instructions
                if (opcode == BE_OP_DP3 || opcode == BE_OP_M3X3)
                    lanes = 0x7;
                else if (opcode == BE_OP_DP4 || opcode == BE_OP_M4X4 || opcode == BE_OP_M4X3)
                    lanes = 0xF;
                else if (opcode == BE_OP_RCP || opcode == BE_OP_RSQ)
                    lanes = 0x1;
                // The written bit is looked up through the swizzle: reading r0.w as a scalar uses
                // lane 0, but it is component w that must have been written.
                for (u32 c = 0; c < 4; ++c)
                    if (lanes & (1u << c) && !(written[n] & (1u << BeSwizzleComponent(swizzle, c))))
                        return "r" + std::to_string(n) + " read before written";
            } else if (type != BE_REG_INPUT) {
                return "source kind";
            }
        }
        // The write is recorded after the sources are checked, so an instruction that reads its
        // own destination needs an earlier write to it.
        const u32 type = BeRegType(op[0]);
        if (type == BE_REG_TEMP)
            written[BeRegNum(op[0])] |= mask;
        else if (type == BE_REG_ADDR)
            address = true;
        else if (type == BE_REG_RASTOUT)
            position |= BeRegNum(op[0]) == BE_RASTOUT_POSITION;
        else if (type != BE_REG_ATTROUT && type != BE_REG_TEXCRDOUT)
            return "destination kind";
    }
    // An empty string means valid. A stream that does not write oPos is rejected, as a vertex
    // shader must output a position.
    return position ? "" : "no position";
}

TEST(BeShaderGen, EveryKeyOfTheSpreadIsValid) {
    LogLines log;
    u32 keys = 0, failed = 0;
    BeShaderGenEnumerateKeys([&](const BeShaderGenKey& key) {
        ++keys;
        const Generated g = Gen(key.lightKey, key.fvf, std::vector<u32>(key.texGen, key.texGen + key.texGenCount),
                                key.boneCount);
        // Some crossings need more constants than there are; they are counted and skipped, and the
        // limit at the end keeps them few.
        if (!g.ok) {
            ++failed;
            return;
        }
        const std::string error = Validate(g.tokens, g.map, key.boneCount);
        EXPECT_EQ(error, "") << std::hex << "key 0x" << key.lightKey << " format 0x" << key.fvf << "\n" << g.text;
    });
    // The spread is 7 formats, 5 light pairs, 3 haze modes, 5 flag sets and 9 word lists, 4725
    // keys in all. The lower bound catches an enumeration that shrinks and would leave little
    // tested; the upper one allows at most 471 failures.
    EXPECT_GT(keys, 1000u);
    EXPECT_LT(failed, keys / 10) << "the spread is meant to be mostly servable";
}

}  // namespace
