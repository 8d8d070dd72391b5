// Direct3D 9 shader tokens into GLSL ES 3.00: the walk over the instructions
// and the statement each one becomes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "GlShaderGlslInt.h"

namespace {

// Size of one operand's text, and of a destination or coordinate cut from it. An expression gets
// EXPR_CHARS, since a template can quote several operands.
constexpr u32 OPERAND_CHARS = 256;
constexpr u32 EXPR_CHARS = 4096;
// Length of the operand array in IGlGlslInstruction, which refuses an opcode whose table entry
// asks for more before it reads a single operand.
constexpr u32 MAX_OPERANDS = 6;

// An operand in both forms. The text goes into expressions; the token stays beside it because the
// texture and matrix writers still need the register's type and number, which they take from the
// token and not from the text.
struct IGlOperand {
    u32 token;
    char text[OPERAND_CHARS];
};

// Writes a piece into the body: each of its lines indented, a trailing line
// break ending the last line rather than adding an empty one.
void IGlGlslBody(IGlGlslTranslator* state, const char* format, ...) __attribute__((format(printf, 2, 3)));
void IGlGlslBody(IGlGlslTranslator* state, const char* format, ...) {
    // Twice the expression size, so that an expression of full length still fits together with its
    // destination, swizzle and clamp.
    char piece[EXPR_CHARS * 2];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so a value equal to the buffer
    // size already means a cut statement. Nothing of it is appended, as half a statement would
    // break the shader text.
    if (length < 0 || (u32)length >= sizeof(piece)) {
        IGlGlslFail(state, "statement too long");
        return;
    }
    const char* line = piece;
    while (*line) {
        // Works line by line because a piece can hold several. "}\n\n" becomes the indented brace
        // and then an empty line, which gets its line break but no indentation. The indentation is
        // read here, so block instructions must change it before or after the call according to
        // the level their brace belongs to.
        u32 size = (u32)std::strcspn(line, "\n\r");
        if (size) {
            for (u32 i = 0; i < state->indentation; ++i)
                IGlTextAppend(&state->body, "    ");
        }
        IGlTextAppendf(&state->body, "%.*s\n", (int)size, line);
        line += size;
        if (*line)
            ++line;
    }
}

// The destination's shift factors, by shift value; null is no valid shift.
const char* const s_shiftFactor[16] = {
    nullptr, "2.0",  "4.0",      "8.0",      "16.0",     "32.0",     nullptr,    nullptr,
    nullptr, nullptr, nullptr,   "1.0/32.0", "1.0/16.0", "1.0/8.0",  "1.0/4.0",  "1.0/2.0",
};

// Whether an operand text ends in a swizzle of four equal letters.
bool IGlReplicated(const char* text) {
    // The shortest match is a dot and four letters. "r0.wwww" passes; "r0.w" and "r0.xyzw" do not.
    u32 length = (u32)std::strlen(text);
    if (length < 5 || text[length - 5] != '.')
        return false;
    const char* s = text + length - 4;
    return s[0] == s[1] && s[1] == s[2] && s[2] == s[3];
}

// The statement writer: destination = expression, with saturate and shift.
// operands are the texts the expression was built from (for the scalar rule).
void IGlGlslAssign(IGlGlslTranslator* state, const char* destination, const char* expr,
                   const char* const* operands, u32 operandCount) {
    // Splits "r0.xyz" into the name "r0" and the mask ".xyz". The mask is found by the length of
    // the stripped name, so IGlGlslStrip has to leave a leading part of the destination. A
    // destination without a mask gives an empty one, and the whole value is assigned.
    char name[OPERAND_CHARS];
    IGlGlslStrip(name, sizeof(name), destination);
    const char* mask = destination + std::strlen(name);
    const char* variable = IGlGlslAlias(state, name);
    if (!variable) {
        IGlGlslFail(state, "destination name too long");
        return;
    }
    const char* factor = nullptr;
    // The shift is a four-bit signed power of two used as an index: 1 gives 2.0, and 15, which
    // stands for -1, gives 1.0/2.0. Values from 6 to 10 have no factor and fail the translation.
    // Shift 0 skips the lookup, so the null at index 0 is not taken for an error.
    if (state->shift) {
        factor = s_shiftFactor[state->shift & 15];
        if (!factor) {
            IGlGlslFail(state, "wtf? destination shift %u", state->shift);
            return;
        }
    }
    // A single component other than x from an expression of replicated
    // operands reads the expression's x.
    const char* exprSwizzle = mask;
    // With the mask ".w", the expression 1.0/(c0.yyyy) has four equal components, so ".x" reads
    // the same value as ".w". One operand such as "r1.xyzw" is enough to keep the mask's own
    // letter. Empty texts are passed over.
    if (mask[0] == '.' && mask[1] && !mask[2] && mask[1] != 'x') {
        bool replicated = true;
        for (u32 i = 0; i < operandCount; ++i) {
            if (operands[i][0] && !IGlReplicated(operands[i]))
                replicated = false;
        }
        if (replicated)
            exprSwizzle = ".x";
    }
    const bool saturate = state->saturate && !state->shift;
    // The mask is repeated as a swizzle on the right so that both sides have the same width. The
    // parentheses make it apply to the whole expression: without them, (a) + (b).x would swizzle
    // only b. It also means that expr must be a vector having the components the mask names, which
    // is why scalar results are wrapped in vec4 by the callers.
    IGlGlslBody(state, "%s%s = %s(%s)%s%s;", variable, mask, saturate ? "clamp(" : "", expr, exprSwizzle,
                saturate ? ", 0.0, 1.0)" : "");
    // The scale is a second statement that reads back what the first one wrote. For shift 1 and a
    // variable r0 with mask .xyz it is r0.xyz = r0.xyz * 2.0; and components outside the mask stay
    // as they were.
    if (factor)
        IGlGlslBody(state, "%s%s = %s%s * %s;", variable, mask, variable, mask, factor);
}

// A float literal as GLSL reads it whatever the locale; NaN and infinity
// keep their bit patterns.
void IGlGlslFloat(char* buf, u32 chars, u32 bits) {
    // "%f" writes a decimal point and six digits, so 1.0 comes out as 1.000000 and GLSL takes it
    // for a float, not an int. NaN and infinity have no literal in GLSL, hence the detour through
    // their bits.
    const float value = BeBitsFloat(bits);
    if (std::isfinite(value))
        StrPrintfA(buf, chars, "%f", (double)value);
    else
        IGlGlslFormat(buf, chars, "uintBitsToFloat(0x%08Xu)", bits);
}

// The texture-read writer: texture(sampler, coordinate + extra, bias).
void IGlGlslTexture(IGlGlslTranslator* state, char* expr, u32 stage, const char* sampler, const char* coordinate,
                    bool projected, bool biased, const char* extra) {
    // The coordinate is rebuilt in steps, each formatted into temp and copied back, because a
    // format must not write into the buffer it reads from. The order counts: the divide comes
    // first, so that the flip works on the final 0 to 1 coordinate.
    char coord[EXPR_CHARS];
    char temp[EXPR_CHARS];
    IGlGlslFormat(coord, sizeof(coord), "%s", coordinate);
    // The divisor is the w of the register the coordinate was cut from: "v_texcoord0.xy" becomes
    // "v_texcoord0.xy / v_texcoord0.w". The strip therefore has to start from the untouched
    // coordinate and not from coord.
    if (projected) {
        char base[OPERAND_CHARS];
        IGlGlslStrip(base, sizeof(base), coordinate);
        IGlGlslFormat(temp, sizeof(temp), "%s / %s.w", coord, base);
        std::strcpy(coord, temp);
    }
    // The stage is compared with 32 first because shifting a 32-bit value by 32 or more is
    // undefined. The offset is half a texel on each axis: on a 256 by 128 texture, v = 0.25
    // becomes 0.75 + 0.5/128, and u moves by -0.5/256.
    if (stage < 32 && (state->flipMask & (1u << stage))) {
        IGlGlslFormat(temp, sizeof(temp),
                      "vec2((%s).x, 1.0 - (%s).y) + (vec2(-0.5, 0.5) / vec2(textureSize(%s, 0)))", coord, coord,
                      sampler);
        std::strcpy(coord, temp);
    }
    char bias[64] = "";
    // The biases are packed four to a vector, so stage 6 reads samplerBiases[1].z.
    if (biased)
        IGlGlslFormat(bias, sizeof(bias), ", gr_fragmentRenderState.samplerBiases[%u].%c", stage / 4,
                      "xyzw"[stage % 4]);
    // The function has no result, so callers look at state->stopped before they assign the
    // expression.
    if (!IGlGlslFormat(expr, EXPR_CHARS, "texture(%s, %s%s%s)", sampler, coord, extra, bias))
        IGlGlslFail(state, "texture read too long");
}

// The sampler of a stage, declared as a 2D sampler unless a dcl said otherwise.
bool IGlGlslStageSampler(IGlGlslTranslator* state, u32 stage, char* name, u32 chars) {
    // The name is filled in before the declaration, and callers use it afterwards. An unknown
    // sampler has type 0 and is declared as 2D; a known one is declared again with the type it
    // already has. On false, the callers leave without writing a statement.
    IGlGlslFormat(name, chars, "s_tex%u", stage);
    return IGlGlslDeclareSampler(state, name, IGlGlslSamplerType(state, name) ? IGlGlslSamplerType(state, name)
                                                                              : (u32)BE_SAMPLER_2D);
}

// Coordinate letters a sampler type reads; one-dimensional textures are 2D
// ones here.
u32 IGlGlslTypeLetters(u32 type) {
    // Gives two letters for a 2D sampler and three for the types from BE_SAMPLER_CUBE upwards, so
    // it depends on the order of the type values.
    return type >= BE_SAMPLER_CUBE ? 3 : 2;
}

// One opcode with three encodings. Below version 1.4 the destination alone gives stage, coordinate
// and result; in 1.4 the destination's number is the stage and the coordinate is a source; from
// 2.0 on the sampler is an operand of its own. The branches only settle stage, coordinate,
// destination and flags, and the common end declares the sampler and writes the read.
void IGlGlslTexld(IGlGlslTranslator* state, u32 control, IGlOperand* ops, u32 count) {
    const u32 major = BeVersionMajor(state->version);
    const u32 minor = BeVersionMinor(state->version);
    char sampler[32];
    char coord[OPERAND_CHARS];
    char expr[EXPR_CHARS];
    const char* destination = ops[0].text;
    char sampledName[16];
    u32 stage;
    bool projected = false;
    bool biased = false;
    if (major == 1 && minor < 4) {
        // tex t n: the texture register becomes the temporary s n.
        if (BeRegType(ops[0].token) != BE_REG_TEXTURE) {
            IGlGlslFail(state, "tex writes register type %u", BeRegType(ops[0].token));
            return;
        }
        stage = BeRegNum(ops[0].token);
        char varying[32];
        IGlGlslFormat(varying, sizeof(varying), "v_texcoord%u", stage);
        IGlGlslDeclareVarying(state, varying, -1);
        IGlGlslFormat(coord, sizeof(coord), "%s.xy", varying);
        projected = (state->projectionMask & (1u << stage)) != 0;
        // Notes that this stage's s variable is written by a texture read. texbem sets the same
        // bit for its own stage.
        state->sampledMask |= 1u << stage;
        IGlGlslFormat(sampledName, sizeof(sampledName), "s%u", stage);
        destination = sampledName;
    } else if (major == 1) {
        stage = BeRegNum(ops[0].token);
        // In 1.4 the stage is simply the number of the register written, so it is checked against
        // the sampler count before a sampler name is made from it.
        if (stage >= GL_GLSL_SAMPLERS) {
            IGlGlslFail(state, "texld stage %u", stage);
            return;
        }
        IGlGlslCut(coord, sizeof(coord), ops[1].text, 2);
    } else {
        // The count has to be tested first: with fewer than three operands, ops[2] was not filled
        // in.
        if (count < 3 || BeRegType(ops[2].token) != BE_REG_SAMPLER) {
            IGlGlslFail(state, "texld without a sampler");
            return;
        }
        stage = BeRegNum(ops[2].token);
        IGlGlslFormat(sampler, sizeof(sampler), "s_tex%u", stage);
        // The type decides how many letters the coordinate keeps: texture() takes a vec2 for a 2D
        // sampler and a vec3 for a cube or volume one. Type 0 counts as 2D, as it does in
        // IGlGlslStageSampler.
        const u32 type = IGlGlslSamplerType(state, sampler);
        IGlGlslCut(coord, sizeof(coord), ops[1].text, IGlGlslTypeLetters(type ? type : (u32)BE_SAMPLER_2D));
        // The flag constants are laid out for the whole instruction token, while control has
        // already been moved down from bit 16, so the constants are moved down to match.
        projected = (control & (BE_TEXLD_PROJECT >> 16)) != 0;
        biased = (control & (BE_TEXLD_BIAS >> 16)) != 0;
    }
    if (!IGlGlslStageSampler(state, stage, sampler, sizeof(sampler)))
        return;
    IGlGlslTexture(state, expr, stage, sampler, coord, projected, biased, "");
    if (!state->stopped)
        IGlGlslAssign(state, destination, expr, nullptr, 0);
}

// Reads the destination's own stage at its texture coordinate, displaced by the source's first two
// components. The result goes to s<stage>, as it does for tex below version 1.4, so later
// instructions find it under the same name.
void IGlGlslTexbem(IGlGlslTranslator* state, IGlOperand* ops) {
    if (BeRegType(ops[0].token) != BE_REG_TEXTURE) {
        IGlGlslFail(state, "texbem writes register type %u", BeRegType(ops[0].token));
        return;
    }
    const u32 stage = BeRegNum(ops[0].token);
    char varying[32];
    char coord[64];
    char sampler[32];
    char source[OPERAND_CHARS];
    char extra[EXPR_CHARS];
    char expr[EXPR_CHARS];
    char destination[16];
    IGlGlslFormat(varying, sizeof(varying), "v_texcoord%u", stage);
    IGlGlslDeclareVarying(state, varying, -1);
    IGlGlslFormat(coord, sizeof(coord), "%s.xy", varying);
    if (!IGlGlslStageSampler(state, stage, sampler, sizeof(sampler)))
        return;
    IGlGlslCut(source, sizeof(source), ops[1].text, 2);
    // A two by two matrix times the source, stored in one vector: x and z form the offset in u, y
    // and w the one in v. With the matrix (0.1, 0.2, 0.3, 0.4) and the source (1, 2), u moves by
    // 0.1 + 0.6 = 0.7 and v by 0.2 + 0.8 = 1.0.
    IGlGlslFormat(extra, sizeof(extra),
                  " + vec2(dot(%s, gr_fragmentRenderState.bumpEnvMat[%u].xz), dot(%s, "
                  "gr_fragmentRenderState.bumpEnvMat[%u].yw))",
                  source, stage, source, stage);
    state->sampledMask |= 1u << stage;
    IGlGlslFormat(destination, sizeof(destination), "s%u", stage);
    IGlGlslTexture(state, expr, stage, sampler, coord, false, false, extra);
    if (!state->stopped)
        IGlGlslAssign(state, destination, expr, nullptr, 0);
}

void IGlGlslTexldl(IGlGlslTranslator* state, IGlOperand* ops) {
    // There is no count to test here, so the operand table has to give texldl three operands.
    if (BeRegType(ops[2].token) != BE_REG_SAMPLER) {
        IGlGlslFail(state, "texldl without a sampler");
        return;
    }
    char sampler[32];
    IGlGlslStrip(sampler, sizeof(sampler), ops[2].text);
    const u32 type = IGlGlslSamplerType(state, sampler);
    if (type < 1 || type > BE_SAMPLER_VOLUME) {
        IGlGlslBody(state, "// EmitTexldl %u", type);
        return;
    }
    char coord[OPERAND_CHARS];
    char level[OPERAND_CHARS];
    char expr[EXPR_CHARS];
    IGlGlslCut(coord, sizeof(coord), ops[1].text, IGlGlslTypeLetters(type));
    IGlGlslStrip(level, sizeof(level), ops[1].text);
    IGlGlslFormat(expr, sizeof(expr), "textureLod(%s, %s, %s.w)", sampler, coord, level);
    const char* used[] = {ops[1].text};
    IGlGlslAssign(state, ops[0].text, expr, used, 1);
}

// m4x4 .. m3x2: the source as a row vector times a matrix whose columns are
// the constant rows.
void IGlGlslMatrix(IGlGlslTranslator* state, u32 opcode, IGlOperand* ops) {
    // Width of the source and number of rows, indexed by the distance from BE_OP_M4X4. The five
    // matrix opcodes must therefore stay consecutive and in this order.
    static const u32 s_shape[5][2] = {{4, 4}, {4, 3}, {3, 4}, {3, 3}, {3, 2}};
    const u32 width = s_shape[opcode - BE_OP_M4X4][0];
    const u32 rows = s_shape[opcode - BE_OP_M4X4][1];
    char source[OPERAND_CHARS];
    IGlGlslCut(source, sizeof(source), ops[1].text, width);

    const char* matrix = ops[2].text;
    // A matrix operand with a swizzle keeps it on each row. Without one, a width of 3 needs ".xyz"
    // to drop the fourth component, and a width of 4 needs nothing.
    const u32 cut = IGlGlslCutPoint(matrix);
    char swizzle[8] = "";
    if (matrix[cut])
        IGlGlslFormat(swizzle, sizeof(swizzle), "%s", matrix + cut);
    else if (width != 4)
        IGlGlslFormat(swizzle, sizeof(swizzle), ".%.*s", (int)width, "xyzw");

    char text[EXPR_CHARS];
    // GLSL names a matrix by columns and then rows. m4x3 has three constant rows of width 4, which
    // become three columns: mat3x4. A vec4 times a mat3x4 is a vec3, each component being the dot
    // product of the source with one constant row.
    if (rows == width)
        IGlGlslFormat(text, sizeof(text), "mat%u(\n    ", rows);
    else
        IGlGlslFormat(text, sizeof(text), "mat%ux%u(\n    ", rows, width);
    // A closing bracket means that the constant is an array element. Row k is then reached by
    // adding k inside the index: "name[4]" gives "name[4 + 0]", "name[4 + 1]" and so on. Cutting
    // at the last bracket leaves the index expression itself whole.
    const char* bracket = std::strrchr(matrix, ']');
    const u32 token = ops[2].token;
    for (u32 k = 0; k < rows; ++k) {
        char column[OPERAND_CHARS * 2];
        if (bracket) {
            IGlGlslFormat(column, sizeof(column), "vec%u(%.*s + %u]%s)", width, (int)(bracket - matrix), matrix, k,
                          swizzle);
        } else {
            // Register number + k: row k is the next register, whatever it is named.
            char row[OPERAND_CHARS];
            const u32 number = BeRegNum(token) + k;
            // The sum goes back into the token's number field, so it must not carry into the bits
            // above that field.
            if (number > BE_REGNUM_MASK) {
                IGlGlslFail(state, "matrix past the last register");
                return;
            }
            if (!IGlGlslOperand(state, (token & ~BE_REGNUM_MASK) | number, false, row, sizeof(row)))
                return;
            IGlGlslFormat(column, sizeof(column), "vec%u(%s)", width, row);
        }
        // Each column is written at the current end of text with only the remaining room given, so
        // a matrix that does not fit is reported and not written past the buffer.
        const size_t used = std::strlen(text);
        if (!IGlGlslFormat(text + used, (u32)(sizeof(text) - used), "%s%s", k ? ",\n    " : "", column)) {
            IGlGlslFail(state, "matrix too long");
            return;
        }
    }
    const size_t used = std::strlen(text);
    IGlGlslFormat(text + used, (u32)(sizeof(text) - used), "\n)");
    char expr[EXPR_CHARS];
    if (!IGlGlslFormat(expr, sizeof(expr), "(%s) * %s", source, text)) {
        IGlGlslFail(state, "matrix too long");
        return;
    }
    const char* usedOps[] = {source};
    IGlGlslAssign(state, ops[0].text, expr, usedOps, 1);
}

// def and defi: literal constants as local definitions.
bool IGlGlslDefine(IGlGlslTranslator* state, u32 opcode, const u32* values) {
    // values[0] is the destination token and values[1] to values[4] are the literals. The caller
    // has checked that all five words are there.
    const u32 token = values[0];
    const u32 type = BeRegType(token);
    const u32 number = BeRegNum(token);
    char name[GL_GLSL_SET_CHARS];
    if (opcode == BE_OP_DEFI) {
        if (type != BE_REG_CONSTINT || number >= 16) {
            IGlGlslFail(state, "defi of register %u of type %u", number, type);
            return false;
        }
        // Integers are written as floats: defi of i3 with 5, 0, 1, 0 gives vec4 i3 = vec4(5.0,
        // 0.0, 1.0, 0.0). The float counter of a rep loop can then read i3.x directly. The signed
        // casts keep 0xFFFFFFFF as -1.0.
        IGlTextAppendf(&state->constants, "    vec4 i%u = vec4(%d.0, %d.0, %d.0, %d.0);\n", number, (i32)values[1],
                       (i32)values[2], (i32)values[3], (i32)values[4]);
        return true;
    }
    if (type != BE_REG_CONST) {
        IGlGlslFail(state, "def of register %u of type %u", number, type);
        return false;
    }
    IGlGlslConstName(state, number, name, sizeof(name), false);
    // 48 is the exact need of the longest literal: a sign, the 39 digits of the largest float, a
    // point, six decimals and the terminator.
    char v[4][48];
    for (u32 i = 0; i < 4; ++i)
        IGlGlslFloat(v[i], sizeof(v[i]), values[1 + i]);
    IGlTextAppendf(&state->constants, "    vec4 %s = vec4(%s, %s, %s, %s);\n", name, v[0], v[1], v[2], v[3]);
    // Entered with the value 1, which marks a single vector: mul treats only entries above 1 as
    // arrays. A name that is already in the table keeps its entry.
    if (!state->uniforms.Find(name))
        state->uniforms.Add(name, name, 1);
    return true;
}

void IGlGlslArithmetic(IGlGlslTranslator* state, u32 opcode, u32 control, IGlOperand* ops, u32 count);

}  // namespace

