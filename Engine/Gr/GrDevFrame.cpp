// The device's frames and sub-frames, and the operations that queue drawing
// state: clears, fog, viewport, clip planes, render targets, the cursor and
// the window. Settings that change before a frame's first drawing are applied
// with the pending settings; once drawing has begun they apply at once.
#include <algorithm>

#include "Base/Os/OsPath.h"
#include "Base/Os/OsSys.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrLight.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

// Share of the gap between the running average and the newest frame time that is closed each
// frame: one eighth.
constexpr float GR_FRAME_SMOOTHING = 0.125f;
constexpr float GR_FRAME_LONG_S = 0.25f;  // longer frames are not smoothed
// Bounds the command numbers that GrDeviceWindowCommand accepts, 0 to 6.
constexpr u32 GR_WINDOW_COMMANDS = 7;

// Drawing state sent before the frame's first drawing waits for the settings.
u32 ApplyNow(CIGrDevice* ptr, u32 dirtyBit) {
    // The answer becomes the record's apply-now field. Outside a frame the dirty bit is set as
    // well, so that the setting is picked up with the pending ones.
    if (ptr->InFrame())
        return 1;
    ptr->m_dirty |= dirtyBit;
    return 0;
}

// The DDI id of the texture's data.
u32 TextureIdOf(HGrTexture texture, const char* text) {
    return IGrTextureGetId(IGrTextureResolve(texture, text));
}

// Keeps a reference to the texture (or none) in place of the one held.
void HoldTexture(HGrTexture* held, HGrTexture texture) {
    // The new reference is taken before the old one is closed. If the same texture is set again
    // and this was its last reference, closing first would destroy it.
    HGrTexture previous = *held;
    *held = texture ? HandleDuplicate(texture) : nullptr;
    if (previous)
        HandleClose(previous);
}

// Sends the top of the fog stack again, both the distance and the height part. The apply-now
// answer is worked out once because both records share one dirty bit.
void QueueFog(CIGrDevice* ptr) {
    const GrFogState& fog = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    const u32 applyNow = ApplyNow(ptr, GR_DIRTY_FOG);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_FOG, DdiCmdSetFog{{}, fog.color, fog.start, fog.end, applyNow});
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_FOG_HEIGHT, DdiCmdSetFogHeight{{}, fog.height1, fog.height2, applyNow});
}

// Adds a pair to the frame graph: the raw frame time and a smoothed one, both in milliseconds.
// Time held back by the smoothing is kept as a residual and paid out over later frames, so the
// smoothed curve does not drift from real time.
void AddFrameSample(CIGrDevice* ptr) {
    const u64 now = OsTimeGetTicks() / 100;
    const float ms = (float)(now - ptr->m_lastPresentTime) / 10000.0f;
    const float s = ms / 1000.0f;
    float value;
    if (s < GR_FRAME_LONG_S) {
        // With an average of 0.016, a residual of 0 and a frame of 0.024 s, the average becomes
        // 0.017, the value is 0.017 and 0.007 stays as residual. A following frame of 0.016 gives
        // 0.016875 + 0.000875 = 0.01775 and leaves 0.00525.
        ptr->m_smoothTime += (s - ptr->m_smoothTime) * GR_FRAME_SMOOTHING;
        value = ptr->m_smoothTime + ptr->m_smoothResidual * GR_FRAME_SMOOTHING;
        ptr->m_smoothResidual += s - value;
    } else {
        // A long frame is shown in full with all the time still owed, and the average is left
        // alone, so one hitch does not distort the frames after it.
        value = s + ptr->m_smoothResidual;
        ptr->m_smoothResidual = 0;
    }
    ptr->m_lastPresentTime = now;
    const float sample[2] = {ms, value * 1000.0f};
    IGrPerfGraphAddSample(static_cast<CIGrPerfGraph*>(IGrIdResolve(ptr->m_frameGraph, GR_KEY_PERF_GRAPH,
                                                                   DDI_ID_PERF_GRAPH)),
                          sample);
}

}  // namespace

