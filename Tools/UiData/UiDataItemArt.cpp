// The item slots' and colour swatches' art: the slot grounds and rims in
// their four looks, the key caps of the hot key hints, the stack count's
// digits and the marks, the stand-in icon, the swatch frames with the mask
// that each colour recolours, and the coins of platinum and gold.
#include <array>

#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

constexpr u32 INK = 0xFFF4EEDD;

// The shape grown by a pixel, for a dark edge under a light mark.
Inside Grown(Inside shape, float by) {
    return [shape, by](float x, float y) {
        for (float dy = -by; dy <= by; dy += by)
            for (float dx = -by; dx <= by; dx += by)
                if (shape(x + dx, y + dy))
                    return true;
        return false;
    };
}

// A digit of rounded strokes in the box (x, y)-(x + w, y + h).
Inside Digit(u32 d, float x, float y, float w, float h, float stroke) {
    // Segments a to g: top, top right, bottom right, bottom, bottom left, top left, middle.
    static const std::array<u8, 10> SEGMENTS = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float m = y + h / 2, r = x + w, b = y + h;
    const std::array<std::array<float, 4>, 7> lines = {{{x, y, r, y},
                                                        {r, y, r, m},
                                                        {r, m, r, b},
                                                        {x, b, r, b},
                                                        {x, m, x, b},
                                                        {x, y, x, m},
                                                        {x, m, r, m}}};
    const u8 on = SEGMENTS[d % 10];
    return [=](float px, float py) {
        for (u32 s = 0; s < 7; ++s)
            if ((on >> s & 1) && Stroke(lines[s][0], lines[s][1], lines[s][2], lines[s][3], stroke)(px, py))
                return true;
        return false;
    };
}

// A one ("1") drawn narrow, for the F keys.
Inside One(float x, float y, float h, float stroke) {
    return Union(Stroke(x, y, x, y + h, stroke), Stroke(x, y, x - h / 4, y + h / 4, stroke));
}

// --- the slot ---

// The slot shows the top 57 rows of its 52 x 64 cell.
constexpr float SLOT_W = 52, SLOT_H = 57;

struct SlotLook {
    u32 top, bottom;
};
const SlotLook GROUNDS[4] = {
    {0xFF8A909C, 0xFF3E434E},  // plain: light enough for the rarity tint to show
    {0xFF7C8494, 0xFF343A46},
    {0xFF4E6488, 0xFF1C2638},  // the alternative ground
    {0xFF7A4A44, 0xFF2C1816},  // unavailable
};

UiDataPicture Grounds() {
    return Sheet(128, 128, 52, 64, 4, [](Canvas* c, u32 i) {
        const Inside body = RoundRect(1, 1, SLOT_W - 1, SLOT_H - 1, 4);
        c->FillGradient(GROUNDS[i].top, GROUNDS[i].bottom, body);
        // A soft light in the middle, where the icon sits.
        c->Fill(0x28FFFFFF, Both(body, Disc(SLOT_W / 2, SLOT_H * 0.42f, 17)));
        c->Fill(0x20FFFFFF, Both(body, Disc(SLOT_W / 2, SLOT_H * 0.42f, 10)));
        c->Fill(0x50000000, Both(body, Outside(RoundRect(3, 3, SLOT_W - 3, SLOT_H - 3, 3))));
    });
}

struct RimLook {
    u32 light, dark;
};
const RimLook RIMS[4] = {
    {0xFFB4BAC6, 0xFF4D576B},              // steel
    {SKIN_COLOR_ACCENT_LIGHT, GOLD_DARK},  // lit
    {0x90A0A4AC, 0x70404650},              // faded
    {0xFFE07060, 0xFF6A1C16},              // unavailable
};

UiDataPicture Rims() {
    return Sheet(128, 128, 52, 64, 4, [](Canvas* c, u32 i) {
        const Inside outer = RoundRect(0, 0, SLOT_W, SLOT_H, 5);
        const Inside inner = RoundRect(3, 3, SLOT_W - 3, SLOT_H - 3, 3);
        c->Fill(SKIN_COLOR_OUTLINE & (RIMS[i].dark | 0x00FFFFFF), Both(outer, Outside(inner)));
        c->FillGradient(RIMS[i].light, RIMS[i].dark,
                        Both(RoundRect(1, 1, SLOT_W - 1, SLOT_H - 1, 4), Outside(RoundRect(2.5f, 2.5f, SLOT_W - 2.5f,
                                                                                       SLOT_H - 2.5f, 3))));
        c->Fill(0x60000000, Both(inner, Outside(RoundRect(4, 4, SLOT_W - 4, SLOT_H - 4, 3))));
    });
}

