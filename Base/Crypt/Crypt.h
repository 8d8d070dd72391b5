// Hashing, the RC4 stream cipher and big numbers: the program's few
// cryptographic primitives, used by the text engine and the network layer.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

// ---------------------------------------------------------------------------
// One interface over the algorithms. Output arrays are resized by the
// operation that fills them.

enum : u32 {
    CPT_ALG_SHA1 = 0,
    CPT_ALG_SHA256 = 1,
    CPT_ALG_RC4 = 2,
};

using HCryptKey = HHandle;
constexpr u32 CPT_KEY_ACCESS = HANDLE_KEY('c', 'r', 'y', 'p');

// Digest of one buffer, or of the concatenation of count buffers: 20 bytes for
// SHA-1 (words in host order), 32 for SHA-256 (standard bytes).
void CptHash(u32 algorithm, TArray<u8>* digest, u32 bytes, const void* data);
void CptHashBuffers(u32 algorithm, TArray<u8>* digest, u32 count, const u32* sizes,
                    const void* const* datas);

// RC4 keys (algorithm CPT_ALG_RC4) behind handles; release with HandleClose.
HCryptKey CptKeyCreate(u32 algorithm, u32 bytes, const void* data);
// out becomes bytes long: data XOR the next keystream bytes. The keystream
// runs on from call to call; the same call deciphers with a fresh key.
void CptKeyProcess(HCryptKey key, TArray<u8>* out, u32 bytes, const void* data);
// out gets at least 20 bytes; the first 20 are the key derived from data.
void CptKeyDerive(u32 algorithm, u32 reserved, u32 bytes, const void* data, TArray<u8>* out);

// The RC4 key object. A running keystream: one thread at a time.
class CptKeyObject : public CHandleObject {
public:
    ~CptKeyObject() override;
    virtual void Process(TArray<u8>* out, u32 bytes, const void* data);

    u32 i = 0;  // only the low byte is used
    u32 j = 0;  // likewise
    u8 S[256] = {};
};

// RC4 on a bare state {i, j, S}, for callers that keep their own (the
// message connections); only the low bytes of i and j are used.
void CptRc4Schedule(u32* i, u32* j, u8* S, u32 bytes, const u8* key);
void CptRc4Crypt(u32* i, u32* j, u8* S, u8* out, const u8* in, std::size_t bytes);

void CptRc4SetKey(CptKeyObject* key, u32 bytes, const void* data);
void CptRc4Process(CptKeyObject* key, TArray<u8>* out, u32 bytes, const void* data);
void CptRc4DeriveKey(u32 bytes, const void* data, TArray<u8>* out);

// ---------------------------------------------------------------------------
// Digests

// SHA-1 context. The five chaining words live in the caller's 20-byte digest
// buffer, in host byte order (the standard digest with each 4-byte group
// reversed); every consumer relies on that form.
struct CptShaInfo {
    u32 countLo;  // bit count
    u32 countHi;
    u8 block[64];
};

struct CptSha256Info {
    u32 countLo;  // bit count of the compressed blocks
    u32 countHi;
    u32 held;  // bytes in block
    u32 state[8];
    u8 block[64];
};

constexpr u32 CPT_SHA1_DIGEST_BYTES = 20;
constexpr u32 CPT_SHA256_DIGEST_BYTES = 32;

void CptShaInit(CptShaInfo* shsInfo, void* digest);
void CptShaUpdate(CptShaInfo* shsInfo, void* digest, const void* buffer, u32 bytes);
void CptShaFinal(CptShaInfo* shsInfo, void* digest);
void CptSha1Buffers(void* digest, u32 count, const u32* sizes, const void* const* datas);

// The SHA-256 digest is the standard big-endian byte string.
void CptSha256Init(CptSha256Info* info);
void CptSha256Update(CptSha256Info* info, const void* buffer, u32 bytes);
void CptSha256Final(CptSha256Info* info, void* digest);
void CptSha256Buffers(void* digest, u32 count, const u32* sizes, const void* const* datas);

// Reverses the bytes of each of the bytes / 4 words.
void CptSwapWords(void* buffer, u32 bytes);

// ---------------------------------------------------------------------------
// Big numbers: unsigned, limb 0 least significant, always normalised (the top
// limb is never 0; zero has no limbs). As bytes, a number is little-endian.

class BigNum {
public:
    using Val = u32;

    BigNum() = default;
    explicit BigNum(Val value);
    BigNum(u32 bytes, const void* data);
    // Borrowed storage (typically a stack buffer of an algorithm): never
    // freed; growing past it moves the number to the heap.
    template <u32 N>
    explicit BigNum(Val (&buffer)[N]) : m_data(buffer), m_alloc(N), m_borrowed(1) {}
    ~BigNum() { Free(); }
    BigNum(const BigNum&) = delete;
    BigNum& operator=(const BigNum&) = delete;

    void Free();
    u32 Count() const { return m_count; }
    Val* Ptr() { return m_data; }
    const Val* Ptr() const { return m_data; }
    Val& operator[](u32 index);
    Val operator[](u32 index) const;

    void SetUnsigned(Val value);
    void SetBytes(u32 bytes, const void* data);
    const void* GetBytes(u32* bytes) const;

    void Copy(const BigNum& a);
    int Compare(const BigNum& a) const;  // 1, 0 or -1

    // bits < 32.
    void ShiftLeft(const BigNum& a, u32 bits);
    void ShiftRight(const BigNum& a, u32 bits);
    void SetBits(u32 first, u32 count);

    // The result may be an operand.
    void Multiply(const BigNum& a, const BigNum& b);
    void Square(const BigNum& a);

    // Any nonzero denom; remainder and quotient (either may be null) must differ.
    static void Divide(const BigNum& numer, const BigNum& denom, BigNum* remainder, BigNum* quotient);
    // denom normalised: the top bit of its top limb set.
    static void DivideNormalized(const BigNum& numer, const BigNum& denom, BigNum* remainder,
                                 BigNum* quotient);
    // this = numer mod modulus; the modulus normalised.
    void Mod(const BigNum& numer, const BigNum& modulus);
    // this = base ^ exponent mod modulus, for any nonzero modulus.
    void ModExp(const BigNum& base, const BigNum& exponent, const BigNum& modulus);
    // A number of at most `bits` bits drawn from the seed words, which advance.
    void Random(u32 bits, BigNum* seed);

    // Array housekeeping. SetCount zero-fills new limbs.
    void SetCount(u32 count);
    void Truncate(u32 count);
    void Trim(u32 count);
    void Trim() { Trim(m_count); }

private:
    void Resize(u32 count);  // new limbs undefined
    void Swap(BigNum& other);

    Val* m_data = nullptr;
    u32 m_alloc = 0;
    u32 m_count = 0;
    u32 m_chunk = 64;
    u32 m_borrowed = 0;
};
