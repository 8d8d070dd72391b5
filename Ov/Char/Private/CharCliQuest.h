// Inside the character client: the receivers of the game server's quest,
// objective, note, reward, map, location-bit and marker messages, and the
// payloads of the UI messages they broadcast.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Ov/Char/Char.h"

// Bit arrays indexed by a server id (done quests, location bits, unlocks) grow
// only below this bit.
constexpr u32 CHARCLI_BIT_LIMIT = 65536;
// The explored map's coded data and its size.
constexpr u32 CHARCLI_MAP_DATA_LIMIT = 1024 * 1024;
constexpr u32 CHARCLI_MAP_DIM_LIMIT = 4096;
// Explored-map rows per coded band.
constexpr u32 CHARCLI_MAP_BAND_ROWS = 16;

struct RewardRecord;

// True for a bit a server message may set; else logs and drops the message.
bool CharCliBitFromServer(u32 bit, u32 msgId);

// --- UI payloads ---

struct CharQuestNotice {
    u32 quest;
    MapPoint marker;
    u32 mapId;
    u32 flags;
};
struct CharRewardValues {
    u32 words[4];  // word 0 is 4
};
struct CharRewardNotice {
    u32 zero;
    u32 present;
    const CharRewardValues* values;  // null when not present
};
struct CharObjectiveNotice {
    u32 id;
    u32 value;
    const wchar* text;
};
// One word array of a decoded message: its size in bytes and its words.
struct CharWordList {
    u32 bytes;
    const u32* words;
};

// --- Quests ---

void CharCliOnQuestAdd(u32 quest, const MapPoint* marker, u32 mapId, u32 flags, const wchar* name,
                       const wchar* name2, const wchar* name3, u32 value);
void CharCliOnQuestCreate(u32 quest, u32 flags, const wchar* name, const wchar* name2, const wchar* name3,
                          u32 value);
void CharCliOnQuestDesc(u32 quest, const wchar* description, const wchar* objectiveText);
void CharCliOnQuestObjective(u32 quest, const wchar* objectiveText);
void CharCliOnQuestMarkerInit(u32 quest, const MapPoint* marker, u32 mapId);
void CharCliOnQuestMarker(u32 quest, const MapPoint* marker, u32 mapId);
void CharCliOnQuestActive(u32 quest, const MapPoint* marker, u32 mapId);
void CharCliOnQuestRemove(u32 quest);
void CharCliOnQuestDone(u32 quest);
void CharCliOnQuestDoneBits(u32 count, const u32* words);
void CharCliOnQuestReward(u32 value1, u32 value2, u32 value3);
void CharCliOnQuestRewardAlt(u32 value1, u32 value2, u32 value3);

// --- Objectives, per-agent values and unlocks ---

void CharCliOnObjectiveAdd(u32 id, u32 value, const wchar* text);
void CharCliOnObjectiveDone(u32 id);
void CharCliOnObjectiveText(u32 id, const wchar* text);
void CharCliOnStateReset();
void CharCliOnAgentValueSet(u32 agent, u32 value);
void CharCliOnFlagBits(u32 count, const u32* words);
void CharCliOnFlagBit(u32 bit, u32 value1, u32 value2);

// --- The explored map, location bits, flag point and markers ---

void CharCliOnMapInitBegin(u32 x, u32 y, u32 bytes);
void CharCliOnMapInitData(u32 count, const u32* words);
void CharCliOnMapMark(u32 x, u32 y);
// The first and second array of mapLocBits, of mapLocBitsAlt, then mapLocBitsExtra.
void CharCliOnMapBitsLoad(const CharWordList lists[5]);
void CharCliOnMapBitsSet(u32 bit, u32 flags);
void CharCliOnMapBitSet(u32 bit, u32 value);
void CharCliOnFlagPoint(const MapPoint* point);
void CharCliOnMarkerDefine(u32 markerId, const MapPoint* point, u32 value, u32 word1, u32 word2,
                           const wchar* name);
void CharCliOnMarkerRemove(u32 markerId);
void CharCliOnMarkerByte(u32 markerId, u32 value);
void CharCliOnMarkerWord(u32 markerId, u32 value);

// Decodes the run-length coded bands of an explored map width x height cells
// (width a multiple of 32) into words (width x height / 32 of them, cleared by
// the caller). Any bytes are safe.
void CharCliMapDecode(const u8* data, u32 bytes, u32 width, u32 height, u32* words);
