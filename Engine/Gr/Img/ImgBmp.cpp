// Windows bitmap files: 8-bit paletted (plain or RLE8), 16, 24 and 32-bit
// rows, optionally with colour masks. Rows are stored bottom row first
// unless the height is negative.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

namespace {

constexpr u32 FILE_HEADER_BYTES = 14;
constexpr u32 INFO_HEADER_BYTES = 40;
constexpr u32 BMP_MAGIC = 0x4D42;  // "BM"
constexpr u32 BI_RGB = 0, BI_RLE8 = 1, BI_BITFIELDS = 3;
constexpr u32 RGB_ALIGNMENT = 4;
constexpr u32 RLE_FILL = 255;

// Bits are rounded up to whole bytes and those to a multiple of four. For a 24-bit row of 3
// pixels, 72 bits make 9 bytes and the stride is 12.
u32 RowStride(u32 bitCount, u32 width) {
    const u64 bytes = ((u64)bitCount * width + 7) / 8;
    return (u32)((bytes + RGB_ALIGNMENT - 1) & ~(u64)(RGB_ALIGNMENT - 1));
}

// A field that may lie beyond a short header reads as 0.
u32 Field32(const u8* p, u32 bytes, u32 offset) {
    return offset + 4 <= bytes ? ImgFileLe32(p + offset) : 0;
}

// Header fields as Examine leaves them: fields that a short header lacks are set to defaults
// there, so other code should read them from here and not from the file.
struct Info {
    // maskBytes counts only masks stored between the info header and the palette, so it is 12 or 0
    // and shifts the start of the palette.
    u32 infoBytes, offBits, width, bitCount, compression, imageSize, colorsUsed, maskBytes;
    u32 height;     // rows
    bool topDown;   // negative height in the file
};

GR_FORMAT DefaultFormat(u32 bitCount) {
    return bitCount == 8 ? GR_FORMAT_P8 : bitCount == 16 ? GR_FORMAT_RGB555 : GR_FORMAT_RGB888;
}

// The whole probe; quiet tells whether a rejection is logged.
bool Examine(const u8* p, u32 bytes, Info* info, GR_FORMAT* format) {
    // The last field read without a further check is the bit count at offsets 28 and 29, hence the
    // minimum of 30 bytes. A wrong magic is turned down without a log line, unlike the later
    // rejections.
    if (bytes < 30 || ImgFileLe16(p) != BMP_MAGIC)
        return false;
    Info& in = *info;
    in.infoBytes = ImgFileLe32(p + 14);
    in.offBits = ImgFileLe32(p + 10);
    in.bitCount = ImgFileLe16(p + 28);
    const u32 bitCount = in.bitCount;
    // The size field must equal the length of the data exactly, so trailing bytes cause a
    // rejection too. The sums are formed in 64 bits because infoBytes comes straight from the file
    // and could wrap a 32-bit sum. This test bounds offBits from below only; the upper bound comes
    // with the image size test further down.
    if (in.infoBytes <= 15 || (u64)FILE_HEADER_BYTES + in.infoBytes > bytes || ImgFileLe32(p + 2) != bytes ||
        ImgFileLe32(p + 6) || (u64)in.offBits < (u64)in.infoBytes + FILE_HEADER_BYTES || ImgFileLe16(p + 26) != 1 ||
        (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)) {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: malformed header\n");
        return false;
    }
    in.width = ImgFileLe32(p + 18);
    const i32 height = (i32)ImgFileLe32(p + 22);
    in.topDown = height < 0;
    // Negating as unsigned keeps the most negative height defined: 0x80000000 stays 0x80000000
    // rows. A stored 0xFFFFFFFE (-2) gives 2 rows, top row first.
    in.height = in.topDown ? 0u - (u32)height : (u32)height;
    const u32 rawCompression = Field32(p, bytes, 30);
    // In a header under 40 bytes these positions may already hold palette or pixel data, so
    // whatever was read there is dropped and the image counts as uncompressed.
    in.compression = in.infoBytes < INFO_HEADER_BYTES ? BI_RGB : rawCompression;
    // The image size field takes bytes 20 to 23 of the info header, so a header of 24 bytes is the
    // shortest that contains it.
    in.imageSize = in.infoBytes < 24 ? 0 : Field32(p, bytes, 34);
    in.colorsUsed = in.infoBytes < INFO_HEADER_BYTES ? 0 : Field32(p, bytes, 46);
    in.maskBytes = 0;

    GR_FORMAT fmt;
    // RLE8 with any other depth than 8 matches neither branch that follows and ends as unsupported
    // compression.
    if (in.compression == BI_RGB || (in.compression == BI_RLE8 && bitCount == 8)) {
        fmt = DefaultFormat(bitCount);
    } else if (in.compression == BI_BITFIELDS && bytes > 65) {
        // With a 40-byte header the masks come after it as 12 extra bytes, at offset 14 + 40 = 54.
        // From 52 bytes on, the header itself covers that same offset, so nothing is added before
        // the palette.
        in.maskBytes = in.infoBytes < 52 ? 12 : 0;
        ImgFmtMasks masks;
        masks.red = ImgFileLe32(p + 54);
        masks.green = ImgFileLe32(p + 58);
        masks.blue = ImgFileLe32(p + 62);
        // The alpha mask ends at offset 70, which is 14 + 56. The earlier test of infoBytes
        // against the data length therefore already covers this read.
        masks.alpha = in.infoBytes >= 56 ? ImgFileLe32(p + 66) : 0;
        // An 8-bit file may claim masks yet leave all of them zero. If it also names a colour
        // count it is taken as paletted instead of being matched by masks.
        if (bitCount == 8 && in.colorsUsed && masks == ImgFmtMasks{0, 0, 0, 0})
            fmt = GR_FORMAT_P8;
        else
            fmt = ImgFmtFromMasks(masks, 0);
        // A format wider than the file's texels must not pass, because ImgBmpDecode copies the
        // format's bytes out of each source texel and would run into the next one. A narrower one
        // is fine, such as a 24-bit format in 32-bit rows.
        if (fmt >= GR_FORMATS || ImgFmtGetBitCount(fmt) > bitCount) {
            LogMsgA(LOG_ERROR, "ImgBmpProbe: colour masks of no usable format\n");
            return false;
        }
    } else {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: unsupported compression %u\n", rawCompression);
        return false;
    }
    if (ImgFmtClassify(fmt) & IMG_FMT_PALETTED) {
        // The subtraction is signed because offBits was checked without maskBytes and the result
        // can be negative. For offBits 1078 and a 40-byte header without masks, 1078 - 14 - 40
        // leaves 1024 bytes, just enough for 256 colours. A colour count of 0 needs no room here;
        // ImgBmpDecode works out the entries from the gap itself.
        const i64 room = (i64)in.offBits - FILE_HEADER_BYTES - in.infoBytes - in.maskBytes;
        if (in.infoBytes < INFO_HEADER_BYTES || room < 4 * (i64)in.colorsUsed) {
            LogMsgA(LOG_ERROR, "ImgBmpProbe: no room for the palette\n");
            return false;
        }
    }
    // This also holds when the size field is 0: it then proves offBits <= bytes, which the
    // unsigned subtraction bytes - offBits further down depends on.
    if ((u64)in.offBits + in.imageSize > bytes) {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: image size beyond the file\n");
        return false;
    }
    const bool rle = in.compression == BI_RLE8;
    const u64 rawBytes = (u64)in.height * RowStride(bitCount, in.width);
    // A size field of 0 means not given and passes. Run-length data is exempt, since its size has
    // no fixed relation to the rows.
    if (!rle && in.imageSize && in.imageSize < rawBytes) {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: image size field %u below the rows\n", in.imageSize);
        return false;
    }
    // Rows must be in the data whatever the image size field says.
    if (!rle && bytes - in.offBits < rawBytes) {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: pixel data shorter than the rows\n");
        return false;
    }
    // As a result ImgBmpDecode only ever hands run-length data to its decoder with a negative
    // pitch.
    if (rle && in.topDown) {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: run-length data with a negative height\n");
        return false;
    }
    const ImgDims d = {in.width, in.height};
    if (!ImgFileCheckDims(fmt, d, bytes)) {
        LogMsgA(LOG_ERROR, "ImgBmpProbe: image of %ux%u in %u bytes outside the limits\n", d.x, d.y, bytes);
        return false;
    }
    *format = fmt;
    return true;
}

}  // namespace

