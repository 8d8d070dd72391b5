// Headless OpenGL ES 3 for tests, on Mesa's surfaceless platform (llvmpipe):
//  - GlTestContext: a bare EGL context with an RGBA 8888 pbuffer, current on
//    the calling thread, for code that only needs GL (shader compiles, links,
//    texture uploads, pixel checks);
//  - GlTestDevice: a front-end device on interface 2 whose back end draws
//    into a pbuffer instead of a window, with its screen read back through
//    the front end.
// Pixels come back top row first as 0xAARRGGBB words.
#pragma once

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdlib>
#include <vector>

#include "Engine/Gr/Gles3/Private/GlInt.h"
#include "Engine/Gr/Gr.h"
#include "TestContext.h"

// llvmpipe rounds differently with another vector width: pin it so pixels
// match on every machine. Must run before EGL initialises.
inline void GlTestPinRasteriser() {
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
}

// Each of the four channels of two pixels within one step: llvmpipe rounds
// filtered and blended products its own way.
inline bool GlTestPixelNear(u32 a, u32 b) {
    for (u32 shift = 0; shift < 32; shift += 8)
        if (std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > 1)
            return false;
    return true;
}

class GlTestContext {
public:
    explicit GlTestContext(u32 width = 64, u32 height = 64) : m_width(width), m_height(height) {
        GlTestPinRasteriser();
        m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_ES_API))
            return;
        // The first pbuffer config Mesa offers is RGB 565: ask for 8888.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                        EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                        EGL_BLUE_SIZE,    8,               EGL_ALPHA_SIZE,      8,
                                        EGL_DEPTH_SIZE,   24,              EGL_STENCIL_SIZE,    8,
                                        EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1)
            return;
        const EGLint surfaceAttribs[] = {EGL_WIDTH, (EGLint)width, EGL_HEIGHT, (EGLint)height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttribs);
        const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_surface == EGL_NO_SURFACE || m_context == EGL_NO_CONTEXT)
            return;
        m_ok = eglMakeCurrent(m_display, m_surface, m_surface, m_context);
        if (m_ok)
            glViewport(0, 0, (GLsizei)width, (GLsizei)height);
    }
    ~GlTestContext() {
        if (m_display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
    }
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Ok() const { return m_ok; }
    // Makes this context current again (after a device made its own current).
    bool MakeCurrent() { return eglMakeCurrent(m_display, m_surface, m_surface, m_context); }
    u32 Width() const { return m_width; }
    u32 Height() const { return m_height; }

    // The bound framebuffer's pixels, top row first.
    std::vector<u32> ReadPixels() const { return ReadPixels(0, 0, m_width, m_height); }
    // A rectangle in GL's bottom-up coordinates, returned top row first.
    static std::vector<u32> ReadPixels(u32 x, u32 y, u32 width, u32 height) {
        std::vector<u8> rgba((size_t)width * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels((GLint)x, (GLint)y, (GLsizei)width, (GLsizei)height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<u32> out((size_t)width * height);
        for (u32 row = 0; row < height; ++row)
            for (u32 col = 0; col < width; ++col) {
                const u8* p = &rgba[((size_t)(height - 1 - row) * width + col) * 4];
                out[(size_t)row * width + col] = (u32)p[3] << 24 | (u32)p[0] << 16 | (u32)p[1] << 8 | p[2];
            }
        return out;
    }

private:
    u32 m_width;
    u32 m_height;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    bool m_ok = false;
};

// A front-end device on the OpenGL ES 3 back end, windowed at the given size,
// drawing into a pbuffer; on an interactive context for the length of a scope.
class GlTestDevice {
public:
    explicit GlTestDevice(u32 width = 64, u32 height = 64) : m_width(width), m_height(height) {
        GlTestPinRasteriser();
        IGlSetSurfaceless(width, height);
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr);
        if (!m_device)
            return;
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
        m_ok = GrDeviceValidate(m_device) != 0;
    }
    ~GlTestDevice() {
        Close();
        m_prop.Stop();
    }
    GlTestDevice(const GlTestDevice&) = delete;
    GlTestDevice& operator=(const GlTestDevice&) = delete;

    // Created and its surface built.
    bool Ok() const { return m_ok; }
    HGrDevice Handle() const { return m_device; }
    u32 Width() const { return m_width; }
    u32 Height() const { return m_height; }
    // The back end's context of the default device (the first one made).
    IGlDeviceContext* Context() const { return IGlDeviceGetContext(GrDeviceGetDefaultId()); }
    // Destroys the device before the scope ends.
    void Close() {
        if (m_device)
            HandleClose(m_device);
        m_device = nullptr;
    }
    // The screen through the front end's capture, top row first, ARGB.
    std::vector<u32> Capture() {
        std::vector<u32> pixels((size_t)m_width * m_height);
        const u32 dims[2] = {m_width, m_height};
        void* levels[1] = {pixels.data()};
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB8888, dims, levels);
        return pixels;
    }

private:
    u32 m_width;
    u32 m_height;
    TestContext m_prop;
    HGrDevice m_device = nullptr;
    bool m_ok = false;
};
