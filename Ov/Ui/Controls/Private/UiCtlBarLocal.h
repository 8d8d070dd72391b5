// What the game's bars share: the art's flags, the fill strip and its
// sources, model helpers, the rate arrows' class image list, and the frame
// procedure that every bar is (BarProc over its record).
#pragma once

#include <vector>

#include "Engine/Controls/CtlSlider.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace uictlbar {

constexpr u32 ART_OP = GR_TEXOP_BLEND;
// Modulated by the model's constant colour and alpha, so alpha and tints apply.
constexpr u32 ART_TINTED = GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_ARG_CONSTANT_COLOR | 0x2;
constexpr u32 LIST_FLAGS = GR_TEXFLAG_ARG_CONSTANT_ALPHA | 0x2;
constexpr u32 MATERIAL_FLAGS = 0x20003E0;
constexpr u32 FILL_FILE_FLAGS = 0x30;
// Content layer bits.
constexpr u32 LAYER(u32 n) {
    return 1u << n;
}

// Fill sources kept in one image list.
struct FillTable {
    HFrameImageList list = nullptr;
    std::vector<UiCtlProgressFillSource> sources;
    const UiCtlProgressFillSource* Get(u32 index) const { return index < sources.size() ? &sources[index] : nullptr; }
};
// Each image taken from its file (cells 16 high); the team base file is
// recoloured per team colour.
void BuildFillTable(FillTable* table, const u32* files, u32 count, u32 cellWidth, u32 edgeLeft, u32 edgeRight);
void ReleaseFillTable(FillTable* table);
// The rate arrows' image list, held by the stat and colour bars.
void AddArrowReference();
void DropArrowReference();

u8 Alpha(float a);  // 0 to 1 as 0 to 255
FrameRect Grow(const FrameRect& r, float left, float bottom, float right, float top);
void CloseModels(std::vector<HGrModel>* models);
// A quad of the material's whole texture over rect.
HGrGeoset QuadGeoset(const FrameRect& r);
// A model of the UI's render layer, placed as the frame's content is.
HGrModel UiModel(HGrGeoset geoset, HGrMaterial material);
// Adds the fill strip of curr / max (the flat fallback without a source) to
// the layer; the models go to keep, or are closed.
void AddFill(FrameId frameId, const FrameRect& rect, const UiCtlProgressFillSource* src, u32 curr, u32 max, u32 layer,
             std::vector<HGrModel>* keep);
void SetAlpha(const std::vector<HGrModel>& models, u8 alpha);
void SetColor(const std::vector<HGrModel>& models, u32 argb);
// Adds a content call's model to keep when there is one.
void Keep(std::vector<HGrModel>* keep, HGrModel model);
// A text shows on a horizontal bar at least 0.7 of the font high.
bool ShowsText(FrameId frameId, const FrameRect& drawn, bool vertical);
// The bar's text centred in rect, one pixel down; its laid-out width.
float AddText(FrameId frameId, const wchar* text, const FrameRect& rect, u32 effectFlags, u32 layer,
              std::vector<HGrModel>* keep);
// The rate arrows as the bars draw them: a font high, their models to keep.
void AddArrows(FrameId frameId, u32 layer, const FrameRect& rect, i32 arrows, float textWidth,
               std::vector<HGrModel>* keep);

// Vertical bars are drawn turned a quarter and their models turned back.
struct Turn {
    bool vertical;
    FrameRect rect;
    std::vector<HGrModel> built;
    explicit Turn(const CtlProgressDraw& d);
    void Add(const std::vector<HGrModel>& models) { built.insert(built.end(), models.begin(), models.end()); }
    void Finish();
};

// Stores a changed value and rebuilds the layers; false when it is the same.
template <class T>
bool Change(T* field, T value, FrameId frameId, u32 layers) {
    if (*field == value)
        return false;
    *field = value;
    if (layers)
        FrameInvalidateLayers(frameId, layers);
    return true;
}

// What a bar does where it does nothing of its own.
struct BarBase {
    FrameId frameId = 0;
    void OnCreate() {}
    void Release() {}
    void OnOpacity(float) {}
    void OnPlace() {}
    float MeasureHeight() const { return FrameGetFontHeight(frameId) + 2; }
};

// The frame procedure of a bar record Bar (derived from BarBase), over the
// engine bar: class statics (ClassInit, ClassTerm), the record's life, insets
// (Insets), measure, opacity, place, tick (Tick), draw (Draw), the engine
// bar's change notice (Changed, its parts) and the bar's own messages (Own).
template <class Bar>
int BarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    Bar* bar = hdr->param ? (Bar*)*hdr->param : nullptr;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = CtlProgressProc;
            return 0;
        case FRAME_MSG_CLASS_INIT:
            Bar::ClassInit();
            break;
        case FRAME_MSG_CLASS_TERM:
            Bar::ClassTerm();
            break;
        case FRAME_MSG_CREATE:
            ASSERTMSG(hdr->param && !bar, "!obj");
            bar = new Bar;
            bar->frameId = hdr->frameId;
            *hdr->param = bar;
            bar->OnCreate();
            break;
        case FRAME_MSG_DESTROY:
            ASSERTMSG(bar, "obj");
            bar->Release();
            *hdr->param = nullptr;
            delete bar;
            break;
        case FRAME_MSG_GET_INSETS:
            ASSERTMSG(out, "clientBorder");
            *(FrameRect*)out = bar->Insets();
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto& m = *(const FrameMsgMeasure*)msg;
            if (m.out)
                *m.out = {m.maxWidth, bar->MeasureHeight()};
            return 1;
        }
        case FRAME_MSG_OPACITY:
            bar->OnOpacity(*(const float*)msg);
            break;
        case FRAME_MSG_PLACE:
            bar->OnPlace();
            break;
        case FRAME_MSG_TICK:
            bar->Tick(((const FrameMsgTick*)msg)->smoothed);
            break;
        case CTL_PROGRESS_MSG_DRAW:
            bar->Draw(*(const CtlProgressDraw*)msg);
            return 1;
        case CTL_PROGRESS_MSG_INVALIDATE:
            bar->Changed(CtlMsgValue(msg));
            return 1;
        default:
            if (hdr->msgId > CTL_PROGRESS_MSG_INVALIDATE && bar && bar->Own(hdr->msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace uictlbar
