// The translator's names: register operands as GLSL text, the sets of
// declared names, and the declarations the translation collects.
#include <cstdio>
#include <cstring>

#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/Gr.h"
#include "GlShaderGlslInt.h"

namespace {

// Text wrapped around an operand's name. IGlGlslOperand puts the swizzle after the suffix, so a
// name r1 under "((" and " - 0.5) * 2.0)" becomes ((r1 - 0.5) * 2.0).xyzw.
struct IGlSourceMod {
    const char* prefix;
    const char* suffix;
};

// Indexed by the modifier number itself, so the order of the rows is fixed. Rows 9 and 10 are
// empty and leave the operand as it is.
const IGlSourceMod s_modMap[BE_SRCMOD_COUNT] = {
    {"", ""},           {"-", ""},       {"(", " - 0.5)"},  {"-(", " - 0.5)"},
    {"((", " - 0.5) * 2.0)"}, {"-((", " - 0.5) * 2.0)"}, {"1.0 - ", ""}, {"2.0 * ", ""},
    {"-2.0 * ", ""},    {"", ""},        {"", ""},          {"abs(", ")"},
    {"-abs(", ")"},     {"!", ""},
};

// Base words of the register types, vertex and pixel shaders.
const char* const s_vertexBase[BE_REG_TYPES] = {
    "r", "", "c", "a", "", "v_output", "v_texcoord", "i", "fragColor", "oDepth",
    "s_tex", "c", "c", "c", "b", "aL", "?16?", "?17?", "l", "p",
};
// Stages link by name: v_output and v_texcoord sit at 5 and 6 in the vertex table but at 1 and 3
// here, so one spelling must be kept in both tables.
const char* const s_pixelBase[BE_REG_TYPES] = {
    "r", "v_output", "c", "v_texcoord", "oPos", "oD", "oT", "i", "fragColor", "oDepth",
    "s_tex", "c", "c", "c", "b", "aL", "?16?", "?17?", "l", "p",
};

// Highest register number + 1 per type; the rest of the eleven bits are
// refused before they index anything. Constants are names only, so all of
// them pass.
const u32 s_registerLimit[BE_REG_TYPES] = {
    32, GL_GLSL_REGISTERS, 2048, GL_GLSL_SAMPLERS, 3, GL_GLSL_REGISTERS, GL_GLSL_REGISTERS, 16, 4, 1,
    GL_GLSL_SAMPLERS, 2048, 2048, 2048, 16, 1, 32, 2, 2048, 1,
};

// vFace: positive for front faces, as the shader model reads it.
const char s_faceExpr[] = "(gl_FrontFacing ? vec4(1.0) : vec4(-1.0))";

// The four types share one path in IGlGlslOperand, which names them through the constant ranges
// instead of the base tables.
bool IGlIsConstType(u32 type) {
    return type == BE_REG_CONST || type == BE_REG_CONST2 || type == BE_REG_CONST3 || type == BE_REG_CONST4;
}

bool IGlStartsWith(const char* text, const char* start) {
    return !std::strncmp(text, start, std::strlen(start));
}

}  // namespace

// Copies both strings, so callers may pass stack buffers. Duplicates are not looked for; callers
// use Find first. The entry lives until Clear.
bool IGlGlslSet::Add(const char* key, const char* variable, u32 value) {
    // Text that does not fit is refused, not shortened, since two cut names could become one key.
    // The strcpy calls below have no bound of their own.
    if (std::strlen(key) >= GL_GLSL_SET_CHARS || std::strlen(variable) >= GL_GLSL_SET_CHARS)
        return false;
    IGlGlslEntry* entry = new IGlGlslEntry;
    std::strcpy(entry->key, key);
    std::strcpy(entry->variable, variable);
    entry->value = value;
    m_table.Add(entry);
    return true;
}

// Each entry leaves the table before it is freed. Pointers obtained from IGlGlslAlias point into
// these entries and end here too.
void IGlGlslSet::Clear() {
    while (IGlGlslEntry* entry = m_table.Head()) {
        m_table.Remove(entry);
        delete entry;
    }
}

