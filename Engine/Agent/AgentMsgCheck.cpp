// What a server message must hold before the simulation takes it: the
// simulation asserts its invariants, and bytes from the network never reach
// an assertion.
#include <cmath>
#include <cstdarg>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Agent/Private/AgentMsg.h"

namespace {

constexpr float PI_F = 3.14159265f;
constexpr u32 FACING_KIND_MAX = 15;
constexpr float MOVE_SPEED_MIN = 0.01f;
constexpr float MOVE_SPEED_MAX = 1.0f;

bool CheckId(const char* what, u32 id, bool zeroAllowed, AgentMsgDrop* drop) {
    if (id >= AGENT_MSG_MAX_ID)
        return AgentMsgFail(drop, "%s %u is not below %u", what, id, AGENT_MSG_MAX_ID);
    if (!id && !zeroAllowed)
        return AgentMsgFail(drop, "%s 0", what);
    return true;
}

bool CheckFinite(const char* what, const u32* record, u32 word, u32 count, AgentMsgDrop* drop) {
    for (u32 i = 0; i < count; ++i) {
        const float f = AgentMsgFloat(record, word + i);
        if (!std::isfinite(f))
            return AgentMsgFail(drop, "%s is not finite", what);
    }
    return true;
}

bool CheckFacingKind(u32 kind, AgentMsgDrop* drop) {
    if (kind > FACING_KIND_MAX)
        return AgentMsgFail(drop, "facing kind %u above %u", kind, FACING_KIND_MAX);
    return true;
}

bool CheckMoveSpeed(float speed, AgentMsgDrop* drop) {
    // Written so that a NaN fails too.
    if (!(speed >= MOVE_SPEED_MIN && speed <= MOVE_SPEED_MAX))
        return AgentMsgFail(drop, "move speed %g outside 0.01 to 1", (double)speed);
    return true;
}

bool CheckMaxSpeed(float speed, AgentMsgDrop* drop) {
    if (!(speed >= 0 && std::isfinite(speed)))
        return AgentMsgFail(drop, "maximum speed %g", (double)speed);
    return true;
}

// The rest of a create message is the simulation's own check of the values.
bool CheckCreate(const u32* r, AgentMsgDrop* drop) {
    const float radius = AgentMsgFloat(r, CREATE_W_BOUNDING_RADIUS);
    if (!(radius <= AGENT_MSG_MAX_RADIUS))
        return AgentMsgFail(drop, "bounding radius %g above %g", (double)radius, (double)AGENT_MSG_MAX_RADIUS);
    return true;
}

bool CheckRotate(const u32* r, AgentMsgDrop* drop) {
    const float angle = AgentMsgFloat(r, 2);
    const float rate = AgentMsgFloat(r, 3);
    if (!(std::isinf(angle) || (angle >= -PI_F && angle <= PI_F)))
        return AgentMsgFail(drop, "target angle %g", (double)angle);
    if (!(rate > 0 && rate <= AGENT_MSG_MAX_ROTATION_RATE))
        return AgentMsgFail(drop, "rotation rate %g", (double)rate);
    return true;
}

}  // namespace

bool AgentMsgCheckWalk(const u32* r, AgentMsgDrop* drop) {
    if (!r[CREATE_W_STOP_MOVEMENT])
        return true;
    // A walk the simulation itself would make: at the agent's speed, from its
    // point to the segment's end by the stop time (the stop time is floored
    // to the millisecond before it). Anything else would run the agent out of
    // its segment or fire its events without end.
    const double speed = (double)AgentMsgFloat(r, CREATE_W_MOVE_SPEED) * AgentMsgFloat(r, CREATE_W_MAX_SPEED);
    const double vx = AgentMsgFloat(r, CREATE_W_VELOCITY_X);
    const double vy = AgentMsgFloat(r, CREATE_W_VELOCITY_Y);
    const double v = std::sqrt(vx * vx + vy * vy);
    // A walk runs at the agent's speed, or stands for its last millisecond
    // when it was within a unit of its end.
    if (v != 0 && !(v <= speed * 1.001 + 0.001 && v >= speed * 0.999 - 0.001))
        return AgentMsgFail(drop, "velocity %g is not the agent's speed %g", v, speed);
    const double seconds = (double)(i32)(r[CREATE_W_STOP_MOVEMENT] - r[CREATE_W_POINT_TIME]) * 0.001;
    const double dx = AgentMsgFloat(r, CREATE_W_X) + vx * seconds - AgentMsgFloat(r, CREATE_W_SEGMENT_X);
    const double dy = AgentMsgFloat(r, CREATE_W_Y) + vy * seconds - AgentMsgFloat(r, CREATE_W_SEGMENT_Y);
    if (!(std::sqrt(dx * dx + dy * dy) <= 1.0 + v * 0.002))
        return AgentMsgFail(drop, "the walk does not end at its segment's end");
    return true;
}

bool AgentMsgFail(AgentMsgDrop* drop, const char* format, ...) {
    va_list args;
    va_start(args, format);
    StrVPrintfA(drop->text, sizeof(drop->text), format, args);
    va_end(args);
    return false;
}

void AgentMsgLogDrop(u32 msgId, const AgentMsgDrop& drop) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Agent message 0x%x dropped: %s", msgId, drop.text);
}

bool AgentMsgCheckFields(const u32* r, AgentMsgDrop* drop) {
    const u32 id = r[AGENT_MSG_W_ID];
    switch (id) {
    case AGENT_MSG_CLOCK_ADVANCE:
        if ((i32)r[1] < 0)
            return AgentMsgFail(drop, "elapsed time %u is not below 2^31", r[1]);
        return true;
    case AGENT_MSG_CLOCK_RESET:
        return true;
    case AGENT_MSG_SERVER_NOTIFY:
        return CheckId("agent", r[1], true, drop);
    default:
        break;
    }
    if (!CheckId("agent", r[AGENT_MSG_W_AGENT], false, drop))
        return false;
    switch (id) {
    case AGENT_MSG_CREATE:
        return CheckCreate(r, drop);
    case AGENT_MSG_FACING:
        return CheckFinite("direction", r, 2, 2, drop) && CheckFacingKind(r[4], drop);
    case AGENT_MSG_MAX_SPEED:
        return CheckMaxSpeed(AgentMsgFloat(r, 2), drop);
    case AGENT_MSG_MOVE:
        return CheckFinite("target position", r, 2, 2, drop);
    case AGENT_MSG_MOVE_TO_AGENT:
        return CheckFinite("target position", r, 2, 2, drop) && CheckId("target agent", r[6], true, drop);
    case AGENT_MSG_SPEED_FACING:
        return CheckMoveSpeed(AgentMsgFloat(r, 2), drop) && CheckFacingKind(r[3], drop);
    case AGENT_MSG_TELEPORT:
        return CheckFinite("position", r, 2, 2, drop);
    case AGENT_MSG_ROTATE:
        return CheckRotate(r, drop);
    default:
        return true;
    }
}
