// The fake device: presentation settings and Reset, scenes, targets, pixel
// copies and resource creation, with the rules of a device that the back end
// relies on. Its states and draws are FakeD3d9Draw.cpp.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Fakes/FakeD3d9Int.h"

namespace FakeD3dInt {

namespace {

// INTZ is not counted here, so callers that must keep it out, such as CheckPresent, name it
// themselves.
bool IsDepthFormat(u32 format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D16;
}

// Null means that the log has no name for the type. It does not mean that the type is refused:
// CreateVertexDeclaration makes that check by range.
const char* DeclTypeName(u8 type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT2: return "FLOAT2";
    case D3DDECLTYPE_FLOAT3: return "FLOAT3";
    case D3DDECLTYPE_D3DCOLOR: return "D3DCOLOR";
    default: return nullptr;
    }
}

const char* DeclUsageName(u8 usage) {
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return "POSITION";
    case D3DDECLUSAGE_BLENDINDICES: return "BLENDINDICES";
    case D3DDECLUSAGE_NORMAL: return "NORMAL";
    case D3DDECLUSAGE_TEXCOORD: return "TEXCOORD";
    case D3DDECLUSAGE_TANGENT: return "TANGENT";
    case D3DDECLUSAGE_BINORMAL: return "BINORMAL";
    case D3DDECLUSAGE_COLOR: return "COLOR";
    default: return nullptr;
    }
}

// A held surface: a texture's level keeps its texture while it is held.
void Hand(FakeSurface* surface) {
    // Only the step from 0 to 1 takes a reference on the container. Two handouts of one level
    // leave its refs at 2 while this line has added a single inner reference, so whatever gives
    // the surface back has to pair that reference with the last release. A surface without a
    // container skips this.
    if (surface->refs++ == 0 && surface->container)
        surface->container->AddRefInner();
}

// The static gives callers a reference that stays valid, so an adapter index outside the list
// needs no null check.
const FakeD3dAdapter& NoAdapter() {
    static const FakeD3dAdapter s_none;
    return s_none;
}

}  // namespace

// --- the adapter's answers ---
bool FormatSupported(const FakeD3dAdapter& a, u32 usage, u32 resourceType, u32 format) {
    if (a.allFormats)
        return true;
    // Other usage bits, such as D3DUSAGE_DYNAMIC, are masked off and do not affect the answer.
    // Plain textures and surfaces are looked up with kind 0.
    const u32 kind = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
    bool namesType = false;
    for (const FakeD3dFormatSupport& s : a.formats) {
        if (s.usage == kind && s.resourceType == resourceType && s.format == format)
            return true;
        // Remembers whether the list speaks about this resource type at all, whatever the format
        // or usage of the entry. If the list holds a single texture entry, a surface query still
        // ends in true and an unlisted texture format ends in false. Once one surface entry is
        // added, surfaces too must be listed to pass.
        namesType = namesType || s.resourceType == resourceType;
    }
    // A list of texture formats alone leaves the device's surfaces as they are.
    return resourceType == D3DRTYPE_SURFACE && !namesType;
}

// Quality is an index whose range depends on the type. No multisampling and the maskable types
// take quality 0 alone, and a maskable type must also be listed. With nonMaskableQualities at 2,
// the nonmaskable type takes qualities 0 and 1; at 0 it takes none.
bool MultiSampleSupported(const FakeD3dAdapter& a, u32 type, u32 quality) {
    if (type == D3DMULTISAMPLE_NONE)
        return quality == 0;
    if (type == D3DMULTISAMPLE_NONMASKABLE)
        return quality < a.nonMaskableQualities;
    return quality == 0 && std::find(a.multiSampleTypes.begin(), a.multiSampleTypes.end(), type) !=
                               a.multiSampleTypes.end();
}

// Counts what MakeSwapSurfaces creates: one back buffer, whatever backBufferCount says, and the
// automatic depth surface if it is enabled. The two must be changed together, or Reset's memory
// check no longer matches what is allocated.
u64 SwapBytes(const D3dPresentParams& p) {
    // An unknown windowed format takes the desktop's: 4 bytes at most.
    const u32 format = p.backBufferFormat ? p.backBufferFormat : D3DFMT_X8R8G8B8;
    return LevelBytes(p.backBufferWidth, p.backBufferHeight, format) +
           (p.enableAutoDepthStencil ? LevelBytes(p.backBufferWidth, p.backBufferHeight, p.autoDepthStencilFormat)
                                     : 0);
}

