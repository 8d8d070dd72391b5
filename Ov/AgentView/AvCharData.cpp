// The character data store: one record per agent id, made on first use and
// kept while the agent's view comes and goes, and the stat arithmetic that
// the latest and the shown data share.
#include "Ov/AgentView/Private/AvCharData.h"

#include <new>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlPool.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/AgentView/Private/AvState.h"

using IAgentView::CCharData;
using IAgentView::CCharStat;

namespace {

const char CHAR_DATA_TAG[] = "IAgentView::CCharData";

// The array is indexed by agent id and holds null for ids without a record. It stores pointers to
// pool memory, so growing it leaves the records themselves where they are.
struct CharDataState {
    TGrowArray<CCharData*> charData{};
    CPool charDataPool{};
};

CharDataState& CharDataPart()
{
    return AvStateGet<CharDataState>(AV_PART_CHAR_DATA);
}

// Looks up without creating: an id past the array or an empty slot gives null. The getters use it,
// so asking about an unknown agent makes no record, while the setters go through AvCharDataGet.
CCharData* CharDataFind(AgentId agentId)
{
    return agentId < CharDataPart().charData.Count() ? CharDataPart().charData[agentId] : nullptr;
}

// The stat a request names; other indexes come from outside and are dropped.
CCharStat* CharDataStatOf(AgentId agentId, u32 stat, const char* what)
{
    // Checked before AvCharDataGet, so a dropped request leaves no new record behind.
    if (stat >= AV_CHAR_STATS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvCharData: %s for agent %u names stat %u; dropped", what,
                         agentId, stat);
        return nullptr;
    }
    CCharData* data = AvCharDataGet(agentId);
    return data ? &data->stats[stat] : nullptr;
}

// Keeps max, cap and capRate; only the value and its rate go to zero.
void CharDataZeroValues(CCharData* data)
{
    for (CCharStat& stat : data->stats) {
        stat.value = 0;
        stat.valueRate = 0;
    }
}

// status is masked here, but changed goes out as given, so callers pass only UI bits in it.
void CharDataBroadcastStatus(AgentId agentId, u32 status, u32 changed)
{
    const AvCharStatusMsg msg = {agentId, status & CHAR_STATUS_UI_MASK, changed};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_STATUS, &msg, nullptr);
}

// One fraction (value or cap) with its rate, carried over to a new maximum
// in points.
void CharStatRescale(float* fraction, float* rate, u32 oldMax, u32 newMax)
{
    // A change of the maximum is added to the points: 0.5 of 100, raised to 120, gives 50 + 20 =
    // 70 points, or 0.583. The rate is scaled to keep the same points over time. newMax must not
    // be zero here; AvCharStatSetMax handles that case first.
    const float points = (float)oldMax * *fraction;
    float growth = (float)newMax - (float)oldMax;
    // Matters for a fraction above 1: 1.1 of 100 raised to 120 has room for 10 points, not 20, and
    // ends at exactly 1. A lowered maximum is not held at zero: 0.1 of 120 lowered to 100 gives 12
    // - 20 = -8 points, or -0.08.
    if (growth > 0 && (float)newMax - points < growth)
        growth = (float)newMax - points;
    *fraction = (points + growth) / (float)newMax;
    *rate = *rate * (float)oldMax / (float)newMax;
}

}  // namespace

// Holds the sum to at most 1 and, from a positive base, to at least 0. applied may be null;
// otherwise it gets what was really added: 0.9 plus 0.3 gives 1 and 0.1 applied.
void AvCharStatAdd(float base, float delta, float* value, float* applied)
{
    float result = base + delta;
    if (result > 1.0f) {
        result = 1.0f;
    } else {
        // A fraction already below zero is not pushed further down.
        const float floor = base > 0 ? 0.0f : base;
        // From a base of -0.08 a delta of -0.1 leaves -0.08 with 0 applied, while a positive delta
        // still raises it.
        if (result < floor)
            result = floor;
    }
    *value = result;
    if (applied)
        *applied = result - base;
}

// The current fraction is passed by value, so the same field can be both the input and the result.
// A rate that keeps running stops at the limits of AvCharStatAdd.
void AvCharStatAdvance(CCharStat* stat, float elapsed)
{
    if (stat->valueRate != 0)
        AvCharStatAdd(stat->value, stat->valueRate * elapsed, &stat->value, nullptr);
    if (stat->capRate != 0)
        AvCharStatAdd(stat->cap, stat->capRate * elapsed, &stat->cap, nullptr);
}

void AvCharStatChange(CCharStat* stat, float delta, float* applied)
{
    // The change starts from what can be seen, the lower of cap and value. With value 0.9, cap 0.6
    // and delta -0.1 the new value is 0.5, not 0.8.
    const float shown = stat->cap < stat->value ? stat->cap : stat->value;
    AvCharStatAdd(shown, delta, &stat->value, applied);
}

