// 2D texture data: how a data object gets its bits, what the back ends are
// told when they change, and what the back-end queries answer meanwhile.
#include "Engine/Gr/Private/GrImage.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

// Live CIGrTexture2dData objects: raised in the constructor, lowered in the destructor.
u32 s_textureCount;

// Both endpoints 0xFFFF and every index 3: transparent black in DXT1's
// three-colour mode. The placeholder of a failed file and the answer of a
// texture without bits.
const u8 kTransparentBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A local static is built on first use, so the list exists whatever the order of static
// initialisation.
TListDecl<CIGrTexture2dData, LINK_OFFSET(CIGrTexture2dData, m_dirtyLink)>& DirtyList() {
    static TListDecl<CIGrTexture2dData, LINK_OFFSET(CIGrTexture2dData, m_dirtyLink)> s_list;
    return s_list;
}

// Data without bits answers as a 4 x 4 texture of one level.
void NoBitsDims(u32 level, u32 dims[2]) {
    // Levels 0, 1 and 2 give 4, 2 and 1. Higher levels skip the shift, which would be undefined
    // from 32 on.
    const u32 side = level < 3 ? 4u >> level : 1u;
    dims[0] = dims[1] = side ? side : 1;
}

}  // namespace

// The order matters: a render target or cursor becomes single level, and single level in turn sets
// no LOD. The ownership flag concerns one call and is not stored.
u32 IGrTextureNormalizeFlags(u32 flags) {
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    if (flags & ((u32)DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_CURSOR))
        flags |= GR_TEXTURE_SINGLE_LEVEL;
    if (flags & GR_TEXTURE_SINGLE_LEVEL)
        flags |= GR_TEXTURE_NO_LOD;
    if (flags & GR_TEXTURE_ENABLE_MODIFICATION)
        flags |= GR_TEXTURE_BLIT_SOURCE;
    return flags;
}

const u8* IGrTexturePlaceholderBlock() {
    return kTransparentBlock;
}

CIGrTextureData::CIGrTextureData() {
    IGrIdRegister(this, DDI_ID_TEXTURE);
}

CIGrTextureData::~CIGrTextureData() = default;

void CIGrTextureData::Release() {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    const u32 prevCount = m_refCount.fetch_sub(1);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete this;
}

void CIGrTextureData::AddOwner(CIGrTexture* texture, u32 readOnly) {
    // Only modifiable data may have more than one owner. Each owner holds a reference, which
    // RemoveOwner gives back.
    if (!(m_flags & GR_TEXTURE_ENABLE_MODIFICATION))
        ASSERTMSG(!m_ownerCount, "!m_ownerCount");
    if (readOnly) {
        ASSERTMSG(!m_readOnlyTexture, "!m_readOnlyTexture");
        m_readOnlyTexture = texture;
    }
    ++m_ownerCount;
    AddRef();
}

CIGrTexture2dData::CIGrTexture2dData(u32 flags) {
    m_flags = IGrTextureNormalizeFlags(flags);
    ++s_textureCount;
}

CIGrTexture2dData::~CIGrTexture2dData() {
    IGrTextureDeleteMods(this);
    MemFree(m_bits);
    delete m_file;
    ASSERTMSG(s_textureCount, "s_textureCount");
    --s_textureCount;
}

u32 IGrTextureCount() {
    return s_textureCount;
}

void CIGrTexture2dData::RemoveOwner(CIGrTexture* texture) {
    if (m_readOnlyTexture == texture)
        m_readOnlyTexture = nullptr;
    ASSERTMSG(m_ownerCount, "m_ownerCount");
    if (!--m_ownerCount)
        IGrTextureDropUnneededMods(this);
    // Has to come last, as it may delete this object.
    Release();
}

void CIGrTexture2dData::ReleaseBits() {
    // The placeholder of a file that could not be read has nothing to be read
    // back from; the device's copy is released, this one stays.
    if (!m_file && !m_valid)
        return;
    // The bits will have to come from the file again, so pending or permitted modifications, which
    // the file does not hold, rule out a release.
    ASSERTMSG(!m_modHead, "!m_modHead");
    ASSERTMSG(m_flags & DDI_TEXTURE_TRANSFER_DEVICE, "m_flags & DDI_TEXTURE_TRANSFER_DEVICE");
    ASSERTMSG(!(m_flags & GR_TEXTURE_BLIT_SOURCE), "!(m_flags & GR_TEXTURE_BLIT_SOURCE)");
    ASSERTMSG(!(m_flags & GR_TEXTURE_ENABLE_MODIFICATION), "!(m_flags & GR_TEXTURE_ENABLE_MODIFICATION)");
    ASSERTMSG(m_file, "m_file");
    MemFree(m_bits);
    m_bits = nullptr;
}

CIGrTextureData* CIGrTexture2dData::Duplicate(u32 flags) {
    return IGrTextureDuplicateData(this, flags);
}

// Does nothing unless the file is open and the data still unready, so callers need not check
// first.
void IGrTextureLoadNow(CIGrTextureData* data) {
    if (data->m_file && data->m_file->m_openFile && !data->m_ready)
        IGrTextureFileLoadStep(data->m_file, 1, nullptr);
}

