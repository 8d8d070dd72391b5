// The game frame from any sequence of the client modules' UI messages, its
// screens' notifications and the mission client's answers, with records of
// any words: no order or value asserts, and the screens stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUiPregame.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiServices.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Gr/GrDdi.h"
#include "Base/Rtl/RtlStr.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Base/Os/Os.h"
#include "Engine/Text/Text.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "UiShellLocal.h"

// The start-up steps the UI needs, as the program takes them; the network
// channels' tables stay out.
void UiGameFuzzStaticInit() {
    BaseStaticInit();
    GrStaticInit();
    ParamStaticInit();
    EventStaticInit();
    TextStaticInit();
    MainScreensStaticInit();
}

#include "Fuzz/FuzzInit.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"

namespace {

PropContext* s_context;
FrameId s_root;

// The input, read a piece at a time; past its end it reads zeros.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    u8 Byte() { return at < size ? data[at++] : 0; }
    u32 Word() {
        u32 word = 0;
        for (u32 i = 0; i < 4; ++i)
            word |= (u32)Byte() << (8 * i);
        return word;
    }
};

const u32 MESSAGES[] = {
    CHAR_UI_STATE_RESET,
    UI_MSG_VIEW_MARKER,
    CIN_UI_BEGIN,
    UI_MSG_MISSION_NOTIFY,
    MISSION_UI_CHAR_CREATE_READY,
    MISSION_UI_MAP_PREPARE,
    MISSION_UI_SUMMARY_UPLOAD,
    UI_MSG_GAME_LEAVING,
    MISSION_UI_INFO,
    MISSION_UI_GAME_LEFT,
    MISSION_UI_MAP_LOAD_START,
    MISSION_UI_CONNECT_RESULT,
    MISSION_UI_SKILL_FILES,
    PARTY_UI_QUEUE_TEXT,
    UI_MSG_CONNECT_MAP_549,
    UI_MSG_CONNECT_KEY,
    UI_MSG_CONNECT_OBSERVED,
    UI_MSG_CONNECT_OBSERVE,
    UI_MSG_CONNECT_DISTRICT,
    UI_MSG_EXIT_MENU,
    UI_MSG_OPTIONS,
};
constexpr u32 CHILD_CODES = 18;

void Stop() {
    UiDestroy();
    EventTestReleaseGrDevice();
    PropContextSet(nullptr);
    PropContextDestroy(s_context);
}

// The whole UI on the recording back end, as the shell creates it: its root
// with the options launcher and the game frame.
void StartOnce() {
    if (s_context)
        return;
    s_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_context);
    if (!EventTestHasContext())
        std::abort();
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    PrefInitialize();
    ParamSetFlag(PARAM_FLAG_WINDOWED, 1);
    IUiSetDeviceInterface(DDI_INTERFACE_NULL);
    MainCliStartInfo info = {};
    if (!UiCreate(info))
        std::abort();
    UiStart();
    s_root = FrameFindChildByName(0, StrHashI(u"Root"));
    std::atexit(Stop);
}

// A UI message with a record of words from the input; the messages that
// carry pointers get well-formed ones, or none.
void Broadcast(Reader& in) {
    const u32 msgId = MESSAGES[in.Byte() % (sizeof(MESSAGES) / sizeof(MESSAGES[0]))];
    u32 words[8];
    for (u32& word : words)
        word = in.Word();
    const bool none = in.Byte() & 1;
    switch (msgId) {
        case MISSION_UI_INFO: {
            const CodedString text = none ? nullptr : TextFromId(words[0]);
            FrameBroadcastMessage(msgId, &text, nullptr);
            return;
        }
        case PARTY_UI_QUEUE_TEXT: {
            const PartyUiQueueText record{words[0], none ? nullptr : TextFromId(words[1])};
            FrameBroadcastMessage(msgId, &record, nullptr);
            return;
        }
        case MISSION_UI_SKILL_FILES: {
            const MissionUiSkillFiles record{words[0] % 8, none ? nullptr : words};
            FrameBroadcastMessage(msgId, &record, nullptr);
            return;
        }
        case MISSION_UI_MAP_PREPARE: {
            u32 result = 0;
            MissionUiMapPrepare record{u"map", words[0], 0, 0, 0, 0, words[1], none ? nullptr : &result};
            FrameBroadcastMessage(msgId, &record, nullptr);
            return;
        }
        default:
            FrameBroadcastMessage(msgId, none ? nullptr : words, nullptr);
            return;
    }
}

