// Character creation's cards and pictures: the three campaigns' landscapes
// (a keep on the green moors, a lighthouse on a rock among grey isles, a
// watchtower under snowy peaks) as cards and as the advertisements of closed
// campaigns, an
// emblem card for each profession, the two figures of the sex cards and the
// mouse that shows how the camera turns.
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

// Archive ids of the art, as the creation pages load it.
constexpr u32 ART_CHAPTER[3] = {164429, 164431, 205456};
// Indexed by the same kind as ART_CHAPTER and SCENES, so the three arrays must keep one order. The
// ids do not rise steadily, which is why each is listed instead of being computed from the first.
constexpr u32 ART_ADVERT[3] = {205458, 164433, 205460};
// Entry i is paired with EMBLEMS[i] and PROFESSION_NAMES[i] when the table is built, so reordering
// one of the three puts an emblem under another card's id.
constexpr u32 ART_PROFESSION[10] = {164455, 164451, 164447, 164449, 164445, 164443, 164441, 164453, 205464, 205462};
constexpr u32 ART_SEX[2] = {164467, 164465};
constexpr u32 ART_CAMERA_HELP = 175120;

constexpr u32 CHAPTER_CARD = 256;
// The profession cards show their top-left 115 x 449 pixels.
constexpr u32 PROFESSION_W = 128, PROFESSION_H = 512;
// Columns 115 to 127 and rows 449 to 511 stay as Blank made them; painting, emblem and frame all
// keep to the used part.
constexpr u32 PROFESSION_USED_W = 115, PROFESSION_USED_H = 449;
constexpr u32 SEX_W = 128, SEX_H = 256;
constexpr u32 ADVERT_W = 1024, ADVERT_H = 512, ADVERT_USED_W = 799;

// Opaque colour by pixel over a rectangle of the picture.
template <class F>
void Paint(UiDataPicture* p, u32 x0, u32 y0, u32 w, u32 h, F colour) {
    // The colour function gets coordinates relative to the rectangle and taken at pixel centres,
    // so the first pixel is asked for at (0.5, 0.5). Pixels are overwritten, not blended, and
    // nothing is clipped: the rectangle must lie inside the picture.
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            p->pixels[(size_t)(y0 + y) * p->width + x0 + x] = colour((float)x + 0.5f, (float)y + 0.5f);
}

// A steel band with an amber inlay around a w x h rectangle at the origin,
// bandX wide at the sides and bandY at the top and bottom.
void SteelFrame(UiDataPicture* p, u32 w, u32 h, float bandX, float bandY) {
    // Rows are stepped by the picture's own width, so w may be smaller than it, as on the
    // profession cards with 115 of 128 columns. Both w and h must be at least 1, since w - 1 - x
    // is unsigned.
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            // The distance to the nearer side as a fraction of the band, measured from the pixel's
            // centre. With a band of 12 the outermost pixel gives 0.5 / 12 = 0.04 and the twelfth
            // 11.5 / 12 = 0.96; the thirteenth exceeds 1 and is left alone.
            const float tx = ((float)std::min(x, w - 1 - x) + 0.5f) / bandX;
            const float ty = ((float)std::min(y, h - 1 - y) + 0.5f) / bandY;
            // Taking the smaller fraction makes the sides meet in mitred corners, even when bandX
            // and bandY differ. The band of the winning side is kept so that t * band below is a
            // distance in pixels again.
            const float t = std::min(tx, ty), band = tx < ty ? bandX : bandY;
            if (t >= 1)
                continue;
            u32 c = Mix(CARD_STEEL_LIGHT, CARD_STEEL_DARK, t);
            // For a band of 12 this outlines the pixel at 0.5 and the one at 11.5, one line on
            // each edge. The amber test then takes the distances 5.5, 6.5 and 7.5, a three-pixel
            // inlay; a band of 6 leaves just the one at 3.5.
            if (t * band < 1.2f || t * band >= band - 1)
                c = SKIN_COLOR_OUTLINE;
            else if (t > 0.45f && t < 0.65f)
                c = SKIN_COLOR_ACCENT;
            p->pixels[(size_t)y * p->width + x] = c;
        }
}

void SteelFrame(UiDataPicture* p, u32 w, u32 h, float band) {
    SteelFrame(p, w, h, band, band);
}

// --- the campaigns' landscapes ---
struct Scene {
    // Colours are 0xAARRGGBB. The three floats are fractions of the picture's width or height with
    // y growing downwards, so a smaller ridge puts the horizon higher.
    u32 skyTop, skyLow, far, nearHill, ground, sun;
    float sunX, sunY, ridge;
};
// The index is the kind that FarRidge, NearRidge and Landscape branch on: 0 for the keep, 1 for
// the lighthouse and anything else for the watchtower.
constexpr Scene SCENES[3] = {
    {0xFF2B4C80, 0xFFE8D7A8, 0xFF5D7391, 0xFF3E6A3A, 0xFF24401F, 0xFFFFF1C8, 0.72f, 0.30f, 0.55f},
    {0xFF3A4A5C, 0xFFC8D2D8, 0xFF4A5866, 0xFF5E7482, 0xFF2E3E4C, 0xFFF4F6F0, 0.25f, 0.30f, 0.62f},
    {0xFF1C3466, 0xFFB8D0E8, 0xFFDCE6F0, 0xFF5A5E66, 0xFF3A3C42, 0xFFFFF6E0, 0.78f, 0.22f, 0.50f},
};

