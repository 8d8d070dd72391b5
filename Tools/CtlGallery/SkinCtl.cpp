// The skin on the generic controls: a frame procedure per control subclassed
// on top of it, answering the control's look messages and drawing its
// themed elements and texts; what it does not answer goes on to the control.
#include <algorithm>
#include <cmath>

#include "Engine/Controls/Controls.h"
#include "Engine/Dialog/Dialog.h"
#include "SkinInt.h"

namespace {

constexpr CtlBtnSettings BOX_SETTINGS = {SKIN_BOX_SIZE, SKIN_BOX_SIZE, 8, 0, {0, 0, 0, 0}};
// Handed to the slider for both orientations. The track itself is painted by SkinDrawWell, which
// takes whatever rect the control works out from this.
constexpr float TRACK_THICKNESS = 6;
constexpr float TAB_SPACING = 2;
constexpr float MIN_TAB_WIDTH = 72;
constexpr float TAB_ACCENT = 2;  // the accent strip along the current tab's top
constexpr float BAR_INSET = 2;   // a progress bar's fill inside its well
constexpr float LIST_TEXT_LEFT = 7;     // past the selection's accent bar
// Used in three places that have to agree: the metrics the list lays itself out by, the header
// band in DrawListWell and the right end of the selection in DrawListSelection. Changing the
// metrics alone would shift the rows away from their backgrounds.
constexpr float LIST_BORDER = 3;
constexpr float LIST_ROW_SPACING = 4;   // the selection takes half of it above and below
constexpr float DROP_TEXT_LEFT = 8;
constexpr float DROP_ARROW_ZONE = 24;   // the drop list's arrow, at its right end
constexpr float OPEN_LIST_GAP = 2;      // between the drop list and its open list
constexpr float DIALOG_PADDING = 10;
constexpr float DIALOG_BUTTON_GAP = 6;

// A look gives the outline, the light edge, the dark edge and the gradient of the body, in that
// order. These are shared constants, so a drawing function that wants another outline changes a
// copy.
constexpr SkinBoxLook BUTTON = {SKIN_COLOR_OUTLINE, 0xFF6A758E, 0xFF262B36, SKIN_GRADIENT_BUTTON};
constexpr SkinBoxLook BUTTON_HOVER = {SKIN_COLOR_OUTLINE, 0xFF8A95AE, 0xFF2C323E, SKIN_GRADIENT_BUTTON_HOVER};
constexpr SkinBoxLook BUTTON_PRESSED = {SKIN_COLOR_OUTLINE, SKIN_COLOR_ACCENT, 0xFF3A260E,
                                        SKIN_GRADIENT_BUTTON_PRESSED};
constexpr SkinBoxLook BUTTON_DISABLED = {SKIN_COLOR_OUTLINE, 0xFF3A404C, 0xFF1E222A, SKIN_GRADIENT_BUTTON_DISABLED};
constexpr SkinBoxLook TAB = {SKIN_COLOR_OUTLINE, 0xFF3C4455, 0xFF1E222A, SKIN_GRADIENT_TAB};
constexpr SkinBoxLook TAB_HOVER = {SKIN_COLOR_OUTLINE, 0xFF4D576B, 0xFF242933, SKIN_GRADIENT_TITLE};
constexpr SkinBoxLook PAGE = {SKIN_COLOR_OUTLINE, 0xFF4D576B, 0xFF2C323E, SKIN_GRADIENT_PAGE};
constexpr SkinBoxLook THUMB = {SKIN_COLOR_OUTLINE, SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK,
                               SKIN_GRADIENT_ACCENT};
constexpr SkinBoxLook THUMB_HOVER = {SKIN_COLOR_OUTLINE, 0xFFFFE0B0, SKIN_COLOR_ACCENT_DARK,
                                     SKIN_GRADIENT_ACCENT_HOVER};
// The outline is 0, a colour with no alpha, because the fill lies inside a well that has an edge
// of its own.
constexpr SkinBoxLook FILL = {0, SKIN_COLOR_ACCENT_LIGHT, SKIN_COLOR_ACCENT_DARK, SKIN_GRADIENT_ACCENT};
constexpr SkinBoxLook WINDOW = {SKIN_COLOR_OUTLINE, 0xFF5A6479, 0xFF2C323E, SKIN_GRADIENT_PAGE};
// Column spacing stays 0: the selection then spans the columns exactly.
constexpr CtlListMetrics LIST_METRICS = {nullptr,     LIST_TEXT_LEFT,   LIST_BORDER, LIST_BORDER,
                                         LIST_BORDER, LIST_ROW_SPACING, 0};

// Under the pointer or holding the key focus: drawn lit.
bool IsLit(FrameId frameId) {
    // Used where one lit picture or look serves both cases: boxes, slider thumbs and scroll
    // thumbs. Push buttons and drop lists keep the two apart and show the focus by their outline.
    return FrameIsMouseOver(frameId) || FrameHasFocus(frameId);
}

// --- buttons, check boxes, radio buttons ---

bool HasBox(FrameId frameId) {
    // A check box or radio button with the NOBOX style counts as a plain button here: it gets the
    // raised frame from DrawButton and looks held down for as long as it is checked.
    return FrameTestStyles(frameId, CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_RADIO) &&
           !FrameTestStyles(frameId, CTL_BTN_STYLE_NOBOX);
}

// Checked and pushed look the same, so a toggle button that is on stays down after the pointer
// lets go of it.
bool IsDown(FrameId frameId) {
    return CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) || CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId);
}

