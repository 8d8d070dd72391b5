// The message dialog: its children by style, the answers it passes to its
// parent before it closes, and its layout of a button row at the bottom, an
// icon at the top left, the check box above the buttons and the text in the
// rest.
#include <algorithm>

#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"

namespace {

constexpr u32 DIALOG_STYLES = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
// Added to the text view, the buttons and the check box, whose sizes depend on their texts; the
// icon, whose size is fixed, is created without them.
constexpr u32 CHILD_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
// The bit is meant for the button's class: on the dialog's own frame the same value is
// DLG_MSG_STYLE_WIDE, so the two must not be mixed.
constexpr u32 BUTTON_STYLES = CHILD_STYLES | 0x400000;  // at least 4.5 times as wide as high
constexpr u32 TEXT_STYLES = CHILD_STYLES | CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
// Any one of these bits gives the dialog an icon child; which picture it shows is settled in
// FillIcon.
constexpr u32 ICON_STYLES = DLG_MSG_STYLE_ICON_IMAGE0 | DLG_MSG_STYLE_ICON_IMAGE1 | DLG_MSG_STYLE_ICON_IMAGE2;

// Layout, in UI units.
constexpr float WIDTH = 360;
constexpr float WIDE_WIDTH = 560;
constexpr float ICON_EXTRA_WIDTH = 40;
// Floors for the measured size only; OnPlace works with whatever client size it is handed.
constexpr float MIN_WIDTH = 330;
constexpr float MIN_HEIGHT = 130;
constexpr float MIN_BUTTON_WIDTH = 120;
constexpr float ICON_SIZE = 56;
constexpr float ICON_GAP = 10;        // right of the icon
constexpr float ICON_RIGHT_GAP = 20;  // at the right edge, with an icon
constexpr float CHECK_GAP_BELOW = 10;
constexpr float CHECK_GAP_ABOVE = 16;
// Stands in for both check box gaps when there is no check box.
constexpr float NO_CHECK_GAP = 14;
constexpr float TOP_GAP = 10;

// The buttons from the right edge leftward.
constexpr u32 BUTTON_ORDER[] = {DLG_MSG_CHILD_BTN_CANCEL, DLG_MSG_CHILD_BTN_ACCEPT, DLG_MSG_CHILD_BTN_OPTION_B,
                                DLG_MSG_CHILD_BTN_OPTION_A};

// An owned duplicate shared by all message dialogs; null until DlgMsgSetImageList runs and again
// after shutdown, and FillIcon then leaves the icon without a picture.
HFrameImageList s_imageList;

// Gives 0 for a child that the styles did not ask for; the layout and the setters rely on that to
// skip it.
FrameId Child(FrameId dialog, u32 code) {
    return FrameGetChild(dialog, code);
}

bool Styled(FrameId dialog, u32 style) {
    return FrameTestStyles(dialog, style) != 0;
}

// Clears the handle as well as closing it, so that a dialog created later finds null and not a
// closed list.
void OnShutdown(const EventInfo*, const void*) {
    HandleCloseSafe(s_imageList);
    s_imageList = nullptr;
}

// --- creation ---
void AddButton(FrameId dialog, u32 code, u32 keys) {
    FrameCreate(dialog, BUTTON_STYLES | keys, code, &CtlBtnProc, nullptr, nullptr);
}

// The first matching set wins, so accept with cancel hides any option bits. Enter and Escape each
// go to exactly one button: with options A and B, Escape belongs to B until a cancel button exists
// to take it. A lone option bit matches no set and ends in the single-button case.
void AddButtons(FrameId dialog, u32 styles) {
    constexpr u32 ENTER = CTL_BTN_STYLE_ENTER;
    constexpr u32 ESCAPE = CTL_BTN_STYLE_ESCAPE;
    const bool accept = styles & DLG_MSG_STYLE_BTN_ACCEPT;
    const bool cancel = styles & DLG_MSG_STYLE_BTN_CANCEL;
    if (accept && cancel) {
        AddButton(dialog, DLG_MSG_CHILD_BTN_ACCEPT, ENTER);
        AddButton(dialog, DLG_MSG_CHILD_BTN_CANCEL, ESCAPE);
    } else if ((styles & DLG_MSG_STYLE_BTN_OPTION_A) && (styles & DLG_MSG_STYLE_BTN_OPTION_B)) {
        AddButton(dialog, DLG_MSG_CHILD_BTN_OPTION_A, ENTER);
        AddButton(dialog, DLG_MSG_CHILD_BTN_OPTION_B, cancel ? 0 : ESCAPE);
        if (cancel)
            AddButton(dialog, DLG_MSG_CHILD_BTN_CANCEL, ESCAPE);
    } else {
        AddButton(dialog, accept ? DLG_MSG_CHILD_BTN_ACCEPT : DLG_MSG_CHILD_BTN_CANCEL, ENTER | ESCAPE);
    }
}

// The icon's picture from the dialog image list, by the icon style.
void FillIcon(FrameId dialog) {
    const FrameId icon = Child(dialog, DLG_MSG_CHILD_ICON);
    if (!s_imageList || !icon)
        return;
    // Image 1 is the default, so its style bit is never tested. With several icon bits set, image
    // 2 goes before image 0, and image 0 before image 1.
    u32 index = 1;
    if (Styled(dialog, DLG_MSG_STYLE_ICON_IMAGE2))
        index = 2;
    else if (Styled(dialog, DLG_MSG_STYLE_ICON_IMAGE0))
        index = 0;
    FramePoint texSize = {};
    FramePoint texPos = {};
    FramePoint cell = {};
    HGrMaterial material = FrameImageListGetImage(s_imageList, index, &texSize, &texPos);
    FrameImageListGetImageDims(&cell, s_imageList);
    const CtlImgImage image = {material, {texSize.x, texSize.y}, {texPos.x, texPos.y}, {cell.x, cell.y}};
    FrameSendMessage(icon, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
    // The image list call hands over a material reference that is released here, after the message
    // has been delivered.
    HandleCloseSafe(material);
}

// Runs while the dialog is being created. The icon must exist before FillIcon looks it up, and the
// picture is fetched just this once: a later DlgMsgSetImageList does not change dialogs that are
// already open.
void OnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    const FrameId dialog = hdr->frameId;
    const u32 styles = hdr->styles;
    if (styles & ICON_STYLES)
        FrameCreate(dialog, 0, DLG_MSG_CHILD_ICON, &CtlImgProc, nullptr, nullptr);
    const auto* param = (const DlgMsgCreate*)create.createParam;
    // A local that is passed by address, so it is valid only during the FrameCreate call below.
    // Without a create param the text starts as null and can be set later with
    // DLG_MSG_MSG_SET_TEXT.
    const CtlViewContent content = {0, &CtlTextMlProc, param ? (void*)param->text : nullptr};
    FrameCreate(dialog, TEXT_STYLES, DLG_MSG_CHILD_TEXT, &CtlViewProc, (void*)&content, nullptr);
    if (styles & DLG_MSG_STYLE_BTN_CHECK)
        FrameCreate(dialog, CHILD_STYLES | CTL_BTN_STYLE_CHECKBOX, DLG_MSG_CHILD_CHECK, &CtlBtnProc, nullptr, nullptr);
    AddButtons(dialog, styles);
    FillIcon(dialog);
}

// A skin's procedures over the buttons and the text.
void OnCreated(FrameId dialog) {
    DlgMsgLook look = {};
    // Sent to the dialog itself so that a class above DlgMsgProc can answer. DlgMsgProc writes
    // nothing to it, so without an answer both procedures stay null and nothing is subclassed.
    FrameSendMessage(dialog, DLG_MSG_MSG_GET_LOOK, nullptr, &look);
    if (look.buttonProc) {
        // The codes 2 to 6 are contiguous and include the check box (3); those not created are
        // skipped.
        for (u32 code = DLG_MSG_CHILD_BTN_CANCEL; code <= DLG_MSG_CHILD_BTN_OPTION_A; ++code) {
            if (const FrameId button = Child(dialog, code))
                FrameSubclass(button, look.buttonProc, 0);
        }
    }
    if (look.textProc)
        FrameSubclass(Child(dialog, DLG_MSG_CHILD_TEXT), look.textProc, 0);
}

// --- answers ---
// After the parent heard the answer, unless it already took the dialog away.
void Close(FrameId dialog) {
    // Validity is tested first because the parent may have destroyed the dialog while handling the
    // notification, and the style test needs a live frame.
    if (FrameIsValid(dialog) && !Styled(dialog, DLG_MSG_STYLE_KEEP_OPEN))
        FrameDestroy(dialog);
}

// Links and buttons notify the parent first and close afterwards, so the parent can still query
// the dialog, for example for the check box. Ticking the check box only notifies. On return the
// dialog may be gone.
void OnChildNotify(FrameId dialog, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
    case DLG_MSG_CHILD_TEXT:
        if (notify.code == CTL_TEXTML_NOTIFY_LINK_CLICK) {
            FrameNotifyParent(dialog, DLG_MSG_NOTIFY_LINK, notify.notifyParam, nullptr);
            Close(dialog);
        }
        break;
    case DLG_MSG_CHILD_CHECK:
        if (notify.code == CTL_BTN_NOTIFY_CHECKED || notify.code == CTL_BTN_NOTIFY_UNCHECKED)
            FrameNotifyParent(dialog, DLG_MSG_NOTIFY_CHECK, notify.code == CTL_BTN_NOTIFY_CHECKED ? 1 : 0, nullptr);
        break;
    case DLG_MSG_CHILD_BTN_CANCEL:
    case DLG_MSG_CHILD_BTN_OPTION_B:
    case DLG_MSG_CHILD_BTN_ACCEPT:
    case DLG_MSG_CHILD_BTN_OPTION_A: {
        if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
            break;
        // Indexed by child code minus 2: accept is child 5, so entry 3. The 0 at entry 1 is the
        // check box's place, which is never read because that child has its own case. Reordering
        // the child codes means reordering this table.
        static const u32 ANSWERS[] = {DLG_MSG_NOTIFY_CANCEL, 0, DLG_MSG_NOTIFY_OPTION_B, DLG_MSG_NOTIFY_ACCEPT,
                                      DLG_MSG_NOTIFY_OPTION_A};
        FrameNotifyParent(dialog, ANSWERS[notify.controlId - DLG_MSG_CHILD_BTN_CANCEL], 0, nullptr);
        Close(dialog);
        break;
    }
    default:
        break;
    }
}

