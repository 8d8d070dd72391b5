// Controls under a parent that logs their notifications, with the pointer
// and the clock driven end to end: mouse records through the input pump,
// and ticks and frames (timers, layout, drawing) through the event context.
#pragma once

#include <string>
#include <vector>

#include "CtlFixture.h"
#include "Fakes/FakeGrScene.h"

namespace ctltest {

// Logs "notify <code> <param>" for every control notification.
inline int NotifyLogProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        InputLog().push_back("notify " + W(notify.code) + " " + std::to_string((i32)notify.notifyParam));
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlPointerTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        if (HasFatalFailure())
            return;
        FakeGrSceneReset();
        m_parent = MakeAt(&NotifyLogProc, 0, {0, 0, frtest::ROOT_W, frtest::ROOT_H});
        // The input state outlives a test: a move to where the pointer
        // already is would be dropped.
        PointerMove(1000, 700);
        Take();
    }
    void TearDown() override {
        ReleaseButtons();
        CtlTest::TearDown();
    }

    static void PointerMove(float x, float y) { Input({OS_MSG_MOUSE_MOVE, Cx(x), Cy(y), 0, 0, nullptr}); }
    static void PointerDown(float x, float y, u32 dbl = 0) {
        Input({OS_MSG_BUTTON_DOWN, Cx(x), Cy(y), OS_BUTTON_LEFT, dbl, nullptr});
    }
    static void PointerUp(float x, float y) { Input({OS_MSG_BUTTON_UP, Cx(x), Cy(y), OS_BUTTON_LEFT, 0, nullptr}); }

    // A control under the parent with hand-set rectangles, out of the layout
    // queue, drawn once; what the test had logged so far is dropped.
    FrameId MakeControl(FrameProc proc, u32 styles, void* createParam, FrameRect rect, FrameProc skin = nullptr) {
        const FrameId id = FrameCreate(m_parent, styles, 1, proc, createParam, nullptr);
        if (skin)
            FrameSubclass(id, skin, 0);
        Frame* frame = FrameFromId(id);
        frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = rect;
        frame->rect.link.Unlink();
        Step(m_drawStepMs);
        Take();
        return id;
    }
    // The models of one content layer.
    static std::vector<HGrModel> Layer(FrameId id, u32 layer) {
        const CContent& content = FrameFromId(id)->content;
        std::vector<HGrModel> out;
        if (layer < content.layers.Count())
            out.assign(content.layers[layer].begin(), content.layers[layer].end());
        return out;
    }

    // One step of the clock: a tick (the per-frame broadcast), then a frame
    // (timers, layout, drawing).
    void Step(u32 ms) {
        ExeTimeTestStep(ms);
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, m_frameData);
    }

    FrameId m_parent = 0;
    u32 m_drawStepMs = 16;
    u8 m_frameData[8] = {};
};

}  // namespace ctltest
