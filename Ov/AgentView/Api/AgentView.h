// The agent views as the other modules use them: their preferences, the
// views of characters and items with what they show, and the selection.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// Agent views: their preferences (0 shadow quality) and a nesting count of
// requests to stop drawing them.
enum : u32 {
    AV_PREF_SHADOW_QUALITY = 0,
};
u32 AvGetPref(u32 pref);
void AvSetPref(u32 pref, u32 value);
void AvEnable();
void AvDisable();

// Every agent-view module starts over for a new map; ClearAll removes the views.
void AvResetAll();
void AvClearAll();
// Scripted music: the music table's entry 0 to 22 (a larger index does nothing).
void AvMusicSetTrack(u32 index);

// The views' character views: creating one broadcasts 0x10000007 {agent},
// destroying one 0x10000008 {agent}.
void AvCreateNpcView(u32 agent, u32 classId);
void AvCreatePlayerView(u32 agent, u32 classId, u32 player);
void AvDestroyView(u32 agent);
// A player of another team is gone.
void AvForgetPlayer(u32 agent);
// The party membership a character view shows: of that agent, or of every
// character view.
void AvCharRefreshParty(u32 agent);
void AvCharRefreshPartyAll();
void AvSetRelation(u32 agent, u32 relation);
// Broadcasts 0x10000022 {agent}.
void AvSetViewTarget(u32 agent);
void AvFocusMarker(u32 marker);
// The views' mode flags under mask.
u32 AvGetModeFlags(u32 mask);
// The manually selected agent; AvSetTarget selects one, 0 nothing.
u32 AvGetManualTarget();
void AvSetTarget(u32 agent);
// The current target (the manual one, else the automatic one), 0 for none.
u32 AvGetTarget();
// A character view's allegiance (2 and 3 are foes), its state byte (the
// value UI message 0x1000000A broadcasts) and its flags; 0 for an agent
// without a character view.
u32 AvCharGetAllegiance(u32 agent);
u32 AvCharGetStateByte(u32 agent);
u32 AvCharGetFlags(u32 agent);
// Calls proc back once the visual events queued so far are shown (at once
// when none are queued).
using AvCallback = void (*)();
void AvQueueCallback(AvCallback proc);

// What an agent's view shows: the agent's character view (or its item view
// for the ITEM kinds) takes the values; nothing happens for an agent without
// a view. The kinds' values, in order (w words, f floats):
enum EAvShow : u32 {
    AV_SHOW_COMPOSITE,        // w composite id
    AV_SHOW_COMPOSITE_PART,   // w part, part value, colour flag (0 part, 1 colour)
    AV_SHOW_CLASS_VALUE,      // w value
    AV_SHOW_AURA,             // w aura id, on
    AV_SHOW_EFFECT_WORD4,     // the four pending-effect variants: w the five effect words
    AV_SHOW_EFFECT_WORD5,
    AV_SHOW_EFFECT_WORD3,
    AV_SHOW_EFFECT_WORDS21,
    AV_SHOW_EVENT,            // w event kind, source, value, further words of the kind
    AV_SHOW_FLOAT_VALUE,      // w type (0..2), value, held value; f value
    AV_SHOW_FLOAT_POOL,       // w held value, flag; f value
    AV_SHOW_FLOAT,            // w property kind, value; f value
    AV_SHOW_EQUIP_SET,        // w slot code (0..8), item
    AV_SHOW_EQUIP_CLEAR,      // w slot code
    AV_SHOW_APPEARANCE,       // w the player's appearance words
    AV_SHOW_NPC_CLASS_SET,    // w class
    AV_SHOW_NPC_CLASS_CLEAR,
    AV_SHOW_FLAGS_A,          // w flags
    AV_SHOW_FLAGS_B,          // w flags
    AV_SHOW_GAUGE,            // f the two values
    AV_SHOW_MOVE,             // w plane, three values; f x, y
    AV_SHOW_ITEM_MOVE,
    AV_SHOW_ANIM,             // w the value pair
    AV_SHOW_ITEM_ANIM,
    AV_SHOW_SOUND,            // path; w 4
    AV_SHOW_SCALE_PAIR,       // w the message's words
    AV_SHOW_VIEW_BYTE,
    AV_SHOW_VALUE_PAIR,
    AV_SHOW_VIEW_135,         // w the first six fields; extra the twelve after them
    AV_SHOW_VIEW_136,
    AV_SHOW_VIEW_137,
    AV_SHOW_VIEW_POINT,       // w plane, word, two bytes; f x, y
    AV_SHOW_FORGET,
    AV_SHOW_RESET,
    AV_SHOW_STAT_AMOUNT,      // w amount (stat 0)
    AV_SHOW_STAT_TYPED,       // w code, amount
    AV_SHOWS,
};
struct AvValues {
    u32 words[6] = {};
    float floats[4] = {};
    const wchar* path = nullptr;
    // Words past the six, for the kinds that carry more; borrowed for the call.
    const u32* extra = nullptr;
    u32 extraCount = 0;
};
void AvShow(u32 agent, EAvShow kind, const AvValues& values);

