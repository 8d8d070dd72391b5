// Localised text as the engine modules use it: coded strings decode into the
// display text of the current language, asynchronously.
#pragma once

#include "Base/Rtl/Rtl.h"

// Receives the decoded text, which is valid only during the call.
using TextDecodeFunc = void (*)(void* param, const wchar* text);

// Queues the decoding of a coded string; resultFunc runs later on this thread.
void TextDecodeAsync(const wchar* codedString, TextDecodeFunc resultFunc, void* param);
// Withdraws every pending decoding with that function and param.
void TextDecodeCancel(TextDecodeFunc resultFunc, void* param);

// Installs the string table for the current context; a context keeps the
// count it was given first.
void TextSetStringTable(u32 count, const wchar* const* table);

// Text languages of the fix-up rules.
enum : u32 {
    TEXT_LANGUAGE_ENGLISH = 0,
    TEXT_LANGUAGE_KOREAN = 1,
    TEXT_LANGUAGE_FRENCH = 2,
    TEXT_LANGUAGE_GERMAN = 3,
    TEXT_LANGUAGE_ITALIAN = 4,
    TEXT_LANGUAGE_SPANISH = 5,
    TEXT_LANGUAGE_ANY = 18,
};

// Kinds of fix-up the text engine applies (0, 2, 4 and 6 are its further kinds).
enum : u32 {
    FIXUP_TYPE_ESCAPE = 1,
    FIXUP_TYPE_PLURAL = 3,
    FIXUP_TYPE_ARTICLE = 5,
};

// Where a fix-up token stands.
enum : u32 {
    FIXUP_POSITION_AFTER_WORD = 0,  // directly after a word character
    FIXUP_POSITION_WORD_START = 1,
    FIXUP_POSITION_ANY = 2,
};

constexpr u32 TEXT_FIXUP_COUNT = 59;
constexpr u32 FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR = 0x782D2CF2;  // StrHashI of "sep"

struct TextFixupData {
    u32 language;
    u32 type;
    u32 fixup;  // StrHashI of the token's text
    u32 position;
};

// The first rule for that token hash that fits the language and position
// (either side may be "any"); null when none does.
const TextFixupData* TextFixupFind(u32 hash, u32 language, u32 position);