void CIGrTexture2dData::Update() {
    // Loading comes first so that queued modifications have bits to work on.
    IGrTextureLoadNow(this);
    if (m_modHead)
        IGrTextureProcessMods(this, 1);
}

namespace {

// Bits handed to a device are read from the file again when a device needs them.
void ReloadIfReleased(CIGrTexture2dData* data) {
    // Placeholder data has m_valid cleared and is never reloaded.
    if (!data->m_bits && data->m_valid && (data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE))
        data->Reload(1);
}

}  // namespace

void CIGrTexture2dData::GetInfo(u32 dims[2], u32* levels, u32* flags) {
    if (m_modHead || !m_ready)
        Update();
    // Clearing this lets the next change be reported again; until a back end asks here,
    // IGrTextureMarkChanged and IGrTextureAddDirtyRect return early.
    m_changed = 0;
    ReloadIfReleased(this);
    // A render target has real dimensions and levels without holding any bits.
    if (m_bits || IsRenderTarget()) {
        dims[0] = m_dims[0];
        dims[1] = m_dims[1];
        *levels = m_levels;
    } else {
        NoBitsDims(0, dims);
        *levels = 1;
    }
    *flags = m_flags;
}

GR_FORMAT CIGrTexture2dData::GetFormat() {
    ReloadIfReleased(this);
    return m_bits || IsRenderTarget() ? m_format : GR_FORMAT_DXT1;
}

void CIGrTexture2dData::GetLevel(u32 level, const u8** bits, GR_FORMAT* format, u32 levelDims[2]) {
    ASSERTMSG(!(m_flags & DDI_TEXTURE_RENDER_TARGET), "!(m_flags & DDI_TEXTURE_RENDER_TARGET)");
    ReloadIfReleased(this);
    if (!m_bits) {
        *bits = nullptr;
        *format = GR_FORMATS;
        NoBitsDims(level, levelDims);
        return;
    }
    ASSERTMSG(level < m_levels, "level < m_levels");
    *bits = m_bits[level];
    *format = m_format;
    const ImgDims dims = GrImageLevelDims(GrImageToDims(m_dims), level);
    levelDims[0] = dims.x;
    levelDims[1] = dims.y;
}

u32 CIGrTexture2dData::Unshare() {
    // Shared data keeps its file and the caller gets 0. With one owner or none the file is
    // detached, after which the bits can no longer be read back.
    if (m_ownerCount > 1)
        return 0;
    if (m_file) {
        // A file still linked for loading is handed to IGrTextureFileUnshare instead of being
        // deleted here.
        if (m_file->m_loadLink.IsLinked()) {
            IGrTextureFileUnshare(m_file);
        } else {
            delete m_file;
            m_file = nullptr;
        }
    }
    return 1;
}

u32 CIGrTexture2dData::Save(const wchar* fileName) {
    ASSERTMSG(m_bits, "m_bits");
    return GrImageSaveFile(fileName, m_bits, nullptr, m_format, m_dims, m_levels);
}

void CIGrTexture2dData::Reload(u32 now) {
    ASSERTMSG(m_file, "m_file");
    // Cleared before the load, because IGrTextureLoadNow skips data that is ready. Without now,
    // the file just stays queued and a later Update can finish it.
    m_ready = 0;
    IGrTextureFileQueue(m_file);
    if (now) {
        IGrTextureLoadNow(this);
        DebugMsg("CIGrTexture2dData::Reload() Forcing reload of texture data from file '%s'", m_file->m_name);
    }
}

// Returns null for good dimensions, else a message with a slot for the name. 2 x 8 is too small; 6
// x 8 is large enough but not a power of two.
const wchar* CIGrTexture2dData::CheckDimsError(const u32 dims[2]) {
    if (dims[0] < 4 || dims[1] < 4)
        return u"Texture '%s' dimensions too small";
    if (!GrImageIsPow2(dims[0]) || !GrImageIsPow2(dims[1]))
        return u"Texture '%s' dimensions not a power of two";
    return nullptr;
}

