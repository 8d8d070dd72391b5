// Textures as callers see them: the texture object behind a handle, the
// creation calls, duplication with copy-on-write, and the formats a back end
// may hold each texture format in.
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

// Steps when IGrTextureMakeUnique gives a texture new data. The id of a texture is read from its
// data, so code that keeps ids can compare this number to learn that one may have changed.
u32 s_idGeneration;

void CheckCreateArgs(GR_FORMAT format, const u32 dims[2]) {
    ASSERTMSG(format < GR_FORMATS, "format < GR_FORMATS");
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    ASSERTMSG(!CIGrTexture2dData::CheckDimsError(dims), "!CIGrTexture2dData::CheckDimsError(dims)");
}

// Shared path of IGrTextureCreate and GrTextureCreate; trace is the message format and takes the
// width, height and level count. The object is returned without a reference of its own.
CIGrTexture* CreateFromBits(const void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags,
                            const char* trace) {
    ASSERTMSG(bits, "bits");
    CheckCreateArgs(format, dims);
    ASSERT(levels);
    auto* data = new CIGrTexture2dData(flags);
    u32 rejected = 0;
    IGrTextureSetBits(data, const_cast<void*>(bits), format, dims, levels, levels,
                      flags & GR_TEXTURE_TRANSFER_OWNERSHIP, &rejected);
    // A refused transfer of ownership is reported and creation goes on.
    if (rejected)
        DebugMsg(trace, dims[0], dims[1], levels);
    // Without GR_TEXTURE_ENABLE_MODIFICATION the new object joins its data as a read-only owner.
    return IGrTextureCreateObject(data, (flags & GR_TEXTURE_ENABLE_MODIFICATION) ? 0 : 1);
}

// One DXT block of the colour, with its three level pointers on it: a DXT
// level below 4 x 4 still takes one block.
struct ColorBlock {
    // The level pointers aim into this same object, so a copy of it would still point at the block
    // of the first one. It has to outlive the creation call that reads through them.
    explicit ColorBlock(const u32* argbColor) {
        ASSERT(argbColor);
        GrBuildColorBlock(argbColor, &format, block);
        for (u8*& level : levels)
            level = (u8*)block;
    }
    u32 block[4];
    u8* levels[3];
    // Set before the constructor's body runs; GrBuildColorBlock then gets its address to write the
    // real format.
    GR_FORMAT format = GR_FORMATS;
};

// With the 3 levels passed beside it, this gives the whole chain: 4 x 4, 2 x 2 and 1 x 1.
constexpr u32 COLOR_DIMS[2] = {4, 4};

}  // namespace

// Every creation call that makes a handle comes from the interactive thread.
HGrTexture IGrTextureMakeHandle(CIGrTexture* texture) {
    return HandleCreate(texture, "HGrTexture", GR_KEY_TEXTURE, nullptr, nullptr);
}

// The callback runs first, while the texture is still an owner of its data. For a picture on a
// sheet, this is where its rectangle is given back.
CIGrTexture::~CIGrTexture() {
    if (m_destroyCallback)
        m_destroyCallback(this, m_callbackData);
    m_data->RemoveOwner(this);
}

// Makes a texture object on data that may already have other owners. It adds no reference to the
// texture: IGrTextureCreate adds one for its caller, while the handle calls pass the object on to
// IGrTextureMakeHandle.
CIGrTexture* IGrTextureCreateObject(CIGrTextureData* data, u32 readOnly) {
    ASSERT(data);
    auto* texture = new CIGrTexture;
    texture->m_data = data;
    data->AddOwner(texture, readOnly);
    return texture;
}

void IGrTextureAddRef(CIGrTexture* texture) {
    texture->m_refCount.fetch_add(1);
}

// fetch_sub returns the count from before the step, so the one caller that takes it from 1 to 0
// does the delete. A count that was already 0 means one release too many.
void IGrTextureRelease(CIGrTexture* texture) {
    const u32 prevCount = texture->m_refCount.fetch_sub(1);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete texture;
}

// Turns a handle into its object, with text as the message if the handle doesn't resolve. It adds
// no reference, so the pointer relies on the handle staying open.
CIGrTexture* IGrTextureResolve(HGrTexture texture, const char* text) {
    auto* ptr = static_cast<CIGrTexture*>(HandleGetObject(texture, GR_KEY_TEXTURE));
    ASSERTMSG(ptr, text);
    return ptr;
}

u32 IGrTextureGetId(const CIGrTexture* texture) {
    return texture->m_data->GetId();
}

u32 IGrTextureGetType(const CIGrTexture* texture) {
    return texture->m_data->GetType();
}

u32 IGrTextureIsReady(const CIGrTexture* texture) {
    return texture->m_data->IsReady();
}

void IGrTextureUpdate(CIGrTexture* texture) {
    texture->m_data->Update();
}

