// Text models: a string is rasterised band by band into coverage, converted
// through the colour ramp into ARGB 4444 pages, packed into the shared glyph
// sheets and shown by one quad per band; plus the per-frame watch on how
// often models are built.
#include <cstring>

#include "Engine/Gr/Fnt/Private/FntFont.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

constexpr u32 PAGE_TEXTURE_OP = 7;
constexpr u32 PAGE_TEXTURE_FLAGS = 0x19A;
constexpr u32 PAGE_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 TEXT_RENDER_LAYER = 6;
constexpr u32 PAGE_PIXEL_BYTES = 2;
constexpr u32 MEASURE_FLAGS = 0xFF;
// Build calls per frame above which a frame counts as a burst, and the
// accumulated count that is reported.
constexpr u32 BURST_CALLS = 50;
constexpr u32 REPORT_CALLS = 800;
// A longer gap than this between two updates clears the accumulated count.
constexpr u32 QUIET_GAP_MS = 100;

u32 s_frameTime;
// Builds since the last GrFontFrameUpdate, which resets it.
u32 s_frameCalls;
// Goes up in burst frames and down in the others, so a burst soon after another is not forgiven
// again.
u32 s_streak;
u32 s_accumulated;

// Columns from..to of a buffer row, clamped to its width.
void SetRow(u8* row, i64 from, i64 to, u32 width) {
    // from is negative when the marked glyph starts left of the buffer, hence the signed
    // parameters. A range wholly outside sets nothing.
    if (from < 0)
        from = 0;
    if (to > (i64)width)
        to = width;
    if (to > from)
        memset(row + from, 255, (size_t)(to - from));
}

}  // namespace

u32 IGrFontFrameTime() {
    return s_frameTime;
}

void IGrFontCountBuild() {
    ++s_frameCalls;
}

// On entry *text and *penX give the first character to set in this band and its position; on
// return they hold the same for the next band. Bands must therefore be drawn in order from 0.
// Returns false, with nothing changed, when there is no band at index.
bool IGrFontRasterizeBand(CIGrFont* font, CIGrFontBand* band, u32 index, const wchar** text, const wchar* end,
                          u32* penX, u32 flags, u32* minTop, u32* maxBottom) {
    const u32 sp = font->Spacing(flags);
    FntBandClip clip;
    ImgDims dims;
    i32 nextLeft;
    if (!band->GetBand(index, &clip, &dims, &nextLeft))
        return false;
    u8* buffer = band->ClearBuffer(dims);
    FntPen pen;
    // With every edge at *penX, Place and Skip put the carried character at exactly that x again,
    // so its two halves meet at the band border.
    FntGeo::Reset(&pen, *penX);
    const u32 top = (u32)clip.y0;
    const u32 visibleBottom = (u32)clip.y1 < font->m_cellHeight ? (u32)clip.y1 : font->m_cellHeight;
    // True at the start of a band, after a space and after a profiled glyph; false only after an
    // unprofiled one. Advance has already added the spacing behind a profiled glyph, so Place adds
    // it only where this is false.
    bool prevPlainOrStart = true;
    bool hasLine = false;
    i64 lineStart = 0;  // buffer column of the marked glyph's column 0
    u32 lineWidth = 0;
    const wchar* mark = nullptr;  // the underscore that marks the current character
    for (const wchar* p = *text; p < end && *p; ++p) {
        // The marking underscore is not drawn. In a pair the second is not taken as a mark, so it
        // is set as an ordinary, marked character.
        if ((flags & GR_FONT_MARK_UNDERLINE) && *p == '_' && !mark) {
            mark = p;
            continue;
        }
        u32 x;
        if (const FntGlyphEntry* entry = font->FindGlyph(*p)) {
            const bool profiled = entry->profile.valid != 0;
            x = FntGeo::Place(&pen, entry->profile, profiled && !prevPlainOrStart ? sp : 0, prevPlainOrStart);
            // m_maxGlyphWidth makes this a cheap test without decoding the glyph. Characters
            // outside the band are not drawn but still move the pen.
            if ((i64)x + font->m_maxGlyphWidth > clip.x0 && (i64)x < clip.x1) {
                const i64 column = (i64)x - clip.x0;  // of the glyph's column 0 in the buffer
                // A glyph that starts left of the band loses its first columns: x 250 with clip.x0
                // 256 gives column -6 and x0 6, so buffer + column + x0 is the row's first pixel.
                const u32 x0 = column < 0 ? (u32)-column : 0;
                const ImgRect glyphClip = {x0, top, (u32)(clip.x1 - (i64)x), visibleBottom};
                if (top < visibleBottom)
                    FntGeo::DrawGlyph(*entry, font->GlyphData(*entry), buffer + column + x0, dims.x, glyphClip);
                // Only the first marked glyph in a band gets the line.
                if (mark && !hasLine) {
                    hasLine = true;
                    lineStart = column;
                    lineWidth = FntGeo::GlyphSize(*entry, font->GlyphData(*entry)).x;
                }
            }
            FntGeo::Advance(&pen, entry->profile, profiled ? sp : (flags & GR_FONT_BOLD));
            prevPlainOrStart = profiled;
        } else {
            // A character the font has no glyph for is treated like a space.
            x = FntGeo::Skip(&pen, font->m_spaceWidth);
            prevPlainOrStart = true;
        }
        // Each character starting at or before nextLeft overwrites the last, so the final one is
        // carried, as its ink may reach into the next band. With nextLeft 254 and characters at
        // 240, 250 and 260, the one at 250 is drawn in both.
        if ((i64)x <= nextLeft) {
            // The next band starts here; a marked character keeps its mark.
            *text = mark ? mark : p;
            *penX = x;
        }
        mark = nullptr;
        if ((i64)x >= clip.x1)
            break;
    }
    if (top < visibleBottom) {
        u8* lastRow = buffer + (visibleBottom - top - 1) * dims.x;
        if (flags & GR_FONT_UNDERLINE) {
            SetRow(lastRow, 0, clip.x1, dims.x);
        } else if (hasLine) {
            SetRow(lastRow, lineStart, lineStart + lineWidth, dims.x);
        }
        // Dividing before multiplying keeps the offset at the start of a row: 21 visible rows give
        // row 10.
        if (flags & GR_FONT_STRIKE)
            SetRow(buffer + (visibleBottom - top) / 2 * dims.x, 0, clip.x1, dims.x);
    }
    if (top < *minTop)
        *minTop = top;
    if (visibleBottom > *maxBottom)
        *maxBottom = visibleBottom;
    return true;
}

