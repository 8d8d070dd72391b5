// The scripted Direct3D 9: the script, the log and counts of calls, and the
// objects' base. The libraries and the Direct3D object with its adapters are
// FakeD3d9Adapters.cpp; the device FakeD3d9Device.cpp and FakeD3d9Draw.cpp;
// its resources FakeD3d9Resources.cpp.
#include "Fakes/FakeD3d9.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Fakes/FakeD3d9Int.h"

using namespace FakeD3dInt;

namespace {

// Ties a call's name, as tests write it, to whether it has a result that can be scripted to fail.
// FakeD3dFailNext refuses names whose canFail is false, while FakeD3dThrowNext takes both kinds.
struct FnInfo {
    const char* name;
    bool canFail;
};
// Indexed by Fn, so the entries must stand in the order of that enum. The macro turns each entry's
// name into text, which serves for looking calls up and for writing them in the log.
constexpr FnInfo FNS[] = {
#define FAKE_D3D_INFO(name, canFail) {#name, canFail != 0},
    FAKE_D3D_FNS(FAKE_D3D_INFO)
#undef FAKE_D3D_INFO
};

// The match is exact and case-sensitive, and -1 means that no call has the name.
i32 FnFind(const std::string& name) {
    for (u32 i = 0; i < Fn_Count; ++i)
        if (name == FNS[i].name)
            return (i32)i;
    return -1;
}

// A misspelt name stops the test here, because a script set for an unknown call would otherwise do
// nothing unnoticed. The cast relies on ErrFatal not returning, as -1 is no valid index.
Fn FnNamed(const std::string& name) {
    const i32 fn = FnFind(name);
    if (fn < 0)
        ErrFatal(("FakeD3d9: no call named " + name).c_str(), __FILE__, __LINE__);
    return (Fn)fn;
}

// Carried by every D3dException that Raise throws.
constexpr u32 FAULT_CODE = 0xC0000005;

}  // namespace

