// Push buttons, check boxes and radio buttons: state, clicks, keys and text.
#include "Engine/Controls/CtlBtn.h"

#include "CtlBtnInt.h"
#include "CtlObj.h"
#include "Engine/Frame/Frame.h"

namespace {

constexpr u32 BLINK_TIMER = 0;
constexpr u32 KEY_ESCAPE = 9;
constexpr u32 KEY_TAB = 22;
constexpr u32 KEY_ENTER = 20;
constexpr u32 KEY_SPACE = 21;
constexpr u32 KEY_PAD_ENTER = 105;
// Without the priority flag the focus frame gets the key first, so Space still types into a
// focused edit field, for example.
constexpr u32 KEY_MODE_FOCUS_FIRST = 0;
constexpr u32 KEY_MODE_MNEMONIC = FRAME_KEY_PRIORITY | FRAME_KEY_ALT;

struct StyleKey {
    u32 style;
    u32 key;
    u32 mode;
};

// A style may have several rows and each one is registered: CTL_BTN_STYLE_ENTER alone gives Enter
// and keypad Enter ahead of the focus frame, and Space after it.
const StyleKey STYLE_KEYS[] = {
    {CTL_BTN_STYLE_ESCAPE, KEY_ESCAPE, FRAME_KEY_PRIORITY},
    {CTL_BTN_STYLE_ENTER, KEY_ENTER, FRAME_KEY_PRIORITY},
    {CTL_BTN_STYLE_ENTER, KEY_PAD_ENTER, FRAME_KEY_PRIORITY},
    {CTL_BTN_STYLE_ENTER, KEY_SPACE, KEY_MODE_FOCUS_FIRST},
    {CTL_BTN_STYLE_KEYS, KEY_ENTER, KEY_MODE_FOCUS_FIRST},
    {CTL_BTN_STYLE_KEYS, KEY_PAD_ENTER, KEY_MODE_FOCUS_FIRST},
    {CTL_BTN_STYLE_KEYS, KEY_SPACE, KEY_MODE_FOCUS_FIRST},
};

// The key is registered twice: plain, for when the focus frame leaves it unused, and with Alt,
// ahead of the focus frame. A key of 0 means that the text has no mnemonic.
void RegisterMnemonic(FrameId frameId, const CtlBtn& btn) {
    if (const u32 key = CtlMnemonicKey(btn.text.Decoded())) {
        FrameRegisterKey(frameId, key, KEY_MODE_FOCUS_FIRST);
        FrameRegisterKey(frameId, key, KEY_MODE_MNEMONIC);
    }
}

// Finds the key from the text the button holds now, so it has to run before that text is replaced;
// afterwards the old key could no longer be found and would stay registered.
void UnregisterMnemonic(FrameId frameId, const CtlBtn& btn) {
    if (const u32 key = CtlMnemonicKey(btn.text.Decoded())) {
        FrameUnregisterKey(frameId, key, KEY_MODE_FOCUS_FIRST);
        FrameUnregisterKey(frameId, key, KEY_MODE_MNEMONIC);
    }
}

void TextChanged(FrameId frameId) {
    FrameInvalidateLayers(frameId, 1u << CTL_LAYER_TEXT);
    FrameInvalidateLayout(frameId);
}

// Changes one state bit and redraws only if it really changed. It tells the parent nothing;
// notifications are left to BtnClick.
void SetState(FrameId frameId, CtlBtn* btn, u32 bit, bool on) {
    const u32 state = on ? btn->state | bit : btn->state & ~bit;
    if (state == btn->state)
        return;
    btn->state = state;
    CtlBtnRedraw(frameId);
}

bool IsButton(FrameId frameId) {
    return frameId && FrameHasClass(frameId, &CtlBtnProc);
}

// A button in the run that is not a radio button is passed over but does not end the group. The
// message sets the state without a notification, so the parent hears only of the button that was
// clicked.
void Uncheck(FrameId frameId) {
    if (FrameTestStyles(frameId, CTL_BTN_STYLE_RADIO))
        FrameSendMessage(frameId, CTL_BTN_MSG_SET_CHECKED, (const void*)(unsigned_ptr)0, nullptr);
}

// The group runs back to the sibling that starts it and forward to the next
// one that starts another, among consecutive buttons.
void UncheckGroup(FrameId frameId) {
    const FrameId parent = FrameGetParent(frameId);
    // The test is on the current button, so the one that starts the group is still unchecked
    // before the walk stops. With siblings A (group), B, C, D (group) and a click on C, this loop
    // unchecks B, then A, and ends there.
    for (FrameId current = frameId; !FrameTestStyles(current, CTL_BTN_STYLE_GROUP);) {
        const FrameId prev = FrameEnumChild(parent, FRAME_ENUM_PREV_CHILD, current);
        if (!IsButton(prev))
            break;
        Uncheck(prev);
        current = prev;
    }
    for (FrameId current = frameId;;) {
        const FrameId next = FrameEnumChild(parent, FRAME_ENUM_NEXT_CHILD, current);
        // Here the test is on the next button, since the clicked one may itself start the group.
        // In the same example D starts another group, so the walk ends without touching it.
        if (!IsButton(next) || FrameTestStyles(next, CTL_BTN_STYLE_GROUP))
            break;
        Uncheck(next);
        current = next;
    }
}

// The one path for clicks from mouse, keys and CTL_BTN_MSG_PRESS. The state changes first, then
// the parent is told of the change, and CTL_BTN_NOTIFY_ACTIVATED comes last; its result is
// returned. Once a notification has been sent, btn may be gone and must not be used without a new
// validity check.
int BtnClick(FrameId frameId, CtlBtn* btn) {
    if (!FrameIsEnabled(frameId))
        return 0;
    if (FrameTestStyles(frameId, CTL_BTN_STYLE_CHECKBOX)) {
        const bool checked = !(btn->state & CTL_BTN_STATE_CHECKED);
        SetState(frameId, btn, CTL_BTN_STATE_CHECKED, checked);
        FrameNotifyParent(frameId, checked ? CTL_BTN_NOTIFY_CHECKED : CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    } else if (FrameTestStyles(frameId, CTL_BTN_STYLE_RADIO)) {
        // Clicking a radio button that is already checked sends no second CTL_BTN_NOTIFY_CHECKED,
        // but it still clears the group and activates.
        if (!(btn->state & CTL_BTN_STATE_CHECKED)) {
            SetState(frameId, btn, CTL_BTN_STATE_CHECKED, true);
            FrameNotifyParent(frameId, CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
        }
        // The group is cleared after the checked notification, so a sibling may still read as
        // checked during it. By the time of the activation the others have been unchecked.
        if (FrameIsValid(frameId))
            UncheckGroup(frameId);
    }
    // A parent may destroy the button from a notification.
    if (!FrameIsValid(frameId))
        return 0;
    return FrameNotifyParent(frameId, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
}

void BtnOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    CtlBtn* btn = CtlObjAttach(hdr, new CtlBtn);
    const FrameId frameId = hdr->frameId;
    // A new frame takes no pointer input until asked to.
    FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
    FrameSetGamepadFlags(frameId, FRAME_GAMEPAD_BUTTONS | FRAME_GAMEPAD_FOCUSABLE | FRAME_GAMEPAD_CANDIDATE |
                                      FRAME_GAMEPAD_SNAP,
                         0);
    FrameRegisterMessage(frameId, FRAME_MSG_LANGUAGE);
    // The styles are read only here, so a key style added to a living button registers no key.
    for (const StyleKey& key : STYLE_KEYS) {
        if (hdr->styles & key.style)
            FrameRegisterKey(frameId, key.key, key.mode);
    }
    // The text is optional. No mnemonic is registered here: that happens when
    // FRAME_MSG_DECODED_TEXT brings the decoded text.
    if (create.createParam)
        btn->text.SetCoded(frameId, (const wchar*)create.createParam, 0);
}

void BtnOnDestroy(const FrameMsgHdr* hdr) {
    // Detached before it is freed, so that a later lookup for this frame cannot find the dead
    // object.
    CtlBtn* btn = CtlObjDetach<CtlBtn>(hdr);
    HandleCloseSafe(btn->imageList);
    btn->text.Free();
    delete btn;
}

void OnMouse(FrameId frameId, CtlBtn* btn, u32 msgId, const FrameMouseEvent& mouse) {
    const bool enabled = FrameIsEnabled(frameId);
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            // A press while already pushed is ignored, so one push gives at most one click.
            if (mouse.button != 0 || !enabled || (btn->state & CTL_BTN_STATE_PUSHED))
                break;
            SetState(frameId, btn, CTL_BTN_STATE_PUSHED, true);
            if (FrameTestStyles(frameId, CTL_BTN_STYLE_CLICK_ON_PRESS))
                BtnClick(frameId, btn);
            break;
        case FRAME_MSG_MOUSE_MOVE:
            // Leaving releases the push; only an enabled button takes it back.
            if ((mouse.buttonState & 1) && (!mouse.under || enabled))
                SetState(frameId, btn, CTL_BTN_STATE_PUSHED, mouse.under != 0);
            break;
        case FRAME_MSG_MOUSE_UP:
            // A release without a push is no click, for instance when the pointer left the button
            // before the release.
            if (mouse.button != 0 || !(btn->state & CTL_BTN_STATE_PUSHED))
                break;
            // The push is released before the click because the click may destroy the button,
            // after which btn cannot be written.
            SetState(frameId, btn, CTL_BTN_STATE_PUSHED, false);
            if (mouse.under && !FrameTestStyles(frameId, CTL_BTN_STYLE_CLICK_ON_PRESS))
                BtnClick(frameId, btn);
            break;
        default:
            break;
    }
}

// Blinking starts with the text hidden and always stops with it shown.
void SetBlink(FrameId frameId, CtlBtn* btn, const float* period) {
    // Null, zero and negative periods all mean stop.
    const float seconds = period && *period > 0 ? *period : 0;
    // Only a change between blinking and not blinking touches the timer. Going from 0.5 to 0.25
    // seconds lets the running timer finish, and OnBlinkTimer then sets the new period.
    if ((seconds > 0) != (btn->blinkPeriod > 0)) {
        if (seconds > 0) {
            // The bit is written directly because SetState would also redraw the whole frame and
            // lay it out again; blinking changes the text layer alone.
            btn->state |= CTL_BTN_STATE_BLINK;
            FrameSetTimer(frameId, BLINK_TIMER, seconds);
        } else {
            btn->state &= ~CTL_BTN_STATE_BLINK;
            FrameKillTimer(frameId, BLINK_TIMER);
        }
    }
    btn->blinkPeriod = seconds;
    FrameInvalidateLayers(frameId, 1u << CTL_LAYER_TEXT);
}

void OnBlinkTimer(FrameId frameId, CtlBtn* btn) {
    // A tick that still arrives after blinking has stopped must not hide the text again.
    if (btn->blinkPeriod <= 0)
        return;
    btn->state ^= CTL_BTN_STATE_BLINK;
    // Set anew on each tick, so a period of 0.5 hides the text for half a second and shows it for
    // the next half.
    FrameSetTimer(frameId, BLINK_TIMER, btn->blinkPeriod);
    FrameInvalidateLayers(frameId, 1u << CTL_LAYER_TEXT);
}

void SetImageList(FrameId frameId, CtlBtn* btn, HFrameImageList imageList) {
    HandleCloseSafe(btn->imageList);
    // The button keeps its own duplicate, so the caller still owns the handle it passed and closes
    // it itself.
    btn->imageList = imageList ? HandleDuplicate(imageList) : nullptr;
    FrameInvalidateLayers(frameId, 1u << CTL_LAYER_BUTTON);
    FrameInvalidateLayout(frameId);
}

// The button's own messages; false for one it does not know.
bool BtnOnPrivate(const FrameMsgHdr* hdr, CtlBtn* btn, const void* msg, void* out, int* result) {
    const FrameId frameId = hdr->frameId;
    *result = 0;
    switch (hdr->msgId) {
        case CTL_BTN_MSG_PRESS:
            // While the button is pushed a press message does nothing: the click belongs to the
            // push in progress.
            if (!(btn->state & CTL_BTN_STATE_PUSHED))
                *result = BtnClick(frameId, btn);
            return true;
        case CTL_BTN_MSG_SET_CHECKED:
            // The pointer is the value itself and is never read through: null unchecks, anything
            // else checks.
            SetState(frameId, btn, CTL_BTN_STATE_CHECKED, msg != nullptr);
            return true;
        case CTL_BTN_MSG_GET_CHECKED:
            ASSERTMSG(out, "checked");
            *(u32*)out = btn->state & CTL_BTN_STATE_CHECKED ? 1 : 0;
            return true;
        case CTL_BTN_MSG_GET_PUSHED:
            ASSERTMSG(out, "pushed");
            *(u32*)out = btn->state & CTL_BTN_STATE_PUSHED ? 1 : 0;
            return true;
        case CTL_BTN_MSG_SET_IMAGE_INDEX:
            btn->imageIndex = (u32)(unsigned_ptr)msg;
            FrameInvalidateLayers(frameId, 1u << CTL_LAYER_BUTTON);
            return true;
        case CTL_BTN_MSG_SET_IMAGE_LIST:
            SetImageList(frameId, btn, (HFrameImageList)msg);
            return true;
        case CTL_BTN_MSG_SET_TEXT:
            ASSERTMSG(msg, "codedText");
            // Only the old mnemonic is dealt with here. Redraw and the new mnemonic wait for
            // FRAME_MSG_DECODED_TEXT, as the new text is not known before then.
            UnregisterMnemonic(frameId, *btn);
            btn->text.SetCoded(frameId, (const wchar*)msg, 0);
            return true;
        case CTL_BTN_MSG_SET_BLINK:
            SetBlink(frameId, btn, (const float*)msg);
            return true;
        case CTL_BTN_MSG_SET_LITERAL:
            ASSERTMSG(msg, "text");
            // Literal text has no decoding step to wait for, so the whole exchange is done here:
            // old key out, text in, new key registered.
            UnregisterMnemonic(frameId, *btn);
            btn->text.SetLiteral((const wchar*)msg);
            TextChanged(frameId);
            RegisterMnemonic(frameId, *btn);
            return true;
        case CTL_BTN_MSG_DRAW_TEXT:
            // Drawing the text is itself a message so that a skin on top can answer it instead;
            // this is the plain version.
            CtlBtnDrawText(frameId, *(const FrameMsgText*)msg);
            return true;
        default:
            return false;
    }
}

}  // namespace

void CtlBtnRedraw(FrameId frameId) {
    FrameInvalidate(frameId);
    FrameInvalidateLayout(frameId);
}

// Handles creation and destruction first, then the private messages, then the frame's own. A case
// that breaks also lets the base class see the message; a case that returns keeps it from the
// base.
int CtlBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
            return 0;
        // These concern the class and not one button, so there is no object to look up.
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_TERM:
            return FrameDefProc(hdr, msg, out);
        case FRAME_MSG_CREATE:
            BtnOnCreate(hdr, *(const FrameMsgCreate*)msg);
            break;
        case FRAME_MSG_DESTROY:
            BtnOnDestroy(hdr);
            break;
        default:
            break;
    }
    CtlBtn* btn = CtlObjFind<CtlBtn>(hdr);
    // Creation and destruction are finished above and need only the base. Any other message can
    // find no object outside the button's lifetime and then goes to the base as well.
    if (hdr->msgId == FRAME_MSG_CREATE || hdr->msgId == FRAME_MSG_DESTROY || !btn)
        return FrameDefProc(hdr, msg, out);
    if (hdr->msgId >= FRAME_MSG_EX) {
        int result;
        // The result counts only when the message was known. CTL_BTN_MSG_GET_SETTINGS is not known
        // here, so it goes to the base and the caller's zeros stay.
        return BtnOnPrivate(hdr, btn, msg, out, &result) ? result : FrameDefProc(hdr, msg, out);
    }
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            // Just the background is drawn here; a request for the box element goes on down the
            // class chain.
            if (element.element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            CtlBtnDrawBackground(frameId, *btn, element);
            return 0;
        }
        case FRAME_MSG_DRAW:
            CtlBtnDraw(frameId, btn, *(const FrameMsgDraw*)msg);
            break;
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_FOCUS:
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_SHOW:
            FrameInvalidate(frameId);
            break;
        case FRAME_MSG_GAMEPAD_NAVIGATE:
            // CtlBtnDraw stores half the size of the box or picture, so a 16 by 16 box gives the
            // point 8, 8. A negative half size leaves the reply as it was.
            if (out && btn->focusHalfSize[0] >= 0 && btn->focusHalfSize[1] >= 0)
                ((FrameGamepadNavigateReply*)out)->point = {btn->focusHalfSize[0], btn->focusHalfSize[1]};
            break;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {4, 4, 4, 4};
            return 0;
        case FRAME_MSG_KEY_ACTION:
            // Tab moves the focus on (the base's part) rather than clicking.
            if (((const FrameMsgKey*)msg)->key == KEY_TAB)
                break;
            return BtnClick(frameId, btn);
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
            OnMouse(frameId, btn, hdr->msgId, *(const FrameMouseEvent*)msg);
            // The click may have destroyed the button, and the base must not be given a message
            // for a frame that is gone.
            if (!FrameIsValid(frameId))
                return 0;
            break;
        case FRAME_MSG_MEASURE:
            CtlBtnMeasure(frameId, *btn, *(const FrameMsgMeasure*)msg);
            break;
        case FRAME_MSG_TEXT_STYLE:
            TextChanged(frameId);
            break;
        case FRAME_MSG_DECODED_TEXT: {
            // The order matters: the old key is found from the old text, and OnDecoded replaces
            // that text. The key is registered again even when OnDecoded reports nothing to
            // redraw, since it has just been removed.
            UnregisterMnemonic(frameId, *btn);
            if (btn->text.OnDecoded(((const FrameMsgDecodedText*)msg)->text))
                TextChanged(frameId);
            RegisterMnemonic(frameId, *btn);
            break;
        }
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer*)msg)->code == (i32)BLINK_TIMER)
                OnBlinkTimer(frameId, btn);
            break;
        case FRAME_MSG_LANGUAGE:
            // Literal text keeps its mnemonic.
            if (btn->text.decodedIndex > 0) {
                // The old key goes while its text is still there; the new one follows when the
                // text in the new language has been decoded.
                UnregisterMnemonic(frameId, *btn);
                btn->text.Redecode(frameId, 0);
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void CtlBtnSetText(FrameId frameId, const wchar* codedText) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedText, "codedText");
    FrameSendMessage(frameId, CTL_BTN_MSG_SET_TEXT, codedText, nullptr);
}

void CtlBtnSetLiteral(FrameId frameId, const wchar* text) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    FrameSendMessage(frameId, CTL_BTN_MSG_SET_LITERAL, text, nullptr);
}

// Two separate messages: the list does not reset the index, so the index must always be sent along
// with a new list. A null list takes the picture away.
void CtlBtnSetImage(FrameId frameId, HFrameImageList imageList, u32 imageIndex) {
    ASSERTMSG(frameId, "frameId");
    FrameSendMessage(frameId, CTL_BTN_MSG_SET_IMAGE_LIST, imageList, nullptr);
    FrameSendMessage(frameId, CTL_BTN_MSG_SET_IMAGE_INDEX, (const void*)(unsigned_ptr)imageIndex, nullptr);
}
