// The mission client's record: the map and its kind, the district, the
// player's id and rights there, the chapter masks, and their getters.
#include "MissionContext.h"

#include <cstring>

#include <span>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "MissionParts.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// A computed mask uses bits 0 to 5 only, so all ones can't be mistaken for one and marks a mask
// that still has to be worked out.
constexpr u32 MASK_UNKNOWN = 0xFFFFFFFF;
constexpr u32 MAP_TYPE_GUILD_HALL_LIKE = 4;
constexpr u32 MAP_TYPE_CHAT_GAME = 6;
constexpr u32 MAP_FLAG_CHAT = 0x40000;
constexpr u32 CAMPAIGN_5 = 5;
constexpr i32 TERRITORY_INTERNATIONAL = -2;

// {game type, map type}; first match wins.
struct GameTypeRow {
    u32 gameType;
    u32 mapType;
};
// As a player's map (flag 0).
constexpr GameTypeRow PLAYER_ROWS[] = {
    {5, 1}, {5, 0}, {5, 6}, {5, 7}, {5, 15}, {15, 19}, {0, 13},
    {3, 5}, {3, 8}, {3, 9}, {3, 10}, {3, 11}, {2, 4},  {7, 12},
};
// As an outpost (flag nonzero).
constexpr GameTypeRow OUTPOST_ROWS[] = {
    {16, 20}, {6, 16}, {6, 1}, {6, 0},  {6, 6},  {6, 7},  {4, 5},  {4, 8},
    {4, 9},   {4, 11}, {1, 2}, {1, 14}, {1, 18}, {10, 3}, {8, 12},
};

// Makes the record for the property slot. The braces zero it, then the fields whose "none" isn't 0
// are set. The own map is set here and not in the reset, so it outlives a reset.
void* Create() {
    auto* context = new MissionCliContext{};
    for (u32& mask : context->chapterMask)
        mask = MASK_UNKNOWN;
    context->ownMapId = MISSION_MAP_NONE;
    context->ownMap = MISSION_MAPS;
    // The record is handed over because the slot can't hold it before Create returns. The part
    // resets that run inside must not count on MissionCliGetContext at this point.
    MissionCliContextReset(context);
    return context;
}

void Destroy(void* object) {
    delete static_cast<MissionCliContext*>(object);
}

const MissionClientData* CurrentMapData() {
    return ConstMissionGetClientData(MissionCliGetContext()->mapId);
}

// A map without data and a word that is really 0 both give 0; a caller that must tell them apart
// asks CurrentMapData. The word is used as an index unchecked, so it must be one of the table's
// word constants.
u32 CurrentMapWord(u32 word) {
    const MissionClientData* data = CurrentMapData();
    return data ? data->words[word] : 0;
}

// The shift happens in 64 bits and the narrowing after it; narrowing first would lose bits such as
// 33 and 40.
u32 Bit(u64 mask, u32 bit) {
    return (u32)(mask >> bit) & 1;
}

// Each chapter's bit is set when one of its access bits is.
void ComputeChapterMasks(MissionCliContext* context) {
    const u64 f = NetGameClientGetAccessBits(NET_ACCESS_EFFECTIVE);
    const u64 s = NetGameClientGetAccessBitsEx(NET_ACCESS_EFFECTIVE);
    // One row for each mask, one column for each of chapters 1 to 5. In the second row either of
    // two bits opens each of the first four chapters; a plain 0 is a chapter that row can't open.
    const u32 chapters[4][5] = {
        {Bit(f, 0), Bit(f, 1), Bit(f, 2), Bit(s, 17), Bit(s, 33)},
        {Bit(f, 0) | Bit(f, 3), Bit(f, 1) | Bit(f, 4), Bit(f, 2) | Bit(f, 5), Bit(s, 17) | Bit(s, 32), Bit(s, 33)},
        {Bit(f, 20), Bit(f, 21), Bit(f, 22), Bit(s, 18), 0},
        {Bit(f, 40), Bit(f, 41), Bit(f, 42), Bit(s, 18), 0},
    };
    for (u32 m = 0; m < 4; ++m) {
        u32 mask = 0;
        // With bits 0 and 2 set in f and s at 0, row 0 is {1, 0, 1, 0, 0}: 1 << 1 and 1 << 3 give
        // 0xA, and bit 0 makes it 0xB. Rows 2 and 3 stay 0.
        for (u32 chapter = 0; chapter < 5; ++chapter)
            mask |= chapters[m][chapter] << (chapter + 1);
        // Bit 0 says that some chapter is open, so it is added only to a mask that has one.
        context->chapterMask[m] = mask ? mask | 1 : 0;
    }
}

