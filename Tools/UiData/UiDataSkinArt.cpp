// The shared art of many screens (highlights, checks, the bottom bar, panels,
// bullets) and the art of the engine controls' game skins (scroll bars, drop
// lists, sliders, tabs, panels), painted like the dialogs and buttons: dark
// slate bodies with a light edge, wells sunk into them, amber for what is
// chosen or moved.
#include "Ov/Ui/Controls/UiControls.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;

constexpr u32 EDGE = 0xFF5A6479;
constexpr u32 EDGE_DIM = 0xFF3A404C;
constexpr u32 BODY_TOP = 0xFF2A303C, BODY_BOTTOM = 0xFF222731;
constexpr u32 RAISED_TOP = 0xFF4A546A, RAISED_BOTTOM = 0xFF2E3545;
constexpr u32 DIM_TOP = 0xFF262B34, DIM_BOTTOM = 0xFF1E222A;

UiDataPicture Paint(u32 width, u32 height, const std::function<void(Canvas*)>& paint) {
    UiDataPicture p = Blank(width, height);
    Canvas c(&p, 0, 0, width, height);
    paint(&c);
    return p;
}

// A raised plate over the whole cell: outline, edge, gradient.
void Plate(Canvas* c, float x0, float y0, float x1, float y1, float radius, u32 edge, u32 top, u32 bottom) {
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0, y0, x1, y1, radius + 1));
    c->Fill(edge, SkinPaint::RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius));
    c->FillGradient(top, bottom, SkinPaint::RoundRect(x0 + 1, y0 + 2, x1 - 1, y1 - 1, radius));
}

// A sunken well: dark inside, its lit edge at the bottom.
void Well(Canvas* c, float x0, float y0, float x1, float y1, float radius, u32 edge = SKIN_COLOR_WELL_EDGE) {
    c->Fill(edge, SkinPaint::RoundRect(x0, y0, x1, y1, radius + 1));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0, y0, x1, y1 - 1, radius + 1));
    c->FillGradient(SKIN_COLOR_WELL, 0xFF1A1E26, SkinPaint::RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius));
}

// --- shared art ---

// Chosen, lit, or both: a ring round an item, drawn sliced in thirds.
UiDataPicture Highlight(u32 art) {
    return Paint(16, 16, [art](Canvas* c) {
        const bool chosen = art != UI_ART_HIGHLIGHT_LIT;
        const u32 ring = art == UI_ART_HIGHLIGHT_BOTH ? SKIN_COLOR_ACCENT_LIGHT
                         : chosen                     ? SKIN_COLOR_ACCENT
                                                      : 0xC0C8D0E0;
        c->Fill(0x60000000, Frame(1, 1, 15, 15, 2));
        c->Fill(ring, Frame(2.5f, 2.5f, 13.5f, 13.5f, 1.4f));
        c->Fill(chosen ? 0x40E39A3B : 0x28FFFFFF, SkinPaint::RoundRect(3.5f, 3.5f, 12.5f, 12.5f, 1));
    });
}

// Three 32 x 16 switches: off, lit, disabled.
UiDataPicture Checks() {
    return Paint(64, 32, [](Canvas* c) {
        for (u32 image = 0; image < 3; ++image) {
            const float x = (float)(image % 2) * 32, y = (float)(image / 2) * 16;
            Well(c, x + 2, y + 2, x + 30, y + 14, 5, image == 2 ? EDGE_DIM : SKIN_COLOR_WELL_EDGE);
            const u32 knob = image == 1 ? SKIN_COLOR_ACCENT : image == 2 ? 0xFF3A404C : 0xFF6A758E;
            c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(x + 9, y + 8, 5.5f));
            c->Fill(knob, SkinPaint::Disc(x + 9, y + 8, 4.5f));
            if (image == 1)
                c->Fill(0x60F6C477, SkinPaint::RoundRect(x + 16, y + 6, x + 26, y + 10, 2));
        }
    });
}

// The band along a screen's bottom: slate fading up into nothing.
UiDataPicture Bar() {
    return Paint(256, 64, [](Canvas* c) {
        c->FillGradient(0x00141820, 0xF0141820, SkinPaint::RoundRect(0, 0, 256, 64, 0));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(0, 14, 256, 15, 0));
        c->Fill(0x50F6C477, SkinPaint::RoundRect(0, 15, 256, 16, 0));
    });
}

UiDataPicture Panel() {
    return Paint(128, 128, [](Canvas* c) {
        c->Fill(0x50000000, SkinPaint::RoundRect(1, 3, 127, 128, 6));
        Plate(c, 2, 2, 124, 124, 4, EDGE, BODY_TOP, BODY_BOTTOM);
        c->Fill(0x30FFFFFF, SkinPaint::RoundRect(4, 4, 122, 5, 0));
    });
}

UiDataPicture Bullet() {
    return Paint(16, 16, [](Canvas* c) {
        c->Fill(SKIN_COLOR_ACCENT_DARK, Polygon({{8, 3}, {13, 8}, {8, 13}, {3, 8}}));
        c->Fill(SKIN_COLOR_ACCENT, Polygon({{8, 4.5f}, {11.5f, 8}, {8, 11.5f}, {4.5f, 8}}));
    });
}

}  // namespace

const UiDataArt* UiDataSkinArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_ART_HIGHLIGHT_LIT, "highlight, lit", [] { return Highlight(UI_ART_HIGHLIGHT_LIT); }},
        {UI_ART_HIGHLIGHT_SELECTED, "highlight, chosen", [] { return Highlight(UI_ART_HIGHLIGHT_SELECTED); }},
        {UI_ART_HIGHLIGHT_BOTH, "highlight, chosen and lit", [] { return Highlight(UI_ART_HIGHLIGHT_BOTH); }},
        {UI_ART_CHECK, "switches", [] { return Checks(); }},
        {UI_ART_BAR, "bottom bar", [] { return Bar(); }},
        {UI_ART_PANEL, "panel", [] { return Panel(); }},
        {UI_ART_BULLET, "bullet", [] { return Bullet(); }},
    };
    *count = arrsize(ART);
    return ART;
}
