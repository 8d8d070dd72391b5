// The art of the game's controls, painted in the skin's colours and way: the
// game dialog's window, title bar and buttons, and the game button's faces
// and check boxes. Windows are drawn sliced in
// thirds over a rect a little larger than the frame, so each picture leaves
// that margin clear but for a soft shadow.
#include <cmath>

#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Frames/UiWizard.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;

// The window's margins in the art: the frame lies this far inside.
constexpr float MARGIN_SIDE = 3, MARGIN_BOTTOM = 5, MARGIN_TOP = 12;
constexpr u32 WINDOW_EDGE = 0xFF5A6479;
constexpr u32 TITLE_TOP = 0xFF3A4253, TITLE_BOTTOM = 0xFF2B313D;
constexpr u32 SHADOW = 0x50000000;
constexpr u32 GRIP = 0xFF6A758E;

// The window's shape from x0..x1, y0..y1 (pixels, y down), with its shadow.
void Window(Canvas* c, float x0, float y0, float x1, float y1, u32 top, u32 bottom) {
    c->Fill(SHADOW, SkinPaint::RoundRect(x0 - 2, y0 - 1, x1 + 2, y1 + 3, 5));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0, y0, x1, y1, 4));
    c->Fill(WINDOW_EDGE, SkinPaint::RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 3));
    c->FillGradient(top, bottom, SkinPaint::RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 2));
}

// Grip marks in the bottom-right corner: sloped for both ways, upright for
// width only, flat for height only.
void Grip(Canvas* c, float right, float bottom, u32 resize) {
    for (int i = 0; i < 3; ++i) {
        const float d = 4.0f + 4.0f * (float)i;
        if (resize == (UI_DLG_RESIZE_H | UI_DLG_RESIZE_V))
            c->Fill(GRIP, Stroke(right - d, bottom - 2, right - 2, bottom - d, 1.4f));
        else if (resize == UI_DLG_RESIZE_H)
            c->Fill(GRIP, Stroke(right - d, bottom - 16, right - d, bottom - 4, 1.4f));
        else
            c->Fill(GRIP, Stroke(right - 18, bottom - d, right - 4, bottom - d, 1.4f));
    }
}

// A body below a title bar: open at the top, where the title band goes on.
void Body(Canvas* c, u32 resize, bool colored) {
    const float w = (float)c->Width(), h = (float)c->Height();
    const float x0 = MARGIN_SIDE, x1 = w - MARGIN_SIDE, y1 = h - MARGIN_BOTTOM;
    // Over a background colour the middle stays clear for the colour to show.
    const auto outside = [&](const Inside& shape) -> Inside {
        return [&, shape](float x, float y) { return !(colored && x >= 10 && x < w - 10 && y < y1 - 9) && shape(x, y); };
    };
    c->Fill(SHADOW, outside(SkinPaint::RoundRect(x0 - 2, -8, x1 + 2, y1 + 3, 5)));
    c->Fill(SKIN_COLOR_OUTLINE, outside(SkinPaint::RoundRect(x0, -8, x1, y1, 4)));
    c->Fill(WINDOW_EDGE, outside(SkinPaint::RoundRect(x0 + 1, -8, x1 - 1, y1 - 1, 3)));
    if (colored) {
        c->Fill(BODY_BOTTOM, outside(SkinPaint::RoundRect(x0 + 2, -8, x1 - 2, y1 - 2, 2)));
        c->Fill(WINDOW_EDGE, Frame(9.5f, -8, w - 9.5f, y1 - 8.5f, 1));
    } else {
        c->FillGradient(BODY_TOP, BODY_BOTTOM, SkinPaint::RoundRect(x0 + 2, -8, x1 - 2, y1 - 2, 2));
    }
    if (resize)
        Grip(c, x1 - 2, y1 - 2, resize);
}

