// The shared art of many screens (highlights, checks, the bottom bar, panels,
// bullets) and the art of the engine controls' game skins (scroll bars, drop
// lists, sliders, tabs, panels), painted like the dialogs and buttons: dark
// slate bodies with a light edge, wells sunk into them, amber for what is
// chosen or moved.
#include <cmath>

#include "Ov/Ui/Controls/UiControls.h"
#include "Tools/CtlGallery/Skin.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

using namespace uidata;

constexpr u32 EDGE = 0xFF5A6479;
constexpr u32 EDGE_DIM = 0xFF3A404C;
constexpr u32 RAISED_TOP = 0xFF4A546A, RAISED_BOTTOM = 0xFF2E3545;
constexpr u32 DIM_TOP = 0xFF262B34, DIM_BOTTOM = 0xFF1E222A;

// A raised plate over the whole cell: outline, edge, gradient.
void Plate(Canvas* c, float x0, float y0, float x1, float y1, float radius, u32 edge, u32 top, u32 bottom) {
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0, y0, x1, y1, radius + 1));
    c->Fill(edge, SkinPaint::RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius));
    c->FillGradient(top, bottom, SkinPaint::RoundRect(x0 + 1, y0 + 2, x1 - 1, y1 - 1, radius));
}

// A sunken well: dark inside, its lit edge at the bottom.
void Well(Canvas* c, float x0, float y0, float x1, float y1, float radius, u32 edge = SKIN_COLOR_WELL_EDGE) {
    c->Fill(edge, SkinPaint::RoundRect(x0, y0, x1, y1, radius + 1));
    c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x0, y0, x1, y1 - 1, radius + 1));
    c->FillGradient(SKIN_COLOR_WELL, 0xFF1A1E26, SkinPaint::RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius));
}

// An arrow head pointing up (dir 0), down (1), left (2) or right (3) in a cell.
void Arrow(Canvas* c, float x, float y, float size, u32 dir, u32 colour) {
    const float m = size / 2, a = size * 0.3f, b = size * 0.62f, s = size * 0.28f;
    std::vector<std::pair<float, float>> pts;
    switch (dir) {
        case 0: pts = {{x + m, y + a}, {x + m + s, y + b}, {x + m - s, y + b}}; break;
        case 1: pts = {{x + m, y + size - a}, {x + m + s, y + size - b}, {x + m - s, y + size - b}}; break;
        case 2: pts = {{x + a, y + m}, {x + b, y + m - s}, {x + b, y + m + s}}; break;
        default: pts = {{x + size - a, y + m}, {x + size - b, y + m - s}, {x + size - b, y + m + s}}; break;
    }
    c->Fill(colour, Polygon(pts, 0.4f));
}

// --- shared art ---

// Chosen, lit, or both: a ring round an item, drawn sliced in thirds.
UiDataPicture Highlight(u32 art) {
    return Paint(16, 16, [art](Canvas* c) {
        const bool chosen = art != UI_ART_HIGHLIGHT_LIT;
        const u32 ring = art == UI_ART_HIGHLIGHT_BOTH ? SKIN_COLOR_ACCENT_LIGHT
                         : chosen                     ? SKIN_COLOR_ACCENT
                                                      : 0xC0C8D0E0;
        c->Fill(0x60000000, Frame(1, 1, 15, 15, 2));
        c->Fill(ring, Frame(2.5f, 2.5f, 13.5f, 13.5f, 1.4f));
        c->Fill(chosen ? 0x40E39A3B : 0x28FFFFFF, SkinPaint::RoundRect(3.5f, 3.5f, 12.5f, 12.5f, 1));
    });
}

// Three 32 x 16 switches: off, lit, disabled.
UiDataPicture Checks() {
    return Paint(64, 32, [](Canvas* c) {
        for (u32 image = 0; image < 3; ++image) {
            const float x = (float)(image % 2) * 32, y = (float)(image / 2) * 16;
            Well(c, x + 2, y + 2, x + 30, y + 14, 5, image == 2 ? EDGE_DIM : SKIN_COLOR_WELL_EDGE);
            const u32 knob = image == 1 ? SKIN_COLOR_ACCENT : image == 2 ? 0xFF3A404C : 0xFF6A758E;
            c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(x + 9, y + 8, 5.5f));
            c->Fill(knob, SkinPaint::Disc(x + 9, y + 8, 4.5f));
            if (image == 1)
                c->Fill(0x60F6C477, SkinPaint::RoundRect(x + 16, y + 6, x + 26, y + 10, 2));
        }
    });
}

