// Text models: band rasterisation with its lines, and whole models read back
// from the recording scene and the glyph sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Gr/Fnt/Private/FntFont.h"
#include "Engine/Gr/GrScene.h"
#include "FntTestFont.h"
#include "TestContext.h"

namespace {

// Bands are rounded up to 32 rows for this height, and a page of a single band keeps 24 of them.
constexpr u32 CELL = 21;

class FntModel : public ::testing::Test {
protected:
    void SetUp() override {
        prop.Start(PROP_FLAG_INTERACTIVE);
        range = FntTestRange();
        // The widest glyph, then the cell height.
        const u32 metrics[2] = {8, CELL};
        font = GrFontCreate(false, metrics);
        // The first record belongs to character 33; ExpectedPage counts its records from the same
        // number.
        FontOf()->AddMemoryRange(33, range.data(), (u32)range.size());
    }
    void TearDown() override {
        // The font has to go before the checks, because the page cache lasts as long as there is a
        // font. Models are closed by the tests themselves; one left open would still count as a
        // live scene object.
        HandleClose(font);
        EXPECT_EQ(nullptr, IGrFontPageCacheGet()) << "the last font takes the sheets along";
        EXPECT_EQ(0u, fnttest::LiveSceneObjects());
        prop.Stop();
    }
    CIGrFont* FontOf() { return static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT)); }

    // Rasterises every band of text; each band's rows as '#' (255), '+'
    // (other ink) and '.'.
    std::vector<std::vector<std::string>> Rasterize(const std::u16string& text, u32 flags) {
        CIGrFont* ptr = FontOf();
        const wchar* end = text.data() + text.size();
        // Measured before anything is drawn, since the width decides how the bands are cut.
        const u32 width = ptr->Measure(text.data(), end, 0xFFFFFFFF, flags & 0xFF, nullptr);
        CIGrFontBand band;
        band.Init((float)CELL, 0, 0, fnttest::NO_CLIP, width, CELL);
        std::vector<std::vector<std::string>> bands;
        // These go into each call by address and carry the state from band to band: where in the
        // text the next band resumes, the pen position and the rows covered so far. Resetting them
        // inside the loop would start the text again. minTop starts at the maximum and maxBottom
        // at 0, so the first band replaces both.
        const wchar* carried = text.data();
        u32 penX = 0, minTop = FONT_MAX_CY, maxBottom = 0;
        for (u32 i = 0; IGrFontRasterizeBand(ptr, &band, i, &carried, end, &penX, flags, &minTop, &maxBottom); ++i) {
            ImgDims dims;
            band.GetBand(i, nullptr, &dims, nullptr);
            std::vector<std::string> rows;
            for (u32 y = 0; y < dims.y; ++y) {
                std::string row;
                for (u32 x = 0; x < dims.x; ++x) {
                    // The buffer holds the current band alone, from index 0 in rows of dims.x, so
                    // its rows are copied out before the next call draws over them.
                    const u8 v = band.m_buffer[y * dims.x + x];
                    row += v == 255 ? '#' : v ? '+' : '.';
                }
                rows.push_back(row);
            }
            bands.push_back(rows);
        }
        // The blocks have ink in rows 4 to 15 only, yet the extents span the whole cell, 0 to 21.
        EXPECT_EQ(0u, minTop);
        EXPECT_EQ(CELL, maxBottom);
        return bands;
    }

    TestContext prop;
    std::vector<u8> range;
    HGrFont font = nullptr;
};