// The outputs are written only on success. A bitmap holds a single image, so levels is always 1.
u32 ImgBmpProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    Info info;
    GR_FORMAT fmt;
    if (!Examine((const u8*)data, bytes, &info, &fmt))
        return 0;
    *format = fmt;
    *dims = {info.width, info.height};
    *levels = 1;
    return 1;
}

// Pixels are counted by one linear index in file order, where row 0 is the bottom row at lastRow
// and pitch leads to the next file row. Bytes past dataEnd read as 0, which acts as end of line,
// so cut-off data still fills the image and ends the loop, but the result is then 0.
u32 ImgBmpDecodeRle8(u8* lastRow, i32 pitch, const u8* data, const u8* dataEnd, const ImgDims& dims) {
    const u32 w = dims.x;
    const u64 total = (u64)w * dims.y;
    u64 pos = 0;
    // The row that pixels may currently be written to. It lags behind pos / w when a row has been
    // filled but its end-of-line code has not been read yet.
    u64 openRow = 0;
    bool truncated = false;
    auto next = [&]() -> u32 {
        if (data < dataEnd)
            return *data++;
        truncated = true;
        return 0;
    };
    auto at = [&](u64 i) { return lastRow + (std::ptrdiff_t)(i / w) * pitch + (std::ptrdiff_t)(i % w); };
    auto put = [&](u32 value) {
        // Pixels past the right edge are dropped and do not spill into the next row. With w = 4, a
        // run of 6 in row 0 stores 4 pixels; pos / w is then 1 while openRow is still 0, so the
        // last 2 are ignored.
        if (pos < total && pos / w == openRow)
            *at(pos++) = (u8)value;
    };
    auto fill = [&](u64 end, u32 value) {
        for (; pos < end; ++pos)
            *at(pos) = (u8)value;
    };
    // The loop ends as soon as the last pixel is set, so a missing end-of-bitmap code is not an
    // error.
    while (pos < total) {
        const u32 count = next();
        const u32 value = next();
        if (count) {
            for (u32 i = 0; i < count; ++i)
                put(value);
            continue;
        }
        if (value == 0) {  // end of line
            // Distinguishes a full row from an empty one, as both have pos % w == 0. With w = 4
            // and pos = 4, openRow 0 means row 0 was just completed and nothing is filled; openRow
            // 1 means row 1 got no pixels and is filled whole.
            if (pos % w || pos / w == openRow)
                fill((pos / w + 1) * w, RLE_FILL);
            openRow = pos / w;
        } else if (value == 1) {  // end of bitmap
            fill(total, RLE_FILL);
        } else if (value == 2) {  // delta
            const u32 dx = next(), dy = next();
            // The skipped pixels become 0, not RLE_FILL. With w = 10, pos = 3, dx = 2 and dy = 1
            // the target is 3 + 10 + 2 = 15, column 5 of the next row. The limit to total keeps
            // the fill inside the image.
            const u64 end = pos + (u64)dy * w + dx;
            fill(end < total ? end : total, 0);
            // The pixels that follow belong to the row the delta leads into.
            openRow = pos / w;
        } else {  // absolute run
            for (u32 i = 0; i < value; ++i)
                put(next());
            // Absolute runs are padded to an even number of bytes; without skipping the pad byte
            // every later code pair would be read one byte off.
            if (value & 1)
                next();
        }
    }
    if (truncated)
        LogMsgA(LOG_ERROR, "ImgBmpDecodeRle8: run-length data ends before the image is complete\n");
    return !truncated;
}