// Safe to repeat: it only raises the flag, which stays up across sub-frames until GrDeviceEndFrame
// lowers it.
void IGrDeviceBeginFrame(CIGrDevice* ptr) {
    ptr->m_frameBegun = 1;
}

// Does nothing when a sub-frame is already open, so each drawing call can start with it. Pending
// settings are applied before the flag goes up and so precede the first drawing in the queue.
void IGrDeviceBeginSubFrame(CIGrDevice* ptr) {
    if (ptr->InSubFrame())
        return;
    IGrDeviceApplySettings(ptr);
    ptr->m_inSubFrame = 1;
}

// The flush must come first: queued draw records point at constants owned by the models' render
// items, and the back end has to read them before the render queue is released. The result is that
// of the flush.
u32 IGrDeviceEndSubFrame(CIGrDevice* ptr) {
    const u32 success = IGrDeviceFlushQueues(ptr);
    IGrModelReleaseRenderQueue(ptr->m_id);
    IGrLightResetSlots();
    ptr->m_inSubFrame = 0;
    return success;
}

void GrDeviceClear(HGrDevice device, u32 clearFlags, const u32* argbColor) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    IGrDeviceBeginFrame(ptr);
    IGrDeviceBeginSubFrame(ptr);
    u32 color = argbColor ? *argbColor : 0;
    // The debug layer gets pointers to the local copies and may change both flags and color; the
    // caller's color is untouched.
    if (ptr->m_debug)
        GrDebugAdjustClear(ptr->m_debug, &clearFlags, &color);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_CLEAR, DdiCmdClear{{}, clearFlags, color});
}

// Sends what is queued without presenting. The frame stays begun, so later settings still count as
// sent during drawing.
int GrDeviceFlush(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    IGrDeviceBeginFrame(ptr);
    IGrDeviceBeginSubFrame(ptr);
    return (int)IGrDeviceEndSubFrame(ptr);
}

void GrDeviceEndFrame(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    // Opening both levels here means that a frame in which nothing was drawn still applies its
    // settings and presents.
    IGrDeviceBeginFrame(ptr);
    IGrDeviceBeginSubFrame(ptr);
    ASSERT(ptr->InFrame());
    if (ptr->m_frameGraph)
        AddFrameSample(ptr);
    // Queued before the sub-frame ends, so the present goes out in the same flush, behind the
    // frame's drawing. The skip flag holds for one present and is cleared right after it is
    // copied.
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_PRESENT, DdiCmdPresent{{}, ptr->m_skipPresent});
    ptr->m_skipPresent = 0;
    ++ptr->m_frameCount;
    IGrDeviceEndSubFrame(ptr);
    ptr->m_frameBegun = 0;
    // The upkeep between frames runs once the flush is done and the frame is closed. The texture
    // budget is reset ahead of the two texture pumps.
    GrFontFrameUpdate();
    IGrLightEndFrame();
    GrPerfEndFrame();
    IGrTextureResetBudget();
    GrMaterialPollFiles();
    IGrTexturePump();
    IGrTextureCubePump();
    FntColorAge(0);
}

void GrDeviceReset(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    // Records already queued reach the back end before the reset, which bypasses the queues and is
    // handed over directly.
    IGrDeviceFlushQueues(ptr);
    const DdiCmdBare reset = {{sizeof reset, DDI_CMD_RESET}};
    GrDeviceDdi(ptr->m_interfaceId, ptr->m_id, sizeof reset, &reset);
    // Counted whatever the back end answers; callers can compare the count with an earlier one to
    // notice a reset.
    ++ptr->m_resetCount;
}

u32 GrDeviceGetResetCount(HGrDevice device) {
    return IGrDeviceResolve(device)->m_resetCount;
}