// The band along a screen's bottom: slate fading up into nothing.
UiDataPicture Bar() {
    return Paint(256, 64, [](Canvas* c) {
        c->FillGradient(0x00141820, 0xF0141820, SkinPaint::RoundRect(0, 0, 256, 64, 0));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(0, 14, 256, 15, 0));
        c->Fill(0x50F6C477, SkinPaint::RoundRect(0, 15, 256, 16, 0));
    });
}

UiDataPicture Panel() {
    return Paint(128, 128, [](Canvas* c) {
        c->Fill(0x50000000, SkinPaint::RoundRect(1, 3, 127, 128, 6));
        Plate(c, 2, 2, 124, 124, 4, EDGE, BODY_TOP, BODY_BOTTOM);
        c->Fill(0x30FFFFFF, SkinPaint::RoundRect(4, 4, 122, 5, 0));
    });
}

UiDataPicture Bullet() {
    return Paint(16, 16, [](Canvas* c) {
        c->Fill(SKIN_COLOR_ACCENT_DARK, Polygon({{8, 3}, {13, 8}, {8, 13}, {3, 8}}));
        c->Fill(SKIN_COLOR_ACCENT, Polygon({{8, 4.5f}, {11.5f, 8}, {8, 11.5f}, {4.5f, 8}}));
    });
}

// --- the engine controls' skins ---

struct PanelColours {
    u32 edge, top, bottom;
};

UiDataPicture PanelArt(const PanelColours& c, bool glow = false) {
    return Paint(32, 32, [c, glow](Canvas* cv) {
        if (glow) {
            // Added to what lies below: a soft warm rim, dark inside.
            cv->Fill(0x30E39A3B, SkinPaint::RoundRect(1, 1, 31, 31, 6));
            cv->Fill(0x60F6C477, Frame(3.5f, 3.5f, 28.5f, 28.5f, 1));
            cv->Fill(0xFF000000, SkinPaint::RoundRect(5, 5, 27, 27, 3));
            return;
        }
        if (!(c.top >> 24)) {
            // A frame only, for over the contents.
            cv->Fill(SKIN_COLOR_OUTLINE, Frame(1.5f, 1.5f, 30.5f, 30.5f, 1));
            cv->Fill(c.edge, Frame(2.5f, 2.5f, 29.5f, 29.5f, 1));
            return;
        }
        Plate(cv, 1, 1, 31, 31, 3, c.edge, c.top, c.bottom);
    });
}

// The drop list's box: a sunken field and a raised button with the arrow at
// its right end; open, the button is pressed in amber.
UiDataPicture DropBox(bool open, bool enabled) {
    return Paint(128, 32, [open, enabled](Canvas* c) {
        Well(c, 1, 3, 127, 30, 3, enabled ? SKIN_COLOR_WELL_EDGE : EDGE_DIM);
        const u32 edge = !enabled ? EDGE_DIM : open ? SKIN_COLOR_ACCENT : EDGE;
        const u32 top = !enabled ? DIM_TOP : open ? 0xFF5A3D1C : RAISED_TOP;
        const u32 bottom = !enabled ? DIM_BOTTOM : open ? 0xFF3A260E : RAISED_BOTTOM;
        Plate(c, 99, 5, 125, 28, 2, edge, top, bottom);
        const u32 glyph = !enabled ? SKIN_COLOR_TEXT_DIM : open ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_TEXT;
        Arrow(c, 104, 8.5f, 16, open ? 0 : 1, glyph);
    });
}

// A tab sits on the page below it; the chosen one is lighter with an amber top.
UiDataPicture Tab(bool selected) {
    return Paint(32, 32, [selected](Canvas* c) {
        const float top = selected ? 3 : 6;
        c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(1, top, 31, 40, 5));
        c->Fill(selected ? EDGE : EDGE_DIM, SkinPaint::RoundRect(2, top + 1, 30, 40, 4));
        c->FillGradient(selected ? 0xFF3A4253 : 0xFF262B34, selected ? BODY_TOP : 0xFF1E222A,
                        SkinPaint::RoundRect(2, top + 2, 30, 40, 4));
        if (selected)
            c->Fill(SKIN_COLOR_ACCENT, SkinPaint::RoundRect(4, top + 1, 28, top + 3, 1));
        else
            c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(0, 31, 32, 32, 0));
    });
}

