// The Direct3D 9 device's state and query commands: clear, clip planes, the
// window, copying and reading back the back buffer, the cursor, capabilities,
// fog, lights, the overlay switch, render targets, the viewport and gamma.
#include <cmath>
#include <cstring>

#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

namespace {

// Number of light slots, so CmdSetLight takes slots 0 to 31.
constexpr u32 DX_LIGHTS = 32;

// Accepts null so that cleanup paths can pass a surface that was never obtained, such as a missing
// depth target or an unneeded resolve surface.
void CmdRelease(D3dSurface* surface) {
    if (surface)
        surface->Release();
}

// Opens the scene before reading the command; if that fails, its code goes back to the caller and
// nothing is cleared. Each DDI clear bit is translated to its Direct3D flag.
u32 CmdClear(DxContext* context, const DdiCommand* cmd) {
    const u32 result = IDxDeviceBeginScene(context);
    if (result)
        return result;
    const DdiCmdClear clear = DdiCommandRead<DdiCmdClear>(cmd);
    u32 flags = 0;
    if (clear.flags & DDI_CLEAR_COLOR)
        flags |= D3DCLEAR_TARGET;
    if (clear.flags & DDI_CLEAR_DEPTH) {
        // Direct3D 9 rejects a depth or stencil clear when no depth surface is bound, so the
        // caller must not ask for one while depthDisabled is set.
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        flags |= D3DCLEAR_ZBUFFER;
    }
    // A stencil request on a device without stencil is dropped rather than refused: Direct3D would
    // fail the whole Clear, colour included, if the flag were passed on.
    if ((clear.flags & DDI_CLEAR_STENCIL) && context->hasStencil) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        flags |= D3DCLEAR_STENCIL;
    }
    // Depth clears to 1.0, the far end of the 0 to 1 range that IDxDeviceApplyViewport sets, and
    // stencil to 0.
    context->device->Clear(flags, clear.color, 1.0f, 0);
    return DDI_RESULT_OK;
}

u32 CmdSetClipPlanes(DxContext* context, const DdiCommand* cmd) {
    // The read stores the planes in the context whether or not they are applied now. With applyNow
    // unset or the device lost, clipPlaneCount keeps its old value until the next
    // IDxDeviceApplyClipPlanes.
    const DdiCmdSetClipPlanes planes = DdiBackEndReadClipPlanes(cmd, &context->clipPlanes);
    if (planes.applyNow && !context->devLost)
        IDxDeviceApplyClipPlanes(context, nullptr);
    return DDI_RESULT_OK;
}

u32 CmdCloseWindow(DxContext* context) {
    if (context->devWindow) {
        context->devWindow->Destroy();
        // Destroy is expected to clear context->devWindow itself before it returns; this function
        // never assigns the pointer. With no window the command succeeds and does nothing.
        ASSERTMSG(!context->devWindow, "!context->devWindow");
    }
    return DDI_RESULT_OK;
}

