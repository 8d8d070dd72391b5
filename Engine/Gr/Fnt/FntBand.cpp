// The band and page layout of a text model and the quads that show its bands.
// A string is cut into bands no wider than a page; bands stack from the top of
// 256 x 256 pages, and each band becomes one textured quad.
#include <cmath>
#include <cstring>

#include "Engine/Gr/Fnt/Private/FntText.h"

namespace {

// Maps a text's pixel rectangle to texture bands and pages, then to textured quads. Init clips the
// rectangle and fixes one band size, so it has to run before the queries. GetBand cuts the
// rectangle into overlapping columns, GetBandPosition stacks them on pages, and GetPageLayout
// sizes those pages from the same arithmetic, so a change to one must be carried into the others.
// FntBuildQuads walks all three to emit four vertices and six indices per band.
u32 Log2(u32 n) {
    u32 log = 0;
    while (n > 1) {
        n >>= 1;
        ++log;
    }
    return log;
}

// A float pixel position as a signed count; callers' clip values may be far
// outside the text, so the conversion saturates instead of overflowing.
i64 ToPixels(double value) {
    if (!(value > -1e15))
        return value != value ? 0 : (i64)-1e15;
    if (value > 1e15)
        return (i64)1e15;
    return (i64)value;
}

}  // namespace

// Rounds up to a power of two between FONT_MIN_DIM and FONT_MAX_CY. A larger n is capped, not
// refused: 302 gives 256, and the text then needs several bands.
u32 FntPow2Dim(u32 n) {
    u32 dim = FONT_MIN_DIM;
    while (dim < n && dim < FONT_MAX_CY)
        dim <<= 1;
    return dim;
}

void CIGrFontBand::Init(float height, float originX, float originY, const float clip[4], u32 textW, u32 textH) {
    m_left = m_top = m_right = m_bottom = 0;
    const float outW = height * (float)textW / (float)textH;
    if (textW && textH && outW != 0 && height != 0) {
        i64 left = 0, top = 0, right = textW, bottom = textH;
        // Clip and origin are in output units with y upward, while text rows count from the top,
        // so clip[1] trims bottom and clip[3] trims top. With textW 100, textH 20 and height 10,
        // outW is 50; a clip edge 5 units right of the origin gives left = 5 * 100 / 50 = 10.
        // Floor for left and ceil for right keep partly visible pixels.
        if (originX < clip[0])
            left = ToPixels(std::floor((clip[0] - originX) * (float)textW / outW));
        if (clip[2] < originX + outW) {
            const float visible = clip[2] - originX > 0 ? clip[2] - originX : 0;
            right = ToPixels(std::ceil(visible * (float)textW / outW));
        }
        if (originY < clip[1])
            bottom = (i64)textH - ToPixels(std::floor((float)textH * (clip[1] - originY) / height));
        if (originY + height > clip[3])
            top = ToPixels(std::floor((originY + height - clip[3]) * (float)textH / height));
        // A band holds at most FONT_MAX_CY rows: taller text loses its lowest rows.
        if (bottom - top > (i64)FONT_MAX_CY - 1)
            bottom = top + FONT_MAX_CY - 1;
        // Text that is clipped away entirely keeps the zero rectangle set above, for which GetBand
        // still returns one band.
        if (left < right && top < bottom) {
            // Clipping only ever shrinks the measured text.
            m_left = (u32)left;
            m_top = (u32)top;
            m_right = (u32)right;
            m_bottom = (u32)bottom;
        }
    }
    m_bandDims.x = FntPow2Dim(m_right - m_left + 2);
    m_bandDims.y = FntPow2Dim(m_bottom - m_top + 1);
}

bool CIGrFontBand::GetBand(u32 index, FntBandClip* clip, ImgDims* dims, i32* nextClipLeft) const {
    ASSERTMSG(dims || clip || nextClipLeft, "bandDims || bandClip || nextClipLeft");
    // Bands step by one column less than their width and begin one column before start, so
    // neighbours share a column. For m_left 0, m_right 300 and width 256, band 0 covers -1 to 255
    // and band 1 covers 254 to 301; index 2 would start at 510 and is refused.
    const u64 start = m_left + (u64)index * (m_bandDims.x - 1);
    if (start >= (u64)m_right + 1)
        return false;
    u64 end = start + m_bandDims.x - 1;
    u32 width = m_bandDims.x;
    if (end > (u64)m_right + 1) {
        end = (u64)m_right + 1;
        width = FntPow2Dim((u32)(m_right - start + 2));
    }
    if (clip)
        *clip = {(i32)start - 1, (i32)m_top, (i32)end, (i32)m_bottom};
    if (dims)
        *dims = {width, m_bandDims.y};
    if (nextClipLeft)
        *nextClipLeft = (i32)end - 1;
    return true;
}

u32 CIGrFontBand::BandsPerPage() const {
    const u32 perPage = FONT_MAX_CY / m_bandDims.y;
    return perPage ? perPage : 1;
}