// Key caps: the digits 1 to 9 and 0, then F1 to F12.
UiDataPicture KeyCaps() {
    return Sheet(128, 128, 24, 24, GM_CTL_ITEM_KEY_GLYPHS, [](Canvas* c, u32 glyph) {
        c->Fill(0xC0000000, RoundRect(1, 2, 23, 23, 5));
        c->FillGradient(0xFF4A5262, 0xFF1E232D, RoundRect(2, 2, 22, 21, 4));
        c->Fill(0x50FFFFFF, Stroke(5, 3, 19, 3, 1));
        Inside label;
        if (glyph < 10) {
            label = Digit((glyph + 1) % 10, 8.5f, 6, 7, 11, 2);
        } else {
            const u32 n = glyph - 9;  // F1 to F12
            const Inside f = Union(Union(Stroke(5, 7, 5, 17, 1.8f), Stroke(5, 7, 10, 7, 1.8f)), Stroke(5, 12, 9, 12, 1.8f));
            const Inside number = n < 10 ? Digit(n, 12, 7, 5, 10, 1.6f)
                                         : Union(One(13, 7, 10, 1.6f), Digit(n - 10, 15, 7, 5, 10, 1.6f));
            label = Union(f, number);
        }
        c->Fill(SKIN_COLOR_OUTLINE, Grown(label, 0.8f));
        c->Fill(INK, label);
    });
}

// The stack digits 0 to 9 in cells 0 to 9, and mark 4 (a green check on a
// dark disc) in its cell.
UiDataPicture Marks() {
    return Sheet(128, 64, 20, 20, 18, [](Canvas* c, u32 cell) {
        if (cell < 10) {
            const Inside digit = Digit(cell, 5.5f, 3, 9, 14, 2.6f);
            c->Fill(0xE0000000, Grown(digit, 1.2f));
            c->FillGradient(0xFFFFFFFF, 0xFFE0D6BC, digit);
        } else if (cell == GM_CTL_ITEM_MARK_4_CELL) {
            c->Fill(SKIN_COLOR_OUTLINE, Disc(10, 10, 9));
            c->FillGradient(0xFF3A4A38, 0xFF182016, Disc(10, 10, 8));
            const Inside check = Union(Stroke(5.5f, 10.5f, 8.5f, 13.5f, 2.6f), Stroke(8.5f, 13.5f, 14.5f, 6.5f, 2.6f));
            c->FillGradient(0xFFA8F07A, 0xFF46A832, check);
        }
    });
}

// Mark 5: a gold star.
UiDataPicture Star() {
    return Sheet(32, 32, 32, 32, 1, [](Canvas* c, u32) {
        const Inside star = Polygon({{16, 3}, {19.5f, 12}, {29, 12}, {21.5f, 18}, {24.5f, 28}, {16, 22}, {7.5f, 28},
                                     {10.5f, 18}, {3, 12}, {12.5f, 12}});
        c->Fill(SKIN_COLOR_OUTLINE, Grown(star, 1.2f));
        c->FillGradient(0xFFFFF0B0, GOLD, star);
        c->Fill(0x60FFFFFF, Both(star, Disc(14, 11, 4)));
    });
}

// The icon shown in place of an item's own: a sealed parcel on a lit ground,
// in the 52 x 57 pixels of the icon that a slot shows.
UiDataPicture Parcel() {
    return Sheet(64, 64, 64, 64, 1, [](Canvas* c, u32) {
        c->FillGradient(0xFF5A6478, 0xFF222834, RoundRect(2, 2, 50, 55, 5));
        c->Fill(0x30FFFFFF, Disc(26, 24, 18));
        const Inside box = RoundRect(11, 18, 41, 46, 3);
        c->Fill(SKIN_COLOR_OUTLINE, Grown(box, 1.2f));
        c->FillGradient(0xFFD8B078, 0xFF8A6034, box);
        const Inside band = Union(RoundRect(23, 18, 29, 46, 1), RoundRect(11, 29, 41, 35, 1));
        c->FillGradient(0xFFE05A4A, 0xFF8E2A22, band);
        c->Fill(SKIN_COLOR_OUTLINE, Disc(26, 32, 5));
        c->FillGradient(GOLD, GOLD_DARK, Disc(26, 32, 4));
    });
}

// --- the demo items' icons ---

