// The attribute store: each reported character's attributes and points, with
// the player's changes applied at once and held until the server confirms
// them.
#include <algorithm>
#include <climits>
#include <utility>

#include "CharCliContext.h"
#include "CharCliSorted.h"
#include "CharMsgSend.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// Keeps one state per agent, sorted by agent number, with the attribute records, the points and a
// queue of changes the server has not confirmed yet. A change by the player is applied to the
// record at once, queued as a mod under a sequence number and sent. When the server reports
// values, the queued mods are laid over them again, and its acknowledgement takes the oldest mod
// back out. The list of shown attributes is sorted too and follows the agent's professions and the
// chapters of the mission. Server handlers drop bad input with a log line, while the calls for the
// player's side assert that the state exists.
TGrowArray<AttribState>& Store() {
    return CharCliGetContext()->attribStore;
}

// Gives the place of the agent, or the place where it would have to be inserted, which may be the
// end of the store. Callers must check both the count and the agent before they use the entry.
u32 LowerBound(const TGrowArray<AttribState>& store, u32 agent) {
    return CharSortedLowerBound(store, agent, [](const AttribState& state) { return state.agent; });
}

// The pointer leads into the store, where creating or removing any agent's state can move the
// entries. Do not keep it across such calls.
AttribState* Find(u32 agent) {
    TGrowArray<AttribState>& store = Store();
    const u32 index = LowerBound(store, agent);
    return index < store.Count() && store[index].agent == agent ? &store[index] : nullptr;
}

AttribState* Require(u32 agent) {
    AttribState* attribState = Find(agent);
    ASSERTMSG(attribState, "attribState");
    return attribState;
}

void Drop(const char* what, u32 agent, u32 a, u32 b) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliAttrib %s (agent %u, %u, %u): dropped", what, agent, a, b);
}

bool IsProfession(u32 profession) {
    return profession && profession < CHAR_PROFESSIONS;
}

void BroadcastPoints(const AttribState* state) {
    const CharUiAgentValueMsg msg = {state->agent, (u32)state->attribPointsAvail};
    FrameBroadcastMessage(CHAR_UI_ATTRIB_POINTS, &msg, nullptr);
}

void BroadcastRecord(const AttribState* state, u32 attrib) {
    const CharUiAttribRecordMsg msg = {state->agent, &state->attrib[attrib]};
    FrameBroadcastMessage(CHAR_UI_ATTRIB_RECORD, &msg, nullptr);
}

// Takes the number freed last before it draws a new one, so a number is in use by one waiting mod
// at a time. CharCliAttribOnAck and CharCliAttribOnSetAll give numbers back.
u32 NewSequence(AttribState* state) {
    if (const u32 count = state->freeSequences.Count()) {
        const u32 sequence = state->freeSequences[count - 1];
        state->freeSequences.Shrink(count - 1);
        return sequence;
    }
    return state->nextSequence++;
}

void Apply(AttribState* state, AttribMod* mod) {
    AttribRecord& record = state->attrib[mod->attrib];
    // The trimmed delta is written back into the mod, so that Undo later takes back just what was
    // applied: at rank 2 a delta of -3 becomes -2.
    if (mod->baseDelta < 0 && record.baseValue + mod->baseDelta < 0)
        mod->baseDelta = -record.baseValue;
    if (mod->pointsDelta < 0 && state->attribPointsAvail + mod->pointsDelta < 0)
        mod->pointsDelta = -state->attribPointsAvail;
    record.baseValue += mod->baseDelta;
    // Both values move by the same step, which keeps the gap between them: 5 and 7 become 6 and 8.
    record.value += mod->baseDelta;
    state->attribPointsAvail += mod->pointsDelta;
    BroadcastPoints(state);
}

i32 HoldAtZero(i32 value) {
    return value < 0 ? 0 : value;
}

// Reverses Apply: a mod of +1 rank for -4 points takes rank 6 back to 5 and 6 points back to 10.
// The server may have replaced the numbers since the mod was applied, so each result is held at
// zero or above.
void Undo(AttribState* state, const AttribMod& mod) {
    AttribRecord& record = state->attrib[mod.attrib];
    // A change taken back after the server's own value may not lift the rank
    // past the cost table.
    record.baseValue = std::min(HoldAtZero(record.baseValue - mod.baseDelta), (i32)CHAR_ATTRIB_RANK_MAX);
    record.value = HoldAtZero(record.value - mod.baseDelta);
    state->attribPointsAvail = HoldAtZero(state->attribPointsAvail - mod.pointsDelta);
    BroadcastPoints(state);
}

