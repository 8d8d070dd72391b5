// The calls of the game screens: each is one of the map road's requests
// with the arguments the screens have.
#include <cstring>

#include "MissionContext.h"
#include "Net/Msg/Msg.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 GAME_TYPE_BY_KEY = 2;

void Key(const u32 key[MISSION_SERVER_KEY_WORDS], u8 out[16]) {
    std::memcpy(out, key, 16);
}

// A map's connect kind as the road picks it.
u32 ConnectKind(u32 mapId) {
    return MissionCliGetGameType(mapId, MissionCliOutpostFlag(mapId));
}

// A language the server is told while connected; the maps' files it names
// change with it.
void SetLanguage(u32 msgId, u32 language) {
    if (language > MISSION_LANGUAGE_LAST)
        return;
    if (MissionCliIsConnected()) {
        const u32 message[2] = {msgId, language};
        if (MsgConn* conn = GcGameGetConn())
            MsgConnSend(conn, sizeof(message), message);
    }
    MissionManifestInvalidateMask();
}

void ServerAddress(u32 address[MISSION_ADDRESS_WORDS]) {
    const MissionCliContext* context = MissionCliGetContext();
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        std::memcpy(address, context->connect.address, sizeof(context->connect.address));
    else
        std::memset(address, 0, sizeof(u32) * MISSION_ADDRESS_WORDS);
}

}  // namespace

void MissionCliGameInit() {
    MissionCliRegisterNetHandler();
}

void MissionCliGameShutdown() {
    MissionCliLeaveGame();
}

u32 MissionCliGetMapConnectKind(u32 mapId, u32 flag) {
    return MissionCliGetGameType(mapId, flag);
}

void MissionCliGetServerAddress(u32 address[6]) {
    ServerAddress(address);
}

void MissionCliGetCurrentServerAddress(u8 address[24]) {
    u32 words[MISSION_ADDRESS_WORDS];
    ServerAddress(words);
    std::memcpy(address, words, sizeof(words));
}

bool MissionCliIsTravelPending() {
    return MissionCliIsChangingMap();
}

// The district is the play request's value, the language its extra word.
void MissionCliConnectToMap(u32 connectKind, u32 mapId, i32 territory, u32 district, i32 language) {
    MissionCliRedirect(connectKind, mapId, territory, district, (u32)language);
}

void MissionCliTravelToMap(u32 mapId, i32 territory, u32 district, i32 language, u32 travelFlag) {
    MissionCliRedirect(ConnectKind(mapId), mapId, territory, district, (u32)language);
    MissionCliGetContext()->request.firstMap = travelFlag;
}

void MissionCliConnectByKey(const u32 key[MISSION_SERVER_KEY_WORDS]) {
    u8 bytes[16];
    Key(key, bytes);
    MissionCliConnectMap(GAME_TYPE_BY_KEY, bytes);
}

void MissionCliTravelByKey(const u32 key[MISSION_SERVER_KEY_WORDS], u32 travelFlag) {
    MissionCliConnectByKey(key);
    MissionCliGetContext()->request.firstMap = travelFlag;
}

// Observing starts with a chosen match's request; these only leave the
// player's own map to it.
void MissionCliConnectToObserve() {}
void MissionCliTravelToObserve(u32) {}

bool MissionCliCanReconnect(const u8* key) {
    return MissionCliHasResumeRecord(key ? key : MissionCliGetCharacterId());
}

void MissionCliClearReconnect() {
    MissionCliDeleteResumeRecord();
}

u32 MissionCliReconnect() {
    return MissionCliResume() ? 1 : 0;
}

void MissionCliCreateCharacter(const wchar* name, const u32 appearance[2], u32 modeBits) {
    u8 value[8];
    std::memcpy(value, appearance, sizeof(value));
    MissionCliSendCreateCharacter(name, value, modeBits);
}

void MissionCliSetLanguage(u32 language) {
    SetLanguage(MISSION_SEND_LANGUAGE, language);
}

void MissionCliSetAudioLanguage(u32 language) {
    SetLanguage(MISSION_SEND_ALT_LANGUAGE, language);
}
