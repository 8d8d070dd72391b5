// The server's agent messages as their handlers receive them: the record's
// words (the message id first), and the checks that outside input passes
// before it reaches the simulation.
#pragma once

#include <bit>

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"

// Agent ids the simulation takes from the server; its arrays grow to the id.
constexpr u32 AGENT_MSG_MAX_ID = 4096;

// The largest bounding radius taken from the server: far beyond any being,
// and small enough for the cell rectangles' signed bytes.
constexpr float AGENT_MSG_MAX_RADIUS = 65536.0f;

// The fastest turn taken from the server, in radians a second: a turn of a
// few milliseconds at most, whose angles stay well within a float.
constexpr float AGENT_MSG_MAX_ROTATION_RATE = 1000.0f;

// Word positions in the records. Every message names its agent at word 1.
enum : u32 {
    AGENT_MSG_W_ID = 0,
    AGENT_MSG_W_AGENT = 1,
};

// The create message's words.
enum : u32 {
    CREATE_W_AGENT = 1,
    CREATE_W_DEF_PARAM,
    CREATE_W_DEF,
    CREATE_W_FLAGS,
    CREATE_W_X,
    CREATE_W_Y,
    CREATE_W_PLANE,
    CREATE_W_FACING_X,
    CREATE_W_FACING_Y,
    CREATE_W_FACING_KIND,
    CREATE_W_MAX_SPEED,
    CREATE_W_MOVE_SPEED,
    CREATE_W_BOUNDING_RADIUS,
    CREATE_W_TEAM_TOKEN,
    CREATE_W_TEAM_RADIUS,
    CREATE_W_STOP_MOVEMENT,
    CREATE_W_STOP_ROTATION,
    CREATE_W_POINT_TIME,
    CREATE_W_DETOUR_COUNT,
    CREATE_W_VELOCITY_X,
    CREATE_W_VELOCITY_Y,
    CREATE_W_TARGET_X,
    CREATE_W_TARGET_Y,
    CREATE_W_TARGET_PLANE,
    CREATE_W_TARGET_AGENT,
    CREATE_W_SEGMENT_X,
    CREATE_W_SEGMENT_Y,
    CREATE_W_SEGMENT_PLANE,
    CREATE_WORDS,
};

inline float AgentMsgFloat(const u32* record, u32 word) {
    return std::bit_cast<float>(record[word]);
}

// Why a message is dropped: a short text for its log line.
struct AgentMsgDrop {
    char text[96];
};

// The checks that need nothing but the record: ids, finite values and
// their ranges (the create message's values are the simulation's to check). False with the reason when the message is to be dropped.
bool AgentMsgCheckFields(const u32* record, AgentMsgDrop* drop);

// A create message's walk, once its values are known to be sound: at the
// agent's speed, from its point to its segment's end by the stop time.
bool AgentMsgCheckWalk(const u32* record, AgentMsgDrop* drop);

// Writes the one log line of a dropped message.
void AgentMsgLogDrop(u32 msgId, const AgentMsgDrop& drop);
// Fills drop's text with printf-style arguments and returns false, for
// "return AgentMsgFail(drop, ...)".
bool AgentMsgFail(AgentMsgDrop* drop, const char* format, ...);

// Sends one of the module's field-less messages (AGENT_MSG_LAG_HIGH, _LOW).
void AgentMsgSend(MsgConn* conn, u32 msgId);