// --- layout ---
FramePoint Measured(FrameId frameId, float width, float height) {
    // A limit of 0 would mean none.
    return FrameMeasure(frameId, {std::max(width, 1.0f), std::max(height, 1.0f)});
}

// Carves the client area from the outside in: button row, icon, check box, gaps, and the text gets
// what is left. Measure adds up the same pieces, so a change to a gap or to the order here has to
// be made there too.
void OnPlace(FrameId dialog, float width, float height) {
    FrameRect free = {0, 0, width, height};
    // The buttons use up the width of this copy, while the free rect keeps its full width and
    // loses only the row's height.
    FrameRect row = free;
    float tallest = 0;
    for (u32 code : BUTTON_ORDER) {
        const FrameId button = Child(dialog, code);
        if (!button)
            continue;
        FrameMarginsParams params = {FrameMarginsParams::INPUT_WIDTH_MIN, MIN_BUTTON_WIDTH, 0, 0, 0, 0, 0};
        FramePlaceInMargins(button, FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_X, &row, &params);
        // The height was passed as 0 and is read back after placing; the tallest button decides
        // how much the row takes.
        tallest = std::max(tallest, params.height);
    }
    FrameMarginsShrink(tallest, FRAME_PLACE_BOTTOM, &free);
    const FrameId icon = Child(dialog, DLG_MSG_CHILD_ICON);
    if (icon) {
        FrameMarginsParams params = {FrameMarginsParams::INPUT_WIDTH_EXACT | FrameMarginsParams::INPUT_HEIGHT_EXACT,
                                     ICON_SIZE, ICON_SIZE, 0, 0, 0, 0};
        // Taking the icon's width before the check box is placed puts the check box to the right
        // of the icon, as Measure assumes with iconLeft.
        FramePlaceInMargins(icon, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_X, &free, &params);
        FrameMarginsShrink(ICON_GAP, FRAME_PLACE_LEFT, &free);
    }
    if (const FrameId check = Child(dialog, DLG_MSG_CHILD_CHECK)) {
        FrameMarginsShrink(CHECK_GAP_BELOW, FRAME_PLACE_BOTTOM, &free);
        FramePlaceInMargins(check, FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_Y, &free, nullptr);
        FrameMarginsShrink(CHECK_GAP_ABOVE, FRAME_PLACE_BOTTOM, &free);
    } else {
        FrameMarginsShrink(NO_CHECK_GAP, FRAME_PLACE_BOTTOM, &free);
    }
    FrameMarginsShrink(TOP_GAP, FRAME_PLACE_TOP, &free);
    if (icon)
        FrameMarginsShrink(ICON_RIGHT_GAP, FRAME_PLACE_RIGHT, &free);
    // For example, a 400 by 200 client area with an icon, buttons 30 high and a check box 20 high
    // leaves the text 400 - 56 - 10 - 20 = 314 wide and 200 - 30 - 10 - 20 - 16 - 10 = 114 high.
    FramePlaceInMargins(Child(dialog, DLG_MSG_CHILD_TEXT),
                        FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y, &free, nullptr);
}

