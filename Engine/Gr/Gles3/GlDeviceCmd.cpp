// The OpenGL ES 3 device's commands outside drawing: clear, clip planes, the
// window, cursor, fog, render target and viewport, present and read-back.
#include <cstring>

#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace {

// Asserts and tests: where the assertion lets execution go on, the caller still gets false and
// answers DDI_RESULT_NO_DEVICE. HasSurface works the same way.
bool HasContext(const IGlDeviceContext* context) {
    ASSERTMSG(context->devContext != EGL_NO_CONTEXT, "context->devContext");
    return context->devContext != EGL_NO_CONTEXT;
}

bool HasSurface(const IGlDeviceContext* context) {
    ASSERTMSG(context->devSurface != EGL_NO_SURFACE, "context->devSurface");
    return context->devSurface != EGL_NO_SURFACE;
}

// Only the note of the texture is dropped. The texture itself belongs to the texture code and is
// not deleted here.
void ForgetDepthTexture(IGlDeviceContext* context) {
    context->depthTexture = 0;
    context->depthWidth = 0;
    context->depthHeight = 0;
}

u32 Clear(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (!HasContext(context))
        return DDI_RESULT_NO_DEVICE;
    const DdiCmdClear clear = DdiCommandRead<DdiCmdClear>(cmd);
    GLbitfield bits = 0;
    if (clear.flags & DDI_CLEAR_COLOR) {
        // The colour is packed as ARGB: 0x80FF0000 clears to red 1.0, green and blue 0, and alpha
        // 128/255, about 0.5.
        glClearColor((float)(clear.color >> 16 & 0xFF) / 255.0f, (float)(clear.color >> 8 & 0xFF) / 255.0f,
                     (float)(clear.color & 0xFF) / 255.0f, (float)(clear.color >> 24) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clear.flags & DDI_CLEAR_DEPTH) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        bits |= GL_DEPTH_BUFFER_BIT;
        // glClear leaves depth untouched while the depth mask is off. The batch's record of the
        // mask changes along with GL, or the next draw would work from a stale value.
        if (!context->batch.depthMask) {
            glDepthMask(GL_TRUE);
            context->batch.depthMask = 1;
        }
        // The window's own depth is new: an earlier target's depth no longer matches it.
        if (context->renderTarget == DDI_INVALID_ID)
            ForgetDepthTexture(context);
    }
    if (clear.flags & DDI_CLEAR_STENCIL) {
        ASSERTMSG(!context->depthDisabled, "!context->depthDisabled");
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    return DDI_RESULT_OK;
}

u32 SetClipPlanes(IGlDeviceContext* context, const DdiCommand* cmd) {
    // The planes are stored even without applyNow. They then take effect at the next settings
    // update with a clip bit set, which counts them from this array.
    const DdiCmdSetClipPlanes planes = DdiBackEndReadClipPlanes(cmd, &context->clipPlaneArray);
    if (planes.applyNow) {
        if (!HasContext(context))
            return DDI_RESULT_NO_DEVICE;
        context->clipPlanes = planes.count;
        context->clipViewState = DDI_INVALID_ID;
    }
    return DDI_RESULT_OK;
}

// Only the window goes; the EGL context stays. A second close finds no window and answers OK as
// well.
u32 CloseWindow(IGlDeviceContext* context) {
    if (context->devWindow) {
        context->devWindow->Destroy();
        ASSERTMSG(!context->devWindow, "!context->devWindow");
    }
    return DDI_RESULT_OK;
}

// A headless device succeeds with a null handle. Only a missing display counts as a failure.
u32 GetWindow(IGlDeviceContext* context, const DdiCommand* cmd) {
    const bool display = IGlDisplayGet() != EGL_NO_DISPLAY;
    ASSERT(display);
    if (!display)
        return DDI_RESULT_NO_API;
    const DdiCmdGetWindow get = DdiCommandRead<DdiCmdGetWindow>(cmd);
    *get.window = context->devWindow ? (void*)context->devWindow->GetHwnd() : nullptr;
    return DDI_RESULT_OK;
}

// The input-method commands go to the input layer, which drives SDL's text
// input.
u32 WindowCommand(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (context->devWindow)
        DdiBackEndWindowCommand(Win32WindowGetId(context->devWindow), DdiCommandRead<DdiCmdWindowCommand>(cmd).command);
    return DDI_RESULT_OK;
}

u32 SetFog(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdSetFog fog = DdiCommandRead<DdiCmdSetFog>(cmd);
    // While fog is off, fogColor keeps the last colour that was in use, so fogOn has to be tested
    // before it is read.
    context->fogOn = BeFogFromCommand(fog, context->fogColorVec, context->fogRangeVec);
    if (context->fogOn)
        context->fogColor = fog.color;
    return DDI_RESULT_OK;
}

u32 SetFogHeight(IGlDeviceContext* context, const DdiCommand* cmd) {
    context->heightFogOn =
        BeHeightFogFromCommand(DdiCommandRead<DdiCmdSetFogHeight>(cmd), context->heightFogVec);
    return DDI_RESULT_OK;
}

u32 SetCursor(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdSetCursor cursor = DdiCommandRead<DdiCmdSetCursor>(cmd);
    // The hot spot and the texture are stored first because IGlDeviceApplyCursor reads them from
    // the context. It is also how a cursor set without a window is kept for the next one.
    context->cursorHotSpot[0] = cursor.hotSpotX;
    context->cursorHotSpot[1] = cursor.hotSpotY;
    context->cursorTexture = cursor.texture;
    IGlDeviceApplyCursor(context);
    return DDI_RESULT_OK;
}

// A depth texture named with a target: an INTZ render target, whose depth
// the passes read afterwards. 0 (logged) for any other texture.
GLuint DepthSurface(IGlDeviceContext* context, u32 textureId, u32* width, u32* height) {
    // Zeroed first, so that a texture that could not be prepared shows as colour 0. For a depth
    // texture this same field carries the GL name that is returned.
    IGlRenderTarget depth = {};
    IGlTexturePrepareRenderTarget(context, textureId, false, &depth);
    if (!depth.color || depth.format != GR_FORMAT_INTZ) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Texture %u (format %u) cannot be a depth surface", textureId,
                         (u32)depth.format);
        // Width and height stay unwritten, so the caller keeps the sizes it put there.
        return 0;
    }
    *width = depth.width;
    *height = depth.height;
    return depth.color;
}