// Returns the skyline's height at u as a fraction of the picture measured from the top, so
// subtracting from s.ridge raises the land. Being a pure function of u, it gives the same outline
// at card and advertisement size.
float FarRidge(const Scene& s, float u, u32 kind) {
    if (kind == 1)  // low isles on the horizon
        return s.ridge - 0.05f * std::max(0.0f, std::sin(u * 9.0f + 0.4f)) - 0.02f * std::sin(u * 31.0f);
    if (kind == 2) {  // sharp peaks
        // The fractional part is folded into a triangle wave that is 0 at a summit and 1 in a
        // valley. For u = 0.11 the argument is about 0.5, so saw is about 0 and the peak stands at
        // full height; over u from 0 to 1 this makes three summits.
        const float saw = std::fabs(std::fmod(u * 3.2f + 0.15f, 1.0f) - 0.5f) * 2;
        // The squared sine keeps this between 0.62 and 1, so the summits differ in height, rising
        // about 0.16 to 0.26 of the picture above the ridge.
        const float height = 0.62f + 0.38f * std::sin(u * 5.3f + 1.0f) * std::sin(u * 5.3f + 1.0f);
        return s.ridge - 0.26f * height * (1 - saw) - 0.02f * std::sin(u * 21.0f) - 0.01f * std::sin(u * 57.0f);
    }
    return s.ridge - 0.10f * std::sin(u * 7.1f + 1.3f) * std::sin(u * 2.3f) - 0.04f * std::sin(u * 23.0f);
}
// These heights are absolute and do not follow s.ridge. Landscape also stands the landmark on this
// line, so a change here moves the building along with the ground.
float NearRidge(const Scene& s, float u, u32 kind) {
    if (kind == 1)  // the sea
        return 0.70f + 0.004f * std::sin(u * 40.0f);
    if (kind == 2)
        return 0.74f + 0.05f * std::sin(u * 5.0f + 0.7f) + 0.02f * std::sin(u * 13.0f);
    return 0.70f + 0.06f * std::sin(u * 4.2f + 2.0f) + 0.015f * std::sin(u * 17.0f);
}

