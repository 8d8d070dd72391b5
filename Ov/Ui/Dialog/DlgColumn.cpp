// The column layout of the dialogs' lists.
#include <algorithm>

#include "DlgLocal.h"

void DlgColumnPlace(const std::vector<FrameId>& frames, float width, float height) {
    float top = height;
    for (const FrameId frame : frames) {
        const float frameHeight = FrameMeasure(frame, {width, 0}).y;
        FramePlace(frame, {0, top - frameHeight}, {width, frameHeight});
        top -= frameHeight;
    }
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
