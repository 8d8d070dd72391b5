// Image lists: numbered pictures of one cell size kept in texture pages, with
// one material per page, behind HFrameImageList handles. Pages and materials
// are made when first needed; a page added to a layer drops the page's
// material so that it is made again over every layer.
#include <algorithm>
#include <bit>

#include "Engine/Gr/Gr.h"
#include "FrLocal.h"

namespace {

// Maps an image index to a page and a grid cell, and keeps for each page up to two layer textures
// plus a cached material that draws them together. Writes go through BltIntoImage, which makes the
// page on demand; GetImage works out texture coordinates and builds the material when it is first
// asked for. Indices come from AllocIndex or from the art's initial count, and have to be live
// when used. The functions at the end check the handle and its arguments and forward to the list
// object.
constexpr u32 HANDLE_KEY_IMAGE_LIST = HANDLE_KEY('f', 'i', 'm', 'l');
constexpr u32 LAYER_FLAGS_ALWAYS = 0x180;
constexpr u32 PAGE_TEXTURE_FLAGS = 112;
// Limits the pages of lists made without art; art lists take the size of their art.
constexpr u32 MAX_PAGE_DIM = 512;
constexpr u32 MATERIAL_RENDER_FLAGS = 0x20003E0;
constexpr u32 FLAG_BLT = 0x1;    // passed on to the texture copy
constexpr u32 FLAG_LAYER = 0x2;  // the second layer

u32 CeilPow2(u32 value) {
    // 48 becomes 64, and 64 stays 64.
    return std::bit_ceil(value);
}

}  // namespace

class CFrameImageList : public CHandleObject {
public:
    enum : u32 { LAYERS = 2 };

    CFrameImageList(u32 format, u32 texOp, u32 flags, const u32 imgDims[2]) {
        InitLayer(0, format, texOp, flags);
        m_imgDims[0] = imgDims[0];
        m_imgDims[1] = imgDims[1];
        // The page is the smallest power of two that holds a cell, so a 48 x 20 cell gets a 64 x
        // 32 page with one image on it.
        m_pageDims[0] = std::min(CeilPow2(imgDims[0]), MAX_PAGE_DIM);
        m_pageDims[1] = std::min(CeilPow2(imgDims[1]), MAX_PAGE_DIM);
    }

    CFrameImageList(u32 format, u32 texOp, u32 flags, const u32 imgDims[2], const u32 artDims[2],
                    const wchar* artFile, u32 imageCount)
        : CFrameImageList(format, texOp, flags, imgDims) {
        // Replaces the page size set by the delegated constructor. Pages added later get the size
        // of the art as well, so one grid fits them all.
        m_pageDims[0] = artDims[0];
        m_pageDims[1] = artDims[1];
        // Indices 0 to imageCount - 1 count as allocated from the start; AllocIndex goes on after
        // them.
        m_nextIndex = imageCount;
        // A missing art file leaves blank pages: the list still works.
        HGrTexture texture = GrTextureCreateFromFile(artFile, PAGE_TEXTURE_FLAGS);
        if (!texture)
            LogMsg(LOG_ERROR, u"Frame: image list art %s not loaded", artFile);
        // Added even when null, so that the art keeps slot 0 and EnsurePage can fill it later.
        m_pages[0].Add(texture);
    }

    // The list owns its pages and cached materials. Slots may still be null, because both arrays
    // are padded up to the page in use.
    ~CFrameImageList() override {
        ASSERTMSG(!m_refCount, "!m_refCount");
        for (u32 layer = 0; layer < LAYERS; ++layer) {
            for (HGrTexture texture : m_pages[layer])
                HandleCloseSafe(texture);
        }
        for (HGrMaterial material : m_materials)
            HandleCloseSafe(material);
    }

    void AddLayer(u32 format, u32 texOp, u32 flags) {
        ASSERTMSG(m_layerCount < LAYERS, "layer < LAYERS");
        // The old count is the new layer's number. No cached material has to go yet, since the new
        // layer has no pages.
        InitLayer(m_layerCount++, format, texOp, flags);
    }