// An item drawn with a dark edge and a gradient, as the icons are.
void Item(Canvas* c, const Inside& shape, u32 light, u32 dark) {
    c->Fill(0xC0000000, Grown(shape, 1.4f));
    c->FillGradient(light, dark, shape);
}

// The slot shows x 3 to 45 and y 3 to 54 of an icon inside its rim.
UiDataPicture ItemIcon(u32 n) {
    return Sheet(64, 64, 64, 64, 1, [n](Canvas* c, u32) {
        switch (n) {
            case 0:  // a sword
                Item(c, Polygon({{24, 6}, {28, 12}, {27, 38}, {21, 38}, {20, 12}}), STEEL_LIGHT, STEEL_DARK);
                Item(c, RoundRect(13, 38, 35, 42, 2), GOLD, GOLD_DARK);
                Item(c, RoundRect(22, 42, 26, 51, 1), WOOD_LIGHT, WOOD_DARK);
                c->Fill(GOLD, Disc(24, 52, 2.5f));
                break;
            case 1:  // a shield with a cross
                Item(c, Polygon({{8, 9}, {40, 9}, {38, 32}, {24, 50}, {10, 32}}), 0xFF5A7AC8, 0xFF243A78);
                c->Fill(0xFFE8D7A8, Union(RoundRect(22, 12, 26, 44, 1), RoundRect(11, 20, 37, 24, 1)));
                c->Fill(0x80FFFFFF, Stroke(10, 11, 38, 11, 1.5f));
                break;
            case 2:  // a helm
                Item(c, Union(Both(Disc(24, 30, 17), RoundRect(0, 0, 64, 36, 0)), RoundRect(7, 30, 41, 46, 3)),
                     STEEL_LIGHT, STEEL_DARK);
                c->Fill(0xFF20242C, Union(RoundRect(12, 30, 36, 34, 1), RoundRect(22, 30, 26, 44, 1)));
                Item(c, RoundRect(22, 8, 26, 14, 1), 0xFFE05A4A, 0xFF8E2A22);
                break;
            case 3:  // a potion
                Item(c, Union(Disc(24, 36, 14), RoundRect(20, 10, 28, 26, 1)), 0xFFF07A6A, 0xFF9A1E2A);
                Item(c, RoundRect(18, 6, 30, 11, 2), WOOD_LIGHT, WOOD_DARK);
                c->Fill(0x90FFFFFF, Disc(18, 31, 4));
                break;
            case 4:  // a ring with a gem
                Item(c, Ring(24, 34, 12, 5), GOLD, GOLD_DARK);
                Item(c, Polygon({{24, 10}, {32, 18}, {24, 26}, {16, 18}}), 0xFF9AF0E0, 0xFF1E8A7A);
                break;
            case 5:  // a bow
                Item(c, Both(Ring(6, 29, 26, 4), RoundRect(8, 0, 64, 64, 0)), WOOD_LIGHT, WOOD_DARK);
                c->Fill(0xFFE8E0D0, Stroke(12, 5, 12, 53, 1.2f));
                Item(c, Stroke(10, 29, 40, 29, 2), STEEL_LIGHT, STEEL_DARK);
                break;
            case 6:  // a scroll
                Item(c, RoundRect(12, 12, 36, 46, 2), 0xFFF4E6C0, 0xFFC8A870);
                Item(c, RoundRect(9, 8, 39, 14, 3), WOOD_LIGHT, WOOD_DARK);
                Item(c, RoundRect(9, 44, 39, 50, 3), WOOD_LIGHT, WOOD_DARK);
                for (float y : {20.0f, 26.0f, 32.0f, 38.0f})
                    c->Fill(0xFF7A6040, Stroke(16, y, 32, y, 1.2f));
                break;
            default:  // a bag of coins
                Item(c, Union(Disc(24, 36, 15), Polygon({{18, 14}, {30, 14}, {27, 24}, {21, 24}})), 0xFFC89A60,
                     0xFF6A4420);
                c->Fill(0xFF4A3018, Stroke(18, 22, 30, 22, 2));
                c->Fill(SKIN_COLOR_OUTLINE, Disc(35, 46, 6));
                c->FillGradient(0xFFFFF0B0, GOLD, Disc(35, 46, 5));
                break;
        }
    });
}

// --- the colour swatches ---

const Inside SWATCH_OUTER = RoundRect(2, 2, 30, 30, 6);
const Inside SWATCH_HOLE = RoundRect(5, 5, 27, 27, 4);

