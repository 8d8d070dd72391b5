// The draw's per-draw steps: the depth rule, lights, transforms and the other
// built-in constants, uploaded through shadow copies.
#include <cstring>

#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/Gles3/Private/GlDraw.h"
#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlTexture.h"

namespace {

// Must be tested before an entry is unpacked: -1 would otherwise read as location 65535 with a
// count of 65535.
const i32 NOT_MAPPED = -1;

// Bits of batch.worldProducts, telling which cached products match the current world and view. A
// change of either matrix clears both bits.
enum : u32 {
    WORLD_PRODUCT_VIEW = 1,
    WORLD_PRODUCT_VIEW_PROJ = 2,
};

// An entry packs the uniform's location in the low 16 bits and its number of vec4s in the high 16:
// 0x00040007 is four vec4s from location 7. The id is used as an index unchecked, so it must lie
// within the register map.
i32 MapEntry(const IGlDeviceContext* context, u32 id) {
    return context->batch.registerMap[id];
}

// Null until a program is selected; the uniform setters then do nothing.
IGles3::GlProgram* CurrentProgram(IGlDeviceContext* context) {
    return context->programState ? context->programState->program : nullptr;
}

// Shadow copies cover locations 0-255; a higher location is sent every time.
void Upload(float (*cache)[4], i32 location, const float value[4], bool (*same)(const float*, const float*)) {
    if (BeShadowChanged(cache, GL_PROGRAM_UNIFORMS, (u32)location, value, same))
        glUniform4f(location, value[0], value[1], value[2], value[3]);
}

}  // namespace

// Sends one vec4 and ignores the count in the entry.
void IGlSetVertexUniform(IGlDeviceContext* context, i32 mapEntry, const float value[4]) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (mapEntry != NOT_MAPPED && program)
        Upload(program->uniformsB, mapEntry & 0xFFFF, value, BeSameBits);
}

// The entry's count decides how much is read, so values must hold four floats for each vec4: a
// count of 3 reads 12.
void IGlSetVertexUniforms(IGlDeviceContext* context, i32 mapEntry, const float* values) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (mapEntry == NOT_MAPPED || !program)
        return;
    const u32 location = (u32)mapEntry & 0xFFFF;
    const u32 count = (u32)mapEntry >> 16;
    if (BeShadowRunChanged(program->uniformsB, GL_PROGRAM_UNIFORMS, location, count, values))
        glUniform4fv((GLint)location, (GLsizei)count, values);
}

// Takes a plain location as glGetUniformLocation returns it, not a packed entry, hence the test
// for negative values.
void IGlSetPixelUniform(IGlDeviceContext* context, i32 location, const float value[4]) {
    IGles3::GlProgram* program = CurrentProgram(context);
    if (location >= 0 && program)
        Upload(program->uniformsA, location, value, BeSameFloats);
}

namespace {

// Drawing into the window while an earlier render target's depth texture is
// held: the fragment shader tests against that texture on its own unit.
void ApplyFragmentDepth(IGlDeviceContext* context, bool test) {
    GlFragmentRenderState* block = context->fragmentState;
    if (!block)
        return;
    // Needs the default framebuffer, whose name is 0, and a depth texture to test against.
    const bool on = test && !context->boundFramebuffer && context->depthTexture;
    const float z = on ? 1.0f : 0.0f;
    // The block value doubles as the cache: while the switch stays the same, neither the block nor
    // the texture unit is touched.
    if (block->discardSettings[2] == z)
        return;
    block->discardSettings[2] = z;
    context->shaders.blockDirty = true;
    IGlTextureActivateUnit(context, GL_PROGRAM_DEPTH_UNIT);
    // Switching off also unbinds the texture, so this unit does not keep it bound while a
    // framebuffer is drawn to; sampling an attached texture gives undefined results in GL.
    glBindTexture(GL_TEXTURE_2D, on ? context->depthTexture : 0);
}

}  // namespace

