// The login screen and its account dialogs, the account wizards, and the
// offer of concise skill texts after a login.
#pragma once

#include <string>
#include <vector>

#include "Engine/Frame/FrameText.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The wizards' notifications: Ov/Ui/Shell/UiScreens.h.
// The account creation wizard: create parameter a const i32* territory
// (-1 counts as 0, null too). Its one page takes the address and the
// password twice; "BtnCreate" asks for the account, "BtnPrev" leaves.
int ActCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The account management wizard: style ACT_EDIT_STYLE_RESET opens at the
// password reset, else at the menu of the account's type.
int ActEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Its page that sends the player to the account website; its button
// notifies ACT_EDIT_WEB_NOTIFY_CLOSE.
int ActEditWebProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The one-time offer of concise skill texts after a login: the description of
// skill ACT_CONCISE_SKILL in its concise and its full form, with a button
// under each. Either answer stores the choice in the concise-text flag,
// clears the offer's flag so that it is asked once, notifies and closes.
enum : u32 {
    ACT_CONCISE_CHILD_USE = 0,
    ACT_CONCISE_CHILD_KEEP = 1,
    ACT_CONCISE_CHILD_INTRO = 2,
    ACT_CONCISE_CHILD_CONCISE = 3,
    ACT_CONCISE_CHILD_FULL = 4,
    ACT_CONCISE_NOTIFY_CONCISE = 7,
    ACT_CONCISE_NOTIFY_FULL = 8,
    ACT_CONCISE_SKILL = 345,
    ACT_PREF_FLAG_CONCISE_TEXT = 50,   // account-stored: skill texts are concise
};
constexpr float ACT_CONCISE_MIN_WIDTH = 400;
int ActDlgConciseSkillTextOfferProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The rows of the two wizards and the offer in the game frame's table.
extern const UiScreenRow g_actCreateScreenRow;
extern const UiScreenRow g_actEditScreenRow;
extern const UiScreenRow g_actSkillTextOfferScreenRow;
// The login front frame's row: the pregame makes it as its child.
extern const UiScreenRow g_actLoginScreenRow;

// The login front frame "ActFrLogin": logo, bottom bar, options button, the
// message of the day and one account dialog at a time. Its create parameter
// goes on to the login dialog; its notifications are in UiScreens.h.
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

// --- the user agreement dialog ---
// Create parameter: the account's territory in the pointer. It shows the
// agreement of the territory in the text language; a territory without one,
// or a text that cannot be read, leaves only Decline. Each answer is given
// once: accepted (param and data the version) or declined.
enum : u32 {
    ACT_DLG_EULA_CHILD_TITLE = 0,
    ACT_DLG_EULA_CHILD_TEXT = 1,  // the scroll view; its page lists the lines
    ACT_DLG_EULA_CHILD_ACCEPT = 2,
    ACT_DLG_EULA_CHILD_DECLINE = 3,
    ACT_DLG_EULA_NOTIFY_ACCEPT = 7,
    ACT_DLG_EULA_NOTIFY_DECLINE = 8,
};
// The agreement files are UTF-16 with an optional byte-order mark; a file of
// an odd size or larger than this is unreadable.
constexpr u32 ACT_EULA_TEXT_MAX_BYTES = 512 * 1024;
// The text of a file's bytes past its byte-order mark; false for no bytes, an
// odd count or too many.
bool ActEulaText(const void* data, u32 bytes, const wchar** text, u32* chars);
// The lines the dialog shows at a width: wrapped at width less
// ACT_EULA_WRAP_MARGIN in the frame's font, appended to lines after clearing it.
constexpr float ACT_EULA_WRAP_MARGIN = 20;
constexpr float ACT_EULA_LAYOUT_HEIGHT = 100000;
void ActEulaMeasureLines(FrameId frameId, const wchar* text, u32 chars, float width, TGrowArray<TextLayoutLine>* lines);

