// The skill cards' art: the stat icons (small glyphs on a dark disc, one
// colour per property), the glows laid over a skill icon when its use ends,
// the capture effect's rings, and the skill list menus' buttons and icons.
#include <cmath>
#include <vector>

#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

constexpr u32 STAT_CELL = 16;
constexpr u32 STATS_PER_ROW = 8;

// One 16 x 16 stat icon: a dark disc with a rim, the glyph over it.
void StatIcon(UiDataPicture* p, u32 index, u32 rim, const std::function<void(Canvas*)>& glyph) {
    Canvas c(p, index % STATS_PER_ROW * STAT_CELL, index / STATS_PER_ROW * STAT_CELL, STAT_CELL, STAT_CELL);
    c.Fill(SKIN_COLOR_OUTLINE, Disc(8, 8, 7.5f));
    c.FillGradient(Mix(rim, 0xFF000000, 0.55f), Mix(rim, 0xFF000000, 0.8f), Disc(8, 8, 6.5f));
    c.Fill(Mix(rim, 0xFF000000, 0.2f), Ring(8, 8, 6.5f, 1));
    glyph(&c);
}

UiDataPicture StatIcons() {
    UiDataPicture p = Blank(128, 32);
    const u32 blue = 0xFF5AA8F0, red = 0xFFE0503C, gold = 0xFFF0C050, grey = 0xFFA8B0C0, green = 0xFF78C860;
    // 0 upkeep: an arrow pointing up over a bar.
    StatIcon(&p, 0, blue, [=](Canvas* c) {
        c->Fill(0xFFE8F2FF, Polygon({{8, 3}, {12, 8}, {9.5f, 8}, {9.5f, 11}, {6.5f, 11}, {6.5f, 8}, {4, 8}}));
        c->Fill(0xFFE8F2FF, RoundRect(4.5f, 12, 11.5f, 13.5f, 0.5f));
    });
    // 1 energy: a bright blue orb.
    StatIcon(&p, 1, blue, [=](Canvas* c) {
        c->FillGradient(0xFFB8E0FF, 0xFF2A70C8, Disc(8, 8.5f, 4));
        c->Fill(0xC0FFFFFF, Disc(6.8f, 6.8f, 1.3f));
    });
    // 2 activation: an hourglass.
    StatIcon(&p, 2, gold, [=](Canvas* c) {
        c->Fill(0xFFFFF0C8, Polygon({{4.5f, 3.5f}, {11.5f, 3.5f}, {8.8f, 8}, {11.5f, 12.5f}, {4.5f, 12.5f}, {7.2f, 8}}));
        c->Fill(0xFF8A5518, Polygon({{6, 11.5f}, {10, 11.5f}, {8, 9.5f}}));
    });
    // 3 recharge: an open circle with an arrow head.
    StatIcon(&p, 3, grey, [=](Canvas* c) {
        c->Fill(0xFFF0F2F8, [](float x, float y) {
            const float a = std::atan2(y - 8, x - 8);
            return a > -PI * 0.35f || a < -PI * 0.75f ? Ring(8, 8, 4, 1.6f)(x, y) : false;
        });
        c->Fill(0xFFF0F2F8, Polygon({{9, 2.2f}, {12.5f, 4.5f}, {9, 6.2f}}));
    });
    // 4 adrenaline: a red chevron strike.
    StatIcon(&p, 4, red, [=](Canvas* c) {
        c->Fill(0xFFFFD8C8, Polygon({{4, 4}, {8, 8}, {12, 4}, {12, 7}, {8, 11}, {4, 7}}));
        c->Fill(0xFFFFD8C8, Polygon({{5, 10}, {8, 13}, {11, 10}, {11, 11.5f}, {8, 14}, {5, 11.5f}}, -0.01f));
    });
    // 5 a share: a small pie.
    StatIcon(&p, 5, green, [=](Canvas* c) {
        c->Fill(0xFFE0FFD8, Disc(8, 8, 4));
        c->Fill(0xFF2E5A24, Polygon({{8, 8}, {8, 3.5f}, {12.5f, 3.5f}, {12.5f, 8}}));
    });
    // 6 and 8: a plain diamond, light and dark.
    StatIcon(&p, 6, grey, [=](Canvas* c) { c->Fill(0xFFD8DCE4, Polygon({{8, 4}, {12, 8}, {8, 12}, {4, 8}})); });
    // 7 sacrifice: a red drop.
    StatIcon(&p, 7, red, [=](Canvas* c) {
        c->FillGradient(0xFFFF9080, 0xFFA01810, Union(Disc(8, 9.5f, 3.2f), Polygon({{8, 3}, {10.8f, 8.2f}, {5.2f, 8.2f}})));
    });
    StatIcon(&p, 8, grey, [=](Canvas* c) { c->Fill(0xFF808894, Polygon({{8, 4}, {12, 8}, {8, 12}, {4, 8}})); });
    // 9 unused; 10 the extra stat: a gold star.
    StatIcon(&p, 10, gold, [=](Canvas* c) {
        std::vector<std::pair<float, float>> star;
        for (u32 i = 0; i < 10; ++i) {
            const float r = i % 2 ? 2.2f : 5, a = -PI / 2 + (float)i * PI / 5;
            star.push_back({8 + r * std::cos(a), 8.5f + r * std::sin(a)});
        }
        c->Fill(0xFFFFF0B0, Polygon(star));
    });
    return p;
}