TEST_F(FntModel, LinesUnderAndThroughTheText) {
    // "11": two blocks 3 wide at columns 1..3 and 4..6 of an 8-wide band (the
    // band starts one column left of the text), rows 4..15.
    const struct {
        std::u16string text;
        u32 flags;
        // The full underline runs from band column 0, one before the text, to the last text
        // column, 7 of the 8. With the mark flag the underscore takes no room itself, and the line
        // covers just the glyph behind it: columns 1 to 3 for "_11", 4 to 6 for "1_1".
        const char* row20;  // the last visible row
        const char* row10;  // the middle row
        const char* row3;
    } cases[] = {
        {u"11", 0, "........", ".######.", "........"},
        {u"11", GR_FONT_UNDERLINE, "#######.", ".######.", "........"},
        {u"11", GR_FONT_STRIKE, "........", "#######.", "........"},
        {u"_11", GR_FONT_MARK_UNDERLINE, ".###....", ".######.", "........"},
        {u"1_1", GR_FONT_MARK_UNDERLINE, "....###.", ".######.", "........"},
        {u"_11", GR_FONT_MARK_UNDERLINE | GR_FONT_UNDERLINE, "#######.", ".######.", "........"},
        {u"_11", 0, ".######.........", ".......######...", "................"},  // a plain underscore is drawn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " flags " + std::to_string(c.flags));
        const auto bands = Rasterize(c.text, c.flags);
        ASSERT_EQ(1u, bands.size());
        ASSERT_EQ(32u, bands[0].size());
        EXPECT_EQ(c.row20, bands[0][20]);
        EXPECT_EQ(c.row10, bands[0][10]);
        EXPECT_EQ(c.row3, bands[0][3]);
        EXPECT_EQ(std::string(bands[0][21].size(), '.'), bands[0][21]) << "rows below the cell stay empty";
    }
}

TEST_F(FntModel, TheUnderlineCoversEveryBand) {
    // 100 blocks of 3: 300 columns in bands of 256 and 64.
    const auto bands = Rasterize(std::u16string(100, u'1'), GR_FONT_UNDERLINE);
    // Neighbouring bands share two columns, so a band of 256 carries the text on by 254 and 300
    // columns need a second one.
    ASSERT_EQ(2u, bands.size());
    EXPECT_EQ(std::string(255, '#') + ".", bands[0][20]);
    EXPECT_EQ(std::string(64, '#'), bands[1][20]);
    // The second band restarts at the block that straddles the cut.
    EXPECT_EQ(bands[0][10].substr(254), bands[1][10].substr(0, 2));
}

// The page pixels that a model of text should show: each glyph's decoded
// coverage placed at its pen position, one column right of the band start,
// through the ramp's plain row.
std::vector<u16> ExpectedPage(const std::vector<u8>& range, const std::u16string& text, const std::vector<u32>& penX,
                              ImgDims rect, const u32* ramp) {
    // Nothing below checks the index into this map, so the text has to fit the rectangle.
    std::vector<u8> coverage(rect.x * rect.y, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const u8* record = range.data();
        // The record of a character is found by adding up the lengths of those before it. A
        // character below 33 would end this loop at once and get the first record, so the text
        // must not contain spaces.
        for (u32 c = 33; c < text[i]; ++c)
            record += fnttest::Decode(record).length;
        const fnttest::Decoded glyph = fnttest::Decode(record);
        for (u32 y = 0; y < glyph.height; ++y)
            for (u32 x = 0; x < glyph.width; ++x) {
                u8& to = coverage[(glyph.top + y) * rect.x + penX[i] + 1 + x];
                // Where glyphs overlap the stronger coverage stays, the same rule as in DrawGlyph.
                to = std::max(to, glyph.pixels[y * glyph.width + x]);
            }
    }
    std::vector<u16> pixels;
    // The coverage itself is the index into the ramp, and the cast keeps the 16 bits of a 4444
    // pixel.
    for (u8 v : coverage)
        pixels.push_back((u16)ramp[v]);
    return pixels;
}

