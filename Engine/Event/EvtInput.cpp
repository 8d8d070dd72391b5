// The input pump: once a pass, the OS input records become events of the
// context's posted queue. The translator keeps the live state it needs to
// drop repeats and releases of what is not held; the state the game queries
// is updated only as the events are delivered.
#include <cmath>
#include <cstring>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "EvtInputLocal.h"

namespace {

// Rounded up so that a key count that is not a multiple of 32 still has a word for its last keys.
constexpr u32 KEY_WORDS = (KEYS + 31) / 32;

// The state as of the last OS record translated, which runs ahead of what has been delivered. The
// translator compares each new record with it and stamps its button, modifier and touch masks into
// the events it posts.
struct LiveState {
    u32 keys[KEY_WORDS];
    u32 modifiers;
    u32 buttons;
    // One bit for each button that holds the capture. While any bit is set, mouse moves are posted
    // as relative ones, and relative mode ends when the last bit clears.
    u32 captured;
    float x;
    float y;
    // Zero until the first size record arrives. Normalise and PostRelative give 0 for a zero side
    // instead of dividing by it.
    u32 clientSize[2];
    u32 touches;
    u32 dpi[2];
    u32 imeCaret[2];
};

// The state as of the last delivered event, written only by EventInputHook. A handler that asks
// about a key or button therefore gets an answer that fits the events it has seen, even if later
// records are already translated.
struct AsyncState {
    u32 keys[KEY_WORDS];
    u32 modifiers;
    u32 buttonState;
    float x;
    float y;
    u32 dpi[2];
    u32 clientSize[2];
};

// The last polled state of one pad, the baseline that ComparePad turns into change events.
struct PadState {
    OsGamepadState state;
    bool connected;
};

LiveState s_live;
// What the input layer last said of the input method's language.
u32 s_imeLanguage;
AsyncState s_asyncState;
PadState s_pads[EVENT_GAMEPADS];

// The index is not checked here, so callers must keep key below KEYS. Key 37 is bit 5 of word 1.
bool TestKey(const u32* keys, u32 key) {
    return (keys[key / 32] >> (key % 32)) & 1;
}

void SetKey(u32* keys, u32 key, bool down) {
    if (down)
        keys[key / 32] |= 1u << (key % 32);
    else
        keys[key / 32] &= ~(1u << (key % 32));
}

// Relies on the modifier keys having the lowest codes, up to OS_KEY_SHIFT, so that the code is
// also the bit number. Any other key gives 0, which changes nothing when it is set in or cleared
// from the mask.
u32 ModifierBit(u32 key) {
    return key <= OS_KEY_SHIFT ? 1u << key : 0u;
}

// Leaves the source argument at its default, so the queue's own live-source flag decides how the
// event is marked. The result of the write is ignored: a closed queue drops the event, but the
// live state has still moved on.
void Post(EvtQueue* queue, u32 id, u32 bytes = 0, const void* data = nullptr) {
    queue->Write(id, bytes, data, 0, nullptr);
}

void PostU32(EvtQueue* queue, u32 id, u32 value) {
    Post(queue, id, sizeof(value), &value);
}

void PostKey(EvtQueue* queue, u32 id, u32 key, u32 repeat, u32 modifiers) {
    const EventKeyRecord record = {key, repeat, modifiers};
    Post(queue, id, sizeof(record), &record);
}

// Maps client pixels to 0..1 and turns y over, so that the bottom row is 0. At a height of 600, y
// = 599 gives 1 - 600/600 = 0 and y = 0 gives 1 - 1/600, about 0.998. At a width of 800, x = 400
// gives 0.5.
void Normalise(i32 x, i32 y, float* outX, float* outY) {
    const u32 width = s_live.clientSize[0];
    const u32 height = s_live.clientSize[1];
    *outX = width ? (float)x / (float)width : 0.0f;
    *outY = height ? 1.0f - ((float)y + 1.0f) / (float)height : 0.0f;
}

// Takes the button and modifier masks from the live state at the time of the call, so callers
// change s_live.buttons first. A press then includes its own button in the mask and a release does
// not.
void PostMouse(EvtQueue* queue, u32 id, u32 button, u32 detail, float x, float y) {
    EventMouseRecord record;
    record.button = button;
    record.detail = detail;
    record.x = x;
    record.y = y;
    record.buttons = s_live.buttons;
    record.modifiers = s_live.modifiers;
    Post(queue, id, sizeof(record), &record);
}

// Scales a distance rather than a position, so it has the sign change in y but not the one-pixel
// offset of Normalise. At a height of 600, dy = 6 gives -0.01. The stored position is left alone.
void PostRelative(EvtQueue* queue, i32 dx, i32 dy) {
    const u32 width = s_live.clientSize[0];
    const u32 height = s_live.clientSize[1];
    const float x = width ? (float)dx / (float)width : 0.0f;
    const float y = height ? -(float)dy / (float)height : 0.0f;
    PostMouse(queue, EVENT_MOUSE_RELATIVE, EVENT_BUTTON_NONE, 0, x, y);
}

// The touch mask is read at the call, so callers set or clear the slot's bit before they post.
void PostTouch(EvtQueue* queue, u32 id, u32 slot, float x, float y, u32 detail) {
    const EventTouchRecord record = {slot, x, y, detail, s_live.touches};
    Post(queue, id, sizeof(record), &record);
}

// Does not touch s_live.captured; the caller clears it. The event's value is 1 for the end of a
// capture and 0 for its start.
void EndCapture(EvtQueue* queue) {
    OsInputEndRelativeMouse();
    PostU32(queue, EVENT_CAPTURE, 1);
}

// Input-method records: a header whose word at tailWord gives the length of
// the tail that follows it in the payload. They come from our own input-method
// code, but a record that does not hold its tail is dropped, not trusted.
bool ImeRecord(const OsMsg* msg, u32 headerBytes, u32 tailWord, const u8** header, u32* tailBytes) {
    // This must pass before the length word is read, and it also keeps the subtraction in the next
    // check from wrapping below zero.
    if (!msg->payload || MemSize(msg->payload) < headerBytes) {
        LogMsgA(LOG_ERROR, "Input: input-method record %u without its header dropped", msg->type);
        return false;
    }
    *header = (const u8*)msg->payload;
    std::memcpy(tailBytes, *header + tailWord * sizeof(u32), sizeof(u32));
    // The tail is first held against the bytes really present, so a huge length is rejected before
    // it enters the sum. The second test keeps the event within the queue's 16-bit size: with a
    // 32-byte header the longest tail is 65535 - 36 = 65499 bytes.
    if (*tailBytes > MemSize(msg->payload) - headerBytes || headerBytes + 4 + *tailBytes > 0xFFFF) {
        LogMsgA(LOG_ERROR, "Input: input-method record %u with a bad length (%u) dropped", msg->type, *tailBytes);
        return false;
    }
    return true;
}

// The queue copies both parts of each record during the write, so the payload can stay with
// EventTranslateOsMsg, which frees it afterwards.
void TranslateIme(const OsMsg* msg, EvtQueue* queue) {
    const u8* header;
    u32 tail;
    switch (msg->type) {
        case OS_MSG_IME_CANDIDATES_CHANGED:
        case OS_MSG_IME_CANDIDATES_OPENED:
            // Word 7 is the last of the 32-byte header, so the length stands directly before the
            // tail and the event is a straight copy of the record.
            if (ImeRecord(msg, 32, 7, &header, &tail))
                queue->Write(msg->type == OS_MSG_IME_CANDIDATES_CHANGED ? EVENT_IME_CANDIDATES_CHANGED
                                                                        : EVENT_IME_CANDIDATES_OPENED,
                             32, header, tail, header + 32);
            break;
        case OS_MSG_IME_READING:
            if (ImeRecord(msg, 16, 3, &header, &tail))
                queue->Write(EVENT_IME_READING, 16, header, tail, header + 16);
            break;
        case OS_MSG_IME_COMPOSITION: {
            // The composition header (text bytes and clause bytes in its last
            // two words), the tail length, then the tail.
            if (!msg->payload || MemSize(msg->payload) < 32) {
                LogMsgA(LOG_ERROR, "Input: composition record without its header dropped");
                break;
            }
            header = (const u8*)msg->payload;
            u32 sizes[2];
            std::memcpy(sizes, header + 24, sizeof(sizes));
            // Summed in 64 bits because two large 32-bit sizes could wrap to a small number and
            // pass the check: 0x80000000 twice would come to 0.
            const u64 length = (u64)sizes[0] + sizes[1];
            if (length > MemSize(msg->payload) - 32 || length + 36 > 0xFFFF) {
                LogMsgA(LOG_ERROR, "Input: composition record with a bad length dropped");
                break;
            }
            // The 32 header bytes plus a tail length that the OS record does not have. With it,
            // this event too has its length in the word just before the tail, as the candidate and
            // reading events do.
            u8 head[36];
            std::memcpy(head, header, 32);
            const u32 tailLength = (u32)length;
            std::memcpy(head + 32, &tailLength, sizeof(tailLength));
            queue->Write(EVENT_IME_COMPOSITION, sizeof(head), head, tailLength, header + 32);
            break;
        }
        default:
            break;
    }
}

// Gives provider callbacks the same path as queued records, including the release of the payload
// at the end of the translation.
void TranslateThunk(const OsMsg* msg, void* queue) {
    EventTranslateOsMsg(msg, (EvtQueue*)queue);
}

// Posts one event for each difference from the stored state, then stores the new one. Passing an
// all-zero state therefore releases every held button and centres every axis that was off zero.
void ComparePad(EvtQueue* queue, u32 pad, const OsGamepadState& now) {
    OsGamepadState& was = s_pads[pad].state;
    // Both values of a stick travel in one event, even if only one changed. The triggers pass 0
    // for the second value, so it never causes an event by itself. The comparison is exact, with
    // no dead zone.
    auto axis = [&](u32 which, float a, float b, float oldA, float oldB) {
        if (a != oldA || b != oldB) {
            const EventPadAxisRecord record = {pad, which, a, b};
            Post(queue, EVENT_PAD_AXIS, sizeof(record), &record);
        }
    };
    axis(EVENT_PAD_AXIS_LEFT_STICK, now.leftX, now.leftY, was.leftX, was.leftY);
    axis(EVENT_PAD_AXIS_RIGHT_STICK, now.rightX, now.rightY, was.rightX, was.rightY);
    axis(EVENT_PAD_AXIS_LEFT_TRIGGER, now.leftTrigger, 0.0f, was.leftTrigger, 0.0f);
    axis(EVENT_PAD_AXIS_RIGHT_TRIGGER, now.rightTrigger, 0.0f, was.rightTrigger, 0.0f);
    // For example, old buttons 0101 and new 0110 give 0011: bit 0 is posted as released and bit 1
    // as pressed, while bit 2 is held throughout and makes no event.
    const u32 changed = now.buttons ^ was.buttons;
    for (u32 bit = 0; bit < 32; ++bit) {
        if (changed & (1u << bit)) {
            const EventPadButtonRecord record = {pad, bit};
            Post(queue, (now.buttons >> bit) & 1 ? EVENT_PAD_BUTTON_DOWN : EVENT_PAD_BUTTON_UP, sizeof(record), &record);
        }
    }
    was = now;
}

}  // namespace

