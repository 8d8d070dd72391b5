// Record files from any bytes, replayed into the real frame system: the
// playback reader posts the records, the stream step delivers them, and the
// frame system's handlers route them to frames that take keys, characters,
// mouse, gamepad and touch input, with the draw pass on every frame record.
// Nothing may crash or assert; a bad file ends the playback, a bad value in a
// record is dropped, and the log gets a few lines at most.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "EvtLocal.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

constexpr u32 PASS_MS = 16;
constexpr u32 WAIT_BITS = 64;

PropContext* s_anchor;
HGrDevice s_device;

// Before the exit-time checks of the worker pool, which the context's idle work would fail.
void Stop() {
    HandleClose(s_device);
    PropContextDestroy(s_anchor);
}

void StartOnce() {
    if (s_anchor)
        return;
    // One context lives for the whole run, so the scheduler's count never drops to 0.
    s_anchor = PropContextCreate(0);
    struct Device : CHandleObject {};
    s_device = HandleCreate(new Device, "HGrDevice", 0, nullptr, nullptr);
    // Gamepad idle times and double clicks follow a clock that the passes step.
    ExeTimeTestSetManual(true);
    std::atexit(Stop);
}

// The delivered input state is process-wide: every input starts from the same
// one, an 800 x 600 window at 96 DPI with nothing held.
void ResetInputState() {
    const u32 size[2] = {800, 600};
    const u32 dpi[2] = {96, 96};
    EventInputHook(EVENT_SIZE, sizeof(size), size);
    EventInputHook(EVENT_DPI, sizeof(dpi), dpi);
    for (u32 key = 0; key < KEYS; ++key) {
        const EventKeyRecord up = {key, 0, 0};
        EventInputHook(EVENT_KEY_UP, sizeof(up), &up);
    }
    EventMouseRecord move = {};
    move.button = EVENT_BUTTON_NONE;
    EventInputHook(EVENT_MOUSE_MOVE, sizeof(move), &move);
}

// Frames that ask for drags and capture the mouse, so that the records reach
// those paths too.
int Proc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_MOUSE_DOWN && !FrameIsDragging()) {
        const u32 payload = hdr->frameId;
        FrameBeginDrag(hdr->frameId, ((const FrameMouseEvent*)msg)->button, 0, 1, &payload, sizeof(payload));
    }
    return FrameDefProc(hdr, msg, out);
}

void BuildFrames() {
    u32 identity[KEYS];
    for (u32 i = 0; i < KEYS; ++i)
        identity[i] = i;
    FrameSetKeyRemap(KEYS, identity);

    const FrameId edit = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    FramePlace(edit, {10, 10}, {200, 40});
    FrameRegisterChars(edit, FRAME_KEY_REPEAT);
    FrameRegisterKey(edit, OS_KEY_F5, 0);
    FrameSetMouseFlags(edit, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
    FrameSetFocus(edit);

    const FrameId panel = FrameCreate(0, 0, 2, Proc, nullptr, nullptr);
    FramePlace(panel, {300, 100}, {400, 400});
    FrameSetMouseFlags(panel, FRAME_MOUSE_LEFT | FRAME_MOUSE_RIGHT | FRAME_MOUSE_MIDDLE | FRAME_MOUSE_HOVER |
                                  FRAME_MOUSE_WHEEL | FRAME_MOUSE_WHEEL_X | FRAME_MOUSE_DROP,
                       0);
    FrameSetTouchFlags(panel, FRAME_TOUCH_TAKE | FRAME_TOUCH_MULTI, 0);

    const FrameId button = FrameCreate(panel, 0, 3, Proc, nullptr, nullptr);
    FramePlace(button, {20, 20}, {100, 30});
    FrameSetMouseFlags(button, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
    FrameSetTouchFlags(button, FRAME_TOUCH_TAKE, 0);

    FrameEnableGamepad();
    const u32 dims[2] = {32, 32};
    const u32 hotSpot[2] = {0, 0};
    FrameSetGamepadCursorArt(u"Cursor.tga", dims, hotSpot, 16);
    FrameSetGamepadFlags(panel, FRAME_GAMEPAD_BUTTONS | FRAME_GAMEPAD_STICKS | FRAME_GAMEPAD_RAW_BUTTONS |
                                    FRAME_GAMEPAD_CONTAINER,
                         0);
    FrameSetGamepadFlags(button, FRAME_GAMEPAD_FOCUSABLE | FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_SNAP, 0);
    FrameSetGamepadFocus(panel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > EVENT_FILE_MAX_BYTES)
        return 0;
    StartOnce();
    FuzzLogBudget logBudget;

    u8* bytes = (u8*)MEMALLOC(size ? size : 1, 0);
    if (size)
        std::memcpy(bytes, data, size);
    EvtStreamSource* source = EventFileCreateFromData(u"fuzz.rec", bytes, (u32)size);
    if (!source)
        return 0;

    ResetInputState();
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    EventContext* context = EventGetContext();
    context->flags |= EVT_FLAG_PLAYBACK | EVT_FLAG_QUIT_AT_STREAM_END;
    FrameSystemInit(s_device);
    // The frame ids of the last input's frames are free after a tick.
    const u32 tickMs = PASS_MS;
    context->dispatcher.Dispatch(0, EVENT_TICK, sizeof(tickMs), &tickMs, nullptr);
    BuildFrames();
    context->streamSource = source;
    source->Attach(context);
    // Every wait point is already signalled, so the stream runs to its end.
    for (u32 bit = 0; bit < WAIT_BITS; ++bit)
        EventSignalWaitBit(context, bit);
    // The clock runs for the first seconds of an input: past every idle
    // time and double click, and short of the log throttle's quiet time, so
    // that an input's throttled lines are one burst whatever its length.
    for (size_t pass = 0; pass < size + 2 && (context->streamSource || !context->stream.IsEmpty()); ++pass) {
        EventRunStream(context);
        if ((pass + 2) * PASS_MS < LOG_THROTTLE_MS)
            ExeTimeTestStep(PASS_MS);
    }

    FrameSystemShutdown();
    if (EventHoldsGrDevice())
        EventReleaseGrDevice();
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    // Every frame record draws: the graphics fakes' logs, never read here,
    // would keep each draw of the run.
    FakeGrSceneClearLogs();
    std::vector<std::string>().swap(FakeGrDevice().calls);
    return 0;
}
