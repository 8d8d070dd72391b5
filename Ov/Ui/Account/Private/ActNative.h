// The platform-native login's pages.
#pragma once

#include "Engine/Frame/FrameMsg.h"

enum : u32 {
    ACT_NATIVE_PAGE_MSG_CREDENTIALS = FRAME_MSG_EX + 23,  // out ActLoginCredentials
};

// Create parameter: nonzero when a platform login's result is held.
int ActNativeChooseProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActNativeExistingProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActNativeNameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
