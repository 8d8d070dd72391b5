// The state strip: one label per creation step in step order, the current
// step's label wide enough for its text; a click on a label goes to that step.
// Each step also has its camera in the pregame scene.
#include "Base/Os/OsErr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/CharModel/UiCharScreens.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/UiServices.h"
#include "Private/CrLocal.h"

namespace {

// Keeps a centred row of labels whose child ids are the step numbers and whose look depends on the
// state read from the shared CrContext. A click sets the state in the context; CR_MSG_STATE then
// makes Update switch the visible text, request a new layout and send the pregame frame its
// camera. The Strip record is allocated on create, held in the frame's user data and deleted on
// destroy. Labels reach it through their parent, so LabelProc works only for children of this
// strip.
constexpr u32 LABEL_CHILD_TEXT = 1;
constexpr u32 STEP_LABEL_STYLES = 256;
constexpr u32 TEXT_STYLES = 131840;
constexpr u32 BAR_LAYER = 0;
constexpr i32 STRIP_LAYER = 1;
constexpr float LABEL_SIZE = 32;
// Indexed by step number, so the entries must stay in the order of the creation states.
constexpr TextId LABEL_TEXTS[CREATE_STATES] = {348, 349, 351, 346, 347, 350};
constexpr u32 LABEL_LAYER = 0;
constexpr float BAND_CAP = 16;
// The marks' cells in their art: the bead, and the ticked bead of a step that is done.
constexpr u32 MARK_BEAD[2] = {0, 32}, MARK_DONE[2] = {32, 0};

// Camera modes of the pregame scene.
constexpr u32 CAMERA_OVERVIEW = 0, CAMERA_BODY = 1, CAMERA_FACE = 2, CAMERA_NAME = 3;

struct Strip {
    // Borrowed from the create parameter; deleting the strip leaves the context alone.
    CrContext* context;
    bool closeUpSeen;  // a step from the appearance on was shown once
};

Strip* StripOf(FrameId strip) {
    return (Strip*)FrameGetUserData(strip);
}

// A step's label: the bead, ticked once the step is done, or for the
// current step the band its name stands on.
void DrawLabel(FrameId label, const FrameMsgDraw& draw) {
    // Each bit of draw.layers stands for one layer, and a pass without this label's layer adds
    // nothing.
    if (!(draw.layers & 1u << LABEL_LAYER))
        return;
    const Strip* strip = StripOf(FrameGetParent(label));
    const u32 step = FrameGetChildCode(label), state = strip->context->GetState();
    const FrameRect rect = UiCtlDrawFrameArea(draw);
    if (step == state) {
        // The left and right 16 units keep their size and only the middle stretches, so the band
        // fits a name of any length.
        const float caps[4] = {BAND_CAP, 0, BAND_CAP, 0};
        const u32 dims[2] = {64, 32};
        FrameContentAddArtSliced(label, rect, caps, UiCtlArtName(CR_ART_STEP_BAND).name, dims, GR_TEXOP_BLEND, 0,
                                 LABEL_LAYER, nullptr);
        return;
    }
    const u32 dims[2] = {64, 64}, cell[2] = {32, 32};
    const UiCtlArtName marks(CR_ART_STEP_MARKS);
    // In state 2, steps 0 and 1 get the ticked bead and steps 3 and up the plain one; step 2 was
    // handled above.
    FrameContentAddArt(label, rect, marks.name, dims, step < state ? MARK_DONE : MARK_BEAD, cell, GR_TEXOP_BLEND, 0,
                       LABEL_LAYER, nullptr);
}

int LabelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW)
        DrawLabel(hdr->frameId, *(const FrameMsgDraw*)msg);
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const u32 step = FrameGetChildCode(hdr->frameId);
        const FrameId text = FrameCreate(hdr->frameId, TEXT_STYLES, LABEL_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        CtlTextSetCoded(text, TextFromId(LABEL_TEXTS[step]));
        // The text starts hidden, and Update shows it once its step is the current one.
        FrameShow(text, false);
    }
    return FrameDefProc(hdr, msg, out);
}

// This also changes the strip: the three close-up steps set closeUpSeen, which is not cleared
// again. Other steps use the overview camera until then and the name camera afterwards, so going
// back from the body step to an earlier one gives CAMERA_NAME rather than CAMERA_OVERVIEW.
u32 CameraOf(Strip& strip, u32 state) {
    switch (state) {
        case CR_STATE_APPEARANCE:
            strip.closeUpSeen = true;
            return CAMERA_FACE;
        case CR_STATE_BODY:
            strip.closeUpSeen = true;
            return CAMERA_BODY;
        case CR_STATE_NAME:
            strip.closeUpSeen = true;
            return CAMERA_NAME;
        default:
            return strip.closeUpSeen ? CAMERA_NAME : CAMERA_OVERVIEW;
    }
}

