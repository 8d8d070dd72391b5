// Scriptable fake of Direct3D 9 (Platform/D3d9/D3d9.h): adapters with their
// caps, identifier, modes, multisample types and format support; DXGI and
// DirectDraw memory, or none; the system's version word; a missing, null or
// throwing Direct3DCreate9; and "the next n calls of X fail with code". The
// device behaves as a device must where the back end relies on it: Reset fails
// while a default-pool resource lives, a multisample quality at or above the
// adapter's count is refused, locked levels are exact-size memory, and Clear,
// StretchRect, GetRenderTargetData and UpdateTexture copy pixels for real.
// It refuses with D3DERR_INVALIDCALL what a device refuses: draws outside
// BeginScene/EndScene, Present inside them, draws past the bound buffers or
// with an index outside the vertices named, a draw without an FVF or a
// declaration, a viewport outside the target, depth or stencil clears without
// a fitting depth surface, locks of targets and of non-dynamic default-pool
// textures, DISCARD or NOOVERWRITE on non-dynamic buffers, a second lock,
// objects it does not know (released ones), and settings outside the
// adapter's modes, formats and multisample types. Like a device it has a
// memory limit (256 MB of pixels and buffers in all; sides up to 16384):
// creation past it answers D3DERR_OUTOFVIDEOMEMORY, in system memory
// E_OUTOFMEMORY. SetRenderTarget sets a
// viewport of the whole target; DrawPrimitiveUP leaves stream 0 empty;
// SetFVF and SetVertexDeclaration replace each other; Reset sets every state
// back to 0 and makes the back buffer and depth surface again.
//
// Every call is logged as one line of text naming objects by kind and number
// ("#d3d1", "#dev1", "#tex3", "#cube1", "#surf2", "#vb1", "#ib1", "#decl1",
// "#vs1", "#ps1", "#dxgi1", "#dxgiad1", "#ddraw1", "#ddraw7_1"):
//   "#dev1.CreateTexture 256x256 9 0x0 DXT1 MANAGED -> #tex3"
//   "#dev1.Present = DEVICELOST"
// the object, a dot and the call, its arguments, "-> " and what it handed out,
// and "= " and the result when it is not D3D_OK (the layer's name without its
// prefix, else 0x%08x; "= EXCEPTION" when it threw). Library calls have no
// object ("Direct3DCreate9 32 -> #d3d1"). In counting mode only the per-call
// counts are kept. The overlay's text step draws each character as an 8 x 16
// cell of red 0xFF and records the strings.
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
    // Every format check not listed answers D3DERR_NOTAVAILABLE, and the
    // device makes textures, cube textures and surfaces in the listed formats
    // only; with allFormats set every check succeeds. A list without a
    // D3DRTYPE_SURFACE entry leaves surfaces (depth, targets) unchecked.
    bool allFormats = true;
    std::vector<FakeD3dFormatSupport> formats;
    bool depthStencilMatch = true;
    // DXGI's description of the adapter with the same index; absent: EnumAdapters fails.
    bool hasDxgi = true;
    DxgiAdapterDesc dxgi = {};
};

enum class FakeD3dCreate { Works, Missing, ReturnsNull, Throws };

// Calls counted by name, in both modes: "Lock" counts the vertex and the index
// buffers' locks, "LockRect" those of surfaces, textures and cube textures.
constexpr u32 FAKE_D3D_MAX_CALLS = 128;
struct FakeD3dCounts {
    // 0 for a call never made; a name the layer does not have is fatal.
    u64 operator[](const std::string& call) const;
    u64 at(const std::string& call) const { return (*this)[call]; }
    // 1 when the call was made, as a map of the calls made would answer.
    u64 count(const std::string& call) const { return (*this)[call] != 0; }
    bool empty() const { return ByName().empty(); }
    void clear();
    // The calls made at least once.
    std::map<std::string, u64> ByName() const;
    u64 byCall[FAKE_D3D_MAX_CALLS] = {};  // the fake's own numbering
};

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
    FakeD3dCounts counts;
    bool countingOnly = false;                          // no log lines, no DrawPrimitiveUP copies
    std::vector<std::vector<std::u16string>> textRows;  // every overlay text step that drew
    u32 loads = 0;                                      // libraries loaded and not yet unloaded
};

// The script every call reads. FakeD3dReset() frees every object and gives
// an empty script (libraries present, no adapter); a pointer the code under
// test still holds is then stale, so release (or destroy the binding) first.
FakeD3d9& FakeD3dGet();
void FakeD3dReset();
// An adapter that takes everything: HAL, hardware raster and T&L, shader
// model 3.0 with 256 vertex constants, 4/8/16x anisotropy, trilinear and cube
// mip filtering, no power-of-two limit, gamma, 8 stages, all formats, 2, 4 and
// 8 samples and 4 non-maskable qualities, modes 800x600 and 1024x768 at 60 Hz,
// 256 MB of DXGI memory, and the given ids and driver version.
FakeD3dAdapter FakeD3dCapableAdapter(u32 vendorId, u32 deviceId, u64 driverVersion, const char* description);
// a.b.c.d as a driver version.
constexpr u64 FakeD3dDriver(u32 a, u32 b, u32 c, u32 d) {
    return (u64)a << 48 | (u64)b << 32 | (u64)c << 16 | d;
}
// The next count calls of the named interface call ("Reset", "CreateTexture",
// "Present", ...) fail with code; throwing makes them raise D3dException. The
// library calls are named too ("D3d9Load", "Direct3DCreate9",
// "CreateDXGIFactory", "DirectDrawCreate", "D3dGdiTextRows"); a failing call
// that hands out a pointer or a count answers null or 0. "GetDesc" is the
// surfaces' and the DXGI adapters'. Calls without a result (AddRef, Release,
// SetLOD, SetPriority, PreLoad, GetLevelCount, SetGammaRamp, GetGammaRamp,
// D3dUnload, D3dGetVersion) can only throw; failing them, and unknown names,
// are fatal here.
void FakeD3dFailNext(const std::string& call, u32 count, D3dResult code);
void FakeD3dThrowNext(const std::string& call, u32 count);
// The log lines since the last take, and empties the log.
std::vector<std::string> FakeD3dTakeLog();
// Live objects of every kind (the device included; a device's own back buffer
// and depth surface only once a Reset or its end left them held); 0 after a
// clean shutdown.
u32 FakeD3dLiveObjects();
// Live default-pool resources of every device: the ones that make Reset fail.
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
// The current device (the last one made that lives): its render states by
// number (0 until set), texture per stage (null when none) and viewport (all
// 0 without a device).
u32 FakeD3dRenderState(u32 state);
D3dBaseTexture* FakeD3dBoundTexture(u32 stage);
D3dViewport FakeD3dViewport();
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
