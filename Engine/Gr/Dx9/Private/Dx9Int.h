// The Direct3D 9 back end's internal declarations: the process-wide binding
// and adapter list, the device context every command of a device runs
// against, and the handlers each part of the back end owns. Direct3D types
// stop here.
#pragma once

#include "Base/Os/OsInput.h"
#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/BackEnd/BackEnd.h"
#include "Platform/D3d9/D3d9.h"

class Win32Window;
struct Win32WindowEvent;

// What the parts of the back end add to it; each part defines its records in
// its own header or source.
namespace IDx9 {
struct DxBufferAlloc;
struct DxBufferAllocator;
struct DxTexture;
struct DxPerfHud;
struct DxTextureState;
struct DxBufferState;
struct DxDrawState;
}  // namespace IDx9

// ---------------------------------------------------------------------------
// Device capability (beside those of GrDdi.h) and driver compatibility bits of an adapter.

enum : u32 {
    GR_DEVCAP_CUBE_MIPMAP = 0x1,
    GR_DEVCAP_TRILINEAR = 0x10,
    GR_DEVCAP_GAMMA = 0x20,
    GR_DEVCAP_HARDWARE = 0x40,
    GR_DEVCAP_HW_RASTER = 0x80,
    GR_DEVCAP_HW_TNL = 0x100,
    GR_DEVCAP_AA_2X = 0x400,
    GR_DEVCAP_AA_3X = 0x800,
    GR_DEVCAP_AA_4X = 0x1000,
    GR_DEVCAP_AA_8X = 0x2000,
    GR_DEVCAP_NONPOW2 = 0x4000,
    GR_DEVCAP_PS_1_1 = 0x8000,
    GR_DEVCAP_PS_1_4 = 0x10000,
    GR_DEVCAP_PS_2_0 = 0x20000,
    GR_DEVCAP_PS_3_0 = 0x40000,
    GR_DEVCAP_RENDER_TARGET = 0x100000,
    GR_DEVCAP_RENDER_TARGET_ALPHA = 0x200000,
    GR_DEVCAP_DEPTH_TEXTURE = 0x400000,
    GR_DEVCAP_STENCIL = 0x800000,
    GR_DEVCAP_VS_CONSTANTS = 0x1000000,
    GR_DEVCAP_VERTEX_SHADER = 0x2000000,
    GR_DEVCAP_DIRECT3D9 = 0x8000000,
};

enum : u32 {
    COMPAT_NO_USER_CLIP_PLANES = 0x1,
    COMPAT_WINDOW_KEEPS_CURSOR = 0x2,
    COMPAT_RT16_NEEDS_16BIT_DISPLAY = 0x4,
    COMPAT_NO_HEIGHT_FOG = 0x8,
    COMPAT_NO_ANISOTROPY = 0x10,
    COMPAT_NOTE_CLASS38 = 0x20,
    COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING = 0x40,
    COMPAT_NOTE_INTEL = 0x80,
    COMPAT_BUFFER_NO_LOCK_FLAGS = 0x100,
    COMPAT_NO_MULTISAMPLE = 0x200,
    COMPAT_NO_BUMP_ENV_MAP = 0x400,
    COMPAT_NO_PS_1_1 = 0x800,
    COMPAT_NO_RENDER_TARGETS = 0x1000,
    COMPAT_NO_RESET_COMMAND = 0x2000,
    COMPAT_WINDOWED_D16 = 0x4000,
    COMPAT_NO_32BIT_TEXTURES = 0x8000,
    COMPAT_NO_VERTEX_SHADER = 0x10000,
    COMPAT_SOFTWARE_SKINNING = 0x20000,
    COMPAT_RESTRICT_DXT1 = 0x200000,
    COMPAT_OLD_DRIVER = 0x400000,
    COMPAT_RT_ALWAYS_DEPTH = 0x800000,
    COMPAT_NOTE_NVIDIA = 0x1000000,
    COMPAT_SOFTWARE_VS_1_1 = 0x4000000,
    COMPAT_VIDMEM_16MB = 0x8000000,
    COMPAT_VIDMEM_64MB = 0x10000000,
};