// The place's steps in a rect of the preferred width and the given height.
FramePoint Measure(FrameId dialog, float maxHeight) {
    const bool hasIcon = Child(dialog, DLG_MSG_CHILD_ICON) != 0;
    const float width = (Styled(dialog, DLG_MSG_STYLE_WIDE) ? WIDE_WIDTH : WIDTH) + (hasIcon ? ICON_EXTRA_WIDTH : 0);
    float rowWidth = 0;
    float rowHeight = 0;
    for (u32 code : BUTTON_ORDER) {
        if (const FrameId button = Child(dialog, code)) {
            const FramePoint size = Measured(button, width, maxHeight);
            // Each button is limited to the preferred width, but their sum is not: three buttons
            // of 150 make a row of 450, and the dialog grows past 360 to hold it.
            rowWidth += std::max(size.x, MIN_BUTTON_WIDTH);
            rowHeight = std::max(rowHeight, size.y);
        }
    }
    const float iconLeft = hasIcon ? ICON_SIZE + ICON_GAP : 0;
    const float iconRight = hasIcon ? ICON_RIGHT_GAP : 0;
    float checkWidth = 0;
    float checkHeight = NO_CHECK_GAP;
    if (const FrameId check = Child(dialog, DLG_MSG_CHILD_CHECK)) {
        const FramePoint size = Measured(check, width - iconLeft, maxHeight - rowHeight);
        checkWidth = size.x + iconLeft;
        checkHeight = CHECK_GAP_BELOW + size.y + CHECK_GAP_ABOVE;
    }
    // The remaining height can drop below zero when the limit is small, such as 40 - 30 - 14 - 10
    // = -14; Measured raises it to 1.
    const FramePoint text = Measured(Child(dialog, DLG_MSG_CHILD_TEXT), width - iconLeft - iconRight,
                                     maxHeight - rowHeight - checkHeight - TOP_GAP);
    const float w = std::max({rowWidth, checkWidth, text.x + iconLeft + iconRight});
    // Icon and text stand side by side, so the taller one counts; the top gap applies to the text
    // alone. With an icon, text 50 high, no check box and buttons 30 high this is 60 + 14 + 30 =
    // 104, which the minimum raises to 130.
    const float h = std::max(hasIcon ? ICON_SIZE : 0, text.y + TOP_GAP) + checkHeight + rowHeight;
    return {std::max(w, MIN_WIDTH), std::max(h, MIN_HEIGHT)};
}

