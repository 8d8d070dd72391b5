// The road to a map: map change requests, the connect to the map server, the
// network layer's results, the ready message and leaving the game.
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "MissionContext.h"
#include "Net/Msg/Msg.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Lang/Lang.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Trade/TradeCli.h"

namespace {

constexpr u32 RESULT_REDIRECT = 20;
constexpr u32 GAME_TYPE_OUTPOST = 1;
// As a u32 in Travel this goes out as 0xFFFFFFFD, and a connect order whose district byte is 0xFD
// yields the same -3.
constexpr i32 DISTRICT_DEFAULT = -3;
constexpr u32 EXTRA_NONE = 0xFFFFFFFF;
// The connect's transaction types.
constexpr u32 TRANS_REQUEST = NET_TRANS_PLAY;
constexpr u32 TRANS_CONNECT = NET_TRANS_GAME_CONNECT;
// A loss of the game connection with this reason keeps the resume record.
constexpr u32 REASON_KEEP_RESUME = 7;

// The other clients' calls, which start-up hands the road before any context
// exists: one set for the process.
struct RoadCalls {
    void (*charReset)() = nullptr;
    void (*guildReset)() = nullptr;
    MissionPartyCalls party = {};
    void (*guildBeginMap)() = nullptr;
    u32 (*guildSequence)() = nullptr;
};
// constinit makes the nulls part of static initialization, so a setter may run at any point of
// start-up without being overwritten later. A pointer that was never set is skipped by the null
// test at its call.
constinit RoadCalls s_roadCalls;

// Without a game connection the record is dropped silently; a caller that has to report this tests
// the connection itself, as MissionCliSendCreateCharacter does.
void SendRecord(const void* record, u32 bytes) {
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, bytes, record);
}

void BroadcastConnectResult(u32 result, const u8* address, u32 last) {
    u32 words[8] = {result};
    // The address starts at word 1 and word 7 is reserved for the last value, so the copy fits
    // only while NET_ADDRESS_BYTES is at most 24.
    std::memcpy(words + 1, address, NET_ADDRESS_BYTES);
    words[7] = last;
    FrameBroadcastMessage(MISSION_UI_CONNECT_RESULT, words, nullptr);
}

// Clears what the previous request left, so callers fill in their fields after this call.
// Arguments that point into context->request would be wiped here, which is why
// MissionCliRetryConnect works from a copy.
void StartRequest(MissionCliContext* context, u32 kind) {
    context->gameFlags |= GAME_FLAG_REQUEST;
    context->request = {};
    context->request.kind = kind;
}

// Sends the stored request, so its fields must be complete by now. The character's name and id
// come from the context, and the key is passed apart because a redirect has none to give.
void Travel(const MissionCliContext* context, const u8* key) {
    const MissionChangeRequest& request = context->request;
    NetGameClientPlay(request.gameType, request.mapId, request.value, (u32)request.district, context->characterName,
                      context->characterId, key, request.extra);
}

void ConnectMapServer(MissionCliContext* context, const MissionConnectParams& params, u32 notice) {
    // Compares the target with the map the context still describes, so it is worked out before
    // anything changes. It is 1 only when a map exists, has the same id, and both the old and the
    // new one are outposts.
    const u32 sameOutpost = MapIsCreated() && context->mapId == params.mapId &&
                            context->map == MISSION_MAP_OUTPOST && params.outpostFlag;
    LogMsgA(LOG_DEBUG, "MissionCli: the load of map %u starts (game type %u)", params.mapId, params.gameType);
    const u32 load[3] = {params.mapId, sameOutpost ? 1u : 0u, notice};
    FrameBroadcastMessage(MISSION_UI_MAP_LOAD_START, load, nullptr);
    // Set before the network call because OnConnectResult drops a result that arrives without this
    // flag.
    context->gameFlags |= GAME_FLAG_CONNECTING;
    context->connect = params;
    // The sequence is asked for anew at each connect and replaces whatever params carried; with no
    // guild call set it is 0. The stored copy is also the source of the value sent below.
    context->connect.guildSequence = s_roadCalls.guildSequence ? s_roadCalls.guildSequence() : 0;
    EventSetMapId(params.mapId);
    NetGameClientGameConnect(params.gameType, params.mapId, (const u8*)params.address, params.value,
                             context->connect.guildSequence, params.extra);
}

