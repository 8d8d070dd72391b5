// The selection screen dialogs' column layout.
#include <algorithm>

#include "Private/UiChDlgLocal.h"

namespace {

// Lays out a dialog's children from the top down, or adds up the room they need, depending on the
// mode given to the constructor. Placing eats into m_margins with each call, so the order of calls
// is the order on screen. Measuring leaves m_margins alone and grows m_size instead. A caller that
// runs the same calls in both modes keeps its measuring and placing in step, and child codes
// without a frame are skipped.
constexpr u32 PLACE_TOP = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_Y;
constexpr u32 PLACE_FILL = FRAME_PLACE_TOP | FRAME_PLACE_FILL_X | FRAME_PLACE_CONSUME_Y;
// Each placed button takes its width off the right edge, so the next one lands to its left.
constexpr u32 PLACE_BUTTON = FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_X;
// The mark's text starts this far right of the mark and this far below its top.
constexpr float MARKED_TEXT_LEFT = 32;
constexpr float MARKED_TEXT_DOWN = 8;

}  // namespace

UiChDlgStack::UiChDlgStack(FrameId dialog, bool measure, float width, float height)
    : m_dialog(dialog), m_measure(measure), m_fontHeight(FrameGetFontHeight(dialog)), m_margins{0, 0, width, height} {}

FramePoint UiChDlgStack::Measure(FrameId child, float width) const {
    return FrameMeasure(child, {width, 0});
}

void UiChDlgStack::Add(u32 childCode, float width) {
    const FrameId child = FrameGetChild(m_dialog, childCode);
    if (!child)
        return;
    FrameMarginsParams params = {width > 0 ? (u32)FrameMarginsParams::INPUT_WIDTH_EXACT : 0u, width, 0};
    // With a width of 250 the child is measured at 250 and counts as exactly 250 wide; with 0 it
    // is measured against the full margin width and counts at its own size.
    if (m_measure) {
        const FramePoint size = Measure(child, width > 0 ? width : m_margins.right - m_margins.left);
        m_size.x = std::max(m_size.x, width > 0 ? width : size.x);
        m_size.y += size.y;
    } else {
        FramePlaceInMargins(child, PLACE_TOP, &m_margins, &params);
    }
}

void UiChDlgStack::AddFill(u32 childCode) {
    const FrameId child = FrameGetChild(m_dialog, childCode);
    if (!child)
        return;
    // Filling has no meaning while measuring, so the child counts at its measured size.
    if (m_measure)
        Add(childCode);
    else
        FramePlaceInMargins(child, PLACE_FILL, &m_margins, nullptr);
}

void UiChDlgStack::AddMarked(u32 markCode, u32 textCode) {
    const FrameId text = FrameGetChild(m_dialog, textCode);
    const FrameId mark = FrameGetChild(m_dialog, markCode);
    if (m_measure) {
        const FramePoint markSize = mark ? Measure(mark, 0) : FramePoint{0, 0};
        const FramePoint textSize =
            text ? Measure(text, m_margins.right - m_margins.left - MARKED_TEXT_LEFT) : FramePoint{0, 0};
        // A 24 x 24 mark beside a 200 x 20 text gives a width of 32 + 200 = 232 and a height of
        // max(24, 8 + 20) = 28.
        m_size.x = std::max({m_size.x, markSize.x, MARKED_TEXT_LEFT + textSize.x});
        m_size.y += std::max(markSize.y, MARKED_TEXT_DOWN + textSize.y);
        return;
    }
    // The text goes first and into a copy of the margins: placing the mark moves the top of
    // m_margins down, and the text has to start from the same top as the mark.
    if (text) {
        FrameRect shifted = m_margins;
        shifted.left += MARKED_TEXT_LEFT;
        FrameMarginsShrink(MARKED_TEXT_DOWN, FRAME_PLACE_TOP, &shifted);
        FramePlaceInMargins(text, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &shifted, nullptr);
    }
    if (mark)
        FramePlaceInMargins(mark, PLACE_TOP, &m_margins, nullptr);
}

void UiChDlgStack::Gap(float amount) {
    if (m_measure)
        m_size.y += amount;
    else
        FrameMarginsShrink(amount, FRAME_PLACE_TOP, &m_margins);
}

void UiChDlgStack::Buttons(u32 first, u32 second, float minWidth) {
    float taller = 0, widths = 0;
    for (const u32 code : {first, second}) {
        const FrameId button = FrameGetChild(m_dialog, code);
        if (!button)
            continue;
        if (m_measure) {
            const FramePoint size = Measure(button, minWidth);
            widths += std::max(size.x, minWidth);
            taller = std::max(taller, size.y);
            continue;
        }
        FrameMarginsParams params = {FrameMarginsParams::INPUT_WIDTH_MIN, minWidth, 0};
        FramePlaceInMargins(button, PLACE_BUTTON, &m_margins, &params);
        // The placing call hands the button's height back through params.
        taller = std::max(taller, params.height);
    }
    if (m_measure) {
        m_size.x = std::max(m_size.x, widths);
        m_size.y += taller;
    } else {
        // The buttons consumed only width, so the row's height is taken off the bottom here, once,
        // by the taller button.
        FrameMarginsShrink(taller, FRAME_PLACE_BOTTOM, &m_margins);
    }
}
