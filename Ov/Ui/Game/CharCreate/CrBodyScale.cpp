// The height slider: the right half of the screen beside the new character,
// a slider from the smallest to the largest build laid along the character's
// height on screen, with a marker spanning the heights its top takes and the
// scale's ticks glinting at its end.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/CharModel/UiCharScreens.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/UiServices.h"
#include "Private/CrLocal.h"

namespace {

constexpr TextId TEXT_LABEL = 418;
constexpr u32 BODY_LABEL_STYLES = 0x24000;
constexpr i32 HEIGHT_MIN = -8, HEIGHT_MAX = 7;
constexpr float BODY_FADE_SECONDS = 1;
constexpr float VISIBLE_OPACITY = 0.2f;
constexpr float RANGE_CHANGE = 0.1f;  // of the stored top
constexpr float SLIDER_BELOW = 48, SLIDER_EXTRA = 32, MARKER_SIZE = 32, LABEL_LEFT = 144, LABEL_ABOVE = 82;
constexpr float GLINT_AMPLITUDE = 0.011021f, GLINT_RATE = 5.737337f;
constexpr u32 TRACK_ART_DIMS[2] = {512, 64};
// The scale takes the last 87 texels of the 512 across the art: 425 / 512 = 0.830078. Drawn 87
// units wide, it keeps one texel to a unit.
constexpr float TRACK_SCALE_UNITS = 87, TRACK_SCALE_U = 0.830078f;
constexpr u32 TRACK_MODELS = 2;
constexpr u32 BAND_ART_DIMS[2] = {128, 128};
constexpr u32 MARKER_ART_DIMS[2] = {32, 32};
constexpr float MARKER_INSETS[4] = {1, 3, 1, 3};
constexpr u32 BAND_LAYER = 0;
// The slider hands its track's models to the page.
constexpr u32 SLIDER_MSG_TRACK = 86;

// Allocated on create, kept as the frame's user data and deleted on destroy. It owns the track
// handles; the context is only borrowed.
struct Body {
    CrContext* context;
    float a = 1, b = 1;  // the stored screen range of the character's top
    bool shown = true;   // the slider is shown or fading in
    float time = 0;
    HGrModel track[TRACK_MODELS] = {};
};

Body* BodyOf(FrameId page) {
    return (Body*)FrameGetUserData(page);
}

// Nulls each handle after closing it, so a second call does nothing. Both a redrawn track and the
// page's destruction come through here.
void ReleaseTrack(Body& body) {
    for (HGrModel& model : body.track) {
        if (model)
            HandleClose(model);
        model = nullptr;
    }
}

i32 HeightSlot(const CrContext& context) {
    return context.GetAppearanceSlot(CHAR_APPEARANCE_HEIGHT);
}

// Puts the slider back to the height the context holds, and does nothing if there is no slider.
// Negative heights travel as u32 and are cast back when the slider reports them: -3 goes as
// 0xFFFFFFFD.
void ResetSlider(FrameId page, const Body& body) {
    if (const FrameId slider = FrameGetChild(page, CR_BODY_CHILD_SLIDER))
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, (u32)HeightSlot(*body.context));
}

// The pregame scene's answer; {0, 0} when it has none.
void AskRange(const Body& body, float range[2]) {
    // Cleared first: without a pregame frame, or if no answer is written, these zeros are what
    // OffScreen takes as no range.
    range[0] = range[1] = 0;
    if (body.context->GetPregameFrame())
        FrameSendMessage(body.context->GetPregameFrame(), PREGAME_MSG_GET_CREATE_SCREEN_RANGE, nullptr, range);
}

// The comparisons are negated so that a NaN also counts as off screen. {0.3, 0.6} is on screen;
// {0.7, 1.1} is not, as its upper end passes 1.
bool OffScreen(const float range[2]) {
    return (range[0] == 0 && range[1] == 0) || !(range[1] <= 1) || !(range[0] >= -1);
}