    // The index must have been handed out and not be free at the moment. The free list is searched
    // linearly, so the cost grows with the number of freed indices.
    void CheckIndex(u32 index) const {
        ASSERTMSG(index < m_nextIndex, "index < m_nextIndex");
        for (u32 freed : m_freeIndices)
            ASSERTMSG(index != freed, "index != *ptr");
    }

    // The image's page and its cell's top-left pixel there.
    u32 GetImagePos(u32 index, u32 pos[2]) const {
        ASSERTMSG(pos, "pos");
        // On a 256 x 128 page with 32 x 32 cells there are 8 per row and 32 per page. Index 45 is
        // then cell 13 of page 1, at x = 5 * 32 = 160 and y = 1 * 32 = 32. A strip too narrow for
        // a whole cell stays unused.
        const u32 perRow = m_pageDims[0] / m_imgDims[0];
        const u32 perPage = perRow * (m_pageDims[1] / m_imgDims[1]);
        const u32 cell = index % perPage;
        pos[0] = cell % perRow * m_imgDims[0];
        pos[1] = cell / perRow * m_imgDims[1];
        ASSERTMSG(pos[0] < m_pageDims[0], "pos->x < m_pageDims.x");
        ASSERTMSG(pos[1] < m_pageDims[1], "pos->y < m_pageDims.y");
        return index / perPage;
    }

    HGrTexture EnsurePage(u32 layer, u32 page) {
        TGrowArray<HGrTexture>& pages = m_pages[layer];
        // Pages may be asked for out of order; the skipped slots stay null until they are needed.
        while (pages.Count() <= page)
            pages.Add(nullptr);
        if (!pages[page]) {
            pages[page] = GrTextureCreateEmpty((GR_FORMAT)m_format[layer], m_pageDims, 0, PAGE_TEXTURE_FLAGS);
            // The cached material was built without this texture. Later writes to an existing page
            // leave the material in place, as it already refers to the texture.
            if (page < m_materials.Count() && m_materials[page]) {
                HandleClose(m_materials[page]);
                m_materials[page] = nullptr;
            }
        }
        return pages[page];
    }

    // The half-pixel inset makes the coordinates run between the centres of the outer pixels, so
    // that filtering does not pull in neighbouring cells. A 32-pixel cell at x = 160 on a 256-wide
    // page gives position 160.5 / 256 and size 31 / 256, ending at 191.5 / 256.
    HGrMaterial GetImage(u32 index, FramePoint* texDims, FramePoint* texPos) {
        ASSERTMSG(texDims, "imgDims");
        ASSERTMSG(texPos, "imgPos");
        CheckIndex(index);
        u32 pos[2];
        const u32 page = GetImagePos(index, pos);
        *texDims = {(float)(m_imgDims[0] - 1) / (float)m_pageDims[0], (float)(m_imgDims[1] - 1) / (float)m_pageDims[1]};
        *texPos = {((float)pos[0] + 0.5f) / (float)m_pageDims[0], ((float)pos[1] + 0.5f) / (float)m_pageDims[1]};
        while (m_materials.Count() <= page)
            m_materials.Add(nullptr);
        if (!m_materials[page])
            m_materials[page] = MakeMaterial(page);
        // The caller gets a handle of its own and closes it; the list keeps the cached one.
        return HandleDuplicate(m_materials[page]);
    }

