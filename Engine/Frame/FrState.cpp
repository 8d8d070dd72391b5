// The frame's state word and the walks up the tree that read it.
#include "FrLocal.h"

// Turns a state word back into the frame that embeds it, tells the frame's parts about changes,
// and answers questions that depend on the ancestors. A FrameState must live as Frame::state,
// because the offset arithmetic would otherwise yield a bogus frame pointer.
Frame* FrameState::GetFrame() const {
    return (Frame*)((u8*)this - LINK_OFFSET(Frame, state));
}

void FrameState::Change(u32 set, u32 clear, u32 toggle) {
    const u32 old = m_value;
    // Clear applies first, then set, then toggle: 6 with set 1, clear 2 and toggle 4 becomes 5,
    // then 1, and changed is 7.
    m_value = ((old & ~clear) | set) ^ toggle;
    const u32 changed = old ^ m_value;
    Frame* frame = GetFrame();
    frame->cache.OnState(frame, m_value, changed);
    frame->content.OnState(frame, m_value, changed);
    frame->gamepad.OnState(frame, m_value, changed);
    frame->key.OnState(frame, m_value, changed);
    frame->mouse.OnState(frame, m_value, changed);
    frame->textStyle.OnState(frame, m_value, changed);
    frame->touch.OnState(frame, m_value, changed);
}

void FrameState::ApplyCreateStyles(u32 styles) {
    if (styles & FRAME_STYLE_HIDDEN)
        m_value |= FRAME_STATE_HIDDEN;
    if (styles & FRAME_STYLE_DISABLED)
        m_value |= FRAME_STATE_DISABLED;
}

bool FrameState::IsVisibleInTree() const {
    for (const Frame* frame = GetFrame(); frame; frame = frame->Parent()) {
        if (frame->state.Test(FRAME_STATE_INVISIBLE_MASK))
            return false;
    }
    return true;
}

bool FrameState::IsEnabledInTree() const {
    for (const Frame* frame = GetFrame(); frame; frame = frame->Parent()) {
        if (frame->state.Test(FRAME_STATE_DISABLED))
            return false;
        // The top-level frame's own disabled bit counts, but those of its ancestors do not.
        if (frame->styles & FRAME_STYLE_TOP_LEVEL)
            break;
    }
    return true;
}

bool FrameStateVisibilityChanged(u32 newState, u32 changed) {
    const u32 oldState = newState ^ changed;
    return !(oldState & FRAME_STATE_INVISIBLE_MASK) != !(newState & FRAME_STATE_INVISIBLE_MASK);
}