void TitleBand(Canvas* c) {
    const float w = (float)c->Width(), h = (float)c->Height();
    const float x0 = MARGIN_SIDE, x1 = w - MARGIN_SIDE;
    c->Fill(SHADOW, SkinPaint::RoundRect(x0 - 2, MARGIN_TOP - 1, x1 + 2, h + 8, 5));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0, MARGIN_TOP, x1, h + 8, 4));
    c->Fill(WINDOW_EDGE, SkinPaint::RoundRect(x0 + 1, MARGIN_TOP + 1, x1 - 1, h + 8, 3));
    c->FillGradient(TITLE_TOP, TITLE_BOTTOM, SkinPaint::RoundRect(x0 + 2, MARGIN_TOP + 2, x1 - 2, h + 8, 2));
    // The accent line that closes the band off from the body.
    c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(x0 + 2, h - 2, x1 - 2, h - 1, 0));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0 + 2, h - 1, x1 - 2, h, 0));
}

// The title band of a panel that is no dialog: a plate across the panel's top
// edge, its lower twenty rows under the title.
void PanelBand(Canvas* c) {
    const float w = (float)c->Width();
    c->Fill(SHADOW, SkinPaint::RoundRect(1, 10, w - 1, 31, 5));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(2, 10, w - 2, 30, 4));
    c->Fill(WINDOW_EDGE, SkinPaint::RoundRect(3, 11, w - 3, 29, 3));
    c->FillGradient(TITLE_TOP, TITLE_BOTTOM, SkinPaint::RoundRect(4, 12, w - 4, 28, 2));
    c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(8, 26, w - 8, 27, 0));
}

// Close, maximise and restore, 16 x 16: idle, lit and pressed.
void DialogButton(Canvas* c, u32 image) {
    static const u32 FACES[3][2] = {{0xFF4A546A, 0xFF2E3545}, {0xFF5E6A84, 0xFF3A4356}, {0xFFF2B55E, 0xFFB8731F}};
    static const u32 STATE[7] = {0, 1, 2, 0, 1, 0, 1};
    const u32 state = STATE[image];
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(0.5f, 0.5f, 15.5f, 15.5f, 3));
    c->FillGradient(FACES[state][0], FACES[state][1], SkinPaint::RoundRect(1.5f, 1.5f, 14.5f, 14.5f, 2));
    const u32 glyph = state == 2 ? 0xFF1C1206 : state == 1 ? SKIN_COLOR_TEXT_BRIGHT : SKIN_COLOR_TEXT;
    if (image <= 2) {
        c->Fill(glyph, Union(Stroke(5, 5, 11, 11, 1.8f), Stroke(11, 5, 5, 11, 1.8f)));
    } else if (image <= 4) {
        c->Fill(glyph, Frame(4.5f, 4.5f, 11.5f, 11.5f, 1.5f));
        c->Fill(glyph, SkinPaint::RoundRect(4, 4, 12, 6, 0));
    } else {
        c->Fill(glyph, Frame(6.5f, 3.5f, 12.5f, 9.5f, 1.2f));
        c->Fill(FACES[state][1], SkinPaint::RoundRect(3, 6, 10, 13, 0));
        c->Fill(glyph, Frame(3.5f, 6.5f, 9.5f, 12.5f, 1.3f));
    }
}

UiDataPicture PaintDialogButtons() {
    UiDataPicture p = Blank(128, 16);
    for (u32 image = 0; image < 7; ++image) {
        Canvas c(&p, image * 16, 0, 16, 16);
        DialogButton(&c, image);
    }
    return p;
}

