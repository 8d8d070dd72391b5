// A stat line of the attribute and character windows: the name on the left,
// the value framed on the right.
#include <algorithm>
#include <cstdlib>

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 NAME_STYLES = 0x80300;
constexpr u32 VALUE_STYLES = 0x300;
// UiCtlStatValueProc ORs these into the value frame's styles at class creation, so the creator
// passes plain VALUE_STYLES and still gets a single centred line.
constexpr u32 VALUE_OWN_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V | CTLTEXT_STYLE_CENTER_H;
constexpr u32 VALUE_FONT_FLAGS = 64;
constexpr u32 VALUE_PLACEMENT = FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_X;
// Both placements consume X, so the child handled first takes its width out of the margins. The
// value goes first and the name gets what is left.
constexpr u32 NAME_PLACEMENT = FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_X;
// Added while measuring but not while placing: at the measured width, the name at the left edge
// and the value at the right edge leave these 5 units between them.
constexpr float NAME_GAP = 5;
// FrameRect runs left, bottom, right, top, so this keeps 2 units free below and 2 above.
constexpr FrameRect STAT_INSETS = {0, 2, 0, 2};
constexpr float VALUE_BACK_BOTTOM_LESS = 2;

// Holds no text of its own. Name and value live in two child frames that are looked up by code,
// and the stat's messages become calls on those children.
class UiCtlStat : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId name = FrameCreate(m_frameId, NAME_STYLES, UI_STAT_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        FrameSendMessage(name, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)UI_TEXT_LIT_COLOR, nullptr);
        // Clears the mouse flags, as is done for the value below, so the two texts take no pointer
        // input themselves.
        FrameSetMouseFlags(name, 0, ~0u);
        const FrameId value =
            FrameCreate(m_frameId, VALUE_STYLES, UI_STAT_CHILD_VALUE, UiCtlStatValueProc, nullptr, nullptr);
        FrameSetMouseFlags(value, 0, ~0u);
    }
    void OnFrameGetInsets(FrameRect* insets) override {
        ASSERTMSG(insets, "clientBorder");
        *insets = STAT_INSETS;
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        FrameMarginsParams params = {};
        FramePlaceInMargins(Child(UI_STAT_CHILD_VALUE), VALUE_PLACEMENT, &margins, &params);
        params = {};
        FramePlaceInMargins(Child(UI_STAT_CHILD_NAME), NAME_PLACEMENT, &margins, &params);
    }
    // Has to consume in the order OnFramePlace uses, value before name, or the reported size would
    // not match the layout.
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        FrameRect margins = {0, 0, msg->maxWidth, msg->maxHeight};
        FramePoint occupied = {0, 0};
        FrameMarginsParams params = {};
        FrameMeasureInMargins(Child(UI_STAT_CHILD_VALUE), VALUE_PLACEMENT, &margins, &occupied, &params);
        FrameMarginsConsume(NAME_GAP, FRAME_PLACE_RIGHT, &margins, &occupied);
        // The first call got a pointer to params and may have written to it, so the second starts
        // from zeroed ones.
        params = {};
        FrameMeasureInMargins(Child(UI_STAT_CHILD_NAME), NAME_PLACEMENT, &margins, &occupied, &params);
        *msg->out = occupied;
    }
    // The return value, not result, tells whether the message was handled; result is already 1
    // when false is returned.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        switch (hdr->msgId) {
            case UI_STAT_MSG_SET_NAME:
                ASSERTMSG(msg, "codedName");
                CtlTextSetCoded(Child(UI_STAT_CHILD_NAME), (const wchar*)msg);
                return true;
            case UI_STAT_MSG_SET_TEXT:
                ASSERTMSG(msg, "codedText");
                CtlTextSetCoded(Child(UI_STAT_CHILD_VALUE), (const wchar*)msg);
                return true;
            case UI_STAT_MSG_SET_VALUE:
                // Unlike the two text messages there is no assert, because msg carries the number
                // itself and 0 is a valid stat.
                CtlTextSetCoded(Child(UI_STAT_CHILD_VALUE), UiCtlStatNumberText((i32)CtlMsgValue(msg)));
                return true;
            default: return false;
        }
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
};

}  // namespace

CodedString UiCtlStatNumberText(i32 value) {
    // Negating in unsigned arithmetic keeps the lowest i32 defined: -5 gives 5, and -2147483648
    // gives 2147483648, which an i32 could not hold. The sign is expressed by the choice of text.
    const u32 magnitude = value < 0 ? 0u - (u32)value : (u32)value;
    return TextFormat(value < 0 ? CONST_TEXT_ID_NEGATIVE : CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, magnitude,
                      TEXT_PARAM_END);
}

int UiCtlStatProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<UiCtlStat>(hdr, msg, out);
}

int UiCtlStatValueProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            SetBase(msg, CtlTextProc);
            *((const FrameMsgClassCreate*)msg)->styles |= VALUE_OWN_STYLES;
            return 1;
        case FRAME_MSG_CREATE: {
            // The base text control has to handle creation first, since the colour and font
            // messages below are addressed to it.
            const int result = FrameDefProc(hdr, msg, out);
            FrameSendMessage(hdr->frameId, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)UI_TEXT_COLOR, nullptr);
            FrameSendMessage(hdr->frameId, CTLTEXT_MSG_SET_FONT_FLAGS, (const void*)(unsigned_ptr)VALUE_FONT_FLAGS,
                             nullptr);
            FrameSubclass(hdr->frameId, UiCtlStatValueBackProc, 0);
            return result;
        }
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            FramePoint* size = ((const FrameMsgMeasure*)msg)->out;
            // The base has already written the text's size, so short values are widened to the
            // minimum and longer ones keep their own width.
            size->x = std::max(size->x, UI_STAT_VALUE_MIN_WIDTH);
            return result;
        }
        default: return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlStatValueBackProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The panel fills in its insets first; the bottom one is then reduced in place, so this order
    // matters.
    const int result = UiCtlPanelProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_GET_INSETS)
        ((FrameRect*)out)->bottom -= VALUE_BACK_BOTTOM_LESS;
    return result;
}
