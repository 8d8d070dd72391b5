// SHA-1 (FIPS 180). The chaining words live in the caller's digest buffer,
// in host byte order: callers rely on that form.
#include <cpuid.h>
#include <cstring>

#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "CptLocal.h"

namespace {

// Hashes a message in pieces: CptShaInit seeds the digest buffer, CptShaUpdate takes data of any
// length, and CptShaFinal pads and leaves the result in that same buffer. Between calls the digest
// holds the running state and the info holds the bit count and the partial block, so both must be
// passed unchanged from call to call. Update and Final work on a local copy of the state and hand
// it to the block kernel chosen by CptSha1Kernel. The processor test at the end also decides the
// kernel for SHA-256.
constexpr u32 SHA1_H[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// The compression, fully unrolled over a 16-word rolling schedule.
#define BLK(i) (w[(i) & 15] = CptRotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))
// A round changes only u and x in place; the calls rotate the argument order instead of moving
// five values, so the names line up again after five rounds. The expression takes the bit of y
// where x is 1 and the bit of z where x is 0.
#define R0(v, x, y, z, u, i) u += ((x & (y ^ z)) ^ z) + w[i] + 0x5A827999 + CptRotl(v, 5); x = CptRotl(x, 30)
// BLK(i) overwrites the word of 16 rounds earlier, so it must run once per round with i rising.
// For i = 16 it mixes w[13], w[8], w[2] and w[0] and stores into w[0].
#define R1(v, x, y, z, u, i) u += ((x & (y ^ z)) ^ z) + BLK(i) + 0x5A827999 + CptRotl(v, 5); x = CptRotl(x, 30)
#define R2(v, x, y, z, u, i) u += (x ^ y ^ z) + BLK(i) + 0x6ED9EBA1 + CptRotl(v, 5); x = CptRotl(x, 30)
// Bitwise majority: a result bit is 1 when at least two of x, y and z have it set.
#define R3(v, x, y, z, u, i) u += (((x | y) & z) | (x & y)) + BLK(i) + 0x8F1BBCDC + CptRotl(v, 5); x = CptRotl(x, 30)
#define R4(v, x, y, z, u, i) u += (x ^ y ^ z) + BLK(i) + 0xCA62C1D6 + CptRotl(v, 5); x = CptRotl(x, 30)

// Expects w to hold the block as sixteen host-order words and destroys it, so the caller reloads w
// for each block.
void CptSha1Transform(u32* state, u32* w) {
    u32 a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    R0(a, b, c, d, e, 0);
    R0(e, a, b, c, d, 1);
    R0(d, e, a, b, c, 2);
    R0(c, d, e, a, b, 3);
    R0(b, c, d, e, a, 4);
    R0(a, b, c, d, e, 5);
    R0(e, a, b, c, d, 6);
    R0(d, e, a, b, c, 7);
    R0(c, d, e, a, b, 8);
    R0(b, c, d, e, a, 9);
    R0(a, b, c, d, e, 10);
    R0(e, a, b, c, d, 11);
    R0(d, e, a, b, c, 12);
    R0(c, d, e, a, b, 13);
    R0(b, c, d, e, a, 14);
    R0(a, b, c, d, e, 15);
    R1(e, a, b, c, d, 16);
    R1(d, e, a, b, c, 17);
    R1(c, d, e, a, b, 18);
    R1(b, c, d, e, a, 19);
    R2(a, b, c, d, e, 20);
    R2(e, a, b, c, d, 21);
    R2(d, e, a, b, c, 22);
    R2(c, d, e, a, b, 23);
    R2(b, c, d, e, a, 24);
    R2(a, b, c, d, e, 25);
    R2(e, a, b, c, d, 26);
    R2(d, e, a, b, c, 27);
    R2(c, d, e, a, b, 28);
    R2(b, c, d, e, a, 29);
    R2(a, b, c, d, e, 30);
    R2(e, a, b, c, d, 31);
    R2(d, e, a, b, c, 32);
    R2(c, d, e, a, b, 33);
    R2(b, c, d, e, a, 34);
    R2(a, b, c, d, e, 35);
    R2(e, a, b, c, d, 36);
    R2(d, e, a, b, c, 37);
    R2(c, d, e, a, b, 38);
    R2(b, c, d, e, a, 39);
    R3(a, b, c, d, e, 40);
    R3(e, a, b, c, d, 41);
    R3(d, e, a, b, c, 42);
    R3(c, d, e, a, b, 43);
    R3(b, c, d, e, a, 44);
    R3(a, b, c, d, e, 45);
    R3(e, a, b, c, d, 46);
    R3(d, e, a, b, c, 47);
    R3(c, d, e, a, b, 48);
    R3(b, c, d, e, a, 49);
    R3(a, b, c, d, e, 50);
    R3(e, a, b, c, d, 51);
    R3(d, e, a, b, c, 52);
    R3(c, d, e, a, b, 53);
    R3(b, c, d, e, a, 54);
    R3(a, b, c, d, e, 55);
    R3(e, a, b, c, d, 56);
    R3(d, e, a, b, c, 57);
    R3(c, d, e, a, b, 58);
    R3(b, c, d, e, a, 59);
    R4(a, b, c, d, e, 60);
    R4(e, a, b, c, d, 61);
    R4(d, e, a, b, c, 62);
    R4(c, d, e, a, b, 63);
    R4(b, c, d, e, a, 64);
    R4(a, b, c, d, e, 65);
    R4(e, a, b, c, d, 66);
    R4(d, e, a, b, c, 67);
    R4(c, d, e, a, b, 68);
    R4(b, c, d, e, a, 69);
    R4(a, b, c, d, e, 70);
    R4(e, a, b, c, d, 71);
    R4(d, e, a, b, c, 72);
    R4(c, d, e, a, b, 73);
    R4(b, c, d, e, a, 74);
    R4(a, b, c, d, e, 75);
    R4(e, a, b, c, d, 76);
    R4(d, e, a, b, c, 77);
    R4(c, d, e, a, b, 78);
    R4(b, c, d, e, a, 79);
    // Eighty rounds are a multiple of five, so a to e are back in their starting roles and add to
    // the matching state words.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

#undef BLK
#undef R0
#undef R1
#undef R2
#undef R3
#undef R4

// Copying with memcpy lets the caller's digest buffer have any alignment.
void LoadDigest(const void* digest, u32* state) {
    std::memcpy(state, digest, 20);
}

void StoreDigest(void* digest, const u32* state) {
    std::memcpy(digest, state, 20);
}

}  // namespace

void CptSha1BlocksPortable(u32* state, const u8* data, std::size_t blocks) {
    u32 w[16];
    for (; blocks; --blocks, data += 64) {
        for (unsigned k = 0; k < 16; ++k)
            w[k] = CptLoadBe32(data + 4 * k);
        CptSha1Transform(state, w);
    }
}

// Reverses the bytes of each 32-bit word in place; a tail shorter than four bytes stays as it is.
// With bytes = 10, two words are swapped and the last two bytes are untouched.
void CptSwapWords(void* buffer, u32 bytes) {
    u8* p = static_cast<u8*>(buffer);
    for (u32 n = bytes / 4; n; --n, p += 4) {
        u32 v;
        std::memcpy(&v, p, 4);
        v = __builtin_bswap32(v);
        std::memcpy(p, &v, 4);
    }
}

void CptShaInit(CptShaInfo* shsInfo, void* digest) {
    ASSERT(shsInfo);
    ASSERT(digest);
    StoreDigest(digest, SHA1_H);
    shsInfo->countLo = 0;
    shsInfo->countHi = 0;
}

void CptShaUpdate(CptShaInfo* shsInfo, void* digest, const void* buffer, u32 bytes) {
    ASSERT(shsInfo);
    ASSERT(digest);
    ASSERT(buffer || !bytes);
    if (!bytes)
        return;
    // The fill of the block buffer is not stored but derived from the bit count, so it has to be
    // read before the count moves on. A count of 536 bits is 67 bytes, which leaves 3 held.
    const u32 held = (shsInfo->countLo >> 3) & 63;
    const u32 prev = shsInfo->countLo;
    shsInfo->countLo = prev + (bytes << 3);
    // An unsigned sum smaller than its old value has wrapped, so one is carried into the high
    // word.
    if (shsInfo->countLo < prev)
        ++shsInfo->countHi;
    // These are the three bits that bytes << 3 drops. For 0x20000000 bytes the low word gains 0
    // and the high word gains 1.
    shsInfo->countHi += bytes >> 29;

    const u8* in = static_cast<const u8*>(buffer);
    u32 state[5];
    LoadDigest(digest, state);
    const CptShaBlocksProc blocks = CptSha1Kernel();
    if (held) {
        const u32 room = 64 - held;
        if (bytes < room) {
            // Nothing was compressed, so the digest is still current and need not be stored before
            // returning.
            std::memcpy(shsInfo->block + held, in, bytes);
            return;
        }
        std::memcpy(shsInfo->block + held, in, room);
        blocks(state, shsInfo->block, 1);
        in += room;
        bytes -= room;
    }
    // Whole blocks are compressed straight from the input: the same words the
    // block buffer would hold after swapping.
    if (bytes >= 64) {
        blocks(state, in, bytes / 64);
        in += bytes & ~63u;
        bytes &= 63;
    }
    // Keeps the 0 to 63 leftover bytes at the start of the block, where the next call finds them
    // through the count. With 60 held and 70 new bytes, 4 complete the buffer, 64 go directly to
    // the kernel and 2 land here.
    std::memcpy(shsInfo->block, in, bytes);
    StoreDigest(digest, state);
}

void CptShaFinal(CptShaInfo* shsInfo, void* digest) {
    ASSERT(shsInfo);
    ASSERT(digest);
    u32 state[5];
    LoadDigest(digest, state);
    const CptShaBlocksProc blocks = CptSha1Kernel();
    u32 held = (shsInfo->countLo >> 3) & 63;
    u8* block = shsInfo->block;
    // At most 63 bytes are held, so the marker byte always fits.
    block[held++] = 0x80;
    // The last 8 bytes of the final block are reserved for the length. With 55 bytes held the
    // marker ends at 56 and one block is enough; with 56 held it ends at 57, so this block is
    // zero-filled and a second one carries the length.
    if (held > 56) {
        std::memset(block + held, 0, 64 - held);
        blocks(state, block, 1);
        held = 0;
    }
    std::memset(block + held, 0, 56 - held);
    CptStoreBe32(block + 56, shsInfo->countHi);
    CptStoreBe32(block + 60, shsInfo->countLo);
    blocks(state, block, 1);
    StoreDigest(digest, state);
}

void CptSha1Buffers(void* digest, u32 count, const u32* sizes, const void* const* datas) {
    CptShaInfo info;
    CptShaInit(&info, digest);
    for (u32 k = 0; k < count; ++k)
        CptShaUpdate(&info, digest, datas[k], sizes[k]);
    CptShaFinal(&info, digest);
}

// Leaf 1 reports SSSE3 and SSE4.1, which the SHA kernels use for shuffling and blending, and leaf
// 7 reports the SHA extensions. An unsupported leaf counts as not available.
bool CptShaNiAvailable() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = c & (1u << 9);
    const bool sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const bool sha = b & (1u << 29);
    return ssse3 && sse41 && sha;
}

CptShaBlocksProc CptSha1Kernel() {
    // The static is initialized on the first call only, so later calls skip the CPUID queries.
    static const CptShaBlocksProc s_kernel =
        CptShaNiAvailable() ? CptSha1BlocksShaNi : CptSha1BlocksPortable;
    return s_kernel;
}
