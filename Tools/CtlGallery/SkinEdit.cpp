// The skin on the edits and the input method's windows: a sunken well that
// lights up with the key focus, a warm caret, a translucent accent selection
// that the text shows through and a dim hint; the candidate and reading
// windows as raised boxes with the list's selected row.
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "SkinInt.h"

namespace {

constexpr u32 SELECTION = 0x70E39A3B;  // the accent, the text showing through
constexpr float TEXT_SIDE = 7;         // between the well's edge and the text
constexpr FrameRect WINDOW_INSETS = {2, 2, 2, 2};
constexpr FrameRect READING_INSETS = {6, 3, 6, 3};
constexpr FrameRect PAGE_BUTTON_INSETS = {2, 2, 2, 2};
constexpr FrameRect CANDIDATE_INSETS = {0, 1, 4, 1};  // room after the text for the selection
constexpr float NUMBER_WIDTH_ROW = 15;
constexpr float NUMBER_WIDTH_COLUMN = 22;
constexpr float PAGE_BUTTON_SPACING = 2;
constexpr float PAGE_TEXT_SPACING = 4;
constexpr float MIN_COLUMN_WIDTH = 60;

// The frame's own rect in the coordinates its content is drawn in, which
// start at its client's bottom-left.
FrameRect FrameInClient(const FrameMsgDraw& draw) {
    return {draw.frameRect[0] - draw.clientRect[0], draw.frameRect[1] - draw.clientRect[1],
            draw.frameRect[2] - draw.clientRect[0], draw.frameRect[3] - draw.clientRect[1]};
}

// --- edits ---

bool Editable(FrameId frameId) {
    return FrameIsEnabled(frameId) && !CtlQueryMsg<CTL_EDIT_MSG_GET_READ_ONLY>(frameId);
}

// With no text of its own the edit shows its hint, dim as the notes are.
void DrawEditText(FrameId frameId, const FrameMsgText& record) {
    const bool dim = !CtlEditGetTextLength(frameId) || !Editable(frameId);
    ISkinDrawText(frameId, record, dim ? SKIN_COLOR_TEXT_DIM : SKIN_COLOR_TEXT, 0, CTL_LAYER_TEXT);
}

bool DrawEditElement(FrameId frameId, const FrameMsgDrawElement& element) {
    switch (element.element) {
        case CTL_EDIT_ELEMENT_BACKGROUND:
            ISkinDrawFocusWell(frameId, ISkinRect(element), FrameHasFocus(frameId) && Editable(frameId),
                               element.layer);
            return true;
        case CTL_EDIT_ELEMENT_CARET:
            SkinDrawFlat(frameId, ISkinRect(element), SKIN_COLOR_ACCENT_LIGHT, element.layer);
            return true;
        case CTL_EDIT_ELEMENT_SELECTION:
            SkinDrawFlat(frameId, ISkinRect(element), SELECTION, element.layer);
            return true;
        default:
            return false;  // marks, clauses and the indicator keep the edit's own look
    }
}

// --- the input method's windows ---

// A small button: the arrow glyph close inside its box.
template <const wchar* TEXT>
int PageButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlBtnProc;
        return 0;
    }
    if (hdr->msgId == FRAME_MSG_GET_INSETS) {
        *(FrameRect*)out = PAGE_BUTTON_INSETS;
        return 0;
    }
    const int result = ISkinBtnProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATED)
        CtlBtnSetLiteral(hdr->frameId, TEXT);
    return result;
}

constexpr wchar NEXT_TEXT[] = u">";
constexpr wchar PREV_TEXT[] = u"<";

// A candidate: its number dim in the margin, the chosen one on the list's
// selected row with its number in the accent.
int CandidateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlTextSelectableProc;
            return 0;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = CANDIDATE_INSETS;
            return 0;
        case CTL_TEXTSEL_MSG_DRAW_NUMBER: {
            FrameMsgText record = *(const FrameMsgText*)msg;
            record.layoutFlags |= FRAME_TEXT_CENTER;
            const u32 color = CtlTextSelectableIsSelected(frameId) ? SKIN_COLOR_ACCENT_LIGHT : SKIN_COLOR_TEXT_DIM;
            ISkinDrawText(frameId, record, color, 0, CTL_LAYER_TEXT);
            return 0;
        }
        case CTL_TEXTSEL_MSG_DRAW_TEXT: {
            u32 color = SKIN_COLOR_TEXT;
            if (!FrameIsEnabledInTree(frameId))
                color = SKIN_COLOR_TEXT_DIM;
            else if (CtlTextSelectableIsSelected(frameId) || FrameIsMouseOver(frameId))
                color = SKIN_COLOR_TEXT_BRIGHT;
            ISkinDrawText(frameId, *(const FrameMsgText*)msg, color, 0, CTL_LAYER_TEXT);
            return 0;
        }
        case CTL_TEXTSEL_MSG_DRAW_BACKGROUND: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (!(draw.layers & 1u) || !CtlTextSelectableIsSelectable(frameId))
                return 0;
            if (CtlTextSelectableIsSelected(frameId))
                SkinDrawRow(frameId, FrameInClient(draw), SKIN_ROW_SELECTED, 0);
            else if (FrameIsMouseOver(frameId))
                SkinDrawRow(frameId, FrameInClient(draw), SKIN_ROW_HOVER, 0);
            return 0;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