void Landscape(UiDataPicture* p, u32 w, u32 h, u32 kind) {
    const Scene& s = SCENES[kind];
    // The layers are tested from front to back and the first hit returns: near ground, far land,
    // sun, then sky. Swapping the tests would let the far land cover the near hill.
    Paint(p, 0, 0, w, h, [&](float x, float y) {
        const float u = x / (float)w, v = y / (float)h;
        // The near colour turns fully into the ground colour a quarter of the picture below the
        // ridge, because the depth is multiplied by 4.
        if (v > NearRidge(s, u, kind))
            return Mix(s.nearHill, s.ground, std::clamp((v - NearRidge(s, u, kind)) * 4, 0.0f, 1.0f));
        if (v > FarRidge(s, u, kind)) {
            // Snow on the peaks' tops.
            if (kind == 2 && v < FarRidge(s, u, kind) + 0.05f)
                return 0xFFF4F8FC;
            // The blend stops at 0.6, reached 0.24 below the skyline, so the far land keeps some
            // of its own colour and stands apart from the near hill.
            return Mix(s.far, s.nearHill, std::clamp((v - FarRidge(s, u, kind)) * 2.5f, 0.0f, 0.6f));
        }
        u32 sky = Mix(s.skyTop, s.skyLow, std::clamp(v / s.ridge, 0.0f, 1.0f));
        // The horizontal distance is scaled by the aspect ratio, which makes d a fraction of the
        // height in both directions. Without it the sun would be stretched into an ellipse on the
        // 799 x 512 advertisement.
        const float dx = (u - s.sunX) * (float)w / (float)h, dy = v - s.sunY;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The disc's radius is 0.06 of the height, about 15 pixels on the 256-pixel card and 31 on
        // the advertisement.
        if (d < 0.06f)
            return s.sun;
        // Right outside the disc the glow is 0.5 - 0.06 * 2.2 = 0.37 and it fades to nothing at d
        // = 0.227.
        return Mix(sky, s.sun, std::clamp(0.5f - d * 2.2f, 0.0f, 0.5f));
    });
    // The landmark on the ridge, scaled to the picture's height.
    Canvas c(p, 0, 0, w, h);
    // The landmark shapes are measured in units of a 256-pixel-high picture: k is 1 on the card
    // and 2 on the 512-pixel advertisement. The landmark stands on the opposite side from the sun
    // in each scene.
    const float k = (float)h / 256, cx = (kind == 1 ? 0.68f : 0.34f) * (float)w;
    // The foot is set 2 units below the ridge line at cx, so the building is sunk a little into
    // the ground instead of resting on its edge.
    const float base = NearRidge(s, cx / (float)w, kind) * (float)h + 2 * k;
    const u32 stone = Mix(s.far, SKIN_COLOR_OUTLINE, 0.55f);
    if (kind == 0) {
        // A keep: two towers with battlements and a hall between them.
        c.Fill(stone, RoundRect(cx - 30 * k, base - 46 * k, cx + 30 * k, base, 0));
        // In each tower m takes -10, -2 and 6: three merlons 4 wide with gaps of 4, the last
        // ending flush with the wall at 10. They reach one unit below the tower's top, so no seam
        // shows between them.
        for (float side : {-1.0f, 1.0f}) {
            const float tx = cx + side * 30 * k;
            c.Fill(stone, RoundRect(tx - 10 * k, base - 78 * k, tx + 10 * k, base, 0));
            for (float m = -10; m < 10; m += 8)
                c.Fill(stone, RoundRect(tx + m * k, base - 84 * k, tx + (m + 4) * k, base - 77 * k, 0));
            c.Fill(SKIN_COLOR_ACCENT_LIGHT, RoundRect(tx - 2 * k, base - 62 * k, tx + 2 * k, base - 54 * k, 0));
        }
        c.Fill(SKIN_COLOR_OUTLINE, RoundRect(cx - 8 * k, base - 20 * k, cx + 8 * k, base, 8 * k));
        c.Fill(0xFFC03A2A, Polygon({{cx + 30 * k, base - 100 * k}, {cx + 48 * k, base - 94 * k}, {cx + 30 * k, base - 88 * k}}));
        c.Fill(stone, Stroke(cx + 30 * k, base - 100 * k, cx + 30 * k, base - 84 * k, 2 * k));
    } else if (kind == 1) {
        // A lighthouse on a dark rock, its lamp lit.
        const float rock = base - 4 * k;
        c.Fill(Mix(stone, SKIN_COLOR_OUTLINE, 0.4f),
               Polygon({{cx - 44 * k, base + 6 * k}, {cx - 24 * k, rock - 14 * k}, {cx + 18 * k, rock - 18 * k},
                        {cx + 46 * k, base + 6 * k}}));
        const float top = rock - 100 * k;
        c.Fill(0xFFE8E4DA, Polygon({{cx - 14 * k, rock - 14 * k}, {cx - 8 * k, top}, {cx + 8 * k, top},
                                    {cx + 14 * k, rock - 14 * k}}));
        for (float band : {0.25f, 0.6f}) {
            // A band is placed by its fraction of the tower's 86-unit height, and its half-width
            // shrinks with that fraction to follow the taper. The lower one, at 0.25, starts 21.5
            // units above the tower's foot with a half-width of 11.75.
            const float y = rock - 14 * k - band * 86 * k;
            c.Fill(0xFFB03A2E, RoundRect(cx - (13 - band * 5) * k, y - 10 * k, cx + (13 - band * 5) * k, y, 0));
        }
        c.Fill(SKIN_COLOR_OUTLINE, RoundRect(cx - 11 * k, top - 4 * k, cx + 11 * k, top, 0));
        c.Fill(SKIN_COLOR_ACCENT_LIGHT, RoundRect(cx - 7 * k, top - 16 * k, cx + 7 * k, top - 4 * k, 0));
        c.Fill(SKIN_COLOR_OUTLINE, Polygon({{cx - 10 * k, top - 16 * k}, {cx, top - 26 * k}, {cx + 10 * k, top - 16 * k}}));
    } else {
        // A slim watchtower on the slope below the peaks, its banner flying.
        const float top = base - 110 * k;
        c.Fill(stone, Polygon({{cx - 14 * k, base}, {cx - 10 * k, top}, {cx + 10 * k, top}, {cx + 14 * k, base}}));
        // Three merlons at -12, -4 and 4, each 5 wide. They run a pixel past the tower's top so
        // that they join it.
        for (float m = -12; m < 12; m += 8)
            c.Fill(stone, RoundRect(cx + m * k, top - 8 * k, cx + (m + 5) * k, top + 1, 0));
        c.Fill(SKIN_COLOR_ACCENT_LIGHT, RoundRect(cx - 3 * k, top + 18 * k, cx + 3 * k, top + 28 * k, 0));
        c.Fill(stone, Stroke(cx, top - 8 * k, cx, top - 30 * k, 2 * k));
        c.Fill(0xFF2E5AA8, Polygon({{cx, top - 30 * k}, {cx + 20 * k, top - 25 * k}, {cx, top - 20 * k}}));
    }
}

UiDataPicture ChapterCard(u32 kind) {
    UiDataPicture p = Blank(CHAPTER_CARD, CHAPTER_CARD);
    Landscape(&p, CHAPTER_CARD, CHAPTER_CARD, kind);
    // The frame overwrites what lies under it, so it has to follow the landscape. The studs come
    // after it but stay clear: they end at y = 237 and the lower band begins at 244.
    SteelFrame(&p, CHAPTER_CARD, CHAPTER_CARD, 12);
    // The campaign's number in amber studs along the lower edge.
    Canvas c(&p, 0, 0, CHAPTER_CARD, CHAPTER_CARD);
    for (u32 i = 0; i <= kind; ++i) {
        // Spaces kind + 1 studs 18 pixels apart around the middle: kind 0 gives 128, kind 1 gives
        // 119 and 137, kind 2 gives 110, 128 and 146.
        const float x = CHAPTER_CARD / 2.0f + ((float)i - (float)kind / 2) * 18;
        c.Fill(SKIN_COLOR_OUTLINE, Disc(x, CHAPTER_CARD - 26, 7));
        c.Fill(SKIN_COLOR_ACCENT, Disc(x, CHAPTER_CARD - 26, 5.5f));
        c.Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(x - 1.5f, CHAPTER_CARD - 27.5f, 2));
    }
    return p;
}

