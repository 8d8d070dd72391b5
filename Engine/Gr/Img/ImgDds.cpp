// DDS files: the level data is the image memory byte for byte, so the work
// is in recognising the header, including the DXTA, DXTL and DXTN codes.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

namespace {

constexpr u32 DDS_MAGIC = 0x20534444;  // "DDS "
// Does not count the four bytes of the magic, so with this size the level data starts at byte 128.
constexpr u32 DDS_HEADER_BYTES = 124;
constexpr u32 DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000,
              DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000;
constexpr u32 DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
              DDPF_LUMINANCE = 0x20000, DDPF_BUMPDUDV = 0x80000;
constexpr u32 DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
// The mask for all faces covers six bits, one per cube face.
constexpr u32 DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// Copies `levels` levels from offset; 0 when the data runs out.
u32 CopyLevels(const u8* p, u32 bytes, u64* offset, GR_FORMAT format, const ImgDims& dims, u32 levels,
               u8* const* bits) {
    // Levels lie one after another without padding. The caller's offset moves past each copied
    // level, which lets ImgDdsDecodeCube go on with the next face.
    for (u32 level = 0; level < levels; ++level) {
        const u32 size = ImgCalcFormatLevelSize(format, dims, level);
        // The sum is 64 bits wide and so cannot wrap. The test comes before the copy; on failure
        // the earlier levels are already written and the offset stays at the level that did not
        // fit.
        if (*offset + size > bytes) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ImgDdsDecode: level %u runs past the end of the data\n",
                             level);
            return 0;
        }
        std::memcpy(bits[level], p + *offset, size);
        *offset += size;
    }
    return 1;
}

}  // namespace

