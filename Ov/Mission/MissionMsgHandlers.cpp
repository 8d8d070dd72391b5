// The handlers of the mission client's received messages.
#include "Ov/Mission/MissionMsgTable.h"
#include "MissionPartsMsg.h"

#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "MissionContext.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Mission/MissionFeat.h"
#include "Ov/Mission/MissionObserve.h"
#include "Ov/Mission/MissionTeam.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// Turns received mission messages into changes of client state and into interface broadcasts. The
// table at the end binds a message id to a handler, which gets the record as 32-bit words with its
// fields from record[1] on. Plain words are read by index; text and byte arrays go through a
// MsgRecordReader, whose reads must follow the field order. A handler then stores the value in the
// shared MissionCliContext, broadcasts it, or passes it to the map, item, network or other mission
// code. Handlers that do both store first, so that a listener finds the new state. The handlers
// defined here return 1 even when they drop a message.
constexpr u32 SUMMARY_FIELD_BYTES = 1024;
constexpr u32 FLAG_PAIR_SET = 2;
constexpr float MS_PER_SECOND = 1000.0f;

// The server prepared the creation agent: the client says it is there.
u32 OnCharCreatePrepared(const u32*, void*) {
    // The answer goes to the server before the interface hears of it, so whatever a listener sends
    // in reaction to the broadcast follows the ready message.
    MissionCliSendEmpty(MISSION_SEND_CREATE_READY);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATE_READY, nullptr, nullptr);
    return 1;
}

u32 OnCharCreated(const u32* record, void*) {
    MsgRecordReader reader(record);
    // Zeroed at the start, so the bytes behind a summary shorter than the buffer reach the
    // listeners as zero.
    MissionUiCharCreated created{};
    reader.Bytes(created.characterId, sizeof(created.characterId));
    StrCopy(created.name, reader.Str(MISSION_CHAR_NAME_CHARS), MISSION_CHAR_NAME_CHARS);
    created.startMap = reader.U32();
    u32 count = 0;
    const u8* summary = reader.Array<u8>(SUMMARY_FIELD_BYTES, &count);
    // The reader's limit is that of the message field, while the payload has its own, so the count
    // is tested again before it sizes the memcpy. An oversized summary drops the whole character:
    // nothing is cut short and no broadcast goes out.
    if (count > MISSION_CHAR_SUMMARY_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "MissionCli: a created character with %u summary bytes (at most %u) is dropped", count,
                         MISSION_CHAR_SUMMARY_MAX);
        return 1;
    }
    created.summaryBytes = count;
    std::memcpy(created.summary, summary, count);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &created, nullptr);
    return 1;
}

// The error code is not kept in the context; the broadcast is the only place where it appears. The
// payload points to a local, so a listener must copy the value if it needs it later.
u32 OnCharCreateFailed(const u32* record, void*) {
    const u32 error = record[1];
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATE_FAILED, &error, nullptr);
    return 1;
}

// Message bits 0 to 2 become player flags 0, 2 and 3; connected and observer stay.
u32 OnPlayerFlags(const u32* record, void*) {
    const u32 bits = record[1];
    MissionCliContext* context = MissionCliGetContext();
    // The three flags are cleared before they are set again, so a bit missing from the message
    // takes its flag away. With bits = 5 the server bit and the game master flag end up set and
    // the privilege flag cleared, whatever they were before.
    u32 flags = context->playerFlags & ~(PLAYER_FLAG_SERVER_BIT | PLAYER_FLAG_PRIVILEGE | PLAYER_FLAG_GAME_MASTER);
    if (bits & 1)
        flags |= PLAYER_FLAG_SERVER_BIT;
    if (bits & 2)
        flags |= PLAYER_FLAG_PRIVILEGE;
    if (bits & 4)
        flags |= PLAYER_FLAG_GAME_MASTER;
    context->playerFlags = flags;
    // The check of the client's path data is made when the flags arrive, not when the map loads. A
    // mismatch does not stop the handler: it is logged, the agents' sync log is switched off, and
    // the flags are still announced.
    if (!MapPathIsVerified()) {
        LogMsgA(LOG_ERROR, "Client pathing data out of sync with server.  You may observe your character "
                           "'warping' during movement.");
        AgentDisableSyncLog();
    }
    // There is no payload, so listeners read the flags from the context; the store above has to
    // come first.
    FrameBroadcastMessage(MISSION_UI_PLAYER_FLAGS, nullptr, nullptr);
    return 1;
}

