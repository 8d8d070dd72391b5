// Where a requested window rectangle lands on its monitor.
#include "GrWindowInt.h"

namespace {

i32 Width(const OsRect& r) {
    return r.right - r.left;
}

i32 Height(const OsRect& r) {
    return r.bottom - r.top;
}

i32 Clamp(i32 v, i32 low, i32 high) {
    return v < low ? low : v > high ? high : v;
}

}  // namespace

OsRect GrWindowFitRect(const GrWindowAreas& areas, u32 frameStyle, i32 insetTop, const OsRect& requested,
                       bool restyle) {
    if (frameStyle == WIN_FRAME_BORDERLESS_WORK_AREA)
        return areas.work;
    if (frameStyle == WIN_FRAME_BORDERLESS_MONITOR)
        return areas.monitor;

    const OsRect& work = areas.work;
    const i32 t = insetTop;
    const i32 widest = Width(work) > Width(areas.systemWork) ? Width(work) : Width(areas.systemWork);
    const i32 width = Width(requested) < widest ? Width(requested) : widest;
    const i32 height = Height(requested) < Height(work) - t ? Height(requested) : Height(work) - t;
    i32 x = requested.left;
    i32 y = requested.top;
    if (restyle) {
        x = work.left;
        y = work.top + t;
    } else if (areas.hasMonitor) {
        // The title bar stays reachable: at least t pixels of the window on the work area.
        x = Clamp(x, work.left + t - width, work.right - t);
        y = Clamp(y, work.top + t, work.bottom);
    }
    return {x, y, x + width, y + height};
}
