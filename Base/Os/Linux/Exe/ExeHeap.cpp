// Minimal heap entry points until the heap module lands.
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

void* MemAlloc(std::size_t bytes, u32 flags, const char* file, int line) {
    ASSERT(bytes < MAX_ALLOC);
    void* block = (flags & MEM_FLAG_ZERO) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!block)
        ErrFatal("Out of memory", file, line);
    return block;
}

void* MemDup(const void* source, std::size_t bytes, u32 flags, const char* file, int line) {
    void* block = MemAlloc(bytes, flags, file, line);
    std::memcpy(block, source, bytes);
    return block;
}

void MemFree(void* block) {
    std::free(block);
}

void* MemRealloc(void* block, std::size_t bytes, u32 flags, const char* file, int line) {
    ASSERT(bytes < MAX_ALLOC);
    if (!block)
        return MemAlloc(bytes, flags, file, line);
    if (flags & MEM_FLAG_INPLACE)
        return malloc_usable_size(block) >= bytes ? block : nullptr;
    void* moved = std::realloc(block, bytes ? bytes : 1);
    if (!moved)
        ErrFatal("Out of memory", file, line);
    return moved;
}

std::size_t MemSize(const void* block) {
    return malloc_usable_size(const_cast<void*>(block));
}