// True only if the whole text and its terminator fit: nine letters such as v_output3 need chars of
// at least 10.
bool IGlGlslFormat(char* buf, u32 chars, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buf, chars, format, args);
    va_end(args);
    return length >= 0 && (u32)length < chars;
}

// Does not unwind anything: callers return false themselves, and those that called a void helper
// look at state->stopped afterwards. Messages are cut to 255 characters.
void IGlGlslFail(IGlGlslTranslator* state, const char* format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    LogMsgA(LOG_ERROR, "GLSL translation failed: %s", message);
    // The line breaks the text for the compiler as well.
    IGlTextAppendf(&state->body, "#error %s\n", message);
    state->failed = true;
    state->stopped = true;
}

// Offset of the dot that starts a trailing swizzle, or the full length if there is none. For
// r1.xyz it is 2.
u32 IGlGlslCutPoint(const char* text) {
    const char* dot = std::strrchr(text, '.');
    // A bracket closing after the last dot means the dot belongs to an index, as in c[int(a0.x) +
    // 4], and the name must stay whole.
    if (!dot || std::strchr(dot, ']'))
        return (u32)std::strlen(text);
    return (u32)(dot - text);
}

// Copies text with at most the given number of swizzle letters: r1.xyzw with 2 letters has its cut
// point at 2, keeps 2 of 4, and ends at 5 as r1.xy. A name without a swizzle is copied unchanged.
void IGlGlslCut(char* dest, u32 chars, const char* text, u32 letters) {
    u32 at = IGlGlslCutPoint(text);
    u32 length = (u32)std::strlen(text);
    if (at < length) {
        u32 keep = length - at - 1;
        if (keep > letters)
            keep = letters;
        at += 1 + keep;
    }
    // Text too long for dest is shortened silently. chars must not be zero, or the subtraction
    // wraps.
    if (at >= chars)
        at = chars - 1;
    std::memcpy(dest, text, at);
    dest[at] = 0;
}

void IGlGlslStrip(char* dest, u32 chars, const char* text) {
    u32 at = IGlGlslCutPoint(text);
    if (at >= chars)
        at = chars - 1;
    std::memcpy(dest, text, at);
    dest[at] = 0;
}

bool IGlGlslHasName(const IGlGlslTranslator* state, const char* name) {
    return state->names.Find(name) != nullptr;
}

// Declares a name once, keyed without its swizzle, so a_color.zyxw is entered as a_color. Failure
// shows only in state->stopped.
void IGlGlslDeclareVarying(IGlGlslTranslator* state, const char* name, i32 location) {
    char cut[GL_GLSL_SET_CHARS];
    IGlGlslStrip(cut, sizeof(cut), name);
    if (state->names.Find(cut))
        return;
    // The name maps to itself, so a later IGlGlslAlias on it finds this entry and writes the
    // varying directly, with no temporary.
    if (!state->names.Add(cut, cut, 0)) {
        IGlGlslFail(state, "name too long");
        return;
    }
    // Built-in names are entered in the set but get no text, because GLSL already declares them.
    if (IGlStartsWith(cut, "gl_"))
        return;
    char layout[40] = "";
    // A location of -1 means no layout qualifier; the vertex attributes pass a real one.
    if (location != -1)
        IGlGlslFormat(layout, sizeof(layout), "layout(location = %d) ", location);
    // Only v_ names depend on the stage: written by the vertex shader, read by the pixel shader.
    // The rest are vertex inputs, and a_position alone is a vec3, which IGlGlslOperand widens when
    // it is read.
    if (IGlStartsWith(cut, "v_"))
        IGlTextAppendf(&state->varyings, "%s%s vec4 %s;\n", layout, state->pixel ? "in" : "out", cut);
    else if (!std::strcmp(cut, "a_position"))
        IGlTextAppendf(&state->varyings, "%sin vec3 %s;\n", layout, cut);
    else
        IGlTextAppendf(&state->varyings, "%sin vec4 %s;\n", layout, cut);
}

