// Event contexts: units of single-threaded game work that idle completion-port
// workers run in short passes. Other threads never call into a context; they
// post events to it.
#pragma once

#include "Base/Os/OsInput.h"
#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Gr.h"

struct EventContext;

// Context flags.
enum : u32 {
    EVT_FLAG_INTERACTIVE = 0x1,         // bound to one worker, pumps OS input, paced
    EVT_FLAG_PLAYBACK = 0x4,            // replays a recorded stream
    EVT_FLAG_QUIT_AT_STREAM_END = 0x10, // stop when the playback stream ends
    EVT_FLAG_STARTED = 0x40,            // the start event was handled
    EVT_FLAG_STOPPING = 0x80,           // the quit event was handled
    EVT_FLAG_MODE_STREAM = 0x100,       // mode bits of the event being dispatched
    EVT_FLAG_MODE_SOURCE = 0x200,
    EVT_FLAG_UNPACED = 0x1000,          // recorded ticks run without waiting for real time
};

// Event ids: 0..45 are dispatched; 46 and 47 are recorded only.
enum : u32 {
    EVENT_ACTIVATE_APP = 0,
    EVENT_TICK = 1,          // u32 elapsed ms
    EVENT_FRAME = 2,         // u32 elapsed ms; out-data: 8 bytes of frame data
    EVENT_START = 4,         // EventStartRecord, then the extra bytes
    EVENT_QUIT = 6,          // no payload
    EVENT_DIVERGE = 7,       // 8 bytes recorded frame data, 8 bytes live frame data
    EVENT_POSTED = 36,       // EventPostHeader, then the bytes
    EVENT_TIMER = 41,        // reserved for event timers: EventTimerRecord
    EVENTS = 46,
    EVENT_WAIT_POINT = 46,   // u32 bit
    EVENT_FRAME_DATA = 47,   // 8 bytes
    EVENT_IDS = 48,
};

// EventInfo::mode bits.
enum : u32 {
    EVENT_MODE_STREAM = 0x1,  // came from the playback stream
    EVENT_MODE_SOURCE = 0x2,  // carries the live-source flag
};

struct EventInfo {
    u32 mode;
    u32 id;
    u32 bytes;
    u32* stop;      // set nonzero to end this dispatch after the current handler; null for timers
    void* outData;  // the 8-byte frame data for EVENT_FRAME, else null
};

using EventHandler = void (*)(const EventInfo* info, const void* data);
using EventEndHook = void (*)();

// Queued payloads are only 4-byte aligned, so records that handlers read in
// place are packed to 4.
#pragma pack(push, 4)
struct EventStartRecord {
    u64 fileTime;  // current UTC file time at creation
    u32 startMs;   // the context's start time (platform ms)
    u32 extraBytes;
};
#pragma pack(pop)
static_assert(sizeof(EventStartRecord) == 16 && alignof(EventStartRecord) == 4);

struct EventPostHeader {
    u32 type;
    u32 source;
    u32 bytes;
};

struct EventTimerRecord {
    u32 param;
    float seconds;  // game time since the timer was set
};

// Registers the event context slot (3); runs the base start-up first.
void EventStaticInit();

// Contexts. The calling thread must have no property context of its own.
// A context created while a quit is under way is destroyed at once: null.
// With a record file name, every delivered event is recorded (up to
// EVENT_RECORD_LIMIT bytes; more discards the recording) and written to that
// file, private to the user, when the context ends. The recording never holds
// a secret: the start record's extra bytes, the bytes of EventPostSecret and
// the input typed while EventSetSecretInput is on are blanked (see there).
EventContext* EventContextCreate(EventHandler createHandler, u32 extraBytes, const void* extraData,
                                 const wchar* recordFilename);
// Replays a record file. False, with a log line, when the file cannot be
// played (missing, unreadable, truncated, another build's, larger than
// EVENT_FILE_MAX_BYTES); then no context is made.
bool EventContextCreatePlayback(EventHandler createHandler, const wchar* recordFilename);
// Whether a playback of this process ended early on an invalid record
// ("Event log file invalid"): its context quit as at the end of the stream.
bool EventPlaybackFailed();
EventContext* EventContextGetActive();
// False on a thread without an event context (the tools).
bool EventIsPlayback();
void EventSetMapId(u32 mapId);

// Quit: every context gets the quit event at its next pass; with none, the
// process loop ends at once.
void EventQuit();
// Whether EventQuit ran: a loop that blocks its context's thread ends on it.
bool EventIsQuitting();
// Quit of the current context only.
void EventPostQuit();

// Frames per second of interactive contexts; 0 runs them unpaced.
void EventSetFrameRate(u32 rate);
// Fine pacing (the default) starts each frame within microseconds of its
// time: the bound worker yields and spins through the frame's last
// millisecond. Coarse pacing sleeps until the frame is due instead, a frame
// up to a millisecond late, for a program with no window to show frames in.
void EventSetFinePacing(bool fine);
// Called once when an interactive context is destroyed.
void EventSetEndHook(EventEndHook hook);
// Makes the context due no later than time (ExeTimeGetMs scale).
void EventWake(EventContext* context, u32 time);

