// Digests, RC4 and modular exponentiation against OpenSSL on the same inputs.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Crypt/Crypt.h"
#include "Base/Rtl/RtlRandom.h"
#include "BaseRuntimeBench.h"

namespace {

std::vector<u8> Input(std::size_t bytes, u32 seed) {
    CRandom random;
    random.Seed(seed);
    std::vector<u8> data(bytes);
    for (u8& b : data)
        b = u8(random.Get() >> 7);
    return data;
}

OSSL_PROVIDER* s_legacy;
OSSL_PROVIDER* s_default;

// ---- SHA-1 and SHA-256 ----

void Sha1Ov(benchmark::State& state) {
    const std::vector<u8> data = Input(std::size_t(state.range(0)), 1);
    u8 digest[CPT_SHA1_DIGEST_BYTES];
    for (auto _ : state) {
        CptShaInfo info;
        CptShaInit(&info, digest);
        CptShaUpdate(&info, digest, data.data(), u32(data.size()));
        CptShaFinal(&info, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sha256Ov(benchmark::State& state) {
    const std::vector<u8> data = Input(std::size_t(state.range(0)), 1);
    u8 digest[CPT_SHA256_DIGEST_BYTES];
    for (auto _ : state) {
        CptSha256Info info;
        CptSha256Init(&info);
        CptSha256Update(&info, data.data(), u32(data.size()));
        CptSha256Final(&info, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void DigestOpenSsl(benchmark::State& state, const char* name) {
    const std::vector<u8> data = Input(std::size_t(state.range(0)), 1);
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    u8 digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, digest, &len);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sha1OpenSsl(benchmark::State& state) {
    DigestOpenSsl(state, "SHA1");
}

void Sha256OpenSsl(benchmark::State& state) {
    DigestOpenSsl(state, "SHA256");
}

// ---- RC4 ----

const u8 RC4_KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Rc4Ov(benchmark::State& state) {
    const std::vector<u8> data = Input(std::size_t(state.range(0)), 2);
    HCryptKey key = CptKeyCreate(CPT_ALG_RC4, sizeof(RC4_KEY), RC4_KEY);
    TGrowArray<u8> out;
    for (auto _ : state) {
        CptKeyProcess(key, &out, u32(data.size()), data.data());
        benchmark::DoNotOptimize(out.Ptr());
    }
    HandleClose(key);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Rc4OpenSsl(benchmark::State& state) {
    EVP_CIPHER* cipher = s_legacy ? EVP_CIPHER_fetch(nullptr, "RC4", nullptr) : nullptr;
    if (!cipher) {
        state.SkipWithError("OpenSSL legacy provider unavailable");
        return;
    }
    const std::vector<u8> data = Input(std::size_t(state.range(0)), 2);
    std::vector<u8> out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(ctx, cipher, RC4_KEY, nullptr, nullptr);
    int len = 0;
    for (auto _ : state) {
        EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), int(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// ---- 512-bit modular exponentiation (odd modulus, as for a prime group) ----

struct ModExpInput {
    std::vector<u8> base, exponent, modulus;
    ModExpInput() {
        base = Input(64, 3);
        exponent = Input(64, 4);
        modulus = Input(64, 5);
        modulus[0] |= 1;
        modulus[63] |= 0x80;
    }
};

void ModExpOv(benchmark::State& state) {
    const ModExpInput in;
    BigNum base(64, in.base.data()), exponent(64, in.exponent.data()), modulus(64, in.modulus.data());
    BigNum result;
    for (auto _ : state) {
        result.ModExp(base, exponent, modulus);
        benchmark::DoNotOptimize(result.Ptr());
    }
}

void ModExpOpenSsl(benchmark::State& state) {
    const ModExpInput in;
    BIGNUM* base = BN_lebin2bn(in.base.data(), 64, nullptr);
    BIGNUM* exponent = BN_lebin2bn(in.exponent.data(), 64, nullptr);
    BIGNUM* modulus = BN_lebin2bn(in.modulus.data(), 64, nullptr);
    BIGNUM* result = BN_new();
    BN_CTX* ctx = BN_CTX_new();
    for (auto _ : state) {
        BN_mod_exp(result, base, exponent, modulus, ctx);
        benchmark::DoNotOptimize(result);
    }
    BN_CTX_free(ctx);
    BN_free(result);
    BN_free(modulus);
    BN_free(exponent);
    BN_free(base);
}

}  // namespace

void CryptBenchRegister() {
    s_legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    s_default = OSSL_PROVIDER_load(nullptr, "default");
    if (!s_legacy)
        std::printf("OpenSSL legacy provider unavailable: RC4 runs without a reference\n");

    const std::vector<int64_t> sizes = {64, 1024, 16384, 65536};
    for (int64_t size : sizes) {
        benchmark::RegisterBenchmark("Sha1/Ov", Sha1Ov)->Arg(size);
        benchmark::RegisterBenchmark("Sha1/OpenSSL", Sha1OpenSsl)->Arg(size);
    }
    for (int64_t size : sizes) {
        benchmark::RegisterBenchmark("Sha256/Ov", Sha256Ov)->Arg(size);
        benchmark::RegisterBenchmark("Sha256/OpenSSL", Sha256OpenSsl)->Arg(size);
    }
    for (int64_t size : sizes) {
        benchmark::RegisterBenchmark("Rc4/Ov", Rc4Ov)->Arg(size);
        benchmark::RegisterBenchmark("Rc4/OpenSSL", Rc4OpenSsl)->Arg(size);
    }
    benchmark::RegisterBenchmark("ModExp512/Ov", ModExpOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ModExp512/OpenSSL", ModExpOpenSsl)->Unit(benchmark::kMicrosecond);
}

void CryptBenchShutdown() {
    if (s_legacy)
        OSSL_PROVIDER_unload(s_legacy);
    if (s_default)
        OSSL_PROVIDER_unload(s_default);
}
