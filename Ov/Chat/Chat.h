// The chat client: the filter that cleans every chat text before it is
// shown, the log of the last chat lines with the account server's whispers
// and notices, and the state of the chat edit line that outlives its window.
// Game context thread only.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

//============================================================================
// Chat filter
//============================================================================
// The player's own filter file in the per-user data folder.
inline constexpr wchar CHAT_FILTER_FILE_NAME[] = u"ChatFilter.ini";
// The filter file that the account server delivers into the data archive.
constexpr u32 CHAT_FILTER_SERVER_FILE_ID = 10;

// Cleans text in place: 1 when the whole text is suppressed (its first
// character set to 0), else 0 with offending phrases overwritten by '-' (the
// length never changes). level is the player's chat filter level, 0 to 3:
// the built-in word list, then the player's file, then, when level is not 0,
// the server's file.
u32 ChatFilterApply(wchar* text, u32 level);

//============================================================================
// Chat log
//============================================================================
constexpr u32 CHAT_LOG_SIZE = 512;
// The folder of the log's text dumps in the per-user data folder.
inline constexpr wchar CHAT_DUMP_FOLDER[] = u"ChatDumps";
constexpr u32 CHAT_DUMP_NUMBERS = 1000;  // ov001.txt to ov999.txt

// Init starts the log when the game UI starts (again: nothing happens) and
// takes the account server's chat events; Shutdown frees it. Both reset the
// chat edit line. Received whispers wait until ChatWhispersSetReady.
void ChatInit();
void ChatShutdown();
// Keeps a copy of a coded chat line with the current time; commType <
// COMM_TYPES. Friend-list lines are not logged.
void ChatLogAdd(const wchar* codedText, u32 commType);
// The next line at or after *position (0 = the oldest), the position moved
// past it; at the end null with commType COMM_TYPES and time 0. time is a
// file time (100 ns units since 1601).
const wchar* ChatLogEnum(u32* position, u32* commType, u64* time);
bool ChatLogIsLogged(u32 commType);
// The flag preference that hides the channel (set: hidden), PREF_FLAGS for
// a channel without one; and whether that flag is set.
u32 ChatLogGetChannelPref(u32 commType);
u32 ChatLogIsChannelHidden(u32 commType);
// Writes the shown lines, decoded, to the next free ChatDumps/ovNNN.txt
// (UTF-16LE, CRLF) and says so in the chat.
void ChatLogDump();
// The chat window is up: the queued whispers are shown in order. NotReady
// queues them again.
void ChatWhispersSetReady();
void ChatWhispersSetNotReady();
// Copies source's words into dest up to the first word that starts with "("
// or "[" (a numbered " (2)" or a tag); dest always terminated.
void ChatNameStripSuffix(wchar* dest, const wchar* source, u32 destCharCount);

// The dump number for the names found in the folder: one past the largest
// "ovNNN.txt" below CHAT_DUMP_NUMBERS, else the smallest free one; 0 when
// 1 to 999 are all taken.
u32 ChatDumpPickNumber(const wchar* const* fileNames, u32 count);

//============================================================================
// Chat edit line
//============================================================================
constexpr u32 CHAT_EDIT_HISTORY_MAX = 50;
constexpr u32 CHAT_EDIT_WHISPER_NAMES = 8;
constexpr u32 CHAT_EDIT_NAME_CHARS = 20;  // with the terminator

// The completion names changed: {const TGrowArray<wchar>* name set}.
constexpr u32 UI_MSG_CHAT_NAME_SET = 0x1000007E;

// The lines the player sent, newest last, at most CHAT_EDIT_HISTORY_MAX; text
// not empty. Prev and Next walk them from the last entry; null past the ends.
void ChatEditHistoryAdd(const wchar* text);
const wchar* ChatEditHistoryPrev();
const wchar* ChatEditHistoryNext();
void ChatEditHistoryResetCursor();
// The recent whisper partners, most recent first (only while active).
void ChatEditAddWhisperName(const wchar* name);
const wchar* ChatEditGetLastWhisperName();
// The unsent texts of the message and whisper-name fields when the chat
// window closed, terminated, with whether the field had the focus.
void ChatEditGetMessageFragment(TGrowArray<wchar>* text, u32* hadFocus);
void ChatEditGetWhisperFragment(TGrowArray<wchar>* text, u32* hadFocus);
void ChatEditSetMessageFragment(const wchar* text, u32 hadFocus);
void ChatEditSetWhisperFragment(const wchar* text, u32 hadFocus);
// The completion names: coded texts one after another, each terminated.
void ChatEditGetNameSet(TGrowArray<wchar>* out);
// The game's chat UI is up (the names change only then).
void ChatEditSetActive();
void ChatEditSetInactive();
void ChatEditRebuildNameSet();
// Forgets everything and stops following the friend list.
void ChatEditReset();
