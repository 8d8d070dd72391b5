// The game's skins of the engine controls: each takes an engine control as its
// base (or is subclassed onto one) and answers the control's questions about
// its pictures, insets and parts with the game's art. The touch style swaps
// the scroll bars for thin ones that take no input.
#include <algorithm>

#include "Engine/Controls/Controls.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 TEXT_BRIGHT_COLOR = 0xFFFFFFFF;
constexpr u32 TEXT_EFFECT_OUTLINE = 0x40;
constexpr u32 TEXT_LAYOUT_VCENTER = 0x4;
// The arrow art is 64 by 16 and is cut into cells of 16 by 16, which gives these four images.
constexpr u32 SCROLL_ARROW_IMAGES = 4;
constexpr u32 UI_TEXT_STYLE_GAME = 8;
constexpr u32 PANEL_TINT = 0x80FFFFFF;

// One set for all controls. It is read at the moment of use, partly at creation and partly at each
// drawing.
u32 s_styleFlags;
// Arrows of the vertical and the horizontal bars.
HFrameImageList s_scrollArrows[2];

bool Touch() {
    return UiCtlTestStyleFlags(UI_CTL_STYLE_TOUCH);
}

// Valid only for a draw element message; nothing here checks that the record is one.
const FrameMsgDrawElement& Element(const void* msg) {
    return *(const FrameMsgDrawElement*)msg;
}

// The width and height are those of the art and not of the rectangle it is stretched over.
void AddThirds(FrameId frameId, const FrameRect& rect, u32 art, u32 width, u32 height, u32 layer,
               HGrModel* modelOut = nullptr) {
    const u32 dims[2] = {width, height};
    FrameContentAddArtSlicedThirds(frameId, rect, UiCtlArtName(art).name, dims, ART_BLEND, 0, layer, modelOut);
}

// Draws a square picture in full: the part taken starts at 0, 0 and is as large as the art.
void AddWhole(FrameId frameId, const FrameRect& rect, u32 art, u32 side, u32 flags, u32 layer) {
    const u32 dims[2] = {side, side};
    const u32 pos[2] = {0, 0};
    FrameContentAddArt(frameId, rect, UiCtlArtName(art).name, dims, pos, dims, ART_BLEND, flags, layer, nullptr);
}

// For the 8 by 8 art of the touch bars. The borders say how much of each side is kept from
// stretching.
void AddSliced(FrameId frameId, const FrameRect& rect, u32 art, const float borders[4], u32 layer) {
    const u32 dims[2] = {8, 8};
    FrameContentAddArtSliced(frameId, rect, borders, UiCtlArtName(art).name, dims, ART_BLEND, 0, layer, nullptr);
}

// A text record drawn in the colour with effect and layout bits added.
void DrawText(FrameId frameId, const void* msg, u32 color, u32 effects, u32 layout = 0) {
    const auto& record = *(const FrameMsgText*)msg;
    FrameContentAddText(frameId, record.text, record.chars, record.rect, record.layoutFlags | layout,
                        FRAME_TEXT_STYLE_DEFAULT, record.effectFlags | effects, color, record.params, record.models,
                        CTL_LAYER_TEXT);
}

// For messages that change which art or colour applies, such as enabling and hovering. The base
// still gets the message and its answer is returned.
int PassInvalidating(const FrameMsgHdr* hdr, const void* msg, void* out) {
    FrameInvalidate(hdr->frameId);
    return FrameDefProc(hdr, msg, out);
}

// A body of 32 x 32 art behind element 0, with its insets; the rest goes on
// to next.
int Body(const FrameMsgHdr* hdr, const void* msg, void* out, u32 art, const FrameRect& insets, FrameProc next) {
    // Only element 0 is taken over. Other elements, and messages such as the class creation, reach
    // next, which decides what kind of control this body belongs to.
    if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT && Element(msg).element == 0) {
        AddThirds(hdr->frameId, ElementRect(Element(msg)), art, 32, 32, Element(msg).layer);
        return 1;
    }
    if (hdr->msgId == FRAME_MSG_GET_INSETS) {
        *(FrameRect*)out = insets;
        return 1;
    }
    return next(hdr, msg, out);
}

// --- scroll bar ---

