// The OpenGL ES 3 device's life: creation with its render window and EGL
// context, the window surface that every settings update or reset rebuilds,
// the settings update itself, the window's events, and destruction.
#include <cstring>

#include "Base/Os/OsIme.h"
#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace {

// Set while a settings update or a destruction runs: the window's events
// then must not write settings back.
bool s_updating;

// Each value is a mask that is tested for any overlap, and the masks share bits on purpose. Bit
// 0x2000, for example, lies in the reset, clip, cursor and viewport masks, so that one bit
// rebuilds the surface and then refreshes the other three. DIRTY_PLACE shares nothing with
// DIRTY_RESET, and DIRTY_FIT_RESTYLE starts no step by itself: it only changes how ComputeRect
// fits the window.
enum : u32 {
    DIRTY_TITLE = 0x10000,
    DIRTY_RESET = 0x2B8D,  // everything that needs the surface rebuilt
    DIRTY_PLACE = 0x400,
    DIRTY_CLIP = 0x2082,
    DIRTY_CURSOR = 0x2080,
    DIRTY_VIEWPORT = 0x42080,
    DIRTY_PROGRAMS = 0x24000,
    DIRTY_SHADER_LEVEL = 0x1000,
    DIRTY_TEXTURE_DETAIL = 0x8000,
    DIRTY_FIT_RESTYLE = 0x80000,
    DIRTY_WINDOW_APPLY = 0x2005,
};

// The callback's return value is not looked at: a metric it leaves unwritten reads as 0. Where 0
// must be told from a missing value, call DeviceGetMetric directly, as the shader level does.
u32 Setting(const IGlDeviceContext* context, u32 metric) {
    u32 value = 0;
    IGlCallbacks().DeviceGetMetric(context->deviceId, metric, &value);
    return value;
}

// Values the device works out itself are written with markDirty false. The window's move and size
// events pass true.
void SetSetting(const IGlDeviceContext* context, u32 mode, u32 metric, u32 value, bool markDirty) {
    IGlCallbacks().DeviceSetMetric(context->deviceId, mode, metric, value, markDirty);
}

EGLConfig ChooseConfig(EGLDisplay display) {
    // A pbuffer's first config is RGB 565 unless alpha is asked for; the
    // read-back of a headless device wants the window's 8888.
    const bool headless = IGlIsSurfaceless();
    // With a window, EGL_NONE stands where EGL_SURFACE_TYPE would and ends the list there, so the
    // pairs after it are not read and EGL's default, a window surface, applies. Headless, the list
    // runs on through the pbuffer bit and alpha to the last EGL_NONE.
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_ES3_BIT,
                              EGL_COLOR_BUFFER_TYPE,
                              EGL_RGB_BUFFER,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_DEPTH_SIZE,
                              24,
                              EGL_STENCIL_SIZE,
                              8,
                              headless ? EGL_SURFACE_TYPE : EGL_NONE,
                              EGL_PBUFFER_BIT,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig may succeed and still match nothing, so the count is tested as well.
    if (!eglChooseConfig(display, attribs, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

// Needs the device's context to be current, so it runs from the surface build and not from
// creation. It runs again at every build, hence the reset of both fields first; an anisotropy of 1
// means none.
void ScanExtensions(IGlDeviceContext* context) {
    context->maxAnisotropy = 1.0f;
    context->readBgra = false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i);
        if (!name)
            continue;
        if (!std::strcmp(name, "GL_EXT_texture_filter_anisotropic"))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &context->maxAnisotropy);
        else if (!std::strcmp(name, "GL_EXT_read_format_bgra"))
            context->readBgra = true;
    }
}

