// The band and page layout of text models and the quads over the bands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Gr/Fnt/FntTestUtil.h"
#include "Engine/Gr/Fnt/Private/FntText.h"

namespace {


// One layout and what CIGrFontBand must make of it. The clip is in output units and ordered min x,
// min y, max x, max y, while the expected edges are in text pixels. At height 40 over 20 rows the
// scale is two, so a clip at x 101 is 50.5 columns, rounded up to 51. Rows count from the bottom:
// a clip from y 2 to 15 of 20 leaves rows 20 - 15 = 5 to 20 - 2 = 18.
struct LayoutCase {
    const char* name;
    u32 textW, textH;
    float height, originX, originY;
    float clip[4];
    // Expected: visible text, band dims, band widths, pages, full and last page dims.
    u32 left, top, right, bottom;
    ImgDims bandDims;
    // Rounded widths, which include the overlap between bands. For 300 columns the second band
    // needs 47 columns and gets 64.
    std::vector<u32> bandWidths;
    u32 pages;
    ImgDims fullDims, lastDims;
};

TEST(FntBand, LayoutOfBandsAndPages) {
    const LayoutCase cases[] = {
        {"300 x 20: two bands 256 and 64 wide on one 256 x 64 page", 300, 20, 20, 0, 0, {-1e6f, -1e6f, 1e6f, 1e6f},
         0, 0, 300, 20, {256, 32}, {256, 64}, 1, {256, 64}, {256, 64}},
        {"clipped on the left by half", 300, 20, 20, 0, 0, {150, -1e6f, 1e6f, 1e6f},
         150, 0, 300, 20, {256, 32}, {256}, 1, {256, 32}, {256, 32}},
        {"clipped on the right, output twice the pixels", 300, 20, 40, 0, 0, {-1e6f, -1e6f, 101, 1e6f},
         0, 0, 51, 20, {64, 32}, {64}, 1, {64, 32}, {64, 32}},
        {"clipped above and below", 40, 20, 20, 0, 0, {-1e6f, 2, 1e6f, 15},
         0, 5, 40, 18, {64, 16}, {64}, 1, {64, 16}, {64, 16}},
        {"13 rows: one band 16 high", 40, 13, 13, 0, 0, {-1e6f, -1e6f, 1e6f, 1e6f},
         0, 0, 40, 13, {64, 16}, {64}, 1, {64, 16}, {64, 16}},
        {"entirely clipped: one empty band", 40, 20, 20, 0, 0, {1000, -1e6f, 2000, 1e6f},
         0, 0, 0, 0, {4, 4}, {4}, 1, {4, 4}, {4, 4}},
        {"nothing measured", 0, 20, 20, 0, 0, {-1e6f, -1e6f, 1e6f, 1e6f},
         0, 0, 0, 0, {4, 4}, {4}, 1, {4, 4}, {4, 4}},
        {"two pages, the last with two bands", 1500, 60, 60, 0, 0, {-1e6f, -1e6f, 1e6f, 1e6f},
         0, 0, 1500, 60, {256, 64}, {256, 256, 256, 256, 256, 256}, 2, {256, 256}, {256, 128}},
        {"a narrow tall band makes a square page", 1, 100, 100, 0, 0, {-1e6f, -1e6f, 1e6f, 1e6f},
         0, 0, 1, 100, {4, 128}, {4}, 1, {128, 128}, {128, 128}},
        {"a wide low band: the page is at most 8 times wider than high", 200, 2, 2, 0, 0,
         {-1e6f, -1e6f, 1e6f, 1e6f}, 0, 0, 200, 2, {256, 4}, {256}, 1, {256, 32}, {256, 32}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CIGrFontBand band;
        band.Init(c.height, c.originX, c.originY, c.clip, c.textW, c.textH);
        EXPECT_EQ(c.left, band.m_left);
        EXPECT_EQ(c.top, band.m_top);
        EXPECT_EQ(c.right, band.m_right);
        EXPECT_EQ(c.bottom, band.m_bottom);
        EXPECT_EQ(c.bandDims.x, band.m_bandDims.x);
        EXPECT_EQ(c.bandDims.y, band.m_bandDims.y);
        std::vector<u32> widths;
        ImgDims dims;
        // GetBand returns false past the last band, so a band too many or too few shows up as a
        // different number of widths. Outputs that are not wanted are passed as null.
        for (u32 i = 0; band.GetBand(i, nullptr, &dims, nullptr); ++i)
            widths.push_back(dims.x);
        EXPECT_EQ(c.bandWidths, widths);
        u32 pages;
        ImgDims full, last;
        band.GetPageLayout(&pages, &full, &last);
        EXPECT_EQ(c.pages, pages);
        EXPECT_EQ(c.fullDims.x, full.x);
        EXPECT_EQ(c.fullDims.y, full.y);
        EXPECT_EQ(c.lastDims.x, last.x);
        EXPECT_EQ(c.lastDims.y, last.y);
        // Every band lies inside its page.
        for (u32 i = 0; i < widths.size(); ++i) {
            u32 page;
            ImgDims pos;
            band.GetBandPosition(i, &page, &pos);
            // Only the last page may be smaller than the full size. With 1500 columns, four bands
            // of 64 rows fill a 256 high page and the other two need 128.
            const ImgDims pageDims = page + 1 < pages ? full : last;
            EXPECT_LT(page, pages);
            EXPECT_LE(pos.y + band.m_bandDims.y, pageDims.y) << "band " << i;
            EXPECT_LE(widths[i], pageDims.x) << "band " << i;
        }
    }
}

// The clip hides 100 columns, and the first band starts one column before that, at 99. A band of
// 256 columns ends at 99 + 256 = 355 and the next starts at 354, so neighbours share a column. The
// last one ends at 701, one past the text; its 701 - 609 = 92 columns are rounded up to 128.
TEST(FntBand, BandsOverlapByOneColumnFromLeftMinusOne) {
    CIGrFontBand band;
    const float clip[4] = {100, -1e6f, 1e6f, 1e6f};
    band.Init(20, 0, 0, clip, 700, 20);
    struct Expect {
        FntBandClip clip;
        u32 width;
        // Start of the following band, one less than x1. It is filled in for the last band too,
        // although no band follows.
        i32 next;
    } expected[] = {
        {{99, 0, 355, 20}, 256, 354},
        {{354, 0, 610, 20}, 256, 609},
        {{609, 0, 701, 20}, 128, 700},
    };
    u32 i = 0;
    FntBandClip got;
    ImgDims dims;
    i32 next;
    for (; band.GetBand(i, &got, &dims, &next); ++i) {
        // Stops before a fourth band would index past the expected array; the check after the loop
        // catches too few bands.
        ASSERT_LT(i, 3u);
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].clip.x0, got.x0);
        EXPECT_EQ(expected[i].clip.y0, got.y0);
        EXPECT_EQ(expected[i].clip.x1, got.x1);
        EXPECT_EQ(expected[i].clip.y1, got.y1);
        EXPECT_EQ(expected[i].width, dims.x);
        EXPECT_EQ(expected[i].next, next);
    }
    EXPECT_EQ(3u, i);
}

