// Heap entry points: every allocation of the program comes through here.
// They never return null to a caller that asked for memory: exhaustion ends
// the program with the fatal report "Out of memory".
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

// Never returns: the first thread reports "Out of memory" with the caller's
// place; every later thread waits for that report to end the process.
[[noreturn]] void MemOutOfMemory(const char* file, int line);

// Exit-time report of live blocks to "MemLeak.log" (registered with atexit).
void MemLeakReport();
// Called before the process ends with blocks still live (crash, self-test failure).
void MemLeakReportDisable();

struct MemSystemStatus {
    u32 totalPhysMb;
    u32 availPhysMb;
    u32 totalPageFileMb;  // physical memory plus swap: the commit limit
    u32 availPageFileMb;
    u32 totalVirtualMb;   // the process's user address space
    u32 availVirtualMb;
    u32 memoryLoad;       // percent of physical memory in use
};
void MemGetSystemStatus(MemSystemStatus* out);

// Report writer shared by the out-of-memory and leak reports.
struct MemReportContext {
    int file;          // -1 until the first block is written
    u32 interactive;
    const char* name;  // relative to the current directory
};
// Called once per live block by a heap client that records its blocks.
void MemReportBlock(MemReportContext* context, int line, const char* file, std::size_t bytes,
                    std::size_t reserved, const void* block);
using MemReportProc = void (*)(MemReportContext* context, int line, const char* file,
                               std::size_t bytes, std::size_t reserved, const void* block);

// The heap client behind the entry points. alloc and realloc return null on
// failure (the entry points turn that into MemOutOfMemory, except for an
// in-place resize). walk visits every live block the client records.
struct MemHeapCli {
    void* (*alloc)(std::size_t bytes, u32 flags, const char* file, int line);
    void (*walk)(MemReportProc proc, MemReportContext* context);
    void (*free)(void* block);
    void* (*realloc)(void* block, std::size_t bytes, u32 flags, const char* file, int line);
    std::size_t (*size)(const void* block);
};

// The program's client on the C library heap. It records no blocks, so its
// walk visits none. An in-place resize (flag 1) succeeds only when the
// block's usable size already suffices: the C library cannot grow in place.
extern const MemHeapCli ExeHeapCliRelease;

// Replaces the process's heap client and returns the previous one. A seam
// for tests (e.g. a client that fails); blocks must be freed by a client that
// understands them, so a replacement forwards free and size to the old one.
const MemHeapCli* MemSetHeapCli(const MemHeapCli* client);
