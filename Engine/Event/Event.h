// Event contexts: units of single-threaded game work that idle completion-port
// workers run in short passes. Other threads never call into a context; they
// post events to it.
#pragma once

#include "Base/Rtl/Rtl.h"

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
EventContext* EventContextCreate(EventHandler createHandler, u32 extraBytes, const void* extraData,
                                 const wchar* recordFilename);
void EventContextCreatePlayback(EventHandler createHandler, const wchar* recordFilename);
EventContext* EventContextGetActive();
bool EventIsPlayback();
void EventSetMapId(u32 mapId);

// Quit: every context gets the quit event at its next pass; with none, the
// process loop ends at once.
void EventQuit();
// Quit of the current context only.
void EventPostQuit();

// Frames per second of interactive contexts; 0 runs them unpaced.
void EventSetFrameRate(u32 rate);
// Called once when an interactive context is destroyed.
void EventSetEndHook(EventEndHook hook);
// Makes the context due no later than time (ExeTimeGetMs scale).
void EventWake(EventContext* context, u32 time);

// Playback synchronisation.
void EventSignalWaitBit(EventContext* context, u32 bit);
void EventSetPlaybackUnpaced();

// Posting, from any thread: one EVENT_POSTED record {type, source, bytes} + bytes.
// Returns 1 when posted (or dropped by a playback context), 0 when the queue is closed.
int EventPost(EventContext* context, u32 source, u32 type, const void* data, u32 bytes);

// Handlers of the current context, called in descending priority; equal
// priorities in registration order.
void EventRegisterHandler(u32 id, EventHandler handler, i32 priority);
void EventUnregisterHandler(u32 id, EventHandler handler);

// One-shot timers on the current context's game clock.
void EventSetTimer(float seconds, EventHandler handler, u32 param);
void EventKillTimer(EventHandler handler, u32 param);