void DrawButton(FrameId frameId, const FrameMsgDrawElement& element) {
    // The first case that fits wins: disabled, then down, then hover. A checked button under the
    // pointer therefore stays in the pressed look and does not light up.
    const SkinBoxLook* look = &BUTTON;
    if (!FrameIsEnabled(frameId))
        look = &BUTTON_DISABLED;
    else if (IsDown(frameId))
        look = &BUTTON_PRESSED;
    else if (FrameIsMouseOver(frameId))
        look = &BUTTON_HOVER;
    SkinBoxLook chosen = *look;
    // The key focus shows as an accent outline.
    if (FrameHasFocus(frameId))
        chosen.outline = SKIN_COLOR_ACCENT;
    ISkinBox(frameId, ISkinRect(element), chosen, element.layer);
}

void DrawBox(FrameId frameId, const FrameMsgDrawElement& element) {
    const u32 base = FrameTestStyles(frameId, CTL_BTN_STYLE_RADIO) ? SKIN_ART_RADIO : SKIN_ART_CHECK;
    // The state is an offset into a run of pictures, in the order Paint takes them apart again.
    // Each hover state has to follow its plain state directly, since being lit is added as one
    // step: a checked box under the pointer goes from SKIN_STATE_ON to SKIN_STATE_ON_HOVER. The
    // disabled state is never stepped on.
    u32 state = SKIN_STATE_DISABLED;
    if (FrameIsEnabled(frameId)) {
        state = CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) ? SKIN_STATE_ON : SKIN_STATE_OFF;
        if (IsLit(frameId))
            ++state;
    }
    ISkinQuad(frameId, ISkinRect(element), ISkinArt(base + state), true, element.layer,
              (HGrModel*)element.data);
}

void DrawButtonText(FrameId frameId, const FrameMsgText& record) {
    if (record.extra)
        return;  // the hidden phase of a blink
    u32 color = SKIN_COLOR_TEXT;
    float drop = 0;
    if (!FrameIsEnabled(frameId)) {
        color = SKIN_COLOR_TEXT_DIM;
    } else if (!HasBox(frameId) && IsDown(frameId)) {
        // Only a button without a box gets the bright, shifted text, so that its caption moves
        // with the pressed face. The label of a checked box stays where it is, as the box beside
        // it already shows the state.
        color = SKIN_COLOR_TEXT_BRIGHT;
        drop = 1;
    } else if (FrameIsMouseOver(frameId)) {
        color = SKIN_COLOR_TEXT_BRIGHT;
    }
    ISkinDrawText(frameId, record, color, drop, CTL_LAYER_TEXT);
}

}  // namespace