// Playback synchronisation.
void EventSignalWaitBit(EventContext* context, u32 bit);
void EventSetPlaybackUnpaced();

// Record files: the magic "rtve", the build, then the event records back to
// back, each {u8 id | EVENT_HDR_ID_FLAG_SOURCE, u16 count for variable-size
// ids, payload}, little-endian.
constexpr u32 EVENT_FILE_MAGIC = 0x65767472;
constexpr u32 EVENT_FILE_HEADER_BYTES = 8;
constexpr u32 EVENT_HDR_ID_FLAG_SOURCE = 0x80;
constexpr u32 EVENT_RECORD_LIMIT = 0x500000;  // bytes of records a recording may hold
// The largest record file a playback reads: what a recording can write.
constexpr u32 EVENT_FILE_MAX_BYTES = EVENT_FILE_HEADER_BYTES + EVENT_RECORD_LIMIT;

// Secret input: a password entry turns this on while it has the key focus.
// Meanwhile the current context records character events (EVENT_CHAR,
// EVENT_IME_CHAR) with the unit EVENT_SECRET_CHAR (U+0000, which text entries
// do not insert), key-down events with the key EVENT_SECRET_KEY (no OS key and
// no key action, so nothing is bound to it and the input state ignores it),
// and the input-method events that carry text with their payload zeroed. The
// key-up of a key whose key-down was blanked is blanked too, even after the
// switch is off; the key-up of a key pressed before it came on is kept, so
// that no key stays held in a replay.
constexpr u32 EVENT_SECRET_KEY = 0x7F;
constexpr u32 EVENT_SECRET_CHAR = 0;
void EventSetSecretInput(bool on);

// The interactive context's graphics device: keeps a reference, validates the
// device (fatal "Failed to validate Gr device" on failure) and releases it
// when the interactive context ends (or through EventReleaseGrDevice).
void EventSetGrDevice(HGrDevice device);
void EventReleaseGrDevice();

// Posting, from any thread: one EVENT_POSTED record {type, source, bytes} + bytes.
// Returns 1 when posted (or dropped by a playback context), 0 when the queue is closed.
int EventPost(EventContext* context, u32 source, u32 type, const void* data, u32 bytes);
// Reading a delivered EVENT_POSTED record. Header: false when the record is
// too short for one. Payload: copies bytes of it into out, or, when the
// record or its header's count is shorter, logs "<who>: event <type> of <n>
// bytes dropped" (throttled) and returns false.
bool EventPostedHeader(const EventInfo* info, const void* data, EventPostHeader* header);
bool EventPostedPayload(const EventInfo* info, const void* data, const EventPostHeader& header, void* out,
                        u32 bytes, const char* who);
// As EventPost, for bytes that hold a credential (a password, a session key):
// a recording keeps the record with those bytes zeroed.
int EventPostSecret(EventContext* context, u32 source, u32 type, const void* data, u32 bytes);

// Handlers of the current context, called in descending priority; equal
// priorities in registration order.
void EventRegisterHandler(u32 id, EventHandler handler, i32 priority);
void EventUnregisterHandler(u32 id, EventHandler handler);

// One-shot timers on the current context's game clock.
void EventSetTimer(float seconds, EventHandler handler, u32 param);
void EventKillTimer(EventHandler handler, u32 param);

// ---------------------------------------------------------------------------
// Input: the input pump turns the OS input records into events once a pass;
// the input state that the game queries is the one the delivered events
// leave, so a played-back stream sees the input it recorded.
// ---------------------------------------------------------------------------

constexpr u32 BUTTONS = 5;
constexpr u32 EVENT_BUTTON_NONE = 5;  // mouse records of motion
constexpr u32 EVENT_TOUCH_SLOTS = 32;
constexpr u32 EVENT_GAMEPADS = 4;