u32 GrDeviceGetFrameCount(HGrDevice device) {
    return IGrDeviceResolve(device)->m_frameCount;
}

// ---------------------------------------------------------------------------
// Fog

void GrDeviceSetFog(HGrDevice device, const u32* argbColor, float start, float end) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    const u32 color = argbColor ? *argbColor : 0;
    // The record is queued in either case, and the stack's top is updated too, so that a later
    // push or pop works from the current values. A null color means 0.
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_FOG, DdiCmdSetFog{{}, color, start, end, ApplyNow(ptr, GR_DIRTY_FOG)});
    GrFogState& fog = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    fog.color = color;
    fog.start = start;
    fog.end = end;
}

void GrDeviceSetFogHeight(HGrDevice device, float height1, float height2) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_FOG_HEIGHT,
                         DdiCmdSetFogHeight{{}, height1, height2, ApplyNow(ptr, GR_DIRTY_FOG)});
    GrFogState& fog = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    fog.height1 = height1;
    fog.height2 = height2;
}

// The new top equals the old one, so the fog in effect does not change and no record is needed.
void GrDevicePushFog(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ptr->m_fogStack.Add(ptr->m_fogStack[ptr->m_fogStack.Count() - 1]);
}

void GrDevicePopFog(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    // The last entry must stay: the fog functions all index Count() - 1, which would wrap around
    // on an empty stack.
    ASSERTMSG(ptr->m_fogStack.Count() > 1, "m_count");
    ptr->m_fogStack.Shrink(ptr->m_fogStack.Count() - 1);
    // The uncovered entry may differ from what the back end last received, so it is sent again.
    QueueFog(ptr);
}

// ---------------------------------------------------------------------------
// Targets, viewport, clip planes

void GrDeviceSetViewport(HGrDevice device, const float rect[4]) {
    // The rectangle is left, top, right, bottom as fractions of the target: {0.5, 0, 1, 1} is the
    // right half. Empty rectangles pass the checks, reversed ones do not.
    CIGrDevice* ptr = IGrDeviceResolve(device);
    const struct {
        float x0, y0, x1, y1;
    } viewport = {rect[0], rect[1], rect[2], rect[3]};
    ASSERT(viewport.x0 >= 0);
    ASSERT(viewport.y0 >= 0);
    ASSERT(viewport.x1 >= viewport.x0);
    ASSERT(viewport.y1 >= viewport.y0);
    ASSERT(viewport.x1 <= 1);
    ASSERT(viewport.y1 <= 1);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_VIEWPORT,
                         DdiCmdSetViewport{{}, {rect[0], rect[1], rect[2], rect[3]}, ApplyNow(ptr, GR_DIRTY_VIEWPORT)});
}

void GrDeviceSetClipPlanes(HGrDevice device, u32 count, const float planes[][4]) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(!count || planes);
    // The planes follow the header directly, four floats or 16 bytes each, so two planes add 32
    // bytes to the record.
    const u32 bytes = sizeof(DdiCmdSetClipPlanes) + count * 16;
    const DdiCmdSetClipPlanes head = {{bytes, DDI_CMD_SET_CLIP_PLANES}, ApplyNow(ptr, GR_DIRTY_CLIP_PLANES), count};
    // Filled in at once, because the next record may grow the queue and move its buffer.
    u8* record = (u8*)IGrDeviceAllocCommand(ptr, 2, bytes);
    std::memcpy(record, &head, sizeof head);
    // With no planes the pointer may be null, and the record is the header alone.
    if (count)
        std::memcpy(record + sizeof head, planes, count * 16);
}