// Vertices are compared as text. %g prints six significant digits and drops trailing zeros, so 47
// / 256 = 0.18359375 reads 0.183594.
std::string QuadLine(const FntVertex& v) {
    char text[128];
    snprintf(text, sizeof text, "%g,%g,%g %g,%g", v.x, v.y, v.z, v.u, v.v);
    return text;
}

TEST(FntBand, QuadsOfTwoBandsOnOnePage) {
    CIGrFontBand band;
    band.Init(20, 10, 5, fnttest::NO_CLIP, 300, 20);
    const float origin[3] = {10, 5, 0.5f};
    const float clipMin[2] = {fnttest::NO_CLIP[0], fnttest::NO_CLIP[1]};
    FntQuads quads;
    FntBuildQuads(20, origin, clipMin, 20, band, 2, &quads);
    // Four vertices per band, the two at the larger y first, and these have the smaller v. The
    // page is 256 x 64 with bands 32 rows apart, so 20 rows span 20 / 64 = 0.3125 and the second
    // band starts at v 32 / 64 = 0.5. Its 47 columns end at u 47 / 256. Both quads meet at x 265.
    const std::vector<std::string> expected = {
        "10,25,0.5 0,0",       "265,25,0.5 1,0",        "10,5,0.5 0,0.3125",     "265,5,0.5 1,0.3125",
        "265,25,0.5 0,0.5",    "311,25,0.5 0.183594,0.5", "265,5,0.5 0,0.8125", "311,5,0.5 0.183594,0.8125",
    };
    std::vector<std::string> got;
    for (u32 i = 0; i < quads.vertices.Count(); ++i)
        got.push_back(QuadLine(quads.vertices[i]));
    EXPECT_EQ(expected, got);
    const std::vector<u16> indices(quads.indices.Ptr(), quads.indices.Ptr() + quads.indices.Count());
    // Two triangles per quad, 0 1 2 and 2 1 3, with the second quad's indices moved up by four.
    EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), indices);
    const std::vector<u32> firsts(quads.pageFirstVertex.Ptr(),
                                  quads.pageFirstVertex.Ptr() + quads.pageFirstVertex.Count());
    // One entry more than there are pages: the closing entry is the vertex total, here 2 x 4 = 8.
    EXPECT_EQ((std::vector<u32>{0, 8}), firsts);
}

