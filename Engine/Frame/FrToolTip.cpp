// Tool tips: a frame names the procedure that builds its tip; one tip shows
// at a time, for the frame the mouse module makes active, as the root's child
// FRAME_CHILD_TIP, placed next to its owner.
#include <cstring>
#include <new>

#include "FrTimerLocal.h"

// One allocation: these fields, then room for a copy of the create argument.
struct FrameToolTip {
    u32 styles = 0;
    FrameProc frameProc = nullptr;
    void* createParam = nullptr;
    u32 createBytes = 0;  // 0 when the caller's pointer is kept
    u32 placement = FRAME_TIP_DEFAULT_PLACEMENT;
    u32 anchor = FRAME_TIP_DEFAULT_ANCHOR;
    float offsetX = 0, offsetY = 0;
    FrameId ownerId = 0;
    TLink<FrameToolTip> link;  // every spec, so none is lost if a frame goes unannounced

    u8* Copy() { return (u8*)(this + 1); }
};

namespace {

constexpr u32 FRAME_CHILD_TIP = (u32)-1;

LIST_DECLARE(FrameToolTip, link) s_specs;
Frame* s_active;  // the frame whose tip shows or is due
FrameId s_activeId;

bool IsLive(FrameId id, const Frame* frame) {
    return id && FrameIdIsLive(id) && FrameFromId(id) == frame;
}

FrameId TipFrame() {
    return FrameGetChild(0, FRAME_CHILD_TIP);
}

void DestroyTipFrame() {
    if (const FrameId tipId = TipFrame())
        FrameDestroy(tipId);
}

void FreeSpec(FrameToolTip* spec) {
    spec->~FrameToolTip();
    MemFree(spec);
}

// Frames are meant to announce their end (FrToolTipOnDestroy); a spec or an
// active frame whose owner went away unannounced is dropped here.
void Sweep() {
    if (s_active && !IsLive(s_activeId, s_active)) {
        s_active = nullptr;
        s_activeId = 0;
        DestroyTipFrame();
    }
    for (FrameToolTip* spec = s_specs.Head(); spec;) {
        FrameToolTip* next = s_specs.Next(spec);
        if (!FrameIdIsLive(spec->ownerId) || FrameFromId(spec->ownerId)->toolTip != spec)
            FreeSpec(spec);
        spec = next;
    }
}

// A spec with room for bytes; the old block, if replaced, is left to the
// caller to free once its create argument is no longer needed.
FrameToolTip* Reserve(Frame* frame, u32 bytes, FrameToolTip** replaced) {
    FrameToolTip* old = frame->toolTip;
    *replaced = nullptr;
    if (old && old->createBytes >= bytes)
        return old;
    Sweep();
    FrameToolTip* spec = new (MEMALLOC(sizeof(FrameToolTip) + bytes, 0)) FrameToolTip;
    if (old) {
        spec->placement = old->placement;
        spec->anchor = old->anchor;
        spec->offsetX = old->offsetX;
        spec->offsetY = old->offsetY;
    }
    spec->ownerId = frame->Id();
    s_specs.Link(spec);
    frame->toolTip = spec;
    // Out of the sweep's sight until the caller frees it.
    if (old)
        s_specs.Unlink(old);
    *replaced = old;
    return spec;
}

void Place(Frame* owner) {
    const FrameId tipId = TipFrame();
    if (!tipId)
        return;
    ASSERTMSG(owner == s_active, "this == s_active");
    ASSERTMSG(owner->toolTip, "m_tip");
    const FramePoint size = FrameMeasureUnbounded(tipId);
    // Measuring runs the tip's procedures; they may have ended either frame.
    if (!FrameIdIsLive(tipId) || !IsLive(s_activeId, owner) || !owner->toolTip)
        return;
    const FrameToolTip& spec = *owner->toolTip;
    const FrameRect r = owner->rect.frameRect;
    float x = (spec.placement & FRAME_TIP_LEFT)    ? r.left
              : (spec.placement & FRAME_TIP_RIGHT) ? r.right
                                                   : (r.left + r.right) / 2;
    float y = (spec.placement & FRAME_TIP_BOTTOM) ? r.bottom
              : (spec.placement & FRAME_TIP_TOP)  ? r.top
                                                  : (r.bottom + r.top) / 2;
    x -= (spec.anchor & FRAME_TIP_LEFT) ? 0 : (spec.anchor & FRAME_TIP_RIGHT) ? size.x : size.x / 2;
    y -= (spec.anchor & FRAME_TIP_BOTTOM) ? 0 : (spec.anchor & FRAME_TIP_TOP) ? size.y : size.y / 2;
    FrameMove(tipId, {x + spec.offsetX, y + spec.offsetY});
}

void Show() {
    Frame* owner = s_active;
    const FrameToolTip* spec = owner->toolTip;
    if (!spec || !spec->frameProc)
        return;
    u32 cancel = 0;
    const FrameMsgTipShow msg = {s_activeId, spec->frameProc, spec->createParam, &cancel};
    FrameBroadcast(FRAME_MSG_TIP_SHOW, &msg, nullptr);
    if (cancel)
        return;
    // The receivers may have changed the tip or ended its owner.
    if (owner != s_active || !IsLive(s_activeId, owner) || !(spec = owner->toolTip) || !spec->frameProc ||
        TipFrame())
        return;
    const FrameId tipId = FrameCreate(0, spec->styles | FRAME_STYLE_POPUP, FRAME_CHILD_TIP, spec->frameProc,
                                      spec->createParam, nullptr);
    ASSERTMSG(tipId, "frame");
    if (!FrameIdIsLive(tipId) || owner != s_active || !IsLive(s_activeId, owner))
        return;
    // The tip never takes the mouse.
    FrameFromId(tipId)->mouse.m_flags = 0;
    Place(owner);
}

// The frame's tip changed: an active one shows again.
void Reshow(Frame* frame) {
    if (frame != s_active || !IsLive(s_activeId, frame))
        return;
    DestroyTipFrame();
    if (frame == s_active && IsLive(s_activeId, frame))
        Show();
}

}  // namespace