UiDataPicture ScrollArrows(bool horizontal) {
    return Paint(64, 16, [horizontal](Canvas* c) {
        for (u32 image = 0; image < 4; ++image) {
            const float x = (float)image * 16;
            const bool pressed = image >= 2;
            Plate(c, x + 0.5f, 0.5f, x + 15.5f, 15.5f, 2, pressed ? SKIN_COLOR_ACCENT : EDGE,
                  pressed ? 0xFF5A3D1C : RAISED_TOP, pressed ? 0xFF3A260E : RAISED_BOTTOM);
            const u32 dir = (horizontal ? 2u : 0u) + (image & 1);
            Arrow(c, x, 0.5f, 16, dir, pressed ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_TEXT);
        }
    });
}

UiDataPicture ScrollTrack(bool horizontal) {
    return Paint(16, 16, [horizontal](Canvas* c) {
        c->Fill(SKIN_COLOR_WELL, SkinPaint::RoundRect(0, 0, 16, 16, 0));
        const Inside groove = horizontal ? Inside(SkinPaint::RoundRect(0, 6, 16, 10, 0))
                                         : Inside(SkinPaint::RoundRect(6, 0, 10, 16, 0));
        c->Fill(0xFF1A1E26, groove);
    });
}

UiDataPicture ScrollThumb(bool horizontal) {
    return Paint(16, 16, [horizontal](Canvas* c) {
        Plate(c, 1, 1, 15, 15, 3, SKIN_COLOR_ACCENT, 0xFF6A758E, 0xFF4A546A);
        for (int i = -1; i <= 1; ++i) {
            const float d = 8 + 2.5f * (float)i;
            c->Fill(0xFF2E3545, horizontal ? Inside(Stroke(d, 5, d, 11, 1)) : Inside(Stroke(5, d, 11, d, 1)));
        }
    });
}

// The thin bars of the touch look: a faint line and a rounded pill.
UiDataPicture TouchBar(bool thumb, bool horizontal) {
    return Paint(8, 8, [thumb, horizontal](Canvas* c) {
        if (thumb)
            c->Fill(0xC0E39A3B, horizontal ? Inside(SkinPaint::RoundRect(0, 2, 8, 6, 2))
                                           : Inside(SkinPaint::RoundRect(2, 0, 6, 8, 2)));
        else
            c->Fill(0x40FFFFFF, horizontal ? Inside(SkinPaint::RoundRect(0, 3, 8, 5, 1))
                                           : Inside(SkinPaint::RoundRect(3, 0, 5, 8, 1)));
    });
}

UiDataPicture SliderTrack(bool enabled) {
    return Paint(32, 16, [enabled](Canvas* c) {
        Well(c, 2, 5, 30, 12, 3, enabled ? SKIN_COLOR_WELL_EDGE : EDGE_DIM);
        if (enabled)
            c->Fill(0x50E39A3B, SkinPaint::RoundRect(4, 7, 28, 9, 1));
    });
}

UiDataPicture SliderThumb(bool enabled) {
    return Paint(32, 32, [enabled](Canvas* c) {
        c->Fill(0x50000000, SkinPaint::Disc(16, 17.5f, 10));
        c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(16, 16, 9.5f));
        c->Fill(enabled ? SKIN_COLOR_ACCENT : EDGE_DIM, SkinPaint::Disc(16, 16, 8.5f));
        c->FillGradient(enabled ? 0xFF6A758E : DIM_TOP, enabled ? 0xFF3A4253 : DIM_BOTTOM, SkinPaint::Disc(16, 16, 7));
        c->Fill(enabled ? SKIN_COLOR_ACCENT_LIGHT : 0xFF4A505C, SkinPaint::Disc(16, 16, 2));
    });
}