u32 IGrTextureGetIdGeneration() {
    return s_idGeneration;
}

// Holds one callback per texture; a second call replaces the first. Setting another on a sheet's
// picture would cut the link that returns its rectangle.
void IGrTextureSetDestroyCallback(CIGrTexture* texture, FGrTextureDestroy callback, void* data) {
    texture->m_destroyCallback = callback;
    texture->m_callbackData = data;
}

// Gives the texture data that it can write without other owners seeing it. If Unshare succeeds,
// the data and id stay as they are. Otherwise the texture leaves the shared data and becomes the
// writable owner of a duplicate. The texture object stays the same, so handles to it and its
// destroy callback carry over.
void IGrTextureMakeUnique(CIGrTexture* texture) {
    CIGrTextureData* old = texture->m_data;
    if (old->Unshare())
        return;
    // Other owners keep the old data alive; the hold covers the copy's making.
    old->AddRef();
    old->RemoveOwner(texture);
    CIGrTextureData* copy = old->Duplicate(old->GetFlags());
    old->Release();
    texture->m_data = copy;
    copy->AddOwner(texture, 0);
    // Reached just on the copying path, where m_data, and so the id read through it, has been
    // replaced.
    ++s_idGeneration;
}

void IGrTextureMakeReady(HGrTexture texture) {
    IGrTextureUpdate(IGrTextureResolve(texture, "texturePtr"));
}

// For callers that hold the object directly: it comes with one reference, to be dropped with
// IGrTextureRelease.
CIGrTexture* IGrTextureCreate(const void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags) {
    CIGrTexture* texture =
        CreateFromBits(bits, format, dims, levels, flags,
                       "IGrTextureCreate(): Transfer of texture ownership rejected (%ux%u, %u levels)");
    IGrTextureAddRef(texture);
    return texture;
}

HGrTexture GrTextureCreate(const void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags) {
    ASSERT(PropIsInteractive());
    return IGrTextureMakeHandle(CreateFromBits(bits, format, dims, levels, flags,
                                     "GrTextureCreate(): Transfer of texture ownership rejected (%ux%u, %u levels)"));
}

// Makes a texture to be filled later by blits, so modification is switched on whatever the
// caller's flags say. A level count other than 0 is accepted together with
// GR_TEXTURE_FORCE_MIP_LEVELS.
HGrTexture GrTextureCreateEmpty(GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags) {
    ASSERT(PropIsInteractive());
    CheckCreateArgs(format, dims);
    ASSERTMSG(!levels || (flags & GR_TEXTURE_FORCE_MIP_LEVELS), "!levels || (flags & GR_TEXTURE_FORCE_MIP_LEVELS)");
    auto* data = new CIGrTexture2dData(flags | GR_TEXTURE_ENABLE_MODIFICATION);
    // The bits are made at the first blit.
    IGrTextureSetBits(data, nullptr, format, dims, 0, levels, 0, nullptr);
    return IGrTextureMakeHandle(IGrTextureCreateObject(data, 0));
}

// Makes a texture without source bits and with one level. Its flags leave out
// GR_TEXTURE_ENABLE_MODIFICATION, so GrTextureDuplicate duplicates the handle instead of adding a
// copy-on-write owner.
HGrTexture GrTextureCreateRenderTargetEx(const u32 dims[2], GR_FORMAT format, u32 preload) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(format < GR_FORMATS, "format < GR_FORMATS");
    const u32 flags = (u32)DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_NO_LOD |
                      (preload ? (u32)GR_TEXTURE_PRELOAD : 0u);
    auto* data = new CIGrTexture2dData(flags);
    IGrTextureSetBits(data, nullptr, format, dims, 0, 1, 0, nullptr);
    return IGrTextureMakeHandle(IGrTextureCreateObject(data, 1));
}

HGrTexture GrTextureCreateRenderTarget(const u32 dims[2], u32 alpha) {
    return GrTextureCreateRenderTargetEx(dims, alpha ? GR_FORMAT_ARGB8888 : GR_FORMAT_XRGB8888, 0);
}

void GrTextureResizeRenderTarget(HGrTexture texture, const u32 dims[2], GR_FORMAT format) {
    CIGrTexture* texturePtr = IGrTextureResolve(texture, "texturePtr");
    ASSERTMSG(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D, "IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D");
    CIGrTextureData* data = texturePtr->m_data;
    ASSERTMSG(data->GetFlags() & DDI_TEXTURE_RENDER_TARGET, "data->GetFlags() & DDI_TEXTURE_RENDER_TARGET");
    // Written into the data itself, so all texture objects that share it see the new size and
    // format, and the id stays the same.
    data->m_dims[0] = dims[0];
    data->m_dims[1] = dims[1];
    data->m_format = format;
    // Comes after the new size and format are stored, so that whatever next looks up this id finds
    // the new values.
    GrIdForwardDestroy(DDI_ID_TEXTURE, data->GetId());
}