u32 LanguageOrZero(u32 pref, bool (*valid)(u32)) {
    return MissionCliReadyLanguage(PrefGetValue(pref), valid);
}

// The connect result and the map information can arrive in either order, so each handler sets its
// own flag and calls this. The first call finds one flag missing and returns, and the second sends
// the message. Neither flag is cleared here.
void ReadyCheck(const MissionCliContext* context) {
    if ((context->gameFlags & (GAME_FLAG_CONNECT_DONE | GAME_FLAG_MAP_INFO)) !=
        (GAME_FLAG_CONNECT_DONE | GAME_FLAG_MAP_INFO))
        return;
    // An observer sends the bare message id, without the two language words a player's ready
    // message carries.
    if (context->gameFlags & GAME_FLAG_OBSERVER) {
        MissionCliSendEmpty(MISSION_SEND_OBSERVER_READY);
        return;
    }
    const u32 ready[3] = {MISSION_SEND_READY, LanguageOrZero(PREF_VALUE_LANGUAGE, LangIsValidPrimary),
                          LanguageOrZero(PREF_VALUE_LANGUAGE_AUDIO, LangIsValidAlternate)};
    SendRecord(ready, sizeof(ready));
}

// The steps of leaving that a lost connection shares: every client module
// starts over.
void ResetClients(MissionCliContext* context) {
    // Needs a resume timer stopped beforehand: StopResumeTimer relies on a bit in gameFlags, and a
    // context reset that clears the bit would leave the timer running with nothing to stop it.
    MissionCliManifestEnd();
    MissionCliContextReset(context);
    AccountCliReset();
    CinematicCliReset();
    CommCliReset();
    if (s_roadCalls.party.reset)
        s_roadCalls.party.reset();
    if (s_roadCalls.charReset)
        s_roadCalls.charReset();
    ItemCliReset();
    MissionCliResetGuild();
    TradeCliReset();
    // Marks the clients as reset. A loss reported after this takes the unconnected path in
    // OnGameLost and does not reset them a second time.
    context->playerFlags &= ~PLAYER_FLAG_CONNECTED;
}

// Sets itself again after each save, so the record is refreshed every MISSION_RESUME_SAVE_SECONDS
// until StopResumeTimer kills the timer.
void OnResumeTimer(const EventInfo*, const void*) {
    MissionCliSaveResumeRecord();
    EventSetTimer((float)MISSION_RESUME_SAVE_SECONDS, OnResumeTimer, 0);
}

// GAME_FLAG_RESUME_TIMER mirrors whether the timer is set, which makes a second stop harmless and
// lets OnGameLost tell whether a map had become ready.
void StopResumeTimer(MissionCliContext* context) {
    if (!(context->gameFlags & GAME_FLAG_RESUME_TIMER))
        return;
    context->gameFlags &= ~GAME_FLAG_RESUME_TIMER;
    EventKillTimer(OnResumeTimer, 0);
}

