// Truevision TGA files: colour-mapped, true-colour and grey images, raw or
// run-length, with the optional TGA 2.0 footer.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

namespace {

constexpr u32 TGA_HEADER_BYTES = 18;
constexpr u32 FOOTER_BYTES = 26;
// The 17 characters of the signature and its terminating zero. Two 4-byte offsets before it make
// up the 26 footer bytes.
constexpr u32 SIGNATURE_BYTES = 18;
constexpr char SIGNATURE[] = "TRUEVISION-XFILE.";
// The kind sits in the low three bits of the image type and TYPE_RLE is added to it, so run-length
// true colour is 10.
constexpr u32 KIND_MAPPED = 1, KIND_TRUE_COLOR = 2, KIND_GREY = 3, TYPE_RLE = 8;
constexpr u32 DESC_RIGHT_TO_LEFT = 0x10, DESC_TOP_TO_BOTTOM = 0x20;
constexpr u32 PACKET_MAX = 128;

struct Header {
    u32 idLength, colorMapType, imageType, firstEntry, mapLength, entryBits, width, height, depth, descriptor;
};

// Reads 18 bytes unchecked, so callers test the file size first. The image origin in bytes 8 to 11
// is skipped.
void ReadHeader(const u8* p, Header* h) {
    h->idLength = p[0];
    h->colorMapType = p[1];
    h->imageType = p[2];
    h->firstEntry = ImgFileLe16(p + 3);
    h->mapLength = ImgFileLe16(p + 5);
    h->entryBits = p[7];
    h->width = ImgFileLe16(p + 12);
    h->height = ImgFileLe16(p + 14);
    h->depth = p[16];
    h->descriptor = p[17];
}

// The footer signature with its terminating zero, compared without case.
bool HasFooter(const u8* p, u32 bytes) {
    // The size test comes first, as the signature is addressed backwards from the end of the file.
    if (bytes <= FOOTER_BYTES)
        return false;
    const u8* s = p + bytes - SIGNATURE_BYTES;
    if (s[SIGNATURE_BYTES - 1])
        return false;
    return !StrCmpIA((const char*)s, SIGNATURE, SIGNATURE_BYTES + 1);
}

u64 ColorMapBytes(const Header& h) {
    // Entries take whole bytes, so 15 bits count as 2. Only the mapLength stored entries occupy
    // space; those below firstEntry are not in the file.
    return (h.colorMapType & 1) ? (u64)h.mapLength * ((h.entryBits + 7) / 8) : 0;
}

// Checks the header and the sizes; the required bytes before any footer.
bool Validate(const u8* p, u32 bytes, Header* h, GR_FORMAT* format, u64* required) {
    ReadHeader(p, h);
    const u32 kind = h->imageType & 7;
    const u32 alphaBits = h->descriptor & 15;
    const u32 d = h->depth;
    if (kind == KIND_MAPPED) {
        if (!(h->colorMapType & 1) || d != 8)
            return false;
    } else if (kind == KIND_TRUE_COLOR) {
        if (d != 8 && d != 15 && d != 16 && d != 24 && d != 32)
            return false;
    } else if (kind == KIND_GREY) {
        if (d != 8)
            return false;
    } else {
        return false;
    }
    if (alphaBits > d || alphaBits > 8 || ((d == 15 || d == 16 || d == 24) && alphaBits > 1))
        return false;
    // A colour map is checked for true-colour and grey images too, since its size is needed to
    // find the pixels. The limit of 256 keeps every entry inside the palette: first entry 16 with
    // 240 entries just fits.
    if (h->colorMapType & 1) {
        if (!h->mapLength || h->firstEntry + h->mapLength > 256 ||
            (h->entryBits != 15 && h->entryBits != 16 && h->entryBits != 24 && h->entryBits != 32))
            return false;
    }
    // An 8-bit image, grey or true colour, becomes A8 if it declares 8 alpha bits and L8
    // otherwise. 16-bit pixels count as ARGB1555 only with exactly one alpha bit.
    if (kind == KIND_MAPPED)
        *format = GR_FORMAT_P8;
    else if (d == 8)
        *format = alphaBits == 8 ? GR_FORMAT_A8 : GR_FORMAT_L8;
    else if (d == 16 && alphaBits == 1)
        *format = GR_FORMAT_ARGB1555;
    else if (d == 15 || d == 16)
        *format = GR_FORMAT_RGB555;
    else if (d == 24)
        *format = GR_FORMAT_RGB888;
    else
        *format = GR_FORMAT_ARGB8888;
    *required = TGA_HEADER_BYTES + h->idLength + ColorMapBytes(*h) +
                ((h->imageType & TYPE_RLE) ? 0 : (u64)h->width * h->height * ((d + 7) / 8));
    // The size of run-length data is unknown before decoding, so required then covers only header,
    // id and colour map, and ImgTgaDecode detects a short stream. The sum is 64-bit because 65535
    // x 65535 pixels of 4 bytes exceed 32 bits.
    if (*required > bytes)
        return false;
    if (HasFooter(p, bytes)) {
        const u8* footer = p + bytes - FOOTER_BYTES;
        if (*required + FOOTER_BYTES > bytes)
            return false;
        // Zero means that the area is absent. Any other offset has to lie behind the required
        // bytes, because ImgTgaDecode takes it as a possible end of the pixel data.
        for (u32 i = 0; i < 2; ++i) {
            const u32 offset = ImgFileLe32(footer + 4 * i);
            if (offset >= bytes || (offset && offset < *required))
                return false;
        }
    }
    return true;
}

}  // namespace

