// Rules the client applies to text a player types before a server sees it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Failure flags of GmChatTextValidate.
enum : unsigned {
    CHAT_TEXT_FAIL_TRUNCATED = 0x01,
    CHAT_TEXT_FAIL_BAD_CHAR = 0x02,
    CHAT_TEXT_FAIL_LANGUAGE = 0x08,
};

enum : unsigned {
    CHAT_TEXT_LANGUAGES = 8,
    CHAT_TEXT_RESULT_CHANGED = 138,
};

// Copies src into dst (at most maxDstChars characters, terminator included),
// replacing every character the language does not allow with '#'. Returns
// CHAT_TEXT_RESULT_CHANGED when any failure flag is set, else 0.
unsigned GmChatTextValidate(wchar* dst, const wchar* src, unsigned maxDstChars, unsigned language,
                            bool unrestricted, unsigned* failureFlags);
