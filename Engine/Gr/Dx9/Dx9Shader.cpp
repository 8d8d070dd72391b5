// The Direct3D 9 shader state objects.
//
// Not built yet: the part that owns this file replaces these. Until then
// every shader has one plain pass, the vertex shader reads the built-in
// constants from a fixed layout, and state lists go to the device whole.
#include <bit>

#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Dx9/Private/Dx9Draw.h"

namespace IDx9 {

namespace {

FDxApplyPassScript s_applyPass;
FDxVertexBindingScript s_vertexBinding;
TGrowArray<u32> s_binding(64);

// The built-ins in id order, each with the generator's register count; only
// the lights and texture transforms the draw uses, and nothing past the
// shadowed registers but the bones, which start right after them.
void DefaultBinding(const DxContext* context, u32 dirCount, u32 pointCount, TGrowArray<u32>* binding) {
    binding->SetCount(0);
    // The first light of each kind is read even when there is none.
    dirCount = dirCount ? dirCount : 1;
    pointCount = pointCount ? pointCount : 1;
    u32 next = 0;
    for (u32 id = 0; id < BE_CONST_BONES; ++id) {
        if ((id >= BE_CONST_LIGHT_DIR_DIFFUSE0 && id < BE_CONST_LIGHT_DIR_DIR0 &&
             id - BE_CONST_LIGHT_DIR_DIFFUSE0 >= dirCount) ||
            (id >= BE_CONST_LIGHT_DIR_DIR0 && id < BE_CONST_LIGHT_PT_DIFFUSE0 && id - BE_CONST_LIGHT_DIR_DIR0 >= dirCount) ||
            (id >= BE_CONST_LIGHT_PT_DIFFUSE0 && id < BE_CONST_LIGHT_PT_POS0 &&
             id - BE_CONST_LIGHT_PT_DIFFUSE0 >= pointCount) ||
            (id >= BE_CONST_LIGHT_PT_POS0 && id < BE_CONST_TEX_TRANS0 && id - BE_CONST_LIGHT_PT_POS0 >= pointCount) ||
            (id >= BE_CONST_TEX_TRANS0 && id < BE_CONST_CAMERA_POSITION &&
             id - BE_CONST_TEX_TRANS0 >= context->batch.passCoords))
            continue;
        const u32 count = BuiltinConstantRegisterCount(id, 0);
        if (next + count > DX_SHADOW_VS_REGISTERS)
            continue;
        binding->Add(id);
        binding->Add(count << 16 | next);
        next += count;
    }
    if (context->boneCapacity) {
        binding->Add(BE_CONST_BONES);
        binding->Add(BuiltinConstantRegisterCount(BE_CONST_BONES, context->boneCapacity) << 16 | DX_SHADOW_VS_REGISTERS);
    }
}

}  // namespace

void ShaderSetTestScript(FDxApplyPassScript applyPass, FDxVertexBindingScript vertexBinding) {
    s_applyPass = applyPass;
    s_vertexBinding = vertexBinding;
}

u32 ShaderApplyPass(DxContext* context, u32 shaderId, u32 pass, DxPassValues* out, bool* isLastPass) {
    if (s_applyPass)
        return s_applyPass(context, shaderId, pass, out, isLastPass);
    *out = {};
    *isLastPass = true;
    return 1;
}

void ShaderSelectVertexShader(DxContext* context, u32 shaderId, u32 drawFlags, u32 pass, u32 fvf, u32 dirCount,
                              u32 pointCount, const DdiDrawConstant* constants, u32 constantCount,
                              u32 registerMap[BE_CONST_BUILTINS]) {
    (void)drawFlags;
    u32 words = 0;
    const u32* binding = s_vertexBinding ? s_vertexBinding(shaderId, pass, &words) : nullptr;
    if (!binding) {
        DefaultBinding(context, dirCount, pointCount, &s_binding);
        binding = s_binding.Ptr();
        words = s_binding.Count();
    }
    if (fvf != context->batch.vertexFormat) {
        IDxFvfSetFormat(context, fvf);
        context->batch.vertexFormat = fvf;
    }
    u32 globalCount = 0;
    const float* globals = IDxCallbacks().DeviceGetConstants(context->deviceId, &globalCount);
    for (u32 id = 0; id < BE_CONST_BUILTINS; ++id)
        registerMap[id] = DX_REGISTER_UNUSED;
    for (u32 i = 0; i + 1 < words; i += 2) {
        const u32 id = binding[i];
        const u32 word = binding[i + 1];
        if (id < BE_CONST_BUILTINS) {
            registerMap[id] = word;
            continue;
        }
        const u32 n = id - BE_CONST_BUILTINS;
        const float* value = nullptr;
        if (const DdiDrawConstant* own = ShaderDrawConstantFind(constants, constantCount, n))
            value = own->value;
        else if (globals && n < globalCount)
            value = globals + 4 * (u64)n;
        // A material constant is one value: only the pair's first register.
        if (value)
            IDxSetVertexConstant(context, 1u << 16 | (word & 0xFFFF), value);
    }
}

void ApplyRenderStates(DxContext* context, u32 count, const u32* list) {
    ASSERTMSG(count >= 2, "count >= 2");
    ASSERTMSG(count == RenderStateListLength(list), "count == 2 + bits");
    const u32* value = list + 2;
    for (u32 w = 0; w < 2; ++w)
        for (u32 bits = list[w]; bits; bits &= bits - 1)
            DX_ASSERT_RESULT(context->device->SetRenderState(w * 32 + (u32)std::countr_zero(bits), *value++));
}

void ApplySamplerStates(DxContext* context, u32 sampler, u32 count, const u32* list) {
    ASSERTMSG(count >= 1, "count >= 1");
    ASSERTMSG(count == StageStateListLength(list), "count == 1 + bits");
    const u32* value = list + 1;
    for (u32 bits = list[0]; bits; bits &= bits - 1)
        DX_ASSERT_RESULT(context->device->SetSamplerState(sampler, (u32)std::countr_zero(bits), *value++));
}

void ApplyTextureStageStates(DxContext* context, u32 stage, u32 count, const u32* list) {
    ASSERTMSG(count >= 1, "count >= 1");
    ASSERTMSG(count == StageStateListLength(list), "count == 1 + bits");
    const u32* value = list + 1;
    for (u32 bits = list[0]; bits; bits &= bits - 1)
        DX_ASSERT_RESULT(context->device->SetTextureStageState(stage, (u32)std::countr_zero(bits), *value++));
}

}  // namespace IDx9