// Returns 1 on success and 0 otherwise; the outputs are written only on success.
u32 ImgTgaProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    const u8* p = (const u8*)data;
    if (bytes < TGA_HEADER_BYTES)
        return 0;
    Header h;
    GR_FORMAT fmt;
    u64 required;
    // TGA has no magic: only a file that carries the footer signature is
    // known to be a TGA file, and only its rejection is worth a log line.
    if (!Validate(p, bytes, &h, &fmt, &required)) {
        if (HasFooter(p, bytes))
            LogMsgA(LOG_ERROR, "ImgTgaProbe: malformed TGA file\n");
        return 0;
    }
    const ImgDims d = {h.width, h.height};
    if (!ImgFileCheckDims(fmt, d, bytes)) {
        LogMsgA(LOG_ERROR, "ImgTgaProbe: image of %ux%u in %u bytes outside the limits\n", d.x, d.y, bytes);
        return 0;
    }
    *format = fmt;
    *dims = d;
    *levels = 1;
    return 1;
}

void ImgTgaReadColorMap(u32* palette, const u8* colorMap, u32 firstEntry, u32 entryCount, u32 entryBits) {
    const u32 entryBytes = (entryBits + 7) / 8;
    // All 256 entries are written, and those outside the map become opaque black. With first entry
    // 16, palette[16] comes from the first entry stored in the file.
    for (u32 i = 0; i < 256; ++i) {
        if (i < firstEntry || i >= firstEntry + entryCount) {
            palette[i] = 0xFF000000u;
            continue;
        }
        const u8* e = colorMap + (std::size_t)(i - firstEntry) * entryBytes;
        if (entryBits == 15 || entryBits == 16) {
            const u32 v = ImgFileLe16(e);
            const u32 r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            const u32 alpha = (entryBits == 15 || (v & 0x8000)) ? 0xFF000000u : 0;
            // The top three bits of each 5-bit channel are repeated below it so that the full
            // range is reached: 31 becomes 248 + 7 = 255 and 16 becomes 128 + 4 = 132. Entries of
            // 15 bits are opaque; those of 16 bits take alpha from the top bit.
            palette[i] = alpha | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
        } else if (entryBits == 24) {
            palette[i] = 0xFF000000u | ((u32)e[2] << 16) | ((u32)e[1] << 8) | e[0];
        } else {
            palette[i] = ImgFileLe32(e);
        }
    }
}