void GrDeviceSetRenderTarget(HGrDevice device, HGrTexture texture, int useDepthBuffer, HGrTexture depthTexture) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    // A depth buffer without a color texture is allowed, but a depth texture only makes sense when
    // depth is in use.
    ASSERT(texture || useDepthBuffer);
    ASSERT(!depthTexture || useDepthBuffer);
    const u32 target = texture ? TextureIdOf(texture, "texturePtr") : DDI_INVALID_ID;
    const u32 depth = depthTexture ? TextureIdOf(depthTexture, "depthPtr") : DDI_INVALID_ID;
    ASSERTMSG(!ptr->InSubFrame(), "!ptr->InSubFrame()");
    IGrDeviceApplySettings(ptr);
    // Everything queued so far belongs to the old target and goes out before the switch. Only then
    // are the old textures let go.
    IGrDeviceFlushQueues(ptr);
    HoldTexture(&ptr->m_targetTexture, texture);
    HoldTexture(&ptr->m_depthTexture, depthTexture);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_RENDER_TARGET,
                         DdiCmdSetRenderTarget{{}, target, depth, useDepthBuffer ? 1u : 0u});
    // With a texture as target the sub-frame stays open for the drawing that follows, so it has to
    // be ended before the target can be changed again.
    IGrDeviceBeginFrame(ptr);
    IGrDeviceBeginSubFrame(ptr);
    // Back to the back buffer: what was drawn into the texture goes out before
    // anything else is drawn.
    if (!texture)
        IGrDeviceEndSubFrame(ptr);
}

int GrDeviceValidateMaterial(HGrDevice device, HGrMaterial material) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERTMSG(!ptr->InSubFrame(), "!devicePtr->InSubFrame()");
    u32 shader = 0;
    // A material whose shader is not ready counts as not valid; nothing is queued or flushed for
    // it.
    if (!IGrMaterialGetReadyShader(material, &shader))
        return 0;
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_VALIDATE_MATERIAL, DdiCmdValidateMaterial{{}, shader});
    return (int)IGrDeviceFlushQueues(ptr);
}

int GrDeviceCopyBackBuffer(HGrDevice device, HGrTexture texture) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERTMSG(!ptr->InSubFrame(), "!ptr->InSubFrame()");
    const u32 id = TextureIdOf(texture, "texturePtr");
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_COPY_BACK_BUFFER, DdiCmdCopyBackBuffer{{}, id});
    return (int)IGrDeviceFlushQueues(ptr);
}

void GrDevicePreloadTextures(HGrDevice device, u32 count, const HGrTexture textures[]) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    TGrowArray<u32> ids;
    ids.SetCount(count);
    for (u32 i = 0; i < count; ++i)
        ids[i] = TextureIdOf(textures[i], "texturePtr");
    // The marks last for one flush: IGrDeviceFlushQueues queues the preload at its start and
    // clears it at its end, hence the flush right below.
    GrIdMarkPreload(ptr->m_id, count, ids.Ptr(), 0xFFFFFFFF, 0);
    IGrDeviceFlushQueues(ptr);
}

namespace {

// The back end hands what it read of the back buffer to this copy: the part
// that both share, or zeros when it read nothing. The destination is image
// memory of one level.
void CopyRows(void* destBits, GR_FORMAT destFormat, const u32 destDims[2], const void* sourcePixels,
                     GR_FORMAT sourceFormat, u32 sourcePitch, const u32 sourceDims[2]) {
    // The destination is a table of level pointers, not the pixels themselves; only level 0 is
    // used.
    u8* const* dest = (u8* const*)destBits;
    // Rows are packed without padding: 100 pixels of a 16-bit format make 100 * 16 / 8 = 200
    // bytes.
    const u32 destPitch = destDims[0] * ImgFmtGetBitCount(destFormat) / 8;
    if (!sourcePixels) {
        // Rows of the destination's own format: a fixed four bytes a pixel
        // would run past a 16-bit image.
        std::memset(dest[0], 0, (std::size_t)destPitch * destDims[1]);
        return;
    }
    // Reading 800 x 600 into a 1024 x 512 image copies 800 x 512; the columns beyond 800 keep what
    // they held.
    const ImgDims dims = {std::min(destDims[0], sourceDims[0]), std::min(destDims[1], sourceDims[1])};
    const u8* source = (const u8*)sourcePixels;
    ImgBlt(dest, nullptr, destFormat, &destPitch, &source, nullptr, sourceFormat, &sourcePitch, dims, 1, 0, nullptr);
}

}  // namespace

