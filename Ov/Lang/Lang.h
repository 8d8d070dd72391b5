// The game's languages: the twelve language ids in the order the language
// lists show them (the system's language first), each language's names, and
// which languages may serve the text and which the second language.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 LANG_COUNT = 12;
// The text engine's id of no text: the name of a language without one.
constexpr u32 LANG_NO_NAME_TEXT_ID = 100298;

// LANG_COUNT.
u32 LangGetCount();
// The language id at an index below LANG_COUNT: the system's language first.
u32 LangEnum(u32 index);
// The text id of the language's name (languages 0 to 10 and 17).
u32 LangGetLabelTextId(u32 language);
// The name that the party search shows.
u32 LangGetSecondLabelTextId(u32 language);
// Valid for the game's text: every language but 7.
bool LangIsValidPrimary(u32 language);
// Valid for the second language: 0 to 5 and 7.
bool LangIsValidAlternate(u32 language);
// The language when it is a valid alternate, else the system's language when
// that is one, else 0.
u32 LangMakeValidAlternate(u32 language);
