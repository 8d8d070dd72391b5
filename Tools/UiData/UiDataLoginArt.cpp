// The login screen's art: the game's logo over the screen's top, a steel
// crest with an amber ring and a sword above the name on a ribbon, and the
// rating notice of its own territory.
#include <cmath>
#include <vector>

#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/UiShellArt.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::RoundRect;

constexpr u32 LOGO_WIDTH = 512, LOGO_HEIGHT = 256;
constexpr u32 LOGO_SHADOW = 0x60000000;
constexpr u32 STEEL_TOP = 0xFF7C8AA6, STEEL_BOTTOM = 0xFF2E3545;
constexpr u32 RIBBON_TOP = 0xFF3A4253, RIBBON_BOTTOM = 0xFF161A22;
constexpr u32 LETTER_TOP = 0xFFFFE2A8, LETTER_BOTTOM = 0xFFC07A24;

using Segments = std::vector<std::pair<float, float>>;

// A path of strokes through the points.
Inside Path(const Segments& points, float width) {
    Inside inside = Stroke(points[0].first, points[0].second, points[0].first, points[0].second, width);
    for (size_t i = 1; i < points.size(); ++i)
        inside = Union(inside, Stroke(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second,
                                      width));
    return inside;
}

// The letters of the name, each 44 wide from x and 56 high from y.
Inside Letter(char letter, float x, float y, float w) {
    const float b = y + 56, m = y + 28;
    switch (letter) {
        case 'O':
            return [=](float px, float py) {
                const float dx = (px - (x + 22)) / 20, dy = (py - m) / 26;
                const float d = std::sqrt(dx * dx + dy * dy);
                return std::fabs(d - 1) * 22 <= w / 2;
            };
        case 'R':
            return Union(Path({{x + 5, b}, {x + 5, y}, {x + 27, y}, {x + 37, y + 9}, {x + 37, y + 19}, {x + 27, m},
                               {x + 5, m}},
                              w),
                         Stroke(x + 22, m, x + 40, b, w));
        case 'V':
            return Path({{x + 2, y}, {x + 22, b}, {x + 42, y}}, w);
        case 'A':
            return Union(Path({{x + 2, b}, {x + 22, y}, {x + 42, b}}, w), Stroke(x + 12, y + 38, x + 32, y + 38, w * 0.8f));
        case 'N':
            return Path({{x + 5, b}, {x + 5, y}, {x + 39, b}, {x + 39, y}}, w);
        default:  // 'E'
            return Union(Path({{x + 39, y}, {x + 5, y}, {x + 5, b}, {x + 39, b}}, w), Stroke(x + 5, m, x + 31, m, w));
    }
}

// The name's letters from top.
Inside Name(float grow, float top) {
    constexpr const char* NAME = "ORVANE";
    constexpr float LEFT = 94, ADVANCE = 56;
    Inside inside = Letter(NAME[0], LEFT, top, 9 + grow);
    for (int i = 1; NAME[i]; ++i)
        inside = Union(inside, Letter(NAME[i], LEFT + ADVANCE * (float)i, top, 9 + grow));
    return inside;
}

// Points moved up by dy: each part is painted in a band of its own, so that
// its gradient runs over the part alone.
Segments Up(const Segments& points, float dy) {
    Segments out;
    for (const auto& [x, y] : points)
        out.push_back({x, y - dy});
    return out;
}