// Data that can't be modified needs no second owner, so the handle alone is duplicated. Modifiable
// data gets a new texture object, which IGrTextureMakeUnique can later split off.
HGrTexture GrTextureDuplicate(HGrTexture texture) {
    CIGrTexture* texturePtr = IGrTextureResolve(texture, "texturePtr");
    if (!(texturePtr->m_data->GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION))
        return HandleDuplicate(texture);
    // A new owner of the same data: the first write through either handle copies it.
    return IGrTextureMakeHandle(IGrTextureCreateObject(texturePtr->m_data, 0));
}

HGrTexture GrTextureCreateColorEx(const u32* argbColor, u32 flags) {
    const ColorBlock color(argbColor);
    return GrTextureCreate(color.levels, color.format, COLOR_DIMS, 3, flags);
}

HGrTexture GrTextureCreateColor(const u32* argbColor) {
    return GrTextureCreateColorEx(argbColor, 0);
}

// All the faces point at the same three level pointers, and so at the same block.
HGrTextureCube GrTextureCubeCreateColor(const u32* argbColor, u32 flags) {
    ColorBlock color(argbColor);
    u8** faces[IMG_CUBE_FACES];
    for (u8**& face : faces)
        face = color.levels;
    return GrTextureCubeCreate(faces, color.format, COLOR_DIMS, 3, flags);
}

// Lets a caller try formats in order: index 0 is the format itself, 1 the first entry of its row,
// and so on until GR_FORMATS comes back. For the row ARGB4444, ABGR8888, END, index 1 gives
// ARGB4444, 2 gives ABGR8888, and 3 or more gives GR_FORMATS.
GR_FORMAT IGrTextureGetFormatCandidate(GR_FORMAT format, u32 index) {
    // The u8 type makes a format value that doesn't fit the byte table a compile error.
    enum : u8 {
        F_ARGB8888 = GR_FORMAT_ARGB8888, F_XRGB8888 = GR_FORMAT_XRGB8888, F_ARGB4444 = GR_FORMAT_ARGB4444,
        F_ARGB1555 = GR_FORMAT_ARGB1555, F_RGB888 = GR_FORMAT_RGB888, F_RGB565 = GR_FORMAT_RGB565,
        F_RGB555 = GR_FORMAT_RGB555, F_R32F = GR_FORMAT_R32F, F_AL88 = GR_FORMAT_AL88, F_AL44 = GR_FORMAT_AL44,
        F_AL8 = GR_FORMAT_AL8, F_L8 = GR_FORMAT_L8, F_A8 = GR_FORMAT_A8, F_P8 = GR_FORMAT_P8,
        F_VU88 = GR_FORMAT_VU88, F_DXT1 = GR_FORMAT_DXT1, F_DXT2 = GR_FORMAT_DXT2, F_DXT3 = GR_FORMAT_DXT3,
        F_DXT4 = GR_FORMAT_DXT4, F_DXT5 = GR_FORMAT_DXT5, F_DXTA = GR_FORMAT_DXTA, F_DXTL = GR_FORMAT_DXTL,
        F_DXTN = GR_FORMAT_DXTN, F_INTZ = GR_FORMAT_INTZ, F_ABGR8888 = GR_FORMAT_ABGR8888,
        F_BGR888 = GR_FORMAT_BGR888, F_UV88 = GR_FORMAT_UV88, END = GR_FORMATS,
    };
    // After the format itself; repeated entries are harmless, the back end
    // has refused that format already.
    static const u8 kCandidates[GR_FORMATS][12] = {
        {F_ARGB4444, F_ABGR8888, END},
        {F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {F_ARGB8888, F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_ARGB8888, F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_BGR888, F_ABGR8888, END},
        {F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {F_ARGB1555, F_RGB565, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {F_AL88, F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_AL88, F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_AL88, F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_AL88, F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888,
         F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_ARGB1555, F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_UV88, END},
        {F_DXT3, F_ARGB1555, F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_DXT5, F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_ABGR8888, END},
        {F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {F_ARGB4444, F_ARGB8888, F_ABGR8888, END},
        {F_RGB565, F_RGB555, F_ARGB1555, F_ARGB4444, F_RGB888, F_XRGB8888, F_ARGB8888, F_BGR888, F_ABGR8888, END},
        {END},
    };
    ASSERT(format < GR_FORMATS);
    if (!index)
        return format;
    // Rows are found by format value, so their order must follow the GR_FORMAT enumeration, and
    // each must hold END: unused bytes after it are 0, which is no end mark.
    const u8* row = kCandidates[format];
    // Stops at END rather than stepping over it, so a large index can't run into the next row.
    for (u32 i = 1; i < index; ++i) {
        if (*row == END)
            return GR_FORMATS;
        ++row;
    }
    return (GR_FORMAT)*row;
}