// Installs the first or reloaded bits, settles the level count and tells the back ends. The old
// bits must already be gone.
void IGrTextureSetBits(CIGrTexture2dData* data, void* bits, GR_FORMAT format, const u32 dims[2], u32 provided,
                       u32 requested, u32 transfer, u32* rejected) {
    ASSERTMSG(!data->m_bits, "!m_bits");
    if ((data->m_flags & GR_TEXTURE_CURSOR) &&
        (dims[0] != GR_TEXTURE_CURSOR_DIM || dims[1] != GR_TEXTURE_CURSOR_DIM)) {
        LogMsg(LOG_ERROR, u"Cursor dimensions must be %ux%u", GR_TEXTURE_CURSOR_DIM, GR_TEXTURE_CURSOR_DIM);
        return;
    }
    const ImgDims d = GrImageToDims(dims);
    // A block offered for transfer is taken over as it is only if it validates for this format and
    // size; otherwise it is copied and freed below.
    const bool adoptable = bits && transfer && ImgMemValidate(bits, format, d, 0, 0);
    if (rejected)
        *rejected = transfer && !adoptable;
    // The full chain is the default. A requested count matters only with the force flag, and then
    // it wins over single level.
    u32 levels = ImgCalcLevelCount(d);
    if (requested && (data->m_flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        levels = GrImageResolveLevels(d, requested);
    else if (data->m_flags & GR_TEXTURE_SINGLE_LEVEL)
        levels = 1;
    data->m_format = format;
    data->m_dims[0] = dims[0];
    data->m_dims[1] = dims[1];
    data->m_levels = levels;
    if (adoptable) {
        // From here the data owns the block, and the destructor or ReleaseBits frees it.
        data->m_bits = (u8**)bits;
    } else if (bits && !data->IsRenderTarget()) {
        data->m_bits = ImgMemAlloc(format, d, levels, nullptr);
        // Copies no more levels than both sides have: with 3 provided and 1 wanted, one is copied.
        GrImageBltChain(data->m_bits, nullptr, format, (const u8* const*)bits, nullptr, format, d,
                        provided < levels ? provided : levels, 0, nullptr);
    }
    if (bits && transfer && !adoptable)
        MemFree(bits);
    // Fills in the rest of the chain: 1 provided out of 5 leaves 4 to generate.
    if (data->m_bits && provided && provided < levels)
        ImgMipGenerate(data->m_bits, format, &d, nullptr, provided, levels);
    data->m_ready = 1;
    IGrTextureMarkChanged(data);
    // Modifications queued while the bits were missing are applied now that they are there.
    if (data->m_modHead)
        IGrTextureProcessMods(data, 0);
}

void IGrTexture2dFail(CIGrTexture2dData* data) {
    // Makes ReleaseBits keep the placeholder and ReloadIfReleased leave it alone.
    data->m_valid = 0;
    u8* level[1] = {const_cast<u8*>(kTransparentBlock)};
    const u32 dims[2] = {4, 4};
    // Transfer is 0, so the constant block is copied and never adopted or freed.
    IGrTextureSetBits(data, level, GR_FORMAT_DXT1, dims, 1, 0, 0, nullptr);
}

void IGrTextureMarkChanged(CIGrTextureData* data) {
    if (data->m_changed)
        return;
    data->m_changed = 1;
    // The whole texture will be fetched again, so a pending dirty rectangle has no more use.
    if (data->GetType() == DDI_TEXTURE_2D)
        static_cast<CIGrTexture2dData*>(data)->m_dirtyLink.Unlink();
    GrIdForwardDestroy(DDI_ID_TEXTURE, data->GetId());
}

void IGrTextureAddDirtyRect(CIGrTexture2dData* data, u32 x0, u32 y0, u32 x1, u32 y1) {
    if (data->m_changed)
        return;
    u32* rect = data->m_dirty;
    // The rectangle means something only while the data is linked. The first one is stored as
    // given and later ones widen it: 0,0,8,8 with 16,4,32,12 becomes 0,0,32,12.
    if (!data->m_dirtyLink.IsLinked()) {
        rect[0] = x0;
        rect[1] = y0;
        rect[2] = x1;
        rect[3] = y1;
        DirtyList().Link(data);
        return;
    }
    rect[0] = x0 < rect[0] ? x0 : rect[0];
    rect[1] = y0 < rect[1] ? y0 : rect[1];
    rect[2] = x1 > rect[2] ? x1 : rect[2];
    rect[3] = y1 > rect[3] ? y1 : rect[3];
}

void IGrTextureFlushUpdates() {
    while (CIGrTexture2dData* data = DirtyList().Head()) {
        // Unlinking moves the list on to its next entry; the loop would not end without it.
        data->m_dirtyLink.Unlink();
        GrIdTextureChanged(data->GetId(), data->m_dirty);
    }
}

u32 GrTextureSampleAlpha(HGrTexture texture, const float uv[2], u32 level) {
    CIGrTexture* texturePtr = IGrTextureResolve(texture, "texturePtr");
    ASSERTMSG(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D, "IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D");
    auto* data = static_cast<CIGrTexture2dData*>(texturePtr->m_data);
    ReloadIfReleased(data);
    if (data->m_modHead || !data->m_ready) {
        DebugMsg("GrTextureSampleAlpha blocking on texture data.");
        data->Update();
    }
    // Levels past the end use the smallest one. The zero test keeps m_levels - 1 from wrapping.
    if (data->m_levels && level >= data->m_levels)
        level = data->m_levels - 1;
    const u8* bits = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2];
    // Has to come before GetLevel, which asserts that the data is not a render target.
    if (data->IsRenderTarget() || !data->m_levels)
        return 255;
    data->GetLevel(level, &bits, &format, dims);
    // The sampler reads DXT5 only; everything else counts as opaque.
    if (!bits || format != GR_FORMAT_DXT5)
        return 255;
    return ImgSampleAlpha(bits, format, GrImageToDims(dims), Vec2{uv[0], uv[1]});
}