// Prepares the state for one translation. The range arrays are kept as pointers and must outlive
// it. The sampler, name and uniform tables are not emptied here but in IGlGlslTranslatorDestroy,
// so a state has to pass through that before it starts on another shader.
void IGlGlslTranslatorInit(IGlGlslTranslator* state, u32 rangeCount, const char* const* rangeNames,
                           const u32* rangeWords, u32 fvf, u32 flipMask, u32 projectionMask) {
    std::memset(state->inputNames, 0, sizeof(state->inputNames));
    std::memset(state->outputNames, 0, sizeof(state->outputNames));
    state->rangeCount = rangeCount;
    state->rangeNames = rangeNames;
    state->rangeWords = rangeWords;
    state->fvf = fvf;
    state->flipMask = flipMask;
    state->projectionMask = projectionMask;
    state->version = 0;
    // Level 1 is the body of main. The block instructions count up and down from it, and the walk
    // compares with it again at the end.
    state->indentation = 1;
    state->loopDepth = 0;
    state->saturate = false;
    state->shift = 0;
    state->pixel = false;
    state->sampledMask = 0;
    state->failed = false;
    state->stopped = false;
    for (IGlText* piece : {&state->constants, &state->uniformDecls, &state->samplerDecls, &state->varyings,
                           &state->temporaries, &state->body})
        IGlTextClear(piece);
}

