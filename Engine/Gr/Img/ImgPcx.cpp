// ZSoft PCX images (version 5, 8 bits per plane, run-length coded) and DCX,
// the multi-page PCX container, whose pages hold the mip levels of one image.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

namespace {

// Reads and writes single PCX images and DCX files, which hold several of them. Each format has a
// probe that checks the data and reports format and size, a decoder that fills memory sized from
// that report, and an encoder. The PCX decoder repeats the header check and fails if the outcome
// differs, so probe and decoder must get the same bytes. The DCX functions read or write a table
// of page offsets and hand each page to the PCX functions as one level.
constexpr u32 PCX_HEADER_BYTES = 128;
constexpr u32 MANUFACTURER = 10;
constexpr u32 SIGNATURE2 = 12;
constexpr u32 PCX_PALETTE_BYTES = 769;  // SIGNATURE2 and 256 red, green, blue entries
constexpr u32 PALETTE_COLOR = 1, PALETTE_GREY = 2;
constexpr u32 PCX_RUN_FLAG = 192, PCX_RUN_MAX = 63;
constexpr u32 DCX_PAGE_STEP = 256;

// Memory byte of each plane of an RGB 888 pixel: red, green, blue.
constexpr u32 s_planeByte[3] = {2, 1, 0};

// quiet: no log for data that is not a PCX file at all.
u32 Probe(const u8* p, u32 bytes, GR_FORMAT* format, ImgDims* dims, const char* who) {
    if (bytes < PCX_HEADER_BYTES || p[0] != MANUFACTURER)
        return 0;
    const u32 xMin = ImgFileLe16(p + 4), yMin = ImgFileLe16(p + 6), xMax = ImgFileLe16(p + 8),
              yMax = ImgFileLe16(p + 10);
    const u32 planes = p[65], kind = ImgFileLe16(p + 68);
    // The stored bytes per line must equal the width, so a file whose rows carry padding is
    // refused. The decoder counts on this: it has no code to skip bytes at the end of a row.
    if (p[1] <= 4 || p[2] != 1 || p[3] != 8 || xMax < xMin || yMax < yMin || p[64] ||
        (planes != 1 && planes != 3) || ImgFileLe16(p + 66) != xMax - xMin + 1 ||
        (kind != PALETTE_COLOR && kind != PALETTE_GREY)) {
        LogMsgA(LOG_ERROR, "%s: unsupported PCX header\n", who);
        return 0;
    }
    const ImgDims d = {xMax - xMin + 1, yMax - yMin + 1};
    GR_FORMAT fmt;
    if (planes == 3) {
        fmt = GR_FORMAT_RGB888;
    } else if (kind == PALETTE_GREY) {
        fmt = GR_FORMAT_L8;
    } else {
        // The palette is found from the end of the data, because the length of the packed pixels
        // is not known here. At least 897 bytes are needed: 128 for the header and 769 for the
        // footer.
        if (bytes <= 896 || p[bytes - PCX_PALETTE_BYTES] != SIGNATURE2) {
            LogMsgA(LOG_ERROR, "%s: PCX palette missing\n", who);
            return 0;
        }
        fmt = GR_FORMAT_P8;
    }
    // A row of one plane takes at least one byte however well it packs, so an RGB image of 10 rows
    // needs 128 + 3 * 10 = 158 bytes. This is a lower bound; the decoder still has to notice data
    // that ends early.
    if (PCX_HEADER_BYTES + (u64)planes * d.y + (fmt == GR_FORMAT_P8 ? PCX_PALETTE_BYTES : 0) > bytes) {
        LogMsgA(LOG_ERROR, "%s: PCX data too short\n", who);
        return 0;
    }
    if (!ImgFileCheckDims(fmt, d, bytes)) {
        LogMsgA(LOG_ERROR, "%s: image of %ux%u in %u bytes outside the limits\n", who, d.x, d.y, bytes);
        return 0;
    }
    *format = fmt;
    *dims = d;
    return 1;
}

struct DcxPages {
    u32 count;
    u32 offsets[DCX_MAX_PAGES + 1];  // the last entry is the end of the data
};

// Reads the offsets behind the magic word until a zero or DCX_MAX_PAGES entries. The first one
// must not be zero, so success means at least one page. Page i then covers the bytes from
// offsets[i] up to offsets[i + 1].
u32 DcxReadPages(const u8* p, u32 bytes, DcxPages* pages) {
    if (bytes < 12 || ImgFileLe32(p) != DCX_MAGIC || !ImgFileLe32(p + 4))
        return 0;
    u32 count = 0;
    while (count < DCX_MAX_PAGES) {
        const u64 at = 4 + 4 * (u64)count;
        if (at + 4 > bytes) {
            LogMsgA(LOG_ERROR, "ImgDcxProbe: page table runs past the end of the data\n");
            return 0;
        }
        const u32 offset = ImgFileLe32(p + at);
        if (!offset)
            break;
        if (count && offset <= pages->offsets[count - 1]) {
            LogMsgA(LOG_ERROR, "ImgDcxProbe: page offsets do not rise\n");
            return 0;
        }
        pages->offsets[count++] = offset;
    }
    pages->offsets[count] = bytes;
    // With two pages in 1000 bytes, offsets 12 and 500 pass and give lengths of 488 and 500. An
    // offset of 11 fails, as magic and offsets fill the first 12 bytes.
    for (u32 i = 0; i < count; ++i) {
        if (pages->offsets[i] < 4 + 4 * count || pages->offsets[i + 1] > bytes ||
            pages->offsets[i + 1] <= pages->offsets[i]) {
            LogMsgA(LOG_ERROR, "ImgDcxProbe: page %u outside the data\n", i);
            return 0;
        }
    }
    pages->count = count;
    return 1;
}

}  // namespace

