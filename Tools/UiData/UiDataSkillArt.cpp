// The skill images' art: the frame sheet (twelve 56 x 56 frames, a pair for
// each kind of skill, the elite one gilded), the empty slot, the marks, glows
// and covers laid over an icon, the combo and weapon badges, and the demo
// skills' icons: an emblem on a lit ground in the colour of the skill's kind;
// the skill bar's backings, its gamepad hint and the cursors of a skill drag.
#include <cmath>

#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/UiShellArt.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

// --- frames ---

// The colour of each frame kind's pair: special, enchantment, hex, other,
// plain, weapon spell; the skill image tints its duration bar alike.
const u32 KIND_COLORS[6] = {0xFFDFB13E, 0xFFA8D438, 0xFFE93DB5, 0xFF4E9C49, 0xFFC3C1BB, 0xFFBE9F49};
// Frame kind g sits in cell c(g); the sheet is painted by cell.
const u32 KIND_OF_CELL[12] = {8, 9, 6, 7, 0, 1, 2, 3, 4, 5, 10, 11};

void PaintFrame(Canvas* c, u32 kind) {
    const u32 color = KIND_COLORS[kind / 2];
    const bool elite = kind % 2;
    const float s = 56;
    // A bevelled rim in the kind's colour around a clear window for the icon.
    const Inside window = RoundRect(5, 5, s - 5, s - 5, 2);
    c->Fill(SKIN_COLOR_OUTLINE, Both(RoundRect(0, 0, s, s, 4), Outside(window)));
    c->FillGradient(Mix(color, 0xFFFFFFFF, 0.35f), Mix(color, 0xFF000000, 0.45f),
                    Both(RoundRect(1, 1, s - 1, s - 1, 3), Outside(RoundRect(4, 4, s - 4, s - 4, 2))));
    c->Fill(0xA0000000, Frame(4.5f, 4.5f, s - 4.5f, s - 4.5f, 1));
    c->Fill(Mix(color, 0xFFFFFFFF, 0.6f) & 0x90FFFFFF, Stroke(3, 1.5f, s - 3, 1.5f, 1));
    if (elite) {
        // Gilded: a gold inner line and gems in the corners.
        c->Fill(Mix(GOLD, color, 0.4f), Frame(2.5f, 2.5f, s - 2.5f, s - 2.5f, 1));
        for (const auto& [x, y] : {std::pair{3.5f, 3.5f}, {s - 3.5f, 3.5f}, {3.5f, s - 3.5f}, {s - 3.5f, s - 3.5f}}) {
            c->Fill(GOLD_DARK, Disc(x, y, 3.2f));
            c->Fill(GOLD, Disc(x, y, 2.2f));
            c->Fill(0xFFFFF4D0, Disc(x - 0.6f, y - 0.6f, 0.9f));
        }
    }
}

UiDataPicture Frames() {
    return Sheet(256, 256, 56, 56, 12, [](Canvas* c, u32 cell) { PaintFrame(c, KIND_OF_CELL[cell]); });
}

// --- icons ---

// The emblems of the demo icons, drawn in a 64 x 64 cell.
Inside Emblem(u32 kind) {
    switch (kind % 8) {
        case 0:  // a sword
            return Union(Polygon({{32, 8}, {37, 16}, {35, 42}, {29, 42}, {27, 16}}),
                         Union(RoundRect(20, 42, 44, 46, 2), RoundRect(30, 46, 34, 56, 1)));
        case 1:  // a flame
            return Union(Disc(32, 40, 13), Polygon({{32, 6}, {44, 34}, {20, 34}}));
        case 2:  // a shield
            return Polygon({{14, 12}, {50, 12}, {48, 36}, {32, 54}, {16, 36}});
        case 3:  // a star
            return Polygon({{32, 8}, {38, 25}, {56, 25}, {42, 36}, {47, 54}, {32, 43}, {17, 54}, {22, 36}, {8, 25},
                            {26, 25}});
        case 4:  // an eye
            return Both(Both(Disc(32, 58, 36), Disc(32, 6, 36)), Outside(Disc(32, 32, 7)));
        case 5:  // a drop
            return Union(Disc(32, 40, 14), Polygon({{32, 8}, {45, 36}, {19, 36}}));
        case 6:  // crossed blades
            return Union(Stroke(14, 14, 50, 50, 6), Stroke(50, 14, 14, 50, 6));
        default:  // a crescent
            return Both(Disc(30, 32, 22), Outside(Disc(40, 26, 18)));
    }
}