// A raised button face, 32 x 32, drawn sliced in thirds.
struct FaceLook {
    u32 outline, edge, top, bottom;
};
constexpr FaceLook FACE_UP = {SKIN_COLOR_OUTLINE, 0xFF6A758E, 0xFF4A546A, 0xFF2E3545};
constexpr FaceLook FACE_DOWN = {SKIN_COLOR_OUTLINE, SKIN_COLOR_ACCENT, 0xFF5A3D1C, 0xFF3A260E};
constexpr FaceLook FACE_DISABLED = {SKIN_COLOR_OUTLINE, 0xFF3A404C, 0xFF262B34, 0xFF1E222A};
constexpr FaceLook FACE_DEFAULT_UP = {SKIN_COLOR_ACCENT_DARK, SKIN_COLOR_ACCENT, 0xFF535C70, 0xFF323A4A};
constexpr FaceLook FACE_DEFAULT_DOWN = {SKIN_COLOR_ACCENT_DARK, SKIN_COLOR_ACCENT_LIGHT, 0xFF6A4822, 0xFF3A260E};
constexpr FaceLook FACE_ALT_UP = {SKIN_COLOR_OUTLINE, 0xFF7C6A52, 0xFF4E4538, 0xFF332C23};
constexpr FaceLook FACE_ALT_DOWN = {SKIN_COLOR_OUTLINE, SKIN_COLOR_ACCENT, 0xFF63421C, 0xFF3A260E};

UiDataPicture PaintFace(const FaceLook& look, float radius) {
    UiDataPicture p = Blank(32, 32);
    Canvas c(&p, 0, 0, 32, 32);
    c.Fill(look.outline, SkinPaint::RoundRect(0, 0, 32, 32, radius + 1));
    c.Fill(look.edge, SkinPaint::RoundRect(1, 1, 31, 31, radius));
    c.FillGradient(look.top, look.bottom, SkinPaint::RoundRect(1, 2, 31, 30, radius));
    return p;
}

// The light over a face under the pointer: a soft glow with a warm rim.
UiDataPicture PaintHover() {
    UiDataPicture p = Blank(32, 32);
    Canvas c(&p, 0, 0, 32, 32);
    c.Fill(0x60F6C477, Frame(1.5f, 1.5f, 30.5f, 30.5f, 1));
    c.Fill(0x24FFFFFF, SkinPaint::RoundRect(2, 2, 30, 30, 3));
    return p;
}

// Six check boxes, 21 x 21: unchecked, unchecked pushed, checked, checked
// pushed, disabled checked, disabled unchecked.
UiDataPicture PaintChecks() {
    UiDataPicture p = Blank(128, 32);
    for (u32 image = 0; image < 6; ++image) {
        Canvas c(&p, image * 21, 0, 21, 21);
        const bool disabled = image >= 4;
        const bool checked = image == 2 || image == 3 || image == 4;
        const bool pushed = image == 1 || image == 3;
        c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(1.5f, 1.5f, 19.5f, 19.5f, 3));
        c.Fill(disabled ? 0xFF2A303A : pushed ? SKIN_COLOR_ACCENT : SKIN_COLOR_WELL_EDGE,
               SkinPaint::RoundRect(2.5f, 2.5f, 18.5f, 18.5f, 2));
        c.FillGradient(SKIN_COLOR_WELL, disabled ? 0xFF171A20 : 0xFF1C212A, SkinPaint::RoundRect(3.5f, 3.5f, 17.5f, 17.5f, 1.5f));
        if (checked) {
            const Inside tick = Union(Stroke(6, 11, 9.5f, 14.5f, 2.6f), Stroke(9.5f, 14.5f, 15.5f, 6.5f, 2.6f));
            c.Fill(disabled ? SKIN_COLOR_TEXT_DIM : pushed ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_ACCENT, tick);
        }
    }
    return p;
}

UiDataPicture PaintWindow(u32 width, u32 height, void (*paint)(Canvas*)) {
    UiDataPicture p = Blank(width, height);
    Canvas c(&p, 0, 0, width, height);
    paint(&c);
    return p;
}

// --- hints, bullets, the group button, the store ---

