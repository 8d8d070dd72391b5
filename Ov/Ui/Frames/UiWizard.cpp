// Classes the wizards' and the store's layout tables name: the shared Cancel,
// Next and Previous buttons, and the store window's own pieces.
#include "Ov/Ui/Frames/UiWizard.h"

#include "Engine/Controls/CtlText.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Gives layout tables ready-made frame classes: captioned buttons, a warning text, and a top bar
// and clickable logo for the store. The buttons and the warning answer the class-create message by
// naming a base procedure and its parameter, and the base control does the rest. The bar and the
// logo add art when drawn. What a procedure does not finish itself goes on to FrameDefProc.
constexpr u32 ART_FLAGS = 7;
constexpr u32 ART_BLEND = 18;
constexpr u32 TOP_BAR_LAYER = 0, LOGO_LAYER = 1;
constexpr u32 LOGO_TEXT_STYLES = 0x4300;
constexpr u32 LOGO_TEXT_STYLE = 7;
constexpr u32 LOGO_TEXT_VALUE = 64;
constexpr u32 LOGO_TEXT_PLACEMENT = 3;

// The class answer of a game button with a caption.
int ButtonClass(const void* msg, u32 styles, TextId caption) {
    // The answer goes back through pointers in the message. Style bits are added to those already
    // there, while base procedure and parameter are replaced; the caption text is the parameter.
    const auto& create = *(const FrameMsgClassCreate*)msg;
    *create.styles |= styles;
    *create.baseProc = &UiCtlBtnProc;
    *create.baseParam = (void*)TextFromId(caption);
    return 1;
}

int ButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out, u32 styles, TextId caption) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE)
        return ButtonClass(msg, styles, caption);
    return FrameDefProc(hdr, msg, out);
}

void AddArt(FrameId frameId, const FrameMsgDraw& draw, u32 art, u32 width, u32 height, u32 layer) {
    // The shift binds before the and, so layer 1 tests the bit with value 2. Art is added only in
    // the pass that draws its own layer.
    if (!(draw.layers & 1u << layer))
        return;
    const FrameRect rect = UiCtlDrawFrameArea(draw);
    const u32 dims[2] = {width, height}, pos[2] = {0, 0};
    // The same dims are passed twice with position 0, 0, so the width and height given by the
    // caller must fit the art file.
    FrameContentAddArt(frameId, rect, UiCtlArtName(art).name, dims, pos, dims, ART_FLAGS, ART_BLEND, layer, nullptr);
}

}  // namespace

int UiCancelButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ButtonProc(hdr, msg, out, CTL_BTN_STYLE_ESCAPE | UI_BTN_STYLE_FACE, UI_WIZARD_TEXT_CANCEL);
}

int UiNextButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ButtonProc(hdr, msg, out, CTL_BTN_STYLE_ENTER | UI_BTN_STYLE_FACE, UI_WIZARD_TEXT_NEXT);
}

// Shares the Escape style with Cancel, as Next and the checkout button share Enter.
int UiPrevButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ButtonProc(hdr, msg, out, CTL_BTN_STYLE_ESCAPE | UI_BTN_STYLE_FACE, UI_WIZARD_TEXT_PREV);
}

int StoreCheckoutNextButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ButtonProc(hdr, msg, out, CTL_BTN_STYLE_ENTER | UI_BTN_STYLE_FACE, UI_STORE_TEXT_CHECKOUT_NEXT);
}

int StoreWarningTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        // Follows the pattern of ButtonClass with the text control as base, and leaves the styles
        // untouched.
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.baseProc = &CtlTextProc;
        *create.baseParam = (void*)TextFromId(UI_STORE_TEXT_WARNING);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

int StoreTopBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The art is added first and the message still goes on to FrameDefProc.
    if (hdr->msgId == FRAME_MSG_DRAW)
        AddArt(hdr->frameId, *(const FrameMsgDraw*)msg, UI_STORE_ART_TOP_BAR, 256, 8, TOP_BAR_LAYER);
    return FrameDefProc(hdr, msg, out);
}

int StoreLogoProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: {
            const u32 empty[1] = {0};
            // Sent before AddArt tests the layer, so listeners hear of each draw message,
            // including those for layers without the logo.
            FrameBroadcastMessage(UI_STORE_MSG_LOGO_DRAWN, empty, nullptr);
            AddArt(frameId, *(const FrameMsgDraw*)msg, UI_STORE_ART_LOGO, 512, 128, LOGO_LAYER);
            break;
        }
        case FRAME_MSG_CREATE: {
            // Child id 0 is what the place message below uses to find this text again.
            const FrameId text = FrameCreate(frameId, LOGO_TEXT_STYLES, 0, CtlTextProc,
                                             (void*)TextFromId(UI_STORE_TEXT_LOGO), nullptr);
            // The engine's text has no length limit to lift.
            FrameSetTextStyle(text, LOGO_TEXT_STYLE);
            CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(text, LOGO_TEXT_VALUE);
            // A new frame takes no clicks; the text lets them through to the logo.
            FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT, 0);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (((const FrameMouseEvent*)msg)->button == 0) {
                FrameNotifyParent(frameId, FRAME_NOTIFY_EX, 0, nullptr);
                // The parent may destroy the logo while handling the click, so the frame is
                // checked before the message goes on to FrameDefProc with its id.
                if (!FrameIsValid(frameId))
                    return 1;
            }
            break;
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            // The rectangle covers the whole client area, so the text is placed against the logo's
            // full size each time the frame is laid out.
            FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
            FramePlaceInMargins(FrameGetChild(frameId, 0), LOGO_TEXT_PLACEMENT, &margins, nullptr);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