// The advertisement: the campaign's landscape wide, a band along the bottom
// for its notice and button, the steel frame around the part shown.
UiDataPicture Advert(u32 kind) {
    UiDataPicture p = Blank(ADVERT_W, ADVERT_H);
    UiDataPicture wide = Blank(ADVERT_USED_W, ADVERT_H);
    Landscape(&wide, ADVERT_USED_W, ADVERT_H, kind);
    for (u32 y = 0; y < ADVERT_H; ++y) {
        // The two pictures have different row lengths, 799 and 1024, so the landscape has to be
        // copied row by row. Columns from 799 on stay as Blank made them.
        std::copy_n(&wide.pixels[(size_t)y * ADVERT_USED_W], ADVERT_USED_W, &p.pixels[(size_t)y * ADVERT_W]);
        for (u32 x = 0; x < ADVERT_USED_W && y >= ADVERT_H - 96; ++x) {
            u32& px = p.pixels[(size_t)y * ADVERT_W + x];
            // The panel colour fades in over 24 rows: none at y = 416, 0.425 at 428 and the full
            // 0.85 from 440 down, which leaves the landscape faintly visible under the band. The
            // loop condition keeps y at or above 416, so the unsigned subtraction cannot wrap.
            px = Mix(px, SKIN_COLOR_PANEL, std::min(1.0f, (float)(y - (ADVERT_H - 96)) / 24) * 0.85f);
        }
    }
    UiDataPicture frame = Blank(ADVERT_USED_W, ADVERT_H);
    // The frame's buffer is given the size and row length of p, so that one index addresses the
    // same pixel in both pictures below. Pixels and width must change together, because SteelFrame
    // steps rows by width.
    frame.pixels = std::vector<u32>(p.pixels.size(), 0);
    frame.width = ADVERT_W;
    SteelFrame(&frame, ADVERT_USED_W, ADVERT_H, 14);
    // Zero marks the pixels SteelFrame did not reach, and there the landscape shows. This relies
    // on the frame's colours being other than zero.
    for (size_t i = 0; i < p.pixels.size(); ++i)
        if (frame.pixels[i])
            p.pixels[i] = frame.pixels[i];
    return p;
}

// --- the professions' emblems ---
struct ProfessionEmblem {
    // The background also tints the card's light and its hanging studs. The function beside it
    // paints around the centre it is given, in the design size that ProfessionCard later shrinks.
    u32 background;
    void (*draw)(Canvas* c, float cx, float cy);
};

constexpr u32 METAL = 0xFFD8DEE8, METAL_DARK = 0xFF8A92A2, WOOD = 0xFF6A4524;

// Paints from wide to narrow, so the outline stays visible around the metal. The dark streak runs
// from the middle to the second end, so the order of the two ends decides which half is shaded.
void Blade(Canvas* c, float ax, float ay, float bx, float by, float width) {
    c->Fill(SKIN_COLOR_OUTLINE, Stroke(ax, ay, bx, by, width + 3));
    c->Fill(METAL, Stroke(ax, ay, bx, by, width));
    c->Fill(METAL_DARK, Stroke((ax + bx) / 2, (ay + by) / 2, bx, by, width / 3));
}

void Sword(Canvas* c, float cx, float cy) {
    Blade(c, cx, cy + 40, cx, cy - 70, 14);
    c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx - 32, cy + 40, cx + 32, cy + 40, 11));
    c->Fill(SKIN_COLOR_ACCENT, Stroke(cx - 30, cy + 40, cx + 30, cy + 40, 7));
    c->Fill(WOOD, Stroke(cx, cy + 44, cx, cy + 70, 10));
    c->Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(cx, cy + 76, 7));
}

void Bow(Canvas* c, float cx, float cy) {
    // The bow bulges right and the arrow points left: centre what is drawn.
    cx += 12;
    // Half a ring of radius 80 and thickness 10 around a point 50 left of cx, cut to its right
    // side by dx > 0. It captures cx by value, so it must be made after the shift above.
    const Inside arc = [=](float x, float y) {
        const float dx = x - (cx - 50), dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
        return dx > 0 && std::fabs(d - 80) < 5;
    };
    // The same shape moved one pixel right, left and up gives a slightly larger silhouette;
    // filling the arc on top leaves just its rim dark.
    c->Fill(SKIN_COLOR_OUTLINE, [=](float x, float y) { return arc(x - 1, y) || arc(x + 1, y) || arc(x, y + 1); });
    c->Fill(WOOD, arc);
    // After the shift the drawing runs from cx - 74 at the feathers to cx + 50 at the arrow's
    // other end. The middle of that is cx - 12, the centre the caller passed in.
    const float top = cy - 80, tipX = cx - 50;
    c->Fill(0xFFE6E0D4, Stroke(tipX, top + 3, tipX, cy + 77, 1.5f));
    Blade(c, tipX - 10, cy, cx + 50, cy, 4);
    c->Fill(0xFFC03A2A, Polygon({{tipX - 10, cy}, {tipX - 24, cy - 8}, {tipX - 20, cy}, {tipX - 24, cy + 8}}));
}

void Ankh(Canvas* c, float cx, float cy) {
    c->Fill(SKIN_COLOR_OUTLINE, Ring(cx, cy - 40, 24, 16));
    c->Fill(0xFFF3E9C8, Ring(cx, cy - 40, 24, 11));
    c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx, cy - 14, cx, cy + 70, 18));
    c->Fill(0xFFF3E9C8, Stroke(cx, cy - 14, cx, cy + 70, 13));
    // The crossbar follows the finished shaft, so its outline cuts across the shaft and the bar
    // appears to lie in front.
    c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx - 44, cy, cx + 44, cy, 18));
    c->Fill(0xFFF3E9C8, Stroke(cx - 42, cy, cx + 42, cy, 13));
}

