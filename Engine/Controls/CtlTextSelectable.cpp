// A line of localised text that can be highlighted and chosen, with an
// optional number in a margin at its left: the item of choice lists. It asks
// its parent to be selected and tells it when it was chosen; the parent
// selects and deselects it.
#include <algorithm>

#include "CtlElement.h"
#include "CtlObj.h"
#include "CtlTextCoded.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"

namespace {

// Text and number are drawn on CTL_LAYER_TEXT, apart from this layer, so a text change can redraw
// without touching the highlight.
constexpr u32 LAYER_BACKGROUND = 0;
constexpr u32 DISABLED_COLOR = 0xFF808080;

// One item's state, created on FRAME_MSG_CREATE, kept in the frame's param slot and deleted on
// FRAME_MSG_DESTROY. The item doesn't select itself: a press or move notifies the parent, which
// answers with CTL_TEXTSEL_MSG_SELECT or CTL_TEXTSEL_MSG_DESELECT.
struct CtlTextSelectable {
    FrameId frameId = 0;
    // Changed by the select and deselect messages alone; becoming unselectable or disabled leaves
    // it set until the parent deselects the item.
    bool m_selected = false;
    bool m_selectable = true;
    CtlCodedText text;
    u32 textFlags = 0;  // text flags of the layout
    i32 number = -1;    // -1: no number
    // Width kept free at the left for the number; ignored while number is -1.
    float margin = 0;
};

// The slot must hold an object, so CtlTextSelectableProc tests it before calling this.
CtlTextSelectable* SelectableOf(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "ptr");
    return (CtlTextSelectable*)*hdr->param;
}

// For changes that alter the item's size as well as its look: the text layer is redrawn and the
// layout is brought up to date.
void SelectableRelayout(FrameId frameId) {
    FrameInvalidateLayers(frameId, CtlLayerMask(CTL_LAYER_TEXT));
    FrameUpdateLayout(frameId);
}

// Compares in the form the text was given: a literal against the decoded text, a coded string
// against the coded one. A coded string thus doesn't match a literal of the same characters, and
// an empty item matches nothing.
bool SameText(const CtlCodedText& text, const wchar* coded, bool literal) {
    if (!text.text.Count() || text.IsLiteral() != literal)
        return false;
    return !StrCmp(literal ? text.Decoded() : text.Coded(), coded);
}

void SelectableOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    // The slot must still be empty, or the object already in it would be lost.
    ASSERTMSG(!*hdr->param, "!*hdr.param");
    auto* item = CtlObjAttach(hdr, new CtlTextSelectable);
    const FrameId frameId = hdr->frameId;
    item->frameId = frameId;
    // Read from the style once, at creation; measuring and drawing both use the stored flags and
    // so break lines alike.
    if (hdr->styles & CTL_TEXTSEL_STYLE_LINE)
        item->textFlags = FRAME_TEXT_SINGLE_LINE;
    FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
    // Needed for FRAME_MSG_LANGUAGE, on which the text is decoded again.
    FrameRegisterMessage(frameId, FRAME_MSG_LANGUAGE);
    // The creation parameter is the coded text itself, and may be null for an item that starts
    // empty.
    if (create.createParam)
        item->text.SetCoded(frameId, (const wchar*)create.createParam, 0);
}

// Returns without a relayout when there is text to decode: the size isn't known until
// FRAME_MSG_DECODED_TEXT arrives, and that handler does the relayout. The same coded text again
// changes nothing; null clears the item.
void SetCoded(CtlTextSelectable* item, const wchar* coded) {
    if (coded && SameText(item->text, coded, false))
        return;
    if (coded) {
        item->text.SetCoded(item->frameId, coded, 0);
        return;
    }
    // No decoded text will follow a cleared item, so the relayout has to happen here.
    item->text.Free();
    SelectableRelayout(item->frameId);
}

