// The card scenes' art: the steel and amber card frame (the selected card's
// glow is the selection's running light), the blank card back with its crest, the places a
// character stands in (the loading landscapes, cut square), and the two kinds
// of character a new one can be (a shield for the campaign, crossed swords
// for battle).
#include <algorithm>
#include <cmath>
#include <vector>

#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

// Archive ids of the art, as the card scene, the selector and the PvP/PvE
// choice load it.
enum : u32 {
    ART_CARD_FRAME = 164307,
    ART_CARD_BLANK = 164398,
    ART_CARD_PVE = 164471,
    ART_CARD_PVP = 164473,
};
// The selector's area art: the areas a map belongs to, by file.
constexpr u32 AREA_FILES[] = {164400, 164406, 164414, 164418, 164410, 164402, 164422, 164404, 164420, 164408, 164416,
                              164412, 256676, 256674, 256670, 256672, 256678, 283980, 283986, 283982, 283984, 293931};
// Named for the loading landscape each one shows.
constexpr const char* AREA_NAMES[] = {
    "area, dawn coast", "area, snow peaks", "area, misty pines", "area, desert",
    "area, night hills", "area, storm keep", "area, dusk keep", "area, dawn coast 2",
    "area, snow peaks 2", "area, misty pines 2", "area, desert 2", "area, night hills 2",
    "area, storm keep 2", "area, dusk keep 2", "area, dawn coast 3", "area, snow peaks 3",
    "area, misty pines 3", "area, desert 3", "area, night hills 3", "area, storm keep 3",
    "area, dusk keep 3", "area, dawn coast 4",
};
static_assert(std::size(AREA_FILES) == std::size(AREA_NAMES));

constexpr u32 CARD = 128;
constexpr u32 AREA = 256;

u32 Shade(u32 colour, float light) {
    return light >= 0 ? Mix(colour, 0xFFFFFFFF, light) : Mix(colour, 0xFF000000, -light);
}

// The frame's art: the card's meshes sample its outer eighth, the rim at the
// edge, so it is a steel band with an amber inlay, the same from every side.
UiDataPicture CardFrame() {
    UiDataPicture p = Blank(CARD, CARD);
    for (u32 y = 0; y < CARD; ++y)
        for (u32 x = 0; x < CARD; ++x) {
            const float edge = (float)std::min(std::min(x, CARD - 1 - x), std::min(y, CARD - 1 - y)) + 0.5f;
            u32 c = Mix(CARD_STEEL_LIGHT, CARD_STEEL_DARK, std::clamp(edge / 10, 0.0f, 1.0f));
            if (edge < 1.2f)
                c = SKIN_COLOR_OUTLINE;
            else if (edge > 4 && edge < 6)
                c = Mix(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT, (edge - 4) / 2);
            else if (edge >= 9)
                c = SKIN_COLOR_PANEL;
            // A brushed grain along the band.
            const bool across = std::min(x, CARD - 1 - x) < std::min(y, CARD - 1 - y);
            const u32 along = across ? y : x;
            if (edge < 9 && edge > 1.2f && (along * 7 + (u32)edge * 3) % 11 == 0)
                c = Shade(c, 0.08f);
            p.pixels[(size_t)y * CARD + x] = c;
        }
    // Amber studs at the corners, where the pieces meet.
    Canvas canvas(&p, 0, 0, CARD, CARD);
    for (float cx : {7.0f, (float)CARD - 7})
        for (float cy : {7.0f, (float)CARD - 7}) {
            canvas.Fill(SKIN_COLOR_OUTLINE, Disc(cx, cy, 5));
            canvas.Fill(SKIN_COLOR_ACCENT, Disc(cx, cy, 4));
            canvas.Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(cx - 1, cy - 1, 1.8f));
        }
    return p;
}

// A crest of the game's steel and amber: a shield with a star.
void Crest(Canvas* c, float cx, float cy, float size, u32 inlay) {
    const auto shield = [&](float grow) {
        return Polygon({{cx - size, cy - size * 0.9f},
                        {cx + size, cy - size * 0.9f},
                        {cx + size * 0.92f, cy + size * 0.2f},
                        {cx, cy + size * 1.1f},
                        {cx - size * 0.92f, cy + size * 0.2f}},
                       grow);
    };
    c->Fill(SKIN_COLOR_OUTLINE, shield(2));
    c->FillGradient(CARD_STEEL_LIGHT, CARD_STEEL_DARK, shield(0));
    c->Fill(inlay, shield(-size * 0.16f));
    c->FillGradient(SKIN_COLOR_PANEL_EDGE, SKIN_COLOR_PANEL, shield(-size * 0.24f));
    std::vector<std::pair<float, float>> star;
    for (u32 i = 0; i < 10; ++i) {
        const float a = -1.5707963f + 3.1415926f * (float)i / 5;
        const float r = (i % 2 ? 0.18f : 0.45f) * size;
        star.push_back({cx + r * std::cos(a), cy - size * 0.05f + r * std::sin(a)});
    }
    c->Fill(inlay, Polygon(star));
}

UiDataPicture CardBlank() {
    UiDataPicture p = Blank(CARD, CARD);
    Canvas c(&p, 0, 0, CARD, CARD);
    c.FillGradient(0xFF262C38, 0xFF11141A, RoundRect(0, 0, CARD, CARD, 0));
    // A diamond lattice, faint, like a card's back.
    c.Fill(0x20F6C477, [](float x, float y) {
        const float a = std::fmod(x + y, 16.0f), b = std::fmod(x - y + 256, 16.0f);
        return a < 0.8f || b < 0.8f;
    });
    c.Fill(0x60000000, Frame(10, 10, CARD - 10, CARD - 10, 1.5f));
    Crest(&c, CARD / 2.0f, CARD / 2.0f - 4, 30, SKIN_COLOR_ACCENT);
    return p;
}

