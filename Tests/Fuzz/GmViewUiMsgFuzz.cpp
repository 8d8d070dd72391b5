// Sequences of the UI messages the game view turns into camera and walking
// calls, from any bytes: agents, markers and buffs of any id (unknown
// markers, buffs added twice, removed while absent), shakes of any size,
// cinematics begun and ended out of order, deaths and selections, with frame
// updates and ticks between them. Nothing asserts and the view's camera
// stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

constexpr u32 UI_MESSAGES[] = {AV_UI_MSG_CHAR_DESTROYED,
                               UI_MSG_CHAR_CONTROL_TAKEN,
                               UI_MSG_VIEW_AGENT,
                               UI_MSG_CHAR_BUFF_TARGET_ADD,
                               UI_MSG_CHAR_BUFF_TARGET_REMOVE,
                               UI_MSG_VIEW_MARKER,
                               CIN_UI_SCREEN_SCALE,
                               CIN_UI_SCREEN_EFFECT,
                               UI_MSG_CHAR_CAMERA_JITTER_AT,
                               CIN_UI_BEGIN,
                               CIN_UI_END,
                               AV_UI_MSG_CHAR_DYING_DONE,
                               AV_UI_MSG_CHAR_RESURRECTED,
                               UI_MSG_GAME_SELECT,
                               UI_MSG_GAME_SELECT_PLAYER};
constexpr u32 MESSAGES = sizeof(UI_MESSAGES) / sizeof(UI_MESSAGES[0]);
// The message ids whose payload is a word in the pointer.
bool WordInPointer(u32 id) {
    return id == AV_UI_MSG_CHAR_DESTROYED || id == UI_MSG_VIEW_AGENT || id == UI_MSG_CHAR_BUFF_TARGET_REMOVE;
}

constexpr u32 RECORD_BYTES = 1 + 24;
constexpr u32 RECORDS_MAX = 64;
constexpr u32 CONTROLLED = 5;

void Frame(FrameId view, float seconds) {
    const FrameMsgUpdate update = {seconds, seconds, nullptr};
    FrameSendMessage(view, FRAME_MSG_EX, nullptr, nullptr);  // the lazy transform
    GmViewOnUpdate(update);
    GmViewOnTick({seconds, seconds});
    const GmViewState& state = GmViewGetState();
    for (float v : {state.camPos.x, state.camPos.y, state.camPos.z, state.camTarget.x, state.camTarget.y,
                    state.camTarget.z, state.fov}) {
        if (!std::isfinite(v))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFramesStart(1);
    PrefInitialize();
    FakeCharCliGet().controlledAgent = CONTROLLED;
    FakeAgentViewGet().viewAgent = CONTROLLED;
    FakeAgentViewGet().places[CONTROLLED] = {};
    const FrameId screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    const FrameId view = FrameCreate(screen, 0, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
    for (u32 n = 0; n < RECORDS_MAX && size >= RECORD_BYTES; ++n, data += RECORD_BYTES, size -= RECORD_BYTES) {
        const u8 selector = data[0];
        u32 words[6];
        std::memcpy(words, data + 1, sizeof(words));
        if (selector >= 0xF0) {
            float seconds = 0;
            std::memcpy(&seconds, &words[0], sizeof(seconds));
            // The frame system hands at most a second, never a negative one.
            Frame(view, std::isfinite(seconds) ? std::fmin(std::fabs(seconds), 1.0f) : 0.0f);
            continue;
        }
        // Unknown ids reach the view too and must be left alone.
        const u32 id = selector < MESSAGES * 16 ? UI_MESSAGES[selector % MESSAGES] : 0x10000000u + words[5] % 0x200;
        if (id == UI_MSG_CHAR_BUFF_TARGET_ADD) {
            // The buff record lives in the message's own words.
            const struct {
                u32 agent;
                const u32* record;
            } buff = {words[0] % 2 ? CONTROLLED : words[0], &words[1]};
            FrameBroadcastMessage(id, &buff, nullptr);
        } else if (WordInPointer(id)) {
            FrameBroadcastMessage(id, (const void*)(uintptr_t)words[0], nullptr);
        } else {
            FrameBroadcastMessage(id, (selector & 0x80) ? nullptr : words, nullptr);
        }
    }
    Frame(view, 0.016f);
    FrameDestroy(screen);
    FakeAgentViewGet() = {};
    FakeCharCliGet() = {};
    FakeMissionCliGet() = {};
    FuzzFramesEndInput();
    return 0;
}