// Copies record[1] to record[4] over the four masks, replacing the old ones instead of merging
// with them. The broadcast is empty, and listeners take the masks from the context.
u32 OnChapterMasks(const u32* record, void*) {
    MissionCliContext* context = MissionCliGetContext();
    for (u32 i = 0; i < 4; ++i)
        context->chapterMask[i] = record[1 + i];
    FrameBroadcastMessage(MISSION_UI_CHAPTER_MASKS, nullptr, nullptr);
    return 1;
}

// Stores the name without a broadcast, so interface code that shows it gets no sign of a change
// from here.
u32 OnCharName(const u32* record, void*) {
    MsgRecordReader reader(record);
    StrCopy(MissionCliGetContext()->characterName, reader.Str(MISSION_CHAR_NAME_FIELD), MISSION_CHAR_NAME_FIELD);
    return 1;
}

u32 OnMissionNumber(const u32* record, void*) {
    MissionCliGetContext()->missionNumber = record[1];
    return 1;
}

u32 OnObserverReady(const u32*, void*) {
    MissionCliOnObserverReady();
    return 1;
}

// The value is only passed on and not stored, so a listener that registers after the broadcast
// cannot ask for it here.
u32 OnCreateValue(const u32* record, void*) {
    const u32 value = record[1];
    FrameBroadcastMessage(MISSION_UI_CREATE_VALUE, &value, nullptr);
    return 1;
}

u32 OnMapReady(const u32*, void*) {
    MissionCliOnMapReady();
    return 1;
}

u32 OnEnvFade(const u32* record, void*) {
    // The fade acts on the current map, so a message that comes before the map is created is
    // dropped, not kept for later.
    if (!MapIsCreated()) {
        LogMsgA(LOG_ERROR, "MissionCli: an environment fade without a map dropped");
        return 1;
    }
    // The duration arrives in milliseconds and the map takes seconds. The cast comes before the
    // division to keep the fraction: 2500 becomes 2.5.
    MapEnvFade(record[1], record[2], (float)record[3] / MS_PER_SECOND);
    return 1;
}

u32 OnRedirectOnError(const u32* record, void*) {
    MissionCliOnRedirectOnError(record[1]);
    return 1;
}

u32 OnFlagPair(const u32* record, void*) {
    // The first word is 0 in every case. The second is 1 only for a received 2; a received 0, 1 or
    // 3 gives {0, 0}.
    const u32 pair[2] = {0, record[1] == FLAG_PAIR_SET ? 1u : 0u};
    FrameBroadcastMessage(MISSION_UI_FLAG_PAIR, pair, nullptr);
    return 1;
}

// Hands over the whole record, as OnMapInstance and OnConnectOrder do, so the layout of these
// messages is known to the called function and not here.
u32 OnObserverLoad(const u32* record, void*) {
    MissionCliOnObserverLoad(record);
    return 1;
}

u32 OnMapInfo(const u32* record, void*) {
    const u32 mapId = record[2];
    const u32 mapKind = record[3];
    // Both values must be below their limits, which also refuses MISSION_MAP_NONE itself as a map
    // id. This runs before the call, so a refused message leaves the mission state as it was.
    if (mapId >= MISSION_MAP_NONE || mapKind >= MISSION_MAPS) {
        LogMsgA(LOG_ERROR, "MissionCli: the map information of map %u, kind %u is dropped", mapId, mapKind);
        return 1;
    }
    MissionCliOnMapInfo(record[1], mapId, mapKind, record[4], record[5], record[6]);
    return 1;
}

u32 OnServerValues(const u32* record, void*) {
    NetGameClientSetServerValues(record[1], record[2]);
    return 1;
}

u32 OnMusic(const u32* record, void*) {
    AvMusicSetTrack(record[1]);
    return 1;
}

// The payload is the address of the text pointer, not the text, so a listener dereferences it once
// to reach the characters. That pointer is a local and ends with this call.
u32 OnInfo(const u32* record, void*) {
    MsgRecordReader reader(record);
    const wchar* text = reader.Str(MISSION_TEXT_FIELD_CHARS);
    FrameBroadcastMessage(MISSION_UI_INFO, &text, nullptr);
    return 1;
}

u32 OnMapInstance(const u32* record, void*) {
    MissionCliOnMapInstance(record);
    return 1;
}

u32 OnConnectOrder(const u32* record, void*) {
    MissionCliOnConnectOrder(record);
    return 1;
}

