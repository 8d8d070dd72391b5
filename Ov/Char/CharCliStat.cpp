// The player's statistics. A change by message 238 waits until the agent
// views have shown what was queued before it, so the numbers never run ahead
// of the fight they come from.
#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Comm/CommMsg.h"

namespace {

constexpr u32 STAT_CHAT = 9;
constexpr u32 TEXT_STAT_CHAT = 84410;
constexpr u32 COMM_TYPE_STAT = 10;

void BroadcastStat(u32 stat) {
    // The stat number itself travels in the pointer argument, so listeners must convert it back
    // and not dereference it.
    FrameBroadcastMessage(UI_MSG_CHAR_STAT, (const void*)(uintptr_t)stat, nullptr);
}

void ShowStatChat(u32 value) {
    // Value 10 gives step 5, values 11 to 15 give 10, and 16 or more gives 15.
    const u32 step = value < 11 ? 5 : value <= 15 ? 10 : 15;
    CommCliDisplayCodedText(COMM_TYPE_STAT,
                            TextFormat(TEXT_STAT_CHAT, TEXT_PARAM_NUM1, value, TEXT_PARAM_NUM2, step, TEXT_PARAM_END));
}

// The agent views' call-back: every stat that moved is published once.
void CatchUpStats() {
    CharCliContext* context = CharCliGetContext();
    // CharCliOnStatAdd sets pendingStat to 1 when it queues this function, so any other value
    // means the call was not asked for.
    if (context->pendingStat != 1) {
        LogMsgA(LOG_ERROR, "CharCliStat: a statistics call-back with %u pending; dropped", context->pendingStat);
        return;
    }
    // Cleared before the broadcasts, so that a stat change made while they run can queue a
    // call-back of its own.
    context->pendingStat = 0;
    for (u32 i = 0; i < CHAR_STATS; ++i) {
        CharStat& stat = context->stat[i];
        // Changes that cancel out are skipped: +5 and then -5 before the call-back leave nothing
        // to publish.
        if (stat.value == stat.shownValue)
            continue;
        // Stored before the broadcast because CharCliGetStat reads shownValue, and a listener that
        // asks must get the new number.
        stat.shownValue = stat.value;
        BroadcastStat(i);
        if (i == STAT_CHAT)
            ShowStatChat(stat.value);
    }
}

// Stats 0, 1, 3, 5 and 11 show the amount at the player's own agent.
void ShowAmount(u32 agent, u32 stat, i32 amount) {
    AvValues values;
    // Stat 0 has a display of its own with the amount in word 0. The other four share one display,
    // with a selector from 0 to 3 in word 0 and the amount in word 1.
    switch (stat) {
        case 0:
            values.words[0] = (u32)amount;
            AvShow(agent, AV_SHOW_STAT_AMOUNT, values);
            return;
        case 1: values.words[0] = 0; break;
        case 3: values.words[0] = 1; break;
        case 11: values.words[0] = 2; break;
        case 5: values.words[0] = 3; break;
        default: return;
    }
    values.words[1] = (u32)amount;
    AvShow(agent, AV_SHOW_STAT_TYPED, values);
}

}  // namespace

void CharCliOnStats(const u32 values[15]) {
    // A full set replaces both numbers at once without waiting for the agent views. A call-back
    // still queued then finds nothing to publish unless further adds follow.
    CharCliContext* context = CharCliGetContext();
    for (u32 i = 0; i < CHAR_STATS; ++i) {
        CharStat& stat = context->stat[i];
        // Must be worked out before the old number is overwritten. A stat shown as 0 is filled in
        // silently: 0 to 50 sends nothing, 50 to 60 is broadcast.
        const bool changed = stat.shownValue && stat.shownValue != values[i];
        stat.value = values[i];
        stat.shownValue = values[i];
        if (changed)
            BroadcastStat(i);
    }
}

void CharCliOnStatAdd(u32 stat, i32 amount) {
    CharCliContext* context = CharCliGetContext();
    if (stat >= CHAR_STATS) {
        LogMsgA(LOG_ERROR, "CharCliOnStatAdd: stat %u is past the %u stats; dropped", stat, CHAR_STATS);
        return;
    }
    // Negative amounts work through unsigned wrap-around: 10 plus (u32)-3 is 7. They change the
    // value but are not displayed at the agent.
    context->stat[stat].value += (u32)amount;
    if (context->playerControlledChar && amount >= 0)
        ShowAmount(context->playerControlledChar->m_agent, stat, amount);
    // One call-back serves all stats, so adds that arrive while it is pending just change value.
    if (context->stat[stat].value != context->stat[stat].shownValue && !context->pendingStat) {
        context->pendingStat = 1;
        AvCharQueueSequenceCallback(CatchUpStats);
    }
}

void CharCliOnStatA(u32 value) {
    CharCliGetContext()->statA = value;
    FrameBroadcastMessage(UI_MSG_CHAR_STAT_A, nullptr, nullptr);
}

void CharCliOnStatB(u32 value) {
    CharCliGetContext()->statB = value;
    FrameBroadcastMessage(UI_MSG_CHAR_STAT_B, nullptr, nullptr);
}

void CharCliOnStatC(u32 value) {
    CharCliGetContext()->statC = value;
    FrameBroadcastMessage(UI_MSG_CHAR_STAT_C, nullptr, nullptr);
}

void CharCliOnStatD(u32 value) {
    CharCliGetContext()->statD = value;
    FrameBroadcastMessage(UI_MSG_CHAR_STAT_D, nullptr, nullptr);
}

void CharCliOnStatVisibility(u32 setBits, u32 mask) {
    CharCliContext* context = CharCliGetContext();
    // Bits outside the mask keep their state: old 0b1100 with mask 0b0110 and setBits 0b0010 gives
    // 0b1010.
    context->statVisBits = setBits | (context->statVisBits & ~mask);
    const u32 msg[2] = {mask, context->statVisBits};
    FrameBroadcastMessage(UI_MSG_CHAR_STAT_VISIBILITY, msg, nullptr);
}

// --- Queries ---

u32 CharCliGetStat(u32 stat) {
    ASSERTMSG(stat < CHAR_STATS, "stat < arrsize(context->stat)");
    // Gives the published number, so an add stays invisible here until CatchUpStats has run.
    return CharCliGetContext()->stat[stat].shownValue;
}

u32 CharCliGetStatA() {
    return CharCliGetContext()->statA;
}

u32 CharCliGetStatB() {
    return CharCliGetContext()->statB;
}

u32 CharCliGetStatC() {
    return CharCliGetContext()->statC;
}

u32 CharCliGetStatD() {
    return CharCliGetContext()->statD;
}

u32 CharCliIsStatVisible(u32 bit) {
    ASSERTMSG(bit < CHAR_STATS_VIS, "vis < CHAR_STATS_VIS");
    return (CharCliGetContext()->statVisBits >> bit) & 1;
}

u32 CharCliGetEquipVisibility() {
    return CharCliGetContext()->statVisBits;
}

u32 CharCliCompareStats() {
    const CharStat* stat = CharCliGetContext()->stat;
    // 4 means a tie, 1 that stat 3 is ahead and 0 that stat 1 is.
    if (stat[1].shownValue == stat[3].shownValue)
        return 4;
    return stat[3].shownValue >= stat[1].shownValue ? 1 : 0;
}
