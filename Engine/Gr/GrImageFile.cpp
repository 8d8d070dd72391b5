// Image files: decoding by probing the readers in a fixed order, loading,
// and encoding into the format that the file name's extension names.
#include <cstring>

#include "Base/Os/OsPath.h"
#include "Engine/Gr/Private/GrImage.h"

namespace {

using ProbeFn = u32 (*)(const void*, u32, GR_FORMAT*, ImgDims*, u32*);
using DecodeFn = u32 (*)(const void*, u32, GR_FORMAT, const ImgDims&, u32, u8* const*, u32*);
using EncodeFn = u32 (*)(const u8* const*, const u32*, GR_FORMAT, const ImgDims&, u32, ImgFileData*);

// Fits the probe to ProbeFn by dropping the DDS kind, so the reader table does not look at it.
// GrImageDecodeCube calls ImgDdsProbe itself because it needs the kind.
u32 DdsProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    u32 kind;
    return ImgDdsProbe(data, bytes, format, dims, levels, &kind);
}

// A pair belongs together: decode is given the format, dimensions and level count that the same
// entry's probe reported.
struct Reader {
    ProbeFn probe;
    DecodeFn decode;
};

// The order decides for data that two probes would take.
constexpr Reader kReaders[] = {
    {ImgQtexProbe, ImgQtexDecode}, {DdsProbe, ImgDdsDecode}, {ImgBmpProbe, ImgBmpDecode},
    {ImgDcxProbe, ImgDcxDecode},   {ImgPcxProbe, ImgPcxDecode}, {ImgPsdProbe, ImgPsdDecode},
    {ImgTgaProbe, ImgTgaDecode},
};

// A model's UI image record (a model file's streams 1 and 12) wraps an image
// file: {u32 1, reserved, u32 1, offset of the image from the record's start}.
// No image format starts so (a TGA would have no image), so the image inside
// is read in its place.
enum : u32 { UI_IMAGE_HEADER_BYTES = 16, UI_IMAGE_MARK = 1 };

// Builds the value byte by byte, so p needs no alignment and the host's byte order does not
// matter: hex bytes 10 01 00 00 read as 0x110. Four bytes must be readable at p.
u32 Le32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

void UnwrapUiImage(const void** data, u32* bytes) {
    const u8* p = static_cast<const u8*>(*data);
    // The size test comes first because it makes the reads up to byte 15 valid.
    if (*bytes <= UI_IMAGE_HEADER_BYTES || Le32(p) != UI_IMAGE_MARK || Le32(p + 8) != UI_IMAGE_MARK)
        return;
    const u32 offset = Le32(p + 12);
    // Past this test the image starts after the header and holds at least one byte, so the
    // subtraction cannot wrap. With 1016 bytes and offset 16, 1000 bytes remain.
    if (offset < UI_IMAGE_HEADER_BYTES || offset >= *bytes)
        return;
    *data = p + offset;
    *bytes -= offset;
}

struct Writer {
    const wchar* type;
    EncodeFn encode;
};

constexpr Writer kWriters[] = {
    {u"qtex", ImgQtexEncode}, {u"qttx", ImgQttxEncode}, {u"bmp", ImgBmpEncode}, {u"dcx", ImgDcxEncode},
    {u"dds", ImgDdsEncode},   {u"jpg", ImgJpegEncode},  {u"pcx", ImgPcxEncode}, {u"psd", ImgPsdEncode},
    {u"raw", ImgRawEncode},   {u"rle", ImgBmpEncodeRle}, {u"tga", ImgTgaEncode},
};

// Encoders append; a screenshot-sized file grows in few steps.
constexpr u32 FILE_DATA_GROWTH = 0x10000;

EncodeFn FindWriter(const wchar* fileName) {
    const wchar* type = PathGetExtension(fileName);
    // A name without an extension is taken as the type itself, so "tga", ".tga" and "shot.tga" all
    // find the same writer.
    if (!*type)
        type = fileName;
    if (*type == u'.')
        ++type;
    for (const Writer& writer : kWriters) {
        if (!StrCmpI(type, writer.type))
            return writer.encode;
    }
    return nullptr;
}

// The caller's optional results, each of which may be null. Holding them together lets a decoder
// clear them all first and fill them only on success.
struct DecodeOutputs {
    void** bits;
    void** palette;
    GR_FORMAT* format;
    u32* dims;
    u32* levels;

