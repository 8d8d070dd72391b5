// The slider: a thumb on a horizontal or vertical track over an integer range.
#include "Engine/Controls/CtlSlider.h"

#include <algorithm>
#include <cmath>

#include "CtlElement.h"
#include "CtlObj.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Keeps the slider's position as a fraction from 0 to 1 and derives the integer value, the thumb's
// place and the notifications from it. CtlSliderProc receives the frame messages and hands them to
// helpers that share one CtlSlider object, attached at creation and deleted at destruction.
// Dragging, track stepping, keys and the set-value message all end in SetFraction, which clamps,
// moves the thumb and tells the parent when asked. Mouse handling relies on the thumb size and
// travel that the last OnDraw stored.
enum : u32 { SLIDER_DRAGGING = 0x1 };

constexpr i32 STEP_TIMER = 0;
constexpr float FIRST_STEP_SECONDS = 0.25f;
constexpr u32 TRACK_MASK = 1u << CTL_SLIDER_LAYER_TRACK;
constexpr u32 SLIDER_THUMB_MASK = 1u << CTL_SLIDER_LAYER_THUMB;

struct CtlSlider {
    u32 state;
    // Pointer position minus thumb centre along the axis, taken when the thumb is grabbed.
    float grabOffset;
    FrameId frameId;
    CtlSliderRange m_range;
    // Position in 0..1, not snapped to whole values; Value and Snapped do the rounding.
    float fraction;
    // The fraction that a press on the track steps toward.
    float target;
    float thumbDims[2];
    // Frame size less thumb size on each axis; zero until the first draw.
    float travel[2];
    HGrModel thumbModel;  // kept so that the thumb moves without a redraw
};

CtlSlider* SliderOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlSlider>(hdr);
}

bool IsVertical(const CtlSlider* slider) {
    return FrameTestStyles(slider->frameId, CTL_SLIDER_STYLE_VERTICAL) != 0;
}

// In 64 bits: the full i32 span does not fit in an i32.
double Span(const CtlSlider* slider) {
    return (double)slider->m_range.max - (double)slider->m_range.min;
}

// Rounds to the nearest position, halves upward: for -5..5 at 0.25, round(2.5) is 3 and the value
// is -2. An empty range gives min.
i32 Value(const CtlSlider* slider) {
    return (i32)((double)slider->m_range.min + std::round(slider->fraction * Span(slider)));
}

// An empty range has one position, at the start.
float Snapped(const CtlSlider* slider, float fraction) {
    const double span = Span(slider);
    if (span <= 0)
        return 0;
    return (float)(std::round(fraction * span) / span);
}

float Clamped(float fraction) {
    return std::clamp(fraction, 0.0f, 1.0f);
}

float AxisOf(const CtlSlider* slider, FramePoint point) {
    return IsVertical(slider) ? point.y : point.x;
}

// Takes where the thumb's centre should be, hence the half thumb subtracted. With a thumb of 8 and
// a travel of 100, 54 gives (54 - 4) / 100 = 0.5.
float FractionAt(const CtlSlider* slider, float along) {
    const u32 axis = IsVertical(slider) ? 1 : 0;
    const float travel = slider->travel[axis];
    // Also covers a frame no longer than its thumb, and a slider not yet drawn, where dividing
    // would give no usable fraction.
    if (!(travel > 0))
        return 0;
    return Clamped((along - slider->thumbDims[axis] / 2) / travel);
}

CtlSliderLook SliderLookOf(FrameId frameId) {
    CtlSliderLook look = {};
    FrameSendMessage(frameId, CTL_SLIDER_MSG_GET_LOOK, nullptr, &look);
    return look;
}

void MoveThumb(CtlSlider* slider) {
    // With no kept model to move, the thumb layer has to be drawn again.
    if (!slider->thumbModel) {
        FrameInvalidateLayers(slider->frameId, SLIDER_THUMB_MASK);
        return;
    }
    const u32 axis = IsVertical(slider) ? 1 : 0;
    float offset[3] = {0, 0, 0};
    // The model was drawn at fraction 0, so the offset is the whole distance from the start. For a
    // range 0..4 and a travel of 100, fraction 0.3 snaps to 0.25 and moves the thumb by 25.
    offset[axis] = slider->travel[axis] * Snapped(slider, slider->fraction);
    GrTransPush(GR_TRANS_WORLD);
    GrTransIdentity(GR_TRANS_WORLD);
    GrTransTranslate(GR_TRANS_WORLD, offset);
    GrModelSetTransform(slider->thumbModel, 0);
    GrTransPop(GR_TRANS_WORLD, 1);
}

