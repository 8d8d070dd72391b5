// The game's languages as the other modules use them: the twelve language
// ids in the order the language lists show them, each language's name, and
// which languages may serve the text and which the speech.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 LANG_SLOTS = 12;
// The text engine's id of no text: the name of a language without one.
constexpr u32 LANG_NO_NAME_TEXT_ID = 100298;

// The language id in a slot below LANG_SLOTS.
u32 LangGetIdAt(u32 slot);
// The text id of the language's name (languages 0 to 10 and 17).
u32 LangGetNameTextId(u32 language);
// Valid for the game's text: every language but 7.
bool LangIsValidPrimary(u32 language);
// Valid for speech and the second language: 0 to 5 and 7.
bool LangIsValidAlternate(u32 language);
