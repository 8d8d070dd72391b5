// The EGL display all OpenGL ES 3 devices share, counted by device. Devices
// never terminate it: a forgotten display is simply fetched again, and EGL
// hands back the same one.
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Base/Os/OsExe.h"
#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace {

EGLDisplay s_display = EGL_NO_DISPLAY;
u32 m_refCount;
// Pbuffer size of headless devices; 0 x 0 for windows.
u32 s_surfacelessSize[2];
FGlSleep s_sleep;

bool DisplayInit() {
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        s_display = EGL_NO_DISPLAY;
        return false;
    }
    // The render window is an X11 window; headless devices need no windowing system.
    const bool surfaceless = IGlIsSurfaceless();
    const EGLenum platform = surfaceless ? EGL_PLATFORM_SURFACELESS_MESA : EGL_PLATFORM_X11_KHR;
    const char* name = surfaceless ? nullptr : std::getenv("DISPLAY");
    const bool named = name && *name;
    // EGL opens an X connection of its own, which a busy X server may refuse
    // for a moment while it answered the window's: a window display that
    // does not come up is tried again a few times before the start fails.
    u32 tries = 0;
    EGLint error = EGL_SUCCESS;
    for (;;) {
        ++tries;
        EGLDisplay display = eglGetPlatformDisplay(platform, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
            s_display = display;
            return true;
        }
        error = eglGetError();
        if (display == EGL_NO_DISPLAY || !named || error != EGL_NOT_INITIALIZED ||
            tries > std::size(GL_DISPLAY_RETRY_MS))
            break;
        (s_sleep ? s_sleep : ExeSleep)(GL_DISPLAY_RETRY_MS[tries - 1]);
    }
    if (surfaceless)
        LogMsgA(LOG_ERROR, "eglInitialize failed: %s (surfaceless)", IGlEglErrorName(error));
    else if (!named)
        LogMsgA(LOG_ERROR, "eglInitialize failed: %s (no X display: DISPLAY is not set)", IGlEglErrorName(error));
    else
        LogMsgA(LOG_ERROR, "eglInitialize failed: %s (X display \"%s\", %u tries)", IGlEglErrorName(error), name,
                tries);
    s_display = EGL_NO_DISPLAY;
    return false;
}

}  // namespace

bool IGlDisplayAcquire() {
    if (s_display == EGL_NO_DISPLAY)
        DisplayInit();
    ++m_refCount;
    return s_display != EGL_NO_DISPLAY;
}

EGLDisplay IGlDisplayGet() {
    if (s_display == EGL_NO_DISPLAY)
        DisplayInit();
    return s_display;
}

EGLDisplay IGlDisplayPeek() {
    return s_display;
}

void IGlDisplayRelease() {
    ASSERT(m_refCount);
    if (!--m_refCount)
        s_display = EGL_NO_DISPLAY;
}

u32 IGlDisplayRefCount() {
    return m_refCount;
}

const char* IGlEglErrorName(EGLint error) {
    switch (error) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
        case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
        case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
        default: return "EGL_UNKNOWN";
    }
}

void IGlSetSleep(FGlSleep sleep) {
    s_sleep = sleep;
}

void IGlSetSurfaceless(u32 width, u32 height) {
    s_surfacelessSize[0] = width;
    s_surfacelessSize[1] = height;
}

bool IGlIsSurfaceless() {
    return s_surfacelessSize[0] && s_surfacelessSize[1];
}

void IGlSurfacelessSize(u32 size[2]) {
    size[0] = s_surfacelessSize[0];
    size[1] = s_surfacelessSize[1];
}

void IGlCheckError(GLenum result, const char* file, int line) {
    if (result == GL_NO_ERROR)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "result != GL_NO_ERROR, result = 0x%04x", (unsigned)result);
    ErrFatal(text, file, line);
}
