// The game camera: one camera for the whole program, which outlives the game
// view. Callers raise and drop numbered mode requests; the camera picks the
// winning kind by priority and its controller places the eye every frame.
// Everything here runs on the game's event-context worker.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Game/Controls/GmContext.h"  // GmCamSetFov, GmCamSetRotationSpeed

// Mode requests (indexes of GmCamSetMode).
enum : u32 {
    GM_CAM_MODE_CINEMATIC = 0,
    GM_CAM_MODE_DEATH = 1,
    GM_CAM_MODE_FREE_FLY = 2,  // the developer free camera
    GM_CAM_MODE_STICK_WALK = 3,
    GM_CAM_MODE_KEY_WALK = 4,
    GM_CAM_MODE_MOUSE_DRAG = 5,  // read back only; selects no kind
    GM_CAM_MODE_MOUSE_WALK = 6,
    GM_CAM_MODE_OBSERVER = 7,
    GM_CAM_MODE_OBSERVER_AUTO = 8,
    GM_CAM_MODE_NO_MAP = 9,  // read back only; selects no kind
    GM_CAM_MODE_PAIR = 10,
    GM_CAM_MODES = 11,
};

// Camera kinds, as GmCamGetKind reports the active one.
enum : u32 {
    GM_CAM_KIND_FOLLOW = 0,
    GM_CAM_KIND_CINEMATIC = 1,
    GM_CAM_KIND_DEATH = 2,
    GM_CAM_KIND_FREE_FLY = 3,
    GM_CAM_KIND_STICK = 4,
    GM_CAM_KIND_WALK = 5,
    GM_CAM_KIND_MOUSE_WALK = 6,
    GM_CAM_KIND_OBSERVER = 7,
    GM_CAM_KIND_OBSERVER_AUTO = 8,
    GM_CAM_KIND_PAIR = 9,
};

// Button bits of GmCamRotate.
enum : u32 {
    GM_CAM_BUTTON_ZOOM = 0x2,    // a vertical drag zooms
    GM_CAM_BUTTON_ROTATE = 0x4,  // the drag turns yaw and pitch
};

// A buff on the controlled character, as UI_MSG_CHAR_BUFF_TARGET_ADD reports
// it.
struct GmCamBuff {
    u32 skillId;
    u32 word;
    u32 buffId;
    u32 word2;
};

// ---- Frame and view.
// The frame update; the outputs are written only when a controller placed
// the camera this frame (1), else they keep what the caller had (0).
u32 GmCamUpdate(float seconds, Vec3* eye, Vec3* target, float* fov);
// The view as handed out: mirror allowed, shake included, the last good view
// for a view straight down.
void GmCamGetView(Vec3* eye, Vec3* target, float* fov);
// Target minus eye of the view as handed out.
void GmCamGetViewDir(Vec3* out, u32 useMirror);
// A fixed view of a map point: 400 units away at pitch 0.224 rad, looking at
// 80 units above the terrain.
void GmCamComputeEye(const Vec2& point, float yaw, Vec3* eye, Vec3* lookAt);

// ---- Whom and what to look at.
void GmCamReset();
void GmCamSetAgent(u32 agentId);
void GmCamOnAgentRemoved(u32 agentId);
void GmCamSetMarker(u32 markerId);
void GmCamSetFocusAgent(u32 agentId);
void GmCamSetReverse(u32 flag);
void GmCamOnBuffAdded(const GmCamBuff& buff);
void GmCamOnBuffRemoved(u32 buffId);

// ---- Modes.
void GmCamSetMode(u32 request, u32 flag);
u32 GmCamGetMode(u32 request);
u32 GmCamGetKind();

// ---- Input.
void GmCamRotate(u32 buttons, const Vec2& delta);
void GmCamZoom(float notches);
void GmCamSetRotateInput(const Vec2& direction);
void GmCamSetStickDir(const Vec2& direction);
void GmCamSetFreeLook(u32 flag);
u32 GmCamIsFreeLook();
void GmCamSetInvertY(u32 flag);
void GmCamNoteSelectClick();
void GmCamNoteKeyTurn();
void GmCamNoteActionClick();

// ---- Settings (with GmCamSetFov, 75 degrees at start, and
// GmCamSetRotationSpeed, at least 0.001, of GmContext.h).
void GmCamSetJitter(float amplitude, float seconds);
void GmCamShake(float amplitude, float period, float seconds);

// ---- The developer free camera's keys (raw key codes).
void GmCamDevKeyDown(u32 key, u32* handled);
void GmCamDevKeyUp(u32 key, u32* handled);
void GmCamDevRegisterKeys(FrameId frame);
