// Small controls: the lit or dark bullet, the button that hides the interface
// for screenshots after a countdown, the panel that fades in under the
// pointer, and the plus and minus button that opens a group.
#include "Engine/Controls/CtlImg.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiMath.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 EXPAND_IMAGE_FLAGS = 26;

// --- bullet ---

constexpr u32 BULLET_SIZE = 13;
HFrameImageList s_bulletImageList;

// --- plus and minus ---

constexpr u32 EXPAND_SIZE = 16;
HFrameImageList s_expandImageList;

HFrameImageList MakeImageList(u32 format, u32 flags, u32 cellSize, u32 artWidth, u32 artHeight, u32 art, u32 count) {
    const u32 cell[2] = {cellSize, cellSize};
    const u32 dims[2] = {artWidth, artHeight};
    return FrameImageListCreateFromArt(format, ART_BLEND, flags, cell, dims, UiCtlArtName(art).name, count);
}

// --- hide-UI button ---

constexpr i32 TIMER_COUNTDOWN_DELAY = 1;
constexpr float COUNTDOWN_DELAY_SECONDS = 1;
constexpr i32 COUNTDOWN_SECONDS = 10;
constexpr u32 INPUT_EVENTS[] = {EVENT_MOUSE_MOVE, EVENT_BUTTON_DOWN, EVENT_KEY_DOWN, EVENT_PAD_BUTTON_DOWN,
                                EVENT_PAD_AXIS};
constexpr i32 INPUT_PRIORITY = 1;

void UiCtlHideUiOnInput(const EventInfo* info, const void* data);

class HideUi : public CtlInstance {
public:
    ~HideUi() override {
        ShowInterface();
        Listen(false);
        ASSERTMSG(s_instance == this, "s_instance == this");
        s_instance = nullptr;
    }
    void OnCreate(const FrameMsgCreate*) {
        if (s_instance)
            FrameDestroy(s_instance->frameId);
        s_instance = this;
        SetLabel(false);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) {
        switch (hdr->msgId) {
            case FRAME_MSG_NOTIFY_SELF: {
                const u32 code = ((const FrameMsgNotify*)msg)->code;
                if (code == CTL_BTN_NOTIFY_CHECKED)
                    OnChecked();
                else if (code == CTL_BTN_NOTIFY_UNCHECKED)
                    OnUnchecked();
                break;
            }
            case FRAME_MSG_TIMER:
                ASSERTMSG(((const FrameMsgTimer*)msg)->code == TIMER_COUNTDOWN_DELAY,
                          "msg.code == TIMER_COUNTDOWN_DELAY");
                if (CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId))
                    StartCountdown();
                break;
            case FRAME_MSG_TICK:
                OnTick(((const FrameMsgTick*)msg)->smoothed);
                break;
            default:
                break;
        }
    }
    void OnChecked() {
        Listen(true);
        RestartDelay();
    }
    void OnUnchecked() {
        StopCountdown();
        FrameKillTimer(frameId, TIMER_COUNTDOWN_DELAY);
        Listen(false);
        // Unchecked from code while hidden: nothing else would bring it back.
        ShowInterface();
    }
    void OnInput() {
        StopCountdown();
        ShowInterface();
        RestartDelay();
    }

    static HideUi* s_instance;

private:
    void SetLabel(bool withTime) {
        CodedString label = TextFromId(UI_CTL_TEXT_HIDE_UI);
        if (withTime) {
            label = TextConcat(label, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, u" ", TEXT_PARAM_END));
            label = TextConcat(label, SecondsCounterFormat(m_countdown));
        }
        CtlBtnSetText(frameId, label);
    }
    // Checked twice must not register twice: one removal would leave a handler
    // behind that outlives the button.
    void Listen(bool on) {
        if (on == m_listening)
            return;
        m_listening = on;
        for (u32 id : INPUT_EVENTS) {
            if (on)
                EventRegisterHandler(id, UiCtlHideUiOnInput, INPUT_PRIORITY);
            else
                EventUnregisterHandler(id, UiCtlHideUiOnInput);
        }
    }
    void RestartDelay() {
        FrameKillTimer(frameId, TIMER_COUNTDOWN_DELAY);
        FrameSetTimer(frameId, TIMER_COUNTDOWN_DELAY, COUNTDOWN_DELAY_SECONDS);
    }
    void StartCountdown() {
        SecondsCounterSet(&m_countdown, -COUNTDOWN_SECONDS);
        SetLabel(true);
        FrameRegisterMessage(frameId, FRAME_MSG_TICK);
    }
    void StopCountdown() {
        FrameUnregisterMessage(frameId, FRAME_MSG_TICK);
        SetLabel(false);
    }
    void OnTick(float elapsed) {
        u32 crossed = 0;
        SecondsCounterAdvance(&m_countdown, elapsed, &crossed);
        if (crossed)
            SetLabel(true);
        if (SecondsCounterGet(m_countdown) < 0)
            return;
        StopCountdown();
        if (m_shown) {
            m_shown = false;
            FrameShowHideable(false);
            FrameShowCursor(false);
        }
    }
    void ShowInterface() {
        if (m_shown)
            return;
        m_shown = true;
        FrameShowHideable(true);
        FrameShowCursor(true);
    }

    SecondsCounter m_countdown = {0};
    bool m_shown = true;
    bool m_listening = false;
};

