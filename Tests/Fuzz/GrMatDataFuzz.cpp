// Binary materials over any bytes: the first two bytes choose the textures,
// the transform table, the material flags and the pass capacity; the rest is
// a material, once as an archive file found by name and once as data in
// memory. Each material is then read as the device and a back end read it:
// draw info, ranges, header values, every pass and a few chunks.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Private/GrMatData.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Fuzz/FuzzArchive.h"

namespace {

constexpr u32 FILE_ID = 0x4343;
constexpr u32 MAX_PASSES = 64;
constexpr u32 MAX_CAPACITY = 10;

// Three 2D textures and a cube texture, made once.
struct Textures {
    HGrTexture textures[4];
};
const Textures& Fixtures() {
    static const Textures s_textures = [] {
        Textures made;
        const u32 colors[] = {0xFF102030, 0x80405060, 0xFF708090};
        for (u32 i = 0; i < 3; ++i)
            made.textures[i] = GrTextureCreateColorEx(&colors[i], 0);
        made.textures[3] = GrTextureCubeCreateColor(&colors[0], 0);
        return made;
    }();
    return s_textures;
}

void ReadBack(HGrMaterial handle, u32 capacity) {
    CIGrMaterial* material = IGrMaterialResolve(handle);
    u32 shaderId, shaderFlags, textureSetId, materialFlags, sortOrder;
    IGrMaterialGetDrawInfo(material, &shaderId, &shaderFlags, &textureSetId, &materialFlags, &sortOrder);
    IGrMaterialGetTexArrayRange(material);
    IGrMaterialGetTexTransformRange(material);
    IGrMaterialIsValid(material);
    IGrMaterialIsReady(material);
    for (u32 i = 0; i < QMAT_HEADER_VALUES; ++i)
        material->m_shader->GetHeaderValue(i);
    u32 stageCount[MAX_PASSES];
    DdiStageDef stages[MAX_CAPACITY];
    for (u32 pass = 0; pass < MAX_PASSES; ++pass) {
        stageCount[pass] = capacity;
        u32 flags, renderTargetBits, lastPass = 0;
        if (!DdiMaterialGetPass(shaderId, pass, stageCount, stages, &flags, &renderTargetBits, &lastPass) ||
            lastPass)
            break;
    }
    for (u32 tag : {(u32)QMAT_CHUNK_HEADER, (u32)QMAT_CHUNK_LAYERS, 0x48434554u}) {
        u32 flags, renderTargetBits, transformCount;
        const int* table;
        DdiMaterialGetChunk(shaderId, tag, &flags, &renderTargetBits, &transformCount, &table);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 0x100000)
        return 0;
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(FILE_ID, data + 2, size - 2, name);
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const Textures& setup = Fixtures();
    // Byte 0: texture count (bits 0-1), cube texture last (bit 2), transform
    // count (bits 3-5), material flags 0x1 / 0x80 (bits 6, 7). Byte 1: capacity.
    const u8 choice = data[0];
    HGrTexture textures[4];
    const u32 textureCount = choice & 3;
    for (u32 i = 0; i < textureCount; ++i)
        textures[i] = setup.textures[i];
    if (choice & 4)
        textures[textureCount] = setup.textures[3];
    const u32 count = textureCount + ((choice & 4) ? 1 : 0);
    const int transforms[8] = {3, 0, 1, 7, 2, 5, 4, 6};
    const u32 transformCount = (choice >> 3) & 7;
    const u32 flags = ((choice & 0x40) ? 0x1u : 0u) | ((choice & 0x80) ? 0x80u : 0u);
    const u32 capacity = 2 + data[1] % (MAX_CAPACITY - 1);
    const u8* bytes = data + 2;
    const u32 bytesCount = (u32)(size - 2);

    HGrMaterial fromFile = GrMaterialCreateFromFile(name, count, textures, transformCount, transforms, flags);
    GrMaterialPollFiles();
    ReadBack(fromFile, capacity);
    HandleClose(fromFile);
    HGrMaterial fromData = GrMaterialCreateFromData(bytesCount, bytes, count, textures, transformCount, transforms,
                                                    flags);
    ReadBack(fromData, capacity);
    HandleClose(fromData);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
