// The pointer of the UI tests, moved as the player would: onto the middle of
// a frame (the hover target, whose tip shows) or off every frame.
#pragma once

#include "FrInputFixture.h"

namespace uictltest {

inline void PointAt(FrameId id) {
    FramePoint point = {0.999f, 0.999f};
    if (id) {
        const FrameRect r = FrameGetVisibleRect(id);
        point = {(r.left + r.right) / 2 / frtest::ROOT_W, (r.bottom + r.top) / 2 / frtest::ROOT_H};
    }
    FrameMouseMove(point);
    FrameMouseUpdate();
}

}  // namespace uictltest