void DrawScrollElement(FrameId frameId, const FrameMsgDrawElement& element) {
    // Also serves as the index of the arrow lists and the borders: 0 is vertical, 1 horizontal.
    const bool horizontal = FrameTestStyles(frameId, CTL_SCROLL_STYLE_HORIZONTAL) != 0;
    const FrameRect rect = ElementRect(element);
    const u32 pressed = CtlQueryMsg<CTL_SCROLL_MSG_GET_PRESSED>(frameId);
    switch (element.element) {
        case CTL_SCROLL_ELEMENT_FORWARD_ARROW:
        case CTL_SCROLL_ELEMENT_BACK_ARROW: {
            const u32 image = UiCtlScrollArrowImage(element.element, pressed);
            // The lists exist between the class's init and term; outside of that the arrow is left
            // out.
            if (s_scrollArrows[horizontal])
                FrameContentAddImage(frameId, rect, s_scrollArrows[horizontal], image, element.layer, nullptr);
            return;
        }
        case CTL_SCROLL_ELEMENT_TRACK:
            // The touch bars slice their art with the borders kept at the two ends along the bar:
            // entries 1 and 3 for a vertical bar, 0 and 2 for a horizontal one.
            if (Touch()) {
                static const float BORDERS[2][4] = {{0, 3, 0, 4}, {3, 0, 4, 0}};
                AddSliced(frameId, rect, horizontal ? UI_CTL_ART_SCROLL_TRACK_TOUCH_H : UI_CTL_ART_SCROLL_TRACK_TOUCH_V,
                          BORDERS[horizontal], element.layer);
            } else {
                AddWhole(frameId, rect, horizontal ? UI_CTL_ART_SCROLL_TRACK_H : UI_CTL_ART_SCROLL_TRACK_V, 16, 0,
                         element.layer);
            }
            return;
        case CTL_SCROLL_ELEMENT_THUMB:
            if (Touch()) {
                static const float BORDERS[2][4] = {{0, 3, 0, 3}, {3, 0, 3, 0}};
                AddSliced(frameId, rect, horizontal ? UI_CTL_ART_SCROLL_THUMB_TOUCH_H : UI_CTL_ART_SCROLL_THUMB_TOUCH_V,
                          BORDERS[horizontal], element.layer);
            } else {
                // The thumb changes its length with the content, so it is drawn in thirds, while
                // the track above is stretched as one picture.
                AddThirds(frameId, rect, horizontal ? UI_CTL_ART_SCROLL_THUMB_H : UI_CTL_ART_SCROLL_THUMB_V, 16, 16,
                          element.layer);
            }
            return;
        default:
            return;
    }
}

// --- panel ---

struct PanelLook {
    // A flag of zero marks the look that fits any panel. The layer is where the art goes, and
    // UiCtlPanelProc draws it only when that layer is asked for.
    u32 flag, art, blend, layer;
};
// The first look whose flag is set, else the last.
constexpr PanelLook PANEL_LOOKS[] = {
    {UI_CTL_PANEL_OVERLAY, UI_CTL_ART_PANEL_OVERLAY, GR_TEXOP_BLEND, 9},
    {UI_CTL_PANEL_GLOW, UI_CTL_ART_PANEL_GLOW, GR_TEXOP_ADD_ALPHA, 0},
    {UI_CTL_PANEL_DARK, UI_CTL_ART_PANEL_DARK, GR_TEXOP_BLEND, 0},
    {UI_CTL_PANEL_LIGHT, UI_CTL_ART_PANEL_LIGHT, GR_TEXOP_BLEND, 0},
    {UI_CTL_PANEL_WARM, UI_CTL_ART_PANEL_WARM, GR_TEXOP_BLEND, 0},
    {0, UI_CTL_ART_PANEL, GR_TEXOP_BLEND, 0},
};

// The order of the table is the priority: a panel with both the glow and the dark flag gets the
// glow. The entry with flag zero ends the search, so it has to stay last.
const PanelLook& PanelLookOf(u32 classFlags) {
    for (const PanelLook& look : PANEL_LOOKS)
        if (!look.flag || (classFlags & look.flag))
            return look;
    return PANEL_LOOKS[arrsize(PANEL_LOOKS) - 1];
}

}  // namespace

// Bits in both arguments end up set. With flags 6, set 1 and clear 3 the result is 5. Set the
// touch style before the controls are made: a later change reaches the art and the look they ask
// for, but not the view's base flags or the bar's input flags, which are fixed at creation.
void UiCtlSetStyleFlags(u32 set, u32 clear) {
    s_styleFlags = set | (s_styleFlags & ~clear);
}