// The window's rectangle for the settings, written back without marking
// them dirty; the headless device takes the settings as they are.
void ComputeRect(IGlDeviceContext* context, u32 dirty) {
    const u32 mode = context->devMode;
    OsRect rect = context->devWindow ? context->devWindow->GetRect() : OsRect{0, 0, 0, 0};
    if (mode == GR_MODE_WINDOWED) {
        // Positions are signed but travel as u32. A window 100 pixels left of the origin is stored
        // as 0xFFFFFF9C, and this cast brings back -100.
        rect.left = (i32)Setting(context, GR_METRIC_WINDOW_X);
        rect.top = (i32)Setting(context, GR_METRIC_WINDOW_Y);
    }
    u32 width = Setting(context, GR_METRIC_WIDTH);
    u32 height = Setting(context, GR_METRIC_HEIGHT);
    // Width and height fall back separately: a setting of 0 takes the headless default for that
    // side only.
    if (!context->devWindow) {
        u32 size[2];
        IGlSurfacelessSize(size);
        width = width ? width : size[0];
        height = height ? height : size[1];
    }
    rect.right = rect.left + (i32)width;
    rect.bottom = rect.top + (i32)height;
    // The fitted rectangle may differ from the one asked for, and it is the fitted one that is
    // stored below, so the settings end up describing the window as it will be placed.
    if (mode == GR_MODE_WINDOWED && context->devWindow) {
        OsRect fitted = rect;
        context->devWindow->FitRect(&fitted, rect, (dirty & DIRTY_FIT_RESTYLE) != 0);
        rect = fitted;
    }
    // The surface build sizes a headless device's pbuffer from this rectangle, so it must be up to
    // date before IGlDeviceBuildSurface runs.
    context->windowRect = rect;
    SetSetting(context, mode, GR_METRIC_WINDOW_X, (u32)rect.left, false);
    SetSetting(context, mode, GR_METRIC_WINDOW_Y, (u32)rect.top, false);
    SetSetting(context, mode, GR_METRIC_WIDTH, (u32)(rect.right - rect.left), false);
    SetSetting(context, mode, GR_METRIC_HEIGHT, (u32)(rect.bottom - rect.top), false);
    // Kept so that a later move event can tell whether the window has crossed to another monitor.
    context->windowMonitor = context->devWindow ? context->devWindow->GetMonitor() : 0;
}

// Takes its position and size from the settings that ComputeRect has just written, so it must be
// called after it.
void PlaceWindow(IGlDeviceContext* context) {
    if (!context->devWindow || context->devMode == GR_MODE_HIDDEN)
        return;
    const i32 x = (i32)Setting(context, GR_METRIC_WINDOW_X);
    const i32 y = (i32)Setting(context, GR_METRIC_WINDOW_Y);
    // Outside windowed mode ComputeRect takes the corner from the window and not from the
    // settings. These checks expect it at the origin in full screen.
    if (context->devMode == GR_MODE_FULLSCREEN) {
        ASSERT(x == 0);
        ASSERT(y == 0);
    }
    context->devWindow->Move(x, y, (i32)Setting(context, GR_METRIC_WIDTH), (i32)Setting(context, GR_METRIC_HEIGHT));
}

void SetTitle(IGlDeviceContext* context) {
    if (context->devWindow)
        context->devWindow->SetTitle(IGlCallbacks().DeviceGetTitle(context->deviceId));
}

void ApplySettings(IGlDeviceContext* context, u32 dirty) {
    // Bits put off by a display change during an earlier update join this one. They are cleared
    // before the work starts, so that an event arriving during this update can leave new ones.
    dirty |= context->pendingDirty;
    context->pendingDirty = 0;
    // The function must not be entered twice. The window calls below can raise move and size
    // events, and while the flag is set WindowEvent does not write them back as if the user had
    // made them.
    ASSERTMSG(!s_updating, "!s_updating");
    s_updating = true;
    u32 mode = context->devMode;
    IGlCallbacks().DeviceGetMode(context->deviceId, &mode);
    context->devMode = mode;
    IGlCallbacks().DeviceSetMode(context->deviceId, mode, false);

    if (dirty & DIRTY_TITLE)
        SetTitle(context);
    const bool minimised = context->devWindow && context->devWindow->IsIconic();
    if ((dirty & DIRTY_RESET) && !minimised) {
        if (context->devWindow)
            context->devWindow->SetStyle(context->devMode, Setting(context, GR_METRIC_BORDERLESS), nullptr);
        // Each step feeds the next: the style is set before the window is fitted, the rectangle is
        // computed before the window is placed by it, and the window is in place before a surface
        // is made on it. A reset covers all that DIRTY_PLACE would do, which is why that is only
        // the alternative.
        ComputeRect(context, dirty);
        PlaceWindow(context);
        IGlDeviceBuildSurface(context);
        // The size is asked of EGL and not taken from the settings, since a window surface follows
        // its native window. The viewport, the back buffer copy and the read-back all measure by
        // these two fields, so they are set before the viewport step below.
        if (context->devSurface != EGL_NO_SURFACE) {
            EGLint width = 0;
            EGLint height = 0;
            eglQuerySurface(IGlDisplayGet(), context->devSurface, EGL_WIDTH, &width);
            eglQuerySurface(IGlDisplayGet(), context->devSurface, EGL_HEIGHT, &height);
            context->surfaceWidth = (u32)width;
            context->surfaceHeight = (u32)height;
        }
        if (context->devWindow)
            context->devWindow->Show();
    } else if (dirty & DIRTY_PLACE) {
        ComputeRect(context, dirty);
        PlaceWindow(context);
    }
    if (dirty & DIRTY_CLIP) {
        // Four array elements make one plane, so a count of 12 gives 3 planes.
        context->clipPlanes = context->clipPlaneArray.Count() / 4;
        context->clipViewState = DDI_INVALID_ID;
    }
    if (dirty & DIRTY_CURSOR)
        IGlDeviceApplyCursor(context);
    if ((dirty & DIRTY_VIEWPORT) && context->devSurface != EGL_NO_SURFACE)
        IGlDeviceApplyViewport(context);
    if (dirty & DIRTY_PROGRAMS) {
        // Refreshed before the programs are destroyed and made again, so that they are created
        // with the new value in place.
        context->trilinear = Setting(context, GR_METRIC_TRILINEAR) != 0;
        IGlProgramDestroyAll(context);
        IGlProgramCreateAll(context);
    }
    if (dirty & DIRTY_SHADER_LEVEL) {
        // The default goes in first and gives way only when the query succeeds, so a missing
        // setting does not turn into level 0.
        context->shaderLevel = GL_SHADER_LEVEL_DEFAULT;
        u32 level = 0;
        if (IGlCallbacks().DeviceGetMetric(context->deviceId, GR_METRIC_SHADER_QUALITY, &level))
            context->shaderLevel = level;
    }
    if (dirty & DIRTY_TEXTURE_DETAIL)
        IGlTextureSetDetail(context, Setting(context, GR_METRIC_TEXTURE_LOD));
    s_updating = false;
}

