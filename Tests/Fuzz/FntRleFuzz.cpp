// Glyph range files over any bytes: the checks first; a range they accept is
// then read as the font code reads it: every record measured, hashed,
// decoded, counted into the histogram, profiled and drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Fnt/Private/FntInt.h"

namespace {

constexpr u32 MAX_RECORDS = 0xFFFF;
constexpr u32 CELL_HEIGHT = 21;

void Read(const u8* data, u32 bytes, u32 records) {
    FntHash hash;
    hash.SetSlotCount(records + 1);
    u32 offset = 0;
    for (u32 i = 0; i < records; ++i) {
        FntGlyphEntry entry{};
        entry.offset = offset;
        hash.Insert((u16)(i + 1), entry);
        offset += FntRle::Measure(data + offset);
    }
    if (offset != bytes)
        __builtin_trap();

    FntHist hist;
    hist.Histogram(data, bytes);
    const u32 level2 = hist.Mode(hist.Percentile(1, 254, 50), 254);
    const u8 threshold = (u8)hist.Percentile(1, level2, 90);

    std::vector<u8> cell;
    for (FntGlyphEntry* entry = hash.Next(nullptr); entry; entry = hash.Next(entry)) {
        FntRle rle;
        rle.Begin(data + entry->offset);
        u8 value;
        while (rle.ReadPixel(&value)) {
        }
        FntGeo::ComputeProfile(entry, data, CELL_HEIGHT, threshold, true);
        const ImgDims dims = FntGeo::GlyphSize(*entry, data);
        const u32 rows = rle.Top() + dims.y;
        cell.assign((size_t)dims.x * rows, 0);
        FntGeo::DrawGlyph(*entry, data, cell.data(), dims.x, {0, 0, dims.x, rows});
        // A band cut through the glyph's middle.
        const ImgRect clip{dims.x / 2, rows / 2, dims.x, rows};
        FntGeo::DrawGlyph(*entry, data, cell.data() + (size_t)clip.y0 * dims.x + clip.x0, dims.x, clip);
        FntPen pen;
        FntGeo::Clear(&pen);
        FntGeo::Place(&pen, entry->profile, 1, true);
        FntGeo::Advance(&pen, entry->profile, 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FNT_RANGE_MAX_BYTES)
        return 0;
    // The data in a block of its own size, so that any read past it is seen.
    std::vector<u8> bytes(data, data + size);
    u32 records = 0;
    if (FntRangeValidate(bytes.data(), (u32)bytes.size(), MAX_RECORDS, &records))
        Read(bytes.data(), (u32)bytes.size(), records);
    return 0;
}
