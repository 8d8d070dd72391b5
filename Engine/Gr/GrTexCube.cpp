// Cube textures: six square faces of one format, size and level count, made
// from bits or read from a DDS cube file and never changed afterwards.
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Private/GrImage.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

// Both ways of making a cube end in IGrTextureCubeSetBits, which adopts or copies the faces,
// settles the level count and marks the data ready. GrTextureCubeCreate calls it directly;
// GrTextureCubeCreateFromFile finds or adds an entry in the cube file table, whose load step calls
// it, or IGrTextureCubeFail for the placeholder. DdiTextureCubeBlt then hands out one level of one
// face at a time. Data without bits that is no render target answers as a 4x4 DXT1 texture.
u32 s_textureCubeCount;

HGrTextureCube MakeCubeHandle(CIGrTexture* texture) {
    return HandleCreate(texture, "HGrTextureCube", GR_KEY_TEXTURE, nullptr, nullptr);
}

}  // namespace

CIGrTextureCubeData::CIGrTextureCubeData(u32 flags) {
    m_flags = IGrTextureNormalizeFlags(flags);
    ++s_textureCubeCount;
}

CIGrTextureCubeData::~CIGrTextureCubeData() {
    MemFree(m_bits);
    // Deleting the file entry also takes it out of the name table and the load list, so no later
    // lookup can reach this data.
    delete m_file;
    ASSERTMSG(s_textureCubeCount, "s_textureCubeCount");
    --s_textureCubeCount;
}

u32 IGrTextureCubeCount() {
    return s_textureCubeCount;
}

void CIGrTextureCubeData::RemoveOwner(CIGrTexture* texture) {
    // A dead object must not stay here, since GrTextureCubeCreateFromFile hands m_readOnlyTexture
    // out again for the same file.
    if (m_readOnlyTexture == texture)
        m_readOnlyTexture = nullptr;
    ASSERTMSG(m_ownerCount, "m_ownerCount");
    --m_ownerCount;
    Release();
}

CIGrTextureData* CIGrTextureCubeData::Duplicate(u32) {
    ErrFatal("0", __FILE__, __LINE__);
}

void CIGrTextureCubeData::GetInfo(u32 dims[2], u32* levels, u32* flags) {
    IGrTextureLoadNow(this);
    m_changed = 0;
    if (m_bits || IsRenderTarget()) {
        dims[0] = m_dims[0];
        dims[1] = m_dims[1];
        *levels = m_levels;
    } else {
        dims[0] = dims[1] = 4;
        *levels = 1;
    }
    *flags = m_flags;
}

GR_FORMAT CIGrTextureCubeData::GetFormat() {
    return m_bits || IsRenderTarget() ? m_format : GR_FORMAT_DXT1;
}

// Returns null for usable dimensions, otherwise a message whose %s takes the file name. 4x4
// passes, 2x2 is too small and 12x12 is not a power of two.
const wchar* CIGrTextureCubeData::CheckDimsError(const u32 dims[2]) {
    if (dims[0] < 4 || dims[1] < 4)
        return u"Cube texture '%s' dimensions too small";
    if (!GrImageIsPow2(dims[0]) || !GrImageIsPow2(dims[1]))
        return u"Cube texture '%s' dimensions not a power of two";
    return nullptr;
}

