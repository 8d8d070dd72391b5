// Textures inside the front end: the texture object behind a handle, the data
// objects that hold the pixels (2D and cube), the table of texture files
// shared by name, and the hooks into the queued texture operations.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Img/Img.h"

class CIGrTexture;
class CIGrTextureData;
class CIGrTexture2dData;
class CIGrTextureFile;
class CIGrTextureMod;  // a queued texture operation

using FGrTextureDestroy = void (*)(CIGrTexture* texture, void* data);

// What a handle refers to: one owner of a data object. Handles of read-only
// textures share one object; each handle that may modify gets its own.
class CIGrTexture : public CHandleObject {
public:
    ~CIGrTexture() override;

    CIGrTextureData* m_data = nullptr;
    FGrTextureDestroy m_destroyCallback = nullptr;
    void* m_callbackData = nullptr;
};

// The common interface of 2D and cube data; an id object of DDI_ID_TEXTURE.
// Counted references: every owning texture object, every queued operation
// reading it and the running operation pump.
class CIGrTextureData : public CIGrIdObject {
public:
    CIGrTextureData();
    ~CIGrTextureData() override;

    void AddRef() { m_refCount.fetch_add(1); }
    // The last reference deletes the data.
    void Release();

    virtual void AddOwner(CIGrTexture* texture, u32 readOnly);
    virtual void RemoveOwner(CIGrTexture* texture) = 0;
    virtual void ReleaseBits() = 0;
    virtual CIGrTextureData* Duplicate(u32 flags) = 0;
    virtual void Update() = 0;
    virtual void GetInfo(u32 dims[2], u32* levels, u32* flags) = 0;
    u32 GetFlags() const { return m_flags; }
    virtual GR_FORMAT GetFormat() = 0;
    virtual u32 GetType() const = 0;
    virtual u32 IsReady() const = 0;
    virtual u32 Unshare() = 0;
    virtual u32 Save(const wchar* fileName) = 0;

    bool IsRenderTarget() const { return (m_flags & DDI_TEXTURE_RENDER_TARGET) != 0; }

    u8** m_bits = nullptr;  // 2D: level pointers; cube: six face pointers
    u32 m_dims[2] = {0, 0};
    CIGrTextureFile* m_file = nullptr;
    u32 m_flags = 0;
    GR_FORMAT m_format = GR_FORMATS;
    u32 m_levels = 0;
    u32 m_ownerCount = 0;
    CIGrTexture* m_readOnlyTexture = nullptr;
    u32 m_ready = 0;
    u32 m_changed = 0;  // a whole-texture change no back end has re-read yet
    u32 m_valid = 1;    // 0 once the file failed and the placeholder went in
};

// Texture flags after the creation-only bit is dropped and the implied ones added.
u32 IGrTextureNormalizeFlags(u32 flags);
// The levels data of these flags keeps: requested with GR_TEXTURE_FORCE_MIP_LEVELS,
// else one or the full chain; no more than provided (nonzero: the levels of
// the given bits) when the missing ones cannot be filtered.
u32 IGrTextureLevelCount(u32 flags, GR_FORMAT format, const ImgDims& dims, u32 provided, u32 requested);

class CIGrTexture2dData : public CIGrTextureData {
public:
    explicit CIGrTexture2dData(u32 flags);
    ~CIGrTexture2dData() override;

    void RemoveOwner(CIGrTexture* texture) override;
    void ReleaseBits() override;
    CIGrTextureData* Duplicate(u32 flags) override;
    void Update() override;
    void GetInfo(u32 dims[2], u32* levels, u32* flags) override;
    GR_FORMAT GetFormat() override;
    u32 GetType() const override { return DDI_TEXTURE_2D; }
    u32 IsReady() const override { return m_ready && !m_modHead; }
    u32 Unshare() override;
    u32 Save(const wchar* fileName) override;

    // Queues the file again; now: read it at once when it is already open.
    void Reload(u32 now);
    // The level's pixels, or for data without bits the placeholder's answer
    // (bits null, format GR_FORMATS, dims 4 >> level).
    void GetLevel(u32 level, const u8** bits, GR_FORMAT* format, u32 levelDims[2]);
    // "Texture '%s' ..." for dims a texture cannot have, else null.
    static const wchar* CheckDimsError(const u32 dims[2]);

