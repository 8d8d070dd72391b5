// The agent views as the other modules use them: their preferences, the
// views of characters and items with what they show, and the selection.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

struct HandleRec;
struct MapRect;
class CAvChar;

// ---- Life cycle and frame.
// Start-up and shutdown of every agent-view module, in the game's order.
void AvInitialize();
void AvShutdown();
// Every agent-view module starts over for a new map (a shutdown first when
// started); ClearAll shuts them down.
void AvResetAll();
void AvClearAll();
// One frame of the views: nothing for 0 seconds; else the effects whose
// files arrived, the music, due triggers, every view's step, the selection
// and the shadows' transitions.
void AvUpdate(float elapsed);
// The graphics models of the frame appended to models, each with a
// reference the caller closes; *first and *count delimit the views' own.
void AvRender(float elapsed, TGrowArray<HandleRec*>* models, u32* first, u32* count);
// Cinematic mode: views disabled (a nesting count) with low shadows until
// its end, which puts the shadow quality of before back.
void AvCinematicBegin();
void AvCinematicEnd();
int AvIsCinematic();
// Nesting: the views are drawn while every Disable has had its Enable.
void AvEnable();
void AvDisable();
void AvLogSaved();

// The views' mode word under mask (0x1 cinematic, 0x4 observing).
u32 ManagerTestMode(u32 mask);

// The views' preferences: the shadow quality (0 to 4; a level past 4 is
// ignored with a log line) and whether every player's body is drawn at full
// texture resolution.
enum : u32 {
    AV_PREFS_SHADOW_QUALITY = 0,
    AV_PREFS_PLAYER_RESOLUTION = 1,
};
u32 AvPrefsGet(u32 pref);
void AvPrefsSet(u32 pref, u32 value);

// Scripted music: the music table's entry 0 to 22 (a larger index does nothing).
void AvMusicSetTrack(u32 index);

// ---- Views in general (agent ids; "ptr" asserts where a view is required).
// 1 when the agent has a view and the simulation knows the agent.
int AvValidate(u32 agentId);
// 219 character, 512 gadget, 1024 item; 0 without a view.
u32 AvGetType(u32 agentId);
void AvGetPosition(float out[3], u32 agentId);
float AvGetHeight(u32 agentId);
void AvGetFacing(float out[2], u32 agentId);
void AvGetVelocity(float out[3], u32 agentId);
void AvSetOpacity(u32 agentId, u8 opacity);
int AvMatchFilter(u32 agentId, u32 mask);
// The ids of the views matching the filter mask, appended.
void AvEnumAgents(u32 mask, TGrowArray<u32>* out);
void AvEnumAgentsInRect(const MapRect* rect, u32 mask, TGrowArray<u32>* out);
// The followed agent; setting it broadcasts UI_MSG_VIEW_AGENT {agent}.
u32 AvGetViewAgent();
void AvSetViewAgent(u32 agentId);
// Follows a marker instead; broadcasts UI_MSG_VIEW_MARKER with AvViewMarkerMsg
// (nothing for a marker the character client does not know).
struct AvViewMarkerMsg {
    u32 markerId;
    u32 words[4];  // the marker's map point: x, y (float bits), plane, extra word
};
void AvSetViewMarker(u32 markerId);
u32 AvGetViewMarker();
void AvGetViewPoint(float out[3]);
void AvSetFilterA(u32 mask);
void AvSetFilterB(u32 mask);
void AvSetTextMode(u32 mode);
// A player of another team is gone.
void AvForgetPlayer(u32 agent);

// ---- Targets (the selection's): the manually selected agent; AvSetTarget
// selects one, 0 nothing. AvGetTarget is the manual one, else the automatic one.
u32 AvGetManualTarget();
void AvSetTarget(u32 agent);
u32 AvGetTarget();

