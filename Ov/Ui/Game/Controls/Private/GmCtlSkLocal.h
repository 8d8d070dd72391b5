// What the skill card, stats and progress share inside the module.
#pragma once

#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace gmctlsk {

// Texts the skill controls show.
constexpr TextId TEXT_PERCENT = 858;

// The skill image class the skill controls hold, the mouse flags that let
// the pointer through, and the button that clicks and drags.
constexpr FrameProc SKILL_IMAGE = &Controls::SkillImage::FrameProc;
constexpr u32 MOUSE_ALL = ~0u;
constexpr u32 PRIMARY_BUTTON = 0;
// The tags beside a skill's name, and their text style.
constexpr TextId TEXT_TAG_A = 903;
constexpr TextId TEXT_TAG_B = 904;
constexpr u32 TAG_TEXT_STYLE = 2;
// The adrenaline of one strike.
constexpr u32 ADRENALINE_PER_STRIKE = 25;

// Sends a value in the message pointer's place.
inline void SendValue(FrameId frameId, u32 msgId, u32 value) {
    if (frameId)
        FrameSendMessage(frameId, msgId, (const void*)(unsigned_ptr)value, nullptr);
}

}  // namespace gmctlsk

namespace gmctlsk {

// The preference flag that asks for the concise skill texts.
constexpr u32 PREF_FLAG_CONCISE_SKILL_TEXT = 50;

}  // namespace gmctlsk

namespace gmctlsk {

// Drags a skill off a card or an entry: the parent says whether it may
// (mayDragCode) and how large the dragged image is (sizeCode); makeImage
// makes that image as the drag frame. Any notification may destroy self.
template <class MakeImage>
void BeginSkillDrag(FrameId self, u32 button, u32 mayDragCode, u32 sizeCode, u32 skillId, u32 user,
                    MakeImage makeImage) {
    u32 mayDrag = 0;
    FrameNotifyParent(self, mayDragCode, 0, &mayDrag);
    if (!FrameIsValid(self) || !mayDrag)
        return;
    FramePoint size = {56, 56};
    FrameNotifyParent(self, sizeCode, 0, &size);
    if (!FrameIsValid(self))
        return;
    makeImage(size);
    if (!FrameIsValid(self))
        return;
    const GmSkDragRecord record = {skillId, user, GM_SK_DRAG_SKILL};
    FrameBeginDrag(self, button, 0, GM_SK_DRAG_SKILL, &record, sizeof(record));
}

}  // namespace gmctlsk
