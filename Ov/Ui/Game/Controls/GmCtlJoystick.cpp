// The on-screen joystick: a press in the region puts a stick under the finger
// or the mouse, and its moves come out as a direction with a dead zone and a
// response curve.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr float HALF_STICK = GM_CTL_JOYSTICK_STICK_SIZE / 2;
// The stick's reach: a move this far from the centre is full deflection.
constexpr float REACH = 30;
// Compared with the squared length, which saves the root for tiny moves. Its root is about 0.0032,
// so with a reach of 30 the dead zone is a radius of about 0.095 units.
constexpr float DEAD_ZONE_SQUARED = 0.00001f;
constexpr u32 STICK_COLOR = 0x80202020;
constexpr u32 KNOB_COLOR = 0xFFFFFFFF;
constexpr u32 STICK_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 STICK_LAYER = 0, KNOB_LAYER = 5;
constexpr i32 NO_POINTER = -1;
constexpr GmCtlJoystickResponse DEFAULT_RESPONSE = {GM_CTL_JOYSTICK_RESPONSE_CURVE, 3.0f};

HGrMaterial s_joystickRectMaterial;

// Sums up the moves it is sent and turns the total into two vectors: vx and vy, the deflection
// limited to length 1, which place the knob, and ox and oy, the same direction after dead zone and
// response curve.
class Stick : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create->createParam, "msg.createParam");
        const auto& param = *(const GmCtlJoystickStickCreate*)create->createParam;
        m_centre = param.centre;
        // The response is optional; without one DEFAULT_RESPONSE stays. It is copied, so the stick
        // does not depend on the creator's record later.
        if (param.response)
            m_response = *param.response;
        FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT, 0);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_DRAW)
            Draw(*(const FrameMsgDraw*)msg);
    }
    void Draw(const FrameMsgDraw& draw) const {
        if (draw.layers & 1u << STICK_LAYER) {
            HGrMaterial material = GrMaterialCreateColor(&STICK_COLOR, STICK_MATERIAL_FLAGS, 0);
            FrameContentAddQuad(frameId, {0, 0, draw.width, draw.height}, material, {1, 1}, {0, 0}, STICK_LAYER,
                                nullptr);
            HandleClose(material);
        }
        if ((draw.layers & 1u << KNOB_LAYER) && s_joystickRectMaterial) {
            // Maps -1..1 to 0..GM_CTL_JOYSTICK_STICK_SIZE, so 0 is the middle and 1 puts the
            // knob's centre on the edge. The unshaped vx and vy are used, so the knob follows the
            // finger and not the curve.
            const float x = (m_vector.vx + 1) / 2 * GM_CTL_JOYSTICK_STICK_SIZE;
            const float y = (m_vector.vy + 1) / 2 * GM_CTL_JOYSTICK_STICK_SIZE;
            const float half = GM_CTL_JOYSTICK_KNOB_SIZE / 2;
            FrameContentAddQuad(frameId, {x - half, y - half, x + half, y + half}, s_joystickRectMaterial, {1, 1},
                                {0, 0}, KNOB_LAYER, nullptr);
        }
    }
    void Move(float dx, float dy) {
        // Only a move that goes nowhere is dropped: a slide along one axis is
        // still a move the player made.
        if (dx == 0 && dy == 0)
            return;
        // The total is kept unlimited; only the vector made from it is cut to full deflection.
        // After 45 to the right and 10 back the total is 35, still beyond the reach of 30, so the
        // deflection remains 1.
        m_moved.x += dx;
        m_moved.y += dy;
        float vx = m_moved.x / REACH, vy = m_moved.y / REACH;
        float length2 = vx * vx + vy * vy;
        float ox = 0, oy = 0;
        if (length2 > DEAD_ZONE_SQUARED) {
            float length = std::sqrt(length2);
            // Beyond the reach the direction is kept and the length cut to 1: a total of (30, 40)
            // gives (1, 1.33) with length 1.67, and so (0.6, 0.8).
            if (length > 1) {
                vx /= length;
                vy /= length;
                length = 1;
            }
            ox = vx;
            oy = vy;
            if (m_response.mode == GM_CTL_JOYSTICK_RESPONSE_CURVE) {
                // The factor multiplies a vector that already has this length, so the output grows
                // with the exponent plus one. With the default 3, a move of 15 gives a length of
                // 0.5, a factor of 0.125 and an output of 0.0625; full deflection stays 1.
                const float shape = std::pow(length, m_response.exponent);
                ox *= shape;
                oy *= shape;
            }
        }
        // The vector is stored before the notice, since the notice carries a pointer to it. The
        // notice comes last, and nothing of the instance is used after it.
        m_vector = {vx, vy, ox, oy};
        FrameInvalidateLayers(frameId, 1u << KNOB_LAYER);
        FrameNotifyParent(frameId, FRAME_NOTIFY_EX, 0, &m_vector);
    }

    FramePoint m_centre = {};
    FramePoint m_moved = {};
    GmCtlJoystickVector m_vector = {};
    GmCtlJoystickResponse m_response = DEFAULT_RESPONSE;
};

