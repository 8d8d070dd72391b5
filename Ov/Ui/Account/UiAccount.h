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

// ---------------------------------------------------------------------------
// The login front frame's children and the order of its dialogs
// ---------------------------------------------------------------------------
// Dialog d is the front frame's child ACT_FR_LOGIN_DIALOG_CHILD + d.
enum : u32 {
    ACT_DLG_EULA = 0,
    ACT_DLG_LOGIN = 1,
    ACT_DLG_MATRIX_CARD = 2,
    ACT_DLG_RENAME = 3,  // change of e-mail
    ACT_DLG_VALIDATION_ERROR = 4,
    ACT_DLG_CHOOSE_ACCOUNT = 5,
    ACT_DLG_OTP = 6,
    ACT_DLG_PLATFORM_ACCOUNT_LINK = 7,
    ACT_DLGS = 8,
    ACT_FR_LOGIN_DIALOG_CHILD = 10,
};
enum : u32 {
    ACT_FR_LOGIN_CHILD_BOTTOM_BAR = 0,
    ACT_FR_LOGIN_CHILD_HIDE_UI = 1,
    ACT_FR_LOGIN_CHILD_RATING = 2,
    ACT_FR_LOGIN_CHILD_RATING_REASON = 3,
    ACT_FR_LOGIN_CHILD_MOTD = 4,
    ACT_FR_LOGIN_CHILD_OPTIONS = 5,
    ACT_FR_LOGIN_CHILD_NOTICE = 6,  // the notice that the validation mail went out again
    ACT_FR_LOGIN_CHILD_EMAIL_CHANGED = 8,  // the old and new address after a change
    ACT_FR_LOGIN_CHILD_RATING_TEXT = 9,
};
// The art of the front frame: the logo by language (512 x 256), and the
// rating notice of territory 1 (256 x 128).
enum : u32 {
    ACT_ART_LOGO = 382140,
    ACT_ART_LOGO_CHINESE_TRADITIONAL = 164309,
    ACT_ART_LOGO_CHINESE_SIMPLIFIED = 199311,
    ACT_ART_RATING = 106033,
};
// The value list of the last login method preference: {0, 0}, {1, 1},
// {2, 2}; nothing for any other preference.
struct PrefMapping;
void ActFrLoginPrefRange(u32 pref, const PrefMapping** table, u32* count);
// The dialogs' notifications to the front frame, and the account dialogs'.
enum : u32 {
    ACT_DLG_NOTIFY_OK = 7,       // logged in, accepted, chosen, done
    ACT_DLG_NOTIFY_CANCEL = 8,   // declined, cancelled; the login dialog: create an account
    ACT_DLG_NOTIFY_OTHER = 9,
    ACT_DLG_NOTIFY_RESENT = 10,  // the validation mail went out again; the login dialog: choose an account
    ACT_DLG_NOTIFY_OTP = 11,     // param: the challenge kind
};

// ---------------------------------------------------------------------------
// The login dialog and the login control it embeds
// ---------------------------------------------------------------------------
constexpr u32 ACT_LOGIN_ACCOUNT_CHARS = 64;    // terminator included
constexpr u32 ACT_LOGIN_PASSWORD_CHARS = 101;  // terminator included
// The create parameter of the login control (container and page); either
// may be null.
struct ActLoginInit {
    const wchar* account;
    const wchar* characterName;
};
// The account with its operator suffix and the password; a secret: the
// holder wipes it (OsSecureZeroMemory) once used.
struct ActLoginCredentials {
    wchar account[ACT_LOGIN_ACCOUNT_CHARS];
    wchar password[ACT_LOGIN_PASSWORD_CHARS];
};
// The login dialog's record of a successful login (notification 7's data).
struct NetLoginEvent;
struct ActLoginDone {
    const NetLoginEvent* login;
    u32 emailStatus;
    u32 reserved;
};
// The login dialog's messages.
enum : u32 {
    ACT_DLG_LOGIN_MSG_SUBMIT = 85,          // const wchar* password: log in with the account typed
    ACT_DLG_LOGIN_MSG_CLEAR = 86,
    ACT_DLG_LOGIN_MSG_CLEAR_PASSWORD = 87,
    ACT_DLG_LOGIN_MSG_GET_CREDENTIALS = 88,  // out ActLoginCredentials*
    ACT_DLG_LOGIN_MSG_ACTIVATE = 89,        // shown again: focus, and the login button
};
enum : u32 {
    ACT_DLG_LOGIN_CHILD_CONTROL = 1,
    ACT_DLG_LOGIN_CHILD_LOGIN = 2,
    ACT_DLG_LOGIN_CHILD_CREATE = 3,
    ACT_DLG_LOGIN_CHILD_TERRITORY = 4,
    ACT_DLG_LOGIN_CHILD_TERRITORY_TEXT = 5,
    ACT_DLG_LOGIN_CHILD_FORGOT = 6,
    ACT_DLG_LOGIN_CHILD_SUPPORT = 8,
    ACT_DLG_LOGIN_CHILD_NET_DIAG = 9,
    ACT_DLG_LOGIN_CHILD_ERROR_CODE = 10,  // the box of result 3039
    ACT_DLG_LOGIN_CHILD_WAIT = 11,
    ACT_DLG_LOGIN_CHILD_ERROR = 12,
};
// Result 3039 is shown as 247.
constexpr u32 ACT_LOGIN_RESULT_SHOWN_AS_247 = 3039;