void AvCharStatSetMax(CCharStat* stat, u32 newMax)
{
    // A zero maximum clears the whole stat, cap and rates included, and keeps CharStatRescale from
    // dividing by zero.
    if (!newMax) {
        *stat = CCharStat{};
        return;
    }
    // Without an earlier maximum there are no points to carry over, so the fractions and rates
    // stay as they are.
    if (stat->max) {
        CharStatRescale(&stat->value, &stat->valueRate, stat->max, newMax);
        CharStatRescale(&stat->cap, &stat->capRate, stat->max, newMax);
    }
    stat->max = newMax;
}

// Gives null only for an id at or over the limit, which keeps a wild id from growing the array
// without bound; callers must check for it.
CCharData* AvCharDataGet(AgentId agentId)
{
    CharDataState& records = CharDataPart();
    if (agentId >= AV_CHAR_DATA_AGENT_LIMIT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "AvCharData: agent %u is beyond the character client's ids; dropped", agentId);
        return nullptr;
    }
    if (agentId >= records.charData.Count())
        records.charData.SetCount(agentId + 1);  // the new slots are empty
    // Taken after the growth, since SetCount may move the array. It is a reference, so a new
    // record lands in the slot itself.
    CCharData*& slot = records.charData[agentId];
    if (!slot)
        slot = new (records.charDataPool.Alloc(sizeof(CCharData), CHAR_DATA_TAG)) CCharData;
    return slot;
}

void AvCharDataReset(AgentId agentId)
{
    CCharData* data = AvCharDataGet(agentId);
    if (!data)
        return;
    // The defaults are copied over the record in place, so pointers to it stay valid; only
    // reserved and poseIndex survive.
    CCharData fresh;
    fresh.reserved = data->reserved;
    fresh.poseIndex = data->poseIndex;
    *data = fresh;
}

// A record may be there just because a setter made it, so the level decides.
u32 AvCharDataExists(AgentId agentId)
{
    const CCharData* data = CharDataFind(agentId);
    return data && data->level != IAgentView::CHAR_LEVEL_NONE;
}

u32 AvCharDataGetLevel(AgentId agentId)
{
    const CCharData* data = CharDataFind(agentId);
    return data ? data->level : IAgentView::CHAR_LEVEL_NONE;
}

u32 AvCharDataGetProfession(AgentId agentId, u32 which)
{
    const CCharData* data = CharDataFind(agentId);
    if (!data)
        return 0;
    return which ? data->secondaryProfession : data->primaryProfession;
}

u32 AvCharDataGetStatus(AgentId agentId)
{
    const CCharData* data = CharDataFind(agentId);
    return data ? data->status : 0;
}

void AvCharDataGetStat(AgentId agentId, u32 stat, AvCharStatInfo* out)
{
    const CCharData* data = CharDataFind(agentId);
    if (!data || stat >= AV_CHAR_STATS) {
        *out = {1.0f, 0, 0, 0, 0};
        return;
    }
    const CCharStat& s = data->stats[stat];
    float fraction = s.cap < s.value ? s.cap : s.value;
    // The stored value can be below zero after a lowered maximum; readers get it within 0 to 1.
    fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    out->fraction = fraction;
    out->max = s.max;
    out->rate = s.valueRate;
    out->cap = s.cap < 0 ? 0 : s.cap;
    out->status = data->status;
    // Death overrides the stored numbers, even if a value or rate was set after the status.
    if (data->TestStatus(CHAR_STATUS_DEAD)) {
        out->fraction = 0;
        out->rate = 0;
    }
}

void AvCharDataUpdateAll(float elapsed)
{
    // Starts at 1, so the stats of agent 0 do not advance.
    for (u32 i = 1; i < CharDataPart().charData.Count(); ++i) {
        if (CCharData* data = CharDataPart().charData[i]) {
            AvCharStatAdvance(&data->stats[AV_CHAR_STAT_ENERGY], elapsed);
            AvCharStatAdvance(&data->stats[AV_CHAR_STAT_HEALTH], elapsed);
        }
    }
}

void AvCharDataShutdown()
{
    CharDataState& records = CharDataPart();
    for (CCharData* data : records.charData) {
        if (data) {
            // The records were built in pool memory with placement new, so the destructor has to
            // be called by hand before the memory goes back.
            data->~CCharData();
            records.charDataPool.Free(data);
        }
    }
    records.charData.Clear();
    records.charDataPool.FreeAll(CHAR_DATA_TAG);
}

void AvCharDataSetGuild(AgentId agentId, u32 guildId)
{
    if (CCharData* data = AvCharDataGet(agentId))
        data->guildId = (u16)guildId;
}

