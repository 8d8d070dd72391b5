// Internals of the crypt module: the block kernels of the digests and their
// run-time selection. Only the module and its own tests include this.
#pragma once

#include <cstddef>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// Compresses whole 64-byte blocks, read as big-endian words, into the state.
using CptShaBlocksProc = void (*)(u32* state, const u8* data, std::size_t blocks);

void CptSha1BlocksPortable(u32* state, const u8* data, std::size_t blocks);
void CptSha256BlocksPortable(u32* state, const u8* data, std::size_t blocks);

extern const u32 CPT_SHA256_K[64];

// SHA extension kernels (CptShaNi.cpp); call them only when CptShaNiAvailable.
bool CptShaNiAvailable();
void CptSha1BlocksShaNi(u32* state, const u8* data, std::size_t blocks);
void CptSha256BlocksShaNi(u32* state, const u8* data, std::size_t blocks);

// The kernel in use, chosen on first call by the processor's features.
CptShaBlocksProc CptSha1Kernel();
CptShaBlocksProc CptSha256Kernel();

inline u32 CptRotl(u32 x, unsigned n) {
    return (x << n) | (x >> ((32 - n) & 31));
}

inline u32 CptLoadBe32(const u8* p) {
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

inline void CptStoreBe32(u8* p, u32 v) {
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

// Random numbers of BigNum: each step is state = (state * A + state / B) & 0x7FFFFFFF.
constexpr u32 CPT_BIGNUM_RANDOM_A = 48271;
constexpr u32 CPT_BIGNUM_RANDOM_B = 40503;
constexpr u32 CPT_BIGNUM_RANDOM_MASK = 0x6C078965;        // mixed into each seed word on its first use
constexpr u32 CPT_BIGNUM_RANDOM_EMPTY_SEED = 0x2F6B1D43;  // the word an empty seed is given

inline u32 CptBigNumRandomStep(u32 state) {
    return (state * CPT_BIGNUM_RANDOM_A + state / CPT_BIGNUM_RANDOM_B) & 0x7FFFFFFF;
}

// Makes out exactly bytes long, keeping its allocation when it is large enough.
void CptSizeOutput(TArray<u8>* out, u32 bytes);
