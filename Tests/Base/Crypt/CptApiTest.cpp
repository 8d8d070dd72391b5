#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include <cstring>
#include <vector>

#include "Base/Crypt/Crypt.h"
#include "CptTestUtil.h"

namespace {

using Bytes = std::vector<u8>;

Bytes Hex(const char* hex) {
    Bytes out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(u8(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

Bytes ToBytes(const TArray<u8>& a) {
    return Bytes(a.begin(), a.end());
}

Bytes Process(HCryptKey key, const Bytes& data) {
    TGrowArray<u8> out;
    CptKeyProcess(key, &out, u32(data.size()), data.data());
    return ToBytes(out);
}

// OpenSSL 3 keeps RC4 in its legacy provider; without it only the published
// vectors check the cipher. Loading a provider by hand stops the default one
// from loading by itself, so both stay loaded for the rest of the run.
class Rc4Reference {
public:
    Rc4Reference() {
        static OSSL_PROVIDER* const s_legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        static OSSL_PROVIDER* const s_default = OSSL_PROVIDER_load(nullptr, "default");
        if (s_legacy && s_default)
            m_cipher = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }
    ~Rc4Reference() { EVP_CIPHER_free(m_cipher); }
    bool Available() const { return m_cipher != nullptr; }

    Bytes Encrypt(const Bytes& key, const Bytes& data) const {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EXPECT_EQ(1, EVP_EncryptInit_ex2(ctx, m_cipher, nullptr, nullptr, nullptr));
        EXPECT_EQ(1, EVP_CIPHER_CTX_set_key_length(ctx, int(key.size())));
        EXPECT_EQ(1, EVP_EncryptInit_ex2(ctx, nullptr, key.data(), nullptr, nullptr));
        Bytes out(data.size() + 16);
        int len = 0;
        EXPECT_EQ(1, EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), int(data.size())));
        out.resize(std::size_t(len));
        EVP_CIPHER_CTX_free(ctx);
        return out;
    }

private:
    EVP_CIPHER* m_cipher = nullptr;
};

// Keystream bytes of RFC 6229 at a few offsets.
TEST(CptRc4, Rfc6229Vectors) {
    struct Vector {
        const char* key;
        u32 offset;
        const char* stream;
    };
    const Vector vectors[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {"0102030405", 496, "42b7d0cdd918a8a33dd51781c81f4041"},
        {"0102030405", 512, "6459844432a7da923cfb3eb4980661f6"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const Vector& v : vectors) {
        const Bytes key = Hex(v.key);
        HCryptKey h = CptKeyCreate(CPT_ALG_RC4, u32(key.size()), key.data());
        const Bytes stream = Process(h, Bytes(v.offset + 16, 0));
        EXPECT_EQ(Bytes(stream.begin() + v.offset, stream.end()), Hex(v.stream))
            << v.key << " at " << v.offset;
        HandleClose(h);
    }
}

TEST(CptRc4, MatchesOpenSslOnRandomInput) {
    Rc4Reference reference;
    if (!reference.Available())
        GTEST_SKIP() << "OpenSSL legacy provider unavailable: RC4 checked by RFC 6229 vectors only";
    CRandom random;
    random.Seed(0x5EED0004);
    std::vector<std::size_t> sizes = {0, 1, 7, 8, 9, 55, 56, 63, 64, 65, 4096, 65536};
    for (int k = 0; k < 30; ++k)
        sizes.push_back(u32(random.Range(0, 65536)));
    for (std::size_t size : sizes) {
        const Bytes key = RandomBytes(random, 1 + u32(random.Range(0, 255)));
        const Bytes data = RandomBytes(random, size);
        HCryptKey h = CptKeyCreate(CPT_ALG_RC4, u32(key.size()), key.data());
        EXPECT_EQ(Process(h, data), reference.Encrypt(key, data))
            << "size " << size << " key " << key.size();
        HandleClose(h);
    }
}

TEST(CptRc4, KeystreamRunsOnAcrossCallsAndDeciphers) {
    const char* text = "Attack at dawn";
    const Bytes plain(text, text + 12);
    const Bytes key = {'S', 'e', 'c', 'r', 'e', 't'};
    HCryptKey whole = CptKeyCreate(CPT_ALG_RC4, u32(key.size()), key.data());
    const Bytes cipher = Process(whole, plain);
    EXPECT_EQ(cipher, Hex("45a01f645fc35b383552544b"));

    HCryptKey pieces = CptKeyCreate(CPT_ALG_RC4, u32(key.size()), key.data());
    Bytes joined = Process(pieces, Bytes(plain.begin(), plain.begin() + 5));
    const Bytes rest = Process(pieces, Bytes(plain.begin() + 5, plain.end()));
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, cipher);

    HCryptKey fresh = CptKeyCreate(CPT_ALG_RC4, u32(key.size()), key.data());
    EXPECT_EQ(Process(fresh, cipher), plain);

    // The output array is resized to the input, larger or smaller.
    TGrowArray<u8> out;
    out.SetCount(100);
    CptKeyProcess(fresh, &out, 3, "abc");
    EXPECT_EQ(3u, out.Count());
    CptKeyProcess(fresh, &out, 0, nullptr);
    EXPECT_EQ(0u, out.Count());
    HandleClose(whole);
    HandleClose(pieces);
    HandleClose(fresh);
}

TEST(CptRc4, DeriveFoldsTheInputBeforeMixing) {
    TGrowArray<u8> three, repeated, longer, folded;
    const Bytes abc = {'a', 'b', 'c'};
    CptKeyDerive(CPT_ALG_RC4, 0, 3, abc.data(), &three);
    ASSERT_EQ(20u, three.Count());
    // Three bytes fold to the same 20 bytes as the three repeated cyclically.
    Bytes cyclic(20);
    for (u32 k = 0; k < 20; ++k)
        cyclic[k] = abc[k % 3];
    CptKeyDerive(CPT_ALG_RC4, 0, 20, cyclic.data(), &repeated);
    EXPECT_EQ(ToBytes(three), ToBytes(repeated));
    EXPECT_NE(ToBytes(three), cyclic);  // the mix changed them

    // Bytes past 20 are XORed onto the first 20.
    CRandom random;
    random.Seed(0x5EED0005);
    const Bytes input = RandomBytes(random, 47);
    Bytes fold(input.begin(), input.begin() + 20);
    for (u32 k = 20; k < input.size(); ++k)
        fold[k % 20] ^= input[k];
    CptKeyDerive(CPT_ALG_RC4, 0, u32(input.size()), input.data(), &longer);
    CptKeyDerive(CPT_ALG_RC4, 0, 20, fold.data(), &folded);
    EXPECT_EQ(ToBytes(longer), ToBytes(folded));

    // A longer output array keeps its length; the key is its first 20 bytes.
    TGrowArray<u8> big;
    big.SetCount(32);
    CptKeyDerive(CPT_ALG_RC4, 0, 3, abc.data(), &big);
    ASSERT_EQ(32u, big.Count());
    EXPECT_EQ(0, std::memcmp(big.Ptr(), three.Ptr(), 20));
}

TEST(CptApi, HashesByAlgorithm) {
    CRandom random;
    random.Seed(0x5EED0006);
    const Bytes data = RandomBytes(random, 1000);
    TGrowArray<u8> digest;
    digest.SetCount(64);  // resized to the digest
    CptHash(CPT_ALG_SHA1, &digest, u32(data.size()), data.data());
    Bytes expected(SHA_DIGEST_LENGTH);
    SHA1(data.data(), data.size(), expected.data());
    CptSwapWords(expected.data(), u32(expected.size()));
    EXPECT_EQ(ToBytes(digest), expected);

    CptHash(CPT_ALG_SHA256, &digest, u32(data.size()), data.data());
    expected.resize(SHA256_DIGEST_LENGTH);
    SHA256(data.data(), data.size(), expected.data());
    EXPECT_EQ(ToBytes(digest), expected);

    // Two buffers "ab" and "c" digest like "abc".
    const void* datas[] = {"ab", "c"};
    const u32 sizes[] = {2, 1};
    TGrowArray<u8> joined, whole;
    for (u32 algorithm : {CPT_ALG_SHA1, CPT_ALG_SHA256}) {
        CptHashBuffers(algorithm, &joined, 2, sizes, datas);
        CptHash(algorithm, &whole, 3, "abc");
        EXPECT_EQ(ToBytes(joined), ToBytes(whole));
    }
}

TEST(CptApi, ClosingTheLastHandleReleasesTheKey) {
    u32 before, chunks;
    HandleGetCounts(&before, &chunks);
    HCryptKey key = CptKeyCreate(CPT_ALG_RC4, 3, "key");
    HCryptKey copy = HandleDuplicate(key);
    HandleClose(key);
    const Bytes stream = Process(copy, Bytes(4, 0));  // still alive through the copy
    EXPECT_EQ(4u, stream.size());
    HandleClose(copy);
    u32 after;
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(before, after);
}

class TestObject : public CHandleObject {};

TEST(CptApiDeathTest, MisuseIsFatal) {
    TGrowArray<u8> out;
    const char* bad = "No valid case for switch variable 'algorithm'";
    EXPECT_DEATH(CptHash(CPT_ALG_RC4, &out, 1, "a"), bad);
    EXPECT_DEATH(CptHash(7, &out, 1, "a"), bad);
    EXPECT_DEATH(CptKeyCreate(CPT_ALG_SHA1, 1, "a"), bad);
    EXPECT_DEATH(CptKeyDerive(CPT_ALG_SHA256, 0, 1, "a", &out), bad);
    EXPECT_DEATH(CptKeyCreate(CPT_ALG_RC4, 0, "a"), "bytes");
    EXPECT_DEATH(CptKeyCreate(CPT_ALG_RC4, 1, nullptr), "data");
    // A handle of another kind fails the access-key check.
    HHandle other = HandleCreate(new TestObject, "HFile", HANDLE_KEY('f', 'i', 'l', 'e'), nullptr,
                                 nullptr);
    EXPECT_DEATH(CptKeyProcess(other, &out, 1, "a"), "accessKey");
    HandleClose(other);
}

}  // namespace