void ComputeCosts(const AttribState* state, AttribRecord* record) {
    const u32 agent = state->agent;
    const u32 rank = (u32)record->baseValue;
    record->refundCost = CharDataAttribGetCost(rank);
    record->raiseCost = CharDataAttribGetNextCost(rank);
    const u32 profession = ConstAttribGetProfession(record->id);
    const u32 primary = CharCliProfessionGetPrimary(agent);
    // A raise cost of -1 blocks raising, as CharCliAttribIncrease refuses costs of zero or less.
    // That holds for attributes of professions the agent lacks, and for the primary attribute of a
    // profession that is not its primary one.
    if (!IsProfession(profession) || !CharCliProfessionHas(agent, profession) ||
        (profession != primary && ConstAttribIsPrimary(record->id)))
        record->raiseCost = -1;
}

// Server ranks are checked against the cost table before they get here.
void SetRecord(AttribState* state, u32 attrib, u32 baseValue, i32 value) {
    ASSERTMSG(attrib < arrsize(state->attrib), "attrib < arrsize(state->attrib)");
    AttribRecord& record = state->attrib[attrib];
    record.id = attrib;
    record.baseValue = (i32)baseValue;
    record.value = value;
    // The server's value replaces the record, so the waiting mods for this attribute are laid on
    // top again: with 5 and 6 reported and one +1 waiting, the record reads 6 and 7. Points are
    // not touched here, and a trimmed delta stays in its mod for Undo.
    for (AttribMod& mod : state->mods) {
        if (mod.attrib != attrib)
            continue;
        if (mod.baseDelta < 0 && record.baseValue + mod.baseDelta < 0)
            mod.baseDelta = -record.baseValue;
        // A change the server already counted could carry the rank past the
        // cost table.
        if (mod.baseDelta > 0 && record.baseValue + mod.baseDelta > (i32)CHAR_ATTRIB_RANK_MAX)
            mod.baseDelta = (i32)CHAR_ATTRIB_RANK_MAX - record.baseValue;
        record.baseValue += mod.baseDelta;
        record.value += mod.baseDelta;
    }
    // Must come last, since the costs depend on the rank with the mods included.
    ComputeCosts(state, &record);
}

bool IsShown(const AttribState* state, u32 attrib) {
    // The binary search relies on the ascending order that Show and Refresh keep.
    return std::binary_search(state->shownAttribs.begin(), state->shownAttribs.end(), attrib);
}

void Show(AttribState* state, u32 attrib) {
    const u32* at = std::lower_bound(state->shownAttribs.begin(), state->shownAttribs.end(), attrib);
    // Inserts at the sorted place; an attribute that is already listed is not added twice.
    if (at == state->shownAttribs.end() || *at != attrib)
        state->shownAttribs.Insert((u32)(at - state->shownAttribs.begin()), attrib);
}

bool InChapterMask(u32 profession, u32 mask) {
    // The shift binds before the &, so this reads one bit: a mask of 5 lets chapters 0 and 2
    // through, but not 1.
    return (mask >> ConstCharGetProfessionChapter(profession) & 1) != 0;
}

u32 ChapterMask(u32 agent) {
    const ChCliChar* controlled = CharCliGetContext()->playerControlledChar;
    // The mission's chapter limits apply only to the controlled character; all other agents get a
    // mask with every bit set.
    if (!controlled || controlled->m_agent != agent)
        return ~0u;
    return CharCliProfessionGetFlags(agent) & CHAR_PROFESSION_FLAG_PVP ? MissionCliGetPvpChapterMask()
                                                                       : MissionCliGetPveChapterMask();
}

bool Hides(u32 agent, u32 attrib, u32 primary, u32 mask) {
    const u32 profession = ConstAttribGetProfession(attrib);
    if (!IsProfession(profession) || !CharCliProfessionHas(agent, profession))
        return true;
    if (ConstAttribIsPrimary(attrib) && profession != primary)
        return true;
    // Reached only by attributes of a held profession that are not barred as a foreign primary, so
    // the chapter has the last word.
    return !InChapterMask(profession, mask);
}

