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

// Whether the player watches a match rather than plays.
bool MissionCliIsObserver();
// The UI tells it that the game is being left.
void MissionCliOnLeave();
// The cached chapter masks are asked for again before their next use.
void MissionCliResetChapterMasks();
