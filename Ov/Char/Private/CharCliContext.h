// Inside the character client: the per-thread context in property slot 11
// and the records it holds.
#pragma once

#include "CharCliAttrib.h"
#include "CharCliBuff.h"
#include "CharCliChar.h"
#include "CharCliHero.h"
#include "CharCliMorale.h"
#include "CharCliPet.h"
#include "CharCliScore.h"
#include "CharCliSkill.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlBitArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Char/Char.h"

// Direct tables grow to an id the server names; larger ids are dropped before
// growing.
constexpr u32 CHARCLI_AGENT_LIMIT = 65536;
constexpr u32 CHARCLI_TABLE_LIMIT = 4096;

constexpr u32 CHAR_STATS = 15;
constexpr u32 CHAR_STATS_VIS = 8;
constexpr u32 CHAR_POOLS = 3;
enum : u32 {
    CHAR_POOL_FIRST = 0,
    CHAR_POOL_SECOND = 1,
    CHAR_POOL_THIRD = 2,
};
constexpr u32 CHAR_PENDING_EFFECT_WORDS = 5;
enum : u32 { CHAR_CLIENT_FLAG_SYNTH = 0x2 };
enum : u32 {
    CHAR_CHALLENGE_FLAG_DESC_FILLED = 0x1,
    CHAR_CHALLENGE_FLAG_MARKER = 0x2,
};
enum : u32 { CHAR_EFFECT_FLAG_DEAD = 0x10 };

// The name is owned.
using AcctNameData = CharAcctNameData;

// Only the first four words are set.
struct RewardRecord {
    u32 words[8];
};

struct AgentPools {
    CharPool pool[CHAR_POOLS];
    u32 effectFlags;
};

struct Display {
    u32 agent;
    u32 owner;
    CharClassId classId;  // a monster class
};

struct Note {
    u32 value;
    wchar* text;  // owned
};

struct Challenge {
    u32 quest;
    u32 flags;
    wchar* name;   // owned, as the three names and the two texts below
    wchar* name2;
    wchar* name3;
    u32 value;
    MapPoint marker;
    u32 mapId;
    wchar* description;
    wchar* objectiveText;
};

struct Objective {
    u32 id;
    wchar* text;  // owned
    u32 value;
};

struct AgentValue {
    u32 agent;
    u32 value;
};

struct CharStat {
    u32 value;
    u32 shownValue;  // what the UI reads; catches up with value
};

struct AgentRecord {
    u32 compositeId;
    u32 parts[5];
    u32 colours[5];
    u32 classValue;
    u32 modelValue;
    wchar* name;  // owned
};

struct Marker {
    u32 id;
    MapPoint point;
    u32 values[3];
    u32 extra;
    wchar* name;  // owned
};

constexpr u32 NPC_CLASS_MODEL_FILES = 8;
struct NpcClass {
    u32 words[8];  // word 4: the class flags
    wchar* name;   // owned
    TArray<u32> modelFiles;
};

constexpr u32 PLAYER_DATA_WORDS = 8;
struct PlayerRecord {
    u32 agent;  // 0 while the player has none
    u32 data[PLAYER_DATA_WORDS];
    wchar* displayName;  // owned, as rawName
    wchar* rawName;
    u32 link;  // the player this one is linked to, 0 = none
    u32 title;
    u32 flags;
    PlayerLinkList linkList;
};

struct Title {
    u32 data[9];  // data[1]: the current value
    wchar* names[2];  // owned
};

struct TitleTrack {
    u32 id;
    u32 max;
    wchar* name;  // owned
};

// Each free function releases what its record owns and leaves it zeroed.
inline void AcctNameDataFree(AcctNameData* record) {
    MemFree(record->name);
    *record = AcctNameData{};
}
inline void NoteFree(Note* note) {
    MemFree(note->text);
    *note = Note{};
}
inline void ChallengeFree(Challenge* quest) {
    for (wchar* text : {quest->name, quest->name2, quest->name3, quest->description, quest->objectiveText})
        MemFree(text);
    *quest = Challenge{};
}
inline void ObjectiveFree(Objective* objective) {
    MemFree(objective->text);
    *objective = Objective{};
}
inline void AgentRecordFree(AgentRecord* record) {
    MemFree(record->name);
    *record = AgentRecord{};
}
inline void MarkerFree(Marker* marker) {
    MemFree(marker->name);
    *marker = Marker{};
}
inline void NpcClassFree(NpcClass* npcClass) {
    MemFree(npcClass->name);
    *npcClass = NpcClass{};
}
inline void PlayerRecordFree(PlayerRecord* player) {
    MemFree(player->displayName);
    MemFree(player->rawName);
    *player = PlayerRecord{};
}
inline void TitleFree(Title* title) {
    MemFree(title->names[0]);
    MemFree(title->names[1]);
    *title = Title{};
}
inline void TitleTrackFree(TitleTrack* track) {
    MemFree(track->name);
    *track = TitleTrack{};
}

// Frees what every record of a table owns, then the table's storage.
template <class T>
void CharCliTableFree(TGrowArray<T>* table, void (*freeRecord)(T*)) {
    for (T& record : *table)
        freeRecord(&record);
    table->Clear();
}

