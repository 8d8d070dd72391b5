// The Direct3D 9 device: its life, settings, loss and presentation. The
// context starts with a render window and no device; the first settings
// apply that touches a mode-affecting setting creates the device, and every
// later reset or recovery from a lost device goes through the same
// create-or-reset sequence.
#include <cstdio>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsIme.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

namespace {

// These are masks, and a test passes on any shared bit, so one change can trigger several steps.
// DIRTY_MODE is 0x80, which also lies in the reset, desktop, clip, cursor, gamma and viewport
// masks; applying it alone rebuilds the device and then restores all of those.
enum : u32 {
    DIRTY_COLOR_BITS = 0x1,
    DIRTY_FRAME_LIMIT = 0x10,
    DIRTY_MODE = 0x80,  // the device must be (re)built for its mode
    DIRTY_PLACE = 0x400,
    DIRTY_DESKTOP = 0x880,
    DIRTY_SHADER_QUALITY = 0x1000,
    DIRTY_RESET = 0x2B8D,  // every bit that needs the device created or reset
    DIRTY_CLIP = 0x2082,
    DIRTY_CURSOR = 0x2080,
    DIRTY_GAMMA = 0x20A0,
    DIRTY_VIEWPORT = 0x42080,
    DIRTY_TEXTURE_LOD = 0x8000,
    DIRTY_TITLE = 0x10000,
    DIRTY_TRILINEAR = 0x24000,
    DIRTY_FIT_RESTYLE = 0x80000,
    DIRTY_DISPLAY_CHANGE = 0x2005,
};

constexpr u32 DX_SHADER_QUALITY_DEFAULT = 3;
constexpr u32 DX_MB = 1024 * 1024;
// Bit 32 lies above the millisecond clock's 32 bits, so it can mark a stored time without changing
// it.
constexpr u64 DX_PRESENT_TIME_TAKEN = 1ull << 32;

// Set while the settings are applied or a device is destroyed: the window's
// events then must not write settings back.
bool s_updating;
// The crash report carries the first device's adapter once per process.
bool s_deviceInfoWritten;

// Wraps ExeSleep so that it fits the replaceable function pointer, which IDxSetSleep returns to
// when given null.
void DevDefaultSleep(u32 ms) {
    ExeSleep(ms);
}
FDxSleep s_sleep = DevDefaultSleep;

const GrDdiCallbacks& DevCallbacks() {
    return IDxCallbacks();
}

// A missing setting gives the fallback, while a setting stored as 0 gives 0. Callers that must
// tell the two apart, as for vsync, call IDxDeviceSetting themselves.
u32 DevSettingOr(const DxContext* context, u32 metric, u32 fallback) {
    u32 value = 0;
    return IDxDeviceSetting(context, metric, &value) ? value : fallback;
}

// Differs from IDxDeviceWriteMetric in the last argument, 1 instead of 0. It is for changes that
// come from the user through window events, where the other records what the device itself has
// settled on.
void DevWriteMetricDirty(const DxContext* context, u32 metric, u32 value) {
    DevCallbacks().DeviceSetMetric(context->deviceId, context->devMode, metric, value, 1);
}

// Shader state objects are not kept on this back end yet: nothing to reset
// or destroy when the device is rebuilt or a shader setting changes.
void DevResetShaderStates(DxContext*) {}
void DevDestroyShaderObjects(DxContext*) {}

// Harmless when no scene is open, so callers need not check. The device must exist if a scene is
// open.
void DevEndScene(DxContext* context) {
    if (!context->inScene)
        return;
    context->device->EndScene();
    context->inScene = 0;
}

// Clearing the pointer makes a second release do nothing and lets the hold functions fetch the
// surface again later.
void DevReleaseSurface(D3dSurface** surface) {
    if (*surface)
        (*surface)->Release();
    *surface = nullptr;
}

// The default-pool resources, which a reset requires gone; everything with
// the shader objects when the device goes.
void DevReleaseResources(DxContext* context, bool everything) {
    // Also run before a first creation, when there is no device yet, so each of these must cope
    // with having nothing to release.
    IDxFvfDestroyDeclarations(context);
    IDxBufferReleaseAll(context);
    IDxTextureReleaseAll(context, everything);
    DevReleaseSurface(&context->rtDepthSurface);
    // The size goes with the surface, so that no later comparison takes the released depth buffer
    // for one that still fits.
    context->rtDepthWidth = 0;
    context->rtDepthHeight = 0;
    if (everything)
        DevDestroyShaderObjects(context);
}

// The window is a parameter rather than taken from the context, because the creation event can
// arrive before the context has stored its window.
void DevQueryDesktopMode(DxContext* context, Win32Window* window) {
    D3d9* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    if (!d3d)
        return;
    const D3dResult result = d3d->GetAdapterDisplayMode(context->adapter.adapter, &context->desktopMode);
    if (result == D3DERR_DEVICELOST)
        context->desktopMode = {1024, 768, 0, D3DFMT_X8R8G8B8};
    else
        DX_ASSERT_RESULT(result);
    if (window)
        window->SetDesktopSize(context->desktopMode.width, context->desktopMode.height);
    IDxDeviceWriteMetric(context, GR_METRIC_DESKTOP_REFRESH, context->desktopMode.refreshRate);
}

// Turns the stored settings into a real rectangle and writes the result back, so the settings then
// hold what was actually granted. Nothing moves yet: DevMoveWindow reads these settings afterwards
// and must therefore run second.
void DevPlaceWindow(DxContext* context, u32 dirty) {
    Win32Window* window = context->devWindow;
    OsRect rect = window->GetRect();
    u32 value = 0;
    // The old size is kept while the origin moves: a window of 800 by 600 with settings 50 and 60
    // becomes 50, 60 to 850, 660. Width and height settings, where present, then replace the size.
    if (context->devMode == GR_MODE_WINDOWED) {
        const i32 width = rect.right - rect.left;
        const i32 height = rect.bottom - rect.top;
        rect.left = (i32)DevSettingOr(context, GR_METRIC_WINDOW_X, 0);
        rect.top = (i32)DevSettingOr(context, GR_METRIC_WINDOW_Y, 0);
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    if (IDxDeviceSetting(context, GR_METRIC_WIDTH, &value))
        rect.right = rect.left + (i32)value;
    if (IDxDeviceSetting(context, GR_METRIC_HEIGHT, &value))
        rect.bottom = rect.top + (i32)value;
    // Remembered so that a later move event can tell whether the window has changed monitors.
    context->monitor = window->GetMonitor();
    if (context->devMode == GR_MODE_WINDOWED) {
        OsRect fitted = rect;
        window->FitRect(&fitted, rect, (dirty & DIRTY_FIT_RESTYLE) != 0);
        rect = fitted;
    }
    // The back buffer size of the next creation or reset is taken from this rectangle.
    context->windowRect = rect;
    IDxDeviceWriteMetric(context, GR_METRIC_WINDOW_X, (u32)rect.left);
    IDxDeviceWriteMetric(context, GR_METRIC_WINDOW_Y, (u32)rect.top);
    IDxDeviceWriteMetric(context, GR_METRIC_WIDTH, (u32)(rect.right - rect.left));
    IDxDeviceWriteMetric(context, GR_METRIC_HEIGHT, (u32)(rect.bottom - rect.top));
}

void DevMoveWindow(DxContext* context) {
    if (context->devMode == GR_MODE_HIDDEN || !context->devWindow)
        return;
    const i32 x = (i32)DevSettingOr(context, GR_METRIC_WINDOW_X, 0);
    const i32 y = (i32)DevSettingOr(context, GR_METRIC_WINDOW_Y, 0);
    // A full screen window must sit at the origin; any other stored position is a fault in the
    // settings.
    if (context->devMode == GR_MODE_FULLSCREEN) {
        ASSERTMSG(!x, "!x");
        ASSERTMSG(!y, "!y");
    }
    context->devWindow->Move(x, y, (i32)DevSettingOr(context, GR_METRIC_WIDTH, 0),
                             (i32)DevSettingOr(context, GR_METRIC_HEIGHT, 0));
}

void DevWriteDeviceInfo(const DxContext* context, D3d9* d3d) {
    if (s_deviceInfoWritten)
        return;
    // Set before the query, so later devices skip the section whatever happens below.
    s_deviceInfoWritten = true;
    D3dAdapterIdentifier id = {};
    DX_ASSERT_RESULT(d3d->GetAdapterIdentifier(context->adapter.adapter, 0, &id));
    // The driver may fill the whole field without a terminator, and the text is printed with %s.
    id.description[sizeof id.description - 1] = 0;
    const u64 v = id.driverVersion;
    TGrowArray<char> text;
    StrAppendFormatA(&text,
                     "VendorId    = 0x%04x\r\nDeviceId    = 0x%04x\r\nVersion     = %u.%u.%04u.%04u\r\n"
                     "Description = %s\r\nCompat      = 0x%08x\r\nVidMem      = %u MB\r\n",
                     id.vendorId, id.deviceId, (u32)(v >> 48 & 0xFFFF), (u32)(v >> 32 & 0xFFFF),
                     (u32)(v >> 16 & 0xFFFF), (u32)(v & 0xFFFF), id.description, context->adapter.compatFlags,
                     context->adapter.videoMemory / DX_MB);
    ErrReportAddSection("DirectX Device Info", text.Ptr());
}

// One attempt with one set of behaviour flags. A failure leaves the device pointer null, whatever
// the call wrote there, since other code takes a non-null pointer for a working device.
D3dResult DevCreateDevice(DxContext* context, u32 behaviour, D3dPresentParams* params) {
    D3d9* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    D3dResult result;
    try {
        result = d3d->CreateDevice(context->adapter.adapter, context->adapter.devType,
                                   context->devWindow->GetHwnd(), behaviour, params, &context->device);
    } catch (const D3dException&) {
        // A thrown exception is turned into an ordinary failure, so the caller moves on to its
        // next way of creating the device.
        result = D3D_E_FAIL;
    }
    if (D3dFailed(result)) {
        context->device = nullptr;
        return result;
    }
    const DxAdapter& adapter = context->adapter;
    // Settings are kept per mode, so the adapter's facts go into every mode and stay readable
    // after a switch.
    for (u32 mode = 0; mode < GR_MODES; ++mode) {
        DevCallbacks().DeviceSetMetric(context->deviceId, mode, GR_METRIC_VIDEO_MEMORY, adapter.videoMemory, 0);
        DevCallbacks().DeviceSetMetric(context->deviceId, mode, GR_METRIC_DETAIL_LEVEL_1, adapter.detailLevel20, 0);
        DevCallbacks().DeviceSetMetric(context->deviceId, mode, GR_METRIC_DETAIL_LEVEL_2, adapter.detailLevel21, 0);
        DevCallbacks().DeviceSetMetric(context->deviceId, mode, GR_METRIC_DEVICE_ID, adapter.deviceId, 0);
        DevCallbacks().DeviceSetMetric(context->deviceId, mode, GR_METRIC_VENDOR_ID, adapter.vendorId, 0);
    }
    DevWriteDeviceInfo(context, d3d);
    return result;
}

// Every way of making the device for one depth format, best first.
bool DevCreateForDepth(DxContext* context, D3dPresentParams* params) {
    const DxAdapter& adapter = context->adapter;
    // Decided before the first attempt from the flags and capabilities, and raised again below if
    // only the software fallback works. It must end up matching the device that was really made.
    context->softwareVertexProcessing = (adapter.compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING) ||
                                        !(adapter.devCaps & GR_DEVCAP_VERTEX_SHADER);
    const u32 vp = context->softwareVertexProcessing ? D3DCREATE_SOFTWARE_VERTEXPROCESSING
                                                     : D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // A hardware device is tried as a pure device, then without that flag, and last with software
    // vertex processing. Other device types go straight to the last.
    if (adapter.devType == D3DDEVTYPE_HAL) {
        if (!D3dFailed(DevCreateDevice(context, vp | D3DCREATE_PUREDEVICE, params)))
            return true;
        if (!D3dFailed(DevCreateDevice(context, vp, params)))
            return true;
    }
    if (D3dFailed(DevCreateDevice(context, D3DCREATE_SOFTWARE_VERTEXPROCESSING, params)))
        return false;
    context->softwareVertexProcessing = 1;
    return true;
}

void DevMultiSample(const DxContext* context, u32* type, u32* quality) {
    static constexpr u32 SAMPLES[] = {0, 2, 3, 4, 8};
    *type = 0;
    *quality = 0;
    // Stays 0 when the setting is missing, which leaves both outputs at 0, meaning no
    // antialiasing.
    u32 level = 0;
    if ((context->adapter.compatFlags & COMPAT_NO_MULTISAMPLE) ||
        !IDxDeviceSetting(context, GR_METRIC_ANTIALIAS, &level) || !level)
        return;
    // Guards the five-entry table below. Levels 1 to 4 stand for 2, 3, 4 and 8 samples, unless the
    // adapter uses the non-maskable type, where the level picks a quality instead.
    if (level >= 5) {
        LogMsgA(LOG_ERROR, "Antialias level %u is past the last; none is used", level);
        return;
    }
    if (context->adapter.aaNonMaskable) {
        *type = D3DMULTISAMPLE_NONMASKABLE;
        *quality = context->adapter.aaQuality[level];
    } else {
        *type = SAMPLES[level];
    }
}

// ownReset: the back end resets on its own (not for DDI_CMD_RESET), which
// the front end counts.
bool DevCreateOrReset(DxContext* context, bool ownReset) {
    // Direct3D refuses to reset a device while default-pool resources are alive, so they go first.
    // They are made again when next needed or by the restore calls at the end.
    DevReleaseResources(context, false);
    D3d9* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    const bool fullScreen = context->devMode == GR_MODE_FULLSCREEN;
    // A windowed device takes its depth from the desktop, while full screen may override it with
    // the colour setting. The choice is written back as 32 or 16, so a stored 24 comes back as 32.
    bool is32 = IDxIs32BitFormat(context->desktopMode.format);
    u32 refresh = 0;
    if (fullScreen) {
        const u32 bits = DevSettingOr(context, GR_METRIC_COLOR_BITS, is32 ? 32 : 16);
        is32 = bits > 16;
        IDxDeviceWriteMetric(context, GR_METRIC_COLOR_BITS, is32 ? 32 : 16);
        refresh = DevSettingOr(context, GR_METRIC_REFRESH_RATE, 0);
    }
    u32 vsync = 0;
    const bool hasVsync = IDxDeviceSetting(context, GR_METRIC_VSYNC, &vsync);
    const u32 dialog = DevSettingOr(context, GR_METRIC_DIALOG_MODE, 0);
    ImeSetFullscreen(fullScreen);

    D3dPresentParams params = {};
    const OsRect& rect = context->windowRect;
    // Direct3D reads a windowed back buffer size of 0 as the window's own size, so an empty or
    // inverted rectangle is raised to 1 by 1.
    params.backBufferWidth = rect.right - rect.left > 1 ? (u32)(rect.right - rect.left) : 1;
    params.backBufferHeight = rect.bottom - rect.top > 1 ? (u32)(rect.bottom - rect.top) : 1;
    const u32 fullScreenFormat = is32 ? (u32)D3DFMT_X8R8G8B8 : (u32)D3DFMT_R5G6B5;
    params.backBufferFormat = fullScreen ? fullScreenFormat : context->desktopMode.format;
    params.backBufferCount = 0;
    DevMultiSample(context, &params.multiSampleType, &params.multiSampleQuality);
    params.swapEffect = D3DSWAPEFFECT_DISCARD;
    params.deviceWindow = context->devWindow->GetHwnd();
    params.windowed = fullScreen ? 0 : 1;
    params.enableAutoDepthStencil = 1;
    params.flags = dialog ? (u32)D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0u;
    params.fullScreenRefreshRate = fullScreen ? refresh : 0;
    // Three cases: no setting leaves the driver's default, a nonzero value waits for the refresh,
    // and 0 presents at once.
    params.presentationInterval = !hasVsync ? (u32)D3DPRESENT_INTERVAL_DEFAULT
                                  : vsync   ? (u32)D3DPRESENT_INTERVAL_ONE
                                            : (u32)D3DPRESENT_INTERVAL_IMMEDIATE;
    // 1: D24S8, then 0: D16.
    int n = (!fullScreen && (context->adapter.compatFlags & COMPAT_WINDOWED_D16)) ? 0 : 1;
    // An existing device is reset, never replaced, even after an earlier reset failed. Only a null
    // pointer leads to creation.
    const bool reset = context->device != nullptr;
    if (reset) {
        // Held references to the back buffer or depth surface would make the reset fail.
        IDxDeviceReleaseSurfaces(context);
        // Tries 1, then 0; falling below 0 means both formats failed. The device is then marked
        // lost but kept, and the next scene start tries the whole sequence again.
        for (;; --n) {
            if (n < 0) {
                context->devLost = 1;
                return false;
            }
            params.autoDepthStencilFormat = n ? (u32)D3DFMT_D24S8 : (u32)D3DFMT_D16;
            context->device->TestCooperativeLevel();
            if (!D3dFailed(context->device->Reset(&params)))
                break;
        }
    } else {
        // The same walk for a first creation, where each depth format is tried with every kind of
        // device before the next. If all fail, there is no device and the context is marked lost.
        for (;; --n) {
            if (n < 0) {
                context->devLost = 1;
                return false;
            }
            params.autoDepthStencilFormat = n ? (u32)D3DFMT_D24S8 : (u32)D3DFMT_D16;
            if (DevCreateForDepth(context, &params))
                break;
        }
    }
    // Only D24S8 has stencil bits. This must be known before IDxDeviceWriteCaps runs below, which
    // reports it to the front end.
    context->hasStencil = n == 1;
    context->devLost = 0;
    D3dDevice* device = context->device;
    if (fullScreen)
        device->SetDialogBoxMode(dialog);
    // Read back from the device, since the mode in force may differ from what was asked for.
    DX_ASSERT_RESULT(device->GetDisplayMode(0, &context->displayMode));
    context->depthFormat = params.autoDepthStencilFormat;
    context->aaType = params.multiSampleType;
    context->aaQuality = params.multiSampleQuality;
    context->textureBudget = context->adapter.videoMemory;

    // A created or reset device starts with Direct3D's default render states, so the fixed ones
    // are set each time, before the draw code's remembered state is reset.
    DX_ASSERT_RESULT(device->SetRenderState(D3DRS_NORMALIZENORMALS,
                                            (context->adapter.devCaps & GR_DEVCAP_HW_TNL) ? 1 : 0));
    DX_ASSERT_RESULT(device->SetRenderState(D3DRS_DITHERENABLE, is32 ? 0 : 1));
    DX_ASSERT_RESULT(device->SetRenderState(D3DRS_LOCALVIEWER, 0));
    const D3dMaterial material = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    DX_ASSERT_RESULT(device->SetMaterial(&material));

    IDxDrawResetState(context);
    DevResetShaderStates(context);
    IDxTextureRestore(context);
    IDxDeviceApplyGamma(context);
    IDxDeviceWriteCaps(context);
    // Only a reset is announced; a first creation has nothing that others need to rebuild.
    if (reset) {
        IDxDevicePostMessage(context, OS_WM_APP_B);
        if (ownReset)
            DevCallbacks().DeviceNotifyReset(context->deviceId);
    }
    return true;
}

// The mode-affecting part of an apply: false when the device could not be
// built, with s_updating already cleared. *rebuilt tells whether the device
// was made or reset.
bool DevApplyMode(DxContext* context, u32 dirty, bool* rebuilt) {
    // The order is style, placement, device, move, show. Style comes before placement because it
    // changes the frame that the fitting works with, and the device needs the rectangle that the
    // placement stores.
    Win32Window* window = context->devWindow;
    // A minimised window has no useful size, so the device is left as it is. The result is still
    // true, with *rebuilt false, so callers must check the device itself before drawing.
    if (window->IsIconic()) {
        if (dirty & DIRTY_PLACE) {
            DevPlaceWindow(context, dirty);
            DevMoveWindow(context);
        }
        if (dirty & DIRTY_SHADER_QUALITY)
            DevResetShaderStates(context);
        return true;
    }
    window->SetStyle(context->devMode, DevSettingOr(context, GR_METRIC_BORDERLESS, 0),
                     (OsHwnd)DevCallbacks().DeviceGetParentWindow(context->deviceId));
    DevPlaceWindow(context, dirty);
    const bool ok = DevCreateOrReset(context, true);
    *rebuilt = ok;
    // The real back buffer size replaces the requested one in the settings. The reference is
    // released at once, because keeping it would block the next reset.
    if (ok) {
        D3dSurface* backBuffer = nullptr;
        DX_ASSERT_RESULT(context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
        DX_ASSERT_RESULT(backBuffer->GetDesc(&context->backBufferDesc));
        backBuffer->Release();
        IDxDeviceWriteMetric(context, GR_METRIC_WIDTH, context->backBufferDesc.width);
        IDxDeviceWriteMetric(context, GR_METRIC_HEIGHT, context->backBufferDesc.height);
    } else if (!context->device) {
        context->backBufferDesc.width = 0;
        context->backBufferDesc.height = 0;
    }
    // A reset that failed leaves the size that was asked for in the settings:
    // the old back buffer's size is not the mode's.
    if (!ok) {
        ASSERTMSG(context->devLost, "context->devLost");
        // The caller returns at once on false without reaching its own clearing of this flag. Left
        // set, it would trip the assertion at the next apply and silence the window's events.
        s_updating = false;
        return false;
    }
    DevMoveWindow(context);
    // The window may be gone by now: showing it is the last step.
    if (context->devWindow)
        context->devWindow->Show();
    return true;
}

// Switches the front end's mode and rebuilds the device for it; a full
// screen whose refresh rate the driver refuses is tried at the default rate.
void DevSwitchMode(DxContext* context, u32 target) {
    // Starts from the context's own mode in case the front end has none to give.
    u32 previous = context->devMode;
    DevCallbacks().DeviceGetMode(context->deviceId, &previous);
    // Must come before the apply, which reads the mode back from the front end into the context.
    DevCallbacks().DeviceSetMode(context->deviceId, target, 0);
    bool ok = false;
    if (context->devWindow) {
        ok = IDxDeviceApplySettings(context, DIRTY_MODE);
        // With a stored rate of 75 that is refused, the setting becomes 0 and the build is tried
        // again. Success leaves it at 0; a second failure puts 75 back.
        if (!ok && target == GR_MODE_FULLSCREEN) {
            const u32 refresh = DevSettingOr(context, GR_METRIC_REFRESH_RATE, 0);
            DevCallbacks().DeviceSetMetric(context->deviceId, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 0, 0);
            ok = IDxDeviceApplySettings(context, DIRTY_MODE);
            if (!ok)
                DevCallbacks().DeviceSetMetric(context->deviceId, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refresh,
                                            0);
        }
    }
    // The mode is checked as well as the result, so an apply that ended in another mode counts as
    // failed.
    if (ok && context->devMode == target)
        return;
    // Puts the former mode back and rebuilds for it, so a refused switch does not leave the front
    // end in a mode the device is not in.
    DevCallbacks().DeviceSetMode(context->deviceId, previous, 0);
    if (context->devWindow)
        IDxDeviceApplySettings(context, DIRTY_MODE);
}

}  // namespace

// Success codes other than plain OK pass too, since only a failed result is reported. The longest
// text is 36 characters, well within the buffer.
void IDxAssertResult(D3dResult result, const char* file, int line) {
    if (!D3dFailed(result))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "!FAILED(result), result = 0x%x", result);
    ErrFatal(text, file, line);
}

// Lets the next device that is created write its section to the crash report again.
void IDxDeviceForgetReport() {
    s_deviceInfoWritten = false;
}

void IDxSetSleep(FDxSleep sleep) {
    s_sleep = sleep ? sleep : DevDefaultSleep;
}

// Only raises a flag. The next present clears it and posts one message, however many errors were
// marked during the frame.
void IDxDeviceMarkDriverError(DxContext* context) {
    context->driverError = 1;
}

u32 IDxDeviceGetRenderTarget(const DxContext* context) {
    return context->devRenderTarget;
}

// This is the mode read back after the last creation or reset, not the desktop mode, which may
// differ in full screen.
u32 IDxDeviceGetDisplayFormat(const DxContext* context) {
    return context->displayMode.format;
}

bool IDxIs32BitFormat(u32 format) {
    return format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

u32 IDxDeviceGetClipFrustum(const DxContext* context) {
    return context->clipFrustum;
}

// Returns false when the front end has no value, so the caller's variable should be given a
// default beforehand.
bool IDxDeviceSetting(const DxContext* context, u32 metric, u32* value) {
    return DevCallbacks().DeviceGetMetric(context->deviceId, metric, value) != 0;
}

// Stores under the context's mode, not the front end's, so the two must agree first;
// IDxDeviceApplySettings sees to that at its start.
void IDxDeviceWriteMetric(const DxContext* context, u32 metric, u32 value) {
    DevCallbacks().DeviceSetMetric(context->deviceId, context->devMode, metric, value, 0);
}

void IDxDeviceWriteCaps(const DxContext* context) {
    IDxDeviceWriteMetric(context, GR_METRIC_CAPS,
                         context->adapter.devCaps | (context->hasStencil ? (u32)GR_DEVCAP_STENCIL : 0u));
}

// Still queues the message when the window is gone, with a window id of 0.
void IDxDevicePostMessage(const DxContext* context, u32 message) {
    const u32 window = context->devWindow ? Win32WindowGetId(context->devWindow) : 0;
    OsInputQueueMessage({window, message, 0, 0, nullptr});
}

// Fetches the surface on first use and keeps the reference, so the caller must not release it.
// Present and IDxDeviceReleaseSurfaces drop it, after which the pointer is no longer valid.
D3dSurface* IDxDeviceHoldBackBuffer(DxContext* context) {
    if (!context->backBuffer)
        DX_ASSERT_RESULT(context->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &context->backBuffer));
    return context->backBuffer;
}

D3dSurface* IDxDeviceHoldDepthSurface(DxContext* context) {
    // A device without an automatic depth buffer has none to hold.
    if (!context->depthSurface && D3dFailed(context->device->GetDepthStencilSurface(&context->depthSurface)))
        context->depthSurface = nullptr;
    return context->depthSurface;
}

// Must run before a reset and before the device goes, as these references belong to the context.
void IDxDeviceReleaseSurfaces(DxContext* context) {
    DevReleaseSurface(&context->backBuffer);
    DevReleaseSurface(&context->depthSurface);
    DevReleaseSurface(&context->readSurface);
}

void IDxDeviceEndScene(DxContext* context) {
    DevEndScene(context);
}

void IDxDeviceDrawOverlay(DxContext* context) {
    if (!context->perfHud || context->devLost)
        return;
    ShaderStatesResetSimple(context);
    IDxPerfHudDraw(context->perfHud, context->device);
    IDxDrawClearFormat(context);
}

u32 IDxDeviceCreate(DxContext* context, const DdiCommand* cmd) {
    // Hidden until a window exists. If creation stops early, IDxDeviceDestroy relies on finding
    // this mode when there is no window.
    context->devMode = GR_MODE_HIDDEN;
    context->monitor = -1;
    // The binding counts the reference even when Direct3D is missing.
    const bool bound = IDxBindAcquire();
    // Set before the failure test, so that destroying a context whose creation failed still gives
    // the reference back.
    context->bindHeld = 1;
    if (!bound)
        return DDI_RESULT_NO_API;
    if (!IDxEnumGetAdapter(DdiCommandRead<DdiCmdCreateDevice>(cmd).value, &context->adapter))
        return DDI_RESULT_NO_DEVICE;
    const u32 ownCursor = (context->adapter.compatFlags & COMPAT_WINDOW_KEEPS_CURSOR) ? 1 : 0;
    context->devWindow =
        Win32WindowCreate(DevCallbacks().DeviceGetTitle(context->deviceId), ownCursor, IDxDeviceOnWindowEvent, context);
    if (!context->devWindow)
        return DDI_RESULT_NO_DEVICE;
    context->viewport[0] = 0.0f;
    context->viewport[1] = 0.0f;
    context->viewport[2] = 1.0f;
    context->viewport[3] = 1.0f;
    context->frameNumber = 1;
    context->clipFrustum = DDI_INVALID_ID;
    context->cursorTexture = DDI_INVALID_ID;
    context->devRenderTarget = DDI_INVALID_ID;
    context->devMode = GR_MODE_WINDOWED;
    context->shaderQuality = DX_SHADER_QUALITY_DEFAULT;
    // The division rounds down: 256 constants leave 203 after the subtraction, which gives 67
    // bones. SkinOnProcessor sends sets with a higher group index to the processor.
    if (context->adapter.devCaps & GR_DEVCAP_VERTEX_SHADER)
        context->boneCapacity = (context->adapter.vsConstCount - 53) / 3;
    return DDI_RESULT_OK;
}

// Applies whatever the mask asks for, in a fixed order: mode and window facts, then the device,
// then the state that lives on the device, then texture and shader choices. Returns false without
// a window or when the device could not be built.
bool IDxDeviceApplySettings(DxContext* context, u32 dirty) {
    if (!context->devWindow)
        return false;
    // Display changes that arrived during an earlier apply were only noted, and are taken up here.
    // They are cleared at once, so that a change arriving during this apply is kept for the next.
    dirty |= context->pendingDirty;
    context->pendingDirty = 0;
    // A device cannot be reset in the middle of a scene.
    if (context->device)
        DevEndScene(context);
    // Applies must not nest: the window calls below send events back into this code, and those
    // look at the flag to stay passive.
    ASSERTMSG(!s_updating, "!s_updating");
    s_updating = true;
    u32 mode = context->devMode;
    if (DevCallbacks().DeviceGetMode(context->deviceId, &mode))
        context->devMode = mode;
    if (context->devMode == GR_MODE_WINDOWED || (dirty & DIRTY_DESKTOP))
        DevQueryDesktopMode(context, context->devWindow);
    if (dirty & DIRTY_SHADER_QUALITY)
        DevDestroyShaderObjects(context);
    if (dirty & DIRTY_TITLE)
        context->devWindow->SetTitle(DevCallbacks().DeviceGetTitle(context->deviceId));
    if (dirty & DIRTY_FRAME_LIMIT) {
        const u32 limit = DevSettingOr(context, GR_METRIC_FRAME_LIMIT, 0);
        // Whole milliseconds, rounded down: a limit of 60 gives 16. A limit of 0 means none, and
        // one above 1000 also comes out as 0.
        context->frameMs = limit ? 1000 / limit : 0;
    }
    bool rebuilt = false;
    if (dirty & DIRTY_RESET) {
        if (!DevApplyMode(context, dirty, &rebuilt))
            return false;
    } else {
        if (dirty & DIRTY_PLACE) {
            DevPlaceWindow(context, dirty);
            DevMoveWindow(context);
        }
        if (dirty & DIRTY_SHADER_QUALITY)
            DevResetShaderStates(context);
    }
    // State can only be set on a working device. For a lost one it is skipped, because the rebuild
    // that recovers it uses DIRTY_MODE, whose bit lies in each of these masks.
    if (!context->devLost) {
        if (dirty & DIRTY_CLIP)
            IDxDeviceApplyClipPlanes(context, nullptr);
        if (dirty & DIRTY_CURSOR)
            IDxDeviceApplyCursor(context);
        if (dirty & DIRTY_GAMMA)
            IDxDeviceApplyGamma(context);
        // A new or reset device draws on the whole back buffer until told otherwise.
        if (rebuilt && context->devRenderTarget != DDI_INVALID_ID)
            IDxDeviceRestoreTarget(context);
        if ((dirty & DIRTY_VIEWPORT) || (rebuilt && context->devRenderTarget == DDI_INVALID_ID))
            IDxDeviceApplyViewport(context);
    }
    // Both the setting and the adapter must allow it. Shader states depend on the choice, so they
    // are reset after it is stored.
    if (dirty & DIRTY_TRILINEAR) {
        context->trilinear =
            DevSettingOr(context, GR_METRIC_TRILINEAR, 0) && (context->adapter.devCaps & GR_DEVCAP_TRILINEAR);
        DevDestroyShaderObjects(context);
        DevResetShaderStates(context);
    }
    if (dirty & DIRTY_SHADER_QUALITY)
        context->shaderQuality = DevSettingOr(context, GR_METRIC_SHADER_QUALITY, DX_SHADER_QUALITY_DEFAULT);
    if (dirty & DIRTY_TEXTURE_LOD)
        IDxTextureSetLodSkip(context, DevSettingOr(context, GR_METRIC_TEXTURE_LOD, 0));
    s_updating = false;
    return true;
}

u32 IDxDeviceApplySettingsCommand(DxContext* context, const DdiCommand* cmd) {
    if (!IDxBindGetD3d())
        return DDI_RESULT_NO_API;
    // Without a window there is nothing to apply, and that is reported as success, although
    // IDxDeviceApplySettings would return false for it.
    if (!context->devWindow)
        return DDI_RESULT_OK;
    return IDxDeviceApplySettings(context, DdiCommandRead<DdiCmdApplySettings>(cmd).dirty)
               ? DDI_RESULT_OK
               : DDI_RESULT_SETTINGS_FAILED;
}

u32 IDxDeviceBeginScene(DxContext* context) {
    // Safe to call before each draw, since an open scene is simply kept.
    if (context->inScene)
        return DDI_RESULT_OK;
    // Recovery from a lost device happens here. With a minimised window the apply returns true
    // without touching the device, so devLost stays set and the next test reports the loss.
    if (context->devLost && !IDxDeviceApplySettings(context, DIRTY_MODE))
        return DDI_RESULT_DEVICE_LOST;
    // Settings not applied yet, or a window that went: nothing to draw on.
    if (!context->device || context->devLost)
        return DDI_RESULT_DEVICE_LOST;
    if (D3dFailed(context->device->BeginScene()))
        return DDI_RESULT_DEVICE_LOST;
    context->inScene = 1;
    return DDI_RESULT_OK;
}

// Answers OK even when the reset fails or is skipped. A failed one leaves devLost set, and the
// next scene start deals with it.
u32 IDxDeviceReset(DxContext* context) {
    if (!context->device || !context->devWindow)
        return DDI_RESULT_OK;
    DevEndScene(context);
    // A reset puts drawing back on the back buffer, so a render target in use must be set again.
    if (!context->devLost && !(context->adapter.compatFlags & COMPAT_NO_RESET_COMMAND) &&
        DevCreateOrReset(context, false))
        IDxDeviceRestoreTarget(context);
    return DDI_RESULT_OK;
}

u32 IDxDevicePresent(DxContext* context, const DdiCommand* cmd) {
    // A device that was never made (or failed to be) has nothing to show.
    if (!context->device || !context->devWindow)
        return DDI_RESULT_OK;
    DevEndScene(context);
    D3dDevice* device = context->device;

    // The count starts with the screen itself: 1024 by 768 at 4 bytes is 3,145,728. The back
    // buffer and depth surfaces are added below.
    const u32 pixelBytes = IDxIs32BitFormat(context->displayMode.format) ? 4 : 2;
    u32 frameBytes = context->displayMode.width * context->displayMode.height * pixelBytes;
    // A lost device may hand out no back buffer: its bytes are then not counted.
    if (!context->backBuffer && D3dFailed(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &context->backBuffer)))
        context->backBuffer = nullptr;
    D3dSurface* surfaces[] = {context->backBuffer, IDxDeviceHoldDepthSurface(context), context->rtDepthSurface};
    for (D3dSurface* surface : surfaces) {
        if (!surface)
            continue;
        D3dSurfaceDesc desc = {};
        DX_ASSERT_RESULT(surface->GetDesc(&desc));
        frameBytes += IDxSurfaceBytes(desc);
    }
    DevCallbacks().PerfAddCounter(GR_COUNTER_VIDMEM_RESOURCES, context->usedTextureBytes);
    DevCallbacks().PerfAddCounter(GR_COUNTER_VIDMEM_TOTAL, frameBytes + context->usedTextureBytes);
    // Released each frame, so that no reference outlives the present and blocks a reset.
    DevReleaseSurface(&context->backBuffer);
    DevReleaseSurface(&context->depthSurface);