void IGlGlslTranslatorDestroy(IGlGlslTranslator* state) {
    state->samplers.Clear();
    state->names.Clear();
    state->uniforms.Clear();
    for (IGlText* piece : {&state->constants, &state->uniformDecls, &state->samplerDecls, &state->varyings,
                           &state->temporaries, &state->body})
        piece->chars.Clear();
}

// Depends on the version token: until IGlGlslTranslateTokens has read it, pixel is false and the
// answer is the vertex type.
u32 IGlGlslShaderType(const IGlGlslTranslator* state) {
    return state->pixel ? GL_GLSL_SHADER_FRAGMENT : GL_GLSL_SHADER_VERTEX;
}

namespace {

// Constant names come from material data: only plain identifiers reach the text.
bool IGlGlslPlainName(const char* name) {
    // A range without a name is accepted; an empty name is not, because its length is 0.
    if (!name)
        return true;
    u32 length = 0;
    for (const char* c = name; *c; ++c, ++length) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_';
        // A digit is accepted only after the first character, so "c0" passes and "0c" does not.
        if (!letter && !(length && *c >= '0' && *c <= '9'))
            return false;
    }
    // The length must stay below the limit so that the terminator fits too.
    return length > 0 && length < GL_GLSL_NAME_CHARS;
}