// Made by value-initialisation, which zeroes every member that has no step or
// point of its own.
class CharCliContext {
public:
    CharCliContext() = default;
    CharCliContext(const CharCliContext&) = delete;
    CharCliContext& operator=(const CharCliContext&) = delete;

    AcctNameData* acctNameData;  // owned, made with new
    TGrowArray<wchar> pendingCodedText{128};
    TGrowArray<wchar> pendingDialogText{128};
    TGrowArray<u32> accumIntList[2] = {TGrowArray<u32>(64), TGrowArray<u32>(64)};
    TArray<u8> accumMapInitData;
    CharMapDims accumMapInitDims;
    u32 accumMapInitOffset;
    TGrowArray<RewardRecord> pendingRewardList{8};
    TGrowArray<u32> scoreList{64};
    TGrowArray<AgentPools> agentPools{4};  // by agent
    TGrowArray<Display> displays{21};      // by agent
    MapPoint flagPoint = CharPointNone();
    u32 playerFaded = 0;  // the camera's word; kept between maps
    TGrowArray<AttribState> attribStore{1};  // by agent
    LIST_DECLARE(ChCliChar, m_link) charList;
    TGrowArray<Note> noteList{32};
    TGrowArray<BuffState> buffStates{7};  // by agent
    CBitArray doneChallengeBits;
    u32 activeChallenge;
    TGrowArray<Challenge> challengeSortArray{4};  // by quest
    u32 clientFlags;
    TGrowArray<u32> preloadFileIds{64};
    u32 pendingEffect[CHAR_PENDING_EFFECT_WORDS];
    TGrowArray<Objective> objectives{21};  // by id
    TGrowArray<u32> henchmanAgents{64};
    ChCliHero heroTable;
    CBitArray mapBits;
    CharMapDims mapDims;
    TGrowArray<AgentValue> agentValues{32};
    CBitArray mapLocBits[2];
    CBitArray mapLocBitsAlt[2];
    CBitArray mapLocBitsExtra;
    MoraleTable moraleTable;
    u32 agentEventValue10;
    ChCliObserver observer;
    u32 pendingStat;
    u32 controlledPlayer;
    ChCliChar* playerControlledChar;  // not owned
    u32 partyMode;
    u32 contextWord124;
    u32 contextWord125;
    wchar* playerNameOverride;  // owned
    Vec2 moveTarget = CharVecNone();
    u32 moveTargetSequence;  // cleared with moveTarget
    const void* moveTargetPtr;
    u32 agentEvent64;
    u32 playerTeamToken;
    TGrowArray<Pet> petTable{9};                           // by agent
    TGrowArray<ProfessionEntry> professionSortArray{12};  // by agent
    ChCliScore scoreData;
    TGrowArray<u32> skillAdrenalineUpdateArray{64};
    TGrowArray<HotKeyState> hotKeyStates{1};  // by agent
    SkillInventory skillInventory;
    TGrowArray<HSound> sounds{64};
    CharStat stat[CHAR_STATS];
    u32 statA, statB, statC, statD;
    u32 statVisBits;
    TGrowArray<AgentRecord> agentRecords{4};  // by agent
    TGrowArray<Marker> markers{6};            // by marker id
    TGrowArray<NpcClass> npcClasses{5};       // by class number
    TGrowArray<PlayerRecord> playerRecords{3};  // by player number
    TGrowArray<Title> titles{5};              // by title id
    TGrowArray<TitleTrack> titleTracks{21};   // by index
    CBitArray unlockBits;
    u32 effectValueA, effectValueB;
};

// The calling thread's context; a thread without one is a broken caller.
CharCliContext* CharCliGetContext();

// Registers the context's create and destroy procedures for slot 11.
void CharCliContextStaticInit();

// Empties what belongs to the map left behind; keeps what lasts the session
// (explored map, location bits, done quests, score history, title tracks,
// unlocks and the character objects).
void CharCliContextReset(CharCliContext* context);

// The record at index of a direct table, or null past its end.
template <class T>
T* CharCliDirectFind(TGrowArray<T>* table, u32 index) {
    return index < table->Count() ? table->Ptr() + index : nullptr;
}
// The record at index, growing the table to index + 1 with zeroed records.
// Callers drop ids from the server at limit or above first.
template <class T>
T* CharCliDirectGrow(TGrowArray<T>* table, u32 index, u32 limit) {
    ASSERTMSG(index < limit, "index < limit");
    if (index >= table->Count())
        table->SetCount(index + 1);
    return table->Ptr() + index;
}

// An agent id from server message msgId that a direct table may grow to;
// larger ones are logged.
bool CharCliAgentInRange(u32 msgId, u32 agent);
// The agent's pools or record, grown to it; null (logged) past the limit.
AgentPools* CharCliAgentPoolsGrow(u32 msgId, u32 agent);
AgentRecord* CharCliAgentRecordGrow(u32 msgId, u32 agent);

// Replaces an owned wide string with a copy of text; an empty or null text
// frees it.
void CharCliStrReplace(wchar** owned, const wchar* text);

// Sends the UI message to every frame.
void CharCliBroadcast(u32 msgId, const void* msg);
// No move target, as before the first.
void CharCliClearMoveTarget(CharCliContext* context);