void ShowProfession(AttribState* state, u32 profession, u32 mask, bool skipPrimary) {
    // An agent whose professions were never reported has none to show.
    if (!IsProfession(profession) || !InChapterMask(profession, mask))
        return;
    u32 cursor = 0;
    for (u32 attrib; (attrib = ConstAttribEnumByProfession(profession, &cursor)) != CHAR_ATTRIB_NONE;) {
        // Attributes already shown are skipped, because the SetRecord below would overwrite their
        // ranks with zero.
        if (IsShown(state, attrib) || (skipPrimary && ConstAttribIsPrimary(attrib)))
            continue;
        Show(state, attrib);
        SetRecord(state, attrib, 0, 0);
        BroadcastRecord(state, attrib);
    }
}

void Refresh(AttribState* state) {
    const u32 agent = state->agent;
    const u32 primary = CharCliProfessionGetPrimary(agent);
    const u32 secondary = CharCliProfessionGetSecondary(agent);
    const u32 mask = ChapterMask(agent);
    // Walks from the end, because taking out an entry moves the later ones down. Going forward,
    // the entry that moves into the gap would be skipped.
    for (u32 index = state->shownAttribs.Count(); index-- > 0;) {
        const u32 attrib = state->shownAttribs[index];
        const AttribRecord& record = state->attrib[attrib];
        // An attribute with a rank or a value stays listed even if its profession no longer fits,
        // so no points vanish from view.
        if (record.baseValue || record.value || !Hides(agent, attrib, primary, mask))
            continue;
        for (u32 i = index; i + 1 < state->shownAttribs.Count(); ++i)
            state->shownAttribs[i] = state->shownAttribs[i + 1];
        state->shownAttribs.Shrink(state->shownAttribs.Count() - 1);
        const CharUiAttribMsg msg = {agent, attrib};
        FrameBroadcastMessage(CHAR_UI_ATTRIB_HIDDEN, &msg, nullptr);
    }
    ShowProfession(state, primary, mask, false);
    // The secondary profession does not bring its primary attribute, which only the primary
    // profession may use.
    ShowProfession(state, secondary, mask, true);
}

bool RankFits(u32 baseValue) {
    return baseValue <= CHAR_ATTRIB_RANK_MAX;
}

}  // namespace

void CharCliAttribOnCreate(u32 agent, u32 pointsAvail, u32 extra) {
    TGrowArray<AttribState>& store = Store();
    const u32 index = LowerBound(store, agent);
    // Refuses a second state for the same agent, which would break the lookups, and a count that
    // does not fit the signed points field.
    if ((index < store.Count() && store[index].agent == agent) || pointsAvail > INT_MAX) {
        Drop("OnCreate", agent, pointsAvail, extra);
        return;
    }
    // States hold arrays and cannot be copied: open a slot by moving the tail up.
    store.New();
    // Moves from the last entry down to the gap; the other direction would overwrite states not
    // moved yet.
    for (u32 i = store.Count() - 1; i > index; --i)
        store[i] = std::move(store[i - 1]);
    // The slot still holds what is left of a state that was moved away, so it starts over from a
    // fresh one.
    store[index] = AttribState{};
    AttribState& state = store[index];
    state.agent = agent;
    state.attribPointsAvail = (i32)pointsAvail;
    state.attribExtra = extra;
}

void CharCliAttribOnPointsAvail(u32 agent, u32 points) {
    AttribState* state = Find(agent);
    if (!state || points > INT_MAX) {
        Drop("OnPointsAvail", agent, points, 0);
        return;
    }
    state->attribPointsAvail = (i32)points;
    // The server's count does not include the waiting changes, so they are taken off again: 20
    // reported with a mod of -4 waiting leaves 16. A delta larger than what is left is trimmed in
    // the mod.
    for (AttribMod& mod : state->mods) {
        if (mod.pointsDelta < 0 && state->attribPointsAvail + mod.pointsDelta < 0)
            mod.pointsDelta = -state->attribPointsAvail;
        state->attribPointsAvail += mod.pointsDelta;
    }
    ASSERTMSG(state->attribPointsAvail >= 0, "(int)attribState->attribPointsAvail >= 0");
    const CharUiAgentValueMsg msg = {agent, points};
    FrameBroadcastMessage(CHAR_UI_ATTRIB_POINTS, &msg, nullptr);
}

