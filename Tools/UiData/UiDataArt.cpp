// The shell's art painted from shapes in the skin's colours and the skin's
// way (Tools/CtlGallery/SkinPaint.h): gradients for raised bodies, and glyphs
// made of strokes, discs and polygons.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Frame/FrameInput.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/UiIcon.h"
#include "Ov/Ui/UiShellArt.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

// The TOP and BOTTOM pairs below feed FillGradient, light above dark, so a body looks raised;
// PaintPadGlyph swaps one pair to make a stick's well look hollow. Every colour here is opaque
// ARGB.
constexpr u32 BEVEL_LIGHT = 0xFF6A758E;
constexpr u32 MARK = 0xFF1C1206;  // glyphs on the accent
constexpr u32 BUTTON_TOP = 0xFF4A546A, BUTTON_BOTTOM = 0xFF2E3545;
constexpr u32 ACCENT_TOP = 0xFFF2B55E, ACCENT_BOTTOM = 0xFFB8731F;
constexpr u32 INFO_TOP = 0xFF58637C, INFO_BOTTOM = 0xFF38404F;

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::RoundRect;

// --- pictures ---
// A raised button body with a glyph: idle on the button colours, lit on the accent.
void PaintWindowButton(Canvas* c, u32 kind, bool lit) {
    // Only the body follows the cell size. The glyph coordinates below are fixed pixels, so a
    // change of UI_ART_WINDOW_BUTTON_SIZE needs new glyphs too.
    const float s = (float)UI_ART_WINDOW_BUTTON_SIZE;
    // Layers go from back to front, each a little smaller. The bevel starts at y = 1 and the
    // gradient at y = 2, which leaves one bright row along the top edge.
    c->Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 0, s, s, 4));
    c->Fill(lit ? SKIN_COLOR_ACCENT_LIGHT : BEVEL_LIGHT, RoundRect(1, 1, s - 1, s - 1, 3));
    c->FillGradient(lit ? ACCENT_TOP : BUTTON_TOP, lit ? ACCENT_BOTTOM : BUTTON_BOTTOM, RoundRect(1, 2, s - 1, s - 1, 3));
    const u32 glyph = lit ? MARK : SKIN_COLOR_TEXT;
    switch (kind) {
        case 0:  // close: a cross
            c->Fill(glyph, Union(Stroke(6.5f, 6.5f, 14.5f, 14.5f, 2.2f), Stroke(14.5f, 6.5f, 6.5f, 14.5f, 2.2f)));
            break;
        case 1:  // restore: two windows, one behind the other
            // The rear window shows only its upper right half: this triangle fills it and the two
            // strokes square off its top and right sides. The front window, 5 to 13 across and 8
            // to 16 down, covers the rest.
            c->Fill(glyph, Polygon({{8.5f, 5.5f}, {15.5f, 5.5f}, {15.5f, 12.5f}}, 0.0f));
            c->Fill(glyph, Union(Union(Stroke(8.5f, 5.5f, 15.5f, 5.5f, 1.6f), Stroke(15.5f, 5.5f, 15.5f, 12.5f, 1.6f)),
                                 RoundRect(5, 8, 13, 16, 0.5f)));
            // Painting the body's gradient again hollows out the front window. What stays of the
            // glyph is a rim 1.6 wide at the sides and bottom and a title bar 2.2 high (8 to
            // 10.2). It must follow the glyph's fill.
            c->FillGradient(lit ? ACCENT_TOP : BUTTON_TOP, lit ? ACCENT_BOTTOM : BUTTON_BOTTOM,
                            RoundRect(6.6f, 10.2f, 11.4f, 14.4f, 0.5f));
            break;
        default:  // minimise: a bar at the bottom
            c->Fill(glyph, RoundRect(5.5f, 13, 15.5f, 15.5f, 1));
            break;
    }
}

