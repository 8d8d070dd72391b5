/*
 * Steps a per-thread linear congruential state and returns bits 16 to 30 of it.
 */
#include "Engine/Gr/GrRand.h"

namespace {

constexpr u32 kStartSeed = 1;
thread_local u32 t_state = kStartSeed;

}  // namespace

u32 GrRand() {
    t_state = t_state * 1103515245u + 12345u;
    return (t_state >> 16) & GR_RAND_MAX;
}

void GrRandSeed(u32 seed) {
    t_state = seed;
}