// Also the fallback of SkinDlgButtonProc, so a change here reaches the buttons and the check box
// of the message dialog. Returning 0 ends a message here; what breaks out of the switch goes on to
// the control.
int ISkinBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case CTL_BTN_MSG_GET_SETTINGS:
            *(CtlBtnSettings*)out = BOX_SETTINGS;
            return 0;
        case CTL_BTN_MSG_DRAW_TEXT:
            DrawButtonText(frameId, *(const FrameMsgText*)msg);
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == CTL_BTN_ELEMENT_BACKGROUND) {
                // For a control with a box the background is answered without drawing anything.
                // Passing it on instead would let the control draw its own background behind the
                // box and label.
                if (!HasBox(frameId))
                    DrawButton(frameId, ISkinElement(msg));
                return 0;
            }
            if (ISkinElement(msg).element == CTL_BTN_ELEMENT_BOX) {
                DrawBox(frameId, ISkinElement(msg));
                return 0;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

namespace {

// --- page control: tabs and pages ---

// The current tab runs on into the page below it, over the page's top edge.
void DrawTab(FrameId frameId, const FrameMsgDrawElement& element) {
    const FrameRect r = ISkinRect(element);
    if (!CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId)) {
        // A tab behind is drawn shorter than the current one, which makes the current tab stand
        // out. With y going up and a rect from 0 to 26, the box spans 1 to 24, while the current
        // tab reaches the full 26.
        ISkinBox(frameId, {r.left, r.bottom + 1, r.right, r.top - 2},
                 FrameIsMouseOver(frameId) ? TAB_HOVER : TAB, element.layer);
        return;
    }
    // The current tab is built from strips instead of a box, because a box would close it at the
    // bottom. For a rect 72 wide and 26 high, the body spans 2 to 70 across and -2 to 23 up, the
    // accent strip 23 to 25 and the outline 25 to 26. The 2 units below the rect cover the page's
    // top edge, so tab and page look like one piece.
    const FrameRect body = {r.left + 2, r.bottom - 2, r.right - 2, r.top - 1 - TAB_ACCENT};
    ISkinQuad(frameId, body, ISkinGradient(SKIN_GRADIENT_TAB_CURRENT), false, element.layer, nullptr);
    SkinDrawFlat(frameId, {r.left, r.bottom, r.left + 1, r.top}, SKIN_COLOR_OUTLINE, element.layer);
    SkinDrawFlat(frameId, {r.right - 1, r.bottom, r.right, r.top}, SKIN_COLOR_OUTLINE, element.layer);
    SkinDrawFlat(frameId, {r.left + 1, r.bottom - 1, r.left + 2, r.top - 1}, 0xFF4D576B, element.layer);
    SkinDrawFlat(frameId, {r.right - 2, r.bottom - 1, r.right - 1, r.top - 1}, 0xFF2C323E, element.layer);
    SkinDrawFlat(frameId, {r.left + 1, r.top - 1 - TAB_ACCENT, r.right - 1, r.top - 1}, SKIN_COLOR_ACCENT,
                 element.layer);
    SkinDrawFlat(frameId, {r.left, r.top - 1, r.right, r.top}, SKIN_COLOR_OUTLINE, element.layer);
}

// A tab answers the messages of a button: checked means that it is the current tab. That is tested
// before the pointer, so the current tab keeps its title colour under the pointer.
int SkinTabProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case CTL_BTN_MSG_DRAW_TEXT: {
            const auto& record = *(const FrameMsgText*)msg;
            u32 color = SKIN_COLOR_TEXT_DIM;
            if (CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId))
                color = SKIN_COLOR_TITLE;
            else if (FrameIsMouseOver(frameId))
                color = SKIN_COLOR_TEXT_BRIGHT;
            ISkinDrawText(frameId, record, color, 0, CTL_LAYER_TEXT);
            return 0;
        }
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == CTL_BTN_ELEMENT_BACKGROUND) {
                DrawTab(frameId, ISkinElement(msg));
                return 0;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int SkinPageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT && ISkinElement(msg).element == 0) {
        ISkinBox(hdr->frameId, ISkinRect(ISkinElement(msg)), PAGE, ISkinElement(msg).layer);
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

// The procedures for pages and tabs are handed out in this answer and are not in the table of
// SkinApply. Pages and tabs get their look through it alone.
int SkinPageCtlProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_PAGE_MSG_GET_LOOK) {
        *(CtlPageLook*)out = {&SkinPageProc, &SkinTabProc, 0, TAB_SPACING, 0, SKIN_TAB_HEIGHT, MIN_TAB_WIDTH};
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- slider ---

int SkinSliderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    // Class messages come without a frame.
    const bool upright = frameId && FrameTestStyles(frameId, CTL_SLIDER_STYLE_VERTICAL);
    switch (hdr->msgId) {
        // The two thumb sizes trade places with the orientation, just as PaintThumb swaps the
        // width and height of its canvas. Both have to change together, or the thumb picture is
        // stretched.
        case CTL_SLIDER_MSG_GET_LOOK:
            *(CtlSliderLook*)out = upright ? CtlSliderLook{TRACK_THICKNESS, SKIN_THUMB_LENGTH, SKIN_THUMB_BREADTH}
                                           : CtlSliderLook{TRACK_THICKNESS, SKIN_THUMB_BREADTH, SKIN_THUMB_LENGTH};
            return 0;
        case FRAME_MSG_DRAW_ELEMENT: {
            const FrameMsgDrawElement& element = ISkinElement(msg);
            if (element.element == CTL_SLIDER_ELEMENT_TRACK) {
                SkinDrawWell(frameId, ISkinRect(element), element.layer);
                return 0;
            }
            if (element.element == CTL_SLIDER_ELEMENT_THUMB) {
                // The thumb pictures lie in the order plain, lit, upright plain, upright lit. An
                // upright slider under the pointer takes SKIN_ART_THUMB + 3, which Paint reads
                // back as upright (3 >= 2) and lit (3 % 2 == 1).
                const u32 art = SKIN_ART_THUMB + (upright ? 2 : 0) + (IsLit(frameId) ? 1 : 0);
                ISkinQuad(frameId, ISkinRect(element), ISkinArt(art), true, element.layer, (HGrModel*)element.data);
                return 0;
            }
            break;
        }
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_FOCUS:
            // Hover and focus change only which thumb picture is used, so the track is not
            // redrawn. The message then still goes on to the control, which may need it for
            // itself.
            FrameInvalidateLayers(frameId, 1u << CTL_SLIDER_LAYER_THUMB);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- scroll bar ---

// Where an arrow points: away from the bar's middle, along the bar.
u32 ArrowDirection(FrameId frameId, const FrameRect& rect) {
    FramePoint dims = {0, 0};
    FrameGetPlacement(frameId, nullptr, &dims, nullptr, nullptr);
    // The sum of two opposite edges is twice the arrow's centre, so comparing it with the full
    // size tells the half it lies in without a division. On a bar 200 wide, an arrow from 0 to 14
    // gives 14 < 200 and points left; one from 186 to 200 gives 386 and points right. Upright bars
    // work the same way, with y going up.
    if (FrameTestStyles(frameId, CTL_SCROLL_STYLE_HORIZONTAL))
        return rect.left + rect.right < dims.x ? SKIN_ARROW_LEFT : SKIN_ARROW_RIGHT;
    return rect.bottom + rect.top < dims.y ? SKIN_ARROW_DOWN : SKIN_ARROW_UP;
}

void DrawScrollElement(FrameId frameId, const FrameMsgDrawElement& element) {
    const FrameRect rect = ISkinRect(element);
    const u32 pressed = CtlQueryMsg<CTL_SCROLL_MSG_GET_PRESSED>(frameId);
    switch (element.element) {
        case CTL_SCROLL_ELEMENT_TRACK:
            SkinDrawWell(frameId, rect, element.layer);
            break;
        case CTL_SCROLL_ELEMENT_THUMB: {
            // The pressed part is tested besides the pointer so that a thumb being dragged stays
            // lit when the pointer slips off the bar.
            const bool lit = pressed == CTL_SCROLL_PART_THUMB || IsLit(frameId);
            ISkinBox(frameId, rect, lit ? THUMB_HOVER : THUMB, element.layer);
            break;
        }
        // ISkinScrollProc passes on only the elements from the forward arrow to the thumb, so what
        // is neither track nor thumb is taken for an arrow. A new kind of element within that
        // range needs a case of its own, or it is drawn as the back arrow.
        default: {
            const u32 part = element.element == CTL_SCROLL_ELEMENT_FORWARD_ARROW ? CTL_SCROLL_PART_FORWARD_ARROW
                                                                                  : CTL_SCROLL_PART_BACK_ARROW;
            // The arrow pictures hold the directions unpressed first and then pressed,
            // SKIN_ARROW_PRESSED apart. Paint recovers the direction with a remainder and the
            // pressed state with a comparison.
            const u32 art =
                SKIN_ART_ARROW + ArrowDirection(frameId, rect) + (pressed == part ? (u32)SKIN_ARROW_PRESSED : 0u);
            ISkinQuad(frameId, rect, ISkinArt(art), true, element.layer, nullptr);
            break;
        }
    }
}

}  // namespace

int ISkinScrollProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case CTL_SCROLL_MSG_GET_LOOK:
            *(CtlScrollLook*)out = {SKIN_BAR_THICKNESS, (float)SKIN_ARROW};
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            // The range test relies on the order of the element values in the control's header;
            // elements outside it go on to the control.
            if (ISkinElement(msg).element >= CTL_SCROLL_ELEMENT_FORWARD_ARROW &&
                ISkinElement(msg).element <= CTL_SCROLL_ELEMENT_THUMB) {
                DrawScrollElement(frameId, ISkinElement(msg));
                return 0;
            }
            break;
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_FOCUS: {
            // The pressed part and the pointer change how the parts look.
            const int result = FrameDefProc(hdr, msg, out);
            // The control has handled the message first, so the redraw asks for the new pressed
            // part and not the old one. Handling a message can also end the frame, hence the test
            // before touching it.
            if (FrameIsValid(frameId))
                FrameInvalidate(frameId);
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

namespace {

// --- progress bar ---

int SkinProgressProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW_ELEMENT: {
            const FrameMsgDrawElement& element = ISkinElement(msg);
            if (element.element == 0) {
                SkinDrawWell(frameId, ISkinRect(element), element.layer);
                return 0;
            }
            if (element.element == CTL_PROGRESS_ELEMENT_BAR) {
                // The right end is clamped so that a short bar never turns inside out: 0 to 3
                // would become 2 to 1 and is made 2 to 2, while 0 to 100 becomes 2 to 98.
                FrameRect fill = ISkinRect(element);
                // Inside the well: the fill starts past its edge and keeps its end.
                fill = {fill.left + BAR_INSET, fill.bottom + BAR_INSET, std::max(fill.left + BAR_INSET, fill.right - BAR_INSET),
                        fill.top - BAR_INSET};
                // When the element comes with a model pointer, the fill is one plain gradient quad
                // passed along with that pointer. Otherwise it is a bevelled box, left out below 2
                // units of width: a bar from 0 to 5 leaves 1 unit and draws nothing, one from 0 to
                // 6 leaves 2 and is drawn.
                if (element.data)
                    ISkinQuad(frameId, fill, ISkinGradient(SKIN_GRADIENT_ACCENT), false, element.layer,
                              (HGrModel*)element.data);
                else if (fill.right - fill.left >= 2)
                    ISkinBox(frameId, fill, FILL, element.layer);
                // Answered even when the fill was too narrow to draw, so that the control does not
                // put its own bar there.
                return 0;
            }
            break;
        }
        case CTL_PROGRESS_MSG_DRAW_TEXT:
            ISkinDrawText(frameId, *(const FrameMsgText*)msg, SKIN_COLOR_TEXT_BRIGHT, 0, CTL_LAYER_TEXT);
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- scroll view ---

int SkinViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // The view's bars get the skin through this answer, with no SkinApply call on each bar.
        case CTL_VIEW_MSG_GET_SCROLL_PROC:
            *(FrameProc*)out = &ISkinScrollProc;
            return 0;
        case FRAME_MSG_GET_INSETS:
            // The content and the bars keep off the well's edges.
            *(FrameRect*)out = {SKIN_WELL_INSET, SKIN_WELL_INSET, SKIN_WELL_INSET, SKIN_WELL_INSET};
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == 0) {
                SkinDrawWell(hdr->frameId, ISkinRect(ISkinElement(msg)), ISkinElement(msg).layer);
                return 0;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- list, and the drop list's open list ---

void DrawListText(FrameId frameId, u32 msgId, const FrameMsgText& record) {
    u32 color = SKIN_COLOR_TEXT;
    if (msgId == CTL_LIST_MSG_DRAW_TEXT_SELECTED)
        color = SKIN_COLOR_TEXT_BRIGHT;
    else if (msgId == CTL_LIST_MSG_DRAW_TEXT_DISABLED)
        color = SKIN_COLOR_TEXT_DIM;  // the header's captions too
    ISkinDrawText(frameId, record, color, 0, CTL_LAYER_TEXT);
}

// The well, with the header row on a band of its own; the key focus lights its edge.
void DrawListWell(FrameId frameId, const FrameMsgDrawElement& element) {
    const FrameRect rect = ISkinRect(element);
    ISkinDrawFocusWell(frameId, rect, FrameHasFocus(frameId), element.layer);
    if (!FrameTestStyles(frameId, CTL_LIST_STYLE_HEADER))
        return;
    // The header is one line of the frame's font under the top border.
    const FrameRect inner = ISkinInset(rect, SKIN_WELL_INSET);
    // The band has to end where the list's own layout ends the header, so it is built from the
    // same border and row spacing as LIST_METRICS. With inner.top at 200 and a font height of 16
    // it ends at 200 - 3 - 16 - 2 = 179. The font is measured at each draw, so the band follows a
    // change of font.
    const float bottom = inner.top - LIST_BORDER - FrameGetFontHeight(frameId) - LIST_ROW_SPACING / 2;
    ISkinQuad(frameId, {inner.left, bottom, inner.right, inner.top}, ISkinGradient(SKIN_GRADIENT_TAB), false,
              element.layer, nullptr);
    SkinDrawFlat(frameId, {inner.left, bottom, inner.right, bottom + 1}, SKIN_COLOR_WELL_EDGE, element.layer);
}

// From the well's edge, so that the accent bar stands left of the text, to
// the end of the last column, and half the row spacing above and below.
void DrawListSelection(FrameId frameId, const FrameMsgDrawElement& element) {
    const FrameRect rect = ISkinRect(element);
    const float half = LIST_ROW_SPACING / 2;
    // The left end is 0, not rect.left, to reach the frame's edge. A rect from 10 to 110 across
    // and 40 to 56 up becomes 0 to 113 and 38 to 58. With 2 of the 4 units of spacing taken on
    // each side, the selections of neighbouring rows meet without overlapping.
    SkinDrawRow(frameId, {0, rect.bottom - half, rect.right + LIST_BORDER, rect.top + half}, SKIN_ROW_SELECTED,
                element.layer);
}

int SkinListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            // The list asks for the procedure of its scroll bar as it is
            // created, before the skin comes: the bar is skinned here.
            if (const FrameId bar = FrameGetChild(frameId, 0))
                SkinApply(bar);
            break;
        case CTL_LIST_MSG_GET_METRICS:
            *(CtlListMetrics*)out = LIST_METRICS;
            return 0;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {SKIN_WELL_INSET, SKIN_WELL_INSET, SKIN_WELL_INSET, SKIN_WELL_INSET};
            return 0;
        case CTL_LIST_MSG_DRAW_TEXT:
        case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
        case CTL_LIST_MSG_DRAW_TEXT_SELECTED:
            DrawListText(frameId, hdr->msgId, *(const FrameMsgText*)msg);
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == 0) {
                DrawListWell(frameId, ISkinElement(msg));
                return 0;
            }
            if (ISkinElement(msg).element == 1) {
                DrawListSelection(frameId, ISkinElement(msg));
                return 0;
            }
            break;
        case FRAME_MSG_FOCUS:
            // The mask 1 is layer 0 alone. Focus changes the edge of the well, while the colours
            // of the texts and the selection do not depend on it.
            FrameInvalidateLayers(frameId, 1);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The drop list's open list: the list's look on a raised box of its own.
int SkinOpenListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // This procedure is a class of its own, not a subclass over an existing list, so it has to
        // name the list as its base. What SkinListProc passes to FrameDefProc then ends up there.
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlListProc;
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            // Taken before SkinListProc can see it: the popup box replaces the well, and with it
            // the header band and the focus edge. Texts, selection, metrics and insets are still
            // those of SkinListProc.
            if (ISkinElement(msg).element == 0) {
                ISkinBox(hdr->frameId, ISkinRect(ISkinElement(msg)), SKIN_LOOK_POPUP, ISkinElement(msg).layer);
                return 0;
            }
            break;
        default:
            break;
    }
    return SkinListProc(hdr, msg, out);
}

