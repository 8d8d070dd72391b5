// Shader objects behind a real front-end device on the GL back end: the
// material command reaches them and the front end's passes build the block.
#include <gtest/gtest.h>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/Private/GlShaderStage.h"

namespace {

TEST(GlShaderDevice, ValidatingAMaterialBuildsItsStageShader) {
    GlTestDevice device(16, 16);
    ASSERT_TRUE(device.Ok());
    // One pass: the diffuse colour and alpha as they are, added to the frame.
    const int bufferOp[] = {GR_TEXOP_ADD};
    const unsigned stageCount[] = {1};
    const unsigned texArg[] = {0x30};
    const HGrTexture texture[] = {nullptr};
    const int colorOp[] = {GR_TEXOP_LOAD};
    const int alphaOp[] = {GR_TEXOP_LOAD};
    HGrMaterial material = GrMaterialCreatePasses(1, bufferOp, stageCount, 1, texArg, texture, colorOp, alphaOp,
                                                  nullptr, nullptr, nullptr, 0, 0);
    ASSERT_EQ(GrDeviceValidateMaterial(device.Handle(), material), 1);

    const IGlShaderState& shaders = device.Context()->shaders;
    IGles3::GlShader* shader = nullptr;
    for (IGles3::GlShader* entry : shaders.shaderArray)
        shader = entry ? entry : shader;
    ASSERT_NE(shader, nullptr);
    u32 n = 0;
    const u32* block = static_cast<IGles3::GlShaderStage*>(shader)->Block(0, &n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(block[0], (u32)GR_TEXOP_ADD);
    EXPECT_EQ(block[2], 1u) << "the diffuse input";
    EXPECT_EQ(block[3], 0xFFFFFFFFu) << "no texture, no coordinates";
    const u32* lists = block + 3 + 3 * n;
    // Select the diffuse colour; the alpha operation is the first stage's default.
    const std::vector<u32> stage(lists, lists + 4);
    EXPECT_EQ(stage, (std::vector<u32>{0x26, SHADER_TOP_SELECTARG1, SHADER_TA_DIFFUSE, SHADER_TA_DIFFUSE}));
    HandleClose(material);
}

}  // namespace
