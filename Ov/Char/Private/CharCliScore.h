// Inside the character client: professions and the score history.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Const/Const.h"  // CHAR_PROFESSIONS: professions 0 (none) to 10

// What an agent without a profession entry has.
constexpr u32 CHAR_PROFESSION_UNKNOWN = CHAR_PROFESSIONS;
enum : u32 { CHAR_PROFESSION_FLAG_PVP = 0x1 };

struct ProfessionEntry {
    u32 agent;
    u32 primary;
    u32 secondary;
    u32 secondaryBits;  // bit p: secondary profession p unlocked
    u32 flags;
};

struct ScoreSample {
    u32 values[3];
};

// One team's samples in time-slice order.
class ScoreSampleArray : public TGrowArray<ScoreSample> {
public:
    ScoreSampleArray() : TGrowArray(21) {}
};

struct ChCliScore {
    TGrowArray<ScoreSampleArray> teams{16};  // by team number
    u32 m_timeSliceCount;
};

inline void ChCliScoreFree(ChCliScore* score) {
    score->teams.Clear();
    score->m_timeSliceCount = 0;
}

// --- Professions ---

void CharCliProfessionOnSet(u32 agent, u32 primary, u32 secondary, u32 flags);
// Logs and drops the bits of an agent without an entry.
void OnProfessionSecondaryBits(u32 agent, u32 secondaryBits);
void CharCliProfessionRemove(u32 agent);
// CHAR_PROFESSION_UNKNOWN, or 0 for the words, for an agent without an entry.
u32 CharCliProfessionGetPrimary(u32 agent);
u32 CharCliProfessionGetSecondary(u32 agent);
u32 CharCliProfessionGetSecondaryBits(u32 agent);
u32 CharCliProfessionGetFlags(u32 agent);
// 1 when profession is the agent's primary or secondary one.
u32 CharCliProfessionHas(u32 agent, u32 profession);

// --- Score history ---

// Load the whole history, or append one time slice, from the words of the
// context's scoreList; false (logged, nothing changed) when the words do not
// fill the teams exactly or the slice is not the next one.
bool CharCliScoreOnHistory(u32 sliceCount, u32 teamBits);
bool CharCliScoreOnSlice(u32 sliceIndex, u32 teamBits);
// The next team from *iterator on that has samples, advancing the iterator;
// 0 at the end.
u32 CharCliScoreEnumTeams(u32* iterator);
// Appends column (0 to 2) of every sample of the team to out.
void CharCliScoreGetColumn(u32 team, u32 column, TGrowArray<u32>* out);

// Receivers of server messages 182, 183, 191, 193 and 194.
void CharCliOnProfessionBits(u32 agent, u32 secondaryBits);
void CharCliOnProfession(u32 agent, u32 primary, u32 secondary, u32 flags);
void CharCliOnScoreListAppend(u32 count, const u32* words);
void CharCliOnScoreHistory(u32 sliceCount, u32 teamBits);
void CharCliOnScoreUpdate(u32 sliceIndex, u32 teamBits);