// ---- UI messages of the views and their records: a character view made
// (also the character client's when its controlled agent resets) and gone
// {agent}; the floating texts and numbers; the interest in a view, shown,
// changed and hidden (AV_UI_INTEREST_HIDE passes the agent id itself); the
// data store's status, level and professions; attacks, skills and health
// changes; the queues' combo stage, finished skill and shake; the targets,
// whenever they are set; the followed agent {agent} and a followed marker
// (AvViewMarkerMsg); the followed agent's dying animation ended and its
// resurrection; an item the own character picked up {item id}.
enum : u32 {
    AV_UI_MSG_CHAR_CREATED = 0x10000007,
    AV_UI_MSG_CHAR_DESTROYED = 0x10000008,
    AV_UI_MSG_CHAR_STATUS = 0x10000009,        // AvCharStatusMsg
    AV_UI_MSG_CHAR_COMBO_STAGE = 0x1000000A,   // AvCharComboStageMsg
    AV_UI_MSG_CHAR_HEALTH_LOST = 0x1000000B,   // AvCharHealthLostMsg
    AV_UI_TEXT = 0x1000000D,                   // AvTextMsg
    AV_UI_NUMBER = 0x1000000F,                 // AvNumberMsg
    AV_UI_EVENT = 0x10000011,                  // AvNumberMsg
    AV_UI_MSG_CHAR_LEVEL = 0x10000014,         // AvCharLevelMsg
    AV_UI_INTEREST_SHOW = 0x10000019,          // AvInterestMsg: the view became shown
    AV_UI_INTEREST_HIDE = 0x1000001A,          // the agent id
    AV_UI_INTEREST_CHANGE = 0x1000001B,        // AvInterestMsg
    AV_UI_MSG_CHAR_PROFESSIONS = 0x1000001D,   // AvCharProfessionsMsg
    AV_UI_MSG_CHAR_HURT_UNSEEN = 0x1000001F,   // AvCharHurtUnseenMsg
    AV_UI_TARGETS = 0x10000020,                // AvTargetsMsg
    UI_MSG_VIEW_AGENT = 0x10000022,
    AV_UI_MSG_CHAR_SKILL_DONE = 0x10000024,    // AvCharSkillDoneMsg
    AV_UI_MSG_CHAR_SKILL_STOPPED = 0x10000026, // AvCharSkillStoppedMsg
    AV_UI_MSG_CHAR_SKILL_STARTED = 0x10000027, // AvCharSkillStartedMsg
    UI_MSG_VIEW_MARKER = 0x10000070,
    AV_UI_MSG_CHAR_SHAKE = 0x10000073,         // AvCharShakeMsg
    AV_UI_MSG_CHAR_DYING_DONE = 0x1000008D,
    AV_UI_MSG_CHAR_RESURRECTED = 0x1000008E,   // no payload
    AV_UI_ITEM_PICKED_UP = 0x100000F6,
};
struct AvInterestMsg {
    u32 agent;
    u32 show;
    u32 showAgain;
    const wchar* text;  // coded
    u32 displayState;  // 2 hovered, 1 targeted, 0 neither
    u32 color;
    u32 extra;
    u32 hovered;  // 256 when hovered
    const wchar* targetText;
    u32 targetColor;
    u32 targetExtra;
};

struct AvTextMsg {
    u32 agent;
    u32 a;
    const wchar* text;
    u32 b;
    u32 c;
    u32 d;
};

// AV_UI_NUMBER and AV_UI_EVENT: numbered words; a skill's name (word 2 of
// its record) travels as a pointer of its own.
struct AvNumberMsg {
    u32 words[11];
    const wchar* name;
};

struct AvCharStatusMsg {
    u32 agentId;
    u32 status;   // the bits of CHAR_STATUS_UI_MASK
    u32 changed;  // of those
};
struct AvCharLevelMsg {
    u32 agentId;
    u32 level;
};
struct AvCharProfessionsMsg {
    u32 agentId;
    u32 primary;
    u32 secondary;
};