TEST_F(FntModel, AShortStringMakesOnePageOfTheExpectedPixels) {
    const std::u16string text = u"ABi";
    const u32 color = 0xC0408020;
    const float origin[3] = {10, 20, 0.5f};
    // A height of 42 for a cell of 21 rows draws the text at scale 2.
    HGrModel model = GrFontBuildModel(font, text.data(), (u32)text.size(), 42, origin, fnttest::NO_CLIP, &color, 0);
    CIGrModel* object = IGrModelResolve(model);
    EXPECT_EQ(6u, object->m_layer);
    GrMatrix identity;
    identity.SetIdentity();
    EXPECT_EQ(0, std::memcmp(&identity, IGrModelGetWorldTransform(object, 0), sizeof identity))
        << "world transform 0 reset";
    ASSERT_EQ(1u, fnttest::PageCount(model));
    const fnttest::Geoset geoset = fnttest::ReadGeoset(fnttest::PageGeoset(model, 0));
    EXPECT_EQ(GR_FVF_XYZ_TEX1, geoset.fvf);
    EXPECT_EQ(0x101u, geoset.fvf);
    // Two triangles that share the edge between vertices 1 and 2.
    EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 3}), geoset.indices);

    // 'A' at 0, 'B' at 6, 'i' at 12: 16 columns (ink to column 16) in a band
    // of 32 x 32 from column -1; one band, so the page keeps 24 of its rows.
    ASSERT_EQ(4u, geoset.vertexCount);
    // Half a texel of a sheet 256 wide.
    const float half = 1.0f / 512;
    // Each row is x, y, z, u, v. y grows upwards and v downwards, so the first glyph row, at v =
    // half, sits at 20 + 42 = 62. The 16 text columns and one on either side make 18; edges half a
    // texel inside leave 17, hence 10 + 17 x 2 = 44.
    const std::vector<float> vertices = {
        10, 62, 0.5f, half, half,                      //
        44, 62, 0.5f, 18.0f / 256 - half, half,        // 18 columns, 17 wide at scale 2
        10, 20, 0.5f, half, 21.0f / 256 + half,        //
        44, 20, 0.5f, 18.0f / 256 - half, 21.0f / 256 + half,
    };
    ASSERT_EQ(vertices.size(), geoset.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        EXPECT_FLOAT_EQ(vertices[i], geoset.vertices[i]) << "float " << i;

    CIGrFontPageCache* cache = IGrFontPageCacheGet();
    ASSERT_EQ(1u, cache->SheetCount());
    CIGrRectangleSheet* sheet = cache->m_sheets[0];
    EXPECT_EQ(256u * 256 - 32 * 24, sheet->m_freeTexels) << "the page rectangle is 32 x 24";
    const u16* sheetPixels = reinterpret_cast<const u16*>(sheet->m_texture->m_data->m_bits[0]);
    const u32* ramp = FntColorGetRamp(GR_FORMAT_ARGB4444, color, FontOf()->m_levels);
    const std::vector<u16> expected = ExpectedPage(range, text, {0, 6, 12}, {32, 24}, ramp);
    std::vector<u16> page;
    // The first rectangle of an empty sheet lies in its top left corner, and sheet rows are 256
    // pixels apart.
    for (u32 y = 0; y < 24; ++y)
        page.insert(page.end(), sheetPixels + y * 256, sheetPixels + y * 256 + 32);
    EXPECT_EQ(expected, page);

    // The sheet pointer stays usable after this, because the font still keeps the cache and its
    // sheets.
    HandleClose(model);
    EXPECT_EQ(256u * 256, sheet->m_freeTexels) << "closing the model gives the rectangle back";
}