bool IGlGlslDeclareSampler(IGlGlslTranslator* state, const char* name, u32 type) {
    // The first declaration wins; a repeat succeeds without comparing its type.
    if (state->samplers.Find(name))
        return true;
    // GLSL ES has no one-dimensional textures: they are 2D ones of height 1.
    switch (type) {
        case 1:
        case BE_SAMPLER_2D: IGlTextAppendf(&state->samplerDecls, "uniform sampler2D%s %s;\n", "", name); break;
        case BE_SAMPLER_CUBE: IGlTextAppendf(&state->samplerDecls, "uniform samplerCube %s;\n", name); break;
        // GLSL ES gives sampler3D no default precision, so the declaration has to state one.
        case BE_SAMPLER_VOLUME: IGlTextAppendf(&state->samplerDecls, "uniform highp sampler3D %s;\n", name); break;
        default: IGlGlslFail(state, "Sampler bug: type %u", type); return false;
    }
    state->samplers.Add(name, name, type);
    return true;
}

// Zero stands for a name that was not declared.
u32 IGlGlslSamplerType(const IGlGlslTranslator* state, const char* name) {
    const IGlGlslEntry* entry = state->samplers.Find(name);
    return entry ? entry->value : 0;
}

// A count of one is declared without brackets, and IGlGlslConstName then leaves out the index; the
// two must agree. The count of the first declaration is kept.
void IGlGlslDeclareUniform(IGlGlslTranslator* state, const char* name, u32 count) {
    if (state->uniforms.Find(name))
        return;
    if (count == 1)
        IGlTextAppendf(&state->uniformDecls, "uniform vec4 %s;\n", name);
    else
        IGlTextAppendf(&state->uniformDecls, "uniform vec4 %s[%u];\n", name, count);
    state->uniforms.Add(name, name, count);
}

// Each word holds the first register in its low 16 bits and the count in its high 16. With
// 0x00040010 the range is 16 to 19, so register 18 gives offset 2 and register 20 is no match. The
// first named match wins; on false the outputs are not written.
bool IGlGlslFindRange(const IGlGlslTranslator* state, u32 reg, u32* range, u32* offset) {
    for (u32 i = 0; i < state->rangeCount; ++i) {
        if (!state->rangeNames[i])
            continue;
        const u64 first = state->rangeWords[i] & 0xFFFF;
        const u64 count = state->rangeWords[i] >> 16;
        if (first <= reg && reg < first + count) {
            *range = i;
            *offset = reg - (u32)first;
            return true;
        }
    }
    return false;
}

bool IGlGlslConstName(IGlGlslTranslator* state, u32 reg, char* name, u32 chars, bool declare) {
    u32 range, offset;
    // Registers outside the named ranges get a plain name, 12 giving c_0012, and are not declared
    // here even when declare is set.
    if (!IGlGlslFindRange(state, reg, &range, &offset))
        return IGlGlslFormat(name, chars, "c_%04u", reg);
    const char* rangeName = state->rangeNames[range];
    const u32 count = state->rangeWords[range] >> 16;
    if (declare)
        IGlGlslDeclareUniform(state, rangeName, count);
    if (count == 1)
        return IGlGlslFormat(name, chars, "%s", rangeName);
    return IGlGlslFormat(name, chars, "%s[%u]", rangeName, offset);
}

