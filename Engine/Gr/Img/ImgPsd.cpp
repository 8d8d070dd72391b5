// The flattened image of Photoshop documents (8 bits per channel, raw or
// PackBits), and raw files: the bare bytes of level 0.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

namespace {

// Reads the merged image at the end of a Photoshop document and writes such a document with empty
// resource and layer sections; a last function copies level 0 out with no header. The probe checks
// the header and settles format and size. The decoder relies on that: it reads the channel count
// again without testing the header, so the data must have passed the probe. It then walks the
// sections by their length fields and spreads the separate colour planes over the pixels.
constexpr u32 PSD_SIGNATURE = 0x38425053;  // "8BPS"
constexpr u32 PSD_HEADER_BYTES = 26;
constexpr u32 MODE_GREY = 1, MODE_INDEXED = 2, MODE_RGB = 3;
constexpr u32 PSD_PALETTE_BYTES = 768;
constexpr u32 MAX_CHANNELS = 4;

// Byte of a pixel that channel c fills: red, green, blue into 2, 1, 0, alpha 3.
u32 ChannelByte(u32 channel, u32 bytesPerPixel) {
    if (bytesPerPixel == 1)
        return 0;
    return channel < 3 ? 2 - channel : 3;
}

}  // namespace

u32 ImgPsdProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    const u8* p = (const u8*)data;
    if (bytes < PSD_HEADER_BYTES || ImgFileBe32(p) != PSD_SIGNATURE)
        return 0;
    const u32 channels = ImgFileBe16(p + 12), mode = ImgFileBe16(p + 24);
    if (ImgFileBe16(p + 4) != 1 || ImgFileBe16(p + 22) != 8) {
        LogMsgA(LOG_ERROR, "ImgPsdProbe: unsupported version or depth\n");
        return 0;
    }
    GR_FORMAT fmt;
    // A grey document holds one channel per pixel here: more would not fit.
    if (mode == MODE_GREY && channels == 1)
        fmt = GR_FORMAT_L8;
    else if (mode == MODE_INDEXED && channels == 1)
        fmt = GR_FORMAT_P8;
    else if (mode == MODE_RGB && channels == 3)
        fmt = GR_FORMAT_RGB888;
    else if (mode == MODE_RGB && channels >= 4)
        fmt = GR_FORMAT_ARGB8888;
    else {
        LogMsgA(LOG_ERROR, "ImgPsdProbe: unsupported mode %u with %u channels\n", mode, channels);
        return 0;
    }
    // The header stores the height before the width, both big-endian.
    const ImgDims d = {ImgFileBe32(p + 18), ImgFileBe32(p + 14)};
    if (!ImgFileCheckDims(fmt, d, bytes)) {
        LogMsgA(LOG_ERROR, "ImgPsdProbe: image of %ux%u in %u bytes outside the limits\n", d.x, d.y, bytes);
        return 0;
    }
    *format = fmt;
    *dims = d;
    *levels = 1;
    return 1;
}

