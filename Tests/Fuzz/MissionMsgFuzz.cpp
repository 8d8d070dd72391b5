// The mission client's server messages through the game channel's decoder:
// any stream, cut into pieces where the input says, is handled or refused
// without harm; a created character reaches the UI only with a summary that
// fits its record and a terminated name, and the creation agent's
// preparation is answered on the connection.
#include <cstddef>
#include <cstdint>

#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/MissionMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Mission/MissionMsg.h"

void MissionMsgFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();
    MissionMsgStaticInit();
}

namespace {

int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == MISSION_UI_CHAR_CREATED) {
        const auto* created = (const MissionUiCharCreated*)msg;
        if (created->summaryBytes > MISSION_CHAR_SUMMARY_MAX || created->name[MISSION_CHAR_NAME_CHARS - 1])
            __builtin_trap();
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started;
    if (!s_started) {
        FuzzFramesStart(1);
        const FrameId listener = FrameCreate(0, 0, 0, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(listener, MISSION_UI_CHAR_CREATED);
        s_started = true;
    }
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    FakeNetGameClientGet().gameConn = pipe.conn;
    MsgFuzzFeedPieces(data, size, false, [&](const uint8_t* bytes, u32 piece) { return pipe.Feed(bytes, piece); });
    FakeNetGameClientGet().gameConn = nullptr;
    return 0;
}
