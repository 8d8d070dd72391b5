// Tooltip frames on the tip chrome: one with a fixed coded text, one whose
// text comes from a content object that may follow UI messages.
#include "Ov/Ui/Controls/UiTip.h"

#include <algorithm>

#include "Engine/Controls/CtlText.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 TIP_TEXT_STYLES = 0x280;
constexpr u32 TIP_TEXT_CHILD = 0;
constexpr u32 TIP_TEXT_COLOR = 0xFFF0F0F0;  // the game's normal text

// Creates the one text child that TipShared measures and places and SetText updates.
void CreateText(FrameId frameId, CodedString text) {
    const FrameId child = FrameCreate(frameId, TIP_TEXT_STYLES, TIP_TEXT_CHILD, CtlTextMlProc, (void*)text, nullptr);
    // The pointer goes through to whatever lies under the tip.
    FrameSetMouseFlags(child, 0, MOUSE_ALL);
    CtlSendValue<CTL_TEXTML_MSG_SET_COLOR>(child, TIP_TEXT_COLOR);
}

void SetText(FrameId frameId, CodedString text) {
    CtlSendData<CTL_TEXTML_MSG_SET_CODED>(FrameGetChild(frameId, TIP_TEXT_CHILD), text);
}

// What both tips answer alike: their base, and the measure and place of
// their text. True when handled.
bool TipShared(const FrameMsgHdr* hdr, const void* msg) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlTipProc;
        return true;
    }
    // The child is looked up for these two messages alone. If it does not exist, false sends the
    // message on to the base.
    const FrameId child = hdr->msgId == FRAME_MSG_MEASURE || hdr->msgId == FRAME_MSG_PLACE
                              ? FrameGetChild(hdr->frameId, TIP_TEXT_CHILD)
                              : 0;
    if (!child)
        return false;
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        const auto& measure = *(const FrameMsgMeasure*)msg;
        // The width is capped before the text is measured, so long texts are measured within the
        // tip's limit and not the full width on offer.
        const float width = UiTipWidth(hdr->styles, measure.maxWidth);
        if (measure.out)
            *measure.out = FrameMeasure(child, {width, measure.maxHeight});
        return true;
    }
    const auto& place = *(const FrameMsgPlace*)msg;
    FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
    FramePlaceInMargins(child, FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y, &margins, nullptr);
    return true;
}

}  // namespace

// An offer of 0 or less means no limit from outside. A narrow tip offered 300 gets 200, a wide one
// offered 500 gets 500, and a plain one offered 0 gets 400. Narrow wins if both styles are set.
float UiTipWidth(u32 styles, float offered) {
    const float limit = (styles & UI_TIP_STYLE_NARROW) ? 200.0f : (styles & UI_TIP_STYLE_WIDE) ? 600.0f : 400.0f;
    return offered > 0 ? std::min(limit, offered) : limit;
}

// The text is handed over once, as the create parameter, and must not be null. No object is kept
// in the param slot.
int UiTipTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (TipShared(hdr, msg))
        return 1;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            ASSERTMSG(!hdr->param || !*hdr->param, "!obj");
            const auto& create = *(const FrameMsgCreate*)msg;
            ASSERTMSG(create.createParam, "msg.createParam");
            CreateText(hdr->frameId, (CodedString)create.createParam);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The frame owns the content object: the factory makes it at create, the slot holds it, and
// destroy deletes it. The text is asked for at create and again whenever the content reports a
// change.
int UiTipContentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (TipShared(hdr, msg))
        return 1;
    auto* content = hdr->param ? (UiTipContent*)*hdr->param : nullptr;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            ASSERTMSG(!content, "!obj");
            // The create parameter is the factory, not the content, so each tip gets its object
            // from its own create call.
            const auto* factory = (const UiTipFactory*)((const FrameMsgCreate*)msg)->createParam;
            ASSERTMSG(factory, "msg.createParam");
            ASSERTMSG(factory->create, "createParam.factory");
            content = factory->create(factory);
            *hdr->param = content;
            CreateText(hdr->frameId, content->GetText());
            TGrowArray<u32> messages(64);
            content->GetMessages(&messages);
            // Registers the frame for the messages that the content names, so that they arrive
            // here and can be passed to OnMessage.
            for (u32 msgId : messages)
                FrameRegisterMessage(hdr->frameId, msgId);
            return FrameDefProc(hdr, msg, out);
        }
        case FRAME_MSG_DESTROY:
            // Deleted before the base handles the message; the slot is nulled so that nothing
            // later reaches the old object.
            delete content;
            *hdr->param = nullptr;
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    // Class messages come before the content exists and after it is gone.
    if (content && content->OnMessage(hdr, msg, out))
        SetText(hdr->frameId, content->GetText());
    return FrameDefProc(hdr, msg, out);
}