// Owns at most one stick and ties it to the button or touch that started it. Presses create the
// stick, moves are passed down to it as steps, and its vector notices are passed up to the
// region's parent.
class Region : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate* create) {
        if (create->createParam)
            m_response = *(const GmCtlJoystickResponse*)create->createParam;
        // Mouse input starts switched off, in step with m_enabled = 0, until SetEnabled turns it
        // on. Touches are taken from the start, and SetEnabled does not change that.
        FrameSetMouseFlags(frameId, 0, ~0u);
        FrameSetTouchFlags(frameId, FRAME_TOUCH_TAKE, 0);
    }
    void SetEnabled(int enabled) {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (enabled)
            FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_MIDDLE | FRAME_MOUSE_RIGHT, 0);
        else
            FrameSetMouseFlags(frameId, 0, ~0u);
    }
    // A second press while a stick is out is ignored.
    // The parent may destroy the region when it hears of the stick: nothing
    // of the instance is touched after the notice.
    bool Press(i32 pointer, bool mouse, FramePoint at) {
        if (m_stick)
            return false;
        // Captures the button, so that the drag and the release still come here when the mouse
        // leaves the region.
        if (mouse)
            FrameCaptureButton((u32)pointer);
        // A button number and a touch index can be equal, so m_mouse is stored with the pointer to
        // tell them apart.
        m_pointer = pointer;
        m_mouse = mouse;
        m_last = at;
        const GmCtlJoystickStickCreate create = {at, &m_response};
        m_stick = FrameCreate(frameId, 0, GM_CTL_JOYSTICK_CHILD_STICK, GmCtlVirtualJoystickStickProc,
                              (void*)&create, nullptr);
        m_centre = at;
        // Needs both m_stick and m_centre, so it comes after they are set. The centre is kept so
        // that a later layout pass can put the stick back in the same place.
        PlaceStick();
        FrameNotifyParent(frameId, GM_CTL_JOYSTICK_NOTIFY_STICK, 1, nullptr);
        return true;
    }
    // The stick's corner sits half a stick below and left of the press.
    void PlaceStick() const {
        if (m_stick)
            FramePlace(m_stick, {m_centre.x - HALF_STICK, m_centre.y - HALF_STICK},
                       {GM_CTL_JOYSTICK_STICK_SIZE, GM_CTL_JOYSTICK_STICK_SIZE});
    }
    void Release(i32 pointer, bool mouse) {
        // Only the pointer that started the stick can end it; lifting another finger or button
        // changes nothing.
        if (!m_stick || pointer != m_pointer || mouse != m_mouse)
            return;
        // The id is copied and the state reset before the notice, so the parent finds the region
        // ready for a new press and may also destroy it.
        const FrameId self = frameId;
        FrameDestroy(m_stick);
        m_stick = 0;
        m_pointer = NO_POINTER;
        FrameNotifyParent(self, GM_CTL_JOYSTICK_NOTIFY_STICK, 0, nullptr);
    }
    void MoveStick(float dx, float dy) const {
        FrameMouseEvent step = {};
        step.x = dx;
        step.y = dy;
        FrameSendMessage(m_stick, GM_CTL_STICK_MSG_MOVE, &step, nullptr);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) {
        switch (hdr->msgId) {
            case FRAME_MSG_MOUSE_DOWN: {
                const auto& mouse = *(const FrameMouseEvent*)msg;
                Press((i32)mouse.button, true, {mouse.x, mouse.y});
                break;
            }
            case FRAME_MSG_TOUCH_DOWN: {
                const auto& touch = *(const FrameMsgTouch*)msg;
                u32* handled = (u32*)out;
                // A touch that is already handled starts no stick, and it is marked as handled
                // only if Press took it. The flag lies outside the instance, so it can still be
                // written after Press has notified the parent.
                if ((!handled || !*handled) && Press(touch.index, false, {touch.x, touch.y}) && handled)
                    *handled = 1;
                break;
            }
            case FRAME_MSG_TOUCH_MOVE: {
                const auto& touch = *(const FrameMsgTouch*)msg;
                if (!m_stick || m_mouse || touch.index != m_pointer)
                    break;
                // Touches report positions while the stick wants steps, so the difference from the
                // last position is sent and the position remembered.
                const float dx = touch.x - m_last.x, dy = touch.y - m_last.y;
                m_last = {touch.x, touch.y};
                MoveStick(dx, dy);
                break;
            }
            case FRAME_MSG_MOUSE_UP:
                Release((i32)((const FrameMouseEvent*)msg)->button, true);
                break;
            case FRAME_MSG_TOUCH_UP:
            case FRAME_MSG_TOUCH_CANCEL:
                Release(((const FrameMsgTouch*)msg)->index, false);
                break;
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto& notify = *(const FrameMsgNotify*)msg;
                // Only vector notices from the current stick go up; notifyData points into that
                // stick and is passed on unchanged.
                if (notify.frameId == m_stick && notify.code == FRAME_NOTIFY_EX)
                    FrameNotifyParent(frameId, FRAME_NOTIFY_EX, notify.notifyParam, notify.notifyData);
                break;
            }
            default:
                break;
        }
    }

    GmCtlJoystickResponse m_response = DEFAULT_RESPONSE;
    FrameId m_stick = 0;
    i32 m_pointer = NO_POINTER;
    bool m_mouse = false;
    FramePoint m_last = {};
    FramePoint m_centre = {};
    int m_enabled = 0;
};

}  // namespace

int GmCtlVirtualJoystickProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case GM_CTL_JOYSTICK_MSG_ENABLE:
            ASSERTMSG(msg, "msg");
            CtlInstanceGet<Region>(hdr)->SetEnabled(*(const int*)msg);
            return 1;
        case FRAME_MSG_MEASURE: {
            // After the default handling the size is set to the whole space offered, so the region
            // fills it.
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = {measure.maxWidth, measure.maxHeight};
            return result;
        }
        case FRAME_MSG_PLACE:
            // Runs the placing again with the stored centre, then leaves the switch so that the
            // instance still gets the message.
            CtlInstanceGet<Region>(hdr)->PlaceStick();
            break;
        case FRAME_MSG_MOUSE_DELTA:
            // The instance is not handed mouse motion: pass it on here.
            if (const FrameId stick = CtlInstanceGet<Region>(hdr)->m_stick)
                FrameSendMessage(stick, GM_CTL_STICK_MSG_MOVE, msg, nullptr);
            break;
        default:
            break;
    }
    return CtlInstanceProc<Region>(hdr, msg, out);
}

void GmCtlVirtualJoystickSetEnabled(FrameId frameId, int enabled) {
    // The handler reads the value through the message pointer, so the address is passed and not
    // the number itself.
    FrameSendMessage(frameId, GM_CTL_JOYSTICK_MSG_ENABLE, &enabled, nullptr);
}

int GmCtlVirtualJoystickStickProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            // The knob material is shared by the sticks and made once per class. The background's
            // material, in contrast, is made and closed in each draw.
            ASSERTMSG(!s_joystickRectMaterial, "!s_joystickRectMaterial");
            s_joystickRectMaterial = GrMaterialCreateColor(&KNOB_COLOR, STICK_MATERIAL_FLAGS, 0);
            break;
        case FRAME_MSG_CLASS_TERM:
            if (s_joystickRectMaterial)
                HandleClose(s_joystickRectMaterial);
            s_joystickRectMaterial = nullptr;
            break;
        case GM_CTL_STICK_MSG_MOVE: {
            ASSERTMSG(msg, "msg");
            // Only x and y are read, as a step and not a position. Both senders fit: MoveStick
            // fills in a touch's difference, and the region hands on the mouse delta message as it
            // is.
            const auto& step = *(const FrameMouseEvent*)msg;
            CtlInstanceGet<Stick>(hdr)->Move(step.x, step.y);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = {GM_CTL_JOYSTICK_STICK_SIZE, GM_CTL_JOYSTICK_STICK_SIZE};
            return result;
        }
        default:
            break;
    }
    return CtlInstanceProc<Stick>(hdr, msg, out);
}