TEST_F(FntModel, LongTextsFillSeveralPagesInSheetsOfTheirOwn) {
    // 1700 blocks: 5100 columns, 21 bands of 32 rows, 8 to a page.
    const std::u16string text(1700, u'1');
    const u32 color = 0xFFFFFFFF;
    const float origin[3] = {0, 0, 0};
    HGrModel model = GrFontBuildModel(font, text.data(), (u32)text.size(), 21, origin, fnttest::NO_CLIP, &color, 0);
    ASSERT_EQ(3u, fnttest::PageCount(model));
    // Four vertices for each band: 5100 columns at 254 per band need 21 bands, split 8, 8 and 5.
    const u32 vertexCounts[3] = {32, 32, 20};
    for (u32 p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const fnttest::Geoset geoset = fnttest::ReadGeoset(fnttest::PageGeoset(model, p));
        EXPECT_EQ(vertexCounts[p], geoset.vertexCount);
        ASSERT_EQ(vertexCounts[p] / 4 * 6, geoset.indices.size());
        EXPECT_EQ(0u, geoset.indices[0]) << "indices count from the page's first vertex";
        EXPECT_EQ(vertexCounts[p] - 1, geoset.indices.back());
    }
    // Quads continue across pages.
    EXPECT_FLOAT_EQ(fnttest::ReadGeoset(fnttest::PageGeoset(model, 0)).vertices[31 * 5],
                    fnttest::ReadGeoset(fnttest::PageGeoset(model, 1)).vertices[0]);
    CIGrFontPageCache* cache = IGrFontPageCacheGet();
    ASSERT_EQ(3u, cache->SheetCount());
    // The third page takes a whole sheet as well, although its 5 bands fill only 160 rows.
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(0u, cache->m_sheets[i]->m_freeTexels) << "full pages take whole sheets";
    HandleClose(model);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(256u * 256, cache->m_sheets[i]->m_freeTexels);
}

TEST_F(FntModel, EntirelyClippedTextStillMakesAModel) {
    const u32 color = 0xFFFFFFFF;
    const float origin[3] = {0, 0, 0};
    // Left, top, right, bottom; the text starts at 0 and ends far left of 500.
    const float clip[4] = {500, 0, 600, 100};
    HGrModel model = GrFontBuildModel(font, u"AB", 2, 21, origin, clip, &color, 0);
    ASSERT_EQ(1u, fnttest::PageCount(model));
    const fnttest::Geoset geoset = fnttest::ReadGeoset(fnttest::PageGeoset(model, 0));
    ASSERT_EQ(4u, geoset.vertexCount);
    // Floats 1 and 11 are the y of vertices 0 and 2, which lie on opposite edges of the quad.
    EXPECT_FLOAT_EQ(geoset.vertices[1], geoset.vertices[2 * 5 + 1]) << "a quad of zero height";
    EXPECT_FLOAT_EQ(500.0f, geoset.vertices[0]);
    HandleClose(model);
}

TEST_F(FntModel, EffectsWithoutAConverterAreDrawnPlainAfterALogLine) {
    const u32 color = 0xFF336699;
    const float origin[3] = {0, 0, 0};
    const std::u16string text = u"AiB";
    std::vector<std::vector<u16>> pages;
    for (u32 flags : {0u, (u32)(GR_FONT_BOLD | GR_FONT_SHADOW_UP_LEFT)}) {
        // One log for each pass, so the plain model can be shown to write no such line.
        LogLines log;
        HGrModel model =
            GrFontBuildModel(font, text.data(), (u32)text.size(), 21, origin, fnttest::NO_CLIP, &color, flags);
        EXPECT_EQ(flags ? 1u : 0u, log.Count(u"FontConvert(): No converter available for effects 0x11"));
        // Both passes read the same corner of the first sheet. That works because the model is
        // closed at the end of each pass, which frees the rectangle for the next one.
        const CIGrRectangleSheet* sheet = IGrFontPageCacheGet()->m_sheets[0];
        const u16* pixels = reinterpret_cast<const u16*>(sheet->m_texture->m_data->m_bits[0]);
        std::vector<u16> page;
        for (u32 y = 0; y < 24; ++y)
            page.insert(page.end(), pixels + y * 256, pixels + y * 256 + 32);
        pages.push_back(page);
        HandleClose(model);
    }
    // Bold spacing moves the glyphs, so compare the first glyph's columns.
    for (u32 y = 0; y < 24; ++y)
        for (u32 x = 0; x < 6; ++x)
            EXPECT_EQ(pages[0][y * 32 + x], pages[1][y * 32 + x]) << x << "," << y;
}

}  // namespace
