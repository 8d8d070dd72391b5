// Direct3D 9 as far as the Direct3D 9 back end uses it: the Direct3D object
// with its adapters, caps, modes and format checks; the device with its
// surfaces, textures, buffers, declarations, shaders and states; the DXGI
// adapter descriptions, DirectDraw's video-memory figure, the system's
// version word and the overlay's text rows. Our own layer, written from what
// the back end expects. On this system Direct3D is not available: D3d9Load
// answers null, so no interface is ever made; tests script the layer with the
// shared fake.
//
// Numbers the back end fixes (formats 75 and 80, the usage and lock bits, the
// FVF bits, the SDK version, "INTZ") are the back end's; every other value is
// the layer's own and never reaches a file. Interfaces are reference-counted;
// every Get* and Create* hands out a new reference. A call may throw
// D3dException, as a driver fault would.
#pragma once

#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlTypes.h"

using D3dResult = u32;
enum : u32 {
    D3D_OK = 0,
    D3D_E_FAIL = 0x80004005,
    D3D_E_OUTOFMEMORY = 0x8007000E,
    D3DERR_DEVICELOST = 0x8A760001,
    D3DERR_DEVICENOTRESET = 0x8A760002,
    D3DERR_OUTOFVIDEOMEMORY = 0x8A760003,
    D3DERR_DRIVERINTERNALERROR = 0x8A760004,
    D3DERR_NOTAVAILABLE = 0x8A760005,
    D3DERR_INVALIDCALL = 0x8A760006,
};
inline bool D3dFailed(D3dResult result) {
    return (result & 0x80000000u) != 0;
}

// What a driver fault raises inside a call.
struct D3dException {
    u32 code;
};

constexpr u32 D3D_SDK_VERSION = 32;

