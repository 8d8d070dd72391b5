// The column layouts of the dialogs' lists and pages.
#include <algorithm>

#include "DlgLocal.h"

// Stacks frames downward in an area whose y grows upward. Each step measures a frame, places it
// with its top at m_top and lowers m_top by the height used, so frames must be added from top to
// bottom. The free functions handle a plain column; DlgStack also offers centred frames and
// two-part rows.
void DlgColumnPlace(const std::vector<FrameId>& frames, float width, float height) {
    DlgStack column(0, width, height, true);
    for (const FrameId frame : frames)
        column.Add(frame);
}

FramePoint DlgColumnMeasure(const std::vector<FrameId>& frames) {
    FramePoint size = {0, 0};
    for (const FrameId frame : frames) {
        const FramePoint frameSize = FrameMeasureUnbounded(frame);
        size.x = std::max(size.x, frameSize.x);
        size.y += frameSize.y;
    }
    return size;
}

void DlgStack::Put(FrameId frame, float x, float width, float height) {
    // With m_place false nothing is moved, but the callers still lower m_top, so the same calls
    // can measure a stack.
    if (m_place && frame)
        FramePlace(frame, {x, m_top - height}, {std::max(0.0f, width), height});
}

void DlgStack::Add(FrameId frame, float minHeight) {
    if (!frame)
        return;
    const float height = std::max(FrameMeasure(frame, {m_width, 0}).y, minHeight);
    Put(frame, m_left, m_width, height);
    m_top -= height;
}

void DlgStack::Centred(FrameId frame, float minWidth) {
    if (!frame)
        return;
    const FramePoint size = FrameMeasure(frame, {m_width, 0});
    const float width = std::min(std::max(size.x, minWidth), m_width);
    Put(frame, m_left + (m_width - width) / 2, width, size.y);
    m_top -= size.y;
}

void DlgStack::Row(FrameId left, FrameId right, float leftWidth, float gap) {
    leftWidth = std::min(leftWidth, m_width);
    // With m_width 300, leftWidth 100 and gap 10, the right frame gets 190.
    const float rightWidth = std::max(0.0f, m_width - leftWidth - gap);
    float height = 0;
    if (left)
        height = std::max(height, FrameMeasure(left, {leftWidth, 0}).y);
    if (right)
        height = std::max(height, FrameMeasure(right, {rightWidth, 0}).y);
    if (left)
        Put(left, m_left, leftWidth, height);
    if (right)
        Put(right, m_left + leftWidth + gap, rightWidth, height);
    m_top -= height;
}
