// The mission client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 136 to 150.
    MISSION_MSG_SEND_FIRST = 136,
    MISSION_MSG_SEND_LAST = 150,
    // Server to client, ids 366 to 433.
    MISSION_MSG_RECV_FIRST = 366,
    MISSION_MSG_RECV_LAST = 433,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once.
void MissionMsgStaticInit();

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
constexpr u32 MISSION_MAP_NONE = 880;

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
// The language and number of the current district, and the current map
// (MISSION_MAP_NONE none).
u32 MissionCliGetDistrictLanguage();
u32 MissionCliGetDistrictNumber();
u32 MissionCliGetMap();
// The kind of the current map: an outpost, a game map, or another kind.
enum : u32 {
    MISSION_MAP_OUTPOST = 0,
    MISSION_MAP_GAME = 1,
    MISSION_MAP_KIND_NONE = 0xFFFFFFFF,
};
u32 MissionCliGetMapKind();
// The index-th team entry of the owner agent, or 0 past the last; only on a
// game map.
u32 MissionCliFindTeamMember(u32 ownerAgent, u32 index);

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
