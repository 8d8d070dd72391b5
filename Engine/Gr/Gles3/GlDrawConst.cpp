// The draw's per-draw steps: the depth rule, lights, transforms and the other
// built-in constants, uploaded through shadow copies.
#include <cmath>
#include <cstring>

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/Gles3/Private/GlDraw.h"
#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlTexture.h"

namespace {

const i32 NOT_MAPPED = -1;

enum : u32 {
    WORLD_PRODUCT_VIEW = 1,
    WORLD_PRODUCT_VIEW_PROJ = 2,
};

i32 MapEntry(const IGlDeviceContext* context, u32 id) {
    return context->batch.registerMap[id];
}

}  // namespace

void IGlMatrixMultiply(float out[16], const float a[16], const float b[16]) {
    float r[16];
    for (u32 row = 0; row < 4; ++row)
        for (u32 col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (u32 k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

void IGlMatrixTranspose(float m[16]) {
    for (u32 row = 0; row < 4; ++row)
        for (u32 col = row + 1; col < 4; ++col) {
            float t = m[row * 4 + col];
            m[row * 4 + col] = m[col * 4 + row];
            m[col * 4 + row] = t;
        }
}

void IGlMatrixInverse(float m[16]) {
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det <= 1e-8f) {
        std::memset(m, 0, 16 * sizeof(float));
        return;
    }
    for (u32 i = 0; i < 16; ++i)
        m[i] = inv[i] / det;
}

namespace {

IGles3::GlProgram* CurrentProgram(IGlDeviceContext* context) {
    return context->programState ? context->programState->program : nullptr;
}

bool SameBits(const float* a, const float* b) {
    return std::memcmp(a, b, 4 * sizeof(float)) == 0;
}

// As floats: a NaN always counts as changed.
bool SameFloats(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Shadow copies cover locations 0-255; a higher location is sent every time.
void Upload(float (*cache)[4], i32 location, const float value[4], bool (*same)(const float*, const float*)) {
    if (location < (i32)GL_PROGRAM_UNIFORMS) {
        if (same(cache[location], value))
            return;
        std::memcpy(cache[location], value, 4 * sizeof(float));
    }
    glUniform4f(location, value[0], value[1], value[2], value[3]);
}

}  // namespace

void IGlSetVertexUniform(IGlDeviceContext* context, i32 mapEntry, const float value[4]) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (mapEntry != NOT_MAPPED && program)
        Upload(program->uniformsB, mapEntry & 0xFFFF, value, SameBits);
}

void IGlSetVertexUniforms(IGlDeviceContext* context, i32 mapEntry, const float* values) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (mapEntry == NOT_MAPPED || !program)
        return;
    const u32 location = (u32)mapEntry & 0xFFFF;
    const u32 count = (u32)mapEntry >> 16;
    if (location < GL_PROGRAM_UNIFORMS) {
        const u32 cached = location + count <= GL_PROGRAM_UNIFORMS ? count : GL_PROGRAM_UNIFORMS - location;
        u32 i = 0;
        while (i < cached && SameBits(program->uniformsB[location + i], values + 4 * i))
            ++i;
        if (i == count)
            return;
        std::memcpy(program->uniformsB[location], values, (size_t)cached * 4 * sizeof(float));
    }
    glUniform4fv((GLint)location, (GLsizei)count, values);
}

void IGlSetPixelUniform(IGlDeviceContext* context, i32 location, const float value[4]) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (location >= 0 && program)
        Upload(program->uniformsA, location, value, SameFloats);
}

namespace {

// Drawing into the window while an earlier render target's depth texture is
// held: the fragment shader tests against that texture on its own unit.
void ApplyFragmentDepth(IGlDeviceContext* context, bool test) {
    GlFragmentRenderState* block = context->fragmentState;
    if (!block)
        return;
    const bool on = test && !context->boundFramebuffer && context->depthTexture;
    const float z = on ? 1.0f : 0.0f;
    if (block->discardSettings[2] == z)
        return;
    block->discardSettings[2] = z;
    context->shaders.blockDirty = true;
    IGlTextureActivateUnit(context, GL_PROGRAM_DEPTH_UNIT);
    glBindTexture(GL_TEXTURE_2D, on ? context->depthTexture : 0);
}

}  // namespace