void OnRequestResult(const NetPlayEvent& play) {
    MissionCliContext* context = MissionCliGetContext();
    // Cleared before the result is handled, because a redirect below starts a new request and sets
    // GAME_FLAG_REQUEST again; clearing afterwards would lose that request's mark.
    context->gameFlags &= ~(GAME_FLAG_REQUEST | GAME_FLAG_CANCEL_REQUEST);
    LogMsgA(LOG_DEBUG, "MissionCli: the map change ended with %u", play.result);
    const MissionChangeRequest& request = context->request;
    switch (play.result) {
        case NET_SUCCESS: {
            MissionConnectParams params{};
            params.gameType = play.replyValue;
            params.mapId = play.replyCount;
            params.outpostFlag = MissionCliOutpostFlag(play.replyCount);
            std::memcpy(params.address, play.address, sizeof(params.address));
            params.value = play.replyWord;
            // MissionCliConnectFirst is what sets firstMap; for the other kinds of request it
            // stays as StartRequest reset it.
            params.extra = request.firstMap;
            ConnectMapServer(context, params, 1);
            return;
        }
        case NET_ERR_USER_CANCELED:
            // A cancel the player asked for ends quietly, with no connect result broadcast.
            return;
        case RESULT_REDIRECT:
            // Falls back to an outpost redirect with map 0. That new request is of the game type
            // kind and has no map, so a second result 20 fails this test and is broadcast instead
            // of redirecting for ever.
            if (request.kind == MISSION_REQUEST_KEY || request.mapId) {
                MissionCliRedirect(GAME_TYPE_OUTPOST, 0, DISTRICT_DEFAULT, 0, EXTRA_NONE);
                return;
            }
            break;
        default:
            break;
    }
    BroadcastConnectResult(play.result, play.address, play.second);
}

void OnConnectResult(const NetGameConnectEvent& connect) {
    MissionCliContext* context = MissionCliGetContext();
    if (!(context->gameFlags & GAME_FLAG_CONNECTING)) {
        LogMsgA(LOG_PERF, "MissionCli: a connect result %u without a connect is dropped", connect.result);
        return;
    }
    // Read before the flags are cleared, since the cancel matters only once the result is known.
    // The flags must be gone before MissionCliOnLeave runs below: with GAME_FLAG_CONNECTING still
    // set it would merely ask for another cancel and return.
    const bool cancelled = context->gameFlags & GAME_FLAG_CANCEL_CONNECT;
    context->gameFlags &= ~(GAME_FLAG_CANCEL_CONNECT | GAME_FLAG_CONNECTING);
    LogMsgA(LOG_DEBUG, "MissionCli: the connect to map %u ended with %u", context->connect.mapId, connect.result);
    if (connect.result == NET_SUCCESS) {
        // The earlier connection's loss may not have been reported: this one replaces it.
        if (context->playerFlags & PLAYER_FLAG_CONNECTED)
            LogMsgA(LOG_DEBUG, "MissionCli: a new map connection replaces the earlier one");
        context->playerFlags |= PLAYER_FLAG_CONNECTED;
        NetGameClientOnConnected();
        if (s_roadCalls.guildBeginMap)
            s_roadCalls.guildBeginMap();
        MissionCliBuildSkillFileSet();
    }
    BroadcastConnectResult(connect.result, connect.address, 0);
    // The connection came up before its cancel reached it (the player went
    // Back from creation meanwhile): it is left as a connected one is.
    if (connect.result == NET_SUCCESS && cancelled) {
        // A connect order held back during the cancelled connect is dropped too, or it would take
        // the player to a map after leaving.
        context->gameFlags &= ~GAME_FLAG_CONNECT_DEFERRED;
        MissionCliOnLeave();
        return;
    }
    // The held order goes ahead of the ready message: the connection just finished is superseded,
    // so neither GAME_FLAG_CONNECT_DONE nor ReadyCheck is reached for it. The flag is cleared
    // first so that the next result does not start the same connect again.
    if (context->gameFlags & GAME_FLAG_CONNECT_DEFERRED) {
        context->gameFlags &= ~GAME_FLAG_CONNECT_DEFERRED;
        ConnectMapServer(context, context->deferred, 1);
        return;
    }
    context->gameFlags |= GAME_FLAG_CONNECT_DONE;
    ReadyCheck(context);
}

