// The platform-native login's pages, and what the login-existing page and
// its account and password fields say to each other.
#pragma once

#include "Engine/Frame/Frame.h"

enum : u32 {
    ACT_NATIVE_LOGIN_MSG_FILL = FRAME_MSG_EX + 20,      // out ActLoginCredentials
    ACT_NATIVE_LOGIN_MSG_COMPLETE = FRAME_MSG_EX + 21,  // out u32: both fields hold text
    ACT_NATIVE_LOGIN_MSG_RESET = FRAME_MSG_EX + 22,     // the password cleared, the focus set
    ACT_NATIVE_PAGE_MSG_CREDENTIALS = FRAME_MSG_EX + 23,  // out ActLoginCredentials
};

// Create parameter: nonzero when a platform login's result is held.
int ActNativeChooseProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActNativeExistingProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActNativeNameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