    void Set(void* b, void* p, GR_FORMAT f, const ImgDims& d, u32 l) const {
        if (bits)
            *bits = b;
        if (palette)
            *palette = p;
        if (format)
            *format = f;
        if (dims) {
            dims[0] = d.x;
            dims[1] = d.y;
        }
        if (levels)
            *levels = l;
    }
    void Clear() const { Set(nullptr, nullptr, GR_FORMATS, {0, 0}, 0); }
};

// Converts a decoded P 8 image into the true-colour format its palette
// needs; frees the paletted image. Null when only the format is wanted.
ImgBits Depalettize(ImgBits paletted, const u32* palette, const ImgDims& dims, u32 levels, bool wantBits,
                    GR_FORMAT* format) {
    *format = ImgPalHasAlpha(palette) ? GR_FORMAT_ARGB8888 : GR_FORMAT_RGB888;
    ImgBits bits = nullptr;
    if (wantBits) {
        bits = ImgMemAlloc(*format, dims, 0, nullptr);
        GrImageBltChain(bits, nullptr, *format, paletted, palette, GR_FORMAT_P8, dims, levels, 0, "Depalettize()");
    }
    // The blit has finished reading the paletted image by now. The palette came with that
    // allocation, and GrImageDecode drops its pointer after this call.
    MemFree(paletted);
    return bits;
}

void LogNotDecoded(const wchar* fileName) {
    if (const u32 fileId = ExtractArchiveFileId(fileName, nullptr))
        LogMsg(LOG_ERROR, u"GrImageLoad: file %#08x is not an image that can be read", fileId);
    else
        LogMsg(LOG_ERROR, u"GrImageLoad: '%s' is not an image that can be read", fileName);
}

}  // namespace

u32 GrImageDecode(u32 bytes, const void* data, void** bitsOut, void** paletteOut, GR_FORMAT* formatOut,
                  u32 dimsOut[2], u32* levelsOut) {
    const DecodeOutputs out = {bitsOut, paletteOut, formatOut, dimsOut, levelsOut};
    // Cleared before the first return, so a failure leaves null pointers, zero sizes and
    // GR_FORMATS, which is one past the valid formats.
    out.Clear();
    ASSERTMSG(bitsOut || !paletteOut, "bits || !palette");
    if (!data || !bytes)
        return 0;
    UnwrapUiImage(&data, &bytes);
    const Reader* reader = nullptr;
    GR_FORMAT format = GR_FORMATS;
    ImgDims dims = {0, 0};
    u32 levels = 0;
    for (const Reader& r : kReaders) {
        if (r.probe(data, bytes, &format, &dims, &levels)) {
            reader = &r;
            break;
        }
    }
    if (!reader)
        return 0;
    const bool paletted = ImgFmtClassify(format) & IMG_FMT_PALETTED;
    ImgBits bits = nullptr;
    u32* palette = nullptr;
    // A true-colour image is not decoded when only its facts are wanted; the probe's answer
    // stands. A paletted one is decoded if the format is asked for, since its palette decides
    // between ARGB8888 and RGB888.
    if (bitsOut || (formatOut && paletted)) {
        bits = ImgMemAlloc(format, dims, 0, &palette);
        // The reader has logged what is wrong; a damaged image is no image.
        if (!reader->decode(data, bytes, format, dims, levels, bits, palette)) {
            MemFree(bits);
            return 0;
        }
        // A caller that gives no place for a palette receives true colour; one that gives a place
        // keeps the paletted image.
        if (paletted && !paletteOut) {
            bits = Depalettize(bits, palette, dims, levels, bitsOut != nullptr, &format);
            palette = nullptr;
        }
    }
    // bits is non-null here only when bitsOut takes it over, as Depalettize frees the image and
    // returns null if just the format is wanted.
    out.Set(bits, palette, format, dims, levels);
    return 1;
}

