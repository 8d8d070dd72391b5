// Character creation's download icons: a round steel badge per kind of
// equipment with the piece drawn on it, and a small amber arrow at the
// badge's foot that says the piece is still on its way.
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

// Colours are ARGB with a full top byte, so they are opaque; each light and dark pair goes to
// FillGradient in that order.
constexpr u32 LEATHER_LIGHT = 0xFFB88A5A, LEATHER_DARK = 0xFF5E3E22;
constexpr u32 CLOTH_LIGHT = 0xFFD0584A, CLOTH_DARK = 0xFF6E1E1A;

// A piece with a dark edge under a gradient.
void Piece(Canvas* c, const Inside& shape, u32 light, u32 dark) {
    // The shape is tested one unit off to each side, which grows it by one: a bar from x 10 to 22
    // darkens 9 to 23. The gradient must follow, since it covers all but that rim.
    c->Fill(0xD0000000, [&](float x, float y) {
        return shape(x - 1, y) || shape(x + 1, y) || shape(x, y - 1) || shape(x, y + 1);
    });
    c->FillGradient(light, dark, shape);
}

void Badge(Canvas* c) {
    // The shadow's lowest point is 17 + 15 = 32, just the cell's bottom edge, so a larger radius
    // or offset would not fit.
    c->Fill(0x80000000, Disc(16.5f, 17, 15));
    c->Fill(SKIN_COLOR_OUTLINE, Disc(16, 16, 14.5f));
    c->FillGradient(SKIN_COLOR_PANEL_EDGE, SKIN_COLOR_WELL, Disc(16, 16, 13.5f));
    c->Fill(Mix(SKIN_COLOR_ACCENT, 0xFF000000, 0.45f), Ring(16, 16, 12.5f, 1));
}

void Arrow(Canvas* c) {
    c->Fill(SKIN_COLOR_OUTLINE, Disc(24.5f, 24.5f, 6));
    // The shaft runs to y 25 while the head starts at 24, and this overlap keeps a gap from
    // showing between them.
    const Inside arrow = Union(RoundRect(23.2f, 19.5f, 25.8f, 25, 0.5f), Polygon({{20.5f, 24}, {28.5f, 24}, {24.5f, 28.5f}}));
    c->FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, arrow);
}

void Sword(Canvas* c) {
    Piece(c, Polygon({{16, 5}, {18, 8}, {17.5f, 19}, {14.5f, 19}, {14, 8}}), STEEL_LIGHT, STEEL_DARK);
    Piece(c, RoundRect(10, 19, 22, 21.5f, 1), GOLD, GOLD_DARK);
    Piece(c, RoundRect(15, 21.5f, 17, 26, 0.5f), WOOD_LIGHT, WOOD_DARK);
}

void Shield(Canvas* c) {
    Piece(c, Polygon({{8, 7}, {24, 7}, {23, 17}, {16, 26}, {9, 17}}), 0xFF5A7AC8, 0xFF243A78);
    c->Fill(0xFFE8D7A8, Union(RoundRect(15, 9, 17, 22, 0.5f), RoundRect(10, 12, 22, 14, 0.5f)));
}

void Body(Canvas* c) {
    Piece(c,
          Polygon({{10, 8}, {13, 7}, {16, 9}, {19, 7}, {22, 8}, {25.5f, 13}, {22, 15}, {22, 25}, {10, 25}, {10, 15},
                   {6.5f, 13}}),
          STEEL_LIGHT, STEEL_DARK);
    c->Fill(0x70000000, Stroke(16, 11, 16, 24, 1));
    c->Fill(0x60FFFFFF, Stroke(12, 10, 13.5f, 16, 1.2f));
}

void Legs(Canvas* c) {
    Piece(c, Polygon({{10, 6}, {22, 6}, {23, 25}, {18, 25}, {16, 13}, {14, 25}, {9, 25}}), LEATHER_LIGHT,
          LEATHER_DARK);
    c->Fill(GOLD_DARK, RoundRect(10, 7, 22, 9, 0.5f));
}

void Head(Canvas* c) {
    // The disc is cut off at y 18 to leave a dome, and the face plate starts at 16 so that the two
    // join.
    Piece(c, Union(Both(Disc(16, 17, 9), RoundRect(0, 0, 32, 18, 0)), RoundRect(7, 16, 25, 24, 2)), STEEL_LIGHT,
          STEEL_DARK);
    c->Fill(0xFF20242C, Union(RoundRect(10, 17, 22, 19, 0.5f), RoundRect(15, 17, 17, 23, 0.5f)));
    Piece(c, RoundRect(15, 5, 17, 8.5f, 0.5f), CLOTH_LIGHT, CLOTH_DARK);
}

void Feet(Canvas* c) {
    Piece(c, Polygon({{10, 6}, {17, 6}, {17, 18}, {23, 20}, {25, 25}, {9, 25}}), LEATHER_LIGHT, LEATHER_DARK);
    c->Fill(GOLD_DARK, RoundRect(10, 8, 17, 10, 0.5f));
}

void Hands(Canvas* c) {
    Inside fingers = Stroke(11.5f, 8, 11.5f, 15, 2.6f);
    // The fingers are gathered into one shape before Piece is called, so the dark edge runs round
    // the whole glove and not across the palm at each finger's root.
    for (float x : {14.5f, 17.5f, 20.5f})
        fingers = Union(fingers, Stroke(x, 6.5f, x, 15, 2.6f));
    const Inside glove = Union(Union(fingers, RoundRect(10, 13, 22, 23, 3)), Stroke(21, 18, 25, 13, 3));
    Piece(c, glove, LEATHER_LIGHT, LEATHER_DARK);
    Piece(c, RoundRect(9.5f, 22, 22.5f, 26, 1), STEEL_LIGHT, STEEL_DARK);
}

void Cloak(Canvas* c) {
    Piece(c, Polygon({{12, 7}, {20, 7}, {25.5f, 25}, {6.5f, 25}}), CLOTH_LIGHT, CLOTH_DARK);
    c->Fill(0x50000000, Union(Stroke(14, 10, 12, 24, 1), Stroke(18, 10, 20, 24, 1)));
    Piece(c, Disc(16, 8, 2.2f), GOLD, GOLD_DARK);
}

// The position here is the image number in the sheet, so reordering entries changes which icon
// each number shows. An entry left out would be a null pointer that Icons calls.
void (*const PIECES[CR_DOWNLOAD_ICON_COUNT])(Canvas*) = {Sword, Shield, Body, Legs, Head, Feet, Hands, Cloak};

UiDataPicture Icons() {
    // 128 x 64 in cells of 32 gives 4 x 2 = 8 places, one for each entry of PIECES.
    return Sheet(128, 64, 32, 32, CR_DOWNLOAD_ICON_COUNT, [](Canvas* c, u32 image) {
        Badge(c);
        PIECES[image](c);
        // The arrow comes last because its disc has to cover the part of the piece beneath it.
        Arrow(c);
    });
}

}  // namespace

const UiDataArt* UiDataCrDollArt(u32* count) {
    static const UiDataArt ART[] = {
        {CR_ART_DOWNLOAD_ICONS, "creation download icons", Icons},
    };
    *count = (u32)std::size(ART);
    // The table is static, so the pointer stays valid after the return; the picture is painted
    // only when the entry's function is called.
    return ART;
}