void Skull(Canvas* c, float cx, float cy) {
    c->Fill(SKIN_COLOR_OUTLINE, Disc(cx, cy - 12, 50));
    c->Fill(0xFFE6E0D4, Disc(cx, cy - 12, 47));
    c->Fill(SKIN_COLOR_OUTLINE, RoundRect(cx - 30, cy + 20, cx + 30, cy + 62, 10));
    c->Fill(0xFFE6E0D4, RoundRect(cx - 27, cy + 20, cx + 27, cy + 59, 8));
    for (float side : {-1.0f, 1.0f})
        c->Fill(0xFF1A2A1A, Disc(cx + side * 19, cy - 8, 13));
    c->Fill(0xFF1A2A1A, Polygon({{cx, cy + 10}, {cx - 7, cy + 24}, {cx + 7, cy + 24}}));
    // Gives five lines, at -18, -9, 0, 9 and 18. These steps are exact in float, so the last one
    // is reached reliably.
    for (float x = -18; x <= 18; x += 9)
        c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx + x, cy + 36, cx + x, cy + 58, 2));
}

void Mask(Canvas* c, float cx, float cy) {
    // Outline and face share one list of points and differ just in how far the polygon is grown,
    // so editing a corner moves both.
    const auto mask = [=](float grow) {
        return Polygon({{cx - 64, cy - 30}, {cx, cy - 18}, {cx + 64, cy - 30}, {cx + 56, cy + 14}, {cx + 20, cy + 30},
                        {cx, cy + 16}, {cx - 20, cy + 30}, {cx - 56, cy + 14}},
                       grow);
    };
    c->Fill(SKIN_COLOR_OUTLINE, mask(3));
    c->Fill(0xFFE8D0F0, mask(0));
    // Mirroring by side reverses the order in which the eye's corners run, so Polygon has to
    // accept either winding.
    for (float side : {-1.0f, 1.0f})
        c->Fill(0xFF2A1438, Polygon({{cx + side * 14, cy - 8}, {cx + side * 44, cy - 14}, {cx + side * 36, cy + 4}}));
    c->Fill(0xFF9A5AC8, Stroke(cx, cy - 18, cx, cy + 16, 3));
    c->Fill(SKIN_COLOR_ACCENT, Disc(cx, cy - 34, 6));
}

void Flame(Canvas* c, float cx, float cy) {
    const auto flame = [=](float s, float grow) {
        return Polygon({{cx, cy - 80 * s}, {cx + 26 * s, cy - 30 * s}, {cx + 44 * s, cy + 10 * s}, {cx + 34 * s, cy + 52 * s},
                        {cx, cy + 70 * s}, {cx - 34 * s, cy + 52 * s}, {cx - 44 * s, cy + 10 * s}, {cx - 18 * s, cy - 20 * s},
                        {cx - 12 * s, cy - 50 * s}},
                       grow);
    };
    c->Fill(SKIN_COLOR_OUTLINE, flame(1, 3));
    c->Fill(0xFFE04A1E, flame(1, 0));
    // Shifting y moves the smaller flame 18 down, so its foot lies at 0.65 * 70 + 18 = 63.5, just
    // inside the outer foot at 70. The next one, shifted by 38, ends at 59, which nests all three
    // near the base.
    c->Fill(0xFFF6A030, [=](float x, float y) { return flame(0.65f, 0)(x, y - 18); });
    c->Fill(0xFFFFF0B0, [=](float x, float y) { return flame(0.3f, 0)(x, y - 38); });
}

void Daggers(Canvas* c, float cx, float cy) {
    for (float side : {-1.0f, 1.0f}) {
        // Each handle is on its own side and the point on the other, so the blades cross at cy -
        // 8. The right-hand dagger is painted second and lies on top.
        Blade(c, cx + side * 40, cy + 40, cx - side * 40, cy - 56, 9);
        c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx + side * 30, cy + 52, cx + side * 52, cy + 28, 8));
        c->Fill(0xFFC03A2A, Stroke(cx + side * 31, cy + 51, cx + side * 51, cy + 29, 5));
        c->Fill(0xFF2A1A1A, Stroke(cx + side * 42, cy + 42, cx + side * 54, cy + 56, 8));
    }
}

void Urn(Canvas* c, float cx, float cy) {
    c->Fill(SKIN_COLOR_OUTLINE, Disc(cx, cy + 16, 46));
    c->Fill(0xFF3FA6A0, Disc(cx, cy + 16, 43));
    c->Fill(SKIN_COLOR_OUTLINE, RoundRect(cx - 22, cy - 54, cx + 22, cy - 14, 6));
    // The neck's fill goes down to cy - 14, past the body's top edge at cy - 30, and so wipes out
    // the body's outline between them.
    c->Fill(0xFF3FA6A0, RoundRect(cx - 19, cy - 51, cx + 19, cy - 14, 5));
    c->Fill(SKIN_COLOR_ACCENT, RoundRect(cx - 28, cy - 60, cx + 28, cy - 50, 4));
    c->Fill(0xFFDFF6F0, Ring(cx, cy + 16, 24, 4));
    c->Fill(0x80FFFFFF, Disc(cx - 16, cy, 8));
}

