// "Crash.dmp": registers, stack bytes and the module list of the failing
// process, in the little-endian record layout described in ErrDumpInt.h.
#include <cstring>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include "ErrDumpInt.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"

namespace {

// Writes the binary crash dump as a 16-byte file header followed by typed records.
// ErrWriteMiniDump opens the file and sends everything through one DumpWriter: the info record, a
// register record and a stack record per thread, one record per loaded module, and the end record.
// Each record starts with its type and payload length, so a length has to be known before its
// payload goes out. The last Flush must come before the close, or the buffered tail is lost.
enum : u32 {
    DUMP_VERSION = 1,
    DUMP_END = 0,
    DUMP_INFO = 1,
    DUMP_THREAD = 2,
    DUMP_MEMORY = 3,
    DUMP_MODULE = 4,
};
constexpr u32 DUMP_STACK_BYTES = 16 * 1024;

// Buffered writer on the stack: the heap may be what failed.
struct DumpWriter {
    int file;
    u32 used;
    u8 buffer[4096];

    void Flush() {
        OsWriteFileAll(file, buffer, used);
        used = 0;
    }
    // Data may be larger than the buffer: with 4000 bytes used, 5000 more go in as 96, 4096 and
    // 808, with a flush before the second and third piece.
    void Bytes(const void* data, std::size_t bytes) {
        const u8* src = (const u8*)data;
        while (bytes) {
            if (used == sizeof(buffer))
                Flush();
            std::size_t chunk = sizeof(buffer) - used;
            if (chunk > bytes)
                chunk = bytes;
            std::memcpy(buffer + used, src, chunk);
            used += (u32)chunk;
            src += chunk;
            bytes -= chunk;
        }
    }
    void U32(u32 value) {
        // Split by shifts, so the byte order does not depend on the host: 0x11223344 goes out as
        // 44 33 22 11.
        const u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
        Bytes(bytes, 4);
    }
    void U64(u64 value) {
        U32((u32)value);
        U32((u32)(value >> 32));
    }
    // The length counts the payload only, not these 8 bytes.
    void Record(u32 type, u32 bytes) {
        U32(type);
        U32(bytes);
    }
};

struct ModuleWalk {
    DumpWriter* out;
    unsigned count;
};

int DumpModule(dl_phdr_info* info, std::size_t, void* param) {
    ModuleWalk* walk = (ModuleWalk*)param;
    DumpWriter* out = walk->out;
    u64 base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            // The first loadable segment gives the real start: with dlpi_addr 0 and p_vaddr
            // 0x400000 the base is 0x400000.
            base = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            break;
        }
    }
    const char* name = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : "";
    if (!name[0] && walk->count == 0)
        name = ErrProgramPath();  // the program itself comes first, without a name
    ++walk->count;
    const u32 length = (u32)std::strlen(name);
    out->Record(DUMP_MODULE, 8 + length);
    out->U64(base);
    out->Bytes(name, length);
    return 0;
}

void DumpStack(DumpWriter* out, u64 rsp) {
    // As much of the stack above rsp as can be read, page by page.
    u8 chunk[1024];
    u32 readable = 0;
    // This pass only measures, because the length precedes the bytes. It stops at the first
    // unreadable 1024-byte piece, or after 16 of them.
    while (readable < DUMP_STACK_BYTES && ErrSafeRead((const void*)(rsp + readable), chunk, sizeof(chunk)))
        readable += sizeof(chunk);
    if (!readable)
        return;
    out->Record(DUMP_MEMORY, 8 + readable);
    out->U64(rsp);
    for (u32 offset = 0; offset < readable; offset += sizeof(chunk)) {
        // A piece that has become unreadable since the first pass is written as zeros, to keep the
        // announced length true.
        if (!ErrSafeRead((const void*)(rsp + offset), chunk, sizeof(chunk)))
            std::memset(chunk, 0, sizeof(chunk));
        out->Bytes(chunk, sizeof(chunk));
    }
}

}  // namespace

void ErrWriteMiniDump(const char* path, const ErrDumpThread* threads, unsigned count, const ErrException* exception) {
    DumpWriter out;
    out.file = ErrOpenCrashFile(path, OS_CREATE_TRUNCATE);
    if (out.file < 0)
        return;
    out.used = 0;
    out.Bytes("OVDM", 4);
    out.U32(DUMP_VERSION);
    out.U32(0);
    out.U32(0);

    // 40 bytes: four u32, two u64, two u32. Without an exception, as from ErrFatal, code, signal
    // and address are 0.
    out.Record(DUMP_INFO, 40);
    out.U32(ProgramGetId());
    out.U32(ProgramGetBuild());
    out.U32(exception ? ErrExceptionCode(exception) : 0);
    out.U32(exception ? (u32)exception->signal : 0);
    const siginfo_t* info = exception ? (const siginfo_t*)exception->info : nullptr;
    out.U64(info ? (u64)info->si_addr : 0);
    out.U64((ExeTimeGetFileTime() - EXE_FILETIME_UNIX_EPOCH) / 10000000ull);  // Unix seconds
    out.U32((u32)getpid());
    out.U32(0);

    for (unsigned i = 0; i < count; ++i) {
        const ErrRegs* r = threads[i].regs;
        if (!r)
            continue;
        // The handle and 24 registers of 8 bytes each, 200 in all; the order of the values below
        // is part of the format.
        out.Record(DUMP_THREAD, 8 + 24 * 8);
        out.U64(threads[i].handle);
        const u64 values[24] = {r->rax, r->rbx, r->rcx, r->rdx, r->rsi, r->rdi, r->rbp, r->rsp,
                                r->r8,  r->r9,  r->r10, r->r11, r->r12, r->r13, r->r14, r->r15,
                                r->rip, r->eflags, r->cs, r->ss, r->ds, r->es, r->fs, r->gs};
        for (u64 value : values)
            out.U64(value);
        DumpStack(&out, r->rsp);
    }
    ModuleWalk walk = {&out, 0};
    dl_iterate_phdr(DumpModule, &walk);
    out.Record(DUMP_END, 0);
    out.Flush();
    OsCloseFile(out.file);
}
