// The scripted Direct3D 9: the script, the log and counts of calls, the
// libraries, the Direct3D object with its adapters, DXGI, DirectDraw and the
// overlay's text rows. The device and its resources are FakeD3d9Device.cpp
// and FakeD3d9Resources.cpp.
#include "Fakes/FakeD3d9.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Fakes/FakeD3d9Int.h"

using namespace FakeD3dInt;

namespace {

FakeD3d9& F() {
    return FakeD3dGet();
}

struct FnInfo {
    const char* name;
    bool canFail;
};
constexpr FnInfo FNS[] = {
#define FAKE_D3D_INFO(name, canFail) {#name, canFail != 0},
    FAKE_D3D_FNS(FAKE_D3D_INFO)
#undef FAKE_D3D_INFO
};

i32 FnFind(const std::string& name) {
    for (u32 i = 0; i < Fn_Count; ++i)
        if (name == FNS[i].name)
            return (i32)i;
    return -1;
}

Fn FnNamed(const std::string& name) {
    const i32 fn = FnFind(name);
    if (fn < 0)
        ErrFatal(("FakeD3d9: no call named " + name).c_str(), __FILE__, __LINE__);
    return (Fn)fn;
}

constexpr u32 FAULT_CODE = 0xC0000005;

// The three libraries, told apart by address.
char s_d3d9Module, s_dxgiModule, s_ddrawModule;
D3dModule* const D3D9_MODULE = reinterpret_cast<D3dModule*>(&s_d3d9Module);
D3dModule* const DXGI_MODULE = reinterpret_cast<D3dModule*>(&s_dxgiModule);
D3dModule* const DDRAW_MODULE = reinterpret_cast<D3dModule*>(&s_ddrawModule);

const char* ModuleName(D3dModule* module) {
    return module == D3D9_MODULE ? "d3d9" : module == DXGI_MODULE ? "dxgi" : module == DDRAW_MODULE ? "ddraw" : "?";
}

// --- the Direct3D object ---
class FakeD3d final : public D3d9, public Obj {
public:
    FakeD3d() : Obj(Kind::D3d, nullptr) { Register(static_cast<D3d9*>(this)); }
    FAKE_D3D_UNKNOWN

    const FakeD3dAdapter* At(u32 adapter) const {
        return adapter < F().adapters.size() ? &F().adapters[adapter] : nullptr;
    }

