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

// ---- String files, text cache and asynchronous decoding ----
// Strings of each language live in string files of the data store, fetched
// on demand and kept for a minute after their last use.

// Asks the data store to fetch the string file of an archive file id.
using TextDownloadFunc = void (*)(u32 fileId);
void TextSetDownloadFunc(TextDownloadFunc downloadFunc, u32 stringsPerFile);
// Registers a language's string files by archive name: file i holds the
// strings i * stringsPerFile on. Once per language, after TextSetDownloadFunc.
void TextRegisterLanguageFiles(u32 language, u32 fileCount, const wchar* const* names);
// Advances the cache by ms: drops old strings, polls missing files and calls
// back the decodes whose strings arrived. Once a frame.
void TextUpdate(u32 ms);
// ---- (end of string files) ----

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
// ---- grammar fix-ups: the further kinds ----
enum : u32 {
    FIXUP_TYPE_BOUNDARY = 0,
    FIXUP_TYPE_GENDER = 2,
    FIXUP_TYPE_MARKER = 4,
    FIXUP_TYPE_PARTICLE = 6,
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

// ---- Coded strings and the text API ----------------------------------------
// A coded string is a language-independent text: 16-bit words naming
// localised strings by text id, with their parameters, ended by TERM_FINAL.
// Results in scratch buffers live until the next TextReleaseBuffers of the
// thread; keep a coded string longer by copying it (TextFormatTo and friends).

using CodedString = const wchar*;
using TextId = u32;

constexpr wchar TERM_FINAL = 0;          // ends the whole coded string
constexpr wchar TERM_INTERMEDIATE = 1;   // ends a literal run or a nested segment
constexpr wchar CONCAT_CODED = 2;        // a further coded part follows
constexpr wchar CONCAT_LITERAL = 3;      // a literal run follows, ended by TERM_INTERMEDIATE
constexpr wchar STRING_CHAR_FIRST = 10;  // lowest character of a literal run (line feed)
constexpr wchar WORD_VALUE_BASE = 0x100;  // a value digit d is written d + WORD_VALUE_BASE
constexpr wchar WORD_BIT_MORE = 0x8000;   // on every digit of a value but the last
// Values are written in base 0x7F00, most significant digit first.
constexpr u32 WORD_VALUE_RADIX = 0x7F00;

// Parameter kinds; a parameter word is WORD_VALUE_BASE + kind.
enum TextParamKind : u32 {
    TEXT_PARAM_END = 0,  // ends a parameter list
    TEXT_PARAM_NUM1 = 1,  // numbers for "%num1%" to "%num6%"
    TEXT_PARAM_NUM2 = 2,
    TEXT_PARAM_NUM3 = 3,
    TEXT_PARAM_NUM4 = 4,
    TEXT_PARAM_NUM5 = 5,
    TEXT_PARAM_NUM6 = 6,
    TEXT_PARAM_STR1 = 7,  // literal texts for "%str1%" to "%str3%"
    TEXT_PARAM_STR2 = 8,
    TEXT_PARAM_STR3 = 9,
    TEXT_PARAM_CODED1 = 10,  // coded strings for "%str1%" to "%str3%"
    TEXT_PARAM_CODED2 = 11,
    TEXT_PARAM_CODED3 = 12,
    TEXT_PARAM_PLAYER1 = 13,  // player ids, resolved into names before decoding
    TEXT_PARAM_PLAYER2 = 14,
    TEXT_PARAM_PLAYER3 = 15,
};

// Parameter lists are (kind, value) pairs ended by TEXT_PARAM_END: a u32 for
// the numeric kinds, a terminated wide string for the literal kinds, a coded
// string for the segment kinds.
CodedString TextFromId(TextId textId);
CodedString TextFormat(TextId textId, ...);
CodedString TextFormatV(TextId textId, va_list params);
// The text id (and key) that begins codedString with new parameters.
CodedString TextFormatCoded(CodedString codedString, ...);
// Turns a parameter value into a coded string, or null for none.
using TextResolveFunc = CodedString (*)(u32 value);
// codedString with its numeric parameters of kinds firstKind to lastKind
// resolved; the coded string of text id 0 when the result is not valid.
CodedString TextResolveParams(CodedString codedString, u32 firstKind, u32 lastKind,
                              TextResolveFunc resolveFunc);
CodedString TextConcat(CodedString existing, CodedString codedString);
CodedString TextAppendId(CodedString existing, TextId textId);
CodedString TextAppendFormat(CodedString existing, TextId textId, ...);

// The same into a buffer of the caller; they return its data.
wchar* TextFromIdTo(TGrowArray<wchar>* buffer, TextId textId);
wchar* TextFormatTo(TGrowArray<wchar>* buffer, TextId textId, ...);
wchar* TextAppendIdTo(TGrowArray<wchar>* buffer, TextId textId);
wchar* TextAppendFormatTo(TGrowArray<wchar>* buffer, TextId textId, ...);
wchar* TextAppendCodedTo(TGrowArray<wchar>* buffer, CodedString codedString);

// Nonzero when an untrusted coded string (from a server) is well formed;
// never fatal.
int TextValidateCoded(CodedString codedString);

u32 TextGetLanguage();
void TextSetLanguage(u32 language);
// 1 = female; for the grammar's gender agreement.
void TextSetPlayerSex(u32 sex);
// Bit i of bitmap word i / 32 marks text id i as enciphered; a context keeps
// the count it was given first.
void TextSetEncryptedIds(u32 count, const u32* bitmap);
// Ends every scratch result of the thread; once a frame.
void TextReleaseBuffers();

// Registers the text context's property slot; part of the program's start-up.
void TextStaticInit();