    // Combines the cell's layers into a new texture of its own, which the list does not keep, so
    // closing it is up to the caller. Unlike in GetImage, texDims and texPos may be null.
    HGrTexture GetImageTexture(u32 index, FramePoint* texDims, FramePoint* texPos) {
        CheckIndex(index);
        u32 pos[2];
        const u32 page = GetImagePos(index, pos);
        const u32 size[2] = {CeilPow2(m_imgDims[0]), CeilPow2(m_imgDims[1])};
        HGrTexture result = GrTextureCreateEmpty(GR_FORMAT_ARGB8888, size, 0, PAGE_TEXTURE_FLAGS);
        const u32 origin[2] = {0, 0};
        const i32 originSigned[2] = {0, 0};
        const u32 cell[4] = {pos[0], pos[1], pos[0] + m_imgDims[0], pos[1] + m_imgDims[1]};
        // Marks the first layer that has a page here, which need not be layer 0.
        bool first = true;
        for (u32 layer = 0; layer < m_layerCount; ++layer) {
            HGrTexture source = PageOf(layer, page);
            if (!source)
                continue;
            // Each layer goes through an ARGB8888 scratch texture, because the layers may have
            // different formats.
            HGrTexture scratch = GrTextureCreateEmpty(GR_FORMAT_ARGB8888, size, 0, PAGE_TEXTURE_FLAGS);
            GrTextureBlt(scratch, origin, source, cell, 0, 0);
            GrTextureCopy(result, originSigned, scratch, first ? 0 : 1);
            HandleClose(scratch);
            first = false;
        }
        if (texDims)
            *texDims = {(float)(m_imgDims[0] - 1) / (float)size[0], (float)(m_imgDims[1] - 1) / (float)size[1]};
        if (texPos)
            *texPos = {0.5f / (float)size[0], 0.5f / (float)size[1]};
        return result;
    }

    void SetImage(u32 index, HGrTexture texture, const u32 srcPos[2], u32 a, u32 flags) {
        ASSERTMSG(srcPos, "srcPos");
        // The rectangle is left, top, right, bottom, with right and bottom exclusive, and covers
        // one full cell.
        const u32 srcRect[4] = {srcPos[0], srcPos[1], srcPos[0] + m_imgDims[0], srcPos[1] + m_imgDims[1]};
        const u32 none[2] = {0, 0};
        BltIntoImage(index, none, texture, srcRect, a, flags);
    }

    // destOffset is relative to the cell. Offset and source size together must stay within the
    // cell, as its neighbours share the page.
    void BltIntoImage(u32 index, const u32 destOffset[2], HGrTexture texture, const u32 srcRect[4], u32 a, u32 flags) {
        ASSERTMSG(destOffset, "destOffset");
        ASSERTMSG(texture, "texture");
        ASSERTMSG(srcRect, "srcRect");
        CheckIndex(index);
        // Checks that the layer exists before EnsurePage indexes the page arrays with it.
        const u32 layer = LayerOf(flags);
        u32 pos[2];
        const u32 page = GetImagePos(index, pos);
        const u32 dest[2] = {pos[0] + destOffset[0], pos[1] + destOffset[1]};
        GrTextureBlt(EnsurePage(layer, page), dest, texture, srcRect, a, flags & FLAG_BLT);
    }

    void CopyImage(u32 dstIndex, const CFrameImageList& src, u32 srcIndex, u32 flags) {
        // Only the cell sizes must match; the page sizes may differ, as each list works out its
        // own position.
        ASSERTMSG(m_imgDims[0] == src.m_imgDims[0] && m_imgDims[1] == src.m_imgDims[1],
                  "m_imgDims == srcList.m_imgDims");
        CheckIndex(dstIndex);
        src.CheckIndex(srcIndex);
        u32 srcPos[2];
        const u32 srcPage = src.GetImagePos(srcIndex, srcPos);
        // Reads layer 0 of the source whatever the flags say; they select the layer written in
        // this list.
        HGrTexture source = src.PageOf(0, srcPage);
        // A source cell on a page never written is blank already.
        if (!source)
            return;
        const u32 srcRect[4] = {srcPos[0], srcPos[1], srcPos[0] + m_imgDims[0], srcPos[1] + m_imgDims[1]};
        const u32 none[2] = {0, 0};
        BltIntoImage(dstIndex, none, source, srcRect, 0, flags);
    }

    // Reuses the index freed last before taking a new one: with m_nextIndex at 5 and 2 then 3
    // freed, the next calls give 3, 2 and 5. A reused cell keeps its old pixels until it is
    // written.
    u32 AllocIndex() {
        if (const u32 count = m_freeIndices.Count()) {
            const u32 index = m_freeIndices[count - 1];
            m_freeIndices.SetCount(count - 1);
            return index;
        }
        return m_nextIndex++;
    }

