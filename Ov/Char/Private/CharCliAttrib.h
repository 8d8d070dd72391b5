// Inside the character client: the attribute store's records.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Char/Char.h"  // AttribRecord
#include "Ov/Const/Const.h"  // CHAR_ATTRIBS

// A change the player made that the server has not acknowledged yet.
struct AttribMod {
    u32 sequence;
    u32 attrib;
    i32 baseDelta;
    i32 pointsDelta;
};

struct AttribState {
    u32 agent;
    AttribRecord attrib[CHAR_ATTRIBS];
    TGrowArray<AttribMod> mods{16};  // oldest first
    TGrowArray<u32> freeSequences{64};
    u32 nextSequence;
    TGrowArray<u32> shownAttribs{64};  // ascending
    i32 attribPointsAvail;
    u32 attribExtra;
};

inline void AttribStateFree(AttribState* state) {
    *state = AttribState{};
}

// --- The store's operations; each takes the calling thread's context ---

// Server messages. A message that breaks the store's order (a second
// creation, an attribute id past the table, a rank past the cost table, an
// acknowledgement that is not the oldest pending change) is logged and
// dropped.
void CharCliAttribOnCreate(u32 agent, u32 pointsAvail, u32 extra);
void CharCliAttribOnPointsAvail(u32 agent, u32 points);
void CharCliAttribOnExtra(u32 agent, u32 value);
void CharCliAttribOnSetAll(u32 agent, u32 count, const u32* ids, const u32* baseValues, const u32* values);
void CharCliAttribOnSet(u32 agent, u32 attrib, u32 baseValue, u32 value);
void CharCliAttribOnAck(u32 agent, u32 sequence);

// The player's changes: applied at once as pending changes and sent.
void CharCliAttribIncrease(u32 agent, u32 attrib);
void CharCliAttribDecrease(u32 agent, u32 attrib);
// A whole distribution; the store waits for the server's answer.
void CharCliAttribSendSet(u32 agent, u32 count, const u32* ids, const u32* values);

// Brings the shown attributes in line with the agent's professions.
void CharCliAttribRefresh(u32 agent);
void CharCliAttribRemove(u32 agent);
void CharCliAttribClear();

// Queries; the agent must have a state.
const AttribRecord* CharCliAttribGetRecord(u32 agent, u32 attrib);
// CharCliAttribEnum, CharCliAttribGetExtra and CharCliAttribHasState are public.
i32 CharCliAttribGetPointsAvail(u32 agent);

// Receivers of server messages 54 to 59.
void CharCliOnAttribMsg54(u32 agent, u32 sequence);
void CharCliOnAttribMsg55(u32 agent, u32 pointsAvail, u32 extra);
void CharCliOnAttribMsg56(u32 agent, u32 points);
void CharCliOnAttribMsg57(u32 agent, u32 value);
// words: ids, base values and values, a third each (a remainder is ignored).
void CharCliOnAttribMsg58(u32 agent, u32 count, const u32* words);
void CharCliOnAttribMsg59(u32 agent, u32 attrib, u32 baseValue, u32 value);
