// Text ids that the code names for one meaning wherever it shows them: the
// formats and placeholders every module builds on, and the shell's shared
// lines. The data set's text table holds at each id the string meant here.
#pragma once

#include "Base/Rtl/RtlTypes.h"

inline constexpr u32 CONST_TEXT_ID_FALLBACK = 0;  // what an invalid coded string reads as
inline constexpr u32 CONST_TEXT_ID_EMPTY = 1;
inline constexpr u32 CONST_TEXT_ID_LINE_BREAK = 2;  // between sections of a text
inline constexpr u32 CONST_TEXT_ID_UNKNOWN = 3;  // a name or value not known: "-"
inline constexpr u32 CONST_TEXT_ID_NUMBER = 4;  // %num1%
inline constexpr u32 CONST_TEXT_ID_NEGATIVE = 5;  // -%num1%
inline constexpr u32 CONST_TEXT_ID_PARAGRAPH_BREAK = 7;
inline constexpr u32 CONST_TEXT_ID_LITERAL = 8;  // %str1%: a text shown as it stands
inline constexpr u32 CONST_TEXT_ID_CHAT_LINE = 1643;  // %str1%: %str2%, a sender and a message
inline constexpr u32 CONST_TEXT_ID_CHAT_LINE_OBSERVED = 1644;
inline constexpr u32 CONST_TEXT_ID_NAME_WITH_SUFFIX = 2067;  // %str1% [%str2%]: a name and its tag
// What the question before a wiki page adds after the paragraph break.
inline constexpr u32 CONST_TEXT_ID_WIKI_NOTE = 69099;
