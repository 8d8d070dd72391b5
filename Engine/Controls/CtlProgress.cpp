// The progress bar: a filled bar with optional text, counting on by itself
// at a rate when asked to.
#include <algorithm>
#include <cmath>

#include "CtlObj.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrScene.h"

namespace {

constexpr u32 TEXT_GROWTH = 128;
constexpr u32 AUTO_TEXT_CHARS = 64;
constexpr u32 PART_BAR = 0x3;
constexpr u32 PART_TEXT = 0x4;
// Centred on one line.
constexpr u32 TEXT_LAYOUT_FLAGS = FRAME_TEXT_CENTER | FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE;
constexpr u32 TEXT_EFFECT_FLAGS = 16;
constexpr float MIN_TEXT_HEIGHT = 0.85f;  // of the font height

struct CtlProgress {
    FrameId frameId;
    u32 curr;
    u32 max;
    float incrementsPerSecond;
    float accumulated;  // seconds not yet turned into counts
    TGrowArray<wchar> coded{TEXT_GROWTH};
    TGrowArray<wchar> display{TEXT_GROWTH};
};

CtlProgress* ProgressOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlProgress>(hdr);
}

bool HasAutoText(FrameId frameId) {
    return FrameTestStyles(frameId, CTL_PROGRESS_AUTO_TEXT_STYLE_MASK) != 0;
}

void InvalidateParts(FrameId frameId, u32 parts) {
    FrameSendMessage(frameId, CTL_PROGRESS_MSG_INVALIDATE, (const void*)(unsigned_ptr)parts, nullptr);
}

// The text follows the numbers under the auto-text styles.
void Invalidate(FrameId frameId) {
    InvalidateParts(frameId, HasAutoText(frameId) ? PART_BAR | PART_TEXT : PART_BAR);
}

void SetText(TGrowArray<wchar>* array, const wchar* text) {
    array->SetCount(0);
    array->Append(text, StrLen(text) + 1);
}

const wchar* TextOf(const TGrowArray<wchar>& array) {
    return array.Count() > 1 ? array.Ptr() : nullptr;
}

void SetCurr(CtlProgress* progress, u32 curr) {
    if (curr == progress->curr)
        return;
    progress->curr = curr;
    Invalidate(progress->frameId);
}

void SetCodedText(CtlProgress* progress, const wchar* coded) {
    ASSERTMSG(!HasAutoText(progress->frameId), "!(styles & CTL_PROGRESS_AUTO_TEXT_STYLE_MASK)");
    if (!coded) {
        progress->coded.SetCount(0);
        progress->display.SetCount(0);
        InvalidateParts(progress->frameId, PART_TEXT);
        return;
    }
    if (progress->coded.Count() && !StrCmp(progress->coded.Ptr(), coded))
        return;
    SetText(&progress->coded, coded);
    FrameDecodeText(progress->frameId, progress->coded.Ptr(), 0);
}

void OnDraw(CtlProgress* progress, const FrameMsgDraw& draw) {
    const FrameId frameId = progress->frameId;
    if (HasAutoText(frameId)) {
        progress->display.SetCount(AUTO_TEXT_CHARS);
        if (FrameTestStyles(frameId, CTL_PROGRESS_STYLE_PERCENT)) {
            // An empty range shows 0 %.
            const u64 percent = progress->max ? (u64)progress->curr * 100 / progress->max : 0;
            StrPrintf(progress->display.Ptr(), AUTO_TEXT_CHARS, u"%u%%", (u32)std::min<u64>(percent, 0xFFFFFFFFu));
        } else {
            StrPrintf(progress->display.Ptr(), AUTO_TEXT_CHARS, u"%u / %u", progress->curr, progress->max);
        }
        progress->display.SetCount(StrLen(progress->display.Ptr()) + 1);
    }
    const CtlProgressDraw record = {draw, progress->curr, progress->max, TextOf(progress->display)};
    FrameSendMessage(frameId, CTL_PROGRESS_MSG_DRAW, &record, nullptr);
}