// Builds prefix, name, suffix and swizzle in that order, and declares varyings and uniforms on the
// way, so a call changes state even if its text is dropped.
bool IGlGlslOperand(IGlGlslTranslator* state, u32 token, bool destination, char* text, u32 chars) {
    const u32 type = BeRegType(token);
    const u32 number = BeRegNum(token);
    if (type >= BE_REG_TYPES) {
        IGlGlslFail(state, "bad register type %u", type);
        return false;
    }
    // This check, made after the type is known to be in range, is what keeps number inside
    // inputNames, outputNames and s_rastout further down.
    if (number >= s_registerLimit[type]) {
        IGlGlslFail(state, "register %u of type %u out of range", number, type);
        return false;
    }
    const u32 modifier = destination ? BE_SRCMOD_NONE : BeSrcModifier(token);
    if (modifier >= BE_SRCMOD_COUNT) {
        IGlGlslFail(state, "sourceMod < arrsize(s_modMap)");
        return false;
    }
    const char* prefix = s_modMap[modifier].prefix;
    const char* suffix = s_modMap[modifier].suffix;

    char swizzle[8] = "";
    if (destination) {
        const u32 mask = BeDstMask(token);
        // Mask bits 0 to 3 select x to w, so 0xB gives .xyw. An empty mask adds no swizzle at all.
        if (mask) {
            u32 at = 0;
            swizzle[at++] = '.';
            for (u32 i = 0; i < 4; ++i) {
                if (mask & (1u << i))
                    swizzle[at++] = "xyzw"[i];
            }
            swizzle[at] = 0;
        }
    } else {
        const u32 bits = BeSrcSwizzle(token);
        // Sources spell out all four letters, even .xyzw. A sampler with the identity swizzle gets
        // none, as GLSL cannot swizzle a sampler.
        if (!(type == BE_REG_SAMPLER && bits == BE_SWZ_XYZW)) {
            swizzle[0] = '.';
            for (u32 i = 0; i < 4; ++i)
                swizzle[1 + i] = "xyzw"[BeSwizzleComponent(bits, i)];
            swizzle[5] = 0;
        }
    }

    const bool versionOne = state->pixel && BeVersionMajor(state->version) == 1;
    char name[GL_GLSL_SET_CHARS];
    const char* complete = nullptr;  // a name that takes no register number
    switch (type) {
        case BE_REG_TEMP:
            // Version 1 pixel shaders return their colour in r0, so reads and writes of it both go
            // to fragColor.
            if (versionOne && number == 0)
                complete = "fragColor";
            break;
        case BE_REG_INPUT:
            if (!state->pixel) {
                // Filled by IGlGlslDeclare, so the declaration must come before the first use. The
                // name may carry its own swizzle: a_color.zyxw.xxxx is valid GLSL and reads z.
                complete = state->inputNames[number];
                if (!*complete) {
                    IGlGlslFail(state, "input v%u is not declared", number);
                    return false;
                }
                // The attribute is a vec3; the constructor supplies w as 1.0 so that four-letter
                // swizzles work.
                if (!std::strcmp(complete, "a_position"))
                    return IGlGlslFormat(text, chars, "%svec4(%s, 1.0)%s%s", prefix, complete, suffix, swizzle);
            }
            break;
        case BE_REG_TEXTURE:
            // Once the register's bit is set in sampledMask, register 2 reads as s2; before that
            // it takes its name from the base table.
            if (state->pixel && versionOne && (state->sampledMask & (1u << number)))
                return IGlGlslFormat(text, chars, "%ss%u%s%s", prefix, number, suffix, swizzle);
            break;
        case BE_REG_RASTOUT:
            if (!state->pixel) {
                // v_fog is an ordinary varying and is declared by the v_ test below; the other two
                // are built-ins that are only entered in the set.
                static const char* const s_rastout[3] = {"gl_Position", "v_fog", "gl_PointSize"};
                complete = s_rastout[number];
            }
            break;
        case BE_REG_OUTPUT:
            // Only shaders of major version 3 and up fill outputNames; an empty entry falls back
            // to the base table.
            if (!state->pixel && state->outputNames[number][0])
                complete = state->outputNames[number];
            break;
        case BE_REG_COLOROUT:
            complete = "fragColor";
            break;
        case BE_REG_MISCTYPE:
            complete = number == BE_MISCTYPE_POSITION ? "gl_FragCoord" : s_faceExpr;
            break;
        default:
            break;
    }

    if (IGlIsConstType(type)) {
        if (BeRegIsRelative(token)) {
            u32 range, offset;
            // The index is known only at run time, so the whole range is declared. Register 18 in
            // a range starting at 16 is addressed as int(a0.x) + 2.
            if (IGlGlslFindRange(state, number, &range, &offset)) {
                IGlGlslDeclareUniform(state, state->rangeNames[range], state->rangeWords[range] >> 16);
                return IGlGlslFormat(text, chars, "%s%s[int(a0.x) + %u]%s", prefix, state->rangeNames[range], offset,
                                     suffix);
            }
            return IGlGlslFormat(text, chars, "%sc[int(a0.x) + %u]%s", prefix, number, suffix);
        }
        if (!IGlGlslConstName(state, number, name, sizeof(name), true))
            return false;
        complete = name;
    }

    if (!complete) {
        const char* base = (state->pixel ? s_pixelBase : s_vertexBase)[type];
        if (!IGlGlslFormat(name, sizeof(name), "%s%u", base, number))
            return false;
        complete = name;
    }

    // Varyings are declared when first met; rasterizer outputs stand for
    // themselves from their naming on.
    if (IGlStartsWith(complete, "v_"))
        IGlGlslDeclareVarying(state, complete, -1);
    else if (IGlStartsWith(complete, "gl_Position") || IGlStartsWith(complete, "gl_PointSize"))
        IGlGlslDeclareVarying(state, complete, -1);

    if (!IGlGlslFormat(text, chars, "%s%s%s%s", prefix, complete, suffix, swizzle)) {
        IGlGlslFail(state, "operand too long");
        return false;
    }
    return true;
}

