// The character selection screen's art: the panel behind the selected
// character's lines, a slate plate under a header band for the name, in the
// amber trim of the other panels.
#include "Ov/Ui/Char/UiChar.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;

constexpr u32 EDGE = 0xFF5A6479;
constexpr u32 BODY_TOP = 0xE82A303C, BODY_BOTTOM = 0xE01A1E26;
constexpr u32 HEADER_TOP = 0xF0363D4C, HEADER_BOTTOM = 0xEC2A303C;
constexpr float HEADER = 40;  // the band the panel's raised top edge shows

// A small amber lozenge on the trim.
void Stud(Canvas* c, float x, float y) {
    c->Fill(SKIN_COLOR_OUTLINE, Polygon({{x, y - 4.5f}, {x + 4.5f, y}, {x, y + 4.5f}, {x - 4.5f, y}}));
    c->Fill(SKIN_COLOR_ACCENT, Polygon({{x, y - 3}, {x + 3, y}, {x, y + 3}, {x - 3, y}}));
}

UiDataPicture InfoPanel() {
    UiDataPicture p = Blank(128, 128);
    Canvas c(&p, 0, 0, 128, 128);
    // A soft shadow, then the plate; its top third is the header band.
    c.Fill(0x50000000, SkinPaint::RoundRect(1, 3, 127, 128, 7));
    c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(2, 2, 126, 126, 6));
    c.Fill(EDGE, SkinPaint::RoundRect(3, 3, 125, 125, 5));
    c.FillGradient(BODY_TOP, BODY_BOTTOM, SkinPaint::RoundRect(4, 4, 124, 124, 4));
    c.FillGradient(HEADER_TOP, HEADER_BOTTOM, SkinPaint::RoundRect(4, 4, 124, HEADER, 4));
    c.Fill(0x30FFFFFF, SkinPaint::RoundRect(6, 5, 122, 6, 0));
    // The amber rule under the header, studded at its ends.
    c.Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(4, HEADER, 124, HEADER + 2, 0));
    c.Fill(0x60F6C477, SkinPaint::RoundRect(4, HEADER, 124, HEADER + 1, 0));
    Stud(&c, 11, HEADER + 1);
    Stud(&c, 117, HEADER + 1);
    // A faint inner frame round the lines.
    c.Fill(0x28F6C477, Frame(8.5f, HEADER + 6.5f, 119.5f, 119.5f, 1));
    return p;
}

}  // namespace

const UiDataArt* UiDataSelectArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_CH_ART_INFO_BACKGROUND, "selected character's panel", InfoPanel},
    };
    *count = (u32)std::size(ART);
    return ART;
}
