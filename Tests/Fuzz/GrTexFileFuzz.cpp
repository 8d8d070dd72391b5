// Texture loading over any bytes: the first byte chooses 2D or cube and the
// creation flags, the rest is an archive file that the texture is read from.
// The loaded texture (or its placeholder) is then read as a back end does:
// its info, its format candidates and every level (every face) converted
// to ARGB 8888.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/Img/Img.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Private/GrTexture.h"
#include "Fuzz/FuzzArchive.h"

namespace {

enum : u8 {
    INPUT_CUBE = 0x1,
    INPUT_SINGLE_LEVEL = 0x2,
    INPUT_TRANSFER_DEVICE = 0x4,
    INPUT_MODIFY = 0x8,
};

constexpr u32 FILE_ID = 0x4242;

// Reads what a back end reads of the texture.
void ReadBack(HGrTexture texture, u32 faces) {
    const GrDdiCallbacks* cb = IGrDdiCallbacks();
    const u32 id = IGrTextureGetId(IGrTextureResolve(texture, "texture"));
    u32 dims[2], levels, flags;
    cb->TextureGetInfo(id, dims, &levels, &flags);
    GR_FORMAT format;
    u32 bpp;
    for (u32 index = 0; cb->TextureGetFormat(id, index, &format, &bpp); ++index) {
    }
    std::vector<u32> pixels;
    for (u32 level = 0; level < levels; ++level) {
        const u32 w = dims[0] >> level ? dims[0] >> level : 1, h = dims[1] >> level ? dims[1] >> level : 1;
        pixels.assign((std::size_t)w * h, 0);
        for (u32 face = 0; face < faces; ++face) {
            if (faces == 1)
                cb->TextureBlt(id, pixels.data(), GR_FORMAT_ARGB8888, w * 4, level);
            else
                cb->TextureCubeBlt(id, face, pixels.data(), GR_FORMAT_ARGB8888, w * 4, level);
        }
    }
}

void LoadAndRead(const wchar* name, u8 choice) {
    const u32 flags = ((choice & INPUT_SINGLE_LEVEL) ? (u32)GR_TEXTURE_SINGLE_LEVEL : 0u);
    if (choice & INPUT_CUBE) {
        HGrTextureCube cube = GrTextureCubeCreateFromFile(name, flags);
        ReadBack(cube, IMG_CUBE_FACES);
        HandleClose(cube);
        return;
    }
    const u32 more = ((choice & INPUT_TRANSFER_DEVICE) ? (u32)DDI_TEXTURE_TRANSFER_DEVICE : 0u) |
                     ((choice & INPUT_MODIFY) ? (u32)GR_TEXTURE_ENABLE_MODIFICATION : 0u);
    HGrTexture texture = GrTextureCreateFromFile(name, flags | more);
    ReadBack(texture, 1);
    if (more == DDI_TEXTURE_TRANSFER_DEVICE) {
        // Handed to a device and read again from the file.
        IGrDdiCallbacks()->TextureReleaseBits(IGrTextureGetId(IGrTextureResolve(texture, "texture")));
        ReadBack(texture, 1);
    }
    const float uv[2] = {0.5f, 0.5f};
    GrTextureSampleAlpha(texture, uv, 1);
    HandleClose(texture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 0x1000000)
        return 0;
    const u8 choice = data[0];
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(FILE_ID, data + 1, size - 1, name);
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    LoadAndRead(name, choice);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
