// The fake's libraries and what they make: the Direct3D object with its
// scripted adapters, DXGI's adapter descriptions, DirectDraw's memory figure,
// the version word and the overlay's text rows.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Fakes/FakeD3d9Int.h"

using namespace FakeD3dInt;

namespace {

// The three libraries, told apart by address.
char s_d3d9Module, s_dxgiModule, s_ddrawModule;
// These handles are only compared. No D3dModule lies behind them, so they must never be
// dereferenced.
D3dModule* const D3D9_MODULE = reinterpret_cast<D3dModule*>(&s_d3d9Module);
D3dModule* const DXGI_MODULE = reinterpret_cast<D3dModule*>(&s_dxgiModule);
D3dModule* const DDRAW_MODULE = reinterpret_cast<D3dModule*>(&s_ddrawModule);

// Answers "?" for a foreign handle, so D3dUnload can put it in its line before it rejects it.
const char* ModuleName(D3dModule* module) {
    return module == D3D9_MODULE ? "d3d9" : module == DXGI_MODULE ? "dxgi" : module == DDRAW_MODULE ? "ddraw" : "?";
}

// --- the Direct3D object ---
class FakeD3d final : public D3d9, public Obj {
public:
    // Registered under its D3d9 base, the pointer Direct3DCreate9 hands out. It belongs to no
    // device, hence the null maker.
    FakeD3d() : Obj(Kind::D3d, nullptr) { Register(static_cast<D3d9*>(this)); }
    FAKE_D3D_UNKNOWN

    const FakeD3dAdapter* At(u32 adapter) const {
        // Looks in the script at each call, so a test may change the adapters while the object
        // lives. The pointer holds only until the list changes.
        return adapter < F().adapters.size() ? &F().adapters[adapter] : nullptr;
    }

    u32 GetAdapterCount() override {
        Call c(name, Fn_GetAdapterCount);
        // A scripted failure has no result to travel in here, so it shows as a count of 0.
        const u32 count = c.Scripted() ? 0 : (u32)F().adapters.size();
        if (c.logs)
            c.Out("%u", count);
        return count;
    }
    D3dResult GetDeviceCaps(u32 adapter, u32 deviceType, D3dCaps* caps) override {
        Call c(name, Fn_GetDeviceCaps);
        // The arguments are written before the script is asked, so that a failing or throwing call
        // still shows them.
        if (c.logs)
            c.Args("%u %s", adapter, DevTypeName(deviceType));
        // D3D_OK is zero, so the branch is taken just for a scripted failure. The script comes
        // before the argument checks and is therefore used up even by a call that would have been
        // refused anyway.
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a || !caps)
            return c.End(D3DERR_INVALIDCALL);
        *caps = a->caps;
        // The ordinal follows the index asked for, whatever the scripted caps hold, so one set of
        // caps can serve several adapters.
        caps->adapterOrdinal = adapter;
        return D3D_OK;
    }
    D3dResult GetAdapterIdentifier(u32 adapter, u32 flags, D3dAdapterIdentifier* out) override {
        Call c(name, Fn_GetAdapterIdentifier);
        if (c.logs)
            c.Args("%u 0x%x", adapter, flags);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        // The flags are logged but change nothing in the answer.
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
        // Cleared ahead of every way out, so a caller that ignores the result reads 0 levels and
        // not an old value.
        if (qualityLevels)
            *qualityLevels = 0;
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        const FakeD3dAdapter* a = At(adapter);
        if (!a)
            return c.End(D3DERR_INVALIDCALL);
        // Stays 0 for a type the adapter does not take. With the types 2, 4 and 8 listed, type 4
        // gives 1 level and type 3 is refused; the non-maskable type gives the scripted number,
        // where 4 allows qualities 0 to 3. The surface format and windowed play no part.
        u32 levels = 0;
        if (type == D3DMULTISAMPLE_NONE)
            levels = 1;
        else if (type == D3DMULTISAMPLE_NONMASKABLE)
            levels = a->nonMaskableQualities;
        else if (std::find(a->multiSampleTypes.begin(), a->multiSampleTypes.end(), type) != a->multiSampleTypes.end())
            levels = 1;
        if (!levels)
            return c.End(D3DERR_NOTAVAILABLE);
        // The caller may pass null to ask only whether the type is taken.
        if (qualityLevels) {
            *qualityLevels = levels;
            if (c.logs)
                c.Out("%u", levels);
        }
        return D3D_OK;
    }
    // A scripted mode may leave its format at 0 and then counts as X8R8G8B8. Counting and
    // enumerating both go through this, so their numbers agree.
    static u32 ModeFormat(const D3dDisplayMode& mode) { return mode.format ? mode.format : D3DFMT_X8R8G8B8; }
    u32 GetAdapterModeCount(u32 adapter, u32 format) override {
        Call c(name, Fn_GetAdapterModeCount);
        u32 count = 0;
        const FakeD3dAdapter* a = At(adapter);
        // The script is asked first, so a call for an unknown adapter uses up a scripted failure
        // too. Either case leaves the count at 0.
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
            // mode counts only the entries of the wanted format, since seen is not raised when the
            // first test already skips the entry. With the modes X8R8G8B8, R5G6B5 and X8R8G8B8,
            // mode 1 of X8R8G8B8 is the third entry.
            if (ModeFormat(m) != format || seen++ != mode)
                continue;
            *out = m;
            // Fills in the format where the script left it 0, so the caller gets the one it asked
            // for.
            out->format = ModeFormat(m);
            if (c.logs)
                c.Out("%ux%u %u", m.width, m.height, m.refreshRate);
            return D3D_OK;
        }
        // Reached when mode is at or past the count that GetAdapterModeCount gives, including an
        // adapter without such modes.
        return c.End(D3DERR_INVALIDCALL);
    }
    D3dResult GetAdapterDisplayMode(u32 adapter, D3dDisplayMode* out) override {
        Call c(name, Fn_GetAdapterDisplayMode);
        if (c.logs)
            c.Args("%u", adapter);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        // The desktop mode is scripted apart from the mode list and need not appear in it.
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
        // The answer depends on usage, resource type and format alone; the device type and the
        // adapter format are only logged.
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
        // One flag answers for every combination of formats.
        return c.End(a->depthStencilMatch ? D3D_OK : D3DERR_NOTAVAILABLE);
    }
    D3dResult CreateDevice(u32 adapter, u32 deviceType, OsHwnd focusWindow, u32 behaviorFlags,
                           D3dPresentParams* params, D3dDevice** out) override;
};

