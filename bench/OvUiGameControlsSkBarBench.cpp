// The character client's recharge broadcast fanned out to 100 skill slots
// (a hundred bars' worth of hot keys of one agent), against a plain loop over
// the same hundred records that finds the slot of the skill and copy and
// writes its sweep. The frame system's broadcast reaches every registered
// slot, each of which checks its cache against the client's bar (the fake's
// look-up) before it compares; the loop does the comparison alone, so the
// difference is what the frames and the cache check cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlTime.h"
#include "BenchRatio.h"
#include "Engine/Frame/Frame.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Tests/Engine/Frame/FrTestRoot.h"
#include "Ov/Char/Char.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr u32 SLOTS = 100;
constexpr u32 AGENT = 5;

struct Ui {
    Ui() {
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        FakeSkillTableInstall();
        FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
        FakeCharCliGet().controlledAgent = AGENT;
        for (u32 hotKey = 0; hotKey < GM_SKILL_BAR_HOTKEYS; ++hotKey)
            FakeCharCliGet().hotKeySkills[{AGENT, hotKey}] = FAKE_SKILL_SPECIAL + hotKey;
        const u32 screen[2] = {1920, 1080};
        FrameSetScreenSize(screen, 1);
        frtest::RootCreate();
        const FrameId parent = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        for (u32 i = 0; i < SLOTS; ++i) {
            const FrameId slot = FrameCreate(parent, SKILL_SLOT_STYLE_USABLE, i, GmSkSlotProc,
                                             (void*)(unsigned_ptr)(i % GM_SKILL_BAR_HOTKEYS), nullptr);
            FrameSendMessage(slot, SKILL_SLOT_MSG_SET_AGENT, (const void*)(unsigned_ptr)AGENT, nullptr);
        }
    }
    ~Ui() {
        frtest::RootFree();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }
    PropContext* m_prop;
};

Ui& TheUi() {
    static Ui s_ui;
    return s_ui;
}

u32 Word(float value) {
    u32 word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

void BM_Fanout_Ov(benchmark::State& state) {
    TheUi();
    const u32 record[5] = {AGENT, FAKE_SKILL_SPECIAL + 3, 1, Word(8.0f), Word(5.5f)};
    for (auto _ : state)
        FrameBroadcastMessage(UI_MSG_RECHARGE, record, nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * SLOTS);
}

struct PlainSlot {
    u32 agent, skill, copy;
    GmCtlSkillImageTime sweep;
};

void BM_Fanout_Loop(benchmark::State& state) {
    std::vector<PlainSlot> slots(SLOTS);
    for (u32 i = 0; i < SLOTS; ++i)
        slots[i] = {AGENT, FAKE_SKILL_SPECIAL + i % GM_SKILL_BAR_HOTKEYS, 1, {0, 0}};
    const u32 record[5] = {AGENT, FAKE_SKILL_SPECIAL + 3, 1, Word(8.0f), Word(5.5f)};
    for (auto _ : state) {
        const u32* words = record;
        benchmark::DoNotOptimize(words);
        for (PlainSlot& slot : slots) {
            if (slot.agent != words[0] || slot.skill != words[1] || slot.copy != words[2])
                continue;
            float duration, left;
            std::memcpy(&duration, &words[3], sizeof(float));
            std::memcpy(&left, &words[4], sizeof(float));
            slot.sweep = {left, duration > left ? duration : left};
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * SLOTS);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::RegisterBenchmark("RechargeFanout100/Ov", BM_Fanout_Ov);
    benchmark::RegisterBenchmark("RechargeFanout100/Loop", BM_Fanout_Loop);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Loop"}));
}
