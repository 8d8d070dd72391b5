// The process-wide entropy pool. A fill runs whole under a small lock: two
// threads that hashed the same pool state at the same millisecond would
// otherwise get the same output.
#include <mutex>

#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Net/GameLib/GmRules.h"

namespace {

constexpr u32 POOL_WORDS = 5;
constexpr u32 POOL_BYTES = POOL_WORDS * 4;
constexpr u32 PERF_STIR_A = 5;  // I/O counters that move with socket traffic
constexpr u32 PERF_STIR_B = 4;

std::mutex s_lock;
u32 s_pool[POOL_WORDS];  // under s_lock

u32 RotateLeft1(u32 value) {
    return value << 1 | value >> 31;
}

// Pool byte k is byte k % 4 of word k / 4, least significant first.
void XorPoolByte(u32 k, u8 value) {
    s_pool[k / 4] ^= (u32)value << (8 * (k % 4));
}

u32 XorWord(u32 index, u32 value) {
    return s_pool[index] ^= value;
}

void Stir() {
    u32 w0 = XorWord(0, ExeTimeGetMs());
    XorWord(1, RotateLeft1(w0));
    XorWord(2, (u32)ExeTimeGetFileTime());
    XorWord(3, RotateLeft1(w0));
    w0 = XorWord(0, (u32)IoPerfGet(PERF_STIR_A));
    XorWord(1, RotateLeft1(w0));
    XorWord(2, (u32)IoPerfGet(PERF_STIR_B));
    XorWord(3, RotateLeft1(w0));
}

// The pool as bytes, hashed; h keeps CptSha1Buffers' word order, which is as
// good as any for mixing.
void HashPool(u8 h[POOL_BYTES]) {
    u8 bytes[POOL_BYTES];
    for (u32 w = 0; w < POOL_WORDS; ++w) {
        const u32 value = s_pool[w];
        for (u32 i = 0; i < 4; ++i)
            bytes[w * 4 + i] = (u8)(value >> (8 * i));
    }
    const void* datas[] = {bytes};
    const u32 sizes[] = {POOL_BYTES};
    CptSha1Buffers(h, 1, sizes, datas);
}

u32 ReadU32Le(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

}  // namespace

void GmEntropyFill(u32 bytes, void* buffer) {
    ASSERT(buffer || !bytes);
    u8* b = (u8*)buffer;
    const u32 steps = bytes > POOL_BYTES ? bytes : POOL_BYTES;
    std::lock_guard<std::mutex> lock(s_lock);
    if (bytes) {
        for (u32 k = 0; k < steps; ++k)
            XorPoolByte(k % POOL_BYTES, b[k % bytes]);
    }
    Stir();
    u8 h[POOL_BYTES];
    HashPool(h);
    if (bytes) {
        for (u32 k = 0; k < steps; ++k)
            b[k % bytes] ^= h[k % POOL_BYTES];
    }
    for (u32 w = 0; w < POOL_WORDS; ++w)
        XorWord(w, ReadU32Le(h + w * 4));
}

void GmEntropyFill32(u32* value) {
    ASSERT(value);
    u8 bytes[4];
    for (u32 i = 0; i < 4; ++i)
        bytes[i] = (u8)(*value >> (8 * i));
    GmEntropyFill(sizeof(bytes), bytes);
    *value = ReadU32Le(bytes);
}