//============================================================================
// The pump
//============================================================================
void EventPumpOsInput(EvtQueue* queue) {
    // Quit is only noted here and posted after everything else, because the queue closes on
    // EVENT_QUIT and drops later writes. Input that arrived before the quit is still translated.
    int quit = 0;
    while (OsInputPumpMessage(&quit) && !quit) {
    }
    OsMsg msg;
    while (OsInputGetMessage(&msg))
        EventTranslateOsMsg(&msg, queue);
    EventUpdateGamepads(queue);
    OsInputRunProviderCallbacks(TranslateThunk, queue);
    if (quit)
        Post(queue, EVENT_QUIT);
}

// Takes over the record's payload and frees it at the bottom. Each case must leave the switch with
// break; a return would leak the payload.
void EventTranslateOsMsg(const OsMsg* msg, EvtQueue* queue) {
    switch (msg->type) {
        case OS_MSG_CHAR:
        case OS_MSG_IME_CHAR:
            PostKey(queue, msg->type == OS_MSG_CHAR ? EVENT_CHAR : EVENT_IME_CHAR, msg->param, msg->param2,
                    s_live.modifiers);
            break;
        case OS_MSG_APP_A:
            Post(queue, EVENT_APP_A);
            break;
        case OS_MSG_APP_B:
            Post(queue, EVENT_APP_B);
            break;
        case OS_MSG_DPI: {
            s_live.dpi[0] = (u32)msg->x;
            s_live.dpi[1] = (u32)msg->y;
            Post(queue, EVENT_DPI, sizeof(s_live.dpi), s_live.dpi);
            break;
        }
        case OS_MSG_IME_CANDIDATES_CHANGED:
        case OS_MSG_IME_CANDIDATES_OPENED:
        case OS_MSG_IME_READING:
        case OS_MSG_IME_COMPOSITION:
            TranslateIme(msg, queue);
            break;
        case OS_MSG_IME_CANDIDATES_CLOSED:
            Post(queue, EVENT_IME_CANDIDATES_CLOSED);
            break;
        case OS_MSG_IME_STATUS:
        case OS_MSG_IME_SELECTION: {
            // Status and selection share one event layout, but only a status record moves the
            // stored caret.
            const u32 record[3] = {(u32)msg->x, msg->param, msg->param2};
            if (msg->type == OS_MSG_IME_STATUS) {
                s_live.imeCaret[0] = msg->param;
                s_live.imeCaret[1] = msg->param2;
            }
            Post(queue, msg->type == OS_MSG_IME_STATUS ? EVENT_IME_STATUS : EVENT_IME_SELECTION, sizeof(record),
                 record);
            break;
        }
        case OS_MSG_IME_READING_END:
            Post(queue, EVENT_IME_READING_END);
            break;
        case OS_MSG_KEY_DOWN: {
            const u32 key = msg->param;
            // Checked before the key is used as an index, since the bit table has no room for
            // larger codes.
            if (key >= KEYS)
                break;
            // A key that is already held is not filtered out, unlike a mouse button: setting its
            // bit again is harmless, and the event carries param2 as its repeat value.
            SetKey(s_live.keys, key, true);
            // Changed before the post, so the press of a modifier already shows its own bit. The
            // release below clears it before posting in the same way.
            s_live.modifiers |= ModifierBit(key);
            PostKey(queue, EVENT_KEY_DOWN, key, msg->param2, s_live.modifiers);
            break;
        }
        case OS_MSG_KEY_UP: {
            const u32 key = msg->param;
            if (key >= KEYS)
                break;
            // The system reports only the release of Print Screen.
            if (key == OS_KEY_PRINT_SCREEN && !TestKey(s_live.keys, key)) {
                // A press is made up so that the release passes the held test below and the game
                // sees a full press and release pair.
                SetKey(s_live.keys, key, true);
                PostKey(queue, EVENT_KEY_DOWN, key, 0, s_live.modifiers);
            }
            // Drops the second release of a key that was already released by the loss of
            // activation, so that each press ends once.
            if (!TestKey(s_live.keys, key))
                break;
            SetKey(s_live.keys, key, false);
            s_live.modifiers &= ~ModifierBit(key);
            PostKey(queue, EVENT_KEY_UP, key, msg->param2, s_live.modifiers);
            break;
        }
        case OS_MSG_FOCUS_LOST:
            Post(queue, EVENT_FOCUS_LOST);
            break;
        case OS_MSG_MOUSE_RELATIVE:
            PostRelative(queue, msg->x, msg->y);
            break;
        case OS_MSG_BUTTON_DOWN: {
            const u32 button = msg->param;
            // The range test comes first because it guards the shift. A press of a button already
            // held is dropped as a repeat.
            if (button >= BUTTONS || (s_live.buttons & (1u << button)))
                break;
            // No absolute position is known while captured. Infinity never equals a real
            // coordinate, so the first absolute move after the capture is not dropped as a repeat.
            // The press event itself carries this x as well.
            if (s_live.captured)
                s_live.x = std::numeric_limits<float>::infinity();
            else
                Normalise(msg->x, msg->y, &s_live.x, &s_live.y);
            s_live.buttons |= 1u << button;
            PostMouse(queue, EVENT_BUTTON_DOWN, button, msg->param2, s_live.x, s_live.y);
            break;
        }
        case OS_MSG_MOUSE_LEAVE:
            Post(queue, EVENT_MOUSE_LEAVE);
            break;
        case OS_MSG_MOUSE_MOVE: {
            // In this mode the record's x and y are taken as distances, so they must not reach
            // Normalise or replace the stored position.
            if (s_live.captured) {
                PostRelative(queue, msg->x, msg->y);
                break;
            }
            float x;
            float y;
            Normalise(msg->x, msg->y, &x, &y);
            // Compared after scaling, so a record that leaves the pointer where it was makes no
            // event.
            if (x == s_live.x && y == s_live.y)
                break;
            s_live.x = x;
            s_live.y = y;
            PostMouse(queue, EVENT_MOUSE_MOVE, EVENT_BUTTON_NONE, 0, x, y);
            break;
        }
        case OS_MSG_BUTTON_UP: {
            const u32 button = msg->param;
            if (button >= BUTTONS || !(s_live.buttons & (1u << button)))
                break;
            // A button that held the capture keeps the last stored position, as the coordinates of
            // this record are not absolute. Relative mode goes on while another captured button is
            // down.
            if (s_live.captured & (1u << button)) {
                s_live.captured &= ~(1u << button);
                if (!s_live.captured)
                    OsInputEndRelativeMouse();
                PostU32(queue, EVENT_CAPTURE, 1);
            } else {
                Normalise(msg->x, msg->y, &s_live.x, &s_live.y);
            }
            s_live.buttons &= ~(1u << button);
            PostMouse(queue, EVENT_BUTTON_UP, button, 0, s_live.x, s_live.y);
            break;
        }
        case OS_MSG_CAPTURE_LOST: {
            if (s_live.captured) {
                s_live.captured = 0;
                EndCapture(queue);
            }
            // The mask is copied and cleared before the loop, so every release reports no buttons
            // held. If buttons 0 and 2 were down, two releases follow, both with a mask of 0.
            const u32 held = s_live.buttons;
            s_live.buttons = 0;
            for (u32 button = 0; button < BUTTONS; ++button) {
                if (held & (1u << button))
                    PostMouse(queue, EVENT_BUTTON_UP, button, 0, s_live.x, s_live.y);
            }
            break;
        }
        case OS_MSG_WHEEL: {
            if (!s_live.captured)
                Normalise(msg->x, msg->y, &s_live.x, &s_live.y);
            EventMouseRecord record;
            // The delta is signed but travels in an unsigned field. Without the cast to i32 first,
            // -120 would become about 4.29 billion.
            record.wheelDelta = (float)(i32)msg->param;
            record.detail = 0;
            record.x = s_live.x;
            record.y = s_live.y;
            record.buttons = s_live.buttons;
            record.modifiers = s_live.modifiers;
            Post(queue, EVENT_WHEEL, sizeof(record), &record);
            break;
        }
        case OS_MSG_WINDOW_MOVE: {
            const i32 pos[2] = {msg->x, msg->y};
            Post(queue, EVENT_WINDOW_MOVE, sizeof(pos), pos);
            break;
        }
        case OS_MSG_INPUT_25:
            Post(queue, EVENT_OS_INPUT_25);
            break;
        case OS_MSG_ACTIVATE_APP:
            PostU32(queue, EVENT_ACTIVATE_APP, msg->param != 0);
            break;
        case OS_MSG_ACTIVATE:
            // Only the loss of activation has work to do; gaining it makes no event here.
            if (msg->param)
                break;
            // Keys released while the window was inactive would stay held.
            for (u32 key = 0; key < KEYS; ++key) {
                // Posted with no modifiers, so the delivered modifier mask also ends at 0 whatever
                // the order of the keys.
                if (TestKey(s_live.keys, key))
                    PostKey(queue, EVENT_KEY_UP, key, 0, 0);
            }
            std::memset(s_live.keys, 0, sizeof(s_live.keys));
            s_live.modifiers = 0;
            break;
        case OS_MSG_FOCUS_GAINED:
            Post(queue, EVENT_FOCUS_GAINED);
            break;
        case OS_MSG_SIZE:
            // Takes effect at once: records translated later in the same pass are scaled by the
            // new size, although the game has not yet been given the size event.
            s_live.clientSize[0] = (u32)msg->x;
            s_live.clientSize[1] = (u32)msg->y;
            Post(queue, EVENT_SIZE, sizeof(s_live.clientSize), s_live.clientSize);
            break;
        case OS_MSG_TOUCH_CANCEL:
            for (u32 slot = 0; slot < EVENT_TOUCH_SLOTS; ++slot) {
                if (s_live.touches & (1u << slot)) {
                    // Cleared slot by slot, so each release shows only the touches still to be
                    // ended. A cancel has no position, and 0, 0 is sent.
                    s_live.touches &= ~(1u << slot);
                    PostTouch(queue, EVENT_TOUCH_UP, slot, 0.0f, 0.0f, 0);
                }
            }
            break;
        case OS_MSG_TOUCH_DOWN:
        case OS_MSG_TOUCH_MOVE:
        case OS_MSG_TOUCH_UP: {
            const u32 slot = msg->param;
            // Keeps the shift below within the mask as well as refusing unknown slots.
            if (slot >= EVENT_TOUCH_SLOTS)
                break;
            const u32 bit = 1u << slot;
            float x;
            float y;
            Normalise(msg->x, msg->y, &x, &y);
            if (msg->type == OS_MSG_TOUCH_DOWN) {
                if (s_live.touches & bit)
                    break;
                s_live.touches |= bit;
                PostTouch(queue, EVENT_TOUCH_DOWN, slot, x, y, msg->param2);
            } else if (msg->type == OS_MSG_TOUCH_MOVE) {
                PostTouch(queue, EVENT_TOUCH_MOVE, slot, x, y, 0);
            } else if (s_live.touches & bit) {
                s_live.touches &= ~bit;
                PostTouch(queue, EVENT_TOUCH_UP, slot, x, y, 0);
            }
            break;
        }
        default:
            // Device changes and timers make no event.
            break;
    }
    // Reached for every record type, including the ones that are ignored or refused above.
    if (msg->payload)
        MemFree(msg->payload);
}

