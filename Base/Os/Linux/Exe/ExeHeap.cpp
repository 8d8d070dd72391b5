// Heap entry points over the C library heap, the out-of-memory stop, the
// memory reports and the program-wide allocation operators.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlLog.h"

namespace {

void* ReleaseAlloc(std::size_t bytes, u32 flags, const char*, int) {
    // Zero-byte requests still get a distinct block, as operator new needs.
    const std::size_t size = bytes ? bytes : 1;
    if (!(flags & MEM_FLAG_ZERO))
        return std::malloc(size);
    void* block = std::calloc(1, size);
    // The whole usable block is zero, not only the bytes asked for.
    const std::size_t usable = block ? malloc_usable_size(block) : 0;
    if (usable > size)
        std::memset((u8*)block + size, 0, usable - size);
    return block;
}

void ReleaseWalk(MemReportProc, MemReportContext*) {
    // Blocks are not recorded: nothing to visit.
}

void ReleaseFree(void* block) {
    std::free(block);
}

void* ReleaseRealloc(void* block, std::size_t bytes, u32 flags, const char*, int) {
    if (flags & MEM_FLAG_INPLACE) {
        // glibc has no expand-in-place: succeed only when the block already holds bytes.
        return malloc_usable_size(block) >= bytes ? block : nullptr;
    }
    return std::realloc(block, bytes ? bytes : 1);
}

std::size_t ReleaseSize(const void* block) {
    return malloc_usable_size(const_cast<void*>(block));
}

std::atomic<const MemHeapCli*> s_heapCli{&ExeHeapCliRelease};
std::atomic<u32> s_leakReportDisabled{0};
std::atomic<u32> s_outOfMemory{0};
std::atomic<pid_t> s_reportingThread{0};

const MemHeapCli* Cli() {
    return s_heapCli.load(std::memory_order_acquire);
}

void CloseReport(MemReportContext* context) {
    if (context->file >= 0) {
        OsCloseFile(context->file);
        context->file = -1;
    }
}

}  // namespace

const MemHeapCli ExeHeapCliRelease = {ReleaseAlloc, ReleaseWalk, ReleaseFree, ReleaseRealloc, ReleaseSize};

const MemHeapCli* MemSetHeapCli(const MemHeapCli* client) {
    ASSERT(client);
    return s_heapCli.exchange(client, std::memory_order_acq_rel);
}

void* MemAlloc(std::size_t bytes, u32 flags, const char* file, int line) {
    ASSERT(bytes < MAX_ALLOC);
    void* block = Cli()->alloc(bytes, flags, file, line);
    if (!block)
        MemOutOfMemory(file, line);
    return block;
}

void* MemDup(const void* source, std::size_t bytes, u32 flags, const char* file, int line) {
    void* block = MemAlloc(bytes, flags, file, line);
    if (bytes)
        std::memcpy(block, source, bytes);
    return block;
}

void MemFree(void* block) {
    if (block)
        Cli()->free(block);
}

void* MemRealloc(void* block, std::size_t bytes, u32 flags, const char* file, int line) {
    ASSERT(bytes < MAX_ALLOC);
    if (!block)
        return MemAlloc(bytes, flags, file, line);
    if (flags & MEM_FLAG_INPLACE) {
        void* same = Cli()->realloc(block, bytes, MEM_FLAG_INPLACE, file, line);
        return (same == block && Cli()->size(block) >= bytes) ? block : nullptr;
    }
    // The zero flag applies to new blocks only, never to the grown tail.
    void* moved = Cli()->realloc(block, bytes, flags & ~MEM_FLAG_ZERO, file, line);
    if (!moved)
        MemOutOfMemory(file, line);
    return moved;
}

std::size_t MemSize(const void* block) {
    return Cli()->size(block);
}