void WindowEvent(const Win32WindowEvent* event, void* user) {
    auto* context = (IGlDeviceContext*)user;
    switch (event->event) {
        case WIN_EVENT_DESTROY:
            // The only place that clears devWindow. CloseWindow and DropEglAndWindow call Destroy
            // and then count on this event having run, so it must be handled even while s_updating
            // is set.
            context->devWindow = nullptr;
            context->windowMonitor = 0;
            context->devMode = GR_MODE_HIDDEN;
            break;
        case WIN_EVENT_MOVE:
            // A minimised window's position is not where the user put it, so it is not stored.
            if (s_updating || (context->devWindow && context->devWindow->IsIconic()))
                break;
            SetSetting(context, context->devMode, GR_METRIC_WINDOW_X, (u32)event->value[0], true);
            SetSetting(context, context->devMode, GR_METRIC_WINDOW_Y, (u32)event->value[1], true);
            // A move onto another monitor refits the size there.
            if (context->devMode == GR_MODE_WINDOWED && context->devWindow &&
                context->devWindow->GetMonitor() != context->windowMonitor)
                SetSetting(context, context->devMode, GR_METRIC_WIDTH, Setting(context, GR_METRIC_WIDTH), true);
            break;
        case WIN_EVENT_SIZE:
            if (s_updating)
                break;
            SetSetting(context, context->devMode, GR_METRIC_WIDTH, (u32)event->value[0], true);
            SetSetting(context, context->devMode, GR_METRIC_HEIGHT, (u32)event->value[1], true);
            break;
        case WIN_EVENT_DISPLAY_CHANGE:
            if (context->devMode != GR_MODE_WINDOWED)
                break;
            // ApplySettings may not be entered a second time, so during an update the change is
            // only noted for the next one. Otherwise it is applied at once, which means the
            // surface may be rebuilt from inside this event.
            if (s_updating)
                context->pendingDirty = DIRTY_WINDOW_APPLY;
            else
                ApplySettings(context, context->pendingDirty | DIRTY_WINDOW_APPLY);
            break;
        default:
            break;
    }
}

// The EGL context, the surface and the window, whichever exist; the window
// hears its destruction and clears devWindow itself.
void DropEglAndWindow(IGlDeviceContext* context, EGLDisplay display) {
    // The window goes last because the EGL surface is built on it. Each handle is reset after its
    // call, so the function can be used on a device that got only part of the way.
    if (context->devContext != EGL_NO_CONTEXT)
        eglDestroyContext(display, context->devContext);
    context->devContext = EGL_NO_CONTEXT;
    if (context->devSurface != EGL_NO_SURFACE)
        eglDestroySurface(display, context->devSurface);
    context->devSurface = EGL_NO_SURFACE;
    if (context->devWindow) {
        context->devWindow->Destroy();
        ASSERTMSG(!context->devWindow, "!context->devWindow");
    }
}

}  // namespace