// Input event ids (EVENT_ACTIVATE_APP = 0 is in Event.h).
enum : u32 {
    EVENT_CHAR = 3,              // EventKeyRecord with a UTF-16 unit
    EVENT_CAPTURE = 5,           // u32: 0 capture began, 1 it ended
    EVENT_APP_A = 8,
    EVENT_APP_B = 9,
    EVENT_DPI = 10,              // u32 x, u32 y
    EVENT_PAD_CONNECTED = 11,    // u32 pad
    EVENT_PAD_DISCONNECTED = 12, // u32 pad
    EVENT_PAD_AXIS = 13,         // EventPadAxisRecord
    EVENT_PAD_BUTTON_DOWN = 14,  // EventPadButtonRecord
    EVENT_PAD_BUTTON_UP = 15,
    EVENT_IME_FIRST = 16,        // 16..24: input method and text services
    EVENT_IME_CANDIDATES_CHANGED = 16,  // candidate header (8 words), then the strings
    EVENT_IME_CANDIDATES_CLOSED = 17,
    EVENT_IME_CANDIDATES_OPENED = 18,   // as EVENT_IME_CANDIDATES_CHANGED
    EVENT_IME_CHAR = 19,         // EventKeyRecord
    EVENT_IME_STATUS = 20,       // u32 source, open state, input-method mode
    EVENT_IME_READING = 21,      // reading header (4 words), then the characters
    EVENT_IME_READING_END = 22,
    EVENT_IME_SELECTION = 23,    // u32 cursor, start, end
    EVENT_IME_COMPOSITION = 24,  // composition header (8 words), tail length, tail
    EVENT_IME_LAST = 24,
    EVENT_UNUSED_25 = 25,        // not produced; skipped in a replayed stream
    EVENT_KEY_DOWN = 26,         // EventKeyRecord
    EVENT_KEY_UP = 27,
    EVENT_FOCUS_LOST = 28,
    EVENT_MOUSE_RELATIVE = 29,   // EventMouseRecord, x and y as motion
    EVENT_BUTTON_DOWN = 30,      // EventMouseRecord
    EVENT_MOUSE_LEAVE = 31,
    EVENT_MOUSE_MOVE = 32,
    EVENT_BUTTON_UP = 33,
    EVENT_WHEEL = 34,            // EventMouseRecord with wheelDelta
    EVENT_WINDOW_MOVE = 35,      // i32 x, i32 y
    EVENT_OS_INPUT_25 = 37,      // from OS_MSG_INPUT_25
    EVENT_FOCUS_GAINED = 38,
    EVENT_SIZE = 39,             // u32 width, u32 height
    EVENT_UNUSED_40 = 40,        // not produced; skipped in a replayed stream
    EVENT_TOUCH_CANCEL = 42,     // not produced by the input pump
    EVENT_TOUCH_DOWN = 43,       // EventTouchRecord
    EVENT_TOUCH_MOVE = 44,
    EVENT_TOUCH_UP = 45,
};

// Modifier bits, from OS keys 0, 1 and 2.
enum : u32 {
    EVENT_MOD_ALT = 1,
    EVENT_MOD_CTRL = 2,
    EVENT_MOD_SHIFT = 4,
};

struct EventKeyRecord {
    u32 key;        // OS key or UTF-16 unit
    u32 repeat;     // OS_KEY_REPEAT when the key was already down
    u32 modifiers;
};
static_assert(sizeof(EventKeyRecord) == 12);

// Positions are normalised: x = client x / width, y = 1 - (client y + 1) /
// height (origin bottom left; 0 when the size is 0).
struct EventMouseRecord {
    union {
        u32 button;        // 0..4, or EVENT_BUTTON_NONE
        float wheelDelta;  // EVENT_WHEEL: signed, 120 a notch
    };
    u32 detail;   // 1 for a double click on EVENT_BUTTON_DOWN
    float x;
    float y;
    u32 buttons;  // held buttons after the change
    u32 modifiers;
};
static_assert(sizeof(EventMouseRecord) == 24);

struct EventTouchRecord {
    u32 slot;
    float x;
    float y;
    u32 detail;   // the record's param2 on touch down
    u32 touches;  // held slots after the change
};
static_assert(sizeof(EventTouchRecord) == 20);

// Axes of EventPadAxisRecord: sticks give x and y, triggers their value and 0.
enum : u32 {
    EVENT_PAD_AXIS_LEFT_STICK = 0,
    EVENT_PAD_AXIS_RIGHT_STICK = 1,
    EVENT_PAD_AXIS_LEFT_TRIGGER = 2,
    EVENT_PAD_AXIS_RIGHT_TRIGGER = 3,
};

struct EventPadAxisRecord {
    u32 pad;
    u32 axis;  // EVENT_PAD_AXIS_*
    float a;
    float b;
};

struct EventPadButtonRecord {
    u32 pad;
    u32 bit;
};

// The delivered state.
bool EventIsKeyDown(u32 key);
bool EventIsButtonDown(u32 button);
// Asks the system (lock keys).
bool EventIsKeyToggled(u32 key);
void EventGetDpi(u32 pair[2]);
void EventGetClientSize(u32 pair[2]);

// The input-method caret, shared by text controls and input-method records.
void EventSetImeCaret(u32 x, u32 y);
u32 EventGetImeCaretX();
u32 EventGetImeCaretY();
// The input method's language (IME_LANG_* of Base/Os/OsIme.h, or another
// value for a language the game shows no indicator for), as the input layer
// last reported it; none until it does.
void EventSetImeLanguage(u32 language);
u32 EventGetImeLanguage();

// Captures a held button of the current context: the pointer switches to
// relative motion until the button is released or the capture is lost.
void EventCaptureButton(u32 button);
