// The layout queue, the once-per-frame layout pass and the screen size in UI
// units.
#include <algorithm>

#include "FrLocal.h"
#include "FrRectLocal.h"

namespace {

// A small screen still gets at least this many units before the text-size scale.
constexpr float MIN_ROOT_WIDTH = 792;
constexpr float MIN_ROOT_HEIGHT = 536;
// Screens with a smaller diagonal get slightly smaller text.
constexpr u64 SMALL_DIAGONAL_SQUARED = 1280ull * 1280ull;

LIST_DECLARE(CRect, link) s_layoutQueue;
FramePoint s_rootDims = {1024, 768};
float s_pixelSize = 1;
u32 s_screenDims[2];

}  // namespace

FramePoint FrRootDims() {
    return s_rootDims;
}

float FrameGetPixelSize() {
    return s_pixelSize;
}

void CRect::Queue() {
    s_layoutQueue.Link(this, LIST_LINK_BEFORE, nullptr);
}

void FrameLayoutPass() {
    while (CRect* rect = s_layoutQueue.Head()) {
        s_layoutQueue.Unlink(rect);
        Frame* frame = rect->GetFrame();
        // The parent's own layout queues its children again.
        Frame* parent = frame->Parent();
        if (parent && !parent->state.Test(FRAME_STATE_LAID_OUT))
            continue;
        const FrameId id = frame->Id();
        FrameRect next;
        if (!rect->ComputeRect(&next) || !rect->SetRect(next))
            continue;
        const FrameRect& client = rect->clientRect;
        frame->layout.Place(frame, {client.right - client.left, client.top - client.bottom});
        if (FrameIdIsLive(id))
            frame->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    }
}

void FrameRelayoutAll() {
    FrameGetRoot()->rect.RelayoutTree();
}

void FrameSetScreenSize(const u32 screenPixels[2], float uiScale) {
    ASSERTMSG(screenPixels, "screenPixels");
    const u32 w = screenPixels[0];
    const u32 h = screenPixels[1];
    FrameSetFontAutoScale(uiScale < 1 ? 1 : uiScale);
    FramePoint root = {(float)w, (float)h};
    float f = FrameGetFontScale();
    if ((float)w < MIN_ROOT_WIDTH || (float)h < MIN_ROOT_HEIGHT) {
        const float m = std::min((float)h / MIN_ROOT_HEIGHT, (float)w / MIN_ROOT_WIDTH);
        if (m > 0)
            root = {root.x / m, root.y / m};
    } else if ((u64)w * w + (u64)h * h < SMALL_DIAGONAL_SQUARED) {
        f *= 0.9f;
    }
    s_pixelSize = 1 / f;
    s_rootDims = {root.x * s_pixelSize, root.y * s_pixelSize};
    if (w != s_screenDims[0] || h != s_screenDims[1]) {
        s_screenDims[0] = w;
        s_screenDims[1] = h;
        FrameBroadcast(FRAME_MSG_SCREEN_CHANGED, nullptr, nullptr);
    }
}
