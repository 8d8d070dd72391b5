// The frame system inside the game's event context: start-up, the tick that
// smooths elapsed time, the draw pass, and the window, DPI, input-mode and
// posted-message events turned into frame broadcasts.
#include <cstring>

#include "Base/Os/OsPath.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "FrLocal.h"
#include "FrTextLocal.h"
#include "FrTimerLocal.h"

namespace {

// Turns engine events into frame messages. A tick event works out the elapsed time and leaves it
// in file state; the frame event that follows reads it, broadcasts the update, advances the timers
// and, while the window can be drawn to, runs the draw pass. Size and DPI events set the screen
// size and scale and decide whether drawing happens at all. Start-up resets the shared state
// before it registers the handlers, and shutdown must follow before the next start.
constexpr u32 CAPTURE_DIMS[2] = {640, 480};
const wchar CAPTURE_DIR[] = u"Capture";

bool s_initialized;
bool s_headless;
float s_rawElapsed;
float s_smoothedElapsed;
float s_average;
// Seconds of raw time that smoothing has not handed out yet; negative when the smoothed times have
// run ahead of the raw ones.
float s_carry;
bool s_steppedFrames;
bool s_framesHeld;
bool s_rendering;
// Smoothed seconds that passed in updates without drawing, kept for the first draw pass
// afterwards.
float s_unrendered;
bool s_resized;
// Non-null switches capture on in OnFrame. Pixels are read back into this buffer, then converted
// into s_bufferBits for the file.
void* s_captureBits;
void* s_bufferBits;
u32 s_captureCount;

template <class T>
const T& Data(const EventInfo* info, const void* data) {
    // The payload must match T exactly in size. The result refers to the event's own data, so use
    // it within the handler or copy it.
    ASSERTMSG(info->bytes == sizeof(T), "hdr.bytes == sizeof(*data)");
    return *(const T*)data;
}

void OnTick(const EventInfo* info, const void* data) {
    const u32 ms = Data<u32>(info, data);
    const float raw = (float)ms / 1000.0f;
    float smoothed;
    if (s_framesHeld) {
        // Held time is dropped: it enters neither the average nor the carry, so nothing is made up
        // after the hold ends.
        smoothed = 0;
    } else if (s_steppedFrames) {
        smoothed = raw;
    } else if (raw < 0.25f) {
        // What the average holds back is paid out through the carry, an
        // eighth per tick, so the smoothed times add up to the raw ones.
        s_average = s_average + (raw - s_average) * 0.125f;
        // With average 0.03 and carry 0, a raw 0.046 moves the average to 0.032, which is handed
        // out, and 0.014 goes to the carry. A raw 0.032 next gives 0.032 + 0.014 / 8 = 0.03375 and
        // leaves 0.01225.
        smoothed = s_average + s_carry * 0.125f;
        s_carry = s_carry + (raw - smoothed);
    } else {
        // A tick of a quarter second or more bypasses the average, so one long stall does not
        // distort the ticks after it. The carry is settled here in full.
        smoothed = raw + s_carry;
        s_carry = 0;
    }
    s_rawElapsed = raw;
    s_smoothedElapsed = smoothed;
    // Also stops a zero tick and one that a negative carry has pushed to zero or below. The times
    // are stored first, so OnFrame sees the same value and skips its pass too.
    if (!(smoothed > 0))
        return;
    FrameIdReleasePending();
    const FrameMsgTick tick = {smoothed, raw};
    FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
}

void Capture() {
    wchar name[32];
    // The number advances even if the save below fails, so a failed write leaves a gap in the file
    // names.
    StrPrintf(name, arrsize(name), u"%s/%08u.bmp", CAPTURE_DIR, s_captureCount++);
    GrDeviceReadPixels(nullptr, GR_FORMAT_ARGB8888, CAPTURE_DIMS, s_captureBits);
    GrImageBlt(s_bufferBits, nullptr, GR_FORMAT_RGB888, s_captureBits, nullptr, GR_FORMAT_ARGB8888, CAPTURE_DIMS,
               1, 0);
    if (!GrImageSave(name, s_bufferBits, nullptr, GR_FORMAT_RGB888, CAPTURE_DIMS, 1))
        LogMsg(LOG_ERROR, u"Frame: cannot write capture %s", name);
}

void OnFrame(const EventInfo* info, const void* data) {
    if (s_framesHeld || !(s_smoothedElapsed > 0))
        return;
    ASSERTMSG(info->outData, "param");
    const FrameMsgUpdate update = {s_smoothedElapsed, s_rawElapsed, info->outData};
    FrameBroadcast(FRAME_MSG_UPDATE, &update, nullptr);
    // Timers run on raw time, not smoothed time, and before the rendering test, so they keep
    // firing while nothing is drawn.
    FrTimersAdvance(s_rawElapsed);

    if (!s_rendering) {
        s_unrendered += s_smoothedElapsed;
        return;
    }
    float renderElapsed = s_smoothedElapsed;
    if (s_unrendered != 0) {
        // The first pass after a pause takes the gathered time in place of its own. With 10
        // seconds gathered, the limit below hands the draw pass 1.
        renderElapsed = s_unrendered;
        s_unrendered = 0;
    }
    ASSERTMSG(renderElapsed >= 0, "renderElapsed >= 0");
    if (renderElapsed > 1)
        renderElapsed = 1;

    FrameLayoutPass();
    FrameMouseUpdate();
    // The payload is optional here: any size other than one u32 counts as 0 instead of asserting.
    FrameGamepadUpdate(info->bytes == sizeof(u32) ? *(const u32*)data : 0);
    GrDeviceValidate(nullptr);
    const FrameMsgPrepare prepare = {renderElapsed};
    FrameBroadcast(FRAME_MSG_PREPARE, &prepare, nullptr);
    FrameUpdateContents(renderElapsed);
    FrameCursorUpload();
    if (s_resized) {
        const u32 black = 0;
        GrDeviceClear(nullptr, GR_CLEAR_DEPTH, &black);
        s_resized = false;
    }
    FrameRenderAll(renderElapsed);
    FrameCursorDraw();
    // The pixels are read after everything is drawn and before the device ends the frame.
    if (s_captureBits)
        Capture();
    FrameBroadcast(FRAME_MSG_FRAME_END, nullptr, nullptr);
    GrDeviceEndFrame(nullptr);
}

void OnScreenChanged(const u32 size[2]) {
    u32 dpi[2];
    EventGetDpi(dpi);
    // Size and scale go in before the relayout, which has to work from the new values.
    FrameSetScreenSize(size, FrameComputeUiScale(dpi[0], dpi[1]));
    FrameRelayoutAll();
    FrameCursorOnScreenSize();
    s_resized = true;
}

// A window capture hides the cursor while it runs (the word is 0 when it
// begins, 1 when it ends).
void OnCapture(const EventInfo* info, const void* data) {
    FrameShowCursor(Data<u32>(info, data) != 0);
}

void OnDpi(const EventInfo* info, const void* data) {
    struct Dpi {
        u32 x, y;
    };
    (void)Data<Dpi>(info, data);
    // The payload is checked for size but not used, because OnScreenChanged asks for the DPI
    // itself. While nothing is rendered the change can wait: the next usable window size reads the
    // DPI again.
    if (s_rendering) {
        u32 size[2];
        EventGetClientSize(size);
        OnScreenChanged(size);
    }
}

void OnWindowSize(const EventInfo* info, const void* data) {
    struct Size {
        u32 width, height;
    };
    const Size& size = Data<Size>(info, data);
    const bool usable = size.width && size.height && (float)size.width / (float)size.height > 0;
    // Going from 1920 x 1080 to 0 x 0 takes the else branch, which stops drawing and starts the
    // count of undrawn time at 0. The next usable size comes through here, turns drawing on and
    // lays everything out again.
    if (!s_rendering || usable) {
        s_rendering = usable;
        if (usable) {
            const u32 pixels[2] = {size.width, size.height};
            OnScreenChanged(pixels);
        }
    } else {
        s_unrendered = 0;
        s_rendering = false;
    }
}

void OnImeMode(const EventInfo* info, const void* data) {
    struct Mode {
        u32 words[3];
    };
    const Mode& mode = Data<Mode>(info, data);
    if (mode.words[2] == 3 && mode.words[0] == 0 && !GrDeviceGetModeMetric(nullptr, 0, 2)) {
        GrDeviceSetModeMetric(nullptr, 0, 2, 1);
        GrDeviceSetModeMetric(nullptr, 0, 5, 0);
    }
    const u32 before = FrameGetImeMode();
    FrameKeyOnImeStatus(info, data);
    // The mode is compared around the key module's handling, so a status event that leaves it
    // unchanged is not broadcast.
    if (FrameGetImeMode() != before) {
        const FrameMsgInputMode record = {before, mode.words[2]};
        FrameBroadcast(FRAME_MSG_INPUT_MODE, &record, nullptr);
    }
}

void OnPosted(const EventInfo* info, const void* data) {
    ASSERTMSG(info->bytes >= sizeof(EventPostHeader), "hdr.bytes >= sizeof(EventPostHeader)");
    EventPostHeader header;
    // Copied out because the payload need not be aligned for the header. The message's data
    // pointer still points into the event, just behind the header.
    std::memcpy(&header, data, sizeof(header));
    const FrameMsgNet net = {header.type, header.source, header.bytes, (const u8*)data + sizeof(header)};
    FrameBroadcast(FRAME_MSG_NET, &net, nullptr);
}

void OnEvent37(const EventInfo*, const void*) {
    FrameBroadcast(FRAME_MSG_EVENT_37, nullptr, nullptr);
}

bool CaptureDirExists() {
    TGrowArray<PathFindFilesRecord> found;
    PathFindFiles(&found, CAPTURE_DIR, PATH_FIND_DIRS);
    for (const PathFindFilesRecord& record : found) {
        if (record.attributes & PATH_ATTR_DIRECTORY)
            return true;
    }
    return false;
}

}  // namespace

