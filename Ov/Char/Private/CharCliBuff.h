// Inside the character client: the effects agents maintain and carry.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

struct BuffSource {
    u32 skill;
    u32 value;
    u32 buffId;
    u32 targetAgent;
};

struct BuffTarget {
    u32 skill;
    u32 value;
    u32 buffId;
    u32 sourceAgent;  // 0 for a timed effect
    float duration;   // 0 for an untimed effect
    u32 startTime;    // TimeGetMs of the add or the last extension
};

struct BuffState {
    u32 agent;
    TGrowArray<BuffSource> sources{16};  // by buffId
    TGrowArray<BuffTarget> targets{10};  // by buffId
};

inline void BuffStateFree(BuffState* state) {
    *state = BuffState{};
}

// The server's effect messages; an inconsistent one is logged and ignored.
void BuffSourceAdd(u32 targetAgent, u32 agent, u32 skill, u32 value, u32 buffId);
void BuffSourceRemove(u32 agent, u32 buffId);
void BuffTargetAdd(u32 agent, u32 sourceAgent, u32 skill, u32 value, u32 buffId);
void BuffTargetAddTimed(u32 agent, u32 skill, u32 value, u32 buffId, float duration);
void BuffTargetExtendTimed(u32 agent, u32 word, u32 buffId, float duration);
void BuffTargetRemove(u32 agent, u32 buffId);

void CharCliOnBuffSourceAdd(u32 targetAgent, u32 agent, u32 skill, u32 value, u32 buffId);
void CharCliOnBuffSourceRemove(u32 agent, u32 buffId);
void CharCliOnBuffTargetAdd(u32 agent, u32 sourceAgent, u32 skill, u32 value, u32 buffId);
// The duration comes as the bits of a float in a message word.
void CharCliOnBuffTargetAddTimed(u32 agent, u32 skill, u32 value, u32 buffId, u32 durationBits);
void CharCliOnBuffTargetExtendTimed(u32 agent, u32 word, u32 buffId, u32 durationBits);
void CharCliOnBuffTargetRemove(u32 agent, u32 buffId);

// A forgotten agent's state goes with both lists.
void CharCliBuffRemoveAgent(u32 agent);
void CharCliBuffClear();
// The agent's next effect from *iter on (set it to 0 first); null at the end
// and for an agent without a state.
const BuffSource* CharCliBuffEnumSources(u32 agent, u32* iter);
const BuffTarget* CharCliBuffEnumTargets(u32 agent, u32* iter);

// UI payloads
struct BuffSourceMsg {
    u32 agent;
    const BuffSource* record;
};
struct BuffTargetMsg {
    u32 agent;
    const BuffTarget* record;
};
struct BuffExtendMsg {
    u32 buffId;
    u32 word;
    float duration;
};
