// A front-end device's world in a real window: a private X server, SDL's
// video on it, the window (not the headless) EGL platform and an interactive
// property context; the test makes its device. Skipped without Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "Base/Os/XvfbDisplay.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "TestContext.h"

class GlWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!m_server.Start(&why))
            GTEST_SKIP() << why;
        GlTestPinRasteriser();
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        IGlSetSurfaceless(0, 0);
        m_prop.Start(PROP_FLAG_INTERACTIVE);
    }
    void TearDown() override {
        if (!m_prop.Get())
            return;
        m_prop.Stop();
        // The display holds a connection to this server: end it before the server.
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
        eglTerminate(display);
        SDL_Quit();
    }

private:
    XvfbDisplay m_server;
    TestContext m_prop;
};