// --- the message of the day ---
// Archive file 10 is a text profile: every section but "ChatFilter" is an
// announcement with the keys "exact" and "partial" (flag tokens of languages
// and territories, see MotdParseFlags), "header" and "text". It is
// downloaded, so its size, its sections and its texts are capped.
enum : u32 {
    MOTD_FILE_ID = 10,
    MOTD_FILE_MAX_BYTES = 64 * 1024,
    MOTD_MAX_SECTIONS = 64,
    MOTD_TEXT_MAX_CHARS = 2048,
    MOTD_SEASONS = 14,
    MOTD_TEXT_ID_NONE = 100298,  // the entry shows its string instead
};
// The create parameter of an entry.
struct MotdEntry {
    const wchar* header;
    const wchar* body;
    u32 headerTextId;
    u32 bodyTextId;
    i32 expanded;
};
// One entry of the list.
struct MotdItem {
    std::u16string header, body;
    u32 headerTextId, bodyTextId;
};
int MotdEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The bits of blank-separated tokens (a token may be double-quoted), matched
// without regard to case: "LangEnglish" 2^0 ... "LangRussian" 2^10 by
// language, "LocAmerica" 2^16 ... "LocCHN" 2^22 by territory. False, with a
// log line, at a token outside the table.
bool MotdParseFlags(const wchar* value, u32* flags);
// The player's bits: the territory's and the language's.
u32 MotdPlayerMask(i32 territory, u32 language);
// Every exact bit, and one partial bit when there are any.
bool MotdSectionShown(u32 exact, u32 partial, u32 mask);
// The file's announcements shown to mask, in file order, appended to items;
// false when the file is missing, too large or not a profile.
bool MotdReadFile(u32 mask, std::vector<MotdItem>* items);
// Whether seasonal notice row is up at seconds since 2001-01-01 UTC.
bool MotdSeasonActive(u32 row, u32 seconds);
// The whole list: the file's announcements, the seasonal notices, then one
// entry for each weekly rotation. Territory -1 counts as 0.
void MotdCollect(i32 territory, u32 language, u32 seconds, u32 minutes, std::vector<MotdItem>* items);
// The re-authentication dialog "ActDlgAuth" of the error boxes.
int ActDlgAuthProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// --- The account dialogs between a login request and the character screens ---
struct NetLoginEvent;
// E-mail validation states of a login; both bad ones open the validation error.
enum : u32 {
    NET_MAIL_VALIDATION_REJECTED = 2,
    NET_MAIL_VALIDATION_RETURNED = 3,
};

// Account choice: the game accounts of the pending portal login.
enum : u32 {
    ACT_CHOOSE_ACCT_CHILD_TEXT = 0,
    ACT_CHOOSE_ACCT_CHILD_LIST = 1,
    ACT_CHOOSE_ACCT_CHILD_CANCEL = 2,
    ACT_CHOOSE_ACCT_CHILD_LOGIN = 3,
    ACT_CHOOSE_ACCT_NOTIFY_CHOSEN = 7,  // data: const wchar* the game account
    ACT_CHOOSE_ACCT_NOTIFY_CANCEL = 8,
};

// One-time password: the create parameter is the challenge kind
// (NET_PORTAL_AUTH_*) in the pointer; it notifies 7 once the login ended or
// the player gave up.
enum : u32 {
    ACT_OTP_CHILD_PROMPT = 0,
    ACT_OTP_CHILD_LINK = 1,
    ACT_OTP_CHILD_LABEL = 2,
    ACT_OTP_CHILD_EDIT = 3,
    ACT_OTP_CHILD_ALLOW = 4,
    ACT_OTP_CHILD_LOGIN = 5,
    ACT_OTP_CHILD_CANCEL = 6,
    ACT_OTP_NOTIFY_DONE = 7,
    ACT_OTP_CODE_CHARS = 16,  // the most the portal is sent
};
// The code as it goes to the portal: only the letters and digits of text,
// at most capacity - 1 of them and never more than ACT_OTP_CODE_CHARS;
// returns the count written (out is always terminated).
u32 ActOtpFilter(const wchar* text, wchar* out, u32 capacity);