// The band behind a screen's title: dark slate with amber rules.
UiDataPicture TopBar() {
    return Paint(512, 32, [](Canvas* c) {
        c->FillGradient(0xE02A303C, 0xE01A1E26, SkinPaint::RoundRect(0, 2, 512, 30, 0));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(0, 1, 512, 2, 0));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(0, 30, 512, 31, 0));
        c->Fill(0x60F6C477, SkinPaint::RoundRect(40, 2, 472, 3, 0));
    });
}

// A tip: a darker plate than a window with a thin warm rim; over a background
// colour the middle stays clear for the colour.
UiDataPicture TipArt(bool colored) {
    return Paint(32, 32, [colored](Canvas* c) {
        c->Fill(0x50000000, SkinPaint::RoundRect(0, 1, 32, 32, 5));
        c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(1, 1, 31, 31, 4));
        c->Fill(0xFF7C6A52, Frame(2.5f, 2.5f, 29.5f, 29.5f, 1));
        if (!colored)
            c->FillGradient(0xF01A1E26, 0xF0121519, SkinPaint::RoundRect(3, 3, 29, 29, 2));
    });
}

// The running light: u runs once around the frame, v from the outer edge (0
// and 0.5) to the inner (0.5 and 1); two warm sparks with fading tails.
UiDataPicture SelectionLight() {
    return Paint(64, 64, [](Canvas* c) {
        for (u32 x = 0; x < 64; ++x) {
            const float t = std::fmod((float)x / 64.0f, 0.5f) / 0.5f;  // 0 at a spark, rising to 1
            const float glow = std::pow(1 - t, 3.0f);
            for (u32 y = 0; y < 64; ++y) {
                const float across = std::fmod((float)y / 32.0f, 1.0f);  // 0 outside, 1 inside
                const float fade = 1 - across * 0.7f;
                const u32 alpha = (u32)std::lround(255 * std::clamp(0.15f + 0.85f * glow, 0.0f, 1.0f) * fade);
                c->Fill(alpha << 24 | (SKIN_COLOR_ACCENT_LIGHT & 0xFFFFFF),
                        SkinPaint::RoundRect((float)x, (float)y, (float)x + 1, (float)y + 1, 0));
            }
        }
    });
}

// The loading screen's banner: a slate band with amber rules whose left end
// (u 0 to 0.75 of the art) is the cap, a pointed end with a lit stone; the
// column at the cap's inner edge stretches between the caps.
UiDataPicture LoadingBanner() {
    return Paint(1024, 256, [](Canvas* c) {
        const Inside band = Polygon({{8, 128}, {120, 40}, {1024, 40}, {1024, 216}, {120, 216}});
        c->Fill(0x70000000, Polygon({{4, 132}, {118, 46}, {1024, 46}, {1024, 224}, {118, 224}}));
        c->Fill(SKIN_COLOR_OUTLINE, band);
        c->FillGradient(0xF02A303C, 0xF0181B22, Polygon({{14, 128}, {122, 44}, {1024, 44}, {1024, 212}, {122, 212}}));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(150, 52, 1024, 55, 0));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::RoundRect(150, 201, 1024, 204, 0));
        c->Fill(0x50F6C477, SkinPaint::RoundRect(150, 55, 1024, 56, 0));
        c->Fill(SKIN_COLOR_ACCENT, Polygon({{40, 128}, {126, 62}, {140, 62}, {54, 128}, {140, 194}, {126, 194}}));
        c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(170, 128, 26));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::Disc(170, 128, 23));
        c->FillGradient(SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, SkinPaint::Disc(170, 128, 17));
        c->Fill(0x80FFFFFF, SkinPaint::Disc(164, 121, 5));
    });
}