// Polls every pad once and posts what changed since the last poll. A press and release that both
// fall between two polls are not seen.
void EventUpdateGamepads(EvtQueue* queue) {
    for (u32 pad = 0; pad < EVENT_GAMEPADS; ++pad) {
        OsGamepadState state;
        if (OsInputGamepadGetState(pad, &state)) {
            if (!s_pads[pad].connected) {
                // Starting from a zero state makes ComparePad report whatever is already held or
                // deflected, after the connect event.
                s_pads[pad].state = {};
                PostU32(queue, EVENT_PAD_CONNECTED, pad);
                s_pads[pad].connected = true;
            }
            ComparePad(queue, pad, state);
        } else {
            // Whatever was held is released before the pad goes.
            ComparePad(queue, pad, OsGamepadState{});
            // A pad that was already absent has a zero baseline, so the comparison above posts
            // nothing and no second disconnect follows.
            if (s_pads[pad].connected) {
                PostU32(queue, EVENT_PAD_DISCONNECTED, pad);
                s_pads[pad].connected = false;
            }
        }
    }
}

//============================================================================
// Capture
//============================================================================
void EventInputCapture(u32 button, EvtQueue* queue) {
    ASSERT(s_asyncState.buttonState);
    // Tests the delivered state, not the live one, because the caller is reacting to a press it
    // has been given.
    if (button >= BUTTONS || !(s_asyncState.buttonState & (1u << button)))
        return;
    if (!OsInputBeginRelativeMouse())
        return;
    // Further buttons join a running capture silently; only the first one announces it.
    const bool first = !s_live.captured;
    s_live.captured |= 1u << button;
    if (first)
        PostU32(queue, EVENT_CAPTURE, 0);
}

