// Heap entry points: every allocation of the program comes through here.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    MEM_FLAG_INPLACE = 1,  // MemRealloc: resize where the block lies, or fail with null
    MEM_FLAG_ZERO = 2,     // zero-fill a new block
};
constexpr std::size_t MAX_ALLOC = 0x7fffffff;

void* MemAlloc(std::size_t bytes, u32 flags, const char* file, int line);
void* MemDup(const void* source, std::size_t bytes, u32 flags, const char* file, int line);
void MemFree(void* block);
void* MemRealloc(void* block, std::size_t bytes, u32 flags, const char* file, int line);
std::size_t MemSize(const void* block);

#define MEMALLOC(bytes, flags) MemAlloc((bytes), (flags), __FILE__, __LINE__)
#define MEMREALLOC(block, bytes, flags) MemRealloc((block), (bytes), (flags), __FILE__, __LINE__)