// All the given bits must be set, not just one of them; zero gives true.
bool UiCtlTestStyleFlags(u32 bits) {
    return (s_styleFlags & bits) == bits;
}

// Images 0 and 1 are the back and the forward arrow, 2 and 3 the same two pressed. Any element but
// the forward arrow counts as the back one, so the caller must pass only arrows, as
// DrawScrollElement does.
u32 UiCtlScrollArrowImage(u32 element, u32 pressedPart) {
    if (element == CTL_SCROLL_ELEMENT_FORWARD_ARROW)
        return pressedPart == CTL_SCROLL_PART_FORWARD_ARROW ? 3 : 1;
    return pressedPart == CTL_SCROLL_PART_BACK_ARROW ? 2 : 0;
}

int UiCtlScrollViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlViewProc);
            // This replaces the base flags and does not add to them.
            if (Touch())
                *((const FrameMsgClassCreate*)msg)->baseFlags = CTL_VIEW_FLAG_OVERLAY_BARS;
            return 1;
        // The view asks which procedure its bars should use, and so gets the skinned ones.
        case CTL_VIEW_MSG_GET_SCROLL_PROC:
            *(FrameProc*)out = &UiCtlScrollBarProc;
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlScrollBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlScrollProc);
            return 1;
        // The images are made once for the class and shared by all its bars. The assertion demands
        // that an earlier set was released by the class's term first.
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_scrollArrows[0], "!s_scrollArrows");
            const u32 cell[2] = {16, 16};
            const u32 art[2] = {64, 16};
            const u32 files[2] = {UI_CTL_ART_SCROLL_ARROWS_V, UI_CTL_ART_SCROLL_ARROWS_H};
            // The order of the files has to match the index used for drawing, vertical first.
            for (u32 i = 0; i < 2; ++i)
                s_scrollArrows[i] = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                                UiCtlArtName(files[i]).name, SCROLL_ARROW_IMAGES);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            for (HFrameImageList& list : s_scrollArrows) {
                if (list)
                    HandleClose(list);
                // Cleared so that the class can be initialised again and no drawing uses a closed
                // list.
                list = nullptr;
            }
            return 1;
        case FRAME_MSG_CREATE:
            // Thin bars on a touch screen only show where the view is; the
            // view scrolls by swipes.
            if (Touch()) {
                FrameSetMouseFlags(hdr->frameId, 0, 5);
                FrameSetTouchFlags(hdr->frameId, 0, 0xFFFFFFFF);
            }
            // The base control still has to see its own creation.
            break;
        case FRAME_MSG_DRAW_ELEMENT:
            // Relies on the element codes from the forward arrow to the thumb being consecutive.
            // Whatever lies in this range counts as drawn and does not reach the base.
            if (Element(msg).element >= CTL_SCROLL_ELEMENT_FORWARD_ARROW &&
                Element(msg).element <= CTL_SCROLL_ELEMENT_THUMB) {
                DrawScrollElement(hdr->frameId, Element(msg));
                return 1;
            }
            break;
        // The first number agrees with the side of the art: 8 for the touch bars, 16 for the
        // normal ones.
        case CTL_SCROLL_MSG_GET_LOOK:
            *(CtlScrollLook*)out = Touch() ? CtlScrollLook{8, -1} : CtlScrollLook{16, 16};
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Open wins over disabled: the disabled art is seen only on a closed list.
u32 UiCtlDropListArt(bool open, bool enabled) {
    if (open)
        return UI_CTL_ART_DROP_OPEN;
    return enabled ? UI_CTL_ART_DROP : UI_CTL_ART_DROP_DISABLED;
}

int UiCtlDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlDropListProc);
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = Element(msg);
            // Other elements are left to the base control.
            if (element.element != 0)
                break;
            const FrameRect rect = ElementRect(element);
            AddThirds(frameId, rect, UiCtlDropListArt(CtlDropListIsOpen(frameId), FrameIsEnabled(frameId)), 128, 32,
                      element.layer);
            // The highlight lies over the body, 3 units in from each side: a rectangle 0, 0, 100,
            // 20 gives 3, 3, 97, 17.
            if (FrameIsMouseOver(frameId)) {
                const u32 dims[2] = {32, 32};
                const u32 pos[2] = {0, 0};
                FrameContentAddArt(frameId, UiCtlRectAdd(rect, {3, 3, -3, -3}), UiCtlArtName(UI_CTL_ART_BTN_HOVER).name,
                                   dims, pos, dims, ART_BLEND, 0, element.layer, nullptr);
            }
            return 1;
        }
        // The wide right inset keeps the text off the arrow. The gamepad case below repeats the
        // 36, 9 and 11 as plain numbers, so they have to be changed together.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {14, 9, 36, 11};
            return 1;
        case FRAME_MSG_GAMEPAD_NAVIGATE: {
            // The cursor rests on the arrow at the right end.
            const int result = FrameDefProc(hdr, msg, out);
            // The base has replied already, and only its point is replaced. For a list of 200 by
            // 40 it becomes 169.4, 10: 30.6 in from the right, and half of the height left between
            // the insets.
            FramePoint dims = {0, 0};
            FrameGetPlacement(frameId, nullptr, &dims, nullptr, nullptr);
            if (out)
                ((FrameGamepadNavigateReply*)out)->point = {dims.x - 0.85f * 36, (dims.y - 9 - 11) * 0.5f};
            return result;
        }
        // The popup is named here, so the opened list gets its own skinned body.
        case CTL_DROPLIST_MSG_GET_LOOK:
            *(CtlDropListLook*)out = {&UiCtlDropListPopupProc, 4, -4, 5, -5};
            return 1;
        case CTL_DROPLIST_MSG_DRAW_TEXT:
            DrawText(frameId, msg, FrameIsEnabled(frameId) ? TEXT_BRIGHT_COLOR : TEXT_DIM_COLOR, TEXT_EFFECT_SHADOW,
                     TEXT_LAYOUT_VCENTER);
            return 1;
        // The art depends on both states and the text colour on the first, so either change needs
        // a new drawing.
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_MOUSE_HOVER:
            return PassInvalidating(hdr, msg, out);
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// A list with a body: element 0 and the insets are answered by Body, and the rest, the choice of
// the base control included, by UiCtlListProc.
int UiCtlDropListPopupProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return Body(hdr, msg, out, UI_CTL_ART_DROP_POPUP, {4, 4, 4, 2}, &UiCtlListProc);
}

int UiCtlListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlListProc);
            return 1;
        case FRAME_MSG_DRAW_ELEMENT:
            // Only the highlight is drawn here; the popup's background, element 0, has been taken
            // by Body before it could get this far.
            if (Element(msg).element != 1)
                break;
            // The highlight is made larger than the line: 10, 10, 50, 20 becomes 7, 9, 55, 21.
            UiArtAddHighlight(frameId, UiCtlRectAdd(ElementRect(Element(msg)), {-3, -1, 5, 1}), Element(msg).layer,
                              false, true, nullptr);
            return 1;
        // The list makes its own scroll bar, so it is given the skinned one here as the view is.
        case CTL_LIST_MSG_GET_METRICS:
            *(CtlListMetrics*)out = {&UiCtlScrollBarProc, 4, 2, 4, 2, 2, 2};
            return 1;
        // The control tells the three states apart by message, so each case only picks a colour;
        // the layout stays as the record has it.
        case CTL_LIST_MSG_DRAW_TEXT:
            DrawText(frameId, msg, TEXT_COLOR, TEXT_EFFECT_SHADOW);
            return 1;
        case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
            DrawText(frameId, msg, TEXT_DIM_COLOR, TEXT_EFFECT_SHADOW);
            return 1;
        case CTL_LIST_MSG_DRAW_TEXT_SELECTED:
            DrawText(frameId, msg, TEXT_LIT_COLOR, TEXT_EFFECT_SHADOW);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlSliderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlSliderProc);
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = Element(msg);
            // Both the track and the thumb have a separate picture for the disabled state, which
            // is why the enable message below asks for a new drawing.
            const bool enabled = FrameIsEnabled(frameId);
            if (element.element == CTL_SLIDER_ELEMENT_TRACK) {
                AddThirds(frameId, ElementRect(element),
                          enabled ? UI_CTL_ART_SLIDER_TRACK : UI_CTL_ART_SLIDER_TRACK_DISABLED, 32, 16, element.layer);
                return 1;
            }
            if (element.element == CTL_SLIDER_ELEMENT_THUMB) {
                // The slider moves the thumb's model to its value: the model
                // goes back through the element's data.
                const u32 dims[2] = {32, 32};
                const u32 pos[2] = {0, 0};
                const u32 art = enabled ? UI_CTL_ART_SLIDER_THUMB : UI_CTL_ART_SLIDER_THUMB_DISABLED;
                FrameContentAddArt(frameId, ElementRect(element), UiCtlArtName(art).name, dims, pos, dims, ART_BLEND, 0,
                                   element.layer, (HGrModel*)element.data);
                return 1;
            }
            break;
        }
        // The numbers agree with the art used above, a track 16 high and a thumb of 32 by 32.
        case CTL_SLIDER_MSG_GET_LOOK:
            *(CtlSliderLook*)out = {16, 32, 32};
            return 1;
        case FRAME_MSG_ENABLE:
            return PassInvalidating(hdr, msg, out);
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlPagesProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlPageProc);
            return 1;
        // No room is taken here, as the tab page has insets of its own.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {0, 0, 0, 0};
            return 1;
        // Whether there is a message record decides the answer, and its content is not read:
        // without one the tabs and the page get their procedures, with one the look is empty.
        case CTL_PAGE_MSG_GET_LOOK:
            // A single page shows no tabs and no page art.
            *(CtlPageLook*)out = msg ? CtlPageLook{} : CtlPageLook{&UiCtlTabPageProc, &UiCtlTabProc, 8, 0, -2, 26, 0};
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

