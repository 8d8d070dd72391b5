// Direct3D 9 shader tokens (vertex and pixel, shader models 1.x to 3.0)
// translated into GLSL ES 3.00 pieces: the translator state, with the
// declarations it collects on the way, and the steps that fill it.
//
// Split of the work: GlShaderGlsl.cpp walks the tokens (dcl included) and
// fills the six text pieces and the three sets; the program text code puts
// the pieces together in its order (IGlGlslTranslate), adds the fragment
// block and epilogue and compiles (IGlShaderTranspile...).
//
// Tokens come from material data, so nothing in them is trusted: a token
// stream the translator cannot handle makes IGlGlslTranslateTokens answer
// false with a log line, and leaves an "#error" line in the body so that the
// text never compiles either.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "GlShaderText.h"

enum : u32 {
    GL_GLSL_REGISTERS = 16,     // input and output registers with a declared name
    GL_GLSL_NAME_CHARS = 64,    // a declared name, terminator included
    GL_GLSL_SAMPLERS = 16,      // sampler and texture register numbers
    GL_GLSL_LOOP_DEPTH = 4,     // nested rep blocks (loop letters i, j, k, l)
    GL_GLSL_SET_CHARS = 160,    // a key or variable in the sets, terminator included
    GL_GLSL_SHADER_FRAGMENT = 0x8B30,  // GL_FRAGMENT_SHADER
    GL_GLSL_SHADER_VERTEX = 0x8B31,    // GL_VERTEX_SHADER
};

// One entry of the sampler, name or uniform set: the key, the GLSL variable
// that stands for it (name set), and a number (sampler type, register count).
struct IGlGlslEntry {
    THashLink<IGlGlslEntry> link;
    char key[GL_GLSL_SET_CHARS];
    char variable[GL_GLSL_SET_CHARS];
    u32 value;
};

// Exact (case-sensitive) names: GLSL names differ by case.
struct IGlGlslEntryKey {
    using Key = const char*;
    static u32 Hash(const char* key) { return StrHashA(key); }
    static u32 NodeHash(const IGlGlslEntry* node) { return StrHashA(node->key); }
    static bool Equal(const IGlGlslEntry* node, const char* key) { return !StrCmpA(node->key, key); }
};

// Owns its entries; the table itself holds no references.
class IGlGlslSet {
public:
    IGlGlslSet() = default;
    ~IGlGlslSet() { Clear(); }
    IGlGlslSet(const IGlGlslSet&) = delete;
    IGlGlslSet& operator=(const IGlGlslSet&) = delete;

    IGlGlslEntry* Find(const char* key) const { return m_table.Find(key); }
    // Adds key (which must not be there yet); false when key or variable is
    // too long.
    bool Add(const char* key, const char* variable, u32 value);
    void Clear();
    IGlGlslEntry* Head() const { return m_table.Head(); }
    IGlGlslEntry* Next(const IGlGlslEntry* entry) const { return m_table.Next(entry); }

private:
    HASH_DECLARE(IGlGlslEntry, IGlGlslEntryKey, link) m_table;
};

// The state of one translation, made on the caller's stack.
struct IGlGlslTranslator {
    // GLSL names of the input registers v0..v15 and of the output registers
    // o0..o15 (vertex shaders of version 3), set by their declarations.
    char inputNames[GL_GLSL_REGISTERS][GL_GLSL_NAME_CHARS];
    char outputNames[GL_GLSL_REGISTERS][GL_GLSL_NAME_CHARS];

    // The caller's constant map: range i is named rangeNames[i] (null: no name)
    // and covers rangeWords[i] & 0xFFFF .. + (rangeWords[i] >> 16) - 1.
    u32 rangeCount;
    const char* const* rangeNames;
    const u32* rangeWords;
    u32 fvf;             // GR_FVF of the vertex stream (vertex shaders)
    u32 flipMask;        // bit s: sampler s reads a flipped texture
    u32 projectionMask;  // bit s: stage s is read projected (pixel 1.1 to 1.3)

    u32 version;      // the version token
    u32 indentation;  // of the body's lines; 1 inside main
    u32 loopDepth;    // open rep blocks
    bool saturate;    // destination modifiers of the current instruction
    u32 shift;
    bool pixel;
    u32 sampledMask;  // bit n: texture register t n now reads temporary s n

    IGlGlslSet samplers;  // declared samplers: type
    IGlGlslSet names;     // declared or aliased names: the variable that stands for them
    IGlGlslSet uniforms;  // declared uniforms and defined constants: register count

    // The collected pieces, in the order the program text takes them.
    IGlText constants;    // "    vec4 c_0004 = vec4(...);\n" from def and defi
    IGlText uniformDecls; // "uniform vec4 grBones[60];\n"
    IGlText samplerDecls; // "uniform sampler2D s_tex0;\n"
    IGlText varyings;     // attributes and varyings, in and out
    IGlText temporaries;  // "    vec4 r0 = vec4(0.0);\n"
    IGlText body;         // the statements, indented

    bool failed;   // the text will not compile: the body holds an "#error" line
    bool stopped;  // the walk could not go on (bad tokens)
};

// Sets up the state for one translation. rangeNames and rangeWords stay the
// caller's and must live as long as the state.
void IGlGlslTranslatorInit(IGlGlslTranslator* state, u32 rangeCount, const char* const* rangeNames,
                           const u32* rangeWords, u32 fvf, u32 flipMask, u32 projectionMask);
// Empties the sets and frees the pieces.
void IGlGlslTranslatorDestroy(IGlGlslTranslator* state);

// Reads the version token and translates every instruction up to the end
// token into the pieces. False (logged, "#error" in the body) when the stream
// is malformed or holds what the translator cannot handle; tokenCount bounds
// every read.
bool IGlGlslTranslateTokens(IGlGlslTranslator* state, const u32* tokens, u32 tokenCount);

// GL_GLSL_SHADER_FRAGMENT for pixel shaders, else GL_GLSL_SHADER_VERTEX;
// valid after IGlGlslTranslateTokens.
u32 IGlGlslShaderType(const IGlGlslTranslator* state);

// Declares an attribute or varying once (its name cut at the swizzle;
// "gl_" names are not declared) and enters it in the name set. location -1
// writes no layout.
void IGlGlslDeclareVarying(IGlGlslTranslator* state, const char* name, i32 location);

// Whether a name was declared or aliased (for example "v_fog").
bool IGlGlslHasName(const IGlGlslTranslator* state, const char* name);

// The whole translation into text (emptied first): the pieces put together
// as the program text, with the fragment block and epilogue. Returns the
// shader type; the text of a failed translation holds an "#error" line.
// Owned by the program text code.
u32 IGlGlslTranslate(IGlGlslTranslator* state, const u32* tokens, u32 tokenCount, IGlText* text);
