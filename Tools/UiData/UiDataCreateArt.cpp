// Character creation's step strip: a bevelled bead for each step, the bead
// with a gilded tick for the steps already done, and the dark band with amber
// edges that carries the current step's name.
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

void Bead(Canvas* c) {
    c->Fill(0x80000000, Disc(16.5f, 17.5f, 11));
    c->Fill(SKIN_COLOR_OUTLINE, Disc(16, 16, 10.5f));
    c->FillGradient(SKIN_COLOR_PANEL_EDGE, SKIN_COLOR_WELL, Disc(16, 16, 9.5f));
    c->FillGradient(Mix(SKIN_COLOR_ACCENT, 0xFF000000, 0.55f), Mix(SKIN_COLOR_ACCENT, 0xFF000000, 0.8f),
                    Disc(16, 16, 6.5f));
    c->Fill(0x60FFFFFF, Disc(14, 13, 2.2f));
}

void Tick(Canvas* c) {
    const Inside tick = Union(Stroke(9, 16, 14, 22, 3.6f), Stroke(14, 22, 24, 9, 3.6f));
    c->Fill(0xC0000000, [&](float x, float y) { return tick(x - 1, y - 1) || tick(x + 1, y + 1); });
    c->FillGradient(0xFFFFF0C0, GOLD, tick);
}

UiDataPicture Marks() {
    UiDataPicture p = Blank(64, 64);
    // The done mark carries its own bead, so that the strip draws one piece
    // per step and never depends on the order of overlapping pieces.
    Canvas done(&p, 32, 0, 32, 32);
    Bead(&done);
    Tick(&done);
    Canvas bead(&p, 0, 32, 32, 32);
    Bead(&bead);
    return p;
}

UiDataPicture Band() {
    UiDataPicture p = Blank(64, 32);
    Canvas c(&p, 0, 0, 64, 32);
    c.Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 2, 64, 30, 12));
    c.FillGradient(SKIN_COLOR_HOVER, SKIN_COLOR_PANEL, RoundRect(1, 3, 63, 29, 11));
    const Inside outer = RoundRect(2, 4, 62, 28, 10), inner = RoundRect(3, 5, 61, 27, 9);
    c.Fill(GOLD_DARK, [&](float x, float y) { return outer(x, y) && !inner(x, y); });
    c.Fill(Mix(GOLD, 0xFFFFFFFF, 0.3f) & 0xB0FFFFFF, Stroke(12, 4.5f, 52, 4.5f, 1));
    return p;
}

}  // namespace

const UiDataArt* UiDataCreateArt(u32* count) {
    static const UiDataArt ART[] = {
        {CR_ART_STEP_MARKS, "creation step marks", Marks},
        {CR_ART_STEP_BAND, "creation step band", Band},
    };
    *count = (u32)std::size(ART);
    return ART;
}