// One usable hardware adapter.
struct DxAdapter {
    u32 adapter;  // Direct3D ordinal
    u32 compatFlags;
    u32 devType;
    u32 devCaps;
    u32 deviceId;
    u32 vendorId;
    u32 maxClipPlanes;
    u32 vsConstCount;
    u32 vsFigure;
    u32 aaNonMaskable;
    u32 aaQuality[5];
    u32 detailLevel20;
    u32 detailLevel21;
    u32 psVersion;
    u32 maxStages;
    u32 vsVersion;
    u32 videoMemory;
    wchar vendorName[32];
    wchar description[128];
    wchar driverVersion[20];
};

// ---------------------------------------------------------------------------
// The binding (one per process) and the adapter list.

bool IDxBindCreate();
// The Direct3D object, creating the binding first when there is none; null
// when Direct3D is unavailable.
D3d9* IDxBindGetD3d();
bool IDxBindAcquire();
void IDxBindRelease();
void IDxBindDestroy();
// For tests: the references held.
u32 IDxBindRefCount();

void IDxEnumAdapters(D3d9* d3d, DxgiFactory* factory);
// Appends the record of one adapter unless it is a HAL without hardware
// rasterization, or another type with it.
void IDxEnumAddAdapter(TGrowArray<DxAdapter>* list, D3d9* d3d, DxgiFactory* factory, u32 ordinal, u32 devType);
bool IDxEnumGetAdapter(u32 index, DxAdapter* out);
u32 IDxEnumAdapterCount();
void IDxEnumFreeAdapters();
u32 IDxEnumQueryCaps(const DdiCommand* cmd);
u32 IDxEnumQueryMode(const DdiCommand* cmd);

// Fills ids, names, driver version, compatFlags and the detail levels of a
// record whose adapter and devType are set.
void IDxCompatInit(DxAdapter* adapter);
// The rules behind it, for tests: the flags and detail levels of an adapter
// by its ids, driver version and the system's version word.
struct DxCompatResult {
    u32 compatFlags;
    u32 detailLevel20;
    u32 detailLevel21;
    u32 vendorClass;
    u32 gpuClass;
};
DxCompatResult IDxCompatCompute(u32 vendorId, u32 deviceId, u64 driverVersion, u32 versionWord);
const char* IDxCompatVendorName(u32 vendorClass);

// ---------------------------------------------------------------------------
// The device context.

struct DxLight {
    u32 type;  // GR_LIGHT_DIRECTIONAL 0, GR_LIGHT_OMNI 1
    float vector[3];
    float color[4];
    float ambient[4];
    float rangeFactor;
    float range;
};

// The draw batch's caches of what the device holds (reset from a template).
struct IDxBatchState {
    float cameraPos[4];
    const void* textureSet;
    u32 colorWrite;
    u32 textureFactor;
    float depthBias;
    u32 depthFunc;
    u32 depthWrite;
    u32 depthTest;
    u32 viewState;
    u32 vertexFormat;
    D3dIndexBuffer* indexBuffer;
    const void* drawRecord;
    float lightAccum[4];
    u32 dirCount;
    u32 dirLights[8];
    u32 pointCount;
    u32 pointLights[8];
    u32 drawFlags;
    float projection[16];
    float view[16];
    float viewProj[16];
    u32 pass;
    D3dPixelShader* pixelShader;
    const void* shaderRecord;
    u32 passTextures;
    u32 passCoords;
    D3dVertexBuffer* vertexBuffer;
    D3dVertexShader* vertexShader;
    u32 stride;
    u32 registerMap[54];
};

struct DxContext {
    u32 clipPlaneCount;
    u32 deviceId;  // second word: the shared entry writes the device index
    u32 depthDisabled;
    DxAdapter adapter;
    D3dDevice* device;
    u32 devLost;
    u32 drawInBatch;
    u32 driverError;
    u32 frameNumber;
    u32 textureBudget;
    u32 usedTextureBytes;
    float fogColor[4];
    u32 fogColorArgb;
    u32 fogEnabled;
    float heightFog[4];
    u32 heightFogEnabled;
    float fogRange[4];
    u32 inScene;
    DxLight lights[32];
    u32 boneCapacity;
    u32 aaQuality;
    u32 aaType;
    IDx9::DxPerfHud* perfHud;
    u32 shaderQuality;
    u32 softwareVertexProcessing;
    u32 hasStencil;
    u32 trilinear;
    u32 ambient;  // the batch's last D3DRS_AMBIENT
    IDxBatchState batch;
    float vsShadow[53][4];
    float psShadow[8][4];
    u32 broken;  // a draw reported an internal driver error

    // Buffers and declarations: owned by the buffer code.
    IDx9::DxBufferState* buffers;

