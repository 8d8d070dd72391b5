// Texture files: shared by name in a table per texture kind, read in the
// background by the file layer and decoded a little each frame, or at once
// when something needs the texture.
#include "Engine/Gr/Private/GrImage.h"
#include "Engine/Gr/Private/GrTexture.h"

enum : u32 {
    GR_TEXTURE_POLL_FRAMES = 10,      // a pending file is looked at every this many frames
    GR_TEXTURE_FRAME_BYTES = 0x10000,  // file data decoded per frame, one file at least
    // The image library converts chains of at most this many levels at once.
    GR_TEXTURE_MAX_LEVELS = MAX_LEVEL_COUNT - 1,
};

struct GrTextureFileTable {
    explicit GrTextureFileTable(u32 isCube) : cube(isCube) {}

    HASH_DECLARE(CIGrTextureFile, CIGrTextureFile, m_hashLink) table;
    TListDecl<CIGrTextureFile, LINK_OFFSET(CIGrTextureFile, m_loadLink)> loadList;
    u32 frame = 0;
    const u32 cube;
};

namespace {

struct Messages {
    const wchar* notFound;
    const wchar* unrecognized;
    const wchar* tooLarge;
};
const Messages kMessages[2] = {
    {u"Texture '%s' file not found", u"Texture '%s' format unrecognized", u"Texture '%s' dimensions too large"},
    {u"Cube texture '%s' file not found", u"Cube texture '%s' format unrecognized",
     u"Cube texture '%s' dimensions too large"},
};

// Logs the message with the file's name and shows the placeholder.
void FailFile(CIGrTextureFile* file, const wchar* message) {
    const GrTextureFileName name(file->m_name);
    LogMsg(LOG_ERROR, message, name.text);
    if (file->m_table->cube)
        IGrTextureCubeFail(static_cast<CIGrTextureCubeData*>(file->m_data));
    else
        IGrTexture2dFail(static_cast<CIGrTexture2dData*>(file->m_data));
}

// Decoded contents become the data's bits.
void TakeBits(CIGrTextureFile* file, void* bits, GR_FORMAT format, const u32 dims[2], u32 levels) {
    // A file's own layout may be refused for adoption (fewer levels kept than
    // it holds); the bits are then copied and freed.
    if (file->m_table->cube)
        IGrTextureCubeSetBits(static_cast<CIGrTextureCubeData*>(file->m_data), bits, format, dims, levels, levels, 1,
                              nullptr);
    else
        IGrTextureSetBits(static_cast<CIGrTexture2dData*>(file->m_data), bits, format, dims, levels, levels, 1,
                          nullptr);
}

}  // namespace

const wchar* IGrTextureDimsError(u32 cube, const u32 dims[2]) {
    const wchar* error =
        cube ? CIGrTextureCubeData::CheckDimsError(dims) : CIGrTexture2dData::CheckDimsError(dims);
    if (!error && ImgCalcLevelCount({dims[0], dims[1]}) > GR_TEXTURE_MAX_LEVELS)
        error = kMessages[cube].tooLarge;
    return error;
}

GrTextureFileName::GrTextureFileName(const wchar* name) : text(name) {
    if (const u32 fileId = ExtractArchiveFileId(name, nullptr)) {
        StrPrintf(idText, sizeof idText / sizeof idText[0], u"%#08x", fileId);
        text = idText;
    }
}

GrTextureFileTable* IGrTextureFiles(u32 cube) {
    static GrTextureFileTable s_tables[2] = {GrTextureFileTable(0), GrTextureFileTable(1)};
    return &s_tables[cube ? 1 : 0];
}

CIGrTextureFile::CIGrTextureFile(GrTextureFileTable* table, const wchar* name, u32 mipKey, CIGrTextureData* data)
    : m_table(table), m_name(StrDup(name)), m_mipKey(mipKey), m_lastPolled(table->frame), m_data(data) {}

CIGrTextureFile::~CIGrTextureFile() {
    if (m_openFile)
        HandleClose(m_openFile);
    if (m_hashLink.m_fullLink.IsLinked())
        m_table->table.Remove(this);
    m_loadLink.Unlink();
    MemFree(m_name);
}

CIGrTextureFile* IGrTextureFileFind(GrTextureFileTable* table, const wchar* name, u32 mipKey) {
    return table->table.Find({name, mipKey});
}

CIGrTextureFile* IGrTextureFileAdd(GrTextureFileTable* table, const wchar* name, u32 mipKey, CIGrTextureData* data) {
    auto* file = new CIGrTextureFile(table, name, mipKey, data);
    table->table.Add(file, CIGrTextureFile::Hash({name, mipKey}));
    table->loadList.Link(file);
    return file;
}