    u32 GetAdapterCount() override {
        Call c(name, Fn_GetAdapterCount);
        const u32 count = c.Scripted() ? 0 : (u32)F().adapters.size();
        if (c.logs)
            c.Out("%u", count);
        return count;
    }
    D3dResult GetDeviceCaps(u32 adapter, u32 deviceType, D3dCaps* caps) override {
        Call c(name, Fn_GetDeviceCaps);
        if (c.logs)
            c.Args("%u %s", adapter, DevTypeName(deviceType));
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a || !caps)
            return c.End(D3DERR_INVALIDCALL);
        *caps = a->caps;
        caps->adapterOrdinal = adapter;
        return D3D_OK;
    }
    D3dResult GetAdapterIdentifier(u32 adapter, u32 flags, D3dAdapterIdentifier* out) override {
        Call c(name, Fn_GetAdapterIdentifier);
        if (c.logs)
            c.Args("%u 0x%x", adapter, flags);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a || !out)
            return c.End(D3DERR_INVALIDCALL);
        *out = a->identifier;
        return D3D_OK;
    }
    D3dResult CheckDeviceMultiSampleType(u32 adapter, u32 deviceType, u32 surfaceFormat, u32 windowed, u32 type,
                                         u32* qualityLevels) override {
        Call c(name, Fn_CheckDeviceMultiSampleType);
        if (c.logs)
            c.Args("%u %s %s %u %u", adapter, DevTypeName(deviceType), FormatName(surfaceFormat), windowed, type);
        if (qualityLevels)
            *qualityLevels = 0;
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a)
            return c.End(D3DERR_INVALIDCALL);
        u32 levels = 0;
        if (type == D3DMULTISAMPLE_NONE)
            levels = 1;
        else if (type == D3DMULTISAMPLE_NONMASKABLE)
            levels = a->nonMaskableQualities;
        else if (std::find(a->multiSampleTypes.begin(), a->multiSampleTypes.end(), type) != a->multiSampleTypes.end())
            levels = 1;
        if (!levels)
            return c.End(D3DERR_NOTAVAILABLE);
        if (qualityLevels) {
            *qualityLevels = levels;
            if (c.logs)
                c.Out("%u", levels);
        }
        return D3D_OK;
    }
    static u32 ModeFormat(const D3dDisplayMode& mode) { return mode.format ? mode.format : D3DFMT_X8R8G8B8; }
    u32 GetAdapterModeCount(u32 adapter, u32 format) override {
        Call c(name, Fn_GetAdapterModeCount);
        u32 count = 0;
        const FakeD3dAdapter* a = At(adapter);
        if (!c.Scripted() && a)
            for (const D3dDisplayMode& mode : a->modes)
                count += ModeFormat(mode) == format;
        if (c.logs) {
            c.Args("%u %s", adapter, FormatName(format));
            c.Out("%u", count);
        }
        return count;
    }
    D3dResult EnumAdapterModes(u32 adapter, u32 format, u32 mode, D3dDisplayMode* out) override {
        Call c(name, Fn_EnumAdapterModes);
        if (c.logs)
            c.Args("%u %s %u", adapter, FormatName(format), mode);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a || !out)
            return c.End(D3DERR_INVALIDCALL);
        u32 seen = 0;
        for (const D3dDisplayMode& m : a->modes) {
            if (ModeFormat(m) != format || seen++ != mode)
                continue;
            *out = m;
            out->format = ModeFormat(m);
            if (c.logs)
                c.Out("%ux%u %u", m.width, m.height, m.refreshRate);
            return D3D_OK;
        }
        return c.End(D3DERR_INVALIDCALL);
    }
    D3dResult GetAdapterDisplayMode(u32 adapter, D3dDisplayMode* out) override {
        Call c(name, Fn_GetAdapterDisplayMode);
        if (c.logs)
            c.Args("%u", adapter);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a || !out)
            return c.End(D3DERR_INVALIDCALL);
        *out = a->desktop;
        if (c.logs)
            c.Out("%ux%u %u %s", out->width, out->height, out->refreshRate, FormatName(out->format));
        return D3D_OK;
    }
    D3dResult CheckDeviceFormat(u32 adapter, u32 deviceType, u32 adapterFormat, u32 usage, u32 resourceType,
                                u32 format) override {
        Call c(name, Fn_CheckDeviceFormat);
        if (c.logs)
            c.Args("%u %s %s 0x%x %s %s", adapter, DevTypeName(deviceType), FormatName(adapterFormat), usage,
                   resourceType == D3DRTYPE_SURFACE   ? "SURFACE"
                   : resourceType == D3DRTYPE_TEXTURE ? "TEXTURE"
                   : resourceType == D3DRTYPE_CUBETEXTURE ? "CUBETEXTURE"
                                                          : "?",
                   FormatName(format));
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a)
            return c.End(D3DERR_INVALIDCALL);
        return c.End(FormatSupported(*a, usage, resourceType, format) ? D3D_OK : D3DERR_NOTAVAILABLE);
    }
    D3dResult CheckDepthStencilMatch(u32 adapter, u32 deviceType, u32 adapterFormat, u32 renderTargetFormat,
                                     u32 depthFormat) override {
        Call c(name, Fn_CheckDepthStencilMatch);
        if (c.logs)
            c.Args("%u %s %s %s %s", adapter, DevTypeName(deviceType), FormatName(adapterFormat),
                   FormatName(renderTargetFormat), FormatName(depthFormat));
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a)
            return c.End(D3DERR_INVALIDCALL);
        return c.End(a->depthStencilMatch ? D3D_OK : D3DERR_NOTAVAILABLE);
    }
    D3dResult CreateDevice(u32 adapter, u32 deviceType, OsHwnd focusWindow, u32 behaviorFlags,
                           D3dPresentParams* params, D3dDevice** out) override;
};

