// Random numbers: a multiply-with-carry generator per property context
// (slot 0), and CRandom for modules that need sequences of their own.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 RANDOM_DEFAULT_SEED0 = 0x1F123BB5;
constexpr u32 RANDOM_DEFAULT_SEED1 = 0x159A55E5;

// Slot 0 of a property context.
struct RandomContext {
    u32 seed0;
    u32 seed1;
    u32 w;  // multiplier 18000
    u32 z;  // multiplier 36969
};

// Slot 0 procedures. Destroy leaves the default context's static generator alone.
void* RandomContextCreate();
void RandomContextDestroy(void* context);

// These use slot 0 of the calling thread's context (or the default context).
void RandomSeed(u32 seed0, u32 seed1);  // a 0 seed takes its default
u32 RandomGet();
u32 RandomRange(u32 min, u32 max);  // [min, max); max > min is the caller's duty
float RandomFloat();                // [0, 1)
float RandomFloatRange(float min, float max);

// Minimal-standard generator (multiplier 48271, modulus 2^31 - 1).
class CRandom {
public:
    void Seed(u32 seed);          // 0 becomes 123459876
    u32 Get();                    // 1 .. 2^31 - 2
    float GetFloat();             // state * 2^-31
    i32 Range(i32 min, i32 max);  // max inclusive

private:
    u32 m_seed = 0;
    u32 m_state = 0;
};

// Puts the static generator into slot 0 of the default context and registers
// slot 0's procedures; the first property-slot step of BaseStaticInit.
void RandomStaticInit();
