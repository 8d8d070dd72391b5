// The confirm-by-name dialogs' shared steps: the confirm button is usable
// only once the typed name, as the name rules normalise it, equals the name.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Frame/FrameTree.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

// A typed name longer than any character name can never match.
constexpr u32 TYPED_CHARS = 64;
constexpr float TEXT_MEASURE_WIDTH = 300;
constexpr float BUTTON_MEASURE_WIDTH = 120;
constexpr float MIN_WIDTH = 240;

// The parent hears first, while the dialog still exists. Its handler may destroy the dialog
// itself, so the frame is tested again before FrameDestroy; the caller must not touch the dialog
// afterwards.
void NotifyAndClose(FrameId dialog, u32 code, void* data) {
    FrameNotifyParent(dialog, code, 0, data);
    if (FrameIsValid(dialog))
        FrameDestroy(dialog);
}

// A child that does not exist measures as nothing, so it adds no height or width below.
FramePoint MeasureChild(FrameId dialog, u32 child, float width) {
    const FrameId frame = FrameGetChild(dialog, child);
    return frame ? FrameMeasure(frame, {width, 0}) : FramePoint{0, 0};
}

}  // namespace

void GmConfirmNameChildNotify(FrameId dialog, const wchar* name, const FrameMsgNotify& notify) {
    if (notify.code != FRAME_NOTIFY_EX)
        return;
    switch (notify.controlId) {
        case GM_CONFIRM_NAME_CHILD_EDIT: {
            wchar typed[TYPED_CHARS];
            CtlEditGetText(notify.frameId, arrsize(typed), typed);
            // Only the typed copy is normalised. The name is compared as it was handed in, so it
            // must already be in normalised form to match.
            GmNameNormalize(typed);
            // This runs on each notification from the edit, so the button goes off again when a
            // matching name is changed. A null name keeps it off.
            FrameEnable(FrameGetChild(dialog, GM_CONFIRM_NAME_CHILD_OK), name && !StrCmp(typed, name));
            break;
        }
        case GM_CONFIRM_NAME_CHILD_OK:
            NotifyAndClose(dialog, GM_CONFIRM_NAME_NOTIFY_OK, const_cast<wchar*>(name));
            break;
        case GM_CONFIRM_NAME_CHILD_CANCEL:
            NotifyAndClose(dialog, GM_CONFIRM_NAME_NOTIFY_CANCEL, nullptr);
            break;
        default:
            break;
    }
}

void GmConfirmNameMeasure(FrameId dialog, const FrameMsgMeasure& measure) {
    const float fontHeight = FrameGetFontHeight(dialog);
    const FramePoint text = MeasureChild(dialog, GM_CONFIRM_NAME_CHILD_TEXT, TEXT_MEASURE_WIDTH);
    const FramePoint edit = MeasureChild(dialog, GM_CONFIRM_NAME_CHILD_EDIT, TEXT_MEASURE_WIDTH);
    const FramePoint ok = MeasureChild(dialog, GM_CONFIRM_NAME_CHILD_OK, BUTTON_MEASURE_WIDTH);
    const FramePoint cancel = MeasureChild(dialog, GM_CONFIRM_NAME_CHILD_CANCEL, BUTTON_MEASURE_WIDTH);
    measure.out->x = std::max({text.x, edit.x, MIN_WIDTH});
    // With a text 30 high, a font height of 12, an edit of 20 and buttons of 24 and 22, the height
    // is 30 + 12 + 20 + 12 + 24 = 98.
    measure.out->y = text.y + fontHeight + edit.y + fontHeight + std::max(ok.y, cancel.y);
}