void FrameSetTip(FrameId frameId, u32 styles, FrameProc frameProc, void* createParam, u32 createBytes) {
    ASSERTMSG(frameProc, "frameProc");
    ASSERTMSG(!createBytes || createParam, "!createBytes || createParam");
    Frame* frame = FrameFromId(frameId);
    FrameToolTip* replaced;
    FrameToolTip* spec = Reserve(frame, createBytes, &replaced);
    spec->styles = styles;
    spec->frameProc = frameProc;
    spec->createBytes = createBytes;
    if (createBytes) {
        // The argument may be the old copy itself.
        std::memmove(spec->Copy(), createParam, createBytes);
        spec->createParam = spec->Copy();
    } else {
        spec->createParam = createParam;
    }
    // A showing tip frame may still point into the old block.
    const bool active = frame == s_active && IsLive(s_activeId, frame);
    if (active)
        DestroyTipFrame();
    if (replaced)
        FreeSpec(replaced);
    if (active && frame == s_active && IsLive(s_activeId, frame))
        Show();
}

void FrameSetTipPlacement(FrameId frameId, u32 placementFlags, u32 anchorFlags, FramePoint offset) {
    Frame* frame = FrameFromId(frameId);
    FrameToolTip* replaced;
    FrameToolTip* spec = Reserve(frame, 0, &replaced);
    ASSERTMSG(!replaced, "!replaced");
    spec->placement = placementFlags;
    spec->anchor = anchorFlags;
    spec->offsetX = offset.x;
    spec->offsetY = offset.y;
    Reshow(frame);
}

bool FrameHasTip(FrameId frameId) {
    const FrameToolTip* spec = FrameFromId(frameId)->toolTip;
    return spec && spec->frameProc;
}

void FrameRemoveTip(FrameId frameId) {
    Frame* frame = FrameFromId(frameId);
    FrameToolTip* spec = frame->toolTip;
    if (!spec)
        return;
    spec->styles = 0;
    spec->frameProc = nullptr;
    spec->createParam = nullptr;
    spec->createBytes = 0;
    if (frame == s_active && IsLive(s_activeId, frame))
        DestroyTipFrame();
}

void FrToolTipSetActive(Frame* frame) {
    Sweep();
    if (frame == s_active)
        return;
    const FrameId tipId = TipFrame();
    // The mouse moved onto the tip itself: keep it.
    if (tipId && frame && FrameIsAncestor(tipId, frame->Id()))
        return;
    if (tipId)
        FrameDestroy(tipId);
    s_active = frame;
    s_activeId = frame ? frame->Id() : 0;
    if (!frame)
        return;
    ASSERTMSG(FrameIdIsLive(s_activeId), "CMsg::Validate(id)");
    Show();
}

void FrToolTipOnDestroy(Frame* frame) {
    if (frame == s_active) {
        s_active = nullptr;
        s_activeId = 0;
        DestroyTipFrame();
    }
    if (FrameToolTip* spec = frame->toolTip) {
        frame->toolTip = nullptr;
        FreeSpec(spec);
    }
}
