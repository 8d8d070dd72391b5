/*
 * Covers the keystream that enciphers a connection and the key exchange block from which its keys
 * are agreed. The keystream tests compare states set up by MsgKeystreamSetKey and advanced by
 * MsgKeystreamApply, whose position carries over from call to call. The exchange tests feed good
 * and damaged blocks to MsgKeyExchange and check the built-in block against the peer's exponent.
 * The setting test writes a block to the registry and watches which one MsgKeyExchangeGetBlock
 * then returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsReg.h"
#include "MsgConnInt.h"
#include "Tools/KeyBlock/KeyBlockPrivate.h"

namespace {

using Bytes = std::vector<u8>;

// Builds a state from the key first, first + 1, and so on, wrapping at 256. Equal arguments give
// equal streams, and the state is a plain value whose copies advance independently.
MsgKeystream Keyed(u8 first) {
    u8 key[MSG_KEY_BYTES];
    for (u32 k = 0; k < MSG_KEY_BYTES; ++k)
        key[k] = u8(first + k);
    MsgKeystream state;
    MsgKeystreamSetKey(&state, MSG_KEY_BYTES, key);
    return state;
}

TEST(MsgCipher, KeystreamRunsOnAcrossPieces) {
    Bytes plain(1000);
    for (u32 k = 0; k < plain.size(); ++k)
        plain[k] = u8(k * 7);
    MsgKeystream whole = Keyed(0);
    Bytes once(plain.size());
    MsgKeystreamApply(&whole, u32(plain.size()), plain.data(), once.data());

    // Splitting at 0 checks that an empty piece does not move the stream; 999 leaves a single byte
    // for the second call.
    for (u32 at : {0u, 1u, 7u, 8u, 333u, 999u}) {
        MsgKeystream pieces = Keyed(0);
        Bytes twice(plain.size());
        MsgKeystreamApply(&pieces, at, plain.data(), twice.data());
        MsgKeystreamApply(&pieces, u32(plain.size()) - at, plain.data() + at, twice.data() + at);
        EXPECT_EQ(once, twice) << at;
    }
    // In place gives the same.
    MsgKeystream inPlace = Keyed(0);
    Bytes buffer = plain;
    MsgKeystreamApply(&inPlace, u32(buffer.size()), buffer.data(), buffer.data());
    EXPECT_EQ(once, buffer);
}

TEST(MsgCipher, BothDirectionsStartAtTheSamePoint) {
    const MsgKeystream recv = Keyed(3);
    // Each copy starts at the first keystream byte. Deciphering is the same operation as
    // enciphering, so it restores the byte only if both copies stand at the same position.
    MsgKeystream send = recv;
    MsgKeystream back = recv;
    const u8 byte = 0x5C;
    u8 cipher, plain;
    MsgKeystreamApply(&send, 1, &byte, &cipher);
    MsgKeystreamApply(&back, 1, &cipher, &plain);
    EXPECT_EQ(byte, plain);
    EXPECT_NE(byte, cipher);  // not for this key, at least
}

TEST(MsgCipher, KeyMixingIsPartOfTheProtocol) {
    // The peer keys its streams the same way; these bytes pin the mixing step
    // (checked against a separate model of the mixing and of RC4).
    MsgKeystream state = Keyed(0);
    // Applying the stream to zeros yields the keystream bytes themselves.
    u8 stream[8] = {};
    MsgKeystreamApply(&state, 8, stream, stream);
    const Bytes expected = {0x76, 0x98, 0xBB, 0x42, 0x65, 0x7A, 0xE6, 0x74};
    EXPECT_EQ(expected, Bytes(stream, stream + 8));

    // Short keys are zero-filled to 20 bytes; each key byte changes the stream.
    u8 key[MSG_KEY_BYTES] = {9};
    MsgKeystream shortKey, longKey;
    MsgKeystreamSetKey(&shortKey, 1, key);
    MsgKeystreamSetKey(&longKey, MSG_KEY_BYTES, key);
    EXPECT_EQ(0, std::memcmp(shortKey.S, longKey.S, 256));
    for (u32 k = 0; k < MSG_KEY_BYTES; ++k) {
        u8 other[MSG_KEY_BYTES] = {9};
        // Flips one bit of a single key byte per round, so a byte that the mixing ignored would
        // leave S equal to longKey's.
        other[k] ^= 0x80;
        MsgKeystream changed;
        MsgKeystreamSetKey(&changed, MSG_KEY_BYTES, other);
        EXPECT_NE(0, std::memcmp(changed.S, longKey.S, 256)) << k;
    }
}

TEST(MsgCipher, ShortSharedValueLeavesZeros) {
    BigNum shared(0x1234u);
    u8 part[MSG_KEY_BYTES];
    // The filler exposes any byte MsgSharedKeyPart fails to write. The value comes out low byte
    // first, 0x1234 as 34 12, and the other 18 bytes must be zero.
    std::memset(part, 0xEE, sizeof(part));
    MsgSharedKeyPart(shared, part);
    Bytes expected(MSG_KEY_BYTES, 0);
    expected[0] = 0x34;
    expected[1] = 0x12;
    EXPECT_EQ(expected, Bytes(part, part + MSG_KEY_BYTES));
}

TEST(MsgCipher, ExchangeNeedsABlockOfVersionOne) {
    u32 bytes = 0;
    const u8* builtIn = MsgKeyExchangeGetBlock(&bytes);
    ASSERT_EQ(MSG_KX_BLOCK_BYTES, bytes);
    Bytes block(builtIn, builtIn + bytes);
    Bytes badVersion = block;
    badVersion[0] = 2;
    struct Case {
        const char* name;
        u32 bytes;
        const u8* block;
    } cases[] = {{"wrong size", 135, block.data()}, {"version 2", 136, badVersion.data()}};
    // A refused block is reported by an empty public value, and the seed must stay untouched.
    for (const Case& c : cases) {
        u8 seed[MSG_KEY_BYTES] = {1, 2, 3};
        TArray<u8> publicValue;
        MsgKeyExchange(c.bytes, c.block, seed, &publicValue);
        EXPECT_EQ(0u, publicValue.Count()) << c.name;
        EXPECT_EQ(1, seed[0]) << c.name;
    }
    u8 seed[MSG_KEY_BYTES] = {1, 2, 3};
    TArray<u8> publicValue;
    MsgKeyExchange(bytes, block.data(), seed, &publicValue);
    EXPECT_GT(publicValue.Count(), 0u);
    // The modulus has 16 words, 64 bytes, so the public value cannot be longer; it may be shorter
    // when its top bytes are zero.
    EXPECT_LE(publicValue.Count(), 64u);
}

TEST(MsgCipher, BuiltInBlockMatchesThePeersExponent) {
    u32 bytes = 0;
    const u8* block = MsgKeyExchangeGetBlock(&bytes);
    u32 generator = 0;
    BigNum prime, serverPublic;
    ASSERT_TRUE(MsgKeyBlockRead(bytes, block, &generator, &prime, &serverPublic));
    EXPECT_EQ(4u, generator);
    EXPECT_EQ(16u, prime.Count());
    EXPECT_TRUE(prime[15] & 0x80000000u);
    BigNum base(generator), exponent(64, KEY_BLOCK_PRIVATE_EXPONENT), value;
    // Recomputes generator ^ exponent mod prime. If the block and the peer's exponent were changed
    // separately, the two ends would no longer derive the same shared value.
    value.ModExp(base, exponent, prime);
    EXPECT_EQ(0, value.Compare(serverPublic));
}

std::string Hex(const u8* bytes, u32 size) {
    std::string text;
    char digits[3];
    for (u32 k = 0; k < size; ++k) {
        std::snprintf(digits, sizeof(digits), "%02x", bytes[k]);
        text += digits;
    }
    return text;
}

// Returns void because the ASSERT macros need it; a failed one leaves this helper only, not the
// calling test.
void SetBlockSetting(const std::string& text) {
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    ASSERT_NE(nullptr, key);
    std::u16string wide(text.begin(), text.end());
    ASSERT_TRUE(OsRegSetString(key, MSG_KX_SETTING_VALUE, wide.c_str()));
    OsRegCloseKey(key);
}

TEST(MsgCipher, BlockSettingOverridesTheBuiltInBlock) {
    u32 bytes = 0;
    // Copied up front because the block is looked up again on each call and follows the setting.
    // The two calls must return the same pointer for the range to be valid.
    const Bytes builtIn(MsgKeyExchangeGetBlock(&bytes), MsgKeyExchangeGetBlock(&bytes) + MSG_KX_BLOCK_BYTES);
    Bytes other = builtIn;
    other[4] = 2;  // generator 2
    const std::string good = Hex(other.data(), MSG_KX_BLOCK_BYTES);
    Bytes version2 = builtIn;
    version2[0] = 2;
    // A good block is 136 bytes, 272 digits. Cutting to 270 leaves 135 bytes, and digits 16 to 143
    // are the modulus, bytes 8 to 71. The valid block comes first, so the later cases also show
    // that a bad setting falls back to the built-in block and not to the last good one.
    struct Case {
        const char* name;
        std::string text;
        const Bytes* expected;
    } cases[] = {
        {"a block", good, &other},
        {"a block with 0x", "0x" + good, &builtIn},
        {"cut short", good.substr(0, 270), &builtIn},
        {"a digit too many", good + "0", &builtIn},
        {"not hexadecimal", "zz" + good.substr(2), &builtIn},
        {"version 2", Hex(version2.data(), MSG_KX_BLOCK_BYTES), &builtIn},
        {"zero modulus", good.substr(0, 16) + std::string(128, '0') + good.substr(144), &builtIn},
        {"empty", "", &builtIn},
    };
    for (const Case& c : cases) {
        SetBlockSetting(c.text);
        const u8* block = MsgKeyExchangeGetBlock(&bytes);
        EXPECT_EQ(MSG_KX_BLOCK_BYTES, bytes) << c.name;
        EXPECT_EQ(*c.expected, Bytes(block, block + MSG_KX_BLOCK_BYTES)) << c.name;
    }
    SetBlockSetting("");
}

// Shorter keys are padded with zeros, but one byte too many is not cut off: it is fatal.
TEST(MsgCipherDeathTest, KeyLongerThanTwentyBytesIsFatal) {
    u8 key[21] = {};
    MsgKeystream state;
    EXPECT_DEATH(MsgKeystreamSetKey(&state, 21, key), "init");
}

}  // namespace