void Update(FrameId frameId, Strip& strip) {
    const u32 state = strip.context->GetState();
    for (u32 step = 0; step < CREATE_STATES; ++step) {
        if (const FrameId label = FrameGetChild(frameId, step)) {
            FrameShow(FrameGetChild(label, LABEL_CHILD_TEXT), step == state);
            FrameInvalidate(label);
        }
    }
    // The label widths depend on the current step, so a redraw alone would leave the old
    // positions.
    FrameInvalidateLayout(frameId);
    // A state beyond the last step marks no label as current and leaves the camera as it is.
    if (state < CREATE_STATES) {
        const u32 camera = CameraOf(strip, state);
        FrameSendMessage(strip.context->GetPregameFrame(), PREGAME_MSG_SET_CAMERA, (const void*)(unsigned_ptr)camera,
                         nullptr);
    }
}

float LabelWidth(FrameId label, bool current) {
    if (!current)
        return LABEL_SIZE;
    return LABEL_SIZE + FrameMeasureUnbounded(FrameGetChild(label, LABEL_CHILD_TEXT)).x;
}

void Place(FrameId frameId, Strip& strip, const FrameMsgPlace& place) {
    const u32 state = strip.context->GetState();
    float widths[CREATE_STATES];
    float total = 0;
    for (u32 step = 0; step < CREATE_STATES; ++step) {
        widths[step] = LabelWidth(FrameGetChild(frameId, step), step == state);
        total += widths[step];
    }
    // With six labels and a current text 100 wide, the total is 6 * 32 + 100 = 292, so in a strip
    // 800 wide the row starts at x = 254.
    float x = (place.clientWidth - total) / 2;
    for (u32 step = 0; step < CREATE_STATES; ++step) {
        const FrameId label = FrameGetChild(frameId, step);
        FramePlace(label, {x, 0}, {widths[step], LABEL_SIZE});
        // The label is 32 wider than its text, and the text starts 16 in, which leaves 16 free on
        // each side for the band's caps.
        if (step == state)
            FramePlace(FrameGetChild(label, LABEL_CHILD_TEXT), {LABEL_SIZE / 2, 0},
                       {widths[step] - LABEL_SIZE, LABEL_SIZE});
        x += widths[step];
    }
}

}  // namespace

int CrStateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    // Null until FRAME_MSG_CREATE has stored the record.
    Strip* strip = StripOf(hdr->frameId);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            ASSERTMSG(create && create->createParam, "msg.createParam");
            strip = new Strip{(CrContext*)create->createParam, false};
            // Stored before the labels are made, because DrawLabel reads the record through the
            // parent frame.
            FrameSetUserData(hdr->frameId, (unsigned_ptr)strip);
            for (u32 step = 0; step < CREATE_STATES; ++step)
                FrameCreate(hdr->frameId, STEP_LABEL_STYLES, step, LabelProc, nullptr, nullptr);
            FrameSetLayer(hdr->frameId, STRIP_LAYER);
            FrameRegisterMessage(hdr->frameId, CR_MSG_STATE);
            // The first update is made by hand, so the current text and camera are right before
            // any state message arrives.
            Update(hdr->frameId, *strip);
            return 0;
        }
        case FRAME_MSG_DESTROY:
            delete strip;
            // Cleared so that StripOf no longer returns the deleted record.
            FrameSetUserData(hdr->frameId, 0);
            break;
        case CR_MSG_STATE:
            Update(hdr->frameId, *strip);
            return 1;
        case FRAME_MSG_PLACE:
            Place(hdr->frameId, *strip, *(const FrameMsgPlace*)msg);
            break;
        case FRAME_MSG_DRAW: {
            const FrameRect client = FrameGetClientRect(hdr->frameId);
            // The height is top minus bottom because y grows upward in frame coordinates.
            UiArtAddBar(hdr->frameId, {client.right - client.left, client.top - client.bottom}, BAR_LAYER);
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // The sender's child id is the step itself; the range check keeps other ids from
            // becoming a state.
            if (notify.code == FRAME_NOTIFY_MOUSE_DOWN && notify.controlId < CREATE_STATES) {
                UiPlaySound(CR_SOUND_CLICK, false);
                strip->context->SetState(notify.controlId);
            }
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
