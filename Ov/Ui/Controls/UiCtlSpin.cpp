// The spin buttons: a pair of small arrow buttons in the scroll bar's art
// that step a number their parent keeps.
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDef.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {
// Its own names: the module is built in batches of sources.
namespace uictlspin {

constexpr u32 ARROW_SIZE = 16;
// The scroll arrows' cells: back (up or left), forward, each pressed.
constexpr u32 ARROW_IMAGES = 4;
constexpr u32 ARROW_STYLES = CTL_BTN_STYLE_CLICK_ON_PRESS;

HFrameImageList s_arrows[2];  // vertical, horizontal

// The arrow a button draws: its image by direction and pressed state.
u32 ArrowImage(u32 code, bool pressed) {
    const u32 forward = code == UI_SPIN_CHILD_DOWN ? 1 : 0;
    return forward + (pressed ? 2 : 0);
}

int ArrowProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= ARROW_STYLES;
            *create.baseProc = &CtlBtnProc;
            return 1;
        }
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            if (element.element != CTL_BTN_ELEMENT_BACKGROUND)
                return 1;
            const FrameId spin = FrameGetParent(frameId);
            const HFrameImageList list = s_arrows[FrameTestStyles(spin, UI_SPIN_STYLE_VERTICAL) ? 0 : 1];
            if (list) {
                const bool pressed = CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId) != 0;
                const u32 image = ArrowImage(FrameGetChildCode(frameId), pressed);
                FrameContentAddImage(frameId, ElementRect(element), list, image, element.layer, nullptr);
            }
            return 1;
        }
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {0, 0, 0, 0};
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

class Spin : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        FrameCreate(m_frameId, 0, UI_SPIN_CHILD_DOWN, ArrowProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0, UI_SPIN_CHILD_UP, ArrowProc, nullptr, nullptr);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->code != CTL_BTN_NOTIFY_ACTIVATED)
            return;
        const u32 notify = msg->controlId == UI_SPIN_CHILD_UP ? UI_SPIN_NOTIFY_UP : UI_SPIN_NOTIFY_DOWN;
        FrameNotifyParent(m_frameId, notify, 0, nullptr);
    }
    void OnFrameEnable(bool enabled) override {
        for (u32 code : {UI_SPIN_CHILD_DOWN, UI_SPIN_CHILD_UP})
            FrameEnable(FrameGetChild(m_frameId, code), enabled);
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        *msg->out = Vertical() ? FramePoint{ARROW_SIZE, 2 * ARROW_SIZE} : FramePoint{2 * ARROW_SIZE, ARROW_SIZE};
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        // Two equal halves: up over down, or down left of up.
        const FrameId down = FrameGetChild(m_frameId, UI_SPIN_CHILD_DOWN);
        const FrameId up = FrameGetChild(m_frameId, UI_SPIN_CHILD_UP);
        const float w = msg->clientWidth, h = msg->clientHeight;
        if (Vertical()) {
            FramePlace(down, {0, 0}, {w, h / 2});
            FramePlace(up, {0, h / 2}, {w, h - h / 2});
        } else {
            FramePlace(down, {0, 0}, {w / 2, h});
            FramePlace(up, {w / 2, 0}, {w - w / 2, h});
        }
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId != UI_SPIN_MSG_SET_RANGE)
            return false;
        if (msg)
            m_range = *(const UiCtlSpinRange*)msg;
        *result = 1;
        return true;
    }

private:
    bool Vertical() const { return FrameTestStyles(m_frameId, UI_SPIN_STYLE_VERTICAL) != 0; }

    UiCtlSpinRange m_range = {0, 1};
};

}  // namespace uictlspin
}  // namespace

int UiCtlSpinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            const u32 cell[2] = {uictlspin::ARROW_SIZE, uictlspin::ARROW_SIZE};
            const u32 art[2] = {4 * uictlspin::ARROW_SIZE, uictlspin::ARROW_SIZE};
            const u32 files[2] = {UI_CTL_ART_SCROLL_ARROWS_V, UI_CTL_ART_SCROLL_ARROWS_H};
            for (u32 i = 0; i < 2; ++i) {
                if (!uictlspin::s_arrows[i])
                    uictlspin::s_arrows[i] =
                        FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                    UiCtlArtName(files[i]).name, uictlspin::ARROW_IMAGES);
            }
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            for (HFrameImageList& list : uictlspin::s_arrows) {
                if (list)
                    HandleClose(list);
                list = nullptr;
            }
            return 1;
        default:
            return UiCtlInstanceProc<uictlspin::Spin>(hdr, msg, out);
    }
}