void SetFraction(CtlSlider* slider, float fraction, bool notify) {
    fraction = Clamped(fraction);
    if (fraction == slider->fraction)
        return;
    // Read before the fraction changes. A small drag can alter the fraction but not the value, and
    // then the parent hears nothing: in 0..10, 0.30 and 0.34 are both 3.
    const i32 oldValue = Value(slider);
    slider->fraction = fraction;
    MoveThumb(slider);
    const i32 value = Value(slider);
    if (notify && value != oldValue)
        FrameNotifyParent(slider->frameId, CTL_SLIDER_NOTIFY_CHANGED, (u32)value, nullptr);
}

// One step of n positions toward the target; false when that comes no nearer.
bool StepTowardTarget(CtlSlider* slider, float steps) {
    const double span = Span(slider);
    if (span <= 0)
        return false;
    const float step = (float)(steps / span);
    const float candidate =
        slider->target > slider->fraction ? slider->fraction + step : slider->fraction - step;
    // The strict comparison ends the stepping instead of letting it swing around the target. In
    // 0..10 from 0.3 toward 0.56 it goes 0.4, 0.5, 0.6; going back to 0.5 would be farther away,
    // so it stops.
    if (!(std::fabs(candidate - slider->target) < std::fabs(slider->fraction - slider->target)))
        return false;
    SetFraction(slider, candidate, true);
    return true;
}

void StepBy(CtlSlider* slider, float steps) {
    const double span = Span(slider);
    if (span > 0)
        SetFraction(slider, slider->fraction + (float)(steps / span), true);
}

// The rect of the thumb at a given fraction: moved along the slider's axis, centred across it.
// Reads thumbDims and travel, so these must be set first.
FrameRect ThumbRect(const CtlSlider* slider, float width, float height, float fraction) {
    const float tw = slider->thumbDims[0];
    const float th = slider->thumbDims[1];
    if (IsVertical(slider)) {
        const float y = slider->travel[1] * fraction;
        return {width / 2 - tw / 2, y, width / 2 + tw / 2, y + th};
    }
    const float x = slider->travel[0] * fraction;
    return {x, height / 2 - th / 2, x + tw, height / 2 + th / 2};
}

void OnDraw(CtlSlider* slider, const FrameMsgDraw& draw) {
    const CtlSliderLook look = SliderLookOf(slider->frameId);
    const float w = draw.width;
    const float h = draw.height;
    // Stored before ThumbRect and MoveThumb use them, and on every draw, whichever layers it asks
    // for, because the mouse code reads them later.
    slider->thumbDims[0] = look.thumbWidth;
    slider->thumbDims[1] = look.thumbHeight;
    slider->travel[0] = w - look.thumbWidth;
    slider->travel[1] = h - look.thumbHeight;
    if (draw.layers & SLIDER_THUMB_MASK) {
        // The old model is released and the field cleared, so that a non-null value afterwards
        // means this draw supplied a model.
        HandleCloseSafe(slider->thumbModel);
        slider->thumbModel = nullptr;
        FrameDrawElement(slider->frameId, CTL_SLIDER_ELEMENT_THUMB, 0, ThumbRect(slider, w, h, 0), CTL_SLIDER_LAYER_THUMB,
                         &slider->thumbModel);
        // Without a model, MoveThumb would invalidate the thumb layer in the middle of drawing it.
        if (slider->thumbModel)
            MoveThumb(slider);
    }
    if (draw.layers & TRACK_MASK) {
        const float t = look.trackThickness;
        const FrameRect track = IsVertical(slider) ? FrameRect{w / 2 - t / 2, 0, w / 2 + t / 2, h}
                                                   : FrameRect{0, h / 2 - t / 2, w, h / 2 + t / 2};
        FrameDrawElement(slider->frameId, CTL_SLIDER_ELEMENT_TRACK, 0, track, CTL_SLIDER_LAYER_TRACK, nullptr);
    }
}

