// The handlers of the mission client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "MissionMsgHandlers.h"
#include "MissionPartsMsg.h"

#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Mission/MissionFeat.h"
#include "Ov/Mission/MissionObserve.h"
#include "Ov/Mission/MissionTeam.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 SEND_CHAR_CREATE_READY = 138;
constexpr u32 SUMMARY_FIELD_BYTES = 1024;

// The server prepared the creation agent: the client says it is there.
u32 OnCharCreatePrepared(const u32*, void*) {
    const u32 ready[] = {SEND_CHAR_CREATE_READY};
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(ready), ready);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATE_READY, nullptr, nullptr);
    return 1;
}

u32 OnCharCreated(const u32* record, void*) {
    MsgRecordReader reader(record);
    MissionUiCharCreated created{};
    reader.Bytes(created.characterId, sizeof(created.characterId));
    StrCopy(created.name, reader.Str(MISSION_CHAR_NAME_CHARS), MISSION_CHAR_NAME_CHARS);
    created.startMap = reader.U32();
    u32 count = 0;
    const u8* summary = reader.Array<u8>(SUMMARY_FIELD_BYTES, &count);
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

u32 OnCharCreateFailed(const u32* record, void*) {
    const u32 error = record[1];
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATE_FAILED, &error, nullptr);
    return 1;
}

constexpr std::array<MsgHandler, MISSION_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, MISSION_MSG_RECV_SPAN> handlers = MsgHandlersNotHandled<MISSION_MSG_RECV_SPAN>();
    handlers[392 - MISSION_MSG_RECV_FIRST] = OnCharCreated;
    handlers[394 - MISSION_MSG_RECV_FIRST] = OnCharCreatePrepared;
    handlers[395 - MISSION_MSG_RECV_FIRST] = OnCharCreateFailed;
    // The server sends it; the client has no use for it.
    handlers[397 - MISSION_MSG_RECV_FIRST] = MsgRecvIgnore;
    // Teams and scores, observable matches, feat texts and tuning values.
    handlers[MISSION_MSG_SCORE_ADD - MISSION_MSG_RECV_FIRST] = MissionOnScoreAdd;
    handlers[MISSION_MSG_SCORE_REMOVE - MISSION_MSG_RECV_FIRST] = MissionOnScoreRemove;
    handlers[MISSION_MSG_SCORE_TIMER_START - MISSION_MSG_RECV_FIRST] = MissionOnScoreTimerStart;
    handlers[MISSION_MSG_SCORE_TIMER_SET - MISSION_MSG_RECV_FIRST] = MissionOnScoreTimerSet;
    handlers[MISSION_MSG_TEAM_ACCOUNT - MISSION_MSG_RECV_FIRST] = MissionOnTeamAccount;
    handlers[MISSION_MSG_TEAM_ADD - MISSION_MSG_RECV_FIRST] = MissionOnTeamAdd;
    handlers[MISSION_MSG_TEAM_GUILD - MISSION_MSG_RECV_FIRST] = MissionOnTeamGuild;
    handlers[MISSION_MSG_OBSERVE_MATCH - MISSION_MSG_RECV_FIRST] = MissionOnObserveMatch;
    handlers[MISSION_MSG_OBSERVE_END - MISSION_MSG_RECV_FIRST] = MissionOnObserveEnd;
    handlers[MISSION_MSG_TUNING_INFO - MISSION_MSG_RECV_FIRST] = MsgRecvIgnore;
    handlers[MISSION_MSG_TUNING_TEXT - MISSION_MSG_RECV_FIRST] = MsgRecvIgnore;
    handlers[MISSION_MSG_TUNING_VALUE - MISSION_MSG_RECV_FIRST] = MissionOnTuningValue;
    handlers[MISSION_MSG_FEAT_TEXT - MISSION_MSG_RECV_FIRST] = MissionOnFeatText;
    handlers[MISSION_MSG_FEAT_COMPLETE - MISSION_MSG_RECV_FIRST] = MissionOnFeatComplete;
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, MISSION_MSG_RECV_SPAN> g_missionMsgHandlers = MakeHandlers();
