// The mission client's server messages through the game channel's decoder:
// any stream, cut into pieces where the input says, is handled or refused
// without harm, whichever of the 68 messages it holds and in whatever order:
// map information, instances, loads, connect orders, map ready and its
// resume record among them. A created character reaches the UI only with a
// summary that fits its record and a terminated name, a map load only with a
// position that is a number, and the creation agent's preparation is
// answered on the connection. Progress bars stay within their range as the
// frames move them, and the tournament lists answer their queries.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/MissionMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "MissionParts.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Pref/Pref.h"

void MissionMsgFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();
    AccountCliMsgStaticInit();
    CommMsgStaticInit();
    MissionMsgStaticInit();
    MissionCliSetClientResets(CharCliReset, GuildCliReset);
}

namespace {

u32 s_loads;

int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == MISSION_UI_CHAR_CREATED) {
        const auto* created = (const MissionUiCharCreated*)msg;
        if (created->summaryBytes > MISSION_CHAR_SUMMARY_MAX || created->name[MISSION_CHAR_NAME_CHARS - 1])
            __builtin_trap();
        return 1;
    }
    if (hdr->msgId == MISSION_UI_MAP_PREPARE) {
        const auto* prepare = (const MissionUiMapPrepare*)msg;
        if (!std::isfinite(prepare->x) || !std::isfinite(prepare->y) || !prepare->result ||
            !prepare->mapFileName || !prepare->mapFileName[0])
            __builtin_trap();
        // Loads that work and loads that fail, in turn.
        *prepare->result = ++s_loads & 1;
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started;
    if (!s_started) {
        FuzzFramesStart(1);
        PrefInitialize();
        const FrameId listener = FrameCreate(0, 0, 0, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(listener, MISSION_UI_CHAR_CREATED);
        FrameRegisterMessage(listener, MISSION_UI_MAP_PREPARE);
        s_started = true;
    }
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    FakeNetGameClientGet().gameConn = pipe.conn;
    MissionCliRegisterNetHandler();
    MsgFuzzFeedPieces(data, size, false, [&](const uint8_t* bytes, u32 piece) { return pipe.Feed(bytes, piece); });
    MissionCliProgressUpdate(0.25f);
    MissionCliProgressUpdate(-1.0f);
    for (u32 id = 0; id < MISSION_BARS; ++id) {
        MissionProgressBar bar;
        if (MissionCliProgressGet(id, &bar) && !(bar.fraction >= 0.0f && bar.fraction <= 1.0f))
            __builtin_trap();
    }
    u32 cursor = 0;
    while (const MissionTourn* tourn = MissionCliTournNext(&cursor)) {
        MissionCliTournRequestMatch(tourn->id, 0);
        MissionCliTournGetMatch(tourn->id, 0, 0);
    }
    u32 remaining;
    MissionCliGetClockRemaining(&remaining);
    MissionCliTournUpdateNotice();
    // The next input starts with no map and no timer, no tournaments and no bars.
    MissionCliLeaveGame();
    MissionTournReset();
    MissionClockReset();
    FakeNetGameClientGet().gameConn = nullptr;
    // The fake's call logs would grow with every input.
    std::vector<std::string>().swap(FakeNetGameClientGet().roadCalls);
    std::vector<std::string>().swap(FakeNetGameClientGet().playCalls);
    std::vector<u32>().swap(FakeNetGameClientGet().cancels);
    FuzzFramesEndInput();
    return 0;
}