void IGlDrawApplyDepth(IGlDeviceContext* context, u32 shaderFlags, u32 drawFlags, u32 pass, u32 passFlags) {
    IGlBatchState& batch = context->batch;
    GLenum func = GL_ALWAYS;
    bool write = false;
    bool test = true;
    if (!context->depthDisabled) {
        func = (pass == 0 || (passFlags & GL_PASS_LATER_LESSEQUAL) || (drawFlags & GL_DRAW_KEEP_LEQUAL)) ? GL_LEQUAL
                                                                                                       : GL_EQUAL;
        write = !(shaderFlags & GL_SHADER_NO_WRITE_MASK) &&
                (!(shaderFlags & GL_SHADER_WRITE_RULE) ||
                 ((shaderFlags & GL_SHADER_WRITE_IF_UNSORTED) && !(drawFlags & GL_DRAW_SORTED)));
    }
    if ((shaderFlags & GL_SHADER_NO_DEPTH_WRITE) || (passFlags & GL_PASS_NO_DEPTH_WRITE))
        write = false;
    if ((shaderFlags & GL_SHADER_NO_DEPTH_TEST) || (passFlags & GL_PASS_NO_DEPTH_TEST))
        test = false;
    if (drawFlags & GL_DRAW_DEPTH_EQUAL)
        func = GL_EQUAL;
    if (func != batch.depthFunc) {
        glDepthFunc(func);
        batch.depthFunc = func;
    }
    if ((u8)write != batch.depthMask) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        batch.depthMask = (u8)write;
    }
    if ((u8)test != batch.depthTest) {
        if (test)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        batch.depthTest = (u8)test;
    }
    float bias = (pass != 0 && (shaderFlags & GL_SHADER_DEPTH_BIAS)) ? -(float)pass : 0.0f;
    if (bias != batch.depthBias) {
        if (bias == 0.0f) {
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, bias);
        }
        batch.depthBias = bias;
    }
    ApplyFragmentDepth(context, test);
}

void IGlDrawSetLightConstants(IGlDeviceContext* context) {
    IGlBatchState& batch = context->batch;
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_AMBIENT), batch.lightAccum);
    for (u32 i = 0; i < batch.dirCount; ++i) {
        u32 index = (u32)batch.dirLights[i];
        ASSERTMSG(index < GL_LIGHTS, "lightIndex < arrsize(context->lights)");
        const IGlLight& light = context->lights[index];
        const float dir[4] = {light.vector[0], light.vector[1], light.vector[2], 0.0f};
        IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_DIR_DIR0 + i), dir);
        IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_DIR_DIFFUSE0 + i), light.color);
    }
    if (!batch.dirCount) {
        const float zero[4] = {};
        IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_DIR_DIR0), zero);
        IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_DIR_DIFFUSE0), zero);
    }
    for (u32 i = 0; i < batch.pointCount; ++i) {
        u32 index = (u32)batch.pointLights[i];
        ASSERTMSG(index < GL_LIGHTS, "lightIndex < arrsize(context->lights)");
        const IGlLight& light = context->lights[index];
        // The shader scales by pos.w over the distance and cuts off at
        // diffuse.w: range / 32, and the range itself.
        const float pos[4] = {light.vector[0], light.vector[1], light.vector[2], 1.0f / light.rangeFactor};
        const float diffuse[4] = {light.color[0], light.color[1], light.color[2], light.range};
        IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_PT_POS0 + i), pos);
        IGlSetVertexUniform(context, MapEntry(context, BE_CONST_LIGHT_PT_DIFFUSE0 + i), diffuse);
    }
}