void Spear(Canvas* c, float cx, float cy) {
    c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx + 34, cy + 80, cx - 30, cy - 64, 9));
    c->Fill(WOOD, Stroke(cx + 34, cy + 80, cx - 30, cy - 64, 6));
    c->Fill(SKIN_COLOR_OUTLINE, Polygon({{cx - 30, cy - 60}, {cx - 48, cy - 92}, {cx - 20, cy - 68}}, 2));
    c->Fill(METAL, Polygon({{cx - 30, cy - 60}, {cx - 48, cy - 92}, {cx - 20, cy - 68}}));
    // The disc is painted after the shaft and hides its middle.
    c->Fill(SKIN_COLOR_OUTLINE, Disc(cx + 12, cy + 12, 40));
    c->Fill(0xFFE8C25A, Disc(cx + 12, cy + 12, 37));
    c->Fill(0xFF8A5518, Ring(cx + 12, cy + 12, 26, 4));
    c->Fill(0xFFFFF0C0, Disc(cx + 12, cy + 12, 8));
}

void Scythe(Canvas* c, float cx, float cy) {
    c->Fill(SKIN_COLOR_OUTLINE, Stroke(cx - 30, cy + 80, cx + 22, cy - 70, 9));
    c->Fill(WOOD, Stroke(cx - 30, cy + 80, cx + 22, cy - 70, 6));
    // A crescent: inside a circle of radius 56 but outside one of radius 52 whose centre is lower
    // and further left. It is about 18 thick at the top and tapers to a point near cx - 70, where
    // the circles meet; x < cx + 24 cuts it off just beyond the top of the shaft.
    const Inside blade = [=](float x, float y) {
        const float dx = x - (cx - 14), dy = y - (cy - 30);
        const float d1 = std::sqrt(dx * dx + dy * dy);
        const float ex = x - (cx - 20), ey = y - (cy - 16);
        const float d2 = std::sqrt(ex * ex + ey * ey);
        return y < cy - 30 && d1 < 56 && d2 > 52 && x < cx + 24;
    };
    c->Fill(SKIN_COLOR_OUTLINE, [=](float x, float y) { return blade(x - 2, y) || blade(x + 2, y) || blade(x, y + 2); });
    c->Fill(METAL, blade);
}

constexpr ProfessionEmblem EMBLEMS[10] = {
    {0xFF6A4A1E, Sword}, {0xFF2E5A2A, Bow},   {0xFF3A6A9A, Ankh},   {0xFF1E3A26, Skull}, {0xFF4A2A6A, Mask},
    {0xFF7A2418, Flame}, {0xFF3A1414, Daggers}, {0xFF1E4A4A, Urn}, {0xFF7A6220, Spear}, {0xFF6A5A3A, Scythe},
};