u32 ImgPsdDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette) {
    ASSERTMSG(levels == 1, "levels == 1");
    const u8* p = (const u8*)data;
    const u32 channels = ImgFileBe16(p + 12);
    const u32 bpp = ImgFileBytesPerPixel(format);
    const u64 pixels = (u64)dims.x * dims.y;
    u8* image = bits[0];
    // A PackBits row may stop short of the full width without being an error, and the pixels it
    // leaves out keep this zero.
    std::memset(image, 0, pixels * bpp);

    // The offset has 64 bits because a section length can come close to 4 GB. A 32-bit sum could
    // wrap round and then pass the tests against bytes.
    u64 offset = PSD_HEADER_BYTES;
    if (offset + 4 > bytes) {
        LogMsgA(LOG_ERROR, "ImgPsdDecode: colour mode data missing\n");
        return 0;
    }
    const u32 colorModeLength = ImgFileBe32(p + offset);
    offset += 4;
    if (palette) {
        if (colorModeLength != PSD_PALETTE_BYTES || offset + PSD_PALETTE_BYTES > bytes) {
            LogMsgA(LOG_ERROR, "ImgPsdDecode: colour mode data of %u bytes is no palette\n", colorModeLength);
            return 0;
        }
        // The palette is planar: 256 reds, then 256 greens, then 256 blues. Entry 5 is made from
        // bytes 5, 261 and 517 and gets alpha 255.
        for (u32 i = 0; i < 256; ++i)
            palette[i] = 0xFF000000u | ((u32)p[offset + i] << 16) | ((u32)p[offset + 256 + i] << 8) |
                         p[offset + 512 + i];
    }
    offset += colorModeLength;
    // Image resources, then layer and mask information: skipped.
    for (u32 section = 0; section < 2; ++section) {
        if (offset + 4 > bytes) {
            LogMsgA(LOG_ERROR, "ImgPsdDecode: section %u starts past the end of the data\n", section);
            return 0;
        }
        offset += 4 + (u64)ImgFileBe32(p + offset);
    }
    if (offset + 2 > bytes) {
        LogMsgA(LOG_ERROR, "ImgPsdDecode: compression field past the end of the data\n");
        return 0;
    }
    const u32 compression = ImgFileBe16(p + offset);
    offset += 2;
    // Channels after the fourth are not decoded. They come last in the file, so their pixel data
    // can be left alone, but the row table below still counts them.
    const u32 decoded = channels < MAX_CHANNELS ? channels : MAX_CHANNELS;
    if (compression == PSD_COMP_RAW) {
        if (offset + pixels * decoded > bytes) {
            LogMsgA(LOG_ERROR, "ImgPsdDecode: channel data ends early\n");
            return 0;
        }
        for (u32 c = 0; c < decoded; ++c) {
            const u8* plane = p + offset + c * pixels;
            u8* dst = image + ChannelByte(c, bpp);
            for (u64 i = 0; i < pixels; ++i)
                dst[i * bpp] = plane[i];
        }
        return 1;
    }
    if (compression != PSD_COMP_RLE) {
        LogMsgA(LOG_ERROR, "ImgPsdDecode: compression %u\n", compression);
        return 0;
    }
    // The table holds a 16-bit length for each row of each stored channel, decoded or not: 5
    // channels of 100 rows give 1000 bytes, and the packed rows start behind them.
    const u64 rows = (u64)channels * dims.y;
    const u64 table = offset;
    if (table + 2 * rows > bytes) {
        LogMsgA(LOG_ERROR, "ImgPsdDecode: row table past the end of the data\n");
        return 0;
    }
    u64 row = table + 2 * rows;
    for (u32 c = 0; c < decoded; ++c) {
        for (u32 y = 0; y < dims.y; ++y) {
            // The lengths run channel by channel: in an image of 100 rows, row 7 of channel 2 is
            // entry 207.
            const u32 rowBytes = ImgFileBe16(p + table + 2 * ((u64)c * dims.y + y));
            const u64 rowTerm = row + rowBytes;
            if (rowTerm > bytes) {
                LogMsgA(LOG_ERROR, "ImgPsdDecode: row past the end of the data\n");
                return 0;
            }
            u8* dst = image + ((u64)y * dims.x) * bpp + ChannelByte(c, bpp);
            u32 x = 0;
            u64 s = row;
            bool bad = false;
            while (s < rowTerm && !bad) {
                const u32 h = p[s++];
                // A header from 0 to 127 is followed by one more literal byte than it says, so 2
                // copies three. The source row and the pixel row are both tested before a byte is
                // written.
                if (h < 128) {
                    const u32 n = h + 1;
                    if (s + n > rowTerm || x + n > dims.x) {
                        bad = true;
                        break;
                    }
                    for (u32 i = 0; i < n; ++i)
                        dst[(u64)(x + i) * bpp] = p[s + i];
                    s += n;
                    x += n;
                } else if (h == 128) {
                    // No operation: other writers end every row with one.
                } else {
                    // From 129 up, one byte is repeated 257 - h times: 254 gives three copies and
                    // 129 gives 128.
                    const u32 n = 257 - h;
                    if (s + 1 > rowTerm || x + n > dims.x) {
                        bad = true;
                        break;
                    }
                    for (u32 i = 0; i < n; ++i)
                        dst[(u64)(x + i) * bpp] = p[s];
                    ++s;
                    x += n;
                }
            }
            // The packets must use up exactly the bytes that the table states, as the next row
            // starts at rowTerm.
            if (bad || s != rowTerm) {
                LogMsgA(LOG_ERROR, "ImgPsdDecode: PackBits row %u of channel %u does not fit its bytes\n", y, c);
                return 0;
            }
            row = rowTerm;
        }
    }
    return 1;
}