// --- formats (D3DFORMAT); 75, 80 and the FOURCC are the back end's ---
constexpr u32 D3dFourCc(char a, char b, char c, char d) {
    return (u32)(u8)a | (u32)(u8)b << 8 | (u32)(u8)c << 16 | (u32)(u8)d << 24;
}
enum : u32 {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_G16R16 = 34,
    D3DFMT_A8P8 = 40,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_R32F = 114,
    D3DFMT_DXT1 = D3dFourCc('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = D3dFourCc('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = D3dFourCc('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = D3dFourCc('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = D3dFourCc('D', 'X', 'T', '5'),
    D3DFMT_INTZ = D3dFourCc('I', 'N', 'T', 'Z'),
};

// --- device types, pools, usages, resource types ---
enum : u32 {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};
enum : u32 {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
};
enum : u32 {
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_DEPTHSTENCIL = 0x2,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_SOFTWAREPROCESSING = 0x10,
    D3DUSAGE_DYNAMIC = 0x200,
};
enum : u32 {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_CUBETEXTURE = 5,
};

// --- locks ---
enum : u32 {
    D3DLOCK_READONLY = 0x10,
    D3DLOCK_NOSYSLOCK = 0x800,
    D3DLOCK_NOOVERWRITE = 0x1000,
    D3DLOCK_DISCARD = 0x2000,
    D3DLOCK_NO_DIRTY_UPDATE = 0x8000,
};

// --- multisampling ---
enum : u32 {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    // 2 to 16: that many samples.
};

// --- caps bits ---
enum : u32 {
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    D3DDEVCAPS_HWRASTERIZATION = 0x80000,
};
enum : u32 {
    D3DCAPS2_FULLSCREENGAMMA = 0x20000,
};
enum : u32 {
    D3DPTEXTURECAPS_POW2 = 0x2,
    D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100,
};
enum : u32 {
    D3DPTFILTERCAPS_MINFANISOTROPIC = 0x400,
    D3DPTFILTERCAPS_MIPFPOINT = 0x10000,
    D3DPTFILTERCAPS_MIPFLINEAR = 0x20000,
};

// The caps fields the back end reads. Shader versions: 0xFFFF0000 | major <<
// 8 | minor for pixel shaders, 0xFFFE0000 | ... for vertex shaders.
struct D3dCaps {
    u32 deviceType;
    u32 adapterOrdinal;
    u32 caps2;
    u32 devCaps;
    u32 textureCaps;
    u32 textureFilterCaps;
    u32 cubeTextureFilterCaps;
    u32 maxAnisotropy;
    u32 maxUserClipPlanes;
    u32 maxTextureBlendStages;
    u32 maxSimultaneousTextures;
    u32 vertexShaderVersion;
    u32 maxVertexShaderConst;
    u32 pixelShaderVersion;
};

// driverVersion: high 32 bits then low 32 bits, each two 16-bit parts.
struct D3dAdapterIdentifier {
    char driver[512];
    char description[512];
    char deviceName[32];
    u64 driverVersion;
    u32 vendorId;
    u32 deviceId;
    u32 subSysId;
    u32 revision;
};

struct D3dDisplayMode {
    u32 width;
    u32 height;
    u32 refreshRate;
    u32 format;
};

enum : u32 {
    D3DSWAPEFFECT_DISCARD = 1,
};
enum : u32 {
    D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1,
};
enum : u32 {
    D3DPRESENT_INTERVAL_DEFAULT = 0,
    D3DPRESENT_INTERVAL_ONE = 1,
    D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000,
};
struct D3dPresentParams {
    u32 backBufferWidth;
    u32 backBufferHeight;
    u32 backBufferFormat;
    u32 backBufferCount;
    u32 multiSampleType;
    u32 multiSampleQuality;
    u32 swapEffect;
    OsHwnd deviceWindow;
    u32 windowed;
    u32 enableAutoDepthStencil;
    u32 autoDepthStencilFormat;
    u32 flags;
    u32 fullScreenRefreshRate;
    u32 presentationInterval;
};

// Behaviour flags of CreateDevice.
enum : u32 {
    D3DCREATE_PUREDEVICE = 0x10,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
};

// --- surfaces, rectangles, viewports, material, gamma ---
struct D3dSurfaceDesc {
    u32 format;
    u32 type;  // D3DRTYPE_*
    u32 usage;
    u32 pool;
    u32 multiSampleType;
    u32 multiSampleQuality;
    u32 width;
    u32 height;
};
struct D3dRect {
    i32 left, top, right, bottom;
};
struct D3dLockedRect {
    i32 pitch;
    void* bits;
};
struct D3dViewport {
    u32 x, y, width, height;
    float minZ, maxZ;
};
struct D3dColorValue {
    float r, g, b, a;
};
struct D3dMaterial {
    D3dColorValue diffuse, ambient, specular, emissive;
    float power;
};
struct D3dGammaRamp {
    u16 red[256];
    u16 green[256];
    u16 blue[256];
};
enum : u32 {
    D3DSGR_NO_CALIBRATION = 0,
};
enum : u32 {
    D3DBACKBUFFER_TYPE_MONO = 0,
};
enum : u32 {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
};
enum : u32 {
    D3DCLEAR_TARGET = 0x1,
    D3DCLEAR_ZBUFFER = 0x2,
    D3DCLEAR_STENCIL = 0x4,
};
enum : u32 {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};
enum : u32 {
    D3DCUBEMAP_FACES = 6,
};

// --- render, texture-stage and sampler states the back end names ---
enum : u32 {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ZFUNC = 23,
    D3DRS_DITHERENABLE = 26,
    D3DRS_FOGENABLE = 28,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_AMBIENT = 139,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_DEPTHBIAS = 195,
};
enum : u32 {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_ALWAYS = 8,
};
enum : u32 {
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
};

// --- vertex formats and declarations; the FVF bits are the back end's ---
enum : u32 {
    D3DFVF_XYZ = 0x2,
    D3DFVF_XYZRHW = 0x4,
    D3DFVF_XYZB1 = 0x6,
    D3DFVF_POSITION_MASK = 0x400E,
    D3DFVF_NORMAL = 0x10,
    D3DFVF_DIFFUSE = 0x40,
    D3DFVF_TEX1 = 0x100,
    D3DFVF_TEXCOUNT_MASK = 0xF00,
    D3DFVF_TEXCOUNT_SHIFT = 8,
    D3DFVF_LASTBETA_D3DCOLOR = 0x8000,
};
enum : u8 {
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UNUSED = 17,
};
enum : u8 {
    D3DDECLMETHOD_DEFAULT = 0,
};
enum : u8 {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_COLOR = 10,
};
struct D3dVertexElement {
    u16 stream;  // 0xFF ends the list
    u16 offset;
    u8 type;
    u8 method;
    u8 usage;
    u8 usageIndex;
};
constexpr D3dVertexElement D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

// --- interfaces ---
class D3dUnknown {
public:
    virtual u32 AddRef() = 0;
    // The references left.
    virtual u32 Release() = 0;

protected:
    ~D3dUnknown() = default;
};

class D3dSurface : public D3dUnknown {
public:
    virtual D3dResult GetDesc(D3dSurfaceDesc* desc) = 0;
    virtual D3dResult LockRect(D3dLockedRect* locked, const D3dRect* rect, u32 flags) = 0;
    virtual D3dResult UnlockRect() = 0;

protected:
    ~D3dSurface() = default;
};

class D3dBaseTexture : public D3dUnknown {
public:
    // The old skip.
    virtual u32 SetLOD(u32 lod) = 0;
    virtual u32 SetPriority(u32 priority) = 0;
    virtual void PreLoad() = 0;
    virtual u32 GetLevelCount() = 0;

protected:
    ~D3dBaseTexture() = default;
};

class D3dTexture : public D3dBaseTexture {
public:
    virtual D3dResult GetLevelDesc(u32 level, D3dSurfaceDesc* desc) = 0;
    virtual D3dResult GetSurfaceLevel(u32 level, D3dSurface** out) = 0;
    virtual D3dResult LockRect(u32 level, D3dLockedRect* locked, const D3dRect* rect, u32 flags) = 0;
    virtual D3dResult UnlockRect(u32 level) = 0;
    virtual D3dResult AddDirtyRect(const D3dRect* rect) = 0;

protected:
    ~D3dTexture() = default;
};

class D3dCubeTexture : public D3dBaseTexture {
public:
    virtual D3dResult LockRect(u32 face, u32 level, D3dLockedRect* locked, const D3dRect* rect, u32 flags) = 0;
    virtual D3dResult UnlockRect(u32 face, u32 level) = 0;

protected:
    ~D3dCubeTexture() = default;
};

class D3dVertexBuffer : public D3dUnknown {
public:
    virtual D3dResult Lock(u32 offset, u32 bytes, void** data, u32 flags) = 0;
    virtual D3dResult Unlock() = 0;

protected:
    ~D3dVertexBuffer() = default;
};

class D3dIndexBuffer : public D3dUnknown {
public:
    virtual D3dResult Lock(u32 offset, u32 bytes, void** data, u32 flags) = 0;
    virtual D3dResult Unlock() = 0;

protected:
    ~D3dIndexBuffer() = default;
};

class D3dVertexDeclaration : public D3dUnknown {
protected:
    ~D3dVertexDeclaration() = default;
};
class D3dVertexShader : public D3dUnknown {
protected:
    ~D3dVertexShader() = default;
};
class D3dPixelShader : public D3dUnknown {
protected:
    ~D3dPixelShader() = default;
};

class D3dDevice : public D3dUnknown {
public:
    // Life, scene and presentation.
    virtual D3dResult TestCooperativeLevel() = 0;
    virtual D3dResult Reset(D3dPresentParams* params) = 0;
    // The whole back buffer to the device window.
    virtual D3dResult Present() = 0;
    virtual D3dResult BeginScene() = 0;
    virtual D3dResult EndScene() = 0;
    virtual D3dResult Clear(u32 flags, u32 color, float z, u32 stencil) = 0;
    virtual D3dResult GetDisplayMode(u32 swapChain, D3dDisplayMode* mode) = 0;
    virtual D3dResult SetDialogBoxMode(u32 enable) = 0;
    virtual D3dResult EvictManagedResources() = 0;
    virtual void SetGammaRamp(u32 swapChain, u32 flags, const D3dGammaRamp* ramp) = 0;
    virtual void GetGammaRamp(u32 swapChain, D3dGammaRamp* ramp) = 0;

    // Surfaces and targets.
    virtual D3dResult GetBackBuffer(u32 swapChain, u32 index, u32 type, D3dSurface** out) = 0;
    virtual D3dResult GetDepthStencilSurface(D3dSurface** out) = 0;
    virtual D3dResult SetRenderTarget(u32 index, D3dSurface* surface) = 0;
    virtual D3dResult SetDepthStencilSurface(D3dSurface* surface) = 0;
    virtual D3dResult CreateOffscreenPlainSurface(u32 width, u32 height, u32 format, u32 pool, D3dSurface** out) = 0;
    virtual D3dResult CreateRenderTarget(u32 width, u32 height, u32 format, u32 multiSample, u32 quality,
                                         u32 lockable, D3dSurface** out) = 0;
    virtual D3dResult CreateDepthStencilSurface(u32 width, u32 height, u32 format, u32 multiSample, u32 quality,
                                                u32 discard, D3dSurface** out) = 0;
    // Null rectangles: the whole surface.
    virtual D3dResult StretchRect(D3dSurface* source, const D3dRect* sourceRect, D3dSurface* dest,
                                  const D3dRect* destRect, u32 filter) = 0;
    virtual D3dResult GetRenderTargetData(D3dSurface* renderTarget, D3dSurface* dest) = 0;
    virtual D3dResult UpdateTexture(D3dBaseTexture* source, D3dBaseTexture* dest) = 0;

    // Resources.
    virtual D3dResult CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                                    D3dTexture** out) = 0;
    virtual D3dResult CreateCubeTexture(u32 edge, u32 levels, u32 usage, u32 format, u32 pool,
                                        D3dCubeTexture** out) = 0;
    virtual D3dResult CreateVertexBuffer(u32 bytes, u32 usage, u32 fvf, u32 pool, D3dVertexBuffer** out) = 0;
    virtual D3dResult CreateIndexBuffer(u32 bytes, u32 usage, u32 format, u32 pool, D3dIndexBuffer** out) = 0;
    // elements end with D3DDECL_END.
    virtual D3dResult CreateVertexDeclaration(const D3dVertexElement* elements, D3dVertexDeclaration** out) = 0;
    // Shader bytecode: a version token first, an end token (0x0000FFFF) last.
    virtual D3dResult CreateVertexShader(const u32* code, u32 codeWords, D3dVertexShader** out) = 0;
    virtual D3dResult CreatePixelShader(const u32* code, u32 codeWords, D3dPixelShader** out) = 0;

    // State.
    virtual D3dResult SetRenderState(u32 state, u32 value) = 0;
    virtual D3dResult SetTextureStageState(u32 stage, u32 type, u32 value) = 0;
    virtual D3dResult SetSamplerState(u32 sampler, u32 type, u32 value) = 0;
    virtual D3dResult SetMaterial(const D3dMaterial* material) = 0;
    virtual D3dResult SetViewport(const D3dViewport* viewport) = 0;
    virtual D3dResult SetTexture(u32 stage, D3dBaseTexture* texture) = 0;
    virtual D3dResult SetFVF(u32 fvf) = 0;
    virtual D3dResult SetVertexDeclaration(D3dVertexDeclaration* declaration) = 0;
    virtual D3dResult SetStreamSource(u32 stream, D3dVertexBuffer* buffer, u32 offset, u32 stride) = 0;
    virtual D3dResult SetIndices(D3dIndexBuffer* buffer) = 0;
    virtual D3dResult SetVertexShader(D3dVertexShader* shader) = 0;
    virtual D3dResult SetPixelShader(D3dPixelShader* shader) = 0;
    virtual D3dResult SetVertexShaderConstantF(u32 start, const float* values, u32 registers) = 0;
    virtual D3dResult SetPixelShaderConstantF(u32 start, const float* values, u32 registers) = 0;

    // Drawing.
    virtual D3dResult DrawPrimitive(u32 type, u32 startVertex, u32 primitives) = 0;
    virtual D3dResult DrawIndexedPrimitive(u32 type, i32 baseVertex, u32 minIndex, u32 vertices, u32 startIndex,
                                           u32 primitives) = 0;
    virtual D3dResult DrawPrimitiveUP(u32 type, u32 primitives, const void* vertices, u32 stride) = 0;

protected:
    ~D3dDevice() = default;
};

class D3d9 : public D3dUnknown {
public:
    virtual u32 GetAdapterCount() = 0;
    virtual D3dResult GetDeviceCaps(u32 adapter, u32 deviceType, D3dCaps* caps) = 0;
    virtual D3dResult GetAdapterIdentifier(u32 adapter, u32 flags, D3dAdapterIdentifier* out) = 0;
    // qualityLevels may be null.
    virtual D3dResult CheckDeviceMultiSampleType(u32 adapter, u32 deviceType, u32 surfaceFormat, u32 windowed,
                                                 u32 type, u32* qualityLevels) = 0;
    virtual u32 GetAdapterModeCount(u32 adapter, u32 format) = 0;
    virtual D3dResult EnumAdapterModes(u32 adapter, u32 format, u32 mode, D3dDisplayMode* out) = 0;
    virtual D3dResult GetAdapterDisplayMode(u32 adapter, D3dDisplayMode* out) = 0;
    virtual D3dResult CheckDeviceFormat(u32 adapter, u32 deviceType, u32 adapterFormat, u32 usage, u32 resourceType,
                                        u32 format) = 0;
    virtual D3dResult CheckDepthStencilMatch(u32 adapter, u32 deviceType, u32 adapterFormat, u32 renderTargetFormat,
                                             u32 depthFormat) = 0;
    virtual D3dResult CreateDevice(u32 adapter, u32 deviceType, OsHwnd focusWindow, u32 behaviorFlags,
                                   D3dPresentParams* params, D3dDevice** out) = 0;

protected:
    ~D3d9() = default;
};

// --- DXGI: adapter descriptions ---
struct DxgiAdapterDesc {
    char16_t description[128];
    u32 vendorId;
    u32 deviceId;
    u64 dedicatedVideoMemory;
    u64 dedicatedSystemMemory;
    u64 sharedSystemMemory;
};
class DxgiAdapter : public D3dUnknown {
public:
    virtual D3dResult GetDesc(DxgiAdapterDesc* desc) = 0;

protected:
    ~DxgiAdapter() = default;
};
class DxgiFactory : public D3dUnknown {
public:
    virtual D3dResult EnumAdapters(u32 index, DxgiAdapter** out) = 0;

protected:
    ~DxgiFactory() = default;
};

// --- DirectDraw: the video-memory figure ---
constexpr u32 DDSCAPS_LOCALVIDMEM_3DDEVICE = 0x10000000 | 0x2000;  // local video memory | 3D device
class DDraw7 : public D3dUnknown {
public:
    virtual D3dResult GetAvailableVidMem(u32 surfaceCaps, u32* total, u32* free) = 0;

protected:
    ~DDraw7() = default;
};
class DDraw : public D3dUnknown {
public:
    // The seventh version's interface.
    virtual D3dResult QueryDraw7(DDraw7** out) = 0;

protected:
    ~DDraw() = default;
};

// --- the libraries ---
struct D3dModule;
using FDirect3DCreate9 = D3d9* (*)(u32 sdkVersion);
using FCreateDxgiFactory = D3dResult (*)(DxgiFactory** out);
using FDirectDrawCreate = D3dResult (*)(DDraw** out);

// Null when the library cannot be loaded.
D3dModule* D3d9Load();
D3dModule* DxgiLoad();
D3dModule* DDrawLoad();
void D3dUnload(D3dModule* module);
// The library's entry points; null when the library lacks them.
FDirect3DCreate9 D3d9GetCreate(D3dModule* module);
FCreateDxgiFactory DxgiGetCreateFactory(D3dModule* module);
FDirectDrawCreate DDrawGetCreate(D3dModule* module);

// The system's version word (its low 16 bits: minor << 8 | major).
u32 D3dGetVersion();

// The overlay's text: draws each row r at (0, 16 r) in white on black, 16
// pixels high, into a top-down 32-bit buffer of width x height pixels
// (0x00RRGGBB). False when nothing could be drawn; the buffer then stays black.
bool D3dGdiTextRows(const char16_t* const* rows, u32 rowCount, u32 width, u32 height, u32* pixels);