    IDxDeviceDrawOverlay(context);
    if (!DdiCommandRead<DdiCmdPresent>(cmd).skipPresent && device->Present() == D3DERR_DEVICELOST)
        context->devLost = 1;
    if (context->frameMs) {
        // The clock may read 0 near its wrap: the high word marks a time as taken.
        const u32 now = ExeTimeGetMs();
        // Unsigned subtraction stays right across the clock's wrap: from 0xFFFFFFFB to 5 gives 10.
        const u32 elapsed = now - (u32)context->lastPresentTime;
        if ((context->lastPresentTime >> 32) && elapsed < context->frameMs)
            s_sleep(context->frameMs - elapsed);
        context->lastPresentTime = DX_PRESENT_TIME_TAKEN | now;
    }
    // Frame ends for buffers and textures come after the present, when the frame's draws have all
    // been issued.
    IDxBufferEndFrame(context);
    IDxTextureEndFrame(context, frameBytes);
    // The number skips 0 when it wraps, so a frame is never numbered 0.
    if (!++context->frameNumber)
        context->frameNumber = 1;
    context->usedTextureBytes = 0;
    OsInputEndFrame(Win32WindowGetId(context->devWindow));
    if (context->driverError) {
        context->driverError = 0;
        IDxDevicePostMessage(context, OS_WM_APP_A);
    }
    return DDI_RESULT_OK;
}