// Four 64 x 64 mode icons on amber discs: a shield, a banner, crossed blades
// and a tower.
UiDataPicture ModeIcons() {
    return Paint(256, 64, [](Canvas* c) {
        for (u32 image = 0; image < 4; ++image) {
            const float x = (float)image * 64;
            c->Fill(0x60000000, SkinPaint::Disc(x + 32, 34, 29));
            c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::Disc(x + 32, 32, 28));
            c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::Disc(x + 32, 32, 26));
            c->FillGradient(0xFF3A4253, 0xFF1E232D, SkinPaint::Disc(x + 32, 32, 23));
            const u32 glyph = SKIN_COLOR_ACCENT_LIGHT;
            switch (image) {
                case 0:
                    c->Fill(glyph, Polygon({{x + 20, 18}, {x + 44, 18}, {x + 44, 34}, {x + 32, 48}, {x + 20, 34}}));
                    c->Fill(0xFF3A4253, Polygon({{x + 24, 22}, {x + 40, 22}, {x + 40, 33}, {x + 32, 43}, {x + 24, 33}}));
                    break;
                case 1:
                    c->Fill(glyph, Stroke(x + 22, 16, x + 22, 48, 2.5f));
                    c->Fill(glyph, Polygon({{x + 23, 17}, {x + 44, 17}, {x + 38, 24}, {x + 44, 31}, {x + 23, 31}}));
                    break;
                case 2:
                    c->Fill(glyph, Stroke(x + 20, 44, x + 44, 20, 3));
                    c->Fill(glyph, Stroke(x + 20, 20, x + 44, 44, 3));
                    c->Fill(glyph, Stroke(x + 18, 38, x + 26, 46, 2.5f));
                    c->Fill(glyph, Stroke(x + 38, 46, x + 46, 38, 2.5f));
                    break;
                default:
                    c->Fill(glyph, SkinPaint::RoundRect(x + 24, 22, x + 40, 46, 1));
                    for (int k = 0; k < 3; ++k)
                        c->Fill(glyph, SkinPaint::RoundRect(x + 22 + 7.0f * (float)k, 16, x + 27 + 7.0f * (float)k, 23, 0));
                    c->Fill(0xFF1E232D, SkinPaint::RoundRect(x + 30, 36, x + 34, 46, 2));
                    break;
            }
        }
    });
}

// --- drop menus and edit boxes ---

// A rule between menu entries in the top row of 32 x 4: a dark groove over a
// lit line, fading out at both ends; the other rule is warm.
UiDataPicture SeparatorRule(bool warm) {
    return Paint(32, 4, [warm](Canvas* c) {
        const u32 line = warm ? 0xC0E39A3B : 0xC08A92A2;
        for (u32 x = 0; x < 32; ++x) {
            const float edge = std::min((float)x + 0.5f, 31.5f - (float)x) / 8.0f;
            const u32 alpha = (u32)std::lround(255 * std::clamp(edge, 0.0f, 1.0f));
            const float fx = (float)x;
            c->Fill(((line >> 24) * alpha / 255) << 24 | (line & 0xFFFFFF), SkinPaint::RoundRect(fx, 0, fx + 1, 1, 0));
            c->Fill((0x90u * alpha / 255) << 24, SkinPaint::RoundRect(fx, 1, fx + 1, 2, 0));
        }
    });
}

// The thick bar between groups of entries: a raised slate band with amber
// studs at its ends, sliced with 5 pixels at each side.
UiDataPicture SeparatorBar() {
    return Paint(32, 16, [](Canvas* c) {
        Plate(c, 1, 4, 31, 12, 2, EDGE_DIM, RAISED_TOP, RAISED_BOTTOM);
        c->Fill(SKIN_COLOR_ACCENT, SkinPaint::Disc(4, 8, 1.5f));
        c->Fill(SKIN_COLOR_ACCENT, SkinPaint::Disc(28, 8, 1.5f));
    });
}

// An edit's field: a sunken well, its edge amber while it takes typing.
UiDataPicture EditField(bool focused) {
    return Paint(32, 16, [focused](Canvas* c) {
        Well(c, 1, 1, 31, 15, 3, focused ? SKIN_COLOR_ACCENT_DARK : SKIN_COLOR_WELL_EDGE);
        if (focused)
            c->Fill(0x30E39A3B, SkinPaint::RoundRect(3, 3, 29, 5, 1));
    });
}