u32 SetRenderTarget(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (!HasSurface(context))
        return DDI_RESULT_NO_DEVICE;
    const DdiCmdSetRenderTarget target = DdiCommandRead<DdiCmdSetRenderTarget>(cmd);
    // Set before anything else because IGlDeviceApplyViewport, called below for the back buffer,
    // picks the size to scale by from this field.
    context->renderTarget = target.colorTexture;
    if (target.colorTexture == DDI_INVALID_ID) {
        // The window's own depth buffer is the only one it can draw with.
        if (target.depthTexture != DDI_INVALID_ID)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "Depth surface %u ignored: the back buffer draws with its own depth", target.depthTexture);
        context->depthDisabled = false;
        // boundFramebuffer mirrors GL's own binding and saves a bind when nothing changes. Code
        // that binds another framebuffer must update it or put the old binding back, as
        // CopyBackBuffer does.
        if (context->boundFramebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            context->boundFramebuffer = 0;
        }
        // The fragment depth test may go on reading the target's depth only
        // where it lines up with the window.
        if (context->depthTexture &&
            (context->depthWidth != context->surfaceWidth || context->depthHeight != context->surfaceHeight))
            ForgetDepthTexture(context);
        IGlDeviceApplyViewport(context);
        return DDI_RESULT_OK;
    }
    IGlRenderTarget prepared = {};
    // The colour texture brings its own depth only if depth is wanted and no depth texture is
    // named. A named one is looked up further down instead.
    const bool ownDepth = target.useDepthBuffer && target.depthTexture == DDI_INVALID_ID;
    const u32 result = IGlTexturePrepareRenderTarget(context, target.colorTexture, ownDepth, &prepared);
    // Whether there is something to draw into is decided by the GL name and not by the result,
    // which is passed back to the caller in either case.
    if (!prepared.color)
        return result;
    // A depth texture holds no colour: drawing into one would leave the
    // frame buffer incomplete.
    if (prepared.format == GR_FORMAT_INTZ) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Depth texture %u cannot be a colour target",
                         target.colorTexture);
        return DDI_RESULT_UNSUPPORTED;
    }
    // These start as the colour target's size, which is right for a depth buffer of its own.
    // DepthSurface replaces them with the named texture's size if it accepts it.
    u32 depthWidth = prepared.width, depthHeight = prepared.height;
    if (target.useDepthBuffer && target.depthTexture != DDI_INVALID_ID)
        prepared.depth = DepthSurface(context, target.depthTexture, &depthWidth, &depthHeight);
    // Clear checks this flag: a depth or stencil clear on a target without depth trips its
    // assertion.
    context->depthDisabled = !target.useDepthBuffer;
    // One framebuffer object, made on first use, serves every render target. Only its attachments
    // change.
    if (!context->framebuffer)
        glGenFramebuffers(1, &context->framebuffer);
    if (context->boundFramebuffer != context->framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer);
        context->boundFramebuffer = context->framebuffer;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, prepared.color, 0);
    // Set even when depth is 0, which detaches the depth of the target before. Left attached, it
    // would go on being tested and written under the new colour texture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, prepared.depth, 0);
    // A target without depth leaves the earlier note in place, so that passes can still read the
    // depth drawn last. It goes when the window's depth is cleared, or when the back buffer
    // returns with another size.
    if (prepared.depth) {
        context->depthTexture = prepared.depth;
        context->depthWidth = depthWidth;
        context->depthHeight = depthHeight;
    }
    // Covers the whole target: the stored viewport fractions are not applied here, unlike on the
    // way back to the back buffer.
    glViewport(0, 0, (GLsizei)prepared.width, (GLsizei)prepared.height);
    return result;
}

