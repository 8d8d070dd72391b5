// Small pieces the camera kinds share: the agent's place, the view's yaw and
// the yaw target with its persistent copy.
#pragma once

#include <cmath>

#include "GmCamLocal.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"

inline bool GmCamAgentIsValid(u32 agent) {
    return agent && AvValidate(agent);
}

inline Vec3 GmCamAgentPosition(u32 agent) {
    float p[3];
    AvGetPosition(p, agent);
    return {p[0], p[1], p[2]};
}

inline Vec2 GmCamAgentFacing(u32 agent) {
    float f[2];
    AvGetFacing(f, agent);
    return {f[0], f[1]};
}

inline bool GmCamIsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The yaw of the view as drawn (look-at minus eye of the current points); a
// part that is not a number counts as -infinity, so an unset view still gives
// an angle.
inline float GmCamViewYaw(const GmCamState& state) {
    float dx = state.lookAt.current.x - state.eye.current.x;
    float dy = state.lookAt.current.y - state.eye.current.y;
    if (std::isnan(dx))
        dx = -HUGE_VALF;
    if (std::isnan(dy))
        dy = -HUGE_VALF;
    return std::atan2(dy, dx);
}

// The yaw target, copied to the player's chosen angle while persistent.
inline void GmCamSetYawTarget(GmCamState* state, float yaw) {
    state->yawTarget = yaw;
    if (state->flags & GM_CAM_FLAG_PERSISTENT)
        state->persistentAngle = yaw;
}

inline void GmCamSetLimits(GmCamState* state, float minDistance, float maxDistance) {
    state->minDistance = minDistance;
    state->maxDistance = maxDistance;
}

// The controlled character turned to the yaw target; before the first
// placement the target is unset and no direction, so nobody turns.
inline void GmCamTurnCharacter(const GmCamState& state) {
    if (!std::isfinite(state.yawTarget))
        return;
    CharCliSetFacing({std::cos(state.yawTarget), std::sin(state.yawTarget)});
}

// The base rotation, then the character turned with the view unless free
// look keeps them apart.
inline void GmCamRotateTurning(CCamController* cam, GmCamState* state, u32 buttons, const Vec2& delta) {
    cam->CCamController::Rotate(state, buttons, delta);
    if (!(state->flags & GM_CAM_FLAG_FREE_LOOK))
        GmCamTurnCharacter(*state);
}
