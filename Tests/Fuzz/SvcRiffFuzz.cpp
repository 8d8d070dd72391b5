// Chunk files from any bytes, opened without the caller's check: a header
// that the check refuses fails to open (type 0 aside), anything else parses;
// then every chunk read, and a write-back that must parse to the same file again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Services/Services.h"
#include "Fuzz/FuzzInit.h"

namespace {
std::vector<u8> WriteBack(HRiff riff) {
    TGrowArray<u8> out;
    RiffWrite(riff, &out);
    return std::vector<u8>(out.begin(), out.end());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    if (!size) {
        if (RiffOpen(0, 0, nullptr))
            __builtin_trap();
        return 0;
    }
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE, (u32)size, data);
    const bool typeZero = size >= sizeof(RiffHdr) && !data[4] && !std::memcmp(data, "ffqe", 4);
    if (!riff != !(RiffGetType((u32)size, data) || typeZero))
        __builtin_trap();
    if (!riff)
        return 0;
    // Read every chunk the walk can see, as readers do by id.
    size_t at = sizeof(RiffHdr);
    while (size - at >= sizeof(ChunkHdr)) {
        u32 id, bytes;
        std::memcpy(&id, data + at, 4);
        std::memcpy(&bytes, data + at + 4, 4);
        u32 got = 0;
        if (const void* chunk = RiffChunkLock(riff, id, &got)) {
            volatile u8 sink = ((const u8*)chunk)[got - 1];
            (void)sink;
            RiffChunkUnlock(riff, id);
        }
        if (bytes > size - at - sizeof(ChunkHdr))
            break;
        at += sizeof(ChunkHdr) + bytes;
    }
    const std::vector<u8> first = WriteBack(riff);
    if (first.size() > size)
        __builtin_trap();
    // Rewrite one chunk: the totals must stay consistent.
    TGrowArray<u8>* array = RiffChunkWriteLock(riff, 0x12345678);
    array->Append(data, (u32)(size < 16 ? size : 16));
    RiffChunkWriteUnlock(riff, 0x12345678);
    WriteBack(riff);
    HandleClose(riff);

    HRiff again = RiffOpen(0, (u32)first.size(), first.data());
    if (!again || WriteBack(again) != first)
        __builtin_trap();
    HandleClose(again);
    return 0;
}