// The back buffer's pixels into a render target of its size: both keep
// their rows bottom-up. Another size is refused, as Direct3D refuses it, so
// that no caller takes a part of the picture for the whole.
u32 CopyBackBuffer(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (!HasSurface(context))
        return DDI_RESULT_NO_DEVICE;
    const DdiCmdCopyBackBuffer copy = DdiCommandRead<DdiCmdCopyBackBuffer>(cmd);
    IGlRenderTarget target = {};
    const u32 result = IGlTexturePrepareRenderTarget(context, copy.texture, false, &target);
    if (!target.color)
        return result;
    // A depth texture cannot take colour, and the target being drawn to is refused as well. The
    // blit below copies one to one, so both sizes must match exactly.
    if (target.format == GR_FORMAT_INTZ || copy.texture == context->renderTarget ||
        target.width != context->surfaceWidth || target.height != context->surfaceHeight) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Back buffer cannot be copied into texture %u", copy.texture);
        return DDI_RESULT_UNSUPPORTED;
    }
    const u32 width = target.width;
    const u32 height = target.height;
    if (!context->copyFramebuffer)
        glGenFramebuffers(1, &context->copyFramebuffer);
    // Framebuffer 0 is the window's back buffer or the pbuffer. The texture gets a framebuffer
    // object of its own, so the attachments of the one used for drawing stay as they are.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context->copyFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glBlitFramebuffer(0, 0, (GLint)width, (GLint)height, 0, 0, (GLint)width, (GLint)height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // GL_FRAMEBUFFER sets the read and the draw binding together, so one call restores both.
    // Without it later draws would land in the copied texture, since SetRenderTarget skips the
    // bind when its record already matches.
    glBindFramebuffer(GL_FRAMEBUFFER, context->boundFramebuffer);
    return DDI_RESULT_OK;
}

u32 SetViewport(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdSetViewport viewport = DdiCommandRead<DdiCmdSetViewport>(cmd);
    std::memcpy(context->viewport, viewport.rect, sizeof context->viewport);
    // Otherwise the rectangle is only stored, and is used when a settings update applies the
    // viewport or the back buffer becomes the target again.
    if (viewport.applyNow) {
        if (!HasSurface(context))
            return DDI_RESULT_NO_DEVICE;
        IGlDeviceApplyViewport(context);
    }
    return DDI_RESULT_OK;
}

u32 Present(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (!HasSurface(context))
        return DDI_RESULT_NO_DEVICE;
    const DdiCmdPresent present = DdiCommandRead<DdiCmdPresent>(cmd);
    // A skipped swap still ends the frame: the buffers, the frame number and the input move on as
    // usual.
    if (!present.skipPresent)
        eglSwapBuffers(IGlDisplayGet(), context->devSurface);
    IGlBufferEndFrame(context);
    // After its largest value the counter goes to 1, not 0.
    if (!++context->frameNumber)
        context->frameNumber = 1;
    context->textureBytesFrame = 0;
    if (context->devWindow)
        OsInputEndFrame(Win32WindowGetId(context->devWindow));
    return DDI_RESULT_OK;
}

