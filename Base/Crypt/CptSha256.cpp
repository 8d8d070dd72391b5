// SHA-256 (FIPS 180); the digest is the standard big-endian byte string.
#include <cstring>

#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "CptLocal.h"

namespace {

// Computes SHA-256 over data that arrives in pieces, with the whole running state kept in the info
// structure. CptSha256Update compresses full blocks and buffers the remainder, and CptSha256Final
// pads, appends the bit length and writes the digest as big-endian bytes. The bit count covers
// only compressed data until Final adds the held bytes, so the count and the fill level must be
// kept in step. Both functions get their block kernel from CptSha256Kernel.
constexpr u32 SHA256_H[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                             0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// n must be 1 to 31, since a shift by 32 is undefined for a 32-bit value.
inline u32 Rotr(u32 x, unsigned n) {
    return (x >> n) | (x << (32 - n));
}

// Joins the two halves into 64 bits so that the carry from low to high needs no separate test.
void AddBits(CptSha256Info* info, u64 bits) {
    const u64 count = ((u64(info->countHi) << 32) | info->countLo) + bits;
    info->countLo = u32(count);
    info->countHi = u32(count >> 32);
}

}  // namespace

// The alignment matters: the SHA extension kernel reads these four at a time with an aligned load,
// which faults on an address that is not a multiple of 16.
alignas(64) const u32 CPT_SHA256_K[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

void CptSha256BlocksPortable(u32* state, const u8* data, std::size_t blocks) {
    u32 w[64];
    for (; blocks; --blocks, data += 64) {
        for (unsigned k = 0; k < 16; ++k)
            w[k] = CptLoadBe32(data + 4 * k);
        // Expands the 16 message words to 64, each from words 16, 15, 7 and 2 places back; w[16]
        // comes from w[0], w[1], w[9] and w[14].
        for (unsigned k = 16; k < 64; ++k) {
            const u32 s0 = Rotr(w[k - 15], 7) ^ Rotr(w[k - 15], 18) ^ (w[k - 15] >> 3);
            const u32 s1 = Rotr(w[k - 2], 17) ^ Rotr(w[k - 2], 19) ^ (w[k - 2] >> 10);
            w[k] = w[k - 16] + s0 + w[k - 7] + s1;
        }
        u32 a = state[0], b = state[1], c = state[2], d = state[3];
        u32 e = state[4], f = state[5], g = state[6], h = state[7];
        for (unsigned k = 0; k < 64; ++k) {
            // (e & f) ^ (~e & g) selects f or g by the bits of e; the three-term expression in t2
            // is the bitwise majority of a, b and c.
            const u32 t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                           CPT_SHA256_K[k] + w[k];
            const u32 t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The shift runs from h down to a so that each value is read before it is overwritten;
            // e and a take the new sums.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

void CptSha256Init(CptSha256Info* info) {
    ASSERT(info);
    info->countLo = 0;
    info->countHi = 0;
    info->held = 0;
    std::memcpy(info->state, SHA256_H, sizeof(SHA256_H));
}

void CptSha256Update(CptSha256Info* info, const void* buffer, u32 bytes) {
    ASSERT(info);
    ASSERT(buffer || !bytes);
    const u8* in = static_cast<const u8*>(buffer);
    const CptShaBlocksProc blocks = CptSha256Kernel();
    while (bytes) {
        // The direct path is open only when the buffer is empty, as held bytes come earlier in the
        // message and must be compressed first.
        if (!info->held && bytes >= 64) {
            // Whole blocks straight from the input, without a copy.
            const u32 n = bytes / 64;
            blocks(info->state, in, n);
            AddBits(info, 512 * u64(n));
            in += 64 * n;
            bytes -= 64 * n;
            continue;
        }
        // Takes what fills the block or what is left, whichever is smaller. With 60 held and 70
        // new bytes, 4 complete the block, the next pass compresses 64 directly and the last one
        // buffers 2.
        u32 take = 64 - info->held;
        if (take > bytes)
            take = bytes;
        std::memcpy(info->block + info->held, in, take);
        info->held += take;
        in += take;
        bytes -= take;
        if (info->held == 64) {
            blocks(info->state, info->block, 1);
            AddBits(info, 512);
            info->held = 0;
        }
    }
}

void CptSha256Final(CptSha256Info* info, void* digest) {
    ASSERT(info);
    ASSERT(digest);
    const CptShaBlocksProc blocks = CptSha256Kernel();
    // Adds the bytes still in the buffer, which Update has not counted; the marker and zero
    // padding are not part of the length.
    AddBits(info, 8 * info->held);
    u32 used = info->held;
    info->block[used++] = 0x80;
    // Above 56 the 8-byte length no longer fits, so this block is closed with zeros and the length
    // goes into another one.
    if (used > 56) {
        std::memset(info->block + used, 0, 64 - used);
        blocks(info->state, info->block, 1);
        used = 0;
    }
    std::memset(info->block + used, 0, 56 - used);
    CptStoreBe32(info->block + 56, info->countHi);
    CptStoreBe32(info->block + 60, info->countLo);
    blocks(info->state, info->block, 1);
    // Only the fill level is reset; the state and bit count stay, so a new message needs
    // CptSha256Init first.
    info->held = 0;
    u8* out = static_cast<u8*>(digest);
    for (unsigned k = 0; k < 8; ++k)
        CptStoreBe32(out + 4 * k, info->state[k]);
}

void CptSha256Buffers(void* digest, u32 count, const u32* sizes, const void* const* datas) {
    CptSha256Info info;
    CptSha256Init(&info);
    for (u32 k = 0; k < count; ++k)
        CptSha256Update(&info, datas[k], sizes[k]);
    CptSha256Final(&info, digest);
}

CptShaBlocksProc CptSha256Kernel() {
    static const CptShaBlocksProc s_kernel =
        CptShaNiAvailable() ? CptSha256BlocksShaNi : CptSha256BlocksPortable;
    return s_kernel;
}