// Each page becomes one texture, material and geoset of the model. The page cache must already be
// referenced, since IGrFontPageCacheGet returns null otherwise.
CIGrModel* IGrFontBuildModel(CIGrFont* font, const wchar* text, const wchar* end, float height,
                             const float origin[3], const float clip[4], u32 color, u32 flags) {
    const u32 textW = font->Measure(text, end, 0xFFFFFFFF, flags & MEASURE_FLAGS, nullptr);
    const u32 textH = font->m_cellHeight;
    CIGrFontBand band;
    band.Init(height, origin[0], origin[1], clip, textW, textH);
    u32 pageCount;
    ImgDims fullDims, lastDims;
    band.GetPageLayout(&pageCount, &fullDims, &lastDims);

    TGrowArray<ImgBits> pages;
    pages.SetCount(pageCount);
    for (u32 p = 0; p < pageCount; ++p) {
        const ImgDims& dims = p + 1 < pageCount ? fullDims : lastDims;
        pages[p] = ImgMemAlloc(GR_FORMAT_ARGB4444, dims, 1, nullptr);
        // Page texels outside the bands stay transparent.
        memset(pages[p][0], 0, (size_t)dims.x * dims.y * PAGE_PIXEL_BYTES);
    }
    FntColorSetConvert(ImgFmtConvertColor);
    const u32* ramp = FntColorGetRamp(GR_FORMAT_ARGB4444, color, font->m_levels);

    // These start as an empty range that each band widens; if no band is drawn, the row count
    // below comes out as 0.
    u32 minTop = FONT_MAX_CY, maxBottom = 0;
    const wchar* carried = text;
    u32 penX = 0;
    u32 bandCount = 0;
    while (IGrFontRasterizeBand(font, &band, bandCount, &carried, end, &penX, flags, &minTop, &maxBottom)) {
        u32 page;
        ImgDims pos, bandDims;
        band.GetBandPosition(bandCount, &page, &pos);
        band.GetBand(bandCount, nullptr, &bandDims, nullptr);
        // The band has one buffer, cleared for each band, so its coverage must be converted into
        // the page before the next is rasterised.
        const u8* source = band.m_buffer.Ptr();
        const u32 pageWidth = (page + 1 < pageCount ? fullDims : lastDims).x;
        FontConvert(pages[page], pos, pageWidth, &source, bandDims, 1, flags, ramp, PAGE_PIXEL_BYTES);
        ++bandCount;
    }

    TGrowArray<CIGrTexture*> textures;
    TGrowArray<ImgRect> rects;
    textures.SetCount(pageCount);
    rects.SetCount(pageCount);
    CIGrFontPageCache* cache = IGrFontPageCacheGet();
    for (u32 p = 0; p < pageCount; ++p) {
        const ImgDims& dims = p + 1 < pageCount ? fullDims : lastDims;
        ImgDims used = dims;
        if (bandCount < 2) {
            // One band: only the rows that hold ink, in steps of 4.
            const u32 rows = maxBottom > minTop ? maxBottom - minTop : 0;
            // 13 rows round up to 16, and 0 to 3 rows take 4. Rounding can pass the page's height,
            // hence the clamp below.
            used.y = rows < 4 ? 4 : (rows + 3) & ~3u;
            if (used.y > dims.y)
                used.y = dims.y;
        }
        textures[p] = cache->AllocPage(used, pages[p], GR_FORMAT_ARGB4444, dims, 1, &rects[p]);
        MemFree(pages[p]);
    }

    FntQuads quads;
    const float clipMin[2] = {clip[0], clip[1]};
    FntBuildQuads(height, origin, clipMin, textH, band, bandCount, &quads);

    // Page coordinates into sheet coordinates, drawn half a texel inside.
    const float texel = 1.0f / (float)FONT_MAX_CY, half = texel / 2;
    for (u32 p = 0; p < pageCount; ++p) {
        const ImgDims& dims = p + 1 < pageCount ? fullDims : lastDims;
        for (u32 v = quads.pageFirstVertex[p]; v < quads.pageFirstVertex[p + 1]; ++v) {
            FntVertex& vertex = quads.vertices[v];
            // Odd vertices move half a texel left and even ones right. For a page 128 wide at x0
            // 64, u 1 becomes texel 192 of the sheet before that shift.
            vertex.u = (vertex.u * (float)dims.x + (float)rects[p].x0) * texel + (v & 1 ? -half : half);
            vertex.v = (vertex.v * (float)dims.y + (float)rects[p].y0) * texel + half;
        }
    }

    TGrowArray<CIGrMaterial*> materials;
    TGrowArray<CIGrIdObject*> geosets;
    materials.SetCount(pageCount);
    geosets.SetCount(pageCount);
    for (u32 p = 0; p < pageCount; ++p) {
        const u32 op = PAGE_TEXTURE_OP, texFlags = PAGE_TEXTURE_FLAGS;
        materials[p] = IGrMaterialCreate(1, &textures[p], &op, &texFlags, nullptr, nullptr, PAGE_MATERIAL_FLAGS, 0);
        const u32 first = quads.pageFirstVertex[p];
        const u32 vertexCount = quads.pageFirstVertex[p + 1] - first;
        // Each quad has 4 vertices and 6 indices, so a page whose first vertex is 8 starts at
        // index 12.
        geosets[p] = IGrGeosetCreate(vertexCount, GR_FVF_XYZ_TEX1, &quads.vertices[first], vertexCount / 4 * 6,
                                     quads.indices.Ptr() + first / 4 * 6, 0);
    }
    CIGrModel* model = IGrModelCreate(pageCount, geosets.Ptr(), materials.Ptr(), nullptr, nullptr);
    IGrModelSetLayer(model, TEXT_RENDER_LAYER);
    IGrModelResetTransform(model, 0);
    // The local references are dropped only after the model has been created from these objects.
    for (u32 p = 0; p < pageCount; ++p) {
        IGrGeosetRelease(static_cast<CIGrGeoset*>(geosets[p]));
        IGrMaterialRelease(materials[p]);
        IGrTextureRelease(textures[p]);
    }
    return model;
}

