// RC4 (the published stream cipher) and the key derivation of the enciphered
// text strings.
#include <cstring>

#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "CptLocal.h"

void CptRc4Schedule(u32* pi, u32* pj, u8* S, u32 bytes, const u8* key) {
    ASSERTMSG(bytes, "bytes");
    ASSERTMSG(key, "data");
    for (u32 k = 0; k < 256; ++k)
        S[k] = u8(k);
    u32 j = 0;
    u32 index1 = 0;
    for (u32 k = 0; k < 256; ++k) {
        ASSERT(index1 < bytes);
        j = (j + S[k] + key[index1]) & 0xFF;
        const u8 t = S[k];
        S[k] = S[j];
        S[j] = t;
        if (++index1 == bytes)
            index1 = 0;
    }
    *pi = 0;
    *pj = 0;
}

namespace {

// One RC4 step. S[i] of the next step is loaded before this step's swap is
// stored, which keeps the load off the swap's path; when the swap wrote that
// very entry the preloaded value is corrected.
struct Rc4Step {
    u8* S;
    u8 x;   // i of the last step
    u8 y;   // j
    u8 nx;  // i of the next step
    u8 tx;  // S[nx]

    inline __attribute__((always_inline)) u8 Next() {
        x = nx;
        y = u8(y + tx);
        const u8 ty = S[y];
        nx = u8(x + 1);
        u8 ntx = S[nx];
        S[y] = tx;
        S[x] = ty;
        ntx = nx == y ? tx : ntx;
        const u8 out = S[u8(tx + ty)];
        tx = ntx;
        return out;
    }
};

}  // namespace

void CptRc4Crypt(u32* pi, u32* pj, u8* S, u8* out, const u8* in, std::size_t bytes) {
    if (!bytes)
        return;
    Rc4Step step;
    step.S = S;
    step.x = u8(*pi);
    step.y = u8(*pj);
    step.nx = u8(step.x + 1);
    step.tx = S[step.nx];
    // Eight keystream bytes per round, applied to the data as one word.
    while (bytes >= 8) {
        u64 stream = 0;
        for (unsigned k = 0; k < 8; ++k)
            stream |= u64(step.Next()) << (8 * k);
        u64 word;
        std::memcpy(&word, in, 8);
        word ^= stream;
        std::memcpy(out, &word, 8);
        in += 8;
        out += 8;
        bytes -= 8;
    }
    for (; bytes; --bytes)
        *out++ = *in++ ^ step.Next();
    *pi = step.x;
    *pj = step.y;
}

CptKeyObject::~CptKeyObject() = default;

void CptKeyObject::Process(TArray<u8>* out, u32 bytes, const void* data) {
    CptRc4Process(this, out, bytes, data);
}

void CptRc4SetKey(CptKeyObject* key, u32 bytes, const void* data) {
    CptRc4Schedule(&key->i, &key->j, key->S, bytes, static_cast<const u8*>(data));
}

void CptRc4Process(CptKeyObject* key, TArray<u8>* out, u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    CptSizeOutput(out, bytes);
    CptRc4Crypt(&key->i, &key->j, key->S, out->Ptr(), static_cast<const u8*>(data), bytes);
}

namespace {

// The mix of the folded key: a fixed run of SHA-1-like steps over its five
// words. Enciphered text data depends on these constants and this order.
constexpr u32 MIX_K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
constexpr u32 MIX_MASK = 0x9E3779B9;
constexpr unsigned MIX_STEPS = 12;

void MixKey(u8* key) {
    u32 w[5];
    std::memcpy(w, key, 20);  // little-endian words
    u32 a = w[0], b = w[1], c = w[2], d = w[3], e = w[4];
    for (unsigned k = 0; k < MIX_STEPS; ++k) {
        u32 f;
        switch (k % 4) {
            case 0: f = (b & c) | (~b & d); break;
            case 1: f = b ^ c ^ d ^ MIX_MASK; break;
            case 2: f = (b & c) | (b & d) | (c & d); break;
            default: f = b ^ (c | ~d); break;
        }
        const u32 t = CptRotl(a, 5) + f + e + MIX_K[k % 4] + w[k % 5];
        e = d;
        d = c;
        c = CptRotl(b, 30);
        b = a;
        a = t;
    }
    w[0] += a;
    w[1] += CptRotl(b, 2);
    w[2] += c;
    w[3] ^= d;
    w[4] += e ^ MIX_MASK;
    std::memcpy(key, w, 20);
}

}  // namespace

void CptRc4DeriveKey(u32 bytes, const void* data, TArray<u8>* out) {
    ASSERT(bytes);
    ASSERT(data);
    const u8* in = static_cast<const u8*>(data);
    if (out->Count() < 20)
        CptSizeOutput(out, 20);
    u8* key = out->Ptr();
    for (u32 k = 0; k < 20; ++k)
        key[k] = in[k % bytes];
    for (u32 k = 20; k < bytes; ++k)
        key[k % 20] ^= in[k];
    MixKey(key);
}