void EventCaptureButton(u32 button) {
    // During playback neither the real mouse mode nor the queue is touched, so replaying a
    // captured drag does not seize the user's pointer.
    EventContext* context = EventGetContext();
    if (context->flags & EVT_FLAG_PLAYBACK)
        return;
    EventInputCapture(button, &context->posted);
}

//============================================================================
// The delivered state
//============================================================================
void EventInputHook(u32 id, u32 bytes, const void* data) {
    // Each payload is measured before it is copied, and one that is too short leaves the state as
    // it was. Relative moves have no case here, so they do not disturb the stored position.
    switch (id) {
        case EVENT_DPI:
            if (bytes >= sizeof(s_asyncState.dpi))
                std::memcpy(s_asyncState.dpi, data, sizeof(s_asyncState.dpi));
            break;
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP: {
            EventKeyRecord record;
            if (bytes < sizeof(record))
                break;
            std::memcpy(&record, data, sizeof(record));
            // A replayed stream is outside data: a key past the table changes nothing.
            if (record.key >= KEYS)
                break;
            SetKey(s_asyncState.keys, record.key, id == EVENT_KEY_DOWN);
            s_asyncState.modifiers = record.modifiers;
            break;
        }
        case EVENT_BUTTON_DOWN:
        case EVENT_MOUSE_MOVE:
        case EVENT_BUTTON_UP:
        case EVENT_WHEEL: {
            EventMouseRecord record;
            if (bytes < sizeof(record))
                break;
            std::memcpy(&record, data, sizeof(record));
            s_asyncState.x = record.x;
            s_asyncState.y = record.y;
            s_asyncState.buttonState = record.buttons;
            break;
        }
        case EVENT_SIZE:
            if (bytes >= sizeof(s_asyncState.clientSize))
                std::memcpy(s_asyncState.clientSize, data, sizeof(s_asyncState.clientSize));
            break;
        default:
            break;
    }
}