struct AvCharHealthLostMsg {
    u32 points;
    u32 skillId;
};
struct AvCharHurtUnseenMsg {
    u32 color;  // 0xFFFF8080
    u32 one;
};
struct AvCharSkillStoppedMsg {
    u32 agentId;
    u32 skillId;
};
struct AvCharSkillStartedMsg {
    u32 agentId;
    u32 skillId;
    float impact;     // or the activation seconds
    float animation;  // or the activation seconds
};

struct AvCharComboStageMsg {
    u32 agentId;
    u32 stage;
};
struct AvCharSkillDoneMsg {
    u32 agentId;
    u32 skillId;
};
struct AvCharShakeMsg {
    float strength;  // 16
    float seconds;   // 0.25
    u32 agentId;
};

struct AvTargetsMsg {
    u32 target;  // the manual target, else the automatic one
    u32 targetChanged;
    u32 autoTarget;
    u32 autoChanged;
    u32 manual;
    u32 manualChanged;
};

// ---- Character views. Creating one broadcasts AV_UI_MSG_CHAR_CREATED {agent}
// (the allegiance from the character client); destroying broadcasts
// AV_UI_MSG_CHAR_DESTROYED {agent}, view or not.
void AvCharCreate(u32 agentId, u32 classId);
void AvCharCreatePlayer(u32 agentId, u32 classId, u32 playerId);
void AvCharDestroy(u32 agentId);
// The same with the allegiance given, for agents that a tool of its own
// simulates (the character client does not know them).
void AvCharCreateAs(u32 agentId, u32 classId, u32 playerId, u32 allegiance);
// The party membership a character view shows: of that agent, or of every
// character view.
void AvCharRefreshParty(u32 agent);
void AvCharRefreshPartyAll();

// The entries below do nothing for an agent without a character view,
// except those marked "store": their value goes into the agent's record of
// the character-data store, which a view created later shows.
// Actions, played in order.
void AvCharQueueImpact(u32 agentId);
void AvCharQueueRecoil(u32 agentId);
void AvCharQueueAttackStop(u32 agentId);
void AvCharQueueAttack(u32 agentId, u32 targetAgent, u32 variant);
void AvCharQueueEmote(u32 agentId, u32 sequenceId, u32 variant, u32 flags);
void AvCharQueueCheer(u32 agentId, u32 value, u32 count);
void AvCharQueueSequenceBurst(u32 agentId, u32 sequenceId, u32 amount);
void AvCharQueueSequenceCount(u32 agentId, u32 sequenceId, u32 count);
void AvCharQueueEquip(u32 agentId, u32 slot, u32 itemId);
void AvCharQueueProjectile(u32 agentId, float x, float y, u32 plane, float flightSeconds, u32 value,
                           u32 triggerValue);
using AvCallback = void (*)();
void AvCharQueueCallback(u32 agentId, AvCallback callback, u32 value);
void AvCharQueuePickUp(u32 agentId, u32 value);
void AvCharQueueAttachParts(u32 agentId);
void AvCharQueueSkillImpact(u32 agentId);
void AvCharQueueSkillRecoil(u32 agentId);
void AvCharQueueAttackInterrupt(u32 agentId);
void AvCharQueueAttackSkill(u32 agentId, u32 targetAgent, u32 skillId);
void AvCharQueueSkillEnd(u32 agentId);
void AvCharQueueSkillInterrupt(u32 agentId);
void AvCharQueueSkillDuration(u32 agentId, float seconds);
void AvCharQueueSkill(u32 agentId, u32 targetAgent, u32 skillId);
void AvCharQueueUnequip(u32 agentId, u32 slot);
// Calls proc back once the actions queued so far are shown (at once when
// none are queued).
void AvCharQueueSequenceCallback(AvCallback proc);
// The next queued attack or skill carries the mark.
void AvCharMarkNextAttack();
// Effects, shown with the action they follow.
void AvCharQueueAura(u32 agentId, u32 auraId, u32 on);
void AvCharQueueShake(u32 agentId);
void AvCharSetComboStage(u32 agentId, u32 stage);
void AvCharQueueDamage(u32 agentId, u32 sourceAgent, float amount, u32 skillId, u32 flags);  // store
void AvCharQueueNumberText(u32 agentId, i32 number);
void AvCharQueueColoredText(u32 agentId, u32 colorIndex, i32 number);
void AvCharQueueAvoid(u32 agentId, u32 sourceAgent, u32 outcome);
void AvCharQueueAllegiance(u32 agentId, u32 allegiance);
void AvCharQueueEffectModel(u32 agentId, u32 targetAgent, u32 effectId);
void AvCharQueueNumber(u32 agentId, u32 value, i32 number);
void AvCharQueueKnockDown(u32 agentId, float seconds);
// At a map point, whatever agent.
void AvCharQueuePointEffect(float x, float y, u32 plane, u32 value, u32 effectId, float seconds, u32 teamColor);
void AvCharQueueLevel(u32 agentId, u32 level);  // store
void AvCharSetLevelNow(u32 agentId, u32 level);  // store
void AvCharQueueStatChange(u32 agentId, u32 sourceAgent, u32 stat, float delta, u32 skillId,
                           u32 flags);  // store