void MemOutOfMemory(const char* file, int line) {
    if (s_outOfMemory.exchange(1)) {
        // The reporting thread itself ran out while building the report: it
        // cannot go on.
        if (s_reportingThread.load() == gettid())
            _exit(1);
        // Another thread is reporting and will end the process; should that
        // report never finish, end it here.
        for (int i = 0; i < 600; ++i) {
            const timespec wait = {0, 100 * 1000 * 1000};
            nanosleep(&wait, nullptr);
        }
        _exit(1);
    }
    s_reportingThread.store(gettid());
    MemReportContext context = {-1, 0, "MemErr.log"};
    Cli()->walk(MemReportBlock, &context);
    CloseReport(&context);
    ErrFatal("Out of memory", file, line);
}

void MemLeakReport() {
    if (s_leakReportDisabled.load())
        return;
    MemReportContext context = {-1, 1, "MemLeak.log"};
    Cli()->walk(MemReportBlock, &context);
    CloseReport(&context);
}

void MemLeakReportDisable() {
    s_leakReportDisabled.store(1);
}

void MemReportBlock(MemReportContext* context, int line, const char* file, std::size_t bytes,
                    std::size_t, const void* block) {
    if (context->file < 0) {
        // So that the message boxes below can be seen.
        if (context->interactive)
            ExeHideTopmostWindow();
        context->file = OsCreatePrivateFile(context->name, OS_CREATE_TRUNCATE);
        if (context->file < 0)
            LogMsgA(LOG_ERROR, "Unable to create file '%s' (%u)", context->name, (unsigned)errno);
    }
    char text[512];
    int length = std::snprintf(text, sizeof(text), "offset %p size %u %s:%d\r\n", block, (unsigned)bytes,
                               file ? file : "", line);
    if (length < 0)
        return;
    if (length >= (int)sizeof(text))
        length = sizeof(text) - 1;
    // Best effort: the walk goes on after a failed write.
    if (context->file >= 0)
        OsWriteFileAll(context->file, text, (size_t)length);
    // The "Memory error" message box needs a display; headless it is skipped
    // as if the player had pressed Cancel.
    context->interactive = 0;
}

void MemGetSystemStatus(MemSystemStatus* out) {
    ASSERT(out);
    std::memset(out, 0, sizeof(*out));
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return;
    const u64 unit = info.mem_unit ? info.mem_unit : 1;
    const u64 totalPhys = (u64)info.totalram * unit;
    u64 availPhys = ((u64)info.freeram + info.bufferram) * unit;
    // MemAvailable counts reclaimable caches, as the Windows figure does.
    if (FILE* meminfo = std::fopen("/proc/meminfo", "re")) {
        char row[128];
        unsigned long long kb;
        while (std::fgets(row, sizeof(row), meminfo)) {
            if (std::sscanf(row, "MemAvailable: %llu kB", &kb) == 1) {
                availPhys = kb * 1024;
                break;
            }
        }
        std::fclose(meminfo);
    }
    const u64 totalSwap = (u64)info.totalswap * unit;
    const u64 freeSwap = (u64)info.freeswap * unit;
    // User address space of an x86-64 process: 47 bits.
    const u64 totalVirtual = 1ull << 47;
    u64 usedVirtual = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "re")) {
        unsigned long long pages;
        if (std::fscanf(statm, "%llu", &pages) == 1)
            usedVirtual = pages * (u64)sysconf(_SC_PAGESIZE);
        std::fclose(statm);
    }
    out->totalPhysMb = (u32)(totalPhys >> 20);
    out->availPhysMb = (u32)(availPhys >> 20);
    out->totalPageFileMb = (u32)((totalPhys + totalSwap) >> 20);
    out->availPageFileMb = (u32)((availPhys + freeSwap) >> 20);
    out->totalVirtualMb = (u32)(totalVirtual >> 20);
    out->availVirtualMb = (u32)((totalVirtual - usedVirtual) >> 20);
    out->memoryLoad = totalPhys ? (u32)(100 - (availPhys * 100) / totalPhys) : 0;
}

// The program's allocation operators forward to the heap entry points. Under
// AddressSanitizer these replace its operators; it still sees every block
// through malloc and free underneath.
void* operator new(std::size_t bytes) {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}
void* operator new[](std::size_t bytes) {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}
void operator delete(void* block) noexcept {
    MemFree(block);
}
void operator delete[](void* block) noexcept {
    MemFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    MemFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    MemFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    MemFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    MemFree(block);
}
