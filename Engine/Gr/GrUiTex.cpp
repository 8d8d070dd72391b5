// Textures of user-interface pictures: streams of an archive file, or an
// image inside a model's chunk file on disk. The chunk file is outside input:
// its picture chunk is checked whole before any offset in it is followed.
#include "Base/Services/SvcRiff.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrMatData.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

enum : u32 {
    UI_TEX_STREAM_COLOUR = 1,
    UI_TEX_STREAM_SECOND = 12,
    // Chunk-file types of model files, the only ones that hold a picture.
    UI_TEX_RIFF_MODEL = 2,
    UI_TEX_RIFF_MODEL_5 = 5,
    UI_TEX_CHUNK = 4003,
    // {u32 1, u32 unused, u32 1, u32 image offset from the chunk start}
    UI_TEX_HEADER_BYTES = 16,
    UI_TEX_FIRST_AT = 0,
    UI_TEX_THIRD_AT = 8,
    UI_TEX_IMAGE_OFFSET_AT = 12,
    UI_TEX_HEADER_MARK = 1,
};

HGrTexture LoadStream(u32 fileId, u32 stream, u32 flags) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdStreamToPath(fileId, stream, name);
    return FileExistsPath(nullptr, name) ? GrTextureCreateFromFile(name, flags) : nullptr;
}

// The image's texture, or the placeholder when the bytes make none.
HGrTexture DecodeImage(const wchar* path, u32 bytes, const u8* image, u32 flags) {
    void* bits = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {0, 0};
    u32 levels = 0;
    if (GrImageDecode(bytes, image, &bits, nullptr, &format, dims, &levels) && bits && levels) {
        if (const wchar* error = IGrTextureDimsError(0, dims)) {
            LogMsg(LOG_ERROR, error, path);
        } else {
            return GrTextureCreate(bits, format, dims, levels, flags | GR_TEXTURE_TRANSFER_OWNERSHIP);
        }
    } else {
        LogMsg(LOG_ERROR, u"UI texture '%s' image unrecognized", path);
    }
    if (bits)
        GrImageFree(bits);
    return MdlTexCreateWhiteTexture(GR_TEXTURE_ENABLE_MODIFICATION);
}

// The picture chunk's image bytes; null when the chunk is malformed.
const u8* FindImage(const u8* chunk, u32 chunkBytes, u32* imageBytes) {
    if (chunkBytes < UI_TEX_HEADER_BYTES || GrMatLe32(chunk + UI_TEX_FIRST_AT) != UI_TEX_HEADER_MARK ||
        GrMatLe32(chunk + UI_TEX_THIRD_AT) != UI_TEX_HEADER_MARK)
        return nullptr;
    const u32 offset = GrMatLe32(chunk + UI_TEX_IMAGE_OFFSET_AT);
    if (offset < UI_TEX_HEADER_BYTES || offset > chunkBytes)
        return nullptr;
    *imageBytes = chunkBytes - offset;
    return chunk + offset;
}

HGrTexture LoadFromChunkFile(const wchar* path, u32 bytes, const void* data, u32 flags) {
    const u32 type = RiffGetType(bytes, data);
    if (type != UI_TEX_RIFF_MODEL && type != UI_TEX_RIFF_MODEL_5) {
        LogMsg(LOG_ERROR, u"UI texture '%s' is no model chunk file (type %u)", path, type);
        return nullptr;
    }
    // The file's locked data outlives the chunk file, so it is not copied.
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY | RIFF_CREATE_WRITE, bytes, data);
    if (!riff)
        return nullptr;
    HGrTexture texture = nullptr;
    u32 chunkBytes = 0;
    if (const auto* chunk = static_cast<const u8*>(RiffChunkLock(riff, UI_TEX_CHUNK, &chunkBytes))) {
        u32 imageBytes = 0;
        if (const u8* image = FindImage(chunk, chunkBytes, &imageBytes))
            texture = DecodeImage(path, imageBytes, image, flags);
        else
            LogMsg(LOG_ERROR, u"UI texture '%s' picture chunk malformed (%u bytes)", path, chunkBytes);
        RiffChunkUnlock(riff, UI_TEX_CHUNK);
    } else {
        LogMsg(LOG_ERROR, u"UI texture '%s' has no picture chunk", path);
    }
    HandleClose(riff);
    return texture;
}

HGrTexture LoadFromDisk(const wchar* path, u32 flags) {
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file) {
        LogMsg(LOG_ERROR, u"UI texture '%s' file not found", path);
        return nullptr;
    }
    u32 bytes = 0;
    HGrTexture texture = nullptr;
    if (const void* data = FileLockData(file, &bytes)) {
        texture = LoadFromChunkFile(path, bytes, data, flags);
        FileUnlockData(file, data);
    }
    HandleClose(file);
    return texture;
}

}  // namespace

void LoadUiTextureFiles(const wchar* path, HGrTexture* colour, u32 colourFlags, HGrTexture* second,
                        u32 secondFlags) {
    ASSERT(path);
    if (colour)
        *colour = nullptr;
    if (second)
        *second = nullptr;
    if (const u32 fileId = ExtractArchiveFileId(path, nullptr)) {
        // A model's picture may still be packed inside the model file.
        if (!FileIdExists(nullptr, fileId, UI_TEX_STREAM_COLOUR) && !IMdlDecompUnpackUiImpostor(fileId))
            return;
        if (colour)
            *colour = LoadStream(fileId, UI_TEX_STREAM_COLOUR, colourFlags);
        if (second)
            *second = LoadStream(fileId, UI_TEX_STREAM_SECOND, secondFlags);
        return;
    }
    if (colour)
        *colour = LoadFromDisk(path, colourFlags);
}
