// Inside the self-test (and its tests): the block cycle and the state.
#pragma once

#include <cstring>

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    OS_SELFTEST_BLOCKS = 8,
    OS_SELFTEST_BLOCK_DOUBLES = 65536,
    OS_SELFTEST_CYCLES = 1024,  // a cycle at or past this is the initialising state
    OS_SELFTEST_ITERATIONS = 1024,
    OS_SELFTEST_MIN_STEPS = 10,
};

// Entry r: the seed every block holds after cycle r.
extern const u32 g_osSelfTestSeeds[OS_SELFTEST_CYCLES];

struct OsSelfTestState {
    double* buffer;  // OS_SELFTEST_BLOCKS blocks of OS_SELFTEST_BLOCK_DOUBLES
    u32 block;
    u32 cycle;
    u32 seeds[OS_SELFTEST_BLOCKS];
    bool failed;
    u32 stepsDone;
    u32 msSpent;
};

// The live state; null before the first OsHardwareSelfTest.
OsSelfTestState* OsSelfTestGetState();

inline u32 OsSelfTestHi(double x) {
    u64 bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return (u32)(bits >> 32);
}

// One block cycle from seed s; round(x) is applied to every floating-point
// result (the identity on a sound machine; a test passes a coarser one to
// play a faulty processor).
template <class Round>
u32 OsSelfTestBlockCycle(double* b, u32 s, Round round) {
    constexpr u32 MASK = OS_SELFTEST_BLOCK_DOUBLES - 1;
    for (u32 n = 0; n < OS_SELFTEST_ITERATIONS; ++n) {
        s += 0x10293841;
        const u32 i1 = s & MASK;
        s *= OsSelfTestHi(b[i1]);
        const u32 i2 = s & MASK;
        s ^= OsSelfTestHi(b[i2]);
        const u32 i3 = s & MASK;
        s -= OsSelfTestHi(b[i3]);
        b[i1] = round(b[i2] + b[i1]);
        b[i2] = round(b[i3] + b[i2]);
        b[i3] = round(b[i3] + b[i3]);
        const u32 i4 = s & MASK;
        const double v = round(b[i4] + b[i1]);
        b[i4] = v;
        const double sum = round(round(round(b[i1] + b[i2]) + b[i3]) + v);
        double r = round(round(b[i1] * b[i2]) / sum);
        // An infinite quotient never falls below the bound.
        while (r > 4294967295.0 && r - r == 0.0)
            r = round(r * (1.0 / 65536.0));
        b[i4] = r;
    }
    return s;
}

inline double OsSelfTestExact(double x) {
    return x;
}
