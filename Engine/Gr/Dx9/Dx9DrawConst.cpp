// The draw's per-draw steps on Direct3D 9: the depth rule, lights, transforms
// and the other built-in constants, uploaded through the context's shadow
// copies of the shader registers.
#include <cstring>

#include "Engine/Gr/Dx9/Private/Dx9Draw.h"

namespace {

// Sends a draw's constants to Direct3D 9, leaving out values the shadow copies show to be set
// already. MapEntry turns a constant id into a packed word, with the first register in the low 16
// bits and the register count in the high 16, or DX_REGISTER_UNUSED when there is nothing to set.
// The draw steps compute values, look up their words and hand both to the IDxSet functions, which
// consult the shadow before calling the device. The batch keeps view matrices and depth states
// between draws, so those are redone only on a change.
u32 MapEntry(const DxContext* context, u32 id) {
    return context->batch.registerMap[id];
}

// Direct3D 9 takes float-valued states as a DWORD holding the float's bits, so 1.0f must go out as
// 0x3F800000 and not as the integer 1.
u32 FloatBits(float value) {
    u32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace

// Registers past the shadow copies are sent every time.
void IDxSetVertexConstant(DxContext* context, u32 mapEntry, const float value[4]) {
    if (mapEntry == DX_REGISTER_UNUSED)
        return;
    // The count in the high half is ignored here: one register is sent whatever the entry says.
    const u32 reg = mapEntry & 0xFFFF;
    if (BeShadowChanged(context->vsShadow, DX_SHADOW_VS_REGISTERS, reg, value, BeSameBits))
        context->device->SetVertexShaderConstantF(reg, value, 1);
}

void IDxSetVertexConstants(DxContext* context, u32 mapEntry, const float* values) {
    if (mapEntry == DX_REGISTER_UNUSED)
        return;
    // An entry of 0x0003000A means three registers starting at c10, so values must hold 12 floats.
    const u32 first = mapEntry & 0xFFFF;
    const u32 count = mapEntry >> 16;
    if (!count)
        return;
    if (BeShadowRunChanged(context->vsShadow, DX_SHADOW_VS_REGISTERS, first, count, values))
        context->device->SetVertexShaderConstantF(first, values, count);
}

void IDxSetPixelConstant(DxContext* context, u32 reg, const float value[4]) {
    if (BeShadowChanged(context->psShadow, DX_SHADOW_PS_REGISTERS, reg, value, BeSameFloats))
        context->device->SetPixelShaderConstantF(reg, value, 1);
}

void IDxDrawApplyDepth(DxContext* context, u32 shaderFlags, u32 drawFlags, u32 pass, u32 passFlags) {
    IDxBatchState& batch = context->batch;
    const BeDepthRule rule = BeDrawDepthRule(context->depthDisabled, shaderFlags, drawFlags, pass, passFlags);
    const u32 func = rule.func == BeDepthRule::ALWAYS  ? D3DCMP_ALWAYS
                     : rule.func == BeDepthRule::EQUAL ? D3DCMP_EQUAL
                                                       : D3DCMP_LESSEQUAL;
    const u32 write = rule.write;
    const u32 test = rule.test;
    // The batch copies stand for what the device has. Code that sets these render states by
    // another route must update the copies too, or a needed change is skipped here.
    if (func != batch.depthFunc) {
        IDxDrawSetRenderState(context, D3DRS_ZFUNC, func);
        batch.depthFunc = func;
    }
    if (write != batch.depthWrite) {
        IDxDrawSetRenderState(context, D3DRS_ZWRITEENABLE, write);
        batch.depthWrite = write;
    }
    if (test != batch.depthTest) {
        IDxDrawSetRenderState(context, D3DRS_ZENABLE, test);
        batch.depthTest = test;
    }
    // The rule's bias counts steps of 1/65535 towards the viewer, so 2 becomes about -0.0000305.
    // Zero is handled apart because negating it gives -0.0, whose bits differ from those of plain
    // zero.
    const float bias = rule.bias != 0.0f ? -rule.bias / 65535.0f : 0.0f;
    if (bias != batch.depthBias) {
        IDxDrawSetRenderState(context, D3DRS_DEPTHBIAS, FloatBits(bias));
        batch.depthBias = bias;
    }
}

void IDxDrawSetLightConstants(DxContext* context) {
    const IDxBatchState& batch = context->batch;
    BeDrawLightConstants(context->lights, batch.lightAccum, batch.dirCount, batch.dirLights, batch.pointCount,
                         batch.pointLights, [context](u32 id, const float* value) {
                             IDxSetVertexConstant(context, MapEntry(context, id), value);
                         });
}

// The helper gets the register map itself and calls back with a finished entry, unlike the light
// step, whose callback gets an id and still has to look it up.
void IDxDrawSetModelColor(DxContext* context, u32 color) {
    BeDrawModelColorConstant(context->batch.registerMap, color,
                             [context](u32 entry, const float* value) { IDxSetVertexConstant(context, entry, value); });
}

void IDxDrawSetHaze(DxContext* context) {
    IDxSetVertexConstant(context, MapEntry(context, BE_CONST_HAZE_COLOR), context->fogColor);
    IDxSetVertexConstant(context, MapEntry(context, BE_CONST_HAZE_HEIGHT), context->heightFog);
    IDxSetVertexConstant(context, MapEntry(context, BE_CONST_HAZE_PARAMS), context->fogRange);
}

void IDxDrawSetTime(DxContext* context) {
    BeDrawTimeConstant(context->batch.registerMap,
                       [context](u32 entry, const float* value) { IDxSetVertexConstant(context, entry, value); });
}

namespace {

void UploadMatrix(DxContext* context, u32 id, const float m[16]) {
    const u32 entry = MapEntry(context, id);
    // Tested before unpacking, because the word rebuilt below with a capped count may no longer
    // equal DX_REGISTER_UNUSED.
    if (entry == DX_REGISTER_UNUSED)
        return;
    float t[16];
    std::memcpy(t, m, sizeof(t));
    // After the transpose each register holds one column of m. A three-row entry thus drops the
    // fourth column, which is 0, 0, 0, 1 for an affine matrix.
    IDxMatrixTranspose(t);
    // A matrix has four rows at most, whatever the entry says.
    const u32 rows = (entry >> 16) < 4 ? entry >> 16 : 4;
    IDxSetVertexConstants(context, rows << 16 | (entry & 0xFFFF), t);
}

}  // namespace

void IDxDrawSetTransforms(DxContext* context, const IDxDrawItem& item, const DdiCmdBatchDraw& draw) {
    IDxBatchState& batch = context->batch;
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    // View, projection, their product and the camera position stay in the batch while the view is
    // the same. A new view must refresh all of them together, since the uploads below read them on
    // every draw.
    if (draw.view != batch.viewState) {
        float view[16];
        float proj[16];
        BeDrawViewMatrices(callbacks, draw.view, view, proj, batch.cameraPos);
        const bool ownClip = (context->adapter.compatFlags & COMPAT_NO_USER_CLIP_PLANES) != 0;
        // Without user clip planes on the adapter, the plane is worked into the projection. This
        // has to precede the copies and the product below, so that each matrix built from the
        // projection clips the same way.
        if (context->clipPlaneCount && ownClip) {
            ASSERTMSG(context->clipPlaneCount == 1 && context->clipPlanes.Count() >= 4, "context->clipPlanes == 1");
            IDxMatrixClipIntoProjection(proj, view, context->clipPlanes.Ptr());
        }
        std::memcpy(batch.view, view, sizeof(view));
        std::memcpy(batch.projection, proj, sizeof(proj));
        IDxMatrixMultiply(batch.viewProj, view, proj);
        batch.viewState = draw.view;
        // With vertex shaders, Direct3D 9 takes user clip planes in clip space. Planes transform
        // by the inverse transpose of the matrix that moves points, hence the two steps on a copy
        // of viewProj.
        if (context->clipPlaneCount && !ownClip && IDxDeviceGetClipFrustum(context) != draw.view) {
            float planes[16];
            std::memcpy(planes, batch.viewProj, sizeof(planes));
            IDxMatrixInverse(planes);
            IDxMatrixTranspose(planes);
            IDxDeviceTransformClipPlanes(context, planes, draw.view);
        }
    }
    UploadMatrix(context, BE_CONST_VIEW, batch.view);
    UploadMatrix(context, BE_CONST_PROJECTION, batch.projection);
    UploadMatrix(context, BE_CONST_VIEW_PROJ, batch.viewProj);
    float world[16];
    BeDrawWorld(callbacks, draw, item.softwareTransformed != 0, MapEntry(context, BE_CONST_BONES), world,
                [context](u32 entry, const float* rows) { IDxSetVertexConstants(context, entry, rows); });
    IDxSetVertexConstant(context, MapEntry(context, BE_CONST_CAMERA_POSITION), batch.cameraPos);
    UploadMatrix(context, BE_CONST_WORLD, world);
    float worldView[16];
    // Products run left to right, world then view then projection. Swapping the operands would
    // apply the transforms in the wrong order.
    IDxMatrixMultiply(worldView, world, batch.view);
    UploadMatrix(context, BE_CONST_WORLD_VIEW, worldView);
    // The last product is worked out only for a shader that maps it.
    if (MapEntry(context, BE_CONST_WORLD_VIEW_PROJ) != DX_REGISTER_UNUSED) {
        float worldViewProj[16];
        IDxMatrixMultiply(worldViewProj, worldView, batch.projection);
        UploadMatrix(context, BE_CONST_WORLD_VIEW_PROJ, worldViewProj);
    }
}

void IDxDrawSetTexCoordMatrices(DxContext* context, const IDx9::DxPassValues& pass, u32 model) {
    BeDrawTexCoordMatrices(pass, model, IDxCallbacks(), [context](u32 set, const float* matrix) {
        // Relies on the texture matrix ids being consecutive: set 2 uses BE_CONST_TEX_TRANS0 + 2.
        UploadMatrix(context, BE_CONST_TEX_TRANS0 + set, matrix);
    });
}

void IDxDrawSetBumpMatrices(DxContext* context, const IDx9::DxPassValues& pass, u32 model) {
    BeDrawBumpMatrices(pass, model, IDxCallbacks(), [context](u32 set, const float* value) {
        // The four matrix states have consecutive numbers, so k walks 00, 01, 10 and 11. They are
        // stage states, not registers, and bypass the shadow copies.
        for (u32 k = 0; k < 4; ++k)
            DX_ASSERT_RESULT(
                context->device->SetTextureStageState(set, D3DTSS_BUMPENVMAT00 + k, FloatBits(value[k])));
    });
}

void IDxDrawSetPixelConstants(DxContext* context, const IDx9::DxPassValues& pass, const DdiCmdBatchDraw& draw) {
    if (!pass.constantBinding)
        return;
    const IDxBatchState& batch = context->batch;
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    // dir stays null when the batch has no directional light, the draw refuses them, or the stored
    // index lies outside the lights array. The value helper then receives null for both colour and
    // vector.
    const bool firstDir = batch.dirCount && !(draw.drawFlags & BE_DRAW_NO_DIRECTIONAL);
    const DxLight* dir = firstDir && batch.dirLights[0] < arrsize(context->lights) ? &context->lights[batch.dirLights[0]]
                                                                                   : nullptr;
    // The binding is a run of pairs, constant id then register. An odd last word is ignored: with
    // 5 words, i takes 0 and 2 and stops at 4.
    for (u32 i = 0; i + 1 < pass.constantBindingWords; i += 2) {
        const u32 id = pass.constantBinding[i];
        const u32 reg = pass.constantBinding[i + 1] & 0xFFFF;
        float value[4];
        // An id that yields no value leaves its register as it was.
        if (!BePixelConstantValue(id, batch.lightAccum, dir ? dir->color : nullptr, dir ? dir->vector : nullptr,
                                  context->fogColor, draw, callbacks, context->deviceId, value))
            continue;
        IDxSetPixelConstant(context, reg, value);
    }
}