void FrameSystemInit(HGrDevice device) {
    ASSERTMSG(!s_initialized, "!s_initialized");
    ASSERTMSG(device, "device");
    s_rawElapsed = 0;
    s_smoothedElapsed = 0;
    // Starting from 0 would make a first tick of 0.03 come out as 0.00375.
    s_average = 0.03f;
    s_carry = 0;
    s_steppedFrames = false;
    s_framesHeld = false;
    s_rendering = false;
    s_unrendered = 0;
    s_resized = false;
    s_captureCount = 0;

    if (EventIsPlayback()) {
        FrameShowCursor(false);
        if (CaptureDirExists()) {
            // The mode gets the same dimensions as the two buffers, so a full read-back fits them.
            GrDeviceSetModeMetric(nullptr, 1, 10, CAPTURE_DIMS[0]);
            GrDeviceSetModeMetric(nullptr, 1, 11, CAPTURE_DIMS[1]);
            GrDeviceSetMode(nullptr, 1);
            ASSERTMSG(!s_captureBits, "!s_captureBits");
            s_captureBits = GrImageAlloc(GR_FORMAT_ARGB8888, CAPTURE_DIMS, 1, nullptr);
            ASSERTMSG(!s_bufferBits, "!s_bufferBits");
            s_bufferBits = GrImageAlloc(GR_FORMAT_RGB888, CAPTURE_DIMS, 1, nullptr);
        }
    }
    EventSetGrDevice(device);

    EventRegisterHandler(EVENT_TICK, &OnTick, 0);
    EventRegisterHandler(EVENT_FRAME, &OnFrame, 0);
    EventRegisterHandler(EVENT_CAPTURE, &OnCapture, 0);
    EventRegisterHandler(EVENT_DPI, &OnDpi, 0);
    EventRegisterHandler(EVENT_IME_STATUS, &OnImeMode, 0);
    FrameMouseInit();
    EventRegisterHandler(EVENT_POSTED, &OnPosted, 0);
    EventRegisterHandler(EVENT_OS_INPUT_25, &OnEvent37, 0);
    EventRegisterHandler(EVENT_SIZE, &OnWindowSize, 0);
    FrameKeyRegisterHandlers();
    FrameGamepadInit();
    FrameTouchInit();

    // Until the input state reports the client size and DPI the screen is
    // 1024 x 768 and rendering waits for the first window size.
    u32 dpi[2];
    EventGetDpi(dpi);
    if (FrameResizeFromInput() && dpi[0] && dpi[1])
        s_rendering = true;
    FrameCreateRoot();
    s_initialized = true;
}

