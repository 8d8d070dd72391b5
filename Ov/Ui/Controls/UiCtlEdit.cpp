// The game's edit box: the engine edit's pictures in the game's look (the
// background lit with the key focus, a light caret, a translucent selection,
// the input method's indicator, light text), the ready-made edits built on it,
// the auto-complete edit's suggestion list and the edit with a label.
#include <algorithm>

#include "Base/Os/OsIme.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 CARET_COLOR = 0xFFF0F0F0;
// The top byte 0x60 is 96 of 255, about 38 per cent, so what lies under the selection still shows
// through.
constexpr u32 SELECTION_COLOR = 0x60A096DC;
constexpr u32 TEXT_EFFECT_SELECTED = 0x11;
constexpr u32 TEXT_CAPS_WARNING = 42;
// Where the pictures of these two languages begin in the indicator strip.
// UiCtlEditImeIndicatorImage adds the input method's mode number to them.
constexpr u32 IME_MODE_FIRST_CHT = 4, IME_MODE_FIRST_CHS = 15;
constexpr u32 SUGGESTION_LAYER = CTL_LAYER_IMAGE;

// These three are shared by the edit boxes, made together at class init and released together at
// class term. The drawing code tests them for null before use.
HGrMaterial s_editCaretMaterial;
HGrMaterial s_editSelectionMaterial;
HFrameImageList s_imeModes;

HGrMaterial ColorMaterial(u32 argb) {
    return GrMaterialCreateColor(&argb, COLOR_MATERIAL_FLAGS, 0);
}

void ReleaseStatics() {
    // The array takes pointers to the variables and not their values, so that the loop can clear
    // them. A null entry is passed over, which makes a second call harmless.
    for (HandleRec** handle : {&s_editCaretMaterial, &s_editSelectionMaterial, &s_imeModes}) {
        if (*handle)
            HandleClose(*handle);
        *handle = nullptr;
    }
}

// A read-only edit can hold the focus but is not shown as lit, because typing would not change it.
bool TakesTyping(FrameId edit) {
    return FrameHasFocus(edit) && !CtlQueryMsg<CTL_EDIT_MSG_GET_READ_ONLY>(edit);
}

// Answers the edit's picture of an element; false passes it on.
bool DrawEditElement(FrameId frameId, const FrameMsgDrawElement& element) {
    const FrameRect rect = ElementRect(element);
    switch (element.element) {
        case CTL_EDIT_ELEMENT_BACKGROUND: {
            const u32 dims[2] = {32, 16};
            const u32 art = TakesTyping(frameId) ? UI_CTL_ART_EDIT_FOCUS : UI_CTL_ART_EDIT;
            FrameContentAddArtSlicedThirds(frameId, rect, UiCtlArtName(art).name, dims, ART_BLEND, 0, element.layer,
                                           nullptr);
            return true;
        }
        case CTL_EDIT_ELEMENT_CARET:
        case CTL_EDIT_ELEMENT_SELECTION: {
            const HGrMaterial material =
                element.element == CTL_EDIT_ELEMENT_CARET ? s_editCaretMaterial : s_editSelectionMaterial;
            if (material)
                FrameContentAddQuad(frameId, rect, material, {1, 1}, {0, 0}, element.layer, nullptr);
            return true;
        }
        case CTL_EDIT_ELEMENT_IME_INDICATOR: {
            const i32 image =
                UiCtlEditImeIndicatorImage(FrameHasFocus(frameId), EventGetImeLanguage(), FrameGetImeMode());
            if (image >= 0 && s_imeModes)
                FrameContentAddImage(frameId, rect, s_imeModes, (u32)image, element.layer, nullptr);
            return true;
        }
        default:
            return false;
    }
}

// The look is laid over the edit as a subclass and not built in as a base, so the plain and the
// auto-complete edits can share it although their engine bases differ.
void AddEditBox(FrameId frameId) {
    FrameSubclass(frameId, &UiCtlEditBoxProc, 0);
}

// --- suggestion list and items ---

// The list opened upward when its middle lies above the edit's.
bool OpensUpward(FrameId list) {
    const FrameId parent = FrameGetParent(list);
    if (!parent)
        return false;
    const FrameRect r = FrameGetFrameRect(list), p = FrameGetFrameRect(parent);
    // Comparing the sums of the edges compares the middles without halving them. Y grows upwards:
    // a list from 120 to 180 sums to 300, an edit from 100 to 120 to 220, so the list opened
    // upward. Without a parent it counts as downward.
    return r.bottom + r.top > p.bottom + p.top;
}