// A double-headed arrow along the direction (dx, dy) through the cell's middle.
Inside DoubleArrow(float dx, float dy, float grow) {
    // The tips lie 11 from the middle and each head is 6 long. The shaft is a half thickness,
    // hence the doubling in the Stroke call: 3 wide plain, 5.4 wide with a grow of 1.2.
    const float c = 16, len = 11, head = 6, shaft = 1.5f + grow;
    // One head, on the side that sign picks. (-dy, dx) is the direction turned by a right angle,
    // so (dx, dy) must have length 1 or the head is distorted. For (1, 0) and sign 1 the tip is
    // (27, 16) and the base corners are (21, 22) and (21, 10).
    auto tri = [&](float sign) {
        const float tx = c + sign * dx * len, ty = c + sign * dy * len;
        const float bx = c + sign * dx * (len - head), by = c + sign * dy * (len - head);
        return Polygon({{tx, ty}, {bx - dy * head, by + dx * head}, {bx + dy * head, by - dx * head}}, grow);
    };
    // The shaft runs between the bases of the heads, not their tips, so that its ends stay hidden
    // under the triangles.
    return Union(Union(tri(1), tri(-1)), Stroke(c - dx * (len - head), c - dy * (len - head), c + dx * (len - head),
                                                c + dy * (len - head), shaft * 2));
}

// Each shape is filled twice, first enlarged in the outline colour and then at its own size in the
// bright one, so a dark edge remains that keeps the cursor visible on light and dark scenes.
void PaintCursor(Canvas* c, u32 cursor) {
    // One over the square root of two, which gives the diagonal directions length 1 as DoubleArrow
    // needs.
    const float d = 0.70710678f;
    switch (cursor) {
        case FRAME_CURSOR_DEFAULT: {
            const std::vector<std::pair<float, float>> arrow = {
                {1, 1}, {1, 22}, {6, 17.5f}, {9.5f, 25.5f}, {13, 24}, {9.5f, 16.5f}, {16, 16.5f}};
            c->Fill(SKIN_COLOR_OUTLINE, Polygon(arrow, 1.2f));
            c->Fill(SKIN_COLOR_TEXT_BRIGHT, Polygon(arrow));
            break;
        }
        case FRAME_CURSOR_HAND: {
            // A long raised finger, a palm and two shorter folded fingers. They overlap, so the
            // union has no seams inside.
            const Inside hand = Union(Union(RoundRect(6, 0.5f, 11, 16, 2.5f), RoundRect(5, 11, 21, 27, 4)),
                                      Union(RoundRect(11, 8, 15.5f, 16, 2.2f), RoundRect(15.5f, 9.5f, 20, 16, 2.2f)));
            // A union of shapes has no grow amount of its own, so the outline is found by
            // sampling: a point belongs to it if the point itself or one of eight neighbours 1.2
            // away lies in the hand.
            c->Fill(SKIN_COLOR_OUTLINE, [&](float x, float y) {
                for (float ox : {-1.2f, 0.0f, 1.2f})
                    for (float oy : {-1.2f, 0.0f, 1.2f})
                        if (hand(x + ox, y + oy))
                            return true;
                return false;
            });
            c->Fill(SKIN_COLOR_TEXT_BRIGHT, hand);
            break;
        }
        default: {
            // The rows follow the order of the cursor values from FRAME_CURSOR_SIZE_WE on: across,
            // down, then the two diagonals. As y grows downward, (d, -d) points to the upper
            // right.
            const float dirs[4][2] = {{1, 0}, {0, 1}, {d, -d}, {d, d}};
            // The row is picked without a range check, so a cursor that reaches this branch must
            // be one of the four values starting at FRAME_CURSOR_SIZE_WE. A cursor of another
            // shape needs its own case above.
            const float* dir = dirs[cursor - FRAME_CURSOR_SIZE_WE];
            c->Fill(SKIN_COLOR_OUTLINE, DoubleArrow(dir[0], dir[1], 1.2f));
            c->Fill(SKIN_COLOR_TEXT_BRIGHT, DoubleArrow(dir[0], dir[1], 0));
            break;
        }
    }
}

