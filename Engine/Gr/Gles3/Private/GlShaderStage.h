// The stage shader of a material without compiled shader data.
#pragma once

#include "Engine/Gr/Gles3/Private/GlShaderObject.h"
#include "Engine/Gr/Gr.h"

enum : u32 {
    SHADER_MAX_PASSES = 8,
    SHADER_MAX_STAGES = 7,  // stage entries per pass, the output stage last
    GL_STAGE_TEXOPS = GR_TEXOPS,

    // Pass flags the draw code reads.
    GL_PASS_NO_COLOR_WRITE = BE_PASS_NO_COLOR_WRITE,
    GL_PASS_ALPHA_WRITE_ONLY = BE_PASS_ALPHA_WRITE_ONLY,
    GL_PASS_LATER_LESSEQUAL = BE_PASS_LATER_LESSEQUAL,  // a later pass keeps the less-equal depth test
    GL_PASS_BUMP_MATRICES = BE_PASS_BUMP_MATRICES,
    GL_PASS_TEXCOORD_MATRICES = BE_PASS_TEXCOORD_MATRICES,
    GL_PASS_HALF_TEXEL = 0x1000,  // texture coordinates move back half a texel
};

enum : i32 {
    // Stage texture flags the front end carries through a pass.
    GL_STAGE_TEXFLAG_NO_LATER_LESSEQUAL = 0x80000,
    GL_STAGE_TEXFLAG_BUMP_TRANSFORM = 0x800000,  // the transform word feeds the bump matrices
};

namespace IGles3 {

// A pass block at m_stateOffset[pass], n = m_stageCount[pass]: the output
// stage's frame-buffer op, the pass flags, the vertex flags; n texGen words,
// n layers, n transform words; per texture stage its texture-stage list and
// its sampler list; two empty lists for the output stage; the render-state list.
class GlShaderStage final : public GlShader {
public:
    GlShaderStage(IGlDeviceContext* context, u32 shaderId);

    u32 ApplyPass(u32 pass, GlPassValues* out) override;
    u32 GetPassCount() override;
    void GetPassTextureInfo(u32 pass, i32* pixelShaderId, u32* samplerCount) override;
    void GetVertexShaderKey(u32 pass, i32* vertexShaderId, u32* vertexFlags, u32* texGenCount,
                            const i32** texGen) override;
    bool IsValid() override;

    // The pass's block and its stage count, for tests and the draw code.
    const u32* Block(u32 pass, u32* n) const;

private:
    u32 BuildPass(u32 pass);
    bool BuildBlock(u32 pass, const DdiStageDef* stages, u32 shaderFlags);
    bool BuildStageLists(u32 stage, const DdiStageDef& def, bool* highAlphaRef);
    bool BuildOutputLists(const DdiStageDef& output, u32 shaderFlags, bool highAlphaRef);
    static i32 TexGenWord(const DdiStageDef& stage);

    u32 m_passCount = 0;
    u32 m_stageCount[SHADER_MAX_PASSES] = {};
    u32 m_stateOffset[SHADER_MAX_PASSES] = {};
    TGrowArray<u32> m_stateData{64};
    u32 m_renderTargetBits = 0;
};

}  // namespace IGles3
