// Inside the mission client: its record in slot 17 of the thread's property
// context, and the steps its files share.
#pragma once

#include "Ov/Mission/MissionMsg.h"

// Game flags: the connection and map-change state.
enum : u32 {
    GAME_FLAG_OBSERVER = 0x1,         // the map connection is an observer's
    GAME_FLAG_CANCEL_CONNECT = 0x2,   // a cancel of the connect was sent
    GAME_FLAG_CANCEL_REQUEST = 0x4,   // a cancel of the map change was sent
    GAME_FLAG_RESUME_TIMER = 0x8,     // the resume record is saved every minute
    GAME_FLAG_CONNECT_DEFERRED = 0x10,
    GAME_FLAG_CONNECTING = 0x20,
    GAME_FLAG_CONNECT_DONE = 0x40,
    GAME_FLAG_MAP_INFO = 0x80,
    GAME_FLAG_REQUEST = 0x200,
};

// Map change request kinds.
enum : u32 {
    MISSION_REQUEST_FIRST = 1,
    MISSION_REQUEST_KEY = 2,
    MISSION_REQUEST_GAME_TYPE = 3,
    // Character creation's request: its play mode is no map's game type.
    MISSION_REQUEST_CREATE = 4,
};

constexpr u32 MISSION_CHAR_NAME_FIELD = 20;
constexpr u32 MISSION_LANGUAGE_NONE = 18;
// The highest language the server may be told.
constexpr u32 MISSION_LANGUAGE_LAST = 10;
// Characters of a text field in the server's messages.
constexpr u32 MISSION_TEXT_FIELD_CHARS = 122;
constexpr u32 MISSION_RESUME_SAVE_SECONDS = 60;

struct MissionConnectParams {
    u32 gameType;
    u32 mapId;
    u32 outpostFlag;
    u32 address[MISSION_ADDRESS_WORDS];
    u32 value;
    u32 guildSequence;
    u32 extra;
};

struct MissionChangeRequest {
    u32 kind;
    u32 gameType;
    u32 mapId;
    u8 key[16];
    i32 district;
    u32 value;
    u32 extra;
    u32 firstMap;
};

struct MissionCliContext {
    // Masks 1 to 4 at indexes 0 to 3; 0xFFFFFFFF while unknown.
    u32 chapterMask[4];
    u8 characterId[MISSION_CHAR_ID_BYTES];
    wchar characterName[MISSION_CHAR_NAME_FIELD];
    u32 missionNumber;
    u32 gameFlags;
    MissionConnectParams connect;
    MissionConnectParams deferred;
    MissionChangeRequest request;
    i32 district;
    u32 districtLanguage;
    u32 mapId;
    u32 ownMapId;
    u32 map;
    u32 ownMap;
    u32 playerFlags;
    u32 playerId;
    i64 serverTimeOffset;
    u32 serverNumber;
    wchar accountName[MISSION_ACCOUNT_NAME_CHARS];
    // Whether the event handler is registered.
    bool netHandler;
};

MissionCliContext* MissionCliGetContext();
// Back to no map, as a leave or a lost connection does; keeps the chapter
// masks, the character id, the own map and the account name.
void MissionCliContextReset(MissionCliContext* context);
void MissionCliContextStaticInit();

// The outpost flag of a map: 1 for map types 2, 14 and 18.
u32 MissionCliOutpostFlag(u32 mapId);

// Starts the connect to a map server; notice goes to the loading screen.
void MissionCliConnectMapServer(const MissionConnectParams& params, u32 notice);
// The guild client's full reset, where one was handed over.
void MissionCliResetGuild();

// The map and player the server names (map information and map instance).
void MissionCliStoreMapInfo(MissionCliContext* context, u32 playerId, u32 mapId, u32 mapKind, u32 district,
                            u32 language, u32 observing);
// The road's steps that the message handlers take.
void MissionCliOnMapInfo(u32 playerId, u32 mapId, u32 mapKind, u32 district, u32 language, u32 observing);
void MissionCliOnMapInstance(const u32* record);
void MissionCliOnObserverLoad(const u32* record);
void MissionCliOnObserverReady();
void MissionCliOnMapReady();
void MissionCliOnRedirectOnError(u32 mapId);
void MissionCliOnConnectOrder(const u32* record);
void MissionCliSaveResumeRecord();
// The network layer's result of a map change, a connect, a loss.
void MissionCliOnNetEvent(const struct EventInfo* info, const void* data);

// A language as the ready message carries it: 0 past 10 or when not valid.
u32 MissionCliReadyLanguage(u32 language, bool (*valid)(u32));

// Sends a message without fields.
void MissionCliSendEmpty(u32 msgId);