// Item views: an item lying in the world (its agent) shows its item's data
// afresh, its assignee, or being picked up by an agent; an agent's item
// event (the server's value) plays on its view.
void AvItemRefresh(u32 agent);
void AvItemSetAssignee(u32 agent, u32 assignee);
void AvItemPickUp(u32 agent, u32 picker);
void AvAgentItemEvent(u32 value, u32 agent);

// ---- The agent-view module itself (Ov::OvAgentView). The program still
// runs the stand-in above; these are what the tools and the views call.

// The camera the views measure from: fading and floating texts use the
// distance to the eye, picking and texts the directions. An eye on its
// target keeps the previous directions.
void AvSetCamera(const float eye[3], const float target[3]);
const float* AvGetCameraEye();
const float* AvGetCameraTarget();
// The unit eye-to-target direction and its horizontal part, normalised.
const float* AvGetCameraDirection();
const float* AvGetCameraDirection2d();
float AvGetCameraDistance(const float point[3]);
// Eye at the origin looking along +x; the module's start-up state.
void AvCameraReset();

// The module's start-up and shutdown in the order the game runs them.
void AvModuleInit();
void AvModuleShutdown();
// One frame of the views: due triggers and every view's step (none for 0
// seconds), then the graphics models of the ghosts, the views, projectiles
// and streaks appended to models, each with a reference the caller closes.
struct HandleRec;
void AvFrameStep(float elapsed, TGrowArray<HandleRec*>* models);
// A character agent's view, made and registered (broadcasting 0x10000007
// {agent}) with the allegiance (1 to 6) the character client gives the
// agent; destroying one broadcasts 0x10000008 {agent}, view or not.
void AvCharCreate(u32 agentId, u32 classId);
void AvCharCreatePlayer(u32 agentId, u32 classId, u32 playerId);
void AvCharDestroy(u32 agentId);
// The same with the allegiance given, for agents that a tool of its own
// simulates (the character client does not know them).
void AvCharCreateAs(u32 agentId, u32 classId, u32 playerId, u32 allegiance);

// The views' preferences: the shadow quality (0 to 4; a level past 4 is
// ignored with a log line) and whether every player's body is drawn at full
// texture resolution.
enum : u32 {
    AV_PREFS_SHADOW_QUALITY = 0,
    AV_PREFS_PLAYER_RESOLUTION = 1,
};
u32 AvPrefsGet(u32 pref);
void AvPrefsSet(u32 pref, u32 value);

// What a scripted scene (the map viewer's townsfolk) makes a character do;
// each is false, doing nothing, for an agent without a drawn character view.
// An attack as the server reports one: the swing over an attack interval of
// seconds (the view's own timing for 0), with a hit on the target (0: none)
// at its impact.
bool AvSceneAttack(u32 agent, u32 target, float seconds);
// Chooses an animation of the table (0 to 62) in the view's stance.
bool AvScenePlay(u32 agent, u32 animation);
// Seconds from the start of the view's current sequence to its event
// (+infinity without one).
float AvSceneEventTime(u32 agent, u32 event);
// An arrow (a model file) from the shooter's launch point to the target's
// chest in the flight time, trailing a streak of the class (0 none).
bool AvSceneShoot(u32 agent, u32 target, u32 modelFile, float flightSeconds, u32 streakClass);

// Path marks: where the player's own character has walked on the current
// map, at most one mark in a cell of 1152 by 1152 units and marks at least
// 1152 units apart. The grid is made at start-up from the map's rectangle.
// A cell (column + row x width) is 0, or 0x8000 | y offset << 6 | x offset
// with the offsets in 63rds of the cell's edge.
void AvPathMark(float x, float y);
// Writes the grid's width and height (0 and 0 without a grid, then null).
const u16* AvGetPathMarkGrid(u32 outSize[2]);
