// Text models: the band and page layout of a string set in font pixels, the
// shared glyph-page sheets, and the quads that show the bands.
#pragma once

#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrTexOp.h"

constexpr u32 FONT_MAX_CY = 256;  // glyph pages are FONT_MAX_CY square
constexpr u32 FONT_MIN_DIM = 4;

// The columns and rows of the text a band shows; x0 may be -1 (bands start one
// column left of the visible text), x1 and y1 exclusive.
struct FntBandClip {
    i32 x0, y0, x1, y1;
};

// One text vertex (GR_FVF_XYZ_TEX1).
struct FntVertex {
    float x, y, z;
    float u, v;
};

// 4..FONT_MAX_CY, the next power of two of n.
u32 FntPow2Dim(u32 n);

class CIGrFontBand {
public:
    // textW x textH: the measured text in pixels; clip {minX, minY, maxX, maxY}
    // in output units, y growing upward.
    void Init(float height, float originX, float originY, const float clip[4], u32 textW, u32 textH);
    // None after the last band. Any output may be null, but not all.
    bool GetBand(u32 index, FntBandClip* clip, ImgDims* dims, i32* nextClipLeft) const;
    // The page of band index and the band's top-left corner in it.
    void GetBandPosition(u32 index, u32* page, ImgDims* pos) const;
    void GetPageLayout(u32* pageCount, ImgDims* fullDims, ImgDims* lastDims) const;
    // The band's buffer, zeroed for dims.
    u8* ClearBuffer(const ImgDims& dims);
    u32 BandsPerPage() const;

    ImgDims m_bandDims = {};
    u32 m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    TGrowArray<u8> m_buffer;
};

// Vertices (4 a band), indices (6 a band, relative to their page's first
// vertex) and the first vertex of each page, page count + 1 entries.
struct FntQuads {
    TGrowArray<FntVertex> vertices;
    TGrowArray<u16> indices;
    TGrowArray<u32> pageFirstVertex;
};
void FntBuildQuads(float height, const float origin[3], const float clipMin[2], u32 textH,
                   const CIGrFontBand& band, u32 bandCount, FntQuads* quads);

// The shared 256 x 256 ARGB 4444 sheets of every font's pages.
class CIGrFontPageCache {
public:
    ~CIGrFontPageCache();
    // The sheet texture for a usedDims rectangle filled from the page image
    // (one added reference), and the rectangle.
    CIGrTexture* AllocPage(const ImgDims& usedDims, const u8* const* bits, GR_FORMAT format,
                           const ImgDims& pageDims, u32 levels, ImgRect* rect);
    u32 SheetCount() const { return m_sheets.Count(); }

    TGrowArray<CIGrRectangleSheet*> m_sheets{64};
};
// Made with the first font, gone with the last.
CIGrFontPageCache* IGrFontPageCacheAddRef();
void IGrFontPageCacheRelease();
// Null while no font exists.
CIGrFontPageCache* IGrFontPageCacheGet();