// --- the parts shared by the fake's sources ---
namespace FakeD3dInt {

// Both are allocated once and never deleted, so no destructor runs for them at exit and static
// objects that end late can still reach them. FakeD3dReset assigns to them in place, which keeps
// these references valid.
FakeD3d9& g_fake = *new FakeD3d9();
State& g_state = *new State();

// Starts the line with "#dev1.Present" for an object's call, or with the bare call name when self
// is null, as the library functions pass it.
void Call::Begin(const char* self) {
    if (self) {
        line_ = self;
        line_ += '.';
    }
    line_ += FNS[fn_].name;
}

// Only a failure adds its result; a success ends after the arguments and outputs. The line is
// moved into the log, so nothing may be appended to it afterwards.
void Call::Finish() {
    if (D3dFailed(result_)) {
        line_ += " = ";
        line_ += ResultName(result_);
    }
    F().log.push_back(std::move(line_));
}

namespace {
// Formats into the stack buffer first and repeats the work on the heap only when the text does not
// fit. A negative answer from vsnprintf is a formatting error and adds nothing.
void Append(std::string& line, const char* format, va_list list) {
    char text[512];
    // The first vsnprintf uses up list, so the second pass needs its own copy.
    va_list copy;
    va_copy(copy, list);
    const int n = std::vsnprintf(text, sizeof(text), format, list);
    if (n >= 0 && (size_t)n < sizeof(text)) {
        line += text;
    } else if (n > 0) {
        // For a text of 600 characters n is 600: the string gets 601 bytes because vsnprintf also
        // writes a terminator, and the resize then cuts that byte off again.
        std::string big((size_t)n + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, copy);
        big.resize((size_t)n);
        line += big;
    }
    va_end(copy);
}
}  // namespace

void Call::Args(const char* format, ...) {
    if (!logs)
        return;
    // A format that brings its own leading space gets no second one, as with the quoted rows of
    // D3dGdiTextRows.
    if (format[0] != ' ')
        line_ += ' ';
    va_list list;
    va_start(list, format);
    Append(line_, format, list);
    va_end(list);
}

void Call::Out(const char* format, ...) {
    if (!logs)
        return;
    // The first output of a call is set off by an arrow and later ones by a space, so two outputs
    // read "-> a b".
    line_ += out_ ? " " : " -> ";
    out_ = true;
    va_list list;
    va_start(list, format);
    Append(line_, format, list);
    va_end(list);
}

// Writes the line itself, since the throw leaves the call before it can give a result. It throws
// in counting mode too, only without a line.
void Call::Raise() {
    if (logs) {
        line_ += " = EXCEPTION";
        F().log.push_back(std::move(line_));
        // The line has been moved away, so nothing may be added or logged for this call any more.
        logs = false;
    }
    throw D3dException{FAULT_CODE};
}

// Uses up one scripted throw or failure of this call. Throws go first: with one throw and two
// failures set, the first call raises, the next two return failCode and the fourth returns D3D_OK.
D3dResult Call::ScriptedNow() {
    ScriptedCall& s = S().scripted[fn_];
    if (s.throwLeft) {
        // Counted down before Raise, which does not return; otherwise each later call would throw
        // as well.
        --s.throwLeft;
        Raise();
    }
    if (s.failLeft) {
        --s.failLeft;
        return s.failCode;
    }
    return D3D_OK;
}

const char* FormatName(u32 format) {
    switch (format) {
    case D3DFMT_UNKNOWN: return "UNKNOWN";
    case D3DFMT_R8G8B8: return "R8G8B8";
    case D3DFMT_A8R8G8B8: return "A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_X1R5G5B5: return "X1R5G5B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    case D3DFMT_A4R4G4B4: return "A4R4G4B4";
    case D3DFMT_R3G3B2: return "R3G3B2";
    case D3DFMT_A8: return "A8";
    case D3DFMT_A8R3G3B2: return "A8R3G3B2";
    case D3DFMT_X4R4G4B4: return "X4R4G4B4";
    case D3DFMT_G16R16: return "G16R16";
    case D3DFMT_A8P8: return "A8P8";
    case D3DFMT_L8: return "L8";
    case D3DFMT_A8L8: return "A8L8";
    case D3DFMT_A4L4: return "A4L4";
    case D3DFMT_V8U8: return "V8U8";
    case D3DFMT_Q8W8V8U8: return "Q8W8V8U8";
    case D3DFMT_D24S8: return "D24S8";
    case D3DFMT_D16: return "D16";
    case D3DFMT_INDEX16: return "INDEX16";
    case D3DFMT_R32F: return "R32F";
    case D3DFMT_DXT1: return "DXT1";
    case D3DFMT_DXT2: return "DXT2";
    case D3DFMT_DXT3: return "DXT3";
    case D3DFMT_DXT4: return "DXT4";
    case D3DFMT_DXT5: return "DXT5";
    case D3DFMT_INTZ: return "INTZ";
    default: break;
    }
    // Unknown numbers, a few per line.
    static char s_text[8][16];
    static u32 s_next;
    // The eight slots are used in turn, so up to eight unknown formats can stand in one printf
    // call before the first text is overwritten. CheckDepthStencilMatch needs three. The longest
    // text, "fmt" and ten digits, fits the 16 bytes.
    char* text = s_text[s_next++ % 8];
    std::snprintf(text, 16, "fmt%u", format);
    return text;
}

const char* PoolName(u32 pool) {
    return pool == D3DPOOL_DEFAULT     ? "DEFAULT"
           : pool == D3DPOOL_MANAGED   ? "MANAGED"
           : pool == D3DPOOL_SYSTEMMEM ? "SYSTEMMEM"
                                       : "pool?";
}

const char* ResultName(D3dResult result) {
    switch (result) {
    case D3D_E_FAIL: return "E_FAIL";
    case D3D_E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case D3DERR_DEVICELOST: return "DEVICELOST";
    case D3DERR_DEVICENOTRESET: return "DEVICENOTRESET";
    case D3DERR_OUTOFVIDEOMEMORY: return "OUTOFVIDEOMEMORY";
    case D3DERR_DRIVERINTERNALERROR: return "DRIVERINTERNALERROR";
    case D3DERR_NOTAVAILABLE: return "NOTAVAILABLE";
    case D3DERR_INVALIDCALL: return "INVALIDCALL";
    default: break;
    }
    // One shared buffer: the next unknown result overwrites it, so the text must be used at once,
    // as Finish does by appending it.
    static char s_text[16];
    std::snprintf(s_text, sizeof(s_text), "0x%08x", result);
    return s_text;
}

const char* PrimitiveName(u32 type) {
    switch (type) {
    case D3DPT_POINTLIST: return "POINTLIST";
    case D3DPT_LINELIST: return "LINELIST";
    case D3DPT_LINESTRIP: return "LINESTRIP";
    case D3DPT_TRIANGLELIST: return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP: return "TRIANGLESTRIP";
    default: return "PT?";
    }
}

const char* DevTypeName(u32 type) {
    return type == D3DDEVTYPE_HAL ? "HAL" : type == D3DDEVTYPE_REF ? "REF" : type == D3DDEVTYPE_SW ? "SW" : "DEVTYPE?";
}

// The window is written as set or null and not as an address, so the same calls give the same text
// in every run. Text beyond 255 characters is cut off.
std::string ParamsText(const D3dPresentParams& p) {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "{%ux%u %s count=%u ms=%u q=%u swap=%u wnd=%s windowed=%u autoDepth=%u %s flags=0x%x refresh=%u "
                  "interval=0x%x}",
                  p.backBufferWidth, p.backBufferHeight, FormatName(p.backBufferFormat), p.backBufferCount,
                  p.multiSampleType, p.multiSampleQuality, p.swapEffect, p.deviceWindow ? "set" : "null", p.windowed,
                  p.enableAutoDepthStencil, FormatName(p.autoDepthStencilFormat), p.flags, p.fullScreenRefreshRate,
                  p.presentationInterval);
    return text;
}

