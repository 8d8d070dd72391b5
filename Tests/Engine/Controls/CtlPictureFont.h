// The font of the picture tests: printable ASCII of DejaVu Sans as a glyph
// range file, built in the test.
#pragma once

#include <string>
#include <vector>

#include "Engine/Frame/Frame.h"
#include "Tools/FontRange/FontRange.h"

namespace ctlpicture {

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr u32 CELL = 16;
constexpr u32 MAX_GLYPH_WIDTH = 16;
constexpr FrameFontRange LATIN = {0x20, 0x7E};

// The glyph records of printable ASCII in DejaVu Sans at the cell height;
// empty when the font is missing.
inline std::string DejaVuRange() {
    const u32 pixelSize = FontRangeFitPixelSize(DEJAVU, CELL);
    std::string error;
    FontRangeFace* face = pixelSize ? FontRangeOpen(DEJAVU, pixelSize, &error) : nullptr;
    if (!face)
        return {};
    std::vector<u8> bytes;
    const bool built = FontRangeBuild(face, LATIN.first, LATIN.last + 1, CELL, MAX_GLYPH_WIDTH, &bytes);
    FontRangeClose(face);
    return built ? std::string(bytes.begin(), bytes.end()) : std::string();
}

}  // namespace ctlpicture