// A place: the loading landscape of its index, its middle cut square.
UiDataPicture Area(u32 index) {
    const UiDataPicture wide = UiDataLoadingPicture(index + 1);
    UiDataPicture p = Blank(AREA, AREA);
    const u32 side = std::min(wide.width, wide.height);
    const u32 x0 = (wide.width - side) / 2, y0 = (wide.height - side) / 2;
    const u32 step = side / AREA;
    for (u32 y = 0; y < AREA; ++y)
        for (u32 x = 0; x < AREA; ++x) {
            u32 sum[4] = {};
            for (u32 sy = 0; sy < step; ++sy)
                for (u32 sx = 0; sx < step; ++sx) {
                    const u32 c = wide.pixels[(size_t)(y0 + y * step + sy) * wide.width + x0 + x * step + sx];
                    for (u32 k = 0; k < 4; ++k)
                        sum[k] += c >> (8 * k) & 0xFF;
                }
            u32 out = 0;
            for (u32 k = 0; k < 4; ++k)
                out |= (sum[k] / (step * step)) << (8 * k);
            p.pixels[(size_t)y * AREA + x] = out;
        }
    return p;
}

// The kinds of character: a shield and a banner for the campaign, crossed
// swords over an arena's sand for battle.
UiDataPicture KindPve() {
    UiDataPicture p = Blank(CARD, CARD);
    Canvas c(&p, 0, 0, CARD, CARD);
    c.FillGradient(0xFF3C5A8A, 0xFF1A2438, RoundRect(0, 0, CARD, CARD, 0));
    c.Fill(0xFF3E5A44, Polygon({{0, 96}, {30, 80}, {64, 92}, {100, 76}, {128, 88}, {128, 128}, {0, 128}}));
    c.Fill(0xFF223226, Polygon({{0, 110}, {40, 100}, {90, 108}, {128, 98}, {128, 128}, {0, 128}}));
    Crest(&c, 64, 56, 32, 0xFF6FA8DC);
    return p;
}

UiDataPicture KindPvp() {
    UiDataPicture p = Blank(CARD, CARD);
    Canvas c(&p, 0, 0, CARD, CARD);
    c.FillGradient(0xFF5A1E1A, 0xFF1E0C0A, RoundRect(0, 0, CARD, CARD, 0));
    c.Fill(0xFFB07848, Polygon({{0, 100}, {128, 100}, {128, 128}, {0, 128}}));
    c.Fill(0xFF4A2E20, RoundRect(0, 98, CARD, 101, 0));
    for (const bool left : {true, false}) {
        const float ax = left ? 28 : 100, bx = left ? 100 : 28;
        c.Fill(SKIN_COLOR_OUTLINE, Stroke(ax, 92, bx, 18, 10));
        c.Fill(0xFFD8DEE8, Stroke(ax, 92, bx, 18, 7));
        c.Fill(0xFF8A92A2, Stroke(ax + (bx - ax) * 0.5f, 55, bx, 18, 2));
        // The guard and the grip.
        const float gx = ax + (bx - ax) * 0.16f, gy = 92 - 74 * 0.16f;
        c.Fill(SKIN_COLOR_OUTLINE, Stroke(gx - 9, gy - (left ? 9 : -9), gx + 9, gy + (left ? 9 : -9), 6));
        c.Fill(SKIN_COLOR_ACCENT, Stroke(gx - 8, gy - (left ? 8 : -8), gx + 8, gy + (left ? 8 : -8), 4));
        c.Fill(0xFF5A3D1C, Stroke(ax, 92, gx, gy, 6));
        c.Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(ax, 92, 4));
    }
    return p;
}

std::vector<UiDataArt> CardArtTable() {
    std::vector<UiDataArt> art = {
        {ART_CARD_FRAME, "card frame", CardFrame},
        {ART_CARD_BLANK, "blank card", CardBlank},
        {ART_CARD_PVE, "campaign character card", KindPve},
        {ART_CARD_PVP, "battle character card", KindPvp},
    };
    static UiDataPicture (*const AREAS[])() = {
        [] { return Area(0); },  [] { return Area(1); },  [] { return Area(2); },  [] { return Area(3); },
        [] { return Area(4); },  [] { return Area(5); },  [] { return Area(6); },  [] { return Area(7); },
        [] { return Area(8); },  [] { return Area(9); },  [] { return Area(10); }, [] { return Area(11); },
        [] { return Area(12); }, [] { return Area(13); }, [] { return Area(14); }, [] { return Area(15); },
        [] { return Area(16); }, [] { return Area(17); }, [] { return Area(18); }, [] { return Area(19); },
        [] { return Area(20); }, [] { return Area(21); },
    };
    static_assert(std::size(AREAS) == std::size(AREA_FILES));
    for (size_t i = 0; i < std::size(AREA_FILES); ++i)
        art.push_back({AREA_FILES[i], AREA_NAMES[i], AREAS[i]});
    return art;
}

}  // namespace

const UiDataArt* UiDataCardArt(u32* count) {
    static const std::vector<UiDataArt> s_art = CardArtTable();
    *count = (u32)s_art.size();
    return s_art.data();
}
