// Texture files of any bytes through the front end into the Direct3D 9 back
// end on the recording device. The first byte chooses 2D or cube and the
// creation flags as for the front end's own texture target, and the device's
// side: DXT restricted or missing, a detail skip, no cube mip filtering. The
// rest is an archive file. The back end makes the texture for its DDI id,
// fills it from the front end, binds it, updates rectangles of it and runs
// the memory controller over it, then lets it go.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Dx9/Private/Dx9Texture.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrTexture.h"
#include "Fakes/FakeD3d9.h"
#include "Fuzz/FuzzArchive.h"

namespace {

enum : u8 {
    INPUT_CUBE = 0x1,
    INPUT_SINGLE_LEVEL = 0x2,
    INPUT_TRANSFER_DEVICE = 0x4,
    INPUT_MODIFY = 0x8,
    INPUT_RESTRICT_DXT1 = 0x10,
    INPUT_NO_DXT = 0x20,
    INPUT_LOD_SKIP = 0x40,
    INPUT_NO_CUBE_MIPMAP = 0x80,
};

constexpr u32 FILE_ID = 0x4243;
constexpr u32 DEVICE_INDEX = 3;

// One device on the fake for the whole run, in counting mode.
D3dDevice* Device() {
    static D3dDevice* s_device = [] {
        FakeD3dReset();
        FakeD3d9& fake = FakeD3dGet();
        fake.countingOnly = true;
        fake.adapters.push_back(FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Fuzz"));
        D3d9* d3d = D3d9GetCreate(D3d9Load())(D3D_SDK_VERSION);
        D3dPresentParams params = {};
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        params.backBufferFormat = D3DFMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        params.enableAutoDepthStencil = 1;
        params.autoDepthStencilFormat = D3DFMT_D24S8;
        D3dDevice* device = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
        d3d->Release();
        if (!device)
            __builtin_trap();
        // The front end's callbacks, except that no device of its own holds the id.
        GrDdiCallbacks callbacks = *IGrDdiCallbacks();
        callbacks.IdMarkRealised = [](u32, u32, u32) {};
        IDxSetCallbacks(callbacks);
        return device;
    }();
    return s_device;
}

void Drive(u32 id, u8 choice) {
    DxContext* context = new DxContext{};
    context->deviceId = DEVICE_INDEX;
    context->device = Device();
    context->adapter.devType = D3DDEVTYPE_HAL;
    context->adapter.devCaps = (choice & INPUT_NO_CUBE_MIPMAP) ? 0u : (u32)GR_DEVCAP_CUBE_MIPMAP;
    context->adapter.compatFlags = (choice & INPUT_RESTRICT_DXT1) ? (u32)COMPAT_RESTRICT_DXT1 : 0u;
    context->frameNumber = 1;
    context->devRenderTarget = DDI_INVALID_ID;
    context->textureBudget = 0x80000000u;
    IDx9::DxTextureState* state = IDxTextureStateOf(context);
    for (u32 i = 0; i < GR_FORMATS; ++i) {
        const bool dxt = i >= GR_FORMAT_DXT1 && i <= GR_FORMAT_DXTN;
        if (IDxTextureD3dFormat(i) != D3DFMT_UNKNOWN && !(dxt && (choice & INPUT_NO_DXT)))
            state->texSupportedFormats |= 1u << i;
    }
    state->displayFormat = D3DFMT_X8R8G8B8;
    if (choice & INPUT_LOD_SKIP)
        IDxTextureSetLodSkip(context, 1);

    context->texArray.SetCount(id + 1);
    IDx9::DxTexture* texture = IDxTextureCreate(context, id);
    ++context->frameNumber;
    IDxTextureSetStages(context, 1, &id, 3.0f);
    IDxTextureResetStages(context);
    // Rectangles as the front end's dirty rectangles of a modifiable texture
    // come: whole blocks, or reaching the edge.
    const u32 x = texture->width / 2 & ~3u, y = texture->height / 2 & ~3u;
    const u32 rects[3][4] = {{0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
                             {x, y, texture->width, texture->height},
                             {texture->width, 0, texture->width + 4, 4}};
    for (const u32(&rect)[4] : rects) {
        if (!(choice & INPUT_MODIFY))
            break;
        DdiCmdUpdateTexture update = {{sizeof update, DDI_CMD_UPDATE_TEXTURE}, id, {rect[0], rect[1], rect[2], rect[3]}};
        IDxTextureUpdate(context, &update.hdr);
    }
    // Far over budget: the controller drops what it may.
    context->usedTextureBytes = 0xF0000000u;
    IDxTextureEndFrame(context, 0);
    IDxTextureDestroyId(context, id);
    IDxTextureReleaseAll(context, true);
    delete context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 0x1000000)
        return 0;
    Device();
    const u8 choice = data[0];
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(FILE_ID, data + 1, size - 1, name);
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const u32 flags = (choice & INPUT_SINGLE_LEVEL) ? (u32)GR_TEXTURE_SINGLE_LEVEL : 0u;
    if (choice & INPUT_CUBE) {
        HGrTextureCube cube = GrTextureCubeCreateFromFile(name, flags);
        Drive(IGrTextureGetId(IGrTextureResolve(cube, "texture")), choice);
        HandleClose(cube);
    } else {
        // A modifiable texture keeps its bits in the front end: never both.
        const u32 more = (choice & INPUT_MODIFY)            ? (u32)GR_TEXTURE_ENABLE_MODIFICATION
                         : (choice & INPUT_TRANSFER_DEVICE) ? (u32)DDI_TEXTURE_TRANSFER_DEVICE
                                                            : 0u;
        HGrTexture texture = GrTextureCreateFromFile(name, flags | more);
        Drive(IGrTextureGetId(IGrTextureResolve(texture, "texture")), choice);
        HandleClose(texture);
    }
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
