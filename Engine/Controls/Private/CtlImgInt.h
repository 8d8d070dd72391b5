// What the two image controls share.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// The pointer messages both image controls report to their parent (pressed,
// entered or left, a drag they started ended); false for any other message.
bool CtlImgNotifyPointer(const FrameMsgHdr* hdr, const void* msg);
