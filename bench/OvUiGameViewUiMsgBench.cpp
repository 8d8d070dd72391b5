// 10,000 of the UI messages the game view handles (targets, hover,
// preferences, screen effects, shakes, defeat and revival, heroes' modes,
// chat lines of other channels, examine requests, the ignored ids; the
// dialogs toggled, the templates, the trade asked for, the party's locks and
// queue, the commanders without slots, a stat that opens nothing), sent to
// the view as the frame system hands them: through its procedure and its one
// table of rows. Against it, a std::unordered_map of the same ids calling the
// same rows' handlers directly, without the frame system. The view runs on
// the graphics fake with the clients' fakes; the runs are interleaved.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "BenchRatio.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePostProc.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/View/GmViewRows.h"

namespace {

constexpr u32 MESSAGES = 10000;
constexpr u32 FOLLOWED = 2;
constexpr u32 OTHER = 7;

struct Message {
    u32 id;
    const void* payload;
};

// The payloads the messages point at, alive for the whole run.
const AvTargetsMsg s_targets = {OTHER, 1, 0, 0, OTHER, 0};
const PrefUiMsg s_pref = {21, 1};
const CharScreenEffectMsg s_effect = {2, 0.5f};
const CharScreenEffectMsg s_effectOff = {2, 0};
const AvCharShakeMsg s_shake = {20, 0.25f, OTHER};
const HeroActive s_hero = {30, OTHER, 0, 1, {}, 0};
const wchar s_text[] = u"\x0100\x0105";
const CommLineMsg s_line = {10, s_text};
const u32 s_word = 1;
const u32 s_zero = 0;
const u32 s_kind = 3;
const u32 s_other = OTHER;
const u32 s_heroId = 11;

std::vector<Message> Messages() {
    const Message kinds[] = {
        {AV_UI_TARGETS, &s_targets},
        {UI_MSG_AGENT_HOVER, (const void*)(unsigned_ptr)OTHER},
        {PREF_UI_MSG_FLAG, &s_pref},
        {UI_MSG_CHAR_SCREEN_EFFECT, &s_effect},
        {UI_MSG_CHAR_SCREEN_EFFECT, &s_effectOff},
        {AV_UI_MSG_CHAR_SHAKE, &s_shake},
        {AV_UI_MSG_CHAR_DYING_DONE, nullptr},
        {AV_UI_MSG_CHAR_RESURRECTED, nullptr},
        {UI_MSG_HERO_AI_MODE, &s_hero},
        {UI_MSG_COMM_LINE, &s_line},
        {UI_MSG_EXAMINE_TOGGLE, nullptr},
        {UI_MSG_CHAR_HALTED, nullptr},
        {ITEM_UI_SIGNAL_FF, nullptr},
        {PARTY_UI_QUEUE_NOTICE, &s_word},
        {UI_MSG_VIEW_MARKER, &s_word},
        {UI_MSG_AUTO_TOURN_TOGGLE, nullptr},
        {UI_MSG_TEMPLATE_CLOSE, &s_kind},
        {UI_MSG_TRADE_WITH, &s_other},
        {PARTY_UI_LOCKED, &s_zero},
        {PARTY_UI_QUEUED, &s_word},
        {UI_MSG_HERO_COMMANDER_CLOSE, &s_heroId},
        {UI_MSG_PET_COMMANDER_CLOSE, &s_other},
        {UI_MSG_CHAR_STAT, (const void*)(unsigned_ptr)8},
        {ITEM_UI_SIGNAL_10A, nullptr},
    };
    std::vector<Message> messages;
    for (u32 i = 0; i < MESSAGES; ++i)
        messages.push_back(kinds[i % std::size(kinds)]);
    return messages;
}

FrameId s_view;

// The fakes' logs would grow without end over the runs.
void ClearLogs() {
    FakeCalls().clear();
    FakeCommCliGet() = {};
}

void ThroughTheView(benchmark::State& state) {
    const std::vector<Message> messages = Messages();
    for (auto _ : state) {
        for (const Message& m : messages)
            FrameSendMessage(s_view, m.id, m.payload, nullptr);
        state.PauseTiming();
        ClearLogs();
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * MESSAGES);
}

void ThroughAMap(benchmark::State& state) {
    const std::vector<Message> messages = Messages();
    std::unordered_map<u32, void (*)(FrameId, u32, const void*, void*)> handlers;
    for (const GmViewUiMsgRow& row : GmViewUiMsgRows())
        handlers[row.msgId] = row.handler;
    for (auto _ : state) {
        for (const Message& m : messages) {
            const auto found = handlers.find(m.id);
            if (found != handlers.end())
                found->second(s_view, m.id, m.payload, nullptr);
        }
        state.PauseTiming();
        ClearLogs();
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * MESSAGES);
}

BENCHMARK(ThroughTheView)->Name("UiMessages10k/Ov")->Unit(benchmark::kMicrosecond);
BENCHMARK(ThroughAMap)->Name("UiMessages10k/Map")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    EventStaticInit();
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    FrameSystemInit(FakeGrDeviceHandle());
    const u32 screen[2] = {1024, 768};
    FrameSetScreenSize(screen, 1);
    for (u32 style = 0; style <= 8; ++style)
        FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
    PrefInitialize();
    GmViewTestRegisterRows();
    PostProcInit(0);
    FakeMissionCliGet().playerId = 1;
    FakeAgentViewGet().viewAgent = FOLLOWED;
    FakeAgentViewGet().places[FOLLOWED] = {};
    FakeAgentViewGet().places[OTHER] = {};
    FakeAgentViewGet().chars[OTHER].playerId = 5;
    FakeCharCliGet().agentNames[OTHER] = u"Koss";
    const FrameId root = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    s_view = FrameCreate(root, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
    ClearLogs();
    // The two runs take turns, so that a busy machine slows both alike;
    // the command line may still say otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    const int result = BenchRatioMain((int)args.size(), args.data(), BenchRatioReporter({"Map"}));
    FrameDestroy(root);
    FrameSystemShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return result;
}
