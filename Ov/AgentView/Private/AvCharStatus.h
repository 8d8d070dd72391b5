// What a character view shows when its shown status word changes: death
// with its dying animation, resurrection, the posture transitions, the
// translucent look and the status model; knock-downs with their get-up
// timing, and the seated pose.
#pragma once

#include "AvCharBody.h"
#include "Base/Rtl/RtlTypes.h"

class CAvChar;
namespace IAgentView {
class CTrigger;
}

// Animations of the status changes.
enum : u32 {
    AV_CHAR_ANIM_POSTURE_C_ENTER = 8,
    AV_CHAR_ANIM_POSTURE_C_LEAVE = 9,
    AV_CHAR_ANIM_POSTURE_B_ENTER = 10,
    AV_CHAR_ANIM_POSTURE_B_LEAVE = 11,
    AV_CHAR_ANIM_POSTURE_A_ENTER = 14,
    AV_CHAR_ANIM_POSTURE_A_LEAVE = 16,
    AV_CHAR_ANIM_RISING = 34,
    AV_CHAR_ANIM_FALLING = 56,
    AV_CHAR_ANIM_GETTING_UP = 58,
    AV_CHAR_ANIM_DYING = 62,
};

// The weapon-effect codes of the shown status, both bytes (AvCharBody.h).
enum : u32 {
    CHAR_STATUS_WEAPON_CODES = 0x7FFF0000,
};

// A status effect (kinds 17 and 18) played on the shown data.
void AvCharApplyStatus(CAvChar* view, u32 status);
// The dead bit of the shown status changes to that of status.
void AvCharShowDeathOrLife(CAvChar* view, u32 status);
// The pending death, at the head of the action pump.
void AvCharShowDeath(CAvChar* view);
// A knock-down effect of that many seconds; its get-up trigger.
void AvCharKnockDown(CAvChar* view, float seconds);
void AvCharOnGetUp(CAvChar* view, IAgentView::CTrigger* trigger);
void AvCharSetSeated(CAvChar* view, bool on);
// Whether the view counts as the own party's (m_charFlags 0x20000); a
// member in combat stance keeps the manager alert.
void AvCharUpdatePartyFlag(CAvChar* view);