// Coordinates assume a 64 x 64 cell with its middle at (32, 32). Icon 0 is the information mark, 2
// the warning, and any other value gives the question mark.
void PaintDialogIcon(Canvas* c, u32 icon) {
    if (icon == 2) {  // warning: the accent triangle with a mark
        const std::vector<std::pair<float, float>> tri = {{32, 5}, {60, 56}, {4, 56}};
        c->Fill(SKIN_COLOR_OUTLINE, Polygon(tri, 2.5f));
        c->FillGradient(ACCENT_TOP, ACCENT_BOTTOM, Polygon(tri, 0.5f));
        c->Fill(MARK, Union(RoundRect(29, 20, 35, 41, 3), Disc(32, 48.5f, 3.5f)));
        return;
    }
    // The shrinking discs leave rings of what lies beneath: 1.5 of outline (29 to 27.5) and 2.5 of
    // accent (27.5 to 25) around the slate face.
    c->Fill(SKIN_COLOR_OUTLINE, Disc(32, 32, 29));
    c->Fill(SKIN_COLOR_ACCENT, Disc(32, 32, 27.5f));
    c->FillGradient(INFO_TOP, INFO_BOTTOM, Disc(32, 32, 25));
    if (icon == 0) {  // information
        c->Fill(SKIN_COLOR_TEXT_BRIGHT, Union(Disc(32, 18.5f, 4), RoundRect(28.5f, 26, 35.5f, 48, 2.5f)));
    } else {  // question
        // The hook is a band 6 wide around a circle of radius 8.5 about (32, 22), with the part
        // left of the middle and below y = 20 cut away. (40.5, 22) is in it; (23.5, 22.5) has the
        // right distance but falls in the cut.
        const Inside hook = [](float x, float y) {
            const float dx = x - 32, dy = y - 22;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The upper arc of the hook, open toward the lower left.
            return std::fabs(r - 8.5f) <= 3 && !(dx < 0 && dy > -2);
        };
        // The stem starts at (32, 30.5), the lowest point of the hook's circle, so the two join.
        // The disc at (23.5, 22.5) rounds off the arc's cut end, and the one at (32, 47) is the
        // dot.
        c->Fill(SKIN_COLOR_TEXT_BRIGHT,
                Union(Union(hook, Stroke(32, 30.5f, 32, 37, 6)), Union(Disc(32, 47, 4), Disc(23.5f, 22.5f, 3))));
    }
}

// The connection lights: a lit bead of green, amber or red in a dark rim.
void PaintConnectionLight(Canvas* c, u32 state) {
    // Both tables are indexed by state, which must be 0 to 2; UiDataPaint's loop keeps to that.
    static const u32 TOP[3] = {0xFF8BE07A, 0xFFF2C85E, 0xFFF07A5E};
    static const u32 BOTTOM[3] = {0xFF3C9A3A, 0xFFB8861F, 0xFFB0342A};
    c->Fill(SKIN_COLOR_OUTLINE, Disc(8, 8, 6.5f));
    c->FillGradient(TOP[state], BOTTOM[state], Disc(8, 8, 5));
    // A small white spot above and to the left of the middle makes the flat disc read as a round
    // bead.
    c->Fill(0xB0FFFFFF, Disc(6.5f, 6, 1.5f));
}

// The download arrow over the light.
void PaintDownloadArrow(Canvas* c) {
    // The corners suit a 16 x 16 cell and leave room around the arrow for the outline's growth of
    // 1.5. The point is at (8, 14).
    const std::vector<std::pair<float, float>> arrow = {{6, 2}, {10, 2}, {10, 8}, {13, 8}, {8, 14}, {3, 8}, {6, 8}};
    c->Fill(SKIN_COLOR_OUTLINE, Polygon(arrow, 1.5f));
    c->FillGradient(ACCENT_TOP, ACCENT_BOTTOM, Polygon(arrow));
}

void PaintGamepadCursor(Canvas* c) {
    // The wide dark ring goes first so that it shows on both sides of the narrower accent ring;
    // the dot in the middle is built the same way from two discs.
    c->Fill(SKIN_COLOR_OUTLINE, Ring(32, 32, 22, 8));
    c->Fill(SKIN_COLOR_ACCENT, Ring(32, 32, 22, 5));
    c->Fill(SKIN_COLOR_ACCENT_LIGHT, Ring(32, 32, 21, 1.5f));
    c->Fill(SKIN_COLOR_OUTLINE, Disc(32, 32, 4.5f));
    c->Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(32, 32, 3));
}

// --- the gamepad's buttons ---
Inside Polyline(const std::vector<std::pair<float, float>>& points, float width) {
    // The line starts as a stroke of no length at the first point, so the list must hold at least
    // one point. Each further point wraps the result in one more Union: the 13 points of the
    // letter B give 13 strokes to test for a pixel.
    Inside line = Stroke(points[0].first, points[0].second, points[0].first, points[0].second, width);
    for (size_t i = 1; i < points.size(); ++i)
        line = Union(line, Stroke(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width));
    return line;
}

