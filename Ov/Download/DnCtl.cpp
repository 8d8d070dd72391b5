// The controls of the download windows, drawn in software into the canvas.
#include <algorithm>
#include <cstring>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Download/Private/DnDlg.h"

namespace {

// BEVEL and PRESSED_DARKEN are added to or taken from each 0 to 255 colour channel. FOCUS_INSET
// and FOCUS_MIN are in design units. The minimum is twice the inset, so a button of 8 units or
// less, which would leave nothing inside the inset, gets no focus outline.
constexpr u32 BEVEL = 64;
constexpr u32 PRESSED_DARKEN = 32;
constexpr i32 FOCUS_INSET = 4;
constexpr i32 FOCUS_MIN = 8;
constexpr DnArgb BLACK = 0xFF000000;

// The shift picks the channel: 0 blue, 8 green, 16 red, 24 alpha.
u32 Channel(DnArgb c, u32 shift) {
    return (c >> shift) & 0xFF;
}

// Alpha is kept and each colour channel is clamped by itself, so a light face saturates instead of
// wrapping into the next channel: 0xC0 + 64 is 256 and becomes 255, and 0x20 - 64 becomes 0.
DnArgb Shade(DnArgb c, i32 delta) {
    DnArgb out = c & 0xFF000000;
    for (u32 shift = 0; shift < 24; shift += 8)
        out |= (u32)std::clamp((i32)Channel(c, shift) + delta, 0, 255) << shift;
    return out;
}

// The terminator is copied too, because Text() hands these bytes out again as a terminated string
// without a length.
std::vector<u8> TextData(const wchar* text) {
    const size_t chars = StrLen(text) + 1;
    std::vector<u8> data(chars * sizeof(wchar));
    std::memcpy(data.data(), text, data.size());
    return data;
}

// The pointer is into the control's own data, so it holds only until the next SetData. A control
// without data reads as the empty string.
const wchar* Text(const std::vector<u8>& data) {
    return data.empty() ? u"" : (const wchar*)data.data();
}

// An edge of thickness pixels inside the rectangle.
void FillFrame(DnCanvas& canvas, const OsRect& r, u32 thickness, DnArgb colour) {
    const i32 t = (i32)thickness;
    canvas.Fill({r.left, r.top, r.right, r.top + t}, colour);
    canvas.Fill({r.left, r.bottom - t, r.right, r.bottom}, colour);
    // The side strips stop short of the top and bottom strips, so no corner pixel is blended
    // twice, which would show with a translucent colour.
    canvas.Fill({r.left, r.top + t, r.left + t, r.bottom - t}, colour);
    canvas.Fill({r.right - t, r.top + t, r.right, r.bottom - t}, colour);
}

// A line thickness in canvas pixels, scaled with the window's width and at least 1, so that thin
// edges don't vanish when the canvas is smaller than the design.
u32 Units(const DnCanvas& canvas, i32 units) {
    return std::max(1u, canvas.PixelX(units) - canvas.PixelX(0));
}

// A bevelled push button. It keeps no input state of its own: the dialog sets the pressed, focused
// and drawn-default bits in m_flags, and Draw turns them into looks.
class Button final : public DnCtl {
public:
    DnArgb face = 0;
    DnArgb text = 0;
    void Draw(DnCanvas& canvas) override {
        const OsRect r = canvas.ToPixels(m_rect);
        const bool pressed = m_flags & DNCTL_FLAG_PRESSED;
        const u32 edge = Units(canvas, pressed ? 2 : 1);
        canvas.Fill(r, pressed ? Shade(face, -(i32)PRESSED_DARKEN) : face);
        const i32 e = (i32)edge;
        canvas.Fill({r.left, r.top, r.right, r.top + e}, Shade(face, BEVEL));
        canvas.Fill({r.left, r.top, r.left + e, r.bottom}, Shade(face, BEVEL));
        // The dark edges come after the light ones and so take the two corners they share, bottom
        // left and top right.
        canvas.Fill({r.left, r.bottom - e, r.right, r.bottom}, Shade(face, -(i32)BEVEL));
        canvas.Fill({r.right - e, r.top, r.right, r.bottom}, Shade(face, -(i32)BEVEL));
        if (m_flags & DNCTL_FLAG_DRAWN_DEFAULT)
            FillFrame(canvas, r, Units(canvas, 1), BLACK);
        // The label moves one design unit right and down while the button is held. Only the copy
        // moves: m_rect also serves hit testing and must stay put.
        OsRect textRect = m_rect;
        if (pressed) {
            ++textRect.left, ++textRect.right;
            ++textRect.top, ++textRect.bottom;
        }
        canvas.dlg->DrawText(canvas, textRect, text, DN_TEXT_CENTER | DN_TEXT_VCENTER, Text(m_data));
        const i32 w = m_rect.right - m_rect.left;
        const i32 h = m_rect.bottom - m_rect.top;
        if ((m_flags & DNCTL_FLAG_FOCUSED) && w > FOCUS_MIN && h > FOCUS_MIN) {
            // The inset is taken in design units before the conversion, so the outline keeps its
            // proportion to the button at any canvas size.
            const OsRect inner = canvas.ToPixels({m_rect.left + FOCUS_INSET, m_rect.top + FOCUS_INSET,
                                                  m_rect.right - FOCUS_INSET, m_rect.bottom - FOCUS_INSET});
            // Dotted: every other pixel of the outline.
            for (i32 x = inner.left; x < inner.right; x += 2) {
                canvas.Blend((u32)x, (u32)inner.top, BLACK);
                // Right and bottom are exclusive in these rectangles, hence the - 1 for the last
                // row and column.
                canvas.Blend((u32)x, (u32)inner.bottom - 1, BLACK);
            }
            for (i32 y = inner.top; y < inner.bottom; y += 2) {
                canvas.Blend((u32)inner.left, (u32)y, BLACK);
                canvas.Blend((u32)inner.right - 1, (u32)y, BLACK);
            }
        }
    }
};

class Fill final : public DnCtl {
public:
    DnArgb colour = 0;
    void Draw(DnCanvas& canvas) override { canvas.Fill(canvas.ToPixels(m_rect), colour); }
};

class Frame final : public DnCtl {
public:
    DnArgb colour = 0;
    void Draw(DnCanvas& canvas) override { FillFrame(canvas, canvas.ToPixels(m_rect), Units(canvas, 2), colour); }
};

// Both bounds are inclusive and each channel is tested separately; the alpha of the bounds is
// ignored, as the canvas holds three bytes per pixel.
bool Within(const u8* bgr, DnArgb low, DnArgb high) {
    for (u32 i = 0; i < 3; ++i) {
        const u32 shift = 8 * i;  // blue, green, red
        if (bgr[i] < Channel(low, shift) || bgr[i] > Channel(high, shift))
            return false;
    }
    return true;
}

// A diagonal band moving across the rectangle with the value (ms / 2),
// lighting only the pixels whose colour lies within the bounds.
class Shine final : public DnCtl {
public:
    DnArgb low = 0;
    DnArgb high = 0;
    DnArgb highlight = 0;
    void Draw(DnCanvas& canvas) override {
        const OsRect r = canvas.ToPixels(m_rect);
        const i32 w = r.right - r.left;
        const i32 h = r.bottom - r.top;
        if (w <= 0 || h <= 0)
            return;
        // One pass covers the band's width plus w + h, so the band starts wholly outside the top
        // left corner and leaves past the bottom right one before the value wraps round.
        const i32 sweep = w + h + (i32)DN_SHINE_STEPS;
        // Ranges from -DN_SHINE_STEPS to w + h - 1. The modulo is unsigned, so a value of any size
        // is accepted; the signed subtraction comes after it.
        const i32 front = (i32)(Value() % (u32)sweep) - (i32)DN_SHINE_STEPS;
        for (i32 y = 0; y < h; ++y) {
            for (i32 x = 0; x < w; ++x) {
                // Pixels with equal x + y lie on one diagonal, so step is the pixel's place within
                // the band.
                const i32 step = x + y - front;
                if (step < 0 || step >= (i32)DN_SHINE_STEPS)
                    continue;
                const u32 px = (u32)(r.left + x);
                const u32 py = (u32)(r.top + y);
                // Within reads the pixel memory directly, without the bounds check that Blend has.
                // A coordinate below zero has turned into a huge unsigned one and is dropped here
                // too.
                if (px >= canvas.size.width || py >= canvas.size.height)
                    continue;
                if (!Within(canvas.pixels + ((size_t)py * canvas.size.width + px) * 3, low, high))
                    continue;
                // Brightest in the band's middle.
                const u32 distance = (u32)std::abs(step - (i32)DN_SHINE_STEPS / 2);
                // Falls linearly from 255 in the middle of the band to 0 at a distance of half its
                // width.
                const u32 alpha = 255 - distance * 255 / (DN_SHINE_STEPS / 2);
                canvas.Blend(px, py, (highlight & 0xFFFFFF) | (alpha << 24));
            }
        }
    }
};

// Draws one texel per design unit, enlarged by a whole factor so that texels stay equal squares.
// The rectangle sets how many texels are shown; a smaller picture repeats to fill it.
class Picture final : public DnCtl {
public:
    std::vector<DnArgb> texels;
    u32 width = 0;
    u32 height = 0;
    void Draw(DnCanvas& canvas) override {
        // This test also keeps the modulo by width and height below from running on a picture that
        // failed to decode, whose sides may be zero.
        if (texels.empty())
            return;
        const OsRect r = canvas.ToPixels(m_rect);
        const i32 designW = m_rect.right - m_rect.left;
        const i32 designH = m_rect.bottom - m_rect.top;
        if (designW <= 0 || designH <= 0)
            return;
        // The smaller of the two scales, so the picture fits both ways: a 100 x 50 design
        // rectangle over 250 x 100 pixels gives min(2, 2) = 2. On a canvas smaller than the design
        // the scale stays 1.
        const i32 s = std::max(1, std::min((r.right - r.left) / designW, (r.bottom - r.top) / designH));
        // Whole 4 x 4 blocks of texels only.
        const i32 cols = designW / (i32)DN_PICTURE_BLOCK * (i32)DN_PICTURE_BLOCK;
        const i32 rows = designH / (i32)DN_PICTURE_BLOCK * (i32)DN_PICTURE_BLOCK;
        const i32 align = (i32)DN_PICTURE_BLOCK * s;
        // Centres the scaled picture, then rounds down to a multiple of a scaled block: with
        // blocks of 4 texels and s = 2, an offset of 45 becomes 40.
        const i32 left = (r.left + (r.right - r.left - designW * s) / 2) / align * align;
        const i32 top = (r.top + (r.bottom - r.top - designH * s) / 2) / align * align;
        for (i32 v = 0; v < rows; ++v) {
            for (i32 u = 0; u < cols; ++u) {
                const DnArgb texel = texels[(size_t)((u32)v % height) * width + (u32)u % width];
                // Wholly transparent texels come from the fourth palette entry of some blocks, see
                // DnPictureDecode.
                if (!(texel >> 24))
                    continue;
                canvas.Fill({left + u * s, top + v * s, left + (u + 1) * s, top + (v + 1) * s}, texel);
            }
        }
    }
};

// Vertical stripes that cycle through the colours held in m_data, each a design unit wide, rounded
// down to whole pixels but at least one.
class Pattern final : public DnCtl {
public:
    void Draw(DnCanvas& canvas) override {
        const u32 count = (u32)(m_data.size() / sizeof(DnArgb));
        if (!count)
            return;
        const OsRect r = canvas.ToPixels(m_rect);
        const i32 stripe = (i32)std::max(1u, canvas.size.width / canvas.dlg->m_designWidth);
        u32 index = 0;
        for (i32 x = r.left; x < r.right; x += stripe, index = (index + 1) % count) {
            DnArgb colour;
            // Copied out because m_data is an array of bytes, not of DnArgb.
            std::memcpy(&colour, m_data.data() + index * sizeof(DnArgb), sizeof(colour));
            canvas.Fill({x, r.top, std::min(x + stripe, r.right), r.bottom}, colour);
        }
    }
};

// The value is a fraction of DN_BAR_ONE, and larger values draw a full bar. The product is taken
// in 64 bits so that width times value cannot overflow.
class Bar final : public DnCtl {
public:
    DnArgb colour = 0;
    void Draw(DnCanvas& canvas) override {
        const OsRect r = canvas.ToPixels(m_rect);
        const u32 value = std::min(Value(), (u32)DN_BAR_ONE);
        const i32 filled = (i32)((u64)(r.right - r.left) * value / DN_BAR_ONE);
        canvas.Fill({r.left, r.top, r.left + filled, r.bottom}, colour);
    }
};

class PercentBar final : public DnCtl {
public:
    DnArgb frame = 0;
    DnArgb text = 0;
    void Draw(DnCanvas& canvas) override {
        const OsRect r = canvas.ToPixels(m_rect);
        const u32 edge = Units(canvas, 2);
        FillFrame(canvas, r, edge, frame);
        const u32 value = std::min(Value(), (u32)DN_PERCENT_MAX);
        const i32 inner = r.right - r.left - 2 * (i32)edge;
        // A rectangle narrower than its two edges gives a negative inner width. It is raised to 0
        // before the unsigned product, where it would become a huge number.
        const i32 filled = std::max(0, (i32)((value * (u32)std::max(inner, 0) + 50) / DN_PERCENT_MAX));
        canvas.Fill({r.left + (i32)edge, r.top + (i32)edge, r.left + (i32)edge + filled, r.bottom - (i32)edge}, frame);
        // The label shows the clamped value, so text and bar agree. It is drawn after the fill and
        // stays visible over it.
        wchar label[16];
        StrPrintf(label, 16, u"%u%%", value);
        canvas.dlg->DrawText(canvas, m_rect, text, DN_TEXT_CENTER | DN_TEXT_VCENTER | DN_TEXT_BOLD, label);
    }
};

// Serves both plain text and links. The underline needs the HOVERS flag as well as HOVERED, so
// plain text is never underlined by the mouse.
class TextCtl final : public DnCtl {
public:
    DnArgb colour = 0;
    DnArgb focused = 0;
    u32 textFlags = 0;
    void Draw(DnCanvas& canvas) override {
        u32 flags = textFlags;
        if (m_flags & DNCTL_FLAG_HOVERED && m_flags & DNCTL_FLAG_HOVERS)
            flags |= DN_TEXT_UNDERLINE;
        canvas.dlg->DrawText(canvas, m_rect, (m_flags & DNCTL_FLAG_FOCUSED) ? focused : colour, flags, Text(m_data));
    }
};

// Returns the concrete type so that the factories below can set its fields before it is handed on
// as a DnCtl.
template <typename T>
std::unique_ptr<T> Make(u32 id, const OsRect& rect) {
    auto ctl = std::make_unique<T>();
    ctl->m_id = id;
    ctl->m_rect = rect;
    return ctl;
}

// Repeats each channel's top bits in the low ones, so that the full range is reached: 31 becomes
// 248 | 7 = 255, where a plain shift would stop at 248.
DnArgb Widen565(u32 c) {
    const u32 r = (c >> 11) & 31;
    const u32 g = (c >> 5) & 63;
    const u32 b = c & 31;
    return 0xFF000000 | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The weighted mean per channel, rounded to nearest and always opaque. For 255 and 0 with weights
// 2 and 1 it is (510 + 1) / 3 = 170. The weights must not both be 0.
DnArgb Mix(DnArgb a, DnArgb b, u32 wa, u32 wb) {
    DnArgb out = 0xFF000000;
    const u32 sum = wa + wb;
    for (u32 shift = 0; shift < 24; shift += 8)
        out |= ((Channel(a, shift) * wa + Channel(b, shift) * wb + sum / 2) / sum) << shift;
    return out;
}

}  // namespace

// Unpacks BC1 (DXT1) blocks: 8 bytes for 4 x 4 texels, two 565 colours followed by sixteen 2-bit
// indices. An unusable picture gives an empty vector, which Picture draws as nothing.
std::vector<DnArgb> DnPictureDecode(const DnPicture& p) {
    constexpr u32 blockBytes = 8;
    const bool sized = p.width && p.height && !(p.width % DN_PICTURE_BLOCK) && !(p.height % DN_PICTURE_BLOCK) &&
                       p.width <= DN_PICTURE_MAX_SIDE && p.height <= DN_PICTURE_MAX_SIDE;
    // The size must match exactly, since the loop below trusts it for every write: 64 x 64 texels
    // are 256 blocks, so 2048 bytes. The sides are bounded first.
    if (!sized || p.expandedBytes != p.width * p.height / (DN_PICTURE_BLOCK * DN_PICTURE_BLOCK) * blockBytes)
        return {};
    std::vector<u8> blocks(p.expandedBytes);
    if (!CmpDecompress(blocks.data(), p.expandedBytes, p.data, p.compressedBytes, nullptr, 0))
        return {};
    std::vector<DnArgb> texels((size_t)p.width * p.height);
    const u32 blocksPerRow = p.width / DN_PICTURE_BLOCK;
    for (u32 b = 0; b < p.expandedBytes / blockBytes; ++b) {
        const u8* block = blocks.data() + b * blockBytes;
        const u32 c0 = block[0] | block[1] << 8;
        const u32 c1 = block[2] | block[3] << 8;
        DnArgb colours[4] = {Widen565(c0), Widen565(c1), 0, 0};
        // The order of the two colours selects the block's mode: c0 > c1 gives two blends at
        // thirds, otherwise there is one even blend and entry 3 stays 0, which is transparent.
        if (c0 > c1) {
            colours[2] = Mix(colours[0], colours[1], 2, 1);
            colours[3] = Mix(colours[0], colours[1], 1, 2);
        } else {
            colours[2] = Mix(colours[0], colours[1], 1, 1);
        }
        const u32 indices = block[4] | block[5] << 8 | block[6] << 16 | (u32)block[7] << 24;
        for (u32 t = 0; t < DN_PICTURE_BLOCK * DN_PICTURE_BLOCK; ++t) {
            // Blocks run row by row, and so do the texels in each. At width 16 there are 4 blocks
            // a row, so block 5, texel 6 lands at x = 4 + 2, y = 4 + 1 and uses index bits 12 and
            // 13.
            const u32 x = b % blocksPerRow * DN_PICTURE_BLOCK + t % DN_PICTURE_BLOCK;
            const u32 y = b / blocksPerRow * DN_PICTURE_BLOCK + t / DN_PICTURE_BLOCK;
            texels[(size_t)y * p.width + x] = colours[(indices >> (2 * t)) & 3];
        }
    }
    return texels;
}

// Replaces all earlier data with a copy. What the bytes mean is up to the control: text, a u32
// value or a list of colours.
void DnCtl::SetData(const void* data, u32 bytes) {
    m_data.assign((const u8*)data, (const u8*)data + bytes);
}

// Data shorter than a u32 reads as 0, so a bar whose value was never set draws empty.
u32 DnCtl::Value() const {
    u32 value = 0;
    if (m_data.size() >= sizeof(value))
        std::memcpy(&value, m_data.data(), sizeof(value));
    return value;
}

std::unique_ptr<DnCtl> DnCtlButton(u32 id, const OsRect& rect, DnArgb face, DnArgb textColour, const wchar* text) {
    auto ctl = Make<Button>(id, rect);
    ctl->face = face;
    ctl->text = textColour;
    ctl->m_data = TextData(text);
    // TAB_STOP makes the button reachable by keyboard and mouse alike; DEFAULT gives it the black
    // default frame while it has the focus.
    ctl->m_flags = DNCTL_FLAG_TAB_STOP | DNCTL_FLAG_DEFAULT;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlFill(const OsRect& rect, DnArgb colour) {
    auto ctl = Make<Fill>(0, rect);
    ctl->colour = colour;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlFrame(const OsRect& rect, DnArgb colour) {
    auto ctl = Make<Frame>(0, rect);
    ctl->colour = colour;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlShine(u32 id, const OsRect& rect, DnArgb low, DnArgb high) {
    auto ctl = Make<Shine>(id, rect);
    ctl->low = low;
    ctl->high = high;
    // Only the colour counts: Shine replaces the alpha for each pixel.
    ctl->highlight = 0xFFE0E0E0;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlPicture(u32 id, const OsRect& rect, const DnPicture& picture) {
    auto ctl = Make<Picture>(id, rect);
    ctl->texels = DnPictureDecode(picture);
    ctl->width = picture.width;
    ctl->height = picture.height;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlPattern(const OsRect& rect, const DnArgb* colours, u32 patternCount) {
    auto ctl = Make<Pattern>(0, rect);
    // The colours are copied, so the caller's array need not outlive the control.
    ctl->SetData(colours, patternCount * (u32)sizeof(DnArgb));
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlBar(u32 id, const OsRect& rect, DnArgb colour) {
    auto ctl = Make<Bar>(id, rect);
    ctl->colour = colour;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlPercentBar(u32 id, const OsRect& rect, DnArgb frame, DnArgb textColour) {
    auto ctl = Make<PercentBar>(id, rect);
    ctl->frame = frame;
    ctl->text = textColour;
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlText(u32 id, const OsRect& rect, DnArgb colour, u32 textFlags, const wchar* text) {
    auto ctl = Make<TextCtl>(id, rect);
    // Both colours are the same and no flags are set, so plain text takes neither focus nor
    // clicks.
    ctl->colour = ctl->focused = colour;
    ctl->textFlags = textFlags;
    ctl->m_data = TextData(text);
    return ctl;
}

std::unique_ptr<DnCtl> DnCtlLink(u32 id, const OsRect& rect, DnArgb colour, DnArgb focused, u32 textFlags,
                                 const wchar* text) {
    auto ctl = Make<TextCtl>(id, rect);
    ctl->colour = colour;
    ctl->focused = focused;
    ctl->textFlags = textFlags;
    ctl->m_data = TextData(text);
    // HOVERS lets the mouse movement in OnInput find the link, and TAB_STOP lets the keyboard
    // reach it.
    ctl->m_flags = DNCTL_FLAG_DEFAULT | DNCTL_FLAG_HOVERS | DNCTL_FLAG_TAB_STOP;
    return ctl;
}
