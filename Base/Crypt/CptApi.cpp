// One switch over the algorithm number for the digests and the cipher keys.
#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "CptLocal.h"

namespace {

// Being noreturn, it lets CptKeyCreate end without a return after its switch. An unknown algorithm
// number is reported through ErrFatal.
[[noreturn]] void BadAlgorithm() {
    ErrFatal("No valid case for switch variable 'algorithm'", __FILE__, __LINE__);
}

}  // namespace

// The branches depend on the allocation as well as the count. With Alloc() 32 and Count() 0, a
// 20-byte request takes the last branch, which passes the present allocation back with the new
// count. An equal count goes there too.
void CptSizeOutput(TArray<u8>* out, u32 bytes) {
    if (bytes > out->Alloc())
        out->SetCountExact(bytes);
    else if (bytes < out->Count())
        out->Shrink(bytes);
    else
        out->SetAlloc(out->Alloc(), bytes);
}

// The digest is sized before Ptr() is taken, because sizing may replace the storage that the
// pointer refers to.
void CptHashBuffers(u32 algorithm, TArray<u8>* digest, u32 count, const u32* sizes,
                    const void* const* datas) {
    switch (algorithm) {
        case CPT_ALG_SHA1:
            CptSizeOutput(digest, CPT_SHA1_DIGEST_BYTES);
            CptSha1Buffers(digest->Ptr(), count, sizes, datas);
            break;
        case CPT_ALG_SHA256:
            CptSizeOutput(digest, CPT_SHA256_DIGEST_BYTES);
            CptSha256Buffers(digest->Ptr(), count, sizes, datas);
            break;
        default:
            BadAlgorithm();
    }
}

// The addresses of the two parameters serve as arrays of one element, so a single buffer follows
// the same path as a list.
void CptHash(u32 algorithm, TArray<u8>* digest, u32 bytes, const void* data) {
    CptHashBuffers(algorithm, digest, 1, &bytes, &data);
}

HCryptKey CptKeyCreate(u32 algorithm, u32 bytes, const void* data) {
    switch (algorithm) {
        case CPT_ALG_RC4: {
            CptKeyObject* key = new CptKeyObject;
            CptRc4SetKey(key, bytes, data);
            return HandleCreate(key, "HCryptKey", CPT_KEY_ACCESS, nullptr, nullptr);
        }
        default:
            BadAlgorithm();
    }
}

// The cast relies on the handle having been made by CptKeyCreate, which registers a CptKeyObject
// under the same CPT_KEY_ACCESS value.
void CptKeyProcess(HCryptKey key, TArray<u8>* out, u32 bytes, const void* data) {
    CptKeyObject* object = static_cast<CptKeyObject*>(HandleGetObject(key, CPT_KEY_ACCESS));
    ASSERT(object);
    object->Process(out, bytes, data);
}

void CptKeyDerive(u32 algorithm, u32 reserved, u32 bytes, const void* data, TArray<u8>* out) {
    switch (algorithm) {
        case CPT_ALG_RC4:
            CptRc4DeriveKey(bytes, data, out);
            break;
        default:
            BadAlgorithm();
    }
}
