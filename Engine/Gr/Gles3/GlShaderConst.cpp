/*
 * Chooses the vertex shader and program for a draw and uploads its material constants.
 * IGlShaderSelectVertexShader turns the pass and the light and fog state into a key, asks the
 * shader cache for a shader and its binding, and makes the program current. ShaderBindConstants
 * then walks the binding: built-in constants are only noted in the register map, while material
 * constants are sent to GL. Uniform locations and last uploaded values are kept per program, which
 * spares repeated lookups and uploads. The fragment shader must be selected beforehand.
 */
#include "Engine/Gr/Gles3/Private/GlShaderConst.h"

#include <cstring>

#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

namespace IGles3 {

namespace {

// Equal only when every float compares equal, so a NaN always uploads.
bool SameValue(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// The program's uniform location of each id of the binding (pairs of id and
// register word), looked up by name only when the ids differ from the last
// binding's.
const GLint* BindingLocations(const IGlApi* gl, GlProgram* program, const u32* binding, u32 pairs,
                              const GrDdiCallbacks& callbacks) {
    // The count is compared first, so the loop below stays inside locationIds.
    bool same = program->locationIds.Count() == pairs;
    for (u32 p = 0; same && p < pairs; ++p)
        same = program->locationIds[p] == binding[2 * p];
    if (!same) {
        program->locationIds.SetCount(pairs);
        program->locations.SetCount(pairs);
        for (u32 p = 0; p < pairs; ++p) {
            const u32 id = binding[2 * p];
            // Ids from BE_CONST_BUILTINS up are material constants, numbered from 0 after the
            // subtraction.
            const char* name = id < BE_CONST_BUILTINS ? BuiltinConstantName(id)
                                                      : callbacks.MatConstGetName(id - BE_CONST_BUILTINS);
            program->locationIds[p] = id;
            // GL gives -1 for a name that is not an active uniform. That is stored as well, so it
            // is not asked for again.
            program->locations[p] = gl->GetUniformLocation(program->program, name);
        }
    }
    return program->locations.Ptr();
}

}  // namespace

// The program must already be in use, since Uniform4f writes to the current one. A null binding is
// fine with bindingWords 0: the map is still reset and nothing is uploaded.
void ShaderBindConstants(const IGlApi* gl, GlProgram* program, const u32* binding, u32 bindingWords,
                         const GrDdiCallbacks& callbacks, u32 deviceId, const DdiDrawConstant* drawConstants,
                         u32 drawConstantCount, u32 boneCount, i32* map) {
    // The device's constants are asked for only by a material constant
    // without a value of the draw's own.
    u32 globalCount = 0;
    const float* globals = nullptr;
    bool globalsRead = false;
    // Bytes of 0xFF make each i32 a -1, which marks a built-in constant this program does not use.
    std::memset(map, 0xFF, BE_CONST_BUILTINS * sizeof(i32));
    const GLint* locations = BindingLocations(gl, program, binding, bindingWords / 2, callbacks);
    for (u32 i = 0; i + 1 < bindingWords; i += 2) {
        const u32 id = binding[i];
        const GLint location = locations[i / 2];
        if (id < BE_CONST_BUILTINS) {
            // Register count above, location below: 4 registers at location 9 give 0x00040009.
            if (location != -1)
                map[id] = (i32)(BuiltinConstantRegisterCount(id, boneCount) << 16 | ((u32)location & 0xFFFF));
            continue;
        }
        const u32 n = id - BE_CONST_BUILTINS;
        if (location < 0)
            continue;
        const float* value = nullptr;
        if (const DdiDrawConstant* own = ShaderDrawConstantFind(drawConstants, drawConstantCount, n)) {
            value = own->value;
        } else {
            // Read once at most per call; the flag is needed because the answer itself may be
            // null.
            if (!globalsRead) {
                globals = callbacks.DeviceGetConstants(deviceId, &globalCount);
                globalsRead = true;
            }
            // Four floats per constant: n = 3 reads floats 12 to 15.
            if (globals && n < globalCount)
                value = globals + 4 * (u64)n;
        }
        // With neither value the uniform keeps what the program last held.
        if (!value)
            continue;
        // Locations past the cache are uploaded every time rather than cached.
        if (location < (GLint)GL_PROGRAM_UNIFORMS) {
            // GL keeps uniform values per program, so this copy stays true while other programs
            // are in use.
            float* cached = program->uniformsB[location];
            if (SameValue(cached, value))
                continue;
            std::memcpy(cached, value, 4 * sizeof(float));
        }
        gl->Uniform4f(location, value[0], value[1], value[2], value[3]);
    }
}

}  // namespace IGles3

void IGlShaderSelectVertexShader(IGlDeviceContext* context, u32 shaderId, const DdiCmdBatchDraw& draw, u32 pass,
                                 u32 fvf) {
    using namespace IGles3;
    ASSERTMSG(shaderId < context->shaders.shaderArray.Count(), "shaderId < context->shaderArray.Count()");
    GlShader* shader = context->shaders.shaderArray[shaderId];
    ASSERTMSG(shader, "shader");
    i32 vertexShaderId = -1;
    u32 vertexFlags = 0, texGenCount = 0;
    const i32* texGen = nullptr;
    shader->GetVertexShaderKey(pass, &vertexShaderId, &vertexFlags, &texGenCount, &texGen);
    const u32 keyWord = ShaderVertexKeyWord(vertexFlags, draw.drawFlags, context->fogOn, context->heightFogOn,
                                            context->batch.dirCount, context->batch.pointCount);

    GlShaderCache* cache = context->shaders.shaderCache;
    ASSERT(cache);
    const GlBinding* binding = nullptr;
    // The same bone limit goes to ShaderBindConstants below, so the register counts in the map
    // match the generated shader.
    GLuint vertexShader = ShaderCacheGetVertexShader(cache, &binding, (u32)vertexShaderId, keyWord, fvf, texGenCount,
                                                     (const u32*)texGen, context->hardwareBoneLimit);
    if (!vertexShader) {
        // Keys come from material data: a key that no reduction can generate
        // draws with the default shader rather than stopping the program.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "No vertex shader for key 0x%x, format 0x%x: using the default", keyWord, fvf);
        vertexShader = ShaderCacheGetDefaultVertexShader(cache);
        binding = nullptr;
    }

    IGlProgramState& state = *context->programState;
    // Both shaders have to be in the state before the program is asked for, as the asserts demand.
    state.vertexShader = vertexShader;
    state.currentPass = pass;
    ASSERTMSG(state.fragmentShader, "context->drawSelected.fragmentShader");
    ASSERTMSG(state.vertexShader, "context->drawSelected.vertexShader");
    GlProgram* program = ShaderGetProgram(shader);
    // UseProgram is skipped when the program is unchanged, but the constants below are still
    // checked for each draw.
    if (state.program != program) {
        state.program = program;
        state.gl->UseProgram(program->program);
    }
    context->batch.shader = shader;
    context->batch.program = program;
    ShaderBindConstants(state.gl, program, binding ? binding->Ptr() : nullptr, binding ? binding->Count() : 0,
                        *context->shaders.callbacks, context->deviceId, draw.constants, draw.constantCount,
                        context->hardwareBoneLimit, context->batch.registerMap);
}
