// CRC-32: carry-less multiplication folding where the processor has it (64
// bytes per step), else slicing by 16 through tables built at compile time.
#include "Base/Rtl/RtlCrc.h"

#include <immintrin.h>

#include <array>
#include <cstring>

#include "Base/Os/OsErr.h"

namespace {
constexpr u32 CRC_POLY = 0xEDB88320;
constexpr unsigned SLICES = 16;

using CrcTables = std::array<std::array<u32, 256>, SLICES>;

// Entry t[0][i] is the register after byte i is fed into zero, and t[s][i] is that result carried
// over s more zero bytes. Index 0x80 shows the bit loop: seven plain shifts bring the set bit down
// to bit 0, and the eighth leaves exactly CRC_POLY.
constexpr CrcTables MakeTables() {
    CrcTables t{};
    for (u32 i = 0; i < 256; ++i) {
        u32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ CRC_POLY : c >> 1;
        t[0][i] = c;
    }
    // Row 0 has to be complete before this pass, since each step looks up an arbitrary low byte in
    // it.
    for (u32 i = 0; i < 256; ++i) {
        for (unsigned s = 1; s < SLICES; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xff];
    }
    return t;
}

alignas(64) constexpr CrcTables s_tables = MakeTables();

inline u32 Load32(const u8* p) {
    u32 v;
    memcpy(&v, p, 4);  // little-endian host
    return v;
}
// Folds whole 16-byte blocks (bytes >= 64, a multiple of 16) into the register c
// (not inverted on either side); the constants are those of the reflected
// polynomial: x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32), x^64 mod P,
// and P with its Barrett quotient.
__attribute__((target("pclmul,sse4.1"))) u32 FoldBlocks(u32 c, const u8* p, std::size_t bytes) {
    alignas(16) static const u64 k1k2[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const u64 k3k4[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const u64 k5k0[2] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const u64 poly[2] = {0x01db710641, 0x01f7011641};

    __m128i x1 = _mm_loadu_si128((const __m128i*)(p + 0x00));
    __m128i x2 = _mm_loadu_si128((const __m128i*)(p + 0x10));
    __m128i x3 = _mm_loadu_si128((const __m128i*)(p + 0x20));
    __m128i x4 = _mm_loadu_si128((const __m128i*)(p + 0x30));
    // The reflected register lines up with the first four bytes of the data, so it is mixed in
    // there once and then folded along with them.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128((int)c));
    __m128i x0 = _mm_load_si128((const __m128i*)k1k2);
    p += 64;
    bytes -= 64;
    // Each lane's low and high halves are multiplied by their own constant and xored into the
    // block 64 bytes further on, so the four lanes stay independent within a step.
    while (bytes >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), _mm_loadu_si128((const __m128i*)(p + 0x00)));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), _mm_loadu_si128((const __m128i*)(p + 0x10)));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), _mm_loadu_si128((const __m128i*)(p + 0x20)));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), _mm_loadu_si128((const __m128i*)(p + 0x30)));
        p += 64;
        bytes -= 64;
    }
    // Four lanes into one.
    x0 = _mm_load_si128((const __m128i*)k3k4);
    // x1 moves 16 bytes forward each time, landing on x2, then x3, then x4, so the lanes join in
    // data order.
    for (__m128i next : {x2, x3, x4}) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, next), x5);
    }
    while (bytes >= 16) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, _mm_loadu_si128((const __m128i*)p)), x5);
        p += 16;
        bytes -= 16;
    }
    // 128 bits to 64, then Barrett reduction to 32.
    x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x0 = _mm_loadl_epi64((const __m128i*)k5k0);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, x3);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x00), x2);
    x0 = _mm_load_si128((const __m128i*)poly);
    // The low word times the quotient constant, cut to 32 bits, tells which multiple of P to xor
    // in. That clears the low word and leaves the remainder in word 1, the one returned.
    x2 = _mm_and_si128(x1, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
    x2 = _mm_and_si128(x2, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return (u32)_mm_extract_epi32(x1, 1);
}

// FoldBlocks needs both instruction sets, so they are tested before it is called. The answer is
// worked out once, on the first call.
bool HasFolding() {
    static const bool s_has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    }();
    return s_has;
}
}  // namespace

// The register is inverted on entry and again on return. The two inversions cancel between pieces,
// and zero bytes give crc back unchanged.
u32 CrcCompute(u32 crc, const void* data, std::size_t bytes) {
    ASSERT(data || !bytes);
    const u8* p = static_cast<const u8*>(data);
    u32 c = ~crc;
    if (bytes >= 64 && HasFolding()) {
        // Of 100 bytes, 96 are folded and 4 go to the byte loop. Fewer than 16 bytes remain after
        // folding, so the table loop serves short buffers and processors without folding.
        const std::size_t blocks = bytes & ~(std::size_t)15;
        c = FoldBlocks(c, p, blocks);
        p += blocks;
        bytes -= blocks;
    }
    const auto& t = s_tables;
    while (bytes >= SLICES) {
        // Only the first word meets the register. The byte at offset 0 has 15 more behind it in
        // the block and so uses t[15]; the last byte uses t[0].
        const u32 a = Load32(p) ^ c;
        const u32 b = Load32(p + 4);
        const u32 d = Load32(p + 8);
        const u32 e = Load32(p + 12);
        c = t[15][a & 0xff] ^ t[14][(a >> 8) & 0xff] ^ t[13][(a >> 16) & 0xff] ^ t[12][a >> 24] ^
            t[11][b & 0xff] ^ t[10][(b >> 8) & 0xff] ^ t[9][(b >> 16) & 0xff] ^ t[8][b >> 24] ^
            t[7][d & 0xff] ^ t[6][(d >> 8) & 0xff] ^ t[5][(d >> 16) & 0xff] ^ t[4][d >> 24] ^
            t[3][e & 0xff] ^ t[2][(e >> 8) & 0xff] ^ t[1][(e >> 16) & 0xff] ^ t[0][e >> 24];
        p += SLICES;
        bytes -= SLICES;
    }
    while (bytes--)
        c = (c >> 8) ^ t[0][(c ^ *p++) & 0xff];
    return ~c;
}
