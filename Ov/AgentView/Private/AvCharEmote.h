// The social and everyday actions of a character view: emotes and dances
// (with props in the hands and a dancer beside some professions), the
// profession's cheer, sequences with a burst or counted effect, and
// picking an item up from the ground.
#pragma once

#include "AvCharRecords.h"
#include "Base/Rtl/RtlTypes.h"

class CAvChar;
struct AvGhost;

namespace IAgentView {
struct LinkObject;
}

// Flags of an emote action.
enum : u32 {
    AV_EMOTE_FLAG_PROP = 0x1,        // an emote prop in the hands
    AV_EMOTE_FLAG_DANCER = 0x2,      // a dancer effect allowed
    AV_EMOTE_FLAG_DANCE_PROP = 0x4,  // a dance prop allowed
    AV_EMOTE_FLAG_CONTINUE = 0x8,    // keeps a running dance and the same looping emote
    AV_EMOTE_FLAG_LOOP = 0x10,
};

// The dance, and what plays when no rule allows it.
constexpr u32 AV_SEQ_DANCE = 0x43394F1D;
constexpr u32 AV_SEQ_DANCE_REFUSED = 0x31939CBB;

// Action handlers of codes 5, 6, 7 and 8, and 13; each releases its action.
void AvCharPlayEmote(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlayCheer(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlaySequenceEffect(CAvChar* view, IAgentView::ActionChar* action);
void AvCharPlayPickUp(CAvChar* view, IAgentView::ActionChar* action);

// The dancer beside the agent, or null; removing destroys it.
AvGhost* AvCharFindDancer(u32 agentId);
void AvCharRemoveDancer(u32 agentId);
u32 AvCharDancerCount();
// The view's update: props and dancer go once no emote slot plays.
void AvCharEmoteCleanUp(CAvChar* view);
// Module shutdown, while the ghosts still live: every dancer goes.
void AvCharEmoteShutdown();

// The item views' pick-up (AvItem.cpp): the holder's held items vanish.
void AvItemOnPickUpAction(u32 holderAgent);