void SwatchFrame(Canvas* c, u32 light, u32 dark) {
    c->Fill(SKIN_COLOR_OUTLINE, Both(SWATCH_OUTER, Outside(SWATCH_HOLE)));
    c->FillGradient(light, dark, Both(RoundRect(3, 3, 29, 29, 5), Outside(RoundRect(4.5f, 4.5f, 27.5f, 27.5f, 4))));
    c->Fill(0x70000000, Both(SWATCH_HOLE, Outside(RoundRect(6, 6, 26, 26, 4))));
}

UiDataPicture Swatches() {
    return Sheet(128, 32, 32, 32, 4, [](Canvas* c, u32 image) {
        switch (image) {
            case GM_CTL_COLOR_SWATCH_IMAGE_FRAME: SwatchFrame(c, 0xFF9AA0AC, 0xFF3A4150); break;
            case 1: SwatchFrame(c, 0xFF6A707C, 0xFF2A303C); break;
            case GM_CTL_COLOR_SWATCH_IMAGE_RAISED:
                c->Fill(0x40F6C477, RoundRect(0, 0, 32, 32, 8));
                SwatchFrame(c, SKIN_COLOR_ACCENT_LIGHT, GOLD_DARK);
                break;
            default: {
                // A full red with a gloss; each colour turns its hue and
                // brightness, and the gloss stays white.
                const Inside fill = RoundRect(5, 5, 27, 27, 4);
                c->FillGradient(0xFFF04A3A, 0xFF8A1A12, fill);
                c->Fill(0x50FFFFFF, Both(fill, Disc(12, 8, 9)));
                break;
            }
        }
    });
}

// The money's coins: platinum (cell 0) and gold (cell 1), each a minted disc
// with a raised rim and its mark, lit from the top left.
UiDataPicture Coins() {
    return Sheet(64, 32, 32, 32, 2, [](Canvas* c, u32 image) {
        const bool platinum = image == GM_GOLD_IMAGE_PLATINUM;
        const u32 light = platinum ? 0xFFF2F6FA : 0xFFFFE7A0, mid = platinum ? 0xFFB4C0D0 : GOLD;
        const u32 dark = platinum ? 0xFF5E6A7C : GOLD_DARK;
        c->Fill(0x50000000, Disc(17, 18, 13));
        c->Fill(SKIN_COLOR_OUTLINE, Disc(16, 16, 13));
        c->FillGradient(light, dark, Disc(16, 16, 12));
        c->FillGradient(mid, Mix(mid, dark, 0.5f), Disc(16, 16, 9.5f));
        c->Fill(Mix(light, mid, 0.4f), Ring(16, 16, 9.5f, 1));
        // The mark: a cut gem on platinum, a crown's star on gold.
        const Inside mark = platinum ? Polygon({{16, 9}, {21, 14}, {16, 23}, {11, 14}})
                                     : Polygon({{16, 9}, {17.8f, 14}, {23, 14}, {18.8f, 17}, {20.4f, 22},
                                                {16, 19}, {11.6f, 22}, {13.2f, 17}, {9, 14}, {14.2f, 14}});
        c->Fill(dark, Grown(mark, 0.8f));
        c->FillGradient(light, mid, mark);
        c->Fill(0x58FFFFFF, Both(Disc(16, 16, 12), Disc(11, 10, 6)));
    });
}

}  // namespace

const UiDataArt* UiDataItemArt(u32* count) {
    static const UiDataArt ART[] = {
        {GM_CTL_ART_ITEM_BACKGROUND, "item slot grounds", Grounds},
        {GM_CTL_ART_ITEM_FRAME, "item slot rims", Rims},
        {GM_CTL_ART_ITEM_KEYS, "item hot key caps", KeyCaps},
        {GM_CTL_ART_ITEM_MARKS, "item stack digits and mark", Marks},
        {GM_CTL_ART_ITEM_MARK_5, "item star mark", Star},
        {GM_CTL_ART_ITEM_REPLACED, "item stand-in icon", Parcel},
        {GM_CTL_ART_COLOR_SWATCH, "colour swatches", Swatches},
        {GM_CTL_ART_GOLD_ICONS, "platinum and gold coins", Coins},
#define ICON(n) {UI_DATA_ITEM_ICON_FIRST + (n), "demo item icon", [] { return ItemIcon(n); }}
        ICON(0), ICON(1), ICON(2), ICON(3), ICON(4), ICON(5), ICON(6), ICON(7),
#undef ICON
    };
    *count = (u32)std::size(ART);
    return ART;
}