void IGlDrawSetModelColor(IGlDeviceContext* context, u32 color) {
    i32 entry = MapEntry(context, BE_CONST_MODEL_COLOR);
    if (entry == NOT_MAPPED)
        return;
    const float scale = 1.0f / 255.0f;
    const float value[4] = {(float)((color >> 16) & 0xFF) * scale, (float)((color >> 8) & 0xFF) * scale,
                            (float)(color & 0xFF) * scale, (float)(color >> 24) * scale};
    IGlSetVertexUniform(context, entry, value);
}

void IGlDrawSetHaze(IGlDeviceContext* context) {
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_HAZE_COLOR), context->fogColorVec);
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_HAZE_HEIGHT), context->heightFogVec);
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_HAZE_PARAMS), context->fogRangeVec);
}

void IGlDrawSetTime(IGlDeviceContext* context) {
    i32 entry = MapEntry(context, BE_CONST_TIME);
    if (entry == NOT_MAPPED)
        return;
    float seconds = (float)((TimeGetFileTime() % 288000000000ull) / 10000000ull);
    const float value[4] = {seconds, seconds, seconds, seconds};
    IGlSetVertexUniform(context, entry, value);
}

namespace {

void UploadMatrix(IGlDeviceContext* context, u32 id, const float m[16]) {
    i32 entry = MapEntry(context, id);
    if (entry == NOT_MAPPED)
        return;
    float t[16];
    std::memcpy(t, m, sizeof(t));
    IGlMatrixTranspose(t);
    IGlSetVertexUniforms(context, entry, t);
}

}  // namespace

void IGlDrawSetTransforms(IGlDeviceContext* context, const IGlDrawItem& item, const DdiCmdBatchDraw& draw) {
    IGlBatchState& batch = context->batch;
    const GrDdiCallbacks* callbacks = context->shaders.callbacks;
    if (draw.view != batch.viewState) {
        float view[16];
        float proj[16];
        Vec3 eye{};
        callbacks->TransGetViewStateMatrices(draw.view, view, proj, &eye);
        batch.cameraPos[0] = eye.x;
        batch.cameraPos[1] = eye.y;
        batch.cameraPos[2] = eye.z;
        batch.cameraPos[3] = 1.0f;
        if (context->clipPlanes) {
            ASSERTMSG(context->clipPlanes == 1, "context->clipPlanes == 1");
            float inverse[16];
            IGlMatrixMultiply(inverse, view, proj);
            IGlMatrixInverse(inverse);
            IGlMatrixTranspose(inverse);
            const float* plane = context->clipPlaneArray.Ptr();
            float clip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            // The plane as a row vector times the inverse transpose: into clip space.
            for (u32 col = 0; col < 4; ++col) {
                float sum = 0.0f;
                for (u32 k = 0; k < 4; ++k)
                    sum += plane[k] * inverse[k * 4 + col];
                clip[col * 4 + 2] = sum;
            }
            IGlMatrixMultiply(proj, proj, clip);
        }
        // Direct3D depth 0..1 to GL's -1..1.
        static const float s_depthRange[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        IGlMatrixMultiply(proj, proj, s_depthRange);
        std::memcpy(batch.view, view, sizeof(view));
        std::memcpy(batch.projection, proj, sizeof(proj));
        IGlMatrixMultiply(batch.viewProj, view, proj);
        batch.viewState = draw.view;
        batch.worldProducts = 0;
    }
    UploadMatrix(context, BE_CONST_VIEW, batch.view);
    UploadMatrix(context, BE_CONST_PROJECTION, batch.projection);
    UploadMatrix(context, BE_CONST_VIEW_PROJ, batch.viewProj);
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (!item.softwareTransformed) {
        u32 count = 0;
        const float (*bones)[16] = nullptr;
        callbacks->TransGetModelMatrices4x4(draw.model, draw.part, &count, &bones);
        ASSERTMSG(count && bones, "groupCount");
        std::memcpy(world, bones[0], sizeof(world));
        i32 entry = MapEntry(context, BE_CONST_BONES);
        if (entry != NOT_MAPPED) {
            // Three rows of the 3 x 4 form per bone: the columns of the 4 x 4.
            TGrowArray<float> rows;
            rows.SetCount(count * 12);
            for (u32 b = 0; b < count; ++b)
                for (u32 r = 0; r < 3; ++r)
                    for (u32 c = 0; c < 4; ++c)
                        rows[b * 12 + r * 4 + c] = bones[b][c * 4 + r];
            u32 registers = (u32)entry >> 16;
            if (registers > count * 3)
                registers = count * 3;
            IGlSetVertexUniforms(context, (i32)((registers << 16) | ((u32)entry & 0xFFFF)), rows.Ptr());
        }
    }
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_CAMERA_POSITION), batch.cameraPos);
    UploadMatrix(context, BE_CONST_WORLD, world);
    // Many draws share a world (static props, the identity): their products
    // are made once, and only those the program reads.
    if (std::memcmp(world, batch.world, sizeof world)) {
        std::memcpy(batch.world, world, sizeof world);
        batch.worldProducts = 0;
    }
    const bool needWorldViewProj = MapEntry(context, BE_CONST_WORLD_VIEW_PROJ) != NOT_MAPPED;
    const bool needWorldView = needWorldViewProj || MapEntry(context, BE_CONST_WORLD_VIEW) != NOT_MAPPED;
    if (needWorldView && !(batch.worldProducts & WORLD_PRODUCT_VIEW)) {
        IGlMatrixMultiply(batch.worldView, world, batch.view);
        batch.worldProducts |= WORLD_PRODUCT_VIEW;
    }
    if (needWorldViewProj && !(batch.worldProducts & WORLD_PRODUCT_VIEW_PROJ)) {
        IGlMatrixMultiply(batch.worldViewProj, batch.worldView, batch.projection);
        batch.worldProducts |= WORLD_PRODUCT_VIEW_PROJ;
    }
    UploadMatrix(context, BE_CONST_WORLD_VIEW, batch.worldView);
    UploadMatrix(context, BE_CONST_WORLD_VIEW_PROJ, batch.worldViewProj);
}

