// The skin's pictures, painted in code: boxes, discs, check marks, thumbs
// and arrows with smooth edges (each pixel's cover sampled 4 x 4), and the
// gradients of panels, buttons and bars.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "SkinInt.h"
#include "Tools/CtlGallery/SkinPaint.h"

namespace {

constexpr u32 TEXTURE_FLAGS = 48;  // one level, no level of detail
constexpr u32 GRADIENT_WIDTH = 4;
constexpr u32 GRADIENT_HEIGHT = 64;

// Colours of the pictures beyond the palette.
constexpr u32 MARK = 0xFF1C1206;          // a check mark on the accent
constexpr u32 BEVEL_LIGHT = 0xFF6A758E;   // the light side of raised things
constexpr u32 BEVEL_HOVER = 0xFF8A95AE;
constexpr u32 ARROW_GLYPH = 0xFFC9CFDA;
constexpr u32 DISABLED_FILL = 0xFF262B35;

using SkinPaint::Disc;
using SkinPaint::Gradient;
using SkinPaint::RoundRect;
using SkinPaint::SegmentDistance;

// In the order of SKIN_GRADIENT_*.
constexpr Gradient GRADIENTS[SKIN_GRADIENT_COUNT] = {
    {0xFF1B2029, 0xFF0B0D12},  // screen
    {0xFF2B3240, 0xFF181C24},  // heading band
    {0xFF252B37, 0xFF1A1E27},  // panel
    {0xFF353D4E, 0xFF252B37},  // title bar
    {0xFF4A546A, 0xFF2E3545},  // button
    {0xFF58637C, 0xFF38404F},  // button under the pointer
    {0xFF7A5426, 0xFF4E3415},  // button held or checked
    {0xFF2A2F39, 0xFF22262E},  // disabled button
    {0xFF232833, 0xFF1A1E26},  // tab behind
    {0xFF39414F, 0xFF2B313D},  // current tab
    {0xFF2B313D, 0xFF1F242D},  // page under the tabs, going on from the current tab
    {0xFF0C0E13, 0xFF151920},  // well, darker at the top as if in shadow
    {0xFFF2B55E, 0xFFB8731F},  // accent fills: bars, thumbs
    {0xFFFFCC80, 0xFFD08A30},  // accent under the pointer or held
    {0xFF6B4822, 0xFF4C3218},  // a selected row
};

// A picture being painted, top row first, colours not premultiplied, in the
// top-left corner of a texture whose sides are powers of two (at least 4).
class Canvas {
public:
    Canvas(u32 width, u32 height)
        : m_width(width),
          m_height(height),
          m_stride(std::bit_ceil(std::max(width, 4u))),
          m_rows(std::bit_ceil(std::max(height, 4u))),
          m_pixels((size_t)m_stride * m_rows, 0) {}

    template <class Inside>
    void Fill(u32 argb, Inside inside) {
        Area().Fill(argb, inside);
    }
    template <class Inside>
    void FillGradient(const Gradient& g, Inside inside) {
        Area().FillGradient(g, inside);
    }
    u32 Width() const { return m_width; }
    u32 Height() const { return m_height; }
    SkinPicture MakePicture() const {
        const u32 dims[2] = {m_stride, m_rows};
        const void* levels[1] = {m_pixels.data()};
        HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, TEXTURE_FLAGS);
        return {texture, {(float)m_width / (float)m_stride, (float)m_height / (float)m_rows}};
    }

private:
    SkinPaint::Area Area() { return SkinPaint::Area(m_pixels.data(), m_stride, m_width, m_height); }

    u32 m_width;
    u32 m_height;
    u32 m_stride;
    u32 m_rows;
    std::vector<u32> m_pixels;
};

// The tick of a check box, a stroke of the given width.
auto CheckMark(float width) {
    return [=](float x, float y) {
        return SegmentDistance(x, y, 4.0f, 8.5f, 7.0f, 11.5f) <= width / 2 ||
               SegmentDistance(x, y, 7.0f, 11.5f, 12.0f, 5.0f) <= width / 2;
    };
}

// A triangle pointing one way, inside the square of side size.
auto Arrowhead(u32 direction, float size) {
    const float c = size / 2, half = size * 0.22f, depth = size * 0.14f;
    return [=](float x, float y) {
        float along, across;  // along: toward the point
        switch (direction) {
            case SKIN_ARROW_UP: along = c - y; across = x - c; break;
            case SKIN_ARROW_DOWN: along = y - c; across = x - c; break;
            case SKIN_ARROW_LEFT: along = c - x; across = y - c; break;
            default: along = x - c; across = y - c; break;
        }
        // From the base at -depth to the point at +depth.
        if (along < -depth || along > depth)
            return false;
        return std::fabs(across) <= half * (depth - along) / (2 * depth);
    };
}

