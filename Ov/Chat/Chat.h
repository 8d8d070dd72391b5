// The chat client: the filter that cleans every chat text before it is shown.
#pragma once

#include "Base/Rtl/RtlTypes.h"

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
