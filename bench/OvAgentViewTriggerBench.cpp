// The agent views' trigger queue against std::priority_queue with lazy
// cancellation: 100,000 triggers with delays up to 10 seconds, a tenth of
// them cancelled, then the clock advanced in 60 Hz frames until all fired.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <queue>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Ov/AgentView/Private/AvTrigger.h"

namespace {

constexpr u32 TRIGGERS = 100000;
constexpr u32 CANCEL_EVERY = 10;
constexpr float MAX_DELAY = 10.0f;
constexpr float FRAME = 1.0f / 60.0f;

std::vector<float> s_delays;
std::vector<u32> s_cancels;  // indexes, in the order they are cancelled
// Shared by both ways and by the check in main, so each pass sets it to zero first.
u64 s_fired;

// Doesn't touch its argument, which lets the plain way call it with a null trigger.
void OnFired(IAgentView::CTrigger*)
{
    ++s_fired;
}

// The plain way: entries by value in a heap; a cancelled one stays until it
// reaches the top and is skipped there.
struct PlainEntry {
    float due;
    // Breaks ties between equal due times, so that the entry pushed first fires first.
    u32 serial;
    u32 index;
    IAgentView::FTriggerProc proc;
    bool operator<(const PlainEntry& other) const
    {
        // Reversed on purpose: priority_queue keeps the greatest entry on top. An entry due at 5
        // counts as less than one due at 2, so the one due at 2 comes out first.
        return due != other.due ? due > other.due : serial > other.serial;
    }
};
// Derives from the adapter only to reach its protected container c, which has no public way to
// reserve.
class PlainQueue : public std::priority_queue<PlainEntry> {
public:
    void Reserve(size_t count) { c.reserve(count); }
};

void RunOv(benchmark::State& state)
{
    std::vector<IAgentView::CTrigger*> triggers(TRIGGERS);
    for (auto _ : state) {
        AvTriggerReset();
        s_fired = 0;
        for (u32 i = 0; i < TRIGGERS; ++i)
            triggers[i] = AvTriggerCreate(20, s_delays[i], i, nullptr, OnFired);
        for (u32 index : s_cancels)
            AvTriggerCancel(triggers[index]);
        while (AvTriggerQueuedCount())
            AvTriggerAdvance(FRAME);
        benchmark::DoNotOptimize(s_fired);
    }
    state.SetItemsProcessed((i64)state.iterations() * TRIGGERS);
}

void RunPlain(benchmark::State& state)
{
    // Lives across the iterations, so its storage is allocated once. Each iteration has to leave
    // it empty for the next.
    PlainQueue queue;
    queue.Reserve(TRIGGERS);
    std::vector<u8> cancelled(TRIGGERS);
    for (auto _ : state) {
        double clock = 0;
        u32 serial = 0;
        // Entries neither fired nor cancelled. It ends the frame loop, and is right only because
        // s_cancels holds no index twice.
        u32 live = 0;
        s_fired = 0;
        std::fill(cancelled.begin(), cancelled.end(), 0);
        for (u32 i = 0; i < TRIGGERS; ++i) {
            queue.push({(float)clock + s_delays[i], serial++, i, OnFired});
            ++live;
        }
        for (u32 index : s_cancels) {
            // Cancelling only sets a flag and leaves the heap alone; the cost of removal comes
            // later, at the pop.
            cancelled[index] = 1;
            --live;
        }
        while (live) {
            clock += FRAME;
            const float now = (float)clock;
            while (!queue.empty() && queue.top().due <= now) {
                // Copied, because pop destroys the entry that top refers to.
                const PlainEntry entry = queue.top();
                queue.pop();
                // live was already lowered when this entry was cancelled, so it isn't lowered
                // again.
                if (cancelled[entry.index])
                    continue;
                entry.proc(nullptr);
                --live;
            }
        }
        // What was cancelled after the last live entry fired.
        while (!queue.empty())
            queue.pop();
        benchmark::DoNotOptimize(s_fired);
    }
    state.SetItemsProcessed((i64)state.iterations() * TRIGGERS);
}

}  // namespace

int main(int argc, char** argv)
{
    BaseStaticInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A fixed seed gives the same delays and cancellations in every run. The delays are drawn
    // first, so changing TRIGGERS shifts the cancelled indexes too.
    u32 seed = 62;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator. The remaining 24 fit a
        // float exactly: 8388608 / 16777216 * 10 gives a delay of 5 seconds.
        return seed >> 8;
    };
    for (u32 i = 0; i < TRIGGERS; ++i)
        s_delays.push_back((float)next() / (float)(1u << 24) * MAX_DELAY);
    std::vector<u8> taken(TRIGGERS);
    while (s_cancels.size() < TRIGGERS / CANCEL_EVERY) {
        const u32 index = next() % TRIGGERS;
        // An index drawn before is drawn again, so exactly 10,000 different triggers are cancelled
        // and none twice.
        if (!taken[index]) {
            taken[index] = 1;
            s_cancels.push_back(index);
        }
    }

    // Both ways fire the same triggers.
    u64 fired[2] = {};
    {
        // An untimed pass before the benchmarks, with the same steps as one iteration of RunOv.
        std::vector<IAgentView::CTrigger*> triggers(TRIGGERS);
        AvTriggerReset();
        s_fired = 0;
        for (u32 i = 0; i < TRIGGERS; ++i)
            triggers[i] = AvTriggerCreate(20, s_delays[i], i, nullptr, OnFired);
        for (u32 index : s_cancels)
            AvTriggerCancel(triggers[index]);
        while (AvTriggerQueuedCount())
            AvTriggerAdvance(FRAME);
        fired[0] = s_fired;
    }
    // Worked out rather than measured: 100,000 - 10,000 = 90,000.
    fired[1] = TRIGGERS - s_cancels.size();
    std::printf("%u triggers, %zu cancelled: %llu fired (expected %llu)\n", TRIGGERS, s_cancels.size(),
                (unsigned long long)fired[0], (unsigned long long)fired[1]);

    benchmark::RegisterBenchmark("Triggers/Ov", RunOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Triggers/std", RunPlain)->Unit(benchmark::kMillisecond);
    BenchRatioReporter reporter({"std"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    AvTriggerShutdown();
    // A wrong count doesn't stop the benchmarks, but it makes the program exit with 1.
    return fired[0] == fired[1] ? 0 : 1;
}