// Checks the settings without changing anything, so Reset can call it while the old swap surfaces
// are still in use. The adapter is a parameter, so no device is needed to ask.
D3dResult CheckPresent(const FakeD3dAdapter& a, const D3dPresentParams& p) {
    if (p.backBufferWidth == 0 || p.backBufferHeight == 0 || p.backBufferWidth > 16384 ||
        p.backBufferHeight > 16384 || p.backBufferCount > 3 || p.swapEffect != D3DSWAPEFFECT_DISCARD)
        return D3DERR_INVALIDCALL;
    const u32 format = p.backBufferFormat;
    // An unknown format passes for a window, where the desktop's format stands in, and fails for
    // full screen. A named format needs a size in bytes from FormatBytes and must not be a depth
    // format.
    if (format == D3DFMT_UNKNOWN ? !p.windowed
                                 : !FormatBytes(format) || IsDepthFormat(format) || format == D3DFMT_INTZ)
        return D3DERR_INVALIDCALL;
    if (!MultiSampleSupported(a, p.multiSampleType, p.multiSampleQuality))
        return D3DERR_INVALIDCALL;
    // A multisampled back buffer cannot be lockable. CreateRenderTarget keeps the same rule for
    // its surfaces.
    if (p.multiSampleType != D3DMULTISAMPLE_NONE && (p.flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
        return D3DERR_INVALIDCALL;
    // The depth format is examined only when the automatic surface is asked for, so a stale value
    // in that field does no harm while the switch is off.
    if (p.enableAutoDepthStencil && (!IsDepthFormat(p.autoDepthStencilFormat) ||
                                     !FormatSupported(a, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                      p.autoDepthStencilFormat)))
        return D3DERR_INVALIDCALL;
    if (p.presentationInterval != D3DPRESENT_INTERVAL_DEFAULT && p.presentationInterval != D3DPRESENT_INTERVAL_ONE &&
        p.presentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        return D3DERR_INVALIDCALL;
    // A window has no refresh rate of its own, so anything but 0 is refused. In full screen 0
    // means any rate: with a mode of 1280x720 at 60, both 0 and 60 pass and 75 fails.
    if (p.windowed)
        return p.fullScreenRefreshRate == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    // Full screen takes only the adapter's modes, at their refresh rates.
    for (const D3dDisplayMode& mode : a.modes)
        if (mode.width == p.backBufferWidth && mode.height == p.backBufferHeight &&
            (p.fullScreenRefreshRate == 0 || p.fullScreenRefreshRate == mode.refreshRate))
            return D3D_OK;
    return D3DERR_INVALIDCALL;
}

// --- life ---
FakeDevice::FakeDevice(u32 adapterIndex, u32 type, u32 flags, const D3dPresentParams& p)
    : Obj(Kind::Device, nullptr), adapter(adapterIndex), deviceType(type), behavior(flags), params(p) {
    // The object is registered under its D3dDevice interface pointer, which is the key that the
    // loops over S().objects see as iface.
    Register(static_cast<D3dDevice*>(this));
    // The starting ramp is linear. Multiplying by 257 spreads 0..255 over the full 16 bits: 128
    // becomes 32896 and 255 becomes 65535.
    for (u32 i = 0; i < 256; ++i)
        gamma.red[i] = gamma.green[i] = gamma.blue[i] = (u16)(i * 257);
    // The order matters: the surfaces are built from params, and DefaultState then binds them and
    // reads the back buffer's size for the viewport.
    MakeSwapSurfaces();
    DefaultState();
    S().current = this;
}

FakeDevice::~FakeDevice() {
    // With tearing set, the destructor leaves the swap surfaces and the shared state alone.
    if (S().tearing)
        return;
    for (FakeSurface* surface : {backBuffer, autoDepth}) {
        if (!surface)
            continue;
        // The owner is cleared first, so that a surface somebody still holds has no pointer to a
        // dead device. Surfaces with no holder are deleted here, since nothing else would release
        // them.
        surface->owner = nullptr;
        if (surface->refs == 0)
            delete surface;
    }
    // If this was the current device, another registered device takes its place. With several
    // left, the last one in the order of S().objects wins; with none, current stays null.
    if (S().current == this) {
        S().current = nullptr;
        for (const auto& [iface, object] : S().objects)
            if (object->kind == Kind::Device && object != this)
                S().current = static_cast<FakeDevice*>(object);
    }
}

// The adapter is looked up at each call instead of being kept, so a change to the list of adapters
// shows in the device's next check.
const FakeD3dAdapter& FakeDevice::Adapter() const {
    return adapter < F().adapters.size() ? F().adapters[adapter] : NoAdapter();
}

bool FakeDevice::MultiSampleOk(u32 type, u32 quality) const {
    return MultiSampleSupported(Adapter(), type, quality);
}

bool FakeDevice::FormatOk(u32 usage, u32 resourceType, u32 format) const {
    return FormatSupported(Adapter(), usage, resourceType, format);
}

// Replaces the back buffer and the automatic depth surface with new ones made from params, so
// params must be set before the call. Afterwards renderTarget and depth may still point at deleted
// surfaces, which is why both callers run DefaultState next.
void FakeDevice::MakeSwapSurfaces() {
    // Surfaces still held from before stay alive on their own.
    for (FakeSurface* surface : {backBuffer, autoDepth}) {
        if (!surface)
            continue;
        surface->owner = nullptr;
        if (surface->refs == 0)
            delete surface;
    }
    // Both pointers are cleared because autoDepth is set again only if the new settings ask for
    // it. Otherwise it would keep pointing at the old surface.
    backBuffer = autoDepth = nullptr;
    D3dSurfaceDesc d = {};
    d.format = params.backBufferFormat ? params.backBufferFormat : Adapter().desktop.format;
    d.type = D3DRTYPE_SURFACE;
    d.usage = D3DUSAGE_RENDERTARGET;
    d.pool = D3DPOOL_DEFAULT;
    d.multiSampleType = params.multiSampleType;
    d.multiSampleQuality = params.multiSampleQuality;
    d.width = params.backBufferWidth;
    d.height = params.backBufferHeight;
    backBuffer = new FakeSurface(nullptr, d, (params.flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    backBuffer->owner = this;
    // The device keeps its swap surfaces without a counted reference, so refs stands for outside
    // holders alone. Hand raises it from 0, and the clean-up above and in the destructor reads 0
    // as free to delete.
    backBuffer->refs = 0;
    // The descriptor is reused, so the depth surface takes the back buffer's size, pool and
    // multisampling. Only format and usage differ, and Clear relies on a depth surface at least as
    // large as the target.
    if (params.enableAutoDepthStencil) {
        d.format = params.autoDepthStencilFormat;
        d.usage = D3DUSAGE_DEPTHSTENCIL;
        autoDepth = new FakeSurface(nullptr, d, false);
        autoDepth->owner = this;
        autoDepth->refs = 0;
    }
}

// Puts the bindings and states back to those of a new device. It needs a live back buffer, whose
// size it reads. The gamma ramp and dialogBoxMode are not touched, so they survive a Reset.
void FakeDevice::DefaultState() {
    renderTarget = backBuffer;
    depth = autoDepth;
    std::fill(std::begin(renderStates), std::end(renderStates), 0u);
    // The bindings are dropped by overwriting plain pointers; no reference is released here.
    std::fill(std::begin(textures), std::end(textures), nullptr);
    std::fill(std::begin(streams), std::end(streams), StreamBinding{});
    indices = nullptr;
    declaration = nullptr;
    vertexShader = nullptr;
    pixelShader = nullptr;
    fvf = 0;
    viewport = {0, 0, backBuffer->desc.width, backBuffer->desc.height, 0.0f, 1.0f};
    material = {};
    inScene = false;
}

// Takes an object out of each slot that points at it, so that no later call follows a pointer to
// something gone. The slots are compared as Obj pointers, since the typed pointer to the same
// object may hold another address. A texture bound at several stages is cleared from all of them.
void FakeDevice::Forget(const Obj* o) {
    if (static_cast<const Obj*>(renderTarget) == o)
        renderTarget = nullptr;
    if (static_cast<const Obj*>(depth) == o)
        depth = nullptr;
    for (Obj*& texture : textures)
        if (texture == o)
            texture = nullptr;
    // The whole binding is reset, not just its buffer pointer, so nothing of the old binding is
    // left for the next buffer.
    for (StreamBinding& stream : streams)
        if (static_cast<const Obj*>(stream.buffer) == o)
            stream = {};
    if (static_cast<const Obj*>(indices) == o)
        indices = nullptr;
    if (static_cast<const Obj*>(declaration) == o)
        declaration = nullptr;
    if (static_cast<const Obj*>(vertexShader) == o)
        vertexShader = nullptr;
    if (static_cast<const Obj*>(pixelShader) == o)
        pixelShader = nullptr;
}

D3dResult FakeDevice::TestCooperativeLevel() {
    // The device keeps no lost state of its own. The answer is whatever the script gives for this
    // call.
    Call c(name, Fn_TestCooperativeLevel);
    return c.End(c.Scripted());
}

D3dResult FakeDevice::Reset(D3dPresentParams* p) {
    // All that can fail comes before params is changed, so a refused Reset leaves the settings,
    // surfaces, bindings and scene flag as they were. Resources are tested by their device
    // pointer; the swap surfaces are created with a null one.
    Call c(name, Fn_Reset);
    if (c.logs)
        c.Args("%s", p ? ParamsText(*p).c_str() : "null");
    // A nonzero scripted result ends the call before any argument is checked and before any state
    // changes. Zero, which is D3D_OK, lets the normal rules decide. The other methods follow the
    // same pattern.
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!p)
        return c.End(D3DERR_INVALIDCALL);
    // A default-pool resource that lives keeps the device from resetting.
    for (const auto& [iface, object] : S().objects)
        if (object->device == this && object->defaultPool && object->refs > 0)
            return c.End(D3DERR_INVALIDCALL);
    if (const D3dResult r = CheckPresent(Adapter(), *p))
        return c.End(r);
    // The present swap surfaces are about to be replaced, so the bytes they hold are handed to the
    // check beside the new need. Without them, a Reset to the same size could fail for lack of
    // memory that it is going to free.
    const u64 swapHeld = (backBuffer ? backBuffer->held : 0) + (autoDepth ? autoDepth->held : 0);
    if (!MemoryFits(SwapBytes(*p), swapHeld))
        return c.End(D3DERR_OUTOFVIDEOMEMORY);
    // The settings are copied, then the surfaces are built from them, then the state is bound to
    // the surfaces. Any other order would use old settings or deleted surfaces. DefaultState also
    // ends an open scene.
    params = *p;
    MakeSwapSurfaces();
    DefaultState();
    return D3D_OK;
}

D3dResult FakeDevice::Present() {
    Call c(name, Fn_Present);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // A present between BeginScene and EndScene is refused, and the scene stays open.
    return c.End(inScene ? D3DERR_INVALIDCALL : D3D_OK);
}

D3dResult FakeDevice::BeginScene() {
    Call c(name, Fn_BeginScene);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Scenes do not nest. A second BeginScene fails without closing the first, and a scripted
    // failure above leaves the flag unchanged, so the caller must not answer it with an EndScene.
    if (inScene)
        return c.End(D3DERR_INVALIDCALL);
    inScene = true;
    return D3D_OK;
}

D3dResult FakeDevice::EndScene() {
    Call c(name, Fn_EndScene);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!inScene)
        return c.End(D3DERR_INVALIDCALL);
    inScene = false;
    return D3D_OK;
}

// Validates everything first and writes afterwards, so a refused clear changes no pixel, even if
// just the depth part was wrong. It fills whole surfaces and does not look at the viewport.
D3dResult FakeDevice::Clear(u32 flags, u32 color, float z, u32 stencil) {
    Call c(name, Fn_Clear);
    if (c.logs)
        c.Args("0x%x 0x%08x %g %u", flags, color, z, stencil);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    const u32 all = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // No flags at all is an error, as is an unknown flag. The range of z is checked even when the
    // depth is not being cleared.
    if (!flags || (flags & ~all) || ((flags & D3DCLEAR_TARGET) && !renderTarget) || z < 0.0f || z > 1.0f)
        return c.End(D3DERR_INVALIDCALL);
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        // The depth surface may be larger than the target but not smaller in either direction:
        // 1024x1024 depth serves an 800x600 target, and 1024x512 does not. Without a target there
        // is nothing to compare.
        if (!depth || (renderTarget && (depth->desc.width < renderTarget->desc.width ||
                                        depth->desc.height < renderTarget->desc.height)))
            return c.End(D3DERR_INVALIDCALL);
        if ((flags & D3DCLEAR_STENCIL) && depth->desc.format != D3DFMT_D24S8)
            return c.End(D3DERR_INVALIDCALL);
    }
    if (flags & D3DCLEAR_TARGET)
        LevelFill(*renderTarget->level, color);
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        Level& level = *depth->level;
        const u32 bpp = FormatBytes(level.format);
        for (u32 i = 0; i < level.bytes / bpp; ++i) {
            u8* at = level.bits.get() + (size_t)i * bpp;
            // A 2-byte format has no stencil, and the format test above has already refused a
            // stencil clear for it. The depth is scaled to 16 bits and rounded: 0.5 gives 32768
            // and 1.0 gives 65535.
            if (bpp == 2) {
                const u16 value = (u16)(z * 65535.0f + 0.5f);
                std::memcpy(at, &value, 2);
                continue;
            }
            u32 value;
            // Depth and stencil share one word, so the old word is read first and a clear of one
            // part keeps the other. Clearing the stencil alone to 0x80 turns 0x12345601 into
            // 0x12345680. The copies through memcpy avoid reading bytes through a pointer of
            // another type.
            std::memcpy(&value, at, 4);
            if (flags & D3DCLEAR_ZBUFFER)
                value = (value & 0xFF) | (u32)(z * 16777215.0f + 0.5f) << 8;
            if (flags & D3DCLEAR_STENCIL)
                value = (value & ~0xFFu) | (stencil & 0xFF);
            std::memcpy(at, &value, 4);
        }
    }
    return D3D_OK;
}

D3dResult FakeDevice::GetDisplayMode(u32 swapChain, D3dDisplayMode* mode) {
    Call c(name, Fn_GetDisplayMode);
    if (c.logs)
        c.Args("%u", swapChain);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (swapChain != 0 || !mode)
        return c.End(D3DERR_INVALIDCALL);
    if (params.windowed) {
        *mode = Adapter().desktop;
    } else {
        // With a rate of 0, the first mode of the back buffer's size supplies the rate. If that
        // size is listed at 60 and then at 75, the answer is 60. A rate set by the caller is
        // reported unchanged.
        u32 refresh = params.fullScreenRefreshRate;
        for (const D3dDisplayMode& m : Adapter().modes)
            if (!refresh && m.width == params.backBufferWidth && m.height == params.backBufferHeight)
                refresh = m.refreshRate;
        *mode = {params.backBufferWidth, params.backBufferHeight, refresh, backBuffer->desc.format};
    }
    if (c.logs)
        c.Out("%ux%u %u %s", mode->width, mode->height, mode->refreshRate, FormatName(mode->format));
    return D3D_OK;
}

D3dResult FakeDevice::SetDialogBoxMode(u32 enable) {
    Call c(name, Fn_SetDialogBoxMode);
    if (c.logs)
        c.Args("%u", enable);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    dialogBoxMode = enable;
    return D3D_OK;
}

D3dResult FakeDevice::EvictManagedResources() {
    Call c(name, Fn_EvictManagedResources);
    return c.End(c.Scripted());
}

void FakeDevice::SetGammaRamp(u32 swapChain, u32 flags, const D3dGammaRamp* ramp) {
    Call c(name, Fn_SetGammaRamp);
    if (c.logs) {
        c.Args("%u 0x%x", swapChain, flags);
        // Two sample entries, the middle and the end, stand for the whole ramp in the log.
        if (ramp)
            c.Args("128=%u/%u/%u 255=%u/%u/%u", ramp->red[128], ramp->green[128], ramp->blue[128], ramp->red[255],
                   ramp->green[255], ramp->blue[255]);
    }
    // The method returns nothing, so the scripted result is dropped and the ramp is stored even
    // when the script names a failure.
    c.Scripted();
    if (ramp && swapChain == 0)
        gamma = *ramp;
}

void FakeDevice::GetGammaRamp(u32 swapChain, D3dGammaRamp* ramp) {
    Call c(name, Fn_GetGammaRamp);
    if (c.logs)
        c.Args("%u", swapChain);
    c.Scripted();
    // The swap chain number is logged but not checked, so any number reads the one stored ramp.
    if (ramp)
        *ramp = gamma;
}

// --- surfaces and targets ---
D3dResult FakeDevice::GetBackBuffer(u32 swapChain, u32 index, u32 type, D3dSurface** out) {
    Call c(name, Fn_GetBackBuffer);
    if (c.logs)
        c.Args("%u %u %u", swapChain, index, type);
    // The output is nulled before the script or a check can end the call, so a caller sees null
    // after any failure. The other methods that hand out or create an object do the same.
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // A backBufferCount of 0 counts as one buffer. With a count of 2, indices 0 and 1 both pass,
    // and both hand out the same surface.
    if (!out || swapChain != 0 || index >= std::max(params.backBufferCount, 1u) || type != D3DBACKBUFFER_TYPE_MONO)
        return c.End(D3DERR_INVALIDCALL);
    Hand(backBuffer);
    *out = backBuffer;
    if (c.logs)
        c.Out("%s", backBuffer->name);
    return D3D_OK;
}

D3dResult FakeDevice::GetDepthStencilSurface(D3dSurface** out) {
    Call c(name, Fn_GetDepthStencilSurface);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out)
        return c.End(D3DERR_INVALIDCALL);
    // Having no depth surface bound gets its own error, so a caller can tell it from a bad
    // argument.
    if (!depth)
        return c.End(D3DERR_NOTAVAILABLE);
    // The bound depth surface may be a level of a texture, so it goes through Hand, which keeps
    // that texture alive as well.
    Hand(depth);
    *out = depth;
    if (c.logs)
        c.Out("%s", depth->name);
    return D3D_OK;
}

