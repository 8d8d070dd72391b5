// The in-game interface's entry points that the UI shell calls without
// depending on the in-game windows: the skill icons' texture cache, the game
// camera's preferences, skill description texts, the camera placement around
// a ground point, the value tables of the list preferences and how the map
// shows a map's location.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Text/Text.h"

// The skill icons' texture cache, shared by reference: the game screen holds
// it while it exists; Trim drops the icons no window holds past the cache's
// bound once a game is left.
void GmApiSkillIconCacheAddRef();
void GmApiSkillIconCacheRelease();
// Loads the icons of count file ids ahead of their windows.
void GmApiSkillIconPreload(u32 count, const u32* fileIds);
void GmApiSkillIconCacheTrim();

// The game camera's field of view, in degrees (preference CameraFov).
void GmSetCameraFov(float degrees);
// The game camera's rotation speed, 1 the normal (preference
// CameraRotationSpeed / 100).
void GmSetCameraRotateSpeed(float speed);

// The skill's coded description with each number as its range from rank 0 to
// rank 12 (15 for a skill tied to a title); concise selects the short text.
// The coded string of text id 0 for a skill id outside the table.
CodedString GmApiGetSkillDescription(u32 skillId, u32 concise);

// The camera looking at a ground point from the yaw's side, 400 units away
// and a little above, aiming 80 units above the terrain.
constexpr float GM_CAMERA_DISTANCE = 400;
constexpr float GM_CAMERA_PITCH = 0.224f;
constexpr float GM_CAMERA_TARGET_HEIGHT = 80;
void GmApiGetCameraPlacement(const Vec2& ground, float yaw, Vec3* eye, Vec3* target);

// The value table of a list preference: (null, 0) for a preference that has
// none here.
struct PrefMapping;
void GmApiPrefValueRange(u32 pref, const PrefMapping** table, u32* count);

// How the map windows show a map's location: the map's type, or one of these.
enum : u32 {
    GM_MAP_LOCATION_REACHED = 5,   // map GM_MAP_LOCATION_GATE once its three maps are known
    GM_MAP_LOCATION_HIDDEN = 10,   // a place whose requirement is not met yet
    GM_MAP_LOCATION_GATE = 38,
};
u32 GmApiGetMapLocationType(u32 mapId);
// Whether the player may inspect an agent or a player: always while
// observing; the player's own character and controlled agent; while the
// player's own character is down, the players of the own party and, for
// agents, the own party's heroes and henchmen. 0 for agent or player 0.
u32 GmApiIsOwnPartyAgent(u32 agent);
u32 GmApiIsOwnPartyPlayer(u32 player);