// Lays the slider, marker and label along the range, or fades the slider out and leaves all three
// where they stand. It asks for the range afresh and does not read the stored one.
void Place(FrameId page, Body& body) {
    const FrameId slider = FrameGetChild(page, CR_BODY_CHILD_SLIDER);
    if (!slider)
        return;
    float range[2];
    AskRange(body, range);
    // A fade starts once: started again every frame it would never end.
    if (OffScreen(range)) {
        if (body.shown)
            FrameAnimateOpacity(slider, FrameGetOpacity(slider), 0, BODY_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        body.shown = false;
        return;
    }
    // The fade in starts from whatever opacity the slider has reached, so a fade out cut short
    // does not jump.
    if (!body.shown && FrameGetOpacity(slider) != 1)
        FrameAnimateOpacity(slider, FrameGetOpacity(slider), 1, BODY_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    body.shown = true;
    // The page's own units: the character's top and the slider share them.
    const float la = FrameNormalizedToLocal(page, {0, range[0]}).y;
    const float lb = FrameNormalizedToLocal(page, {0, range[1]}).y;
    // The page is the right half of the screen; its width stands for that
    // half whatever the form makes of it.
    const FrameRect client = FrameGetClientRect(page);
    const float w = client.right - client.left;
    // With w = 400, la = 200 and lb = 350 the slider runs from y 152 to 334 and the marker from
    // 168 to 318, so the slider reaches 16 units past the marker at both ends.
    FramePlace(slider, {0, la - SLIDER_BELOW}, {w, lb - la + SLIDER_EXTRA});
    FramePlace(FrameGetChild(page, CR_BODY_CHILD_MARKER), {w - MARKER_SIZE, la - MARKER_SIZE},
               {MARKER_SIZE, lb - la});
    FrameMove(FrameGetChild(page, CR_BODY_CHILD_LABEL), {w - LABEL_LEFT, la + LABEL_ABOVE});
}

void OnPrepare(FrameId page, Body& body, float seconds) {
    const FrameId slider = FrameGetChild(page, CR_BODY_CHILD_SLIDER);
    float range[2];
    AskRange(body, range);
    // While the range is off screen the slider is held at the context's height, and Place starts
    // the fade out on the first such pass only.
    if (OffScreen(range)) {
        ResetSlider(page, body);
        Place(page, body);
    } else if (std::fabs(range[1] - body.b) > RANGE_CHANGE * std::fabs(body.b) ||
               (slider && !body.shown && FrameGetOpacity(slider) < VISIBLE_OPACITY)) {
        // The other way in is a slider still fading out when the range returns: it waits until its
        // opacity is under 0.2, so that it moves while hardly visible.
        body.a = range[0];
        body.b = range[1];
        Place(page, body);
    }
    if (seconds > 0)
        body.time += seconds;
    if (!body.track[0])
        return;
    GrTransPush(GR_TRANSFORM_TEXTURE);
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    // The shift is a sine of the summed time: about 5.6 of the art's 512 texels to either side,
    // once in about 1.1 seconds.
    const float offset[3] = {GLINT_AMPLITUDE * std::sin(GLINT_RATE * body.time), 0, 0};
    GrTransTranslate(GR_TRANSFORM_TEXTURE, offset);
    for (HGrModel model : body.track)
        GrModelSetTexTransform(model, 0);
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
}

// The track: the groove stretched along the slider, then the scale's last
// units at its right end.
void DrawTrack(FrameId slider, const FrameMsgDrawElement& element) {
    const FrameRect client = FrameGetClientRect(slider);
    const float w = client.right - client.left, h = client.top - client.bottom;
    const float mid = h / 2, half = TRACK_ART_DIMS[1] / 4.0f;
    // A slider 300 wide gives the groove 0 to 213 and the scale 213 to 300. At 87 or less the
    // groove has no width and the scale is squeezed into what there is.
    const float scaleLeft = w > TRACK_SCALE_UNITS ? w - TRACK_SCALE_UNITS : 0;
    const float groove[4] = {0, mid - half, scaleLeft, mid + half};
    const float scale[4] = {scaleLeft, mid - half, w, mid + half};
    const float grooveMin[2] = {0, 0}, grooveMax[2] = {TRACK_SCALE_U, 1};
    const float scaleMin[2] = {TRACK_SCALE_U, 0}, scaleMax[2] = {1, 1};
    HGrModel models[TRACK_MODELS];
    models[0] = FrameMakeQuadModel(groove, grooveMin, grooveMax,
                                   FrameGetArtMaterial(UiCtlArtName(CR_ART_SLIDER_TRACK).name, GR_TEXOP_BLEND, 0));
    models[1] = FrameMakeQuadModel(scale, scaleMin, scaleMax,
                                   FrameGetArtMaterial(UiCtlArtName(CR_ART_SLIDER_TRACK).name, GR_TEXOP_BLEND, 0));
    FrameContentAddModels(slider, TRACK_MODELS, models, element.layer);
    // The page gets the same two handles so that it can shift their texture later. The array is
    // local, so the page must copy them before the send returns; it closes them in ReleaseTrack.
    FrameSendMessage(FrameGetParent(slider), SLIDER_MSG_TRACK, models, nullptr);
}

// Takes over the drawing of the track alone. Returning 1 keeps the default from handling it too,
// while other elements and messages pass on.
int SliderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW_ELEMENT && msg &&
        ((const FrameMsgDrawElement*)msg)->element == CTL_SLIDER_ELEMENT_TRACK) {
        DrawTrack(hdr->frameId, *(const FrameMsgDrawElement*)msg);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

int MarkerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1u))
        FrameContentAddArtSliced(hdr->frameId, UiCtlDrawFrameArea(*(const FrameMsgDraw*)msg), MARKER_INSETS,
                                 UiCtlArtName(CR_ART_SLIDER_MARKER).name, MARKER_ART_DIMS, GR_TEXOP_BLEND, 0, 0,
                                 nullptr);
    return FrameDefProc(hdr, msg, out);
}