u32 ImgPcxProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    if (!Probe((const u8*)data, bytes, format, dims, "ImgPcxProbe"))
        return 0;
    *levels = 1;
    return 1;
}

// Unpacks into bits[0], in rows of dims.x * planes bytes without padding. When the data ends
// early, the missing values are written as zeros and the result is 0, so the memory changes even
// on failure.
u32 ImgPcxDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette) {
    ASSERTMSG(levels == 1, "levels == 1");
    const u8* p = (const u8*)data;
    GR_FORMAT fmt;
    ImgDims d;
    if (!Probe(p, bytes, &fmt, &d, "ImgPcxDecode") || fmt != format || d.x != dims.x || d.y != dims.y) {
        LogMsgA(LOG_ERROR, "ImgPcxDecode: header does not match the probe\n");
        return 0;
    }
    const u32 planes = p[65];
    const u8* src = p + PCX_HEADER_BYTES;
    const u8* end = p + bytes - (format == GR_FORMAT_P8 ? PCX_PALETTE_BYTES : 0);
    bool truncated = false;
    // Past the end this yields 0, which counts as one plain pixel, so the loops below still come
    // to an end.
    auto next = [&]() -> u32 {
        if (src < end)
            return *src++;
        truncated = true;
        return 0;
    };
    u8* row = bits[0];
    for (u32 y = 0; y < dims.y; ++y, row += (std::size_t)dims.x * planes) {
        for (u32 plane = 0; plane < planes; ++plane) {
            // The file holds a row as all reds, then all greens, then all blues, while memory
            // interleaves them. Each plane starts at its own byte and steps by planes, so red
            // fills bytes 2, 5, 8 and so on.
            u8* dst = row + (planes == 3 ? s_planeByte[plane] : 0);
            u32 x = 0;
            while (x < dims.x) {
                // A byte of 192 or more is a count, and the next byte is the value: 195, 7 gives
                // three pixels of 7. The byte 192 itself means a run of zero, which uses up two
                // bytes and leaves x where it is.
                u32 count = 1, value = next();
                if (value >= PCX_RUN_FLAG) {
                    count = value & PCX_RUN_MAX;
                    value = next();
                }
                // A run longer than the rest of the row is cut there.
                for (; count && x < dims.x; --count, ++x)
                    dst[(std::size_t)x * planes] = (u8)value;
            }
        }
    }
    if (format == GR_FORMAT_P8 && palette) {
        const u8* pal = p + bytes - PCX_PALETTE_BYTES;
        ASSERTMSG(pal[0] == SIGNATURE2, "footer.signature2 == SIGNATURE2");
        for (u32 i = 0; i < 256; ++i)
            palette[i] = 0xFF000000u | ((u32)pal[1 + 3 * i] << 16) | ((u32)pal[2 + 3 * i] << 8) | pal[3 + 3 * i];
    }
    if (truncated) {
        LogMsgA(LOG_ERROR, "ImgPcxDecode: run-length data ends before the image is complete\n");
        return 0;
    }
    return 1;
}