// Reads an operand (and the relative-address token that follows a relative
// operand from shader model 2 on). False at the end of the tokens.
bool IGlGlslReadOperand(IGlGlslTranslator* state, const u32* tokens, u32 tokenCount, u32* pos, u32* token) {
    // Operand tokens carry the parameter bit and instruction tokens do not, so a missing operand
    // shows up here and the next instruction is not swallowed in its place.
    if (*pos >= tokenCount || !(tokens[*pos] & BE_PARAM_BIT))
        return false;
    *token = tokens[(*pos)++];
    // In shader model 1 the address register is implied and the operand is one word. From 2 on a
    // second word names it, and it must be stepped over or the walk would take it for the next
    // operand.
    if (BeRegIsRelative(*token) && BeVersionMajor(state->version) >= 2) {
        if (*pos >= tokenCount || !(tokens[*pos] & BE_PARAM_BIT))
            return false;
        ++*pos;
    }
    return true;
}

// Opcodes that are recognised and whose operands are read, but which IGlGlslInstruction answers
// with an #error line instead of a statement.
bool IGlGlslNotImplemented(u32 opcode) {
    switch (opcode) {
        case BE_OP_LIT: case BE_OP_DST: case BE_OP_TEXBEML: case BE_OP_TEXREG2AR: case BE_OP_TEXREG2GB:
        case BE_OP_TEXM3X2PAD: case BE_OP_TEXM3X2TEX: case BE_OP_TEXM3X3PAD: case BE_OP_TEXM3X3TEX:
        case BE_OP_TEXM3X3SPEC: case BE_OP_TEXM3X3VSPEC: case BE_OP_BEM: case BE_OP_TEXLDD: case BE_OP_SETP:
            return true;
        default:
            return false;
    }
}