// The default look of the track and thumb: flat quads.
bool SliderDrawDefaultElement(FrameId frameId, const FrameMsgDrawElement& element) {
    u32 color;
    if (element.element == CTL_SLIDER_ELEMENT_TRACK)
        color = 0xFFC8C8C8;
    else if (element.element == CTL_SLIDER_ELEMENT_THUMB)
        color = FrameIsEnabled(frameId) ? 0xFF808080 : 0xFFC8C8C8;
    else
        return false;
    CtlDrawFlatElement(frameId, element, color);
    return true;
}

void OnMouseDown(CtlSlider* slider, const FrameMouseEvent& mouse) {
    FrameNotifyParent(slider->frameId, CTL_SLIDER_NOTIFY_PRESSED, 0, nullptr);
    const FramePoint point = {mouse.x, mouse.y};
    // The frame's size as the last draw saw it.
    const FrameRect thumb = ThumbRect(slider, slider->travel[0] + slider->thumbDims[0],
                                      slider->travel[1] + slider->thumbDims[1], slider->fraction);
    const bool onThumb =
        point.x >= thumb.left && point.x < thumb.right && point.y >= thumb.bottom && point.y < thumb.top;
    if (onThumb) {
        const float centre = IsVertical(slider) ? (thumb.bottom + thumb.top) / 2 : (thumb.left + thumb.right) / 2;
        // Remembering where the thumb was held keeps it from jumping to centre itself under the
        // pointer.
        slider->grabOffset = AxisOf(slider, point) - centre;
        SetFraction(slider, FractionAt(slider, AxisOf(slider, point) - slider->grabOffset), true);
        slider->state |= SLIDER_DRAGGING;
        return;
    }
    // A press beside the thumb moves one position at once; the timer carries on only if that step
    // came nearer.
    slider->target = FractionAt(slider, AxisOf(slider, point));
    if (StepTowardTarget(slider, 1))
        FrameSetTimer(slider->frameId, STEP_TIMER, FIRST_STEP_SECONDS);
}

// A drag sets the position directly. With the button held after a track press, only the target
// moves, and the timer steps follow it.
void OnMouseMove(CtlSlider* slider, const FrameMouseEvent& mouse) {
    const float along = AxisOf(slider, {mouse.x, mouse.y});
    if (slider->state & SLIDER_DRAGGING)
        SetFraction(slider, FractionAt(slider, along - slider->grabOffset), true);
    else if (mouse.buttonState & 1)
        slider->target = FractionAt(slider, along);
}

void OnMouseUp(CtlSlider* slider, const FrameMouseEvent& mouse) {
    if (slider->state & SLIDER_DRAGGING) {
        const float along = AxisOf(slider, {mouse.x, mouse.y});
        // Ends the drag on a whole position. No change is notified here, as the release
        // notification below carries the final value.
        SetFraction(slider, Snapped(slider, FractionAt(slider, along - slider->grabOffset)), false);
        slider->state &= ~SLIDER_DRAGGING;
    } else {
        FrameKillTimer(slider->frameId, STEP_TIMER);
    }
    FrameNotifyParent(slider->frameId, CTL_SLIDER_NOTIFY_RELEASED, (u32)Value(slider), nullptr);
}

void OnKey(CtlSlider* slider, u32 key) {
    if (key == 28 || key == 30)
        StepBy(slider, 1);
    else if (key == 29 || key == 31)
        StepBy(slider, -1);
}

void OnMeasure(CtlSlider* slider, const FrameMsgMeasure& measure) {
    const CtlSliderLook look = SliderLookOf(slider->frameId);
    const float span = (float)Span(slider);
    if (IsVertical(slider)) {
        const float width = std::max(look.trackThickness, look.thumbWidth);
        *measure.out = {width, span * width / 2};
    } else {
        const float height = std::max(look.trackThickness, look.thumbHeight);
        *measure.out = {span * height / 2, height};
    }
}

void SliderOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    auto* slider = CtlObjAttach(hdr, new CtlSlider{});
    slider->frameId = hdr->frameId;
    // Without a create param the range stays {0, 0}, which is empty and has the value 0.
    if (create.createParam)
        slider->m_range = *(const CtlSliderRange*)create.createParam;
    FrameSetMouseFlags(hdr->frameId, FRAME_MOUSE_LEFT, 0);
}