void AvCharSetStatCap(u32 agentId, u32 stat, float cap, float capRate);  // store
void AvCharSetStatValue(u32 agentId, u32 stat, float value);  // store
void AvCharSetStatMax(u32 agentId, u32 stat, u32 max);  // store
void AvCharSetStatRate(u32 agentId, u32 stat, float rate);  // store
void AvCharQueueEnergy(u32 agentId, u32 stat, float delta);  // store
void AvCharSetStatusNow(u32 agentId, u32 status);  // store
void AvCharQueueStatus(u32 agentId, u32 status);  // store
void AvCharSetProfessions(u32 agentId, u32 primary, u32 secondary);  // store
void AvCharSetTeamColor(u32 agentId, u32 color);  // store
void AvCharSetPose(u32 agentId, u32 pose);  // store
void AvCharSetGuild(u32 agentId, u32 guildId);  // store
void AvCharSetGuildNow(u32 agentId, u32 guildId);
void AvCharResetData(u32 agentId);
// Look.
void AvCharShowTeamColors(u32 agentId, int on);
void AvCharSetGlow(u32 agentId, u32 glowId);
void AvCharShowMarker(u32 agentId, u32 markerId);
void AvCharHideMarker(u32 agentId);
// A scripted animation (looping or once) unless a more urgent one plays;
// 0 without a view.
int AvAnimate(u32 agentId, u32 sequenceId, u32 loop, u32 variant);
void AvAnimateEnd(u32 agentId);
// Sequences on the view's model: 0 without a view; the position is a
// fraction (clamped to 0..1) of the sequence.
int AvSequencePlay(u32 agentId, u32 sequenceId, u32 loop);
int AvSequenceStop(u32 agentId, u32 sequenceId);
int AvSequenceSetPosition(u32 agentId, u32 sequenceId, float fraction);
// Copies (references the caller closes) of the view's model and composite;
// both null without a view.
void AvCharCopyModel(u32 agentId, HandleRec** model, HandleRec** composite);
void AvAttachLipSync(u32 agentId, HandleRec* sound);
void AvDetachLipSync(u32 agentId);
// The voice sound, the view's own (null without a view or while the last
// one still plays).
HandleRec* AvCharPlayVoice(u32 agentId, const wchar* file, u32 flags);
void AvCharRefreshComposite(u32 agentId, u32 value);
void AvCharRebuildComposite(u32 agentId);
// Weapons put away (unequip) or taken out again.
void AvSetEquipHidden(u32 agentId, int unequip);
void AvCharSetMorphClass(u32 agentId, u32 classId);
void AvCharClearMorph(u32 agentId);
// The attack timing: interval seconds and modifier, both above 0.
void AvCharSetAnimScale(u32 agentId, float base, float factor);
// Fades the view to the opacity (0..1); 0 ms sets it at once. 0 without a view.
int AvFadeTo(u32 agentId, float target, u32 milliseconds);
CAvChar* AvCharFind(u32 agentId);