// Instructions that only pixel shaders have.
bool IGlGlslPixelOnly(u32 opcode) {
    // Met in a vertex shader, these are refused as unknown opcodes by the walk.
    switch (opcode) {
        case BE_OP_TEXCOORD: case BE_OP_TEXKILL: case BE_OP_TEX: case BE_OP_TEXBEM: case BE_OP_TEXBEML:
        case BE_OP_TEXREG2AR: case BE_OP_TEXREG2GB: case BE_OP_TEXM3X2PAD: case BE_OP_TEXM3X2TEX:
        case BE_OP_TEXM3X3PAD: case BE_OP_TEXM3X3TEX: case BE_OP_TEXM3X3SPEC: case BE_OP_TEXM3X3VSPEC:
        case BE_OP_CND: case BE_OP_CMP: case BE_OP_BEM: case BE_OP_DSX: case BE_OP_DSY: case BE_OP_TEXLDD:
            return true;
        default:
            return false;
    }
}

// One instruction whose operands the table counts. False stops the walk.
bool IGlGlslInstruction(IGlGlslTranslator* state, u32 instr, const char* opName, u32 operandCount,
                        const u32* tokens, u32 tokenCount, u32* pos) {
    const u32 opcode = BeInstrOpcode(instr);
    const u32 control = BeInstrControl(instr);
    IGlOperand ops[MAX_OPERANDS];
    if (operandCount > MAX_OPERANDS) {
        IGlGlslFail(state, "unknown opcode 0x%08x", instr);
        return false;
    }
    // These two have no destination: operand 0 is already the first value to compare, so it is
    // read as a source and carries no saturate or shift bits.
    const bool allSources = opcode == BE_OP_IF || opcode == BE_OP_IFC;
    for (u32 i = 0; i < operandCount; ++i) {
        if (!IGlGlslReadOperand(state, tokens, tokenCount, pos, &ops[i].token)) {
            IGlGlslFail(state, "%s: missing or bad operand %u", opName, i);
            return false;
        }
        if (!IGlGlslOperand(state, ops[i].token, i == 0 && !allSources, ops[i].text, OPERAND_CHARS)) {
            // A stopped state means that the operand reader has already reported its own reason.
            // Only otherwise is the length left to blame.
            if (!state->stopped)
                IGlGlslFail(state, "%s: operand %u too long", opName, i);
            return false;
        }
    }
    // Both modifiers belong to this one instruction and come from its destination token.
    // IGlGlslAssign reads them from the state, so they are set before the statement is written and
    // cleared afterwards.
    state->saturate = false;
    state->shift = 0;
    if (operandCount && !allSources) {
        state->saturate = (ops[0].token & BE_DSTMOD_SATURATE) != 0;
        state->shift = BeDstShift(ops[0].token);
    }
    // The operands have been read by now, so pos stands on the next instruction and the walk stays
    // in step. texcoord with two operands is the 1.4 form and is handled as a move.
    if (IGlGlslNotImplemented(opcode) || (opcode == BE_OP_TEXCOORD && operandCount == 1)) {
        // The walk goes on; the compiler refuses the text.
        LogMsgA(LOG_ERROR, "GLSL translation: %s is not implemented", opName);
        IGlGlslBody(state, "#error Not implemented GLSL function %s.", opName);
        // Sets failed but not stopped: the remaining instructions are still visited and can report
        // their own problems, while the translation as a whole returns false.
        state->failed = true;
        return true;
    }
    IGlGlslArithmetic(state, opcode, control, ops, operandCount);
    state->saturate = false;
    state->shift = 0;
    // IGlGlslArithmetic returns nothing, so its failures come back through stopped.
    return !state->stopped;
}

}  // namespace