// The letters of the buttons, about 24 high around the cell's middle.
Inside Letter(char letter) {
    // Only A, B, X, Y, L and R have shapes, and another character is drawn as R. The coordinates
    // fit a 64 x 64 cell, with the letters reaching from about y = 20 to 44.
    switch (letter) {
        case 'A':
            return Union(Polyline({{22, 44}, {32, 20}, {42, 44}}, 5), Stroke(26, 36, 38, 36, 4));
        case 'B':
            // One unbroken line draws the whole letter: up from the stem's middle, round the upper
            // bowl and back to the stem at (25, 32), then round the lower bowl and up to where it
            // began.
            return Polyline({{25, 32}, {25, 20}, {34, 20}, {38, 23}, {38, 28.5f}, {34, 32}, {25, 32}, {35, 32},
                             {40, 35.5f}, {40, 40.5f}, {35, 44}, {25, 44}, {25, 32}},
                            5);
        case 'X':
            return Union(Stroke(23, 21, 41, 43, 5), Stroke(41, 21, 23, 43, 5));
        case 'Y':
            return Union(Polyline({{23, 21}, {32, 32}, {41, 21}}, 5), Stroke(32, 32, 32, 44, 5));
        case 'L':
            return Polyline({{27, 20}, {27, 44}, {40, 44}}, 5);
        default:  // 'R'
            return Union(Polyline({{25, 44}, {25, 20}, {34, 20}, {38, 23}, {38, 29}, {34, 32}, {25, 32}}, 5),
                         Stroke(32, 32, 40, 44, 5));
    }
}

// A mark in the text's colour with a dark edge, so that it reads on any body.
void Mark(Canvas* c, const Inside& mark, const Inside& edge) {
    // The edge has to be painted first and to reach past the mark; in the other order it would
    // cover the mark.
    c->Fill(SKIN_COLOR_OUTLINE, edge);
    c->Fill(SKIN_COLOR_TEXT_BRIGHT, mark);
}

// The inner shape should lie inside the outer one, for the difference between them is what remains
// of the outline. A bumper with insets of 6 and 7.5 gets an edge 1.5 wide.
void Body(Canvas* c, const Inside& shape, const Inside& inner, u32 top, u32 bottom) {
    c->Fill(SKIN_COLOR_OUTLINE, shape);
    c->Fill(BEVEL_LIGHT, inner);
    c->FillGradient(top, bottom, inner);
}

// A face button: a round body in the button's colour with its letter.
void PaintFaceButton(Canvas* c, char letter, u32 top, u32 bottom) {
    c->Fill(SKIN_COLOR_OUTLINE, Disc(32, 32, 27));
    c->FillGradient(top, bottom, Disc(32, 32, 25));
    c->Fill(0x40FFFFFF, Ring(32, 32, 24, 1.5f));
    const Inside mark = Letter(letter);
    // The nine samples thicken any letter by 1.5 without a second set of coordinates. The steps
    // -1.5, 0 and 1.5 are exact in floating point, so each loop runs three times.
    Mark(c, mark, [mark](float x, float y) {
        // The letter grown by its edge.
        for (float dy = -1.5f; dy <= 1.5f; dy += 1.5f)
            for (float dx = -1.5f; dx <= 1.5f; dx += 1.5f)
                if (mark(x + dx, y + dy))
                    return true;
        return false;
    });
}

// For slate bodies, which are dark enough that the bright letter needs no edge of its own, unlike
// the coloured face buttons.
void PaintLetterOn(Canvas* c, char letter) {
    c->Fill(SKIN_COLOR_TEXT_BRIGHT, Letter(letter));
}