void AvCharDataSetLevel(AgentId agentId, u32 level)
{
    CCharData* data = AvCharDataGet(agentId);
    if (!data)
        return;
    // Stored before the broadcast, so a receiver that reads the level back finds the new one.
    data->level = (u8)level;
    const AvCharLevelMsg msg = {agentId, level};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_LEVEL, &msg, nullptr);
}

void AvCharDataSetProfessions(AgentId agentId, u32 primary, u32 secondary)
{
    CCharData* data = AvCharDataGet(agentId);
    if (!data)
        return;
    data->primaryProfession = (u8)primary;
    data->secondaryProfession = (u8)secondary;
    const AvCharProfessionsMsg msg = {agentId, primary, secondary};
    FrameBroadcastMessage(AV_UI_MSG_CHAR_PROFESSIONS, &msg, nullptr);
}

void AvCharDataSetTeamColor(AgentId agentId, u32 color)
{
    // The selection's refresh of the agent comes with the selection.
    if (CCharData* data = AvCharDataGet(agentId))
        data->teamColor = (u8)color;
}

void AvCharDataSetPose(AgentId agentId, u32 pose)
{
    if (CCharData* data = AvCharDataGet(agentId))
        data->poseIndex = (u8)pose;
}

// Changes only the number: 0.5 of 100 becomes 0.5 of 120, where AvCharStatSetMax would make it
// 0.583.
void AvCharDataSetMax(AgentId agentId, u32 stat, u32 max)
{
    if (CCharStat* s = CharDataStatOf(agentId, stat, "max"))
        s->max = max;
}

void AvCharDataSetValueRate(AgentId agentId, u32 stat, float rate)
{
    if (CCharStat* s = CharDataStatOf(agentId, stat, "rate"))
        s->valueRate = rate;
}

void AvCharDataSetCap(AgentId agentId, u32 stat, float cap, float capRate)
{
    if (CCharStat* s = CharDataStatOf(agentId, stat, "cap")) {
        s->cap = cap;
        s->capRate = capRate;
    }
}

void AvCharDataSetValue(AgentId agentId, u32 stat, float value)
{
    if (CCharStat* s = CharDataStatOf(agentId, stat, "value"))
        s->value = value;
}

void AvCharDataChangeStat(AgentId agentId, u32 stat, float delta, u32 flags)
{
    if (flags & 1)
        return;
    if (CCharStat* s = CharDataStatOf(agentId, stat, "change"))
        AvCharStatChange(s, delta, nullptr);
}

void AvCharDataChangeHealth(AgentId agentId, float delta, u32 flags)
{
    // The bit that skips the change is 2 here but 1 in AvCharDataChangeStat, so the two flag sets
    // are not interchangeable.
    if (flags & 2)
        return;
    if (CCharStat* s = CharDataStatOf(agentId, AV_CHAR_STAT_HEALTH, "health"))
        AvCharStatChange(s, delta, nullptr);
}

void AvCharDataChangeEnergy(AgentId agentId, u32 stat, float delta)
{
    // CharDataStatOf would let every index below AV_CHAR_STATS through, health included, so energy
    // is checked first.
    if (stat != AV_CHAR_STAT_ENERGY) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvCharData: energy change for agent %u names stat %u; dropped",
                         agentId, stat);
        return;
    }
    if (CCharStat* s = CharDataStatOf(agentId, stat, "energy")) {
        const float shown = s->cap < s->value ? s->cap : s->value;
        AvCharStatAdd(shown, delta, &s->value, nullptr);
    }
}

// Takes the status as a fresh start: a dead status zeroes the values each time, and the message
// reports all UI bits as changed.
void AvCharDataSetStatus(AgentId agentId, u32 status, u32 notify)
{
    CCharData* data = AvCharDataGet(agentId);
    if (!data)
        return;
    if (status & CHAR_STATUS_DEAD)
        CharDataZeroValues(data);
    data->status = status;
    if (notify)
        CharDataBroadcastStatus(agentId, status, CHAR_STATUS_UI_MASK);
}

void AvCharDataChangeStatus(AgentId agentId, u32 status, u32 notify)
{
    CCharData* data = AvCharDataGet(agentId);
    if (!data)
        return;
    // Read before the new status overwrites it: only the step into death zeroes the values, and
    // the message carries just the UI bits that differ. If none differ, no message goes out.
    const u32 old = data->status;
    if ((status & CHAR_STATUS_DEAD) && !(old & CHAR_STATUS_DEAD))
        CharDataZeroValues(data);
    data->status = status;
    const u32 changed = (status ^ old) & CHAR_STATUS_UI_MASK;
    if (notify && changed)
        CharDataBroadcastStatus(agentId, status, changed);
}
