// The glyph-page cache: every font's text pages share a few 256 x 256 sheets,
// so that strings cost rectangles in a texture rather than textures.
#include "Engine/Gr/Fnt/Private/FntText.h"

namespace {

CIGrFontPageCache* s_cache;
u32 s_cacheRefs;

}  // namespace

CIGrFontPageCache::~CIGrFontPageCache() {
    for (u32 i = 0; i < m_sheets.Count(); ++i)
        IGrRectangleSheetRelease(m_sheets[i]);
}

CIGrTexture* CIGrFontPageCache::AllocPage(const ImgDims& usedDims, const u8* const* bits, GR_FORMAT format,
                                          const ImgDims& pageDims, u32 levels, ImgRect* rect) {
    for (u32 i = 0; i < m_sheets.Count(); ++i) {
        if (CIGrTexture* texture =
                IGrRectangleSheetAllocBlt(m_sheets[i], usedDims, bits, format, pageDims, levels, rect))
            return texture;
    }
    CIGrRectangleSheet* sheet =
        IGrRectangleSheetCreate({FONT_MAX_CY, FONT_MAX_CY}, GR_FORMAT_ARGB4444, GR_TEXTURE_SINGLE_LEVEL);
    m_sheets.Add(sheet);
    CIGrTexture* texture = IGrRectangleSheetAllocBlt(sheet, usedDims, bits, format, pageDims, levels, rect);
    ASSERT(texture);  // a page is never larger than an empty sheet
    return texture;
}

CIGrFontPageCache* IGrFontPageCacheAddRef() {
    if (!s_cacheRefs++)
        s_cache = new CIGrFontPageCache;
    return s_cache;
}

void IGrFontPageCacheRelease() {
    ASSERT(s_cacheRefs);
    if (!--s_cacheRefs) {
        delete s_cache;
        s_cache = nullptr;
    }
}

CIGrFontPageCache* IGrFontPageCacheGet() {
    return s_cache;
}