// --- objects ---
namespace {
// Indexed by Kind. The last prefix ends in an underscore so that the first DDraw7 object,
// "#ddraw7_1", cannot be confused with the 71st DDraw object, "#ddraw71".
constexpr const char* KIND_PREFIX[] = {"#d3d", "#dev", "#tex",  "#cube",   "#surf",  "#vb",    "#ib",
                                       "#decl", "#vs", "#ps",  "#dxgi", "#dxgiad", "#ddraw", "#ddraw7_"};
// Catches a Kind added without a prefix, though not prefixes in the wrong order.
static_assert(sizeof(KIND_PREFIX) / sizeof(KIND_PREFIX[0]) == (u32)Kind::Count);
}  // namespace

// Numbers start at 1 for each kind and are not reused after a release; only FakeD3dReset starts
// them again. An object made by a device takes a reference on it, which the destructor gives back.
Obj::Obj(Kind k, FakeDevice* maker) : kind(k), device(maker) {
    std::snprintf(name, sizeof(name), "%s%u", KIND_PREFIX[(u32)kind], ++S().next[(u32)kind]);
    if (device)
        device->AddRefInner();
}

Obj::~Obj() {
    // During FakeD3dReset the whole State is about to be replaced and the device may already be
    // deleted, so neither may be touched.
    if (S().tearing)
        return;
    S().held -= held;
    S().objects.erase(iface_);
    if (device) {
        // The device must drop its own pointers to this object before the reference goes, because
        // that reference may be its last.
        device->Forget(this);
        device->ReleaseInner();
    }
}

// Adds to the object and to the total alike, so the destructor can take off exactly what this
// object added.
void Obj::Hold(u64 bytes) {
    held += bytes;
    S().held += bytes;
}

// freed is what disappears as the new bytes arrive and must not exceed what is held, or the
// unsigned subtraction wraps. With 200 MB held and 50 MB freed, 100 MB more makes 250 MB and fits
// the 256 MB; filling the limit exactly fits too.
bool MemoryFits(u64 bytes, u64 freed) {
    return S().held - freed + bytes <= FAKE_D3D_MEMORY;
}

// iface must be the interface pointer the code under test receives. With several base classes it
// can differ from the address of Obj, and lookups by any other address would miss.
void Obj::Register(const void* iface) {
    iface_ = iface;
    S().objects[iface] = this;
}

u32 Obj::AddRefCall() {
    Call c(name, Fn_AddRef);
    // Runs before the count changes, so a scripted throw leaves the references as they were.
    c.Scripted();
    ++refs;
    if (c.logs)
        c.Out("%u", refs);
    return refs;
}

