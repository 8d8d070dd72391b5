// Material sets from any geometry chunk that loads: every key's recipes run
// over the file's materials, layers, texture indices and slot words, so that
// nothing the loader lets through reaches an assertion of the material code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

constexpr u32 kTextureNames = 3;

void Setup() {
    static bool s_ready = false;
    if (s_ready)
        return;
    s_ready = true;
    // The context stays reachable for the leak check at exit.
    static PropContext* s_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_prop);
    static HGrDevice s_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    // The device goes with its back-end context, and the context is left
    // before the property shutdown checks it.
    std::atexit([] {
        MdlTexShutdown();
        HandleClose(s_device);
        PropContextSet(nullptr);
    });
}

void NameTextures(CModelGeometry* geom) {
    static const char16_t kNames[kTextureNames][6] = {u"a.dds", u"b.dds", u"c.dds"};
    auto* block = (wchar**)MEMALLOC(sizeof(wchar*) * kTextureNames + sizeof(kNames), 0);
    std::memcpy(block + kTextureNames, kNames, sizeof(kNames));
    for (u32 i = 0; i < kTextureNames; ++i)
        block[i] = (wchar*)(block + kTextureNames) + 6 * i;
    geom->m_textureNames = {kTextureNames, block};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MODEL_GEOM_MAX_CHUNK_BYTES)
        return 0;
    Setup();
    auto* geom = new CModelGeometry(u"/m/fuzz.mdl");
    geom->m_data.textureNameCount = kTextureNames;
    if (MdlGeometryParse(&geom->m_data, data, (u32)size) == 0) {
        NameTextures(geom);
        for (u32 instFlags : {0u, (u32)MODEL_INST_FLAG_CALLER_TEXTURES}) {
            HGrTexture blit[MODEL_NUM_TEX_BLITIDS] = {};
            MdlTexLoadTextures(geom, instFlags, blit);
            MtlSet* set = nullptr;
            for (u32 key : {0u, 1u, 2u, 0x0405u, 0xFFFFFFFFu, 0xFFFFFFFEu}) {
                u32 flags = instFlags;
                MtlSetGet(geom, key, blit, 0, &set, &flags);
            }
            MtlSetRelease(geom, set);
            for (HGrTexture texture : blit)
                HandleCloseSafe(texture);
        }
    }
    delete geom;
    MdlTexUpdate(-1);
    return 0;
}
