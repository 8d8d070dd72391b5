/*
 * Checks SHA-1 and SHA-256 against OpenSSL, whole and in pieces, and the SHA extension kernels
 * against the portable ones. Each hash runs init, then updates, then final; SHA-1 is handed the
 * digest buffer at every step, SHA-256 only at the end. SHA-1 digests come out with the bytes of
 * each word reversed, so RefSha1 passes OpenSSL's through CptSwapWords before comparing, while
 * SHA-256 digests are compared as they are.
 */
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstring>
#include <vector>

#include "Base/Crypt/Crypt.h"
#include "Base/Crypt/Private/CptLocal.h"
#include "CptTestUtil.h"

namespace {

using Bytes = std::vector<u8>;

// Our SHA-1 in one call; the digest holds the words in host order.
Bytes Sha1(const Bytes& data) {
    Bytes digest(CPT_SHA1_DIGEST_BYTES);
    CptShaInfo info;
    CptShaInit(&info, digest.data());
    // An empty vector may give a null pointer here, which is accepted because the size is then 0.
    CptShaUpdate(&info, digest.data(), data.data(), u32(data.size()));
    CptShaFinal(&info, digest.data());
    return digest;
}

Bytes Sha256(const Bytes& data) {
    Bytes digest(CPT_SHA256_DIGEST_BYTES);
    CptSha256Info info;
    CptSha256Init(&info);
    CptSha256Update(&info, data.data(), u32(data.size()));
    CptSha256Final(&info, digest.data());
    return digest;
}

// OpenSSL's standard SHA-1 digest, turned into our word-reversed form.
Bytes RefSha1(const Bytes& data) {
    Bytes digest(SHA_DIGEST_LENGTH);
    SHA1(data.data(), data.size(), digest.data());
    // The 20 bytes are five whole words, so the swap reaches every byte of the digest.
    CptSwapWords(digest.data(), u32(digest.size()));
    return digest;
}

Bytes RefSha256(const Bytes& data) {
    Bytes digest(SHA256_DIGEST_LENGTH);
    SHA256(data.data(), data.size(), digest.data());
    return digest;
}

Bytes Text(const char* s) {
    // The terminating zero is not part of the message.
    return Bytes(s, s + std::strlen(s));
}

TEST(CptSha, AbcDigestForms) {
    // SHA-1 hands out its words in host order: each 4-byte group reversed.
    const Bytes sha1 = {0x36, 0x3E, 0x99, 0xA9, 0x6A, 0x81, 0x06, 0x47, 0x71, 0x25,
                        0x3E, 0xBA, 0x6C, 0xC2, 0x50, 0x78, 0x9D, 0xD8, 0xD0, 0x9C};
    // The standard digest begins A9 99 3E 36, which appears here as 36 3E 99 A9.
    EXPECT_EQ(Sha1(Text("abc")), sha1);
    const Bytes sha256 = {0xBA, 0x78, 0x16, 0xBF, 0x8F, 0x01, 0xCF, 0xEA, 0x41, 0x41, 0x40,
                          0xDE, 0x5D, 0xAE, 0x22, 0x23, 0xB0, 0x03, 0x61, 0xA3, 0x96, 0x17,
                          0x7A, 0x9C, 0xB4, 0x10, 0xFF, 0x61, 0xF2, 0x00, 0x15, 0xAD};
    // SHA-256 is written in the standard byte order, with no swap.
    EXPECT_EQ(Sha256(Text("abc")), sha256);
}

// Every padding boundary and block multiple, then random sizes up to 64 KiB.
TEST(CptSha, MatchesOpenSslOnRandomInput) {
    // Padding adds at least 9 bytes, a marker and an 8-byte length. 55 bytes therefore just fill
    // one block and 56 need a second; 119 and 120 are the same edge one block later.
    std::vector<std::size_t> sizes = {0,   1,   3,   55,  56,   57,   63,   64,   65,    119,
                                      120, 127, 128, 129, 1000, 4095, 4096, 4097, 65535, 65536};
    CRandom random;
    random.Seed(0x5EED0001);
    for (int k = 0; k < 60; ++k)
        sizes.push_back(u32(random.Range(0, 65536)));
    for (std::size_t size : sizes) {
        const Bytes data = RandomBytes(random, size);
        EXPECT_EQ(Sha1(data), RefSha1(data)) << "size " << size;
        EXPECT_EQ(Sha256(data), RefSha256(data)) << "size " << size;
    }
}

// Feeding the same bytes in uneven pieces exercises the partly filled block.
TEST(CptSha, PiecewiseUpdatesMatchOneCall) {
    CRandom random;
    random.Seed(0x5EED0002);
    for (std::size_t size : {55u, 56u, 64u, 65u, 200u, 3000u, 20000u}) {
        const Bytes data = RandomBytes(random, size);
        Bytes digest1(CPT_SHA1_DIGEST_BYTES);
        CptShaInfo info1;
        CptShaInit(&info1, digest1.data());
        CptSha256Info info256;
        CptSha256Init(&info256);
        for (std::size_t at = 0; at < size;) {
            // A piece may be empty, which leaves at unchanged and also tests an update of 0 bytes.
            // Larger pieces can complete a partly filled block, run through a whole one and leave
            // a tail.
            const std::size_t piece = std::min<std::size_t>(size - at, u32(random.Range(0, 150)));
            CptShaUpdate(&info1, digest1.data(), data.data() + at, u32(piece));
            CptSha256Update(&info256, data.data() + at, u32(piece));
            at += piece;
        }
        CptShaFinal(&info1, digest1.data());
        Bytes digest256(CPT_SHA256_DIGEST_BYTES);
        CptSha256Final(&info256, digest256.data());
        EXPECT_EQ(digest1, RefSha1(data)) << "size " << size;
        EXPECT_EQ(digest256, RefSha256(data)) << "size " << size;
    }
}

TEST(CptSha, BuffersDigestTheConcatenation) {
    const u8 ab[] = {'a', 'b'};
    const u8 c[] = {'c'};
    // The empty entry in the middle has a null pointer and must add nothing to the digest.
    const void* datas[] = {ab, nullptr, c};
    const u32 sizes[] = {2, 0, 1};
    Bytes digest(CPT_SHA1_DIGEST_BYTES);
    CptSha1Buffers(digest.data(), 3, sizes, datas);
    EXPECT_EQ(digest, Sha1(Text("abc")));
    Bytes digest256(CPT_SHA256_DIGEST_BYTES);
    CptSha256Buffers(digest256.data(), 3, sizes, datas);
    EXPECT_EQ(digest256, Sha256(Text("abc")));
}

TEST(CptSha, SwapWordsReversesWholeWordsOnly) {
    u8 buffer[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Only two whole words fit in 10 bytes, so 9 and 10 stay where they are.
    CptSwapWords(buffer, sizeof(buffer));
    const u8 expected[] = {4, 3, 2, 1, 8, 7, 6, 5, 9, 10};
    EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof(buffer)));
}