// Returns the variable to write for a name, creating it on first use. The pointer belongs to the
// names set. Pass the name without a swizzle, since it is used as an identifier in the
// declaration.
const char* IGlGlslAlias(IGlGlslTranslator* state, const char* name) {
    if (const IGlGlslEntry* entry = state->names.Find(name))
        return entry->variable;
    char variable[GL_GLSL_SET_CHARS];
    if (IGlStartsWith(name, "v_") || !std::strcmp(name, "fragColor")) {
        IGlGlslFormat(variable, sizeof(variable), "%s", name);
    } else if (IGlStartsWith(name, "u_")) {
        // A uniform cannot be written: the shader writes a local copy.
        if (!IGlGlslFormat(variable, sizeof(variable), "alias_%s", name))
            return nullptr;
        // Brackets cannot stand in an identifier: u_x[2] becomes alias_u_x_2_. The initializer
        // still reads the original name.
        for (char* c = variable; *c; ++c) {
            if (*c == '[' || *c == ']')
                *c = '_';
        }
        IGlTextAppendf(&state->temporaries, "    vec4 %s = %s;\n", variable, name);
    } else {
        IGlGlslFormat(variable, sizeof(variable), "%s", name);
        // Starting at zero gives components a defined value when the shader writes only some of
        // them.
        IGlTextAppendf(&state->temporaries, "    vec4 %s = vec4(0.0);\n", variable);
    }
    if (!state->names.Add(name, variable, 0))
        return nullptr;
    // The local buffer dies on return, so the set's own copy is handed out.
    return state->names.Find(name)->variable;
}