// A glow laid over a skill icon, sliced with margins of 8 and 4: brightest
// at the edge, fading inward.
UiDataPicture Glow(u32 color, float width) {
    UiDataPicture p = Blank(16, 16);
    Canvas c(&p, 0, 0, 16, 16);
    for (float k = 0; k < width; k += 1) {
        const u32 alpha = (u32)std::lround(230 * std::pow(1 - k / width, 1.5f));
        c.Fill(alpha << 24 | (color & 0xFFFFFF), Frame(k + 0.5f, k + 0.5f, 15.5f - k, 15.5f - k, 1));
    }
    return p;
}

// The capture rings, 128 x 128: a thin ring of runes top left (the two small
// turning rings), a broad soft ring bottom right (the wide one).
UiDataPicture CaptureRings() {
    UiDataPicture p = Blank(128, 128);
    Canvas c(&p, 0, 0, 128, 128);
    const u32 light = 0xFFFFF0C0;
    // Small ring centred at (25, 29) in texture pixels.
    c.Fill(0xC0000000 | (light & 0xFFFFFF), Ring(25.5f, 29, 21, 2.2f));
    c.Fill(0x70000000 | (light & 0xFFFFFF), Ring(25.5f, 29, 17, 1.2f));
    for (u32 i = 0; i < 8; ++i) {
        const float a = (float)i * PI / 4;
        const float x = 25.5f + 19 * std::cos(a), y = 29 + 19 * std::sin(a);
        c.Fill(0xE0000000 | (light & 0xFFFFFF), Polygon({{x, y - 2}, {x + 2, y}, {x, y + 2}, {x - 2, y}}));
    }
    // The wide ring centred at (89, 88).
    for (float k = 0; k < 10; k += 1) {
        const u32 alpha = (u32)std::lround(150 * (1 - std::fabs(k - 5) / 5));
        c.Fill(alpha << 24 | 0xF6C477, Ring(89, 88, 26 + k, 1));
    }
    c.Fill(0xB0FFFFFF, Ring(89, 88, 31, 1));
    return p;
}

// The skill list menus' button faces, 24 x 24 in a 64 x 64 sheet: disabled,
// raised and pressed.
UiDataPicture MenuFaces() {
    UiDataPicture p = Blank(64, 64);
    const u32 tops[3] = {0xFF4A4E56, 0xFF5E5A50, 0xFF2E2C28};
    const u32 bottoms[3] = {0xFF2C2E34, 0xFF34302A, 0xFF4A4438};
    for (u32 i = 0; i < 3; ++i) {
        Canvas c(&p, i % 2 * 24, i / 2 * 24, 24, 24);
        c.Fill(SKIN_COLOR_OUTLINE, RoundRect(0.5f, 0.5f, 23.5f, 23.5f, 3));
        c.FillGradient(tops[i], bottoms[i], RoundRect(1.5f, 1.5f, 22.5f, 22.5f, 2.5f));
        c.Fill(i == 0 ? 0x40FFFFFF : 0x80C8A060, Frame(1.5f, 1.5f, 22.5f, 22.5f, 1));
    }
    return p;
}

