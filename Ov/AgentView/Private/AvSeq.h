// Choosing model sequences for the views: the fallbacks an animation tries
// when a model lacks the wanted sequence, the model library's aliases, and
// picking, timing and events of sequences.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"

// Fallbacks a sequence id has beside itself (attempts 0..SEQ_FALLBACKS).
constexpr u32 SEQ_FALLBACKS = 2;
constexpr u32 AV_SEQ_NONE = 0xFFFFFFFF;
// Records of the fallback table, and those with an alias target.
constexpr u32 AV_SEQ_FALLBACK_RECORDS = 57;
constexpr u32 AV_SEQ_ALIAS_RECORDS = 37;
// Set letters each aliased record gets an alias for ("bhwsutpd" and the end).
constexpr u32 AV_SEQ_ALIAS_SUFFIXES = 9;

// Registers the aliases with the model library (AvSeqRegisterAliases); once
// per process, at start-up.
void AvSeqStaticInit();
void AvSeqRegisterAliases();
// The alias pairs AvSeqStaticInit hands to the model library, appended.
void AvSeqGetAliases(TGrowArray<ModelSequenceFallback>* pairs);
// A set letter's index in the 23-letter alphabet of sequence ids (a..j,
// l..u, w..y; k counts as j, v as q, z as x); 0 (the end of a suffix) is -97.
i32 AvSeqLetterCode(u32 ch);

// Attempt 0: the id itself; 1 or 2: that fallback of the id, AV_SEQ_NONE
// when it has none.
u32 AvSeqGetFallback(u32 sequenceId, u32 attempt);
// The index of one of the model's sequences with that id: the ((n - 1) mod
// count)-th for n > 0, else a random one; -1 when the model has none.
i32 AvSeqPick(HModel model, u32 sequenceId, u32 n);
// Seconds; 1 for index -1.
float AvSeqGetLength(HModel model, i32 index);
// The time of the sequence's first event with that key; +infinity for index
// -1 or when it has none.
float AvSeqGetEventTime(HModel model, i32 index, u32 key);
