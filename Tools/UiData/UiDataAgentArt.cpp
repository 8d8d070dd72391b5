// The art drawn over characters in the world: the health bar's texture and
// the pointer that hangs over the player's chosen target.
#include "UiDataPaint.h"

using namespace uidata;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

namespace {

// The bar is four rows of 32 pixels: its frame, the frame lit while the
// character is highlighted, the health left and the health lost. A row is
// read from 2 to 254 across and 2 to 30 down, and the fill's first and last
// four pixels become the bar's rounded ends.
constexpr u32 BAR_W = 256, BAR_H = 128, BAR_ROW = 32;
constexpr float BAR_X0 = 2, BAR_X1 = 254, BAR_Y0 = 2, BAR_Y1 = 30;
constexpr u32 POINTER_W = 128, POINTER_H = 64;

// One row of the bar's fill: a glossy band between rounded ends.
void PaintFill(UiDataPicture* p, u32 row, u32 top, u32 bottom, u32 shine) {
    Canvas c(p, 0, row * BAR_ROW, BAR_W, BAR_ROW);
    c.FillGradient(top, bottom, RoundRect(BAR_X0, BAR_Y0, BAR_X1, BAR_Y1, 4));
    // A soft highlight along the upper third, as of a glass tube.
    c.FillGradient(shine, shine & 0x00FFFFFF, RoundRect(BAR_X0 + 3, BAR_Y0 + 2, BAR_X1 - 3, BAR_Y0 + 11, 3));
}

// One row of the bar's frame: a rim around a clear middle.
void PaintFrame(UiDataPicture* p, u32 row, u32 outer, u32 inner, u32 glow) {
    Canvas c(p, 0, row * BAR_ROW, BAR_W, BAR_ROW);
    if (glow)
        c.Fill(glow, Frame(BAR_X0 + 1.5f, BAR_Y0 + 1.5f, BAR_X1 - 1.5f, BAR_Y1 - 1.5f, 3));
    c.Fill(outer, Frame(BAR_X0 + 1, BAR_Y0 + 1, BAR_X1 - 1, BAR_Y1 - 1, 2));
    c.Fill(inner, Frame(BAR_X0 + 2.5f, BAR_Y0 + 2.5f, BAR_X1 - 2.5f, BAR_Y1 - 2.5f, 1));
    // Notches at each quarter help to read the health at a glance.
    for (u32 k = 1; k < 4; ++k) {
        const float x = BAR_X0 + (BAR_X1 - BAR_X0) * (float)k / 4;
        c.Fill(inner & 0xA0FFFFFF, Stroke(x, BAR_Y0 + 3, x, BAR_Y0 + 8, 1.2f));
        c.Fill(inner & 0xA0FFFFFF, Stroke(x, BAR_Y1 - 8, x, BAR_Y1 - 3, 1.2f));
    }
}

UiDataPicture PaintHealthBar() {
    UiDataPicture p = Blank(BAR_W, BAR_H);
    PaintFrame(&p, 0, 0xFF2A1E14, 0xFF8A6A3E, 0);
    PaintFrame(&p, 1, 0xFF3A2A16, 0xFFF2D27A, 0x90FFE6A0);
    PaintFill(&p, 2, 0xFFD8423A, 0xFF7A1812, 0x70FFD0C0);
    PaintFill(&p, 3, 0xC0302A26, 0xC0181412, 0x30FFFFFF);
    return p;
}

// Two halves of one square: the right is the pointer's body, the left its
// rim, drawn over it. An arrow of hammered gold pointing down at the target.
UiDataPicture PaintTargetPointer() {
    UiDataPicture p = Blank(POINTER_W, POINTER_H);
    const std::vector<std::pair<float, float>> arrow = {{20, 6}, {44, 6}, {44, 30}, {56, 30},
                                                        {32, 58}, {8, 30}, {20, 30}};
    Canvas body(&p, POINTER_H, 0, POINTER_H, POINTER_H);
    body.FillGradient(0xFFFFE9A0, 0xFFC07A1C, Polygon(arrow, -1));
    // A bevel: the left faces catch the light.
    body.Fill(0x60FFFFFF, Polygon({{20, 6}, {28, 6}, {28, 34}, {32, 50}, {8, 30}, {20, 30}}, -2));
    Canvas rim(&p, 0, 0, POINTER_H, POINTER_H);
    rim.Fill(0x50000000, Both(Polygon(arrow, 3), Outside(Polygon(arrow))));
    rim.Fill(0xFF3A2410, Both(Polygon(arrow, 1.5f), Outside(Polygon(arrow, -1))));
    return p;
}

}  // namespace

const UiDataArt* UiDataAgentArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_DATA_HEALTH_BAR, "health bar", [] { return PaintHealthBar(); }},
        {UI_DATA_TARGET_POINTER, "target pointer", [] { return PaintTargetPointer(); }},
    };
    *count = arrsize(ART);
    return ART;
}
