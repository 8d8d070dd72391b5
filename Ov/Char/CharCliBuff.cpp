// The effects agents maintain on others and carry, as the server reports them.
#include <bit>
#include <cstdint>
#include <utility>

#include "CharCliContext.h"
#include "CharCliSorted.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Char/Char.h"

namespace {

// Keeps two lists for each agent, the effects it maintains on others and the effects it carries,
// both sorted by buffId inside a state that is itself found by agent. The server handlers near the
// end pass their arguments to the add, extend and remove functions, which look up the state,
// change the list and then broadcast the change. Input that doesn't fit, such as a duplicate or
// unknown buffId, is logged and changes no record and broadcasts nothing. A state is made by the
// first add and stays, even with both lists empty, until the agent is removed or everything is
// cleared.
u32 StateKey(const BuffState& state) {
    return state.agent;
}
u32 SourceKey(const BuffSource& source) {
    return source.buffId;
}
u32 TargetKey(const BuffTarget& target) {
    return target.buffId;
}

// On a miss, index receives the place where the agent would belong, which FindOrAddState relies on
// to insert without a second search.
BuffState* FindState(CharCliContext* context, u32 agent, u32* index = nullptr) {
    return CharSortedFind(&context->buffStates, agent, StateKey, index);
}

BuffState* FindOrAddState(CharCliContext* context, u32 agent) {
    u32 at;
    if (BuffState* state = FindState(context, agent, &at))
        return state;
    // The key is filled in before the insert, and nothing may change the table between the search
    // and this point, or the order by agent breaks.
    BuffState state;
    state.agent = agent;
    return CharSortedInsertAt(&context->buffStates, at, std::move(state));
}

// Shared by the maintained and the timed add. Only buffId decides what a duplicate is: a second
// record with the same id but another skill or value is refused and the first one stays as it was.
void AddTarget(u32 agent, const BuffTarget& record) {
    BuffState* state = FindOrAddState(CharCliGetContext(), agent);
    u32 at;
    if (CharSortedFind(&state->targets, record.buffId, TargetKey, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffTargetAdd (agent %d, skill %d, buffId %d): BuffId exists on agent already", agent,
                         record.skill, record.buffId);
        return;
    }
    BuffTarget copy = record;
    // The message points at the record inside the list rather than at the caller's, so it must be
    // built after the insert.
    const BuffTargetMsg msg = {agent, CharSortedInsertAt(&state->targets, at, std::move(copy))};
    CharCliBroadcast(UI_MSG_CHAR_BUFF_TARGET_ADD, &msg);
}

}  // namespace

// Records the effect under agent, who maintains it; targetAgent is merely stored in the record.
// The list of the agent carrying the effect isn't touched here, as that side comes through
// BuffTargetAdd.
void BuffSourceAdd(u32 targetAgent, u32 agent, u32 skill, u32 value, u32 buffId) {
    BuffState* state = FindOrAddState(CharCliGetContext(), agent);
    u32 at;
    if (CharSortedFind(&state->sources, buffId, SourceKey, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffSourceAdd (agent %d, skill %d): BuffId exists on agent already", agent, skill);
        return;
    }
    BuffSource record = {skill, value, buffId, targetAgent};
    const BuffSourceMsg msg = {agent, CharSortedInsertAt(&state->sources, at, std::move(record))};
    CharCliBroadcast(UI_MSG_CHAR_BUFF_SOURCE_ADD, &msg);
}

void BuffSourceRemove(u32 agent, u32 buffId) {
    BuffState* state = FindState(CharCliGetContext(), agent);
    if (!state) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffSourceRemove (agent %d, buffId %d): No BuffState exists for agent", agent, buffId);
        return;
    }
    u32 at;
    if (!CharSortedFind(&state->sources, buffId, SourceKey, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffSourceRemove (agent %d, buffId %d): BuffId is not on agent", agent, buffId);
        return;
    }
    CharSortedRemoveAt(&state->sources, at);
    // The record is gone by now, so listeners get the two ids instead of a pointer.
    const u32 msg[2] = {agent, buffId};
    CharCliBroadcast(UI_MSG_CHAR_BUFF_SOURCE_REMOVE, msg);
}

// An effect maintained by an agent has no clock, so duration and start time stay 0.
void BuffTargetAdd(u32 agent, u32 sourceAgent, u32 skill, u32 value, u32 buffId) {
    AddTarget(agent, BuffTarget{skill, value, buffId, sourceAgent, 0.0f, 0});
}

// The source agent of 0 marks the effect as timed; BuffTargetExtendTimed tests exactly that. The
// clock starts when the client handles the add.
void BuffTargetAddTimed(u32 agent, u32 skill, u32 value, u32 buffId, float duration) {
    AddTarget(agent, BuffTarget{skill, value, buffId, 0, duration, TimeGetMs()});
}

// Replaces the duration and restarts the clock instead of adding to what is left: an effect of 10
// extended with 6 has 6 from now on. The word isn't stored, only passed on in the message.
void BuffTargetExtendTimed(u32 agent, u32 word, u32 buffId, float duration) {
    BuffState* state = FindState(CharCliGetContext(), agent);
    if (!state) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffTargetExtendTimed (agent %d, buffId %d): No BuffState exists for agent", agent, buffId);
        return;
    }
    u32 at;
    BuffTarget* target = CharSortedFind(&state->targets, buffId, TargetKey, &at);
    if (!target) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffTargetExtendTimed (agent %d, buffId %d): BuffId not found for agent", agent, buffId);
        return;
    }
    // An effect kept up by an agent has no clock to restart.
    if (target->sourceAgent) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffTargetExtendTimed (agent %d, buffId %d): BuffId is not timed", agent, buffId);
        return;
    }
    target->duration = duration;
    target->startTime = TimeGetMs();
    const BuffExtendMsg msg = {buffId, word, duration};
    CharCliBroadcast(UI_MSG_CHAR_BUFF_TARGET_EXTEND, &msg);
}