// --- drop list ---

// A raised box with the chosen entry, and the arrow at its right end, lit
// while the list is open.
void DrawDropBox(FrameId frameId, const FrameMsgDrawElement& element) {
    const FrameRect r = ISkinRect(element);
    const bool open = CtlDropListIsOpen(frameId);
    // A copy, since the focus may change its outline. A disabled box takes the disabled look
    // whether or not the pointer is over it, and never gets the focus outline.
    SkinBoxLook look = FrameIsMouseOver(frameId) ? BUTTON_HOVER : BUTTON;
    if (!FrameIsEnabled(frameId))
        look = BUTTON_DISABLED;
    else if (FrameHasFocus(frameId))
        look.outline = SKIN_COLOR_ACCENT;
    ISkinBox(frameId, r, look, element.layer);
    // The groove is a dark line beside a light one, which reads as a cut in the surface. In a box
    // 200 wide it lies at 176 to 178, with the arrow to its right.
    const float groove = r.right - DROP_ARROW_ZONE;
    SkinDrawFlat(frameId, {groove, r.bottom + 4, groove + 1, r.top - 4}, look.dark, element.layer);
    SkinDrawFlat(frameId, {groove + 1, r.bottom + 4, groove + 2, r.top - 4}, look.light, element.layer);
    const float side = (float)SKIN_ARROW;
    // Centres the arrow in the space right of the dark line and rounds to whole units, so that the
    // picture is not placed on half units. With the groove at 176 and a side of 14, 177 + 4.5 =
    // 181.5 becomes 182.
    const float x = std::round(groove + 1 + (DROP_ARROW_ZONE - 1 - side) / 2);
    const float y = std::round((r.bottom + r.top - side) / 2);
    const u32 art = (u32)SKIN_ART_ARROW + (u32)SKIN_ARROW_DOWN + (open ? (u32)SKIN_ARROW_PRESSED : 0u);
    ISkinQuad(frameId, {x, y, x + side, y + side}, ISkinArt(art), true, element.layer, nullptr);
}

int SkinDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case CTL_DROPLIST_MSG_GET_LOOK:
            *(CtlDropListLook*)out = {&SkinOpenListProc, 0, 0, -OPEN_LIST_GAP, OPEN_LIST_GAP};
            return 0;
        // The right inset covers the arrow's zone and 4 units more, so a long entry ends before
        // the groove and does not run under the arrow.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {DROP_TEXT_LEFT, 0, DROP_ARROW_ZONE + 4, 0};
            return 0;
        case CTL_DROPLIST_MSG_DRAW_TEXT: {
            // The message is read-only, so the layout flags are added to a copy. They keep the
            // entry on one line in the middle of the box's height.
            FrameMsgText record = *(const FrameMsgText*)msg;
            record.layoutFlags |= FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE;
            ISkinDrawText(frameId, record, FrameIsMouseOver(frameId) ? SKIN_COLOR_TEXT_BRIGHT : SKIN_COLOR_TEXT, 0,
                           CTL_LAYER_TEXT);
            return 0;
        }
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == 0) {
                DrawDropBox(frameId, ISkinElement(msg));
                return 0;
            }
            break;
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_FOCUS: {
            // As with the scroll bar, the control goes first, so that the redraw shows the state
            // it has after the message, and the frame is tested before it is used again.
            const int result = FrameDefProc(hdr, msg, out);
            if (FrameIsValid(frameId))
                FrameInvalidate(frameId);
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- message dialog ---

// The dialog sets its buttons edge to edge: each is drawn a little narrower.
int SkinDlgButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT && ISkinElement(msg).element == CTL_BTN_ELEMENT_BACKGROUND &&
        !HasBox(hdr->frameId)) {
        // Only the drawn rect shrinks, by 3 units at each side; the frames still touch. Buttons at
        // 0 to 80 and 80 to 160 are drawn at 3 to 77 and 83 to 157, which leaves the gap of 6. The
        // element is copied because the message is read-only.
        FrameMsgDrawElement element = ISkinElement(msg);
        element.rect[0] += DIALOG_BUTTON_GAP / 2;
        element.rect[2] -= DIALOG_BUTTON_GAP / 2;
        DrawButton(hdr->frameId, element);
        return 0;
    }
    return ISkinBtnProc(hdr, msg, out);
}