// ---- Character queries.
// What the UI reads of a stat: the shown fraction, the maximum, the rate,
// the cap and the shown status.
struct AvCharStatInfo {
    float fraction;
    u32 max;
    float rate;
    float cap;
    u32 status;
};
int AvCharExists(u32 agentId);
u32 AvCharGetColor(u32 agentId, u32 variant);
void AvCharGetEnergy(u32 agentId, AvCharStatInfo* out);
void AvCharGetHealth(u32 agentId, AvCharStatInfo* out);
u32 AvCharGetLevel(u32 agentId);
u32 AvCharGetPlayerId(u32 agentId);
void AvCharGetProfessions(u32 agentId, u32* primary, u32* secondary);
// 1 to 6 (2 and 3 are foes); 7 without a view.
u32 AvCharGetAllegiance(u32 agentId);
// The shown status word.
u32 AvCharGetFlags(u32 agentId);
// The value AV_UI_MSG_CHAR_COMBO_STAGE broadcasts.
u32 AvCharGetComboStage(u32 agentId);
u32 AvCharGetTeamColor(u32 agentId);
int AvCharHasMarker(u32 agentId);
int AvCharIsClassMarked(u32 agentId);
int AvCharIsPlayer(u32 agentId);

// What an agent's view shows, as the character client reports it: each kind
// goes to the character entry that shows it (the composite kinds rebuild the
// body; FLAGS_A queues the status, FLAGS_B sets it; GAUGE sets health and
// its rate; FLOAT_VALUE type 0 is damage, 1 and 2 a health or energy change
// from the held agent; EVENT kinds 1 to 4, 9, 11, 20, 21, 38 and 50 the
// impact, recoil, attack stop, attack, skill end and interrupt, avoid,
// knock-down, projectile and skill). Data kinds for an agent without a view
// go to the store; the rest need the view. Kinds and event kinds no entry
// shows are logged once and dropped. The kinds' values, in order (w words,
// f floats):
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
    AV_SHOW_ANIM,             // w sequence id, loop
    AV_SHOW_ITEM_ANIM,
    AV_SHOW_SOUND,            // path; w 4
    AV_SHOW_SCALE_PAIR,       // w the attack interval and modifier (float bits)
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
// afresh, its assignee, or being picked up by an agent (another agent than
// a character releases it); an item agent announced as coming out of a
// carrier (a character or a gadget) stays hidden until the carrier lets it
// out. Each does nothing for an agent without an item view.
void AvItemRefresh(u32 agent);
void AvItemSetAssignee(u32 agent, u32 assignee);
void AvItemPickUp(u32 agent, u32 picker);
void AvAgentItemEvent(u32 itemAgent, u32 carrierAgent);
// A view of any other kind the agent had is replaced (logged).
void AvCreateItemView(u32 agent, u32 itemId);
// 0 without an item view.
u32 AvItemGetItemId(u32 agent);
// The view goes unless an agent holds it.
void AvItemRelease(u32 agent);

// Gadget views: an interactive object of the map with its gadget kind's
// model. Activation plays the activation and lets the gadget's items out at
// its execute event; deactivation goes back to the active sequence. Each
// does nothing for an agent without a gadget view (AvGadgetGetFlags
// answers 0).
void AvGadgetCreate(u32 agent, u32 gadgetIndex);
void AvGadgetDestroy(u32 agent);
void AvGadgetActivate(u32 agent, u32 state);
void AvGadgetDeactivate(u32 agent, u32 state);
void AvGadgetLaunch(u32 agent);
// A team colour id (0 back to the model's own texture), or a team by its
// token (a guild team shows its tabard); a team that does not exist is
// dropped with a log line.
void AvGadgetSetColor(u32 agent, u32 colorId);
void AvGadgetSetTeam(u32 agent, u32 teamToken);
void AvGadgetSetUntargetable(u32 agent, u32 on);
u32 AvGadgetGetFlags(u32 agent);
// At the launch animation's execute event: a projectile of the effect to
// the target point in the flight time; a callback once it lands.
void AvGadgetQueueProjectile(u32 agent, float targetX, float targetY, u32 targetPlane, float flightSeconds,
                             u32 effectId, u32 extra);