// A raised frame: outline, bevel, gradient body, all with rounded corners.
void PaintRaised(Canvas* canvas, u32 light, const Gradient& body, float radius) {
    const float w = (float)canvas->Width(), h = (float)canvas->Height();
    canvas->Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 0, w, h, radius));
    canvas->Fill(light, RoundRect(1, 1, w - 1, h - 1, radius - 1));
    canvas->FillGradient(body, RoundRect(1, 2, w - 1, h - 1, radius - 1));
}

Canvas PaintCheck(u32 state) {
    Canvas c(SKIN_ART_BOX, SKIN_ART_BOX);
    const float s = (float)SKIN_ART_BOX;
    const bool hover = state == SKIN_STATE_OFF_HOVER || state == SKIN_STATE_ON_HOVER;
    const bool on = state == SKIN_STATE_ON || state == SKIN_STATE_ON_HOVER;
    c.Fill(SKIN_COLOR_OUTLINE, RoundRect(0, 0, s, s, 3));
    c.Fill(hover ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_WELL_EDGE, RoundRect(1, 1, s - 1, s - 1, 2.5f));
    if (state == SKIN_STATE_DISABLED) {
        c.Fill(DISABLED_FILL, RoundRect(2, 2, s - 2, s - 2, 2));
    } else if (on) {
        c.FillGradient(GRADIENTS[hover ? SKIN_GRADIENT_ACCENT_HOVER : SKIN_GRADIENT_ACCENT],
                       RoundRect(2, 2, s - 2, s - 2, 2));
        c.Fill(MARK, CheckMark(2.2f));
    } else {
        c.FillGradient(GRADIENTS[SKIN_GRADIENT_WELL], RoundRect(2, 2, s - 2, s - 2, 2));
    }
    return c;
}

Canvas PaintRadio(u32 state) {
    Canvas c(SKIN_ART_BOX, SKIN_ART_BOX);
    const float m = (float)SKIN_ART_BOX / 2;
    const bool hover = state == SKIN_STATE_OFF_HOVER || state == SKIN_STATE_ON_HOVER;
    const bool on = state == SKIN_STATE_ON || state == SKIN_STATE_ON_HOVER;
    c.Fill(SKIN_COLOR_OUTLINE, Disc(m, m, m));
    c.Fill(hover ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_WELL_EDGE, Disc(m, m, m - 1));
    if (state == SKIN_STATE_DISABLED)
        c.Fill(DISABLED_FILL, Disc(m, m, m - 2));
    else
        c.FillGradient(GRADIENTS[SKIN_GRADIENT_WELL], Disc(m, m, m - 2));
    if (on)
        c.FillGradient(GRADIENTS[hover ? SKIN_GRADIENT_ACCENT_HOVER : SKIN_GRADIENT_ACCENT], Disc(m, m, 3.6f));
    return c;
}

// A slider thumb with two grip lines across its middle; upright ones lie
// along a vertical track.
Canvas PaintThumb(bool upright, bool hover) {
    Canvas c(upright ? SKIN_THUMB_BREADTH : SKIN_THUMB_LENGTH, upright ? SKIN_THUMB_LENGTH : SKIN_THUMB_BREADTH);
    PaintRaised(&c, hover ? 0xFFFFE0B0 : SKIN_COLOR_ACCENT_LIGHT,
                GRADIENTS[hover ? SKIN_GRADIENT_ACCENT_HOVER : SKIN_GRADIENT_ACCENT], 3);
    const float w = (float)c.Width(), h = (float)c.Height();
    for (float offset : {-1.5f, 1.5f}) {
        if (upright)
            c.Fill(SKIN_COLOR_ACCENT_DARK, RoundRect(5, h / 2 + offset - 0.5f, w - 5, h / 2 + offset + 0.5f, 0));
        else
            c.Fill(SKIN_COLOR_ACCENT_DARK, RoundRect(w / 2 + offset - 0.5f, 5, w / 2 + offset + 0.5f, h - 5, 0));
    }
    return c;
}

Canvas PaintArrow(u32 direction, bool pressed) {
    Canvas c(SKIN_ARROW, SKIN_ARROW);
    PaintRaised(&c, pressed ? SKIN_COLOR_ACCENT_DARK : BEVEL_LIGHT,
                GRADIENTS[pressed ? SKIN_GRADIENT_BUTTON_PRESSED : SKIN_GRADIENT_BUTTON], 2.5f);
    c.Fill(pressed ? SKIN_COLOR_ACCENT_LIGHT : ARROW_GLYPH, Arrowhead(direction, (float)SKIN_ARROW));
    return c;
}

