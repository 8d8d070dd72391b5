// The decompressor over any bytes, with and without an old copy, and the
// compressor's round trip over the same bytes.
//
// Input: byte 0 selects the old copy (bit 0) and scales the output size with
// byte 1; the rest is the compressed data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlRandom.h"
#include "Fuzz/FuzzInit.h"

namespace {

// A fixed old copy with text-like repeats, so that delta matches can land.
const std::vector<u8>& OldCopy() {
    static const std::vector<u8> s_old = [] {
        std::vector<u8> old(6000);
        CRandom random;
        random.Seed(31);
        for (size_t i = 0; i < old.size(); ++i)
            old[i] = i >= 64 && random.Get() % 4 ? old[i - 1 - random.Get() % 64] : (u8)(random.Get() >> 9);
        return old;
    }();
    return s_old;
}

std::unique_ptr<u8[]> Exact(const u8* data, size_t size) {
    std::unique_ptr<u8[]> copy(new u8[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const bool withOld = data[0] & 1;
    const size_t compressedBytes = size - 2;
    const u32 outputBytes = (u32)compressedBytes + (u32)data[1] * (1u + (data[0] >> 1)) * 4;

    const auto compressed = Exact(data + 2, compressedBytes);
    const auto old = Exact(OldCopy().data(), OldCopy().size());
    std::unique_ptr<u8[]> output(new u8[outputBytes ? outputBytes : 1]);
    CmpDecompress(output.get(), outputBytes, compressed.get(), (u32)compressedBytes,
                  withOld ? old.get() : nullptr, withOld ? (u32)OldCopy().size() : 0);

    // Round trip: the input itself, compressed against the same old copy.
    std::unique_ptr<u8[]> packed(new u8[compressedBytes ? compressedBytes : 1]);
    u32 packedBytes = 0;
    CmpCompress(compressed.get(), (u32)compressedBytes, packed.get(), &packedBytes,
                withOld ? old.get() : nullptr, withOld ? (u32)OldCopy().size() : 0, 0);
    const auto exactPacked = Exact(packed.get(), packedBytes);
    std::unique_ptr<u8[]> back(new u8[compressedBytes ? compressedBytes : 1]);
    if (!CmpDecompress(back.get(), (u32)compressedBytes, exactPacked.get(), packedBytes,
                       withOld ? old.get() : nullptr, withOld ? (u32)OldCopy().size() : 0) ||
        (compressedBytes && std::memcmp(back.get(), compressed.get(), compressedBytes)))
        __builtin_trap();
    return 0;
}