// Expects the format and size that ImgTgaProbe reported. The image goes to bits[0], top row first
// and without padding between rows. The palette may be null, and it stays untouched if the file
// has no colour map.
u32 ImgTgaDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette) {
    ASSERTMSG(levels == 1, "levels == 1");
    const u8* p = (const u8*)data;
    Header h;
    GR_FORMAT fmt;
    u64 required;
    // The header is validated again rather than taken from the probe. The size test must stay in
    // front, since Validate reads the header at once.
    if (bytes < TGA_HEADER_BYTES || !Validate(p, bytes, &h, &fmt, &required) || fmt != format || h.width != dims.x ||
        h.height != dims.y) {
        LogMsgA(LOG_ERROR, "ImgTgaDecode: header does not match the probe\n");
        return 0;
    }
    const u64 mapOffset = TGA_HEADER_BYTES + h.idLength;
    if (palette && (h.colorMapType & 1))
        ImgTgaReadColorMap(palette, p + mapOffset, h.firstEntry, h.mapLength, h.entryBits);
    u64 offset = mapOffset + ColorMapBytes(h);
    // Pixel data ends at the footer or at the nearest nonzero offset in it, whichever comes first.
    // In a file of 1000 bytes with offsets 0 and 900, the footer starts at 974 and term becomes
    // 900.
    u64 term = bytes;
    if (HasFooter(p, bytes)) {
        const u8* footer = p + bytes - FOOTER_BYTES;
        term = bytes - FOOTER_BYTES;
        for (u32 i = 0; i < 2; ++i) {
            const u32 o = ImgFileLe32(footer + 4 * i);
            if (o && o < term)
                term = o;
        }
    }
    const u32 bpp = ImgFileBytesPerPixel(format);
    const u32 w = dims.x, hgt = dims.y;
    const bool topDown = h.descriptor & DESC_TOP_TO_BOTTOM, rightToLeft = h.descriptor & DESC_RIGHT_TO_LEFT;
    u8* image = bits[0];
    // Maps a pixel number in file order to its place in memory. In an image 4 wide and 3 high,
    // pixel 1 goes to row 2, column 1 when stored bottom-up, and to column 2 of that row if it
    // also runs right to left.
    auto target = [&](u64 index) {
        const u32 fileRow = (u32)(index / w), fileCol = (u32)(index % w);
        const u32 row = topDown ? fileRow : hgt - 1 - fileRow;
        const u32 col = rightToLeft ? w - 1 - fileCol : fileCol;
        return image + ((std::size_t)row * w + col) * bpp;
    };
    const u64 total = (u64)w * hgt;
    if (!(h.imageType & TYPE_RLE)) {
        if (offset + total * bpp > term) {
            LogMsgA(LOG_ERROR, "ImgTgaDecode: offset + dims.y * bytesPerScanLine <= termOffset\n");
            return 0;
        }
        for (u64 i = 0; i < total; ++i)
            std::memcpy(target(i), p + offset + i * bpp, bpp);
        return 1;
    }
    // Counts pixels over the whole image, not per row, so a packet may continue into the next row.
    u64 i = 0;
    while (i < total) {
        if (offset >= term)
            break;
        const u32 packet = p[offset++];
        // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03 is
        // followed by 4 separate pixels.
        const u32 count = (packet & 0x7F) + 1;
        if (packet & 0x80) {
            if (offset + bpp > term)
                break;
            // The test against total cuts off a last packet that runs past the image.
            for (u32 k = 0; k < count && i < total; ++k)
                std::memcpy(target(i++), p + offset, bpp);
            offset += bpp;
        } else {
            // A raw packet must be present in full; if it is truncated, none of its pixels are
            // used.
            if (offset + (u64)count * bpp > term)
                break;
            for (u32 k = 0; k < count && i < total; ++k, offset += bpp)
                std::memcpy(target(i++), p + offset, bpp);
        }
    }
    if (i < total) {
        // The format leaves the rest undefined: it is cleared.
        for (; i < total; ++i)
            std::memset(target(i), 0, bpp);
        LogMsgA(LOG_ERROR, "ImgTgaDecode: run-length data ends before the image is complete\n");
        // The call fails although the image is fully written, with the decoded pixels followed by
        // zeros.
        return 0;
    }
    return 1;
}

// Returns the bytes written, or the whole space if the data does not fit, so a result equal to the
// space means no gain. lastRow points to the bottom row, and the rows above it are reached by
// stepping backwards.
u32 ImgTgaEncodeRle(u8* out, u8* outEnd, const u8* lastRow, u32 bytesPerPixel, const ImgDims& dims) {
    const u32 space = (u32)(outEnd - out);
    const u32 w = dims.x, rowBytes = w * bytesPerPixel;
    const u64 total = (u64)w * dims.y;
    // Pixel i in output order: bottom row first.
    auto pixel = [&](u64 i) { return lastRow - (std::ptrdiff_t)((i / w) * rowBytes) + (i % w) * bytesPerPixel; };
    u8* o = out;
    // Points to the count byte of the raw packet still open, or is null if the next single pixel
    // has to start one.
    u8* rawHeader = nullptr;
    for (u64 i = 0; i < total;) {
        u32 followers = 0;
        // Runs may cross rows and stop at 128 pixels, so 200 equal pixels become a packet 0xFF for
        // 128 and one 0xC7 for 72.
        while (followers < PACKET_MAX - 1 && i + 1 + followers < total &&
               !std::memcmp(pixel(i), pixel(i + 1 + followers), bytesPerPixel))
            ++followers;
        if (followers) {
            if ((u64)(outEnd - o) < 1 + bytesPerPixel)
                return space;
            *o++ = (u8)(0x80 | followers);
            std::memcpy(o, pixel(i), bytesPerPixel);
            o += bytesPerPixel;
            // A run ends the open raw packet, whose pixels must follow its header without a gap.
            // One-byte pixels A B C C become 01 A B 81 C.
            rawHeader = nullptr;
            i += 1 + followers;
        } else {
            // A count byte of 127 means 128 pixels, so the packet is full and another is started.
            if (!rawHeader || *rawHeader == PACKET_MAX - 1) {
                if (outEnd - o < 1)
                    return space;
                rawHeader = o++;
                *rawHeader = 0;
            } else {
                ++*rawHeader;
            }
            if ((u64)(outEnd - o) < bytesPerPixel)
                return space;
            std::memcpy(o, pixel(i), bytesPerPixel);
            o += bytesPerPixel;
            ++i;
        }
    }
    return (u32)(o - out);
}