// Validation error: create parameter a const ActLoginDone* whose status is
// rejected or returned.
enum : u32 {
    ACT_VALIDATION_CHILD_NAME = 0,
    ACT_VALIDATION_CHILD_CHANGE = 1,
    ACT_VALIDATION_CHILD_RESEND = 2,
    ACT_VALIDATION_CHILD_CONTINUE = 3,
    ACT_VALIDATION_CHILD_LEAVE = 4,
    ACT_VALIDATION_CHILD_ERROR = 5,
    ACT_VALIDATION_CHILD_WAIT = 6,
    ACT_VALIDATION_NOTIFY_CHANGE = 7,
    ACT_VALIDATION_NOTIFY_LEAVE = 8,
    ACT_VALIDATION_NOTIFY_CONTINUE = 9,
    ACT_VALIDATION_NOTIFY_SENT = 10,
};

// Change of e-mail ("ActCtlChangeEmail").
enum : u32 {
    ACT_CHANGE_EMAIL_CHILD_TITLE = 0,
    ACT_CHANGE_EMAIL_CHILD_EMAIL1 = 1,
    ACT_CHANGE_EMAIL_CHILD_EMAIL2 = 2,
    ACT_CHANGE_EMAIL_CHILD_PASS = 3,
    ACT_CHANGE_EMAIL_CHILD_SUBMIT = 7,
    ACT_CHANGE_EMAIL_CHILD_CANCEL = 8,
    ACT_CHANGE_EMAIL_CHILD_WAIT = 9,
    ACT_CHANGE_EMAIL_CHILD_BOX = 10,
    ACT_CHANGE_EMAIL_NOTIFY_DONE = 7,  // data: const NetAccountChangeNameEvent*
    ACT_CHANGE_EMAIL_NOTIFY_CANCEL = 8,
};

// Platform account link ("ActDlgPlatformAccountLink").
enum : u32 {
    ACT_PLATFORM_LINK_CHILD_HEADER = 0,
    ACT_PLATFORM_LINK_CHILD_ICON = 1,
    ACT_PLATFORM_LINK_CHILD_DESCRIPTION = 2,
    ACT_PLATFORM_LINK_CHILD_LINK = 3,
    ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK = 4,
    ACT_PLATFORM_LINK_CHILD_CONFIRM = 5,
    ACT_PLATFORM_LINK_CHILD_ERROR = 6,
    ACT_PLATFORM_LINK_NOTIFY_DONE = 7,  // param and data: 1 linked, 0 not
};