// One menu glyph in a 24 x 24 cell: the sort and view choices, lit or plain.
void MenuGlyph(Canvas* c, u32 glyph, u32 ink) {
    switch (glyph) {
        case 0:  // bars: by attribute
            for (u32 i = 0; i < 3; ++i)
                c->Fill(ink, RoundRect(5 + i * 5.0f, 17 - i * 4.0f, 8 + i * 5.0f, 19, 0.5f));
            break;
        case 1:  // a pennant: by campaign
            c->Fill(ink, RoundRect(6, 4, 7.5f, 20, 0.5f));
            c->Fill(ink, Polygon({{7.5f, 4}, {18, 7.5f}, {7.5f, 11}}));
            break;
        case 2:  // an orb: by cost
            c->Fill(ink, Disc(12, 12, 6));
            c->Fill(0xFF202020, Disc(10, 10, 1.5f));
            break;
        case 3: {  // a star: elite first
            std::vector<std::pair<float, float>> star;
            for (u32 i = 0; i < 10; ++i) {
                const float r = i % 2 ? 3 : 7.5f, a = -PI / 2 + (float)i * PI / 5;
                star.push_back({12 + r * std::cos(a), 12.5f + r * std::sin(a)});
            }
            c->Fill(ink, Polygon(star));
            break;
        }
        case 4:  // a figure: by profession
            c->Fill(ink, Disc(12, 7, 3));
            c->Fill(ink, Polygon({{6, 20}, {8, 11}, {16, 11}, {18, 20}}));
            break;
        case 5:  // a circling arrow: by recharge
            c->Fill(ink, Ring(12, 12, 6, 2));
            c->Fill(ink, Polygon({{13, 3}, {18, 6}, {13, 9}}));
            break;
        case 6:  // a diamond: by type
            c->Fill(ink, Polygon({{12, 4}, {19, 12}, {12, 20}, {5, 12}}));
            break;
        case 7:  // an hourglass: by activation
            c->Fill(ink, Polygon({{6, 4}, {18, 4}, {13.5f, 12}, {18, 20}, {6, 20}, {10.5f, 12}}));
            break;
        case 9:  // four large squares
        case 10:  // nine small squares
        {
            const u32 n = glyph == 9 ? 2 : 3;
            const float cell = 14.0f / (float)n;
            for (u32 i = 0; i < n * n; ++i) {
                const float x = 5 + (float)(i % n) * cell, y = 5 + (float)(i / n) * cell;
                c->Fill(ink, RoundRect(x, y, x + cell - 1.5f, y + cell - 1.5f, 0.5f));
            }
            break;
        }
        default:  // rows of a list
            for (u32 i = 0; i < 3; ++i)
                c->Fill(ink, RoundRect(5, 6 + i * 5.0f, 19, 8.5f + i * 5.0f, 0.5f));
            break;
    }
}

// The menus' icons, 24 x 24 in a 256 x 128 sheet, ten to a row; each choice
// has a lit picture after its plain one.
UiDataPicture MenuIcons() {
    UiDataPicture p = Blank(256, 128);
    // The glyph of each picture, by the choices' first pictures.
    struct Pair {
        u32 first, glyph;
    };
    const Pair pairs[] = {{0, 8}, {2, 10}, {4, 9}, {7, 3}, {9, 2}, {12, 3}, {14, 2}, {16, 1},
                          {18, 0}, {20, 1}, {22, 2}, {24, 4}, {26, 5}, {28, 6}, {30, 7}, {32, 3}, {34, 1}};
    for (const Pair& pair : pairs) {
        for (u32 lit = 0; lit < 2; ++lit) {
            const u32 index = pair.first + lit;
            Canvas c(&p, index % 10 * 24, index / 10 * 24, 24, 24);
            MenuGlyph(&c, pair.glyph, lit ? 0xFFFFE8B0 : 0xFFD8C8A0);
        }
    }
    // 6 and 11: the disabled choices.
    for (u32 index : {6u, 11u}) {
        Canvas c(&p, index % 10 * 24, index / 10 * 24, 24, 24);
        MenuGlyph(&c, index == 6 ? 6 : 3, 0xFF70727A);
    }
    return p;
}

// The glow under the pointer over a menu button.
UiDataPicture MenuHover() {
    UiDataPicture p = Blank(32, 32);
    Canvas c(&p, 0, 0, 32, 32);
    for (float k = 0; k < 6; k += 1)
        c.Fill((u32)std::lround(120 * (1 - k / 6)) << 24 | (SKIN_COLOR_ACCENT_LIGHT & 0xFFFFFF),
               Frame(k + 0.5f, k + 0.5f, 31.5f - k, 31.5f - k, 1));
    return p;
}

}  // namespace

const UiDataArt* UiDataSkillCardArt(u32* count) {
    static const UiDataArt ART[] = {
        {GM_CTL_ART_SKILL_STATS, "skill stat icons", [] { return StatIcons(); }},
        {GM_CTL_ART_SKILL_PROGRESS_PIECE_1, "skill interrupted glow", [] { return Glow(0xFFE0503C, 5); }},
        {GM_CTL_ART_SKILL_PROGRESS_PIECE_2, "skill done glow", [] { return Glow(0xFFFFFFFF, 4); }},
        {GM_CTL_ART_SKILL_PROGRESS_PIECE_3, "skill done afterglow", [] { return Glow(SKIN_COLOR_ACCENT_LIGHT, 7); }},
        {GM_CTL_ART_SKILL_CAPTURE, "skill capture rings", [] { return CaptureRings(); }},
        {GM_CTL_ART_SKILL_MENU_FACES, "skill list menu buttons", [] { return MenuFaces(); }},
        {GM_CTL_ART_SKILL_MENU_ICONS, "skill list menu icons", [] { return MenuIcons(); }},
        {GM_CTL_ART_SKILL_MENU_HOVER, "skill list menu glow", [] { return MenuHover(); }},
    };
    *count = (u32)std::size(ART);
    return ART;
}
