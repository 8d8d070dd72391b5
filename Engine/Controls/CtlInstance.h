// The per-frame instance of frame classes built from a layout, and the frame
// procedure that creates, feeds and frees it: a class derives from
// CtlInstance and names CtlInstanceProc<Class> as its frame procedure.
#pragma once

#include <algorithm>

#include "Engine/Controls/CtlLayout.h"

class CtlInstance {
public:
    CtlInstance() = default;
    CtlInstance(const CtlInstance&) = delete;
    CtlInstance& operator=(const CtlInstance&) = delete;
    virtual ~CtlInstance() = default;

    // Once after creation: the class builds its child frames into the layout.
    virtual void BuildLayout(Ui::CLayout& layout) {}

    // The class's own parts, found by name in the derived class (hiding these).
    // Creation code, before BuildLayout.
    void OnCreate(const FrameMsgCreate* create) {}
    // Every message that the procedure hands to the instance (CtlInstanceHandles).
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) {}
    // A class that places its children itself, not by its layout.
    static constexpr bool PLACES_CHILDREN = false;

    FrameId frameId = 0;
    Ui::CLayout m_layout;
};

// The messages an instance is handed.
constexpr bool CtlInstanceHandles(u32 msgId) {
    switch (msgId) {
        case FRAME_MSG_DRAW_ELEMENT: case FRAME_MSG_KEY_CHAR: case FRAME_MSG_CLOSE: case FRAME_MSG_DRAW:
        case FRAME_MSG_ENABLE: case FRAME_MSG_GAMEPAD_BUTTON: case FRAME_MSG_GAMEPAD_NAVIGATE:
        case FRAME_MSG_GET_INSETS: case FRAME_MSG_KEY_ACTION: case FRAME_MSG_MOUSE_MOVE: case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_CHILD_NOTIFY: case FRAME_MSG_NOTIFY_SELF: case FRAME_MSG_UPDATE: case FRAME_MSG_TICK:
        case FRAME_MSG_GAMEPAD_ACTIVE: case FRAME_MSG_KEY_REMAP: case FRAME_MSG_LANGUAGE:
        case FRAME_MSG_MOUSE_FOCUS_CHANGED: case FRAME_MSG_NET: case FRAME_MSG_PREPARE:
            return true;
        default:
            return (msgId >= FRAME_MSG_MOUSE_DOWN && msgId <= FRAME_MSG_DRAG_OVER) ||
                   (msgId >= FRAME_MSG_RECT_CHANGED && msgId <= FRAME_MSG_SHOW) ||
                   (msgId >= FRAME_MSG_DECODED_TEXT && msgId <= FRAME_MSG_TOUCH_CANCEL);
    }
}

template <class T>
T* CtlInstanceGet(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param, "hdr.param");
    ASSERTMSG(*hdr->param, "*hdr.param");
    return static_cast<T*>((CtlInstance*)*hdr->param);
}

template <class T>
int CtlInstanceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
        case FRAME_MSG_CLASS_INIT:
        case FRAME_MSG_CLASS_TERM:
            break;
        case FRAME_MSG_CREATE: {
            ASSERTMSG(!*hdr->param, "!*hdr.param");
            T* obj = new T();
            obj->frameId = hdr->frameId;
            obj->m_layout.SetFrame(hdr->frameId);
            *hdr->param = static_cast<CtlInstance*>(obj);
            ASSERTMSG(CtlInstanceGet<T>(hdr) == obj, "Ptr(hdr) == ptr");
            obj->OnCreate((const FrameMsgCreate*)msg);
            obj->BuildLayout(obj->m_layout);
            break;
        }
        case FRAME_MSG_DESTROY: {
            T* obj = CtlInstanceGet<T>(hdr);
            *hdr->param = nullptr;
            delete obj;
            break;
        }
        case FRAME_MSG_PLACE:
            if (!T::PLACES_CHILDREN) {
                const FrameMsgPlace* place = (const FrameMsgPlace*)msg;
                CtlInstanceGet<T>(hdr)->m_layout.Place({0, 0, place->clientWidth, place->clientHeight});
            }
            break;
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            const FrameMsgMeasure* measure = (const FrameMsgMeasure*)msg;
            FramePoint wanted;
            CtlInstanceGet<T>(hdr)->m_layout.Measure(
                &wanted, {std::max(measure->maxWidth, 0.0f), std::max(measure->maxHeight, 0.0f)});
            if ((wanted.x != 0 || wanted.y != 0) && measure->out)
                *measure->out = wanted;
            return result;
        }
        default:
            if (CtlInstanceHandles(hdr->msgId))
                CtlInstanceGet<T>(hdr)->OnMessage(hdr, msg, out);
            else
                ASSERTMSG(hdr->param == nullptr || *hdr->param != nullptr, "hdr.param == NULL || *hdr.param != NULL");
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
