// SHA-1 and SHA-256 block kernels on the processor's SHA extensions. Only this
// file is built with -msha -msse4.1; the kernels run only after the CPUID
// check (CptShaNiAvailable, built without those flags).
#include <immintrin.h>

#include <cstddef>
#include <utility>

#include "Base/Rtl/RtlTypes.h"

// Declared in CptLocal.h. That header is not included here: an inline
// function of it compiled with the SHA flags could be the copy that the
// linker keeps for the whole program.
extern const u32 CPT_SHA256_K[64];
void CptSha1BlocksShaNi(u32* state, const u8* data, std::size_t blocks);
void CptSha256BlocksShaNi(u32* state, const u8* data, std::size_t blocks);

namespace {

// The first four groups each bring in their 16 bytes of the block, as big-endian words.
template <int G>
inline __attribute__((always_inline)) void LoadMessage(__m128i* m, const u8* data, __m128i mask) {
    if constexpr (G < 4)
        m[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * G)), mask);
}

// One group of four SHA-1 rounds. G is the group (0..19); the four message
// registers rotate roles from group to group.
template <int G>
inline __attribute__((always_inline)) void Sha1Group(__m128i& abcd, __m128i& e0, __m128i& e1,
                                                     __m128i* m) {
    __m128i& cur = m[G & 3];
    __m128i& eIn = (G & 1) ? e1 : e0;
    __m128i& eOut = (G & 1) ? e0 : e1;
    if constexpr (G == 0)
        eIn = _mm_add_epi32(eIn, cur);
    else
        eIn = _mm_sha1nexte_epu32(eIn, cur);
    eOut = abcd;
    if constexpr (G >= 3 && G <= 18)
        m[(G + 1) & 3] = _mm_sha1msg2_epu32(m[(G + 1) & 3], cur);
    abcd = _mm_sha1rnds4_epu32(abcd, eIn, G / 5);
    if constexpr (G >= 1 && G <= 16)
        m[(G + 3) & 3] = _mm_sha1msg1_epu32(m[(G + 3) & 3], cur);
    if constexpr (G >= 2 && G <= 17)
        m[(G + 2) & 3] = _mm_xor_si128(m[(G + 2) & 3], cur);
}

template <int... G>
inline __attribute__((always_inline)) void Sha1Groups(__m128i& abcd, __m128i& e0, __m128i& e1,
                                                      __m128i* m, const u8* data, __m128i mask,
                                                      std::integer_sequence<int, G...>) {
    ((LoadMessage<G>(m, data, mask), Sha1Group<G>(abcd, e0, e1, m)), ...);
}

// One group of four SHA-256 rounds (G = 0..15).
template <int G>
inline __attribute__((always_inline)) void Sha256Group(__m128i& s0, __m128i& s1, __m128i* m) {
    __m128i& cur = m[G & 3];
    __m128i msg = _mm_add_epi32(cur, _mm_load_si128(reinterpret_cast<const __m128i*>(CPT_SHA256_K + 4 * G)));
    s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
    if constexpr (G >= 3 && G <= 14) {
        const __m128i tmp = _mm_alignr_epi8(cur, m[(G - 1) & 3], 4);
        m[(G + 1) & 3] = _mm_add_epi32(m[(G + 1) & 3], tmp);
        m[(G + 1) & 3] = _mm_sha256msg2_epu32(m[(G + 1) & 3], cur);
    }
    msg = _mm_shuffle_epi32(msg, 0x0E);
    s0 = _mm_sha256rnds2_epu32(s0, s1, msg);
    if constexpr (G >= 1 && G <= 12)
        m[(G - 1) & 3] = _mm_sha256msg1_epu32(m[(G - 1) & 3], cur);
}

template <int... G>
inline __attribute__((always_inline)) void Sha256Groups(__m128i& s0, __m128i& s1, __m128i* m,
                                                        const u8* data, __m128i mask,
                                                        std::integer_sequence<int, G...>) {
    ((LoadMessage<G>(m, data, mask), Sha256Group<G>(s0, s1, m)), ...);
}

}  // namespace

void CptSha1BlocksShaNi(u32* state, const u8* data, std::size_t blocks) {
    const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    __m128i e1;
    __m128i m[4];
    for (; blocks; --blocks, data += 64) {
        const __m128i abcdSave = abcd;
        const __m128i eSave = e0;
        Sha1Groups(abcd, e0, e1, m, data, mask, std::make_integer_sequence<int, 20>());
        e0 = _mm_sha1nexte_epu32(e0, eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = u32(_mm_extract_epi32(e0, 3));
}

void CptSha256BlocksShaNi(u32* state, const u8* data, std::size_t blocks) {
    const __m128i mask = _mm_set_epi64x(0x0C0D0E0F08090A0BLL, 0x0405060700010203LL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i s1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);  // ABEF
    s1 = _mm_blend_epi16(s1, tmp, 0xF0);       // CDGH
    __m128i m[4];
    for (; blocks; --blocks, data += 64) {
        const __m128i s0Save = s0;
        const __m128i s1Save = s1;
        Sha256Groups(s0, s1, m, data, mask, std::make_integer_sequence<int, 16>());
        s0 = _mm_add_epi32(s0, s0Save);
        s1 = _mm_add_epi32(s1, s1Save);
    }
    tmp = _mm_shuffle_epi32(s0, 0x1B);        // FEBA
    s1 = _mm_shuffle_epi32(s1, 0xB1);         // DCHG
    s0 = _mm_blend_epi16(tmp, s1, 0xF0);      // DCBA
    s1 = _mm_alignr_epi8(s1, tmp, 8);         // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), s0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), s1);
}