void CharCliAttribOnExtra(u32 agent, u32 value) {
    AttribState* state = Find(agent);
    if (!state) {
        Drop("OnExtra", agent, value, 0);
        return;
    }
    state->attribExtra = value;
    const CharUiAgentValueMsg msg = {agent, value};
    FrameBroadcastMessage(CHAR_UI_ATTRIB_EXTRA, &msg, nullptr);
}

void CharCliAttribOnSetAll(u32 agent, u32 count, const u32* ids, const u32* baseValues, const u32* values) {
    AttribState* state = Find(agent);
    bool valid = state != nullptr;
    // The whole list is checked before anything changes, so one bad entry drops the message and
    // leaves the old state intact.
    for (u32 i = 0; valid && i < count; ++i)
        valid = ids[i] < CHAR_ATTRIBS && RankFits(baseValues[i]);
    if (!valid) {
        Drop("OnSetAll", agent, count, 0);
        return;
    }
    // The full set replaces all waiting changes. Undo brings back the points they used, since this
    // message carries no points, and their numbers become free again.
    for (const AttribMod& mod : state->mods) {
        Undo(state, mod);
        state->freeSequences.Add(mod.sequence);
    }
    // Must be empty before SetRecord runs below, or the old mods would be added to the new ranks.
    state->mods.Clear();
    for (AttribRecord& record : state->attrib)
        record = {};
    state->shownAttribs.Shrink(0);
    for (u32 i = 0; i < count; ++i) {
        Show(state, ids[i]);
        SetRecord(state, ids[i], baseValues[i], (i32)values[i]);
        BroadcastRecord(state, ids[i]);
    }
    // Adds the attributes the list left out but the professions allow, at rank 0.
    Refresh(state);
}

void CharCliAttribOnSet(u32 agent, u32 attrib, u32 baseValue, u32 value) {
    AttribState* state = Find(agent);
    if (!state || attrib >= CHAR_ATTRIBS || !RankFits(baseValue)) {
        Drop("OnSet", agent, attrib, baseValue);
        return;
    }
    // Listed before the refresh, which then decides whether a zero record may stay.
    Show(state, attrib);
    SetRecord(state, attrib, baseValue, (i32)value);
    BroadcastRecord(state, attrib);
    Refresh(state);
}

void CharCliAttribOnAck(u32 agent, u32 sequence) {
    AttribState* state = Find(agent);
    if (!state)
        return;
    // Acknowledgements must come in the order of sending, so only the oldest mod matches: with 3
    // and 4 waiting, an acknowledgement of 4 is logged and dropped.
    if (!state->mods.Count() || state->mods[0].sequence != sequence) {
        Drop("OnAck", agent, sequence, state->mods.Count() ? state->mods[0].sequence : 0);
        return;
    }
    // Copied, because closing the gap below overwrites entry 0 while the sequence is still needed
    // at the end.
    const AttribMod mod = state->mods[0];
    Undo(state, mod);
    // The rank went back: its costs follow it until the server's value comes.
    ComputeCosts(state, &state->attrib[mod.attrib]);
    for (u32 i = 0; i + 1 < state->mods.Count(); ++i)
        state->mods[i] = state->mods[i + 1];
    state->mods.Shrink(state->mods.Count() - 1);
    state->freeSequences.Add(mod.sequence);
}

void CharCliAttribIncrease(u32 agent, u32 attrib) {
    AttribState* state = Require(agent);
    ASSERTMSG(attrib < arrsize(state->attrib), "attrib < arrsize(attribState->attrib)");
    AttribRecord& record = state->attrib[attrib];
    // A cost of zero or less means that no raise is possible, and a cost above the points left
    // cannot be paid. Both end the call without a message.
    if (record.raiseCost <= 0 || record.raiseCost > state->attribPointsAvail)
        return;
    const u32 sequence = NewSequence(state);
    // Uses the cost of the current rank, so this must run before ComputeCosts moves on to the next
    // one. With a cost of 3 and 10 points, 7 are left and the rank goes up by one.
    Apply(state, &state->mods.Add({sequence, attrib, 1, -record.raiseCost}));
    ComputeCosts(state, &record);
    BroadcastRecord(state, attrib);
    CharMsgSendAttribIncrease(agent, sequence, attrib);
}