u32 Obj::ReleaseCall() {
    Call c(name, Fn_Release);
    c.Scripted();
    ASSERTMSG(refs > 0, "FakeD3d9: Release of an object without references");
    // Worked out and logged before ReleaseInner, which may end the object; no member may be read
    // after that.
    const u32 left = refs - 1;
    if (c.logs)
        c.Out("%u", left);
    ReleaseInner();
    return left;
}

// Drops a reference without a log line or a scripted result, as the fake's own references need.
// What happens at zero is up to Unreferenced.
void Obj::ReleaseInner() {
    ASSERTMSG(refs > 0, "FakeD3d9: Release of an object without references");
    if (--refs == 0)
        Unreferenced();
}

Obj* Find(const void* iface) {
    const auto it = S().objects.find(iface);
    return it == S().objects.end() ? nullptr : it->second;
}

// The pointer is only looked up and never followed, so a released object can still be named: it
// gives "#stale", unless a new object now has the same address.
const char* NameOf(const void* iface) {
    if (!iface)
        return "null";
    const Obj* o = Find(iface);
    return o ? o->name : "#stale";
}

FakeSurface* SurfaceOf(const void* iface) {
    return FindAs<FakeSurface>(iface, Kind::Surface);
}

Obj* BaseTextureOf(const void* iface) {
    Obj* o = iface ? Find(iface) : nullptr;
    return o && (o->kind == Kind::Texture || o->kind == Kind::Cube) ? o : nullptr;
}

}  // namespace FakeD3dInt

// --- the script ---
u64 FakeD3dCounts::operator[](const std::string& call) const {
    return byCall[FnNamed(call)];
}

std::map<std::string, u64> FakeD3dCounts::ByName() const {
    std::map<std::string, u64> out;
    for (u32 i = 0; i < Fn_Count; ++i)
        if (byCall[i])
            out[FNS[i].name] = byCall[i];
    return out;
}

void FakeD3dCounts::clear() {
    std::fill(std::begin(byCall), std::end(byCall), 0);
}

FakeD3d9& FakeD3dGet() {
    return g_fake;
}

void FakeD3dReset() {
    State& s = S();
    // Must be set before the first delete, so that the destructors leave the map and the totals
    // alone.
    s.tearing = true;
    std::vector<Obj*> all;
    for (const auto& [iface, object] : s.objects)
        all.push_back(object);
    // Texture levels are deleted by their textures.
    for (Obj* object : all)
        if (!(object->kind == Kind::Surface && static_cast<FakeSurface*>(object)->container))
            delete object;
    // Also clears tearing, the name numbers and the scripted failures, so it has to come after the
    // deletes.
    s = State();
    F() = FakeD3d9();
}

FakeD3dAdapter FakeD3dCapableAdapter(u32 vendorId, u32 deviceId, u64 driverVersion, const char* description) {
    FakeD3dAdapter a;
    D3dCaps& caps = a.caps;
    caps.deviceType = D3DDEVTYPE_HAL;
    caps.caps2 = D3DCAPS2_FULLSCREENGAMMA;
    caps.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.textureCaps = 0;
    caps.textureFilterCaps = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR;
    caps.cubeTextureFilterCaps = D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR;
    caps.maxAnisotropy = 16;
    caps.maxUserClipPlanes = 6;
    caps.maxTextureBlendStages = 8;
    caps.maxSimultaneousTextures = 8;
    // The low word holds the version, major 3 and minor 0; the high word marks a vertex shader
    // here and a pixel shader in pixelShaderVersion.
    caps.vertexShaderVersion = 0xFFFE0300;
    caps.maxVertexShaderConst = 256;
    caps.pixelShaderVersion = 0xFFFF0300;
    D3dAdapterIdentifier& id = a.identifier;
    std::snprintf(id.driver, sizeof(id.driver), "fake.dll");
    std::snprintf(id.description, sizeof(id.description), "%s", description ? description : "");
    std::snprintf(id.deviceName, sizeof(id.deviceName), "DISPLAY1");
    id.driverVersion = driverVersion;
    id.vendorId = vendorId;
    id.deviceId = deviceId;
    a.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
    a.multiSampleTypes = {2, 4, 8};
    a.nonMaskableQualities = 4;
    a.allFormats = true;
    a.dxgi.vendorId = vendorId;
    a.dxgi.deviceId = deviceId;
    // Copies at most 127 characters, so the last of the 128 stays the zero it was initialised to.
    // The cast to u8 keeps bytes above 0x7F from turning into negative values as they are widened.
    for (u32 i = 0; description && description[i] && i + 1 < 128; ++i)
        a.dxgi.description[i] = (u8)description[i];
    a.dxgi.dedicatedVideoMemory = 0x10000000;
    return a;
}

