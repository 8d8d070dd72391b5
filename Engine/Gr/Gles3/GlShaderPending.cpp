// Until binary shaders are built, every material draws through its stages.
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

IGles3::GlShader* IGles3::GlShaderBinaryCreate(IGlDeviceContext*, u32) {
    return nullptr;
}