u32 ImgTgaEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    if (levels != 1)
        return 0;
    if (format != GR_FORMAT_ARGB8888 && format != GR_FORMAT_ARGB1555 && format != GR_FORMAT_RGB888 &&
        format != GR_FORMAT_RGB555 && format != GR_FORMAT_L8 && format != GR_FORMAT_A8 && format != GR_FORMAT_P8)
        return 0;
    // Width and height are stored in 16 bits each.
    if (dims.x > 0xFFFF || dims.y > 0xFFFF)
        return 0;
    const bool paletted = format == GR_FORMAT_P8;
    const bool mapAlpha = paletted && ImgPalHasAlpha(palette);
    const u32 mapBytes = paletted ? (mapAlpha ? 1024 : 768) : 0;
    const u32 bpp = ImgFileBytesPerPixel(format);
    const u64 rowBytes = (u64)dims.x * bpp;
    const u64 rawBytes = rowBytes * dims.y;
    // Room for the raw form, the largest that is written; the file is cut to its real length at
    // the end.
    const u64 total = TGA_HEADER_BYTES + mapBytes + rawBytes + FOOTER_BYTES;
    ASSERT(total < 0x80000000u);
    file->SetCount((u32)total);
    u8* out = file->Ptr();
    // Fields not set below stay zero: no id, origin 0, and a descriptor without direction bits,
    // which means bottom row first, left to right.
    std::memset(out, 0, TGA_HEADER_BYTES);
    if (paletted) {
        out[1] = 1;
        out[2] = KIND_MAPPED;
        ImgFilePutLe16(out + 5, 256);
        out[7] = mapAlpha ? 32 : 24;
        out[17] = 8;
        u8* map = out + TGA_HEADER_BYTES;
        for (u32 i = 0; i < 256; ++i) {
            if (mapAlpha) {
                ImgFilePutLe32(map + 4 * i, palette[i]);
            } else {
                // Entries are stored blue, green, red. Alpha is left out when ImgPalHasAlpha
                // reports none, which saves 256 bytes.
                map[3 * i] = (u8)palette[i];
                map[3 * i + 1] = (u8)(palette[i] >> 8);
                map[3 * i + 2] = (u8)(palette[i] >> 16);
            }
        }
    } else {
        out[2] = bpp == 1 ? KIND_GREY : KIND_TRUE_COLOR;
        // The alpha bit count is what lets Validate tell A8 from L8, as both are written as grey
        // images of 8 bits.
        out[17] = (u8)ImgFmtGetAlphaBits(format);
    }
    ImgFilePutLe16(out + 12, dims.x);
    ImgFilePutLe16(out + 14, dims.y);
    out[16] = (u8)ImgFmtGetBitCount(format);

    u8* pixels = out + TGA_HEADER_BYTES + mapBytes;
    const u8* lastRow = bits[0] + (std::size_t)(dims.y - 1) * rowBytes;
    // Encodes straight into the file buffer with the raw size as its limit, so a stream that would
    // not be smaller returns rawBytes and is rejected below.
    const u32 rleBytes = ImgTgaEncodeRle(pixels, pixels + rawBytes, lastRow, bpp, dims);
    u64 pixelBytes = rawBytes;
    if (rleBytes < rawBytes) {
        out[2] |= TYPE_RLE;
        pixelBytes = rleBytes;
    } else {
        // The raw rows overwrite whatever the encoder left behind, bottom row first to match the
        // descriptor.
        for (u32 y = 0; y < dims.y; ++y)
            std::memcpy(pixels + y * rowBytes, lastRow - (std::ptrdiff_t)(y * rowBytes), rowBytes);
    }
    // The footer follows the pixel bytes actually used, not the space reserved for them. Its two
    // offsets are zero because neither optional area is written.
    u8* footer = pixels + pixelBytes;
    ImgFilePutLe32(footer, 0);
    ImgFilePutLe32(footer + 4, 0);
    StrCopyA((char*)footer + 8, SIGNATURE, SIGNATURE_BYTES);
    file->SetCount((u32)(TGA_HEADER_BYTES + mapBytes + pixelBytes + FOOTER_BYTES));
    return 1;
}