// The image number is the cell's place in the sheet, so the order of the cases is the layout that
// readers of the sheet rely on. A number without a case leaves its cell as Blank made it.
void PaintPadGlyph(Canvas* c, u32 image) {
    const auto slate = [c](const Inside& shape, const Inside& inner) { Body(c, shape, inner, BUTTON_TOP, BUTTON_BOTTOM); };
    switch (image) {
        case 0:
            return PaintFaceButton(c, 'A', 0xFF6CC466, 0xFF2E7A2D);
        case 1:
            return PaintFaceButton(c, 'B', 0xFFDE6352, 0xFF8E2A22);
        case 2:
            return PaintFaceButton(c, 'X', 0xFF5B95DE, 0xFF244F8E);
        case 3:
            return PaintFaceButton(c, 'Y', 0xFFEBC656, 0xFF9A7818);
        case 4:  // start: the menu's three bars
            slate(RoundRect(6, 19, 58, 45, 13), RoundRect(7.5f, 20.5f, 56.5f, 43.5f, 11.5f));
            for (float y : {26.0f, 32.0f, 38.0f})
                c->Fill(SKIN_COLOR_TEXT_BRIGHT, Stroke(23, y, 41, y, 3));
            return;
        case 5:  // back: an arrow to the left
            slate(RoundRect(6, 19, 58, 45, 13), RoundRect(7.5f, 20.5f, 56.5f, 43.5f, 11.5f));
            c->Fill(SKIN_COLOR_TEXT_BRIGHT, Polygon({{21, 32}, {33, 24}, {33, 40}}));
            c->Fill(SKIN_COLOR_TEXT_BRIGHT, Stroke(31, 32, 43, 32, 4));
            return;
        case 6:  // the shoulders: a flat bumper
        case 7:
            slate(RoundRect(6, 16, 58, 48, 10), RoundRect(7.5f, 17.5f, 56.5f, 46.5f, 8.5f));
            return PaintLetterOn(c, image == 6 ? 'L' : 'R');
        case 8:  // the triggers: a tall rounded body
        case 9:
            slate(RoundRect(14, 6, 50, 58, 14), RoundRect(15.5f, 7.5f, 48.5f, 56.5f, 12.5f));
            return PaintLetterOn(c, image == 8 ? 'L' : 'R');
        case 10:  // the sticks: a ring round a cap
        case 11:
            c->Fill(SKIN_COLOR_OUTLINE, Disc(32, 32, 28));
            // The gradient runs dark to light here, the reverse of the raised bodies, so the area
            // round the cap looks sunken. The cap at radius 17.5 uses the usual order and seems to
            // stand out of it.
            c->FillGradient(BUTTON_BOTTOM, BUTTON_TOP, Disc(32, 32, 26));
            c->Fill(SKIN_COLOR_OUTLINE, Disc(32, 32, 19));
            c->FillGradient(BUTTON_TOP, BUTTON_BOTTOM, Disc(32, 32, 17.5f));
            return PaintLetterOn(c, image == 10 ? 'L' : 'R');
        case 12:  // the pad: down, left, up, right lit in turn
        case 13:
        case 14:
        case 15: {
            // Two bars crossing at the middle of the cell. The inner cross is 1.5 smaller on each
            // side, which leaves that much outline round the whole pad.
            const Inside cross = Union(RoundRect(22, 6, 42, 58, 4), RoundRect(6, 22, 58, 42, 4));
            const Inside inner = Union(RoundRect(23.5f, 7.5f, 40.5f, 56.5f, 3), RoundRect(7.5f, 23.5f, 56.5f, 40.5f, 3));
            slate(cross, inner);
            // y grows downward in the cell.
            const float arms[4][4] = {{23.5f, 40, 40.5f, 56.5f}, {7.5f, 23.5f, 24, 40.5f}, {23.5f, 7.5f, 40.5f, 24},
                                      {40, 23.5f, 56.5f, 40.5f}};
            // The rows are left, top, right and bottom of the lit arm, in the order of the images
            // from 12. Image 14 takes row 2, which spans y 7.5 to 24 and so lights the upper arm,
            // over the slate already painted.
            const float* arm = arms[image - 12];
            c->FillGradient(ACCENT_TOP, ACCENT_BOTTOM, RoundRect(arm[0], arm[1], arm[2], arm[3], 3));
            return;
        }
        // The last cell of the sheet, wherever the cell count puts it. A sheet with more cells
        // moves this picture, and a count of 16 or less would clash with a case above and not
        // compile.
        case UI_ART_PAD_GLYPH_CELLS - 1:  // no button: an empty ring
            c->Fill(0x80A0A8B8, Ring(32, 32, 20, 4));
            return;
        default:
            return;
    }
}

