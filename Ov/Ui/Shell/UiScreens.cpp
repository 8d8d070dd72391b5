// The game frame's table of screens.
#include "Ov/Ui/Shell/UiScreens.h"

#include "Base/Rtl/RtlLog.h"

namespace {

// Routes calls on a screen through its row in one shared table. Only the pointer is kept, so the
// registry must outlive every call made here.
const UiScreenRegistry* s_registry;

const UiScreenRow* Row(u32 screen) {
    ASSERT(screen < UI_SCREENS);
    const UiScreenRow* row = s_registry ? s_registry->Get(screen) : nullptr;
    if (!row)
        LogMsgA(LOG_ERROR, "Ui: screen %u is not in the table", screen);
    return row;
}

}  // namespace

void UiScreensSet(const UiScreenRegistry* registry) {
    s_registry = registry;
}

FrameId UiScreenCreate(u32 screen, FrameId game, u32 code, u32 styles, void* param) {
    const UiScreenRow* row = Row(screen);
    return row ? row->create(game, code, styles, param) : 0;
}

void UiScreenDestroy(u32 screen, FrameId frame) {
    const UiScreenRow* row = Row(screen);
    // A missing row takes the same branch as a null destroy, so the frame still ends.
    if (row && row->destroy)
        row->destroy(frame);
    else
        FrameDestroy(frame);
}

void UiScreenNetEvent(u32 screen, u32 event, const void* data) {
    const UiScreenRow* row = Row(screen);
    if (row && row->onNetEvent)
        row->onNetEvent(event, data);
}

int UiScreenNotify(u32 screen, FrameId frame, u32 msgId, const void* msg, void* out) {
    // Bypasses Row, and with it the range assert and the log line: without a row the message
    // quietly goes to the frame itself.
    const UiScreenRow* row = s_registry ? s_registry->Get(screen) : nullptr;
    if (row && row->onNotify)
        return row->onNotify(frame, msgId, msg, out);
    return FrameSendMessage(frame, msgId, msg, out);
}
