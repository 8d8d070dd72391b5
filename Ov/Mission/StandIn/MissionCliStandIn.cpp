// Stand-in for the mission client until that client is built: the server has
// sent no tuning values, so every name has its default; there is no map
// connection, so the player holds no rights, a language has no server to go
// to, and no map has a game type. A connection only starts the map's load,
// so that the loading screen opens; the load never ends. Character creation
// alone reaches a game server: the auth server names one for creation, the
// client connects to it, and the creation's messages go over that connection.
#include <cstring>

#include "Ov/Mission/MissionMsg.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 NO_GAME_TYPE = 17;
constexpr u32 UI_MSG_GAME_LEFT = 0x10000110;
constexpr u32 UI_MSG_MAP_LOAD_START = 0x10000111;
constexpr u32 UI_MSG_CONNECT_RESULT = 0x10000112;
constexpr u32 SEND_CREATE_CHARACTER = 139;

void StartLoad(u32 mapId) {
    LogMsgA(LOG_DEBUG, "MissionCli: the load of map %u starts", mapId);
    const u32 load[3] = {mapId, 0, 0};  // the map, not the same as before, progress not held
    FrameBroadcastMessage(UI_MSG_MAP_LOAD_START, load, nullptr);
}

// The creation's way to its game server.
enum class CreateConn : u32 { NONE, PLAYING, CONNECTING, CONNECTED };
CreateConn s_createConn = CreateConn::NONE;

// {code, six words, one more}: what a failed or finished connect tells the game screen.
void BroadcastConnectResult(u32 code, const u8* address, u32 last) {
    u32 words[8] = {code};
    std::memcpy(words + 1, address, NET_ADDRESS_BYTES);
    words[7] = last;
    FrameBroadcastMessage(UI_MSG_CONNECT_RESULT, words, nullptr);
}

void OnPlay(const NetPlayEvent& play) {
    if (s_createConn != CreateConn::PLAYING)
        return;
    LogMsgA(LOG_DEBUG, "MissionCli: the creation's play request ended with %u", play.result);
    if (play.result != NET_SUCCESS) {
        s_createConn = CreateConn::NONE;
        BroadcastConnectResult(play.result, play.address, play.second);
        return;
    }
    s_createConn = CreateConn::CONNECTING;
    // Game type, map, address, the server's value, no guild sequence, no first-map flag.
    NetGameClientGameConnect(play.replyValue, play.replyCount, play.address, play.replyWord, 0, 0);
}

void OnGameConnect(const NetGameConnectEvent& connect) {
    if (s_createConn != CreateConn::CONNECTING)
        return;
    LogMsgA(LOG_DEBUG, "MissionCli: the creation's game server connect ended with %u", connect.result);
    s_createConn = connect.result == NET_SUCCESS ? CreateConn::CONNECTED : CreateConn::NONE;
    BroadcastConnectResult(connect.result, connect.address, 0);
}

// The creation's game left: told on the next pass, after the leave that
// asked for it has been handled.
void OnCreationLeft(const EventInfo*, const void*) {
    const u32 reason = 0;
    FrameBroadcastMessage(UI_MSG_GAME_LEFT, &reason, nullptr);
}

// A loss while a new connection is under way is the earlier connection's.
void OnGameLost(u32 reason) {
    if (s_createConn != CreateConn::CONNECTED)
        return;
    s_createConn = CreateConn::NONE;
    FrameBroadcastMessage(UI_MSG_GAME_LEFT, &reason, nullptr);
}

void OnNetEvent(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header))
        return;
    switch (header.type) {
        case NET_EVENT_PLAY: {
            NetPlayEvent play;
            if (EventPostedPayload(info, data, header, &play, sizeof(play), "MissionCli"))
                OnPlay(play);
            break;
        }
        case NET_EVENT_GAME_CONNECT: {
            NetGameConnectEvent connect;
            if (EventPostedPayload(info, data, header, &connect, sizeof(connect), "MissionCli"))
                OnGameConnect(connect);
            break;
        }
        case NET_EVENT_GAME_LOST: {
            u32 reason;
            if (EventPostedPayload(info, data, header, &reason, sizeof(reason), "MissionCli"))
                OnGameLost(reason);
            break;
        }
        default:
            break;
    }
}

}  // namespace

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

void MissionCliGameInit() {
    s_createConn = CreateConn::NONE;
    EventRegisterHandler(EVENT_POSTED, OnNetEvent, 0);
}

void MissionCliGameShutdown() {
    EventUnregisterHandler(EVENT_POSTED, OnNetEvent);
    EventKillTimer(OnCreationLeft, 0);
    s_createConn = CreateConn::NONE;
}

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
    // The creation's connection is no longer the creation's to report.
    s_createConn = CreateConn::NONE;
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
// The auth server names the game server that prepares the creation agent;
// its message 394 then says that creation may begin.
void MissionCliRequestCharCreate(u32 choice) {
    CharacterInfo current;
    NetGameClientGetCharacterInfo(nullptr, &current);  // the play request keeps it current
    s_createConn = CreateConn::PLAYING;
    NetGameClientPlay(MISSION_PLAY_MODE_CHAR_CREATE, choice, 0, NET_PLAY_KEEP_TERRITORY, current.characterName,
                      current.id, nullptr, 0);
}

void MissionCliCreateCharacter(const wchar* name, const u32 appearance[2], u32 modeBits) {
    struct {
        u32 id;
        wchar name[MISSION_CHAR_NAME_CHARS];
        u32 appearance[2];
        u32 modeBits;
    } record{SEND_CREATE_CHARACTER, {}, {appearance[0], appearance[1]}, modeBits};
    StrCopy(record.name, name ? name : u"", MISSION_CHAR_NAME_CHARS);
    MsgConn* conn = GcGameGetConn();
    if (!conn) {
        LogMsgA(LOG_ERROR, "MissionCli: no game server takes the creation request");
        return;
    }
    MsgConnSend(conn, sizeof(record), &record);
}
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

// Leaving while the creation's way is still being made drops the attempt,
// whose result then tells the game screen; a creation already connected is
// left at once. Its connection stays open until the next connect or the
// logout closes it: the network client offers no close of its own.
void MissionCliOnLeave() {
    switch (s_createConn) {
        case CreateConn::PLAYING:
            LogMsgA(LOG_DEBUG, "MissionCli: the creation's play request is dropped");
            NetGameClientCancel(NET_TRANS_PLAY);
            break;
        case CreateConn::CONNECTING:
            LogMsgA(LOG_DEBUG, "MissionCli: the creation's game server connect is dropped");
            NetGameClientCancel(NET_TRANS_GAME_CONNECT);
            break;
        case CreateConn::CONNECTED:
            LogMsgA(LOG_DEBUG, "MissionCli: the creation is left");
            s_createConn = CreateConn::NONE;
            EventSetTimer(0.0f, OnCreationLeft, 0);
            break;
        case CreateConn::NONE:
            break;
    }
}

// Never on a game map, so no owner has a team.
u32 MissionCliFindTeamMember(u32, u32) {
    return 0;
}

