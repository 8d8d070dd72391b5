// Character animation data: which sequence of a character's model plays an
// animation (walk, swing, ...) in an animation set (how the character is
// equipped). The data of a model file is built once, shared by every view
// of that file and kept a minute after the last view let go of it.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"

constexpr u32 CHAR_ANIM_SETS = 12;
constexpr u32 CHAR_ANIMATIONS = 63;
constexpr u32 CHAR_ANIM_SLOTS = CHAR_ANIM_SETS * CHAR_ANIMATIONS;
// Fallback sets each set has beside itself.
constexpr u32 CHAR_ANIM_SET_FALLBACKS = 7;
// An animation id that is not there (second ids), and the ids of animations
// whose sequence the caller supplies.
constexpr u32 CHAR_ANIM_ID_NONE = 0xFFFFFFFF;
constexpr u32 CHAR_ANIM_ID_CALLER_2 = (u32)-2;
constexpr u32 CHAR_ANIM_ID_CALLER_3 = (u32)-3;
constexpr u32 CHAR_ANIM_ID_CALLER_4 = (u32)-4;
// Sequence ids of animation numbers: base + 23 n + the set letter's index.
constexpr u32 CHAR_ANIM_SEQ_BASE = 0xE0000000;
// Animation flags (CharAnimation::flags).
constexpr u32 CHAR_ANIM_FLAG_OWN_SET_FIRST = 0x1;  // the first attempt tries only the set's own letter
// Slot values beside a run index; run indices stay below both, so that a
// model of many sequence ids can play every one of them.
constexpr u16 CHAR_ANIM_SLOT_UNRESOLVED = 0;
constexpr u16 CHAR_ANIM_SLOT_NOTHING = 0xFFFF;
// Special sequences a model may carry, at most.
constexpr u32 CHAR_ANIM_SPECIALS = 6;

struct CharAnimSet {
    char letter;
    u32 index;  // the letter's index in the alphabet of sequence ids
    u32 fallbacks[CHAR_ANIM_SET_FALLBACKS];
};
const CharAnimSet* AvCharAnimGetSet(u32 set);

// One animation: its ids (the second CHAR_ANIM_ID_NONE when it has one),
// priority, flags, the character flags it sets while current, what it keeps
// and the play flags its sequence starts with.
struct CharAnimation {
    u32 ids[2];
    u32 priority;
    u32 flags;
    u32 setFlags[2];
    u32 keepFlags;
    u32 playFlags;
};
const CharAnimation* AvCharAnimGetAnimation(u32 animation);

// The sequence id of animation number n in the set letter of that index.
u32 AvCharAnimSequenceId(u32 n, u32 letterIndex);

class CharAnimData;
// The data of the model's file with one reference for the caller; special
// also collects the model's special sequences.
CharAnimData* AvCharAnimGet(HModel model, u32 special);
void AvCharAnimRelease(CharAnimData* data);
// 1 and the sequence to play for the animation in the set; 0 with sequence
// id AV_SEQ_NONE and index 0 when the model has nothing for it.
u32 AvCharAnimLookupSlot(CharAnimData* data, u32 set, u32 animation, u32* sequenceId, u32* sequenceIndex);
// 1 and the first index of the run of animation number n in the set, its
// first two fallbacks or set u; 0 and 0 when none is there.
u32 AvCharAnimFindSequence(CharAnimData* data, u32 set, u32 n, u32* firstIndex);
// A random one of the model's special sequence ids, AV_SEQ_NONE without one.
u32 AvCharAnimGetSpecialSequence(CharAnimData* data);
u32 AvCharAnimHasSkeletonId(CharAnimData* data, u32 id);
// At the views' shutdown, when every view has released its data.
void AvCharAnimShutdown();

// What the cache holds, for tests and the log: entries in all, the slot
// value of a set and animation (unresolved, nothing, else a run), the
// references of an entry and the runs a data has (with the zero entry).
u32 AvCharAnimCacheCount();
u32 AvCharAnimGetSlotValue(const CharAnimData* data, u32 set, u32 animation);
u32 AvCharAnimGetRefCount(const CharAnimData* data);
u32 AvCharAnimGetRunCount(const CharAnimData* data);
