// Walking: the player's movement input (held keys, auto-run, turn keys, the
// held mouse button, clicks on the ground, the gamepad stick, a quick
// turn-around) becomes movement requests of the controlled character, at
// their throttled rate, and raises the walking cameras. One walking state
// for the one controlled character; the game view feeds it and calls its
// update once a frame, on the game's event-context worker.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"

struct MapPoint;

// Walking's key actions.
enum : u32 {
    GM_WALK_KEY_STRAFE_LEFT = 145,
    GM_WALK_KEY_STRAFE_RIGHT = 146,
    GM_WALK_KEY_TURN_LEFT = 162,
    GM_WALK_KEY_TURN_RIGHT = 163,
    GM_WALK_KEY_BACKWARD = 172,
    GM_WALK_KEY_FORWARD = 173,
    GM_WALK_KEY_TURN_AROUND = 177,
    GM_WALK_KEY_AUTO_RUN = 183,
};

void GmWalkSetPlayer(u32 playerId);
void GmWalkClear();
void GmWalkKeyDown(u32 keyAction, u32* handled);
void GmWalkKeyUp(u32 keyAction, u32* handled);
void GmWalkRegisterKeys(FrameId frame);
void GmWalkUpdate(float seconds);
void GmWalkSetStick(const Vec2& stick);
void GmWalkSetDoubleTap(u32 flag);
// Screen points are normalised device coordinates (-1 .. 1).
void GmWalkMouseDownAt(const Vec2& point);
// Marks the ground under the point as a click's target without walking yet.
void GmWalkShowTargetAt(const Vec2& point);
void GmWalkMouseDown();
void GmWalkMouseMove(const Vec2& point);
void GmWalkMouseButtons(u32 buttons, u32 force);
void GmWalkMouseUp();
void GmWalkStopKeys();
void GmWalkStopAutoRun();
void GmWalkMoveToPoint(const MapPoint& point);
void GmWalkGoToScreenPoint(const Vec2& point);
void GmWalkGoToMapPoint(u32 value);