void OnGameLost(u32 reason) {
    MissionCliContext* context = MissionCliGetContext();
    context->gameFlags |= GAME_FLAG_CONNECT_DONE;
    // The record survives only a loss with reason 7 after a map became ready, and it is saved once
    // more to be current. Any other loss deletes it. This has to come before StopResumeTimer,
    // which clears the flag tested here.
    if (reason == REASON_KEEP_RESUME && (context->gameFlags & GAME_FLAG_RESUME_TIMER))
        MissionCliSaveResumeRecord();
    else
        MissionCliDeleteResumeRecord();
    StopResumeTimer(context);
    const bool connected = context->playerFlags & PLAYER_FLAG_CONNECTED;
    // A loss while a new connect runs is the earlier connection's: the new
    // one goes on, and the game screen is not told of a game left.
    const u32 connecting =
        context->gameFlags & (GAME_FLAG_CONNECTING | GAME_FLAG_CONNECT_DEFERRED | GAME_FLAG_REQUEST |
                              GAME_FLAG_CANCEL_CONNECT | GAME_FLAG_CANCEL_REQUEST);
    if (connected) {
        ResetClients(context);
        // The bits were read before the reset and are put back after it, so the result of a
        // connect still under way is not dropped by OnConnectResult as one without a connect.
        context->gameFlags |= connecting;
    }
    if (!connected) {
        // The player's leave has reset the clients already.
        LogMsgA(LOG_DEBUG, "MissionCli: the loss (%u) of a game connection already left", reason);
        return;
    }
    if (connecting) {
        LogMsgA(LOG_DEBUG, "MissionCli: the loss (%u) of an earlier game connection", reason);
        return;
    }
    FrameBroadcastMessage(MISSION_UI_GAME_LEFT, &reason, nullptr);
}

// The game left by the player's leave is told on the next pass, after the
// leave itself has been handled.
void OnLeftLater(const EventInfo*, const void*) {
    const u32 reason = 0;
    FrameBroadcastMessage(MISSION_UI_GAME_LEFT, &reason, nullptr);
}

}  // namespace

void MissionCliConnectMapServer(const MissionConnectParams& params, u32 notice) {
    ConnectMapServer(MissionCliGetContext(), params, notice);
}

u32 MissionCliReadyLanguage(u32 language, bool (*valid)(u32)) {
    // The range is tested first, so the validator is never called with a value above
    // MISSION_LANGUAGE_LAST. Both an out of range and a refused language become 0.
    return language > MISSION_LANGUAGE_LAST || !valid(language) ? 0 : language;
}

void MissionCliSendEmpty(u32 msgId) {
    SendRecord(&msgId, sizeof(msgId));
}

