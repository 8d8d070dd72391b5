// The key agreement over the block's 512-bit group and the two RC4
// keystreams of a connection.
#include <bit>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "MsgConnInt.h"

namespace {

constexpr u32 KX_VERSION = 1;
constexpr u32 KX_NUMBER_BYTES = 64;
constexpr u32 EXPONENT_BITS = 512;

// The mixing step of the keystream key: one pass over the five words, each
// taking the word before it, so a change anywhere in the key moves every
// later word. The peer keys its streams through this same function, so the
// constants are part of the protocol.
constexpr u32 MIX_ADD[5] = {0x7A3C19E5, 0x2D8F64B1, 0xC61E0A97, 0x93B7D54F, 0x5E02F8C3};
constexpr u32 MIX_XOR[5] = {0xA5C3961E, 0x1F0E8D3B, 0x6B27C5F4, 0xD4913A68, 0x38E6B20D};
constexpr u32 MIX_NOT_MASK = 0x0F1E2D3C;

void MixKey(u8 key[MSG_KEY_BYTES]) {
    u32 w[5];
    std::memcpy(w, key, sizeof(w));  // little-endian words on this platform
    w[0] = std::rotl(w[0] + MIX_ADD[0], 5) ^ MIX_XOR[0];
    for (u32 k = 1; k < 5; ++k) {
        const u32 prev = w[k - 1];
        const u32 t = w[k] + prev + MIX_ADD[k];
        w[k] = std::rotl(t, (k & 1) ? 30 : 5) ^ MIX_XOR[k] ^ (~prev & MIX_NOT_MASK);
    }
    std::memcpy(key, w, sizeof(w));
}

void Wipe(BigNum* number) {
    if (number->Count())
        std::memset(number->Ptr(), 0, number->Count() * sizeof(BigNum::Val));
}

}  // namespace

bool MsgKeyBlockRead(u32 blockBytes, const void* block, u32* generator, BigNum* prime, BigNum* serverPublic) {
    if (blockBytes != MSG_KX_BLOCK_BYTES || !block)
        return false;
    const u8* bytes = static_cast<const u8*>(block);
    u32 version;
    std::memcpy(&version, bytes, 4);
    if (version != KX_VERSION)
        return false;
    std::memcpy(generator, bytes + 4, 4);
    prime->SetBytes(KX_NUMBER_BYTES, bytes + 8);
    serverPublic->SetBytes(KX_NUMBER_BYTES, bytes + 8 + KX_NUMBER_BYTES);
    // A zero modulus would make every power meaningless; such a block is not one.
    return prime->Count() != 0;
}

void MsgSharedKeyPart(const BigNum& shared, u8 keyPart[MSG_KEY_BYTES]) {
    std::memset(keyPart, 0, MSG_KEY_BYTES);
    u32 bytes = 0;
    const void* data = shared.GetBytes(&bytes);
    std::memcpy(keyPart, data, bytes < MSG_KEY_BYTES ? bytes : MSG_KEY_BYTES);
}

void MsgKeyExchange(u32 blockBytes, const void* block, u8 keySeed[MSG_KEY_BYTES], TArray<u8>* publicValue) {
    u32 generator = 0;
    BigNum prime;
    BigNum serverPublic;
    if (!MsgKeyBlockRead(blockBytes, block, &generator, &prime, &serverPublic))
        return;
    BigNum seed(MSG_KEY_BYTES, keySeed);
    BigNum exponent;
    exponent.Random(EXPONENT_BITS, &seed);
    BigNum shared;
    shared.ModExp(serverPublic, exponent, prime);
    BigNum base(generator);
    BigNum own;
    own.ModExp(base, exponent, prime);
    MsgSharedKeyPart(shared, keySeed);

    u32 bytes = 0;
    const void* data = own.GetBytes(&bytes);
    ASSERTMSG(bytes <= MSGCONN_PUBLIC_MAX_BYTES, "publicBytes <= 64");
    publicValue->SetCountExact(bytes);
    if (bytes)
        std::memcpy(publicValue->Ptr(), data, bytes);
    // The exponent is the connection's secret: wipe it before it is freed.
    Wipe(&exponent);
    Wipe(&seed);
}

void MsgKeystreamSetKey(MsgKeystream* state, u32 keyBytes, const void* key) {
    ASSERTMSG(keyBytes <= MSG_KEY_BYTES, "init");
    u8 mixed[MSG_KEY_BYTES] = {};
    std::memcpy(mixed, key, keyBytes);
    MixKey(mixed);
    CptRc4Schedule(&state->i, &state->j, state->S, MSG_KEY_BYTES, mixed);
    std::memset(mixed, 0, sizeof(mixed));
}

void MsgKeystreamApply(MsgKeystream* state, u32 size, const void* in, void* out) {
    CptRc4Crypt(&state->i, &state->j, state->S, static_cast<u8*>(out), static_cast<const u8*>(in), size);
}

void MsgConnStartCipher(MsgConn* conn, const u8 reply[MSG_KEY_BYTES]) {
    u8 key[MSG_KEY_BYTES];
    for (u32 k = 0; k < MSG_KEY_BYTES; ++k)
        key[k] = reply[k] ^ conn->keySeed[k];
    MsgKeystreamSetKey(&conn->recvKey, MSG_KEY_BYTES, key);
    conn->sendKey = conn->recvKey;
    std::memset(key, 0, sizeof(key));
    conn->mode = MSGCONN_MODE_ENCRYPTED;
}