u32 IconGround(u32 skill) {
    // By the synthetic table's kinds: special, enchantment, weapon spell, hex,
    // spells, attacks, the rest.
    if (skill <= 2)
        return KIND_COLORS[0];
    if (skill <= 4)
        return KIND_COLORS[1];
    if (skill <= 6)
        return KIND_COLORS[5];
    if (skill <= 8)
        return KIND_COLORS[2];
    if (skill <= 10 || skill == 17 || skill == 19)
        return 0xFF5A8AD8;
    if (skill <= 16 || skill == 20)
        return 0xFFC8603A;
    return KIND_COLORS[1];
}


// The demo world's skills: the emblem and the ground of each, in skill order
// (spells blue, hexes violet, stances and attacks ember, enchantments green,
// signets gold, the title skill and the knack grey).
struct DemoIcon {
    u32 emblem;  // as Emblem() numbers them
    u32 ground;
};
const DemoIcon DEMO_ICONS[UI_DATA_DEMO_SKILL_ICONS] = {
    {1, 0xFF5A8AD8},        // Ember Lance: a flame
    {4, KIND_COLORS[2]},    // Withering Touch: an eye
    {2, 0xFFC8603A},        // Stone Stance: a shield
    {5, KIND_COLORS[1]},    // Quickened Blood: a drop
    {0, 0xFFC8603A},        // Lead Strike: a sword
    {6, 0xFFC8603A},        // Follow Cut: crossed blades
    {3, KIND_COLORS[0]},    // Signet of Embers: a star
    {7, 0xFF5A8AD8},        // Hearth Song: a crescent
    {3, KIND_COLORS[4]},    // Traveller's Mark: a star
    {5, KIND_COLORS[4]},    // Second Wind: a drop
    {2, KIND_COLORS[1]},    // Quiet Ward: a shield
    {1, KIND_COLORS[2]},    // Scorching Ring: a flame
};

UiDataPicture Icon(u32 emblemKind, u32 ground) {
    return Paint(64, 64, [=](Canvas* c) {
        c->FillGradient(Mix(ground, 0xFF000000, 0.25f), Mix(ground, 0xFF000000, 0.8f), RoundRect(0, 0, 64, 64, 0));
        // A lit disc behind the emblem, a darker rim.
        c->Fill(Mix(ground, 0xFFFFFFFF, 0.3f) & 0x70FFFFFF, Disc(30, 26, 22));
        c->Fill(0x60000000, Frame(1, 1, 63, 63, 2));
        const Inside emblem = Emblem(emblemKind);
        c->Fill(0xA0000000, [&](float x, float y) { return emblem(x - 2, y - 2); });
        c->FillGradient(0xFFFFF6E0, Mix(ground, 0xFFFFFFFF, 0.45f), emblem);
    });
}

UiDataPicture SkillIcon(u32 skill) {
    return Icon(skill * 3 + 1, IconGround(skill));
}

UiDataPicture DemoSkillIcon(u32 index) {
    return Icon(DEMO_ICONS[index].emblem, DEMO_ICONS[index].ground);
}

UiDataPicture EmptySlot() {
    return Paint(64, 64, [](Canvas* c) {
        c->FillGradient(0xFF232833, 0xFF12151B, RoundRect(0, 0, 64, 64, 0));
        c->Fill(0x30FFFFFF, Frame(16, 16, 48, 48, 1.5f));
        c->Fill(0x20FFFFFF, Disc(32, 32, 6));
    });
}

// --- marks and glows ---

// A soft ring along the inside of the edge.
UiDataPicture EdgeGlow(u32 size, u32 cell, u32 color, float width) {
    return Paint(size, size, [=](Canvas* c) {
        const float s = (float)cell;
        for (float k = 0; k < width; k += 1) {
            const u32 alpha = (u32)std::lround(((color >> 24) & 0xFF) * (1 - k / width));
            c->Fill(alpha << 24 | (color & 0xFFFFFF), Frame(k + 0.5f, k + 0.5f, s - k - 0.5f, s - k - 0.5f, 1));
        }
    });
}