// Entry point for the network layer's posted events. Each payload is read into a local of its own
// type, and an event whose header or payload cannot be read is ignored, leaving the flags as they
// were.
void MissionCliOnNetEvent(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (!EventPostedHeader(info, data, &header))
        return;
    switch (header.type) {
        case NET_EVENT_PLAY: {
            NetPlayEvent play;
            if (EventPostedPayload(info, data, header, &play, sizeof(play), "MissionCli"))
                OnRequestResult(play);
            break;
        }
        case NET_EVENT_GAME_CONNECT: {
            NetGameConnectEvent connect;
            if (EventPostedPayload(info, data, header, &connect, sizeof(connect), "MissionCli"))
                OnConnectResult(connect);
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

// The netHandler mark keeps repeated calls from registering twice, which would handle each result
// twice. MissionCliLeaveGame clears it, so a later call registers again.
void MissionCliRegisterNetHandler() {
    MissionCliContext* context = MissionCliGetContext();
    if (context->netHandler)
        return;
    context->netHandler = true;
    EventRegisterHandler(EVENT_POSTED, MissionCliOnNetEvent, 0);
}

void MissionCliConnectFirst(const u32* flag) {
    MissionCliContext* context = MissionCliGetContext();
    StartRequest(context, MISSION_REQUEST_FIRST);
    // Only the presence of the pointer counts; the value behind it is not read.
    // MissionCliRetryConnect relies on this when it passes the address of its copy or null.
    context->request.firstMap = flag ? 1 : 0;
    NetGameClientPlayDefault();
}

void MissionCliConnectMap(u32 gameType, const u8 key[16]) {
    MissionCliContext* context = MissionCliGetContext();
    StartRequest(context, MISSION_REQUEST_KEY);
    context->request.gameType = gameType;
    std::memcpy(context->request.key, key, sizeof(context->request.key));
    context->request.district = DISTRICT_DEFAULT;
    context->request.extra = EXTRA_NONE;
    Travel(context, context->request.key);
}

void MissionCliRedirect(u32 gameType, u32 mapId, i32 district, u32 value, u32 extra) {
    // Only the low five bits select the game type; higher bits pass the test and are sent along.
    // The refusal comes before StartRequest, so the stored request stays intact for a retry.
    if ((gameType & 0x1F) >= GAME_TYPES) {
        LogMsgA(LOG_ERROR, "RedirectMission: %d %08x", mapId, gameType);
        return;
    }
    MissionCliContext* context = MissionCliGetContext();
    StartRequest(context, MISSION_REQUEST_GAME_TYPE);
    MissionChangeRequest& request = context->request;
    request.gameType = gameType;
    request.mapId = mapId;
    request.district = district;
    request.value = value;
    request.extra = extra;
    const u8 noKey[16] = {};
    Travel(context, noKey);
}

void MissionCliRetryConnect() {
    MissionCliContext* context = MissionCliGetContext();
    // A copy, not a reference: the functions below begin with StartRequest, which clears
    // context->request. MissionCliConnectMap would otherwise copy its key from memory that had
    // just been wiped.
    const MissionChangeRequest request = context->request;
    switch (request.kind) {
        case MISSION_REQUEST_FIRST:
            MissionCliConnectFirst(request.firstMap ? &request.firstMap : nullptr);
            break;
        case MISSION_REQUEST_KEY:
            MissionCliConnectMap(request.gameType, request.key);
            break;
        case MISSION_REQUEST_GAME_TYPE:
            MissionCliRedirect(request.gameType, request.mapId, request.district, request.value, request.extra);
            break;
        case MISSION_REQUEST_CREATE:
            MissionCliRequestCharCreate(request.value);
            break;
        default:
            LogMsgA(LOG_PERF, "MissionCli: there is no map change to retry");
            break;
    }
}

void MissionCliRequestCharCreate(u32 choice) {
    MissionCliContext* context = MissionCliGetContext();
    StartRequest(context, MISSION_REQUEST_CREATE);
    context->request.gameType = MISSION_PLAY_MODE_CHAR_CREATE;
    // Kept so that MissionCliRetryConnect can repeat the request with the same choice. The call
    // below passes the choice itself, in the position where Travel passes the map id.
    context->request.value = choice;
    CharacterInfo current;
    NetGameClientGetCharacterInfo(nullptr, &current);
    NetGameClientPlay(MISSION_PLAY_MODE_CHAR_CREATE, choice, 0, NET_PLAY_KEEP_TERRITORY,
                      current.characterName, current.id, nullptr, 0);
}

// Asks for the cancel and returns; the request or connect ends when its result arrives, which
// clears both of its flags. The cancel flags keep repeated calls from cancelling the same
// transaction twice.
void MissionCliCancelConnect() {
    MissionCliContext* context = MissionCliGetContext();
    if ((context->gameFlags & GAME_FLAG_REQUEST) && !(context->gameFlags & GAME_FLAG_CANCEL_REQUEST)) {
        context->gameFlags |= GAME_FLAG_CANCEL_REQUEST;
        NetGameClientCancel(TRANS_REQUEST);
    }
    if ((context->gameFlags & GAME_FLAG_CONNECTING) && !(context->gameFlags & GAME_FLAG_CANCEL_CONNECT)) {
        context->gameFlags |= GAME_FLAG_CANCEL_CONNECT;
        NetGameClientCancel(TRANS_CONNECT);
    }
}

// Cancels a running connect but leaves a running map change request alone; MissionCliCancelConnect
// handles both. The return value is the network layer's.
u32 MissionCliDisconnect() {
    MissionCliContext* context = MissionCliGetContext();
    if ((context->gameFlags & GAME_FLAG_CONNECTING) && !(context->gameFlags & GAME_FLAG_CANCEL_CONNECT)) {
        context->gameFlags |= GAME_FLAG_CANCEL_CONNECT;
        NetGameClientCancel(TRANS_CONNECT);
    }
    return NetGameClientDisconnect(0);
}

void MissionCliOnLeave() {
    MissionCliContext* context = MissionCliGetContext();
    // While something is under way this only cancels it. If the connect succeeds all the same,
    // OnConnectResult calls back here with the flag cleared, and the disconnect and the resets
    // below then run.
    if (context->gameFlags & (GAME_FLAG_REQUEST | GAME_FLAG_CONNECTING)) {
        MissionCliCancelConnect();
        return;
    }
    if (!(context->playerFlags & PLAYER_FLAG_CONNECTED))
        return;
    MissionCliDisconnect();
    // Its loss, when the network layer reports it, finds no connection.
    MissionCliDeleteResumeRecord();
    // Stopped ahead of ResetClients, while the flag still shows that the timer is set.
    StopResumeTimer(context);
    ResetClients(context);
    EventSetTimer(0.0f, OnLeftLater, 0);
}

void MissionCliSetClientResets(void (*charReset)(), void (*guildReset)()) {
    s_roadCalls.charReset = charReset;
    s_roadCalls.guildReset = guildReset;
}

void MissionCliSetPartyCalls(const MissionPartyCalls& calls) {
    s_roadCalls.party = calls;
}

const MissionPartyCalls& MissionCliPartyCalls() {
    return s_roadCalls.party;
}

void MissionCliSetGuildCalls(void (*beginMap)(), u32 (*sequence)()) {
    s_roadCalls.guildBeginMap = beginMap;
    s_roadCalls.guildSequence = sequence;
}

void MissionCliResetGuild() {
    if (s_roadCalls.guildReset)
        s_roadCalls.guildReset();
}

// Unregisters the handler and kills the pending OnLeftLater timer before the resets, so neither a
// late result nor the delayed broadcast reaches modules that have been shut down. The clients are
// reset only while connected, because MissionCliOnLeave or OnGameLost has otherwise done it.
void MissionCliLeaveGame() {
    MissionCliContext* context = MissionCliGetContext();
    if (context->netHandler) {
        context->netHandler = false;
        EventUnregisterHandler(EVENT_POSTED, MissionCliOnNetEvent);
    }
    EventKillTimer(OnLeftLater, 0);
    StopResumeTimer(context);
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        ResetClients(context);
    MissionCliDeleteResumeRecord();
}

void MissionCliSendCreateCharacter(const wchar* name, const u8 value[8], u32 optionBits) {
    // The field order is the layout of the message, and the name always takes its full
    // MISSION_CHAR_NAME_CHARS units, so fields cannot be moved or resized here alone. A null name
    // is sent as an empty one.
    struct {
        u32 id;
        wchar name[MISSION_CHAR_NAME_CHARS];
        u8 value[8];
        u32 optionBits;
    } record{MISSION_SEND_CREATE_CHARACTER, {}, {}, optionBits};
    StrCopy(record.name, name ? name : u"", MISSION_CHAR_NAME_CHARS);
    std::memcpy(record.value, value, sizeof(record.value));
    if (!GcGameGetConn()) {
        LogMsgA(LOG_ERROR, "MissionCli: no game server takes the creation request");
        return;
    }
    SendRecord(&record, sizeof(record));
}

// --- the map announced by the server ---

void MissionCliStoreMapInfo(MissionCliContext* context, u32 playerId, u32 mapId, u32 mapKind, u32 district,
                            u32 language, u32 observing) {
    context->playerId = playerId;
    context->mapId = mapId;
    context->map = mapKind;
    context->district = (i32)district;
    context->districtLanguage = language;
    // An observer's own map is left as it was. With own map 10 and observed map 20, mapId becomes
    // 20 while ownMapId stays 10.
    if (observing) {
        context->playerFlags |= PLAYER_FLAG_OBSERVER;
    } else {
        context->ownMapId = mapId;
        context->ownMap = mapKind;
    }
}

void MissionCliOnMapInfo(u32 playerId, u32 mapId, u32 mapKind, u32 district, u32 language, u32 observing) {
    MissionCliContext* context = MissionCliGetContext();
    MissionCliStoreMapInfo(context, playerId, mapId, mapKind, district, language, observing);
    context->gameFlags |= GAME_FLAG_MAP_INFO;
    ReadyCheck(context);
}

void MissionCliOnObserverReady() {
    MissionCliContext* context = MissionCliGetContext();
    // Sets the map information flag as well, since an observer's ready message waits for nothing
    // but the finished connect.
    context->gameFlags |= GAME_FLAG_OBSERVER | GAME_FLAG_MAP_INFO;
    ReadyCheck(context);
}

void MissionCliOnMapReady() {
    MissionCliContext* context = MissionCliGetContext();
    LogMsgA(LOG_DEBUG, "MissionCli: map %u ready", context->mapId);
    if (context->map == MISSION_MAP_OUTPOST && !(context->playerFlags & PLAYER_FLAG_OBSERVER))
        MissionCliManifestNext();
    // The old timer is killed before a new one is set, so entering map after map never leaves two
    // running. The first save happens at once instead of after a full interval.
    StopResumeTimer(context);
    context->gameFlags |= GAME_FLAG_RESUME_TIMER;
    MissionCliSaveResumeRecord();
    EventSetTimer((float)MISSION_RESUME_SAVE_SECONDS, OnResumeTimer, 0);
}

void MissionCliOnRedirectOnError(u32 mapId) {
    const u32 flag = MissionCliOutpostFlag(mapId);
    const u32 gameType = MissionCliGetGameType(mapId, flag);
    // GAME_TYPES, one past the last valid type, is the answer for a map without a game type;
    // nothing is requested then.
    if (gameType == GAME_TYPES) {
        LogMsgA(LOG_ERROR, "OnErrorRedirect: ms%d mp%d", mapId, flag);
        return;
    }
    MissionCliRedirect(gameType, mapId, DISTRICT_DEFAULT, 0, EXTRA_NONE);
}

// The reads follow the order of the fields in the record, each one moving the reader on, so they
// cannot be rearranged.
void MissionCliOnConnectOrder(const u32* record) {
    MsgRecordReader reader(record);
    MissionConnectParams params{};
    reader.Bytes(params.address, sizeof(params.address));
    params.gameType = reader.U32();
    // Only the low byte counts and it is sign extended: 0xFD becomes -3, and 5 stays 5.
    const i32 district = (i8)(u8)reader.U32();
    params.mapId = reader.U32();
    params.outpostFlag = reader.U32();
    params.value = reader.U32();
    NetGameClientSetDistrict(district);
    MissionCliContext* context = MissionCliGetContext();
    if (!(context->gameFlags & GAME_FLAG_CONNECTING)) {
        ConnectMapServer(context, params, 1);
        return;
    }
    // There is a single slot, so a later order replaces one still waiting. OnConnectResult starts
    // it when the current connect ends.
    context->gameFlags |= GAME_FLAG_CONNECT_DEFERRED;
    context->deferred = params;
}