u32 ImgBmpDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette) {
    ASSERTMSG(levels == 1, "levels == 1");
    const u8* p = (const u8*)data;
    Info in;
    GR_FORMAT fmt;
    // Nothing is carried over from ImgBmpProbe, so the header is examined again and has to give
    // the format and size the caller made room for.
    if (!Examine(p, bytes, &in, &fmt) || fmt != format || in.width != dims.x || in.height != dims.y) {
        LogMsgA(LOG_ERROR, "ImgBmpDecode: header does not match the probe\n");
        return 0;
    }
    if (palette) {
        const u32 start = FILE_HEADER_BYTES + in.infoBytes + in.maskBytes;
        const u32 room = in.offBits > start ? in.offBits - start : 0;
        // The file's colour count is not used; the gap before the pixels decides. A gap of 64
        // bytes gives 16 entries and the other 240 become opaque black. The fourth byte of an
        // entry is ignored and alpha is forced to 255.
        const u32 entries = room >= 1028 ? 256 : room < 4 ? 0 : room / 4;
        for (u32 i = 0; i < 256; ++i) {
            const u8* e = p + start + 4 * i;
            palette[i] = i < entries ? 0xFF000000u | ((u32)e[2] << 16) | ((u32)e[1] << 8) | e[0] : 0xFF000000u;
        }
    }
    const u32 destBpp = ImgFileBytesPerPixel(format);
    // Destination rows are packed without padding, unlike the file's rows, which are aligned to
    // four bytes.
    const u32 rowBytes = dims.x * destBpp;
    u8* image = bits[0];
    // Bottom-up files start at the last image row and step upwards by a negative pitch, so one
    // copy loop serves both row orders.
    u8* firstFileRow = in.topDown ? image : image + (std::size_t)(dims.y - 1) * rowBytes;
    const i32 pitch = in.topDown ? (i32)rowBytes : -(i32)rowBytes;
    if (in.compression == BI_RLE8 && in.infoBytes >= INFO_HEADER_BYTES) {
        ASSERTMSG(in.bitCount == 8, "sourceBpp == 1");
        ASSERTMSG(destBpp == 1, "destBpp == 1");
        // The data is bounded by the end of the file and not by the image size field, which may be
        // 0.
        return ImgBmpDecodeRle8(firstFileRow, pitch, p + in.offBits, p + bytes, dims);
    }
    const u32 sourceBpp = in.bitCount / 8;
    const u32 stride = RowStride(in.bitCount, dims.x);
    if ((u64)bytes - in.offBits < (u64)dims.y * stride) {
        LogMsgA(LOG_ERROR, "ImgBmpDecode: pixel data shorter than the rows\n");
        return 0;
    }
    for (u32 y = 0; y < dims.y; ++y) {
        const u8* src = p + in.offBits + (std::size_t)y * stride;
        u8* dst = firstFileRow + (std::ptrdiff_t)y * pitch;
        if (sourceBpp == destBpp) {
            std::memcpy(dst, src, rowBytes);
        } else {
            // Keeps the first destBpp bytes of each source texel. Uncompressed 32-bit rows decode
            // to RGB 888 this way, with the fourth byte dropped.
            for (u32 x = 0; x < dims.x; ++x)
                std::memcpy(dst + x * destBpp, src + x * sourceBpp, destBpp);
        }
    }
    return 1;
}