bool IGlGlslTranslateTokens(IGlGlslTranslator* state, const u32* tokens, u32 tokenCount) {
    std::memset(state->inputNames, 0, sizeof(state->inputNames));
    std::memset(state->outputNames, 0, sizeof(state->outputNames));
    if (!tokenCount) {
        IGlGlslFail(state, "no version token");
        return false;
    }
    state->version = tokens[0];
    // In Direct3D 9 version tokens the upper half is 0xFFFF for pixel and 0xFFFE for vertex
    // shaders, so one comparison separates them. The check that follows rejects what is neither.
    state->pixel = state->version >= BE_VERSION_PIXEL;
    if (!BeVersionIsPixel(state->version) && !BeVersionIsVertex(state->version)) {
        IGlGlslFail(state, "bad version token 0x%08x", state->version);
        return false;
    }
    if (BeVersionMajor(state->version) > 3 || BeVersionMajor(state->version) < 1) {
        IGlGlslFail(state, "Shader %u.0 not supported", BeVersionMajor(state->version));
        return false;
    }
    // Checked once, before the walk, so that no instruction can bring an unchecked range name into
    // the text.
    for (u32 i = 0; i < state->rangeCount; ++i) {
        if (!IGlGlslPlainName(state->rangeNames[i])) {
            IGlGlslFail(state, "constant name %u is not a plain identifier", i);
            return false;
        }
    }

    u32 pos = 1;
    bool stop = false;
    while (!stop) {
        // Only the end token leaves the loop normally. Running out of words first is an error,
        // even if what was read so far is complete.
        if (pos >= tokenCount) {
            IGlGlslFail(state, "the tokens end without an end token");
            return false;
        }
        const u32 instr = tokens[pos++];
        const u32 opcode = BeInstrOpcode(instr);
        if (instr & BE_PARAM_BIT) {
            IGlGlslFail(state, "operand token 0x%08x where an instruction belongs", instr);
            return false;
        }
        const BeOpInfo info = BeOpGetInfo(opcode, state->version);
        switch (opcode) {
            case BE_OP_END:
                stop = true;
                break;
            case BE_OP_COMMENT: {
                // Comment text never reaches the shader.
                const u32 words = BeCommentLength(instr);
                // Compared by subtraction: pos is at most tokenCount after the read above, so the
                // difference cannot wrap.
                if (words > tokenCount - pos) {
                    IGlGlslFail(state, "comment past the end of the tokens");
                    return false;
                }
                pos += words;
                break;
            }
            case BE_OP_PHASE:
                IGlGlslBody(state, "\n// %s", "phase");
                break;
            case BE_OP_DCL:
                if (pos + 2 > tokenCount || !(tokens[pos] & BE_PARAM_BIT) || !(tokens[pos + 1] & BE_PARAM_BIT)) {
                    IGlGlslFail(state, "dcl: missing or bad operand");
                    return false;
                }
                if (!IGlGlslDeclare(state, tokens[pos], tokens[pos + 1]))
                    return false;
                pos += 2;
                break;
            case BE_OP_DEF:
            case BE_OP_DEFI:
                // Only the destination is tested for the parameter bit. The four literals are raw
                // values and may have that bit set themselves, as the float -1.0 does
                // (0xBF800000).
                if (pos + 5 > tokenCount || !(tokens[pos] & BE_PARAM_BIT)) {
                    IGlGlslFail(state, "%s: missing or bad operand", info.name);
                    return false;
                }
                if (!IGlGlslDefine(state, opcode, tokens + pos))
                    return false;
                pos += 5;
                break;
            case BE_OP_DEFB:
                if (pos + 2 > tokenCount) {
                    IGlGlslFail(state, "defb: missing operand");
                    return false;
                }
                pos += 2;
                break;
            default: {
                // Lets through the opcodes that IGlGlslArithmetic has a case for or that are
                // answered with #error. The ranges follow the numbering of the opcodes; the gap
                // between m3x2 and pow holds call, loop, ret and label, among others. An opcode
                // given a new case below has to be admitted here as well, or the walk refuses it
                // first.
                const bool known = info.name && !(IGlGlslPixelOnly(opcode) && !state->pixel) &&
                                   (IGlGlslNotImplemented(opcode) || opcode <= BE_OP_M3X2 ||
                                    (opcode >= BE_OP_POW && opcode <= BE_OP_ENDIF) || opcode == BE_OP_MOVA ||
                                    (opcode >= BE_OP_TEXCOORD && opcode <= BE_OP_TEXBEM) || opcode == BE_OP_EXPP ||
                                    opcode == BE_OP_LOGP || opcode == BE_OP_CND || opcode == BE_OP_CMP ||
                                    (opcode >= BE_OP_DP2ADD && opcode <= BE_OP_TEXLDL));
                if (!known) {
                    IGlGlslFail(state, "unknown opcode 0x%08x", instr);
                    return false;
                }
                if (!IGlGlslInstruction(state, instr, info.name, info.operands, tokens, tokenCount, &pos))
                    return false;
                break;
            }
        }
    }
    // rep, if and ifc each add a level that their closing instruction takes away, so a value other
    // than 1 means that a brace is still open.
    if (state->indentation != 1) {
        IGlGlslFail(state, "a block is not closed");
        return false;
    }
    return !state->failed;
}

