// The frame calls for text: a frame's text style and font height, laying
// out and measuring text in a frame's style, and text in content layers.
#include "FrTextLocal.h"

namespace {

// Resolves a frame id to its frame and runs the shared layout with that frame's text style.
// Drawing and measuring take the same path: drawing collects models and adds them to a content
// layer, while measuring passes no models and reads the bounds back. A text record is drawn
// through the same call with the frame's own style.
constexpr u32 TEXT_RECORD_LAYER = 6;

Frame* Get(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameFromId(frameId);
}

float StyleFontHeight(u32 style) {
    float height = 0;
    FrameGetFont(FrameGetTextStyleData(style).font, nullptr, &height, nullptr, nullptr);
    return height;
}

}  // namespace

float FrameGetFontHeight(FrameId frameId) {
    return StyleFontHeight(Get(frameId)->textStyle.style);
}

float FrameGetStyleFontHeight(u32 style) {
    ASSERTMSG(style != FRAME_TEXT_STYLE_DEFAULT, "style != FRAME_TEXT_STYLE_DEFAULT");
    return StyleFontHeight(style);
}

void FrameSetTextStyle(FrameId frameId, u32 style) {
    Frame* frame = Get(frameId);
    // Stored before the message goes out, so handlers that measure or lay out text already get the
    // new style. The message is sent even if the style is unchanged.
    frame->textStyle.style = style;
    frame->msg.Send(FRAME_MSG_TEXT_STYLE, nullptr, nullptr);
}

void FrameLayoutTextInStyle(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                            u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                            TGrowArray<HHandle>* models) {
    Frame* frame = Get(frameId);
    ASSERTMSG(text, "text");
    FrameLayoutText(&frame->textStyle, text, chars, rect, layoutFlags, style, effectFlags, color, params, models);
}

FramePoint FrameMeasureText(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                            u32 style, u32 effectFlags, const TextLayoutParams* params) {
    Frame* frame = Get(frameId);
    ASSERTMSG(text, "text");
    // The copy lets the bounds be requested without touching the caller's flags. Its pointers
    // still lead to the caller's data, so measuring with flow set advances the caller's flow too.
    TextLayoutParams local = params ? *params : TextLayoutParams{};
    float bounds[4];
    if (!(local.flags & FRAME_TEXT_PARAM_BOUNDS)) {
        local.flags |= FRAME_TEXT_PARAM_BOUNDS;
        local.bounds = bounds;
    }
    // Colour 0 falls back to the style's colour, and without models the layout does not insist on
    // a visible one.
    FrameLayoutText(&frame->textStyle, text, chars, rect, layoutFlags, style, effectFlags, 0, &local, nullptr);
    const float* b = local.bounds;
    // Bounds that stayed inverted: nothing was laid out.
    if (b[2] < b[0] || b[3] < b[1])
        return {0, 0};
    return {b[2] - b[0], b[3] - b[1]};
}

void FrameContentAddText(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                         u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                         TGrowArray<HHandle>* models, u32 layer) {
    Frame* frame = Get(frameId);
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    ASSERTMSG(text, "text");
    TGrowArray<HHandle> local;
    TGrowArray<HHandle>* target = models ? models : &local;
    // The caller's array may already hold models. With 3 in it and 2 laid out, first is 3 and only
    // the last 2 go to the layer. Ptr() is read after the layout, as adding can move the storage.
    const u32 first = target->Count();
    FrameLayoutText(&frame->textStyle, text, chars, rect, layoutFlags, style, effectFlags, color, params, target);
    const u32 added = target->Count() - first;
    if (added)
        frame->content.AddModels(added, target->Ptr() + first, layer, !models);
}

void FrameContentAddTextRecord(FrameId frameId, const FrameMsgText* record) {
    ASSERTMSG(record, "record");
    // The default style selects the frame's own text style, and colour 0 selects that style's
    // colour.
    FrameContentAddText(frameId, record->text, record->chars, record->rect, record->layoutFlags,
                        FRAME_TEXT_STYLE_DEFAULT, record->effectFlags, 0, record->params, record->models,
                        TEXT_RECORD_LAYER);
}
