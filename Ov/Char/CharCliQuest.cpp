// The quest log, the done quests, the mission objectives, the notes, the
// rewards, the compass, the per-agent values and the unlocks: what the game
// server tells about them, and the queries the UI reads them with.
#include "CharCliContext.h"
#include "CharCliSorted.h"
#include "CharCliQuest.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"

namespace {

// Applies quest, objective, reward and unlock messages to the shared CharCliContext and lets the
// UI read the result back. A handler finds or inserts its entry, changes it and then broadcasts,
// so a receiver that queries during the broadcast sees the new state. Quests and objectives sit in
// arrays sorted by id, which the lookups search and the inserts keep in order. Finished quests and
// unlocks are bit sets that the server can replace whole or extend bit by bit. This empty string
// stands in for missing texts.
const wchar s_empty[] = u"";

// Stored texts can be null; passing them through here means the UI receives a string it can read
// without a test.
const wchar* Text(const wchar* text) {
    return text ? text : s_empty;
}

u32 QuestKey(const Challenge& quest) {
    return quest.quest;
}
u32 ObjectiveKey(const Objective& objective) {
    return objective.id;
}

// The lower bound is only the first quest not below the wanted one, so the number must be compared
// too. In 3, 7, 9 a search for 8 stops at 9 and has to give null.
Challenge* QuestFind(CharCliContext* context, u32 quest) {
    const u32 at = CharSortedLowerBound(context->challengeSortArray, quest, QuestKey);
    if (at < context->challengeSortArray.Count() && context->challengeSortArray[at].quest == quest)
        return &context->challengeSortArray[at];
    return nullptr;
}

// A new entry takes flags and has no marker.
Challenge* QuestFindOrInsert(CharCliContext* context, u32 quest, u32 flags) {
    const u32 at = CharSortedLowerBound(context->challengeSortArray, quest, QuestKey);
    // An existing entry is returned as it is and the flags argument is ignored. A caller that
    // wants new flags on it must set them itself, as CharCliOnQuestCreate does.
    if (at < context->challengeSortArray.Count() && context->challengeSortArray[at].quest == quest)
        return &context->challengeSortArray[at];
    Challenge entry{};
    entry.quest = quest;
    entry.flags = flags;
    entry.marker = CharPointNone();
    entry.mapId = CHAR_MAP_NONE;
    // Inserting at the lower bound keeps the array sorted. The entry is then taken from the array
    // again, since the local one is only a copy.
    context->challengeSortArray.Insert(at, entry);
    return &context->challengeSortArray[at];
}

// Messages about a quest the log does not hold are dropped.
Challenge* QuestFindFromServer(CharCliContext* context, u32 quest, u32 msgId) {
    // The message number is used for the log line only. Callers must return on null.
    Challenge* entry = QuestFind(context, quest);
    if (!entry)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message %u names quest %u, not in the log; dropped",
                         msgId, quest);
    return entry;
}

// The notice is a local copy of the quest's fields, so it must be built after the entry is
// changed, and receivers may not keep its address.
void QuestNotify(u32 msgId, const Challenge& quest) {
    const CharQuestNotice notice{quest.quest, quest.marker, quest.mapId, quest.flags};
    CharCliBroadcast(msgId, &notice);
}

void QuestSetMarker(Challenge* quest, const MapPoint* marker, u32 mapId) {
    quest->marker = *marker;
    quest->mapId = mapId;
}

Objective* ObjectiveFind(CharCliContext* context, u32 id) {
    const u32 at = CharSortedLowerBound(context->objectives, id, ObjectiveKey);
    if (at < context->objectives.Count() && context->objectives[at].id == id)
        return &context->objectives[at];
    return nullptr;
}

void ReplaceBits(CBitArray* bits, u32 count, const u32* words) {
    // Emptied first so that old bits beyond the new length do not survive. The count is in words:
    // 3 words are passed on as 12 bytes, and a count of 0 leaves the set empty.
    bits->Shrink(0);
    if (count)
        bits->SetBytes(words, count * (u32)sizeof(u32));
}

void RewardBroadcast(u32 msgId, u32 value1, u32 value2, u32 value3) {
    // The second and third values swap places: 10, 20, 30 is sent as 4, 10, 30, 20. Receivers
    // depend on this layout, which CharCliOnFlagBit uses too.
    const CharRewardValues values{{4, value1, value3, value2}};
    // When all three values are zero the notice goes out with a count of 0 and a null pointer, so
    // receivers must look at the count first.
    const bool present = value1 || value2 || value3;
    const CharRewardNotice notice{0, present ? 1u : 0u, present ? &values : nullptr};
    CharCliBroadcast(msgId, &notice);
}

}  // namespace