u32 ImgPsdEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    if (levels != 1 || (format != GR_FORMAT_ARGB8888 && format != GR_FORMAT_RGB888 && format != GR_FORMAT_L8 &&
                        format != GR_FORMAT_P8))
        return 0;
    const u32 bpp = ImgFileBytesPerPixel(format);
    const u32 paletteBytes = format == GR_FORMAT_P8 ? PSD_PALETTE_BYTES : 0;
    const u64 pixels = (u64)dims.x * dims.y;
    // 40 is the sum of the 26 header bytes, three 4-byte section lengths and the 2-byte
    // compression field. A palette goes behind the first length, at byte 30, and moves all that
    // follows up by 768 bytes.
    const u64 total = 40 + paletteBytes + pixels * bpp;
    ASSERT(total < 0x80000000u);
    file->SetCount((u32)total);
    u8* out = file->Ptr();
    std::memset(out, 0, 40 + paletteBytes);
    ImgFilePutBe32(out, PSD_SIGNATURE);
    ImgFilePutBe16(out + 4, 1);
    // The bytes per pixel serve as the channel count: 1 for L 8 and P 8, 3 for RGB 888, 4 for ARGB
    // 8888. The probe maps these counts back to the same formats.
    ImgFilePutBe16(out + 12, bpp);
    ImgFilePutBe32(out + 14, dims.y);
    ImgFilePutBe32(out + 18, dims.x);
    ImgFilePutBe16(out + 22, 8);
    ImgFilePutBe16(out + 24, format == GR_FORMAT_L8 ? MODE_GREY : format == GR_FORMAT_P8 ? MODE_INDEXED : MODE_RGB);
    ImgFilePutBe32(out + 26, paletteBytes);
    for (u32 i = 0; paletteBytes && i < 256; ++i) {
        out[30 + i] = (u8)(palette[i] >> 16);
        out[30 + 256 + i] = (u8)(palette[i] >> 8);
        out[30 + 512 + i] = (u8)palette[i];
    }
    // Resource and layer lengths 0, compression raw: already zero.
    u8* planes = out + 40 + paletteBytes;
    // Whole planes follow one another: red, green, blue, then alpha. ChannelByte picks the memory
    // byte for each, as it does in the decoder.
    for (u32 c = 0; c < bpp; ++c) {
        const u8* src = bits[0] + ChannelByte(c, bpp);
        u8* plane = planes + c * pixels;
        for (u64 i = 0; i < pixels; ++i)
            plane[i] = src[i * bpp];
    }
    return 1;
}

u32 ImgRawEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    (void)palette;
    // Paletted formats are refused, as the bare bytes have no place for a palette.
    if (levels != 1 || (ImgFmtClassify(format) & IMG_FMT_PALETTED))
        return 0;
    const u32 size = ImgCalcFormatLevelSize(format, dims, 0);
    file->SetCount(size);
    std::memcpy(file->Ptr(), bits[0], size);
    return 1;
}