// The block is read as faces[face][level]. With transfer set it belongs to this function: it is
// adopted, or freed after any copying. Without transfer it is only read. The data must not have
// bits yet.
void IGrTextureCubeSetBits(CIGrTextureCubeData* data, void* faces, GR_FORMAT format, const u32 dims[2],
                           u32 provided, u32 requested, u32 transfer, u32* rejected) {
    ASSERTMSG(!data->m_bits, "!m_bits");
    const ImgDims d = GrImageToDims(dims);
    const bool adoptable = faces && transfer && ImgMemValidateCube(faces, format, d, 0);
    if (rejected)
        *rejected = transfer && !adoptable;
    // The full chain is the default. A forced count applies only when the caller requests one, and
    // it then wins over GR_TEXTURE_SINGLE_LEVEL.
    u32 levels = ImgCalcLevelCount(d);
    if (requested && (data->m_flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        levels = GrImageResolveLevels(d, requested);
    else if (data->m_flags & GR_TEXTURE_SINGLE_LEVEL)
        levels = 1;
    data->m_format = format;
    data->m_dims[0] = dims[0];
    data->m_dims[1] = dims[1];
    data->m_levels = levels;
    u8*** source = (u8***)faces;
    if (adoptable) {
        data->m_bits = (u8**)faces;
    } else if (faces && !data->IsRenderTarget()) {
        // Only levels the source has are copied: with 3 provided and 7 wanted, 3 are copied and
        // the other 4 are generated below.
        u8*** dest = (u8***)ImgMemAllocCube(format, d, levels);
        for (u32 face = 0; face < IMG_CUBE_FACES; ++face)
            GrImageBltChain(dest[face], nullptr, format, source[face], nullptr, format, d,
                            provided < levels ? provided : levels, 0, nullptr);
        data->m_bits = (u8**)dest;
    }
    if (faces && transfer && !adoptable)
        MemFree(faces);
    if (data->m_bits && provided && provided < levels) {
        u8*** dest = (u8***)data->m_bits;
        for (u32 face = 0; face < IMG_CUBE_FACES; ++face)
            ImgMipGenerate(dest[face], format, &d, nullptr, provided, levels);
    }
    data->m_ready = 1;
    IGrTextureMarkChanged(data);
}

// The pointer arrays here live on the stack and the block is shared, so transfer is 0 and the
// block is copied to each face. No count is requested, so only GR_TEXTURE_SINGLE_LEVEL can shorten
// the chain.
void IGrTextureCubeFail(CIGrTextureCubeData* data) {
    data->m_valid = 0;
    u8* level[1] = {const_cast<u8*>(IGrTexturePlaceholderBlock())};
    u8** faces[IMG_CUBE_FACES];
    for (u8**& face : faces)
        face = level;
    const u32 dims[2] = {4, 4};
    IGrTextureCubeSetBits(data, faces, GR_FORMAT_DXT1, dims, 1, 0, 0, nullptr);
}

HGrTextureCube GrTextureCubeCreate(const void* faces, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags) {
    ASSERTMSG(faces, "bits");
    ASSERTMSG(format < GR_FORMATS, "format < GR_FORMATS");
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    ASSERTMSG(!CIGrTextureCubeData::CheckDimsError(dims), "!CIGrTextureCubeData::CheckDimsError(dims)");
    ASSERT(levels);
    ASSERTMSG(!(flags & GR_TEXTURE_ENABLE_MODIFICATION), "!(flags & GR_TEXTURE_ENABLE_MODIFICATION)");
    ASSERT(PropIsInteractive());
    auto* data = new CIGrTextureCubeData(flags);
    u32 rejected = 0;
    IGrTextureCubeSetBits(data, const_cast<void*>(faces), format, dims, levels, levels,
                          flags & GR_TEXTURE_TRANSFER_OWNERSHIP, &rejected);
    if (rejected)
        DebugMsg("GrTextureCubeCreate(): Transfer of cube texture ownership rejected (%ux%u, %u levels)", dims[0],
                 dims[1], levels);
    return MakeCubeHandle(IGrTextureCreateObject(data, 1));
}

HGrTextureCube GrTextureCubeCreateFromFile(const wchar* fileName, u32 flags) {
    ASSERTMSG(fileName, "filename");
    ASSERTMSG(!(flags & GR_TEXTURE_CURSOR), "!(flags & GR_TEXTURE_CURSOR)");
    ASSERTMSG(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP), "!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP)");
    ASSERTMSG(!(flags & GR_TEXTURE_ENABLE_MODIFICATION), "!(flags & GR_TEXTURE_ENABLE_MODIFICATION)");
    ASSERT(PropIsInteractive());
    GrTextureFileTable* table = IGrTextureFiles(1);
    // Single-level and mipmapped uses of one file have separate entries, because their data keeps
    // different level counts.
    const u32 mipKey = (flags & GR_TEXTURE_SINGLE_LEVEL) ? 0 : 1;
    CIGrTextureFile* file = IGrTextureFileFind(table, fileName, mipKey);
    CIGrTextureData* data;
    CIGrTextureFile* added = nullptr;
    if (file) {
        data = file->m_data;
        data->m_flags |= IGrTextureNormalizeFlags(flags);
    } else {
        data = new CIGrTextureCubeData(flags);
        added = IGrTextureFileAdd(table, fileName, mipKey, data);
    }
    // Cubes cannot be modified, so the users of a file share one texture object; a new one is made
    // only when none is alive.
    CIGrTexture* texture = data->m_readOnlyTexture ? data->m_readOnlyTexture : IGrTextureCreateObject(data, 1);
    HGrTextureCube handle = MakeCubeHandle(texture);
    // The first load step may find no file and delete the entry, so added must not be used after
    // this call.
    if (added)
        IGrTextureFileAttach(added);
    return handle;
}

void DdiTextureCubeBlt(u32 textureId, u32 face, void* destBits, GR_FORMAT destFormat, u32 destPitch, u32 level) {
    auto* data = static_cast<CIGrTextureData*>(IGrIdDeref(DDI_ID_TEXTURE, textureId));
    ASSERTMSG(data->GetType() == DDI_TEXTURE_CUBE, "data.GetType() == DDI_TEXTURE_CUBE");
    ASSERTMSG(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET), "!(m_flags & DDI_TEXTURE_RENDER_TARGET)");
    ASSERT(face < IMG_CUBE_FACES);
    const u8* source = nullptr;
    // Stays in force when there are no bits; the null source then makes IGrTextureBltLevel
    // substitute the placeholder.
    ImgDims dims = GrImageLevelDims({4, 4}, level);
    if (data->m_bits) {
        ASSERTMSG(level < data->m_levels, "level < m_levels");
        source = ((u8***)data->m_bits)[face][level];
        dims = GrImageLevelDims(GrImageToDims(data->m_dims), level);
    }
    IGrTextureBltLevel(destBits, destFormat, destPitch, source, data->m_format, dims, "DdiTextureCubeBlt()");
}
