// A control's instance behind the instance word of its class entry (hdr.param).
#pragma once

#include "Engine/Frame/FrameMsg.h"

template <class T>
T* CtlObjAttach(const FrameMsgHdr* hdr, T* obj) {
    ASSERTMSG(!*hdr->param, "!obj");
    *hdr->param = obj;
    return obj;
}

// At destruction: the instance, taken off the word.
template <class T>
T* CtlObjDetach(const FrameMsgHdr* hdr) {
    auto* obj = (T*)*hdr->param;
    ASSERTMSG(obj, "obj");
    *hdr->param = nullptr;
    return obj;
}

// The instance of a created control.
template <class T>
T* CtlObjGet(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "obj");
    return (T*)*hdr->param;
}

// Null for the class messages, before creation and after destruction.
template <class T>
T* CtlObjFind(const FrameMsgHdr* hdr) {
    return hdr->param ? (T*)*hdr->param : nullptr;
}

// Sends message N with a 32-bit value in the message pointer and a word for
// the answer; the word (0 when nobody wrote it).
template <u32 N>
u32 CtlQueryValue(FrameId frameId, u32 value) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    u32 word = 0;
    FrameSendMessage(frameId, N, (const void*)(unsigned_ptr)value, &word);
    return word;
}
