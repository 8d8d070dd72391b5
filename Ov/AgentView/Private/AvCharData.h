// What the character client reports of a character (guild, professions,
// level, team colour, health and energy, status), kept per agent in a store
// that outlives the agent's view, and the stat arithmetic the views share.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"

enum : u32 {
    AV_CHAR_STAT_ENERGY = 0,
    AV_CHAR_STAT_HEALTH = 1,
    AV_CHAR_STATS = 2,
};

// Status bits; the UI follows those of CHAR_STATUS_UI_MASK.
enum : u32 {
    CHAR_STATUS_DEAD = 0x10,
};
constexpr u32 CHAR_STATUS_UI_MASK = 0x80008892;

// The character client's agent ids stay below this; larger ones are dropped.
constexpr u32 AV_CHAR_DATA_AGENT_LIMIT = 65536;

namespace IAgentView {

// Fractions of the maximum; the fraction shown is min(cap, value).
struct CCharStat {
    float capRate = 0;    // change of cap per second
    float valueRate = 0;  // change of value per second
    float cap = 1.0f;     // the part of the maximum that can be reached
    float value = 1.0f;
    u32 max = 0;  // in points, 0 = none reported
};

constexpr u8 CHAR_LEVEL_NONE = 255;

struct CCharData {
    u16 guildId = 0;
    u8 primaryProfession = 0;
    u8 secondaryProfession = 0;
    u8 level = CHAR_LEVEL_NONE;  // a view puts its class's default level for none
    u8 teamColor = 0;
    u8 reserved = 0;
    u8 poseIndex = 0;  // pose of the knock-down state
    CCharStat stats[AV_CHAR_STATS];
    u32 status = 0;

    bool TestStatus(u32 bit) const { return (status & bit) != 0; }
};

}  // namespace IAgentView

// --- stat arithmetic, on any copy ---
// value = base + delta, at most 1 and not below min(base, 0); applied (may
// be null) = value - base.
void AvCharStatAdd(float base, float delta, float* value, float* applied);
void AvCharStatAdvance(IAgentView::CCharStat* stat, float elapsed);
// Changes the shown fraction by delta.
void AvCharStatChange(IAgentView::CCharStat* stat, float delta, float* applied);
// A new maximum keeps the points: the gain of a larger maximum is added, as
// far as the maximum allows; 0 resets the stat.
void AvCharStatSetMax(IAgentView::CCharStat* stat, u32 newMax);

// --- the store, by agent id ---
// The record, created on first use; null (with a log line) for an id at or
// above AV_CHAR_DATA_AGENT_LIMIT.
IAgentView::CCharData* AvCharDataGet(AgentId agentId);
// Back to the initial values, pose and reserved byte kept.
void AvCharDataReset(AgentId agentId);
u32 AvCharDataExists(AgentId agentId);
u32 AvCharDataGetLevel(AgentId agentId);
u32 AvCharDataGetProfession(AgentId agentId, u32 which);
u32 AvCharDataGetStatus(AgentId agentId);
void AvCharDataGetStat(AgentId agentId, u32 stat, AvCharStatInfo* out);
// Advances both stats of every record (once a frame).
void AvCharDataUpdateAll(float elapsed);
// Every record back to the pool, the store emptied.
void AvCharDataShutdown();

// --- changes for an agent without a character view ---
// Stat indexes other than the two stats are dropped with a log line.
void AvCharDataSetGuild(AgentId agentId, u32 guildId);
void AvCharDataSetLevel(AgentId agentId, u32 level);
void AvCharDataSetProfessions(AgentId agentId, u32 primary, u32 secondary);
void AvCharDataSetTeamColor(AgentId agentId, u32 color);
void AvCharDataSetPose(AgentId agentId, u32 pose);
void AvCharDataSetMax(AgentId agentId, u32 stat, u32 max);
void AvCharDataSetValueRate(AgentId agentId, u32 stat, float rate);
void AvCharDataSetCap(AgentId agentId, u32 stat, float cap, float capRate);
void AvCharDataSetValue(AgentId agentId, u32 stat, float value);
// Bit 0 of flags: leave the stat alone.
void AvCharDataChangeStat(AgentId agentId, u32 stat, float delta, u32 flags);
// Bit 1 of flags: leave health alone.
void AvCharDataChangeHealth(AgentId agentId, float delta, u32 flags);
// Energy only: any other stat is dropped with a log line.
void AvCharDataChangeEnergy(AgentId agentId, u32 stat, float delta);
void AvCharDataSetStatus(AgentId agentId, u32 status, u32 notify);
void AvCharDataChangeStatus(AgentId agentId, u32 status, u32 notify);