// The show's particle textures, night sky ramp and sound, in the order the
// map takes them.
constexpr u32 FIREWORKS_FILES[6] = {158346, 277110, 33265, 277110, 277110, 158358};

// Modes 0 and 1 start the display, 2 stops it; others are ignored.
u32 OnFireworks(const u32* record, void*) {
    const u32 mode = record[1];
    // Unknown modes leave before the map test, so they are dropped without a log line, while modes
    // 0 to 2 without a map are logged.
    if (mode > 2)
        return 1;
    if (!MapIsCreated()) {
        LogMsgA(LOG_ERROR, "MissionCli: fireworks mode %u without a map dropped", mode);
        return 1;
    }
    if (mode == 2) {
        MapStopFireworks();
        return 1;
    }
    // Each file id gets its own path buffer because the map takes all six names in one call. The
    // id 277110 stands in the list three times, so names[1], names[3] and names[4] are built from
    // the same id.
    wchar names[6][FILE_ID_PATH_CHARS];
    for (u32 i = 0; i < 6; ++i)
        FileIdToPath(FIREWORKS_FILES[i], names[i]);
    // Only modes 0 and 1 get this far, and the map receives the mode as the last argument.
    MapStartFireworks(names[0], names[1], names[2], names[3], names[4], names[5], mode);
    return 1;
}

// One word serves two users: the item client's file tracking and the context. Nothing is
// broadcast.
u32 OnServerNumber(const u32* record, void*) {
    ItemCliEnableFileTracking(record[1]);
    MissionCliGetContext()->serverNumber = record[1];
    return 1;
}

u32 OnDistrict(const u32* record, void*) {
    const u32 district = record[1];
    // The context keeps the district signed while the broadcast carries it unsigned: 0xFFFFFFFF is
    // -1 in the context and stays 0xFFFFFFFF in the payload.
    MissionCliGetContext()->district = (i32)district;
    FrameBroadcastMessage(MISSION_UI_DISTRICT, &district, nullptr);
    return 1;
}

// Passes on the three words behind record[0] as one array; their order is what listeners rely on.
u32 OnSummaryUpload(const u32* record, void*) {
    const u32 words[3] = {record[1], record[2], record[3]};
    FrameBroadcastMessage(MISSION_UI_SUMMARY_UPLOAD, words, nullptr);
    return 1;
}

}  // namespace

