// The account creation and account edit wizards, and the offer of concise
// skill texts after a login.
#pragma once

#include "Engine/Frame/Frame.h"

// The wizards' notifications: 7 done (or cancelled); the edit wizard's 8 asks
// for the account web page.
enum : u32 {
    UI_ACCOUNT_NOTIFY_DONE = 7,
    UI_ACCOUNT_NOTIFY_WEB = 8,
};
int UiAccountCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiAccountEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiConciseSkillOfferProc(const FrameMsgHdr* hdr, const void* msg, void* out);