// A literal needs no decoding, so both setting and clearing it lay the item out at once. Null
// clears.
void SetLiteral(CtlTextSelectable* item, const wchar* literal) {
    if (literal && SameText(item->text, literal, true))
        return;
    if (literal)
        item->text.SetLiteral(literal);
    else
        item->text.Free();
    SelectableRelayout(item->frameId);
}

void SetSelectable(CtlTextSelectable* item, bool selectable) {
    if (selectable == item->m_selectable)
        return;
    // Set before the parent is told, so that a parent asking CTL_TEXTSEL_MSG_IS_SELECTABLE in its
    // handler gets the new value.
    item->m_selectable = selectable;
    FrameInvalidate(item->frameId);
    // The selection is the parent's to take away. The notification comes last because the parent
    // may destroy the frame in reply, and item with it.
    if (!selectable && item->m_selected)
        FrameNotifyParent(item->frameId, CTL_TEXTSEL_NOTIFY_UNSELECTABLE, 0, nullptr);
}

// The default look of the background: greys for the selected and hovered item.
void DrawBackground(const CtlTextSelectable* item, const FrameMsgDraw& draw) {
    // An unselectable item gets no background, even while it is still marked as selected.
    if (!(draw.layers & CtlLayerMask(LAYER_BACKGROUND)) || !item->m_selectable)
        return;
    const bool over = FrameIsMouseOver(item->frameId);
    u32 color;
    if (item->m_selected)
        color = over ? 0xFF969696 : 0xFF808080;
    else if (over)
        color = 0xFF404040;
    else
        return;
    // Drawn from the client's origin: the frame's rectangle in those coordinates.
    const float x = draw.clientRect[0], y = draw.clientRect[1];
    // With the frame's left edge at 10 and the client's at 11, x starts at -1: the quad reaches
    // out over the insets around the text.
    const FrameMsgDrawElement quad = {
        0, 0, {draw.frameRect[0] - x, draw.frameRect[1] - y, draw.frameRect[2] - x, draw.frameRect[3] - y},
        LAYER_BACKGROUND, nullptr};
    CtlDrawFlatElement(item->frameId, quad, color);
}

// Sends each part to its own frame as a message instead of drawing it directly, so a procedure
// subclassed over this one can draw the number, the text or the background its own way. What isn't
// intercepted comes back through SelectableOnPrivate to DrawText and DrawBackground.
void Draw(const CtlTextSelectable* item, const FrameMsgDraw& draw) {
    const FrameId frameId = item->frameId;
    if (draw.layers & CtlLayerMask(CTL_LAYER_TEXT)) {
        // Local coordinates: the client's own corner is 0, 0.
        float rect[4] = {0, 0, draw.clientRect[2] - draw.clientRect[0], draw.clientRect[3] - draw.clientRect[1]};
        if (item->number != -1) {
            wchar number[16];
            StrPrintf(number, arrsize(number), u"%i", item->number);
            // In a client 100 wide, a margin of 24 gives the number 0 to 24 and the text 24 to
            // 100. A margin of 120 is cut to 100 and leaves the text no width.
            const float right = std::min(rect[0] + item->margin, rect[2]);
            const float numberRect[4] = {rect[0], rect[1], right, rect[3]};
            FrameSendTextMessage(frameId, CTL_TEXTSEL_MSG_DRAW_NUMBER, number, (u32)-1, numberRect, item->textFlags, 0,
                                 0, nullptr, nullptr);
            // A handler of the message may have destroyed the frame; item is then deleted and must
            // not be read again.
            if (!FrameIsValid(frameId))
                return;
            rect[0] = right;
        }
        // Null while there is no decoded text; the text message is then left out.
        if (const wchar* text = item->text.Decoded()) {
            FrameSendTextMessage(frameId, CTL_TEXTSEL_MSG_DRAW_TEXT, text, (u32)-1, rect, item->textFlags, 0, 0,
                                 nullptr, nullptr);
            if (!FrameIsValid(frameId))
                return;
        }
    }
    // Sent whichever layers are being drawn; DrawBackground tests for its own layer.
    FrameSendMessage(frameId, CTL_TEXTSEL_MSG_DRAW_BACKGROUND, &draw, nullptr);
}