// "selection/count" or "page/pages", dim.
int PageTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlTextProc;
        return 0;
    }
    const int result = FrameDefProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATED)
        FrameSetTextStyle(hdr->frameId, SKIN_TEXT_STYLE_DIM);
    return result;
}

// The bar beside a column of candidates.
int CandidateBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlScrollProc;
        return 0;
    }
    const int result = ISkinScrollProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATED)
        FrameSetMouseFlags(hdr->frameId, FRAME_MOUSE_HOVER, 0);
    return result;
}

}  // namespace

int ISkinEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            // A multi-line edit made its bar as it was created, before the skin came.
            if (const FrameId bar = FrameGetChild(frameId, CTL_EDIT_CHILD_SCROLL))
                SkinApply(bar);
            break;
        case FRAME_MSG_GET_INSETS: {
            // The bar of a multi-line edit keeps to the well's edge, as a scroll view's does.
            const bool bar = FrameGetChild(frameId, CTL_EDIT_CHILD_SCROLL) != 0;
            *(FrameRect*)out = {TEXT_SIDE, SKIN_WELL_INSET, bar ? SKIN_WELL_INSET : TEXT_SIDE, SKIN_WELL_INSET};
            return 0;
        }
        case CTL_EDIT_MSG_GET_CHILD_PROCS: {
            auto* procs = (CtlEditChildProcs*)out;
            procs->candidate = &SkinImeCandProc;
            procs->reading = &SkinImeReadingProc;
            break;
        }
        case CTL_EDIT_MSG_DRAW_TEXT:
            DrawEditText(frameId, *(const FrameMsgText*)msg);
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            if (DrawEditElement(frameId, ISkinElement(msg)))
                return 0;
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int SkinImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlImeCandProc;
            return 0;
        case CTL_IMECAND_MSG_GET_LOOK:
            *(CtlImeCandLook*)out = {&PageButtonProc<NEXT_TEXT>,
                                     &PageButtonProc<PREV_TEXT>,
                                     &CandidateProc,
                                     &CandidateBarProc,
                                     &PageTextProc,
                                     PAGE_BUTTON_SPACING,
                                     PAGE_BUTTON_SPACING,
                                     PAGE_TEXT_SPACING,
                                     NUMBER_WIDTH_ROW,
                                     MIN_COLUMN_WIDTH,
                                     NUMBER_WIDTH_COLUMN};
            return 0;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = WINDOW_INSETS;
            return 0;
        case FRAME_MSG_DRAW_ELEMENT:
            if (ISkinElement(msg).element == 0) {
                ISkinBox(hdr->frameId, ISkinRect(ISkinElement(msg)), SKIN_LOOK_POPUP, ISkinElement(msg).layer);
                return 0;
            }
            break;
        case FRAME_MSG_DRAW:
            return 0;  // the window's own background is the box
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int SkinImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlImeReadingProc;
            return 0;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = READING_INSETS;
            return 0;
        case FRAME_MSG_DRAW_ELEMENT: {
            const FrameMsgDrawElement& element = ISkinElement(msg);
            if (element.element == CTL_IMEREADING_ELEMENT_BACKGROUND) {
                ISkinBox(frameId, ISkinRect(element), SKIN_LOOK_POPUP, element.layer);
                return 0;
            }
            if (element.element == CTL_IMEREADING_ELEMENT_HIGHLIGHT) {
                SkinDrawRow(frameId, ISkinRect(element), SKIN_ROW_SELECTED, element.layer);
                return 0;
            }
            break;
        }
        case CTL_IMEREADING_MSG_DRAW_TEXT:
            ISkinDrawText(frameId, *(const FrameMsgText*)msg, SKIN_COLOR_TEXT, 0, CTL_LAYER_TEXT);
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
