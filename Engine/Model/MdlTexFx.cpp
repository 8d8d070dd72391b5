// The built-in materials of the layered recipes: QMAT records and the glow
// program, written at build time from the GLSL sources in Fx/.
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

struct MdlTexFxRecord {
    const u8* data;
    u32 bytes;
};

#include "MdlTexFxData.inc"

static_assert(sizeof(kMdlFxRecords) / sizeof(kMdlFxRecords[0]) == MDL_TEX_FX_COUNT);
static_assert(sizeof(kMdlFxGlowConstants) / sizeof(kMdlFxGlowConstants[0]) == MDL_TEX_GLOW_CONSTANTS);

HGrMaterialProgram s_glowProgram = nullptr;

}  // namespace

MdlTexFxData MdlTexFx(u32 index) {
    ASSERT(index < MDL_TEX_FX_COUNT);
    return {kMdlFxRecords[index].data, kMdlFxRecords[index].bytes};
}

HGrMaterialProgram MdlTexGlowProgram() {
    if (!s_glowProgram)
        s_glowProgram = GrMaterialProgramCreate(0, sizeof(kMdlFxGlowProgram), kMdlFxGlowProgram,
                                                MDL_TEX_GLOW_CONSTANTS, kMdlFxGlowConstants);
    return s_glowProgram;
}

const char* MdlTexGlowConstant(u32 index) {
    ASSERT(index < MDL_TEX_GLOW_CONSTANTS);
    return kMdlFxGlowConstants[index];
}

MdlTexFxData MdlTexFxImpostor() {
    return {kMdlFxImpostor, sizeof(kMdlFxImpostor)};
}

void MdlTexFxShutdown() {
    HandleCloseSafe(s_glowProgram);
    s_glowProgram = nullptr;
}