// Server bit ids past the limit would grow an array without bound.
bool CharCliBitFromServer(u32 bit, u32 msgId) {
    // The limit itself is already out of range. Callers skip only the bit when this returns false;
    // the message number serves the log.
    if (bit < CHARCLI_BIT_LIMIT)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message %u sets bit %u, past %u; dropped", msgId, bit,
                     CHARCLI_BIT_LIMIT);
    return false;
}

// --- Quests ---

void CharCliOnQuestAdd(u32 quest, const MapPoint* marker, u32 mapId, u32 flags, const wchar* name,
                       const wchar* name2, const wchar* name3, u32 value) {
    CharCliContext* context = CharCliGetContext();
    // The flags reach only a new entry here. A quest already in the log keeps its own, including
    // the mark that its description has come.
    Challenge* entry = QuestFindOrInsert(context, quest, flags);
    CharCliStrReplace(&entry->name, name);
    CharCliStrReplace(&entry->name2, name2);
    QuestSetMarker(entry, marker, mapId);
    CharCliStrReplace(&entry->name3, name3);
    entry->value = value;
    // An added quest becomes the active one at once, unlike one that comes through
    // CharCliOnQuestCreate.
    context->activeChallenge = quest;
    QuestNotify(CHAR_UI_QUEST_ADD, *entry);
}

void CharCliOnQuestCreate(u32 quest, u32 flags, const wchar* name, const wchar* name2, const wchar* name3,
                          u32 value) {
    // The description comes with its own message; a quest cannot be made
    // with it.
    if (flags & CHAR_CHALLENGE_FLAG_DESC_FILLED) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: quest %u made with flags 0x%x; dropped", quest,
                         flags);
        return;
    }
    CharCliContext* context = CharCliGetContext();
    Challenge* entry = QuestFindOrInsert(context, quest, flags);
    // For a quest already in the log this also drops the description mark, so CharCliQuestGetDesc
    // answers 0 until a new description arrives. The marker is reset below as well.
    entry->flags = flags;
    CharCliStrReplace(&entry->name, name);
    CharCliStrReplace(&entry->name2, name2);
    CharCliStrReplace(&entry->name3, name3);
    entry->value = value;
    entry->marker = CharPointNone();
    entry->mapId = CHAR_MAP_NONE;
    QuestNotify(CHAR_UI_QUEST_ADD, *entry);
}

void CharCliOnQuestDesc(u32 quest, const wchar* description, const wchar* objectiveText) {
    Challenge* entry = QuestFindFromServer(CharCliGetContext(), quest, 76);
    if (!entry)
        return;
    // This flag opens the quest to CharCliOnQuestObjective and CharCliQuestGetDesc, which both
    // turn away a quest without it.
    entry->flags |= CHAR_CHALLENGE_FLAG_DESC_FILLED;
    CharCliStrReplace(&entry->description, description);
    CharCliStrReplace(&entry->objectiveText, objectiveText);
    QuestNotify(CHAR_UI_QUEST_DESC, *entry);
}

void CharCliOnQuestObjective(u32 quest, const wchar* objectiveText) {
    Challenge* entry = QuestFindFromServer(CharCliGetContext(), quest, 84);
    // An objective text that comes before the description is dropped without a log line.
    if (!entry || !(entry->flags & CHAR_CHALLENGE_FLAG_DESC_FILLED))
        return;
    CharCliStrReplace(&entry->objectiveText, objectiveText);
    QuestNotify(CHAR_UI_QUEST_DESC, *entry);
}

void CharCliOnQuestMarkerInit(u32 quest, const MapPoint* marker, u32 mapId) {
    Challenge* entry = QuestFindFromServer(CharCliGetContext(), quest, 77);
    if (!entry)
        return;
    entry->flags |= CHAR_CHALLENGE_FLAG_MARKER;
    QuestSetMarker(entry, marker, mapId);
    QuestNotify(CHAR_UI_QUEST_MARKER_INIT, *entry);
}

void CharCliOnQuestMarker(u32 quest, const MapPoint* marker, u32 mapId) {
    CharCliContext* context = CharCliGetContext();
    Challenge* entry = QuestFindFromServer(context, quest, 81);
    if (!entry)
        return;
    QuestSetMarker(entry, marker, mapId);
    // The marker is stored for whichever quest was named, but the UI hears of it only when that
    // quest is active.
    if (context->activeChallenge == quest)
        QuestNotify(CHAR_UI_QUEST_MARKER, *entry);
}