// The presentation settings and behaviour a device can be made with.
D3dResult CheckDevice(const FakeD3dAdapter& a, u32 deviceType, u32 behavior, const D3dPresentParams& p) {
    if (a.caps.deviceType != deviceType)
        return D3DERR_NOTAVAILABLE;
    // Exactly one of the two bits must be set. With neither, vp is 0, and with both it equals
    // neither constant, so both cases are refused.
    const u32 vp = behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING);
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // A pure device keeps vertex work on the hardware, so it cannot go with software processing.
    if ((behavior & D3DCREATE_PUREDEVICE) && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // The request is well formed but beyond this adapter, hence NOTAVAILABLE where the checks
    // above answer INVALIDCALL.
    if (vp == D3DCREATE_HARDWARE_VERTEXPROCESSING && !(a.caps.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return D3DERR_NOTAVAILABLE;
    if (const D3dResult r = CheckPresent(a, p))
        return r;
    // Nothing is freed in exchange, so the swap chain's bytes must fit beside everything already
    // held.
    return MemoryFits(SwapBytes(p)) ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

D3dResult FakeD3d::CreateDevice(u32 adapter, u32 deviceType, OsHwnd focusWindow, u32 behaviorFlags,
                                D3dPresentParams* params, D3dDevice** out) {
    Call c(name, Fn_CreateDevice);
    if (c.logs)
        c.Args("%u %s %s 0x%x %s", adapter, DevTypeName(deviceType), focusWindow ? "wnd" : "null", behaviorFlags,
               params ? ParamsText(*params).c_str() : "null");
    // Nulled before anything can fail or throw, so the caller never keeps an old pointer.
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    const FakeD3dAdapter* a = At(adapter);
    if (!a || !params || !out)
        return c.End(D3DERR_INVALIDCALL);
    // All refusals come before the device is built, so a failed call leaves no object and uses up
    // no "#dev" number.
    if (const D3dResult r = CheckDevice(*a, deviceType, behaviorFlags, *params))
        return c.End(r);
    // The caller owns the device and ends it through Release.
    auto* made = new FakeDevice(adapter, deviceType, behaviorFlags, *params);
    *out = made;
    if (c.logs)
        c.Out("%s", made->name);
    return D3D_OK;
}

// --- DXGI ---
class FakeDxgiAdapter final : public DxgiAdapter, public Obj {
public:
    // Keeps the index and not a pointer into the script, so changes a test makes to the adapters
    // later show up in GetDesc.
    explicit FakeDxgiAdapter(u32 adapterIndex) : Obj(Kind::DxgiAdapter, nullptr), index(adapterIndex) {
        Register(static_cast<DxgiAdapter*>(this));
    }
    FAKE_D3D_UNKNOWN
    D3dResult GetDesc(DxgiAdapterDesc* desc) override {
        Call c(name, Fn_GetDesc);
        if (const D3dResult r = c.Scripted())
            return c.End(r);
        // The index was valid when the object was made, but the script's list may have shrunk
        // since.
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
        // Indices are those of the Direct3D adapters. Without hasDxgi on adapter 1, index 1 fails
        // while index 2 can still succeed; past the end the answer is the same.
        if (index >= F().adapters.size() || !F().adapters[index].hasDxgi)
            return c.End(D3DERR_NOTAVAILABLE);
        // Each call makes a new object: asking twice for index 0 gives "#dxgiad1" and "#dxgiad2",
        // and each needs its own Release.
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
        // Total and free get the same scripted figure, and either pointer may be null. The surface
        // caps are logged but do not change it.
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
        // A separate object with its own references, so releasing the DDraw object does not
        // release this one.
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
    // The function returns a pointer, so a scripted failure code can only show as null. It is
    // asked for first so that it counts down whatever create says.
    const bool failed = c.Scripted() != D3D_OK;
    // Throws on every call for as long as create says so, unlike FakeD3dThrowNext, which runs out.
    if (F().create == FakeD3dCreate::Throws)
        c.Raise();
    // A version other than D3D_SDK_VERSION gives null as well, whatever the script holds.
    if (failed || F().create == FakeD3dCreate::ReturnsNull || sdkVersion != D3D_SDK_VERSION) {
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
    // This failure runs out after its count; dxgiCreateResult below stands until the test changes
    // it. When both are set, the one with the count answers first.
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
    // The lasting failure, tested after the counted one and before an object exists, so a refused
    // call leaves nothing to release.
    if (D3dFailed(F().ddrawCreateResult))
        return c.End(F().ddrawCreateResult);
    auto* draw = new FakeDDraw();
    *out = draw;
    if (c.logs)
        c.Out("%s", draw->name);
    return D3D_OK;
}

// Shared by the three load functions. present is the script's flag for the library, and a missing
// library looks the same to the caller as a scripted failure: null, with nothing to unload.
D3dModule* Load(Fn fn, bool present, D3dModule* module) {
    Call c(nullptr, fn);
    // The script is asked before present is looked at, so a scripted failure is used up even when
    // the library is absent.
    const bool loads = !c.Scripted() && present;
    if (c.logs)
        c.Out("%s", loads ? ModuleName(module) : "null");
    if (!loads)
        return nullptr;
    // Only a load that worked is counted, and D3dUnload takes it off again. A test can expect 0 at
    // the end.
    ++F().loads;
    return module;
}

// Null is rejected like any foreign handle, so code that goes on after a failed load stops here
// and does not just get a null entry point.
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
    // Unloading has no result, so only a scripted throw matters here; it leaves the count
    // unchanged.
    c.Scripted();
    if (module != D3D9_MODULE && module != DXGI_MODULE && module != DDRAW_MODULE)
        ErrFatal("FakeD3d9: D3dUnload of a library that was not loaded", __FILE__, __LINE__);
    // Keeps the unsigned count from wrapping below 0. It covers the three libraries together.
    ASSERTMSG(F().loads > 0, "FakeD3d9: D3dUnload more often than a library was loaded");
    --F().loads;
}

FDirect3DCreate9 D3d9GetCreate(D3dModule* module) {
    CheckModule(module, D3D9_MODULE, "FakeD3d9: D3d9GetCreate without D3d9Load");
    Call c(nullptr, Fn_D3d9GetCreate);
    // Missing means the library loads without the entry point. The other values of create still
    // hand out the function, and it is that function which then works, returns null or throws.
    const bool has = !c.Scripted() && F().create != FakeD3dCreate::Missing;
    if (c.logs)
        c.Out("%s", has ? "Direct3DCreate9" : "null");
    return has ? Direct3DCreate9 : nullptr;
}

FCreateDxgiFactory DxgiGetCreateFactory(D3dModule* module) {
    CheckModule(module, DXGI_MODULE, "FakeD3d9: DxgiGetCreateFactory without DxgiLoad");
    Call c(nullptr, Fn_DxgiGetCreateFactory);
    // dxgiEntry allows a library that loads but lacks the function, which is a different case from
    // dxgiLibrary being false.
    const bool has = !c.Scripted() && F().dxgiEntry;
    if (c.logs)
        c.Out("%s", has ? "CreateDXGIFactory" : "null");
    return has ? CreateDxgiFactory : nullptr;
}

FDirectDrawCreate DDrawGetCreate(D3dModule* module) {
    CheckModule(module, DDRAW_MODULE, "FakeD3d9: DDrawGetCreate without DDrawLoad");
    Call c(nullptr, Fn_DDrawGetCreate);
    // The script has no lasting flag for this entry point, so only a counted failure makes it
    // null.
    const bool has = !c.Scripted();
    if (c.logs)
        c.Out("%s", has ? "DirectDrawCreate" : "null");
    return has ? DirectDrawCreate : nullptr;
}

u32 D3dGetVersion() {
    Call c(nullptr, Fn_D3dGetVersion);
    // The result is dropped because this call can only throw; the version word is returned in all
    // other cases.
    c.Scripted();
    if (c.logs)
        c.Out("0x%04x", F().versionWord);
    return F().versionWord;
}

bool D3dGdiTextRows(const char16_t* const* rows, u32 rowCount, u32 width, u32 height, u32* pixels) {
    Call c(nullptr, Fn_D3dGdiTextRows);
    if (c.logs) {
        c.Args("%u %ux%u", rowCount, width, height);
        // Logging comes before the arguments are checked, so a null rows, and a null row below,
        // must be tolerated here.
        for (u32 r = 0; rows && r < rowCount; ++r) {
            std::string text;
            // Units from 0x80 up become '?', which keeps the log plain ASCII; a character made of
            // two UTF-16 units gives two of them.
            for (const char16_t* p = rows[r]; p && *p; ++p)
                text += *p < 0x80 ? (char)*p : '?';
            c.Args(" \"%s\"", text.c_str());
        }
    }
    // Cleared even when the call then fails, so no old pixels remain. The width is widened before
    // multiplying, since 65536 x 65536 would wrap to 0 in 32 bits.
    if (pixels)
        std::fill(pixels, pixels + (size_t)width * height, 0u);
    // The script comes first so that its count goes down whatever the arguments are. A null rows
    // is accepted when rowCount is 0; the call then succeeds with a blank picture.
    if (c.Scripted() || !F().gdiWorks || !pixels || (rowCount && !rows)) {
        if (c.logs)
            c.Out("false");
        return false;
    }
    std::vector<std::u16string> drawn;
    for (u32 r = 0; r < rowCount; ++r) {
        // A null row is recorded as an empty text, so the positions in the record match the
        // caller's rows.
        drawn.emplace_back(rows[r] ? rows[r] : u"");
        const std::u16string& text = drawn.back();
        // Character 2 of row 1 fills x 16 to 23 and y 16 to 31; what passes the width or height is
        // clipped. A space fills its cell like any other character, so a test can read text
        // lengths off the pixels.
        for (u32 i = 0; i < text.size(); ++i)
            for (u32 y = 16 * r; y < 16 * r + 16 && y < height; ++y)
                for (u32 x = 8 * i; x < 8 * i + 8 && x < width; ++x)
                    pixels[(size_t)y * width + x] = 0x00FF0000;
    }
    // Only a call that drew gets here, so failed ones leave no entry, while a call with no rows
    // adds an empty one.
    F().textRows.push_back(std::move(drawn));
    return true;
}