u32 ImgPcxEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    if (levels != 1 || (format != GR_FORMAT_RGB888 && format != GR_FORMAT_L8 && format != GR_FORMAT_P8))
        return 0;
    if (!dims.x || !dims.y || dims.x > 0x10000 || dims.y > 0x10000)
        return 0;
    const u32 planes = format == GR_FORMAT_RGB888 ? 3 : 1;
    const bool eightBit = planes == 1;
    // A lone pixel of 192 or more takes two bytes, so packing cannot need more than two per pixel.
    // The loops below write without a bounds test and depend on this size.
    const u64 worst = PCX_HEADER_BYTES + 2 * (u64)dims.x * dims.y * planes + (eightBit ? PCX_PALETTE_BYTES : 0);
    ASSERT(worst < 0x80000000u);
    file->SetCount((u32)worst);
    u8* out = file->Ptr();
    std::memset(out, 0, PCX_HEADER_BYTES);
    out[0] = MANUFACTURER;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    ImgFilePutLe16(out + 8, dims.x - 1);
    ImgFilePutLe16(out + 10, dims.y - 1);
    ImgFilePutLe16(out + 12, 72);
    ImgFilePutLe16(out + 14, 72);
    // L 8 gets a grey ramp in place of a palette: entry 200 is 0xC8C8C8. The palette argument is
    // read for P 8 alone.
    auto entry = [&](u32 i) { return format == GR_FORMAT_P8 ? palette[i] : i * 0x010101u; };
    if (eightBit) {
        for (u32 i = 0; i < 16; ++i) {
            const u32 c = entry(240 + i);
            out[16 + 3 * i] = (u8)(c >> 16);
            out[17 + 3 * i] = (u8)(c >> 8);
            out[18 + 3 * i] = (u8)c;
        }
    }
    out[65] = (u8)planes;
    ImgFilePutLe16(out + 66, dims.x);
    ImgFilePutLe16(out + 68, format == GR_FORMAT_L8 ? PALETTE_GREY : PALETTE_COLOR);

    u8* o = out + PCX_HEADER_BYTES;
    const u8* row = bits[0];
    for (u32 y = 0; y < dims.y; ++y, row += (std::size_t)dims.x * planes) {
        for (u32 plane = 0; plane < planes; ++plane) {
            const u8* src = row + (planes == 3 ? s_planeByte[plane] : 0);
            for (u32 x = 0; x < dims.x;) {
                const u8 value = src[(std::size_t)x * planes];
                u32 run = 1;
                while (run < PCX_RUN_MAX && x + run < dims.x && src[(std::size_t)(x + run) * planes] == value)
                    ++run;
                // A single value below 192 goes out bare. From 192 up it would be read as a count,
                // so it gets a run byte even when alone: one pixel of 200 becomes 193, 200.
                if (run > 1 || value >= PCX_RUN_FLAG)
                    *o++ = (u8)(PCX_RUN_FLAG + run);
                *o++ = value;
                x += run;
            }
        }
    }
    if (eightBit) {
        *o++ = SIGNATURE2;
        for (u32 i = 0; i < 256; ++i) {
            const u32 c = entry(i);
            *o++ = (u8)(c >> 16);
            *o++ = (u8)(c >> 8);
            *o++ = (u8)c;
        }
    }
    file->SetCount((u32)(o - out));
    return 1;
}

