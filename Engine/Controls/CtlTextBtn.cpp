// The text button: localised text that acts as a button, drawn as a link.
#include "CtlTextCoded.h"
#include "CtlObj.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Handles the messages of a clickable line of text: CtlTextBtnProc passes them to handlers that
// work on the CtlTextBtn attached to the frame, and the public senders reach the same state
// through private messages. Text is either literal and ready at once, or coded, and then nothing
// is drawn or measured until OnDecoded accepts the answer. Mouse and keys share one pressed bit,
// and the parent hears of a click on press or on release, as the style decides. Text models, where
// the style keeps them, live until the next drawing of the text or the end of the frame.
enum : u32 { TEXT_BTN_PRESSED = 0x1 };

constexpr u32 MODEL_GROWTH = 64;
constexpr float TEXTBTN_UNLIMITED = 1e6f;  // a measure limit of 0

// One per frame, from TextBtnOnCreate to TextBtnOnDestroy. state and modelColor have no
// initialiser here, so creation must set them before another message reads them.
struct CtlTextBtn {
    u32 state;
    CtlCodedText text;
    u32 normalColor = 0xFF64BEEB;
    u32 highlightColor = 0xFF78D2FF;
    u32 textStyleFlags = 256;
    // These handles are owned: close them before emptying the array, as ReleaseModels does.
    TGrowArray<HHandle> models{MODEL_GROWTH};  // only with CTL_TEXTBTN_STYLE_KEEP_MODELS
    u32 modelColor;
};

CtlTextBtn* TextBtnOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlTextBtn>(hdr);
}

// Null while there is nothing to show.
const wchar* DisplayText(const CtlTextBtn* button) {
    const wchar* text = button->text.Decoded();
    return text && *text ? text : nullptr;
}

// The terminator is not counted: a text of 4 characters gives 4 and needs a buffer of 5.
u32 DisplayChars(const CtlTextBtn* button) {
    const wchar* text = DisplayText(button);
    return text ? StrLen(text) : 0;
}

// doubleClick travels as the data pointer's own value, so the parent must not dereference it. Test
// it for nonzero: it is a masked flag bit or 0.
void TextBtnClick(FrameId frameId, u32 doubleClick) {
    FrameNotifyParent(frameId, CTL_TEXTBTN_NOTIFY_CLICK, 0, (void*)(unsigned_ptr)doubleClick);
}

// The press handlers click when this is true and the release handlers when it is false, so a press
// and its release don't both click.
bool ClicksOnPress(FrameId frameId) {
    return FrameTestStyles(frameId, CTL_TEXTBTN_STYLE_CLICK_ON_PRESS) != 0;
}

// Keys refused here leave the pressed bit alone. They still reach FrameDefProc, as CtlTextBtnProc
// passes key messages on after OnKey.
bool IsActionKey(u32 key) {
    return key == 20 || key == 21 || key == 105;
}

void ReleaseModels(CtlTextBtn* button) {
    for (HHandle model : button->models)
        HandleClose(model);
    // Without this the next draw or the destruction would close the same handles again.
    button->models.SetCount(0);
}

// Without kept models the loop does nothing; modelColor stays stored for a later OnDraw.
void ColorModels(CtlTextBtn* button) {
    for (HHandle model : button->models)
        GrModelSetColor(model, &button->modelColor);
}

void SetLiteral(CtlTextBtn* button, const CtlTextBtnLiteral& literal) {
    ASSERTMSG(literal.text, "text");
    // The caller's text need not end within maxChars.
    TGrowArray<wchar> copy(128);
    // The count is tested before the character, so text[maxChars] is not read. With maxChars 3
    // "abcdef" becomes "abc"; with 10 the copy stops at the text's own terminator.
    for (u32 i = 0; i < literal.maxChars && literal.text[i]; ++i)
        copy.Add(literal.text[i]);
    copy.Add(0);
    button->text.SetLiteral(copy.Ptr());
}

void OnDecoded(const FrameMsgHdr* hdr, CtlTextBtn* button, const FrameMsgDecodedText& decoded) {
    // An answer is refused when a literal has replaced the coded text meanwhile; the parent then
    // hears nothing.
    if (!button->text.OnDecoded(decoded.text))
        return;
    FrameInvalidate(hdr->frameId);
    FrameUpdateLayout(hdr->frameId);
    FrameNotifyParent(hdr->frameId, CTL_TEXTBTN_NOTIFY_DECODED, decoded.param, nullptr);
}

void OnDraw(const FrameMsgHdr* hdr, CtlTextBtn* button, const FrameMsgDraw& draw) {
    const wchar* text = DisplayText(button);
    if (!text || !(draw.layers & CTL_LAYER_MASK_TEXT))
        return;
    const float rect[4] = {0, 0, draw.width, draw.height};
    const u32 color = FrameIsMouseOver(hdr->frameId) ? button->highlightColor : button->normalColor;
    const bool keep = FrameTestStyles(hdr->frameId, CTL_TEXTBTN_STYLE_KEEP_MODELS) != 0;
    // Must come before the new models are added, or the array would go on collecting those of
    // earlier draws. It runs without the style too, so models kept before the style was removed
    // are also closed.
    ReleaseModels(button);
    FrameContentAddText(hdr->frameId, text, 0xFFFFFFFF, rect, FRAME_TEXT_VCENTER, FRAME_TEXT_STYLE_DEFAULT,
                        button->textStyleFlags, color, nullptr, keep ? &button->models : nullptr, CTL_LAYER_TEXT);
    // Until a colour is set the models keep the one they were laid out in.
    if (button->modelColor)
        ColorModels(button);
}