// The outputs are written only on success. Data that is too short or has another magic gives 0
// without a log line, while a DDS file that cannot be used is logged as an error.
u32 ImgDdsProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels, u32* kind) {
    const u8* p = (const u8*)data;
    // The length must be tested first: 128 bytes are the magic and a full header, and cover all
    // the fixed offsets read below.
    if (bytes < 128 || ImgFileLe32(p) != DDS_MAGIC)
        return 0;
    const u32 headerBytes = ImgFileLe32(p + 4);
    const u32 flags = ImgFileLe32(p + 8);
    const u32 mipCount = ImgFileLe32(p + 28);
    const u32 pfFlags = ImgFileLe32(p + 80);
    const u32 code = ImgFileLe32(p + 84);
    // A header size of 120 is accepted besides 124 and more; the level data then starts at 124,
    // because the offset is taken from this field. The last condition demands that the
    // four-character code and its flag are both present or both absent.
    if ((headerBytes < DDS_HEADER_BYTES && headerBytes != 120) ||
        (flags & (DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT)) != (DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT) ||
        ((flags & DDSD_MIPMAPCOUNT) && !mipCount) || ImgFileLe32(p + 76) != 32 ||
        !(pfFlags & DDPF_FOURCC) != !code) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ImgDdsProbe: malformed header\n");
        return 0;
    }
    const u32 caps2 = ImgFileLe32(p + 112);
    u32 k = IMG_DDS_KIND_PLAIN;
    // The cube flag is tested first and wins if the volume flag is set as well. Incomplete cubes
    // are refused because ImgDdsDecodeCube reads all the faces.
    if (caps2 & DDSCAPS2_CUBEMAP) {
        if ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ImgDdsProbe: cube map without all six faces\n");
            return 0;
        }
        k = IMG_DDS_KIND_CUBE;
    } else if (caps2 & DDSCAPS2_VOLUME) {
        k = IMG_DDS_KIND_VOLUME;
    }

    // GR_FORMATS stands for no match; a branch that recognises nothing leaves it in place and the
    // test below rejects it.
    GR_FORMAT fmt = GR_FORMATS;
    if (pfFlags & DDPF_FOURCC) {
        // The code table must be in the same order as the eight formats that start at
        // GR_FORMAT_DXT1. ImgDdsEncode uses the same relation in reverse.
        for (u32 f = 0; f < 8; ++f) {
            if (IMG_FILE_DXT_CODES[f] == code)
                fmt = (GR_FORMAT)(GR_FORMAT_DXT1 + f);
        }
    } else if (pfFlags & DDPF_BUMPDUDV) {
        // The one signed layout accepted is 16 bits with the first channel in the low byte and the
        // second in the high byte.
        if (ImgFileLe32(p + 88) == 16 && ImgFileLe32(p + 92) == 0xFF && ImgFileLe32(p + 96) == 0xFF00)
            fmt = GR_FORMAT_VU88;
    } else {
        // Masks that do not apply to the kind of format are set to 0, so leftover values in those
        // header fields cannot spoil the match. Luminance has its mask in the red field.
        const bool alphaOnly = pfFlags & DDPF_ALPHA, luminance = pfFlags & DDPF_LUMINANCE;
        ImgFmtMasks masks;
        masks.blue = (alphaOnly || luminance) ? 0 : ImgFileLe32(p + 100);
        masks.green = (alphaOnly || luminance) ? 0 : ImgFileLe32(p + 96);
        masks.red = alphaOnly ? 0 : ImgFileLe32(p + 92);
        masks.alpha = (pfFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? ImgFileLe32(p + 104) : 0;
        fmt = ImgFmtFromMasks(masks, luminance);
    }
    // Paletted formats are refused as well, since ImgDdsDecode delivers no palette.
    if (fmt >= GR_FORMATS || (ImgFmtClassify(fmt) & IMG_FMT_PALETTED)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ImgDdsProbe: unsupported pixel format\n");
        return 0;
    }
    // The file stores the height before the width, so x comes from the later offset.
    const ImgDims d = {ImgFileLe32(p + 16), ImgFileLe32(p + 12)};
    if (!ImgFileCheckDims(fmt, d, bytes)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ImgDdsProbe: image of %ux%u in %u bytes outside the limits\n",
                         d.x, d.y, bytes);
        return 0;
    }
    // The largest level count, within the chain of the dims, whose levels fit.
    u32 n = (flags & DDSD_MIPMAPCOUNT) ? mipCount : 1;
    // Bounding the count by the chain also limits the loop below when the header claims a huge
    // number of levels.
    const u32 chain = ImgCalcLevelCount(d);
    if (n > chain)
        n = chain;
    // Uses the header size from the file, widened first; a size beyond the end of the data leaves
    // no room for a level and ends in the error below.
    u64 fit = (u64)headerBytes + 4;
    u32 count = 0;
    // A truncated file yields fewer levels instead of failing. With levels of 64, 16 and 4 bytes
    // and 82 bytes of data, the count is 2. The sum covers a single chain; for a cube, CopyLevels
    // checks the later faces.
    while (count < n && fit + ImgFileLevelBytes(fmt, d, count) <= bytes)
        fit += ImgFileLevelBytes(fmt, d, count++);
    if (!count) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ImgDdsProbe: the data does not hold the first level\n");
        return 0;
    }
    *format = fmt;
    *dims = d;
    *levels = count;
    *kind = k;
    return 1;
}

// Expects data that ImgDdsProbe has accepted, with the format, dims and levels it returned, as the
// header is not checked again. bits needs a buffer for each level, and palette must be null.
u32 ImgDdsDecode(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels, u8* const* bits,
                 u32* palette) {
    ASSERT(!palette);
    u64 offset = (u64)ImgFileLe32((const u8*)data + 4) + 4;
    return CopyLevels((const u8*)data, bytes, &offset, format, dims, levels, bits);
}

u32 ImgDdsDecodeCube(const void* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels,
                     u8* const* const faces[IMG_CUBE_FACES]) {
    // One offset runs through the whole file: all levels of a face come before the first level of
    // the next. If a face fails, those before it have already been filled.
    u64 offset = (u64)ImgFileLe32((const u8*)data + 4) + 4;
    for (u32 face = 0; face < IMG_CUBE_FACES; ++face) {
        if (!CopyLevels((const u8*)data, bytes, &offset, format, dims, levels, faces[face]))
            return 0;
    }
    return 1;
}

