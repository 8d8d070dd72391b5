/*
 * Picks the new allocation for a growing array and gets its block, extending the old one in place
 * when possible.
 */
#include "Base/Rtl/RtlArray.h"

u32 ArrayCalcAlloc(u32 required, u32 alloc, u32* chunk) {
    if (!alloc)
        return required;
    u32 doubled = alloc > 0x7fffffff ? 0xffffffff : 2 * alloc;
    if (required >= (doubled > *chunk ? doubled : *chunk))
        return required;
    if (required < *chunk)
        return doubled > required ? doubled : required;
    if (required >= alloc + *chunk)
        return (required + *chunk - 1) / *chunk * *chunk;
    // Large arrays take bigger steps so that appending stays cheap.
    if (required >= 16 * *chunk)
        *chunk *= 2;
    // With 1024 allocated and a chunk of 64, needing 1025 first doubles the chunk to 128, giving
    // 1152.
    return alloc + *chunk;
}

void* ArrayRealloc(void* oldData, std::size_t bytes) {
    if (!bytes)
        return nullptr;
    if (oldData) {
        if (void* data = MemRealloc(oldData, bytes, MEM_FLAG_INPLACE, "Base/Rtl/Array", 88))
            return data;
    }
    return MemAlloc(bytes, 0, "Base/Rtl/Array", 88);
}