// A hint's note, 32 x 32 sliced in thirds: a dark card with a coloured rim and
// a brighter band along its top, where the close button sits.
UiDataPicture PaintHint(u32 rim, u32 top, u32 bottom) {
    UiDataPicture p = Blank(32, 32);
    Canvas c(&p, 0, 0, 32, 32);
    c.Fill(SHADOW, SkinPaint::RoundRect(0, 1, 32, 32, 5));
    c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(1, 1, 31, 31, 4));
    c.Fill(rim, Frame(2.5f, 2.5f, 29.5f, 29.5f, 1));
    c.FillGradient(top, bottom, SkinPaint::RoundRect(3, 3, 29, 29, 2));
    c.Fill((rim & 0xFFFFFF) | 0x40000000, SkinPaint::RoundRect(4, 4, 28, 6, 1));
    return p;
}

// A hint's close cross, 16 x 16: idle and lit.
UiDataPicture PaintHintClose(u32 lit) {
    UiDataPicture p = Blank(32, 16);
    for (u32 image = 0; image < 2; ++image) {
        Canvas c(&p, image * 16, 0, 16, 16);
        if (image)
            c.Fill((lit & 0xFFFFFF) | 0x50000000, SkinPaint::Disc(8, 8, 7));
        const u32 glyph = image ? SKIN_COLOR_TEXT_BRIGHT : SKIN_COLOR_TEXT_DIM;
        c.Fill(glyph, Union(Stroke(4.5f, 4.5f, 11.5f, 11.5f, 2), Stroke(11.5f, 4.5f, 4.5f, 11.5f, 2)));
    }
    return p;
}

// Two 13 x 13 bullets: lit amber and dark slate.
UiDataPicture PaintBullets() {
    UiDataPicture p = Blank(32, 16);
    for (u32 image = 0; image < 2; ++image) {
        Canvas c(&p, image * 13, 0, 13, 13);
        c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(6.5f, 6.5f, 5.5f));
        if (image == 0) {
            c.FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, SkinPaint::Disc(6.5f, 6.5f, 4.5f));
            c.Fill(0xB0FFFFFF, SkinPaint::Disc(5, 5, 1.3f));
        } else {
            c.FillGradient(0xFF4A546A, 0xFF262B34, SkinPaint::Disc(6.5f, 6.5f, 4.5f));
        }
    }
    return p;
}

// Plus and minus, 16 x 16: closed, closed lit, open, open lit.
UiDataPicture PaintExpand() {
    UiDataPicture p = Blank(32, 32);
    for (u32 image = 0; image < 4; ++image) {
        Canvas c(&p, image % 2 * 16, image / 2 * 16, 16, 16);
        const bool lit = image & 1, open = image >= 2;
        c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(1, 1, 15, 15, 3));
        c.Fill(lit ? SKIN_COLOR_ACCENT : 0xFF6A758E, SkinPaint::RoundRect(2, 2, 14, 14, 2));
        c.FillGradient(lit ? 0xFF5E6A84 : 0xFF4A546A, lit ? 0xFF3A4356 : 0xFF2E3545, SkinPaint::RoundRect(3, 3, 13, 13, 1.5f));
        const u32 glyph = lit ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_TEXT;
        c.Fill(glyph, Stroke(5, 8, 11, 8, 2));
        if (!open)
            c.Fill(glyph, Stroke(8, 5, 8, 11, 2));
    }
    return p;
}

// The store's top rule: a slate band between two amber lines.
UiDataPicture PaintStoreTopBar() {
    UiDataPicture p = Blank(256, 8);
    Canvas c(&p, 0, 0, 256, 8);
    c.Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(0, 0, 256, 1, 0));
    c.FillGradient(0xFF3A4253, 0xFF1E232D, SkinPaint::RoundRect(0, 1, 256, 7, 0));
    c.Fill(SKIN_COLOR_ACCENT, SkinPaint::RoundRect(0, 7, 256, 8, 0));
    return p;
}

