// The frame hit tests: the draw list walked from the topmost frame down; a
// modal frame hides everything below it from the pointer.
#include <cfloat>

#include "FrLocal.h"

namespace {

// The classes answer hit-test messages and may reshape the tree meanwhile,
// so the walk goes over the ids of a copy of the draw list.
void TopDownIds(TGrowArray<FrameId>* ids) {
    u32 count;
    Frame** list = FrameGetDrawList(&count);
    ids->SetCount(0);
    for (u32 i = count; i--;)
        ids->Add(list[i]->Id());
}

bool HasAll(u32 flags, u32 mask) {
    return (flags & mask) == mask;
}

bool Contains(const FrameRect& outer, const FrameRect& inner) {
    return outer.left <= inner.left && outer.bottom <= inner.bottom && outer.right >= inner.right &&
           outer.top >= inner.top;
}

}  // namespace

Frame* FrameHitTest(FramePoint point, u32 mouseMask, i32* element) {
    ASSERTMSG(element, "element");
    *element = 0;
    TGrowArray<FrameId> ids;
    TopDownIds(&ids);
    for (FrameId id : ids) {
        if (!FrameIdIsLive(id))
            continue;
        Frame* frame = FrameFromId(id);
        if (HasAll(frame->mouse.m_flags, mouseMask)) {
            const i32 hit = frame->rect.HitTest(point);
            if (hit && FrameIdIsLive(id)) {
                *element = hit;
                return frame;
            }
            if (!FrameIdIsLive(id))
                continue;
        }
        if (frame->styles & FRAME_STYLE_MODAL)
            break;
    }
    return nullptr;
}

Frame* FrameHitTestTouch(FramePoint point, u32 touchMask, u32 mouseMask, i32* element) {
    ASSERTMSG(element, "element");
    *element = 0;
    TGrowArray<FrameId> ids;
    TopDownIds(&ids);
    for (FrameId id : ids) {
        if (!FrameIdIsLive(id))
            continue;
        Frame* frame = FrameFromId(id);
        i32 hit = 0;
        if (mouseMask && HasAll(frame->mouse.m_flags, mouseMask))
            hit = frame->rect.HitTest(point);
        if (!FrameIdIsLive(id))
            continue;
        if (!hit && HasAll(frame->touch.m_flags, touchMask))
            hit = frame->rect.HitTest(point);
        if (!FrameIdIsLive(id))
            continue;
        if (hit) {
            *element = hit;
            return frame;
        }
        if (frame->styles & FRAME_STYLE_MODAL)
            break;
    }
    return nullptr;
}

Frame* FrameHitTestNear(FramePoint point, float radius, u32 mouseMask, i32* element) {
    ASSERTMSG(element, "element");
    *element = 0;
    TGrowArray<FrameId> ids;
    TopDownIds(&ids);
    FrameId best = 0;
    float bestDistance = FLT_MAX;
    for (FrameId id : ids) {
        if (!FrameIdIsLive(id))
            continue;
        Frame* frame = FrameFromId(id);
        // Walking down, every frame lies below the best one; a container does
        // not take the hit from its own contents.
        const bool container =
            best && FrameIdIsLive(best) && Contains(frame->rect.clientRect, FrameFromId(best)->rect.clientRect);
        if (!container && HasAll(frame->mouse.m_flags, mouseMask)) {
            float distance = 100000;
            const i32 hit = frame->rect.HitTestNear(point, radius * radius, &distance);
            if (!FrameIdIsLive(id))
                continue;
            if (hit && distance < bestDistance) {
                best = id;
                bestDistance = distance;
                *element = hit;
            }
        }
        if (frame->styles & FRAME_STYLE_MODAL)
            break;
    }
    if (!best || !FrameIdIsLive(best)) {
        *element = 0;
        return nullptr;
    }
    return FrameFromId(best);
}