// --- messages ---
void Changed(FrameId dialog) {
    FrameInvalidate(dialog);
    FrameInvalidateLayout(dialog);
}

// A text for a button this dialog does not have is ignored, but a null text asserts either way.
void SetButtonText(FrameId dialog, u32 code, const void* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (const FrameId button = Child(dialog, code)) {
        FrameSendMessage(button, CTL_BTN_MSG_SET_TEXT, codedText, nullptr);
        Changed(dialog);
    }
}

// The dialog's own messages; false for one it does not know.
bool OnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId dialog = hdr->frameId;
    switch (hdr->msgId) {
    case DLG_MSG_MSG_GET_CHECKED:
        ASSERTMSG(out, "isChecked");
        // The check box child exists only with this style, so asking without it is a caller's
        // error and not an answer of 0.
        ASSERTMSG(Styled(dialog, DLG_MSG_STYLE_BTN_CHECK), "FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK)");
        *(u32*)out = CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(Child(dialog, DLG_MSG_CHILD_CHECK));
        return true;
    case DLG_MSG_MSG_SET_TEXT:
        ASSERTMSG(msg, "codedText");
        FrameSendMessage(Child(dialog, DLG_MSG_CHILD_TEXT), CTL_TEXTML_MSG_SET_CODED, msg, nullptr);
        Changed(dialog);
        return true;
    case DLG_MSG_MSG_SET_CANCEL_TEXT: SetButtonText(dialog, DLG_MSG_CHILD_BTN_CANCEL, msg); return true;
    case DLG_MSG_MSG_SET_CHECK_TEXT: SetButtonText(dialog, DLG_MSG_CHILD_CHECK, msg); return true;
    case DLG_MSG_MSG_SET_OPTION_B_TEXT: SetButtonText(dialog, DLG_MSG_CHILD_BTN_OPTION_B, msg); return true;
    case DLG_MSG_MSG_SET_ACCEPT_TEXT: SetButtonText(dialog, DLG_MSG_CHILD_BTN_ACCEPT, msg); return true;
    case DLG_MSG_MSG_SET_OPTION_A_TEXT: SetButtonText(dialog, DLG_MSG_CHILD_BTN_OPTION_A, msg); return true;
    case DLG_MSG_MSG_SET_CHECKED:
        ASSERTMSG(Styled(dialog, DLG_MSG_STYLE_BTN_CHECK), "FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK)");
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(Child(dialog, DLG_MSG_CHILD_CHECK), CtlMsgValue(msg));
        return true;
    case DLG_MSG_MSG_SET_ICON:
        // Without an icon style there is no child to show the picture, and the message has no
        // effect.
        if (const FrameId icon = Child(dialog, DLG_MSG_CHILD_ICON)) {
            FrameSendMessage(icon, CTL_IMG_MSG_SET_IMAGE, msg, nullptr);
            Changed(dialog);
        }
        return true;
    default:
        return false;
    }
}

}  // namespace