u32 IDxDeviceDestroy(DxContext* context) {
    ASSERTMSG(!s_updating, "!s_updating");
    // Destroying the window sends events, which must not write the closing window's position or
    // size into the settings.
    s_updating = true;
    if (context->device) {
        DevEndScene(context);
        // Everything made by the device is released before the device, and the device before the
        // binding to Direct3D that created it.
        DevReleaseResources(context, true);
        IDxDeviceReleaseSurfaces(context);
    }
    if (context->perfHud)
        IDxPerfHudDestroy(context->perfHud);
    context->perfHud = nullptr;
    if (context->device)
        context->device->Release();
    context->device = nullptr;
    if (context->devWindow) {
        context->devWindow->Destroy();
        // The destroy event has cleared the pointer during the call above, through
        // IDxDeviceOnWindowEvent.
        ASSERTMSG(!context->devWindow, "!context->devWindow");
    } else {
        ASSERTMSG(context->devMode == GR_MODE_HIDDEN, "context->devMode == GR_MODE_HIDDEN");
    }
    s_updating = false;
    if (context->bindHeld)
        IDxBindRelease();
    context->bindHeld = 0;
    return DDI_RESULT_OK;
}

void IDxDeviceOnWindowEvent(const Win32WindowEvent* event, void* user) {
    auto* context = static_cast<DxContext*>(user);
    switch (event->event) {
        case WIN_EVENT_CREATE:
            DevQueryDesktopMode(context, event->window);
            break;
        case WIN_EVENT_DESTROY:
            // The window object is going away, so the pointer must be dropped here; the rest of
            // the code tests it before using the window.
            context->devWindow = nullptr;
            context->monitor = -1;
            context->devMode = GR_MODE_HIDDEN;
            break;
        case WIN_EVENT_MOVE:
            // Moves made by an apply are already in the settings, and a minimised window's
            // position is not one to restore later.
            if (s_updating || (context->devWindow && context->devWindow->IsIconic()))
                break;
            DevWriteMetricDirty(context, GR_METRIC_WINDOW_X, (u32)event->value[0]);
            DevWriteMetricDirty(context, GR_METRIC_WINDOW_Y, (u32)event->value[1]);
            // A move onto another monitor fits the size there anew.
            if (context->devMode == GR_MODE_WINDOWED && context->devWindow &&
                context->devWindow->GetMonitor() != context->monitor)
                DevWriteMetricDirty(context, GR_METRIC_WIDTH, DevSettingOr(context, GR_METRIC_WIDTH, 0));
            break;
        case WIN_EVENT_SIZE:
            if (s_updating)
                break;
            DevWriteMetricDirty(context, GR_METRIC_WIDTH, (u32)event->value[0]);
            DevWriteMetricDirty(context, GR_METRIC_HEIGHT, (u32)event->value[1]);
            break;
        case WIN_EVENT_DISPLAY_CHANGE:
            // Full screen only refreshes the remembered desktop mode. A windowed device takes its
            // format from the desktop and must be rebuilt, at once or, during an apply, by way of
            // the pending bits.
            if (context->devMode == GR_MODE_FULLSCREEN)
                DevQueryDesktopMode(context, context->devWindow);
            else if (context->devMode == GR_MODE_WINDOWED && s_updating)
                context->pendingDirty |= DIRTY_DISPLAY_CHANGE;
            else if (context->devMode == GR_MODE_WINDOWED)
                IDxDeviceApplySettings(context, DIRTY_DISPLAY_CHANGE);
            break;
        case WIN_EVENT_FULL_SCREEN:
            DevSwitchMode(context, GR_MODE_FULLSCREEN);
            break;
        case WIN_EVENT_WINDOWED:
            DevSwitchMode(context, GR_MODE_WINDOWED);
            break;
        case WIN_EVENT_TAB:
            if (context->perfHud)
                IDxPerfHudSelect(context->perfHud, event->value[0] != 0);
            break;
        case WIN_EVENT_SYS_CHAR:
            if (context->perfHud)
                IDxPerfHudOnChar(context->perfHud, (u32)event->value[0] & 0xFF);
            break;
        default:
            break;
    }
}