void IGlDeviceWindowEvent(const Win32WindowEvent* event, IGlDeviceContext* context) {
    WindowEvent(event, context);
}

// Binds a new surface to the existing context, so textures and programs are not lost with the old
// one. If no surface can be made, devSurface stays EGL_NO_SURFACE, and that is what ApplySettings
// tests afterwards, not the returned value.
bool IGlDeviceBuildSurface(IGlDeviceContext* context) {
    EGLDisplay display = IGlDisplayGet();
    // Comes before the context is released below, since GL deletes objects only in the current
    // context.
    IGlBufferDestroyAll(context);
    ImeSetFullscreen(context->devMode == GR_MODE_FULLSCREEN);
    if (context->devSurface != EGL_NO_SURFACE) {
        // EGL keeps a surface alive while it is current, and a native window can carry only one
        // window surface at a time. Without this release the old one would linger and the creation
        // below would fail.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display, context->devSurface);
        context->devSurface = EGL_NO_SURFACE;
    }
    // With neither a window nor a headless display no surface is made, and the test below reports
    // that as a failure too.
    if (context->devWindow) {
        const EGLNativeWindowType native = (EGLNativeWindowType)Win32WindowGetNative(context->devWindow);
        context->devSurface = eglCreateWindowSurface(display, context->devConfig, native, nullptr);
    } else if (IGlIsSurfaceless()) {
        const EGLint attribs[] = {EGL_WIDTH, context->windowRect.right - context->windowRect.left, EGL_HEIGHT,
                                  context->windowRect.bottom - context->windowRect.top, EGL_NONE};
        context->devSurface = eglCreatePbufferSurface(display, context->devConfig, attribs);
    }
    if (context->devSurface == EGL_NO_SURFACE) {
        LogMsgA(LOG_ERROR, "eglCreateWindowSurface failed: %s", IGlEglErrorName(eglGetError()));
        return false;
    }
    if (!eglMakeCurrent(display, context->devSurface, context->devSurface, context->devContext)) {
        LogMsgA(LOG_ERROR, "eglMakeCurrent failed: %s", IGlEglErrorName(eglGetError()));
        return false;
    }
    // Takes away an error left from earlier GL calls, so that a later check does not blame it on
    // its own work.
    glGetError();
    ScanExtensions(context);
    // Written for every mode and not just the present one, so the figure still holds after a mode
    // change.
    for (u32 mode = 0; mode < GR_MODES; ++mode)
        SetSetting(context, mode, GR_METRIC_VIDEO_MEMORY, GL_VIDEO_MEMORY, false);
    // From here on the context must be current. The extension scan has already run, so the
    // anisotropy limit is known when the textures are rebuilt.
    IGlDrawResetState(context);
    IGlProgramResetState(context);
    IGlTextureRebuild(context);
    SetSetting(context, context->devMode, GR_METRIC_CAPS, context->caps, false);
    return true;
}

// Makes the window and the EGL context but no surface: that waits for the first settings update.
// Each early return leaves the display reference held, for IGlDeviceDestroy to give back.
u32 IGlDeviceCreate(IGlDeviceContext* context, const DdiCommand* cmd) {
    // Shader objects ask the front end for their materials' passes.
    context->shaders.callbacks = &IGlCallbacks();
    // Stands ahead of every early return because GlDestroy calls IGlProgramFree for a failed
    // device as well.
    IGlProgramInit(context);
    if (!IGlDisplayAcquire())
        return DDI_RESULT_NO_API;
    EGLDisplay display = IGlDisplayGet();
    // Hidden until a window exists: a failed creation is destroyed as a
    // device whose window has gone.
    context->devMode = GR_MODE_HIDDEN;
    if (DdiCommandRead<DdiCmdCreateDevice>(cmd).value != 0)
        return DDI_RESULT_NO_DEVICE;
    context->caps = GL_DEVICE_CAPS;
    if (!IGlIsSurfaceless()) {
        // The context is handed over as the events' user pointer, so it must stay at its address
        // for as long as the window lives.
        context->devWindow = Win32WindowCreate(IGlCallbacks().DeviceGetTitle(context->deviceId), 0, WindowEvent,
                                               context);
        if (!context->devWindow)
            return DDI_RESULT_NO_DEVICE;
    }
    // The left, top, right and bottom edges as fractions of the target: these four values cover
    // all of it.
    context->viewport[0] = 0.0f;
    context->viewport[1] = 0.0f;
    context->viewport[2] = 1.0f;
    context->viewport[3] = 1.0f;
    // Frames count from 1, and Present steps over 0 when the counter wraps, so 0 is never the
    // number of a running frame.
    context->frameNumber = 1;
    context->clipViewState = DDI_INVALID_ID;
    context->cursorTexture = DDI_INVALID_ID;
    context->devMode = GR_MODE_WINDOWED;
    context->renderTarget = DDI_INVALID_ID;
    context->hardwareBoneLimit = GL_HARDWARE_BONE_LIMIT;
    context->shaderLevel = GL_SHADER_LEVEL_DEFAULT;
    context->maxAnisotropy = 1.0f;
    context->devConfig = ChooseConfig(display);
    if (context->devConfig) {
        // The context shares objects with no other, so each device owns its textures, buffers and
        // programs.
        const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        context->devContext = eglCreateContext(display, context->devConfig, EGL_NO_CONTEXT, attribs);
        if (context->devContext != EGL_NO_CONTEXT)
            return DDI_RESULT_OK;
    }
    LogMsgA(LOG_ERROR, "eglCreateContext failed: %s", IGlEglErrorName(eglGetError()));
    // A missing config and a failed context both end here. Dropping the window as well leaves the
    // device with neither, which is the state IGlDeviceDestroy recognises as a failed creation.
    DropEglAndWindow(context, display);
    // The window's destroy event has already set this; a headless device has no window to send
    // one.
    context->devMode = GR_MODE_HIDDEN;
    return DDI_RESULT_NO_DEVICE;
}