D3dResult FakeDevice::SetRenderTarget(u32 index, D3dSurface* surface) {
    Call c(name, Fn_SetRenderTarget);
    if (c.logs)
        c.Args("%u %s", index, NameOf(surface));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // A pointer that SurfaceOf does not resolve is refused like a null one. Target 0 can be
    // replaced but not unbound.
    FakeSurface* s = SurfaceOf(surface);
    if (index != 0 || !s || !(s->desc.usage & D3DUSAGE_RENDERTARGET))
        return c.End(D3DERR_INVALIDCALL);
    renderTarget = s;
    // A new target gets a viewport of its whole size.
    viewport = {0, 0, s->desc.width, s->desc.height, 0.0f, 1.0f};
    return D3D_OK;
}

D3dResult FakeDevice::SetDepthStencilSurface(D3dSurface* surface) {
    Call c(name, Fn_SetDepthStencilSurface);
    if (c.logs)
        c.Args("%s", NameOf(surface));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    FakeSurface* s = SurfaceOf(surface);
    // A null surface is valid here and leaves the device without depth, after which depth and
    // stencil clears fail. A non-null pointer must resolve to a surface made for depth.
    if (surface && (!s || !(s->desc.usage & D3DUSAGE_DEPTHSTENCIL)))
        return c.End(D3DERR_INVALIDCALL);
    depth = s;
    return D3D_OK;
}

