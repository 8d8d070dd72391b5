// Frame-system messages handed to a frame's classes as the frame system
// would hand them: FrameSendMessage carries only control messages. The
// frame takes UiFrameDeliverProc as a class on top first.
#pragma once

#include "Engine/Frame/FrameMsg.h"

constexpr u32 UI_TEST_DELIVER = 0x7000;

struct UiTestDelivery {
    u32 msgId;
    const void* msg;
    void* out;
};

inline int UiFrameDeliverProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != UI_TEST_DELIVER)
        return FrameDefProc(hdr, msg, out);
    const auto* delivery = (const UiTestDelivery*)msg;
    FrameMsgHdr inner = *hdr;
    inner.msgId = delivery->msgId;
    return FrameDefProc(&inner, delivery->msg, delivery->out);
}

inline int UiFrameDeliver(FrameId frameId, u32 msgId, const void* msg, void* out) {
    const UiTestDelivery delivery{msgId, msg, out};
    return FrameSendMessage(frameId, UI_TEST_DELIVER, &delivery, nullptr);
}