// An amber sign with a dark glyph: a disc for information and a question, a
// triangle for a warning.
auto Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
        const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
        const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
        return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
    };
}

Canvas PaintDialogIcon(u32 icon) {
    Canvas c(SKIN_DIALOG_ICON, SKIN_DIALOG_ICON);
    const float s = (float)SKIN_DIALOG_ICON, m = s / 2;
    const Gradient& body = GRADIENTS[SKIN_GRADIENT_ACCENT];
    const float stroke = 5.5f;
    auto bar = [=](float x, float y0, float y1) {
        return [=](float px, float py) { return SegmentDistance(px, py, x, y0, x, y1) <= stroke / 2; };
    };
    if (icon == SKIN_DIALOG_ICON_WARNING) {
        c.Fill(SKIN_COLOR_OUTLINE, Triangle(m, 1, s - 1, s - 4, 1, s - 4));
        c.FillGradient(body, Triangle(m, 4.5f, s - 4, s - 5.5f, 4, s - 5.5f));
        c.Fill(MARK, bar(m, 19, 36));
        c.Fill(MARK, Disc(m, 44, 3.2f));
        return c;
    }
    c.Fill(SKIN_COLOR_OUTLINE, Disc(m, m, m - 1));
    c.Fill(SKIN_COLOR_ACCENT_LIGHT, Disc(m, m, m - 2.5f));
    c.FillGradient(body, Disc(m, m, m - 4));
    if (icon == SKIN_DIALOG_ICON_INFORMATION) {
        c.Fill(MARK, Disc(m, 16.5f, 3.4f));
        c.Fill(MARK, bar(m, 25, 40));
        return c;
    }
    // The question mark: most of a ring, a stem down from its end and a dot.
    const float cx = m, cy = 21.5f, r = 7.5f;
    c.Fill(MARK, [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        // From the left, over the top, to below the right: everything but the lower left.
        return std::fabs(d - r) <= stroke / 2 && !(x < cx && y > cy);
    });
    c.Fill(MARK, [=](float x, float y) { return SegmentDistance(x, y, cx + 1.5f, cy + r - 0.5f, m, 33.5f) <= stroke / 2; });
    c.Fill(MARK, Disc(m, 41.5f, 3.2f));
    return c;
}

Canvas Paint(u32 art) {
    if (art < SKIN_ART_RADIO)
        return PaintCheck(art - SKIN_ART_CHECK);
    if (art < SKIN_ART_THUMB)
        return PaintRadio(art - SKIN_ART_RADIO);
    if (art < SKIN_ART_ARROW)
        return PaintThumb(art - SKIN_ART_THUMB >= 2, (art - SKIN_ART_THUMB) % 2 == 1);
    const u32 arrow = art - SKIN_ART_ARROW;
    return PaintArrow(arrow % SKIN_ARROW_PRESSED, arrow >= SKIN_ARROW_PRESSED);
}

SkinPicture s_art[SKIN_ART_COUNT];
SkinPicture s_gradients[SKIN_GRADIENT_COUNT];

}  // namespace

SkinPicture ISkinArt(u32 art) {
    ASSERTMSG(art < SKIN_ART_COUNT, "art < SKIN_ART_COUNT");
    if (!s_art[art].texture)
        s_art[art] = Paint(art).MakePicture();
    return s_art[art];
}

SkinPicture ISkinGradient(u32 gradient) {
    ASSERTMSG(gradient < SKIN_GRADIENT_COUNT, "gradient < SKIN_GRADIENT_COUNT");
    if (!s_gradients[gradient].texture) {
        Canvas canvas(GRADIENT_WIDTH, GRADIENT_HEIGHT);
        canvas.FillGradient(GRADIENTS[gradient], [](float, float) { return true; });
        s_gradients[gradient] = canvas.MakePicture();
    }
    return s_gradients[gradient];
}

HFrameImageList SkinMakeDialogIcons() {
    const u32 cell[2] = {SKIN_DIALOG_ICON, SKIN_DIALOG_ICON};
    HFrameImageList icons = FrameImageListCreate(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND, SKIN_LAYER_FLAGS, cell);
    const u32 origin[2] = {0, 0};
    for (u32 icon = 0; icon < SKIN_DIALOG_ICON_COUNT; ++icon) {
        const SkinPicture picture = PaintDialogIcon(icon).MakePicture();
        FrameImageListSetImage(icons, FrameImageListAllocIndex(icons), picture.texture, origin, 0, 0);
        HandleClose(picture.texture);
    }
    return icons;
}

void ISkinArtRelease() {
    for (SkinPicture& picture : s_art) {
        HandleCloseSafe(picture.texture);
        picture = {};
    }
    for (SkinPicture& picture : s_gradients) {
        HandleCloseSafe(picture.texture);
        picture = {};
    }
}
