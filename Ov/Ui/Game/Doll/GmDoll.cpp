// The doll cell: it keeps the appearance, view and size it is given and runs
// its animation clock by the frame's seconds, held still after message 85.
// The model itself waits for the character models; the cell draws its frame.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Private/GmDollLocal.h"

namespace {

constexpr u32 ART_DIMS[2] = {64, 64};
constexpr float ART_RIM[4] = {12, 12, 12, 12};
constexpr u32 FRAME_LAYER = 0;

GmDoll* DollOf(FrameId frameId) {
    return (GmDoll*)FrameGetUserData(frameId);
}

void Draw(FrameId frameId, const FrameMsgDraw& draw) {
    if (!(draw.layers & 1u << FRAME_LAYER))
        return;
    const FrameRect rect = UiCtlDrawFrameArea(draw);
    FrameContentAddArtSliced(frameId, rect, ART_RIM, UiCtlArtName(GM_ART_DOLL_FRAME).name, ART_DIMS, GR_TEXOP_BLEND, 0,
                             FRAME_LAYER, nullptr);
}

void Advance(GmDoll& doll, float seconds) {
    if (!(seconds > 0))
        return;
    if (doll.hold > 0) {
        doll.hold = doll.hold > seconds ? doll.hold - seconds : 0;
        return;
    }
    doll.animation += seconds;
}

// Seconds and sizes come from other windows; what is not a finite,
// non-negative number is refused rather than kept.
bool ReadNumber(const void* msg, float* value) {
    if (!msg)
        return false;
    const float v = *(const float*)msg;
    if (!(v >= 0) || v > 1e6f) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmDoll: a time or size of %g is dropped", (double)v);
        return false;
    }
    *value = v;
    return true;
}

}  // namespace

const GmDoll* GmDollGet(FrameId frameId) {
    return FrameHasClass(frameId, GmDollProc) ? DollOf(frameId) : nullptr;
}

int GmDollProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    GmDoll* doll = DollOf(hdr->frameId);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            doll = new GmDoll;
            const auto* create = (const FrameMsgCreate*)msg;
            doll->view = create ? (u32)(unsigned_ptr)create->createParam : 0;
            FrameSetUserData(hdr->frameId, (unsigned_ptr)doll);
            FrameRegisterMessage(hdr->frameId, FRAME_MSG_PREPARE);
            return 0;
        }
        case FRAME_MSG_DESTROY:
            delete doll;
            FrameSetUserData(hdr->frameId, 0);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    if (!doll)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_PREPARE:
            if (msg)
                Advance(*doll, ((const FrameMsgPrepare*)msg)->renderElapsed);
            break;
        case FRAME_MSG_DRAW:
            Draw(hdr->frameId, *(const FrameMsgDraw*)msg);
            break;
        case GM_DOLL_MSG_HOLD:
            ReadNumber(msg, &doll->hold);
            return 1;
        case GM_DOLL_MSG_SET_APPEARANCE:
            doll->appearance = (u32)(unsigned_ptr)msg;
            doll->hasAppearance = true;
            FrameInvalidate(hdr->frameId);
            return 1;
        case GM_DOLL_MSG_SET_SIZE:
            if (ReadNumber(msg, &doll->size))
                FrameInvalidate(hdr->frameId);
            return 1;
        case GM_DOLL_MSG_GET_VIEW:
            if (out)
                *(u32*)out = doll->view;
            return 1;
        case GM_DOLL_MSG_SET_VIEW:
            doll->view = (u32)(unsigned_ptr)msg;
            FrameInvalidate(hdr->frameId);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