void GrDeviceCaptureScreen(HGrDevice device, GR_FORMAT format, const u32 dims[2], void* bits) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    const u32 flags = ImgFmtClassify(format);
    // CopyRows works out its pitch pixel by pixel, which block formats do not fit.
    ASSERT(!(flags & IMG_FMT_COMPRESSED));
    ASSERT(bits);
    // Unlike the calls that forbid an open sub-frame, this one closes it, so the drawing queued so
    // far goes out before the read.
    if (ptr->InSubFrame())
        IGrDeviceEndSubFrame(ptr);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_READ_BACK_BUFFER,
                         DdiCmdReadBackBuffer{{}, CopyRows, format, dims[0], dims[1], bits});
    // The record holds the caller's pointer, so the read has to be carried out before this
    // returns.
    IGrDeviceFlushQueues(ptr);
}

void GrDeviceReadPixels(HGrDevice device, GR_FORMAT format, const u32 dims[2], void* bits) {
    GrDeviceCaptureScreen(device, format, dims, bits);
}

// ---------------------------------------------------------------------------
// The window

void* GrDeviceGetWindow(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERTMSG(!ptr->InSubFrame(), "!ptr->InSubFrame()");
    IGrDeviceApplySettings(ptr);
    void* window = nullptr;
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_GET_WINDOW, DdiCmdGetWindow{{}, &window});
    // The record points at the local variable, so it must be flushed before the function returns.
    // The answer stays null if the back end writes nothing.
    IGrDeviceFlushQueues(ptr);
    return window;
}

int GrDeviceWindowCommand(HGrDevice device, u32 command, u32 value1, u32 value2) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERTMSG(!ptr->InSubFrame(), "!ptr->InSubFrame()");
    ASSERT(command < GR_WINDOW_COMMANDS);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_WINDOW_COMMAND, DdiCmdWindowCommand{{}, command, value1, value2});
    return (int)IGrDeviceFlushQueues(ptr);
}

void GrDeviceSetTitle(HGrDevice device, const wchar* title) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    ASSERT(title);
    // UTF-8 takes at most three bytes for a 16-bit character.
    const unsigned bytes = StrLen(title) * 3 + 1;
    char* narrow = (char*)MEMALLOC(bytes, 0);
    StrUnicodeToAnsi(narrow, title, bytes);
    MemFree(ptr->m_title);
    ptr->m_title = narrow;
    // Set directly rather than through ApplyNow: the title has no record here and waits for the
    // next time settings are applied, even during a frame.
    ptr->m_dirty |= GR_DIRTY_TITLE;
}

void GrDeviceSetCursor(HGrDevice device, HGrTexture texture, const u32 hotSpot[2]) {
    CIGrDevice* ptr = IGrDeviceResolve(device);
    u32 id = DDI_INVALID_ID;
    // Setting a texture flushes, so it is barred inside a sub-frame. Removing the cursor only
    // queues a record and may be done at any point.
    if (texture) {
        ASSERTMSG(!ptr->InSubFrame(), "!ptr->InSubFrame()");
        id = TextureIdOf(texture, "texturePtr");
        IGrDeviceApplySettings(ptr);
        IGrDeviceFlushQueues(ptr);
        IGrTextureMakeReady(texture);
    }
    // The device keeps its own reference, so the caller may close its handle while the cursor is
    // in use.
    HoldTexture(&ptr->m_cursorTexture, texture);
    IGrDeviceQueueRecord(ptr, 2, DDI_CMD_SET_CURSOR,
                         DdiCmdSetCursor{{}, id, hotSpot ? hotSpot[0] : 0, hotSpot ? hotSpot[1] : 0});
}