    u32 m_dirty[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 (exclusive); while on the dirty list
    CIGrTextureMod* m_modHead = nullptr;
    CIGrTextureMod* m_modTail = nullptr;
    TLink<CIGrTexture2dData> m_pendingLink;  // the list of data with queued operations
    TLink<CIGrTexture2dData> m_dirtyLink;
};

class CIGrTextureCubeData : public CIGrTextureData {
public:
    explicit CIGrTextureCubeData(u32 flags);
    ~CIGrTextureCubeData() override;

    void RemoveOwner(CIGrTexture* texture) override;
    void ReleaseBits() override {}
    CIGrTextureData* Duplicate(u32 flags) override;
    void Update() override {}
    void GetInfo(u32 dims[2], u32* levels, u32* flags) override;
    GR_FORMAT GetFormat() override;
    u32 GetType() const override { return DDI_TEXTURE_CUBE; }
    u32 IsReady() const override { return m_ready; }
    u32 Unshare() override { return 0; }
    u32 Save(const wchar*) override { return 0; }

    static const wchar* CheckDimsError(const u32 dims[2]);
};

// --- texture files, shared by name (GrTexFile.cpp) ---
struct GrTextureFileTable;
struct GrTextureFileKey {
    const wchar* name;
    u32 mipKey;  // 1 when the texture wants mip levels
};

// One file being shared: found by (name, mip key) until its data leaves the
// table; on the load list while its contents still have to be read.
class CIGrTextureFile {
public:
    CIGrTextureFile(GrTextureFileTable* table, const wchar* name, u32 mipKey, CIGrTextureData* data);
    // Closes an open file and leaves the table and the load list.
    ~CIGrTextureFile();
    CIGrTextureFile(const CIGrTextureFile&) = delete;
    CIGrTextureFile& operator=(const CIGrTextureFile&) = delete;

    // The table's key class. Names match without regard to case, so they hash so too.
    using Key = GrTextureFileKey;
    static u32 Hash(const Key& key) { return StrHashI(key.name) ^ key.mipKey; }
    static bool Equal(const CIGrTextureFile* node, const Key& key) {
        return !StrCmpI(node->m_name, key.name) && node->m_mipKey == key.mipKey;
    }