void DrawDefault(FrameId frameId, const CtlProgressDraw& record) {
    const float rect[4] = {0, 0, record.draw.width, record.draw.height};
    const bool vertical = CtlProgressRectIsVertical({rect[0], rect[1], rect[2], rect[3]});
    if (record.draw.layers & CTL_LAYER_MASK_BUTTON) {
        // An empty range draws no bar; more than the range fills the rect only.
        const float fraction = record.max ? std::min(1.0f, (float)record.curr / (float)record.max) : 0.0f;
        FrameRect fill = {rect[0], rect[1], rect[2], rect[3]};
        if (vertical)
            CtlProgressRotateRect(&fill);
        fill.right = fill.left + (fill.right - fill.left) * fraction;
        HGrModel model = nullptr;
        FrameDrawElement(frameId, CTL_PROGRESS_ELEMENT_BAR, 0, fill, CTL_LAYER_BUTTON, vertical ? &model : nullptr);
        if (model) {
            CtlProgressRotateModels(1, &model);
            HandleClose(model);
        }
    }
    if ((record.draw.layers & CTL_LAYER_MASK_TEXT) && record.text && !vertical &&
        record.draw.height >= MIN_TEXT_HEIGHT * FrameGetFontHeight(frameId))
        FrameSendTextMessage(frameId, CTL_PROGRESS_MSG_DRAW_TEXT, record.text, 0xFFFFFFFF, rect, TEXT_LAYOUT_FLAGS,
                             TEXT_EFFECT_FLAGS, 0, nullptr, nullptr);
}

void Stop(CtlProgress* progress) {
    progress->incrementsPerSecond = 0;
    FrameNotifyParent(progress->frameId, CTL_PROGRESS_NOTIFY_DONE, 0, nullptr);
}

void OnTick(CtlProgress* progress, float elapsed) {
    const float rate = progress->incrementsPerSecond;
    if (rate == 0)
        return;
    if (progress->curr > progress->max) {
        Stop(progress);
        return;
    }
    progress->accumulated += elapsed;
    const float speed = std::fabs(rate);
    const double counts = std::floor((double)progress->accumulated * speed);
    if (!(counts >= 1))
        return;
    const u32 step = counts < 4294967295.0 ? (u32)counts : 0xFFFFFFFFu;
    progress->accumulated -= (float)(counts / speed);
    u32 curr = progress->curr;
    if (rate > 0)
        curr = progress->max - curr > step ? curr + step : progress->max;
    else
        curr = curr > step ? curr - step : 0;
    SetCurr(progress, curr);
    if (curr == 0 || curr == progress->max)
        Stop(progress);
}

void OnSetRate(CtlProgress* progress, const float* rate) {
    ASSERTMSG(rate, "incrementsPerSecond");
    if (*rate == progress->incrementsPerSecond)
        return;
    progress->incrementsPerSecond = *rate;
    progress->accumulated = 0;
    FrameRegisterMessage(progress->frameId, FRAME_MSG_TICK);
}

void ProgressOnCreate(const FrameMsgHdr* hdr) {
    auto* progress = CtlObjAttach(hdr, new CtlProgress);
    progress->frameId = hdr->frameId;
    progress->curr = 0;
    progress->max = 100;
    progress->incrementsPerSecond = 0;
    progress->accumulated = 0;
    FrameSetMouseFlags(hdr->frameId, 0, 0xFFFFFFFF);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_LANGUAGE);
}

void ProgressOnDestroy(const FrameMsgHdr* hdr) {
    delete CtlObjDetach<CtlProgress>(hdr);
}

int ProgressOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlProgress* progress = ProgressOf(hdr);
    switch (hdr->msgId) {
    case CTL_PROGRESS_MSG_GET_CURR:
        ASSERTMSG(out, "curr");
        *(u32*)out = progress->curr;
        break;
    case CTL_PROGRESS_MSG_GET_MAX:
        ASSERTMSG(out, "max");
        *(u32*)out = progress->max;
        break;
    case CTL_PROGRESS_MSG_SET_CURR:
        SetCurr(progress, CtlMsgValue(msg));
        break;
    case CTL_PROGRESS_MSG_SET_RATE:
        OnSetRate(progress, (const float*)msg);
        break;
    case CTL_PROGRESS_MSG_SET_MAX:
        if (CtlMsgValue(msg) != progress->max) {
            progress->max = CtlMsgValue(msg);
            Invalidate(hdr->frameId);
        }
        break;
    case CTL_PROGRESS_MSG_SET_PERCENT: {
        const u64 curr = (u64)CtlMsgValue(msg) * progress->max / 100;
        SetCurr(progress, (u32)std::min<u64>(curr, 0xFFFFFFFFu));
        break;
    }
    case CTL_PROGRESS_MSG_SET_TEXT:
        SetCodedText(progress, (const wchar*)msg);
        break;
    case CTL_PROGRESS_MSG_DRAW_TEXT:
        FrameContentAddTextRecord(hdr->frameId, (const FrameMsgText*)msg);
        break;
    case CTL_PROGRESS_MSG_DRAW:
        DrawDefault(hdr->frameId, *(const CtlProgressDraw*)msg);
        break;
    case CTL_PROGRESS_MSG_INVALIDATE: {
        const u32 parts = CtlMsgValue(msg);
        u32 layers = 0;
        if (parts & PART_BAR)
            layers |= CTL_LAYER_MASK_BUTTON;
        if (parts & PART_TEXT)
            layers |= CTL_LAYER_MASK_TEXT;
        if (layers)
            FrameInvalidateLayers(hdr->frameId, layers);
        break;
    }
    }
    return 0;
}

}  // namespace

int CtlProgressProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE:
        ProgressOnCreate(hdr);
        break;
    case FRAME_MSG_DESTROY:
        ProgressOnDestroy(hdr);
        break;
    case FRAME_MSG_DRAW:
        OnDraw(ProgressOf(hdr), *(const FrameMsgDraw*)msg);
        break;
    case FRAME_MSG_MEASURE: {
        const int result = FrameDefProc(hdr, msg, out);
        const auto& measure = *(const FrameMsgMeasure*)msg;
        *measure.out = {measure.maxWidth, 1.5f * FrameGetFontHeight(hdr->frameId)};
        return result;
    }
    case FRAME_MSG_DECODED_TEXT: {
        CtlProgress* progress = ProgressOf(hdr);
        SetText(&progress->display, ((const FrameMsgDecodedText*)msg)->text);
        InvalidateParts(hdr->frameId, PART_TEXT);
        break;
    }
    case FRAME_MSG_LANGUAGE: {
        CtlProgress* progress = ProgressOf(hdr);
        if (TextOf(progress->coded))
            FrameDecodeText(hdr->frameId, progress->coded.Ptr(), 0);
        break;
    }
    case FRAME_MSG_TEXT_STYLE:
        Invalidate(hdr->frameId);
        InvalidateParts(hdr->frameId, PART_TEXT);
        FrameUpdateLayout(hdr->frameId);
        break;
    case FRAME_MSG_TICK:
        OnTick(ProgressOf(hdr), ((const FrameMsgTick*)msg)->smoothed);
        break;
    default:
        if (hdr->msgId >= CTL_PROGRESS_MSG_GET_CURR && hdr->msgId <= CTL_PROGRESS_MSG_INVALIDATE)
            return ProgressOnPrivate(hdr, msg, out);
    }
    return FrameDefProc(hdr, msg, out);
}

bool CtlProgressRectIsVertical(const FrameRect& rect) {
    ASSERTMSG(rect.right >= rect.left && rect.top >= rect.bottom, "MathRectIsValid(rect)");
    return rect.top - rect.bottom > rect.right - rect.left;
}

void CtlProgressRotateRect(FrameRect* rect) {
    ASSERTMSG(rect, "rect");
    ASSERTMSG(CtlProgressRectIsVertical(*rect), "CtlProgressRectIsVertical(*rect)");
    const FrameRect turned = {rect->bottom, -rect->right, rect->top, -rect->left};
    *rect = turned;
}

void CtlProgressRotateModels(u32 count, const HGrModel* models) {
    static const float ROW0[4] = {0, -1, 0, 0};
    static const float ROW1[4] = {1, 0, 0, 0};
    static const float ROW2[4] = {0, 0, 1, 0};
    GrTransPush(GR_TRANS_WORLD);
    GrTransIdentity(GR_TRANS_WORLD);
    GrTransMultiply(GR_TRANS_WORLD, ROW0, ROW1, ROW2);
    for (u32 i = 0; i < count; ++i)
        GrModelSetTransform(models[i], 0);
    GrTransPop(GR_TRANS_WORLD, 1);
}