// Copies the back buffer into a texture of exactly the same size, on the GPU and without scaling.
// The back buffer must be the current target, which the assertion checks after the scene has
// ended.
u32 CmdCopyBackBuffer(DxContext* context, const DdiCommand* cmd) {
    if (!context->device || context->devLost)
        return DDI_RESULT_DEVICE_LOST;
    IDxDeviceEndScene(context);
    ASSERTMSG(context->devRenderTarget == DDI_INVALID_ID, "context->devRenderTarget == DDI_INVALID_ID");
    D3dDevice* device = context->device;
    D3dSurface* backBuffer = nullptr;
    DX_ASSERT_RESULT(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    u32 format = 0;
    u32 size[2] = {0, 0};
    D3dSurface* surface = nullptr;
    IDxTextureGetSurface(context, DdiCommandRead<DdiCmdCopyBackBuffer>(cmd).texture, false, true, &format, size,
                         &surface);
    // Stays the answer when the texture yields no surface or its size differs: a 1280x720 back
    // buffer is not copied into a 1024x1024 texture.
    u32 result = DDI_RESULT_UNSUPPORTED;
    if (surface && size[0] == context->backBufferDesc.width && size[1] == context->backBufferDesc.height) {
        const D3dResult copied = device->StretchRect(backBuffer, nullptr, surface, nullptr, D3DTEXF_NONE);
        // A device can be lost at any moment, so that case is reported to the caller as a normal
        // result. Other failures log both formats and then trip the assertion.
        if (copied == D3DERR_DEVICELOST) {
            result = DDI_RESULT_DEVICE_LOST;
        } else if (D3dFailed(copied)) {
            D3dSurfaceDesc desc = {};
            surface->GetDesc(&desc);
            LogMsgA(LOG_ERROR, "Failed to copy %u to %u.\n", context->displayMode.format, desc.format);
            DX_ASSERT_RESULT(copied);
        } else {
            result = DDI_RESULT_OK;
        }
    }
    // GetBackBuffer and the texture lookup each hand over a reference. Every path past the lookup
    // comes through here, so a new early return above would leak both.
    CmdRelease(surface);
    backBuffer->Release();
    return result;
}

u32 CmdSetCursor(DxContext* context, const DdiCommand* cmd) {
    if (!(context->adapter.devCaps & GR_DEVCAP_HARDWARE))
        return DDI_RESULT_UNSUPPORTED;
    const DdiCmdSetCursor cursor = DdiCommandRead<DdiCmdSetCursor>(cmd);
    // The settings go into the context first because IDxDeviceApplyCursor takes no arguments for
    // them and reads them from there. The result is OK even when there is no window yet or the
    // texture does not fit.
    context->cursorHotspot[0] = cursor.hotSpotX;
    context->cursorHotspot[1] = cursor.hotSpotY;
    context->cursorTexture = cursor.texture;
    IDxDeviceApplyCursor(context);
    return DDI_RESULT_OK;
}

u32 CmdDisableCaps(DxContext* context, const DdiCommand* cmd) {
    u32 caps = DdiCommandRead<DdiCmdDisableCaps>(cmd).caps;
    // The check runs before the vertex shader constants bit is added below, so that the implied
    // bit is not held against the caller.
    ASSERTMSG(!(caps & ~DDI_DISABLE_CAPS_ALLOWED), "!(cmd.disabledDevCaps & ~allowDisable)");
    // Constants are only of use to vertex shaders.
    if (caps & GR_DEVCAP_VERTEX_SHADER)
        caps |= GR_DEVCAP_VS_CONSTANTS;
    // Bits are cleared from the live capability mask and not remembered, so this command can take
    // capabilities away but not give them back. IDxDeviceWriteCaps follows the change so that it
    // works from the reduced mask.
    context->adapter.devCaps &= ~caps;
    IDxDeviceWriteCaps(context);
    return DDI_RESULT_OK;
}

// Both outputs are optional: a null flag, a null text or a zero capacity skips that part. The flag
// receives 0 for an old driver and 1 otherwise.
u32 CmdGetDescription(DxContext* context, const DdiCommand* cmd) {
    const DdiCmdGetDescription get = DdiCommandRead<DdiCmdGetDescription>(cmd);
    if (get.flag)
        *get.flag = (context->adapter.compatFlags & COMPAT_OLD_DRIVER) ? 0u : 1u;
    if (get.text && get.capacity)
        StrToUtf8(get.text, context->adapter.vendorName, get.capacity);
    return DDI_RESULT_OK;
}

// Without the Direct3D object the caller's window pointer is left unwritten. With it, a missing
// window is no error: the handle is set to null and the result is OK.
u32 CmdGetWindow(DxContext* context, const DdiCommand* cmd) {
    if (!IDxBindGetD3d())
        return DDI_RESULT_NO_API;
    *DdiCommandRead<DdiCmdGetWindow>(cmd).window = context->devWindow ? (void*)context->devWindow->GetHwnd() : nullptr;
    return DDI_RESULT_OK;
}

u32 CmdSetFog(DxContext* context, const DdiCommand* cmd) {
    const DdiCmdSetFog fog = DdiCommandRead<DdiCmdSetFog>(cmd);
    // The helper fills the colour and range in the context and tells whether fog is on. The packed
    // colour is refreshed only for enabled fog, so switching fog off leaves the last one in
    // fogColorArgb.
    context->fogEnabled = BeFogFromCommand(fog, context->fogColor, context->fogRange);
    if (context->fogEnabled)
        context->fogColorArgb = fog.color;
    return DDI_RESULT_OK;
}

u32 CmdSetFogHeight(DxContext* context, const DdiCommand* cmd) {
    // On such adapters the command is accepted but ignored, and the height fog state stays as it
    // was, so callers need no special case.
    if (context->adapter.compatFlags & COMPAT_NO_HEIGHT_FOG)
        return DDI_RESULT_OK;
    context->heightFogEnabled =
        BeHeightFogFromCommand(DdiCommandRead<DdiCmdSetFogHeight>(cmd), context->heightFog);
    return DDI_RESULT_OK;
}

u32 CmdSetLight(DxContext* context, const DdiCommand* cmd) {
    const DdiCmdSetLight rec = DdiCommandRead<DdiCmdSetLight>(cmd);
    // The slot indexes context->lights directly on the next line, so it must be below 32.
    ASSERTMSG(rec.slot < DX_LIGHTS, "index < 32");
    BeLightFromCommand(rec, &context->lights[rec.slot]);
    return DDI_RESULT_OK;
}

// The input-method commands go to the input layer, which drives SDL's text
// input.
u32 CmdWindowCommand(DxContext* context, const DdiCommand* cmd) {
    if (context->devWindow)
        DdiBackEndWindowCommand(Win32WindowGetId(context->devWindow), DdiCommandRead<DdiCmdWindowCommand>(cmd).command);
    return DDI_RESULT_OK;
}

// The overlay is created on the first request to show it and afterwards just hidden, not
// destroyed. If creation gives null, the command still returns OK and the next show request tries
// again.
u32 CmdShowPerfHud(DxContext* context, const DdiCommand* cmd) {
    if (!context->device || context->devLost)
        return DDI_RESULT_DEVICE_LOST;
    if (DdiCommandRead<DdiCmdShowPerfHud>(cmd).show) {
        if (!context->perfHud)
            context->perfHud = IDxPerfHudCreate(context->device);
        if (context->perfHud)
            IDxPerfHudSetVisible(context->perfHud, true);
    } else if (context->perfHud) {
        IDxPerfHudSetVisible(context->perfHud, false);
    }
    return DDI_RESULT_OK;
}

// Formats with unused X bits map to the same engine format as their alpha twins because the bit
// layout is identical; the alpha read from them has no meaning. A format not listed is fatal.
u32 CmdGrFormatOfDisplay(u32 format) {
    switch (format) {
        case D3DFMT_R8G8B8: return GR_FORMAT_RGB888;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: return GR_FORMAT_ARGB8888;
        case D3DFMT_R5G6B5: return GR_FORMAT_RGB565;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: return GR_FORMAT_ARGB1555;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: return GR_FORMAT_ARGB4444;
        default: ErrFatal("No valid case for switch variable 'mode.Format'", __FILE__, __LINE__);
    }
}

// The back buffer into the system-memory read surface, resolved first when
// it is multisampled; the surface to lock, or null with *result 0 for an
// empty back buffer.
D3dSurface* CmdReadBackBufferSurface(DxContext* context, u32* grFormat, u32 dims[2], u32* result) {
    D3dDevice* device = context->device;
    const u32 width = context->backBufferDesc.width;
    const u32 height = context->backBufferDesc.height;
    *result = DDI_RESULT_OK;
    // Leaves before the format and dimensions are written, so the caller's initial values stand.
    if (!width || !height)
        return nullptr;
    const u32 format = context->displayMode.format;
    *grFormat = CmdGrFormatOfDisplay(format);
    dims[0] = width;
    dims[1] = height;
    // The read surface is kept between calls and replaced when width, height or format changes,
    // for example from 1280x720 to 1920x1080. GetRenderTargetData needs a system-memory
    // destination that matches its source in all three.
    if (context->readSurface &&
        (context->readWidth != width || context->readHeight != height || context->readFormat != format)) {
        context->readSurface->Release();
        context->readSurface = nullptr;
    }
    if (!context->readSurface) {
        const D3dResult made =
            device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, &context->readSurface);
        // The refused parameters are logged first because the assertion that follows shows just
        // the result code.
        if (made == D3DERR_INVALIDCALL)
            LogMsgA(LOG_ERROR, "(%u, %u, %u)\n", width, height, format);
        DX_ASSERT_RESULT(made);
        context->readWidth = width;
        context->readHeight = height;
        context->readFormat = format;
    }
    D3dSurface* backBuffer = nullptr;
    DX_ASSERT_RESULT(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    D3dSurface* resolve = nullptr;
    // GetRenderTargetData cannot read a multisampled surface, so an anti-aliased back buffer is
    // first resolved by StretchRect into a temporary target without multisampling.
    if (context->aaType) {
        D3dResult made = device->CreateRenderTarget(width, height, format, 0, 0, 0, &resolve);
        if (D3dFailed(made)) {
            // Evicting managed resources frees video memory, which gives the second attempt a
            // chance; Direct3D brings those resources back when they are next used.
            device->EvictManagedResources();
            made = device->CreateRenderTarget(width, height, format, 0, 0, 0, &resolve);
        }
        if (D3dFailed(made)) {
            // A null resolve is not final: the read below falls back to the back buffer itself,
            // and any failure there becomes the result.
            resolve = nullptr;
            LogMsg(LOG_ERROR,
                   u"Unable to create temp resolving surface for anti-aliased back buffer. (%u, %u) %u 0x%08x", width,
                   height, format, made);
        } else {
            const D3dResult copied = device->StretchRect(backBuffer, nullptr, resolve, nullptr, D3DTEXF_POINT);
            if (D3dFailed(copied)) {
                LogMsg(LOG_ERROR, u"StretchRect to resolve surface failed. (%u, %u) %u 0x%08x", width, height,
                       format, copied);
                resolve->Release();
                resolve = nullptr;
            }
        }
    }
    // The read surface is returned even when this fails, and then does not hold the current frame.
    // The caller must look at *result before using the pixels.
    const D3dResult read = device->GetRenderTargetData(resolve ? resolve : backBuffer, context->readSurface);
    if (read == D3DERR_DEVICELOST)
        *result = DDI_RESULT_DEVICE_LOST;
    else if (read == D3DERR_NOTAVAILABLE)
        *result = DDI_RESULT_UNSUPPORTED;
    else if (D3dFailed(read))
        *result = DDI_RESULT_UNKNOWN_COMMAND;
    CmdRelease(resolve);
    backBuffer->Release();
    // One reference stays with the context for reuse and this one belongs to the caller, which
    // releases it as it would a texture's surface.
    context->readSurface->AddRef();
    return context->readSurface;
}

// Hands the pixels of the current target to the caller's rowCopy callback, which gets both formats
// and sizes. The scene is ended and the overlay call made before a surface is fetched, so whatever
// they draw into the target is included.
u32 CmdReadBackBuffer(DxContext* context, const DdiCommand* cmd) {
    // Without a device there is nothing to read, not even zeros.
    if (!context->device)
        return DDI_RESULT_OK;
    if (context->devLost)
        return DDI_RESULT_DEVICE_LOST;
    IDxDeviceEndScene(context);
    IDxDeviceDrawOverlay(context);
    const DdiCmdReadBackBuffer read = DdiCommandRead<DdiCmdReadBackBuffer>(cmd);
    u32 result = DDI_RESULT_OK;
    u32 format = 0;
    u32 dims[2] = {0, 0};
    D3dSurface* surface = nullptr;
    // The back buffer goes through the cached read surface; a texture target is fetched directly
    // through the texture layer.
    if (context->devRenderTarget == DDI_INVALID_ID) {
        surface = CmdReadBackBufferSurface(context, &format, dims, &result);
    } else {
        result = IDxTextureGetSurface(context, context->devRenderTarget, true, false, &format, dims, &surface);
        // Failing here returns without calling rowCopy, so the destination is not touched, unlike
        // a failed back buffer read, which still reaches the callback with a null source.
        if (result) {
            CmdRelease(surface);
            return result;
        }
        if (!dims[0] || !dims[1]) {
            CmdRelease(surface);
            return DDI_RESULT_OK;
        }
    }
    // An empty back buffer arrives here with a null surface and an OK result.
    if (!surface)
        return result;
    const u32 destDims[2] = {read.width, read.height};
    D3dLockedRect locked = {};
    // A read surface the copy did not reach holds an older frame: the caller gets zeros, not that.
    if (!result && !D3dFailed(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // The locked pitch is passed on because a driver may pad rows beyond width times pixel
        // size.
        read.rowCopy(read.pixels, (GR_FORMAT)read.format, destDims, locked.bits, (GR_FORMAT)format,
                     (u32)locked.pitch, dims);
        DX_ASSERT_RESULT(surface->UnlockRect());
    } else {
        // A null source with pitch 0 is the callback's signal that there are no pixels to copy.
        read.rowCopy(read.pixels, (GR_FORMAT)read.format, destDims, nullptr, (GR_FORMAT)format, 0, dims);
    }
    // Gives back the reference taken by CmdReadBackBufferSurface or by the texture lookup; the
    // cached read surface survives through the context's own reference.
    surface->Release();
    return result;
}

// The depth surface for a texture target: the device's own when the target
// fits it, else the shared one, grown as needed. Null with *result 8 when
// video memory ran out.
D3dSurface* CmdTargetDepthSurface(DxContext* context, const u32 size[2], u32* result) {
    // Returned surfaces are borrowed: the context keeps the reference and the caller must not
    // release them. Direct3D 9 wants a depth surface at least as large as the colour target and
    // with the same multisampling, so the device's own is ruled out when the back buffer is
    // anti-aliased.
    D3dSurface* own = IDxDeviceHoldDepthSurface(context);
    if (own && size[0] <= context->backBufferDesc.width && size[1] <= context->backBufferDesc.height &&
        !context->aaType)
        return own;
    if (context->rtDepthSurface && size[0] <= context->rtDepthWidth && size[1] <= context->rtDepthHeight)
        return context->rtDepthSurface;
    // Each axis takes the larger of old and new, so alternating targets do not cause endless
    // recreation. A 1024x512 surface asked to serve 512x1024 becomes 1024x1024, which then fits
    // both.
    const u32 width = size[0] > context->rtDepthWidth ? size[0] : context->rtDepthWidth;
    const u32 height = size[1] > context->rtDepthHeight ? size[1] : context->rtDepthHeight;
    // The old surface goes before the new one is made, so both need not fit in video memory at
    // once. Zeroing the sizes keeps the record truthful if creation fails.
    CmdRelease(context->rtDepthSurface);
    context->rtDepthSurface = nullptr;
    context->rtDepthWidth = 0;
    context->rtDepthHeight = 0;
    context->device->EvictManagedResources();
    const D3dResult made =
        context->device->CreateDepthStencilSurface(width, height, context->depthFormat, 0, 0, 1,
                                                   &context->rtDepthSurface);
    if (made == D3DERR_OUTOFVIDEOMEMORY) {
        context->rtDepthSurface = nullptr;
        *result = DDI_RESULT_OUT_OF_VIDEO_MEMORY;
        return nullptr;
    }
    DX_ASSERT_RESULT(made);
    context->rtDepthWidth = width;
    context->rtDepthHeight = height;
    return context->rtDepthSurface;
}

// Binds a texture or the back buffer as colour target together with a depth surface, and keeps
// depthDisabled in step with what is bound. CmdClear and IDxDeviceRestoreTarget rely on the state
// left here.
u32 CmdSetRenderTarget(DxContext* context, const DdiCommand* cmd) {
    if (!context->device || context->devLost)
        return DDI_RESULT_DEVICE_LOST;
    D3dDevice* device = context->device;
    D3dSurface* backBuffer = IDxDeviceHoldBackBuffer(context);
    IDxDeviceHoldDepthSurface(context);
    const DdiCmdSetRenderTarget target = DdiCommandRead<DdiCmdSetRenderTarget>(cmd);
    // Recorded before binding, because IDxDeviceApplyViewport picks its size from devRenderTarget
    // and IDxDeviceRestoreTarget later replays these three values. They stay recorded even if a
    // step below fails.
    context->devRenderTarget = target.colorTexture;
    context->devDepthTarget = target.depthTexture;
    context->devUseDepth = target.useDepthBuffer;
    D3dSurface* depthTarget = nullptr;
    u32 format = 0;
    u32 size[2] = {0, 0};
    if (target.depthTexture != DDI_INVALID_ID) {
        IDxTextureGetSurface(context, target.depthTexture, false, true, &format, size, &depthTarget);
        ASSERTMSG(depthTarget, "depthTarget");
    }
    if (target.colorTexture == DDI_INVALID_ID) {
        // For the back buffer a depth texture takes precedence over the device's own depth
        // surface, and useDepthBuffer is not consulted: depth is on whenever either exists.
        D3dSurface* depth = depthTarget ? depthTarget : context->depthSurface;
        context->depthDisabled = depth ? 0 : 1;
        device->SetRenderTarget(0, backBuffer);
        device->SetDepthStencilSurface(depth);
        CmdRelease(depthTarget);
        // SetRenderTarget resets the viewport to the whole target, so the stored one must be
        // applied after it.
        IDxDeviceApplyViewport(context);
        return DDI_RESULT_OK;
    }
    D3dSurface* color = nullptr;
    u32 result = IDxTextureGetSurface(context, target.colorTexture, false, true, &format, size, &color);
    // Without a colour surface the device's bindings are left alone and the lookup's result is
    // returned.
    if (!color) {
        CmdRelease(depthTarget);
        return result;
    }
    D3dSurface* depth = nullptr;
    // Some adapters need a depth surface bound even when none was asked for. It is then attached,
    // but depthDisabled still becomes 1 because useDepthBuffer is unset.
    if (target.useDepthBuffer || (context->adapter.compatFlags & COMPAT_RT_ALWAYS_DEPTH))
        depth = depthTarget ? depthTarget : CmdTargetDepthSurface(context, size, &result);
    // Whatever the reason, a target without a depth surface draws without depth.
    context->depthDisabled = (!target.useDepthBuffer || !depth) ? 1 : 0;
    // An internal driver error marks the device for a reset instead of asserting; both local
    // references are dropped first.
    if (device->SetRenderTarget(0, color) == D3DERR_DRIVERINTERNALERROR) {
        color->Release();
        CmdRelease(depthTarget);
        IDxDeviceMarkDriverError(context);
        return DDI_RESULT_RESET_PENDING;
    }
    device->SetDepthStencilSurface(depth);
    // The device holds its own references to bound surfaces, so the local ones can go. The
    // borrowed shared depth surface is deliberately not among them.
    color->Release();
    CmdRelease(depthTarget);
    // May be the out-of-video-memory code although the colour target is bound; drawing then goes
    // on without depth.
    return result;
}

u32 CmdSetViewport(DxContext* context, const DdiCommand* cmd) {
    const DdiCmdSetViewport viewport = DdiCommandRead<DdiCmdSetViewport>(cmd);
    // The rectangle is stored before any check, so a viewport set while the device is missing or
    // lost is there for a later IDxDeviceApplyViewport.
    std::memcpy(context->viewport, viewport.rect, sizeof context->viewport);
    if (!viewport.applyNow)
        return DDI_RESULT_OK;
    if (!context->device)
        return DDI_RESULT_DEVICE_LOST;
    if (!context->devLost)
        IDxDeviceApplyViewport(context);
    return DDI_RESULT_OK;
}

}  // namespace

// The planes are stored as four floats each, so a count of 8 means two planes. The matrix argument
// is not used.
void IDxDeviceApplyClipPlanes(DxContext* context, const float*) {
    // No adapter takes user clip planes (COMPAT_NO_USER_CLIP_PLANES): the
    // draw batches fold the one plane in use into the projection.
    context->clipPlaneCount = context->clipPlanes.Count() / 4;
}

// A frustum id other than the invalid one must come with a matrix. The id is stored for later use,
// then the plane count is refreshed.
void IDxDeviceTransformClipPlanes(DxContext* context, const float* matrix, u32 frustumId) {
    ASSERTMSG(frustumId == DDI_INVALID_ID || matrix, "frustumId == DDI_INVALID_ID || matrix");
    context->clipFrustum = frustumId;
    IDxDeviceApplyClipPlanes(context, matrix);
}

// Puts the recorded target back on the device by building a command from the three saved values
// and running it through CmdSetRenderTarget. For the back buffer just the viewport is reapplied.
void IDxDeviceRestoreTarget(DxContext* context) {
    if (context->devRenderTarget == DDI_INVALID_ID) {
        IDxDeviceApplyViewport(context);
        return;
    }
    const DdiCmdSetRenderTarget target = {{sizeof target, DDI_CMD_SET_RENDER_TARGET},
                                          context->devRenderTarget,
                                          context->devDepthTarget,
                                          context->devUseDepth};
    CmdSetRenderTarget(context, &target.hdr);
}

u32 IDxDeviceApplyViewport(DxContext* context) {
    if (!context->device)
        return DDI_RESULT_OK;
    u32 size[2] = {context->backBufferDesc.width, context->backBufferDesc.height};
    if (context->devRenderTarget != DDI_INVALID_ID) {
        u32 textureSize[2];
        // If the texture's size cannot be had, the back buffer's size stays in use.
        if (IDxTextureGetSize(context, context->devRenderTarget, textureSize)) {
            size[0] = textureSize[0];
            size[1] = textureSize[1];
        }
    }
    if ((int)size[0] < 0 || (int)size[1] < 0)
        LogMsgA(LOG_ERROR, "rt 0x%x, width %u, height %u, bb width %u, bb height %u", context->devRenderTarget,
                size[0], size[1], context->backBufferDesc.width, context->backBufferDesc.height);
    ASSERTMSG((int)size[0] >= 0, "(int)width >= 0");
    ASSERTMSG((int)size[1] >= 0, "(int)height >= 0");
    const float width = (float)size[0];
    const float height = (float)size[1];
    // The stored rectangle is left, bottom, right, top as fractions with y pointing up, while
    // Direct3D counts y downwards, hence the 1 minus and the swap. On a 1280x720 target {0, 0, 1,
    // 0.5} gives top 360 and bottom 720, the lower half.
    const u32 left = MathRoundToUnsigned(context->viewport[0] * width);
    const u32 right = MathRoundToUnsigned(context->viewport[2] * width);
    const u32 top = MathRoundToUnsigned((1.0f - context->viewport[3]) * height);
    const u32 bottom = MathRoundToUnsigned((1.0f - context->viewport[1]) * height);
    // Edges are rounded first and sizes taken as differences, so viewports that share a fraction
    // share the pixel edge, with no gap or overlap. Right must not be less than left, nor bottom
    // less than top, as the values are unsigned.
    const D3dViewport viewport = {left, top, right - left, bottom - top, 0.0f, 1.0f};
    return D3dFailed(context->device->SetViewport(&viewport)) ? DDI_RESULT_UNSUPPORTED : DDI_RESULT_OK;
}

// Rebuilds the window's cursor from the context's cursor settings. No texture, or one that fails
// the size check, brings back the default cursor; no window means nothing to do.
void IDxDeviceApplyCursor(DxContext* context) {
    Win32Window* window = context->devWindow;
    if (!window)
        return;
    if (context->cursorTexture == DDI_INVALID_ID) {
        window->ResetCursor();
        return;
    }
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    if (!DdiBackEndCursorFits(callbacks, context->cursorTexture, WIN_CURSOR_SIZE)) {
        window->ResetCursor();
        return;
    }
    static u8 s_alpha[WIN_CURSOR_SIZE * WIN_CURSOR_SIZE];
    static u32 s_color[WIN_CURSOR_SIZE * WIN_CURSOR_SIZE];
    // The buffers are static and still hold the previous cursor, so they are cleared before the
    // new image is written.
    std::memset(s_alpha, 0, sizeof s_alpha);
    std::memset(s_color, 0, sizeof s_color);
    const bool is32 = IDxIs32BitFormat(context->displayMode.format);
    const GR_FORMAT format = is32 ? GR_FORMAT_ARGB8888 : GR_FORMAT_RGB565;
    callbacks.TextureBlt(context->cursorTexture, s_alpha, GR_FORMAT_A8, WIN_CURSOR_SIZE, 0);
    // The last pitch argument follows the display depth: 4 bytes a pixel for 32-bit, otherwise 2,
    // where the image fills just the first half of s_color.
    callbacks.TextureBlt(context->cursorTexture, s_color, format, WIN_CURSOR_SIZE * (is32 ? 4 : 2), 0);
    for (u32 i = 0; i < WIN_CURSOR_SIZE * WIN_CURSOR_SIZE; ++i) {
        // Alpha is treated as on or off at the midpoint: 0x80 keeps its colour, 0x7F has it set to
        // zero.
        if (s_alpha[i] >= 0x80)
            continue;
        if (is32)
            s_color[i] = 0;
        else
            ((u16*)s_color)[i] = 0;
    }
    window->SetCursorImage(format, s_color, s_alpha, context->cursorHotspot);
}

void IDxDeviceApplyGamma(DxContext* context) {
    u32 setting = 0;
    // Needs a device, gamma support and a stored gamma setting; lacking one of them, the current
    // ramp is left as it is.
    if (!context->device || !(context->adapter.devCaps & GR_DEVCAP_GAMMA) ||
        !IDxDeviceSetting(context, GR_METRIC_GAMMA, &setting))
        return;
    // 16.16 fixed point; 0 means 1.0.
    const double gamma = setting ? setting / 65536.0 : 1.0;
    D3dGammaRamp current = {};
    context->device->GetGammaRamp(0, &current);
    D3dGammaRamp ramp;
    for (u32 i = 0; i < 256; ++i) {
        // Maps 0 to 0 and 255 to 65535 for any positive gamma and bends what lies between. A
        // setting of 0x20000 is gamma 2.0, so entry 64 becomes floor(65535 * sqrt(64 / 255)) =
        // 32831.
        const u16 value = (u16)std::floor(65535.0 * std::pow(i / 255.0, 1.0 / gamma));
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    // A ramp equal to the one in force might not be sent on by the driver.
    if (!std::memcmp(&ramp, &current, sizeof ramp)) {
        // Flipping the lowest bit of the brightest entry, 65535 to 65534, makes the ramps differ
        // without a visible change.
        ramp.red[255] ^= 1;
        ramp.green[255] ^= 1;
        ramp.blue[255] ^= 1;
    }
    context->device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

// The return value tells whether the command type is handled here, not whether it succeeded;
// success or failure is in *result. For an unknown type *result is left unwritten.
bool IDxDeviceCommand(DxContext* context, const DdiCommand* cmd, u32* result) {
    switch (cmd->type) {
        case DDI_CMD_CLEAR: *result = CmdClear(context, cmd); return true;
        case DDI_CMD_SET_CLIP_PLANES: *result = CmdSetClipPlanes(context, cmd); return true;
        case DDI_CMD_CLOSE_WINDOW: *result = CmdCloseWindow(context); return true;
        case DDI_CMD_COPY_BACK_BUFFER: *result = CmdCopyBackBuffer(context, cmd); return true;
        case DDI_CMD_SET_CURSOR: *result = CmdSetCursor(context, cmd); return true;
        case DDI_CMD_DISABLE_CAPS: *result = CmdDisableCaps(context, cmd); return true;
        case DDI_CMD_GET_DESCRIPTION: *result = CmdGetDescription(context, cmd); return true;
        case DDI_CMD_GET_WINDOW: *result = CmdGetWindow(context, cmd); return true;
        case DDI_CMD_SET_FOG: *result = CmdSetFog(context, cmd); return true;
        case DDI_CMD_SET_FOG_HEIGHT: *result = CmdSetFogHeight(context, cmd); return true;
        case DDI_CMD_WINDOW_COMMAND: *result = CmdWindowCommand(context, cmd); return true;
        case DDI_CMD_RESET: *result = IDxDeviceReset(context); return true;
        case DDI_CMD_SHOW_PERF_HUD: *result = CmdShowPerfHud(context, cmd); return true;
        case DDI_CMD_PRESENT: *result = IDxDevicePresent(context, cmd); return true;
        case DDI_CMD_READ_BACK_BUFFER: *result = CmdReadBackBuffer(context, cmd); return true;
        case DDI_CMD_APPLY_SETTINGS: *result = IDxDeviceApplySettingsCommand(context, cmd); return true;
        case DDI_CMD_SET_RENDER_TARGET: *result = CmdSetRenderTarget(context, cmd); return true;
        case DDI_CMD_SET_VIEWPORT: *result = CmdSetViewport(context, cmd); return true;
        case DDI_CMD_SET_LIGHT: *result = CmdSetLight(context, cmd); return true;
        default: return false;
    }
}