bool EventIsKeyDown(u32 key) {
    ASSERT(key < KEYS);
    return TestKey(s_asyncState.keys, key);
}

bool EventIsButtonDown(u32 button) {
    ASSERT(button < BUTTONS);
    return (s_asyncState.buttonState >> button) & 1;
}

// Asks the OS directly instead of the delivered state, so the answer is that of the real keyboard
// now and can differ from what a replayed stream implied.
bool EventIsKeyToggled(u32 key) {
    ASSERT(key < KEYS);
    return OsInputIsKeyToggled(key);
}

void EventGetDpi(u32 pair[2]) {
    pair[0] = s_asyncState.dpi[0];
    pair[1] = s_asyncState.dpi[1];
}

// The delivered size, which can lag behind the size the translator already scales by.
void EventGetClientSize(u32 pair[2]) {
    pair[0] = s_asyncState.clientSize[0];
    pair[1] = s_asyncState.clientSize[1];
}

// Writes the live state without posting an event. The next input-method status record overwrites
// it, and the two getters below read it directly.
void EventSetImeCaret(u32 x, u32 y) {
    s_live.imeCaret[0] = x;
    s_live.imeCaret[1] = y;
}

u32 EventGetImeCaretX() {
    return s_live.imeCaret[0];
}

u32 EventGetImeCaretY() {
    return s_live.imeCaret[1];
}

void EventSetImeLanguage(u32 language) {
    s_imeLanguage = language;
}

u32 EventGetImeLanguage() {
    return s_imeLanguage;
}