void CharCliOnQuestActive(u32 quest, const MapPoint* marker, u32 mapId) {
    CharCliContext* context = CharCliGetContext();
    Challenge* entry = QuestFindFromServer(context, quest, 83);
    if (!entry)
        return;
    QuestSetMarker(entry, marker, mapId);
    // Set before the broadcast, so a receiver that calls CharCliQuestGetActive already gets this
    // quest.
    context->activeChallenge = quest;
    QuestNotify(CHAR_UI_QUEST_ACTIVE, *entry);
}

void CharCliOnQuestRemove(u32 quest) {
    CharCliContext* context = CharCliGetContext();
    if (Challenge* entry = QuestFind(context, quest)) {
        // Must run before the shift, which overwrites this slot and with it the pointers to the
        // quest's texts.
        ChallengeFree(entry);
        const u32 at = (u32)(entry - context->challengeSortArray.Ptr());
        const u32 count = context->challengeSortArray.Count();
        // Closes the gap in order: with 4 quests and the second removed, the third and fourth move
        // down and the count becomes 3.
        for (u32 i = at; i + 1 < count; ++i)
            context->challengeSortArray[i] = context->challengeSortArray[i + 1];
        context->challengeSortArray.Shrink(count - 1);
        if (context->activeChallenge == quest)
            context->activeChallenge = 0;
    }
    // Sent even when the quest was not in the log. The payload is the address of the local
    // parameter, so it holds only during the call.
    CharCliBroadcast(CHAR_UI_QUEST_REMOVE, &quest);
}

void CharCliOnQuestDone(u32 quest) {
    // The bit is lost past the limit; the quest still leaves the log.
    if (CharCliBitFromServer(quest, 74))
        CharCliGetContext()->doneChallengeBits.SetBit(quest);
    CharCliOnQuestRemove(quest);
}

void CharCliOnQuestDoneBits(u32 count, const u32* words) {
    ReplaceBits(&CharCliGetContext()->doneChallengeBits, count, words);
}

void CharCliOnQuestReward(u32 value1, u32 value2, u32 value3) {
    RewardBroadcast(CHAR_UI_QUEST_REWARD, value1, value2, value3);
}

void CharCliOnQuestRewardAlt(u32 value1, u32 value2, u32 value3) {
    RewardBroadcast(CHAR_UI_QUEST_REWARD_ALT, value1, value2, value3);
}

// --- Objectives ---

void CharCliOnObjectiveAdd(u32 id, u32 value, const wchar* text) {
    CharCliContext* context = CharCliGetContext();
    const u32 at = CharSortedLowerBound(context->objectives, id, ObjectiveKey);
    // A repeated id is ignored: the first text and value stay and nothing is broadcast.
    if (at < context->objectives.Count() && context->objectives[at].id == id)
        return;
    // The text starts as null, so the replace call below finds no earlier string in the new entry.
    Objective entry{id, nullptr, value};
    CharCliStrReplace(&entry.text, text);
    context->objectives.Insert(at, entry);
    const CharObjectiveNotice notice{id, value, Text(entry.text)};
    CharCliBroadcast(CHAR_UI_OBJECTIVE_ADD, &notice);
}

void CharCliOnObjectiveDone(u32 id) {
    Objective* entry = ObjectiveFind(CharCliGetContext(), id);
    if (!entry)
        return;
    // Marks the objective in its value and keeps the other bits: 1 becomes 3. A second message
    // leaves the value alone but is broadcast again.
    entry->value |= 2;
    CharCliBroadcast(CHAR_UI_OBJECTIVE_DONE, &id);
}

void CharCliOnObjectiveText(u32 id, const wchar* text) {
    Objective* entry = ObjectiveFind(CharCliGetContext(), id);
    if (!entry)
        return;
    CharCliStrReplace(&entry->text, text);
    CharCliBroadcast(CHAR_UI_OBJECTIVE_TEXT, &id);
}

// Clears the notes, the objectives and the move target, then tells the UI with an empty message.
// The quest log, the done quests and the unlocks stay.
void CharCliOnStateReset() {
    CharCliContext* context = CharCliGetContext();
    CharCliTableFree(&context->noteList, NoteFree);
    CharCliTableFree(&context->objectives, ObjectiveFree);
    context->moveTarget = CharVecNone();
    context->moveTargetSequence = 0;
    context->moveTargetPtr = nullptr;
    CharCliBroadcast(CHAR_UI_STATE_RESET, nullptr);
}

// --- Per-agent values and unlocks ---