// The input method's indicators, 17 x 17 in rows of 7: off, then one badge
// per language, then the conversion modes; each a slate or amber badge with a
// pattern of strokes of its own.
UiDataPicture ImeModes() {
    return Paint(128, 128, [](Canvas* c) {
        for (u32 image = 0; image < UI_CTL_IME_MODE_IMAGES; ++image) {
            const float x = (float)(image % 7) * 17, y = (float)(image / 7) * 17;
            const bool on = image != 0;
            c->Fill(SKIN_COLOR_OUTLINE, SkinPaint::RoundRect(x + 1, y + 1, x + 16, y + 16, 3));
            c->FillGradient(on ? 0xFF5A3D1C : RAISED_TOP, on ? 0xFF3A260E : RAISED_BOTTOM,
                            SkinPaint::RoundRect(x + 2, y + 2, x + 15, y + 15, 2));
            const u32 glyph = on ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_TEXT;
            if (!on) {
                // A plain letter A: no conversion.
                c->Fill(glyph, Stroke(x + 5, y + 13, x + 8.5f, y + 4, 1.4f));
                c->Fill(glyph, Stroke(x + 12, y + 13, x + 8.5f, y + 4, 1.4f));
                c->Fill(glyph, Stroke(x + 6.5f, y + 10, x + 10.5f, y + 10, 1.2f));
                continue;
            }
            // Bars across for the tens, strokes down for the ones.
            const u32 across = image / 6 + 1, down = image % 6;
            for (u32 k = 0; k < across; ++k) {
                const float by = y + 5 + 2.5f * (float)k;
                c->Fill(glyph, Stroke(x + 4.5f, by, x + 12.5f, by, 1.2f));
            }
            for (u32 k = 0; k < down; ++k) {
                const float bx = x + 4.5f + 1.6f * (float)k;
                c->Fill(glyph, Stroke(bx, y + 11, bx, y + 13.5f, 1));
            }
        }
    });
}

// The chosen page button's mark: a tick in the right 32 x 32 of 64 x 64.
UiDataPicture ImeCheck() {
    return Paint(64, 64, [](Canvas* c) {
        c->Fill(0x50000000, SkinPaint::Disc(48, 17, 12));
        c->Fill(SKIN_COLOR_ACCENT_DARK, SkinPaint::Disc(48, 16, 11));
        c->Fill(SKIN_COLOR_ACCENT_LIGHT, Stroke(42, 16, 46.5f, 21, 2.5f));
        c->Fill(SKIN_COLOR_ACCENT_LIGHT, Stroke(46.5f, 21, 54, 10, 2.5f));
        // The account page's marks: passed (the same check) and failed (a cross).
        c->Fill(0x50000000, SkinPaint::Disc(48, 49, 12));
        c->Fill(0xFF7A2A24, SkinPaint::Disc(48, 48, 11));
        c->Fill(0xFFF2D6C8, Stroke(43, 43, 53, 53, 2.5f));
        c->Fill(0xFFF2D6C8, Stroke(53, 43, 43, 53, 2.5f));
    });
}

}  // namespace