void FakeD3dFailNext(const std::string& call, u32 count, D3dResult code) {
    const Fn fn = FnNamed(call);
    if (!FNS[fn].canFail)
        ErrFatal(("FakeD3d9: " + call + " has no failure to answer").c_str(), __FILE__, __LINE__);
    // A count of 0 cancels what was scripted and needs no failure code.
    ASSERTMSG(!count || D3dFailed(code), "FakeD3d9: a scripted failure needs a failure code");
    // Replaces the earlier count and does not add to it: asking for 3 and then for 1 fails one
    // call.
    S().scripted[fn].failLeft = count;
    S().scripted[fn].failCode = code;
}

void FakeD3dThrowNext(const std::string& call, u32 count) {
    S().scripted[FnNamed(call)].throwLeft = count;
}

std::vector<std::string> FakeD3dTakeLog() {
    std::vector<std::string> out;
    // The swap hands over the lines without copying them and leaves the log empty.
    out.swap(F().log);
    return out;
}

u32 FakeD3dLiveObjects() {
    u32 count = 0;
    for (const auto& [iface, object] : S().objects)
        count += object->Counted();
    return count;
}

u32 FakeD3dLiveDefaultPool() {
    u32 count = 0;
    // An object that is still registered but has no references left is not counted.
    for (const auto& [iface, object] : S().objects)
        count += object->defaultPool && object->refs > 0;
    return count;
}

FakeD3dPixels FakeD3dBackBuffer() {
    const FakeDevice* device = S().current;
    return device && device->backBuffer ? device->backBuffer->level->Pixels() : FakeD3dPixels{};
}

FakeD3dPixels FakeD3dSurfacePixels(D3dSurface* surface) {
    const FakeSurface* s = SurfaceOf(surface);
    return s ? s->level->Pixels() : FakeD3dPixels{};
}

FakeD3dPixels FakeD3dTexturePixels(D3dBaseTexture* texture, u32 face, u32 level) {
    const Obj* o = BaseTextureOf(texture);
    if (o && o->kind == Kind::Texture) {
        const auto* t = static_cast<const FakeTexture*>(o);
        return face == 0 && level < t->levels.size() ? t->levels[level].Pixels() : FakeD3dPixels{};
    }
    if (o && o->kind == Kind::Cube) {
        const auto* t = static_cast<const FakeCube*>(o);
        // Levels are stored face by face: with 9 levels, level 3 of face 2 is at 2 * 9 + 3 = 21.
        // The level has to be checked by itself, as level 9 of face 2 would land on level 0 of
        // face 3.
        return face < D3DCUBEMAP_FACES && level < t->levelCount ? t->levels[face * t->levelCount + level].Pixels()
                                                                : FakeD3dPixels{};
    }
    return {};
}

std::string FakeD3dName(const void* object) {
    return NameOf(object);
}

u32 FakeD3dRenderState(u32 state) {
    const FakeDevice* device = S().current;
    return device && state < FAKE_D3D_RENDER_STATES ? device->renderStates[state] : 0;
}

D3dViewport FakeD3dViewport() {
    const FakeDevice* device = S().current;
    return device ? device->viewport : D3dViewport{};
}

D3dBaseTexture* FakeD3dBoundTexture(u32 stage) {
    const FakeDevice* device = S().current;
    const Obj* o = device && stage < FAKE_D3D_STAGES ? device->textures[stage] : nullptr;
    if (!o)
        return nullptr;
    // Obj is not the interface, so the pointer has to pass through the concrete class to become a
    // D3dBaseTexture.
    if (o->kind == Kind::Texture)
        return const_cast<FakeTexture*>(static_cast<const FakeTexture*>(o));
    return const_cast<FakeCube*>(static_cast<const FakeCube*>(o));
}

const std::vector<FakeD3dUpDraw>& FakeD3dUpDraws() {
    // Refers to the live list, which grows with later draws and is emptied by FakeD3dReset; copy
    // what must outlast that.
    return S().upDraws;
}