// The presentation settings and behaviour a device can be made with.
D3dResult CheckDevice(const FakeD3dAdapter& a, u32 deviceType, u32 behavior, const D3dPresentParams& p) {
    if (a.caps.deviceType != deviceType)
        return D3DERR_NOTAVAILABLE;
    const u32 vp = behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING);
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if ((behavior & D3DCREATE_PUREDEVICE) && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if (vp == D3DCREATE_HARDWARE_VERTEXPROCESSING && !(a.caps.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return D3DERR_NOTAVAILABLE;
    return CheckPresent(a, p);
}

D3dResult FakeD3d::CreateDevice(u32 adapter, u32 deviceType, OsHwnd focusWindow, u32 behaviorFlags,
                                D3dPresentParams* params, D3dDevice** out) {
    Call c(name, Fn_CreateDevice);
    if (c.logs)
        c.Args("%u %s %s 0x%x %s", adapter, DevTypeName(deviceType), focusWindow ? "wnd" : "null", behaviorFlags,
               params ? ParamsText(*params).c_str() : "null");
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    const FakeD3dAdapter* a = At(adapter);
    if (!a || !params || !out)
        return c.End(D3DERR_INVALIDCALL);
    if (const D3dResult r = CheckDevice(*a, deviceType, behaviorFlags, *params))
        return c.End(r);
    auto* made = new FakeDevice(adapter, deviceType, behaviorFlags, *params);
    *out = made;
    if (c.logs)
        c.Out("%s", made->name);
    return D3D_OK;
}

// --- DXGI ---
class FakeDxgiAdapter final : public DxgiAdapter, public Obj {
public:
    explicit FakeDxgiAdapter(u32 adapterIndex) : Obj(Kind::DxgiAdapter, nullptr), index(adapterIndex) {
        Register(static_cast<DxgiAdapter*>(this));
    }
    FAKE_D3D_UNKNOWN
    D3dResult GetDesc(DxgiAdapterDesc* desc) override {
        Call c(name, Fn_GetDesc);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        if (!desc || index >= F().adapters.size())
            return c.End(D3DERR_INVALIDCALL);
        *desc = F().adapters[index].dxgi;
        if (c.logs)
            c.Out("0x%04x:0x%04x %llu %llu %llu", desc->vendorId, desc->deviceId,
                  (unsigned long long)desc->dedicatedVideoMemory, (unsigned long long)desc->dedicatedSystemMemory,
                  (unsigned long long)desc->sharedSystemMemory);
        return D3D_OK;
    }
    u32 index;
};

class FakeDxgi final : public DxgiFactory, public Obj {
public:
    FakeDxgi() : Obj(Kind::Dxgi, nullptr) { Register(static_cast<DxgiFactory*>(this)); }
    FAKE_D3D_UNKNOWN
    D3dResult EnumAdapters(u32 index, DxgiAdapter** out) override {
        Call c(name, Fn_EnumAdapters);
        if (c.logs)
            c.Args("%u", index);
        if (out)
            *out = nullptr;
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        if (!out)
            return c.End(D3DERR_INVALIDCALL);
        if (index >= F().adapters.size() || !F().adapters[index].hasDxgi)
            return c.End(D3DERR_NOTAVAILABLE);
        auto* adapter = new FakeDxgiAdapter(index);
        *out = adapter;
        if (c.logs)
            c.Out("%s", adapter->name);
        return D3D_OK;
    }
};

// --- DirectDraw ---
class FakeDDraw7 final : public DDraw7, public Obj {
public:
    FakeDDraw7() : Obj(Kind::DDraw7, nullptr) { Register(static_cast<DDraw7*>(this)); }
    FAKE_D3D_UNKNOWN
    D3dResult GetAvailableVidMem(u32 surfaceCaps, u32* total, u32* free) override {
        Call c(name, Fn_GetAvailableVidMem);
        if (c.logs)
            c.Args("0x%x", surfaceCaps);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        if (total)
            *total = F().ddrawTotal;
        if (free)
            *free = F().ddrawTotal;
        if (c.logs)
            c.Out("%u", F().ddrawTotal);
        return D3D_OK;
    }
};

class FakeDDraw final : public DDraw, public Obj {
public:
    FakeDDraw() : Obj(Kind::DDraw, nullptr) { Register(static_cast<DDraw*>(this)); }
    FAKE_D3D_UNKNOWN
    D3dResult QueryDraw7(DDraw7** out) override {
        Call c(name, Fn_QueryDraw7);
        if (out)
            *out = nullptr;
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        if (!out)
            return c.End(D3DERR_INVALIDCALL);
        auto* draw7 = new FakeDDraw7();
        *out = draw7;
        if (c.logs)
            c.Out("%s", draw7->name);
        return D3D_OK;
    }
};

// --- the libraries' entry points ---
D3d9* Direct3DCreate9(u32 sdkVersion) {
    Call c(nullptr, Fn_Direct3DCreate9);
    if (c.logs)
        c.Args("%u", sdkVersion);
    if (c.Scripted())
        return nullptr;
    if (F().create == FakeD3dCreate::Throws)
        c.Raise();
    if (F().create == FakeD3dCreate::ReturnsNull || sdkVersion != D3D_SDK_VERSION) {
        if (c.logs)
            c.Out("null");
        return nullptr;
    }
    auto* d3d = new FakeD3d();
    if (c.logs)
        c.Out("%s", d3d->name);
    return d3d;
}

D3dResult CreateDxgiFactory(DxgiFactory** out) {
    Call c(nullptr, Fn_CreateDXGIFactory);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out)
        return c.End(D3DERR_INVALIDCALL);
    if (D3dFailed(F().dxgiCreateResult))
        return c.End(F().dxgiCreateResult);
    auto* factory = new FakeDxgi();
    *out = factory;
    if (c.logs)
        c.Out("%s", factory->name);
    return D3D_OK;
}

D3dResult DirectDrawCreate(DDraw** out) {
    Call c(nullptr, Fn_DirectDrawCreate);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out)
        return c.End(D3DERR_INVALIDCALL);
    if (D3dFailed(F().ddrawCreateResult))
        return c.End(F().ddrawCreateResult);
    auto* draw = new FakeDDraw();
    *out = draw;
    if (c.logs)
        c.Out("%s", draw->name);
    return D3D_OK;
}

