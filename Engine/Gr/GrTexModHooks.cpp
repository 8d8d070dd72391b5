// The texture data's calls into the queued texture operations. Until those
// are built nothing is ever queued, so there is nothing to run or drop, and
// a copy for copy-on-write is made at once.
#include "Engine/Gr/Private/GrTexture.h"

void IGrTextureProcessMods(CIGrTexture2dData*, u32) {}
void IGrTexturePumpMods() {}
void IGrTextureDropUnneededMods(CIGrTexture2dData*) {}
void IGrTextureDeleteMods(CIGrTexture2dData*) {}

CIGrTexture2dData* IGrTextureDuplicateData(CIGrTexture2dData* data, u32 flags) {
    ASSERTMSG(!(data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE), "!(m_flags & DDI_TEXTURE_TRANSFER_DEVICE)");
    auto* copy = new CIGrTexture2dData(flags);
    copy->m_valid = data->m_valid;
    if (data->m_ready)
        IGrTextureSetBits(copy, data->m_bits, data->m_format, data->m_dims, data->m_levels, 0, 0, nullptr);
    return copy;
}