// The hourly notice of play time: a panel with the accent's shield and an
// hourglass, and a clock face beside it.
void PaintRatingNotice(Canvas* c) {
    // Only the panel and its edge follow the width and height. The shield, the hourglass and the
    // clock stand at fixed pixels, so another size needs them placed anew.
    const float w = (float)UI_ART_RATING_NOTICE_WIDTH, h = (float)UI_ART_RATING_NOTICE_HEIGHT;
    c->Fill(SKIN_COLOR_OUTLINE, RoundRect(2, 2, w - 2, h - 2, 12));
    c->FillGradient(INFO_TOP, SKIN_COLOR_PANEL, RoundRect(4, 4, w - 4, h - 4, 10));
    c->Fill(SKIN_COLOR_PANEL_EDGE, Frame(9, 9, w - 9, h - 9, 1.5f));
    // The corners mirror each other about x = 56: 88 pairs with 24, and 72 with 40. The hourglass
    // below uses the same middle line.
    const std::vector<std::pair<float, float>> shield = {{56, 20}, {88, 28}, {88, 66}, {72, 100}, {56, 108},
                                                         {40, 100}, {24, 66}, {24, 28}};
    c->Fill(SKIN_COLOR_OUTLINE, Polygon(shield, 2.5f));
    c->FillGradient(ACCENT_TOP, ACCENT_BOTTOM, Polygon(shield, 0.5f));
    c->Fill(SKIN_COLOR_ACCENT_LIGHT, Stroke(36, 36, 76, 36, 2));
    // The hourglass: two glass bulbs between caps, sand run to the bottom.
    c->Fill(MARK, Union(RoundRect(41, 41, 71, 46, 2), RoundRect(41, 88, 71, 93, 2)));
    // The glass narrows to a waist from x = 54 to 58 at y = 66. The two sand shapes lie a few
    // pixels inside it, so a dark rim of glass remains around them.
    c->Fill(MARK, Polygon({{45, 46}, {67, 46}, {58, 66}, {67, 88}, {45, 88}, {54, 66}}, 0.5f));
    c->Fill(ACCENT_TOP, Polygon({{48, 49}, {64, 49}, {57, 63}, {55, 63}}));
    c->Fill(ACCENT_TOP, Polygon({{56, 72}, {64, 85}, {48, 85}}));
    // The clock: a ring on the accent, twelve marks, the hands at one o'clock.
    const float cx = 178, cy = 64;
    c->Fill(SKIN_COLOR_OUTLINE, Disc(cx, cy, 44));
    c->FillGradient(BUTTON_TOP, BUTTON_BOTTOM, Disc(cx, cy, 42));
    c->Fill(SKIN_COLOR_ACCENT, Ring(cx, cy, 39, 4));
    c->Fill(SKIN_COLOR_WELL, Disc(cx, cy, 36));
    for (u32 mark = 0; mark < 12; ++mark) {
        // Thirty degrees for each mark, clockwise from the top: sine gives x, and minus cosine
        // gives y because y grows downward. Mark 3 has sine 1 and cosine 0 and ends at (211, 64),
        // the right side of the dial.
        const float a = (float)mark * 3.14159265f / 6;
        // Every third mark is a quarter of the dial and is longer and thicker, from 26 to 33 out;
        // the others start at 30.
        const float inner = mark % 3 ? 30.0f : 26.0f;
        c->Fill(SKIN_COLOR_TEXT, Stroke(cx + std::sin(a) * inner, cy - std::cos(a) * inner, cx + std::sin(a) * 33,
                                       cy - std::cos(a) * 33, mark % 3 ? 1.5f : 3));
    }
    // An offset of (10, -17) is about 30 degrees from upright, so the short hand points at one.
    // The long hand goes straight up, and the hub comes last to hide where they meet.
    c->Fill(SKIN_COLOR_TITLE, Stroke(cx, cy, cx + 10, cy - 17, 4));
    c->Fill(SKIN_COLOR_TEXT_BRIGHT, Stroke(cx, cy, cx, cy - 28, 2.5f));
    c->Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(cx, cy, 4));
}

