// The programs of a shader object: one per (fragment shader, vertex shader)
// pair, linked at the pair's first draw with its sampler units and block
// binding set, kept until the object goes.
#include <cstdio>

#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"

namespace IGles3 {

namespace {

GLuint DefaultProgram(IGlDeviceContext* context) {
    GlShaderCache* cache = context->shaders.shaderCache;
    return cache ? ShaderCacheGetDefaultProgram(cache) : 0;
}

// Sampler units and the block binding belong to the program: set once, while
// it is in use.
void BindProgramInputs(const IGlApi& gl, GLuint program, u32 samplerCount) {
    for (u32 i = 0; i < samplerCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "s_tex%u", i);
        const GLint location = gl.GetUniformLocation(program, name);
        if (location >= 0)
            gl.Uniform1i(location, (GLint)i);
    }
    const GLint depth = gl.GetUniformLocation(program, "s_fragmentDepth");
    if (depth >= 0)
        gl.Uniform1i(depth, GL_PROGRAM_DEPTH_UNIT);
    const GLuint block = gl.GetUniformBlockIndex(program, "GlFragmentRenderState");
    if (block != GL_INVALID_INDEX)
        gl.UniformBlockBinding(program, block, GL_PROGRAM_BLOCK_BINDING);
}

// Whether the epilogue would leave every pixel as it is: its three tests,
// read as the shader reads them.
bool EpilogueIdle(const GlFragmentRenderState& block) {
    return block.discardSettings[0] == 0.0f && block.discardSettings[2] == 0.0f && !(block.fogColor[0] >= 0.0f);
}

}  // namespace

GlProgram* ShaderGetProgram(GlShader* shader) {
    IGlDeviceContext* context = shader->m_context;
    IGlProgramState& s = *context->programState;
    i32 pixelShaderId = -1;
    u32 samplerCount = 0;
    shader->GetPassTextureInfo(s.currentPass, &pixelShaderId, &samplerCount);
    // Sampler counts come from material data: the program has 8 units.
    if (samplerCount > GL_PROGRAM_SAMPLERS)
        samplerCount = GL_PROGRAM_SAMPLERS;

    if (!shader->m_programs)
        shader->m_programs = new GlProgramTable;
    const GLuint fragment = s.leanFragmentShader && EpilogueIdle(s.block) ? s.leanFragmentShader : s.fragmentShader;
    if (s.lastShader == shader && s.lastProgram->fragmentShader == fragment &&
        s.lastProgram->vertexShader == s.vertexShader)
        return s.lastProgram;
    const u64 key = GlProgramKey::Make(fragment, s.vertexShader);
    if (GlProgram* found = shader->m_programs->Find(key)) {
        s.lastShader = shader;
        s.lastProgram = found;
        return found;
    }

    GLuint name = IGlProgramLink(s.vertexShader, fragment);
    if (!name)
        name = DefaultProgram(context);
    GlProgram* program = new GlProgram{};
    program->fragmentShader = fragment;
    program->vertexShader = s.vertexShader;
    program->program = name;
    shader->m_programs->Add(program);
    s.program = program;
    s.gl->UseProgram(name);
    BindProgramInputs(*s.gl, name, samplerCount);
    return program;
}

void ShaderFreePrograms(GlShader* shader) {
    GlProgramTable* table = shader->m_programs;
    if (!table)
        return;
    IGlDeviceContext* context = shader->m_context;
    IGlProgramState* s = context->programState;
    if (s && s->lastShader == shader) {
        s->lastShader = nullptr;
        s->lastProgram = nullptr;
    }
    const GLuint defaultProgram = table->Head() ? DefaultProgram(context) : 0;
    while (GlProgram* program = table->Head()) {
        table->Remove(program);
        if (program->program && program->program != defaultProgram && s)
            s->gl->DeleteProgram(program->program);
        if (s && s->program == program)
            s->program = nullptr;
        delete program;
    }
    delete table;
    shader->m_programs = nullptr;
}

}  // namespace IGles3