HideUi* HideUi::s_instance;

void UiCtlHideUiOnInput(const EventInfo*, const void*) {
    HideUi* ptr = HideUi::s_instance;
    ASSERTMSG(ptr, "ptr");
    ptr->OnInput();
}

// --- fade panel ---

constexpr float FADE_DIM = 0.7f, FADE_FULL = 1.0f, FADE_SECONDS = 0.2f;

class FadePanel : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) {
        FrameSetOpacity(frameId, FADE_DIM);
        FrameRegisterMessage(frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_MOUSE_FOCUS_CHANGED)
            return;
        const auto& changed = *(const FrameMsgMouseFocusChanged*)msg;
        const bool inNew = FrameIsAncestor(frameId, changed.newFocus);
        const bool inOld = FrameIsAncestor(frameId, changed.oldFocus);
        if (inNew == inOld)
            return;
        if (inNew)
            FrameAnimateOpacity(frameId, FADE_DIM, FADE_FULL, FADE_SECONDS, 0);
        else
            FrameAnimateOpacity(frameId, FADE_FULL, FADE_DIM, FADE_SECONDS, 0);
    }
};

}  // namespace

int UiCtlBulletProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlImageListProc;
            return 1;
        case FRAME_MSG_CLASS_INIT:
            ASSERTMSG(!s_bulletImageList, "!s_bulletImageList");
            s_bulletImageList = MakeImageList(GR_FORMAT_ARGB4444, IMAGE_FLAGS, BULLET_SIZE, 32, 16, UI_CTL_ART_BULLET_LIGHTS,
                                              2);
            return 1;
        case FRAME_MSG_CLASS_TERM:
            if (s_bulletImageList)
                HandleClose(s_bulletImageList);
            s_bulletImageList = nullptr;
            return 1;
        case FRAME_MSG_CREATED: {
            const CtlImageListImage image = {s_bulletImageList, UI_BULLET_IMAGE_LIT};
            CtlSendData<CTL_IMAGELIST_MSG_SET_IMAGE>(frameId, &image);
            break;
        }
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {0, 0, 2, 0};
            return 1;
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            if (const auto& measure = *(const FrameMsgMeasure*)msg; measure.out)
                *measure.out = {10, 10};
            return result;
        }
        case UI_BULLET_MSG_SET_LIT:
            CtlSendValue<CTL_IMAGELIST_MSG_SET_INDEX>(frameId, msg ? UI_BULLET_IMAGE_LIT : UI_BULLET_IMAGE_DARK);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlHideUiProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= CTL_BTN_STYLE_CHECKBOX;
            *create.baseProc = &UiCtlBtnProc;
            return 1;
        }
        case UI_HIDE_UI_MSG_SET_ACTIVE: {
            // The same number is the button's own: it sets the state without a
            // notification.
            const bool active = msg != nullptr;
            FrameDefProc(hdr, msg, out);
            HideUi* hide = CtlInstanceGet<HideUi>(hdr);
            if (active)
                hide->OnChecked();
            else
                hide->OnUnchecked();
            return 1;
        }
        default:
            break;
    }
    return CtlInstanceProc<HideUi>(hdr, msg, out);
}

int UiCtlFadePanelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<FadePanel>(hdr, msg, out);
}

u32 UiCtlBtnExpandImage(bool open, bool mouseOver) {
    return (open ? 2 : 0) + (mouseOver ? 1 : 0);
}

int UiCtlBtnExpandProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_CLICK_ON_PRESS;
            *create.baseProc = &UiCtlBtnProc;
            return 1;
        }
        case FRAME_MSG_CLASS_INIT:
            ASSERTMSG(!s_expandImageList, "!s_imageList");
            s_expandImageList = MakeImageList(GR_FORMAT_ARGB8888, EXPAND_IMAGE_FLAGS, EXPAND_SIZE, 32, 32,
                                              UI_CTL_ART_EXPAND, 4);
            return 1;
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(s_expandImageList, "s_imageList");
            HandleClose(s_expandImageList);
            s_expandImageList = nullptr;
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            if (element.element == CTL_BTN_ELEMENT_BACKGROUND && s_expandImageList) {
                const FrameRect rect = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
                const bool open = CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) != 0;
                FrameContentAddImage(frameId, rect, s_expandImageList,
                                     UiCtlBtnExpandImage(open, FrameIsMouseOver(frameId)), element.layer, nullptr);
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