u32 GrImageLoad(const wchar* fileName, void** bits, void** palette, GR_FORMAT* format, u32 dims[2], u32* levels) {
    const DecodeOutputs out = {bits, palette, format, dims, levels};
    // GrImageDecode clears the outputs too, but a file that does not open or is empty never
    // reaches it.
    out.Clear();
    ASSERTMSG(bits || !palette, "bits || !palette");
    HFile file = FileOpen(fileName, FILE_OPEN_READ, nullptr);
    if (!file)
        return 0;
    u32 bytes = 0;
    const void* data = FileLockData(file, &bytes);
    u32 result = 0;
    if (bytes) {
        result = GrImageDecode(bytes, data, bits, palette, format, dims, levels);
        if (!result)
            LogNotDecoded(fileName);
    }
    // The decoder reads the locked data in place, so the unlock waits until it is done and comes
    // before the close.
    FileUnlockData(file, data);
    HandleClose(file);
    return result;
}

u32 GrImageDecodeCube(u32 bytes, const void* data, void** facesOut, GR_FORMAT* formatOut, u32 dimsOut[2],
                      u32* levelsOut) {
    const DecodeOutputs out = {facesOut, nullptr, formatOut, dimsOut, levelsOut};
    out.Clear();
    if (!data || !bytes)
        return 0;
    GR_FORMAT format;
    ImgDims dims;
    u32 levels, kind;
    // Only a cube is taken; a DDS of another kind returns 0 with the outputs cleared.
    if (!ImgDdsProbe(data, bytes, &format, &dims, &levels, &kind) || kind != IMG_DDS_KIND_CUBE)
        return 0;
    ImgBits* faces = nullptr;
    if (facesOut) {
        faces = ImgMemAllocCube(format, dims, 0);
        if (!ImgDdsDecodeCube(data, bytes, format, dims, levels, faces)) {
            MemFree(faces);
            return 0;
        }
    }
    out.Set(faces, nullptr, format, dims, levels);
    return 1;
}

u32 GrImageDecodeQtex(u32 bytes, const void* data, QtexRebuildState** state, TGrowArray<u8>* out) {
    u32 magic = 0;
    // The magic takes 4 bytes, so shorter data is refused before the copy. memcpy reads it from an
    // address of any alignment.
    if (!data || bytes <= 3)
        return 0;
    std::memcpy(&magic, data, sizeof(magic));
    if (magic != QTEX_MAGIC)
        return 0;
    return ImgQtexRebuild(bytes, data, out, state);
}

u32 ImageExpandQtex(u32 bytes, const void* data, TGrowArray<u8>* expanded, void** state) {
    // *state is read here, so it must hold a value before the call. Whatever the rebuild leaves in
    // holder goes back to the caller, on failure too; a null state runs without one.
    auto* holder = state ? static_cast<QtexRebuildState*>(*state) : nullptr;
    const u32 result = GrImageDecodeQtex(bytes, data, state ? &holder : nullptr, expanded);
    if (state)
        *state = holder;
    return result;
}

u32 GrImageEncode(TGrowArray<u8>* fileData, const wchar* fileName, const void* bits, const void* palette,
                  GR_FORMAT format, const u32 dims[2], u32 levels) {
    ASSERT(fileData);
    ASSERT(palette || !(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    const ImgDims d = GrImageToDims(dims);
    levels = GrImageResolveLevels(d, levels);
    // Looked up before the array is touched, so a name without a known writer returns 0 and leaves
    // the old contents.
    const EncodeFn encode = FindWriter(fileName);
    if (!encode)
        return 0;
    fileData->SetCount(0);
    fileData->SetChunk(FILE_DATA_GROWTH);
    return encode((const u8* const*)bits, (const u32*)palette, format, d, levels, fileData);
}

u32 GrImageSaveFile(const wchar* fileName, const void* bits, const void* palette, GR_FORMAT format,
                    const u32 dims[2], u32 levels) {
    ImgFileData fileData;
    // Encoding comes before the open for writing, so an image that cannot be encoded leaves a file
    // already on disk alone.
    if (!GrImageEncode(&fileData, fileName, bits, palette, format, dims, levels))
        return 0;
    HFile file = FileOpen(fileName, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return 0;
    FileWrite(file, fileData.Ptr(), fileData.Count());
    HandleClose(file);
    return 1;
}

bool GrImageSave(const wchar* path, const void* bits, const void* palette, GR_FORMAT format, const u32 dims[2],
                 u32 levels) {
    return GrImageSaveFile(path, bits, palette, format, dims, levels) != 0;
}
