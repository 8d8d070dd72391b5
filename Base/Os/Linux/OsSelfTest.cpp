// The incremental floating-point and memory self-test: eight identical
// blocks of doubles are stirred by a seeded walk, and every block must end
// each cycle with the seed a correct machine gives.
#include <cstdlib>
#include <limits>
#include <sys/mman.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsProcess.h"
#include "OsSelfTestInt.h"

namespace {

// Runs the walk in small batches: a call to OsHardwareSelfTest sizes its batch from the pace of
// earlier calls and resumes where the last one stopped. One round of steps fills the blocks, then
// each step advances one block by a cycle and compares its seed. After the last cycle the blocks
// are filled afresh. A mismatch sets a flag that stays set, so later calls return 0 at once.
constexpr std::size_t BUFFER_BYTES = sizeof(double) * OS_SELFTEST_BLOCKS * OS_SELFTEST_BLOCK_DOUBLES;

OsSelfTestState s_state;
bool s_started;

void ReleaseBuffer() {
    if (s_state.buffer)
        munmap(s_state.buffer, BUFFER_BYTES);
    s_state.buffer = nullptr;
}

void Start() {
    void* pages = mmap(nullptr, BUFFER_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERTMSG(pages != MAP_FAILED, "Out of memory");
    s_state.buffer = static_cast<double*>(pages);
    s_state.block = 0;
    // A cycle count already at its end makes the first steps fill the blocks before any is
    // checked.
    s_state.cycle = OS_SELFTEST_CYCLES;
    s_started = true;
    std::atexit(ReleaseBuffer);
}

void Step() {
    OsSelfTestState& st = s_state;
    double* block = st.buffer + (std::size_t)st.block * OS_SELFTEST_BLOCK_DOUBLES;
    if (st.cycle >= OS_SELFTEST_CYCLES) {
        for (u32 i = 0; i < OS_SELFTEST_BLOCK_DOUBLES; ++i)
            block[i] = i + 1.0;
        if (++st.block == OS_SELFTEST_BLOCKS) {
            st.block = 0;
            st.cycle = 0;
            for (u32& seed : st.seeds)
                seed = 0;
        }
        return;
    }
    const u32 seed = OsSelfTestBlockCycle(block, st.seeds[st.block], OsSelfTestExact);
    st.seeds[st.block] = seed;
    // The blocks start out equal, so one table entry per cycle serves them all.
    if (seed != g_osSelfTestSeeds[st.cycle]) {
        st.failed = true;
        return;
    }
    if (++st.block == OS_SELFTEST_BLOCKS) {
        st.block = 0;
        ++st.cycle;
    }
}

}  // namespace

// Null until the first self-test call has mapped the buffer.
OsSelfTestState* OsSelfTestGetState() {
    return s_started ? &s_state : nullptr;
}

u32 OsHardwareSelfTest(u32 budgetMs) {
    if (!s_started)
        Start();
    OsSelfTestState& st = s_state;
    if (st.failed)
        return 0;

    ExePreciseClock clock;
    ExePreciseClockInit(&clock);
    const u32 startMs = ExeTimeGetPreciseMs(&clock);
    u64 steps = OS_SELFTEST_MIN_STEPS;
    if (st.msSpent) {
        // Past pace times budget: 5000 steps in 100 ms and a budget of 4 ms give 200, before the
        // limits below.
        steps = (u64)st.stepsDone * budgetMs / st.msSpent;
        if (steps < OS_SELFTEST_MIN_STEPS)
            steps = OS_SELFTEST_MIN_STEPS;
        // The totals count in 32 bits.
        if (steps > std::numeric_limits<u32>::max())
            steps = std::numeric_limits<u32>::max();
    }
    u32 done = 0;
    while (done < steps && !st.failed) {
        Step();
        ++done;
    }

    const u32 elapsed = ExeTimeGetPreciseMs(&clock) - startMs;
    // Both totals restart together, so that their ratio remains a real pace.
    if (st.stepsDone > std::numeric_limits<u32>::max() - done ||
        st.msSpent > std::numeric_limits<u32>::max() - elapsed) {
        st.stepsDone = 0;
        st.msSpent = 0;
    }
    st.stepsDone += done;
    st.msSpent += elapsed;
    return st.failed ? 0 : 1;
}