// Turns the shared depth rule into GL calls, each made when it differs from the batch's cache.
// Code that changes these GL states elsewhere must keep the cache in step.
void IGlDrawApplyDepth(IGlDeviceContext* context, u32 shaderFlags, u32 drawFlags, u32 pass, u32 passFlags) {
    IGlBatchState& batch = context->batch;
    const BeDepthRule rule = BeDrawDepthRule(context->depthDisabled, shaderFlags, drawFlags, pass, passFlags);
    const GLenum func = rule.func == BeDepthRule::ALWAYS  ? GL_ALWAYS
                        : rule.func == BeDepthRule::EQUAL ? GL_EQUAL
                                                          : GL_LEQUAL;
    const bool write = rule.write;
    const bool test = rule.test;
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
    // A rule bias of 2 becomes an offset of -2 units. A bias of 0 becomes -0.0, which compares
    // equal to 0.0, so it still counts as no offset.
    const float bias = -rule.bias;
    if (bias != batch.depthBias) {
        if (bias == 0.0f) {
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, bias);
        }
        batch.depthBias = bias;
    }
    // Runs even when nothing above changed, because it also depends on the bound framebuffer and
    // the depth texture.
    ApplyFragmentDepth(context, test);
}

// Reads the lights that BeDrawChooseBatchLights left in the batch, so that choice has to come
// first.
void IGlDrawSetLightConstants(IGlDeviceContext* context) {
    const IGlBatchState& batch = context->batch;
    BeDrawLightConstants(context->lights, batch.lightAccum, batch.dirCount, batch.dirLights, batch.pointCount,
                         batch.pointLights, [context](u32 id, const float* value) {
                             IGlSetVertexUniform(context, MapEntry(context, id), value);
                         });
}

void IGlDrawSetModelColor(IGlDeviceContext* context, u32 color) {
    BeDrawModelColorConstant(context->batch.registerMap, color,
                             [context](i32 entry, const float* value) { IGlSetVertexUniform(context, entry, value); });
}

// Sent for every draw, since the program may have changed in between; the shadow copies drop the
// repeats.
void IGlDrawSetHaze(IGlDeviceContext* context) {
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_HAZE_COLOR), context->fogColorVec);
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_HAZE_HEIGHT), context->heightFogVec);
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_HAZE_PARAMS), context->fogRangeVec);
}

void IGlDrawSetTime(IGlDeviceContext* context) {
    BeDrawTimeConstant(context->batch.registerMap,
                       [context](i32 entry, const float* value) { IGlSetVertexUniform(context, entry, value); });
}

