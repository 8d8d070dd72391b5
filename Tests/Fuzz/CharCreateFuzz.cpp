// Creation replies from any bytes: a creation frame whose request waits is
// given the created-character record (summary count included) and the
// selection's result that the bytes make; a bad record is dropped with a log
// line, never asserted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Engine/Event/Event.h"
#include "Fakes/FakeCalls.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

int PregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == PREGAME_MSG_GET_CREATE_SLOT) {
        *(u32*)out = 1;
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
        s_started = true;
    }
    FakeCalls().clear();
    const FrameId game = FrameCreate(0, 0, 10, FrameDefProc, nullptr, nullptr);
    const FrameId pregame = FrameCreate(0, 0, 11, PregameProc, nullptr, nullptr);
    UiCharCreateParam param{size ? data[0] & 1u : 0u, pregame};
    const FrameId create = FrameCreate(game, 0, 3, UiCharCreateProc, &param, nullptr);
    auto* context = (CrContext*)FrameGetUserData(FrameGetChild(create, CR_CHILD_DOLL));
    context->SetState(CR_STATE_NAME);
    context->SetNameValid(true);
    FrameNotifyParent(FrameGetChild(create, CR_CHILD_CREATE), FRAME_NOTIFY_EX, 0, nullptr);

    MissionUiCharCreated created{};
    const size_t bytes = size > 1 ? std::min(size - 1, sizeof(created)) : 0;
    if (bytes)
        std::memcpy(&created, data + 1, bytes);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &created, nullptr);
    // Then the selection's result from what is left, possibly short.
    const size_t rest = size > 1 + bytes ? size - 1 - bytes : 0;
    EventTestPost(NET_EVENT_CHARACTER_SELECT, rest ? data + 1 + bytes : nullptr, (u32)std::min<size_t>(rest, 88));
    FrameDestroy(game);
    FrameDestroy(pregame);
    FuzzFramesEndInput();
    return 0;
}