D3dModule* Load(Fn fn, bool present, D3dModule* module) {
    Call c(nullptr, fn);
    const bool loads = !c.Scripted() && present;
    if (c.logs)
        c.Out("%s", loads ? ModuleName(module) : "null");
    if (!loads)
        return nullptr;
    ++F().loads;
    return module;
}

void CheckModule(D3dModule* module, D3dModule* expected, const char* text) {
    if (module != expected)
        ErrFatal(text, __FILE__, __LINE__);
}

}  // namespace

// --- the layer's free functions ---
D3dModule* D3d9Load() {
    return Load(Fn_D3d9Load, F().d3d9Library, D3D9_MODULE);
}

D3dModule* DxgiLoad() {
    return Load(Fn_DxgiLoad, F().dxgiLibrary, DXGI_MODULE);
}

D3dModule* DDrawLoad() {
    return Load(Fn_DDrawLoad, F().ddrawLibrary, DDRAW_MODULE);
}

void D3dUnload(D3dModule* module) {
    Call c(nullptr, Fn_D3dUnload);
    if (c.logs)
        c.Args("%s", ModuleName(module));
    c.Scripted();
    if (module != D3D9_MODULE && module != DXGI_MODULE && module != DDRAW_MODULE)
        ErrFatal("FakeD3d9: D3dUnload of a library that was not loaded", __FILE__, __LINE__);
    ASSERTMSG(F().loads > 0, "FakeD3d9: D3dUnload more often than a library was loaded");
    --F().loads;
}

FDirect3DCreate9 D3d9GetCreate(D3dModule* module) {
    CheckModule(module, D3D9_MODULE, "FakeD3d9: D3d9GetCreate without D3d9Load");
    Call c(nullptr, Fn_D3d9GetCreate);
    const bool has = !c.Scripted() && F().create != FakeD3dCreate::Missing;
    if (c.logs)
        c.Out("%s", has ? "Direct3DCreate9" : "null");
    return has ? Direct3DCreate9 : nullptr;
}

