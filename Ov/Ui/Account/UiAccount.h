// The login screen and its account dialogs, the account wizards, and the
// offer of concise skill texts after a login.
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

// The login front frame "ActFrLogin": logo, bottom bar, options button, the
// message of the day and one account dialog at a time. Its create parameter
// goes on to the login dialog. Notifications: 7 logged in (the login record),
// 8 create an account (const i32* territory), 9 passed on from the dialog.
enum : u32 {
    ACT_FR_LOGIN_NOTIFY_DONE = 7,
    ACT_FR_LOGIN_NOTIFY_CREATE_ACCOUNT = 8,
    ACT_FR_LOGIN_NOTIFY_PASS_ON = 9,
};
int ActFrLoginProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Logs in with the account name in the login dialog and this password.
void ActFrLoginSubmit(FrameId frame, const wchar* password);

// The login front frame's dialogs; each is created as a child of the front
// frame with the game dialog chrome.
int ActDlgLoginProc(const FrameMsgHdr* hdr, const void* msg, void* out);            // "Login"
int ActDlgEulaProc(const FrameMsgHdr* hdr, const void* msg, void* out);             // "Eula"
int ActDlgMatrixCardProc(const FrameMsgHdr* hdr, const void* msg, void* out);       // "MatrixCard"
int ActCtlChangeEmailProc(const FrameMsgHdr* hdr, const void* msg, void* out);      // "Rename"
int ActDlgValidationErrorProc(const FrameMsgHdr* hdr, const void* msg, void* out);  // "ValidationError"
int ActDlgChooseAcctProc(const FrameMsgHdr* hdr, const void* msg, void* out);       // "ChooseAccount"
int ActDlgOtpProc(const FrameMsgHdr* hdr, const void* msg, void* out);              // one-time password
int ActDlgPlatformLinkProc(const FrameMsgHdr* hdr, const void* msg, void* out);     // "PlatformAccountLink"
int ActDlgLoginPlatformNativeProc(const FrameMsgHdr* hdr, const void* msg, void* out);  // "Login", platform
// The message of the day panel "Motd".
int MotdProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The re-authentication dialog "ActDlgAuth" of the error boxes.
int ActDlgAuthProc(const FrameMsgHdr* hdr, const void* msg, void* out);