namespace {

// Every instruction that writes one statement from a template, and the
// block instructions.
void IGlGlslArithmetic(IGlGlslTranslator* state, u32 opcode, u32 control, IGlOperand* ops, u32 count) {
    // sN: source N after the destination (for if and ifc, from the first operand).
    const u32 first = (opcode == BE_OP_IF || opcode == BE_OP_IFC) ? 0 : 1;
    // Sources that an instruction does not have stay empty strings, so a template can name them
    // without reading an operand that was not filled in.
    const char* s[4] = {"", "", "", ""};
    for (u32 i = first; i < count && i - first < 4; ++i)
        s[i - first] = ops[i].text;
    char a[OPERAND_CHARS];
    char b[OPERAND_CHARS];
    char expr[EXPR_CHARS];
    expr[0] = 0;
    // The texts handed to IGlGlslAssign for its scalar rule. Cases that shorten an operand put the
    // shortened text here, so that the rule judges what the expression really contains.
    const char* used[3] = {s[0], s[1], s[2]};
    u32 usedCount = count > first ? count - first : 0;
    if (usedCount > 3)
        usedCount = 3;
    bool ok = true;
    switch (opcode) {
        case BE_OP_NOP:
            return;
        case BE_OP_MOV:
        case BE_OP_MOVA:
        case BE_OP_TEXCOORD:  // texcrd
            ok = IGlGlslFormat(expr, sizeof(expr), "%s", s[0]);
            break;
        case BE_OP_ADD: ok = IGlGlslFormat(expr, sizeof(expr), "(%s) + (%s)", s[0], s[1]); break;
        case BE_OP_SUB: ok = IGlGlslFormat(expr, sizeof(expr), "(%s) - (%s)", s[0], s[1]); break;
        case BE_OP_MAD: ok = IGlGlslFormat(expr, sizeof(expr), "(%s) * (%s) + (%s)", s[0], s[1], s[2]); break;
        case BE_OP_MUL: {
            IGlGlslStrip(a, sizeof(a), s[1]);
            const IGlGlslEntry* uniform = state->uniforms.Find(a);
            if (uniform && uniform->value > 1)
                ok = IGlGlslFormat(expr, sizeof(expr), "(%s) * (%s[0])", s[0], a);
            else
                ok = IGlGlslFormat(expr, sizeof(expr), "(%s) * (%s)", s[0], s[1]);
            break;
        }
        case BE_OP_RCP: ok = IGlGlslFormat(expr, sizeof(expr), "1.0/(%s)", s[0]); break;
        case BE_OP_RSQ: ok = IGlGlslFormat(expr, sizeof(expr), "inversesqrt(%s)", s[0]); break;
        // The cut leaves w out of the product. dot gives a scalar, and vec4 spreads it so that the
        // destination's mask can select from it: dp3 r0.w, r1, r2 reads the .w of vec4(dot(...)).
        case BE_OP_DP3:
            IGlGlslCut(a, sizeof(a), s[0], 3);
            IGlGlslCut(b, sizeof(b), s[1], 3);
            ok = IGlGlslFormat(expr, sizeof(expr), "vec4(dot(%s, %s))", a, b);
            used[0] = a;
            used[1] = b;
            break;
        case BE_OP_DP4: ok = IGlGlslFormat(expr, sizeof(expr), "vec4(dot(%s, %s))", s[0], s[1]); break;
        case BE_OP_MIN: ok = IGlGlslFormat(expr, sizeof(expr), "min(%s, %s)", s[0], s[1]); break;
        case BE_OP_MAX: ok = IGlGlslFormat(expr, sizeof(expr), "max(%s, %s)", s[0], s[1]); break;
        // lessThan gives a bvec4, and the vec4 constructor turns true into 1.0 and false into 0.0.
        case BE_OP_SLT: ok = IGlGlslFormat(expr, sizeof(expr), "vec4(lessThan(%s, %s))", s[0], s[1]); break;
        case BE_OP_SGE: ok = IGlGlslFormat(expr, sizeof(expr), "vec4(greaterThanEqual(%s, %s))", s[0], s[1]); break;
        case BE_OP_EXP:
        case BE_OP_EXPP: ok = IGlGlslFormat(expr, sizeof(expr), "exp2(%s)", s[0]); break;
        case BE_OP_LOG:
        case BE_OP_LOGP: ok = IGlGlslFormat(expr, sizeof(expr), "log2(abs(%s))", s[0]); break;
        // The order is reversed because lrp's first source weights the second, while mix weights
        // its second argument by the third. Weight 0.25 with sources 8 and 4 gives mix(4, 8, 0.25)
        // = 5.
        case BE_OP_LRP: ok = IGlGlslFormat(expr, sizeof(expr), "mix(%s, %s, %s)", s[2], s[1], s[0]); break;
        case BE_OP_FRC: ok = IGlGlslFormat(expr, sizeof(expr), "fract(%s)", s[0]); break;
        case BE_OP_M4X4:
        case BE_OP_M4X3:
        case BE_OP_M3X4:
        case BE_OP_M3X3:
        case BE_OP_M3X2:
            IGlGlslMatrix(state, opcode, ops);
            return;
        // pow is undefined in GLSL for a negative base, so the magnitude is used.
        case BE_OP_POW: ok = IGlGlslFormat(expr, sizeof(expr), "pow(abs(%s), %s)", s[0], s[1]); break;
        case BE_OP_CRS: ok = IGlGlslFormat(expr, sizeof(expr), "vec4(cross(%s.xyz, %s.xyz), 0.0)", s[0], s[1]); break;
        case BE_OP_SGN:
            // Only the first source is evaluated; the other two end up inside a GLSL comment.
            ok = IGlGlslFormat(expr, sizeof(expr), "sign(%s /*??? %s, %s*/ )", s[0], s[1], s[2]);
            break;
        case BE_OP_ABS: ok = IGlGlslFormat(expr, sizeof(expr), "abs(%s)", s[0]); break;
        case BE_OP_NRM:
            IGlGlslCut(a, sizeof(a), s[0], 3);
            ok = IGlGlslFormat(expr, sizeof(expr), "normalize(%s)", a);
            used[0] = a;
            break;
        case BE_OP_SINCOS:
            // Cosine goes to x and sine to y, and the destination's mask picks from them. Further
            // sources of the instruction are not read.
            ok = IGlGlslFormat(expr, sizeof(expr), "vec4(cos((%s).x), sin((%s).x), 0.0, 0.0)", s[0], s[0]);
            break;
        case BE_OP_REP:
            if (state->loopDepth >= GL_GLSL_LOOP_DEPTH) {
                IGlGlslFail(state, "rep nested too deep");
                return;
            }
            IGlGlslStrip(a, sizeof(a), ops[0].text);
            // The loop variable is i, j, k and so on by depth, so nested loops do not share one.
            // It counts down from the constant's x: 3 runs the body for 3, 2 and 1, and 0 skips
            // it. The line is written before the levels go up, so it stands at the outer
            // indentation.
            IGlGlslBody(state, "\nfor (float %c = %s.x; %c > 0.0; %c -= 1.0) {", 'i' + state->loopDepth, a,
                        'i' + state->loopDepth, 'i' + state->loopDepth);
            ++state->indentation;
            ++state->loopDepth;
            return;
        case BE_OP_ENDREP:
            if (!state->loopDepth || state->indentation < 2) {
                IGlGlslFail(state, "endrep without rep");
                return;
            }
            // Lowered first, so that the brace lines up with its for.
            --state->indentation;
            --state->loopDepth;
            IGlGlslBody(state, "}\n\n");
            return;
        case BE_OP_IF:
        case BE_OP_IFC: {
            static const char* const s_compare[7] = {nullptr, "greaterThan", "equal", "greaterThanEqual",
                                                     "lessThan", "notEqual", "lessThanEqual"};
            // control is the index into the table, whose entry 0 is null, so the range has to be
            // checked before the name is used.
            if (control < 1 || control > 6) {
                IGlGlslFail(state, "Comparison bug: %u", control);
                return;
            }
            // ifc compares scalars, written as replicated swizzles, so the three components agree
            // and all() gives the single answer.
            IGlGlslCut(a, sizeof(a), s[0], 3);
            IGlGlslCut(b, sizeof(b), s[1], 3);
            IGlGlslBody(state, "\nif (all(%s(%s, %s))) {", s_compare[control], a, b);
            ++state->indentation;
            return;
        }
        case BE_OP_ELSE:
        case BE_OP_ENDIF:
            if (state->indentation < 2) {
                IGlGlslFail(state, "%s without if", opcode == BE_OP_ELSE ? "else" : "endif");
                return;
            }
            // else closes the block like endif and then opens one at the same level, so the
            // indentation ends up unchanged and a later endif still finds its block.
            --state->indentation;
            if (opcode == BE_OP_ELSE) {
                IGlGlslBody(state, "}\nelse {\n");
                ++state->indentation;
            } else {
                IGlGlslBody(state, "}\n");
            }
            return;
        case BE_OP_TEXKILL:
            // texkill's one operand stands in the destination's place, so it is taken from ops[0];
            // s[0] is empty here. One negative component among the first three is enough to
            // discard, and zero is not negative.
            IGlGlslCut(a, sizeof(a), ops[0].text, 3);
            IGlGlslBody(state, "\nif (any(lessThan(%s, vec3(0.0)))) {\n    discard;\n}\n", a);
            return;
        case BE_OP_TEX:
            IGlGlslTexld(state, control, ops, count);
            return;
        case BE_OP_TEXBEM:
            IGlGlslTexbem(state, ops);
            return;
        case BE_OP_CND:
            // Up to version 1.3 the condition is the single alpha value, spread over the four
            // components by bvec4; from 1.4 on each component decides for itself. mix with a bvec
            // takes its second argument where true, so 0.6 selects s[1] and exactly 0.5 selects
            // s[2].
            if (BeVersionMajor(state->version) == 1 && BeVersionMinor(state->version) <= 3)
                ok = IGlGlslFormat(expr, sizeof(expr), "mix((%s), (%s), bvec4((%s).w > 0.5))", s[2], s[1], s[0]);
            else
                ok = IGlGlslFormat(expr, sizeof(expr), "mix((%s), (%s), greaterThan((%s), vec4(0.5)))", s[2], s[1],
                                   s[0]);
            break;
        case BE_OP_CMP:
            // The test is for below zero, so the sources stand the other way round than in cnd:
            // -0.1 selects s[2], while 0.0 selects s[1].
            ok = IGlGlslFormat(expr, sizeof(expr), "mix(%s, %s, vec4(lessThan(%s, vec4(0.0))))", s[1], s[2], s[0]);
            break;
        case BE_OP_DP2ADD:
            IGlGlslCut(a, sizeof(a), s[0], 2);
            IGlGlslCut(b, sizeof(b), s[1], 2);
            ok = IGlGlslFormat(expr, sizeof(expr), "vec4(dot(%s, %s)) + %s", a, b, s[2]);
            used[0] = a;
            used[1] = b;
            break;
        case BE_OP_DSX: ok = IGlGlslFormat(expr, sizeof(expr), "dFdx(%s)", s[0]); break;
        // Screen y runs downwards in Direct3D and upwards in OpenGL ES, so the operand is negated
        // to give the derivative the expected sign. The inner parentheses keep an operand with a
        // minus of its own valid.
        case BE_OP_DSY: ok = IGlGlslFormat(expr, sizeof(expr), "dFdy(-(%s))", s[0]); break;
        case BE_OP_TEXLDL:
            IGlGlslTexldl(state, ops);
            return;
        default:
            IGlGlslFail(state, "unknown opcode %u", opcode);
            return;
    }
    // One check for the templates above: each only records whether its text fitted, and a
    // truncated expression must not reach the body.
    if (!ok) {
        IGlGlslFail(state, "expression too long");
        return;
    }
    // The cases that left with break meet here, so mask, saturate and shift are handled in one
    // place. Those that returned have written their own text or failed.
    IGlGlslAssign(state, ops[0].text, expr, used, usedCount);
}

}  // namespace