// Matrix card challenge ("MatrixCard"): create parameter a const
// ActMatrixChallenge*. It notifies 7 on cancel and 8 with the answer (const
// wchar*, at most ACT_MATRIX_ANSWER_CHARS).
constexpr u32 ACT_MATRIX_CELLS = 81;       // the card's 9 x 9 cells, row by row
constexpr u32 ACT_MATRIX_GRID_LINES = 10;  // rows and columns of the grid with its labels
constexpr u32 ACT_MATRIX_ANSWER_CHARS = 32;
struct ActMatrixChallenge {
    u32 cells[3];  // each below ACT_MATRIX_CELLS
};
enum : u32 {
    ACT_MATRIX_CHILD_TITLE = 0,
    ACT_MATRIX_CHILD_CANCEL = 1,
    ACT_MATRIX_CHILD_OK = 2,
    ACT_MATRIX_CHILD_EDIT = 3,
    ACT_MATRIX_CHILD_PROMPT = 4,
    ACT_MATRIX_CHILD_CARD = 5,
    ACT_MATRIX_CHILD_KEYPAD = 6,
    ACT_MATRIX_NOTIFY_CANCEL = 7,
    ACT_MATRIX_NOTIFY_ANSWER = 8,
    // The card's cells (child i = row * 10 + column) and their kinds.
    ACT_MATRIX_CELL_MSG_LABEL = 85,       // the character in the pointer
    ACT_MATRIX_CELL_MSG_CHALLENGED = 86,  // the character in the pointer
    ACT_MATRIX_CELL_MSG_GET = 87,         // out ActMatrixCellState
    ACT_MATRIX_CELL_PLAIN = 0,
    ACT_MATRIX_CELL_LABEL = 1,
    ACT_MATRIX_CELL_CHALLENGED = 2,
    // The keypad: digit buttons 0 to 9 and the clear button.
    ACT_MATRIX_KEY_CLEAR = 10,
    ACT_MATRIX_KEYPAD_NOTIFY_DIGIT = 7,  // param: the digit
    ACT_MATRIX_KEYPAD_NOTIFY_CLEAR = 8,
};
struct ActMatrixCellState {
    u32 kind;
    wchar character;
};
int ActMatrixCardProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActMatrixKeypadProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// Platform-native login ("Login" under a platform login): its children, its
// pages' children and its states. It tells the front frame 7 (logged in,
// data a const ActLoginDone*) and 11 (a one-time code is asked for, param
// the challenge kind).
enum : u32 {
    ACT_NATIVE_CHILD_HEADER = 0,
    ACT_NATIVE_CHILD_PAGE = 1,
    ACT_NATIVE_CHILD_BOX = 2,
    ACT_NATIVE_CHILD_WAIT = 3,
    ACT_NATIVE_NOTIFY_LOGGED_IN = 7,
    ACT_NATIVE_NOTIFY_OTP = 11,
    ACT_NATIVE_STATE_TICKET = 0,
    ACT_NATIVE_STATE_PLATFORM_LOGIN = 3,
    ACT_NATIVE_STATE_CHOOSE = 4,
    ACT_NATIVE_STATE_EXISTING = 5,
    ACT_NATIVE_STATE_CREATE = 6,
    ACT_NATIVE_STATE_DISPLAY_NAME = 7,
    // The choose-login-type page.
    ACT_NATIVE_CHOOSE_EXISTING = 0,
    ACT_NATIVE_CHOOSE_PLATFORM = 1,
    ACT_NATIVE_CHOOSE_WARNING_CREATE = 2,
    ACT_NATIVE_CHOOSE_WARNING_EXISTING = 3,
    // The login-existing page; its login control is the login dialog's
    // (ActCtlLoginContainerProc).
    ACT_NATIVE_EXISTING_LOGIN = 0,
    ACT_NATIVE_EXISTING_CANCEL = 1,
    ACT_NATIVE_EXISTING_SUBMIT = 2,
    ACT_NATIVE_EXISTING_FORGOT = 3,
    ACT_NATIVE_EXISTING_SUPPORT = 4,
    // The display-name page.
    ACT_NATIVE_NAME_HEADER = 0,
    ACT_NATIVE_NAME_EDIT = 1,
    ACT_NATIVE_NAME_DESCRIPTION = 2,
    ACT_NATIVE_NAME_CANCEL = 3,
    ACT_NATIVE_NAME_SUBMIT = 4,
    ACT_NATIVE_NAME_MIN_CHARS = 3,
    ACT_NATIVE_NAME_MAX_CHARS = 27,
    // The pages' notifications to the dialog.
    ACT_NATIVE_PAGE_NOTIFY_BACK = 7,  // cancel, or use an existing account
    ACT_NATIVE_PAGE_NOTIFY_GO = 8,    // data: the credentials or the name; the platform account
    ACT_NATIVE_PAGE_MSG_ENABLE = 85,  // 0 or 1 in the pointer
    // The front frame's request for the typed credentials (into an ActLoginCredentials).
    ACT_NATIVE_MSG_GET_CREDENTIALS = 88,
};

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
// A login dialog's record of a successful login (notification 7's data), and
// the validation error dialog's create parameter.
struct NetLoginEvent;
struct ActLoginDone {
    const NetLoginEvent* login;
    u32 emailStatus;
    u32 viaPlatform;  // the platform's own login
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

// ---------------------------------------------------------------------------
// The account wizards
// ---------------------------------------------------------------------------
enum : u32 {
    ACT_CREATE_STATES = 7,
    ACT_CREATE_STATE_EMAIL = 2,
    ACT_CREATE_STATE_CREATED = 3,  // recorded as next once the fields pass; never entered
    ACT_CREATE_CHILD_BOTTOM_BAR = 0,
    ACT_CREATE_CHILD_EMAIL = 4,
    ACT_CREATE_CHILD_CREATE = 7,
    ACT_CREATE_CHILD_PREV = 12,
    ACT_CREATE_CHILD_TOP_BAR = 13,
    ACT_CREATE_CHILD_WAIT = 15,
    ACT_CREATE_CHILD_ERROR = 17,
    ACT_CREATE_CHILD_DONE = 18,  // the text that the account was made
    ACT_CREATE_ERROR_KIND = 13,
    ACT_CREATE_TRANSACTION = 0,
};
// The e-mail and password page "Email" ("ActCrEmail"): its fields, the
// checks' texts and images, and its message that hands out what was typed.
enum : u32 {
    ACT_CR_EMAIL_EXPLAIN = 0,
    ACT_CR_EMAIL_POLICY = 1,
    ACT_CR_EMAIL_AGE = 2,
    ACT_CR_EMAIL_TEXT = 3,
    ACT_CR_EMAIL_EDIT = 4,
    ACT_CR_EMAIL_VERIFY_TEXT = 5,
    ACT_CR_EMAIL_VERIFY_EDIT = 6,
    ACT_CR_PASSWORD_TEXT = 7,
    ACT_CR_PASSWORD_EDIT = 8,
    ACT_CR_PASSWORD_VERIFY_TEXT = 9,
    ACT_CR_PASSWORD_VERIFY_EDIT = 10,
    ACT_CR_BORDER = 11,
    ACT_CR_ERROR_IMAGE = 12,  // 12 to 15, one per check
    ACT_CR_ERROR_TEXT = 17,   // 17 to 20, one per check
    ACT_CR_CHECKS = 4,
    ACT_CR_IMAGE_PASSED = 1,
    ACT_CR_IMAGE_FAILED = 3,
    ACT_CR_MSG_GET_FIELDS = 85,  // out ActCreateFields
    ACT_CR_NOTIFY_PASSED = 7,
    ACT_CR_NOTIFY_FAILED = 8,
    ACT_CR_ART_CHECKS = 157942,  // 64 x 64: four 32 x 32 cells
};
// A secret: the holder wipes it once used.
struct ActCreateFields {
    wchar email[ACT_LOGIN_ACCOUNT_CHARS];
    wchar password[ACT_LOGIN_PASSWORD_CHARS];
};
int ActCrEmailProc(const FrameMsgHdr* hdr, const void* msg, void* out);

enum : u32 {
    ACT_EDIT_STYLE_RESET = 0x2000,
    ACT_EDIT_STATES = 26,
    ACT_EDIT_STATE_EMAIL = 2,       // the address changes on the website
    ACT_EDIT_STATE_PASSWORD = 3,
    ACT_EDIT_STATE_WEB = 4,         // 4, 6 to 10: the website's pages
    ACT_EDIT_STATE_ACCOUNT_NAME = 11,
    ACT_EDIT_STATE_RESET = 13,
    ACT_EDIT_STATE_RESET_SENT = 14,
    ACT_EDIT_STATE_MENU = 15,
    ACT_EDIT_STATE_MENU_COIN_A = 18,
    ACT_EDIT_STATE_MENU_COIN_B = 19,
    ACT_EDIT_STATE_MENU_COIN_C = 20,
    ACT_EDIT_STATE_MENU_PLATFORM = 21,
    ACT_EDIT_STATE_MENU_PORT = 22,
    ACT_EDIT_STATE_COMPLETE = 25,   // recorded as next when a page's input is complete; never entered
    ACT_EDIT_CHILD_WEB = 1,
    ACT_EDIT_CHILD_BOTTOM_BAR = 2,
    ACT_EDIT_CHILD_CANCEL = 6,
    ACT_EDIT_CHILD_CHANGE = 7,
    ACT_EDIT_CHILD_NEXT = 9,
    ACT_EDIT_CHILD_PREV = 10,
    ACT_EDIT_CHILD_RESET = 11,
    ACT_EDIT_CHILD_TOP_BAR = 12,
    ACT_EDIT_CHILD_EMAIL = 13,
    ACT_EDIT_CHILD_PASSWORD = 14,
    ACT_EDIT_CHILD_PASSWORD_RESET = 15,
    ACT_EDIT_CHILD_TYPE_EXPLAIN = 16,
    ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME = 17,
    ACT_EDIT_CHILD_TYPE_PASSWORD = 19,
    ACT_EDIT_CHILD_TYPE_ADDRESS = 20,
    ACT_EDIT_CHILD_BORDER = 21,
    ACT_EDIT_CHILD_PORT_EXPLAIN = 22,
    ACT_EDIT_CHILD_ERROR = 27,
    ACT_EDIT_CHILD_DONE = 28,
    ACT_EDIT_CHILD_WAIT_NAME = 31,
    ACT_EDIT_CHILD_WAIT_RESET = 33,
    ACT_EDIT_CHILD_WAIT_PASSWORD = 34,
    ACT_EDIT_RESULT_RESET_ON_WEB = 84,  // the reset goes on on the website
    ACT_EDIT_WEB_CHILD_TITLE = 0,
    ACT_EDIT_WEB_CHILD_CLOSE = 1,
    ACT_EDIT_WEB_NOTIFY_CLOSE = 85,
    // The entry pages: 85 hands out what was typed; they notify 7 when it is
    // complete and 8 when not ("PasswordReset": 8 and 9).
    ACT_EDIT_PAGE_MSG_GET_FIELDS = 85,
    ACT_EDIT_PAGE_NOTIFY_COMPLETE = 7,
    ACT_EDIT_PAGE_NOTIFY_INCOMPLETE = 8,
    ACT_EDIT_RESET_NOTIFY_COMPLETE = 8,
    ACT_EDIT_RESET_NOTIFY_INCOMPLETE = 9,
    ACT_EDIT_FIELD_OFFSET = 36,  // the address's place in the pages' records
};
// The records of the entry pages' message; secrets, wiped by the holder.
struct ActEditPasswordFields {
    wchar oldPassword[ACT_LOGIN_PASSWORD_CHARS];
    wchar newPassword[ACT_LOGIN_PASSWORD_CHARS];
};
struct ActEditEmailFields {
    wchar reserved[ACT_EDIT_FIELD_OFFSET];
    wchar email[ACT_LOGIN_ACCOUNT_CHARS];
    wchar password[ACT_LOGIN_PASSWORD_CHARS];
};
struct ActEditResetFields {
    wchar reserved[ACT_EDIT_FIELD_OFFSET];
    wchar name[ACT_LOGIN_ACCOUNT_CHARS];
};
// The pages "Email" (a new address and the password), "Password" (the old
// password and the new one twice) and "PasswordReset" (the account's address).
int ActEdEmailProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActEdPasswordProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ActEdPasswordResetProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The title-bar art behind a wizard page's top, 380 units tall, tinted by
// the subclass parameter: bit 0 the second art, bit 2 one tint, bit 3 another.
enum : u32 {
    ACT_ART_TITLE_BAR = 191398,      // 256 x 256
    ACT_ART_TITLE_BAR_ALT = 191400,  // 256 x 256
    ACT_TITLE_BAR_CREATE = 4,        // the creation page
    ACT_TITLE_BAR_TYPE = 8,          // the management wizard's menu text
    ACT_TITLE_BAR_WEB = 9,           // the website page
};
int ActTitleBarProc(const FrameMsgHdr* hdr, const void* msg, void* out);