TEST(FntBand, QuadsStartAtTheClipAndRestartIndicesPerPage) {
    // Half-scale output clipped on the left: the first quad starts at clip minX.
    CIGrFontBand band;
    const float clip[4] = {25, 0, 1e6f, 1e6f};
    band.Init(30, 0, 0, clip, 1500, 60);  // outW 750: 50 pixels clipped
    const float origin[3] = {0, 0, 0};
    const float clipMin[2] = {clip[0], clip[1]};
    u32 bands = 0;
    ImgDims dims;
    while (band.GetBand(bands, nullptr, &dims, nullptr))
        ++bands;
    ASSERT_EQ(6u, bands);  // 1450 columns
    FntQuads quads;
    // The text is 60 rows high and drawn 30 high, so clip x 25 stands for 50 text columns, and the
    // first quad must start at 50 x 0.5 = 25 again.
    FntBuildQuads(30, origin, clipMin, 60, band, bands, &quads);
    EXPECT_FLOAT_EQ(25.0f, quads.vertices[0].x);
    EXPECT_FLOAT_EQ(0.0f, quads.vertices[2].y);
    EXPECT_FLOAT_EQ(30.0f, quads.vertices[0].y);
    // Consecutive quads share their edge.
    for (u32 q = 1; q < bands; ++q)
        EXPECT_FLOAT_EQ(quads.vertices[4 * q - 3].x, quads.vertices[4 * q].x) << q;
    const std::vector<u32> firsts(quads.pageFirstVertex.Ptr(),
                                  quads.pageFirstVertex.Ptr() + quads.pageFirstVertex.Count());
    // The first page takes four bands, or 16 vertices, and the second takes two, which brings the
    // closing entry to 24.
    EXPECT_EQ((std::vector<u32>{0, 16, 24}), firsts);
    // Indices count from the page's own first vertex. Page 0 uses 4 x 6 = 24 indices, so entry 24
    // opens page 1 and is 0 again. Entries 29 and 35 are the last of that page's two quads, 3 and
    // 4 + 3 = 7.
    EXPECT_EQ(0u, quads.indices[24]);
    EXPECT_EQ(3u, quads.indices[29]);
    EXPECT_EQ(7u, quads.indices[35]);
}

}  // namespace