void BuffTargetRemove(u32 agent, u32 buffId) {
    BuffState* state = FindState(CharCliGetContext(), agent);
    if (!state) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffTargetRemove (agent %d, buffId %d): No BuffState exists for agent", agent, buffId);
        return;
    }
    u32 at;
    if (!CharSortedFind(&state->targets, buffId, TargetKey, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BuffTargetRemove (agent %d, buffId %d): BuffId is not on agent", agent, buffId);
        return;
    }
    CharSortedRemoveAt(&state->targets, at);
    // The message word is the id itself.
    CharCliBroadcast(UI_MSG_CHAR_BUFF_TARGET_REMOVE, (const void*)(std::uintptr_t)buffId);
}

void CharCliOnBuffSourceAdd(u32 targetAgent, u32 agent, u32 skill, u32 value, u32 buffId) {
    BuffSourceAdd(targetAgent, agent, skill, value, buffId);
}
void CharCliOnBuffSourceRemove(u32 agent, u32 buffId) {
    BuffSourceRemove(agent, buffId);
}
void CharCliOnBuffTargetAdd(u32 agent, u32 sourceAgent, u32 skill, u32 value, u32 buffId) {
    BuffTargetAdd(agent, sourceAgent, skill, value, buffId);
}
// The duration arrives as the bits of a float. 0x41200000 means 10.0; an ordinary conversion would
// give about 1.09 billion.
void CharCliOnBuffTargetAddTimed(u32 agent, u32 skill, u32 value, u32 buffId, u32 durationBits) {
    BuffTargetAddTimed(agent, skill, value, buffId, std::bit_cast<float>(durationBits));
}
void CharCliOnBuffTargetExtendTimed(u32 agent, u32 word, u32 buffId, u32 durationBits) {
    BuffTargetExtendTimed(agent, word, buffId, std::bit_cast<float>(durationBits));
}
void CharCliOnBuffTargetRemove(u32 agent, u32 buffId) {
    BuffTargetRemove(agent, buffId);
}

// Drops both lists of this agent without a message. Records in other agents' lists that name it as
// target or source stay.
void CharCliBuffRemoveAgent(u32 agent) {
    CharCliContext* context = CharCliGetContext();
    u32 at;
    if (FindState(context, agent, &at))
        CharSortedRemoveAt(&context->buffStates, at);
}

void CharCliBuffClear() {
    CharCliTableFree(&CharCliGetContext()->buffStates, BuffStateFree);
}

// Start with *iter at 0 and call until null. The state is looked up anew on each call, so a
// removed agent ends the walk. Removing an entry already passed shifts the later ones down, and
// the next call then skips one.
const BuffSource* CharCliBuffEnumSources(u32 agent, u32* iter) {
    ASSERTMSG(iter, "iter");
    BuffState* state = FindState(CharCliGetContext(), agent);
    if (!state || *iter >= state->sources.Count())
        return nullptr;
    return &state->sources[(*iter)++];
}

const BuffTarget* CharCliBuffEnumTargets(u32 agent, u32* iter) {
    ASSERTMSG(iter, "iter");
    BuffState* state = FindState(CharCliGetContext(), agent);
    if (!state || *iter >= state->targets.Count())
        return nullptr;
    return &state->targets[(*iter)++];
}