    void FreeIndex(u32 index) {
        // Also catches an index freed twice, as it is already on the free list.
        CheckIndex(index);
        m_freeIndices.Add(index);
    }

    FramePoint GetImageDims() const { return {(float)m_imgDims[0], (float)m_imgDims[1]}; }

    // Read when a material is made, so one that is already cached keeps the state it was built
    // with.
    void SetMaterialState(u32 renderFlags, u32 sortOrder) {
        m_renderFlags = renderFlags;
        m_sortOrder = sortOrder;
    }

private:
    void InitLayer(u32 layer, u32 format, u32 texOp, u32 flags) {
        m_format[layer] = format;
        m_texOp[layer] = texOp;
        m_layerFlags[layer] = flags | LAYER_FLAGS_ALWAYS;
    }

    u32 LayerOf(u32 flags) const {
        // Without the flag the write goes to layer 0; with it AddLayer must have been called
        // before.
        const u32 layer = flags & FLAG_LAYER ? 1 : 0;
        ASSERTMSG(layer < m_layerCount, "layer < m_layerCount");
        return layer;
    }

    // Null both for a page past the end of the array and for a slot not filled yet. Unlike
    // EnsurePage, it creates nothing.
    HGrTexture PageOf(u32 layer, u32 page) const {
        return page < m_pages[layer].Count() ? m_pages[layer][page] : nullptr;
    }

    HGrMaterial MakeMaterial(u32 page) {
        // A page no layer has written yet shows blank.
        if (!PageOf(0, page) && !PageOf(1, page))
            EnsurePage(0, page);
        HGrTexture textures[LAYERS];
        u32 texOps[LAYERS];
        u32 layerFlags[LAYERS];
        u32 count = 0;
        // Layers with no texture for this page are left out and the rest close up, so a page
        // written only in layer 1 yields a material with a single texture. Entries from count on
        // stay unset.
        for (u32 layer = 0; layer < m_layerCount; ++layer) {
            if (HGrTexture texture = PageOf(layer, page)) {
                textures[count] = texture;
                texOps[count] = m_texOp[layer];
                layerFlags[count] = m_layerFlags[layer];
                ++count;
            }
        }
        return GrMaterialCreate(count, textures, texOps, layerFlags, nullptr, nullptr,
                                m_renderFlags | MATERIAL_RENDER_FLAGS, m_sortOrder);
    }

    // Starts at 1 because the constructor sets up layer 0.
    u32 m_layerCount = 1;
    u32 m_format[LAYERS] = {};
    u32 m_texOp[LAYERS] = {};
    u32 m_layerFlags[LAYERS] = {};
    // Indexed by layer, then by page; null where nothing has made the page yet.
    TGrowArray<HGrTexture> m_pages[LAYERS] = {TGrowArray<HGrTexture>(64), TGrowArray<HGrTexture>(64)};
    // Indexed by page, one for all layers; null means it is made at the next GetImage.
    TGrowArray<HGrMaterial> m_materials{64};
    u32 m_imgDims[2] = {};
    u32 m_pageDims[2] = {};
    // One past the highest index handed out. It does not go down when indices are freed.
    u32 m_nextIndex = 0;
    // Used as a stack, with the index freed last on top.
    TGrowArray<u32> m_freeIndices{64};
    u32 m_renderFlags = 0;
    u32 m_sortOrder = 0;
};

namespace {

// The key makes the lookup specific to image lists. The pointer returned is borrowed from the
// handle.
CFrameImageList* ListOf(HFrameImageList imgList, const char* name) {
    ASSERTMSG(imgList, name);
    auto* list = static_cast<CFrameImageList*>(HandleGetObject(imgList, HANDLE_KEY_IMAGE_LIST));
    ASSERTMSG(list, "ptr");
    return list;
}

HFrameImageList NewHandle(CFrameImageList* list) {
    return HandleCreate(list, "HFrameImageList", HANDLE_KEY_IMAGE_LIST, nullptr, nullptr);
}

void CheckCellDims(const u32 imgDims[2]) {
    ASSERTMSG(imgDims, "imgDims");
    ASSERTMSG(imgDims[0], "imgDims.x");
    ASSERTMSG(imgDims[1], "imgDims.y");
}

}  // namespace