// The target's size: the render-target texture's, or the surface's.
void TargetSize(IGlDeviceContext* context, u32* width, u32* height) {
    *width = context->surfaceWidth;
    *height = context->surfaceHeight;
    // A texture whose size cannot be had gives 0 by 0, so the viewport comes out empty and does
    // not silently take the surface's size.
    if (context->renderTarget != DDI_INVALID_ID && !IGlTextureGetSize(context, context->renderTarget, width, height))
        *width = *height = 0;
}

u32 ReadBackBuffer(IGlDeviceContext* context, const DdiCommand* cmd) {
    if (!HasSurface(context))
        return DDI_RESULT_NO_DEVICE;
    const DdiCmdReadBackBuffer read = DdiCommandRead<DdiCmdReadBackBuffer>(cmd);
    u32 dims[2];
    TargetSize(context, &dims[0], &dims[1]);
    // Blue first is how Mesa keeps its colour buffers: read that way, the
    // pixels come as they lie (RGBA makes it swap every pixel), and they are
    // already ARGB 8888 or XRGB 8888 in memory.
    const GLenum glFormat = context->readBgra ? GL_BGRA_EXT : GL_RGBA;
    const GR_FORMAT format = context->readBgra ? GR_FORMAT_ARGB8888 : GR_FORMAT_ABGR8888;
    // The caller's own buffer can take the pixels only if neither size nor layout has to change:
    // same width and height, and blue first in memory. Any other request goes through a temporary
    // buffer and rowCopy.
    const bool direct = context->readBgra && read.width == dims[0] && read.height == dims[1] &&
                        (read.format == GR_FORMAT_ARGB8888 || read.format == GR_FORMAT_XRGB8888);
    // The 4 extra bytes keep the request above zero for an empty target. A 640 by 480 target asks
    // for 1228804 bytes. The size_t cast comes first so that the product is formed in that type.
    u8* pixels = direct ? ((u8* const*)read.pixels)[0] : (u8*)MEMALLOC((size_t)dims[0] * dims[1] * 4 + 4, 0);
    // With four bytes a pixel this alignment adds no padding, so each row is exactly width * 4
    // bytes, the pitch given to rowCopy below.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, (GLsizei)dims[0], (GLsizei)dims[1], glFormat, GL_UNSIGNED_BYTE, pixels);
    // GL's rows run bottom-up.
    u8* levels[1] = {pixels};
    ImgFlip(levels, format, {dims[0], dims[1]}, 1, 0, 1);
    // Here the pixels are the caller's memory, already flipped in place, and must not be freed.
    if (direct)
        return DDI_RESULT_OK;
    const u32 destDims[2] = {read.width, read.height};
    // Gets both sizes and both formats, because the caller's picture may differ from the target in
    // either.
    read.rowCopy(read.pixels, (GR_FORMAT)read.format, destDims, pixels, format, dims[0] * 4, dims);
    MemFree(pixels);
    return DDI_RESULT_OK;
}

}  // namespace

u32 IGlDeviceGetRenderTarget(const IGlDeviceContext* context) {
    return context->renderTarget;
}

void IGlDeviceApplyViewport(IGlDeviceContext* context) {
    u32 width;
    u32 height;
    TargetSize(context, &width, &height);
    // GL takes signed sizes, so a value above 0x7FFFFFFF would reach it as negative. It is logged
    // with both sizes before the assertions.
    if ((int)width < 0 || (int)height < 0)
        LogMsgA(LOG_ERROR, "rt 0x%x, width %u, height %u, bb width %u, bb height %u", context->renderTarget, width,
                height, context->surfaceWidth, context->surfaceHeight);
    ASSERT((int)width >= 0);
    ASSERT((int)height >= 0);
    // Lined up with the viewport's left, top, right and bottom. Edges are rounded first and then
    // subtracted, so neighbouring viewports that share a fraction meet without a gap. On an 800 by
    // 600 target, 0.25, 0, 1, 0.5 gives edges 200, 0, 800, 300: a viewport at 200, 0 that is 600
    // wide and 300 high.
    const float size[4] = {(float)width, (float)height, (float)width, (float)height};
    u32 at[4];
    for (u32 i = 0; i < 4; ++i)
        at[i] = MathRoundToUnsigned(context->viewport[i] * size[i]);
    glViewport((GLint)at[0], (GLint)at[1], (GLsizei)(at[2] - at[0]), (GLsizei)(at[3] - at[1]));
}

