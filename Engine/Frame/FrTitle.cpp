// The title and hot-key hint texts of the frames' non-client areas. They come
// as coded texts and are decoded by the text engine later on this thread; each
// array holds the coded text and its terminator, then, once decoded, the
// display text and its terminator.
#include "Engine/Text/Text.h"
#include "FrLocal.h"

struct FrameNonClient {
    explicit FrameNonClient(Frame* frame_) : frame(frame_) {}

    Frame* frame;
    TGrowArray<wchar> hotkey{128};
    TGrowArray<wchar> title{128};
    TLink<FrameNonClient> link;
};

namespace {

LIST_DECLARE(FrameNonClient, link) s_records;

FrameNonClient* Record(Frame* frame) {
    if (!frame->nonclient) {
        frame->nonclient = new FrameNonClient(frame);
        s_records.Link(frame->nonclient, LIST_LINK_BEFORE, nullptr);
    }
    return frame->nonclient;
}

void SetCoded(TGrowArray<wchar>* text, const wchar* coded) {
    text->SetCount(0);
    text->Append(coded, StrLen(coded) + 1);
}

// The length of the coded part with its terminator.
u32 CodedChars(const TGrowArray<wchar>& text) {
    return StrLen(text.begin()) + 1;
}

void AppendDecoded(TGrowArray<wchar>* text, const wchar* decoded) {
    // A second result for the same coded text replaces the first.
    text->SetCount(CodedChars(*text));
    text->Append(decoded, StrLen(decoded) + 1);
}

void OnTitle(void* param, const wchar* text) {
    Frame* frame = (Frame*)param;
    AppendDecoded(&frame->nonclient->title, text);
    frame->content.Invalidate(FRAME_CONTENT_ALL_LAYERS);
}

void OnHotkey(void* param, const wchar* text) {
    Frame* frame = (Frame*)param;
    AppendDecoded(&frame->nonclient->hotkey, text);
    frame->content.Invalidate(FRAME_CONTENT_ALL_LAYERS);
}

const wchar* Decoded(const TGrowArray<wchar>& text) {
    if (!text.Count())
        return u"";
    const u32 coded = CodedChars(text);
    return coded < text.Count() ? text.begin() + coded : u"";
}

}  // namespace

void FrameSetTitle(FrameId frameId, const wchar* codedTitle) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(codedTitle, "text");
    Frame* frame = FrameFromId(frameId);
    FrameNonClient* record = Record(frame);
    // The text of an earlier call must not land on this one.
    TextDecodeCancel(&OnTitle, frame);
    SetCoded(&record->title, codedTitle);
    TextDecodeAsync(record->title.begin(), &OnTitle, frame);
}

void FrameNcSetHotkey(Frame* frame, const wchar* codedHotkey) {
    ASSERTMSG(codedHotkey, "text");
    FrameNonClient* record = Record(frame);
    TextDecodeCancel(&OnHotkey, frame);
    SetCoded(&record->hotkey, codedHotkey);
    TextDecodeAsync(record->hotkey.begin(), &OnHotkey, frame);
}

void FrameNcRedecodeTitles() {
    for (FrameNonClient* record = s_records.Head(); record; record = s_records.Next(record)) {
        if (!record->title.Count())
            continue;
        record->title.SetCount(CodedChars(record->title));
        TextDecodeCancel(&OnTitle, record->frame);
        TextDecodeAsync(record->title.begin(), &OnTitle, record->frame);
    }
}

void FrameNcRemove(Frame* frame) {
    FrameNcCheckNotFocus(frame);
    FrameNonClient* record = frame->nonclient;
    if (!record)
        return;
    TextDecodeCancel(&OnTitle, frame);
    TextDecodeCancel(&OnHotkey, frame);
    frame->nonclient = nullptr;
    delete record;
}

const wchar* FrameGetTitle(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    const FrameNonClient* record = FrameFromId(frameId)->nonclient;
    return record ? Decoded(record->title) : u"";
}

const wchar* FrameGetHotkey(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    const FrameNonClient* record = FrameFromId(frameId)->nonclient;
    return record ? Decoded(record->hotkey) : u"";
}
