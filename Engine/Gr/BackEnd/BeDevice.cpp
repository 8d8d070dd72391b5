// The device commands both back ends answer the same way.
#include "Engine/Gr/BackEnd/BackEnd.h"

#include "Base/Os/OsIme.h"

DdiCmdSetClipPlanes DdiBackEndReadClipPlanes(const DdiCommand* cmd, TGrowArray<float>* planes) {
    const DdiCmdSetClipPlanes record = DdiCommandRead<DdiCmdSetClipPlanes>(cmd);
    ASSERT((u64)sizeof record + (u64)record.count * 16 <= cmd->bytes);
    planes->SetCount(record.count * 4);
    if (record.count)
        std::memcpy(planes->Ptr(), (const u8*)cmd + sizeof record, (size_t)record.count * 16);
    return record;
}

// SDL drives the text input and shows the candidate lists itself, with no
// hold on them for the commands that would page or pick.
void DdiBackEndWindowCommand(u32 window, u32 command) {
    switch (command) {
        case DDI_WINDOW_IME_DISABLE: ImeDisable(window); break;
        case DDI_WINDOW_IME_ENABLE: ImeEnable(window); break;
        case DDI_WINDOW_IME_CLOSE_CANDIDATES:
        case DDI_WINDOW_IME_SELECT_CANDIDATE:
        case DDI_WINDOW_IME_SET_CANDIDATE_PAGE: break;
        case DDI_WINDOW_IME_CANCEL_COMPOSITION: ImeCancelComposition(); break;
        case DDI_WINDOW_IME_COMPLETE_COMPOSITION: ImeCompleteComposition(); break;
        default: ErrFatal("No valid case for switch variable 'command'", __FILE__, __LINE__);
    }
}

bool DdiBackEndCursorFits(const GrDdiCallbacks& callbacks, u32 texture, u32 size) {
    u32 dims[2] = {0, 0};
    u32 levels = 0;
    u32 flags = 0;
    callbacks.TextureGetInfo(texture, dims, &levels, &flags);
    if (dims[0] <= size && dims[1] <= size)
        return true;
    LogMsgA(LOG_ERROR, "Cursor texture %ux%u is larger than %u pixels", dims[0], dims[1], size);
    return false;
}