// The login control: a container ("Login", "Auth", ...) holding one page, the
// account and password control "ActCtlLogin". Messages 1085 to 1091 go to
// the page; it notifies 7 with its completeness (param 0 or 1) and 8 to log in.
enum : u32 {
    ACT_LOGIN_MSG_GET_CREDENTIALS = 1085,  // out ActLoginCredentials*, zeroed first
    ACT_LOGIN_MSG_CLEAR = 1086,
    ACT_LOGIN_MSG_CLEAR_PASSWORD = 1087,
    ACT_LOGIN_MSG_GET_COMPLETE = 1088,     // out u32
    ACT_LOGIN_MSG_FOCUS_ACCOUNT = 1089,
    ACT_LOGIN_MSG_FOCUS = 1090,
    ACT_LOGIN_MSG_SET_TERRITORY = 1091,    // territory index in the pointer
    ACT_LOGIN_NOTIFY_COMPLETE = 7,
    ACT_LOGIN_NOTIFY_SUBMIT = 8,
};
// Styles of the container, handed on to the control.
enum : u32 {
    ACT_LOGIN_STYLE_ACCOUNT_FIXED = 0x1000,  // the account field stays disabled
    ACT_LOGIN_STYLE_NO_REMEMBER = 0x4000,    // no remember buttons
    ACT_LOGIN_STYLES = 0x17000,
};
enum : u32 {
    ACT_LOGIN_CHILD_ACCOUNT_TEXT = 0,
    ACT_LOGIN_CHILD_ACCOUNT = 1,
    ACT_LOGIN_CHILD_REMEMBER = 2,
    ACT_LOGIN_CHILD_PASSWORD_TEXT = 3,
    ACT_LOGIN_CHILD_PASSWORD = 4,
    ACT_LOGIN_CHILD_REMEMBER_PASSWORD = 5,
    ACT_LOGIN_CONTAINER_CHILD_PAGES = 0,
    ACT_LOGIN_PAGE = 0,
};
// The account field's messages: 97 {maxChars, buffer} its text with the
// suffix; 98 the territory index (below ACT_LOGIN_TERRITORIES).
struct ActLoginAccountText {
    u32 maxChars;
    wchar* buffer;
};
enum : u32 {
    ACT_LOGIN_ACCOUNT_MSG_GET_TEXT = 97,
    ACT_LOGIN_ACCOUNT_MSG_SET_TERRITORY = 98,
    ACT_LOGIN_TERRITORIES = 3,
    ACT_LOGIN_TERRITORY_NONE = 3,
    ACT_LOGIN_ACCOUNT_CHILD_SUFFIX = 0,
};
// The suffix an account name gets for a suffix code; null for none.
const wchar* ActLoginSuffix(u32 code);
int ActCtlLoginContainerProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActCtlLoginProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Fills the login dialog's create parameter of the login control from the
// preferences and the options "email" and "character".
void ActLoginInitFromPrefs(ActLoginInit* init);

// The re-authentication dialog's children.
enum : u32 {
    ACT_DLG_AUTH_CHILD_TITLE = 0,
    ACT_DLG_AUTH_CHILD_CONTROL = 1,
    ACT_DLG_AUTH_CHILD_LOGIN = 2,
    ACT_DLG_AUTH_CHILD_CANCEL = 3,
    ACT_DLG_AUTH_CHILD_WAIT = 4,
    ACT_DLG_AUTH_CHILD_ERROR_OTP = 5,
    ACT_DLG_AUTH_CHILD_ERROR_CODE = 6,
    ACT_DLG_AUTH_CHILD_ERROR = 7,
};