// Encodes from the bottom row up and returns the number of bytes written. If the output does not
// fit, it returns the whole space, which the caller reads as no gain over plain rows.
u32 ImgBmpEncodeRle8(u8* out, u8* outEnd, const u8* lastRow, const ImgDims& dims) {
    const u32 space = (u32)(outEnd - out);
    const u32 w = dims.x;
    u8* o = out;
    bool full = false;
    auto put = [&](u32 v) {
        if (o < outEnd)
            *o++ = (u8)v;
        else
            full = true;
    };
    for (u32 y = 0; y < dims.y && !full; ++y) {
        const u8* row = lastRow - (std::ptrdiff_t)y * w;
        u32 litStart = 0, litCount = 0;
        auto flush = [&] {
            // Counts 0, 1 and 2 after a zero byte are the codes for end of line, end of bitmap and
            // delta, so one or two literals have to be written as runs of length 1. Three literals
            // 5 6 7 become 0 3 5 6 7 0, the last byte being the pad.
            if (litCount < 3) {
                for (u32 i = 0; i < litCount; ++i) {
                    put(1);
                    put(row[litStart + i]);
                }
            } else {
                put(0);
                put(litCount);
                for (u32 i = 0; i < litCount; ++i)
                    put(row[litStart + i]);
                if (litCount & 1)
                    put(0);
            }
            litCount = 0;
        };
        for (u32 x = 0; x < w;) {
            u32 run = 1;
            while (run < 255 && x + run < w && row[x + run] == row[x])
                ++run;
            // Short repeats join the literals, since a run would interrupt them. The row 7 7 7 7 7
            // 1 2 3 gives 5 7, then 0 3 1 2 3 0, then the row's end code.
            if (run < 4) {
                if (!litCount)
                    litStart = x;
                ++litCount;
                ++x;
                // The count must fit one byte, and the even limit of 254 needs no pad.
                if (litCount == 254)
                    flush();
            } else {
                // Pending literals lie before the run and have to go out first. This also keeps
                // the literals one contiguous stretch from litStart.
                flush();
                put(run);
                put(row[x]);
                x += run;
            }
        }
        flush();
        put(0);
        put(y + 1 == dims.y ? 1 : 0);
    }
    return full ? space : (u32)(o - out);
}

