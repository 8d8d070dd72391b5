// The pooled records of the character views: the actions a view queues and
// the effects that wait for them. The pools live with the triggers
// (AvTrigger.h); the character views fill and play the records.
#pragma once

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"

namespace IAgentView {

struct ActionChar;

// One argument word of an action or effect; what it holds depends on the
// code or kind. Pointers take the whole word (they do not fit 32 bits here).
union CharParam {
    void* ptr;
    void (*proc)();
    u32 u;
    i32 i;
    float f;
};

struct EffectChar {
    u32 kind = 0;
    AgentId agent = 0;         // 0 for the world view
    ActionChar* action = nullptr;  // the action it waits for, null when free
    TLink<EffectChar> queueLink;   // in the view's effect queue
    TLink<EffectChar> effectLink;  // in the action's effect list, while attached
    CharParam param[6] = {};
    u8 bytes[2] = {};  // the two bytes packed after param[4] (point effects)
};

// Asks a ghost to play another sequence (param[0] the sequence id).
constexpr u32 ACTION_GHOST_CHANGE_SEQUENCE = 28;

struct ActionChar {
    u32 code = 0;
    AgentId agent = 0;  // the view that queued it, 0 for a sequence callback
    float time = 0;     // the trigger clock when it was queued
    TLink<ActionChar> queueLink;     // in a view's action or sideline queue
    TLink<ActionChar> sequenceLink;  // in the global sequence list
    TLink<ActionChar> triggerLink;   // in the action list of the trigger that finishes it
    LIST_DECLARE(EffectChar, effectLink) effects;
    CharParam param[6] = {};
};

}  // namespace IAgentView
