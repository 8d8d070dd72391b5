// The character selection screen's art: the panel behind the selected
// character's lines, a slate plate under a header band for the name, and the
// plate behind the character cards, both in the amber trim of the other
// panels.
#include "Ov/Ui/Char/UiChar.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;

// The selector's strip, as the card selector loads it.
constexpr u32 ART_CARD_PLATE = 200570;

constexpr u32 EDGE = 0xFF5A6479;
constexpr u32 PLATE_BODY_TOP = 0xE82A303C, PLATE_BODY_BOTTOM = 0xE01A1E26;
constexpr u32 HEADER_TOP = 0xF0363D4C, HEADER_BOTTOM = 0xEC2A303C;
constexpr float HEADER = 40;  // the band the panel's raised top edge shows
// The strip hangs from the selector's top edge, a pixel to a row; the plate
// fills the selector's height in the screen's form (Forms.txt) and the rest
// stays clear for the scene.
constexpr u32 PLATE_W = 512, PLATE_H = 256;
constexpr float PLATE = 120;

// A small amber lozenge on the trim.
void Stud(Canvas* c, float x, float y) {
    c->Fill(SKIN_COLOR_OUTLINE, Polygon({{x, y - 4.5f}, {x + 4.5f, y}, {x, y + 4.5f}, {x - 4.5f, y}}));
    c->Fill(SKIN_COLOR_ACCENT, Polygon({{x, y - 3}, {x + 3, y}, {x, y + 3}, {x - 3, y}}));
}

// The slate plate with its soft shadow, its dark outline and its light edge.
void Plate(Canvas* c, float x0, float y0, float x1, float y1) {
    c->Fill(0x50000000, SkinPaint::RoundRect(x0 + 1, y0 + 3, x1 - 1, y1, 7));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 6));
    c->Fill(EDGE, SkinPaint::RoundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 5));
    c->FillGradient(PLATE_BODY_TOP, PLATE_BODY_BOTTOM, SkinPaint::RoundRect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, 4));
}

// The amber rule across a plate, studded at its ends.
void Rule(Canvas* c, float x0, float x1, float y) {
    c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(x0, y, x1, y + 2, 0));
    c->Fill(0x60F6C477, SkinPaint::RoundRect(x0, y, x1, y + 1, 0));
    Stud(c, x0 + 7, y + 1);
    Stud(c, x1 - 7, y + 1);
}

UiDataPicture InfoPanel() {
    UiDataPicture p = Blank(128, 128);
    Canvas c(&p, 0, 0, 128, 128);
    // Its top third is the header band.
    Plate(&c, 0, 0, 128, 128);
    c.FillGradient(HEADER_TOP, HEADER_BOTTOM, SkinPaint::RoundRect(4, 4, 124, HEADER, 4));
    c.Fill(0x30FFFFFF, SkinPaint::RoundRect(6, 5, 122, 6, 0));
    Rule(&c, 4, 124, HEADER);
    // A faint inner frame round the lines.
    c.Fill(0x28F6C477, Frame(8.5f, HEADER + 6.5f, 119.5f, 119.5f, 1));
    return p;
}

// The plate's left end, its right end the same mirrored and its last column
// stretched between them: so it runs past the picture's right edge.
UiDataPicture CardPlate() {
    UiDataPicture p = Blank(PLATE_W, PLATE_H);
    Canvas c(&p, 0, 0, PLATE_W, PLATE_H);
    const float open = PLATE_W + 16;
    Plate(&c, 0, 0, open, PLATE);
    c.Fill(0x30FFFFFF, SkinPaint::RoundRect(6, 5, open, 6, 0));
    // The sill under the cards.
    Rule(&c, 4, open + 3, PLATE - 12);
    return p;
}

}  // namespace

const UiDataArt* UiDataSelectArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_CH_ART_INFO_BACKGROUND, "selected character's panel", InfoPanel},
        {ART_CARD_PLATE, "character cards' plate", CardPlate},
    };
    *count = (u32)std::size(ART);
    return ART;
}