// The SHA extension kernels must give exactly the portable results.
TEST(CptSha, ShaExtensionKernelsEqualPortable) {
    // Without this check the kernel's instructions would be illegal on such a processor and end
    // the whole test program.
    if (!CptShaNiAvailable())
        GTEST_SKIP() << "processor has no SHA extensions";
    CRandom random;
    random.Seed(0x5EED0003);
    for (std::size_t blocks : {1u, 2u, 3u, 17u, 256u}) {
        // The kernels take whole 64-byte blocks; padding is not their concern.
        const Bytes data = RandomBytes(random, 64 * blocks);
        // Random starting states rather than the standard ones, since a kernel must continue from
        // whatever earlier blocks left. SHA-256 uses all eight words and SHA-1 the first five,
        // hence the 20 bytes compared for it.
        u32 start[8];
        for (u32& w : start)
            w = random.Get() * 3u;
        u32 portable[8], hardware[8];
        std::memcpy(portable, start, sizeof(start));
        std::memcpy(hardware, start, sizeof(start));
        CptSha1BlocksPortable(portable, data.data(), blocks);
        CptSha1BlocksShaNi(hardware, data.data(), blocks);
        EXPECT_EQ(0, std::memcmp(portable, hardware, 20)) << "SHA-1, blocks " << blocks;
        // The kernels update the state in place, so both copies are reset before the second hash.
        std::memcpy(portable, start, sizeof(start));
        std::memcpy(hardware, start, sizeof(start));
        CptSha256BlocksPortable(portable, data.data(), blocks);
        CptSha256BlocksShaNi(hardware, data.data(), blocks);
        EXPECT_EQ(0, std::memcmp(portable, hardware, 32)) << "SHA-256, blocks " << blocks;
    }
}

TEST(CptShaDeathTest, NullArgumentsAreFatal) {
    u8 digest[CPT_SHA1_DIGEST_BYTES];
    CptShaInfo info;
    EXPECT_DEATH(CptShaInit(nullptr, digest), "shsInfo");
    EXPECT_DEATH(CptShaInit(&info, nullptr), "digest");
    // The death checks above ran in child processes, so info still needs its initialisation here
    // before it can be updated.
    CptShaInit(&info, digest);
    CptShaUpdate(&info, digest, nullptr, 0);  // allowed
    EXPECT_DEATH(CptShaUpdate(&info, digest, nullptr, 1), "buffer \\|\\| !bytes");
    CptSha256Info info256;
    CptSha256Init(&info256);
    // A null buffer is accepted with 0 bytes, but a single byte makes it fatal.
    CptSha256Update(&info256, nullptr, 0);
    EXPECT_DEATH(CptSha256Update(&info256, nullptr, 1), "buffer \\|\\| !bytes");
}

}  // namespace