// Glows double what lies under them (grey leaves the icon as it is, white
// doubles its light): a grey ground that brightens toward the edge.
constexpr u32 GLOW_GROUND = 0xFF808080;

UiDataPicture BrightenEdge(float width, float strength) {
    return Paint(64, 64, [=](Canvas* c) {
        c->Fill(GLOW_GROUND, RoundRect(0, 0, 64, 64, 0));
        for (float k = 0; k < width; k += 1) {
            const float t = strength * (1 - k / width);
            c->Fill(Mix(GLOW_GROUND, 0xFFFFFFFF, t), Frame(k + 0.5f, k + 0.5f, 63.5f - k, 63.5f - k, 1));
        }
    });
}

// Sixteen frames of a bright arc running round the edge, over grey.
UiDataPicture RunningGlow() {
    return Sheet(256, 256, 64, 64, 16, [](Canvas* c, u32 frame) {
        const float head = (float)frame / 16 * 2 * PI;
        c->Fill(GLOW_GROUND, RoundRect(0, 0, 64, 64, 0));
        c->Fill(0xFFA0A0A0, Frame(2, 2, 62, 62, 4));
        for (u32 k = 0; k < 24; ++k) {
            const float a = head - (float)k * 0.06f;
            const float x = 32 + 40 * std::sin(a), y = 32 - 40 * std::cos(a);
            const float cx = std::fmin(61, std::fmax(3, x)), cy = std::fmin(61, std::fmax(3, y));
            const u32 alpha = 230 - k * 9;
            c->Fill(alpha << 24 | 0xFFFFFF, Disc(cx, cy, 3.5f - (float)k * 0.1f));
        }
    });
}

// Sixteen frames of the charge, which tints what lies under it: a cool
// light that leaves the charged part bright with bands rising through it.
// The first row, stretched over the part still to charge, dims it.
UiDataPicture ChargeFill() {
    return Sheet(256, 256, 64, 64, 16, [](Canvas* c, u32 frame) {
        c->FillGradient(0xFFE8F4FF, 0xFFB8D8F0, RoundRect(0, 0, 64, 64, 0));
        for (int band = -1; band < 4; ++band) {
            const float y = std::fmod((float)band * 16 - (float)frame * 4, 64.0f) + (band < 0 ? 64 : 0);
            c->Fill(0xFFFFFFFF, RoundRect(0, y, 64, y + 3, 0));
        }
        c->Fill(0xFF4A5260, RoundRect(0, 0, 64, 1, 0));
    });
}

UiDataPicture Selected() {
    return Paint(64, 64, [](Canvas* c) {
        c->Fill(SKIN_COLOR_ACCENT_DARK, Frame(1.5f, 1.5f, 54.5f, 54.5f, 3));
        c->Fill(SKIN_COLOR_ACCENT_LIGHT, Frame(1.5f, 1.5f, 54.5f, 54.5f, 1.5f));
    });
}

UiDataPicture Download() {
    return Paint(64, 64, [](Canvas* c) {
        c->Fill(0xB0101318, RoundRect(0, 0, 56, 56, 3));
        c->Fill(0xFF8FD0F0, Union(RoundRect(24, 12, 32, 30, 1), Polygon({{16, 29}, {40, 29}, {28, 42}})));
        c->Fill(0xFF8FD0F0, RoundRect(14, 44, 42, 47, 1));
    });
}

UiDataPicture NotAllowed() {
    return Paint(64, 64, [](Canvas* c) {
        c->Fill(0xE0202226, RoundRect(0, 0, 56, 56, 0));
        for (int k = -56; k < 56; k += 10)
            c->Fill(0x40000000, Stroke((float)k, 56, (float)k + 56, 0, 3));
        c->Fill(0xFFB04838, Ring(28, 28, 14, 4));
        c->Fill(0xFFB04838, Stroke(18, 38, 38, 18, 4));
    });
}

UiDataPicture Failed() {
    return Paint(64, 64, [](Canvas* c) {
        c->Fill(0x40C03020, RoundRect(0, 0, 56, 56, 0));
        c->Fill(0xD0E04030, Frame(1.5f, 1.5f, 54.5f, 54.5f, 3));
    });
}

// The combo links, 0 to 5: a lead (yellow), an off-hand (blue), a dual (red),
// an enchantment link (green), a hex link (violet) and a chain (white). Provided
// links are filled badges, required ones rings.
const u32 LINK_COLORS[6] = {0xFF8FD0F0, 0xFFE05040, 0xFFF0D050, 0xFFA8D438, 0xFFE93DB5, 0xFFE6E0D4};