const UiDataArt* UiDataSkinArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_ART_HIGHLIGHT_LIT, "highlight, lit", [] { return Highlight(UI_ART_HIGHLIGHT_LIT); }},
        {UI_ART_HIGHLIGHT_SELECTED, "highlight, chosen", [] { return Highlight(UI_ART_HIGHLIGHT_SELECTED); }},
        {UI_ART_HIGHLIGHT_BOTH, "highlight, chosen and lit", [] { return Highlight(UI_ART_HIGHLIGHT_BOTH); }},
        {UI_ART_CHECK, "switches", [] { return Checks(); }},
        {UI_ART_BAR, "bottom bar", [] { return Bar(); }},
        {UI_ART_PANEL, "panel", [] { return Panel(); }},
        {UI_ART_BULLET, "bullet", [] { return Bullet(); }},
        {UI_ART_LOADING_BANNER, "loading banner", [] { return LoadingBanner(); }},
        {UI_CTL_ART_PANEL, "panel body", [] { return PanelArt({EDGE, BODY_TOP, BODY_BOTTOM}); }},
        {UI_CTL_ART_PANEL_DARK, "dark panel", [] { return PanelArt({EDGE_DIM, 0xFF1A1E26, 0xFF14171D}); }},
        {UI_CTL_ART_PANEL_LIGHT, "light panel", [] { return PanelArt({0xFF6A758E, 0xFF3A4253, 0xFF2B313D}); }},
        {UI_CTL_ART_PANEL_WARM, "warm panel", [] { return PanelArt({0xFF7C6A52, 0xFF3E372D, 0xFF2A251F}); }},
        {UI_CTL_ART_PANEL_OVERLAY, "panel frame", [] { return PanelArt({EDGE, 0x00000000, 0x00000000}); }},
        {UI_CTL_ART_PANEL_GLOW, "panel glow", [] { return PanelArt({}, true); }},
        {UI_CTL_ART_DROP, "drop list", [] { return DropBox(false, true); }},
        {UI_CTL_ART_DROP_OPEN, "drop list open", [] { return DropBox(true, true); }},
        {UI_CTL_ART_DROP_DISABLED, "drop list disabled", [] { return DropBox(false, false); }},
        {UI_CTL_ART_DROP_POPUP, "drop list's list", [] { return PanelArt({SKIN_COLOR_ACCENT_DARK, 0xFF20252E, 0xFF181C23}); }},
        {UI_CTL_ART_TAB, "tab", [] { return Tab(false); }},
        {UI_CTL_ART_TAB_SELECTED, "tab chosen", [] { return Tab(true); }},
        {UI_CTL_ART_TAB_PAGE, "tab page", [] { return PanelArt({EDGE, BODY_TOP, BODY_BOTTOM}); }},
        {UI_CTL_ART_SCROLL_ARROWS_V, "scroll arrows", [] { return ScrollArrows(false); }},
        {UI_CTL_ART_SCROLL_ARROWS_H, "scroll arrows across", [] { return ScrollArrows(true); }},
        {UI_CTL_ART_SCROLL_TRACK_V, "scroll track", [] { return ScrollTrack(false); }},
        {UI_CTL_ART_SCROLL_TRACK_H, "scroll track across", [] { return ScrollTrack(true); }},
        {UI_CTL_ART_SCROLL_THUMB_V, "scroll thumb", [] { return ScrollThumb(false); }},
        {UI_CTL_ART_SCROLL_THUMB_H, "scroll thumb across", [] { return ScrollThumb(true); }},
        {UI_CTL_ART_SCROLL_TRACK_TOUCH_V, "thin scroll track", [] { return TouchBar(false, false); }},
        {UI_CTL_ART_SCROLL_TRACK_TOUCH_H, "thin scroll track across", [] { return TouchBar(false, true); }},
        {UI_CTL_ART_SCROLL_THUMB_TOUCH_V, "thin scroll thumb", [] { return TouchBar(true, false); }},
        {UI_CTL_ART_SCROLL_THUMB_TOUCH_H, "thin scroll thumb across", [] { return TouchBar(true, true); }},
        {UI_CTL_ART_SLIDER_TRACK, "slider track", [] { return SliderTrack(true); }},
        {UI_CTL_ART_SLIDER_TRACK_DISABLED, "slider track disabled", [] { return SliderTrack(false); }},
        {UI_CTL_ART_SLIDER_THUMB, "slider thumb", [] { return SliderThumb(true); }},
        {UI_CTL_ART_SLIDER_THUMB_DISABLED, "slider thumb disabled", [] { return SliderThumb(false); }},
        {UI_CTL_ART_TOP_BAR, "top bar", [] { return TopBar(); }},
        {UI_CTL_ART_TIP, "tip", [] { return TipArt(false); }},
        {UI_CTL_ART_TIP_COLOR, "tip over a colour", [] { return TipArt(true); }},
        {UI_CTL_ART_SELECTION_LIGHT, "running light", [] { return SelectionLight(); }},
        {UI_CTL_ART_MODE_ICONS, "mode icons", [] { return ModeIcons(); }},
        {UI_CTL_ART_SEPARATOR, "menu rule", [] { return SeparatorRule(false); }},
        {UI_CTL_ART_SEPARATOR_ALT, "menu rule, warm", [] { return SeparatorRule(true); }},
        {UI_CTL_ART_SEPARATOR_BAR, "menu bar", [] { return SeparatorBar(); }},
        {UI_CTL_ART_EDIT, "edit field", [] { return EditField(false); }},
        {UI_CTL_ART_EDIT_FOCUS, "edit field taking typing", [] { return EditField(true); }},
        {UI_CTL_ART_IME_MODES, "input method indicators", [] { return ImeModes(); }},
        {UI_CTL_ART_IME_CHECK, "input method page mark", [] { return ImeCheck(); }},
        {UI_CTL_ART_SUGGESTIONS, "suggestion list", [] { return PanelArt({SKIN_COLOR_ACCENT_DARK, 0xF020252E, 0xF0181C23}); }},
    };
    *count = arrsize(ART);
    return ART;
}
