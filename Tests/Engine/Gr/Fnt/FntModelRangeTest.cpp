// A text model of DejaVu Sans glyphs from a range file written by the font
// range tool: the page rectangle, and the page pixels against the records'
// decoded coverage and against FreeType's own bitmaps, each placed by the pen
// and coloured through the ramp; the step of glyphs set by their width.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Gr/Fnt/FntTestUtil.h"
#include "Engine/Gr/Fnt/Private/FntFont.h"
#include "TestContext.h"
#include "Tools/FontRange/FontRange.h"

namespace {

using namespace fnttest;

constexpr u16 FIRST = 33, TERM = 127;

// Coverage placed at (x, top) into a map of width columns and DEJAVU_CELL rows.
void Place(std::vector<u8>* map, u32 width, u32 x, u32 top, u32 w, u32 h, const std::vector<u8>& coverage) {
    for (u32 y = 0; y < h && top + y < DEJAVU_CELL; ++y)
        for (u32 i = 0; i < w && x + i < width; ++i) {
            u8& to = (*map)[(top + y) * width + x + i];
            to = std::max(to, coverage[y * w + i]);
        }
}

// A font of one range the tool writes from DejaVu Sans into a file.
class FntModelRange : public ::testing::Test {
protected:
    void SetUp() override {
        const u32 pixelSize = FontRangeFitPixelSize(DEJAVU, DEJAVU_CELL);
        ASSERT_NE(0u, pixelSize);
        std::string error;
        tool = FontRangeOpen(DEJAVU, pixelSize, &error);
        ASSERT_NE(nullptr, tool) << error;
        std::vector<u8> range;
        ASSERT_TRUE(FontRangeBuild(tool, FIRST, TERM, DEJAVU_CELL, DEJAVU_MAX_WIDTH, &range));
        path = std::filesystem::temp_directory_path() / ("OvFntModelRange." + std::to_string(getpid()));
        std::ofstream(path, std::ios::binary).write((const char*)range.data(), (std::streamsize)range.size());
        const std::string narrow = path.string();
        const std::u16string widePath(narrow.begin(), narrow.end());

        prop.Start(PROP_FLAG_INTERACTIVE);
        const u32 metrics[2] = {DEJAVU_MAX_WIDTH, DEJAVU_CELL};
        font = GrFontCreate(false, metrics);
        GrFontAddRange(font, FIRST, TERM, widePath.c_str());
        ptr = static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT));
    }
    void TearDown() override {
        if (font)
            HandleClose(font);
        prop.Stop();
        FontRangeClose(tool);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    FontRangeFace* tool = nullptr;
    std::filesystem::path path;
    TestContext prop;
    HGrFont font = nullptr;
    CIGrFont* ptr = nullptr;
};