D3dResult FakeDevice::CreateOffscreenPlainSurface(u32 width, u32 height, u32 format, u32 pool, D3dSurface** out) {
    Call c(name, Fn_CreateOffscreenPlainSurface);
    if (c.logs)
        c.Args("%ux%u %s %s", width, height, FormatName(format), PoolName(pool));
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // FormatKnown is the test here, while CreateRenderTarget asks FormatBytes for a size. Managed
    // memory is not a choice for these surfaces.
    if (!out || !width || !height || width > 16384 || height > 16384 || !FormatKnown(format) ||
        IsDepthFormat(format) || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM))
        return c.End(D3DERR_INVALIDCALL);
    if (!MemoryFits(LevelBytes(width, height, format)))
        return c.End(OutOfMemory(pool));
    const D3dSurfaceDesc d = {format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    auto* s = new FakeSurface(this, d, true);
    *out = s;
    if (c.logs)
        c.Out("%s", s->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateRenderTarget(u32 width, u32 height, u32 format, u32 multiSample, u32 quality,
                                         u32 lockable, D3dSurface** out) {
    Call c(name, Fn_CreateRenderTarget);
    if (c.logs)
        c.Args("%ux%u %s ms=%u q=%u lockable=%u", width, height, FormatName(format), multiSample, quality, lockable);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Support is asked for as a surface, so an adapter list that names texture formats alone does
    // not restrict this call. A quality outside the adapter's range fails here too.
    if (!out || !width || !height || width > 16384 || height > 16384 || !FormatBytes(format) ||
        IsDepthFormat(format) || !FormatOk(D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, format) ||
        !MultiSampleOk(multiSample, quality) || (lockable && multiSample != D3DMULTISAMPLE_NONE))
        return c.End(D3DERR_INVALIDCALL);
    if (!MemoryFits(LevelBytes(width, height, format)))
        return c.End(D3DERR_OUTOFVIDEOMEMORY);
    const D3dSurfaceDesc d = {format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                              multiSample, quality, width, height};
    auto* s = new FakeSurface(this, d, lockable != 0);
    *out = s;
    if (c.logs)
        c.Out("%s", s->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateDepthStencilSurface(u32 width, u32 height, u32 format, u32 multiSample, u32 quality,
                                                u32 discard, D3dSurface** out) {
    // The discard flag is logged and has no other effect. The surface is created as not lockable.
    Call c(name, Fn_CreateDepthStencilSurface);
    if (c.logs)
        c.Args("%ux%u %s ms=%u q=%u discard=%u", width, height, FormatName(format), multiSample, quality, discard);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out || !width || !height || width > 16384 || height > 16384 || !IsDepthFormat(format) ||
        !FormatOk(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format) || !MultiSampleOk(multiSample, quality))
        return c.End(D3DERR_INVALIDCALL);
    if (!MemoryFits(LevelBytes(width, height, format)))
        return c.End(D3DERR_OUTOFVIDEOMEMORY);
    const D3dSurfaceDesc d = {format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                              multiSample, quality, width, height};
    auto* s = new FakeSurface(this, d, false);
    *out = s;
    if (c.logs)
        c.Out("%s", s->name);
    return D3D_OK;
}

D3dResult FakeDevice::StretchRect(D3dSurface* source, const D3dRect* sourceRect, D3dSurface* dest,
                                  const D3dRect* destRect, u32 filter) {
    Call c(name, Fn_StretchRect);
    if (c.logs) {
        c.Args("%s", NameOf(source));
        // A rectangle is logged only if one was given, so a copy of the whole surface gives a
        // shorter line.
        if (sourceRect)
            c.Args("%d,%d,%d,%d", sourceRect->left, sourceRect->top, sourceRect->right, sourceRect->bottom);
        c.Args("%s", NameOf(dest));
        if (destRect)
            c.Args("%d,%d,%d,%d", destRect->left, destRect->top, destRect->right, destRect->bottom);
        c.Args("%u", filter);
    }
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    FakeSurface* from = SurfaceOf(source);
    FakeSurface* to = SurfaceOf(dest);
    // Between default-pool surfaces, into a target that is not multisampled.
    if (!from || !to || from == to || from->desc.pool != D3DPOOL_DEFAULT || to->desc.pool != D3DPOOL_DEFAULT ||
        !(to->desc.usage & D3DUSAGE_RENDERTARGET) || to->desc.multiSampleType != D3DMULTISAMPLE_NONE ||
        filter > D3DTEXF_LINEAR || from->level->locked || to->level->locked)
        return c.End(D3DERR_INVALIDCALL);
    // A null rectangle means the whole surface. Given rectangles are passed on as they are, and a
    // false result from LevelStretch becomes an invalid call.
    const D3dRect fromAll = {0, 0, (i32)from->desc.width, (i32)from->desc.height};
    const D3dRect toAll = {0, 0, (i32)to->desc.width, (i32)to->desc.height};
    if (!LevelStretch(*from->level, sourceRect ? *sourceRect : fromAll, *to->level, destRect ? *destRect : toAll))
        return c.End(D3DERR_INVALIDCALL);
    return D3D_OK;
}

D3dResult FakeDevice::GetRenderTargetData(D3dSurface* renderTargetSurface, D3dSurface* dest) {
    Call c(name, Fn_GetRenderTargetData);
    if (c.logs)
        c.Args("%s %s", NameOf(renderTargetSurface), NameOf(dest));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // LevelCopy stands last in the condition below, so short-circuiting lets it run only after the
    // other checks have passed. Its own refusal gives the same error.
    FakeSurface* from = SurfaceOf(renderTargetSurface);
    FakeSurface* to = SurfaceOf(dest);
    // From a target that is not multisampled into system memory of its size.
    if (!from || !to || !(from->desc.usage & D3DUSAGE_RENDERTARGET) ||
        from->desc.multiSampleType != D3DMULTISAMPLE_NONE || to->desc.pool != D3DPOOL_SYSTEMMEM ||
        to->level->locked || !LevelCopy(*from->level, *to->level))
        return c.End(D3DERR_INVALIDCALL);
    return D3D_OK;
}

D3dResult FakeDevice::UpdateTexture(D3dBaseTexture* source, D3dBaseTexture* dest) {
    Call c(name, Fn_UpdateTexture);
    if (c.logs)
        c.Args("%s %s", NameOf(source), NameOf(dest));
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    Obj* from = BaseTextureOf(source);
    Obj* to = BaseTextureOf(dest);
    // The equal kinds are what make the casts below valid, because both objects are cast to the
    // type chosen from the source alone.
    if (!from || !to || from->kind != to->kind)
        return c.End(D3DERR_INVALIDCALL);
    // System memory into the default pool, level for level from the top.
    std::vector<Level>* fromLevels;
    std::vector<Level>* toLevels;
    u32 faces = 1, fromCount, toCount;
    if (from->kind == Kind::Texture) {
        auto* f = static_cast<FakeTexture*>(from);
        auto* t = static_cast<FakeTexture*>(to);
        if (f->pool != D3DPOOL_SYSTEMMEM || t->pool != D3DPOOL_DEFAULT || f->format != t->format)
            return c.End(D3DERR_INVALIDCALL);
        fromLevels = &f->levels;
        toLevels = &t->levels;
        fromCount = (u32)f->levels.size();
        toCount = (u32)t->levels.size();
    } else {
        auto* f = static_cast<FakeCube*>(from);
        auto* t = static_cast<FakeCube*>(to);
        if (f->pool != D3DPOOL_SYSTEMMEM || t->pool != D3DPOOL_DEFAULT || f->format != t->format)
            return c.End(D3DERR_INVALIDCALL);
        fromLevels = &f->levels;
        toLevels = &t->levels;
        // A cube keeps the levels of all its faces in one vector, so the vector's size is not the
        // level count and levelCount is used instead.
        fromCount = f->levelCount;
        toCount = t->levelCount;
        faces = D3DCUBEMAP_FACES;
    }
    // The source may have more levels than the destination but not fewer, and the top levels must
    // match in size. That makes level i the same size on both sides.
    if (fromCount < toCount || (*fromLevels)[0].width != (*toLevels)[0].width ||
        (*fromLevels)[0].height != (*toLevels)[0].height)
        return c.End(D3DERR_INVALIDCALL);
    // Each side is indexed with its own level count. With 4 source levels and 2 destination
    // levels, face 1 starts at index 4 in the source and at 2 in the destination. The extra source
    // levels are skipped.
    for (u32 face = 0; face < faces; ++face)
        for (u32 i = 0; i < toCount; ++i)
            LevelCopy((*fromLevels)[face * fromCount + i], (*toLevels)[face * toCount + i]);
    return D3D_OK;
}

// --- resources ---
namespace {

// What textures and cube textures share: size, levels, usage, format and pool.
bool TextureOk(const FakeDevice& device, u32 width, u32 height, u32& levels, u32 usage, u32 format, u32 pool,
               u32 resourceType) {
    // The levels argument is changed in place: 0 comes back as the full count. Both callers pass
    // their own parameter, so the memory check and the constructor after this call see the real
    // number.
    const u32 targets = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
    if (!width || !height || width > 16384 || height > 16384 || !FormatKnown(format) ||
        (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM))
        return false;
    // Targets live in the default pool, a texture cannot be both a colour and a depth target, and
    // a dynamic texture cannot be managed.
    if ((targets && pool != D3DPOOL_DEFAULT) || targets == (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        return false;
    if ((usage & D3DUSAGE_RENDERTARGET) && (FormatBlockBytes(format) || IsDepthFormat(format)))
        return false;
    if (!device.FormatOk(targets, resourceType, format))
        return false;
    const u32 textureCaps = device.Adapter().caps.textureCaps;
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 256 & 255 is 0,
    // while 300 & 299 is 296.
    const bool pow2 = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    // Other sizes fail only if the adapter reports the power-of-two limit without the conditional
    // exception.
    if (!pow2 && (textureCaps & D3DPTEXTURECAPS_POW2) && !(textureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL))
        return false;
    const u32 full = LevelCountFor(width, height);
    // Asking for more levels than the size allows is an error and is not cut down to fit.
    if (levels > full)
        return false;
    if (levels == 0)
        levels = full;
    return true;
}

// The buffers' counterpart of TextureOk: the same pools and the same ban on dynamic managed
// memory, but no target usage at all.
bool PoolOk(u32 pool, u32 usage) {
    return (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM) &&
           !((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) &&
           !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
}

// A shader's code: its version token first, an end token within its words.
bool BytecodeOk(const u32* code, u32 words, u32 versionHigh) {
    // Only the high half of the first word is compared, which tells vertex from pixel code; the
    // version in the low half is not checked. 0xFFFE0300 passes as vertex code. Two words are the
    // least that can hold a version and an end token.
    if (!code || words < 2 || (code[0] & 0xFFFF0000) != versionHigh)
        return false;
    for (u32 i = 1; i < words; ++i)
        if (code[i] == 0x0000FFFF)
            return true;
    return false;
}

}  // namespace

D3dResult FakeDevice::CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                                    D3dTexture** out) {
    Call c(name, Fn_CreateTexture);
    if (c.logs)
        c.Args("%ux%u %u 0x%x %s %s", width, height, levels, usage, FormatName(format), PoolName(pool));
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // This must come before the memory check, since it replaces a level count of 0 that ChainBytes
    // would otherwise receive.
    if (!out || !TextureOk(*this, width, height, levels, usage, format, pool, D3DRTYPE_TEXTURE))
        return c.End(D3DERR_INVALIDCALL);
    if (!MemoryFits(ChainBytes(width, height, levels, format)))
        return c.End(OutOfMemory(pool));
    auto* t = new FakeTexture(this, width, height, levels, usage, format, pool);
    *out = t;
    if (c.logs)
        c.Out("%s", t->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateCubeTexture(u32 edge, u32 levels, u32 usage, u32 format, u32 pool,
                                        D3dCubeTexture** out) {
    Call c(name, Fn_CreateCubeTexture);
    if (c.logs)
        c.Args("%u %u 0x%x %s %s", edge, levels, usage, FormatName(format), PoolName(pool));
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out || !TextureOk(*this, edge, edge, levels, usage, format, pool, D3DRTYPE_CUBETEXTURE))
        return c.End(D3DERR_INVALIDCALL);
    // ChainBytes covers one face, so the need is multiplied by the number of faces.
    if (!MemoryFits(ChainBytes(edge, edge, levels, format) * D3DCUBEMAP_FACES))
        return c.End(OutOfMemory(pool));
    auto* t = new FakeCube(this, edge, levels, usage, format, pool);
    *out = t;
    if (c.logs)
        c.Out("%s", t->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateVertexBuffer(u32 bytes, u32 usage, u32 fvfWord, u32 pool, D3dVertexBuffer** out) {
    Call c(name, Fn_CreateVertexBuffer);
    if (c.logs)
        c.Args("%u 0x%x 0x%x %s", bytes, usage, fvfWord, PoolName(pool));
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out || !bytes || !PoolOk(pool, usage))
        return c.End(D3DERR_INVALIDCALL);
    if (!MemoryFits(bytes))
        return c.End(OutOfMemory(pool));
    auto* b = new FakeVb(this, bytes, usage, fvfWord, pool);
    *out = b;
    if (c.logs)
        c.Out("%s", b->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateIndexBuffer(u32 bytes, u32 usage, u32 format, u32 pool, D3dIndexBuffer** out) {
    Call c(name, Fn_CreateIndexBuffer);
    if (c.logs)
        c.Args("%u 0x%x %s %s", bytes, usage, FormatName(format), PoolName(pool));
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // Indices are 16 bits wide; any other format is refused.
    if (!out || !bytes || format != D3DFMT_INDEX16 || !PoolOk(pool, usage))
        return c.End(D3DERR_INVALIDCALL);
    if (!MemoryFits(bytes))
        return c.End(OutOfMemory(pool));
    auto* b = new FakeIb(this, bytes, usage, format, pool);
    *out = b;
    if (c.logs)
        c.Out("%s", b->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateVertexDeclaration(const D3dVertexElement* elements, D3dVertexDeclaration** out) {
    Call c(name, Fn_CreateVertexDeclaration);
    if (out)
        *out = nullptr;
    std::vector<D3dVertexElement> list;
    bool ended = false;
    // The limit leaves room for 64 elements and the end marker. A list without a marker in its
    // first 65 entries stops there with ended still false and is refused below. Null elements skip
    // the loop and fail the same way.
    for (u32 i = 0; elements && i < 65; ++i) {
        if (elements[i].stream == 0xFF) {
            ended = true;
            break;
        }
        list.push_back(elements[i]);
    }
    // The elements are logged before any check, so a refused declaration still shows what was
    // passed.
    if (c.logs) {
        for (const D3dVertexElement& e : list) {
            const char* usage = DeclUsageName(e.usage);
            const char* type = DeclTypeName(e.type);
            if (e.stream)
                c.Args("s%u:", e.stream);
            // Both formats take the same two arguments, so one call serves known and unknown
            // usages: TEXCOORD with index 0 prints "TEXCOORD0", and an unnamed usage prints
            // "usage?0". The type below works the same way.
            c.Args(usage ? "%s%u" : "usage%s%u", usage ? usage : "?", e.usageIndex);
            c.Args(type ? " @%u:%s" : " @%u:type%s", e.offset, type ? type : "?");
        }
    }
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    bool typesOk = true;
    // A type without a name in the log can still pass here; the range is what counts. The stream
    // number must fit the device's stream slots.
    for (const D3dVertexElement& e : list)
        typesOk = typesOk && e.type < D3DDECLTYPE_UNUSED && e.stream < FAKE_D3D_STREAMS;
    if (!out || !ended || list.empty() || !typesOk)
        return c.End(D3DERR_INVALIDCALL);
    // The list is moved into the declaration without its end marker and must not be used after
    // this line.
    auto* d = new FakeDecl(this, std::move(list));
    *out = d;
    if (c.logs)
        c.Out("%s", d->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreateVertexShader(const u32* code, u32 codeWords, D3dVertexShader** out) {
    Call c(name, Fn_CreateVertexShader);
    // The first word is read only if there is one, since the log comes before BytecodeOk has
    // checked the pointer and the length.
    if (c.logs)
        c.Args("%u 0x%08x", codeWords, code && codeWords ? code[0] : 0u);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out || !BytecodeOk(code, codeWords, 0xFFFE0000))
        return c.End(D3DERR_INVALIDCALL);
    auto* s = new FakeVs(this, code, codeWords);
    *out = s;
    if (c.logs)
        c.Out("%s", s->name);
    return D3D_OK;
}

D3dResult FakeDevice::CreatePixelShader(const u32* code, u32 codeWords, D3dPixelShader** out) {
    Call c(name, Fn_CreatePixelShader);
    if (c.logs)
        c.Args("%u 0x%08x", codeWords, code && codeWords ? code[0] : 0u);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    // The high half is 0xFFFF for pixel code and 0xFFFE for vertex code, so a shader passed to the
    // wrong method is refused.
    if (!out || !BytecodeOk(code, codeWords, 0xFFFF0000))
        return c.End(D3DERR_INVALIDCALL);
    auto* s = new FakePs(this, code, codeWords);
    *out = s;
    if (c.logs)
        c.Out("%s", s->name);
    return D3D_OK;
}

}  // namespace FakeD3dInt
