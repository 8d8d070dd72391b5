// The OpenGL ES 3 device in a real render window, on a private X server:
// the window surface, its placement from the settings and its pixels, and
// the input-method commands on the window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "Base/Os/OsIme.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/Img/Img.h"
#include "GlWindowFixture.h"

namespace {

using GlWindow = GlWindowFixture;

TEST_F(GlWindow, DeviceDrawsIntoItsRenderWindow) {
    {
        HGrDevice device = GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(IGlDisplayRefCount(), 1u);
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 10);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, 20);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 96);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 64);
        ASSERT_TRUE(GrDeviceValidate(device));
        EXPECT_NE(GrDeviceGetWindow(device), nullptr);
        IGlDeviceContext* context = IGlDeviceGetContext(GrDeviceGetDefaultId());
        ASSERT_TRUE(context);
        EXPECT_EQ(context->surfaceWidth, 96u);
        EXPECT_EQ(context->surfaceHeight, 64u);

        const u32 color = 0xFF336699;
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH | DDI_CLEAR_STENCIL, &color);
        std::vector<u32> pixels(96 * 64);
        const u32 dims[2] = {96, 64};
        void* levels[1] = {pixels.data()};
        GrDeviceCaptureScreen(device, GR_FORMAT_ARGB8888, dims, levels);
        EXPECT_EQ(pixels[0] & 0xFFFFFF, color & 0xFFFFFF);
        EXPECT_EQ(pixels[96 * 64 - 1] & 0xFFFFFF, color & 0xFFFFFF);
        GrDeviceEndFrame(device);

        // The cursor image is 32 pixels square: a larger texture is refused
        // rather than blitted past it.
        LogLines log;
        const u32 hotSpot[2] = {1, 2};
        for (u32 size : {32u, 64u}) {
            const ImgDims d = {size, size};
            ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, d, 1, nullptr);
            for (u32 i = 0; i < size * size; ++i)
                ((u32*)bits[0])[i] = i % 2 ? 0x7FFFFFFF : 0x80FF0000;
            const u32 dimsCursor[2] = {size, size};
            HGrTexture cursor = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dimsCursor, 1, GR_TEXTURE_SINGLE_LEVEL);
            MemFree(bits);
            GrDeviceSetCursor(device, cursor, hotSpot);
            GrDeviceFlush(device);
            EXPECT_EQ(log.Count(u"Cursor texture 64x64 is larger than 32 pixels"), size == 64 ? 1u : 0u);
            GrDeviceSetCursor(device, nullptr, nullptr);
            HandleClose(cursor);
        }

        // Input-method commands reach the input layer on the render window:
        // enabled, a composition from SDL is heard; completed, it ends and its
        // string follows as the input method's characters; disabled,
        // compositions are dropped.
        const u32 windowId = Win32WindowGetId(context->devWindow);
        auto records = [] {
            std::vector<u32> types;
            OsMsg msg;
            while (OsInputGetMessage(&msg)) {
                types.push_back(msg.type == OS_MSG_IME_CHAR ? 0x10000 | msg.param : msg.type);
                if (msg.payload)
                    MemFree(msg.payload);
            }
            return types;
        };
        records();
        SDL_StopTextInput();
        EXPECT_EQ(GrDeviceWindowCommand(device, DDI_WINDOW_IME_ENABLE, 0, 0), 1);
        EXPECT_TRUE(SDL_IsTextInputActive());
        ImeOnTextEditing(windowId, "ka", 2, 0);
        EXPECT_EQ(records(), std::vector<u32>{OS_MSG_IME_COMPOSITION});
        for (u32 command : {DDI_WINDOW_IME_CLOSE_CANDIDATES, DDI_WINDOW_IME_SELECT_CANDIDATE,
                            DDI_WINDOW_IME_SET_CANDIDATE_PAGE})
            EXPECT_EQ(GrDeviceWindowCommand(device, command, 1, 2), 1);
        EXPECT_TRUE(records().empty());
        EXPECT_EQ(GrDeviceWindowCommand(device, DDI_WINDOW_IME_COMPLETE_COMPOSITION, 0, 0), 1);
        EXPECT_EQ(records(), (std::vector<u32>{OS_MSG_IME_COMPOSITION, 0x10000 | 'k', 0x10000 | 'a'}));
        ImeOnTextEditing(windowId, "x", 1, 0);
        EXPECT_EQ(GrDeviceWindowCommand(device, DDI_WINDOW_IME_CANCEL_COMPOSITION, 0, 0), 1);
        EXPECT_EQ(records(), (std::vector<u32>{OS_MSG_IME_COMPOSITION, OS_MSG_IME_COMPOSITION}));
        EXPECT_EQ(GrDeviceWindowCommand(device, DDI_WINDOW_IME_DISABLE, 0, 0), 1);
        ImeOnTextEditing(windowId, "y", 1, 0);
        EXPECT_TRUE(records().empty());
        // Typed characters still come through SDL's text input.
        EXPECT_TRUE(SDL_IsTextInputActive());

        HandleClose(device);
        EXPECT_EQ(IGlDisplayRefCount(), 0u);
    }
}

}  // namespace