    D3dSurface* backBuffer;
    D3dSurfaceDesc backBufferDesc;
    TGrowArray<float> clipPlanes;  // four floats per plane
    u32 clipFrustum;
    u32 cursorHotspot[2];
    u32 cursorTexture;
    D3dSurface* depthSurface;
    D3dSurface* rtDepthSurface;
    u32 rtDepthWidth;
    u32 rtDepthHeight;
    u32 depthFormat;
    D3dDisplayMode desktopMode;
    D3dDisplayMode displayMode;
    u64 lastPresentTime;
    u32 frameMs;
    u32 devMode;
    OsRect windowRect;
    D3dSurface* readSurface;
    u32 readWidth;
    u32 readHeight;
    u32 readFormat;
    u32 devRenderTarget;
    u32 devDepthTarget;  // the target's depth texture id and whether it draws with depth
    u32 devUseDepth;
    float viewport[4];
    i32 monitor;
    Win32Window* devWindow;
    u32 pendingDirty;
    u32 bindHeld;  // the creation acquired the binding, which the destruction releases

    // Textures: owned by the texture code.
    TGrowArray<IDx9::DxTexture*> texArray;
    IDx9::DxTextureState* textures;
    // Draw batches: owned by the draw code.
    IDx9::DxDrawState* draw;
};

// ---------------------------------------------------------------------------
// The device (its life, settings and commands).

u32 IDxDeviceCreate(DxContext* context, const DdiCommand* cmd);
u32 IDxDeviceDestroy(DxContext* context);
// The device's own commands (0 to 20, 29); false when the command is not one of them.
bool IDxDeviceCommand(DxContext* context, const DdiCommand* cmd, u32* result);
bool IDxDeviceApplySettings(DxContext* context, u32 dirty);
u32 IDxDeviceBeginScene(DxContext* context);
void IDxDeviceEndScene(DxContext* context);
u32 IDxDeviceGetRenderTarget(const DxContext* context);
u32 IDxDeviceGetDisplayFormat(const DxContext* context);
u32 IDxDeviceGetClipFrustum(const DxContext* context);
void IDxDeviceTransformClipPlanes(DxContext* context, const float* matrix, u32 frustumId);
void IDxDeviceApplyClipPlanes(DxContext* context, const float* matrix);
u32 IDxDeviceApplyViewport(DxContext* context);
// After a reset, which puts the device back on the whole back buffer: the
// texture target in force set again, or the viewport on the back buffer.
void IDxDeviceRestoreTarget(DxContext* context);
void IDxDeviceMarkDriverError(DxContext* context);
void IDxDeviceOnWindowEvent(const Win32WindowEvent* event, void* user);
// The device's life and the settings that the commands share.
u32 IDxDeviceApplySettingsCommand(DxContext* context, const DdiCommand* cmd);
u32 IDxDeviceReset(DxContext* context);
u32 IDxDevicePresent(DxContext* context, const DdiCommand* cmd);
void IDxDeviceApplyCursor(DxContext* context);
void IDxDeviceApplyGamma(DxContext* context);
// The overlay into the back buffer, when there is one and the device is not lost.
void IDxDeviceDrawOverlay(DxContext* context);
// Back buffer 0 and the automatic depth surface, fetched once and held until released.
D3dSurface* IDxDeviceHoldBackBuffer(DxContext* context);
D3dSurface* IDxDeviceHoldDepthSurface(DxContext* context);
void IDxDeviceReleaseSurfaces(DxContext* context);
// A setting of the current mode: false when the front end has not set it.
bool IDxDeviceSetting(const DxContext* context, u32 metric, u32* value);
// A metric of the device's mode, without raising its dirty bit.
void IDxDeviceWriteMetric(const DxContext* context, u32 metric, u32 value);
// Metric 19: devCaps, with GR_DEVCAP_STENCIL when the depth buffer has stencil.
void IDxDeviceWriteCaps(const DxContext* context);
// D3DFMT_R8G8B8, D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8.
bool IDxIs32BitFormat(u32 format);
// Posts a private window message (0x8000 driver error, 0x8001 reset) to the input queue.
void IDxDevicePostMessage(const DxContext* context, u32 message);
// The context of a device by its index, null when there is none; for tests.
DxContext* IDxDeviceGetContext(u32 deviceIndex);
// The front end's callbacks of the back end.
const GrDdiCallbacks& IDxCallbacks();
// Tests without a device install the callbacks here.
void IDxSetCallbacks(const GrDdiCallbacks& callbacks);