// The overlays of a 56 x 56 skill icon, laid over the icon: its frame, the
// well of an empty slot, the elite skills' gilded border, a warm glow and a
// red ward.
void PaintSkillOverlay(Canvas* c, u32 overlay) {
    // The overlays are laid over an icon, so what must show through is left unpainted or painted
    // with a low alpha. Insets are measured from s on the far sides.
    const float s = (float)UI_ICON_SIZE;
    switch (overlay) {
        case UI_ICON_OVERLAY_FRAME:
            c->Fill(0x70000000, Frame(3.5f, 3.5f, s - 3.5f, s - 3.5f, 2));
            c->Fill(SKIN_COLOR_OUTLINE, Frame(1.5f, 1.5f, s - 1.5f, s - 1.5f, 3));
            // Light strokes along the top and left and the panel's edge colour along the bottom
            // and right suggest light from the upper left.
            c->Fill(BEVEL_LIGHT, Union(Stroke(1, 1, s - 1, 1, 1.2f), Stroke(1, 1, 1, s - 1, 1.2f)));
            c->Fill(SKIN_COLOR_PANEL_EDGE, Union(Stroke(s - 1, 2, s - 1, s - 1, 1.2f), Stroke(2, s - 1, s - 1, s - 1, 1.2f)));
            return;
        case UI_ICON_OVERLAY_EMPTY:
            c->FillGradient(SKIN_COLOR_OUTLINE, SKIN_COLOR_WELL, RoundRect(2, 2, s - 2, s - 2, 3));
            c->Fill(SKIN_COLOR_WELL_EDGE, Frame(2.5f, 2.5f, s - 2.5f, s - 2.5f, 1.5f));
            // A faint diamond in the middle of the slot. With s = 56 its corners are (28, 17),
            // (39, 28), (28, 39) and (17, 28).
            c->Fill(0x40A0A8B8, Polygon({{s / 2, 17}, {s - 17, s / 2}, {s / 2, s - 17}, {17, s / 2}}));
            c->Fill(0x60A0A8B8, Frame(1, 1, s - 1, s - 1, 1));
            return;
        case UI_ICON_OVERLAY_ELITE:
            c->Fill(SKIN_COLOR_OUTLINE, Frame(3, 3, s - 3, s - 3, 5));
            c->FillGradient(ACCENT_TOP, ACCENT_BOTTOM, Frame(3, 3, s - 3, s - 3, 3));
            c->Fill(SKIN_COLOR_ACCENT_LIGHT, Union(Stroke(2, 2, s - 2, 2, 1), Stroke(2, 2, 2, s - 2, 1)));
            // The two loops put a stud on each of the four corners, after the border so that the
            // studs cover its joins. Each has a dark disc beneath for its rim.
            for (float x : {4.0f, s - 4})
                for (float y : {4.0f, s - 4}) {
                    c->Fill(SKIN_COLOR_OUTLINE, Disc(x, y, 4.5f));
                    c->FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, Disc(x, y, 3.2f));
                }
            return;
        case UI_ICON_OVERLAY_MARK_A:
            // The glow comes from three frames, each further out, thinner and more opaque: widths
            // 6, 2 and 1 with alphas 0x38, 0x80 and 0xE0.
            c->Fill(0x38F6C477, Frame(7, 7, s - 7, s - 7, 6));
            c->Fill(0x80F6C477, Frame(5, 5, s - 5, s - 5, 2));
            c->Fill(0xE0FFE6B0, Frame(4, 4, s - 4, s - 4, 1));
            return;
        default:  // a ward: reddened, with a struck ring in the corner
            // The low alpha tints the icon and leaves it readable. With s = 56 the ring is centred
            // on (42, 42) and its stroke runs from (37, 47) to (47, 37).
            c->Fill(0x50600000, RoundRect(3, 3, s - 3, s - 3, 2));
            c->Fill(SKIN_COLOR_OUTLINE, Disc(s - 14, s - 14, 10));
            c->Fill(0xFFD04030, Ring(s - 14, s - 14, 7, 3));
            c->Fill(0xFFD04030, Stroke(s - 19, s - 9, s - 9, s - 19, 3));
            return;
    }
}

}  // namespace