void IGrTextureFileUnshare(CIGrTextureFile* file) {
    file->m_table->table.Remove(file);
}

void IGrTextureFileQueue(CIGrTextureFile* file) {
    file->m_table->loadList.Link(file);
}

u32 IGrTextureFileLoadStep(CIGrTextureFile* file, u32 blocking, u32* bytesCounter) {
    if (!file->m_loadLink.IsLinked())
        return 1;
    const u32 cube = file->m_table->cube;
    if (!file->m_openFile) {
        file->m_openFile = FileOpen(file->m_name, FILE_OPEN_READ, nullptr);
        if (!file->m_openFile) {
            // An archive file may still arrive from the download.
            if (ExtractArchiveFileId(file->m_name, nullptr))
                return 1;
            file->m_loadLink.Unlink();
            FailFile(file, kMessages[cube].notFound);
            return 0;
        }
        file->m_table->loadList.Link(file);
    }
    if (!blocking && !FileIsLoaded(file->m_openFile))
        return 1;
    u32 bytes = 0;
    const void* contents = FileLockData(file->m_openFile, &bytes);
    if (bytesCounter)
        *bytesCounter += bytes;
    void* bits = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {0, 0};
    u32 levels = 0;
    const u32 result = cube ? GrImageDecodeCube(bytes, contents, &bits, &format, dims, &levels)
                            : GrImageDecode(bytes, contents, &bits, nullptr, &format, dims, &levels);
    ASSERTMSG(result == (bits != nullptr), "result == (bits != NULL)");
    FileUnlockData(file->m_openFile, contents);
    HandleClose(file->m_openFile);
    file->m_openFile = nullptr;
    file->m_loadLink.Unlink();
    const wchar* error = result ? IGrTextureDimsError(cube, dims) : kMessages[cube].unrecognized;
    if (!error) {
        TakeBits(file, bits, format, dims, levels);
        return 1;
    }
    MemFree(bits);
    FailFile(file, error);
    return 1;
}

void IGrTextureFileAttach(CIGrTextureFile* file) {
    CIGrTextureData* data = file->m_data;
    if (!IGrTextureFileLoadStep(file, 0, nullptr)) {
        delete file;
        return;
    }
    ASSERTMSG(!data->m_file, "!m_file");
    data->m_file = file;
}

void IGrTextureFilePump(GrTextureFileTable* table) {
    ++table->frame;
    u32 bytes = 0;
    while (CIGrTextureFile* file = table->loadList.Head()) {
        if (table->frame - file->m_lastPolled < GR_TEXTURE_POLL_FRAMES)
            break;
        file->m_lastPolled = table->frame;
        table->loadList.Link(file);
        // A file that went away since it was queued again leaves the
        // placeholder in its data, as a missing file does at creation.
        IGrTextureFileLoadStep(file, 0, &bytes);
        if (bytes >= GR_TEXTURE_FRAME_BYTES)
            break;
    }
}

void IGrTexturePump() {
    IGrTextureFilePump(IGrTextureFiles(0));
    IGrTexturePumpMods();
}

void IGrTextureCubePump() {
    IGrTextureFilePump(IGrTextureFiles(1));
}

HGrTexture GrTextureCreateFromFile(const wchar* fileName, u32 flags) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(fileName, "filename");
    ASSERTMSG(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP), "!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP)");
    GrTextureFileTable* table = IGrTextureFiles(0);
    const u32 mipKey = (flags & GR_TEXTURE_SINGLE_LEVEL) ? 0 : 1;
    const u32 modify = (flags & GR_TEXTURE_ENABLE_MODIFICATION) ? 1 : 0;
    CIGrTextureFile* file = IGrTextureFileFind(table, fileName, mipKey);
    CIGrTexture2dData* data;
    CIGrTextureFile* added = nullptr;
    if (file) {
        data = static_cast<CIGrTexture2dData*>(file->m_data);
        // A reader of the bits keeps them in the front end from now on.
        if ((data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE) && (flags & (GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_BLIT_SOURCE))) {
            if (data->m_valid && !data->m_bits)
                data->Reload(0);
            data->m_flags &= ~DDI_TEXTURE_TRANSFER_DEVICE;
        }
        data->m_flags |= IGrTextureNormalizeFlags(flags);
    } else {
        data = new CIGrTexture2dData(flags);
        added = IGrTextureFileAdd(table, fileName, mipKey, data);
    }
    CIGrTexture* texture = (modify || !data->m_readOnlyTexture) ? IGrTextureCreateObject(data, !modify)
                                                                : data->m_readOnlyTexture;
    HGrTexture handle = HandleCreate(texture, "HGrTexture", GR_KEY_TEXTURE, nullptr, nullptr);
    if (added)
        IGrTextureFileAttach(added);
    return handle;
}