void IGlDrawSetTexCoordMatrices(IGlDeviceContext* context, const IGles3::GlPassValues& pass, u32 model) {
    const u32 n = pass.texCoordCount;
    ASSERTMSG(n <= 7, "selected->texCoordCount <= arrsize(sourceCoords3d)");
    if (!n || !pass.xform)
        return;
    u32 indices[7];
    u32 is3d[7];
    for (u32 i = 0; i < n; ++i) {
        indices[i] = (u32)pass.xform[i];
        is3d[i] = pass.texGen ? ((u32)pass.texGen[i] >> 16) & 1 : 0;
    }
    const float (*matrices)[16] = nullptr;
    context->shaders.callbacks->TransGetModelTexTransforms4x4(model, n, indices, is3d, &matrices);
    for (u32 i = 0; i < n; ++i)
        if (pass.xform[i] != -1)
            UploadMatrix(context, BE_CONST_TEX_TRANS0 + i, matrices[i]);
}

void IGlDrawSetBumpMatrices(IGlDeviceContext* context, const IGles3::GlPassValues& pass, u32 model) {
    GlFragmentRenderState* block = context->fragmentState;
    const u32 n = pass.texCoordCount;
    if (!block || !n || !pass.xform)
        return;
    ASSERTMSG(n <= 7, "selected->texCoordCount <= arrsize(sourceCoords3d)");
    u32 indices[7];
    for (u32 i = 0; i < n; ++i)
        indices[i] = (u32)pass.xform[i];
    const float (*matrices)[4] = nullptr;
    context->shaders.callbacks->TransGetModelTexTransforms2x2(model, n, indices, &matrices);
    bool changed = false;
    for (u32 i = 0; i < n; ++i) {
        if (pass.xform[i] == -1 || !(pass.xform[i] & 0x100))
            continue;
        const float* value = matrices[i];
        u32 first = 0;
        std::memcpy(&first, &value[0], 4);
        ASSERTMSG(first != 0xFFFFFFFF, "*(const dword *)&perturbMatrix[coord][0][0] != (dword)-1");
        ASSERTMSG(std::fabs(value[0]) <= 1.0f, "fabs(value.x) <= 1.0f");
        ASSERTMSG(std::fabs(value[1]) <= 1.0f, "fabs(value.y) <= 1.0f");
        ASSERTMSG(std::fabs(value[2]) <= 1.0f, "fabs(value.z) <= 1.0f");
        ASSERTMSG(std::fabs(value[3]) <= 1.0f, "fabs(value.w) <= 1.0f");
        if (std::memcmp(block->bumpEnvMat[i], value, 4 * sizeof(float)) != 0) {
            std::memcpy(block->bumpEnvMat[i], value, 4 * sizeof(float));
            changed = true;
        }
    }
    if (changed)
        context->shaders.blockDirty = true;
}

