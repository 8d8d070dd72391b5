// The heads-up displays the server drives during a mission: one clock, up to
// 32 progress bars that move by their rates every frame, messages assembled
// from pieces of text, and announcements of numbered mission events.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Server messages.
constexpr u32 MISSION_MSG_TEXT_SHOW = 0x17A;
constexpr u32 MISSION_MSG_TEXT_CHAT = 0x17B;
constexpr u32 MISSION_MSG_CLOCK_REMOVE = 0x17E;
constexpr u32 MISSION_MSG_CLOCK_TICK = 0x17F;
constexpr u32 MISSION_MSG_CLOCK_START = 0x180;
constexpr u32 MISSION_MSG_CLOCK_STOP = 0x181;
constexpr u32 MISSION_MSG_CLOCK_TEXT = 0x182;
constexpr u32 MISSION_MSG_ANNOUNCE = 0x190;
constexpr u32 MISSION_MSG_BAR_ADD = 0x1A0;
constexpr u32 MISSION_MSG_BAR_REMOVE = 0x1A1;
constexpr u32 MISSION_MSG_BAR_CHANGE = 0x1A2;
constexpr u32 MISSION_MSG_BAR_TEXTS = 0x1A3;
constexpr u32 MISSION_MSG_TEXT_PIECE = 0x1AF;

constexpr u32 MISSION_BARS = 32;
// The longest text the pieces may build; a piece past it is dropped.
constexpr u32 MISSION_TEXT_CHARS_MAX = 4096;

// Clock flags: bits 0 and 1 as the server sends them, bit 2 running.
constexpr u32 MISSION_CLOCK_RUNNING = 1u << 2;

// Announcement colours (ARGB).
constexpr u32 MISSION_COLOR_GREEN = 0xFF00FF00;
constexpr u32 MISSION_COLOR_RED = 0xFFFF0000;
constexpr u32 MISSION_COLOR_WHITE = 0xFFFFFFFF;

enum : u32 {
    MISSION_UI_SCREEN_MESSAGE = 0x10000029,  // const MissionUiScreenMessage*
    MISSION_UI_CLOCK_REMOVED = 0x10000093,
    MISSION_UI_CLOCK = 0x10000094,           // const MissionUiClock*
    MISSION_UI_CHAT_TEXT = 0x100000A2,       // const wchar* const*: the text
    MISSION_UI_BAR_ADDED = 0x100000AE,       // const u32*: the bar id
    MISSION_UI_BAR_REMOVING = 0x100000AF,    // const u32*: the bar id, still there
    MISSION_UI_BAR_CHANGED = 0x100000B0,     // const u32*: the bar id
};
struct MissionUiScreenMessage {
    const wchar* text;
    const wchar* second;  // or null
    u32 style;            // 0
    float seconds;        // -1: the default
    u32 color;            // ARGB
};
struct MissionUiClock {
    u32 flag0;
    u32 flag1;
    const wchar* text;
};

// The clock's remaining milliseconds (the elapsed ones when it counts up);
// false, with 0, when there is no clock.
bool MissionCliGetClockRemaining(u32* ms);

struct MissionProgressBar {
    u32 id;
    const wchar* text1;  // or null
    const wchar* text2;  // or null
    i32 value;
    float rate;      // fraction per second
    float fraction;  // 0 to 1
    u32 value2;
    u32 value3;
};
// Moves every bar by its rate; the game view calls it once a frame.
void MissionCliProgressUpdate(float seconds);
// A bar's fields (its texts valid until it changes); false, all zero, for none.
bool MissionCliProgressGet(u32 barId, MissionProgressBar* out);
