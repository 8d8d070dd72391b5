// User-interface picture textures over any bytes: the input is a chunk file on
// disk whose picture chunk is looked up and decoded; the texture made (the
// image's or the placeholder) is then read as a back end reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Private/GrTexture.h"
#include "Fakes/FakeArchive.h"

namespace {

constexpr const char16_t* PATH = u"/fuzz/picture.mdl";

void ReadBack(HGrTexture texture) {
    const GrDdiCallbacks* cb = IGrDdiCallbacks();
    const u32 id = IGrTextureGetId(IGrTextureResolve(texture, "texture"));
    u32 dims[2], levels, flags;
    cb->TextureGetInfo(id, dims, &levels, &flags);
    std::vector<u32> pixels((std::size_t)dims[0] * dims[1]);
    cb->TextureBlt(id, pixels.data(), GR_FORMAT_ARGB8888, dims[0] * 4, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    FakeStandalonePut(PATH, std::string((const char*)data, size));
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    HGrTexture colour = nullptr, second = nullptr;
    LoadUiTextureFiles(PATH, &colour, 0, &second, 0);
    if (colour) {
        ReadBack(colour);
        HandleClose(colour);
    }
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