// Being constinit, the table is complete before any dynamic initializer runs, so code that
// registers it during start-up can rely on it. MsgRecvIgnore marks the four messages that are
// accepted without effect, apart from the MsgRecvNotHandled given as the first argument. Add and
// replace of a tournament share MissionOnTournAdd, so a change there affects both messages.
constinit const std::array<MsgHandler, MISSION_MSG_RECV_SPAN> g_missionMsgHandlers =
    MsgHandlersFromRows<MISSION_MSG_RECV_FIRST, MISSION_MSG_RECV_SPAN>(MsgRecvNotHandled, {
        {MISSION_RECV_PLAYER_FLAGS, OnPlayerFlags},
        {MISSION_RECV_CHAPTER_MASKS, OnChapterMasks},
        {MISSION_RECV_CHAR_NAME, OnCharName},
        {MISSION_RECV_NO_EFFECT, MsgRecvIgnore},
        {MISSION_RECV_MISSION_NUMBER, OnMissionNumber},
        {MISSION_RECV_CHAR_CREATED, OnCharCreated},
        {MISSION_RECV_OBSERVER_READY, OnObserverReady},
        {MISSION_RECV_CREATE_PREPARED, OnCharCreatePrepared},
        {MISSION_RECV_CREATE_FAILED, OnCharCreateFailed},
        {MISSION_RECV_CREATE_VALUE, OnCreateValue},
        // The server sends it; the client has no use for it.
        {MISSION_RECV_IGNORED, MsgRecvIgnore},
        {MISSION_RECV_MAP_READY, OnMapReady},
        {MISSION_RECV_ENV_FADE, OnEnvFade},
        {MISSION_RECV_REDIRECT_ON_ERROR, OnRedirectOnError},
        {MISSION_RECV_FLAG_PAIR, OnFlagPair},
        {MISSION_RECV_OBSERVER_LOAD, OnObserverLoad},
        {MISSION_RECV_MANIFEST_DATA, MissionManifestOnData},
        {MISSION_RECV_MANIFEST_START, MissionManifestOnStart},
        {MISSION_RECV_MANIFEST_PHASE, MissionManifestOnPhase},
        {MISSION_RECV_MAP_INFO, OnMapInfo},
        {MISSION_RECV_SERVER_VALUES, OnServerValues},
        {MISSION_RECV_MUSIC, OnMusic},
        {MISSION_RECV_INFO, OnInfo},
        {MISSION_RECV_MANIFEST_VERSIONS, MissionManifestOnVersions},
        {MISSION_RECV_MAP_INSTANCE, OnMapInstance},
        {MISSION_RECV_CONNECT_ORDER, OnConnectOrder},
        {MISSION_RECV_FIREWORKS, OnFireworks},
        {MISSION_RECV_SERVER_NUMBER, OnServerNumber},
        {MISSION_RECV_DISTRICT, OnDistrict},
        {MISSION_RECV_SUMMARY_UPLOAD, OnSummaryUpload},
        // Teams, scores, observable matches, feats and tuning values.
        {MISSION_MSG_SCORE_ADD, MissionOnScoreAdd},
        {MISSION_MSG_SCORE_REMOVE, MissionOnScoreRemove},
        {MISSION_MSG_SCORE_TIMER_START, MissionOnScoreTimerStart},
        {MISSION_MSG_SCORE_TIMER_SET, MissionOnScoreTimerSet},
        {MISSION_MSG_TEAM_ACCOUNT, MissionOnTeamAccount},
        {MISSION_MSG_TEAM_ADD, MissionOnTeamAdd},
        {MISSION_MSG_TEAM_GUILD, MissionOnTeamGuild},
        {MISSION_MSG_OBSERVE_MATCH, MissionOnObserveMatch},
        {MISSION_MSG_OBSERVE_END, MissionOnObserveEnd},
        {MISSION_MSG_TUNING_INFO, MsgRecvIgnore},
        {MISSION_MSG_TUNING_TEXT, MsgRecvIgnore},
        {MISSION_MSG_TUNING_VALUE, MissionOnTuningValue},
        {MISSION_MSG_FEAT_TEXT, MissionOnFeatText},
        {MISSION_MSG_FEAT_COMPLETE, MissionOnFeatComplete},
        // Tournaments.
        {MISSION_MSG_TOURN_BATCH_BEGIN, MissionOnTournBatchBegin},
        {MISSION_MSG_TOURN_BATCH_END, MissionOnTournBatchEnd},
        {MISSION_MSG_TOURN_ADD, MissionOnTournAdd},
        {MISSION_MSG_TOURN_REMOVE, MissionOnTournRemove},
        {MISSION_MSG_TOURN_ROUNDS_CLEAR, MissionOnTournRoundsClear},
        {MISSION_MSG_TOURN_REPLACE, MissionOnTournAdd},
        {MISSION_MSG_TOURN_ENTRY_ADD, MissionOnTournEntryAdd},
        {MISSION_MSG_TOURN_ENTRY_REMOVE, MissionOnTournEntryRemove},
        {MISSION_MSG_TOURN_ENTRY_CHANGE, MissionOnTournEntryChange},
        {MISSION_MSG_TOURN_MATCH, MissionOnTournMatch},
        {MISSION_MSG_TOURN_ROUND_COMMIT, MissionOnTournRoundCommit},
        // The clock, the progress bars, text pieces and announcements.
        {MISSION_MSG_TEXT_SHOW, MissionOnTextShow},
        {MISSION_MSG_TEXT_CHAT, MissionOnTextChat},
        {MISSION_MSG_CLOCK_REMOVE, MissionOnClockRemove},
        {MISSION_MSG_CLOCK_TICK, MissionOnClockTick},
        {MISSION_MSG_CLOCK_START, MissionOnClockStart},
        {MISSION_MSG_CLOCK_STOP, MissionOnClockStop},
        {MISSION_MSG_CLOCK_TEXT, MissionOnClockText},
        {MISSION_MSG_ANNOUNCE, MissionOnAnnounce},
        {MISSION_MSG_BAR_ADD, MissionOnBarAdd},
        {MISSION_MSG_BAR_REMOVE, MissionOnBarRemove},
        {MISSION_MSG_BAR_CHANGE, MissionOnBarChange},
        {MISSION_MSG_BAR_TEXTS, MissionOnBarTexts},
        {MISSION_MSG_TEXT_PIECE, MissionOnTextPiece},
    });