// The store's banner, 512 x 128: a framed slate plate with a coin stack and a
// gem at its left, the name's text going over the right part.
UiDataPicture PaintStoreLogo() {
    UiDataPicture p = Blank(512, 128);
    Canvas c(&p, 0, 0, 512, 128);
    c.Fill(SHADOW, SkinPaint::RoundRect(4, 10, 508, 124, 14));
    c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(6, 8, 506, 120, 12));
    c.Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(8, 10, 504, 118, 10));
    c.FillGradient(0xFF353D4E, 0xFF1A1E26, SkinPaint::RoundRect(11, 13, 501, 115, 8));
    c.Fill(0x30F6C477, SkinPaint::RoundRect(14, 16, 498, 22, 3));
    for (int k = 0; k < 4; ++k) {
        const float y = 92 - 12.0f * (float)k;
        c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(34, y - 1, 86, y + 11, 5));
        c.FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(35, y, 85, y + 10, 4));
    }
    c.Fill(SKIN_COLOR_OUTLINE, Polygon({{118, 30}, {138, 50}, {118, 96}, {98, 50}}, 1.5f));
    c.FillGradient(0xFF9FD8F0, 0xFF2C6A8A, Polygon({{118, 30}, {138, 50}, {118, 96}, {98, 50}}));
    c.Fill(0x80FFFFFF, Polygon({{118, 34}, {128, 50}, {118, 50}}));
    return p;
}

// The adaptive music's state, four 64 x 64 badges with a pair of notes:
// playing (green), waiting (amber), off (slate), failed (red).
UiDataPicture PaintMusicStatus() {
    static const u32 TOP[4] = {0xFF8BE07A, 0xFFF2C85E, 0xFF6A758E, 0xFFF07A5E};
    static const u32 BOTTOM[4] = {0xFF3C9A3A, 0xFFB8861F, 0xFF2E3442, 0xFFB0342A};
    UiDataPicture p = Blank(128, 128);
    for (u32 image = 0; image < 4; ++image) {
        Canvas c(&p, image % 2 * 64, image / 2 * 64, 64, 64);
        c.Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(32, 32, 29));
        c.FillGradient(TOP[image], BOTTOM[image], SkinPaint::Disc(32, 32, 26));
        c.Fill(0x30FFFFFF, SkinPaint::Disc(26, 22, 14));
        // Two stems joined by a beam, a head at the foot of each.
        const auto notes = Union(Union(Stroke(27, 18, 27, 40, 3.5f), Stroke(43, 15, 43, 37, 3.5f)),
                                 Union(Stroke(27, 19, 43, 16, 5), Union(SkinPaint::Disc(22.5f, 41, 5.5f),
                                                                        SkinPaint::Disc(38.5f, 38, 5.5f))));
        c.Fill(SKIN_COLOR_OUTLINE, [&](float x, float y) {
            return notes(x, y) || notes(x - 1, y) || notes(x + 1, y) || notes(x, y - 1) || notes(x, y + 1);
        });
        c.Fill(SKIN_COLOR_TEXT_BRIGHT, notes);
    }
    return p;
}

}  // namespace