// Has the masks worked out on first use. Testing one entry is enough for a getter that reads
// others too, since creation, MissionCliResetChapterMasks and ComputeChapterMasks each write all
// four together.
MissionCliContext* ContextWithMasks(u32 index) {
    MissionCliContext* context = MissionCliGetContext();
    if (context->chapterMask[index] == MASK_UNKNOWN)
        ComputeChapterMasks(context);
    return context;
}

}  // namespace

// Callers use the result without a null check and rely on the assertion here, so the slot's
// procedures must be registered before any getter runs.
MissionCliContext* MissionCliGetContext() {
    auto* context = static_cast<MissionCliContext*>(PropGet(PROP_SLOT_MISSION));
    ASSERTMSG(context, "context");
    return context;
}

// Takes the record back to "on no map" and then resets the parts. The own map, the chapter masks,
// the player and character ids, the account name and the mission number aren't written here.
void MissionCliContextReset(MissionCliContext* context) {
    context->characterName[0] = 0;
    context->gameFlags = 0;
    context->district = -1;
    context->districtLanguage = MISSION_LANGUAGE_NONE;
    context->mapId = MISSION_MAP_NONE;
    context->map = MISSION_MAPS;
    context->playerFlags = 0;
    context->serverTimeOffset = 0;
    context->serverNumber = 0;
    MissionTeamReset();
    MissionObserveReset();
    MissionFeatReset();
    MissionTournReset();
    MissionClockReset();
}

void MissionCliContextStaticInit() {
    PropRegisterCreateProc(PROP_SLOT_MISSION, Create);
    PropRegisterDestroyProc(PROP_SLOT_MISSION, Destroy);
}

// The guard makes repeated calls harmless to the registrations: only the first one reaches them.
void MissionCliStaticInit() {
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MissionCliContextStaticInit();
    MissionManifestStaticInit(MissionCliGetMap);
}

// The same map can have two game types: map type 5 gives 3 with flag 0 and 4 with a nonzero flag.
// A map without data or without a row gives GAME_TYPES. No map type occurs twice within one table,
// so the order of rows doesn't change a result.
u32 MissionCliGetGameType(u32 mapId, u32 flag) {
    const MissionClientData* data = ConstMissionGetClientData(mapId);
    if (!data)
        return GAME_TYPES;
    const u32 mapType = data->words[CONST_MISSION_WORD_TYPE];
    // The two tables differ in length and so in array type; the span gives both branches one type
    // to loop over.
    for (const GameTypeRow& row : flag ? std::span<const GameTypeRow>(OUTPOST_ROWS) : PLAYER_ROWS) {
        if (row.mapType == mapType)
            return row.gameType;
    }
    return GAME_TYPES;
}

// These three map types have rows in OUTPOST_ROWS only, where they lead to game type 1. Asked with
// flag 0, MissionCliGetGameType would find nothing for them.
u32 MissionCliOutpostFlag(u32 mapId) {
    const MissionClientData* data = ConstMissionGetClientData(mapId);
    if (!data)
        return 0;
    const u32 type = data->words[CONST_MISSION_WORD_TYPE];
    return type == 2 || type == 14 || type == 18 ? 1 : 0;
}

u32 MissionCliGetMap() {
    return MissionCliGetContext()->map;
}

u32 MissionCliGetMapKind() {
    return MissionCliGetMap();
}

u32 MissionCliGetMapId() {
    return MissionCliGetContext()->mapId;
}

// Reads the own map's id, not the current map's, so it keeps its value through a context reset.
u32 MissionCliGetObserveMapId() {
    return MissionCliGetContext()->ownMapId;
}

u32 MissionCliGetOwnMapKind() {
    return MissionCliGetContext()->ownMap;
}

i32 MissionCliGetDistrictNumber() {
    return MissionCliGetContext()->district;
}

u32 MissionCliGetDistrictLanguage() {
    return MissionCliGetContext()->districtLanguage;
}

u32 MissionCliGetPlayerId() {
    return MissionCliGetContext()->playerId;
}

// Map ids come from servers: a map outside the table reads as type 0.
u32 MissionCliGetMapType(u32 mapId) {
    const MissionClientData* data = ConstMissionGetClientData(mapId);
    return data ? data->words[CONST_MISSION_WORD_TYPE] : 0;
}

u32 MissionCliGetMapRegion() {
    return CurrentMapWord(CONST_MISSION_WORD_WORLD);
}

u32 MissionCliGetMapFlags() {
    return CurrentMapWord(CONST_MISSION_WORD_FLAGS);
}