void CharCliOnAgentValueSet(u32 agent, u32 value) {
    CharCliContext* context = CharCliGetContext();
    for (AgentValue& record : context->agentValues) {
        if (record.agent == agent)
            record.value = value;
    }
    context->agentValues.Add({agent, value});
    const u32 notice[2] = {agent, value};
    CharCliBroadcast(CHAR_UI_AGENT_VALUE, notice);
}

// Replaces the whole set, so bits that CharCliOnFlagBit set earlier are lost unless the new words
// contain them.
void CharCliOnFlagBits(u32 count, const u32* words) {
    ReplaceBits(&CharCliGetContext()->unlockBits, count, words);
}

void CharCliOnFlagBit(u32 bit, u32 value1, u32 value2) {
    if (!CharCliBitFromServer(bit, 251))
        return;
    CharCliGetContext()->unlockBits.SetBit(bit);
    // Same layout as in RewardBroadcast, with a fixed 0 in third place. The notice is marked as
    // present even when both values are zero.
    const CharRewardValues values{{4, value1, 0, value2}};
    const CharRewardNotice notice{0, 1, &values};
    CharCliBroadcast(CHAR_UI_FLAG_BIT, &notice);
}

// --- Queries ---

u32 CharCliQuestLogEnum(u32* iterator) {
    const CharCliContext* context = CharCliGetContext();
    // The end has its own marker value. Removing a quest during the walk shifts the rest: in 3, 7,
    // 9, removing 3 after it was returned makes the next call give 9 and skip 7.
    if (*iterator >= context->challengeSortArray.Count())
        return CHAR_ENUM_END;
    return context->challengeSortArray[(*iterator)++].quest;
}

void CharCliQuestGetInfo(u32 quest, CharQuestInfo* info) {
    const Challenge* ptr = QuestFind(CharCliGetContext(), quest);
    // The quest has to be in the log, so pass a number that came from the enumeration or a notice.
    // The texts handed out belong to the log entry and must not be freed or kept.
    ASSERTMSG(ptr, "ptr");
    *info = {Text(ptr->name), Text(ptr->name2), ptr->flags};
}

int CharCliQuestGetDesc(u32 quest, CharQuestDesc* desc) {
    const Challenge* ptr = QuestFind(CharCliGetContext(), quest);
    ASSERTMSG(ptr, "ptr");
    // Without a description the function returns 0 and leaves desc unwritten.
    if (!(ptr->flags & CHAR_CHALLENGE_FLAG_DESC_FILLED))
        return 0;
    *desc = {Text(ptr->description), Text(ptr->objectiveText), Text(ptr->name3), ptr->value};
    return 1;
}

int CharCliQuestGetActive(u32* quest, MapPoint* marker, u32* mapId) {
    CharCliContext* context = CharCliGetContext();
    // The active number may have no entry in the log. The outputs then get 0, no point and no map,
    // and the result is 0. Each output pointer may be null when the caller does not want that
    // value.
    const Challenge* entry = QuestFind(context, context->activeChallenge);
    if (quest)
        *quest = entry ? entry->quest : 0;
    if (marker)
        *marker = entry ? entry->marker : CharPointNone();
    if (mapId)
        *mapId = entry ? entry->mapId : CHAR_MAP_NONE;
    return entry ? 1 : 0;
}

const CBitArray* CharCliGetDoneQuestBits() {
    return &CharCliGetContext()->doneChallengeBits;
}

u32 CharCliObjectiveEnum(u32* iterator) {
    const CharCliContext* context = CharCliGetContext();
    if (*iterator >= context->objectives.Count())
        return CHAR_ENUM_END;
    return context->objectives[(*iterator)++].id;
}

void CharCliObjectiveGet(u32 objective, CharObjectiveInfo* info) {
    const Objective* ptr = ObjectiveFind(CharCliGetContext(), objective);
    ASSERTMSG(ptr, "ptr");
    *info = {Text(ptr->text), ptr->value};
}

int CharCliNoteEnum(u32* iterator, CharNoteInfo* info) {
    const CharCliContext* context = CharCliGetContext();
    // At the end info is cleared as well, so it does not keep the previous note's text pointer.
    if (*iterator >= context->noteList.Count()) {
        *info = {};
        return 0;
    }
    const Note& note = context->noteList[(*iterator)++];
    *info = {Text(note.text), note.value};
    return 1;
}

const CBitArray* CharCliGetUnlockBits() {
    return &CharCliGetContext()->unlockBits;
}

u32 CharCliAgentGetValue(u32 agent) {
    for (const AgentValue& record : CharCliGetContext()->agentValues) {
        if (record.agent == agent)
            return record.value;
    }
    // An agent without a stored value reads as 0, the same as one whose value is 0.
    return 0;
}
