// Text models of 1,000 forty-character strings in DejaVu Sans against
// FreeType rendering the same characters at the same pixel size.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Gr/Fnt/Private/FntFont.h"
#include "Tools/FontRange/FontRange.h"

namespace {

// Both benchmarks open this path, and each skips itself with an error if the font cannot be
// opened.
constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// One value serves as the range's cell, the font's height metric and the text size of the models,
// so these stay in step.
constexpr u32 CELL = 21;
constexpr u32 MAX_WIDTH = 18;
constexpr u32 STRINGS = 1000;
constexpr u32 CHARS = 40;

// Printable ASCII from a fixed linear congruential sequence, a space now and then.
std::vector<std::u16string> Strings() {
    std::vector<std::u16string> strings;
    u32 seed = 12345;
    for (u32 i = 0; i < STRINGS; ++i) {
        std::u16string s;
        for (u32 c = 0; c < CHARS; ++c) {
            seed = seed * 1664525 + 1013904223;
            // The top byte is used because the low bits of such a sequence repeat quickly. Below
            // 40 of 256 gives a space, about one in six; the rest land in 33 to 126, for example r
            // = 200 gives 33 + 12 = 45, a hyphen.
            const u32 r = seed >> 24;
            s += r < 40 ? u' ' : (char16_t)(33 + r % 94);
        }
        strings.push_back(s);
    }
    return strings;
}

// Worked out once, at the first call, which both benchmarks make ahead of their timed loops.
u32 PixelSize() {
    static const u32 size = FontRangeFitPixelSize(DEJAVU, CELL);
    return size;
}

void TextModelOv(benchmark::State& state) {
    std::string error;
    FontRangeFace* tool = FontRangeOpen(DEJAVU, PixelSize(), &error);
    std::vector<u8> range;
    // Starts at 33, the lowest character Strings makes apart from the space.
    if (!tool || !FontRangeBuild(tool, 33, 127, CELL, MAX_WIDTH, &range)) {
        state.SkipWithError("no DejaVu range");
        return;
    }
    FontRangeClose(tool);
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const u32 metrics[2] = {MAX_WIDTH, CELL};
    HGrFont font = GrFontCreate(false, metrics);
    // The range's bytes live until the function returns, so they outlast the font, which is closed
    // before that.
    static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT))->AddMemoryRange(33, range.data(), (u32)range.size());
    const std::vector<std::u16string> strings = Strings();
    const float origin[3] = {0, 0, 0};
    // Wide enough to cut nothing: 40 characters of at most 18 units span 720.
    const float clip[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
    const u32 color = 0xFFFFFFFF;
    for (auto _ : state) {
        for (const std::u16string& s : strings) {
            HGrModel model = GrFontBuildModel(font, s.data(), CHARS, (float)CELL, origin, clip, &color, 0);
            // Closed inside the loop, so the time covers building and releasing a model, and
            // models do not pile up.
            HandleClose(model);
        }
        GrFontFrameUpdate();
    }
    HandleClose(font);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
}

void TextModelFreeType(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    // FreeType returns 0 for success, so the face is opened only once the library is up.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, DEJAVU, 0, &face)) {
        state.SkipWithError("no FreeType face");
        return;
    }
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, PixelSize());
    const std::vector<std::u16string> strings = Strings();
    for (auto _ : state) {
        for (const std::u16string& s : strings)
            for (char16_t c : s) {
                // Renders into the face's single glyph slot, which the next load overwrites.
                // Nothing is kept between characters, so a repeated letter is rendered again.
                FT_Load_Char(face, c, FT_LOAD_RENDER);
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    benchmark::RegisterBenchmark("TextModel1000x40/Ov", TextModelOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TextModel1000x40/FreeType", TextModelFreeType)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"FreeType"}));
}