// Each branch makes a blank sheet and gives every cell its own Canvas, so the painters above work
// in coordinates that start at the cell's corner. Nothing is cached: each call paints the picture
// again.
UiDataPicture UiDataPaint(u32 fileId) {
    if (fileId == UI_ART_WINDOW_BUTTONS) {
        UiDataPicture p = Blank(UI_ART_WINDOW_BUTTONS_WIDTH, UI_ART_WINDOW_BUTTONS_HEIGHT);
        for (u32 cell = 0; cell < UI_ART_WINDOW_BUTTON_CELLS; ++cell) {
            Canvas c(&p, cell * UI_ART_WINDOW_BUTTON_SIZE, 0, UI_ART_WINDOW_BUTTON_SIZE, UI_ART_WINDOW_BUTTON_SIZE);
            // Cells come in pairs, idle then lit, for each kind of button. Cell 3 is kind 1 and
            // odd, so it holds the lit restore button.
            PaintWindowButton(&c, cell / 2, cell % 2 != 0);
        }
        return p;
    }
    // The reconnect dialog shows the same three icons.
    if (fileId == UI_ART_DIALOG_ICONS || fileId == UI_ART_RECONNECT_ICONS) {
        UiDataPicture p = Blank(UI_ART_DIALOG_ICONS_WIDTH, UI_ART_DIALOG_ICONS_HEIGHT);
        for (u32 icon = 0; icon < 3; ++icon) {
            Canvas c(&p, icon * UI_ART_DIALOG_ICON_SIZE, 0, UI_ART_DIALOG_ICON_SIZE, UI_ART_DIALOG_ICON_SIZE);
            PaintDialogIcon(&c, icon);
        }
        return p;
    }
    // The first comparison keeps the unsigned subtraction from wrapping for smaller ids, and the
    // second limits the offset to the known cursors, which PaintCursor counts on.
    if (fileId >= UI_ART_CURSOR_FIRST && fileId - UI_ART_CURSOR_FIRST < (u32)FRAME_CURSORS) {
        UiDataPicture p = Blank(UI_ART_CURSOR_SIZE, UI_ART_CURSOR_SIZE);
        Canvas c(&p, 0, 0, UI_ART_CURSOR_SIZE, UI_ART_CURSOR_SIZE);
        PaintCursor(&c, fileId - UI_ART_CURSOR_FIRST);
        return p;
    }
    u32 count = 0;
    // The controls' art is looked up in a table, where the first entry with the id wins. An id
    // handled above never gets here, and one in the table hides any branch below.
    const UiDataArt* art = UiDataCtlArt(&count);
    for (u32 i = 0; i < count; ++i)
        if (art[i].fileId == fileId)
            return art[i].paint();
    if (fileId == UI_ART_DNSTAT_ICONS) {
        UiDataPicture p = Blank(UI_ART_DNSTAT_ICONS_WIDTH, 16);
        for (u32 state = 0; state < 3; ++state) {
            Canvas c(&p, state * 16, 0, 16, 16);
            PaintConnectionLight(&c, state);
        }
        return p;
    }
    if (fileId == UI_ART_DNSTAT_DOWNLOAD) {
        UiDataPicture p = Blank(16, 16);
        Canvas c(&p, 0, 0, 16, 16);
        PaintDownloadArrow(&c);
        return p;
    }
    if (fileId == UI_ART_RATING_NOTICE) {
        UiDataPicture p = Blank(UI_ART_RATING_NOTICE_WIDTH, UI_ART_RATING_NOTICE_HEIGHT);
        Canvas c(&p, 0, 0, UI_ART_RATING_NOTICE_WIDTH, UI_ART_RATING_NOTICE_HEIGHT);
        PaintRatingNotice(&c);
        return p;
    }
    if (fileId == UI_ART_PAD_GLYPHS) {
        UiDataPicture p = Blank(UI_ART_PAD_GLYPHS_WIDTH, UI_ART_PAD_GLYPHS_HEIGHT);
        constexpr u32 COLUMNS = UI_ART_PAD_GLYPHS_WIDTH / UI_ART_PAD_GLYPH_SIZE;
        for (u32 image = 0; image < UI_ART_PAD_GLYPH_CELLS; ++image) {
            // The cells fill the sheet row by row. The operators group from the left, so this is
            // the column, image % COLUMNS, times the cell size, and likewise for the row.
            Canvas c(&p, image % COLUMNS * UI_ART_PAD_GLYPH_SIZE, image / COLUMNS * UI_ART_PAD_GLYPH_SIZE,
                     UI_ART_PAD_GLYPH_SIZE, UI_ART_PAD_GLYPH_SIZE);
            PaintPadGlyph(&c, image);
        }
        return p;
    }
    if (fileId == UI_ART_SKILL_OVERLAYS) {
        UiDataPicture p = Blank(256, 128);
        // Whole icons that fit across: 256 / 56 gives 4 and leaves 32 columns unused at the right.
        // Overlay 4 starts the second row at (0, 56).
        constexpr u32 COLUMNS = 256 / UI_ICON_SIZE;
        for (u32 overlay = 0; overlay < UI_ICON_OVERLAYS; ++overlay) {
            Canvas c(&p, overlay % COLUMNS * UI_ICON_SIZE, overlay / COLUMNS * UI_ICON_SIZE, UI_ICON_SIZE, UI_ICON_SIZE);
            PaintSkillOverlay(&c, overlay);
        }
        return p;
    }
    if (fileId == UI_ART_GAMEPAD_CURSOR) {
        UiDataPicture p = Blank(UI_ART_GAMEPAD_CURSOR_SIZE, UI_ART_GAMEPAD_CURSOR_SIZE);
        Canvas c(&p, 0, 0, UI_ART_GAMEPAD_CURSOR_SIZE, UI_ART_GAMEPAD_CURSOR_SIZE);
        PaintGamepadCursor(&c);
        return p;
    }
    // Width and height stay 0 for an id without art, which is how a caller can tell.
    return {};
}