FCreateDxgiFactory DxgiGetCreateFactory(D3dModule* module) {
    CheckModule(module, DXGI_MODULE, "FakeD3d9: DxgiGetCreateFactory without DxgiLoad");
    Call c(nullptr, Fn_DxgiGetCreateFactory);
    const bool has = !c.Scripted() && F().dxgiEntry;
    if (c.logs)
        c.Out("%s", has ? "CreateDXGIFactory" : "null");
    return has ? CreateDxgiFactory : nullptr;
}

FDirectDrawCreate DDrawGetCreate(D3dModule* module) {
    CheckModule(module, DDRAW_MODULE, "FakeD3d9: DDrawGetCreate without DDrawLoad");
    Call c(nullptr, Fn_DDrawGetCreate);
    const bool has = !c.Scripted();
    if (c.logs)
        c.Out("%s", has ? "DirectDrawCreate" : "null");
    return has ? DirectDrawCreate : nullptr;
}

u32 D3dGetVersion() {
    Call c(nullptr, Fn_D3dGetVersion);
    c.Scripted();
    if (c.logs)
        c.Out("0x%04x", F().versionWord);
    return F().versionWord;
}

bool D3dGdiTextRows(const char16_t* const* rows, u32 rowCount, u32 width, u32 height, u32* pixels) {
    Call c(nullptr, Fn_D3dGdiTextRows);
    if (c.logs) {
        c.Args("%u %ux%u", rowCount, width, height);
        for (u32 r = 0; rows && r < rowCount; ++r) {
            std::string text;
            for (const char16_t* p = rows[r]; p && *p; ++p)
                text += *p < 0x80 ? (char)*p : '?';
            c.Args(" \"%s\"", text.c_str());
        }
    }
    if (pixels)
        std::fill(pixels, pixels + (size_t)width * height, 0u);
    if (c.Scripted() || !F().gdiWorks || !pixels || (rowCount && !rows)) {
        if (c.logs)
            c.Out("false");
        return false;
    }
    std::vector<std::u16string> drawn;
    for (u32 r = 0; r < rowCount; ++r) {
        drawn.emplace_back(rows[r] ? rows[r] : u"");
        const std::u16string& text = drawn.back();
        for (u32 i = 0; i < text.size(); ++i)
            for (u32 y = 16 * r; y < 16 * r + 16 && y < height; ++y)
                for (u32 x = 8 * i; x < 8 * i + 8 && x < width; ++x)
                    pixels[(size_t)y * width + x] = 0x00FF0000;
    }
    F().textRows.push_back(std::move(drawn));
    return true;
}