bool ItemSelected(FrameId item) {
    return CtlQueryMsg<CTL_TEXTSEL_MSG_IS_SELECTED>(item) != 0;
}

// Draws suggestion text, suggestion numbers and the input method's entries. The caller's layout
// flags are added to the record's own.
void DrawItemText(FrameId frameId, const FrameMsgText& record, u32 layout) {
    const bool selected = ItemSelected(frameId);
    // Disabled is tested before selected, so a disabled item stays dim even when it is the
    // selected one.
    const u32 color = !FrameIsEnabledInTree(frameId) ? TEXT_DIM_COLOR : selected ? TEXT_LIT_COLOR : TEXT_COLOR;
    FrameContentAddText(frameId, record.text, record.chars, record.rect, record.layoutFlags | FRAME_TEXT_VCENTER | layout,
                        FRAME_TEXT_STYLE_DEFAULT,
                        record.effectFlags | (selected ? TEXT_EFFECT_SELECTED : TEXT_EFFECT_SHADOW), color,
                        record.params, record.models, CTL_LAYER_TEXT);
}

// --- the input method's page buttons ---

FrameRect PushedInsets(FrameId frameId, float side) {
    const FrameRect insets = {side, side, side, side};
    if (!CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId))
        return insets;
    // Left and top gain 2 while right and bottom lose 2, so the content moves right and down
    // without changing size. A side of 4 becomes 6, 2, 2, 6, and both directions still add up to
    // 8.
    return UiCtlRectAdd(insets, {2, -2, -2, 2});
}

// The shared body of the next and previous buttons. The label is used at creation alone; other
// messages ignore it.
int PageButton(const FrameMsgHdr* hdr, const void* msg, void* out, const wchar* label) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &UiCtlImeFlatBtnProc);
            return 1;
        case FRAME_MSG_CREATE:
            // The label is set as literal text, and the break then lets the base button do its own
            // part of the creation.
            CtlBtnSetLiteral(hdr->frameId, label);
            break;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = PushedInsets(hdr->frameId, 4);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// --- label edit ---

FrameId LabelOf(FrameId frameId) {
    // The children are looked up by control id each time, so the label edit keeps no state of its
    // own that could go stale.
    return FrameGetChild(frameId, UI_LABELEDIT_CHILD_LABEL);
}

FrameId EditOf(FrameId frameId) {
    return FrameGetChild(frameId, UI_LABELEDIT_CHILD_EDIT);
}

// The creation record is required: it supplies the inner edit's styles and the label's text.
void LabelEditCreate(FrameId frameId, const FrameMsgCreate& create) {
    ASSERTMSG(create.createParam, "msg.createParam");
    const auto& record = *(const UiCtlLabelEditCreate*)create.createParam;
    // Both children ask for the parent to be laid out and resized with them, so a longer label
    // makes room for itself by pushing the edit along.
    constexpr u32 CHILD_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
    FrameCreate(frameId, record.editStyles | CHILD_STYLES, UI_LABELEDIT_CHILD_EDIT, &UiCtlEditProc, nullptr, nullptr);
    const FrameId label = FrameCreate(frameId, CHILD_STYLES, UI_LABELEDIT_CHILD_LABEL, &CtlTextMlProc,
                                      (void*)record.codedLabel, nullptr);
    CtlSendValue<CTL_TEXTML_MSG_SET_FONT_FLAGS>(label, 16);
    // Sets no mouse flag and clears all of them, so the label does not take the pointer.
    FrameSetMouseFlags(label, 0, ~0u);
}

// The label has to be placed first, because what it leaves of the width decides where the edit
// begins.
void LabelEditPlace(FrameId frameId, const FrameMsgPlace& place) {
    const FrameId label = LabelOf(frameId), edit = EditOf(frameId);
    FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
    const FramePoint labelSize = FrameMeasure(label, {place.clientWidth, place.clientHeight});
    const FramePoint editSize = FrameMeasure(edit, {place.clientWidth, place.clientHeight});
    FrameRect labelMargins = margins;
    // Lowers the label by half the difference in height, to centre it on the edit: 24 against 14
    // gives 5. When the label is the taller one the result is held at 0, so it is never pushed
    // above the top.
    FrameMarginsShrink(std::max(0.0f, (editSize.y - labelSize.y) / 2), FRAME_PLACE_TOP, &labelMargins);
    // Placing the label with the consume flag moves the left margin past it, and the next line
    // reads that margin back.
    FramePlaceInMargins(label, FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_X | FRAME_PLACE_LEFT, &labelMargins, nullptr);
    // Just the left edge is taken over. The edit's own margins keep the full height, without the
    // top shift made for the label.
    margins.left = labelMargins.left;
    // The gap between label and edit is half a font height, so it grows with the font.
    FrameMarginsShrink(FrameGetFontHeight(frameId) / 2, FRAME_PLACE_LEFT, &margins);
    // The edit takes all the width that remains.
    FramePlaceInMargins(edit, FRAME_PLACE_TOP | FRAME_PLACE_FILL_X, &margins, nullptr);
}

}  // namespace