// Stops the program with "!FAILED(result), result = 0x%x" when result failed.
void IDxAssertResult(D3dResult result, const char* file, int line);
#define DX_ASSERT_RESULT(result) IDxAssertResult((result), __FILE__, __LINE__)

// For tests: the next device made writes the crash report's adapter section again.
void IDxDeviceForgetReport();

// The frame-rate limiter's sleep; tests replace it to read the milliseconds.
using FDxSleep = void (*)(u32 ms);
void IDxSetSleep(FDxSleep sleep);

// ---------------------------------------------------------------------------
// Buffers and vertex declarations.

void IDxBufferPrepareDynaset(DxContext* context, const DdiCmdBatchDraw& draw, u32* softwareTransformed, u32* fvf,
                             IDx9::DxBufferAlloc** vertexAlloc, IDx9::DxBufferAlloc** indexAlloc, u32* vertexCount);
void IDxBufferPrepareGeoset(DxContext* context, u32 shaderFlags, const DdiCmdBatchDraw& draw,
                            u32* softwareTransformed, u32* fvf, IDx9::DxBufferAlloc** vertexAlloc,
                            IDx9::DxBufferAlloc** indexAlloc, u32* vertexCount);
void IDxBufferSetStream(DxContext* context, IDx9::DxBufferAlloc* vertexAlloc);
void IDxBufferSetIndices(DxContext* context, IDx9::DxBufferAlloc* indexAlloc);
void IDxBufferGetRange(const IDx9::DxBufferAlloc* alloc, u32* start, u32* count);
u32 IDxBufferGetFvf(const IDx9::DxBufferAlloc* alloc);
void IDxBufferEndFrame(DxContext* context);
void IDxBufferReleaseAll(DxContext* context);
void IDxBufferReleaseGeoset(DxContext* context, u32 geosetId);
u32 IDxFvfFromGr(u32 grFvf);
void IDxFvfSetFormat(DxContext* context, u32 fvf);
void IDxFvfDestroyDeclarations(DxContext* context);

// ---------------------------------------------------------------------------
// Textures.

void IDxTextureQueryFormats(DxContext* context);
IDx9::DxTexture* IDxTextureCreate(DxContext* context, u32 textureId);
void IDxTextureDestroyId(DxContext* context, u32 textureId);
void IDxTexturePreload(DxContext* context, const DdiCommand* cmd);
void IDxTextureUpdate(DxContext* context, const DdiCommand* cmd);
void IDxTextureSetStages(DxContext* context, u32 count, const u32* textureIds, float distance);
void IDxTextureResetStages(DxContext* context);
bool IDxTextureGetSize(DxContext* context, u32 textureId, u32 size[2]);
u32 IDxTextureGetSurface(DxContext* context, u32 textureId, bool forRead, bool requireTarget, u32* format,
                         u32 size[2], D3dSurface** surface);
void IDxTextureSetLodSkip(DxContext* context, u32 skip);
void IDxTextureReleaseAll(DxContext* context, bool everything);
void IDxTextureRestore(DxContext* context);
void IDxTextureEndFrame(DxContext* context, u32 frameBytes);
u32 IDxSurfaceBytes(const D3dSurfaceDesc& desc);

// ---------------------------------------------------------------------------
// The performance overlay.

IDx9::DxPerfHud* IDxPerfHudCreate(D3dDevice* device);
void IDxPerfHudSetVisible(IDx9::DxPerfHud* hud, bool visible);
void IDxPerfHudDestroy(IDx9::DxPerfHud* hud);
u32 IDxPerfHudGraphSample(DxContext* context, const DdiCommand* cmd);
void IDxPerfHudDestroyGraph(DxContext* context, u32 graphId);
void IDxPerfHudDraw(IDx9::DxPerfHud* hud, D3dDevice* device);
void IDxPerfHudSelect(IDx9::DxPerfHud* hud, bool backward);
void IDxPerfHudOnChar(IDx9::DxPerfHud* hud, u32 ch);

// ---------------------------------------------------------------------------
// Draw batches and the shader state they reset.

void IDxDrawResetState(DxContext* context);
void IDxDrawClearFormat(DxContext* context);
// *size receives the batch's bytes.
u32 IDxDrawBatch(DxContext* context, const DdiCommand* cmd, u32* size);
void ShaderStatesResetSimple(DxContext* context);
