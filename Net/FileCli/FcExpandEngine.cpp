// The engine's expanders of fetched files, registered by the kinds they serve.
// The engine sits below the file client and cannot call up to register
// itself, so the table sits here, at the file client's layer, naming the
// engine's own entry points. It is a library of its own so that
// the file client's library links no engine module and its tests script the
// expansion themselves.
#include "Net/FileCli/FileCli.h"

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"

namespace {

u32 ExpandImage(u32, u32 bytes, const void* data, TGrowArray<u8>* expanded, void** state) {
    return ImageExpandQtex(bytes, data, expanded, state);
}

u32 ExpandMapTexture(u32, u32 bytes, const void* data, TGrowArray<u8>* expanded, void**) {
    return MapConvertTerrainTexture(bytes, (const u8*)data, expanded);
}

u32 ExpandModel(u32 fileId, u32 bytes, const void* data, TGrowArray<u8>*, void** state) {
    return MdlDecompBloat(fileId, bytes, data, state);
}

u32 ExpandMap(u32 fileId, u32 bytes, const void* data, TGrowArray<u8>*, void**) {
    return MapBloatFile(fileId, bytes, (const u8*)data, nullptr, nullptr, 0);
}

}  // namespace

void FcExpandStaticInit() {
    FcRegisterExpander(FILECLI_KIND_QTEX, {0, ExpandImage});
    FcRegisterExpander(FILECLI_KIND_QTTX, {0, ExpandMapTexture});
    FcRegisterExpander(FILECLI_KIND_MODEL, {0, ExpandModel});
    FcRegisterExpander(FILECLI_KIND_MODEL_5, {0, ExpandModel});
    FcRegisterExpander(FILECLI_KIND_MAP, {FILECLI_CLASS_CLIENT | FILECLI_CLASS_LIMITED, ExpandMap});
}