// The message text lies on the dialog's body, with the skin's bar.
int SkinDlgTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Only the scroll bar is replaced. SkinViewProc is not used here, as it would draw a well
    // behind the text and inset it.
    if (hdr->msgId == CTL_VIEW_MSG_GET_SCROLL_PROC) {
        *(FrameProc*)out = &ISkinScrollProc;
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

int SkinDlgMsgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // The buttons and the text get their procedures from this answer, so this class has to be
        // in place when the dialog asks.
        case DLG_MSG_MSG_GET_LOOK:
            *(DlgMsgLook*)out = {&SkinDlgButtonProc, &SkinDlgTextProc};
            return 0;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {DIALOG_PADDING, DIALOG_PADDING, DIALOG_PADDING, DIALOG_PADDING};
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == 0) {
                ISkinBox(hdr->frameId, ISkinRect(ISkinElement(msg)), WINDOW, ISkinElement(msg).layer);
                return 0;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void SkinDefineTextStyles() {
    // The names are what mark-up refers to, as in "<font=$Title>", so renaming one breaks the
    // texts that use it. Body, dim and accent share a font and differ only in colour.
    FrameDefineTextStyle(SKIN_TEXT_STYLE_BODY, SKIN_FONT_BODY, 0, SKIN_COLOR_TEXT, u"Body");
    FrameDefineTextStyle(SKIN_TEXT_STYLE_TITLE, SKIN_FONT_TITLE, 0, SKIN_COLOR_TITLE, u"Title");
    FrameDefineTextStyle(SKIN_TEXT_STYLE_DIM, SKIN_FONT_BODY, 0, SKIN_COLOR_TEXT_DIM, u"Dim");
    FrameDefineTextStyle(SKIN_TEXT_STYLE_ACCENT, SKIN_FONT_BODY, 0, SKIN_COLOR_ACCENT_LIGHT, u"Accent");
}

void SkinApply(FrameId frameId) {
    struct Entry {
        FrameProc control;
        FrameProc skin;
        u32 mouseFlags;  // what the skin needs to hear beyond the control
    };
    // Pairs each control's procedure with the skin that goes on top of it. A new skinned control
    // needs a row here, unless another control hands its procedure out in a look message, as the
    // page control does for tabs.
    static const Entry s_entries[] = {
        {&CtlBtnProc, &ISkinBtnProc, 0},
        {&CtlPageProc, &SkinPageCtlProc, 0},
        {&CtlSliderProc, &SkinSliderProc, FRAME_MOUSE_HOVER},
        {&CtlScrollProc, &ISkinScrollProc, FRAME_MOUSE_HOVER},
        {&CtlProgressProc, &SkinProgressProc, 0},
        {&CtlViewProc, &SkinViewProc, 0},
        {&CtlListProc, &SkinListProc, 0},
        {&CtlDropListProc, &SkinDropListProc, FRAME_MOUSE_HOVER},
        {&CtlEditProc, &ISkinEditProc, 0},
    };
    for (const Entry& entry : s_entries) {
        // The first row whose class the frame has decides, and the function returns after it, so
        // one call adds at most one skin. A frame that matches no row leaves the loop untouched.
        if (!FrameHasClass(frameId, entry.control))
            continue;
        FrameSubclass(frameId, entry.skin, 0);
        if (entry.mouseFlags)
            FrameSetMouseFlags(frameId, entry.mouseFlags, 0);
        return;
    }
}

// The cached entries are emptied as well as closed, so a later draw finds no texture and paints
// its picture again. Such pictures then stay until the next call.
void SkinShutdown() {
    ISkinArtRelease();
}
