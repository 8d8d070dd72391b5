// The game controls on the whole frame system of the frame tests' fixture,
// with a parent frame that writes down what its children tell it and the
// skill lists' change notices it hears.
#pragma once

#include <cstdio>
#include <string>

#include "FrInputFixture.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace gmctltest {

inline std::string Vec(const GmCtlJoystickVector& v) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%g %g) (%g %g)", v.vx, v.vy, v.ox, v.oy);
    return text;
}

inline int OwnerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        std::string line = "notify " + std::to_string(notify.code) + " " + std::to_string(notify.notifyParam);
        if (notify.code == FRAME_NOTIFY_EX && notify.notifyData)
            line += " " + Vec(*(const GmCtlJoystickVector*)notify.notifyData);
        frtest::InputLog().push_back(line);
    } else if (hdr->msgId == UI_MSG_SKILL_LIST_EXPANDED) {
        const auto& notice = *(const SkillListExpandedMsg*)msg;
        char text[96];
        std::snprintf(text, sizeof(text), "expanded %u %u %u %u = %u", notice.agent, notice.prefType,
                      notice.sortMethod, notice.groupKey, notice.expanded);
        frtest::InputLog().push_back(text);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A frame-system message straight to the frame, as the input layer would send it.
inline int SendFrameMsg(FrameId id, u32 msgId, const void* msg, void* out) {
    return FrameFromId(id)->msg.Send(msgId, msg, out);
}

class GmCtl : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        // Laid out for real, so that the layout reaches the controls under it.
        m_owner = FrameCreate(0, 0, m_nextCode++, OwnerProc, nullptr, nullptr);
        FramePlace(m_owner, {0, 0}, {frtest::ROOT_W, frtest::ROOT_H});
        FrameLayoutPass();
        FrameRegisterMessage(m_owner, UI_MSG_SKILL_LIST_EXPANDED);
    }
    FrameId m_owner = 0;
};

}  // namespace gmctltest
