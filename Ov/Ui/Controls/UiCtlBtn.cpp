// The game button: the engine button drawn with the game's face art, check
// images and label colours; and the corner button, whose clickable area a
// sloped line cuts.
#include <algorithm>

#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

// Answers frame messages for two buttons that both name CtlBtnProc as their base; what they do not
// handle goes on to FrameDefProc. The game button takes over the drawing of face, check box and
// label, and adjusts insets and minimum width. Its face art and its insets both depend on IsDown,
// so picture and content change together. The check images are one list shared by the class, made
// at class init and closed at class term. The corner button changes only the hit test and the
// settings.
constexpr u32 FACE_SIZE = 32;
constexpr u32 CHECK_SIZE = 21;
constexpr u32 BTN_CHECK_IMAGES = 6;
constexpr u32 LABEL_EFFECTS = 0x40;
constexpr u32 LABEL_COLOR = 0xFFFFFFFF;
constexpr u32 LABEL_DIM_COLOR = 0xFFA0A0A0;
constexpr CtlBtnSettings CHECK_SETTINGS = {18, 18, 4, 0, {0, 0, 0, 0}};
constexpr CtlBtnSettings CORNER_SETTINGS = {0, 0, 0, 1, {0, 0, 0, 0}};

HFrameImageList s_btnCheckImageList;

bool HasFace(u32 styles) {
    return (styles & UI_BTN_STYLE_FACE) != 0;
}

bool IsDown(FrameId frameId) {
    // Checked counts as down as well as pushed, so a checked button keeps the pressed face after
    // the mouse is released.
    return CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId) || CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId);
}

u32 FaceArt(FrameId frameId, u32 styles, u32 classFlags) {
    const bool enabled = FrameIsEnabled(frameId);
    const bool down = IsDown(frameId);
    // The order of the tests sets the priority. Small buttons have three faces only and ignore the
    // default and alternative styles; on the others disabled comes first, then the default face,
    // then the alternative one.
    if (classFlags & UI_BTN_SMALL)
        return !enabled ? UI_CTL_ART_BTN_SMALL_DISABLED : down ? UI_CTL_ART_BTN_SMALL_DOWN : UI_CTL_ART_BTN_SMALL_UP;
    if (!enabled)
        return UI_CTL_ART_BTN_DISABLED;
    if (styles & (CTL_BTN_STYLE_ENTER | CTL_BTN_STYLE_KEYS))
        return down ? UI_CTL_ART_BTN_DEFAULT_DOWN : UI_CTL_ART_BTN_DEFAULT_UP;
    if (styles & UI_BTN_STYLE_ALT_FACE)
        return down ? UI_CTL_ART_BTN_ALT_DOWN : UI_CTL_ART_BTN_ALT_UP;
    return down ? UI_CTL_ART_BTN_DOWN : UI_CTL_ART_BTN_UP;
}

void DrawFace(const FrameMsgHdr* hdr, const FrameMsgDrawElement& element) {
    const FrameId frameId = hdr->frameId;
    const FrameRect rect = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
    const u32 dims[2] = {FACE_SIZE, FACE_SIZE};
    FrameContentAddArtSlicedThirds(frameId, rect, UiCtlArtName(FaceArt(frameId, hdr->styles, hdr->flags)).name, dims,
                                   ART_BLEND, 0, element.layer, (HGrModel*)element.data);
    // The highlight goes over the face in the same rectangle and layer, and only on an enabled
    // button. Its model is not returned; the slot in element.data belongs to the face.
    if (FrameIsMouseOver(frameId) && FrameIsEnabled(frameId)) {
        const u32 pos[2] = {0, 0};
        FrameContentAddArt(frameId, rect, UiCtlArtName(UI_CTL_ART_BTN_HOVER).name, dims, pos, dims, ART_BLEND, 0,
                           element.layer, nullptr);
    }
}

void DrawCheck(FrameId frameId, const FrameMsgDrawElement& element) {
    // Without the image list the box is left undrawn.
    if (!s_btnCheckImageList)
        return;
    const FrameRect rect = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
    FrameContentAddImage(frameId, rect, s_btnCheckImageList,
                         UiCtlBtnCheckImage(FrameIsEnabled(frameId), CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(frameId),
                                            CtlQueryMsg<CTL_BTN_MSG_GET_PUSHED>(frameId)),
                         element.layer, nullptr);
}

void DrawLabel(FrameId frameId, const FrameMsgText& record) {
    // Bit 0 of the record's word is the dim phase of a blink.
    const bool dim = !FrameIsEnabled(frameId) || (record.extra & 1);
    // The record's own effect flags are kept and LABEL_EFFECTS is added to them. The colour is
    // chosen afresh on each draw, so enabling and blinking need no stored state.
    FrameContentAddText(frameId, record.text, record.chars, record.rect, record.layoutFlags, FRAME_TEXT_STYLE_DEFAULT,
                        record.effectFlags | LABEL_EFFECTS, dim ? LABEL_DIM_COLOR : LABEL_COLOR, record.params,
                        record.models, CTL_LAYER_TEXT);
}

}  // namespace

// Picks one of the six cells in the check art, so these numbers must follow the order of the
// cells. Disabled outranks pushed: a disabled, checked and pushed box gives 4, an enabled one in
// the same state 3.
u32 UiCtlBtnCheckImage(bool enabled, bool checked, bool pushed) {
    if (!enabled)
        return checked ? 4 : 5;
    if (pushed)
        return checked ? 3 : 1;
    return checked ? 2 : 0;
}

int UiCtlBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlBtnProc;
            return 1;
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_btnCheckImageList, "!s_btnCheckImageList");
            const u32 cell[2] = {CHECK_SIZE, CHECK_SIZE};
            // Six cells of 21 take 126 of the 128 units of width, so they fit in one row.
            const u32 art[2] = {128, 32};
            s_btnCheckImageList = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, ART_BLEND, IMAGE_FLAGS, cell, art,
                                                              UiCtlArtName(UI_CTL_ART_BTN_CHECKS).name,
                                                              BTN_CHECK_IMAGES);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_btnCheckImageList)
                HandleClose(s_btnCheckImageList);
            // Clearing the handle lets the assertion pass at the next class init and makes
            // DrawCheck skip its work.
            s_btnCheckImageList = nullptr;
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            if (element.element == CTL_BTN_ELEMENT_BACKGROUND) {
                // A button without a face draws no background of its own.
                if (HasFace(hdr->styles))
                    DrawFace(hdr, element);
                return 1;
            }
            if (element.element == CTL_BTN_ELEMENT_BOX) {
                DrawCheck(frameId, element);
                return 1;
            }
            // Other elements are left to the base button.
            break;
        }
        case FRAME_MSG_GET_INSETS:
            // A button without a face keeps the base button's insets.
            if (!HasFace(hdr->styles))
                break;
            *(FrameRect*)out = UiCtlBtnInsets(hdr->flags, IsDown(frameId));
            return 1;
        case FRAME_MSG_MEASURE: {
            // The base measures first; the result is then only widened, not narrowed. If both
            // width flags are set, 120 wins.
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            const float minWidth = (hdr->flags & UI_BTN_MIN_WIDTH_120) ? 120.0f
                                   : (hdr->flags & UI_BTN_MIN_WIDTH_100) ? 100.0f
                                                                         : 0.0f;
            if (measure.out && minWidth > 0 && FrameIsValid(frameId)) {
                // The measure is the client's; the minimum is the button's.
                const FrameRect insets = FrameGetInsets(frameId);
                // With a minimum of 100 and insets of 10 on the left and right, the client must be
                // at least 80 wide for the whole button to reach 100.
                measure.out->x = std::max(measure.out->x, minWidth - insets.left - insets.right);
            }
            return result;
        }
        case CTL_BTN_MSG_DRAW_TEXT:
            DrawLabel(frameId, *(const FrameMsgText*)msg);
            return 1;
        case CTL_BTN_MSG_GET_SETTINGS:
            *(CtlBtnSettings*)out = CHECK_SETTINGS;
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// When down, {10, 11, 10, 9} becomes {11, 10, 9, 10}: both sums stay 20, so the content moves one
// unit right and down without changing size. The small button goes from {6, 5, 8, 6} to {6, 4, 8,
// 7} and moves down only.
FrameRect UiCtlBtnInsets(u32 classFlags, bool down) {
    const bool small = (classFlags & UI_BTN_SMALL) != 0;
    FrameRect insets = small ? FrameRect{6, 5, 8, 6} : FrameRect{10, 11, 10, 9};
    if (down)
        insets = UiCtlRectAdd(insets, small ? FrameRect{0, -1, 0, 1} : FrameRect{1, -1, -1, 1});
    return insets;
}

// Compares y / h with a sloped line q at x; the sign of C tells which side counts as inside. For
// index 0, t = 0.5 and a 20 by 20 button, q is x / 20, so (5, 15) is inside and (15, 5) is not.
// Raising t to 0.75 lowers that line by 0.5 and enlarges the area. Width and height must not be 0,
// and the index wraps at 4.
bool UiCtlCornerBtnIsInside(const UiCtlCornerBtnCorner& corner, float x, float y, float w, float h) {
    static const float A[4] = {0, 1, 1, 0};
    static const float B[4] = {1, -1, -1, 1};
    static const float C[4] = {1, 1, -1, -1};
    const u32 i = corner.index & 3;
    const float q = A[i] + B[i] * h * x / (w * w) - 2 * (corner.t - 0.5f) * C[i];
    return (y / h - q > 0) != (C[i] <= 0);
}

int UiCtlCornerBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = &CtlBtnProc;
            *create.baseParam = nullptr;
            return 1;
        }
        case FRAME_MSG_HIT_TEST_ELEMENT: {
            const auto& hit = *(const FrameMsgHitTest*)msg;
            // These values stand if nothing that handles the message fills in a corner of its own.
            UiCtlCornerBtnCorner corner = {0, 0.5f};
            FrameSendMessage(hdr->frameId, UI_CORNER_BTN_MSG_GET_CORNER, nullptr, &corner);
            // The size test comes first because the line formula divides by width and height. The
            // result is only ever cleared, so a point inside keeps the value it came with.
            if (hit.width > 0 && hit.height > 0 && !UiCtlCornerBtnIsInside(corner, hit.x, hit.y, hit.width, hit.height))
                *hit.result = 0;
            return 1;
        }
        case CTL_BTN_MSG_GET_SETTINGS:
            *(CtlBtnSettings*)out = CORNER_SETTINGS;
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}