// Turns the input method's state into a picture number, or -1 for no indicator. It reads nothing
// but its arguments.
i32 UiCtlEditImeIndicatorImage(bool focused, u32 imeLang, u32 imeMode) {
    if (!focused || imeLang == IME_LANG_NONE || imeLang == UI_IME_LANG_NO_INDICATOR)
        return -1;
    // With nothing in the upper 16 bits, mode 0 gives picture 0 and any other mode gives the
    // picture whose number is the language's own value.
    if (imeMode < 0x10000)
        return imeMode == 0 ? 0 : (i32)imeLang;
    // The state comes from the system's input method: a mode number of
    // another language, or past the pictures, shows no indicator.
    u32 image;
    // The upper 16 bits hold the mode number: 0x20000 gives 2 + 4 = 6 for IME_LANG_CHT and 2 + 15
    // = 17 for IME_LANG_CHS.
    if (imeLang == IME_LANG_CHT)
        image = (imeMode >> 16) + IME_MODE_FIRST_CHT;
    else if (imeLang == IME_LANG_CHS)
        image = (imeMode >> 16) + IME_MODE_FIRST_CHS;
    else
        return -1;
    // The shifted mode is at most 0xFFFF, so the sum cannot wrap round, and this one upper bound
    // is enough to keep the index inside the strip.
    return image < UI_CTL_IME_MODE_IMAGES ? (i32)image : -1;
}