u32 ImgBmpWrite(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                bool runLength, ImgFileData* file) {
    if (levels != 1)
        return 0;
    if (format != GR_FORMAT_XRGB8888 && format != GR_FORMAT_RGB888 && format != GR_FORMAT_RGB565 &&
        format != GR_FORMAT_RGB555 && format != GR_FORMAT_BGR888 && format != GR_FORMAT_P8)
        return 0;
    const bool paletted = format == GR_FORMAT_P8;
    // These formats need masks because Examine would otherwise take the default for their depth:
    // an XRGB 8888 file without masks would come back as RGB 888.
    const bool masks = !paletted && format != GR_FORMAT_RGB888 && format != GR_FORMAT_RGB555;
    const u32 bitCount = ImgFmtGetBitCount(format);
    const u32 headerBytes = FILE_HEADER_BYTES + INFO_HEADER_BYTES + (masks ? 12 : 0) + (paletted ? 1024 : 0);
    // Plain rows start at a multiple of four while run-length data follows the headers directly.
    // For a paletted file that is 1080 against 1078.
    const u32 rawOffset = (headerBytes + 3) & ~3u;
    const u32 stride = RowStride(bitCount, dims.x);
    const u64 rawTotal = rawOffset + (u64)stride * dims.y;
    ASSERT(rawTotal < 0x80000000u);
    file->SetCount((u32)rawTotal);
    u8* out = file->Ptr();
    // Header fields not set below stay 0; among them are the reserved bytes, which Examine
    // requires to be zero.
    std::memset(out, 0, rawOffset);
    if (masks) {
        ImgFmtMasks m;
        ImgFmtGetMasks(&m, format);
        ImgFilePutLe32(out + 54, m.red);
        ImgFilePutLe32(out + 58, m.green);
        ImgFilePutLe32(out + 62, m.blue);
    }
    if (paletted) {
        for (u32 i = 0; i < 256; ++i) {
            u8* e = out + 54 + 4 * i;
            e[0] = (u8)palette[i];
            e[1] = (u8)(palette[i] >> 8);
            e[2] = (u8)(palette[i] >> 16);
            e[3] = 0;
        }
        ImgFilePutLe32(out + 46, 256);
        ImgFilePutLe32(out + 50, 256);
    }
    const u32 rowBytes = dims.x * bitCount / 8;
    const u8* lastRow = bits[0] + (std::size_t)(dims.y - 1) * rowBytes;
    u32 offset = rawOffset, compression = masks ? BI_BITFIELDS : BI_RGB;
    u64 fileBytes = rawTotal;
    if (runLength && bitCount == 8 && !masks) {
        u8* rle = out + headerBytes;
        const u32 rleBytes = ImgBmpEncodeRle8(rle, out + rawTotal, lastRow, dims);
        // Run-length output is kept only if the file gets smaller. A 64 x 64 image takes 1080 +
        // 4096 = 5176 bytes plain, so at most 4097 encoded bytes are accepted. An encoder that ran
        // out of space returns a count that makes both sides equal, and plain rows win.
        if (headerBytes + (u64)rleBytes < rawTotal) {
            offset = headerBytes;
            compression = BI_RLE8;
            fileBytes = headerBytes + (u64)rleBytes;
        }
    }
    if (compression != BI_RLE8) {
        for (u32 y = 0; y < dims.y; ++y) {
            u8* dst = out + rawOffset + (std::size_t)y * stride;
            std::memcpy(dst, lastRow - (std::ptrdiff_t)y * rowBytes, rowBytes);
            // The padding needs clearing because a rejected run-length attempt was written over
            // the same area.
            std::memset(dst + rowBytes, 0, stride - rowBytes);
        }
    }
    // Palette, masks and pixels are already in the buffer, so SetCount has to keep its contents.
    // The pointer is fetched again rather than assuming the storage stayed in place.
    file->SetCount((u32)fileBytes);
    out = file->Ptr();
    ImgFilePutLe16(out, BMP_MAGIC);
    ImgFilePutLe32(out + 2, (u32)fileBytes);
    ImgFilePutLe32(out + 10, offset);
    ImgFilePutLe32(out + 14, INFO_HEADER_BYTES);
    ImgFilePutLe32(out + 18, dims.x);
    ImgFilePutLe32(out + 22, dims.y);
    ImgFilePutLe16(out + 26, 1);
    ImgFilePutLe16(out + 28, bitCount);
    ImgFilePutLe32(out + 30, compression);
    ImgFilePutLe32(out + 34, (u32)fileBytes - offset);
    return 1;
}

u32 ImgBmpEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    return ImgBmpWrite(bits, palette, format, dims, levels, false, file);
}

// Formats other than 8 bits, and images that do not shrink, are still written as plain rows.
u32 ImgBmpEncodeRle(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                    ImgFileData* file) {
    return ImgBmpWrite(bits, palette, format, dims, levels, true, file);
}
