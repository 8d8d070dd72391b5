// The driver's own names for itself, for support reports: a throw-away
// OpenGL ES 3 context on a 1 x 1 pbuffer, asked for its strings. The display
// is left initialised, as the devices leave it: it may be theirs too.
#include <cstdio>
#include <cstring>

#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace {

const char* Text(const void* s) {
    return s ? (const char*)s : "(none)";
}

// Matches whole words in the space-separated list: a hit inside a longer extension name fails the
// test on its neighbours and the search goes on behind it. An EGL without client extensions
// returns null here, which ends the loop at once.
bool HasClientExtension(const char* name) {
    const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const size_t length = std::strlen(name);
    for (const char* p = list; p && (p = std::strstr(p, name)); p += length) {
        // The start of the list is tested first, so p[-1] is never read in front of the string.
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || !p[length]))
            return true;
    }
    return false;
}

// Headless where Mesa offers it, so that no window system is needed.
EGLDisplay OpenDisplay() {
    if (HasClientExtension("EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
            return display;
    }
    // Reached too when the surfaceless display exists but does not initialise.
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

}  // namespace

bool GlDdiDriverReport(char* dst, u32 bytes) {
    ASSERT(dst && bytes);
    dst[0] = 0;
    const char* failed = nullptr;
    // The API is bound first, since eglCreateContext makes a context for whichever API is bound to
    // the thread.
    EGLDisplay display = eglBindAPI(EGL_OPENGL_ES_API) ? OpenDisplay() : EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
    EGLint configs = 0;
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_NONE};
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    const EGLint surfaceAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    // Each step needs the handles of the one before, so the chain stops at the first failure.
    // Handles not reached keep their EGL_NO_ values, which the cleanup skips. eglChooseConfig can
    // succeed with no match, hence the test of configs.
    if (display == EGL_NO_DISPLAY)
        failed = "eglInitialize";
    else if (!eglChooseConfig(display, configAttribs, &config, 1, &configs) || !configs)
        failed = "eglChooseConfig";
    else if ((context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs)) == EGL_NO_CONTEXT)
        failed = "eglCreateContext";
    else if ((surface = eglCreatePbufferSurface(display, config, surfaceAttribs)) == EGL_NO_SURFACE)
        failed = "eglCreatePbufferSurface";
    else if (!eglMakeCurrent(display, surface, surface, context))
        failed = "eglMakeCurrent";

    if (failed) {
        // The error is read before the cleanup, whose own EGL calls would replace it.
        std::snprintf(dst, bytes, "OpenGL ES: %s failed (%s)\n", failed, IGlEglErrorName(eglGetError()));
    } else {
        std::snprintf(dst, bytes,
                      "EGL vendor: %s\nEGL version: %s\nGL vendor: %s\nGL renderer: %s\nGL version: %s\n"
                      "GL shading language: %s\n",
                      Text(eglQueryString(display, EGL_VENDOR)), Text(eglQueryString(display, EGL_VERSION)),
                      Text(glGetString(GL_VENDOR)), Text(glGetString(GL_RENDERER)), Text(glGetString(GL_VERSION)),
                      Text(glGetString(GL_SHADING_LANGUAGE_VERSION)));
        // A surface or context that is still current would only be marked for deletion, so both
        // are let go first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
    eglReleaseThread();
    return !failed;
}