// Writes a plain image, without cube or volume flags. A paletted format or zero levels gives 0 and
// leaves the file object untouched.
u32 ImgDdsEncode(const u8* const* bits, const u32* palette, GR_FORMAT format, const ImgDims& dims, u32 levels,
                 ImgFileData* file) {
    (void)palette;
    const u32 classes = ImgFmtClassify(format);
    if ((classes & IMG_FMT_PALETTED) || !levels)
        return 0;
    // Summed in 64 bits so that the assertion sees the true size before it is narrowed for
    // SetCount.
    u64 total = 4 + DDS_HEADER_BYTES;
    for (u32 level = 0; level < levels; ++level)
        total += ImgCalcFormatLevelSize(format, dims, level);
    ASSERT(total < 0x80000000u);
    file->SetCount((u32)total);
    u8* out = file->Ptr();
    // Fields that are not set below must read as zero, among them the cube and volume flags and,
    // for uncompressed formats, the four-character code that the probe compares with its flag.
    std::memset(out, 0, 4 + DDS_HEADER_BYTES);
    ImgFilePutLe32(out, DDS_MAGIC);
    ImgFilePutLe32(out + 4, DDS_HEADER_BYTES);
    u32 flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    u32 caps = DDSCAPS_TEXTURE;
    const u32 bitCount = ImgFmtGetBitCount(format);
    // The field at offset 20 has two meanings, told apart by the flag: the size of the whole top
    // level for compressed formats, the bytes of one row for the others. 100 texels of 24 bits
    // give 300.
    if (classes & IMG_FMT_COMPRESSED) {
        flags |= DDSD_LINEARSIZE;
        ImgFilePutLe32(out + 20, ImgCalcFormatLevelSize(format, dims, 0));
    } else {
        flags |= DDSD_PITCH;
        ImgFilePutLe32(out + 20, (u32)((u64)dims.x * bitCount / 8));
    }
    // With a single level the count and its flag stay unset, which ImgDdsProbe reads as one level.
    if (levels > 1) {
        flags |= DDSD_MIPMAPCOUNT;
        caps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        ImgFilePutLe32(out + 28, levels);
    }
    ImgFilePutLe32(out + 8, flags);
    ImgFilePutLe32(out + 12, dims.y);
    ImgFilePutLe32(out + 16, dims.x);
    ImgFilePutLe32(out + 76, 32);
    if (classes & IMG_FMT_COMPRESSED) {
        // Guards the table lookup below, whose index is the distance from GR_FORMAT_DXT1.
        if (format < GR_FORMAT_DXT1 || format > GR_FORMAT_DXTN)
            ErrFatal("No valid case for switch variable 'format'", __FILE__, __LINE__);
        ImgFilePutLe32(out + 80, DDPF_FOURCC);
        ImgFilePutLe32(out + 84, IMG_FILE_DXT_CODES[format - GR_FORMAT_DXT1]);
    } else {
        u32 pfFlags;
        // The order matters: signed formats are picked out first, then those with alpha alone. The
        // rest combine their flags, so luminance with alpha gives DDPF_LUMINANCE and
        // DDPF_ALPHAPIXELS together.
        if (classes & IMG_FMT_SIGNED)
            pfFlags = DDPF_BUMPDUDV;
        else if ((classes & IMG_FMT_ALPHA) && !(classes & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)))
            pfFlags = DDPF_ALPHA;
        else
            pfFlags = ((classes & IMG_FMT_COLOR) ? DDPF_RGB : 0) | ((classes & IMG_FMT_LUMINANCE) ? DDPF_LUMINANCE : 0) |
                      ((classes & IMG_FMT_ALPHA) ? DDPF_ALPHAPIXELS : 0);
        ImgFmtMasks masks;
        ImgFmtGetMasks(&masks, format);
        ImgFilePutLe32(out + 80, pfFlags);
        ImgFilePutLe32(out + 88, bitCount);
        ImgFilePutLe32(out + 92, masks.red);
        ImgFilePutLe32(out + 96, masks.green);
        ImgFilePutLe32(out + 100, masks.blue);
        ImgFilePutLe32(out + 104, masks.alpha);
    }
    ImgFilePutLe32(out + 108, caps);
    u64 offset = 4 + DDS_HEADER_BYTES;
    // The sizes come from the same call as the total, so the levels fill the file exactly. Each
    // bits[level] must hold at least that many bytes.
    for (u32 level = 0; level < levels; ++level) {
        const u32 size = ImgCalcFormatLevelSize(format, dims, level);
        std::memcpy(out + offset, bits[level], size);
        offset += size;
    }
    return 1;
}