// The profession cards stand as tall and narrow on screen as their used part
// of the art, so the emblem is painted in its own proportions: a lamp-lit
// panel with the emblem in its upper half and a column of studs under it.
UiDataPicture ProfessionCard(u32 index) {
    // The index must be below 10, as it picks the emblem without a check.
    UiDataPicture p = Blank(PROFESSION_W, PROFESSION_H);
    const ProfessionEmblem& emblem = EMBLEMS[index];
    const float cx = PROFESSION_USED_W / 2.0f, cy = PROFESSION_USED_H * 0.36f;
    const u32 lit = Mix(emblem.background, 0xFFFFFFFF, 0.35f);
    Paint(&p, 0, 0, PROFESSION_USED_W, PROFESSION_USED_H, [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // The fall-off is measured in units of 126.5 pixels. The cap of 0.92 in the next step is
        // reached about 116 pixels out, so even the far corners keep a trace of the background
        // colour.
        const float d = std::sqrt(dx * dx + dy * dy) / (PROFESSION_USED_W * 1.1f);
        const u32 c = Mix(lit, SKIN_COLOR_OUTLINE, std::clamp(d, 0.0f, 0.92f));
        // Faint rays from behind the emblem, as from a lamp.
        const float a = std::atan2(dy, dx);
        // The angle scales to -12..12 and the 24 lifts it to 12..36, because fmod of a negative
        // value would be negative and spoil the test. That gives 24 sectors of 15 degrees,
        // alternately dark and plain, and they match up where atan2 jumps from pi to -pi.
        return std::fmod(a * 12 / 3.1415926f + 24, 2.0f) < 1 ? Mix(c, 0xFF000000, 0.12f) : c;
    });
    // The emblem is drawn at its design size and brought down to the card's
    // width, each pixel the alpha-weighted average of the ones it covers.
    constexpr u32 EMBLEM = 230, SAMPLES = 3;
    // The design canvas comes out 230 * 0.68 = 156 pixels wide on a card of 115, so parts of an
    // emblem more than about 84 units left or right of its centre are cut off.
    constexpr float SCALE = 0.68f;
    UiDataPicture drawn = Blank(EMBLEM, EMBLEM);
    Canvas c(&drawn, 0, 0, EMBLEM, EMBLEM);
    emblem.draw(&c, EMBLEM / 2.0f, EMBLEM / 2.0f);
    for (u32 y = 0; y < PROFESSION_USED_H; ++y)
        for (u32 x = 0; x < PROFESSION_USED_W; ++x) {
            float sum[4] = {};
            for (u32 ky = 0; ky < SAMPLES; ++ky)
                for (u32 kx = 0; kx < SAMPLES; ++kx) {
                    // Each pixel is sampled at 1/6, 1/2 and 5/6 of its width. For x = 57 the
                    // middle sample gives fx = 0, which lands on design column 115, the emblem's
                    // centre.
                    const float fx = (float)x + ((float)kx + 0.5f) / SAMPLES - cx;
                    const float fy = (float)y + ((float)ky + 0.5f) / SAMPLES - cy;
                    // Needs floor, because a plain cast rounds towards zero and would turn -0.5
                    // into column 0 instead of an outside position.
                    const i32 sx = (i32)std::floor(EMBLEM / 2.0f + fx / SCALE);
                    const i32 sy = (i32)std::floor(EMBLEM / 2.0f + fy / SCALE);
                    // Samples outside the design are skipped but still count as empty, since the
                    // coverage below is divided by all nine.
                    if (sx < 0 || sy < 0 || sx >= (i32)EMBLEM || sy >= (i32)EMBLEM)
                        continue;
                    const u32 px = drawn.pixels[(size_t)sy * EMBLEM + (u32)sx];
                    const float alpha = (float)(px >> 24) / 255;
                    for (u32 ch = 0; ch < 3; ++ch)
                        sum[ch] += alpha * (float)(px >> (8 * ch) & 0xFF);
                    sum[3] += alpha;
                }
            // Pixels the emblem does not touch keep the background, and the division by the summed
            // alpha is spared a zero.
            if (sum[3] <= 0)
                continue;
            u32 colour = 0xFF000000;
            for (u32 ch = 0; ch < 3; ++ch)
                colour |= (u32)(sum[ch] / sum[3]) << (8 * ch);
            // Colour and coverage are kept apart: three opaque red samples among six empty ones
            // give pure red laid on at 1/3. Averaging colour over all nine instead would darken
            // the emblem's edges.
            SkinPaint::Over(&p.pixels[(size_t)y * PROFESSION_W + x], colour, sum[3] / (SAMPLES * SAMPLES));
        }
    // Under the emblem: a thin amber rule and the studs of a hanging chain.
    Canvas card(&p, 0, 0, PROFESSION_USED_W, PROFESSION_USED_H);
    // The shrunken emblem canvas ends 115 * 0.68 = 78 pixels below cy, so a rule at 88 runs clear
    // of it.
    const float rule = cy + 88;
    card.Fill(SKIN_COLOR_OUTLINE, Stroke(cx - 34, rule, cx + 34, rule, 5));
    card.Fill(SKIN_COLOR_ACCENT, Stroke(cx - 32, rule, cx + 32, rule, 2.5f));
    card.Fill(SKIN_COLOR_OUTLINE, Polygon({{cx, rule - 9}, {cx + 9, rule}, {cx, rule + 9}, {cx - 9, rule}}, 1.5f));
    card.Fill(SKIN_COLOR_ACCENT_LIGHT, Polygon({{cx, rule - 7}, {cx + 7, rule}, {cx, rule + 7}, {cx - 7, rule}}));
    // The radii fall from 5.5 to 2.5 and the colour moves a quarter further towards the background
    // each time, so the chain seems to fade downwards.
    for (u32 i = 0; i < 4; ++i) {
        const float y = rule + 36 + 34 * (float)i, r = 5.5f - (float)i;
        card.Fill(SKIN_COLOR_OUTLINE, Disc(cx, y, r + 1.5f));
        card.Fill(Mix(SKIN_COLOR_ACCENT, emblem.background, 0.25f * (float)i), Disc(cx, y, r));
    }
    SteelFrame(&p, PROFESSION_USED_W, PROFESSION_USED_H, 6);
    return p;
}

// --- the sex cards: a figure in a lit doorway ---
UiDataPicture SexCard(u32 sex) {
    UiDataPicture p = Blank(SEX_W, SEX_H);
    // Zero picks the first figure's blue light; any other value picks the second figure's, and the
    // same split decides the shapes below.
    const u32 warm = sex ? 0xFF5A2A4A : 0xFF2A3A5A;
    Paint(&p, 0, 0, SEX_W, SEX_H, [&](float x, float y) {
        // An ellipse 64 wide and 140 high to each side of (64, 120), so the light has gone fully
        // dark at the left and right edges.
        const float dx = (x - SEX_W / 2.0f) / 64, dy = (y - 120) / 140;
        return Mix(Mix(warm, 0xFFF3D7A0, 0.6f), SKIN_COLOR_OUTLINE, std::clamp(std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f));
    });
    Canvas c(&p, 0, 0, SEX_W, SEX_H);
    const float cx = SEX_W / 2.0f;
    const u32 figure = 0xFF15181F;
    if (sex == 0) {
        c.Fill(figure, Disc(cx, 62, 17));
        c.Fill(figure, Polygon({{cx - 38, 92}, {cx + 38, 92}, {cx + 26, 160}, {cx + 20, 232}, {cx + 4, 232},
                                {cx, 172}, {cx - 4, 232}, {cx - 20, 232}, {cx - 26, 160}}));
        c.Fill(figure, RoundRect(cx - 10, 74, cx + 10, 96, 4));
        for (float side : {-1.0f, 1.0f})
            c.Fill(figure, Stroke(cx + side * 34, 96, cx + side * 42, 164, 13));
    } else {
        c.Fill(figure, Disc(cx, 64, 15));
        c.Fill(figure, Polygon({{cx - 17, 56}, {cx + 17, 56}, {cx + 20, 108}, {cx - 20, 108}}));
        c.Fill(figure, Polygon({{cx - 26, 94}, {cx + 26, 94}, {cx + 16, 136}, {cx + 36, 232}, {cx - 36, 232},
                                {cx - 16, 136}}));
        c.Fill(figure, RoundRect(cx - 7, 74, cx + 7, 96, 3));
        for (float side : {-1.0f, 1.0f})
            c.Fill(figure, Stroke(cx + side * 24, 98, cx + side * 32, 158, 10));
    }
    // The floor's glow and the rim.
    c.Fill(0x40F6C477, [&](float x, float y) { return std::fabs(y - 234) < 3 && std::fabs(x - cx) < 50; });
    // The glow before this has an alpha of 0x40, about a quarter, so the feet ending at y = 232
    // show through its strip from 231 to 237. The rim comes last because it overwrites the card's
    // edge.
    SteelFrame(&p, SEX_W, SEX_H, 8);
    return p;
}