bool IGlGlslDeclare(IGlGlslTranslator* state, u32 usageToken, u32 registerToken) {
    const u32 type = BeRegType(registerToken);
    const u32 number = BeRegNum(registerToken);
    const u32 samplerType = BeDclGetSamplerType(usageToken);
    const u32 usage = BeDclGetUsage(usageToken);
    const u32 index = BeDclGetUsageIndex(usageToken);
    char name[GL_GLSL_SET_CHARS];

    if (type >= BE_REG_TYPES || number >= s_registerLimit[type]) {
        IGlGlslFail(state, "bad declaration of register %u of type %u", number, type);
        return false;
    }
    // A nonzero sampler type decides the case before the usage is looked at.
    if (samplerType) {
        if (type != BE_REG_SAMPLER) {
            IGlGlslFail(state, "Sampler bug: register type %u", type);
            return false;
        }
        IGlGlslFormat(name, sizeof(name), "s_tex%u", number);
        return IGlGlslDeclareSampler(state, name, samplerType);
    }
    if (state->pixel) {
        if (type == BE_REG_INPUT) {
            IGlGlslFormat(state->inputNames[number], GL_GLSL_NAME_CHARS, "v_output%u", number);
            IGlGlslDeclareVarying(state, state->inputNames[number], -1);
            return !state->stopped;
        }
        // Texture registers and the rest declare themselves when named.
        char text[GL_GLSL_SET_CHARS];
        // Called for its side effect of declaring the name; the text is discarded.
        return IGlGlslOperand(state, registerToken, true, text, sizeof(text));
    }

    static const char* const s_usageSuffix[] = {
        "_position", "_blendweight", "_blendindices", "_normal", "_psize", "_texcoord", "_tangent",
        "_binormal", "_tessfactor", "_positiont", "_color", "_fog", "_depth", "_sample",
    };
    // Guards the table lookups below, for outputs and inputs alike.
    if (usage >= sizeof(s_usageSuffix) / sizeof(s_usageSuffix[0])) {
        IGlGlslFail(state, "No valid case for switch variable 'usage'");
        return false;
    }
    if (type == BE_REG_OUTPUT && BeVersionMajor(state->version) >= 3) {
        // Position must go to the built-in. Other outputs are named by usage and index, such as
        // v_texcoord3.
        if (usage == BE_USAGE_POSITION)
            IGlGlslFormat(state->outputNames[number], GL_GLSL_NAME_CHARS, "gl_Position");
        else
            IGlGlslFormat(state->outputNames[number], GL_GLSL_NAME_CHARS, "v%s%u", s_usageSuffix[usage], index);
        IGlGlslDeclareVarying(state, state->outputNames[number], -1);
        return !state->stopped;
    }
    if (type != BE_REG_INPUT) {
        IGlGlslFail(state, "declaration of register type %u", type);
        return false;
    }

    // With a packed frame, normal, tangent and binormal do not use their own bits to find a
    // location.
    const bool frame = (state->fvf & GR_FVF_TANGENT_FRAME) != 0;
    const char* swizzle = "";
    u32 bit = 0;
    u32 frameOffset = 0;
    switch (usage) {
        case BE_USAGE_POSITION: bit = GR_FVF_POSITION; break;
        case BE_USAGE_BLENDINDICES: bit = GR_FVF_GROUP; swizzle = ".zyxw"; break;
        case BE_USAGE_NORMAL: bit = GR_FVF_NORMAL; frameOffset = 0; break;
        case BE_USAGE_TANGENT: bit = GR_FVF_TANGENT; frameOffset = 1; break;
        case BE_USAGE_BINORMAL: bit = GR_FVF_BITANGENT; frameOffset = 2; break;
        case BE_USAGE_TEXCOORD:
            // The eight sets occupy bits 0x100 to 0x8000, set 3 being 0x800.
            if (index >= 8) {
                IGlGlslFail(state, "texture coordinate set %u", index);
                return false;
            }
            bit = 0x100u << index;
            break;
        case BE_USAGE_COLOR: bit = GR_FVF_DIFFUSE; swizzle = ".zyxw"; break;
        default: IGlGlslFail(state, "No valid case for switch variable 'usage'"); return false;
    }
    i32 location;
    if (frame && (bit == GR_FVF_NORMAL || bit == GR_FVF_TANGENT || bit == GR_FVF_BITANGENT)) {
        // The packed frame's three words come in through three locations.
        location = (i32)(IGlGlslAttributeLocation(state->fvf, GR_FVF_TANGENT_FRAME) + frameOffset);
        swizzle = ".zyxw";
    } else {
        location = (i32)IGlGlslAttributeLocation(state->fvf, bit);
    }
    if (usage == BE_USAGE_TEXCOORD)
        IGlGlslFormat(state->inputNames[number], GL_GLSL_NAME_CHARS, "a_texcoord%u", index);
    else
        IGlGlslFormat(state->inputNames[number], GL_GLSL_NAME_CHARS, "a%s%s", s_usageSuffix[usage], swizzle);
    IGlGlslDeclareVarying(state, state->inputNames[number], location);
    return !state->stopped;
}

// Locations are packed: an attribute's location is the number of present attributes with lower
// bits. bit must be a single set bit.
u32 IGlGlslAttributeLocation(u32 fvf, u32 bit) {
    const u32 present = fvf & (GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT |
                               GR_FVF_BITANGENT | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS_MASK);
    u32 location = (u32)__builtin_popcount(present & (bit - 1));
    // The frame counts as one bit but fills three locations. With position, frame and texture set
    // 0 below it, set 1 counts 3 and lands at 5.
    if (bit > GR_FVF_TANGENT_FRAME && (fvf & GR_FVF_TANGENT_FRAME))
        location += 2;
    return location;
}