// A notification from one of the game frame's children, as the screens send them.
void Notify(Reader& in, FrameId game) {
    const FrameId child = FrameGetChild(game, in.Byte() % CHILD_CODES);
    const u32 code = FRAME_NOTIFY_EX + in.Byte() % 13;
    const u32 param = in.Byte() % 3;
    if (!child)
        return;
    CharacterInfo character{};
    character.summaryBytes = in.Byte();
    for (u32 i = 0; i < sizeof(character.summary); ++i)
        character.summary[i] = in.Byte();
    u32 words[3] = {in.Word(), in.Word(), in.Word()};
    PregameAccountRecord account{};
    account.email = u"demo@orvane.example";
    account.territory = (i32)in.Word();
    void* data = nullptr;
    switch (FrameGetChildCode(child)) {
        case 5:
            data = code == PREGAME_NOTIFY_PLAY        ? (void*)&character
                   : code == PREGAME_NOTIFY_STORE      ? (void*)words
                   : code == PREGAME_NOTIFY_LOGIN_DONE ? (void*)&account
                   : code == PREGAME_NOTIFY_ACCOUNT_NAME ? (void*)u"demo@orvane.example"
                                                         : nullptr;
            break;
        case 3:
            data = &character;
            break;
        default:
            break;
    }
    FrameNotifyParent(child, code, param, data);
}

// What the mission client and the pregame answer from here on.
void Script(Reader& in) {
    FakeMissionCli& mission = FakeMissionCliGet();
    const u8 bits = in.Byte();
    mission.connected = bits & 1;
    mission.observer = bits & 2;
    mission.travelPending = bits & 4;
    mission.canReconnect = bits & 8;
    mission.reconnectResult = bits & 16 ? 1 : 0;
    mission.map = in.Word() % 1000;
    mission.observeMapId = in.Word() % 1000;
    mission.districtLanguage = in.Byte();
    mission.mapTypes[in.Word() % 1000] = in.Byte();
    FakeUiPregameGet().state = (i32)(in.Byte() % 12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    FakeMissionCliGet() = {};
    FakeUiPregameGet() = {};
    FakeCalls().clear();
    if (const FrameId old = FrameGetChild(s_root, UI_ROOT_CHILD_GAME))
        FrameDestroy(old);
    const FrameId game = FrameCreate(s_root, 0, UI_ROOT_CHILD_GAME, UiGameProc, nullptr, u"Game");
    Reader in{data, size};
    while (in.More()) {
        switch (in.Byte() % 4) {
            case 0:
                Broadcast(in);
                break;
            case 1:
                Notify(in, game);
                break;
            case 2:
                Script(in);
                break;
            default: {
                const i32 state = UiGetState();
                if (state < UI_STATE_ACCOUNT_EDIT || state > UI_STATE_NONE)
                    std::abort();
                break;
            }
        }
    }
    // Texts come; nothing with a layout outlives the input: the layouts' node
    // pool goes before the exit handler does.
    FakeTextDeliverAll();
    FrameDestroy(game);
    for (u32 code : {0u, 1u}) {
        if (const FrameId child = FrameGetChild(s_root, code))
            FrameDestroy(child);
    }
    // The input ends as a frame of the program does: a tick frees the ids of
    // the destroyed frames, and the coded strings go; kept, both would grow
    // with every input.
    const u32 tickMs = 16;
    EventTestDispatch(EVENT_TICK, sizeof(tickMs), &tickMs);
    TextReleaseBuffers();
    // The game view's HUD caches its art as the program's frames do; the
    // program lets the cache go with the frame system, an input here.
    FrameFreeArtTexturesNow();
    return 0;
}