void CreateBodyScalePage(FrameId page, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    auto* body = new Body{(CrContext*)create->createParam};
    FrameSetUserData(page, (unsigned_ptr)body);

    CrCreateLabel(page, BODY_LABEL_STYLES, CR_BODY_CHILD_LABEL, TEXT_LABEL, u"Label", false);

    CtlSliderRange range = {HEIGHT_MIN, HEIGHT_MAX};
    const FrameId slider = FrameCreate(page, 0, CR_BODY_CHILD_SLIDER, CtlSliderProc, &range, u"ScaleSlider");
    FrameSubclass(slider, SliderProc, 0);
    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, (u32)HeightSlot(*body->context));

    const FrameId marker = FrameCreate(page, 0, CR_BODY_CHILD_MARKER, MarkerProc, nullptr, u"SliderMarker");
    // The marker lies over the slider's right end, where it must not take the mouse from the
    // slider.
    FrameSetMouseFlags(marker, 0, ~0u);

    FrameApplyForm(page, u"CharCreate-AppearanceBodyScale");
    for (u32 msgId : {(u32)FRAME_MSG_PREPARE, (u32)CR_MSG_APPEARANCE, (u32)CR_MSG_SEX, (u32)CR_MSG_PROFESSION})
        FrameRegisterMessage(page, msgId);
}

}  // namespace

int CrBodyScaleProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    Body* body = BodyOf(hdr->frameId);
    // Create and destroy are handled first because they must work without a Body; the second
    // switch relies on having one.
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            CreateBodyScalePage(hdr->frameId, (const FrameMsgCreate*)msg);
            return 0;
        case FRAME_MSG_DESTROY:
            if (body) {
                // The models go before the Body that holds their handles, and the user data is
                // cleared so that later messages fall through to the default.
                ReleaseTrack(*body);
                delete body;
            }
            FrameSetUserData(hdr->frameId, 0);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    if (!body)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == CR_BODY_CHILD_SLIDER &&
                (notify.code == CTL_SLIDER_NOTIFY_CHANGED || notify.code == CTL_SLIDER_NOTIFY_RELEASED)) {
                const i32 value = (i32)notify.notifyParam;
                if (value < HEIGHT_MIN || value > HEIGHT_MAX)
                    return 1;
                body->context->SetAppearanceSlot(CHAR_APPEARANCE_HEIGHT, (u32)value);
                UiPlaySound(CR_SOUND_SLIDER, false);
            }
            return 1;
        }
        case CR_MSG_APPEARANCE:
        case CR_MSG_SEX:
        case CR_MSG_PROFESSION:
            ResetSlider(hdr->frameId, *body);
            return 1;
        case SLIDER_MSG_TRACK:
            // A redraw of the track brings new models, so the old handles are closed before they
            // are overwritten.
            ReleaseTrack(*body);
            if (msg) {
                const auto* models = (const HGrModel*)msg;
                for (u32 i = 0; i < TRACK_MODELS; ++i)
                    body->track[i] = models[i];
            }
            return 1;
        case FRAME_MSG_PREPARE:
            if (msg && FrameIsVisible(hdr->frameId))
                OnPrepare(hdr->frameId, *body, ((const FrameMsgPrepare*)msg)->renderElapsed);
            break;
        case FRAME_MSG_SHOW:
            if (CtlMsgValue(msg))
                FrameAnimateOpacity(hdr->frameId, 0, 1, BODY_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
            break;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (draw.layers & 1u << BAND_LAYER) {
                const u32 pos[2] = {0, 0};
                FrameContentAddArt(hdr->frameId, UiCtlDrawFrameArea(draw), UiCtlArtName(CR_ART_BODY_BAND).name,
                                   BAND_ART_DIMS, pos, BAND_ART_DIMS, GR_TEXOP_BLEND, 0, BAND_LAYER, nullptr);
            }
            break;
        }
        case FRAME_MSG_PLACE: {
            // The default goes first, since Place measures the page's client rectangle and needs
            // the new size.
            const int result = FrameDefProc(hdr, msg, out);
            // The next prepare then compares against 1: a range ending at 0.5 is placed once more
            // and stored, one ending at 0.95 is not.
            body->a = body->b = 1;
            Place(hdr->frameId, *body);
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