UiDataPicture PaintLogo() {
    UiDataPicture p = Blank(LOGO_WIDTH, LOGO_HEIGHT);
    // The crest: a steel shield, an amber ring, a sword through it.
    Canvas c(&p, 0, 0, LOGO_WIDTH, 144);
    const Segments shield = {{256, 8}, {312, 22}, {312, 78}, {290, 118}, {256, 136}, {222, 118}, {200, 78}, {200, 22}};
    c.Fill(LOGO_SHADOW, Polygon(Up(shield, -5)));
    c.Fill(SKIN_COLOR_OUTLINE, Polygon(shield, 3));
    c.FillGradient(STEEL_TOP, STEEL_BOTTOM, Polygon(shield));
    c.Fill(0x40FFFFFF, Polygon({{256, 14}, {306, 26}, {306, 40}, {256, 30}}));
    c.Fill(SKIN_COLOR_OUTLINE, Ring(256, 68, 30, 11));
    c.Fill(SKIN_COLOR_ACCENT, Ring(256, 68, 30, 7));
    c.Fill(SKIN_COLOR_ACCENT_LIGHT, Ring(256, 68, 32, 1.5f));
    c.Fill(SKIN_COLOR_OUTLINE, Union(Stroke(256, 22, 256, 124, 9), Stroke(238, 100, 274, 100, 9)));
    c.Fill(SKIN_COLOR_TEXT, Stroke(256, 24, 256, 96, 5));
    c.Fill(SKIN_COLOR_ACCENT_LIGHT, Union(Stroke(240, 100, 272, 100, 5), Stroke(256, 102, 256, 120, 4)));
    c.Fill(SKIN_COLOR_ACCENT, Disc(256, 124, 4));
    // The ribbon behind the name, its tails folded back.
    constexpr float BAND = 136;
    Canvas r(&p, 0, (u32)BAND, LOGO_WIDTH, LOGO_HEIGHT - (u32)BAND);
    const Segments ribbon = Up({{70, 142}, {442, 142}, {456, 180}, {442, 218}, {70, 218}, {56, 180}}, BAND);
    r.Fill(LOGO_SHADOW, Polygon(Up(ribbon, -8)));
    r.Fill(SKIN_COLOR_ACCENT_DARK, Polygon(Up({{30, 152}, {76, 152}, {76, 226}, {30, 226}, {46, 189}}, BAND)));
    r.Fill(SKIN_COLOR_ACCENT_DARK, Polygon(Up({{482, 152}, {436, 152}, {436, 226}, {482, 226}, {466, 189}}, BAND)));
    r.Fill(SKIN_COLOR_OUTLINE, Polygon(ribbon, 2.5f));
    r.FillGradient(RIBBON_TOP, RIBBON_BOTTOM, Polygon(ribbon));
    r.Fill(SKIN_COLOR_ACCENT, Union(Stroke(72, 147 - BAND, 440, 147 - BAND, 2), Stroke(72, 213 - BAND, 440, 213 - BAND, 2)));
    // The name in amber over a dark edge.
    constexpr float TOP = 152;
    Canvas n(&p, 0, (u32)TOP - 6, LOGO_WIDTH, 68);
    n.Fill(LOGO_SHADOW, Name(4, 9));
    n.Fill(SKIN_COLOR_OUTLINE, Name(4, 6));
    n.FillGradient(LETTER_TOP, LETTER_BOTTOM, Name(0, 6));
    return p;
}

// The account wizards' title-bar art: a band over the page's top that fades
// into the page, a rule under it and, in the second, a small crest at its
// middle. The wizards turn its hue about half a circle, so it is painted in
// the opposite colours: warm here comes out as steel, blue as amber.
UiDataPicture PaintTitleBar(bool crest) {
    constexpr u32 SIZE = 256;
    constexpr u32 RULE = 0xFF2F5FD0, RULE_LIGHT = 0x6080A8FF;
    UiDataPicture p = Blank(SIZE, SIZE);
    Canvas c(&p, 0, 0, SIZE, SIZE);
    c.FillGradient(0xC04A4032, 0x00221D16, RoundRect(0, 0, SIZE, SIZE, 0));
    c.FillGradient(0xF0706048, 0xD0382F24, RoundRect(0, 0, SIZE, 40, 0));
    c.Fill(RULE, RoundRect(0, 40, SIZE, 43, 0));
    c.Fill(RULE_LIGHT, RoundRect(0, 43, SIZE, 44, 0));
    c.Fill(0x40FFFFFF, RoundRect(0, 1, SIZE, 2, 0));
    if (crest) {
        c.Fill(LOGO_SHADOW, Disc(128, 44, 15));
        c.Fill(0xFF2A2018, Disc(128, 42, 14));
        c.FillGradient(0xFFB0A080, 0xFF4A4030, Disc(128, 42, 12));
        c.Fill(RULE, Stroke(128, 33, 128, 51, 2.5f));
        c.Fill(RULE, Stroke(122, 46, 134, 46, 2));
    }
    return p;
}

}  // namespace

const UiDataArt* UiDataLoginArt(u32* count) {
    static const UiDataArt ART[] = {
        {ACT_ART_LOGO, "logo", [] { return PaintLogo(); }},
        {ACT_ART_LOGO_CHINESE_TRADITIONAL, "logo, traditional Chinese", [] { return PaintLogo(); }},
        {ACT_ART_LOGO_CHINESE_SIMPLIFIED, "logo, simplified Chinese", [] { return PaintLogo(); }},
        // The login screen's rating notice is the root's, three cells of 85 x 128.
        {ACT_ART_RATING, "rating notice, login", [] { return UiDataPaint(UI_ART_RATING_NOTICE); }},
        {ACT_ART_TITLE_BAR, "account wizard title bar", [] { return PaintTitleBar(false); }},
        {ACT_ART_TITLE_BAR_ALT, "account wizard title bar with crest", [] { return PaintTitleBar(true); }},
    };
    *count = arrsize(ART);
    return ART;
}
