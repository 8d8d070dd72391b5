// Stand-in for the mission client until that client is built: the server has
// sent no tuning values, so every name has its default; there is no map
// connection, so the player holds no rights, a language has no server to go
// to, and no map has a game type. A connection only starts the map's load,
// so that the loading screen opens; the load never ends.
#include "Ov/Mission/MissionMsg.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/Frame.h"

namespace {

constexpr u32 NO_GAME_TYPE = 17;
constexpr u32 UI_MSG_MAP_LOAD_START = 0x10000111;

void StartLoad(u32 mapId) {
    LogMsgA(LOG_DEBUG, "MissionCli: the load of map %u starts", mapId);
    const u32 load[3] = {mapId, 0, 0};  // the map, not the same as before, progress not held
    FrameBroadcastMessage(UI_MSG_MAP_LOAD_START, load, nullptr);
}

}  // namespace

bool MissionCliConfigIsSet(const wchar*, u32 defaultValue) {
    return defaultValue != 0;
}

u32 MissionCliConfigGet(const wchar*, u32 defaultValue) {
    return defaultValue;
}

bool MissionCliIsGameMaster() {
    return false;
}

void MissionCliSetLanguage(u32) {}

void MissionCliSetAudioLanguage(u32) {}

u32 MissionCliGetMapConnectKind(u32, u32) {
    return NO_GAME_TYPE;
}

void MissionCliGetServerAddress(u32 address[6]) {
    for (u32 i = 0; i < 6; ++i)
        address[i] = 0;
}

void MissionCliGetCurrentServerAddress(u8 address[24]) {
    for (u32 i = 0; i < 24; ++i)
        address[i] = 0;
}

// No game server: nothing connects, nothing is lost, and no summary decodes,
// so a character enters the world's first map.
namespace {

wchar s_accountName[64];
wchar s_charName[20];

}  // namespace

void MissionCliGameInit() {}
void MissionCliGameShutdown() {}

void MissionCliSetAccountName(const wchar* name) {
    u32 i = 0;
    for (; name && name[i] && i + 1 < 64; ++i)
        s_accountName[i] = name[i];
    s_accountName[i] = 0;
}

const wchar* MissionCliGetAccountName() {
    return s_accountName;
}

void MissionCliSetCharacterName(const wchar* name) {
    u32 i = 0;
    for (; name && name[i] && i + 1 < 20; ++i)
        s_charName[i] = name[i];
    s_charName[i] = 0;
}

const wchar* MissionCliGetPlayerCharName() {
    return s_charName;
}

u32 MissionCliGetPlayerId() {
    return 0;
}
bool MissionCliIsConnected() {
    return false;
}
bool MissionCliIsObserver() {
    return false;
}
bool MissionCliIsTravelPending() {
    return false;
}
u32 MissionCliGetObserveMapId() {
    return MISSION_MAP_NONE;
}
u32 MissionCliGetMapType(u32) {
    return 0;
}
void MissionCliConnectToMap(u32, u32 mapId, i32, u32, i32) {
    StartLoad(mapId);
}
void MissionCliConnectByKey(const u32*) {
    StartLoad(0);
}
void MissionCliConnectToObserve() {}
void MissionCliTravelToMap(u32, i32, u32, i32, u32) {}
void MissionCliTravelByKey(const u32*, u32) {}
void MissionCliTravelToObserve(u32) {}
void MissionCliCancelConnect() {}
void MissionCliRetryConnect() {}
bool MissionCliCanReconnect(const u8*) {
    return false;
}
void MissionCliClearReconnect() {}
u32 MissionCliReconnect() {
    return 0;
}
// No server prepares a creation agent: creation may begin at once.
void MissionCliRequestCharCreate(u32) {
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATE_READY, nullptr, nullptr);
}
// No server makes the character: the request stays unanswered.
void MissionCliCreateCharacter(const wchar*, const u32*, u32) {}
void MissionCliResetChapterMasks() {}
// Until the server's masks come, every chapter (0 to 5) is open.
u32 MissionCliGetPveChapterMask() {
    return 0x3F;
}
u32 MissionCliGetPvpChapterMask() {
    return 0x3F;
}
u32 MissionCliGetDistrictLanguage() {
    return 0;
}
u32 MissionCliGetDistrictNumber() {
    return 0;
}
u32 MissionCliGetMap() {
    return MISSION_MAP_NONE;
}
// No map connection: the client stands on no map of either kind.
u32 MissionCliGetMapKind() {
    return MISSION_MAP_KIND_NONE;
}

// No server: its time is the local one.
u64 MissionCliGetServerTime() {
    return TimeGetFileTime();
}

void MissionCliOnLeave() {}

// Never on a game map, so no owner has a team.
u32 MissionCliFindTeamMember(u32, u32) {
    return 0;
}