TEST_F(FntModelRange, AShortStringOfDejaVuMakesTheExpectedPageRectangleAndPixels) {
    const std::u16string text = u"Hi, Wave!";
    const u32 color = 0xE02060A0;
    const float origin[3] = {0, 0, 0};
    HGrModel model =
        GrFontBuildModel(font, text.data(), (u32)text.size(), (float)DEJAVU_CELL, origin, NO_CLIP, &color, 0);
    ASSERT_EQ(FNT_RANGE_LOADED, ptr->m_ranges[0]->state);

    // Where the pen puts each glyph: letters after letters interlock, other
    // glyphs set as boxes, a space skips.
    std::vector<u32> penX;
    FntPen pen;
    FntGeo::Clear(&pen);
    bool prevPlainOrStart = true;
    for (wchar c : text) {
        const FntGlyphEntry* entry = ptr->FindGlyph(c);
        if (!entry) {
            penX.push_back(FntGeo::Skip(&pen, ptr->m_spaceWidth));
            prevPlainOrStart = true;
            continue;
        }
        const bool profiled = entry->profile.valid != 0;
        penX.push_back(FntGeo::Place(&pen, entry->profile, profiled && !prevPlainOrStart ? 1 : 0, prevPlainOrStart));
        FntGeo::Advance(&pen, entry->profile, profiled ? 1 : 0);
        prevPlainOrStart = profiled;
    }
    const u32 textW = ptr->Measure(text.data(), text.data() + text.size(), 0xFFFFFFFF, 0, nullptr);
    ASSERT_LT(textW + 2, 256u) << "one band";

    // One page as wide as the band (a power of two), 32 rows of which the
    // rectangle keeps 24.
    const u32 pageW = FntPow2Dim(textW + 2) < 32 ? 32 : FntPow2Dim(textW + 2);
    CIGrFontPageCache* cache = IGrFontPageCacheGet();
    ASSERT_EQ(1u, cache->SheetCount());
    CIGrRectangleSheet* sheet = cache->m_sheets[0];
    EXPECT_EQ(256u * 256 - pageW * 24, sheet->m_freeTexels);
    ASSERT_EQ(1u, fnttest::PageCount(model));
    const fnttest::Geoset geoset = fnttest::ReadGeoset(fnttest::PageGeoset(model, 0));
    EXPECT_FLOAT_EQ((float)(textW + 3 - 1) / 256 - 1.0f / 512, geoset.vertices[5 + 3]) << "right edge u";
    EXPECT_FLOAT_EQ((float)DEJAVU_CELL / 256 + 1.0f / 512, geoset.vertices[10 + 4]) << "bottom edge v";

    // Coverage from the decoded records and from FreeType, each one column
    // right of the band's start.
    std::vector<u8> decoded(pageW * 24, 0), rendered(pageW * 24, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const FntGlyphEntry* entry = ptr->FindGlyph(text[i]);
        if (!entry)
            continue;
        const fnttest::Decoded glyph = fnttest::Decode(ptr->GlyphData(*entry) + entry->offset);
        Place(&decoded, pageW, penX[i] + 1, glyph.top, glyph.width, glyph.height, glyph.pixels);
        FontRangeGlyph ft;
        ASSERT_TRUE(FontRangeRender(tool, text[i], DEJAVU_CELL, DEJAVU_MAX_WIDTH, &ft));
        for (u8& c : ft.coverage)
            c = NearestLevel(c);
        Place(&rendered, pageW, penX[i] + 1, ft.top, ft.width, ft.height, ft.coverage);
    }
    EXPECT_EQ(decoded, rendered);
    EXPECT_GT(std::count(decoded.begin(), decoded.end(), 255), 40) << "the text has ink";
    const u32* ramp = FntColorGetRamp(GR_FORMAT_ARGB4444, color, ptr->m_levels);
    std::vector<u16> expected, page;
    for (u8 v : decoded)
        expected.push_back((u16)ramp[v]);
    const u16* pixels = reinterpret_cast<const u16*>(sheet->m_texture->m_data->m_bits[0]);
    for (u32 y = 0; y < 24; ++y)
        page.insert(page.end(), pixels + y * 256, pixels + y * 256 + pageW);
    EXPECT_EQ(expected, page);

    HandleClose(model);
}

TEST_F(FntModelRange, GlyphsOtherThanLettersStepByTheFacesAdvance) {
    // Letters interlock by their ink; every other glyph steps by its record's
    // width, which is the face's advance.
    for (const char16_t ch : u"1.:|!0") {
        if (!ch)
            break;
        SCOPED_TRACE((u32)ch);
        FontRangeGlyph glyph;
        ASSERT_TRUE(FontRangeRender(tool, ch, DEJAVU_CELL, DEJAVU_MAX_WIDTH, &glyph));
        const std::u16string one(1, ch), three(3, ch);
        const u32 oneW = ptr->Measure(one.data(), one.data() + 1, 0xFFFFFFFF, 0, nullptr);
        const u32 threeW = ptr->Measure(three.data(), three.data() + 3, 0xFFFFFFFF, 0, nullptr);
        EXPECT_EQ(threeW - oneW, 2 * glyph.width);
    }
}

}  // namespace