const UiDataArt* UiDataCtlArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_CTL_ART_DLG_BUTTONS, "dialog buttons", [] { return PaintDialogButtons(); }},
        {UI_CTL_ART_DLG_PLAIN, "dialog without title",
         [] {
             return PaintWindow(128, 128, [](Canvas* c) {
                 Window(c, MARGIN_SIDE, MARGIN_TOP, 128 - MARGIN_SIDE, 128 - MARGIN_BOTTOM, BODY_TOP, BODY_BOTTOM);
             });
         }},
        {UI_CTL_ART_DLG_TITLE, "dialog title bar", [] { return PaintWindow(128, 32, TitleBand); }},
        {UI_CTL_ART_TITLE_BAND, "panel title band", [] { return PaintWindow(128, 32, PanelBand); }},
        {UI_CTL_ART_DLG_BODY, "dialog body", [] { return PaintWindow(128, 128, [](Canvas* c) { Body(c, 0, false); }); }},
        {UI_CTL_ART_DLG_BODY_SIZE_H, "dialog body, wider",
         [] { return PaintWindow(128, 128, [](Canvas* c) { Body(c, UI_DLG_RESIZE_H, false); }); }},
        {UI_CTL_ART_DLG_BODY_SIZE_V, "dialog body, taller",
         [] { return PaintWindow(128, 128, [](Canvas* c) { Body(c, UI_DLG_RESIZE_V, false); }); }},
        {UI_CTL_ART_DLG_BODY_SIZE, "dialog body, resizable",
         [] { return PaintWindow(128, 128, [](Canvas* c) { Body(c, UI_DLG_RESIZE_H | UI_DLG_RESIZE_V, false); }); }},
        {UI_CTL_ART_DLG_BODY_COLOR, "dialog body over a colour",
         [] { return PaintWindow(128, 128, [](Canvas* c) { Body(c, UI_DLG_RESIZE_H | UI_DLG_RESIZE_V, true); }); }},
        {UI_CTL_ART_BTN_CHECKS, "check boxes", [] { return PaintChecks(); }},
        {UI_CTL_ART_BTN_HOVER, "button light", [] { return PaintHover(); }},
        {UI_CTL_ART_BTN_UP, "button", [] { return PaintFace(FACE_UP, 3); }},
        {UI_CTL_ART_BTN_DOWN, "button pressed", [] { return PaintFace(FACE_DOWN, 3); }},
        {UI_CTL_ART_BTN_DISABLED, "button disabled", [] { return PaintFace(FACE_DISABLED, 3); }},
        {UI_CTL_ART_BTN_DEFAULT_UP, "default button", [] { return PaintFace(FACE_DEFAULT_UP, 3); }},
        {UI_CTL_ART_BTN_DEFAULT_DOWN, "default button pressed", [] { return PaintFace(FACE_DEFAULT_DOWN, 3); }},
        {UI_CTL_ART_BTN_ALT_UP, "warm button", [] { return PaintFace(FACE_ALT_UP, 3); }},
        {UI_CTL_ART_BTN_ALT_DOWN, "warm button pressed", [] { return PaintFace(FACE_ALT_DOWN, 3); }},
        {UI_CTL_ART_BTN_SMALL_UP, "small button", [] { return PaintFace(FACE_UP, 2); }},
        {UI_CTL_ART_BTN_SMALL_DOWN, "small button pressed", [] { return PaintFace(FACE_DOWN, 2); }},
        {UI_CTL_ART_BTN_SMALL_DISABLED, "small button disabled", [] { return PaintFace(FACE_DISABLED, 2); }},
        {UI_CTL_ART_BULLET_LIGHTS, "bullets lit and dark", [] { return PaintBullets(); }},
        {UI_CTL_ART_HINT, "hint", [] { return PaintHint(0xFF6A758E, 0xF0262C38, 0xF01A1E26); }},
        {UI_CTL_ART_HINT_CLOSE, "hint close", [] { return PaintHintClose(0xFF6A758E); }},
        {UI_CTL_ART_HINT_WARNING, "warning hint", [] { return PaintHint(0xFFC8553A, 0xF0382420, 0xF0261816); }},
        {UI_CTL_ART_HINT_CLOSE_WARNING, "warning hint close", [] { return PaintHintClose(0xFFC8553A); }},
        {UI_CTL_ART_HINT_ALT, "hint, second look", [] { return PaintHint(SKIN_COLOR_ACCENT, 0xF0302A22, 0xF01E1A16); }},
        {UI_CTL_ART_EXPAND, "plus and minus", [] { return PaintExpand(); }},
        {UI_ART_TUNECRAFT_STATUS, "adaptive music status", [] { return PaintMusicStatus(); }},
        {UI_STORE_ART_TOP_BAR, "store top rule", [] { return PaintStoreTopBar(); }},
        {UI_STORE_ART_LOGO, "store banner", [] { return PaintStoreLogo(); }},
    };
    *count = arrsize(ART);
    return ART;
}
