// Programs, uniforms and the fixed-function states of the OpenGL ES 3 back
// end: the GL state sink that realises the Direct3D-9-numbered states, the
// fragment render-state block every generated fragment shader reads, the
// programs each shader object links per shader pair, and the lights.
#pragma once

#include "Base/Rtl/RtlHash.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

// The uniform block of every generated fragment shader, std140, binding 0.
struct GlFragmentRenderState {
    float textureFactor[4];
    float fogColor[4];          // -1 in all four while fog is off
    float samplerBiases[2][4];  // float i: sampler i's LOD bias
    float bumpEnvMat[8][4];     // the draw batches' own
    // Alpha test on, its reference (-1 off), depth test, and the sides of
    // the reference where the alpha passes the test (1 below, 2 equal, 4
    // above).
    float discardSettings[4];
};
static_assert(sizeof(GlFragmentRenderState) == 208, "std140 layout of the block");

enum : u32 {
    GL_PROGRAM_BLOCK_BINDING = 0,
    GL_PROGRAM_SAMPLERS = 8,     // units 0..7
    GL_PROGRAM_DEPTH_UNIT = 8,   // the depth sampler's unit
    GL_PROGRAM_UNIFORMS = 256,   // entries of each uniform cache
};

// The GL entry points the program code calls. The context holds the table in
// use, so that a test can swap in one that records the calls.
struct IGlApi {
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*BlendFunc)(GLenum src, GLenum dst);
    void (*CullFace)(GLenum mode);
    void (*FrontFace)(GLenum mode);
    void (*StencilOp)(GLenum fail, GLenum zfail, GLenum zpass);
    void (*StencilFunc)(GLenum func, GLint ref, GLuint mask);
    void (*GenBuffers)(GLsizei n, GLuint* buffers);
    void (*DeleteBuffers)(GLsizei n, const GLuint* buffers);
    void (*BindBuffer)(GLenum target, GLuint buffer);
    void (*BindBufferBase)(GLenum target, GLuint index, GLuint buffer);
    void (*BufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    void (*GenSamplers)(GLsizei n, GLuint* samplers);
    void (*DeleteSamplers)(GLsizei n, const GLuint* samplers);
    void (*BindSampler)(GLuint unit, GLuint sampler);
    void (*SamplerParameteri)(GLuint sampler, GLenum name, GLint value);
    void (*SamplerParameterf)(GLuint sampler, GLenum name, GLfloat value);
    void (*UseProgram)(GLuint program);
    void (*DeleteProgram)(GLuint program);
    GLint (*GetUniformLocation)(GLuint program, const GLchar* name);
    void (*Uniform1i)(GLint location, GLint value);
    GLuint (*GetUniformBlockIndex)(GLuint program, const GLchar* name);
    void (*UniformBlockBinding)(GLuint program, GLuint index, GLuint binding);
    void (*Uniform4f)(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
};
// The table that calls GL itself.
const IGlApi* IGlApiReal();

namespace IGles3 {

// A linked program of one shader object for one (fragment, vertex) pair.
struct GlProgram {
    GLuint fragmentShader;
    GLuint vertexShader;
    GLuint program;
    float uniformsA[GL_PROGRAM_UNIFORMS][4];  // pixel constants, by uniform location
    float uniformsB[GL_PROGRAM_UNIFORMS][4];  // vertex and material constants, by uniform location
    // The uniform locations of the constant ids of the last binding drawn
    // with: a linked program's locations never change, nor an id's name.
    TGrowArray<u32> locationIds;
    TGrowArray<GLint> locations;
    THashLink<GlProgram> m_hashLink;
};

// Key of the program table: the fragment shader in the high word, the vertex
// shader in the low one.
struct GlProgramKey {
    using Key = u64;
    static u64 Make(GLuint fragmentShader, GLuint vertexShader) { return (u64)fragmentShader << 32 | vertexShader; }
    static u32 Hash(u64 key) { return HashDword((u32)key ^ HashDword((u32)(key >> 32))); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(Make(node->fragmentShader, node->vertexShader));
    }
    template <class N>
    static bool Equal(const N* node, u64 key) {
        return Make(node->fragmentShader, node->vertexShader) == key;
    }
};
struct GlProgramTable : HASH_DECLARE(GlProgram, GlProgramKey, m_hashLink) {};

// The program of the shader object's current pass for the context's current
// fragment and vertex shaders, linked on first use (the default program when
// linking fails), made the current program and in use.
GlProgram* ShaderGetProgram(GlShader* shader);
// Frees the shader object's programs (not the default one); its destructor's.
void ShaderFreePrograms(GlShader* shader);

// The sink's translations, callable alone.
void RenderStateTranslate(IGlDeviceContext* context, u32 state, u32 value, bool* dirty);
void SamplerStateTranslate(IGlDeviceContext* context, u32 sampler, u32 state, const u32* row, bool* dirty);

}  // namespace IGles3

// The program code's part of the device context.
struct IGlProgramState {
    GlFragmentRenderState block;
    GLuint blockBuffer;
    GLuint boundUniformBuffer;  // what GL_UNIFORM_BUFFER holds as far as this code knows
    GLuint samplers[GL_PROGRAM_SAMPLERS];
    GLuint depthSampler;
    u32 currentPass;
    GLuint fragmentShader;  // current fragment shader
    // Its lean form (no epilogue), drawn instead while alpha test, fragment
    // depth test and fog are all off; 0 when it has none.
    GLuint leanFragmentShader;
    GLuint vertexShader;    // current vertex shader
    IGles3::GlProgram* program;
    // The last program looked up, and its shader: draw after draw asks again.
    IGles3::GlShader* lastShader;
    IGles3::GlProgram* lastProgram;
    const IGlApi* gl;
    IGles3::GlStateSink* sink;  // the GL sink, owned here
};

