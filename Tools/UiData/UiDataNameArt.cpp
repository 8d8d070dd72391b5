// The store offer's pictures beside the character cards: each a framed card
// lit from the middle in its product's colour, with the product's emblem
// (a character, a chest, a book, a crown...) standing in the light.
#include <cmath>

#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;
using SkinPaint::Disc;
using SkinPaint::Mix;
using SkinPaint::RoundRect;

// The value chosen for a card selects both the silhouette in EmblemShape and the inner lines in
// EmblemDetail. QUILL has no case of its own: EmblemShape draws it in the default branch, so a new
// emblem without a case would come out as a quill.
enum Emblem : u32 { STAR, GEM, SHIELD, CROWN, BOOK, KEY, CHEST, FIGURE, QUILL };

struct Offer {
    u32 fileId;
    const char* name;
    u32 color;
    Emblem emblem;
};

// Corners alternate between the two radii, half a point's turn apart: five points give ten corners
// 36 degrees apart. y grows downward, so starting at -PI / 2 puts the first outer corner straight
// up.
Inside Star(float cx, float cy, float outer, float inner, u32 points) {
    std::vector<std::pair<float, float>> corners;
    for (u32 i = 0; i < 2 * points; ++i) {
        const float a = -PI / 2 + (float)i * PI / (float)points;
        const float r = i % 2 ? inner : outer;
        corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(corners);
}

// The emblem's shape about (cx, cy), s its half size.
Inside EmblemShape(Emblem emblem, float cx, float cy, float s) {
    switch (emblem) {
        case STAR:
            return Star(cx, cy, s, s * 0.45f, 5);
        case GEM:
            return Polygon({{cx - s, cy - s * 0.3f}, {cx - s * 0.5f, cy - s * 0.8f}, {cx + s * 0.5f, cy - s * 0.8f},
                            {cx + s, cy - s * 0.3f}, {cx, cy + s}});
        case SHIELD:
            // All corners are fractions of s, so the emblem scales with the card, and none goes
            // beyond s from the centre on either axis.
            return Polygon({{cx - s * 0.8f, cy - s * 0.9f}, {cx, cy - s}, {cx + s * 0.8f, cy - s * 0.9f},
                            {cx + s * 0.75f, cy + s * 0.1f}, {cx, cy + s}, {cx - s * 0.75f, cy + s * 0.1f}});
        case CROWN:
            return Union(Polygon({{cx - s, cy + s * 0.5f}, {cx - s, cy - s * 0.6f}, {cx - s * 0.5f, cy - s * 0.05f},
                                  {cx, cy - s * 0.8f}, {cx + s * 0.5f, cy - s * 0.05f}, {cx + s, cy - s * 0.6f},
                                  {cx + s, cy + s * 0.5f}}),
                         RoundRect(cx - s, cy + s * 0.6f, cx + s, cy + s * 0.8f, 2));
        case BOOK:
            return Union(RoundRect(cx - s, cy - s * 0.75f, cx - s * 0.06f, cy + s * 0.75f, 3),
                         RoundRect(cx + s * 0.06f, cy - s * 0.75f, cx + s, cy + s * 0.75f, 3));
        case KEY:
            // The shaft starts at -0.1 s, inside the ring's band (-0.17 s to 0.03 s), so bow and
            // shaft join without a gap.
            return Union(Union(Ring(cx - s * 0.45f, cy, s * 0.38f, s * 0.2f),
                               Stroke(cx - s * 0.1f, cy, cx + s, cy, s * 0.2f)),
                         Union(Stroke(cx + s * 0.6f, cy, cx + s * 0.6f, cy + s * 0.35f, s * 0.16f),
                               Stroke(cx + s * 0.9f, cy, cx + s * 0.9f, cy + s * 0.3f, s * 0.16f)));
        case CHEST:
            // Body and lid leave a gap of 0.1 s between them; EmblemDetail runs the band through
            // its middle and lays the lock across it.
            return Union(RoundRect(cx - s, cy - s * 0.15f, cx + s, cy + s * 0.7f, 3),
                         RoundRect(cx - s, cy - s * 0.7f, cx + s, cy - s * 0.25f, s * 0.3f));
        case FIGURE: {
            // A bust: the head over rounded shoulders cut off flat.
            const auto shoulders = RoundRect(cx - s * 0.75f, cy - s * 0.12f, cx + s * 0.75f, cy + s * 1.6f, s * 0.55f);
            // The shoulders' lower corners begin to round at 1.05 s, just below the cut at s, so
            // the bust ends in a straight edge. The lambda copies what it uses, because it
            // outlives this call.
            return Union(Disc(cx, cy - s * 0.52f, s * 0.34f),
                         [=](float x, float y) { return y <= cy + s && shoulders(x, y); });
        }
        default:
            return Union(Polygon({{cx + s * 0.9f, cy - s}, {cx + s * 0.2f, cy - s * 0.1f},
                                  {cx - s * 0.6f, cy + s * 0.75f}, {cx - s * 0.45f, cy + s * 0.5f},
                                  {cx + s * 0.35f, cy - s * 0.35f}}),
                         Stroke(cx - s * 0.6f, cy + s * 0.75f, cx - s * 0.85f, cy + s, s * 0.08f));
    }
}

// The emblem's inner lines: the book's pages, the chest's band and lock.
Inside EmblemDetail(Emblem emblem, float cx, float cy, float s) {
    switch (emblem) {
        case BOOK:
            return Union(Stroke(cx - s * 0.8f, cy - s * 0.3f, cx - s * 0.25f, cy - s * 0.3f, 2),
                         Stroke(cx + s * 0.25f, cy - s * 0.3f, cx + s * 0.8f, cy - s * 0.3f, 2));
        case CHEST:
            return Union(RoundRect(cx - s * 0.15f, cy - s * 0.3f, cx + s * 0.15f, cy + s * 0.15f, 2),
                         Stroke(cx - s, cy - s * 0.2f, cx + s, cy - s * 0.2f, 2));
        case GEM:
            return Union(Stroke(cx - s, cy - s * 0.3f, cx + s, cy - s * 0.3f, 1.5f),
                         Stroke(cx - s * 0.3f, cy - s * 0.3f, cx, cy + s * 0.9f, 1.5f));
        default:
            // An emblem without inner lines still needs a callable shape: calling an empty
            // std::function would throw.
            return [](float, float) { return false; };
    }
}

// A card of width x height whose light falls at (lx, ly) of a picture; the
// parts outside the card stay clear.
UiDataPicture Card(u32 size, u32 x0, u32 y0, u32 width, u32 height, u32 color, Emblem emblem) {
    UiDataPicture p = Blank(size, size);
    const float lx = (float)x0 + (float)width / 2, ly = (float)y0 + (float)height * 0.46f;
    // Half the card's diagonal, about 181 for 256 x 256. The light sits above the middle, so the
    // bottom corners lie slightly farther away, hence the clamp on t.
    const float reach = std::sqrt((float)(width * width + height * height)) / 2;
    const u32 light = Mix(color, 0xFFFFFFFF, 0.25f), dark = Mix(color, SKIN_COLOR_SCREEN, 0.85f);
    for (u32 y = y0; y < y0 + height; ++y)
        for (u32 x = x0; x < x0 + width; ++x) {
            const float d = std::hypot((float)x - lx, (float)y - ly) / reach;
            // The exponent below 1 brings the darkness in early: halfway out, t is already about
            // 0.57, while the inner mix has just reached the plain colour.
            const float t = std::min(1.0f, std::pow(d, 0.8f));
            p.pixels[(size_t)y * size + x] = Mix(Mix(light, color, std::min(1.0f, d * 2)), dark, t);
        }
    // From here coordinates count from the card's corner, not the picture's, so the light's centre
    // is worked out again without x0 and y0.
    Canvas c(&p, x0, y0, width, height);
    const float w = (float)width, h = (float)height;
    // Rays of light behind the emblem.
    for (u32 i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart, each about 10 degrees wide; the offset of 0.13 turns them
        // off the horizontal and vertical axes.
        const float a = (float)i * PI / 6 + 0.13f;
        const float cx = w / 2, cy = h * 0.46f;
        c.Fill(0x18FFFFFF, Polygon({{cx, cy},
                                    {cx + reach * std::cos(a - 0.09f), cy + reach * std::sin(a - 0.09f)},
                                    {cx + reach * std::cos(a + 0.09f), cy + reach * std::sin(a + 0.09f)}}));
    }
    // The narrower side sets the size, so a tall card's emblem still fits its width: 256 gives
    // about 56, an emblem some 113 pixels across.
    const float s = std::min(w, h) * 0.22f;
    const float cx = w / 2, cy = h * 0.46f;
    const Inside shape = EmblemShape(emblem, cx, cy, s);
    // Testing the point moved back by (3, 4) draws the shadow 3 right and 4 down.
    c.Fill(0x70000000, [&](float x, float y) { return shape(x - 3, y - 4); });
    // Four copies shifted by 1.5 pixels thicken the shape on every side; the body painted next
    // covers the middle and leaves just the rim.
    c.Fill(SKIN_COLOR_OUTLINE, [&](float x, float y) { return shape(x, y) || shape(x - 1.5f, y) || shape(x + 1.5f, y) ||
                                                             shape(x, y - 1.5f) || shape(x, y + 1.5f); });
    c.Fill(Mix(color, SKIN_COLOR_ACCENT_LIGHT, 0.7f), shape);
    // The highlight and the shade below are both cut to the shape, and the strip between them
    // keeps the plain body colour.
    c.Fill(0x50FFFFFF, [&](float x, float y) { return y < cy - s * 0.1f && shape(x, y); });
    c.Fill(0x80000000, [&](float x, float y) { return y > cy + s * 0.35f && shape(x, y); });
    // Painted after the shading so that the lines are not tinted by it.
    c.Fill(Mix(color, SKIN_COLOR_OUTLINE, 0.6f), EmblemDetail(emblem, cx, cy, s));
    // Sparkles about the emblem.
    const float sparks[3][3] = {{cx - s * 1.5f, cy - s * 0.9f, 7}, {cx + s * 1.4f, cy - s * 0.4f, 5},
                                {cx + s * 1.1f, cy + s * 1.1f, 4}};
    for (const auto& spark : sparks)
        c.Fill(0xD0FFF4D8, Star(spark[0], spark[1], spark[2], spark[2] * 0.25f, 4));
    // A frame is centred on its edges, so an inset of 1 with width 2 covers the outermost two
    // pixels and stays within the card.
    c.Fill(SKIN_COLOR_OUTLINE, Frame(1, 1, w - 1, h - 1, 2));
    c.Fill(Mix(color, SKIN_COLOR_PANEL_EDGE, 0.5f), Frame(3.5f, 3.5f, w - 3.5f, h - 3.5f, 2));
    return p;
}

UiDataPicture OfferPicture(u32 color, Emblem emblem) {
    return Card(256, 0, 0, 256, 256, color, emblem);
}

// The wide promotion's picture shows only its right part.
UiDataPicture PromotionPicture() {
    // 249 + 263 = 512, so the card ends flush with the right edge; the columns left of it and the
    // rows from 392 down stay clear.
    return Card(512, 249, 0, 263, 392, 0xFF7A3FA0, CROWN);
}

}  // namespace