UiDataPicture Links(bool provided) {
    return Sheet(128, 64, 32, 32, 6, [provided](Canvas* c, u32 i) {
        c->Fill(SKIN_COLOR_OUTLINE, Disc(16, 16, 10));
        if (provided) {
            c->FillGradient(Mix(LINK_COLORS[i], 0xFFFFFFFF, 0.4f), Mix(LINK_COLORS[i], 0xFF000000, 0.3f),
                            Disc(16, 16, 8.5f));
        } else {
            c->Fill(LINK_COLORS[i], Ring(16, 16, 6.5f, 3));
        }
    });
}

// Nine weapon silhouettes standing in 21 x 64 cells.
UiDataPicture Weapons() {
    return Sheet(128, 128, 21, 64, 9, [](Canvas* c, u32 i) {
        Inside shape;
        switch (i) {
            case 0: shape = Union(RoundRect(9, 10, 12, 58, 1), Polygon({{11, 8}, {20, 12}, {20, 24}, {11, 20}})); break;
            case 1: shape = Union(Ring(-10, 32, 24, 2.5f), Stroke(5, 10, 5, 54, 1)); break;
            case 2: shape = Union(Polygon({{10, 20}, {13, 24}, {12, 44}, {9, 44}}), RoundRect(5, 44, 16, 47, 1)); break;
            case 3: shape = Union(RoundRect(9, 14, 12, 58, 1), RoundRect(3, 8, 18, 18, 2)); break;
            case 4: shape = Union(Polygon({{10, 6}, {13, 12}, {12, 44}, {9, 44}}), RoundRect(4, 44, 17, 47, 1)); break;
            case 5: shape = Union(RoundRect(9, 12, 12, 60, 1), Disc(10.5f, 9, 5)); break;
            case 6: shape = Union(RoundRect(9, 14, 12, 60, 1), Polygon({{10.5f, 2}, {15, 16}, {6, 16}})); break;
            case 7: shape = Union(RoundRect(9, 10, 12, 60, 1), Polygon({{11, 8}, {2, 12}, {4, 22}, {9, 14}})); break;
            default: shape = Union(RoundRect(9, 24, 12, 58, 1), Disc(10.5f, 20, 4)); break;
        }
        c->Fill(0xC0000000, [&](float x, float y) { return shape(x - 1, y - 1) || shape(x + 1, y + 1); });
        c->FillGradient(0xFFF4F0E6, 0xFFA8A294, shape);
    });
}

// --- the skill bar ---

// The bar's backing, sliced in thirds over the bar: a dark well with a
// bevelled rim, steel where the bar is locked and gilded where it may change,
// and a heavier ledge on the side away from the screen's edge (the bottom of
// the horizontal art, the right of the vertical one).
UiDataPicture SkillBarArt(bool unlocked, bool vertical) {
    return Paint(64, 64, [=](Canvas* c) {
        const u32 light = unlocked ? GOLD : CARD_STEEL_LIGHT, dark = unlocked ? GOLD_DARK : CARD_STEEL_DARK;
        c->Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 0, 64, 64, 6));
        c->FillGradient(light, dark, Both(RoundRect(1, 1, 63, 63, 5), Outside(RoundRect(5, 5, 59, 59, 3))));
        c->FillGradient(0xD0181C24, 0xD00C0E13, RoundRect(5, 5, 59, 59, 3));
        c->Fill(Mix(light, 0xFFFFFFFF, 0.5f) & 0xA0FFFFFF, Stroke(6, 2, 58, 2, 1));
        const Inside ledge = vertical ? RoundRect(56, 8, 62, 56, 2) : RoundRect(8, 56, 56, 62, 2);
        c->FillGradient(Mix(light, 0xFFFFFFFF, 0.25f), dark, ledge);
        c->Fill(0x60000000, vertical ? Stroke(56, 9, 56, 55, 1) : Stroke(9, 56, 55, 56, 1));
    });
}

