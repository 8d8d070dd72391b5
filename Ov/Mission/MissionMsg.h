// The mission client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Mission/Manifest/MissionManifest.h"

enum : u32 {
    // Client to server, ids 136 to 150.
    MISSION_MSG_SEND_FIRST = 136,
    MISSION_MSG_SEND_LAST = 150,
    // Server to client, ids 366 to 433.
    MISSION_MSG_RECV_FIRST = 366,
    MISSION_MSG_RECV_LAST = 433,
};

// Client to server; 0x88, 0x92 and 0x93 are the manifests' (MissionManifest.h).
enum : u32 {
    MISSION_SEND_OBSERVER_READY = 0x89,
    MISSION_SEND_CREATE_READY = 0x8A,
    MISSION_SEND_CREATE_CHARACTER = 0x8B,
    MISSION_SEND_MAP_LOAD_FAILED = 0x8C,
    MISSION_SEND_FEAT_REQUEST = 0x8D,
    MISSION_SEND_OBSERVE = 0x8E,
    MISSION_SEND_OBSERVE_REFRESH = 0x8F,
    MISSION_SEND_MAP_LOADED = 0x90,
    MISSION_SEND_READY = 0x91,
    MISSION_SEND_LANGUAGE = 0x94,
    MISSION_SEND_ALT_LANGUAGE = 0x95,
    MISSION_SEND_TOURN_MATCH = 0x96,
};
// Server to client: the ids the map road and its neighbours take.
enum : u32 {
    MISSION_RECV_PLAYER_FLAGS = 0x16E,
    MISSION_RECV_CHAPTER_MASKS = 0x17C,
    MISSION_RECV_CHAR_NAME = 0x17D,
    MISSION_RECV_NO_EFFECT = 0x186,
    MISSION_RECV_MISSION_NUMBER = 0x187,
    MISSION_RECV_CHAR_CREATED = 0x188,
    MISSION_RECV_OBSERVER_READY = 0x189,
    MISSION_RECV_CREATE_PREPARED = 0x18A,
    MISSION_RECV_CREATE_FAILED = 0x18B,
    MISSION_RECV_CREATE_VALUE = 0x18C,
    MISSION_RECV_IGNORED = 0x18D,
    MISSION_RECV_MAP_READY = 0x18E,
    MISSION_RECV_ENV_FADE = 0x18F,
    MISSION_RECV_REDIRECT_ON_ERROR = 0x191,
    MISSION_RECV_FLAG_PAIR = 0x194,
    MISSION_RECV_OBSERVER_LOAD = 0x195,
    MISSION_RECV_MANIFEST_DATA = 0x196,
    MISSION_RECV_MANIFEST_START = 0x197,
    MISSION_RECV_MANIFEST_PHASE = 0x198,
    MISSION_RECV_MAP_INFO = 0x199,
    MISSION_RECV_SERVER_VALUES = 0x19A,
    MISSION_RECV_MUSIC = 0x19B,
    MISSION_RECV_INFO = 0x19C,
    MISSION_RECV_MANIFEST_VERSIONS = 0x19F,
    MISSION_RECV_MAP_INSTANCE = 0x1A4,
    MISSION_RECV_CONNECT_ORDER = 0x1A5,
    MISSION_RECV_FIREWORKS = 0x1AA,
    MISSION_RECV_SERVER_NUMBER = 0x1AB,
    MISSION_RECV_DISTRICT = 0x1B0,
    MISSION_RECV_SUMMARY_UPLOAD = 0x1B1,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once, and the client's start-up step (MissionCliStaticInit).
void MissionMsgStaticInit();
// Registers the client's record in its property slot, once.
void MissionCliStaticInit();

// The mission client's store of named tuning values that the game server
// sends: whether the value of that name (or the default when none was sent)
// is not 0.
bool MissionCliConfigIsSet(const wchar* name, u32 defaultValue);
// The value of that name, or the default when none was sent.
u32 MissionCliConfigGet(const wchar* name, u32 defaultValue);

// The player's rights and the languages of the map connection.
bool MissionCliIsGameMaster();
// Text and audio languages (0 to 10; others change nothing).
void MissionCliSetLanguage(u32 language);
void MissionCliSetAudioLanguage(u32 language);
// The kind of game server that runs the map (flag 0: as a player).
u32 MissionCliGetMapConnectKind(u32 mapId, u32 flag);

// The current game server's socket address (six 32-bit words); its first byte
// is 0 while none is known.
void MissionCliGetServerAddress(u32 address[6]);
// The same as a 24-byte record; all zero when there is no server.
void MissionCliGetCurrentServerAddress(u8 address[24]);

// ---------------------------------------------------------------------------
// The map connection as the game screen drives it
// ---------------------------------------------------------------------------
// A game server's key; all zero for none.
constexpr u32 MISSION_SERVER_KEY_WORDS = 4;
// Map id of no map.
constexpr u32 MISSION_MAP_NONE = MISSIONS;

// Registers the client's network-event handler; Shutdown ends the game part.
void MissionCliGameInit();
void MissionCliGameShutdown();
// The account name (64 characters) that goes with the map connection.
void MissionCliSetAccountName(const wchar* name);
const wchar* MissionCliGetAccountName();
// The current character (its name, 20 characters) that enters the map.
void MissionCliSetCharacterName(const wchar* name);
// That character's name; empty before one is set.
const wchar* MissionCliGetPlayerCharName();
// The own player number on the map, 0 before it is known.
u32 MissionCliGetPlayerId();
// Whether the client talks to a game server, and whether it only observes.
bool MissionCliIsConnected();
bool MissionCliIsObserver();
bool MissionCliIsTravelPending();
u32 MissionCliGetObserveMapId();  // MISSION_MAP_NONE when none
u32 MissionCliGetMapType(u32 mapId);
// A new connection: to a map (by its connect kind), by a server's key, or to observe.
void MissionCliConnectToMap(u32 connectKind, u32 mapId, i32 territory, u32 district, i32 language);
void MissionCliConnectByKey(const u32 key[MISSION_SERVER_KEY_WORDS]);
void MissionCliConnectToObserve();
// The same from a map the client is in already, with the travel flag.
void MissionCliTravelToMap(u32 mapId, i32 territory, u32 district, i32 language, u32 travelFlag);
void MissionCliTravelByKey(const u32 key[MISSION_SERVER_KEY_WORDS], u32 travelFlag);
void MissionCliTravelToObserve(u32 travelFlag);
void MissionCliCancelConnect();
void MissionCliRetryConnect();
// The last game server the client lost, kept for a reconnection; a null key
// asks about the client's own record.
bool MissionCliCanReconnect(const u8* key);
void MissionCliClearReconnect();
// Nonzero when the reconnection started.
u32 MissionCliReconnect();
// The chapters open to the account's player-versus-environment and
// player-versus-player characters: bit n = chapter n.
u32 MissionCliGetPveChapterMask();
u32 MissionCliGetPvpChapterMask();
// Asks the server to prepare character creation (choice 0 PvE, else PvP).
void MissionCliRequestCharCreate(u32 choice);
// Marks the chapter masks stale.
void MissionCliResetChapterMasks();
// The language (18 before the first map) and number (-1) of the current
// district.
u32 MissionCliGetDistrictLanguage();
i32 MissionCliGetDistrictNumber();
// The current map's kind (MISSION_MAPS none) and id (MISSION_MAP_NONE none).
u32 MissionCliGetMap();
u32 MissionCliGetMapId();
// The kind of the current map (MISSION_MAP_OUTPOST, MISSION_MAP_GAME, or
// MISSION_MAPS while the client is on no map: MissionManifest.h).
// The same as MissionCliGetMap.
u32 MissionCliGetMapKind();
// The index-th team entry of the owner agent, or 0 past the last; only on a
// game map.
u32 MissionCliFindTeamMember(u32 ownerAgent, u32 index);

// Whether the player has an entry in that tournament (MissionTourn.h).
bool MissionCliTournHasEntry(u32 tournamentId);

// The local file time plus the server's offset.
u64 MissionCliGetServerTime();

// Whether the player watches a match rather than plays.
bool MissionCliIsObserver();
// The UI tells it that the game is being left.
void MissionCliOnLeave();
// The cached chapter masks are asked for again before their next use.
void MissionCliResetChapterMasks();

// --- character creation on the game server ---
enum : u32 {
    MISSION_UI_CHAR_CREATE_READY = 0x10000095,  // creation may begin
    MISSION_UI_CHAR_CREATED = 0x10000096,      // const MissionUiCharCreated*
    MISSION_UI_CHAR_CREATE_FAILED = 0x10000097,  // const u32*: the error
};
constexpr u32 MISSION_CHAR_NAME_CHARS = 20;
constexpr u32 MISSION_CHAR_SUMMARY_MAX = 64;
// The created character as the server reports it; summaryBytes comes from
// the server and may exceed the summary's size.
struct MissionUiCharCreated {
    u8 characterId[16];
    wchar name[MISSION_CHAR_NAME_CHARS];
    u32 startMap;
    u32 summaryBytes;
    u8 summary[MISSION_CHAR_SUMMARY_MAX];
};
// The play request's mode that asks the auth server for a game server that
// prepares character creation: no map's game type (those are below 17), and
// the game connection carries it as its value. The choice (0 PvE, else PvP)
// goes as the request's first value.
constexpr u32 MISSION_PLAY_MODE_CHAR_CREATE = 20;
// Creates the character on the server (message 139): its name (at most 20
// characters), its packed appearance with a word 0 after it, and the mode bits.
void MissionCliCreateCharacter(const wchar* name, const u32 appearance[2], u32 modeBits);

// ---------------------------------------------------------------------------
// The mission context: the map, its district, the player's rights on it
// ---------------------------------------------------------------------------
// Game types 0 to 16 of maps; GAME_TYPES stands for none.
constexpr u32 GAME_TYPES = 17;
constexpr u32 MISSION_CHAR_ID_BYTES = 16;
constexpr u32 MISSION_ACCOUNT_NAME_CHARS = 64;
constexpr u32 MISSION_ADDRESS_WORDS = 6;
// Player flags: bit 1 connected to a map server, bit 4 observing.
enum : u32 {
    PLAYER_FLAG_SERVER_BIT = 0x1,
    PLAYER_FLAG_CONNECTED = 0x2,
    PLAYER_FLAG_PRIVILEGE = 0x4,
    PLAYER_FLAG_GAME_MASTER = 0x8,
    PLAYER_FLAG_OBSERVER = 0x10,
};

// The game type of a map: flag 0 as a player's map, nonzero as an outpost's
// (1 exactly for map types 2, 14 and 18); GAME_TYPES when none fits.
u32 MissionCliGetGameType(u32 mapId, u32 flag);
// The map last entered as a player, not as an observer.
u32 MissionCliGetOwnMapKind();
u32 MissionCliGetMapRegion();
u32 MissionCliGetMapFlags();
bool MissionCliIsMapCampaign5();
bool MissionCliIsCampaign5();
bool MissionCliIsChatMap();
bool MissionCliGetObserveFlag();
bool MissionCliHasPrivilege();
// A connect or a map change is in progress.
bool MissionCliIsChangingMap();
// Chapter masks (bit 0 some chapter, bits 1 to 5 chapters 1 to 5), from
// the server or, until it sends them, from the account's access masks.
u32 MissionCliGetChapterMask();
const u8* MissionCliGetCharacterId();
void MissionCliSetCharacterId(const u8 id[MISSION_CHAR_ID_BYTES]);
const wchar* MissionCliGetCharacterName();
u32 MissionCliGetServerNumber();
u32 MissionCliGetMissionNumber();

// ---------------------------------------------------------------------------
// Map changes, connects and the resume record
// ---------------------------------------------------------------------------
// Registers the handler of the network layer's results (event 36).
void MissionCliRegisterNetHandler();
// Map change requests: the first map (flag: whether the first-map flag is
// set), a map by a server key, a map by its game type.
void MissionCliConnectFirst(const u32* flag);
void MissionCliConnectMap(u32 gameType, const u8 key[16]);
void MissionCliRedirect(u32 gameType, u32 mapId, i32 district, u32 value, u32 extra);
// Goes back to the map of a valid resume record; false without one.
bool MissionCliResume();
bool MissionCliHasResumeRecord(const u8 characterId[MISSION_CHAR_ID_BYTES]);
void MissionCliGetResumeAddress(u32 address[MISSION_ADDRESS_WORDS]);
void MissionCliGetConnectAddress(u32 address[MISSION_ADDRESS_WORDS]);
void MissionCliDeleteResumeRecord();
u32 MissionCliDisconnect();
// The game UI ends: the handler goes, the client modules are reset.
void MissionCliLeaveGame();
// The resets of the character and guild clients, which call the mission
// client themselves: handed over at start-up, called in their place among
// the others' when the game is left (null: none).
void MissionCliSetClientResets(void (*charReset)(), void (*guildReset)());
// The guild client's calls on the road, handed over the same way: its start
// on a connected map, and its sequence number, which each connect carries.
void MissionCliSetGuildCalls(void (*beginMap)(), u32 (*sequence)());
// The party client's calls, which calls the mission client itself: handed
// over the same way. Its reset on leaving, and the own party as notices and
// announcements read it: its party id (0 when none), whether the player leads
// it, whether it is queued, whether its queue state or status word marks it.
// A null call does nothing and answers 0.
struct MissionPartyCalls {
    void (*reset)();
    u32 (*playerPartyId)();
    bool (*isLeader)();
    bool (*isQueued)();
    bool (*checkQueueState)();
};
void MissionCliSetPartyCalls(const MissionPartyCalls& calls);
// The party calls as they were handed over.
const MissionPartyCalls& MissionCliPartyCalls();
void MissionCliSendCreateCharacter(const wchar* name, const u8 value[8], u32 optionBits);

// The resume record (archive file 11): 73 bytes, little-endian.
constexpr u32 MISSION_RESUME_FILE_ID = 11;
constexpr u32 MISSION_RESUME_BYTES = 73;
constexpr u32 MISSION_RESUME_MAX_AGE_MINUTES = 10;
struct MissionResumeRecord {
    u32 version;
    u32 build;
    u32 gameType;
    u32 mapId;
    u32 outpostFlag;
    u32 address[MISSION_ADDRESS_WORDS];
    u32 value;
    u32 extra;
    u8 characterId[MISSION_CHAR_ID_BYTES];
    u32 minutes;
};
void MissionResumePack(const MissionResumeRecord& record, u8 bytes[MISSION_RESUME_BYTES]);
// False, with a log line, for bytes that are no valid record of this build
// at that time (minutes since 2001).
bool MissionResumeUnpack(u32 count, const u8* bytes, u32 build, u32 nowMinutes, MissionResumeRecord* out);

// UI messages of the map road.
enum : u32 {
    MISSION_UI_CHAPTER_MASKS = 0x10000006,
    MISSION_UI_PLAYER_FLAGS = 0x1000008C,
    MISSION_UI_MAP_PREPARE = 0x10000098,
    MISSION_UI_CREATE_VALUE = 0x10000099,
    MISSION_UI_FLAG_PAIR = 0x1000009A,
    MISSION_UI_SUMMARY_UPLOAD = 0x1000009B,
    MISSION_UI_INFO = 0x100000AA,
    MISSION_UI_DISTRICT = 0x100000C5,
    MISSION_UI_GAME_LEFT = 0x10000110,
    MISSION_UI_MAP_LOAD_START = 0x10000111,
    MISSION_UI_CONNECT_RESULT = 0x10000112,
};
// The map load that the game UI runs while it handles MISSION_UI_MAP_PREPARE:
// it sets *result nonzero when the map loaded. The camera looks at the
// position along the angle.
struct MissionUiMapPrepare {
    const wchar* mapFileName;
    u32 mapId;
    u32 mapKind;
    float x, y;
    float angle;      // radians
    u32 loadValue;    // the entry's connect flags; bit 0: no loading screen
    u32* result;
};