void AvGadgetQueueCallback(u32 agent, AvCallback proc, u32 value);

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

// ---- Mannequins and map flags: figures and markers that are not agents.

// Mannequins: dressed player figures the game server sets up by slot (0 to
// AV_MANNEQUINS - 1; larger slots are dropped with a log line). Placing
// stores where the next dressing stands the figure; clearing takes the
// figure away and keeps the place.
constexpr u32 AV_MANNEQUINS = 64;
void AvMannequinSet(u32 slot, u32 appearance, u32 count, const u32* itemIds, const u32* dyeWords,
                    const u8* dyeBytes);
void AvMannequinPlace(u32 slot, const float position[3], const float facing[2]);
void AvMannequinClear(u32 slot);
void AvMannequinShutdown();

// Map flags 0 to AV_FLAGS - 1, each a marker of its own model planted on the
// ground under the point; setting a flag again moves it. While the views are
// disabled setting only removes the old marker. Callers check flag numbers
// that come from outside.
struct MapPoint;
constexpr u32 AV_FLAGS = 8;
void AvFlagSet(u32 flag, const MapPoint* point);
void AvFlagClear(u32 flag);
// Frees the flags' table; their markers go with the other attached effects.
void AvFlagShutdown();

// ---- Targets: the manual target (AvSetTarget, AvGetManualTarget above), the
// automatic one the views choose in front of the player, the hovered agent,
// picking under a screen point and the target keys.
enum EAvAutoTargetMode : u32 {
    AV_AUTO_TARGET_FACING = 0,  // the camera's direction, the nearest as the fallback
    AV_AUTO_TARGET_AIMED = 1,   // the aim direction, none while the manual target is near
    AV_AUTO_TARGET_MODES = 2,
};
u32 AvGetAutoTarget();
u32 AvGetHover();
// While an aimed automatic target is held.
int AvIsAutoTargetHeld();
// For half a second after a new automatic target is chosen.
int AvIsAutoTargetRecent();
// An agent without a view selects or hovers nothing (logged).
void AvSelectHover(u32 agent);
// The target keys over the views that match the filter mask; each returns
// the new manual target (0: none).
u32 AvTargetNearest(u32 filter);
u32 AvTargetNext(u32 filter);
u32 AvTargetPrev(u32 filter);
u32 AvTargetLeft(u32 filter);
u32 AvTargetRight(u32 filter);
// The cycle starts over, no manual target and no hover.
void AvClearTarget();
// The agent under the normalised device point (x, y) that matches the
// filter, 0 for none.
u32 AvPickAgent(u32 filter, const float screen[2]);
// The automatic target's candidates are limited to mask = set | (mask & ~clear).
void AvSetAutoTargetMask(u32 set, u32 clear);
void SelectSetFacingScoring(u32 on);
void SelectSetNearbyScoring(u32 on);
// The horizontal direction the player aims in this frame.
void SelectSetAimDirection(const float direction[2]);
void SelectSetAutoMode(EAvAutoTargetMode mode);
// Mode AV_AUTO_TARGET_AIMED looks for a target even while the manual one is near.
void SelectSetHold(u32 hold);
// Marks a clicked ground point (null: the mark goes).
void SelectSetTargetCursor(const MapPoint* point);

// Path marks: where the player's own character has walked on the current
// map, at most one mark in a cell of 1152 by 1152 units and marks at least
// 1152 units apart. The grid is made at start-up from the map's rectangle.
// A cell (column + row x width) is 0, or 0x8000 | y offset << 6 | x offset
// with the offsets in 63rds of the cell's edge.
void AvPathMark(float x, float y);
// Writes the grid's width and height (0 and 0 without a grid, then null).
const u16* AvGetPathMarkGrid(u32 outSize[2]);