// Most cases do the dialog's part and then fall through to FrameDefProc at the end. Class creation
// returns at once, and measuring calls the default first.
int DlgMsgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId dialog = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE: {
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.baseProc = &CtlDefDlgProc;
        *create.styles |= DIALOG_STYLES;
        return 0;
    }
    case FRAME_MSG_CREATE:
        OnCreate(hdr, *(const FrameMsgCreate*)msg);
        break;
    case FRAME_MSG_CREATED:
        OnCreated(dialog);
        break;
    case FRAME_MSG_CHILD_NOTIFY:
        OnChildNotify(dialog, *(const FrameMsgNotify*)msg);
        // A button or a link may have destroyed the dialog, and a dead frame must not reach the
        // default procedure.
        if (!FrameIsValid(dialog))
            return 0;
        break;
    case FRAME_MSG_PLACE: {
        const auto& place = *(const FrameMsgPlace*)msg;
        OnPlace(dialog, place.clientWidth, place.clientHeight);
        break;
    }
    case FRAME_MSG_MEASURE: {
        // The default goes first so that the dialog's own size, written below, is the one that
        // stands.
        const int result = FrameDefProc(hdr, msg, out);
        const auto& measure = *(const FrameMsgMeasure*)msg;
        *measure.out = Measure(dialog, measure.maxHeight);
        return result;
    }
    default:
        // Class messages come without a frame, and OnPrivate needs one to find the children.
        if (hdr->msgId >= FRAME_MSG_EX && hdr->frameId && OnPrivate(hdr, msg, out))
            return FrameIsValid(dialog) ? FrameDefProc(hdr, msg, out) : 0;
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

void DlgMsgSetImageList(HFrameImageList imageList) {
    ASSERTMSG(imageList, "imageList");
    // Duplicated before the old handle is closed, so that passing the list already in use cannot
    // release it in between.
    HFrameImageList kept = HandleDuplicate(imageList);
    HandleCloseSafe(s_imageList);
    s_imageList = kept;
    // Once on the current event context: an earlier registration goes first.
    EventUnregisterHandler(EVENT_QUIT, &OnShutdown);
    // Handlers belong to the current event context, so this has to be called on a thread that has
    // one.
    EventRegisterHandler(EVENT_QUIT, &OnShutdown, 0);
}