// Runs as a subclass on top of an engine edit: it answers the questions about looks and passes the
// rest down, so typing, caret movement and selection stay with the engine.
int UiCtlEditBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            // Testing the caret's material covers all three statics, since they are made and
            // released together.
            ASSERTMSG(!s_editCaretMaterial, "!s_editCaretMaterial");
            s_editCaretMaterial = ColorMaterial(CARET_COLOR);
            s_editSelectionMaterial = ColorMaterial(SELECTION_COLOR);
            const u32 cell[2] = {17, 17}, art[2] = {128, 128};
            s_imeModes = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                     UiCtlArtName(UI_CTL_ART_IME_MODES).name, UI_CTL_IME_MODE_IMAGES);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            ReleaseStatics();
            return 1;
        case FRAME_MSG_DRAW_ELEMENT:
            // An element the game has no picture for falls through to the engine's drawing.
            if (DrawEditElement(frameId, *(const FrameMsgDrawElement*)msg))
                return 1;
            break;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {6, 3, 6, 3};
            return 1;
        case FRAME_MSG_ENABLE:
            // The text colour depends on whether the edit is enabled, so a change has to be
            // redrawn; the engine then handles the message as well.
            FrameInvalidate(frameId);
            break;
        case CTL_EDIT_MSG_DRAW_TEXT: {
            const auto& record = *(const FrameMsgText*)msg;
            // Text, rectangle, flags and models go through as the engine worked them out; the
            // colour, style and layer are chosen here.
            FrameContentAddText(frameId, record.text, record.chars, record.rect, record.layoutFlags,
                                FRAME_TEXT_STYLE_DEFAULT, record.effectFlags,
                                FrameIsEnabled(frameId) ? TEXT_COLOR : TEXT_DIM_COLOR, record.params, record.models,
                                CTL_LAYER_TEXT);
            return 1;
        }
        case CTL_EDIT_MSG_GET_CAPS_WARNING:
            if (out)
                *(CtlEditCapsWarning*)out = {TextFromId(TEXT_CAPS_WARNING), &UiCtlTipProc};
            break;
        case CTL_EDIT_MSG_GET_CHILD_PROCS:
            // The caller must supply room for the answer. It names the game's candidate window,
            // reading window and scroll bar, so that what the edit opens matches it in look.
            ASSERTMSG(out, "param");
            *(CtlEditChildProcs*)out = {&UiCtlImeCandProc, &UiCtlImeReadingProc, &UiCtlScrollBarProc};
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The class is based on the engine edit, and the look is added to each instance as it is created.
int UiCtlEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlEditProc);
            return 1;
        case FRAME_MSG_CREATE:
            // Subclassed before the creation message goes on to the engine edit.
            AddEditBox(hdr->frameId);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlEditAutoCompleteProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlEditAutoCompleteProc);
            return 1;
        case FRAME_MSG_CREATE:
            AddEditBox(hdr->frameId);
            break;
        case CTL_EDITAUTO_MSG_GET_LOOK:
            // Without room for the answer the question goes on to the default handler. Otherwise
            // the reply names the item and list procedures below, which is how the suggestions get
            // the game's look.
            if (out) {
                *(CtlEditAutoCompleteLook*)out = {&UiCtlSuggestionItemProc, &UiCtlSuggestionListProc, 1.0f, -1.0f,
                                                  0, 0, 100.0f};
                return 1;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlSuggestionListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &UiCtlScrollViewProc);
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            // Element 0 is the one drawn here; the others are left to the scroll view underneath.
            if (element.element != 0)
                break;
            FrameRect r = ElementRect(element);
            // Opened upward, the art hangs the other way up.
            if (OpensUpward(frameId))
                std::swap(r.bottom, r.top);
            // After the swap above, the bottom edge is greater than the top, and the art is drawn
            // mirrored from that.
            const u32 dims[2] = {32, 32};
            FrameContentAddArtSlicedThirds(frameId, r, UiCtlArtName(UI_CTL_ART_SUGGESTIONS).name, dims, ART_BLEND, 0,
                                           element.layer, nullptr);
            return 1;
        }
        // The insets turn over with the art: the thin side of 2 faces the edit, at the bottom when
        // the list opened upward and at the top when it opened downward.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = OpensUpward(frameId) ? FrameRect{4, 2, 4, 4} : FrameRect{4, 4, 4, 2};
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlSuggestionItemProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlTextSelectableProc);
            return 1;
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {1, 0, 1, 2};
            return 1;
        case CTL_TEXTSEL_MSG_DRAW_TEXT:
        case CTL_TEXTSEL_MSG_DRAW_NUMBER:
            DrawItemText(frameId, *(const FrameMsgText*)msg, 0);
            return 1;
        case CTL_TEXTSEL_MSG_DRAW_BACKGROUND: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // The highlight is added just when its layer is being redrawn, but the message counts
            // as answered either way, so the engine's background does not appear.
            if (draw.layers & 1u << SUGGESTION_LAYER)
                UiArtAddHighlight(frameId, UiCtlDrawFrameArea(draw), SUGGESTION_LAYER, ItemSelected(frameId),
                                  FrameIsMouseOver(frameId), nullptr);
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlLabelEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    const u32 msgId = hdr->msgId;
    // Messages of the edit are handed to the inner edit, so callers can treat the whole control as
    // an edit. This relies on the message numbers from GET_READ_ONLY to GET_CHILD_PROCS forming
    // one block; a number added inside it is forwarded too.
    if (msgId >= CTL_EDIT_MSG_GET_READ_ONLY && msgId <= CTL_EDIT_MSG_GET_CHILD_PROCS)
        return FrameSendMessage(EditOf(frameId), msgId, msg, out);
    switch (msgId) {
        case FRAME_MSG_CREATE:
            LabelEditCreate(frameId, *(const FrameMsgCreate*)msg);
            return 1;
        case UI_LABELEDIT_MSG_GET_LABEL_SIZE:
            ASSERTMSG(out, "out");
            *(FramePoint*)out = FrameMeasureUnbounded(LabelOf(frameId));
            return 1;
        // The message pointer is the coded text itself, not a record that holds it.
        case UI_LABELEDIT_MSG_SET_LABEL:
            CtlTextMlSetCoded(LabelOf(frameId), (const wchar*)msg);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // Notifications in this range are raised again under the label edit's own identity, so
            // its parent hears from the control it created. Others, and those of the label, end
            // here.
            if (notify.controlId == UI_LABELEDIT_CHILD_EDIT && notify.code >= CTL_EDIT_NOTIFY_CHANGED &&
                notify.code <= CTL_EDIT_NOTIFY_TAB)
                FrameNotifyParent(frameId, notify.code, notify.notifyParam, notify.notifyData);
            return 1;
        }
        case FRAME_MSG_PLACE:
            LabelEditPlace(frameId, *(const FrameMsgPlace*)msg);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (!measure.out)
                return 1;
            const FramePoint max = {measure.maxWidth, measure.maxHeight};
            // The control claims all the width it is offered and the height of its taller child: a
            // label of 14 beside an edit of 24 gives 24.
            const float height = std::max(FrameMeasure(LabelOf(frameId), max).y, FrameMeasure(EditOf(frameId), max).y);
            *measure.out = {measure.maxWidth, height};
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