void CharCliAttribDecrease(u32 agent, u32 attrib) {
    AttribState* state = Require(agent);
    ASSERTMSG(attrib < arrsize(state->attrib), "attrib < arrsize(attribState->attrib)");
    AttribRecord& record = state->attrib[attrib];
    // At rank 0 there is nothing to give back, so nothing is queued or sent.
    if (!record.baseValue)
        return;
    const u32 sequence = NewSequence(state);
    Apply(state, &state->mods.Add({sequence, attrib, -1, record.refundCost}));
    ComputeCosts(state, &record);
    BroadcastRecord(state, attrib);
    CharMsgSendAttribDecrease(agent, sequence, attrib);
}

// Changes nothing locally and queues no mod: the store follows only when the server reports new
// values.
void CharCliAttribSendSet(u32 agent, u32 count, const u32* ids, const u32* values) {
    Require(agent);
    CharMsgSendAttribSet(agent, count, ids, values);
}

// What is shown depends on professions and chapter masks, which live outside this store, so call
// this after one of them changes.
void CharCliAttribRefresh(u32 agent) {
    Refresh(Require(agent));
}

void CharCliAttribRemove(u32 agent) {
    TGrowArray<AttribState>& store = Store();
    const u32 index = LowerBound(store, agent);
    if (index >= store.Count() || store[index].agent != agent)
        return;
    // Closes the gap by moving later states down one place, which keeps the store sorted.
    for (u32 i = index; i + 1 < store.Count(); ++i)
        store[i] = std::move(store[i + 1]);
    store.Shrink(store.Count() - 1);
}

void CharCliAttribClear() {
    CharCliTableFree(&Store(), AttribStateFree);
}

// The record includes changes still waiting for the server. The pointer is good only until a state
// is created or removed.
const AttribRecord* CharCliAttribGetRecord(u32 agent, u32 attrib) {
    const AttribState* state = Require(agent);
    ASSERTMSG(attrib < arrsize(state->attrib), "attrib < arrsize(attribState->attrib)");
    return &state->attrib[attrib];
}

// Start the iterator at 0; null marks the end. The attributes come in ascending order. The
// iterator is a position in the shown list, so a refresh between calls can skip or repeat entries.
const AttribRecord* CharCliAttribEnum(u32 agent, u32* iterator) {
    const AttribState* state = Require(agent);
    if (*iterator >= state->shownAttribs.Count())
        return nullptr;
    return &state->attrib[state->shownAttribs[(*iterator)++]];
}

// Points spent on waiting raises are already taken off.
i32 CharCliAttribGetPointsAvail(u32 agent) {
    return Require(agent)->attribPointsAvail;
}

u32 CharCliAttribGetExtra(u32 agent) {
    return Require(agent)->attribExtra;
}

bool CharCliAttribHasState(u32 agent) {
    return Find(agent) != nullptr;
}

void CharCliOnAttribMsg54(u32 agent, u32 sequence) {
    CharCliAttribOnAck(agent, sequence);
}

void CharCliOnAttribMsg55(u32 agent, u32 pointsAvail, u32 extra) {
    CharCliAttribOnCreate(agent, pointsAvail, extra);
}

void CharCliOnAttribMsg56(u32 agent, u32 points) {
    CharCliAttribOnPointsAvail(agent, points);
}

void CharCliOnAttribMsg57(u32 agent, u32 value) {
    CharCliAttribOnExtra(agent, value);
}

void CharCliOnAttribMsg58(u32 agent, u32 count, const u32* words) {
    // The words are three runs of equal length: ids, base values, values. With 6 words, ids are
    // words 0 and 1, base values 2 and 3, values 4 and 5. One or two words left over are ignored.
    const u32 third = count / 3;
    CharCliAttribOnSetAll(agent, third, words, words + third, words + 2 * third);
}

void CharCliOnAttribMsg59(u32 agent, u32 attrib, u32 baseValue, u32 value) {
    CharCliAttribOnSet(agent, attrib, baseValue, value);
}
