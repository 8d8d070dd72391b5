// Ed25519 signature checks through OpenSSL's libcrypto: the one place that
// includes its headers.
#include <openssl/evp.h>

#include "OsPatchInt.h"

bool OsPatchSigCheck(const u8 key[OS_PATCH_KEY_BYTES], const void* data, std::size_t bytes,
                     const u8 signature[OS_PATCH_SIGNATURE_BYTES]) {
    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key, OS_PATCH_KEY_BYTES);
    if (!pkey)
        return false;
    bool ok = false;
    if (EVP_MD_CTX* ctx = EVP_MD_CTX_new()) {
        // Ed25519 hashes the message itself: no digest is named.
        ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
             EVP_DigestVerify(ctx, signature, OS_PATCH_SIGNATURE_BYTES, static_cast<const unsigned char*>(data),
                              bytes) == 1;
        EVP_MD_CTX_free(ctx);
    }
    EVP_PKEY_free(pkey);
    return ok;
}