void DrawText(FrameId frameId, const FrameMsgText& record) {
    // The colour is picked at drawing time, which is why FRAME_MSG_ENABLE has to invalidate the
    // text layer. Number and text both come through here and turn grey together.
    const u32 color = FrameIsEnabledInTree(frameId) ? 0 : DISABLED_COLOR;
    FrameContentAddText(frameId, record.text, record.chars, record.rect, record.layoutFlags, FRAME_TEXT_STYLE_DEFAULT,
                        record.effectFlags, color, record.params, record.models, CTL_LAYER_TEXT);
}

// With text of 80 by 12, a margin of 24, a font height of 14 and limits of 100 by 50, the width
// 104 is cut to 100 and the height raised to 14.
void OnMeasure(const CtlTextSelectable* item, const FrameMsgMeasure& measure) {
    const FrameId frameId = item->frameId;
    const float fontHeight = FrameGetFontHeight(frameId);
    FramePoint size = {0, 0};
    if (const wchar* text = item->text.Decoded()) {
        const float rect[4] = {0, 0, measure.maxWidth, measure.maxHeight};
        size = FrameMeasureText(frameId, text, (u32)-1, rect, item->textFlags, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    } else if (FrameTestStyles(frameId, CTL_TEXTSEL_STYLE_LINE)) {
        // An empty single-line item keeps the height of a line, so it doesn't collapse while its
        // text is being decoded.
        size = {0, std::min(fontHeight, measure.maxHeight)};
    }
    // A number needs a full line of height even beside an empty text.
    if (item->number != -1) {
        size.x = std::min(size.x + item->margin, measure.maxWidth);
        size.y = std::min(std::max(size.y, fontHeight), measure.maxHeight);
    }
    *measure.out = size;
}

// Press, release, move and hover; false when the frame went away.
bool OnPointer(const FrameMsgHdr* hdr, CtlTextSelectable* item, const void* msg) {
    const FrameId frameId = hdr->frameId;
    // Handled ahead of the cast below, as a hover message isn't read as a mouse event. The repaint
    // is needed because the background depends on the mouse being over the item.
    if (hdr->msgId == FRAME_MSG_MOUSE_HOVER) {
        if (item->m_selectable)
            FrameInvalidate(frameId);
        return true;
    }
    const auto& mouse = *(const FrameMouseEvent*)msg;
    const bool onRelease = (hdr->styles & CTL_TEXTSEL_STYLE_CHOOSE_ON_RELEASE) != 0;
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        if (mouse.button != 0 || !item->m_selectable)
            break;
        // The wish for selection goes out before the choice, so that the parent can have the item
        // selected by the time it hears CTL_TEXTSEL_NOTIFY_CHOSEN.
        if (!item->m_selected) {
            FrameNotifyParent(frameId, CTL_TEXTSEL_NOTIFY_WANTS_SELECTION, 0, nullptr);
            if (!FrameIsValid(frameId))
                return false;
        }
        // The press chooses at once unless the style leaves that to the release; one click thus
        // never reports two choices.
        if (!onRelease)
            FrameNotifyParent(frameId, CTL_TEXTSEL_NOTIFY_CHOSEN, 0, (void*)&mouse);
        break;
    case FRAME_MSG_MOUSE_UP:
        if (mouse.button == 0 && item->m_selectable && onRelease && mouse.under)
            FrameNotifyParent(frameId, CTL_TEXTSEL_NOTIFY_CHOSEN, 0, (void*)&mouse);
        break;
    default:  // moved
        // Asked again on each move until the parent selects the item.
        if ((hdr->styles & CTL_TEXTSEL_STYLE_HOVER_SELECT) && item->m_selectable && !item->m_selected)
            FrameNotifyParent(frameId, CTL_TEXTSEL_NOTIFY_WANTS_SELECTION, 0, nullptr);
        break;
    }
    // False tells the caller to stop, because item was deleted with the frame.
    return FrameIsValid(frameId);
}