u32 IGlDeviceApplySettings(IGlDeviceContext* context, u32 dirty) {
    // Nothing to apply to before the first window, except on a headless device.
    if (!context->devWindow && !(IGlIsSurfaceless() && context->devContext != EGL_NO_CONTEXT))
        return DDI_RESULT_OK;
    ApplySettings(context, dirty);
    return DDI_RESULT_OK;
}

u32 IGlDeviceReset(IGlDeviceContext* context) {
    ASSERTMSG(context->devSurface != EGL_NO_SURFACE, "context->devSurface");
    if (context->devSurface == EGL_NO_SURFACE)
        return DDI_RESULT_NO_DEVICE;
    // Builds on the rectangle last computed: the window is neither restyled nor moved, and its
    // settings are not read again.
    IGlDeviceBuildSurface(context);
    return DDI_RESULT_OK;
}

u32 IGlDeviceDestroy(IGlDeviceContext* context) {
    // A failed creation holds nothing but its display reference, which it
    // takes in every case; its display need not come up again to go.
    if (context->devContext == EGL_NO_CONTEXT && !context->devWindow) {
        // Peek only looks, where IGlDisplayGet might bring a display up. It has to come before the
        // release, which may give up the last reference.
        const bool display = IGlDisplayPeek() != EGL_NO_DISPLAY;
        IGlDisplayRelease();
        return display ? DDI_RESULT_OK : DDI_RESULT_NO_API;
    }
    EGLDisplay display = IGlDisplayGet();
    ASSERT(display);
    if (display == EGL_NO_DISPLAY)
        return DDI_RESULT_NO_API;
    ASSERTMSG(!s_updating, "!s_updating");
    // Keeps move and size events raised during the teardown from being written to the settings.
    // The destroy event still gets through.
    s_updating = true;
    // GL objects can be deleted one by one only with their own context current. Where it cannot be
    // bound, they go with the context itself, as no other context shares them.
    const bool current = context->devContext != EGL_NO_CONTEXT && context->devSurface != EGL_NO_SURFACE &&
                         eglMakeCurrent(display, context->devSurface, context->devSurface, context->devContext);
    if (current) {
        IGlProgramDestroyAll(context);
        IGlBufferDestroyAll(context);
        IGlTextureDestroyAll(context, true);
        if (context->framebuffer)
            glDeleteFramebuffers(1, &context->framebuffer);
        context->framebuffer = 0;
        if (context->copyFramebuffer)
            glDeleteFramebuffers(1, &context->copyFramebuffer);
        context->copyFramebuffer = 0;
        // EGL puts off destroying a context or surface that is still current, so both are released
        // before they are dropped.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // Has to be noted now: the drop clears devWindow by way of the destroy event.
    const bool hadWindow = context->devWindow != nullptr;
    DropEglAndWindow(context, display);
    if (!hadWindow && IGlIsSurfaceless())
        context->devMode = GR_MODE_HIDDEN;  // the pbuffer was its window
    ASSERT(context->devMode == GR_MODE_HIDDEN);
    s_updating = false;
    // Last, because every EGL call above uses the display.
    IGlDisplayRelease();
    return DDI_RESULT_OK;
}