// --- the parts shared by the fake's sources ---
namespace FakeD3dInt {

State& S() {
    static State s_state;
    return s_state;
}

Call::Call(const char* self, Fn fn) : logs(!F().countingOnly), fn_(fn) {
    ++F().counts.byCall[fn];
    if (logs) {
        if (self) {
            line_ = self;
            line_ += '.';
        }
        line_ += FNS[fn].name;
    }
}

Call::~Call() {
    if (!logs)
        return;
    if (D3dFailed(result_)) {
        line_ += " = ";
        line_ += ResultName(result_);
    }
    F().log.push_back(std::move(line_));
}

namespace {
void Append(std::string& line, const char* format, va_list list) {
    char text[512];
    va_list copy;
    va_copy(copy, list);
    const int n = std::vsnprintf(text, sizeof(text), format, list);
    if (n >= 0 && (size_t)n < sizeof(text)) {
        line += text;
    } else if (n > 0) {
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
    line_ += out_ ? " " : " -> ";
    out_ = true;
    va_list list;
    va_start(list, format);
    Append(line_, format, list);
    va_end(list);
}

void Call::Raise() {
    if (logs) {
        line_ += " = EXCEPTION";
        F().log.push_back(std::move(line_));
        logs = false;
    }
    throw D3dException{FAULT_CODE};
}

D3dResult Call::Scripted() {
    ScriptedCall& s = S().scripted[fn_];
    if (s.throwLeft) {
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
constexpr const char* KIND_PREFIX[] = {"#d3d", "#dev", "#tex",  "#cube",   "#surf",  "#vb",    "#ib",
                                       "#decl", "#vs", "#ps",  "#dxgi", "#dxgiad", "#ddraw", "#ddraw7_"};
static_assert(sizeof(KIND_PREFIX) / sizeof(KIND_PREFIX[0]) == (u32)Kind::Count);
}  // namespace

Obj::Obj(Kind k, FakeDevice* maker) : kind(k), device(maker) {
    std::snprintf(name, sizeof(name), "%s%u", KIND_PREFIX[(u32)kind], ++S().next[(u32)kind]);
    if (device)
        device->AddRefInner();
}

Obj::~Obj() {
    if (S().tearing)
        return;
    S().objects.erase(iface_);
    if (device) {
        device->Forget(this);
        device->ReleaseInner();
    }
}

void Obj::Register(const void* iface) {
    iface_ = iface;
    S().objects[iface] = this;
}

u32 Obj::AddRefCall() {
    Call c(name, Fn_AddRef);
    ++refs;
    if (c.logs)
        c.Out("%u", refs);
    return refs;
}

u32 Obj::ReleaseCall() {
    Call c(name, Fn_Release);
    ASSERTMSG(refs > 0, "FakeD3d9: Release of an object without references");
    const u32 left = refs - 1;
    if (c.logs)
        c.Out("%u", left);
    ReleaseInner();
    return left;
}

void Obj::ReleaseInner() {
    ASSERTMSG(refs > 0, "FakeD3d9: Release of an object without references");
    if (--refs == 0)
        Unreferenced();
}

Obj* Find(const void* iface) {
    const auto it = S().objects.find(iface);
    return it == S().objects.end() ? nullptr : it->second;
}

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

void FakeD3dCounts::Clear() {
    std::fill(std::begin(byCall), std::end(byCall), 0);
}

FakeD3d9& FakeD3dGet() {
    static FakeD3d9 s_fake;
    return s_fake;
}

void FakeD3dReset() {
    State& s = S();
    s.tearing = true;
    std::vector<Obj*> all;
    for (const auto& [iface, object] : s.objects)
        all.push_back(object);
    // Texture levels are deleted by their textures.
    for (Obj* object : all)
        if (!(object->kind == Kind::Surface && static_cast<FakeSurface*>(object)->container))
            delete object;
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
    for (u32 i = 0; description && description[i] && i + 1 < 128; ++i)
        a.dxgi.description[i] = (u8)description[i];
    a.dxgi.dedicatedVideoMemory = 0x10000000;
    return a;
}

void FakeD3dFailNext(const std::string& call, u32 count, D3dResult code) {
    const Fn fn = FnNamed(call);
    if (!FNS[fn].canFail)
        ErrFatal(("FakeD3d9: " + call + " has no failure to answer").c_str(), __FILE__, __LINE__);
    ASSERTMSG(!count || D3dFailed(code), "FakeD3d9: a scripted failure needs a failure code");
    S().scripted[fn].failLeft = count;
    S().scripted[fn].failCode = code;
}

void FakeD3dThrowNext(const std::string& call, u32 count) {
    S().scripted[FnNamed(call)].throwLeft = count;
}

std::vector<std::string> FakeD3dTakeLog() {
    std::vector<std::string> out;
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

D3dBaseTexture* FakeD3dBoundTexture(u32 stage) {
    const FakeDevice* device = S().current;
    const Obj* o = device && stage < FAKE_D3D_STAGES ? device->textures[stage] : nullptr;
    if (!o)
        return nullptr;
    if (o->kind == Kind::Texture)
        return const_cast<FakeTexture*>(static_cast<const FakeTexture*>(o));
    return const_cast<FakeCube*>(static_cast<const FakeCube*>(o));
}

const std::vector<FakeD3dUpDraw>& FakeD3dUpDraws() {
    return S().upDraws;
}