const UiDataArt* UiDataNameArt(u32* count) {
// The paint field is a plain function pointer, so the lambda may capture nothing; the macro pastes
// the colour and emblem in as constants. The label must be a string literal to join the prefix.
#define OFFER(id, what, color, emblem) {id, "store offer, " what, [] { return OfferPicture(color, emblem); }}
    static const UiDataArt ART[] = {
        OFFER(344370, "bundle", 0xFF3E7FB0, STAR),
        OFFER(344372, "costume", 0xFFB0506A, SHIELD),
        OFFER(344374, "product", 0xFF4E9C6A, GEM),
        OFFER(344376, "product", 0xFF9C7A3E, GEM),
        OFFER(344378, "storage", 0xFF8A6A3A, CHEST),
        OFFER(344380, "campaign", 0xFF3A7A8A, BOOK),
        OFFER(344382, "character slot", 0xFFB07A2E, FIGURE),
        OFFER(344384, "the store", 0xFF6A5A9A, STAR),
        OFFER(350610, "storage pane", 0xFF7A6040, CHEST),
        OFFER(350612, "heroes", 0xFF4A6AA8, SHIELD),
        OFFER(350614, "bag", 0xFF5A8A48, CHEST),
        OFFER(353692, "foreign edition", 0xFFA04A3A, BOOK),
        OFFER(354845, "rename", 0xFF3A8A7A, QUILL),
        OFFER(357496, "key", 0xFFA88A3A, KEY),
        OFFER(361131, "gem", 0xFF3A5AB0, GEM),
        OFFER(365006, "crown", 0xFFB09030, CROWN),
        OFFER(368342, "shield", 0xFF5A6A8A, SHIELD),
        OFFER(369091, "pack", 0xFF8A3A5A, STAR),
        OFFER(369573, "book", 0xFF6A4A8A, BOOK),
        OFFER(369577, "key", 0xFF8A7A3A, KEY),
        OFFER(369579, "chest", 0xFF6A7A3A, CHEST),
        OFFER(371690, "rename", 0xFF2E7A9A, QUILL),
        OFFER(373559, "gem", 0xFF9A3A8A, GEM),
        OFFER(375814, "figure", 0xFF3A8A5A, FIGURE),
        {347724, "store promotion", PromotionPicture},
    };
#undef OFFER
    *count = (u32)std::size(ART);
    // The table is static, so the pointer stays valid and the caller must not free it. Pictures
    // are painted only when an entry's paint is called.
    return ART;
}