// True means handled, which the caller turns into a result of 0; false sends the message on to the
// default procedure.
bool SelectableOnPrivate(const FrameMsgHdr* hdr, CtlTextSelectable* item, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
    case CTL_TEXTSEL_MSG_DESELECT:
        ASSERTMSG(item->m_selected, "m_selected");
        item->m_selected = false;
        FrameInvalidate(frameId);
        return true;
    case CTL_TEXTSEL_MSG_SELECT:
        // The parent must keep its selection exact: selecting twice, selecting an unselectable
        // item or deselecting an unselected one asserts.
        ASSERTMSG(!item->m_selected, "!m_selected");
        ASSERTMSG(item->m_selectable, "m_selectable");
        item->m_selected = true;
        FrameInvalidate(frameId);
        return true;
    case CTL_TEXTSEL_MSG_GET_NUMBER:
        ASSERTMSG(out, "param");
        *(CtlTextSelectableNumber*)out = {item->number, item->margin};
        return true;
    case CTL_TEXTSEL_MSG_IS_SELECTABLE:
        *(u32*)out = item->m_selectable ? 1 : 0;
        return true;
    case CTL_TEXTSEL_MSG_IS_SELECTED:
        *(u32*)out = item->m_selected ? 1 : 0;
        return true;
    case CTL_TEXTSEL_MSG_GET_TEXT: {
        auto* text = (TGrowArray<wchar>*)out;
        const wchar* decoded = item->text.Decoded();
        text->SetCount(0);
        // The count includes the terminating zero: "abc" gives 4 and an item without decoded text
        // gives 1.
        text->Append(decoded ? decoded : u"", decoded ? StrLen(decoded) + 1 : 1);
        return true;
    }
    case CTL_TEXTSEL_MSG_SET_NUMBER: {
        const auto* number = (const CtlTextSelectableNumber*)msg;
        ASSERTMSG(number, "param");
        // Setting the same values again costs no layout.
        if (number->number != item->number || number->margin != item->margin) {
            item->number = number->number;
            item->margin = number->margin;
            SelectableRelayout(frameId);
        }
        return true;
    }
    case CTL_TEXTSEL_MSG_SET_SELECTABLE:
        SetSelectable(item, CtlMsgValue(msg) != 0);
        return true;
    case CTL_TEXTSEL_MSG_SET_CODED:
        SetCoded(item, (const wchar*)msg);
        return true;
    case CTL_TEXTSEL_MSG_SET_LITERAL:
        SetLiteral(item, (const wchar*)msg);
        return true;
    // These arrive from Draw, when nothing in front of this procedure took them.
    case CTL_TEXTSEL_MSG_DRAW_TEXT:
    case CTL_TEXTSEL_MSG_DRAW_NUMBER:
        DrawText(frameId, *(const FrameMsgText*)msg);
        return true;
    case CTL_TEXTSEL_MSG_DRAW_BACKGROUND:
        DrawBackground(item, *(const FrameMsgDraw*)msg);
        return true;
    default:
        return false;
    }
}

}  // namespace

int CtlTextSelectableProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        SelectableOnCreate(hdr, *(const FrameMsgCreate*)msg);
        return FrameDefProc(hdr, msg, out);
    case FRAME_MSG_DESTROY:
        delete CtlObjDetach<CtlTextSelectable>(hdr);
        return FrameDefProc(hdr, msg, out);
    default:
        break;
    }
    // Messages can come while no object is attached, before creation or after destruction; they
    // get the default treatment.
    if (!hdr->param || !*hdr->param)
        return FrameDefProc(hdr, msg, out);
    CtlTextSelectable* item = SelectableOf(hdr);
    if (hdr->msgId >= FRAME_MSG_EX)
        return SelectableOnPrivate(hdr, item, msg, out) ? 0 : FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
    case FRAME_MSG_DRAW:
        Draw(item, *(const FrameMsgDraw*)msg);
        if (!FrameIsValid(frameId))
            return 0;
        break;
    case FRAME_MSG_GET_INSETS:
        ASSERTMSG(out, "param");
        *(FrameRect*)out = {1, 0, 1, 2};
        return 0;
    case FRAME_MSG_MEASURE: {
        // The default procedure runs first, so that the size OnMeasure writes is the one that
        // stays.
        const int result = FrameDefProc(hdr, msg, out);
        OnMeasure(item, *(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_UP:
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_HOVER:
        if (!OnPointer(hdr, item, msg))
            return 0;
        break;
    case FRAME_MSG_ENABLE:
        FrameInvalidateLayers(frameId, CtlLayerMask(CTL_LAYER_TEXT));
        // A disabled item can't stay selected, so the parent is told just as when the item turns
        // unselectable.
        if (!CtlMsgValue(msg) && item->m_selected) {
            FrameNotifyParent(frameId, CTL_TEXTSEL_NOTIFY_UNSELECTABLE, 0, nullptr);
            if (!FrameIsValid(frameId))
                return 0;
        }
        break;
    case FRAME_MSG_DECODED_TEXT: {
        const auto& decoded = *(const FrameMsgDecodedText*)msg;
        // True when the decoded text was taken. The layout is updated before the parent hears of
        // it, so the parent finds the new size.
        if (item->text.OnDecoded(decoded.text)) {
            SelectableRelayout(frameId);
            FrameNotifyParent(frameId, CTL_TEXTSEL_NOTIFY_DECODED, decoded.param, nullptr);
            if (!FrameIsValid(frameId))
                return 0;
        }
        break;
    }
    case FRAME_MSG_LANGUAGE:
        // No relayout here; it follows when the newly decoded text arrives.
        item->text.Redecode(frameId, ((const FrameMsgLanguage*)msg)->flag);
        break;
    case FRAME_MSG_TEXT_STYLE:
        SelectableRelayout(frameId);
        break;
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

void CtlTextSelectableSetNumber(FrameId frameId, i32 number, float margin) {
    const CtlTextSelectableNumber record = {number, margin};
    CtlSendData<CTL_TEXTSEL_MSG_SET_NUMBER>(frameId, &record);
}

bool CtlTextSelectableIsSelectable(FrameId frameId) {
    return CtlQueryMsg<CTL_TEXTSEL_MSG_IS_SELECTABLE>(frameId) != 0;
}

bool CtlTextSelectableIsSelected(FrameId frameId) {
    return CtlQueryMsg<CTL_TEXTSEL_MSG_IS_SELECTED>(frameId) != 0;
}

void CtlTextSelectableGetText(FrameId frameId, TGrowArray<wchar>* text) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "unencodedText");
    // Starts as an empty, terminated string, so the caller can read it even if the frame doesn't
    // answer the message.
    text->SetCount(0);
    text->Add(0);
    FrameSendMessage(frameId, CTL_TEXTSEL_MSG_GET_TEXT, nullptr, text);
}

// Answers whether A sorts after B, as 1 or 0 and never -1: "Item 10" against "Item 9" gives 1,
// while the reverse and equal texts give 0.
int CtlTextSelectableCompare(FrameId frameA, FrameId frameB) {
    TGrowArray<wchar> a, b;
    CtlTextSelectableGetText(frameA, &a);
    CtlTextSelectableGetText(frameB, &b);
    return CtlTextNaturalCompare(a.Ptr(), b.Ptr()) > 0;
}
