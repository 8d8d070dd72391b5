// The login screen and its account dialogs, the account wizards, and the
// offer of concise skill texts after a login.
#pragma once

#include <string>
#include <vector>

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