    GrTextureFileTable* m_table;
    wchar* m_name;
    u32 m_mipKey;
    u32 m_lastPolled;
    CIGrTextureData* m_data;  // not a counted reference
    HFile m_openFile = nullptr;
    THashLink<CIGrTextureFile> m_hashLink;
    TLink<CIGrTextureFile> m_loadLink;
};

// The 2D table (cube 0) or the cube one.
GrTextureFileTable* IGrTextureFiles(u32 cube);
CIGrTextureFile* IGrTextureFileFind(GrTextureFileTable* table, const wchar* name, u32 mipKey);
// A new record in the table and at the tail of the load list.
CIGrTextureFile* IGrTextureFileAdd(GrTextureFileTable* table, const wchar* name, u32 mipKey, CIGrTextureData* data);
// Out of the table only; the record stays with its data.
void IGrTextureFileUnshare(CIGrTextureFile* file);
// Back to the tail of the load list.
void IGrTextureFileQueue(CIGrTextureFile* file);
// One load step: 1 done, pending or a failure handled, 0 when the file does
// not exist. bytes (or null) counts the file data decoded.
u32 IGrTextureFileLoadStep(CIGrTextureFile* file, u32 blocking, u32* bytes);
// The first load step of a new record; the data keeps it, or it goes when
// the file does not exist (a later request tries again).
void IGrTextureFileAttach(CIGrTextureFile* file);
// The file part of a frame's pump.
void IGrTextureFilePump(GrTextureFileTable* table);
// Why decoded dims cannot make a texture of the kind (a message with a '%s'
// for the name); null when they can.
const wchar* IGrTextureDimsError(u32 cube, const u32 dims[2]);
// The name as messages show it: the "%#08x" archive id, or the name itself.
struct GrTextureFileName {
    explicit GrTextureFileName(const wchar* name);
    wchar idText[11];
    const wchar* text;
};

// --- object-level calls (materials, the device, sheets) ---
// A texture object with no references yet, owning data.
CIGrTexture* IGrTextureCreateObject(CIGrTextureData* data, u32 readOnly);
// The texture object of a 2D texture made from bits, one reference added, no handle.
CIGrTexture* IGrTextureCreate(const void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags);
void IGrTextureAddRef(CIGrTexture* texture);
void IGrTextureRelease(CIGrTexture* texture);
// The texture object behind a handle of either kind; a bad handle is fatal with text.
CIGrTexture* IGrTextureResolve(HGrTexture texture, const char* text);
// A new handle to the texture (interactive thread).
HGrTexture IGrTextureMakeHandle(CIGrTexture* texture);
u32 IGrTextureGetId(const CIGrTexture* texture);
u32 IGrTextureGetType(const CIGrTexture* texture);
u32 IGrTextureIsReady(const CIGrTexture* texture);
void IGrTextureUpdate(CIGrTexture* texture);
u32 IGrTextureGetIdGeneration();
void IGrTextureSetDestroyCallback(CIGrTexture* texture, FGrTextureDestroy callback, void* data);
// Before every modification: the object's data becomes its own.
void IGrTextureMakeUnique(CIGrTexture* texture);
// Formats a back end may hold a texture of this format in, best first;
// GR_FORMATS after the last.
GR_FORMAT IGrTextureGetFormatCandidate(GR_FORMAT format, u32 index);

// --- 2D data (GrTex2d*.cpp) ---
// Gives data without bits its content. bits: level pointers of `provided`
// levels, or null; requested counts only with GR_TEXTURE_FORCE_MIP_LEVELS.
// transfer: take bits over when they are image memory of this layout,
// else copy them and free them; rejected tells whether they were copied.
void IGrTextureSetBits(CIGrTexture2dData* data, void* bits, GR_FORMAT format, const u32 dims[2], u32 provided,
                       u32 requested, u32 transfer, u32* rejected);
// Back ends drop their copy at the next flush.
void IGrTextureMarkChanged(CIGrTextureData* data);
// Back ends update the rectangle at the next flush.
void IGrTextureAddDirtyRect(CIGrTexture2dData* data, u32 x0, u32 y0, u32 x1, u32 y1);
// Called by the device flush before the queues go out.
void IGrTextureFlushUpdates();
// A load step of the data's file now, blocking, when the file is open and
// the data not ready.
void IGrTextureLoadNow(CIGrTextureData* data);
// The transparent placeholder in place of the data's content; the file failed.
void IGrTexture2dFail(CIGrTexture2dData* data);
// 8 bytes of DXT1, transparent black.
const u8* IGrTexturePlaceholderBlock();
// One level into a back end's memory; a null source is the placeholder
// block at no more than 4 x 4. Two-pass conversions are traced with label.
void IGrTextureBltLevel(void* destBits, GR_FORMAT destFormat, u32 destPitch, const u8* source,
                        GR_FORMAT sourceFormat, ImgDims dims, const char* label);
// Cube data: as IGrTextureSetBits with six faces of level pointers.
void IGrTextureCubeSetBits(CIGrTextureCubeData* data, void* faces, GR_FORMAT format, const u32 dims[2],
                           u32 provided, u32 requested, u32 transfer, u32* rejected);
void IGrTextureCubeFail(CIGrTextureCubeData* data);
// Live 2D and cube data objects.
u32 IGrTextureCount();
u32 IGrTextureCubeCount();

// --- queued texture operations (GrTexMod*.cpp) ---
// Runs the data's queued operations; without force within this frame's budget.
void IGrTextureProcessMods(CIGrTexture2dData* data, u32 force);
// The operation part of the frame's pump.
void IGrTexturePumpMods();
// The data lost its last owner: drops the operations at the tail of its chain
// that nobody needs any more.
void IGrTextureDropUnneededMods(CIGrTexture2dData* data);
// The data is being destroyed: unlinks and deletes every operation in its chain.
void IGrTextureDeleteMods(CIGrTexture2dData* data);
// A new data object with flags and a copy of data, now or queued (Duplicate).
CIGrTexture2dData* IGrTextureDuplicateData(CIGrTexture2dData* data, u32 flags);

// --- callback slots 30 to 37 ---
void DdiTextureReleaseBits(u32 textureId);
void DdiTextureBlt(u32 textureId, void* destBits, GR_FORMAT destFormat, u32 destPitch, u32 level);
void DdiTextureBltRect(u32 textureId, void* const* destBits, GR_FORMAT destFormat, const u32 destPos[2],
                       const u32 destDims[2], const u32* destPitches, const u32 sourceRect[4], u32 levels);
void DdiTextureCubeBlt(u32 textureId, u32 face, void* destBits, GR_FORMAT destFormat, u32 destPitch, u32 level);
void DdiTextureGetInfo(u32 textureId, u32 dims[2], u32* levels, u32* flags);
u32 DdiTextureGetFormat(u32 textureId, u32 index, GR_FORMAT* format, u32* bitsPerPixel);
u32 DdiTextureGetType(u32 textureId);
u32 DdiTextureExists(u32 textureId);