void CIGrFontBand::GetBandPosition(u32 index, u32* page, ImgDims* pos) const {
    const u32 perPage = BandsPerPage();
    *page = index / perPage;
    *pos = {0, (index % perPage) * m_bandDims.y};
}

void CIGrFontBand::GetPageLayout(u32* pageCount, ImgDims* fullDims, ImgDims* lastDims) const {
    const u32 perPage = BandsPerPage();
    ASSERTMSG(perPage * m_bandDims.y == FONT_MAX_CY, "bandsPerPage * m_bandDims.y == FONT_MAX_CY");
    const u32 span = m_right - m_left;
    // Equals span / 255 + 1, so an empty span still counts one band and lastBands cannot
    // underflow. It has to agree with GetBand: span 254 gives one band, span 255 gives two.
    const u32 bands = (span + 255) / 255;
    const u32 pages = (bands + perPage - 1) / perPage;
    const u32 lastBands = (bands - 1) % perPage + 1;
    ImgDims last;
    if (lastBands > 1) {
        last = {FONT_MAX_CY, FntPow2Dim(lastBands * m_bandDims.y)};
    } else {
        // A lone last band of a long text is only as wide as its remainder: span 300 would leave
        // 555 % 255 + 2 = 47 columns before rounding, as in GetBand.
        const u32 lastWidth = span + 2 > FONT_MAX_CY ? (span + 255) % 255 + 2 : span + 2;
        last.x = FntPow2Dim(lastWidth);
        if (last.x < m_bandDims.y)
            last.x = m_bandDims.y;
        last.y = m_bandDims.y;
    }
    // Keeps the page at most eight times as wide as tall, so 256 x 16 becomes 256 x 32.
    while (Log2(last.x) > Log2(last.y) + 3)
        last.y <<= 1;
    *pageCount = pages;
    *lastDims = last;
    *fullDims = pages >= 2 ? ImgDims{FONT_MAX_CY, FONT_MAX_CY} : last;
}

u8* CIGrFontBand::ClearBuffer(const ImgDims& dims) {
    const u32 bytes = dims.x * dims.y;
    if (m_buffer.Count() < bytes)
        m_buffer.SetCount(bytes);
    // The buffer may be larger than this request, so only the requested bytes are cleared.
    std::memset(m_buffer.Ptr(), 0, bytes);
    return m_buffer.Ptr();
}

void FntBuildQuads(float height, const float origin[3], const float clipMin[2], u32 textH,
                   const CIGrFontBand& band, u32 bandCount, FntQuads* quads) {
    float x = origin[0] > clipMin[0] ? origin[0] : clipMin[0];
    const float y = origin[1] > clipMin[1] ? origin[1] : clipMin[1];
    const float z = origin[2];
    const float s = height / (float)textH;
    u32 pageCount;
    ImgDims fullDims, lastDims;
    band.GetPageLayout(&pageCount, &fullDims, &lastDims);
    quads->vertices.SetCount(0);
    quads->indices.SetCount(0);
    quads->pageFirstVertex.SetCount(0);
    quads->pageFirstVertex.Add(0);
    u32 lastPage = 0;
    for (u32 i = 0; i < bandCount; ++i) {
        FntBandClip clip;
        // The result is not tested, so bandCount must not exceed the number of bands GetBand
        // accepts.
        band.GetBand(i, &clip, nullptr, nullptr);
        u32 page;
        ImgDims pos;
        band.GetBandPosition(i, &page, &pos);
        ASSERTMSG(page >= lastPage, "page >= lastPage");
        // One entry per page start plus the closing one let page p own the vertices from entry p
        // up to entry p + 1.
        while (lastPage < page) {
            quads->pageFirstVertex.Add(quads->vertices.Count());
            ++lastPage;
        }
        const ImgDims pageDims = page + 1 < pageCount ? fullDims : lastDims;
        const float w = (float)(clip.x1 - clip.x0);
        const float h = (float)(clip.y1 - clip.y0);
        // The shared column is counted once: 256 columns advance x by 255 text pixels, the step
        // GetBand uses.
        const float quadW = s * (w - 1);
        const float u0 = (float)pos.x / (float)pageDims.x, u1 = ((float)pos.x + w) / (float)pageDims.x;
        const float v0 = (float)pos.y / (float)pageDims.y, v1 = ((float)pos.y + h) / (float)pageDims.y;
        // Indices count from the page's own first vertex, which keeps them within 16 bits however
        // many pages there are.
        const u16 k = (u16)(quads->vertices.Count() - quads->pageFirstVertex[page]);
        quads->vertices.Add({x, y + s * h, z, u0, v0});
        quads->vertices.Add({x + quadW, y + s * h, z, u1, v0});
        quads->vertices.Add({x, y, z, u0, v1});
        quads->vertices.Add({x + quadW, y, z, u1, v1});
        const u16 index[6] = {k, (u16)(k + 1), (u16)(k + 2), (u16)(k + 2), (u16)(k + 1), (u16)(k + 3)};
        quads->indices.Append(index, 6);
        x += quadW;
    }
    while (quads->pageFirstVertex.Count() < pageCount + 1)
        quads->pageFirstVertex.Add(quads->vertices.Count());
}
