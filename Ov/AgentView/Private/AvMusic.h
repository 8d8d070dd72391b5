// Combat music: once a second the danger around the camera is estimated from
// the character views; a combat flag with hysteresis switches the music
// into and out of combat through the music state and the global sound
// variables the music scripts read. Recent combat sound events near the
// camera are kept in a small pool. Everything runs on the game's
// event-context thread.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Music modes (SndSetMusicState, SndGetMusicMode): the map's music, combat
// music and scripted tracks. Modes 1 and 3 belong to the music scripts while
// they change over; combat sound events are kept only then.
enum : u32 {
    AV_MUSIC_MODE_NORMAL = 0,
    AV_MUSIC_MODE_TO_COMBAT = 1,
    AV_MUSIC_MODE_COMBAT = 2,
    AV_MUSIC_MODE_FROM_COMBAT = 3,
    AV_MUSIC_MODE_SCRIPTED = 4,
};

// Global sound variables the music scripts read.
enum : u32 {
    AV_MUSIC_VAR_IN_COMBAT = 0x8F249BB0,  // every frame
    AV_MUSIC_VAR_ELITE = 0xCCBDD8BD,      // an elite foe counted in the last estimate
    AV_MUSIC_VAR_HIGH_DANGER = 0x44F40CE5,  // the danger was above 1.5
};

// The music scripts' event that lets the combat music end early.
constexpr u32 AV_MUSIC_SCRIPT_EVENT_CALM = 0x4F262824;

// Kinds of combat sound events by sound id; at most this many of a kind.
constexpr u32 AV_MUSIC_EVENT_KINDS = 7;
constexpr u32 AV_MUSIC_EVENTS_PER_KIND = 4;
constexpr u32 AV_MUSIC_EVENTS = AV_MUSIC_EVENT_KINDS * AV_MUSIC_EVENTS_PER_KIND;

void AvMusicInit();
void AvMusicShutdown();
void AvMusicUpdate(float seconds);
// Combat activity of the own side: the quiet time starts again.
void AvMusicResetCombatTimer();
// A combat sound event of the caller's key at a position; sound ids outside
// the kinds' table and positions beyond 1800 from the eye are ignored.
void AvMusicAddEvent(u32 key, const float position[3], u32 soundId);
void AvMusicRemoveEvent(u32 key);
// The music scripts' calm event.
void AvMusicOnScriptEvent();

// What the state is now.
bool AvMusicIsInCombat();
float AvMusicGetDanger();
float AvMusicGetCombatTimer();
u32 AvMusicGetEventCount(u32 kind);
bool AvMusicHasEvent(u32 key);