void GrFontFrameUpdate() {
    const CIGrFontPageCache* cache = IGrFontPageCacheGet();
    GrPerfAdd(GR_COUNTER_FONT, cache ? cache->SheetCount() : 0);
    u32 calls = s_frameCalls;
    // With 60 builds in each frame, the first adds 0 and later ones a net 59 after the decay
    // below, so the message comes in the 15th frame if no long gap intervenes.
    if (calls > BURST_CALLS) {
        // The first frame of a burst is forgiven.
        if (!s_streak)
            calls = 0;
        ++s_streak;
    } else if (s_streak) {
        --s_streak;
    }
    s_accumulated += calls;
    s_frameCalls = 0;
    const u32 now = TimeGetMs();
    if (s_accumulated < REPORT_CALLS) {
        // s_frameTime is 0 before the first update, when there is no gap to measure. The unsigned
        // difference stays right when the millisecond count wraps.
        if (s_frameTime && now - s_frameTime > QUIET_GAP_MS)
            s_accumulated = 0;
        else if (s_accumulated)
            --s_accumulated;
    } else {
        DebugMsg("GrFontBuildModel(): Extremely frequent calls. %u pages allocated.",
                 cache ? cache->SheetCount() : 0);
        s_accumulated = 0;
    }
    s_frameTime = now;
}