void IGlDrawSetPixelConstants(IGlDeviceContext* context, const IGles3::GlPassValues& pass,
                              const DdiCmdBatchDraw& draw) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (!program || !pass.constantBinding)
        return;
    const IGlBatchState& batch = context->batch;
    const GrDdiCallbacks* callbacks = context->shaders.callbacks;
    static const float s_zero[4] = {};
    for (u32 i = 0; i + 1 < pass.constantBindingWords; i += 2) {
        const u32 id = pass.constantBinding[i];
        const char* name = id < BE_CONST_BUILTINS ? BuiltinConstantName(id) : callbacks->MatConstGetName(id - BE_CONST_BUILTINS);
        const GLint location = glGetUniformLocation(program->program, name);
        if (location < 0)
            continue;
        const bool firstDir = batch.dirCount && !(draw.drawFlags & GL_DRAW_NO_DIRECTIONAL);
        const IGlLight* dir = firstDir ? &context->lights[(u32)batch.dirLights[0]] : nullptr;
        float value[4] = {};
        switch (id) {
            case BE_CONST_LIGHT_AMBIENT:
                std::memcpy(value, batch.lightAccum, sizeof(value));
                break;
            case BE_CONST_LIGHT_DIR_DIFFUSE0:
                std::memcpy(value, dir ? dir->color : s_zero, sizeof(value));
                break;
            case BE_CONST_LIGHT_DIR_DIR0:
                if (dir)
                    std::memcpy(value, dir->vector, 3 * sizeof(float));
                break;
            case BE_CONST_MODEL_COLOR: {
                const float scale = 1.0f / 255.0f;
                value[0] = (float)((draw.color >> 16) & 0xFF) * scale;
                value[1] = (float)((draw.color >> 8) & 0xFF) * scale;
                value[2] = (float)(draw.color & 0xFF) * scale;
                value[3] = (float)(draw.color >> 24) * scale;
                break;
            }
            case BE_CONST_HAZE_COLOR:
                std::memcpy(value, context->fogColorVec, sizeof(value));
                break;
            default: {
                if (id < BE_CONST_BUILTINS)
                    continue;
                const u32 n = id - BE_CONST_BUILTINS;
                u32 globalCount = 0;
                const float* globals = callbacks->DeviceGetConstants(context->deviceId, &globalCount);
                if (const DdiDrawConstant* own = ShaderDrawConstantFind(draw.constants, draw.constantCount, n))
                    std::memcpy(value, own->value, sizeof(value));
                else if (globals && n < globalCount)
                    std::memcpy(value, globals + 4 * (u64)n, sizeof(value));
                else
                    DebugMsg("Shader constant %u (\"%s\") has not been set (model=0x%x.", n, name,
                             callbacks->ModelGetDebugId(draw.model));
            }
        }
        IGlSetPixelUniform(context, location, value);
    }
}