void UiCtlLabelEditGetLabelSize(FramePoint* size, FrameId frameId) {
    ASSERTMSG(size, "size");
    *size = {0, 0};
    // The size was zeroed first, so a frame that does not answer leaves 0, 0 and not stale values.
    // The label is measured without a bound, so the result does not depend on the current width.
    FrameSendMessage(frameId, UI_LABELEDIT_MSG_GET_LABEL_SIZE, nullptr, size);
}

int UiCtlImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlImeCandProc);
            return 1;
        case FRAME_MSG_CREATE:
            // Background and border come from the panel subclass, which is why the draw message
            // below is answered without drawing anything.
            FrameSubclass(hdr->frameId, &UiCtlPanelProc, UI_CTL_PANEL_LIGHT);
            return 1;
        case FRAME_MSG_DRAW:
            // The panel draws the window.
            return 1;
        case CTL_IMECAND_MSG_GET_LOOK:
            // The reply names the game's procedures for the page buttons, the entries, the scroll
            // bar and the text, so the engine builds its candidate window from them.
            ASSERTMSG(out, "param");
            *(CtlImeCandLook*)out = {&UiCtlImeNextProc, &UiCtlImePrevProc, &UiCtlImeEntryProc, &UiCtlScrollBarProc,
                                     &UiCtlImeTextProc, 2, 3, 6, 16, 60, 24};
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlImeReadingProc);
            return 1;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr->frameId, &UiCtlPanelProc, UI_CTL_PANEL_LIGHT);
            return 1;
        case FRAME_MSG_DRAW_ELEMENT:
            // The panel already supplies the background, so the engine's is suppressed; other
            // elements are still drawn by the engine.
            if (((const FrameMsgDrawElement*)msg)->element == CTL_IMEREADING_ELEMENT_BACKGROUND)
                return 1;
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlImeFlatBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &UiCtlBtnProc);
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            if (element.element == CTL_BTN_ELEMENT_BACKGROUND) {
                // Flat until the pointer comes over it.
                const u32 art = CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId) ? (u32)UI_CTL_ART_PANEL
                                : FrameIsMouseOver(frameId)                    ? (u32)UI_CTL_ART_PANEL_DARK
                                                                               : 0;
                if (art) {
                    const u32 dims[2] = {32, 32};
                    FrameContentAddArtSlicedThirds(frameId, ElementRect(element), UiCtlArtName(art).name, dims,
                                                   ART_BLEND, 0, element.layer, nullptr);
                }
                // Answered even when no art was chosen; otherwise the base button would draw its
                // own face and the button would not look flat.
                return 1;
            }
            if (element.element == CTL_BTN_ELEMENT_BOX) {
                // The mark is the 32 by 32 piece at 32, 0 of a 64 by 64 picture. An unchecked
                // button shows no box at all, since the element is answered without drawing.
                if (CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId)) {
                    const u32 dims[2] = {64, 64}, pos[2] = {32, 0}, size[2] = {32, 32};
                    FrameContentAddArt(frameId, ElementRect(element), UiCtlArtName(UI_CTL_ART_IME_CHECK).name, dims,
                                       pos, size, ART_BLEND, 7, CTL_LAYER_BUTTON, nullptr);
                }
                return 1;
            }
            break;
        }
        // With a side of 10, a pushed button answers 12, 8, 8, 12 and the content shifts as on the
        // page buttons, which use 4.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = PushedInsets(frameId, 10);
            return 1;
        case CTL_BTN_MSG_GET_SETTINGS:
            if (out) {
                *(CtlBtnSettings*)out = {32, 32, 8, 0, {0, 0, 0, 0}};
                return 1;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlImeNextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return PageButton(hdr, msg, out, u">");
}

int UiCtlImePrevProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return PageButton(hdr, msg, out, u"<");
}

// Built on the suggestion item, so candidates share its highlight, insets and text colours; the
// number is the one thing drawn differently.
int UiCtlImeEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &UiCtlSuggestionItemProc);
            return 1;
        case CTL_TEXTSEL_MSG_DRAW_NUMBER:
            // The candidate's number stands centred in its margin.
            DrawItemText(hdr->frameId, *(const FrameMsgText*)msg, FRAME_TEXT_CENTER);
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlImeTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlTextProc);
            return 1;
        case FRAME_MSG_CREATE:
            // Set on creation, before the message goes on to the engine's text control.
            CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(hdr->frameId, 17);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