// Accepts the file when each page is a PCX image in the format of the first and half the size of
// the page before. The outputs are written on success alone.
u32 ImgDcxProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    const u8* p = (const u8*)data;
    DcxPages pages;
    if (!DcxReadPages(p, bytes, &pages))
        return 0;
    GR_FORMAT fmt = GR_FORMATS;
    ImgDims d0 = {0, 0}, expect = {0, 0};
    for (u32 i = 0; i < pages.count; ++i) {
        GR_FORMAT f;
        ImgDims d;
        u32 n;
        if (!ImgPcxProbe(p + pages.offsets[i], pages.offsets[i + 1] - pages.offsets[i], &f, &d, &n)) {
            LogMsgA(LOG_ERROR, "ImgDcxProbe: page %u is not a PCX image\n", i);
            return 0;
        }
        if (!i) {
            fmt = f;
            d0 = d;
            // More pages than levels would not fit into the image.
            if (pages.count > ImgCalcLevelCount(d0)) {
                LogMsgA(LOG_ERROR, "ImgDcxProbe: %u pages for a chain of %u levels\n", pages.count,
                        ImgCalcLevelCount(d0));
                return 0;
            }
        } else if (f != fmt || d.x != expect.x || d.y != expect.y) {
            LogMsgA(LOG_ERROR, "ImgDcxProbe: page %u is not half of the page before\n", i);
            return 0;
        }
        expect = {ImgFileHalve(d.x), ImgFileHalve(d.y)};
    }
    *format = fmt;
    *dims = d0;
    *levels = pages.count;
    return 1;
}

u32 ImgDcxDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette) {
    const u8* p = (const u8*)data;
    DcxPages pages;
    if (!DcxReadPages(p, bytes, &pages) || pages.count != levels) {
        LogMsgA(LOG_ERROR, "ImgDcxDecode: pages do not match the probe\n");
        return 0;
    }
    ImgDims d = dims;
    u32 ok = 1;
    for (u32 level = 0; level < levels; ++level) {
        u8* const levelBits[2] = {bits[level], nullptr};
        // A page that fails does not stop the loop; the failure is kept in ok. With P 8 the pages
        // share one palette array, so a later page replaces the entries of an earlier one.
        ok &= ImgPcxDecode(p + pages.offsets[level], pages.offsets[level + 1] - pages.offsets[level], format, d, 1,
                           levelBits, palette);
        d = {ImgFileHalve(d.x), ImgFileHalve(d.y)};
    }
    return ok;
}

u32 ImgDcxEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    if (!levels || levels > DCX_MAX_PAGES)
        return 0;
    // Magic word, one offset per page, and a closing zero unless the table is full. Three pages in
    // a table with room for more take 4 + 12 + 4 = 20 bytes.
    const u32 tableBytes = 4 + 4 * levels + (levels < DCX_MAX_PAGES ? 4 : 0);
    file->SetCount(tableBytes);
    std::memset(file->Ptr(), 0, tableBytes);
    ImgFilePutLe32(file->Ptr(), DCX_MAGIC);
    ImgFileData page(DCX_PAGE_STEP);
    ImgDims d = dims;
    for (u32 level = 0; level < levels; ++level) {
        const u8* const levelBits[2] = {bits[level], nullptr};
        page.SetCount(0);
        if (!ImgPcxEncode(levelBits, palette, format, d, 1, &page))
            return 0;
        // The count before the append is where this page starts. Ptr() is fetched anew on each
        // turn, because the array grows and an older pointer may no longer hold.
        ImgFilePutLe32(file->Ptr() + 4 + 4 * level, file->Count());
        file->Append(page.Ptr(), page.Count());
        d = {ImgFileHalve(d.x), ImgFileHalve(d.y)};
    }
    return 1;
}
