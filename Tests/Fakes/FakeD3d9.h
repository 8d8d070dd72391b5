// Scriptable fake of Direct3D 9 (Platform/D3d9/D3d9.h): adapters with their
// caps, identifier, modes, multisample types and format support; DXGI and
// DirectDraw memory, or none; the system's version word; a missing, null or
// throwing Direct3DCreate9; and "the next n calls of X fail with code". The
// device behaves as a device must where the back end relies on it: Reset fails
// while a default-pool resource lives, a multisample quality at or above the
// adapter's count is refused, locked levels are exact-size memory, and Clear,
// StretchRect, GetRenderTargetData and UpdateTexture copy pixels for real.
//
// Every call is logged as one line of text naming objects by kind and number
// ("#dev1", "#tex3", "#surf2", "#vb1", "#ib1", "#decl1", "#vs1", "#ps1"), with
// its result when it failed; in counting mode only the per-call counts are
// kept. The overlay's text step draws each character as an 8 x 16 cell of red
// 0xFF and records the strings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/D3d9/D3d9.h"

struct FakeD3dFormatSupport {
    u32 usage;         // 0, D3DUSAGE_RENDERTARGET or D3DUSAGE_DEPTHSTENCIL
    u32 resourceType;  // D3DRTYPE_*
    u32 format;
};

struct FakeD3dAdapter {
    D3dCaps caps = {};
    D3dAdapterIdentifier identifier = {};
    std::vector<D3dDisplayMode> modes;  // of D3DFMT_X8R8G8B8
    D3dDisplayMode desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<u32> multiSampleTypes;  // maskable sample counts the adapter takes (2..16)
    u32 nonMaskableQualities = 0;       // 0: the non-maskable type is refused
    // Every format check not listed answers D3DERR_NOTAVAILABLE; with
    // allFormats set every check succeeds.
    bool allFormats = true;
    std::vector<FakeD3dFormatSupport> formats;
    bool depthStencilMatch = true;
    // DXGI's description of the adapter with the same index; absent: EnumAdapters fails.
    bool hasDxgi = true;
    DxgiAdapterDesc dxgi = {};
};

enum class FakeD3dCreate { Works, Missing, ReturnsNull, Throws };

struct FakeD3d9 {
    // Script.
    bool d3d9Library = true;
    FakeD3dCreate create = FakeD3dCreate::Works;
    std::vector<FakeD3dAdapter> adapters;
    bool dxgiLibrary = true;
    bool dxgiEntry = true;
    D3dResult dxgiCreateResult = D3D_OK;
    bool ddrawLibrary = true;
    D3dResult ddrawCreateResult = D3D_OK;
    u32 ddrawTotal = 0;
    u32 versionWord = 0x0106;
    bool gdiWorks = true;

    // What happened.
    std::vector<std::string> log;
    std::map<std::string, u64> counts;  // by call name, in both modes
    bool countingOnly = false;
    std::vector<std::vector<std::u16string>> textRows;  // every overlay text step
    u32 loads = 0;                                      // libraries loaded and not yet unloaded
};

// The script every call reads. FakeD3dReset() frees every object and gives
// an empty script (libraries present, no adapter).
FakeD3d9& FakeD3dGet();
void FakeD3dReset();
// An adapter that takes everything: HAL, hardware raster and T&L, shader
// model 3.0, 4/8/16x anisotropy, gamma, all formats, modes 800x600 and
// 1024x768 at 60 Hz, and the given ids and driver version.
FakeD3dAdapter FakeD3dCapableAdapter(u32 vendorId, u32 deviceId, u64 driverVersion, const char* description);
// a.b.c.d as a driver version.
constexpr u64 FakeD3dDriver(u32 a, u32 b, u32 c, u32 d) {
    return (u64)a << 48 | (u64)b << 32 | (u64)c << 16 | d;
}
// The next count calls of the named interface call ("Reset", "CreateTexture",
// "Present", ...) fail with code; throwing makes them raise D3dException.
void FakeD3dFailNext(const std::string& call, u32 count, D3dResult code);
void FakeD3dThrowNext(const std::string& call, u32 count);
// The log lines since the last take, and empties the log.
std::vector<std::string> FakeD3dTakeLog();
// Live objects of every kind (the device included); 0 after a clean shutdown.
u32 FakeD3dLiveObjects();
// Live default-pool resources of the device.
u32 FakeD3dLiveDefaultPool();

// Pixels of a fake object: a surface, a texture level or the device's back
// buffer, as the bytes a lock would show (pitch = width x bytes per pixel).
struct FakeD3dPixels {
    u32 width = 0;
    u32 height = 0;
    u32 format = 0;
    u32 pitch = 0;
    std::vector<u8> bytes;
};
FakeD3dPixels FakeD3dBackBuffer();
FakeD3dPixels FakeD3dSurfacePixels(D3dSurface* surface);
FakeD3dPixels FakeD3dTexturePixels(D3dBaseTexture* texture, u32 face, u32 level);
// The object's name in the log ("#tex3").
std::string FakeD3dName(const void* object);
// The device's current render states by number, and its current texture per stage.
u32 FakeD3dRenderState(u32 state);
D3dBaseTexture* FakeD3dBoundTexture(u32 stage);
// Every DrawPrimitiveUP's vertices, in call order.
struct FakeD3dUpDraw {
    u32 type;
    u32 primitives;
    u32 stride;
    u32 fvf;
    std::string texture;  // the stage-0 texture's name, "" for none
    std::vector<u8> vertices;
};
const std::vector<FakeD3dUpDraw>& FakeD3dUpDraws();
