// Inside the fake Direct3D 9: the calls by number, the log line of a call, the
// object base with its reference count, the pixel levels and the device.
// Shared by the fake's sources only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Fakes/FakeD3d9.h"

namespace FakeD3dInt {

// Every call the fake takes, by the name a script gives it, and whether it
// has a failure to answer.
#define FAKE_D3D_FNS(X)                                                                                             \
    X(AddRef, 0) X(Release, 0) X(GetDesc, 1) X(LockRect, 1) X(UnlockRect, 1) X(SetLOD, 0) X(SetPriority, 0)          \
    X(PreLoad, 0) X(GetLevelCount, 0) X(GetLevelDesc, 1) X(GetSurfaceLevel, 1) X(AddDirtyRect, 1) X(Lock, 1)          \
    X(Unlock, 1) X(TestCooperativeLevel, 1) X(Reset, 1) X(Present, 1) X(BeginScene, 1) X(EndScene, 1) X(Clear, 1)     \
    X(GetDisplayMode, 1) X(SetDialogBoxMode, 1) X(EvictManagedResources, 1) X(SetGammaRamp, 0) X(GetGammaRamp, 0)    \
    X(GetBackBuffer, 1) X(GetDepthStencilSurface, 1) X(SetRenderTarget, 1) X(SetDepthStencilSurface, 1)              \
    X(CreateOffscreenPlainSurface, 1) X(CreateRenderTarget, 1) X(CreateDepthStencilSurface, 1) X(StretchRect, 1)     \
    X(GetRenderTargetData, 1) X(UpdateTexture, 1) X(CreateTexture, 1) X(CreateCubeTexture, 1)                        \
    X(CreateVertexBuffer, 1) X(CreateIndexBuffer, 1) X(CreateVertexDeclaration, 1) X(CreateVertexShader, 1)          \
    X(CreatePixelShader, 1) X(SetRenderState, 1) X(SetTextureStageState, 1) X(SetSamplerState, 1) X(SetMaterial, 1)  \
    X(SetViewport, 1) X(SetTexture, 1) X(SetFVF, 1) X(SetVertexDeclaration, 1) X(SetStreamSource, 1)                 \
    X(SetIndices, 1) X(SetVertexShader, 1) X(SetPixelShader, 1) X(SetVertexShaderConstantF, 1)                       \
    X(SetPixelShaderConstantF, 1) X(DrawPrimitive, 1) X(DrawIndexedPrimitive, 1) X(DrawPrimitiveUP, 1)               \
    X(GetAdapterCount, 1) X(GetDeviceCaps, 1) X(GetAdapterIdentifier, 1) X(CheckDeviceMultiSampleType, 1)            \
    X(GetAdapterModeCount, 1) X(EnumAdapterModes, 1) X(GetAdapterDisplayMode, 1) X(CheckDeviceFormat, 1)             \
    X(CheckDepthStencilMatch, 1) X(CreateDevice, 1) X(EnumAdapters, 1) X(QueryDraw7, 1) X(GetAvailableVidMem, 1)     \
    X(D3d9Load, 1) X(DxgiLoad, 1) X(DDrawLoad, 1) X(D3dUnload, 0) X(D3d9GetCreate, 1) X(DxgiGetCreateFactory, 1)      \
    X(DDrawGetCreate, 1) X(Direct3DCreate9, 1) X(CreateDXGIFactory, 1) X(DirectDrawCreate, 1) X(D3dGetVersion, 0)    \
    X(D3dGdiTextRows, 1)

enum Fn : u32 {
#define FAKE_D3D_ENUM(name, canFail) Fn_##name,
    FAKE_D3D_FNS(FAKE_D3D_ENUM)
#undef FAKE_D3D_ENUM
        Fn_Count
};
static_assert(Fn_Count <= FAKE_D3D_MAX_CALLS);

// One call: counted at once; in logging mode its line is built as it goes
// and added to the log when the call returns. A scripted fault throws from
// Scripted() after its line is added.
class Call {
public:
    Call(const char* self, Fn fn);
    ~Call() {
        if (logs)
            Finish();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    // Logging only: build the line only when this is true.
    bool logs;
    void Args(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // What the call hands out, after "-> ".
    void Out(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The scripted failure of this call, or D3D_OK; raises a scripted fault.
    D3dResult Scripted();
    D3dResult ScriptedNow();
    // A driver fault: the line ends "= EXCEPTION" and D3dException is raised.
    [[noreturn]] void Raise();
    D3dResult End(D3dResult result) {
        result_ = result;
        return result;
    }

private:
    void Begin(const char* self);
    void Finish();
    Fn fn_;
    D3dResult result_ = D3D_OK;
    bool out_ = false;
    std::string line_;
};

// The layer's names of values, for log lines.
const char* FormatName(u32 format);
const char* PoolName(u32 pool);
const char* ResultName(D3dResult result);  // "DEVICELOST", or 0x%08x
const char* PrimitiveName(u32 type);
const char* DevTypeName(u32 type);
std::string ParamsText(const D3dPresentParams& params);

// --- pixels ---
// Bytes per pixel; 0 for block-compressed and unknown formats.
u32 FormatBytes(u32 format);
// Bytes per 4x4 block of a block-compressed format, else 0.
u32 FormatBlockBytes(u32 format);
bool FormatKnown(u32 format);

// One level of a surface or texture: exactly pitch x rows bytes.
struct Level {
    u32 width = 0;
    u32 height = 0;
    u32 format = 0;
    u32 pitch = 0;
    u32 rows = 0;
    u32 bytes = 0;
    std::unique_ptr<u8[]> bits;
    bool locked = false;
    void Make(u32 w, u32 h, u32 fmt);
    FakeD3dPixels Pixels() const;
};
// Whole-level copy between levels of one size and pixel layout.
bool LevelCopy(const Level& from, Level& to);
// Nearest-pixel copy of a rectangle into a rectangle, converting between the
// RGB formats; false when the formats or rectangles do not allow it.
bool LevelStretch(const Level& from, const D3dRect& fromRect, Level& to, const D3dRect& toRect);
void LevelFill(Level& level, u32 argb);
u32 LevelCountFor(u32 width, u32 height);
u64 LevelBytes(u32 width, u32 height, u32 format);
u64 ChainBytes(u32 width, u32 height, u32 levels, u32 format);

// All the pixels and buffers the fake holds at once, as a device has a limit:
// creation past it answers D3DERR_OUTOFVIDEOMEMORY (E_OUTOFMEMORY in system
// memory), so sizes from files never exhaust the process.
constexpr u64 FAKE_D3D_MEMORY = 256u << 20;
bool MemoryFits(u64 bytes, u64 freed = 0);
inline D3dResult OutOfMemory(u32 pool) {
    return pool == D3DPOOL_SYSTEMMEM ? D3D_E_OUTOFMEMORY : D3DERR_OUTOFVIDEOMEMORY;
}

// --- objects ---
enum class Kind : u32 { D3d, Device, Texture, Cube, Surface, Vb, Ib, Decl, Vs, Ps, Dxgi, DxgiAdapter, DDraw, DDraw7, Count };

class FakeDevice;

// What every fake object has: a name, a reference count, the device that
// made it (held while it lives) and its place in the registry.
class Obj {
public:
    Obj(Kind k, FakeDevice* maker);
    virtual ~Obj();
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    Kind kind;
    u32 refs = 1;
    char name[16] = {};
    FakeDevice* device;
    bool defaultPool = false;  // a default-pool resource: Reset fails while it lives
    u64 held = 0;              // bytes of pixels or data
    void Hold(u64 bytes);
    u32 AddRefCall();
    u32 ReleaseCall();
    void AddRefInner() { ++refs; }
    void ReleaseInner();
    // Whether FakeD3dLiveObjects counts it.
    virtual bool Counted() const { return refs > 0; }

protected:
    // Called in the most derived constructor with the interface pointer the
    // program holds.
    void Register(const void* iface);
    // refs reached 0.
    virtual void Unreferenced() { delete this; }

private:
    const void* iface_ = nullptr;
};

#define FAKE_D3D_UNKNOWN                                  \
    u32 AddRef() override { return AddRefCall(); }   \
    u32 Release() override { return ReleaseCall(); }

class FakeSurface final : public D3dSurface, public Obj {
public:
    // A surface with its own level, or a level of a texture (container).
    FakeSurface(FakeDevice* maker, const D3dSurfaceDesc& d, bool canLock);
    FakeSurface(Obj* texture, Level* of, const D3dSurfaceDesc& d, bool canLock);
    ~FakeSurface() override;
    FAKE_D3D_UNKNOWN
    D3dResult GetDesc(D3dSurfaceDesc* desc) override;
    D3dResult LockRect(D3dLockedRect* locked, const D3dRect* rect, u32 flags) override;
    D3dResult UnlockRect() override;
    bool Counted() const override;

    D3dSurfaceDesc desc;
    bool lockable;
    Obj* container = nullptr;  // the texture of a level
    FakeDevice* owner = nullptr;  // the device whose back buffer or depth surface this is
    Level own;
    Level* level;

protected:
    void Unreferenced() override;
};

class FakeTexture final : public D3dTexture, public Obj {
public:
    FakeTexture(FakeDevice* maker, u32 width, u32 height, u32 count, u32 use, u32 fmt, u32 inPool);
    ~FakeTexture() override;
    FAKE_D3D_UNKNOWN
    u32 SetLOD(u32 lod) override;
    u32 SetPriority(u32 priority) override;
    void PreLoad() override;
    u32 GetLevelCount() override;
    D3dResult GetLevelDesc(u32 level, D3dSurfaceDesc* desc) override;
    D3dResult GetSurfaceLevel(u32 level, D3dSurface** out) override;
    D3dResult LockRect(u32 level, D3dLockedRect* locked, const D3dRect* rect, u32 flags) override;
    D3dResult UnlockRect(u32 level) override;
    D3dResult AddDirtyRect(const D3dRect* rect) override;

    D3dSurfaceDesc LevelDesc(u32 level) const;
    u32 usage, format, pool;
    u32 lod = 0, priority = 0;
    std::vector<Level> levels;
    std::vector<FakeSurface*> surfaces;  // made on demand, one per level
};

class FakeCube final : public D3dCubeTexture, public Obj {
public:
    FakeCube(FakeDevice* maker, u32 edge, u32 count, u32 use, u32 fmt, u32 inPool);
    FAKE_D3D_UNKNOWN
    u32 SetLOD(u32 lod) override;
    u32 SetPriority(u32 priority) override;
    void PreLoad() override;
    u32 GetLevelCount() override;
    D3dResult LockRect(u32 face, u32 level, D3dLockedRect* locked, const D3dRect* rect, u32 flags) override;
    D3dResult UnlockRect(u32 face, u32 level) override;

    u32 levelCount, usage, format, pool;
    u32 lod = 0, priority = 0;
    std::vector<Level> levels;  // face x levelCount + level
};

// What vertex and index buffers share: exact-size data, and a lock that hands
// out an exact-size copy of the locked range, written back at the unlock.
struct BufferData {
    u32 bytes, usage, pool;
    std::unique_ptr<u8[]> data;
    std::unique_ptr<u8[]> locked;
    u32 lockOffset = 0, lockBytes = 0, lockFlags = 0;
    bool isLocked = false;
    D3dResult Lock(u32 offset, u32 size, void** out, u32 flags);
    D3dResult Unlock();
};

class FakeVb final : public D3dVertexBuffer, public Obj {
public:
    FakeVb(FakeDevice* maker, u32 bytes, u32 use, u32 fvfWord, u32 inPool);
    FAKE_D3D_UNKNOWN
    D3dResult Lock(u32 offset, u32 bytes, void** data, u32 flags) override;
    D3dResult Unlock() override;
    BufferData buffer;
    u32 fvf;
};

class FakeIb final : public D3dIndexBuffer, public Obj {
public:
    FakeIb(FakeDevice* maker, u32 bytes, u32 use, u32 fmt, u32 inPool);
    FAKE_D3D_UNKNOWN
    D3dResult Lock(u32 offset, u32 bytes, void** data, u32 flags) override;
    D3dResult Unlock() override;
    BufferData buffer;
    u32 format;
};

class FakeDecl final : public D3dVertexDeclaration, public Obj {
public:
    FakeDecl(FakeDevice* maker, std::vector<D3dVertexElement> list);
    FAKE_D3D_UNKNOWN
    std::vector<D3dVertexElement> elements;
};

class FakeVs final : public D3dVertexShader, public Obj {
public:
    FakeVs(FakeDevice* maker, const u32* words, u32 count);
    FAKE_D3D_UNKNOWN
    std::vector<u32> code;
};

class FakePs final : public D3dPixelShader, public Obj {
public:
    FakePs(FakeDevice* maker, const u32* words, u32 count);
    FAKE_D3D_UNKNOWN
    std::vector<u32> code;
};

struct StreamBinding {
    FakeVb* buffer = nullptr;
    u32 offset = 0;
    u32 stride = 0;
};
constexpr u32 FAKE_D3D_STAGES = 16;
constexpr u32 FAKE_D3D_STREAMS = 16;
constexpr u32 FAKE_D3D_RENDER_STATES = 256;

class FakeDevice final : public D3dDevice, public Obj {
public:
    FakeDevice(u32 adapterIndex, u32 type, u32 flags, const D3dPresentParams& p);
    ~FakeDevice() override;
    FAKE_D3D_UNKNOWN
    D3dResult TestCooperativeLevel() override;
    D3dResult Reset(D3dPresentParams* params) override;
    D3dResult Present() override;
    D3dResult BeginScene() override;
    D3dResult EndScene() override;
    D3dResult Clear(u32 flags, u32 color, float z, u32 stencil) override;
    D3dResult GetDisplayMode(u32 swapChain, D3dDisplayMode* mode) override;
    D3dResult SetDialogBoxMode(u32 enable) override;
    D3dResult EvictManagedResources() override;
    void SetGammaRamp(u32 swapChain, u32 flags, const D3dGammaRamp* ramp) override;
    void GetGammaRamp(u32 swapChain, D3dGammaRamp* ramp) override;
    D3dResult GetBackBuffer(u32 swapChain, u32 index, u32 type, D3dSurface** out) override;
    D3dResult GetDepthStencilSurface(D3dSurface** out) override;
    D3dResult SetRenderTarget(u32 index, D3dSurface* surface) override;
    D3dResult SetDepthStencilSurface(D3dSurface* surface) override;
    D3dResult CreateOffscreenPlainSurface(u32 width, u32 height, u32 format, u32 pool, D3dSurface** out) override;
    D3dResult CreateRenderTarget(u32 width, u32 height, u32 format, u32 multiSample, u32 quality, u32 lockable,
                                 D3dSurface** out) override;
    D3dResult CreateDepthStencilSurface(u32 width, u32 height, u32 format, u32 multiSample, u32 quality, u32 discard,
                                        D3dSurface** out) override;
    D3dResult StretchRect(D3dSurface* source, const D3dRect* sourceRect, D3dSurface* dest, const D3dRect* destRect,
                          u32 filter) override;
    D3dResult GetRenderTargetData(D3dSurface* renderTarget, D3dSurface* dest) override;
    D3dResult UpdateTexture(D3dBaseTexture* source, D3dBaseTexture* dest) override;
    D3dResult CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                            D3dTexture** out) override;
    D3dResult CreateCubeTexture(u32 edge, u32 levels, u32 usage, u32 format, u32 pool, D3dCubeTexture** out) override;
    D3dResult CreateVertexBuffer(u32 bytes, u32 usage, u32 fvf, u32 pool, D3dVertexBuffer** out) override;
    D3dResult CreateIndexBuffer(u32 bytes, u32 usage, u32 format, u32 pool, D3dIndexBuffer** out) override;
    D3dResult CreateVertexDeclaration(const D3dVertexElement* elements, D3dVertexDeclaration** out) override;
    D3dResult CreateVertexShader(const u32* code, u32 codeWords, D3dVertexShader** out) override;
    D3dResult CreatePixelShader(const u32* code, u32 codeWords, D3dPixelShader** out) override;
    D3dResult SetRenderState(u32 state, u32 value) override;
    D3dResult SetTextureStageState(u32 stage, u32 type, u32 value) override;
    D3dResult SetSamplerState(u32 sampler, u32 type, u32 value) override;
    D3dResult SetMaterial(const D3dMaterial* material) override;
    D3dResult SetViewport(const D3dViewport* viewport) override;
    D3dResult SetTexture(u32 stage, D3dBaseTexture* texture) override;
    D3dResult SetFVF(u32 fvf) override;
    D3dResult SetVertexDeclaration(D3dVertexDeclaration* declaration) override;
    D3dResult SetStreamSource(u32 stream, D3dVertexBuffer* buffer, u32 offset, u32 stride) override;
    D3dResult SetIndices(D3dIndexBuffer* buffer) override;
    D3dResult SetVertexShader(D3dVertexShader* shader) override;
    D3dResult SetPixelShader(D3dPixelShader* shader) override;
    D3dResult SetVertexShaderConstantF(u32 start, const float* values, u32 registers) override;
    D3dResult SetPixelShaderConstantF(u32 start, const float* values, u32 registers) override;
    D3dResult DrawPrimitive(u32 type, u32 startVertex, u32 primitives) override;
    D3dResult DrawIndexedPrimitive(u32 type, i32 baseVertex, u32 minIndex, u32 vertices, u32 startIndex,
                                   u32 primitives) override;
    D3dResult DrawPrimitiveUP(u32 type, u32 primitives, const void* vertices, u32 stride) override;

    // An object that goes away leaves every binding.
    void Forget(const Obj* object);
    const FakeD3dAdapter& Adapter() const;
    // The surfaces that follow the presentation settings; the state a Reset sets.
    void MakeSwapSurfaces();
    void DefaultState();
    // A multisample type and quality the adapter takes.
    bool MultiSampleOk(u32 type, u32 quality) const;
    bool FormatOk(u32 usage, u32 resourceType, u32 format) const;

    u32 adapter, deviceType, behavior;
    D3dPresentParams params;
    FakeSurface* backBuffer = nullptr;
    FakeSurface* autoDepth = nullptr;
    FakeSurface* renderTarget = nullptr;
    FakeSurface* depth = nullptr;
    u32 renderStates[FAKE_D3D_RENDER_STATES] = {};
    Obj* textures[FAKE_D3D_STAGES] = {};
    StreamBinding streams[FAKE_D3D_STREAMS];
    FakeIb* indices = nullptr;
    FakeDecl* declaration = nullptr;
    FakeVs* vertexShader = nullptr;
    FakePs* pixelShader = nullptr;
    u32 fvf = 0;
    D3dViewport viewport = {};
    D3dMaterial material = {};
    D3dGammaRamp gamma = {};
    bool inScene = false;
    u32 dialogBoxMode = 0;
};

// The adapter's answers that the Direct3D object and the device share.
bool FormatSupported(const FakeD3dAdapter& adapter, u32 usage, u32 resourceType, u32 format);
bool MultiSampleSupported(const FakeD3dAdapter& adapter, u32 type, u32 quality);
D3dResult CheckPresent(const FakeD3dAdapter& adapter, const D3dPresentParams& params);
// The bytes of the back buffer and depth surface that settings make.
u64 SwapBytes(const D3dPresentParams& params);

// The script's state that the header does not show, with the objects alive
// by the interface pointer the program holds.
struct ScriptedCall {
    u32 failLeft = 0;
    D3dResult failCode = D3D_OK;
    u32 throwLeft = 0;
};
struct State {
    ScriptedCall scripted[Fn_Count];
    u32 next[(u32)Kind::Count] = {};
    std::unordered_map<const void*, Obj*> objects;
    FakeDevice* current = nullptr;
    std::vector<FakeD3dUpDraw> upDraws;
    bool tearing = false;  // FakeD3dReset deletes everything at once
    u64 held = 0;          // bytes held by every object
};
// Never destroyed, so that objects released at process exit still find them.
extern FakeD3d9& g_fake;
inline FakeD3d9& F() {
    return g_fake;
}
extern State& g_state;
inline State& S() {
    return g_state;
}

// The counting path stays inline: a count, a flag and the script's slot.
inline Call::Call(const char* self, Fn fn) : logs(!g_fake.countingOnly), fn_(fn) {
    ++g_fake.counts.byCall[fn];
    if (logs)
        Begin(self);
}
inline D3dResult Call::Scripted() {
    const ScriptedCall& s = g_state.scripted[fn_];
    return s.throwLeft | s.failLeft ? ScriptedNow() : D3D_OK;
}

Obj* Find(const void* iface);
template <class T>
T* FindAs(const void* iface, Kind kind) {
    Obj* o = iface ? Find(iface) : nullptr;
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
const char* NameOf(const void* iface);  // "null" for none, "#stale" for a pointer the fake does not know
FakeSurface* SurfaceOf(const void* iface);
// The texture or cube behind a base texture pointer.
Obj* BaseTextureOf(const void* iface);

}  // namespace FakeD3dInt