// A cell above 512 would leave a page with no room for one, and GetImagePos would divide by a
// perRow of 0.
HFrameImageList FrameImageListCreate(u32 format, u32 texOp, u32 flags, const u32 imgDims[2]) {
    CheckCellDims(imgDims);
    // A page of an empty list holds one cell.
    ASSERTMSG(imgDims[0] <= MAX_PAGE_DIM && imgDims[1] <= MAX_PAGE_DIM, "imgDims <= 512");
    return NewHandle(new CFrameImageList(format, texOp, flags, imgDims));
}

// Art at least as large as a cell gives each page one cell or more, which the divisions in
// GetImagePos rely on.
HFrameImageList FrameImageListCreateFromArt(u32 format, u32 texOp, u32 flags, const u32 imgDims[2],
                                            const u32 artDims[2], const wchar* artFilename, u32 imageCount) {
    ASSERTMSG(artFilename, "artFilename");
    CheckCellDims(imgDims);
    ASSERTMSG(artDims, "artDims");
    ASSERTMSG(artDims[0] >= imgDims[0], "artDims.x >= imgDims.x");
    ASSERTMSG(artDims[1] >= imgDims[1], "artDims.y >= imgDims.y");
    return NewHandle(new CFrameImageList(format, texOp, flags, imgDims, artDims, artFilename, imageCount));
}

void FrameImageListAddLayer(HFrameImageList imgList, u32 format, u32 texOp, u32 flags) {
    ListOf(imgList, "imgList")->AddLayer(format, texOp, flags);
}

u32 FrameImageListAllocIndex(HFrameImageList imgList) {
    return ListOf(imgList, "imgList")->AllocIndex();
}

void FrameImageListFreeIndex(HFrameImageList imgList, u32 index) {
    ListOf(imgList, "imgList")->FreeIndex(index);
}

HGrMaterial FrameImageListGetImage(HFrameImageList imgList, u32 index, FramePoint* texDims, FramePoint* texPos) {
    CFrameImageList* list = ListOf(imgList, "imgList");
    ASSERTMSG(texDims, "texDims");
    ASSERTMSG(texPos, "texPos");
    return list->GetImage(index, texDims, texPos);
}

// Gives a texture with just this image, not the shared page, and the coordinates apply to that
// texture.
HGrTexture FrameImageListGetPage(HFrameImageList imgList, u32 index, FramePoint* texDims, FramePoint* texPos) {
    return ListOf(imgList, "imgList")->GetImageTexture(index, texDims, texPos);
}

void FrameImageListGetImageDims(FramePoint* dims, HFrameImageList imgList) {
    ASSERTMSG(dims, "dims");
    *dims = ListOf(imgList, "imgList")->GetImageDims();
}

void FrameImageListSetImage(HFrameImageList imgList, u32 index, HGrTexture texture, const u32 srcPos[2], u32 a,
                            u32 flags) {
    ListOf(imgList, "imgList")->SetImage(index, texture, srcPos, a, flags);
}

void FrameImageListBltIntoImage(HFrameImageList imgList, u32 index, const u32 destOffset[2], HGrTexture texture,
                                const u32 srcRect[4], u32 a, u32 flags) {
    ListOf(imgList, "imgList")->BltIntoImage(index, destOffset, texture, srcRect, a, flags);
}

void FrameImageListCopyImage(HFrameImageList dstList, u32 dstIndex, HFrameImageList srcList, u32 srcIndex,
                             u32 flags) {
    CFrameImageList* dst = ListOf(dstList, "dstList");
    dst->CopyImage(dstIndex, *ListOf(srcList, "srcList"), srcIndex, flags);
}

// To affect every page, call it before the first GetImage.
void FrameImageListSetMaterialState(HFrameImageList imgList, u32 renderFlags, u32 sortOrder) {
    ListOf(imgList, "imgList")->SetMaterialState(renderFlags, sortOrder);
}