void SliderOnDestroy(const FrameMsgHdr* hdr) {
    // The model belongs to the slider and must be closed while the object still holds its handle.
    HandleCloseSafe(SliderOf(hdr)->thumbModel);
    delete CtlObjDetach<CtlSlider>(hdr);
}

// The messages of the slider's own interface.
int SliderOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlSlider* slider = SliderOf(hdr);
    switch (hdr->msgId) {
    case CTL_SLIDER_MSG_SET_RANGE:
        slider->m_range = *(const CtlSliderRange*)msg;
        // The kept fraction now stands for another value: 0.5 is 5 in 0..10 but 50 in 0..100. The
        // snapped place and the measured length both depend on the span, so thumb and layout are
        // renewed.
        FrameInvalidateLayers(hdr->frameId, SLIDER_THUMB_MASK);
        FrameUpdateLayout(hdr->frameId);
        break;
    case CTL_SLIDER_MSG_SET_VALUE: {
        const i32 value = (i32)CtlMsgValue(msg);
        // The value is checked against the current range, so a new range has to be set before a
        // value that only fits the new one.
        ASSERTMSG(value >= slider->m_range.min, "value >= m_range.min");
        ASSERTMSG(value <= slider->m_range.max, "value <= m_range.max");
        const double span = Span(slider);
        // For a range 2..6, the value 3 becomes (3 - 2) / 4 = 0.25. An empty range has only
        // fraction 0.
        SetFraction(slider, span > 0 ? (float)(((double)value - slider->m_range.min) / span) : 0, false);
        break;
    }
    case CTL_SLIDER_MSG_GET_VALUE:
        ASSERTMSG(out, "value");
        *(i32*)out = Value(slider);
        break;
    }
    return 0;
}

}  // namespace

int CtlSliderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_DRAW_ELEMENT:
        if (SliderDrawDefaultElement(hdr->frameId, *(const FrameMsgDrawElement*)msg))
            return 0;
        break;
    case FRAME_MSG_CREATE:
        SliderOnCreate(hdr, *(const FrameMsgCreate*)msg);
        break;
    case FRAME_MSG_DESTROY:
        SliderOnDestroy(hdr);
        break;
    case FRAME_MSG_DRAW:
        OnDraw(SliderOf(hdr), *(const FrameMsgDraw*)msg);
        break;
    case FRAME_MSG_MOUSE_DOWN:
        if (((const FrameMouseEvent*)msg)->button == 0)
            OnMouseDown(SliderOf(hdr), *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_MOUSE_MOVE:
        OnMouseMove(SliderOf(hdr), *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_MOUSE_UP:
        if (((const FrameMouseEvent*)msg)->button == 0)
            OnMouseUp(SliderOf(hdr), *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_TIMER:
        if (((const FrameMsgTimer*)msg)->code == STEP_TIMER) {
            CtlSlider* slider = SliderOf(hdr);
            // Waiting 1 / span seconds makes a run over the full track take about a second for any
            // range; a span of 10 steps every 0.1 s. The timer is not set again once a step comes
            // no nearer.
            if (StepTowardTarget(slider, 1))
                FrameSetTimer(hdr->frameId, STEP_TIMER, (float)(1.0 / Span(slider)));
        }
        break;
    case FRAME_MSG_KEY_ACTION:
        OnKey(SliderOf(hdr), ((const FrameMsgKey*)msg)->key);
        break;
    case FRAME_MSG_MEASURE: {
        // The default handling runs first, so the slider's own size is what remains in the output.
        const int result = FrameDefProc(hdr, msg, out);
        OnMeasure(SliderOf(hdr), *(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_TEXT_STYLE:
        FrameUpdateLayout(hdr->frameId);
        break;
    case CTL_SLIDER_MSG_SET_RANGE:
    case CTL_SLIDER_MSG_SET_VALUE:
    case CTL_SLIDER_MSG_GET_VALUE:
        return SliderOnPrivate(hdr, msg, out);
    case CTL_SLIDER_MSG_GET_LOOK:
        // The fields follow the struct's order: track thickness 4, thumb height 16, thumb width 8.
        ASSERTMSG(out, "look");
        *(CtlSliderLook*)out = {4.0f, 16.0f, 8.0f};
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}