// --- the camera help: a mouse, its right button lit, arrows turning round
// it, in the left 64 x 128 cell of a square ---
UiDataPicture CameraHelp() {
    UiDataPicture p = Blank(128, 128);
    // The canvas covers just the left cell, so the coordinates below belong to a 64 x 128 area
    // centred on x = 32; the right half stays as Blank made it.
    Canvas c(&p, 0, 0, 64, 128);
    c.Fill(SKIN_COLOR_OUTLINE, RoundRect(12, 36, 52, 108, 19));
    c.FillGradient(SKIN_COLOR_PANEL_EDGE, SKIN_COLOR_PANEL, RoundRect(14, 38, 50, 106, 17));
    c.Fill(SKIN_COLOR_ACCENT, RoundRect(33, 39, 49, 64, 8));
    c.Fill(SKIN_COLOR_ACCENT_LIGHT, RoundRect(35, 41, 41, 50, 3));
    // The dividing lines and the wheel come after the lit button, so they stay visible over its
    // edge.
    c.Fill(SKIN_COLOR_OUTLINE, Stroke(32, 38, 32, 64, 2));
    c.Fill(SKIN_COLOR_OUTLINE, Stroke(14, 64, 50, 64, 2));
    c.Fill(SKIN_COLOR_WELL_EDGE, RoundRect(30, 46, 34, 56, 2));
    // A curved arrow over the mouse: the camera turns round the character.
    const Inside arc = [](float x, float y) {
        // A ring of radius 26 around (32, 40), kept where y is below 34, that is, above the
        // mouse's body. It ends near x = 7 and x = 57, where the two mirrored arrowheads are
        // placed.
        const float dx = x - 32, dy = y - 40, d = std::sqrt(dx * dx + dy * dy);
        return dy < -6 && std::fabs(d - 26) < 2.5f;
    };
    c.Fill(SKIN_COLOR_TEXT, arc);
    c.Fill(SKIN_COLOR_TEXT, Polygon({{4, 31}, {14, 30}, {8, 40}}));
    c.Fill(SKIN_COLOR_TEXT, Polygon({{60, 31}, {50, 30}, {56, 40}}));
    return p;
}

std::vector<UiDataArt> CrCardArtTable() {
    // The table holds plain function pointers, which a lambda with captures cannot become, so each
    // index needs its own small function.
    static UiDataPicture (*const CHAPTERS[3])() = {[] { return ChapterCard(0); }, [] { return ChapterCard(1); },
                                                   [] { return ChapterCard(2); }};
    static UiDataPicture (*const ADVERTS[3])() = {[] { return Advert(0); }, [] { return Advert(1); },
                                                  [] { return Advert(2); }};
    static UiDataPicture (*const PROFESSIONS[10])() = {
        [] { return ProfessionCard(0); }, [] { return ProfessionCard(1); }, [] { return ProfessionCard(2); },
        [] { return ProfessionCard(3); }, [] { return ProfessionCard(4); }, [] { return ProfessionCard(5); },
        [] { return ProfessionCard(6); }, [] { return ProfessionCard(7); }, [] { return ProfessionCard(8); },
        [] { return ProfessionCard(9); },
    };
    static const char* const PROFESSION_NAMES[10] = {
        "profession card, sword",   "profession card, bow",     "profession card, ankh", "profession card, skull",
        "profession card, mask",    "profession card, flame",   "profession card, daggers", "profession card, urn",
        "profession card, spear",   "profession card, scythe",
    };
    std::vector<UiDataArt> art = {
        {ART_CHAPTER[0], "campaign card, keep", CHAPTERS[0]},
        {ART_CHAPTER[1], "campaign card, temple", CHAPTERS[1]},
        {ART_CHAPTER[2], "campaign card, dunes", CHAPTERS[2]},
        {ART_ADVERT[0], "campaign advertisement, keep", ADVERTS[0]},
        {ART_ADVERT[1], "campaign advertisement, temple", ADVERTS[1]},
        {ART_ADVERT[2], "campaign advertisement, dunes", ADVERTS[2]},
        {ART_SEX[0], "sex card, man", [] { return SexCard(0); }},
        {ART_SEX[1], "sex card, woman", [] { return SexCard(1); }},
        {ART_CAMERA_HELP, "camera help mouse", CameraHelp},
    };
    // Adds the ten cards to the nine entries above, 19 in all. No picture is painted here; just
    // the pointers to the painters are stored.
    for (u32 i = 0; i < 10; ++i)
        art.push_back({ART_PROFESSION[i], PROFESSION_NAMES[i], PROFESSIONS[i]});
    return art;
}

}  // namespace

// Hands out the table and its length. The count is written without a test, so it must not be null.
const UiDataArt* UiDataCrCardArt(u32* count) {
    // Built once on the first call and kept until the program ends, so the returned pointer stays
    // valid and the caller must not free it.
    static const std::vector<UiDataArt> s_art = CrCardArtTable();
    *count = (u32)s_art.size();
    return s_art.data();
}
