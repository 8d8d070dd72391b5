// Inside the mission client: the team, score, observe and feat tables, each
// emptied when the game is left or the map changes.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Mission/MissionMsg.h"

// A party call as the party client handed it over; 0 before it did.
template <class R>
R PartyCall(R (*MissionPartyCalls::*call)()) {
    R (*const f)() = MissionCliPartyCalls().*call;
    return f ? f() : R{};
}

// Empties the team table and the score lines.
void MissionTeamReset();
// Empties the visible and the coming list of matches; the next refresh asks
// the server at once.
void MissionObserveReset();
// Empties the feat table; the tuning values stay.
void MissionFeatReset();
// Frees both tournament lists, the entries and the waiting matches; no batch.
void MissionTournReset();
// Removes the clock, the progress bars and the text being collected.
void MissionClockReset();

// The party id of the n-th party (from 0, in order of arrival) that plays
// for the token, 0 when there is none; on any map.
u32 MissionTeamFindMember(u32 teamToken, u32 n);
// The tuning value of that name; false when the server sent none.
bool MissionTuningFind(const wchar* name, u32* value);