namespace {

// Transposes a copy, leaving the caller's matrix, often a cached one, as it was. The translation
// in m[12] to m[14] lands in t[3], t[7] and t[11], so each vec4 holds one column of the source.
// The entry's count may be at most 4.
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
    // View matrices are rebuilt when the view number changes. IGlDrawBatch clears the cached
    // number after each batch.
    if (draw.view != batch.viewState) {
        float view[16];
        float proj[16];
        BeDrawViewMatrices(*callbacks, draw.view, view, proj, batch.cameraPos);
        if (context->clipPlanes) {
            // One clip plane at most, folded into the projection. This comes before the depth
            // conversion, so it works on the projection as the callbacks gave it.
            ASSERTMSG(context->clipPlanes == 1, "context->clipPlanes == 1");
            IGlMatrixClipIntoProjection(proj, view, context->clipPlaneArray.Ptr());
        }
        // Direct3D depth 0..1 to GL's -1..1.
        static const float s_depthRange[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        // With row vectors this makes z' = 2z - w: depth 0 becomes -1, 0.5 becomes 0 and 1 stays
        // 1. The output is also an input here, so the multiply must allow that.
        IGlMatrixMultiply(proj, proj, s_depthRange);
        std::memcpy(batch.view, view, sizeof(view));
        std::memcpy(batch.projection, proj, sizeof(proj));
        IGlMatrixMultiply(batch.viewProj, view, proj);
        batch.viewState = draw.view;
        // The products contain the view too, so they go stale even if the world stays the same.
        batch.worldProducts = 0;
    }
    UploadMatrix(context, BE_CONST_VIEW, batch.view);
    UploadMatrix(context, BE_CONST_PROJECTION, batch.projection);
    UploadMatrix(context, BE_CONST_VIEW_PROJ, batch.viewProj);
    float world[16];
    // Fills world for the steps below. Rows handed to the callback are uploaded as they come,
    // without the transpose of UploadMatrix.
    BeDrawWorld(*callbacks, draw, item.softwareTransformed, MapEntry(context, BE_CONST_BONES), world,
                [context](i32 entry, const float* rows) { IGlSetVertexUniforms(context, entry, rows); });
    IGlSetVertexUniform(context, MapEntry(context, BE_CONST_CAMERA_POSITION), batch.cameraPos);
    UploadMatrix(context, BE_CONST_WORLD, world);
    // Many draws share a world (static props, the identity): their products
    // are made once, and only those the program reads.
    if (std::memcmp(world, batch.world, sizeof world)) {
        std::memcpy(batch.world, world, sizeof world);
        batch.worldProducts = 0;
    }
    const bool needWorldViewProj = MapEntry(context, BE_CONST_WORLD_VIEW_PROJ) != NOT_MAPPED;
    // The full product is built from the world-view one, so needing the former implies making the
    // latter, even for a program that does not read it.
    const bool needWorldView = needWorldViewProj || MapEntry(context, BE_CONST_WORLD_VIEW) != NOT_MAPPED;
    if (needWorldView && !(batch.worldProducts & WORLD_PRODUCT_VIEW)) {
        IGlMatrixMultiply(batch.worldView, world, batch.view);
        batch.worldProducts |= WORLD_PRODUCT_VIEW;
    }
    if (needWorldViewProj && !(batch.worldProducts & WORLD_PRODUCT_VIEW_PROJ)) {
        IGlMatrixMultiply(batch.worldViewProj, batch.worldView, batch.projection);
        batch.worldProducts |= WORLD_PRODUCT_VIEW_PROJ;
    }
    // A product that was not needed may still belong to an earlier world. Its entry is unmapped,
    // so UploadMatrix returns before reading it.
    UploadMatrix(context, BE_CONST_WORLD_VIEW, batch.worldView);
    UploadMatrix(context, BE_CONST_WORLD_VIEW_PROJ, batch.worldViewProj);
}

void IGlDrawSetTexCoordMatrices(IGlDeviceContext* context, const IGles3::GlPassValues& pass, u32 model) {
    BeDrawTexCoordMatrices(pass, model, *context->shaders.callbacks, [context](u32 set, const float* matrix) {
        // Relies on the ids of the texture transforms being consecutive: set 2 uses
        // BE_CONST_TEX_TRANS0 + 2.
        UploadMatrix(context, BE_CONST_TEX_TRANS0 + set, matrix);
    });
}

// These matrices live in the fragment block rather than in uniforms of their own, four floats per
// set. The block is marked dirty once, and just when a value really differs.
void IGlDrawSetBumpMatrices(IGlDeviceContext* context, const IGles3::GlPassValues& pass, u32 model) {
    GlFragmentRenderState* block = context->fragmentState;
    if (!block)
        return;
    bool changed = false;
    BeDrawBumpMatrices(pass, model, *context->shaders.callbacks, [block, &changed](u32 set, const float* value) {
        if (std::memcmp(block->bumpEnvMat[set], value, 4 * sizeof(float)) != 0) {
            std::memcpy(block->bumpEnvMat[set], value, 4 * sizeof(float));
            changed = true;
        }
    });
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
    // Bindings come in pairs of words, of which the first is the constant's id. A lone word at the
    // end is ignored: 5 words give two constants.
    for (u32 i = 0; i + 1 < pass.constantBindingWords; i += 2) {
        const u32 id = pass.constantBinding[i];
        // Ids below BE_CONST_BUILTINS are built in; the rest are counted from there, so
        // BE_CONST_BUILTINS + 3 asks the callback for name 3.
        const char* name = id < BE_CONST_BUILTINS ? BuiltinConstantName(id) : callbacks->MatConstGetName(id - BE_CONST_BUILTINS);
        const GLint location = glGetUniformLocation(program->program, name);
        // GL gives -1 for a name that is not an active uniform of the program, so the constant is
        // skipped.
        if (location < 0)
            continue;
        // dirLights[0] may be -1 while dirCount is zero, so the count is tested before it is used
        // as an index. Without a light, null colour and vector are passed on.
        const bool firstDir = batch.dirCount && !(draw.drawFlags & GL_DRAW_NO_DIRECTIONAL);
        const IGlLight* dir = firstDir ? &context->lights[(u32)batch.dirLights[0]] : nullptr;
        float value[4];
        // A false result means there is no value to send, and the uniform keeps what it had.
        if (!BePixelConstantValue(id, batch.lightAccum, dir ? dir->color : nullptr, dir ? dir->vector : nullptr,
                                  context->fogColorVec, draw, *callbacks, context->deviceId, value))
            continue;
        IGlSetPixelUniform(context, location, value);
    }
}