// The gamepad modifier hint over a half of the bar: a soft bright frame
// round the four slots the modifier reaches.
UiDataPicture PadHint() {
    return Paint(64, 64, [](Canvas* c) {
        c->Fill(0x30FFFFFF, RoundRect(1, 1, 63, 63, 6));
        c->Fill(0xC0F2E6B0, Frame(1.5f, 1.5f, 62.5f, 62.5f, 2));
        c->Fill(0x60000000, Frame(3.5f, 3.5f, 60.5f, 60.5f, 1));
    });
}

// The key glyphs: a dark cap with the key's digits in seven strokes, "F"
// before the function keys' numbers.
Inside Digit(u32 digit, float left, float top, float width, float height, float pen) {
    // Segments a to g of a seven-stroke digit, bit 0 for a.
    static const u8 SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float l = left, r = left + width, t = top, m = top + height / 2, b = top + height;
    const Inside strokes[7] = {Stroke(l, t, r, t, pen), Stroke(r, t, r, m, pen), Stroke(r, m, r, b, pen),
                               Stroke(l, b, r, b, pen), Stroke(l, m, l, b, pen), Stroke(l, t, l, m, pen),
                               Stroke(l, m, r, m, pen)};
    Inside shape = [](float, float) { return false; };
    for (u32 s = 0; s < 7; ++s)
        if (SEGMENTS[digit % 10] >> s & 1)
            shape = Union(shape, strokes[s]);
    return shape;
}

UiDataPicture KeyGlyphs() {
    return Sheet(UI_ART_KEY_GLYPHS_SIZE, UI_ART_KEY_GLYPHS_SIZE, UI_ART_KEY_GLYPH_SIZE, UI_ART_KEY_GLYPH_SIZE,
                 UI_ART_KEY_GLYPH_CELLS, [](Canvas* c, u32 glyph) {
                     c->Fill(SKIN_COLOR_OUTLINE, RoundRect(1, 1, 23, 23, 4));
                     c->Fill(0xE0303238, RoundRect(2, 2, 22, 22, 3));
                     if (glyph < 10) {
                         c->Fill(SKIN_COLOR_TEXT_BRIGHT, Digit((glyph + 1) % 10, 8, 6, 8, 12, 2));
                         return;
                     }
                     const u32 number = glyph - 9;
                     Inside mark = Union(Stroke(4, 7, 4, 17, 1.6f),
                                         Union(Stroke(4, 7, 8, 7, 1.6f), Stroke(4, 12, 7, 12, 1.6f)));
                     if (number >= 10)
                         mark = Union(mark, Digit(1, 10, 7, 4, 10, 1.6f));
                     mark = Union(mark, Digit(number % 10, number >= 10 ? 15 : 11, 7, 5, 10, 1.6f));
                     c->Fill(SKIN_COLOR_TEXT_BRIGHT, mark);
                 });
}

// The drag cursors: the arrow with a skill's square under it, and marks for
// a drop that is taken (a green plus) or refused (a red bar across a ring).
void PaintArrow(Canvas* c) {
    const std::vector<std::pair<float, float>> arrow = {
        {1, 1}, {1, 22}, {6, 17.5f}, {9.5f, 25.5f}, {13, 24}, {9.5f, 16.5f}, {16, 16.5f}};
    c->Fill(SKIN_COLOR_OUTLINE, Polygon(arrow, 1.2f));
    c->Fill(SKIN_COLOR_TEXT_BRIGHT, Polygon(arrow));
}
UiDataPicture DragCursor(u32 mark) {
    return Paint(32, 32, [=](Canvas* c) {
        if (mark != 3) {
            c->Fill(SKIN_COLOR_OUTLINE, RoundRect(14, 14, 31, 31, 3));
            c->FillGradient(KIND_COLORS[0], Mix(KIND_COLORS[0], 0xFF000000, 0.5f), RoundRect(15, 15, 30, 30, 2));
        }
        PaintArrow(c);
        if (mark == 1) {
            c->Fill(SKIN_COLOR_OUTLINE, Disc(25, 25, 6.5f));
            c->Fill(0xFF4FB548, Disc(25, 25, 5.5f));
            c->Fill(0xFFFFFFFF, Union(RoundRect(22, 24, 28, 26, 0.5f), RoundRect(24, 22, 26, 28, 0.5f)));
        } else if (mark >= 2) {
            c->Fill(SKIN_COLOR_OUTLINE, Disc(25, 25, 6.5f));
            c->Fill(0xFFD8402F, Ring(25, 25, 4.5f, 2));
            c->Fill(0xFFD8402F, Stroke(21.5f, 28.5f, 28.5f, 21.5f, 2));
        }
    });
}

}  // namespace

