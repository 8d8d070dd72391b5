/*
 * Produces pseudo-random numbers from two kinds of generator. The free functions fetch a
 * RandomContext from slot 0 of the current property context and advance its two
 * multiply-with-carry halves, so threads sharing a context share one sequence. RandomStaticInit
 * must run before them, because it fills the default slot and registers the procedures that give
 * later contexts their own heap generator. CRandom keeps its state in the object and touches no
 * context.
 */
#include "Base/Rtl/RtlRandom.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlProp.h"

namespace {

constexpr u32 RANDOM_SLOT = 0;
constexpr u32 CRANDOM_DEFAULT_SEED = 123459876;

// Slot 0 of the default context; it lives as long as the process.
RandomContext s_defaultRandom = {RANDOM_DEFAULT_SEED0, RANDOM_DEFAULT_SEED1, RANDOM_DEFAULT_SEED0,
                                 RANDOM_DEFAULT_SEED1};

RandomContext* GetContext() {
    RandomContext* context = (RandomContext*)PropGet(RANDOM_SLOT);
    // A context made with PROP_FLAG_NO_CREATE has an empty slot 0 and stops here until the slot is
    // set.
    ASSERT(context);
    return context;
}

void SeedContext(RandomContext* context, u32 seed0, u32 seed1) {
    context->seed0 = seed0 ? seed0 : RANDOM_DEFAULT_SEED0;
    context->seed1 = seed1 ? seed1 : RANDOM_DEFAULT_SEED1;
    context->w = context->seed0;
    context->z = context->seed1;
}

}  // namespace

void* RandomContextCreate() {
    RandomContext* context = (RandomContext*)MEMALLOC(sizeof(RandomContext), 0);
    SeedContext(context, 0, 0);
    return context;
}

void RandomContextDestroy(void* context) {
    if (context != &s_defaultRandom)
        MemFree(context);
}

void RandomSeed(u32 seed0, u32 seed1) {
    SeedContext(GetContext(), seed0, seed1);
}

u32 RandomGet() {
    RandomContext* context = GetContext();
    // The low 16 bits are the value and the high 16 the carry: 0x00020003 gives 36969 * 3 + 2 =
    // 110909.
    context->z = 36969 * (context->z & 0xFFFF) + (context->z >> 16);
    // Zero would reproduce itself forever, so it is replaced by the default seed.
    if (!context->z)
        context->z = RANDOM_DEFAULT_SEED1;
    context->w = 18000 * (context->w & 0xFFFF) + (context->w >> 16);
    if (!context->w)
        context->w = RANDOM_DEFAULT_SEED0;
    return (context->z << 16) + context->w;
}

u32 RandomRange(u32 min, u32 max) {
    return min + RandomGet() % (max - min);
}

float RandomFloat() {
    // The largest float below 2^-32, so that 0xFFFFFFFF (which rounds to 2^32) stays below 1.
    constexpr float SCALE = 2.3283063e-10f;
    return (float)RandomGet() * SCALE;
}

float RandomFloatRange(float min, float max) {
    return min + RandomFloat() * (max - min);
}

void CRandom::Seed(u32 seed) {
    if (!seed)
        seed = CRANDOM_DEFAULT_SEED;
    m_seed = seed;
    m_state = seed;
}

u32 CRandom::Get() {
    // Schrage's method: 48271 * state mod (2^31 - 1) without overflow.
    const u32 q = m_state / 44488;
    const u32 r = m_state % 44488;
    // This works because 2^31 - 1 = 48271 * 44488 + 3399. State 44489 gives q = 1 and r = 1, so t
    // = 48271 - 3399 = 44872.
    i64 t = 48271 * (i64)r - 3399 * (i64)q;
    if (t < 0)
        t += 2147483647;
    // Reached from a seed of 2147483647, where q = 48271 and r = 3399 cancel out; a zero state
    // would never leave zero.
    if (!t)
        t = CRANDOM_DEFAULT_SEED;
    m_state = (u32)t;
    return m_state;
}

float CRandom::GetFloat() {
    return (float)Get() * (1.0f / 2147483648.0f);
}

i32 CRandom::Range(i32 min, i32 max) {
    // Unsigned arithmetic cannot overflow: -3 to 3 gives a span of 7, and a value of 10 then
    // yields -3 + 3 = 0.
    const u32 span = (u32)max - (u32)min + 1;
    const u32 value = Get();
    // A span of 0 is the whole 32-bit range.
    return (i32)((u32)min + (span ? value % span : value));
}

void RandomStaticInit() {
    // PropSet writes to the current context, so the calling thread must not have set one yet.
    PropSet(RANDOM_SLOT, &s_defaultRandom);
    PropRegisterCreateProc(RANDOM_SLOT, RandomContextCreate);
    PropRegisterDestroyProc(RANDOM_SLOT, RandomContextDestroy);
}