// Names no base control itself. It is handed to the page control through its look and answers the
// messages of a button, whose checked state means the selected tab.
int UiCtlTabProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW_ELEMENT:
            if (Element(msg).element != CTL_BTN_ELEMENT_BACKGROUND)
                break;
            AddThirds(frameId, ElementRect(Element(msg)),
                      CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) ? UI_CTL_ART_TAB_SELECTED : UI_CTL_ART_TAB, 32, 32,
                      Element(msg).layer);
            return 1;
        // Both sets add up to 16 vertically, so selecting a tab does not change its height and
        // only lifts the text by 2 units.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) ? FrameRect{16, 4, 16, 12}
                                                                               : FrameRect{16, 2, 16, 14};
            return 1;
        case CTL_BTN_MSG_DRAW_TEXT:
            DrawText(frameId, msg, FrameIsEnabled(frameId) ? TEXT_BRIGHT_COLOR : TEXT_DIM_COLOR, TEXT_EFFECT_OUTLINE);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The same body as the drop list's popup has, but with no further skin behind it: what Body does
// not answer goes straight to the default.
int UiCtlTabPageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return Body(hdr, msg, out, UI_CTL_ART_TAB_PAGE, {8, 8, 8, 12}, &FrameDefProc);
}

int UiCtlTopBarTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlTextProc);
            return 1;
        case FRAME_MSG_CREATE: {
            // The base must have created the text control before it can take the colour and font
            // messages below.
            const int result = FrameDefProc(hdr, msg, out);
            CtlSendValue<CTLTEXT_MSG_SET_COLOR>(frameId, TEXT_BRIGHT_COLOR);
            CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(frameId, 16);
            FrameSetTextStyle(frameId, UI_TEXT_STYLE_GAME);
            return result;
        }
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // Only the backdrop is added here, on layer 2. The message then goes on to the base,
            // which draws the text itself.
            if (draw.layers & 1u << 2)
                AddThirds(frameId, UiCtlDrawFrameArea(draw), UI_CTL_ART_TOP_BAR, 512, 32, 2);
            break;
        }
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {12, 8, 12, 8};
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int UiCtlTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlTextProc);
            return 1;
        case FRAME_MSG_CREATE: {
            // Created first, then styled, as in the top bar text.
            const int result = FrameDefProc(hdr, msg, out);
            FrameSetTextStyle(hdr->frameId, UI_TEXT_STYLE_GAME);
            return result;
        }
        // With a font height of 24 a spaced text gets 12 above and 12 below; without the style it
        // has no insets at all.
        case FRAME_MSG_GET_INSETS: {
            // Half a line above and below sets a text off from its neighbours.
            const float half = FrameTestStyles(hdr->frameId, UI_CTL_TEXT_STYLE_SPACED)
                                   ? FrameGetFontHeight(hdr->frameId) / 2
                                   : 0;
            *(FrameRect*)out = {0, half, 0, half};
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

FramePoint UiCtlImageFitSize(u32 mode, FramePoint image, FramePoint frame) {
    // An image without an extent is returned as it is, which also keeps the divisions below from
    // dividing by zero.
    if (image.x <= 0 || image.y <= 0)
        return image;
    switch (mode) {
        // The only mode that does not keep the image's proportions.
        case UI_CTL_FIT_STRETCH:
            return frame;
        // The larger ratio makes the image cover the frame: 100 by 50 in 200 by 200 becomes 400 by
        // 200 and sticks out at the sides. An image that covers the frame already is not made
        // smaller.
        case UI_CTL_FIT_GROW: {
            const float s = std::max(frame.x / image.x, frame.y / image.y);
            return s > 1 ? FramePoint{image.x * s, image.y * s} : image;
        }
        // The smaller ratio makes the image fit inside: 100 by 50 in 50 by 50 becomes 50 by 25. An
        // image that fits already is not enlarged.
        case UI_CTL_FIT_SHRINK: {
            const float s = std::min(frame.x / image.x, frame.y / image.y);
            return s < 1 ? FramePoint{image.x * s, image.y * s} : image;
        }
        default:
            return image;
    }
}

int UiCtlImageFitProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The frame's slot holds the mode itself as a number, not a pointer to it. Zero, also used
    // when there is no slot, leaves drawing and measuring to the base.
    const u32 mode = hdr->param ? (u32)(unsigned_ptr)*hdr->param : 0;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, &CtlImageListProc);
            return 1;
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            // Only one byte is read, so the create parameter must point to the mode as a byte. The
            // base gets the message afterwards.
            if (hdr->param && create && create->createParam)
                *hdr->param = (void*)(unsigned_ptr)(*(const u8*)create->createParam);
            break;
        }
        case FRAME_MSG_DRAW: {
            if (!mode)
                break;
            const auto& draw = *(const FrameMsgDraw*)msg;
            // With a mode set the base must not draw, or the image would appear a second time in
            // its own size; so even a drawing of other layers ends here.
            if (!(draw.layers & CTL_LAYER_MASK_IMAGE))
                return 1;
            CtlImageListImage image = {};
            // The control hands out its image list with the answer, and it is closed below once
            // the image has been added.
            FrameSendMessage(hdr->frameId, CTL_IMAGELIST_MSG_GET_IMAGE, nullptr, &image);
            if (!image.imageList)
                return 1;
            FramePoint dims = {0, 0};
            FrameImageListGetImageDims(&dims, image.imageList);
            const FramePoint size = UiCtlImageFitSize(mode, dims, {draw.width, draw.height});
            // The image is centred. One larger than the frame gets a negative start: 400 wide in a
            // frame of 200 begins at -100.
            const float x = (draw.width - size.x) / 2, y = (draw.height - size.y) / 2;
            FrameContentAddImage(hdr->frameId, {x, y, x + size.x, y + size.y}, image.imageList, image.imageIndex,
                                 CTL_LAYER_IMAGE, nullptr);
            HandleClose(image.imageList);
            return 1;
        }
        // A fitted image takes all the room offered, since its size follows the frame and not the
        // other way round.
        case FRAME_MSG_MEASURE: {
            if (!mode)
                break;
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = {measure.maxWidth, measure.maxHeight};
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Looks in the same table as the drawing, so callers get the very art that the panel shows for
// these flags.
u32 UiCtlPanelArt(u32 classFlags) {
    return PanelLookOf(classFlags).art;
}

int UiCtlPanelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // The look comes from the class flags at each drawing, and its layer may be 9 or 0, so
            // the layer test has to use the look's own.
            const PanelLook& look = PanelLookOf(hdr->flags);
            if (draw.layers & 1u << look.layer) {
                const u32 dims[2] = {32, 32};
                // The model is asked for only to tint it, and has to be closed here whether it was
                // tinted or not.
                HGrModel model = nullptr;
                FrameContentAddArtSlicedThirds(hdr->frameId, UiCtlDrawFrameArea(draw),
                                               UiCtlArtName(look.art).name, dims, look.blend, 0, look.layer, &model);
                if (model) {
                    if (hdr->flags & UI_CTL_PANEL_TINTED)
                        GrModelSetColor(model, &PANEL_TINT);
                    HandleClose(model);
                }
            }
            break;
        }
        case FRAME_MSG_GET_INSETS:
            // The overlay is tested first, as in the table, so a panel with both flags does not
            // get the glow's insets. An overlay leaves the answer to the base.
            if (hdr->flags & UI_CTL_PANEL_OVERLAY)
                break;
            *(FrameRect*)out = (hdr->flags & UI_CTL_PANEL_GLOW) ? FrameRect{4, 9, 4, 10} : FrameRect{6, 4, 6, 4};
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