void OnKey(const FrameMsgHdr* hdr, CtlTextBtn* button, const FrameMsgKey& key, bool down) {
    if (!IsActionKey(key.key))
        return;
    if (down) {
        button->state |= TEXT_BTN_PRESSED;
        if (ClicksOnPress(hdr->frameId))
            TextBtnClick(hdr->frameId, 0);
        return;
    }
    const bool wasPressed = (button->state & TEXT_BTN_PRESSED) != 0;
    // Cleared for a lost key as well, so the button does not stay pressed; wasPressed remembers
    // the state for the click below.
    button->state &= ~TEXT_BTN_PRESSED;
    // Released word 0: the frame lost its held keys, nobody let go of one.
    if (wasPressed && key.repeat && !ClicksOnPress(hdr->frameId))
        TextBtnClick(hdr->frameId, 0);
}

void OnMouse(const FrameMsgHdr* hdr, CtlTextBtn* button, const FrameMouseEvent& mouse) {
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        if (mouse.button != 0)
            return;
        button->state |= TEXT_BTN_PRESSED;
        if (ClicksOnPress(hdr->frameId))
            TextBtnClick(hdr->frameId, mouse.flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK);
        return;
    case FRAME_MSG_MOUSE_MOVE:
        if (!(mouse.buttonState & 1))
            return;
        // Sliding off with the button held cancels the click, and sliding back arms it again, so
        // it is the last position before the release that counts.
        if (mouse.under)
            button->state |= TEXT_BTN_PRESSED;
        else
            button->state &= ~TEXT_BTN_PRESSED;
        return;
    case FRAME_MSG_MOUSE_UP:
        if (mouse.button != 0 || !(button->state & TEXT_BTN_PRESSED))
            return;
        button->state &= ~TEXT_BTN_PRESSED;
        if (mouse.under && !ClicksOnPress(hdr->frameId))
            TextBtnClick(hdr->frameId, 0);
        return;
    }
}

void OnMeasure(const FrameMsgHdr* hdr, CtlTextBtn* button, const FrameMsgMeasure& measure) {
    const wchar* text = DisplayText(button);
    if (!text) {
        *measure.out = {0, 0};
        return;
    }
    // A limit of 0 or less counts as none: maxWidth 200 with maxHeight 0 measures in a box 200
    // wide and 1e6 high.
    const float rect[4] = {0, 0, measure.maxWidth > 0 ? measure.maxWidth : TEXTBTN_UNLIMITED,
                           measure.maxHeight > 0 ? measure.maxHeight : TEXTBTN_UNLIMITED};
    *measure.out = FrameMeasureText(hdr->frameId, text, 0xFFFFFFFF, rect, 0, FRAME_TEXT_STYLE_DEFAULT,
                                    button->textStyleFlags, nullptr);
}

void TextBtnOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    // The object must be attached before SetCoded, because the decoding may answer at once and
    // OnDecoded then fetches it from the frame.
    auto* button = CtlObjAttach(hdr, new CtlTextBtn);
    button->state = 0;
    button->modelColor = 0;
    if (create.createParam)
        button->text.SetCoded(hdr->frameId, (const wchar*)create.createParam, 0);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_LANGUAGE);
    FrameSetCursor(hdr->frameId, FRAME_CURSOR_HAND);
    FrameSetMouseFlags(hdr->frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
}

void TextBtnOnDestroy(const FrameMsgHdr* hdr) {
    CtlTextBtn* button = TextBtnOf(hdr);
    // The array holds plain handles, so they are closed here, while the object still exists.
    ReleaseModels(button);
    button->text.Free();
    delete CtlObjDetach<CtlTextBtn>(hdr);
}

int TextBtnOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlTextBtn* button = TextBtnOf(hdr);
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
    case CTL_TEXTBTN_MSG_PRESS:
        // While a press is under way this message is ignored, so it does not add a second click to
        // the one that press brings.
        if (!(button->state & TEXT_BTN_PRESSED))
            TextBtnClick(frameId, 0);
        break;
    case CTL_TEXTBTN_MSG_GET_NORMAL_COLOR:
        ASSERTMSG(out, "color");
        *(u32*)out = button->normalColor;
        break;
    case CTL_TEXTBTN_MSG_GET_HIGHLIGHT_COLOR:
        ASSERTMSG(out, "color");
        *(u32*)out = button->highlightColor;
        break;
    case CTL_TEXTBTN_MSG_GET_TEXT: {
        const auto& get = *(const CtlTextBtnText*)msg;
        ASSERTMSG(get.buffer, "text");
        const wchar* text = DisplayText(button);
        // Text that is empty or still being decoded is given as an empty string, not as an error.
        StrCopy(get.buffer, text ? text : u"", get.capacity);
        break;
    }
    case CTL_TEXTBTN_MSG_GET_TEXT_LENGTH:
        ASSERTMSG(out, "textLen");
        *(u32*)out = DisplayChars(button);
        break;
    case CTL_TEXTBTN_MSG_SET_NORMAL_COLOR:
        button->normalColor = CtlMsgValue(msg);
        FrameInvalidate(frameId);
        break;
    case CTL_TEXTBTN_MSG_SET_HIGHLIGHT_COLOR:
        button->highlightColor = CtlMsgValue(msg);
        FrameInvalidate(frameId);
        break;
    case CTL_TEXTBTN_MSG_SET_TEXT_STYLE:
        button->textStyleFlags = CtlMsgValue(msg);
        FrameInvalidate(frameId);
        // Unlike the colours, these flags also go into the measuring, so the layout has to follow.
        FrameUpdateLayout(frameId);
        break;
    case CTL_TEXTBTN_MSG_SET_MODEL_COLOR:
        button->modelColor = CtlMsgValue(msg);
        ColorModels(button);
        break;
    case CTL_TEXTBTN_MSG_SET_CODED:
        ASSERTMSG(msg, "codedText");
        // No redraw is asked for here; OnDecoded does it once there is text to show.
        button->text.SetCoded(frameId, (const wchar*)msg, 0);
        break;
    case CTL_TEXTBTN_MSG_SET_LITERAL:
        SetLiteral(button, *(const CtlTextBtnLiteral*)msg);
        break;
    }
    return 0;
}

}  // namespace

int CtlTextBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE:
        TextBtnOnCreate(hdr, *(const FrameMsgCreate*)msg);
        break;
    case FRAME_MSG_DESTROY:
        TextBtnOnDestroy(hdr);
        break;
    case FRAME_MSG_DRAW:
        OnDraw(hdr, TextBtnOf(hdr), *(const FrameMsgDraw*)msg);
        break;
    case FRAME_MSG_KEY_ACTION:
    case FRAME_MSG_KEY_UP:
        OnKey(hdr, TextBtnOf(hdr), *(const FrameMsgKey*)msg, hdr->msgId == FRAME_MSG_KEY_ACTION);
        break;
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_UP:
        OnMouse(hdr, TextBtnOf(hdr), *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_MOUSE_HOVER:
        // OnDraw picks its colour by whether the mouse is over the frame, so entering and leaving
        // both need a redraw.
        FrameInvalidate(hdr->frameId);
        FrameNotifyParent(hdr->frameId, CTL_TEXTBTN_NOTIFY_HOVER, CtlMsgValue(msg), nullptr);
        break;
    case FRAME_MSG_FOCUS:
        FrameInvalidate(hdr->frameId);
        break;
    case FRAME_MSG_MEASURE: {
        // The base runs first so that OnMeasure has the last word on the measured size.
        const int result = FrameDefProc(hdr, msg, out);
        OnMeasure(hdr, TextBtnOf(hdr), *(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_DECODED_TEXT:
        OnDecoded(hdr, TextBtnOf(hdr), *(const FrameMsgDecodedText*)msg);
        break;
    case FRAME_MSG_LANGUAGE:
        // Does nothing for a literal text or while a decoding is pending. Otherwise the button has
        // no text until the new answer comes.
        TextBtnOf(hdr)->text.Redecode(hdr->frameId, ((const FrameMsgLanguage*)msg)->flag);
        break;
    default:
        // The private messages are taken as one unbroken range, so a new one must lie between
        // these two ids to arrive. They return without passing through FrameDefProc.
        if (hdr->msgId >= CTL_TEXTBTN_MSG_PRESS && hdr->msgId <= CTL_TEXTBTN_MSG_SET_LITERAL)
            return TextBtnOnPrivate(hdr, msg, out);
    }
    return FrameDefProc(hdr, msg, out);
}

void CtlTextBtnGetText(FrameId frameId, wchar* buffer, u32 capacity) {
    ASSERTMSG(frameId, "frameId");
    const CtlTextBtnText get = {buffer, capacity};
    FrameSendMessage(frameId, CTL_TEXTBTN_MSG_GET_TEXT, &get, nullptr);
}

void CtlTextBtnSetTextStyle(FrameId frameId, u32 flags) {
    CtlSendValue<CTL_TEXTBTN_MSG_SET_TEXT_STYLE>(frameId, flags);
}

void CtlTextBtnSetCoded(FrameId frameId, const wchar* codedText) {
    CtlSendData<CTL_TEXTBTN_MSG_SET_CODED>(frameId, codedText);
}

// text may be a slice of a longer string, as with the pieces of a mark-up link. The handler copies
// it, so the caller's buffer need not outlive the call.
void CtlTextBtnSetLiteral(FrameId frameId, const wchar* text, u32 maxChars) {
    ASSERTMSG(frameId, "frameId");
    const CtlTextBtnLiteral literal = {text, maxChars};
    FrameSendMessage(frameId, CTL_TEXTBTN_MSG_SET_LITERAL, &literal, nullptr);
}