void IGlDeviceApplyCursor(IGlDeviceContext* context) {
    // Without a window the cursor is only remembered, for the next one.
    Win32Window* window = context->devWindow;
    if (!window)
        return;
    if (context->cursorTexture == DDI_INVALID_ID) {
        window->ResetCursor();
        return;
    }
    const GrDdiCallbacks& callbacks = IGlCallbacks();
    // Must come before the copies: the arrays below have a fixed size, and TextureBlt is told only
    // the row length, not how many rows there is room for.
    if (!DdiBackEndCursorFits(callbacks, context->cursorTexture, WIN_CURSOR_SIZE)) {
        window->ResetCursor();
        return;
    }
    u8 alpha[WIN_CURSOR_SIZE * WIN_CURSOR_SIZE] = {};
    u32 color[WIN_CURSOR_SIZE * WIN_CURSOR_SIZE] = {};
    // The same texture is fetched twice, as alpha at one byte a pixel and as colour at four, hence
    // the two row lengths.
    callbacks.TextureBlt(context->cursorTexture, alpha, GR_FORMAT_A8, WIN_CURSOR_SIZE, 0);
    callbacks.TextureBlt(context->cursorTexture, color, GR_FORMAT_ARGB8888, WIN_CURSOR_SIZE * 4, 0);
    // Pixels less than half opaque lose their colour and alpha: 127 is cleared, 128 stays. The
    // alpha array itself is passed on uncut.
    for (u32 i = 0; i < WIN_CURSOR_SIZE * WIN_CURSOR_SIZE; ++i)
        if (alpha[i] < 128)
            color[i] = 0;
    window->SetCursorImage(GR_FORMAT_ARGB8888, color, alpha, context->cursorHotSpot);
}

// True means only that the command was known; whether it worked is in the result. A new command
// needs its case here and one in the dispatcher's NoContext, or it is logged as not implemented
// when the device has no context.
bool IGlDeviceCommand(IGlDeviceContext* context, const DdiCommand* cmd, u32* result) {
    switch (cmd->type) {
        case DDI_CMD_CLEAR: *result = Clear(context, cmd); return true;
        case DDI_CMD_SET_CLIP_PLANES: *result = SetClipPlanes(context, cmd); return true;
        case DDI_CMD_CLOSE_WINDOW: *result = CloseWindow(context); return true;
        case DDI_CMD_SET_CURSOR: *result = SetCursor(context, cmd); return true;
        case DDI_CMD_GET_WINDOW: *result = GetWindow(context, cmd); return true;
        case DDI_CMD_SET_FOG: *result = SetFog(context, cmd); return true;
        case DDI_CMD_WINDOW_COMMAND: *result = WindowCommand(context, cmd); return true;
        case DDI_CMD_SET_FOG_HEIGHT: *result = SetFogHeight(context, cmd); return true;
        case DDI_CMD_RESET: *result = IGlDeviceReset(context); return true;
        case DDI_CMD_PRESENT: *result = Present(context, cmd); return true;
        case DDI_CMD_READ_BACK_BUFFER: *result = ReadBackBuffer(context, cmd); return true;
        case DDI_CMD_APPLY_SETTINGS: {
            // Checked first because the settings update makes EGL calls on this display.
            const bool display = IGlDisplayGet() != EGL_NO_DISPLAY;
            ASSERT(display);
            *result = display ? IGlDeviceApplySettings(context, DdiCommandRead<DdiCmdApplySettings>(cmd).dirty)
                              : DDI_RESULT_NO_API;
            return true;
        }
        case DDI_CMD_SET_RENDER_TARGET: *result = SetRenderTarget(context, cmd); return true;
        case DDI_CMD_SET_VIEWPORT: *result = SetViewport(context, cmd); return true;
        case DDI_CMD_COPY_BACK_BUFFER: *result = CopyBackBuffer(context, cmd); return true;
        default: return false;
    }
}