// Creates just the root and registers no handlers, so this start brings no ticks or draw passes.
// FrameSystemShutdown undoes it through its own branch.
void FrameSystemInitHeadless() {
    ASSERTMSG(!s_initialized && !s_headless, "!s_initialized && !s_headless");
    FrameCreateRoot();
    s_headless = true;
}

void FrameSystemSetSteppedFrames(bool stepped) {
    s_steppedFrames = stepped;
}

void FrameSystemHoldFrames(bool held) {
    s_framesHeld = held;
}

void FrameSystemShutdown() {
    if (s_headless) {
        FrameFreeRoot();
        FrameBroadcastShutdown();
        s_headless = false;
        return;
    }
    if (!s_initialized)
        return;
    // The root goes first, while the forms, art and fonts its frames may use still exist. The flag
    // is cleared last, which allows a new FrameSystemInit.
    FrameFreeRoot();
    FrameUnloadForms();
    FrameKeyShutdown();
    if (s_captureBits) {
        GrImageFree(s_captureBits);
        s_captureBits = nullptr;
        ASSERTMSG(s_bufferBits, "s_bufferBits");
        GrImageFree(s_bufferBits);
        s_bufferBits = nullptr;
    }
    FrameFreeArtTextures();
    FrameGamepadReleaseArt();
    FrameFlushFonts();
    FrameBroadcastShutdown();
    s_initialized = false;
}