bool MissionCliIsMapCampaign5() {
    return CurrentMapData() && CurrentMapWord(CONST_MISSION_WORD_CHAPTER) == CAMPAIGN_5;
}

// Asks about the account's territory, whatever map the player is on; MissionCliIsMapCampaign5 asks
// about the map.
bool MissionCliIsCampaign5() {
    const i32 territory = NetGameClientGetAccountTerritory();
    return territory == 5 || territory == 6;
}

// The first test holds for any kind of map, the second only on a game map, where either the map's
// flag or its type is enough. Without map data the type and flags read 0, so only the territory
// can answer true.
bool MissionCliIsChatMap() {
    const u32 type = CurrentMapWord(CONST_MISSION_WORD_TYPE);
    if (type == MAP_TYPE_GUILD_HALL_LIKE || NetGameClientGetTerritory() == TERRITORY_INTERNATIONAL)
        return true;
    return MissionCliGetMap() == MISSION_MAP_GAME &&
           ((CurrentMapWord(CONST_MISSION_WORD_FLAGS) & MAP_FLAG_CHAT) || type == MAP_TYPE_CHAT_GAME);
}

// Reads the game flags, while MissionCliIsObserver reads the player flags; the two are separate
// bits and needn't agree.
bool MissionCliGetObserveFlag() {
    return MissionCliGetContext()->gameFlags & GAME_FLAG_OBSERVER;
}

bool MissionCliIsConnected() {
    return MissionCliGetContext()->playerFlags & PLAYER_FLAG_CONNECTED;
}

bool MissionCliHasPrivilege() {
    return MissionCliGetContext()->playerFlags & PLAYER_FLAG_PRIVILEGE;
}

bool MissionCliIsGameMaster() {
    return MissionCliGetContext()->playerFlags & PLAYER_FLAG_GAME_MASTER;
}

bool MissionCliIsObserver() {
    return MissionCliGetContext()->playerFlags & PLAYER_FLAG_OBSERVER;
}

bool MissionCliIsChangingMap() {
    return MissionCliGetContext()->gameFlags & (GAME_FLAG_CONNECTING | GAME_FLAG_REQUEST);
}

// Joins two masks: 0x3 (chapter 1) and 0x5 (chapter 2) give 0x7. ContextWithMasks has to come
// first, or the unknown mark would read as every chapter open.
u32 MissionCliGetPveChapterMask() {
    const MissionCliContext* context = ContextWithMasks(0);
    return context->chapterMask[2] | context->chapterMask[0];
}

u32 MissionCliGetChapterMask() {
    return ContextWithMasks(0)->chapterMask[0];
}

u32 MissionCliGetPvpChapterMask() {
    return ContextWithMasks(1)->chapterMask[1];
}

// Only marks the masks; the next chapter getter reads the access bits again.
void MissionCliResetChapterMasks() {
    for (u32& mask : MissionCliGetContext()->chapterMask)
        mask = MASK_UNKNOWN;
}

const u8* MissionCliGetCharacterId() {
    return MissionCliGetContext()->characterId;
}

void MissionCliSetCharacterId(const u8 id[MISSION_CHAR_ID_BYTES]) {
    std::memcpy(MissionCliGetContext()->characterId, id, MISSION_CHAR_ID_BYTES);
}

const wchar* MissionCliGetCharacterName() {
    return MissionCliGetContext()->characterName;
}

const wchar* MissionCliGetPlayerCharName() {
    return MissionCliGetCharacterName();
}

void MissionCliSetCharacterName(const wchar* name) {
    // A null name is stored as an empty one.
    StrCopy(MissionCliGetContext()->characterName, name ? name : u"", MISSION_CHAR_NAME_FIELD);
}

const wchar* MissionCliGetAccountName() {
    return MissionCliGetContext()->accountName;
}

void MissionCliSetAccountName(const wchar* name) {
    StrCopy(MissionCliGetContext()->accountName, name ? name : u"", MISSION_ACCOUNT_NAME_CHARS);
}

u64 MissionCliGetServerTime() {
    // The offset is signed. Cast to u64, a negative one wraps round in the sum: -5 adds 2^64 - 5,
    // which takes 5 off the local time. After a reset the offset is 0 and this is the local time.
    return TimeGetFileTime() + (u64)MissionCliGetContext()->serverTimeOffset;
}

u32 MissionCliGetServerNumber() {
    return MissionCliGetContext()->serverNumber;
}

u32 MissionCliGetMissionNumber() {
    return MissionCliGetContext()->missionNumber;
}
