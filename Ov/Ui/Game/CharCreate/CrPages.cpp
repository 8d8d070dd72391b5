// The pages of the creation steps until they are built: each holds its
// step's place.
#include "Base/Os/OsErr.h"
#include "Engine/Controls/Controls.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Private/CrLocal.h"

namespace {

void TakeContext(FrameId page, const void* msg) {
    const auto* create = (const FrameMsgCreate*)msg;
    ASSERTMSG(create && create->createParam, "msg.createParam");
    FrameSetUserData(page, (unsigned_ptr)create->createParam);
}

}  // namespace

int CrPageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        TakeContext(hdr->frameId, msg);
    return FrameDefProc(hdr, msg, out);
}