const UiDataArt* UiDataSkillArt(u32* count) {
    static const UiDataArt ART[] = {
        {GM_CTL_ART_SKILL_FRAMES, "skill frames", Frames},
        {GM_CTL_ART_SKILL_EMPTY, "empty skill slot", EmptySlot},
        {GM_CTL_ART_SKILL_MARK_5, "skill mark, blue ring", [] { return EdgeGlow(64, 56, 0xE08FD0F0, 4); }},
        {GM_CTL_ART_SKILL_HOVER, "skill hover", [] { return BrightenEdge(6, 0.6f); }},
        {GM_CTL_ART_SKILL_READY, "skill ready glow", [] { return BrightenEdge(12, 1.0f); }},
        {GM_CTL_ART_SKILL_SELECTED, "skill selected", Selected},
        {GM_CTL_ART_SKILL_DOWNLOAD, "skill icon downloading", Download},
        {GM_CTL_ART_SKILL_GLOW, "skill running glow", RunningGlow},
        {GM_CTL_ART_SKILL_CHARGE, "skill charge", ChargeFill},
        {GM_CTL_ART_SKILL_COMBO_PROVIDED, "combo links provided", [] { return Links(true); }},
        {GM_CTL_ART_SKILL_COMBO_REQUIRED, "combo links required", [] { return Links(false); }},
        {GM_CTL_ART_SKILL_WEAPONS, "weapons required", Weapons},
        {GM_CTL_ART_SKILL_FAILED, "skill requirement failed", Failed},
        {GM_CTL_ART_SKILL_NOT_ALLOWED, "skill not allowed", NotAllowed},
        {GM_CTL_ART_SKILL_BAR_LOCKED_HORZ, "skill bar, locked", [] { return SkillBarArt(false, false); }},
        {GM_CTL_ART_SKILL_BAR_LOCKED_VERT, "skill bar, locked, upright", [] { return SkillBarArt(false, true); }},
        {GM_CTL_ART_SKILL_BAR_UNLOCKED_HORZ, "skill bar, unlocked", [] { return SkillBarArt(true, false); }},
        {GM_CTL_ART_SKILL_BAR_UNLOCKED_VERT, "skill bar, unlocked, upright", [] { return SkillBarArt(true, true); }},
        {GM_CTL_ART_SKILL_BAR_PAD_HINT, "skill bar gamepad hint", PadHint},
        {UI_ART_KEY_GLYPHS, "key glyphs", KeyGlyphs},
        {GM_CTL_ART_CURSOR_DRAG_SKILL, "cursor, dragging a skill", [] { return DragCursor(0); }},
        {GM_CTL_ART_CURSOR_DRAG_ACCEPTED, "cursor, skill drop taken", [] { return DragCursor(1); }},
        {GM_CTL_ART_CURSOR_DRAG_REFUSED, "cursor, skill drop refused", [] { return DragCursor(2); }},
        {GM_CTL_ART_CURSOR_DRAG_REFUSED_PICTURE, "cursor picture, refused", [] { return DragCursor(3); }},
#define ICON(n) {UI_DATA_SKILL_ICON_FIRST + (n) - 1, "demo skill icon", [] { return SkillIcon(n); }}
        ICON(1), ICON(2), ICON(3), ICON(4), ICON(5), ICON(6), ICON(7), ICON(8), ICON(9), ICON(10),
        ICON(11), ICON(12), ICON(13), ICON(14), ICON(15), ICON(16), ICON(17), ICON(18), ICON(19), ICON(20),
#undef ICON
#define DEMO_ICON(i) {UI_DATA_DEMO_SKILL_ICON_FIRST + (i), "demo world skill icon", [] { return DemoSkillIcon(i); }}
        DEMO_ICON(0), DEMO_ICON(1), DEMO_ICON(2), DEMO_ICON(3), DEMO_ICON(4),  DEMO_ICON(5),
        DEMO_ICON(6), DEMO_ICON(7), DEMO_ICON(8), DEMO_ICON(9), DEMO_ICON(10), DEMO_ICON(11),
#undef DEMO_ICON
    };
    *count = (u32)std::size(ART);
    return ART;
}
